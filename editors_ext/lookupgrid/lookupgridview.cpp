// The lookup grid's layout and painting.
#include "editors_ext/lookupgrid/lookupgridview.h"

#include <algorithm>

#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/lookupgrid/lookupgrid.h"
#include "lookandfeel/classes/autowidth.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Calculates where the grid's header, rows, cells and empty gaps lie, and paints them from the
// stored result. Calculate runs headers, rows and gaps in that order, because rows hang from the
// bottom of HeaderArea and take its width, and the gaps are what both leave over. Cells are laid
// out by their column's edit view data, which is created before a row calculation and released
// after it; the edit view infos it fills stay in the cells. The painter then reads those
// rectangles and view infos, so a layout has to be in place before painting shows anything.
bool HasVerticalLines(TcxGridLines lines) { return lines == glBoth || lines == glVertical; }
bool HasHorizontalLines(TcxGridLines lines) { return lines == glBoth || lines == glHorizontal; }
// A rectangle with an inverted side counts as empty too, so one squeezed below zero width is
// skipped like a zero TRect.
bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

} // namespace

IMPLEMENT_CLASS(TcxLookupGridPartViewInfo)
IMPLEMENT_CLASS(TcxLookupGridColumnViewInfo)
IMPLEMENT_CLASS(TcxLookupGridCellViewInfo)
IMPLEMENT_CLASS(TcxLookupGridRowViewInfo)
IMPLEMENT_CLASS(TcxLookupGridViewInfo)
IMPLEMENT_CLASS(TcxLookupGridPainter)

TcxLookupGridColumnViewInfo::TcxLookupGridColumnViewInfo() = default;
// Defined here because the header only forward-declares the edit classes; the unique_ptr members
// need the complete types to delete them.
TcxLookupGridColumnViewInfo::~TcxLookupGridColumnViewInfo() = default;
TcxLookupGridCellViewInfo::TcxLookupGridCellViewInfo() = default;
TcxLookupGridCellViewInfo::~TcxLookupGridCellViewInfo() = default;

// --- TcxLookupGridViewInfo ----------------------------------------------------------------------

TcxLookupGridViewInfo::TcxLookupGridViewInfo(TcxCustomLookupGrid* grid) : FGrid(grid) {}

TcxLookupGridViewInfo::~TcxLookupGridViewInfo() = default;

TRect TcxLookupGridViewInfo::ClientBounds() { return FGrid->GetClientBounds(); }

TColor TcxLookupGridViewInfo::GetContentColor() { return FGrid->Color(); }
TFont* TcxLookupGridViewInfo::GetContentFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetContentTextColor() { return GetContentFont()->Color(); }
TFont* TcxLookupGridViewInfo::GetHeaderFont() { return FGrid->Font(); }
// Reached through the grid's painter, whose LFPainter starts out null, so SetLFPainter must have
// run before a selection colour or header height is asked for.
TColor TcxLookupGridViewInfo::GetSelectedColor() { return FGrid->Painter()->LFPainter()->DefaultSelectionColor(); }
TColor TcxLookupGridViewInfo::GetSelectedTextColor() {
  return FGrid->Painter()->LFPainter()->DefaultSelectionTextColor();
}

// Measured from the header font on the active canvas, not from HeaderArea, so it can be asked for
// before any layout has run.
int TcxLookupGridViewInfo::GetHeaderHeight() {
  TcxCanvas* canvas = FGrid->GetActiveCanvas();
  return FGrid->Painter()->LFPainter()->CalcHeaderHeight(canvas->FontHeight(GetHeaderFont()));
}

void TcxLookupGridViewInfo::Calculate() {
  BorderSize = FGrid->GetBorderWidth();
  CalculateHeaders();
  CalculateRows();
  CalculateEmptyRects();
}

// A hidden header still gets an area of full width and zero height: the columns need its width,
// and the rows start at its bottom. Without columns the zero rectangle makes CalculateRowsFrom
// stop early.
void TcxLookupGridViewInfo::CalculateHeaders() {
  Columns.clear();
  if (FGrid->Columns()->Count() == 0) {
    HeaderArea = TRect{};
    return;
  }
  HeaderArea = ClientBounds();
  HeaderArea.Bottom = HeaderArea.Top + (FGrid->Options()->ShowHeader() ? GetHeaderHeight() : 0);
  CalculateColumns();
}

