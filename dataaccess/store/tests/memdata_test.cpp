// The in-memory record list: insert, delete and renumbering against a
// model, positions, record numbers, filtering, bookmarks and the block
// manager.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "dataaccess/store/stringheap.h"
#include "dataaccess/store/tests/testmemdata.h"

using namespace tarnel::dataaccess;

namespace {

// Records "r1", "r2", ... with an integer second field.
class RecordList : public ::testing::Test {
protected:
  void Fill(int count) {
    store.SetColumns({{"NAME", dtExtString, RefSlotSize}, {"N", dtInt32, 4}});
    store.OpenStore();
    for (int i = 1; i <= count; ++i) store.AddRecord({"r" + std::to_string(i), i});
  }
  std::vector<std::string> Names(std::initializer_list<int> numbers) {
    std::vector<std::string> names;
    for (int n : numbers) names.push_back("r" + std::to_string(n));
    return names;
  }
  // Every visible record's number, walking the list: they must run 1..n.
  void ExpectConsecutive() {
    void* buf = store.AllocRecBuf();
    store.SetToBegin();
    int expected = 0;
    for (store.GetNextRecord(buf); !store.GetEOF(); store.GetNextRecord(buf)) EXPECT_EQ(store.GetRecNo(), ++expected);
    EXPECT_EQ(store.GetRecordCount(), expected);
    store.FreeRecBuf(buf);
  }
  std::string CurrentName() { return VarToStr(store.Current(1)); }

  TTestMemData store;
};

} // namespace

TEST_F(RecordList, InsertIntoEmptyAndAtTheEnds) {
  Fill(0);
  EXPECT_TRUE(store.GetBOF());
  EXPECT_TRUE(store.GetEOF());
  store.AddRecord({"a", 1}, false);
  EXPECT_EQ(store.GetRecNo(), 1);
  EXPECT_EQ(store.GetRecordCount(), 1);
  store.SetToBegin();
  store.AddRecord({"first", 0}, false);  // at BOF: before the first
  store.SetToEnd();
  store.AddRecord({"last", 2}, false);  // at EOF: appended
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"first", "a", "last"}));
  ExpectConsecutive();
}

TEST_F(RecordList, InsertNearTheStartRenumbersBackward) {
  Fill(10);
  store.SetRecNo(2);
  std::vector<int32_t> ordersAfter;
  for (PItemHeader p = store.CurrentItem(); p; p = store.BlockMan().Next(p)) ordersAfter.push_back(p->Order);
  store.AddRecord({"new", 0}, false);
  EXPECT_EQ(CurrentName(), "new");
  EXPECT_EQ(store.GetRecNo(), 2);
  EXPECT_EQ(store.RecNoOffset(), 1);
  // The items after the insert point kept their stored orders.
  std::vector<int32_t> now;
  for (PItemHeader p = store.BlockMan().Next(store.CurrentItem()); p; p = store.BlockMan().Next(p)) now.push_back(p->Order);
  EXPECT_EQ(now, ordersAfter);
  store.SetRecNo(3);
  EXPECT_EQ(CurrentName(), "r2");
  ExpectConsecutive();
}

TEST_F(RecordList, InsertsAndDeletesFollowAModel) {
  Fill(30);
  std::vector<std::string> model;
  for (int i = 1; i <= 30; ++i) model.push_back("r" + std::to_string(i));
  std::mt19937 random(7);
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int count = static_cast<int>(model.size());
    const int at = count ? static_cast<int>(random() % count) + 1 : 0;
    if (count && random() % 2) {
      store.SetRecNo(at);
      ASSERT_EQ(CurrentName(), model[static_cast<size_t>(at - 1)]);
      store.DeleteRecord();
      model.erase(model.begin() + (at - 1));
    } else {
      const std::string name = "n" + std::to_string(step);
      if (count) {
        store.SetRecNo(at);
        store.AddRecord({name, step}, false);
        model.insert(model.begin() + (at - 1), name);
      } else {
        store.AddRecord({name, step});
        model.push_back(name);
      }
    }
    ASSERT_EQ(store.GetRecordCount(), static_cast<int>(model.size()));
    if (step % 25 == 0) {
      ASSERT_EQ(store.Texts(), model);
      ExpectConsecutive();
    }
  }
  EXPECT_EQ(store.Texts(), model);
  ExpectConsecutive();
}

