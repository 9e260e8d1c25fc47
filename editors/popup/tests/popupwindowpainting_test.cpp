// Drop-down window layout: border and client-edge widths, extents, the
// system panel with grip and close button, and the frame drawing.
#include "editors/popup/popupwindowpainting.h"

#include <gtest/gtest.h>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/flatpainters.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Checks the popup's layout arithmetic and its drawing without opening a window: each test fills a
// view info by hand, passes it to the free layout and drawing functions, and compares rectangles
// or the pixels of a bitmap. View gives the common start, a 200 by 150 popup with the ultra-flat
// painter, and a test then sets the flags and the grip corner it needs.
// cxCalculatePopupWindowViewInfo has to run again after such a change, since the grip, button,
// panel and client rectangles are its results.
TcxCustomEditPopupWindowViewInfo View(TcxEditPopupBorderStyle style, bool clientEdge = false) {
  TcxCustomEditPopupWindowViewInfo vi;
  vi.BorderStyle = style;
  vi.ClientEdge = clientEdge;
  vi.Bounds = {0, 0, 200, 150};
  vi.Painter = &TcxUltraFlatLookAndFeelPainter::StaticClass();
  return vi;
}

TEST(PopupWindowLayout, BorderWidthsByStyleAndClientEdge) {
  struct Case {
    const char* name;
    TcxEditPopupBorderStyle style;
    // clientEdge is what the popup has, withEdge whether the caller wants it counted; the edge
    // adds width only when both are true. It adds two pixels to the single and 3-D borders (1 to
    // 3, 4 to 6), but one to the flat border, from 2 to 3.
    bool clientEdge, withEdge;
    int width;
  };
  const Case cases[] = {
      {"default", epbsDefault, true, true, 0},
      {"single", epbsSingle, false, true, 1},
      {"single with client edge", epbsSingle, true, true, 3},
      {"client edge not asked for", epbsSingle, true, false, 1},
      {"3-D frame", epbsFrame3D, false, false, 4},
      {"3-D frame with client edge", epbsFrame3D, true, true, 6},
      {"flat with client edge", epbsFlat, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomEditPopupWindowViewInfo vi = View(c.style, c.clientEdge);
    EXPECT_EQ(cxGetPopupBorderWidth(&vi, c.withEdge), c.width);
  }
}

TEST(PopupWindowLayout, ExtentCountsShadowAndPanelOnTheGripsSide) {
  TcxCustomEditPopupWindowViewInfo plain;
  // The panel height depends on the system's metrics, so the expectations below are built from it
  // and not from a fixed number.
  int panel = cxGetPopupSysPanelMinHeight(&plain);
  EXPECT_EQ(panel, std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE)));
  TcxCustomEditPopupWindowViewInfo vi = View(epbsSingle);
  vi.Shadow = true;
  // The shadow takes three pixels on the right and bottom only: 1 + 3 = 4.
  EXPECT_EQ(cxGetPopupWindowExtent(&vi), TRect(1, 1, 4, 4));
  vi.SysPanelStyle = true;
  EXPECT_EQ(cxGetPopupWindowExtent(&vi), TRect(1, 1, 4, 4 + panel + 1));  // single: a separator line more
  vi.SizeGripCorner = ecoTopLeft;
  vi.BorderStyle = epbsFlat;
  // A grip in a top corner moves the panel to the top side. The flat border is 2, so right and
  // bottom are 2 + 3 = 5, and no separator line is counted.
  EXPECT_EQ(cxGetPopupWindowExtent(&vi), TRect(2, 2 + panel, 5, 5));
}

TEST(PopupWindowLayout, TheCloseButtonSitsAcrossFromTheGrip) {
  TcxCustomEditPopupWindowViewInfo vi = View(epbsSingle);
  vi.SysPanelStyle = vi.Sizeable = vi.CloseButton = true;
  int m = cxGetPopupSysPanelMinHeight(&vi);
  struct Case {
    const char* name;
    TcxEditCorner corner;
    TRect grip, close;
  };
  // With m = 17 the grip is 15 pixels square and touches the border: {184, 134, 199, 149} at the
  // bottom right. The button is 13 square, three pixels from the side border and two from the
  // lower one: {4, 134, 17, 147}.
  const Case cases[] = {
      {"bottom-right grip", ecoBottomRight, {199 - (m - 2), 149 - (m - 2), 199, 149}, {1 + 3, 149 - 2 - (m - 4), 4 + m - 4, 147}},
      {"top-left grip", ecoTopLeft, {1, 1, 1 + m - 2, 1 + m - 2}, {199 - 3 - (m - 4), 3, 196, 3 + m - 4}},
  };
  // The top-left case has to stay last, because the check after the loop reads the view info as
  // that case left it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vi.SizeGripCorner = c.corner;
    cxCalculatePopupWindowViewInfo(&vi);
    EXPECT_EQ(vi.SizeGripSizingRect, c.grip);
    EXPECT_EQ(vi.CloseButtonRect, c.close);
    // The panel may lie below or above the client area, depending on the corner; the two must not
    // overlap.
    EXPECT_TRUE(vi.ClientRect.Bottom <= vi.SysPanelRect.Top || vi.ClientRect.Top >= vi.SysPanelRect.Bottom);
  }
  // The drawn grip leaves two pixels on its outer sides.
  EXPECT_EQ(vi.SizeGripRect, TRect(3, 3, 1 + m - 2, 1 + m - 2));
  // The same view info is used again to show that a new calculation empties rectangles left from
  // the one before.
  vi.Sizeable = vi.CloseButton = false;
  cxCalculatePopupWindowViewInfo(&vi);
  EXPECT_TRUE(IsRectEmpty(vi.SizeGripRect));
  EXPECT_TRUE(IsRectEmpty(vi.CloseButtonRect));
}

