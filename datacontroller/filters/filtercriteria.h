// Filter criteria: a tree whose lists combine their children with and, or,
// not-and or not-or, and whose leaves compare one item of the owner (a grid
// column, a field) with a value through an operator; its evaluation, its
// two text forms, its stream and the value list offering values of an item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/filters/filteroperators.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

class TStream;

namespace tarnel::datacontroller {

class TcxFilterCriteria;
class TcxFilterCriteriaItemList;

enum TcxFilterBoolOperatorKind : uint8_t { fbkAnd, fbkOr, fbkNotAnd, fbkNotOr };
DECLARE_ENUM_INFO(TcxFilterBoolOperatorKind)

enum TcxFilterCriteriaOption : uint8_t {
  fcoCaseInsensitive, fcoShowOperatorDescription, fcoSoftNull, fcoSoftCompare
};
DECLARE_ENUM_INFO(TcxFilterCriteriaOption)
using TcxFilterCriteriaOptions = TSet<TcxFilterCriteriaOption>;

// A node of the tree. Freeing a node takes it out of its parent.
class TcxCustomFilterCriteriaItem : public TObject {
  DECLARE_CLASS(TcxCustomFilterCriteriaItem, TObject)
public:
  using CreateArgType = TcxFilterCriteriaItemList;
  explicit TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* parent) : FParent(parent) {}
  ~TcxCustomFilterCriteriaItem() override;

  TcxFilterCriteriaItemList* Parent() const { return FParent; }
  virtual void Changed();
  virtual TcxFilterCriteria* GetCriteria() const;
  virtual bool IsItemList() const = 0;
  // Extra bytes a class appends after its fields in the stream.
  virtual void ReadData(TStream& stream) {}
  virtual void WriteData(TStream& stream) = 0;

private:
  friend class TcxFilterCriteriaItemList;
  friend class TcxFilterCriteria;
  TcxFilterCriteriaItemList* FParent;
};

class TcxFilterCriteriaItem;

class TcxFilterCriteriaItemList : public TcxCustomFilterCriteriaItem {
  DECLARE_CLASS(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)
public:
  TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* parent, TcxFilterBoolOperatorKind kind);
  ~TcxFilterCriteriaItemList() override;

  TcxFilterBoolOperatorKind BoolOperatorKind() const { return FBoolOperatorKind; }
  void SetBoolOperatorKind(TcxFilterBoolOperatorKind value);
  TcxFilterCriteria* GetCriteria() const override;
  bool IsItemList() const override { return true; }
  void WriteData(TStream& stream) override;
  // Takes `item` out of the children (it is not freed); tells the criteria.
  virtual void RemoveItem(TcxCustomFilterCriteriaItem* item);

  TcxFilterCriteriaItem* AddItem(TObject* itemLink, TcxFilterOperatorKind kind, const Variant& value,
                                 const std::string& displayValue = {});
  TcxFilterCriteriaItemList* AddItemList(TcxFilterBoolOperatorKind kind);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr outside 0..Count-1.
  TcxCustomFilterCriteriaItem* Items(int index) const;

private:
  friend class TcxFilterCriteria;
  friend class TcxCustomFilterCriteriaItem;
  TcxFilterBoolOperatorKind FBoolOperatorKind;
  TcxFilterCriteria* FCriteria = nullptr; // the root's only
  std::vector<TcxCustomFilterCriteriaItem*> FItems; // owned
};

// A leaf. The owner's class supplies the values and names of its items.
class TcxFilterCriteriaItem : public TcxCustomFilterCriteriaItem {
  DECLARE_CLASS(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)
public:
  explicit TcxFilterCriteriaItem(TcxFilterCriteriaItemList* parent);
  ~TcxFilterCriteriaItem() override;
  // Stores the fields, makes the operator, and gives a blank-testing leaf
  // without a display value the "blank" text.
  virtual void Init(TObject* itemLink, TcxFilterOperatorKind kind, const Variant& value,
                    const std::string& displayValue);

  const std::string& DisplayValue() const { return FDisplayValue; }
  void SetDisplayValue(const std::string& value);
  TObject* ItemLink() const { return FItemLink; }
  void SetItemLink(TObject* value);
  TcxFilterOperator* Operator() const { return FOperator.get(); }
  TcxFilterOperatorKind OperatorKind() const { return FOperatorKind; }
  void SetOperatorKind(TcxFilterOperatorKind value);
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& value);

  bool IsItemList() const override { return false; }
  void WriteData(TStream& stream) override;

  virtual void GetDataValue(int recordIndex, Variant& value) = 0;
  virtual void GetDisplayValue(std::string& text);
  virtual void GetValueText(bool display, std::string& text);
  virtual void GetFieldCaption(std::string& text) = 0;
  virtual void GetFieldName(std::string& text) = 0;
  virtual TClass GetFilterOperatorClass();
  virtual TObject* GetItemLink() { return FItemLink; }
  virtual void RecreateOperator();
  virtual bool IsNullValue(const Variant& value);

private:
  std::string FDisplayValue;
  TObject* FItemLink = nullptr;
  std::unique_ptr<TcxFilterOperator> FOperator;
  TcxFilterOperatorKind FOperatorKind = fokEqual;
  Variant FValue;
};

enum TcxFilterValueItemKind : uint8_t { fvkAll = 0, fvkCustom = 1, fvkBlanks = 2, fvkNonBlanks = 3, fvkValue = 5 };

