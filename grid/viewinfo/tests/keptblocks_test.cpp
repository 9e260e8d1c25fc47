// The kept blocks of the grid's short-lived objects: a block comes back
// only for its own size, on its own thread, and the heap takes the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "grid/viewinfo/keptblocks.h"

using namespace tarnel::grid;

namespace {

// Sizes no grid object has, so that blocks the grid keeps stay apart.
constexpr size_t kKeptBlocksTestSizes[] = {1001, 1003, 1005, 1007, 1009, 1011};

// Runs `body` on a thread of its own: a thread keeps blocks of the first few
// sizes it frees, and grid tests that ran before on the main thread may
// have taken every size it keeps.
template <class Body> void OnFreshKeptBlocksThread(Body body) {
  std::thread fresh(body);
  fresh.join();
}

TEST(GridKeptBlocks, ABlockComesBackOnlyForItsOwnSize) {
  struct Case {
    const char* name;
    size_t given, asked;
    bool same;
  };
  const Case cases[] = {
      {"the same size", 1001, 1001, true},
      {"a larger size", 1001, 1003, false},
      {"a smaller size", 1003, 1001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnFreshKeptBlocksThread([&] {
      void* given = TcxGridKeptBlocks::Take(c.given);
      TcxGridKeptBlocks::Give(given, c.given);
      void* taken = TcxGridKeptBlocks::Take(c.asked);
      // All of the block is usable: a smaller block handed out would be
      // written past its end here.
      std::memset(taken, 0x5A, c.asked);
      EXPECT_EQ(taken == given, c.same);
      TcxGridKeptBlocks::Give(taken, c.asked);
      if (!c.same) TcxGridKeptBlocks::Give(TcxGridKeptBlocks::Take(c.given), c.given);
    });
  }
}

TEST(GridKeptBlocks, ManySizesAndManyBlocksGoBackToTheHeapWhole) {
  // More sizes than are kept and more blocks of a size than a few pages:
  // each block still comes out whole and goes back once.
  std::vector<std::pair<void*, size_t>> blocks;
  for (size_t size : kKeptBlocksTestSizes)
    for (int i = 0; i < 300; ++i) {
      void* block = TcxGridKeptBlocks::Take(size);
      std::memset(block, 0x3C, size);
      blocks.emplace_back(block, size);
    }
  for (auto [block, size] : blocks) TcxGridKeptBlocks::Give(block, size);
  for (size_t size : kKeptBlocksTestSizes) {
    std::vector<void*> again;
    for (int i = 0; i < 300; ++i) {
      again.push_back(TcxGridKeptBlocks::Take(size));
      std::memset(again.back(), 0x66, size);
    }
    // No block is handed out twice.
    std::vector<void*> sorted = again;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << size;
    for (void* block : again) TcxGridKeptBlocks::Give(block, size);
  }
}

TEST(GridKeptBlocks, AnotherThreadKeepsItsOwn) {
  OnFreshKeptBlocksThread([] {
    void* mine = TcxGridKeptBlocks::Take(1001);
    TcxGridKeptBlocks::Give(mine, 1001);
    void* theirs = nullptr;
    // The other thread's blocks go to the heap when it ends.
    OnFreshKeptBlocksThread([&] {
      theirs = TcxGridKeptBlocks::Take(1001);
      TcxGridKeptBlocks::Give(theirs, 1001);
    });
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(TcxGridKeptBlocks::Take(1001), mine);
    TcxGridKeptBlocks::Give(mine, 1001);
  });
}

}  // namespace
