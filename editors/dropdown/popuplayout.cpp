// Popup sizing, placement and resizing rules.
#include "editors/dropdown/popuplayout.h"

#include <algorithm>

#include "platform/controls/control.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// The shadow's depth in pixels. cxEditPopupWindowRegion turns a 200 x 100 window with a shadow
// into (0, 0, 197, 97) joined with (3, 3, 200, 100).
constexpr int kLayoutShadow = 3;

} // namespace

TSize cxCalculateEditPopupSize(const TcxEditPopupSizeParams& p) {
  TSize size;
  if (p.AutoSize)
    size.cx = p.Borders.cx + p.Content.cx;
  else
    size.cx = p.PopupWidth != 0 ? p.PopupWidth : p.EditorWidth;
  // MinWidth counts only for a sizeable popup, while MinSize, applied after it, holds for every
  // popup. Both only raise the size, so auto-sized content is never cut by them.
  if (p.Sizeable && p.MinWidth > 0) size.cx = std::max<int>(size.cx, p.MinWidth);
  size.cx = std::max<int>(size.cx, p.MinSize.cx);
  if (p.AutoSize)
    size.cy = p.Borders.cy + p.Content.cy;
  else
    size.cy = p.PopupHeight > 0 ? p.PopupHeight : std::max<int>(p.MinHeight, p.MinSize.cy);
  if (p.Sizeable && p.MinHeight > 0) size.cy = std::max<int>(size.cy, p.MinHeight);
  size.cy = std::max<int>(size.cy, p.MinSize.cy);
  return size;
}

TcxEditCorner cxEditPopupSizeGripCorner(const TRect& popup, const TRect& editor, const TRect& workArea,
                                        TAlignment alignment) {
  bool bottom = popup.Top > editor.Top;
  bool right = false;
  // An editor at or beyond the work area's left edge leaves no room to grow leftwards, so this
  // case comes before the alignment. Otherwise the grip goes opposite the edge the popup shares
  // with its editor; centred popups grow to the roomier side, the right on a tie.
  if (editor.Left <= workArea.Left)
    right = true;
  else if (alignment == taLeftJustify)
    right = popup.Left == editor.Left;
  else if (alignment == taRightJustify)
    right = popup.Right != editor.Right;
  else
    right = workArea.Right - editor.Right >= editor.Left - workArea.Left;
  if (bottom) return right ? ecoBottomRight : ecoBottomLeft;
  return right ? ecoTopRight : ecoTopLeft;
}

uint8_t cxEditPopupSizingHitTest(const TcxEditPopupHitTestParams& p, const TPoint& pt) {
  bool right = p.Corner == ecoTopRight || p.Corner == ecoBottomRight;
  bool bottom = p.Corner == ecoBottomLeft || p.Corner == ecoBottomRight;
  uint8_t cornerEdges = static_cast<uint8_t>((right ? cxSizeRight : cxSizeLeft) | (bottom ? cxSizeBottom : cxSizeTop));
  // The grip is tested first because it may lie inside SizingRegion, which would otherwise answer
  // 0.
  if (!IsRectEmpty(p.SizeGrip) && PtInRect(p.SizeGrip, pt)) return cornerEdges;
  if (pt.X < 0 || pt.Y < 0 || pt.X >= p.Window.cx || pt.Y >= p.Window.cy) return 0;
  if (PtInRect(p.SizingRegion, pt)) return 0;
  uint8_t edges = 0;
  // Only the two edges meeting at Corner can be dragged. With ecoBottomRight, a 200 x 100 window
  // and a band of 4, x = 197 gives the right edge and x = 2 none.
  if (right ? pt.X >= p.Window.cx - p.BandWidth : pt.X < p.BandWidth) edges |= right ? cxSizeRight : cxSizeLeft;
  if (bottom ? pt.Y >= p.Window.cy - p.BandWidth : pt.Y < p.BandWidth) edges |= bottom ? cxSizeBottom : cxSizeTop;
  return edges;
}

int cxEditPopupSizingCursor(uint8_t edges) {
  bool horz = edges & (cxSizeLeft | cxSizeRight);
  bool vert = edges & (cxSizeTop | cxSizeBottom);
  if (horz && vert) {
    bool nwse = ((edges & cxSizeLeft) && (edges & cxSizeTop)) || ((edges & cxSizeRight) && (edges & cxSizeBottom));
    return nwse ? crSizeNWSE : crSizeNESW;
  }
  if (horz) return crSizeWE;
  if (vert) return crSizeNS;
  return crDefault;
}

TRect cxEditPopupDragRect(const TRect& start, uint8_t edges, const TPoint& delta) {
  TRect r = start;
  if (edges & cxSizeLeft) r.Left += delta.X;
  if (edges & cxSizeRight) r.Right += delta.X;
  if (edges & cxSizeTop) r.Top += delta.Y;
  if (edges & cxSizeBottom) r.Bottom += delta.Y;
  return r;
}

TRect cxEditPopupHoldOutwardEdges(const TRect& dragged, const TRect& start, const TRect& grip, const TPoint& pointer) {
  TRect r = dragged;
  if (IsRectEmpty(grip) || !PtInRect(start, pointer) || PtInRect(grip, pointer)) return r;
  // Taking the smaller value blocks growth only; an edge dragged inwards still follows the
  // pointer.
  r.Right = std::min(r.Right, start.Right);
  r.Bottom = std::min(r.Bottom, start.Bottom);
  return r;
}

TRect cxEditPopupLimitDragRect(const TRect& rect, uint8_t edges, const TRect& editor, const TRect& workArea) {
  TRect r = rect;
  if (edges & cxSizeLeft) r.Left = std::min<int>(r.Left, editor.Right - 1);
  if (edges & cxSizeRight) r.Right = std::max<int>(r.Right, editor.Left + 1);
  // The work area is applied after the editor's limits and so wins where the two conflict.
  r.Left = std::max(r.Left, workArea.Left);
  r.Top = std::max(r.Top, workArea.Top);
  r.Right = std::min(r.Right, workArea.Right);
  r.Bottom = std::min(r.Bottom, workArea.Bottom);
  return r;
}

TcxEditPopupRegion cxEditPopupWindowRegion(const TSize& window, bool shadow, bool gripInTopRow, int editorLeft,
                                           int editorRight) {
  TcxEditPopupRegion region;
  if (!shadow) {
    region.Include.push_back({0, 0, window.cx, window.cy});
    return region;
  }
  region.Include.push_back({0, 0, window.cx - kLayoutShadow, window.cy - kLayoutShadow});
  region.Include.push_back({kLayoutShadow, kLayoutShadow, window.cx, window.cy});
  // Above its editor the popup's bottom shadow would cover the editor's top rows, so that strip is
  // cut out; the part right of the editor stays.
  if (gripInTopRow) region.Exclude.push_back({editorLeft, window.cy - kLayoutShadow, editorRight - kLayoutShadow, window.cy});
  return region;
}

}  // namespace tarnel::editors
