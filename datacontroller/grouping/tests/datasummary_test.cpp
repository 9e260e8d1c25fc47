// The controller's filter, incremental filter, summaries and search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/grouping/datasummary_internal.h"
#include "platform/classes/streams.h"
#include "datacontroller/tests/controllertesting.h"
#include "platform/testing/raises.h"

using namespace tarnel::datacontroller;

namespace {

using Strings = std::vector<std::string>;

// Items carry names for filter texts.
class TNamedController : public TcxDataController {
public:
  using TcxDataController::TcxDataController;
  void GetFilterItemFieldCaption(TObject* item, std::string& text) override {
    text = "col" + std::to_string(Fields().FindByItem(item)->GetIndex());
  }
};

TEST(DataFilter, ActiveCriteriaFilterTheRows) {
  TTestController t({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
  t.Fill({{1, Variant("a")}, {5, Variant("b")}, {3, Variant("c")}});
  TcxDataFilterCriteria& f = t.dc.Filter();
  f.AddItem(nullptr, t.dc.GetItemField(0), fokGreater, Variant(2));
  EXPECT_EQ(t.dc.GetRowCount(), 3); // not active
  f.SetActive(true);
  EXPECT_EQ(t.Column(1), (Strings{"b", "c"}));
  f.Clear();
  EXPECT_EQ(t.dc.GetRowCount(), 3); // active but empty
}

TEST(DataFilter, TheRecordInEditStaysVisible) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {5}});
  t.dc.Filter().AddItem(nullptr, t.dc.GetItemField(0), fokGreater, Variant(2));
  t.dc.Filter().SetActive(true);
  t.dc.ChangeFocusedRowIndex(0);
  t.dc.SetEditValue(0, Variant(0), 0);
  EXPECT_EQ(t.dc.GetRowCount(), 1);
  EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 1);
}

TEST(DataFilter, ItemLinksAreControlItems) {
  TNamedController dc(nullptr);
  TObject item;
  dc.AddItem(&item)->SetValueTypeClass(TcxIntegerValueType::Instance());
  TcxFilterCriteriaItem* leaf = dc.Filter().AddItem(nullptr, &item, fokEqual, Variant(4));
  EXPECT_EQ(leaf->ItemLink(), dc.GetItemField(0));
  EXPECT_EQ(leaf->GetItemLink(), &item);
  EXPECT_EQ(dc.Filter().FilterText(), "(col0 = 4)");
  // Removing the item drops its conditions.
  dc.RemoveItem(&item);
  EXPECT_TRUE(dc.Filter().IsEmpty());
}

