// The stored properties of table items and table views: the names each
// lists, their values, and the children a table view enumerates and makes
// for a layout storage engine.
#include <algorithm>
#include <cstring>

#include "datacontroller/grouping/datasummary.h"
#include "grid/data/griddatacontroller.h"
#include "grid/items/gridtableitem.h"
#include "grid/tableview/customtableview.h"
#include "platform/classes/streams.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "grid/namespace.h"

namespace tarnel::grid {

namespace {

const std::vector<std::string>& FilterOptionNames() {
  static const std::vector<std::string> names = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                                 "fcoSoftCompare"};
  return names;
}

const std::vector<std::string>& SummaryOptionNames() {
  static const std::vector<std::string> names = {"soNullIgnore", "soSelectedRecords"};
  return names;
}

constexpr char kFilterPrefix[] = "Hex:";

// One character of a wildcard text; the filter keeps a single byte.
char WildcardFromText(const std::string& name, const std::string& text) {
  if (text.empty()) return '\0';
  if (static_cast<unsigned char>(text[0]) >= 0x80)
    throw EPropertyConvertError(Format("%s: '%s' is no single-byte character", {name, text}));
  return text[0];
}

std::string WildcardText(char c) { return c == '\0' ? std::string() : std::string(1, c); }

const std::string kSummaryGroup = "SummaryGroup";

// Whether a restored condition, sort or grouping on `item` could only
// hide rows or order them by nothing: the item is gone, or it names a
// field its data does not have.
bool LacksData(TObject* item) {
  auto* tableItem = dynamic_cast<TcxCustomGridTableItem*>(item);
  return !item || (tableItem && tableItem->DataBinding() && tableItem->DataBinding()->IsFieldMissing());
}

// Frees the conditions of `list` whose item lacks its data, and the lists
// that held only such conditions; true when `list` held any.
bool DropConditionsWithoutItems(TcxFilterCriteriaItemList* list) {
  bool dropped = false;
  for (int i = list->Count() - 1; i >= 0; --i) {
    TcxCustomFilterCriteriaItem* item = list->Items(i);
    if (item->IsItemList()) {
      auto* inner = static_cast<TcxFilterCriteriaItemList*>(item);
      if (!DropConditionsWithoutItems(inner)) continue;
      dropped = true;
      if (inner->Count() == 0) delete inner;
    } else if (auto* condition = static_cast<TcxFilterCriteriaItem*>(item);
               !condition->ItemLink() || LacksData(condition->GetItemLink())) {
      delete item;
      dropped = true;
    }
  }
  return dropped;
}

} // namespace

// --- Table items ----------------------------------------------------------------------------------------------

std::string TcxCustomGridTableItem::GetObjectName() { return GetStoredObjectName(); }

bool TcxCustomGridTableItem::GetProperties(std::vector<std::string>& properties) {
  return GetStoredProperties(properties);
}

void TcxCustomGridTableItem::GetPropertyValue(const std::string& name, Variant& value) {
  value = GetStoredPropertyValue(name);
}

void TcxCustomGridTableItem::SetPropertyValue(const std::string& name, const Variant& value) {
  SetStoredPropertyValue(name, value);
}

std::string TcxCustomGridTableItem::GetStoredObjectName() {
  if (FGridView && !FGridView->StoredObjectName().empty()) return IntToStr(FID);
  return Name();
}

bool TcxCustomGridTableItem::GetStoredProperties(std::vector<std::string>& names) {
  for (const char* name : {"Index", "Visible", "Caption", "SortOrder", "SortIndex"}) names.emplace_back(name);
  return true;
}

Variant TcxCustomGridTableItem::GetStoredPropertyValue(const std::string& name) {
  if (name == "Index") return Variant(FIndex);
  if (name == "Visible") return Variant(FVisible);
  if (name == "Caption") return Variant(Caption());
  if (name == "SortOrder") return Variant(static_cast<uint8_t>(SortOrder()));
  if (name == "SortIndex") return Variant(SortIndex());
  return Null();
}

void TcxCustomGridTableItem::SetStoredPropertyValue(const std::string& name, const Variant& value) {
  if (name == "Index") {
    SetIndex(cxStoredValueToInt(value, name, Name()));
  } else if (name == "Visible") {
    SetVisible(cxStoredValueToBoolean(value, name, Name()));
  } else if (name == "Caption") {
    SetCaption(VarToStr(value));
  } else if (name == "SortOrder") {
    int order = cxStoredValueToInt(value, name, Name());
    if (order < soNone || order > soDescending)
      throw EPropertyConvertError(Format("SortOrder of %s: %d is no sort order (0 to 2)", {Name(), order}));
    // Sorting by a field that is not there orders by nothing.
    if (!LacksData(this)) SetSortOrder(static_cast<TcxDataSortOrder>(order));
  } else if (name == "SortIndex") {
    int index = cxStoredValueToInt(value, name, Name());
    if (FGridView && !LacksData(this)) FGridView->RestoreSortIndex(this, index);
  }
}

