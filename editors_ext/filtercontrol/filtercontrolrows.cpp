// The filter control's rows and their conversions to and from criteria.
#include "editors_ext/filtercontrol/filtercontrolrows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "datacontroller/filters/filteroperators.h"
#include "datacontroller/storage/variants.h"
#include "editors/core/editdatabinding.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/filtercontrol/filtercontrolstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/rtl/scopeexit.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

[[noreturn]] void RowBuildError() { throw EcxFilterControlError(cxGetResourceString(cxSFilterErrorBuilding)); }

// A condition shows each of its values as one value: a list or range where
// one value belongs comes only from a damaged source, and no row can show it.
[[noreturn]] void NestedValueError(const std::string& item) {
  throw EcxFilterControlError(cxGetResourceString(cxSFilterErrorBuilding) + ": a value of '" + item +
                              "' is a list where one value belongs");
}

[[noreturn]] void IndexError(const char* what, int index, int count) {
  throw EListError(std::string(what) + " index out of bounds (" + std::to_string(index) + " of " +
                   std::to_string(count) + ")");
}

int LevelOf(TcxGroupViewInfo* parent) { return parent ? parent->Level() + 1 : 0; }

std::string BlankText() { return cxGetFilterResourceString(cxSFilterBlankCaption); }

// The text a value shows in a criteria leaf: "blank" for Null, else the
// text it was given.
std::string ValueText(const TcxValueInfo* value) {
  return VarIsNull(value->Value) ? BlankText() : value->ValueText;
}

// The texts a stored range or list gives its values, one per value: its
// ";"-joined display text split again, or, when that gives another count
// (a value's own text held a ";"), each value's own text, so that no value
// shows a piece of another's. A value's own text is trimmed as a split
// piece is, or it would lose its blanks and control characters only on the
// load after next, and a loaded file would not save as it was read.
std::vector<std::string> StoredValueTexts(const std::string& display, const std::vector<Variant>& values) {
  std::vector<std::string> texts;
  if (static_cast<size_t>(std::count(display.begin(), display.end(), ';')) + 1 == values.size()) {
    size_t pos = 1;
    for (size_t i = 0; i < values.size(); ++i) cxGetFilterValueToken(display, pos, texts.emplace_back());
    return texts;
  }
  for (const Variant& value : values) {
    std::string text;
    cxFilterValueToText(value, text);
    texts.push_back(Trim(text));
  }
  return texts;
}

} // namespace

// --- Rows ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomRowViewInfo)

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxFilterControlRows* control, TcxGroupViewInfo* parent,
                                           TcxCustomFilterCriteriaItem* criteriaItem)
    : FControl(control), FParent(parent), FCriteriaItem(criteriaItem), FLevel(LevelOf(parent)) {
  if (FParent) FParent->FRows.push_back(this);
}

TcxCustomRowViewInfo::~TcxCustomRowViewInfo() {
  if (FParent) {
    auto& rows = FParent->FRows;
    rows.erase(std::remove(rows.begin(), rows.end(), this), rows.end());
  }
}

IMPLEMENT_CLASS(TcxGroupViewInfo)

TcxGroupViewInfo::TcxGroupViewInfo(TcxFilterControlRows* control, TcxGroupViewInfo* parent,
                                   TcxFilterCriteriaItemList* criteriaList)
    : TcxCustomRowViewInfo(control, parent, criteriaList) {
  SetBoolOperator(criteriaList ? criteriaList->BoolOperatorKind() : fbkAnd);
  Caption = cxGetResourceString(parent ? cxSFilterGroupCaption : cxSFilterRootGroupCaption);
}

TcxGroupViewInfo::~TcxGroupViewInfo() { ClearRows(); }

void TcxGroupViewInfo::SetBoolOperator(TcxFilterBoolOperatorKind value) {
  FBoolOperator = value;
  FBoolOperatorText = cxFilterControlBoolOperatorText(value);
}

TcxCustomRowViewInfo* TcxGroupViewInfo::Rows(int index) const {
  return index >= 0 && index < RowCount() ? FRows[static_cast<size_t>(index)] : nullptr;
}

void TcxGroupViewInfo::ClearRows() {
  // Each row leaves the list as it goes.
  while (!FRows.empty()) delete FRows.back();
}

IMPLEMENT_CLASS(TcxValueInfo)

