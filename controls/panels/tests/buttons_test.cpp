// The family's buttons: presses tracked by the mouse, default and cancel
// keys, groups, stock kinds and glyph cells, and the hot-track look.
#include "controls/panels/rzbuttons.h"

#include <gtest/gtest.h>

#include "controls/framed/framededit.h"
#include "controls/tests/fakethemes.h"
#include "controls/tests/keyinput.h"
#include "platform/classes/filer.h"
#include "platform/controls/panel.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;

namespace {
// Drives the buttons through simulated mouse and key input and checks the recorded clicks, the
// button state, rendered pixels and the stored component text. The fixture builds a form with an
// edit and two buttons, and each button's click handler adds its name to Clicks, so a test sees
// both how many clicks came and in which order. The form is not shown by the fixture: tests that
// need focus or a foreground window show it themselves.
class ButtonTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(10, 10, 300, 200);
    Edit = new TRzEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 100, 21);
    Ok = MakeButton("Ok", 10, 50);
    Other = MakeButton("Other", 100, 50);
  }
  TRzButton* MakeButton(const std::string& name, int x, int y) {
    auto* b = new TRzButton(Form.get());
    b->SetName(name);
    b->SetParent(Form.get());
    b->SetBounds(x, y, 75, 25);
    // The name is captured by value, since the parameter is a reference that may be gone when the
    // click comes.
    b->OnClick = [this, name](TObject*) { Clicks.push_back(name); };
    return b;
  }
  std::vector<std::string> Clicks;
  // Owns the controls, so the raw pointers below are not deleted by the tests. Declared after
  // Clicks, it is destroyed first, and the handlers never outlive the list they write to.
  TFormPtr<TForm> Form;
  TRzEdit* Edit = nullptr;
  TRzButton* Ok = nullptr;
  TRzButton* Other = nullptr;
};
} // namespace

TEST_F(ButtonTest, PressReleasedOutsideGivesNoClick) {
  Form->Show();
  // A press needs the button to take the focus, so the form is brought to the front and its
  // messages are handled before the first one.
  SetForegroundWindow(Form->Handle());
  PumpMessages();
  MouseDown(Ok, mbLeft, TPoint{10, 10});
  EXPECT_TRUE(Ok->PressedLook());
  // The point is in the button's own coordinates: 200 lies beyond its width of 75, so the pressed
  // look goes while the mouse button is still held.
  MouseMove(Ok, TPoint{200, 10});
  EXPECT_FALSE(Ok->PressedLook());
  MouseUp(Ok, mbLeft, TPoint{200, 10});
  EXPECT_TRUE(Clicks.empty());
  MouseDown(Ok, mbLeft, TPoint{10, 10});
  MouseMove(Ok, TPoint{200, 10});
  // Coming back inside before the release restores the press, and this time the release counts as
  // a click.
  MouseMove(Ok, TPoint{12, 12});
  EXPECT_TRUE(Ok->PressedLook());
  MouseUp(Ok, mbLeft, TPoint{12, 12});
  EXPECT_EQ(Clicks, std::vector<std::string>{"Ok"});
  // A button that cannot take the focus is not pressed.
  Other->SetEnabled(false);
  MouseClick(Other, TPoint{5, 5});
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(ButtonTest, DefaultAndCancelKeys) {
  Ok->SetDefault(true);
  Other->SetCancel(true);
  Form->Show();
  // The key checks mean nothing unless the edit really has the focus, so the test stops here if it
  // does not.
  ASSERT_TRUE(FocusOn(Edit));
  KeyTo(Edit, VK_RETURN);
  EXPECT_EQ(Clicks, std::vector<std::string>{"Ok"});
  KeyTo(Edit, VK_ESCAPE);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"Ok", "Other"}));
  // With the third argument set, Enter reaches no button and the count stays at 2.
  KeyTo(Edit, VK_RETURN, true);
  EXPECT_EQ(Clicks.size(), 2u);
  // With the focus on another button, Enter clicks that one.
  ASSERT_TRUE(FocusOn(Other));
  EXPECT_TRUE(Other->ShowsDefault());
  EXPECT_FALSE(Ok->ShowsDefault());
  KeyTo(Other, VK_RETURN);
  EXPECT_EQ(Clicks.back(), "Other");
  // The modal result goes to the form.
  Ok->SetModalResult(mrOk);
  Ok->Click();
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(ButtonTest, GroupsKeepOneButtonDown) {
  Ok->SetGroupIndex(1);
  Other->SetGroupIndex(1);
  Ok->SetDown(true);
  Other->SetDown(true);
  EXPECT_FALSE(Ok->Down());
  EXPECT_TRUE(Other->Down());
  Other->SetDown(false);
  EXPECT_TRUE(Other->Down()) << "without AllowAllUp the down button stays down";
  // Set on one button, the flag holds for its whole group, which is why Ok reports it too.
  Other->SetAllowAllUp(true);
  EXPECT_TRUE(Ok->AllowAllUp());
  Other->SetDown(false);
  EXPECT_FALSE(Other->Down());
  // This button was given no group, so SetDown(true) has no effect on it.
  TRzButton* alone = MakeButton("Alone", 0, 100);
  alone->SetDown(true);
  EXPECT_FALSE(alone->Down());
}

