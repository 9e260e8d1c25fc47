// The caret wrapper over the caret service, the timer seam (timers started
// under the manual service fire only when a test fires them, and are
// stopped by the service that started them; timers of a window by their
// ids) and the asynchronous key state behind the input seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/caret.h"
#include "platform/controls/forms.h"
#include "platform/controls/inputservice.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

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

namespace {

// A control that repeats like a held spin button: the first tick of timer
// 100 restarts it faster; other ids are only noted.
class TRepeater : public TCustomControl {
  DECLARE_CLASS(TRepeater, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  void WMTimer(TMessage& m) {
    Ticks.push_back(m.WParam);
    if (m.WParam != 100) return;
    KillWindowTimer(Handle(), 100);
    SetWindowTimer(Handle(), 100, 100);
  }
  std::vector<uintptr_t> Ticks;
};

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TRepeater) { p.Message<&TRepeater::WMTimer>(WM_TIMER); }

TEST(WindowTimers, ManualTimersOfAWindowFireByIdAndEndWithTheWindow) {
  TManualTimers timers;
  TFormPtr<TForm> form = MakeForm<TForm>();
  auto* repeater = new TRepeater(form.get());
  repeater->SetParent(form.get());
  HWND window = repeater->Handle();

  EXPECT_TRUE(SetWindowTimer(window, 100, 400));
  EXPECT_TRUE(SetWindowTimer(window, 2, 500));
  EXPECT_EQ(timers.WindowTimerInterval(window, 100), 400u);
  EXPECT_FALSE(timers.FireWindowTimer(window, 7));  // no such timer: nothing sent
  EXPECT_TRUE(timers.FireWindowTimer(window, 100));
  EXPECT_EQ(timers.WindowTimerInterval(window, 100), 100u);  // restarted by the tick
  EXPECT_TRUE(timers.FireWindowTimer(window, 2));
  EXPECT_EQ(repeater->Ticks, (std::vector<uintptr_t>{100, 2}));

  // Setting a running id again only changes its interval.
  EXPECT_TRUE(SetWindowTimer(window, 2, 0));
  EXPECT_TRUE(timers.WindowTimerRunning(window, 2));
  EXPECT_EQ(timers.WindowTimerCount(), 2);
  EXPECT_TRUE(KillWindowTimer(window, 2));
  EXPECT_FALSE(KillWindowTimer(window, 2));
  EXPECT_FALSE(timers.FireWindowTimer(window, 2));

  // The window's timers go with it, and a gone window takes no new ones.
  repeater->RecreateWnd();
  repeater->HandleNeeded();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(timers.WindowTimerRunning(window, 100));
  EXPECT_EQ(timers.WindowTimerCount(), 0);
  EXPECT_FALSE(SetWindowTimer(window, 100, 400));
  EXPECT_EQ(repeater->Ticks.size(), 2u);
}

TEST(WindowTimers, SystemTimersReachTheWindowThroughTheMessageLoop) {
  TFormPtr<TForm> form = MakeForm<TForm>();
  auto* repeater = new TRepeater(form.get());
  repeater->SetParent(form.get());
  HWND window = repeater->Handle();
  ASSERT_TRUE(SetWindowTimer(window, 7, 10));
  EXPECT_TRUE(PumpUntil([&] { return !repeater->Ticks.empty(); }));
  EXPECT_EQ(repeater->Ticks.front(), 7u);
  EXPECT_TRUE(KillWindowTimer(window, 7));
  EXPECT_FALSE(KillWindowTimer(window, 7));
  // A thread timer would get an id of the system's choosing: refused.
  EXPECT_FALSE(SetWindowTimer(nullptr, 7, 10));
  EXPECT_FALSE(KillWindowTimer(nullptr, 7));
}

TEST(InputSeam, TheFakeHoldsKeysUntilReleasedOrGone) {
  {
    TFakeInput input;
    EXPECT_FALSE(AsyncKeyDown(VK_UP));
    input.Hold(VK_UP);
    input.Hold(VK_LBUTTON);
    EXPECT_TRUE(AsyncKeyDown(VK_UP));
    EXPECT_TRUE(AsyncKeyDown(VK_LBUTTON));
    EXPECT_FALSE(AsyncKeyDown(VK_DOWN));
    EXPECT_LT(Service<TInputService>().GetAsyncKeyState(VK_UP), 0);
    input.Release(VK_UP);
    EXPECT_FALSE(AsyncKeyDown(VK_UP));
  }
  // The system's state again: nobody holds F24.
  EXPECT_FALSE(AsyncKeyDown(VK_F24));
}
