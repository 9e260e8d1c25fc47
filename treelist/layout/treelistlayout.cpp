// The tree list's layout: the area rectangles, band widths (fixed,
// natural and auto width), header cells inside bands, the rows shown with
// their heights, node indents, and the rectangles of cells and editors.
#include "treelist/core/customtreelist.h"

#include <algorithm>
#include <numeric>

#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/layout/layout_internal.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using treelist_detail::ShareOf;

// Takes its vertical extent from the band row and its sides from the fixed areas, so it needs a
// draw info in which the fixed bands are already settled. Without a right fixed band it reaches to
// the client's edge, even where the bands end earlier.
TRect TdxTreeListDrawInfo::ScrollingPart() const {
  TRect r = BandRow;
  r.Left = Rows.Left;
  r.Right = Client.Right;
  if (LeftFixedBand >= 0) r.Left = LeftFixedArea.Right;
  if (RightFixedBand >= 0) r.Right = RightFixedArea.Left;
  return r;
}

// Headers holds only cells that show at least partly, so a column scrolled out of view gives
// nullptr just as an unknown one does. The pointer leads into Headers and is good only as long as
// this draw info is.
const TdxTreeListHeaderInfo* TdxTreeListDrawInfo::FindHeader(int column) const {
  for (const TdxTreeListHeaderInfo& h : Headers)
    if (h.Column == column) return &h;
  return nullptr;
}

namespace {
// An area of zero height is an empty rectangle.
TRect Area(int left, int top, int right, int bottom) {
  // All four edges become 0, not just the height, so the position of an absent area is lost. Code
  // that needs that position has to work it out from the heights instead.
  if (bottom <= top || right <= left) return TRect{};
  return TRect{left, top, right, bottom};
}
} // namespace

// --- Base rectangles ---------------------------------------------------------------------

void TCustomdxTreeList::CalcBaseRects(TdxTreeListDrawInfo& info) {
  // Walks down the client, adding up the stored area heights in y. The corners and the indicator
  // are written only when there is an indicator, so the caller must pass a fresh draw info or old
  // rectangles would stay in it.
  const TRect client = GetClientRect();
  info.Client = client;
  const int x0 = client.Left + FIndicatorWidth;
  int y = client.Top;
  info.TopPanel = Area(client.Left, y, client.Right, y + FTopPanelHeight);
  y += FTopPanelHeight;
  info.BandRow = Area(x0, y, client.Right, y + FBandRowHeight);
  if (FIndicatorWidth > 0) info.BandCorner = Area(client.Left, y, x0, y + FBandRowHeight);
  y += FBandRowHeight;
  info.HeaderRow = Area(x0, y, client.Right, y + FHeaderHeight);
  if (FIndicatorWidth > 0) info.HeaderCorner = Area(client.Left, y, x0, y + FHeaderHeight);
  y += FHeaderHeight;
  info.NewItemRow = Area(client.Left, y, client.Right, y + FNewItemRowHeight);
  y += FNewItemRowHeight;
  // The rows area never gets a negative height. If the areas above end at 90 in a client of 100
  // and the footer needs 20, the rows end at 90 and the footer runs from 90 to 110, past the
  // client's edge.
  const int rowsBottom = std::max(y, client.Bottom - FFooterHeight - FBottomPanelHeight);
  // The rows keep their left edge even when empty: rows, cells and
  // indents are measured from it.
  info.Rows = TRect{x0, y, std::max(x0, client.Right), rowsBottom};
  if (FIndicatorWidth > 0) info.Indicator = Area(client.Left, y, x0, rowsBottom);
  info.Footer = Area(client.Left, rowsBottom, client.Right, rowsBottom + FFooterHeight);
  info.BottomPanel = Area(client.Left, rowsBottom + FFooterHeight, client.Right,
                          rowsBottom + FFooterHeight + FBottomPanelHeight);
  info.GridLineWidth = FShowGrid ? GetGridLineWidth() : 0;
}

// --- Band widths -----------------------------------------------------------------------------

int TCustomdxTreeList::GetBandMinimumWidth(int band) {
  // A band that can't be sized has its own width as its minimum, so sharing can't shrink it.
  // Either value is then raised to the widest header row's sum of column minimums: a minimum of 30
  // with rows needing 20 + 20 and 50 gives 50.
  int result = IsBandSizable(band) ? GetBandMinWidth(band) : GetBandWidth(band);
  const int rows = GetBandHeaderRowCount(band);
  for (int r = 0; r < rows; ++r) {
    int sum = 0;
    const int count = GetHeaderRowColumnCount(band, r);
    for (int p = 0; p < count; ++p) sum += GetColumnMinWidth(GetHeaderColumn(band, r, p));
    result = std::max(result, sum);
  }
  return result;
}

