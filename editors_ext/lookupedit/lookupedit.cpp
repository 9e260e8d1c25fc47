// The lookup editor, its settings and its lookup data.
#include "editors_ext/lookupedit/lookupedit.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "editors/dropdown/editpopupwindow.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/lookupgrid/lookupgrid.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// The record index a key names in this layer; -1 for Null, a value that
// is no integer, or an index out of range (a missing key).
int RecordIndexOfKey(const Variant& key, TcxCustomDataController* dataController) {
  // Filters out what cannot be converted before AsInt64 is called, so a text key gives -1 rather
  // than a conversion attempt.
  if (!dataController || VarIsNull(key) || VarIsEmpty(key) || !VarIsOrdinal(key)) return -1;
  int64_t index = key.AsInt64();
  // The range is tested on the 64-bit value before it is narrowed, so a huge key cannot wrap round
  // into a valid index. With 3 records, keys 0 to 2 give themselves, while 3 and -1 give -1.
  return index >= 0 && index < dataController->GetRecordCount() ? static_cast<int>(index) : -1;
}

} // namespace

// --- TcxCustomLookupEditLookupData ---------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLookupEditLookupData)

TcxCustomLookupEditLookupData::TLock::TLock(const TcxCustomLookupEditLookupData* data)
    : FProperties(data->LookupProperties()) {
  // The properties object is remembered at construction, so the destructor unlocks the same object
  // that was locked even if the editor's active properties change within the scope. Locks nest
  // because they are counted.
  FProperties->Lock();
}

TcxCustomLookupEditLookupData::TLock::~TLock() { FProperties->Unlock(); }

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TPersistent* owner)
    : TcxCustomTextEditLookupData(owner), FCurrentKey(Null()) {}

// Unchecked cast: this lookup data may only be owned by a TcxCustomLookupEdit or a descendant.
TcxCustomLookupEdit* TcxCustomLookupEditLookupData::LookupEdit() const {
  return static_cast<TcxCustomLookupEdit*>(Edit());
}

// Asked afresh on each call and not cached, so the list, its data controller and the list column
// follow whichever properties are active now.
TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::LookupProperties() const {
  return LookupEdit()->ActiveProperties();
}

TcxCustomDataController* TcxCustomLookupEditLookupData::DataController() const {
  return LookupProperties()->GetListDataController();
}

int TcxCustomLookupEditLookupData::ListIndex() const { return LookupProperties()->GetListIndex(); }

int TcxCustomLookupEditLookupData::GetItemCount() {
  TcxCustomDataController* dataController = DataController();
  return dataController ? dataController->GetRecordCount() : 0;
}

std::string TcxCustomLookupEditLookupData::GetItem(int index) {
  std::string text;
  GetIndexText(index, text);
  return text;
}

// The text is cleared first, so a missing controller, a list without columns or an index out of
// range gives an empty string, not the caller's old text.
void TcxCustomLookupEditLookupData::GetIndexText(int key, std::string& text) {
  text.clear();
  TcxCustomDataController* dataController = DataController();
  int listIndex = ListIndex();
  if (dataController && listIndex != -1 && key >= 0 && key < dataController->GetRecordCount())
    text = dataController->GetDisplayText(key, listIndex);
}

// Only the upper bound needs a test, as "none" already arrives as -1. With 5 records, 4 stays 4
// and 5 becomes -1.
void TcxCustomLookupEditLookupData::FollowKeyRecord(int recordIndex) {
  InternalSetCurrentKey(recordIndex < GetItemCount() ? recordIndex : -1);
}

// Does not test the data controller for null; callers must have done so. An index that names no
// record, such as the -1 of a key not found, takes the focus off the rows instead of leaving it on
// the previous record.
void TcxCustomLookupEditLookupData::FocusRecord(int recordIndex) {
  TcxCustomDataController* dataController = DataController();
  if (recordIndex < 0 || recordIndex >= dataController->GetRecordCount())
    dataController->ChangeFocusedRowIndex(-1);
  else
    dataController->ChangeFocusedRecordIndex(recordIndex);
}

bool TcxCustomLookupEditLookupData::AdjustListSize(TSize& size) {
  if (LookupProperties()->CanAdjustListHeight()) size.cy = LookupProperties()->GetNearestPopupHeight(size.cy);
  return true;
}

