// Sorting, grouping, the group tree, focus, expanding and selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/tests/controllertesting.h"
#include "platform/testing/raises.h"

using namespace tarnel::datacontroller;

namespace {

using Strings = std::vector<std::string>;

// Names with a key: two records share key 1 and two share key 2.
struct TPeople : TTestController {
  TPeople() : TTestController({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()}) {
    Fill({{2, Variant("b")}, {1, Variant("d")}, {2, Variant("a")}, {1, Variant("c")}, {3, Variant("e")}});
  }
};

TEST(Sorting, EqualKeysKeepStorageOrderBothWays) {
  TPeople t;
  t.dc.ChangeSorting(0, soAscending);
  EXPECT_EQ(t.Column(1), (Strings{"d", "c", "b", "a", "e"}));
  t.dc.ChangeSorting(0, soDescending);
  EXPECT_EQ(t.Column(1), (Strings{"e", "b", "a", "d", "c"}));
  t.dc.ChangeSorting(0, soNone);
  EXPECT_EQ(t.Column(1), (Strings{"b", "d", "a", "c", "e"}));
}

TEST(Sorting, SecondFieldBreaksTiesAndSortIndexMoves) {
  TPeople t;
  t.dc.ChangeSorting(0, soAscending);
  t.dc.ChangeSorting(1, soAscending);
  EXPECT_EQ(t.Column(1), (Strings{"c", "d", "a", "b", "e"}));
  t.dc.ChangeSortIndex(1, 0);
  EXPECT_EQ(t.dc.GetItemSortIndex(1), 0);
  EXPECT_EQ(t.Column(1), (Strings{"a", "b", "c", "d", "e"}));
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.ChangeSorting(2, soAscending), "ItemIndex out of range");
}

TEST(Sorting, DescendingNegatesOnCompare) {
  TPeople t;
  t.dc.OnCompare = [](TcxCustomDataController*, int, int, int, const Variant& v1, const Variant& v2, int& c) {
    // Odd keys before even ones, then by key.
    int a = v1.AsInteger(), b = v2.AsInteger();
    c = (a % 2 != b % 2) ? (a % 2 == 1 ? -1 : 1) : a - b;
  };
  t.dc.ChangeSorting(0, soAscending);
  EXPECT_EQ(t.Column(0), (Strings{"1", "1", "3", "2", "2"}));
  t.dc.ChangeSorting(0, soDescending);
  EXPECT_EQ(t.Column(0), (Strings{"2", "2", "3", "1", "1"}));
}

