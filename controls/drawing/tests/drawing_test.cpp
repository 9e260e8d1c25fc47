// Colour arithmetic and the drawing routines, checked pixel by pixel on
// memory bitmaps.
#include <gtest/gtest.h>

#include "controls/drawing/colorshading.h"
#include "controls/drawing/framedrawing.h"
#include "controls/drawing/glyphdrawing.h"
#include "controls/drawing/gradients.h"
#include "controls/drawing/textreplace.h"
#include "controls/drawing/memoryblocks.h"
#include "controls/drawing/transparentdraw.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"

using namespace tarnel::controls;

namespace {
// Checks the drawing helpers by painting on small bitmaps, mostly white ones from White, and
// reading single pixels back through Px. White therefore stands for untouched in most assertions.
// Table-driven tests paint a fresh bitmap for each case, so no case sees pixels of the one before,
// and SCOPED_TRACE names the case that failed. Colour arithmetic, text replacement and memory
// blocks are tested on their return values.
std::unique_ptr<TBitmap> White(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, w, h});
  return b;
}
// Pixels come back as plain RGB, which is why expected system colours go through ColorToRGB.
TColor Px(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }
} // namespace

TEST(ColorShading, HueSaturationLuminance) {
  uint8_t h, s, l;
  ColorToHueSatLum(clRed, h, s, l);
  EXPECT_EQ(h, 0);
  // Saturation and luminance run to 240, not 255: pure red is fully saturated at half luminance,
  // 120.
  EXPECT_EQ(s, 240);
  EXPECT_EQ(l, 120);
  ColorToHueSatLum(RGBToColor(0, 0, 255), h, s, l);
  EXPECT_EQ(h, 160);
  TColor grey = HueSatLumToColor(0, 0, 120);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  // Hue is a circle, so 239 lies next to 0, and both give the same red at this saturation and
  // luminance.
  EXPECT_EQ(HueSatLumToColor(239, 240, 120), HueSatLumToColor(0, 240, 120));
  EXPECT_EQ(HueSatLumToColor(0, 240, 120), clRed);
  // Shades stop at the ends of the range: white gets no lighter, and a dark grey lowered by 200
  // ends at black.
  EXPECT_EQ(LightenColor(clWhite, 77), clWhite);
  EXPECT_EQ(DarkenColor(RGBToColor(40, 40, 40), 200), clBlack);
  // The sign picks the direction, and 0 must return the colour unchanged, without rounding from a
  // conversion there and back.
  EXPECT_EQ(ShiftColorLuminance(clRed, 0), clRed);
  EXPECT_EQ(ShiftColorLuminance(clRed, -30), DarkenColor(clRed, 30));
  EXPECT_EQ(ShiftColorLuminance(clRed, 30), LightenColor(clRed, 30));
  EXPECT_TRUE(ColorsTooNear(RGBToColor(200, 0, 0), RGBToColor(220, 0, 0)));
  EXPECT_FALSE(ColorsTooNear(clRed, clBlue));
  // A hover colour of hue 200 has its complement at hue 80.
  EXPECT_EQ(HueOfColor(HueSatLumToColor(80, 220, 180)), 80);
  // The spare space is 7 both ways, and halving rounds down to 3, so the odd pixel goes to the
  // right and the bottom.
  EXPECT_EQ(CenteredBounds(TRect{0, 0, 11, 10}, 4, 3), (TRect{3, 3, 7, 6}));
}

