// The table view "Table", its summary links and its start-up step.
#include "grid/table/gridtableview.h"

#include "editors/properties/classinstance.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/customization/customizationform.h"
#include "grid/dragobjects/tabledragobjects.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/framework/customgridview.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tablepainter.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/graphics/bitmap.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Builds the table kind of view on a general table view: the base asks the Get...Class overrides
// which column, controller, option, painter and view info classes to make, and the Do... methods
// turn internal notifications into public events. Removing a column or changing its visibility
// passes through RemoveItem or ItemVisibilityChanged, which keep the drag, preview, pending click
// and customization form in step with the columns. The preview is the one option group this class
// holds itself, so its life is managed beside the base's groups. Summary items and group links
// share helpers that turn a column pointer into its name and back. A start-up step registers the
// view kind and the streamed classes, and its counterpart undoes that in reverse.
IMPLEMENT_CLASS(TcxGridTableView)
IMPLEMENT_CLASS(TcxGridTableSummaryItem)
IMPLEMENT_CLASS(TcxGridTableSummaryGroupItemLink)

namespace {

// Runs a custom-draw event when it is set: true when it drew the part.
template <class Event, class ViewInfo>
bool RunCustomDraw(const Event& event, TcxGridTableView* view, TcxCanvas* canvas, ViewInfo* viewInfo) {
  // Starting from false means a handler that leaves the flag alone counts as not having drawn the
  // part. The view info type is a template parameter because the events take different ones.
  bool done = false;
  if (event) event(view, canvas, viewInfo, done);
  return done;
}

} // namespace

TcxGridTableView::TcxGridTableView(TComponent* owner) : TcxCustomGridTableView(owner) {}
TcxGridTableView::TcxGridTableView(TcxControl* control) : TcxCustomGridTableView(control) {}

// TableController answers null when the handlers do not exist, so a view destroyed before they
// were made has no form to close. Freeing the preview here is harmless after DestroyOptions, which
// has already set the pointer to null.
TcxGridTableView::~TcxGridTableView() {
  // The customization form closes (and OnCustomization fires) while the
  // view is whole.
  if (TcxGridTableController* controller = TableController()) controller->SetCustomization(false);
  // The base's destructor reaches only its own option groups.
  FreeAndNil(FPreview);
}

// The field itself may still be null before the option groups exist. Use this method where a
// preview is required, and the field where asking must not create the groups, as RemoveItem does.
TcxGridPreview* TcxGridTableView::Preview() {
  OptionsView(); // makes the option groups on first use
  return FPreview;
}

// The class comes from the virtual GetPreviewClass, so a derived view can put its own preview
// class in place. The release call hands the new object to the raw pointer, which makes
// DestroyOptions and the destructor responsible for freeing it.
void TcxGridTableView::CreateOptions() {
  TcxCustomGridTableView::CreateOptions();
  FPreview = cxNewInstance<TcxGridPreview>(GetPreviewClass(), ClassName(), this).release();
}

// Undoes CreateOptions in reverse, so the preview goes while the base's option groups still exist.
// The pointer becomes null, which keeps the destructor from freeing the preview a second time.
void TcxGridTableView::DestroyOptions() {
  FreeAndNil(FPreview);
  TcxCustomGridTableView::DestroyOptions();
}

void TcxGridTableView::Assign(TPersistent* source) {
  // Events are copied only from another table view. The copy replaces everything: an event that is
  // not set in the source also clears the handler held here.
  if (auto* other = dynamic_cast<TcxGridTableView*>(source)) {
    OnColumnHeaderClick = other->OnColumnHeaderClick;
    OnColumnPosChanged = other->OnColumnPosChanged;
    OnColumnSizeChanged = other->OnColumnSizeChanged;
    OnCustomDrawColumnHeader = other->OnCustomDrawColumnHeader;
    OnCustomDrawFooterCell = other->OnCustomDrawFooterCell;
    OnCustomDrawGroupCell = other->OnCustomDrawGroupCell;
    OnCustomDrawIndicatorCell = other->OnCustomDrawIndicatorCell;
    OnCustomDrawPartBackground = other->OnCustomDrawPartBackground;
    OnCustomization = other->OnCustomization;
    OnLeftPosChanged = other->OnLeftPosChanged;
  }
  // Runs for a source of any kind. As the events are copied first, one that fires during this call
  // reaches the new handler, not the old one.
  TcxCustomGridTableView::Assign(source);
}

// The preview names a column: it is copied after the columns are.
void TcxGridTableView::AssignLayout(TcxCustomGridView* source) {
  // Null for a view of another kind, in which case only the base's part of the layout is copied.
  auto* other = dynamic_cast<TcxGridTableView*>(source);
  if (other) OptionsCustomize()->Assign(other->OptionsCustomize());
  TcxCustomGridTableView::AssignLayout(source);
  if (other) Preview()->Assign(other->Preview());
}

