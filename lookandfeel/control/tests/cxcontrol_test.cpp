// The custom control base through a small content control that scrolls a
// virtual area: scroll-bar stability, wheel, keys, focus on press, drag and
// drop, auto-scroll and scroll-bar metrics, driven by messages.
#include "lookandfeel/control/cxcontrol.h"

#include <gtest/gtest.h>

#include <thread>

#include "lookandfeel/control/cxcontrol_internal.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"
#include "platform/controls/screen.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {

// Shows a virtual area of ContentWidth x ContentHeight; the bars scroll it
// pixel by pixel, and the arrow keys scroll it by lines of 10.
class TContentControl : public TcxControl {
  DECLARE_CLASS(TContentControl, TcxControl)
public:
  using TcxControl::TcxControl;
  int ContentWidth = 0;
  int ContentHeight = 0;
  int LeftPos = 0;
  int TopPos = 0;
  // Passed on as the last argument of SetScrollBarInfo; with false, a bar that has nothing to
  // scroll stays visible but disabled.
  bool HideBars = true;
  bool MayFocusResult = true;
  bool DragAndDropAllowed = false;
  // False makes IsFocused deny the focus even when the window really has it, which imitates a
  // focus that was taken away during the press.
  bool ReportFocused = true;
  std::vector<std::string> Log;
  void SetContent(int w, int h) {
    ContentWidth = w;
    ContentHeight = h;
    UpdateScrollBars();
  }

  // The maximum is the last pixel, not the size: a width of 1000 gives the range 0 to 999, with
  // the client width as the page. The client bounds are read anew on each call because a visible
  // bar makes them smaller.
  void InitScrollBarsParameters() override {
    TRect c = GetClientBounds();
    SetScrollBarInfo(sbHorizontal, 0, ContentWidth - 1, 10, c.Width(), LeftPos, true, HideBars);
    SetScrollBarInfo(sbVertical, 0, ContentHeight - 1, 10, c.Height(), TopPos, true, HideBars);
  }
  bool CanHideScrollBar(TScrollBarKind) override { return true; }
  // Logs each code and applies the line, track and position codes. Page, top, bottom and end codes
  // are logged but move nothing, so a test that relies on them would see an unchanged offset.
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override {
    int& pos = kind == sbHorizontal ? LeftPos : TopPos;
    // Indexed directly by the scroll code, so the names must stay in the order of the TScrollCode
    // values.
    static const char* codes[] = {"lineup", "linedown", "pageup", "pagedown", "position", "track", "top", "bottom", "end"};
    Log.push_back(std::string(kind == sbHorizontal ? "h " : "v ") + codes[code]);
    if (code == scLineUp) pos -= 10;
    if (code == scLineDown) pos += 10;
    if (code == scTrack || code == scPosition) pos = position;
    // Limits the offset at the top and left only: a line up from 0 gives -10 and comes back as 0,
    // while nothing here stops it at the end of the content.
    pos = std::max(0, pos);
    // The parameter is a reference, so the caller gets back the offset really reached.
    position = pos;
  }
  bool MayFocus() override { return MayFocusResult; }
  bool StartDragAndDrop(const TPoint&) override { return DragAndDropAllowed; }
  bool IsFocused() override { return ReportFocused && TcxControl::IsFocused(); }

protected:
  // The inherited handler runs first and gets the key by reference; if it clears the key, neither
  // comparison matches and nothing scrolls.
  void KeyDown(uint16_t& key, TShiftState shift) override {
    TcxControl::KeyDown(key, shift);
    if (key == VK_DOWN) ScrollFromBar(dirDown);
    if (key == VK_RIGHT) ScrollFromBar(dirRight);
  }
};
IMPLEMENT_CLASS(TContentControl)

// Records how a drag-and-drop ends.
class TRecordingDragObject : public TcxDragAndDropObject {
  DECLARE_CLASS(TRecordingDragObject, TcxDragAndDropObject)
public:
  using CreateArgType = TcxControl;
  explicit TRecordingDragObject(TcxControl* control) : TcxDragAndDropObject(control) {}
  // Static because a test hands over the class and not an instance. It points at a local of the
  // running test, so each drag test must set it before its press.
  static std::vector<std::string>* Log;
  void BeginDragAndDropImpl() override { Log->push_back("begin"); }
  // Accepts every position, so a release after a move ends as accepted. The flag is set before the
  // inherited call, which gets it by reference.
  void DragAndDropMove(const TPoint& p, bool& accepted) override {
    accepted = true;
    Log->push_back("move " + std::to_string(p.X));
    TcxDragAndDropObject::DragAndDropMove(p, accepted);
  }
  void EndDragAndDropImpl(bool accepted) override { Log->push_back(accepted ? "end accepted" : "end refused"); }
};
IMPLEMENT_CLASS(TRecordingDragObject)
std::vector<std::string>* TRecordingDragObject::Log = nullptr;

