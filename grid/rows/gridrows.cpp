// Data, new-item, master and group rows, their cells and painters.
#include "grid/rows/gridrows.h"

#include <algorithm>
#include <optional>

#include "editors/painting/editpainting.h"
#include "editors/painting/textoutput.h"
#include "editors/properties/classinstance.h"
#include "editors/textedit/texteditview.h"
#include "grid/control/gridlevel.h"
#include "grid/rows/rowbackgrounds.h"
#include "grid/framework/gridcommon.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tablepainter.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/viewinfo/visiblearea.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Lays out, hit-tests and paints the rows of a table view: plain data rows with an optional
// preview, the new item row, master rows with a details site, and group rows. A row's view info
// owns its cell view infos; Calculate sets the row's bounds first and places the parts from them,
// Offset moves what was placed, and Unbind followed by Rebind lets a data row serve another
// record. Preview and details sizes are kept in the view's cache items under the record's index,
// so repeated layouts need not measure again. The painters at the end read the calculated bounds
// and skip parts that were never calculated.
IMPLEMENT_CLASS(TcxGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridDataCellViewInfo)
IMPLEMENT_CLASS(TcxGridDataRowCellsAreaViewInfo)
IMPLEMENT_CLASS(TcxGridPreviewCellViewInfo)
IMPLEMENT_CLASS(TcxGridDataRowViewInfo)
IMPLEMENT_CLASS(TcxGridNewItemRowViewInfo)
IMPLEMENT_CLASS(TcxGridExpandButtonCellViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsAreaViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteViewInfo)
IMPLEMENT_CLASS(TcxGridMasterDataRowViewInfo)
IMPLEMENT_CLASS(TcxGridGroupCellViewInfo)
IMPLEMENT_CLASS(TcxGridGroupRowViewInfo)
IMPLEMENT_CLASS(TcxGridDataCellPainter)
IMPLEMENT_CLASS(TcxGridDataRowPainter)
IMPLEMENT_CLASS(TcxGridNewItemRowPainter)
IMPLEMENT_CLASS(TcxGridExpandButtonCellPainter)
IMPLEMENT_CLASS(TcxGridMasterDataRowPainter)
IMPLEMENT_CLASS(TcxGridGroupCellPainter)
IMPLEMENT_CLASS(TcxGridGroupRowPainter)

namespace {

// The selection or inactive style when the cell is drawn selected.
bool GetSelectionParams(TcxGridTableCellViewInfo* cell, TcxStyleDrawParams& params) {
  // False leaves params untouched, which tells the caller to fill in its own style: content for
  // plain row cells, the group style for group cells.
  if (!cell->Selected()) return false;
  TcxCustomGridTableView* view = cell->GridView();
  int index = view->DrawSelectionActive(cell->GridRecord()) ? TcxCustomGridTableViewStyles::vsSelection
                                                             : TcxCustomGridTableViewStyles::vsInactive;
  view->Styles()->GetStyleParams(index, nullptr, nullptr, params);
  return true;
}

// An empty rectangle is skipped before the brush is touched; otherwise the canvas brush keeps the
// given colour afterwards, so later drawing must set its own.
void FillArea(TcxCanvas* canvas, const TRect& r, TColor color) {
  if (IsRectEmpty(r)) return;
  canvas->GetBrush()->SetColor(color);
  canvas->FillRect(r);
}

}  // namespace

// --- Table row cells ----------------------------------------------------------------------------

TColor TcxGridCellViewInfo::GetBorderColor(TcxBorder) { return RowViewInfo()->GridTableViewInfo()->GetGridLineColor(); }

int TcxGridCellViewInfo::GetBorderWidth(TcxBorder) { return RowViewInfo()->GridTableViewInfo()->GetGridLineWidth(); }

void TcxGridCellViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  if (!GetSelectionParams(this, params)) GridView()->Styles()->GetContentParams(GridRecord(), nullptr, params);
}

// Stands in for a virtual constructor: the row picks a cell class at run time and creates the cell
// through that class's meta object. The caller owns the result; the row deletes its cells in
// Rebind, in Offset and in its destructor.
TcxGridDataCellViewInfo* TcxGridDataCellViewInfoMeta::CreateCell(TcxGridDataRowViewInfo* row,
                                                                 TcxGridColumn* column) const {
  return new TcxGridDataCellViewInfo(row, column);
}

TcxGridDataCellViewInfo::TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* row, TcxGridColumn* column)
    : TcxGridTableDataCellViewInfo(row->GridViewInfo(), row->GridRecord(), column), FRow(row) {
  SetRecordViewInfo(row);
}

TcxGridColumn* TcxGridDataCellViewInfo::Column() const { return static_cast<TcxGridColumn*>(Item()); }

// The width is the real width of the column header at the same visible index, so cells and headers
// stay aligned. A cell without a column is 0 wide.
int TcxGridDataCellViewInfo::CalculateWidth() {
  TcxGridColumn* column = Column();
  return column ? FRow->GetCellWidth(column->VisibleIndex()) : 0;
}

TcxBorders TcxGridDataCellViewInfo::GetBorders() {
  TcxGridColumn* column = Column();
  return FRow->GetCellBorders(column && column->IsMostRight());
}

TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder) { return FRow->GridTableViewInfo()->GetGridLineColor(); }
int TcxGridDataCellViewInfo::GetBorderWidth(TcxBorder) { return FRow->GridTableViewInfo()->GetGridLineWidth(); }
// Text wraps only where the row can grow with it; in a row of fixed height the cell stays on a
// single line.
bool TcxGridDataCellViewInfo::GetMultiLine() { return FRow->IsAutoHeight(); }

TcxCustomGridCellPainterClass TcxGridDataCellViewInfo::GetPainterClass() {
  return &TcxGridDataCellPainter::StaticClass();
}

void TcxGridDataCellViewInfo::BeforeRecalculation() {
  TcxGridTableDataCellViewInfo::BeforeRecalculation();
  FRow->CellRecalculating(this);
}

TcxGridDataRowViewInfo* TcxGridDataRowCellsAreaViewInfo::DataRowViewInfo() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}

// This area is a filler for a row that has no cells to show because the view has no visible items.
// Its visibility also steers the painters: beside the filler, grid lines are not collected and
// cells cut themselves out of the clip.
bool TcxGridDataRowCellsAreaViewInfo::GetVisible() { return GridView()->VisibleItemCount() == 0; }

TcxBorders TcxGridDataRowCellsAreaViewInfo::GetBorders() {
  TcxGridDataRowViewInfo* row = DataRowViewInfo();
  TcxBorders borders = row->GetCellBorders(true);
  // A preview under the cells takes the bottom border.
  TcxGridPreviewCellViewInfo* preview = row->PreviewViewInfo();
  if (preview && row->TableView()->Preview()->Place() != ppTop && row->PreviewHeight() != 0) borders.Exclude(bBottom);
  return borders;
}

// --- Preview ------------------------------------------------------------------------------------

int TcxGridPreviewCellViewInfo::Height() {
  TcxGridDataRowViewInfo* row = RowViewInfo();
  TcxCustomGridRecord* record = GridRecord();
  TcxCustomGridViewInfoCache* cache = row->GridView()->ViewInfoCache();
  TcxGridTableViewInfoCacheItem* item = nullptr;
  // The index has to be checked before the cache is asked: the new item record has index -1 and no
  // cache item. Without an item the height is simply measured on each call.
  if (record && record->Index() >= 0 && record->Index() < cache->GetCount())
    item = dynamic_cast<TcxGridTableViewInfoCacheItem*>(cache->GetItem(record->Index()));
  if (item && item->IsPreviewHeightAssigned) return item->PreviewHeight;
  int height = CalculateHeight();
  if (item) item->SetPreviewHeight(height);
  return height;
}

int TcxGridPreviewCellViewInfo::CalculateHeight() {
  // Params.Font is read below in the fixed-height branch, so the style has to be resolved first.
  CalculateParamsOnce();
  TcxGridPreview* preview = RowViewInfo()->TableView()->Preview();
  int height;
  if (preview->AutoHeight()) {
    height = TcxGridDataCellViewInfo::CalculateHeight();
  } else {
    // A fixed preview reserves room for all its lines, whatever the text. With a font height of 13
    // and a MaxLineCount of 3 that is 39 pixels, to which the text margins are then added.
    height = GridViewInfo()->GetFontHeight(Params.Font) * preview->MaxLineCount();
    AddCellTextMargins(height);
  }
  // Zero is passed on unadjusted because a height of 0 means that there is no preview to show: the
  // painter and the cells area's borders both test PreviewHeight() against 0.
  return height == 0 ? 0 : RowViewInfo()->RowsViewInfo()->AdjustCellHeight(height);
}

