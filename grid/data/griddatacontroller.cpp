// The table views' data controller and the item data binding.
#include "grid/data/griddatacontroller.h"

#include <algorithm>

#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/filters/filtercriteria.h"
#include "editors/properties/editproperties.h"
#include "editors/properties/editrepository.h"
#include "grid/control/gridlevel.h"
#include "grid/editing/editingcontroller.h"
#include "grid/records/gridrecord.h"
#include "grid/tableview/customtableview.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// --- TcxGridDataControllerOf ---------------------------------------------------------------------------

template <class TBase> TClass TcxGridDataControllerOf<TBase>::GetItemDataBindingClass() {
  return &TcxGridItemDataBinding::StaticClass();
}

// The constructor of TcxGridItemDataBinding creates its provider from this class, so an override
// must name a descendant of TcxCustomEditDefaultValuesProvider; with any other class that
// constructor throws EInvalidCast.
template <class TBase> TClass TcxGridDataControllerOf<TBase>::GetItemDefaultValuesProviderClass() {
  return &TcxGridDefaultValuesProvider::StaticClass();
}

// The owner is asked for by the display text of each cell: the class
// chain, not a dynamic_cast.
template <class TBase> TcxCustomGridView* TcxGridDataControllerOf<TBase>::GetGridView() {
  return ClassCast<TcxCustomGridView>(this->Owner());
}

// An object that is not a table item gets -1, and FindItemByID below turns negative IDs away, so
// such an ID never leads back to an item.
template <class TBase> int TcxGridDataControllerOf<TBase>::GetItemID(TObject* item) {
  auto* tableItem = dynamic_cast<TcxCustomGridTableItem*>(item);
  return tableItem ? tableItem->ID() : -1;
}

template <class TBase> void TcxGridDataControllerOf<TBase>::FilterChanged() {
  TcxCustomGridTableView* view = GetTableView();
  // The editor's value must be accepted before the base call, which acts on the changed filter. A
  // view being destroyed is not asked for its controller, but the base is still told.
  if (view && !view->IsDestroying()) view->Controller()->EditingController()->AcceptBeforeLayoutChange();
  TBase::FilterChanged();
}

// The constructor of TcxGridDataController takes any TComponent as owner, so the overrides below
// test this result and, when it is null, use the base's answer, return nullptr or leave the view's
// step out.
template <class TBase> TcxCustomGridTableView* TcxGridDataControllerOf<TBase>::GetTableView() {
  return ClassCast<TcxCustomGridTableView>(this->Owner());
}

template <class TBase> TcxCustomGridTableItem* TcxGridDataControllerOf<TBase>::GetTableItem(int itemIndex) {
  TcxCustomGridTableView* view = this->GetTableView();
  return view ? view->ItemByIndex(itemIndex) : nullptr;
}

template <class TBase> bool TcxGridDataControllerOf<TBase>::CanSelectRow(int rowIndex) {
  // A refusal by the base is final: the view is asked only about rows the base would select, so it
  // can narrow the choice but not widen it.
  if (!TBase::CanSelectRow(rowIndex)) return false;
  TcxCustomGridTableView* view = this->GetTableView();
  if (!view) return true;
  // The view's records are its rows: the handler gets the row's record.
  return view->DoCanSelectRecord(rowIndex);
}

template <class TBase> int TcxGridDataControllerOf<TBase>::GetDefaultActiveRelationIndex() {
  TcxCustomGridTableView* view = this->GetTableView();
  return view ? view->GetDefaultActiveDetailIndex() : TBase::GetDefaultActiveRelationIndex();
}

template <class TBase> TObject* TcxGridDataControllerOf<TBase>::FindItemByID(int id) {
  TcxCustomGridTableView* view = this->GetTableView();
  return view && id >= 0 ? view->FindItemByID(id) : nullptr;
}

template <class TBase> TClass TcxGridDataControllerOf<TBase>::GetSummaryItemClass() {
  TcxCustomGridTableView* view = this->GetTableView();
  // The view may answer nullptr to mean it has no class of its own; the base's class is then used,
  // just as when there is no view. GetSummaryGroupItemLinkClass follows the same two steps.
  TClass cls = view ? view->GetSummaryItemClass() : nullptr;
  return cls ? cls : TBase::GetSummaryItemClass();
}

