// Painting the tree list: the band row, header row, new-item row,
// indicator, footer and bottom panel, then the rows in two passes (indents,
// tree lines, buttons and images; then cells, previews, node footers and
// focus frames) with the grid lines drawn at the end in one call.
#include "treelist/painting/treelistpainter.h"

#include <algorithm>

#include "inplace/container/container.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/core/customtreelist.h"
#include "treelist/painting/headercache.h"
#include "treelist/painting/indicatorimages.h"
#include "treelist/painting/treelistdrawing.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
RECT AsRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// An empty or inverted rectangle paints nothing, so callers can pass the result of clamping or a
// separator of width 0 without testing it first. Right and bottom edges are exclusive, as in all
// the rectangle arithmetic below.
void FillWithBrush(HDC dc, const TRect& r, HBRUSH brush) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  RECT rc = AsRECT(r);
  FillRect(dc, &rc, brush);
}
} // namespace

// --- The control's side ---------------------------------------------------------------------

void TCustomdxTreeList::BeginPaintGuard() {
  // Guards nest: the first one hides the feedback and the matching last one shows it again, so a
  // guard taken inside another changes nothing on screen.
  if (FPaintGuardCount++ == 0) ShowFeedback(false);
}

// A call without a matching begin returns early, which keeps the count from going negative and the
// next begin from missing its step from zero.
void TCustomdxTreeList::EndPaintGuard() {
  if (FPaintGuardCount == 0) return;
  if (--FPaintGuardCount == 0) ShowFeedback(true);
}

// The scope exit is declared before the painter, so the painter is destroyed first: its brushes
// are gone and the drawing is over before the feedback comes back, also when painting leaves by an
// exception.
void TCustomdxTreeList::Paint() {
  BeginPaintGuard();
  TScopeExit end([this] { EndPaintGuard(); });
  TdxTreeListPainter painter(*this, Canvas());
  painter.Paint();
}

// --- The painter -----------------------------------------------------------------------------------

TdxTreeListPainter::TdxTreeListPainter(TCustomdxTreeList& tl, TCanvas* canvas)
    : FTreeList(tl), FCanvas(canvas), FDC(canvas->Handle()), FInfo(tl.CalcDrawInfo()),
      FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->SetPixelFormat(pf32bit);
  ReadClip();
}

// Asking the window system where the focus is costs a round trip to it, so
// a paint asks only when something it draws looks different with focus:
// a selected cell, the focused node, the new-item row.
bool TdxTreeListPainter::Focused() {
  // A negative value means the window system has not been asked yet. The answer is then kept for
  // the painter's lifetime, so one paint cannot mix focused and unfocused colours.
  if (FFocusedKnown < 0) FFocusedKnown = FTreeList.HasFocus() ? 1 : 0;
  return FFocusedKnown != 0;
}

// False means either no focus or a cell whose look does not depend on it. Use the result for
// choosing colours, not as the answer to whether the control has the focus; Focused() gives that.
bool TdxTreeListPainter::FocusedFor(TdxTreeListNode* node, bool selected) {
  return (selected || (node && node == FTreeList.FFocusedNode)) && Focused();
}

// Visible() judges by the kind and box stored here, so a lasting change to the clip must be
// followed by another call. The short-lived clips set while rows are drawn are put back instead,
// and no visibility test runs while they are in force.
void TdxTreeListPainter::ReadClip() { FClipKind = GetClipBox(FDC, &FClipBox); }

// Both kinds of cached brush belong to the painter. Handles given out by Brush() stay valid until
// this point, so nobody else may delete them or keep them after the paint.
TdxTreeListPainter::~TdxTreeListPainter() {
  for (auto& [color, brush] : FBrushes) DeleteObject(brush);
  if (FLevelBrush) DeleteObject(FLevelBrush);
}

// One solid brush per colour value, found by a linear search of the colours used so far. The key
// is the TColor before conversion, so a system colour and a plain colour that convert to the same
// RGB get separate brushes.
HBRUSH TdxTreeListPainter::Brush(TColor color) {
  for (auto& [c, brush] : FBrushes)
    if (c == color) return brush;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FBrushes.emplace_back(color, brush);
  return brush;
}

// Returns the brush and hands the colour back through `color`. The group colour is set before
// GetLevelColor, so it stands if the level's colour is left as it is. A handle taken from the
// single level slot is valid until a call that needs a different level colour; use it before
// asking for another level.
HBRUSH TdxTreeListPainter::LevelBrush(int level, TColor& color) {
  color = FTreeList.FGroupNodeColor;
  if (!FTreeList.HasLevelColor()) return Brush(color);
  FTreeList.GetLevelColor(level, color);
  if (color == FTreeList.FGroupNodeColor) return Brush(color);
  // One brush for the latest level colour; the one before it goes.
  if (FLevelBrush && FLevelBrushColor == color) return FLevelBrush;
  if (FLevelBrush) DeleteObject(FLevelBrush);
  FLevelBrush = CreateSolidBrush(ColorToRGB(color));
  FLevelBrushColor = color;
  return FLevelBrush;
}

// A simple clip region is exactly its box, so plain comparisons replace a call to GDI. Edges that
// merely touch do not overlap: with a clip from 0 to 100, a rectangle starting at 100 is not
// visible. Once areas have been cut out the region may be complex, and RectVisible decides.
bool TdxTreeListPainter::Visible(const TRect& r) {
  if (IsRectEmpty(r)) return false;
  RECT rc = AsRECT(r);
  if (FClipKind == NULLREGION) return false;
  if (FClipKind == SIMPLEREGION)
    return rc.left < FClipBox.right && FClipBox.left < rc.right && rc.top < FClipBox.bottom &&
           FClipBox.top < rc.bottom;
  return RectVisible(FDC, &rc) != 0;
}

// How far the tree column is scrolled to the left. A left fixed band holds that column in place,
// so the shift is then 0. Rows.Left - Shift() is the content's left edge: with Rows.Left 12 and
// FLeftCoord 30 it is -18.
int TdxTreeListPainter::Shift() const { return FInfo->LeftFixedBand < 0 ? FTreeList.FLeftCoord : 0; }

