// The table controller's timers, fired by the test: pull focusing while the
// pressed mouse is past the records, and drag scrolling while a drag rests
// on the first or last visible record.
#include <gtest/gtest.h>

#include "grid/controller/tests/gridinputtesting.h"
#include "grid/site/gridsite.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"

using namespace tarnel::grid;

namespace {

// Replaces the running of timers with ticks the test fires itself, so each test can check the
// state between two ticks without waiting.
class TableControllerTimers : public GridInputTest {
public:
  void SetUp() override {
    // The manual timers have to be in place before the fixture builds the grid, and TearDown drops
    // them only after the grid is gone, so the grid never outlives them.
    Timers = std::make_unique<TManualTimers>();
    GridInputTest::SetUp();
  }
  void TearDown() override {
    GridInputTest::TearDown();
    Timers.reset();
  }
  // Records 10..19 on screen.
  void ShowSecondPage() {
    // Starting in the middle leaves ten records above and ten below the page, so both directions
    // have room to scroll. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since a failed ASSERT
    // in here returns from this helper alone.
    Controller()->SetTopRecordIndex(10);
    PumpMessages();
    ASSERT_EQ(Controller()->TopRecordIndex(), 10);
  }
  std::unique_ptr<TManualTimers> Timers;
};

TEST_F(TableControllerTimers, PullFocusingMovesTheFocusARecordATickPastEitherEdge) {
  View->OptionsBehavior()->PullFocusing = true;
  View->OptionsBehavior()->ImmediateEditor = false;
  ASSERT_NO_FATAL_FAILURE(ShowSecondPage());
  MouseDown(Site(), mbLeft, CellPoint(12, NameItem));
  ASSERT_TRUE(Controller()->PullFocusing());
  ASSERT_EQ(Controller()->FocusedRecordIndex(), 12);
  EXPECT_EQ(Controller()->PullFocusingScrollTimer(), nullptr) << "over the records no timer runs";

  MouseMove(Site(), TPoint{30, Site()->ClientHeight() + 40}, {ssLeft});
  TTimer* timer = Controller()->PullFocusingScrollTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(Timers->Interval(timer), 10u);
  // Leaving the records with the mouse only starts the timer; the first step waits for its first
  // tick.
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 12) << "the focus moves only with the ticks";
  for (int expected : {13, 14, 15}) {
    ASSERT_TRUE(Timers->Fire(timer));
    EXPECT_EQ(Controller()->FocusedRecordIndex(), expected);
  }
  // Above the records the same timer goes on backwards.
  MouseMove(Site(), TPoint{30, -40}, {ssLeft});
  // The timer is kept when the mouse jumps from below to above, so the direction must follow the
  // latest mouse position. One tick takes the focus from 15 back to 14.
  EXPECT_EQ(Controller()->PullFocusingScrollTimer(), timer);
  ASSERT_TRUE(Timers->Fire(timer));
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 14);
  // Back over a record the timer stops and the focus follows the mouse.
  MouseMove(Site(), CellPoint(17, NameItem), {ssLeft});
  EXPECT_EQ(Controller()->PullFocusingScrollTimer(), nullptr);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 17);

  // Ticks past the last record leave the focus on it.
  MouseMove(Site(), TPoint{30, Site()->ClientHeight() + 40}, {ssLeft});
  // The earlier timer was given up over record 17, so its pointer is stale and the new one has to
  // be fetched.
  timer = Controller()->PullFocusingScrollTimer();
  ASSERT_NE(timer, nullptr);
  // Twelve ticks take the focus from 17 to 29; the others of the thirty come at the end and must
  // change nothing.
  for (int i = 0; i < RecordCount; ++i) Timers->Fire(timer);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), RecordCount - 1);
  MouseUp(Site(), mbLeft, TPoint{30, Site()->ClientHeight() + 40});
  EXPECT_FALSE(Controller()->PullFocusing());
  EXPECT_EQ(Controller()->PullFocusingScrollTimer(), nullptr);
}

