/*
 * Carries expanded details, the selection, the anchor and the bookmark of a dataset-bound
 * controller across a reload that renumbers its records. TcxSaveObject picks the way: with key
 * fields, details and selection are matched by key value, and the anchor and bookmark by the text
 * of their records' values; without key fields the selection goes by that text too, and details
 * are not kept. Save has to run on the old records and Restore on the new ones. A saved detail
 * holds its own TcxSaveObject, so nested details repeat the same path.
 */
#include "datacontroller/db/dbkeys.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/storage/variants.h"
#include "platform/rtl/exceptions.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

IMPLEMENT_CLASS(TcxKeys)
IMPLEMENT_CLASS(TcxDetailKeys)
IMPLEMENT_CLASS(TcxSelectedKeys)
IMPLEMENT_CLASS(TcxSaveObject)

void TcxKeys::Save(TcxDBDataController* dataController) {
  Clear();
  FDataController = dataController;
  DoSave();
  // The sort is stable so that equal keys stay in the order DoSave added them, and FindRecordKey
  // returns the first of them.
  std::stable_sort(FKeys.begin(), FKeys.end(),
                   [](const auto& a, const auto& b) { return cxVarCompare(a->Key, b->Key) < 0; });
}

void TcxKeys::Restore(TcxDBDataController* dataController) {
  FDataController = dataController;
  if (FKeys.empty()) return;
  DoRestore();
  Clear();
}

// keyIndex is left untouched when no key matches, so a caller may read it only after a true
// result.
bool TcxKeys::FindRecordKey(int recordIndex, int& keyIndex) {
  Variant key = FDataController->GetRecordKeyValue(recordIndex);
  for (int i = 0; i < Count(); ++i)
    if (cxVarCompareEquals(FKeys[static_cast<size_t>(i)]->Key, key)) {
      keyIndex = i;
      return true;
    }
  return false;
}

void TcxKeys::Delete(int index) { FKeys.erase(FKeys.begin() + index); }

void TcxKeys::Clear() { FKeys.clear(); }

// Takes ownership of saveObject, which stays null for selected records; erasing the key destroys
// the nested state with it.
void TcxKeys::Add(const Variant& key, int index, std::unique_ptr<TcxSaveObject> saveObject) {
  auto info = std::make_unique<TKeyInfo>();
  info->Key = key;
  info->Index = index;
  info->SaveObject = std::move(saveObject);
  FKeys.push_back(std::move(info));
}

void TcxDetailKeys::DoSave() {
  TcxDBDataController* dc = DataController();
  if (!dc->HasRelations() || dc->GetRelations().GetCount() == 0) return;
  for (int r = 0; r < dc->GetRecordCount(); ++r) {
    if (!dc->GetDetailExpanding(r)) continue;
    int relation = dc->GetDetailActiveRelationIndex(r);
    auto save = std::make_unique<TcxSaveObject>();
    // A detail that was not created has no state to read. Its record is still added with an empty
    // TcxSaveObject, so that the expansion and the active relation come back.
    if (dc->IsDetailCreated(r, relation))
      if (auto* detail = dynamic_cast<TcxDBDataController*>(dc->GetDetailDataController(r, relation)))
        save->Save(detail);
    Add(dc->GetRecordKeyValue(r), relation, std::move(save));
  }
}

void TcxDetailKeys::DoRestore() {
  TcxDBDataController* dc = DataController();
  for (int r = 0; r < dc->GetRecordCount(); ++r) {
    int k;
    // The key is not deleted after a match, unlike in TcxSelectedKeys, so a second record with an
    // equal key is expanded as well.
    if (!FindRecordKey(r, k)) continue;
    TKeyInfo& info = Items(k);
    dc->ChangeDetailExpanding(r, true);
    dc->ChangeDetailActiveRelationIndex(r, info.Index);
    // Both changes are read back before going deeper: the nested state belongs to the detail of
    // the remembered relation and must not be applied to another one.
    if (dc->GetDetailExpanding(r) && dc->GetDetailActiveRelationIndex(r) == info.Index && info.SaveObject &&
        dc->IsDetailCreated(r, info.Index))
      if (auto* detail = dynamic_cast<TcxDBDataController*>(dc->GetDetailDataController(r, info.Index)))
        info.SaveObject->Restore(detail);
  }
}