// Items without IDs of their own: a filter copied or streamed between
// controllers with the same items keeps each condition on its item, and an
// ID this controller does not know leaves a condition without an item.
TEST(DataFilter, CopiesKeepEachConditionOnItsItem) {
  auto make = [](TNamedController& dc, std::vector<std::unique_ptr<TObject>>& items, int count) {
    for (int i = 0; i < count; ++i) {
      items.push_back(std::make_unique<TObject>());
      dc.AddItem(items.back().get())->SetValueTypeClass(TcxIntegerValueType::Instance());
    }
  };
  TNamedController source(nullptr);
  std::vector<std::unique_ptr<TObject>> sourceItems;
  make(source, sourceItems, 3);
  source.Filter().AddItem(nullptr, sourceItems[1].get(), fokEqual, Variant(20));
  source.Filter().AddItem(nullptr, sourceItems[2].get(), fokLess, Variant(5));
  EXPECT_EQ(source.GetItemID(sourceItems[2].get()), 2);
  EXPECT_EQ(source.GetItemID(nullptr), -1);
  EXPECT_EQ(source.FindItemByID(-1), nullptr);

  struct Case {
    const char* name;
    int items;
    bool streamed;
    std::vector<int> links; // item index of each condition, -1 for none
  } cases[] = {
      {"assigned", 3, false, {1, 2}},
      {"streamed", 3, true, {1, 2}},
      {"streamed to fewer items", 2, true, {1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNamedController target(nullptr);
    std::vector<std::unique_ptr<TObject>> items;
    make(target, items, c.items);
    if (c.streamed) {
      TMemoryStream stream;
      source.Filter().WriteData(stream);
      stream.SetPosition(0);
      target.Filter().ReadData(stream);
    } else {
      target.Filter().Assign(&source.Filter());
    }
    ASSERT_EQ(target.Filter().Root()->Count(), static_cast<int>(c.links.size()));
    for (size_t i = 0; i < c.links.size(); ++i) {
      auto* leaf = static_cast<TcxFilterCriteriaItem*>(target.Filter().Root()->Items(static_cast<int>(i)));
      EXPECT_EQ(leaf->GetItemLink(), c.links[i] < 0 ? nullptr : items[static_cast<size_t>(c.links[i])].get());
    }
    if (c.items == 3) { EXPECT_EQ(target.Filter().FilterText(), source.Filter().FilterText()); }
  }
}

TEST(DataFilter, ValueListOffersAllRecords) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{3}, {1}, {}, {3}});
  t.dc.Filter().AddItem(nullptr, t.dc.GetItemField(0), fokEqual, Variant(1));
  t.dc.Filter().SetActive(true);
  std::unique_ptr<TcxDataFilterValueList> list = t.dc.Filter().CreateValueList();
  list->Load(0);
  Strings texts;
  for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Items(i).DisplayText);
  EXPECT_EQ(texts, (Strings{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1", "3"}));
}

TEST(IncrementalFilter, KeepsTextsStartingWithTheTyped) {
  TTestController t({TcxStringValueType::Instance()});
  t.Fill({{Variant("ABC")}, {Variant("xab")}, {Variant("abx")}});
  EXPECT_EQ(t.dc.ChangeIncrementalFilterText(0, "ab"), 0);
  EXPECT_EQ(t.Column(0), (Strings{"ABC", "abx"}));
  EXPECT_TRUE(t.dc.SetIncrementalFilterText("abx"));
  EXPECT_EQ(t.Column(0), (Strings{"abx"}));
  t.dc.ResetIncrementalFilter();
  EXPECT_EQ(t.dc.GetRowCount(), 3);
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.ChangeIncrementalFilterText(1, "a"), "ItemIndex out of range");
}

Variant Footer(TcxDataController& dc, int index) {
  Variant v;
  dc.Summary().GetFooterSummaryValue(index, v);
  return v;
}

TEST(Summary, FooterKindsOverNulls) {
  struct Case {
    const char* name;
    TcxSummaryKind kind;
    bool nullIgnore;
    std::vector<std::vector<Variant>> rows;
    const char* expected; // "null" for Null
  } cases[] = {
      {"sum with nulls counted", skSum, false, {{Null()}, {5}, {7}}, "12"},
      {"count with nulls counted", skCount, false, {{Null()}, {5}, {7}}, "3"},
      {"count ignoring nulls", skCount, true, {{Null()}, {5}, {7}}, "2"},
      {"sum ignoring nulls", skSum, true, {{Null()}, {5}, {7}}, "12"},
      {"average", skAverage, false, {{2}, {4}}, "3"},
      {"average of none", skAverage, false, {}, "null"},
      {"count of none", skCount, false, {}, "0"},
      {"min over nulls only", skMin, false, {{Null()}, {Null()}}, "null"},
      {"max", skMax, false, {{Null()}, {4}, {9}, {2}}, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestController t({TcxIntegerValueType::Instance()});
    if (c.nullIgnore) t.dc.Summary().SetOptions({soNullIgnore});
    TcxDataSummaryItem* item = t.dc.Summary().FooterSummaryItems()->Add();
    item->SetKind(c.kind);
    item->SetItemLink(t.Item(0));
    for (const auto& row : c.rows) {
      int r = t.dc.GetRecordCount();
      t.dc.SetRecordCount(r + 1);
      if (!VarIsNull(row[0])) t.dc.SetValue(r, 0, row[0]);
    }
    Variant v = Footer(t.dc, 0);
    EXPECT_EQ(VarIsNull(v) ? std::string("null") : VarToStr(v), c.expected);
  }
}

TEST(Summary, FirstNullBecomesZeroForSums) {
  TTestController t({TcxIntegerValueType::Instance()});
  TcxDataSummaryItem* item = t.dc.Summary().FooterSummaryItems()->Add();
  item->SetKind(skSum);
  item->SetItemLink(t.Item(0));
  t.dc.SetRecordCount(1);
  EXPECT_EQ(VarToStr(Footer(t.dc, 0)), "0");
  t.Fill({{4}});
  EXPECT_EQ(VarToStr(Footer(t.dc, 0)), "4");
}

// A summary's value exactly: its type and, for a double, its bits.
std::string Exactly(const Variant& v) {
  if (VarType(v) != varDouble) return std::to_string(VarType(v)) + " " + VarToStr(v);
  double d = v.AsDouble();
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return "double " + std::to_string(bits);
}

// Values whose running sum rounds differently in extended precision than in
// double precision: each pair puts the exact sum a hair past the midpoint
// between two doubles, where the extended result rounds onto the midpoint
// and then to the even neighbour; around them, values of every magnitude and
// sign, sums near powers of two, and cancellations.
std::vector<Variant> AwkwardFloats() {
  std::vector<Variant> values;
  std::mt19937_64 random(20261214);
  for (int i = 0; i < 3000; ++i) {
    switch (random() % 6) {
      case 0: { // a hair past half an ulp of 1.0 .. 2^40
        const int e = static_cast<int>(random() % 40);
        values.push_back(std::ldexp(1.0, e));
        values.push_back(std::ldexp(1.0 + std::ldexp(1.0, -27 - static_cast<int>(random() % 20)), e - 53));
        break;
      }
      case 1: values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 90)); break;
      case 2: values.push_back(-std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 60) - 40)); break;
      case 3: values.push_back(static_cast<double>(random() % 1000000) / 100.0); break;
      case 4: values.push_back(Null()); break;
      default: // cancels the value before it
        values.push_back(values.empty() || VarIsNull(values.back()) ? Variant(0.5) : Variant(-values.back().AsDouble()));
        break;
    }
  }
  return values;
}

