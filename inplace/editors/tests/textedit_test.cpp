// The text editor: its rich edit window, values and modification, letter
// case, length limit, and the inactive cells it draws.
#include "inplace/editors/textedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <richedit.h>

#include "opencontainer.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

using TextEdit = THostedEditorTest<TdxInplaceTextEdit>;

TEST_F(TextEdit, TheWindowIsAPlainTextRichEdit) {
  Edit->SetEditValue(Variant(std::string("Текст")));
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  wchar_t className[64] = {};
  GetClassNameW(Edit->Handle(), className, 64);
  EXPECT_EQ(SendMessageW(Edit->Handle(), EM_GETTEXTMODE, 0, 0) & TM_PLAINTEXT, TM_PLAINTEXT);
  EXPECT_EQ(Edit->GetText(), "Текст");
  EXPECT_EQ(Edit->GetTextLength(), 5);
  EXPECT_FALSE(Edit->GetModified());
  EXPECT_EQ(Edit->GetSelLength(), 5) << "ShowEdit selects all";
}

TEST_F(TextEdit, TypingChangesAndModifies) {
  int changes = 0;
  Edit->OnChange = [&](TObject*) { ++changes; };
  Edit->SetEditValue(Variant(std::string("abc")));
  EXPECT_EQ(changes, 0) << "a value set by the container is no change";
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  PumpMessages();
  TypeText("xy");
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "xy");
  EXPECT_TRUE(Edit->GetModified());
  EXPECT_GT(changes, 0);
  Edit->SetModified(false);
  EXPECT_FALSE(Edit->GetModified());
}

TEST_F(TextEdit, UpperCaseRecasesTypedAndSetTextWithoutModifying) {
  Edit->SetCharCase(ecUpperCase);
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  Edit->SetEditValue(Variant(std::string("abc")));
  Edit->SetModified(false);
  EXPECT_EQ(Edit->GetText(), "ABC");
  EXPECT_FALSE(Edit->GetModified());
  Edit->SelectAll();
  TypeText("ж");
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "Ж");
}

TEST_F(TextEdit, MaxLengthLimitsTypingAndNegativeMeansNone) {
  Edit->SetMaxLength(-5);
  EXPECT_EQ(Edit->MaxLength(), 0);
  EXPECT_EQ(Edit->StoredValues() & dxStoredValue::MaxLength, dxStoredValue::MaxLength);
  Edit->SetMaxLength(3);
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  TypeText("12345");
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "123");
  Edit->RestoreDefaults();
  EXPECT_EQ(Edit->MaxLength(), 0);
}

// The window counts UTF-16 units; the selection and the length a user sees
// count characters, a character outside the basic plane being one.
TEST_F(TextEdit, SelectionAndLengthCountCharactersOutsideTheBasicPlane) {
  const std::string smile = "\xF0\x9F\x98\x80";
  Edit->SetEditValue(Variant("a" + smile + "bc"));
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  PumpMessages();
  EXPECT_EQ(Edit->GetTextLength(), 4);
  EXPECT_EQ(Edit->GetSelLength(), 4) << "ShowEdit selects all";
  Edit->SetSelStart(2);
  Edit->SetSelLength(1);
  EXPECT_EQ(Edit->GetSelStart(), 2);
  EXPECT_EQ(Edit->GetSelLength(), 1);
  EXPECT_EQ(Edit->GetSelText(), "b");
  int start = 0, stop = 0;
  Edit->GetSelection(start, stop);
  EXPECT_EQ(std::make_pair(start, stop), std::make_pair(2, 3));
  // The caret put after the character stays whole: typing goes there.
  Edit->SetSelStart(2);
  TypeText("X");
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "a" + smile + "Xbc");
  EXPECT_EQ(Edit->GetSelStart(), 3);
  PressKey(VK_END);
  EXPECT_EQ(Edit->GetSelStart(), 5);
}

