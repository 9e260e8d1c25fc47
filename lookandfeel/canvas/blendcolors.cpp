// Blend colours of the ultra-flat look.
#include "lookandfeel/canvas/blendcolors.h"

#include <algorithm>

#include "lookandfeel/lookandfeel_internal.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Mixes the button face, highlight and window system colours channel by channel, then passes the
// mix through the screen's device context, so the hot and pressed fills are colours the display
// can show.
TColor cxGetNearestScreenColor(TColor color) {
  HDC dc = GetDC(nullptr);
  COLORREF result = GetNearestColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
  ReleaseDC(nullptr, dc);
  return static_cast<TColor>(result);
}

TColor cxGetBlendColor(int facePercent, int highlightPercent, int windowPercent) {

  TColor face = ColorToRGB(clBtnFace);
  TColor highlight = ColorToRGB(clHighlight);
  TColor window = ColorToRGB(clWindow);
  if (face == 0 || face == 0xFFFFFF) return highlight;
  auto channel = [&](int shift) {
    int value = lookandfeel_internal::cxMulDiv((face >> shift) & 0xFF, facePercent, 100) +
                lookandfeel_internal::cxMulDiv((highlight >> shift) & 0xFF, highlightPercent, 100) +
                lookandfeel_internal::cxMulDiv((window >> shift) & 0xFF, windowPercent, 100);
    // A negative share can take a sum below 0: with a face channel of 200 and a black highlight
    // and window, -2 percent gives -4, which becomes 0 here instead of spilling into the other
    // channels.
    return std::clamp(value, 0, 255);
  };
  return static_cast<TColor>(channel(0) | (channel(8) << 8) | (channel(16) << 16));
}

TColor cxGetPressedBlendColor() { return cxGetNearestScreenColor(cxGetBlendColor(14, 44, 40)); }

TColor cxGetHotBlendColor() { return cxGetNearestScreenColor(cxGetBlendColor(-2, 30, 72)); }

}  // namespace tarnel::lookandfeel
