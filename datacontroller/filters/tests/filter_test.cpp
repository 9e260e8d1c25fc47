// Filter operators, LIKE, criteria evaluation, texts, the stream and the
// value list.
#include <gtest/gtest.h>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/tests/filtertesting.h"
#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"

using namespace tarnel::datacontroller;

namespace {

// A pattern has to cover the whole text: "%a" refuses "ab" because the b is left over, and "_"
// stands for exactly one character, so it refuses both the empty text and "xy". Case counts here;
// ignoring it is an option of the criteria.
TEST(Like, MatchesWildcardsAsTable) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"", "%", true},        {"anything", "%", true}, {"a", "a%", true},   {"ba", "%a", true},
      {"ab", "%a", false},    {"x", "_", true},        {"", "_", false},    {"xy", "_", false},
      {"a", "a%%", true},     {"abc", "a%%", true},    {"abc", "a_c", true}, {"abd", "a_c", false},
      {"Abc", "a%", false},   {"mississippi", "%iss%pi", true}, {"mississippi", "%iss%x", false},
      {"", "", true},         {"a", "", false},
      // One character, not one byte: a Cyrillic letter is two bytes of UTF-8.
      {"\xD0\x96", "_", true}, {"\xD0\x96\xD0\xB0", "_\xD0\xB0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
    EXPECT_EQ(cxLike(c.text, c.pattern, '%', '_'), c.match);
  }
}

TEST(Like, PatternsBuiltToBacktrackStayFast) {
  // A naive matcher tries every split of every "%": exponential here.
  const std::string text(20000, 'a');
  // The text holds no b, so the answer is false whichever way the 200 pieces "%a" are laid over
  // the 20000 letters. There is no time limit in the test: a matcher that tries the splits one
  // after another shows up as a run that does not end.
  std::string pattern;
  for (int i = 0; i < 200; ++i) pattern += "%a";
  pattern += "%b";
  EXPECT_FALSE(cxLike(text, pattern, '%', '_'));
}

