// Completion and parameter hints: the list from the styler filtered by the
// word at the caret, inserting an entry (with parentheses and the hint that
// follows), members after a full stop through the timer, and the parts of
// a parameter hint.
#include <gtest/gtest.h>

#include "memo/memo.h"
#include "memo/memocompletion.h"
#include "memo/tests/memotesting.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/win32.h"

using namespace tarnel::memo;

namespace {

// A focused memo with one line of text and the caret at its end, where a user who has just typed
// that text would be.
struct TCompletionFixture {
  explicit TCompletionFixture(const char* text) {
    Styler = new TAdvSQLMemoStyler(F.Form.get());
    F.Memo->SetSyntaxStyles(Styler);
    F.Memo->Lines()->Clear();
    F.Memo->Lines()->Add(text);
    F.Memo->SetFocus();
    // PressKey and TypeText name no control, so the focus has to have arrived before a test sends
    // keys.
    PumpMessages();
    F.Memo->SetCaretLine(0);
    // The byte length serves as a column because the texts used here are plain ASCII, one byte to
    // a column.
    F.Memo->SetCaretColumn(static_cast<int>(std::string(text).size()));
  }
  TAdvMemo* M() { return F.Memo; }
  // Members are destroyed in reverse order, so the service also outlives the memo and its timers.
  TManualTimers Timers;  // before the memo: its timers start under this service
  TMemoForm F;
  TAdvSQLMemoStyler* Styler;
};

} // namespace

