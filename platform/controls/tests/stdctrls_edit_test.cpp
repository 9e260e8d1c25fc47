// Edits, memos and masked edits: changes reported by OnChange, settings
// kept across a new window, memo lines with and without a window,
// selection by characters, and the edit-mask language: formatting, typing,
// deleting, pasting and validation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/controls/edit.h"
#include "platform/controls/editmask.h"
#include "platform/controls/maskedit.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Each test gets a form that is not yet shown and a second edit, Other, low on it, which gives the
// focus somewhere to go. Tests put their own controls on the form with Add, may set them up while
// there is no window, and call ShowAndFocus before sending keys.
class EditTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 400, 300);
    Other = Add<TEdit>(200);
  }
  template <class T>
  T* Add(int top) {
    auto* control = new T(Form.get());
    control->SetBounds(8, top, 200, control->Height());
    control->SetParent(Form.get());
    return control;
  }
  void ShowAndFocus(TWinControl* control) {
    Form->Show();
    PumpMessages();
    control->SetFocus();
    PumpMessages();
    // Typed keys go to whatever window has the focus, so a failed SetFocus would make the later
    // checks misleading. ASSERT in a helper ends the helper, not the test.
    ASSERT_EQ(FindControl(GetFocus()), control);
  }
  TFormPtr<TForm> Form;
  TEdit* Other = nullptr;
};

std::vector<std::string> LinesOf(TStrings* lines) {
  std::vector<std::string> result;
  for (int i = 0; i < lines->Count(); ++i) result.push_back(lines->Strings(i));
  return result;
}

} // namespace

TEST_F(EditTest, ChangesAreReportedAndSettingsSurviveANewWindow) {
  auto* edit = Add<TEdit>(8);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText("без вікна");
  EXPECT_EQ(changes, 1);
  edit->SetMaxLength(12);
  edit->SetPasswordChar('*');
  ShowAndFocus(edit);
  EXPECT_EQ(edit->Text(), "без вікна");
  EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
  // Text() is UTF-8, so its size is 17 bytes for nine characters. That is past the end, which
  // leaves the caret after the last character.
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  changes = 0;
  TypeText("аб");
  EXPECT_EQ(changes, 2);
  TypeText("вгд");
  EXPECT_EQ(edit->Text(), "без вікнаабв");  // the limit is 12 characters
  EXPECT_TRUE(edit->Modified());
  // Settings that need a new window keep the text and the modified flag.
  edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(edit->Text(), "БЕЗ ВІКНААБВ");
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
  edit->SetReadOnly(true);
  // The focus is set again so that the missing x is due to ReadOnly and not to keys going
  // elsewhere.
  edit->SetFocus();
  PumpMessages();
  TypeText("x");
  EXPECT_EQ(edit->Text(), "БЕЗ ВІКНААБВ");
  EXPECT_THROW(edit->SetMaxLength(-1), EInvalidOperation);
  EXPECT_THROW(edit->SetBorderStyle(bsSizeable), EInvalidOperation);
}

