// Record cells, record layouts, the records area, the table view info
// and their painters.
#include "grid/tableviewinfo/customtableviewinfo.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "editors/properties/classinstance.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/tablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/hittest/gridhittest.h"
#include "grid/items/gridtableitem.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableview/tableviewoptions.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "editors_ext/navigator/navigatorviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/painters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Lays out, hit-tests and paints the rows of a table view, together with the navigator beside its
// horizontal scroll bar. The table view info owns a records area, which makes one layout per
// record on demand, counted from the first record index downwards or upwards. A full layout goes
// through BeforeCalculating, CalculateContent and AfterCalculating; a scroll goes through
// DoOffset, which keeps the rows that stay. Visible records are counted by a second view info of
// the same class, marked as internal by its first record override. Mouse presses go from a cell to
// its record, which expands or focuses.
IMPLEMENT_CLASS(TcxGridTableCellViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRecordViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRecordsViewInfo)
IMPLEMENT_CLASS(TcxCustomGridTableViewInfoCacheItem)
IMPLEMENT_CLASS(TcxCustomGridTableViewInfoCache)
IMPLEMENT_CLASS(TcxCustomGridTableViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRecordPainter)
IMPLEMENT_CLASS(TcxCustomGridRecordsPainter)
IMPLEMENT_CLASS(TcxCustomGridTablePainter)
IMPLEMENT_CLASS(TcxNavigatorSiteViewInfo)
IMPLEMENT_CLASS(TcxNavigatorSitePainter)

// --- Selection rule -----------------------------------------------------------------------------

bool cxGridTableCellSelected(TcxCustomGridTableView* view, TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                             bool canDrawSelected, bool alwaysSelected) {
  // Two rules share this function. A cell that is always selected follows its whole record, and
  // then HideSelection takes the highlight away while the control has no focus. Any other cell
  // leaves the answer to the view, which is given the item as well.
  if (!canDrawSelected || !record) return false;
  if (alwaysSelected)
    return view->DrawRecordSelected(record) &&
           (view->IsControlFocused() || !view->OptionsSelection()->HideSelection());
  return view->DrawRecordItemSelected(record, item);
}

// --- Cells of a record --------------------------------------------------------------------------

TcxGridTableCellViewInfo::TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* recordViewInfo)
    : TcxCustomGridViewCellViewInfo(recordViewInfo->GridViewInfo()), FRecordViewInfo(recordViewInfo) {}

TcxCustomGridRecord* TcxGridTableCellViewInfo::GridRecord() const { return FRecordViewInfo->GridRecord(); }

TcxCustomGridTableView* TcxGridTableCellViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(GetGridView());
}

bool TcxGridTableCellViewInfo::Selected() {
  // -1 means not worked out yet, 0 and 1 are the kept answers. Calculate sets it back to -1, so a
  // change of selection shows in a cell only after that.
  if (FSelected == -1) FSelected = CalculateSelected() ? 1 : 0;
  return FSelected == 1;
}

bool TcxGridTableCellViewInfo::CalculateSelected() {
  // No item is passed: a cell of this base class belongs to the record as a whole.
  return cxGridTableCellSelected(GridView(), GridRecord(), nullptr, CanDrawSelected(), IsAlwaysSelected());
}

TBitmap* TcxGridTableCellViewInfo::GetBackgroundBitmap() { return FRecordViewInfo->GetBackgroundBitmap(); }

TClass TcxGridTableCellViewInfo::GetHitTestClass() { return &TcxGridRecordHitTest::StaticClass(); }

void TcxGridTableCellViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
  if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(hitTest)) recordHitTest->SetGridRecord(GridRecord());
}

void TcxGridTableCellViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  FSelected = -1;
  TcxCustomGridViewCellViewInfo::Calculate(leftBound, topBound, width, height);
}

bool TcxGridTableCellViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  // The record may focus itself and so rebuild the layout: this cell goes
  // on only when it survived.
  TcxCustomGridViewInfo* viewInfo = GridViewInfo();
  viewInfo->AddWatchedCell(this);
  bool handled = FRecordViewInfo->MouseDown(hitTest, button, shift);
  bool alive = viewInfo->IsCellAlive(this);
  // A cell that did not survive may use only locals from here on, which is why viewInfo was
  // fetched before the call and the watch is taken off only for a living cell.
  if (!alive) return handled;
  viewInfo->RemoveWatchedCell(this);
  if (handled) TcxCustomGridViewCellViewInfo::MouseDown(hitTest, button, shift);
  return handled;
}

// --- Record layout ------------------------------------------------------------------------------

TcxCustomGridRecordViewInfo* TcxCustomGridRecordViewInfoMeta::CreateRecordViewInfo(
    TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record) const {
  // Only the metaclass of a concrete record layout can make one; a class that keeps this default
  // fails at its first row instead of giving a null layout.
  throw EInvalidOperation(Format("%s is abstract and cannot lay out a record", {ClassName()}));
}

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                                         TcxCustomGridRecord* record)
    : TcxCustomGridViewCellViewInfo(recordsViewInfo->GridViewInfo()), FRecordsViewInfo(recordsViewInfo),
      FRecord(record) {
  // A record points back to one layout only, the first that takes it. A second layout of the same
  // record, such as one made for counting, finds ViewInfo set and leaves it alone; FOwnsRecordLink
  // remembers which of them must clear the link.
  if (FRecord && !FRecord->ViewInfo) {
    FRecord->ViewInfo = this;
    FRecord->ViewInfoLink = this;
    FOwnsRecordLink = true;
  }
}

TcxCustomGridRecordViewInfo::~TcxCustomGridRecordViewInfo() {
  MarkDestroying();
  // Only the owner of the link clears it. Otherwise freeing a counting layout would cut the record
  // off from the row on screen.
  if (FRecord && FOwnsRecordLink) {
    FRecord->ViewInfo = nullptr;
    FRecord->ViewInfoLink = nullptr;
  }
}

// Empties the layout so that it can serve another record. Until Rebind gives it one, FindItem
// answers null for its place, so painting, hit tests and site updates pass it by.
void TcxCustomGridRecordViewInfo::Unbind() {
  if (FRecord && FOwnsRecordLink) {
    FRecord->ViewInfo = nullptr;
    FRecord->ViewInfoLink = nullptr;
  }
  FRecord = nullptr;
  FOwnsRecordLink = false;
  PrepareForReuse();
}

