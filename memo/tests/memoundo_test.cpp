// Undo and redo: merged typing and deleting, one step for Enter with its
// indent, discarded redo entries, the limit, and undo while read-only.
#include <gtest/gtest.h>

#include <algorithm>

#include "memo/memo.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"
#include "platform/win32.h"

namespace {

struct TUndoFixture {
  explicit TUndoFixture(const char* text) {
    F.Memo->Lines()->Clear();
    F.Memo->Lines()->Add(text);
    F.Memo->SetCaretLine(0);
    F.Memo->SetCaretColumn(0);
  }
  TAdvMemo* M() { return F.Memo; }
  std::string Text() { return F.Memo->Lines()->Text(); }
  TMemoForm F;
};

} // namespace

TEST(MemoUndo, TypingMergesUntilTheCaretMoves) {
  TUndoFixture t("");
  for (char c : std::string("abc")) t.M()->InsertChar(static_cast<char32_t>(c));
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "\r\n");
  t.M()->Redo();
  EXPECT_EQ(t.Text(), "abc\r\n");

  t.M()->Lines()->Clear();
  t.M()->Lines()->Add("");
  t.M()->SetCaretColumn(0);
  t.M()->ClearUndo();
  t.M()->InsertChar('x');
  t.M()->InsertChar('y');
  t.M()->SetCaretColumn(0);
  t.M()->InsertChar('z');
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "xy\r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "\r\n");
}

TEST(MemoUndo, BackspacesMergeAndComeBackInOrder) {
  TUndoFixture t("word");
  t.M()->SetCaretColumn(4);
  for (int i = 0; i < 3; ++i) t.M()->BackspaceChar();
  EXPECT_EQ(t.Text(), "w\r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "word\r\n");
  EXPECT_EQ(t.M()->CaretColumn(), 4);
  // Deletes at one position merge the same way.
  t.M()->SetCaretColumn(0);
  t.M()->DeleteChar(-1, -1);
  t.M()->DeleteChar(-1, -1);
  EXPECT_EQ(t.Text(), "rd\r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "word\r\n");
}

TEST(MemoUndo, EnterWithItsIndentIsOneStep) {
  TUndoFixture t("    x := 1;");
  t.M()->SetCaretColumn(11);
  t.M()->NewLine();
  EXPECT_EQ(t.Text(), "    x := 1;\r\n    \r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "    x := 1;\r\n");
  EXPECT_EQ(t.M()->CaretColumn(), 11);
}

TEST(MemoUndo, DeletedLineComesBackOnce) {
  TUndoFixture t("a");
  t.M()->Lines()->Add("b");
  t.M()->Lines()->Add("c");
  t.M()->SetCaretLine(1);
  t.M()->SetFocus();
  PumpMessages();
  PressKey('Y', {ssCtrl});
  EXPECT_EQ(t.Text(), "a\r\nc\r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "a\r\nb\r\nc\r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "a\r\nb\r\nc\r\n");
}

TEST(MemoUndo, ANewEditDiscardsTheRedoEntries) {
  TUndoFixture t("");
  t.M()->InsertChar('a');
  t.M()->Undo();
  t.M()->InsertChar('b');
  t.M()->Redo();
  EXPECT_EQ(t.Text(), "b\r\n");
}

TEST(MemoUndo, LimitDropsTheOldestAndSettingItClears) {
  TUndoFixture t("");
  TAdvUndoList* list = t.M()->ActiveUndoList();
  for (int i = 0; i < 101; ++i) {
    t.M()->SetCaretColumn(i * 2);  // a gap: no merging
    t.M()->InsertChar('x');
  }
  EXPECT_EQ(list->Count(), 100);
  struct TCase {
    int set;
    int stored;
  };
  for (TCase c : {TCase{0, 1}, TCase{500, 100}, TCase{50, 50}}) {
    SCOPED_TRACE(c.set);
    t.M()->InsertChar('y');
    t.M()->SetUndoLimit(c.set);
    EXPECT_EQ(t.M()->UndoLimit(), c.stored);
    EXPECT_EQ(list->Count(), 0);
  }
}

TEST(MemoUndo, WorksWhileReadOnlyAndTellsItsState) {
  TUndoFixture t("");
  std::vector<std::pair<bool, bool>> states;
  t.M()->OnUndoChange = [&](TObject*, bool canUndo, bool canRedo) { states.emplace_back(canUndo, canRedo); };
  t.M()->InsertChar('a');
  t.M()->SetReadOnly(true);
  t.M()->SetFocus();
  PumpMessages();
  PressKey(VK_BACK, {ssAlt});
  EXPECT_EQ(t.Text(), "\r\n");
  PressKey(VK_BACK, {ssAlt, ssShift});
  EXPECT_EQ(t.Text(), "a\r\n");
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states[0], std::make_pair(true, false));
  EXPECT_EQ(states[1], std::make_pair(false, true));
  EXPECT_EQ(states[2], std::make_pair(true, false));
}

TEST(MemoUndo, UndoPutsLinesAndBlanksBackWhereTheyWere) {
  struct TCase {
    const char* name;
    std::vector<std::string> text;
    TMemoPos caret;
    std::function<void(TAdvMemo*)> edit;
  };
  const TCase cases[] = {
      {"the last line goes back after the line above", {"a", "b", "c"}, {0, 2},
       [](TAdvMemo* m) { m->DeleteCaretLine(); }},
      {"an only line goes back into itself", {"only"}, {2, 0}, [](TAdvMemo* m) { m->DeleteCaretLine(); }},
      {"Enter inside an indent gives its blanks back", {"    abc"}, {2, 0}, [](TAdvMemo* m) { m->NewLine(); }},
      {"a break is undone after its blank line lost its indent", {"    abc", "next"}, {7, 0},
       [](TAdvMemo* m) {
         m->NewLine();
         m->SetCaretLine(2);  // leaving the indent-only line trims it
         m->SetCaretLine(0);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUndoFixture t("");
    t.M()->Lines()->Clear();
    for (const std::string& s : c.text) t.M()->Lines()->Add(s);
    std::string before = t.Text();
    t.M()->SetCaretLine(c.caret.Line);
    t.M()->SetCaretColumn(c.caret.Col);
    t.M()->ClearUndo();
    c.edit(t.M());
    // Redone, the text is the edited one up to trailing blanks, which the
    // caret moves of the edit trimmed and a redo does not make.
    auto trimmed = [&] {
      std::string out;
      for (int i = 0; i < t.M()->Lines()->Count(); ++i) {
        std::string line = t.M()->Lines()->Strings(i);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
      }
      return out;
    };
    std::string after = trimmed();
    t.M()->Undo();
    EXPECT_EQ(t.Text(), before);
    t.M()->Redo();
    EXPECT_EQ(trimmed(), after);
  }
}