class CustomControlTest : public ::testing::Test {
protected:
  // The control's size of 200 by 150 at (10, 10) is the base of the numbers expected in the tests.
  // Mouse presses go to the same log as scroll codes, so their relative order can be checked.
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(60, 60, 420, 320);
    Control = new TContentControl(Form.get());
    Control->SetParent(Form.get());
    Control->SetBounds(10, 10, 200, 150);
    Control->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Control->Log.push_back("down"); };
    Form->Show();
    PumpMessages();
    // The system follows capture changes with mouse moves at the cursor:
    // keep it where the tests press.
    TPoint press = Control->ClientToScreen({20, 20});
    SetCursorPos(press.X, press.Y);
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  // Created with the form as its owner, so the fixture does not delete it; a test that frees it
  // early sets this to null.
  TContentControl* Control = nullptr;
};

} // namespace

TEST_F(CustomControlTest, BarsShowOnlyForContentThatDoesNotFit) {
  Control->SetContent(100, 100);
  EXPECT_FALSE(Control->GetHScrollBarVisible());
  EXPECT_FALSE(Control->GetVScrollBarVisible());
  Control->SetContent(1000, 1000);
  EXPECT_TRUE(Control->GetHScrollBarVisible());
  EXPECT_TRUE(Control->GetVScrollBarVisible());
  EXPECT_TRUE(Control->SizeGrip()->Visible());
  // Each visible bar takes its thickness from the client area: 17-pixel bars would leave 183 by
  // 133.
  EXPECT_EQ(Control->GetClientBounds(),
            Rect(0, 0, 200 - Control->VScrollBar()->Width(), 150 - Control->HScrollBar()->Height()));
  EXPECT_EQ(Control->VScrollBar()->BoundsRect().Left, 200 - Control->VScrollBar()->Width());
  EXPECT_EQ(Control->SizeGrip()->BoundsRect(),
            Rect(Control->VScrollBar()->Left(), Control->HScrollBar()->Top(), 200, 150));
  // The horizontal bar shortens the client area, but with a 17-pixel bar 133 pixels remain for a
  // content height of 100, so no vertical bar follows from it.
  Control->SetContent(1000, 100);
  EXPECT_TRUE(Control->GetHScrollBarVisible());
  EXPECT_FALSE(Control->GetVScrollBarVisible());
  EXPECT_FALSE(Control->SizeGrip()->Visible());
}

TEST_F(CustomControlTest, BarsThatOnlyJustifyEachOtherGoAway) {
  // With a 17-pixel bar the content becomes 192 by 142. That fits the bare 200 by 150 but not the
  // 183 by 133 left beside two bars, so each bar would be needed merely because of the other.
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  // Wider and taller only by what the other bar would take.
  Control->SetContent(200 - bar / 2, 150 - bar / 2);
  EXPECT_FALSE(Control->GetHScrollBarVisible());
  EXPECT_FALSE(Control->GetVScrollBarVisible());
  // Setting the field does nothing by itself; the SetContent call after it passes the new value to
  // the bars.
  Control->HideBars = false;
  Control->SetContent(100, 100);
  EXPECT_TRUE(Control->GetVScrollBarVisible());  // shown, but disabled
  EXPECT_FALSE(Control->VScrollBar()->Enabled());
}

