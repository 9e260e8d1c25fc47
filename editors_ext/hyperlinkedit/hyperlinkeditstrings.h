// The hyperlink edit's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryHyperLinkItem, "HyperLink|Represents a text editor with hyperlink functionality")

}  // namespace tarnel::editors_ext
