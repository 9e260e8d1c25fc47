// Incremental search and the locate objects.
#include "datacontroller/controller/datasearch.h"

#include "datacontroller/controller/databinding.h"
#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Two ways of finding records meet here. The incremental search walks positions of the record
// list, compares the start of each display text and moves the focus to the hit; its field, text
// and running flag live in the controller, so LocateNext continues from what Locate stored. The
// locate objects instead keep the wanted values in an internal storage record: ReadData must fill
// it before FindRecordIndex can return anything but -1.
IMPLEMENT_CLASS(TcxDataControllerSearch)
IMPLEMENT_CLASS(TcxDataControllerLocateObject)
IMPLEMENT_CLASS(TcxDataControllerKeyLocateObject)
IMPLEMENT_CLASS(TcxDataControllerGroupLocateObject)

bool TcxDataControllerSearch::Locate(int itemIndex, const std::string& text) {
  TcxCustomDataController* dc = FDataController;
  dc->CheckItemIndex(itemIndex);
  // These early exits leave the earlier search field, text and running flag as they were.
  if (text.empty() || dc->Info().GetRecordListCount() == 0) return false;
  // DoSearch takes its item from SearchField, so it is set first; it stays set even when nothing
  // is found.
  dc->SearchField = dc->GetItemField(itemIndex);
  bool found;
  if (dc->IsGridMode()) {
    found = dc->SearchInGridMode(text, true, false);
  } else {
    int focused = dc->GetFocusedRecordIndex();
    // Without a focused record, or with one outside the record list (index -1), the search starts
    // at position 0.
    int start = focused < 0 ? 0 : std::max(dc->Info().GetRecordListIndex(focused), 0);
    int p = DoSearch(start, -1, true, text);
    // Wraps around: with 10 entries and start 4 the first pass covers 4 to 9, this one 0 to 3. The
    // start > 0 test also keeps the end from being -1, which DoSearch reads as no limit.
    if (p == -1 && start > 0) p = DoSearch(0, start - 1, true, text);
    found = p != -1;
    if (found) FocusRow(p);
  }
  if (found) {
    dc->Searching = true;
    dc->SearchText = text;
    dc->Change(cxDataChange::Search);
  }
  return found;
}

bool TcxDataControllerSearch::LocateNext(bool forward) {
  TcxCustomDataController* dc = FDataController;
  // Needs an earlier successful Locate that has not been cancelled.
  if (!dc->Searching || dc->SearchText.empty() || !dc->SearchField || dc->Info().GetRecordListCount() == 0) return false;
  if (dc->IsGridMode()) return dc->SearchInGridMode(dc->SearchText, forward, true);
  int focused = dc->GetFocusedRecordIndex();
  int p = focused < 0 ? -1 : dc->Info().GetRecordListIndex(focused);
  if (p == -1) return false;
  int hit = -1;
  // Starts one past the current position so the same hit is not found again. There is no wrap: at
  // the last entry the result is false.
  if (forward && p + 1 < dc->Info().GetRecordListCount()) hit = DoSearch(p + 1, -1, true, dc->SearchText);
  if (!forward && p - 1 >= 0) hit = DoSearch(p - 1, -1, false, dc->SearchText);
  if (hit == -1) return false;
  FocusRow(hit);
  return true;
}

int TcxDataControllerSearch::DoSearch(int from, int to, bool forward, const std::string& text) {
  TcxCustomDataController* dc = FDataController;
  // An end of -1 stands for the last position going forward and the first going backward.
  if (to == -1) to = forward ? dc->Info().GetRecordListCount() - 1 : 0;
  int item = dc->SearchField->GetIndex();
  // Prepared once, outside the loop, because the same prefix is tested against every text.
  const TcxTextPrefixMatcher matcher(text, true);
  std::string t;
  for (int p = from; forward ? p <= to : p >= to; p += forward ? 1 : -1) {
    dc->GetSearchDisplayText(dc->Info().GetRecordListItem(p), item, t);
    if (matcher.Matches(t)) return p;
  }
  return -1;
}

