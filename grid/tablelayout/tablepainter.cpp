// Painting of the table view's strips, indicator and rows.
#include "grid/tablelayout/tablepainter.h"

#include <algorithm>
#include <cstdint>

#include "grid/tablelayout/tableviewinfo.h"
#include "grid/footers/footers.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/rows/rowbackgrounds.h"
#include "lookandfeel/painters/painters.h"
#include "grid/controller/tablecontroller.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableoptions.h"
#include "grid/table/gridtableview.h"
#include "platform/controls/windowscroll.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridTablePainter)
IMPLEMENT_CLASS(TcxGridIndicatorPainter)
IMPLEMENT_CLASS(TcxCustomGridIndicatorItemPainter)
IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemPainter)
IMPLEMENT_CLASS(TcxGridIndicatorRowItemPainter)
IMPLEMENT_CLASS(TcxGridIndicatorFooterItemPainter)

namespace {

TcxButtonState HeaderButtonState(TcxGridCellState state) {
  switch (state) {
    case gcsPressed:
      return cxbsPressed;
    case gcsHot:
      return cxbsHot;
    default:
      return cxbsNormal;
  }
}

}  // namespace

TcxGridTableViewInfo* TcxGridTablePainter::GridTableViewInfo() {
  return static_cast<TcxGridTableViewInfo*>(ViewInfo());
}

void TcxGridTablePainter::DrawColumnHeader(TcxGridColumnHeaderViewInfo* header) {
  if (!header->Calculated || !header->Visible || !GetCanvas()->RectVisible(header->Bounds)) return;
  TcxCanvas* canvas = GetCanvas();
  header->CalculateParamsOnce();
  TcxCustomLookAndFeelPainterClass painter = header->GetLookAndFeelPainter();
  painter->DrawHeader(canvas, header->Bounds, header->TextAreaBounds(), header->Neighbors(), header->Borders,
                      HeaderButtonState(header->State()), header->AlignmentHorz, header->AlignmentVert,
                      header->MultiLinePainting, header->GetShowEndEllipsis(), header->Text, header->Params.Font,
                      header->Params.TextColor, header->Params.Color);
  if (auto* mark = static_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(
          header->FindArea(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass())))
    painter->DrawSortArrow(canvas, mark->Bounds, mark->SortAscending());
  ExcludeFromBackground(header->Bounds);
}

void TcxGridTablePainter::DrawPart(TcxCustomGridPartViewInfo* part) {
  if (!part || !part->Calculated || !part->GetVisible()) return;
  // A strip with a painter of its own paints itself; the column strips
  // without one get their headers drawn here.
  if (part->GetPainterClass() != &TcxCustomGridCellPainter::StaticClass()) {
    TcxCanvas* canvas = GetCanvas();
    FStripPictures.Draw(part, canvas, [&] { part->Paint(canvas); });
  } else if (auto* container = dynamic_cast<TcxGridColumnContainerViewInfo*>(part)) {
    if (!dynamic_cast<TcxGridHeaderViewInfo*>(container)) container->Paint(GetCanvas());
    for (int j = 0; j < container->Count(); ++j) DrawColumnHeader(container->Items(j));
  }
  ExcludeFromBackground(part->Bounds);
}

void TcxGridTablePainter::DrawParts() {
  TcxGridTableViewInfo* info = GridTableViewInfo();
  for (int i = 0; i < info->PartCount(); ++i) DrawPart(info->Parts(i));
}

void TcxGridTablePainter::DrawIndicator() {
  TcxGridIndicatorViewInfo* indicator = GridTableViewInfo()->IndicatorViewInfo();
  if (!indicator || !indicator->GetVisible() || !indicator->Calculated) return;
  indicator->Paint(GetCanvas());
  ExcludeFromBackground(indicator->Bounds);
}

void TcxGridTablePainter::PaintContent() {
  // The strips that span the indicator column first; then the indicator,
  // which keeps its column out of the clip area once painted, so that the
  // first header and footer cells of columns scrolled sideways stop at its
  // corner items instead of drawing over them; then the header and the
  // footer.
  TcxGridTableViewInfo* info = GridTableViewInfo();
  DrawPart(info->GroupByBoxViewInfo());
  DrawPart(info->FilterViewInfo());
  DrawIndicator();
  DrawPart(info->HeaderViewInfo());
  DrawPart(info->FooterViewInfo());
  TcxCustomGridTablePainter::PaintContent();
}

void TcxGridTablePainter::AddGridLine(const TRect& bounds) {
  if (!FCollectingGridLines)
    throw EInvalidOperation("Grid line (" + std::to_string(bounds.Left) + ", " + std::to_string(bounds.Top) + ", " +
                            std::to_string(bounds.Right) + ", " + std::to_string(bounds.Bottom) + ") of " +
                            GridView()->Name() + " reported while no rows are painted");
  FGridLines.push_back(bounds);
}

