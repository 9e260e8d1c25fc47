// The month calendar: the dates of the grid under two first days of the
// week, selecting and the month it shows, keys, the mouse with the arrow
// timer, the buttons, the month list and the size from the font.
#include "editors_ext/calendar/calendar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/calendar/monthlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/font.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Drives the calendar and its month list as real windows on a shown form, with a fixed clock,
// timers fired by hand and format settings a test can swap. CalendarTest builds the form and
// counts change events in Changes, which separates selections made by the user from those made by
// code or keys. MonthListTest adds a press on the caption, so its tests begin with the list open.
// Tests send keys and mouse messages at points taken from the calendar's own rectangles, then read
// the state back through its accessors.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// Wednesday 2024-03-13 10:00 by the clock; the week starts on Sunday
// unless a test picks the Ukrainian settings (Monday).
class CalendarTest : public ::testing::Test {
protected:
  // The time of day is a fraction of a day, so 10:00 is 10.0 / 24. The format controller is freed
  // so that none built under another test's settings stays in use.
  CalendarTest() : Clock(D(2024, 3, 13) + 10.0 / 24), UseClock(Clock), Keep(FormatSettings()) {
    cxFreeFormatController();
  }
  ~CalendarTest() override { cxFreeFormatController(); }
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 400, 300);
    // The form owns the calendar, so the plain pointer needs no delete and is valid only as long
    // as Form is.
    Calendar = new TcxCustomCalendar(Form.get());
    Calendar->SetParent(Form.get());
    Calendar->SetLeft(10);
    Calendar->SetTop(10);
    Calendar->OnDateTimeChanged = [this](TObject*) { ++Changes; };
    Form->Show();
    PumpMessages();
  }
  // The settings are replaced first and the controller freed afterwards, so that a controller
  // created later meets the new settings. Freed the other way round, it could be created again
  // from the old ones in between.
  void Use(const TFormatSettings& settings) {
    FormatSettings() = settings;
    cxFreeFormatController();
  }
  TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

  // The order of these members matters. UseClock refers to Clock and must come after it; Form
  // stands below the clock and the timers, so it is destroyed first, while they still exist.
  TFakeClock Clock;
  TServiceOverride<TClockService> UseClock;
  TFormatSettingsOverride Keep;
  TManualTimers Timers;
  TFormPtr<TForm> Form;
  TcxCustomCalendar* Calendar = nullptr;
  int Changes = 0;
};

TEST_F(CalendarTest, StartsOnTodayAndShowsSixWeeks) {
  EXPECT_EQ(Calendar->SelectDate(), D(2024, 3, 13));
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 3, 1));
  EXPECT_EQ(Calendar->GetLastDate(), D(2024, 3, 31));
  struct Case {
    const char* name;
    TFormatSettings settings;
    TDateTime month;
    TDateTime firstVisible;
  };
  const Case cases[] = {
      {"March 2024 starts on a Friday", EnglishSettings(), D(2024, 3, 1), D(2024, 2, 25)},
      {"a month starting on Sunday shows the whole week before", EnglishSettings(), D(2024, 9, 1), D(2024, 8, 25)},
      {"Monday first: March starts in column 4", UkrainianSettings(), D(2024, 3, 1), D(2024, 2, 26)},
      {"Monday first: a month starting on Monday", UkrainianSettings(), D(2024, 7, 1), D(2024, 6, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.settings);
    // Passes the 13th of the month on purpose: the calendar has to go back to the first by itself.
    Calendar->SetFirstDate(c.month + 12);
    EXPECT_EQ(Calendar->FirstDate(), c.month);
    EXPECT_EQ(Calendar->GetFirstVisibleDate(), c.firstVisible);
    // Six weeks are 42 cells, so the last one lies 41 days after the first: from 2024-02-25 that
    // is 2024-04-06.
    EXPECT_EQ(Calendar->GetLastVisibleDate(), c.firstVisible + 41);
    // The column is the distance from the first cell within a week: 2024-03-01 lies 5 days after
    // 2024-02-25, column 5, while 2024-09-01 lies 7 days after 2024-08-25, which wraps to column
    // 0.
    EXPECT_EQ(Calendar->DayOfWeekIndex(c.month), static_cast<int>(c.month - c.firstVisible) % 7);
  }
}