TEST(Sorting, StringOptions) {
  struct Case {
    const char* name;
    TcxDataControllerOptions options;
    Strings expected;
  } cases[] = {
      {"ordinal", {}, {"A", "B", "a", "b"}},
      {"case-insensitive compares upper-case forms", {dcoCaseInsensitive}, {"A", "a", "b", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestController t({TcxStringValueType::Instance()});
    t.dc.SetOptions(c.options);
    t.Fill({{Variant("b")}, {Variant("A")}, {Variant("a")}, {Variant("B")}});
    t.dc.ChangeSorting(0, soAscending);
    // Equal upper-case forms keep storage order: "b" (record 0) before "B".
    EXPECT_EQ(t.Column(0), c.expected);
  }
}

TEST(Sorting, SortingChangeIsNoticedOnce) {
  TPeople t;
  int sortingEvents = 0;
  t.dc.OnSortingChanged = [&](TObject*) { ++sortingEvents; };
  t.Clear();
  t.dc.ChangeSorting(1, soAscending);
  t.dc.ChangeSorting(1, soAscending);
  EXPECT_EQ(sortingEvents, 1);
  EXPECT_EQ(t.LayoutCount, 1);
}

TEST(Grouping, TreeRowsAndExpanding) {
  TPeople t;
  t.dc.Groups().ChangeGrouping(0, 0);
  // Three groups, all collapsed.
  EXPECT_EQ(t.dc.GetRowCount(), 3);
  EXPECT_EQ(t.dc.GetItemSortOrder(0), soAscending);
  TcxRowInfo g = t.dc.GetRowInfo(1);
  EXPECT_EQ(g.Level, 0);
  EXPECT_EQ(t.dc.GetValue(g.RecordIndex, 0).AsInteger(), 2);
  t.dc.ChangeExpanding(1, true, false);
  EXPECT_EQ(t.RowRecords(), (std::vector<int>{-1, -1, 0, 2, -1}));
  EXPECT_EQ(t.dc.Groups().GetChildCount(-1), 3);
  EXPECT_EQ(t.dc.Groups().GetChildCount(1), 2);
  EXPECT_EQ(t.dc.Groups().GetChildRecordIndex(1, 1), 2);
  t.dc.ChangeExpanding(1, false, false);
  EXPECT_EQ(t.dc.GetRowCount(), 3);
}

// A group row shows its grouping item whatever item is asked for, also
// when its record is record 0 and no new item record exists.
TEST(Grouping, AGroupRowOfRecordZeroReadsItsGroupingItem) {
  TPeople t;
  t.dc.Groups().ChangeGrouping(0, 0);
  // As a reload of the records does: no new item record is left.
  t.dc.Storage().ClearInternalRecords();
  TcxRowInfo g = t.dc.GetRowInfo(1);
  ASSERT_EQ(g.RecordIndex, 0);
  std::string text;
  t.dc.GetRowDisplayText(g, 1, text);
  EXPECT_EQ(text, "2");
  Variant value;
  t.dc.GetRowValue(g, 1, value);
  EXPECT_EQ(value.AsInteger(), 2);
  // A data row reads the item asked for.
  t.dc.ChangeExpanding(1, true, false);
  t.dc.GetRowDisplayText(t.dc.GetRowInfo(2), 1, text);
  EXPECT_EQ(text, "b");
}

TEST(Grouping, TwoLevels) {
  TTestController t({TcxStringValueType::Instance(), TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
  t.Fill({{Variant("x"), 1, 10}, {Variant("y"), 1, 11}, {Variant("x"), 2, 12}, {Variant("x"), 1, 13}});
  t.dc.Groups().ChangeGrouping(0, 0);
  t.dc.Groups().ChangeGrouping(1, 1);
  EXPECT_EQ(t.dc.GetRowCount(), 2);
  t.dc.ChangeExpanding(0, true, true);
  // x { 1 {10, 13}, 2 {12} }, y collapsed
  EXPECT_EQ(t.RowRecords(), (std::vector<int>{-1, -1, 0, 3, -1, 2, -1}));
  EXPECT_EQ(t.dc.GetRowInfo(1).Level, 1);
  EXPECT_EQ(t.dc.Groups().GetChildCount(0), 2);
  EXPECT_EQ(t.dc.Groups().GetChildRecordIndex(0, 0), -1); // an upper-level group has no records of its own
  std::vector<int> records;
  t.dc.Groups().LoadRecordIndexes(records, 0);
  EXPECT_EQ(records, (std::vector<int>{0, 3, 2}));
  t.dc.ChangeExpanding(0, false, false);
  EXPECT_EQ(t.dc.GetRowCount(), 2);
  t.dc.ChangeExpanding(0, true, false); // children kept their state
  EXPECT_EQ(t.dc.GetRowCount(), 7);
}

TEST(Grouping, OrderFollowsSortingAndClearSorting) {
  TPeople t;
  t.dc.Groups().ChangeGrouping(0, 0);
  t.dc.ChangeSorting(0, soDescending);
  EXPECT_EQ(t.dc.GetItemSortOrder(0), soDescending);
  EXPECT_EQ(t.dc.GetValue(t.dc.GetRowInfo(0).RecordIndex, 0).AsInteger(), 3);
  t.dc.ChangeSorting(1, soAscending);
  t.dc.ClearSorting(true);
  EXPECT_EQ(t.dc.GetItemSortOrder(0), soDescending);
  EXPECT_EQ(t.dc.GetItemSortOrder(1), soNone);
  t.dc.ClearSorting(false);
  EXPECT_EQ(t.dc.GetItemSortOrder(0), soAscending);
}

TEST(Grouping, CaseInsensitiveValuesShareAGroup) {
  TTestController t({TcxStringValueType::Instance()});
  t.dc.SetOptions({dcoCaseInsensitive});
  t.Fill({{Variant("abc")}, {Variant("ABC")}, {Variant("x")}});
  t.dc.Groups().ChangeGrouping(0, 0);
  EXPECT_EQ(t.dc.GetRowCount(), 2);
}

TEST(Grouping, BlanksFormOneGroupWhetherOrNotTheRecordWasEverWritten) {
  TTestController t({TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
  t.dc.SetRecordCount(3);          // record 0 was never written
  t.dc.SetValue(1, 1, Variant(5)); // record 1 holds a blank in item 0
  t.dc.SetValue(2, 0, Variant(7));
  t.dc.Groups().ChangeGrouping(0, 0);
  EXPECT_EQ(t.dc.GetRowCount(), 2);
  EXPECT_EQ(t.dc.Groups().GetChildCount(0), 2);
}

// Float and date levels find their group bounds in the store's column of
// the values: blanks, never-written records, zeros of both signs (equal) and
// NaNs (equal to each other), and values changed after a first grouping.
TEST(Grouping, FloatAndDateLevelsGroupAsTheyCompare) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TcxValueTypeClass type;
  } cases[] = {{"float", TcxFloatValueType::Instance()}, {"date", TcxDateTimeValueType::Instance()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestController t({c.type, TcxIntegerValueType::Instance()});
    t.dc.SetRecordCount(1); // never written
    t.Fill({{Variant(2.5), 1}, {Variant(0.0), 2}, {Null(), 3}, {Variant(-0.0), 4}, {Variant(nan), 5},
            {Variant(2.5), 6}, {Variant(nan), 7}});
    auto groups = [&] {
      t.dc.Groups().ChangeGrouping(0, 0);
      std::vector<int> sizes;
      for (int g = 0; g < t.dc.Groups().GetChildCount(-1); ++g)
        sizes.push_back(t.dc.Groups().GetChildCount(t.dc.Groups().GetChildDataGroupIndex(-1, g)));
      t.dc.Groups().ChangeGrouping(0, -1);
      return sizes;
    };
    // blanks {0, 3}, zeros {2, 4}, 2.5 {1, 6}, NaNs {5, 7}
    EXPECT_EQ(groups(), (std::vector<int>{2, 2, 2, 2}));
    t.dc.SetValue(4, 0, Variant(2.5));
    t.dc.SetValue(0, 0, Variant(7.0));
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 3, 1, 2}));
    // Without grouping or sorting the rows are back in record order.
    std::vector<int> order(8);
    for (int i = 0; i < 8; ++i) order[static_cast<size_t>(i)] = i;
    EXPECT_EQ(t.RowRecords(), order);
  }
}

TEST(Sorting, BlanksSortFirstInStorageOrder) {
  TTestController t({TcxFloatValueType::Instance(), TcxIntegerValueType::Instance()});
  t.dc.SetRecordCount(5);
  t.dc.SetValue(1, 0, Variant(3.5));
  t.dc.SetValue(2, 1, Variant(1)); // a blank in a written record
  t.dc.SetValue(3, 0, Variant(-1.0));
  t.dc.SetValue(4, 0, Variant(3.5));
  t.dc.ChangeSorting(0, soAscending);
  EXPECT_EQ(t.RowRecords(), (std::vector<int>{0, 2, 3, 1, 4}));
  t.dc.ChangeSorting(0, soDescending);
  EXPECT_EQ(t.RowRecords(), (std::vector<int>{1, 4, 3, 0, 2}));
  // The same order through the comparison chain (a conversion forces it).
  t.dc.ChangeItemForcedConversion(0, true);
  EXPECT_EQ(t.RowRecords(), (std::vector<int>{1, 4, 3, 0, 2}));
}

// A NaN sorts after every number and ties with another NaN, whichever way
// the sort goes: the one stored key, the comparison chain and two keys.
TEST(Sorting, NaNsSortAfterEveryNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TcxValueTypeClass type;
    std::function<Variant(double)> value;
  } cases[] = {
      {"floats", TcxFloatValueType::Instance(), [](double v) { return Variant(v); }},
      {"dates", TcxDateTimeValueType::Instance(), [](double v) { return VarFromDateTime(v); }},
  };
  enum Way { StoredKey, Chain, TwoKeys };
  for (const Case& c : cases) {
    for (Way way : {StoredKey, Chain, TwoKeys}) {
      SCOPED_TRACE(std::string(c.name) + (way == StoredKey ? ", stored key" : way == Chain ? ", chain" : ", two keys"));
      TTestController t({c.type, TcxIntegerValueType::Instance()});
      // 3, NaN, 1, null, NaN, -2, 2
      t.dc.SetRecordCount(7);
      const double values[] = {3, nan, 1, 0, nan, -2, 2};
      for (int r = 0; r < 7; ++r) {
        if (r != 3) t.dc.SetValue(r, 0, c.value(values[r]));
        t.dc.SetValue(r, 1, Variant(0));
      }
      t.dc.ChangeItemForcedConversion(0, way == Chain);
      if (way == TwoKeys) t.dc.ChangeSorting(1, soAscending);
      t.dc.ChangeSorting(0, soAscending);
      if (way == TwoKeys) t.dc.ChangeSortIndex(0, 0);
      EXPECT_EQ(t.RowRecords(), (std::vector<int>{3, 5, 2, 6, 0, 1, 4}));
      t.dc.ChangeSorting(0, soDescending);
      EXPECT_EQ(t.RowRecords(), (std::vector<int>{1, 4, 0, 6, 2, 5, 3}));
    }
  }
  // Enough records for the sort to partition: every number in order, then
  // every NaN.
  TTestController t({TcxFloatValueType::Instance()});
  const int count = 500;
  t.dc.SetRecordCount(count);
  std::mt19937 random(11);
  for (int r = 0; r < count; ++r) {
    const int k = static_cast<int>(random() % 100);
    t.dc.SetValue(r, 0, Variant(k % 3 == 0 ? nan : static_cast<double>(k)));
  }
  t.dc.ChangeSorting(0, soAscending);
  std::vector<double> sorted;
  for (int record : t.RowRecords()) sorted.push_back(t.dc.GetValue(record, 0).AsDouble());
  const auto firstNaN = std::find_if(sorted.begin(), sorted.end(), [](double v) { return std::isnan(v); });
  EXPECT_TRUE(std::is_sorted(sorted.begin(), firstNaN));
  EXPECT_TRUE(std::all_of(firstNaN, sorted.end(), [](double v) { return std::isnan(v); }));
}

TEST(Sorting, TextKeysWithBlanksAgreeWithTheComparisonChain) {
  TTestController t({TcxStringValueType::Instance(), TcxIntegerValueType::Instance()});
  t.dc.SetRecordCount(4);
  t.dc.SetValue(0, 0, Variant("b"));
  t.dc.SetValue(2, 0, Variant("a"));
  t.dc.SetValue(3, 0, Variant("b"));
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "through the chain" : "stored texts");
    t.dc.ChangeItemForcedConversion(0, forced);
    t.dc.ChangeSorting(0, soAscending);
    EXPECT_EQ(t.RowRecords(), (std::vector<int>{1, 2, 0, 3}));
    t.dc.ChangeSorting(0, soDescending);
    EXPECT_EQ(t.RowRecords(), (std::vector<int>{0, 3, 2, 1}));
    // With a second key the keys are compared one after the other.
    t.dc.ChangeSorting(1, soAscending);
    EXPECT_EQ(t.RowRecords(), (std::vector<int>{0, 3, 2, 1}));
    t.dc.ClearSorting(false);
  }
}

