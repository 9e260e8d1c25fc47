// Drop-down window layout and painting.
#include "editors/popup/popupwindowpainting.h"

#include <algorithm>

#include "editors/painting/editpainting.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Works out where the parts of a drop-down window go, then paints them from the stored result.
// cxCalculatePopupWindowViewInfo turns the settings in the view info into rectangles relative to
// the window's own origin, using the border, panel and extent helpers. cxDrawPopupWindow reads
// those rectangles back without recomputing them, so the layout must run first and again after a
// setting, the size or the close button state changes. Both passes use the same width tables,
// which keeps painted edges within the space reserved for them.
constexpr int cxWindowCloseButtonPart = 18;  // "Window": the close button
constexpr int cxScrollBarSizeBoxPart = 10;   // "ScrollBar": the size box
constexpr int cxThemeTrueSize = 1;
constexpr int kShadow = 3;
// These widths must equal the number of one-pixel steps cxDrawPopupWindowFrame takes inward for
// the style; otherwise the frame and the client area overlap or leave a gap.
constexpr int kBorderWidth[] = {0, 1, 4, 2};      // by popup border style
constexpr int kClientEdgeWidth[] = {0, 2, 2, 1};  // by popup border style

// Yields a zero size when there is no theme or the query fails, so callers that take a maximum
// simply keep their other value.
TSize ThemePartSize(TdxThemeClassKind themeKind, int part) {
  TSize size{0, 0};
  if (HTHEME theme = dxOpenTheme(themeKind))
    if (GetThemePartSize(theme, nullptr, part, 1, nullptr, cxThemeTrueSize, size) != 0) size = {0, 0};
  return size;
}

bool NativeCloseButton(TcxCustomEditPopupWindowViewInfo* vi) {
  return vi->NativeStyle && vi->CloseButton && dxOpenTheme(tckWindow);
}

} // namespace

IMPLEMENT_CLASS(TcxCustomEditPopupWindowViewInfo)

int cxGetPopupBorderWidth(TcxCustomEditPopupWindowViewInfo* vi, bool withClientEdge) {
  // The cap keeps the style within the two tables, whose last entry belongs to epbsFlat.
  int style = std::min<int>(vi->BorderStyle, epbsFlat);
  int width = vi->NativeStyle ? 1 : kBorderWidth[style];
  if (withClientEdge && vi->ClientEdge) width += vi->NativeStyle ? 2 : kClientEdgeWidth[style];
  return width;
}

// The least height that holds both the grip and the close button. Themed parts can only raise it
// above the system metrics; with metrics of 17 and 22 and a themed part of 25, the result is 25.
int cxGetPopupSysPanelMinHeight(TcxCustomEditPopupWindowViewInfo* vi) {
  int height = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  if (vi->NativeStyle) {
    height = std::max<int>(height, ThemePartSize(tckWindow, cxWindowCloseButtonPart).cy);
    height = std::max<int>(height, ThemePartSize(tckScrollBar, cxScrollBarSizeBoxPart).cy);
  }
  return height;
}

int cxGetPopupSysPanelHeight(TcxCustomEditPopupWindowViewInfo* vi) {
  return std::max(cxGetPopupSysPanelMinHeight(vi), vi->MinSysPanelHeight);
}

// Besides returning the four widths, this stores SizingOffset in the view info, with or without a
// panel.
TRect cxGetPopupWindowExtent(TcxCustomEditPopupWindowViewInfo* vi) {
  int b = cxGetPopupBorderWidth(vi, true);
  TRect extent{b, b, b, b};
  if (vi->Shadow) {
    extent.Right += kShadow;
    extent.Bottom += kShadow;
  }
  if (vi->SysPanelStyle) {
    // The extra pixel keeps a row free between the panel and the client side for a separator line.
    int panel = cxGetPopupSysPanelHeight(vi) + ((vi->NativeStyle || vi->BorderStyle == epbsSingle) ? 1 : 0);
    if (vi->GripAtBottom())
      extent.Bottom += panel;
    else
      extent.Top += panel;
  }
  vi->SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  return extent;
}