int TCustomdxTreeList::GetBandNaturalWidth(int band) {
  int result = GetBandWidth(band);
  // With this option the widest header row replaces the band's own width, even when it is
  // narrower. A band whose columns add up to 0, such as one without columns, keeps its own width.
  if (FOptionsEx.Contains(tlxBandWidthFromColumns)) {
    int widest = 0;
    const int rows = GetBandHeaderRowCount(band);
    for (int r = 0; r < rows; ++r) {
      int sum = 0;
      const int count = GetHeaderRowColumnCount(band, r);
      for (int p = 0; p < count; ++p) sum += GetColumnWidth(GetHeaderColumn(band, r, p));
      widest = std::max(widest, sum);
    }
    if (widest > 0) result = widest;
  }
  // The result is held at the minimum in both cases, and the sharing in GetBandWidths builds on
  // that.
  return std::max(result, GetBandMinimumWidth(band));
}

// The returned widths leave out the indent extra width. Callers that place or add up bands have to
// add it themselves, once, to the first band.
std::vector<int> TCustomdxTreeList::GetBandWidths() {
  const int count = GetVisibleBandCount();
  std::vector<int> widths(static_cast<size_t>(std::max(0, count)));
  if (count <= 0) return widths;
  std::vector<int> minimum(widths.size()), natural(widths.size());
  std::vector<bool> sizable(widths.size());
  for (int b = 0; b < count; ++b) {
    minimum[b] = GetBandMinimumWidth(b);
    natural[b] = GetBandNaturalWidth(b);
    sizable[b] = IsBandSizable(b);
  }
  // Without auto width the client's size plays no part: the bands may end before the right edge or
  // run past it and scroll.
  if (!FOptions.Contains(tloAutoWidth)) return natural;

  const int extra = GetIndentExtraWidth();
  const int minSum = std::accumulate(minimum.begin(), minimum.end(), 0);
  const bool anySizable = std::find(sizable.begin(), sizable.end(), true) != sizable.end();
  int total = ClientWidth() - FIndicatorWidth;
  // When the client can't hold the minimums, or no band may stretch, the bands are laid out for
  // the sum of the minimums instead. With minimums 60 and 70 in a client of 50, they share 130.
  if (total < minSum + extra || !anySizable) total = minSum + extra;
  const int w = total - extra;
  const int n = std::accumulate(natural.begin(), natural.end(), 0);
  // Plain proportional shares are used only if each band is sizable and its share lies above its
  // minimum. One exception sends all bands to the second way below.
  bool allAbove = true;
  for (int b = 0; b < count; ++b)
    if (!sizable[b] || ShareOf(w, natural[b], n) <= minimum[b]) allAbove = false;
  if (allAbove) {
    for (int b = 0; b < count - 1; ++b) widths[b] = ShareOf(w, natural[b], n);
  } else {
    // Bands at their minimum drop out, and the surplus over all minimums goes to the others by
    // natural width. Natural 20, 100, 300 with minimums 40, 30, 30 in 420: the first is held at
    // 40, and the surplus of 320 is split over 400, which gives 30 + 80 = 110 and 30 + 240 = 270.
    int nAbove = 0;
    for (int b = 0; b < count; ++b)
      if (sizable[b] && ShareOf(w, natural[b], n) > minimum[b]) nAbove += natural[b];
    for (int b = 0; b < count; ++b) {
      if (!sizable[b])
        widths[b] = natural[b];
      else if (ShareOf(w, natural[b], n) <= minimum[b])
        widths[b] = minimum[b];
      else
        widths[b] = minimum[b] + ShareOf(w - minSum, natural[b], nAbove);
    }
  }
  // The last band takes whatever the others leave, so rounding can't open a gap and the widths add
  // up to exactly w. Three equal bands in 301 become 100, 100 and 101.
  int others = 0;
  for (int b = 0; b < count - 1; ++b) others += widths[b];
  widths[count - 1] = w - others;
  return widths;
}

int TCustomdxTreeList::GetTotalBandsWidth() {
  const std::vector<int> widths = GetBandWidths();
  if (widths.empty()) return 0;
  return GetIndentExtraWidth() + std::accumulate(widths.begin(), widths.end(), 0);
}

int TCustomdxTreeList::GetBandOffset(int band) {
  const int count = GetVisibleBandCount();
  // An offset has a meaning only for a band that scrolls among others, so a fixed band, a lone
  // band and an index out of range all give 0.
  if (count <= 1 || band < 0 || band >= count || band == GetLeftFixedBand() || band == GetRightFixedBand()) return 0;
  const std::vector<int> widths = GetBandWidths();
  const int leftFixed = GetLeftFixedBand();
  int offset = 0;
  for (int b = 0; b < band; ++b) {
    if (b == leftFixed) continue;
    // The indent extra counts only when the first band scrolls. If that band is the left fixed
    // one, it is skipped above together with its extra.
    offset += widths[b] + (b == 0 ? GetIndentExtraWidth() : 0);
  }
  return offset;
}