template <class TBase> TClass TcxGridDataControllerOf<TBase>::GetSummaryGroupItemLinkClass() {
  TcxCustomGridTableView* view = this->GetTableView();
  TClass cls = view ? view->GetSummaryGroupItemLinkClass() : nullptr;
  return cls ? cls : TBase::GetSummaryGroupItemLinkClass();
}

template <class TBase> void TcxGridDataControllerOf<TBase>::DoValueTypeClassChanged(int itemIndex) {
  // The base goes first, so the view reacts when the base has already dealt with the new value
  // type.
  TBase::DoValueTypeClassChanged(itemIndex);
  if (TcxCustomGridTableView* view = this->GetTableView()) view->ItemValueTypeClassChanged(itemIndex);
}

template <class TBase> TObject* TcxGridDataControllerOf<TBase>::GetItem(int index) {
  TcxCustomGridTableView* view = this->GetTableView();
  // The base's items count only while there is no table view. With one, an index outside its items
  // gives nullptr and does not fall back to the base.
  if (!view) return TBase::GetItem(index);
  return this->GetTableItem(index);
}

template <class TBase>
void TcxGridDataControllerOf<TBase>::GetDisplayText(int recordIndex, int itemIndex, std::string& text) {
  TcxCustomGridTableItem* item = this->GetTableItem(itemIndex);
  TcxCustomEditProperties* properties = item ? item->GetProperties() : nullptr;
  // Properties that read the value make the text themselves; those that
  // read the text take the stored one.
  if (properties && properties->GetDataValueSource(false) == evsValue)
    text = properties->GetDisplayText(this->GetValue(recordIndex, itemIndex));
  else
    TBase::GetDisplayText(recordIndex, itemIndex, text);
  // Only a display-text handler takes the record: looking it up for every
  // text asked (a pass over all rows, a sort by text) would make a record
  // object for each. The handler gets the record that shows this data
  // record, or none when no row shows it (filtered out, in a collapsed group,
  // or while the rows are being arranged anew by a filter, sort or grouping).
  TcxCustomGridTableView* view = this->GetTableView();
  // The handler runs last, on the text from either branch above, so it has the final word on what
  // is shown. Testing for it first also spares the record lookup for items without one.
  if (view && item && item->OnGetDisplayText) {
    TcxCustomGridTableViewData* viewData = view->ViewData();
    TcxCustomGridRecord* record =
        viewData && !this->Info().IsArranging() ? viewData->GetRecordByRecordIndex(recordIndex) : nullptr;
    view->DoGetDisplayText(record, itemIndex, text);
  }
}

template <class TBase>
bool TcxGridDataControllerOf<TBase>::CanChangeDetailExpanding(int recordIndex, bool expanded) {
  TcxCustomGridTableView* view = this->GetTableView();
  // Only a collapse moves the focus, and it does so before the base gives its answer. The record
  // lookup may find nothing, or a row that is no master row; the cast then gives nullptr and the
  // step is skipped.
  if (!expanded && view && !view->IsDestroying())
    if (TcxCustomGridTableViewData* viewData = view->ViewData())
      if (auto* row = dynamic_cast<TcxGridMasterDataRow*>(viewData->GetRecordByRecordIndex(recordIndex)))
        row->TakeFocusFromDetails();
  return TBase::CanChangeDetailExpanding(recordIndex, expanded);
}

template <class TBase> void TcxGridDataControllerOf<TBase>::FocusControl(int itemIndex, bool& done) {
  // The base and then the view work on the same `done` flag, so the view's editing starts with
  // whatever the base left in it.
  TBase::FocusControl(itemIndex, done);
  if (TcxCustomGridTableView* view = this->GetTableView()) view->StartItemEditing(itemIndex, done);
}

template <class TBase> int TcxGridDataControllerOf<TBase>::GetItemValueKind(int itemIndex) {
  // This asks the properties for their value source with true where GetDisplayText asks with
  // false, so the two answers need not agree. An item without properties keeps the base's kind.
  TcxCustomGridTableItem* item = this->GetTableItem(itemIndex);
  TcxCustomEditProperties* properties = item ? item->GetProperties() : nullptr;
  // The properties' value source is the kind the data controller reads
  // and writes (0 value, 1 display text).
  return properties ? static_cast<int>(properties->GetDataValueSource(true)) : TBase::GetItemValueKind(itemIndex);
}

template <class TBase> void TcxGridDataControllerOf<TBase>::NotifyEditingEnd() {
  // The base finishes its own end of editing before the view posts the edited data; keep this
  // order.
  TBase::NotifyEditingEnd();
  if (TcxCustomGridTableView* view = this->GetTableView()) view->PostEditingData();
}

