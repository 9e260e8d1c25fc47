// The lookup combo box: the dataset lookup editor whose list is a lookup
// DB grid owned by its settings and shown in the drop-down window.
#pragma once

#include "editors_ext/dblookup/dblookupedit.h"
#include "editors_ext/dblookup/lookupdbgrid.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  DECLARE_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
public:
  explicit TcxLookupComboBoxProperties(TPersistent* owner);
  ~TcxLookupComboBoxProperties() override;
  // Inside one update: GridMode, ListOptions and, unless the list is
  // defined by a lookup field, ListSource and ListColumns; then
  // OnSortingChanged and the inherited settings.
  void Assign(TPersistent* source) override;
  // A grid's cell editor made from these settings is a lookup combo box,
  // whose own settings take the list.
  TClass GetEditClass() const override;

  TcxLookupDBGrid* Grid() const { return FGrid; }
  bool GridMode() const { return IsGridMode(); }
  void SetGridMode(bool value);
  TcxLookupDBGridColumns* ListColumns() const { return FGrid->Columns(); }
  void SetListColumns(TcxLookupDBGridColumns* value);
  TcxLookupGridOptions* ListOptions() const { return FGrid->Options(); }
  void SetListOptions(TcxLookupGridOptions* value) { FGrid->Options()->Assign(value); }
  // nullptr while the list is defined by a lookup field.
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* value);
  const TNotifyEvent& OnSortingChanged() const { return FGrid->DataController()->OnSortingChanged; }
  void SetOnSortingChanged(const TNotifyEvent& value) { FGrid->DataController()->OnSortingChanged = value; }
  virtual void ListOptionsChanged() { Changed(); }

  // --- The list hooks, filled with the grid ---------------------------------------------------
  int GetListColumnCount() const override { return FGrid->Columns()->Count(); }
  TWinControl* GetListControl() override { return FGrid; }
  TcxCustomDataController* GetListDataController() const override;
  TcxDBDataController* GetDBDataController() const override;
  int GetListColumnsWidth() override;
  int GetNearestPopupHeight(int height) override { return FGrid->GetNearestPopupHeight(height); }
  int GetPopupHeight(int rowCount) override { return FGrid->GetPopupHeight(rowCount); }
  bool IsMouseOverList(const TPoint& p) override { return FGrid->IsMouseOverList(p); }
  void SetListEvents(TcxLookupListCloseUpEvent closeUp, TNotifyEvent notify, TNotifyEvent click) override;
  void SetListStyle(TcxLookAndFeel* lookAndFeel, TColor color, TFont* font) override;
  // The first mouse move after the list opens does not hot-track.
  void ListShowing() override { FGrid->SetTopRowChanging(true); }
  void ListMakeFocusedRowVisible() override { FGrid->MakeFocusedRowVisible(); }
  void ReleaseListMouse() override;
  void BeginListColumnsUpdate() override { FGrid->BeginUpdate(); }
  void EndListColumnsUpdate() override { FGrid->EndUpdate(); }
  // A new first column for a field name no column has yet.
  void InsertListColumn(const std::string& fieldName) override;
  void SetListColumnsByFieldNames(const std::string& fieldNames) override;
  TField* GetListField(int index) const override;
  void GetListFieldName(int index, std::string& name) const override;
  int GetListColumnIndexByFieldName(const std::string& fieldName) const override;
  using TcxCustomDBLookupEditProperties::GetListField;

private:
  TcxLookupDBGrid* FGrid;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  DECLARE_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
public:
  using TcxCustomDBLookupEdit::TcxCustomDBLookupEdit;
  TClass GetPropertiesClass() const override;
  TcxLookupComboBoxProperties* ActiveProperties() {
    return static_cast<TcxLookupComboBoxProperties*>(TcxCustomDBLookupEdit::ActiveProperties());
  }
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  DECLARE_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
  using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
  TcxLookupComboBoxProperties* Properties() {
    return static_cast<TcxLookupComboBoxProperties*>(TcxCustomLookupComboBox::Properties());
  }
  void SetProperties(TcxLookupComboBoxProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  Variant PublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(Variant value) { SetEditValue(value); }
  bool IsPublishedEditValueStored() const { return !VarIsNull(const_cast<TcxLookupComboBox*>(this)->EditValue()); }
};

}  // namespace tarnel::editors_ext
