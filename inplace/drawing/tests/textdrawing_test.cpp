// Cell text drawn and measured with the flag word: which path a text takes,
// where it lands, what is filled and what the device context keeps.
#include "inplace/drawing/textdrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace F = dxDrawTextFlags;

namespace {

// The smallest rectangle holding every pixel of `color`.
TRect ColorBounds(TBitmap& b, TColor color) {
  // Starts inside out, so the first match sets all four sides. Right and bottom are exclusive: a
  // single match at (5, 7) gives (5, 7, 6, 8).
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas()->Pixels(x, y) == color) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  // Any match makes Right at least 1, so 0 means the colour was not found.
  return r.Right ? r : TRect{};
}

// Gives each test a white 200 by 60 picture, a stock font, a blue brush and the measured size of
// "Wide text". Expected positions are computed from that size, so they do not depend on the font's
// real metrics.
class TextDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    FBitmap = MakeBitmap(200, 60, clWhite);
    DC = FBitmap->Canvas()->Handle();
    Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    Brush = CreateSolidBrush(RGB(0, 0, 255));
    // The font is selected just for measuring and the old one put back, so tests start with a
    // context that does not hold Font already.
    HGDIOBJ old = SelectObject(DC, Font);
    GetTextExtentPoint32W(DC, L"Wide text", 9, &Extent);
    SelectObject(DC, old);
  }
  // Only the brush was created here; a stock font needs no deletion.
  void TearDown() override { DeleteObject(Brush); }

  // Draws black text with a yellow background colour and a blue brush, so a pixel's colour tells
  // what painted it: yellow is the opaque text output, blue the brush fill. textRect is passed on
  // by reference and may come back narrowed to the text.
  int Draw(const char* text, uint16_t flags, TRect& textRect, const TRect& cellRect, int* lineHeight = nullptr) {
    return dxDrawText(DC, text, lineHeight, RGB(0, 0, 0), RGB(255, 255, 0), Font, Brush, flags, textRect, cellRect);
  }
  TBitmap& Picture() { return *FBitmap; }

  HDC DC = nullptr;
  HFONT Font = nullptr;
  HBRUSH Brush = nullptr;
  SIZE Extent{};  // of "Wide text"

private:
  std::unique_ptr<TBitmap> FBitmap;
};

TEST_F(TextDrawing, MeasuringAnEmptyTextAnswersZeroAndLeavesTheContextAlone) {
  HGDIOBJ font = GetCurrentObject(DC, OBJ_FONT);
  // Values that Draw does not pass itself, so a colour left behind by the call would be noticed.
  SetTextColor(DC, RGB(1, 2, 3));
  SetBkColor(DC, RGB(4, 5, 6));
  SetBkMode(DC, OPAQUE);
  TRect text = Rect(0, 0, 100, 20);
  // Starts at -1, so the 0 expected below must have been written by the call.
  int line = -1;
  EXPECT_EQ(Draw("", F::MeasureOnly, text, Rect(0, 0, 100, 30), &line), 0);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_FONT), font);
  EXPECT_EQ(GetTextColor(DC), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(DC), RGB(4, 5, 6));
  EXPECT_EQ(GetBkMode(DC), OPAQUE);
  EXPECT_EQ(InkBounds(Picture(), clWhite), TRect{}) << "nothing drawn";
}

