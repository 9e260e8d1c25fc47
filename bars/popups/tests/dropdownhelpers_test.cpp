// Drop-down strips: where the grip goes, its hit-test code, the close
// button's place, and drawing that stays inside its rectangles.
#include <gtest/gtest.h>

#include "bars/popups/dropdownhelpers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

// Checks the drop-down helpers against live system metrics and off-screen bitmaps. Corners are
// numbered 0 to 3, bit 0 meaning right and bit 1 meaning bottom, so the grip lands on the side
// facing away from the owner. The drawing tests paint on a plain ground, then compare the
// rectangle handed back through the reference parameter and the bounds of the changed pixels. The
// last test uses a real bordered window, because its hit rectangles are in screen coordinates.
TEST(DropDownHelpers, CornerFollowsWhereTheDropDownOpens) {
  TRect owner{100, 100, 200, 120};
  struct TCase {
    const char* name;
    TRect dropDown;
    TdxCorner corner;
    int hitTest;
  } cases[] = {
      {"below and right", {100, 120, 300, 250}, 3, HTBOTTOMRIGHT},
      {"above and right", {100, -30, 300, 100}, 1, HTTOPRIGHT},
      {"below, wholly left", {-50, 120, 90, 250}, 2, HTBOTTOMLEFT},
      {"above, wholly left", {-50, -30, 90, 100}, 0, HTTOPLEFT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxGetDropDownCorner(owner, c.dropDown), c.corner);
    EXPECT_EQ(dxCornerToHitTest(c.corner), c.hitTest);
  }
  EXPECT_EQ(dxCornerToHitTest(0x80 | 3), HTBOTTOMRIGHT) << "high bit masked";
  EXPECT_EQ(dxGetDropDownGripHeight(),
            std::max(GetSystemMetrics(SM_CYHSCROLL) + 3, GetSystemMetrics(SM_CYSIZE) + 1));
}

TEST(DropDownHelpers, CloseButtonSitsAtTheEndAwayFromTheGrip) {
  int w = GetSystemMetrics(SM_CXSIZE);
  TRect strip{0, 0, 200, dxGetDropDownGripHeight()};
  for (TdxCorner corner : {0, 1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(corner));
    auto bitmap = MakeBitmap(200, strip.Bottom, Ground);
    TRect r = strip;
    dxBarDrawDropDownCloseButton(bitmap->Canvas()->Handle(), r, false, corner, true, false);
    // Odd corners put the grip on the right, which sends the button to the left end of the strip.
    bool gripRight = corner == 1 || corner == 3;
    // The button's rectangle: the strip's end, less one pixel across and
    // two down each side.
    EXPECT_EQ(r.Left, gripRight ? 1 + 1 : 200 - w + 1 + 1);
    // With a metric of 36 and the button on the right, the rectangle runs from 166 to 198, two
    // pixels inside the 36-pixel slot at each end.
    EXPECT_EQ(r.Width(), w - 4);
    TRect ink = InkBounds(*bitmap, Ground);
    // The ink is held to the full slot and not to r, because the button's edge is drawn just
    // outside r.
    EXPECT_GE(ink.Left, gripRight ? 0 : 200 - w);
    EXPECT_LE(ink.Right, gripRight ? w : 200);
  }
}

TEST(DropDownHelpers, FlatCloseButtonShowsNoEdge) {
  TRect strip{0, 0, 60, dxGetDropDownGripHeight()};
  auto flat = MakeBitmap(60, strip.Bottom, Ground);
  auto raised = MakeBitmap(60, strip.Bottom, Ground);
  TRect a = strip, b = strip;
  dxBarDrawDropDownCloseButton(flat->Canvas()->Handle(), a, true, 3, true, true);
  dxBarDrawDropDownCloseButton(raised->Canvas()->Handle(), b, true, 3, false, false);
  // The edge of the button lies just outside the returned rectangle.
  TPoint corner{a.Left - 1, a.Top - 1};
  // The probe point comes from a but serves both bitmaps, so both calls must return the same
  // rectangle.
  EXPECT_EQ(flat->Canvas()->Pixels(corner.X, corner.Y), ColorToRGB(clBtnFace));
  EXPECT_EQ(raised->Canvas()->Pixels(corner.X, corner.Y), ColorToRGB(clBtnHighlight));
}

TEST(DropDownHelpers, SizeGripStaysInItsCorner) {
  int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  for (TdxCorner corner : {0, 1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(corner));
    auto bitmap = MakeBitmap(100, 60, Ground);
    TRect r{0, 0, 100, 60};
    dxDrawCornerSizeGrip(bitmap->Canvas()->Handle(), r, corner);
    EXPECT_EQ(r.Width(), w);
    EXPECT_EQ(r.Height(), h);
    EXPECT_EQ(r.Left, (corner == 1 || corner == 3) ? 100 - w : 0);
    EXPECT_EQ(r.Top, (corner == 2 || corner == 3) ? 60 - h : 0);
    TRect ink = InkBounds(*bitmap, Ground);
    EXPECT_GE(ink.Left, r.Left);
    EXPECT_LE(ink.Right, r.Right);
    EXPECT_GE(ink.Top, r.Top);
    EXPECT_LE(ink.Bottom, r.Bottom);
  }
}

TEST(DropDownHelpers, NonClientStripGivesHitRectanglesInScreenCoordinates) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_BORDER, 50, 60, 200, 150, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(window);
  // Both rectangles start non-empty so that the first call has to clear them to pass.
  TRect grip{1, 1, 2, 2}, close{1, 1, 2, 2};
  dxBarDrawDropDownNonClient(window, false, true, 3, grip, close, false, false);
  EXPECT_EQ(grip, TRect{});
  EXPECT_EQ(close, TRect{});
  dxBarDrawDropDownNonClient(window, true, true, 3, grip, close, false, false);
  // Corner 3: the grip bottom-right inside the frame, the button bottom-left.
  EXPECT_EQ(grip.Right, 50 + 200 - 1);
  EXPECT_EQ(grip.Bottom, 60 + 150 - 1);
  EXPECT_LT(close.Left, 50 + 40);
  EXPECT_GT(close.Top, 60 + 150 - dxGetDropDownGripHeight() - 2);
  DestroyWindow(window);
}