// MaxLength counts characters: a character outside the basic plane is one,
// typed as two halves or pasted, and goes in whole or not at all.
TEST_F(EditTest, MaxLengthCountsCharactersAndNeverSplitsOne) {
  // One character of four bytes in UTF-8 and two units in UTF-16, the unit the Windows edit
  // control counts in.
  const std::string smile = "\xF0\x9F\x98\x80";
  struct TCase {
    const char* name;
    int MaxLength;
    std::string Text;
    std::function<void()> Input;
    std::string Expected;
  };
  // In the first row ab and the smile are three characters but four UTF-16 units, so a limit of 3
  // applied to units would refuse it. The limit must be counted in characters, and the two halves
  // taken or refused as one.
  const TCase cases[] = {
      {"typed into the last place", 3, "ab", [&] { TypeText(smile); }, "ab" + smile},
      {"typed as the only character", 1, "", [&] { TypeText(smile); }, smile},
      {"typed with no place left", 3, "abc", [&] { TypeText(smile + "x"); }, "abc"},
      {"typing stops at the limit", 3, "", [&] { TypeText("a" + smile + "bc"); }, "a" + smile + "b"},
      {"pasted, cut after the last whole character", 3, "a",
       [&] {
         Clipboard()->SetAsText("x" + smile + "y");
         SendMessageW(GetFocus(), WM_PASTE, 0, 0);
       },
       "ax" + smile},
      {"pasted with one place left", 2, "a",
       [&] {
         Clipboard()->SetAsText(smile + smile);
         SendMessageW(GetFocus(), WM_PASTE, 0, 0);
       },
       "a" + smile},
      {"a replacement of the selection", 2, "a", [&] { dynamic_cast<TCustomEdit*>(FindControl(GetFocus()))->SetSelText(smile + "z"); },
       "a" + smile},
  };
  for (bool multiLine : {false, true}) {
    TCustomEdit* edit = multiLine ? static_cast<TCustomEdit*>(Add<TMemo>(8)) : Add<TEdit>(8);
    ShowAndFocus(edit);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(multiLine ? "memo, " : "edit, ") + c.name);
      edit->SetMaxLength(c.MaxLength);
      edit->SetText(c.Text);
      edit->SetSelStart(static_cast<int>(Utf8Length(c.Text)));
      c.Input();
      PumpMessages();
      EXPECT_EQ(edit->Text(), c.Expected);
    }
    delete edit;
  }
  // A line break is stored as two characters and needs room for both.
  auto* memo = Add<TMemo>(8);
  ShowAndFocus(memo);
  memo->SetMaxLength(3);
  memo->SetText("ab");
  memo->SetSelStart(2);
  // With ab there is one place left of three and Enter needs two, so nothing goes in. With a alone
  // the break fills the limit exactly and the x after it is refused.
  PressKey(VK_RETURN);
  EXPECT_EQ(memo->Text(), "ab");
  memo->SetText("a");
  memo->SetSelStart(1);
  PressKey(VK_RETURN);
  TypeText("x");
  EXPECT_EQ(memo->Text(), "a\r\n");
}

