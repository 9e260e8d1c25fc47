// The popup window base: placement against the owner and the work area,
// sizing to its children, frames and activation.
#include "lookandfeel/popups/popupwindow.h"

#include <gtest/gtest.h>

#include "lookandfeel/tests/painttesting.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "platform/controls/panel.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {

// Places a popup of 100 by 80 against owner rectangles given relative to the monitor's work area,
// so that the expected corners hold for any screen size and taskbar position.
class PopupTest : public ::testing::Test {
protected:
  void SetUp() override {
    Popup = std::make_unique<TcxPopupWindow>();
    Popup->SetBounds(0, 0, 100, 80);
    Work = cxGetMonitorWorkArea({Work0.Left + 10, Work0.Top + 10});
  }
  // Free destroys the popup, so the smart pointer must let go of it without deleting it again.
  // Free has to come first, since after release the pointer is gone.
  void TearDown() override {
    if (Popup) Popup->Free();
    Popup.release();
  }
  // Computes the corner without showing the popup. Unless a test has set an owner control, the
  // rectangle is given in screen coordinates.
  TPoint Place(const TRect& owner) {
    Popup->SetOwnerRect(owner);
    TPoint p;
    Popup->CalculatePosition(p);
    return p;
  }
  std::unique_ptr<TcxPopupWindow> Popup;
  TRect Work0 = cxGetMonitorWorkArea({0, 0});
  TRect Work;
};

} // namespace

TEST_F(PopupTest, DropDownsOpenBelowOrAboveWhereThereIsMoreRoom) {
  // Below the owner when it fits.
  TRect owner = Rect(Work.Left + 50, Work.Top + 50, Work.Left + 150, Work.Top + 70);
  EXPECT_EQ(Place(owner), (TPoint{owner.Left, owner.Bottom}));
  // Near the bottom: above, since there is more room there.
  owner = Rect(Work.Left + 50, Work.Bottom - 30, Work.Left + 150, Work.Bottom - 10);
  // Only 10 pixels are left below the owner. The popup's lower edge then touches the owner's top,
  // hence the top less the height of 80.
  EXPECT_EQ(Place(owner), (TPoint{owner.Left, owner.Top - 80}));
  // Near the right edge: moved left into the work area.
  owner = Rect(Work.Right - 40, Work.Top + 50, Work.Right - 10, Work.Top + 70);
  // Aligned with the owner it would reach from Right - 40 to Right + 60. Moving it 60 to the left
  // ends it exactly at the work area's edge.
  EXPECT_EQ(Place(owner).X, Work.Right - 100);
}

TEST_F(PopupTest, SideBySidePopupsFlipOnlyForMoreRoom) {
  Popup->SetPlacementDirection(pdrHorizontal);
  Popup->SetHorzPlacement(phpRight);
  Popup->SetVertPlacement(pvpTop);
  TRect owner = Rect(Work.Right - 60, Work.Top + 50, Work.Right - 20, Work.Top + 70);
  // There are 20 pixels to the right of the owner and the popup needs 100, so it flips and its
  // right edge touches the owner's left.
  EXPECT_EQ(Place(owner), (TPoint{owner.Left - 100, owner.Top}));
  // A wide owner leaves less room on the left than on the right: no flip,
  // and no clamping along the direction either.
  owner = Rect(Work.Left + 10, Work.Top + 50, Work.Right - 60, Work.Top + 70);
  // The left side has 10 pixels and the right side 60. Neither holds 100, so the popup stays on
  // the right and runs 40 past the work area.
  EXPECT_EQ(Place(owner).X, owner.Right);
  // Kept on the monitor across the direction.
  owner = Rect(Work.Left + 100, Work.Bottom - 20, Work.Left + 140, Work.Bottom - 5);
  // Level with the owner's top at Bottom - 20 it would end at Bottom + 60, so it is raised until
  // its lower edge meets the work area's.
  EXPECT_EQ(Place(owner).Y, Work.Bottom - 80);
}

TEST_F(PopupTest, CentredPopupsStayInsideTheWorkArea) {
  Popup->SetHorzPlacement(phpCenter);
  TRect owner = Rect(Work.Left + 200, Work.Top + 50, Work.Left + 240, Work.Top + 70);
  // The owner's centre is at 220, and half the popup's width is 50, which gives 170.
  EXPECT_EQ(Place(owner).X, Work.Left + 170);
  owner = Rect(Work.Left, Work.Top + 50, Work.Left + 20, Work.Top + 70);
  // The centre at 10 would put the left edge at -40, so it is held at the work area's edge.
  EXPECT_EQ(Place(owner).X, Work.Left);
}