TEST_F(CustomControlTest, BarsStayAboveOtherChildrenAndAreNotRepaintedWhenAlreadyThere) {
  Control->SetContent(1000, 1000);
  PumpMessages();
  // From the top: size grip, vertical bar, horizontal bar.
  auto barsOnTop = [this] {
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the three handles are
    // read in z-order from the top.
    HWND top = GetWindow(Control->Handle(), GW_CHILD);
    HWND second = top ? GetWindow(top, GW_HWNDNEXT) : nullptr;
    HWND third = second ? GetWindow(second, GW_HWNDNEXT) : nullptr;
    return top == Control->SizeGrip()->Handle() && second == Control->VScrollBar()->Handle() &&
           third == Control->HScrollBar()->Handle();
  };
  EXPECT_TRUE(barsOnTop());
  // Updating the bars again changes nothing: no bar window is repainted.
  for (TWinControl* bar : std::initializer_list<TWinControl*>{Control->HScrollBar(), Control->VScrollBar()})
    ValidateRect(bar->Handle(), nullptr);
  // The update regions were emptied just before, so a region found below comes from this call.
  Control->SetContent(1000, 1000);
  for (TWinControl* bar : std::initializer_list<TWinControl*>{Control->HScrollBar(), Control->VScrollBar()})
    EXPECT_FALSE(GetUpdateRect(bar->Handle(), nullptr, FALSE)) << bar->ClassName();
  // A child added later lies above them until the bars are updated.
  auto* child = new TPanel(Form.get());
  child->SetParent(Control);
  child->SetBounds(0, 0, 50, 50);
  // The child joins the z-order only once its window exists, so the window is created here and not
  // left for later.
  child->HandleNeeded();
  // One pixel taller than before, so the bars get a changed range and not the repeated values used
  // above.
  Control->SetContent(1000, 1001);
  EXPECT_TRUE(barsOnTop());
}

TEST_F(CustomControlTest, ScrollBarsSettingLimitsTheBars) {
  Control->SetScrollBars(ssVertical);
  Control->SetContent(1000, 1000);
  EXPECT_FALSE(Control->GetHScrollBarVisible());
  EXPECT_TRUE(Control->GetVScrollBarVisible());
  // The setting takes effect at once, without another SetContent.
  Control->SetScrollBars(ssNone);
  EXPECT_FALSE(Control->GetVScrollBarVisible());
}

TEST_F(CustomControlTest, WheelScrollsTheSystemsLinesOnlyWithAVerticalBar) {
  Control->SetContent(1000, 1000);
  Control->SetFocus();
  // The delta is the signed high word of wParam; a negative one means rolling towards the user,
  // which scrolls down.
  SendMessageW(Control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  int lines = Mouse->WheelScrollLines();
  // Each line moves the content by 10, so a system setting of 3 lines gives 30 here and 60 after
  // the second message.
  EXPECT_EQ(Control->TopPos, 10 * lines);
  SendMessageW(Control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-10 * WHEEL_DELTA)), 0);
  EXPECT_EQ(Control->TopPos, 20 * lines);  // the size of the delta does not matter
  // A height of 10 removes the vertical bar while the width still needs the horizontal one, so
  // this also shows that the wheel does not fall back to sideways scrolling.
  Control->SetContent(1000, 10);
  Control->Log.clear();
  SendMessageW(Control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_TRUE(Control->Log.empty());
}

