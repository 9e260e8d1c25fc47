// Editing: caret moves beyond line ends (padding, trimming, and never in a
// read-only memo), selection keys, the clipboard, the context menu's
// commands, double-click words, the edit primitives, URL clicks and
// auto-correct.
#include <gtest/gtest.h>

#include <functional>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memosource.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/clipboard.h"
#include "platform/win32.h"

using namespace tarnel::memo;

namespace {

// A focused memo with the given lines, the caret at the start, and an in-memory clipboard in place
// of the system's, so a test neither reads nor overwrites what the user has copied.
struct TEditFixture {
  TEditFixture(std::initializer_list<const char*> text) {
    Memo()->Lines()->Clear();
    for (const char* s : text) Memo()->Lines()->Add(s);
    Memo()->SetFocus();
    PumpMessages();
    Memo()->SetCaretLine(0);
    Memo()->SetCaretColumn(0);
  }
  TAdvMemo* Memo() { return F.Memo; }
  std::string Line(int i) { return F.Memo->Lines()->Strings(i); }
  TMemoForm F;
  TMemoryClipboard ClipboardService;
  // Declared after the clipboard it refers to, so it is constructed later and destroyed first.
  TServiceOverride<TClipboardService> UseClipboard{ClipboardService};
};

} // namespace

TEST(MemoEditing, CaretBeyondTheEndPadsAndTheLineIsTrimmedWhenLeft) {
  TEditFixture t({"abc", "next"});
  t.Memo()->SetCaretColumn(3);
  PressKey(VK_RIGHT);
  // The memo may be edited, so moving right from the end of "abc" writes a real space for the
  // caret to stand behind. Moving to another line takes it away again.
  EXPECT_EQ(t.Line(0), "abc ");
  EXPECT_EQ(t.Memo()->CaretColumn(), 4);
  PressKey(VK_DOWN);
  EXPECT_EQ(t.Line(0), "abc");
  EXPECT_EQ(t.Memo()->CaretLine(), 1);
  EXPECT_FALSE(t.Memo()->HasUndoEntries());  // caret moves record nothing
  PressKey(VK_LEFT);
  PressKey(VK_HOME);
  PressKey(VK_LEFT);  // at column 0: to the end of the previous line
  EXPECT_EQ(t.Memo()->CaretLine(), 0);
  EXPECT_EQ(t.Memo()->CaretColumn(), 3);
}

TEST(MemoEditing, AReadOnlyMemoNeverChangesItsLinesOnCaretMoves) {
  // The texts are ones a clean-up would alter: blanks with a control character at the end, and a
  // leading tab.
  TEditFixture t({"abc", "tail  \x01", "\tx"});
  t.Memo()->SetReadOnly(true);
  t.Memo()->SetCaretColumn(3);
  for (int i = 0; i < 5; ++i) PressKey(VK_RIGHT);
  // Three plus five moves make column 8, although the text ends at 3. In a read-only memo the
  // column may run past the text without padding it.
  EXPECT_EQ(t.Memo()->CaretColumn(), 8);
  EXPECT_EQ(t.Line(0), "abc");
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_UP);
  // The click lands far to the right of "abc" on the first row, another way to put the caret past
  // the end.
  MouseDown(t.Memo(), mbLeft, TPoint{t.Memo()->TextRect().Left + 200, t.Memo()->TextRect().Top + 2});
  MouseUp(t.Memo(), mbLeft, TPoint{t.Memo()->TextRect().Left + 200, t.Memo()->TextRect().Top + 2});
  EXPECT_EQ(t.Line(0), "abc");
  EXPECT_EQ(t.Line(1), "tail  \x01");
  EXPECT_EQ(t.Memo()->Lines()->Count(), 3);
  // Typing and editing keys do nothing; moves with Shift still select.
  TypeText("zz");
  PressKey(VK_BACK);
  PressKey(VK_RETURN);
  PressKey(VK_DELETE);
  EXPECT_EQ(t.Line(0), "abc");
  t.Memo()->SetCaretColumn(0);
  // Setting the caret is followed by a collapse, so that the shifted moves below start from an
  // empty selection at column 0.
  t.Memo()->CollapseSelection();
  PressKey(VK_RIGHT, {ssShift});
  PressKey(VK_RIGHT, {ssShift});
  EXPECT_EQ(t.Memo()->SelectedText(), "ab");
}