// Expects a layout emptied by Unbind: the link of an earlier record is not cleared here. The kept
// selection state and the expand button belong to the old record and are reset; the bounds need a
// new Calculate.
void TcxCustomGridRecordViewInfo::Rebind(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record) {
  FRecordsViewInfo = recordsViewInfo;
  FRecord = record;
  FDrawSelected = -1;
  ExpandButtonBounds = TRect{};
  if (FRecord && !FRecord->ViewInfo) {
    FRecord->ViewInfo = this;
    FRecord->ViewInfoLink = this;
    FOwnsRecordLink = true;
  }
}

// Called for a record that is going away, so its link fields are not written, only forgotten. The
// destructor then finds no record and does not touch freed memory.
void TcxCustomGridRecordViewInfo::RecordDestroyed() {
  FRecord = nullptr;
  FOwnsRecordLink = false;
}

TcxCustomGridTableView* TcxCustomGridRecordViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCustomGridTableViewInfo* TcxCustomGridRecordViewInfo::TableViewInfo() const {
  return FRecordsViewInfo->GridViewInfo();
}

bool TcxCustomGridRecordViewInfo::Expanded() { return FRecord && FRecord->Expanded(); }

bool TcxCustomGridRecordViewInfo::DrawFocused() { return FRecord && FRecord->DrawFocused(); }

bool TcxCustomGridRecordViewInfo::DrawSelected() {
  // Kept like the selection of a cell: -1 until first asked, then 0 or 1 until Calculate or Rebind
  // resets it.
  if (FDrawSelected == -1) FDrawSelected = CalculateDrawSelected() ? 1 : 0;
  return FDrawSelected == 1;
}

bool TcxCustomGridRecordViewInfo::CalculateDrawSelected() {
  return FRecord && FRecord->DrawSelected();
}

// The place in the records area, found by a linear search and -1 when the layout is not in the
// list. It counts from the first record laid out and is not the record's own index.
int TcxCustomGridRecordViewInfo::Index() const { return FRecordsViewInfo->IndexOf(this); }

void TcxCustomGridRecordViewInfo::CalculateExpandButtonBounds(TRect& r) {
  TRect area;
  GetExpandButtonAreaBounds(area);
  // A row without bounds or without a button area gets an empty rectangle, which BeforePaint takes
  // as nothing to draw.
  if (IsRectEmpty(Bounds) || IsRectEmpty(area)) {
    r = TRect{};
    return;
  }
  TcxCustomGridTableViewInfo* viewInfo = TableViewInfo();
  int size = viewInfo->ExpandButtonSize();
  // The glyph stands at the indent from the left and is centred in height. An area at left 10, top
  // 100 and 20 high, with size 9 and indent 3, gives (13, 105, 22, 114); the odd pixel goes below.
  r.Left = area.Left + viewInfo->ExpandButtonIndent;
  r.Top = area.Top + (area.Height() - size) / 2;
  r.Right = r.Left + size;
  r.Bottom = r.Top + size;
}

bool TcxCustomGridRecordViewInfo::GetHideFocusRect() { return GridView()->OptionsSelection()->HideFocusRect(); }
bool TcxCustomGridRecordViewInfo::HasFocusRect() { return GridView()->OptionsSelection()->InvertSelect(); }

bool TcxCustomGridRecordViewInfo::CanSelectByMouse(TcxCustomGridHitTest* hitTest) {
  auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(hitTest);
  return recordHitTest && recordHitTest->CanSelect();
}

bool TcxCustomGridRecordViewInfo::FocusRecordByMouse(TcxCustomGridHitTest* hitTest, TMouseButton button,
                                                     TShiftState shift) {
  TcxCustomGridTableView* view = GridView();
  // Focusing a record can run code that frees the view, and this layout with it. The view clears
  // the guard in that case, so after the call only the local guard may be looked at, and false
  // tells that the view is gone.
  TcxCustomGridView* guard = view;
  view->AddFreeGuard(&guard);
  view->Controller()->FocusRecord(FRecord);
  if (!guard) return false;
  guard->RemoveFreeGuard(&guard);
  return true;
}

void TcxCustomGridRecordViewInfo::GetBoundsForItem(TcxCustomGridTableItem* item, TRect& r) {
  if (item)
    GetCellBoundsForItem(item, r);
  else
    r = Bounds;
}

TcxCanvas* TcxCustomGridRecordViewInfo::GetCanvas() { return GridViewInfo()->GetCanvas(); }

TBitmap* TcxCustomGridRecordViewInfo::GetBackgroundBitmap() { return FRecordsViewInfo->BackgroundBitmap; }

int TcxCustomGridRecordViewInfo::GetHeight() {
  // Heights are kept in the view's cache by record index, so several layouts of one record,
  // counting ones included, measure it once. A record without an index, or with one past the end
  // of the cache, is measured each time and stored nowhere.
  if (!FRecord || FRecord->Index() < 0) return CalculateHeight();
  TcxCustomGridViewInfoCache* cache = GridView()->ViewInfoCache();
  if (FRecord->Index() >= cache->GetCount()) return CalculateHeight();
  auto* item = static_cast<TcxCustomGridTableViewInfoCacheItem*>(cache->GetItem(FRecord->Index()));
  if (!item->IsHeightAssigned) item->SetHeight(CalculateHeight());
  return item->Height;
}

int TcxCustomGridRecordViewInfo::GetWidth() { return FRecordsViewInfo->Bounds.Width(); }

bool TcxCustomGridRecordViewInfo::GetVisible() {
  if (!FRecord) return false;
  int index = Index();
  // VisibleCount counts from the first layout: with 8 visible, places 0 to 7 are visible and a
  // layout at place 8 is not, though it exists.
  return index >= 0 && index < FRecordsViewInfo->VisibleCount;
}

TClass TcxCustomGridRecordViewInfo::GetHitTestClass() { return &TcxGridRecordHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxCustomGridRecordViewInfo::GetPainterClass() {
  return &TcxCustomGridRecordPainter::StaticClass();
}

void TcxCustomGridRecordViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
  if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(hitTest)) recordHitTest->SetGridRecord(FRecord);
}

