// The in-memory record list: block allocation of items, the list and its
// position, record numbers, filtering and bookmarks.
#include "dataaccess/store/memdata.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/stringheap.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TMemData)

namespace {

// One generation counter for every list of the program: a bookmark taken
// before a refresh never matches an item of the refreshed list.
uint32_t gRefreshIteration = 1;

} // namespace

void ResetRefreshIterations() { gRefreshIteration = 1; }

// --- TBlockManager ----------------------------------------------------------------

PItemHeader TBlockManager::ItemAt(TBlockHeader* block, int index) const {
  return reinterpret_cast<PItemHeader>(reinterpret_cast<char*>(block) + BlockHeaderSize +
                                       static_cast<size_t>(index) * (ItemHeaderSize + RecordSize));
}

TBlockHeader* TBlockManager::AllocBlock(uint16_t itemCount) {
  const size_t bytes = BlockHeaderSize + size_t(itemCount) * (ItemHeaderSize + RecordSize);
  auto* block = static_cast<TBlockHeader*>(std::malloc(bytes));
  if (!block) throw std::bad_alloc();
  block->ItemCount = itemCount;
  block->UsedItems = itemCount;
  block->Test = FreeFlag;
  block->Prev = nullptr;
  block->Next = FFirstBlock;
  if (FFirstBlock) FFirstBlock->Prev = block;
  FFirstBlock = block;
  FLiveBlocks[reinterpret_cast<uintptr_t>(block)] = bytes;
  return block;
}

void TBlockManager::FreeBlock(TBlockHeader* block) {
  DA_ASSERT(block->Test == FreeFlag, "Assertion failure: invalid block", "MemData");
  if (block->Prev)
    block->Prev->Next = block->Next;
  else
    FFirstBlock = block->Next;
  if (block->Next) block->Next->Prev = block->Prev;
  FLiveBlocks.erase(reinterpret_cast<uintptr_t>(block));
  std::free(block);
}

void TBlockManager::FreeAllBlock() {
  while (FFirstBlock) {
    TBlockHeader* next = FFirstBlock->Next;
    std::free(FFirstBlock);
    FFirstBlock = next;
  }
  FLiveBlocks.clear();
  FFirstFree = nullptr;
}

void TBlockManager::PushFree(PItemHeader item) {
  item->Prev = nullptr;
  item->Next = FFirstFree;
  if (FFirstFree) FFirstFree->Prev = item;
  FFirstFree = item;
}

void TBlockManager::UnlinkFree(PItemHeader item) {
  if (item->Prev)
    item->Prev->Next = item->Next;
  else
    FFirstFree = item->Next;
  if (item->Next) item->Next->Prev = item->Prev;
}

void TBlockManager::AddFreeBlock() {
  TBlockHeader* block = AllocBlock(DefaultItemCount);
  for (int i = 0; i < block->ItemCount; ++i) {
    PItemHeader item = ItemAt(block, i);
    item->Flag = FreeFlag;
    item->Block = block;
    PushFree(item);
  }
  block->UsedItems = 0;
}

PItemHeader TBlockManager::AllocItem() {
  if (!FFirstFree) AddFreeBlock();
  PItemHeader item = FFirstFree;
  DA_ASSERT(item->Flag == FreeFlag, "Assertion failure: item taken twice", "MemData");
  UnlinkFree(item);
  item->Flag = UsedFlag;
  item->Prev = item->Next = nullptr;
  item->Rollback = nullptr;
  item->Status = usUnmodified;
  item->UpdateResult = uaNoResult;
  item->Order = 0;
  item->Stamp = ++FNextStamp;
  ++item->Block->UsedItems;
  return item;
}

void TBlockManager::FreeItem(PItemHeader item) {
  DA_ASSERT(item->Flag == UsedFlag, "Assertion failure: item freed twice", "MemData");
  item->Flag = FreeFlag;
  TBlockHeader* block = item->Block;
  if (block->UsedItems > 1) {
    PushFree(item);
    --block->UsedItems;
    return;
  }
  // The block's last item: the whole block goes back at once.
  for (int i = 0; i < block->ItemCount; ++i) {
    PItemHeader other = ItemAt(block, i);
    if (other == item) continue;
    DA_ASSERT(other->Flag == FreeFlag, "Assertion failure: used item in a free block", "MemData");
    UnlinkFree(other);
  }
  FreeBlock(block);
}

void TBlockManager::PutRecord(PItemHeader item, const void* recBuf) const {
  std::memcpy(GetRecordData(item), recBuf, static_cast<size_t>(RecordSize));
}

void TBlockManager::GetRecord(PItemHeader item, void* recBuf) const {
  std::memcpy(recBuf, GetRecordData(item), static_cast<size_t>(RecordSize));
}

