// The data controller of the table views, whose items are the view's
// table items and which asks the view wherever its behaviour depends on
// the grid; the item data binding that joins one table item to its data;
// and the default values its editors take from that binding.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "platform/rtl/variant.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;
}

namespace tarnel::editors {
class TcxEditRepositoryItem;
}

namespace tarnel::grid {

class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridView;

// What a table view asks of its data controller beyond the base's
// services; the dataset-bound controller answers differently.
class IcxGridDataControllerServices {
public:
  virtual void CheckGridModeBufferCount() = 0;
  // False: not handled, the view scrolls itself.
  virtual bool DoScroll(bool forward) = 0;
  virtual bool DoScrollPage(bool forward) = 0;
  virtual TClass GetItemDataBindingClass() = 0;
  virtual TClass GetItemDefaultValuesProviderClass() = 0;
  virtual bool GetNavigatorIsBOF() = 0;
  virtual bool GetNavigatorIsEOF() = 0;
  // False: no stored filter property of that name here.
  virtual bool GetFilterPropertyValue(const std::string& name, Variant& value) = 0;
  // -1: the view computes it itself.
  virtual int GetScrollBarPos() = 0;
  virtual int GetScrollBarRecordCount() = 0;
  virtual bool SetFilterPropertyValue(const std::string& name, const Variant& value) = 0;
  virtual bool SetScrollBarPos(int value) = 0;

protected:
  ~IcxGridDataControllerServices() = default;
};

class IcxGridDataControllerOwnerLink {
public:
  virtual void GetFakeComponentLinks(std::vector<TComponent*>& list) = 0;
  virtual TcxCustomGridView* GetGridView() = 0;

protected:
  ~IcxGridDataControllerOwnerLink() = default;
};

// A data controller class made the grid's: it answers the grid's
// services as a controller whose rows the grid drives itself (nothing to
// scroll or buffer, no stored filter properties, scroll bars the view
// computes), its owner is the view, its items and their IDs are the
// view's table items, and it asks the view wherever its behaviour
// depends on the grid.
// A controller bound elsewhere overrides the answers that differ. The
// members defined out of line are instantiated for the unbound and the
// dataset-bound controllers.
template <class TBase>
class TcxGridDataControllerOf : public TBase,
                                public IcxGridDataControllerServices,
                                public IcxGridDataControllerOwnerLink {
public:
  using TBase::TBase;

  void CheckGridModeBufferCount() override {}
  bool DoScroll(bool) override { return false; }
  bool DoScrollPage(bool) override { return false; }
  TClass GetItemDataBindingClass() override;
  TClass GetItemDefaultValuesProviderClass() override;
  bool GetNavigatorIsBOF() override { return this->IsBOF(); }
  bool GetNavigatorIsEOF() override { return this->IsEOF(); }
  bool GetFilterPropertyValue(const std::string&, Variant&) override { return false; }
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetFilterPropertyValue(const std::string&, const Variant&) override { return false; }
  bool SetScrollBarPos(int) override { return false; }
  void GetFakeComponentLinks(std::vector<TComponent*>&) override {}
  TcxCustomGridView* GetGridView() override;

  TcxCustomGridTableView* GetTableView();
  // The view's item at `itemIndex` as a table item; nullptr outside.
  TcxCustomGridTableItem* GetTableItem(int itemIndex);

  // A filter changed in code: a modified editor's value goes into its
  // record before the records are filtered.
  void FilterChanged() override;
  // Overrides that ask the view.
  int GetItemID(TObject* item) override;
  bool CanSelectRow(int rowIndex) override;
  int GetDefaultActiveRelationIndex() override;
  TObject* FindItemByID(int id) override;
  TClass GetSummaryItemClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  void DoValueTypeClassChanged(int itemIndex) override;
  TObject* GetItem(int index) override;
  void GetDisplayText(int recordIndex, int itemIndex, std::string& text) override;
  using TBase::GetDisplayText;
  void FocusControl(int itemIndex, bool& done) override;
  int GetItemValueKind(int itemIndex) override;
  void NotifyEditingEnd() override;
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) override;
  // A detail collapsed in code closes its editors and gives the focus to
  // its master row, as the row's own collapse does.
  bool CanChangeDetailExpanding(int recordIndex, bool expanded) override;
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* linkObject) override;
  void GetFilterItemFieldCaption(TObject* item, std::string& text) override;
  bool GetItemSortByDisplayText(int itemIndex) override;
};

