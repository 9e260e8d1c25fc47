// TList and TThreadList: index errors, notifications, sorting, locking.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/lists.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

// Items are addresses of letters, so that contents read as a word.
char gCells[] = "abcdefgh";
// Only 'a' to 'h' make sense here: 'a' gives the first cell and 'h' the eighth, and a letter
// beyond that would leave the array.
void* P(char c) { return &gCells[c - 'a']; }
// Turns an item back into its letter, with '.' for a null item, so P and N undo each other.
char N(void* p) { return p ? *static_cast<char*>(p) : '.'; }

std::string Contents(const TList& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i) s += N(list.Items(i));
  return s;
}

// A '.' in the word adds a null item, the same sign that N prints for one, so Contents gives back
// the word that was filled in.
void Fill(TList& list, const std::string& word) {
  for (char c : word) list.Add(c == '.' ? nullptr : P(c));
}

class TRecordingList : public TList {
public:
  // Clearing here, while the object is still a TRecordingList, lets the virtual call reach the
  // Notify below. Once the base destructor runs, the override and Log are gone.
  ~TRecordingList() override { Clear(); }
  std::string Log;

protected:
  void Notify(void* ptr, TListNotification action) override {
    // The table is indexed by the numeric value of the action, so its order must follow
    // TListNotification: added, extracted, deleted.
    static const char kinds[] = {'+', 'x', '-'};
    if (!Log.empty()) Log += ' ';
    Log += kinds[action];
    Log += N(ptr);
  }
};

} // namespace

