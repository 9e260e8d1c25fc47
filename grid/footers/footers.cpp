/*
 * Lays out, fills and hit-tests a summary strip whose cells stay lined up with the header's
 * columns. The strip reads column positions and widths from the header view info, which it reaches
 * through a site looked up once and kept, so the header must be laid out or moved before the
 * footer. Its height is that of the tallest cell with a summary plus borders and separator. Each
 * cell asks the data summary for its item, and that item decides both its text and whether it
 * shows.
 */
#include "grid/footers/footers.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/grouping/datasummary.h"
#include "grid/footers/footerhittest.h"
#include "grid/tablepainters/columnheaderpainters.h"
#include "grid/tablepainters/partpainters.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/painters/painters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridFooterCellViewInfo)
IMPLEMENT_CLASS(TcxGridFooterViewInfo)

IcxGridFootersSite* GetFootersSite(TcxCustomGridViewInfo* viewInfo, const std::string& who) {
  // The cast goes sideways from the view info to an interface it may also implement. A failed cast
  // raises here, so callers use the result without testing it for null.
  auto* site = dynamic_cast<IcxGridFootersSite*>(viewInfo);
  if (!site)
    throw EInvalidOperation(
        Format("%s: the view info %s lays out no table footers", {who, viewInfo->ClassName()}));
  return site;
}

// --- Footer cell --------------------------------------------------------------------------------

TcxDataSummary* TcxGridFooterCellViewInfo::Summary() const { return &GridView()->DataController()->Summary(); }

int TcxGridFooterCellViewInfo::GetSummaryItemIndex() {
  // With several items on one column the first is found: for items on Score, Age and Age, the Age
  // cell gets 1.
  return Summary()->FooterSummaryItems()->IndexOfItemLink(Column());
}

int TcxGridFooterCellViewInfo::GetBorderWidthFromPainter(TcxCustomLookAndFeelPainterClass painter) {
  return painter->GetFooterCellBorderWidth();
}

int TcxGridFooterCellViewInfo::GetNaturalWidth() {
  // The offset is added on both sides because AfterCalculateBounds() takes it off again. With an
  // offset of 1, an inherited width of 60 becomes 62.
  return TcxGridColumnHeaderViewInfo::GetNaturalWidth() + 2 * GetLookAndFeelPainter()->GetFooterCellOffset();
}

void TcxGridFooterCellViewInfo::AfterCalculateBounds(TRect& bounds) {
  TcxGridColumnHeaderViewInfo::AfterCalculateBounds(bounds);
  int offset = GetLookAndFeelPainter()->GetFooterCellOffset();
  // The layout hands the cell its whole slot and the cell shrinks itself. A slot from 120 to 180
  // with an offset of 1 gives bounds from 121 to 179.
  InflateRect(bounds, -offset, -offset);
}

int TcxGridFooterCellViewInfo::CalculateHeight() {
  // The strip asks for this height before it places the cell, so the font has to be fetched first.
  // The cell offset is left out, since CalculateItemHeight() adds it for the strip.
  CalculateParamsOnce();
  return GridViewInfo()->GetFontHeight(Params.Font) + 4 + 2 * GetBorderWidthFromPainter(GetLookAndFeelPainter());
}

bool TcxGridFooterCellViewInfo::DoCustomDraw(TcxCanvas* canvas) {
  // The header's own hooks are not a footer's: straight to the cell's.
  bool done = TcxCustomGridViewCellViewInfo::DoCustomDraw(canvas);
  // The view is asked only while done is still false, so a column's handler can keep the view's
  // from running.
  if (!done) Column()->DoCustomDrawFooterCell(canvas, this, done);
  if (!done) done = GridView()->DoCustomDrawFooterCell(canvas, this);
  return done;
}

TAlignment TcxGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

TBitmap* TcxGridFooterCellViewInfo::GetBackgroundBitmap() { return Container()->GetBackgroundBitmap(); }

int TcxGridFooterCellViewInfo::GetBorderWidth(TcxBorder) {
  return GetBorderWidthFromPainter(GetLookAndFeelPainter());
}