TEST_F(CustomControlTest, KeysAndBarClicksReachScroll) {
  Control->SetContent(1000, 1000);
  Control->SetKeys({wkArrows});
  // Keyboard navigation asks a window for this code; one that does not claim the arrows would lose
  // them to moving the focus.
  EXPECT_EQ(SendMessageW(Control->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  Control->SetFocus();
  PressKey(VK_DOWN);
  PressKey(VK_RIGHT);
  EXPECT_EQ(Control->TopPos, 10);
  EXPECT_EQ(Control->LeftPos, 10);
  TcxControlScrollBar* bar = Control->VScrollBar();
  // The arrow's place comes from the bar's own layout, so the click hits it whatever the system's
  // bar size is.
  TRect arrow = bar->PartRect(sbpLineDown);
  MouseClick(bar, {(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2});
  // 10 from the Down key plus 10 from the click.
  EXPECT_EQ(Control->TopPos, 20);
  // The release of the button reports an end code after the line scroll, so that is the last
  // entry.
  EXPECT_EQ(Control->Log.back(), "v end");
}

// Presses the same spot under three focus answers: focus wanted but not held, focus not wanted,
// and focus taken. The first must drop the press completely, with neither the event nor a capture
// left behind; the other two must deliver it.
TEST_F(CustomControlTest, APressThatCannotFocusFiresNoMouseDown) {
  Control->ReportFocused = false;  // as if the focus went elsewhere at once
  MouseDown(Control, mbLeft, {20, 20});
  MouseUp(Control, mbLeft, {20, 20});
  EXPECT_TRUE(std::find(Control->Log.begin(), Control->Log.end(), "down") == Control->Log.end());
  EXPECT_NE(GetCapture(), Control->Handle());
  // A control that does not take the focus on a press still gets it.
  Control->ReportFocused = true;
  Control->MayFocusResult = false;
  MouseDown(Control, mbLeft, {20, 20});
  MouseUp(Control, mbLeft, {20, 20});
  EXPECT_EQ(Control->Log.back(), "down");
  Control->MayFocusResult = true;
  MouseDown(Control, mbLeft, {20, 20});
  MouseUp(Control, mbLeft, {20, 20});
  EXPECT_TRUE(Control->Focused());
  EXPECT_EQ(Control->Log.back(), "down");
}

TEST_F(CustomControlTest, DragAndDropStartsPastTheThresholdAndEndsByRelease) {
  std::vector<std::string> log;
  TRecordingDragObject::Log = &log;
  Control->SetDragAndDropObjectClass(&TRecordingDragObject::StaticClass());
  Control->DragAndDropAllowed = true;
  MouseDown(Control, mbLeft, {20, 20});
  EXPECT_EQ(Control->DragAndDropPhase(), dndPending);
  // One pixel each way stays within the drag threshold, so the press could still turn out to be a
  // plain click.
  MouseMove(Control, {21, 21}, {ssLeft});
  EXPECT_EQ(Control->DragAndDropPhase(), dndPending);
  // 40 pixels sideways passes the threshold. This move begins the drag and is not itself reported
  // as a move, which is why the log below has no entry for 60.
  MouseMove(Control, {60, 21}, {ssLeft});
  EXPECT_EQ(Control->DragAndDropPhase(), dndDragging);
  MouseMove(Control, {70, 21}, {ssLeft});
  MouseUp(Control, mbLeft, {70, 21});
  EXPECT_EQ(Control->DragAndDropPhase(), dndNone);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "move 70", "end accepted"}));
}

TEST_F(CustomControlTest, EscapeEndsADragAsRefusedAndDoubleClicksNeverStartOne) {
  std::vector<std::string> log;
  TRecordingDragObject::Log = &log;
  Control->SetDragAndDropObjectClass(&TRecordingDragObject::StaticClass());
  Control->DragAndDropAllowed = true;
  MouseDown(Control, mbLeft, {20, 20});
  MouseMove(Control, {60, 20}, {ssLeft});
  // Sent while the button is still down, so the release that follows finds no drag left to end.
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Control->DragAndDropPhase(), dndNone);
  EXPECT_EQ(log.back(), "end refused");
  MouseUp(Control, mbLeft, {60, 20});
  // Windows sends this message in place of the second button-down of a double click. Dragging is
  // still allowed here, so the phase stays at none because of the kind of press alone.
  PostMessageW(Control->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
  PumpMessages();
  EXPECT_EQ(Control->DragAndDropPhase(), dndNone);
  MouseUp(Control, mbLeft, {20, 20});
}

// The handler deletes the control while that control's own message is still being processed, so
// code running after the event must not touch its members without first checking that it survived.
TEST_F(CustomControlTest, AControlFreedInItsOwnMouseDownIsNotTouchedAgain) {
  Control->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    delete Control;
    Control = nullptr;
  };
  TPoint p = Form->ScreenToClient(Control->ClientToScreen({5, 5}));
  // Read in advance, because the control cannot be asked for its handle once it is gone.
  HWND window = Control->Handle();
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PumpMessages();
  EXPECT_EQ(Control, nullptr);
  EXPECT_FALSE(IsWindow(window));
  (void)p;
}