// The caret and deleting keys move over and remove a character outside the
// basic plane whole, as in the standalone editors.
TEST_F(TextEdit, CaretAndDeletingKeysTakeACharacterOutsideTheBasicPlaneWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  struct TCase {
    const char* name;
    std::string Text;
    int Caret;
    uint16_t Key;
    TShiftState Shift;
    std::string Shown;
    int SelStart;
    int SelLength;
    int Presses = 1;
  };
  const TCase cases[] = {
      {"Backspace after it", "a" + smile, 2, VK_BACK, {}, "a", 1, 0},
      {"Delete before it", smile + "b", 0, VK_DELETE, {}, "b", 0, 0},
      {"Left over it", "a" + smile, 2, VK_LEFT, {}, "a" + smile, 1, 0},
      {"Right over it", smile + "b", 0, VK_RIGHT, {}, smile + "b", 1, 0},
      {"Shift+Left selects it", "a" + smile, 2, VK_LEFT, {ssShift}, "a" + smile, 1, 1},
      // The selection goes on growing from the end the keys move.
      {"Shift+Left again selects the character before", "a" + smile, 2, VK_LEFT, {ssShift}, "a" + smile, 0, 2, 2},
      {"Shift+Left at the start keeps it selected", smile, 1, VK_LEFT, {ssShift}, smile, 0, 1, 2},
      {"Shift+Right again selects the character after", smile + "b", 0, VK_RIGHT, {ssShift}, smile + "b", 0, 2, 2},
  };
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  PumpMessages();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetText(c.Text);
    Edit->SetSelStart(c.Caret);
    Edit->SetSelLength(0);
    for (int i = 0; i < c.Presses; ++i) {
      PressKey(c.Key, c.Shift);
      PumpMessages();
    }
    EXPECT_EQ(Edit->GetText(), c.Shown);
    EXPECT_EQ(Edit->GetSelStart(), c.SelStart);
    EXPECT_EQ(Edit->GetSelLength(), c.SelLength);
  }
}

// The window's final paragraph mark is no character: Shift+Right at the
// end of the text selects nothing, and a select-all ends at the text's
// end, so the keys after them act at the end as in the standalone editors.
TEST_F(TextEdit, TheFinalParagraphMarkIsNeverSelected) {
  struct TKey {
    uint16_t Key;
    TShiftState Shift;
  };
  struct TCase {
    const char* name;
    std::vector<TKey> Keys;
    std::string Shown;
    int SelStart;
    int SelLength;
    bool SelectAll = false; // else the caret stands at the end
  };
  const TCase cases[] = {
      {"Shift+Right, then Left moves the caret", {{VK_RIGHT, {ssShift}}, {VK_LEFT, {}}}, "ab", 1, 0},
      {"Shift+Right, then Shift+Left selects the last character",
       {{VK_RIGHT, {ssShift}}, {VK_LEFT, {ssShift}}},
       "ab",
       1,
       1},
      {"Shift+Right, then Backspace takes the last character", {{VK_RIGHT, {ssShift}}, {VK_BACK, {}}}, "a", 1, 0},
      {"select all, then Shift+Left leaves the last character out", {{VK_LEFT, {ssShift}}}, "ab", 0, 1, true},
      {"select all, then Shift+Left twice leaves both out",
       {{VK_LEFT, {ssShift}}, {VK_LEFT, {ssShift}}},
       "ab",
       0,
       0,
       true},
      {"select all, then Shift+Right keeps the whole text", {{VK_RIGHT, {ssShift}}}, "ab", 0, 2, true},
      {"select all, then Right puts the caret at the end", {{VK_RIGHT, {}}}, "ab", 2, 0, true},
      {"select all, then Shift+Home selects nothing", {{VK_HOME, {ssShift}}}, "ab", 0, 0, true},
  };
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  PumpMessages();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetText("ab");
    if (c.SelectAll) {
      Edit->SelectAll();
    } else {
      Edit->SetSelStart(2);
      Edit->SetSelLength(0);
    }
    for (const TKey& k : c.Keys) {
      PressKey(k.Key, k.Shift);
      PumpMessages();
    }
    EXPECT_EQ(Edit->GetText(), c.Shown);
    EXPECT_EQ(Edit->GetSelStart(), c.SelStart);
    EXPECT_EQ(Edit->GetSelLength(), c.SelLength);
  }
}

// A close the program makes (the row or the column going, a refresh) has
// nobody to correct a refused value: it is dropped instead of raising out
// of the close. A close the user makes still raises with the editor open.
TEST_F(TextEdit, ARefusedValueIsDroppedWhenTheProgramClosesTheEdit) {
  int asked = 0;
  Edit->OnValidate = [&](TObject*, std::string& errorText, bool& accept) {
    ++asked;
    accept = Edit->GetText() != "bad";
    errorText = "refused: " + Edit->GetText();
  };
  Edit->SetEditValue(Variant(std::string("good")));
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  PumpMessages();
  Edit->SetActive(true);
  TypeText("bad");
  PumpMessages();
  ASSERT_TRUE(Edit->GetModified());
  EXPECT_THROW(Edit->ValidateEdit(), EdxEditInvalidInput);
  EXPECT_EQ(Edit->GetText(), "bad") << "the user may still correct it";

  Edit->SetCloseFlag(true);
  EXPECT_NO_THROW(Edit->ValidateEdit());
  Edit->SetCloseFlag(false);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Edit->GetText(), "good");
  EXPECT_FALSE(Edit->GetModified()) << "nothing is left to store";

  // A value the handler accepts is kept for storing as before.
  Edit->SelectAll();
  TypeText("fine");
  PumpMessages();
  Edit->SetCloseFlag(true);
  Edit->ValidateEdit();
  Edit->SetCloseFlag(false);
  EXPECT_EQ(Edit->GetText(), "fine");
  EXPECT_TRUE(Edit->GetModified());
}

