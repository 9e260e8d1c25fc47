// The mask editor driven by keys: typing over positions, literals skipped,
// values read with and without literals, incomplete values refused,
// pasting and replacing kept inside the mask.
#include "inplace/editors/maskedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <richedit.h>

#include "opencontainer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/maskedit.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

class MaskEdit : public THostedEditorTest<TdxInplaceMaskEdit> {
protected:
  void SetUp() override {
    FSaved = FormatSettings();
    FormatSettings().DateSeparator = '.';
    THostedEditorTest::SetUp();
  }
  void TearDown() override { FormatSettings() = FSaved; }

  // Opens the editor with a mask and an empty value.
  void Open(const std::string& mask) {
    Edit->SetEditMask(mask);
    Edit->SetEditValue(Null());
    Edit->SetModified(false);
    Edit->ShowEdit(Rect(10, 10, 200, 30));
    Edit->SetSelection(0, 1);
    PumpMessages();
  }
  std::string Value() {
    Variant v;
    Edit->GetEditValue(v);
    return VarToStr(v);
  }

private:
  TFormatSettings FSaved;
};

TEST_F(MaskEdit, TypingFillsTheMaskAndTheValueFollowsSaveLiterals) {
  struct Case {
    const char* name;
    const char* mask;
    const char* typed;
    const char* text;
    const char* value;
    size_t beeps;
  } cases[] = {
      {"separators kept", "00/00/00;1;_", "120304", "12.03.04", "12.03.04", 0},
      {"digits alone", "00/00/00;0;_", "120304", "12.03.04", "120304", 0},
      {"letters refused at digits", "00/00/00;0;_", "1a2", "12.__.__", "12", 1},
      {"the following literal skips", "99/99;1;_", "1.5", "1_.5_", "1 .5 ", 0},
      {"upper case", ">LLL;0;_", "abc", "ABC", "ABC", 0},
      // A digit that is a literal of the picture, typed where it stands,
      // is that literal: the next digit still goes into the next position.
      {"a literal digit typed through", "00\\00;0;_", "1001", "1001", "101", 0},
      {"digits never become a literal digit", "000.100.000.000;0;_", "1921000", "192.110.00_.___", "1921000", 0},
      {"literals typed through", "000.100.000.000;0;_", "192.100.5", "192.100.5__.___", "192005", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.mask);
    TCountingBeep beeps;
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Edit->GetEditText(), c.text);
    EXPECT_EQ(Value(), c.value);
    EXPECT_EQ(beeps.Types.size(), c.beeps);
  }
}

// A character outside the basic plane comes as two halves when typed; the
// mask takes it whole, as from a paste, and the next one lands after it.
TEST_F(MaskEdit, CharactersOutsideTheBasicPlaneTypeAsWholeCharacters) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::string typed = smile + "x" + smile + "y";
  for (bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "pasted" : "typed");
    Open("CCCC;1;_");
    if (paste) {
      Clipboard()->SetAsText(typed);
      SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
    } else {
      TypeText(typed);
    }
    PumpMessages();
    EXPECT_EQ(Edit->GetEditText(), typed);
    int start, stop;
    Edit->GetSel(start, stop);
    EXPECT_EQ(start, 4) << "the caret after the fourth position";
  }
  // Typed over the middle of a text that holds them.
  Open("CCCC;1;_");
  TypeText(typed);
  PressKey(VK_HOME);
  PressKey(VK_RIGHT);
  TypeText(smile);
  PumpMessages();
  EXPECT_EQ(Edit->GetEditText(), smile + smile + smile + "y");
}

