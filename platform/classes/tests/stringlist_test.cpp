// TStrings and TStringList: sorting and duplicates under both case rules,
// text and delimited forms, name=value lines, files, change events, and
// descendants whose overrides every operation must reach.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"

namespace {

// Puts the separator in front of every string but the first. An empty list and a list of one empty
// string both come out as "", so tests where that matters compare Count or Text as well.
std::string Joined(const TStrings& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i) {
    if (i) s += '|';
    s += list.Strings(i);
  }
  return s;
}

// Goes through Add, so a sorted list places or refuses each string as it comes. Rules that should
// govern the filling must be set before this call.
void FillStrings(TStrings& list, const std::vector<std::string>& strings) {
  for (const std::string& s : strings) list.Add(s);
}

// A list kept in a vector by the slots alone; every slot call is traced.
class TTraceStrings : public TStrings {
public:
  // Calls in the order they were made, parted by single blanks. It is public so that a test can
  // clear what the filling left behind before it runs the action under test.
  std::string Trace;
  void Note(const std::string& what) {
    if (!Trace.empty()) Trace += ' ';
    Trace += what;
  }
  void Clear() override {
    Note("Clear");
    FItems.clear();
  }
  // The call is noted before the work is done. erase does not check its position, so index must
  // lie between 0 and Count() - 1.
  void Delete(int index) override {
    Note("Delete(" + std::to_string(index) + ")");
    FItems.erase(FItems.begin() + index);
  }
  void Insert(int index, const std::string& s) override {
    Note("Insert(" + std::to_string(index) + "," + s + ")");
    // A new string starts with a null object. An operation that carries an object therefore has to
    // follow up with PutObject, which is why adding with an object traces as "Insert(2,c)
    // PutObject(2)".
    FItems.insert(FItems.begin() + index, {s, nullptr});
  }

protected:
  std::string Get(int index) const override {
    // Get is const but noting the call changes Trace. The cast is valid because the tests create
    // these lists as non-const objects.
    const_cast<TTraceStrings*>(this)->Note("Get(" + std::to_string(index) + ")");
    // at() throws on a bad index. A negative one turns into a huge size_t in the cast and is
    // caught the same way.
    return FItems.at(static_cast<size_t>(index)).first;
  }
  // Left out of the trace on purpose of the expectations: they do not depend on how often an
  // operation asks for the count.
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  TObject* GetObject(int index) const override {
    const_cast<TTraceStrings*>(this)->Note("GetObject(" + std::to_string(index) + ")");
    return FItems.at(static_cast<size_t>(index)).second;
  }
  void Put(int index, const std::string& s) override {
    Note("Put(" + std::to_string(index) + "," + s + ")");
    FItems.at(static_cast<size_t>(index)).first = s;
  }
  void PutObject(int index, TObject* object) override {
    Note("PutObject(" + std::to_string(index) + ")");
    FItems.at(static_cast<size_t>(index)).second = object;
  }
  // Keeps no state, just the note. The base class calls it for the outermost bracket alone, so two
  // nested BeginUpdate/EndUpdate pairs trace as "Updating Updated".
  void SetUpdateState(bool updating) override { Note(updating ? "Updating" : "Updated"); }

private:
  // Each string with its object. The pointers are not owned; nothing here deletes them.
  std::vector<std::pair<std::string, TObject*>> FItems;
};

