/*
 * Extends the base table controller with horizontal scrolling, a new-item row, header clicks, drag
 * scrolling and a customization form. The horizontal offset changes only in SetLeftPos, so keys,
 * scroll bar, drag timer and MakeItemVisible share its clamping and its layout update. The
 * new-item row is focused through a flag of the data controller, so focus, key and visibility code
 * tests for it before turning to the base class. Layout is read through TableViewInfo, which can
 * be null. State that outlives a single call, such as the pressed column, the drag timer and the
 * form, is reset on every path that ends it.
 */
#include "grid/controller/gridtablecontroller.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "editors/properties/classinstance.h"
#include "grid/control/gridcontrol.h"
#include "grid/customization/customizationform.h"
#include "grid/dragobjects/tabledragobjects.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/hittest/gridhittest.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "platform/controls/timer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridTableController)

namespace {
// Pixels a line step of the columns scrolls, and the width of the edge
// zones in which a drag scrolls the columns.
constexpr int kLeftPosStep = 10;
constexpr int kDragScrollZone = 15;
// Milliseconds between two steps. At 10 pixels a step the columns move about 286 pixels a second
// while the mouse stays in an edge zone.
constexpr uint32_t kDragScrollInterval = 35;
// Hit-test codes of a details site tab and of an expand button.
constexpr int kHitTestDetailsSiteTab = 50, kHitTestExpandButton = 103;
}  // namespace

TcxGridTableController::TcxGridTableController(TcxCustomGridView* gridView)
    : TcxCustomGridTableController(gridView) {}

TcxGridTableController::~TcxGridTableController() {
  // The timer's handler captures this controller, so it must not fire once destruction has begun.
  FDragScrollTimer.reset();
  // The view turns customization off before it goes; a form still open
  // here is freed without events.
  if (TcxGridTableCustomizationForm* form = FCustomizationForm) {
    // Both fields are reset before Free, so that a call to SetCustomization(false) made while the
    // form goes finds nothing left to do.
    FCustomizationForm = nullptr;
    FCustomization = false;
    form->Free();
  }
}

TcxGridTableView* TcxGridTableController::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

// Null when the view has no view info or one of another kind, so callers test the result before
// they read the layout.
TcxGridTableViewInfo* TcxGridTableController::TableViewInfo() const {
  return dynamic_cast<TcxGridTableViewInfo*>(GridView()->ViewInfo());
}

// --- Column markers ---------------------------------------------------------------------------------------------

void TcxGridTableController::SetMovingColumn(TcxGridColumn* value) {
  if (FMovingColumn == value) return;
  FMovingColumn = value;
  if (TcxGridSite* site = Site()) site->Invalidate();
}

void TcxGridTableController::SetSizingColumn(TcxGridColumn* value) {
  if (FSizingColumn == value) return;
  FSizingColumn = value;
  if (TcxGridSite* site = Site()) site->Invalidate();
}

void TcxGridTableController::SetPressedColumn(TcxGridColumn* value) {
  if (FPressedColumn == value) return;
  TcxGridColumn* prev = FPressedColumn;
  FPressedColumn = value;
  // On a press the new column's header is repainted; on a release, where value is null, it is the
  // header just let go.
  InvalidateColumnHeaders(value ? value : prev);
}

// A column can show in the header strip and in the group-by box at once, so both are looked at. A
// negative index, as for a hidden or ungrouped column, or one beyond the items laid out, is passed
// over.
void TcxGridTableController::InvalidateColumnHeaders(TcxGridColumn* column) {
  TcxGridTableViewInfo* info = TableViewInfo();
  // A column that left the view has no headers to repaint.
  if (!column || !info || TableView()->IndexOfItem(column) < 0) return;
  if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo()) {
    int index = column->VisibleIndex();
    if (index >= 0 && index < header->Count()) header->Items(index)->Invalidate();
  }
  if (TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo()) {
    int index = column->GroupIndex();
    if (index >= 0 && index < box->Count()) box->Items(index)->Invalidate();
  }
}

// --- Horizontal scrolling ---------------------------------------------------------------------------------------