TEST_F(CalendarTest, SelectingADateBringsItsMonthIntoView) {
  struct Case {
    const char* name;
    TDateTime date;
    TDateTime firstDate;
  };
  // The grid for March 2024 ends on April 6, so April 7 is the first later day that changes the
  // month. Going back, the grid for December 2023 runs from November 26 to January 6; it therefore
  // holds January 2 but not January 20.
  const Case cases[] = {
      {"a day of the next month the grid shows keeps the month", D(2024, 4, 6), D(2024, 3, 1)},
      {"a later day shows its month", D(2024, 4, 7), D(2024, 4, 1)},
      {"January 2 lands in December's last row", D(2024, 1, 2), D(2023, 12, 1)},
      {"January 20 shows January", D(2024, 1, 20), D(2024, 1, 1)},
      {"a day of the previous month the grid shows keeps the month", D(2024, 2, 25), D(2024, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from March, because the one before may have left another month, and
    // the result depends on the month shown.
    Calendar->SetFirstDate(D(2024, 3, 1));
    Calendar->SetSelectDate(D(2024, 3, 13));
    Calendar->SetSelectDate(c.date);
    EXPECT_EQ(Calendar->SelectDate(), c.date);
    EXPECT_EQ(Calendar->FirstDate(), c.firstDate);
    // A width above 0 shows that the selected day has a cell in the grid now shown.
    EXPECT_GT(Calendar->DayRect(c.date).Width(), 0);
  }
  // Selecting no date leaves the month alone; March is still there from the last case.
  Calendar->SetSelectDate(cxNullDate);
  EXPECT_EQ(Calendar->SelectDate(), cxNullDate);
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 3, 1));
  EXPECT_EQ(Changes, 0);
}

TEST_F(CalendarTest, KeysMoveTheSelectionWithoutTheChangeEvent) {
  struct Case {
    const char* name;
    TDateTime start;
    uint16_t key;
    TShiftState shift;
    TDateTime expected;
  };
  const Case cases[] = {
      {"left", D(2024, 3, 1), VK_LEFT, {}, D(2024, 2, 29)},
      {"right", D(2024, 3, 31), VK_RIGHT, {}, D(2024, 4, 1)},
      {"up a week", D(2024, 3, 13), VK_UP, {}, D(2024, 3, 6)},
      {"down a week", D(2024, 3, 13), VK_DOWN, {}, D(2024, 3, 20)},
      {"Alt+Down is no move", D(2024, 3, 13), VK_DOWN, {ssAlt}, D(2024, 3, 13)},
      {"PgDn from January 31: the last of February", D(2024, 1, 31), VK_NEXT, {}, D(2024, 2, 29)},
      {"PgDn in a common year", D(2023, 1, 31), VK_NEXT, {}, D(2023, 2, 28)},
      {"PgUp over the year", D(2024, 1, 15), VK_PRIOR, {}, D(2023, 12, 15)},
      {"Home: the first day of the week", D(2024, 3, 13), VK_HOME, {}, D(2024, 3, 10)},
      {"End: the last day of the week", D(2024, 3, 13), VK_END, {}, D(2024, 3, 16)},
      {"Ctrl+Home: the first of the month", D(2024, 3, 13), VK_HOME, {ssCtrl}, D(2024, 3, 1)},
      {"Ctrl+End: the last of the month", D(2024, 2, 13), VK_END, {ssCtrl}, D(2024, 2, 29)},
      {"a move from no date starts at today", cxNullDate, VK_RIGHT, {}, D(2024, 3, 14)},
  };
  // The keys are meant for the focused calendar, so the focus is set and checked before the first
  // case.
  Calendar->SetTabStop(true);
  Calendar->SetFocus();
  PumpMessages();
  ASSERT_TRUE(Calendar->Focused());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calendar->SetSelectDate(c.start);
    // The modifiers as the keyboard state has them while the key goes down.
    BYTE state[256];
    GetKeyboardState(state);
    // The keyboard state outlives a case: without putting the saved copy back, a Ctrl set here
    // would still be down for the next key.
    BYTE saved[256];
    std::copy(state, state + 256, saved);
    if (c.shift.Contains(ssCtrl)) state[VK_CONTROL] |= 0x80;
    if (c.shift.Contains(ssAlt)) state[VK_MENU] |= 0x80;
    SetKeyboardState(state);
    // Bit 29 of a key message's lParam tells that Alt is down, so the message agrees with the
    // keyboard state set above.
    Calendar->Perform(WM_KEYDOWN, c.key, c.shift.Contains(ssAlt) ? (1 << 29) : 0);
    SetKeyboardState(saved);
    EXPECT_EQ(Calendar->SelectDate(), c.expected);
  }
  EXPECT_EQ(Changes, 0);
}