// Works in two passes, since a column's final width depends on all the others: the first collects
// the wishes of each column, the second places the columns with the widths the auto-width object
// returns.
void TcxLookupGridViewInfo::CalculateColumns() {
  TcxLookupGridColumns* columns = FGrid->Columns();
  TcxCustomLookAndFeelPainterClass painter = FGrid->Painter()->LFPainter();
  TcxAutoWidthObject widths(columns->Count());
  for (int i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    auto vi = std::make_unique<TcxLookupGridColumnViewInfo>();
    vi->Column = column;
    vi->Alignment = column->HeaderAlignment();
    // Neighbors must be complete before HeaderBorderSides, which picks the header's borders from
    // them.
    if (!column->IsLeft()) vi->Neighbors.Include(bLeft);
    if (!column->IsRight()) vi->Neighbors.Include(bRight);
    vi->Borders = painter->HeaderBorderSides(vi->Neighbors);
    vi->SortOrder = column->SortOrder();
    vi->Text = column->Caption();
    InitColumnStyle(vi.get(), column);
    TcxAutoWidthItem* item = widths.AddItem();
    item->MinimumWidth = column->MinWidth();
    item->NaturalWidth = column->Width();
    item->IsFixed = column->Fixed();
    Columns.push_back(std::move(vi));
  }
  widths.AvailableSpace = HeaderArea.Right - HeaderArea.Left;
  widths.Calculate();
  // Columns are placed edge to edge. With results of 60 and 90 and a left edge of 1, they span 1
  // to 61 and 61 to 151.
  int left = HeaderArea.Left;
  for (size_t i = 0; i < Columns.size(); ++i) {
    TcxLookupGridColumnViewInfo* vi = Columns[i].get();
    int width = widths.GetItem(static_cast<int>(i))->ResultWidth;
    vi->Bounds = TRect{left, HeaderArea.Top, left + width, HeaderArea.Bottom};
    vi->ContentBounds = painter->GetHeaderContentBounds(vi->Bounds, vi->Borders);
    left += width;
  }
  // Shrinks the header to the columns when they leave space over. Rows take their right edge from
  // here, and CalculateEmptyRects takes the start of RightGap. Columns wider than the client leave
  // the area as it was.
  if (left < HeaderArea.Right) HeaderArea.Right = left;
}

// Gives the column view info a new style of the class its properties name. The cast relies on that
// class descending from TcxCustomEditStyle. The column's font goes into the style's own Font,
// because CalculateCell recolours that font from cell to cell.
void TcxLookupGridViewInfo::InitColumnStyle(TcxLookupGridColumnViewInfo* columnViewInfo, TcxLookupGridColumn* column) {
  TcxCustomEditProperties* properties = column->GetProperties();
  auto* style = static_cast<TcxCustomEditStyle*>(properties->GetStyleClass()->NewInstanceWith(nullptr));
  columnViewInfo->EditStyle.reset(style);
  style->SetButtonTransparency(ebtHideInactive);
  if (TFont* font = column->GetContentFont()) style->Font()->Assign(font);
}

// Needs the style from InitColumnStyle, which it hands to the view data. Each call must be paired
// with DestroyEditViewData, or the properties go on holding the column's provider after the
// calculation.
void TcxLookupGridViewInfo::CreateEditViewData(TcxLookupGridColumnViewInfo* columnViewInfo,
                                               TcxLookupGridColumn* column) {
  TcxCustomEditProperties* properties = column->GetProperties();
  // The column's provider answers for the properties while they lay out.
  properties->LockChanged(true);
  properties->SetDefaultValuesProvider(column->DefaultValuesProvider());
  properties->LockChanged(false);
  columnViewInfo->EditViewData.reset(properties->CreateViewData(columnViewInfo->EditStyle.get(), true));
}

// Undoes CreateEditViewData in reverse: the view data goes first, while the provider is still set,
// then the provider is cleared.
void TcxLookupGridViewInfo::DestroyEditViewData(TcxLookupGridColumnViewInfo* columnViewInfo,
                                                TcxLookupGridColumn* column) {
  columnViewInfo->EditViewData.reset();
  TcxCustomEditProperties* properties = column->GetProperties();
  properties->LockChanged(true);
  properties->SetDefaultValuesProvider(nullptr);
  properties->LockChanged(false);
}