// One stored key of a common type is ranked by a radix sort; its order must
// be the comparison chain's: nulls first, then values, ties by record index,
// everything but the tie reversed when descending.
TEST(Sorting, OneStoredKeyOrdersAsTheComparisonChain) {
  auto number = [](const Variant& v) { return v.AsDouble(); };
  struct Case {
    const char* name;
    TcxValueTypeClass type;
    std::function<Variant(int)> value;
    bool text;
  } cases[] = {
      {"integers", TcxIntegerValueType::Instance(), [](int k) { return Variant(k - 500); }, false},
      {"large integers", TcxLargeIntValueType::Instance(),
       [](int k) { return Variant(static_cast<int64_t>(k - 500) * 10000000000LL); }, false},
      {"floats with a negative zero", TcxFloatValueType::Instance(),
       [](int k) { return Variant(k % 5 == 0 ? (k % 2 ? -0.0 : 0.0) : (k - 500) / 8.0); }, false},
      {"dates", TcxDateTimeValueType::Instance(), [](int k) { return VarFromDateTime(40000.0 + k / 4.0); }, false},
      {"texts sharing their first bytes", TcxStringValueType::Instance(),
       [](int k) { return Variant("prefix" + std::to_string(k % 37) + std::string(static_cast<size_t>(k % 3), 'x')); },
       true},
      {"short texts, zero bytes and high bytes", TcxStringValueType::Instance(),
       [](int k) {
         const std::string pieces[] = {"", "a", std::string("a\0", 2), "ab", "\xc3\xa9", std::string("a\0b", 3),
                                       "abcdefgh", "abcdefgh\x01", "abcdefghabcdefghz", "abcdefghabcdefgh"};
         return Variant(pieces[k % 10]);
       },
       true},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestController t({c.type});
    const int count = 2000;
    t.dc.SetRecordCount(count);
    std::vector<Variant> values(count);
    for (int r = 0; r < count; ++r) {
      int k = static_cast<int>(random() % 1000);
      if (k % 10 == 3) continue; // a null
      values[static_cast<size_t>(r)] = c.value(k);
      t.dc.SetValue(r, 0, values[static_cast<size_t>(r)]);
    }
    auto compare = [&](int a, int b) {
      const Variant &va = values[static_cast<size_t>(a)], &vb = values[static_cast<size_t>(b)];
      if (VarIsEmpty(va) || VarIsEmpty(vb)) return static_cast<int>(!VarIsEmpty(va)) - static_cast<int>(!VarIsEmpty(vb));
      if (c.text) {
        int d = VarToStr(va).compare(VarToStr(vb));
        return d < 0 ? -1 : d > 0 ? 1 : 0;
      }
      return number(va) < number(vb) ? -1 : number(vb) < number(va) ? 1 : 0;
    };
    auto expected = [&](bool descending) {
      std::vector<int> order(count);
      for (int r = 0; r < count; ++r) order[static_cast<size_t>(r)] = r;
      std::sort(order.begin(), order.end(), [&](int a, int b) {
        int d = compare(a, b);
        if (descending) d = -d;
        return d != 0 ? d < 0 : a < b;
      });
      return order;
    };
    // The second and third sorts start from the order the one before left.
    for (TcxDataSortOrder order : {soAscending, soDescending, soAscending}) {
      t.dc.ChangeSorting(0, order);
      EXPECT_EQ(t.RowRecords(), expected(order == soDescending));
    }
    // Grouped, each run of equal values is one group.
    std::vector<int> sorted = expected(false);
    int groups = 1;
    for (size_t i = 1; i < sorted.size(); ++i)
      if (compare(sorted[i - 1], sorted[i]) != 0) ++groups;
    t.dc.Groups().ChangeGrouping(0, 0);
    EXPECT_EQ(t.dc.GetRowCount(), groups);
    int first = 0;
    for (int row = 0; row < t.dc.GetRowCount(); ++row) {
      int children = t.dc.Groups().GetChildCount(row);
      int record = t.dc.GetRowInfo(row).RecordIndex;
      ASSERT_LT(static_cast<size_t>(first), sorted.size());
      EXPECT_EQ(compare(record, sorted[static_cast<size_t>(first)]), 0);
      first += children;
    }
    EXPECT_EQ(first, count);
  }
}

