// The filter control's rows as a model: group rows (a bool operator over
// child rows) and condition rows (item, operator, values), and the two
// conversions between rows and the control's criteria.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors_ext/filtercontrol/filtercontrolcriteria.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/geometry.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors {
class TcxCustomEditData;
class TcxCustomEditViewInfo;
}

namespace tarnel::editors_ext {

class TcxConditionViewInfo;
class TcxFilterControlRows;
class TcxGroupViewInfo;

// A row of the outline. Made with a parent, it is appended to the parent's
// rows; freed, it leaves them.
class TcxCustomRowViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomRowViewInfo, TObject)
public:
  TcxCustomRowViewInfo(TcxFilterControlRows* control, TcxGroupViewInfo* parent,
                       TcxCustomFilterCriteriaItem* criteriaItem);
  ~TcxCustomRowViewInfo() override;
  TcxCustomRowViewInfo(const TcxCustomRowViewInfo&) = delete;

  TcxFilterControlRows* Control() const { return FControl; }
  TcxGroupViewInfo* Parent() const { return FParent; }
  // The number of ancestors: 0 for the root.
  int Level() const { return FLevel; }
  // The criteria node the row was built from; nullptr for a new row.
  TcxCustomFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  std::string ButtonText;
  TcxButtonState ButtonState = cxbsNormal;
  TRect RowRect{};
  TRect ButtonRect{};

  virtual bool IsComplete() { return true; }

private:
  TcxFilterControlRows* FControl;
  TcxGroupViewInfo* FParent;
  TcxCustomFilterCriteriaItem* FCriteriaItem;
  int FLevel;
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
  DECLARE_CLASS(TcxGroupViewInfo, TcxCustomRowViewInfo)
public:
  // The bool operator comes from `criteriaList` when given, else it is and.
  TcxGroupViewInfo(TcxFilterControlRows* control, TcxGroupViewInfo* parent,
                   TcxFilterCriteriaItemList* criteriaList);
  // Frees the child rows first.
  ~TcxGroupViewInfo() override;

  TcxFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
  // Also takes the operator's text.
  void SetBoolOperator(TcxFilterBoolOperatorKind value);
  const std::string& BoolOperatorText() const { return FBoolOperatorText; }
  TRect BoolOperatorRect{};
  std::string Caption;
  TRect CaptionRect{};

  int RowCount() const { return static_cast<int>(FRows.size()); }
  // nullptr outside 0..RowCount-1.
  TcxCustomRowViewInfo* Rows(int index) const;
  // Frees every child row.
  void ClearRows();

private:
  friend class TcxCustomRowViewInfo;
  TcxFilterBoolOperatorKind FBoolOperator = fbkAnd;
  std::string FBoolOperatorText;
  std::vector<TcxCustomRowViewInfo*> FRows; // owned
};

// One value of a condition: Null and without text until set.
class TcxValueInfo : public TObject {
  DECLARE_CLASS(TcxValueInfo, TObject)
public:
  TcxValueInfo();
  ~TcxValueInfo() override;
  Variant Value = Null();
  // The text shown for the value.
  std::string ValueText;
  TRect ValueRect{};
  // How the value is drawn; made by the control's layout.
  std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
};

// The values of a condition: one for most operators, two for between, one
// or more for in.
class TcxValuesViewInfo : public TObject {
  DECLARE_CLASS(TcxValuesViewInfo, TObject)
public:
  explicit TcxValuesViewInfo(TcxConditionViewInfo* condition) : FCondition(condition) {}

  TcxConditionViewInfo* Condition() const { return FCondition; }
  int Count() const { return static_cast<int>(FValues.size()); }
  // Raises EListError outside 0..Count-1.
  TcxValueInfo* Values(int index) const;
  // A new Null value at the end.
  TcxValueInfo* AddValue();
  // Raises EListError outside 0..Count-1.
  void RemoveValue(int index);
  // Drops the values from `count` on.
  void Truncate(int count);
  void Clear() { FValues.clear(); }
  std::string SeparatorText;
  TRect AddButtonRect{};
  TcxButtonState AddButtonState = cxbsNormal;

private:
  TcxConditionViewInfo* FCondition;
  std::vector<std::unique_ptr<TcxValueInfo>> FValues;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
  DECLARE_CLASS(TcxConditionViewInfo, TcxCustomRowViewInfo)
public:
  // From `criteriaItem` when given (raises EcxFilterControlError when the
  // link does not offer its item); a new condition takes the first item.
  TcxConditionViewInfo(TcxFilterControlRows* control, TcxGroupViewInfo* parent,
                       TcxFilterCriteriaItem* criteriaItem);
  ~TcxConditionViewInfo() override;

