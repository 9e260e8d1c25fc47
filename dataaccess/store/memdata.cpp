// The in-memory record list: block allocation of items, the list and its
// position, record numbers, filtering and bookmarks.
#include "dataaccess/store/memdata.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/memdata_internal.h"
#include "dataaccess/store/stringheap.h"
#include "platform/db/virtualfunctions.h"
#include "platform/rtl/typinfo.h"

namespace tarnel::dataaccess {

IMPLEMENT_CLASS(TMemData)

namespace {

// One generation counter for every list of the program: a bookmark taken
// before a refresh never matches an item of the refreshed list.
uint32_t gRefreshIteration = 1;

} // namespace

void ResetRefreshIterations() { gRefreshIteration = 1; }

namespace {

// Blocks of closed lists, kept for the next list of the same record size:
// a dataset opened again fills memory that is already mapped, instead of
// taking fresh pages from the system (a fault each) and giving them back
// at the close. At most kCachedBytes are kept, in any number of blocks.
class TBlockCache {
public:
  static constexpr size_t kCachedBytes = size_t(32) << 20;

  void* Take(size_t bytes) {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = FBlocks.size(); i-- > 0;)
      if (FBlocks[i].Bytes == bytes) {
        void* block = FBlocks[i].Block;
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(i));
        FTotal -= bytes;
        return block;
      }
    return nullptr;
  }
  // Keeps the block, or frees it when the cache is full.
  void Give(void* block, size_t bytes) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      if (FTotal + bytes <= kCachedBytes) {
        try {
          FBlocks.push_back({block, bytes});
          FTotal += bytes;
          return;
        } catch (...) {
        }
      }
    }
    std::free(block);
  }

private:
  struct TEntry {
    void* Block;
    size_t Bytes;
  };
  std::mutex FLock;
  std::vector<TEntry> FBlocks;
  size_t FTotal = 0;
};

TBlockCache& BlockCache() {
  // Never destroyed: lists freed by static destructors may still give
  // blocks back.
  static TBlockCache* cache = new TBlockCache();
  return *cache;
}

} // namespace

// --- TBlockManager ----------------------------------------------------------------

TBlockHeader*& TBlockManager::TableSlot(uint32_t index) {
  if (!FBlockTable) FBlockTable = std::make_unique<std::unique_ptr<TBlockHeader*[]>[]>(TablePages);
  std::unique_ptr<TBlockHeader*[]>& page = FBlockTable[index >> TablePageBits];
  if (!page) page = std::make_unique<TBlockHeader*[]>(TablePageSize);
  return page[index & (TablePageSize - 1)];
}

TBlockHeader* TBlockManager::AllocBlock(uint16_t itemCount) { return NewBlock(itemCount, true); }

TBlockHeader* TBlockManager::NewBlock(uint16_t itemCount, bool clearStamps) {
  DA_ASSERT(itemCount >= 1 && itemCount <= MaxItemCount, "Assertion failure: block size", "MemData");
  const bool reuse = !FFreeIndexes.empty();
  const uint32_t index = reuse ? FFreeIndexes.back() : FBlockCount;
  // Links of the last index must still fit 32 bits with the 1 added.
  if (index >= (UINT32_MAX >> ItemIndexBits)) throw std::bad_alloc();
  TBlockHeader*& slot = TableSlot(index);
  // Freeing a block then never needs memory for its index.
  FFreeIndexes.reserve(FBlockCount + 1);
  const size_t bytes = BlockHeaderSize + size_t(itemCount) * (ItemHeaderSize + RecordSize);
  auto* block = static_cast<TBlockHeader*>(BlockCache().Take(bytes));
  if (!block) block = static_cast<TBlockHeader*>(std::malloc(bytes));
  if (!block) throw std::bad_alloc();
  try {
    FLiveBlocks[reinterpret_cast<uintptr_t>(block)] = bytes;
  } catch (...) {
    BlockCache().Give(block, bytes);
    throw;
  }
  if (reuse)
    FFreeIndexes.pop_back();
  else
    ++FBlockCount;
  block->ItemCount = itemCount;
  block->UsedItems = itemCount;
  block->Index = index;
  // Until its owner makes them items in use, none is live for a bookmark.
  if (clearStamps)
    for (int i = 0; i < itemCount; ++i) ItemAt(block, i)->Stamp = 0;
  block->Test = FreeFlag;
  block->Prev = nullptr;
  block->Next = FFirstBlock;
  if (FFirstBlock) FFirstBlock->Prev = block;
  FFirstBlock = block;
  // Published last: a reader finds the block only once it is whole.
  slot = block;
  return block;
}