// Undoes DropDown. The scope lock is taken first so that the changes caused by dropping the filter
// and releasing the lookup lock do not refresh the editors through ListDataChanged. The list
// events are detached before DoListCloseUp, so nothing the list does while closing comes back here
// as a click or another close-up.
void TcxCustomLookupEditLookupData::CloseUp() {
  TLock lock(this);
  TcxCustomLookupEditProperties* properties = LookupProperties();
  ResetIncrementalFilter();
  FVisible = false;
  properties->SetListEvents(nullptr, nullptr, nullptr);
  properties->ReleaseListMouse();
  properties->DoListCloseUp();
  // Releases the lock taken in DropDown, so each DropDown needs exactly one CloseUp.
  properties->UnlockListDataController();
}

void TcxCustomLookupEditLookupData::Deinitialize() { LookupProperties()->RemoveListFromParent(); }

// Prepares the list for showing. The lookup lock taken here outlives the method and is held until
// CloseUp, which keeps ListDataChanged quiet for as long as the list is open.
void TcxCustomLookupEditLookupData::DropDown() {
  TLock lock(this);
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomLookupEdit* edit = LookupEdit();
  properties->LockListDataController();
  properties->InitializeList();
  // The handlers capture this object, so they must not outlive it; CloseUp replaces them with
  // empty ones.
  properties->SetListEvents([this](TObject* sender, bool accept) { ListCloseUp(sender, accept); },
                            [this](TObject*) { ListNotify(); }, [this](TObject*) { ListClick(); });
  properties->SetListStyle(edit->PopupControlsLookAndFeel(), edit->Style()->Color(), edit->Style()->Font());
  properties->ListShowing();
  // Must be set before the two calls below: SyncListWithText filters, and CheckListHeight resizes,
  // only when the list counts as visible. The key is synchronized first and the text second, so
  // the text has the last word on the focused row.
  FVisible = true;
  SyncList();
  SyncListWithText();
}

void TcxCustomLookupEditLookupData::DroppedDown(const std::string& findText) {
  LookupProperties()->ListDroppedDown(findText);
}

bool TcxCustomLookupEditLookupData::HasItemText(const std::string& text) {
  return LookupProperties()->IsLookupItemText(text);
}

TWinControl* TcxCustomLookupEditLookupData::GetList() { return LookupProperties()->GetListControl(); }

// The initial size is ignored. The height covers the rows there are, up to DropDownRows and at
// least one: with DropDownRows of 8, 3 rows give a height for 3, 20 rows a height for 8, and no
// rows a height for 1.
TSize TcxCustomLookupEditLookupData::CalculateListSize(const TSize&) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dataController = DataController();
  int rows = properties->DropDownRows();
  if (dataController) rows = std::min(rows, dataController->GetRowCount());
  rows = std::max(rows, 1);
  return {properties->GetListColumnsWidth(), properties->GetPopupHeight(rows)};
}

void TcxCustomLookupEditLookupData::InitializeList(TWinControl* parent) {
  if (TWinControl* list = LookupProperties()->GetListControl()) list->SetParent(parent);
}

// Looks at the record count, not at the row count that CalculateListSize and CheckListHeight use
// for the height.
bool TcxCustomLookupEditLookupData::IsEmpty() {
  TcxCustomDataController* dataController = DataController();
  return ListIndex() == -1 || !dataController || dataController->GetRecordCount() == 0;
}

bool TcxCustomLookupEditLookupData::IsMouseOverList(const TPoint& screenPoint) {
  TWinControl* list = LookupProperties()->GetListControl();
  if (!list) return false;
  // The hook expects client coordinates of the list, hence the conversion from screen coordinates.
  return LookupProperties()->IsMouseOverList(list->ScreenToClient(screenPoint));
}

void TcxCustomLookupEditLookupData::SetListBoxBounds(const TRect& r) {
  TWinControl* list = LookupProperties()->GetListControl();
  if (!list) return;
  // Bounds and window handle come first, so that scrolling to the focused row works with the
  // list's final size.
  list->SetBoundsRect(r);
  list->HandleNeeded();
  LookupProperties()->ListMakeFocusedRowVisible();
}