TEST_F(TextDrawing, MeasuringAnswersTheCellHeightTheTextNeeds) {
  struct Case {
    const char* name;
    uint16_t flags;
  } cases[] = {{"single line", F::MeasureOnly | F::VertCenter},
               {"through DrawText (prefix)", F::MeasureOnly | F::Prefix}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A cell 6 pixels taller than its text rectangle needs the text's
    // height plus those 6.
    TRect text = Rect(2, 3, 150, 13);
    int line = 0;
    EXPECT_EQ(Draw("Wide text", c.flags, text, Rect(0, 0, 150, 16), &line), Extent.cy + 6);
    // The line height is the bare text height, without the 6 pixels of cell margin that the return
    // value includes.
    EXPECT_EQ(line, Extent.cy);
    EXPECT_EQ(InkBounds(Picture(), clWhite), TRect{});
  }
  // Half the measured width cannot hold both words, so the text must break at the space. Rectangle
  // and cell are both 10 high, so no margin is added to the result.
  TRect text = Rect(0, 0, Extent.cx / 2, 10);
  int oneLine = Draw("Wide text", F::MeasureOnly | F::WordWrap, text, Rect(0, 0, 200, 10));
  EXPECT_GT(oneLine, Extent.cy) << "wrapped onto two lines";
}

TEST_F(TextDrawing, AFittingLineIsPlacedByItsMeasuredWidth) {
  const TRect cell = Rect(0, 0, 180, 30);
  // With a text 50 pixels wide, the expected left edges are 10, (180 - 50) / 2 = 65 and 170 - 50 =
  // 120.
  struct Case {
    const char* name;
    uint16_t align;
    int wantLeft;
  } cases[] = {
      {"left", F::AlignLeft, 10},
      {"centre", F::AlignCenter, (10 + 170 - Extent.cx) / 2},
      {"right", F::AlignRight, 170 - Extent.cx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case because drawing narrows it to the text.
    TRect text = Rect(10, 2, 170, 28);
    EXPECT_EQ(Draw("Wide text", c.align | F::VertCenter, text, cell), 0);
    EXPECT_EQ(text.Left, c.wantLeft);
    EXPECT_EQ(text.Width(), Extent.cx);
    // The text is centred between 2 and 28: a height of 13 puts its top at (30 - 13) >> 1 = 8.
    EXPECT_EQ(text.Top, (2 + 28 - Extent.cy) >> 1);
    EXPECT_EQ(text.Height(), Extent.cy);
    // The opaque output fills the whole cell with the background colour.
    EXPECT_EQ(CountPixels(Picture(), clWhite), 200 * 60 - 180 * 30 + 0) << "only outside the cell stays white";
    TRect ink = ColorBounds(Picture(), clBlack);
    EXPECT_GE(ink.Left, text.Left);
    EXPECT_LE(ink.Right, text.Right);
    // The picture is shared by the cases, so it is wiped white before the next one counts pixels.
    Picture().Canvas()->Brush()->SetColor(clWhite);
    Picture().Canvas()->FillRect(Rect(0, 0, 200, 60));
  }
}

// Drawing only the start of a text puts it where it stands in the whole
// text, whatever the alignment and on both paths: up to the end of "Wide"
// its pixels are the whole text's, and nothing is drawn after it.
TEST_F(TextDrawing, AStartOfTheTextIsDrawnInItsPlace) {
  // The width of "Wide" alone, which tells below where the drawn start of the text has to end.
  SIZE start{};
  HGDIOBJ old = SelectObject(DC, Font);
  GetTextExtentPoint32W(DC, L"Wide", 4, &start);
  SelectObject(DC, old);
  // Here left is where the whole text begins, even when just its start is drawn. Right-aligned,
  // "Wide" must begin at 170 - Extent.cx, not at 170 less its own width.
  struct Case {
    const char* name;
    uint16_t flags;
    int left;
  } cases[] = {
      {"left", F::AlignLeft | F::VertCenter, 10},
      {"centre", F::AlignCenter | F::VertCenter, (10 + 170 - Extent.cx) / 2},
      {"right", F::AlignRight | F::VertCenter, 170 - Extent.cx},
      {"centre through DrawText", F::AlignCenter | F::Prefix, (10 + 170 - Extent.cx) / 2},
      {"right through DrawText", F::AlignRight | F::Prefix, 170 - Extent.cx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes the picture, draws the first `length` characters, or the whole text for 0, and returns
    // the cell's 180 by 30 pixels row by row.
    auto draw = [&](int length) {
      Picture().Canvas()->Brush()->SetColor(clWhite);
      Picture().Canvas()->FillRect(Rect(0, 0, 200, 60));
      TRect text = Rect(10, 2, 170, 28);
      dxDrawText(DC, "Wide text", length, nullptr, RGB(0, 0, 0), RGB(255, 255, 0), Font, Brush,
                 c.flags | F::Transparent, text, Rect(0, 0, 180, 30));
      std::vector<TColor> pixels;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 180; ++x) pixels.push_back(Picture().Canvas()->Pixels(x, y));
      return pixels;
    };
    const std::vector<TColor> whole = draw(0);
    const std::vector<TColor> part = draw(4);
    // The first column after "Wide". Left of it the two pictures must agree; from it on the
    // partial one must hold no ink.
    const int cut = c.left + start.cx;
    int same = 0, inkBefore = 0, inkAfter = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 180; ++x) {
        const size_t i = static_cast<size_t>(y * 180 + x);
        if (x < cut) {
          same += part[i] == whole[i];
          inkBefore += part[i] == clBlack;
        } else {
          inkAfter += part[i] == clBlack;
        }
      }
    EXPECT_EQ(same, cut * 30) << "the start covers the whole text's first characters";
    // Two blank pictures would agree as well, so some ink is required.
    EXPECT_GT(inkBefore, 20);
    EXPECT_EQ(inkAfter, 0) << "nothing after the start";
  }
}