TEST_F(RecordList, LinksSurviveFreedAndReusedBlocks) {
  // Enough records for blocks of several sizes; emptying a run of them
  // frees whole blocks, whose table slots new blocks take again.
  Fill(3000);
  std::vector<std::string> model;
  for (int i = 1; i <= 3000; ++i) model.push_back("r" + std::to_string(i));
  store.SetRecNo(200);
  for (int i = 0; i < 2500; ++i) store.DeleteRecord();
  model.erase(model.begin() + 199, model.begin() + 2699);
  store.SetRecNo(100);
  for (int i = 0; i < 1500; ++i) store.AddRecord({"n" + std::to_string(i), i}, false);
  model.insert(model.begin() + 99, 1500, "");
  for (int i = 0; i < 1500; ++i) model[static_cast<size_t>(99 + i)] = "n" + std::to_string(1499 - i);
  EXPECT_EQ(store.Texts(), model);
  ExpectConsecutive();
  // Backwards, through the other link of every item.
  std::vector<std::string> backwards;
  void* buf = store.AllocRecBuf();
  store.SetToEnd();
  for (store.GetPriorRecord(buf); !store.GetBOF(); store.GetPriorRecord(buf))
    backwards.push_back(VarToStr(store.GetFieldAsVariant(1, buf)));
  store.FreeRecBuf(buf);
  EXPECT_EQ(backwards, std::vector<std::string>(model.rbegin(), model.rend()));
}

TEST_F(RecordList, DeletePositions) {
  Fill(3);
  store.SetRecNo(3);
  store.DeleteRecord();  // the last: the position moves to the record before it
  EXPECT_EQ(CurrentName(), "r2");
  EXPECT_EQ(store.GetRecNo(), 2);
  store.SetRecNo(1);
  store.DeleteRecord();  // otherwise to the next one
  EXPECT_EQ(CurrentName(), "r2");
  EXPECT_EQ(store.GetRecNo(), 1);
  store.DeleteRecord();  // the only one
  EXPECT_TRUE(store.GetBOF());
  EXPECT_TRUE(store.GetEOF());
  EXPECT_EQ(store.GetRecordCount(), 0);
  EXPECT_EQ(store.GetRecNo(), 0);
}

