// The table view "DB Table", its columns, its summary item and its start-up step.
#include "grid/dbtable/griddbtableview.h"

#include "grid/framework/customgridview.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Defines the dataset-bound table view by naming the classes the general table code creates for
// its data controller, columns and summary items. Columns and summary items are stored by name, a
// column with its field's name and a summary item with its column's, and the setters turn these
// names back into links on restore. The start-up step registers the view kind and the classes, and
// its counterpart takes them out again.
IMPLEMENT_CLASS(TcxGridDBColumn)
IMPLEMENT_CLASS(TcxGridDBTableSummaryItem)
IMPLEMENT_CLASS(TcxGridDBTableView)

// --- TcxGridDBColumn -----------------------------------------------------------------------------------

bool TcxGridDBColumn::GetStoredProperties(std::vector<std::string>& names) {
  TcxGridColumn::GetStoredProperties(names);
  // Appended after the base's names, so a restore that follows this order sets sorting and
  // grouping before the field. SetStoredPropertyValue allows for that.
  names.emplace_back("FieldName");
  return true;
}

Variant TcxGridDBColumn::GetStoredPropertyValue(const std::string& name) {
  if (name == "FieldName") return Variant(DataBinding() ? DataBinding()->FieldName() : std::string());
  return TcxGridColumn::GetStoredPropertyValue(name);
}

void TcxGridDBColumn::SetStoredPropertyValue(const std::string& name, const Variant& value) {
  if (name != "FieldName") return TcxGridColumn::SetStoredPropertyValue(name, value);
  if (!DataBinding()) return;
  DataBinding()->SetFieldName(VarToStr(value));
  // A column the restore made learns its field last: the sorting and
  // grouping restored before it must not stand on a field that is not there.
  if (DataBinding()->IsFieldMissing()) {
    // A closed dataset without persistent fields reports nothing missing, so the restored grouping
    // and sorting survive until it is opened.
    if (GroupIndex() >= 0) SetGroupIndex(-1);
    if (SortOrder() != soNone) SetSortOrder(soNone);
  }
}

// --- TcxGridDBTableSummaryItem -------------------------------------------------------------------------

TcxGridDBColumn* TcxGridDBTableSummaryItem::Column() const { return dynamic_cast<TcxGridDBColumn*>(ItemLink()); }

bool TcxGridDBTableSummaryItem::GetProperties(std::vector<std::string>& properties) {
  properties.emplace_back("Column");
  return false;
}

void TcxGridDBTableSummaryItem::GetPropertyValue(const std::string& name, Variant& value) {
  // No column is written as an empty name, which SetPropertyValue reads back as no link.
  if (name == "Column") value = Variant(Column() ? Column()->Name() : std::string());
}

void TcxGridDBTableSummaryItem::SetPropertyValue(const std::string& name, const Variant& value) {
  if (name != "Column") return;
  TcxCustomDataController* dataController = GetDataController();
  auto* view = dynamic_cast<TcxGridDBTableView*>(dataController ? dataController->Owner() : nullptr);
  std::string columnName = VarToStr(value);
  // Cleared before the lookup, so the old link is also dropped for an empty name or when the
  // controller's owner is not a DB table view.
  SetItemLink(nullptr);
  if (view && !columnName.empty()) SetItemLink(dynamic_cast<TcxGridDBColumn*>(view->FindItemByName(columnName)));
}

// --- TcxGridDBTableView --------------------------------------------------------------------------------

TcxGridDBTableView::TcxGridDBTableView(TComponent* owner) : TcxGridTableView(owner) {}
TcxGridDBTableView::TcxGridDBTableView(TcxControl* control) : TcxGridTableView(control) {}

void TcxGridDBTableView::GetFakeComponentLinks(std::vector<TComponent*>& list) {
  TcxGridTableView::GetFakeComponentLinks(list);
  // The data controller is asked only once the view's handlers have been created.
  if (HandlersCreated()) DataController()->GetFakeComponentLinks(list);
}

// The header's static casts in DataController, Columns and CreateColumn rest on these classes;
// whatever is named here must be one of them or a descendant.
TClass TcxGridDBTableView::GetDataControllerClass() { return &TcxGridDBDataController::StaticClass(); }
TClass TcxGridDBTableView::GetItemClass() { return &TcxGridDBColumn::StaticClass(); }
TClass TcxGridDBTableView::GetSummaryItemClass() { return &TcxGridDBTableSummaryItem::StaticClass(); }

// --- Start-up ------------------------------------------------------------------------------------------

namespace {

void InitializeDBTableView() {
  RegisterClass(&TcxGridItemDBDataBinding::StaticClass());
  cxGridRegisteredViews()->Register(&TcxGridDBTableView::StaticClass(), "DB Table");
  RegisterClass(&TcxGridDBColumn::StaticClass());
}

// Undoes the registration in reverse order. The view registry can already be gone by then, hence
// the null test.
void FinalizeDBTableView() {
  UnRegisterClass(&TcxGridDBColumn::StaticClass());
  if (TcxRegisteredClasses* views = cxGridRegisteredViews()) views->Unregister(&TcxGridDBTableView::StaticClass());
  UnRegisterClass(&TcxGridItemDBDataBinding::StaticClass());
}

} // namespace

const TModuleStep& GridDBTableViewModule() {
  static const TModuleStep step{"grid: DB table view", &InitializeDBTableView, &FinalizeDBTableView};
  return step;
}

}  // namespace tarnel::grid