// Shape 1 is text followed by wildcards, 2 wildcards followed by text, 3 wildcards on both sides,
// and 0 all that fits none of these. A run of wildcards counts as one, even for shape 0: "%%"
// comes back as "%".
TEST(Like, AnalysesPatternShapes) {
  struct Case {
    const char* pattern;
    int shape;
    const char* rest;
  } cases[] = {{"Sm%", 1, "Sm"}, {"%th", 2, "th"}, {"%mi%", 3, "mi"}, {"a%b", 0, "a%b"},
               {"%%", 0, "%"},   {"%", 0, "%"},    {"S%%%", 1, "S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The analysis rewrites its argument, so each case works on its own copy, which afterwards
    // holds the text without the outer wildcards.
    std::string p = c.pattern;
    EXPECT_EQ(cxLikeAnalyzePattern(p, '%'), c.shape);
    EXPECT_EQ(p, c.rest);
  }
}

TEST(FilterValueText, TokensBetweenAndLists) {
  Variant v;
  std::string text;
  cxFilterBetweenValueFromText("1;5", v);
  cxFilterBetweenValueToText(v, text);
  EXPECT_EQ(text, "1 and 5");
  // The blanks around an element do not survive the way from text to value and back: " a ; b;c"
  // ends as "(a, b, c)".
  cxFilterListValueFromText(" a ; b;c", v);
  cxFilterListValueToText(v, text);
  EXPECT_EQ(text, "(a, b, c)");
  cxFilterValueToText(Null(), text);
  EXPECT_EQ(text, "blank");
  // An in-list text without a single element is a criteria error, not a crash.
  EXPECT_THROW(cxFilterListValueFromText("  ", v), EcxInvalidDataControllerOperation);
}

class Criteria : public ::testing::Test {
protected:
  // The records are picked for their gaps. Record 3 has an empty name and no quantity, record 4
  // has no name at all, and record 2 has no date, so a test can tell an empty text from a null.
  // The lists of numbers that the tests expect are indexes into these five records.
  void SetUp() override {
    c.Records = {
        {Variant("Smith"), Variant(3), VarFromDateTime(EncodeDate(2026, 12, 11))},
        {Variant("smythe"), Variant(5), VarFromDateTime(EncodeDate(2026, 12, 12))},
        {Variant("Jones"), Variant(1), Null()},
        {Variant(""), Null(), VarFromDateTime(EncodeDate(2025, 1, 1))},
        {Null(), Variant(7), VarFromDateTime(EncodeDate(2026, 11, 30))},
    };
  }
  TTestCriteria c;
};

// A root without conditions holds nothing back, so the records with nulls fit as well.
TEST_F(Criteria, EmptyRootFitsEverythingAndHasNoTexts) {
  EXPECT_EQ(c.Fitting(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(c.FilterCaption(), "");
  EXPECT_EQ(c.FilterText(), "");
  EXPECT_TRUE(c.IsEmpty());
}

// Nulls take part in comparisons. With quantities 3, 5, 1, null and 7, "less than 5" gives records
// 0, 2 and 3, the last one through its null, and "not between 1 and 3" takes record 3 in for the
// same reason. The empty name of record 3 counts as blank only under fcoSoftNull.
TEST_F(Criteria, OperatorsEvaluateRecords) {
  struct Case {
    const char* name;
    int column;
    TcxFilterOperatorKind kind;
    Variant value;
    TcxFilterCriteriaOptions options;
    std::vector<int> fits;
  } cases[] = {
      {"equals", 1, fokEqual, Variant(3), {}, {0}},
      {"less (null sorts first)", 1, fokLess, Variant(5), {}, {0, 2, 3}},
      {"greater or equal", 1, fokGreaterEqual, Variant(5), {}, {1, 4}},
      {"like begins", 0, fokLike, Variant("Sm%"), {}, {0}},
      {"like ignoring case", 0, fokLike, Variant("SM%"), {fcoCaseInsensitive}, {0, 1}},
      {"not like", 0, fokNotLike, Variant("Sm%"), {}, {1, 2, 3, 4}},
      {"between includes ends", 1, fokBetween, VarArrayOf({1, 3}), {}, {0, 2}},
      {"not between", 1, fokNotBetween, VarArrayOf({1, 3}), {}, {1, 3, 4}},
      {"in list", 1, fokInList, VarArrayOf({1, 7}), {}, {2, 4}},
      {"in list of texts ignoring case", 0, fokInList, VarArrayOf({Variant("jones"), Variant("x")}),
       {fcoCaseInsensitive}, {2}},
      {"equal null is blank", 0, fokEqual, Null(), {}, {4}},
      {"soft null blank", 0, fokEqual, Null(), {fcoSoftNull}, {3, 4}},
      {"not equal null", 0, fokNotEqual, Null(), {}, {0, 1, 2, 3}},
      {"equal ignoring case", 0, fokEqual, Variant("smith"), {fcoCaseInsensitive}, {0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // One criteria object serves all cases, so the item and the options of the case before have to
    // be replaced first. The null parent in AddItem puts the new item directly under the root.
    c.Clear();
    c.SetOptions(k.options);
    c.AddItem(nullptr, c.Column(k.column), k.kind, k.value);
    EXPECT_EQ(c.Fitting(), k.fits);
  }
}

TEST_F(Criteria, RelativeDatesFollowTheClock) {
  // These settings are shared beyond this test and decide where a week begins. The last line of
  // the test puts the locale's settings back, so an early return in between would leave Monday set
  // for the tests that follow.
  FormatSettings().FirstDayOfWeek = 0; // Monday
  // The added half day makes it noon, while the records hold midnight. Record 1 can therefore fit
  // "today" only if the time of day is dropped from the clock's value.
  TFakeClock clock(EncodeDate(2026, 12, 12) + 0.5); // a Saturday
  TServiceOverride<TClockService> use(clock);
  c.AddItem(nullptr, c.Column(2), fokToday, Null());
  EXPECT_EQ(c.Fitting(), (std::vector<int>{1}));
  c.Clear();
  auto* item = c.AddItem(nullptr, c.Column(2), fokThisWeek, Null());
  auto* op = static_cast<TcxFilterDateOperator*>(item->Operator());
  // The range takes in its start and leaves out its end: Monday the 7th up to, but not including,
  // Monday the 14th. Records 0 and 1, the 11th and the 12th, lie inside.
  EXPECT_EQ(op->Date1(), EncodeDate(2026, 12, 7));
  EXPECT_EQ(op->Date2(), EncodeDate(2026, 12, 14));
  EXPECT_EQ(c.Fitting(), (std::vector<int>{0, 1}));
  item->SetOperatorKind(fokLastMonth);
  EXPECT_EQ(c.Fitting(), (std::vector<int>{4}));
  // December's next month is January to February of the next year.
  item->SetOperatorKind(fokNextMonth);
  // The operator is asked for again after the change of kind, so the test does not rely on the
  // earlier pointer still belonging to the item.
  op = static_cast<TcxFilterDateOperator*>(item->Operator());
  EXPECT_EQ(op->Date1(), EncodeDate(2027, 1, 1));
  EXPECT_EQ(op->Date2(), EncodeDate(2027, 2, 1));
  FormatSettings() = GetLocaleFormatSettings();
}

TEST_F(Criteria, NestedListsCombineWithoutShortCut) {
  // QTY > 1 AND (NAME LIKE 'Sm%' OR NAME = 'Jones'), then negated.
  c.AddItem(nullptr, c.Column(1), fokGreater, Variant(1));
  // Quantity above 1 holds for records 0, 1 and 4, and the or-list for 0 (Smith) and 2 (Jones),
  // which leaves record 0. Negating the root turns that into the other four, with the nested list
  // itself unchanged.
  TcxFilterCriteriaItemList* any = c.Root()->AddItemList(fbkOr);
  any->AddItem(c.Column(0), fokLike, Variant("Sm%"));
  any->AddItem(c.Column(0), fokEqual, Variant("Jones"));
  EXPECT_EQ(c.Fitting(), (std::vector<int>{0}));
  EXPECT_EQ(c.FilterText(), "(QTY > 1) AND ((NAME LIKE 'Sm%') OR (NAME = 'Jones'))");
  c.Root()->SetBoolOperatorKind(fbkNotAnd);
  EXPECT_EQ(c.Fitting(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(c.FilterText(), "NOT ((QTY > 1) AND ((NAME LIKE 'Sm%') OR (NAME = 'Jones')))");
}

// With descriptions on, the shape of the pattern picks the words: "Sm%" becomes "begins with Sm"
// and loses its wildcard. Without them the operator and the pattern stand as they are. The filter
// text has its own names and quoted values, and the between and in-list captions read the same
// both ways.
TEST_F(Criteria, CaptionsUseTheWordsOfTheOperators) {
  c.SetOptions({fcoShowOperatorDescription});
  c.AddItem(nullptr, c.Column(0), fokLike, Variant("Sm%"), "Sm%");
  c.AddItem(nullptr, c.Column(1), fokBetween, VarArrayOf({1, 5}), "1;5");
  c.AddItem(nullptr, c.Column(0), fokEqual, Null());
  c.AddItem(nullptr, c.Column(1), fokInList, VarArrayOf({1, 2}), "1;2");
  EXPECT_EQ(c.FilterCaption(),
            "(Name begins with Sm) and (Quantity between 1 and 5) and (Name is blank) and (Quantity in (1, 2))");
  c.SetOptions({});
  EXPECT_EQ(c.FilterCaption(),
            "(Name LIKE Sm%) and (Quantity between 1 and 5) and (Name = blank) and (Quantity in (1, 2))");
  EXPECT_EQ(c.FilterText(), "(NAME LIKE 'Sm%') AND (QTY BETWEEN 1 AND 5) AND (NAME = NULL) AND (QTY IN (1, 2))");
}

// A display text is used when its pieces can be matched to the values. "one;two" gives two pieces
// for two values and wins, but "a;b;c" gives three pieces for the two values "a;b" and "c", so the
// caption is built from the values instead.
TEST_F(Criteria, ValuesShowWhereTheDisplayTextCannotStandForThem) {
  struct Case {
    const char* name;
    TcxFilterOperatorKind kind;
    Variant value;
    const char* displayValue;
    const char* caption;
  } cases[] = {
      {"no display text", fokInList, VarArrayOf({1, 2}), "", "(Quantity in (1, 2))"},
      {"blanks only", fokNotInList, VarArrayOf({3}), "  ", "(Quantity not in (3))"},
      {"a blank element", fokInList, VarArrayOf({Variant(4), Null()}), "", "(Quantity in (4, blank))"},
      {"display text wins", fokInList, VarArrayOf({1, 2}), "one;two", "(Quantity in (one, two))"},
      {"a separator inside a value", fokInList, VarArrayOf({Variant("a;b"), Variant("c")}), "a;b;c",
       "(Quantity in (a;b, c))"},
      {"a separator inside a bound", fokBetween, VarArrayOf({Variant("a;b"), Variant("c")}), "a;b;c",
       "(Quantity between a;b and c)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.Clear();
    c.AddItem(nullptr, c.Column(1), k.kind, k.value, k.displayValue);
    EXPECT_EQ(c.FilterCaption(), k.caption);
  }
}

TEST_F(Criteria, QuotesInsideValuesAreDoubled) {
  // A single quote would end the literal after the O, so it is written twice.
  c.AddItem(nullptr, c.Column(0), fokEqual, Variant("O'Brien"));
  EXPECT_EQ(c.FilterText(), "(NAME = 'O''Brien')");
}

// The day is written as a start that is included and an end that is not, so a value with a time
// late on the 12th still belongs to it.
TEST_F(Criteria, DateExpressionsAreRangesInTheCriteriaFormat) {
  TFakeClock clock(EncodeDate(2026, 12, 12));
  TServiceOverride<TClockService> use(clock);
  c.SetDateTimeFormat("yyyy-mm-dd");
  c.AddItem(nullptr, c.Column(2), fokToday, Null());
  EXPECT_EQ(c.FilterText(), "(('2026-12-12' <= BORN) AND (BORN < '2026-12-13'))");
}

TEST_F(Criteria, SoftCompareHidesRecordsThatCannotBeCompared) {
  // The names are texts that cannot be turned into a number, so comparing "Smith" with 5 raises an
  // error. Under fcoSoftCompare the same comparison counts as no match.
  c.AddItem(nullptr, c.Column(0), fokEqual, Variant(5));
  EXPECT_THROW(c.RecordFits(0), EVariantError);
  c.SetOptions({fcoSoftCompare});
  EXPECT_FALSE(c.RecordFits(0));
}

// Two new items and a new wildcard inside one lock make a single notice, sent when the lock is
// released. Setting a wildcard that is already in force sends none.
TEST_F(Criteria, ChangesAreToldOnceAfterTheOutermostLock) {
  c.ChangeCount = 0;
  c.BeginUpdate();
  c.AddItem(nullptr, c.Column(0), fokEqual, Variant("a"));
  c.AddItem(nullptr, c.Column(1), fokEqual, Variant(1));
  c.SetPercentWildcard('*');
  EXPECT_EQ(c.ChangeCount, 0);
  c.EndUpdate();
  EXPECT_EQ(c.ChangeCount, 1);
  c.SetPercentWildcard('*'); // no change, no notice
  EXPECT_EQ(c.ChangeCount, 1);
  c.BeginUpdate();
  c.SetOptions({fcoSoftNull});
  // Leaving the lock this way sends no notice, although the options were changed inside it.
  c.CancelUpdate();
  EXPECT_EQ(c.ChangeCount, 1);
}

TEST_F(Criteria, RemovingItemsTidiesTheirLists) {
  c.AddItem(nullptr, c.Column(1), fokEqual, Variant(1));
  TcxFilterCriteriaItemList* any = c.Root()->AddItemList(fbkOr);
  any->AddItem(c.Column(0), fokEqual, Variant("a"));
  any->AddItem(c.Column(2), fokToday, Null());
  c.AddItem(nullptr, c.Column(1), fokEqual, Variant(2));
  // The or-list keeps one child: that child moves to the end of the root.
  c.RemoveItemByItemLink(c.Column(0));
  // The root held quantity, or-list, quantity; now it holds quantity, quantity, date. This has to
  // be an ASSERT, because the next lines reach for the third child.
  ASSERT_EQ(c.Root()->Count(), 3);
  EXPECT_FALSE(c.Root()->Items(2)->IsItemList());
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(c.Root()->Items(2))->ItemLink(), c.Column(2));
  // A list left empty goes.
  TcxFilterCriteriaItemList* only = c.Root()->AddItemList(fbkOr);
  only->AddItem(c.Column(0), fokEqual, Variant("b"));
  c.RemoveItemByItemLink(c.Column(0));
  EXPECT_EQ(c.Root()->Count(), 3);
  // One call removes all the items linked to the column: both quantity conditions go and the date
  // condition stays.
  c.RemoveItemByItemLink(c.Column(1));
  EXPECT_EQ(c.Root()->Count(), 1);
}

// The bytes are copied out because the stream, and the memory it owns, is gone when the function
// returns.
std::vector<uint8_t> Written(TcxFilterCriteria& criteria) {
  TMemoryStream s;
  criteria.WriteData(s);
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.Size());
}

void ReadInto(TcxFilterCriteria& criteria, const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position behind the last byte, so without this step ReadData would find
  // nothing to read.
  s.SetPosition(0);
  criteria.ReadData(s);
}

// An empty tree takes nine bytes: the marker -1, the root's operator and a child count of zero. A
// leaf adds its list flag, operator kind, display text with a length in front, column ID and
// value. The two 0x03 in the second stream are thus different things, the length of "abc" and the
// ID of the column added below.
TEST_F(Criteria, StreamBytesAreExact) {
  EXPECT_EQ(Written(c), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}));
  c.Columns.push_back(std::make_unique<TTestColumn>(3, "X", "X"));
  c.Root()->SetBoolOperatorKind(fbkOr);
  c.AddItem(nullptr, c.Column(3), fokEqual, Variant(5), "abc");
  EXPECT_EQ(Written(c), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0x03, 0x00, 0x00, 0x00, 'a',  'b',  'c',  0x03, 0x00, 0x00, 0x00,
                                              0x02, 0x05}));
}

TEST_F(Criteria, StreamRoundTripsAndReadsTheOldForm) {
  c.SetOptions({fcoCaseInsensitive});
  c.AddItem(nullptr, c.Column(1), fokBetween, VarArrayOf({1, 3}), "1;3");
  TcxFilterCriteriaItemList* any = c.Root()->AddItemList(fbkNotOr);
  any->AddItem(c.Column(0), fokLike, Variant("Sm%"), "Sm%");
  any->AddItem(c.Column(0), fokEqual, Null());
  TTestCriteria copy;
  copy.Records = c.Records;
  copy.Assign(&c);
  EXPECT_EQ(Written(copy), Written(c));
  EXPECT_EQ(copy.FilterText(), c.FilterText());
  EXPECT_EQ(copy.Fitting(), c.Fitting());
  // The old form starts with the root's child count and has no operator byte.
  std::vector<uint8_t> old{0x02, 0x00, 0x00, 0x00};
  // Each round adds a leaf of twelve bytes: flag and kind, an empty display text of length zero,
  // column ID 1 and the value 3.
  for (int i = 0; i < 2; ++i)
    old.insert(old.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x03});
  TTestCriteria fromOld;
  ReadInto(fromOld, old);
  // Without an operator byte the root keeps the And that ReadData creates it with.
  EXPECT_EQ(fromOld.Root()->BoolOperatorKind(), fbkAnd);
  EXPECT_EQ(fromOld.Root()->Count(), 2);
  EXPECT_EQ(fromOld.FilterText(), "(QTY = 3) AND (QTY = 3)");
}

TEST_F(Criteria, BadStreamsLeaveTheTreeAsItWas) {
  c.AddItem(nullptr, c.Column(1), fokEqual, Variant(3));
  const std::vector<uint8_t> before = Written(c);
  std::vector<uint8_t> good = before;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated leaf", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"child count beyond the stream", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x10}},
      {"negative child count", {0xFE, 0xFF, 0xFF, 0xFF}},
      {"unknown operator kind", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"unknown list operator", {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x00}},
      {"display value longer than the stream", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  // The cases fail at different depths of the reading. The count 0xFFFFFFFE is -2, neither the
  // marker nor a valid count; 0x10 in the highest byte asks for 268435456 children with no bytes
  // left; the truncated leaf lacks the last byte of its value.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.ChangeCount = 0;
    EXPECT_THROW(ReadInto(c, k.bytes), EReadError);
    EXPECT_EQ(Written(c), before);
    // ReadData takes an update lock before it reads and has to release it when it fails too, or
    // the criteria would hold back its notices from then on.
    EXPECT_EQ(c.LockCount(), 0);
  }
  // Lists nested beyond the limit are refused rather than recursed into.
  std::vector<uint8_t> deep{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00};
  // Each round is one list in the smallest possible form, six bytes with a child count of one. As
  // long as another list follows, that count passes the check against the bytes left, so it takes
  // the depth check to stop the descent.
  for (int i = 0; i < 5000; ++i) deep.insert(deep.end(), {0x01, 0x00, 0x01, 0x00, 0x00, 0x00});
  EXPECT_THROW(ReadInto(c, deep), EReadError);
  EXPECT_EQ(Written(c), before);
}

TEST_F(Criteria, ValueListKeepsSpecialsFirstAndValuesSorted) {
  c.SetMaxValueListCount(0);
  TcxFilterValueList list(&c);
  // The values come unsorted and with 3 twice. The second 3 adds no entry, which leaves three
  // values and, with the two specials, five entries. The limit of zero set above does not hold any
  // of them back.
  for (int v : {5, 1, 3, 3}) list.Add(fvkValue, Variant(v), false, std::to_string(v));
  list.Add(fvkAll, Null(), false, "(All)");
  list.Add(fvkBlanks, Null(), false, "(Blanks)");
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Items(0).Kind, fvkAll);
  EXPECT_EQ(list.Items(1).Kind, fvkBlanks);
  EXPECT_EQ(list.Items(2).Value.AsInteger(), 1);
  EXPECT_EQ(list.Items(4).Value.AsInteger(), 5);
  int index = -1;
  EXPECT_FALSE(list.Find(Variant(4), "4", index));
  // A failed search still gives the place where the value would go: the list is (All), (Blanks),
  // 1, 3, 5, so 4 belongs at index 4, before the 5.
  EXPECT_EQ(index, 4);
  auto* item = c.AddItem(nullptr, c.Column(1), fokEqual, Variant(3));
  EXPECT_EQ(list.GetIndexByCriteriaItem(item), 3);
  item->SetValue(Variant(9));
  // A value that is not in the list falls back to the (All) entry at index 0, while a null finds
  // (Blanks) at index 1.
  EXPECT_EQ(list.GetIndexByCriteriaItem(item), 0);
  item->SetValue(Null());
  EXPECT_EQ(list.GetIndexByCriteriaItem(item), 1);
  c.SetMaxValueListCount(5);
  // The list already holds as many entries as the new limit allows, so the 7 is left out.
  list.Add(fvkValue, Variant(7), false, "7");
  EXPECT_EQ(list.Count(), 5);
}

} // namespace