void TcxCustomLookupEditLookupData::SyncSelected(bool selected) {
  if (TcxCustomDataController* dataController = DataController()) cxSetFocusedRowSelected(dataController, selected);
}

// Completes typed text from the first record that begins with it. On success text comes back in
// the record's own spelling and tail holds the rest: "kal" against a record "Kalina" gives "Kal"
// and "ina". The record also becomes focused, selected and the current key. On failure both
// strings and the current key stay as they were.
bool TcxCustomLookupEditLookupData::Locate(std::string& text, std::string& tail, bool) {
  TLock lock(this);
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dataController = DataController();
  int listIndex = ListIndex();
  if (listIndex == -1 || !dataController) return false;
  int record;
  if (FVisible && properties->GetIncrementalFiltering()) {
    if (!text.empty()) {
      // Read before the change, which replaces it. If "Kal" has matches and "Kalx" has none, the
      // filter returns to "Kal" and the list keeps its rows, but record stays -1, so the call
      // still reports failure.
      std::string previous = dataController->GetIncrementalFilterText();
      record = dataController->ChangeIncrementalFilterText(listIndex, text);
      // With nothing left the list keeps its last content, unless free
      // text is allowed.
      if (record == -1 && properties->DropDownListStyle() != lsEditList)
        dataController->ChangeIncrementalFilterText(listIndex, previous);
    } else {
      dataController->ResetIncrementalFilter();
      // An empty text would filter nothing, so the filter is dropped and a partial search for the
      // empty string picks the record.
      record = properties->FindRowByText(listIndex, "", true);
    }
    // Filtering may have changed the number of rows, so the height of the open list is checked
    // whether or not a record was found.
    CheckListHeight();
  } else {
    // A closed list, or one without incremental filtering, is only searched and keeps all its
    // rows.
    record = properties->FindRowByText(listIndex, text, true);
  }
  if (record == -1) {
    // Taking the selection away matters to SelectItem, which does nothing unless the focused row
    // is selected.
    SyncSelected(false);
    return false;
  }
  FocusRecord(record);
  SetCurrentKeyByRecordIndex(record);
  std::string found = dataController->GetDisplayText(record, listIndex);
  // The cut is counted in characters, not bytes, because text and record may differ in letter case
  // and so in byte length. Three Cyrillic letters, for instance, take six bytes in UTF-8, and the
  // cut falls after the third letter.
  size_t cut = Utf8ByteIndex(found, Utf8Length(text));
  text = found.substr(0, cut);
  tail = found.substr(cut);
  SyncSelected(true);
  return true;
}

void TcxCustomLookupEditLookupData::SelectItem() {
  // After a failed search a row may still have the focus without being selected; such a row must
  // not be taken as the user's choice.
  if (!IsFocusedRowSelected()) return;
  SetCurrentKeyByRecordIndex(DataController()->GetFocusedRecordIndex());
  DoSelectItem();
}

// The key is stored as given even when no record has it; only the int key then becomes -1. With 3
// records, key 7 stays 7 here while the list loses its focused row.
void TcxCustomLookupEditLookupData::SetCurrentKey(const Variant& key) {
  FCurrentKey = key;
  FollowKeyRecord(GetRecordIndexByKey(key));
  SyncList();
}

void TcxCustomLookupEditLookupData::SyncCurrentKey() {
  // Moving the focus or filtering below changes the list's data controller, which must not refresh
  // the editors in turn.
  TLock lock(this);
  SyncListWithText();
}

void TcxCustomLookupEditLookupData::DoCurrentKeyChanged() {
  if (OnKeyChanged) OnKeyChanged(this);
}

void TcxCustomLookupEditLookupData::DoSelectItem() {
  if (OnItemChosen) OnItemChosen(this);
}

// The counterpart of GetRecordIndexByKey: a descendant whose keys are not record indexes has to
// override both, or the key stored here would be looked up as something else.
void TcxCustomLookupEditLookupData::SetCurrentKeyByRecordIndex(int recordIndex) {
  FCurrentKey = Variant(recordIndex);
  FollowKeyRecord(recordIndex);
}

int TcxCustomLookupEditLookupData::GetRecordIndexByKey(const Variant& key) {
  return RecordIndexOfKey(key, DataController());
}