void cxCalculatePopupWindowViewInfo(TcxCustomEditPopupWindowViewInfo* vi) {
  TRect window{0, 0, vi->Bounds.Width(), vi->Bounds.Height()};
  TRect extent = cxGetPopupWindowExtent(vi);
  vi->ClientRect = {window.Left + extent.Left, window.Top + extent.Top, window.Right - extent.Right,
                    window.Bottom - extent.Bottom};
  // With a panel, the client edge is left out here, so the panel reaches the border while the edge
  // surrounds only the client area. Example: native style, client edge, no shadow, 200 by 100,
  // panel 20 high at the bottom. ClientRect is {3, 3, 197, 76} and the panel {1, 79, 199, 99}; the
  // edge takes rows 76 and 77, the separator row 78.
  int b = cxGetPopupBorderWidth(vi, !vi->SysPanelStyle);
  TRect sizing{window.Left + b, window.Top + b, window.Right - b, window.Bottom - b};
  if (vi->Shadow) {
    sizing.Right -= kShadow;
    sizing.Bottom -= kShadow;
  }
  vi->SizingRegionBounds = sizing;
  // Copied at layout time, so a themed button shows a new hot or pressed state only after another
  // layout. Zero selects the painter's button, both for its size and for drawing.
  vi->CloseButtonNativeState = NativeCloseButton(vi) ? vi->CloseButtonState : 0;
  // Cleared first because painting skips the grip and button when their rectangles are empty;
  // stale ones would still be drawn.
  vi->SysPanelRect = vi->SizeGripSizingRect = vi->SizeGripRect = vi->CloseButtonRect = TRect{};
  if (!vi->SysPanelStyle) return;
  int panelHeight = cxGetPopupSysPanelHeight(vi);
  bool bottom = vi->GripAtBottom(), right = vi->GripAtRight();
  vi->SysPanelRect = bottom ? TRect{sizing.Left, sizing.Bottom - panelHeight, sizing.Right, sizing.Bottom}
                            : TRect{sizing.Left, sizing.Top, sizing.Right, sizing.Top + panelHeight};
  int m = cxGetPopupSysPanelMinHeight(vi);
  if (vi->Sizeable) {
    TSize grip{m - 2, m - 2};
    if (vi->NativeStyle) {
      TSize box = ThemePartSize(tckScrollBar, cxScrollBarSizeBoxPart);
      // The 2 added here is trimmed off again below, so a themed box 17 wide is still drawn 17
      // wide.
      grip = {std::max<int>(grip.cx, box.cx + 2), std::max<int>(grip.cy, box.cy + 2)};
    }
    TRect& g = vi->SizeGripSizingRect;
    g.Left = right ? sizing.Right - grip.cx : sizing.Left;
    g.Right = g.Left + grip.cx;
    g.Top = bottom ? sizing.Bottom - grip.cy : sizing.Top;
    g.Bottom = g.Top + grip.cy;
    // The drawn grip is 2 pixels short of the window's corner on both axes, while
    // SizeGripSizingRect keeps the full area.
    vi->SizeGripRect = g;
    if (right)
      vi->SizeGripRect.Right -= 2;
    else
      vi->SizeGripRect.Left += 2;
    if (bottom)
      vi->SizeGripRect.Bottom -= 2;
    else
      vi->SizeGripRect.Top += 2;
  }
  if (!vi->CloseButton) return;
  // The painter's button is square and derived from the minimum panel height, so a larger
  // MinSysPanelHeight does not enlarge it: a minimum of 20 gives 16 by 16.
  TSize size = vi->CloseButtonNativeState ? ThemePartSize(tckWindow, cxWindowCloseButtonPart) : TSize{m - 4, m - 4};
  int gap = vi->CloseButtonNativeState ? 0 : 2;
  TRect& c = vi->CloseButtonRect;
  // Across from the grip, one pixel further in.
  c.Left = right ? sizing.Left + gap + 1 : sizing.Right - gap - 1 - size.cx;
  c.Right = c.Left + size.cx;
  const TRect& panel = vi->SysPanelRect;
  // A themed button is centred in the panel's height; the other stays 2 pixels from the panel's
  // outer edge however tall the panel is.
  if (vi->CloseButtonNativeState)
    c.Top = panel.Top + (panel.Height() - size.cy) / 2;
  else
    c.Top = bottom ? panel.Bottom - 2 - size.cy : panel.Top + 2;
  c.Bottom = c.Top + size.cy;
}