int TcxGridTableController::MaxLeftPos() {
  TcxGridTableViewInfo* info = TableViewInfo();
  if (!info) return 0;
  // With 900 pixels of columns in a client width of 600 the limit is 300. Columns narrower than
  // the client would give a negative limit, which is raised to 0.
  return std::max(0, info->DataWidth() - info->GetClientWidth());
}

// Callers may pass any number. With a limit of 300, a request for 320 ends at 300, and asking
// again returns early without touching the layout or raising the event.
void TcxGridTableController::SetLeftPos(int value) {
  value = std::clamp(value, 0, MaxLeftPos());
  if (value == FLeftPos) return;
  // Needed for the distance of the move: going from 100 to 110 offsets the content by 100 - 110 =
  // -10, which is to the left.
  int previous = FLeftPos;
  FLeftPos = value;
  // The calculated layout moves sideways (rows lay out the cells of columns
  // coming into view); under an update lock it is laid out anew later.
  if (TableView()->CanOffsetHorizontally())
    TableView()->Offset(0, previous - value, 0);
  else
    LeftPosChanged();
  TableView()->DoLeftPosChanged();
}

void TcxGridTableController::LeftPosChanged() { TableView()->LayoutChanged(true); }

void TcxGridTableController::RecheckTopRecordIndex() {
  TcxCustomGridTableController::RecheckTopRecordIndex();
  // The columns may have become narrower or the client wider, which lowers the limit. Setting the
  // position to itself clamps it again and does nothing if it still fits.
  SetLeftPos(FLeftPos);
}

// --- Scroll bars ------------------------------------------------------------------------------------------------

void TcxGridTableController::InitScrollBarsParameters() {
  TcxGridTableViewInfo* info = TableViewInfo();
  if (!info) return;
  // The horizontal bar counts pixels with the client width as its page. For 900 pixels of columns
  // and a page of 600 the range is 0 to 899, and the last thumb position, 899 - 600 + 1 = 300,
  // equals MaxLeftPos.
  SetScrollBarInfo(sbHorizontal, 0, info->DataWidth() - 1, kLeftPosStep, info->GetClientWidth(), FLeftPos, true,
                   CanHScrollBarHide());
  // The vertical bar counts records instead, with the number of records in view as its page. The
  // record count may include the extra step for a cut-off detail.
  SetScrollBarInfo(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, GetVisibleRecordCount(TopRecordIndex(), true),
                   GetScrollBarPos(), true, true);
}

// The position goes both ways: the bar proposes one and gets back the one in force after clamping,
// so the thumb shows where the view really is.
void TcxGridTableController::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  if (kind == sbHorizontal) {
    TRect area;
    if (TcxGridTableViewInfo* info = TableViewInfo()) info->GetScrollableAreaBounds(area);
    switch (code) {
      case scLineUp: SetLeftPos(FLeftPos - kLeftPosStep); break;
      case scLineDown: SetLeftPos(FLeftPos + kLeftPosStep); break;
      case scPageUp: SetLeftPos(FLeftPos - area.Width()); break;
      case scPageDown: SetLeftPos(FLeftPos + area.Width()); break;
      // The columns follow the thumb while it is dragged, whatever the data mode, so its release
      // needs no case of its own.
      case scTrack: SetLeftPos(position); break;
      default: break;
    }
    position = FLeftPos;
    return;
  }
  bool gridMode = DataController()->IsGridMode();
  switch (code) {
    case scLineUp: ScrollRecords(false, 1); break;
    case scLineDown: ScrollRecords(true, 1); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    // A grid-mode view scrolls when the thumb is released, another while
    // it is dragged.
    case scPosition:
      if (gridMode) SetScrollBarPos(position);
      break;
    case scTrack:
      if (!gridMode) SetScrollBarPos(position);
      break;
    default: break;
  }
  position = GetScrollBarPos();
}

void TcxGridTableController::ShowNextPage() {
  int top = TopRecordIndex();
  if (top == -1) return;
  // With 5 rows in view from row 10 the new top is 10 + 5 - 1 = 14, the last row of the old page.
  // With one row in view that sum would give 10 again and the view would be stuck, so it moves on
  // by one row.
  int visible = GetVisibleRecordCount(top, true);
  // One row of the page shown stays in view.
  SetTopRecordIndex(visible == 1 ? top + 1 : top + visible - 1);
}