void TcxCustomLookupEditLookupData::LocateCurrentKey() {
  // A key without a record gives -1, which takes the focus off the rows.
  if (DataController()) FocusRecord(GetRecordIndexByKey(FCurrentKey));
}

void TcxCustomLookupEditLookupData::ListClick() { SelectItem(); }

void TcxCustomLookupEditLookupData::ListCloseUp(TObject*, bool accept) { LookupEdit()->CloseUp(accept); }

bool TcxCustomLookupEditLookupData::IsFocusedRowSelected() {
  TcxCustomDataController* dataController = DataController();
  return dataController && dataController->GetSelectedCount() == 1 &&
         dataController->IsRowSelected(dataController->GetFocusedRowIndex());
}

// Unlike Locate, this needs the whole text to match, leaves the caller's text alone and does not
// touch the filter. On success the record's key becomes the current key, which
// DisplayValueToEditValue then reads; on failure the old key stays.
bool TcxCustomLookupEditLookupData::LocateByText(const std::string& text) {
  TcxCustomDataController* dataController = DataController();
  int listIndex = ListIndex();
  if (listIndex == -1 || !dataController) return false;
  int record = LookupProperties()->FindRowByText(listIndex, text, false);
  if (record == -1) {
    SyncSelected(false);
    return false;
  }
  FocusRecord(record);
  SetCurrentKeyByRecordIndex(record);
  SyncSelected(true);
  return true;
}

void TcxCustomLookupEditLookupData::ResetIncrementalFilter() {
  if (TcxCustomDataController* dataController = DataController()) dataController->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::SyncList() {
  // The focus has to move first, since the scrolling that follows goes by the focused row.
  LocateCurrentKey();
  LookupProperties()->ListMakeFocusedRowVisible();
}

// Brings filter, focus, key and selection in line with the text in the editor. The row ends up
// selected only if its whole text equals the editor's, ignoring case.
void TcxCustomLookupEditLookupData::SyncListWithText() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  // During ListDataChanged the controller is still reporting a change of its own, so it is not
  // filtered or refocused from inside that notification.
  if (properties->DataChangeRunning()) return;
  TcxCustomDataController* dataController = DataController();
  std::string text = LookupEdit()->Text();
  int listIndex = ListIndex();
  if (FVisible && properties->GetIncrementalFiltering() && dataController && listIndex != -1) {
    // Filtering again is skipped when the filter already stands for this text. The second test
    // catches a filter text that is equal although no filter is active.
    bool changed = dataController->GetIncrementalFilterText() != text ||
                   (!text.empty() && !dataController->IsIncrementalFiltering());
    if (changed) {
      if (text.empty())
        dataController->ResetIncrementalFilter();
      else
        dataController->ChangeIncrementalFilterText(listIndex, text);
      CheckListHeight();
    }
  }
  if (!dataController || listIndex == -1) return;
  bool matches = false;
  int focused = dataController->GetFocusedRecordIndex();
  // A focused record that already shows the text is kept, because several records may share it.
  // With the same name in records 3 and 9 and the focus on 9, a search from the top would jump to
  // 3 and change the key.
  if (FVisible && focused != -1 &&
      AnsiUpperCase(dataController->GetDisplayText(focused, listIndex)) == AnsiUpperCase(text)) {
    matches = true;
  } else {
    int record = properties->FindRowByText(listIndex, text, false);
    if (record != -1) {
      FocusRecord(record);
      SetCurrentKeyByRecordIndex(record);
      matches = true;
    }
  }
  SyncSelected(matches);
}

// Fits the open popup to the number of rows left. With DropDownRows of 8, filtering from 20 rows
// down to 3 shrinks the list to three rows, and clearing the filter lets it grow back to 8.
void TcxCustomLookupEditLookupData::CheckListHeight() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomLookupEdit* edit = LookupEdit();
  TcxCustomDataController* dataController = DataController();
  if (!FVisible || !edit->HasPopupWindow() || !dataController) return;
  TWinControl* list = properties->GetListControl();
  if (!list) return;
  int rows = std::max(std::min(dataController->GetRowCount(), properties->DropDownRows()), 1);
  // Nothing is laid out again when the height already fits, as when one more typed letter leaves
  // the row count unchanged.
  if (properties->GetPopupHeight(rows) == list->ClientHeight()) return;
  // A popup that counts as resized keeps its height; otherwise the old height is dropped so that
  // SetupPopupWindow works out a new one.
  if (!edit->PopupResized()) edit->ResetPopupHeight();
  edit->SetupPopupWindow();
}

