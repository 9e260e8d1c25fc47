// The texts the table controller shows.
#pragma once

#include "platform/rtl/resstrings.h"

RESOURCESTRING(scxGridDeletingConfirmationCaption, "Confirm")
RESOURCESTRING(scxGridDeletingFocusedConfirmationText, "Delete record?")
RESOURCESTRING(scxGridDeletingSelectedConfirmationText, "Delete all selected records?")
