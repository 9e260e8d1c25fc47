// Spin editor painting: the native states of its buttons, their frames and
// arrows by button style, and the editor with the line between themed
// buttons.
#include "editors/spin/spinpainting.h"

#include "editors/painting/editpainting.h"
#include "editors/spin/spineditview.h"
#include "editors/textedit/texteditpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Spin theme parts: vertical up and down, horizontal up and down.
constexpr int cxSpinUpPart = 1, cxSpinDownPart = 2, cxSpinUpHorzPart = 3, cxSpinDownHorzPart = 4;
// Theme states by button state (disabled, normal, pressed, hot).
constexpr int kSpinNativeState[] = {4, 1, 3, 2};

// Edges one pixel apart or overlapping by one still count as touching: 99, 100 and 101 all touch
// 100.
bool Touches(int edge, int otherEdge) { return otherEdge >= edge - 1 && otherEdge <= edge + 1; }

// The sides of a button that another spin button lies against; of two
// neighbours the inner one (the lower index) leaves the shared line to
// the outer one.
TcxBorders SharedSides(TcxSpinEditViewInfo* vi, int index) {
  TcxBorders shared;
  const TRect& a = vi->Button(index)->Bounds;
  // Only higher indexes are looked at, so the last button shares nothing and frames all its sides.
  // The spans are compared strictly, so buttons that meet just at a corner do not count.
  for (int j = index + 1; j < vi->ButtonCount(); ++j) {
    const TRect& b = vi->Button(j)->Bounds;
    bool rows = a.Top < b.Bottom && b.Top < a.Bottom;
    bool columns = a.Left < b.Right && b.Left < a.Right;
    if (rows && b.Right <= a.Left + 1 && Touches(a.Left, b.Right)) shared.Include(bLeft);
    if (rows && b.Left >= a.Right - 1 && Touches(a.Right, b.Left)) shared.Include(bRight);
    if (columns && b.Bottom <= a.Top + 1 && Touches(a.Top, b.Bottom)) shared.Include(bTop);
    if (columns && b.Top >= a.Bottom - 1 && Touches(a.Bottom, b.Top)) shared.Include(bBottom);
  }
  return shared;
}

TRect DeflatedBy(const TRect& r, TcxBorders sides) {
  return {r.Left + (sides.Contains(bLeft) ? 1 : 0), r.Top + (sides.Contains(bTop) ? 1 : 0),
          r.Right - (sides.Contains(bRight) ? 1 : 0), r.Bottom - (sides.Contains(bBottom) ? 1 : 0)};
}

TcxBorders Without(TcxBorders sides, TcxBorders shared) {
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
    if (shared.Contains(side)) sides.Exclude(side);
  return sides;
}

} // namespace

void cxCalculateSpinButtonsNativeInfo(TcxSpinEditViewData*, TcxSpinEditViewInfo* vi) {
  HTHEME theme = vi->NativeStyle ? dxOpenTheme(tckSpin) : nullptr;
  for (int i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = vi->Button(i);
    b->NativeStyle = theme != nullptr;
    // The fields are cleared as well as set, so a button keeps no native state once the theme is
    // gone.
    if (!theme) {
      b->NativePart = b->NativeState = 0;
      b->NativeBackgroundPartiallyTransparent = false;
      continue;
    }
    bool up = b->ButtonIndex == cxSpinUp || b->ButtonIndex == cxSpinFastUp;
    // The fast buttons take the horizontal parts even when the main pair is vertical.
    if (vi->ButtonsPosition == sbpVert && b->ButtonIndex < cxSpinFastDown)
      b->NativePart = up ? cxSpinUpPart : cxSpinDownPart;
    else
      b->NativePart = up ? cxSpinUpHorzPart : cxSpinDownHorzPart;
    b->NativeState = kSpinNativeState[b->State];
    // Asks about this part in this state, so both must be set before.
    b->NativeBackgroundPartiallyTransparent = IsThemeBackgroundPartiallyTransparent(theme, b->NativePart, b->NativeState) != 0;
  }
}

