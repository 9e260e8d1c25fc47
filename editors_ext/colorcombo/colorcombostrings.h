// The colour combo's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxSEditRepositoryColorComboBoxItem, "ColorComboBox |Represents a editor with color functionality")
RESOURCESTRING(cxSColorComboBoxDefaultDescription, "Color not selected")
