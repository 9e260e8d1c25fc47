// The lookup grid, its columns, options and data controller.
#include "editors_ext/lookupgrid/lookupgrid.h"

#include <algorithm>

#include "editors/properties/editproperties.h"
#include "editors_ext/lookupgrid/lookupgridview.h"
#include "editors_ext/repository/registeredrepositoryitems.h"
#include "editors_ext/repository/repositoryitems.h"
#include "platform/controls/timer.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Shows the rows of a data controller in columns, either as a control of its own or as the
// drop-down list of an editor. Columns register with the controller as items, and sort order,
// value type and the sorting options are kept there, not in the column or options objects. Changes
// made here are noted in a bit mask and laid out when the outermost BeginUpdate/EndUpdate pair
// closes, while the controller reports its own changes through OnUpdateControl. Keys and mouse
// move the controller's focused row, and a choice or a cancel leaves through OnCloseUp.
IMPLEMENT_ENUM_INFO(TcxGridLines, "glBoth", "glNone", "glVertical", "glHorizontal")

namespace {
// A bit for Changed, which combines requests with OR until CheckChanges acts on them.
constexpr uint8_t kLayoutChange = 1;
// ScrollTimerTick takes the direction from the cursor, so up and down differ here just in
// restarting the timer when the mode changes.
constexpr uint8_t kScrollNone = 0, kScrollUp = 1, kScrollDown = 2;

// Runs action between the grid's BeginUpdate and EndUpdate.
template <class F>
void GridLocked(TcxCustomLookupGrid* grid, F&& action) {
  // A column outside a grid's collection has no grid to lock, yet its action must still run.
  if (!grid) {
    action();
    return;
  }
  grid->BeginUpdate();
  try {
    action();
  } catch (...) {
    // Without this an exception would leave the lock count raised, and CheckChanges would hold
    // back layouts from then on.
    grid->EndUpdate();
    throw;
  }
  grid->EndUpdate();
}
} // namespace

// --- TcxLookupGridDefaultValuesProvider ---------------------------------------------------------

IMPLEMENT_CLASS(TcxLookupGridDefaultValuesProvider)

bool TcxLookupGridDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  // The owner is the column that created this provider. The answer depends on whether the
  // controller stores a text for that column; the argument plays no part.
  auto* column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  TcxCustomLookupGrid* grid = column ? column->Grid() : nullptr;
  return grid && grid->DataController()->GetItemTextStored(column->Index());
}