TcxValueInfo::TcxValueInfo() = default;
TcxValueInfo::~TcxValueInfo() = default;
IMPLEMENT_CLASS(TcxValuesViewInfo)

TcxValueInfo* TcxValuesViewInfo::Values(int index) const {
  if (index < 0 || index >= Count()) IndexError("Condition value", index, Count());
  return FValues[static_cast<size_t>(index)].get();
}

TcxValueInfo* TcxValuesViewInfo::AddValue() {
  FValues.push_back(std::make_unique<TcxValueInfo>());
  return FValues.back().get();
}

void TcxValuesViewInfo::RemoveValue(int index) {
  if (index < 0 || index >= Count()) IndexError("Condition value", index, Count());
  FValues.erase(FValues.begin() + index);
}

void TcxValuesViewInfo::Truncate(int count) {
  if (count >= 0 && count < Count()) FValues.resize(static_cast<size_t>(count));
}

IMPLEMENT_CLASS(TcxConditionViewInfo)

TcxConditionViewInfo::TcxConditionViewInfo(TcxFilterControlRows* control, TcxGroupViewInfo* parent,
                                           TcxFilterCriteriaItem* criteriaItem)
    : TcxCustomRowViewInfo(control, parent, criteriaItem), FValues(std::make_unique<TcxValuesViewInfo>(this)) {
  if (!criteriaItem) {
    SetItemIndex(0);
    return;
  }
  IcxFilterControlHost* host = control->Host();
  IcxFilterControl* link = host->GetFilterLink();
  FItemLink = criteriaItem->ItemLink();
  if (host->HasItems())
    for (int i = 0; i < link->GetCount(); ++i)
      if (link->GetItemLink(i) == FItemLink) {
        FItemIndex = i;
        break;
      }
  if (FItemIndex < 0) RowBuildError();
  link->GetCaption(FItemIndex, FItemText);
  SetOperator(GetFilterControlOperator(criteriaItem->OperatorKind(), VarIsNull(criteriaItem->Value())));
  LoadValues(criteriaItem);
  InitEditor();
}

TcxConditionViewInfo::~TcxConditionViewInfo() {
  delete FEditData;
  if (FEditorProperties) Control()->Host()->DropValueEditor(FEditorProperties.get());
}

void TcxConditionViewInfo::LoadValues(TcxFilterCriteriaItem* criteriaItem) {
  const Variant& value = criteriaItem->Value();
  bool ranged = FOperator >= fcoBetween && FOperator <= fcoNotInList;
  if (ranged && VarIsArray(value)) {
    std::vector<Variant> elements;
    for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i) {
      elements.push_back(VarArrayGet(value, {i}));
      if (VarIsArray(elements.back())) NestedValueError(FItemText);
    }
    std::vector<std::string> texts = StoredValueTexts(criteriaItem->DisplayValue(), elements);
    for (size_t i = 0; i < elements.size(); ++i) {
      TcxValueInfo* info = FValues->AddValue();
      info->Value = elements[i];
      info->ValueText = texts[i];
    }
    // A stored range or list of the wrong size is brought to the values its
    // operator takes, as the user would see it edited.
    ResetValues(true);
    return;
  }
  if (VarIsArray(value)) NestedValueError(FItemText);
  TcxValueInfo* info = FValues->AddValue();
  info->Value = value;
  info->ValueText = criteriaItem->DisplayValue();
  if (!ranged) return;
  // A range or list stored with a single value shows it as it will be
  // saved: its own text (the whole ";"-joined text would be split on the
  // next load), and for a range as both bounds.
  info->ValueText = StoredValueTexts(criteriaItem->DisplayValue(), {value}).front();
  if (FOperator == fcoBetween || FOperator == fcoNotBetween) {
    TcxValueInfo* high = FValues->AddValue();
    high->Value = value;
    high->ValueText = info->ValueText;
  }
}

void TcxConditionViewInfo::SetOperator(TcxFilterControlOperator value) {
  FOperator = value;
  FOperatorText = cxFilterControlOperatorText(value);
}