// The link object of a detail is the detail view itself, made by the grid level that the
// relation's item stands for. GetDetailDataControllerByLinkObject does the reverse and reads the
// data controller from that view. A relation whose item is no grid level gets no detail view.
template <class TBase>
TObject* TcxGridDataControllerOf<TBase>::CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) {
  auto* level = relation ? dynamic_cast<TcxGridLevel*>(relation->Item()) : nullptr;
  return level ? level->CreateDetailView(relation, recordIndex) : nullptr;
}

template <class TBase>
TcxCustomDataController* TcxGridDataControllerOf<TBase>::GetDetailDataControllerByLinkObject(TObject* linkObject) {
  auto* view = dynamic_cast<TcxCustomGridView*>(linkObject);
  return view ? view->DataController() : nullptr;
}

template <class TBase>
void TcxGridDataControllerOf<TBase>::GetFilterItemFieldCaption(TObject* item, std::string& text) {
  auto* tableItem = dynamic_cast<TcxCustomGridTableItem*>(item);
  text = tableItem ? tableItem->Caption() : std::string();
}

template <class TBase> bool TcxGridDataControllerOf<TBase>::GetItemSortByDisplayText(int itemIndex) {
  // A single bit in the capability mask: capabilities of 130 contain it (130 & 128 is 128),
  // capabilities of 2 do not (2 & 128 is 0).
  constexpr TcxEditCapabilities sortsByDisplayText = 128;
  TcxCustomGridTableItem* item = this->GetTableItem(itemIndex);
  if (!item) return TBase::GetItemSortByDisplayText(itemIndex);
  TcxCustomEditProperties* properties = item->GetProperties();
  // An item with a display-text handler sorts by text whatever its properties say, because the
  // handler can show something other than the stored value and the rows should follow what is
  // shown.
  return (properties && (properties->GetEditCapabilities() & sortsByDisplayText) != 0) ||
         static_cast<bool>(item->OnGetDisplayText);
}

// The template's out-of-line members are defined in this source file, so other units can link only
// against the bases instantiated here. A further base class needs its own line.
template class TcxGridDataControllerOf<TcxDataController>;
template class TcxGridDataControllerOf<TcxDBDataController>;

IMPLEMENT_CLASS(TcxGridDataController)
IMPLEMENT_CLASS(TcxGridDefaultValuesProvider)
IMPLEMENT_CLASS(TcxGridItemDataBinding)

// --- TcxGridDataController ---------------------------------------------------------------------------

TcxGridDataController::TcxGridDataController(TComponent* owner) : TcxGridDataControllerOf(owner) {
  SetOptions({dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding});
}

namespace {
// Searches depth first from `root` and compares addresses only. `list` is never dereferenced,
// which matters because the caller passes pointers saved before a removal that may have dissolved
// the lists they point to.
bool IsListInTree(TcxFilterCriteriaItemList* root, TcxFilterCriteriaItemList* list) {
  if (root == list) return true;
  for (int i = 0; i < root->Count(); ++i)
    if (root->Items(i)->IsItemList() && IsListInTree(static_cast<TcxFilterCriteriaItemList*>(root->Items(i)), list))
      return true;
  return false;
}
} // namespace

TcxFilterCriteriaItem* TcxGridDataController::AddItemToFilter(TcxFilterCriteriaItemList* parentList,
                                                              TcxCustomGridTableItem* item,
                                                              TcxFilterOperatorKind operatorKind, const Variant& value,
                                                              std::string displayText, bool replaceExisting) {
  // The work is in a free function so that TcxGridItemDataBinding::AddToFilter can use the same
  // steps with any TcxCustomDataController.
  return cxGridAddItemToFilter(this, parentList, item, operatorKind, value, std::move(displayText), replaceExisting);
}

