// The container control: view info, frames, hot tracking, shadows,
// themes, tab handling and the helper routines it uses.
#include "lookandfeel/containers/container.h"

#include <gtest/gtest.h>

#include "lookandfeel/popups/innerlistbox.h"
#include "platform/rtl/typinfo.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/tests/painttesting.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/font.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {

// Runs containers in a real, shown form and checks them through their view info, their rendered
// pixels and what Windows reports about their windows. The fixture supplies two sibling
// containers, so that one can take the focus from the other, and starts with the mouse away from
// both. A test changes the style, focus or mouse, pumps the message queue where the change travels
// by messages, and then reads the result. The tests without the fixture build their own forms or
// surfaces for the helper routines, the free notificator and the mirrored scroll bars.
class ContainerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Form->SetColor(clBtnFace);
    // The form owns both containers, so the fixture keeps plain pointers and deletes neither.
    Container = new TcxContainer(Form.get());
    Container->SetParent(Form.get());
    Container->SetBounds(10, 10, 100, 40);
    Other = new TcxContainer(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 100, 100, 40);
    Form->Show();
    PumpMessages();
    // Both containers end at x = 110, so client x 250 lies outside them. A mouse resting over a
    // container would make it hot and change its border before the test begins.
    TPoint away = Form->ClientToScreen({250, 180});
    SetCursorPos(away.X, away.Y);
  }
  // The expected colours go through Rgb as well, so that a system colour such as clBtnShadow can
  // be compared with a pixel.
  TColor At(TBitmap& picture, int x, int y) { return Rgb(picture.Canvas()->Pixels(x, y)); }
  TFormPtr<TForm> Form;
  TcxContainer* Container = nullptr;
  TcxContainer* Other = nullptr;
};

} // namespace

TEST_F(ContainerTest, HotTrackKeepsATwoPixelExtentAndTurnsNoneFlatWhenFocused) {
  // With the focus on the sibling and the mouse away, the container starts neither active nor hot.
  Other->SetFocus();
  PumpMessages();
  Container->Style()->SetBorderStyle(cbsNone);
  Container->RefreshAtCursor();
  EXPECT_EQ(Container->GetBorderExtent(), Rect(2, 2, 2, 2));
  EXPECT_EQ(Container->ViewInfo()->BorderStyle, cbsNone);
  // The 100 by 40 control loses the extent of 2 on each side: 100 - 2 = 98 and 40 - 2 = 38.
  EXPECT_EQ(Container->ViewInfo()->ClientRect, Rect(2, 2, 98, 38));
  Container->SetFocus();
  PumpMessages();
  // The style still says cbsNone; only the border style worked out in the view info turns flat
  // while the container is active.
  EXPECT_EQ(Container->ViewInfo()->BorderStyle, cbsFlat);
  EXPECT_TRUE(Container->ViewInfo()->ContainerState.Contains(csActive));
  // Hot tracking and the transparent border are both switched off before a borderless container is
  // expected to reserve no room.
  Container->Style()->SetHotTrack(false);
  Container->Style()->SetTransparentBorder(false);
  Container->RefreshAtCursor();
  EXPECT_EQ(Container->GetBorderExtent(), Rect(0, 0, 0, 0));
}

TEST_F(ContainerTest, UltraFlatFrameIsHighlightedWhenFocused) {
  Container->Style()->SetBorderStyle(cbsUltraFlat);
  Other->SetFocus();
  PumpMessages();
  Container->RefreshAtCursor();
  auto picture = RenderControl(Container);
  // The frame lies one pixel inside the 2-pixel transparent border.
  EXPECT_EQ(At(*picture, 1, 20), Rgb(clBtnShadow));
  // x = 2 is the first pixel inside the frame and already shows the background.
  EXPECT_EQ(At(*picture, 2, 20), Rgb(clWindow));
  Container->SetFocus();
  PumpMessages();
  // The first bitmap is a snapshot, so the focused look needs a new rendering.
  picture = RenderControl(Container);
  EXPECT_EQ(At(*picture, 1, 20), Rgb(clHighlight));
}

TEST_F(ContainerTest, DisabledContainersPaintTheButtonFace) {
  Container->Style()->SetBorderStyle(cbsSingle);
  Container->SetEnabled(false);
  // The view info is read with no RefreshAtCursor before it, so SetEnabled alone has to bring it
  // up to date.
  EXPECT_TRUE(Container->ViewInfo()->ContainerState.Contains(csDisabled));
  EXPECT_EQ(Container->ViewInfo()->BackgroundColor, clBtnFace);
  auto picture = RenderControl(Container);
  EXPECT_EQ(At(*picture, 50, 20), Rgb(clBtnFace));
}

