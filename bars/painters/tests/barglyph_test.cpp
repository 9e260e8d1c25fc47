// The bar glyph routine at pixels: stretching, transparency of bitmaps and
// image lists, the faded, raised, tinted, grey and embossed looks, the
// kept or filled background, the large icons and the looks each painter
// asks for.
#include <gtest/gtest.h>

#include "bars/painters/barglyph.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

namespace {
// Red has three different channels, so a look that mixes them up gives a colour the tests notice.
// Clear is kept apart as the transparent colour.
constexpr TColor Red = RGBToColor(200, 40, 0), Blue = RGBToColor(0, 60, 220), Clear = RGBToColor(255, 0, 255);

// A 16 x 16 glyph: red top half, blue bottom half, its bottom-left pixel
// (and so every pixel of that colour) transparent.
std::unique_ptr<TBitmap> TwoColourGlyph() {
  auto glyph = MakeBitmap(16, 16, Red, pf24bit);
  glyph->Canvas()->Brush()->SetColor(Blue);
  glyph->Canvas()->FillRect(TRect{0, 8, 16, 16});
  // Set after the fill, which would otherwise paint over it. It leaves 16 x 8 - 1 = 127 blue
  // pixels to show.
  glyph->Canvas()->SetPixels(0, 15, Clear);
  return glyph;
}

TColor Faded(TColor c) {
  // Each channel moves three tenths of the way to 255, and MulDiv rounds to the nearest whole
  // number. Red (200, 40, 0) becomes (217, 105, 77): for the first channel 55 x 3 / 10 = 16.5 is
  // rounded to 17.
  auto up = [](int v) { return static_cast<uint8_t>(v + MulDiv(255 - v, 3, 10)); };
  return RGBToColor(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

// Draws with the options over a ground-coloured 50 x 50 picture, the glyph
// at (10, 10) in its own size unless another is given.
std::unique_ptr<TBitmap> Draw(const TdxBarGlyphOptions& o, TBitmap* glyph, TSize size = {16, 16},
                              TCustomImageList* images = nullptr, int index = -1) {
  auto picture = MakeBitmap(50, 50, Ground);
  TRect glyphRect{10, 10, 10 + size.cx, 10 + size.cy};
  // The cell is the whole picture and its fill colour is the ground, so filling it leaves no trace
  // and the counts see the glyph alone.
  dxBarDrawGlyph(picture->Canvas(), Ground, TRect{0, 0, 50, 50}, o, images, index, glyph, glyphRect);
  return picture;
}
} // namespace

TEST(BarGlyph, StretchedToItsRectangleWithTheBitmapsTransparentColour) {
  auto glyph = TwoColourGlyph();
  // A blue pixel in the red half takes the transparent colour too: it
  // counts as transparent wherever it is.
  glyph->Canvas()->SetPixels(5, 2, Clear);
  TdxBarGlyphOptions plain;
  auto same = Draw(plain, glyph.get());
  // One pixel is missing from each half: the inner one at (5, 2) from the red, the corner at (0,
  // 15) from the blue.
  EXPECT_EQ(CountColor(*same, TRect{10, 10, 26, 18}, Red), 16 * 8 - 1);
  EXPECT_EQ(CountColor(*same, TRect{10, 18, 26, 26}, Blue), 16 * 8 - 1);
  EXPECT_EQ(same->Canvas()->Pixels(15, 12), Ground) << "the inner pixel of the transparent colour";
  EXPECT_EQ(CountColor(*same, TRect{0, 0, 40, 40}, Clear), 0);
  auto doubled = Draw(plain, glyph.get(), TSize{32, 32});
  // Each source pixel becomes a 2 x 2 block, so one transparent pixel costs four in its half: 512
  // - 4 = 508.
  EXPECT_EQ(CountColor(*doubled, TRect{10, 10, 42, 26}, Red), 32 * 16 - 4);
  EXPECT_EQ(CountColor(*doubled, TRect{10, 26, 42, 42}, Blue), 32 * 16 - 4);
  EXPECT_EQ(doubled->Canvas()->Pixels(11, 41), Ground) << "the bottom-left corner, 2 x 2";
  // Narrowed, every other column shows (column 5 with its transparent
  // pixel is left out).
  auto narrow = Draw(plain, glyph.get(), TSize{8, 16});
  EXPECT_EQ(CountColor(*narrow, TRect{10, 10, 18, 18}, Red), 8 * 8);
  // Column 0 is among those kept, so the blue half still loses its transparent corner.
  EXPECT_EQ(CountColor(*narrow, TRect{10, 18, 18, 26}, Blue), 8 * 8 - 1);
}

TEST(BarGlyph, ListImagesKeepTheListsMask) {
  // An image whose bottom-left pixel is part of it: the list's mask, not
  // that pixel's colour, says what shows.
  TImageList images(nullptr);
  auto solid = MakeBitmap(16, 16, Red, pf24bit);
  solid->Canvas()->SetPixels(15, 0, Clear);
  // The mask is made from Clear, which here is only the top-right pixel. The bottom-left pixel is
  // Red: were its colour taken as transparent, as for a plain bitmap, the whole image would
  // vanish.
  images.AddMasked(solid.get(), Clear);
  auto picture = Draw(TdxBarGlyphOptions{}, nullptr, {16, 16}, &images, 0);
  EXPECT_EQ(CountColor(*picture, TRect{10, 10, 26, 26}, Red), 16 * 16 - 1);
  EXPECT_EQ(picture->Canvas()->Pixels(25, 10), Ground);
  // Nothing without an image.
  auto none = Draw(TdxBarGlyphOptions{}, nullptr, {16, 16}, &images, 3);
  EXPECT_EQ(CountColor(*none, TRect{0, 0, 50, 50}, Ground), 50 * 50);
}

TEST(BarGlyph, LooksOfEnabledGlyphs) {
  auto glyph = TwoColourGlyph();
  // Worked for Red: lum = (6040 + 5600) >> 8 = 45, then g = (45 x 192 + 16320) / 256 = 97 after
  // truncation. Three parts tint to one part g then give (190, 201, 214). The steps truncate one
  // by one, so joining them could change the result by one.
  int lum = (77 * GetBValue(Red) + 151 * GetGValue(Red) + 28 * GetRValue(Red)) >> 8;
  int g = (lum * 192 + 64 * 255) / 256;
  TColor tint = RGBToColor(221, 236, 254);
  auto tinted = [&](int c) { return static_cast<uint8_t>((192 * c + 64 * g) / 256); };
  TColor redTinted = RGBToColor(tinted(GetRValue(tint)), tinted(GetGValue(tint)), tinted(GetBValue(tint)));
  // The plain mean of the channels, (200 + 40 + 0) / 3 = 80, with no weighting as in the tinted
  // look.
  uint8_t mean = static_cast<uint8_t>((GetRValue(Red) + GetGValue(Red) + GetBValue(Red)) / 3);
  struct TCase {
    const char* name;
    TdxBarGlyphOptions options;
    // One pixel right of the corner for a glyph drawn in place, at (11, 10). The raised glyph
    // moves one pixel up and left to start at (9, 9), so the same pixel lies at (10, 9).
    TPoint redAt;  // the glyph's top-left red pixel
    TColor red;    // what red became
  } cases[] = {
      {"plain", {}, {11, 10}, Red},
      {"faded", [] { TdxBarGlyphOptions o; o.FadeAllowed = true; return o; }(), {11, 10}, Faded(Red)},
      {"not faded when selected",
       [] { TdxBarGlyphOptions o; o.FadeAllowed = o.Selected = o.Down = true; return o; }(), {11, 10}, Red},
      {"not faded when told so", [] { TdxBarGlyphOptions o; o.FadeAllowed = o.NoFade = true; return o; }(), {11, 10}, Red},
      {"raised", [] { TdxBarGlyphOptions o; o.FadeAllowed = o.ShadowAllowed = o.Selected = true; return o; }(), {10, 9}, Red},
      {"grey", [] { TdxBarGlyphOptions o; o.Grayed = true; return o; }(), {11, 10}, RGBToColor(mean, mean, mean)},
      {"tinted when disabled",
       [&] { TdxBarGlyphOptions o; o.Tinted = true; o.Enabled = false; o.TintColor = tint; return o; }(), {11, 10},
       redTinted},
      {"tint only for disabled glyphs", [&] { TdxBarGlyphOptions o; o.Tinted = true; o.TintColor = tint; return o; }(),
       {11, 10}, Red},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Draw(c.options, glyph.get());
    SaveForLooking(*picture, std::string("glyph_") + c.name);
    EXPECT_EQ(picture->Canvas()->Pixels(c.redAt.X, c.redAt.Y), c.red);
    // Exactly 128 pixels means that the whole red half took the look and that no blue pixel ended
    // in the same colour. The area is wide enough to hold the raised glyph as well.
    EXPECT_EQ(CountColor(*picture, TRect{0, 0, 40, 40}, c.red), 16 * 8);
  }
  // The raised glyph's shadow: its shape one pixel below and right of where
  // it would be, in the button-shadow colour.
  TdxBarGlyphOptions raised;
  raised.FadeAllowed = raised.ShadowAllowed = raised.Selected = true;
  auto picture = Draw(raised, glyph.get());
  // The raised glyph covers 9 to 24 and its shadow 11 to 26, so (26, 26) can only come from the
  // shadow. The transparent corner (0, 15) would cast its shadow at (11, 26), which therefore
  // stays ground.
  EXPECT_EQ(picture->Canvas()->Pixels(26, 26), ColorToRGB(clBtnShadow));
  EXPECT_EQ(picture->Canvas()->Pixels(11, 26), Ground) << "under the transparent corner";
  // On a screen of 8 bits no glyph is faded.
  dxBarSetScreenDepthForTesting(8);
  TdxBarGlyphOptions fade;
  fade.FadeAllowed = true;
  auto eightBits = Draw(fade, glyph.get());
  // The forced depth outlasts the drawing call, so it is taken back before anything is checked and
  // does not reach later tests.
  dxBarSetScreenDepthForTesting(0);
  EXPECT_EQ(CountColor(*eightBits, TRect{0, 0, 40, 40}, Red), 16 * 8);
}

TEST(BarGlyph, DisabledGlyphsAreEmbossed) {
  auto glyph = TwoColourGlyph();
  // White pixels are no part of the shape.
  glyph->Canvas()->SetPixels(8, 4, RGBToColor(255, 255, 255));
  TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  TdxBarGlyphOptions disabled;
  disabled.Enabled = false;
  auto picture = Draw(disabled, glyph.get());
  SaveForLooking(*picture, "glyph_embossed");
  EXPECT_EQ(picture->Canvas()->Pixels(11, 10), shadow);
  EXPECT_EQ(picture->Canvas()->Pixels(26, 26), light) << "the highlight copy, one pixel down and right";
  // Only "not shadow" is asked here, because the highlight copy of the neighbour at (7, 3) falls
  // on this very pixel.
  EXPECT_NE(picture->Canvas()->Pixels(18, 14), shadow) << "the white pixel";
  EXPECT_EQ(CountColor(*picture, TRect{0, 0, 40, 40}, Red), 0);
  // The flat looks draw the silhouette alone.
  disabled.FadeAllowed = true;
  auto flat = Draw(disabled, glyph.get());
  EXPECT_EQ(CountColor(*flat, TRect{0, 0, 40, 40}, light), 0);
  EXPECT_EQ(CountColor(*flat, TRect{0, 0, 40, 40}, shadow), 16 * 16 - 2);
  EXPECT_EQ(flat->Canvas()->Pixels(18, 14), Ground) << "under the white pixel";
}

TEST(BarGlyph, TheCellKeepsOrTakesItsBackground) {
  auto glyph = TwoColourGlyph();
  auto picture = MakeBitmap(40, 40, Ground);
  TdxBarGlyphOptions o;
  TColor back = RGBToColor(90, 90, 90);
  dxBarDrawGlyph(picture->Canvas(), back, TRect{5, 5, 30, 30}, o, nullptr, -1, glyph.get(),
                 TRect{10, 10, 26, 26});
  // The point (6, 6) lies inside the cell, which starts at 5, but outside the glyph, which starts
  // at 10, so it shows what was done to the cell alone.
  EXPECT_EQ(picture->Canvas()->Pixels(6, 6), back) << "the cell filled";
  EXPECT_EQ(picture->Canvas()->Pixels(2, 2), Ground) << "nothing outside the cell";
  o.KeepBackground = true;
  auto kept = MakeBitmap(40, 40, Ground);
  dxBarDrawGlyph(kept->Canvas(), back, TRect{5, 5, 30, 30}, o, nullptr, -1, glyph.get(), TRect{10, 10, 26, 26});
  EXPECT_EQ(kept->Canvas()->Pixels(6, 6), Ground);
  EXPECT_EQ(kept->Canvas()->Pixels(10, 25), Ground) << "through the transparent corner";
  // Every temporary GDI object goes.
  int before = GdiObjectCount();
  for (int i = 0; i < 200; ++i)
    dxBarDrawGlyph(kept->Canvas(), back, TRect{5, 5, 30, 30}, o, nullptr, -1, glyph.get(), TRect{10, 10, 26, 26});
  EXPECT_LE(GdiObjectCount(), before + 2);
}

TEST(BarGlyph, LargeIconsDoubleGlyphsOnBarsOnly) {
  TImageList images(nullptr);
  // No pixel has the Clear colour, so the whole square shows and the count of red pixels gives the
  // side of the drawn glyph.
  auto red = MakeBitmap(16, 16, Red, pf24bit);
  images.AddMasked(red.get(), Clear);
  const TdxBarItemControlPainterMeta* standard = &TdxBarItemControlStandardPainter::StaticClass();
  struct TCase {
    const char* name;
    // As the cases use it, 0 is a bar and 1 a menu. Large icons alone double the glyph on a bar
    // but not in a menu, where the stretching to the row does it.
    int kind;
    bool large, stretch;
    int side;  // of the glyph drawn
  } cases[] = {
      {"bar", 0, false, true, 16},
      {"bar, large icons", 0, true, true, 32},
      {"menu, large icons", 1, true, false, 16},
      {"menu, stretched to a 38-pixel row", 1, false, true, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarItemDrawInfo info;
    info.Kind = c.kind;
    info.LargeIcons = c.large;
    info.StretchGlyphs = c.stretch;
    auto picture = MakeBitmap(40, 40, Ground);
    standard->DrawGlyphBox(picture->Canvas(), TRect{0, 0, 39, 38}, info, &images, 0, nullptr);
    EXPECT_EQ(CountColor(*picture, TRect{0, 0, 40, 40}, Red), c.side * c.side);
    // The glyph is centred with whole-number division: side 16 starts at (11, 11) in the 39 x 38
    // box, side 32 at (3, 3). Together with the count, its first pixel pins down the place.
    int left = (39 - c.side) / 2;
    EXPECT_EQ(picture->Canvas()->Pixels(left, (38 - c.side) / 2), Red);
  }
}

TEST(BarGlyph, EachLookAsksForItsOwnGlyphLooks) {
  // The reference must be taken before the toolbar colour is read below, and is given back at the
  // end. The checks between them are expectations, which do not leave the test early, so the
  // release is reached.
  dxOffice11AddColorsRef();
  TImageList images(nullptr);
  auto red = MakeBitmap(16, 16, Red, pf24bit);
  images.AddMasked(red.get(), Clear);
  TColor tint = dxOffice11ToolbarsColor1;
  // The same blend as for the tinted case in LooksOfEnabledGlyphs, but with the tint that the
  // Office11 look itself supplies.
  int lum = (77 * GetBValue(Red) + 151 * GetGValue(Red) + 28 * GetRValue(Red)) >> 8;
  int g = (lum * 192 + 64 * 255) / 256;
  auto part = [&](int c) { return static_cast<uint8_t>((192 * c + 64 * g) / 256); };
  TColor tinted = RGBToColor(part(GetRValue(tint)), part(GetGValue(tint)), part(GetBValue(tint)));
  TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  // A default draw info stands for an enabled, unselected item; the second differs from it only in
  // being disabled.
  TdxBarItemDrawInfo idle, disabled;
  disabled.Enabled = false;
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TdxBarItemDrawInfo info;
    TColor glyph;        // what the 16 x 16 pixels show
    bool highlightCopy;  // an embossed glyph's highlight copy
  } cases[] = {
      {"standard idle", &TdxBarItemControlStandardPainter::StaticClass(), idle, Red, false},
      {"standard disabled", &TdxBarItemControlStandardPainter::StaticClass(), disabled, shadow, true},
      {"flat idle", &TdxBarItemControlFlatPainter::StaticClass(), idle, Faded(Red), false},
      {"flat disabled", &TdxBarItemControlFlatPainter::StaticClass(), disabled, shadow, false},
      {"office11 idle", &TdxBarItemControlOffice11Painter::StaticClass(), idle, Red, false},
      {"office11 disabled", &TdxBarItemControlOffice11Painter::StaticClass(), disabled, tinted, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = MakeBitmap(30, 30, Ground);
    c.painter->DrawGlyphBox(picture->Canvas(), TRect{0, 0, 23, 22}, c.info, &images, 0, nullptr);
    // In the 23 x 22 box the glyph starts at (3, 3) and ends before 19. All 256 pixels must have
    // the one colour, so in the embossed look the shadow shape lies over the highlight copy.
    EXPECT_EQ(CountColor(*picture, TRect{3, 3, 19, 19}, c.glyph), 16 * 16);
    // This pixel is just beyond the glyph's bottom-right corner, where only a copy moved one pixel
    // down and right can reach. Comparing with the flag also checks that the other looks leave no
    // highlight there.
    EXPECT_EQ(picture->Canvas()->Pixels(19, 19) == light, c.highlightCopy);
  }
  dxOffice11ReleaseColorsRef();
}