  TcxFilterControlOperator Operator() const { return FOperator; }
  // Takes the code and its text; the values stay (see ResetValues).
  void SetOperator(TcxFilterControlOperator value);
  const std::string& OperatorText() const { return FOperatorText; }
  TRect OperatorRect{};
  int ItemIndex() const { return FItemIndex; }
  // A new item: its link, caption, editor and operators; the operator
  // becomes like for a string item that offers it, else the lowest offered
  // one, and the values start again. An unchanged index does nothing.
  void SetItemIndex(int value);
  TObject* ItemLink() const { return FItemLink; }
  const std::string& ItemText() const { return FItemText; }
  TRect ItemRect{};
  TcxFilterEditHelperClass FilterEditHelper() const { return FFilterEditHelper; }
  // The value editor's settings, prepared by the helper from the item's.
  TcxCustomEditProperties* EditorProperties() const { return FEditorProperties.get(); }
  TcxFilterControlOperators SupportedOperators() const { return FSupportedOperators; }
  TcxValueTypeClass ValueTypeClass() const { return FValueTypeClass; }
  TcxValuesViewInfo* Values() const { return FValues.get(); }
  // The value editor's state across activations; owned.
  TcxCustomEditData*& EditData() { return FEditData; }

  bool HasValues() const { return cxFilterControlOperatorHasValues(FOperator); }
  // An item and an operator are chosen.
  bool IsComplete() override { return !FItemText.empty() && !FOperatorText.empty(); }
  // With `keep` and an operator with values, the values that operator takes
  // stay (two for between, all for in, else one), topped up to the count it
  // needs; otherwise the values start again: one, two for between.
  void ResetValues(bool keep);
  // The item's settings, helper, editor settings, operators and value type.
  void InitEditor();

private:
  bool IsStringItem() const { return FValueTypeClass && FValueTypeClass->IsString(); }
  void LoadValues(TcxFilterCriteriaItem* criteriaItem);

  TcxFilterControlOperator FOperator = fcoNone;
  std::string FOperatorText;
  int FItemIndex = -1;
  TObject* FItemLink = nullptr;
  std::string FItemText;
  TcxFilterEditHelperClass FFilterEditHelper = nullptr;
  std::unique_ptr<TcxCustomEditProperties> FEditorProperties;
  TcxFilterControlOperators FSupportedOperators;
  TcxValueTypeClass FValueTypeClass = nullptr;
  std::unique_ptr<TcxValuesViewInfo> FValues;
  TcxCustomEditData* FEditData = nullptr;
};

// The rows of one filter control: the root group over the criteria's root
// list, every row in display order (a group, then its rows, depth first),
// and the conversions. Criteria are only written when every condition is
// complete, so an unfinished edit never loses the filter kept before.
class TcxFilterControlRows {
public:
  TcxFilterControlRows(IcxFilterControlHost* host, TcxFilterControlCriteria* criteria);
  ~TcxFilterControlRows();
  TcxFilterControlRows(const TcxFilterControlRows&) = delete;
  TcxFilterControlRows& operator=(const TcxFilterControlRows&) = delete;

  IcxFilterControlHost* Host() const { return FHost; }
  TcxFilterControlCriteria* Criteria() const { return FCriteria; }
  TcxGroupViewInfo* Root() const { return FRoot.get(); }
  int RowCount() const { return static_cast<int>(FRowList.size()); }
  // Raises EListError outside 0..RowCount-1.
  TcxCustomRowViewInfo* Rows(int index) const;
  int IndexOf(const TcxCustomRowViewInfo* row) const;

  // The root alone, with and.
  void Reset();
  // The display order again, after rows were added or removed.
  void RebuildList();
  // Rows from the criteria. Raises EcxFilterControlError "Can't build filter
  // from source" when a leaf names an item the link does not offer or there
  // is no link with items; the rows are then the root alone.
  void BuildFromCriteria();
  // Criteria from the rows when every row is complete; else nothing changes.
  void UpdateCriteria();
  bool AllRowsComplete() const;

private:
  void BuildGroup(TcxGroupViewInfo* group, TcxFilterCriteriaItemList* list);
  void AddRows(TcxGroupViewInfo* group);
  void WriteGroup(TcxGroupViewInfo* group, TcxFilterCriteriaItemList* list);
  void WriteCondition(TcxConditionViewInfo* condition, TcxFilterCriteriaItemList* list);

  IcxFilterControlHost* FHost;
  TcxFilterControlCriteria* FCriteria;
  std::unique_ptr<TcxGroupViewInfo> FRoot;
  std::vector<TcxCustomRowViewInfo*> FRowList;
};

}  // namespace tarnel::editors_ext
