// The track bar: its setting rules, positions from values, and the
// position and selection under keys and the mouse.
#include "editors_ext/trackbar/trackbar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors_ext/trackbar/trackbarview.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

// Checks the track bar's settings on a bare properties object, then the behaviour of a bar on a
// form. The form tests share a fixture whose bar starts with the range 0..10 at position 0 and
// counts its OnChange events. Tests with real input call ShowAndFocus first. Where the thumb's
// place matters after SetPosition, they pump messages before reading its rectangle, so that it
// belongs to the new position.
TEST(TrackBarPropertiesTest, SettingRules) {
  TcxTrackBarProperties p(nullptr);
  p.SetMax(p.Min());  // not above Min: ignored
  EXPECT_EQ(p.Max(), 10);
  // Negative widths and frequencies are quietly raised to 0, whereas a bad PageSize or TickSize,
  // below, raises an exception.
  p.SetBorderWidth(-3);
  EXPECT_EQ(p.BorderWidth(), 0);
  p.SetFrequency(-1);
  EXPECT_EQ(p.Frequency(), 0);
  // Max was 10. Min and Max may become equal this way, although SetMax itself refuses a value
  // equal to Min.
  p.SetMin(20);  // raises Max
  EXPECT_EQ(p.Max(), 20);
  EXPECT_TRUE(RaisesContaining<EPropertyError>([&] { p.SetPageSize(0); }, "PageSize"));
  EXPECT_TRUE(RaisesContaining<EPropertyError>([&] { p.SetTickSize(-1); }, "TickSize"));
}

TEST(TrackBarPropertiesTest, PositionsOfValues) {
  struct Case {
    const char* name;
    Variant value;
    int position;  // not clamped
    const char* text;  // clamped
  };
  // Blanks around a number are accepted, but text that is no whole number counts as 0, and so does
  // a double: 2.5 is not rounded.
  const Case cases[] = {
      {"integer", Variant(7), 7, "7"},
      {"beyond Max", Variant(40), 40, "10"},
      {"integer text", Variant(" 4 "), 4, "4"},
      {"lone minus", Variant("-"), 0, "0"},
      {"inner minus", Variant("1-2"), 0, "0"},
      {"letters", Variant("x"), 0, "0"},
      {"double", Variant(2.5), 0, "0"},
      {"null", Null(), 0, "0"},
  };
  // The default range 0..10 is what turns 40 into the text "10".
  TcxTrackBarProperties p(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.GetPositionFromValue(c.value), c.position);
    EXPECT_EQ(p.GetDisplayText(c.value), c.text);
  }
}

class TrackBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 320, 200);
    // The form owns the bar, so Bar is a plain pointer that stays valid as long as Form does.
    Bar = new TcxTrackBar(Form.get());
    Bar->SetName("Bar");
    Bar->SetParent(Form.get());
    Bar->SetBounds(10, 10, 196, 76);
    // The sender has to be the editor, although the event is held by its properties.
    Bar->Properties()->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, Bar);
      ++Changes;
    };
  }
  // Pumps after both steps, so that the window is up before it takes the focus and the focus has
  // settled before the first input.
  void ShowAndFocus() {
    Form->Show();
    PumpMessages();
    Bar->SetFocus();
    PumpMessages();
  }
  // Returns a copy of the rectangle; after the thumb has moved, call it again.
  TRect Thumb() { return Bar->ActiveTrackBarProperties()->ThumbRect; }
  TPoint ThumbMiddle() {
    TRect t = Thumb();
    return {(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
  }
  TFormPtr<TForm> Form;
  TcxTrackBar* Bar = nullptr;
  int Changes = 0;
};

TEST_F(TrackBarTest, ConstructedState) {
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Bar->EditValue().AsInteger(), 0);
  EXPECT_FALSE(Bar->AutoSize());
  EXPECT_TRUE(Bar->CanFocusOnMouseDown());
  // Asking for the arrow keys keeps them with the bar; dialog handling would otherwise use them to
  // move the focus.
  EXPECT_EQ(Bar->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
}

TEST_F(TrackBarTest, KeysMoveTheThumb) {
  struct Case {
    const char* name;
    int start;
    uint16_t key;
    int position;
  };
  const Case cases[] = {
      {"page down stops at Max", 9, VK_NEXT, 10},
      {"page down", 2, VK_NEXT, 7},
      {"page up", 8, VK_PRIOR, 3},
      {"page up stops at Min", 1, VK_PRIOR, 0},
      {"home", 6, VK_HOME, 0},
      {"end", 6, VK_END, 10},
      {"left", 6, VK_LEFT, 5},
      {"up", 6, VK_UP, 5},
      {"right", 6, VK_RIGHT, 7},
      {"down", 6, VK_DOWN, 7},
      {"right at Max", 10, VK_RIGHT, 10},
  };
  // With a page of 5, 2 + 5 = 7 stays inside the range, while 9 + 5 = 14 is cut to 10.
  Bar->Properties()->SetPageSize(5);
  ShowAndFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar->SetPosition(c.start);
    // Cleared after SetPosition, so that only the events of the key press are counted.
    Changes = 0;
    PressKey(c.key);
    EXPECT_EQ(Bar->Position(), c.position);
    // A whole page is one event, not five, and a key that cannot move the thumb, such as right at
    // 10, fires none.
    EXPECT_EQ(Changes, c.position == c.start ? 0 : 1);
  }
  EXPECT_TRUE(Bar->Modified());
}

