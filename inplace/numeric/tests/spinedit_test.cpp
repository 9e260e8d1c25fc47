// The spin and time editors: typed values checked against their bounds,
// stepping by keys, buttons (held down: auto-repeat), wheel, and the time
// sections.
#include "inplace/numeric/spinedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "numericfixture.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/numeric/timeedit.h"
#include "platform/controls/forms.h"
#include "platform/controls/inputservice.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// A stored value with bounds and kind of its own.
class TNumberDefinition : public TdxEditDataDefinition {
public:
  // Each bound comes from a plain field, so the definition reports 5 to 50 and a float unless a
  // test changes it.
  double MinValue() override { return Min; }
  double MaxValue() override { return Max; }
  bool IsFloat() override { return Float; }
  double Min = 5, Max = 50;
  bool Float = true;
};

// Puts TNumberDefinition behind whichever editor class is given. The inherited constructors let
// the fixture build the result just as it builds the plain editor.
template <class Base>
class TBoundEdit : public Base {
public:
  using Base::Base;
  TdxEditDataDefinition* CreateDataDefinition() override { return new TNumberDefinition; }
};

using SpinEdit = EditorFixture<TdxInplaceSpinEdit>;

// One editor serves every row, so each row sets the type and both bounds again before it types.
// Rows that give 0 and 0 have no bounds, since equal bounds mean none: 25 then passes. Bounds of
// 10 and 5 are ordered first, so 100 is refused with a message that reads from 5 to 10.
TEST_F(SpinEdit, LeavingNormalisesTheTextAndRefusesWhatIsPastTheBounds) {
  // The row with 1.5 and bounds 5 to 10 names the 32-bit range in its error, not 5 to 10: a text
  // that is no integer is refused before the bounds are looked at.
  struct Case {
    const char* name;
    double min, max;
    TdxValueType type;
    const char* text;
    // Rows that expect a text leave out the error, which is then null and never read.
    const char* shown;  // nullptr: refused with this error
    const char* error;
  } cases[] = {
      {"equal bounds do not clamp", 0, 0, vtInt, "25", "25"},
      {"inside the bounds", 0, 10, vtInt, "7", "7"},
      {"on a bound", 0, 10, vtFloat, "10", "10"},
      {"above the upper bound is refused", 0, 10, vtInt, "25", nullptr, "'25' is not an integer from 0 to 10"},
      {"below the lower bound is refused", 5, 10, vtFloat, "2.5", nullptr, "'2.5' is not a number from 5 to 10"},
      {"bounds given the wrong way round are ordered", 10, 5, vtInt, "100", nullptr,
       "'100' is not an integer from 5 to 10"},
      {"empty reads as the lower bound", 3, 10, vtInt, "", "3"},
      {"the largest integer", 0, 0, vtInt, "2147483647", "2147483647"},
      {"float keeps its fraction", 0, 0, vtFloat, "1.25", "1.25"},
      {"float keeps the seventeen digits a double holds", 0, 0, vtFloat, "0.30000000000000004",
       "0.30000000000000004"},
      {"float keeps sixteen digits", 0, 0, vtFloat, "12345678901234.56", "12345678901234.56"},
      {"float digits a double cannot keep are refused", 0, 0, vtFloat, "1234567890123.4567", nullptr,
       "'1234567890123.4567' has more digits than a number keeps, or is past its range"},
      {"an integer past 32 bits is refused", 0, 0, vtInt, "99999999999", nullptr,
       "'99999999999' is not an integer from -2147483648 to 2147483647"},
      {"a fraction is no integer", 5, 10, vtInt, "1.5", nullptr,
       "'1.5' is not an integer from -2147483648 to 2147483647"},
      {"a float past the double range is refused", 0, 0, vtFloat, "1e999", nullptr, "'1e999' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetValueType(c.type);
    Edit->SetMinMaxValues(c.min, c.max);
    Open();
    Edit->SetText(c.text);
    // Setting the text stands in for typing, so the modified flag is set by hand; the refusal is
    // meant for modified text.
    Edit->SetModified(true);
    if (c.shown) {
      Edit->ValidateEdit();
      EXPECT_EQ(Edit->GetText(), c.shown);
    } else {
      // With the close flag clear the refusal ends in an exception, and the text must still be
      // there for the user to correct.
      EXPECT_RAISES(EdxEditInvalidInput, Edit->ValidateEdit(), c.error);
      EXPECT_EQ(Edit->GetText(), c.text) << "nothing turns the text into another number";
      // While a host closes the editor the text is abandoned instead.
      Edit->SetCloseFlag(true);
      // The same text again, now with the close flag set: dxRefuseNumericText cancels the edit and
      // returns before it reaches the beep or the throw.
      EXPECT_NO_THROW(Edit->ValidateEdit());
      EXPECT_NE(Edit->GetText(), c.text);
      // The flag has to be cleared for the rows that follow, whose refusals would otherwise cancel
      // quietly instead of throwing.
      Edit->SetCloseFlag(false);
    }
  }
}

// A value the program sets shows with every digit it has, and leaving the
// editor takes that text back as the value: never refused, never changed.
TEST_F(SpinEdit, AFloatValueSetComesBackWhenLeaving) {
  // The values sit where a round trip through decimal text is hardest: seventeen significant
  // digits, numbers below the normal double range, and the very top of that range, where rounding
  // the text upwards would overflow.
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"seventeen digits whose rounding ends one off", 16577.880939934053},
      {"a subnormal", 2.5e-320},
      {"the smallest subnormal", 4.9406564584124654e-324},
      {"the largest double", 1.7976931348623157e308},
      {"a negative exponent form", -1.25e-300},
      {"a sum a double cannot hold exactly", 0.30000000000000004},
  };
  Edit->SetValueType(vtFloat);
  // Equal bounds switch the bounds check off, so only the reading of the text can refuse a value
  // here.
  Edit->SetMinMaxValues(0, 0);
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetValue(c.value);
    Edit->SetModified(true);
    // Kept from before the editor is left, so that the last check can tell whether validating
    // rewrote the text.
    const std::string shown = Edit->GetText();
    EXPECT_NO_THROW(Edit->ValidateEdit()) << "'" << shown << "' refused";
    // The comparison is exact on purpose: a text one digit short would give a neighbouring double,
    // which a tolerance would let through.
    EXPECT_EQ(Edit->GetValue(), c.value) << "'" << shown << "'";
    EXPECT_EQ(Edit->GetText(), shown);
  }
}

