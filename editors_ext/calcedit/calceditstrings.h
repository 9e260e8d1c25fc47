// The calc edit's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryCalcItem, "CalcEdit|Represents an edit control with a dropdown calculator window")

}  // namespace tarnel::editors_ext
