// The blob editor's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryBlobItem, "BlobEdit|Represents the BLOB editor")
RESOURCESTRING(cxSBlobButtonOK, "&OK")
RESOURCESTRING(cxSBlobButtonCancel, "&Cancel")
RESOURCESTRING(cxSBlobButtonClose, "&Close")