// --- TcxLookupGridColumn ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookupGridColumn) {
  using C = TcxLookupGridColumn;
  p.Property("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionStored);
  p.Property("Fixed", &C::Fixed, &C::SetFixed).Default(false);
  p.Property("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment).Default(taLeftJustify);
  // The same 20 stands in RestoreDefaults; keep the two equal.
  p.Property("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
  p.Property("Sorting", &C::Sorting, &C::SetSorting).Default(true);
  p.Property("SortOrder", &C::SortOrder, &C::SetSortOrder).Default(soNone);
  p.Property("RepositoryItem", &C::RepositoryItem, &C::SetRepositoryItem);
  p.Property("Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
}

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* collection) : TCollectionItem(collection) {
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(collection);
  TcxCustomLookupGrid* grid = columns ? columns->Grid() : nullptr;
  // The lock covers both the change notice and AddColumn, so the layout runs once, with the column
  // already known to the controller.
  GridLocked(grid, [&] {
    RecreateDefaultValuesProvider();
    Changed();
    if (grid) grid->AddColumn(this);
  });
}

TcxLookupGridColumn::~TcxLookupGridColumn() {
  TcxCustomLookupGrid* grid = Grid();
  // Leaves the controller first, then stops listening to the repository item, which would
  // otherwise keep a pointer to a dead column.
  auto finish = [&] {
    if (grid) grid->RemoveColumn(this);
    SetRepositoryItem(nullptr);
    FInternalDefaultRepositoryItem.reset();
    FDefaultValuesProvider.reset();
  };
  // A grid that is loading or being destroyed is not locked, because the closing EndUpdate could
  // start a layout in the middle of it.
  if (grid && !grid->IsLoadingOrDestroying())
    GridLocked(grid, finish);
  else
    finish();
}

void TcxLookupGridColumn::RecreateDefaultValuesProvider() {
  // Passing this makes the column the provider's owner, which IsDisplayFormatDefined reads back.
  FDefaultValuesProvider.reset(
      static_cast<TcxCustomEditDefaultValuesProvider*>(GetDefaultValuesProviderClass()->NewInstanceWith(this)));
}

TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

void TcxLookupGridColumn::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxLookupGridColumn*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  try {
    // Resetting first matters for caption and width: when the source never had them assigned, they
    // end up unassigned here too.
    RestoreDefaults();
    if (other->FCaptionAssigned) SetCaption(other->FCaption);
    SetHeaderAlignment(other->FHeaderAlignment);
    // Has to precede SetWidth, which raises its value to FMinWidth. For a source with minimum 10
    // and width 15, the default minimum of 20 would turn the 15 into 20.
    SetMinWidth(other->FMinWidth);
    SetFixed(other->FFixed);
    SetSorting(other->FSorting);
    SetSortOrder(other->SortOrder());
    SetRepositoryItem(other->FRepositoryItem);
    if (other->FWidthAssigned) SetWidth(other->FWidth);
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

void TcxLookupGridColumn::SetIndex(int value) {
  TCollectionItem::SetIndex(value);
  // The controller addresses items by index, so a moved column makes it renumber them.
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->UpdateItemIndexes();
}

void TcxLookupGridColumn::SetCaption(const std::string& value) {
  // The flag is tested too, so that an empty caption set on a fresh column still counts as
  // assigned.
  if (FCaptionAssigned && value == FCaption) return;
  FCaption = value;
  FCaptionAssigned = true;
  Changed();
}

void TcxLookupGridColumn::SetFixed(bool value) {
  if (value == FFixed) return;
  FFixed = value;
  Changed();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment value) {
  if (value == FHeaderAlignment) return;
  FHeaderAlignment = value;
  Changed();
}

void TcxLookupGridColumn::SetMinWidth(int value) {
  // Negative minimums become 0. Raising the minimum above the current width pulls the width up
  // with it: width 30 and a new minimum of 50 give width 50, now marked as assigned. Lowering it
  // leaves the width alone.
  value = std::max(value, 0);
  if (value == FMinWidth) return;
  FMinWidth = value;
  if (Width() < value) SetWidth(value);
  Changed();
}

void TcxLookupGridColumn::SetSorting(bool value) {
  if (value == FSorting) return;
  FSorting = value;
  Changed();
}

// Read from the controller by column index; a column without a grid reports soNone, and setting an
// order on it has no effect.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() const {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder value) {
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->ChangeSorting(Index(), value);
}

void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* value) {
  if (value == FRepositoryItem) return;
  // The listener registration moves with the pointer, so the column hears from the item it
  // currently uses and not from the former one.
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  Changed();
}

void TcxLookupGridColumn::SetWidth(int value) {
  CheckWidthValue(value);
  if (FWidthAssigned && value == FWidth) return;
  FWidth = value;
  FWidthAssigned = true;
  Changed();
}

void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* sender) {
  // Drops the pointer to an item that is going away; GetActualRepositoryItem then falls back to
  // the default one.
  if (sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxLookupGridColumn::PropertiesChanged(TcxEditRepositoryItem*) { Changed(); }

void TcxLookupGridColumn::CheckWidthValue(int& value) { value = std::max(value, FMinWidth); }

TClass TcxLookupGridColumn::GetDefaultValuesProviderClass() const {
  return &TcxLookupGridDefaultValuesProvider::StaticClass();
}

TcxValueTypeClass TcxLookupGridColumn::GetValueTypeClass() const {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemValueTypeClass(Index()) : nullptr;
}

void TcxLookupGridColumn::SetValueTypeClass(TcxValueTypeClass value) {
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->ChangeValueTypeClass(Index(), value);
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetDefaultRepositoryItem() const {
  return GetDefaultEditDataRepositoryItems()->GetDefaultItem();
}

TFont* TcxLookupGridColumn::GetContentFont() const {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->Font() : nullptr;
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetInternalDefaultRepositoryItem() {
  // The shared default item wins. If there is none, the column creates a text item on first use
  // and keeps it for its own lifetime.
  if (TcxEditRepositoryItem* item = GetDefaultRepositoryItem()) return item;
  if (!FInternalDefaultRepositoryItem)
    FInternalDefaultRepositoryItem = std::make_unique<TcxEditRepositoryTextItem>(nullptr);
  return FInternalDefaultRepositoryItem.get();
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetActualRepositoryItem() {
  return FRepositoryItem ? FRepositoryItem : GetInternalDefaultRepositoryItem();
}

bool TcxLookupGridColumn::IsRight() const { return Collection() && Index() == Collection()->Count() - 1; }

// Writes the fields directly, so a single Changed covers them together. The sort order and the
// repository item are not touched.
void TcxLookupGridColumn::RestoreDefaults() {
  FCaptionAssigned = false;
  FCaption.clear();
  FWidthAssigned = false;
  FWidth = 0;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  Changed();
}

// --- TcxLookupGridColumns -----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxLookupGridColumns)

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* grid, TClass itemClass)
    : TCollection(itemClass), FGrid(grid) {}

TPersistent* TcxLookupGridColumns::GetOwner() { return FGrid; }

void TcxLookupGridColumns::RestoreDefaults() {
  BeginUpdate();
  try {
    for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxLookupGridColumns::Update(TCollectionItem*) {
  // Whichever item changed, the whole layout is requested. Requests during loading are dropped,
  // and Loaded makes up for them.
  if (FGrid && !FGrid->IsLoadingOrDestroying()) FGrid->Changed(kLayoutChange);
}

// --- TcxLookupGridOptions -----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookupGridOptions) {
  using O = TcxLookupGridOptions;
  p.Property("AnsiSort", &O::AnsiSort, &O::SetAnsiSort).Default(false);
  p.Property("CaseInsensitive", &O::CaseInsensitive, &O::SetCaseInsensitive).Default(false);
  p.Property("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting).Default(true);
  p.Property("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
  p.Property("RowSelect", &O::RowSelect, &O::SetRowSelect).Default(true);
  p.Property("ShowHeader", &O::ShowHeader, &O::SetShowHeader).Default(true);
}

void TcxLookupGridOptions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxLookupGridOptions*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // The lock merges the layout requests into one. OnChanged is not merged: it fires for each of
  // the last four settings that really changes.
  GridLocked(FGrid, [&] {
    SetAnsiSort(other->AnsiSort());
    SetCaseInsensitive(other->CaseInsensitive());
    SetColumnSorting(other->FColumnSorting);
    SetGridLines(other->FGridLines);
    SetRowSelect(other->FRowSelect);
    SetShowHeader(other->FShowHeader);
  });
}

bool TcxLookupGridOptions::DataOption(TcxDataControllerOption option) const {
  return FGrid && FGrid->DataController()->Options().Contains(option);
}

void TcxLookupGridOptions::SetDataOption(TcxDataControllerOption option, bool value) {
  if (!FGrid) return;
  // Works on a copy of the full option set and writes it back, so the controller's other options
  // survive.
  TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (value)
    options.Include(option);
  else
    options.Exclude(option);
  FGrid->DataController()->SetOptions(options);
}

bool TcxLookupGridOptions::AnsiSort() const { return DataOption(dcoAnsiSort); }
void TcxLookupGridOptions::SetAnsiSort(bool value) { SetDataOption(dcoAnsiSort, value); }
bool TcxLookupGridOptions::CaseInsensitive() const { return DataOption(dcoCaseInsensitive); }
void TcxLookupGridOptions::SetCaseInsensitive(bool value) { SetDataOption(dcoCaseInsensitive, value); }

void TcxLookupGridOptions::SetGridLines(TcxGridLines value) {
  if (value == FGridLines) return;
  FGridLines = value;
  Changed();
}

void TcxLookupGridOptions::SetRowSelect(bool value) {
  if (value == FRowSelect) return;
  FRowSelect = value;
  // With whole rows selected there is no focused cell; FocusColumn likewise refuses while this is
  // on.
  if (value && FGrid) FGrid->SetFocusedColumn(nullptr);
  Changed();
}

void TcxLookupGridOptions::SetShowHeader(bool value) {
  if (value == FShowHeader) return;
  FShowHeader = value;
  Changed();
}

void TcxLookupGridOptions::Changed() {
  // The grid goes first, so unless it is locked a listener that asks for sizes, such as the popup
  // height, gets them with the new option applied.
  if (FGrid) FGrid->Changed(kLayoutChange);
  if (OnChanged) OnChanged(this);
}

// --- TcxLookupGridDataController ----------------------------------------------------------------

// OnCompare is the data controller's own event (a plain function, not
// streamed).
IMPLEMENT_CLASS(TcxLookupGridDataController)

TcxCustomLookupGrid* TcxLookupGridDataController::Grid() const { return dynamic_cast<TcxCustomLookupGrid*>(Owner()); }

// An index outside the columns is left to the base class.
TObject* TcxLookupGridDataController::GetItem(int index) {
  TcxCustomLookupGrid* grid = Grid();
  if (!grid || index < 0 || index >= grid->Columns()->Count()) return TcxDataController::GetItem(index);
  return grid->Columns()->Items(index);
}

void cxSetFocusedRowSelected(TcxCustomDataController* dataController, bool selected) {
  dataController->SetFocusedRowSelected(selected);
  // The controller only notes the change; its notice (and so the repaint of
  // the focused row) would wait for the next change of another kind.
  dataController->Info().CheckChanges();
  dataController->CheckChanges();
}

// --- TcxCustomLookupGrid ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomLookupGrid) {}

namespace {
std::unique_ptr<TcxLookupGridColumns> NewLookupGridColumns(TcxCustomLookupGrid* grid, TClass columnClass) {
  return std::make_unique<TcxLookupGridColumns>(grid, columnClass);
}
} // namespace

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* owner)
    : TcxCustomLookupGrid(owner, TGridClasses{&NewLookupGridColumns, &TcxLookupGridColumn::StaticClass(),
                                              &TcxLookupGridDataController::StaticClass()}) {}

// A descendant hands its classes in as an argument, because a virtual call made from this
// constructor would not reach its overrides.
TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* owner, const TGridClasses& classes) : TcxControl(owner) {
  FColumns = classes.NewColumns(this, classes.ColumnClass);
  FOptions = std::make_unique<TcxLookupGridOptions>(this);
  FPainter = std::make_unique<TcxLookupGridPainter>(this);
  FPainter->SetLFPainter(GetLookAndFeelPainter());
  FViewInfo = std::make_unique<TcxLookupGridViewInfo>(this);
  FDataController.reset(static_cast<TcxCustomDataController*>(classes.DataControllerClass->NewInstanceWith(this)));
  // Connected once the view exists, since the notices handled by UpdateControl lead to layouts
  // that use FViewInfo.
  FDataController->OnUpdateControl = [this](TcxUpdateControlInfo* info) { UpdateControl(info); };
  // Colour and bounds changes end in LayoutChanged, which needs both the view and the controller,
  // so these calls stay below their creation.
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 250, 200);
  SetKeys(TcxWantedKeys{wkArrows});
}

TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  // Stops the timer before anything it uses is taken apart.
  SetScrollMode(kScrollNone);
  // From here on UpdateControl ignores notices, and the column destructors skip the update lock.
  FDestroying = true;
  // The columns leave the data controller while it is still there.
  FColumns->Clear();
  // The handler captures this grid, so it is detached before the controller is destroyed.
  FDataController->OnUpdateControl = nullptr;
  FDataController.reset();
  FViewInfo.reset();
  FPainter.reset();
}

bool TcxCustomLookupGrid::IsLoadingOrDestroying() const {
  return FDestroying || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying);
}

void TcxCustomLookupGrid::BeginUpdate() {
  ++FLockCount;
  FDataController->BeginUpdate();
}

void TcxCustomLookupGrid::EndUpdate() {
  // The controller is released while the grid's own count is still up, so requests that reach
  // Changed meanwhile are just noted and join the layout below. Notices that call LayoutChanged
  // directly do not wait for the count.
  FDataController->EndUpdate();
  --FLockCount;
  CheckChanges();
}

void TcxCustomLookupGrid::CheckChanges() {
  if (FChanges == 0 || FLockCount != 0) return;
  uint8_t changes = FChanges;
  // Cleared before the layout, so a change noted during it is kept and not wiped afterwards.
  FChanges = 0;
  if (changes & 7) LayoutChanged();
}

void TcxCustomLookupGrid::Changed(uint8_t changes) {
  FChanges |= changes;
  CheckChanges();
}

void TcxCustomLookupGrid::AddColumn(TcxLookupGridColumn* column) { FDataController->AddItem(column); }

void TcxCustomLookupGrid::RemoveColumn(TcxLookupGridColumn* column) {
  if (FDataController) FDataController->RemoveItem(column);
  // Otherwise the grid would keep a pointer to a deleted column.
  if (FFocusedColumn == column) FFocusedColumn = nullptr;
}

TClass TcxCustomLookupGrid::GetColumnClass() const { return &TcxLookupGridColumn::StaticClass(); }

TClass TcxCustomLookupGrid::GetDataControllerClass() const { return &TcxLookupGridDataController::StaticClass(); }

int TcxCustomLookupGrid::GetScrollBarOffsetBegin() {
  // In grid mode the controller holds part of the data. One extra scroll bar position at this end
  // stands for the rows still to be fetched, so that the thumb can be moved there.
  return FDataController->IsGridMode() && !FDataController->Provider().IsBOF() ? 1 : 0;
}

int TcxCustomLookupGrid::GetScrollBarOffsetEnd() {
  return FDataController->IsGridMode() && !FDataController->Provider().IsEOF() ? 1 : 0;
}

void TcxCustomLookupGrid::SetIsPopup(bool value) {
  if (value == FPopup) return;
  FPopup = value;
  Changed(kLayoutChange);
}

void TcxCustomLookupGrid::SetFocusedColumn(TcxLookupGridColumn* value) {
  if (value == FFocusedColumn) return;
  FFocusedColumn = value;
  // The focused cell lies in the focused row, so redrawing that row is enough.
  InvalidateFocusedRow();
}

void TcxCustomLookupGrid::SetScrollMode(uint8_t mode) {
  // MouseMove asks for the same mode again and again; returning here lets the running timer keep
  // its rhythm.
  if (mode == FScrollMode) return;
  FScrollTimer.reset();
  FScrollMode = mode;
  if (mode == kScrollNone) return;
  FScrollTimer = std::make_unique<TTimer>(nullptr);
  FScrollTimer->SetInterval(50);
  FScrollTimer->SetOnTimer([this](TObject*) { ScrollTimerTick(); });
}

void TcxCustomLookupGrid::ScrollTimerTick() {
  if (!HandleAllocated() || RowCount() == 0) return;
  POINT cursor;
  GetCursorPos(&cursor);
  TPoint p = ScreenToClient({cursor.x, cursor.y});
  int row;
  // Above the rows the target is one row up, below them two rows past the last whole one. With top
  // row 10 and 8 whole rows, 10 to 17, it is row 19, and making that visible asks for top row 12.
  // Between the two edges the tick does nothing.
  if (p.Y < FViewInfo->WholeRowArea.Top)
    row = FTopRowIndex - 1;
  else if (p.Y > FViewInfo->WholeRowArea.Bottom)
    row = FTopRowIndex + FViewInfo->WholeRowCount + 1;
  else
    return;
  FocusRow(std::max(0, std::min(row, RowCount() - 1)));
  MakeFocusedRowVisible();
  // A row reached by the timer is focused but not selected, so closing the list at this point does
  // not count as a choice.
  SyncSelected(false);
}

void TcxCustomLookupGrid::FocusRow(int rowIndex) { FDataController->ChangeFocusedRowIndex(rowIndex); }

void TcxCustomLookupGrid::InvalidateFocusedRow() { InvalidateRow(FocusedRowIndex(), false); }

void TcxCustomLookupGrid::InvalidateRow(int rowIndex, bool recalculate) {
  TcxLookupGridRowViewInfo* row = FViewInfo->FindRow(rowIndex);
  if (!row) return;
  // Needed when the row's own state has changed, as focus and selection do; a change of focused
  // column gets by with a repaint.
  if (recalculate) FViewInfo->RecalculateRow(row);
  if (HandleAllocated()) {
    RECT r{row->Bounds.Left, row->Bounds.Top, row->Bounds.Right, row->Bounds.Bottom};
    ::InvalidateRect(Handle(), &r, FALSE);
  }
}

void TcxCustomLookupGrid::RecalculateView() {
  // Without a window there is nothing to measure or paint; CreateWnd asks for the layout again.
  if (!HandleAllocated()) return;
  // Precedes the scroll bars, whose page size is the WholeRowCount calculated here.
  FViewInfo->Calculate();
  Invalidate();
  UpdateScrollBars();
}

void TcxCustomLookupGrid::DataChanged() {
  LayoutChanged();
  if (OnDataChanged) OnDataChanged(this);
}

void TcxCustomLookupGrid::DoClick() {
  if (OnClick) OnClick(this);
}

void TcxCustomLookupGrid::DoCloseUp(bool accept) {
  if (OnCloseUp) OnCloseUp(this, accept);
}

void TcxCustomLookupGrid::DoNotify() {
  if (OnNotify) OnNotify(this);
}

void TcxCustomLookupGrid::FocusedRowChanged(int prevFocusedRowIndex, int focusedRowIndex) {
  TcxLookupGridViewInfo* vi = FViewInfo.get();
  // Rows that are cut off at the bottom do not count as in view. With first row 10 and 8 whole
  // rows, focusing row 17 redraws two rows, while row 18 takes the other branch and scrolls.
  int first = vi->Rows.empty() ? 0 : vi->Rows.front()->RowIndex;
  bool inView = focusedRowIndex != -1 && !vi->Rows.empty() && focusedRowIndex >= first &&
                focusedRowIndex < first + vi->WholeRowCount;
  if (inView) {
    InvalidateRow(prevFocusedRowIndex, true);
    InvalidateRow(focusedRowIndex, true);
  } else {
    LayoutChanged();
    MakeFocusedRowVisible();
  }
}

void TcxCustomLookupGrid::LayoutChanged() {
  // The old top row may lie past the end after rows have gone, so it is fitted again. Silent,
  // because the view is recalculated right after.
  InternalSetTopRowIndex(FTopRowIndex, true);
  RecalculateView();
}

void TcxCustomLookupGrid::SelectionChanged(TcxSelectionChangedInfo* info) {
  // A notice that names no rows could concern any of them, so the whole layout is redone.
  if (info && !info->RowIndexes.empty()) {
    for (int row : info->RowIndexes) InvalidateRow(row, true);
  } else {
    LayoutChanged();
  }
}

void TcxCustomLookupGrid::UpdateControl(TcxUpdateControlInfo* info) {
  // During loading or destruction the view may not match the data, so notices are dropped.
  if (IsLoadingOrDestroying()) return;
  if (dynamic_cast<TcxDataChangedInfo*>(info))
    DataChanged();
  else if (dynamic_cast<TcxLayoutChangedInfo*>(info))
    DataLayoutChanged();
  else if (auto* focused = dynamic_cast<TcxFocusedRowChangedInfo*>(info))
    FocusedRowChanged(focused->PrevFocusedRowIndex, focused->FocusedRowIndex);
  else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(info))
    SelectionChanged(selection);
}

