// Keys: sequences of keys to the focused cell, the selection and the rows
// shown; the characters of the incremental search.
#include <gtest/gtest.h>

#include <utility>

#include "platform/controls/inputservice.h"
#include "platform/rtl/strings.h"
#include "treelist/input/tests/nodetexts.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/heapquarantine.h"

using namespace tarnel::treelist;

namespace {

using TKeys = std::vector<std::pair<uint16_t, TShiftState>>;
const TShiftState kNone{};
const TShiftState kShift{ssShift};
const TShiftState kCtrl{ssCtrl};

// Roots A (children A1, A2), B, C (child C1), D, collapsed, in one band of
// three columns.
struct TKeysFixture : TColumnTreeListFixture {
  // The first text of a node is the key Node() finds it by, so first texts must differ across the
  // whole tree, children included. The children get only that one text.
  TKeysFixture() : TColumnTreeListFixture(1, {{0, 0}, {0, 0}, {0, 0}}) {
    TdxTreeListNode* a = AddNode({"A", "a1", "a2"});
    AddNode({"A1"}, a);
    AddNode({"A2"}, a);
    AddNode({"B", "b1", "b2"});
    TdxTreeListNode* c = AddNode({"C", "c1", "c2"});
    AddNode({"C1"}, c);
    AddNode({"D", "d1", "d2"});
    Tree->LayoutChanged();
  }
  // Null when no node has that text. The search runs in tree order from the first root, so it also
  // answers for a node that was just deleted: the name is simply not found.
  TdxTreeListNode* Node(const std::string& text) { return NodeByText(Tree, text); }
  std::vector<std::string> Selected() { return SelectedTexts(Tree); }
  std::string Rows() { return RowLine(Tree); }
  // Focuses `text` in `column` as a plain click would leave it.
  void Start(const std::string& text, int column) {
    // The focus moves first and the selection is rebuilt after it, so whatever the focus move did
    // to the selection is wiped and exactly one row stays selected. The anchor is set on the same
    // row because Shift keys extend from it: started on B, Shift+End must give B, C and D.
    Tree->SetFocusedNode(Node(text), column, true);
    Tree->ClearSelection();
    Tree->SetNodeSelected(Node(text), true);
    Tree->SetSelectionAnchor(Node(text));
  }
};

// One run of keys on a fresh tree. The options in `add` are joined to the tree's own before those
// in `remove` are taken out, so an option named in both ends up off; options named in neither keep
// the value the fixture gave them.
struct TKeyCase {
  const char* name;
  TdxTreeListOptions add;
  TdxTreeListOptions remove;
  TdxTreeListOptionsEx addEx;
  const char* start;
  int startColumn;
  TKeys keys;
  const char* focused;
  int column;  // -1: row select keeps no column
  // Listed in sorted order, since SelectedTexts sorts what it reads; the order in which rows were
  // selected is not tested.
  std::vector<std::string> selected;
  const char* rows;
};

TEST(TreeListKeys, KeySequencesMoveTheFocusAndTheSelection) {
  const TdxTreeListOptions multi{tloMultiSelect};
  // Used on both sides of the table. In `remove` it turns row select off, so the focus keeps its
  // column and Left, Right and End move between columns. In `add` it turns row select on, so the
  // expected column is -1 and Left and Right expand, collapse or step between rows.
  const TdxTreeListOptions rowSelect{tloRowSelect};
  const TdxTreeListOptions none{};
  const char* collapsed = "A B C D";
  // Shift+Down then Shift+Up shows that the range is rebuilt from the anchor: A is the anchor, the
  // first key makes the range A to B, the second brings the focus back to A, and B drops out. The
  // Tab cases rely on tloTabThrough being on in the fixture: from column 2 of A the focus goes to
  // column 0 of B, and with the option removed it stays in column 2.
  const TKeyCase cases[] = {
      {"Down moves one row and the selection follows", multi, rowSelect, {}, "A", 0, {{VK_DOWN, kNone}}, "B", 0,
       {"B"}, collapsed},
      {"Shift+Down from a single selected row selects the next too", multi, rowSelect, {}, "A", 0,
       {{VK_DOWN, kShift}}, "B", 0, {"A", "B"}, collapsed},
      {"Shift+Up back removes it again", multi, rowSelect, {}, "A", 0, {{VK_DOWN, kShift}, {VK_UP, kShift}}, "A", 0,
       {"A"}, collapsed},
      {"Shift+Down twice extends over three rows", multi, rowSelect, {}, "A", 0,
       {{VK_DOWN, kShift}, {VK_DOWN, kShift}}, "C", 0, {"A", "B", "C"}, collapsed},
      {"Ctrl+Down moves the focus alone", multi, rowSelect, {}, "A", 0, {{VK_DOWN, kCtrl}}, "B", 0, {"A"},
       collapsed},
      {"Ctrl+Space adds the focused row", multi + TdxTreeListOptions{tloRowSelect}, none, {}, "A", 0,
       {{VK_DOWN, kCtrl}, {VK_SPACE, kCtrl}}, "B", -1, {"A", "B"}, collapsed},
      {"Ctrl+Space on a selected row removes it", multi + TdxTreeListOptions{tloRowSelect}, none, {}, "A", 0,
       {{VK_DOWN, kShift}, {VK_SPACE, kCtrl}}, "B", -1, {"A"}, collapsed},
      {"Shift+End selects from the anchor to the last row", multi, rowSelect, {}, "B", 0, {{VK_END, kShift}}, "D",
       0, {"B", "C", "D"}, collapsed},
      {"End without row select goes to the last column", multi, rowSelect, {}, "A", 0, {{VK_END, kNone}}, "A", 2,
       {"A"}, collapsed},
      {"Ctrl+End goes to the last row", none, rowSelect, {}, "A", 1, {{VK_END, kCtrl}}, "D", 1, {"D"}, collapsed},
      {"Down on the last row stays", multi, rowSelect, {}, "D", 0, {{VK_DOWN, kNone}}, "D", 0, {"D"}, collapsed},
      {"Right with row select expands a collapsed row", rowSelect, none, {}, "A", 0, {{VK_RIGHT, kNone}}, "A", -1,
       {"A"}, "A A1 A2 B C D"},
      {"Right again goes into the first child", rowSelect, none, {}, "A", 0, {{VK_RIGHT, kNone}, {VK_RIGHT, kNone}},
       "A1", -1, {"A1"}, "A A1 A2 B C D"},
      {"Left on a first child goes to its parent", rowSelect, none, {}, "A", 0,
       {{VK_RIGHT, kNone}, {VK_RIGHT, kNone}, {VK_LEFT, kNone}}, "A", -1, {"A"}, "A A1 A2 B C D"},
      {"Left on an expanded row collapses it", rowSelect, none, {}, "A", 0, {{VK_RIGHT, kNone}, {VK_LEFT, kNone}},
       "A", -1, {"A"}, collapsed},
      {"Right on a leaf goes to the next row", rowSelect, none, {}, "B", 0, {{VK_RIGHT, kNone}}, "C", -1, {"C"},
       collapsed},
      {"Tab goes to the next column", none, rowSelect, {}, "A", 0, {{VK_TAB, kNone}}, "A", 1, {"A"}, collapsed},
      {"Tab past the last column goes on in the next row", none, rowSelect, {}, "A", 2, {{VK_TAB, kNone}}, "B", 0,
       {"B"}, collapsed},
      {"Shift+Tab before the first column goes back a row", none, rowSelect, {}, "B", 0, {{VK_TAB, kShift}}, "A", 2,
       {"A"}, collapsed},
      {"Tab stops at the last column without tab-through", none, rowSelect + TdxTreeListOptions{tloTabThrough}, {},
       "A", 2, {{VK_TAB, kNone}}, "A", 2, {"A"}, collapsed},
      {"Left at the first column stays without crossing rows", none, rowSelect, {}, "B", 0, {{VK_LEFT, kNone}}, "B",
       0, {"B"}, collapsed},
      {"Left at the first column crosses to the row above", none, rowSelect, {tlxArrowKeysCrossRows}, "B", 0,
       {{VK_LEFT, kNone}}, "A", 2, {"A"}, collapsed},
      {"Right at the last column crosses to the row below", none, rowSelect, {tlxArrowKeysCrossRows}, "A", 2,
       {{VK_RIGHT, kNone}}, "B", 0, {"B"}, collapsed},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, because keys change expansion, selection and anchor and the next
    // case expects all of them untouched.
    TKeysFixture f;
    f.Tree->SetOptions((f.Tree->Options() + c.add) - c.remove);
    f.Tree->SetOptionsEx(f.Tree->OptionsEx() + c.addEx);
    f.Start(c.start, c.startColumn);
    // The binding copies each pair, so the key is a modifiable variable although the case is
    // const, and a handler that changes it leaves the table as it is.
    for (auto [key, shift] : c.keys) f.Tree->KeyDown(key, shift);
    // Fatal on purpose: the next line reads the node's text through this pointer.
    ASSERT_NE(f.Tree->FocusedNode(), nullptr);
    EXPECT_EQ(f.Tree->FocusedNode()->Strings(0), c.focused);
    EXPECT_EQ(f.Tree->FocusedColumn(), c.column);
    EXPECT_EQ(f.Selected(), c.selected);
    EXPECT_EQ(f.Rows(), c.rows);
  }
}

TEST(TreeListKeys, KeysWaitWhileSizingAndEscapeEndsIt) {
  TKeysFixture f;
  f.Start("A", 0);
  // The state is set directly, without a mouse press, so only the key handling is under test. Down
  // must leave the focus on A, while Escape must still get through and bring the state back to
  // normal.
  f.Tree->SetState(tsColumnSizing);
  uint16_t down = VK_DOWN;
  f.Tree->KeyDown(down, kNone);
  EXPECT_EQ(f.Tree->FocusedNode(), f.Node("A"));
  uint16_t escape = VK_ESCAPE;
  f.Tree->KeyDown(escape, kNone);
  EXPECT_EQ(f.Tree->State(), tsNormal);
}

TEST(TreeListKeys, PlusMinusAndStarExpandAndCollapse) {
  TKeysFixture f;
  TFakeInput input;
  f.Start("A", 0);
  // The steps share one tree and each starts from the rows the last one left, so their order
  // matters: the star needs the minus before it to have a collapsed A to open. C1 stays hidden
  // throughout, as the keys work on the focused node, A.
  const std::pair<wchar_t, const char*> steps[] = {
      {L'+', "A A1 A2 B C D"}, {L'-', "A B C D"}, {L'*', "A A1 A2 B C D"}};
  for (auto [key, rows] : steps) {
    SCOPED_TRACE(std::string(1, static_cast<char>(key)));
    f.Tree->KeyPress(key);
    EXPECT_EQ(f.Rows(), rows);
  }
}

// --- Incremental search -------------------------------------------------------------------

// Roots apple, apricot, banana, blueberry, cherry (with a collapsed child
// cranberry), ébène, whose first letters take two bytes each, and plum
// with an expanded child prune, the last row.
struct TSearchFixture : TKeysFixture {
  // The base constructor has already filled the tree, so its nodes are cleared first; its band and
  // three columns stay in use.
  TSearchFixture() {
    Tree->ClearNodes();
    for (const char* text : {"apple", "apricot", "banana", "blueberry", "cherry"}) AddNode({text});
    AddNode({"cranberry"}, Node("cherry"));
    AddNode({"ébène"});
    AddNode({"plum"});
    AddNode({"prune"}, Node("plum"));
    // This first character lies outside the basic plane and takes two UTF-16 units, so where
    // wchar_t has 16 bits Type() sends it as two KeyPress calls.
    AddNode({"\U0001F352 bowl"});
    // Plum is opened while cherry stays closed, so prune is a shown row in both search modes and
    // cranberry is the one row that only a search through collapsed nodes can reach.
    Node("plum")->SetExpanded(true);
    Tree->SetOptionsEx(Tree->OptionsEx() + TdxTreeListOptionsEx{tlxIncrementalSearch});
    // Row select goes off before the focus is set, because with it the focus keeps no column and
    // column 0 would be lost.
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect});
    Tree->SetFocusedNode(Node("apple"), 0, true);
  }
  // Characters (UTF-8) are typed; '>' is Ctrl+Enter, '<' Shift+Enter and
  // '#' Backspace.
  void Type(const std::string& steps) {
    // The text is walked by wide characters, not bytes, so é is one KeyPress. The three command
    // characters can't be part of a searched text.
    for (wchar_t ch : Utf8ToWide(steps)) {
      uint16_t key = VK_RETURN;
      if (ch == '>') {
        Tree->KeyDown(key, kCtrl);
      } else if (ch == '<') {
        Tree->KeyDown(key, kShift);
      } else if (ch == '#') {
        key = VK_BACK;
        Tree->KeyDown(key, kNone);
      } else {
        Tree->KeyPress(ch);
      }
    }
  }
};