TcxFilterCriteriaItem* cxGridAddItemToFilter(TcxCustomDataController* dataController,
                                             TcxFilterCriteriaItemList* parentList, TcxCustomGridTableItem* item,
                                             TcxFilterOperatorKind operatorKind, const Variant& value,
                                             std::string displayText, bool replaceExisting) {
  // An empty text is filled from the value, so 5 becomes "5", before the item's own step gets it.
  // That step therefore starts from a usable text and can still replace it.
  if (displayText.empty()) displayText = VarToStr(value);
  item->DoGetFilterDisplayText(value, displayText);
  TcxDataFilterCriteria& filter = dataController->Filter();
  // Removal and addition form one update of the filter. The guard's destructor ends it after
  // AddItem has returned, and also when something in between throws, so BeginUpdate is always
  // matched.
  filter.BeginUpdate();
  struct TEnd {
    TcxDataFilterCriteria& F;
    ~TEnd() { F.EndUpdate(); }
  } end{filter};
  if (replaceExisting && filter.FindItemByItemLink(item)) {
    // Removing conditions dissolves a list left with fewer than two
    // children, which may be the given one: the condition then goes into
    // its nearest ancestor still in the tree.
    std::vector<TcxFilterCriteriaItemList*> chain;
    // The ancestors are collected, nearest first, before anything is removed: afterwards a
    // dissolved list could no longer be asked for its parent. A null `parentList` leaves the chain
    // empty and stays null.
    for (TcxFilterCriteriaItemList* list = parentList; list; list = list->Parent()) chain.push_back(list);
    filter.RemoveItemByItemLink(item);
    parentList = nullptr;
    // For example, the root holds list A, A holds list B and another condition, and B holds this
    // item's condition and one more. With B given, the chain is B, A, root. The removal leaves B
    // one child and dissolves it, so B is not found in the tree, A is, and the new condition goes
    // into A.
    for (TcxFilterCriteriaItemList* list : chain)
      if (IsListInTree(filter.Root(), list)) {
        parentList = list;
        break;
      }
  }
  return filter.AddItem(parentList, item, operatorKind, value, displayText);
}

// --- Default repository items ---------------------------------------------------------------------------

namespace {
// A function-local static is constructed on first use, so a lookup can be installed even while
// other units are still initialising their own statics.
TcxGridDefaultRepositoryItemLookup& DefaultRepositoryItemLookup() {
  static TcxGridDefaultRepositoryItemLookup lookup;
  return lookup;
}
} // namespace

void cxSetGridDefaultRepositoryItemLookup(TcxGridDefaultRepositoryItemLookup lookup) {
  // Replaces the lookup for the whole program. An empty function uninstalls it, and
  // cxGridDefaultRepositoryItem then gives nullptr again.
  DefaultRepositoryItemLookup() = std::move(lookup);
}

TcxGridDefaultRepositoryItemLookup cxGridDefaultRepositoryItemLookup() { return DefaultRepositoryItemLookup(); }

TcxEditRepositoryItem* cxGridDefaultRepositoryItem(TcxValueTypeClass valueTypeClass) {
  const auto& lookup = DefaultRepositoryItemLookup();
  // Calling an empty std::function throws std::bad_function_call, hence the test first.
  return lookup ? lookup(valueTypeClass) : nullptr;
}

// --- TcxGridDefaultValuesProvider -----------------------------------------------------------------------

TcxGridDefaultValuesProvider::TcxGridDefaultValuesProvider(TcxGridItemDataBinding* owner)
    : TcxCustomEditDefaultValuesProvider(owner), FDataBinding(owner) {}

// An item with a negative index has no place in the data controller, so its stored text is not
// asked for and only the display-text handler counts.
bool TcxGridDefaultValuesProvider::HasDisplayFormat() {
  TcxCustomGridTableItem* item = FDataBinding->Item();
  TcxCustomDataController* dataController = FDataBinding->GetDataController();
  return (dataController && item->Index() >= 0 && dataController->GetItemTextStored(item->Index())) ||
         static_cast<bool>(item->OnGetDisplayText);
}

// --- TcxGridItemDataBinding -----------------------------------------------------------------------------

TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* item) : FItem(item) {
  // FItem is already set by the initialiser list, which GetGridView relies on. An item without a
  // view gets the standard provider class, as there are no services to ask.
  TcxCustomGridTableView* view = GetGridView();
  TClass providerClass = view ? view->DataControllerServices()->GetItemDefaultValuesProviderClass()
                              : &TcxGridDefaultValuesProvider::StaticClass();
  // The provider receives this binding while it is still being constructed, so a provider's
  // constructor may keep the pointer but should not count on FDefaultValuesProvider, which is
  // still null.
  TObject* made = providerClass->NewInstanceWith(this);
  FDefaultValuesProvider = dynamic_cast<TcxCustomEditDefaultValuesProvider*>(made);
  if (!FDefaultValuesProvider) {
    // The destructor does not run for an object whose constructor throws, so the unsuitable
    // instance has to be deleted here.
    delete made;
    throw EInvalidCast(providerClass->ClassName() + std::string(" is no default values provider class"));
  }
}