// The room between the fixed bands in which the others scroll. A client narrower than its fixed
// bands gives 0, not a negative width.
int TCustomdxTreeList::ScrollAreaWidth() {
  const std::vector<int> widths = GetBandWidths();
  int result = ClientWidth() - FIndicatorWidth;
  const int leftFixed = GetLeftFixedBand(), rightFixed = GetRightFixedBand();
  if (leftFixed >= 0 && leftFixed < static_cast<int>(widths.size())) result -= widths[leftFixed] + GetIndentExtraWidth();
  if (rightFixed >= 0 && rightFixed < static_cast<int>(widths.size())) result -= widths[rightFixed];
  return std::max(0, result);
}

// The full width of the bands that scroll, the counterpart of ScrollAreaWidth. The difference is
// how far the content can move before its end shows: 400 of content in an area of 220 leaves 180.
int TCustomdxTreeList::ContentWidth() {
  const std::vector<int> widths = GetBandWidths();
  if (widths.empty()) return 0;
  int result = GetIndentExtraWidth() + std::accumulate(widths.begin(), widths.end(), 0);
  const int leftFixed = GetLeftFixedBand(), rightFixed = GetRightFixedBand();
  if (leftFixed >= 0 && leftFixed < static_cast<int>(widths.size())) result -= widths[leftFixed] + GetIndentExtraWidth();
  if (rightFixed >= 0 && rightFixed < static_cast<int>(widths.size())) result -= widths[rightFixed];
  return std::max(0, result);
}

// --- Columns ----------------------------------------------------------------------------------

std::vector<int> treelist_detail::HeaderRowWidths(TCustomdxTreeList& tl, int band, int row, int width,
                                                  bool firstBand) {
  const int count = tl.GetHeaderRowColumnCount(band, row);
  std::vector<int> widths(static_cast<size_t>(std::max(0, count)));
  if (count <= 0) return widths;
  // For the first band, width already contains the indent extra. It is set aside before sharing,
  // so that it doesn't spread over all the columns.
  const int extra = firstBand ? tl.GetIndentExtraWidth() : 0;
  int available = width - extra;
  std::vector<int> columns(widths.size());
  std::vector<bool> sharing(widths.size(), true);
  for (int p = 0; p < count; ++p) {
    columns[p] = tl.GetHeaderColumn(band, row, p);
    // A column whose sizing is off takes its own width out of the pool first, and the others share
    // what is left.
    if (!tl.IsColumnSizingOn(columns[p])) {
      widths[p] = tl.GetColumnWidth(columns[p]);
      sharing[p] = false;
      available -= widths[p];
    }
  }
  // Columns whose share falls below their minimum are held there and the
  // rest share again, until every share holds.
  for (bool again = true; again;) {
    again = false;
    int sum = 0;
    for (int p = 0; p < count; ++p)
      if (sharing[p]) sum += tl.GetColumnWidth(columns[p]);
    // Holding one column changes both the pool and the sum, so the round is broken off and started
    // again. Widths 30, 100, 100 in 230 with a first minimum of 50: the first share of 30 is
    // raised to 50, and the others then share 180 as 90 each. Each restart removes one column from
    // sharing, so the loop ends.
    for (int p = 0; p < count; ++p) {
      if (!sharing[p]) continue;
      widths[p] = ShareOf(available, tl.GetColumnWidth(columns[p]), sum);
      const int minimum = tl.GetColumnMinWidth(columns[p]);
      if (widths[p] < minimum) {
        widths[p] = minimum;
        sharing[p] = false;
        available -= minimum;
        again = true;
        break;
      }
    }
  }
  // A lone cell gets no extra here, because the line for the last cell below hands it the whole
  // width, extra included.
  if (count > 1) widths[0] += extra;
  int others = 0;
  for (int p = 0; p < count - 1; ++p) others += widths[p];
  // The last cell is set to the remainder even if its sizing is off or its minimum was applied.
  // This keeps the row ending exactly at the band's edge.
  widths[count - 1] = width - others;
  return widths;
}

int TCustomdxTreeList::GetColumnDisplayWidth(int column) {
  const int band = GetVisibleBandIndex(GetColumnBand(column));
  const std::vector<int> bands = GetBandWidths();
  // A column without a place in a visible band, or with a position outside its header row, has a
  // width of 0.
  if (band < 0 || band >= static_cast<int>(bands.size())) return 0;
  const int extra = band == 0 ? GetIndentExtraWidth() : 0;
  std::vector<int> widths = treelist_detail::HeaderRowWidths(*this, band, GetColumnRow(column), bands[band] + extra, band == 0);
  const int position = GetColumnPosition(column);
  if (position < 0 || position >= static_cast<int>(widths.size())) return 0;
  int result = widths[position];
  // A lone first column already holds the whole band, indent included.
  if (band == 0 && position == 0 && widths.size() == 1) return result;
  return result;
}

int TCustomdxTreeList::GetVisibleColumnCount() {
  int result = 0;
  const int count = GetColumnCount();
  for (int c = 0; c < count; ++c)
    if (IsColumnVisible(c)) ++result;
  return result;
}