TEST_F(EditTest, SelectionCountsCharacters) {
  auto* memo = Add<TMemo>(8);
  Form->Show();
  struct TCase {
    const char* name;
    std::string Text;
    int Start;
    int Length;
    std::string Selected;
  };
  // Positions are characters, not bytes or UTF-16 units: in the third row the smile is two units,
  // yet xy starts at 1. A length past the end is cut, so 10 from position 2 of abc selects c.
  const TCase cases[] = {
      {"Cyrillic", "Пароль :", 2, 4, "роль"},
      {"a line break counts two", "ab\r\ncd", 1, 3, "b\r\n"},
      {"after a character outside the basic plane", "\xF0\x9F\x98\x80xy", 1, 2, "xy"},
      {"past the end", "abc", 2, 10, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->SetText(c.Text);
    memo->SetSelStart(c.Start);
    memo->SetSelLength(c.Length);
    EXPECT_EQ(memo->SelStart(), c.Start);
    EXPECT_EQ(memo->SelText(), c.Selected);
  }
  memo->SetText("перший\r\nдругий");
  memo->SetCaretPos({3, 1});
  EXPECT_EQ(memo->CaretPos(), (TPoint{3, 1}));
  EXPECT_EQ(memo->SelStart(), 11);
}

// The window steps and deletes by UTF-16 unit; the keys here move over and
// remove a character outside the basic plane whole, in an edit and a memo,
// with and without a MaxLength, and one Ctrl+Z brings a removed one back.
TEST_F(EditTest, CaretAndDeletingKeysTakeACharacterOutsideTheBasicPlaneWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  auto* edit = Add<TEdit>(8);
  auto* memo = Add<TMemo>(40);
  struct TCase {
    const char* name;
    std::string Text;
    int Caret;
    std::vector<std::pair<uint16_t, TShiftState>> Keys;
    std::string Shown;
    int SelStart;
    int SelLength;
  };
  // Caret and selection are in characters. In the last row the caret goes from 3 to 2 and
  // Backspace takes the first smile, leaving x and the second with the caret at 1. Shift+Delete
  // with nothing selected works like Backspace.
  const TCase cases[] = {
      {"Backspace after it", "a" + smile, 2, {{VK_BACK, {}}}, "a", 1, 0},
      {"Delete before it", smile + "b", 0, {{VK_DELETE, {}}}, "b", 0, 0},
      {"Shift+Delete after it", "a" + smile, 2, {{VK_DELETE, {ssShift}}}, "a", 1, 0},
      {"Left over it", smile, 1, {{VK_LEFT, {}}}, smile, 0, 0},
      {"Right over it", "a" + smile + "b", 1, {{VK_RIGHT, {}}}, "a" + smile + "b", 2, 0},
      {"Shift+Left selects it", "a" + smile, 2, {{VK_LEFT, {ssShift}}}, "a" + smile, 1, 1},
      {"Shift+Right selects it", smile + smile, 0, {{VK_RIGHT, {ssShift}}, {VK_RIGHT, {ssShift}}}, smile + smile, 0,
       2},
      {"Shift+Left back over a selection", smile + smile, 0,
       {{VK_RIGHT, {ssShift}}, {VK_RIGHT, {ssShift}}, {VK_LEFT, {ssShift}}}, smile + smile, 0, 1},
      {"Left then Backspace", "x" + smile + smile, 3, {{VK_LEFT, {}}, {VK_BACK, {}}}, "x" + smile, 1, 0},
  };
  for (TCustomEdit* control : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(memo)}) {
    for (int maxLength : {0, 5}) {
      control->SetMaxLength(maxLength);
      ShowAndFocus(control);
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (control == memo ? " in a memo" : " in an edit") +
                     (maxLength ? " with MaxLength" : ""));
        control->SetText(c.Text);
        control->SetSelStart(c.Caret);
        for (const auto& [key, shift] : c.Keys) PressKey(key, shift);
        EXPECT_EQ(control->GetText(), c.Shown);
        EXPECT_EQ(control->SelStart(), c.SelStart);
        EXPECT_EQ(control->SelLength(), c.SelLength);
        // Keys that just move or select leave the text alone and give Ctrl+Z nothing to undo.
        if (c.Shown != c.Text) {
          PressKey('Z', {ssCtrl});
          EXPECT_EQ(control->GetText(), c.Text);
        }
      }
    }
  }
}

// Under a MaxLength, Ctrl+Z brings back the text it took away whole, even
// where the window counts more units than the limit has characters.
TEST_F(EditTest, UndoUnderMaxLengthBringsTheTextBackWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  auto* edit = Add<TEdit>(8);
  struct TCase {
    const char* name;
    int MaxLength;
    std::string Start;
    std::function<void()> Keys;
    std::string Undone;
  };
  // The first text is three characters but five units under a limit of 3, so a limit applied to
  // units would cut it on the way back. Its undo also goes back over the typing to the text before
  // Delete. The second row starts with End, since the loop selects the whole text; the typing
  // reaches the limit of 6, five characters are then replaced by b, and undo must bring all six
  // back.
  const TCase cases[] = {
      {"a deleted text, typed over after Home", 3, smile + smile + "b",
       [] {
         PressKey(VK_DELETE);
         TypeText("Z.");
         PressKey(VK_HOME);
         TypeText("7");
       },
       smile + smile + "b"},
      {"a selection typed over", 6, "..",
       [&] {
         PressKey(VK_END);
         TypeText("7" + smile + "b.");
         PressKey(VK_LEFT);
         PressKey(VK_HOME, {ssShift});
         TypeText("b");
       },
       ".." + std::string("7") + smile + "b."},
  };
  ShowAndFocus(edit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetMaxLength(c.MaxLength);
    edit->SetText(c.Start);
    edit->SelectAll();
    c.Keys();
    PressKey('Z', {ssCtrl});
    EXPECT_EQ(edit->GetText(), c.Undone);
  }
}