TClass TcxGridFooterCellViewInfo::GetHitTestClass() { return &TcxGridFooterCellHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxGridFooterCellViewInfo::GetPainterClass() {
  return &TcxGridFooterCellPainter::StaticClass();
}

void TcxGridFooterCellViewInfo::GetText(std::string& text) {
  text.clear();
  int index = GetSummaryItemIndex();
  if (index != -1) Summary()->GetFooterSummaryDisplayText(index, text);
}

void TcxGridFooterCellViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  Column()->Styles()->GetFooterParams(nullptr, params);
}

bool TcxGridFooterCellViewInfo::GetVisible() {
  // A column without a summary keeps its cell and only hides it, so cell indexes go on matching
  // the header's.
  return TcxGridColumnHeaderViewInfo::GetVisible() && GetSummaryItemIndex() != -1;
}

TcxCustomGridHitTest* TcxGridFooterCellViewInfo::GetHitTest(const TPoint& p) {
  return GetVisible() ? TcxGridColumnHeaderViewInfo::GetHitTest(p) : nullptr;
}

bool TcxGridFooterCellViewInfo::HasCustomDraw() {
  // Header handlers do not count here, in step with DoCustomDraw(), which never calls them.
  return static_cast<bool>(Column()->OnCustomDrawFooterCell) || static_cast<bool>(GridView()->OnCustomDrawFooterCell);
}

// --- Footer -------------------------------------------------------------------------------------

TcxGridFooterViewInfo::TcxGridFooterViewInfo(TcxCustomGridViewInfo* gridViewInfo)
    : TcxGridHeaderViewInfo(gridViewInfo) {}

IcxGridFootersSite* TcxGridFooterViewInfo::FootersSite() {
  // The site is the grid view info itself seen through another interface, so it is not owned and
  // stays valid as long as that view info lives.
  if (!FSite) FSite = GetFootersSite(GridViewInfo(), ClassName());
  return FSite;
}

TcxGridHeaderViewInfo* TcxGridFooterViewInfo::HeaderViewInfo() { return FootersSite()->FootersHeaderViewInfo(); }

TRect TcxGridFooterViewInfo::GetPartBounds() {
  TRect r = TcxGridHeaderViewInfo::GetPartBounds();
  TRect header = HeaderViewInfo()->GetPartBounds();
  // Only the horizontal extent is the header's; top and bottom stay as the inherited part layout
  // gives them.
  r.Left = header.Left;
  r.Right = header.Right;
  return r;
}

TRect TcxGridFooterViewInfo::GetSeparatorFreeBounds() {
  TRect r = Bounds;
  // The separator lies along the top edge. Bounds from 200 to 220 with a width of 1 leave 201 to
  // 220.
  if (HasSeparator()) r.Top += GetSeparatorWidth();
  return r;
}

TRect TcxGridFooterViewInfo::GetSeparatorBounds() {
  return TRect{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + GetSeparatorWidth()};
}

TColor TcxGridFooterViewInfo::GetSeparatorColor() { return GridView()->OptionsView()->GetGridLineColor(); }

void TcxGridFooterViewInfo::CalculateContentBounds(TRect& r) {
  r = GetSeparatorFreeBounds();
  r.Left += GetBorderWidthIfBordered(bLeft);
  r.Top += GetBorderWidthIfBordered(bTop);
  r.Right -= GetBorderWidthIfBordered(bRight);
  r.Bottom -= GetBorderWidthIfBordered(bBottom);
}

// Adds up the same parts that CalculateContentBounds() takes off, so the two must change together.
// Borders of 1, an item height of 20 and a separator of 1 give 23.
int TcxGridFooterViewInfo::CalculateHeight() {
  CalculateParamsOnce();
  int result = GetBorderWidthIfBordered(bTop) + ItemHeight() + GetBorderWidthIfBordered(bBottom);
  if (HasSeparator()) result += GetSeparatorWidth();
  return result;
}