void TcxGridTableController::ShowPrevPage() {
  int top = TopRecordIndex();
  if (top == -1) return;
  bool gridMode = DataController()->IsGridMode();
  int visible = GetVisibleRecordCount(top, true);
  // Counted upwards from the top row, that row included, as the number that fits there can differ
  // from the number in view now. With top 10 and 5 rows fitting, the new top is 10 - 5 + 1 = 6,
  // and row 10 becomes the last of the page.
  int above = GetVisibleRecordCount(top, false);
  // Above row 0 there is nothing to show unless the view is in grid mode, where the loaded rows
  // are only a part of the dataset. A full page is then assumed.
  if (top == 0) {
    if (!gridMode) return;
    above = visible;
  }
  // A count of top + 1 means that counting stopped at row 0 and not for want of room. With top 2,
  // 3 rows above and 5 visible, the count is raised to 5 and the index asked for is 2 - 5 + 1 =
  // -2.
  if (gridMode && above == top + 1 && above < visible) above = visible;
  // Only the old top row itself fits, so the sum below would give the same row again.
  if (above == 1) SetTopRecordIndex(top - 1);
  else if (gridMode) SetTopRecordIndex(top - above + 1);
  else InternalSetTopRecordIndex(top - above + 1);
}

// --- The last master row's detail -------------------------------------------------------------------------------

bool TcxGridTableController::IsLastRecordDetailPartlyVisible(bool considerAnyCount) {
  TcxGridTableView* view = TableView();
  TcxGridTableViewInfo* info = TableViewInfo();
  if (!view->IsMaster() || !info) return false;
  TcxGridRowsViewInfo* rows = info->RowsViewInfo();
  // A page of a single row counts only if the caller asks for it through considerAnyCount.
  if (!rows || (rows->RowCount() <= 1 && !considerAnyCount)) return false;
  int visible = GetVisibleRecordCount(TopRecordIndex(), true);
  // The base count is called by its qualified name because this class's own version calls this
  // method, which would recurse without end. With 20 records and 5 in view only a top index of 15
  // passes, meaning that the view is scrolled to its last record.
  if (TcxCustomGridTableController::GetScrollBarRecordCount() - visible != TopRecordIndex()) return false;
  TcxCustomGridRowViewInfo* last = rows->Rows(rows->RowCount() - 1);
  auto* row = last ? dynamic_cast<TcxGridMasterDataRow*>(last->GridRecord()) : nullptr;
  if (!row || !row->Expanded() || !row->ActiveDetailGridViewExists()) return false;
  TcxCustomGridView* detail = row->ActiveDetailGridView();
  return detail && view->IsDetailVisible(detail) && !detail->Controller()->IsDataFullyVisible();
}

int TcxGridTableController::GetMaxTopRecordIndex() {
  // Allows one step beyond the usual end, so that the last master row can move up and show more of
  // its detail. The test holds again after the step, for instance at top 16 with 4 of 20 records
  // in view, so scrolling can go on while the detail is cut off.
  if (IsLastRecordDetailPartlyVisible(false)) return TopRecordIndex() + 1;
  return TcxCustomGridTableController::GetMaxTopRecordIndex();
}

int TcxGridTableController::GetScrollBarRecordCount() {
  int count = TcxCustomGridTableController::GetScrollBarRecordCount();
  // The scroll bar needs one more record for the extra step that GetMaxTopRecordIndex allows; the
  // two have to agree.
  return IsLastRecordDetailPartlyVisible(false) ? count + 1 : count;
}

bool TcxGridTableController::IsDataFullyVisible() {
  bool result = TcxCustomGridTableController::IsDataFullyVisible();
  if (TableView()->IsMaster()) result = result && !IsLastRecordDetailPartlyVisible(false);
  return result;
}

// --- The new-item row -------------------------------------------------------------------------------------------

TcxCustomGridRecord* TcxGridTableController::NewItemRecord() {
  // Null also serves as the sign that the view has no new-item row, which is how the methods below
  // use it.
  TcxCustomGridTableViewData* data = TableView()->ViewData();
  return data && data->HasNewItemRecord() ? data->NewItemRecord() : nullptr;
}

