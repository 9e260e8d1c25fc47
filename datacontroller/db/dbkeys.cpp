#include "datacontroller/db/dbkeys.h"

#include <algorithm>

#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/storage/variants.h"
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
  std::stable_sort(FKeys.begin(), FKeys.end(),
                   [](const auto& a, const auto& b) { return cxVarCompare(a->Key, b->Key) < 0; });
}

void TcxKeys::Restore(TcxDBDataController* dataController) {
  FDataController = dataController;
  if (FKeys.empty()) return;
  DoRestore();
  Clear();
}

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
    if (!FindRecordKey(r, k)) continue;
    TKeyInfo& info = Items(k);
    dc->ChangeDetailExpanding(r, true);
    dc->ChangeDetailActiveRelationIndex(r, info.Index);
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
    Delete(k);
  }
  // Entries whose records are gone.
  for (int k = 0; k < Count(); ++k)
    if (Items(k).Index < sel.GetCount()) sel.GetItem(Items(k).Index).RecordIndex = -1;
  for (int i = sel.GetCount() - 1; i >= 0; --i)
    if (sel.GetItem(i).Level != -1 && sel.GetItem(i).RecordIndex == -1) sel.InternalDelete(i);
}

namespace {
bool KeysApply(TcxDBDataController* dc) { return !dc->KeyFieldNames().empty() && !dc->IsGridMode(); }
} // namespace

void TcxSaveObject::Save(TcxDBDataController* dataController) {
  if (dataController->IsDestroying() || dataController->IsCreatingLinkObject() || !KeysApply(dataController)) return;
  DetailKeys.Save(dataController);
  SelectedKeys.Save(dataController);
}

void TcxSaveObject::Restore(TcxDBDataController* dataController) {
  if (dataController->IsCreatingLinkObject()) return;
  if (KeysApply(dataController)) {
    DetailKeys.Restore(dataController);
    SelectedKeys.Restore(dataController);
    return;
  }
  TcxDataSelection& sel = dataController->GetSelection();
  for (int i = sel.GetCount() - 1; i >= 0; --i)
    if (sel.GetItem(i).Level != -1 && sel.GetItem(i).RecordIndex >= dataController->GetRecordCount())
      sel.InternalDelete(i);
  dataController->CheckBookmarkValid(-1);
}

}  // namespace tarnel::datacontroller
