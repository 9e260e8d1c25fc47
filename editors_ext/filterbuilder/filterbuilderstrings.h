// The filter builder dialog's texts that a translation may replace; read
// them through cxGetResourceString.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Default texts for the dialog's caption, buttons and file dialogs, each looked up by its name
// while the dialog is prepared or renamed. An ampersand marks the letter that works as the
// button's access key. The extension, the file filter and the untitled name all use "flt" and have
// to change together.
RESOURCESTRING(cxSFilterControlDialogCaption, "Filter builder")
RESOURCESTRING(cxSFilterControlDialogNewFile, "untitled.flt")
RESOURCESTRING(cxSFilterControlDialogOpenDialogCaption, "Open an existing filter")
RESOURCESTRING(cxSFilterControlDialogSaveDialogCaption, "Save the active filter to file")
RESOURCESTRING(cxSFilterControlDialogFileExt, "flt")
RESOURCESTRING(cxSFilterControlDialogFileFilter, "Filters (*.flt)|*.flt")
RESOURCESTRING(cxSFilterControlDialogActionSaveCaption, "&Save As...")
RESOURCESTRING(cxSFilterControlDialogActionOpenCaption, "&Open...")
RESOURCESTRING(cxSFilterControlDialogActionApplyCaption, "&Apply")
RESOURCESTRING(cxSFilterControlDialogActionOkCaption, "OK")
RESOURCESTRING(cxSFilterControlDialogActionCancelCaption, "Cancel")

}  // namespace tarnel::editors_ext