bool TcxGridTableController::NewItemRecordFocused() {
  return NewItemRecord() && DataController()->NewItemRowFocused();
}

void TcxGridTableController::FocusNewItemRecord() {
  if (TcxCustomGridRecord* record = NewItemRecord()) FocusRecord(record);
}

TcxCustomGridRecord* TcxGridTableController::GetFocusedRecord() {
  TcxCustomGridRecord* record = TcxCustomGridTableController::GetFocusedRecord();
  // The base class may find no record while the new-item row has the focus. Returning the row here
  // lets callers such as DoKeyDown treat it like any other focused record.
  if (!record && NewItemRecordFocused()) record = NewItemRecord();
  return record;
}

bool TcxGridTableController::CanAppend() {
  return TcxCustomGridTableController::CanAppend() && !NewItemRecordFocused();
}

bool TcxGridTableController::CanDelete(bool checkOptions) {
  return TcxCustomGridTableController::CanDelete(checkOptions) && !NewItemRecordFocused();
}

void TcxGridTableController::FocusLost() {
  // The row gives up its focus first, so the base class handles the loss with the flag already
  // off.
  if (NewItemRecordFocused()) DataController()->SetNewItemRowFocused(false);
  TcxCustomGridTableController::FocusLost();
}

// Moving onto the new-item row and moving off it are handled here. Without such a row, or when the
// record already has the focus, only the base class acts.
void TcxGridTableController::FocusRecord(TcxCustomGridRecord* record) {
  TcxCustomGridRecord* newItem = NewItemRecord();
  TcxCustomGridRecord* focused = GetFocusedRecord();
  if (newItem && record != focused) {
    if (record == newItem) {
      // The new-item row has no row index: the data controller marks it
      // focused instead of focusing a row.
      record->SetFocused(true);
      record->SetSelected(true);
      // The record may not have taken the focus, so the view follows only if the record really has
      // it.
      if (FocusMakesViewFocused && record->Focused()) TableView()->SetFocused(true);
      return;
    }
    if (focused == newItem) {
      // Leaving the new-item row may post its record and build the rows
      // anew: the target is found again by its data record.
      int recordIndex = record ? record->RecordIndex() : -1;
      // Deselected before it loses the focus, since losing it is the step that may rebuild the
      // rows.
      newItem->SetSelected(false);
      newItem->SetFocused(false);
      if (recordIndex != -1) record = TableView()->ViewData()->GetRecordByRecordIndex(recordIndex);
    }
  }
  TcxCustomGridTableController::FocusRecord(record);
}

void TcxGridTableController::MakeRecordVisible(TcxCustomGridRecord* record) {
  if (record && record == NewItemRecord()) {
    // The new-item row stays put above the rows: only the master's row
    // is brought into view.
    if (TcxCustomGridTableController* master = MasterController()) {
      int masterIndex = TableView()->GetMasterGridRecordIndex();
      if (masterIndex >= 0) master->MakeRecordVisible(master->TableView()->GetRecordByIndex(masterIndex));
    }
    return;
  }
  TcxCustomGridTableController::MakeRecordVisible(record);
}

// --- Keys -------------------------------------------------------------------------------------------------------

