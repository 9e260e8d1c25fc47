// Option groups, styles and background bitmaps of table views.
#include "grid/tableview/tableviewoptions.h"

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "platform/graphics/bitmap.h"
#include "grid/records/gridrecord.h"
#include "grid/tableview/customtableview.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Stores the option groups, styles and background bitmaps of a table view and turns changes to
// them into notices. Most setters with a side effect return early when the value is unchanged,
// store the new one, and then tell the view, its controller, its navigator or the grid control.
// Each Assign copies its own class's settings only from a source of that class and also runs the
// base Assign, so another kind of source still reaches the base. The style set picks a style index
// for a record and supplies painter colours as defaults, while filtering runs whichever customize
// dialog suits the current filter.
IMPLEMENT_CLASS(TcxCustomGridTableFiltering)
IMPLEMENT_CLASS(TcxGridDataCellPos)
IMPLEMENT_CLASS(TcxCustomGridTableOptionsBehavior)
IMPLEMENT_CLASS(TcxCustomGridTableOptionsCustomize)
IMPLEMENT_CLASS(TcxCustomGridTableOptionsData)
IMPLEMENT_CLASS(TcxCustomGridTableOptionsSelection)
IMPLEMENT_CLASS(TcxCustomGridTableOptionsView)
IMPLEMENT_CLASS(TcxCustomGridTableViewStyles)
IMPLEMENT_CLASS(TcxCustomGridTableBackgroundBitmaps)

namespace {
// The cast is unchecked, so the option and style classes here must belong only to views that
// really are table views.
TcxCustomGridTableView* AsTableView(TcxCustomGridView* view) { return static_cast<TcxCustomGridTableView*>(view); }
} // namespace

// --- Filtering ----------------------------------------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTableFiltering::TableView() const { return AsTableView(GridView()); }

// Copying goes through the setters, so their limits apply and a changed value raises the same
// notice as a direct call. The two drop-down values only affect a later drop-down and raise none.
void TcxCustomGridTableFiltering::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxCustomGridTableFiltering*>(source)) {
    SetCustomizeDialog(other->CustomizeDialog());
    SetDropDownWidth(other->DropDownWidth());
    SetMaxDropDownCount(other->MaxDropDownCount());
    SetVisible(other->Visible());
  }
  TcxCustomGridOptions::Assign(source);
}

void TcxCustomGridTableFiltering::SetCustomizeDialog(bool value) {
  if (FCustomizeDialog == value) return;
  FCustomizeDialog = value;
  Changed();
}

void TcxCustomGridTableFiltering::SetVisible(TcxGridTableFilterVisible value) {
  if (FVisible == value) return;
  FVisible = value;
  Changed();
}

// A maximum of 0 means no limit. With the default of 15, a count of 40 gives 15 and a count of 7
// stays 7; with a maximum of 0, 40 stays 40.
int TcxCustomGridTableFiltering::GetDropDownCount(int count) const {
  return FMaxDropDownCount != 0 && count >= FMaxDropDownCount ? FMaxDropDownCount : count;
}

// Chooses a dialog from the shared set of dialog functions, in which any entry may be unset.
// Returns false when the chosen dialog has no function, leaving the filter as it was.
bool TcxCustomGridTableFiltering::RunCustomizeDialog(TcxCustomGridTableItem* item) {
  TcxCustomGridTableView* view = TableView();
  TcxCustomDataController* dataController = view->DataController();
  TcxDataFilterCriteria* filter = &dataController->Filter();
  // A view that is not in a grid control has no look and feel to pass on, so the dialogs must
  // accept null here.
  TcxLookAndFeel* lookAndFeel = view->GridControl() ? view->GridControl()->LookAndFeel() : nullptr;
  const TcxGridFilterDialogs& dialogs = cxGridFilterDialogs();
  // Without a check supplied by the dialogs, any condition already in the filter counts as too
  // much for the one-item dialog.
  bool needsFilterControl = dialogs.IsFilterControlDialogNeeded ? dialogs.IsFilterControlDialogNeeded(filter)
                                                                 : !filter->IsEmpty();
  // The test for a null item also protects the code below, which reads the item's properties,
  // binding and caption.
  if (!item || needsFilterControl) {
    if (!dialogs.ExecuteFilterControlDialog) return false;
    // The filter control decides when to apply, possibly before it closes, so it gets a callback
    // that activates the filter. The callback holds a plain pointer to the data controller's
    // filter and must not be kept beyond that controller's life.
    return dialogs.ExecuteFilterControlDialog(view, lookAndFeel, clDefault, std::string(),
                                              view->OnFilterControlDialogShow,
                                              [filter] { filter->SetActive(true); });
  }
  if (!dialogs.ExecuteFilterDialog) return false;
  bool accepted = dialogs.ExecuteFilterDialog(filter, item, item->GetProperties(), lookAndFeel,
                                              item->DataBinding()->GetValueTypeClass(), item->Caption());
  // The one-item dialog has no apply callback, so activation happens here and only after
  // acceptance; a cancelled dialog leaves the active state alone.
  if (accepted) filter->SetActive(true);
  return accepted;
}

