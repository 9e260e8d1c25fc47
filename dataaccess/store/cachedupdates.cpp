// Cached updates of the in-memory record list: the log of changes with the
// old version of every modified record, and applying, committing,
// cancelling, restoring and reverting those changes.
#include <memory>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/memdata.h"

namespace tarnel::dataaccess {

// --- The log ----------------------------------------------------------------------

void TMemData::AddCacheItem(PItemHeader item) {
  auto* entry = new TCacheItem{item, nullptr};
  if (FLastCacheItem)
    FLastCacheItem->Next = entry;
  else
    FCache = entry;
  FLastCacheItem = entry;
}

TCacheItem* TMemData::TakeCacheItem(PItemHeader item) {
  TCacheItem* previous = nullptr;
  for (TCacheItem* e = FCache; e; previous = e, e = e->Next) {
    if (e->Item != item) continue;
    if (previous)
      previous->Next = e->Next;
    else
      FCache = e->Next;
    if (FLastCacheItem == e) FLastCacheItem = previous;
    ++FLogRemovals;
    return e;
  }
  return nullptr;
}

bool TMemData::GetUpdatesPending() {
  for (TCacheItem* e = FCache; e; e = e->Next)
    if (UpdateResultOf(e->Item) != uaApplied) return true;
  return false;
}

// --- Changes while caching --------------------------------------------------------

void TMemData::UpdateCachedRecord(void* recBuf) {
  PItemHeader item = FCurrentItem;
  if (item->Status == usUnmodified) AddCacheItem(item);
  if (item->Status != usInserted || UpdateResultOf(item) == uaApplied) {
    item->Status = usModified;
    if (!RollbackOf(item)) {
      // The record as it was before its first change, holding references
      // of its own.
      PItemHeader rollback = FBlockMan.AllocItem();
      FBlockMan.CopyRecord(item, rollback);
      AddRefComplexFields(RecordOf(rollback));
      SetRollback(item, rollback);
    }
    if (HasBlobFields()) {
      // A BLOB changed in this edit keeps its old value as a backup: that
      // backup becomes the old version's value.
      const TDataTypeSet blobs = GetBlobFieldTypes();
      for (TFieldDesc* desc : Fields()) {
        if (desc->HasParent() || desc->DataType >= 256 || !blobs[desc->DataType]) continue;
        char* slot = Slot(desc, RecordOf(item));
        char* oldSlot = Slot(desc, RecordOf(RollbackOf(item)));
        auto* blob = LoadSlot<TBlob*>(slot);
        if (blob && blob == LoadSlot<TBlob*>(oldSlot) && blob->RollbackBlob()) {
          StoreSlot(oldSlot, blob->TakeRollbackBlob());
          blob->Release();
        }
      }
    }
  }
  SetUpdateResult(item, uaNoResult);
  FBlockMan.PutRecord(item, recBuf);
}

void TMemData::FreeRollback(PItemHeader item) {
  PItemHeader rollback = RollbackOf(item);
  if (!rollback) return;
  FreeComplexFields(RecordOf(rollback), true);
  FBlockMan.FreeItem(rollback);
  SetRollback(item, nullptr);
}

bool TMemData::DeleteCachedRecord() {
  PItemHeader item = FCurrentItem;
  switch (item->Status) {
    case usUnmodified:
      AddCacheItem(item);
      break;
    case usModified:
      // What the server still has: the old values come back.
      RestoreRollback(item);
      break;
    case usInserted:
      delete TakeCacheItem(item);
      ReleaseAndDeleteItem(item);
      return true;
    default:
      // Deleted already (visible only through FilterItemTypes): nothing
      // changes, so the count stays.
      return false;
  }
  item->Status = usDeleted;
  SetUpdateResult(item, uaNoResult);
  return true;
}

// --- Reverting --------------------------------------------------------------------

void TMemData::RevertItem(PItemHeader item) {
  switch (item->Status) {
    case usModified:
      RestoreRollback(item);
      item->Status = usUnmodified;
      break;
    case usInserted:
      ReleaseAndDeleteItem(item);
      return;
    case usDeleted:
      item->Status = usUnmodified;
      break;
    default:
      break;
  }
  SetUpdateResult(item, uaNoResult);
}

void TMemData::RestoreRollback(PItemHeader item) {
  PItemHeader rollback = RollbackOf(item);
  if (HasBlobFields()) {
    // The old version holds a plain copy of each BLOB changed since; the
    // record keeps its own object (a back end's LOB with its locator) and
    // takes the old value into it.
    const TDataTypeSet blobs = GetBlobFieldTypes();
    for (TFieldDesc* desc : Fields()) {
      if (desc->HasParent() || desc->DataType >= 256 || !blobs[desc->DataType]) continue;
      char* oldSlot = Slot(desc, RecordOf(rollback));
      auto* own = LoadSlot<TBlob*>(Slot(desc, RecordOf(item)));
      auto* old = LoadSlot<TBlob*>(oldSlot);
      if (!own || !old || own == old) continue;
      own->TakeValueOf(*old);
      own->AddRef();
      StoreSlot(oldSlot, own);
      old->Release();
    }
  }
  FreeComplexFields(RecordOf(item), true);
  FBlockMan.CopyRecord(rollback, item);
  FBlockMan.FreeItem(rollback);
  SetRollback(item, nullptr);
}

void TMemData::CancelUpdates() {
  if (!FCache) return;
  ++FLogRemovals;
  while (FCache) {
    TCacheItem* e = FCache;
    FCache = e->Next;
    RevertItem(e->Item);
    delete e;
  }
  FLastCacheItem = nullptr;
  ReorderItems(nullptr, roFull);
  // Records deleted down to none stand again: a walk from nowhere must find
  // them, so the position goes to the start rather than staying at an end
  // of an empty set.
  if (!FCurrentItem) TMemData::SetToBegin();
}

void TMemData::RevertRecord() {
  if (!FCurrentItem) return;
  TCacheItem* e = TakeCacheItem(FCurrentItem);
  if (!e) return;
  RevertItem(e->Item);
  delete e;
  // A reverted insert disappears and a reverted delete shows again: the
  // numbers and the count follow.
  ReorderItems(nullptr, roFull);
}

void TMemData::RestoreUpdates() {
  if (!FCachedUpdates) return;
  for (TCacheItem* e = FCache; e; e = e->Next) SetUpdateResult(e->Item, uaNoResult);
}

void TMemData::GetOldRecord(void* recBuf) {
  if (!FCurrentItem) return;
  if (OmitRecord(FCurrentItem)) GetNextRecord(nullptr);
  if (!FCurrentItem) return;
  PItemHeader rollback = RollbackOf(FCurrentItem);
  FBlockMan.GetRecord(rollback ? rollback : FCurrentItem, recBuf);
}

// --- Applying ---------------------------------------------------------------------

void TMemData::ApplyUpdates() {
  if (!FCachedUpdates) return;
  // The owner's buffers receive both versions; without them the callback
  // gets buffers of ours.
  std::unique_ptr<char[]> ownNew, ownOld;
  void* newBuf = FNewCacheRecBuf;
  void* oldBuf = FOldCacheRecBuf;
  if (!newBuf) {
    ownNew.reset(new char[static_cast<size_t>(RecordSize())]);
    newBuf = ownNew.get();
  }
  if (!oldBuf) {
    ownOld.reset(new char[static_cast<size_t>(RecordSize())]);
    oldBuf = ownOld.get();
  }

  PItemHeader saved = FCurrentItem;
  const uint16_t savedStamp = saved ? saved->Stamp : 0;
  auto inLog = [this](const TCacheItem* entry) {
    for (TCacheItem* x = FCache; x; x = x->Next)
      if (x == entry) return true;
    return false;
  };
  TCacheItem* e = FCache;
  while (e) {
    PItemHeader item = e->Item;
    if (UpdateResultOf(item) == uaApplied) {
      e = e->Next;
      continue;
    }
    FCurrentItem = item;
    TUpdateAction action = uaFail;
    TCacheItem* const following = e->Next;
    const uint32_t removals = FLogRemovals;
    switch (item->Status) {
      case usModified:
        FBlockMan.GetRecord(item, newBuf);
        FBlockMan.GetRecord(RollbackOf(item), oldBuf);
        DoApplyRecord(ukModify, action);
        break;
      case usInserted:
        FBlockMan.GetRecord(item, newBuf);
        FBlockMan.GetRecord(item, oldBuf);
        DoApplyRecord(ukInsert, action);
        break;
      case usDeleted:
        FBlockMan.GetRecord(item, newBuf);
        FBlockMan.GetRecord(item, oldBuf);
        DoApplyRecord(ukDelete, action);
        break;
      default:
        DA_ASSERT(false, "Assertion failure: unexpected update status", "MemData");
    }
    // The callback may have reverted the record, which takes its entry out
    // of the log (and may free its item): no result is kept, and the walk
    // goes on with the entry that followed it, when that is still logged.
    if (FLogRemovals != removals && !inLog(e)) {
      e = following && inLog(following) ? following : nullptr;
      continue;
    }
    if (item->Status != usDeleted) FBlockMan.PutRecord(item, newBuf);
    SetUpdateResult(item, action);
    if (action != uaRetry) e = e->Next;
  }
  // A callback may have removed the record that was current.
  if (!saved || (FBlockMan.IsLiveItem(saved) && saved->Stamp == savedStamp)) FCurrentItem = saved;
}

void TMemData::CommitUpdates() {
  if (GetUpdatesPending()) ApplyUpdates();
  bool removedVisible = false;
  TCacheItem* previous = nullptr;
  TCacheItem* e = FCache;
  while (e) {
    TCacheItem* next = e->Next;
    PItemHeader item = e->Item;
    if (UpdateResultOf(item) != uaApplied) {
      previous = e;
      e = next;
      continue;
    }
    FreeRollback(item);
    if (item->Status == usDeleted) {
      removedVisible = removedVisible || FFilterItemTypes.Contains(usDeleted);
      ReleaseAndDeleteItem(item);
    } else {
      item->Status = usUnmodified;
      SetUpdateResult(item, uaNoResult);
    }
    if (previous)
      previous->Next = next;
    else
      FCache = next;
    delete e;
    ++FLogRemovals;
    e = next;
  }
  FLastCacheItem = previous;
  // Deleted records shown through FilterItemTypes counted as records.
  if (removedVisible) ReorderItems(nullptr, roFull);
}

}  // namespace tarnel::dataaccess