// Moves the current key through the list, with the drop-down open or closed, and reports the new
// record as chosen. Does nothing without records.
void TcxCustomLookupEditLookupData::Go(TcxEditLookupDataGoDirection direction, bool circular) {
  TcxCustomDataController* dataController = DataController();
  if (!dataController || dataController->GetRecordCount() == 0) return;
  TLock lock(this);
  TcxCustomLookupEditProperties* properties = LookupProperties();
  // Navigation runs over the whole list, not just the rows matching the typed text, so the filter
  // goes first and the height follows.
  ResetIncrementalFilter();
  CheckListHeight();
  properties->LockListDataController();
  try {
    switch (direction) {
    case egdFirst: dataController->GotoFirst(); break;
    case egdLast: dataController->GotoLast(); break;
    case egdNext:
      // Relative moves start from the current key's record, as the focus may be elsewhere or
      // nowhere. First and last do not depend on the start and skip this.
      SyncList();
      if (circular && dataController->IsEOF())
        dataController->GotoFirst();
      else
        dataController->GotoNext();
      break;
    case egdPrior:
      SyncList();
      if (circular && dataController->IsBOF())
        dataController->GotoLast();
      else
        dataController->GotoPrev();
      break;
    case egdPageUp:
      SyncList();
      // A page move wraps only if the focus is already at the end before the move; otherwise it
      // moves by DropDownRows, for example by -8.
      if (circular && dataController->IsBOF())
        dataController->GotoLast();
      else
        dataController->MoveBy(-properties->DropDownRows());
      break;
    case egdPageDown:
      SyncList();
      if (circular && dataController->IsEOF())
        dataController->GotoFirst();
      else
        dataController->MoveBy(properties->DropDownRows());
      break;
    }
  } catch (...) {
    // The lookup lock has no scope object, so it must be released by hand on this path too; left
    // held, it would make ListDataChanged ignore later changes. The properties' lock releases
    // itself.
    properties->UnlockListDataController();
    throw;
  }
  properties->UnlockListDataController();
  int focused = dataController->GetFocusedRecordIndex();
  SetCurrentKeyByRecordIndex(focused);
  SyncSelected(focused != -1);
  // The scope lock still holds here, so changes to the list made by the OnItemChosen handler do
  // not refresh the editors through ListDataChanged.
  DoSelectItem();
}

// --- TcxCustomLookupEditProperties ---------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLookupEditProperties)

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* owner)
    : TcxCustomComboBoxProperties(owner) {
  SetDropDownHeight(0);
  SetDropDownWidth(0);
  // Since this is not lsEditList, Locate by default puts the previous filter back when typed text
  // matches nothing.
  SetDropDownListStyle(lsEditFixedList);
  SetDropDownAutoSize(false);
  SetDropDownSizeable(false);
  SetFixedListSelection(true);
}

TcxCustomLookupEditProperties::~TcxCustomLookupEditProperties() = default;

void TcxCustomLookupEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomLookupEditProperties*>(source);
  if (!other) {
    // Another kind of source has no list settings to copy, so the base class alone decides what to
    // do with it.
    TcxCustomComboBoxProperties::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomComboBoxProperties::Assign(source);
    // The setter clamps to this object's own columns, so index 3 copied to a list of two columns
    // becomes 1. Columns should therefore be in place before Assign.
    if (!IsDefinedByLookup()) SetListFieldIndex(other->FListFieldIndex);
    SetIncrementalFiltering(other->FIncrementalFiltering);
  } catch (...) {
    // EndUpdate must run on both paths, or the properties would stay inside the update.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomLookupEditProperties::SetIncrementalFiltering(bool value) {
  if (value == FIncrementalFiltering) return;
  FIncrementalFiltering = value;
  Changed();
}