void TcxConditionViewInfo::InitEditor() {
  IcxFilterControlHost* host = Control()->Host();
  IcxFilterControl* link = host->GetFilterLink();
  bool valid = host->HasItems() && FItemIndex >= 0 && FItemIndex < link->GetCount();
  TcxCustomEditProperties* itemProperties = valid ? link->GetProperties(FItemIndex) : nullptr;
  if (!itemProperties) itemProperties = host->GetDefaultProperties();

  TcxFilterEditHelperClass helper =
      FilterEditsController() ? FilterEditsController()->FindHelper(itemProperties->ClassType()) : nullptr;
  FFilterEditHelper = helper ? helper : TcxFilterTextEditHelper::Instance();
  TClass propertiesClass = FFilterEditHelper->GetFilterEditPropertiesClass();
  if (!propertiesClass) propertiesClass = itemProperties->ClassType();
  auto properties = cxNewInstance<TcxCustomEditProperties>(propertiesClass, "filter condition");
  FFilterEditHelper->InitializeProperties(properties.get(), itemProperties, true);
  // A value editor cached for the old settings must not outlive them.
  if (FEditorProperties) host->DropValueEditor(FEditorProperties.get());
  FEditorProperties = std::move(properties);

  FSupportedOperators = FFilterEditHelper->GetSupportedFilterOperators(itemProperties, true);
  FValueTypeClass = valid ? link->GetValueType(FItemIndex) : nullptr;
  if (FValueTypeClass && !FValueTypeClass->IsString())
    FSupportedOperators.Exclude(fcoLike).Exclude(fcoNotLike);
}

void TcxConditionViewInfo::SetItemIndex(int value) {
  if (value == FItemIndex) return;
  IcxFilterControlHost* host = Control()->Host();
  IcxFilterControl* link = host->GetFilterLink();
  FItemIndex = value;
  FItemLink = nullptr;
  FItemText.clear();
  if (host->HasItems() && value >= 0 && value < link->GetCount()) {
    FItemLink = link->GetItemLink(value);
    link->GetCaption(value, FItemText);
  }
  InitEditor();
  TcxFilterControlOperator code = fcoNone;
  if (FSupportedOperators.Contains(fcoLike) && IsStringItem()) {
    code = fcoLike;
  } else {
    for (int c = fcoEqual; c <= fcoLast; ++c)
      if (FSupportedOperators.Contains(static_cast<TcxFilterControlOperator>(c))) {
        code = static_cast<TcxFilterControlOperator>(c);
        break;
      }
  }
  SetOperator(code);
  ResetValues(false);
}

void TcxConditionViewInfo::ResetValues(bool keep) {
  bool between = FOperator == fcoBetween || FOperator == fcoNotBetween;
  bool inList = FOperator == fcoInList || FOperator == fcoNotInList;
  if (keep && HasValues()) {
    if (!inList) FValues->Truncate(between ? 2 : 1);
    int needed = between ? 2 : 1;
    if (FValues->Count() < needed) FValues->AddValue();
    return;
  }
  FValues->Clear();
  FValues->AddValue();
  if (between) FValues->AddValue();
}

// --- The row set -----------------------------------------------------------------------------

TcxFilterControlRows::TcxFilterControlRows(IcxFilterControlHost* host, TcxFilterControlCriteria* criteria)
    : FHost(host), FCriteria(criteria), FRoot(std::make_unique<TcxGroupViewInfo>(this, nullptr, nullptr)) {
  FRowList.push_back(FRoot.get());
}

TcxFilterControlRows::~TcxFilterControlRows() = default;

TcxCustomRowViewInfo* TcxFilterControlRows::Rows(int index) const {
  if (index < 0 || index >= RowCount()) IndexError("Filter row", index, RowCount());
  return FRowList[static_cast<size_t>(index)];
}

int TcxFilterControlRows::IndexOf(const TcxCustomRowViewInfo* row) const {
  auto it = std::find(FRowList.begin(), FRowList.end(), row);
  return it == FRowList.end() ? -1 : static_cast<int>(it - FRowList.begin());
}

void TcxFilterControlRows::Reset() {
  FRoot->ClearRows();
  FRoot->SetBoolOperator(fbkAnd);
  FRowList.assign(1, FRoot.get());
  FHost->RowsReset();
}

void TcxFilterControlRows::AddRows(TcxGroupViewInfo* group) {
  FRowList.push_back(group);
  for (int i = 0; i < group->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = group->Rows(i);
    if (auto* child = dynamic_cast<TcxGroupViewInfo*>(row))
      AddRows(child);
    else
      FRowList.push_back(row);
  }
}

void TcxFilterControlRows::RebuildList() {
  FRowList.clear();
  AddRows(FRoot.get());
}

