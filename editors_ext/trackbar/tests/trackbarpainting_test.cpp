// Track bar layout and painting on memory bitmaps: the channel by tick
// room, the thumb along the track, ticks and numbers by frequency and
// type, the selection, the thumb looks and transparency.
#include "editors_ext/trackbar/trackbarview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editors_ext/extbase/tests/parentbox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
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

// Paints a track bar into a memory bitmap and checks both the rectangles of its view and the
// pixels. Paint sets the position, calculates a new view, draws it and leaves it in View, so a
// test may read View only after Paint, and the next Paint replaces it. Ticks, text, parent and
// paper have colours of their own, so counting one colour singles out one part. Rectangles are
// relative to the client area and have to be moved by BarBounds, through OnBitmap or by hand,
// before they are compared with pixels.
constexpr TColor kTrackParent = 0xF0DCC8;
constexpr TColor kTrackPaper = 0x00FFFF;
constexpr TColor kTick = 0x0000C0;
constexpr TColor kText = 0xC00000;

class TrackBarLookTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetColor(kTrackParent);
    Bar = new TcxTrackBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetBounds(10, 10, 200, 50);
    Bar->Style()->SetColor(clWhite);
    Bar->Style()->Font()->SetColor(kText);
    Bar->Properties()->SetTickColor(kTick);
  }
  std::unique_ptr<TBitmap> Paint(int position, bool transparent = false) {
    Bar->SetEditValue(Variant(position));
    // The bitmap starts out in the paper colour, so a spot the bar leaves unpainted keeps it.
    auto bitmap = MakeBitmap(Bar->Width(), Bar->Height(), kTrackPaper);
    TcxCanvas canvas(bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Bar->CreateViewData());
    View = std::make_unique<TcxCustomTrackBarViewInfo>();
    viewData->Calculate(&canvas, {0, 0, Bar->Width(), Bar->Height()}, false, View.get(), {}, 0, {-1, -1});
    // Set between Calculate and Paint, so it replaces whatever Calculate left there and touches
    // the drawing without touching the layout.
    View->Transparent = transparent;
    View->Paint(&canvas);
    return bitmap;
  }
  // The view's rectangles are relative to the client rectangle.
  TRect OnBitmap(TRect r) const {
    OffsetRect(r, View->BarBounds.Left, View->BarBounds.Top);
    return r;
  }
  // Columns (rows for a vertical bar) holding tick-coloured pixels, with
  // how many such pixels each holds.
  std::map<int, int> TickLines(TBitmap& bitmap, bool horizontal) {
    // A tick is one pixel wide, so it makes one entry whose count is its length. The map is
    // sorted, so its first and last entries are the two end ticks.
    std::map<int, int> lines;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.Canvas()->Pixels(x, y) == kTick) ++lines[horizontal ? x : y];
    return lines;
  }
  TFormPtr<TForm> Form;
  TcxTrackBar* Bar = nullptr;
  std::unique_ptr<TcxCustomTrackBarViewInfo> View;
};

TEST_F(TrackBarLookTest, ChannelThicknessByTickRoom) {
  struct Case {
    const char* name;
    int height;
    TcxTrackBarTickMarks marks;
    int channel;
  };
  // With ticks of 3 pixels, 40 high leaves 36 - 5 - 1 = 30, cut to 21; 20 high leaves 16 - 10 = 6,
  // raised to 10; 30 high leaves 26 - 10 = 16, which lies between the limits and stays.
  const Case cases[] = {
      {"40 high, ticks on one side", 40, cxtmBottomRight, 21},
      {"20 high, ticks on both sides", 20, cxtmBoth, 10},
      {"30 high, ticks on both sides", 30, cxtmBoth, 16},
  };
  Bar->Style()->SetBorderStyle(cbsNone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar->SetBounds(10, 10, 200, c.height);
    Bar->Properties()->SetTickMarks(c.marks);
    // The bitmap is dropped; the call is made for the View it leaves behind.
    Paint(0);
    ASSERT_EQ(View->AreaRect.Height(), c.height - 4) << "client room";
    // The area's height less the ticks' room (TickSize + 1, plus 1
    // without a border, on each side with ticks; 1 on a side without),
    // clamped to 10..21.
    EXPECT_EQ(View->ChannelRect.Height(), c.channel);
    // A whole-number half: a channel of 21 gives 10.
    EXPECT_EQ(View->TrackSize, c.channel / 2);
    EXPECT_EQ(View->ChannelRect.Left, 7);
    EXPECT_EQ(View->ChannelRect.Right, View->AreaRect.Width() - 7);
  }
}

