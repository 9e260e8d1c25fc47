// What a sizing drag changes: the widths of bands and columns it hands to
// the model (shared in proportion, scaled with their band, or growing the
// band), and the bounds and snapping of the sizing line.
#include <algorithm>
#include <numeric>

#include "treelist/core/customtreelist.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/layout/layout_internal.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using treelist_detail::ShareOf;

namespace {
// `widths` at the positions `adjusting` share `total` in proportion to
// their present widths; the last of them takes what rounding leaves.
void ShareAmong(std::vector<int>& widths, const std::vector<int>& adjusting, int total) {
  // Without this return, back() below would be called on an empty vector. The caller's total is
  // then not handed to anyone.
  if (adjusting.empty()) return;
  int old = 0;
  for (int i : adjusting) old += widths[i];
  int given = 0;
  // The loop stops one short of the end, because the last position gets the remainder. Widths of
  // 100 and 200 sharing 270 become 90 and 270 - 90 = 180, so the sum is exact however the shares
  // were rounded.
  for (size_t k = 0; k + 1 < adjusting.size(); ++k) {
    const int i = adjusting[k];
    // Widths that are all zero have no proportion to keep, so the total is split evenly, which
    // also avoids dividing by zero.
    widths[i] = old > 0 ? ShareOf(widths[i], total, old) : total / static_cast<int>(adjusting.size());
    given += widths[i];
  }
  widths[adjusting.back()] = total - given;
}

// Positions right of `index`, or all others when it is the last.
std::vector<int> AdjustingPositions(int index, int count) {
  // Of three positions, index 0 gives 1 and 2, index 1 gives 2, and index 2 gives 0 and 1. What
  // lies left of the sized position stays put unless there is nothing to its right. A single
  // position gives an empty list.
  std::vector<int> result;
  if (index < count - 1)
    for (int i = index + 1; i < count; ++i) result.push_back(i);
  else
    for (int i = 0; i < count; ++i)
      if (i != index) result.push_back(i);
  return result;
}
} // namespace

// Sets one band's width and, under tloAutoWidth, lets other bands make up the difference so that
// the sum of all stays the same. The width for band 0 includes the indent extra width, which is
// taken off before the shares are computed.
void TCustomdxTreeList::SetBandWidthAuto(int band, int width) {
  const std::vector<int> old = GetBandWidths();
  std::vector<int> widths = old;
  const int count = static_cast<int>(widths.size());
  if (band < 0 || band >= count) return;
  WithUpdate([&] {
    if (band == 0) width -= GetIndentExtraWidth();
    if (FOptions.Contains(tloAutoWidth) && count > 1) {
      const std::vector<int> adjusting = AdjustingPositions(band, count);
      int oldTotal = 0;
      for (int i : adjusting) oldTotal += widths[i];
      // Bands of 200, 100 and 100 with the first set to 260 give an old total of 200 and a new one
      // of 200 + 200 - 260 = 140. The other two get 70 each and the sum stays 400.
      const int newTotal = oldTotal + widths[band] - width;
      widths[band] = width;
      ShareAmong(widths, adjusting, newTotal);
      BandWidthsScaled(newTotal, oldTotal);
    } else {
      widths[band] = width;
    }
    // Each band scales from the width it had before any of them changed.
    for (int b = 0; b < count; ++b) {
      // With tlxBandWidthFromColumns the columns have to be scaled along with the band; otherwise
      // the band's width alone is stored.
      if (FOptionsEx.Contains(tlxBandWidthFromColumns)) ScaleBand(b, old[b], widths[b]);
      else SetBandWidth(b, widths[b]);
    }
  });
}

void TCustomdxTreeList::SetBandWidthScaled(int band, int width) {
  const std::vector<int> widths = GetBandWidths();
  if (band < 0 || band >= static_cast<int>(widths.size())) return;
  ScaleBand(band, widths[band], width);
}