// Takes the tallest editor among the columns, measured with a null value. It works on temporary
// view infos, so Columns stays untouched and no layout is needed beforehand. Without columns the
// result is 0.
int TcxLookupGridViewInfo::RowMinHeight() {
  TcxCanvas* canvas = FGrid->GetActiveCanvas();
  int height = 0;
  TcxEditSizeProperties size;
  for (int i = 0; i < FGrid->Columns()->Count(); ++i) {
    TcxLookupGridColumn* column = FGrid->Columns()->Items(i);
    TcxLookupGridColumnViewInfo vi;
    InitColumnStyle(&vi, column);
    CreateEditViewData(&vi, column);
    // The 2 makes room for the one-pixel inset that CalculateCell takes at the top and the bottom.
    // Editors 17 and 21 high give a row of 23.
    height = std::max(height, vi.EditViewData->GetEditSize(canvas, Null(), size).cy + 2);
    DestroyEditViewData(&vi, column);
  }
  return height;
}

// Adds the line for glBoth and glHorizontal. The closing line that glVertical puts under the last
// data row is not part of this height.
int TcxLookupGridViewInfo::GetRowHeight() {
  int height = RowMinHeight();
  if (HasHorizontalLines(FGrid->Options()->GridLines())) height += GetGridLineWidth();
  return height;
}

// Returns null for a row outside the current layout, such as one scrolled out of view, so callers
// must check.
TcxLookupGridRowViewInfo* TcxLookupGridViewInfo::FindRow(int rowIndex) const {
  for (const auto& row : Rows)
    if (row->RowIndex == rowIndex) return row.get();
  return nullptr;
}

// Starts from an empty layout each time. Forward builds rows downwards from topRowIndex; Backward
// takes topRowIndex as the last row and only counts how many fit above and including it, leaving
// Rows empty.
void TcxLookupGridViewInfo::CalculateRowsFrom(int topRowIndex, TTopRowMode mode) {
  Rows.clear();
  CalculatedRowCount = 0;
  WholeRowCount = 0;
  RowArea = TRect{};
  WholeRowArea = TRect{};
  if (HeaderArea.Right - HeaderArea.Left < 1) return;
  // Must come before the view data is created below: RowMinHeight ends by clearing the provider of
  // each column's properties, which would undo what CreateEditViewData has just set.
  FRowMinHeight = RowMinHeight();
  RowArea = TRect{HeaderArea.Left, HeaderArea.Bottom, HeaderArea.Right, HeaderArea.Bottom};
  WholeRowArea = RowArea;
  for (auto& column : Columns) CreateEditViewData(column.get(), column->Column);
  // Runs on the normal path and on an exception, so that no column keeps its view data or
  // provider.
  auto release = [&] {
    for (auto& column : Columns) DestroyEditViewData(column.get(), column->Column);
  };
  try {
    int rowCount = FGrid->RowCount();
    int clientBottom = ClientBounds().Bottom;
    int top = RowArea.Top;
    // Adds one row and tells whether to go on. The row that crosses the client bottom is
    // calculated, so its visible part gets painted, but it isn't whole. With a top of 20, rows of
    // 30 and a bottom of 100, rows end at 50, 80 and 110: three calculated, two whole. A row
    // ending exactly at the bottom is whole, and the next one is still tried.
    auto place = [&](int rowIndex) {
      CalculateRow(rowIndex, top, rowIndex == rowCount - 1);
      ++CalculatedRowCount;
      const TRect& bounds = Rows.back()->Bounds;
      if (bounds.Bottom > clientBottom) return false;
      ++WholeRowCount;
      WholeRowArea.Bottom = bounds.Bottom;
      return true;
    };
    if (mode == TTopRowMode::Backward) {
      // Fits rows from the top index upwards, one under the other by count.
      int fitting = 0;
      // Despite its name this is a running bottom edge, starting at the header's bottom, which is
      // why it can be compared with clientBottom.
      int height = RowArea.Top;
      for (int rowIndex = topRowIndex; rowIndex >= 0; --rowIndex) {
        int rowHeight = FRowMinHeight + (HasHorizontalLines(FGrid->Options()->GridLines()) ? GetGridLineWidth() : 0);
        if (height + rowHeight > clientBottom) break;
        height += rowHeight;
        ++fitting;
      }
      WholeRowCount = fitting;
      CalculatedRowCount = fitting;
    } else {
      for (int rowIndex = topRowIndex; rowIndex < rowCount; ++rowIndex)
        if (!place(rowIndex)) break;
    }
    // A first row taller than the room below the header still counts as one, so that a forward
    // layout with rows doesn't report zero visible rows.
    if (CalculatedRowCount > 0 && WholeRowCount == 0) WholeRowCount = 1;
  } catch (...) {
    release();
    throw;
  }
  release();
  RowArea.Bottom = Rows.empty() ? RowArea.Top : Rows.back()->Bounds.Bottom;
}