TEST_F(TrackBarLookTest, ThumbFollowsThePosition) {
  for (int position : {0, 3, 10}) {
    SCOPED_TRACE(position);
    Paint(position);
    // Refers into View, which the next Paint replaces, so it is taken anew in each round.
    const TRect& track = View->TrackRect;
    EXPECT_EQ(View->ThumbRect.Left,
              static_cast<int>(std::nearbyint(position * View->PixelsPerValue + track.Left)));
    // The thumb's left edge travels the track's width less the thumb's own length, spread over the
    // 10 values of the default range. Without that subtraction the thumb would run past the track
    // at Max.
    EXPECT_DOUBLE_EQ(View->PixelsPerValue, (track.Width() - View->ThumbLength) / 10.0);
  }
  // At Max the thumb ends where the track does.
  Paint(10);
  EXPECT_EQ(View->ThumbRect.Right, View->TrackRect.Right);
}

TEST_F(TrackBarLookTest, TicksAtTheFrequencyAndLongerAtTheEnds) {
  Bar->Properties()->SetFrequency(5);
  auto bitmap = Paint(0);
  std::map<int, int> lines = TickLines(*bitmap, true);
  ASSERT_EQ(lines.size(), 3u);
  std::vector<int> lengths;
  for (auto [x, count] : lines) lengths.push_back(count);
  // The ticks at 0 and 10 are one pixel longer than the one at 5.
  EXPECT_EQ(lengths, (std::vector<int>{4, 3, 4}));
  const int half = View->ThumbLength / 2;
  // A tick stands under the middle of the thumb at that value, hence half the thumb's length;
  // BarBounds.Left leads from the client area to the bitmap. nearbyint takes an exact half to the
  // even pixel.
  auto at = [&](int v) {
    return static_cast<int>(std::nearbyint(v * View->PixelsPerValue)) + View->TrackRect.Left + half +
           View->BarBounds.Left;
  };
  EXPECT_EQ(lines.begin()->first, at(0));
  EXPECT_EQ(std::next(lines.begin())->first, at(5));
  EXPECT_EQ(lines.rbegin()->first, at(10));
  // Ticks sit below the thumb.
  for (int y = 0; y < OnBitmap(View->ThumbRect).Bottom + 2; ++y)
    EXPECT_NE(bitmap->Canvas()->Pixels(at(5), y), kTick);
}

