// The texts the table controller shows.
#pragma once

#include "platform/rtl/resstrings.h"
#include "grid/namespace.h"

namespace tarnel::grid {

RESOURCESTRING(scxGridDeletingConfirmationCaption, "Confirm")
RESOURCESTRING(scxGridDeletingFocusedConfirmationText, "Delete record?")
RESOURCESTRING(scxGridDeletingSelectedConfirmationText, "Delete all selected records?")

}  // namespace tarnel::grid