// Counts cells header row by header row and, within a row, band by band. With 2, 0 and 1 cells in
// the first row, index 2 passes the first band, becomes 0 and finds the third band's only cell.
// Past the last cell the result is -1.
int TCustomdxTreeList::GetColumnAtVisibleIndex(int index) {
  if (index < 0) return -1;
  const int bands = GetVisibleBandCount();
  for (int r = 0; r < FHeaderPanelRows; ++r)
    for (int b = 0; b < bands; ++b) {
      const int count = GetHeaderRowColumnCount(b, r);
      if (index < count) return GetHeaderColumn(b, r, index);
      index -= count;
    }
  return -1;
}

// Counts in the same order as GetColumnAtVisibleIndex, so the two undo each other for a shown
// column. A column that isn't found gives 0, which is also the index of the first cell.
int TCustomdxTreeList::GetVisibleIndexOfColumn(int column) {
  int index = 0;
  const int bands = GetVisibleBandCount();
  for (int r = 0; r < FHeaderPanelRows; ++r)
    for (int b = 0; b < bands; ++b) {
      const int count = GetHeaderRowColumnCount(b, r);
      for (int p = 0; p < count; ++p, ++index)
        if (GetHeaderColumn(b, r, p) == column) return index;
    }
  return 0;
}

// --- Draw info -------------------------------------------------------------------------------------