void TcxCustomLookupGrid::SyncSelected(bool selected) { cxSetFocusedRowSelected(FDataController.get(), selected); }

// --- Top row, visibility, paging --------------------------------------------------------------------

void TcxCustomLookupGrid::CheckTopRowIndex(int& value) {
  int rowCount = RowCount();
  if (FDataController->IsGridMode()) {
    TcxCustomDataProvider& provider = FDataController->Provider();
    // The top row at which the last loaded row is still whole. With 20 rows loaded and 8 fitting,
    // it is 12; a request for 15 scrolls the provider by 3 and settles on 12.
    int limit = rowCount - FViewInfo->WholeRowCount;
    if (value < 0) {
      if (!provider.IsBOF()) FDataController->Scroll(value);
      value = 0;
    } else if (value >= rowCount) {
      if (!provider.IsEOF()) FDataController->Scroll(value - rowCount + 1);
      value = rowCount - 1;
    } else if (value > limit) {
      if (!provider.IsEOF()) FDataController->Scroll(value - limit);
      value = limit;
    }
  }
  // With no rows the inner minimum is -1 and the result is 0. The same step repairs a negative
  // limit, as when 5 rows are loaded and 8 would fit.
  value = std::max(0, std::min(value, rowCount - 1));
}

void TcxCustomLookupGrid::SetTopRowIndex(int value) {
  CheckTopRowIndex(value);
  if (value != FTopRowIndex) InternalSetTopRowIndex(value, false);
}