void TcxGridTableController::DoKeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomDataController* data = DataController();
  bool gridMode = data->IsGridMode();
  bool newItemFocused = NewItemRecordFocused();
  // The first record of the records, or of the dataset in grid mode.
  auto onFirstRecord = [&] {
    // False when the view has no new-item row, so a true result also tells the callers that there
    // is a row to move up to.
    if (newItemFocused || !NewItemRecord() || FocusedRecordIndex() == -1) return false;
    // In grid mode row 0 is only the first loaded record, so the dataset must stand at its
    // beginning as well.
    return gridMode ? FocusedRecordIndex() == 0 && data->IsBOF() : IsFirstRecordFocused();
  };
  // These keys are tried before the base class sees them. Setting the key to 0 marks it as used
  // and ends its handling.
  switch (key) {
    case VK_PRIOR:
      if (newItemFocused) {
        key = 0;
        return;
      }
      if (onFirstRecord()) {
        FocusNewItemRecord();
        key = 0;
        return;
      }
      break;
    case VK_NEXT:
      if (newItemFocused) {
        // Page Down from the new-item row enters the rows at the top one in view and does not
        // scroll a page.
        ChangeFocusedRecordIndex(TopRecordIndex());
        key = 0;
        return;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // If no cell takes the focus, the key goes on to the base class, and if that leaves it too,
      // the columns scroll by a line step below.
      if (FocusNextCell(key == VK_RIGHT, true)) {
        key = 0;
        return;
      }
      break;
    default:
      break;
  }
  TcxCustomGridTableController::DoKeyDown(key, shift);
  if (key == 0) return;
  // Read only now because the base class may have moved the focus.
  TcxCustomGridRecord* focused = GetFocusedRecord();
  bool cells = focused && focused->HasCells() && TableView()->OptionsSelection()->CellSelect();
  switch (key) {
    case VK_END:
      // Within a row of selectable cells End goes to the last cell. With Ctrl, or without such
      // cells, it goes to the last record, which grid mode has to fetch through the data
      // controller. Home mirrors this.
      if (!shift.Contains(ssCtrl) && cells) FocusNextItem(-1, false, false, true);
      else if (gridMode) data->GotoLast();
      else FocusNextRecord(-1, false, false, true);
      break;
    case VK_HOME:
      if (!shift.Contains(ssCtrl) && cells) FocusNextItem(-1, true, false, true);
      else if (gridMode) data->GotoFirst();
      else FocusNextRecord(-1, true, false, true);
      break;
    case VK_LEFT:
      SetLeftPos(FLeftPos - kLeftPosStep);
      break;
    case VK_RIGHT:
      SetLeftPos(FLeftPos + kLeftPosStep);
      break;
    case VK_UP:
      // Up on the new-item row itself does nothing, as that row lies above all the others.
      if (onFirstRecord()) FocusNewItemRecord();
      else if (!NewItemRecordFocused()) FocusNextRecord(FocusedRecordIndex(), false, true, false);
      break;
    case VK_DOWN:
      // Down enters the rows at the top one in view, which need not be record 0.
      if (NewItemRecordFocused()) ChangeFocusedRecordIndex(TopRecordIndex());
      else FocusNextRecord(FocusedRecordIndex(), true, true, false);
      break;
    default:
      break;
  }
}

bool TcxGridTableController::IsKeyForMultiSelect(uint16_t key, TShiftState shift, bool focusChanged) {
  if (TcxCustomGridTableController::IsKeyForMultiSelect(key, shift, focusChanged)) return true;
  if (key == VK_UP || key == VK_DOWN) return true;
  if (key != VK_HOME && key != VK_END) return false;
  TcxCustomGridRecord* focused = GetFocusedRecord();
  // Home and End move between records only where there are no cells to move through, and only then
  // can they extend a selection of records. This is the cell test of DoKeyDown turned round.
  return !TableView()->OptionsSelection()->CellSelect() || !focused || !focused->HasCells();
}

// --- Header clicks ----------------------------------------------------------------------------------------------

void TcxGridTableController::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomGridTableController::MouseUp(button, shift, x, y);
  TcxGridSite* site = Site();
  // The pressed column is still needed here, so it is cleared only afterwards. A release outside
  // the drag area does not count as a click and sorts nothing.
  if (FPressedColumn && site && site->PointInDragArea(x, y)) SortByHeaderClick(FPressedColumn, shift);
  SetPressedColumn(nullptr);
}