void TcxDataControllerSearch::FocusRow(int recordListIndex) {
  TcxCustomDataController* dc = FDataController;
  // While this is set Cancel does nothing, so a Cancel reached through the focus change cannot end
  // the search that caused it.
  FLocked = true;
  try {
    dc->ChangeFocusedRecordIndex(dc->Info().GetRecordListItem(recordListIndex));
    if (!dc->IsSingleSelect()) dc->SelectFocusedRow();
  } catch (...) {
    // Without this reset an exception would leave Cancel without effect until the next FocusRow.
    FLocked = false;
    throw;
  }
  FLocked = false;
}

void TcxDataControllerSearch::Cancel() {
  if (FLocked) return;
  TcxCustomDataController* dc = FDataController;
  if (dc->Searching) {
    // Only the text and the flag are reset; SearchField keeps its item.
    dc->SearchText.clear();
    dc->Searching = false;
    dc->Change(cxDataChange::Search);
  }
}

int TcxDataControllerSearch::GetItemIndex() const {
  return FDataController->SearchField ? FDataController->SearchField->GetIndex() : -1;
}
bool TcxDataControllerSearch::GetSearching() const { return FDataController->Searching; }
std::string TcxDataControllerSearch::GetSearchText() const { return FDataController->SearchText; }

void TcxDataControllerSearch::SetItemIndex(int itemIndex) {
  FDataController->CheckItemIndex(itemIndex);
  FDataController->SearchField = FDataController->GetItemField(itemIndex);
}

// In a destructor the virtual call resolves to this class's own ReleaseRecord, not to a derived
// override.
TcxDataControllerLocateObject::~TcxDataControllerLocateObject() { ReleaseRecord(); }

void TcxDataControllerLocateObject::ReleaseRecord() {
  if (FInternalRecordIndex != 0) {
    int r = FInternalRecordIndex;
    // Cleared before the delete, so a repeated call finds 0 and does not delete the record twice.
    FInternalRecordIndex = 0;
    FDataController->Storage().DeleteInternalRecord(r);
  }
}

void TcxDataControllerLocateObject::ReadData(TcxValueDefReader* reader) {
  // The first read appends the record; later reads fill the same one again.
  if (FInternalRecordIndex == 0) FInternalRecordIndex = FDataController->Storage().AppendInternalRecord();
  FDataController->Storage().ReadRecord(FInternalRecordIndex, reader, true);
}

int TcxDataControllerKeyLocateObject::FindRecordIndex() {
  return InternalRecordIndex() == 0 ? -1 : DataController()->FindRecordByFields(InternalRecordIndex(), Fields);
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* dataController)
    : TcxDataControllerLocateObject(dataController) {
  const TcxGroupingFieldList& list = dataController->Info().GroupingFieldList;
  for (int i = 0; i < list.GetCount(); ++i) {
    FFields.push_back(list.GetItem(i).Field);
    // One field that needs the conversion is enough to switch all levels to the search by fields.
    if (dataController->NeedDisplayTextConversion(list.GetItem(i).Field)) FFindGroupRecordEnabled = false;
  }
  // FLevel starts at -1, so this call passes the equality test and fills FFindFields.
  SetLevel(0);
}

void TcxDataControllerGroupLocateObject::SetLevel(int value) {
  if (FLevel == value) return;
  FLevel = value;
  // Level 1 of three grouping fields takes the first two; a level past the end takes them all.
  FFindFields.assign(FFields.begin(), FFields.begin() + std::min<size_t>(FFields.size(), static_cast<size_t>(value + 1)));
}

int TcxDataControllerGroupLocateObject::FindRecordIndex() {
  if (InternalRecordIndex() == 0) return -1;
  TcxCustomDataController* dc = DataController();
  if (FFindGroupRecordEnabled) return dc->FindGroupRecord(InternalRecordIndex(), FLevel + 1);
  // The previous value is put back on both ways out, so a suspension already in force outlasts
  // this call.
  bool was = dc->DisplayTextSortingSuspended;
  dc->DisplayTextSortingSuspended = true;
  int r;
  try {
    r = dc->FindRecordByFields(InternalRecordIndex(), FFindFields);
  } catch (...) {
    dc->DisplayTextSortingSuspended = was;
    throw;
  }
  dc->DisplayTextSortingSuspended = was;
  return r;
}

}  // namespace tarnel::datacontroller