TEST_F(EditTest, MemoLinesAreTheTextLineByLineWithAndWithoutAWindow) {
  // Step by step: the two Adds give перший, second; Insert puts нуль in front; SetStrings turns
  // second into другий; Delete(1) takes перший, which leaves нуль and другий.
  auto change = [](TStrings* lines) {
    lines->Add("перший");
    lines->Add("second");
    lines->Insert(0, "нуль");
    lines->SetStrings(2, "другий");
    lines->Delete(1);
  };
  auto detached = std::make_unique<TMemo>(nullptr);
  change(detached->Lines());
  auto* memo = Add<TMemo>(8);
  memo->SetWordWrap(true);
  Form->Show();
  change(memo->Lines());
  const std::vector<std::string> expected{"нуль", "другий"};
  EXPECT_EQ(LinesOf(detached->Lines()), expected);
  EXPECT_EQ(LinesOf(memo->Lines()), expected);
  // The last line ends in a break too, and that break does not count as a third, empty line.
  EXPECT_EQ(memo->Text(), "нуль\r\nдругий\r\n");
  // A line wrapped on the screen is still one line.
  memo->Lines()->SetStrings(0, std::string(300, 'w') + " " + std::string(300, 'x'));
  // The memo is 200 pixels wide, so this text takes several rows on the screen. Counting those
  // rows would give more than 2 and shift другий from index 1.
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "другий");
  detached->SetParent(Form.get());
  detached->HandleNeeded();
  EXPECT_EQ(LinesOf(detached->Lines()), expected);
  EXPECT_THROW(memo->Lines()->Strings(2), EStringListError);
  EXPECT_THROW(memo->Lines()->Insert(3, "x"), EStringListError);
}

TEST_F(EditTest, MemoWithoutReturnsLeavesEnterToTheForm) {
  auto* memo = Add<TMemo>(8);
  memo->SetWantReturns(false);
  int presses = 0;
  auto* button = new TEdit(Form.get());
  (void)button;
  Form->OnKeyPress = [&](TObject*, wchar_t& key) {
    if (key == L'\r') ++presses;
  };
  // Without KeyPreview the form would not see keys meant for its controls, and presses would stay
  // 0.
  Form->SetKeyPreview(true);
  ShowAndFocus(memo);
  PressKey(VK_RETURN);
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(presses, 1);
}