TEST(FrameDrawing, SidesAndStyles) {
  auto b = White(10, 10);
  TCanvas* c = b->Canvas();
  // Both colours clNone: nothing drawn, still inset.
  EXPECT_EQ(DrawRectSides(c, TRect{0, 0, 10, 10}, clNone, clNone), (TRect{1, 1, 9, 9}));
  EXPECT_EQ(Px(*b, 0, 0), clWhite);
  // Only the left and bottom edges move in. Left takes the first colour and bottom the second,
  // while the other two sides stay white.
  EXPECT_EQ(DrawRectSides(c, TRect{0, 0, 10, 10}, clRed, clBlue, TSides{sdLeft, sdBottom}), (TRect{1, 0, 10, 9}));
  EXPECT_EQ(Px(*b, 0, 5), clRed);
  EXPECT_EQ(Px(*b, 5, 9), clBlue);
  EXPECT_EQ(Px(*b, 9, 5), clWhite);
  EXPECT_EQ(Px(*b, 5, 0), clWhite);

  struct Case {
    const char* name;
    TFrameStyle style;
    int inset;
    // Expected colours of the outermost ring, at x = 0 and x = 11.
    TColor outerLeft, outerRight;
  };
  const Case cases[] = {
      {"none", fsNone, 0, clWhite, clWhite},
      {"flat", fsFlat, 1, ColorToRGB(cl3DDkShadow), ColorToRGB(cl3DDkShadow)},
      {"status", fsStatus, 1, ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight)},
      {"lowered", fsLowered, 2, ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight)},
      {"raised", fsRaised, 2, ColorToRGB(cl3DLight), ColorToRGB(cl3DDkShadow)},
      {"flat bold", fsFlatBold, 2, ColorToRGB(clBtnShadow), ColorToRGB(clBtnShadow)},
      {"button down", fsButtonDown, 2, ColorToRGB(clBtnText), ColorToRGB(clBtnText)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto bmp = White(12, 12);
    TRect inside = DrawStyledFrameSides(bmp->Canvas(), TRect{0, 0, 12, 12}, k.style);
    EXPECT_EQ(inside, (TRect{k.inset, k.inset, 12 - k.inset, 12 - k.inset}));
    // Row 6 is halfway down, away from the corners, where one side's colour covers the other's.
    EXPECT_EQ(Px(*bmp, 0, 6), k.outerLeft);
    EXPECT_EQ(Px(*bmp, 11, 6), k.outerRight);
  }
}