void TcxCustomLookupGrid::InternalSetTopRowIndex(int value, bool silent) {
  value = FViewInfo->GetNearestTopRowIndex(value);
  // An unchanged top row still gets its view recalculated, because the bounds or the data may
  // differ, but no repaint is asked for here.
  if (value == FTopRowIndex) {
    if (HandleAllocated()) FViewInfo->Calculate();
    return;
  }
  FTopRowIndex = value;
  if (silent) return;
  // Rows have moved under a mouse that may be still. MouseMove drops one uncaptured move while
  // this is set, so scrolling does not hand the focus to whatever row is now below the cursor.
  FTopRowChanging = true;
  RecalculateView();
}

void TcxCustomLookupGrid::MakeRowVisible(int rowIndex) {
  TcxLookupGridViewInfo* vi = FViewInfo.get();
  // Nothing is laid out yet, so there is no page to measure against.
  if (vi->WholeRowCount < 1 && vi->Rows.empty()) return;
  // Scrolls by the least needed: with top row 10 and 8 whole rows, row 7 becomes the top, and row
  // 20 becomes the last whole one with top 13. A view too low for one whole row counts as one.
  if (rowIndex < FTopRowIndex)
    SetTopRowIndex(rowIndex);
  else if (rowIndex > FTopRowIndex + std::max(vi->WholeRowCount, 1) - 1)
    SetTopRowIndex(rowIndex - std::max(vi->WholeRowCount, 1) + 1);
}