TEST_F(TrackBarLookTest, TicksOfWideAndNegativeRanges) {
  struct Case {
    const char* name;
    int32_t min, max, frequency;
    std::vector<int64_t> ticks;  // empty: one on every column between the ends
  };
  // Inner ticks fall on multiples of the frequency and are not counted from Min: from -7 by 5 they
  // are -5, 0 and 5, not -2 and 3. The two ends get theirs in addition.
  const Case cases[] = {
      {"a negative start off the frequency", -7, 8, 5, {-7, -5, 0, 5, 8}},
      {"a billion values a quarter apart", 0, 1000000000, 250000000, {0, 250000000, 500000000, 750000000, 1000000000}},
      {"every value of the 32-bit range", INT32_MIN, INT32_MAX, 1, {}},
      {"every 100th of a hundred thousand", 0, 100000, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetMax ignores a value not above the current Min, and SetMin can raise Max. Setting Max
    // before and after Min gives the wanted range whatever the previous case left.
    Bar->Properties()->SetMax(c.max);
    Bar->Properties()->SetMin(c.min);
    Bar->Properties()->SetMax(c.max);
    Bar->Properties()->SetFrequency(c.frequency);
    auto bitmap = Paint(c.min);
    std::map<int, int> lines = TickLines(*bitmap, true);
    const int lead = View->TrackRect.Left + View->ThumbLength / 2 + View->BarBounds.Left;
    // Takes 64 bits, because the distance from INT32_MIN to INT32_MAX is 4294967295.
    auto at = [&](int64_t v) {
      return static_cast<int>(std::nearbyint(static_cast<double>(v - c.min) * View->PixelsPerValue)) + lead;
    };
    std::set<int> expected;
    // These ranges have more ticks than the bar has columns: every 100th of 100000 makes 1001 on a
    // bar 200 pixels wide. They run together, so every column from the first tick to the last is
    // expected to hold one.
    if (c.ticks.empty())
      for (int x = at(c.min); x <= at(c.max); ++x) expected.insert(x);
    for (int64_t v : c.ticks) expected.insert(at(v));
    // The sets compare places only; the lengths are checked below.
    std::set<int> found;
    for (auto [x, count] : lines) found.insert(x);
    EXPECT_EQ(found, expected);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.begin()->second, 4) << "the end ticks are longer";
    EXPECT_EQ(lines.rbegin()->second, 4);
    // With more than two columns the second one is an inner tick, which has the plain length.
    if (lines.size() > 2) {
      EXPECT_EQ(std::next(lines.begin())->second, 3);
    }
  }
}

TEST_F(TrackBarLookTest, ValueNumbersAtTheEndsAndThePosition) {
  Bar->Properties()->SetMax(4);
  Bar->Properties()->SetTickType(tbttValueNumber);
  Bar->SetBounds(10, 10, 300, 60);
  auto bitmap = Paint(2);
  // Ticks only at 1 and 3; text ink around 0, 2 and 4.
  std::map<int, int> lines = TickLines(*bitmap, true);
  ASSERT_EQ(lines.size(), 2u);
  const int half = View->ThumbLength / 2;
  auto at = [&](int v) {
    return static_cast<int>(std::nearbyint(v * View->PixelsPerValue)) + View->TrackRect.Left + half +
           View->BarBounds.Left;
  };
  EXPECT_EQ(lines.begin()->first, at(1));
  EXPECT_EQ(lines.rbegin()->first, at(3));
  const int below = OnBitmap(View->ThumbRect).Bottom;
  for (int v : {0, 2, 4}) {
    SCOPED_TRACE(v);
    // Looks at 12 columns around the value, from the thumb's lower edge down. It asks only for
    // some ink, as the exact number of pixels depends on the font.
    EXPECT_GT(CountColor(*bitmap, TRect{at(v) - 6, below, at(v) + 6, Bar->Height()}, kText), 0);
  }
  EXPECT_EQ(CountColor(*bitmap, TRect{at(1) - 3, below, at(1) + 3, Bar->Height()}, kText), 0);
}

TEST_F(TrackBarLookTest, SelectionFillsItsPartOfTheTrack) {
  Bar->Properties()->SetSelectionStart(2);
  Bar->Properties()->SetSelectionEnd(6);
  Bar->Properties()->SetSelectionColor(clLime);
  // Position 8 keeps the thumb clear of the selected part 2..6; over it, the thumb would hide some
  // of the pixels counted below.
  auto bitmap = Paint(8);
  ASSERT_TRUE(View->SelectionVisible);
  TRect selection = OnBitmap(View->SelectionRect);
  EXPECT_TRUE(AreaHasColor(*bitmap, selection, clLime));
  // Counted over the whole bitmap, so the selection must be filled completely and its colour must
  // appear nowhere else.
  EXPECT_EQ(CountColor(*bitmap, {0, 0, Bar->Width(), Bar->Height()}, clLime),
            selection.Width() * selection.Height());
  // An empty or reversed range shows nothing.
  Bar->Properties()->SetSelectionEnd(2);
  bitmap = Paint(8);
  EXPECT_FALSE(View->SelectionVisible);
  EXPECT_EQ(CountColor(*bitmap, {0, 0, Bar->Width(), Bar->Height()}, clLime), 0);
}