TEST_F(TableControllerTimers, DragScrollingRunsOnlyOverTheEdgeRecords) {
  ASSERT_NO_FATAL_FAILURE(ShowSecondPage());
  struct Case {
    const char* name;
    int row;
    TDragState state;
    TcxDirection direction;
  };
  // The rows share one controller with no EndDrag between them, so their order counts: the second
  // finds a timer running upwards and the third must stop it.
  const Case cases[] = {
      {"over the top record", 10, dsDragMove, dirUp},
      {"over the last visible record", 19, dsDragMove, dirDown},
      {"over a record between them", 14, dsDragMove, dirNone},
      {"leaving over the top record", 10, dsDragLeave, dirNone},
      {"entering over the last visible record", 19, dsDragEnter, dirDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPoint p = CellPoint(c.row, NameItem);
    bool accept = true;
    Controller()->DragOver(nullptr, p.X, p.Y, c.state, accept);
    EXPECT_EQ(Controller()->DragScrollDirection(), c.direction);
    TTimer* timer = Controller()->DragScrollTimer();
    // A timer exists exactly while there is a direction to scroll in.
    EXPECT_EQ(timer != nullptr, c.direction != dirNone);
    if (timer) {
      EXPECT_EQ(Timers->Interval(timer), 20u);
    }
    EXPECT_EQ(Controller()->TopRecordIndex(), 10) << "only the ticks scroll";
  }
  // The last row leaves a timer running downwards, which gives EndDrag something to stop.
  Controller()->EndDrag(nullptr, 0, 0);
  EXPECT_EQ(Controller()->DragScrollTimer(), nullptr);

  // Without DragScrolling nothing starts.
  View->OptionsBehavior()->DragScrolling = false;
  bool accept = true;
  TPoint top = CellPoint(10, NameItem);
  // The same point over record 10 started the timer in the first row, so the option alone makes
  // the difference.
  Controller()->DragOver(nullptr, top.X, top.Y, dsDragMove, accept);
  EXPECT_EQ(Controller()->DragScrollTimer(), nullptr);
}

TEST_F(TableControllerTimers, EachDragScrollTickScrollsALine) {
  ASSERT_NO_FATAL_FAILURE(ShowSecondPage());
  bool accept = true;
  TPoint top = CellPoint(10, NameItem);
  Controller()->DragOver(nullptr, top.X, top.Y, dsDragMove, accept);
  TTimer* timer = Controller()->DragScrollTimer();
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(Timers->Fire(timer));
  ASSERT_TRUE(Timers->Fire(timer));
  // Two ticks up take the top from 10 to 8. The page is now 8 to 17, which is why the bottom edge
  // below is record 17 and no longer 19.
  EXPECT_EQ(Controller()->TopRecordIndex(), 8);
  // The drag moves to the bottom edge: the running timer turns round.
  TPoint bottom = CellPoint(17, NameItem);
  Controller()->DragOver(nullptr, bottom.X, bottom.Y, dsDragMove, accept);
  ASSERT_EQ(Controller()->DragScrollTimer(), timer);
  ASSERT_TRUE(Timers->Fire(timer));
  EXPECT_EQ(Controller()->TopRecordIndex(), 9);
  // At the end of the records the ticks change nothing.
  Controller()->SetTopRecordIndex(RecordCount - 10);
  bottom = CellPoint(RecordCount - 1, NameItem);
  Controller()->DragOver(nullptr, bottom.X, bottom.Y, dsDragMove, accept);
  ASSERT_TRUE(Timers->Fire(Controller()->DragScrollTimer()));
  EXPECT_EQ(Controller()->TopRecordIndex(), RecordCount - 10);
  Controller()->EndDrag(nullptr, bottom.X, bottom.Y);
  // The timer was still running at the end of the records; it is the end of the drag that removes
  // it and resets the direction.
  EXPECT_EQ(Controller()->DragScrollTimer(), nullptr);
  EXPECT_EQ(Controller()->DragScrollDirection(), dirNone);
}

} // namespace