void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  if (FocusedRowIndex() != -1) MakeRowVisible(FocusedRowIndex());
}

bool TcxCustomLookupGrid::IsRowVisible(int rowIndex) {
  return rowIndex >= FTopRowIndex && rowIndex < FTopRowIndex + FViewInfo->WholeRowCount;
}

void TcxCustomLookupGrid::ScrollPageDown() {
  int whole = FViewInfo->WholeRowCount;
  // Keeps one row in common between pages: top 10 with 8 whole rows goes to 17. With a single
  // whole row that formula would not move at all, hence the step of 1.
  SetTopRowIndex(whole < 2 ? FTopRowIndex + 1 : FTopRowIndex + whole - 1);
}

void TcxCustomLookupGrid::ScrollPageUp() {
  int whole = FViewInfo->WholeRowCount;
  SetTopRowIndex(whole < 2 ? FTopRowIndex - 1 : FTopRowIndex - whole + 1);
}

void TcxCustomLookupGrid::FocusNextPage() {
  MakeFocusedRowVisible();
  // The first press goes to the last whole row, and just the next one turns the page. With top 10
  // and 8 whole rows, focus 12 goes to 17, then the top becomes 17 and the focus 24, or the last
  // row if that comes earlier.
  if (FocusedRowIndex() == FTopRowIndex + FViewInfo->WholeRowCount - 1) ScrollPageDown();
  FocusRow(std::min(FTopRowIndex + std::max(FViewInfo->WholeRowCount, 1) - 1, RowCount() - 1));
}

