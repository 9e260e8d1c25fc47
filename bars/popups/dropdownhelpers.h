// Drawing and geometry of resizable drop-down windows: a thin frame and a
// sizing strip at the top or bottom edge with a size grip in one corner
// and a small close button at the other end. Used by the combo item's list
// and by the drop-down windows of the in-place editors.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// The corner that holds the size grip: 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right. A top corner puts the strip at the top
// edge; a right corner puts the close button at the strip's left end.
using TdxCorner = uint8_t;

// Height of the sizing strip.
int dxGetDropDownGripHeight();
// The grip goes right when the owner's left lies left of the drop-down's
// right edge, and to the bottom when the owner's bottom lies above the
// drop-down's bottom.
TdxCorner dxGetDropDownCorner(const TRect& ownerRect, const TRect& dropDownRect);
// HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT or HTBOTTOMRIGHT for the corner.
int dxCornerToHitTest(TdxCorner corner);
// Draws the close button at its end of the strip `r`; `r` becomes the
// button's rectangle.
void dxDrawDropDownCloseButton(HDC dc, TRect& r, bool hot, TdxCorner corner, bool pressed);
// The bar variant: a flat button never shows a 3-D edge or a pushed glyph.
void dxBarDrawDropDownCloseButton(HDC dc, TRect& r, bool hot, TdxCorner corner, bool flat, bool pressed);
// Draws a size grip in the corner of `r`, its lines pointing into that
// corner; `r` becomes the grip's rectangle.
void dxDrawCornerSizeGrip(HDC dc, TRect& r, TdxCorner corner);
// Paints the whole non-client area of a drop-down window: the frame and,
// with a strip, the grip and the close button, whose rectangles (in screen
// coordinates) answer the window's hit tests. Without a strip both come
// back empty.
void dxBarDrawDropDownNonClient(HWND window, bool hasSizingStrip, bool flat, TdxCorner corner, TRect& gripRect,
                                TRect& closeButtonRect, bool closeButtonHot, bool closeButtonPressed);
// How a look draws the strip: its height and its grip and close button
// (each leaves `r` as the part's rectangle); empty members keep the
// system's parts and height.
struct TdxDropDownStripStyle {
  int Height = 0;
  std::function<void(HDC dc, TRect& r, TdxCorner corner)> DrawGrip;
  std::function<void(HDC dc, TRect& r, bool hot, TdxCorner corner, bool pressed)> DrawCloseButton;
};
void dxBarDrawDropDownNonClient(HWND window, bool hasSizingStrip, bool flat, TdxCorner corner, TRect& gripRect,
                                TRect& closeButtonRect, bool closeButtonHot, bool closeButtonPressed,
                                const TdxDropDownStripStyle& style);

}  // namespace tarnel::bars