TEST(MemoCompletion, CtrlSpaceCompletesTheWordAtTheCaret) {
  TCompletionFixture t("x SEL");
  PressKey(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(t.M()->CompletionForm()->Visible());
  // Stops the test unless there is exactly one entry, because the next line reads entry 0.
  ASSERT_EQ(t.M()->CompletionList()->Items()->Count(), 1);
  EXPECT_EQ(t.M()->CompletionList()->Items()->Strings(0), "SELECT");
  EXPECT_EQ(t.M()->Lines()->Strings(0), "x SEL");  // the space was not typed
  uint16_t key = VK_RETURN;
  // The key is passed by reference and so needs a variable. Return accepts the entry, which
  // replaces "SEL" instead of being added after it.
  t.M()->CompletionKey(key, {});
  EXPECT_EQ(t.M()->Lines()->Strings(0), "x SELECT");
  EXPECT_EQ(t.M()->CaretColumn(), 8);
  EXPECT_FALSE(t.M()->CompletionForm()->Visible());
  // Undone in two steps: the inserted entry, then the replaced word.
  t.M()->Undo();
  EXPECT_EQ(t.M()->Lines()->Strings(0), "x ");
  t.M()->Undo();
  EXPECT_EQ(t.M()->Lines()->Strings(0), "x SEL");
}

TEST(MemoCompletion, TypingFiltersAndOtherKeysCancel) {
  TCompletionFixture t("");
  // The styler's default entries are removed so that the filtered lists depend on the three words
  // below alone.
  t.Styler->AutoCompletion()->Clear();
  for (const char* e : {"WHERE", "WHEN", "SELECT"}) t.Styler->AutoCompletion()->Add(e);
  bool cancelled = false;
  t.M()->OnCanceltAutoCompletion = [&](TObject*) { cancelled = true; };
  t.M()->ShowCompletion();
  EXPECT_EQ(t.M()->CompletionList()->Items()->CommaText(), "SELECT,WHEN,WHERE");  // sorted by name
  // Key codes of letters are those of the capitals. With no Shift in the set the memo receives
  // "w", and the lower-case "wher" still matches WHERE, so the filter ignores case.
  uint16_t key = 'W';
  t.M()->CompletionKey(key, {});
  key = 'H';
  t.M()->CompletionKey(key, {});
  key = 'E';
  t.M()->CompletionKey(key, {});
  key = 'R';
  t.M()->CompletionKey(key, {});
  EXPECT_EQ(t.M()->Lines()->Strings(0), "wher");
  EXPECT_EQ(t.M()->CompletionList()->Items()->CommaText(), "WHERE");
  // Backspace widens the filter again: "wher" matched just WHERE, while "whe" matches WHEN as
  // well.
  key = VK_BACK;
  t.M()->CompletionKey(key, {});
  EXPECT_EQ(t.M()->CompletionList()->Items()->CommaText(), "WHEN,WHERE");
  // A digit doesn't narrow the list here: it closes the list and raises the cancel event.
  key = '1';
  t.M()->CompletionKey(key, {});
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(t.M()->CompletionForm()->Visible());
}

TEST(MemoCompletion, AReadOnlyMemoNeverOpensTheList) {
  TCompletionFixture t("SEL");
  t.M()->SetReadOnly(true);
  // Both ways in are tried, the key and the direct call, so the read-only check has to cover both.
  PressKey(VK_SPACE, {ssCtrl});
  t.M()->ShowCompletion();
  EXPECT_FALSE(t.M()->CompletionForm()->Visible());
}

TEST(MemoCompletion, AFunctionEntryInsertsParenthesesAndShowsItsHint) {
  TCompletionFixture t("x := Ma");
  t.Styler->AutoCompletion()->Clear();
  // The object slot carries the number 5 cast to a pointer. It is not an address and must not be
  // followed.
  t.Styler->AutoCompletion()->AddObject("function Max(a; b)", reinterpret_cast<TObject*>(5));
  // The hint comes from a list of its own, where the routine stands without the word "function".
  t.Styler->HintParameter()->Parameters()->Add("Max(a; b)");
  t.M()->ShowCompletion();
  TCompletionEntryParts parts = SplitCompletionEntry("function Max(a; b)");
  // The kind keeps its trailing space, so the three parts joined give the entry back exactly.
  EXPECT_EQ(parts.Kind, "function ");
  EXPECT_EQ(parts.Name, "Max");
  EXPECT_EQ(parts.Rest, "(a; b)");
  t.M()->InsertCompletion(true);
  // The name goes in with empty parentheses and without the parameter text. Column 9 lies between
  // them, as "x := Max(" is nine characters long.
  EXPECT_EQ(t.M()->Lines()->Strings(0), "x := Max()");
  EXPECT_EQ(t.M()->CaretColumn(), 9);
  EXPECT_TRUE(t.M()->HintForm()->Visible());
  EXPECT_EQ(t.M()->HintForm()->HintPart2, "a;");
  EXPECT_EQ(t.M()->HintForm()->BoldPart, 2);
}

TEST(MemoCompletion, ParameterHintMarksTheCurrentArgument) {
  struct TCase {
    const char* name;
    const char* text;
    bool found;
    const char* part1;
    const char* part2;
    const char* part3;
  };
  // The parameter text is cut at its semicolons, and each semicolon stays with the parameter
  // before it. After "Max(1, " one comma has passed, so "a;" moves to part 1 and " b" becomes the
  // current part 2. A closed parenthesis ends the hint.
  const TCase cases[] = {
      {"first argument", "y := Max(", true, "", "a;", " b"},
      {"second argument", "y := Max(1, ", true, "a;", " b", ""},
      {"after the list", "y := Max(1, 2) ", false, "", "", ""},
      {"no such routine", "y := Min(", false, "", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCompletionFixture t(c.text);
    t.Styler->HintParameter()->Parameters()->Add("Max(a; b)");
    EXPECT_EQ(t.M()->FindParameterHint(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(t.M()->HintForm()->HintPart1, c.part1);
    EXPECT_EQ(t.M()->HintForm()->HintPart2, c.part2);
    EXPECT_EQ(t.M()->HintForm()->HintPart3, c.part3);
  }
  // The hint window goes when the caret changes line and when its timer fires.
  TCompletionFixture t("y := Max(");
  t.Styler->HintParameter()->Parameters()->Add("Max(a; b)");
  // The caret needs a second line to move to.
  t.M()->Lines()->Add("");
  PressKey(VK_SPACE, {ssCtrl, ssShift});
  EXPECT_TRUE(t.M()->HintForm()->Visible());
  t.M()->SetCaretLine(1);
  EXPECT_FALSE(t.M()->HintForm()->Visible());
  t.M()->SetCaretLine(0);
  t.M()->ShowParameterHint();
  EXPECT_TRUE(t.M()->HintForm()->Visible());
  // Fired by hand, so the test doesn't wait for real time to pass.
  EXPECT_TRUE(t.Timers.Fire(t.M()->HintTimer()));
  EXPECT_FALSE(t.M()->HintForm()->Visible());
}

TEST(MemoCompletion, AFullStopAsksForMembersAfterTheDelay) {
  TCompletionFixture t("emp");
  std::string asked;
  // The handler supplies the members, and the token it is given is kept for the check below.
  t.M()->OnGetAutoCompletionList = [&](TObject*, const std::string& token, TStringList* list) {
    asked = token;
    list->Add("NAME");
    list->Add("SALARY");
  };
  TypeText(".");
  EXPECT_EQ(t.M()->Lines()->Strings(0), "emp.");
  // The full stop itself just starts the timer: the list stays closed until the timer fires.
  EXPECT_TRUE(t.Timers.Running(t.M()->CompletionTimer()));
  EXPECT_EQ(t.Timers.Interval(t.M()->CompletionTimer()), 500u);
  EXPECT_FALSE(t.M()->CompletionForm()->Visible());
  t.Timers.Fire(t.M()->CompletionTimer());
  // The timer has to be off after one firing, or it would ask for the members again.
  EXPECT_FALSE(t.Timers.Running(t.M()->CompletionTimer()));
  // The token arrives in capitals and with its full stop: "emp." is asked for as "EMP.".
  EXPECT_EQ(asked, "EMP.");
  EXPECT_TRUE(t.M()->CompletionForm()->Visible());
  // The styler's own list is not used for members.
  EXPECT_EQ(t.M()->CompletionList()->Items()->CommaText(), "NAME,SALARY");
}

TEST(MemoCompletion, EntriesAndHintsArePaintedInTheirParts) {
  TCompletionFixture t("x := Ma");
  t.Styler->AutoCompletion()->Clear();
  t.Styler->AutoCompletion()->AddObject("function Max(a; b)", reinterpret_cast<TObject*>(5));
  t.Styler->HintParameter()->Parameters()->Add("Max(a; b)");
  // Red sets the kind word apart from the black name, so counting pixels by colour shows which
  // part was painted where.
  t.M()->AutoCompletion()->SetColorFunc(clRed);
  t.M()->ShowCompletion();
  TAutoCompletionListBox* list = t.M()->CompletionList();
  EXPECT_GE(list->ItemHeight(), 16);
  EXPECT_GT(list->KindWidth, 0);
  // The popup is as wide as its widest entry needs.
  EXPECT_GE(t.M()->CompletionForm()->Width(), list->KindWidth + 8);
  list->SetItemIndex(-1);  // unselected: the kind word shows in its colour
  auto items = RenderControl(list);
  TRect first{0, 0, list->ClientWidth(), list->ItemHeight()};
  // The row is split at KindWidth: the kind word must show left of it and the name to its right.
  EXPECT_GT(CountColor(*items, TRect{0, 0, list->KindWidth, list->ItemHeight()}, clRed), 0);
  EXPECT_GT(CountColor(*items, TRect{list->KindWidth, 0, first.Right, first.Bottom}, clBlack), 0);

  // The painting check left the list without a selection, so an entry is selected again before it
  // is inserted.
  list->SetItemIndex(0);
  t.M()->InsertCompletion(true);
  ASSERT_EQ(t.M()->Lines()->Strings(0), "x := Max()");
  ASSERT_TRUE(t.M()->HintForm()->Visible());
  auto hint = RenderControl(t.M()->HintForm());
  EXPECT_EQ(hint->Canvas()->Pixels(0, 0), clGray);
  // The rectangle is drawn in by two pixels on each side to count the text without the frame.
  EXPECT_GT(CountColor(*hint, TRect{2, 2, hint->Width() - 2, hint->Height() - 2}, clBlack), 0);
}
