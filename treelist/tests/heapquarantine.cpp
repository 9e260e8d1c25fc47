// Operator new and delete of the test programs that watch for references
// kept past a deletion.
#include "treelist/tests/heapquarantine.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

using namespace tarnel::treelist;

namespace {
// Replaces the global operator new and delete so that freed blocks stay readable for a time and
// can be recognised. Allocation puts the requested size in a header in front of the pointer it
// returns. Release reads that size back, overwrites the contents and parks the block in a ring,
// which hands its oldest block to free once it is full. The ring, the set of held pointers and the
// counter are shared by all threads under one lock, and the two query functions read them under
// the same lock.
constexpr size_t kHeader = 16;
constexpr size_t kQuarantineBlocks = 20000;
constexpr unsigned char kFill = 0xDD;

// The quarantine's own bookkeeping uses malloc directly, never operator new.
template <class T>
struct TMallocAllocator {
  using value_type = T;
  TMallocAllocator() = default;
  // The set rebinds the allocator to its own node type, which needs this conversion.
  template <class U>
  TMallocAllocator(const TMallocAllocator<U>&) {}
  T* allocate(size_t n) {
    if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) { std::free(p); }
  bool operator==(const TMallocAllocator&) const { return true; }
};

struct TQuarantine {
  std::mutex Lock;
  std::vector<unsigned char*, TMallocAllocator<unsigned char*>> Ring;
  std::unordered_set<const void*, std::hash<const void*>, std::equal_to<const void*>, TMallocAllocator<const void*>>
      Held;
  size_t Next = 0;
  size_t Freed = 0;
};

TQuarantine& Quarantine() {
  // Never destroyed: blocks are freed after main returns too.
  static TQuarantine* q = new (std::malloc(sizeof(TQuarantine))) TQuarantine;
  return *q;
}

void* Allocate(size_t size) {
  auto* p = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!p) return nullptr;
  std::memcpy(p, &size, sizeof size);
  return p + kHeader;
}

void Release(void* ptr) {
  if (!ptr) return;
  auto* block = static_cast<unsigned char*>(ptr) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  // Only the caller's bytes are filled; the header in front keeps the size.
  std::memset(ptr, kFill, size);
  TQuarantine& q = Quarantine();
  std::lock_guard<std::mutex> guard(q.Lock);
  ++q.Freed;
  if (q.Ring.size() < kQuarantineBlocks) {
    q.Ring.push_back(block);
  } else {
    // In a full ring Next is the oldest entry: release 20001 evicts slot 0 and moves Next to 1,
    // and after slot 19999 it wraps to 0.
    unsigned char* old = q.Ring[q.Next];
    // Forgotten before the free, since malloc may hand the same address out again and a live block
    // must not count as freed.
    q.Held.erase(old + kHeader);
    std::free(old);
    q.Ring[q.Next] = block;
    q.Next = (q.Next + 1) % kQuarantineBlocks;
  }
  // The set holds the pointers callers had, not the header addresses, so a pointer into the middle
  // of a block is not found.
  q.Held.insert(ptr);
}
} // namespace

bool QuarantineHolds(const void* p) {
  TQuarantine& q = Quarantine();
  std::lock_guard<std::mutex> guard(q.Lock);
  return q.Held.count(p) != 0;
}

size_t QuarantineFreedCount() {
  TQuarantine& q = Quarantine();
  std::lock_guard<std::mutex> guard(q.Lock);
  return q.Freed;
}

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
