// Undo and redo: merged typing and deleting, one step for Enter with its
// indent, discarded redo entries, the limit, and undo while read-only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>

#include "memo/memo.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"
#include "platform/win32.h"

using namespace tarnel::memo;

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
  // Typing on where an undone entry ended starts an entry of its own:
  // merged into the undone one, it could be neither undone nor redone.
  t.M()->Lines()->Clear();
  t.M()->Lines()->Add("");
  t.M()->SetCaretColumn(0);
  t.M()->ClearUndo();
  t.M()->InsertChar('a');
  t.M()->InsertChar('b');
  t.M()->Undo();
  t.M()->SetCaretColumn(2);
  t.M()->InsertChar('c');
  EXPECT_EQ(t.Text(), "  c\r\n");
  t.M()->Undo();
  EXPECT_EQ(t.Text(), "\r\n");
  t.M()->Redo();
  EXPECT_EQ(t.Text(), "  c\r\n");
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
    // The trim of a line the caret left is a step of its own: undoing
    // everything gives the text back, redoing everything the edited text,
    // both exactly.
    const std::string after = t.Text();
    TAdvUndoList* list = t.M()->ActiveUndoList();
    while (list->Pos() < list->Count()) t.M()->Undo();
    EXPECT_EQ(t.Text(), before);
    while (list->Pos() > 0) t.M()->Redo();
    EXPECT_EQ(t.Text(), after);
  }
}

TEST(MemoUndo, UndoGivesBackExactlyWhatTheEditChanged) {
  struct TCase {
    const char* name;
    std::vector<std::string> text;
    TMemoPos caret;
    bool overwrite;
    std::function<void(TAdvMemo*)> edit;
    std::string edited;  // the text after the edit, and again after redo
  };
  auto type = [](const char* s) {
    return [s](TAdvMemo* m) {
      for (const char* c = s; *c; ++c) m->InsertChar(static_cast<char32_t>(*c));
    };
  };
  const TCase cases[] = {
      {"typing over two characters", {"abcdef"}, {1, 0}, true, type("XY"), "aXYdef\r\n"},
      {"typing over the line's end", {"abc"}, {1, 0}, true, type("XYZW"), "aXYZW\r\n"},
      {"a tab past the line's end in overwrite mode", {"ab"}, {1, 0}, true,
       [](TAdvMemo* m) {
         m->InsertChar('X');
         m->InsertChar('\t');
       },
       "aX    \r\n"},
      {"Enter after a blank the caret moves trimmed", {"SELECT a FROM b"}, {7, 0}, false,
       [](TAdvMemo* m) {
         m->NewLine();
         m->SetCaretLine(0);
         m->SetCaretLine(1);
       },
       "SELECT\r\na FROM b\r\n"},
      {"Enter keeps the split part's trailing blanks", {"ab cd  "}, {2, 0}, false,
       [](TAdvMemo* m) { m->NewLine(); }, "ab\r\ncd\r\n"},
      {"Enter inside an indent with trailing blanks", {"    x   "}, {2, 0}, false,
       [](TAdvMemo* m) { m->NewLine(); }, "  \r\n  x\r\n"},
      {"Backspaces undone in overwrite mode insert", {"abcd"}, {3, 0}, true,
       [](TAdvMemo* m) {
         m->BackspaceChar();
         m->BackspaceChar();
       },
       "ad\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUndoFixture t("");
    t.M()->Lines()->Clear();
    for (const std::string& line : c.text) t.M()->Lines()->Add(line);
    t.M()->SetCaretLine(c.caret.Line);
    t.M()->SetCaretColumn(c.caret.Col);
    std::string before = t.Text();
    t.M()->ClearUndo();
    t.M()->SetOverwrite(c.overwrite);
    c.edit(t.M());
    EXPECT_EQ(t.Text(), c.edited);
    // A blank trimmed by a caret move of the edit is a step of its own.
    TAdvUndoList* list = t.M()->ActiveUndoList();
    while (list->Pos() < list->Count()) t.M()->Undo();
    EXPECT_EQ(t.Text(), before);
    // Redo types in the mode of the edit, whatever the memo's mode now.
    t.M()->SetOverwrite(!c.overwrite);
    while (list->Pos() > 0) t.M()->Redo();
    EXPECT_EQ(t.Text(), c.edited);
    EXPECT_EQ(t.M()->Overwrite(), !c.overwrite);
  }
}

namespace {

// A small generator of our own: the same sequences on every compiler.
class TSeeded {
public:
  explicit TSeeded(uint64_t seed) : FState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  int Below(int n) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return n <= 0 ? 0 : static_cast<int>((FState >> 33) % static_cast<uint64_t>(n));
  }

private:
  uint64_t FState;
};

// Caret moves trim and pad trailing blanks without recording them, so
// states are compared line by line without trailing blanks.
std::string Visible(TAdvMemo* m) {
  std::string out;
  for (int i = 0; i < m->Lines()->Count(); ++i) {
    std::string line = m->Lines()->Strings(i);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "|\n";
  }
  return out;
}

// After an edit, and after its redo, the caret stands at the edit's end.
// (Undo takes it to where the edit started, which a tab in overwrite
// mode moves to the line's end first.)
std::string VisibleWithCaret(TAdvMemo* m) {
  return "caret " + std::to_string(m->CaretColumn()) + "," + std::to_string(m->CaretLine()) + "\n" + Visible(m);
}

// The start state of every cached colouring state of `lines`, against the
// same states computed afresh on a copy without cached ones.
std::string StaleColourStates(TAdvMemoStrings* lines, const TAdvCustomMemoStyler* styler) {
  TLineColorizer cached(TColorRules{styler});
  TLineColorizer fresh(TColorRules{styler});
  TAdvMemoStrings copy;
  for (int i = 0; i < lines->Count(); ++i) copy.Add(lines->Strings(i));
  std::string stale;
  for (int i = 0; i <= lines->Count(); ++i)
    if (!(cached.ComputeStartState(*lines, i) == fresh.ComputeStartState(copy, i)))
      stale += " line " + std::to_string(i);
  return stale;
}

} // namespace

