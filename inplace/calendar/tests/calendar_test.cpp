// The calendar popup: the six weeks it shows, keyboard moves, choosing by
// mouse (days, Today, Clear), the repeating arrows and the month list.
#include "inplace/calendar/calendar.h"

#include <gtest/gtest.h>

#include "platform/controls/forms.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Each test gets a visible form with the calendar as its child, Monday as the first day of the
// week and a clock fixed at noon on Wednesday, April 10, 2024. Expected cells and dates in the
// tests rest on these values.
class Calendar : public ::testing::Test {
protected:
  void SetUp() override {
    // The settings are global, so they are saved here and put back in TearDown(). The calendar
    // keeps its own copy of the first day, which is why dxInitFirstDayOfWeek() follows each
    // change.
    FSaved = FormatSettings();
    FormatSettings().FirstDayOfWeek = 0;  // Monday
    dxInitFirstDayOfWeek();
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 400, 400);
    // The form owns the popup, so no test deletes it; Form.reset() does.
    Popup = new TdxGridDatePopup(Form.get());
    Popup->SetParent(Form.get());
    Popup->OnSelect = [this](TObject*) { ++Selects; };
    Form->Show();
    PumpMessages();
  }
  void TearDown() override {
    // The form goes first, so the popup is destroyed while the test's settings and clock are still
    // in force.
    Form.reset();
    FormatSettings() = FSaved;
    dxInitFirstDayOfWeek();
  }
  TPoint Centre(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

  // Clock stands before UseClock because the override is built from it; members are destroyed in
  // reverse, so the override ends before its clock does.
  TFakeClock Clock{EncodeDate(2024, 4, 10) + 0.5};
  TServiceOverride<TClockService> UseClock{Clock};
  TFormPtr<TForm> Form;
  TdxGridDatePopup* Popup = nullptr;
  int Selects = 0;

private:
  TFormatSettings FSaved;
};