int TcxGridFooterViewInfo::CalculateItemHeight() {
  int result = 0;
  for (int i = 0; i < GetItemCount(); ++i)
    if (Cells(i)->SummaryItemIndex() != -1) result = std::max(result, Cells(i)->CalculateHeight());
  if (result == 0) {
    // No summaries: a plain cell's height in the footer's own font.
    CalculateParamsOnce();
    result = GridViewInfo()->GetFontHeight(Params.Font) + 4 +
             2 * TcxGridFooterCellViewInfo::GetBorderWidthFromPainter(GetLookAndFeelPainter());
  }
  // Neither branch above includes the offset. The slot gets it twice, and the cell gives it back
  // when it shrinks its bounds.
  return result + 2 * GetLookAndFeelPainter()->GetFooterCellOffset();
}

int TcxGridFooterViewInfo::GetItemWidth(TcxGridColumn* column) {
  CalculateParamsOnce();
  int result = HeaderViewInfo()->Items(column->VisibleIndex())->CalculateWidth();
  // The outermost cells lie inside the strip's border and give up its width, which keeps the inner
  // edges on the header's. A leftmost column from 0 to 120 with a border of 1 gets a cell 119
  // wide, starting at 1 and still ending at 120. A single column loses both borders.
  if (column->IsMostLeft()) result -= GetBorderWidthIfBordered(bLeft);
  if (column->IsMostRight()) result -= GetBorderWidthIfBordered(bRight);
  return result;
}

int TcxGridFooterViewInfo::GetItemLeftBound(int index) {
  if (GetItem(index)->IsMostLeft()) return ContentBounds().Left;
  return HeaderViewInfo()->Items(index)->Bounds.Left;
}

int TcxGridFooterViewInfo::GetItemTopBound(int) { return ContentBounds().Top; }

bool TcxGridFooterViewInfo::IsItemVisible(int index) {
  TcxGridHeaderViewInfo* header = HeaderViewInfo();
  // The count is tested first, so an index past the header's last column gives false without
  // reaching Items().
  return index < header->Count() && header->Items(index)->Visible;
}

TClass TcxGridFooterViewInfo::GetItemClass() { return &TcxGridFooterCellViewInfo::StaticClass(); }

void TcxGridFooterViewInfo::CalculateItem(int index) {
  TcxGridColumnHeaderViewInfo* cell = Items(index);
  cell->Calculate(GetItemLeftBound(index), GetItemTopBound(index), cell->CalculateWidth(), GetItemHeightAt(index));
}

void TcxGridFooterViewInfo::CalculateItems() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (IsItemVisible(i)) CalculateItem(i);
}

TBitmap* TcxGridFooterViewInfo::GetOwnBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter);
}

TcxBorders TcxGridFooterViewInfo::GetBorders() { return GetLookAndFeelPainter()->FooterBorderSides(); }

int TcxGridFooterViewInfo::GetBorderWidth(TcxBorder) { return GetLookAndFeelPainter()->GetFooterBorderWidth(); }

TClass TcxGridFooterViewInfo::GetHitTestClass() { return &TcxGridFooterHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxGridFooterViewInfo::GetPainterClass() {
  return &TcxGridFooterPainter::StaticClass();
}

void TcxGridFooterViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  GridView()->Styles()->GetFooterParams(nullptr, nullptr, params);
}

bool TcxGridFooterViewInfo::GetVisible() { return GridView()->OptionsView()->Footer(); }

void TcxGridFooterViewInfo::Offset(int dx, int dy) {
  TcxGridHeaderViewInfo::Offset(dx, dy);
  // A strip that has not been laid out has no content bounds to place cells in.
  if (!Calculated) return;
  // Cells follow their headers into and out of view.
  for (int i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = Items(i);
    // Clearing the flag is enough for a cell that leaves view: on its return it is laid out afresh
    // from its header's position. Cells that stay in view were already moved by the inherited
    // call.
    if (!IsItemVisible(i))
      cell->Calculated = false;
    else if (!cell->Calculated)
      CalculateItem(i);
  }
}

}  // namespace tarnel::grid
