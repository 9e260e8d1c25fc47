// The memo editor: its line list over the window, its keys in a container
// and standalone, and its window settings.
#include "inplace/editors/memoedit.h"

#include <gtest/gtest.h>

#include <vector>

#include <richedit.h>

#include "opencontainer.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Records the keys that reach the container by either path.
class TKeyContainer : public TOpenContainer {
public:
  using TOpenContainer::TOpenContainer;
  // Neither override calls the inherited handler or changes the key, so recording is all that the
  // container does with it.
  void KeyDown(uint16_t& key, TShiftState) override { Keys.push_back(key); }
  void EditKeyDown(uint16_t& key, TShiftState) override { EditKeys.push_back(key); }
  std::vector<uint16_t> Keys;
  std::vector<uint16_t> EditKeys;
};

// Opens the window parameters for the tests.
class TParamsMemo : public TdxInplaceMemoEdit {
public:
  using TdxInplaceMemoEdit::TdxInplaceMemoEdit;
  // Fills a zeroed structure by calling CreateParams directly, so the result shows the editor's
  // present settings without reading the style of the live window.
  DWORD Style() {
    TCreateParams params{};
    CreateParams(params);
    return params.Style;
  }
};

class MemoEdit : public THostedEditorTest<TParamsMemo, TKeyContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->ShowEdit(Rect(10, 10, 250, 150));
    PumpMessages();
  }
  // Collects the text through Count and Strings, one line at a time, so each comparison also tests
  // how the list reads the window.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < Edit->Lines()->Count(); ++i) lines.push_back(Edit->Lines()->Strings(i));
    return lines;
  }
  using L = std::vector<std::string>;
};