int TcxGridPreviewCellViewInfo::CalculateWidth() { return RowViewInfo()->GetCellsAreaWidth(); }

TcxBorders TcxGridPreviewCellViewInfo::GetBorders() { return RowViewInfo()->GetCellBorders(true); }

int TcxGridPreviewCellViewInfo::GetMaxLineCount() { return RowViewInfo()->TableView()->Preview()->MaxLineCount(); }

void TcxGridPreviewCellViewInfo::GetTextAreaBounds(TRect& r) {
  TcxGridDataCellViewInfo::GetTextAreaBounds(r);
  TcxGridPreview* preview = RowViewInfo()->TableView()->Preview();
  // The indents replace 2 pixels of the base's text area on either side. A LeftIndent of 20 moves
  // the left edge 18 pixels to the right, while an indent of 0 widens the area by 2 pixels.
  r.Left += -2 + preview->LeftIndent();
  r.Right -= -2 + preview->RightIndent();
}

TRect TcxGridPreviewCellViewInfo::GetEditContentOffsets() {
  TcxGridPreview* preview = RowViewInfo()->TableView()->Preview();
  return TRect{preview->LeftIndent(), 1, preview->RightIndent(), 1};
}

TBitmap* TcxGridPreviewCellViewInfo::GetBackgroundBitmap() {
  return RowViewInfo()->TableView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbPreview);
}

void TcxGridPreviewCellViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  // Without an item there is no style to ask for, and params stays as the caller passed it.
  if (!Item()) return;
  TcxGridTableView* view = RowViewInfo()->TableView();
  // When the preview item is drawn selected, it takes the parameters of an ordinary data cell, so
  // that it looks like the selected cells above or below it; otherwise the preview style applies.
  if (view->DrawRecordItemSelected(GridRecord(), Item()))
    view->GetDataCellParams(GridRecord(), Item(), params);
  else
    view->Styles()->GetPreviewParams(GridRecord(), Item(), params);
}

TClass TcxGridPreviewCellViewInfo::GetHitTestClass() { return &TcxGridPreviewHitTest::StaticClass(); }

// --- Data row -----------------------------------------------------------------------------------

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                               TcxCustomGridRecord* record)
    : TcxCustomGridRowViewInfo(recordsViewInfo, record) {
  TcxGridHeaderViewInfo* header = GridTableViewInfo()->HeaderViewInfo();
  // There is one slot for each header column, all empty at first. Cells() fills a slot on first
  // use, so a row pays only for the cells that are asked for.
  FCells.assign(static_cast<size_t>(header ? header->Count() : 0), nullptr);
  // In a constructor a virtual call does not reach a derived class's override, so the class comes
  // from the rows view info here. Rebind asks the row's own getter and replaces the area if the
  // class differs. The row owns the released pointer.
  FCellsArea = cxNewInstance<TcxGridDataRowCellsAreaViewInfo>(RowsViewInfo()->GetCellsAreaViewInfoClass(),
                                                               ClassName(), this)
                   .release();
  CreatePreview();
}

// Assigns FPreview without deleting an earlier one, so it must be null on entry. That holds in the
// constructor and after Unbind, which is why Unbind has to come before Rebind. If the preview is
// inactive, or the record is missing or has no cells, it stays null.
void TcxGridDataRowViewInfo::CreatePreview() {
  TcxGridPreview* preview = TableView()->Preview();
  TcxCustomGridRecord* record = GridRecord();
  if (preview->Active() && record && record->HasCells())
    FPreview = static_cast<TcxGridPreviewCellViewInfo*>(
        static_cast<const TcxGridDataCellViewInfoMeta*>(&TcxGridPreviewCellViewInfo::StaticClass())
            ->CreateCell(this, preview->Column()));
}

// Detaches the row from its record but keeps the cell objects for the next one. The preview is
// deleted rather than kept, since whether one is needed depends on the record to come. Bounds and
// height are cleared so that nothing is placed from the old layout.
void TcxGridDataRowViewInfo::Unbind() {
  TcxCustomGridRowViewInfo::Unbind();
  for (TcxGridDataCellViewInfo* cell : FCells)
    if (cell) cell->Rebind(nullptr);
  FCellsArea->PrepareForReuse();
  delete FPreview;
  FPreview = nullptr;
  CellsAreaBounds = TRect{};
  CellsHeight = 0;
}

void TcxGridDataRowViewInfo::Rebind(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record) {
  TcxCustomGridRowViewInfo::Rebind(recordsViewInfo, record);
  TcxGridHeaderViewInfo* header = GridTableViewInfo()->HeaderViewInfo();
  const size_t count = static_cast<size_t>(header ? header->Count() : 0);
  // The number of columns may have changed since the last binding. Going from 5 columns to 3
  // deletes cells 3 and 4 before the vector shrinks, as it holds plain pointers and would lose
  // them; added columns get empty slots.
  for (size_t i = count; i < FCells.size(); ++i) delete FCells[i];
  FCells.resize(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    TcxGridDataCellViewInfo*& cell = FCells[i];
    const int index = static_cast<int>(i);
    // A cell is reused only if its class is still the wanted one, it still shows the column now at
    // this position, and it accepts the new record. The tests run in that order, so a cell of a
    // moved column is never rebound. A rejected cell leaves an empty slot for Cells() to fill.
    if (cell && (cell->ClassType() != GetCellViewInfoClass(index) || cell->Item() != ColumnHeader(index)->Column() ||
                 !cell->Rebind(record))) {
      delete cell;
      cell = nullptr;
    }
  }
  if (FCellsArea->ClassType() != GetCellsAreaViewInfoClass()) {
    delete FCellsArea;
    // Cleared before the new area is made: if its creation throws, the destructor must not find a
    // pointer to the deleted object.
    FCellsArea = nullptr;
    FCellsArea =
        cxNewInstance<TcxGridDataRowCellsAreaViewInfo>(GetCellsAreaViewInfoClass(), ClassName(), this).release();
  }
  CreatePreview();
}

TcxGridDataRowViewInfo::~TcxGridDataRowViewInfo() {
  // Marks the row before its parts go, so that whatever they ask of it while being deleted can
  // tell that it is on its way out.
  MarkDestroying();
  delete FPreview;
  delete FCellsArea;
  for (TcxGridDataCellViewInfo* cell : FCells) delete cell;
}

TcxGridColumnHeaderViewInfo* TcxGridDataRowViewInfo::ColumnHeader(int index) {
  return GridTableViewInfo()->HeaderViewInfo()->Items(index);
}

// Looks without creating: null means out of range or not made yet. Painting uses this one so that
// drawing a row makes no cells; Cells() creates what is missing and throws on a bad index.
TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::FindCell(int index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  return FCells[static_cast<size_t>(index)];
}

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::Cells(int index) {
  if (index < 0 || index >= CellCount())
    throw EListError("Cell index " + std::to_string(index) + " is out of range 0.." + std::to_string(CellCount() - 1) +
                     " of " + ClassName());
  // A reference into the vector, so the cell made below is stored in its slot and the next call
  // returns the same object.
  TcxGridDataCellViewInfo*& cell = FCells[static_cast<size_t>(index)];
  if (!cell) {
    auto cls = static_cast<const TcxGridDataCellViewInfoMeta*>(GetCellViewInfoClass(index));
    cell = cls->CreateCell(this, ColumnHeader(index)->Column());
  }
  return cell;
}

TClass TcxGridDataRowViewInfo::GetCellViewInfoClass(int) { return &TcxGridDataCellViewInfo::StaticClass(); }
TClass TcxGridDataRowViewInfo::GetCellsAreaViewInfoClass() { return RowsViewInfo()->GetCellsAreaViewInfoClass(); }
TClass TcxGridDataRowViewInfo::GetPreviewViewInfoClass() { return &TcxGridPreviewCellViewInfo::StaticClass(); }

int TcxGridDataRowViewInfo::PreviewHeight() { return FPreview ? FPreview->Height() : 0; }

