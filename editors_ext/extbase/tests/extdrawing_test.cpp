// The shared drawing routines on memory bitmaps: draw-text flags, the
// colour box by style, the two-colour frame and the arrow thumbs.
#include "editors_ext/extbase/extdrawing.h"

#include <gtest/gtest.h>

#include <memory>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

namespace {

// Each painting test starts from a bitmap filled with one paper colour, lets a drawing routine
// paint on it and then counts or samples pixels, so anything that differs from the paper is ink.
// The fixture supplies the bitmap and the canvas wrapped around it, and table tests call its
// set-up again so that one case never sees the ink of another. Flag and rectangle arithmetic is
// checked without a bitmap, and the font test makes its own.
constexpr TColor kPaper = 0x00FFFF;  // what the bitmaps start as

TEST(ExtDrawingTest, TextFlagsByAlignmentAndOptions) {
  struct Case {
    const char* name;
    TAlignment horz;
    TcxEditVertAlignment vert;
    bool ellipsis, wordBreak;
    int tabWidth;
    uint32_t flags;
  };
  // Left and top with no options add no bits, which is why the first row expects 0.
  const Case cases[] = {
      {"left top", taLeftJustify, taTopJustify, false, false, 0, 0},
      {"right, centre, ellipsis, tabs", taRightJustify, taVCenter, true, false, 8, 0x2 | 0x4 | 0x8000 | 0xC0},
      {"centre, bottom, word break", taCenter, taBottomJustify, false, true, 0, 0x1 | 0x8 | 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxPrepareTextFlags(0, c.horz, c.vert, c.ellipsis, c.wordBreak, c.tabWidth), c.flags);
  }
  // The flags passed in are a starting value to add to: with nothing else asked for, 0x400 must
  // come back unchanged.
  EXPECT_EQ(cxPrepareTextFlags(0x400, taLeftJustify, taTopJustify, false, false, 0), 0x400u);
}

TEST(ExtDrawingTest, RectangleArithmetic) {
  TRect r{10, 20, 30, 60};
  // Each number is added to its own edge, so a negative one moves that edge left or up: 10-1=9,
  // 20+2=22, 30+3=33, 60-4=56. Width and height follow as 33-9=24 and 56-22=34.
  cxExtendRect(r, -1, 2, 3, -4);
  EXPECT_EQ(r, (TRect{9, 22, 33, 56}));
  EXPECT_EQ(cxRectWidth(r), 24);
  EXPECT_EQ(cxRectHeight(r), 34);
}

class ExtPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The canvas wraps the one of the bitmap just made, so the bitmap must be made first and must
    // outlive it.
    Bitmap = MakeBitmap(40, 40, kPaper);
    Canvas = std::make_unique<TcxCanvas>(Bitmap->Canvas());
  }
  TColor At(int x, int y) { return Bitmap->Canvas()->Pixels(x, y); }
  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TcxCanvas> Canvas;
};

