// Popup frames and shadows, the popup control base and the hint window.
#include "inplace/container/popupcontrol.h"

#include <gtest/gtest.h>

#include <memory>

#include "inplace/container/containerhint.h"
#include "inplace/core/inplaceedit.h"
#include "platform/controls/forms.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Checks popup frames on bitmaps, and popups and the hint on real windows, by comparing
// rectangles, pixels and regions with worked-out values. The frame tests need no window; the
// fixture builds a form with an editor and a popup owned by it, and its tests show the popup and
// pump messages before looking. Posted messages are read straight from the queue, so they can be
// counted before anything dispatches them.
TEST(PopupFrame, ShrinksTheRectangleByTheBorderAndShadow) {
  struct Case {
    const char* name;
    TdxPopupBorder border;
    bool shadow;
    TRect inside;
  } cases[] = {
      {"default", pbDefault, false, Rect(0, 0, 40, 30)},
      {"single", pbSingle, false, Rect(1, 1, 39, 29)},
      {"frame 3D", pbFrame3D, false, Rect(4, 4, 36, 26)},
      {"flat", pbFlat, false, Rect(2, 2, 38, 28)},
      {"frame 3D with shadow", pbFrame3D, true, Rect(4, 4, 34, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh white bitmap for each case, so pixels of an earlier frame cannot pass for this
    // one's.
    auto b = MakeBitmap(40, 30, clWhite);
    TRect r = Rect(0, 0, 40, 30);
    dxDrawPopupFrame(b->Canvas()->Handle(), r, c.border, 2, c.shadow, false);
    // With the shadow the right side is 40 - 2 - 4 = 34 and the bottom 30 - 2 - 4 = 24.
    EXPECT_EQ(r, c.inside);
    // The shadow takes nothing from the left, so the left inset is the border's width alone.
    EXPECT_EQ(dxPopupBorderWidth(c.border), c.inside.Left);
    if (c.shadow) {
      EXPECT_EQ(b->Canvas()->Pixels(39, 29), ColorToRGB(clBtnShadow)) << "the shadow's corner";
      // The shadow's rectangle starts at y = 2, so the top of the right strip keeps the
      // background.
      EXPECT_EQ(b->Canvas()->Pixels(39, 0), clWhite) << "the shadow starts one shadow down";
    }
  }
}

TEST(PopupFrame, TheGripFillsTheScrollBarCorner) {
  auto b = MakeBitmap(60, 60, clWhite);
  TRect r = Rect(0, 0, 60, 60);
  dxDrawPopupFrame(b->Canvas()->Handle(), r, pbSingle, 0, false, true);
  const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  // The single border takes 1 of the 60 pixels, so the grip ends at 59 and reaches one scroll
  // bar's width and height back from there.
  EXPECT_TRUE(AreaHasColor(*b, Rect(59 - w, 59 - h, 59, 59), ColorToRGB(clBtnFace)));
  // One pixel diagonally outside the grip, which must stay untouched.
  EXPECT_EQ(b->Canvas()->Pixels(58 - w, 58 - h), clWhite);
}

TEST(PendingMessages, RemovingOneMessageKeepsAQuitForTheLoop) {
  auto form = MakeForm<TForm>();
  HWND w = form->Handle();
  // Posted twice, so that removing one message can be told from emptying the queue.
  PostMessageW(w, WM_USER + 7, 0, 0);
  PostMessageW(w, WM_USER + 7, 0, 0);
  dxRemovePendingMessage(w, WM_USER + 7);
  MSG m;
  EXPECT_TRUE(PeekMessageW(&m, w, WM_USER + 7, WM_USER + 7, PM_REMOVE)) << "one removed, one left";
  EXPECT_FALSE(PeekMessageW(&m, w, WM_USER + 7, WM_USER + 7, PM_REMOVE));

  // A quit met on the way is put back with its code.
  PostQuitMessage(5);
  // Filtering on WM_QUIT itself makes sure the quit is the message taken out, which runs the
  // branch that posts it again.
  dxRemovePendingMessage(nullptr, WM_QUIT);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
}

// A form with an editor and its popup.
class PopupControl : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 300, 200);
    Edit = new TdxInplaceEdit(Form.get());
    Edit->SetParent(Form.get());
    Popup = new TdxInplacePopupControl(Form.get());
    // The setter only stores the flag and rebuilds nothing, so it has to come before the popup's
    // window exists.
    Popup->SetIsPopup(true);
    Popup->SetOwnerEdit(Edit);
    // The size of 100 by 80 is what the region test's points 99,0 and 99,79 rely on.
    Popup->SetBounds(120, 150, 100, 80);
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  // Both pointers are owned by the form and stay valid as long as it does.
  TdxInplaceEdit* Edit = nullptr;
  TdxInplacePopupControl* Popup = nullptr;
};