TBlockHeader* TBlockManager::BlockOf(const void* item) const {
  const auto address = reinterpret_cast<uintptr_t>(item);
  // Items are mostly taken from the block allocated last: no search then.
  if (FFirstBlock) {
    const auto first = reinterpret_cast<uintptr_t>(FFirstBlock);
    if (address >= first + BlockHeaderSize &&
        address < first + BlockHeaderSize + size_t(FFirstBlock->ItemCount) * (ItemHeaderSize + RecordSize))
      return FFirstBlock;
  }
  auto it = FLiveBlocks.upper_bound(address);
  if (it == FLiveBlocks.begin()) return nullptr;
  --it;
  if (address < it->first + BlockHeaderSize || address >= it->first + it->second) return nullptr;
  return reinterpret_cast<TBlockHeader*>(it->first);
}

uint32_t TBlockManager::LinkOf(const TItemHeader* item) const {
  if (!item) return 0;
  const TBlockHeader* block = BlockOf(item);
  DA_ASSERT(block, "Assertion failure: item of no block", "MemData");
  const auto offset = reinterpret_cast<uintptr_t>(item) - reinterpret_cast<uintptr_t>(block) - BlockHeaderSize;
  const auto index = static_cast<uint32_t>(offset / static_cast<uintptr_t>(ItemHeaderSize + RecordSize));
  return ((block->Index << ItemIndexBits) | index) + 1;
}

void TBlockManager::FreeBlock(TBlockHeader* block) {
  DA_ASSERT(block->Test == FreeFlag, "Assertion failure: invalid block", "MemData");
  if (block == FFreshBlock) FFreshBlock = nullptr;
  if (block->Prev)
    block->Prev->Next = block->Next;
  else
    FFirstBlock = block->Next;
  if (block->Next) block->Next->Prev = block->Prev;
  const auto live = FLiveBlocks.find(reinterpret_cast<uintptr_t>(block));
  const size_t bytes = live->second;
  FLiveBlocks.erase(live);
  TableSlot(block->Index) = nullptr;
  FFreeIndexes.push_back(block->Index);
  BlockCache().Give(block, bytes);
}

void TBlockManager::FreeAllBlock() {
  while (FFirstBlock) {
    TBlockHeader* next = FFirstBlock->Next;
    BlockCache().Give(FFirstBlock, FLiveBlocks.at(reinterpret_cast<uintptr_t>(FFirstBlock)));
    FFirstBlock = next;
  }
  FLiveBlocks.clear();
  FBlockTable.reset();
  FBlockCount = 0;
  FFreeIndexes.clear();
  FFirstFree = 0;
  FFreshBlock = nullptr;
  FUsedItems = 0;
}

void TBlockManager::PushFree(PItemHeader item, uint32_t link) {
  item->PrevLink = 0;
  item->NextLink = FFirstFree;
  if (FFirstFree) ItemOf(FFirstFree)->PrevLink = link;
  FFirstFree = link;
}

void TBlockManager::UnlinkFree(PItemHeader item) {
  if (item->PrevLink)
    ItemOf(item->PrevLink)->NextLink = item->NextLink;
  else
    FFirstFree = item->NextLink;
  if (item->NextLink) ItemOf(item->NextLink)->PrevLink = item->PrevLink;
}