// The order matters: the indicator, footer and bottom panel are painted first and then cut out of
// the clip, so that the rows, painted last, cannot draw over them. Each cut is made even if the
// part itself was not visible, and ReadClip() follows it so that Visible() sees the smaller
// region.
void TdxTreeListPainter::Paint() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  if (Visible(d.TopPanel)) tl.DrawTopPanel(FCanvas, d.TopPanel, Brush(clBtnShadow), Brush(tl.FHeaderColor));
  PaintBandRow();
  PaintHeaderRow();
  PaintNewItemRow();
  if (!IsRectEmpty(d.Indicator)) {
    PaintIndicator();
    ExcludeClipRect(FDC, d.Indicator.Left, d.Indicator.Top, d.Indicator.Right, d.Indicator.Bottom);
    ReadClip();
  }
  if (!IsRectEmpty(d.Footer)) {
    PaintFooter();
    ExcludeClipRect(FDC, d.Footer.Left, d.Footer.Top, d.Footer.Right, d.Footer.Bottom);
    ReadClip();
  }
  if (!IsRectEmpty(d.BottomPanel)) {
    PaintBottomPanel();
    ExcludeClipRect(FDC, d.BottomPanel.Left, d.BottomPanel.Top, d.BottomPanel.Right, d.BottomPanel.Bottom);
    ReadClip();
  }
  PaintRows();
}

void TdxTreeListPainter::PaintBandRow() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  const TdxTreeListLook look = tl.FLook;
  if (Visible(d.BandCorner)) {
    if (look == TdxTreeListLook::UltraFlat) {
      TRect r = d.BandCorner;
      RECT rc = AsRECT(r);
      // BF_ADJUST shrinks `rc` to what lies inside the edge, so the fill that follows leaves the
      // edge lines standing. The left side gets no edge.
      DrawEdge(FDC, &rc, BDR_SUNKENOUTER, BF_ADJUST | BF_FLAT | BF_TOP | BF_RIGHT | BF_BOTTOM);
      FillRect(FDC, &rc, Brush(tl.FBandColor));
    } else {
      dxDrawHeaderButton(FDC, d.BandCorner, Brush(tl.FBandColor), look, false);
    }
  }
  if (!Visible(d.BandRow)) return;
  for (const TdxTreeListBandInfo& e : d.Bands) {
    TdxHeaderCellParams p;
    p.Rect = e.Rect;
    p.Clip = e.ClipRect;
    p.Look = look;
    p.Alignment = tl.GetBandAlignment(e.Band);
    tl.GetBandCaption(e.Band, p.Text);
    TColor color = tl.FBandColor;
    p.Font = tl.FBandFont->Handle();
    p.TextColor = tl.FBandFont->Color();
    const bool custom = tl.IsBandCustomDrawn(e.Band);
    // A handler that sets `done` has drawn the cell itself and the standard drawing is skipped.
    // Otherwise drawing goes on with the colour it left behind, which is why the brush is made
    // after this call and not before.
    if (custom) {
      bool done = false;
      tl.CustomDrawBand(e.Band, FCanvas, e.Rect, p.Text, color, tl.FBandFont.get(), p.Alignment, done);
      if (done) continue;
    }
    p.Brush = Brush(color);
    p.MultiLine = tl.FBandRows > 1;
    p.Pressed = e.Band == tl.FPressedBand;
    DrawHeaderCell(p, color, custom);
  }
  HBRUSH separator = Brush(tl.FFixedBandLineColor);
  const int sep = tl.FFixedBandSeparatorWidth;
  // The separators lie inside the fixed areas, on the side facing the scrolling bands, and are
  // drawn after the band cells so that they stay on top. With a width of 2 and a left area ending
  // at 150, the strip runs from 148 to 150.
  if (d.LeftFixedBand >= 0)
    FillWithBrush(FDC, TRect{d.LeftFixedArea.Right - sep, d.LeftFixedArea.Top, d.LeftFixedArea.Right, d.LeftFixedArea.Bottom},
         separator);
  if (d.RightFixedBand >= 0)
    FillWithBrush(FDC, TRect{d.RightFixedArea.Left, d.RightFixedArea.Top, d.RightFixedArea.Left + sep, d.RightFixedArea.Bottom},
         separator);
}

// A custom-drawn cell may have been changed through the font or canvas in
// ways its inputs do not show: it is drawn afresh every time.
void TdxTreeListPainter::DrawHeaderCell(const TdxHeaderCellParams& p, TColor color, bool customDrawn) {
  if (customDrawn) {
    dxDrawHeaderCell(FDC, FBitmap.get(), p);
    return;
  }
  // The cache is made on first use and belongs to the control, so it outlives this painter, while
  // p.Brush is deleted with the painter. The colour is passed beside the parameters as a value
  // that still means something in a later paint.
  if (!FTreeList.FHeaderCache) FTreeList.FHeaderCache = std::make_unique<TdxHeaderCellCache>();
  FTreeList.FHeaderCache->Draw(FDC, FBitmap.get(), p, color);
}

void TdxTreeListPainter::PaintHeaderRow() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  if (Visible(d.HeaderCorner)) dxDrawHeaderButton(FDC, d.HeaderCorner, Brush(tl.FHeaderColor), tl.FLook, false);
  if (!Visible(d.HeaderRow)) return;
  HBRUSH shadow = Brush(tl.FLook == TdxTreeListLook::UltraFlat ? TColor(0xA0A0A0) : clBtnShadow);
  for (const TdxTreeListHeaderInfo& h : d.Headers) {
    TdxHeaderCellParams p;
    p.Rect = h.Rect;
    p.Clip = h.ClipRect;
    p.Look = tl.FLook;
    p.Alignment = tl.GetColumnHeaderAlignment(h.Column);
    if (tl.ColumnHasGlyph(h.Column)) p.Glyph = tl.GetColumnGlyph(h.Column);
    tl.GetColumnHeaderText(h.Column, p.Text);
    p.Sort = tl.GetColumnSort(h.Column);
    p.DropDownState = tl.GetHeaderDropDownState(h.Column);
    p.Font = tl.FHeaderFont->Handle();
    p.TextColor = tl.FHeaderFont->Color();
    TColor color = tl.FHeaderColor;
    const bool custom = tl.IsHeaderCustomDrawn(h.Column);
    if (custom) {
      bool done = false;
      tl.CustomDrawHeader(h.Column, FCanvas, h.Rect, p.Text, color, tl.FHeaderFont.get(), p.Alignment, p.Sort, done);
      if (done) continue;
    }
    p.Brush = Brush(color);
    p.EdgeKind = dxHeaderEdgeKind(h.FirstInRow, h.LastInRow);
    // A header cell may wrap its text when it spans several header rows or when header rows are
    // more than one line high.
    p.MultiLine = h.RowSpan > 1 || tl.FHeaderLineCount > 1;
    p.Pressed = h.Column == tl.FPressedColumn;
    DrawHeaderCell(p, color, custom);
    FillWithBrush(FDC, h.FillerRect, shadow);
  }
  // A band without columns has no header cells to cover it, so its place is filled here. The
  // rectangle is first cut to the band's visible part: 100 to 200 under a clip of 130 to 200
  // becomes 130 to 200. One cut down to nothing is skipped by FillWithBrush.
  for (const TdxTreeListEmptyBandInfo& e : d.EmptyBands) {
    TRect r = e.Rect;
    for (const TdxTreeListBandInfo& b : d.Bands)
      if (b.Band == e.Band) r.Left = std::max(r.Left, b.ClipRect.Left), r.Right = std::min(r.Right, b.ClipRect.Right);
    FillWithBrush(FDC, r, shadow);
  }
}