TcxCustomGridHitTest* TcxCustomGridRecordViewInfo::GetHitTest(const TPoint& p) {
  // The expand button is tried before the cell itself, and its whole area counts, not just the
  // glyph. Records that cannot expand skip this, so the same point falls to the row.
  if (FRecord && FRecord->Expandable()) {
    TRect area;
    GetExpandButtonAreaBounds(area);
    if (PtInRect(area, p)) {
      auto* hitTest = GetSharedHitTest<TcxGridExpandButtonHitTest>(p);
      InitHitTest(hitTest);
      return hitTest;
    }
  }
  return TcxCustomGridViewCellViewInfo::GetHitTest(p);
}

// The base goes first. A left press on the expand button then toggles the record and ends there,
// without focusing it. Other left or right presses focus the record if the hit test allows it and
// the site has the focus.
bool TcxCustomGridRecordViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  bool handled = TcxCustomGridViewCellViewInfo::MouseDown(hitTest, button, shift);
  if (!FRecord) return handled;
  if (!handled && button == mbLeft && hitTest && hitTest->InheritsFrom(&TcxGridExpandButtonHitTest::StaticClass())) {
    FRecord->SetExpanded(!FRecord->Expanded());
    return true;
  }
  if ((button == mbLeft || button == mbRight) && CanSelectByMouse(hitTest) && GridView()->GetSite()->IsFocused()) {
    // The focus change may rebuild the rows and free this layout, so nothing after it reads a
    // member.
    FocusRecordByMouse(hitTest, button, shift);
    handled = true;
  }
  return handled;
}

void TcxCustomGridRecordViewInfo::Offset(int dx, int dy) {
  TcxCustomGridViewCellViewInfo::Offset(dx, dy);
  // The expand button keeps a rectangle of its own, which the base does not know; without this the
  // glyph would stay behind when the row scrolls.
  OffsetRect(ExpandButtonBounds, dx, dy);
}

void TcxCustomGridRecordViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  FDrawSelected = -1;
  // -1 asks for the natural size: the width of the records area and the height from GetHeight. The
  // expand button comes after the base call because its placing reads Bounds.
  if (width == -1) width = GetWidth();
  if (height == -1) height = GetHeight();
  TcxCustomGridViewCellViewInfo::Calculate(leftBound, topBound, width, height);
  if (FRecord && FRecord->Expandable())
    CalculateExpandButtonBounds(ExpandButtonBounds);
  else
    ExpandButtonBounds = TRect{};
}

// --- Records area -------------------------------------------------------------------------------

TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* gridViewInfo)
    : FGridViewInfo(gridViewInfo) {}

TcxCustomGridRecordsViewInfo::~TcxCustomGridRecordsViewInfo() {
  // The area owns its row layouts; each one clears its record's link as it goes.
  for (TcxCustomGridRecordViewInfo* item : FItems) delete item;
}

TcxCustomGridTableView* TcxCustomGridRecordsViewInfo::GridView() const { return FGridViewInfo->TableView(); }

int TcxCustomGridRecordsViewInfo::MaxCount() {
  int first = FGridViewInfo->FirstRecordIndex();
  int count = GridView()->ViewData()->RecordCount();
  // How many layouts the first record leaves room for. With 100 records and first 95, counting
  // down gives 5 (95 to 99) and counting up gives 96 (95 to 0). No records, or a first index below
  // zero, gives none.
  if (count == 0 || first < 0) return 0;
  return FGridViewInfo->CalculateDown ? std::max(0, count - first) : std::min(first + 1, count);
}

TcxCustomGridRecord* TcxCustomGridRecordsViewInfo::GetRecord(int index) {
  int first = FGridViewInfo->FirstRecordIndex();
  // Place 2 from first record 10 is record 12 when laid out downwards and record 8 when laid out
  // upwards.
  int recordIndex = FGridViewInfo->CalculateDown ? first + index : first - index;
  return GridView()->ViewData()->GetRecordByIndex(recordIndex);
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::FindItem(int index) const {
  // Never makes a layout, unlike Items: a place out of range, empty or unbound answers null, so
  // the loops over Count() can pass it by.
  if (index < 0 || index >= Count()) return nullptr;
  TcxCustomGridRecordViewInfo* item = FItems[static_cast<size_t>(index)];
  return item && item->GridRecord() ? item : nullptr;
}

int TcxCustomGridRecordsViewInfo::IndexOf(const TcxCustomGridRecordViewInfo* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::Items(int index) {
  if (index < 0 || index >= MaxCount())
    throw EListError(Format("%s: record layout %d out of range (0..%d)", {ClassName(), index, MaxCount() - 1}));
  // Layouts are made in order with no gaps: asking for place 4 when two exist makes 2, 3 and 4.
  // They are only made here, not calculated, and the record of each follows from Count() at that
  // moment, which OffsetRecords relies on.
  while (Count() <= index) {
    TcxCustomGridRecord* record = GetRecord(Count());
    if (!record) throw EListError(Format("%s: no record at layout %d", {ClassName(), Count()}));
    FItems.push_back(CreateItem(GetItemClass(record), record));
  }
  return FindItem(index);
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::CreateItem(TClass cls, TcxCustomGridRecord* record) {
  // The cast is not checked, so the class that GetItemClass gives for a record must be one of
  // record layouts.
  return static_cast<const TcxCustomGridRecordViewInfoMeta*>(cls)->CreateRecordViewInfo(this, record);
}

bool TcxCustomGridRecordsViewInfo::CanCallEditingController() {
  // A layout made for counting or for a size must not move or close the user's editor; only the
  // layout that is shown tells the editing controller.
  return !FGridViewInfo->IsInternalUseChain() && !FGridViewInfo->IsCalculatingSize();
}

void TcxCustomGridRecordsViewInfo::BeforeCalculate() {
  BackgroundBitmap = GetBackgroundBitmap();
  TcxCustomGridTableView* view = GridView();
  // The editing controller hears of the layout before the items' editor view data is made, and
  // AfterCalculate goes the other way round: the data is freed first, then the controller is told.
  if (CanCallEditingController()) view->Controller()->EditingController()->BeforeViewInfoCalculation();
  InitItemsEditViewData();
}

void TcxCustomGridRecordsViewInfo::AfterCalculate() {
  TcxCustomGridTableView* view = GridView();
  FreeItemsEditViewData();
  if (CanCallEditingController()) view->Controller()->EditingController()->AfterViewInfoCalculation();
}

void TcxCustomGridRecordsViewInfo::InitItemsEditViewData() {
  // The users are counted, so nested calls share one set. The first call makes the data and a
  // second only raises the count to 2; the frees then go from 2 to 1, which keeps it, and from 1
  // to 0, which frees it.
  if (FEditViewDataUsers++ > 0) return;
  TcxCustomGridTableView* view = GridView();
  for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->InitDefaultEditViewData();
}

void TcxCustomGridRecordsViewInfo::FreeItemsEditViewData() {
  // A free without a matching init is ignored, which keeps the count from going below zero.
  if (FEditViewDataUsers == 0 || --FEditViewDataUsers > 0) return;
  TcxCustomGridTableView* view = GridView();
  for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->FreeDefaultEditViewData();
}

void TcxCustomGridRecordsViewInfo::BeforeRecalculation() {
  // Cells are about to change, so the mouse position is brought up to date and the kept search
  // cell, a plain pointer to a cell, is dropped.
  FGridViewInfo->UpdateMousePos();
  InvalidateIncSearchingCell();
}

void TcxCustomGridRecordsViewInfo::GetBounds(TRect& r) { r = FGridViewInfo->GetClientBounds(); }

TcxGridTableDataCellViewInfo* TcxCustomGridRecordsViewInfo::GetIncSearchingCellViewInfo() {
  // Looked up once and then kept, even when the answer is null. The pointer goes stale when the
  // rows move or are rebuilt, so both DoOffset and BeforeRecalculation invalidate it.
  if (!FIncSearchingCellValid) {
    TcxCustomGridTableController* controller = GridView()->Controller();
    TcxCustomGridTableItem* item = controller->IsIncSearching() ? controller->IncSearchingItem() : nullptr;
    FIncSearchingCell = item ? item->GetFocusedCellViewInfo() : nullptr;
    FIncSearchingCellValid = true;
  }
  return FIncSearchingCell;
}

bool TcxCustomGridRecordsViewInfo::GetCellAutoHeight() { return GridView()->OptionsView()->CellAutoHeight(); }

TBitmap* TcxCustomGridRecordsViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxCustomGridTableBackgroundBitmaps::bbContent);
}

void TcxCustomGridRecordsViewInfo::ViewShown() {
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRecordViewInfo* item = FindItem(i)) item->ViewShown();
}