void TBlockManager::AddFreeBlock() {
  // The items the fresh block still has go to the free list: pushed from
  // the back, so they come out in address order.
  if (FFreshBlock) {
    for (int i = FFreshBlock->ItemCount - 1; i >= FFreshNext; --i) {
      PItemHeader item = ItemAt(FFreshBlock, i);
      item->Stamp = 0;
      PushFree(item, ((FFreshBlock->Index << ItemIndexBits) | static_cast<uint32_t>(i)) + 1);
    }
    FFreshBlock = nullptr;
  }
  // A DefaultItemCount above the item-number range still gets MaxItemCount.
  // Its items are touched only when taken: IsLiveItem knows the untaken ones.
  const size_t wanted = std::min<size_t>(std::max<size_t>({FUsedItems / 4, DefaultItemCount, 1}), GrowthLimit);
  TBlockHeader* block = NewBlock(static_cast<uint16_t>(wanted), false);
  block->UsedItems = 0;
  FFreshBlock = block;
  FFreshNext = 0;
}

PItemHeader TBlockManager::AllocItem() {
  uint32_t link;
  return AllocItem(link);
}

PItemHeader TBlockManager::AllocItem(uint32_t& link) {
  PItemHeader item;
  TBlockHeader* block;
  if (FFirstFree) {
    link = FFirstFree;
    item = ItemOf(link);
    DA_ASSERT(item->Stamp == 0, "Assertion failure: item taken twice", "MemData");
    UnlinkFree(item);
    block = BlockAt((link - 1) >> ItemIndexBits);
  } else {
    if (!FFreshBlock || FFreshNext >= FFreshBlock->ItemCount) AddFreeBlock();
    block = FFreshBlock;
    link = ((block->Index << ItemIndexBits) | static_cast<uint32_t>(FFreshNext)) + 1;
    item = ItemAt(block, FFreshNext++);
    // Items are taken in address order: the memory a few ahead is asked
    // for now, so that it is at hand when they are.
    if (FFreshNext + 8 < block->ItemCount) __builtin_prefetch(ItemAt(block, FFreshNext + 8), 1);
  }
  MarkUsed(item);
  ++block->UsedItems;
  ++FUsedItems;
  return item;
}

int TBlockManager::AllocRun(PItemHeader* items, uint32_t& firstLink, int count, uint32_t prevLink,
                            int32_t firstOrder, const void* record) {
  if (FFirstFree || count <= 1) {
    PItemHeader item = AllocItem(firstLink);
    items[0] = item;
    item->PrevLink = prevLink;
    item->Order = firstOrder;
    if (record) CopyBytes(GetRecordData(item), record, static_cast<size_t>(RecordSize));
    return 1;
  }
  if (!FFreshBlock || FFreshNext >= FFreshBlock->ItemCount) AddFreeBlock();
  TBlockHeader* block = FFreshBlock;
  const int n = std::min(count, block->ItemCount - FFreshNext);
  firstLink = ((block->Index << ItemIndexBits) | static_cast<uint32_t>(FFreshNext)) + 1;
  char* at = reinterpret_cast<char*>(ItemAt(block, FFreshNext));
  const size_t stride = static_cast<size_t>(ItemHeaderSize + RecordSize);
  const size_t recordSize = static_cast<size_t>(RecordSize);
  // The stamp is counted in a local: the items' stores could otherwise be
  // taken to change it, and it would go through memory on every item.
  uint16_t stamp = FNextStamp;
  for (int i = 0; i < n; ++i, at += stride) {
    auto* item = reinterpret_cast<PItemHeader>(at);
    items[i] = item;
    const uint32_t link = firstLink + static_cast<uint32_t>(i);
    item->PrevLink = i == 0 ? prevLink : link - 1;
    item->NextLink = i + 1 < n ? link + 1 : 0;
    item->Order = firstOrder + i;
    if (++stamp == 0) ++stamp;
    item->Stamp = stamp;
    item->Status = usUnmodified;
    if (record) CopyBytes(at + ItemHeaderSize, record, recordSize);
  }
  FNextStamp = stamp;
  FFreshNext += n;
  block->UsedItems = static_cast<uint16_t>(block->UsedItems + n);
  FUsedItems += static_cast<size_t>(n);
  return n;
}

PItemHeader TBlockManager::InitBlockItem(TBlockHeader* block, int index) {
  DA_ASSERT(index >= 0 && index < block->ItemCount, "Assertion failure: item index out of the block", "MemData");
  PItemHeader item = ItemAt(block, index);
  MarkUsed(item);
  ++FUsedItems;
  return item;
}