// A view that is not in a grid has no update bracket to wait for, so the answer is then true.
bool TcxGridTableView::CanOffsetHorizontally() {
  TcxGridControl* grid = GridControl();
  return !grid || !grid->IsUpdateLocked();
}

TClass TcxGridTableView::GetPreviewClass() { return &TcxGridPreview::StaticClass(); }

// Calling an empty std::function throws, so the handler is tested first here and in the similar
// notification methods.
void TcxGridTableView::DoColumnHeaderClick(TcxGridColumn* column) {
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
}

void TcxGridTableView::DoColumnPosChanged(TcxGridColumn* column) {
  if (OnColumnPosChanged) OnColumnPosChanged(this, column);
}

void TcxGridTableView::DoColumnSizeChanged(TcxGridColumn* column) {
  if (OnColumnSizeChanged) OnColumnSizeChanged(this, column);
}

bool TcxGridTableView::DoCustomDrawColumnHeader(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo) {
  return RunCustomDraw(OnCustomDrawColumnHeader, this, canvas, viewInfo);
}

bool TcxGridTableView::DoCustomDrawFooterCell(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo) {
  return RunCustomDraw(OnCustomDrawFooterCell, this, canvas, viewInfo);
}

bool TcxGridTableView::DoCustomDrawGroupCell(TcxCanvas* canvas, TcxCustomGridCellViewInfo* viewInfo) {
  return RunCustomDraw(OnCustomDrawGroupCell, this, canvas, viewInfo);
}

bool TcxGridTableView::DoCustomDrawIndicatorCell(TcxCanvas* canvas, TcxCustomGridIndicatorItemViewInfo* viewInfo) {
  return RunCustomDraw(OnCustomDrawIndicatorCell, this, canvas, viewInfo);
}

bool TcxGridTableView::DoCustomDrawPartBackground(TcxCanvas* canvas, TcxCustomGridCellViewInfo* viewInfo) {
  return RunCustomDraw(OnCustomDrawPartBackground, this, canvas, viewInfo);
}

void TcxGridTableView::DoCustomization() {
  if (OnCustomization) OnCustomization(this);
}

void TcxGridTableView::DoLeftPosChanged() {
  if (OnLeftPosChanged) OnLeftPosChanged(this);
}

// --- Stored layout -----------------------------------------------------------------------------------

bool TcxGridTableView::GetStoredProperties(std::vector<std::string>& names) {
  // A name listed here needs a branch in both GetStoredPropertyValue and SetStoredPropertyValue;
  // without one it falls through to the base. The base appends its own names to the same list.
  names.emplace_back("GroupByBox");
  names.emplace_back("NewItemRow");
  return TcxCustomGridTableView::GetStoredProperties(names);
}

Variant TcxGridTableView::GetStoredPropertyValue(const std::string& name) {
  if (name == "GroupByBox") return Variant(OptionsView()->GroupByBox());
  if (name == "NewItemRow") return Variant(OptionsView()->NewItemRow());
  return TcxCustomGridTableView::GetStoredPropertyValue(name);
}

void TcxGridTableView::SetStoredPropertyValue(const std::string& name, const Variant& value) {
  // Typed or kept as text, the value reads as "True" or "False".
  auto boolean = [&] { return cxStrToBoolean(VarToStr(value)); };
  // The conversion runs only inside a matching branch, so the text of another property is not
  // parsed as a Boolean. A text such as "maybe" raises before the setter is called, and the option
  // keeps its value.
  if (name == "GroupByBox")
    OptionsView()->SetGroupByBox(boolean());
  else if (name == "NewItemRow")
    OptionsView()->SetNewItemRow(boolean());
  else
    TcxCustomGridTableView::SetStoredPropertyValue(name, value);
}

// --- Overrides ---------------------------------------------------------------------------------------

bool TcxGridTableView::HasSizeDependentLayout() {
  // Any one of the conditions is enough. The preview is asked whether it is active, not merely
  // visible: a visible preview without a column does not make the layout depend on the size.
  return TcxCustomGridTableView::HasSizeDependentLayout() || OptionsView()->ColumnAutoWidth() ||
         Preview()->Active() || IsMaster();
}

bool TcxGridTableView::IsControlFocused() {
  return TcxCustomGridTableView::IsControlFocused() || cxGridFilterPopupVisible(this);
}

// For a master view the answer is false whatever the record count delta, even when the base would
// allow the offset.
bool TcxGridTableView::CanOffset(int recordCountDelta) {
  return TcxCustomGridTableView::CanOffset(recordCountDelta) && !IsMaster();
}