void TcxCustomLookupGrid::FocusPrevPage() {
  MakeFocusedRowVisible();
  // The mirror of FocusNextPage: from row 10 at the top of an 8-row page, the top and the focus
  // both move to 3.
  if (FocusedRowIndex() == FTopRowIndex) ScrollPageUp();
  FocusRow(FTopRowIndex);
}

void TcxCustomLookupGrid::FocusNextRow(bool forward) {
  int index = FocusedRowIndex();
  if (FDataController->IsGridMode()) {
    TcxCustomDataProvider& provider = FDataController->Provider();
    if (forward && index == RowCount() - 1 && !provider.IsEOF()) {
      FDataController->Scroll(1);
      // The provider's window has moved one record on, so the same index now means the next
      // record. With 20 rows loaded and row 19 focused, 18 plus 1 gives 19 again; at the end of
      // the data 20 is cut back to 19.
      if (!provider.IsEOF()) --index;
    } else if (!forward && index == 0 && !provider.IsBOF()) {
      FDataController->Scroll(-1);
      if (!provider.IsBOF()) ++index;
    }
  }
  index += forward ? 1 : -1;
  // Stops at both ends without wrapping. From no focused row, -1, either direction lands on row 0.
  index = std::max(0, std::min(index, RowCount() - 1));
  FocusRow(index);
  // Selects the row as well, so that a key press, unlike a timer tick, makes it a valid choice.
  SyncSelected(true);
}

void TcxCustomLookupGrid::FocusColumn(int index) {
  if (FColumns->Count() == 0) return;
  // Moving left from the first column or right from the last one stays there.
  index = std::max(0, std::min(index, FColumns->Count() - 1));
  if (FOptions->RowSelect()) return;
  SetFocusedColumn(FColumns->Items(index));
  MakeFocusedRowVisible();
}

// --- Popup sizing and hit tests -----------------------------------------------------------------

int TcxCustomLookupGrid::GetPopupHeight(int rowCount) {
  int height = 2 * GetBorderWidth();
  // GetHeaderHeight is added just when a header can be seen, that is, with at least one column.
  if (FOptions->ShowHeader() && FColumns->Count() > 0) height += FViewInfo->GetHeaderHeight();
  return height + rowCount * FViewInfo->GetRowHeight();
}

