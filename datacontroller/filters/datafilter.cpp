// The filter criteria of a data controller and its value list.
#include "datacontroller/filters/datafilter.h"

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/filteroperators.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Connects a filter criteria tree to a data controller, so that conditions are evaluated against
// the controller's records and a column's drop-down can be filled with values. Callers pass grid
// items, but conditions are linked to data fields: ToField converts on the way in, and GetItemLink
// turns the field back into its item on the way out. Values, captions and names are fetched from
// the controller on demand. Changes end in DoChanged, which passes them on to the controller and
// then to the event handler.
IMPLEMENT_CLASS(TcxDataFilterCriteriaItem)
IMPLEMENT_CLASS(TcxDataFilterValueList)
IMPLEMENT_CLASS(TcxDataFilterCriteria)

TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() {
  return static_cast<TcxDataFilterCriteria*>(GetCriteria())->DataController();
}

// A link that is not a data field yields Null, so the condition is compared as if the record were
// blank.
void TcxDataFilterCriteriaItem::GetDataValue(int recordIndex, Variant& value) {
  auto* field = dynamic_cast<TcxCustomDataField*>(ItemLink());
  if (!field) {
    value = Null();
    return;
  }
  DataController()->GetFilterDataValue(recordIndex, field, value);
}

void TcxDataFilterCriteriaItem::GetFieldCaption(std::string& text) {
  auto* field = dynamic_cast<TcxCustomDataField*>(ItemLink());
  text.clear();
  if (field && field->Item()) DataController()->GetFilterItemFieldCaption(field->Item(), text);
}

void TcxDataFilterCriteriaItem::GetFieldName(std::string& text) {
  auto* field = dynamic_cast<TcxCustomDataField*>(ItemLink());
  text.clear();
  if (field && field->Item()) DataController()->GetFilterItemFieldName(field->Item(), text);
}

TObject* TcxDataFilterCriteriaItem::GetItemLink() {
  auto* field = dynamic_cast<TcxCustomDataField*>(ItemLink());
  return field ? field->Item() : nullptr;
}

// Rebuilds the list from scratch for one column. For records holding 5, Null and 7, the Add calls
// are All, Custom, 5, 7, Blanks, NonBlanks.
void TcxDataFilterValueList::Load(int itemIndex) {
  auto* criteria = static_cast<TcxDataFilterCriteria*>(Criteria());
  TcxCustomDataController* dc = criteria->DataController();
  Clear();
  SetSortByDisplayText(dc->GetItemValueKind(itemIndex) != 1);
  Add(fvkAll, Null(), true, LoadResString(cxSFilterBoxAllCaption));
  Add(fvkCustom, Null(), true, LoadResString(cxSFilterBoxCustomCaption));
  bool blanks = false;
  // In grid mode no records are scanned, so blanks cannot be ruled out and both blank entries are
  // offered regardless.
  if (dc->IsGridMode()) {
    blanks = true;
  } else {
    TcxCustomDataField* field = dc->GetItemField(itemIndex);
    for (int r = 0; r < dc->GetRecordCount(); ++r) {
      Variant v;
      dc->GetFilterDataValue(r, field, v);
      // Null records only set the flag, so they share the single Blanks entry added after the
      // loop.
      if (criteria->IsNullValue(v)) {
        blanks = true;
        continue;
      }
      std::string text;
      dc->GetFilterDisplayText(r, itemIndex, text);
      Add(fvkValue, v, false, text);
    }
  }
  if (blanks) {
    Add(fvkBlanks, Null(), true, LoadResString(cxSFilterBoxBlanksCaption));
    Add(fvkNonBlanks, Null(), true, LoadResString(cxSFilterBoxNonBlanksCaption));
  }
  // Runs last, so the handler receives the filled list and can still change it.
  if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, itemIndex, this);
}

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* dataController)
    : FDataController(dataController) {}

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  // Makes DoChanged return before it touches the controller. FActive is then written directly,
  // because SetActive would call Changed.
  FDestroying = true;
  FActive = false;
}

void TcxDataFilterCriteria::SetActive(bool value) {
  if (FActive == value) return;
  FActive = value;
  Changed();
}

std::unique_ptr<TcxDataFilterValueList> TcxDataFilterCriteria::CreateValueList() {
  return std::make_unique<TcxDataFilterValueList>(this);
}

// In grid mode this stays false even with an active, non-empty filter.
bool TcxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

void TcxDataFilterCriteria::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxDataFilterCriteria*>(source)) {
    // Conditions and active flag are copied within one update bracket; the catch block closes it
    // on failure so that the update does not stay open.
    BeginUpdate();
    try {
      TcxFilterCriteria::Assign(source);
      SetActive(other->Active());
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else {
    TcxFilterCriteria::Assign(source);
  }
}

void TcxDataFilterCriteria::AssignEvents(TPersistent* source) {
  TcxFilterCriteria::AssignEvents(source);
  if (auto* other = dynamic_cast<TcxDataFilterCriteria*>(source)) OnGetValueList = other->OnGetValueList;
}

// Null and existing fields pass through unchanged, so callers may hand over either an item or its
// field.
TObject* TcxDataFilterCriteria::ToField(TObject* itemLink) {
  if (!itemLink || dynamic_cast<TcxCustomDataField*>(itemLink)) return itemLink;
  return FDataController->Fields().FindByItem(itemLink);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddItem(TcxFilterCriteriaItemList* parent, TObject* itemLink,
                                                      TcxFilterOperatorKind kind, const Variant& value,
                                                      const std::string& displayValue) {
  return TcxFilterCriteria::AddItem(parent, ToField(itemLink), kind, value, displayValue);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(TObject* itemLink) {
  return TcxFilterCriteria::FindItemByItemLink(ToField(itemLink));
}

int TcxDataFilterCriteria::GetIDByItemLink(TObject* itemLink) { return FDataController->GetItemID(itemLink); }

TObject* TcxDataFilterCriteria::GetItemLinkByID(int id) { return FDataController->FindItemByID(id); }

void TcxDataFilterCriteria::DoChanged() {
  // The controller is notified only when neither side is being torn down and loading is over.
  if (FDestroying || FDataController->IsLoading() || FDataController->IsDestroying()) return;
  // Operators are prepared before the controller reacts to the filter, and OnChanged fires once it
  // has done so.
  PrepareOperators();
  FDataController->FilterChanged();
  if (OnChanged) OnChanged(this);
}

}  // namespace tarnel::datacontroller