TEST(FrameDrawing, TintedStylesDeriveFromTheFace) {
  const TColor face = RGBToColor(100, 150, 200);
  struct Case {
    const char* name;
    TFrameStyle style;
    TColor left, right;
  };
  // The expected shades come from the same functions that the drawing code calls. This checks
  // which shade a style puts on which side, not the shading arithmetic.
  const Case cases[] = {
      {"flat", fsFlat, DarkenColor(face, 50), DarkenColor(face, 50)},
      {"status", fsStatus, DarkenColor(face, 50), LightenColor(face, 100)},
      {"popup", fsPopup, LightenColor(face, 100), DarkenColor(face, 50)},
      {"lowered", fsLowered, DarkenColor(face, 50), LightenColor(face, 100)},
      {"raised", fsRaised, LightenColor(face, 50), DarkenColor(face, 100)},
      {"button up", fsButtonUp, LightenColor(face, 100), DarkenColor(face, 100)},
      {"button down", fsButtonDown, DarkenColor(face, 100), DarkenColor(face, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = White(12, 12);
    DrawTintedFrameSides(b->Canvas(), TRect{0, 0, 12, 12}, face, c.style);
    EXPECT_EQ(Px(*b, 0, 6), c.left);
    EXPECT_EQ(Px(*b, 11, 6), c.right);
  }
}

TEST(FrameDrawing, EtchedLineAlongTheTopOnly) {
  // The wizard's bottom bar: a bump line along the top side only.
  auto b = White(20, 10);
  TRect inside = DrawStyledFrameSides(b->Canvas(), TRect{0, 0, 20, 10}, fsBump, TSides{sdTop});
  // Only the top moves, by the two pixels of the etched line; the other edges have no side drawn
  // and stay.
  EXPECT_EQ(inside, (TRect{0, 2, 20, 10}));
  EXPECT_EQ(Px(*b, 10, 0), ColorToRGB(clBtnHighlight));
  // The second row must be the shadow: a bump has its light line above the dark one, a groove the
  // reverse.
  EXPECT_EQ(Px(*b, 10, 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Px(*b, 10, 5), clWhite);
  EXPECT_EQ(Px(*b, 0, 5), clWhite);
}

TEST(FrameDrawing, PanelBordersAndControlFrames) {
  auto b = White(20, 20);
  TPanelBorderSettings s;
  s.BorderOuter = fsxFlat;
  s.BorderWidth = 2;
  s.BorderColor = clRed;
  s.FlatColor = clBlue;
  // No luminance shift, so the flat line can be compared with pure blue.
  s.FlatColorAdjustment = 0;
  TRect inside = DrawPanelBorders(b->Canvas(), TRect{0, 0, 20, 20}, s);
  // One pixel of flat line plus two of band on each side. The inner style keeps its default of
  // none and adds nothing.
  EXPECT_EQ(inside, (TRect{3, 3, 17, 17}));
  EXPECT_EQ(Px(*b, 0, 10), clBlue);
  EXPECT_EQ(Px(*b, 1, 10), clRed);
  EXPECT_EQ(Px(*b, 2, 10), clRed);
  EXPECT_EQ(Px(*b, 3, 10), clWhite);
  // Rounded: corners open, a closing pixel inside each corner.
  auto r = White(10, 10);
  EXPECT_EQ(DrawRoundedFlatFrame(r->Canvas(), TRect{0, 0, 10, 10}, clGreen), (TRect{2, 2, 8, 8}));
  EXPECT_EQ(Px(*r, 0, 0), clWhite);
  EXPECT_EQ(Px(*r, 1, 1), clGreen);
  EXPECT_EQ(Px(*r, 0, 5), clGreen);
  // The control frame clears two bands in the face colour, then draws.
  auto f = White(10, 10);
  DrawControlFrame(f->Canvas(), 10, 10, fsFlat, clYellow, clNavy, TSides{sdLeft, sdTop});
  EXPECT_EQ(Px(*f, 0, 5), clNavy);
  // The right side is not in the set, so its two columns, 9 and 8, show the face colour of the
  // clearing step.
  EXPECT_EQ(Px(*f, 9, 5), clYellow);
  EXPECT_EQ(Px(*f, 8, 5), clYellow);
  // Clearing stops after two pixels, so the content area must still be white.
  EXPECT_EQ(Px(*f, 5, 5), clWhite);
  // Dotted focus frame: every second pixel.
  auto d = White(8, 8);
  EXPECT_EQ(DrawDottedFocusFrame(d->Canvas(), TRect{0, 0, 8, 8}), (TRect{1, 1, 7, 7}));
  EXPECT_EQ(Px(*d, 0, 1), clBlack);
  // Row 2 is a gap between the dots on rows 1 and 3.
  EXPECT_EQ(Px(*d, 0, 2), clWhite);
  EXPECT_EQ(Px(*d, 1, 0), clBlack);
}

TEST(Gradients, DirectionsColoursAndBands) {
  struct Case {
    const char* name;
    TGradientDirection direction;
    // Points where the colour should be close to start and to stop. The centred directions and the
    // box have their stop in the middle, the others at the opposite edge or corner.
    TPoint startAt, stopAt;
  };
  const Case cases[] = {
      {"horizontal end", gdHorizontalEnd, {5, 0}, {5, 39}},
      {"vertical end", gdVerticalEnd, {0, 5}, {39, 5}},
      {"horizontal centre", gdHorizontalCenter, {5, 0}, {5, 20}},
      {"vertical centre", gdVerticalCenter, {39, 5}, {20, 5}},
      {"square box", gdSquareBox, {0, 0}, {19, 19}},
      {"diagonal up", gdDiagonalUp, {0, 39}, {39, 0}},
      {"diagonal down", gdDiagonalDown, {0, 0}, {39, 39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = White(40, 40);
    DrawGradient(b->Canvas(), TRect{0, 0, 40, 40}, c.direction, clBlack, clWhite, 1);
    TColor start = Px(*b, c.startAt.X, c.startAt.Y), stop = Px(*b, c.stopAt.X, c.stopAt.Y);
    // The ramp ends one step short of its target, so exact black or white cannot be expected at
    // both ends. The 20 steps of the square box leave the corner at 12, still below 16.
    EXPECT_LT(GetRValue(start), 16);
    EXPECT_GT(GetRValue(stop), 235);
  }
  // Equal colours fill the whole rectangle; a one-pixel-wide one is painted.
  for (TGradientDirection d : {gdDiagonalUp, gdHorizontalBox, gdVerticalCenter, gdBigSquareBox}) {
    auto b = White(1, 9);
    // A width of 1 makes the horizontal extents 0 and so exercises the guards against dividing by
    // zero in the box and diagonal fills.
    DrawGradient(b->Canvas(), TRect{0, 0, 1, 9}, d, clRed, clRed, 1);
    for (int y = 0; y < 9; ++y) EXPECT_EQ(Px(*b, 0, y), clRed) << static_cast<int>(d) << " row " << y;
  }
  // SmoothFactor 8 over 20 pixels: bands at least 8 wide, but the last
  // (drawn from the right end, so the narrow one is at the left).
  auto b = White(20, 1);
  DrawGradient(b->Canvas(), TRect{0, 0, 20, 1}, gdVerticalEnd, clBlack, clWhite, 8);
  // Collects the lengths of runs of equal colour; the first pixel has already been counted.
  std::vector<int> widths{1};
  for (int x = 1; x < 20; ++x) {
    if (Px(*b, x, 0) == Px(*b, x - 1, 0)) ++widths.back();
    else widths.push_back(1);
  }
  ASSERT_GE(widths.size(), 2u);
  // Starts at 1 to leave out the leftmost band, which holds the remainder: 20 pixels split into 4,
  // 8 and 8.
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], 8);
}

TEST(Glyphs, ArrowsPointTheRightWay) {
  auto b = White(16, 16);
  // In this rectangle the tip is at row 4 and the base at row 9, so rows 4 and 8 below lie near
  // the two ends.
  DrawDirectionArrow(b->Canvas(), TRect{0, 0, 16, 16}, 0, true, false, 0);
  // Up: the apex row is narrower than the base row.
  int apex = 0, base = 0;
  for (int x = 0; x < 16; ++x) {
    apex += Px(*b, x, 4) == clBlack;
    base += Px(*b, x, 8) == clBlack;
  }
  EXPECT_LT(apex, base);
  auto d = White(16, 16);
  DrawDropArrow(d->Canvas(), TRect{0, 0, 16, 16}, 0, false, false);
  int shadow = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) shadow += Px(*d, x, y) == ColorToRGB(clBtnShadow);
  // Counts pixels anywhere in the bitmap, so the check depends on the colour and not on the exact
  // outline.
  EXPECT_GT(shadow, 3) << "a disabled arrow is drawn in the shadow colour";
}

TEST(BitmapUtilities, TransparentStretchedDrawing) {
  TBitmap source;
  source.SetSize(4, 4);
  source.Canvas()->Brush()->SetColor(clLime);
  source.Canvas()->FillRect(TRect{0, 0, 4, 4});
  // One red pixel in a lime field. Stretching 4 x 4 to 8 x 8 doubles it, so it must cover columns
  // and rows 2 to 3.
  source.Canvas()->SetPixels(1, 1, clRed);
  auto dest = White(8, 8);
  // clDefault: the bottom-left pixel's colour (lime) is left out.
  DrawBitmapTransparentStretched(dest->Canvas(), &source, clDefault, 0, 0, 8, 8, 0, 0, 0, 0);
  EXPECT_EQ(Px(*dest, 0, 0), clWhite);
  EXPECT_EQ(Px(*dest, 2, 2), clRed);
  EXPECT_EQ(Px(*dest, 3, 3), clRed);
  // The palette-relative form keeps the RGB bytes and sets the high byte to 2.
  EXPECT_EQ(PaletteRelativeColor(clRed), 0x020000FFu);
}

TEST(SmallUtilities, ReplaceAllAndMemoryBlocks) {
  struct Case {
    const char *source, *search, *replacement, *result;
  };
  // Matches are taken from the left without overlap, so "aaa" has one "aa" and keeps its last
  // letter. Inserted text is not searched again, or "a" to "aa" would never end. An empty search
  // string changes nothing, and backslashes in the replacement are copied as they are.
  const Case cases[] = {{"aaa", "aa", "b", "ba"},
                        {"aba", "a", "aa", "aabaa"},
                        {"abc", "", "x", "abc"},
                        {"iName=%s ", "%s", "C:\\a b\\x.sql", "iName=C:\\a b\\x.sql "}};
  for (const Case& c : cases) EXPECT_EQ(StrReplaceAll(c.source, c.search, c.replacement), c.result) << c.source;
  EXPECT_EQ(AllocZeroedBlock(0), nullptr);
  void* none = nullptr;
  // Freeing a null pointer must be harmless.
  FreeBlock(none);
  void* block = AllocZeroedBlock(16);
  ASSERT_NE(block, nullptr);
  uint8_t zeros[16] = {};
  // The block must arrive zeroed, without the caller clearing it.
  EXPECT_TRUE(SameBytes(block, zeros, 16));
  FreeBlock(block);
  // FreeBlock takes the pointer by reference and clears it, so a second call would do nothing.
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(IntMax(3, -4), 3);
  EXPECT_EQ(IntMin(3, -4), -4);
}
