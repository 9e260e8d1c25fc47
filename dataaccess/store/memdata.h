// The in-memory record list: record items from fixed-size blocks in a
// doubly linked list, with a current position, incremental record numbers,
// filtering, bookmarks and the log of cached updates.
#pragma once

#include <cstdint>
#include <map>

#include "dataaccess/store/data.h"

struct TBlockHeader;

// The header in front of each record of the list. Packed, so its size is
// odd with pointers of either width, and with the odd RecordSize the item
// stride stays even.
#pragma pack(push, 1)
struct TItemHeader {
  TBlockHeader* Block;
  TItemHeader* Prev;  // in the list, or in the free list
  TItemHeader* Next;
  TItemHeader* Rollback;  // the record before its first cached change
  uint8_t Status;         // TUpdateStatus
  uint8_t UpdateResult;   // TUpdateAction, or uaNoResult
  int32_t Order;
  uint8_t Flag;           // 0xDD free, 0xEE in use
  uint32_t Stamp;         // tells a reused item from the one a bookmark saw
};

struct TBlockHeader {
  uint16_t ItemCount;
  uint16_t UsedItems;
  TBlockHeader* Prev;
  TBlockHeader* Next;
  uint8_t Test;  // 0xDD
};
#pragma pack(pop)

using PItemHeader = TItemHeader*;

// Allocates record items in blocks (10 items after construction), so that
// a fetch of many rows makes one allocation per ten records; a block is
// returned as soon as its last item is freed.
class TBlockManager {
public:
  static constexpr uint8_t FreeFlag = 0xDD;
  static constexpr uint8_t UsedFlag = 0xEE;
  static constexpr int ItemHeaderSize = sizeof(TItemHeader);
  static constexpr int BlockHeaderSize = sizeof(TBlockHeader);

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
  void FreeItem(PItemHeader item);
  // Empties the free list of blocks already freed.
  void ClearFreeList() { FFirstFree = nullptr; }

  void PutRecord(PItemHeader item, const void* recBuf) const;
  void GetRecord(PItemHeader item, void* recBuf) const;
  void CopyRecord(PItemHeader source, PItemHeader dest) const;
  static char* GetRecordData(PItemHeader item) { return reinterpret_cast<char*>(item) + ItemHeaderSize; }

  // Whether `item` is an item in use of a live block: a bookmark may hold
  // an item freed since, whose memory must not be read.
  bool IsLiveItem(const void* item) const;
  TBlockHeader* FirstBlock() const { return FFirstBlock; }
  PItemHeader FirstFree() const { return FFirstFree; }

private:
  PItemHeader ItemAt(TBlockHeader* block, int index) const;
  void UnlinkFree(PItemHeader item);
  void PushFree(PItemHeader item);

  PItemHeader FFirstFree = nullptr;
  TBlockHeader* FFirstBlock = nullptr;
  uint32_t FNextStamp = 0;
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
class TMemData : public TData {
  DECLARE_CLASS(TMemData, TData)
public:
  TMemData();
  ~TMemData() override;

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
  void DeleteItem(PItemHeader item);
  // Whether the item is hidden (by its status or the filter).
  bool OmitRecord(PItemHeader item);
  void ReorderItems(PItemHeader item, int mode);
  // Removes the current record without the log.
  void RemoveRecord();

private:
  // The cached forms of a change: logged, with the old version kept.
  void UpdateCachedRecord(void* recBuf);
  // False when nothing changed (the record was deleted already).
  bool DeleteCachedRecord();
  void AddCacheItem(PItemHeader item);
  // Unlinks the entry of `item` from the log; nullptr when it has none.
  TCacheItem* TakeCacheItem(PItemHeader item);
  void RevertItem(PItemHeader item);
  void FreeRollback(PItemHeader item);
  void ReleaseAndDeleteItem(PItemHeader item);
  void* RecordOf(PItemHeader item) const { return TBlockManager::GetRecordData(item); }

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
};

// Sets the generation counter of record lists back to its start (the
// layer's start-up step does this).
void ResetRefreshIterations();