bool TcxGridTableView::IsEqualHeightRecords() {
  // Every condition must hold, so one grouped column is enough to answer false. Here the preview
  // counts as soon as it is visible, even without a column, which is stricter than the test in
  // HasSizeDependentLayout.
  return TcxCustomGridTableView::IsEqualHeightRecords() && OptionsView()->GridLines() != glVertical &&
         !Preview()->Visible() && GroupedItemCount() == 0 && !IsMaster();
}

// The order matters: everything that needs the column as an object runs before the base removes
// it, and the steps after that no longer touch the item.
void TcxGridTableView::RemoveItem(TcxCustomGridTableItem* item) {
  CancelColumnDrag(item);
  if (TcxGridFilterPopup* popup = HandlersCreated() && !IsDestroying() ? cxGridFilterPopup(this, false) : nullptr)
    popup->ColumnRemoved(dynamic_cast<TcxGridColumn*>(item));
  // The check of the item's view makes the unchecked cast sound, because a table view's items are
  // columns. The field is read directly so that removing a column does not create option groups.
  if (FPreview && item && item->GridView() == this) FPreview->ItemRemoved(static_cast<TcxGridColumn*>(item));
  TcxCustomGridTableView::RemoveItem(item);
  CancelClickSelection();
  // The form's list must not keep the column.
  RefreshCustomizationForm();
}

// The base goes first, so the customization form is refreshed from the new visibility and not from
// the old one.
void TcxGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* item, bool visible) {
  TcxCustomGridTableView::ItemVisibilityChanged(item, visible);
  CancelClickSelection();
  RefreshCustomizationForm();
}

void TcxGridTableView::BroadcastToClones() {
  TcxCustomGridTableView::BroadcastToClones();
  CancelClickSelection();
}

// The test comes before Controller() is used, so a view whose handlers do not exist has no click
// to drop and does nothing.
void TcxGridTableView::CancelClickSelection() {
  if (HandlersCreated()) Controller()->CancelClickSelection();
}

// A derived view may name a controller class outside TcxGridTableController. The cast then gives
// null although the handlers exist, so callers must test the result in any case.
TcxGridTableController* TcxGridTableView::TableController() {
  return HandlersCreated() ? dynamic_cast<TcxGridTableController*>(Controller()) : nullptr;
}

// The drag objects hold their column by pointer: a drag that moves or
// sizes a column going away is cancelled while the column is whole.
void TcxGridTableView::CancelColumnDrag(TcxCustomGridTableItem* item) {
  TcxGridSite* site = HandlersCreated() ? GetSite() : nullptr;
  if (!site || site->DragAndDropPhase() == dndNone) return;
  TcxCustomGridDragAndDropObject* object = Controller()->GetDragAndDropObject();
  // Stays null for every other kind of drag object, so drags that neither move nor size a column
  // go on undisturbed.
  TcxGridColumn* column = nullptr;
  if (auto* moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(object))
    column = moving->Column();
  else if (auto* sizing = dynamic_cast<TcxCustomGridColumnSizingObject*>(object))
    column = sizing->Column();
  // The comparison is by identity: dragging one column survives the removal of another.
  if (column && column == item) site->FinishDragAndDrop(false);
}

void TcxGridTableView::RefreshCustomizationForm() {
  if (TcxGridTableController* controller = TableController())
    if (TcxGridTableCustomizationForm* form = controller->CustomizationForm()) form->RefreshData();
}

// The header's accessors cast columns, option groups and styles to these types without a check. An
// override in a derived view must therefore answer a class that descends from the one given here.
TClass TcxGridTableView::GetItemClass() { return &TcxGridColumn::StaticClass(); }
TClass TcxGridTableView::GetControllerClass() { return &TcxGridTableController::StaticClass(); }
TClass TcxGridTableView::GetFilteringClass() { return &TcxGridTableFiltering::StaticClass(); }
TClass TcxGridTableView::GetOptionsBehaviorClass() { return &TcxGridTableOptionsBehavior::StaticClass(); }
TClass TcxGridTableView::GetOptionsCustomizeClass() { return &TcxGridTableOptionsCustomize::StaticClass(); }
TClass TcxGridTableView::GetOptionsDataClass() { return &TcxGridTableOptionsData::StaticClass(); }
TClass TcxGridTableView::GetSummaryGroupItemLinkClass() {
  return &TcxGridTableSummaryGroupItemLink::StaticClass();
}
TClass TcxGridTableView::GetSummaryItemClass() { return &TcxGridTableSummaryItem::StaticClass(); }
TClass TcxGridTableView::GetPainterClass() { return &TcxGridTablePainter::StaticClass(); }
TClass TcxGridTableView::GetViewDataClass() { return &TcxGridViewData::StaticClass(); }
TClass TcxGridTableView::GetViewInfoClass() { return &TcxGridTableViewInfo::StaticClass(); }
TClass TcxGridTableView::GetViewInfoCacheClass() { return &TcxGridTableViewInfoCache::StaticClass(); }
TClass TcxGridTableView::GetBackgroundBitmapsClass() { return &TcxGridTableBackgroundBitmaps::StaticClass(); }
TClass TcxGridTableView::GetOptionsSelectionClass() { return &TcxGridTableOptionsSelection::StaticClass(); }
TClass TcxGridTableView::GetOptionsViewClass() { return &TcxGridTableOptionsView::StaticClass(); }
TClass TcxGridTableView::GetStylesClass() { return &TcxGridTableViewStyles::StaticClass(); }

