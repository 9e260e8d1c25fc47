// Progress bar layout and painting on memory bitmaps: the filled part by
// position and orientation, the overload range, segments, gradients, the
// peak marker, the text inverted over the filled part and transparency.
#include "editors_ext/progressbar/progressbarview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "editors_ext/extbase/tests/parentbox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

namespace {

// Lays out and paints a bar at one position on a memory bitmap, then compares the view's
// rectangles with the pixels really drawn. The fixture's Paint runs the whole path: it sets the
// position, lets the view data calculate a new view info and paints that on the bitmap. The view
// info stays in View afterwards, so rectangles may be read only after a Paint and describe the
// latest one. Settings and the peak live in the bar's properties and carry over from one Paint to
// the next within a test.
constexpr TColor kBarParent = 0xF0DCC8;
constexpr TColor kBarPaper = 0x00FFFF;

class ProgressBarLookTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetColor(kBarParent);
    Bar = new TcxProgressBar(Form.get());
    Bar->SetParent(Form.get());
    // Automatic sizing would replace the height of 34, which leaves the 30 pixels inside the
    // border that the segment test counts on.
    Bar->SetAutoSize(false);
    Bar->SetBounds(10, 10, 204, 34);
    Bar->Style()->SetColor(clWhite);
    // Without text, the area holds only bar and background colours, so pixel counts can be exact.
    Bar->Properties()->SetShowText(false);
  }
  std::unique_ptr<TBitmap> Paint(int position) {
    Bar->SetPosition(position);
    // The bitmap starts in a colour that no test gives the bar, so a spot left unpainted is
    // missing from the counts of bar and background pixels.
    auto bitmap = MakeBitmap(Bar->Width(), Bar->Height(), kBarPaper);
    TcxCanvas canvas(bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Bar->CreateViewData());
    View = std::make_unique<TcxCustomProgressBarViewInfo>();
    viewData->Calculate(&canvas, {0, 0, Bar->Width(), Bar->Height()}, false, View.get(), {}, 0, {-1, -1});
    View->Paint(&canvas);
    return bitmap;
  }
  // The client area the bar fills (the client rectangle less the border
  // width), as the view computed it.
  TRect Area() const { return View->BarRect; }
  TFormPtr<TForm> Form;
  TcxProgressBar* Bar = nullptr;
  std::unique_ptr<TcxCustomProgressBarViewInfo> View;
};

