// The tree list's hit test: which area, band, header cell or sizing edge,
// row and part of a row lies under a point.
#include <algorithm>

#include "treelist/core/customtreelist.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Turns a client point into the part of the tree list under it. HitTest computes a fresh layout
// and tries the areas from top to bottom in a fixed order; an area that claims the point fills the
// result and returns. Sizing strips, which reach kZone pixels to either side of a border, are
// tried before the areas they overlap, so moving a step changes which part wins. Points among the
// rows start as cell or row space and are then refined to footer, indent element, preview and
// column.
constexpr int kZone = 4;

// An empty rectangle stands for a part that is not shown, so it contains no point.
bool Contains(const TRect& r, const TPoint& p) { return !IsRectEmpty(r) && PtInRect(r, p); }
} // namespace

// Gives the node for indicator, indent and row space points too, and for a row edge the node of
// the row being sized. Null means no row was hit. Each call computes the whole layout.
TdxTreeListNode* TCustomdxTreeList::GetNodeAt(int x, int y) {
  TdxTreeListHitInfo info;
  HitTest(Point(x, y), info);
  return info.Node;
}

// Resets hit first, so nothing of the caller's earlier result survives. A point outside the client
// keeps htOutside with only Point filled in.
void TCustomdxTreeList::HitTest(const TPoint& p, TdxTreeListHitInfo& hit) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const TdxTreeListDrawInfo& d = *info;
  hit = TdxTreeListHitInfo{};
  hit.Point = p;
  if (!PtInRect(d.Client, p)) return;
  hit.Kind = htNowhere;

  // When band widths come from the columns, a band can be sized by itself only while bands are
  // shown.
  auto bandSizable = [&](int band) {
    if (!FOptionsEx.Contains(tlxBandSizing) || !IsBandSizable(band)) return false;
    return !FOptionsEx.Contains(tlxBandWidthFromColumns) || FShowBands;
  };
  auto columnSizable = [&](int column) { return IsColumnSizable(column); };
  const bool followColumns = BandsFollowColumns();
  const TRect scrolling = d.ScrollingPart();
  const int lastBand = d.Bands.empty() ? -1 : d.Bands.back().Band;
  // The edge of a band's last column, or the band's own edge.
  auto bandOrColumnEdge = [&](int band) {
    // The band is reported even if nothing can be sized; Kind then keeps the value the caller had
    // set.
    hit.Band = band;
    if (!followColumns) {
      if (bandSizable(band)) hit.Kind = htBandEdge;
      return;
    }
    // The column that sizes the band is the last one in its last header row: with 2 rows and 3
    // columns in the second, GetHeaderColumn is asked for row 1, position 2.
    const int rows = GetBandHeaderRowCount(band);
    const int count = rows > 0 ? GetHeaderRowColumnCount(band, rows - 1) : 0;
    if (count <= 0) return;
    hit.Column = GetHeaderColumn(band, rows - 1, count - 1);
    if (columnSizable(hit.Column)) hit.Kind = htHeaderEdge;
  };

  // 3. Top panel.
  if (Contains(d.TopPanel, p)) {
    hit.Kind = htTopPanel;
    return;
  }
  // 4. Band row height sizing.
  if (!IsRectEmpty(d.BandRow) && FOptionsEx.Contains(tlxBandRowSizing)) {
    TRect zone = d.BandRow;
    if (!IsRectEmpty(d.BandCorner)) zone.Left = d.BandCorner.Left;
    zone.Bottom += kZone;
    // The zone was extended by 4 below the row, so going back 8 gives a strip of 4 on each side of
    // the border. For a row ending at 20 that is y 16 to 23, which takes the first pixels of
    // whatever lies below.
    if (Contains(zone, p) && p.Y >= zone.Bottom - 2 * kZone) {
      hit.Kind = htBandRowEdge;
      return;
    }
  }
  // 5. Band corner.
  if (Contains(d.BandCorner, p)) {
    hit.Kind = htBandCorner;
    return;
  }
  // 6. Bands.
  if (Contains(d.BandRow, p)) {
    hit.Kind = htBand;
    for (size_t i = 0; i < d.Bands.size(); ++i) {
      const TdxTreeListBandInfo& e = d.Bands[i];
      if (PtInRect(e.Rect, p) && PtInRect(e.ClipRect, p)) {
        hit.Band = e.Band;
        if (bandSizable(e.Band)) {
          // A band that sticks out on both sides of the scrolling part has its real edge out of
          // sight, so the last visible pixels stand in for it: with a scrolling part of 100 to 300
          // and a band of 50 to 400, x 296 to 299 size the band.
          const bool beyondBoth = e.Rect.Left < scrolling.Left && e.Rect.Right > scrolling.Right;
          if (p.X >= e.Rect.Right - kZone || (beyondBoth && p.X >= scrolling.Right - kZone)) {
            hit.Kind = htBandEdge;
            return;
          }
        }
        if (i > 0) {
          const TdxTreeListBandInfo& prev = d.Bands[i - 1];
          if (p.X < prev.Rect.Right + kZone && bandSizable(prev.Band)) {
            hit.Band = prev.Band;
            hit.Kind = htBandEdge;
          }
        }
        return;
      }
      // The left band comes first in the loop, so a point just past its edge sizes it before the
      // next band is tried. For a band ending at 212 this takes x 212 to 216, both included.
      if (bandSizable(e.Band) && p.X >= e.Rect.Right && p.X <= e.Rect.Right + kZone && p.Y >= e.Rect.Top &&
          p.Y < e.Rect.Bottom) {
        hit.Band = e.Band;
        hit.Kind = htBandEdge;
        return;
      }
    }
    return;
  }
  // 7. Just right of the band row, over the empty right area.
  if (!IsRectEmpty(d.BandRow) && lastBand >= 0 && p.Y >= d.BandRow.Top && p.Y < d.BandRow.Bottom &&
      p.X >= d.BandRow.Right && p.X <= d.BandRow.Right + kZone && bandSizable(lastBand)) {
    hit.Band = lastBand;
    hit.Kind = htBandEdge;
    return;
  }
  // 8. Header row height sizing.
  if (!IsRectEmpty(d.HeaderRow) && FOptionsEx.Contains(tlxHeaderRowSizing)) {
    TRect zone = d.HeaderRow;
    if (!IsRectEmpty(d.HeaderCorner)) zone.Left = d.HeaderCorner.Left;
    zone.Bottom += kZone;
    if (Contains(zone, p) && p.Y >= zone.Bottom - 2 * kZone) {
      hit.Kind = htHeaderRowEdge;
      return;
    }
  }
  // 9. Header corner.
  if (Contains(d.HeaderCorner, p)) {
    hit.Kind = htHeaderCorner;
    return;
  }
  // 10. Header cells.
  if (Contains(d.HeaderRow, p)) {
    hit.Kind = d.Headers.empty() ? htNowhere : htHeader;
    for (size_t i = 0; i < d.Headers.size(); ++i) {
      const TdxTreeListHeaderInfo& h = d.Headers[i];
      if (!PtInRect(h.Rect, p) || !PtInRect(h.ClipRect, p)) continue;
      hit.Band = h.Band;
      hit.Column = h.Column;
      const bool beyondBoth = h.Rect.Left < scrolling.Left && h.Rect.Right > scrolling.Right;
      // Left of the right-hand strip the point can still size the column before it. That must be
      // the entry just before in the same band and header row, hence the two comparisons.
      if (p.X < h.Rect.Right - kZone && !(beyondBoth && p.X >= scrolling.Right - kZone)) {
        if (!h.FirstInRow && i > 0) {
          const TdxTreeListHeaderInfo& prev = d.Headers[i - 1];
          if (prev.Band == h.Band && prev.Row == h.Row && p.X < prev.Rect.Right + kZone && columnSizable(prev.Column)) {
            hit.Column = prev.Column;
            hit.Kind = htHeaderEdge;
          }
        } else if (h.FirstInRow && h.Band > 0 && p.X < h.Rect.Left + kZone) {
          const int column = hit.Column;
          // The left strip of a band's first column sizes the band before, so hit.Band moves there
          // while the column may stay: x 213 in a band starting at 212 gives band 0 with column 2.
          bandOrColumnEdge(h.Band - 1);
          if (!followColumns) hit.Column = column;
        }
      } else if (columnSizable(h.Column) && (!h.LastInRow || followColumns)) {
        hit.Kind = htHeaderEdge;
      } else if (h.LastInRow && bandSizable(h.Band)) {
        hit.Kind = htBandEdge;
      }
      return;
    }
    return;
  }
  // 11. Just right of the header row.
  if (!IsRectEmpty(d.HeaderRow) && !d.Headers.empty() && lastBand >= 0 && p.Y >= d.HeaderRow.Top &&
      p.Y < d.HeaderRow.Bottom && p.X >= d.HeaderRow.Right && p.X <= d.HeaderRow.Right + kZone) {
    bandOrColumnEdge(lastBand);
    return;
  }
  // 12. New-item row.
  if (Contains(d.NewItemRow, p)) {
    hit.Kind = htNewItemRow;
    // Only x chooses the column, so with several header rows the first match in the list wins. The
    // separator at the bottom belongs to no column.
    for (const TdxTreeListHeaderInfo& h : d.Headers)
      if (p.X >= h.ClipRect.Left && p.X < h.ClipRect.Right && p.Y < d.NewItemRow.Bottom - FNewItemRowSeparator) {
        hit.Band = h.Band;
        hit.Column = h.Column;
        break;
      }
    return;
  }
  // 13. Indicator column and row sizing.
  {
    const bool hasIndicator = !IsRectEmpty(d.Indicator);
    const bool rowSizing = FOptionsEx.Contains(tlxRowSizing);
    // Without an indicator the rows' whole width is tested, for sizing only.
    TRect column = d.Indicator;
    if (!hasIndicator)
      column = TRect{d.Rows.Left, d.Rows.Top, d.Rows.Right, d.LastRowBottom >= 0 ? d.LastRowBottom + 1 : d.Rows.Bottom};
    if (PtInRect(column, p) && (hasIndicator || rowSizing)) {
      int found = -1;
      bool edge = false;
      int y = d.Rows.Top;
      for (size_t i = 0; i < d.RowInfos.size(); ++i) {
        const int bottom = y + d.RowInfos[i].Height;
        if (p.Y >= y && p.Y < bottom) {
          found = static_cast<int>(i);
          // With rows 20 high, y 16 to 19 and y 20 to 23 both size row 0. The first row has no row
          // above, so its top strip sizes nothing.
          if (rowSizing && p.Y >= bottom - kZone) {
            edge = true;
          } else if (rowSizing && i > 0 && p.Y < y + kZone) {
            edge = true;
            found = static_cast<int>(i) - 1;
          }
          break;
        }
        y = bottom;
      }
      // Without an indicator only an edge ends the search here; other points go on to the areas
      // below. With one, a point under the last row gives htIndicator and no node.
      if (hasIndicator || edge) {
        hit.Kind = edge ? htRowEdge : htIndicator;
        if (found >= 0) {
          hit.Row = found;
          hit.Node = d.RowInfos[static_cast<size_t>(found)].Node;
        }
        return;
      }
    }
    if (rowSizing && !d.RowInfos.empty() && p.X >= column.Left && p.X < column.Right && p.Y >= column.Bottom &&
        p.Y < column.Bottom + kZone) {
      hit.Row = static_cast<int>(d.RowInfos.size()) - 1;
      hit.Node = d.RowInfos.back().Node;
      hit.Kind = htRowEdge;
      return;
    }
  }
  // 14. Bottom panel.
  if (Contains(d.BottomPanel, p)) {
    hit.Kind = htBottomPanel;
    return;
  }
  // 15. Footer.
  if (Contains(d.Footer, p)) {
    hit.Kind = htFooter;
    for (const TdxTreeListHeaderInfo& h : d.Headers) {
      // The cells overlap slightly: with a height of 20, row 0 covers -1 to 22 and row 1 covers 20
      // to 42, so in the shared pixels the header listed first wins.
      const int top = d.Footer.Top + FFooterRowHeight * h.Row - (h.Row == 0 ? 1 : 0);
      const int bottom = d.Footer.Top + FFooterRowHeight * h.Row + h.RowSpan * FFooterRowHeight + 3;
      if (p.X >= h.ClipRect.Left && p.X < h.ClipRect.Right && p.Y >= top && p.Y < bottom) {
        hit.Band = h.Band;
        hit.Column = h.Column;
        break;
      }
    }
    return;
  }
  // 16. Rows.
  if (d.Bands.empty() || !PtInRect(d.Rows, p)) return;
  // After the loop top is the top of the row found; the content, footer and cell positions below
  // are measured from it.
  int top = d.Rows.Top;
  const TdxTreeListRowInfo* row = nullptr;
  for (size_t i = 0; i < d.RowInfos.size(); ++i) {
    if (p.Y >= top && p.Y < top + d.RowInfos[i].Height) {
      row = &d.RowInfos[i];
      hit.Row = static_cast<int>(i);
      break;
    }
    top += d.RowInfos[i].Height;
  }
  if (!row) return;
  TdxTreeListNode* node = row->Node;
  hit.Node = node;
  hit.Kind = p.X <= d.ContentRight ? htCell : htRowSpace;
  const int rowBottom = top + row->Height;
  // A row of 60 with a grid line of 1 and 20 of footers has its content end 39 below its top.
  // Footer lines start there and the preview ends there.
  const int contentBottom = rowBottom - d.GridLineWidth - row->FooterHeight;
  // 17. Node footer lines.
  if (row->FooterCount > 0) {
    const std::vector<int> levels = GetNodeFooterLevels(node);
    for (int line = 0; line < row->FooterCount; ++line) {
      const TRect r = GetNodeFooterLineRect(d, contentBottom, levels[static_cast<size_t>(line)], line);
      if (PtInRect(r, p)) {
        hit.Kind = htNodeFooter;
        hit.FooterLine = line;
        break;
      }
    }
  }
  // 18. The indent elements.
  const int shift = d.LeftFixedBand < 0 ? FLeftCoord : 0;
  if (hit.Kind != htNodeFooter && p.X < d.Rows.Left + std::min(row->ContentLeft, d.TreeColumnWidth) - shift) {
    const int x = p.X - d.Rows.Left + shift;
    const int level = node->Level();
    const int indent = FLevelIndent;
    const int cut = d.TreeColumnWidth;
    const bool outlineLeaf = FPaintStyle == TdxTreeListPaintStyle::Outline && !node->HasChildren();
    const int moved = (RootHasButtonColumn() ? 0 : indent);
    // Gives an element's extent cut off at the tree column's right edge, or an empty pair if
    // nothing is left. With an indent of 16, a level 1 button lies at 16 to 32, or at 0 to 16 when
    // roots have no button column.
    auto span = [&](int left, int width) {
      left -= moved;
      int right = std::min(left + width, cut);
      if (left >= cut || right <= left) return std::pair<int, int>{0, 0};
      return std::pair<int, int>{left, right};
    };
    std::pair<int, int> button{0, 0}, state{0, 0}, image{0, 0};
    if (node->HasChildren() && FShowButtons) button = span(level * indent, indent);
    // Images follow the button column; in the outline style a leaf has none, so its images start
    // one indent further left.
    int next = (level + 1) * indent - (outlineLeaf ? indent : 0);
    const bool hasState = FStateImages && GetNodeStateIndex(node) >= 0;
    if (hasState) {
      state = span(next, FStateImageWidth);
      next += FStateImageWidth;
    }
    const bool hasImage = FImages && (GetNodeImageIndex(node) >= 0 || GetNodeSelectedIndex(node) >= 0);
    if (hasImage) image = span(next, hasState ? FImageWidth : FImageWidth - 1);
    // Whatever lies left of the first element shown is indent. A leaf without images has no
    // element, so the indent reaches up to the cut, even where a parent has its button.
    int first = cut;
    for (auto e : {button, state, image})
      if (e.second > e.first) first = std::min(first, e.first);
    const std::pair<int, int> indentSpan = first > 0 ? std::pair<int, int>{0, first} : std::pair<int, int>{0, 0};
    auto in = [&](std::pair<int, int> e) { return e.second > e.first && x >= e.first && x < e.second; };
    if (in(indentSpan))
      hit.Kind = htIndent;
    else if (in(button))
      hit.Kind = htButton;
    else if (in(state))
      hit.Kind = htStateImage;
    else if (in(image))
      hit.Kind = htImage;
    else
      hit.Kind = htNowhere;
    return;
  }
  // 19. Preview.
  if (hit.Kind == htCell && row->PreviewLines > 0) {
    const int previewTop = contentBottom - row->PreviewLines * FPreviewLineHeight - 2;
    if (p.Y >= previewTop && p.Y < contentBottom) hit.Kind = htPreview;
  }
  // 20. The cell's column.
  if (hit.Kind == htCell || hit.Kind == htNodeFooter) {
    for (const TdxTreeListHeaderInfo& h : d.Headers) {
      if (p.X < h.ClipRect.Left || p.X >= h.ClipRect.Right) continue;
      int cellTop, cellBottom;
      if (hit.Kind == htCell) {
        cellTop = top + FRowHeight * h.Row;
        cellBottom = cellTop + h.RowSpan * FRowHeight;
        // With a single header row the cell fills the content down to the preview, however tall
        // the row is. If no column matches, Kind stays htCell with Column -1.
        if (FHeaderPanelRows == 1) cellBottom = contentBottom - row->PreviewLines * FPreviewLineHeight;
      } else {
        const int lineTop = contentBottom + hit.FooterLine * FNodeFooterLineHeight;
        cellTop = lineTop + FFooterRowHeight * h.Row - (h.Row == 0 ? 1 : 0);
        cellBottom = lineTop + FFooterRowHeight * h.Row + h.RowSpan * FFooterRowHeight + 2;
      }
      if (p.Y >= cellTop && p.Y < cellBottom) {
        hit.Band = h.Band;
        hit.Column = h.Column;
        break;
      }
    }
  }
}

}  // namespace tarnel::treelist
