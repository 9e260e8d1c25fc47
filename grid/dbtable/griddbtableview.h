// The table view "DB Table": the table view whose records come from a
// dataset through a data source, its columns bound to dataset fields by
// name, the summary item that points at them, and the start-up step that
// registers the view kind.
#pragma once

#include "grid/dbtable/griddbdatacontroller.h"
#include "grid/table/gridtableview.h"
#include "platform/rtl/startup.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridDBTableView;

class TcxGridDBColumn : public TcxGridColumn {
  DECLARE_CLASS(TcxGridDBColumn, TcxGridColumn)
public:
  using TcxGridColumn::TcxGridColumn;
  TcxGridItemDBDataBinding* DataBinding() const {
    return static_cast<TcxGridItemDBDataBinding*>(TcxGridColumn::DataBinding());
  }
  // Copies into the column's own binding.
  void SetDataBinding(TcxGridItemDBDataBinding* value) { DataBinding()->Assign(value); }

  bool GetStoredProperties(std::vector<std::string>& names) override;
  Variant GetStoredPropertyValue(const std::string& name) override;
  void SetStoredPropertyValue(const std::string& name, const Variant& value) override;
};

// A summary item bound to a DB column: stored as the column's name.
class TcxGridDBTableSummaryItem : public TcxDBDataSummaryItem, public IcxGridStorableObject {
  DECLARE_CLASS(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)
public:
  using TcxDBDataSummaryItem::TcxDBDataSummaryItem;
  TcxGridDBColumn* Column() const;
  void SetColumn(TcxGridDBColumn* value) { SetItemLink(value); }
  std::string GetObjectName() override { return {}; }
  bool GetProperties(std::vector<std::string>& properties) override;
  void GetPropertyValue(const std::string& name, Variant& value) override;
  // A name that matches no column of the view leaves the link empty.
  void SetPropertyValue(const std::string& name, const Variant& value) override;
};

class TcxGridDBTableView : public TcxGridTableView {
  DECLARE_CLASS(TcxGridDBTableView, TcxGridTableView)
public:
  explicit TcxGridDBTableView(TComponent* owner);
  explicit TcxGridDBTableView(TcxControl* control);

  TcxGridDBDataController* DataController() {
    return static_cast<TcxGridDBDataController*>(TcxGridTableView::DataController());
  }
  // Copies into the view's own controller.
  void SetDataController(TcxGridDBDataController* value) { DataController()->Assign(value); }
  TcxGridDBColumn* Columns(int index) const { return static_cast<TcxGridDBColumn*>(TcxGridTableView::Columns(index)); }
  TcxGridDBColumn* CreateColumn() { return static_cast<TcxGridDBColumn*>(TcxGridTableView::CreateColumn()); }

  // Besides its styles' links, the components its data controller depends on.
  void GetFakeComponentLinks(std::vector<TComponent*>& list) override;
  TClass GetDataControllerClass() override;
  TClass GetItemClass() override;
  TClass GetSummaryItemClass() override;
};

// Registers the item data binding and the column for streaming and the
// view kind "DB Table".
const TModuleStep& GridDBTableViewModule();

}  // namespace tarnel::grid