TEST_F(TextDrawing, AWideLineIsClippedAtTheTextRectangleWhileTheCellIsFilled) {
  for (uint16_t align : {F::AlignLeft, F::AlignRight}) {
    SCOPED_TRACE(align == F::AlignLeft ? "left" : "right");
    Picture().Canvas()->Brush()->SetColor(clWhite);
    Picture().Canvas()->FillRect(Rect(0, 0, 200, 60));
    const TRect cell = Rect(0, 0, 120, 20);
    // The text rectangle is 56 wide, far too narrow for twenty capital Ws, while the cell goes on
    // to 120.
    TRect text = Rect(4, 2, 60, 18);
    const int right = text.Right;
    Draw("WWWWWWWWWWWWWWWWWWWW", align, text, cell);
    EXPECT_EQ(text.Left, 4) << "not moved";
    EXPECT_EQ(text.Right, right);
    // Black ink only inside the text rectangle; the cell right of it has the brush.
    TRect black = ColorBounds(Picture(), clBlack);
    EXPECT_LE(black.Right, right);
    // Ink must end in the last few pixels before the edge at 60, so for both alignments the text
    // runs up to the clip.
    EXPECT_GT(black.Right, right - 6) << "cut at the edge, not shifted left";
    EXPECT_TRUE(AreaHasColor(Picture(), Rect(right, 0, 120, 20), clBlue));
    EXPECT_EQ(InkBounds(Picture(), clWhite), cell);
  }
}

TEST_F(TextDrawing, TransparentTextFillsNothing) {
  TRect text = Rect(10, 0, 180, 20);
  Draw("Wide text", F::Transparent, text, Rect(0, 0, 190, 20));
  // Yellow would come from opaque text output and blue from the brush; with the flag set neither
  // may appear.
  EXPECT_EQ(CountPixels(Picture(), clYellow), 0);
  EXPECT_EQ(CountPixels(Picture(), clBlue), 0);
  EXPECT_GT(CountPixels(Picture(), clBlack), 0);
  EXPECT_EQ(GetBkMode(DC), OPAQUE) << "background mode restored";
}