int TcxGridDataRowViewInfo::GetCellLeft(int index) { return ColumnHeader(index)->GetRealLeft(); }
int TcxGridDataRowViewInfo::GetCellWidth(int index) { return ColumnHeader(index)->RealWidth(); }

int TcxGridDataRowViewInfo::GetCellTop(int index) {
  // Needs CellsAreaBounds and CellsHeight from Calculate. Offset keeps the bounds up to date, so a
  // cell that is first calculated after scrolling still lands in line with its neighbours.
  return CellsAreaBounds.Top + GridTableViewInfo()->GetCellTopOffset(index, CellsHeight);
}

int TcxGridDataRowViewInfo::GetCellHeight(int index) {
  return GridTableViewInfo()->GetCellHeight(index, CellsHeight);
}

int TcxGridDataRowViewInfo::GetCellsHeight() {
  // In an auto-height row the cells get what the preview leaves over: a content height of 60 with
  // a preview of 20 gives 40. Otherwise the common data row height applies.
  if (IsAutoHeight()) return GetContentHeight() - PreviewHeight();
  return RowsViewInfo()->DataRowHeight();
}

void TcxGridDataRowViewInfo::GetCellsAreaBounds(TRect& r) {
  r.Left = GetCellsAreaLeft();
  r.Right = r.Left + GetCellsAreaWidth();
  r.Top = Bounds.Top;
  // The area starts as the full content height and the preview is then cut off at its own side.
  // With a top of 100, a content height of 50 and a preview of 14, the cells run from 114 to 150
  // if the preview is on top and from 100 to 136 if it is below.
  r.Bottom = r.Top + GetContentHeight();
  if (!HasPreview()) return;
  if (TableView()->Preview()->Place() == ppTop)
    r.Top += PreviewHeight();
  else
    r.Bottom -= PreviewHeight();
}

bool TcxGridDataRowViewInfo::IsCellVisible(int index) { return ColumnHeader(index)->Visible; }

TcxBorders TcxGridDataRowViewInfo::GetCellBorders(bool isRight) {
  return GridTableViewInfo()->GetCellBorders(isRight);
}

void TcxGridDataRowViewInfo::CalculateCell(int index) {
  Cells(index)->Calculate(GetCellLeft(index), GetCellTop(index), GetCellWidth(index), GetCellHeight(index));
}

bool TcxGridDataRowViewInfo::CanSize() { return RowsViewInfo()->CanDataRowSize(); }

// Leaves at least one pixel of content, whatever height is asked for.
void TcxGridDataRowViewInfo::CheckRowHeight(int& height) { height = std::max(height, GetNonContentHeight() + 1); }

void TcxGridDataRowViewInfo::SetRowHeight(int value) {
  // 0 goes back to the automatic height.
  if (value != 0) {
    // The option stores the height of the content alone. With 5 pixels of other parts, a value of
    // 3 is raised to 6 and stored as 1. As the result is never below 1, a row sized very small
    // cannot turn into the 0 that stands for automatic height.
    CheckRowHeight(value);
    value -= GetNonContentHeight();
  }
  if (value != TableView()->OptionsView()->DataRowHeight()) TableView()->OptionsView()->SetDataRowHeight(value);
}

int TcxGridDataRowViewInfo::CalculateHeight() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  int height = rows->DataRowHeight();
  if (IsAutoHeight()) {
    int cells = 0;
    // Measures every column, also those scrolled out of view, and creates their cells for it. This
    // keeps the row's height the same while the view scrolls sideways.
    for (int i = 0; i < CellCount(); ++i) cells = std::max(cells, Cells(i)->CalculateHeight());
    // The data row height is the lower limit. If the tallest cell comes to 35 after adjusting and
    // the data row height is 20, the cells get 35; a preview of 14 and 1 pixel of other parts then
    // make a row of 50.
    height = std::max(rows->AdjustCellHeight(cells), height);
  }
  return height + PreviewHeight() + GetNonContentHeight();
}

void TcxGridDataRowViewInfo::GetCellBoundsForItem(TcxCustomGridTableItem* item, TRect& r) {
  TcxGridTableDataCellViewInfo* cell = GetCellViewInfoByItem(item);
  r = cell ? cell->Bounds : TRect{};
}

TcxGridTableDataCellViewInfo* TcxGridDataRowViewInfo::GetCellViewInfoByItem(TcxCustomGridTableItem* item) {
  // The preview is compared first because its item is drawn there and not in a column cell. Other
  // items are found by visible index; a hidden item or one beyond the header yields null.
  if (FPreview && FPreview->Item() == item) return FPreview;
  int index = item ? item->VisibleIndex() : -1;
  if (index < 0 || index >= CellCount()) return nullptr;
  return Cells(index);
}

TcxCustomGridCellPainterClass TcxGridDataRowViewInfo::GetPainterClass() {
  return &TcxGridDataRowPainter::StaticClass();
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetHitTest(const TPoint& p) {
  TcxCustomGridHitTest* hitTest = TcxCustomGridRowViewInfo::GetHitTest(p);
  // Only a plain record hit is refined. If the base row has already found something more specific
  // at the point, or nothing at all, that answer stands.
  if (!hitTest || hitTest->ClassType() != &TcxGridRecordHitTest::StaticClass()) return hitTest;
  // Walks the slots directly, so a hit test creates no cells; a cell without calculated bounds has
  // no place to be hit.
  for (TcxGridDataCellViewInfo* cell : FCells)
    if (cell && cell->Calculated && cell->GetVisible())
      if (TcxCustomGridHitTest* cellHitTest = cell->GetHitTest(p)) return cellHitTest;
  if (FPreview && FPreview->Calculated)
    if (TcxCustomGridHitTest* previewHitTest = FPreview->GetHitTest(p)) return previewHitTest;
  // The cells' hit tests share objects with the row's: take the row's anew.
  return TcxCustomGridRowViewInfo::GetHitTest(p);
}

void TcxGridDataRowViewInfo::Offset(int dx, int dy) {
  TcxCustomGridRowViewInfo::Offset(dx, dy);
  // Has to move before the loop, since CalculateCell takes the top of newly shown cells from these
  // bounds.
  OffsetRect(CellsAreaBounds, dx, dy);
  for (int i = 0; i < CellCount(); ++i) {
    TcxGridDataCellViewInfo*& cell = FCells[static_cast<size_t>(i)];
    // Cells already placed are just shifted. A cell whose column has come into view was skipped by
    // the last layout, so it is calculated here at its final position and needs no offset. In a
    // purely vertical move, where dx is 0, the cells of hidden columns are kept.
    if (IsCellVisible(i)) {
      if (cell && cell->Calculated)
        cell->DoOffset(dx, dy);
      else
        CalculateCell(i);
    } else if (dx != 0 && cell) {
      // Horizontal scrolling drops the cells of columns that left the view.
      delete cell;
      cell = nullptr;
    }
  }
  if (FCellsArea->Calculated) FCellsArea->DoOffset(dx, dy);
  if (FPreview && FPreview->Calculated) FPreview->DoOffset(dx, dy);
}

void TcxGridDataRowViewInfo::BeforeRecalculation() {
  TcxCustomGridRowViewInfo::BeforeRecalculation();
  // Visits only cells that exist; asking through Cells() would create the others just to reset
  // them.
  for (TcxGridDataCellViewInfo* cell : FCells)
    if (cell) cell->BeforeRecalculation();
  FCellsArea->BeforeRecalculation();
  if (FPreview) FPreview->BeforeRecalculation();
}

void TcxGridDataRowViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  // The order matters: the base sets Bounds, the cells area is derived from Bounds, and the
  // preview is placed against that area.
  TcxCustomGridRowViewInfo::Calculate(leftBound, topBound, width, height);
  GetCellsAreaBounds(CellsAreaBounds);
  if (HasPreview()) {
    int previewTop = TableView()->Preview()->Place() == ppTop ? Bounds.Top : CellsAreaBounds.Bottom;
    FPreview->Calculate(CellsAreaBounds.Left, previewTop, GetCellsAreaWidth(), PreviewHeight());
  }
  // Every cell's top and height are worked out from this value, so it must be set before the first
  // CalculateCell. Columns out of view are skipped and calculated by Offset when they scroll in.
  CellsHeight = GetCellsHeight();
  for (int i = 0; i < CellCount(); ++i)
    if (IsCellVisible(i)) CalculateCell(i);
  if (FCellsArea->GetVisible()) FCellsArea->Calculate(CellsAreaBounds);
}