TEST_F(MemoEdit, TheLineListEditsTheWindow) {
  struct Case {
    const char* name;
    const char* text;
    // A plain function pointer is enough because no lambda in the table captures anything; the
    // list to edit comes in as the argument.
    void (*edit)(TStrings*);
    L lines;
  } cases[] = {
      {"breaks of any kind", "a\nb\rc\r\nd", [](TStrings*) {}, L{"a", "b", "c", "d"}},
      {"a final break adds no line", "a\r\nb\r\n", [](TStrings*) {}, L{"a", "b"}},
      {"empty", "", [](TStrings*) {}, L{}},
      {"add after the last line", "a\r\nb", [](TStrings* s) { s->Add("c"); }, L{"a", "b", "c"}},
      {"insert at the start", "a\r\nb", [](TStrings* s) { s->Insert(0, "z"); }, L{"z", "a", "b"}},
      {"insert past the end does nothing", "a\r\nb", [](TStrings* s) { s->Insert(5, "q"); }, L{"a", "b"}},
      {"put", "a\r\nb\r\nc", [](TStrings* s) { s->SetStrings(1, "BB"); }, L{"a", "BB", "c"}},
      {"delete a middle line", "a\r\nb\r\nc", [](TStrings* s) { s->Delete(1); }, L{"a", "c"}},
      {"delete the last line", "a\r\nb", [](TStrings* s) { s->Delete(1); }, L{"a"}},
      {"clear", "a\r\nb", [](TStrings* s) { s->Clear(); }, L{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Lines()->SetText(c.text);
    c.edit(Edit->Lines());
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(MemoEdit, LongLinesAreReadWhole) {
  Edit->SetWordWrap(false);  // wrapped, the window counts screen lines
  const std::string longLine(5000, 'x');
  // 70000 is more than a 16-bit count can hold, and EM_GETLINE takes its buffer size in one 16-bit
  // word. A length cut to 16 bits would be 70000 - 65536 = 4464 characters.
  const std::string huge(70000, 'y');
  Edit->Lines()->SetText("short\r\n" + longLine + "\r\n" + huge);
  // An assert, not an expect: with fewer lines the reads below would use indexes that do not
  // exist.
  ASSERT_EQ(Edit->Lines()->Count(), 3);
  EXPECT_EQ(Edit->Lines()->Strings(0), "short");
  EXPECT_EQ(Edit->Lines()->Strings(1), longLine);
  EXPECT_EQ(Edit->Lines()->Strings(2), huge);
  // With three lines the valid indexes are 0 to 2, so 3 is the first one that must raise.
  EXPECT_RAISES(EStringListError, Edit->Lines()->Strings(3), "List index out of bounds (3)");
}

TEST_F(MemoEdit, SettingTheLinesIsNoUserChangeButTypingAfterItIs) {
  int changes = 0;
  Edit->OnChange = [&](TObject*) { ++changes; };
  Edit->Lines()->SetText("one\ntwo");
  // The lone line feed that went in is held as a carriage return and line feed pair.
  EXPECT_EQ(Edit->GetText(), "one\r\ntwo");
  EXPECT_EQ(changes, 0);
  // A rich edit sends EN_CHANGE only while ENM_CHANGE is in its event mask. If the mask stayed
  // cleared after the text was set, the typing below would raise no change at all.
  EXPECT_EQ(SendMessageW(Edit->Handle(), EM_GETEVENTMASK, 0, 0) & ENM_CHANGE, ENM_CHANGE) << "notices back on";
  TypeText("x");
  EXPECT_EQ(changes, 1);
}

TEST_F(MemoEdit, KeysStayInTheMemoUnlessTheWholeTextIsSelected) {
  struct Case {
    const char* name;
    uint16_t key;
    bool selectAll;
    bool wantTabs;
    // Tells whether the key is expected in Keys. EditKeys is checked only for the keys that stay
    // in the memo.
    bool toContainer;
  } cases[] = {
      {"Down inside the text", VK_DOWN, false, false, false},
      {"Down with all selected", VK_DOWN, true, false, true},
      {"PgUp inside the text", VK_PRIOR, false, false, false},
      {"Tab wanted", VK_TAB, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Lines()->SetText("a\r\nb\r\nc");
    Edit->SetWantTabs(c.wantTabs);
    // Without a select-all the caret goes after "a" on the first of three lines, so the text is
    // not wholly selected and Down still has a line to move to.
    if (c.selectAll) Edit->SelectAll();
    else Edit->SetSelection(1, 1);
    // Both lists grow with each key, so they are emptied before the press to make the counts below
    // belong to this case alone.
    Container->Keys.clear();
    Container->EditKeys.clear();
    PressKey(c.key);
    EXPECT_EQ(Container->Keys.size(), c.toContainer ? 1u : 0u);
    if (!c.toContainer) { EXPECT_EQ(Container->EditKeys, std::vector<uint16_t>{c.key}) << "the container hears it"; }
  }
}

// A select-all ends at the text's end, not past the window's final
// paragraph mark: Shift+Left after it leaves the last character out.
TEST_F(MemoEdit, ShiftLeftAfterASelectAllLeavesTheLastCharacterOut) {
  Edit->Lines()->SetText("ab");
  // The selection should run from 0 to 2, and Shift+Left then shortens it to 0 to 1. Had it
  // reached the final paragraph mark at 3, the same key would leave a length of 2.
  Edit->SelectAll();
  PressKey(VK_LEFT, {ssShift});
  PumpMessages();
  EXPECT_EQ(Edit->GetSelStart(), 0);
  EXPECT_EQ(Edit->GetSelLength(), 1);
}

TEST_F(MemoEdit, EnterMakesANewLineOrReachesTheParent) {
  Edit->Lines()->SetText("ab");
  // The caret stands between the two letters, so the break splits them into "a" and "b".
  Edit->SetSelection(1, 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(Edit->Lines()->Text(), "a\r\nb") << "one line break, not two";
  EXPECT_TRUE(Container->Keys.empty()) << "not the next cell";
  // From here Enter must leave the text as the first press made it. Keys was empty until now, so
  // the single entry checked below comes from the second press.
  Edit->SetWantReturns(false);
  PressKey(VK_RETURN);
  EXPECT_EQ(Edit->Lines()->Text(), "a\r\nb");
  EXPECT_EQ(Container->Keys, std::vector<uint16_t>{VK_RETURN}) << "sent to the parent window";
  // DLGC_WANTALLKEYS is how a control claims every key from dialog-style key handling, Enter
  // included, so the bit has to be off once returns are not wanted.
  EXPECT_EQ(Edit->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
}

// A line break is two characters of the length limit, as the value holds
// it, by Enter and by a paste alike.
TEST_F(MemoEdit, TheLengthLimitCountsALineBreakAsTwo) {
  struct Case {
    const char* name;
    int maxLength;
    const char* text;
    // The input captures nothing and gets no editor, so it acts on whichever window has the focus.
    void (*input)();
    const char* expected;
  } cases[] = {
      {"Enter with no room", 3, "abc",
       [] {
         // Repeated presses check that refused breaks leave nothing behind that a later one could
         // build on.
         for (int i = 0; i < 3; ++i) PressKey(VK_RETURN);
       },
       "abc"},
      {"Enter with room for one character only", 3, "ab", [] { PressKey(VK_RETURN); }, "ab"},
      {"Enter with room, then no room for a letter", 4, "ab",
       [] {
         // The two letters and the break make 2 + 2 = 4 characters, which is the limit, so the "x"
         // after them is dropped.
         PressKey(VK_RETURN);
         TypeText("x");
       },
       "ab\r\n"},
      {"a pasted break that does not fit is left out", 4, "ab",
       [] {
         // Two characters of room are left. The "c" takes one, the break needs two and does not
         // fit, and neither it nor the "d" behind it goes in.
         Clipboard()->SetAsText("c\r\nd");
         SendMessageW(GetFocus(), WM_PASTE, 0, 0);
       },
       "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetMaxLength(c.maxLength);
    Edit->Lines()->SetText(c.text);
    const int end = static_cast<int>(std::string(c.text).size());
    // Start and end are equal, so nothing is selected that the input could replace and thereby
    // gain room.
    Edit->SetSelection(end, end);
    c.input();
    PumpMessages();
    Variant value;
    // The comparison uses the edit value, where a break is two characters, and not the window's
    // own count.
    Edit->GetEditValue(value);
    EXPECT_EQ(VarToStr(value), c.expected);
  }
}

TEST_F(MemoEdit, WindowStylesFollowTheSettings) {
  struct Case {
    const char* name;
    TScrollStyle bars;
    bool wordWrap;
    bool hideBars;
    // Every bit of the first mask must be set and every bit of the second must be clear. An absent
    // mask of 0 checks nothing.
    DWORD present, absent;
  } cases[] = {
      {"defaults", ssNone, true, true, ES_MULTILINE, WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL},
      {"both bars shown always", ssBoth, true, false, WS_HSCROLL | WS_VSCROLL | ES_DISABLENOSCROLL, 0},
      {"no word wrap scrolls sideways", ssVertical, false, true, WS_VSCROLL | ES_AUTOHSCROLL, WS_HSCROLL},
  };
  // Taken before the settings change, to be compared after all the cases have run.
  const int width = Edit->Width();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetScrollBars(c.bars);
    Edit->SetWordWrap(c.wordWrap);
    Edit->SetHideScrollBars(c.hideBars);
    const DWORD style = Edit->Style();
    EXPECT_EQ(style & c.present, c.present);
    EXPECT_EQ(style & c.absent, 0u);
  }
  EXPECT_EQ(Edit->Width(), width) << "bounds kept across window creation";
}

} // namespace