// Colouring states cached below an edit (every 50 lines, as painting
// caches them) are dropped again when the edit is undone and redone.
TEST(MemoUndo, CachedColouringStatesFollowUndoAndRedo) {
  struct TCase {
    const char* name;
    TMemoPos caret;
    std::function<void(TAdvMemo*)> edit;
  };
  const TCase cases[] = {
      {"typing a comment opener", {0, 30}, [](TAdvMemo* m) {
         m->InsertChar('/');
         m->InsertChar('*');
       }},
      {"deleting the closing line", {0, 11}, [](TAdvMemo* m) { m->DeleteCaretLine(); }},
      {"pasting an opener on two lines", {0, 30}, [](TAdvMemo* m) { m->InsertText("a\r\n/* b"); }},
      {"deleting the closer's star", {4, 11}, [](TAdvMemo* m) { m->DeleteChar(-1, -1); }},
  };
  TMemoForm form;
  TAdvMemo* m = form.Memo;
  TAdvSQLMemoStyler styler(nullptr);
  SetUpViewerStyler(styler);
  m->SetSyntaxStyles(&styler);
  auto commentAt150 = [&] {
    return TLineColorizer(TColorRules{&styler}).ComputeStartState(*m->Lines(), 150).InComment;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    m->Lines()->Clear();
    for (int i = 0; i < 160; ++i) m->Lines()->Add(i == 10 ? "/* note" : i == 11 ? "end */" : "x := 1;");
    const std::string start = m->Lines()->Text();
    m->SetCaretLine(c.caret.Line);
    m->SetCaretColumn(c.caret.Col);
    m->ClearUndo();
    EXPECT_EQ(StaleColourStates(m->Lines(), &styler), "");
    c.edit(m);
    EXPECT_EQ(StaleColourStates(m->Lines(), &styler), "");
    EXPECT_TRUE(commentAt150());
    m->Undo();
    EXPECT_EQ(m->Lines()->Text(), start);
    EXPECT_EQ(StaleColourStates(m->Lines(), &styler), "");
    EXPECT_FALSE(commentAt150());
    m->Redo();
    EXPECT_EQ(StaleColourStates(m->Lines(), &styler), "");
    EXPECT_TRUE(commentAt150());
  }
  m->SetSyntaxStyles(nullptr);
}

