// The blob editor's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryBlobItem, "BlobEdit|Represents the BLOB editor")
RESOURCESTRING(cxSBlobButtonOK, "&OK")
RESOURCESTRING(cxSBlobButtonCancel, "&Cancel")
RESOURCESTRING(cxSBlobButtonClose, "&Close")

}  // namespace tarnel::editors_ext