TEST_F(TrackBarLookTest, ThumbColourByState) {
  struct Case {
    const char* name;
    uint8_t mouse;
    bool enabled;
    TColor color;
  };
  // A pressed thumb is highlighted even without the flag for the mouse being over it. The disabled
  // colour goes through ColorToRGB, because a pixel holds a real colour and not the name of a
  // system one.
  const Case cases[] = {
      {"normal", 0, true, clBlue},
      {"under the mouse", cxtbMouseInside | cxtbMouseOverThumb, true, clYellow},
      {"pressed", cxtbMousePressed, true, clYellow},
      {"disabled", 0, false, ColorToRGB(clBtnShadow)},
  };
  Bar->Properties()->SetTickMarks(cxtmBoth);  // a rectangular thumb
  Bar->Properties()->SetThumbColor(clBlue);
  Bar->Properties()->SetThumbHighlightColor(clYellow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the state directly instead of moving a mouse; the painting has to take it from the
    // active properties.
    Bar->ActiveTrackBarProperties()->MouseState = c.mouse;
    Bar->SetEnabled(c.enabled);
    auto bitmap = Paint(5);
    TRect thumb = OnBitmap(View->ThumbRect);
    EXPECT_FALSE(View->ArrowThumb);
    EXPECT_EQ(bitmap->Canvas()->Pixels((thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2), c.color);
  }
}

TEST_F(TrackBarLookTest, CustomThumbDrawnByTheEvent) {
  Bar->Properties()->SetThumbType(cxttCustom);
  Bar->Properties()->OnGetThumbRect = [](TObject*, TRect& r) { r = {0, 0, 12, 30}; };
  int drawn = 0;
  Bar->Properties()->OnDrawThumb = [&](TObject* sender, TcxCanvas* canvas, const TRect& r) {
    // For this event the sender is the properties object, whereas OnChange passes the bar.
    EXPECT_EQ(sender, Bar->Properties());
    ++drawn;
    canvas->Canvas()->Brush()->SetColor(clFuchsia);
    canvas->Canvas()->FillRect(r);
  };
  // High enough for a thumb of 30 pixels, which the fixture's height of 50 might not leave room
  // for.
  Bar->SetBounds(10, 10, 200, 70);
  auto bitmap = Paint(5);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(View->ThumbRect.Width(), 12);
  EXPECT_EQ(View->ThumbRect.Height(), 30);
  // The channel grows with a custom thumb, past the limit of 21 that holds for the ordinary one.
  EXPECT_GE(View->ChannelRect.Height(), 30);
  EXPECT_EQ(CountColor(*bitmap, OnBitmap(View->ThumbRect), clFuchsia), 12 * 30);
}

TEST_F(TrackBarLookTest, TransparentBarShowsWhatTheParentPaints) {
  // The box ends at column 60 of the form and the bar begins at 10, so on the bitmap the edge lies
  // at column 50. The checks below stay two pixels clear of it, at 48 and 52.
  AddParentBox(Form.get(), {0, 0, 60, 100}, clRed);
  // With ticks, track and thumb switched off, nothing of the bar covers the background being
  // tested.
  Bar->Properties()->SetShowTicks(false);
  Bar->Properties()->SetShowTrack(false);
  Bar->Properties()->SetThumbType(cxttNone);
  auto bitmap = Paint(0, true);
  TRect area = OnBitmap(View->AreaRect);
  // White is the bar's own style colour, which an opaque bar would fill the area with.
  EXPECT_EQ(CountColor(*bitmap, area, clWhite), 0);
  EXPECT_TRUE(AreaHasColor(*bitmap, {area.Left, area.Top, 48, area.Bottom}, clRed));
  EXPECT_TRUE(AreaHasColor(*bitmap, {52, area.Top, area.Right, area.Bottom}, kTrackParent));
}

} // namespace
