// Mouse-leave tracking, the hourglass bracket, drag detection and the
// family's cursors.
#include "lookandfeel/control/mousetracking.h"

#include <gtest/gtest.h>

#include <thread>

#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {

// Checks the helpers around the mouse: leave tracking, the hourglass, drag detection and the drag
// cursors. The fixture shows a form with one control and counts the control's leave events, while
// this caller counts the leaves reported to it. The tests move the real cursor and pump messages,
// since tracking and drag detection follow actual input. Screen, cursor and keyboard state outlive
// a test, so those that change the screen cursor or press a key put it back.
struct TLeaveCounter : IcxMouseTrackingCaller {
  int Leaves = 0;
  void MouseLeave() override { ++Leaves; }
};

class MouseTrackingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Control = new TcxControl(Form.get());
    Control->SetParent(Form.get());
    Control->SetBounds(10, 10, 100, 80);
    Control->OnMouseLeave = [this](TObject*) { ++ControlLeaves; };
    Form->Show();
    PumpMessages();
  }
  void MoveCursorTo(TPoint clientPoint) {
    TPoint p = Control->ClientToScreen(clientPoint);
    SetCursorPos(p.X, p.Y);
  }
  TFormPtr<TForm> Form;
  TcxControl* Control = nullptr;
  int ControlLeaves = 0;
};

} // namespace

TEST_F(MouseTrackingTest, LeavingTheAreaTellsCallerAndControlOnceAndStops) {
  TLeaveCounter caller;
  MoveCursorTo({20, 20});
  cxStartMouseTracking(Control, Rect(0, 0, 100, 80), &caller);
  cxStartMouseTracking(Control, Rect(0, 0, 100, 80), &caller);  // one timer per caller
  EXPECT_EQ(cxMouseTrackingCount(), 1);
  EXPECT_TRUE(cxIsMouseTracking(&caller));
  // The condition is never true, so this simply pumps for 60 ms and gives the tracking timer time
  // to run.
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(caller.Leaves, 0);
  MoveCursorTo({100, 20});  // the right edge is outside
  ASSERT_TRUE(PumpUntil([&] { return caller.Leaves > 0; }, 2000));
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(caller.Leaves, 1);
  EXPECT_GE(ControlLeaves, 1);  // the system may report the leave as well
  EXPECT_FALSE(cxIsMouseTracking(&caller));
  EXPECT_EQ(cxMouseTrackingCount(), 0);
}

TEST_F(MouseTrackingTest, StoppingAndLeftoverTimersAtShutDown) {
  TLeaveCounter a, b;
  cxStopMouseTracking(&a);  // nothing to stop
  MoveCursorTo({20, 20});
  // The area is far larger than a usual desktop, so the cursor cannot leave it and this tracker is
  // still running at the shut-down below, which must not report a leave.
  cxStartMouseTracking(nullptr, Rect(-10000, -10000, 10000, 10000), &a);
  cxStartMouseTracking(Control, Rect(0, 0, 100, 80), &b);
  cxStopMouseTracking(&b);
  EXPECT_EQ(cxMouseTrackingCount(), 1);
  // Shut-down frees what is left instead of failing.
  cxFinalizeMouseTracking();
  EXPECT_EQ(cxMouseTrackingCount(), 0);
  EXPECT_EQ(a.Leaves, 0);
}

TEST(HourglassTest, NestsAndRestoresTheCursor) {
  Screen->SetCursor(crHandPoint);
  cxHideHourglass();  // without a show: nothing
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  cxShowHourglass();
  cxShowHourglass();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass)) << "the wait cursor is not on the screen";
  cxHideHourglass();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  cxHideHourglass();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  EXPECT_EQ(cxHourglassCount(), 0);
  // The screen object is shared by the whole program, so the hand cursor set above must not stay
  // for later tests.
  Screen->SetCursor(crDefault);
}

TEST_F(MouseTrackingTest, DragDetectionEndsByMoveReleaseOrEscape) {
  HWND window = Control->Handle();
  MoveCursorTo({40, 40});
  // The call that follows does not return until the detection is decided, so the message that
  // decides it has to be in the queue beforehand.
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
  EXPECT_EQ(cxDetectDrag(window), ddrReleased);
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(cxDetectDrag(window), ddrCancelled);
  EXPECT_NE(GetCapture(), window);
  TPoint distant = Control->ClientToScreen({40 + 3 * Mouse->DragThreshold(), 40});
  // This thread is held inside the detection, so another one supplies the move after 50 ms. It is
  // joined before the locals it refers to go out of scope.
  std::thread mover([&] {
    Sleep(50);
    SetCursorPos(distant.X, distant.Y);
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40 + 3 * Mouse->DragThreshold(), 40));
  });
  TcxDragDetectResult result = cxDetectDrag(window);
  mover.join();
  EXPECT_EQ(result, ddrDrag);
}

TEST(DragThresholdTest, BothDistancesMustStayBelowTheThreshold) {
  int t = Mouse->DragThreshold();
  // With a threshold of 5 the point (14, 6) is still within, while a distance of exactly 5 in
  // either direction is not.
  EXPECT_TRUE(cxPointWithinDragThreshold({10, 10}, 10 + t - 1, 10 - t + 1));
  EXPECT_FALSE(cxPointWithinDragThreshold({10, 10}, 10 + t, 10));
  EXPECT_FALSE(cxPointWithinDragThreshold({10, 10}, 10, 10 - t));
}

TEST(FamilyCursorsTest, AreRegisteredWithTheScreen) {
  // Comparing with the arrow as well as with null catches an id that merely resolves to the
  // ordinary arrow.
  HCURSOR arrow = Screen->Cursors(crArrow);
  for (TCursor id = crcxDragCopy; id <= crcxDrag; ++id) {
    SCOPED_TRACE(id);
    EXPECT_NE(Screen->Cursors(id), nullptr);
    EXPECT_NE(Screen->Cursors(id), arrow);
  }
}

TEST(DragControlObjectTest, CtrlOverAnAcceptingTargetShowsTheCopyCursor) {
  TControl control(nullptr);
  TcxDragControlObject drag(&control);
  EXPECT_EQ(drag.GetDragCursor(false, 0, 0), crNoDrop);
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = VK_CONTROL;
  SendInput(1, &input, sizeof input);
  bool held = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  TCursor withCtrl = drag.GetDragCursor(true, 0, 0);
  // The key goes up before any check or skip can leave the test, otherwise Ctrl would stay down
  // for the whole desktop. The cursor was therefore asked for earlier, while the key was held.
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
  PumpMessages();
  if (!held) GTEST_SKIP() << "the key state cannot be set here";
  EXPECT_EQ(withCtrl, crcxDragCopy);
  EXPECT_EQ(drag.GetDragCursor(true, 0, 0), control.DragCursor());
}
