// The image combo's texts that a translation may replace; read them through
// cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryImageComboBoxItem,
               "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
               "window")