void TBlockManager::MarkUsed(PItemHeader item) {
  item->PrevLink = item->NextLink = 0;
  item->Status = usUnmodified;
  item->Order = 0;
  if (++FNextStamp == 0) ++FNextStamp;
  item->Stamp = FNextStamp;
}

void TBlockManager::FreeItem(PItemHeader item) {
  TBlockHeader* block = BlockOf(item);
  DA_ASSERT(block && item->Stamp != 0, "Assertion failure: item freed twice", "MemData");
  item->Stamp = 0;
  --FUsedItems;
  if (block->UsedItems > 1) {
    PushFree(item, LinkOf(item));
    --block->UsedItems;
    return;
  }
  // The block's last item: the whole block goes back at once. Its items
  // never taken are on no list.
  const int listed = block == FFreshBlock ? FFreshNext : block->ItemCount;
  for (int i = 0; i < listed; ++i) {
    PItemHeader other = ItemAt(block, i);
    if (other == item) continue;
    DA_ASSERT(other->Stamp == 0, "Assertion failure: used item in a free block", "MemData");
    UnlinkFree(other);
  }
  FreeBlock(block);
}

void TBlockManager::PutRecord(PItemHeader item, const void* recBuf) const {
  CopyBytes(GetRecordData(item), recBuf, static_cast<size_t>(RecordSize));
}

void TBlockManager::GetRecord(PItemHeader item, void* recBuf) const {
  CopyBytes(recBuf, GetRecordData(item), static_cast<size_t>(RecordSize));
}

void TBlockManager::CopyRecord(PItemHeader source, PItemHeader dest) const {
  CopyBytes(GetRecordData(dest), GetRecordData(source), static_cast<size_t>(RecordSize));
}

bool TBlockManager::IsLiveItem(const void* item) const {
  const TBlockHeader* block = BlockOf(item);
  if (!block) return false;
  const uintptr_t first = reinterpret_cast<uintptr_t>(block) + BlockHeaderSize;
  const auto address = reinterpret_cast<uintptr_t>(item);
  const uintptr_t stride = static_cast<uintptr_t>(ItemHeaderSize + RecordSize);
  if ((address - first) % stride != 0) return false;
  // The fresh block's untaken items hold whatever the memory held before.
  if (block == FFreshBlock && (address - first) / stride >= static_cast<uintptr_t>(FFreshNext)) return false;
  return static_cast<const TItemHeader*>(item)->Stamp != 0;
}

// --- TMemData: life cycle ---------------------------------------------------------

namespace {
// The reads a plain slot stands for.
std::array<const void*, 3> ReadFunctions(TData* data) {
  return VirtualFunctionsOf(data, &TData::ReadScalar, &TData::GetNull, &TData::DateTimeToNative);
}

// The operations GetNextRecordInfo takes together, and itself (which the
// memory dataset's step passes by).
std::array<const void*, 5> StepFunctions(TData* data) {
  return VirtualFunctionsOf(data, &TData::GetNextRecord, &TData::GetBOF, &TData::GetEOF, &TData::GetRecordInfo,
                            &TData::GetNextRecordInfo);
}
} // namespace

// While the constructor runs the object is a TMemData, whatever it will
// be: what it reaches now are this class's own reads and steps, which a
// descendant that overrides any of them no longer runs.
TMemData::TMemData() : FOwnReads(ReadFunctions(this)), FOwnSteps(StepFunctions(this)) { InitData(); }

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
    for (PItemHeader item = FFirstItem; item; item = FBlockMan.Next(item)) FreeComplexFields(RecordOf(item), true);
    for (TCacheItem* e = FCache; e; e = e->Next)
      if (PItemHeader rollback = RollbackOf(e->Item)) FreeComplexFields(RecordOf(rollback), true);
  }
  FChanges.clear();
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

bool TMemData::GetNull(int fieldNo, void* recBuf) {
  if (Fields().Items(fieldNo - 1)->HasParent()) return TData::GetNull(fieldNo, recBuf);
  const auto* bits = static_cast<const uint8_t*>(recBuf) + DataSize();
  return (bits[(fieldNo - 1) >> 3] >> ((fieldNo - 1) & 7)) & 1;
}