TEST(MemoEditing, SelectionKeysAndSelectAll) {
  TEditFixture t({"one two", "three"});
  PressKey(VK_END, {ssCtrl, ssShift});
  // Selected lines are joined with CR LF, whatever the number of lines, and no break follows the
  // last.
  EXPECT_EQ(t.Memo()->SelectedText(), "one two\r\nthree");
  t.Memo()->SetCaretLine(0);
  t.Memo()->SetCaretColumn(0);
  t.Memo()->CollapseSelection();
  PressKey(VK_RIGHT, {ssCtrl, ssShift});
  // A word move stops at the start of the next word, so the blank after "one" is selected with it.
  EXPECT_EQ(t.Memo()->CaretColumn(), 4);
  EXPECT_EQ(t.Memo()->SelectedText(), "one ");
  PressKey(VK_DOWN, {ssShift});
  // Down keeps column 4, so the selection now ends after the fourth letter of "three".
  EXPECT_EQ(t.Memo()->SelectedText(), "one two\r\nthre");
  PressKey(VK_LEFT);  // a move without Shift collapses
  EXPECT_TRUE(t.Memo()->SelectionEmpty());
}

TEST(MemoEditing, ClipboardFromKeysAndFromTheContextMenu) {
  TEditFixture t({"alpha beta", "gamma"});
  t.Memo()->SetSelection({0, 0}, {5, 0});
  PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "alpha");
  // Column 10 is the end of "alpha beta". The collapse makes the paste an insertion there and not
  // a replacement.
  t.Memo()->SetCaretColumn(10);
  t.Memo()->CollapseSelection();
  PressKey('V', {ssCtrl});
  EXPECT_EQ(t.Line(0), "alpha betaalpha");
  // Mixed breaks on purpose: a bare LF and a CR LF must both split the text. The first piece joins
  // the caret's line and the last one starts the line before "gamma".
  Clipboard()->SetAsText("x\ny\r\nz");
  t.Memo()->PasteFromClipboard();
  EXPECT_EQ(t.Line(0), "alpha betaalphax");
  EXPECT_EQ(t.Line(1), "y");
  EXPECT_EQ(t.Line(2), "z");
  EXPECT_EQ(t.Line(3), "gamma");

  // Read-only: Ctrl+C does nothing, the menu's Copy copies; cut and paste are blocked.
  t.Memo()->SetReadOnly(true);
  // A known text on the clipboard shows whether Ctrl+C wrote to it.
  Clipboard()->SetAsText("before");
  t.Memo()->SetSelection({0, 3}, {5, 3});
  PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "before");
  TMemoContextMenuState menu = t.Memo()->ContextMenuState();
  EXPECT_TRUE(menu.CopyEnabled);
  // Paste stays enabled in the menu of a read-only memo, so the command itself has to refuse the
  // change.
  EXPECT_TRUE(menu.PasteEnabled);
  // The menu's commands arrive as WM_COMMAND with their number: 1 copies, 2 and 3 must leave the
  // read-only text alone, and 4 selects everything.
  t.Memo()->Perform(WM_COMMAND, 1, 0);
  EXPECT_EQ(Clipboard()->AsText(), "gamma");
  t.Memo()->Perform(WM_COMMAND, 2, 0);
  t.Memo()->Perform(WM_COMMAND, 3, 0);
  EXPECT_EQ(t.Line(3), "gamma");
  t.Memo()->Perform(WM_COMMAND, 4, 0);
  EXPECT_EQ(t.Memo()->SelStart(), (TMemoPos{0, 0}));
  EXPECT_EQ(t.Memo()->SelEnd(), (TMemoPos{5, 3}));
  t.Memo()->SetSelection({0, 0}, {0, 0});
  EXPECT_FALSE(t.Memo()->ContextMenuState().CopyEnabled);
}

