// The image editor's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryImageItem, "Image|Represents an image editor")
RESOURCESTRING(cxSMenuItemCaptionCut, "Cu&t")
RESOURCESTRING(cxSMenuItemCaptionCopy, "&Copy")
RESOURCESTRING(cxSMenuItemCaptionPaste, "&Paste")
RESOURCESTRING(cxSMenuItemCaptionDelete, "&Delete")
RESOURCESTRING(cxSMenuItemCaptionLoad, "&Load...")
RESOURCESTRING(cxSMenuItemCaptionSave, "Save &As...")

}  // namespace tarnel::editors_ext