// Backspace and Delete blank the one position a character outside the
// basic plane fills, and the caret keys step over it whole.
TEST_F(MaskEdit, KeysBlankAndStepOverCharactersOutsideTheBasicPlaneWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    std::string text;
    int caret;
  } cases[] = {
      {"Backspace at the end, after it", {VK_BACK}, "1" + smile + "(_", 3},
      {"Backspace on it", {VK_LEFT, VK_BACK}, "1" + smile + "_" + smile, 2},
      {"Delete on it", {VK_HOME, VK_RIGHT, VK_DELETE}, "1_(" + smile, 1},
      {"Left onto it and on", {VK_LEFT, VK_LEFT, VK_LEFT}, "1" + smile + "(" + smile, 1},
      {"Right over it", {VK_HOME, VK_RIGHT, VK_RIGHT}, "1" + smile + "(" + smile, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("CCCC;1;_");
    TypeText("1" + smile + "(" + smile);
    for (uint16_t key : c.keys) PressKey(key);
    PumpMessages();
    EXPECT_EQ(Edit->GetEditText(), c.text);
    int start, stop;
    Edit->GetSel(start, stop);
    EXPECT_EQ(start, c.caret);
  }
}

TEST_F(MaskEdit, AnEmptyMaskReadsAsNoText) {
  Open("(000) 000;1;_");
  EXPECT_EQ(Edit->GetEditText(), "(___) ___");
  std::string s = "x";
  Edit->GetValueText(s);
  EXPECT_EQ(s, "");
  Edit->SetIgnoreMaskBlank(true);
  Edit->GetValueText(s);
  EXPECT_EQ(s, "(___) ___") << "with blanks ignored: the raw text";
}

TEST_F(MaskEdit, AnIncompleteValueIsRefusedWithTheCaretOnTheGap) {
  Open("00/00;1;_");
  TypeText("1");
  PumpMessages();
  ASSERT_TRUE(Edit->GetModified());
  EXPECT_RAISES(EDBEditError, Edit->ValidateEdit(), "Invalid input value.  Use escape key to abandon changes");
  int start, stop;
  Edit->GetSel(start, stop);
  EXPECT_EQ(start, 1) << "the first missing position";
  TypeText("2.34");
  PumpMessages();
  Edit->ValidateEdit();  // complete now
  EXPECT_EQ(Value(), "12.34");
}

TEST_F(MaskEdit, WhileClosingAnIncompleteValueIsAbandonedSilently) {
  Edit->SetEditMask("00/00;1;_");
  Edit->SetEditValue(Variant(std::string("12.34")));
  Edit->SetModified(false);
  Edit->SetActive(true);
  Edit->ShowEdit(Rect(10, 10, 200, 30));
  Edit->SetSelection(0, 1);
  PressKey(VK_DELETE);
  PumpMessages();
  EXPECT_EQ(Edit->GetEditText(), "_2.34");
  Edit->SetCloseFlag(true);
  Edit->ValidateEdit();
  EXPECT_EQ(Edit->GetEditText(), "12.34") << "the text from before the edit";
  Edit->SetCloseFlag(false);
}

TEST_F(MaskEdit, DeleteAndBackspaceBlankPositions) {
  Open("00/00;1;_");
  TypeText("1234");
  PumpMessages();
  Edit->SetSelection(4, 5);
  PressKey(VK_BACK);
  PumpMessages();
  EXPECT_EQ(Edit->GetEditText(), "12._4");
  Edit->SetSelection(0, 5);
  PressKey(VK_DELETE);
  PumpMessages();
  EXPECT_EQ(Edit->GetEditText(), "__.__");
}

