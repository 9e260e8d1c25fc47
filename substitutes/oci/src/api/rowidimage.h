// The ROWID data an 8.0 or 8.1 client keeps in its ROWID descriptors for
// the caller to read (see OCIRowidData80 and OCIRowidData81): the form
// follows the client generation named by this library's version resource.
#pragma once

#include <cstdint>

#include "platform/oci/ociapi.h"

namespace ocisub {

// The major and minor number of this library's FileVersion (80 for 8.0,
// 81 for 8.1, 92 for 9.2); 0 when the code runs without a version resource.
int ClientGeneration();

// Fills `image` with the ROWID of object `objectId` and SQLite row `rowid`
// in the form of `generation`; nothing for later generations.
void FillRowidImage(int generation, int64_t objectId, int64_t rowid, void* image);

}  // namespace ocisub
