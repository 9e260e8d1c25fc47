// The button edit's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryButtonItem, "ButtonEdit|Represents an edit control with embedded buttons")