bool TMemData::ReadScalar(TFieldDesc* field, int fieldNo, void* recBuf, void* dest) {
  if (field->HasParent()) return TData::ReadScalar(field, fieldNo, recBuf, dest);
  const auto* bits = static_cast<const uint8_t*>(recBuf) + DataSize();
  if ((bits[(fieldNo - 1) >> 3] >> ((fieldNo - 1) & 7)) & 1) return false;
  // Whole numbers, floats, currency and booleans are copied as they lie;
  // dates and times take the store's own conversion to their native form.
  const char* slot = static_cast<const char*>(recBuf) + field->Offset;
  switch (field->DataType) {
    case dtInt8: std::memcpy(dest, slot, 1); return true;
    case dtInt16:
    case dtUInt16:
    case dtBoolean: std::memcpy(dest, slot, 2); return true;
    case dtInt32: std::memcpy(dest, slot, 4); return true;
    case dtFloat:
    case dtCurrency:
    case dtInt64: std::memcpy(dest, slot, 8); return true;
    case dtDate: DateTimeToNative(LoadSlot<double>(slot), dest, dtkDate); return true;
    case dtTime: DateTimeToNative(LoadSlot<double>(slot), dest, dtkTime); return true;
    case dtDateTime: DateTimeToNative(LoadSlot<double>(slot), dest, dtkMilliseconds); return true;
    default: break;
  }
  GetFieldData(field, recBuf, dest);
  return true;
}

bool TMemData::GetPlainSlot(int fieldNo, TPlainSlot& slot) {
  if (fieldNo < 1 || fieldNo > GetFieldCount() || !FOwnReads[0] || ReadFunctions(this) != FOwnReads) return false;
  const TFieldDesc* field = Fields().Items(fieldNo - 1);
  if (field->HasParent()) return false;
  // As ReadScalar copies them; a date as DateTimeToNative takes it.
  slot.Kind = TPlainSlot::TKind::Bytes;
  slot.Size = 0;
  switch (field->DataType) {
    case dtInt8: slot.Size = 1; break;
    case dtInt16:
    case dtUInt16:
    case dtBoolean: slot.Size = 2; break;
    case dtInt32: slot.Size = 4; break;
    case dtFloat:
    case dtCurrency:
    case dtInt64: slot.Size = 8; break;
    case dtDate: slot.Kind = TPlainSlot::TKind::Date; break;
    case dtString: slot.Kind = TPlainSlot::TKind::Text; break;
    default: return false;
  }
  slot.Offset = field->Offset;
  slot.NullByte = DataSize() + ((fieldNo - 1) >> 3);
  slot.NullMask = static_cast<uint8_t>(1u << ((fieldNo - 1) & 7));
  return true;
}

void TMemData::SetNull(int fieldNo, void* recBuf, bool value) {
  TFieldDesc* field = Fields().Items(fieldNo - 1);
  if (field->HasParent()) {
    TData::SetNull(fieldNo, recBuf, value);
    return;
  }
  uint8_t& bits = static_cast<uint8_t*>(recBuf)[DataSize() + ((fieldNo - 1) >> 3)];
  const uint8_t bit = static_cast<uint8_t>(1u << ((fieldNo - 1) & 7));
  bits = value ? static_cast<uint8_t>(bits | bit) : static_cast<uint8_t>(bits & ~bit);
  if (value) ClearBlobOnNull(field, recBuf);
}