// Steps r inward once for a native or single border, twice for epbsFlat and four times for
// epbsFrame3D. Other styles draw nothing and leave r unchanged.
void cxDrawPopupWindowFrame(TcxCanvas* canvas, TcxCustomEditPopupWindowViewInfo* vi, TRect& r) {
  auto inward = [&r] { r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}; };
  if (vi->NativeStyle || vi->BorderStyle == epbsSingle) {
    canvas->FrameRect(r, clBtnText);
    inward();
    return;
  }
  if (vi->BorderStyle != epbsFrame3D && vi->BorderStyle != epbsFlat) return;
  canvas->DrawEdge(r, false, true);
  inward();
  canvas->DrawEdge(r, false, false);
  inward();
  if (vi->BorderStyle != epbsFrame3D) return;
  canvas->FrameRect(r, vi->ClientEdge ? clInactiveBorder : clBtnFace);
  inward();
  if (vi->ClientEdge)
    canvas->FrameRect(r, clBtnFace);
  else
    canvas->DrawEdge(r, true, true);
  inward();
}

void cxDrawPopupWindow(TcxCanvas* canvas, TcxCustomEditPopupWindowViewInfo* vi) {
  TRect r{0, 0, vi->Bounds.Width(), vi->Bounds.Height()};
  if (vi->Shadow) {
    // The shadow's strip lies inside Bounds, so the frame has to be drawn in what remains.
    r.Right -= kShadow;
    r.Bottom -= kShadow;
    cxDrawContainerShadow(canvas, r);
  }
  cxDrawPopupWindowFrame(canvas, vi, r);
  cxFillColor(canvas, vi->ClientRect, clBtnFace);
  if (vi->SysPanelStyle) {
    cxFillColor(canvas, vi->SysPanelRect, clBtnFace);
    if (vi->BorderStyle == epbsSingle || vi->CloseButtonNativeState) {
      const TRect& panel = vi->SysPanelRect;
      // The row just outside the panel on its client side: above a bottom panel, below a top one.
      int y = vi->GripAtBottom() ? panel.Top - 1 : panel.Bottom;
      cxFillColor(canvas, {panel.Left, y, panel.Right, y + 1}, clBtnText);
    }
  }
  if (vi->ClientEdge) {
    int edge = vi->NativeStyle ? 2 : kClientEdgeWidth[std::min<int>(vi->BorderStyle, epbsFlat)];
    TRect e = vi->ClientRect;
    // The edge is drawn outward from ClientRect, in the space the extent reserved, so it covers no
    // client pixels.
    e = {e.Left - edge, e.Top - edge, e.Right + edge, e.Bottom + edge};
    canvas->DrawEdge(e, true, true);
    // The second, inner line belongs to the two-pixel edges; epbsFlat without native style has
    // room for one.
    if (vi->NativeStyle || vi->BorderStyle != epbsFlat) {
      e = {e.Left + 1, e.Top + 1, e.Right - 1, e.Bottom - 1};
      canvas->DrawEdge(e, true, false);
    }
  }
  // The grip and the close button lie on the filled panel.
  if (!IsRectEmpty(vi->SizeGripRect))
    cxDrawSizeGrip(canvas, vi->SizeGripRect, vi->SizeGripCorner, false, vi->NativeStyle);
  if (IsRectEmpty(vi->CloseButtonRect)) return;
  if (vi->CloseButtonNativeState) {
    HTHEME theme = dxOpenTheme(tckWindow);
    if (IsThemeBackgroundPartiallyTransparent(theme, cxWindowCloseButtonPart, vi->CloseButtonNativeState))
      cxFillColor(canvas, vi->CloseButtonRect, clBtnFace);
    DrawThemeBackground(theme, canvas->GetHandle(), cxWindowCloseButtonPart, vi->CloseButtonNativeState,
                        vi->CloseButtonRect);
  } else if (vi->Painter) {
    // States 0 and 1 both map to normal, and the clamp keeps other values inside the table.
    static constexpr TcxButtonState kStates[] = {cxbsNormal, cxbsNormal, cxbsHot, cxbsPressed};
    vi->Painter->DrawCloseButton(canvas, vi->CloseButtonRect, kStates[std::clamp(vi->CloseButtonState, 0, 3)]);
  }
}

}  // namespace tarnel::editors
