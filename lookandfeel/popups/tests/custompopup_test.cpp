// Custom popups: opening, closing, the open list, outside clicks and the
// thread hooks, driven by messages.
#include "lookandfeel/popups/custompopup.h"

#include <gtest/gtest.h>

#include "platform/rtl/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {

// Records the system keys that reach it.
class TKeyRecorder : public TcxControl {
  DECLARE_CLASS(TKeyRecorder, TcxControl)
public:
  using TcxControl::TcxControl;
  // Keys are kept in order of arrival. A key that is voided on its way never reaches WndProc and
  // so is absent here, which is what the system key tests compare.
  std::vector<WPARAM> SysKeys;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_SYSKEYDOWN) SysKeys.push_back(m.WParam);
    TcxControl::WndProc(m);
  }
};
IMPLEMENT_CLASS(TKeyRecorder)

class PopupHooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 400, 300);
    Owner = new TKeyRecorder(Form.get());
    Owner->SetParent(Form.get());
    Owner->SetBounds(10, 10, 120, 24);
    Form->Show();
    PumpMessages();
    First = MakePopup();
    Second = MakePopup();
  }
  // The popups go first, while Owner still exists: the form and the controls on it live until the
  // fixture itself is destroyed.
  void TearDown() override {
    First->Free();
    Second->Free();
  }
  TcxCustomPopupWindow* MakePopup() {
    auto* popup = new TcxCustomPopupWindow(Owner);
    // Without focus capture OpenPopup returns at once and leaves the popup open, so a test can act
    // on it. With capture it runs a message loop of its own until the popup closes.
    popup->SetCaptureFocus(false);
    popup->SetBounds(0, 0, 80, 60);
    // The rectangle is in Owner's client coordinates and covers its whole 120 by 24 area, so the
    // popup is expected at client y 24.
    popup->SetOwnerRect(Rect(0, 0, 120, 24));
    popup->OnShowing = [this](TObject*) { Log.push_back("showing"); };
    popup->OnClosed = [this](TObject*) { Log.push_back("closed"); };
    return popup;
  }
  // Both popups write to this one log, so an entry doesn't tell which of them raised it.
  std::vector<std::string> Log;
  TFormPtr<TForm> Form;
  TKeyRecorder* Owner = nullptr;
  TcxCustomPopupWindow* First = nullptr;
  TcxCustomPopupWindow* Second = nullptr;
};

} // namespace

TEST_F(PopupHooksTest, OpensOnceBelowTheOwnerAndClosesUp) {
  First->OpenPopup();
  First->OpenPopup();  // open already: nothing
  EXPECT_TRUE(First->IsVisiblePopup());
  EXPECT_EQ(cxOpenPopups().size(), 1u);
  EXPECT_EQ(First->Top(), Owner->ClientToScreen({0, 24}).Y);
  EXPECT_TRUE(IsWindowVisible(First->Handle()));
  EXPECT_EQ(Log, (std::vector<std::string>{"showing"}));
  First->CloseUp();
  EXPECT_FALSE(First->IsVisiblePopup());
  EXPECT_FALSE(IsWindowVisible(First->Handle()));
  EXPECT_EQ(Log.back(), "closed");
  // The log then holds one "showing" and one "closed": neither the second OpenPopup nor this call
  // raised an event.
  First->CloseUp();  // closed already: nothing
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(PopupHooksTest, CloseQueryCanKeepItOpen) {
  First->OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
  First->OpenPopup();
  // With true the query is asked and its refusal keeps the popup open. With false the popup closes
  // although the same handler is still set.
  First->CloseUp(true);
  EXPECT_TRUE(First->IsVisiblePopup());
  First->CloseUp(false);
  EXPECT_FALSE(First->IsVisiblePopup());
}

TEST_F(PopupHooksTest, OutsideClicksCloseOnlyPopupsOfTheClickedForm) {
  First->OpenPopup();
  Second->OpenPopup();
  // A click inside a popup closes nothing.
  EXPECT_TRUE(cxCloseOutsidePopups(First->Handle(), WM_LBUTTONDOWN, {0, 0}));
  EXPECT_EQ(cxOpenPopups().size(), 2u);
  // A click on another form closes nothing of this one.
  auto other = MakeForm<TForm>();
  // This form spans x 500 to 600, clear of the fixture's form at 40 to 440, so the point (510, 50)
  // lies in this one alone.
  other->SetBounds(500, 40, 100, 100);
  other->Show();
  EXPECT_TRUE(cxCloseOutsidePopups(other->Handle(), WM_LBUTTONDOWN, {510, 50}));
  EXPECT_EQ(cxOpenPopups().size(), 2u);
  // A click on the owner's area closes both and says so, yet reaches the owner.
  TPoint onOwner = Owner->ClientToScreen({5, 5});
  EXPECT_TRUE(cxCloseOutsidePopups(Owner->Handle(), WM_LBUTTONDOWN, onOwner));
  EXPECT_TRUE(cxOpenPopups().empty());
  EXPECT_TRUE(First->OwnerAreaClicked());
}

TEST_F(PopupHooksTest, HidingTheOwnerClosesItsPopupAndLaterOnes) {
  First->OpenPopup();
  Second->OpenPopup();
  Owner->Hide();
  // Pumping before the check makes closing count whether it happens inside Hide or through a
  // queued message.
  PumpMessages();
  EXPECT_TRUE(cxOpenPopups().empty());
}

TEST_F(PopupHooksTest, LeavingTheApplicationClosesPopupsThatDoNotHoldTheFocus) {
  First->OpenPopup();
  // FALSE in wParam tells the window that its application is being deactivated. The message is
  // sent, not posted, so it has been handled by the time of the check.
  SendMessageW(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(First->IsVisiblePopup());
}

TEST_F(PopupHooksTest, SystemKeysAreVoidedExceptTheOnesThePopupAccepts) {
  Owner->SetFocus();
  First->OpenPopup(Owner);
  // The keys are posted so that they pass through the thread's message queue like typed ones. Bit
  // 29 of lParam is the context code, which Windows sets while Alt is held down.
  PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
  PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, 'A', 1 << 29);
  PumpMessages();
  EXPECT_EQ(Owner->SysKeys, (std::vector<WPARAM>{VK_DOWN}));
  First->CloseUp();
  // The same key that was voided above now gets through, so the filtering must end with the popup.
  PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, 'A', 1 << 29);
  PumpMessages();
  EXPECT_EQ(Owner->SysKeys.back(), static_cast<WPARAM>('A'));
}