// --- New-item row -------------------------------------------------------------------------------

bool TcxGridNewItemRowViewInfo::ShowInfoText() { return !DrawFocused(); }

TRect TcxGridNewItemRowViewInfo::GetSeparatorBounds() {
  TRect r = Bounds;
  // The separator is the lowest strip of the row's own bounds; GetNonContentHeight counts its
  // width so that it takes no room from the cells.
  r.Top = r.Bottom - TableView()->OptionsView()->NewItemRowSeparatorWidth();
  return r;
}

TRect TcxGridNewItemRowViewInfo::GetInfoTextBounds() {
  TRect r;
  GetContentBounds(r);
  TRect area;
  GridTableViewInfo()->GetScrollableAreaBounds(area);
  // The text is centred in this rectangle, so it is cut to the part that is on screen. Content
  // from 0 to 1500 in an area from 0 to 400 centres the text at 200 instead of at 750, out of
  // sight.
  r.Left = std::max(r.Left, area.Left);
  r.Right = std::min(r.Right, area.Right);
  return r;
}

int TcxGridNewItemRowViewInfo::GetNonContentHeight() {
  return GetFootersHeight() + TableView()->OptionsView()->NewItemRowSeparatorWidth();
}

int TcxGridNewItemRowViewInfo::GetHeight() {
  // -1 means not measured yet. The row keeps its height itself; its record's index of -1 lies
  // outside the view info cache.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

void TcxGridNewItemRowViewInfo::GetText(std::string& text) {
  // While the row is drawn focused its cells are shown instead, and the empty text keeps the
  // painter from writing over them.
  if (ShowInfoText())
    text = TableView()->OptionsView()->NewItemRowInfoText();
  else
    text.clear();
}

void TcxGridNewItemRowViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  // The info text takes the row's content colours by default.
  TcxGridDataCellPos pos(GridRecord(), nullptr);
  TableView()->Styles()->GetStyleParams(TcxGridTableViewStyles::vsNewItemRowInfoText, &pos, nullptr, params);
}

TcxCustomGridCellPainterClass TcxGridNewItemRowViewInfo::GetPainterClass() {
  return &TcxGridNewItemRowPainter::StaticClass();
}

// --- Master row ---------------------------------------------------------------------------------

TcxGridMasterDataRowViewInfo* TcxGridExpandButtonCellViewInfo::MasterRow() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

int TcxGridExpandButtonCellViewInfo::CalculateHeight() {
  TcxGridMasterDataRowViewInfo* row = MasterRow();
  // The button column runs down beside the open details as well: content of 20 and details of 150
  // make a cell 170 high.
  int height = row->GetContentHeight();
  if (row->DetailsSiteVisible()) height += row->DetailsAreaViewInfo()->CalculateHeight();
  return height;
}

int TcxGridExpandButtonCellViewInfo::CalculateWidth() {
  TcxGridMasterDataRowViewInfo* row = MasterRow();
  return row->GetCellsAreaLeft() - row->GetContentLeft();
}

TcxBorders TcxGridExpandButtonCellViewInfo::GetBorders() {
  TcxGridMasterDataRowViewInfo* row = MasterRow();
  TcxBorders borders = row->GetCellBorders(false);
  // The line between the column and the details of an expanded row.
  if (row->DetailsSiteVisible() && borders.Contains(bBottom))
    borders.Include(bRight);
  else
    borders.Exclude(bRight);
  return borders;
}

void TcxGridExpandButtonCellViewInfo::GetBorderBounds(TcxBorder side, TRect& r) {
  TcxGridCellViewInfo::GetBorderBounds(side, r);
  if (side != bRight) return;
  // The right border is drawn only beside the details, so it starts below the row's content and
  // stops above the bottom border. The stretch beside the content is returned by
  // GetRightBorderRestBounds and filled with the cell's background.
  r.Top = Bounds.Top + MasterRow()->GetContentHeight();
  if (Borders.Contains(bBottom)) r.Bottom = Bounds.Bottom - GetBorderWidth(bBottom);
}

TRect TcxGridExpandButtonCellViewInfo::GetRightBorderRestBounds() {
  if (!Borders.Contains(bRight)) return TRect{};
  return TRect{Bounds.Right - GetBorderWidth(bRight), Bounds.Top, Bounds.Right,
               Bounds.Top + MasterRow()->GetContentHeight()};
}

TBitmap* TcxGridExpandButtonCellViewInfo::GetBackgroundBitmap() { return MasterRow()->GetBackgroundBitmap(); }

TcxCustomGridCellPainterClass TcxGridExpandButtonCellViewInfo::GetPainterClass() {
  return &TcxGridExpandButtonCellPainter::StaticClass();
}

TcxGridMasterDataRowViewInfo* TcxGridDetailsAreaViewInfo::MasterRow() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

// The area has no measure of its own: height and width both come from the details site, so the two
// cover the same place.
int TcxGridDetailsAreaViewInfo::CalculateHeight() { return MasterRow()->DetailsSiteViewInfo()->GetHeight(); }

int TcxGridDetailsAreaViewInfo::CalculateWidth() { return MasterRow()->DetailsSiteViewInfo()->GetMaxWidth(); }

TcxBorders TcxGridDetailsAreaViewInfo::GetBorders() {
  return MasterRow()->GridTableViewInfo()->HasGridLinesHorz() ? TcxBorders{bBottom} : TcxBorders{};
}

TcxGridDetailsSiteViewInfo::TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* masterRow)
    : TcxCustomGridDetailsSiteViewInfo(masterRow->GridView()->Level()), FMasterRow(masterRow) {}

TcxGridDetailsSiteViewInfo::~TcxGridDetailsSiteViewInfo() {
  // The base hides the remembered detail view as the site goes; a layout
  // made only for counting must not hide what the real layout shows, so
  // it forgets the view first.
  if (FMasterRow->GridViewInfo()->IsInternalUseChain() && HasActiveGridView())
    Notification(GetActiveGridView(), opRemove);
}

TcxGridMasterDataRow* TcxGridDetailsSiteViewInfo::MasterRecord() {
  // Null if the row is unbound or its record is not a master row; the methods that use this result
  // check for it.
  return dynamic_cast<TcxGridMasterDataRow*>(FMasterRow->GridRecord());
}

TcxGridMasterTableViewInfoCacheItem* TcxGridDetailsSiteViewInfo::CacheItem() {
  TcxCustomGridRecord* record = FMasterRow->GridRecord();
  TcxCustomGridViewInfoCache* cache = FMasterRow->GridView()->ViewInfoCache();
  // Null also for a record outside the cache's range, such as one with index -1. The getters below
  // then measure on each call and store nothing.
  if (!record || record->Index() < 0 || record->Index() >= cache->GetCount()) return nullptr;
  return dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(cache->GetItem(record->Index()));
}

TcxCanvas* TcxGridDetailsSiteViewInfo::GetCanvas() { return FMasterRow->GridViewInfo()->GetCanvas(); }

TcxCustomLookAndFeelPainterClass TcxGridDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FMasterRow->GetLookAndFeelPainter();
}

int TcxGridDetailsSiteViewInfo::GetHeight() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  // The stored height is returned without looking at the detail again, so a change in the detail
  // shows only after the cache item's flag has been reset.
  if (item && item->IsDetailsSiteHeightAssigned) return item->DetailsSiteHeight;
  int height = CalculateHeight();
  if (item) {
    item->DetailsSiteHeight = height;
    item->IsDetailsSiteHeightAssigned = true;
    // CalculateHeight sets NormalHeight as a by-product; storing both here saves GetNormalHeight a
    // second measurement.
    item->DetailsSiteNormalHeight = NormalHeight;
    item->IsDetailsSiteNormalHeightAssigned = true;
  }
  return height;
}

int TcxGridDetailsSiteViewInfo::GetNormalHeight() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteNormalHeightAssigned) return item->DetailsSiteNormalHeight;
  // Measuring the height gives the normal height too.
  CalculateHeight();
  if (item) {
    item->DetailsSiteNormalHeight = NormalHeight;
    item->IsDetailsSiteNormalHeightAssigned = true;
  }
  return NormalHeight;
}

