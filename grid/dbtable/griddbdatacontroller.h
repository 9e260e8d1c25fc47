// The dataset-bound data controller of the table views, the item data
// binding that joins a table item to a dataset field by name, and the
// default values its editors take from that field.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "grid/data/griddatacontroller.h"
#include "grid/namespace.h"

class TField;

namespace tarnel::editors {
class TcxEditRepositoryItem;
}

namespace tarnel::lookandfeel {
class TcxFreeNotificator;
}

namespace tarnel::grid {

class TcxCustomGridTableController;

// The dataset-bound controller made the grid's. Where the dataset is in
// grid mode, sequenced and the view's rows are of one height, the view's
// scrolling and its vertical scroll bar go straight to dataset record
// numbers; otherwise the view scrolls its loaded rows itself.
class TcxGridDBDataController : public TcxGridDataControllerOf<TcxDBDataController> {
  DECLARE_CLASS(TcxGridDBDataController, TcxDBDataController)
public:
  using CreateArgType = TComponent;
  explicit TcxGridDBDataController(TComponent* owner);

  virtual bool IsSequencedScrolling();

  // --- The grid's services ----------------------------------------------------------
  // Resizes the grid-mode buffer when it is not of the size wanted.
  void CheckGridModeBufferCount() override;
  bool DoScroll(bool forward) override;
  bool DoScrollPage(bool forward) override;
  TClass GetItemDataBindingClass() override;
  TClass GetItemDefaultValuesProviderClass() override;
  bool GetNavigatorIsBOF() override;
  bool GetNavigatorIsEOF() override;
  // "FilterAutoDataSetFilter" only.
  bool GetFilterPropertyValue(const std::string& name, Variant& value) override;
  // A stored text other than "TRUE" or "FALSE" raises EPropertyConvertError
  // and leaves the filter as it was.
  bool SetFilterPropertyValue(const std::string& name, const Variant& value) override;
  int GetScrollBarPos() override;
  int GetScrollBarRecordCount() override;
  bool SetScrollBarPos(int value) override;
  // The data source's owner when it is not the view's.
  void GetFakeComponentLinks(std::vector<TComponent*>& list) override;

  // --- Dataset-bound controller overrides -------------------------------------------
  void DoDataSourceChanged() override;
  void DoGridModeScrolled() override;
  // The layout's rows per screen, else the base's.
  int GetDefaultGridModeBufferCount() override;

private:
  TcxCustomGridTableController* TableController();
};

// The default editor repository item of a dataset field. The registry of
// field editors installs it; until then a field's item shows with the
// default editor of its value type.
using TcxGridDefaultDBRepositoryItemLookup = std::function<TcxEditRepositoryItem*(TField*)>;
void cxSetGridDefaultDBRepositoryItemLookup(TcxGridDefaultDBRepositoryItemLookup lookup);

// The editor defaults of an item bound to a dataset field. The field is
// watched: when it is destroyed (the dataset dropped its default fields)
// the provider is left without one and answers as one without data.
class TcxGridDBDefaultValuesProvider : public TcxGridDefaultValuesProvider {
  DECLARE_CLASS(TcxGridDBDefaultValuesProvider, TcxGridDefaultValuesProvider)
public:
  explicit TcxGridDBDefaultValuesProvider(TcxGridItemDataBinding* owner);
  ~TcxGridDBDefaultValuesProvider() override;

  TField* Field() const { return FField; }
  // Sends no change notice.
  void SetField(TField* value);
  // A field bound to an open dataset.
  bool IsDataAvailable();

  TAlignment DefaultAlignment() override;
  bool DefaultCanModify() override;
  int DefaultMaxLength() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsDataStorage() override { return true; }

private:
  TField* FField = nullptr;
  TcxFreeNotificator* FFreeNotificator;
};

// Joins a table item to the dataset field named FieldName.
class TcxGridItemDBDataBinding : public TcxGridItemDataBinding {
  DECLARE_CLASS(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
public:
  using TcxGridItemDataBinding::TcxGridItemDataBinding;
  // FieldName first, then the base's values.
  void Assign(TPersistent* source) override;

  TcxDBDataController* DataController();
  std::string FieldName();
  void SetFieldName(const std::string& value);
  // The dataset field of that name; nullptr when none matches.
  TField* Field();

  void InitDefaultValuesProvider() override;
  // The field's display name, else the field name.
  void GetDefaultCaption(std::string& caption) override;
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // The width of DisplayWidth zeros in the content font plus 4, or 64
  // without a field; never below the item's minimum.
  int GetDefaultWidth() override;
  void DataChanged() override { InitDefaultValuesProvider(); }
  // A field name the dataset's fields do not hold; a closed dataset
  // without persistent fields cannot tell and misses nothing.
  bool IsFieldMissing() override;
};

}  // namespace tarnel::grid