std::unique_ptr<TdxTreeListDrawInfo> TCustomdxTreeList::CalcDrawInfo() {
  // Works in steps that depend on each other: the base rectangles, then the bands with their
  // clipping, the header cells inside those bands, and last the rows. A change of order would
  // leave later steps reading areas not yet set. Row heights measured on the way are stored in the
  // nodes.
  auto info = std::make_unique<TdxTreeListDrawInfo>();
  TdxTreeListDrawInfo& d = *info;
  CalcBaseRects(d);
  const std::vector<int> widths = GetBandWidths();
  const int count = static_cast<int>(widths.size());
  const int extra = count > 0 ? GetIndentExtraWidth() : 0;
  const int total = count > 0 ? extra + std::accumulate(widths.begin(), widths.end(), 0) : 0;
  const int x0 = d.Rows.Left;
  // An absent top panel is an all-zero rectangle, so its bottom can't be used and the top comes
  // from the client instead.
  const int bandTop = d.TopPanel.Bottom > 0 ? d.TopPanel.Bottom : d.Client.Top + FTopPanelHeight;
  const int separator = FFixedBandSeparatorWidth;
  int fixedBottom = d.Rows.Top;
  if (IsNewItemRowShown()) fixedBottom -= FNewItemRowSeparator;
  // With a single band nothing is fixed, as there would be nothing to scroll beside it. If one
  // band is named for both sides, it counts as the left one.
  d.LeftFixedBand = count > 1 ? GetLeftFixedBand() : -1;
  d.RightFixedBand = count > 1 ? GetRightFixedBand() : -1;
  if (d.LeftFixedBand >= count) d.LeftFixedBand = -1;
  if (d.RightFixedBand >= count || d.RightFixedBand == d.LeftFixedBand) d.RightFixedBand = -1;
  int right = d.Client.Right;

  // The band entries; band rectangles take the band row's vertical extent.
  const int rowTop = d.Client.Top + FTopPanelHeight;
  const int rowBottom = rowTop + FBandRowHeight;
  int scrollLeft = x0;
  if (d.LeftFixedBand >= 0) {
    const int w = widths[d.LeftFixedBand] + (d.LeftFixedBand == 0 ? extra : 0);
    // The fixed area includes the separator, while the band entry stops short of it. A width of
    // 100 with a separator of 2 gives an area up to 100 and a band up to 98.
    d.LeftFixedArea = TRect{x0, bandTop, x0 + w, fixedBottom};
    d.Bands.push_back({d.LeftFixedBand, TRect{x0, rowTop, x0 + w - separator, rowBottom},
                       TRect{x0, rowTop, x0 + w - separator, rowBottom}});
    scrollLeft = x0 + w;
  }
  // Content narrower than the client pulls the right edge in, and with it a right fixed band,
  // which then follows the other bands instead of standing at the client's edge.
  if (total < right - x0) {
    right = x0 + total;
    if (!IsRectEmpty(d.BandRow)) d.BandRow.Right = right;
    if (!IsRectEmpty(d.HeaderRow)) d.HeaderRow.Right = right;
    if (!IsRectEmpty(d.NewItemRow)) d.NewItemRow.Right = right;
    d.EmptyRight = Area(right, rowTop, d.Client.Right, d.Rows.Bottom);
  }
  int scrollRight = right;
  if (d.RightFixedBand >= 0) {
    const int w = widths[d.RightFixedBand];
    // In a narrow client the right fixed area must not cover the left one. With 150 pixels, a left
    // band of 100 and a right one of 80, it would start at 70 and is moved to 100.
    const int left = std::max({right - w, scrollLeft, x0});
    d.RightFixedArea = TRect{left, bandTop, right, fixedBottom};
    scrollRight = left;
  }
  int x = scrollLeft - FLeftCoord;
  for (int b = 0; b < count; ++b) {
    if (b == d.LeftFixedBand || b == d.RightFixedBand) continue;
    // The bands follow one another to the right, so once one starts beyond the scrolling part the
    // later ones can't show either.
    if (x >= scrollRight) break;
    const int w = widths[b] + (b == 0 ? extra : 0);
    // Bands scrolled out at the left get no entry. An entry's position in Bands is therefore not
    // its band index, which has to be read from Band.
    if (x + w > scrollLeft) {
      TdxTreeListBandInfo e{b, TRect{x, rowTop, x + w, rowBottom},
                            TRect{std::max(x, scrollLeft), rowTop, std::min(x + w, scrollRight), rowBottom}};
      d.Bands.push_back(e);
      // Set only beside a right fixed band and otherwise left at -1. GetEditRect uses it to find
      // the cell that borders on that band.
      if (d.RightFixedBand >= 0) d.LastScrollingBand = b;
    }
    x += w;
  }
  if (d.RightFixedBand >= 0) {
    const TRect& a = d.RightFixedArea;
    TdxTreeListBandInfo e{d.RightFixedBand, TRect{a.Left + separator, rowTop, a.Right, rowBottom},
                          TRect{a.Left + separator, rowTop, a.Right, rowBottom}};
    d.Bands.push_back(e);
  }

  // Header cells, band by band and row by row.
  const int headerTop = rowBottom;
  const int headerBottom = headerTop + FHeaderHeight;
  for (const TdxTreeListBandInfo& e : d.Bands) {
    const int rows = GetBandHeaderRowCount(e.Band);
    if (rows <= 0) {
      d.EmptyBands.push_back({e.Band, TRect{e.Rect.Left, headerTop, e.Rect.Right, headerBottom},
                              e.Rect.Right > e.ClipRect.Right});
      continue;
    }
    for (int r = 0; r < rows; ++r) {
      // The cells are shared out over the unclipped band, so their widths stay the same while the
      // band scrolls partly out of view.
      const std::vector<int> cellWidths = treelist_detail::HeaderRowWidths(*this, e.Band, r, e.Rect.Width(), e.Band == 0);
      const int cells = static_cast<int>(cellWidths.size());
      int cx = e.Rect.Left;
      for (int p = 0; p < cells; ++p) {
        const int column = GetHeaderColumn(e.Band, r, p);
        TdxTreeListHeaderInfo h;
        h.Column = column;
        h.Band = e.Band;
        h.Row = r;
        h.Position = p;
        int span = 1;
        // Only cells in the band's last header row may span downwards, since a cell above would
        // cover the row below it. A span of 0 or less means down to the last panel row: in row 1
        // of 3 that is 2 rows.
        if (r == rows - 1) {
          const int left = std::max(1, FHeaderPanelRows - r);
          span = GetColumnRowSpan(column);
          span = span <= 0 ? left : std::min(span, left);
        }
        h.RowSpan = span;
        const int top = headerTop + FHeaderRowHeight * r;
        h.Rect = TRect{cx, top, cx + cellWidths[p], top + FHeaderRowHeight * span};
        cx += cellWidths[p];
        h.FirstInRow = p == 0;
        h.LastInRow = p == cells - 1;
        h.FirstOfFirstBand = e.Band == 0 && p == 0;
        h.LastOfLastBand = e.Band == count - 1 && p == cells - 1;
        h.MultiLine = IsColumnMultiLine(column);
        // cx has already moved on by now, so a cell left out here still keeps its place and the
        // next one starts correctly.
        if (h.Rect.Right <= e.ClipRect.Left || h.Rect.Left >= e.ClipRect.Right) continue;
        h.ClipRect = TRect{std::max(h.Rect.Left, e.ClipRect.Left), h.Rect.Top, std::min(h.Rect.Right, e.ClipRect.Right),
                           h.Rect.Bottom};
        if (r == rows - 1 && h.Rect.Bottom < headerBottom)
          h.FillerRect = TRect{h.ClipRect.Left, h.Rect.Bottom, h.ClipRect.Right, headerBottom};
        d.Headers.push_back(h);
      }
    }
  }

  // The rows that show, from the top node down.
  int y = d.Rows.Top;
  // A row is recorded when its top lies inside the area, so the last one may reach below it. The
  // heights are summed in y, which afterwards tells whether any space is left.
  for (TdxTreeListNode* node = FTopNode; node && y < d.Rows.Bottom; node = node->GetNextVisible()) {
    TdxTreeListRowInfo row;
    row.Node = node;
    row.OneCell = IsOneCellRow(node);
    row.Selected = node->Selected();
    row.Height = CalcRowHeight(node, FRowHeight, false);
    row.FooterCount = GetNodeFooterCount(node);
    row.FooterHeight = row.FooterCount * FNodeFooterLineHeight;
    row.IndicatorImage = GetIndicatorImage(node, row.Selected);
    if (FOptions.Contains(tloPreview)) row.PreviewLines = GetPreviewLineCount(node);
    if (UsesMultiLineRows()) {
      // h only serves as the in and out argument here. The row's height was already settled by
      // CalcRowHeight, and just the line count is kept.
      int h = FRowHeight;
      row.LineCount = GetRowLineCount(node, h);
    }
    GetNodeIndent(node, row.IndentLeft, row.ContentLeft);
    d.RowInfos.push_back(row);
    y += row.Height;
  }

  // The last content pixel, counted inclusively. Without a left fixed band the whole content moves
  // with the scroll position, so that is taken off as well.
  d.ContentRight = x0 + total - 1 - (d.LeftFixedBand < 0 ? FLeftCoord : 0);
  if (d.RightFixedBand >= 0) d.ContentRight = std::min(d.ContentRight, d.RightFixedArea.Right - 1);
  // Only when the rows end early are the bottom area and LastRowBottom set. When they fill the
  // area, LastRowBottom stays at -1. The indicator is shortened to end with the last row.
  if (y < d.Rows.Bottom) {
    d.LastRowBottom = y - 1;
    d.EmptyBottom = Area(d.Client.Left, y, d.ContentRight + 1, d.Rows.Bottom);
    if (!IsRectEmpty(d.Indicator)) d.Indicator.Bottom = y;
  }

  if (count > 0) {
    int w = widths[0] + extra;
    if (d.LeftFixedBand == 0) w = std::min(w, d.LeftFixedArea.Width());
    // The limit is the right fixed area's left edge. Without a left fixed band the scroll position
    // is added back, so the width is measured from the content's start and not from the visible
    // edge.
    if (d.RightFixedBand >= 0) w = std::min(w, scrollRight - x0 + (d.LeftFixedBand < 0 ? FLeftCoord : 0));
    d.TreeColumnWidth = std::max(0, w);
  }
  return info;
}