TEST_F(RecordList, SetRecNo) {
  Fill(20);
  struct Row {
    const char* name;
    int from, to;
    std::string expected;
  } rows[] = {
      {"near the start", 15, 3, "r3"},   {"near the current", 10, 12, "r12"}, {"near the end", 2, 19, "r19"},
      {"backward from current", 12, 9, "r9"}, {"zero stays", 7, 0, "r7"},       {"negative stays", 7, -3, "r7"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    store.SetRecNo(r.from);
    store.SetRecNo(r.to);
    EXPECT_EQ(CurrentName(), r.expected);
  }
  // Beyond the count: the source is asked for more first.
  store.SetRecNo(5);
  store.SetRecNo(25);
  EXPECT_EQ(store.FetchCalls, 1);
  EXPECT_EQ(CurrentName(), "r5");
  store.Pending = {{"r21", 21}, {"r22", 22}};
  store.SetRecNo(22);
  EXPECT_EQ(CurrentName(), "r22");

  TTestMemData empty({{"N", dtInt32, 4}});
  empty.OpenStore();
  empty.SetRecNo(1);
  EXPECT_EQ(empty.CurrentItem(), nullptr);
}

TEST_F(RecordList, FilteredRecordsAreSkipped) {
  Fill(6);
  // Even numbers only.
  store.FilterFunc = [this](void* rec) { return store.GetFieldAsVariant(2, rec).AsInteger() % 2 == 0; };
  EXPECT_FALSE(store.FilterUpdated());
  EXPECT_EQ(store.GetRecordCount(), 3);
  EXPECT_EQ(store.Texts(), Names({2, 4, 6}));
  ExpectConsecutive();
  void* buf = store.AllocRecBuf();
  store.SetToEnd();
  store.GetPriorRecord(buf);
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(1, buf)), "r6");
  store.GetPriorRecord(buf);
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(1, buf)), "r4");
  // A current record that became hidden reads as the next visible one.
  store.SetCurrentItem(store.FirstItem());
  store.GetRecord(buf);
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(1, buf)), "r2");
  store.FreeRecBuf(buf);

  store.SetFilterText("N > 100");
  EXPECT_TRUE(store.FilterUpdated());  // nothing visible
  EXPECT_EQ(store.GetRecordCount(), 0);
  store.SetToBegin();
  store.GetNextRecord(nullptr);
  EXPECT_TRUE(store.GetEOF());
  store.FilterFunc = nullptr;
  store.SetFilterText("N <= 2 OR NAME = 'r6'");
  store.FilterUpdated();
  EXPECT_EQ(store.Texts(), Names({1, 2, 6}));
}

TEST_F(RecordList, Bookmarks) {
  Fill(25);
  store.SetRecNo(12);
  TRecBookmark twelve;
  store.GetBookmark(&twelve);
  EXPECT_EQ(twelve.Order, 12);
  store.SetRecNo(3);
  store.AddRecord({"x", 0}, false);  // numbers move; the item stays
  store.SetToBookmark(&twelve);
  EXPECT_EQ(CurrentName(), "r12");
  TRecBookmark again;
  store.GetBookmark(&again);
  EXPECT_EQ(store.CompareBookmarks(&twelve, &again), 0);  // same item, though the numbers differ

  // After a refresh the item is unknown: the record number decides.
  TRecBookmark five;
  store.SetRecNo(5);
  store.GetBookmark(&five);
  store.Close();
  Fill(25);
  store.SetRecNo(20);
  store.SetToBookmark(&five);
  EXPECT_EQ(store.GetRecNo(), 5);
  EXPECT_EQ(CurrentName(), "r5");

  // A deleted record's item (its block freed or reused) is never trusted.
  store.SetRecNo(21);
  TRecBookmark gone;
  store.GetBookmark(&gone);
  for (int i = 0; i < 5; ++i) {
    store.SetRecNo(21);
    store.DeleteRecord();
  }
  store.AddRecord({"reused", 0});
  store.SetRecNo(2);
  store.SetToBookmark(&gone);
  EXPECT_EQ(store.GetRecNo(), 21);  // by number: the record now 21st
  EXPECT_EQ(CurrentName(), "reused");

  TRecBookmark none;
  EXPECT_FALSE(store.BookmarkValid(&none));
  EXPECT_TRUE(store.BookmarkValid(&five));
  EXPECT_EQ(store.CompareBookmarks(&five, nullptr), -1);
}

TEST_F(RecordList, FailedInsertLeavesTheListAsItWas) {
  Fill(3);
  store.OnAppend = [] { throw Exception("server refused"); };
  store.SetRecNo(2);
  EXPECT_THROW(store.AddRecord({"x", 9}, false), Exception);
  EXPECT_EQ(store.Texts(), Names({1, 2, 3}));
  store.SetRecNo(2);
  EXPECT_EQ(CurrentName(), "r2");
  EXPECT_EQ(store.GetRecordCount(), 3);
  ExpectConsecutive();
}