TEST_F(PopupTest, OwnerRectangleIsTakenInTheOwnersCoordinates) {
  auto form = MakeForm<TForm>();
  form->SetBounds(Work.Left + 30, Work.Top + 30, 300, 200);
  form->Show();
  Popup->SetOwnerControl(form.get());
  TPoint p = Place(Rect(10, 10, 60, 30));
  TPoint expected = form->ClientToScreen({10, 30});
  EXPECT_EQ(p, expected);
}

TEST_F(PopupTest, SizeFitsTheChildrenInsideTheBordersWithoutDrift) {
  auto* child = new TPanel(Popup.get());
  child->SetParent(Popup.get());
  child->SetBounds(0, 0, 60, 40);
  Popup->SetPopupBorderStyle(pfs3D);
  Popup->SetBorderGap(2);
  // The 3D frame takes 2 pixels and the gap another 2 on each side. The single frame below takes
  // 1, which with the gap gives 3.
  EXPECT_EQ(Popup->GetBorderWidth(bLeft), 4);
  EXPECT_EQ(Popup->GetHorzBorderWidth(), 8);
  Popup->CalculateSize();
  // The child's 60 by 40 plus 4 on each side makes 68 by 48.
  EXPECT_EQ(Popup->Width(), 68);
  EXPECT_EQ(Popup->Height(), 48);
  EXPECT_EQ(child->Left(), 4);
  Popup->CalculateSize();  // popping up again does not move the child further
  EXPECT_EQ(child->Left(), 4);
  EXPECT_EQ(Popup->Width(), 68);
  Popup->SetPopupBorderStyle(pfsSingle);
  // Changing the style takes the old offset of 4 off the child at once. The new offset of 3 comes
  // with the next CalculateSize, and the width becomes 60 + 6 = 66.
  EXPECT_EQ(child->Left(), 0);
  Popup->CalculateSize();
  EXPECT_EQ(child->Left(), 3);
  EXPECT_EQ(Popup->Width(), 66);
}

TEST_F(PopupTest, FramesOfEachStyle) {
  struct Case {
    const char* name;
    TcxPopupFrameStyle style;
    // The second column belongs to the frame only in the 3D style. For the other two it is already
    // the popup's own colour.
    TColor outerLeft, outerRight, second;
  } cases[] = {
      {"single", pfsSingle, clRed, clRed, clBtnFace},
      {"flat", pfsFlat, clBtnHighlight, clBtnShadow, clBtnFace},
      {"3D", pfs3D, cl3DLight, cl3DDkShadow, clBtnHighlight},
  };
  Popup->SetColor(clBtnFace);
  Popup->SetFrameColor(clRed);
  Popup->Popup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Popup->SetPopupBorderStyle(c.style);
    Popup->Invalidate();
    auto picture = RenderControl(Popup.get());
    // The popup is 100 wide and 80 high, so columns 0 and 99 are its outer edges, and row 40 is
    // halfway down, clear of the corners.
    EXPECT_EQ(Rgb(picture->Canvas()->Pixels(0, 40)), Rgb(c.outerLeft));
    EXPECT_EQ(Rgb(picture->Canvas()->Pixels(99, 40)), Rgb(c.outerRight));
    EXPECT_EQ(Rgb(picture->Canvas()->Pixels(1, 40)), Rgb(c.second));
  }
}

TEST_F(PopupTest, ShowsAtItsPositionAndClosesWhenTheApplicationIsLeft) {
  Popup->SetOwnerRect(Rect(Work.Left + 50, Work.Top + 50, Work.Left + 150, Work.Top + 70));
  Popup->Popup();
  PumpMessages();
  EXPECT_TRUE(Popup->Visible());
  EXPECT_EQ(Popup->Left(), Work.Left + 50);
  EXPECT_EQ(Popup->Top(), Work.Top + 70);
  SendMessageW(Popup->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(Popup->Visible());
}

TEST(MonitorWorkAreaTest, WithoutMonitorFunctionsTheDesktopWorkArea) {
  RECT desktop{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
  void* previous = cxSetUser32Library(nullptr);
  TRect area = cxGetMonitorWorkArea({10, 10});
  // The library is put back before the checks, so a failed check can't leave later tests without
  // it.
  cxSetUser32Library(previous);
  EXPECT_EQ(area, Rect(desktop.left, desktop.top, desktop.right, desktop.bottom));
  EXPECT_NE(cxUser32Library(), nullptr);
}

TEST_F(PopupTest, AdjustableIsPublishedAndOnByDefault) {
  const TPropInfo* info = GetPropInfo(Popup.get(), "Adjustable");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(GetOrdProp(Popup.get(), "Adjustable"), 1);
  EXPECT_TRUE(info->IsDefaultValue(Popup.get()));
  // Writing by name has to reach the same value that the getter reads, and turning it off must
  // make it differ from the declared default.
  SetOrdProp(Popup.get(), "Adjustable", 0);
  EXPECT_FALSE(Popup->Adjustable());
  EXPECT_FALSE(info->IsDefaultValue(Popup.get()));
}