TEST_F(TextDrawing, EllipsisGoesThroughDrawTextOnlyWhenNeeded) {
  // A fitting text with an ellipsis flag keeps the ExtTextOut path, which
  // narrows the rectangle; a wide one is ended with "..." inside its rectangle.
  TRect fits = Rect(0, 0, 190, 20);
  Draw("Wide text", F::EndEllipsis, fits, Rect(0, 0, 190, 20));
  EXPECT_EQ(fits.Width(), Extent.cx);

  Picture().Canvas()->Brush()->SetColor(clWhite);
  Picture().Canvas()->FillRect(Rect(0, 0, 200, 60));
  // Half the measured width makes the text overflow, while the 190 wide cell leaves the text
  // rectangle as the one limit on the ink.
  TRect narrow = Rect(0, 0, Extent.cx / 2, 20);
  Draw("Wide text", F::EndEllipsis, narrow, Rect(0, 0, 190, 20));
  EXPECT_EQ(narrow, Rect(0, 0, Extent.cx / 2, 20)) << "DrawText leaves the rectangle";
  EXPECT_LE(ColorBounds(Picture(), clBlack).Right, Extent.cx / 2);
}

TEST_F(TextDrawing, FocusRectangleHugsTheTextOnlyWhenThereIsText) {
  struct Case {
    const char* name;
    const char* text;
    uint16_t flags;
    bool drawn;
  } cases[] = {
      {"around the text rectangle", "", F::FocusRect | F::Transparent, true},
      {"hugging a text", "Wide text", F::FocusRect | F::FocusRectOnText | F::Transparent, true},
      {"hugging no text", "", F::FocusRect | F::FocusRectOnText | F::Transparent, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture().Canvas()->Brush()->SetColor(clWhite);
    Picture().Canvas()->FillRect(Rect(0, 0, 200, 60));
    TRect text = Rect(20, 10, 180, 40);
    Draw(c.text, c.flags, text, Rect(10, 5, 190, 45));
    // The text is transparent and the background white, so the ink is just the frame and the
    // glyphs. When hugging, the frame's right side is expected one pixel past the text, at 20 +
    // Extent.cx + 1.
    TRect ink = InkBounds(Picture(), clWhite);
    if (!c.drawn) {
      EXPECT_EQ(ink, TRect{});
      continue;
    }
    // The dotted frame is the rectangle grown by one.
    if (c.flags & F::FocusRectOnText) EXPECT_EQ(ink.Right, 20 + Extent.cx + 1);
    else EXPECT_EQ(ink, Rect(19, 9, 181, 41));
  }
}

} // namespace

// Measured from kept advances or by the device, a cell's text looks the
// same: fitting, overflowing and centred.
TEST_F(TextDrawing, KeptAdvancesDrawTheSamePixels) {
  struct TCase {
    const char* name;
    const char* text;
    uint16_t flags;
  };
  const TCase cases[] = {
      {"fitting", "Вузол 12", F::AlignLeft},
      {"overflowing", "довший текст рядка довший текст", F::AlignLeft},
      {"centred", "item", F::AlignCenter | F::VertCenter},
      {"right", "66296", F::AlignRight},
  };
  HGDIOBJ old = SelectObject(DC, Font);
  // Filled once and used for all cases, so later texts are also drawn with advances kept from
  // earlier ones. The font is selected while the table is reset, then the context gets its old
  // font back.
  TTextAdvances advances;
  advances.Reset(DC, Font);
  SelectObject(DC, old);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Paints one case on a wiped picture and returns the 100 by 20 cell. A null `kept` leaves the
    // measuring to the device.
    auto paint = [&](TTextAdvances* kept) {
      Picture().Canvas()->Brush()->SetColor(clWhite);
      Picture().Canvas()->FillRect(Rect(0, 0, 200, 60));
      TRect text = Rect(2, 1, 99, 19);
      dxDrawText(DC, c.text, 0, nullptr, RGB(0, 0, 0), RGB(255, 255, 0), Font, Brush, c.flags, text,
                 Rect(0, 0, 100, 20), kept);
      std::vector<TColor> pixels;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) pixels.push_back(Picture().Canvas()->Pixels(x, y));
      return pixels;
    };
    // The device-measured picture is the reference. Every pixel is compared, so a glyph that is
    // off by one pixel fails the case.
    const std::vector<TColor> device = paint(nullptr);
    EXPECT_EQ(paint(&advances), device);
  }
}