// No bounds are set, so the steps stop at the limits of the value type. From -2147483640 a step of
// 10 down would reach -2147483650, and the text stops at -2147483648. For floats 1.7E308 plus
// 1E308 would overflow to infinity, and the text shows the largest double instead.
TEST_F(SpinEdit, KeysAndWheelStepByTheIncrement) {
  struct Case {
    const char* name;
    TdxValueType type;
    double increment;
    const char* start;
    uint16_t key;  // 0: the wheel
    int wheel;
    const char* shown;
  } cases[] = {
      {"up adds", vtInt, 1, "7", VK_UP, 0, "8"},
      {"down subtracts", vtInt, 5, "7", VK_DOWN, 0, "2"},
      {"empty steps from the lower bound", vtInt, 1, "", VK_UP, 0, "1"},
      {"wheel forward adds", vtFloat, 0.5, "1", 0, WHEEL_DELTA, "1.5"},
      {"wheel back subtracts", vtFloat, 0.5, "1", 0, -WHEEL_DELTA, "0.5"},
      {"up stops at the largest integer", vtInt, 1, "2147483647", VK_UP, 0, "2147483647"},
      {"down stops at the smallest integer", vtInt, 10, "-2147483640", VK_DOWN, 0, "-2147483648"},
      {"float up stops at the largest double", vtFloat, 1E308, "1.7E308", VK_UP, 0, "1.7976931348623157E308"},
      {"float down stops at the smallest double", vtFloat, 1E308, "-1.7E308", VK_DOWN, 0, "-1.7976931348623157E308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetValueType(c.type);
    Edit->SetIncrement(c.increment);
    Open();
    Edit->SetText(c.start);
    if (c.key) PressKey(c.key);
    else SendMessageW(Edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.wheel), 0);
    PumpMessages();
    EXPECT_EQ(Edit->GetText(), c.shown);
    // This is expected of the rows at a limit too, where the step leaves the number as it was.
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_EQ(Edit->PressedHalf(), dxSpinHalf::None) << "released with the key";
  }
  Edit->SetValueType(vtInt);
  // 2.5 lies midway between 2 and 3 and goes to 2, while 3.5 goes to 4. The pair is needed:
  // rounding halves up would give 3 for the first, and cutting the fraction off would give 3 for
  // the second.
  Edit->SetValue(1.5 + 1);
  EXPECT_EQ(Edit->GetText(), "2") << "halves round to the even neighbour";
  Edit->SetValue(3.5);
  EXPECT_EQ(Edit->GetText(), "4");
}