void TcxGridTableController::SortByHeaderClick(TcxGridColumn* column, TShiftState shift) {
  if (!column->CanSort()) return;
  cxShowHourglass();
  // The guard puts the cursor back on every way out, also when sorting throws.
  auto hourglass = TScopeExit([] { cxHideHourglass(); });
  TcxGridTableView* view = TableView();
  {
    // Clearing the old sorting and setting the new one fall under one lock. The block ends it
    // before the focused record is brought into view, so that this works on the new order.
    view->BeginUpdate();
    auto done = TScopeExit([view] { view->EndUpdate(); });
    if (shift.Contains(ssCtrl)) {
      column->SetSortOrder(soNone);
    } else {
      // The order it had before the others' sorting is cleared decides.
      bool wasAscending = column->SortOrder() == soAscending;
      // A plain click leaves this column as the only sorting, while Shift, or a click on a grouped
      // column, keeps the others. For an ascending column the flag is read as true before the
      // clearing, so it turns descending; read later, the order could already be gone.
      if (!shift.Contains(ssShift) && column->GroupIndex() == -1) DataController()->ClearSorting(true);
      column->SetSortOrder(wasAscending ? soDescending : soAscending);
    }
  }
  MakeFocusedRecordVisible();
  DesignerModified();
}

void TcxGridTableController::CancelMouseOperations() {
  TcxCustomGridTableController::CancelMouseOperations();
  // Without this the timer would go on scrolling the columns after the mouse operation was given
  // up.
  SetDragScrollDirection(dirNone);
  SetPressedColumn(nullptr);
}

void TcxGridTableController::EndDragAndDrop(bool accepted) {
  TcxCustomGridTableController::EndDragAndDrop(accepted);
  SetDragScrollDirection(dirNone);
  SetPressedColumn(nullptr);
}

// --- Drag scrolling ---------------------------------------------------------------------------------------------

TcxDirection TcxGridTableController::HorzDragScrollDirection(int x, int y) {
  TcxGridTableViewInfo* info = TableViewInfo();
  if (!info) return dirNone;
  // The columns scroll across the rows and the strips above and below
  // them alike: a header dragged along the header strip scrolls too.
  TRect area;
  info->GetScrollableAreaBounds(area);
  area.Top = info->Bounds.Top;
  area.Bottom = info->Bounds.Bottom;
  // With an area from 40 to 400 the left zone covers x from 40 to 54 and the right one from 385 to
  // 399; outside the area nothing scrolls. Where the area is too narrow for both zones the left
  // one wins.
  if (!PtInRect(area, TPoint{x, y})) return dirNone;
  if (x < area.Left + kDragScrollZone) return dirLeft;
  if (x >= area.Right - kDragScrollZone) return dirRight;
  return dirNone;
}

TcxDirection TcxGridTableController::GetDragScrollDirection(int x, int y) {
  TcxDirection direction = TcxCustomGridTableController::GetDragScrollDirection(x, y);
  // The base class's direction goes first, so the columns scroll only where it has none to give.
  return direction != dirNone ? direction : HorzDragScrollDirection(x, y);
}

// Looks at the horizontal zones alone, unlike GetDragScrollDirection, so this check never starts a
// vertical scroll.
void TcxGridTableController::CheckDragScrolling(const TPoint& p) {
  SetDragScrollDirection(HorzDragScrollDirection(p.X, p.Y));
}

void TcxGridTableController::SetDragScrollDirection(TcxDirection value) {
  // Mouse moves report the same direction again and again. Restarting the timer each time would
  // keep it from firing while the mouse moves.
  if (value == FDragScrollDirection) return;
  FDragScrollTimer.reset();
  FDragScrollDirection = value;
  if (value == dirNone) return;
  FDragScrollTimer = std::make_unique<TTimer>(nullptr);
  FDragScrollTimer->SetInterval(kDragScrollInterval);
  FDragScrollTimer->SetOnTimer([this](TObject*) { DragScrollStep(); });
}

bool TcxGridTableController::CanScroll(TcxDirection direction) {
  switch (direction) {
    case dirLeft:
      return FLeftPos != 0;
    case dirRight:
      // Clamps the next step as SetLeftPos would. With a limit of 300 a step from 295 still
      // reaches 300, while at 300 nothing is left to scroll.
      return std::clamp(FLeftPos + kLeftPosStep, 0, MaxLeftPos()) != FLeftPos;
    case dirUp:
      return TopRecordIndex() != 0;
    case dirDown: {
      // Tries one step on a copy and lets CheckTopRecordIndex correct it. If the current top comes
      // back, the end is reached.
      int top = TopRecordIndex() + 1;
      CheckTopRecordIndex(top);
      return top != TopRecordIndex();
    }
    default:
      return false;
  }
}

