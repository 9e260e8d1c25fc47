// The hyperlink edit's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryHyperLinkItem, "HyperLink|Represents a text editor with hyperlink functionality")