// Backspace shortens the text without starting the search over: after "apr#" the text is "ap",
// which apple matches too, yet the focus stays on apricot. A letter with no match is dropped and
// the rest kept, so "ax" leaves "a" and the focus on apple.
TEST(TreeListSearch, TypedTextFindsRows) {
  struct TCase {
    const char* name;
    const char* steps;
    const char* focused;
    const char* text;
    // Where the search through shown rows only ends, when elsewhere.
    const char* focusedShownOnly = nullptr;
    // Goes with focusedShownOnly, which alone decides whether the pair is used, so both are set or
    // neither. For "cr" without expanding, the c finds cherry, the r finds no shown row and is
    // dropped, and "c" remains.
    const char* textShownOnly = nullptr;
  } cases[] = {
      {"the first letter finds the first row", "a", "apple", "a"},
      {"more letters narrow it", "apr", "apricot", "apr"},
      {"a letter that matches nothing goes again", "ax", "apple", "a"},
      {"case does not matter", "BAN", "banana", "ban"},
      {"Ctrl+Enter finds the next match", "b>", "blueberry", "b"},
      {"Shift+Enter finds the previous match", "b><", "banana", "b"},
      {"the search wraps around at the end", "b>>", "banana", "b"},
      {"a single match stays where it is", "ch>", "cherry", "ch"},
      {"collapsed rows are searched and shown", "cr", "cranberry", "cr", "cherry", "c"},
      {"Shift+Enter wraps to the last row", "p<", "prune", "p"},
      {"Backspace takes back a letter", "apr#", "apricot", "ap"},
      {"a two-byte letter that matches nothing goes again whole", "éé", "ébène", "é"},
      {"Backspace takes back a two-byte letter whole", "ébè#", "ébène", "éb"},
      {"a character typed as two halves is searched whole", "\U0001F352 b", "\U0001F352 bowl", "\U0001F352 b"},
  };
  for (bool collapsed : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (collapsed ? "" : " (shown rows only)"));
      TSearchFixture f;
      f.Tree->SetAutoExpandOnSearch(collapsed);
      TFakeInput input;
      f.Type(c.steps);
      const bool other = !collapsed && c.focusedShownOnly;
      EXPECT_TRUE(f.Tree->Searching());
      EXPECT_EQ(f.Tree->FocusedNode()->Strings(0), other ? c.focusedShownOnly : c.focused);
      // Typed letters keep the case they were typed in; only the match ignores it.
      EXPECT_EQ(LowerCase(f.Tree->SearchText()), other ? c.textShownOnly : c.text);
      // A match inside a collapsed node counts only if its parents were opened: cranberry must
      // have become a shown row, not just the focused one.
      EXPECT_TRUE(f.Tree->FocusedNode()->IsVisible());
    }
  }
}