TEST_F(TextEdit, F2PutsTheCaretAtTheEndWithoutASelection) {
  Edit->SetEditValue(Variant(std::string("hello")));
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  PressKey(VK_F2);
  int start = -1, stop = -1;
  Edit->GetSelection(start, stop);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(stop, 5);
}

TEST_F(TextEdit, InactiveCellsShowTheTextOrItsPasswordCharacters) {
  Edit->SetBounds(0, 0, 120, 24);
  Edit->SetColor(clWhite);
  Edit->Font()->SetColor(clBlack);
  Edit->SetText("WWW");
  struct Case {
    const char* name;
    char32_t password;
  } cases[] = {{"plain", 0}, {"password", U'*'}};
  int plainInk = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetPasswordChar(c.password);
    auto b = MakeBitmap(120, 24, clBlue);
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    EXPECT_TRUE(Edit->Draw(b->Canvas()->Handle(), Rect(0, 0, 120, 24), false, vd.get()));
    EXPECT_EQ(CountPixels(*b, clBlue), 0) << "the cell is filled";
    int ink = CountPixels(*b, clBlack);
    EXPECT_GT(ink, 0);
    if (!c.password) plainInk = ink;
    else EXPECT_NE(ink, plainInk) << "stars, not the letters";
    // From its own paint with an edit window, the window draws itself.
    auto untouched = MakeBitmap(120, 24, clBlue);
    EXPECT_TRUE(Edit->Draw(untouched->Canvas()->Handle(), Rect(0, 0, 120, 24), true, vd.get()));
    EXPECT_EQ(CountPixels(*untouched, clBlue), 120 * 24);
  }
}

TEST_F(TextEdit, MeasuringGivesTheLineCountAndHeight) {
  Edit->SetText("one two three four five six seven");
  auto b = MakeBitmap(60, 200, clWhite);
  std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
  vd->MeasureOnly = true;
  vd->VertPlacement = 3;
  Edit->Draw(b->Canvas()->Handle(), Rect(0, 0, 60, 200), false, vd.get());
  EXPECT_GT(vd->LineHeight, 0);
  EXPECT_GT(vd->LineCount, 1);
  EXPECT_EQ(CountPixels(*b, clWhite), 60 * 200) << "nothing drawn";
}

TEST_F(TextEdit, PastingReplacesTheSelectionWithinTheLengthLimit) {
  struct Case {
    const char* name;
    int maxLength;
    uint16_t key;  // 0: the editor's paste operation
    TShiftState shift;
    const char* text;
    const char* pasted = "12345";
  } cases[] = {
      {"operation", 0, 0, {}, "h12345llo"},
      {"Ctrl+V", 0, 'V', TShiftState{ssCtrl}, "h12345llo"},
      {"Shift+Insert", 0, VK_INSERT, TShiftState{ssShift}, "h12345llo"},
      {"cut to the limit", 6, 0, {}, "h12llo"},
      {"only what the selection frees", 5, 0, {}, "h1llo"},
      {"characters beyond 16 bits count one each", 7, 0, {}, "h\U0001F600\U0001F601\U0001F602llo", "\U0001F600\U0001F601\U0001F602\U0001F603"},
      // A clipboard without text pastes nothing: the selected text stays.
      {"an empty clipboard by Ctrl+V", 0, 'V', TShiftState{ssCtrl}, "hello", ""},
      {"an empty clipboard by the operation, with a limit", 5, 0, {}, "hello", ""},
  };
  Edit->ShowEdit(Rect(10, 10, 150, 30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetMaxLength(c.maxLength);
    Edit->SetEditValue(Variant(std::string("hello")));
    Clipboard()->SetAsText(c.pasted);
    Edit->SetSelection(1, 2);
    if (c.key) PressKey(c.key, c.shift);
    else Edit->PasteFromClipboard();
    PumpMessages();
    EXPECT_EQ(Edit->GetText(), c.text);
  }
}
} // namespace