// Draws the frame, picks face and pen for the style and state, and hands the inside to
// DrawButtonContent for fill and arrow. The classic styles go to the edit buttons' own frame
// drawing instead.
void cxDrawSpinButtonBorder(TcxCanvas* canvas, TcxSpinEditViewInfo* vi, int index, const TRect& bounds,
                            TcxEditButtonStyle style) {
  TcxEditButtonViewInfo* b = vi->Button(index);
  if (HTHEME theme = b->NativeStyle ? dxOpenTheme(tckSpin) : nullptr) {
    DrawThemeBackground(theme, canvas->GetHandle(), b->NativePart, b->NativeState, bounds);
    // clNone keeps the content from filling over the theme's background.
    vi->DrawButtonContent(canvas, index, clNone, clBtnText, bounds);
    return;
  }
  bool enabled = b->State != ebsDisabled, pressed = b->State == ebsPressed, hot = b->State == ebsSelected;
  TcxBorders shared = SharedSides(vi, index);
  TColor face = clBtnFace, pen = clBtnText;
  TRect r = bounds;
  switch (style) {
  case btsHotFlat: {
    TcxBorders sides = Without(cxBordersAll, shared);
    cxDrawBorders(canvas, r, clBtnShadow, clBtnShadow, sides);
    // Shrinks just on the sides drawn, so the face runs up to the neighbour's line on a shared
    // side.
    r = DeflatedBy(r, sides);
    if (pressed) {
      face = clBtnText;
      pen = b->Transparent ? clWindow : clBtnHighlight;
    } else if (hot) {
      face = clBtnShadow;
      pen = b->Transparent ? clBtnShadow : clBtnHighlight;
    }
    // Replaces the face chosen above for a transparent button, so pressed and hot show through the
    // pen alone.
    if (enabled && b->Transparent) face = vi->BackgroundColor;
    break;
  }
  case btsUltraFlat:
    face = cxGetUltraFlatButtonFace(vi, b);
    if (hot || pressed) {
      // The outline, with the lines shared with a neighbour in the face.
      cxDrawBorders(canvas, r, clHighlight, clHighlight, Without(cxBordersAll, shared));
      cxDrawBorders(canvas, r, face, face, shared);
    } else if (!vi->Transparent) {
      cxDrawBorders(canvas, r, vi->BackgroundColor, vi->BackgroundColor);
    }
    // The inset is the same in every state, so the arrow does not move when the outline appears.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    break;
  default:
    // The classic styles frame as the edit buttons do.
    cxDrawEditButtonBorder(canvas, vi, index, bounds, style);
    return;
  }
  vi->DrawButtonContent(canvas, index, face, pen, r);
}

void cxDrawSpinButtonContent(TcxCanvas* canvas, TcxSpinEditViewInfo* vi, int index, TColor brushColor,
                             TColor penColor, const TRect& r) {
  // An ultra-flat button 2 pixels wide is empty once inset by 1 on each side.
  if (IsRectEmpty(r)) return;
  TcxEditButtonViewInfo* b = vi->Button(index);
  if (brushColor != clNone) cxFillColor(canvas, r, brushColor);
  // A themed part carries its own arrow.
  if (b->NativeStyle) return;
  static constexpr TcxArrowDirection kHorizontal[] = {adLeft, adRight, adLeft, adRight};
  static constexpr TcxArrowDirection kVertical[] = {adDown, adUp, adLeft, adRight};
  // Keeps the index within the four entries of the direction tables.
  int step = b->ButtonIndex & 3;
  TcxArrowDirection direction = vi->ButtonsPosition == sbpVert ? kVertical[step] : kHorizontal[step];
  int extra = step >= cxSpinFastDown ? 1 : 0;
  int lines = vi->ArrowSize.cy;
  // Without a size from the layout the arrow is fitted to the button. Its line count is its extent
  // along the pointing direction, hence the height for up and down and the width for left and
  // right.
  if (lines <= 0) {
    TSize size = cxGetArrowSize({r.Width(), r.Height()}, direction);
    lines = direction == adUp || direction == adDown ? size.cy : size.cx;
  }
  bool pressed = b->State == ebsPressed;
  if (b->State != ebsDisabled) {
    cxDrawArrow(canvas, lines, r, penColor, pressed, extra, direction);
  } else {
    // A disabled arrow is drawn twice: the highlight one pixel down and right, then the shadow on
    // top. Reversed, the highlight would cover part of the shadow.
    TRect shifted{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    cxDrawArrow(canvas, lines, shifted, clBtnHighlight, pressed, extra, direction);
    cxDrawArrow(canvas, lines, r, clBtnShadow, pressed, extra, direction);
  }
}

void cxDrawSpinEdit(TcxCanvas* canvas, TcxSpinEditViewInfo* vi) {
  cxDrawTextEdit(canvas, vi);
  // One theme handle decides the flag for all buttons, so the first speaks for the rest.
  bool native = vi->ButtonCount() > 0 && vi->Button(0)->NativeStyle;
  // The end points are inclusive while a rectangle's right and bottom are not, hence the + 1: from
  // 100 to 115 in one row fills 16 by 1 pixels.
  if (native && vi->HasSeparator)
    cxFillColor(canvas,
                {vi->SeparatorFrom.X, vi->SeparatorFrom.Y, vi->SeparatorTo.X + 1, vi->SeparatorTo.Y + 1},
                vi->BackgroundColor);
}

}  // namespace tarnel::editors