TEST(PopupWindowPainting, FramesByBorderStyle) {
  // Marks pixels that the frame has not painted.
  constexpr TColor kPaper = 0xFF00FF;
  struct Case {
    const char* name;
    TcxEditPopupBorderStyle style;
    bool clientEdge;
    int inside;        // where the frame leaves the rectangle
    TColor ring2, ring3;  // the third and fourth rings at their top-left
  };
  const Case cases[] = {
      {"single", epbsSingle, false, 1, clBtnFace, clBtnFace},
      {"flat", epbsFlat, false, 2, clBtnFace, clBtnFace},
      {"3-D frame", epbsFrame3D, false, 4, clBtnFace, clBtnShadow},
      {"3-D frame with client edge", epbsFrame3D, true, 4, clInactiveBorder, clBtnFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetSize(60, 40);
    bitmap.Canvas()->Brush()->SetColor(kPaper);
    bitmap.Canvas()->FillRect({0, 0, 60, 40});
    TcxCanvas canvas(bitmap.Canvas());
    TcxCustomEditPopupWindowViewInfo vi = View(c.style, c.clientEdge);
    vi.Bounds = {0, 0, 60, 40};
    // The drawing call shrinks r to what is left inside the frame, for the 3-D frame {4, 4, 56,
    // 36}. The client edge changes the colours of the inner rings but not this rectangle.
    TRect r = vi.Bounds;
    cxDrawPopupWindowFrame(&canvas, &vi, r);
    EXPECT_EQ(r, TRect(c.inside, c.inside, 60 - c.inside, 40 - c.inside));
    EXPECT_NE(bitmap.Canvas()->Pixels(0, 0), kPaper);
    EXPECT_EQ(bitmap.Canvas()->Pixels(c.inside, c.inside), kPaper);  // nothing drawn inside
    // Only the 3-D frame is four pixels wide, so only there do (2, 2) and (3, 3) lie on the frame.
    if (c.style == epbsFrame3D) {
      EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), ColorToRGB(c.ring2));
      EXPECT_EQ(bitmap.Canvas()->Pixels(3, 3), ColorToRGB(c.ring3));
    }
    if (c.style == epbsSingle) {
      EXPECT_EQ(bitmap.Canvas()->Pixels(0, 20), ColorToRGB(clBtnText));
    }
  }
}

TEST(PopupWindowPainting, ThePanelGetsItsSeparatorGripAndCloseButton) {
  TBitmap bitmap;
  bitmap.SetSize(200, 150);
  TcxCanvas canvas(bitmap.Canvas());
  TcxCustomEditPopupWindowViewInfo vi = View(epbsSingle);
  vi.SysPanelStyle = vi.Sizeable = vi.CloseButton = true;
  cxCalculatePopupWindowViewInfo(&vi);
  cxDrawPopupWindow(&canvas, &vi);
  TCanvas* c = bitmap.Canvas();
  // This row is the extra pixel that the extent counts for the single border.
  EXPECT_EQ(c->Pixels(100, vi.SysPanelRect.Top - 1), ColorToRGB(clBtnText));  // the separator
  EXPECT_EQ(c->Pixels(100, 50), ColorToRGB(clBtnFace));                      // the client
  int gripShadow = 0;
  for (int y = vi.SizeGripRect.Top; y < vi.SizeGripRect.Bottom; ++y)
    for (int x = vi.SizeGripRect.Left; x < vi.SizeGripRect.Right; ++x)
      if (c->Pixels(x, y) == ColorToRGB(clBtnShadow)) ++gripShadow;
  EXPECT_GT(gripShadow, 0);
  int closeMarks = 0;
  // Counts every pixel that differs from the face colour, so the test does not depend on how the
  // painter shapes the button.
  for (int y = vi.CloseButtonRect.Top; y < vi.CloseButtonRect.Bottom; ++y)
    for (int x = vi.CloseButtonRect.Left; x < vi.CloseButtonRect.Right; ++x)
      if (c->Pixels(x, y) != ColorToRGB(clBtnFace)) ++closeMarks;
  EXPECT_GT(closeMarks, 0);
}

} // namespace