void TBlockManager::CopyRecord(PItemHeader source, PItemHeader dest) const {
  std::memcpy(GetRecordData(dest), GetRecordData(source), static_cast<size_t>(RecordSize));
}

bool TBlockManager::IsLiveItem(const void* item) const {
  const auto address = reinterpret_cast<uintptr_t>(item);
  auto it = FLiveBlocks.upper_bound(address);
  if (it == FLiveBlocks.begin()) return false;
  --it;
  const uintptr_t first = it->first + BlockHeaderSize;
  if (address < first || address >= it->first + it->second) return false;
  if ((address - first) % static_cast<uintptr_t>(ItemHeaderSize + RecordSize) != 0) return false;
  return static_cast<const TItemHeader*>(item)->Flag == UsedFlag;
}

// --- TMemData: life cycle ---------------------------------------------------------

TMemData::TMemData() { InitData(); }

TMemData::~TMemData() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(nullptr);
  }
  // Records added without opening are released too.
  FreeData();
}

void TMemData::InitData() {
  TData::InitData();
  FFirstItem = FLastItem = FCurrentItem = FInsertedItem = nullptr;
  FCache = FLastCacheItem = nullptr;
  FBlockMan.ClearFreeList();
  FRefreshIteration = ++gRefreshIteration;
}

void TMemData::FreeData() {
  // Without large buffers every heap value goes with the pages at once;
  // only values outside the heap need releasing one by one.
  TDataTypeSet types = GetComplexFieldTypes();
  if (!StringHeap().HasLarge()) {
    StringHeap().Clear();
    types.reset(dtExtString).reset(dtExtVarBytes).reset(dtExtWideString);
  }
  if (HasFieldsOfTypes(types)) {
    for (PItemHeader item = FFirstItem; item; item = item->Next) FreeComplexFields(RecordOf(item), true);
    for (TCacheItem* e = FCache; e; e = e->Next)
      if (e->Item->Rollback) FreeComplexFields(RecordOf(e->Item->Rollback), true);
  }
  while (FCache) {
    TCacheItem* next = FCache->Next;
    delete FCache;
    FCache = next;
  }
  StringHeap().Clear();
  FBlockMan.FreeAllBlock();
  InitData();
}

void TMemData::InitFields() {
  TData::InitFields();
  FBlockMan.RecordSize = RecordSize();
}

bool TMemData::Fetch(bool) { return false; }

// --- Position ---------------------------------------------------------------------

bool TMemData::GetEOF() { return !FCurrentItem && FEOF; }
bool TMemData::GetBOF() { return !FCurrentItem && FBOF; }
int32_t TMemData::GetRecordCount() { return FRecordCount; }
int32_t TMemData::GetRecNo() { return FCurrentItem ? FCurrentItem->Order + FRecNoOffset : 0; }

void TMemData::SetToBegin() {
  FCurrentItem = nullptr;
  FBOF = true;
  if (FLastItem) FEOF = false;
}

void TMemData::SetToEnd() {
  FCurrentItem = nullptr;
  FEOF = true;
  if (FFirstItem) FBOF = false;
}

void TMemData::SetRecNo(int32_t value) {
  if (!FFirstItem || value <= 0) return;
  auto recNo = [this](PItemHeader item) { return int64_t(item->Order) + FRecNoOffset; };
  PItemHeader current = FCurrentItem ? FCurrentItem : FFirstItem;
  const int64_t toLast = std::llabs(recNo(FLastItem) - value);
  const int64_t toCurrent = std::llabs(recNo(current) - value);
  PItemHeader item;
  bool forward;
  if (value < toLast && value < toCurrent) {
    item = FFirstItem;
    forward = true;
  } else {
    item = toCurrent <= toLast ? current : FLastItem;
    forward = value > recNo(item);
  }
  while (item) {
    if (recNo(item) == value && !OmitRecord(item)) {
      FCurrentItem = item;
      return;
    }
    if (forward) {
      if (!item->Next && !Fetch(false)) return;
      item = item->Next;
    } else {
      item = item->Prev;
    }
  }
}

bool TMemData::OmitRecord(PItemHeader item) {
  if (!item) return true;
  FilterRecBuf = RecordOf(item);
  if (FCachedUpdates && !FFilterItemTypes.Contains(static_cast<TUpdateStatus>(item->Status))) return true;
  if (FilterFunc && !FilterFunc(FilterRecBuf)) return true;
  if (FilterExpression() && !Evaluate(FilterExpression())) return true;
  return false;
}

