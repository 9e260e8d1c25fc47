// Summaries of a data controller: footer values over the filtered records,
// values per group of every grouping level, their items, and how their
// results are formatted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Declared ahead because the classes refer to one another: items work with their collection, a
// collection points back to its summary or summary group, and the summary owns the collections.
class TcxCustomDataController;
class TcxCustomDataField;
class TcxDataSummary;
class TcxDataSummaryItems;
class TcxDataSummaryItem;
class TcxDataSummaryGroup;

enum TcxSummaryKind : uint8_t { skNone = 0, skSum = 1, skMin = 2, skMax = 3, skCount = 4, skAverage = 5 };
enum TcxSummaryPosition : uint8_t { spGroup = 0, spFooter = 1 };
enum TcxSummaryOption : uint8_t { soNullIgnore, soSelectedRecords };
using TcxSummaryOptions = TSet<TcxSummaryOption>;
using TcxDataSummaryValues = std::vector<Variant>;
using TcxDataSummaryCountValues = std::vector<int>;

// Handed to the handler as const, so a handler can read which record and item are being processed
// but can pass results back only through the second structure.
struct TcxSummaryEventArguments {
  int RecordIndex;
  TcxDataSummaryItem* SummaryItem;
};
// Passed by non-const reference, so whatever the handler writes here is seen by the code that
// raised the event. CountValue and Done have no initializers: a plain local of this type holds
// garbage in both until they are filled, so set them before the handler runs.
struct TcxSummaryEventOutArguments {
  Variant Value;
  Variant SummaryValue;
  int CountValue;
  bool Done;
};
using TcxSummaryEvent = std::function<void(TcxDataSummaryItems* sender, const TcxSummaryEventArguments& arguments,
                                           TcxSummaryEventOutArguments& outArguments)>;
using TcxAfterSummaryEvent = std::function<void(TcxDataSummary* sender)>;

// An item linked to one data field through the field's control item.
class TcxCustomDataSummaryItem : public TCollectionItem {
  // The base of two kinds of item: those that produce a summary value and those that only tie a
  // control item to a summary group. It knows no particular collection type, so each descendant
  // supplies its own way to the data controller.
  DECLARE_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  TcxCustomDataField* Field() const { return FField; }
  // Unlinks without the collection change (the field is going away).
  void ResetField() { FField = nullptr; }
  // Links are exposed as control items, while the object keeps only the data field. Whatever is
  // set here therefore has to be translated to and from FField.
  TObject* ItemLink() const;
  void SetItemLink(TObject* value);
  void Assign(TPersistent* source) override;
  virtual TcxCustomDataController* GetDataController() const = 0;
  // A hook for descendants that must do something about a field before it is linked. The default
  // accepts the field without any work, and summary group links override it.
  virtual void PrepareFieldChange(TcxCustomDataField* field) {}

private:
  // A plain pointer that this item does not own. It must be cleared, through ResetField or
  // RemoveField of the summary, before the field is freed, otherwise Field() returns a dangling
  // pointer. Null means that the item is not linked.
  TcxCustomDataField* FField = nullptr;
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
  DECLARE_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
public:
  using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
  const std::string& Format() const { return FFormat; }
  void SetFormat(const std::string& value);
  TcxSummaryKind Kind() const { return FKind; }
  void SetKind(TcxSummaryKind value);
  TcxSummaryPosition Position() const;
  void SetPosition(TcxSummaryPosition value);
  void Assign(TPersistent* source) override;
  TcxCustomDataController* GetDataController() const override;
  TcxDataSummaryItems* SummaryItems() const;

  virtual bool IsPositionStored() const;
  // Returns the linked field unless a descendant substitutes another one. Field() is not virtual
  // and bypasses such an override, so the two can differ for a descendant.
  virtual TcxCustomDataField* GetField() const { return Field(); }
  virtual void FormatValue(const Variant& value, bool isFooter, std::string& text) const;

private:
  // The collection decides an item's effective position in GetItemPosition, which reads FPosition
  // directly. Going through Position() there could lead back to the same method.
  friend class TcxDataSummaryItems;
  std::string FFormat;
  TcxSummaryKind FKind = skNone;
  // Only the item's own wish. A footer collection reports spFooter whatever is kept here, so use
  // the collection's answer when the real position matters.
  TcxSummaryPosition FPosition = spGroup;
};

class TcxDataSummaryItems : public TCollection {
  DECLARE_CLASS(TcxDataSummaryItems, TCollection)
public:
  // The item class must be TcxDataSummaryItem or a descendant, because Add and GetItem cast with
  // static_cast and check nothing at run time.
  TcxDataSummaryItems(TcxDataSummary* summary, TClass itemClass);
  ~TcxDataSummaryItems() override;
  TcxDataSummary* Summary() const { return FSummary; }
  // A public function object with no setter, so assigning it notifies nobody and recalculates
  // nothing by itself. Test it before calling: an empty std::function throws
  // std::bad_function_call.
  TcxSummaryEvent OnSummary;