// Long random sequences of every edit, each stored state checked on the way
// back through undo and on the way forward again through redo; undoing
// everything gives back the text before the first edit exactly, and the
// colouring states cached on the way agree with the text.
TEST(MemoUndo, UndoingAndRedoingEverythingPassesThroughEveryState) {
  static const char* const kPastes[] = {"x\r\n  y", "p\r\nq\r\n", " lead\r\n\r\ntrail  ", "one two", "\r\n",
                                        "  a\nb\rc", "/* c", "*/ 'q"};
  static const char32_t kChars[] = {U'a', U'b', U' ', U'ж', U'1', U';', U'\'', U'-'};
  static const char* const kOps[] = {"type", "overtype", "enter", "backspace", "delete", "paste", "indent",
                                     "delete selection", "delete line", "delete word", "paste over selection",
                                     "erase selection", "delete a line through the lines"};
  // The first start keeps blanks at line ends, which caret moves take away
  // as steps of their own: the text comes back with them.
  static const std::vector<std::vector<const char*>> kStarts = {
      {"  SELECT a ", "FROM b", "", "    WHERE x = 1  ", "ORDER BY 2"},
      {"BEGIN", "  zz   NULL; -- x", "  /* note", "     more */ y := 'a';", "", "END;"}};
  static const std::string kUnwatched = "?";
  TMemoForm form;
  TAdvMemo* m = form.Memo;
  TAdvSQLMemoStyler styler(nullptr);
  SetUpViewerStyler(styler);
  m->SetSyntaxStyles(&styler);
  constexpr int kSequences = 200;
  constexpr int kSteps = 45;
  for (int seed = 1; seed <= kSequences; ++seed) {
    TSeeded rnd(static_cast<uint64_t>(seed));
    m->SetOverwrite(false);
    m->SetAutoIndent(true);
    m->SetDelErase(false);
    m->Lines()->Clear();
    for (const char* line : kStarts[seed % 2]) m->Lines()->Add(line);
    m->SetCaretLine(0);
    m->SetCaretColumn(0);
    m->ClearUndo();
    const std::string start = m->Lines()->Text();
    TAdvUndoList* list = m->ActiveUndoList();
    // before[i]: the state before entry i was stored; after[i]: after its
    // last edit (typing merges several edits into one entry).
    std::vector<std::string> before, after;
    std::ostringstream log;
    for (int step = 0; step < kSteps; ++step) {
      // Taken before the caret moves: leaving a line with blanks at its end
      // stores their trim.
      std::string state = Visible(m);
      int count = list->Count();
      const TUndo* newest = count > 0 ? list->Items(0) : nullptr;
      std::string newestText = newest ? newest->Text : std::string();
      if (rnd.Below(3) > 0) {
        int line = rnd.Below(m->Lines()->Count());
        int length = static_cast<int>(m->Lines()->LineLength(line));
        m->SetCaretLine(line);
        m->SetCaretColumn(rnd.Below(length + 4));
      } else if (rnd.Below(2) == 0) {
        m->MoveCaret(rnd.Below(2) == 0 ? -1 : 1, 0, {});
      }
      int op = rnd.Below(13);
      log << "(" << m->CaretColumn() << "," << m->CaretLine() << ") " << kOps[op] << "; ";
      auto select = [&] {
        int line = rnd.Below(m->Lines()->Count());
        TMemoPos end{rnd.Below(static_cast<int>(m->Lines()->LineLength(line)) + 2), line};
        m->SetSelection({m->CaretColumn(), m->CaretLine()}, end);
      };
      switch (op) {
      case 0:
      case 1:
        m->SetOverwrite(op == 1);
        m->InsertChar(kChars[rnd.Below(8)]);
        break;
      case 2:
        m->SetAutoIndent(rnd.Below(4) > 0);
        m->NewLine();
        break;
      case 3: m->BackspaceChar(); break;
      case 4: m->DeleteChar(-1, -1); break;
      case 5: m->InsertText(kPastes[rnd.Below(8)]); break;
      case 6:
        m->SetOverwrite(rnd.Below(2) == 1);
        m->InsertChar('\t');
        break;
      case 7:
        select();
        m->DeleteSelection(true);
        break;
      case 8: m->DeleteCaretLine(); break;
      case 9: m->DeleteWordLeft(); break;
      case 10:
        select();
        m->InsertText(kPastes[rnd.Below(8)]);
        break;
      case 11:
        select();
        m->SetDelErase(true);
        m->EditCommand(VK_DELETE, {});
        m->SetDelErase(false);
        break;
      default: m->Lines()->Delete(rnd.Below(m->Lines()->Count())); break;
      }
      // Colouring states are cached as painting would cache them.
      StaleColourStates(m->Lines(), &styler);
      const int added = list->Count() - count;
      if (added > 0) {
        // A trim of the line the caret left, the deletion of a selection
        // before a paste: the states between the entries of one step are
        // not watched.
        before.push_back(state);
        for (int i = 1; i < added; ++i) {
          before.push_back(kUnwatched);
          after.push_back(kUnwatched);
        }
        // Deleting through the lines puts the caret back where it stood, and
        // a trim is stored as the caret leaves; a redo leaves the caret where
        // the entry ends.
        const TUndo* stored = list->Items(0);
        after.push_back(op == 12 || dynamic_cast<const TTrimUndo*>(stored)
                            ? "caret " + std::to_string(stored->EndColumn) + "," + std::to_string(stored->EndLine) +
                                  "\n" + Visible(m)
                            : VisibleWithCaret(m));
      }
      if (list->Count() == count && newest && list->Items(0) == newest && newest->Text != newestText)
        after.back() = VisibleWithCaret(m);  // merged into the newest entry
    }
    ASSERT_LT(list->Count(), list->Limit()) << "seed " << seed;
    ASSERT_EQ(static_cast<size_t>(list->Count()), before.size()) << "seed " << seed;
    bool ok = true;
    for (size_t i = before.size(); ok && i-- > 0;) {
      m->Undo();
      if (before[i] == kUnwatched) continue;
      ok = Visible(m) == before[i];
      EXPECT_EQ(Visible(m), before[i]) << "seed " << seed << ", undoing entry " << i << " of " << before.size()
                                       << "\n" << log.str();
    }
    if (ok) {
      ok = m->Lines()->Text() == start;
      EXPECT_EQ(m->Lines()->Text(), start) << "seed " << seed << ", everything undone\n" << log.str();
    }
    if (ok) {
      EXPECT_EQ(StaleColourStates(m->Lines(), &styler), "") << "seed " << seed << ", everything undone";
    }
    for (size_t i = 0; ok && i < after.size(); ++i) {
      m->Redo();
      if (after[i] == kUnwatched) continue;
      ok = VisibleWithCaret(m) == after[i];
      EXPECT_EQ(VisibleWithCaret(m), after[i]) << "seed " << seed << ", redoing entry " << i << " of " << after.size()
                                      << "\n" << log.str();
    }
    if (ok) {
      EXPECT_EQ(StaleColourStates(m->Lines(), &styler), "") << "seed " << seed << ", everything redone";
    }
  }
  m->SetSyntaxStyles(nullptr);
}

