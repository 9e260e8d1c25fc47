// The MRU edit's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryMRUItem, "MRUEdit|Represents a text editor displaying the list of most "
                                          "recently used items (MRU) within a "
                                          "dropdown window")

}  // namespace tarnel::editors_ext
