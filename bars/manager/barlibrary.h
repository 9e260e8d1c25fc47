// The bar library's process-wide facts: operating-system flags, the
// optional window-manager entries bound at run time, and the four drag
// cursors in the screen's cursor table.
#pragma once

#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Screen cursor ids of the bar library.
constexpr int crdxBarDrag = 1041;
constexpr int crdxBarDragCopy = 1042;
constexpr int crdxBarDragNoDrop = 1043;
constexpr int crdxBarEditSizing = 1044;

struct TdxBarSystemFlags {
  bool IsWin9x = false;
  bool IsWin95 = false;
  bool IsWin98OrWin2000 = false;
};
// The flags from a version record: platform 1 is the 9x family, 2 NT.
TdxBarSystemFlags dxBarSystemFlagsFor(DWORD platformId, DWORD majorVersion, DWORD minorVersion);
// The flags of this system (read at start-up).
const TdxBarSystemFlags& dxBarSystemFlags();

// Window-manager entries that older systems lack; nullptr when missing.
struct TdxBarUser32Entries {
  BOOL(WINAPI* TrackMouseEvent)(LPTRACKMOUSEEVENT) = nullptr;
  BOOL(WINAPI* AnimateWindow)(HWND, DWORD, DWORD) = nullptr;
  BOOL(WINAPI* SetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD) = nullptr;
  FARPROC UpdateLayeredWindow = nullptr;
};
const TdxBarUser32Entries& dxBarUser32();

// Start-up and shut-down of these facts (the bars' module step runs them).
void dxBarInitializeLibrary();
void dxBarFinalizeLibrary();

}  // namespace tarnel::bars
