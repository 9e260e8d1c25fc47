// The in-memory record list: record items from fixed-size blocks in a
// doubly linked list, with a current position, incremental record numbers,
// filtering, bookmarks and the log of cached updates.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "dataaccess/store/data.h"

namespace tarnel::dataaccess {

struct TBlockHeader;

// The header in front of each record of the list: 15 bytes, packed. Its
// size is odd, and so is RecordSize, so the item stride is even; with the
// odd block header every record lies on an even address. The links are
// 32-bit numbers of items within their manager (see TBlockManager), not
// pointers, which keeps the header small on 64-bit builds. What only
// changed records need (the old version, the result of applying) lives
// beside the list, and the block of an item is found by its address.
#pragma pack(push, 1)
struct TItemHeader {
  uint32_t PrevLink;  // in the list, or in the free list; 0 for none
  uint32_t NextLink;
  int32_t Order;
  // 0 while free. Tells a reused item from the one a bookmark saw: a new
  // item takes the next of 65,535 stamps, so a stale bookmark is taken for
  // a reused item only when its slot is reused after exactly a multiple of
  // that many allocations (and then lands on a live record, as a bookmark
  // found by its number does).
  uint16_t Stamp;
  uint8_t Status;  // TUpdateStatus
};

struct TBlockHeader {
  uint16_t ItemCount;
  uint16_t UsedItems;
  TBlockHeader* Prev;
  TBlockHeader* Next;
  uint32_t Index;  // in the manager's block table
  uint8_t Test;    // 0xDD
};
#pragma pack(pop)

static_assert(sizeof(TItemHeader) % 2 == 1 && sizeof(TBlockHeader) % 2 == 1,
              "odd headers keep records on even addresses");

using PItemHeader = TItemHeader*;

// Allocates record items in blocks, so that a fetch of many rows makes few
// allocations: a new block of free items holds a quarter as many items as
// are in use (at least DefaultItemCount, 10 after construction, at most
// GrowthLimit), so small lists stay small and large ones pay almost
// nothing per record. Freed items are taken first; then the newest block's
// items in address order, each touched only when it is taken (they join
// the free list only if a block is added before they are all taken). A
// source may allocate a block of its own size (up to MaxItemCount) and
// fill its items with InitBlockItem. A block is returned as soon as its
// last item is freed.
//
// An item's link is 1 + (its block's index in the block table << 14 | its
// index in the block); 0 links nothing. Next and Prev follow links with a
// table look-up; setting a link finds the target's block by address. The
// table is a fixed directory of fixed-size pages that never move, so a
// reader following links while another thread adds blocks (under the
// lock that guards linking) never sees the table reallocated.
class TBlockManager {
public:
  static constexpr uint8_t FreeFlag = 0xDD;
  static constexpr int ItemHeaderSize = sizeof(TItemHeader);
  static constexpr int BlockHeaderSize = sizeof(TBlockHeader);
  static constexpr int ItemIndexBits = 14;
  static constexpr uint16_t MaxItemCount = 1u << ItemIndexBits;
  static constexpr uint16_t GrowthLimit = 2048;
  // The block table: TablePages pages of TablePageSize block pointers.
  static constexpr int TablePageBits = 11;
  static constexpr uint32_t TablePageSize = 1u << TablePageBits;
  static constexpr uint32_t TablePages = 1u << (32 - ItemIndexBits - TablePageBits);

  TBlockManager() = default;
  ~TBlockManager() { FreeAllBlock(); }
  TBlockManager(const TBlockManager&) = delete;
  TBlockManager& operator=(const TBlockManager&) = delete;

  int32_t RecordSize = 0;
  uint16_t DefaultItemCount = 10;

  TBlockHeader* AllocBlock(uint16_t itemCount);
  void FreeBlock(TBlockHeader* block);
  void FreeAllBlock();
  void AddFreeBlock();
  // An item in use, its list links left to the caller.
  PItemHeader AllocItem();
  // The same, with the item's link.
  PItemHeader AllocItem(uint32_t& link);
  // Up to `count` items in use (at least one) into `items`, as AllocItem
  // makes them, and returns how many: one from the free list while it has
  // any, else the fresh block's next ones, side by side. They come linked
  // as a run with the links firstLink, firstLink + 1, ...: the first one's
  // previous link is `prevLink`, each one's next link the one after it
  // (the last one's 0), and their orders run on from `firstOrder`. With
  // `record`, each item's record starts as a copy of it. Header and record
  // of an item are written together, a run in one pass.
  int AllocRun(PItemHeader* items, uint32_t& firstLink, int count, uint32_t prevLink, int32_t firstOrder,
               const void* record);
  // Item `index` of a block from AllocBlock (whose items all count as in
  // use), made an item in use as AllocItem makes one: unmodified, no
  // links, order 0, a new stamp.
  PItemHeader InitBlockItem(TBlockHeader* block, int index);
  void FreeItem(PItemHeader item);
  // Empties the free list of blocks already freed.
  void ClearFreeList() {
    FFirstFree = 0;
    FFreshBlock = nullptr;
  }