TEST_F(ProgressBarLookTest, FilledPartByPositionAndOrientation) {
  struct Case {
    const char* name;
    TcxProgressBarOrientation orientation;
    int min, max, position;
    double filled;  // share of the bar
  };
  // The last two ranges span more than a 32-bit integer holds, so Max - Min would overflow in that
  // type. In the first of them -1073741824 lies 2^30 above the minimum, a quarter of a span of
  // 2^32 - 1.
  const Case cases[] = {
      {"empty", cxorHorizontal, 0, 100, 0, 0},
      {"half", cxorHorizontal, 0, 100, 50, 0.5},
      {"full", cxorHorizontal, 0, 100, 100, 1},
      {"negative range", cxorHorizontal, -50, 50, 0, 0.5},
      {"vertical quarter", cxorVertical, 0, 100, 25, 0.25},
      {"a quarter of the whole 32-bit range", cxorHorizontal, INT32_MIN, INT32_MAX, -1073741824, 0.25},
      {"half of a range wider than 2^31", cxorHorizontal, -2000000000, 2000000000, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Min goes in before Max because a Max that is not above the current Min is ignored.
    Bar->Properties()->SetMin(c.min);
    Bar->Properties()->SetMax(c.max);
    Bar->Properties()->SetMin(c.min);
    Bar->Properties()->SetOrientation(c.orientation);
    auto bitmap = Paint(c.position);
    TRect area = Area(), progress = View->ProgressRect;
    if (c.orientation == cxorHorizontal) {
      EXPECT_EQ(progress.Left, area.Left);
      // The filled length is cut down to whole pixels, not rounded.
      EXPECT_EQ(progress.Right, area.Left + static_cast<int>(c.filled * area.Width()));
    } else {
      // A vertical bar grows upwards from its bottom edge. With 30 pixels of height a quarter is
      // 7.5, so 7 rows are filled.
      EXPECT_EQ(progress.Bottom, area.Bottom);
      EXPECT_EQ(progress.Top, area.Bottom - static_cast<int>(c.filled * area.Height()));
    }
    // The navy count equals the rectangle's area and white accounts for all the rest, so together
    // they show that the fill has no holes and the area no third colour.
    EXPECT_EQ(CountColor(*bitmap, area, clNavy), progress.Width() * progress.Height());
    EXPECT_EQ(CountColor(*bitmap, area, clWhite), area.Width() * area.Height() - progress.Width() * progress.Height());
  }
}

TEST_F(ProgressBarLookTest, ThePercentageCountsTheWholeRange) {
  struct Case {
    const char* name;
    int32_t min, max, position;
    TcxProgressBarTextStyle style;
    std::string text;
  };
  // Shares are measured from Min, not from zero: for 1000000000 in the range of ±2000000000 it is
  // 3000000000 / 4000000000, or 75 %.
  const Case cases[] = {
      {"a third", 0, 300, 100, cxtsPercent, "33 %"},
      {"the position", 0, 300, 100, cxtsPosition, "100"},
      {"a range wider than 2^31", -2000000000, 2000000000, 1000000000, cxtsPercent, "75 %"},
      {"the whole 32-bit range at its top", INT32_MIN, INT32_MAX, INT32_MAX, cxtsPercent, "100 %"},
      {"the whole 32-bit range at its bottom", INT32_MIN, INT32_MAX, INT32_MIN, cxtsPercent, "0 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Max is set on both sides of Min so that any pair can follow any other. Going from 70..70 to
    // -10..10, the first SetMax(10) would be ignored, SetMin(-10) would make room and the second
    // SetMax(10) would take.
    Bar->Properties()->SetMax(c.max);
    Bar->Properties()->SetMin(c.min);
    Bar->Properties()->SetMax(c.max);
    Bar->Properties()->SetShowTextStyle(c.style);
    Paint(c.position);
    EXPECT_EQ(View->BarText(), c.text);
  }
}

TEST_F(ProgressBarLookTest, CellValueBeyondTheRangeFillsTheBarAndNoMore) {
  // This creates the view and its bar bounds; the loop then only works out new values within them.
  Paint(0);
  TcxScreenCanvas canvas;
  std::unique_ptr<TcxCustomEditViewData> viewData(Bar->CreateViewData());
  for (int value : {150, -40}) {
    SCOPED_TRACE(value);
    // Handing the value straight to the view data bypasses the control's clamping, as the
    // unchanged 150 and -40 in Position show. Only the rectangles are held to the bar.
    viewData->EditValueToDrawValue(&canvas, Variant(value), View.get());
    EXPECT_EQ(View->Position, value);
    TRect area = Area(), progress = View->ProgressRect;
    EXPECT_EQ(progress.Left, area.Left);
    EXPECT_EQ(progress.Right, value > 0 ? area.Right : area.Left);
  }
}

TEST_F(ProgressBarLookTest, OverloadRangeInItsOwnColour) {
  Bar->Properties()->SetShowOverload(true);
  auto bitmap = Paint(90);
  TRect area = Area();
  // The overload value is still the default 80, so the colours meet at 80 % of the width and the
  // second one ends at the position. On a bar 200 pixels wide that is 160 and 180 pixels from the
  // left.
  const int eighty = area.Left + 80 * area.Width() / 100, ninety = area.Left + 90 * area.Width() / 100;
  EXPECT_EQ(View->ProgressRect.Right, eighty);
  EXPECT_EQ(View->OverloadRect.Left, eighty);
  EXPECT_EQ(View->OverloadRect.Right, ninety);
  EXPECT_TRUE(AreaHasColor(*bitmap, View->ProgressRect, clNavy));
  EXPECT_TRUE(AreaHasColor(*bitmap, View->OverloadRect, 8421631));
  // Below the overload value no overload shows.
  bitmap = Paint(70);
  EXPECT_TRUE(IsRectEmpty(View->OverloadRect));
  EXPECT_EQ(CountColor(*bitmap, area, 8421631), 0);
}

TEST_F(ProgressBarLookTest, SegmentsTwoThirdsOfTheThicknessApart) {
  Bar->Properties()->SetBarStyle(cxbsLEDs);
  auto bitmap = Paint(100);
  TRect area = Area();
  // The segment length follows from the thickness: two thirds of 30 is 20.
  ASSERT_EQ(area.Height(), 30);
  // Along the middle row: navy runs of 20 pixels parted by 2 white ones.
  const int y = (area.Top + area.Bottom) / 2;
  std::vector<int> runs;
  int run = 0;
  // The 66 pixels are three periods of 20 + 2. A run is stored only when a pixel of another colour
  // ends it, so the scan must reach into the third gap or the last run would be lost.
  for (int x = area.Left; x < area.Left + 66; ++x) {
    if (bitmap->Canvas()->Pixels(x, y) == clNavy) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  EXPECT_EQ(runs, (std::vector<int>{20, 20, 20}));
  EXPECT_EQ(bitmap->Canvas()->Pixels(area.Left + 20, y), clWhite);
  EXPECT_EQ(bitmap->Canvas()->Pixels(area.Left + 21, y), clWhite);
}

TEST_F(ProgressBarLookTest, GradientRunsFromBeginToEndColour) {
  Bar->Properties()->SetBarStyle(cxbsGradient);
  Bar->Properties()->SetBeginColor(clBlack);
  Bar->Properties()->SetEndColor(clWhite);
  // A red background differs from every grey between black and white, so an uncovered column could
  // not pass for part of the gradient.
  Bar->Style()->SetColor(clRed);
  auto bitmap = Paint(100);
  TRect area = Area();
  const int y = area.Top + 5;
  EXPECT_EQ(bitmap->Canvas()->Pixels(area.Left, y), clBlack);
  TColor middle = bitmap->Canvas()->Pixels(area.Left + area.Width() / 2, y);
  EXPECT_NEAR(static_cast<int>(middle & 0xFF), 127, 2);
  // Equal red and blue parts show that the middle is a grey, not just that one channel is halfway.
  EXPECT_EQ(middle & 0xFF, (middle >> 16) & 0xFF);
  EXPECT_GT(static_cast<int>(bitmap->Canvas()->Pixels(area.Right - 1, y) & 0xFF), 250);
}

TEST_F(ProgressBarLookTest, PeakMarksTheHighestPosition) {
  Bar->Properties()->SetShowPeak(true);
  Bar->Properties()->SetPeakColor(clLime);
  // Each Paint builds a new view, so the 60 reached here can survive the next call only through
  // the bar's properties.
  Paint(60);
  auto bitmap = Paint(30);
  TRect area = Area();
  // The marker begins at the pixel of the peak position and extends by the default peak size of 2
  // to the right, over the full thickness.
  const int sixty = area.Left + 60 * area.Width() / 100;
  EXPECT_EQ(View->PeakRect, (TRect{sixty, area.Top, sixty + 2, area.Bottom}));
  EXPECT_EQ(CountColor(*bitmap, area, clLime), 2 * area.Height());
}

TEST_F(ProgressBarLookTest, TextInvertedOverTheFilledPart) {
  Bar->Properties()->SetShowText(true);
  Bar->Style()->Font()->SetColor(clBlack);
  Bar->Style()->Font()->SetSize(12);
  // Navy is 0x800000, and flipping its 24 colour bits gives 0x7FFFFF.
  const TColor invertedNavy = 0x7FFFFF;
  // At 55 the edge of the fill runs through the text, so one painting shows both inverted and
  // plain pixels.
  auto bitmap = Paint(55);
  EXPECT_GT(CountColor(*bitmap, Area(), invertedNavy), 0);
  EXPECT_GT(CountColor(*bitmap, Area(), clBlack), 0);
  Bar->Properties()->SetSolidTextColor(true);
  bitmap = Paint(55);
  EXPECT_EQ(CountColor(*bitmap, Area(), invertedNavy), 0);
  EXPECT_GT(CountColor(*bitmap, Area(), clBlack), 0);
  // Vertical text on a vertical bar runs up the bar.
  Bar->Properties()->SetSolidTextColor(false);
  Bar->Properties()->SetOrientation(cxorVertical);
  Bar->Properties()->SetTextOrientation(cxorVertical);
  // The sides are swapped so that the vertical bar is long enough for the text to run along it.
  Bar->SetBounds(10, 10, 34, 204);
  bitmap = Paint(50);
  TRect ink{};
  for (int y = Area().Top; y < Area().Bottom; ++y)
    for (int x = Area().Left; x < Area().Right; ++x) {
      TColor p = bitmap->Canvas()->Pixels(x, y);
      // Anything neither fill nor background is taken as text. The first such pixel starts the box
      // and later ones widen it; the + 1 is there because right and bottom lie just outside a
      // rectangle.
      if (p != clNavy && p != clWhite) {
        if (IsRectEmpty(ink))
          ink = {x, y, x + 1, y + 1};
        else
          UnionRect(ink, ink, {x, y, x + 1, y + 1});
      }
    }
  // The same few characters written across the bar would give a box wider than it is high.
  EXPECT_GT(ink.Height(), ink.Width());
}

// The themed chunk's colours are the platform's; the text over it must
// still stand out from it, whatever the inverse of the chunk looks like.
TEST_F(ProgressBarLookTest, ThemedTextStandsOutFromTheChunk) {
  Bar->Style()->LookAndFeel()->SetNativeStyle(true);
  Bar->Properties()->SetShowText(true);
  Bar->Style()->Font()->SetColor(clBlack);
  Bar->Style()->Font()->SetSize(12);
  auto bitmap = Paint(100);
  // Whether themes are in use is known only once the view has been calculated, so the skip comes
  // after Paint.
  if (!View->NativeBar) GTEST_SKIP() << "no themes here";
  // The weights add up to 1000, so brightness runs from 0 for black to 255 for white. The margin
  // of 100 below is measured on that scale, independent of hue.
  auto luminance = [](TColor c) {
    const long rgb = ColorToRGB(c);
    return (299 * (rgb & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * ((rgb >> 16) & 0xFF)) / 1000;
  };
  const TRect filled = View->ProgressRect;
  const int chunk = luminance(bitmap->Canvas()->Pixels(filled.Left + 2, (filled.Top + filled.Bottom) / 2));
  int standingOut = 0;
  for (int y = filled.Top; y < filled.Bottom; ++y)
    for (int x = filled.Left; x < filled.Right; ++x)
      if (std::abs(luminance(bitmap->Canvas()->Pixels(x, y)) - chunk) > 100) ++standingOut;
  EXPECT_GT(standingOut, 10) << "the text reads on the chunk";
}

TEST_F(ProgressBarLookTest, TransparentBarShowsWhatTheParentPaints) {
  // The box ends at 60 on the form and the bar starts at 10, so the edge falls at 50 in the bar's
  // own bitmap. The checks stop at 48 and resume at 52 to keep clear of it.
  AddParentBox(Form.get(), {0, 0, 60, 100}, clRed);
  Bar->Properties()->SetTransparent(true);
  auto bitmap = Paint(0);
  TRect area = Area();
  EXPECT_EQ(CountColor(*bitmap, area, clWhite), 0);
  EXPECT_TRUE(AreaHasColor(*bitmap, {area.Left, area.Top, 48, area.Bottom}, clRed));
  EXPECT_TRUE(AreaHasColor(*bitmap, {52, area.Top, area.Right, area.Bottom}, kBarParent));
}

} // namespace