void TcxCustomLookupEditProperties::CheckListFieldIndex() {
  // Without columns this passes -1, which the setter turns into 0, so the stored index never goes
  // negative.
  if (FListFieldIndex >= GetListColumnCount()) SetListFieldIndex(GetListColumnCount() - 1);
}

TClass TcxCustomLookupEditProperties::GetEditClass() const { return &TcxCustomLookupEdit::StaticClass(); }

TClass TcxCustomLookupEditProperties::GetLookupDataClass() const {
  return &TcxCustomLookupEditLookupData::StaticClass();
}

TcxDataEditValueSource TcxCustomLookupEditProperties::GetDataValueSource(bool) const {
  return IsKeyListField() ? evsText : evsValue;
}

TcxEditCapabilities TcxCustomLookupEditProperties::GetEditCapabilities() const {
  TcxEditCapabilities capabilities = TcxCustomComboBoxProperties::GetEditCapabilities();
  if (GetDataValueSource(false) == evsValue) capabilities |= 128;
  return capabilities;
}

void TcxCustomLookupEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                        bool editFocused) {
  // The base class handles a key that is itself the text, and a lookup-defined list while the
  // editor is not focused. Otherwise the text comes from the record holding the key; a descendant
  // has to override GetDisplayTextByKey, as here it only gives an empty text.
  if (IsKeyListField() || (IsDefinedByLookup() && !editFocused)) {
    TcxCustomComboBoxProperties::PrepareDisplayValue(editValue, displayValue, editFocused);
    return;
  }
  std::string text;
  GetDisplayTextByKey(editValue, text);
  displayValue = Variant(text);
}

bool TcxCustomLookupEditProperties::IsLookupItemText(const std::string& text) const {
  int listIndex = GetListIndex();
  return listIndex != -1 && GetListDataController() && FindRowByText(listIndex, text, false) != -1;
}

bool TcxCustomLookupEditProperties::IsLookupNavigationKey(uint16_t key, TShiftState shift) const {
  switch (key) {
  case VK_PRIOR:
  case VK_NEXT:
  case VK_UP:
  case VK_DOWN: return !shift.Contains(ssAlt);
  case VK_HOME:
  case VK_END: return shift.Contains(ssCtrl);
  default: return false;
  }
}

void TcxCustomLookupEditProperties::RemoveListFromParent() {
  // Only detaches the control from its parent, without destroying it, so it can be given a new
  // parent later by InitializeList.
  if (TWinControl* list = GetListControl()) list->SetParent(nullptr);
}

void TcxCustomLookupEditProperties::LinkListDataController() {
  TcxCustomDataController* dataController = GetListDataController();
  // Calling this again for the same controller adds no second handler. With no controller at all,
  // an existing link is left as it is.
  if (!dataController || dataController == FLinkedDataController) return;
  UnlinkListDataController();
  dataController->AddNotifyHandler([this](TcxCustomDataController*) { ListDataChanged(); }, this);
  FLinkedDataController = dataController;
}

void TcxCustomLookupEditProperties::UnlinkListDataController() {
  // The handler is found by this object's address, the same tag it was added with. The linked
  // controller must still exist at this point, as it is reached through a plain pointer.
  if (FLinkedDataController) FLinkedDataController->RemoveNotifyHandler(this);
  FLinkedDataController = nullptr;
}

int TcxCustomLookupEditProperties::FindRowByText(int itemIndex, const std::string& text, bool partial) const {
  TcxCustomDataController* dataController = GetListDataController();
  if (!dataController) return -1;
  return dataController->FindRowByText(0, itemIndex, text, partial, false, true);
}

int TcxCustomLookupEditProperties::GetListIndex() const {
  int count = GetListColumnCount();
  int index = GetListFieldIndex();
  // With 3 columns, index 5 gives 2. Without columns the stored 0 is not below the count and the
  // result is -1, which callers take as "no list column".
  return index < count ? index : count - 1;
}

// Passes a change in the list on to the editors unless it comes from the editors themselves:
// during a refresh already running, under a TLock or while posting, or while the lookup lock of
// DropDown or Go is held.
void TcxCustomLookupEditProperties::ListDataChanged() {
  if (FDataChangeRunning || IsDataChangedLocked() || IsListLookupLocked()) return;
  FDataChangeRunning = true;
  try {
    Changed();
  } catch (...) {
    // The flag must be cleared here as well, or every later change would be taken for a nested one
    // and ignored.
    FDataChangeRunning = false;
    throw;
  }
  FDataChangeRunning = false;
}