// 1.0, then a long run of values too small to change it, with one value in
// the middle of the run that puts the sum a hair past a midpoint (as in
// "extended rounding to the even neighbour" below): the one step in doubt
// lies deep inside a run of plain ones.
std::vector<Variant> OneStepInDoubtInALongRun(int length, int at) {
  std::vector<Variant> values{1.0};
  for (int i = 0; i < length; ++i) values.push_back(i == at ? 0x1.0000002p-53 : 0x1p-70);
  return values;
}

// Big sums cancelled down to 1.0 in the middle of a run, then a step in
// doubt at that small size: a check sized by the big sums would pass it.
std::vector<Variant> CancelledThenInDoubt() {
  std::vector<Variant> values;
  for (int i = 0; i < 100; ++i) values.push_back(0x1p40);
  values.push_back(-100 * 0x1p40 + 1.0);
  values.push_back(0x1.0000002p-53);
  for (int i = 0; i < 100; ++i) values.push_back(0x1p-70);
  return values;
}

// Every seventh a null, every eleventh -0.0, the rest tenths.
std::vector<Variant> NullsAndNegativeZeros(int count) {
  std::vector<Variant> values;
  for (int i = 0; i < count; ++i)
    values.push_back(i % 7 == 3 ? Null() : i % 11 == 5 ? Variant(-0.0) : Variant(i * 0.1));
  return values;
}