void TcxLookupGridViewInfo::CalculateRows() {
  FTopRowMode = TTopRowMode::Forward;
  CalculateRowsFrom(FGrid->TopRowIndex(), TTopRowMode::Forward);
  FTopRowMode = TTopRowMode::None;
}

// Builds one row at top and moves top on to where the next row starts. Bounds take in the grid
// lines, ContentBounds leave them out.
void TcxLookupGridViewInfo::CalculateRow(int rowIndex, int& top, bool isLastDataRow) {
  TcxCustomDataController* dataController = FGrid->DataController();
  TcxGridLines lines = FGrid->Options()->GridLines();
  int lineWidth = GetGridLineWidth();
  auto row = std::make_unique<TcxLookupGridRowViewInfo>();
  row->RowIndex = rowIndex;
  // Rows are in display order, so after a sort the record index differs from the row index; the
  // values are read by record.
  row->RecordIndex = dataController->GetRowInfo(rowIndex).RecordIndex;
  row->Focused = rowIndex == dataController->GetFocusedRowIndex();
  row->Bounds = TRect{RowArea.Left, top, RowArea.Right, top + FRowMinHeight};
  row->ContentBounds = row->Bounds;
  for (size_t i = 0; i < Columns.size(); ++i) {
    auto cell = std::make_unique<TcxLookupGridCellViewInfo>();
    cell->ColumnIndex = static_cast<int>(i);
    cell->Bounds = TRect{Columns[i]->Bounds.Left, top, Columns[i]->Bounds.Right, top + FRowMinHeight};
    cell->ContentBounds = cell->Bounds;
    bool last = i + 1 == Columns.size();
    // The line lies inside the column's width: a cell from 0 to 64 keeps its Bounds and has
    // content up to 63. The last cell is left out, as its line belongs to the row.
    if (HasVerticalLines(lines) && !last) {
      cell->ContentBounds.Right -= lineWidth;
      cell->Borders.Include(bRight);
    }
    row->Cells.push_back(std::move(cell));
  }
  // The last cell's line is the row's right border; with horizontal lines
  // only, the row still keeps a line at its right edge.
  if (HasVerticalLines(lines) || lines == glHorizontal) {
    row->Borders.Include(bRight);
    row->ContentBounds.Right -= lineWidth;
    if (!row->Cells.empty()) row->Cells.back()->ContentBounds.Right -= lineWidth;
  }
  int clientBottom = ClientBounds().Bottom;
  // With vertical lines only, the last data row still gets a bottom line to close the grid, unless
  // it already ends on the client's bottom edge. Of 20 rows, row 19 can have it and rows 0 to 18
  // don't.
  bool bottomLine = HasHorizontalLines(lines) ||
                    (lines == glVertical && isLastDataRow && FTopRowMode != TTopRowMode::Backward &&
                     row->Bounds.Bottom != clientBottom);
  if (bottomLine) {
    // Only Bounds grow, so the line falls below the content. A row at 20 with a height of 23 has
    // content to 43 and ends at 44, where the next row starts.
    row->Bounds.Bottom += lineWidth;
    row->Borders.Include(bBottom);
    for (auto& cell : row->Cells) cell->Bounds.Bottom += lineWidth;
  }
  top = row->Bounds.Bottom;
  RowArea.Bottom = top;
  Rows.push_back(std::move(row));
  // Cells are calculated last, when their ContentBounds are final. The row has been moved into
  // Rows by now, hence the access through back().
  for (auto& cell : Rows.back()->Cells) CalculateCell(Rows.back().get(), cell.get());
}

