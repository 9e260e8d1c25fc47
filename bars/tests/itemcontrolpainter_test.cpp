// The item-control painters at pixels on memory bitmaps: button faces in
// each state, grips and separators, glyphs from an image list.
#include <gtest/gtest.h>

#include "bars/bardrawing.h"
#include "bars/itemcontrolpainter.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

namespace {
const TdxBarItemControlPainterMeta* Standard() { return &TdxBarItemControlStandardPainter::StaticClass(); }
const TdxBarItemControlPainterMeta* Enhanced() { return &TdxBarItemControlEnhancedPainter::StaticClass(); }
const TdxBarItemControlPainterMeta* Flat() { return &TdxBarItemControlFlatPainter::StaticClass(); }

// A background no painter uses (the highlight colour is often white).
constexpr TColor Ground = RGBToColor(10, 200, 30);
const TRect Button{0, 0, 23, 22};
} // namespace

TEST(ItemControlPainter, ButtonFacesInEachState) {
  TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  TColor highlight = ColorToRGB(clHighlight);
  TColor lightFace = TdxBarItemControlFlatPainterMeta::LightFaceColor();
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TdxBarItemState state;
    TColor topLeft, bottomRight, inside;
  } cases[] = {
      {"standard normal", Standard(), TdxBarItemState::Normal, face, face, face},
      {"standard hot raised", Standard(), TdxBarItemState::Hot, light, shadow, face},
      {"standard pressed sunken", Standard(), TdxBarItemState::Pressed, shadow, light, face},
      {"enhanced hot", Enhanced(), TdxBarItemState::Hot, light, shadow, face},
      {"flat normal", Flat(), TdxBarItemState::Normal, lightFace, lightFace, lightFace},
      {"flat hot", Flat(), TdxBarItemState::Hot, highlight, highlight, TdxBarItemControlFlatPainterMeta::HotColor()},
      {"flat pressed", Flat(), TdxBarItemState::Pressed, highlight, highlight,
       TdxBarItemControlFlatPainterMeta::PressedColor()},
      {"flat disabled", Flat(), TdxBarItemState::Disabled, lightFace, lightFace, lightFace},
      {"flat checked", Flat(), TdxBarItemState::Checked, highlight, highlight,
       TdxBarItemControlFlatPainterMeta::CheckedColor()},
      // Held down: sunken, the dither pattern inside (face where row and
      // column have the same parity, counted from the button's corner).
      {"standard checked", Standard(), TdxBarItemState::Checked, shadow, light, face},
  };
  dxBarCreateDitherBrush();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = MakeBitmap(23, 22, Ground);
    c.painter->DrawButtonBackground(bitmap->Canvas(), Button, c.state);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), c.topLeft);
    EXPECT_EQ(bitmap->Canvas()->Pixels(22, 21), c.bottomRight);
    EXPECT_EQ(bitmap->Canvas()->Pixels(11, 11), c.inside);
    EXPECT_EQ(CountPixels(*bitmap, Ground), 0) << "the whole button is painted";
  }
  EXPECT_NE(TdxBarItemControlFlatPainterMeta::HotColor(), TdxBarItemControlFlatPainterMeta::PressedColor());
  auto checked = MakeBitmap(23, 22, Ground);
  Standard()->DrawButtonBackground(checked->Canvas(), Button, TdxBarItemState::Checked);
  EXPECT_EQ(checked->Canvas()->Pixels(2, 1), light) << "the dither's highlight pixels";
}

TEST(ItemControlPainter, SeparatorsAndGripsStayInsideTheirRoom) {
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    bool grip;
  } cases[] = {
      {"standard separator", Standard(), false}, {"flat separator", Flat(), false},
      {"standard grip", Standard(), true},       {"enhanced grip", Enhanced(), true},
      {"flat grip", Flat(), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = MakeBitmap(30, 26, Ground);
    int width = c.grip ? c.painter->GetGripAreaSize() : c.painter->GetSeparatorSize();
    TRect room{10, 2, 10 + width, 24};
    if (c.grip) c.painter->DrawGrip(bitmap->Canvas(), room);
    else c.painter->DrawSeparator(bitmap->Canvas(), room);
    TRect ink = InkBounds(*bitmap, Ground);
    ASSERT_FALSE(ink.Width() == 0) << "something was drawn";
    EXPECT_GE(ink.Left, room.Left);
    EXPECT_LE(ink.Right, room.Right);
    EXPECT_GE(ink.Top, room.Top);
    EXPECT_LE(ink.Bottom, room.Bottom);
    EXPECT_GT(ink.Height(), room.Height() / 2) << "drawn across the bar";
    EXPECT_GT(CountPixels(*bitmap, ColorToRGB(clBtnShadow)), 0);
  }
}