void TdxTreeListPainter::PaintNewItemRow() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  if (!Visible(d.NewItemRow)) return;
  const int sep = tl.FNewItemRowSeparator;
  // The lowest `sep` pixels of the new-item row form a separator as wide as the bands and scrolled
  // with them. With Rows.Left 12, a shift of 30 and bands 400 wide it runs from -18 to 382, and
  // the intersection below cuts it to the row.
  TRect strip{d.Rows.Left - Shift(), d.NewItemRow.Bottom - sep, d.Rows.Left - Shift() + tl.GetTotalBandsWidth(),
              d.NewItemRow.Bottom};
  if (d.LeftFixedBand >= 0) strip.Left = d.Rows.Left;
  // A right fixed band stays at the edge of the rows area while the others scroll, so the strip
  // may not run on past that edge.
  if (d.RightFixedBand >= 0) strip.Right = std::min(strip.Right, d.Rows.Right);
  IntersectRect(strip, strip, d.NewItemRow);
  const TdxTreeListLook look = tl.FLook == TdxTreeListLook::UltraFlat ? TdxTreeListLook::Flat : tl.FLook;
  if (!IsRectEmpty(strip)) dxDrawHeaderBack(FDC, strip, Brush(tl.FHeaderColor), look, 0, false);
  if (tl.FIndicatorWidth > 0)
    dxDrawIndicatorCell(FDC, FBitmap.get(),
                        TRect{d.NewItemRow.Left, d.NewItemRow.Top, d.NewItemRow.Left + tl.FIndicatorWidth,
                              d.NewItemRow.Bottom - sep},
                        d.NewItemRow, tl.FLook, 3, Brush(tl.FHeaderColor), dxTreeListIndicatorImages());
  TdxTreeListNode* node = tl.FFocusedNode;
  const bool active = tl.IsNewItemRowActive();
  const bool grids = tl.FShowGrid && tl.FShowPreviewGrid;
  // Plain cell texts drawn between begin and end may share the font and colours set in the device
  // context. The scope exit closes the run however the loop is left.
  tl.BeginCellTexts(FDC);
  TScopeExit endTexts([&] { tl.EndCellTexts(); });
  for (const TdxTreeListHeaderInfo& h : d.Headers) {
    // With cell grid lines on, the cell gives up its last pixel row and, just below, its last
    // pixel column, which keeps its paint off those lines.
    TRect r{h.ClipRect.Left, d.NewItemRow.Top, h.ClipRect.Right, d.NewItemRow.Top + tl.FRowHeight - (grids ? 1 : 0)};
    if (grids) r.Right -= 1;
    const bool focusedCell = tl.GetVisibleIndexOfColumn(h.Column) == tl.FFocusedColumn;
    bool selected = false;
    // Decides which cells of the active new-item row look selected. Row selection, or multiple
    // selection without the row focus frame, takes the whole row; with the frame it is the row
    // except the focused cell; otherwise it is the focused cell alone. Focused() is asked here
    // only when the selection is to be hidden without focus.
    if (active && !(tl.FHideSelection && !Focused())) {
      if (tl.FOptions.Contains(tloRowSelect) ||
          (tl.FOptions.Contains(tloMultiSelect) && !tl.FOptionsEx.Contains(tlxRowFocusFrame)))
        selected = true;
      else
        selected = tl.FOptionsEx.Contains(tlxRowFocusFrame) ? !focusedCell : focusedCell;
    }
    // Level 0 with both row flags false keeps the outline look's level colours out of this row: an
    // unselected cell takes its column's colours.
    const TCellColors c = CellColors(node, selected, FocusedFor(node, selected), h.Column, 0, false, false);
    tl.DrawCell(FCanvas, r, Brush(tl.GetColumnColor(h.Column)), tl.GetColumnColor(h.Column), h.LastOfLastBand,
                h.FirstOfFirstBand, 2, tl.IsColumnMultiLine(h.Column), c.Brush, c.Text, c.Back, focusedCell && Focused(),
                selected, h.Column, node, FBitmap.get());
    if (selected && focusedCell && !tl.FOptions.Contains(tloRowSelect) && !tl.FOptionsEx.Contains(tlxRowFocusFrame))
      FocusMark(r);
  }
}

void TdxTreeListPainter::PaintIndicator() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  if (!Visible(d.Indicator)) return;
  // Rows are placed by adding up their heights from Rows.Top, as both passes of PaintRows() do;
  // the sums must agree for the indicator cells to stand beside their rows. The last cell is cut
  // at the indicator's bottom.
  int y = d.Rows.Top;
  for (const TdxTreeListRowInfo& row : d.RowInfos) {
    TRect r{d.Indicator.Left, y, d.Indicator.Right, std::min(y + row.Height, d.Indicator.Bottom)};
    dxDrawIndicatorCell(FDC, FBitmap.get(), r, r, tl.FLook, row.IndicatorImage, Brush(tl.FHeaderColor), dxTreeListIndicatorImages());
    y += row.Height;
  }
}

