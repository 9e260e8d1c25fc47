// Bitmap growth, the checkerboard dither, glyphs over a brush, shadows and
// image-list colours, checked pixel by pixel in memory bitmaps.
#include "inplace/drawing/bitmapdrawing.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"

using namespace tarnel::inplace;

namespace {

// Calls the drawing routines on small memory bitmaps and compares single pixels, pixel counts and
// the bounds of everything that differs from the background. The background colour differs from
// the colours a routine should paint, so both a missed pixel and a stray one show up. Table-driven
// tests make a new bitmap per case, and the two mask tests share the picture made by Glyph(). The
// checkerboard and dither tests depend on the brush from the library's start-up step.
TColor Pixel(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }

// A solid brush that deletes itself.
struct TSolidBrush {
  // ColorToRGB comes first because CreateSolidBrush takes a plain RGB value, not a system colour
  // constant.
  explicit TSolidBrush(TColor c) : Handle(CreateSolidBrush(ColorToRGB(c))) {}
  ~TSolidBrush() { DeleteObject(Handle); }
  HBRUSH Handle;
};

TEST(EnsureBitmapSize, GrowsEachSideButNeverShrinks) {
  struct Case {
    const char* name;
    int width, height, askWidth, askHeight, wantWidth, wantHeight;
  } cases[] = {
      {"both grow", 4, 4, 10, 12, 10, 12},
      {"only the width grows", 20, 4, 10, 12, 20, 12},
      {"only the height grows", 4, 30, 10, 12, 10, 30},
      {"already larger", 50, 40, 10, 12, 50, 40},
      {"empty bitmap", 0, 0, 3, 2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    b.SetSize(c.width, c.height);
    dxEnsureBitmapSize(&b, c.askWidth, c.askHeight);
    EXPECT_EQ(b.Width(), c.wantWidth);
    EXPECT_EQ(b.Height(), c.wantHeight);
  }
}

TEST(CheckerboardBrush, IsBlackWhereRowAndColumnParityAgree) {
  // Stops here if there is no brush, since the fill below would then say nothing about the
  // pattern.
  ASSERT_NE(dxCheckerboardBrush(), nullptr) << "made by the library's start-up step";
  auto b = MakeBitmap(8, 8, clLime);
  HDC dc = b->Canvas()->Handle();
  // A monochrome pattern brush takes its colours from the device context: clear bits get the text
  // colour, set bits the background colour. Without these two calls the result would depend on the
  // context's state.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  RECT all{0, 0, 8, 8};
  FillRect(dc, &all, dxCheckerboardBrush());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(Pixel(*b, x, y), (x % 2 == y % 2) ? clBlack : clWhite);
    }
}

TEST(DitherRect, ColoursHalfThePixelsAndKeepsTheOtherHalf) {
  // Rectangles at every parity of left + top: the memory image and the
  // device context must pick the same squares.
  struct Case {
    const char* name;
    TRect r;
  } cases[] = {
      {"even origin", Rect(2, 2, 10, 8)},
      {"odd left", Rect(3, 2, 11, 8)},
      {"odd top", Rect(2, 5, 9, 12)},
      {"both odd", Rect(1, 1, 6, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(16, 16, clBlue);
    dxDitherRect(b->Canvas()->Handle(), c.r, clRed);
    int red = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool inside = x >= c.r.Left && x < c.r.Right && y >= c.r.Top && y < c.r.Bottom;
        // Parity is counted from the bitmap's origin, not the rectangle's corner. For the odd left
        // case (3, 2) stays blue although it is the corner, and (3, 3) turns red.
        TColor want = inside && (x % 2 == y % 2) ? clRed : clBlue;
        // Ends the test at the first wrong pixel, so a shifted pattern gives one message instead
        // of up to 256.
        if (Pixel(*b, x, y) != want) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          return;
        }
        red += want == clRed;
      }
    // Guards against a case whose rectangle holds no square to colour, which would pass without
    // testing anything.
    EXPECT_GT(red, 0);
  }
}

// A 6 by 6 white glyph (the transparent colour) with a black 2 by 2 centre
// and a green pixel.
std::unique_ptr<TBitmap> Glyph() {
  auto g = MakeBitmap(6, 6, clWhite);
  g->Canvas()->Brush()->SetColor(clBlack);
  RECT r{2, 2, 4, 4};
  FillRect(g->Canvas()->Handle(), &r, g->Canvas()->Brush()->Handle());
  g->Canvas()->SetPixels(5, 0, clLime);
  g->SetTransparentColor(clWhite);
  return g;
}

TEST(FillBitmapMask, ReplacesTransparentPixelsByTheBrush) {
  auto glyph = Glyph();
  auto b = MakeBitmap(12, 12, clBlue);
  TSolidBrush brush(clRed);
  // The glyph's origin lands on (3, 4), so its black pixel (2, 2) is found at (5, 6) and its green
  // pixel (5, 0) at (8, 4).
  dxFillBitmapMask(b->Canvas()->Handle(), brush.Handle, Rect(3, 4, 9, 10), glyph.get());
  EXPECT_EQ(Pixel(*b, 3, 4), clRed) << "white of the glyph";
  EXPECT_EQ(Pixel(*b, 5, 6), clBlack) << "glyph pixel kept";
  EXPECT_EQ(Pixel(*b, 8, 4), clLime) << "coloured glyph pixel kept";
  EXPECT_EQ(Pixel(*b, 2, 4), clBlue) << "left of the rectangle untouched";
  EXPECT_EQ(Pixel(*b, 9, 9), clBlue) << "right of the rectangle untouched";
  EXPECT_EQ(InkBounds(*b, clBlue), Rect(3, 4, 9, 10));
}

TEST(FillBitmapMask, AtFillsTheAreaAroundTheGlyph) {
  auto glyph = Glyph();
  auto b = MakeBitmap(20, 20, clBlue);
  TSolidBrush brush(clYellow);
  const TRect area = Rect(2, 3, 16, 15);
  // The glyph sits 4 right and 2 below the area's corner. Its black centre starts at (6 + 2, 5 +
  // 2) = (8, 7) and its green pixel is at (11, 5).
  dxFillBitmapMaskAt(b->Canvas()->Handle(), brush.Handle, area, glyph.get(), Rect(6, 5, 12, 11));
  EXPECT_EQ(InkBounds(*b, clBlue), area) << "nothing outside the area";
  EXPECT_EQ(Pixel(*b, 2, 3), clYellow);
  EXPECT_EQ(Pixel(*b, 6, 5), clYellow) << "transparent glyph pixel";
  EXPECT_EQ(Pixel(*b, 8, 7), clBlack);
  EXPECT_EQ(Pixel(*b, 11, 5), clLime);
  // The whole 2 by 2 centre and nothing more: black must not leak out of the mask step.
  EXPECT_EQ(CountPixels(*b, clBlack), 4);
}

TEST(DrawShadow, FillsOnlyTheBottomAndRightStrips) {
  struct Case {
    const char* name;
    int size, wantPixels;
  } cases[] = {{"two pixels", 2, 10 * 2 + 8 * 2 - 4}, {"no shadow", 0, 0}};
  // The rectangle is 10 by 8. Two rows of 10 and two columns of 8 share a 2 by 2 corner, so 20 +
  // 16 - 4 = 32 pixels are grey.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(20, 20, clWhite);
    TSolidBrush brush(clGray);
    dxDrawShadow(b->Canvas()->Handle(), Rect(5, 6, 15, 14), c.size, brush.Handle);
    EXPECT_EQ(CountPixels(*b, clGray), c.wantPixels);
    if (c.size) {
      EXPECT_EQ(InkBounds(*b, clWhite), Rect(5, 6, 15, 14));
      EXPECT_EQ(Pixel(*b, 5, 13), clGray) << "bottom strip, left end";
      EXPECT_EQ(Pixel(*b, 14, 6), clGray) << "right strip, top end";
      // The strips start at column 13 and row 12, so this is the unpainted pixel diagonally next
      // to their inner corner.
      EXPECT_EQ(Pixel(*b, 12, 11), clWhite) << "inside";
    }
  }
}