void TcxGridTablePainter::DrawRecords() {
  FGridLines.clear();
  FCollectingGridLines = true;
  auto done = TScopeExit([this] {
    FCollectingGridLines = false;
    FGridLines.clear();
  });
  {
    // Rows of one background next to each other are filled together.
    TcxGridRowBackgrounds backgrounds(GetCanvas(), GridTableViewInfo()->RecordsViewInfo());
    TcxCustomGridTablePainter::DrawRecords();
  }
  DrawGridLines();
}

void TcxGridTablePainter::DrawGridLines() {
  if (FGridLines.empty()) return;
  // Cells report their borders one by one, but a row's bottom borders meet
  // end to end (over the corners), and so do a column's right borders from
  // row to row: joined, a frame draws a line a row and a line a column
  // instead of two a cell. All are filled in one colour, so a pixel two
  // lines cover comes out as with one.
  // A border one pixel high is a line along its top edge; any other is a
  // line down its left edge.
  std::vector<TRect>& lines = FJoinedGridLines;
  lines.clear();
  FOpenGridColumns.clear();
  size_t lastRow = SIZE_MAX;
  // The column line last begun at x, if any.
  auto openColumn = [&](int x) {
    return std::find_if(FOpenGridColumns.begin(), FOpenGridColumns.end(),
                        [&](size_t i) { return lines[i].Left == x; });
  };
  // A column line covers the corner pixels between a row's bottom borders:
  // the row line runs on over them.
  auto columnLineAt = [&](int x, int y) {
    auto open = openColumn(x);
    return open != FOpenGridColumns.end() && lines[*open].Top <= y && y < lines[*open].Bottom;
  };
  for (const TRect& r : FGridLines) {
    if (r.Height() == 1) {
      if (lastRow != SIZE_MAX && lines[lastRow].Top == r.Top &&
          (lines[lastRow].Right == r.Left ||
           (lines[lastRow].Right + 1 == r.Left && columnLineAt(lines[lastRow].Right, r.Top)))) {
        lines[lastRow].Right = r.Right;
        continue;
      }
      lastRow = lines.size();
      lines.push_back(TRect{r.Left, r.Top, r.Right, r.Top + 1});
      continue;
    }
    auto open = openColumn(r.Left);
    if (open != FOpenGridColumns.end() && lines[*open].Bottom == r.Top) {
      lines[*open].Bottom = r.Bottom;
      continue;
    }
    if (open != FOpenGridColumns.end())
      *open = lines.size();
    else
      FOpenGridColumns.push_back(lines.size());
    lines.push_back(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
  }
  TcxCanvas* canvas = GetCanvas();
  const TColor color = GridTableViewInfo()->GetGridLineColor();
  HDC dc = canvas->GetHandle();
  // A pen one pixel wide covers a line one unit wide only where a unit is
  // a pixel: under another mapping (a scaled print, a world transform)
  // each line is filled as the rectangle it is.
  if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) == GM_ADVANCED) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(color);
    for (const TRect& line : lines) canvas->FillRect(line);
    return;
  }
  // All in one call with a pen of the lines' colour, one pixel wide: a
  // line leaves out its end point, so it covers the pixels of the
  // rectangle it stands for, and a fill for each line would cost the
  // device a call (and a check of the selected brush) per line.
  FGridLinePoints.clear();
  FGridLineCounts.clear();
  for (const TRect& line : lines) {
    if (line.Right <= line.Left || line.Bottom <= line.Top) continue;
    const bool row = line.Height() == 1;
    FGridLinePoints.push_back(POINT{line.Left, line.Top});
    FGridLinePoints.push_back(row ? POINT{line.Right, line.Top} : POINT{line.Left, line.Bottom});
    FGridLineCounts.push_back(2);
  }
  if (FGridLineCounts.empty()) return;
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(color)));
  if (!pen) RaiseLastOSError("CreatePen for the grid lines of " + GridView()->Name());
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int oldMix = GetROP2(dc);
  if (oldMix != R2_COPYPEN) SetROP2(dc, R2_COPYPEN);
  PolyPolyline(dc, FGridLinePoints.data(), FGridLineCounts.data(), static_cast<DWORD>(FGridLineCounts.size()));
  if (oldMix != R2_COPYPEN) SetROP2(dc, oldMix);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

bool TcxGridTablePainter::CanOffset(int count, int dx, int dy) {
  if (!TcxCustomGridTablePainter::CanOffset(count, dx, dy)) return false;
  TcxGridTableViewInfo* info = GridTableViewInfo();
  TcxGridTableView* view = info->GridTableView();
  TcxGridTableBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  bool horizontal = count == 0;
  // A master's details sit in their own windows, which do not move along.
  if (horizontal && view->IsMaster()) return false;
  if (info->RowsViewInfo() && info->RowsViewInfo()->GetGroupBackgroundBitmap()) return false;
  if (horizontal && bitmaps->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader)) return false;
  if (bitmaps->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter)) return false;
  // The info text is centred in the visible part of the row, not in the row.
  TcxGridTableOptionsView* options = view->OptionsView();
  if (horizontal && options->NewItemRow() && !options->NewItemRowInfoText().empty()) return false;
  return true;
}