// The binding owns its provider; the pointers handed out by DefaultValuesProvider and
// GetDefaultValuesProvider are valid only as long as the binding lives.
TcxGridItemDataBinding::~TcxGridItemDataBinding() { delete FDefaultValuesProvider; }

TPersistent* TcxGridItemDataBinding::GetOwner() { return FItem; }

void TcxGridItemDataBinding::Assign(TPersistent* source) {
  if (auto* binding = dynamic_cast<TcxGridItemDataBinding*>(source)) {
    Data = binding->Data;
    // Value types are kept by item index in the data controller, so the type is carried over only
    // when both items have one. Data is copied either way.
    if (FItem->Index() >= 0 && binding->FItem->Index() >= 0) SetValueTypeClass(binding->GetValueTypeClass());
    return;
  }
  TPersistent::Assign(source);
}

TcxEditRepositoryItem* TcxGridItemDataBinding::GetDefaultRepositoryItem() {
  // An item without an index has no value type to read, so the lookup is called with nullptr; an
  // installed lookup must accept that.
  return cxGridDefaultRepositoryItem(FItem->Index() >= 0 ? GetValueTypeClass() : nullptr);
}

TcxCustomGridTableView* TcxGridItemDataBinding::GetGridView() { return FItem->GridView(); }

TcxCustomDataController* TcxGridItemDataBinding::GetDataController() {
  TcxCustomGridTableView* view = GetGridView();
  return view ? view->DataController() : nullptr;
}

// The item must belong to a view here, since without one GetDataController gives nullptr and there
// is no filter to refer to. The filter methods below that go through GetFilter share this
// condition.
TcxDataFilterCriteria& TcxGridItemDataBinding::GetFilter() { return GetDataController()->Filter(); }

TcxValueTypeClass TcxGridItemDataBinding::GetValueTypeClass() {
  // Callers check that the item's index is not negative before asking, as Assign and
  // GetDefaultRepositoryItem do.
  return GetDataController()->GetItemValueTypeClass(FItem->Index());
}

void TcxGridItemDataBinding::SetValueTypeClass(TcxValueTypeClass value) {
  GetDataController()->ChangeValueTypeClass(FItem->Index(), value);
}

TcxFilterCriteriaItem* TcxGridItemDataBinding::GetFilterCriteriaItem() { return GetFilter().FindItemByItemLink(FItem); }

bool TcxGridItemDataBinding::GetFiltered() { return GetFilterCriteriaItem() != nullptr; }

void TcxGridItemDataBinding::SetFiltered(bool value) {
  // True has nothing to act on: a condition needs an operator and a value, and those come in
  // through AddToFilter.
  if (!value) GetFilter().RemoveItemByItemLink(FItem);
}

TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(TcxFilterCriteriaItemList* parentList,
                                                           TcxFilterOperatorKind operatorKind, const Variant& value,
                                                           const std::string& displayText, bool replaceExisting) {
  return cxGridAddItemToFilter(GetDataController(), parentList, FItem, operatorKind, value, displayText,
                               replaceExisting);
}

IcxEditDefaultValuesProvider* TcxGridItemDataBinding::GetDefaultValuesProvider() { return FDefaultValuesProvider; }

void TcxGridItemDataBinding::GetFilterDisplayText(const Variant& value, std::string& text) {
  FItem->DoGetFilterDisplayText(value, text);
}

void TcxGridItemDataBinding::GetFilterStrings(std::vector<std::string>& strings, TcxDataFilterValueList* valueList) {
  // The order matters: the list is loaded first, then the item's own step may change it, and only
  // then are the texts read, so they reflect the final entries.
  valueList->Load(FItem->Index());
  FItem->DoGetFilterValues(valueList);
  strings.clear();
  for (int i = 0; i < valueList->Count(); ++i) {
    // The text is a copy, so the item's step can change it without touching the entry's
    // DisplayText. No entry is skipped or merged, even when two texts are equal, so strings[i]
    // belongs to entry i and a chosen position leads back to its value.
    std::string text = valueList->Items(i).DisplayText;
    FItem->DoGetFilterDisplayText(valueList->Items(i).Value, text);
    strings.push_back(std::move(text));
  }
}

}  // namespace tarnel::grid