// The month is given by any of its days. For February 2024 the 1st is a Thursday, so a
// Monday-first grid starts on January 29 and ends 41 days later, on March 10.
TEST_F(Calendar, ShowsSixWeeksAroundTheMonth) {
  struct Case {
    const char* name;
    int firstDay;  // 0 Monday .. 6 Sunday, as the locale says
    TDateTime month;
    TDateTime first, last;
  } cases[] = {
      // April 2024 starts on a Monday: with Monday first the previous
      // month's last week fills the first row.
      {"month on the first column", 0, EncodeDate(2024, 4, 17), EncodeDate(2024, 3, 25), EncodeDate(2024, 5, 5)},
      {"Sunday first", 6, EncodeDate(2024, 4, 17), EncodeDate(2024, 3, 31), EncodeDate(2024, 5, 11)},
      {"February of a leap year", 0, EncodeDate(2024, 2, 2), EncodeDate(2024, 1, 29), EncodeDate(2024, 3, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatSettings().FirstDayOfWeek = static_cast<unsigned char>(c.firstDay);
    // The first day has to be in place before SetFirstDate(), so that the grid is laid out with
    // this case's week.
    dxInitFirstDayOfWeek();
    Popup->SetFirstDate(c.month);
    EXPECT_EQ(Popup->GetFirstDate(), c.first);
    EXPECT_EQ(Popup->GetLastDate(), c.last);
    // Six weeks are 42 cells, so the last date is 41 days after the first.
    EXPECT_EQ(Popup->GetLastDate() - Popup->GetFirstDate(), 41);
    // Two opposite corners check that finding a date by position agrees with the rectangles used
    // for painting.
    EXPECT_EQ(Popup->GetDateAtPos(Centre(Popup->DayCellRect(0, 0))), c.first);
    EXPECT_EQ(Popup->GetDateAtPos(Centre(Popup->DayCellRect(6, 5))), c.last);
  }
  // A point outside the window and one on the header both give dxNullDate, not the nearest day.
  EXPECT_EQ(Popup->GetDateAtPos(Point(-1, 5)), dxNullDate);
  EXPECT_EQ(Popup->GetDateAtPos(Centre(Popup->MonthCaptionRect())), dxNullDate);
}

TEST_F(Calendar, PaintsTheHeaderTodayAndTheSelection) {
  // A flat calendar marks the selection with clBtnFace, so the clHighlight check below needs the
  // raised look.
  Popup->SetFlat(false);
  Popup->SetSelection(EncodeDate(2024, 4, 18));
  auto picture = RenderControl(Form.get());
  // Today (April 10) is row 2, column 2; the selection row 3, column 3.
  const TRect today = ClientOnPicture(Popup, Popup->DayCellRect(2, 2));
  EXPECT_GT(CountColor(*picture, today, clMaroon), 0) << "today's frame";
  const TRect selected = ClientOnPicture(Popup, Popup->DayCellRect(3, 3));
  EXPECT_GT(CountColor(*picture, selected, clHighlight), 0);
  const TRect header = ClientOnPicture(Popup, Popup->MonthCaptionRect());
  EXPECT_GT(CountColor(*picture, header, clBtnFace), 0);
}

TEST_F(Calendar, ASelectedDayShowsItsNumberFlatOrNot) {
  struct Case {
    const char* name;
    bool flat;
    TColor back, text;
  } cases[] = {
      {"raised: highlight text on highlight", false, clHighlight, clHighlightText},
      {"flat: button text on button face", true, clBtnFace, clBtnText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Popup->SetFlat(c.flat);
    Popup->SetSelection(EncodeDate(2024, 4, 18));
    auto picture = RenderControl(Form.get());
    const TRect selected = ClientOnPicture(Popup, Popup->DayCellRect(3, 3));
    EXPECT_GT(CountColor(*picture, selected, c.back), 0);
    // Finding the background is not enough: a number drawn in the background's own colour would be
    // invisible, so the text colour is looked for separately.
    EXPECT_GT(CountColor(*picture, selected, c.text), 0) << "the day's number in a colour that shows there";
  }
}

// The week cases rely on Monday being first: April 10, 2024 is a Wednesday, so Home goes to the
// 8th and End to the 14th. The page cases keep the day where they can and otherwise take the
// month's last day.
TEST_F(Calendar, KeysMoveTheSelection) {
  struct Case {
    const char* name;
    TDateTime from;
    uint16_t key;
    TShiftState shift;
    TDateTime to;
  } cases[] = {
      {"PgDn clamps to February", EncodeDate(2023, 1, 31), VK_NEXT, {}, EncodeDate(2023, 2, 28)},
      {"PgDn to a leap February", EncodeDate(2024, 1, 31), VK_NEXT, {}, EncodeDate(2024, 2, 29)},
      {"PgUp across the year", EncodeDate(2024, 1, 15), VK_PRIOR, {}, EncodeDate(2023, 12, 15)},
      {"Home to the week's start", EncodeDate(2024, 4, 10), VK_HOME, {}, EncodeDate(2024, 4, 8)},
      {"End to the week's end", EncodeDate(2024, 4, 10), VK_END, {}, EncodeDate(2024, 4, 14)},
      {"Ctrl+Home to the month's start", EncodeDate(2024, 4, 10), VK_HOME, TShiftState{ssCtrl}, EncodeDate(2024, 4, 1)},
      {"Ctrl+End to the month's end", EncodeDate(2024, 4, 10), VK_END, TShiftState{ssCtrl}, EncodeDate(2024, 4, 30)},
      {"Left a day", EncodeDate(2024, 3, 1), VK_LEFT, {}, EncodeDate(2024, 2, 29)},
      {"Down a week into the next month", EncodeDate(2024, 4, 28), VK_DOWN, {}, EncodeDate(2024, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Popup->SetSelection(c.from);
    // The key goes to the focused window, so the popup takes the focus before each press.
    Popup->SetFocus();
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_EQ(Popup->GetSelStart(), c.to);
    EXPECT_LE(Popup->GetFirstDate(), c.to) << "the selection stays in view";
    EXPECT_GE(Popup->GetLastDate(), c.to);
  }
  Popup->SetFocus();
  PressKey(VK_RETURN);
  PumpMessages();
  // The count is exactly one after all the moves above, so moving by keys does not fire OnSelect;
  // Enter does.
  EXPECT_EQ(Selects, 1);
}

TEST_F(Calendar, TheMouseChoosesDaysTodayAndClear) {
  // Comes before any button rectangle is read, because showing Clear moves Today to the left.
  Popup->SetShowClear(true);
  Popup->SetSelection(EncodeDate(2024, 4, 3));
  // A day: chosen, and the popup closes and tells.
  MouseClick(Popup, Centre(Popup->DayCellRect(3, 3)));
  EXPECT_EQ(Popup->GetSelStart(), EncodeDate(2024, 4, 18));
  EXPECT_EQ(Selects, 1);
  // Choosing a day hid the popup, so it has to be shown again before the next click.
  Popup->Show();
  // Today pressed but released away: nothing chosen, still open.
  const TRect today = Popup->TodayButtonRect();
  // The release point is 20 pixels left of the button and 30 above it. The press began on Today,
  // so letting go elsewhere must choose neither Today nor whatever lies there.
  MousePressRelease(Popup, Centre(today), Point(today.Left - 20, today.Top - 30));
  EXPECT_EQ(Popup->GetSelStart(), EncodeDate(2024, 4, 18));
  EXPECT_EQ(Selects, 1);
  EXPECT_TRUE(Popup->Visible());
  MouseClick(Popup, Centre(today));
  EXPECT_EQ(Popup->GetSelStart(), EncodeDate(2024, 4, 10));
  EXPECT_EQ(Selects, 2);
  Popup->Show();
  MouseClick(Popup, Centre(Popup->ClearButtonRect()));
  // Clear counts as a choice too: the date becomes dxNullDate and OnSelect still fires.
  EXPECT_EQ(Popup->GetSelStart(), dxNullDate);
  EXPECT_EQ(Selects, 3);
  EXPECT_FALSE(Popup->TodayButtonRect().Left >= Popup->ClearButtonRect().Left) << "Today left of Clear";
}

TEST_F(Calendar, AHeldArrowMovesAMonthEvery170msWhileOverIt) {
  // Takes over the timers before the press starts one, so ticks come only when the test fires
  // them.
  TManualTimers timers;
  Popup->SetFirstDate(EncodeDate(2024, 4, 1));
  const TPoint next = Centre(Popup->NextArrowRect());
  // The system's own mouse moves follow the cursor: keep it where the test's are.
  auto cursorAt = [this](TPoint p) {
    const TPoint screen = Popup->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
  };
  cursorAt(next);
  MouseDown(Popup, mbLeft, next);
  // The press itself moves a month at once, from April to May, without waiting for the first tick.
  EXPECT_EQ(Popup->GetFirstMonthEnd(), EncodeDate(2024, 5, 31));
  HWND h = Popup->Handle();
  EXPECT_EQ(timers.WindowTimerInterval(h, dxCalendarArrowTimerId), 170u);
  timers.FireWindowTimer(h, dxCalendarArrowTimerId);
  EXPECT_EQ(Popup->GetFirstMonthEnd(), EncodeDate(2024, 6, 30));
  const TPoint off = Point(next.X, next.Y + 60);
  cursorAt(off);
  MouseMove(Popup, off, TShiftState{ssLeft});
  // This tick comes while the cursor is 60 pixels below the arrow. It moves nothing, yet the timer
  // keeps running, so coming back to the arrow can resume the repeat.
  timers.FireWindowTimer(h, dxCalendarArrowTimerId);
  EXPECT_EQ(Popup->GetFirstMonthEnd(), EncodeDate(2024, 6, 30)) << "paused off the arrow";
  EXPECT_TRUE(timers.WindowTimerRunning(h, dxCalendarArrowTimerId));
  cursorAt(next);
  MouseUp(Popup, mbLeft, next);
  EXPECT_FALSE(timers.WindowTimerRunning(h, dxCalendarArrowTimerId));
  EXPECT_TRUE(Popup->Visible()) << "an arrow does not close the popup";
}

TEST_F(Calendar, TheMonthListScrollsFasterFurtherAwayAndChoosesAMonth) {
  TManualTimers timers;
  Popup->SetFirstDate(EncodeDate(2024, 4, 1));
  // The button stays down from here to the MouseUp below: pressing the caption opens the list and
  // releasing takes the month.
  MouseDown(Popup, mbLeft, Centre(Popup->MonthCaptionRect()));
  TAMonthListBox* list = Popup->MonthList();
  ASSERT_NE(list, nullptr);
  // The list opens three months early, which puts the shown month, April, in the middle of its
  // seven rows.
  EXPECT_EQ(list->TopDate(), EncodeDate(2024, 1, 1));
  struct Case {
    const char* name;
    int y;
    uint32_t interval;
  } cases[] = {
      {"just above", -5, 500}, {"further", -20, 250}, {"far", -30, 100}, {"farthest", -200, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Negative y is above the list. The further away, the shorter the interval, and no row is
    // highlighted meanwhile.
    list->TrackMouse(5, c.y);
    EXPECT_EQ(list->ScrollInterval(), c.interval);
    EXPECT_EQ(list->ItemIndex(), -1);
  }
  // The last case left the list scrolling upwards, so one tick takes the top from January 2024 to
  // December 2023.
  timers.FireWindowTimer(list->Handle(), dxMonthListTimerId);
  EXPECT_EQ(list->TopDate(), EncodeDate(2023, 12, 1)) << "one month up per tick";
  // One pixel into the fourth row, which has index 3.
  list->TrackMouse(5, list->ItemHeight() * 3 + 1);
  EXPECT_EQ(list->ScrollInterval(), 0u) << "inside it stops";
  EXPECT_EQ(list->ItemIndex(), 3);
  MouseUp(Popup, mbLeft, Centre(Popup->MonthCaptionRect()));
  EXPECT_EQ(Popup->MonthList(), nullptr);
  // Row 3 under December 2023 is March 2024. The calendar turns to that month, but no day is
  // chosen, so OnSelect stays silent.
  EXPECT_EQ(Popup->GetFirstMonthEnd(), EncodeDate(2024, 3, 31));
  EXPECT_EQ(Selects, 0);
}

} // namespace