// Each case starts from "abc", so 0 to 2 are the valid indexes. Insert is tried with 4 because 3
// is the place of an append. The message must name the offending index, as in Exchange(0, 5),
// which reports 5 and not 0. The largest allowed count follows from the text: 134217728 - 1.
TEST(ListTest, BadIndexesRaiseAndLeaveTheListAlone) {
  struct Case {
    const char* name;
    std::function<void(TList&)> action;
    const char* message;
  } cases[] = {
      {"read past the end", [](TList& l) { l.Items(3); }, "List index out of bounds (3)"},
      {"read below zero", [](TList& l) { l.Items(-1); }, "List index out of bounds (-1)"},
      {"write past the end", [](TList& l) { l.SetItems(3, P('d')); }, "List index out of bounds (3)"},
      {"insert past the end", [](TList& l) { l.Insert(4, P('d')); }, "List index out of bounds (4)"},
      {"delete past the end", [](TList& l) { l.Delete(3); }, "List index out of bounds (3)"},
      {"exchange with a bad index", [](TList& l) { l.Exchange(0, 5); }, "List index out of bounds (5)"},
      {"move to a bad index", [](TList& l) { l.Move(0, 3); }, "List index out of bounds (3)"},
      {"move from a bad index", [](TList& l) { l.Move(-2, 1); }, "List index out of bounds (-2)"},
      {"negative count", [](TList& l) { l.SetCount(-1); }, "List count out of bounds (-1)"},
      {"count too large", [](TList& l) { l.SetCount(TList::MaxListSize + 1); },
       "List count out of bounds (134217728)"},
      {"capacity below count", [](TList& l) { l.SetCapacity(2); }, "List capacity out of bounds (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TList list;
    Fill(list, "abc");
    EXPECT_RAISES(EListError, c.action(list), c.message);
    // A refused call must have no partial effect, so the contents are compared after the exception
    // too.
    EXPECT_EQ(Contents(list), "abc");
  }
}

TEST(ListTest, FirstAndLastOfAnEmptyListRaise) {
  TList list;
  EXPECT_THROW(list.First(), EListError);
  // Last asks for index Count - 1, which is -1 on an empty list, and the message shows that
  // number.
  EXPECT_RAISES(EListError, list.Last(), "List index out of bounds (-1)");
}

// The expected logs fix the order of notifications. Shrinking and clearing go from the back, so
// SetCount(1) on "abc" logs "-c -b". Replacing reports the old item before the new one. Null items
// are silent: N would have printed a '.' for them.
TEST(ListTest, NotifyHearsEveryEntryAndExitInOrder) {
  struct Case {
    const char* name;
    std::function<void(TList&)> action;
    const char* log;
    const char* after;
  } cases[] = {
      {"add", [](TList& l) { l.Add(P('d')); }, "+d", "abcd"},
      {"add nil", [](TList& l) { l.Add(nullptr); }, "", "abc."},
      {"insert", [](TList& l) { l.Insert(1, P('d')); }, "+d", "adbc"},
      {"delete", [](TList& l) { l.Delete(1); }, "-b", "ac"},
      {"remove", [](TList& l) { EXPECT_EQ(l.Remove(P('c')), 2); }, "-c", "ab"},
      {"remove a missing item", [](TList& l) { EXPECT_EQ(l.Remove(P('h')), -1); }, "", "abc"},
      {"extract", [](TList& l) { EXPECT_EQ(l.Extract(P('b')), P('b')); }, "xb", "ac"},
      {"extract a missing item", [](TList& l) { EXPECT_EQ(l.Extract(P('h')), nullptr); }, "", "abc"},
      {"replace", [](TList& l) { l.SetItems(0, P('d')); }, "-a +d", "dbc"},
      {"replace by itself", [](TList& l) { l.SetItems(0, P('a')); }, "", "abc"},
      {"shrink", [](TList& l) { l.SetCount(1); }, "-c -b", "a"},
      {"grow", [](TList& l) { l.SetCount(5); }, "", "abc.."},
      {"clear", [](TList& l) { l.Clear(); }, "-c -b -a", ""},
      {"move", [](TList& l) { l.Move(0, 2); }, "", "bca"},
      {"exchange", [](TList& l) { l.Exchange(0, 2); }, "", "cba"},
      {"assign", [](TList& l) { TList other; Fill(other, "de"); l.Assign(&other); }, "-c -b -a +d +e", "de"},
      {"assign itself", [](TList& l) { l.Assign(&l); }, "", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingList list;
    Fill(list, "abc");
    // Drops the "+a +b +c" that Fill has just logged, so that the log holds the action alone.
    list.Log.clear();
    c.action(list);
    EXPECT_EQ(list.Log, c.log);
    EXPECT_EQ(Contents(list), c.after);
  }
}

TEST(ListTest, PackDropsNilsOnly) {
  TRecordingList list;
  Fill(list, ".a..b.");
  list.Log.clear();
  list.Pack();
  EXPECT_EQ(Contents(list), "ab");
  // Neither the four dropped nulls nor the two items that move up may be reported.
  EXPECT_EQ(list.Log, "");
}

TEST(ListTest, SortOrdersByTheCompareFunctionAndSurvivesABadOne) {
  TList list;
  Fill(list, "dbhacgef");
  // The difference of the letters is negative, zero or positive as the sort expects: 'd' against
  // 'b' gives 2, so b goes first.
  list.Sort([](void* a, void* b) { return N(a) - N(b); });
  EXPECT_EQ(Contents(list), "abcdefgh");

  // A compare function that contradicts itself must not break the list.
  unsigned state = 12345;
  // A pseudo-random answer of -1, 0 or 1 that ignores its arguments. The fixed seed makes each run
  // repeat the same answers; the first state is 3554416254, whose upper half 54236 leaves 2 modulo
  // 3, so the first answer is 1.
  list.Sort([&state](void*, void*) {
    state = state * 1103515245 + 12345;
    return static_cast<int>((state >> 16) % 3) - 1;
  });
  std::string letters = Contents(list);
  // The order after such a sort means nothing, so the letters are sorted again to check just that
  // none was lost or doubled.
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(letters, "abcdefgh");

  // A failing compare function leaves the order as it was.
  std::string before = Contents(list);
  EXPECT_THROW(list.Sort([](void*, void*) -> int { throw EAbort(); }), EAbort);
  EXPECT_EQ(Contents(list), before);
}

TEST(ThreadListTest, DuplicatesRule) {
  struct Case {
    const char* name;
    TDuplicates rule;
    int count;
    bool raises;
  } cases[] = {
      {"ignore", dupIgnore, 1, false},
      {"accept", dupAccept, 2, false},
      {"error", dupError, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TThreadList list;
    list.SetDuplicates(c.rule);
    list.Add(P('a'));
    if (c.raises)
      EXPECT_THROW(list.Add(P('a')), EListError);
    else
      list.Add(P('a'));
    // LockList returns the inner list with the lock held, and UnlockList must follow. EXPECT_EQ
    // carries on after a mismatch, where an ASSERT would return with the list still locked.
    EXPECT_EQ(list.LockList()->Count(), c.count);
    list.UnlockList();
  }
}

TEST(ThreadListTest, ConcurrentAddsAndRemovesLoseNothing) {
  TThreadList list;
  // The workers add the same pointer many times, so duplicates have to be accepted for the count
  // to add up.
  list.SetDuplicates(dupAccept);
  constexpr int kPerThread = 2000;
  auto worker = [&list](char c) {
    for (int i = 0; i < kPerThread; ++i) {
      list.Add(P(c));
      // Every odd i takes out one copy, so a worker adds 2000 and removes 1000. Each worker has
      // its own letter, and its own add comes just before, so there is a copy to remove.
      if (i % 2) list.Remove(P(c));
    }
  };
  std::thread t1(worker, 'a');
  std::thread t2(worker, 'b');
  // The test's own thread is the third worker and competes with the other two.
  worker('c');
  t1.join();
  t2.join();
  TList* locked = list.LockList();
  // Three workers leave 1000 items each, 3000 in all. The joins above come first, or the count
  // could still be changing.
  EXPECT_EQ(locked->Count(), 3 * kPerThread / 2);
  list.UnlockList();
}
