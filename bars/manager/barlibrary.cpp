// The bar library's process-wide facts: version flags, optional entries,
// drag cursors.
#include "bars/manager/barlibrary.h"

#include "platform/controls/cursorresource.h"
#include "platform/controls/screen.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Filled by dxBarInitializeLibrary and read through the accessors below. Before start-up the flags
// are all false and the entries all null, which callers take as missing.
TdxBarSystemFlags Flags;
TdxBarUser32Entries User32Entries;
// Holds one reference on user32.dll from start-up to shut-down, so the bound entries stay callable
// between the two.
HMODULE User32 = nullptr;

const struct {
  int Id;
  const wchar_t* Name;
} Cursors[] = {
    {crdxBarDrag, L"DXBARDRAGCURSOR"},
    {crdxBarDragCopy, L"DXBARDRAGCOPYCURSOR"},
    {crdxBarDragNoDrop, L"DXBARDRAGNODROPCURSOR"},
    {crdxBarEditSizing, L"DXBAREDITSIZINGCURSOR"},
};

template <typename T>
void Bind(T& entry, const char* name) {
  entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(User32, name)));
}
} // namespace

TdxBarSystemFlags dxBarSystemFlagsFor(DWORD platformId, DWORD majorVersion, DWORD minorVersion) {
  TdxBarSystemFlags flags;
  flags.IsWin9x = platformId == VER_PLATFORM_WIN32_WINDOWS;
  // The minor version counts only on 9x: platform 1 with 4.0 sets IsWin95, with 4.10
  // IsWin98OrWin2000. On NT any major version 5 sets the latter, 5.1 included.
  flags.IsWin95 = flags.IsWin9x && minorVersion == 0;
  flags.IsWin98OrWin2000 = (flags.IsWin9x && minorVersion != 0) ||
                           (platformId == VER_PLATFORM_WIN32_NT && majorVersion == 5);
  return flags;
}

const TdxBarSystemFlags& dxBarSystemFlags() { return Flags; }
const TdxBarUser32Entries& dxBarUser32() { return User32Entries; }

void dxBarInitializeLibrary() {
  OSVERSIONINFOW info{};
  // GetVersionExW needs the size set beforehand. Should it fail, Flags keeps its all-false
  // defaults.
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (GetVersionExW(&info)) Flags = dxBarSystemFlagsFor(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
#pragma GCC diagnostic pop
  // A missing library or entry leaves the entry empty: the callers fall
  // back (polling for mouse leave, opaque shadows, no fading).
  User32 = LoadLibraryW(L"user32.dll");
  if (User32) {
    Bind(User32Entries.TrackMouseEvent, "TrackMouseEvent");
    Bind(User32Entries.AnimateWindow, "AnimateWindow");
    Bind(User32Entries.SetLayeredWindowAttributes, "SetLayeredWindowAttributes");
    User32Entries.UpdateLayeredWindow = GetProcAddress(User32, "UpdateLayeredWindow");
  }
  if (Screen)
    for (const auto& c : Cursors) Screen->SetCursors(c.Id, LoadCursorResource(GetModuleHandleW(nullptr), c.Name));
}

void dxBarFinalizeLibrary() {
  if (Screen)
    for (const auto& c : Cursors) Screen->SetCursors(c.Id, nullptr);
  // The entries are emptied before the library is released, so no caller can pick up an address
  // that may be gone.
  User32Entries = {};
  if (User32) FreeLibrary(User32);
  User32 = nullptr;
}

}  // namespace tarnel::bars