void TdxTreeListPainter::PaintFooter() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  if (!Visible(d.Footer)) return;
  TRect r = d.Footer;
  RECT rc = AsRECT(r);
  if (tl.FLook != TdxTreeListLook::Standard) {
    DrawEdge(FDC, &rc, BDR_SUNKENOUTER, BF_TOP);
    // The edge above was drawn without BF_ADJUST, so the rectangle has to be moved below that line
    // by hand or the fill would cover it.
    rc.top += 1;
    if (tl.FLook == TdxTreeListLook::Flat) DrawEdge(FDC, &rc, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  } else {
    FrameRect(FDC, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rc, -1, -1);
    DrawEdge(FDC, &rc, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  }
  FillRect(FDC, &rc, Brush(tl.FHeaderColor));
  for (const TdxTreeListHeaderInfo& h : d.Headers) {
    if (!tl.ColumnHasFooter(h.Column)) continue;
    // Footer cells repeat the layout of the header rows. With a row height of 20 and the footer
    // starting at 300, a column in header row 1 that spans two rows gets 320 to 360 before the
    // insets.
    const int top = d.Footer.Top + tl.FFooterRowHeight * h.Row;
    TRect cell{h.ClipRect.Left, top, h.ClipRect.Right, top + h.RowSpan * tl.FFooterRowHeight};
    InflateRect(cell, -1, -1);
    if (h.FirstInRow && h.Band == 0) cell.Left += 1;
    if (h.LastOfLastBand) cell.Right -= 2;
    cell.Left = std::max(cell.Left, d.Rows.Left);
    RECT c = AsRECT(cell);
    if (tl.FLook == TdxTreeListLook::UltraFlat)
      FrameRect(FDC, &c, Brush(clBtnShadow));
    else
      DrawEdge(FDC, &c, BDR_SUNKENOUTER, BF_RECT);
    // The second inset takes the contents inside the one-pixel border just drawn, so that filling
    // the cell does not wipe the border out.
    InflateRect(cell, -1, -1);
    tl.DrawFooterCell(FCanvas, cell, Brush(tl.FHeaderColor), tl.Font()->Color(), tl.FHeaderColor, 1, -1, h.Column,
                      nullptr, false, FBitmap.get());
  }
}

void TdxTreeListPainter::PaintBottomPanel() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  if (!Visible(d.BottomPanel)) return;
  const TColor shadow = tl.FLook == TdxTreeListLook::UltraFlat ? TColor(0xA0A0A0) : clBtnShadow;
  FillWithBrush(FDC, d.BottomPanel, Brush(shadow));
  TRect r = d.BottomPanel;
  InflateRect(r, -2, -2);
  const bool close = tl.HasBottomCloseButton();
  // Leaves room at the left for the close button, so that the text, which is drawn before the
  // button, does not run under it.
  if (close) r.Left += 18;
  std::string text;
  tl.GetBottomPanelText(text);
  TdxCellTextParams p;
  p.Rect = r;
  p.Brush = Brush(shadow);
  p.Text = text;
  p.Color = clBtnHighlight;
  p.BackColor = shadow;
  p.Font = tl.Font()->Handle();
  // No bitmap is needed because p.Buffered keeps its default of false: the text is drawn straight
  // into the device context.
  dxDrawCellText(FDC, nullptr, p);
  // The button looks pressed only while the pointer is also over it, so dragging off a held button
  // shows it released.
  if (close)
    dxDrawCloseButton(FDC, tl.BottomCloseButtonRect(d), tl.FBottomButtonHot,
                      tl.FBottomButtonPressed && tl.FBottomButtonHot);
}

// Turns a selected row into the look of one cell. Row selection, and multiple selection without
// the row frame, mark the whole row. Multiple selection with the frame leaves the focused node
// unmarked, unless the new-item row is active. In single cell selection the focused cell alone is
// marked, or with the frame every cell but that one. While the new-item row is active, single
// selection marks no cell of any node.
bool TdxTreeListPainter::CellDrawnSelected(TdxTreeListNode* node, bool rowSelected, bool focusedCell) {
  TCustomdxTreeList& tl = FTreeList;
  if (!rowSelected) return false;
  const bool multi = tl.FOptions.Contains(tloMultiSelect);
  const bool frame = tl.FOptionsEx.Contains(tlxRowFocusFrame);
  const bool newItem = tl.IsNewItemRowActive();
  if (newItem && !multi) return false;
  if (tl.FOptions.Contains(tloRowSelect)) return true;
  if (multi && !frame) return true;
  if (multi && frame) return newItem || node != tl.FFocusedNode;
  return frame ? !focusedCell : focusedCell;
}

TdxTreeListPainter::TCellColors TdxTreeListPainter::CellColors(TdxTreeListNode* node, bool selected, bool focused,
                                                               int column, int level, bool parentRow, bool oneCell) {
  // The tests run in order of precedence: the focused node under a dragged object, then cells
  // without a visible selection, then the selection with focus and without it. `column` is -1 for
  // areas that belong to no column, which then take the control's own font and colour.
  TCustomdxTreeList& tl = FTreeList;
  TCellColors c;
  if (!focused && tl.DragObjectOver() && node && node == tl.FFocusedNode) {
    c.Back = tl.FHighlightColor;
    c.Text = tl.FHighlightTextColor;
  } else if (!selected || (!focused && tl.FHideSelection)) {
    if (tl.FPaintStyle == TdxTreeListPaintStyle::Outline && (parentRow || oneCell)) {
      TColor color;
      c.Brush = LevelBrush(level, color);
      c.Back = color;
      c.Text = tl.FGroupNodeTextColor == clNone ? tl.Font()->Color() : tl.FGroupNodeTextColor;
      // Leaves before the common Brush() call below, so that the level's brush stays the one from
      // LevelBrush() and level colours do not pile up in the painter's brush list. The brush is
      // therefore subject to that method's short lifetime.
      return c;
    }
    c.Text = column >= 0 && tl.ColumnHasFont(column) ? tl.GetColumnFont(column)->Color() : tl.Font()->Color();
    const TColor columnColor = column >= 0 ? tl.GetColumnColor(column) : tl.Color();
    c.Back = !oneCell && columnColor != tl.Color() ? columnColor : tl.Color();
  } else if (focused) {
    c.Back = tl.FHighlightColor;
    c.Text = tl.FHighlightTextColor;
  } else {
    c.Back = tl.FHideSelectionColor;
    c.Text = tl.FHideSelectionTextColor;
  }
  c.Brush = Brush(c.Back);
  return c;
}

// Draws one of two marks, or none: the focus mark while the control has the focus, the inactive
// one while it has not. An object dragged over an unfocused control suppresses the inactive mark,
// since CellColors() then highlights the focused node.
void TdxTreeListPainter::FocusMark(const TRect& r) {
  TCustomdxTreeList& tl = FTreeList;
  const bool focused = Focused();
  if (focused && !tl.FOptions.Contains(tloHideFocusRect))
    dxDrawFocusMark(FDC, r);
  else if (!focused && !tl.FHideFocusFrame && !tl.DragObjectOver())
    dxDrawInactiveFocusMark(FDC, r);
}

// Collects one line as a pair of points for the single PolyPolyline call in PaintRows(), which
// counts on exactly two points per line. GDI leaves a line's last point unpainted, so the end
// passed here is one past the last pixel wanted.
void TdxTreeListPainter::AddLine(int x1, int y1, int x2, int y2) {
  FLinePoints.push_back(POINT{x1, y1});
  FLinePoints.push_back(POINT{x2, y2});
}