TEST(MemoEditing, DoubleClickSelectsTheWord) {
  TEditFixture t({"select name_x from t"});
  TRect text = t.Memo()->TextRect();
  // "select " fills columns 0 to 6, so column 7 is the first letter of the name. The extra pixel
  // puts the point inside that character and not on its edge.
  TPoint p{text.Left + 7 * t.Memo()->CharWidth() + 1, text.Top + 3};
  MouseDown(t.Memo(), mbLeft, p);
  MouseUp(t.Memo(), mbLeft, p);
  // Windows sends a double click as down, up, double click, up, and the test keeps that order. The
  // underscore counts as part of the word.
  t.Memo()->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  MouseUp(t.Memo(), mbLeft, p);
  EXPECT_EQ(t.Memo()->SelectedText(), "name_x");
}

TEST(MemoEditing, EditPrimitives) {
  struct TCase {
    const char* name;
    std::vector<std::string> text;
    TMemoPos caret;
    std::function<void(TAdvMemo*)> edit;
    std::vector<std::string> expected;
    TMemoPos caretAfter;
  };
  // Carets are column first. Typing at {6, 0} in "abc" fills columns 3 to 5 with spaces, puts x at
  // 6 and leaves the caret at 7. The Cyrillic letter moves the caret by one column although it
  // takes two bytes in UTF-8. Enter at column 10 repeats the four leading spaces, so the caret
  // lands at {4, 1}. Deleting the last line moves the caret up to the one before.
  const TCase cases[] = {
      {"typing beyond the end pads", {"abc"}, {6, 0}, [](TAdvMemo* m) { m->InsertChar('x'); }, {"abc   x"}, {7, 0}},
      {"Cyrillic character", {"ab"}, {1, 0}, [](TAdvMemo* m) { m->InsertChar(U'ж'); }, {"aжb"}, {2, 0}},
      {"tab inserts TabSize spaces", {"ab"}, {1, 0}, [](TAdvMemo* m) { m->InsertChar('\t'); }, {"a    b"}, {5, 0}},
      {"overwrite replaces", {"abc"}, {1, 0},
       [](TAdvMemo* m) {
         // At column 1 of "abc" the X takes the place of b, so the line keeps its length.
         m->SetOverwrite(true);
         m->InsertChar('X');
       },
       {"aXc"}, {2, 0}},
      {"backspace at column 0 joins", {"ab", "cd"}, {0, 1}, [](TAdvMemo* m) { m->BackspaceChar(); }, {"abcd"}, {2, 0}},
      {"backspace at the start does nothing", {"ab"}, {0, 0}, [](TAdvMemo* m) { m->BackspaceChar(); }, {"ab"}, {0, 0}},
      {"delete at the end joins", {"ab", "cd"}, {2, 0}, [](TAdvMemo* m) { m->DeleteChar(-1, -1); }, {"abcd"}, {2, 0}},
      {"enter keeps the indent", {"    begin x := 1;"}, {10, 0}, [](TAdvMemo* m) { m->NewLine(); },
       {"    begin ", "    x := 1;"}, {4, 1}},
      {"ctrl+backspace removes a word", {"select name"}, {11, 0}, [](TAdvMemo* m) { m->DeleteWordLeft(); },
       {"select "}, {7, 0}},
      {"delete the caret line", {"a", "b", "c"}, {0, 1}, [](TAdvMemo* m) { m->DeleteCaretLine(); }, {"a", "c"},
       {0, 1}},
      {"delete the last line", {"a", "b"}, {1, 1}, [](TAdvMemo* m) { m->DeleteCaretLine(); }, {"a"}, {0, 0}},
      {"insert text with breaks", {"abcd"}, {2, 0}, [](TAdvMemo* m) { m->InsertText("1\r\n2\r\n3"); },
       {"ab1", "2", "3cd"}, {1, 2}},
      {"insert text ending in a break", {"abcd"}, {2, 0}, [](TAdvMemo* m) { m->InsertText("1\r\n"); },
       {"ab1", "cd"}, {0, 1}},
      {"delete a selection over lines", {"abc", "def", "ghi"}, {0, 0},
       [](TAdvMemo* m) {
         // The selection is given end first, so the memo has to put the two positions in order.
         // What goes is the text from column 1 of "abc" to column 2 of "ghi", leaving "a" and "i"
         // on one line.
         m->SetSelection({2, 2}, {1, 0});
         m->DeleteSelection(true);
       },
       {"ai"}, {1, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture t({});
    t.Memo()->Lines()->Clear();
    for (const std::string& s : c.text) t.Memo()->Lines()->Add(s);
    // The line is set first because the column is applied to the line the caret is on at that
    // moment.
    t.Memo()->SetCaretLine(c.caret.Line);
    t.Memo()->SetCaretColumn(c.caret.Col);
    c.edit(t.Memo());
    // The lines are compared as a whole, so one too many or too few fails as well as a wrong text.
    std::vector<std::string> lines;
    for (int i = 0; i < t.Memo()->Lines()->Count(); ++i) lines.push_back(t.Line(i));
    EXPECT_EQ(lines, c.expected);
    EXPECT_EQ(t.Memo()->CaretColumn(), c.caretAfter.Col);
    EXPECT_EQ(t.Memo()->CaretLine(), c.caretAfter.Line);
  }
}

TEST(MemoEditing, UrlClicksAndTheHandCursor) {
  TEditFixture t({"see http://example.com/x now"});
  std::string clicked;
  t.Memo()->OnURLClick = [&](TObject*, const std::string& url) { clicked = url; };
  TRect text = t.Memo()->TextRect();
  // The address starts at column 4, after "see ", so column 8 is well inside it.
  TPoint p{text.Left + 8 * t.Memo()->CharWidth() + 1, text.Top + 3};
  MouseMove(t.Memo(), p);
  EXPECT_EQ(t.Memo()->Cursor(), crHandPoint);
  MouseDown(t.Memo(), mbLeft, p);
  MouseUp(t.Memo(), mbLeft, p);
  // The address ends at the blank: " now" is not part of it.
  EXPECT_EQ(clicked, "http://example.com/x");
  // Column 0 belongs to "see", so the pointer leaves the address and the text cursor has to
  // return.
  MouseMove(t.Memo(), TPoint{text.Left + 1, text.Top + 3});
  EXPECT_EQ(t.Memo()->Cursor(), crIBeam);
  // A cursor set by the program is the one that comes back after a URL.
  t.Memo()->SetCursor(crCross);
  MouseMove(t.Memo(), p);
  EXPECT_EQ(t.Memo()->Cursor(), crHandPoint);
  MouseMove(t.Memo(), TPoint{text.Left + 1, text.Top + 3});
  EXPECT_EQ(t.Memo()->Cursor(), crCross);
}

TEST(MemoEditing, AutoCorrectReplacesExactWordsAndSkipsEntriesWithoutAReplacement) {
  TEditFixture t({""});
  // The two lists are paired by index, so a word and its replacement have to be added at the same
  // position.
  t.Memo()->AutoCorrect()->OldValue()->Add("teh");
  t.Memo()->AutoCorrect()->NewValue()->Add("the");
  t.Memo()->AutoCorrect()->OldValue()->Add("nil");  // no replacement at this index
  // A word is corrected once the blank after it is typed. "Teh" stays because the comparison heeds
  // case.
  TypeText("teh Teh nil x");
  EXPECT_EQ(t.Line(0), "the Teh nil x");
  EXPECT_EQ(t.Memo()->CaretColumn(), 13);
  std::string seen;
  // The handler changes the replacement for "abc" alone and leaves it as it came for other words.
  t.Memo()->OnWordComplete = [&](TObject*, const std::string& word, std::string& replacement) {
    seen = word;
    if (word == "abc") replacement = "ABC";
  };
  // The leading blank completes the "x" already there, and the trailing one completes "abc", which
  // is why seen ends up as "abc".
  TypeText(" abc ");
  EXPECT_EQ(t.Line(0), "the Teh nil x ABC ");
  EXPECT_EQ(seen, "abc");
}

TEST(MemoEditing, WordHintsAndGutterClicks) {
  TEditFixture t({"select emp.name from emp", "second"});
  TRect text = t.Memo()->TextRect();
  int cw = t.Memo()->CharWidth();
  std::vector<std::string> words;
  t.Memo()->OnHintForWord = [&](TObject*, int x, int y, const std::string& word, std::string& hint, bool& show) {
    words.push_back(word);
    hint = "column " + word;
    show = word != "from";
  };
  THintInfo info;
  // Column 9 is the last letter of "emp" in "emp.name". The word event gets the dotted name whole.
  info.CursorPos = TPoint{text.Left + 9 * cw + 1, text.Top + 2};
  EXPECT_EQ(t.Memo()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintStr, "column emp.name");
  // Column 17 lies in "from", for which the handler sets show to false.
  info.CursorPos = TPoint{text.Left + 17 * cw + 1, text.Top + 2};
  t.Memo()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(words.back(), "from");
  EXPECT_EQ(t.Memo()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 1);  // refused: no hint
  // Without a word event the token event answers; tokens end at delimiters.
  t.Memo()->OnHintForWord = nullptr;
  t.Memo()->OnHintForToken = [&](TObject*, int, int, const std::string& token, std::string& hint, bool&) {
    hint = "token " + token;
  };
  // Column 12 lies in "name". Here the full stop is a delimiter, so the token is "name" and not
  // "emp.name".
  info.CursorPos = TPoint{text.Left + 12 * cw + 1, text.Top + 2};
  EXPECT_EQ(t.Memo()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintStr, "token name");

  // Minus one is no line's number, so a handler that isn't called is noticed.
  int clicked = -1, rightClicked = -1;
  t.Memo()->OnGutterRightClick = [&](TObject*, int line) { rightClicked = line; };
  // Ten pixels from the left edge is inside the default gutter, and one row height further down is
  // the second line, number 1.
  TPoint gutterRow1{10, text.Top + t.Memo()->CharHeight() + 3};
  MouseDown(t.Memo(), mbRight, gutterRow1);
  MouseUp(t.Memo(), mbRight, gutterRow1);
  EXPECT_EQ(rightClicked, 1);
  MouseDown(t.Memo(), mbLeft, gutterRow1);  // the default handler moves the caret there
  MouseUp(t.Memo(), mbLeft, gutterRow1);
  EXPECT_EQ(t.Memo()->CaretLine(), 1);
  // From here on a left click in the gutter is reported to this handler with its line.
  t.Memo()->OnGutterClick = [&](TObject*, int line) { clicked = line; };
  MouseDown(t.Memo(), mbLeft, TPoint{10, text.Top + 3});
  EXPECT_EQ(clicked, 0);
  // Ten rows down there is no line, as the text has two. The value from the click before must
  // stay.
  MouseDown(t.Memo(), mbLeft, TPoint{10, text.Top + 10 * t.Memo()->CharHeight()});  // below the text
  EXPECT_EQ(clicked, 0);
}

// Past a line's text Backspace only moves the caret left, however the
// caret got there: reaching the line's end would otherwise join the next
// line, a line break the user never pointed at.
TEST(MemoEditing, BackspacePastTheLineEndMovesLeftAndDeletesNothing) {
  struct TCase {
    const char* name;
    std::function<void(TEditFixture&)> reach;  // leaves the caret at column 6 of line 0
  };
  const TCase cases[] = {
      {"End on a longer line below, then Up",
       [](TEditFixture&) {
         // End on "abcdef" gives column 6, and Up carries that column over to the one-letter line.
         PressKey(VK_DOWN);
         PressKey(VK_END);
         PressKey(VK_UP);
       }},
      {"Right past the end",
       [](TEditFixture&) {
         // The first move reaches the end of "a" at column 1, and the other five go past it.
         for (int i = 0; i < 6; ++i) PressKey(VK_RIGHT);
       }},
      {"a click past the end",
       [](TEditFixture& t) {
         TRect text = t.Memo()->TextRect();
         TPoint p{text.Left + 6 * t.Memo()->CharWidth() + 1, text.Top + 3};
         MouseDown(t.Memo(), mbLeft, p);
         MouseUp(t.Memo(), mbLeft, p);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture t({"a", "abcdef", "zz"});
    c.reach(t);
    ASSERT_EQ(t.Memo()->CaretLine(), 0);
    ASSERT_EQ(t.Memo()->CaretColumn(), 6);
    PressKey(VK_BACK);
    EXPECT_EQ(t.Memo()->Lines()->Count(), 3);
    // Trimmed before comparing, since the moves with Right leave real spaces behind the text. What
    // counts is that the text itself is unchanged.
    EXPECT_EQ(std::string(memocolumns::TrimRight(t.Line(0))), "a");
    EXPECT_EQ(t.Line(1), "abcdef");
    EXPECT_EQ(t.Memo()->CaretColumn(), 5);
    EXPECT_EQ(t.Memo()->CaretLine(), 0);
    // Stepping back over the empty area is a caret move, so it must leave nothing to undo.
    EXPECT_FALSE(t.Memo()->HasUndoEntries());
    // Once at the text's end it deletes again.
    for (int i = 0; i < 4; ++i) PressKey(VK_BACK);
    // Four Backspaces bring the caret from column 5 to 1, the end of "a", and this fifth one
    // deletes the letter. The count stays at three, so no line was joined.
    PressKey(VK_BACK);
    EXPECT_EQ(std::string(memocolumns::TrimRight(t.Line(0))), "");
    EXPECT_EQ(t.Memo()->Lines()->Count(), 3);
  }
}

// A typed character replaces the selection and nothing else, in either mode.
TEST(MemoEditing, TypingOverASelectionReplacesOnlyTheSelection) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite" : "insert");
    TEditFixture t({"abcdef"});
    // The Insert key switches the mode, and the check below makes sure it did before the typing
    // relies on it.
    if (overwrite) PressKey(VK_INSERT);
    ASSERT_EQ(t.Memo()->Overwrite(), overwrite);
    // Two shifted moves from column 0 select "ab".
    PressKey(VK_RIGHT, {ssShift});
    PressKey(VK_RIGHT, {ssShift});
    TypeText("X");
    // In overwrite mode the X must not take the c as well: the result is "Xcdef" in both modes,
    // not "Xdef".
    EXPECT_EQ(t.Line(0), "Xcdef");
    EXPECT_EQ(t.Memo()->CaretColumn(), 1);
    TypeText("Y");  // typing on goes on in the memo's mode
    // With no selection left the modes differ again: at column 1 overwriting replaces the c, while
    // inserting keeps it.
    EXPECT_EQ(t.Line(0), overwrite ? "XYdef" : "XYcdef");
    // The loop undoes until the list's position reaches its count, so the test doesn't depend on
    // how many entries the typing recorded, only on getting the first text back.
    TAdvUndoList* list = t.Memo()->ActiveUndoList();
    while (list->Pos() < list->Count()) t.Memo()->Undo();
    EXPECT_EQ(t.Line(0), "abcdef");
  }
}