TEST_F(RecordList, ChangesReachTheServerCallbacks) {
  Fill(2);
  std::vector<std::string> calls;
  store.OnAppend = [&] { calls.push_back("append"); };
  store.OnUpdate = [&] { calls.push_back("update"); };
  store.OnDelete = [&] { calls.push_back("delete"); };
  store.AddRecord({"x", 3});
  store.SetValue(1, 1, "changed");
  store.SetRecNo(2);
  store.DeleteRecord();
  EXPECT_EQ(calls, (std::vector<std::string>{"append", "update", "delete"}));
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"changed", "x"}));
}

TEST_F(RecordList, ClosingReleasesEveryValue) {
  store.SetColumns({{"NAME", dtExtString, RefSlotSize}, {"MEMO", dtMemo, RefSlotSize}});
  store.OpenStore();
  for (int i = 0; i < 50; ++i) store.AddRecord({std::string(3000, 'x'), "memo"});  // large heap buffers
  store.SetRecNo(10);
  store.EditCurrent([&](void* buf) { store.PutFieldAsVariant(1, buf, "short"); });
  EXPECT_TRUE(store.StringHeap().HasLarge());
  store.Close();
  EXPECT_TRUE(store.StringHeap().Empty());
  EXPECT_EQ(store.BlockMan().FirstBlock(), nullptr);
}

TEST_F(RecordList, AppendedRunsLinkAsSingleAppendsDo) {
  // Records appended one at a time first, some deleted (their items wait
  // on the free list), then runs of new items: the list must read the
  // same both ways as if each had been appended alone.
  struct TCase {
    const char* name;
    int before;
    std::vector<int> deleted;  // record numbers, deleted in this order
    std::vector<int> runs;
  };
  const TCase cases[] = {
      {"an empty list, one run within the first block", 0, {}, {5}},
      {"runs across blocks of several sizes", 0, {}, {7, 30, 1, 64, 200}},
      {"after single appends", 3, {}, {20, 20}},
      {"freed items taken before the fresh block's", 40, {5, 5, 17, 30}, {2, 25}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTestMemData list({{"N", dtInt32, 4}});
    list.OpenStore();
    std::vector<int> model;
    for (int i = 1; i <= c.before; ++i) {
      list.AddRecord({i});
      model.push_back(i);
    }
    for (int recNo : c.deleted) {
      list.SetRecNo(recNo);
      list.DeleteRecord();
      model.erase(model.begin() + (recNo - 1));
    }
    int next = 1000;
    std::set<uint16_t> stamps;
    // New records start as copies of this one.
    void* blank = list.NewBuffer({-7});
    for (int run : c.runs) {
      std::vector<PItemHeader> items(static_cast<size_t>(run));
      list.AppendItems(items.data(), run, blank);
      for (PItemHeader item : items) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(list.GetFieldAsVariant(1, TBlockManager::GetRecordData(item)).AsInteger(), -7);
        EXPECT_TRUE(list.BlockMan().IsLiveItem(item));
        EXPECT_EQ(item->Status, usUnmodified);
        EXPECT_TRUE(stamps.insert(item->Stamp).second) << "a stamp given twice";
        list.PutFieldAsVariant(1, TBlockManager::GetRecordData(item), next);
        model.push_back(next++);
      }
      EXPECT_EQ(list.LastItem(), items.back());
    }
    list.FreeRecBuf(blank);
    std::vector<int> forwards, backwards;
    int32_t order = 0;
    for (PItemHeader item = list.FirstItem(); item; item = list.BlockMan().Next(item)) {
      forwards.push_back(list.GetFieldAsVariant(1, TBlockManager::GetRecordData(item)).AsInteger());
      EXPECT_GT(item->Order, order) << "orders rise along the list";
      order = item->Order;
    }
    for (PItemHeader item = list.LastItem(); item; item = list.BlockMan().Prev(item))
      backwards.push_back(list.GetFieldAsVariant(1, TBlockManager::GetRecordData(item)).AsInteger());
    EXPECT_EQ(forwards, model);
    EXPECT_EQ(backwards, std::vector<int>(model.rbegin(), model.rend()));
  }
}