// Item 0 sorts by its display texts.
class TDisplayTextController : public TcxDataController {
public:
  using TcxDataController::TcxDataController;
  bool GetItemSortByDisplayText(int itemIndex) override { return itemIndex == 0; }
};

TEST(Grouping, GroupsFollowTheDisplayTextsTheSortUsed) {
  TDisplayTextController dc(nullptr);
  TcxCustomDataField* f = dc.AddItem(nullptr);
  f->SetValueTypeClass(TcxIntegerValueType::Instance());
  f->SetTextStored(true);
  dc.SetOptions({dcoSortByDisplayText});
  const int values[] = {1, 3, 2, 4};
  const char* texts[] = {"odd", "odd", "even", "even"};
  dc.SetRecordCount(4);
  for (int r = 0; r < 4; ++r) {
    dc.SetValue(r, 0, Variant(values[r]));
    dc.SetDisplayText(r, 0, texts[r]);
  }
  dc.Groups().ChangeGrouping(0, 0);
  EXPECT_EQ(dc.GetRowCount(), 2);
  EXPECT_EQ(dc.GetDisplayText(dc.GetRowInfo(0).RecordIndex, 0), "even");
}

TEST(Grouping, SaveExpandingKeepsGroupsExpandedByValue) {
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "not saved");
    TPeople t;
    if (!save) t.dc.SetOptions({});
    t.dc.Groups().ChangeGrouping(0, 0);
    t.dc.ChangeExpanding(1, true, false); // key 2
    t.Fill({{0, Variant("z")}});          // a new first group shifts the rows
    EXPECT_EQ(t.dc.GetRowCount(), save ? 6 : 4);
    if (save) {
      EXPECT_TRUE(t.dc.GetRowInfo(2).Expanded);
    }
  }
}