TEST_F(ButtonTest, StockKindsAndGlyphCells) {
  auto* bit = new TRzBitBtn(Form.get());
  bit->SetParent(Form.get());
  bit->SetKind(bkOK);
  EXPECT_EQ(bit->Caption(), "OK");
  EXPECT_TRUE(bit->Default());
  EXPECT_EQ(bit->ModalResult(), 1);
  EXPECT_EQ(bit->NumGlyphs(), 2);
  EXPECT_EQ(bit->Glyph()->Width(), 32);
  // The result no longer matches the 1 that came with bkOK, so the button stops counting as a
  // stock kind.
  bit->SetModalResult(2);
  EXPECT_EQ(bit->Kind(), bkCustom);
  struct Case {
    int w, h, numGlyphs;
  };
  // The cell count comes from width over height: 64 / 16 gives 4. A ratio of 5, or a width of 20
  // that is no multiple of 16, falls back to one cell.
  for (Case c : {Case{64, 16, 4}, Case{80, 16, 1}, Case{20, 16, 1}}) {
    TBitmap glyph;
    glyph.SetSize(c.w, c.h);
    bit->SetGlyph(&glyph);
    EXPECT_EQ(bit->NumGlyphs(), c.numGlyphs) << c.w << "x" << c.h;
  }
}

TEST_F(ButtonTest, DisabledBitButtonShowsTheSecondCell) {
  TNoThemes classic;
  auto* bit = new TRzBitBtn(Form.get());
  bit->SetParent(Form.get());
  bit->SetBounds(0, 100, 98, 26);
  TBitmap glyph;
  // Two cells of 16 pixels: the red square starts at 4 in the first, the blue one at 16 + 4 = 20
  // in the second. Offset 8 from the glyph area's corner therefore hits the middle of whichever
  // square is drawn.
  glyph.SetSize(32, 16);
  glyph.Canvas()->Brush()->SetColor(clOlive);
  glyph.Canvas()->FillRect(TRect{0, 0, 32, 16});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{4, 4, 12, 12});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{20, 4, 28, 12});
  bit->SetGlyph(&glyph);
  Form->Show();
  SetForegroundWindow(Form->Handle());
  TRect area = bit->GlyphArea();
  auto picture = RenderControl(bit);
  EXPECT_EQ(picture->Canvas()->Pixels(area.Left + 8, area.Top + 8), clRed);
  bit->SetEnabled(false);
  picture = RenderControl(bit);
  EXPECT_EQ(picture->Canvas()->Pixels(area.Left + 8, area.Top + 8), clBlue);
}

TEST_F(ButtonTest, HotTrackLetsTheParentShowInTheCorners) {
  TNoThemes classic;
  Form->SetColor(clLime);
  Ok->SetHotTrack(true);
  EXPECT_TRUE(Ok->ParentShowsThrough());
  Form->Show();
  SetForegroundWindow(Form->Handle());
  auto picture = RenderControl(Form.get());
  EXPECT_EQ(picture->Canvas()->Pixels(Ok->Left(), Ok->Top()), clLime);
  EXPECT_NE(picture->Canvas()->Pixels(Ok->Left() + 1, Ok->Top() + 1), clLime);
  // The hover bevel takes the complement of the hover colour's hue.
  EXPECT_EQ(HueOfColor(HueSatLumToColor(200 - 120, 220, 180)), 80);
}

TEST_F(ButtonTest, StockKindsStoreOnlyWhatDiffers) {
  auto* bit = new TRzBitBtn(Form.get());
  bit->SetName("Bit");
  bit->SetParent(Form.get());
  bit->SetKind(bkOK);
  std::string stock = WriteComponentText(bit);
  EXPECT_NE(stock.find("Kind = bkOK"), std::string::npos);
  // A plain substring search, so "Glyph" also rules out NumGlyphs and Glyph.Data.
  for (const char* absent : {"Glyph", "Caption", "ModalResult", "Default"})
    EXPECT_EQ(stock.find(absent), std::string::npos) << absent;
  // Once the kind is custom it no longer implies the other values, so glyph, caption and result
  // must be written out or they would be lost on loading.
  bit->SetModalResult(2);
  std::string custom = WriteComponentText(bit);
  EXPECT_NE(custom.find("Glyph.Data"), std::string::npos);
  EXPECT_NE(custom.find("ModalResult = 2"), std::string::npos);
  EXPECT_NE(custom.find("Caption = 'OK'"), std::string::npos);
}
