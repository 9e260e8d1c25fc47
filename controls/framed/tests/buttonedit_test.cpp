// The control button and the button edit: presses, repeats, glyph cells,
// shortcuts, refused typing, button placement and stored glyphs.
#include "controls/framed/buttonedit.h"

#include <gtest/gtest.h>

#include "controls/tests/fakethemes.h"
#include "controls/tests/keyinput.h"
#include "platform/classes/filer.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;

namespace {
// Checks the button edit through a shared fixture, and the plain control button on a form of its
// own. The fixture's click handler adds to Clicks, which lets a test tell a button press from
// typing. Tests that send keys show the form and focus the edit first. The control button test is
// one sequence, where later steps start from the state the earlier ones left.
class ButtonEditTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(10, 10, 300, 200);
    Edit = new TRzButtonEdit(Form.get());
    Edit->SetName("Edit1");
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 121, 21);
    Edit->OnButtonClick = [this](TObject*) { ++Clicks; };
  }
  TFormPtr<TForm> Form;
  TRzButtonEdit* Edit = nullptr;
  int Clicks = 0;
};
} // namespace

TEST_F(ButtonEditTest, F4ClicksTheButtonAndTypesNothing) {
  Form->Show();
  FocusOn(Edit);
  KeyTo(Edit, VK_F4);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Edit->Text(), "");
  // A plain letter after F4 shows that the edit still takes typing; it arrives in lower case
  // because no Shift is sent.
  KeyTo(Edit, 'A');
  EXPECT_EQ(Edit->Text(), "a");
}

TEST_F(ButtonEditTest, RefusedTypingLeavesTheText) {
  Edit->SetText("keep");
  Edit->SetAllowKeyEdit(false);
  Form->Show();
  FocusOn(Edit);
  // Characters, the two deleting keys and the clipboard messages reach an edit by different
  // routes, so each is tried before the one comparison.
  CharsTo(Edit, "xy");
  KeyTo(Edit, VK_BACK);
  KeyTo(Edit, VK_DELETE);
  Edit->Perform(WM_CUT);
  Edit->Perform(WM_PASTE);
  EXPECT_EQ(Edit->Text(), "keep");
}

TEST_F(ButtonEditTest, SecondButtonWidensTheMargin) {
  Form->Show();
  SetForegroundWindow(Form->Handle());
  TRect before = Edit->EditArea();
  int mainLeft = Edit->Buttons()->Left();
  int main = Edit->ButtonWidth(), alt = Edit->AltBtnWidth();
  // The pair grows to the left. With both buttons 17 wide, it would be 34 wide, start 17 further
  // left and take 17 from the right of the text area.
  Edit->SetAltBtnVisible(true);
  EXPECT_EQ(Edit->Buttons()->Width(), main + alt);
  EXPECT_EQ(Edit->Buttons()->Left(), mainLeft - alt);
  EXPECT_EQ(Edit->GetButton(1)->Left(), main) << "right of the main button";
  EXPECT_EQ(Edit->EditArea().Right, before.Right - alt);
  // Too low for its font: grows.
  Edit->SetHeight(5);
  EXPECT_GT(Edit->Height(), 5);
}

TEST_F(ButtonEditTest, CustomGlyphsAreStoredStockOnesNot) {
  std::string stock = WriteComponentText(Edit);
  EXPECT_EQ(stock.find("ButtonGlyph"), std::string::npos);
  TBitmap glyph;
  glyph.SetSize(20, 10);
  // Giving the edit a bitmap also switches its kind to bkCustom, and the glyph then appears in the
  // stored text.
  Edit->SetButtonGlyph(&glyph);
  EXPECT_EQ(Edit->ButtonKind(), TButtonKind::bkCustom);
  std::string custom = WriteComponentText(Edit);
  EXPECT_NE(custom.find("ButtonGlyph"), std::string::npos);
}

TEST(ControlButton, PressesRepeatsAndGlyphCells) {
  TNoThemes classic;
  auto form = MakeForm<TForm>();
  form->SetBounds(0, 0, 200, 100);
  auto* b = new TRzControlButton(form.get());
  b->SetParent(form.get());
  b->SetBounds(10, 10, 20, 20);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  SetForegroundWindow(form->Handle());
  PumpMessages();
  MouseDown(b, mbLeft, TPoint{5, 5});
  EXPECT_TRUE(b->ButtonDown());
  // The button is 20 by 20, so a release at 50, 50 lies outside it and must not count as a click.
  MouseUp(b, mbLeft, TPoint{50, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->Hovered());
  b->SetRepeatClicks(true);
  MouseDown(b, mbLeft, TPoint{5, 5});
  ASSERT_NE(b->RepeatClickTimer(), nullptr);
  EXPECT_EQ(b->RepeatClickTimer()->Interval(), 400u);
  // Calling the tick directly avoids waiting for the timer. It clicks once and shortens the
  // interval from 400 to 100; the release inside then adds the second click.
  b->RepeatTick();
  EXPECT_EQ(b->RepeatClickTimer()->Interval(), 100u);
  EXPECT_EQ(clicks, 1);
  MouseUp(b, mbLeft, TPoint{5, 5});
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(b->RepeatClickTimer()->Enabled());
  // Glyph cells: the second shows while disabled.
  TBitmap glyph;
  // The bitmap is twice as wide as high, which gives two cells of 8 by 8. The red square starts at
  // 2 in the first cell, the blue one at 8 + 2 in the second.
  glyph.SetSize(16, 8);
  glyph.Canvas()->Brush()->SetColor(clOlive);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 8});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{2, 2, 6, 6});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{10, 2, 14, 6});
  b->SetGlyph(&glyph);
  EXPECT_EQ(b->NumGlyphs(), 2);
  auto enabled = RenderControl(form.get());
  // An 8-pixel cell centred in the 20-pixel button starts at 6, so its square covers 8 to 11 and
  // takes in the middle, 10. The other 10 is the button's offset on the form.
  EXPECT_EQ(enabled->Canvas()->Pixels(10 + 10, 10 + 10), clRed);
  b->SetEnabled(false);
  auto disabled = RenderControl(form.get());
  EXPECT_EQ(disabled->Canvas()->Pixels(10 + 10, 10 + 10), clBlue);
}