void TcxGridTableController::ScrollInDirection(TcxDirection direction) {
  switch (direction) {
    case dirLeft: SetLeftPos(FLeftPos - kLeftPosStep); break;
    case dirRight: SetLeftPos(FLeftPos + kLeftPosStep); break;
    case dirUp: ScrollRecords(false, 1); break;
    case dirDown: ScrollRecords(true, 1); break;
    default: break;
  }
}

void TcxGridTableController::DragScrollStep() {
  TcxDirection direction = FDragScrollDirection;
  // The timer keeps running at the end of the range, so scrolling resumes by itself if there is
  // room again.
  if (!CanScroll(direction)) return;
  auto* object = IsDragAndDropActive() ? dynamic_cast<TcxGridDragAndDropObject*>(GetDragAndDropObject()) : nullptr;
  // The drag object is told before the content moves and again after the repaint, so that what it
  // draws over the site can be taken off and put back around the move.
  if (object) object->BeforeScrolling();
  ScrollInDirection(direction);
  if (!object) return;
  TcxGridSite* site = Site();
  // Paints at once, so that AfterScrolling works over the moved content and not ahead of a pending
  // paint.
  if (site && site->HandleAllocated()) site->Update();
  object->AfterScrolling();
  // The arrows and the acceptance follow the layout under the mouse.
  if (site && site->HandleAllocated()) {
    // The mouse may have stayed still while the content moved, so no mouse message would come. Its
    // position is read and a drag move is run from here.
    TPoint p = site->ScreenToClient(cxGetMousePos());
    bool accepted = false;
    site->DragAndDrop(p, accepted);
  }
}

// --- Filter popup -----------------------------------------------------------------------------------------------

TClass TcxGridTableController::GetFilterPopupClass() { return &TcxGridFilterPopup::StaticClass(); }

TcxGridFilterPopup* TcxGridTableController::FilterPopup() {
  TcxGridTableView* view = TableView();
  // The popup is built only if the view has none yet, so repeated calls return the same one.
  if (TcxGridFilterPopup* popup = cxGridFilterPopup(view, false)) return popup;
  TcxGridSite* site = view->GetSite();
  if (!site) return nullptr;
  // The site owns it, so it never outlives the window it shows over.
  TcxGridFilterPopup* popup =
      cxNewInstance<TcxGridFilterPopup>(GetFilterPopupClass(), "FilterPopup", view).release();
  popup->SetTransient(true);
  // The smart pointer gave up the popup when it was made, so from this call on the site is what
  // frees it.
  site->InsertComponent(popup);
  return popup;
}

// --- Other overrides --------------------------------------------------------------------------------------------

bool TcxGridTableController::IsDesignHitTest(TcxCustomGridHitTest* hitTest) {
  if (TcxCustomGridTableController::IsDesignHitTest(hitTest)) return true;
  if (!hitTest) return false;
  int code = hitTest->HitTestCode();
  return code == kHitTestDetailsSiteTab || code == kHitTestExpandButton;
}

bool TcxGridTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* column) {
  TcxCustomGridTableItem* forced = ForcingWidthItem;
  if (!forced || !column || forced->VisibleIndex() < 0 || column->VisibleIndex() < 0) return false;
  if (forced == column) return true;
  // The forced column and those before it stay fixed while the ones after it take up the
  // difference. With five visible columns and the one at index 2 forced, 0 to 2 are fixed and 3
  // and 4 adapt. If the last is forced, none comes after it, so only that column is fixed and the
  // others adapt.
  bool forcedIsLast = forced->VisibleIndex() == TableView()->VisibleItemCount() - 1;
  return !forcedIsLast && column->VisibleIndex() < forced->VisibleIndex();
}

