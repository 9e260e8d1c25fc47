// The button edit's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryButtonItem, "ButtonEdit|Represents an edit control with embedded buttons")

}  // namespace tarnel::editors_ext