  virtual TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem* item) const { return item->FPosition; }
  // Goes through the virtual GetItemPosition, so an override of the position is respected here
  // too. An item at spGroup, the initial value, gives false and one at spFooter gives true.
  virtual bool IsItemPositionStored(const TcxDataSummaryItem* item) const { return GetItemPosition(item) != spGroup; }
  virtual void AssignEvents(TPersistent* source);
  virtual void GetDefaultFormat(TVarType varType, TcxSummaryKind kind, std::string& format, bool isFooter) const;
  // A plain collection has no text for a group, but it still clears the string, so that the
  // caller's earlier content is not taken for a result.
  virtual void GetGroupSummaryText(const Variant& values, std::string& text) const { text.clear(); }

  TcxDataSummaryItem* Add() { return static_cast<TcxDataSummaryItem*>(TCollection::Add()); }
  TcxDataSummaryItem* GetItem(int index) const { return static_cast<TcxDataSummaryItem*>(Items(index)); }
  int IndexOfItemLink(TObject* itemLink) const;
  TcxDataSummaryItem* FindByField(const TcxCustomDataField* field) const;
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

protected:
  void Update(TCollectionItem* item) override;

private:
  // Points back to the summary and does not own it. The summary holds its collections through
  // unique_ptr, so it has to outlive them.
  TcxDataSummary* FSummary;
};

// Fixes every item at the footer. The item argument is ignored, so even an item whose FPosition is
// spGroup reports spFooter, and since the position is never a choice here it never counts as
// stored.
class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
  DECLARE_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem*) const override { return spFooter; }
  bool IsItemPositionStored(const TcxDataSummaryItem*) const override { return false; }
};

class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
  DECLARE_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  const std::string& BeginText() const { return FBeginText; }
  void SetBeginText(const std::string& value);
  const std::string& EndText() const { return FEndText; }
  void SetEndText(const std::string& value);
  const std::string& Separator() const { return FSeparator; }
  void SetSeparator(const std::string& value);
  void GetGroupSummaryText(const Variant& values, std::string& text) const override;

private:
  // These initial values also apply to collections made with the inherited constructor, which
  // takes no texts. Changes go through the setters.
  std::string FBeginText = "(", FEndText = ")", FSeparator = ",";
};

// Links the control items whose grouping levels use a summary group's items.
class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
  DECLARE_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
public:
  using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
  TcxCustomDataController* GetDataController() const override;
  // Receives the field about to be linked, while Field() still gives the previous one.
  void PrepareFieldChange(TcxCustomDataField* field) override;
  TcxDataSummaryGroup* SummaryGroup() const;
};

class TcxDataSummaryGroupItemLinks : public TCollection {
  DECLARE_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
public:
  explicit TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* summaryGroup);
  // Clears here rather than leaving it to ~TCollection. By then this part of the object is gone,
  // so virtual calls made while items are removed would no longer reach Update and GetOwner of
  // this class.
  ~TcxDataSummaryGroupItemLinks() override { Clear(); }
  TcxDataSummaryGroup* SummaryGroup() const { return FSummaryGroup; }
  TcxDataSummaryGroupItemLink* Add() { return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Add()); }
  TcxDataSummaryGroupItemLink* GetItem(int index) const { return static_cast<TcxDataSummaryGroupItemLink*>(Items(index)); }
  int IndexOfItemLink(TObject* itemLink) const;
  TcxDataSummaryGroupItemLink* FindByField(const TcxCustomDataField* field) const;
  TPersistent* GetOwner() override;

protected:
  void Update(TCollectionItem* item) override;

private:
  TcxDataSummaryGroup* FSummaryGroup;
};

class TcxDataSummaryGroups;

// Pairs a set of links with a set of summary items: the links say which control items the group
// serves, and the items say what is calculated for them. Both collections belong to the group and
// are freed with it.
class TcxDataSummaryGroup : public TCollectionItem {
  DECLARE_CLASS(TcxDataSummaryGroup, TCollectionItem)
public:
  explicit TcxDataSummaryGroup(TCollection* collection);
  ~TcxDataSummaryGroup() override;
  TcxDataSummaryGroupItemLinks* Links() const { return FLinks.get(); }
  TcxDataGroupSummaryItems* SummaryItems() const { return FSummaryItems.get(); }
  // The group stores no summary pointer of its own, so the answer depends on the collection that
  // it belongs to.
  TcxDataSummary* Summary() const;
  void Assign(TPersistent* source) override;

private:
  std::unique_ptr<TcxDataSummaryGroupItemLinks> FLinks;
  std::unique_ptr<TcxDataGroupSummaryItems> FSummaryItems;
};