  // The list links of items in use.
  PItemHeader Next(const TItemHeader* item) const { return ItemOf(item->NextLink); }
  PItemHeader Prev(const TItemHeader* item) const { return ItemOf(item->PrevLink); }
  void SetNext(PItemHeader item, const TItemHeader* next) const { item->NextLink = LinkOf(next); }
  void SetPrev(PItemHeader item, const TItemHeader* prev) const { item->PrevLink = LinkOf(prev); }
  PItemHeader ItemOf(uint32_t link) const {
    if (link == 0) return nullptr;
    --link;
    return ItemAt(BlockAt(link >> ItemIndexBits), static_cast<int>(link & (MaxItemCount - 1)));
  }
  uint32_t LinkOf(const TItemHeader* item) const;

  void PutRecord(PItemHeader item, const void* recBuf) const;
  void GetRecord(PItemHeader item, void* recBuf) const;
  void CopyRecord(PItemHeader source, PItemHeader dest) const;
  static char* GetRecordData(PItemHeader item) { return reinterpret_cast<char*>(item) + ItemHeaderSize; }

  // Whether `item` is an item in use of a live block: a bookmark may hold
  // an item freed since, whose memory must not be read.
  bool IsLiveItem(const void* item) const;
  TBlockHeader* FirstBlock() const { return FFirstBlock; }
  PItemHeader FirstFree() const { return ItemOf(FFirstFree); }
  PItemHeader NextFree(const TItemHeader* item) const { return ItemOf(item->NextLink); }
  // The live block holding `item`'s address; nullptr for none.
  TBlockHeader* BlockOf(const void* item) const;

private:
  TBlockHeader* BlockAt(uint32_t index) const { return FBlockTable[index >> TablePageBits][index & (TablePageSize - 1)]; }
  TBlockHeader*& TableSlot(uint32_t index);
  PItemHeader ItemAt(TBlockHeader* block, int index) const {
    return reinterpret_cast<PItemHeader>(reinterpret_cast<char*>(block) + BlockHeaderSize +
                                         static_cast<size_t>(index) * (ItemHeaderSize + RecordSize));
  }
  // A block of items that count as in use; their stamps cleared or, for
  // the fresh block, left as the memory held them.
  TBlockHeader* NewBlock(uint16_t itemCount, bool clearStamps);
  void UnlinkFree(PItemHeader item);
  void PushFree(PItemHeader item, uint32_t link);
  void MarkUsed(PItemHeader item);

  uint32_t FFirstFree = 0;
  // The block whose items from FFreshNext on were never taken; they are
  // on no list.
  TBlockHeader* FFreshBlock = nullptr;
  int FFreshNext = 0;
  TBlockHeader* FFirstBlock = nullptr;
  uint16_t FNextStamp = 0;
  size_t FUsedItems = 0;
  // Blocks by index (pages made on first use); freed indexes are reused.
  std::unique_ptr<std::unique_ptr<TBlockHeader*[]>[]> FBlockTable;
  uint32_t FBlockCount = 0;  // indexes handed out so far
  std::vector<uint32_t> FFreeIndexes;
  // Live blocks by address, with their byte sizes.
  std::map<uintptr_t, size_t> FLiveBlocks;
};

// One change in the log of cached updates.
struct TCacheItem {
  PItemHeader Item;
  TCacheItem* Next;
};

// The record store that keeps every record in memory. Record numbers are
// the items' orders plus RecNoOffset; an insert or delete renumbers only
// the shorter side of the list and moves RecNoOffset for the longer one.
// Items hidden by the filter or by their update status keep their old
// orders until a full renumbering.
//
// Its indicator area holds one bit per field (bit n % 8 of byte n / 8 for
// field n + 1; 1 = null): a million records of a few fields then carry a
// byte or two of indicators instead of one byte a field. Stores over a
// server with indicators of their own override the three operations again.
class TMemData : public TData {
  DECLARE_CLASS(TMemData, TData)
public:
  TMemData();
  ~TMemData() override;