// --- Table views ----------------------------------------------------------------------------------------------

bool TcxCustomGridTableView::GetStoredProperties(std::vector<std::string>& names) {
  TcxCustomGridView::GetStoredProperties(names);
  if (StorageOptions.Contains(gsoUseFilter))
    for (const char* name : {"FilterActive", "FilterAutoDataSetFilter", "FilterDateTimeFormat",
                             "FilterMaxValueListCount", "FilterOptions", "FilterPercentWildcard",
                             "FilterUnderscoreWildcard", "Filter"})
      names.emplace_back(name);
  if (StorageOptions.Contains(gsoUseSummary)) names.emplace_back("SummaryOptions");
  return true;
}

Variant TcxCustomGridTableView::GetStoredPropertyValue(const std::string& name) {
  TcxDataFilterCriteria& filter = DataController()->Filter();
  if (name == "FilterActive") return Variant(filter.Active());
  if (name == "FilterAutoDataSetFilter") {
    Variant value = Null();
    return DataControllerServices()->GetFilterPropertyValue(name, value) ? value : Null();
  }
  if (name == "FilterDateTimeFormat") return Variant(filter.DateTimeFormat());
  if (name == "FilterMaxValueListCount") return Variant(filter.MaxValueListCount());
  if (name == "FilterOptions")
    return Variant(cxSetToStr(static_cast<uint32_t>(filter.Options().Bits()), FilterOptionNames(), 3));
  if (name == "FilterPercentWildcard") return Variant(WildcardText(filter.PercentWildcard()));
  if (name == "FilterUnderscoreWildcard") return Variant(WildcardText(filter.UnderscoreWildcard()));
  if (name == "Filter") {
    TMemoryStream stream;
    filter.WriteData(stream);
    std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    return Variant(kFilterPrefix + cxStrToHexStr(bytes));
  }
  if (name == "SummaryOptions")
    return Variant(
        cxSetToStr(static_cast<uint32_t>(DataController()->Summary().GetOptions().Bits()), SummaryOptionNames(), 1));
  return TcxCustomGridView::GetStoredPropertyValue(name);
}

void TcxCustomGridTableView::SetStoredPropertyValue(const std::string& name, const Variant& value) {
  TcxDataFilterCriteria& filter = DataController()->Filter();
  if (name == "FilterActive") {
    filter.SetActive(cxStrToBoolean(VarToStr(value)));
  } else if (name == "FilterAutoDataSetFilter") {
    DataControllerServices()->SetFilterPropertyValue(name, value);
  } else if (name == "FilterDateTimeFormat") {
    filter.SetDateTimeFormat(VarToStr(value));
  } else if (name == "FilterMaxValueListCount") {
    int count = cxStoredValueToInt(value, name, Name());
    if (count < 0)
      throw EPropertyConvertError(Format("%s of %s: %d is no count of values", {name, Name(), count}));
    filter.SetMaxValueListCount(count);
  } else if (name == "FilterOptions") {
    filter.SetOptions(TcxFilterCriteriaOptions::FromBits(cxStrToSet(VarToStr(value), FilterOptionNames(), 3)));
  } else if (name == "FilterPercentWildcard") {
    filter.SetPercentWildcard(WildcardFromText(name, VarToStr(value)));
  } else if (name == "FilterUnderscoreWildcard") {
    filter.SetUnderscoreWildcard(WildcardFromText(name, VarToStr(value)));
  } else if (name == "Filter") {
    DropStoredItemsWithoutData();
    // The whole text is checked before the filter reads a byte: a text
    // without its prefix or with a cut digit leaves the filter as it was.
    std::string text = VarToStr(value);
    if (text.compare(0, std::strlen(kFilterPrefix), kFilterPrefix) != 0)
      throw EcxHexStringConvertError(
          Format("Filter of %s: the stored text does not begin with \"%s\"", {Name(), std::string(kFilterPrefix)}));
    std::string bytes = cxHexStrToStr(text.substr(std::strlen(kFilterPrefix)));
    if (bytes.empty()) {
      // An empty stream holds no condition at all.
      filter.Clear();
      return;
    }
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    // A layout stored before a column or its field went names the column's
    // ID still: a condition on nothing would compare every record's null
    // with its value and hide them all, so it is dropped (with the lists it
    // leaves empty); the conditions on items with data are restored.
    filter.BeginUpdate();
    try {
      filter.ReadData(stream);
      DropConditionsWithoutItems(filter.Root());
    } catch (...) {
      // The stream was refused before anything changed.
      filter.CancelUpdate();
      throw;
    }
    filter.EndUpdate();
  } else if (name == "SummaryOptions") {
    DataController()->Summary().SetOptions(
        TcxSummaryOptions::FromBits(cxStrToSet(VarToStr(value), SummaryOptionNames(), 1)));
  } else {
    TcxCustomGridView::SetStoredPropertyValue(name, value);
  }
}

