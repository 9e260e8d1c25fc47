// The kept blocks of the grid's short-lived objects.
#include "grid/viewinfo/keptblocks.h"

#include <new>
#include <vector>

#include "platform/rtl/threadslot.h"

namespace tarnel::grid {

namespace {

// Records and cache items of a view or two: a handful of sizes.
constexpr size_t kKeptSizes = 4;
// A few pages of rows; more freed at once (a view closing) go to the heap.
constexpr size_t kKeptBlocksOfASize = 256;

struct TKeptBlocksOfSize {
  size_t Size = 0;  // none yet
  std::vector<void*> Blocks;
};

struct TKeptGridBlocks {
  TKeptBlocksOfSize Sizes[kKeptSizes];
  TKeptGridBlocks() = default;
  TKeptGridBlocks(const TKeptGridBlocks&) = delete;
  TKeptGridBlocks& operator=(const TKeptGridBlocks&) = delete;
  ~TKeptGridBlocks() {
    for (TKeptBlocksOfSize& kept : Sizes)
      for (void* block : kept.Blocks) ::operator delete(block);
  }
  TKeptBlocksOfSize* Find(size_t size) {
    for (TKeptBlocksOfSize& kept : Sizes)
      if (kept.Size == size) return &kept;
    return nullptr;
  }
};

// Never destroyed: an object freed while the program's statics go still
// finds its thread's blocks (each thread's go when the thread ends).
TThreadSlot<TKeptGridBlocks>& KeptGridBlocks() {
  static auto* slot = new TThreadSlot<TKeptGridBlocks>();
  return *slot;
}

}  // namespace

void* TcxGridKeptBlocks::Take(size_t size) {
  if (TKeptBlocksOfSize* kept = KeptGridBlocks().Get().Find(size); kept && !kept->Blocks.empty()) {
    void* block = kept->Blocks.back();
    kept->Blocks.pop_back();
    return block;
  }
  return ::operator new(size);
}

void TcxGridKeptBlocks::Give(void* block, size_t size) noexcept {
  if (!block) return;
  try {
    TKeptGridBlocks& blocks = KeptGridBlocks().Get();
    TKeptBlocksOfSize* kept = blocks.Find(size);
    if (!kept && (kept = blocks.Find(0))) {
      kept->Blocks.reserve(kKeptBlocksOfASize);
      kept->Size = size;
    }
    if (kept && kept->Blocks.size() < kKeptBlocksOfASize) {
      kept->Blocks.push_back(block);
      return;
    }
  } catch (...) {
    // No slot or no memory for the list: the heap takes the block.
  }
  ::operator delete(block);
}

}  // namespace tarnel::grid
