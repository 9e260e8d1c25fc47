// Speed buttons: clicks, groups that keep one button down, the places of
// glyph and caption, flat frames under the mouse, transparent and embossed
// glyphs, bad settings, and reading them from a form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/speedbutton.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Drives four speed buttons on a visible form with simulated mouse input, setters and messages,
// then checks their state, layout and painted pixels. Each test gets a new form from the fixture,
// and the click handlers append the button's index to one shared string, so the order of clicks is
// checked as well as their number. The drawing tests render the form into a picture and count
// colours within the button's area, which is why the glyphs are plain blocks of colour. The last
// test does without the fixture and reads its buttons from form text.
class SpeedButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 300, 200);
    // Left edges fall at 10, 40, 70 and 100 with a width of 25, so the buttons never overlap and a
    // point inside one belongs to no other.
    for (int i = 0; i < 4; ++i) {
      auto* b = new TSpeedButton(Form.get());
      b->SetName("B" + std::to_string(i));
      b->SetBounds(10 + 30 * i, 10, 25, 25);
      b->SetParent(Form.get());
      // The index is captured by value because the loop variable is gone by the time a click
      // arrives.
      b->OnClick = [this, i](TObject*) { Clicks += std::to_string(i); };
      Buttons.push_back(b);
    }
    Form->Show();
    PumpMessages();
  }
  // Lists the indexes of all buttons that are down, lowest first: "" means none, and "02" would
  // expose two down at once.
  std::string DownOnes() {
    std::string s;
    for (size_t i = 0; i < Buttons.size(); ++i)
      if (Buttons[i]->Down()) s += std::to_string(i);
    return s;
  }
  std::vector<TSpeedButton*> Buttons;
  std::string Clicks;
  // Declared last so that it is destroyed first: the click handlers write to Clicks, which must
  // outlive the form.
  TFormPtr<TForm> Form;
};

// A glyph of `count` square images of `size` pixels: a border of the
// transparent colour (magenta) around a block of the image's colour.
std::unique_ptr<TBitmap> MakeGlyph(int size, std::initializer_list<TColor> colors) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(size * static_cast<int>(colors.size()), size);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, glyph->Width(), size));
  int i = 0;
  for (TColor color : colors) {
    c->Brush()->SetColor(color);
    // With size 16, the second image (i = 1) gets its block at x 18 to 30 and y 2 to 14, leaving a
    // border of 2 pixels on each side.
    c->FillRect(Rect(i * size + 2, 2, i * size + size - 2, size - 2));
    ++i;
  }
  return glyph;
}

} // namespace

TEST_F(SpeedButtonTest, GroupsKeepOneButtonDownAndClicksAreReported) {
  struct TStep {
    const char* name;
    int Click;
    const char* Down;
  };
  // Buttons 0 to 2 form group 1; button 3 is on its own.
  const TStep steps[] = {
      {"a click puts a grouped button down", 1, "1"},
      {"another one takes over", 0, "0"},
      {"clicking the down one keeps it down", 0, "0"},
      {"a button outside the group never stays down", 3, "0"},
      {"the last of the group", 2, "2"},
  };
  for (int i = 0; i < 3; ++i) Buttons[i]->SetGroupIndex(1);
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    MouseClick(Buttons[s.Click], {5, 5});
    EXPECT_EQ(DownOnes(), s.Down);
  }
  // Clicking the button that is already down still reports a click, hence the second 0.
  EXPECT_EQ(Clicks, "10032");

  // All up is allowed once the group says so, and the whole group hears it.
  Buttons[0]->SetAllowAllUp(true);
  EXPECT_TRUE(Buttons[2]->AllowAllUp());
  // Button 2 is still down from the last step, so this click releases it and leaves the group with
  // none down.
  MouseClick(Buttons[2], {5, 5});
  EXPECT_EQ(DownOnes(), "");

  // Code follows the same rules.
  Buttons[1]->SetDown(true);
  Buttons[0]->SetDown(true);
  EXPECT_EQ(DownOnes(), "0");
  // A button outside any group ignores being set down and does not disturb group 1.
  Buttons[3]->SetDown(true);
  EXPECT_EQ(DownOnes(), "0");
  Buttons[0]->SetAllowAllUp(false);
  // With all-up forbidden again, the only button down in the group refuses to be released by code.
  Buttons[0]->SetDown(false);
  EXPECT_EQ(DownOnes(), "0");
  Buttons[0]->SetGroupIndex(0);  // leaving the group lets it up
  EXPECT_EQ(DownOnes(), "");
}

