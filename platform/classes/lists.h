// Pointer lists: TList, the ordered list of untyped pointers with a
// notification hook, and TThreadList, a TList behind a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/rtl/object.h"

// What happened to a pointer, as TList::Notify hears it.
enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

// How a list that refuses duplicates treats one: drop it silently, keep it,
// or raise.
enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

// Orders two items: <0, 0 or >0.
using TListSortCompare = std::function<int(void* item1, void* item2)>;

// An ordered list of pointers. Indexes are checked: a bad one raises
// EListError "List index out of bounds (<index>)". The list owns nothing;
// a descendant that owns its items frees them in Notify(lnDeleted).
//
// Notify is virtual and so is not reached from TList's own destructor: a
// descendant that must hear of the items dropped at destruction calls
// Clear() in its own destructor.
class TList : public TObject {
  DECLARE_CLASS(TList, TObject)
public:
  // The largest count and capacity a list accepts.
  static constexpr int MaxListSize = 0x7FFFFFFF / 16;

  TList() = default;
  ~TList() override;
  TList(const TList&) = delete;

  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  // Deletes the first occurrence of `item`; returns its former index or -1.
  int Remove(void* item);
  // Takes the first occurrence of `item` out of the list with lnExtracted
  // (not lnDeleted); returns it, or nullptr when it was not there.
  void* Extract(void* item);
  int IndexOf(void* item) const;
  void Exchange(int index1, int index2);
  // Moves an item without notifications.
  void Move(int curIndex, int newIndex);
  // Deletes every nil entry.
  void Pack();
  // Orders the list by `compare`. Equal items keep their order, and a
  // compare function that contradicts itself cannot corrupt the list.
  void Sort(const TListSortCompare& compare);
  // Items(0) and Items(Count() - 1); both raise on an empty list.
  void* First() const;
  void* Last() const;
  // Grows the capacity when the list is full; returns the list.
  TList* Expand();
  // Replaces the contents with those of `source`.
  void Assign(TList* source);
  // Deletes every item (last first) and releases the storage.
  virtual void Clear();

  int Count() const { return static_cast<int>(FList.size()); }
  // Shrinking deletes the items past the new count; growing adds nils.
  // Raises EListError "List count out of bounds (<n>)".
  void SetCount(int value);
  int Capacity() const { return FCapacity; }
  // Raises EListError "List capacity out of bounds (<n>)" below Count().
  void SetCapacity(int value);
  void* Items(int index) const;
  // Stores `item` at `index`: the old item hears lnDeleted, the new lnAdded.
  void SetItems(int index, void* item);
  void* const* List() const { return FList.data(); }

protected:
  // Called after an item entered (lnAdded) or left the list; not called
  // for nil items.
  virtual void Notify(void* ptr, TListNotification action);
  virtual void Grow();

private:
  void CheckIndex(int index) const;

  std::vector<void*> FList;
  int FCapacity = 0;
};

// A TList shared between threads: every operation takes the list's lock.
// LockList hands out the list itself for longer work; each LockList needs
// its UnlockList. The lock is recursive, as a critical section is.
class TThreadList : public TObject {
  DECLARE_CLASS(TThreadList, TObject)
public:
  TThreadList() = default;
  ~TThreadList() override;

  // Adds `item` unless Duplicates forbids it: dupIgnore (the default)
  // skips an item already present, dupError raises EListError.
  void Add(void* item);
  void Clear();
  void Remove(void* item);
  TList* LockList();
  void UnlockList();

  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }

private:
  std::recursive_mutex FLock;
  TList FList;
  TDuplicates FDuplicates = dupIgnore;
};
