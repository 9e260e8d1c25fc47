// The image combo's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryImageComboBoxItem,
               "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
               "window")

}  // namespace tarnel::editors_ext