void TcxCustomGridRecordsViewInfo::UpdateSite(bool visible) {
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRecordViewInfo* item = FindItem(i)) item->UpdateSite(visible);
}

// At least one row must stay for an offset to be worth it: with 10 layouts, moves of up to 9
// either way pass and 10 asks for a full layout.
bool TcxCustomGridRecordsViewInfo::CanOffset(int count) { return Count() > 0 && std::abs(count) < Count(); }

int TcxCustomGridRecordsViewInfo::GetRealIndex(int index) {
  int first = FGridViewInfo->FirstRecordIndex();
  // The reverse of GetRecord: with first record 10, record 12 is at place 2 downwards and record 8
  // is at place 2 upwards. A record before the first gives a negative place, which FindItem turns
  // into null.
  return FGridViewInfo->CalculateDown ? index - first : first - index;
}

TcxCustomGridHitTest* TcxCustomGridRecordsViewInfo::GetHitTest(const TPoint& p) {
  for (int i = 0; i < Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = FindItem(i);
    // A layout that was made but not calculated has no bounds of its own yet, so it cannot be hit.
    // The first row that answers wins.
    if (item && item->Calculated)
      if (TcxCustomGridHitTest* hitTest = item->GetHitTest(p)) return hitTest;
  }
  return nullptr;
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetRealItem(TcxCustomGridRecord* record,
                                                                      int recordIndex) {
  int index = GetRealIndex(recordIndex);
  if (index < -1 || index >= Count()) return nullptr;
  return FindItem(index);
}

void TcxCustomGridRecordsViewInfo::Calculate() {
  BeforeCalculate();
  // Runs even when CalculateBounds throws; otherwise the count of editor view data users would
  // stay up and the data would never be freed.
  auto done = TScopeExit([this] { AfterCalculate(); });
  CalculateBounds();
}

// Scrolls by whole records, count above zero towards the end. The first record index must already
// be the new one, since new layouts take their records from it. With 10 layouts and a count of 3,
// places 0 to 2 are dropped, 7 rows move and places 7 to 9 are made; with -3 the last three go and
// three new ones come in front.
void TcxCustomGridRecordsViewInfo::OffsetRecords(int count) {
  PixelScrollSize = 0;
  if (count == 0) return;
  // The rows that come in lay their cells out through each item's shared
  // editor view data, as a full layout does, not through one made per cell.
  InitItemsEditViewData();
  // The flag is put back to what it was, not to false, so that an offset inside another one does
  // not end the outer one's state.
  const bool nested = FGridViewInfo->OffsettingRecords();
  FGridViewInfo->SetOffsettingRecords(true);
  auto done = TScopeExit([this, nested] {
    FGridViewInfo->SetOffsettingRecords(nested);
    FreeItemsEditViewData();
  });
  int moved = std::min(std::abs(count), Count());
  // Measured while the leaving rows are still in the list. For a move back the size is taken
  // further down, once the rows that come in have been laid out.
  if (count > 0) PixelScrollSize = GetPixelScrollSize(count);
  // The layouts that leave the area go; the kept ones take their places.
  if (count > 0) {
    for (int i = 0; i < moved; ++i) DropItem(FItems[static_cast<size_t>(i)]);
    FItems.erase(FItems.begin(), FItems.begin() + moved);
  } else {
    for (int i = Count() - moved; i < Count(); ++i) DropItem(FItems[static_cast<size_t>(i)]);
    FItems.erase(FItems.end() - moved, FItems.end());
  }
  int kept = Count();
  if (count > 0)
    for (int i = 0; i < kept; ++i) OffsetItem(i, PixelScrollSize);
  int maxCount = MaxCount();
  // Near the end the new top may leave fewer records than there are kept layouts: with 20 records
  // and top 17 only 3 fit, so the rest go and kept shrinks with them.
  if (Count() > maxCount) {
    for (int i = maxCount; i < Count(); ++i) DropItem(FItems[static_cast<size_t>(i)]);
    FItems.resize(static_cast<size_t>(maxCount));
    kept = std::min(kept, maxCount);
  }
  if (count > 0) {
    // Only as many rows come in as went out, and no more than there are records. With 7 kept and 3
    // moved but a maximum of 8, just place 7 is made.
    for (int i = kept; i < std::min(kept + moved, maxCount); ++i)
      if (TcxCustomGridRecordViewInfo* item = Items(i)) item->Calculate(GetItemLeftBound(i), GetItemTopBound(i));
  } else {
    // New layouts in front: made past the end, then moved to the start.
    std::vector<TcxCustomGridRecordViewInfo*> keptItems(FItems.begin(), FItems.end());
    // The list must be empty here, because Items takes the record for a new layout from Count():
    // starting at 0 gives the records from the new top on, not those after the kept rows.
    FItems.clear();
    for (int i = 0; i < std::min(moved, maxCount); ++i) Items(i);
    FItems.insert(FItems.end(), keptItems.begin(), keptItems.end());
    for (int i = 0; i < std::min(moved, maxCount); ++i)
      if (TcxCustomGridRecordViewInfo* item = FindItem(i)) item->Calculate(GetItemLeftBound(i), GetItemTopBound(i));
    // Only now are the new front rows laid out, so only now can the distance be taken by which the
    // kept rows behind them must move.
    PixelScrollSize = GetPixelScrollSize(count);
    for (int i = std::min(moved, maxCount); i < Count(); ++i) OffsetItem(i, PixelScrollSize);
  }
  CalculateVisibleCount();
  // Painting and hit tests skip rows that were not calculated, so any layout still without bounds
  // after the visible count gets them here.
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRecordViewInfo* item = FindItem(i); item && !item->Calculated)
      item->Calculate(GetItemLeftBound(i), GetItemTopBound(i));
}