// --- Behaviour ----------------------------------------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTableOptionsBehavior::TableView() const { return AsTableView(GridView()); }

// FocusCellOnTab and IncSearch must be copied through their setters, since one changes the keys of
// this view's grid control and the other may have to cancel a running search. The record count
// setter keeps its lower limit of 0.
void TcxCustomGridTableOptionsBehavior::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxCustomGridTableOptionsBehavior*>(source)) {
    AlwaysShowEditor = other->AlwaysShowEditor;
    SetBestFitMaxRecordCount(other->BestFitMaxRecordCount());
    CellHints = other->CellHints;
    DragFocusing = other->DragFocusing;
    DragHighlighting = other->DragHighlighting;
    DragOpening = other->DragOpening;
    DragScrolling = other->DragScrolling;
    FocusCellOnCycle = other->FocusCellOnCycle;
    SetFocusCellOnTab(other->FocusCellOnTab());
    FocusFirstCellOnNewRecord = other->FocusFirstCellOnNewRecord;
    GoToNextCellOnEnter = other->GoToNextCellOnEnter;
    ImmediateEditor = other->ImmediateEditor;
    SetIncSearch(other->IncSearch());
    IncSearchItem = other->IncSearchItem;
    NavigatorHints = other->NavigatorHints;
    PullFocusing = other->PullFocusing;
  }
  TcxCustomGridOptions::Assign(source);
}

// Adds or removes only the Tab key and keeps the other keys the grid control asks for. With no
// grid control, only the field changes.
void TcxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool value) {
  if (FFocusCellOnTab == value) return;
  FFocusCellOnTab = value;
  if (TcxGridControl* grid = GridView()->GridControl()) {
    TcxWantedKeys keys = grid->Keys();
    grid->SetKeys(value ? keys + TcxWantedKeys{wkTab} : keys - TcxWantedKeys{wkTab});
  }
}

void TcxCustomGridTableOptionsBehavior::SetIncSearch(bool value) {
  if (FIncSearch == value) return;
  // The running search is cancelled while the option still reads true; the field is cleared
  // afterwards. Switching the option on starts no search by itself.
  if (!value) TableView()->Controller()->CancelIncSearching();
  FIncSearch = value;
}

// --- Customize, data ----------------------------------------------------------------------------------------

void TcxCustomGridTableOptionsCustomize::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxCustomGridTableOptionsCustomize*>(source)) {
    ItemGrouping = other->ItemGrouping;
    ItemMoving = other->ItemMoving;
    ItemSorting = other->ItemSorting;
  }
  TcxCustomGridOptions::Assign(source);
}

void TcxCustomGridTableOptionsData::Assign(TPersistent* source) {
  // Deleting, Editing and Inserting go through setters because the navigator depends on them. Each
  // one that differs updates the navigator separately, so a copy may update it up to three times.
  if (auto* other = dynamic_cast<TcxCustomGridTableOptionsData*>(source)) {
    Appending = other->Appending;
    CancelOnExit = other->CancelOnExit;
    SetDeleting(other->Deleting());
    DeletingConfirmation = other->DeletingConfirmation;
    SetEditing(other->Editing());
    SetInserting(other->Inserting());
  }
  TcxCustomGridOptions::Assign(source);
}

// The field is stored before the navigator is updated, so an update that reads Deleting() finds
// the new value. The setters for editing and inserting keep the same order.
void TcxCustomGridTableOptionsData::SetDeleting(bool value) {
  if (FDeleting == value) return;
  FDeleting = value;
  AsTableView(GridView())->UpdateNavigator();
}

void TcxCustomGridTableOptionsData::SetEditing(bool value) {
  if (FEditing == value) return;
  FEditing = value;
  AsTableView(GridView())->UpdateNavigator();
}

void TcxCustomGridTableOptionsData::SetInserting(bool value) {
  if (FInserting == value) return;
  FInserting = value;
  AsTableView(GridView())->UpdateNavigator();
}

// --- Selection ----------------------------------------------------------------------------------------------

