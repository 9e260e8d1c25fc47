// The colour combo's texts that a translation may replace; read them
// through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

RESOURCESTRING(scxSEditRepositoryColorComboBoxItem, "ColorComboBox |Represents a editor with color functionality")
RESOURCESTRING(cxSColorComboBoxDefaultDescription, "Color not selected")

}  // namespace tarnel::editors_ext