// Moves only the rectangle of the area; this base version leaves the row layouts where they are.
void TcxCustomGridRecordsViewInfo::Offset(int dx, int dy) { OffsetRect(Bounds, dx, dy); }

void TcxCustomGridRecordsViewInfo::Paint(TcxCanvas* canvas) {
  TcxCustomGridRecordsPainter painter(canvas, this);
  painter.Paint();
}

// --- Cache --------------------------------------------------------------------------------------

TcxCustomGridRecord* TcxCustomGridTableViewInfoCacheItem::GridRecord() {
  auto* view = static_cast<TcxCustomGridTableView*>(Owner->GridView());
  // The index of a cache item is the record index, the same number GetHeight uses to look the item
  // up.
  return view->ViewData()->GetRecordByIndex(Index);
}

TClass TcxCustomGridTableViewInfoCache::GetItemClass() {
  return &TcxCustomGridTableViewInfoCacheItem::StaticClass();
}

// --- Navigator site -----------------------------------------------------------------------------

// The view info's side of the navigator: the view info's own GetCanvas
// answers a TcxCanvas, so the owner interface is a small object of its own.
class TcxGridTableNavigatorOwner : public IcxNavigatorOwner {
public:
  explicit TcxGridTableNavigatorOwner(TcxCustomGridTableViewInfo* viewInfo) : FViewInfo(viewInfo) {}
  virtual ~TcxGridTableNavigatorOwner() = default;
  TRect GetBounds() override {
    TRect r;
    FViewInfo->GetNavigatorSiteBounds(r);
    return r;
  }
  TcxCustomNavigatorButtons* GetButtons() override { return FViewInfo->TableView()->NavigatorButtons(); }
  TCanvas* GetCanvas() override { return FViewInfo->GetCanvas()->Canvas(); }
  TWinControl* GetControl() override { return FViewInfo->Site(); }
  bool GetFocused() override { return FViewInfo->Site()->IsFocused(); }
  TcxLookAndFeel* GetLookAndFeel() override {
    TcxGridControl* control = FViewInfo->GridView()->GridControl();
    // A view without a grid control has no look and feel to give, so null is an answer the
    // navigator can get.
    return control ? control->LookAndFeel() : nullptr;
  }
  TComponent* GetOwnerComponent() override { return FViewInfo->GridView(); }
  bool GetShowHint() override { return FViewInfo->TableView()->OptionsBehavior()->NavigatorHints; }
  bool GetTabStop() override { return false; }
  void RefreshButtonsState() override { FViewInfo->UpdateNavigatorButtons(); }
  void RefreshLayout() override {
    TcxNavigatorViewInfo* navigator = FViewInfo->NavigatorViewInfo();
    if (!navigator || !FViewInfo->IsNavigatorVisible()) return;
    // The new size goes into a local and is compared with the one the last layout stored.
    // NavigatorSize itself is left for CalculateContent to set, since the site and the scroll bar
    // must change together with it. A pattern view with a changed size does neither step.
    navigator->SetDirty();
    TSize size{};
    navigator->CalculateSize(size.cx, size.cy);
    // The same size only repaints; another one moves the scroll bar.
    if (size.cx == FViewInfo->NavigatorSize.cx && size.cy == FViewInfo->NavigatorSize.cy)
      FViewInfo->GridView()->Painter()->Invalidate();
    else if (!FViewInfo->GridView()->IsPattern())
      FViewInfo->GridView()->LayoutChanged();
  }

private:
  TcxCustomGridTableViewInfo* FViewInfo;
};

TcxNavigatorSiteViewInfo::TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* gridViewInfo)
    : TcxCustomGridViewCellViewInfo(gridViewInfo) {}

TcxCustomGridTableViewInfo* TcxNavigatorSiteViewInfo::TableViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo());
}

TcxNavigatorViewInfo* TcxNavigatorSiteViewInfo::NavigatorViewInfo() const { return TableViewInfo()->NavigatorViewInfo(); }

int TcxNavigatorSiteViewInfo::CalculateWidth() {
  // The offset is free space after the buttons: with buttons 150 wide and an offset of 50 the site
  // takes 200, and GetNavigatorSiteBounds takes the 50 off again for the buttons.
  return TableViewInfo()->GetNavigatorOffset() + TableViewInfo()->NavigatorSize.cx;
}

bool TcxNavigatorSiteViewInfo::GetVisible() { return TableViewInfo()->IsNavigatorVisible(); }

TClass TcxNavigatorSiteViewInfo::GetHitTestClass() { return &TcxGridNavigatorHitTest::StaticClass(); }

void TcxNavigatorSiteViewInfo::GetViewParams(TcxStyleDrawParams& params) { params.Color = clBtnFace; }

TcxCustomGridCellPainterClass TcxNavigatorSiteViewInfo::GetPainterClass() {
  return &TcxNavigatorSitePainter::StaticClass();
}