// Float sums and averages are read in bulk from the record store; a summary
// event makes the calculation go value by value. Both give the same value
// of the same type, the same count and the same error, with the processor's
// wider registers and without.
TEST(Summary, FloatSumsInBulkAgreeWithTheValueByValuePath) {
  struct Case {
    const char* name;
    TcxSummaryKind kind;
    bool nullIgnore;
    std::vector<Variant> values;
  } cases[] = {
      {"sum with rounding on the way", skSum, false, {0.1, 0.2, 0.3, -1e-17, 1e16, 1.0, -1e16, 1.0 / 3}},
      {"nulls first", skSum, false, {Null(), Null(), 2.5, Null(), -0.0}},
      {"only nulls", skSum, false, {Null(), Null()}},
      {"nulls ignored", skSum, true, {Null(), 1.25, Null()}},
      {"average", skAverage, false, {Null(), 1.0, 2.0, 4.0}},
      {"average ignoring nulls", skAverage, true, {Null(), 1.0, 2.0}},
      {"negative zero alone", skSum, false, {-0.0}},
      {"negative zero, then nulls", skSum, false, {-0.0, Null(), Null(), -0.0, Null()}},
      {"negative zeros among ignored nulls", skAverage, true, {1.0, -0.0, Null(), -0.0, Null(), 2.0, -0.0}},
      {"overflow", skSum, false, {1e308, 1e308}},
      {"no records", skAverage, false, {}},
      {"extended rounding to the even neighbour", skSum, false, {1.0, 0x1.0000002p-53, 0x1.0000002p-53}},
      {"just below a power of two", skSum, false, {1.0, -0x1.0000002p-54, -0x1p-80, 0x1p-53}},
      {"many awkward values", skSum, false, AwkwardFloats()},
      {"many awkward values ignoring nulls", skAverage, true, AwkwardFloats()},
      {"one step in doubt deep in a long run", skSum, false, OneStepInDoubtInALongRun(1000, 700)},
      {"one step in doubt near a run's end", skSum, false, OneStepInDoubtInALongRun(515, 513)},
      {"a step in doubt after big sums cancel", skSum, false, CancelledThenInDoubt()},
      {"NaN among values", skSum, false, {1.0, 2.0, std::nan(""), 3.0}},
      {"sums from 2^1022 on", skSum, false, {0x1p1022, -0x1p1022, 0x1p1022, -0x1p1022, 0x1.8p1022, 1.0}},
      {"subnormal values", skSum, false, {0x1p-1074, 0x1p-1060, -0x1p-1070, 0x1p-1000, 0x1.0000002p-1053}},
      {"negative zeros and nulls in a long run ignoring nulls", skAverage, true, NullsAndNegativeZeros(600)},
  };
  for (const Case& c : cases) {
    for (bool wide : {true, false}) {
      SetWideFloatSums(wide);
      SCOPED_TRACE(std::string(c.name) + (wide ? ", wide registers" : ", two lanes"));
      TTestController t({TcxIntegerValueType::Instance(), TcxFloatValueType::Instance()});
      if (c.nullIgnore) t.dc.Summary().SetOptions({soNullIgnore});
      TcxDataFooterSummaryItems* items = t.dc.Summary().FooterSummaryItems();
      TcxDataSummaryItem* item = items->Add();
      item->SetKind(c.kind);
      item->SetItemLink(t.Item(1));
      try {
        t.dc.BeginUpdate();
        t.dc.SetRecordCount(static_cast<int>(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) {
          t.dc.SetValue(static_cast<int>(i), 0, Variant(static_cast<int>(i % 2)));
          t.dc.SetValue(static_cast<int>(i), 1, c.values[i]);
        }
        t.dc.EndUpdate();
      } catch (const Exception&) {
        // the overflow, raised by the calculation after the update
      }
      auto footer = [&](bool valueByValue) {
        items->OnSummary = valueByValue ? TcxSummaryEvent([](auto*, const auto&, auto&) {}) : TcxSummaryEvent();
        try {
          t.dc.Summary().Calculate();
        } catch (const Exception& e) {
          return std::string(e.ClassName()) + ": " + e.Message();
        }
        return Exactly(Footer(t.dc, 0));
      };
      EXPECT_EQ(footer(false), footer(true));
      // Sorted, the records are added in the list's order, read out of place.
      t.dc.ChangeSorting(0, soDescending);
      EXPECT_EQ(footer(false), footer(true)) << "sorted";
      t.dc.ChangeSorting(0, soNone);
      // Group sums add up the rows of each group, in parts.
      if (c.values.size() < 2 || std::string(c.name) == "overflow") continue;
      TcxDataSummaryItem* groupItem = t.dc.Summary().DefaultGroupSummaryItems()->Add();
      groupItem->SetKind(c.kind);
      groupItem->SetItemLink(t.Item(1));
      t.dc.Groups().ChangeGrouping(0, 0);
      auto groups = [&](bool valueByValue) {
        t.dc.Summary().DefaultGroupSummaryItems()->OnSummary =
            valueByValue ? TcxSummaryEvent([](auto*, const auto&, auto&) {}) : TcxSummaryEvent();
        try {
          t.dc.Summary().Calculate();
        } catch (const Exception& e) {
          return std::string(e.ClassName()) + ": " + e.Message();
        }
        std::string all;
        for (int g = 0; g < 2; ++g) all += Exactly(VarArrayGet(t.dc.Summary().GetGroupSummaryValues(g), {0})) + "; ";
        return all;
      };
      EXPECT_EQ(groups(false), groups(true));
    }
  }
  SetWideFloatSums(true);
}

// The bulk path reads a column the store keeps beside the records; edits,
// insertions and deletions through the controller after a first footer keep
// its value the one the value-by-value path gives.
TEST(Summary, FloatFooterFollowsEditsInsertsAndDeletes) {
  TTestController t({TcxFloatValueType::Instance(), TcxIntegerValueType::Instance()});
  TcxDataFooterSummaryItems* items = t.dc.Summary().FooterSummaryItems();
  TcxDataSummaryItem* item = items->Add();
  item->SetKind(skSum);
  item->SetItemLink(t.Item(0));
  t.Fill({{0.5, 1}, {}, {2.25, 2}, {100.0, 3}, {1.0, 4}});
  auto footer = [&](bool valueByValue) {
    items->OnSummary = valueByValue ? TcxSummaryEvent([](auto*, const auto&, auto&) {}) : TcxSummaryEvent();
    t.dc.Summary().Calculate();
    return Exactly(Footer(t.dc, 0));
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    const char* expected; // the footer as text
  } steps[] = {
      {"as filled", [] {}, "103.75"},
      {"a value edited", [&] { t.dc.SetValue(2, 0, Variant(3.0)); }, "104.5"},
      {"a value cleared", [&] { t.dc.SetValue(3, 0, Null()); }, "4.5"},
      {"a record appended", [&] {
         int r = t.dc.AppendRecord();
         t.dc.SetValue(r, 0, Variant(-0.25));
       }, "4.25"},
      {"a record inserted", [&] {
         t.dc.InternalInsertRecord(0);
         t.dc.SetValue(0, 0, Variant(10.0));
       }, "14.25"},
      {"a record deleted", [&] { t.dc.InternalDeleteRecord(1); }, "13.75"},
      {"records cut by count", [&] { t.dc.SetRecordCount(2); }, "10"},
      {"sorted the other way", [&] { t.dc.ChangeSorting(1, soDescending); }, "10"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const std::string bulk = footer(false);
    EXPECT_EQ(bulk, footer(true));
    EXPECT_EQ(VarToStr(Footer(t.dc, 0)), step.expected);
  }
}

// Sorted or filtered, the bulk path reads a copy of the column made in the
// list's order. Every change of the values or of the order after a first
// footer must reach it: the values here round differently in every order,
// so a copy left over from before gives a sum the value-by-value path does
// not. Values are also changed under an update lock, where the list is not
// rebuilt and only the change of the column tells that the copy is stale.
TEST(Summary, FloatSumsFollowChangesOfValuesAndOfTheListOrder) {
  for (bool nullIgnore : {false, true}) {
    SCOPED_TRACE(nullIgnore ? "nulls ignored" : "nulls counted");
    TTestController t({TcxFloatValueType::Instance(), TcxDateTimeValueType::Instance(), TcxIntegerValueType::Instance()});
    if (nullIgnore) t.dc.Summary().SetOptions({soNullIgnore});
    TcxDataFooterSummaryItems* items = t.dc.Summary().FooterSummaryItems();
    for (TcxSummaryKind kind : {skSum, skAverage}) {
      TcxDataSummaryItem* item = items->Add();
      item->SetKind(kind);
      item->SetItemLink(t.Item(0));
    }
    TcxDataSummaryItem* groupItem = t.dc.Summary().DefaultGroupSummaryItems()->Add();
    groupItem->SetKind(skSum);
    groupItem->SetItemLink(t.Item(0));
    // Large values of both signs keep the running sum where a double's
    // spacing is several units; the small ones between have bits below that
    // and are rounded anew at each step, differently in each order. Now and
    // then a null, and a negative zero, which only its flag tells from a null.
    std::mt19937 random(7531);
    auto value = [&](int r) {
      if (r % 50 == 7) return Variant(-0.0);
      if (r % 50 == 13) return Null();
      if (r % 5 == 0)
        return Variant(std::ldexp(random() % 2 ? 1.0 : -1.0, 53 + static_cast<int>(random() % 3)) *
                       (1.0 + static_cast<double>(random() % 1000) / 1000.0));
      return Variant(static_cast<double>(random() % 100000) / 64.0 + std::ldexp(static_cast<double>(random() % 7), -20));
    };
    const int count = 600;
    t.dc.BeginUpdate();
    t.dc.SetRecordCount(count);
    for (int r = 0; r < count; ++r) {
      t.dc.SetValue(r, 0, value(r));
      t.dc.SetValue(r, 1, VarFromDateTime(40000.0 + static_cast<double>(random() % 400)));
      t.dc.SetValue(r, 2, Variant(r % 3));
    }
    t.dc.EndUpdate();
    auto calculate = [&](bool valueByValue) {
      const TcxSummaryEvent event = valueByValue ? TcxSummaryEvent([](auto*, const auto&, auto&) {}) : TcxSummaryEvent();
      items->OnSummary = event;
      t.dc.Summary().DefaultGroupSummaryItems()->OnSummary = event;
      t.dc.Summary().Calculate();
      std::string all = Exactly(Footer(t.dc, 0)) + "; " + Exactly(Footer(t.dc, 1));
      for (int g = 0; g < t.dc.Info().DataGroups.Count(); ++g)
        all += "; " + Exactly(VarArrayGet(t.dc.Summary().GetGroupSummaryValues(g), {0}));
      return all;
    };
    auto locked = [&](const std::function<void()>& change) {
      t.dc.BeginUpdate();
      change();
      const std::string bulk = calculate(false);
      EXPECT_EQ(bulk, calculate(true)) << "under the lock";
      t.dc.EndUpdate();
    };
    struct Step {
      const char* name;
      std::function<void()> change;
    } steps[] = {
        {"sorted by the date column", [&] { t.dc.ChangeSorting(1, soAscending); }},
        {"the other way", [&] { t.dc.ChangeSorting(1, soDescending); }},
        {"a value edited under a lock", [&] { locked([&] { t.dc.SetValue(5, 0, Variant(1e15)); }); }},
        {"a value cleared under a lock", [&] { locked([&] { t.dc.SetValue(10, 0, Null()); }); }},
        {"a value edited", [&] { t.dc.SetValue(11, 0, Variant(-3e14)); }},
        {"sorted by the float column itself", [&] {
           t.dc.ChangeSorting(1, soNone);
           t.dc.ChangeSorting(0, soAscending);
         }},
        {"sorted by the date column, then the float", [&] {
           t.dc.ChangeSorting(0, soNone);
           t.dc.ChangeSorting(1, soAscending);
           t.dc.ChangeSorting(0, soDescending);
         }},
        {"filtered", [&] {
           t.dc.Filter().AddItem(nullptr, t.Item(2), fokNotEqual, Variant(1));
           t.dc.Filter().SetActive(true);
         }},
        {"filtered the other way, as many records", [&] {
           t.dc.Filter().Clear();
           t.dc.Filter().AddItem(nullptr, t.Item(2), fokNotEqual, Variant(2));
           t.dc.Filter().SetActive(true);
         }},
        {"a record inserted", [&] {
           t.dc.InternalInsertRecord(3);
           t.dc.SetValue(3, 0, Variant(3.5e15));
         }},
        {"a record deleted", [&] { t.dc.InternalDeleteRecord(20); }},
        {"unfiltered", [&] { t.dc.Filter().SetActive(false); }},
        {"grouped by the integer column", [&] { t.dc.Groups().ChangeGrouping(2, 0); }},
        {"a grouped value edited", [&] { t.dc.SetValue(30, 0, Variant(7e14)); }},
        {"ungrouped, unsorted", [&] {
           t.dc.Groups().ChangeGrouping(2, -1);
           t.dc.ChangeSorting(0, soNone);
           t.dc.ChangeSorting(1, soNone);
         }},
        {"a value edited in record order", [&] { t.dc.SetValue(41, 0, Variant(9e14)); }},
    };
    std::string before = calculate(false);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.change();
      const std::string bulk = calculate(false);
      EXPECT_EQ(bulk, calculate(true));
      // The order or the values changed, so the sums did.
      EXPECT_NE(bulk, before);
      before = bulk;
    }
  }
}

TEST(Summary, FooterTextsUseTheDefaultFormats) {
  TTestController t({TcxFloatValueType::Instance()});
  t.Fill({{1000.0}, {234.5}});
  TcxDataFooterSummaryItems* items = t.dc.Summary().FooterSummaryItems();
  struct Case {
    const char* name;
    TcxSummaryKind kind;
    std::string format;
    const char* expected;
  } cases[] = {
      {"sum", skSum, "", "1234.50"},
      {"count", skCount, "", "2"},
      {"min", skMin, "", "MIN=234.50"},
      {"own format", skMax, "0", "1000"},
  };
  for (const Case& c : cases) {
    TcxDataSummaryItem* item = items->Add();
    item->SetKind(c.kind);
    item->SetFormat(c.format);
    item->SetItemLink(t.Item(0));
  }
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string text;
    t.dc.Summary().GetFooterSummaryDisplayText(i, text);
    EXPECT_EQ(text, cases[i].expected);
  }
}