// The old width is a parameter rather than read here, so the caller decides what the ratio is
// based on. A band going from 300 to 450 takes a column of 100 to 150, in each of its header rows.
void TCustomdxTreeList::ScaleBand(int band, int old, int width) {
  WithUpdate([&] {
    const int rows = GetBandHeaderRowCount(band);
    for (int r = 0; r < rows; ++r) {
      const int cells = GetHeaderRowColumnCount(band, r);
      for (int p = 0; p < cells; ++p) {
        const int column = GetHeaderColumn(band, r, p);
        // A band that had no width offers no ratio, so its columns keep their widths while the
        // band still gets the new one.
        if (old > 0) SetColumnWidth(column, ShareOf(GetColumnWidth(column), width, old));
      }
    }
    ColumnWidthsScaled(band, width, old);
    SetBandWidth(band, width);
  });
}

namespace {
// The display widths of a header row's cells without the indent extra
// width the first band's first cell carries.
std::vector<int> RowCellWidths(TCustomdxTreeList& tree, int band, int row, std::vector<int>& columns) {
  // Fills `columns` in step with the returned widths, so position p means the same cell in both.
  // Callers use the pairs to write the widths back.
  const int cells = tree.GetHeaderRowColumnCount(band, row);
  std::vector<int> widths;
  columns.clear();
  for (int p = 0; p < cells; ++p) {
    columns.push_back(tree.GetHeaderColumn(band, row, p));
    widths.push_back(tree.GetColumnDisplayWidth(columns.back()));
  }
  if (band == 0 && !widths.empty()) widths[0] = std::max(0, widths[0] - tree.GetIndentExtraWidth());
  return widths;
}
} // namespace

// Changes a column within its header row: cells to its right, or all others when it is the last,
// absorb the difference and the row keeps its width.
void TCustomdxTreeList::SetColumnWidthShared(int band, int column, int width) {
  const int row = GetColumnRow(column);
  std::vector<int> columns;
  std::vector<int> widths = RowCellWidths(*this, band, row, columns);
  const int position = GetColumnPosition(column);
  const int count = static_cast<int>(widths.size());
  if (position < 0 || position >= count) return;
  // RowCellWidths already took the indent extra width off this cell, so the requested width must
  // lose it too before the two are compared.
  if (band == 0 && position == 0) width -= GetIndentExtraWidth();
  const std::vector<int> bandWidths = GetBandWidths();
  // Read before any column changes, because the other header rows are scaled against this width
  // further down.
  const int bandWidth = band < static_cast<int>(bandWidths.size()) ? bandWidths[band] : 0;
  WithUpdate([&] {
    const std::vector<int> adjusting = count > 1 ? AdjustingPositions(position, count) : std::vector<int>{};
    int oldTotal = 0;
    for (int i : adjusting) oldTotal += widths[i];
    // In a row of 100, 100 and 100 with the middle cell set to 130, only the last cell adjusts:
    // 100 + 100 - 130 leaves it 70. A row with one cell has none to adjust, and that cell simply
    // takes the new width.
    const int newTotal = oldTotal + widths[position] - width;
    widths[position] = width;
    ShareAmong(widths, adjusting, newTotal);
    ColumnWidthsScaled(band, newTotal, oldTotal);
    for (int p = 0; p < count; ++p) SetColumnWidth(columns[p], widths[p]);
    // The remaining header rows need scaling only when the band takes its width from the columns.
    // This return leaves the lambda, after the sized row has been stored.
    if (!FOptionsEx.Contains(tlxBandWidthFromColumns) || bandWidth <= 0) return;
    const int rowTotal = std::accumulate(widths.begin(), widths.end(), 0);
    const int rows = GetBandHeaderRowCount(band);
    for (int r = 0; r < rows; ++r) {
      // The sized row already holds its final widths and would be scaled a second time.
      if (r == row) continue;
      for (int p = 0, cells = GetHeaderRowColumnCount(band, r); p < cells; ++p) {
        const int other = GetHeaderColumn(band, r, p);
        SetColumnWidth(other, ShareOf(GetColumnWidth(other), rowTotal, bandWidth));
      }
    }
  });
}