// The system colour is compared with what GetSysColor answers at run time, so the test does not
// depend on the colour scheme.
TEST(ImageListColor, SpecialColoursMapToTheListConstants) {
  struct Case {
    const char* name;
    TColor color;
    COLORREF want;
  } cases[] = {
      {"none", clNone, CLR_NONE},
      {"default", clDefault, CLR_DEFAULT},
      {"plain colour", clRed, RGB(255, 0, 0)},
      {"system colour", clBtnFace, GetSysColor(COLOR_BTNFACE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxColorToImageListColor(c.color), c.want);
  }
}

TEST(DrawImage, DrawsOnlyWhenTheListHasAHandle) {
  TCustomImageList list(nullptr, 4, 4);
  auto b = MakeBitmap(10, 10, clWhite);
  dxDrawImage(b->Canvas()->Handle(), 1, 1, &list, 0);
  EXPECT_EQ(InkBounds(*b, clWhite), TRect{}) << "no handle, nothing drawn";

  auto image = MakeBitmap(4, 4, clRed);
  // Adding the first image gives the list its handle, so the same call that drew nothing before
  // now draws.
  list.Add(image.get(), nullptr);
  dxDrawImage(b->Canvas()->Handle(), 3, 2, &list, 0);
  // Also proves the earlier call at (1, 1) left no ink, since that would widen these bounds.
  EXPECT_EQ(InkBounds(*b, clWhite), Rect(3, 2, 7, 6));
  EXPECT_EQ(Pixel(*b, 4, 3), clRed);
}

} // namespace