TEST(Summary, GroupLevelsUseTheirSummaryGroupOrTheDefaultItems) {
  TTestController t({TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
  t.Fill({{1, 10, 5}, {1, 20, 6}, {2, 10, 7}});
  TcxDataSummary& s = t.dc.Summary();
  TcxDataSummaryItem* def = s.DefaultGroupSummaryItems()->Add();
  def->SetKind(skSum);
  def->SetItemLink(t.Item(2));
  TcxDataSummaryGroup* g = s.SummaryGroups()->Add();
  g->Links()->Add()->SetItemLink(t.Item(1));
  TcxDataSummaryItem* own = g->SummaryItems()->Add();
  own->SetKind(skCount);
  own->SetItemLink(t.Item(2));
  t.dc.Groups().ChangeGrouping(0, 0);
  t.dc.Groups().ChangeGrouping(1, 1);
  t.dc.ChangeExpanding(0, true, false);
  // Rows: [1] [1,10] [1,20] [2]
  std::string text;
  s.GetGroupSummaryDisplayText(0, text);
  EXPECT_EQ(text, "(SUM=11.00)");
  s.GetGroupSummaryDisplayText(1, text);
  EXPECT_EQ(text, "(COUNT=1)");
  s.GetGroupSummaryDisplayText(3, text);
  EXPECT_EQ(text, "(SUM=7.00)");
  // Linking the item in a second group takes it out of the first.
  TcxDataSummaryGroup* g2 = s.SummaryGroups()->Add();
  g2->Links()->Add()->SetItemLink(t.Item(1));
  EXPECT_EQ(g->Links()->IndexOfItemLink(t.Item(1)), -1);
  EXPECT_EQ(s.SummaryGroups()->FindByItemLink(t.Item(1)), g2);
}

TEST(Summary, SelectedRecordsFollowTheSelection) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}, {4}});
  t.dc.Summary().SetOptions({soSelectedRecords});
  TcxDataSummaryItem* item = t.dc.Summary().FooterSummaryItems()->Add();
  item->SetKind(skSum);
  item->SetItemLink(t.Item(0));
  t.dc.SetMultiSelect(true);
  EXPECT_TRUE(VarIsNull(Footer(t.dc, 0)));
  t.dc.ChangeRowSelection(0, true);
  t.dc.ChangeRowSelection(2, true);
  EXPECT_EQ(VarToStr(Footer(t.dc, 0)), "5");
}