// --- Rows ------------------------------------------------------------------------------------

bool TCustomdxTreeList::RootHasButtonColumn() const {
  // The outline style keeps the root's button column whatever the show root setting says.
  return FShowRoot || FPaintStyle == TdxTreeListPaintStyle::Outline;
}

void TCustomdxTreeList::GetNodeIndent(TdxTreeListNode* node, int& indentLeft, int& contentLeft) {
  const int level = node->Level();
  const bool standard = FPaintStyle == TdxTreeListPaintStyle::Standard;
  // Root nodes have level 0. The standard style reserves a button level for every node, the
  // outline style only for nodes with children: at level 1 and 16 pixels a level, an outline leaf
  // gets 16 and a parent 32.
  const int levels = node->HasChildren() || standard ? level + 1 : level;
  indentLeft = levels * FLevelIndent;
  if (!RootHasButtonColumn()) indentLeft -= FLevelIndent;
  contentLeft = indentLeft;
  // The state image takes room only for a node that has one, while the image width is added for
  // each node, so texts at one level line up.
  if (FStateImages && GetNodeStateIndex(node) >= 0) contentLeft += FStateImageWidth;
  contentLeft += FImageWidth;
}

int TCustomdxTreeList::GetPreviewLineCount(TdxTreeListNode* node) {
  // Without automatic counting each node gets the same fixed number of lines, whatever its text,
  // and a negative setting counts as 0.
  if (!node || !FOptionsEx.Contains(tlxAutoPreviewLineCount)) return std::max(0, FPreviewLines);
  std::string text;
  GetPreviewText(node, text);
  if (text.empty() || FPreviewLineHeight <= 0) return 0;
  int indentLeft = 0, contentLeft = 0;
  GetNodeIndent(node, indentLeft, contentLeft);
  const int gridLine = FShowGrid ? GetGridLineWidth() : 0;
  // The text wraps in what the bands leave after the grid line, the node's content indent, the
  // preview indent and 4 more pixels. Nodes at deeper levels can thus need more lines for the same
  // text.
  const int width = GetTotalBandsWidth() - gridLine - contentLeft - FPreviewLeftIndent - 4;
  // The text is measured on the screen's device context, so this works outside painting. The
  // context must be given back on both ways out, and the canvas lets go of it first.
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  int lines = 0;
  try {
    canvas.SetFont(FPreviewFont.get());
    TRect r{0, 0, std::max(1, width), 0};
    // DT_CALCRECT only measures and draws nothing, and the return value is the height of the
    // wrapped text. DT_NOPREFIX counts an ampersand as a normal character.
    const int height = canvas.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    lines = height / FPreviewLineHeight;
  } catch (...) {
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    throw;
  }
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // In automatic mode FPreviewLines is an upper limit, and -1 means no limit. A text of five lines
  // with a setting of 2 gets two.
  if (FPreviewLines != -1) lines = std::min(lines, FPreviewLines);
  return std::max(0, lines);
}