int TcxGridDetailsSiteViewInfo::GetWidth() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteWidthAssigned) return item->DetailsSiteWidth;
  int width = CalculateWidth();
  if (item) {
    item->DetailsSiteWidth = width;
    item->IsDetailsSiteWidthAssigned = true;
  }
  return width;
}

int TcxGridDetailsSiteViewInfo::GetMaxHeight() {
  // DetailsAvailableHeight is set by the master row's CalculateHeight just before it asks for the
  // site's height. The level may then change the limit through CheckHeight.
  int height = std::max(0, FMasterRow->DetailsAvailableHeight);
  Level()->CheckHeight(height);
  return height;
}

int TcxGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  int height = TcxCustomGridDetailsSiteViewInfo::GetMaxNormalHeight();
  Level()->CheckHeight(height);
  return height;
}

int TcxGridDetailsSiteViewInfo::GetMaxWidth() {
  // What remains of the client width after the group indents and the button column: 600 less 38
  // and 19 leaves 543. In a very narrow grid the result stops at 0 rather than going negative.
  int width = FMasterRow->GridViewInfo()->GetClientWidth() - FMasterRow->LevelIndentWidth() -
              FMasterRow->ExpandButtonCellViewInfo()->CalculateWidth();
  return std::max(width, 0);
}

bool TcxGridDetailsSiteViewInfo::GetVisible() {
  return FMasterRow->Expanded() && TcxCustomGridDetailsSiteViewInfo::GetVisible();
}

TcxCustomGridView* TcxGridDetailsSiteViewInfo::GetActiveGridViewValue() {
  TcxGridMasterDataRow* row = MasterRecord();
  return row ? row->ActiveDetailGridView() : nullptr;
}

bool TcxGridDetailsSiteViewInfo::HasActiveGridView() {
  if (TcxCustomGridDetailsSiteViewInfo::HasActiveGridView()) return true;
  TcxGridMasterDataRow* row = MasterRecord();
  // Asks whether the detail view exists before fetching it, and asks nothing of a record whose row
  // is being destroyed. The site's destructor relies on this: the master row is marked by then, so
  // only a view that the base remembers counts.
  if (!row || FMasterRow->Destroying() || !row->ActiveDetailGridViewExists()) return false;
  TcxCustomGridView* view = row->ActiveDetailGridView();
  return view && !view->IsDestroying();
}

TcxGridLevel* TcxGridDetailsSiteViewInfo::GetActiveLevel() {
  TcxGridMasterDataRow* row = MasterRecord();
  // Without a master record the index is -1; this or an index past the last child level gives
  // null, which callers must expect.
  int index = row ? row->ActiveDetailIndex() : -1;
  return index >= 0 && index < Level()->Count() ? Level()->Items(index) : nullptr;
}

void TcxGridDetailsSiteViewInfo::SetActiveLevel(TcxGridLevel* level) {
  TcxGridMasterDataRow* row = MasterRecord();
  if (!row) return;
  // The record stores an index, not a level, so the level is looked up among the children. A level
  // that is not one of them changes nothing.
  for (int i = 0; i < Level()->Count(); ++i)
    if (Level()->Items(i) == level) row->SetActiveDetailIndex(i);
}

void TcxGridDetailsSiteViewInfo::InitTabHitTest(TcxCustomGridHitTest*) {
  // A tab names its level; the site itself knows the master row.
}

TcxGridMasterDataRowViewInfo::TcxGridMasterDataRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                                           TcxCustomGridRecord* record)
    : TcxGridDataRowViewInfo(recordsViewInfo, record),
      FExpandButtonCell(new TcxGridExpandButtonCellViewInfo(this)),
      FDetailsArea(new TcxGridDetailsAreaViewInfo(this)),
      FDetailsSite(new TcxGridDetailsSiteViewInfo(this)) {}

TcxGridMasterDataRowViewInfo::~TcxGridMasterDataRowViewInfo() {
  // Marked here as well as in the base destructor, which runs only after the parts below are gone.
  // The details site reads the mark while it is being deleted.
  MarkDestroying();
  // The site hides the detail view's window as it goes.
  delete FDetailsSite;
  delete FDetailsArea;
  delete FExpandButtonCell;
}

bool TcxGridMasterDataRowViewInfo::DetailsSiteVisible() { return FDetailsSite->GetVisible(); }

int TcxGridMasterDataRowViewInfo::GetDetailsAvailableHeight(int height) {
  // The details may use what the row itself leaves of the rows area: 300 less a row of 21 gives
  // 279, and a row higher than the area leaves 0.
  return std::max(0, RowsViewInfo()->AvailableHeight() - height);
}

TClass TcxGridMasterDataRowViewInfo::GetDetailsAreaViewInfoClass() {
  return &TcxGridDetailsAreaViewInfo::StaticClass();
}
TClass TcxGridMasterDataRowViewInfo::GetDetailsSiteViewInfoClass() {
  return &TcxGridDetailsSiteViewInfo::StaticClass();
}
TClass TcxGridMasterDataRowViewInfo::GetExpandButtonCellViewInfoClass() {
  return &TcxGridExpandButtonCellViewInfo::StaticClass();
}

int TcxGridMasterDataRowViewInfo::CalculateHeight() {
  int height = TcxGridDataRowViewInfo::CalculateHeight();
  if (DetailsSiteVisible()) {
    // Must be set before GetHeight, which may measure the details against this limit.
    DetailsAvailableHeight = GetDetailsAvailableHeight(height);
    height += FDetailsSite->GetHeight();
  }
  return height;
}

int TcxGridMasterDataRowViewInfo::GetContentHeight() {
  int height = TcxGridDataRowViewInfo::GetContentHeight();
  // The row's height includes the details, and here they are taken out again. The cells, the
  // button area and the top of the details all depend on this being the height of the data part
  // alone.
  if (DetailsSiteVisible()) height -= FDetailsSite->GetHeight();
  return height;
}

int TcxGridMasterDataRowViewInfo::GetFullHeight() {
  int height = TcxGridDataRowViewInfo::GetFullHeight();
  if (!DetailsSiteVisible()) return height;
  int shown = FDetailsSite->GetHeight(), normal = FDetailsSite->GetNormalHeight();
  // Laid out upwards, a row whose details are cut never counts as fitting
  // unless it is the first one.
  if (normal > shown && !GridTableViewInfo()->CalculateDown && Index() > 0) return 1073741823;
  // Swaps the height shown for the height the details would like to have: a row of 171 with 150
  // shown out of 400 counts as 421.
  return height + normal - shown;
}

int TcxGridMasterDataRowViewInfo::GetCellsAreaLeft() {
  return TcxGridDataRowViewInfo::GetCellsAreaLeft() + GridTableViewInfo()->LevelIndent;
}

int TcxGridMasterDataRowViewInfo::GetCellsAreaWidth() {
  // Gives up the same indent by which the left edge moved, so the right edge stays in line with
  // that of plain data rows.
  return TcxGridDataRowViewInfo::GetCellsAreaWidth() - GridTableViewInfo()->LevelIndent;
}

void TcxGridMasterDataRowViewInfo::GetExpandButtonAreaBounds(TRect& r) {
  r = TRect{GetContentLeft(), Bounds.Top, GetCellsAreaLeft(), Bounds.Top + GetContentHeight()};
}

bool TcxGridMasterDataRowViewInfo::IsDetailVisible(TcxCustomGridView* view) {
  // Compares levels, not view objects: a view counts as visible if it belongs to the level whose
  // tab is active in an open details site.
  return view && DetailsSiteVisible() && FDetailsSite->GetActiveLevel() == view->Level();
}

void TcxGridMasterDataRowViewInfo::ViewShown() {
  TcxGridDataRowViewInfo::ViewShown();
  if (DetailsSiteVisible())
    if (TcxCustomGridView* view = FDetailsSite->GetActiveGridView()) view->Controller()->ViewShown();
}

void TcxGridMasterDataRowViewInfo::UpdateSite(bool visible) {
  TcxGridDataRowViewInfo::UpdateSite(visible);
  if (DetailsSiteVisible()) FDetailsSite->VisibilityChanged(visible);
}