bool TcxCustomLookupEditProperties::IsListLookupLocked() const {
  TcxCustomDataController* dataController = GetListDataController();
  return dataController && dataController->IsLookupLocked();
}

void TcxCustomLookupEditProperties::LockListDataController() {
  if (TcxCustomDataController* dataController = GetListDataController()) dataController->LockLookup();
}

// The controller is looked up again, not remembered, so it must be the same one that
// LockListDataController saw, or the locks get out of balance.
void TcxCustomLookupEditProperties::UnlockListDataController() {
  if (TcxCustomDataController* dataController = GetListDataController()) dataController->UnlockLookup();
}

void TcxCustomLookupEditProperties::SetListFieldIndex(int value) {
  // The upper bound is applied first and the lower one second, so a list without columns gives 0
  // and not -1.
  value = std::max(0, std::min(value, GetListColumnCount() - 1));
  if (value == FListFieldIndex) return;
  FListFieldIndex = value;
  Changed();
}

// --- TcxCustomLookupEdit -------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLookupEdit)

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* owner) : TcxCustomComboBox(owner) { SetWidth(145); }

TClass TcxCustomLookupEdit::GetPropertiesClass() const { return &TcxCustomLookupEditProperties::StaticClass(); }

// Turns the shown text back into a key. If the text belongs to the current key, that key stays,
// which matters when several records share a text; otherwise the first record with the whole text
// wins, and without one the result is the empty key. The search has a side effect: it moves the
// list's focus and the current key.
void TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  TcxCustomLookupEditProperties* properties = ActiveProperties();
  if (properties->IsKeyListField()) {
    editValue = displayValue;
    return;
  }
  TcxCustomLookupEditLookupData* data = LookupData();
  std::string current;
  properties->GetDisplayTextByKey(data->GetCurrentKey(), current);
  if (VarSameValue(Variant(current), displayValue))
    editValue = data->GetCurrentKey();
  else if (data->LocateByText(VarToStr(displayValue)))
    editValue = data->GetCurrentKey();
  else
    editValue = properties->GetEmptyKey();
}

// The int key is only a record index, so it is ignored in favour of the Variant key that it
// follows.
Variant TcxCustomLookupEdit::LookupKeyToEditValue(int) { return LookupData()->GetCurrentKey(); }

void TcxCustomLookupEdit::DropDown() {
  TcxCustomComboBox::DropDown();
  // Set after the base class has run, so the list ends up on the record holding the edit value,
  // not just on the first one with the same text.
  if (LookupData()) LookupData()->SetCurrentKey(EditValue());
}

void TcxCustomLookupEdit::UpdateDisplayValue() {
  TcxCustomComboBox::UpdateDisplayValue();
  // Keeps the list on the edit value's record when the value changes while the popup window
  // exists.
  if (HasPopupWindow() && LookupData()) LookupData()->SetCurrentKey(EditValue());
}

void TcxCustomLookupEdit::PropertiesChanged(TObject* sender) {
  // Text being typed in a focused editor is not overwritten by a change in the list; in all other
  // cases the shown text is refreshed, since the record behind the key may have a new text.
  if (!ComponentState().Contains(csDestroying) && (!Focused() || !Modified())) UpdateDisplayValue();
  TcxCustomComboBox::PropertiesChanged(sender);
}

// The list control belongs to the properties, so it is taken out of its parent before other
// properties take over.
void TcxCustomLookupEdit::ActivePropertiesChanging() { ActiveProperties()->RemoveListFromParent(); }

// Holds the properties' lock over the whole posting, so changes in the list caused by it do not
// refresh the editors. EndPosting unwinds in reverse order, and each call here needs one there.
void TcxCustomLookupEdit::BeginPosting() {
  ActiveProperties()->Lock();
  TcxCustomComboBox::BeginPosting();
}

void TcxCustomLookupEdit::EndPosting() {
  TcxCustomComboBox::EndPosting();
  ActiveProperties()->Unlock();
}

}  // namespace tarnel::editors_ext