TEST_F(CalendarTest, AClickSelectsADayAndTellsOnce) {
  const TDateTime day = D(2024, 3, 21);
  MouseClick(Calendar, Centre(Calendar->DayRect(day)));
  PumpMessages();
  EXPECT_EQ(Calendar->SelectDate(), day);
  EXPECT_EQ(Changes, 1);
  // Outside the grid: neither a date nor a change.
  EXPECT_EQ(Calendar->GetDateFromPoint(1, Calendar->ClientHeight() - 2), cxNullDate);
  EXPECT_EQ(Calendar->GetDateFromPoint(-1, 40), cxNullDate);
  // Dragging with the button held selects the day under the mouse at once.
  const TDateTime other = D(2024, 3, 27);
  MouseDown(Calendar, mbLeft, Centre(Calendar->DayRect(day)));
  MouseMove(Calendar, Centre(Calendar->DayRect(other)), {ssLeft});
  EXPECT_EQ(Calendar->SelectDate(), other);
  MouseUp(Calendar, mbLeft, Centre(Calendar->DayRect(other)));
  // The whole drag counts as one change, though the selection already followed the mouse; with the
  // click before it that makes 2.
  EXPECT_EQ(Changes, 2);
}

TEST_F(CalendarTest, AHeldArrowStepsOnTheTimerWhileTheMouseStaysOnIt) {
  const TPoint next = Centre(Calendar->NextArrowRect());
  // The real cursor is placed as well as the message sent, because the ticks go by where the
  // cursor is: further down, moving it alone is enough to stop the stepping.
  Mouse->SetCursorPos(Calendar->ClientToScreen(next));
  MouseDown(Calendar, mbLeft, next);
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 4, 1));  // one step at once
  ASSERT_TRUE(Timers.Running(Calendar->ArrowTimer()));
  EXPECT_EQ(Timers.Interval(Calendar->ArrowTimer()), 200u);
  // The press went from March to April; two ticks fired by hand, with no waiting, lead on to June.
  Timers.Fire(Calendar->ArrowTimer());
  Timers.Fire(Calendar->ArrowTimer());
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 6, 1));
  // Off the arrow the ticks do nothing.
  Mouse->SetCursorPos(Calendar->ClientToScreen(Centre(Calendar->PrevArrowRect())));
  Timers.Fire(Calendar->ArrowTimer());
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 6, 1));
  // The release stops the timer and selects nothing.
  MouseUp(Calendar, mbLeft, next);
  EXPECT_FALSE(Timers.Running(Calendar->ArrowTimer()));
  EXPECT_EQ(Calendar->SelectDate(), D(2024, 3, 13));
  EXPECT_EQ(Changes, 0);
  // The previous arrow steps back.
  MouseDown(Calendar, mbLeft, Centre(Calendar->PrevArrowRect()));
  MouseUp(Calendar, mbLeft, Centre(Calendar->PrevArrowRect()));
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 5, 1));
}