// The record leading a group takes the value of another group: the group
// it left keeps its expansion by the value it was made for, not by the
// value its first record has now, and the focus stays on the record's data
// row in its new group.
TEST(Grouping, AFirstRecordMovingToAnotherGroupLeavesEveryGroupAsItWas) {
  struct Case {
    const char* name;
    std::function<void(TPeople&)> change;
  };
  const Case cases[] = {
      {"set by the program", [](TPeople& t) { t.dc.SetValue(1, 0, Variant(3)); }},
      {"edited and posted",
       [](TPeople& t) {
         t.dc.Edit();
         t.dc.SetEditValue(0, Variant(3), 0);
         t.dc.Post();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPeople t;
    t.dc.Groups().ChangeGrouping(0, 0);
    // Key 1 (records 1 and 3) and key 3 (record 4) expanded, key 2 not.
    t.dc.ChangeExpanding(2, true, false);
    t.dc.ChangeExpanding(0, true, false);
    ASSERT_EQ(t.RowRecords(), (std::vector<int>{-1, 1, 3, -1, -1, 4}));
    t.dc.ChangeFocusedRecordIndex(1);
    ASSERT_EQ(t.dc.GetFocusedRowIndex(), 1);
    c.change(t);
    EXPECT_EQ(t.RowRecords(), (std::vector<int>{-1, 3, -1, -1, 1, 4}));
    EXPECT_EQ(t.dc.GetFocusedRowIndex(), 4);
    EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 1);
  }
}

TEST(Focus, NavigationStaysInRange) {
  TPeople t;
  t.dc.GotoFirst();
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 0);
  EXPECT_TRUE(t.dc.IsBOF());
  t.dc.GotoPrev();
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 0);
  t.dc.GotoLast();
  EXPECT_TRUE(t.dc.IsEOF());
  t.dc.GotoNext();
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 4);
  t.dc.MoveBy(-10);
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 0);
  t.dc.ChangeFocusedRowIndex(99); // clamped, not refused
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 4);
}

