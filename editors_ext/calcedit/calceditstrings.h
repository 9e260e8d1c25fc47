// The calc edit's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryCalcItem, "CalcEdit|Represents an edit control with a dropdown calculator window")