TEST_F(CalendarTest, TodayAndClearSelectAndTell) {
  // Selecting January 5 moves the view away from March, to December 2023, whose last row holds
  // that day. Today therefore has to bring back both the date and the month.
  Calendar->SetSelectDate(D(2024, 1, 5));
  Calendar->ClearButton()->Click();
  EXPECT_EQ(Calendar->SelectDate(), cxNullDate);
  EXPECT_EQ(Changes, 1);
  Calendar->TodayButton()->Click();
  EXPECT_EQ(Calendar->SelectDate(), D(2024, 3, 13));
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 3, 1));
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Calendar->TodayButton()->Caption(), "Today");
  EXPECT_EQ(Calendar->ClearButton()->Caption(), "Clear");
  EXPECT_FALSE(Calendar->TodayButton()->TabStop());
}

TEST_F(CalendarTest, SizeFollowsTheFontAndTheButtons) {
  const int column = Calendar->ColumnWidth();
  ASSERT_GT(column, 0);
  EXPECT_EQ(Calendar->Width(), 2 * Calendar->SideWidth() + 7 * column);
  const int withButtons = Calendar->Height();
  // The height with no button row. It is built from the calendar's own metrics, so the test holds
  // for whatever font the machine gives.
  const int grid = Calendar->CaptionHeight() + Calendar->DaysOfWeekHeight() + 6 * Calendar->RowHeight() + 1;
  EXPECT_GT(withButtons, grid);
  Calendar->SetShowButtons({});
  EXPECT_EQ(Calendar->Height(), grid);
  EXPECT_FALSE(Calendar->TodayButton()->Visible());
  Calendar->SetShowButtons({btnClear});
  // One button needs the same row as two, so the height returns to the full value.
  EXPECT_EQ(Calendar->Height(), withButtons);
  EXPECT_FALSE(Calendar->TodayButton()->Visible());
  EXPECT_TRUE(Calendar->ClearButton()->Visible());
  // One button alone sits in the middle.
  const TRect clear = Calendar->ClearButton()->BoundsRect();
  // Equal margins on both sides mean centred; an odd remainder of pixels cannot be halved, hence
  // the tolerance of 1.
  EXPECT_NEAR(clear.Left, Calendar->ClientWidth() - clear.Right, 1);
  // A larger font makes every metric larger.
  Calendar->Font()->SetSize(Calendar->Font()->Size() * 2);
  EXPECT_GT(Calendar->ColumnWidth(), column);
  EXPECT_EQ(Calendar->Width(), 2 * Calendar->SideWidth() + 7 * Calendar->ColumnWidth());
}

class MonthListTest : public CalendarTest {
protected:
  void SetUp() override {
    CalendarTest::SetUp();
    // The list comes from the calendar, so the base SetUp has to run first.
    List = Calendar->MonthList();
    // The real cursor stays over the caption: the list hears where it is.
    Mouse->SetCursorPos(Calendar->ClientToScreen(Centre(Calendar->MonthCaptionRect())));
    MouseDown(Calendar, mbLeft, Centre(Calendar->MonthCaptionRect()));
    // A fatal failure in SetUp keeps the test body from running, so no test works on a closed
    // list.
    ASSERT_TRUE(List->IsVisiblePopup());
  }
  // The middle of a row in the list's coordinates; the leading 1 is the top border. With rows 18
  // high, row 5 gives 1 + 90 + 9 = 100.
  TPoint Row(int row) { return {List->Width() / 2, 1 + row * List->ItemHeight() + List->ItemHeight() / 2}; }
  TMonthListBox* List = nullptr;
};