void TMemData::MarkTopLevelFieldsNull(void* recBuf) {
  auto* bits = static_cast<uint8_t*>(recBuf) + DataSize();
  const int count = GetFieldCount();
  for (int i = 0; i < count; ++i)
    if (!Fields().Items(i)->HasParent()) bits[i >> 3] = static_cast<uint8_t>(bits[i >> 3] | (1u << (i & 7)));
}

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
  PItemHeader last = FLastItem;
  if (MayOmit()) {
    // Hidden items keep stale orders, which would send the walk the wrong
    // way: the distances are taken from the nearest visible items.
    auto visibleNear = [this](PItemHeader item) -> PItemHeader {
      for (PItemHeader p = item; p; p = FBlockMan.Prev(p))
        if (!OmitRecord(p)) return p;
      for (PItemHeader p = item; p; p = FBlockMan.Next(p))
        if (!OmitRecord(p)) return p;
      return nullptr;
    };
    current = visibleNear(current);
    last = visibleNear(last);
    if (!current || !last) return;
  }
  const int64_t toLast = std::llabs(recNo(last) - value);
  const int64_t toCurrent = std::llabs(recNo(current) - value);
  PItemHeader item;
  bool forward;
  if (value < toLast && value < toCurrent) {
    item = FFirstItem;
    forward = true;
  } else {
    item = toCurrent <= toLast ? current : last;
    forward = value > recNo(item);
  }
  auto walk = [&](PItemHeader from, bool ahead, bool fetch) {
    for (PItemHeader p = from; p;) {
      if (recNo(p) == value && !OmitRecord(p)) {
        FCurrentItem = p;
        return true;
      }
      if (ahead) {
        if (!p->NextLink && !(fetch && Fetch(false))) return false;
        p = FBlockMan.Next(p);
      } else {
        p = FBlockMan.Prev(p);
      }
    }
    return false;
  };
  // The short way first; with hidden items about, the whole list (as
  // loaded) when that misses.
  if (!walk(item, forward, true) && MayOmit() && !(item == FFirstItem && forward)) walk(FFirstItem, true, false);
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
    item = FCurrentItem ? FBlockMan.Next(FCurrentItem) : FFirstItem;
  }
  if (MayOmit())
    while (item && OmitRecord(item)) item = FBlockMan.Next(item);
  if (!item) {
    FCurrentItem = nullptr;
    FEOF = true;
    return;
  }
  StepTo(item, recBuf);
}

void TMemData::GetPriorRecord(void* recBuf) {
  if (GetBOF()) return;
  PItemHeader item;
  if (GetEOF()) {
    FEOF = false;
    item = FLastItem;
  } else {
    item = FCurrentItem ? FBlockMan.Prev(FCurrentItem) : FLastItem;
  }
  while (item && OmitRecord(item)) item = FBlockMan.Prev(item);
  if (!item) {
    FCurrentItem = nullptr;
    FBOF = true;
    return;
  }
  FCurrentItem = item;
  if (recBuf) FBlockMan.GetRecord(item, recBuf);
}

bool TMemData::SeekMatching(const std::function<bool(const void* recData)>& match, bool backwards) {
  for (;;) {
    if (backwards ? GetBOF() : GetEOF()) return false;
    PItemHeader item;
    if (backwards)
      item = GetEOF() ? FLastItem : FCurrentItem ? FBlockMan.Prev(FCurrentItem) : FLastItem;
    else
      item = GetBOF() ? FFirstItem : FCurrentItem ? FBlockMan.Next(FCurrentItem) : FFirstItem;
    PItemHeader last = nullptr;
    // Items of a block mostly follow each other in memory: fetching a few
    // ahead by address hides the wait for each next one (a prefetch of an
    // address past the block costs nothing and never faults).
    const ptrdiff_t ahead = (backwards ? -8 : 8) * static_cast<ptrdiff_t>(TBlockManager::ItemHeaderSize + RecordSize());
    const bool mayOmit = MayOmit();
    for (; item; item = backwards ? FBlockMan.Prev(item) : FBlockMan.Next(item)) {
      __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(item) + ahead));
      last = item;
      if ((mayOmit && OmitRecord(item)) || !match(RecordOf(item))) continue;
      FCurrentItem = item;
      FBOF = FEOF = false;
      return true;
    }
    // Past the loaded records: the step from the last one seen fetches
    // more where the source can, or ends the walk.
    if (last) {
      FCurrentItem = last;
      FBOF = FEOF = false;
    }
    if (backwards)
      GetPriorRecord(nullptr);
    else
      GetNextRecord(nullptr);
    if (backwards ? GetBOF() : GetEOF()) return false;
    if (match(RecordOf(FCurrentItem))) return true;
  }
}

void TMemData::PutRecord(void* recBuf) {
  DA_ASSERT(FCurrentItem, "Assertion failure: no current record", "MemData");
  FBlockMan.PutRecord(FCurrentItem, recBuf);
}