TEST(Focus, FollowsItsRecordAcrossASort) {
  TPeople t;
  t.dc.ChangeFocusedRowIndex(4); // "e"
  t.Clear();
  t.dc.ChangeSorting(1, soDescending);
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 0);
  EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 4);
  EXPECT_EQ(t.FocusedRowNotices, 1);
}

TEST(Focus, FocusingARecordInACollapsedGroupExpandsIt) {
  TPeople t;
  t.dc.Groups().ChangeGrouping(0, 0);
  t.dc.ChangeFocusedRecordIndex(2); // key 2, second in its group
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 3);
  EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(t.dc.GetRowInfo(1).Expanded);
  // Collapsing the group moves the focus to its row.
  t.dc.ChangeExpanding(1, false, false);
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 1);
}

TEST(Selection, MultiSelectRowsAndAnchor) {
  TPeople t;
  t.dc.SetMultiSelect(true);
  t.dc.SetSelectionAnchor(4);
  t.dc.SelectFromAnchor(2, false);
  EXPECT_EQ(t.dc.GetSelectedCount(), 3);
  EXPECT_FALSE(t.dc.IsRowSelected(1));
  EXPECT_TRUE(t.dc.IsRowSelected(2));
  t.dc.ChangeRowSelection(3, false);
  EXPECT_EQ(t.dc.GetSelectedCount(), 2);
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.ChangeRowSelection(5, true), "RowIndex out of range");
  // Selected records keep their selection when a sort moves their rows.
  t.dc.ChangeSorting(1, soAscending); // a b c d e
  EXPECT_TRUE(t.dc.IsRowSelected(4));
  EXPECT_TRUE(t.dc.IsRowSelected(0));
  EXPECT_EQ(t.dc.GetSelectedCount(), 2);
}