TcxCustomGridDragOpenInfo* TcxGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* hitTest) {
  if (TcxCustomGridDragOpenInfo* info = TcxCustomGridTableController::GetDragOpenInfo(hitTest)) return info;
  auto* tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(hitTest);
  TcxGridTableViewInfo* info = TableViewInfo();
  if (!tab || !tab->Level || !info || !info->RowsViewInfo()) return nullptr;
  // The tab sits in the details site of the master row laid out under it.
  TcxGridRowsViewInfo* rows = info->RowsViewInfo();
  // The hit test names the level but not the row, and several expanded master rows can show a tab
  // of the same level. The position under the mouse tells them apart.
  for (int i = 0; i < rows->RowCount(); ++i) {
    TcxCustomGridRowViewInfo* row = rows->Rows(i);
    auto* master = row ? dynamic_cast<TcxGridMasterDataRow*>(row->GridRecord()) : nullptr;
    if (master && PtInRect(row->Bounds, tab->Pos)) return new TcxGridDragOpenInfoMasterDataRowTab(tab->Level, master);
  }
  return nullptr;
}

void TcxGridTableController::MakeItemVisible(TcxCustomGridTableItem* item) {
  TcxGridTableViewInfo* info = TableViewInfo();
  if (!item || !info || item->VisibleIndex() < 0) return;
  TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  if (!header || item->VisibleIndex() >= header->Count()) return;
  // This can scroll and lay out the view anew, which is why the header is fetched afresh in the
  // lambda below and not through the pointer taken above.
  MakeFocusedRecordVisible();
  if (!item->CanScroll()) return;
  TRect area;
  info->GetScrollableAreaBounds(area);
  auto cell = [&] { return info->HeaderViewInfo()->Items(item->VisibleIndex())->Bounds; };
  TRect r = cell();
  // A column from 350 to 450 in an area from 0 to 400 is moved by 50 and ends at 300 to 400. One
  // as wide as the area or wider skips this step and is only aligned at its left edge.
  if (r.Width() < area.Width() && r.Right > area.Right) {
    SetLeftPos(FLeftPos + r.Right - area.Right);
    // Scrolling may have changed the header, so the index is checked and the bounds are read
    // again.
    if (item->VisibleIndex() >= info->HeaderViewInfo()->Count()) return;
    r = cell();
  }
  if (r.Left < area.Left) SetLeftPos(FLeftPos - (area.Left - r.Left));
}

// --- Customization form ----------------------------------------------------------------------------------------

TClass TcxGridTableController::GetCustomizationFormClass() {
  return &TcxGridTableCustomizationForm::StaticClass();
}

void TcxGridTableController::GetCustomizationFormDefaultBounds(TRect& r) {
  // Bounds kept from before win. The default is a form of 180 by 300 in the bottom right corner of
  // the site's client area, in screen coordinates.
  if (!IsRectEmpty(FCustomizationFormBounds)) {
    r = FCustomizationFormBounds;
    return;
  }
  TcxGridSite* site = Site();
  TRect client = site->ClientRect();
  TPoint corner = site->ClientToScreen(TPoint{client.Right, client.Bottom});
  r = TRect{corner.X - 180, corner.Y - 300, corner.X, corner.Y};
}

void TcxGridTableController::SetCustomization(bool value) {
  if (FCustomization == value) return;
  if (value) {
    // Held by a smart pointer until it has its bounds, so an exception on the way frees the form
    // and leaves customization off.
    std::unique_ptr<TcxGridTableCustomizationForm> form =
        cxNewInstance<TcxGridTableCustomizationForm>(GetCustomizationFormClass(), ClassName(), this);
    form->AfterConstruction();
    TRect r;
    GetCustomizationFormDefaultBounds(r);
    form->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FCustomizationForm = form.release();
    // Set before the form shows, so code that runs during Show already finds customization on.
    FCustomization = true;
    FCustomizationForm->Show();
  } else {
    TcxGridTableCustomizationForm* form = FCustomizationForm;
    // Cleared before the form is freed, so a nested call that turns customization off returns at
    // the first test.
    FCustomizationForm = nullptr;
    FCustomization = false;
    // A form whose own destruction led here must not be freed a second time.
    if (form && !form->ComponentState().Contains(csDestroying)) form->Free();
  }
  if (TcxGridControl* grid = Control()) grid->SendNotifications(4);
  // Raised for turning on and for turning off, but not for a value that was already set, as that
  // returns at the top.
  TableView()->DoCustomization();
}

}  // namespace tarnel::grid
