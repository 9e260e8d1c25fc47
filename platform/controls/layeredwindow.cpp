// Reading and setting a window's layered attributes.
#include "platform/controls/layeredwindow.h"

// Translates between a window's layered state and a plain settings struct. Reading returns the
// defaults for a null or non-layered window, and also when the system has no attributes to report;
// a value is copied only if its flag is on, so unused values stay at their defaults and settings
// compare equal. Writing adds WS_EX_LAYERED before setting the attributes, because the system call
// fails without that style, and removes it when both options are off.
TLayeredWindowSettings GetLayeredWindowSettings(HWND window) {
  TLayeredWindowSettings s;
  if (!window || !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return s;
  COLORREF key = 0;
  BYTE alpha = 255;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags)) return s;
  s.AlphaBlend = (flags & LWA_ALPHA) != 0;
  if (s.AlphaBlend) s.AlphaBlendValue = alpha;
  s.TransparentColor = (flags & LWA_COLORKEY) != 0;
  if (s.TransparentColor) s.TransparentColorValue = key;
  return s;
}

void SetLayeredWindowSettings(HWND window, const TLayeredWindowSettings& s) {
  if (!window) return;
  LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (!s.AlphaBlend && !s.TransparentColor) {
    if (!(exStyle & WS_EX_LAYERED)) return;
    SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    // Leaving the layered state needs a full repaint of what the window
    // showed through the system's copy.
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    return;
  }
  if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  DWORD flags = (s.AlphaBlend ? LWA_ALPHA : 0) | (s.TransparentColor ? LWA_COLORKEY : 0);
  SetLayeredWindowAttributes(window, s.TransparentColorValue, s.AlphaBlendValue, flags);
}