std::vector<int> TCustomdxTreeList::GetNodeFooterLevels(TdxTreeListNode* node) {
  std::vector<int> levels;
  if (!FShowNodeFooters || !node || node->Count() > 0) return levels;
  // A footer stands below the last node of its group, so the walk goes up as long as each node is
  // its parent's last child. A leaf at level 2 that is last in its group, with a parent that is
  // last too, gives levels 1 and 0, the innermost first, if both have footers.
  for (TdxTreeListNode* n = node; n->Parent() && n->IsLast(); n = n->Parent()) {
    const int level = n->Parent()->Level();
    if (LevelHasFooter(level)) levels.push_back(level);
  }
  return levels;
}

int TCustomdxTreeList::GetNodeFooterCount(TdxTreeListNode* node) {
  return static_cast<int>(GetNodeFooterLevels(node).size());
}

int TCustomdxTreeList::CalcRowHeight(TdxTreeListNode* node, int base, bool noCache) {
  // With noCache the stored height is neither read nor replaced, so a caller can try out another
  // base height without disturbing the nodes.
  if (CanCacheRowHeights() && !noCache && node->CachedHeight() > 0) return node->CachedHeight();
  const int p = FOptions.Contains(tloPreview) ? GetPreviewLineCount(node) : 0;
  const int grid = FShowGrid ? GetGridLineWidth() : 0;
  const bool bothGrids = FShowGrid && FShowPreviewGrid;
  int lines = -1;
  // Wide arithmetic: a huge row height must not wrap into a negative one.
  int64_t row = base;
  // Rows grow by their text only without preview lines and with a single header row; otherwise
  // each header row gets the base height.
  if (UsesMultiLineRows() && p == 0 && FHeaderPanelRows == 1) {
    int h = base;
    lines = GetRowLineCount(node, h);
    // If the count leaves h alone, each line after the first adds a text height: base 17, three
    // lines and a text height of 13 give 43. If it raised h, that height is taken as it is.
    if (lines > 1 && h == base)
      row += static_cast<int64_t>(lines - 1) * FTextHeight;
    else if (h > base)
      row = h;
  }
  const bool oneCell = IsOneCellRow(node);
  // A one-cell row counts the base height once, however many header rows there are, and leaves out
  // the preview text.
  int64_t height;
  if (oneCell)
    height = grid + row;
  else
    height = grid + FHeaderPanelRows * row + static_cast<int64_t>(p) * FPreviewLineHeight +
             (p > 0 && bothGrids ? 1 : 0);
  if (node->HasChildren() && FPaintStyle == TdxTreeListPaintStyle::Outline && !FShowGrid) height += 1;
  if (p > 0 && !oneCell) height += 2;
  // With both grids the rows share a line, so one pixel is taken off. Base 17 with two preview
  // lines of 13 gives 1 + 17 + 26 + 1, plus 2 for the preview, less 1, which is 46.
  if (bothGrids) height -= 1;
  height += static_cast<int64_t>(GetNodeFooterCount(node)) * FNodeFooterLineHeight;
  // The clamp comes before the value is narrowed to int and stored, so neither the cache nor the
  // sums of row positions get a negative or oversized height.
  const int result = static_cast<int>(std::clamp<int64_t>(height, 0, kMaxPaintedSize));
  if (!noCache) node->SetCachedHeight(result, lines);
  return result;
}

TRect TCustomdxTreeList::GetNodeRowRect(TdxTreeListNode* node, bool toRowsBottom) {
  TdxTreeListDrawInfo info;
  CalcBaseRects(info);
  // The row includes the indicator when one is shown. Only the base rectangles are needed, so no
  // bands or header cells are computed here.
  const int left = IsRectEmpty(info.Indicator) ? info.Rows.Left : info.Indicator.Left;
  int y = info.Rows.Top;
  // The walk covers just the rows on screen, so a node above the top node, below the area or
  // inside a collapsed parent ends at the rectangle of -1 values.
  for (TdxTreeListNode* n = FTopNode; n && y < info.Rows.Bottom; n = n->GetNextVisible()) {
    const int h = CalcRowHeight(n, FRowHeight, false);
    if (n == node) return TRect{left, y, info.Rows.Right, toRowsBottom ? info.Rows.Bottom : y + h};
    y += h;
  }
  return TRect{-1, -1, -1, -1};
}

namespace {
const TdxTreeListRowInfo* FindRow(const TdxTreeListDrawInfo& info, const TdxTreeListNode* node, int& top) {
  // top adds up the heights of the rows passed, so it is the found row's upper edge. It means
  // nothing when the result is nullptr.
  top = info.Rows.Top;
  for (const TdxTreeListRowInfo& row : info.RowInfos) {
    if (row.Node == node) return &row;
    top += row.Height;
  }
  return nullptr;
}
} // namespace