TEST_F(MaskEdit, ShiftArrowsGrowAndShrinkTheSelectionAtTheCaret) {
  // Shift with an arrow moves the caret's end of the selection by one:
  // back towards the other end it shrinks. The caret's own character stays
  // selected as a selection starts.
  struct Case {
    const char* name;
    int caret;          // the position the caret stands on first
    const char* keys;   // "<" Shift+Left, ">" Shift+Right
    int start, stop;
  } cases[] = {
      {"grown right", 0, ">>", 0, 2},
      {"grown right, then back", 0, ">>>>><", 0, 4},
      {"grown left", 3, "<<", 1, 4},
      {"grown left, then back", 3, "<<>", 2, 4},
      {"grown left, then back and on to the right", 3, "<<>>>>", 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("CCCCCC;1;_");
    TypeText("abcdef");
    PressKey(VK_HOME);
    for (int i = 0; i < c.caret; ++i) PressKey(VK_RIGHT);
    for (const char* k = c.keys; *k; ++k) PressKey(*k == '<' ? VK_LEFT : VK_RIGHT, {ssShift});
    PumpMessages();
    int start, stop;
    Edit->GetSel(start, stop);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(stop, c.stop);
    EXPECT_EQ(Edit->GetEditText(), "abcdef");
  }
}

// Shift+Left after a select-all leaves the last character out, with a
// mask or without, as in an edit box.
TEST_F(MaskEdit, ShiftLeftAfterASelectAllLeavesTheLastCharacterOut) {
  for (const char* mask : {"", "CC;1;_"}) {
    SCOPED_TRACE(mask);
    Open(mask);
    TypeText("ab");
    Edit->SelectAll();
    PressKey(VK_LEFT, {ssShift});
    PumpMessages();
    int start, stop;
    Edit->GetSel(start, stop);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(Edit->GetEditText(), "ab");
  }
}

TEST_F(MaskEdit, ReplacingASelectionMustKeepItsLength) {
  Open("0000;1;_");
  TypeText("1234");
  PumpMessages();
  Edit->SetSelection(1, 3);
  SendMessageW(Edit->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"999"));
  EXPECT_EQ(Edit->GetEditText(), "1234") << "three characters for two refused";
  SendMessageW(Edit->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"99"));
  EXPECT_EQ(Edit->GetEditText(), "1994");
}

TEST_F(MaskEdit, PastingTypesInAndValidatesAtOnce) {
  Open("00/00;1;_");
  Clipboard()->SetAsText("12");
  // The refusal reaches the application's handler from the window procedure.
  TMessageBoxRecorder boxes;
  SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Invalid input value.  Use escape key to abandon changes.");
  EXPECT_EQ(Edit->GetEditText(), "12.__");
  int start, stop;
  Edit->GetSel(start, stop);
  EXPECT_EQ(start, 3) << "the caret on the first gap";
  Clipboard()->SetAsText("34");
  SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Edit->GetEditText(), "12.34");
  EXPECT_EQ(boxes.Boxes.size(), 1u) << "complete: no refusal";
}

TEST_F(MaskEdit, AfterARefusalEnteringAgainKeepsTheCaretOnTheGapOnce) {
  Open("00/00;1;_");
  TypeText("1");
  PumpMessages();
  EXPECT_THROW(Edit->ValidateEdit(), EDBEditError);
  Edit->Perform(CM_ENTER);
  int start, stop;
  Edit->GetSel(start, stop);
  EXPECT_EQ(start, 1) << "no select-all on the re-entry";
  EXPECT_EQ(stop, 2);
  Edit->Perform(CM_ENTER);
  Edit->GetSel(start, stop);
  EXPECT_EQ(stop - start, 5) << "the next entry selects all again";
}

TEST_F(MaskEdit, PasteKeysGoThroughTheMask) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
  } cases[] = {{"Ctrl+V", 'V', TShiftState{ssCtrl}}, {"Shift+Insert", VK_INSERT, TShiftState{ssShift}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("00/00;1;_");
    Clipboard()->SetAsText("1234");
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_EQ(Edit->GetEditText(), "12.34") << "typed position by position, the literal skipped";
    EXPECT_TRUE(Edit->GetModified());
    // A clipboard without text pastes nothing: the selected text stays.
    Edit->SelectAll();
    Clipboard()->SetAsText("");
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_EQ(Edit->GetEditText(), "12.34") << "an empty clipboard";
  }
}

} // namespace