TEST_F(TrackBarTest, ShiftSelectsFromTheAnchor) {
  ShowAndFocus();
  Bar->SetPosition(2);
  // The first shifted press fixes the anchor at 2; three presses carry the other end to 5.
  for (int i = 0; i < 3; ++i) PressKey(VK_RIGHT, {ssShift});
  EXPECT_EQ(Bar->Position(), 5);
  EXPECT_EQ(Bar->Properties()->SelectionStart(), 2);
  EXPECT_EQ(Bar->Properties()->SelectionEnd(), 5);
  PressKey(VK_LEFT, {ssShift});
  EXPECT_EQ(Bar->Properties()->SelectionEnd(), 4);
  // Without Shift the thumb moves and the selection stays.
  PressKey(VK_RIGHT);
  EXPECT_EQ(Bar->Position(), 5);
  EXPECT_FALSE(Bar->IsSelecting());
  EXPECT_EQ(Bar->Properties()->SelectionStart(), 2);
  EXPECT_EQ(Bar->Properties()->SelectionEnd(), 4);
  // A new Shift range starts at the new position.
  PressKey(VK_HOME, {ssShift});
  // The anchor is 5, where the thumb stood before Home, and the thumb is now at 0, below it. The
  // two ends are kept in ascending order, so the anchor becomes the end.
  EXPECT_EQ(Bar->Properties()->SelectionStart(), 0);
  EXPECT_EQ(Bar->Properties()->SelectionEnd(), 5);
}

