// The common controls' flat scroll bars, bound when first needed; where the
// library lacks them, the ordinary scroll bars answer instead.
#pragma once

#include "platform/win32.h"

namespace inplace_detail {

struct TFlatScrollBars {
  BOOL(WINAPI* Initialize)(HWND) = nullptr;
  BOOL(WINAPI* SetScrollProp)(HWND, UINT, INT_PTR, BOOL) = nullptr;
  BOOL(WINAPI* GetScrollInfo)(HWND, int, LPSCROLLINFO) = nullptr;
  int(WINAPI* SetScrollInfo)(HWND, int, LPSCROLLINFO, BOOL) = nullptr;
};

inline const TFlatScrollBars& FlatScrollBars() {
  static const TFlatScrollBars bound = [] {
    TFlatScrollBars f;
    if (HMODULE library = GetModuleHandleW(L"comctl32.dll")) {
      f.Initialize = reinterpret_cast<decltype(f.Initialize)>(GetProcAddress(library, "InitializeFlatSB"));
      f.SetScrollProp = reinterpret_cast<decltype(f.SetScrollProp)>(GetProcAddress(library, "FlatSB_SetScrollProp"));
      f.GetScrollInfo = reinterpret_cast<decltype(f.GetScrollInfo)>(GetProcAddress(library, "FlatSB_GetScrollInfo"));
      f.SetScrollInfo = reinterpret_cast<decltype(f.SetScrollInfo)>(GetProcAddress(library, "FlatSB_SetScrollInfo"));
    }
    return f;
  }();
  return bound;
}

// Whether the system's locale reads right to left (Arabic, Hebrew), where
// flat scroll bars are not used.
inline bool MiddleEastLocale() { return GetSystemMetrics(SM_MIDEASTENABLED) != 0; }

} // namespace inplace_detail