TEST_F(SpeedButtonTest, APressThatEndsElsewhereOrOnADisabledButtonDoesNotClick) {
  TSpeedButton* b = Buttons[0];
  MouseDown(b, mbLeft, {5, 5});
  EXPECT_TRUE(b->Pressed());
  // The button is 25 pixels wide, so x = 60 lies outside it. While the mouse button is held, the
  // pressed look follows the pointer out and back in.
  MouseMove(b, {60, 5});
  EXPECT_FALSE(b->Pressed());
  MouseMove(b, {6, 6});
  EXPECT_TRUE(b->Pressed());
  MouseMove(b, {60, 5});
  MouseUp(b, mbLeft, {60, 5});
  EXPECT_FALSE(b->Pressed());
  b->SetEnabled(false);
  MouseClick(b, {5, 5});
  // All four buttons write to Clicks, so an empty string shows that none of them clicked.
  EXPECT_EQ(Clicks, "");
}

TEST_F(SpeedButtonTest, GlyphAndCaptionArePlacedByLayoutMarginAndSpacing) {
  struct TCase {
    const char* name;
    TButtonLayout Layout;
    int Margin;
    int Spacing;
    TRect Glyph;
    int TextLeftOrTop;  // where the caption begins along the layout
  };
  TSpeedButton* b = Buttons[0];
  b->SetBounds(0, 0, 100, 60);
  auto glyph = MakeGlyph(16, {clRed});
  b->SetGlyph(glyph.get());
  b->SetCaption("Wg");
  TRect glyphRect, textRect;
  // This first call only measures the caption. Its size depends on the font, so the expected
  // places below are computed from tw and th.
  b->CalcLayout(Rect(0, 0, 100, 60), glyphRect, textRect);
  const int tw = textRect.Width(), th = textRect.Height();
  ASSERT_GT(tw, 0);
  // Worked for the 100 by 60 area and the 16-pixel glyph: a right margin of 5 puts the glyph at
  // 100 - 5 - 16 = 79, and spacing 4 ends the text at 75. A margin of -1 centres the pair, and a
  // spacing of -1 as well splits the free width into three equal gaps. A bottom margin of 3 gives
  // 60 - 3 - 16 = 41, with the text ending at 39.
  const TCase cases[] = {
      {"centred with the spacing between", blGlyphLeft, -1, 4, Bounds((100 - 16 - 4 - tw) / 2, 22, 16, 16),
       (100 - 16 - 4 - tw) / 2 + 20},
      {"a margin from the left", blGlyphLeft, 5, 4, Bounds(5, 22, 16, 16), 25},
      {"a margin from the right", blGlyphRight, 5, 4, Bounds(79, 22, 16, 16), 75 - tw},
      {"shared space", blGlyphLeft, -1, -1, Bounds((100 - 16 - tw) / 3, 22, 16, 16),
       2 * ((100 - 16 - tw) / 3) + 16},
      {"a margin from the top", blGlyphTop, 3, 2, Bounds(42, 3, 16, 16), 21},
      {"a margin from the bottom", blGlyphBottom, 3, 2, Bounds(42, 41, 16, 16), 39 - th},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    b->SetLayout(c.Layout);
    b->SetMargin(c.Margin);
    b->SetSpacing(c.Spacing);
    b->CalcLayout(Rect(0, 0, 100, 60), glyphRect, textRect);
    EXPECT_EQ(glyphRect, c.Glyph);
    // Only the coordinate along the layout is compared for the caption: left for side by side, top
    // for stacked.
    bool horizontal = c.Layout == blGlyphLeft || c.Layout == blGlyphRight;
    EXPECT_EQ(horizontal ? textRect.Left : textRect.Top, c.TextLeftOrTop);
  }
}