void TcxCustomGridTableView::SetPropertyValue(const std::string& name, const Variant& value) {
  DropStoredItemsWithoutData();
  FRestoredSortIndexes.clear();
  TcxCustomGridView::SetPropertyValue(name, value);
}

// The items are restored one by one, each moved to its stored sort index
// at once; taken literally, an index would count items not yet restored,
// items the layout sorted that are gone, and items sorted before the
// restore. So the item goes right after the items this restore placed
// before it, and the items it placed keep their stored order whatever the
// order they come in, the items missing or the view's sorting beforehand.
void TcxCustomGridTableView::RestoreSortIndex(TcxCustomGridTableItem* item, int index) {
  // An item read back twice starts another restore, whose engine wrote
  // the view's own properties first.
  if (std::any_of(FRestoredSortIndexes.begin(), FRestoredSortIndexes.end(),
                  [item](const auto& restored) { return restored.first == item; }))
    FRestoredSortIndexes.clear();
  FRestoredSortIndexes.emplace_back(item, index);
  const int current = item->SortIndex();
  if (index < 0 || current < 0) return;
  int after = -1;
  for (const auto& [other, otherIndex] : FRestoredSortIndexes)
    if (other != item && otherIndex < index) after = std::max(after, other->SortIndex());
  item->SetSortIndex(after < 0 ? 0 : current < after ? after : after + 1);
}

void TcxCustomGridTableView::DropStoredItemsWithoutData() {
  std::vector<TcxCustomGridTableItem*> made;
  made.swap(FStoredItems);
  for (TcxCustomGridTableItem* item : made)
    if (IndexOfItem(item) >= 0 && LacksData(item)) delete item;
}

TObject* TcxCustomGridTableView::CreateStoredObject(const std::string& objectName, const std::string& className) {
  // The engine is done with the items it made before this child.
  DropStoredItemsWithoutData();
  TClass itemClass = GetItemClass();
  if (itemClass && className == itemClass->ClassName()) {
    TcxCustomGridTableItem* item = CreateItem();
    if (StoredObjectName().empty()) item->SetName(objectName);
    FStoredItems.push_back(item);
    return item;
  }
  if (!StorageOptions.Contains(gsoUseSummary)) return nullptr;
  TcxDataSummary& summary = DataController()->Summary();
  if (objectName.rfind("FooterSummaryItem", 0) == 0) return summary.FooterSummaryItems()->Add();
  if (objectName.rfind("DefaultGroupSummaryItem", 0) == 0) return summary.DefaultGroupSummaryItems()->Add();
  if (objectName.rfind(kSummaryGroup, 0) == 0) {
    size_t end = objectName.find('_', kSummaryGroup.size());
    std::string digits = objectName.substr(kSummaryGroup.size(), end == std::string::npos ? std::string::npos
                                                                                         : end - kSummaryGroup.size());
    int groupIndex = StrToIntDef(digits, -1);
    if (groupIndex < 0) return nullptr;
    TcxDataSummaryGroups* groups = summary.SummaryGroups();
    if (objectName.find("Item") != std::string::npos)
      return groupIndex < groups->Count() ? groups->GetItem(groupIndex)->SummaryItems()->Add() : nullptr;
    if (objectName.find("Link") != std::string::npos)
      return groupIndex < groups->Count() ? groups->GetItem(groupIndex)->Links()->Add() : nullptr;
    return groups->Add();
  }
  return nullptr;
}

void TcxCustomGridTableView::GetStoredChildren(std::vector<TcxGridStoredChild>& children) {
  for (TcxCustomGridTableItem* item : FItems) children.push_back({std::string(), item});
  if (!StorageOptions.Contains(gsoUseSummary)) return;
  TcxDataSummary& summary = DataController()->Summary();
  for (int i = 0; i < summary.FooterSummaryItems()->Count(); ++i)
    children.push_back({"FooterSummaryItem" + IntToStr(i), summary.FooterSummaryItems()->GetItem(i)});
  for (int i = 0; i < summary.DefaultGroupSummaryItems()->Count(); ++i)
    children.push_back({"DefaultGroupSummaryItem" + IntToStr(i), summary.DefaultGroupSummaryItems()->GetItem(i)});
  TcxDataSummaryGroups* groups = summary.SummaryGroups();
  for (int i = 0; i < groups->Count(); ++i) {
    TcxDataSummaryGroup* group = groups->GetItem(i);
    std::string prefix = kSummaryGroup + IntToStr(i);
    children.push_back({prefix, group});
    for (int j = 0; j < group->SummaryItems()->Count(); ++j)
      children.push_back({prefix + "_Item" + IntToStr(j), group->SummaryItems()->GetItem(j)});
    for (int j = 0; j < group->Links()->Count(); ++j)
      children.push_back({prefix + "_Link" + IntToStr(j), group->Links()->GetItem(j)});
  }
}

}  // namespace tarnel::grid