int TcxCustomLookupGrid::GetNearestPopupHeight(int height) {
  int fixed = GetPopupHeight(0);
  int rowHeight = std::max(FViewInfo->GetRowHeight(), 1);
  // Rounds down to whole rows, with one as the least. If the fixed part is 20 and a row 18, a
  // height of 100 gives 80 / 18 = 4 rows and a result of 92.
  int rows = std::max((height - fixed) / rowHeight, 1);
  return GetPopupHeight(rows);
}

TcxLookupGridHitInfo TcxCustomLookupGrid::GetHitInfo(const TPoint& p) {
  TcxLookupGridHitInfo info;
  POINT pt{p.X, p.Y};
  TRect client = GetClientBounds();
  RECT c{client.Left, client.Top, client.Right, client.Bottom};
  // Points that hit nothing return the untouched info, whose RowIndex of -1 is what
  // IsMouseOverList tests.
  if (!PtInRect(&c, pt)) return info;
  auto contains = [&](const TRect& r) {
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    return PtInRect(&rr, pt) != 0;
  };
  if (contains(FViewInfo->HeaderArea)) {
    for (size_t i = 0; i < FViewInfo->Columns.size(); ++i)
      if (contains(FViewInfo->Columns[i]->Bounds)) {
        info.HitTest = htHeader;
        // DoHeaderClick uses this position as an index into FColumns, so the view has to list its
        // columns in the same order.
        info.ColumnIndex = static_cast<int>(i);
        return info;
      }
    return info;
  }
  if (!contains(FViewInfo->RowArea)) return info;
  for (const auto& row : FViewInfo->Rows) {
    if (!contains(row->Bounds)) continue;
    // The row already matched, so the horizontal range decides. The space beside the cells hits
    // nothing.
    for (const auto& cell : row->Cells)
      if (p.X >= cell->Bounds.Left && p.X < cell->Bounds.Right) {
        info.HitTest = htRow;
        info.RowIndex = row->RowIndex;
        info.ColumnIndex = cell->ColumnIndex;
        return info;
      }
    return info;
  }
  return info;
}

bool TcxCustomLookupGrid::IsMouseOverList(const TPoint& p) { return GetHitInfo(p).RowIndex != -1; }

// --- Keys and mouse -----------------------------------------------------------------------------------

void TcxCustomLookupGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TcxControl::KeyDown(key, shift);
  // End and Home move between rows with Ctrl or when whole rows are selected; otherwise they move
  // between cells.
  bool ctrlOrRowSelect = shift.Contains(ssCtrl) || FOptions->RowSelect();
  switch (key) {
  // Enter with no focused row closes the list without accepting.
  case VK_RETURN: DoCloseUp(FocusedRowIndex() != -1); break;
  case VK_PRIOR: FocusPrevPage(); break;
  case VK_NEXT: FocusNextPage(); break;
  case VK_END:
    if (ctrlOrRowSelect)
      FDataController->GotoLast();
    else
      FocusColumn(FColumns->Count() - 1);
    break;
  case VK_HOME:
    if (ctrlOrRowSelect)
      FDataController->GotoFirst();
    else
      FocusColumn(0);
    break;
  case VK_LEFT: FocusColumn(FocusedColumnIndex() - 1); break;
  case VK_RIGHT: FocusColumn(FocusedColumnIndex() + 1); break;
  case VK_UP: FocusNextRow(false); break;
  case VK_DOWN: FocusNextRow(true); break;
  default: break;
  }
}

void TcxCustomLookupGrid::DoRowMouseDown(int rowIndex, int columnIndex, TShiftState) {
  if (rowIndex != -1) FocusRow(rowIndex);
  if (columnIndex != -1 && !FOptions->RowSelect()) SetFocusedColumn(FColumns->Items(columnIndex));
}

void TcxCustomLookupGrid::DoHeaderClick(int columnIndex, TShiftState shift) {
  if (!FOptions->ColumnSorting() || columnIndex == -1 || !FColumns->Items(columnIndex)->Sorting()) return;
  TcxLookupGridColumn* column = FColumns->Items(columnIndex);
  BeginUpdate();
  try {
    if (shift.Contains(ssCtrl)) {
      column->SetSortOrder(soNone);
    } else {
      // Read before ClearSorting, which would wipe it; a second click could then not turn
      // ascending into descending.
      TcxDataSortOrder order = column->SortOrder();
      // Shift keeps the other columns' sorting and adds this column to it.
      if (!shift.Contains(ssShift)) FDataController->ClearSorting(true);
      column->SetSortOrder(order == soAscending ? soDescending : soAscending);
    }
  } catch (...) {
    EndUpdate();
    MakeFocusedRowVisible();
    throw;
  }
  EndUpdate();
  // Follows EndUpdate, because the focused row gets its new place when the sorting is applied.
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseDown(button, shift, x, y);
  TcxLookupGridHitInfo hit = GetHitInfo({x, y});
  if (hit.HitTest == htHeader) {
    DoHeaderClick(hit.ColumnIndex, shift);
  } else if (hit.HitTest == htRow) {
    DoRowMouseDown(hit.RowIndex, hit.ColumnIndex, shift);
    // MouseUp reports a close-up just for a press that began in a row, so header clicks do not
    // close the list.
    FMousePressedInRow = true;
  }
}