class TcxGridDataController : public TcxGridDataControllerOf<TcxDataController> {
  DECLARE_CLASS(TcxGridDataController, TcxDataController)
public:
  using CreateArgType = TComponent;
  explicit TcxGridDataController(TComponent* owner);

  // A new condition on `item` under `parentList` (the root when nullptr);
  // with `replaceExisting` the item's conditions go first.
  TcxFilterCriteriaItem* AddItemToFilter(TcxFilterCriteriaItemList* parentList, TcxCustomGridTableItem* item,
                                         TcxFilterOperatorKind operatorKind, const Variant& value,
                                         std::string displayText, bool replaceExisting);
};

// A new condition on `item` under `parentList` (the root when nullptr) of
// the data controller's filter; see TcxGridDataController::AddItemToFilter.
TcxFilterCriteriaItem* cxGridAddItemToFilter(TcxCustomDataController* dataController,
                                             TcxFilterCriteriaItemList* parentList, TcxCustomGridTableItem* item,
                                             TcxFilterOperatorKind operatorKind, const Variant& value,
                                             std::string displayText, bool replaceExisting);

// The default editor repository item of a value type. Editors of the
// specialised subsystem register them; until a lookup is installed there
// is none and items without properties of their own show plain values.
using TcxGridDefaultRepositoryItemLookup = std::function<TcxEditRepositoryItem*(TcxValueTypeClass)>;
void cxSetGridDefaultRepositoryItemLookup(TcxGridDefaultRepositoryItemLookup lookup);
// The lookup in use, for a caller that puts it back after replacing it.
TcxGridDefaultRepositoryItemLookup cxGridDefaultRepositoryItemLookup();
TcxEditRepositoryItem* cxGridDefaultRepositoryItem(TcxValueTypeClass valueTypeClass);

class TcxGridItemDataBinding;

class TcxGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  using CreateArgType = TcxGridItemDataBinding;
  explicit TcxGridDefaultValuesProvider(TcxGridItemDataBinding* owner);
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding; }
  // The data controller keeps the item's text, or the item makes its own.
  virtual bool HasDisplayFormat();
  bool IsDisplayFormatDefined(bool) override { return HasDisplayFormat(); }

private:
  TcxGridItemDataBinding* FDataBinding;
};

// How one table item reaches its data: its value type, its editors'
// default values and its filter conditions.
class TcxGridItemDataBinding : public TPersistent {
  DECLARE_CLASS(TcxGridItemDataBinding, TPersistent)
public:
  using CreateArgType = TcxCustomGridTableItem;
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* item);
  ~TcxGridItemDataBinding() override;
  // From another binding: Data and the value type.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider; }
  Variant Data;

  virtual void InitDefaultValuesProvider() {}
  virtual void GetDefaultCaption(std::string& caption) {}
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual int GetDefaultWidth() { return 64; }
  // Called when the data controller's data changed.
  virtual void DataChanged() {}
  // The item names a field its data does not have: a layout stored before
  // the data lost a field still names it.
  virtual bool IsFieldMissing() { return false; }

  TcxCustomGridTableView* GetGridView();
  TcxCustomDataController* GetDataController();
  TcxDataFilterCriteria& GetFilter();
  TcxValueTypeClass GetValueTypeClass();
  void SetValueTypeClass(TcxValueTypeClass value);
  TcxFilterCriteriaItem* GetFilterCriteriaItem();
  bool GetFiltered();
  // Only false acts: every condition on the item goes, at any depth.
  void SetFiltered(bool value);
  TcxFilterCriteriaItem* AddToFilter(TcxFilterCriteriaItemList* parentList, TcxFilterOperatorKind operatorKind,
                                     const Variant& value, const std::string& displayText, bool replaceExisting);
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider();
  void GetFilterDisplayText(const Variant& value, std::string& text);
  // Loads the item's filter values into `valueList` and gives the text of
  // each entry, in entry order.
  void GetFilterStrings(std::vector<std::string>& strings, TcxDataFilterValueList* valueList);

private:
  TcxCustomGridTableItem* FItem;
  TcxCustomEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
};

}  // namespace tarnel::grid