// Blanks the user typed at a line's end are text: when the caret leaves
// the line its trim is an undo step of its own, and undoing everything
// gives the text back exactly; the padding of a caret move is no text and
// leaves nothing to undo.
TEST(MemoUndo, TheTrimOfALineTheCaretLeavesIsUndoneAndRedone) {
  struct TCase {
    const char* name;
    std::vector<std::string> text;
    std::function<void(TAdvMemo*)> edit;
    const char* edited;
  };
  auto leaveByClick = [](TAdvMemo* m, int line) {
    TRect r = m->TextRect();
    TPoint p{r.Left + 1, r.Top + line * m->CharHeight() + 2};
    MouseDown(m, mbLeft, p);
    MouseUp(m, mbLeft, p);
  };
  const TCase cases[] = {
      {"stored blanks, the caret moves down", {"ab  ", "next"},
       [](TAdvMemo* m) { PressKey(VK_DOWN); }, "ab\r\nnext\r\n"},
      {"typed blanks, a click on another line", {"ab", "next"},
       [&](TAdvMemo* m) {
         m->SetCaretColumn(2);
         TypeText("x  ");
         leaveByClick(m, 1);
       },
       "abx\r\nnext\r\n"},
      {"typed blanks past padding, the caret moves up", {"next", "ab"},
       [](TAdvMemo* m) {
         PressKey(VK_DOWN);
         m->SetCaretColumn(4);
         TypeText(" ");
         PressKey(VK_UP);
       },
       "next\r\nab\r\n"},
      {"a control character at the end goes with the blanks", {"a \x01", "b"},
       [](TAdvMemo* m) { PressKey(VK_DOWN); }, "a\r\nb\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUndoFixture t("");
    t.M()->Lines()->Clear();
    for (const std::string& s : c.text) t.M()->Lines()->Add(s);
    t.M()->SetFocus();
    PumpMessages();
    t.M()->SetCaretLine(0);
    t.M()->SetCaretColumn(0);
    t.M()->ClearUndo();
    const std::string start = t.Text();
    c.edit(t.M());
    EXPECT_EQ(t.Text(), c.edited);
    TAdvUndoList* list = t.M()->ActiveUndoList();
    ASSERT_GT(list->Count(), 0);
    while (list->Pos() < list->Count()) t.M()->Undo();
    EXPECT_EQ(t.Text(), start);
    while (list->Pos() > 0) t.M()->Redo();
    EXPECT_EQ(t.Text(), c.edited);
  }
}

// A trim is no step of its own once the user has edited: it goes with the
// edit it followed, so each undo takes back something the user did, and
// one redo puts the edit back with the trim.
TEST(MemoUndo, ATrimIsUndoneWithTheEditItFollowed) {
  struct TCase {
    const char* name;
    std::vector<std::string> text;
    TMemoPos caret;
    std::function<void(TAdvMemo*)> edit;
    const char* edited;
  };
  const TCase cases[] = {
      {"Enter after a blank, Up, Down", {"SELECT a FROM b"}, {7, 0},
       [](TAdvMemo*) {
         TypeText("\r");
         PressKey(VK_UP);
         PressKey(VK_DOWN);
       },
       "SELECT\r\na FROM b\r\n"},
      {"typed blanks, the caret moves down", {"ab", "next"}, {2, 0},
       [](TAdvMemo*) {
         TypeText("x  ");
         PressKey(VK_DOWN);
       },
       "abx\r\nnext\r\n"},
      {"loaded blanks three lines below the edit", {"a", "b", "c", "d  "}, {1, 0},
       [](TAdvMemo* m) {
         TypeText("x");
         m->SetCaretLine(3);
         m->SetCaretLine(0);
       },
       "ax\r\nb\r\nc\r\nd\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUndoFixture t("");
    t.M()->Lines()->Clear();
    for (const std::string& s : c.text) t.M()->Lines()->Add(s);
    t.M()->SetFocus();
    PumpMessages();
    t.M()->SetCaretLine(c.caret.Line);
    t.M()->SetCaretColumn(c.caret.Col);
    t.M()->ClearUndo();
    const std::string start = t.Text();
    c.edit(t.M());
    EXPECT_EQ(t.Text(), c.edited);
    TAdvUndoList* list = t.M()->ActiveUndoList();
    EXPECT_EQ(list->Count(), 1);
    PressKey(VK_BACK, {ssAlt});
    EXPECT_EQ(t.Text(), start) << "one undo takes back the edit and its trim";
    PressKey(VK_BACK, {ssAlt, ssShift});
    EXPECT_EQ(t.Text(), c.edited);
  }

  // A trim after an undo goes into the entry now newest: what was left to
  // redo ends, as with any change of the text.
  TUndoFixture t("");
  t.M()->Lines()->Clear();
  for (const char* s : {"", "next"}) t.M()->Lines()->Add(s);
  t.M()->SetFocus();
  PumpMessages();
  t.M()->SetCaretLine(0);
  t.M()->SetCaretColumn(0);
  t.M()->ClearUndo();
  t.M()->InsertText("ab ");
  TypeText("\r");
  EXPECT_EQ(t.Text(), "ab \r\n\r\nnext\r\n");
  PressKey(VK_BACK, {ssAlt});
  EXPECT_EQ(t.Text(), "ab \r\nnext\r\n");
  PressKey(VK_DOWN);
  EXPECT_EQ(t.Text(), "ab\r\nnext\r\n");
  TAdvUndoList* list = t.M()->ActiveUndoList();
  EXPECT_EQ(list->Pos(), 0) << "nothing is left to redo";
  PressKey(VK_BACK, {ssAlt});
  EXPECT_EQ(t.Text(), "\r\nnext\r\n");
}