TEST(Selection, SingleSelectFollowsTheFocus) {
  TPeople t;
  EXPECT_EQ(t.dc.GetSelectedCount(), 0);
  t.dc.ChangeFocusedRowIndex(2);
  EXPECT_TRUE(t.dc.IsRowSelected(2));
  EXPECT_FALSE(t.dc.IsRowSelected(1));
  t.dc.SetFocusedRowSelected(false);
  EXPECT_FALSE(t.dc.IsRowSelected(2));
  EXPECT_EQ(t.dc.GetSelectedCount(), 0);
}

// Every selected row is in range, in row order, once, and a selected data
// row shows the record its entry names.
void ExpectSelectionConsistent(TcxDataController& dc) {
  TcxDataSelection& sel = dc.GetSelection();
  for (int i = 0; i < sel.GetCount(); ++i) {
    SCOPED_TRACE(i);
    const TcxDataSelectionItem& item = sel.GetItem(i);
    ASSERT_LT(item.RowIndex, dc.GetRowCount());
    if (i > 0) {
      EXPECT_LT(sel.GetItem(i - 1).RowIndex, item.RowIndex);
    }
    if (item.Level != -1) {
      EXPECT_EQ(dc.GetRowInfo(item.RowIndex).RecordIndex, item.RecordIndex);
    }
  }
}

TEST(Selection, SurvivesDeletingASelectedGroup) {
  TTestController t({TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
  t.Fill({{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}});
  t.dc.SetMultiSelect(true);
  t.dc.Groups().ChangeGrouping(0, 0);
  t.dc.Groups().ChangeGrouping(1, 1);
  t.dc.ChangeExpanding(0, true, true);
  t.dc.ChangeExpanding(5, true, true);
  t.dc.SelectAll();
  int selectedBefore = t.dc.GetSelectedCount();
  t.dc.ChangeFocusedRowIndex(0); // the group of key 1
  t.dc.DeleteFocused();
  EXPECT_EQ(t.dc.GetRecordCount(), 3);
  EXPECT_LT(t.dc.GetSelectedCount(), selectedBefore);
  ExpectSelectionConsistent(t.dc);
}

// A record moved to a new first group: the group is made closed, as every
// new group is, unless the focus is on the record and opens it.
TEST(Selection, FollowsRowsWhenARegroupExpandsTheFocusedGroup) {
  struct Case {
    const char* name;
    int moved;
    int rows;
  };
  const Case cases[] = {
      {"the group's first record moves", 0, 5},
      {"the focused record moves", 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestController t({TcxIntegerValueType::Instance()});
    t.Fill({{1}, {1}, {1}, {1}});
    t.dc.SetMultiSelect(true);
    t.dc.Groups().ChangeGrouping(0, 0);
    t.dc.ChangeExpanding(0, true, false);
    t.dc.SelectAll();
    t.dc.ChangeFocusedRowIndex(4);
    EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 3);
    t.dc.SetValue(c.moved, 0, Variant(0));
    EXPECT_EQ(t.dc.GetRowCount(), c.rows);
    ExpectSelectionConsistent(t.dc);
    EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 3);
    EXPECT_EQ(t.dc.GetRowInfo(t.dc.GetFocusedRowIndex()).Level, 1) << "a data row stays focused";
  }
}

TEST(Selection, DeleteSelectionWithAGroupAndOneOfItsRecords) {
  TPeople t;
  t.dc.SetMultiSelect(true);
  t.dc.Groups().ChangeGrouping(0, 0);
  t.dc.ChangeExpanding(0, true, false); // key 1: rows 1 and 2
  t.dc.ChangeRowSelection(0, true);
  t.dc.ChangeRowSelection(1, true);
  t.dc.DeleteSelection();
  EXPECT_EQ(t.dc.GetRecordCount(), 3);
  t.dc.Groups().ChangeGrouping(0, -1);
  EXPECT_EQ(t.Column(1), (Strings{"b", "a", "e"}));
}

} // namespace