TEST(TreeListSearch, FocusMovesAndEscapeEndTheSearch) {
  TSearchFixture f;
  TFakeInput input;
  f.Type("b");
  uint16_t down = VK_DOWN;
  f.Tree->KeyDown(down, kNone);
  EXPECT_FALSE(f.Tree->Searching()) << "moving the focus ends the search";
  // The c has to start a new text. Had the b survived the Down key, "bc" would match nothing and
  // the focus would not reach cherry.
  f.Type("c");
  uint16_t escape = VK_ESCAPE;
  f.Tree->KeyDown(escape, kNone);
  EXPECT_FALSE(f.Tree->Searching());
  EXPECT_EQ(f.Tree->FocusedNode()->Strings(0), "cherry");
}

TEST(TreeListSearch, DeletingNodesDuringASearchKeepsNoFreedNode) {
  TSearchFixture f;
  TFakeInput input;
  f.Type("b");
  delete f.Node("banana");
  // Checked right after the delete, before more input can replace a stale pointer and hide it.
  ExpectNoFreedReferences(f.Tree);
  f.Type(">");
  EXPECT_EQ(f.Tree->FocusedNode()->Strings(0), "blueberry");
  delete f.Node("blueberry");
  ExpectNoFreedReferences(f.Tree);
  // No row starts with b any more, so the step back has nothing to go to. The Backspace takes the
  // b away, which lets the c be searched by itself.
  f.Type("<#c");
  EXPECT_EQ(f.Tree->FocusedNode()->Strings(0), "cherry");
  f.Tree->ClearNodes();
  ExpectNoFreedReferences(f.Tree);
  // On an empty tree letters and the jump to the next match must do nothing, leaving no focused
  // node.
  f.Type("a>");
  EXPECT_EQ(f.Tree->FocusedNode(), nullptr);
}

} // namespace
