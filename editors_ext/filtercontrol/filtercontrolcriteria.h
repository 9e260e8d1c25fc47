// The filter control's criteria: what a component offering filterable items
// answers, the control's own criteria whose leaves name those items by
// number, and the mapping between the control's operators and the criteria
// operator kinds.
#pragma once

#include <cstdint>
#include <string>

#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/storage/valuetypes.h"
#include "editors_ext/filteredit/filteredithelpers.h"
#include "platform/rtl/exceptions.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors {
class TcxCustomEditProperties;
}

namespace tarnel::editors_ext {

DECLARE_EXCEPTION(EcxFilterControlError, Exception)

// What a component whose items a filter control filters answers, by item
// index 0..GetCount()-1. The links criteria leaves store for its items are
// small numbers (see cxFilterControlItemLink).
class IcxFilterControl {
public:
  virtual void GetCaption(int index, std::string& text) = 0;
  virtual int GetCount() = 0;
  // The component's own criteria; nullptr when it has none.
  virtual TcxFilterCriteria* GetCriteria() = 0;
  virtual TObject* GetItemLink(int index) = 0;
  virtual void GetFieldName(int index, std::string& name) = 0;
  // nullptr when the item has no editor settings of its own.
  virtual TcxCustomEditProperties* GetProperties(int index) = 0;
  // nullptr when unknown; a type that holds no strings offers no like.
  virtual TcxValueTypeClass GetValueType(int index) = 0;

protected:
  ~IcxFilterControl() = default;
};

// The filter control's links are numbers kept in the criteria's pointer-
// sized link slots: the stream stores them as 32-bit IDs.
inline TObject* cxFilterControlItemLink(int number) {
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(number));
}
inline int cxFilterControlItemNumber(TObject* link) {
  return static_cast<int>(reinterpret_cast<intptr_t>(link));
}

// What the control's criteria and rows ask of the control holding them.
class IcxFilterControlHost {
public:
  // The linked component; nullptr without a link.
  virtual IcxFilterControl* GetFilterLink() = 0;
  // For items without settings of their own.
  virtual TcxCustomEditProperties* GetDefaultProperties() = 0;
  virtual void AdjustFilterOperatorClass(TClass& operatorClass) {}
  // Closes an open value editor, keeping what it holds.
  virtual void CloseValueEditor() {}
  // Forgets the value editor cached for these settings (they go away).
  virtual void DropValueEditor(TcxCustomEditProperties* properties) {}
  // The control's update lock, held while its rows are rebuilt.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // The rows were reset to the root alone: the control focuses the root's
  // bool operator and scrolls to the start.
  virtual void RowsReset() {}

  // A link exists and offers at least one item.
  bool HasItems();

protected:
  ~IcxFilterControlHost() = default;
};

// A leaf of the control's criteria: its link, taken as an item index, names
// its caption and field name. It is never evaluated against records.
class TcxFilterControlCriteriaItem : public TcxFilterCriteriaItem {
  DECLARE_CLASS(TcxFilterControlCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;

  // A link exists and the link number lies among its items.
  bool IsValid();
  void GetDataValue(int recordIndex, Variant& value) override { value = Null(); }
  void GetFieldCaption(std::string& text) override;
  void GetFieldName(std::string& text) override;
  TClass GetFilterOperatorClass() override;

private:
  IcxFilterControlHost* Host();
};

class TcxFilterControlCriteria : public TcxFilterCriteria {
  DECLARE_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
public:
  explicit TcxFilterControlCriteria(IcxFilterControlHost* host) : FHost(host) {}

  IcxFilterControlHost* Host() const { return FHost; }
  // The link number is the ID, both ways.
  int GetIDByItemLink(TObject* itemLink) override { return cxFilterControlItemNumber(itemLink); }
  TObject* GetItemLinkByID(int id) override { return cxFilterControlItemLink(id); }
  TClass GetItemClass() override { return &TcxFilterControlCriteriaItem::StaticClass(); }
  void AssignEvents(TPersistent*) override {}

private:
  IcxFilterControlHost* FHost;
};

// --- Operators -------------------------------------------------------------------------------

// The criteria kind an operator stands for; 0 counts as equals.
TcxFilterOperatorKind GetFilterOperatorKind(TcxFilterControlOperator code);
// The operator of a leaf: its kind, with equals and does-not-equal on a
// Null value read as is blank and is not blank.
TcxFilterControlOperator GetFilterControlOperator(TcxFilterOperatorKind kind, bool valueIsNull);
// Whether a condition with the operator has values to edit.
bool cxFilterControlOperatorHasValues(TcxFilterControlOperator code);
// The operator's words, cached at first use.
const std::string& cxFilterControlOperatorText(TcxFilterControlOperator code);
// "AND", "OR", "NOT AND", "NOT OR", cached at first use.
const std::string& cxFilterControlBoolOperatorText(TcxFilterBoolOperatorKind kind);
// Reads the texts again (a translation changed them).
void cxRefreshFilterControlTexts();

}  // namespace tarnel::editors_ext