  int GetIndicatorSize() override { return (GetFieldCount() + 7) / 8; }
  bool GetNull(int fieldNo, void* recBuf) override;
  bool ReadScalar(TFieldDesc* field, int fieldNo, void* recBuf, void* dest) override;
  // Top-level scalars, dates and dtString texts, while the reads it stands
  // for are this class's own (a descendant that overrides ReadScalar,
  // GetNull or DateTimeToNative reads its own way and gets none).
  bool GetPlainSlot(int fieldNo, TPlainSlot& slot) override;
  void SetNull(int fieldNo, void* recBuf, bool value) override;
  // Clears the null mark of a field whose value was just stored in its
  // slot; a child field goes through SetNull.
  void SetNotNull(int fieldNo, void* recBuf) {
    const TFieldDesc* field = Fields().Items(fieldNo - 1);
    if (field->HasParent()) {
      SetNull(fieldNo, recBuf, false);
      return;
    }
    static_cast<uint8_t*>(recBuf)[DataSize() + ((fieldNo - 1) >> 3)] &= static_cast<uint8_t>(~(1u << ((fieldNo - 1) & 7)));
  }

  void InitData() override;
  void FreeData() override;
  void InitFields() override;
  bool GetEOF() override;
  bool GetBOF() override;
  int32_t GetRecordCount() override;
  int32_t GetRecNo() override;
  // Goes to the visible record numbered `value`, starting from whichever
  // of the first, last and current items is nearest; nothing happens for a
  // number that does not exist.
  void SetRecNo(int32_t value) override;
  void SetToBegin() override;
  void SetToEnd() override;
  void GetRecord(void* recBuf) override;
  void GetNextRecord(void* recBuf) override;
  void GetPriorRecord(void* recBuf) override;
  void PutRecord(void* recBuf) override;
  void AppendRecord(void* recBuf) override;
  void InsertRecord(void* recBuf) override;
  void UpdateRecord(void* recBuf) override;
  void DeleteRecord() override;
  void GetBookmark(TRecBookmark* bookmark) override;
  void SetToBookmark(const TRecBookmark* bookmark) override;
  bool BookmarkValid(const TRecBookmark* bookmark) override;
  int CompareBookmarks(const TRecBookmark* first, const TRecBookmark* second) override;
  TUpdateStatus GetUpdateStatus() override;
  void GetRecordInfo(int32_t& recNo, TUpdateStatus& status, TRecBookmark* bookmark) override;
  // Without a virtual call between its parts, while those parts are this
  // class's own.
  TGetResult GetNextRecordInfo(void* recBuf, int32_t& recNo, TUpdateStatus& status, void* bookmark) override;
  // GetNextRecordInfo's step of a scan, inline for a dataset that knows its
  // store is a record list (memdata_internal.h): from a record to the one
  // linked after it, with nothing to hide and the steps this class's own.
  // False, having done nothing, for every other step (GetNextRecordInfo
  // takes those).
  inline bool StepForward(void* recBuf, int32_t& recNo, TUpdateStatus& status, void* bookmark);
  // The old version of a modified record (nullptr for none) and the result
  // of applying its change (uaNoResult until applied).
  PItemHeader RollbackOf(PItemHeader item) const;
  TUpdateAction UpdateResultOf(PItemHeader item) const;
  TUpdateAction GetUpdateResult() override;
  void SetCacheRecBuf(void* newBuf, void* oldBuf) override;
  // Renumbers every item; sets EOF and returns true when none is visible.
  bool FilterUpdated() override;
  void SetFilterItemTypes(TUpdateStatusSet value) override;

  // Cached updates.
  bool GetUpdatesPending() override;
  void ApplyUpdates() override;
  void CommitUpdates() override;
  void CancelUpdates() override;
  void RestoreUpdates() override;
  void RevertRecord() override;
  void GetOldRecord(void* recBuf) override;

  // Adds more records from the source; true when some were added.
  virtual bool Fetch(bool backwards);
  // Moves on (or back) from the position as GetNextRecord (GetPriorRecord)
  // does, past every record that is hidden or that `match` refuses, without
  // copying any; the records are read where they lie. True on a match (the
  // current record); false at the end, where the position is EOF (BOF).
  // Loaded records are walked directly; at their end the virtual step asks
  // the source for more.
  bool SeekMatching(const std::function<bool(const void* recData)>& match, bool backwards);

