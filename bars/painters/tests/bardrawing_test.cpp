// The shared bar routines: accelerator marks, unique item names, arrows,
// gradients and tiles at pixels, the dither pattern.
#include <gtest/gtest.h>

#include "bars/painters/bardrawing.h"
#include "bars/manager/barmanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

// A single mark goes, a doubled one comes out as one ampersand, and one with nothing after it
// stays. So "&&" gives "&" by the doubling rule, not an empty string, and the Cyrillic case shows
// that the bytes of longer letters survive.
TEST(BarDrawing, StripAccelChars) {
  struct TCase {
    const char* name;
    const char* text;
    const char* stripped;
  } cases[] = {
      {"plain", "Print", "Print"},       {"mark", "&Print", "Print"},     {"double", "Save && exit", "Save & exit"},
      {"last stays", "Exit&", "Exit&"},  {"only marks", "&&", "&"},       {"empty", "", ""},
      {"UTF-8", "&Друк", "Друк"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxBarStripAccelChars(c.text), c.stripped);
  }
}

TEST(BarDrawing, UniqueItemNamesAndSmallValues) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  // The name is the class name without its leading T plus the lowest free number, which is 1 while
  // no button exists.
  EXPECT_EQ(dxBarGetUniqueItemName(manager, &TdxBarButton::StaticClass()), "dxBarButton1");
  (new TdxBarButton(form.get()))->SetName("DXBARBUTTON1");
  (new TdxBarButton(form.get()))->SetName("dxBarButton3");
  // DXBARBUTTON1 blocks number 1, so names are compared without regard to case. Number 3 is taken
  // as well, but the gap at 2 is used before 4. The test never hands these buttons to the manager
  // explicitly, yet their names count.
  EXPECT_EQ(dxBarGetUniqueItemName(manager, &TdxBarButton::StaticClass()), "dxBarButton2");
  int width = 7;
  dxBarCheckEditWidth(width);
  // The width is changed in place and only ever raised: 7 becomes the lower limit 20, while 50
  // stays.
  EXPECT_EQ(width, 20);
  width = 50;
  dxBarCheckEditWidth(width);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(dxBarVisibleToItemVisible(false), ivNever);
}

TEST(BarDrawing, ArrowsAreCentredTriangles) {
  struct TCase {
    const char* name;
    bool down, enabled, flat;
    TRect ink;
    TColor color;
  } cases[] = {
      // In 20 x 12: a down arrow has the width less 8 = 12, so n = 5,
      // 2n - 1 = 9 wide from x = (20 - 9) / 2 = 5.
      {"down", true, true, false, {5, 3, 14, 8}, ColorToRGB(clBtnText)},
      // A right arrow has the height less 6 = 6, n = 2, raised to 3.
      {"right", false, true, false, {8, 3, 11, 8}, ColorToRGB(clBtnText)},
      {"down disabled flat", true, false, true, {5, 3, 14, 8}, ColorToRGB(clBtnShadow)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = MakeBitmap(20, 12, Ground);
    dxBarDrawArrow(bitmap->Canvas()->Handle(), TRect{0, 0, 20, 12}, c.down, c.enabled, false, c.flat);
    // Exact bounds catch a shift of one pixel. Right and bottom are exclusive: the down arrow is 5
    // rows high from y = (12 - 5) / 2 = 3, so it ends at 8. The right arrow is 3 wide and 2 x 3 -
    // 1 = 5 high, from x = (20 - 3) / 2 = 8.
    EXPECT_EQ(InkBounds(*bitmap, Ground), c.ink);
    EXPECT_GT(CountPixels(*bitmap, c.color), 0);
  }
  // Disabled outside the flat styles: etched with the highlight colour.
  auto etched = MakeBitmap(20, 12, Ground);
  dxBarDrawArrow(etched->Canvas()->Handle(), TRect{0, 0, 20, 12}, true, false, false, false);
  EXPECT_GT(CountPixels(*etched, ColorToRGB(clBtnHighlight)), 0);
}

TEST(BarDrawing, GradientRunsTopToBottomAndSkipsEmptyAreas) {
  auto bitmap = MakeBitmap(10, 300, Ground);
  TColor top = RGBToColor(0, 0, 0), bottom = RGBToColor(255, 100, 0);
  dxBarFillGradient(bitmap->Canvas(), TRect{0, 0, 10, 300}, top, bottom);
  // Over 300 rows both end colours must be met exactly, and no ground may show between the bands.
  EXPECT_EQ(bitmap->Canvas()->Pixels(5, 0), top);
  EXPECT_EQ(bitmap->Canvas()->Pixels(5, 299), bottom);
  EXPECT_EQ(CountPixels(*bitmap, Ground), 0);
  // Fewer rows than bands, and no rows at all.
  auto small = MakeBitmap(4, 3, Ground);
  dxBarFillGradient(small->Canvas(), TRect{0, 0, 4, 3}, top, bottom);
  EXPECT_EQ(CountPixels(*small, Ground), 0);
  // Both ends take the bottom colour, so a row painted by mistake would be counted. The picture
  // still holds the three-row gradient, so the count of 0 also relies on that gradient not
  // reaching the exact bottom colour.
  dxBarFillGradient(small->Canvas(), TRect{0, 1, 4, 1}, bottom, bottom);
  EXPECT_EQ(CountPixels(*small, bottom), 0);
}

TEST(BarDrawing, TilesContinueThePatternOfTheOrigin) {
  auto tileBitmap = MakeBitmap(4, 4, clBlack);
  TBitmap& tile = *tileBitmap;
  tile.Canvas()->SetPixels(0, 0, clRed);
  // The area painted is the part of the bar from (6, 0): the red pixels lie
  // where the bar's own grid puts them, at x = 8 - 6 = 2 and 6.
  auto bitmap = MakeBitmap(8, 4, Ground);
  dxBarTileBitmap(bitmap->Canvas()->Handle(), TRect{0, 0, 8, 4}, TRect{6, 0, 14, 4}, &tile);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 0), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(6, 0), clRed);
  // In bar columns 6 to 13 only 8 and 12 are multiples of 4, and the four rows hold one tile row,
  // hence two red pixels.
  EXPECT_EQ(CountPixels(*bitmap, clRed), 2);
  EXPECT_EQ(CountPixels(*bitmap, Ground), 0);
  TBitmap empty;
  auto untouched = MakeBitmap(8, 4, Ground);
  dxBarTileBitmap(untouched->Canvas()->Handle(), TRect{0, 0, 8, 4}, TRect{0, 0, 8, 4}, &empty);
  // Here the tile is good but the bar's rectangle has no width; that too paints nothing, so all 8
  // x 4 = 32 pixels stay ground.
  dxBarTileBitmap(untouched->Canvas()->Handle(), TRect{0, 0, 8, 4}, TRect{0, 0, 0, 4}, &tile);
  EXPECT_EQ(CountPixels(*untouched, Ground), 32);
}

TEST(BarDrawing, DitherBrushAlternatesFaceAndHighlight) {
  dxBarCreateDitherBrush();
  // The brush must exist before the fill, so a missing one ends the test here.
  ASSERT_TRUE(dxBarDitherBrush());
  auto bitmap = MakeBitmap(8, 8, Ground);
  RECT all{0, 0, 8, 8};
  HDC dc = bitmap->Canvas()->Handle();
  // GDI lays a pattern brush out from the DC's brush origin. Fixing it at (0, 0) decides which
  // pixels get the face colour: those where x + y is even.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  FillRect(dc, &all, dxBarDitherBrush());
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), ColorToRGB(clBtnFace));
}