TcxCustomGridHitTest* TcxGridMasterDataRowViewInfo::GetHitTest(const TPoint& p) {
  // The details are asked first because they lie inside the row's bounds, where the data row would
  // claim the point. Before CalculateDetails has run, the site's bounds mean nothing.
  if (FDetailsCalculated && DetailsSiteVisible() && PtInRect(FDetailsSite->Bounds, p))
    if (TcxCustomGridHitTest* hitTest = FDetailsSite->GetHitTest(p)) return hitTest;
  return TcxGridDataRowViewInfo::GetHitTest(p);
}

TcxCustomGridCellPainterClass TcxGridMasterDataRowViewInfo::GetPainterClass() {
  return &TcxGridMasterDataRowPainter::StaticClass();
}

void TcxGridMasterDataRowViewInfo::Offset(int dx, int dy) {
  TcxGridDataRowViewInfo::Offset(dx, dy);
  // The button cell moves before the details are calculated again, as CalculateDetails takes their
  // left edge from its right edge.
  if (FExpandButtonCell->Calculated) FExpandButtonCell->DoOffset(dx, dy);
  if (FDetailsArea->Calculated) FDetailsArea->DoOffset(dx, dy);
  // The detail view's window moves with the row.
  if (FDetailsCalculated) CalculateDetails();
}

void TcxGridMasterDataRowViewInfo::BeforeRecalculation() {
  TcxGridDataRowViewInfo::BeforeRecalculation();
  FDetailsArea->BeforeRecalculation();
  FExpandButtonCell->BeforeRecalculation();
}

void TcxGridMasterDataRowViewInfo::CalculateDetails() {
  // The details start right of the button column and directly below the data part; Bounds and the
  // button cell must therefore be up to date.
  int left = FExpandButtonCell->Bounds.Right, top = Bounds.Top + GetContentHeight();
  FDetailsSite->Calculate(left, top);
  FDetailsArea->Calculate(left, top);
  FDetailsCalculated = true;
}

void TcxGridMasterDataRowViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  TcxGridDataRowViewInfo::Calculate(leftBound, topBound, width, height);
  FExpandButtonCell->Calculate(GetContentLeft(), Bounds.Top);
  // Reset on each layout, so that a row that has been collapsed, or one laid out only for
  // counting, does not keep old details: painting, hit tests and Offset all check this flag.
  FDetailsCalculated = false;
  // Also outside a calculation of the view (a row that scrolled in): the
  // detail's window must follow the row wherever it is laid out. A layout
  // made only for counting rows places no window: the detail is drawn
  // where the real layout puts it.
  if (DetailsSiteVisible() && !GridTableViewInfo()->IsInternalUse()) CalculateDetails();
}

// --- Group row ----------------------------------------------------------------------------------

TcxGridGroupRowViewInfo* TcxGridGroupCellViewInfo::GroupRowViewInfo() const {
  return static_cast<TcxGridGroupRowViewInfo*>(RecordViewInfo());
}

int TcxGridGroupCellViewInfo::CalculateHeight() { return GroupRowViewInfo()->GetContentHeight(); }

int TcxGridGroupCellViewInfo::CalculateWidth() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  return row->GetWidth() - row->LevelIndentWidth();
}

TcxBorders TcxGridGroupCellViewInfo::GetBorders() { return GroupRowViewInfo()->GridTableViewInfo()->GetCellBorders(true); }

int TcxGridGroupCellViewInfo::GetBottomBorderLeft() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  // A collapsed row has no children below it, so its bottom line runs the full width. An expanded
  // row leaves out the strip above the children's indent, which the painter fills with the group's
  // colour.
  if (!row->Expanded()) return Bounds.Left;
  // Above the children's indent: from the grid line right of this row's
  // own level indent strip.
  return row->GetLevelIndentVertLineBounds(row->Level()).Left;
}

void TcxGridGroupCellViewInfo::GetBorderBounds(TcxBorder side, TRect& r) {
  TcxGridCellViewInfo::GetBorderBounds(side, r);
  if (side == bBottom) r.Left = std::max(r.Left, GetBottomBorderLeft());
}

void TcxGridGroupCellViewInfo::GetText(std::string& text) {
  auto* row = dynamic_cast<TcxGridGroupRow*>(GridRecord());
  text = row ? row->GetGroupDisplayText() : std::string();
}

void TcxGridGroupCellViewInfo::GetTextAreaBounds(TRect& r) {
  TcxGridCellViewInfo::GetTextAreaBounds(r);
  // Leaves room for the expand button, which takes up the first LevelIndent pixels of the cell's
  // content.
  r.Left += GroupRowViewInfo()->GridTableViewInfo()->LevelIndent;
}

void TcxGridGroupCellViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  // Selection wins over the group style. The style further down depends on the group level, with
  // level 0 standing in when there is no record.
  if (GetSelectionParams(this, params)) return;
  TcxCustomGridRecord* record = GridRecord();
  GroupRowViewInfo()->TableView()->Styles()->GetGroupParams(record, record ? record->Level() : 0, params);
}

TBitmap* TcxGridGroupCellViewInfo::GetBackgroundBitmap() { return GroupRowViewInfo()->GetBackgroundBitmap(); }

bool TcxGridGroupCellViewInfo::HasCustomDraw() {
  return static_cast<bool>(GroupRowViewInfo()->TableView()->OnCustomDrawGroupCell);
}

bool TcxGridGroupCellViewInfo::DoCustomDraw(TcxCanvas* canvas) {
  return TcxGridCellViewInfo::DoCustomDraw(canvas) ||
         GroupRowViewInfo()->TableView()->DoCustomDrawGroupCell(canvas, this);
}

TcxCustomGridCellPainterClass TcxGridGroupCellViewInfo::GetPainterClass() {
  return &TcxGridGroupCellPainter::StaticClass();
}

TcxGridGroupRowViewInfo::TcxGridGroupRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                                 TcxCustomGridRecord* record)
    : TcxCustomGridRowViewInfo(recordsViewInfo, record), FGroupCell(new TcxGridGroupCellViewInfo(this)) {}

TcxGridGroupRowViewInfo::~TcxGridGroupRowViewInfo() {
  MarkDestroying();
  delete FGroupCell;
}

TRect TcxGridGroupRowViewInfo::GetLevelSeparatorBounds() {
  if (!Expanded()) return TRect{};
  // Calls the base version on purpose, since this class's own override has already cut the strip
  // off. For an indent of 19 and a separator from 0 to 500, this part is 0 to 19 and the override
  // returns 19 to 500.
  TRect r = TcxCustomGridRowViewInfo::GetSeparatorBounds();
  r.Right = r.Left + GridTableViewInfo()->LevelIndent;
  return r;
}

bool TcxGridGroupRowViewInfo::CanSize() { return TableView()->OptionsCustomize()->GroupRowSizing; }

void TcxGridGroupRowViewInfo::CheckRowHeight(int& height) { height = std::max(height, GetNonContentHeight() + 1); }

void TcxGridGroupRowViewInfo::SetRowHeight(int value) {
  if (value != 0) {
    // As for data rows, the correction keeps the stored height at 1 or more, so that only an
    // explicit 0 selects the automatic height.
    CheckRowHeight(value);
    value -= GetNonContentHeight();
  }
  if (value != TableView()->OptionsView()->GroupRowHeight()) TableView()->OptionsView()->SetGroupRowHeight(value);
}

int TcxGridGroupRowViewInfo::CalculateHeight() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  int height = rows->GroupRowHeight();
  // A height set in the options wins over auto height. Only with 0 there is the height worked out
  // from the group cell's style, whose parameters must be resolved before they are read.
  if (IsAutoHeight() && TableView()->OptionsView()->GroupRowHeight() == 0) {
    FGroupCell->CalculateParamsOnce();
    height = rows->CalculateGroupRowHeight(FGroupCell->Params);
  }
  return height + GetNonContentHeight();
}

bool TcxGridGroupRowViewInfo::HasFooter(int levelIndex) {
  if (TcxCustomGridRowViewInfo::HasFooter(levelIndex)) return true;
  // Collapsed, it shows its own group's footer right under it.
  return levelIndex == 0 && TableView()->OptionsView()->GroupFooters() == gfAlwaysVisible && !Expanded();
}

TRect TcxGridGroupRowViewInfo::GetSeparatorBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetSeparatorBounds();
  if (Expanded()) r.Left += GridTableViewInfo()->LevelIndent;
  return r;
}

TBitmap* TcxGridGroupRowViewInfo::GetBackgroundBitmap() { return RowsViewInfo()->GetGroupBackgroundBitmap(); }