TEST_F(ExtPaintTest, ColourBoxRingsAndFillByStyle) {
  struct Case {
    const char* name;
    TcxDefaultColorStyle style;
    int inside;  // pixels of the inner 6 x 6 in the colour
  };
  const Case cases[] = {
      {"clear", cxdcClear, 0}, {"colour", cxdcColor, 36}, {"text", cxdcText, 36}, {"custom", cxdcCustom, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The colour counts below are exact, so each style needs a fresh bitmap.
    SetUp();
    cxDrawColorBox(Canvas.get(), {5, 5, 15, 15}, clBlack, clRed, clWhite, c.style);
    // The box is 10 x 10, so its outer ring has 100-64=36 pixels in white. The 6 x 6 middle adds
    // another 36 white ones when the style shows no colour, giving 72 for clear and 36 for the
    // others.
    EXPECT_EQ(CountColor(*Bitmap, {5, 5, 15, 15}, clWhite), 36 + (36 - c.inside));
    // The second ring lies between the 8 x 8 and the 6 x 6 square: 64-36=28 pixels.
    EXPECT_EQ(CountColor(*Bitmap, {6, 6, 14, 14}, clBlack), 28);
    EXPECT_EQ(CountColor(*Bitmap, {7, 7, 13, 13}, clRed), c.inside);
    // The ink reaches exactly the edges of the rectangle: nothing is painted outside it.
    EXPECT_EQ(InkBounds(*Bitmap, kPaper), (TRect{5, 5, 15, 15}));
  }
}

TEST_F(ExtPaintTest, HatchedColourBoxKeepsItsFrame) {
  // A larger box than above, since its middle of 16 x 16 must have room for both colours of the
  // hatching.
  cxDrawColorBox(Canvas.get(), {5, 5, 25, 25}, clBlack, clRed, clWhite, cxdcHatched);
  // The frame ring survives the hatched rectangle drawn one pixel over it.
  EXPECT_EQ(CountColor(*Bitmap, {6, 6, 24, 24}, clBlack) - CountColor(*Bitmap, {7, 7, 23, 23}, clBlack), 68);
  // The exact pattern is left open: some pixels must be red but not all 256, and the rest must be
  // white.
  int red = CountColor(*Bitmap, {7, 7, 23, 23}, clRed);
  EXPECT_GT(red, 0);
  EXPECT_LT(red, 16 * 16);
  EXPECT_EQ(CountColor(*Bitmap, {7, 7, 23, 23}, clWhite), 256 - red);
}

TEST_F(ExtPaintTest, EmptyColourBoxPaintsNothing) {
  // One rectangle has no width and the other no height; either alone must be enough to suppress
  // both the frame and the filling.
  cxDrawColorBox(Canvas.get(), {5, 5, 5, 15}, clBlack, clRed, clWhite, cxdcColor);
  cxDrawColorBox(Canvas.get(), {5, 5, 15, 5}, clBlack, clRed, clWhite, cxdcColor);
  EXPECT_TRUE(IsRectEmpty(InkBounds(*Bitmap, kPaper)));
}

TEST_F(ExtPaintTest, TwoColourFrame) {
  TRect inner;
  // Right and bottom are exclusive, so the frame's last column is 11 and its last row 7. The first
  // colour takes the left and top edges, the second the right and bottom ones including their
  // shared corner, and the inner rectangle comes back one pixel smaller on each side.
  cxDrawTwoColorFrame(Canvas.get(), {2, 2, 12, 8}, clRed, inner, clBlue);
  EXPECT_EQ(inner, (TRect{3, 3, 11, 7}));
  EXPECT_EQ(At(2, 2), clRed);
  EXPECT_EQ(At(2, 6), clRed);
  EXPECT_EQ(At(10, 2), clRed);
  EXPECT_EQ(At(11, 7), clBlue);
  EXPECT_EQ(At(11, 3), clBlue);
  EXPECT_EQ(At(5, 7), clBlue);
  // Only the edges are drawn; the inside keeps the paper colour.
  EXPECT_EQ(At(5, 5), kPaper);
}

TEST_F(ExtPaintTest, ArrowThumbsPointTheirWay) {
  // A 10 x 20 thumb of a vertical bar points right: its tip is the only
  // ink in the rightmost column; a horizontal bar's 20 x 10 thumb points
  // down.
  struct Case {
    const char* name;
    bool bottomRight;
    TcxTrackBarOrientation orientation;
    TRect thumb;
    TPoint tip;
  };
  const Case cases[] = {
      {"right", true, tboVertical, {10, 10, 30, 20}, {30, 15}},
      {"down", true, tboHorizontal, {10, 10, 20, 30}, {15, 30}},
      {"left", false, tboVertical, {10, 10, 30, 20}, {10, 15}},
      {"up", false, tboHorizontal, {10, 10, 20, 30}, {15, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shape must hold in each of these looks, so direction and look are combined.
    for (TcxLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat}) {
      SetUp();
      if (c.bottomRight)
        cxDrawBottomRightThumb(Canvas.get(), c.thumb, c.orientation, clLime, kind, 10);
      else
        cxDrawTopLeftThumb(Canvas.get(), c.thumb, c.orientation, clLime, kind, 10);
      TRect ink = InkBounds(*Bitmap, kPaper);
      SaveForLooking(*Bitmap, std::string("thumb-") + c.name);
      // The body is filled in the thumb's colour around its middle.
      TPoint middle{(c.thumb.Left + c.thumb.Right) / 2, (c.thumb.Top + c.thumb.Bottom) / 2};
      EXPECT_EQ(At(middle.X, middle.Y), clLime);
      EXPECT_NE(At(c.tip.X, c.tip.Y), kPaper);
      // The tip is a point: the pixels beside it across the thumb are empty.
      if (c.orientation == tboVertical) {
        EXPECT_EQ(At(c.tip.X, c.thumb.Top + 1), kPaper);
        EXPECT_EQ(At(c.tip.X, c.thumb.Bottom - 1), kPaper);
      } else {
        EXPECT_EQ(At(c.thumb.Left + 1, c.tip.Y), kPaper);
        EXPECT_EQ(At(c.thumb.Right - 1, c.tip.Y), kPaper);
      }
      // The tip of a right or down thumb lies on the exclusive edge itself: ink in column 30 gives
      // a right bound of 31, which is why the limits allow a little more than the rectangle.
      EXPECT_LE(ink.Right, c.thumb.Right + 1);
      EXPECT_LE(ink.Bottom, c.thumb.Bottom + 2);
    }
  }
}

TEST(ExtFontTest, RotatedFontKeepsFaceAndColour) {
  TFont font;
  font.SetName("Tahoma");
  font.SetColor(clRed);
  ASSERT_TRUE(cxIsTrueTypeFont(&font));
  // Windows measures the escapement in tenths of a degree, so 900 is a quarter turn and the text
  // runs upwards.
  std::unique_ptr<TFont> turned = cxCreateRotatedFont(&font, 900);
  EXPECT_EQ(turned->Color(), clRed);
  EXPECT_EQ(turned->Height(), font.Height());
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(turned->Handle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfEscapement, 900);
  // A text in the turned font is taller than wide.
  auto bitmap = MakeBitmap(60, 80, clWhite);
  HDC dc = bitmap->Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, turned->Handle());
  // With a transparent background the text paints its glyphs alone, so the ink bounds measure the
  // letters and not a filled text cell.
  SetBkMode(dc, TRANSPARENT);
  // The text climbs from its starting point, so it begins near the bottom of the 80-pixel bitmap
  // to have room.
  TextOutW(dc, 20, 70, L"Turned", 6);
  // The old font goes back before the turned one is destroyed, as GDI must not delete a font still
  // selected into a device context.
  SelectObject(dc, old);
  TRect ink = InkBounds(*bitmap, clWhite);
  EXPECT_GT(ink.Height(), 2 * ink.Width());
}

} // namespace