TEST_F(CustomControlTest, ScrollBarMetricsChangesResizeBothBars) {
  Control->SetContent(1000, 1000);
  // A wrong height on purpose, so that the correction by the message below can be seen.
  Control->HScrollBar()->SetHeight(5);
  SendMessageW(Control->Handle(), CM_NCSIZECHANGED, 0, 0);
  EXPECT_EQ(Control->HScrollBar()->Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(Control->VScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
  // A count above zero shows that controls register with the settings controller, which the
  // forwarding tested next depends on.
  EXPECT_EQ(cxGetSettingsController()->ControlCount() > 0, true);
  // The settings window forwards the system's notice to every control.
  Control->VScrollBar()->SetWidth(3);
  SendMessageW(cxGetSettingsController()->Window(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  PumpMessages();
  EXPECT_EQ(Control->VScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(CustomControlTest, PainterBorderTakesItsWidthFromTheClientBounds) {
  Control->LookAndFeel()->SetKind(lfStandard);
  Control->SetBorderStyle(cxcbSingle);
  EXPECT_EQ(Control->GetBorderWidth(), 2);
  // Two pixels go from each side of 200 by 150, giving right and bottom edges of 198 and 148.
  EXPECT_EQ(Control->GetClientBounds(), Rect(2, 2, 198, 148));
  auto picture = RenderControl(Form.get());
  // The control starts at x = 10 in the form, so columns 10 and 11 are the outer and inner lines
  // of its left border. The mask leaves only the three colour bytes to compare.
  EXPECT_EQ(picture->Canvas()->Pixels(10, 50) & 0xFFFFFF, ColorToRGB(clBtnShadow) & 0xFFFFFF);
  EXPECT_EQ(picture->Canvas()->Pixels(11, 50) & 0xFFFFFF, ColorToRGB(cl3DDkShadow) & 0xFFFFFF);
}

TEST_F(CustomControlTest, LookAndFeelChangesReachTheBuiltInBars) {
  // Set on the control alone; the bar has a look-and-feel object of its own, which must take over
  // both kind and painter.
  Control->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(Control->HScrollBar()->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(Control->HScrollBar()->LookAndFeel()->GetPainter(), Control->GetLookAndFeelPainter());
}

TEST(AutoScrollTest, SpeedGrowsWithDistanceAndStopsAtTwelve) {
  using lookandfeel_internal::CalculateAutoScroll;
  TRect screen = Rect(0, 0, 1024, 768);
  // Points are read against the anchor (500, 400). For example, (470, 390) is 30 left and 10 up,
  // so left wins; (300, 440) is 200 left and 40 down, but without a horizontal bar only the 40
  // down counts.
  struct Case {
    const char* name;
    TPoint p;
    // Whether a horizontal and a vertical bar exist; a direction without its bar must not be
    // chosen.
    bool h, v;
    TcxDirection direction;
    int speed;
  } cases[] = {
      {"inside the neutral square", {505, 405}, true, true, dirNone, 0},
      {"100 down is capped at 12", {500, 500}, true, true, dirDown, 12},
      {"21 up", {500, 379}, true, true, dirUp, 2},
      {"left wins when farther sideways", {470, 390}, true, true, dirLeft, 3},
      {"only a vertical bar: sideways stays neutral", {300, 400}, false, true, dirNone, 0},
      {"only a vertical bar: diagonal scrolls vertically", {300, 440}, false, true, dirDown, 5},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    TcxDirection direction = dirNone;
    // Starts at a value no row expects, so the 0 of the neutral rows must really be written by the
    // function.
    int speed = -1;
    bool moved = false;
    CalculateAutoScroll({500, 400}, c.p, 32, c.h, c.v, screen, direction, speed, moved);
    EXPECT_EQ(direction, c.direction);
    EXPECT_EQ(speed, c.speed);
    EXPECT_EQ(moved, c.direction != dirNone);
  }
}

TEST_F(CustomControlTest, MiddleClickAutoScrollsUntilAnotherButton) {
  Control->SetContent(1000, 5000);
  TPoint anchor = Control->ClientToScreen({100, 70});
  // The cursor is put on the anchor before the press, so that the message and the real cursor
  // agree on where the mode begins.
  SetCursorPos(anchor.X, anchor.Y);
  HWND window = Control->Handle();
  PostMessageW(window, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 70));
  PostMessageW(window, WM_MBUTTONUP, 0, MAKELPARAM(100, 70));  // a click without moving keeps the mode
  // The test thread is busy pumping messages, so a second thread supplies the later input. It
  // touches the window only through posted messages, which leaves all work on the control to the
  // test thread.
  std::thread driver([&] {
    Sleep(150);
    // Cursor and message move together: 100 below the anchor at 70 is the 170 in the message.
    SetCursorPos(anchor.X, anchor.Y + 100);
    PostMessageW(window, WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(100, 170));
    // Leaves the mode running long enough for several scroll steps before the click ends it.
    Sleep(400);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 170));
  });
  // Waits for both the distance and the release of the capture, because the distance alone may be
  // reached while the mode is still on. The 3000 ms limit keeps a failure from hanging the test.
  PumpUntil([&] { return Control->TopPos >= 50 && !Control->MouseCapture(); }, 3000);
  // The thread uses locals of this test by reference, so it must finish before they go out of
  // scope.
  driver.join();
  PumpMessages();
  EXPECT_GE(Control->TopPos, 50);
  // The middle press is the only press the control saw: the left click
  // ended the mode without reaching it.
  EXPECT_EQ(std::count(Control->Log.begin(), Control->Log.end(), "down"), 1);
  // Fatal on failure, because the next check reads the second entry.
  ASSERT_GE(Control->Log.size(), 2u);
  // Entry 0 is the middle press, so entry 1 is the first scroll step.
  EXPECT_EQ(Control->Log[1], "v linedown");
  EXPECT_NE(GetCapture(), window);
}

namespace {
// Counts the notices, so a test can tell a single one from a repeated one.
struct TCaptureOwner : TObject, IcxMouseCaptureOwner {
  int Lost = 0;
  void MouseCaptureLost() override { ++Lost; }
};

class TTestChild : public TcxControlChildComponent {
  DECLARE_CLASS(TTestChild, TcxControlChildComponent)
public:
  using TcxControlChildComponent::TcxControlChildComponent;
};
IMPLEMENT_CLASS(TTestChild)
} // namespace

TEST_F(CustomControlTest, TheCaptureObjectHearsWhenItLosesTheCapture) {
  // Both live on the stack; setting the capture object to null at the end keeps the control from
  // holding a pointer to either of them.
  TCaptureOwner first, second;
  Control->SetMouseCaptureObject(&first);
  EXPECT_EQ(GetCapture(), Control->Handle());
  Control->SetMouseCaptureObject(&second);
  EXPECT_EQ(first.Lost, 1);
  Control->SetMouseCaptureObject(&second);  // unchanged: nothing
  EXPECT_EQ(first.Lost, 1);
  Control->SetMouseCaptureObject(nullptr);
  EXPECT_EQ(second.Lost, 1);
  EXPECT_NE(GetCapture(), Control->Handle());
}

TEST_F(CustomControlTest, ChildComponentsBelongToTheirControl) {
  // With true the child takes over the control's owner, here the form; with false, as for the
  // orphan below, it gets none.
  auto* child = new TTestChild(Control, true);
  EXPECT_EQ(child->Control(), Control);
  EXPECT_EQ(child->Owner(), Form.get());
  EXPECT_EQ(child->GetParentComponent(), Control);
  EXPECT_TRUE(child->HasParent());
  // The cast selects the constructor that takes an owner, and passes none. The control is then
  // attached through SetParentComponent alone.
  auto* other = new TTestChild(static_cast<TComponent*>(nullptr));
  other->SetParentComponent(Control);
  EXPECT_EQ(other->Control(), Control);
  // It has no owner to free it, so the test must do so.
  delete other;
  delete child;
  TTestChild orphan(Control, false);
  EXPECT_EQ(orphan.Owner(), nullptr);
}

TEST(FakeLinksTest, OnlyAtDesignTimeAndAtMostThree) {
  struct TLinking : TcxComponent {
    using TcxComponent::TcxComponent;
    std::vector<TComponent*> Links;
    void GetFakeComponentLinks(std::vector<TComponent*>& list) override { list = Links; }
  };
  TComponent owner(nullptr);
  TComponent a(nullptr), b(nullptr), c(nullptr), d(nullptr);
  auto* linking = new TLinking(&owner);
  // Four candidates for three slots; the last one is surplus and must be dropped.
  linking->Links = {&a, &b, &c, &d};
  linking->UpdateFakeLinks();
  EXPECT_EQ(linking->FakeComponentLink1(), nullptr);  // run time: nothing
  linking->SetDesigning(true);
  linking->UpdateFakeLinks();
  EXPECT_EQ(linking->FakeComponentLink1(), &a);
  EXPECT_EQ(linking->FakeComponentLink3(), &c);
  // A shorter list must also clear the slots filled before: the first changes from a to d, and the
  // second becomes null.
  linking->Links = {&d};
  linking->UpdateFakeLinks();
  EXPECT_EQ(linking->FakeComponentLink1(), &d);
  EXPECT_EQ(linking->FakeComponentLink2(), nullptr);
}