// --- Items ------------------------------------------------------------------------

PItemHeader TMemData::AppendItem() {
  uint32_t link;
  PItemHeader item = FBlockMan.AllocItem(link);
  // Appending mostly takes the item after the last one in the same block,
  // whose link is one less: no look-up of the last item's block then.
  const bool besideLast = FLastItem && ((link - 1) & (TBlockManager::MaxItemCount - 1)) != 0 &&
                          reinterpret_cast<char*>(item) - reinterpret_cast<char*>(FLastItem) ==
                              TBlockManager::ItemHeaderSize + FBlockMan.RecordSize;
  if (besideLast)
    item->PrevLink = link - 1;
  else
    FBlockMan.SetPrev(item, FLastItem);
  item->Order = FLastItem ? FLastItem->Order + 1 : 1;
  if (FLastItem)
    FLastItem->NextLink = link;
  else
    FFirstItem = item;
  FLastItem = item;
  return item;
}

void TMemData::AppendItems(PItemHeader* items, int count, const void* record) {
  // Runs of items side by side from the fresh block, each written in one
  // pass, header and record: one call for a run, not one a record.
  for (int done = 0; done < count;) {
    const uint32_t lastLink = FBlockMan.LinkOf(FLastItem);
    const int32_t order = FLastItem ? FLastItem->Order + 1 : 1;
    uint32_t link;
    const int n = FBlockMan.AllocRun(items + done, link, count - done, lastLink, order, record);
    if (FLastItem)
      FLastItem->NextLink = link;
    else
      FFirstItem = items[done];
    FLastItem = items[done + n - 1];
    done += n;
  }
}

PItemHeader TMemData::InsertItem() {
  if (GetEOF()) return AppendItem();
  if (GetBOF()) FCurrentItem = FFirstItem;
  if (!FCurrentItem) return AppendItem();
  PItemHeader item = FBlockMan.AllocItem();
  PItemHeader before = FBlockMan.Prev(FCurrentItem);
  FBlockMan.SetNext(item, FCurrentItem);
  FBlockMan.SetPrev(item, before);
  if (before)
    FBlockMan.SetNext(before, item);
  else
    FFirstItem = item;
  FBlockMan.SetPrev(FCurrentItem, item);
  return item;
}

void TMemData::DeleteItem(PItemHeader item) {
  PItemHeader before = FBlockMan.Prev(item), after = FBlockMan.Next(item);
  if (item == FCurrentItem) FCurrentItem = after ? after : before;
  // The neighbours take over the item's links as they stand.
  if (before)
    before->NextLink = item->NextLink;
  else
    FFirstItem = after;
  if (after)
    after->PrevLink = item->PrevLink;
  else
    FLastItem = before;
  if (!FFirstItem) {
    FCurrentItem = nullptr;
    FBOF = FEOF = true;
  }
  FChanges.erase(item);
  FBlockMan.FreeItem(item);
}