TEST_F(SpeedButtonTest, GlyphsDrawTransparentAndByState) {
  TSpeedButton* b = Buttons[0];
  b->SetBounds(10, 10, 40, 40);
  b->SetFlat(true);
  auto strip = MakeGlyph(16, {clRed, clLime, clBlue, clYellow});
  b->SetGlyph(strip.get());
  EXPECT_EQ(b->NumGlyphs(), 4);  // a strip of squares
  // Only a grouped button stays down, so the "down" case needs a group index.
  b->SetGroupIndex(5);
  auto client = [&] { return ClientOnPicture(Form.get(), b->BoundsRect()); };
  struct TCase {
    const char* name;
    std::function<void()> Set;
    TColor Shown;
  };
  // The cases build on each other: the button is still down when it is disabled, and the disabled
  // image wins. Red is the first image, lime the second and yellow the fourth.
  const TCase cases[] = {
      {"up", [] {}, clRed},
      {"down", [&] { b->SetDown(true); }, clYellow},
      {"disabled", [&] { b->SetEnabled(false); }, clLime},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.Set();
    auto picture = RenderControl(Form.get());
    EXPECT_GT(CountColor(*picture, client(), c.Shown), 0);
    EXPECT_EQ(CountColor(*picture, client(), clFuchsia), 0);
  }
  // Without a disabled image the glyph is embossed in the system's colours.
  b->SetNumGlyphs(1);
  auto picture = RenderControl(Form.get());
  EXPECT_EQ(CountColor(*picture, client(), clRed), 0);
  EXPECT_EQ(CountColor(*picture, client(), clFuchsia), 0);
  // The button is still disabled here. clBtnShadow names a system colour, so it must be turned
  // into its RGB value before it can match pixels.
  EXPECT_GT(CountColor(*picture, client(), ColorToRGB(clBtnShadow)), 0);
}

TEST_F(SpeedButtonTest, AFlatButtonShowsItsFrameOnlyUnderTheMouse) {
  TSpeedButton* b = Buttons[0];
  b->SetFlat(true);
  TRect edge = ClientOnPicture(Form.get(), Bounds(b->Left(), b->Top(), b->Width(), 1));
  // Looks at the top pixel row of the button. Where the form's face colour shows there, no frame
  // has been drawn.
  auto face = [&] {
    auto picture = RenderControl(Form.get());
    return AreaHasColor(*picture, edge, clBtnFace);
  };
  EXPECT_TRUE(face());
  b->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_FALSE(face());
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(face());
  // A button that is not flat has its frame without the mouse over it.
  b->SetFlat(false);
  EXPECT_FALSE(face());
}

TEST_F(SpeedButtonTest, BadSettingsAreRefusedNamingTheButton) {
  TSpeedButton* b = Buttons[2];
  // The name B2 comes from SetUp and must appear in the message.
  EXPECT_RAISES(EInvalidOperation, b->SetNumGlyphs(5), "NumGlyphs of speed button 'B2' must lie between 1 and 4, not 5");
  EXPECT_RAISES(EInvalidOperation, b->SetMargin(-2),
                "Margin of speed button 'B2' must lie between -1 and 2147483647, not -2");
  EXPECT_RAISES(EInvalidOperation, b->SetGroupIndex(-1),
                "GroupIndex of speed button 'B2' must lie between 0 and 2147483647, not -1");
  // The refused values left the old settings in place; -1 is itself a legal margin.
  EXPECT_EQ(b->NumGlyphs(), 1);
  EXPECT_EQ(b->Margin(), -1);
}

TEST(SpeedButton, AFormMayGiveTheDownButtonOfAGroup) {
  // GroupIndex stands before Down because a button without a group does not stay down.
  std::string text = R"(object F: TForm
  object A: TSpeedButton
    GroupIndex = 3
    Down = True
    Caption = 'Вирізати'
    Flat = True
    Margin = 4
    Layout = blGlyphTop
  end
  object B: TSpeedButton
    GroupIndex = 3
  end
end
)";
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, form.get());
  auto* a = dynamic_cast<TSpeedButton*>(form->FindComponent("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Down());
  EXPECT_TRUE(a->Flat());
  EXPECT_EQ(a->Margin(), 4);
  EXPECT_EQ(a->Layout(), blGlyphTop);
  EXPECT_EQ(a->Caption(), "Вирізати");
  std::string written = WriteComponentText(form.get());
  // B is not down, so the line found in the written text can only come from A.
  EXPECT_NE(written.find("Down = True"), std::string::npos) << written;
}
