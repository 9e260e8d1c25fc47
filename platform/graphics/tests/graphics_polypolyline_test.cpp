// Many lines in one call: each leaves out its end point, the canvas's pen
// state survives, and counts that do not match the points are refused.
#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/polypolyline.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/graphicstesting.h"

namespace {

TEST(PolyPolyline, DrawsEachLineWithoutItsEndPoint) {
  auto bitmap = MakeBitmap(40, 30, clWhite);
  TCanvas& canvas = *bitmap->Canvas();
  canvas.Pen()->SetColor(clRed);
  // A vertical line over rows 2..9 and a horizontal one over columns 5..14.
  PolyPolyline(&canvas, {{3, 2}, {3, 10}, {5, 20}, {15, 20}}, {2, 2});
  EXPECT_EQ(CountPixels(*bitmap, clRed), 8 + 10);
  EXPECT_EQ(canvas.Pixels(3, 2), clRed);
  EXPECT_EQ(canvas.Pixels(3, 10), clWhite) << "the end point is left out";
  EXPECT_EQ(canvas.Pixels(15, 20), clWhite);
  // The canvas still draws with its own pen afterwards.
  canvas.Pen()->SetColor(clBlue);
  canvas.MoveTo(30, 0);
  canvas.LineTo(30, 5);
  EXPECT_EQ(canvas.Pixels(30, 4), clBlue);
}

TEST(PolyPolyline, RefusesCountsThatDoNotMatchThePoints) {
  auto bitmap = MakeBitmap(10, 10, clWhite);
  struct Case {
    const char* name;
    std::vector<TPoint> points;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"more points than counted", {{0, 0}, {1, 1}, {2, 2}}, {2}},
      {"fewer points than counted", {{0, 0}, {1, 1}}, {2, 2}},
      {"a polyline of one point", {{0, 0}, {1, 1}, {2, 2}}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(PolyPolyline(bitmap->Canvas(), c.points, c.counts), EInvalidOperation);
  }
  EXPECT_EQ(CountPixels(*bitmap, clWhite), 100) << "nothing drawn";
  EXPECT_NO_THROW(PolyPolyline(bitmap->Canvas(), {}, {}));
}

}  // namespace