TEST_F(MonthListTest, OpensOverTheCaptionWithTheMonthInTheMiddle) {
  EXPECT_EQ(List->TopDate(), D(2023, 12, 1));
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(List->ItemHeight(), Calendar->CaptionHeight() - 2);
  EXPECT_EQ(List->Height(), 2 + 7 * List->ItemHeight());
  EXPECT_EQ(List->Width(), 2 + 6 * Calendar->ColumnWidth());
  const TRect caption = Calendar->MonthCaptionRect();
  const TPoint centre = Calendar->ClientToScreen({(caption.Left + caption.Right) / 2, (caption.Top + caption.Bottom) / 2});
  EXPECT_NEAR(List->Left() + List->Width() / 2, centre.X, 1);
  EXPECT_NEAR(List->Top() + List->Height() / 2, centre.Y, 1);
  EXPECT_FALSE(List->CaptureFocus());
}

TEST_F(MonthListTest, TheReleaseShowsTheHighlightedMonth) {
  // The top row is December 2023, so row 5 is May 2024. The release changes the month shown and
  // leaves the selected day as it was.
  MouseMove(List, Row(5), {ssLeft});
  EXPECT_EQ(List->ItemIndex(), 5);
  MouseUp(List, mbLeft, Row(5));
  EXPECT_FALSE(List->IsVisiblePopup());
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 5, 1));
  EXPECT_EQ(Calendar->SelectDate(), D(2024, 3, 13));
}

TEST_F(MonthListTest, TheMouseAboveOrBelowScrollsFasterFartherAway) {
  struct Case {
    const char* name;
    int y;  // in item heights from the list's edge
    bool below;
    uint32_t interval;
    int direction;
  };
  const Case cases[] = {
      {"just below", 0, true, 500, 1},
      {"one row below", 1, true, 250, 1},
      {"two rows above", 2, false, 100, -1},
      {"three or more rows below", 5, true, 50, 1},
  };
  const int h = List->ItemHeight();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra pixel puts the point past the edge, and the border adds one more: two rows above
    // with rows 18 high is a distance of 38, and 38 / 18 = 2 selects 100 ms.
    const int y = c.below ? List->Height() + c.y * h + 1 : -(c.y * h + 1);
    MouseMove(List, {List->Width() / 2, y}, {ssLeft});
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_EQ(Timers.Interval(List->ScrollTimer()), c.interval);
    EXPECT_EQ(List->ScrollDirection(), c.direction);
  }
  // No tick has fired during the cases, so the top date is still the opening one. The last case
  // left the direction at +1, and two ticks move it two months later.
  const TDateTime top = List->TopDate();
  Timers.Fire(List->ScrollTimer());
  Timers.Fire(List->ScrollTimer());
  EXPECT_EQ(List->TopDate(), IncMonth(top, 2));
  // Beside the list at a row's height: no scrolling; back inside a row is
  // highlighted again.
  MouseMove(List, {List->Width() + 20, Row(2).Y}, {ssLeft});
  EXPECT_FALSE(Timers.Running(List->ScrollTimer()));
  MouseMove(List, Row(0), {ssLeft});
  EXPECT_EQ(List->ItemIndex(), 0);
  MouseUp(List, mbLeft, Row(0));
  // Row 0 is the scrolled top itself: December 2023 plus two months, February 2024.
  EXPECT_EQ(Calendar->FirstDate(), IncMonth(top, 2));
}

TEST_F(MonthListTest, AReleaseOutsideKeepsTheMonth) {
  // Leaving the list sideways clears the highlight, and the release then has no month to hand
  // over.
  MouseMove(List, {List->Width() + 20, Row(2).Y}, {ssLeft});
  MouseUp(List, mbLeft, {List->Width() + 20, Row(2).Y});
  EXPECT_FALSE(List->IsVisiblePopup());
  EXPECT_EQ(Calendar->FirstDate(), D(2024, 3, 1));
}

} // namespace
