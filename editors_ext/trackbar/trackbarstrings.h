// The track bar's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryTrackBarItem, "TrackBar|Represents a TrackBar")

}  // namespace tarnel::editors_ext