void TMemData::GetRecord(void* recBuf) {
  if (!FCurrentItem) return;
  if (OmitRecord(FCurrentItem))
    GetNextRecord(recBuf);
  else
    FBlockMan.GetRecord(FCurrentItem, recBuf);
}

void TMemData::GetNextRecord(void* recBuf) {
  if (GetEOF()) return;
  PItemHeader item;
  if (GetBOF()) {
    FBOF = false;
    item = FFirstItem;
  } else {
    item = FCurrentItem ? FCurrentItem->Next : FFirstItem;
  }
  while (item && OmitRecord(item)) item = item->Next;
  if (!item) {
    FCurrentItem = nullptr;
    FEOF = true;
    return;
  }
  FCurrentItem = item;
  if (recBuf) FBlockMan.GetRecord(item, recBuf);
}

void TMemData::GetPriorRecord(void* recBuf) {
  if (GetBOF()) return;
  PItemHeader item;
  if (GetEOF()) {
    FEOF = false;
    item = FLastItem;
  } else {
    item = FCurrentItem ? FCurrentItem->Prev : FLastItem;
  }
  while (item && OmitRecord(item)) item = item->Prev;
  if (!item) {
    FCurrentItem = nullptr;
    FBOF = true;
    return;
  }
  FCurrentItem = item;
  if (recBuf) FBlockMan.GetRecord(item, recBuf);
}

void TMemData::PutRecord(void* recBuf) {
  DA_ASSERT(FCurrentItem, "Assertion failure: no current record", "MemData");
  FBlockMan.PutRecord(FCurrentItem, recBuf);
}

// --- Items ------------------------------------------------------------------------

PItemHeader TMemData::AppendItem() {
  PItemHeader item = FBlockMan.AllocItem();
  item->Prev = FLastItem;
  item->Next = nullptr;
  item->Order = FLastItem ? FLastItem->Order + 1 : 1;
  if (FLastItem)
    FLastItem->Next = item;
  else
    FFirstItem = item;
  FLastItem = item;
  return item;
}

PItemHeader TMemData::InsertItem() {
  if (GetEOF()) return AppendItem();
  if (GetBOF()) FCurrentItem = FFirstItem;
  if (!FCurrentItem) return AppendItem();
  PItemHeader item = FBlockMan.AllocItem();
  item->Next = FCurrentItem;
  item->Prev = FCurrentItem->Prev;
  if (item->Prev)
    item->Prev->Next = item;
  else
    FFirstItem = item;
  FCurrentItem->Prev = item;
  return item;
}

void TMemData::DeleteItem(PItemHeader item) {
  if (item == FCurrentItem) FCurrentItem = item->Next ? item->Next : item->Prev;
  if (item->Prev)
    item->Prev->Next = item->Next;
  else
    FFirstItem = item->Next;
  if (item->Next)
    item->Next->Prev = item->Prev;
  else
    FLastItem = item->Prev;
  if (!FFirstItem) {
    FCurrentItem = nullptr;
    FBOF = FEOF = true;
  }
  FBlockMan.FreeItem(item);
}

void TMemData::ReorderItems(PItemHeader item, int mode) {
  bool forward;
  if (!item || mode == roFull) {
    if (mode != roFull || !FFirstItem) return;
    item = FFirstItem;
    forward = true;
  } else {
    if (!item->Next && !item->Prev) {
      item->Order = 1;
      FRecNoOffset = 0;
      return;
    }
    const int32_t b = item->Next ? item->Next->Order : item->Prev->Order;
    forward = b > (FRecordCount + FRecNoOffset) / 2;
  }
  if (forward) {
    PItemHeader before = item->Prev;
    while (before && OmitRecord(before)) before = before->Prev;
    int32_t c;
    if (before) {
      c = before->Order + 1;
    } else {
      c = 1;
      FRecNoOffset = 0;
    }
    for (PItemHeader p = item; p; p = p->Next)
      if (!OmitRecord(p)) p->Order = c++;
    if (mode == roFull) FRecordCount = c - 1;
  } else {
    PItemHeader after = item->Next;
    while (after && OmitRecord(after)) after = after->Next;
    int32_t c;
    if (after) {
      c = after->Order - 1;
      FRecNoOffset += mode == roInsert ? 1 : -1;
    } else {
      c = FRecordCount;
      FRecNoOffset = 0;
    }
    for (PItemHeader p = item; p; p = p->Prev)
      if (!OmitRecord(p)) p->Order = c--;
  }
}

// --- Changes ----------------------------------------------------------------------