TEST_F(TrackBarTest, ClicksBesideTheThumbStepByOne) {
  ShowAndFocus();
  Bar->SetPosition(5);
  PumpMessages();
  const TPoint middle = ThumbMiddle();
  struct Case {
    const char* name;
    TPoint at;
    int position;
  };
  // The cases build on one another: 5 steps to 6, back to 5, and stays. The first two points are
  // worked out here, with the thumb still at 5.
  const Case cases[] = {
      {"after the thumb", {Thumb().Right + 20, middle.Y}, 6},
      {"before the thumb", {Thumb().Left - 30, middle.Y}, 5},
      {"on the thumb", {0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An X of 0 marks the case whose point is read only now, because the earlier clicks have moved
    // the thumb.
    TPoint at = c.at.X ? c.at : ThumbMiddle();
    MouseClick(Bar, at);
    EXPECT_EQ(Bar->Position(), c.position);
  }
  // At Max a click after the thumb stays at Max.
  Bar->SetPosition(10);
  PumpMessages();
  MouseClick(Bar, {Bar->Width() - 2, ThumbMiddle().Y});
  EXPECT_EQ(Bar->Position(), 10);
}

TEST_F(TrackBarTest, JumpingClickGoesToTheValueUnderTheMouse) {
  Bar->Properties()->SetMin(10);
  Bar->Properties()->SetMax(20);
  Bar->Properties()->SetThumbStep(cxtsJump);
  ShowAndFocus();
  Bar->SetPosition(15);
  PumpMessages();
  TcxCustomTrackBarProperties* p = Bar->ActiveTrackBarProperties();
  MouseClick(Bar, {p->TrackRect.Left, ThumbMiddle().Y});
  EXPECT_EQ(Bar->Position(), 10);
  // 7.5 values past the Min of 10 lies between 17 and 18; cut to a whole pixel it can fall just
  // short of 17.5, and 17 is expected.
  const int at = p->TrackRect.Left + static_cast<int>(7.5 * p->PixelsPerValue);
  // Below the thumb's lower edge, so the press cannot land on the thumb wherever it stands.
  MouseClick(Bar, {at, Thumb().Bottom + 4});
  EXPECT_EQ(Bar->Position(), 17);

  // Ranges wider than 2^31: the end clicked is the end reached.
  struct Case {
    const char* name;
    int32_t min, max;
  };
  const Case cases[] = {
      {"-2e9 to 2e9", -2000000000, 2000000000},
      {"the whole 32-bit range", INT32_MIN, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar->Properties()->SetMax(c.max);
    Bar->Properties()->SetMin(c.min);
    Bar->SetPosition(0);
    PumpMessages();
    MouseClick(Bar, {Bar->Width() - 2, Thumb().Bottom + 4});
    EXPECT_EQ(Bar->Position(), c.max);
    MouseClick(Bar, {p->TrackRect.Left, Thumb().Bottom + 4});
    EXPECT_EQ(Bar->Position(), c.min);
    // Worked out in double, because 2000000000 less -2000000000 is 4000000000, which does not fit
    // in 32 bits.
    const double range = static_cast<double>(c.max) - c.min;
    MouseClick(Bar, {p->TrackRect.Left + static_cast<int>(0.75 * range * p->PixelsPerValue), Thumb().Bottom + 4});
    // One pixel covers 1 / PixelsPerValue values, so a click cannot be expected to hit closer than
    // that.
    EXPECT_NEAR(static_cast<double>(Bar->Position()), c.min + 0.75 * range, 1 / p->PixelsPerValue)
        << "three quarters along";
  }
}

TEST_F(TrackBarTest, DraggingTheThumb) {
  ShowAndFocus();
  Bar->SetPosition(2);
  PumpMessages();
  const TPoint from = ThumbMiddle();
  // The mouse comes onto the bar, then presses the thumb.
  MouseMove(Bar, from);
  MouseDown(Bar, mbLeft, from);
  EXPECT_TRUE(Bar->ActiveTrackBarProperties()->MouseState & cxtbMousePressed);
  // Half the width to the right is half the range.
  MouseMove(Bar, {from.X + Bar->Width() / 2, from.Y}, {ssLeft});
  // The bar is 196 wide, so the mouse went 98 pixels; half of 0..10 is 5, added to the starting 2.
  EXPECT_EQ(Bar->Position(), 7);
  // Far outside the bar, yet the drag goes on, and the position stops at Max.
  MouseMove(Bar, {Bar->Width() * 3, from.Y}, {ssLeft});
  EXPECT_EQ(Bar->Position(), 10);
  MouseUp(Bar, mbLeft, {Bar->Width() * 3, from.Y});
  EXPECT_FALSE(Bar->ActiveTrackBarProperties()->MouseState & cxtbMousePressed);
  // The capture has to end with the button, or later mouse input would keep coming to the bar.
  EXPECT_FALSE(Bar->MouseCapture());
}

TEST_F(TrackBarTest, CtrlPressOnTheThumbClearsTheSelection) {
  Bar->Properties()->SetSelectionStart(2);
  Bar->Properties()->SetSelectionEnd(6);
  ShowAndFocus();
  MouseDown(Bar, mbLeft, ThumbMiddle(), {ssCtrl});
  MouseUp(Bar, mbLeft, ThumbMiddle());
  // Cleared means both ends at 0, not both at the current position.
  EXPECT_EQ(Bar->Properties()->SelectionStart(), 0);
  EXPECT_EQ(Bar->Properties()->SelectionEnd(), 0);
}

TEST_F(TrackBarTest, HoverLightsTheThumb) {
  ShowAndFocus();
  MouseMove(Bar, ThumbMiddle());
  EXPECT_TRUE(Bar->ActiveTrackBarProperties()->MouseState & cxtbMouseOverThumb);
  // Near the top right corner: still inside the bar, but away from the thumb, which stands at 0 on
  // the left.
  MouseMove(Bar, {Bar->Width() - 3, 3});
  EXPECT_FALSE(Bar->ActiveTrackBarProperties()->MouseState & cxtbMouseOverThumb);
}

TEST_F(TrackBarTest, SettingsSurviveFormText) {
  TcxTrackBarProperties* p = Bar->Properties();
  p->SetMin(-5);
  p->SetMax(5);
  p->SetTickType(tbttValueNumber);
  p->SetTickMarks(cxtmBoth);
  p->SetOrientation(tboVertical);
  Bar->SetPosition(3);
  std::string text = WriteComponentText(Form.get());
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  // The new form began without a bar, so this one was created from the text; it is found by the
  // name SetUp gave the original.
  auto* read = dynamic_cast<TcxTrackBar*>(copy->FindComponent("Bar"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Properties()->Min(), -5);
  EXPECT_EQ(read->Properties()->Max(), 5);
  EXPECT_EQ(read->Properties()->TickType(), tbttValueNumber);
  EXPECT_EQ(read->Properties()->TickMarks(), cxtmBoth);
  EXPECT_EQ(read->Properties()->Orientation(), tboVertical);
  EXPECT_EQ(read->Position(), 3);
}

} // namespace
