// The filter criteria bound to a data controller: its leaves link the
// controller's fields, read the controller's values and refresh it on change;
// and the list of values a filter drop-down offers for one item.
#pragma once

#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxCustomDataController;
class TcxDataFilterCriteria;
class TcxDataFilterValueList;

using TcxDataFilterGetValueListEvent =
    std::function<void(TcxFilterCriteria* sender, int itemIndex, TcxDataFilterValueList* valueList)>;

// A leaf whose item link is a field of the controller; texts and streams
// speak of the field's control item.
class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
  DECLARE_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  void GetDataValue(int recordIndex, Variant& value) override;
  void GetFieldCaption(std::string& text) override;
  void GetFieldName(std::string& text) override;
  TObject* GetItemLink() override;

private:
  TcxCustomDataController* DataController();
};

class TcxDataFilterValueList : public TcxFilterValueList {
  DECLARE_CLASS(TcxDataFilterValueList, TcxFilterValueList)
public:
  using TcxFilterValueList::TcxFilterValueList;
  virtual void Load(int itemIndex);
};

class TcxDataFilterCriteria : public TcxFilterCriteria {
  DECLARE_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
public:
  explicit TcxDataFilterCriteria(TcxCustomDataController* dataController);
  ~TcxDataFilterCriteria() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  bool Active() const { return FActive; }
  void SetActive(bool value);
  TcxDataFilterGetValueListEvent OnGetValueList;

  virtual std::unique_ptr<TcxDataFilterValueList> CreateValueList();
  virtual bool IsFiltering();

  void Assign(TPersistent* source) override;
  void AssignEvents(TPersistent* source) override;
  TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* parent, TObject* itemLink, TcxFilterOperatorKind kind,
                                 const Variant& value, const std::string& displayValue = {}) override;
  TcxFilterCriteriaItem* FindItemByItemLink(TObject* itemLink) override;
  int GetIDByItemLink(TObject* itemLink) override;
  TClass GetItemClass() override { return &TcxDataFilterCriteriaItem::StaticClass(); }
  TObject* GetItemLinkByID(int id) override;
  TClass GetValueListClass() override { return &TcxDataFilterValueList::StaticClass(); }
  void DoChanged() override;

private:
  TObject* ToField(TObject* itemLink);
  TcxCustomDataController* FDataController;
  bool FActive = false;
  bool FDestroying = false;
};

}  // namespace tarnel::datacontroller
