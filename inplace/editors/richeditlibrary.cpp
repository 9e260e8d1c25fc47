// Loading and freeing the rich edit library.
#include "inplace/editors/richeditlibrary_internal.h"

#include "platform/win32.h"

namespace {
HMODULE gRichEdit = nullptr;
} // namespace

void inplace_detail::LoadRichEdit() {
  if (gRichEdit) return;
  // No "insert a disk" box when the library is missing.
  UINT old = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  gRichEdit = LoadLibraryW(L"RICHED20.DLL");
  SetErrorMode(old);
}

void inplace_detail::FreeRichEdit() {
  if (gRichEdit) FreeLibrary(gRichEdit);
  gRichEdit = nullptr;
}