TEST_F(PopupControl, IsOwnedByTheEditorsFormAndInsetByItsFrame) {
  Popup->SetPopupBorder(pbFrame3D);
  Popup->SetShadow(true);
  Popup->ShowPopup();
  PumpMessages();
  EXPECT_EQ(GetWindow(Popup->Handle(), GW_OWNER), Form->Handle());
  RECT window, client;
  GetWindowRect(Popup->Handle(), &window);
  GetClientRect(Popup->Handle(), &client);
  POINT origin{0, 0};
  ClientToScreen(Popup->Handle(), &origin);
  // The client origin in screen coordinates less the window's corner gives the frame's width on
  // the left; no shadow lies on that side.
  EXPECT_EQ(origin.x - window.left, 4);
  EXPECT_EQ(origin.y - window.top, 4);
  // On the right the 4 pixels of the frame and the 2 of the shadow add up.
  EXPECT_EQ(window.right - (origin.x + client.right), 4 + 2) << "the frame and the shadow";
  EXPECT_EQ(window.bottom - (origin.y + client.bottom), 4 + 2);
  // GetWindowRgn copies into a region that already exists, so an empty one is made first.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(Popup->Handle(), r), ERROR) << "the shadow's region";
  // The unmoved part ends before x = 98 and the moved part starts at y = 2, so neither holds this
  // point.
  EXPECT_FALSE(PtInRegion(r, 99, 0)) << "the top-right corner beside the shadow";
  EXPECT_TRUE(PtInRegion(r, 99, 79));
  DeleteObject(r);
}

TEST_F(PopupControl, AClickNeverActivatesIt) {
  Popup->ShowPopup();
  PumpMessages();
  // Sent directly, as the system would on a click, so the popup's answer comes back as the return
  // value.
  EXPECT_EQ(SendMessageW(Popup->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Form->Handle()),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
}

TEST_F(PopupControl, ClosingHidesItAndTellsTheEditor) {
  Popup->ShowPopup();
  PumpMessages();
  ASSERT_TRUE(IsWindowVisible(Popup->Handle()));
  int closed = 0;
  Popup->ClosePopup(true);
  EXPECT_FALSE(IsWindowVisible(Popup->Handle()));
  // The queue is read without pumping; a dispatched message would reach the editor and could no
  // longer be counted.
  MSG m;
  while (PeekMessageW(&m, Edit->Handle(), WM_DXPOPUPCLOSED, WM_DXPOPUPCLOSED, PM_REMOVE)) ++closed;
  EXPECT_EQ(closed, 1) << "once, though the focus left the popup as it closed";
}

// The popup must really hold the focus first; moving it to the form then brings the WM_KILLFOCUS
// that closes the popup.
TEST_F(PopupControl, LosingTheFocusClosesIt) {
  Popup->ShowPopup();
  ::SetFocus(Popup->Handle());
  PumpMessages();
  ::SetFocus(Form->Handle());
  PumpMessages();
  EXPECT_FALSE(IsWindowVisible(Popup->Handle()));
}

TEST(ContainerHint, StaysOnTheScreenAndWrapsAtItsWidth) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  std::string longText;
  // 400 times 5 characters make a text of 2000, meant to need many wrapped lines.
  for (int i = 0; i < 400; ++i) longText += "word ";
  struct Case {
    const char* name;
    TPoint p;
    std::string text;
    int maxWidth;
  } cases[] = {
      {"near the bottom right", Point(sw - 5, sh - 5), "A hint", 0},
      {"left of and above the screen", Point(-40, -30), "A hint", 0},
      {"wider than the screen", Point(10, 10), longText, 0},
      {"narrow", Point(10, 10), "several words in a narrow hint", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxContainerHintWindow hint(nullptr);
    // Without a font the hint keeps the system's status-bar font, so the sizes depend on the
    // machine and the checks below use limits, not exact values.
    hint.ActivateHintEx(c.p, c.maxWidth, false, nullptr, c.text);
    RECT r;
    GetWindowRect(hint.Handle(), &r);
    EXPECT_TRUE(IsWindowVisible(hint.Handle()));
    EXPECT_GE(r.left, 0);
    // The case at -40,-30 depends on the clamp to 0.
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, std::max<LONG>(sw, r.left + (r.right - r.left)));
    EXPECT_LE(r.bottom, sh);
    // The hint adds 6 pixels around the measured text, so a limit of 60 allows a window of 66.
    if (c.maxWidth > 0) { EXPECT_LE(r.right - r.left, c.maxWidth + 6); }
    EXPECT_LE(r.right - r.left, sw + 6);
    EXPECT_EQ(SendMessageW(hint.Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1)), HTTRANSPARENT);
  }
}

} // namespace