void TcxSelectedKeys::DoSave() {
  TcxDBDataController* dc = DataController();
  TcxDataSelection& sel = dc->GetSelection();
  for (int i = 0; i < sel.GetCount(); ++i) {
    const TcxDataSelectionItem& item = sel.GetItem(i);
    // Entries of level -1 are left out here and spared by the deletion in DoRestore, so they pass
    // through with their record index unchanged.
    if (item.Level == -1 || item.RecordIndex < 0 || item.RecordIndex >= dc->GetRecordCount()) continue;
    Add(dc->GetRecordKeyValue(item.RecordIndex), i);
  }
  // Expanded groups and selected group rows are read before the reload too.
  dc->Info().KeepExpandingStates();
}

void TcxSelectedKeys::DoRestore() {
  TcxDBDataController* dc = DataController();
  TcxDataSelection& sel = dc->GetSelection();
  if (sel.GetCount() == 0) return;
  for (int r = 0; r < dc->GetRecordCount(); ++r) {
    int k;
    if (!FindRecordKey(r, k)) continue;
    int index = Items(k).Index;
    if (index < sel.GetCount()) sel.GetItem(index).RecordIndex = r;
    // A matched key is used up. Two entries saved with key 7 therefore go to two different records
    // with key 7, and what remains after the loop are the keys without a record.
    Delete(k);
  }
  // Entries whose records are gone.
  for (int k = 0; k < Count(); ++k)
    if (Items(k).Index < sel.GetCount()) sel.GetItem(Items(k).Index).RecordIndex = -1;
  // Deletion waits until all remembered positions have been used, since removing an entry shifts
  // the ones after it. Going backwards keeps the positions still to be visited valid.
  for (int i = sel.GetCount() - 1; i >= 0; --i)
    if (sel.GetItem(i).Level != -1 && sel.GetItem(i).RecordIndex == -1) sel.InternalDelete(i);
}

namespace {

bool KeysApply(TcxDBDataController* dc) { return !dc->KeyFieldNames().empty() && !dc->IsGridMode(); }

// A record's values as one text: each value's type and text.
std::string RecordValues(TcxDBDataController* dc, int recordIndex) {
  std::string text;
  for (int i = 0; i < dc->GetItemCount(); ++i) {
    Variant v = dc->GetValue(recordIndex, i);
    // The type number keeps an integer 1 apart from the text "1", which would otherwise read the
    // same.
    text += std::to_string(VarType(v)) + ':';
    try {
      text += VarToStr(v);
    } catch (const Exception&) {
      // A value with no text form still counts by its type; two such values of one type compare
      // equal.
      text += '?';
    }
    text += '\x1f';
  }
  return text;
}

// The record of a data row, -1 for a group row or no row.
int DataRowRecord(TcxDBDataController* dc, int rowIndex) {
  TcxCustomDataControllerInfo& info = dc->Info();
  if (rowIndex < 0 || rowIndex >= info.GetRowCount()) return -1;
  TcxRowInfo row;
  info.GetRowInfo(rowIndex, row);
  // With two grouping fields, rows of level 0 and 1 are group rows and only level 2 holds data.
  if (info.IsGrouped() && row.Level < info.GroupingFieldList.GetCount()) return -1;
  return row.RecordIndex;
}

} // namespace

void TcxSelectedValues::Save(TcxDBDataController* dc, bool selection) {
  FEntries.clear();
  FSelection = selection;
  TcxDataSelection& sel = dc->GetSelection();
  int anchor = DataRowRecord(dc, sel.AnchorRowIndex);
  int bookmark = dc->IsBookmarkAvailable() ? dc->Bookmark() : -1;
  // A group row's anchor has no record to follow.
  FSaved = sel.AnchorRowIndex != -1 || bookmark != -1 || (selection && sel.GetCount() > 0);
  // FSaved can be true with no entries at all, as for an anchor on a group row; Restore then finds
  // no anchor entry and clears the anchor.
  if (!FSaved) return;
  const int count = dc->GetRecordCount();
  if (anchor >= 0 && anchor < count) FEntries.push_back({kAnchor, anchor, RecordValues(dc, anchor)});
  if (bookmark >= 0 && bookmark < count) FEntries.push_back({kBookmark, bookmark, RecordValues(dc, bookmark)});
  if (!selection) return;
  for (int i = 0; i < sel.GetCount(); ++i) {
    const TcxDataSelectionItem& item = sel.GetItem(i);
    if (item.Level == -1 || item.RecordIndex < 0 || item.RecordIndex >= count) continue;
    // The position in the selection is zero or more, so it cannot collide with the negative
    // kAnchor and kBookmark.
    FEntries.push_back({i, item.RecordIndex, RecordValues(dc, item.RecordIndex)});
  }
}