TEST_F(ContainerTest, ShadowAddsToTheExtentAndTheWindowRegion) {
  Container->Style()->SetHotTrack(false);
  Container->Style()->SetTransparentBorder(false);
  Container->Style()->SetBorderStyle(cbsSingle);
  Container->Style()->SetShadow(true);
  // The single border takes 1 pixel on each side. The shadow adds 3 at the right and bottom, which
  // gives 1 + 3 = 4 there.
  EXPECT_EQ(Container->GetBorderExtent(), Rect(1, 1, 4, 4));
  RECT box{};
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, and it returns ERROR when the
  // window has no region at all.
  ASSERT_NE(GetWindowRgn(Container->Handle(), region), ERROR);
  GetRgnBox(region, &box);
  DeleteObject(region);
  // The region still reaches the full 100 by 40, so the shadow is taken from inside the bounds and
  // does not enlarge the control.
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.bottom, 40);
  EXPECT_TRUE(Container->ViewInfo()->Shadow);
  auto picture = RenderControl(Container);
  // With 3 shadow pixels the strip covers x = 97 to 99, and 98 is its middle.
  EXPECT_EQ(At(*picture, 98, 20), Rgb(clBtnShadow));  // the shadow strip
}

TEST_F(ContainerTest, NativeContainersUseTheThemeAndNoShadow) {
  // The expected theme results come from this fake library, not from the theme of the machine that
  // runs the test.
  TFakeThemeLibrary themes;
  Container->Style()->SetShadow(true);
  Container->Style()->LookAndFeel()->SetNativeStyle(true);
  Container->RefreshAtCursor();
  EXPECT_TRUE(Container->ViewInfo()->NativeStyle);
  // The shadow stays assigned in the style, but the view info drops it under native painting.
  EXPECT_FALSE(Container->ViewInfo()->Shadow);
  EXPECT_EQ(Container->ViewInfo()->ThemeClassIndex, tckEdit);
  EXPECT_EQ(Container->GetHotTrackArea(), Rect(0, 0, 100, 40));
  Container->SetEnabled(false);
  EXPECT_EQ(Container->ViewInfo()->ThemeState, 4);
  // A disabled container without native style shows clBtnFace; here the colour of the theme takes
  // its place.
  EXPECT_EQ(Container->ViewInfo()->BackgroundColor, static_cast<TColor>(themes.Color));
}

TEST_F(ContainerTest, StyleChangesReachTheControl) {
  Container->Style()->SetColor(clYellow);
  EXPECT_EQ(Container->Color(), clYellow);
  Container->Style()->Font()->SetSize(15);
  // The font is edited in place through the style, with no SetFont call, and the control must
  // still follow it.
  EXPECT_EQ(Container->Font()->Size(), 15);
  Container->SetColor(clAqua);  // the control's colour goes into its style
  EXPECT_EQ(Container->Style()->Color(), clAqua);
  EXPECT_TRUE(Container->Style()->AssignedValues().Contains(csvColor));
}

TEST_F(ContainerTest, TabMovesTheFocusUnlessCtrlOrAltIsHeld) {
  Container->SetFocus();
  PumpMessages();
  // The control key has to leave the focus alone. The plain Tab afterwards shows that the focus
  // could have moved to the sibling.
  PressKey(VK_TAB, {ssCtrl});
  EXPECT_TRUE(Container->Focused());
  PressKey(VK_TAB);
  EXPECT_TRUE(Other->Focused());
}

TEST_F(ContainerTest, HotTrackingFollowsTheMouse) {
  Container->Style()->SetBorderStyle(cbsSingle);
  TPoint inside = Container->ClientToScreen({50, 20});
  // The real cursor and the simulated move get the same point, so hot tracking finds them in
  // agreement whichever of the two it reads.
  SetCursorPos(inside.X, inside.Y);
  MouseMove(Container, {50, 20});
  EXPECT_TRUE(Container->ViewInfo()->ContainerState.Contains(csHotTrack));
  EXPECT_EQ(Container->ViewInfo()->BorderStyle, cbsThick);
  TPoint away = Form->ClientToScreen({250, 180});
  SetCursorPos(away.X, away.Y);
  // No leave message is simulated here. The tracking has to notice the moved cursor by itself,
  // within 2000 ms.
  ASSERT_TRUE(PumpUntil([&] { return !Container->ViewInfo()->ContainerState.Contains(csHotTrack); }, 2000));
  // A count of zero shows that tracking has ended and left no entry behind.
  EXPECT_EQ(cxMouseTrackingCount(), 0);
}