TEST(EditMask, ValuesFormatIntoMasksAndBack) {
  // The mask's / shows as the locale's date separator, so it is fixed to a dot for the length of
  // the test; the machine's own setting would change the results.
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = '.';
  TFormatSettingsOverride use(settings);
  struct TCase {
    const char* name;
    std::string Mask;
    std::string Value;
    std::string EditText;
    std::string ValueBack;
  };
  // A mask has up to three parts split by semicolons: the mask, 0 to leave literals out of the
  // value, and the blank character. In the fifth row 1-22 fills 99-999 stretch by stretch, 1_ then
  // 22_, and the blanks come back as spaces. In the sixth the backslash makes A a plain letter
  // instead of a mask character.
  const TCase cases[] = {
      {"date kept with its locale separators", "!99/99/9999;1;_", "12.03.2024", "12.03.2024", "12.03.2024"},
      {"digits alone without the literals", "99/99/9999;0;_", "12032024", "12.03.2024", "12032024"},
      {"own blank character, short value", "000;0;*", "5", "5**", "5"},
      {"reverse fill puts blanks first", "!999;0;_", "5", "__5", "5"},
      {"short stretches padded between literals", "99-999;1;_", "1-22", "1_-22_", "1 -22 "},
      {"escaped literal", "\\A00;1;_", "A12", "A12", "A12"},
      {"mask of three characters saves literals", "0-0", "1-2", "1-2", "1-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring mask = Utf8ToWide(c.Mask);
    std::wstring edit = MaskGetEditText(mask, Utf8ToWide(c.Value));
    EXPECT_EQ(WideToUtf8(edit), c.EditText);
    EXPECT_EQ(WideToUtf8(MaskGetValue(mask, edit)), c.ValueBack);
  }
  EXPECT_EQ(FormatMaskText("(000) 000;0", "123456"), "(123) 456");
  EXPECT_EQ(MaskGetMaskBlank(L"000;1;#"), L'#');
  EXPECT_EQ(MaskGetMaskBlank(L"000"), L'_');
  EXPECT_FALSE(MaskGetMaskSave(L"00/00;0;_"));
  // The > directs the case and takes no position, so LL-99 is five.
  EXPECT_EQ(MaskGetCharCount(L">LL-99;1;_"), 5);
}

TEST_F(EditTest, MaskedTypingDeletingAndPasting) {
  auto* edit = Add<TMaskEdit>(8);
  struct TCase {
    const char* name;
    std::string Mask;
    std::function<void()> Input;
    std::string EditText;
    std::string Text;
    int Beeps = 0;
  };
  // EditText shows the blanks and literals; Text is the value, without literals when the second
  // part of the mask is 0. In the first row a fits no digit place, so it beeps once and the caret
  // stays; 3 fills that place and 4 goes past the dash by itself.
  const TCase cases[] = {
      {"refused characters are skipped with a beep", "000-000;1;_", [] { TypeText("12a3456"); }, "123-456",
       "123-456", 1},
      {"typing the next literal moves past it", "99/99;0;_", [] { TypeText("1/34"); }, "1_/34", "1 34"},
      {"a literal typed out of place is refused", "99/99;0;_", [] { TypeText("1-/34"); }, "1_/34", "1 34", 1},
      {"upper case", ">LLL;0;_", [] { TypeText("abc"); }, "ABC", "ABC"},
      {"case directives switched off", "<>LLL;0;_", [] { TypeText("aBc"); }, "aBc", "aBc"},
      {"backspace blanks the position before the caret", "000;0;_",
       [] {
         TypeText("123");
         PressKey(VK_BACK);
       },
       "12_", "12"},
      {"delete blanks the selection, keeping literals", "00-00;1;_",
       [] {
         // Home puts the caret on the first digit, and Delete blanks it without pulling the others
         // left: 2 and 34 keep their places.
         TypeText("1234");
         PressKey(VK_HOME);
         PressKey(VK_DELETE);
       },
       "_2-34", " 2-34"},
      {"paste places characters by the mask", "000-00;1;_",
       [] {
         // Pasting differs from typing: the a takes up the third place and leaves it blank, with
         // no beep, so 34 lands after the dash.
         Clipboard()->SetAsText("12a34");
         SendMessageW(GetFocus(), WM_PASTE, 0, 0);
       },
       "12_-34", "12 -34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetEditMask(c.Mask);
    edit->SetText("");
    ShowAndFocus(edit);
    edit->SetSelStart(0);
    TCountingBeep beeps;
    c.Input();
    EXPECT_EQ(edit->EditText(), c.EditText);
    EXPECT_EQ(edit->Text(), c.Text);
    EXPECT_EQ(beeps.Count(), c.Beeps);
  }
}

TEST_F(EditTest, AnIncompleteMaskedTextIsRefusedAndEscapeRestoresIt) {
  auto* edit = Add<TMaskEdit>(8);
  edit->SetEditMask("000;0;_");
  edit->SetText("987");
  ShowAndFocus(edit);
  edit->SelectAll();
  PressKey(VK_DELETE);
  TypeText("12");
  EXPECT_EQ(edit->EditText(), "12_");
  TCountingBeep beeps;
  // Called directly, validation raises the error to its caller; when the focus leaves, the same
  // refusal reaches the user as a message box.
  EXPECT_RAISES(EDBEditError, edit->ValidateEdit(), "Invalid input value.  Use escape key to abandon changes");
  EXPECT_EQ(edit->SelStart(), 2);  // the caret on the missing position
  // Leaving the edit shows the error and keeps the focus there.
  TMessageBoxRecorder boxes;
  Other->SetFocus();
  PumpMessages();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Invalid input value.  Use escape key to abandon changes.");
  EXPECT_EQ(FindControl(GetFocus()), edit);
  EXPECT_EQ(beeps.Types, (std::vector<unsigned>{0, 0}));  // once for each refusal
  PressKey(VK_ESCAPE);
  EXPECT_EQ(edit->Text(), "987");
  EXPECT_FALSE(edit->Modified());
  // With the old value back the mask is full, so leaving works and no second box appears.
  Other->SetFocus();
  PumpMessages();
  EXPECT_EQ(FindControl(GetFocus()), Other);
  EXPECT_EQ(boxes.Boxes.size(), 1u);
}