TEST(BlockManagerTest, ItemsComeFromBlocksOfTen) {
  TBlockManager manager;
  manager.RecordSize = 5;
  std::vector<PItemHeader> items;
  for (int i = 0; i < 25; ++i) items.push_back(manager.AllocItem());
  int blocks = 0;
  for (TBlockHeader* b = manager.FirstBlock(); b; b = b->Next) ++blocks;
  EXPECT_EQ(blocks, 3);
  // The stride is even, so every record lies on an even address.
  for (PItemHeader item : items) EXPECT_EQ(reinterpret_cast<uintptr_t>(TBlockManager::GetRecordData(item)) % 2, 0u);

  // The last block holds items 20..24; freeing four of them only returns
  // them to the free list, the fifth returns the block.
  TBlockHeader* last = manager.BlockOf(items[24]);
  for (int i = 20; i < 24; ++i) manager.FreeItem(items[static_cast<size_t>(i)]);
  EXPECT_EQ(last->UsedItems, 1);
  EXPECT_TRUE(manager.IsLiveItem(items[24]));
  EXPECT_FALSE(manager.IsLiveItem(items[20]));  // free
  manager.FreeItem(items[24]);
  EXPECT_FALSE(manager.IsLiveItem(items[24]));
  blocks = 0;
  for (TBlockHeader* b = manager.FirstBlock(); b; b = b->Next) ++blocks;
  EXPECT_EQ(blocks, 2);
  // None of the freed block's items stayed on the free list.
  for (PItemHeader f = manager.FirstFree(); f; f = manager.NextFree(f)) EXPECT_NE(manager.BlockOf(f), last);
  manager.FreeItem(items[0]);
  EXPECT_THROW(manager.FreeItem(items[0]), EAssertionFailed);  // freed twice
}

TEST(BlockManagerTest, ItemsOfTheNewestBlockAreTakenInOrderAndNeverLost) {
  TBlockManager manager;
  manager.RecordSize = 5;
  const auto stride = static_cast<uintptr_t>(TBlockManager::ItemHeaderSize + manager.RecordSize);
  std::vector<PItemHeader> items;
  for (int i = 0; i < 3; ++i) items.push_back(manager.AllocItem());
  // A block added before the first is used up: the first's remaining
  // seven items are still handed out, in address order, before the new
  // block's.
  TBlockHeader* first = manager.BlockOf(items[0]);
  manager.AddFreeBlock();
  for (int i = 3; i < 11; ++i) items.push_back(manager.AllocItem());
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(items[static_cast<size_t>(i)]) -
                  reinterpret_cast<uintptr_t>(items[static_cast<size_t>(i - 1)]),
              stride)
        << "item " << i;
  EXPECT_EQ(manager.BlockOf(items[9]), first);
  EXPECT_NE(manager.BlockOf(items[10]), first);
  for (PItemHeader item : items) manager.FreeItem(item);
  EXPECT_EQ(manager.FirstBlock(), nullptr);

  // A block whose taken items are all freed goes, and the next item comes
  // from a live block.
  PItemHeader one = manager.AllocItem();
  manager.FreeItem(one);
  EXPECT_EQ(manager.FirstBlock(), nullptr);
  PItemHeader again = manager.AllocItem();
  EXPECT_NE(manager.BlockOf(again), nullptr);
  EXPECT_TRUE(manager.IsLiveItem(again));
  manager.FreeItem(again);
  EXPECT_EQ(manager.FirstBlock(), nullptr);

  // The items a new block has not handed out yet are not live, whatever
  // the memory held: here the items of a closed list, whose block the
  // next list of the same size takes over.
  const auto stride2 = static_cast<size_t>(TBlockManager::ItemHeaderSize + 23);
  char* reused = nullptr;
  {
    TBlockManager closed;
    closed.RecordSize = 23;
    for (int i = 0; i < 10; ++i) closed.AllocItem();
    reused = reinterpret_cast<char*>(closed.FirstBlock());
  }
  TBlockManager next;
  next.RecordSize = 23;
  PItemHeader taken = next.AllocItem();
  ASSERT_EQ(reinterpret_cast<char*>(next.FirstBlock()), reused) << "the closed list's block is taken over";
  EXPECT_TRUE(next.IsLiveItem(taken));
  for (size_t i = 1; i < 10; ++i) EXPECT_FALSE(next.IsLiveItem(reinterpret_cast<char*>(taken) + i * stride2)) << i;
}