void TcxGridTablePainter::ScrollSite(int dx, int dy, const TRect& source, const TRect& repaint) {
  TcxGridSite* site = Site();
  if (!site) return;
  // Moving pixels costs the window system a fixed round of work (update and
  // visible regions, the caret, a clip) worth painting a few rows again; a
  // scroll by about a page keeps a strip too thin to pay for it (or none,
  // when a whole page went by), so the whole area is repainted instead.
  int kept = std::max(0, dx ? source.Width() : source.Height());
  int exposed = std::max(0, dx ? repaint.Width() : repaint.Height());
  if (kept * 8 < kept + exposed) {
    TRect moved = source;
    OffsetRect(moved, dx, dy);
    TRect area;
    UnionRect(area, source, moved);
    UnionRect(area, area, repaint);
    // The area holds every row shown, the focused one among them: asking
    // for that row again would cost the window system another round.
    site->InvalidateRect(area, true);
    return;
  }
  if (site->HandleAllocated()) ScrollWindowPixels(site->Handle(), dx, dy, &source, nullptr, SW_INVALIDATE | SW_ERASE);
  site->InvalidateRect(repaint, true);
  GridTableViewInfo()->GridTableView()->Controller()->InvalidateFocusedRecord();
}

void TcxGridTablePainter::OffsetRecords(int distance) {
  TRect source, repaint;
  GridTableViewInfo()->GetVScrollRects(distance, source, repaint);
  ScrollSite(0, distance, source, repaint);
}

void TcxGridTablePainter::Offset(int dx, int dy) {
  TRect source, repaint;
  GridTableViewInfo()->GetHScrollRects(dx, source, repaint);
  ScrollSite(dx, 0, source, repaint);
  if (TcxGridSite* site = Site()) site->Update();
}

void TcxGridIndicatorPainter::DrawContent() {
  auto* indicator = static_cast<TcxGridIndicatorViewInfo*>(ViewInfo());
  TcxCanvas* canvas = Canvas();
  canvas->SaveClipRegion();
  auto restore = TScopeExit([canvas] { canvas->RestoreClipRegion(); });
  for (int i = 0; i < indicator->Count(); ++i) {
    TcxCustomGridIndicatorItemViewInfo* item = indicator->Items(i);
    if (!item->Calculated) continue;
    item->Paint(canvas);
    canvas->ExcludeClipRect(item->Bounds);
  }
  DrawBackground();
}

TcxIndicatorKind TcxCustomGridIndicatorItemPainter::GetIndicatorKind() {
  if (auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(ViewInfo())) return row->GetIndicatorKind();
  return ikNone;
}

void TcxCustomGridIndicatorItemPainter::DrawContent() {
  auto* item = static_cast<TcxCustomGridIndicatorItemViewInfo*>(ViewInfo());
  item->GetLookAndFeelPainter()->DrawIndicatorCell(
      Canvas(), item->Bounds, item->Params.Color,
      [this](TcxCanvas* canvas, const TRect& r) { return DrawBackgroundBitmap(canvas, r); }, GetIndicatorKind());
}

void TcxGridIndicatorHeaderItemPainter::DrawContent() {
  auto* item = static_cast<TcxCustomGridIndicatorItemViewInfo*>(ViewInfo());
  TcxDrawBackgroundEvent background;
  if (TcxGridHeaderViewInfo* header = item->IndicatorViewInfo()->TableViewInfo()->HeaderViewInfo())
    background = [header](TcxCanvas* canvas, const TRect& r) { return header->DrawBackgroundBitmap(canvas, r); };
  item->GetLookAndFeelPainter()->DrawHeader(Canvas(), item->Bounds, item->Bounds, TcxBorders{}, cxBordersAll,
                                            cxbsNormal, taLeftJustify, vaTop, false, false, std::string(), nullptr,
                                            clNone, item->Params.Color, background);
}

void TcxGridIndicatorFooterItemPainter::DrawBorders() {
  auto* item = static_cast<TcxGridIndicatorFooterItemViewInfo*>(ViewInfo());
  auto* footer = dynamic_cast<TcxGridFooterViewInfo*>(item->IndicatorViewInfo()->TableViewInfo()->FooterViewInfo());
  if (footer && footer->HasSeparator()) {
    Canvas()->GetBrush()->SetColor(footer->GetSeparatorColor());
    Canvas()->FillRect(item->GetSeparatorBounds());
  }
  item->GetLookAndFeelPainter()->DrawFooterBorder(Canvas(), item->GetSeparatorFreeBounds());
}

}  // namespace tarnel::grid