TEST(ItemControlPainter, GlyphsAreCentredAndShiftedWhenPressed) {
  TImageList images(nullptr);
  TColor glyphColors[] = {RGBToColor(200, 0, 0), RGBToColor(0, 150, 0)};
  for (TColor color : glyphColors) {
    auto glyph = MakeBitmap(16, 16, color, pf24bit);
    images.AddMasked(glyph.get(), clFuchsia);
  }
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TCustomImageList* list;
    int index;
    TdxBarItemState state;
    TRect ink;  // empty: nothing drawn
    TColor color;
  } cases[] = {
      {"normal, centred", Standard(), &images, 1, TdxBarItemState::Normal, {3, 3, 19, 19}, glyphColors[1]},
      {"standard pressed shifts", Standard(), &images, 0, TdxBarItemState::Pressed, {4, 4, 20, 20}, glyphColors[0]},
      {"flat pressed stays", Flat(), &images, 0, TdxBarItemState::Pressed, {3, 3, 19, 19}, glyphColors[0]},
      {"index past the list", Flat(), &images, 2, TdxBarItemState::Normal, {}, Ground},
      {"no index", Flat(), &images, -1, TdxBarItemState::Normal, {}, Ground},
      {"no list", Flat(), nullptr, 0, TdxBarItemState::Normal, {}, Ground},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = MakeBitmap(22, 22, Ground);
    c.painter->DrawGlyph(bitmap->Canvas(), TRect{0, 0, 22, 22}, c.list, c.index, c.state);
    EXPECT_EQ(InkBounds(*bitmap, Ground), c.ink);
    if (c.ink.Width() > 0) {
      EXPECT_EQ(CountPixels(*bitmap, c.color), 16 * 16);
    }
  }
}

TEST(ItemControlPainter, CaptionsAreDrawnInTheTextColourOrGreyed) {
  for (TdxBarItemState state : {TdxBarItemState::Normal, TdxBarItemState::Disabled}) {
    auto bitmap = MakeBitmap(60, 22, ColorToRGB(clBtnFace));
    Flat()->DrawCaption(bitmap->Canvas(), TRect{2, 0, 60, 22}, "Print", state);
    TColor expected = ColorToRGB(state == TdxBarItemState::Disabled ? clGrayText : clBtnText);
    EXPECT_GT(CountPixels(*bitmap, expected), 5);
    TRect ink = InkBounds(*bitmap, ColorToRGB(clBtnFace));
    EXPECT_GE(ink.Left, 2);
  }
}

TEST(ItemControlPainter, FlatGripAndSeparatorGeometry) {
  TColor shadow = ColorToRGB(clBtnShadow);
  auto bitmap = MakeBitmap(20, 26, Ground);
  Flat()->DrawGrip(bitmap->Canvas(), TRect{2, 2, 8, 24});
  // Three columns one in from the start, rows alternating from three in.
  EXPECT_EQ(InkBounds(*bitmap, Ground), (TRect{3, 5, 6, 20}));
  EXPECT_EQ(bitmap->Canvas()->Pixels(3, 5), shadow);
  EXPECT_EQ(bitmap->Canvas()->Pixels(3, 6), Ground);
  EXPECT_EQ(bitmap->Canvas()->Pixels(5, 7), shadow);
  EXPECT_EQ(Flat()->GetGripAreaSize(), 6);

  auto separator = MakeBitmap(5, 26, Ground);
  Flat()->DrawSeparator(separator->Canvas(), TRect{0, 0, 5, 26});
  EXPECT_EQ(InkBounds(*separator, Ground), (TRect{2, 2, 3, 24})) << "one line at the third column";
  EXPECT_EQ(Flat()->GetSeparatorSize(), 5);
}

TEST(ItemControlPainter, FlatColoursFollowTheSystemColours) {
  // With default colours the three blends differ from each other and from
  // the highlight; the light face lies between button face and white.
  TColor hot = TdxBarItemControlFlatPainterMeta::HotColor();
  TColor pressed = TdxBarItemControlFlatPainterMeta::PressedColor();
  TColor checked = TdxBarItemControlFlatPainterMeta::CheckedColor();
  EXPECT_NE(hot, pressed);
  EXPECT_NE(pressed, checked);
  TColor face = ColorToRGB(clBtnFace), light = TdxBarItemControlFlatPainterMeta::LightFaceColor();
  EXPECT_GE(GetRValue(light), GetRValue(face));
  EXPECT_EQ(GetRValue(light), GetRValue(face) + (255 - GetRValue(face)) * 16 / 100);
}

TEST(ItemControlPainter, MarkShowsTheArrowAndChevronsOnlyWhenItemsAreHidden) {
  TColor text = ColorToRGB(clBtnText);
  for (bool truncated : {false, true}) {
    SCOPED_TRACE(truncated ? "truncated" : "all shown");
    auto bitmap = MakeBitmap(11, 22, Ground);
    Flat()->DrawMark(bitmap->Canvas(), TRect{0, 0, 11, 22}, truncated);
    // The triangle: five, three and one pixel wide from seven rows above
    // the bottom, three in from the left.
    EXPECT_EQ(bitmap->Canvas()->Pixels(3, 15), text);
    EXPECT_EQ(bitmap->Canvas()->Pixels(7, 15), text);
    EXPECT_EQ(bitmap->Canvas()->Pixels(8, 15), TdxBarItemControlFlatPainterMeta::LightFaceColor());
    EXPECT_EQ(bitmap->Canvas()->Pixels(5, 17), text);
    EXPECT_EQ(bitmap->Canvas()->Pixels(4, 17), TdxBarItemControlFlatPainterMeta::LightFaceColor());
    int upper = CountColor(*bitmap, TRect{0, 0, 11, 12}, text);
    if (truncated) {
      EXPECT_GT(upper, 8);
    } else {
      EXPECT_EQ(upper, 0);
    }
  }
}
