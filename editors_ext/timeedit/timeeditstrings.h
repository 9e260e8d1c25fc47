// The time editor's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(cxSEditTimeConvertError, "Could not convert to time")
RESOURCESTRING(scxSEditRepositoryTimeItem, "TimeEdit|Represents an editor displaying time values")
