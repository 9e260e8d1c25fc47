// The progress bar: its range rules, the value it shows for edit values
// and texts, the peak that follows the highest position, and its text.
#include "editors_ext/progressbar/progressbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors_ext/progressbar/progressbarview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/font.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

namespace {

// Exercises the settings object alone first, then a bar living on a form. The property tests build
// the settings with a null owner and need no window, so what they read back comes straight from
// the setters. The control tests share a fixture that gives each of them a new form with one named
// bar, and they show what the control adds: clamping, automatic height and streaming.
TEST(ProgressBarPropertiesTest, RangeRules) {
  TcxProgressBarProperties p(nullptr);
  p.SetOverloadValue(90);
  p.SetPeakValue(95);
  p.SetMax(50);  // lowers the overload value and the peak
  EXPECT_EQ(p.Max(), 50);
  EXPECT_EQ(p.OverloadValue(), 50);
  EXPECT_EQ(p.PeakValue(), 50);
  p.SetMax(0);  // not above Min: ignored
  EXPECT_EQ(p.Max(), 50);
  p.SetMin(70);  // above Max: raises Max and the rest
  EXPECT_EQ(p.Min(), 70);
  EXPECT_EQ(p.Max(), 70);
  EXPECT_EQ(p.OverloadValue(), 70);
  EXPECT_EQ(p.PeakValue(), 70);
  // With Max back at 200 the range is 70 to 200, so the overload values below are cut at opposite
  // ends: 500 to 200 and -5 to 70.
  p.SetMax(200);
  p.SetOverloadValue(500);
  EXPECT_EQ(p.OverloadValue(), 200);
  p.SetOverloadValue(-5);
  EXPECT_EQ(p.OverloadValue(), 70);
  // A peak size of zero raises an error naming the property, unlike an overload value, which is
  // silently moved into the range.
  EXPECT_TRUE(RaisesContaining<EPropertyError>([&] { p.SetPeakSize(0); }, "PeakSize"));
}

TEST(ProgressBarPropertiesTest, ValuesToPositions) {
  struct Case {
    const char* name;
    Variant value;
    int position;
    const char* percentText;
  };
  // Text counts only when all of it, apart from surrounding spaces, is an integer. A double is not
  // rounded: 4.5 gives 0. The range stays 0 to 100, so position and percentage agree, and 150 is
  // not cut at this level.
  const Case cases[] = {
      {"integer", Variant(42), 42, "42 %"},
      {"64-bit", Variant(int64_t{7}), 7, "7 %"},
      {"integer text", Variant("42"), 42, "42 %"},
      {"text with a letter", Variant("4a2"), 0, "0 %"},
      {"lone minus", Variant("-"), 0, "0 %"},
      {"inner minus", Variant("1-2"), 0, "0 %"},
      {"negative text", Variant(" -3 "), -3, "-3 %"},
      {"double", Variant(4.5), 0, "0 %"},
      {"null", Null(), 0, "0 %"},
      {"beyond the range", Variant(150), 150, "150 %"},
  };
  TcxProgressBarProperties p(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant display;
    // One settings object serves all the cases, so a refused value has to store 0. If "4a2" left
    // the position alone, the 7 or 42 of an earlier case would still be there.
    p.PrepareDisplayValue(c.value, display, false);
    EXPECT_EQ(display.AsInteger(), c.position);
    EXPECT_EQ(p.CurrentPosition(), c.position);
    EXPECT_EQ(p.GetDisplayText(c.value), c.percentText);
  }
  p.SetShowTextStyle(cxtsPosition);
  EXPECT_EQ(p.GetDisplayText(Variant(42)), "42");
}

TEST(ProgressBarPropertiesTest, PeakFollowsTheHighestPosition) {
  TcxProgressBarProperties p(nullptr);
  // The peak is asked for after each step, so 60 is seen while it is current, and the lower 30 and
  // 5 must not pull it down.
  for (int position : {10, 60, 30, 5}) {
    p.SetCurrentPosition(position);
    p.GetRealPeakValue();
  }
  EXPECT_EQ(p.GetRealPeakValue(), 60);
  EXPECT_EQ(p.PeakValue(), 60);
  p.SetPeakValue(500);  // beyond Max: the effective peak stays inside
  EXPECT_EQ(p.GetRealPeakValue(), 100);
}

class ProgressBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Bar = new TcxProgressBar(Form.get());
    Bar->SetName("Bar");
    Bar->SetParent(Form.get());
  }
  TFormPtr<TForm> Form;
  // The form is passed as the bar's owner, so this is a plain pointer that the fixture never
  // deletes.
  TcxProgressBar* Bar = nullptr;
};

TEST_F(ProgressBarTest, PositionIsClampedAndNeverFocused) {
  // The control clamps to its range, 150 to 100 and -4 to 0, whereas the settings object keeps
  // such values as given.
  Bar->SetPosition(150);
  EXPECT_EQ(Bar->Position(), 100);
  EXPECT_EQ(Bar->EditValue().AsInteger(), 100);
  Bar->SetPosition(-4);
  EXPECT_EQ(Bar->Position(), 0);
  Bar->SetPosition(37);
  EXPECT_EQ(Bar->ActiveProgressBarProperties()->CurrentPosition(), 37);
  EXPECT_FALSE(Bar->CanFocus());
  EXPECT_EQ(Bar->Width(), 121);
}

TEST_F(ProgressBarTest, AutoSizeGivesARowOfText) {
  Form->Show();
  Bar->Style()->Font()->SetSize(14);
  Bar->SetBounds(0, 0, 150, 5);
  TcxScreenCanvas canvas;
  canvas.SetFont(Bar->Style()->Font());
  // The border is measured from the laid-out bar, so the expected height holds for whatever border
  // the style draws. The requested height of 5 gives way to the text row until automatic sizing is
  // switched off.
  const int border = Bar->Height() - Bar->EditViewInfo()->ClientRect.Height();
  EXPECT_EQ(Bar->Height(), canvas.TextHeight("Wg") + 4 + border);
  Bar->SetAutoSize(false);
  Bar->SetBounds(0, 0, 150, 5);
  EXPECT_EQ(Bar->Height(), 5);
}

TEST_F(ProgressBarTest, SettingsSurviveFormText) {
  TcxProgressBarProperties* p = Bar->Properties();
  p->SetMin(-10);
  p->SetMax(10);
  p->SetBarStyle(cxbsGradientLEDs);
  p->SetShowPeak(true);
  p->SetOrientation(cxorVertical);
  Bar->SetPosition(4);
  std::string text = WriteComponentText(Form.get());
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  // The second form starts out empty, so the bar found here was created by the reader. The lookup
  // relies on the name given in SetUp.
  auto* read = dynamic_cast<TcxProgressBar*>(copy->FindComponent("Bar"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Properties()->Min(), -10);
  EXPECT_EQ(read->Properties()->Max(), 10);
  EXPECT_EQ(read->Properties()->BarStyle(), cxbsGradientLEDs);
  EXPECT_TRUE(read->Properties()->ShowPeak());
  EXPECT_EQ(read->Properties()->Orientation(), cxorVertical);
  EXPECT_EQ(read->Position(), 4);
}

} // namespace