bool TcxNavigatorSiteViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  TcxCustomGridViewCellViewInfo::MouseDown(hitTest, button, shift);
  // A left press anywhere on the site counts as handled, whether or not it meets a button, and
  // whatever the base answered. Other buttons, or a navigator not made yet, give false.
  if (TcxNavigatorViewInfo* navigator = NavigatorViewInfo(); navigator && button == mbLeft) {
    navigator->MouseDown(hitTest->Pos.X, hitTest->Pos.Y);
    return true;
  }
  return false;
}

bool TcxNavigatorSiteViewInfo::MouseMove(TcxCustomGridHitTest* hitTest, TShiftState shift) {
  bool result = TcxCustomGridViewCellViewInfo::MouseMove(hitTest, shift);
  if (TcxNavigatorViewInfo* navigator = NavigatorViewInfo())
    if (hitTest && hitTest->ViewInfo == this) navigator->MouseMove(hitTest->Pos.X, hitTest->Pos.Y);
  return result;
}

bool TcxNavigatorSiteViewInfo::MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  TcxCustomGridViewCellViewInfo::MouseUp(hitTest, button, shift);
  if (TcxNavigatorViewInfo* navigator = NavigatorViewInfo(); navigator && button == mbLeft) {
    navigator->MouseUp();
    return true;
  }
  return false;
}

void TcxNavigatorSiteViewInfo::StateChanged() {
  TcxCustomGridViewCellViewInfo::StateChanged();
  // When the site goes back to normal no further move over it may come, so a point outside the
  // buttons is sent to take the highlight off the last one.
  if (TcxNavigatorViewInfo* navigator = NavigatorViewInfo(); navigator && State() == gcsNormal)
    navigator->MouseMove(-1, -1);
}

// --- Table view info ----------------------------------------------------------------------------

TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo(TcxCustomGridView* gridView)
    : TcxCustomGridViewInfo(gridView), FNavigatorOwner(std::make_unique<TcxGridTableNavigatorOwner>(this)) {}

IcxNavigatorOwner* TcxCustomGridTableViewInfo::NavigatorOwner() { return FNavigatorOwner.get(); }

bool TcxCustomGridTableViewInfo::IsNavigatorVisible() { return TableView()->OptionsView()->Navigator(); }

void TcxCustomGridTableViewInfo::UpdateNavigatorButtons() {
  // The navigator is made by the first layout that shows it, so a notice that comes earlier has
  // nothing to refresh.
  if (FNavigatorViewInfo && IsNavigatorVisible()) FNavigatorViewInfo->UpdateButtonsEnabled();
}

int TcxCustomGridTableViewInfo::GetNavigatorOffset() { return TableView()->OptionsView()->NavigatorOffset(); }

void TcxCustomGridTableViewInfo::GetNavigatorBounds(TRect& r) {
  TRect client = Site()->GetClientBounds();
  int width = FNavigatorSiteViewInfo ? FNavigatorSiteViewInfo->CalculateWidth() : 0;
  // The site lies in the strip of the horizontal scroll bar, just below the client area. With
  // client (0, 0, 400, 280), a width of 200 and a bar 17 high it is (0, 280, 200, 297). A narrow
  // client cuts the width, and without a bar the height is 0.
  r = TRect{client.Left, client.Bottom, std::min(client.Left + width, client.Right),
            client.Bottom + (Site()->HScrollBar() ? Site()->HScrollBar()->Height() : 0)};
}

void TcxCustomGridTableViewInfo::GetNavigatorSiteBounds(TRect& r) {
  r = FNavigatorSiteViewInfo ? FNavigatorSiteViewInfo->Bounds : TRect{};
  // The buttons get the site without the offset: a site from 0 to 200 with offset 50 leaves 0 to
  // 150. An offset wider than the site gives an empty width, not a negative one.
  r.Right -= GetNavigatorOffset();
  if (r.Right < r.Left) r.Right = r.Left;
}

TClass TcxCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() {
  return &TcxNavigatorSiteViewInfo::StaticClass();
}

void TcxCustomGridTableViewInfo::AdjustHScrollBarBounds(TRect& r) {
  if (!IsNavigatorVisible() || !FNavigatorSiteViewInfo || !FNavigatorSiteViewInfo->Calculated) return;
  // The bar starts where the navigator site ends: 0 to 400 becomes 200 to 400 beside a site 200
  // wide. Before the site has been calculated the bar keeps its full width.
  r.Left = std::min(r.Left + FNavigatorSiteViewInfo->Bounds.Width(), r.Right);
}

TcxCustomGridTableViewInfo::~TcxCustomGridTableViewInfo() {
  FCountingViewInfo.reset();
  BeforeDestruction();
}

TcxCustomGridTableView* TcxCustomGridTableViewInfo::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView());
}

int TcxCustomGridTableViewInfo::FirstRecordIndex() {
  // -1 means no override. Any other value replaces the controller's top record and also makes
  // IsInternalUse true, so setting it changes both where the rows start and what the layout may
  // touch.
  if (FirstRecordIndexOverride != -1) return FirstRecordIndexOverride;
  return TableView()->Controller()->TopRecordIndex();
}

int TcxCustomGridTableViewInfo::VisibleRecordCount() const {
  return FRecordsViewInfo ? FRecordsViewInfo->VisibleCount : 0;
}

int TcxCustomGridTableViewInfo::LaidOutVisibleRecordCount(int firstIndex, bool calculateDown) const {
  // Answers from the rows already there only while they surely match the question. After a layout
  // from record 20 with 12 visible, asking for 20 downwards gives 12; asking for 21, or upwards,
  // gives -1 and the caller must count.
  if (!FLayoutJustMade || !FRecordsViewInfo || !calculateDown || !CalculateDown || firstIndex != FLaidOutFirstIndex)
    return -1;
  return FRecordsViewInfo->VisibleCount;
}