void TcxCustomGridTableOptionsSelection::Assign(TPersistent* source) {
  // This copy can do more than repaint: a changed CellSelect moves or clears the focused item, and
  // MultiSelect is read from the source's data controller and written to this view's own.
  if (auto* other = dynamic_cast<TcxCustomGridTableOptionsSelection*>(source)) {
    SetCellSelect(other->CellSelect());
    SetHideFocusRect(other->HideFocusRect());
    SetHideSelection(other->HideSelection());
    SetInvertSelect(other->InvertSelect());
    SetMultiSelect(other->MultiSelect());
    UnselectFocusedRecordOnExit = other->UnselectFocusedRecordOnExit;
  }
  TcxCustomGridOptionsSelection::Assign(source);
}

// Without cell selection no item may stay focused, so switching it off clears the focused item.
// Switching it on asks the controller to make the focused item valid again.
void TcxCustomGridTableOptionsSelection::SetCellSelect(bool value) {
  if (FCellSelect == value) return;
  FCellSelect = value;
  TcxCustomGridTableController* controller = AsTableView(GridView())->Controller();
  if (value) controller->MakeFocusedItemValid();
  else controller->SetFocusedItem(nullptr);
}

void TcxCustomGridTableOptionsSelection::SetHideFocusRect(bool value) {
  if (FHideFocusRect == value) return;
  FHideFocusRect = value;
  Changed();
}

void TcxCustomGridTableOptionsSelection::SetHideSelection(bool value) {
  if (FHideSelection == value) return;
  FHideSelection = value;
  Changed();
}

void TcxCustomGridTableOptionsSelection::SetInvertSelect(bool value) {
  if (FInvertSelect == value) return;
  FInvertSelect = value;
  Changed();
}

// No copy is held in this class, so a change made directly on the data controller shows here at
// once.
bool TcxCustomGridTableOptionsSelection::MultiSelect() const {
  return AsTableView(GridView())->DataController()->MultiSelect();
}

// There is no comparison with the old value here; even an unchanged one is passed on to the data
// controller.
void TcxCustomGridTableOptionsSelection::SetMultiSelect(bool value) {
  AsTableView(GridView())->DataController()->SetMultiSelect(value);
}

// --- View ---------------------------------------------------------------------------------------------------

void TcxCustomGridTableOptionsView::Assign(TPersistent* source) {
  // Each setting that differs raises its own notice, so one copy may cause several size changes.
  if (auto* other = dynamic_cast<TcxCustomGridTableOptionsView*>(source)) {
    SetCellAutoHeight(other->CellAutoHeight());
    SetCellEndEllipsis(other->CellEndEllipsis());
    SetCellTextMaxLineCount(other->CellTextMaxLineCount());
    SetHeaderAutoHeight(other->HeaderAutoHeight());
    SetHeaderEndEllipsis(other->HeaderEndEllipsis());
    SetNavigator(other->Navigator());
    SetNavigatorOffset(other->NavigatorOffset());
    SetShowEditButtons(other->ShowEditButtons());
  }
  TcxCustomGridOptionsView::Assign(source);
}

// For options that alter the measurements of the view, such as row heights or the navigator's
// room. Options that alter only the drawing call Changed() instead.
void TcxCustomGridTableOptionsView::SizeChanged() { GridView()->SizeChanged(false, false); }

