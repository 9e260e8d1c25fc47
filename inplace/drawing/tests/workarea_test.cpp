// Popup placement on a work area.
#include "inplace/drawing/workarea.h"

#include <gtest/gtest.h>

using namespace tarnel::inplace;

namespace {

TEST(WorkArea, HoldsThePointItWasAskedFor) {
  // Asks the running system for the area, whereas the next test passes its own rectangles and so
  // gives the same result on any screen.
  TRect area = dxGetWorkArea(Point(10, 10));
  EXPECT_FALSE(IsRectEmpty(area));
  EXPECT_TRUE(PtInRect(area, Point(10, 10)));
}

// The flip cases compare the room on both sides of the editor. At y 500 in a 600 high area, a 150
// high popup overflows, 80 is left below the 20 high editor and 500 above, so it goes to 500 - 150
// - 20 = 330. At y 290 both sides have 290, and only strictly more room above moves it.
TEST(AdjustPopupPosition, MovesThePopupOntoTheWorkArea) {
  struct Case {
    const char* name;
    TRect area;
    TPoint p;
    int width, height, editHeight;
    TPoint want;
  } cases[] = {
      {"fits", Rect(0, 0, 800, 600), Point(100, 100), 200, 150, 20, Point(100, 100)},
      {"left of the area", Rect(0, 0, 800, 600), Point(-30, 100), 200, 150, 20, Point(0, 100)},
      {"beyond the right", Rect(0, 0, 800, 600), Point(700, 100), 200, 150, 20, Point(600, 100)},
      {"overflows the bottom, more room above", Rect(0, 0, 800, 600), Point(100, 500), 200, 150, 20,
       Point(100, 330)},
      {"overflows the bottom, more room below", Rect(0, 0, 800, 600), Point(100, 200), 200, 450, 20,
       Point(100, 200)},
      {"equal room stays below", Rect(0, 0, 800, 600), Point(100, 290), 200, 400, 20, Point(100, 290)},
      // A monitor below the primary one: its work area does not start at 0.
      {"second monitor, fits low on it", Rect(0, 768, 1024, 1536), Point(10, 1300), 100, 200, 20,
       Point(10, 1300)},
      {"second monitor, near its bottom", Rect(0, 768, 1024, 1536), Point(10, 1500), 100, 100, 20,
       Point(10, 1380)},
      {"left work area edge", Rect(-1280, 0, 0, 1024), Point(-1300, 10), 100, 100, 20, Point(-1280, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call moves the point in place, so it works on a copy and leaves the table entry alone.
    TPoint p = c.p;
    dxAdjustPopupPositionIn(c.area, p, c.width, c.height, c.editHeight);
    EXPECT_EQ(p, c.want);
  }
}

} // namespace
