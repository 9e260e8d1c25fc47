// The calculator editor: the popup calculator writes the editor's text as
// it is used, closes by its keys, turns an error into "0" and starts over
// at every drop-down.
#include "inplace/calculator/calcedit.h"

#include <gtest/gtest.h>

#include <functional>

#include "inplace/core/editdatadefinition.h"
#include "inplace/editors/tests/opencontainer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// A data definition whose value can be refused for editing.
class TSwitchedData : public TdxEditDataDefinition {
public:
  bool CanEditValue() override { return EditValue; }
  bool EditValue = true;
};
class TBoundCalcEdit : public TdxInplaceCalcEdit {
public:
  using TdxInplaceCalcEdit::TdxInplaceCalcEdit;
  // Data keeps a second pointer to the definition handed to the editor, so a test can switch
  // EditValue while the editor uses it.
  TdxEditDataDefinition* CreateDataDefinition() override { return Data = new TSwitchedData; }
  TSwitchedData* Data = nullptr;
};

class CalcEdit : public THostedEditorTest<TBoundCalcEdit, TSwitchedContainer> {
protected:
  void SetUp() override {
    FSaved = FormatSettings();
    // The expected texts, such as "0.66667", are written with a point, whatever the machine's
    // locale says.
    FormatSettings().DecimalSeparator = '.';
    THostedEditorTest::SetUp();
    // Data is null until CreateDataDefinition has run, and a test writes through it, so the
    // definition is asked for here.
    Edit->DataDefinition();
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  void TearDown() override { FormatSettings() = FSaved; }
  // Opens the calculator on `text` by F4.
  TdxPopupCalculator* Open(const std::string& text) {
    Edit->SetEditValue(Variant(text));
    // Cleared after the value is set, so a modified flag seen later comes from the calculator and
    // not from this preparation.
    Edit->SetModified(false);
    Edit->SetFocus();
    PressKey(VK_F4);
    PumpMessages();
    return Edit->Calculator();
  }
  // A null calculator, one without a window and a hidden one all count as closed, so callers can
  // pass on whatever Open returned.
  bool Shown(TdxPopupCalculator* calc) { return calc && calc->HandleAllocated() && IsWindowVisible(calc->Handle()); }

private:
  TFormatSettings FSaved;
};

TEST_F(CalcEdit, ButtonsWriteTheEditorsTextAsTheyArePressed) {
  TdxPopupCalculator* calc = Open("12");
  ASSERT_TRUE(Shown(calc));
  EXPECT_EQ(GetFocus(), calc->Handle()) << "the calculator takes the focus";
  EXPECT_EQ(calc->Editor(), Edit);
  TypeText("+3");
  // "+" leaves 12 on the display as the operand and "3" starts a new entry. The editor follows
  // each step, so it holds 3 before the sum is made.
  EXPECT_EQ(Edit->GetText(), "3");
  EXPECT_TRUE(Edit->GetModified());
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(Shown(calc)) << "Enter computes, then closes";
  EXPECT_FALSE(Edit->ListVisible());
  EXPECT_EQ(Edit->GetText(), "15");
  EXPECT_EQ(GetFocus(), Edit->Handle());
}

// Each case opens on "5". Esc after "7" leaves 7, since a digit typed over the opening value
// replaces it, and Esc after "/0=" leaves "0" in place of "Error". A closing key pressed with
// nothing typed must leave the text unmodified.
TEST_F(CalcEdit, TheKeysThatCloseItAndWhatTheyLeave) {
  struct Case {
    const char* name;
    bool quickClose;
    std::function<void()> keys;
    bool open;          // still open afterwards
    const char* text;   // the editor's text afterwards
    bool modified;
  } cases[] = {
      {"Esc closes without clearing", false, [] { TypeText("7"); PressKey(VK_ESCAPE); }, false, "7", true},
      {"Esc leaves no error behind", false, [] { TypeText("/0="); PressKey(VK_ESCAPE); }, false, "0", true},
      {"the error shows while open", false, [] { TypeText("/0="); }, true, "Error", true},
      {"F4 closes", false, [] { PressKey(VK_F4); }, false, "5", false},
      {"Alt+Up closes", false, [] { PressKey(VK_UP, TShiftState{ssAlt}); }, false, "5", false},
      {"Alt+Down closes", false, [] { PressKey(VK_DOWN, TShiftState{ssAlt}); }, false, "5", false},
      {"= with quick close computes and closes", true, [] { TypeText("*2="); }, false, "10", true},
      {"= without quick close stays open", false, [] { TypeText("*2="); }, true, "10", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetQuickClose(c.quickClose);
    TdxPopupCalculator* calc = Open("5");
    ASSERT_TRUE(Shown(calc));
    c.keys();
    PumpMessages();
    EXPECT_EQ(Shown(calc), c.open);
    EXPECT_EQ(Edit->GetText(), c.text);
    EXPECT_EQ(Edit->GetModified(), c.modified);
    // Cases that leave the calculator open close it here, because F4 in the next Open would
    // otherwise meet an open calculator, which that key closes.
    if (Shown(calc)) calc->ClosePopup(false);
    PumpMessages();
  }
}

TEST_F(CalcEdit, ANewDropDownRebuildsTheCalculatorWithTheEditorsSettings) {
  TdxPopupCalculator* calc = Open("4");
  ASSERT_TRUE(Shown(calc));
  // Leaves "4 +" pending and, with the next key, 4 in memory, so the second drop-down has
  // something to forget.
  TypeText("+");
  PressKey('M', TShiftState{ssCtrl});  // memory store
  EXPECT_NE(calc->Memory(), 0);
  const HWND first = calc->Handle();
  PressKey(VK_ESCAPE);
  PumpMessages();

  // Changed while the calculator is closed; the next drop-down has to pick the values up.
  Edit->SetPrecision(5);
  Edit->SetButtonStyle(bsFlat);
  Edit->SetBeepOnError(false);
  Edit->SetShowButtonFrame(true);
  calc = Open("2");
  ASSERT_TRUE(Shown(calc));
  EXPECT_NE(calc->Handle(), first) << "a window made again";
  EXPECT_EQ(calc->Memory(), 0) << "memory forgotten";
  EXPECT_EQ(calc->Precision(), 5);
  EXPECT_EQ(calc->ButtonStyle(), bsFlat);
  EXPECT_FALSE(calc->BeepOnError());
  EXPECT_TRUE(calc->ShowButtonFrame());
  // Nothing in this test sets it, and the base class starts with true: the dropped-down calculator
  // goes without a focus rectangle.
  EXPECT_FALSE(calc->ShowFocusRect());
  // A surviving "4 +" would make this 4 + 2 = 6.
  TypeText("=");
  EXPECT_EQ(Edit->GetText(), "2") << "no pending addition from the last drop-down";
  TypeText("/3=");
  EXPECT_EQ(Edit->GetText(), "0.66667") << "five digits";
  PressKey(VK_ESCAPE);
  PumpMessages();
}

TEST_F(CalcEdit, AValueThatCannotBeEditedOrChangedStaysAsItWas) {
  Edit->Data->EditValue = false;
  int dropDowns = 0;
  Edit->OnDropDown = [&](TObject*) { ++dropDowns; };
  TdxPopupCalculator* calc = Open("8");
  EXPECT_FALSE(Shown(calc)) << "a read-only cell opens nothing";
  EXPECT_EQ(dropDowns, 0);

  // Now the value may be edited, but the container refuses the modification. The calculator opens
  // and takes 8 + 1 =, while the editor keeps "8" and stays unmodified.
  Edit->Data->EditValue = true;
  Container->Modify = false;
  calc = Open("8");
  ASSERT_TRUE(Shown(calc)) << "the calculator still works";
  EXPECT_EQ(dropDowns, 1);
  TypeText("+1=");
  EXPECT_EQ(Edit->GetText(), "8");
  EXPECT_FALSE(Edit->GetModified());
  PressKey(VK_ESCAPE);
  PumpMessages();
}

TEST(PopupCalculator, WithoutAnEditorItShowsZeroAndWritesNothing) {
  TdxPopupCalculator calc(nullptr);
  EXPECT_TRUE(calc.IsPopup());
  // With a display of its own this would show 7. The text comes from the editor, and without one
  // it stays "0".
  calc.ExecuteButton(cbNum7);
  std::string s;
  calc.GetDisplayText(s);
  EXPECT_EQ(s, "0");
}

} // namespace