// The key has one taker at a time. Plain Up reaches the container and the text stays at 4; with
// Ctrl the editor steps to 5 and the container sees nothing.
TEST_F(SpinEdit, WithCtrlIncrementPlainUpGoesToTheHost) {
  Edit->SetUseCtrlIncrement(true);
  Open();
  Edit->SetText("4");
  PressKey(VK_UP);
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "4");
  // This one must stop the test on failure, because the next line reads the last element of the
  // list.
  ASSERT_FALSE(Container->Keys.empty());
  EXPECT_EQ(Container->Keys.back(), VK_UP);
  // Emptied so that the final check sees only what the second key press passes on.
  Container->Keys.clear();
  PressKey(VK_UP, TShiftState{ssCtrl});
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "5");
  EXPECT_TRUE(Container->Keys.empty());
}

// Stepping still works with the editor disabled, and the Up key counts as stepping: it takes 4 to
// 5 after typing and deleting have been turned away.
TEST_F(SpinEdit, WithTheEditorDisabledOnlyTheButtonsChangeTheValue) {
  Edit->SetEditorEnabled(false);
  Open();
  Edit->SetText("4");
  // With the whole text selected, a digit or Backspace that got through would replace or remove it
  // all, so a leak can't go unnoticed.
  Edit->SelectAll();
  {
    TCountingBeep beeps;
    TypeText("9");
    PressKey(VK_BACK);
    PumpMessages();
    EXPECT_EQ(Edit->GetText(), "4");
    EXPECT_EQ(beeps.Types.size(), 2u) << "the digit and Backspace";
  }
  // Sent straight to the window, this asks for the selection to be deleted without any key being
  // pressed, so blocking keys alone would not stop it.
  SendMessageW(Edit->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(Edit->GetText(), "4");
  PressKey(VK_UP);
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "5");
}