void TcxSelectedValues::Restore(TcxDBDataController* dc) {
  if (!FSaved) return;
  FSaved = false;
  TcxDataSelection& sel = dc->GetSelection();
  const int count = dc->GetRecordCount();
  // Where each entry's record is now; the entries not where they stood are
  // looked for among all the records.
  std::vector<int> found(FEntries.size(), -1);
  std::unordered_map<std::string, int> wanted;  // values -> the record holding them, -1 none, -2 several
  // Entries with the same values share one element of wanted, for instance when the anchor stands
  // on a selected record. If every entry is still in place, wanted stays empty and the scan below
  // is skipped.
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TEntry& e = FEntries[i];
    if (e.Record < count && RecordValues(dc, e.Record) == e.Values) found[i] = e.Record;
    else wanted.emplace(e.Values, -1);
  }
  for (int r = 0; r < count && !wanted.empty(); ++r) {
    auto it = wanted.find(RecordValues(dc, r));
    // The first hit stores the record and any later one turns it into -2: hits at records 4 and 9
    // give -1, 4, -2.
    if (it != wanted.end()) it->second = it->second == -1 ? r : -2;
  }
  bool ambiguous = false;
  for (const auto& [values, record] : wanted) ambiguous = ambiguous || record == -2;
  if (ambiguous) {
    // With key fields the selection was already restored by key, so it survives an ambiguous
    // anchor or bookmark.
    if (FSelection) sel.InternalClear();
    sel.ClearAnchor();
    if (dc->IsBookmarkAvailable()) dc->MoveBookmark(-1);
    FEntries.clear();
    return;
  }
  // Each entry not found in place was put into wanted above, so this lookup does not insert a new
  // element.
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (found[i] < 0) found[i] = wanted[FEntries[i].Values];
  // Indexed by selection position; -1 marks an entry whose record is gone.
  std::vector<int> moved(static_cast<size_t>(sel.GetCount()), -1);
  bool anchorFound = false, bookmarkFound = false;
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TEntry& e = FEntries[i];
    int record = found[i];
    if (e.Position == kAnchor) {
      anchorFound = record >= 0;
      sel.ReloadedAnchorRecord = record;
    } else if (e.Position == kBookmark) {
      bookmarkFound = record >= 0;
      dc->MoveBookmark(record);
    } else if (e.Position < sel.GetCount()) {
      moved[static_cast<size_t>(e.Position)] = record;
    }
  }
  if (!anchorFound) sel.ClearAnchor();
  // A bookmark on a record that is gone leads nowhere.
  if (!bookmarkFound && dc->IsBookmarkAvailable()) dc->MoveBookmark(-1);
  FEntries.clear();
  if (!FSelection) return;
  // Backwards, so that a deletion does not shift the positions that moved is still to be read for.
  for (int i = sel.GetCount() - 1; i >= 0; --i) {
    TcxDataSelectionItem& item = sel.GetItem(i);
    if (item.Level == -1) continue;
    if (moved[static_cast<size_t>(i)] < 0) {
      sel.InternalDelete(i);
    } else {
      item.RecordIndex = moved[static_cast<size_t>(i)];
    }
  }
}

void TcxSaveObject::Save(TcxDBDataController* dataController) {
  if (dataController->IsDestroying() || dataController->IsCreatingLinkObject() || dataController->IsGridMode())
    return;
  bool keys = KeysApply(dataController);
  // The anchor is a row, which no key names: it follows by the values.
  SelectedValues.Save(dataController, !keys);
  if (!keys) return;
  DetailKeys.Save(dataController);
  SelectedKeys.Save(dataController);
}

void TcxSaveObject::Restore(TcxDBDataController* dataController) {
  if (dataController->IsCreatingLinkObject()) return;
  if (KeysApply(dataController)) {
    DetailKeys.Restore(dataController);
    SelectedKeys.Restore(dataController);
    SelectedValues.Restore(dataController);
    return;
  }
  if (!dataController->IsGridMode()) SelectedValues.Restore(dataController);
  TcxDataSelection& sel = dataController->GetSelection();
  // Without keys, an entry can still point past the end of a shorter record list: after a reload
  // from 10 to 7 records, one on record 8 is dropped and one on record 3 stays. In grid mode this
  // is the only treatment the selection gets here.
  for (int i = sel.GetCount() - 1; i >= 0; --i)
    if (sel.GetItem(i).Level != -1 && sel.GetItem(i).RecordIndex >= dataController->GetRecordCount())
      sel.InternalDelete(i);
  dataController->CheckBookmarkValid(-1);
}

}  // namespace tarnel::datacontroller