void TcxGridGroupRowViewInfo::GetExpandButtonAreaBounds(TRect& r) {
  // Relies on the group cell's bounds, so the area is valid only after the cell has been
  // calculated.
  FGroupCell->GetContentBounds(r);
  r.Right = r.Left + GridTableViewInfo()->LevelIndent;
}

TcxCustomGridCellPainterClass TcxGridGroupRowViewInfo::GetPainterClass() {
  return &TcxGridGroupRowPainter::StaticClass();
}

TcxCustomGridHitTest* TcxGridGroupRowViewInfo::GetHitTest(const TPoint& p) {
  TcxCustomGridHitTest* hitTest = TcxCustomGridRowViewInfo::GetHitTest(p);
  // Works as for data rows: only a plain record hit is passed on to the group cell, and the row's
  // own hit test is taken again if the cell does not claim the point.
  if (!hitTest || hitTest->ClassType() != &TcxGridRecordHitTest::StaticClass()) return hitTest;
  if (FGroupCell->Calculated)
    if (TcxCustomGridHitTest* cellHitTest = FGroupCell->GetHitTest(p)) return cellHitTest;
  return TcxCustomGridRowViewInfo::GetHitTest(p);
}

void TcxGridGroupRowViewInfo::Offset(int dx, int dy) {
  TcxCustomGridRowViewInfo::Offset(dx, dy);
  if (FGroupCell->Calculated) FGroupCell->DoOffset(dx, dy);
}

void TcxGridGroupRowViewInfo::BeforeRecalculation() {
  TcxCustomGridRowViewInfo::BeforeRecalculation();
  FGroupCell->BeforeRecalculation();
}

void TcxGridGroupRowViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  TcxCustomGridRowViewInfo::Calculate(leftBound, topBound, width, height);
  FGroupCell->Calculate(leftBound + LevelIndentWidth(), Bounds.Top);
  // The expand button lies in the group cell, which is placed only now.
  if (GridRecord() && GridRecord()->Expandable()) CalculateExpandButtonBounds(ExpandButtonBounds);
}

// --- Painters -----------------------------------------------------------------------------------

TcxGridTablePainter* TcxGridDataCellPainter::GridLinesCollector() {
  TcxGridDataCellViewInfo* cell = DataCellViewInfo();
  // Null means that borders are drawn at once. Collecting them is possible only on the main canvas
  // and in rows without the filler, where the lines can be drawn together over the finished cells.
  if (!IsMainCanvasInUse() || cell->RowViewInfo()->CellsAreaViewInfo()->GetVisible()) return nullptr;
  // Asked for each border of each cell: the class chain, not a dynamic_cast.
  TcxCustomGridPainter* viewPainter = cell->GridView()->Painter();
  if (!viewPainter || !viewPainter->InheritsFrom(&TcxGridTablePainter::StaticClass())) return nullptr;
  auto* painter = static_cast<TcxGridTablePainter*>(viewPainter);
  return painter->GridLines() ? painter : nullptr;
}

void TcxGridDataCellPainter::DrawBorders() {
  // One look for the collector serves all the cell's borders.
  TcxGridTablePainter* collector = GridLinesCollector();
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) {
    if (!ViewInfo()->Borders.Contains(side)) continue;
    if (!collector) {
      TcxGridTableDataCellPainter::DrawBorder(side);
      continue;
    }
    TRect r;
    ViewInfo()->GetBorderBounds(side, r);
    // The collector gets the border's rectangle and draws it later; empty ones, as for a border of
    // no width, are left out.
    if (!IsRectEmpty(r)) collector->AddGridLine(r);
  }
}

void TcxGridDataCellPainter::DrawBorder(TcxBorder side) {
  TcxGridTablePainter* collector = GridLinesCollector();
  if (!collector) {
    TcxGridTableDataCellPainter::DrawBorder(side);
    return;
  }
  TRect r;
  ViewInfo()->GetBorderBounds(side, r);
  if (!IsRectEmpty(r)) collector->AddGridLine(r);
}

bool TcxGridDataCellPainter::ExcludeFromClipRect() {
  // Only beside the filler: the collected grid lines are drawn over the
  // cells afterwards and must not be clipped away.
  return DataCellViewInfo()->RowViewInfo()->CellsAreaViewInfo()->GetVisible();
}

namespace {

// Whether painting the row's cells may leave the clip changed: a cell cuts
// itself out of it beside the filler of a row without items, and a custom
// draw handler or a cell of another kind may change it. The editors'
// painting restores what it changes.
bool CellsMayChangeClip(TcxGridDataRowViewInfo* row) {
  // The filler and a preview with some height count as a change without a closer look. After that
  // one doubtful cell is enough to have the clip saved for the whole row.
  if (row->CellsAreaViewInfo()->GetVisible()) return true;
  if (row->PreviewViewInfo() && row->PreviewHeight() != 0) return true;
  for (int i = 0; i < row->CellCount(); ++i) {
    TcxGridDataCellViewInfo* cell = row->FindCell(i);
    if (!cell || !cell->Calculated) continue;
    // The painter class is compared exactly, so a derived painter counts as one that may change
    // the clip even if it does not.
    if (cell->GetPainterClass() != &TcxGridDataCellPainter::StaticClass() || cell->HasCustomDraw() ||
        cell->HasCustomDrawBackground())
      return true;
  }
  return false;
}

}  // namespace

void TcxGridDataRowPainter::PaintCells() {
  TcxGridDataRowViewInfo* row = DataRowViewInfo();
  TcxCanvas* canvas = Canvas();
  // A fill is a device call of its own; a row of cells of one background
  // fills it once for all of them, unless it was filled already with its
  // neighbours (TcxGridRowBackgrounds).
  TRect span;
  TColor color = clNone;
  bool filled = false;
  auto setTransparent = [row](bool value) {
    for (int i = 0; i < row->CellCount(); ++i) row->FindCell(i)->EditViewInfo()->Transparent = value;
  };
  // If the row was already looked at together with its neighbours, that result is final and no
  // second fill is tried. Transparent cells leave out their own background, which would otherwise
  // be filled twice.
  if (TcxGridRowBackgrounds::Looked(canvas, row, filled, span, color)) {
    // Filled with its run already, or its cells fill themselves.
    if (filled) setTransparent(true);
  } else if (CellsOfOneBackground(row, span, color)) {
    filled = true;
    FillRowBackground(canvas, span, color);
    setTransparent(true);
  }
  // The cells' edit view infos outlive this painting, so the flag has to be taken back on every
  // way out, an exception included; a cell painted alone later must fill its own background.
  auto opaqueAgain = TScopeExit([&] {
    if (filled) setTransparent(false);
  });
  // Saving and restoring the clip takes two region calls a row; most rows
  // paint cells that leave it as it is.
  const bool saveClip = CellsMayChangeClip(row);
  if (saveClip) canvas->SaveClipRegion();
  auto restore = TScopeExit([canvas, saveClip] {
    if (saveClip) canvas->RestoreClipRegion();
  });
  {
    // Cells that only paint (they leave the clip as it is and draw no
    // custom content) learn whether to paint from the clip's bounds, read
    // once for the row.
    std::optional<TcxGridVisibleArea> visible;
    // Nor do they change the context's mapping or character spacing: their
    // texts are laid out under the modes read once for the row.
    std::optional<TcxTextContextModes> modes;
    if (!saveClip) {
      // CanPaint may have read the clip's bounds already; reusing them saves another device call.
      // This holds only because nothing in this branch changes the clip.
      if (FClipKnown)
        visible.emplace(canvas, FClip);
      else
        visible.emplace(canvas);
      modes.emplace(canvas->GetHandle());
    }
    for (int i = 0; i < row->CellCount(); ++i)
      if (TcxGridDataCellViewInfo* cell = row->FindCell(i); cell && cell->Calculated) cell->Paint(canvas);
  }
  // Painted after the block above has ended, so neither the filler nor the preview works with the
  // clip bounds and text modes that were read for the plain cells.
  if (row->CellsAreaViewInfo()->Calculated) row->CellsAreaViewInfo()->Paint(canvas);
  if (row->PreviewViewInfo() && row->PreviewHeight() != 0) row->PreviewViewInfo()->Paint(canvas);
}

