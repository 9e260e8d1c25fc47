// The system's rich edit library (version 2), loaded once for the text
// editors' windows and freed by the library's shut-down.
#pragma once

namespace inplace_detail {

// Loads the library when it is not loaded yet; without it, creating a text
// editor's window fails with the platform's window-creation error.
void LoadRichEdit();
void FreeRichEdit();

} // namespace inplace_detail