// Gives the column its new width and changes the band by the same difference. Its row keeps the
// other cells' widths, while the band's other header rows are scaled to the new band width.
void TCustomdxTreeList::SetColumnWidthGrowBand(int band, int column, int width) {
  const std::vector<int> bandWidths = GetBandWidths();
  if (band < 0 || band >= static_cast<int>(bandWidths.size())) return;
  const int row = GetColumnRow(column);
  const int position = GetColumnPosition(column);
  std::vector<int> columns;
  std::vector<int> widths = RowCellWidths(*this, band, row, columns);
  if (position < 0 || position >= static_cast<int>(widths.size())) return;
  if (band == 0 && position == 0) width -= GetIndentExtraWidth();
  const int oldBand = bandWidths[band];
  // In a band of 300 with three cells of 100, setting the first to 125 gives a band of 325. The
  // last cell then gets 325 - 125 - 100 = 100, its former width.
  const int newBand = oldBand + width - widths[position];
  WithUpdate([&] {
    const int rows = GetBandHeaderRowCount(band);
    for (int r = 0; r < rows; ++r) {
      std::vector<int> cells;
      std::vector<int> w = r == row ? widths : RowCellWidths(*this, band, r, cells);
      if (r == row) {
        cells = columns;
        w[position] = width;
      } else {
        for (int& x : w) x = ShareOf(x, newBand, oldBand);
      }
      // A header row without cells has no last cell to fill, and `w.end() - 1` below needs at
      // least one.
      if (w.empty()) continue;
      // The last cell of every row fills it to the new band width.
      const int others = std::accumulate(w.begin(), w.end() - 1, 0);
      // When the sized column is itself the last of its row, it keeps the width asked for and is
      // not overwritten with the remainder.
      if (!(r == row && position == static_cast<int>(w.size()) - 1)) w.back() = newBand - others;
      for (size_t p = 0; p < w.size(); ++p) SetColumnWidth(cells[p], w[p]);
    }
    SetBandWidth(band, newBand);
    ColumnWidthsScaled(band, newBand, oldBand);
  });
}

// --- The sizing line --------------------------------------------------------------------------

int TCustomdxTreeList::BandRowsHeight(int lines) const {
  // With a text height of 16, two lines take 2 * 16 + 5 = 37 pixels, and 38 in the Standard look.
  // Snapping and counting both use this, so they agree on where a line count ends.
  return lines * FBandTextHeight + 5 + (FLook == TdxTreeListLook::Standard ? 1 : 0);
}

void TCustomdxTreeList::GetSizingBounds(TdxTreeListState kind, int index, TdxTreeListNode* node, int& minPos,
                                        int& maxPos) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  // Both bounds stay 0 for a column without a header cell, for a null node and for kinds not
  // handled below.
  minPos = maxPos = 0;
  switch (kind) {
  case tsBandSizing: {
    for (const TdxTreeListBandInfo& b : info->Bands)
      if (b.Band == index) minPos = b.Rect.Left + GetBandMinWidth(index) + (index == 0 ? GetIndentExtraWidth() : 0);
    maxPos = FOptionsEx.Contains(tlxUnboundedSizing) ? 100000 : ClientWidth() - 2;
    return;
  }
  case tsColumnSizing: {
    const TdxTreeListHeaderInfo* cell = info->FindHeader(index);
    if (!cell) return;
    minPos = cell->Rect.Left + GetColumnMinWidth(index) + (cell->FirstOfFirstBand ? GetIndentExtraWidth() : 0);
    // Under tloAutoWidth the unbounded option has no effect on columns, and the limit comes from
    // the client area or the column's band.
    if (!FOptions.Contains(tloAutoWidth) && FOptionsEx.Contains(tlxUnboundedSizing)) {
      maxPos = 100000;
    } else if (BandsFollowColumns()) {
      maxPos = ClientWidth() - 1;
    } else {
      for (const TdxTreeListBandInfo& b : info->Bands)
        if (b.Band == cell->Band) maxPos = b.Rect.Right;
    }
    return;
  }
  case tsRowSizing: {
    if (!node) return;
    const TRect r = GetNodeRowRect(node);
    minPos = r.Top + CalcRowHeight(node, FMinRowHeight, true);
    // The line stops one pixel above the footer, or above the bottom of the client area when the
    // footer is empty.
    maxPos = (IsRectEmpty(info->Footer) ? info->Client.Bottom : info->Footer.Top) - 1;
    return;
  }
  case tsBandRowSizing:
  case tsHeaderRowSizing: {
    const int top = kind == tsBandRowSizing ? info->BandRow.Top : info->HeaderRow.Top;
    // The bounds come from snapping extreme positions: the row's own top snaps to a count of one,
    // and a position far below it to the highest count.
    minPos = SnapSizingPos(kind, top);
    maxPos = SnapSizingPos(kind, 100000);
    return;
  }
  default:
    return;
  }
}

