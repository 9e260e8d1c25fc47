// The label's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryLabelItem, "Label|Represents a Label")