void TMemData::ReorderItems(PItemHeader item, int mode) {
  bool forward;
  if (!item || mode == roFull) {
    if (mode != roFull) return;
    if (!FFirstItem) {
      // The last record went (a reverted insert): nothing is left to count.
      FRecordCount = 0;
      FRecNoOffset = 0;
      return;
    }
    item = FFirstItem;
    forward = true;
  } else {
    if (!item->NextLink && !item->PrevLink) {
      item->Order = 1;
      FRecNoOffset = 0;
      return;
    }
    const int32_t b = item->NextLink ? FBlockMan.Next(item)->Order : FBlockMan.Prev(item)->Order;
    forward = b > (FRecordCount + FRecNoOffset) / 2;
  }
  if (forward) {
    PItemHeader before = FBlockMan.Prev(item);
    while (before && OmitRecord(before)) before = FBlockMan.Prev(before);
    int32_t c;
    if (before) {
      c = before->Order + 1;
    } else {
      c = 1;
      FRecNoOffset = 0;
    }
    for (PItemHeader p = item; p; p = FBlockMan.Next(p))
      if (!OmitRecord(p)) p->Order = c++;
    if (mode == roFull) FRecordCount = c - 1;
  } else {
    PItemHeader after = FBlockMan.Next(item);
    while (after && OmitRecord(after)) after = FBlockMan.Next(after);
    int32_t c;
    if (after) {
      c = after->Order - 1;
      FRecNoOffset += mode == roInsert ? 1 : -1;
    } else {
      c = FRecordCount;
      FRecNoOffset = 0;
    }
    for (PItemHeader p = item; p; p = FBlockMan.Prev(p))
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
  // A record the filter hides takes no number and does not count; it
  // borrows a neighbour's order so that the next renumbering starts from a
  // sensible side.
  if (OmitRecord(item)) {
    PItemHeader neighbour = item->NextLink ? FBlockMan.Next(item) : FBlockMan.Prev(item);
    item->Order = neighbour ? neighbour->Order : 1;
    return;
  }
  ++FRecordCount;
  ReorderItems(FCurrentItem, roInsert);
}

void TMemData::AppendRecord(void* recBuf) {
  SetToEnd();
  InsertRecord(recBuf);
}

void TMemData::UpdateRecord(void* recBuf) {
  DA_ASSERT(FCurrentItem, "Assertion failure: no current record", "MemData");
  PItemHeader item = FCurrentItem;
  const bool wasShown = !OmitRecord(item);
  if (FCachedUpdates) {
    UpdateCachedRecord(recBuf);
  } else {
    InternalUpdate(recBuf);
    PutRecord(recBuf);
  }
  // An edit that moves the record out of the filter takes it out of the
  // count and the numbering, as a delete would.
  if (wasShown && OmitRecord(item)) {
    --FRecordCount;
    ReorderItems(item, roDelete);
  }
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

void TMemData::GetRecordInfo(int32_t& recNo, TUpdateStatus& status, TRecBookmark* bookmark) {
  FillRecordInfo(recNo, status, bookmark);
}

TGetResult TMemData::GetNextRecordInfo(void* recBuf, int32_t& recNo, TUpdateStatus& status, void* bookmark) {
  // The object is whole by the first step: whether a descendant moves its
  // own way is known from then on.
  if (FStepsOwn < 0) FStepsOwn = FOwnSteps[0] && StepFunctions(this) == FOwnSteps;
  if (!FStepsOwn) return TData::GetNextRecordInfo(recBuf, recNo, status, bookmark);
  // The step of a scan is GetNextRecord's main path, taken without the
  // call and the checks of the ends it needs from anywhere else.
  if (StepForward(recBuf, recNo, status, bookmark)) return grOK;
  TMemData::GetNextRecord(recBuf);
  if (!FCurrentItem) {
    if (FBOF) return grBOF;
    if (FEOF) return grEOF;
  }
  TMemData::GetRecordInfo(recNo, status, new (bookmark) TRecBookmark);
  return grOK;
}

TUpdateAction TMemData::GetUpdateResult() { return FCurrentItem ? UpdateResultOf(FCurrentItem) : uaNoResult; }

PItemHeader TMemData::RollbackOf(PItemHeader item) const {
  auto it = FChanges.find(item);
  return it == FChanges.end() ? nullptr : it->second.Rollback;
}

TUpdateAction TMemData::UpdateResultOf(PItemHeader item) const {
  auto it = FChanges.find(item);
  return it == FChanges.end() ? uaNoResult : static_cast<TUpdateAction>(it->second.UpdateResult);
}

void TMemData::SetRollback(PItemHeader item, PItemHeader rollback) {
  if (rollback) {
    FChanges[item].Rollback = rollback;
    return;
  }
  auto it = FChanges.find(item);
  if (it == FChanges.end()) return;
  it->second.Rollback = nullptr;
  if (it->second.UpdateResult == uaNoResult) FChanges.erase(it);
}

void TMemData::SetUpdateResult(PItemHeader item, TUpdateAction result) {
  if (result != uaNoResult) {
    FChanges[item].UpdateResult = static_cast<uint8_t>(result);
    return;
  }
  auto it = FChanges.find(item);
  if (it == FChanges.end()) return;
  it->second.UpdateResult = uaNoResult;
  if (!it->second.Rollback) FChanges.erase(it);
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

}  // namespace tarnel::dataaccess