// A string list whose overrides note their calls and then do the list's work.
class TTraceStringList : public TStringList {
public:
  std::string Trace;
  void Note(const std::string& what) {
    if (!Trace.empty()) Trace += ' ';
    Trace += what;
  }
  // Noting before the inherited call puts an outer call ahead of the ones it makes: Add("c") on a
  // list of two reads "AddObject(c) InsertItem(2,c)".
  int AddObject(const std::string& s, TObject* object) override {
    Note("AddObject(" + s + ")");
    return TStringList::AddObject(s, object);
  }
  void Clear() override {
    Note("Clear");
    TStringList::Clear();
  }
  void Delete(int index) override {
    Note("Delete(" + std::to_string(index) + ")");
    TStringList::Delete(index);
  }
  void Insert(int index, const std::string& s) override {
    Note("Insert(" + std::to_string(index) + "," + s + ")");
    TStringList::Insert(index, s);
  }

protected:
  void Put(int index, const std::string& s) override {
    Note("Put(" + std::to_string(index) + "," + s + ")");
    TStringList::Put(index, s);
  }
  void PutObject(int index, TObject* object) override {
    Note("PutObject(" + std::to_string(index) + ")");
    TStringList::PutObject(index, object);
  }
  void SetUpdateState(bool updating) override {
    Note(updating ? "Updating" : "Updated");
    TStringList::SetUpdateState(updating);
  }
  // The step where adding and inserting meet: both AddObject and Insert end up here, so overriding
  // this one slot catches strings arriving either way.
  void InsertItem(int index, const std::string& s, TObject* object) override {
    Note("InsertItem(" + std::to_string(index) + "," + s + ")");
    TStringList::InsertItem(index, s, object);
  }
};

} // namespace