TEST_F(SpinEdit, HoldingAButtonRepeatsFirstAfter400ThenEvery100) {
  // The timers fire only when the test says so, which makes the repeat exact and free of waiting.
  TManualTimers timers;
  Open();
  Edit->SetText("0");
  HWND h = Edit->Handle();
  RECT window;
  // The hit test and the non-client mouse messages take screen coordinates, so the window
  // rectangle is used without conversion.
  GetWindowRect(h, &window);
  // The button pair sits inside the border at the right edge; its upper
  // half is above the middle.
  const POINT up{window.right - 6, window.top + 6};
  const POINT off{window.left + 8, window.top + 6};
  // The hit test does more than answer: it records which half is under the mouse. It has to come
  // before the press, and again before each timer tick that should see the mouse somewhere else.
  ASSERT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(up.x, up.y)), HTBORDER);
  EXPECT_EQ(Edit->ActiveHalf(), dxSpinHalf::Up);
  SendMessageW(h, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(up.x, up.y));
  EXPECT_EQ(Edit->GetText(), "1") << "one step at the press";
  EXPECT_EQ(timers.WindowTimerInterval(h, dxSpinRepeatTimerId), 400u);
  // The first tick steps from 1 to 2 and also shortens the interval from 400 to 100.
  ASSERT_TRUE(timers.FireWindowTimer(h, dxSpinRepeatTimerId));
  EXPECT_EQ(Edit->GetText(), "2");
  EXPECT_EQ(timers.WindowTimerInterval(h, dxSpinRepeatTimerId), 100u);
  // Off the button: no step, but the timer runs on.
  SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(off.x, off.y));
  ASSERT_TRUE(timers.FireWindowTimer(h, dxSpinRepeatTimerId));
  EXPECT_EQ(Edit->GetText(), "2");
  EXPECT_EQ(timers.WindowTimerInterval(h, dxSpinRepeatTimerId), 100u);
  SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(up.x, up.y));
  ASSERT_TRUE(timers.FireWindowTimer(h, dxSpinRepeatTimerId));
  EXPECT_EQ(Edit->GetText(), "3") << "back over the button it steps again";
  // The press was a non-client message but the release is a client one, which is how Windows
  // reports a mouse held by capture.
  SendMessageW(h, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(Edit->PressedHalf(), dxSpinHalf::None);
  EXPECT_NE(GetCapture(), h);
  // The result is not checked, because the timer may be gone already. Whether or not it ticks, the
  // text must stay at 3 and no timer may be left running.
  timers.FireWindowTimer(h, dxSpinRepeatTimerId);
  EXPECT_EQ(Edit->GetText(), "3");
  EXPECT_FALSE(timers.WindowTimerRunning(h, dxSpinRepeatTimerId)) << "the released button ends the repeat";
}

// The same question is put twice: with buttons hidden while inactive the pair takes no width, and
// with that setting off it takes the full width and is really painted.
TEST_F(SpinEdit, TheButtonsTakeTheRightEdgeUnlessHiddenWhileInactive) {
  Edit->Style()->SetButtonTransparence(ebtHideInactive);
  std::unique_ptr<TdxEditViewData> data(Edit->CreateViewData(false));
  EXPECT_EQ(Edit->GetButtonWidth(data.get()), 0) << "hidden while not hot";
  Edit->Style()->SetButtonTransparence(ebtNone);
  Open();
  // Drawn into a picture so that the pixels can be counted; the editor's screen position is then
  // turned into the form's coordinates to find the pair in it.
  auto picture = RenderControl(Form.get());
  RECT window;
  GetWindowRect(Edit->Handle(), &window);
  POINT origin{window.left, window.top};
  ::ScreenToClient(Form->Handle(), &origin);
  const int width = dxSpinButtonWidth(GetSystemMetrics(SM_CXVSCROLL), bts3D);
  // The face of the pair, inside the border at the right edge.
  const TRect pair = Rect(origin.x + Edit->Width() - 2 - width + 3, origin.y + 4, origin.x + Edit->Width() - 5,
                          origin.y + 6);
  EXPECT_GT(CountColor(*picture, ClientOnPicture(Form.get(), pair), clBtnFace), 0);
  // View data is made anew because the first set was built under the hiding style.
  data.reset(Edit->CreateViewData(false));
  EXPECT_EQ(Edit->GetButtonWidth(data.get()), width);
}