void TcxCustomGridTableOptionsView::SetCellAutoHeight(bool value) {
  if (FCellAutoHeight == value) return;
  FCellAutoHeight = value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetCellEndEllipsis(bool value) {
  if (FCellEndEllipsis == value) return;
  FCellEndEllipsis = value;
  Changed();
}

void TcxCustomGridTableOptionsView::SetCellTextMaxLineCount(int value) {
  // The limit is applied before the comparison, so setting -3 while the count is 0 becomes 0 and
  // raises no size change.
  if (value < 0) value = 0;
  if (FCellTextMaxLineCount == value) return;
  FCellTextMaxLineCount = value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetHeaderAutoHeight(bool value) {
  if (FHeaderAutoHeight == value) return;
  FHeaderAutoHeight = value;
  // Goes through the virtual method rather than SizeChanged() directly, so a derived view can
  // react in its own way. The field already holds the new value by then.
  HeaderAutoHeightChanged();
}

void TcxCustomGridTableOptionsView::HeaderAutoHeightChanged() { SizeChanged(); }

void TcxCustomGridTableOptionsView::SetHeaderEndEllipsis(bool value) {
  if (FHeaderEndEllipsis == value) return;
  FHeaderEndEllipsis = value;
  Changed();
}

void TcxCustomGridTableOptionsView::SetNavigator(bool value) {
  if (FNavigator == value) return;
  FNavigator = value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetNavigatorOffset(int value) {
  // Negative offsets become 0 before the comparison: from the default of 50, a value of -10 stores
  // 0 and changes the size once, and a second -10 does nothing.
  if (value < 0) value = 0;
  if (FNavigatorOffset == value) return;
  FNavigatorOffset = value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetShowEditButtons(TcxGridShowEditButtons value) {
  if (FShowEditButtons == value) return;
  FShowEditButtons = value;
  Changed();
}

// --- Styles -------------------------------------------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTableViewStyles::TableView() { return AsTableView(GetGridView()); }

// The base fills the parameters first, and the cases below then replace only the two colours.
// Indexes not handled here keep what the base gave.
void TcxCustomGridTableViewStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  TcxCustomGridViewStyles::GetDefaultStyleParams(index, data, params);
  TcxCustomLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  // The data may be absent or of another class, so the cases below test pos, and then its record
  // and item, before using it.
  auto* pos = ClassCast<TcxGridDataCellPos>(data);
  switch (index) {
  case vsContent:
  case vsContentEven:
  case vsContentOdd:
    params.Color = painter->DefaultContentColor();
    params.TextColor = painter->DefaultContentTextColor();
    break;
  case vsInactive:
    // The cell's own content parameters are loaded first, so that whatever else they carry stays
    // in force, and then both colours are overwritten. Swapping the steps would let the content
    // colours win. Selected cells work the same way.
    if (pos && pos->Record && pos->Item) GetDataCellContentParams(pos->Record, pos->Item, params);
    params.Color = painter->DefaultInactiveColor();
    params.TextColor = painter->DefaultInactiveTextColor();
    break;
  case vsIncSearch:
    // Gives no painter colours for the search highlight; clDefault leaves the choice to the code
    // that draws it.
    params.Color = clDefault;
    params.TextColor = clDefault;
    break;
  case vsSelection:
    if (pos && pos->Record && pos->Item) GetDataCellContentParams(pos->Record, pos->Item, params);
    params.Color = painter->DefaultSelectionColor();
    params.TextColor = painter->DefaultSelectionTextColor();
    break;
  default:
    break;
  }
}

// The loop relies on the style constants from vsContent (1) to vsSelection (6) being consecutive;
// a new style outside that range would not be copied.
void TcxCustomGridTableViewStyles::Assign(TPersistent* source) {
  TcxCustomGridViewStyles::Assign(source);
  if (auto* other = dynamic_cast<TcxCustomGridTableViewStyles*>(source)) {
    for (int index = vsContent; index <= vsSelection; ++index) SetValue(index, other->GetValue(index));
    OnGetContentStyle = other->OnGetContentStyle;
  }
}

// Asks the event first, then works out the index that supplies whatever the event's style does not
// decide. The event runs even for a null record, so handlers must expect one.
void TcxCustomGridTableViewStyles::GetContentParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                                    TcxStyleDrawParams& params) {
  TcxStyle* style = nullptr;
  if (OnGetContentStyle) OnGetContentStyle(TableView(), record, item, style);
  int index = vsContent;
  if (record) {
    // Parity counts from 0: record 0 uses vsContentEven and record 3 uses vsContentOdd. If that
    // style is unassigned, the index stays at vsContent, so a lone ContentEven affects only every
    // second row.
    int even = record->Index() % 2 == 0 ? vsContentEven : vsContentOdd;
    if (GetValue(even)) index = even;
  }
  // The position lives on the stack and is valid only during the call below; nothing may keep a
  // pointer to it.
  TcxGridDataCellPos pos(record, item);
  GetStyleParams(index, &pos, style, params);
}

bool TcxCustomGridTableViewStyles::ContentParamsShared(TcxCustomGridRecord*, TcxCustomGridTableItem*) {
  // A handler may choose a different style for each record, so its mere presence rules out
  // sharing, whatever it returns.
  return !OnGetContentStyle;
}

void TcxCustomGridTableViewStyles::GetDataCellContentParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                                            TcxStyleDrawParams& params) {
  // The item's styles come first, so a column can differ from its view. Only a null item, meaning
  // the record as a whole, takes the view's content parameters directly.
  if (item) item->Styles()->GetContentParams(record, params);
  else GetContentParams(record, nullptr, params);
}

// --- Background bitmaps -------------------------------------------------------------------------------------

int TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int index) {
  // Ties the content bitmap to the content style; the other indexes keep the mapping of the base
  // class.
  return index == bbContent ? TcxCustomGridTableViewStyles::vsContent
                            : TcxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(index);
}

}  // namespace tarnel::grid