struct TcxFilterValueItem {
  TcxFilterValueItemKind Kind = fvkValue;
  Variant Value;
  std::string DisplayText;
};

// The values offered for one item: the special entries first, then the
// values in order and without repeats.
class TcxFilterValueList : public TObject {
  DECLARE_CLASS(TcxFilterValueList, TObject)
public:
  explicit TcxFilterValueList(TcxFilterCriteria* criteria) : FCriteria(criteria) {}

  TcxFilterCriteria* Criteria() const { return FCriteria; }
  bool SortByDisplayText() const { return FSortByDisplayText; }
  void SetSortByDisplayText(bool value) { FSortByDisplayText = value; }

  virtual int CompareWithEntry(int index, const Variant& value, const std::string& text);
  virtual void Add(TcxFilterValueItemKind kind, const Variant& value, bool unsorted,
                   const std::string& displayText);
  virtual void Clear() { FItems.clear(); }
  // Bisection over the value entries; `index` is where the value is or goes.
  virtual bool Find(const Variant& value, const std::string& text, int& index);
  virtual int GetIndexByCriteriaItem(TcxFilterCriteriaItem* item);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxFilterValueItem& Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  int IndexOfKind(TcxFilterValueItemKind kind) const;
  int GetFirstValueIndex() const;
  int GetMaxValueListCount() const;

private:
  TcxFilterCriteria* FCriteria;
  std::vector<TcxFilterValueItem> FItems;
  bool FSortByDisplayText = false;
};

// The filter condition of a data controller or a filter control. Changes
// between BeginUpdate and EndUpdate are told once, when the outermost lock
// ends: the operators are prepared, then OnChanged runs.
class TcxFilterCriteria : public TPersistent {
  DECLARE_CLASS(TcxFilterCriteria, TPersistent)
public:
  TcxFilterCriteria();
  ~TcxFilterCriteria() override;
  TcxFilterCriteria(const TcxFilterCriteria&) = delete;

  void Assign(TPersistent* source) override;

  const std::string& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const std::string& value);
  int MaxValueListCount() const { return FMaxValueListCount; }
  void SetMaxValueListCount(int value);
  TcxFilterCriteriaOptions Options() const { return FOptions; }
  void SetOptions(TcxFilterCriteriaOptions value);
  char PercentWildcard() const { return FPercentWildcard; }
  void SetPercentWildcard(char value);
  char UnderscoreWildcard() const { return FUnderscoreWildcard; }
  void SetUnderscoreWildcard(char value);
  TcxFilterCriteriaItemList* Root() const { return FRoot.get(); }
  TNotifyEvent OnChanged;

  virtual void Changed();
  virtual void FormatDateTimeValue(const Variant& value, std::string& text);
  virtual void GetFilterCaption(std::string& text) { BuildFilterText(true, text); }
  virtual void BuildFilterText(bool display, std::string& text);
  virtual void GetFilterText(std::string& text) { BuildFilterText(false, text); }
  std::string FilterCaption() { std::string t; GetFilterCaption(t); return t; }
  std::string FilterText() { std::string t; GetFilterText(t); return t; }
  virtual int GetIDByItemLink(TObject* itemLink) = 0;
  virtual TClass GetItemClass() = 0;
  virtual void GetItemExpression(TcxFilterCriteriaItem* item, bool display, std::string& text);
  virtual void GetItemFieldText(TcxFilterCriteriaItem* item, bool display, std::string& text);
  virtual void GetItemOperatorText(TcxFilterCriteriaItem* item, bool display, std::string& text);
  virtual void GetItemValueText(TcxFilterCriteriaItem* item, bool display, std::string& text);
  virtual TObject* GetItemLinkByID(int id) = 0;
  virtual TClass GetValueListClass() { return &TcxFilterValueList::StaticClass(); }
  virtual void PrepareOperators();
  virtual void PrepareValue(const Variant& value, Variant& result);
  // Replaces the whole tree from the stream's position. The stream is
  // checked before anything changes: a truncated or malformed stream raises
  // EReadError and leaves the tree as it was.
  virtual void ReadData(TStream& stream);
  virtual void Update() {}
  virtual void DoChanged();
  virtual void WriteData(TStream& stream);
  virtual void AssignEvents(TPersistent* source);
  virtual void AssignItems(TcxFilterCriteria* source);
  virtual TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* parent, TObject* itemLink,
                                         TcxFilterOperatorKind kind, const Variant& value,
                                         const std::string& displayValue = {});
  virtual TcxFilterCriteriaItem* FindItemByItemLink(TObject* itemLink);
  virtual bool IsEmpty() const { return FRoot->Count() == 0; }
  virtual void RestoreDefaults();
  virtual bool IsNullValue(const Variant& value);

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CancelUpdate();
  int LockCount() const { return FLockCount; }
  void Clear();
  void RemoveItemByItemLink(TObject* itemLink);
  bool RecordFits(int recordIndex);

  // Lists nested deeper than this in a stream are refused.
  static constexpr int MaxNesting = 64;

private:
  bool EvaluateList(TcxFilterCriteriaItemList* list, int recordIndex);
  bool EvaluateItem(TcxFilterCriteriaItem* item, int recordIndex);

  std::string FDateTimeFormat;
  int FLockCount = 0;
  int FMaxValueListCount = 0;
  TcxFilterCriteriaOptions FOptions;
  char FPercentWildcard = '%';
  char FUnderscoreWildcard = '_';
  std::unique_ptr<TcxFilterCriteriaItemList> FRoot;
};

}  // namespace tarnel::datacontroller
