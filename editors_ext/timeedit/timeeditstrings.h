// The time editor's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(cxSEditTimeConvertError, "Could not convert to time")
RESOURCESTRING(scxSEditRepositoryTimeItem, "TimeEdit|Represents an editor displaying time values")

}  // namespace tarnel::editors_ext