// Works only between CreateEditViewData and DestroyEditViewData. All cells of a column share one
// style, so its colours are set afresh for each cell before Prepare reads the style.
void TcxLookupGridViewInfo::CalculateCell(TcxLookupGridRowViewInfo* row, TcxLookupGridCellViewInfo* cell) {
  TcxCustomDataController* dataController = FGrid->DataController();
  TcxLookupGridColumnViewInfo* column = Columns[static_cast<size_t>(cell->ColumnIndex)].get();
  TcxCustomEditViewData* viewData = column->EditViewData.get();
  if (!viewData) return;
  bool selected = dataController->IsRowSelected(row->RowIndex);
  // Relies on row->Focused, which both callers set beforehand.
  cell->Focused = row->Focused && FGrid->FocusedColumnIndex() == cell->ColumnIndex;
  TcxCustomEditStyle* style = column->EditStyle.get();
  // Selection colours need a row that is both selected and focused. The focused cell in it keeps
  // the content colours and so stands out from the rest of the row.
  bool highlight = selected && row->Focused && !cell->Focused;
  style->SetColor(highlight ? GetSelectedColor() : GetContentColor());
  style->Font()->SetColor(highlight ? GetSelectedTextColor() : GetContentTextColor());
  viewData->Prepare(style, true);
  cell->EditViewInfo.reset(viewData->NewViewInfo());
  TcxCustomEditProperties* properties = viewData->Properties;
  Variant value;
  // A row without a record leaves the value at its default. Otherwise the properties decide
  // whether the editor gets the raw value or the display text.
  if (row->RecordIndex >= 0) {
    if (properties->GetDataValueSource(false) != evsValue)
      value = Variant(dataController->GetDisplayText(row->RecordIndex, cell->ColumnIndex));
    else
      value = dataController->GetValue(row->RecordIndex, cell->ColumnIndex);
  }
  TcxCanvas* canvas = FGrid->GetActiveCanvas();
  viewData->EditValueToDrawValue(canvas, value, cell->EditViewInfo.get());
  // Leaves a one-pixel ring around the editor, which DrawCell fills with the editor's background
  // colour.
  TRect r = cell->ContentBounds;
  r.Left += 1;
  r.Top += 1;
  r.Right -= 1;
  r.Bottom -= 1;
  viewData->Calculate(canvas, r, false, cell->EditViewInfo.get(), {}, 0, {-1, -1});
}

// Renews the focused flag and the cells' view infos, while bounds, borders and RecordIndex stay.
// It suits a change of focus or selection, not one that resizes rows or puts another record in the
// row.
void TcxLookupGridViewInfo::RecalculateRow(TcxLookupGridRowViewInfo* row) {
  row->Focused = row->RowIndex == FGrid->DataController()->GetFocusedRowIndex();
  for (auto& column : Columns) CreateEditViewData(column.get(), column->Column);
  try {
    for (auto& cell : row->Cells) CalculateCell(row, cell.get());
  } catch (...) {
    for (auto& column : Columns) DestroyEditViewData(column.get(), column->Column);
    throw;
  }
  for (auto& column : Columns) DestroyEditViewData(column.get(), column->Column);
}

void TcxLookupGridViewInfo::CalculateEmptyRects() {
  TRect client = ClientBounds();
  RightGap = HeaderArea.Right < client.Right && !IsEmptyRect(HeaderArea)
                 ? TRect{HeaderArea.Right, client.Top, client.Right, client.Bottom}
                 : TRect{};
  if (IsEmptyRect(HeaderArea)) RightGap = TRect{};
  // Without columns RowArea is a zero rectangle, so its bottom of 0 could lie above a client area
  // that starts below a border. Starting at client.Top makes BottomGap the whole client area.
  int rowsBottom = IsEmptyRect(HeaderArea) && Rows.empty() ? client.Top : RowArea.Bottom;
  BottomGap = rowsBottom < client.Bottom ? TRect{client.Left, rowsBottom, client.Right, client.Bottom} : TRect{};
}

// Tries a forward layout and, if space is left under the last row, counts back from that row. With
// 100 rows, 8 of them fitting, and 98 wanted, the trial places 98 and 99, last becomes 99, and the
// result is 99 - 8 + 1 = 92. The trial overwrites the stored columns, rows and gaps, and a
// backward pass leaves Rows empty, so Calculate has to run before painting.
int TcxLookupGridViewInfo::GetNearestTopRowIndex(int topRowIndex) {
  int result = topRowIndex;
  try {
    FTopRowMode = TTopRowMode::Forward;
    CalculateHeaders();
    CalculateRowsFrom(topRowIndex, TTopRowMode::Forward);
    CalculateEmptyRects();
    if (!IsEmptyRect(BottomGap) && FGrid->RowCount() > 0) {
      int last = std::min(topRowIndex + std::max(WholeRowCount, 1) - 1, FGrid->RowCount() - 1);
      FTopRowMode = TTopRowMode::Backward;
      CalculateRowsFrom(last, TTopRowMode::Backward);
      result = last - WholeRowCount + 1;
    }
  } catch (...) {
    FTopRowMode = TTopRowMode::None;
    throw;
  }
  FTopRowMode = TTopRowMode::None;
  return std::max(result, 0);
}

// --- TcxLookupGridPainter -----------------------------------------------------------------------

