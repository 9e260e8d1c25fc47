// The caret wrapper over the caret service, and the timer seam: timers
// started under the manual service fire only when a test fires them, and
// are stopped by the service that started them.
#include <gtest/gtest.h>

#include "platform/controls/caret.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"

TEST(Caret, KeepsItsOwnStateOverTheService) {
  TRecordingCaret recorder;
  {
    TCaret caret(reinterpret_cast<HWND>(1));
    caret.Show();  // nothing to show yet
    caret.Create(2, 14);
    caret.MoveTo(10, 3);
    caret.Show();
    caret.Show();  // already shown: no second call (the system counts them)
    caret.Hide();
    caret.Hide();
    EXPECT_TRUE(caret.Exists());
    EXPECT_FALSE(caret.Visible());
    caret.Show();
  }  // the wrapper destroys what it made
  std::vector<std::string> expected = {"create 2x14", "pos 10,3", "show", "hide", "show", "destroy"};
  EXPECT_EQ(recorder.Calls, expected);
  EXPECT_FALSE(recorder.Exists);
}

TEST(Caret, BlinkTimeChangesOnlyTheRecordingService) {
  TRecordingCaret recorder;
  Service<TCaretService>().SetBlinkTime(static_cast<uint32_t>(-1));
  EXPECT_EQ(recorder.GetBlinkTime(), static_cast<uint32_t>(-1));
  Service<TCaretService>().SetBlinkTime(530);
  EXPECT_EQ(Service<TCaretService>().GetBlinkTime(), 530u);
}

TEST(TimerSeam, ManualTimersFireOnDemandAndStopWithTheirTimer) {
  TManualTimers timers;
  int ticks = 0;
  TTimer timer(nullptr);
  timer.SetInterval(500);
  EXPECT_FALSE(timers.Running(&timer));  // no handler, no timer
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  EXPECT_TRUE(timers.Running(&timer));
  EXPECT_EQ(timers.Interval(&timer), 500u);
  EXPECT_TRUE(timers.Fire(&timer));
  EXPECT_TRUE(timers.Fire(&timer));
  EXPECT_EQ(ticks, 2);
  timer.SetInterval(2500);
  EXPECT_EQ(timers.Interval(&timer), 2500u);
  timer.SetEnabled(false);
  EXPECT_FALSE(timers.Running(&timer));
  EXPECT_FALSE(timers.Fire(&timer));
  EXPECT_EQ(ticks, 2);
  timer.SetEnabled(true);
  EXPECT_EQ(timers.RunningCount(), 1);
}

TEST(TimerSeam, AnExceptionFromOnTimerGoesToTheApplicationHandler) {
  TManualTimers timers;
  TMessageBoxRecorder boxes;
  TTimer timer(nullptr);
  timer.SetOnTimer([](TObject*) { throw EInvalidOperation("tick failed"); });
  EXPECT_TRUE(timers.Fire(&timer));
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_NE(boxes.Boxes[0].Text.find("tick failed"), std::string::npos);
}

TEST(TimerSeam, ATimerStartedBeforeAServiceSwapStopsWhereItRuns) {
  auto timers = std::make_unique<TManualTimers>();
  TTimer timer(nullptr);
  timer.SetOnTimer([](TObject*) {});
  EXPECT_TRUE(timers->Running(&timer));
  {
    TManualTimers inner;  // a second override on top
    timer.SetEnabled(false);
    EXPECT_FALSE(timers->Running(&timer));
    EXPECT_EQ(inner.RunningCount(), 0);
  }
}
