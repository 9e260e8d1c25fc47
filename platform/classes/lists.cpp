// Pointer lists.
#include "platform/classes/lists.h"

#include <algorithm>
#include <cstdio>

#include "platform/classes/lists_internal.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"

// Implements an ordered array of raw pointers and a wrapper that guards one with a lock. New
// pointers enter through Insert or SetItems, while Remove, Pack, SetCount and Clear all drop items
// through Delete, so the virtual Notify hears of each non-nil change. FCapacity is the list's own
// figure beside the vector's, and it decides when Grow runs. Sorting works on positions first and
// rearranges the pointers only at the end.
std::string ListErrorText(const char* what, int value) {
  return std::string(what) + " (" + std::to_string(value) + ")";
}

void SortPositions(std::vector<int>& order, const std::function<int(int, int)>& compare) {
  // Bottom-up merge sort: every index stays within its run, whatever the
  // compare function answers.
  const size_t n = order.size();
  // Each pass fills all n slots of this buffer and then swaps it with the order, so one scratch
  // vector serves every pass.
  std::vector<int> buffer(n);
  // With n = 5, width 1 merges pairs and carries the fifth entry over alone, width 2 merges the
  // first four, and width 4 merges those with the last. Clamping mid and hi to n makes a short or
  // missing right run harmless.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n);
      size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      // The right entry goes first only when strictly smaller; taking the left one on a tie is
      // what keeps equal items in order.
      while (i < mid && j < hi)
        buffer[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
      while (i < mid) buffer[k++] = order[i++];
      while (j < hi) buffer[k++] = order[j++];
    }
    order.swap(buffer);
  }
}

// --- TList ----------------------------------------------------------------------

IMPLEMENT_CLASS(TList)

TList::~TList() { TList::Clear(); }

void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(ListErrorText("List index out of bounds", index));
}

void TList::Grow() {
  // From empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: small steps first, then a quarter
  // of the current size.
  int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(std::min(FCapacity + delta, MaxListSize));
}

int TList::Add(void* item) {
  int index = Count();
  Insert(index, item);
  return index;
}

void TList::Insert(int index, void* item) {
  // An index equal to Count() is valid here and appends, which is how Add works; CheckIndex would
  // refuse it.
  if (index < 0 || index > Count()) throw EListError(ListErrorText("List index out of bounds", index));
  if (Count() == FCapacity) Grow();
  FList.insert(FList.begin() + index, item);
  if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
  CheckIndex(index);
  // The pointer is saved and erased before Notify runs, so a handler that frees the item never
  // leaves it dangling in the list.
  void* item = FList[static_cast<size_t>(index)];
  FList.erase(FList.begin() + index);
  if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* item) {
  int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* item) {
  int index = IndexOf(item);
  if (index < 0) return nullptr;
  // Erases directly, since going through Delete would report lnDeleted and make an owning
  // descendant free the item being handed out.
  FList.erase(FList.begin() + index);
  if (item) Notify(item, lnExtracted);
  return item;
}

int TList::IndexOf(void* item) const {
  auto it = std::find(FList.begin(), FList.end(), item);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
}

void TList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  void* item = FList[static_cast<size_t>(curIndex)];
  // newIndex is the item's position in the finished list: moving index 0 to 2 in A B C D gives B C
  // D after the erase, then B C A D.
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, item);
}

void TList::Pack() {
  // Walks backwards so that a deletion shifts only entries already visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (!FList[static_cast<size_t>(i)]) Delete(i);
}

void TList::Sort(const TListSortCompare& compare) {
  if (Count() < 2) return;
  std::vector<int> order(FList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  SortPositions(order, [&](int a, int b) {
    return compare(FList[static_cast<size_t>(a)], FList[static_cast<size_t>(b)]);
  });
  // The pointers are gathered into a second vector and swapped in last, so a compare function that
  // throws leaves the list as it was. No notifications are sent.
  std::vector<void*> sorted(FList.size());
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = FList[static_cast<size_t>(order[i])];
  FList.swap(sorted);
}

void* TList::First() const { return Items(0); }

void* TList::Last() const { return Items(Count() - 1); }

TList* TList::Expand() {
  if (Count() == FCapacity) Grow();
  return this;
}

void TList::Assign(TList* source) {
  // Assigning a list to itself must stop here, because Clear would empty the source before it is
  // copied.
  if (!source || source == this) return;
  Clear();
  SetCapacity(source->Count());
  for (void* item : source->FList) Add(item);
}

void TList::Clear() {
  // The count must reach zero first, as SetCapacity refuses a value below Count().
  SetCount(0);
  SetCapacity(0);
}

void TList::SetCount(int value) {
  if (value < 0 || value > MaxListSize) throw EListError(ListErrorText("List count out of bounds", value));
  if (value > FCapacity) SetCapacity(value);
  if (value > Count()) {
    FList.resize(static_cast<size_t>(value), nullptr);
  } else {
    // Goes through Delete, so each dropped non-nil item is notified, last first.
    for (int i = Count() - 1; i >= value; --i) Delete(i);
  }
}

void TList::SetCapacity(int value) {
  if (value < Count() || value > MaxListSize)
    throw EListError(ListErrorText("List capacity out of bounds", value));
  if (value == FCapacity) return;
  if (value > FCapacity) {
    // Storage is released only at capacity 0; a smaller non-zero value just lowers FCapacity.
    FList.reserve(static_cast<size_t>(value));
  } else if (value == 0) {
    std::vector<void*>().swap(FList);
  }
  FCapacity = value;
}

void* TList::Items(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)];
}

void TList::SetItems(int index, void* item) {
  CheckIndex(index);
  void* old = FList[static_cast<size_t>(index)];
  if (old == item) return;
  // The new pointer is in place before either notification, so handlers see the list in its final
  // state.
  FList[static_cast<size_t>(index)] = item;
  if (old) Notify(old, lnDeleted);
  if (item) Notify(item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// --- TThreadList ----------------------------------------------------------------

IMPLEMENT_CLASS(TThreadList)

TThreadList::~TThreadList() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FList.Clear();
}

void TThreadList::Add(void* item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // Checking and adding happen under one lock, so two threads cannot both find the item absent.
  // With dupIgnore a duplicate falls through to the end without effect.
  if (FDuplicates == dupAccept || FList.IndexOf(item) < 0) {
    FList.Add(item);
    return;
  }
  if (FDuplicates == dupError) {
    char text[64];
    std::snprintf(text, sizeof text, "List does not allow duplicates ($%llX)",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(item)));
    throw EListError(text);
  }
}

void TThreadList::Clear() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FList.Clear();
}

void TThreadList::Remove(void* item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FList.Remove(item);
}

TList* TThreadList::LockList() {
  // The lock stays held after the return, until the same thread calls UnlockList; meanwhile that
  // thread can still call Add or Remove because the mutex is recursive.
  FLock.lock();
  return &FList;
}

void TThreadList::UnlockList() { FLock.unlock(); }