class TcxDataSummaryGroups : public TCollection {
  DECLARE_CLASS(TcxDataSummaryGroups, TCollection)
public:
  explicit TcxDataSummaryGroups(TcxDataSummary* summary);
  // Frees the groups while FSummary and the overrides of this class still exist. Each group takes
  // its links and summary items with it.
  ~TcxDataSummaryGroups() override { Clear(); }
  TcxDataSummary* Summary() const { return FSummary; }
  TcxDataSummaryGroup* Add() { return static_cast<TcxDataSummaryGroup*>(TCollection::Add()); }
  TcxDataSummaryGroup* GetItem(int index) const { return static_cast<TcxDataSummaryGroup*>(Items(index)); }
  TcxDataSummaryGroup* FindByItemLink(TObject* item) const;
  TPersistent* GetOwner() override;

protected:
  void Update(TCollectionItem* item) override;

private:
  TcxDataSummary* FSummary;
};

// Owns the footer items, the default group items and the summary groups, and runs the calculation
// for them. Running counts and values are passed between the steps as parallel arrays, while the
// finished footer values stay in this object.
class TcxDataSummary : public TPersistent {
  DECLARE_CLASS(TcxDataSummary, TPersistent)
public:
  explicit TcxDataSummary(TcxCustomDataController* dataController);
  ~TcxDataSummary() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxDataGroupSummaryItems* DefaultGroupSummaryItems() const { return FDefaultGroupSummaryItems.get(); }
  TcxDataFooterSummaryItems* FooterSummaryItems() const { return FFooterSummaryItems.get(); }
  TcxDataSummaryGroups* SummaryGroups() const { return FSummaryGroups.get(); }
  // Returns a reference to the member, not a snapshot. Copy the Variant if the values must survive
  // a later recalculation.
  const Variant& FooterSummaryValues() const { return FFooterSummaryValues; }
  bool CustomSummarySetting = false;
  TcxAfterSummaryEvent OnAfterSummary;

  // Counts and values are passed by reference here, to the row step and to SetSummaryValues, so
  // one pair of arrays carries the whole calculation. This step has to come first, because the
  // later ones build on what the arrays contain.
  virtual void InitSummaryValues(TcxDataSummaryItems* items, TcxDataSummaryCountValues& counts,
                                 TcxDataSummaryValues& values);
  virtual void CalculateSummaryRows(TcxDataSummaryItems* items, int from, int to, TcxDataSummaryCountValues& counts,
                                    TcxDataSummaryValues& values);
  virtual void Recalculate(bool structure);
  virtual void DoAfterSummary();
  // Can replace the value but only reads the count. An average needs both: the values 10, 20 and
  // 60 add up to 90 with a count of 3, and only the division at the end gives 30.
  virtual void CalculateSummaryFinal(TcxDataSummaryItem* item, Variant& value, int count);
  // Handles one item for one record. Count and value are in-out arguments, so the result for a
  // record builds on what earlier records left there.
  virtual void CalculateSummaryValue(TcxDataSummaryItem* item, int recordIndex, int& count, Variant& value);
  virtual void SetSummaryValues(TcxDataSummaryItems* items, TcxDataSummaryCountValues& counts, Variant& result,
                                TcxDataSummaryValues& values);
  virtual int GetSummaryRecordIndex(int recordListIndex);
  virtual bool IsValidSummaryIndex(const Variant& values, int index) const;
  virtual void DoRecalculate(bool structure);
  virtual void AssignEvents(TPersistent* source);
  virtual void Calculate();
  virtual void CalculateFooterSummary();
  virtual void CalculateGroupSummaries();

  // Calls must be balanced: follow each BeginUpdate with exactly one EndUpdate or CancelUpdate, on
  // error paths too, or the lock count does not return to zero.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  void RemoveField(TcxCustomDataField* field);
  void GetFooterSummaryValue(int index, Variant& value) const;
  void GetFooterSummaryDisplayText(int index, std::string& text) const;
  TcxDataSummaryItems* GetGroupSummaryItems(int level) const;
  Variant GetGroupSummaryValues(int dataGroupIndex) const;
  void GetGroupSummaryDisplayText(int rowIndex, std::string& text) const;
  int GetGroupFooterSummaryItemIndex(int level, TObject* item) const;
  void GetGroupFooterDisplayText(int rowIndex, int level, std::string& text, int index) const;
  // Returns a copy of the set. Changing that copy has no effect on the summary until it is passed
  // to SetOptions.
  TcxSummaryOptions GetOptions() const { return FOptions; }
  void SetOptions(TcxSummaryOptions value);
  void Assign(TPersistent* source) override;
  bool InAfterSummary() const { return FInAfterSummary; }
  bool Destroying() const { return FDestroying; }

private:
  // Not owned: the controller is only referred to, and it must stay valid as long as the summary
  // uses it.
  TcxCustomDataController* FDataController;
  std::unique_ptr<TcxDataGroupSummaryItems> FDefaultGroupSummaryItems;
  std::unique_ptr<TcxDataFooterSummaryItems> FFooterSummaryItems;
  Variant FFooterSummaryValues;
  int FLockCount = 0;
  bool FDestroying = false;
  bool FInAfterSummary = false;
  // Members are destroyed in reverse order, so unless the destructor body frees them earlier, the
  // groups go first, then the footer items and last the default group items.
  std::unique_ptr<TcxDataSummaryGroups> FSummaryGroups;
  TcxSummaryOptions FOptions;
};

}  // namespace tarnel::datacontroller