TEST_F(ContainerTest, InnerListBoxTakesTheInnerRectangleAndFamilyScrollBars) {
  auto* list = new TcxCustomInnerListBox(Form.get());
  list->SetContainer(Container);
  list->SetParent(Container);
  Container->SetInnerListBox(list);
  // The resize comes after the list box is attached, so the list box must follow the new inner
  // rectangle and not keep its first one.
  Container->SetBounds(10, 10, 120, 60);
  Container->RefreshAtCursor();
  EXPECT_EQ(list->BoundsRect(), Container->ViewInfo()->InnerRect);
  // The rectangle check above runs everywhere; the rest needs GetScrollBarInfo.
  if (!cxCanGetScrollBarInfo()) GTEST_SKIP() << "no GetScrollBarInfo";
  for (int i = 0; i < 30; ++i) list->Items()->Add("Item " + std::to_string(i));
  EXPECT_TRUE(list->VScrollBar()->Visible());
  EXPECT_EQ(list->VScrollBar()->Parent(), Container);
  EXPECT_GT(list->VScrollBar()->Max(), 0);
  TRect inner = list->BoundsRect();
  // The bar is a child of the container, as the list box is, so both rectangles use the same
  // coordinates.
  EXPECT_EQ(list->VScrollBar()->BoundsRect(),
            Rect(inner.Right - GetSystemMetrics(SM_CXVSCROLL), inner.Top, inner.Right, inner.Bottom));
  // This switch outlasts the test. It is turned back on below, since tests that run later would
  // otherwise skip themselves.
  cxSetScrollBarInfoAvailable(false);
  EXPECT_FALSE(cxCanGetScrollBarInfo());
  cxSetScrollBarInfoAvailable(true);
}

TEST(ContainerHelpersTest, RectangleFramesAndRegions) {
  TPaintSurface s(20, 20, clWhite);
  // Only the band between the two rectangles is filled. The points (2, 10) and (10, 2) lie in the
  // 5-pixel band, and (10, 10) lies in the untouched middle.
  cxFillRectFrame(s.Canvas.get(), Rect(0, 0, 20, 20), Rect(5, 5, 15, 15), clRed);
  EXPECT_EQ(s.Pixel(2, 10), Rgb(clRed));
  EXPECT_EQ(s.Pixel(10, 2), Rgb(clRed));
  EXPECT_EQ(s.Pixel(10, 10), Rgb(clWhite));
  TRect r = Rect(0, 0, 10, 10);
  // The second rectangle holds four margins, not a position: right becomes 10 - 3 = 7 and bottom
  // 10 - 4 = 6.
  cxRectDeflate(r, Rect(1, 2, 3, 4));
  EXPECT_EQ(r, Rect(1, 2, 7, 6));
  EXPECT_EQ(cxTranslateMouseButton(mbMiddle), 3);
  // The words differ only in the case of a Cyrillic letter, so ignoring case has to work beyond
  // ASCII.
  EXPECT_TRUE(cxStringsEqual("Рядок", "рядок", false));
  EXPECT_FALSE(cxStringsEqual("Рядок", "рядок", true));
  EXPECT_NE(cxGetScreenCanvas(), nullptr);

  auto form = MakeForm<TForm>();
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  PumpMessages();
  HWND window = form->Handle();
  // Clears what showing the form left to be painted, so the update rectangle read below comes from
  // the call under test alone.
  ValidateRect(window, nullptr);
  // An empty inner rectangle leaves no hole, so the whole outer rectangle is invalidated.
  cxInvalidateRectFrame(window, Rect(0, 0, 50, 50), TRect{}, false);
  RECT update{};
  GetUpdateRect(window, &update, FALSE);
  EXPECT_EQ(update.right, 50);
  EXPECT_EQ(update.bottom, 50);
  // The same region twice: the window region is replaced once.
  cxUpdateWindowRegion(window, nullptr, false, false, Rect(0, 0, 150, 80));
  HRGN first = CreateRectRgn(0, 0, 0, 0);
  GetWindowRgn(window, first);
  cxUpdateWindowRegion(window, nullptr, false, false, Rect(0, 0, 150, 80));
  HRGN second = CreateRectRgn(0, 0, 0, 0);
  GetWindowRgn(window, second);
  EXPECT_TRUE(EqualRgn(first, second));
  DeleteObject(first);
  DeleteObject(second);
  // The rectangle is unchanged, but with the last flag true the window region is removed, which
  // GetWindowRgn reports as ERROR.
  cxUpdateWindowRegion(window, nullptr, false, true, Rect(0, 0, 150, 80));
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window, none), ERROR);
  DeleteObject(none);
}