void TMemData::InsertRecord(void* recBuf) {
  PItemHeader previous = FCurrentItem;
  PItemHeader item = InsertItem();
  if (FCachedUpdates) {
    FCurrentItem = item;
    try {
      AddCacheItem(item);
    } catch (...) {
      DeleteItem(item);
      FCurrentItem = previous;
      throw;
    }
    item->Status = usInserted;
    item->UpdateResult = uaNoResult;
  } else {
    FInsertedItem = item;
    try {
      InternalAppend(recBuf);
    } catch (...) {
      FInsertedItem = nullptr;
      if (FCurrentItem == item) FCurrentItem = previous;
      DeleteItem(item);
      FCurrentItem = previous;
      throw;
    }
    FInsertedItem = nullptr;
    FCurrentItem = item;
  }
  FBlockMan.PutRecord(item, recBuf);
  ++FRecordCount;
  ReorderItems(FCurrentItem, roInsert);
}

void TMemData::AppendRecord(void* recBuf) {
  SetToEnd();
  InsertRecord(recBuf);
}

void TMemData::UpdateRecord(void* recBuf) {
  DA_ASSERT(FCurrentItem, "Assertion failure: no current record", "MemData");
  if (FCachedUpdates) {
    UpdateCachedRecord(recBuf);
    return;
  }
  InternalUpdate(recBuf);
  PutRecord(recBuf);
}

void TMemData::DeleteRecord() {
  DA_ASSERT(FCurrentItem, "Assertion failure: no current record", "MemData");
  // Deleting the last record: the source may have one more to follow it.
  if (FCurrentItem == FLastItem) Fetch(false);
  if (FCachedUpdates) {
    if (!DeleteCachedRecord()) return;
    --FRecordCount;
    ReorderItems(FCurrentItem, roDelete);
    return;
  }
  InternalDelete();
  RemoveRecord();
}

void TMemData::RemoveRecord() {
  DA_ASSERT(FCurrentItem, "Assertion failure: no current record", "MemData");
  if (HasComplexFields()) FreeComplexFields(RecordOf(FCurrentItem), true);
  DeleteItem(FCurrentItem);
  --FRecordCount;
  ReorderItems(FCurrentItem, roDelete);
}

void TMemData::ReleaseAndDeleteItem(PItemHeader item) {
  if (HasComplexFields()) FreeComplexFields(RecordOf(item), true);
  DeleteItem(item);
}

// --- Bookmarks and statuses -------------------------------------------------------

void TMemData::GetBookmark(TRecBookmark* bookmark) {
  bookmark->RefreshIteration = static_cast<int32_t>(FRefreshIteration);
  bookmark->Item = FCurrentItem;
  bookmark->Stamp = FCurrentItem ? FCurrentItem->Stamp : 0;
  bookmark->Order = FCurrentItem ? GetRecNo() : -1;
}

void TMemData::SetToBookmark(const TRecBookmark* bookmark) {
  // The item is trusted only while it is still the very item the bookmark
  // saw: a live block, in use, with the same stamp.
  if (bookmark->RefreshIteration == static_cast<int32_t>(FRefreshIteration) && bookmark->Item &&
      FBlockMan.IsLiveItem(bookmark->Item) && static_cast<PItemHeader>(bookmark->Item)->Stamp == bookmark->Stamp) {
    FCurrentItem = static_cast<PItemHeader>(bookmark->Item);
    FBOF = FEOF = false;
    return;
  }
  TData::SetToBookmark(bookmark);
}

bool TMemData::BookmarkValid(const TRecBookmark* bookmark) {
  return bookmark && !(bookmark->Order == -1 && !bookmark->Item);
}

int TMemData::CompareBookmarks(const TRecBookmark* first, const TRecBookmark* second) {
  if (first && second && first->RefreshIteration == second->RefreshIteration && first->Item == second->Item &&
      first->Stamp == second->Stamp)
    return 0;
  return TData::CompareBookmarks(first, second);
}

TUpdateStatus TMemData::GetUpdateStatus() {
  return FCurrentItem ? static_cast<TUpdateStatus>(FCurrentItem->Status) : usUnmodified;
}

TUpdateAction TMemData::GetUpdateResult() {
  return FCurrentItem ? static_cast<TUpdateAction>(FCurrentItem->UpdateResult) : uaNoResult;
}

void TMemData::SetCacheRecBuf(void* newBuf, void* oldBuf) {
  FNewCacheRecBuf = newBuf;
  FOldCacheRecBuf = oldBuf;
}

bool TMemData::FilterUpdated() {
  ReorderItems(nullptr, roFull);
  const bool none = FRecordCount == 0;
  if (none) FEOF = true;
  return none;
}

void TMemData::SetFilterItemTypes(TUpdateStatusSet value) {
  if (value == FFilterItemTypes) return;
  FFilterItemTypes = value;
  FilterUpdated();
}
