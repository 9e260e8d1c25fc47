// Filter expressions: the grammar, errors, patterns and evaluation against
// records under the case and partial-compare options.
#include <gtest/gtest.h>

#include <set>

#include "dataaccess/store/filter.h"
#include "dataaccess/store/tests/teststore.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

using namespace tarnel::dataaccess;

namespace {

// The tree as text, fully parenthesised.
std::string Show(const TExpressionNode* n) {
  // Indexed by NodeType in the default branch, so the six comparison types must be the first
  // values of the enumeration, in this order.
  static const char* const ops[] = {"=", ">", "<", ">=", "<=", "<>"};
  switch (n->NodeType) {
    case ntAnd: return "(" + Show(n->LeftOperand) + " AND " + Show(n->RightOperand) + ")";
    case ntOr: return "(" + Show(n->LeftOperand) + " OR " + Show(n->RightOperand) + ")";
    case ntNot: return "(NOT " + Show(n->LeftOperand) + ")";
    case ntTrue: return "TRUE";
    case ntFalse: return "FALSE";
    case ntField: return "[" + n->FieldDesc->Name + "]";
    case ntValue:
      // Null is tested first so that it prints as NULL and not as an empty text.
      if (VarIsNull(n->Value)) return "NULL";
      // Quotes inside a string are not doubled again, so the value O'Brien appears as 'O'Brien' in
      // the expected trees.
      return VarIsStr(n->Value) ? "'" + VarToStr(n->Value) + "'" : VarToStr(n->Value);
    case ntLike: return "(" + Show(n->LeftOperand) + " LIKE " + Show(n->RightOperand) + ")";
    case ntIsNull: return "(" + Show(n->LeftOperand) + " IS NULL)";
    case ntIn: return "(" + Show(n->LeftOperand) + " IN " + Show(n->RightOperand) + ")";
    default: return "(" + Show(n->LeftOperand) + " " + ops[n->NodeType] + " " + Show(n->RightOperand) + ")";
  }
}

// Seven people with a name, an amount, a status, an id, a first name, an
// active flag and a hiring date; empty cells are null.
class Filters : public ::testing::Test {
protected:
  // Fills the store with rows chosen for the edge cases: JON has no amount, JOHN no active flag,
  // two people no hiring date, SMITH and Smith differ only in case, and one name contains a star.
  void SetUp() override {
    store.OpenWith({{"NAME", dtString, 11, 10},
                    {"AMOUNT", dtFloat, 8},
                    {"STATUS", dtString, 2, 1},
                    {"ID", dtInt32, 4},
                    {"FIRST NAME", dtString, 11, 10},
                    {"ACTIVE", dtBoolean, 2},
                    {"HIRED", dtDate, 8}});
    struct Person {
      const char* name;
      Variant amount;
      const char* status;
      const char* first;
      Variant active, hired;
    } people[] = {
        {"ANN", 20, "A", "Ann", true, VarFromDateTime(EncodeDate(1999, 5, 1))},
        {"JAN", 5, "X", "Jan", false, VarFromDateTime(EncodeDate(2001, 1, 1))},
        {"JON", Null(), "X", "Jon", true, VarFromDateTime(EncodeDate(2000, 6, 30))},
        {"JOHN", 15, "X", "John", Null(), VarFromDateTime(EncodeDate(2005, 3, 3))},
        {"SMITH", -3, "B", "Bob", true, Null()},
        {"Smith", 30, "A", "Ann", false, VarFromDateTime(EncodeDate(1998, 1, 1))},
        {"A*", 1, "A", "X", true, Null()},
    };
    // The ids run from 1 in the order of adding, so a record's id is its index plus one. Kept
    // relies on this.
    int id = 0;
    for (const Person& p : people) {
      void* rec = store.NewRecord();
      store.PutFieldAsVariant(1, rec, p.name);
      store.PutFieldAsVariant(2, rec, p.amount);
      store.PutFieldAsVariant(3, rec, p.status);
      store.PutFieldAsVariant(4, rec, ++id);
      store.PutFieldAsVariant(5, rec, p.first);
      store.PutFieldAsVariant(6, rec, p.active);
      store.PutFieldAsVariant(7, rec, p.hired);
      store.Add(rec);
    }
  }

  // The ids of the records the current expression keeps.
  std::set<int> Kept() {
    std::set<int> ids;
    for (int i = 0; i < store.Count(); ++i) {
      // Evaluate receives only the expression and takes the field values from FilterRecBuf, so the
      // record has to be set first.
      store.FilterRecBuf = store.Record(i);
      // Without an expression nothing is filtered and every record counts as kept.
      if (!store.FilterExpression() || store.Evaluate(store.FilterExpression())) ids.insert(i + 1);
    }
    return ids;
  }