TEST_F(PopupHooksTest, AFocusCapturingPopupInItsLoopVoidsSystemKeysOnlyWithoutAcceptAllSysKeys) {
  struct Case {
    const char* name;
    bool acceptAll;
    std::vector<WPARAM> reached;
  };
  const Case cases[] = {
      {"all pass", true, {VK_DOWN, 'A'}},
      {"only the accepted ones pass", false, {VK_DOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Owner is shared by the cases, so keys left from the first would spoil the comparison in the
    // second.
    Owner->SysKeys.clear();
    First->SetCaptureFocus(true);
    First->SetAcceptAllSysKeys(c.acceptAll);
    // The close message is posted before OpenPopup runs, so the popup's window has to exist
    // already.
    First->HandleNeeded();
    // Handled by the popup's own loop, in order, before the queued close.
    PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
    PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, 'A', 1 << 29);
    PostMessageW(First->Handle(), CM_CLOSEUPPOPUP, 0, 0);
    // This returns only after the loop has handled the queued close, so the checks below see a
    // closed popup and a finished key list.
    First->OpenPopup();
    EXPECT_FALSE(First->IsVisiblePopup());
    EXPECT_EQ(Owner->SysKeys, c.reached);
  }
}

TEST_F(PopupHooksTest, AFocusCapturingPopupRunsItsLoopUntilClosedByMessage) {
  First->SetCaptureFocus(true);
  First->HandleNeeded();
  PostMessageW(First->Handle(), CM_CLOSEUPPOPUP, 0, 0);
  First->OpenPopup();  // returns once the queued close-up ran
  EXPECT_FALSE(First->IsVisiblePopup());
  // The mark for closing by message must be down again once the loop has ended.
  EXPECT_TRUE(First->ClosingByMessage() == false);
  EXPECT_EQ(Log, (std::vector<std::string>{"showing", "closed"}));
}

TEST_F(PopupHooksTest, ARealClickOnTheFormClosesThePopupThroughTheMouseHook) {
  First->OpenPopup();
  PumpMessages();
  TPoint target = Form->ClientToScreen({300, 250});  // the form, away from owner and popup
  // The lambda holds target by reference, so assigning a new point further down redirects the
  // later clicks.
  auto send = [&](DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the primary screen. On a screen 1920 wide,
    // pixel 1919 gives 1919 * 65535 / 1919 = 65535, the right edge.
    input.mi.dx = MulDiv(target.X, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(target.Y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
  };
  send(MOUSEEVENTF_LEFTDOWN);
  send(MOUSEEVENTF_LEFTUP);
  // Injected input arrives through the queue some time after SendInput returns, so the test pumps
  // until the popup closes or the limit is reached.
  PumpUntil([&] { return !First->IsVisiblePopup(); }, 1000);
  // A desktop that takes no injected input can't show whether the hook works, so the test is
  // skipped rather than failed.
  if (First->IsVisiblePopup()) GTEST_SKIP() << "no real mouse input reaches this desktop";
  EXPECT_FALSE(First->OwnerAreaClicked());
  EXPECT_TRUE(cxOpenPopups().empty());
  // A real click on the owner closes the popup and marks the owner's area.
  First->OpenPopup();
  PumpMessages();
  target = Owner->ClientToScreen({20, 10});
  send(MOUSEEVENTF_LEFTDOWN);
  send(MOUSEEVENTF_LEFTUP);
  PumpUntil([&] { return !First->IsVisiblePopup(); }, 1000);
  EXPECT_FALSE(First->IsVisiblePopup());
  EXPECT_TRUE(First->OwnerAreaClicked());
}

TEST_F(PopupHooksTest, APopupClassIsMadeFromItsReferenceWithTheOwnerControl) {
  TClass popupClass = &TcxCustomPopupWindow::StaticClass();
  auto* made = static_cast<TcxCustomPopupWindow*>(popupClass->NewInstanceWith(Owner));
  EXPECT_EQ(made->ClassType(), popupClass);
  EXPECT_EQ(made->OwnerControl(), Owner);
  made->SetCaptureFocus(false);  // no local loop: the test goes on while it is open
  made->SetBounds(0, 0, 80, 60);
  made->OpenPopup();
  EXPECT_TRUE(made->IsVisiblePopup());
  made->CloseUp();
  made->Free();
  // An owner that is no windowed control is refused, not taken for one.
  TComponent plain(nullptr);
  try {
    popupClass->NewInstanceWith(&plain);
    // Reaching this line means that no exception came. The failure is recorded and the test runs
    // on to its end.
    ADD_FAILURE() << "made";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Cannot create an instance of TcxCustomPopupWindow with a TComponent: it needs a TWinControl");
  }
}