  PItemHeader FirstItem() const { return FFirstItem; }
  PItemHeader LastItem() const { return FLastItem; }
  PItemHeader CurrentItem() const { return FCurrentItem; }
  // The item being inserted while the source's insert runs.
  PItemHeader InsertedItem() const { return FInsertedItem; }
  void SetCurrentItem(PItemHeader item) { FCurrentItem = item; }
  uint32_t RefreshIteration() const { return FRefreshIteration; }
  TBlockManager& BlockMan() { return FBlockMan; }
  // The log's first entry (changes in the order they were first made).
  TCacheItem* UpdateLog() const { return FCache; }

  // Reorder modes: after an insert, after a delete, everything.
  static constexpr int roInsert = 0, roDelete = 1, roFull = 2;

  // A new item before the current one (appended at EOF).
  PItemHeader InsertItem();
  PItemHeader AppendItem();
  // `count` new items at the end of the list, into `items`, as that many
  // calls of AppendItem make them; with `record`, each one's record starts
  // as a copy of it (RecordSize bytes).
  void AppendItems(PItemHeader* items, int count, const void* record = nullptr);
  void DeleteItem(PItemHeader item);
  // Whether the item is hidden (by its status or the filter).
  bool OmitRecord(PItemHeader item);
  // Whether any record can be hidden at all; when not, walks skip asking.
  bool MayOmit() const { return FCachedUpdates || FilterFunc || FilterExpression(); }
  void ReorderItems(PItemHeader item, int mode);
  // Removes the current record without the log.
  void RemoveRecord();

protected:
  // All the top-level marks set at once: a new record's complex slots are
  // empty, so what SetNull does beside the mark has nothing to act on.
  void MarkTopLevelFieldsNull(void* recBuf) override;

private:
  // The cached forms of a change: logged, with the old version kept.
  void UpdateCachedRecord(void* recBuf);
  // False when nothing changed (the record was deleted already).
  bool DeleteCachedRecord();
  void AddCacheItem(PItemHeader item);
  // Unlinks the entry of `item` from the log; nullptr when it has none.
  TCacheItem* TakeCacheItem(PItemHeader item);
  void RevertItem(PItemHeader item);
  // Puts the old version back into a modified record and frees it.
  void RestoreRollback(PItemHeader item);
  void FreeRollback(PItemHeader item);
  void ReleaseAndDeleteItem(PItemHeader item);
  // Makes `item` (found by a step forwards) the current record and copies
  // it into `recBuf` (nullptr: no copy).
  inline void StepTo(PItemHeader item, void* recBuf);
  // GetRecordInfo, inline.
  inline void FillRecordInfo(int32_t& recNo, TUpdateStatus& status, TRecBookmark* bookmark) const;
  void* RecordOf(PItemHeader item) const { return TBlockManager::GetRecordData(item); }
  void SetRollback(PItemHeader item, PItemHeader rollback);
  void SetUpdateResult(PItemHeader item, TUpdateAction result);

  // What only changed records carry, by item.
  struct TItemChange {
    PItemHeader Rollback = nullptr;
    uint8_t UpdateResult = uaNoResult;
  };
  std::unordered_map<const TItemHeader*, TItemChange> FChanges;

  TCacheItem* FCache = nullptr;
  TCacheItem* FLastCacheItem = nullptr;
  // Counts removals from the log, so that applying sees a callback that
  // reverted records.
  uint32_t FLogRemovals = 0;
  uint32_t FRefreshIteration = 0;
  PItemHeader FFirstItem = nullptr;
  PItemHeader FLastItem = nullptr;
  PItemHeader FCurrentItem = nullptr;
  PItemHeader FInsertedItem = nullptr;
  TBlockManager FBlockMan;
  // The functions this class runs for the reads a plain slot stands for,
  // taken while the object was still only a TMemData (see the constructor).
  std::array<const void*, 3> FOwnReads{};
  // The same for the parts of GetNextRecordInfo; whether they are still
  // the ones run (-1: not known yet).
  std::array<const void*, 5> FOwnSteps{};
  int8_t FStepsOwn = -1;
};

// Sets the generation counter of record lists back to its start (the
// layer's start-up step does this).
void ResetRefreshIterations();

}  // namespace tarnel::dataaccess