  // Parses the text and returns the error message, or a fixed text if there was none. On success
  // the new expression stays in the store, where callers go on to inspect it.
  std::string ParseError(const std::string& text) {
    try {
      store.ParseFilter(text);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(parsed)";
  }

  TTestStore store;
};

} // namespace

// Compares trees, not results, so that precedence and grouping are visible: NOT binds tighter than
// AND, AND tighter than OR, and equal operators group from the left.
TEST_F(Filters, Grammar) {
  // The word forms need no node types of their own for ranges or negation: ID BETWEEN 2 AND 4
  // becomes two comparisons joined by AND, and ID IN (1, 2, 3) becomes an OR of three IN nodes. An
  // empty list is simply FALSE.
  struct Row {
    const char* text;
    const char* tree;
  } rows[] = {
      {"AMOUNT > 10 AND NOT STATUS = 'X' OR ID = 1",
       "((([AMOUNT] > 10) AND (NOT ([STATUS] = 'X'))) OR ([ID] = 1))"},
      {"id = 1 or id = 2 or id = 3", "((([ID] = 1) OR ([ID] = 2)) OR ([ID] = 3))"},
      {"ID = 1 AND (ID = 2 OR ID = 3)", "(([ID] = 1) AND (([ID] = 2) OR ([ID] = 3)))"},
      {"NOT NOT TRUE", "(NOT (NOT TRUE))"},
      {"[FIRST NAME] like \"A_n\"", "([FIRST NAME] LIKE 'A_n')"},
      {"AMOUNT >= -5 AND AMOUNT <= +5.5 AND AMOUNT <> 0", "((([AMOUNT] >= -5) AND ([AMOUNT] <= 5.5)) AND ([AMOUNT] <> 0))"},
      {"ACTIVE = TRUE OR ACTIVE = NULL", "(([ACTIVE] = True) OR ([ACTIVE] = NULL))"},
      {"5 < ID", "(5 < [ID])"},
      // The SQL word forms become the same tree nodes.
      {"NAME IS NULL", "([NAME] IS NULL)"},
      {"name is not null and ID = 1", "((NOT ([NAME] IS NULL)) AND ([ID] = 1))"},
      {"NAME NOT LIKE 'J*'", "(NOT ([NAME] LIKE 'J*'))"},
      {"ID BETWEEN 2 AND 4 AND ID = 3", "((([ID] >= 2) AND ([ID] <= 4)) AND ([ID] = 3))"},
      {"ID NOT BETWEEN -1 AND 1", "(NOT (([ID] >= -1) AND ([ID] <= 1)))"},
      {"ID IN (1, 2, 3)", "((([ID] IN 1) OR ([ID] IN 2)) OR ([ID] IN 3))"},
      {"ID not in (1)", "(NOT ([ID] IN 1))"},
      {"ID IN ()", "FALSE"},
      // A quote written twice inside a string stands for one.
      {R"(NAME = 'O''Brien' OR NAME = "say ""hi""")", R"((([NAME] = 'O'Brien') OR ([NAME] = 'say "hi"')))"},
      {R"(NAME = '"' OR NAME = "'" OR NAME = '''')", R"(((([NAME] = '"') OR ([NAME] = ''')) OR ([NAME] = ''')))"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    store.ParseFilter(r.text);
    // Stops here on a null expression, because Show follows the pointer without a check.
    ASSERT_NE(store.FilterExpression(), nullptr);
    EXPECT_EQ(Show(store.FilterExpression()), r.tree);
  }
  // A blank text is no error; it removes the expression that the last row left behind.
  for (const char* blank : {"", "   "}) {
    store.ParseFilter(blank);
    EXPECT_EQ(store.FilterExpression(), nullptr);
  }
}

TEST_F(Filters, Errors) {
  // Malformed expressions share one message, while an unknown field or an unknown symbol has its
  // own. In "ID BETWEEN 1 OR 2" the range is missing its AND, and "(1,)" ends on a comma without a
  // value.
  struct Row {
    const char* text;
    const char* message;
  } rows[] = {
      {"ACTIVE", "Illegal filter expression."},
      {"ID = ID = ID", "Illegal filter expression."},
      {"AMOUNT > - X", "Illegal filter expression."},
      {"(ID = 1", "Illegal filter expression."},
      {"ID = 1)", "Illegal filter expression."},
      {"ID 1", "Illegal filter expression."},
      {"ID =", "Illegal filter expression."},
      {"= 1", "Illegal filter expression."},
      {"NOT", "Illegal filter expression."},
      {"ID = 1 AND", "Illegal filter expression."},
      {"NOPE = 1", "Field NOPE not found."},
      {"ADDR.CITY = 'x'", "Field ADDR.CITY not found."},
      {"ID = 1 \x01", "Parser: The unknown symbol '\x01'  $01"},
      {"NAME IS 'x'", "Illegal filter expression."},
      {"NAME IS NOT", "Illegal filter expression."},
      {"ID BETWEEN 1 OR 2", "Illegal filter expression."},
      {"ID BETWEEN 1", "Illegal filter expression."},
      {"ID IN 1", "Illegal filter expression."},
      {"ID IN (1 2)", "Illegal filter expression."},
      {"ID IN (1,)", "Illegal filter expression."},
      {"ID IN (1", "Illegal filter expression."},
      {"ID NOT = 1", "Illegal filter expression."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ParseError(r.text), r.message);
    EXPECT_EQ(store.FilterExpression(), nullptr);
  }

  // An active store keeps its filter when a new text fails.
  store.SetFilterText("ID = 2");
  TExpressionNode* before = store.FilterExpression();
  ASSERT_NE(before, nullptr);
  // SetFilterText must parse the new text completely before it replaces anything. The checks below
  // cover the text, the very same expression object and the records it keeps.
  EXPECT_THROW(store.SetFilterText("ID = "), Exception);
  EXPECT_EQ(store.FilterText(), "ID = 2");
  EXPECT_EQ(store.FilterExpression(), before);
  EXPECT_EQ(Kept(), (std::set<int>{2}));
}

// A filter text may come from a program or a stored setting as well as from
// a user: deep nesting fails as an illegal expression, never by running out
// of stack, and a long flat chain of conditions still parses and filters.
TEST_F(Filters, NestingIsBoundedAndLongChainsWork) {
  auto repeat = [](const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  // The bound of 200 counts parentheses and NOTs together: 101 times "NOT (" makes 202 levels and
  // fails, although neither kind passes 200 alone.
  struct Row {
    const char* name;
    std::string text;
    bool parses;
  } rows[] = {
      {"200 parentheses", repeat("(", 200) + "ID = 1" + repeat(")", 200), true},
      {"201 parentheses", repeat("(", 201) + "ID = 1" + repeat(")", 201), false},
      {"200 NOTs", repeat("NOT ", 200) + "ID = 1", true},
      {"parentheses and NOTs together past the bound", repeat("NOT (", 101) + "ID = 1" + repeat(")", 101), false},
      {"30000 unclosed parentheses", "ID = 1 OR " + repeat("( ", 30000), false},
      {"30000 NOTs", repeat("NOT ", 30000) + "ID = 1", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Clears the expression of the row before, so that the null check below speaks for this row
    // only.
    store.ParseFilter("");
    EXPECT_EQ(ParseError(r.text), r.parses ? "(parsed)" : "Illegal filter expression.");
    EXPECT_EQ(store.FilterExpression() != nullptr, r.parses);
  }
  // Sequences of AND and OR build no nesting of the parser's own.
  store.ParseFilter("ID = 2" + repeat(" OR ID = 99", 20000) + " OR ID = 4");
  // No record has id 99, so only the first and the last condition of the chain can match. Finding
  // both 2 and 4 shows that the whole chain was evaluated.
  EXPECT_EQ(Kept(), (std::set<int>{2, 4}));
  store.ParseFilter("ID > 1" + repeat(" AND ID > 1", 20000) + " AND ID < 4");
  EXPECT_EQ(Kept(), (std::set<int>{2, 3}));
  std::string list;
  // 29900 ids that no record has. The matching 3 and 5 are added behind them, so evaluation has to
  // get through the entire list.
  for (int id = 100; id < 30000; ++id) list += std::to_string(id) + ", ";
  store.ParseFilter("ID IN (" + list + "3, 5)");
  EXPECT_EQ(Kept(), (std::set<int>{3, 5}));
  // The opposite case: a record passes only after it has differed from every value in the list.
  store.ParseFilter("ID NOT IN (" + list + "3, 5) AND ID < 5");
  EXPECT_EQ(Kept(), (std::set<int>{1, 2, 4}));
}

TEST_F(Filters, Evaluation) {
  TFormatSettings settings;
  // The rows write dates as text, such as '01.01.2000'. Setting the format here keeps their
  // meaning independent of the settings of the machine.
  settings.ShortDateFormat = "dd.mm.yyyy";
  settings.DateSeparator = '.';
  TFormatSettingsOverride scope(settings);
  // By default an equal sign treats a trailing star as "begins with", so NAME = 'A*' keeps 1 and
  // 7. With noPartial the star is an ordinary character and only 7, whose name is A*, remains.
  struct Row {
    const char* text;
    bool caseInsensitive, noPartial;
    // Null fails an ordinary comparison whichever way it points: JON, id 3, is missing from both
    // AMOUNT > 0 and AMOUNT <= 0. NOT only turns a result round, so AMOUNT NOT BETWEEN 5 AND 20
    // does keep him.
    std::set<int> kept;
  } rows[] = {
      {"NAME = 'A*'", false, false, {1, 7}},
      {"NAME = 'A*'", false, true, {7}},
      {"NAME LIKE 'J_N'", false, false, {2, 3}},
      {"NAME <> 'J*'", false, false, {1, 5, 6, 7}},
      {"AMOUNT > 10 AND NOT STATUS = 'X' OR ID = 1", false, false, {1, 6}},
      {"[FIRST NAME] = 'Ann'", false, false, {1, 6}},
      {"AMOUNT > -5", false, false, {1, 2, 4, 5, 6, 7}},
      {"AMOUNT > 0", false, false, {1, 2, 4, 6, 7}},
      {"AMOUNT <= 0", false, false, {5}},
      {"name = 'smith'", true, false, {5, 6}},
      {"name = 'smith'", false, false, {}},
      {"NAME LIKE 's*h'", true, false, {5, 6}},
      {"HIRED > '01.01.2000'", false, false, {2, 3, 4}},
      {"'01.01.2000' < HIRED", false, false, {2, 3, 4}},
      {"ACTIVE = TRUE", false, false, {1, 3, 5, 7}},
      {"ACTIVE = NULL", false, false, {4}},
      {"ACTIVE <> NULL", false, false, {1, 2, 3, 5, 6, 7}},
      {"(ID = 1 OR ID = 2) AND AMOUNT >= 5", false, false, {1, 2}},
      {"ID < 3 OR FALSE", false, false, {1, 2}},
      {"NOT TRUE", false, false, {}},
      {"ID = 1.0", false, false, {1}},
      {"AMOUNT IS NULL", false, false, {3}},
      {"AMOUNT IS NOT NULL", false, false, {1, 2, 4, 5, 6, 7}},
      {"NAME NOT LIKE 'J*'", false, false, {1, 5, 6, 7}},
      {"AMOUNT BETWEEN 5 AND 20", false, false, {1, 2, 4}},
      {"AMOUNT NOT BETWEEN 5 AND 20", false, false, {3, 5, 6, 7}},
      {"HIRED BETWEEN '01.01.1999' AND '31.12.2000'", false, false, {1, 3}},
      {"NAME BETWEEN 'J' AND 'K'", false, false, {2, 3, 4}},
      // IN compares whole values, whatever the partial-compare option.
      {"NAME IN ('A*', 'JON')", false, false, {3, 7}},
      {"NAME IN ('smith')", true, false, {5, 6}},
      {"NAME NOT IN ('A*', 'JON')", false, false, {1, 2, 4, 5, 6}},
      {"ID IN (2, 4, 99)", false, false, {2, 4}},
      {"AMOUNT IN ()", false, false, {}},
      {"HIRED IN ('01.01.2001')", false, false, {2}},
      {"NAME = 'ANN''S' OR [FIRST NAME] = 'Ann'", false, false, {1, 6}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + (r.caseInsensitive ? " /i" : "") + (r.noPartial ? " /whole" : ""));
    // Both options are set for every row, so none carries over from the row before.
    store.FilterCaseInsensitive = r.caseInsensitive;
    store.FilterNoPartialCompare = r.noPartial;
    store.ParseFilter(r.text);
    EXPECT_EQ(Kept(), r.kept);
  }
  store.ParseFilter("");
  EXPECT_EQ(Kept().size(), 7u);
  EXPECT_FALSE(store.HasFilter());
  // A filter function alone counts as a filter, even with no expression set.
  store.FilterFunc = [](void*) { return true; };
  EXPECT_TRUE(store.HasFilter());
}

// A pattern has to cover the whole subject: "ab" does not match "abc". The star stands for any run
// of characters, including none, "_" for exactly one, and "%" only for itself.
TEST(PatternTest, WildcardsMatchCharacters) {
  // The pair "abcbc" and "a*bc" needs a second try: the star first stops before the "bc" at index
  // 1, which leaves text over, and has to stretch to the one at index 3.
  struct Row {
    const char* subject;
    const char* pattern;
    bool matches;
  } rows[] = {
      {"abc", "a*", true},       {"abc", "*c", true},       {"abc", "a_c", true},     {"ac", "a_c", false},
      {"abc", "*", true},        {"", "*", true},           {"", "", true},           {"a", "", false},
      {"abcbc", "a*bc", true},   {"abcbd", "a*bc", false},  {"abc", "ab", false},     {"ab", "abc", false},
      {"a%", "a%", true},        {"ab", "a%", false},       {"a*b", "a*b", true},     {"JOHN", "J_N", false},
      {"\u0416\u0438\u0442\u043e", "\u0416_\u0442\u043e", true},  // "_" is one character, not one byte
      {"\u0416\u0438\u0442\u043e", "\u0416__\u0442\u043e", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.subject) + " ~ " + r.pattern);
    EXPECT_EQ(MatchesPattern(r.subject, r.pattern), r.matches);
  }
}