TEST(Search, LocateWrapsOnceLocateNextNever) {
  TTestController t({TcxStringValueType::Instance()});
  t.Fill({{Variant("apple")}, {Variant("berry")}, {Variant("apricot")}});
  t.dc.ChangeFocusedRowIndex(2);
  EXPECT_FALSE(t.dc.Search().Locate(0, ""));
  EXPECT_FALSE(t.dc.Search().GetSearching());
  EXPECT_TRUE(t.dc.Search().Locate(0, "ap"));
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 2); // the focused row matches itself
  EXPECT_FALSE(t.dc.Search().LocateNext(true));
  EXPECT_TRUE(t.dc.Search().LocateNext(false));
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 0);
  EXPECT_TRUE(t.dc.Search().GetSearching());
  EXPECT_EQ(t.dc.Search().GetSearchText(), "ap");
  t.dc.ChangeFocusedRowIndex(1); // any other focus change ends the search
  EXPECT_FALSE(t.dc.Search().GetSearching());
  EXPECT_TRUE(t.dc.Search().Locate(0, "AP"));
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 2);
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.Search().Locate(3, "a"), "ItemIndex out of range");
}

TEST(Search, FindRowByText) {
  TTestController t({TcxStringValueType::Instance()});
  t.Fill({{Variant("one")}, {Variant("two")}, {Variant("three")}});
  struct Case {
    const char* name;
    int start;
    std::string text;
    bool partial, circular, forward;
    int expected;
  } cases[] = {
      {"prefix forward", 0, "t", true, false, true, 1},
      {"whole text", 0, "THREE", false, false, true, 2},
      {"prefix is not whole", 0, "th", false, false, true, -1},
      {"beyond the only match", 1, "on", true, false, true, -1},
      {"circular", 1, "on", true, true, true, 0},
      {"backward", 2, "t", true, false, false, 2},
      {"backward circular", 1, "thr", true, true, false, 2},
      {"no wrap from the first position", 0, "thr", true, true, false, -1},
      {"start outside", 3, "o", true, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t.dc.FindRowByText(c.start, 0, c.text, c.partial, c.circular, c.forward), c.expected);
  }
}