// Counts by really laying the rows out in another view info with the same bounds, from firstIndex
// in the given direction. The first call makes it, later ones reuse it while the bounds stay the
// same, and a nested call uses one that lives only for that call.
int TcxCustomGridTableViewInfo::CalculateVisibleRecordCount(int firstIndex, bool calculateDown) {
  if (firstIndex < 0 || IsRectEmpty(Bounds)) return 0;
  // A count asked for while one runs gets a layout of its own. A kept
  // layout's site would take new bounds as a resize of the view, so other
  // bounds make a new one, sized from nothing as the first was.
  const bool nested = FCounting;
  if (!nested && FCountingViewInfo && FCountingBounds != Bounds) FCountingViewInfo.reset();
  std::unique_ptr<TcxCustomGridTableViewInfo> made;
  TcxCustomGridTableViewInfo* counting = nested ? nullptr : FCountingViewInfo.get();
  if (!counting) {
    // Made from this object's own class, so that derived views count with their own row heights
    // and rules.
    TObject* object = ClassType()->NewInstanceWith(GridView());
    made.reset(dynamic_cast<TcxCustomGridTableViewInfo*>(object));
    if (!made) {
      delete object;
      throw EInvalidOperation(Format("%s: no table view info made for counting records", {ClassName()}));
    }
    // The override marks the layout as internal: it leaves the controller,
    // the editor, the scroll bars and the detail windows alone.
    made->CheckCoordinates = false;
    counting = made.get();
  }
  FCounting = true;
  // Puts back the earlier value instead of false, so when a nested count ends the outer one still
  // counts as running.
  auto done = TScopeExit([&] { FCounting = nested; });
  int visible = 0;
  try {
    // The override must stand before any row is made or calculated: the rows take their records
    // from it, and the steps of the layout ask IsInternalUse to learn that they must leave the
    // controller alone.
    counting->FirstRecordIndexOverride = firstIndex;
    counting->CalculateDown = calculateDown;
    counting->EnsureViewInfos();
    counting->Calculate(Bounds);
    visible = counting->VisibleRecordCount();
    // Its rows go at once: they link records, which a change of the data
    // may free before the next count.
    if (!nested) counting->RecreateViewInfos();
  } catch (...) {
    // A layout that failed halfway is not used again; the next count starts with a new one. In a
    // nested call the kept one belongs to the outer count and must stay.
    if (!nested) FCountingViewInfo.reset();
    throw;
  }
  if (made && !nested) {
    // Kept only after a count that succeeded, together with the bounds it was made for, which the
    // next call compares.
    FCountingViewInfo = std::move(made);
    FCountingBounds = Bounds;
  }
  return visible;
}

int TcxCustomGridTableViewInfo::ExpandButtonSize() { return GridView()->GetLookAndFeelPainter()->GetExpandGlyphSize(); }

void TcxCustomGridTableViewInfo::InvalidateIncSearchingCell() {
  if (FRecordsViewInfo) FRecordsViewInfo->InvalidateIncSearchingCell();
}

void TcxCustomGridTableViewInfo::OffsetRecords(int count) { FRecordsViewInfo->OffsetRecords(count); }

void TcxCustomGridTableViewInfo::Offset(int dx, int dy) { FRecordsViewInfo->Offset(dx, dy); }

void TcxCustomGridTableViewInfo::CalculateExpandButtonParams() {
  ExpandButtonIndent = 3;
  // Room for the glyph with the indent on both sides: a glyph of 9 gives 9 + 2 * 3 = 15 for each
  // level.
  LevelIndent = ExpandButtonSize() + 2 * ExpandButtonIndent;
}

// An internal layout must not correct the top record, since that would move the view the user
// sees; CheckCoordinates lets a caller turn the check off as well.
bool TcxCustomGridTableViewInfo::CanCheckCoordinates() { return !IsInternalUse() && CheckCoordinates; }

bool TcxCustomGridTableViewInfo::CanOffsetView(int count) { return FRecordsViewInfo->CanOffset(count); }

void TcxCustomGridTableViewInfo::DoOffset(int count, int dx, int dy) {
  // The rows are about to differ from the last layout, so its visible count may no longer be given
  // out, even if the offset turns into a full layout below.
  FLayoutJustMade = false;
  // Falls back to a full layout when the move cannot keep any row or the rest of the view does not
  // allow an offset. The controller is told of an offset only when one really follows.
  if (!CanOffset(count, dx, dy)) {
    Recalculate();
    return;
  }
  // The rows no longer start where the last full layout put them, and -1 matches no first index
  // that can be counted from.
  FLaidOutFirstIndex = -1;
  TcxCustomGridTableController* controller = TableView()->Controller();
  controller->BeforeRecordsOffset();
  InvalidateIncSearchingCell();
  if (count != 0)
    OffsetRecords(count);
  else
    Offset(dx, dy);
  controller->AfterRecordsOffset();
  // The rows that left the area leave their records unheld.
  if (TcxCustomGridTableViewData* data = TableView()->ViewData(); data && count != 0) data->ReleaseUnheldRecords();
}

void TcxCustomGridTableViewInfo::CreateViewInfos() {
  // Both objects are owned through plain pointers from here on, and DestroyViewInfos is what frees
  // them.
  FNavigatorSiteViewInfo =
      cxNewInstance<TcxNavigatorSiteViewInfo>(GetNavigatorSiteViewInfoClass(), ClassName(), this).release();
  FRecordsViewInfo =
      cxNewInstance<TcxCustomGridRecordsViewInfo>(GetRecordsViewInfoClass(), ClassName(), this).release();
}

void TcxCustomGridTableViewInfo::DestroyViewInfos(bool recreating) {
  delete FRecordsViewInfo;
  FRecordsViewInfo = nullptr;
  // Recreating the rows keeps the navigator and its state; only the final teardown frees it. It
  // also outlives its site for a moment, so what it asks for its bounds allows for a missing site.
  if (!recreating) FNavigatorViewInfo.reset();
  delete FNavigatorSiteViewInfo;
  FNavigatorSiteViewInfo = nullptr;
}

void TcxCustomGridTableViewInfo::BeforeCalculating() {
  // Nothing of the last layout may be given out while a new one runs. The expand button sizes come
  // in the same step because the rows read them as they are calculated.
  FLayoutJustMade = false;
  FLaidOutFirstIndex = -1;
  TcxCustomGridViewInfo::BeforeCalculating();
  CalculateExpandButtonParams();
}

void TcxCustomGridTableViewInfo::CalculateContent() {
  // Read before the rows are laid out, so that the stored index is the one they were started from,
  // whatever the later steps do to the top record.
  const int first = FirstRecordIndex();
  FRecordsViewInfo->Calculate();
  FLaidOutFirstIndex = first;
  TcxCustomGridViewInfo::CalculateContent();
  if (!IsNavigatorVisible()) return;
  // Made on the first layout that shows it: most views never do.
  if (!FNavigatorViewInfo) FNavigatorViewInfo = std::make_unique<TcxNavigatorViewInfo>(NavigatorOwner(), true);
  FNavigatorViewInfo->SetDirty();
  // The order matters: the size gives the width of the site, the site then gets its bounds, and
  // only after that can the buttons be placed, because the navigator asks its owner for bounds
  // that come from the site.
  FNavigatorViewInfo->CalculateSize(NavigatorSize.cx, NavigatorSize.cy);
  TRect r;
  GetNavigatorBounds(r);
  FNavigatorSiteViewInfo->Calculate(r);
  // The buttons go where the site now is.
  FNavigatorViewInfo->Recalculate();
}