int TCustomdxTreeList::SnapSizingPos(TdxTreeListState kind, int pos) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  if (kind == tsBandRowSizing) {
    const int top = info->BandRow.Top;
    const int most = std::max(1, GetBandMaxRowCount());
    // With heights of 21 for one line and 37 for two, halfway is 29: an offset of 29 stays at one
    // line and 30 goes to two. The count starts at 1, so the line never snaps to the top itself.
    int lines = 1;
    // The next count takes over once the line passes halfway to it.
    while (lines < most && pos - top > (BandRowsHeight(lines) + BandRowsHeight(lines + 1)) / 2) ++lines;
    return top + BandRowsHeight(lines);
  }
  if (kind == tsHeaderRowSizing) return info->HeaderRow.Top + HeaderRowCountAt(pos) * FHeaderRowHeight;
  return pos;
}

// Counts the lines that fit completely above the position, giving 0 when not even one does. With
// heights of 21 and 37 an offset of 30 counts 1 here, where SnapSizingPos already snaps to two.
int TCustomdxTreeList::BandLineCountAt(int pos) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  int lines = 0;
  for (int n = 1; n <= GetBandMaxRowCount(); ++n)
    if (info->BandRow.Top + BandRowsHeight(n) <= pos) lines = n;
  return lines;
}

int TCustomdxTreeList::HeaderRowCountAt(int pos) {
  // Guards the division below, and one row is also the lowest count the clamp allows.
  if (FHeaderRowHeight <= 0) return 1;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const int top = info->HeaderRow.Top;
  // Adding half a row makes the division round to the nearest count. A position above the header
  // gives zero or less, which the clamp raises to 1.
  const int count = (pos + FHeaderRowHeight / 2 - top) / FHeaderRowHeight;
  return std::clamp(count, 1, std::max(1, GetHeaderPanelMaxRowCount()));
}

// Finds the base height to store for a dragged row edge: the largest one whose calculated row
// height still fits between the row's top and the position. If CalcRowHeight added one pixel to
// the base, a drag to 40 would give 39.
int TCustomdxTreeList::RowHeightAt(TdxTreeListNode* node, int pos) {
  if (!node) return FRowHeight;
  const int height = pos - GetNodeRowRect(node).Top;
  // A drag to less than the minimum leaves the current base height in place instead of shrinking
  // to the minimum.
  if (height < CalcRowHeight(node, FMinRowHeight, true)) return FRowHeight;
  int best = FMinRowHeight;
  // Row heights only grow with the base height: the first base height
  // past the dragged height ends the search.
  for (int base = FMinRowHeight; base <= height; ++base) {
    if (CalcRowHeight(node, base, true) > height) break;
    best = base;
  }
  return best;
}

}  // namespace tarnel::treelist