// --- Summary links -----------------------------------------------------------------------------------

namespace {

// The column of the view a summary belongs to whose name is `name`.
TcxGridColumn* FindColumnByName(TcxCustomDataController* dataController, const std::string& name) {
  // A missing data controller, an owner that is not a table view and an empty name all lead to
  // nullptr, so callers need no checks of their own.
  auto* view = dynamic_cast<TcxGridTableView*>(dataController ? dataController->Owner() : nullptr);
  if (!view || name.empty()) return nullptr;
  return dynamic_cast<TcxGridColumn*>(view->FindItemByName(name));
}

// The column a summary item or group link points at.
TcxGridColumn* LinkedColumn(const TcxCustomDataSummaryItem* link) {
  // The cast answers null both for an empty link and for an item that is not a grid column.
  return dynamic_cast<TcxGridColumn*>(link->ItemLink());
}

// Both store their column as its name, under "Column".
void GetColumnProperty(const TcxCustomDataSummaryItem* link, const std::string& name, Variant& value) {
  // Any other property name leaves the caller's value untouched.
  if (name != "Column") return;
  TcxGridColumn* column = LinkedColumn(link);
  // An empty link is stored as an empty string, which FindColumnByName turns back into an empty
  // link on reading.
  value = Variant(column ? column->Name() : std::string());
}

// A name that matches no column of the summary's view leaves the link empty.
void SetColumnProperty(TcxCustomDataSummaryItem* link, const std::string& name, const Variant& value) {
  if (name != "Column") return;
  // The old link is dropped before the lookup. With the item linked to one column and the name
  // "NoSuchColumn" read, the link is empty after this line and stays empty after the next.
  link->SetItemLink(nullptr);
  link->SetItemLink(FindColumnByName(link->GetDataController(), VarToStr(value)));
}

} // namespace

TcxGridColumn* TcxGridTableSummaryItem::Column() const { return LinkedColumn(this); }

// The name list is the same as that of the group link, but the answer is not: false here, true
// there.
bool TcxGridTableSummaryItem::GetProperties(std::vector<std::string>& properties) {
  properties.emplace_back("Column");
  return false;
}

void TcxGridTableSummaryItem::GetPropertyValue(const std::string& name, Variant& value) {
  GetColumnProperty(this, name, value);
}

void TcxGridTableSummaryItem::SetPropertyValue(const std::string& name, const Variant& value) {
  SetColumnProperty(this, name, value);
}

TcxGridColumn* TcxGridTableSummaryGroupItemLink::Column() const { return LinkedColumn(this); }

bool TcxGridTableSummaryGroupItemLink::GetProperties(std::vector<std::string>& properties) {
  properties.emplace_back("Column");
  return true;
}

void TcxGridTableSummaryGroupItemLink::GetPropertyValue(const std::string& name, Variant& value) {
  GetColumnProperty(this, name, value);
}

void TcxGridTableSummaryGroupItemLink::SetPropertyValue(const std::string& name, const Variant& value) {
  SetColumnProperty(this, name, value);
}

// --- Start-up ----------------------------------------------------------------------------------------

namespace {

// The view class goes into the grid's own registry with its description, while the column and
// style sheet go into the general class registry, where FindClass finds them by name.
void InitializeTableView() {
  cxGridRegisteredViews()->Register(&TcxGridTableView::StaticClass(), "Table");
  RegisterClass(&TcxGridColumn::StaticClass());
  RegisterClass(&TcxGridTableViewStyleSheet::StaticClass());
}

// Takes things back in the opposite order of InitializeTableView. The view registry is tested for
// null here, and without one there is nothing left to unregister.
void FinalizeTableView() {
  UnRegisterClass(&TcxGridTableViewStyleSheet::StaticClass());
  UnRegisterClass(&TcxGridColumn::StaticClass());
  if (TcxRegisteredClasses* views = cxGridRegisteredViews()) views->Unregister(&TcxGridTableView::StaticClass());
}

} // namespace

// A local static is built on the first call, so the step does not depend on the order in which
// globals of different source files are initialized. The reference stays valid for later calls.
const TModuleStep& GridTableViewModule() {
  static const TModuleStep step{"grid: table view", &InitializeTableView, &FinalizeTableView};
  return step;
}

}  // namespace tarnel::grid