void TdxTreeListPainter::PaintRows() {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  const bool dotted = tl.FShowLines && tl.FPaintStyle == TdxTreeListPaintStyle::Standard &&
                      tl.FTreeLineStyle == TdxTreeListTreeLineStyle::Dotted;
  // The dotted pattern takes its two colours from the context's background and text colours. They
  // are saved here and put back before the second pass, whose cell texts use the same settings.
  const COLORREF oldBack = GetBkColor(FDC);
  const COLORREF oldText = GetTextColor(FDC);
  if (dotted) {
    // The checkerboard's phase follows the rows' origin, so that the dots
    // line up from row to row and after scrolling.
    const bool same = (d.Rows.Left % 2) == (d.Rows.Top % 2);
    // Where the parities of the rows' left and top differ, the two colours swap places, which
    // moves the pattern by one pixel.
    SetBkColor(FDC, ColorToRGB(same ? tl.FTreeLineColor : tl.Color()));
    SetTextColor(FDC, ColorToRGB(same ? tl.Color() : tl.FTreeLineColor));
  }
  // The indents are clipped to the tree's column, and each to its row
  // unless nothing a row draws there reaches past it: then one clip serves
  // them all and their tree lines are filled together afterwards.
  {
  const bool shared = IndentsStayInRows();
  HRGN saved = nullptr;
  bool hadClip = false;
  if (shared) {
    saved = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 if the context had a clip region and 0 if it had none. In the second
    // case the clip is later removed by selecting null, not replaced by the empty region made
    // above.
    hadClip = GetClipRgn(FDC, saved) == 1;
    // Each row's clip would reach from its top to its bottom, the last
    // one's past the rows' area too.
    int rowsBottom = d.Rows.Top;
    for (const TdxTreeListRowInfo& row : d.RowInfos) rowsBottom += row.Height;
    IntersectClipRect(FDC, std::max(d.Rows.Left, d.Rows.Left - Shift()), d.Rows.Top,
                      std::min(d.Rows.Left - Shift() + d.TreeColumnWidth, d.Rows.Right), rowsBottom);
    FGatherTreeLines = true;
    FTreeLines.clear();
  }
  // Runs at the end of this block, after the gathered lines are filled and before any cell is
  // drawn, so the tree column's clip does not reach the second pass. SelectClipRgn works on a
  // copy, so the region can be deleted right after it.
  TScopeExit restoreShared([&] {
    if (!shared) return;
    FGatherTreeLines = false;
    SelectClipRgn(FDC, hadClip ? saved : nullptr);
    DeleteObject(saved);
  });
  int y = d.Rows.Top;
  // Each node is announced with BeforeDrawRow and released with AfterDrawRow once in this pass and
  // once more in the content pass. The scope exit keeps the pair together if drawing a row throws.
  for (const TdxTreeListRowInfo& row : d.RowInfos) {
    tl.BeforeDrawRow(row.Node);
    TScopeExit after([&] { tl.AfterDrawRow(row.Node); });
    PaintIndent(row, y, !shared);
    y += row.Height;
  }
  if (shared) {
    // The dotted brush's pattern lies on the device's grid, so a line
    // filled whole shows the pixels its pieces would.
    HBRUSH lines = TreeLinesBrush();
    for (const RECT& r : FTreeLines) FillRect(FDC, &r, lines);
  }
  }
  SetBkColor(FDC, oldBack);
  SetTextColor(FDC, oldText);
  int y = d.Rows.Top;
  {
    // The rows' plain text cells form one run: the font and colours set for
    // one cell serve the next row's too. Drawing in between that reads them
    // from the context breaks the run first; fills with solid brushes do not.
    tl.BeginCellTexts(FDC);
    TScopeExit endTexts([&] { tl.EndCellTexts(); });
    for (const TdxTreeListRowInfo& row : d.RowInfos) {
      tl.BeforeDrawRow(row.Node);
      TScopeExit after([&] { tl.AfterDrawRow(row.Node); });
      PaintRowContent(row, y);
      y += row.Height;
    }
  }
  if (tl.FShowGrid && !d.RowInfos.empty())
    AddLine(d.ContentRight, d.Rows.Top, d.ContentRight, d.LastRowBottom >= 0 ? d.LastRowBottom + 1 : d.Rows.Bottom);
  // The parts of the rows area no row covers.
  FillWithBrush(FDC, d.EmptyRight, Brush(tl.Color()));
  FillWithBrush(FDC, d.EmptyBottom, Brush(tl.Color()));
  if (!d.RowInfos.empty() && d.LastRowBottom >= 0)
    FillWithBrush(FDC, TRect{d.EmptyBottom.Right, d.LastRowBottom + 1, d.Rows.Right, d.Rows.Bottom}, Brush(tl.Color()));
  // Without rows the fills above may not cover the area between them, so the whole rows area is
  // painted in the control's colour.
  if (d.RowInfos.empty()) FillWithBrush(FDC, d.Rows, Brush(tl.Color()));
  if (!FLinePoints.empty()) {
    // Lines are also gathered with the grid off, for the outline look's level cells and under its
    // parent rows. They are then drawn in the control's colour and fill the one-pixel gaps left
    // between the fills.
    const TColor color = tl.FShowGrid ? tl.GetGridLineColor() : tl.Color();
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(color));
    HGDIOBJ old = SelectObject(FDC, pen);
    std::vector<DWORD> counts(FLinePoints.size() / 2, 2);
    PolyPolyline(FDC, FLinePoints.data(), counts.data(), static_cast<DWORD>(counts.size()));
    // The old pen goes back first, because a pen still selected into a device context cannot be
    // deleted.
    SelectObject(FDC, old);
    DeleteObject(pen);
  }
}

// Whether every row's indent stays inside its row: the standard look's
// buttons are 9 pixels high and its lines lie within the row; bitmaps and
// images may be taller than a row. From 10 pixels of indent on, a button
// stays clear of every tree line, so that lines filled after the buttons
// leave them as they were.
bool TdxTreeListPainter::IndentsStayInRows() const {
  const TCustomdxTreeList& tl = FTreeList;
  // With an indent of 10 the button's cell is 9 wide, so the button fills pixels 0 to 9 and the
  // line to its right would start at 9 and end at 9, which is nothing. With an indent of 9 that
  // line would start at 8, inside the button, and filling it later would damage the button.
  if (tl.FPaintStyle != TdxTreeListPaintStyle::Standard || tl.FImages || tl.FStateImages || tl.FLevelIndent < 10)
    return false;
  for (const TdxTreeListRowInfo& row : FInfo->RowInfos)
    if (row.Height < 9) return false;
  return true;
}

// Falls back to a solid brush if there is no checkerboard brush. The dotted one shows the right
// colours only while the context colours set in PaintRows() are in force, so it must be used
// within the first pass.
HBRUSH TdxTreeListPainter::TreeLinesBrush() {
  TCustomdxTreeList& tl = FTreeList;
  return tl.FTreeLineStyle == TdxTreeListTreeLineStyle::Dotted && dxCheckerboardBrush() ? dxCheckerboardBrush()
                                                                                       : Brush(tl.FTreeLineColor);
}