TEST(Search, FindRowByTextOverEachKindOfValue) {
  // Strings are read in place, other types through their display text.
  TTestController t({TcxStringValueType::Instance(), TcxIntegerValueType::Instance()});
  t.Fill({{Variant("Рубин"), 120}, {Null(), Null()}, {Variant("рус"), 12}, {Variant(""), 7}});
  struct Case {
    const char* name;
    int item;
    std::string text;
    bool partial;
    int expected;
  } cases[] = {
      {"Cyrillic prefix", 0, "РУ", true, 0},
      {"Cyrillic whole", 0, "РУС", false, 2},
      {"past the null", 0, "рус", true, 2},
      {"no match", 0, "ж", true, -1},
      {"empty text matches the null first", 0, "", false, 1},
      {"number prefix", 1, "12", true, 0},
      {"number whole", 1, "12", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t.dc.FindRowByText(0, c.item, c.text, c.partial, false, true), c.expected);
  }
}

TEST(Locate, KeyAndGroupLocate) {
  TTestController t({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
  t.Fill({{2, Variant("b")}, {1, Variant("a")}, {2, Variant("c")}});
  TcxDataControllerKeyLocateObject key(&t.dc);
  key.Fields = {t.dc.GetItemField(0), t.dc.GetItemField(1)};
  TcxValueDefUnboundReader reader;
  reader.SetValue(t.dc.GetItemField(0)->ValueDef(), Variant(2));
  reader.SetValue(t.dc.GetItemField(1)->ValueDef(), Variant("c"));
  key.ReadData(&reader);
  EXPECT_EQ(key.FindRecordIndex(), 2);

  t.dc.Groups().ChangeGrouping(0, 0);
  TcxDataControllerGroupLocateObject group(&t.dc);
  reader.Truncate(1);
  group.ReadData(&reader);
  EXPECT_EQ(t.dc.GetValue(group.FindRecordIndex(), 0).AsInteger(), 2);
}

} // namespace