void TcxCustomLookupGrid::MouseMove(TShiftState shift, int x, int y) {
  TcxControl::MouseMove(shift, x, y);
  bool captured = MouseCapture();
  if (!captured && FTopRowChanging) {
    FTopRowChanging = false;
    return;
  }
  // Outside a popup the rows follow the mouse just while a button holds the capture.
  if (!captured && !FPopup) return;
  TcxLookupGridHitInfo hit = GetHitInfo({x, y});
  // Dragging out above or below the rows hands over to the timer, which goes on scrolling while
  // the mouse is still. Coming back inside stops it.
  if (FMousePressedInRow && captured &&
      (y < FViewInfo->WholeRowArea.Top || y > FViewInfo->WholeRowArea.Bottom)) {
    SetScrollMode(y < FViewInfo->WholeRowArea.Top ? kScrollUp : kScrollDown);
    return;
  }
  SetScrollMode(kScrollNone);
  if (hit.HitTest == htRow) {
    FocusRow(hit.RowIndex);
    SyncSelected(true);
  }
}

void TcxCustomLookupGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseUp(button, shift, x, y);
  SetScrollMode(kScrollNone);
  bool pressed = FMousePressedInRow;
  // Cleared before DoCloseUp, whose handler may hide the list or cause further mouse messages.
  FMousePressedInRow = false;
  // Releasing on a row accepts it; releasing elsewhere closes the list without a choice.
  if (pressed) DoCloseUp(GetHitInfo({x, y}).HitTest == htRow);
}

void TcxCustomLookupGrid::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  SetScrollMode(kScrollNone);
  // A release that arrives after the cancel must not count as a choice.
  FMousePressedInRow = false;
}

// --- Overrides ------------------------------------------------------------------------------------

void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  // Column changes and controller notices were ignored during loading, so one layout catches up
  // here.
  Changed(kLayoutChange);
}

int TcxCustomLookupGrid::GetBorderWidth() { return FPopup ? 0 : GetLookAndFeelPainter()->GetBorderWidth(); }

void TcxCustomLookupGrid::InitScrollBarsParameters() {
  int begin = GetScrollBarOffsetBegin();
  // With 20 rows loaded and more on both sides the range is 0 to 1 + 20 + 1 - 1 = 21, and top row
  // 0 sits at position 1.
  SetScrollBarInfo(sbVertical, 0, begin + RowCount() + GetScrollBarOffsetEnd() - 1, 1, FViewInfo->WholeRowCount,
                   begin + FTopRowIndex, true, true);
}

void TcxCustomLookupGrid::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  if (kind != sbVertical) return;
  switch (code) {
  case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
  case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
  case scPageUp: ScrollPageUp(); break;
  case scPageDown: ScrollPageDown(); break;
  case scPosition:
    // In grid mode the thumb acts on release, since a move may have the provider fetch rows.
    // Position 0 with an offset of 1 gives -1, which makes CheckTopRowIndex scroll the provider
    // back.
    if (FDataController->IsGridMode()) SetTopRowIndex(position - GetScrollBarOffsetBegin());
    break;
  case scTrack:
    // With the records at hand the rows follow the thumb while it is dragged.
    if (!FDataController->IsGridMode()) SetTopRowIndex(position);
    break;
  default: break;
  }
  // Hands back the position really reached, so the thumb agrees with the limited top row.
  position = GetScrollBarOffsetBegin() + FTopRowIndex;
}

void TcxCustomLookupGrid::BoundsChanged() {
  LayoutChanged();
  TcxControl::BoundsChanged();
}

void TcxCustomLookupGrid::FocusChanged() {
  // The focused row is redrawn when the control gains or loses the focus.
  InvalidateFocusedRow();
  TcxControl::FocusChanged();
}

void TcxCustomLookupGrid::FontChanged() {
  TcxControl::FontChanged();
  LayoutChanged();
}

void TcxCustomLookupGrid::ColorChanged() {
  LayoutChanged();
  TcxControl::ColorChanged();
}

void TcxCustomLookupGrid::SetScrollBarsParent() {
  TcxControl::SetScrollBarsParent();
  // Can be called while there is no view, and LayoutChanged would dereference it.
  if (FViewInfo) LayoutChanged();
}

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {
  TcxControl::LookAndFeelChanged(sender, changedValues);
  // The painter gets the new look before the layout is requested, so that sizes and drawing agree.
  FPainter->SetLFPainter(GetLookAndFeelPainter());
  Changed(kLayoutChange);
}

void TcxCustomLookupGrid::CreateWnd() {
  TcxControl::CreateWnd();
  // RecalculateView did nothing while there was no window, so this is the first full calculation
  // for it.
  LayoutChanged();
}

void TcxCustomLookupGrid::Paint() {
  TcxControl::Paint();
  FPainter->Paint();
}

}  // namespace tarnel::editors_ext