// A piece of tree line: filled now, or gathered, where a vertical piece
// that starts where the last one at its x ended lengthens it.
void TdxTreeListPainter::TreeLine(int left, int top, int right, int bottom, HBRUSH brush) {
  if (right <= left || bottom <= top) return;
  if (!FGatherTreeLines) {
    FillWithBrush(FDC, TRect{left, top, right, bottom}, brush);
    return;
  }
  // Only one-pixel-wide pieces are joined, and only if they meet exactly: 0 to 20 followed by 20
  // to 40 at the same x becomes 0 to 40. The gap around a button keeps the pieces above and below
  // it apart. The search runs from the newest piece back, where the row just above left its lines.
  if (right - left == 1)
    for (auto it = FTreeLines.rbegin(); it != FTreeLines.rend(); ++it)
      if (it->left == left && it->right == right && it->bottom == top) {
        it->bottom = bottom;
        return;
      }
  FTreeLines.push_back(RECT{left, top, right, bottom});
}

void TdxTreeListPainter::PaintIndent(const TdxTreeListRowInfo& row, int top, bool ownClip) {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  TdxTreeListNode* node = row.Node;
  const int indent = tl.FLevelIndent;
  const int level = node->Level();
  const bool standard = tl.FPaintStyle == TdxTreeListPaintStyle::Standard;
  // The standard look gives each node a cell at its own level for the button or line. In the
  // outline look a node without children has none, and its content starts one indent further left.
  const int levels = node->HasChildren() || standard ? level + 1 : level;
  // Without a button column for the roots everything moves one indent to the left. With an
  // unscrolled edge at 0 and an indent of 20, level 0 then lies at -20 to 0, where the clip hides
  // it, and level 1 starts at 0.
  const int origin = d.Rows.Left - Shift() - (tl.RootHasButtonColumn() ? 0 : indent);
  const int cut = d.Rows.Left - Shift() + d.TreeColumnWidth;
  const int bottom = top + row.Height;
  const bool parentRow = node->HasChildren();
  const bool gridCells = (standard && tl.FShowGrid) || !standard;
  const int gridLine = d.GridLineWidth;
  HRGN saved = nullptr;
  bool hadClip = false;
  if (ownClip) {
    saved = CreateRectRgn(0, 0, 0, 0);
    hadClip = GetClipRgn(FDC, saved) == 1;
    IntersectClipRect(FDC, std::max(d.Rows.Left, d.Rows.Left - Shift()), top, std::min(cut, d.Rows.Right), bottom);
  }
  TScopeExit restore([&] {
    if (!ownClip) return;
    SelectClipRgn(FDC, hadClip ? saved : nullptr);
    DeleteObject(saved);
  });
  if (!gridCells) {
    // The standard look's level cells meet edge to edge in one colour.
    if (levels > 0) FillWithBrush(FDC, TRect{origin, top, origin + levels * indent, bottom}, Brush(tl.Color()));
  } else {
    for (int k = 0; k < levels; ++k) {
      TRect cell{origin + k * indent, top, origin + (k + 1) * indent, bottom};
      // In the outline look without a grid, a parent row's own cell starts one pixel lower,
      // leaving its top pixel free; extraTop in PaintRowContent() does the same for a one-cell row
      // and the row's focus frame.
      if (k == level && !standard && parentRow && !tl.FShowGrid) cell.Top += 1;
      cell.Right -= 1;
      if (tl.FShowGrid) cell.Bottom -= gridLine;
      // The pixel column taken off the cell's right side carries a vertical line, which is left
      // out once it has scrolled past the left edge of the rows.
      if (cell.Right >= d.Rows.Left) AddLine(cell.Right, top, cell.Right, bottom);
      TColor color = tl.Color();
      HBRUSH brush = standard ? Brush(tl.Color()) : LevelBrush(k, color);
      FillWithBrush(FDC, cell, brush);
    }
  }
  if (tl.FShowLines && standard) {
    HBRUSH lines = TreeLinesBrush();
    auto rect = [&](int l, int t, int r, int b) { TreeLine(l, t, r, b, lines); };
    // Worked example: origin 0, level 1, indent 20, top 100 and height 18 give a cell from 20 to
    // 40, m = 29 and mid = 109. The button covers 25 to 34 across and 105 to 114 down, so the
    // branch runs from 34 to 39 and the stem from 100 to 104 and from 114 to 118.
    const TRect own{origin + level * indent, top, origin + (level + 1) * indent, bottom};
    const int m = own.Left + indent / 2 - 1;
    const int mid = top + row.Height / 2;
    const bool button = node->HasChildren() && tl.FShowButtons;
    const bool firstRoot = !node->Parent() && node->IsFirst();
    rect(button ? m + 5 : m, mid, own.Right - 1, mid + 1);
    if (button) {
      if (!firstRoot) rect(m, top, m + 1, mid - 5);
      if (!node->IsLast()) rect(m, mid + 5, m + 1, bottom);
    } else {
      // The first root has nothing above it and starts at the middle; a last sibling has nothing
      // below it and stops there. A node that is both gives an empty piece, which TreeLine()
      // drops.
      rect(m, firstRoot ? mid : top, m + 1, node->IsLast() ? mid : bottom);
    }
    // An ancestor with later siblings needs its line carried through this row down to them, at the
    // x of the ancestor's own level. Below a last sibling the column stays blank.
    for (TdxTreeListNode* a = node->Parent(); a; a = a->Parent())
      if (!a->IsLast()) {
        const int ax = origin + a->Level() * indent + indent / 2 - 1;
        rect(ax, top, ax + 1, bottom);
      }
  }
  if (node->HasChildren() && tl.FShowButtons) {
    const TRect cell{origin + level * indent, top, origin + (level + 1) * indent - 1, bottom};
    const int mid = top + row.Height / 2;
    if (standard) {
      const int sx = cell.Left + (cell.Width() - 9) / 2;
      const TRect square{sx, mid - 4, sx + 9, mid + 5};
      RECT rc = AsRECT(square);
      FillRect(FDC, &rc, Brush(tl.Color()));
      FrameRect(FDC, &rc, GetSysColorBrush(COLOR_GRAYTEXT));
      // The horizontal bar alone is the minus of an expanded node; a collapsed one gets the
      // vertical bar as well and shows a plus. Both bars are 5 pixels long and cross at the centre
      // of the 9-pixel square.
      FillWithBrush(FDC, TRect{square.Left + 2, square.Top + 4, square.Right - 2, square.Top + 5}, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!node->Expanded())
        FillWithBrush(FDC, TRect{square.Left + 4, square.Top + 2, square.Left + 5, square.Bottom - 2},
             GetSysColorBrush(COLOR_WINDOWTEXT));
    } else if (tl.FLook == TdxTreeListLook::UltraFlat) {
      const int sx = cell.Left + (cell.Width() - 11) / 2;
      const int sy = top + (row.Height - 11) / 2;
      // The shadow edge is offset by one pixel and drawn first, so the filled button covers it
      // except along its right and bottom sides.
      RECT shadow{sx + 1, sy + 1, sx + 12, sy + 12};
      DrawEdge(FDC, &shadow, BDR_SUNKENOUTER, BF_FLAT | BF_RECT);
      RECT frame{sx, sy, sx + 11, sy + 11};
      FillRect(FDC, &frame, Brush(tl.Color()));
      FrameRect(FDC, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
      FillWithBrush(FDC, TRect{sx + 3, sy + 5, sx + 8, sy + 6}, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!node->Expanded()) FillWithBrush(FDC, TRect{sx + 5, sy + 3, sx + 6, sy + 8}, GetSysColorBrush(COLOR_WINDOWTEXT));
    } else {
      dxDrawCenteredBitmap(FDC, cell, node->Expanded() ? tl.FExpandedButton.get() : tl.FCollapsedButton.get());
    }
  }
  // The image cells right of the indent.
  const int imagesLeft = d.Rows.Left - Shift() + row.IndentLeft;
  const int imagesRight = d.Rows.Left - Shift() + row.ContentLeft;
  if (imagesRight > imagesLeft) {
    TColor color = tl.Color();
    HBRUSH brush = standard || (!parentRow && !row.OneCell) ? Brush(tl.Color()) : LevelBrush(level, color);
    FillWithBrush(FDC, TRect{imagesLeft, top, imagesRight, bottom - gridLine}, brush);
    int x = imagesLeft;
    // A node without a state image has a negative index. `x` then stays where it is and the node's
    // ordinary image moves into the free place, so images need not line up between such rows.
    const int state = tl.FStateImages ? tl.GetNodeStateIndex(node) : -1;
    if (tl.FStateImages && state >= 0) {
      dxDrawCenteredImage(FDC, TRect{x, top, x + tl.FStateImageWidth, bottom}, tl.FStateImages, state);
      x += tl.FStateImageWidth;
    }
    if (tl.FImages) {
      const int image = row.Selected ? tl.GetNodeSelectedIndex(node) : tl.GetNodeImageIndex(node);
      dxDrawCenteredImage(FDC, TRect{x, top, x + tl.FImageWidth, bottom}, tl.FImages, image);
    }
  }
}

void TdxTreeListPainter::PaintRowContent(const TdxTreeListRowInfo& row, int top) {
  TCustomdxTreeList& tl = FTreeList;
  const TdxTreeListDrawInfo& d = *FInfo;
  TdxTreeListNode* node = row.Node;
  const bool standard = tl.FPaintStyle == TdxTreeListPaintStyle::Standard;
  const bool parentRow = node->HasChildren();
  const bool grids = tl.FShowGrid && tl.FShowPreviewGrid;
  const int gridLine = d.GridLineWidth;
  const int bottom = top + row.Height;
  // From the bottom up, a row holds its grid line, its node footers, and then the preview or cells
  // ending here.
  const int contentBottom = bottom - gridLine - row.FooterHeight;
  const int contentLeft = d.Rows.Left - Shift() + row.ContentLeft;
  const bool newItem = tl.IsNewItemRowActive();
  const bool nodeFocused = node == tl.FFocusedNode;
  const bool rowsFocused = tl.FOptions.Contains(tloRowSelect) || tl.FOptionsEx.Contains(tlxRowFocusFrame);
  const int extraTop = !standard && parentRow && !tl.FShowGrid ? 1 : 0;
  const int level = node->Level();
  // With no focused column the first visible one stands in, so the focused node still has a cell
  // to mark.
  const int focusedColumn = tl.GetColumnAtVisibleIndex(tl.FFocusedColumn < 0 ? 0 : tl.FFocusedColumn);

  if (row.OneCell) {
    // Ends the shared run of text settings, since the drawing that follows may read or change the
    // font and colours in the context. The same holds before previews, node footers and the focus
    // frame.
    tl.BreakCellTexts();
    TRect r{contentLeft, top + extraTop, d.ContentRight + 1, bottom - gridLine};
    const bool selected = CellDrawnSelected(node, row.Selected, true);
    const TCellColors c = CellColors(node, selected, FocusedFor(node, selected), -1, level, parentRow, true);
    tl.DrawFooterCell(FCanvas, r, c.Brush, c.Text, c.Back, 3, -1, -1, node, selected, FBitmap.get());
    if (!newItem && nodeFocused) FocusMark(r);
  } else {
    const int previewHeight = row.PreviewLines * tl.FPreviewLineHeight;
    for (const TdxTreeListHeaderInfo& h : d.Headers) {
      TRect r{h.Rect.Left, top + tl.FRowHeight * h.Row, h.Rect.Right, top + tl.FRowHeight * (h.Row + h.RowSpan)};
      if (h.Band == 0 && h.FirstInRow) {
        // The indent test is made in unscrolled coordinates. With Rows.Left 12, IndentLeft 40 and
        // a scroll of 30, the cell starts at -18, or 12 unscrolled, against an edge of 52. It is
        // moved right by 40 to 22, which is that edge as scrolled.
        const int unscrolled = d.LeftFixedBand == 0 ? r.Left : r.Left + tl.FLeftCoord;
        const int edge = d.Rows.Left + row.IndentLeft;
        if (unscrolled < edge) r.Left += edge - unscrolled;
      }
      // The node's images lie inside the first cell: its paint starts right
      // of them, where its editor and the row's focus frame start, so that
      // it neither covers them nor puts its text under the frame.
      if (h.FirstOfFirstBand) r.Left = std::max(r.Left, contentLeft);
      if (grids) {
        r.Bottom -= 1;
        // The last cell before the scrolling bands, and the last one before a right fixed band,
        // keep their full width and get no vertical grid line.
        const bool keeps = h.LastInRow && (h.Band == d.LeftFixedBand ||
                                           (d.RightFixedBand >= 0 && h.Band == d.LastScrollingBand));
        if (!keeps) {
          r.Right -= 1;
          if (r.Right >= h.ClipRect.Left && r.Right < h.ClipRect.Right) AddLine(r.Right, r.Top, r.Right, r.Bottom + 1);
        }
        if (tl.FHeaderPanelRows > 1) AddLine(h.ClipRect.Left, r.Bottom, h.ClipRect.Right, r.Bottom);
      } else if (tl.FShowGrid && h.LastInRow && h.Band == d.Bands.back().Band) {
        r.Right -= 1;
      }
      if (tl.FHeaderPanelRows == 1) {
        // With a single header row the cell takes the height the row really has, in place of the
        // fixed FRowHeight set above. For a row from 100 to 160 with a grid line of 1, no footers
        // and a preview of 26, the cell ends at 130 with cell grid lines, and the preview starts
        // at 131.
        r.Bottom = bottom - previewHeight - gridLine - row.FooterHeight;
        if (row.PreviewLines > 0) r.Bottom -= grids ? 3 : 2;
      }
      TRect clipped{std::max(r.Left, h.ClipRect.Left), r.Top, std::min(r.Right, h.ClipRect.Right), r.Bottom};
      // Skipping comes after the grid lines were added, so a cell that needs no paint still
      // contributes its lines.
      if (IsRectEmpty(clipped) || !Visible(clipped)) continue;
      const bool focusedCell = h.Column == focusedColumn;
      const bool selected = CellDrawnSelected(node, row.Selected, focusedCell);
      const TCellColors c = CellColors(node, selected, FocusedFor(node, selected), h.Column, level, parentRow, false);
      const bool multiLine = h.RowSpan > 1 || row.LineCount > 1 || tl.IsColumnMultiLine(h.Column);
      // Focused() stands last so that the window system is asked only for the focused node's cells
      // that could show the focus.
      const bool cellFocused = nodeFocused && (tl.FOptions.Contains(tloRowSelect) || focusedCell) && Focused();
      // A cell wholly inside its band that draws only inside itself needs
      // no clip region of its own.
      const bool ownClip = clipped != r || !tl.CellContentStaysInside(h.Column) || tl.IsCellCustomDrawn(node, h.Column);
      {
        HRGN saved = nullptr;
        bool hadClip = false;
        if (ownClip) {
          saved = CreateRectRgn(0, 0, 0, 0);
          hadClip = GetClipRgn(FDC, saved) == 1;
          IntersectClipRect(FDC, clipped.Left, clipped.Top, clipped.Right, clipped.Bottom);
        }
        TScopeExit restore([&] {
          if (!ownClip) return;
          SelectClipRgn(FDC, hadClip ? saved : nullptr);
          DeleteObject(saved);
        });
        // The cell gets its full rectangle, not the clipped one, so that a partly scrolled cell
        // places its contents as if it were whole; the clip region set above does the cutting.
        tl.DrawCell(FCanvas, r, Brush(tl.GetColumnColor(h.Column)), tl.GetColumnColor(h.Column), h.LastOfLastBand,
                    h.FirstOfFirstBand, 0, multiLine, c.Brush, c.Text, c.Back, cellFocused, selected, h.Column, node,
                    FBitmap.get());
      }
      // The mark goes around the visible part of the cell and is drawn after the cell's clip has
      // been taken off. Where the whole row carries the focus, the frame further down replaces it.
      if (!newItem && !rowsFocused && nodeFocused && focusedCell) FocusMark(clipped);
    }
    // Row colours under cells that end above the last header row, and
    // under bands without columns.
    const bool rowSelected = CellDrawnSelected(node, row.Selected, false);
    const TCellColors rowColors =
        CellColors(node, rowSelected, FocusedFor(node, rowSelected), -1, level, parentRow, false);
    const int rowsEnd = top + tl.FRowHeight * tl.FHeaderPanelRows - (grids ? 1 : 0);
    if (tl.FHeaderPanelRows > 1)
      for (const TdxTreeListHeaderInfo& h : d.Headers)
        if (h.Row + h.RowSpan < tl.FHeaderPanelRows && !IsRectEmpty(h.FillerRect)) {
          const int below = top + tl.FRowHeight * (h.Row + h.RowSpan);
          FillWithBrush(FDC, TRect{h.ClipRect.Left, below, h.ClipRect.Right - (grids ? 1 : 0), rowsEnd}, rowColors.Brush);
        }
    for (const TdxTreeListEmptyBandInfo& e : d.EmptyBands)
      for (const TdxTreeListBandInfo& b : d.Bands)
        if (b.Band == e.Band)
          FillWithBrush(FDC, TRect{b.ClipRect.Left, top, b.ClipRect.Right, contentBottom}, rowColors.Brush);
    // Preview.
    if (row.PreviewLines > 0) {
      tl.BreakCellTexts();
      TRect r{contentLeft, contentBottom - 2 - previewHeight, d.ContentRight + 1, contentBottom};
      const TCellColors c = CellColors(node, rowSelected, FocusedFor(node, rowSelected), -1, level, parentRow, false);
      tl.DrawPreview(FCanvas, r, node, row.Selected, c.Brush, c.Text, c.Back, FBitmap.get());
    }
  }
  // Node footers, from the deepest level up.
  if (row.FooterCount > 0) {
    tl.BreakCellTexts();
    const std::vector<int> levels = tl.GetNodeFooterLevels(node);
    for (int line = 0; line < row.FooterCount; ++line) {
      // Relies on the list holding at least row.FooterCount levels, one for each footer line; the
      // index is not checked.
      const int footerLevel = levels[static_cast<size_t>(line)];
      TRect r = tl.GetNodeFooterLineRect(d, contentBottom, footerLevel, line);
      TColor color = tl.FNodeFooterColor;
      // With level colours the handle may come from the single level slot, so it serves this
      // footer line only; the next line asks again and may replace it.
      HBRUSH brush = tl.HasLevelColor() ? LevelBrush(footerLevel, color) : Brush(color);
      FillWithBrush(FDC, r, brush);
      for (const TdxTreeListHeaderInfo& h : d.Headers) {
        if (!tl.NodeFooterHasValue(node, h.Column, line)) continue;
        TRect cell{h.ClipRect.Left, r.Top + tl.FFooterRowHeight * h.Row, h.ClipRect.Right,
                   r.Top + tl.FFooterRowHeight * (h.Row + h.RowSpan)};
        InflateRect(cell, -1, -1);
        if (h.FirstInRow && h.Band == 0) cell.Left += 1;
        if (h.LastInRow && h.LastOfLastBand) cell.Right -= 2;
        // A scrolled or indented cell may not begin left of its footer line, whose own left edge
        // depends on the level.
        cell.Left = std::max(cell.Left, r.Left);
        RECT c = AsRECT(cell);
        if (tl.FLook == TdxTreeListLook::UltraFlat)
          FrameRect(FDC, &c, Brush(clBtnShadow));
        else
          DrawEdge(FDC, &c, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(cell, -1, -1);
        tl.DrawFooterCell(FCanvas, cell, brush, tl.FNodeFooterTextColor, color, 1, line, h.Column, node, false,
                          FBitmap.get());
      }
    }
  }
  // Row focus frame.
  if (!newItem && nodeFocused && rowsFocused) {
    tl.BreakCellTexts();
    TRect r{contentLeft, top + extraTop, d.ContentRight + 1, bottom - gridLine};
    FocusMark(r);
  }
  // The row's bottom grid line.
  if (tl.FShowGrid || (!standard && parentRow)) {
    // The line starts at the indent, leaving the tree's levels unbroken, but not left of the rows
    // area. With a left fixed band it starts at the rows' left edge instead.
    const int left = std::max(d.Rows.Left, d.Rows.Left - Shift() + row.IndentLeft);
    AddLine(d.LeftFixedBand >= 0 ? d.Rows.Left : left, bottom - 1, d.ContentRight + 1, bottom - 1);
  }
}

}  // namespace tarnel::treelist
