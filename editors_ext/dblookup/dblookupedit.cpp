// The dataset lookup editor, its settings and its lookup data.
#include "editors_ext/dblookup/dblookupedit.h"

#include <set>
#include <vector>

#include "datacontroller/storage/datastorage.h"
#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/db/dbfieldaccess.h"
#include "editors_ext/dblookup/dblookupstrings.h"
#include "editors_ext/dbrepository/dbeditdefaultvaluesprovider.h"
#include "platform/db/datalink.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/objectfields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Runs action with the properties' list data controller locked.
template <class F>
void ListLocked(TcxCustomDBLookupEditProperties* properties, F&& action) {
  properties->LockListDataController();
  try {
    action();
  } catch (...) {
    // Every lock must meet its unlock even when the action throws. Otherwise the controller would
    // stay locked and FLocateCount would keep a locate that never ends.
    properties->UnlockListDataController();
    throw;
  }
  properties->UnlockListDataController();
}

} // namespace

// --- TcxCustomDBLookupEditLookupData -------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDBLookupEditLookupData)

TcxDBDataController* TcxCustomDBLookupEditLookupData::DBDataController() const {
  // Yields nullptr both for settings of another class and for settings whose GetDBDataController
  // hook has no controller. The overrides below test this one result and fall back on it.
  auto* properties = dynamic_cast<TcxCustomDBLookupEditProperties*>(LookupProperties());
  return properties ? properties->GetDBDataController() : nullptr;
}

void TcxCustomDBLookupEditLookupData::SetCurrentKeyByRecordIndex(int recordIndex) {
  TcxDBDataController* dataController = DBDataController();
  // Index -1 or a missing controller stores Null, the same value that GetRecordIndexByKey turns
  // back into -1.
  StoreCurrentKey(recordIndex == -1 || !dataController ? Null() : dataController->GetRecordKeyValue(recordIndex));
  FollowKeyRecord(recordIndex);
}

int TcxCustomDBLookupEditLookupData::GetRecordIndexByKey(const Variant& key) {
  TcxDBDataController* dataController = DBDataController();
  if (!dataController) return TcxCustomLookupEditLookupData::GetRecordIndexByKey(key);
  // A Null key stands for no choice, even where a list record has no key.
  if (VarIsNull(key) || VarIsEmpty(key)) return -1;
  try {
    return dataController->FindRecordIndexByKey(key);
  } catch (const EVariantError&) {
    // A key of the wrong type or shape counts as not found, so callers see -1 and no exception.
    return -1;
  }
}

void TcxCustomDBLookupEditLookupData::LocateCurrentKey() {
  TcxDBDataController* dataController = DBDataController();
  if (!dataController) {
    TcxCustomLookupEditLookupData::LocateCurrentKey();
    return;
  }
  Variant key = GetCurrentKey();
  // The static_cast is sound here: a non-null controller came from DBDataController, whose
  // dynamic_cast has already proved the class.
  ListLocked(static_cast<TcxCustomDBLookupEditProperties*>(LookupProperties()), [&] {
    try {
      // A Null key must take the focus off the list. Otherwise the previously focused row would
      // still look like the current choice.
      if (VarIsNull(key) || VarIsEmpty(key))
        dataController->ChangeFocusedRowIndex(-1);
      else
        dataController->LocateByKey(key);
    } catch (const EVariantError&) {
      // A key that cannot be compared with the key fields is not found.
    }
  });
}

// --- TcxCustomDBLookupEditProperties -------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDBLookupEditProperties)

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(TPersistent* owner)
    : TcxCustomLookupEditProperties(owner) {}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() = default;

void TcxCustomDBLookupEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomDBLookupEditProperties*>(source);
  // The update bracket lets the inherited settings and the key names arrive as one change, and the
  // catch block closes it when a setter throws.
  BeginUpdate();
  try {
    TcxCustomLookupEditProperties::Assign(source);
    // SetKeyFieldNames raises while a lookup field defines the list, so the names are copied only
    // when this object is free to take them. A source of another class leaves them as they are.
    if (other && !IsDefinedByLookup()) SetKeyFieldNames(other->KeyFieldNames());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDBLookupEditProperties::RaiseDefinedByLookup() const { DatabaseError(scxSPropertyDefinedByLookup); }

std::string TcxCustomDBLookupEditProperties::KeyFieldNames() const {
  TcxDBDataController* dataController = GetDBDataController();
  return dataController ? dataController->KeyFieldNames() : std::string();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const std::string& value) {
  // FDefining is the way past this refusal: SetLookupField sets it while it writes the field's own
  // settings through these same setters.
  if (IsDefinedByLookup() && !FDefining) RaiseDefinedByLookup();
  if (TcxDBDataController* dataController = GetDBDataController()) dataController->SetKeyFieldNames(value);
}

std::string TcxCustomDBLookupEditProperties::ListFieldNames() const {
  std::string names;
  for (int i = 0; i < GetListColumnCount(); ++i) {
    std::string name;
    GetListFieldName(i, name);
    // Columns on Code and Name give "Code;Name", and no columns give an empty string. A column
    // without a field name still takes its place, so an unnamed first column gives ";Name".
    if (i > 0) names += ';';
    names += name;
  }
  return names;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const std::string& value) {
  // Taken before the columns are rebuilt, as the comparison at the end needs the former names.
  std::string old = ListFieldNames();
  // The list's own change notices stay out: the settings change only when
  // the names do.
  Lock();
  BeginListColumnsUpdate();
  try {
    // The order matters: the new names may leave out the lookup result field, so its column is put
    // back next, and only then is the list field index checked against the final columns.
    SetListColumnsByFieldNames(value);
    CheckLookupListColumn();
    CheckListFieldIndex();
  } catch (...) {
    EndListColumnsUpdate();
    Unlock();
    throw;
  }
  EndListColumnsUpdate();
  Unlock();
  // Runs after the unlock, so the notice goes out once with the finished columns. The comparison
  // is exact: turning "name" into "Name" counts as a change.
  if (ListFieldNames() != old) Changed();
}

int TcxCustomDBLookupEditProperties::GetListFieldIndex() const {
  // While a lookup field defines the list, the stored index is ignored and the result field's
  // column is found by name, so moving columns does not change the answer. It is -1 when no column
  // has that name.
  if (IsDefinedByLookup()) return GetListColumnIndexByFieldName(GetLookupResultFieldName());
  return TcxCustomLookupEditProperties::GetListFieldIndex();
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(int value) {
  if (IsDefinedByLookup() && !FDefining) RaiseDefinedByLookup();
  TcxCustomLookupEditProperties::SetListFieldIndex(value);
}

TClass TcxCustomDBLookupEditProperties::GetEditClass() const { return &TcxCustomDBLookupEdit::StaticClass(); }

TClass TcxCustomDBLookupEditProperties::GetLookupDataClass() const {
  return &TcxCustomDBLookupEditLookupData::StaticClass();
}

void TcxCustomDBLookupEditProperties::Changed() {
  // Cached texts belong to the old key, list field or source, so they go before anything below can
  // ask for a text.
  if (FLookupCache) FLookupCache->Clear();
  if (TcxDBDataController* dataController = GetDBDataController())
    dataController->DataModeController().SetGridMode(IsGridMode());
  // This can come back into Changed, since SetLookupField may call SetListFieldNames. The nesting
  // ends there: FLookupField is already the new field, so the inner SetLookupField returns at
  // once.
  CheckLookupField();
  CheckLookupListColumn();
  TcxCustomLookupEditProperties::Changed();
}

TcxDataEditValueSource TcxCustomDBLookupEditProperties::GetDataValueSource(bool focused) const {
  if (GetLookupField()) return focused ? evsEditText : evsText;
  return TcxCustomLookupEditProperties::GetDataValueSource(focused);
}

TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  if (TField* field = GetListField()) return field->Alignment();
  return TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

int TcxCustomDBLookupEditProperties::GetDefaultMaxLength() const {
  if (TField* field = GetListField()) return field->Size();
  return TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

bool TcxCustomDBLookupEditProperties::IsKeyListField() const {
  TcxDBDataController* dataController = GetDBDataController();
  std::string keys = KeyFieldNames();
  // Only a single key field can be the list field. Key "Id" with list field Id gives true, while
  // "Id;Line" gives false even if Id is listed.
  if (!dataController || !dataController->GetDataSet() || keys.empty() || cxIsMultipleFieldNames(keys)) return false;
  TField* keyField = dataController->GetDataSet()->FindField(keys);
  return keyField && keyField == GetListField();
}

void TcxCustomDBLookupEditProperties::LockListDataController() {
  TcxCustomLookupEditProperties::LockListDataController();
  TcxDBDataController* dataController = GetDBDataController();
  // Only grid mode searches by moving the dataset, so only then is a locate begun. FLocateCount
  // records each one and thus supports nested locks.
  if (dataController && dataController->IsGridMode()) {
    ++FLocateCount;
    dataController->BeginLocate();
  }
}

void TcxCustomDBLookupEditProperties::UnlockListDataController() {
  // The count decides, not IsGridMode, because the mode may change under the lock. If it is
  // switched off between lock and unlock, the locate begun earlier is still ended. The steps undo
  // those of LockListDataController in reverse order.
  if (FLocateCount != 0) {
    --FLocateCount;
    if (TcxDBDataController* dataController = GetDBDataController()) dataController->EndLocate();
  }
  TcxCustomLookupEditProperties::UnlockListDataController();
}

int TcxCustomDBLookupEditProperties::FindRowByText(int itemIndex, const std::string& text, bool partial) const {
  // Outside grid mode the inherited search does the work. In grid mode the dataset itself is
  // searched, because the wanted row may not be among those paged in.
  if (!IsGridMode()) return TcxCustomLookupEditProperties::FindRowByText(itemIndex, text, partial);
  TcxDBDataController* dataController = GetDBDataController();
  if (!dataController) return -1;
  int record = -1;
  // The const_cast is needed because locking changes the settings' lock state although the search
  // is const. The early returns inside leave only the lambda, so the unlock still runs and record
  // stays -1.
  ListLocked(const_cast<TcxCustomDBLookupEditProperties*>(this), [&] {
    TDataSet* dataSet = dataController->GetDataSet();
    if (!dataSet || !dataSet->Active() || itemIndex == -1) return;
    // Case never matters here; partial adds matching by the beginning, so "jo" finds "Johnson".
    TLocateOptions options{loCaseInsensitive};
    if (partial) options.Include(loPartialKey);
    // The focused record index is read inside the lock, while the dataset still stands on the
    // record that Locate found.
    if (dataSet->Locate(dataController->GetItemFieldName(itemIndex), Variant(text), options))
      record = dataController->GetFocusedRecordIndex();
  });
  return record;
}

void TcxCustomDBLookupEditProperties::CheckListFields() const {
  TcxDBDataController* dataController = GetDBDataController();
  TDataSet* dataSet = dataController ? dataController->GetDataSet() : nullptr;
  // While SetLookupField is defining the list, the source, columns and keys are only partly set,
  // so a missing name proves nothing yet. A closed dataset is not checked either.
  if (FDefining || !dataSet || !dataSet->Active()) return;
  std::vector<std::string> names;
  // With keys "Id;Line" and list field Name, three names are checked, and the first one missing is
  // reported. An unnamed list column is passed over.
  cxGetFieldNames(KeyFieldNames(), names);
  int listIndex = GetListIndex();
  if (listIndex != -1) {
    std::string listName;
    GetListFieldName(listIndex, listName);
    if (!listName.empty()) names.push_back(listName);
  }
  for (const std::string& name : names)
    if (!dataSet->FindField(name)) DatabaseErrorFmt(dbmsg::SFieldNotFound, {name}, dataSet);
}

void TcxCustomDBLookupEditProperties::GetDisplayTextByKey(const Variant& key, std::string& text) {
  // Cleared first, so that every early return and every failed search leaves an empty text.
  text.clear();
  TcxDBDataController* dataController = GetDBDataController();
  int listIndex = GetListIndex();
  if (listIndex == -1 || !dataController) return;
  // Raises for a wrongly named field before the cache is consulted, so a misconfigured list does
  // not pass for a key that is merely absent. A Null key needs no fields and skips the check.
  if (!VarIsNull(key) && !VarIsEmpty(key)) CheckListFields();
  if (IsGridMode()) {
    int index;
    // On a miss, index holds the place where the key belongs, and Insert below uses it. Nothing
    // may change the cache between the two calls.
    if (FLookupCache->Find(key, index)) {
      text = FLookupCache->GetItem(index).DisplayText;
      return;
    }
    ListLocked(this, [&] {
      TDataSet* dataSet = dataController->GetDataSet();
      TField* listField = GetListField();
      if (dataSet && dataSet->Active() && listField && dataSet->Locate(KeyFieldNames(), key, TLocateOptions()))
        text = listField->AsString();
    });
    // A key the dataset lacks is kept too: it is not looked for again.
    FLookupCache->Insert(index, key, text);
    return;
  }
  // Outside grid mode a Null key is answered with the empty text, without a search.
  if (VarIsNull(key) || VarIsEmpty(key)) return;
  int record;
  try {
    record = dataController->FindRecordIndexByKey(key);
  } catch (const EVariantError&) {
    record = -1;
  }
  if (record != -1) text = dataController->GetDisplayText(record, listIndex);
}

bool TcxCustomDBLookupEditProperties::GetIncrementalFiltering() const {
  // Filtering narrows loaded rows, so grid mode switches it off whatever the stored setting says.
  return !IsGridMode() && TcxCustomLookupEditProperties::GetIncrementalFiltering();
}

Variant TcxCustomDBLookupEditProperties::GetEmptyKey() const {
  int count = cxGetFieldNamesCount(KeyFieldNames());
  // The key fields "Id;Line" give an array of two Nulls, the shape a real key has there. One key
  // field, or none, gives a plain Null.
  if (count > 1) return VarArrayOf(std::vector<Variant>(static_cast<size_t>(count), Null()));
  return Null();
}

void TcxCustomDBLookupEditProperties::CheckLookupField() {
  SetLookupField(GetLookupField());
  // Checked on every call, even when the lookup field is unchanged, because the list source may
  // have been replaced meanwhile.
  CheckCircularLink();
}

void TcxCustomDBLookupEditProperties::CheckLookupListColumn() {
  std::string name = GetLookupResultFieldName();
  // The name is empty unless the bound field is a lookup field, so hand-made lists get no extra
  // column.
  if (!name.empty()) InsertListColumn(name);
}

TField* TcxCustomDBLookupEditProperties::GetBoundField() const {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // Another kind of provider, or none at all, leaves the settings unbound.
  auto* dbProvider = provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(provider->GetInstance()) : nullptr;
  return dbProvider ? dbProvider->Field() : nullptr;
}

TField* TcxCustomDBLookupEditProperties::GetLookupField() const {
  TField* field = GetBoundField();
  return field && field->Lookup() ? field : nullptr;
}

std::string TcxCustomDBLookupEditProperties::GetLookupResultFieldName() const {
  TField* field = GetLookupField();
  return field ? field->LookupResultField() : std::string();
}

TField* TcxCustomDBLookupEditProperties::GetListField() const {
  int index = GetListIndex();
  return index == -1 ? nullptr : GetListField(index);
}

void TcxCustomDBLookupEditProperties::SetLookupField(TField* field) {
  if (field == FLookupField) return;
  // Stored before any setter runs, so that a nested Changed finds the field already followed and
  // does not define the list again.
  FLookupField = field;
  if (!field) {
    FLookupDataSource.reset();
    return;
  }
  if (!FLookupDataSource) FLookupDataSource = std::make_unique<TDataSource>(nullptr);
  FLookupDataSource->SetDataSet(field->LookupDataSet());
  TcxDBDataController* dataController = GetDBDataController();
  if (!dataController) return;
  // Lets the setters below past their defined-by-lookup refusal, and keeps CheckListFields quiet
  // until all parts agree.
  FDefining = true;
  try {
    // The source comes first, so the names set after it refer to the new dataset. Columns are
    // replaced only when none shows the result field, which keeps a column layout that already
    // fits.
    dataController->SetDataSource(FLookupDataSource.get());
    if (GetListColumnIndexByFieldName(field->LookupResultField()) == -1) SetListFieldNames(field->LookupResultField());
    SetKeyFieldNames(field->LookupKeyFields());
    SetListFieldIndex(0);
  } catch (...) {
    // Left set, the flag would let later outside calls change settings that the lookup field owns.
    FDefining = false;
    throw;
  }
  FDefining = false;
}

bool TcxCustomDBLookupEditProperties::IsLinkedToDataSet(TDataSource* dataSource, TDataSet* dataSet) {
  if (!dataSource || !dataSource->DataSet()) return false;
  TDataSet* target = dataSource->DataSet();
  // A master chain that runs in a circle ends at its first repeat.
  std::set<TDataSet*> seen;
  // With order lines whose master is Orders, and Orders as the target, the first pass compares the
  // lines and moves to their master; the second finds Orders and gives true.
  for (TDataSet* current = dataSet; current && seen.insert(current).second;) {
    if (current == target) return true;
    // A nested dataset hangs on its parent through a dataset field, not a master source, so that
    // link is tested separately.
    if (current->DataSetField() && current->DataSetField()->DataSet() == target) return true;
    TDataSource* master = current->DataSource();
    current = master ? master->DataSet() : nullptr;
  }
  return false;
}

void TcxCustomDBLookupEditProperties::CheckCircularLink() {
  TField* bound = GetBoundField();
  TcxDBDataController* dataController = GetDBDataController();
  if (!bound || !dataController || !dataController->GetDataSource()) return;
  // Grid mode searches with Locate, which moves the dataset's current record. A list on the bound
  // field's own dataset or on one of its masters would move the very record being edited.
  if (IsLinkedToDataSet(dataController->GetDataSource(), bound->DataSet())) DatabaseError(dbmsg::SCircularDataLink);
}

// --- TcxCustomDBLookupEdit -------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDBLookupEdit)

TClass TcxCustomDBLookupEdit::GetPropertiesClass() const {
  return &TcxCustomDBLookupEditProperties::StaticClass();
}

bool TcxCustomDBLookupEdit::IsValidChar(wchar_t key) {
  TField* field = ActiveProperties()->GetListField();
  // The field decides, so a numeric list field can refuse letters.
  return field ? field->IsValidChar(static_cast<char32_t>(key)) : true;
}

}  // namespace tarnel::editors_ext