TRect TCustomdxTreeList::GetCellRect(TdxTreeListNode* node, int visibleColumn) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  int top = 0;
  const TdxTreeListRowInfo* row = FindRow(*info, node, top);
  const TdxTreeListHeaderInfo* h = info->FindHeader(GetColumnAtVisibleIndex(visibleColumn));
  if (!row || !h) return TRect{-1, -1, -1, -1};
  TRect r = h->Rect;
  // Only the first cell of the first band gives way to the tree's indent. The comparison is made
  // with scrolling undone: scrolled by 10, the cell starts at -10, and an indent of 16 moves it to
  // 6, so the indent scrolls along.
  if (h->Band == 0 && h->FirstInRow) {
    const int unscrolled = info->LeftFixedBand == 0 ? r.Left : r.Left + FLeftCoord;
    const int indentEdge = info->Rows.Left + row->IndentLeft;
    if (unscrolled < indentEdge) r.Left += indentEdge - unscrolled;
  }
  const int extra = node->HasChildren() && FPaintStyle == TdxTreeListPaintStyle::Outline && !FShowGrid ? 1 : 0;
  r.Top = top + FRowHeight * h->Row + extra;
  r.Bottom = r.Top + FRowHeight * h->RowSpan;
  if (FShowGrid && FShowPreviewGrid) r.Bottom -= 1;
  // In multi-line mode the cell fills the whole row down to the grid line and the node's footers,
  // and this replaces the bottom worked out from the header rows above.
  if (UsesMultiLineRows()) r.Bottom = top + row->Height - info->GridLineWidth - row->FooterHeight;
  return r;
}

TRect TCustomdxTreeList::GetEditRect(TdxTreeListNode* node, int visibleColumn) {
  TRect r = GetCellRect(node, visibleColumn);
  if (r.Left == -1 && r.Top == -1 && r.Right == -1) return r;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const TdxTreeListHeaderInfo* h = info->FindHeader(GetColumnAtVisibleIndex(visibleColumn));
  int top = 0;
  const TdxTreeListRowInfo* row = FindRow(*info, node, top);
  if (!h || !row) return TRect{-1, -1, -1, -1};
  const bool frame = FOptionsEx.Contains(tlxRowFocusFrame);
  if (FShowGrid && FShowPreviewGrid) {
    // These cells end at a fixed band's separator and not at a grid line shared with a next cell,
    // so they keep their full width.
    const bool keeps = h->LastInRow && (h->Band == info->LeftFixedBand ||
                                        (info->RightFixedBand >= 0 && h->Band == info->LastScrollingBand));
    if (!keeps) r.Right -= 1;
  } else if (h->LastOfLastBand && (!frame || FShowGrid)) {
    r.Right -= 1;
  }
  const bool newItem = IsNewItemRowActive();
  if (h->FirstOfFirstBand) {
    const int shift = info->LeftFixedBand == 0 ? 0 : FLeftCoord;
    if (newItem)
      r.Left -= row->ContentLeft - row->IndentLeft;
    else
      r.Left = std::max(r.Left, info->Rows.Left + row->ContentLeft - shift);
  }
  if (newItem) {
    r.Top = info->NewItemRow.Top;
    r.Bottom = r.Top + FRowHeight - (FShowGrid && FShowPreviewGrid ? 1 : 0);
  }
  if (frame) {
    r.Top += 1;
    r.Bottom -= 1;
    if (h->FirstOfFirstBand) r.Left += 1;
    if (h->LastOfLastBand) r.Right -= 1;
  }
  return r;
}

TRect TCustomdxTreeList::GetNodeFooterLineRect(const TdxTreeListDrawInfo& info, int rowTop, int footerLevel, int line) {
  TRect r;
  // footerLevel is the level of the parent whose group ends here, so the line starts one level
  // further in, below the children. With 16 pixels a level and a root button column, level 0 gives
  // 16.
  r.Left = info.Rows.Left + (footerLevel + 1) * FLevelIndent - (RootHasButtonColumn() ? 0 : FLevelIndent);
  r.Top = rowTop + line * FNodeFooterLineHeight;
  r.Bottom = r.Top + FNodeFooterLineHeight;
  r.Right = info.Rows.Left + GetTotalBandsWidth() - (FShowGrid ? 1 : 0);
  // Without a left fixed band the whole line scrolls. With one, the left end stays in place and
  // only the right end follows the scroll position.
  if (info.LeftFixedBand < 0)
    OffsetRect(r, -FLeftCoord, 0);
  else
    r.Right -= FLeftCoord;
  if (info.RightFixedBand >= 0) {
    if (r.Right >= info.Rows.Right) r.Right = info.Rows.Right - (FShowGrid ? 1 : 0);
    r.Left = std::min(r.Left, info.RightFixedArea.Left);
  }
  // The left edge is held inside the rows area at last, since scrolling may have moved it out
  // under the indicator.
  r.Left = std::max(r.Left, info.Rows.Left);
  return r;
}

}  // namespace tarnel::treelist