TEST_F(SpinEdit, AHostClickOnTheButtonPressesIt) {
  // Manual timers keep the auto-repeat from adding a second step between the press and the checks.
  TManualTimers timers;
  Open();
  Edit->SetText("5");
  RECT window;
  GetWindowRect(Edit->Handle(), &window);
  // The lower half of the pair, in the container's coordinates.
  POINT down{window.right - 6, window.bottom - 6};
  ::ScreenToClient(Container->Handle(), &down);
  // The host passes a point in its own coordinates, and the editor must find the lower half from
  // it and step at once, from 5 to 4.
  Edit->DoHostMouseDown(down.x, down.y);
  EXPECT_EQ(Edit->GetText(), "4");
  EXPECT_EQ(Edit->PressedHalf(), dxSpinHalf::Down);
  SendMessageW(Edit->Handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(Edit->PressedHalf(), dxSpinHalf::None);
}

TEST(SpinButton, WidthFollowsTheScrollBarMadeOdd) {
  // A scroll bar of 16 becomes 15 to be odd, and the flat and simple styles take one off after
  // that, giving 14. A width of 10 is raised to 13.
  struct Case {
    const char* name;
    int cx;
    TdxEditButtonViewStyle style;
    int width;
  } cases[] = {
      {"even loses a pixel", 16, bts3D, 15}, {"flat one less", 16, btsFlat, 14}, {"simple one less", 16, btsSimple, 14},
      {"odd stays", 17, bts3D, 17},          {"at least 13", 10, bts3D, 13},    {"hot flat as 3D", 18, btsHotFlat, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxSpinButtonWidth(c.cx, c.style), c.width);
  }
}

using BoundSpinEdit = EditorFixture<TBoundEdit<TdxInplaceSpinEdit>>;

TEST_F(BoundSpinEdit, ExplicitSettingsSurviveTheDataSettings) {
  // Nothing has been set explicitly yet, so the type and both bounds come from TNumberDefinition.
  Edit->LoadDataSettings();
  EXPECT_EQ(Edit->ValueType(), vtFloat) << "from the data definition";
  EXPECT_EQ(Edit->MinValue(), 5);
  EXPECT_EQ(Edit->MaxValue(), 50);
  Edit->SetMinMaxValues(0, 10);
  Edit->SetValueType(vtInt);
  // Both bounds now count as set, so dxLoadDataBounds leaves them at 0 and 10 although the
  // definition still says 5 and 50.
  Edit->LoadDataSettings();
  EXPECT_EQ(Edit->ValueType(), vtInt);
  EXPECT_EQ(Edit->MinValue(), 0);
  EXPECT_EQ(Edit->MaxValue(), 10);
  // The mask takes in 0x10 and 0x20, the bits dxLoadDataBounds tests before it replaces a bound.
  EXPECT_EQ(Edit->StoredValues() & 0x38, 0x38);
  Edit->RestoreDefaults();
  EXPECT_EQ(Edit->MaxValue(), 50) << "defaults again";
}

using TimeEdit = EditorFixture<TdxInplaceTimeEdit>;

// Carets count from 0 in a text such as 10:15:00: hours at 0 and 1, minutes at 3 and 4, seconds at
// 6 and 7. With hours alone the text has no minutes, so 10:15 stepped up reads back as 11:00.
TEST_F(TimeEdit, TheSectionUnderTheCaretDecidesTheStep) {
  struct Case {
    const char* name;
    TDateTime value;
    int caret;
    uint16_t key;
    TDateTime expected;
    // Last and with a default, so that only the rows with a shorter format need to name one.
    TdxTimeEditFormat format = tfHourMinSec;
  } cases[] = {
      {"minutes up", EncodeTime(10, 15, 0, 0), 3, VK_UP, EncodeTime(10, 16, 0, 0)},
      {"hours down", EncodeTime(10, 15, 0, 0), 0, VK_DOWN, EncodeTime(9, 15, 0, 0)},
      {"seconds up", EncodeTime(10, 15, 58, 0), 7, VK_UP, EncodeTime(10, 15, 59, 0)},
      {"past midnight refused", EncodeTime(23, 59, 59, 0), 6, VK_UP, EncodeTime(23, 59, 59, 0)},
      {"before midnight refused", EncodeTime(0, 0, 0, 0), 1, VK_DOWN, 0},
      {"up to the last second", EncodeTime(23, 59, 58, 0), 6, VK_UP, EncodeTime(23, 59, 59, 0)},
      {"date carried", EncodeDate(2024, 3, 3) + EncodeTime(10, 15, 0, 0), 4, VK_UP,
       EncodeDate(2024, 3, 3) + EncodeTime(10, 16, 0, 0)},
      {"hours and minutes", EncodeTime(10, 15, 0, 0), 4, VK_DOWN, EncodeTime(10, 14, 0, 0), tfHourMin},
      {"hours alone", EncodeTime(10, 15, 0, 0), 1, VK_UP, EncodeTime(11, 0, 0, 0), tfHour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetTimeEditFormat(c.format);
    Open();
    Edit->SetEditValue(Variant(c.value));
    Edit->SetSelection(c.caret, c.caret + 1);
    PressKey(c.key);
    PumpMessages();
    Variant v = Value();
    // Midnight without a date comes back as a currency zero, so this row checks the type of the
    // value.
    if (c.expected == 0) {
      EXPECT_EQ(VarType(v), varCurrency);
    } else {
      // The tolerance of 1e-9 of a day is under a tenth of a millisecond, far below the smallest
      // step of one second.
      EXPECT_NEAR(v.AsDouble(), c.expected, 1e-9) << Edit->GetText();
    }
  }
}

// What a digit may be depends on its place: after a first digit of 2 the hour takes 3 but not 4,
// and the tens of minutes and seconds stop at 5.
TEST_F(TimeEdit, TypingRefusesHoursAndMinutesOutOfRange) {
  struct Case {
    const char* name;
    const char* start;
    int caret;
    const char* typed;
    const char* shown;
    size_t beeps;
  } cases[] = {
      {"first hour digit above 2", "00:00:00", 0, "3", "00:00:00", 1},
      {"twenty-four refused", "20:00:00", 1, "4", "20:00:00", 1},
      {"twenty-three taken", "20:00:00", 1, "3", "23:00:00", 0},
      {"sixty minutes refused", "10:00:00", 3, "6", "10:00:00", 1},
      {"fifty seconds taken", "10:00:00", 6, "5", "10:00:50", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Edit->SetEditText(c.start);
    // One selected character means that the typed digit replaces it and the length stays the same.
    Edit->SetSelection(c.caret, c.caret + 1);
    // Created after the text is set up and anew for each row, so it counts only the beeps of the
    // typing.
    TCountingBeep beeps;
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Edit->GetText(), c.shown);
    EXPECT_EQ(beeps.Types.size(), c.beeps);
  }
}

TEST_F(TimeEdit, NoValueReadsAsACurrencyZeroAndATypedTimeIsKept) {
  Open();
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->GetText(), "00:00:00");
  EXPECT_EQ(VarType(Value()), varCurrency);
  Edit->SetEditValue(Variant(EncodeDate(2024, 3, 3) + EncodeTime(8, 0, 0, 0)));
  // Typing starts on the first hour digit, so 08 becomes 11. The date is not in the text and must
  // come from the value set before.
  Edit->SetSelection(0, 1);
  TypeText("11");
  PumpMessages();
  EXPECT_NEAR(Value().AsDouble(), EncodeDate(2024, 3, 3) + EncodeTime(11, 0, 0, 0), 1e-9);
}

// Dates before the epoch are negative, yet their time part still counts forward: 23:30 on the day
// before is about -1.979. Simply adding day -1 and time 0.979 would give -0.021, so this row
// catches a careless split or join.
TEST_F(TimeEdit, AnUntouchedValueComesBackAsItWentIn) {
  struct Case {
    const char* name;
    TDateTime value;
  } cases[] = {
      {"after 1900", EncodeDateTime(2024, 3, 3, 10, 15, 0, 0)},
      {"before 1900", EncodeDateTime(1850, 1, 1, 10, 15, 0, 0)},
      {"the day before the epoch", EncodeDateTime(1899, 12, 29, 23, 30, 0, 0)},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(c.value));
    EXPECT_NEAR(Value().AsDouble(), c.value, 1e-9);
  }
}

} // namespace