TcxLookupGridPainter::TcxLookupGridPainter(TcxCustomLookupGrid* grid) : FGrid(grid) {}

TcxLookupGridPainter::~TcxLookupGridPainter() = default;

TcxCanvas* TcxLookupGridPainter::Canvas() { return FGrid->GetActiveCanvas(); }

void TcxLookupGridPainter::Paint() {
  DrawBorder();
  DrawContent();
}

// Besides painting the border it narrows the clipping to the client area, so it must come before
// the content: a partly visible last row or an overwide column would otherwise paint over the
// border.
void TcxLookupGridPainter::DrawBorder() {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  if (vi->BorderSize == 0) return;
  FLFPainter->PaintBorder(Canvas(), FGrid->GetFullClientRect());
  Canvas()->IntersectClipRect(FGrid->GetClientBounds());
}

void TcxLookupGridPainter::DrawContent() {
  DrawHeaders();
  DrawEmptyArea();
  DrawRows();
}

void TcxLookupGridPainter::DrawHeaders() {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  if (IsEmptyRect(vi->HeaderArea)) return;
  TcxCanvas* canvas = Canvas();
  TFont* font = vi->GetHeaderFont();
  for (auto& column : vi->Columns) {
    TRect text = column->ContentBounds;
    text.Left += 2;
    text.Top += 2;
    text.Right -= 2;
    text.Bottom -= 2;
    TRect mark;
    bool sorted = column->SortOrder != soNone;
    if (sorted) {
      int markWidth = FLFPainter->GetSortArrowAreaSize().cx;
      // The sort mark takes the right end of the text area and the caption gets the rest. A text
      // area from 4 to 60 with a mark of 16 gives a mark from 44 to 60 and text up to 44. In a
      // narrower column the mark stops at the text's left edge.
      mark = TRect{std::max(text.Right - markWidth, text.Left), text.Top, text.Right, text.Bottom};
      text.Right = mark.Left;
    }
    FLFPainter->DrawHeader(canvas, column->Bounds, text, column->Neighbors, column->Borders, cxbsNormal,
                           column->Alignment, vaCenter, false, true, column->Text, font, font->Color(),
                           vi->GetHeaderColor());
    if (sorted) FLFPainter->DrawSortArrow(canvas, mark, column->SortOrder == soAscending);
  }
}

void TcxLookupGridPainter::DrawEmptyArea() {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  TcxCanvas* canvas = Canvas();
  canvas->SetBrushColor(FGrid->Color());
  if (!IsEmptyRect(vi->RightGap)) canvas->FillRect(vi->RightGap);
  if (!IsEmptyRect(vi->BottomGap)) canvas->FillRect(vi->BottomGap);
}

void TcxLookupGridPainter::DrawRows() {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  if (IsEmptyRect(vi->RowArea)) return;
  // Both limits are needed: a backward pass counts rows without building them, so
  // CalculatedRowCount can exceed the size of Rows.
  for (int i = 0; i < vi->CalculatedRowCount && i < static_cast<int>(vi->Rows.size()); ++i)
    DrawRow(vi->Rows[static_cast<size_t>(i)].get());
}

// The focus rectangle comes last, since the cells would paint over it. A popup grid shows it even
// without having the keyboard focus.
void TcxLookupGridPainter::DrawRow(TcxLookupGridRowViewInfo* row) {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  TcxCanvas* canvas = Canvas();
  int lineWidth = vi->GetGridLineWidth();
  for (auto& cell : row->Cells) {
    if (!cell->Borders.Empty()) canvas->FrameRect(cell->Bounds, vi->GetGridColor(), lineWidth, cell->Borders);
    DrawCell(cell.get());
  }
  if (!row->Borders.Empty()) canvas->FrameRect(row->Bounds, vi->GetGridColor(), lineWidth, row->Borders);
  if (row->Focused && (FGrid->Focused() || FGrid->IsPopup())) canvas->DrawFocusRect(row->ContentBounds);
}

void TcxLookupGridPainter::DrawCell(TcxLookupGridCellViewInfo* cell) {
  if (!cell->EditViewInfo) return;
  TcxCanvas* canvas = Canvas();
  cell->EditViewInfo->Paint(canvas);
  // Fills the ring left by the inset in CalculateCell, so a highlighted row shows its colour right
  // up to the grid lines.
  canvas->FrameRect(cell->ContentBounds, cell->EditViewInfo->BackgroundColor, 1);
}

}  // namespace tarnel::editors_ext
