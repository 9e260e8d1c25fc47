// The track bar's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryTrackBarItem, "TrackBar|Represents a TrackBar")
