// The progress bar's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryProgressBarItem, "ProgressBar|Represents a ProgressBar")

}  // namespace tarnel::editors_ext