bool TcxGridDataRowPainter::CanPaint() {
  // Once MainPaint has stored the answer, the row base's question is served from it without asking
  // the device again.
  if (FPaintsKnown) return FPaints;
  TcxCanvas* canvas = Canvas();
  if (TcxGridVisibleArea::Paints(canvas, ViewInfo()->Bounds)) return TcxCustomGridRowPainter::CanPaint();
  // One read of the clip's bounds answers for the row and, later, for its
  // cells, as for a run of cells (TcxGridVisibleArea): under a clip of one
  // rectangle that is the device's own answer; under a clip of several
  // (the area below and beside a header row narrower than the grid) a row
  // wholly inside a hole is painted and the device clips all of it away,
  // and the background, drawn later under a clip no wider, leaves the hole
  // alone as well. Under another mapping the device is asked as before.
  HDC dc = canvas->GetHandle();
  RECT box;
  const int kind = GetClipBox(dc, &box);
  // Without a readable clip there is nothing to compare with, so the base decides.
  if (kind == ERROR) return TcxCustomGridRowPainter::CanPaint();
  FClip = TRect{box.left, box.top, box.right, box.bottom};
  FClipKnown = true;
  if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) == GM_ADVANCED) return TcxCustomGridRowPainter::CanPaint();
  const TRect& r = ViewInfo()->Bounds;
  // The edges must truly overlap: a row from 100 to 120 is not painted under a clip starting at
  // 120, because right and bottom edges lie outside the rectangle. An empty row or an empty clip
  // region paints nothing.
  return kind != NULLREGION && r.Left < r.Right && r.Top < r.Bottom && r.Left < FClip.Right &&
         r.Right > FClip.Left && r.Top < FClip.Bottom && r.Bottom > FClip.Top;
}

void TcxGridDataRowPainter::MainPaint() {
  const bool paints = CanPaint();
  if (paints && DrawCells()) PaintCells();
  // The cells left the clip as they found it (PaintCells restores what
  // they change), so the row base's own question has the same answer.
  FPaints = paints;
  FPaintsKnown = true;
  TcxCustomGridRowPainter::MainPaint();
}

bool TcxGridNewItemRowPainter::DrawCells() {
  // Cells and info text exclude each other: while the text is shown, the cells are not painted at
  // all.
  return !static_cast<TcxGridNewItemRowViewInfo*>(ViewInfo())->ShowInfoText();
}

void TcxGridNewItemRowPainter::DrawBackground() {
  auto* row = static_cast<TcxGridNewItemRowViewInfo*>(ViewInfo());
  // With the info text shown no cell covers the content, so it is filled here in the info text's
  // colour, unless a background bitmap takes that place.
  if (row->ShowInfoText() && !row->HasBackgroundBitmap())
    FillArea(Canvas(), row->ContentBounds(), row->Params.Color);
  else
    TcxGridDataRowPainter::DrawBackground();
}

void TcxGridNewItemRowPainter::DrawSeparator() {
  auto* row = static_cast<TcxGridNewItemRowViewInfo*>(ViewInfo());
  TRect r = row->GetSeparatorBounds();
  if (IsRectEmpty(r)) return;
  TcxCustomLookAndFeelPainterClass painter = row->GetLookAndFeelPainter();
  // The separator is drawn as a header without a caption, in the colour from the view's options,
  // so it follows the current look and feel.
  painter->DrawHeader(Canvas(), r, r, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "",
                      nullptr, painter->DefaultHeaderTextColor(), row->TableView()->OptionsView()->GetNewItemRowSeparatorColor());
}

void TcxGridNewItemRowPainter::AfterPaint() {
  auto* row = static_cast<TcxGridNewItemRowViewInfo*>(ViewInfo());
  if (row->ShowInfoText() && !row->Text.empty()) {
    if (row->Params.Font) Canvas()->SetFont(row->Params.Font);
    Canvas()->GetFont()->SetColor(row->Params.TextColor);
    // A clear brush keeps the text from filling a box behind itself; the solid style is set again
    // for the drawing that follows.
    Canvas()->GetBrush()->SetStyle(bsClear);
    Canvas()->DrawText(row->Text, row->GetInfoTextBounds(), cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
    Canvas()->GetBrush()->SetStyle(bsSolid);
  }
  TcxGridDataRowPainter::AfterPaint();
}

void TcxGridExpandButtonCellPainter::DrawBorders() {
  TcxCustomGridCellPainter::DrawBorders();
  auto* cell = static_cast<TcxGridExpandButtonCellViewInfo*>(ViewInfo());
  // The right border covers only the part beside the details. The rest of that strip belongs to no
  // border and would stay unpainted without this fill.
  FillArea(Canvas(), cell->GetRightBorderRestBounds(), cell->Params.Color);
}

void TcxGridMasterDataRowPainter::DrawExpandButtonCell() {
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  if (row->ExpandButtonCellViewInfo()->Calculated) row->ExpandButtonCellViewInfo()->Paint(Canvas());
}

void TcxGridMasterDataRowPainter::DrawDetailsSite() { MasterRowViewInfo()->DetailsSiteViewInfo()->Paint(Canvas()); }

void TcxGridMasterDataRowPainter::DrawDetailsArea() {
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  if (row->DetailsAreaViewInfo()->Calculated) row->DetailsAreaViewInfo()->Paint(Canvas());
}

bool TcxGridMasterDataRowPainter::CanPaint() {
  if (TcxGridDataRowPainter::CanPaint()) return true;
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  // Details can be in sight although the test for the row itself failed, so their bounds are
  // tested as well, provided they were calculated in this layout.
  return row->DetailsCalculated() && Canvas()->RectVisible(row->DetailsSiteViewInfo()->Bounds);
}

void TcxGridMasterDataRowPainter::MainPaint() {
  // The button column and the details are drawn before the data row's own painting, which handles
  // the cells and then the row base.
  if (CanPaint()) {
    DrawExpandButtonCell();
    if (MasterRowViewInfo()->DetailsCalculated()) {
      DrawDetailsSite();
      DrawDetailsArea();
    }
  }
  TcxGridDataRowPainter::MainPaint();
}

void TcxGridGroupCellPainter::DrawBorders() {
  TcxCustomGridCellPainter::DrawBorders();
  auto* cell = static_cast<TcxGridGroupCellViewInfo*>(ViewInfo());
  if (!cell->Borders.Contains(bBottom)) return;
  // The bottom strip left of where the border starts belongs to the group.
  TRect border;
  // The qualified call gets the border at full width, as the cell's override would already have
  // shortened it. With the cell starting at 0 and the border at 19, the rest is 0 to 19; in a
  // collapsed row it is empty and nothing is filled.
  cell->TcxGridCellViewInfo::GetBorderBounds(bBottom, border);
  TRect rest{cell->Bounds.Left, border.Top, cell->GetBottomBorderLeft(), border.Bottom};
  if (IsRectEmpty(rest)) return;
  if (!DrawBackgroundBitmap(Canvas(), rest)) {
    TcxStyleDrawParams params;
    TcxCustomGridRecord* record = cell->GridRecord();
    // Asks for the group style again instead of using the cell's Params, which hold the selection
    // colours when the row is selected; the strip keeps the group's colour either way.
    cell->GroupRowViewInfo()->TableView()->Styles()->GetGroupParams(record, record ? record->Level() : 0, params);
    FillArea(Canvas(), rest, params.Color);
  }
}

void TcxGridGroupRowPainter::DrawSeparator() {
  TcxCustomGridRowPainter::DrawSeparator();
  auto* row = static_cast<TcxGridGroupRowViewInfo*>(ViewInfo());
  TRect r = row->GetLevelSeparatorBounds();
  if (IsRectEmpty(r)) return;
  TcxStyleDrawParams params;
  // No record is passed, so the strip takes the colour of the group level, not one chosen for this
  // particular record.
  row->TableView()->Styles()->GetGroupParams(nullptr, row->Level(), params);
  FillArea(Canvas(), r, params.Color);
}

void TcxGridGroupRowPainter::MainPaint() {
  auto* row = static_cast<TcxGridGroupRowViewInfo*>(ViewInfo());
  // The group cell is painted before the row base adds its parts, the same order as in data rows.
  if (CanPaint() && row->GroupCellViewInfo()->Calculated) row->GroupCellViewInfo()->Paint(Canvas());
  TcxCustomGridRowPainter::MainPaint();
}

}  // namespace tarnel::grid