TEST(FreeNotificatorTest, ForwardsTheFreeingOfSenders) {
  TcxFreeNotificator notificator;
  std::vector<TComponent*> freed;
  notificator.OnFreeNotification = [&](TObject*, TComponent* c) { freed.push_back(c); };
  auto* a = new TComponent(nullptr);
  auto* b = new TComponent(nullptr);
  notificator.AddSender(a);
  notificator.AddSender(b);
  // A removed sender must be freed silently, so only the first component may show up in the list.
  notificator.RemoveSender(b);
  delete a;
  delete b;
  ASSERT_EQ(freed.size(), 1u);
  // Only the address is compared; the component itself has already been deleted.
  EXPECT_EQ(freed[0], a);
}

namespace {
// A container that reports scroll bars. The scroll bar methods of TcxControl return at once when
// HasScrollBars answers false.
class TScrollingContainer : public TcxContainer {
  DECLARE_CLASS(TScrollingContainer, TcxContainer)
public:
  using TcxContainer::TcxContainer;
  bool HasScrollBars() const override { return true; }
};
IMPLEMENT_CLASS(TScrollingContainer)
} // namespace

TEST(ContainerInnerScrollBarsTest, TheContainersBarsMirrorTheInnerListBox) {
  if (!cxCanGetScrollBarInfo()) GTEST_SKIP() << "no GetScrollBarInfo";
  auto form = MakeForm<TForm>();
  form->SetBounds(50, 50, 300, 200);
  auto* container = new TScrollingContainer(form.get());
  container->SetParent(form.get());
  container->SetBounds(10, 10, 150, 80);
  auto* list = new TcxCustomInnerListBox(form.get());
  list->SetParent(container);
  // The list box reaches x = 2 + 146 = 148 and y = 2 + 76 = 78, the edges that the bar is checked
  // against below.
  list->SetBounds(2, 2, 146, 76);
  container->SetInnerListBox(list);
  form->Show();
  for (int i = 0; i < 40; ++i) list->Items()->Add("Line " + std::to_string(i));
  container->UpdateScrollBarsFromInner();
  TcxControlScrollBar* bar = container->VScrollBar();
  EXPECT_TRUE(bar->Visible());
  EXPECT_GT(bar->Max(), 0);
  // Exactly over the native bar at the list box's right edge.
  EXPECT_EQ(bar->BoundsRect(), Rect(148 - GetSystemMetrics(SM_CXVSCROLL), 2, 148, 78));
  // The short lines fit the width, so the horizontal bar is hidden and its bounds are empty too.
  EXPECT_FALSE(container->HScrollBar()->Visible());
  EXPECT_TRUE(IsRectEmpty(container->HScrollBar()->BoundsRect()));
  // Detached before the form frees both controls, so the container does not hold a list box that
  // may go first.
  container->SetInnerListBox(nullptr);
}

TEST_F(ContainerTest, TheInnerListBoxPassesItsKeysToTheContainer) {
  auto* list = new TcxCustomInnerListBox(Form.get());
  list->SetContainer(Container);
  list->SetParent(Container);
  Container->SetInnerListBox(list);
  for (int i = 0; i < 5; ++i) list->Items()->Add("Item");
  std::vector<uint16_t> keys;
  Container->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
  list->SetFocus();
  PumpMessages();
  EXPECT_TRUE(Container->Focused());  // through its inner list box
  // Without DLGC_WANTTAB the dialog key handling could take Tab before the list box sees it, and
  // the container would never get the key.
  EXPECT_EQ(SendMessageW(list->Handle(), WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTTAB),
            DLGC_WANTCHARS | DLGC_WANTTAB);
  PressKey(VK_DOWN);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), VK_DOWN);
  PressKey(VK_TAB);  // the container moves the focus on
  EXPECT_TRUE(Other->Focused());
  Container->SetInnerListBox(nullptr);
}