TEST(BlockManagerTest, ASourceFillsABlockOfItsOwnSize) {
  // A fetch of 10,000 rows takes one block of that size and links its
  // items itself; freeing them all returns the block.
  TBlockManager manager;
  manager.RecordSize = 7;
  TBlockHeader* block = manager.AllocBlock(10000);
  std::vector<PItemHeader> items;
  for (int i = 0; i < 10000; ++i) {
    items.push_back(manager.InitBlockItem(block, i));
    if (i > 0) {
      manager.SetNext(items[static_cast<size_t>(i - 1)], items.back());
      manager.SetPrev(items.back(), items[static_cast<size_t>(i - 1)]);
    }
  }
  EXPECT_EQ(manager.Next(items[9998]), items[9999]);
  EXPECT_EQ(manager.Prev(items[1]), items[0]);
  EXPECT_EQ(manager.Next(items[9999]), nullptr);
  EXPECT_TRUE(manager.IsLiveItem(items[5000]));
  EXPECT_NE(items[1], items[0]);
  EXPECT_NE(items[5000]->Stamp, items[5001]->Stamp);
  EXPECT_THROW(manager.InitBlockItem(block, 10000), EAssertionFailed);
  for (PItemHeader item : items) manager.FreeItem(item);
  EXPECT_EQ(manager.FirstBlock(), nullptr);
}

TEST_F(RecordList, NumbersFollowTheFilterThroughRandomChanges) {
  // Names starting with "h" are hidden. Inserts and edits make records
  // hidden or visible; deletes take visible ones. The count and the
  // numbers always follow the visible records.
  Fill(30);
  std::vector<std::string> all;
  for (int i = 1; i <= 30; ++i) all.push_back("r" + std::to_string(i));
  auto shown = [](const std::string& name) { return name[0] != 'h'; };
  store.FilterFunc = [&](void* rec) { return shown(VarToStr(store.GetFieldAsVariant(1, rec))); };
  store.FilterUpdated();
  std::mt19937 random(5);
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::vector<size_t> visible;
    for (size_t i = 0; i < all.size(); ++i)
      if (shown(all[i])) visible.push_back(i);
    ASSERT_EQ(store.GetRecordCount(), static_cast<int>(visible.size()));
    if (visible.empty()) break;
    const int at = static_cast<int>(random() % visible.size()) + 1;
    const size_t index = visible[static_cast<size_t>(at - 1)];
    const std::string name = (random() % 3 == 0 ? "h" : "n") + std::to_string(step);
    store.SetRecNo(at);
    ASSERT_EQ(CurrentName(), all[index]);
    switch (random() % 3) {
      case 0:
        store.AddRecord({name, step}, false);
        all.insert(all.begin() + static_cast<ptrdiff_t>(index), name);
        break;
      case 1:
        store.EditCurrent([&](void* buf) { store.PutFieldAsVariant(1, buf, name); });
        all[index] = name;
        break;
      default:
        store.DeleteRecord();
        all.erase(all.begin() + static_cast<ptrdiff_t>(index));
        break;
    }
    if (step % 20 == 0) ExpectConsecutive();
  }
  std::vector<std::string> expected;
  for (const std::string& n : all)
    if (shown(n)) expected.push_back(n);
  EXPECT_EQ(store.Texts(), expected);
  ExpectConsecutive();
}