void TcxFilterControlRows::BuildGroup(TcxGroupViewInfo* group, TcxFilterCriteriaItemList* list) {
  group->SetBoolOperator(list->BoolOperatorKind());
  for (int i = 0; i < list->Count(); ++i) {
    TcxCustomFilterCriteriaItem* item = list->Items(i);
    if (item->IsItemList()) {
      auto* childList = static_cast<TcxFilterCriteriaItemList*>(item);
      BuildGroup(new TcxGroupViewInfo(this, group, childList), childList);
      continue;
    }
    // A row that fails to build leaves its group again as it unwinds.
    new TcxConditionViewInfo(this, group, static_cast<TcxFilterCriteriaItem*>(item));
  }
}

void TcxFilterControlRows::BuildFromCriteria() {
  // The host's update ends here, not in a destructor: ending it lays the
  // rows out, which raises for a value the rows cannot show, and that error
  // goes to the caller. After a failure the first error is the one told.
  FHost->BeginUpdate();
  WithEnding(
      [&] {
        Reset();
        try {
          BuildGroup(FRoot.get(), FCriteria->Root());
        } catch (...) {
          Reset();
          throw;
        }
        RebuildList();
      },
      [&] { FHost->EndUpdate(); });
}

bool TcxFilterControlRows::AllRowsComplete() const {
  return std::all_of(FRowList.begin(), FRowList.end(), [](TcxCustomRowViewInfo* row) { return row->IsComplete(); });
}

void TcxFilterControlRows::WriteCondition(TcxConditionViewInfo* condition, TcxFilterCriteriaItemList* list) {
  TcxValuesViewInfo* values = condition->Values();
  TcxFilterControlOperator code = condition->Operator();
  Variant value = values->Count() > 0 ? values->Values(0)->Value : Null();
  std::string text;
  switch (code) {
    case fcoEqual:
    case fcoNotEqual:
      text = values->Count() > 0 ? ValueText(values->Values(0)) : std::string();
      break;
    case fcoBlanks:
    case fcoNonBlanks:
      text = BlankText();
      break;
    case fcoBetween:
    case fcoNotBetween: {
      const TcxValueInfo* low = values->Count() > 0 ? values->Values(0) : nullptr;
      const TcxValueInfo* high = values->Count() > 1 ? values->Values(1) : low;
      if (!low) break;
      // Equal bounds keep their order: swapping them would turn their texts
      // round on every save.
      if (cxVarCompare(low->Value, high->Value) > 0) std::swap(low, high);
      cxVarBetweenArrayCreate(value, low->Value, high->Value);
      text = ValueText(low) + ";" + ValueText(high);
      break;
    }
    case fcoInList:
    case fcoNotInList:
      for (int i = 0; i < values->Count(); ++i) {
        if (i == 0)
          cxVarListArrayCreate(value, values->Values(i)->Value);
        else
          cxVarListArrayAddValue(value, values->Values(i)->Value);
        text += (i == 0 ? "" : ";") + ValueText(values->Values(i));
      }
      break;
    default:
      if (values->Count() > 0) {
        const TcxValueInfo* first = values->Values(0);
        text = cxVarIsBlank(first->Value) ? BlankText() : first->ValueText;
      }
      break;
  }
  FCriteria->AddItem(list, condition->ItemLink(), GetFilterOperatorKind(code), value, text);
}

void TcxFilterControlRows::WriteGroup(TcxGroupViewInfo* group, TcxFilterCriteriaItemList* list) {
  for (int i = 0; i < group->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = group->Rows(i);
    if (auto* child = dynamic_cast<TcxGroupViewInfo*>(row))
      WriteGroup(child, list->AddItemList(child->BoolOperator()));
    else if (auto* condition = dynamic_cast<TcxConditionViewInfo*>(row))
      WriteCondition(condition, list);
  }
}

void TcxFilterControlRows::UpdateCriteria() {
  FHost->CloseValueEditor();
  if (!AllRowsComplete()) return;
  // The criteria tell their change when the update ends, and a listener
  // may raise: that happens outside any destructor.
  FCriteria->BeginUpdate();
  WithEnding(
      [&] {
        FCriteria->Clear();
        FCriteria->Root()->SetBoolOperatorKind(FRoot->BoolOperator());
        WriteGroup(FRoot.get(), FCriteria->Root());
      },
      [&] { FCriteria->EndUpdate(); });
}

}  // namespace tarnel::editors_ext
