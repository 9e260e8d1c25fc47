// Registering an editor at start-up: its class for streaming and its
// properties class, with its description, in the registered edit
// properties list; and undoing both at shut-down.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

void cxRegisterEditor(TClass editClass, TClass propertiesClass, const TResStringRec& description);
void cxUnregisterEditor(TClass editClass, TClass propertiesClass);

}  // namespace tarnel::editors_ext