TEST(StringListTest, SortedAddFollowsDuplicatesAndCaseRules) {
  struct Case {
    const char* name;
    bool caseSensitive;
    TDuplicates duplicates;
    std::vector<std::string> adds;
    const char* contents;
    const char* raisingAdd;  // the add that must raise, if any
    // The probe follows the list's case rule too: "A" is not found in a|b|B under exact case and
    // gives -1, while "C" finds c at 2 when case is ignored.
    const char* probe;       // IndexOf(probe) must give probeIndex
    int probeIndex;
  } cases[] = {
      {"ignore, any case", false, dupIgnore, {"b", "A", "a", "B", "c"}, "A|b|c", nullptr, "C", 2},
      {"accept, any case", false, dupAccept, {"b", "A", "a"}, "a|A|b", nullptr, "B", 2},
      {"error, any case", false, dupError, {"b", "a"}, "a|b", "B", "A", 0},
      {"ignore, exact case", true, dupIgnore, {"b", "B", "a", "b"}, "a|b|B", nullptr, "A", -1},
      {"error, exact case", true, dupError, {"x", "X"}, "x|X", "x", "X", 1},
      {"Cyrillic, any case", false, dupIgnore, {"яблуко", "Банан", "апельсин", "БАНАН", "Їжак", "їжак"},
       "апельсин|Банан|Їжак|яблуко", nullptr, "ЯБЛУКО", 3},
      {"Cyrillic, exact case", true, dupIgnore, {"б", "Б", "б"}, "б|Б", nullptr, "Б", 1},
      {"Cyrillic error", false, dupError, {"ґанок"}, "ґанок", "ҐАНОК", "ҐАНОК", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    // The rules are in place before the first add because each add is judged as it is made.
    list.SetCaseSensitive(c.caseSensitive);
    list.SetDuplicates(c.duplicates);
    list.SetSorted(true);
    // An accepted duplicate goes in front of its equal: b, A, a ends as a|A|b. Under exact case
    // the small letter sorts before the capital, so b, B, a, b with duplicates ignored ends as
    // a|b|B.
    FillStrings(list, c.adds);
    if (c.raisingAdd) {
      EXPECT_RAISES(EStringListError, list.Add(c.raisingAdd), "String list does not allow duplicates");
    }
    // Checked after the raising add as well, so a refused string must leave the list as it was.
    EXPECT_EQ(Joined(list), c.contents);
    EXPECT_EQ(list.IndexOf(c.probe), c.probeIndex);
  }
}

TEST(StringListTest, FindGivesTheMatchOrTheInsertionPoint) {
  TStringList list;
  list.SetSorted(true);
  FillStrings(list, {"b", "d", "f"});
  struct Case {
    const char* s;
    bool found;
    // Where the match stands or, failing one, where the string would have to go: "c" falls between
    // b at 0 and d at 1, giving 1, and "g" goes after all three, giving 3.
    int index;
  } cases[] = {{"a", false, 0}, {"B", true, 0}, {"c", false, 1}, {"f", true, 2}, {"g", false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    // No case expects -1, so a Find that failed to set the index would show.
    int index = -1;
    EXPECT_EQ(list.Find(c.s, index), c.found);
    EXPECT_EQ(index, c.index);
  }
}

TEST(StringListTest, AddReturnsThePositionTaken) {
  TStringList list;
  // The duplicates rule is left at its default, which the second add below shows to be ignoring.
  list.SetSorted(true);
  FillStrings(list, {"b", "d"});
  EXPECT_EQ(list.Add("c"), 1);
  EXPECT_EQ(list.Add("D"), 2);  // ignored: the index of the one present
  EXPECT_EQ(Joined(list), "b|c|d");
}

// Capacity reports the list's own growth steps (4, 4, 16, then a quarter)
// however its storage grows underneath; adds, inserts and a capacity set
// by hand keep every string in place.
TEST(StringListTest, CapacityFollowsTheGrowthStepsAsStringsArrive) {
  struct Case {
    const char* name;
    int adds;
    int capacity;
  };
  // Capacity grows when an add finds the list full: 4, 8, 12, then by 16 to 28, 44, 60 and 76,
  // then by a quarter rounded down. 76 + 19 gives 95 and 95 + 23 gives 118; carried on, the same
  // rule reaches 868 + 217 = 1085 for a thousand strings.
  const Case cases[] = {{"first step", 1, 4},        {"second step", 5, 8},      {"third step", 9, 12},
                        {"steps of 16", 13, 28},     {"last step of 16", 61, 76}, {"quarters", 77, 95},
                        {"quarters again", 96, 118}, {"many", 1000, 1085}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    for (int i = 0; i < c.adds; ++i) list.Add("line " + std::to_string(i));
    EXPECT_EQ(list.Capacity(), c.capacity);
    list.Insert(0, "first");
    // A capacity set by hand is taken exactly, not rounded to a growth step. The insert made the
    // count adds + 1, so 50 more gives the adds + 51 expected below.
    list.SetCapacity(list.Count() + 50);
    EXPECT_EQ(list.Capacity(), c.adds + 51);
    ASSERT_EQ(list.Count(), c.adds + 1);
    EXPECT_EQ(list.Strings(0), "first");
    // The insert at 0 moved each string up by one. ASSERT ends the test at the first mismatch
    // instead of reporting up to a thousand of them.
    for (int i = 0; i < c.adds; ++i) ASSERT_EQ(list.Strings(i + 1), "line " + std::to_string(i));
  }
}

TEST(StringListTest, ChangingTheCaseRuleResortsASortedList) {
  TStringList list;
  // Without this the list would drop "B" as a duplicate of "b" while case is ignored, and there
  // would be nothing to reorder.
  list.SetDuplicates(dupAccept);
  list.SetSorted(true);
  FillStrings(list, {"b", "B", "a"});
  ASSERT_EQ(Joined(list), "a|B|b");
  // The order a|B|b was right only while b and B were equal. Under exact case b sorts first, so
  // the strings have to be put in order again, and IndexOf then tells the two apart.
  list.SetCaseSensitive(true);
  EXPECT_EQ(Joined(list), "a|b|B");
  EXPECT_EQ(list.IndexOf("b"), 1);
  EXPECT_EQ(list.IndexOf("B"), 2);
}

TEST(StringListTest, BadOperationsRaiseAndLoseNothing) {
  struct Case {
    const char* name;
    bool sorted;
    std::function<void(TStringList&)> action;
    // The number in the message is the offending argument. With three strings, 3 is the first bad
    // index for reading or deleting, but Insert(3) would be a plain append, so the insert case
    // needs 4.
    const char* message;
  } cases[] = {
      {"read past the end", false, [](TStringList& l) { l.Strings(3); }, "List index out of bounds (3)"},
      {"object below zero", false, [](TStringList& l) { l.Objects(-1); }, "List index out of bounds (-1)"},
      {"set an object past the end", false, [](TStringList& l) { l.SetObjects(3, nullptr); },
       "List index out of bounds (3)"},
      {"write past the end", false, [](TStringList& l) { l.SetStrings(3, "x"); }, "List index out of bounds (3)"},
      {"insert past the end", false, [](TStringList& l) { l.Insert(4, "x"); }, "List index out of bounds (4)"},
      {"delete past the end", false, [](TStringList& l) { l.Delete(3); }, "List index out of bounds (3)"},
      {"exchange with a bad index", false, [](TStringList& l) { l.Exchange(0, 3); }, "List index out of bounds (3)"},
      {"move to a bad index", false, [](TStringList& l) { l.Move(0, 3); }, "List index out of bounds (3)"},
      {"move from a bad index", false, [](TStringList& l) { l.Move(5, 0); }, "List index out of bounds (5)"},
      {"capacity below count", false, [](TStringList& l) { l.SetCapacity(2); }, "List capacity out of bounds (2)"},
      {"insert into a sorted list", true, [](TStringList& l) { l.Insert(0, "x"); },
       "Operation not allowed on sorted list"},
      {"write into a sorted list", true, [](TStringList& l) { l.SetStrings(0, "x"); },
       "Operation not allowed on sorted list"},
      {"move in a sorted list", true, [](TStringList& l) { l.Move(0, 2); }, "Operation not allowed on sorted list"},
      {"value of a line past the end", false, [](TStringList& l) { l.ValueFromIndex(3); },
       "List index out of bounds (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    FillStrings(list, {"a", "b", "c"});
    // Sorting comes after the filling and leaves a, b, c where they are, so one expected content
    // serves sorted and unsorted cases.
    list.SetSorted(c.sorted);
    EXPECT_RAISES(EStringListError, c.action(list), c.message);
    // Move is the case most at risk: it deletes the string before inserting it again, so a bad
    // target index must be refused before the delete or the string would be lost.
    EXPECT_EQ(Joined(list), "a|b|c");
  }
}

TEST(StringListTest, TextSplitsAtAnyLineEndAndJoinsWithCrLf) {
  struct Case {
    const char* name;
    // The NUL case gives its lengths explicitly, since a string built from a bare literal would
    // end at the NUL.
    std::string text;
    std::string lines;
    std::string joined;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", "a|b", "a\r\nb\r\n"},
      {"LF without a last line end", "a\nb", "a|b", "a\r\nb\r\n"},
      {"CR", "a\rb\r", "a|b", "a\r\nb\r\n"},
      {"empty line between", "a\r\n\r\nb", "a||b", "a\r\n\r\nb\r\n"},
      {"LF CR is two line ends", "a\n\rb", "a||b", "a\r\n\r\nb\r\n"},
      {"nothing", "", "", ""},
      {"one empty line", "\r\n", "", "\r\n"},
      {"Cyrillic", "Рядок один\nрядок два", "Рядок один|рядок два", "Рядок один\r\nрядок два\r\n"},
      {"NUL kept", std::string("a\0b\nc", 5), std::string("a\0b|c", 5), std::string("a\0b\r\nc\r\n", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    list.SetText(c.text);
    // CR LF counts as one line end, but LF CR as two, which puts an empty string between a and b.
    EXPECT_EQ(Joined(list), c.lines);
    // Each string is followed by CR LF, the last one included, so "a\nb" gains a line end it did
    // not have. This check also tells no text from one empty line, which Joined shows alike.
    EXPECT_EQ(list.Text(), c.joined);
  }
}

TEST(StringListTest, CommaTextQuotesWhatWouldNotReadBack) {
  struct Case {
    const char* name;
    std::vector<std::string> strings;
    const char* text;
  } cases[] = {
      {"plain", {"a", "b"}, "a,b"},
      {"blank inside", {"a b"}, "\"a b\""},
      {"delimiter inside", {"x,y"}, "\"x,y\""},
      {"quotes doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {"empty in the middle", {"a", "", "b"}, "a,,b"},
      {"empty at the end", {"a", ""}, "a,"},
      {"only an empty string", {""}, "\"\""},
      {"no strings", {}, ""},
      {"control character", {"a\tb"}, "\"a\tb\""},
      {"Cyrillic", {"привіт світ", "їжак"}, "\"привіт світ\",їжак"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    FillStrings(list, c.strings);
    // An item is quoted when reading it bare would split or change it, and quotes inside it are
    // doubled: say "hi" becomes "say ""hi""". An empty string needs no quotes beside a delimiter,
    // but alone it is written as "" because an empty text reads back as no strings.
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Joined(back), Joined(list));
    // Joined cannot tell an empty list from one holding a single empty string; the count can.
    EXPECT_EQ(back.Count(), list.Count());
  }
}

TEST(StringListTest, DelimitedTextReading) {
  struct Case {
    const char* name;
    char delimiter;
    char quote;
    std::string text;
    const char* strings;
    // Counted apart from the joined strings, so an extra or missing empty item cannot hide.
    int count;
  } cases[] = {
      {"blanks split unquoted items", ',', '"', "a b", "a|b", 2},
      {"blanks around delimiters skipped", ',', '"', "  a , b  ", "a|b", 2},
      {"unterminated quote runs to the end", ',', '"', "\"abc", "abc", 1},
      {"text after a closing quote starts an item", ',', '"', "\"a\"b", "a|b", 2},
      {"leading delimiter gives an empty item", ',', '"', ",a", "|a", 2},
      {"own delimiter and quote", ';', '\'', "'a b';'c;d';e", "a b|c;d|e", 3},
      {"NUL separates like a blank", ',', '"', std::string("a\0b", 3), "a|b", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    // Delimiter and quote have to be set first, as the text is split by them when it is assigned.
    list.SetDelimiter(c.delimiter);
    list.SetQuoteChar(c.quote);
    list.SetDelimitedText(c.text);
    // In unquoted items a blank splits just as the delimiter does, yet blanks next to a delimiter
    // add no empty items: "  a , b  " is two strings. Inside quotes both are kept, so 'a
    // b';'c;d';e gives three.
    EXPECT_EQ(Joined(list), c.strings);
    EXPECT_EQ(list.Count(), c.count);
  }
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  // One string for each reason to quote: a blank, the delimiter in use, and the quote character in
  // use, which is also doubled.
  FillStrings(list, {"a b", "c;d", "it's"});
  EXPECT_EQ(list.DelimitedText(), "'a b';'c;d';'it''s'");
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  // The first '=' splits a line, so "d==3" has the name d and the value "=3". "plain" has neither
  // name nor value, whereas "=x" has a value under an empty name.
  FillStrings(list, {"a=1", "Key=2", "plain", "=x", "d==3", "Ключ=значення"});
  struct Read {
    int index;
    const char* name;
    const char* valueFromIndex;
  } reads[] = {{0, "a", "1"}, {1, "Key", "2"}, {2, "", ""}, {3, "", "x"}, {4, "d", "=3"},
               {5, "Ключ", "значення"}};
  for (const Read& r : reads) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(list.Names(r.index), r.name);
    EXPECT_EQ(list.ValueFromIndex(r.index), r.valueFromIndex);
  }
  // Names are matched without regard to case, Cyrillic ones included.
  EXPECT_EQ(list.Values("KEY"), "2");
  EXPECT_EQ(list.Values("ключ"), "значення");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.IndexOfName("PLAIN"), -1);
  // Finds "=x" at 3 and passes over "plain" at 2: a line without '=' has no name at all, not an
  // empty one.
  EXPECT_EQ(list.IndexOfName(""), 3);
  // An index of -1 reads as an empty value, while one past the end raises an error.
  EXPECT_EQ(list.ValueFromIndex(-1), "");

  list.SetValues("key", "9");      // replaced in place, under the name given
  list.SetValues("new", "n");      // appended
  list.SetValues("a", "");         // deleted
  list.SetValueFromIndex(1, "p");  // "plain" gets a value
  list.SetValueFromIndex(-1, "z"); // appended without a name
  // Deleting "a" moved every later line down by one, so index 1 was "plain" when its value was
  // set. Having no name, that line became "=p" and its old text was lost. The two appended lines
  // stand at the end in the order they were made.
  EXPECT_EQ(Joined(list), "key=9|=p|=x|d==3|Ключ=значення|new=n|=z");
}

TEST(StringListTest, ObjectsTravelWithTheirStrings) {
  // Declared before the lists, and so destroyed after them. The lists just point to these objects.
  TObject one, two, three;
  TStringList list;
  list.AddObject("one", &one);
  list.AddObject("two", &two);
  list.AddObject("three", &three);
  // Moving one to the end gives two, three, one; the exchange then swaps the first two.
  list.Move(0, 2);
  list.Exchange(0, 1);
  EXPECT_EQ(Joined(list), "three|two|one");
  EXPECT_EQ(list.Objects(0), &three);
  EXPECT_EQ(list.Objects(2), &one);
  EXPECT_EQ(list.IndexOfObject(&two), 1);

  TStringList copy;
  // Assign must replace this string, not add to it.
  copy.Add("old");
  copy.Assign(&list);
  EXPECT_TRUE(copy.Equals(&list));
  EXPECT_EQ(copy.Objects(2), &one);
  // Assigning a list to itself must not clear it before it is read.
  copy.Assign(&copy);
  EXPECT_EQ(Joined(copy), "three|two|one");

  list.SetSorted(true);
  EXPECT_EQ(Joined(list), "one|three|two");
  EXPECT_EQ(list.Objects(0), &one);
  // The same strings in another order do not make equal lists.
  EXPECT_FALSE(copy.Equals(&list));
}

TEST(StringListTest, CustomSortSeesTheListAsItWas) {
  TStringList list;
  FillStrings(list, {"ccc", "a", "bb", "dd"});
  // The comparison gets positions, not strings, and reads them through the list, so nothing may be
  // moved until all comparing is done.
  list.CustomSort([](TStringList* l, int i, int j) {
    // Both sizes are cast before subtracting: 1 - 3 has to give -2, not wrap around as unsigned
    // values would. bb and dd compare equal and come out in the order they went in.
    return static_cast<int>(l->Strings(i).size()) - static_cast<int>(l->Strings(j).size());
  });
  EXPECT_EQ(Joined(list), "a|bb|dd|ccc");
}

TEST(StringListTest, ChangeEventsFireOncePerChangeOrUpdate) {
  struct Case {
    const char* name;
    std::function<void(TStringList&)> action;
    int changes;
  } cases[] = {
      {"add", [](TStringList& l) { l.Add("x"); }, 1},
      {"object", [](TStringList& l) { TObject o; l.SetObjects(0, &o); }, 1},
      {"update bracket", [](TStringList& l) { l.BeginUpdate(); l.Add("x"); l.Delete(0); l.Add("y"); l.EndUpdate(); }, 1},
      {"nested brackets", [](TStringList& l) {
         // The inner EndUpdate takes the count from 2 to 1, so no event fires yet, and the "y"
         // added after it falls under the same single event.
         l.BeginUpdate(); l.BeginUpdate(); l.Add("x"); l.EndUpdate(); l.Add("y"); l.EndUpdate(); }, 1},
      {"text", [](TStringList& l) { l.SetText("p\nq\nr"); }, 1},
      {"assign", [](TStringList& l) { TStringList o; o.Add("x"); o.Add("y"); l.Assign(&o); }, 1},
      {"sort", [](TStringList& l) { l.SetSorted(true); }, 1},
      {"move", [](TStringList& l) { l.Move(0, 1); }, 1},
      {"comma text", [](TStringList& l) { l.SetCommaText("a,b,c"); }, 1},
      {"failed delete", [](TStringList& l) { EXPECT_THROW(l.Delete(7), EStringListError); }, 0},
      {"ignored duplicate", [](TStringList& l) { l.SetSorted(true); l.Add("A"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    FillStrings(list, {"b", "a"});
    // updateSeen stays at -1 until OnChange runs, which keeps "never fired" apart from a count of
    // 0.
    int changes = 0, changings = 0, updateSeen = -1;
    // The handlers are attached after the filling, so the first two adds are not counted.
    list.OnChanging = [&](TObject* sender) {
      EXPECT_EQ(sender, &list);
      ++changings;
    };
    list.OnChange = [&](TObject*) {
      ++changes;
      // The count must already be back at 0 when the event fires, so a handler sees the update as
      // finished.
      updateSeen = list.UpdateCount();
    };
    c.action(list);
    EXPECT_EQ(changes, c.changes);
    // Both events come in equal number. A failed delete fires neither, and an ignored duplicate
    // adds nothing to the one pair fired by sorting.
    EXPECT_EQ(changings, c.changes);
    if (c.changes) {
      EXPECT_EQ(updateSeen, 0);
    }
    EXPECT_EQ(list.UpdateCount(), 0);
  }
}

TEST(StringListTest, SlotOverridesOfAStringsAreReachedByEveryOperation) {
  struct Case {
    const char* name;
    std::function<void(TTraceStrings&)> action;
    // Order matters as well as content. Exchange reads both strings and the first object before
    // its first Put, since that Put overwrites position 0. Setting the value of "K" looks through
    // Get until it meets k=v, then writes the line as "K=w", with the name as given.
    const char* trace;
  } cases[] = {
      {"add", [](TTraceStrings& l) { EXPECT_EQ(l.Add("c"), 2); }, "Insert(2,c)"},
      {"add with object", [](TTraceStrings& l) { l.AddObject("c", &l); }, "Insert(2,c) PutObject(2)"},
      {"set text", [](TTraceStrings& l) { l.SetText("x\ny"); },
       "Updating Clear Insert(0,x) Insert(1,y) Updated"},
      {"read text", [](TTraceStrings& l) { EXPECT_EQ(l.Text(), "a\r\nk=v\r\n"); }, "Get(0) Get(1)"},
      {"assign", [](TTraceStrings& l) { TStringList o; o.Add("x"); l.Assign(&o); },
       "Updating Clear Insert(0,x) PutObject(0) Updated"},
      {"set a string", [](TTraceStrings& l) { l.SetStrings(1, "z"); }, "Put(1,z)"},
      {"set a value", [](TTraceStrings& l) { l.SetValues("K", "w"); }, "Get(0) Get(1) Put(1,K=w)"},
      {"move", [](TTraceStrings& l) { l.Move(0, 1); },
       "Updating GetObject(0) Get(0) Delete(0) Insert(1,a) PutObject(1) Updated"},
      {"exchange", [](TTraceStrings& l) { l.Exchange(0, 1); },
       "Updating GetObject(0) Get(0) Get(1) Put(0,k=v) GetObject(1) PutObject(0) Put(1,a) PutObject(1) Updated"},
      {"nested updates", [](TTraceStrings& l) { l.BeginUpdate(); l.BeginUpdate(); l.EndUpdate(); l.EndUpdate(); },
       "Updating Updated"},
      {"index of", [](TTraceStrings& l) { EXPECT_EQ(l.IndexOf("K=V"), 1); }, "Get(0) Get(1)"},
      {"load", [](TTraceStrings& l) { TStringStream s("p\r\n"); l.LoadFromStream(s); },
       "Updating Clear Insert(0,p) Updated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTraceStrings list;
    FillStrings(list, {"a", "k=v"});
    // Drops the two Insert notes left by the filling.
    list.Trace.clear();
    c.action(list);
    EXPECT_EQ(list.Trace, c.trace);
  }
}

TEST(StringListTest, SlotOverridesOfAStringListAreReachedByEveryOperation) {
  struct Case {
    const char* name;
    std::function<void(TTraceStringList&)> action;
    // Reads do not show here, as Get is not overridden, so Move lists its changes alone. Adding
    // goes through AddObject and never through Insert, while Move puts its string back through
    // Insert.
    const char* trace;
  } cases[] = {
      {"add", [](TTraceStringList& l) { l.Add("c"); }, "AddObject(c) InsertItem(2,c)"},
      {"assign", [](TTraceStringList& l) { TStringList o; o.Add("x"); l.Assign(&o); },
       "Updating Clear AddObject(x) InsertItem(0,x) Updated"},
      {"set text", [](TTraceStringList& l) { l.SetText("x"); },
       "Updating Clear AddObject(x) InsertItem(0,x) Updated"},
      {"insert", [](TTraceStringList& l) { l.Insert(0, "x"); }, "Insert(0,x) InsertItem(0,x)"},
      {"move", [](TTraceStringList& l) { l.Move(0, 1); },
       "Updating Delete(0) Insert(1,a) InsertItem(1,a) PutObject(1) Updated"},
      {"set a string", [](TTraceStringList& l) { l.SetStrings(0, "z"); }, "Put(0,z)"},
      {"clear", [](TTraceStringList& l) { l.Clear(); }, "Clear"},
      {"begin update", [](TTraceStringList& l) { l.BeginUpdate(); }, "Updating"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTraceStringList list;
    FillStrings(list, {"a", "b"});
    list.Trace.clear();
    c.action(list);
    EXPECT_EQ(list.Trace, c.trace);
  }
}

TEST(StringListTest, StreamsHoldUtf8WithCrLf) {
  TStringList list;
  FillStrings(list, {"Перший", "", "third"});
  TStringStream out;
  list.SaveToStream(out);
  // An empty string is a bare CR LF, and no byte order mark is written in front.
  EXPECT_EQ(out.DataString(), "Перший\r\n\r\nthird\r\n");

  struct Case {
    const char* name;
    // The literals are split after the mark because a hex escape takes in every hex digit that
    // follows: the letter b would otherwise become part of \xBF.
    std::string bytes;
    const char* lines;
  } cases[] = {
      {"byte order mark dropped", "\xEF\xBB\xBF" "один\ntwo", "один|two"},
      {"no byte order mark", "один\rtwo\r\n", "один|two"},
      {"a mark later on stays", "a\n\xEF\xBB\xBF" "b", "a|\xEF\xBB\xBF" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringStream in(c.bytes);
    TStringList back;
    // Loading must replace this string.
    back.Add("old");
    back.LoadFromStream(in);
    EXPECT_EQ(Joined(back), c.lines);
  }
}

TEST(StringListTest, FilesRoundTrip) {
  const char* temp = std::getenv("TEMP");
  // The path is built from this variable, and a std::string must not be made from a null pointer,
  // so the test stops here without it.
  ASSERT_NE(temp, nullptr);
  std::string path = std::string(temp) + "\\stringlist_test_roundtrip.txt";
  TStringList list;
  // The empty last string is saved as one more CR LF. Reading must take that as a third string and
  // not as a mere end of file.
  FillStrings(list, {"Рядок", "line two", ""});
  list.SaveToFile(path);
  TStringList back;
  back.LoadFromFile(path);
  // Removed before the checks, so a failed one leaves no file behind and the second load finds
  // nothing to open.
  std::remove(path.c_str());
  EXPECT_TRUE(back.Equals(&list));
  EXPECT_THROW(back.LoadFromFile(path), EStreamError);
  // A load that cannot open its file must fail before clearing the list.
  EXPECT_EQ(back.Count(), 3);
}

// A list whose text cannot be written whole leaves the old file as it was.
TEST(StringListTest, AFailedSaveKeepsTheOldFile) {
  // SaveToFile gets its content through the virtual SaveToStream, so this override decides how the
  // saving goes wrong.
  struct THalfWritten : TStringList {
    void SaveToStream(TStream& stream) override {
      // Some bytes go out first, so the failure comes in the middle of writing, when a file
      // written in place would already be damaged.
      stream.WriteBuffer("half", 4);
      throw EStreamError("cannot write the rest");
    }
  };
  TTempFolder dir;
  const std::string name = dir / "lines.txt";
  TStringList old;
  FillStrings(old, {"old", "lines"});
  old.SaveToFile(name);
  THalfWritten half;
  EXPECT_THROW(half.SaveToFile(name), EStreamError);
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_TRUE(back.Equals(&old));
}