void TcxCustomGridTableViewInfo::AfterCalculating() {
  // While the scroll bars and the top record are checked, the records
  // shown are the ones just laid out, unless a layout or an offset on the
  // way replaces them: counting from the same top needs no layout of its own.
  FLayoutJustMade = !IsInternalUse();
  auto done = TScopeExit([this] { FLayoutJustMade = false; });
  // The check of the top record may lay the view out again: the records
  // are released once, after the last layout.
  std::optional<TcxGridRecordsHold> hold;
  if (!IsInternalUseChain()) hold.emplace();
  TcxCustomGridViewInfo::AfterCalculating();
  TcxCustomGridTableController* controller = TableView()->Controller();
  // A counting layout skips this through its override. For the shown one the recheck may move the
  // top record and start another layout, which clears FLayoutJustMade on its way through
  // BeforeCalculating.
  if (CanCheckCoordinates()) controller->RecheckTopRecordIndex();
  if (!IsInternalUseChain()) {
    // The edit check and the release of records belong to the outermost layout. One that runs
    // inside internal use leaves both to the layout that started it.
    controller->ScheduleCheckEdit();
    if (TcxCustomGridTableViewData* data = TableView()->ViewData()) data->ReleaseUnheldRecords();
  }
}

bool TcxCustomGridTableViewInfo::IsInternalUse() {
  // Setting the first record by hand is enough to make a layout internal; no other flag has to be
  // set for a counting one.
  return TcxCustomGridViewInfo::IsInternalUse() || FirstRecordIndexOverride != -1;
}

void TcxCustomGridTableViewInfo::ViewShown() {
  TcxCustomGridViewInfo::ViewShown();
  if (FRecordsViewInfo) FRecordsViewInfo->ViewShown();
}

void TcxCustomGridTableViewInfo::UpdateSite(bool visible) {
  TcxCustomGridViewInfo::UpdateSite(visible);
  if (FRecordsViewInfo) FRecordsViewInfo->UpdateSite(visible);
}

TcxCustomGridHitTest* TcxCustomGridTableViewInfo::GetHitTest(const TPoint& p) {
  // The navigator site lies outside the client area, so a point is tried either on the rows or on
  // the navigator, never on both. A point in the client area that meets no row goes on to the
  // base.
  if (FRecordsViewInfo && PtInRect(GetClientBounds(), p)) {
    if (TcxCustomGridHitTest* hitTest = FRecordsViewInfo->GetHitTest(p)) return hitTest;
  } else if (FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->Calculated && FNavigatorSiteViewInfo->GetVisible()) {
    if (TcxCustomGridHitTest* hitTest = FNavigatorSiteViewInfo->GetHitTest(p)) return hitTest;
  }
  return TcxCustomGridViewInfo::GetHitTest(p);
}

// --- Painters -----------------------------------------------------------------------------------

void TcxCustomGridRecordPainter::DrawExpandButton() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  info->GetLookAndFeelPainter()->DrawExpandGlyph(Canvas(), info->ExpandButtonBounds, clDefault, info->Expanded());
}

void TcxCustomGridRecordPainter::DrawFocusRect() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  // Both must hold: the record is drawn as focused, and InvertSelect, through HasFocusRect, asks
  // for a frame around the whole record.
  if (!info->DrawFocused() || !info->HasFocusRect()) return;
  TRect r;
  info->GetFocusRectBounds(r);
  info->GridView()->Painter()->DrawFocusRect(r, info->GetHideFocusRect());
}

void TcxCustomGridRecordPainter::BeforePaint() {
  TcxCustomGridCellPainter::BeforePaint();
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  // ExpandButtonBounds is empty for a row whose button found no room, and then no glyph is drawn
  // even though the record can expand.
  if (info->GridRecord() && info->GridRecord()->Expandable() && !IsRectEmpty(info->ExpandButtonBounds))
    DrawExpandButton();
}

void TcxCustomGridRecordPainter::DrawBackground() {
  TRect r;
  RecordViewInfo()->GetBackgroundBitmapBounds(r);
  DrawBackgroundBitmap(Canvas(), r);
}

void TcxCustomGridRecordPainter::DrawContent() {
  // The record itself shows no content: its cells do.
  DrawBackground();
}

void TcxCustomGridRecordPainter::AfterPaint() {
  DrawFocusRect();
  TcxCustomGridCellPainter::AfterPaint();
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  // Told to the view's painter after the row is done, so that the row's rectangle is left out when
  // the remaining background is filled.
  info->GridView()->Painter()->ExcludeFromBackground(info->Bounds);
}

void TcxCustomGridRecordsPainter::Paint() {
  for (int i = 0; i < FRecordsViewInfo->Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = FRecordsViewInfo->FindItem(i);
    // Rows made but not yet laid out are passed by, as in the hit test; their bounds mean nothing
    // so far.
    if (item && item->Calculated) item->Paint(FCanvas);
  }
}

bool TcxCustomGridTablePainter::CanOffset(int, int, int) {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  // A scroll that moves pixels would drag a background picture along with the rows, so a bitmap
  // behind the view or behind its records forces a repaint instead. The amounts do not matter for
  // that.
  return !info->GetBackgroundBitmap() && !info->RecordsViewInfo()->BackgroundBitmap;
}

void TcxCustomGridTablePainter::DrawNavigator() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  TcxNavigatorSiteViewInfo* site = info->NavigatorSiteViewInfo();
  // The site exists from the start, but it has bounds only after a layout that shows the
  // navigator, and the navigator itself is made in that same layout; all of it must be there
  // before either is painted.
  if (!site || !site->Calculated || !site->GetVisible() || !info->NavigatorViewInfo()) return;
  info->NavigatorViewInfo()->Paint();
  site->Paint(GetCanvas());
}

void TcxCustomGridTablePainter::DrawRecords() { TableViewInfo()->RecordsViewInfo()->Paint(GetCanvas()); }

void TcxCustomGridTablePainter::PaintContent() {
  DrawNavigator();
  TcxCustomGridPainter::PaintContent();
  DrawRecords();
}

}  // namespace tarnel::grid
