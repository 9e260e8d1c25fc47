// The button glyph: how many images a strip holds, which image each state
// draws, the shared lists that reuse slots and go when unused, and the
// layout of glyph and caption.
#include "editors_ext/buttons/buttonglyph.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

// A strip of `count` square images, image i filled with colors[i].
std::unique_ptr<TBitmap> Strip(int count, int size, const std::vector<TColor>& colors = {}) {
  auto strip = MakeBitmap(count * size, size, clWhite, pf24bit);
  for (int i = 0; i < count && i < static_cast<int>(colors.size()); ++i) {
    strip->Canvas()->Brush()->SetColor(colors[i]);
    strip->Canvas()->FillRect(Rect(i * size + 2, 2, (i + 1) * size - 2, size - 2));
  }
  return strip;
}

TColor DrawnCenter(TcxButtonGlyph& glyph, TcxButtonState state) {
  int index = glyph.CreateButtonGlyph(state);
  auto target = MakeBitmap(glyph.List()->Width(), glyph.List()->Height(), clSilver, pf24bit);
  glyph.List()->Draw(target->Canvas(), 0, 0, index);
  return target->Canvas()->Pixels(glyph.List()->Width() / 2, glyph.List()->Height() / 2);
}

TEST(ButtonGlyph, StripSizeGivesTheNumberOfImages) {
  struct Case {
    const char* name;
    int width;
    int height;
    int before;
    int after;
  };
  const Case cases[] = {
      {"four squares", 64, 16, 1, 4},
      {"five squares are one image", 80, 16, 3, 1},
      {"not a multiple keeps the count", 40, 16, 3, 3},
      {"two squares", 32, 16, 1, 2},
      {"one square", 16, 16, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxButtonGlyph glyph;
    glyph.SetNumGlyphs(c.before);
    auto bitmap = MakeBitmap(c.width, c.height, clWhite);
    glyph.SetGlyph(bitmap.get());
    EXPECT_EQ(glyph.NumGlyphs(), c.after);
  }
}

TEST(ButtonGlyph, EachStateDrawsItsImageOfTheStrip) {
  struct Case {
    const char* name;
    int count;
    TcxButtonState state;
    TColor expected;
  };
  const std::vector<TColor> colors{clRed, clLime, clBlue, clYellow};
  const Case cases[] = {
      {"normal draws the first", 3, cxbsNormal, clRed},
      {"hot draws the first", 3, cxbsHot, clRed},
      {"pressed draws the third", 3, cxbsPressed, clBlue},
      {"pressed with two images draws the first", 2, cxbsPressed, clRed},
      {"pressed with one image draws it", 1, cxbsPressed, clRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxButtonGlyph glyph;
    auto strip = Strip(c.count, 16, colors);
    glyph.SetGlyph(strip.get());
    EXPECT_EQ(DrawnCenter(glyph, c.state), c.expected);
  }
  TcxButtonGlyph glyph;
  auto strip = Strip(2, 16, colors);
  glyph.SetGlyph(strip.get());
  EXPECT_EQ(glyph.CreateButtonGlyph(cxbsPressed), glyph.CreateButtonGlyph(cxbsNormal));
  EXPECT_NE(glyph.CreateButtonGlyph(cxbsDisabled), glyph.CreateButtonGlyph(cxbsNormal));
}

TEST(ButtonGlyph, SingleImageDisabledIsEmbossed) {
  TcxButtonGlyph glyph;
  // The black square is the drawing; the white around it is background.
  auto strip = Strip(1, 16, {clBlack});
  glyph.SetGlyph(strip.get());
  int index = glyph.CreateButtonGlyph(cxbsDisabled);
  auto target = MakeBitmap(16, 16, clSilver, pf24bit);
  glyph.List()->Draw(target->Canvas(), 0, 0, index);
  EXPECT_EQ(CountPixels(*target, clBlack), 0);
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clSilver);
  EXPECT_GT(CountPixels(*target, ColorToRGB(clBtnShadow)), 0);
  EXPECT_GT(CountPixels(*target, ColorToRGB(clBtnHighlight)), 0);
  // Several images: the strip's second image, its grey turned into the
  // shadow.
  TcxButtonGlyph two;
  auto pair = Strip(2, 16, {clRed, clGray});
  two.SetGlyph(pair.get());
  EXPECT_EQ(DrawnCenter(two, cxbsDisabled), ColorToRGB(clBtnShadow));
}

TEST(ButtonGlyph, GlyphsOfOneSizeShareAListThatGoesWithTheLastImage) {
  ASSERT_EQ(cxGlyphCache(), nullptr);
  {
    auto a = std::make_unique<TcxButtonGlyph>();
    auto b = std::make_unique<TcxButtonGlyph>();
    auto c = std::make_unique<TcxButtonGlyph>();
    auto small = Strip(1, 16, {clRed});
    auto large = Strip(1, 24, {clRed});
    a->SetGlyph(small.get());
    b->SetGlyph(small.get());
    c->SetGlyph(large.get());
    int ia = a->CreateButtonGlyph(cxbsNormal);
    int ib = b->CreateButtonGlyph(cxbsNormal);
    c->CreateButtonGlyph(cxbsNormal);
    ASSERT_NE(cxGlyphCache(), nullptr);
    EXPECT_EQ(a->List(), b->List());
    EXPECT_NE(a->List(), c->List());
    EXPECT_EQ(cxGlyphCache()->ListCount(), 2);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(a->List()->UsedCount(), 2);
    // A freed slot is taken again before the list grows.
    TcxGlyphList* list = a->List();
    a->Invalidate();
    EXPECT_EQ(list->UsedCount(), 1);
    EXPECT_FALSE(list->IsUsed(ia));
    int count = list->Count();
    EXPECT_EQ(a->CreateButtonGlyph(cxbsNormal), ia);
    EXPECT_EQ(list->Count(), count);
    // The large glyph's list goes with its image.
    c->SetGlyph(nullptr);
    EXPECT_EQ(cxGlyphCache()->ListCount(), 1);
    EXPECT_EQ(c->CreateButtonGlyph(cxbsNormal), -1);
  }
  EXPECT_EQ(cxGlyphCache(), nullptr);
}

TEST(ButtonGlyph, LayoutPlacesGlyphAndCaption) {
  auto canvasBitmap = MakeBitmap(10, 10, clWhite);
  TCanvas* canvas = canvasBitmap->Canvas();
  const std::string caption = "Button";
  TRect measured = Rect(0, 0, 75, 0);
  canvas->DrawText(caption, measured, DT_CALCRECT);
  const int tw = measured.Width();
  const int th = measured.Height();
  const TRect client = Rect(0, 0, 75, 25);
  struct Case {
    const char* name;
    TButtonLayout layout;
    int margin;
    int spacing;
    unsigned biDi;
    TPoint glyph;
    int textLeft;
    int textTop;
  };
  const int m3 = (75 - 16 - tw) / 3;
  const Case cases[] = {
      {"centred, thirds", blGlyphLeft, -1, -1, 0, {m3, 5}, m3 + 16 + m3, (25 - th + 1) / 2},
      {"centred with spacing 4", blGlyphLeft, -1, 4, 0, {(75 - 20 - tw + 1) / 2, 5},
       (75 - 20 - tw + 1) / 2 + 20, (25 - th + 1) / 2},
      {"margin 2, spacing 4", blGlyphLeft, 2, 4, 0, {2, 5}, 22, (25 - th + 1) / 2},
      {"margin 2, spacing halves the rest", blGlyphLeft, 2, -1, 0, {2, 5}, 18 + (75 - 2 - 16 - tw) / 2,
       (25 - th + 1) / 2},
      {"glyph right", blGlyphRight, 2, 4, 0, {75 - 18, 5}, 75 - 18 - 4 - tw, (25 - th + 1) / 2},
      {"right-to-left turns left into right", blGlyphLeft, 2, 4, DT_RIGHT, {75 - 18, 5}, 75 - 18 - 4 - tw,
       (25 - th + 1) / 2},
      {"glyph top", blGlyphTop, 1, 2, 0, {(75 - 16 + 1) / 2, 1}, (75 - tw + 1) / 2, 19},
      {"glyph bottom", blGlyphBottom, 1, 2, 0, {(75 - 16 + 1) / 2, 25 - 17}, (75 - tw + 1) / 2, 25 - 17 - 2 - th},
  };
  TcxButtonGlyph glyph;
  auto strip = Strip(1, 16, {clRed});
  glyph.SetGlyph(strip.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxButtonGlyphLayout placed = glyph.CalcButtonLayout(canvas, client, {0, 0}, caption, c.layout, c.margin,
                                                         c.spacing, c.biDi);
    EXPECT_EQ(placed.GlyphPos, c.glyph);
    EXPECT_EQ(placed.TextBounds.Left, c.textLeft);
    EXPECT_EQ(placed.TextBounds.Top, c.textTop);
    EXPECT_EQ(placed.TextBounds.Width(), tw);
  }
  // The offset and the client's corner move both.
  TcxButtonGlyphLayout moved =
      glyph.CalcButtonLayout(canvas, Rect(10, 20, 85, 45), {1, 1}, caption, blGlyphLeft, 2, 4, 0);
  EXPECT_EQ(moved.GlyphPos, (TPoint{13, 26}));
  EXPECT_EQ(moved.TextBounds.Left, 33);
  // Without a caption the spacing is dropped.
  TcxButtonGlyphLayout bare = glyph.CalcButtonLayout(canvas, client, {0, 0}, "", blGlyphLeft, -1, 4, 0);
  EXPECT_EQ(bare.GlyphPos.X, (75 - 16 + 1) / 2);
}

} // namespace
