// The item-control painters at pixels on memory bitmaps: metrics of each
// look, button faces and glyph boxes in each state, grips and separators,
// captions, drop-down parts, marks, menu rows, floating frames.
#include <gtest/gtest.h>

#include "bars/painters/bardrawing.h"
#include "bars/painters/itemcontrolpainter.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

namespace {
// Rectangles here exclude Right and Bottom, so this button's last pixel is (22, 21). Its size is a
// 16-pixel glyph plus the margins checked in MetricsOfEachLook: 16 + 7 wide and 16 + 6 high.
const TRect Button{0, 0, 23, 22};
} // namespace

// Each case paints one face and samples three pixels: the two opposite corners tell raised (light,
// then shadow) from sunken (shadow, then light), and the middle tells the fill.
TEST(ItemControlPainter, ButtonFacesInEachState) {
  TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  TColor highlight = ColorToRGB(clHighlight);
  TColor lightFace = TdxBarItemControlFlatPainterMeta::LightFaceColor();
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TdxBarItemState state;
    // These are compared with pixels read back from the bitmap, so system colours must go through
    // ColorToRGB first; a symbolic constant such as clBtnFace would not equal a pixel.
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
  // The dither brush is made before any face is drawn, because the standard checked face is looked
  // at pixel by pixel for its pattern, both in the loop and after it.
  dxBarCreateDitherBrush();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bitmap for each case keeps the pixels of the previous state from satisfying the
    // checks of the next one.
    auto bitmap = MakeBitmap(23, 22, Ground);
    c.painter->DrawButtonBackground(bitmap->Canvas(), Button, c.state);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), c.topLeft);
    EXPECT_EQ(bitmap->Canvas()->Pixels(22, 21), c.bottomRight);
    // In the dithered case (11, 11) has row and column of the same parity, so it must be face.
    // Moving this point by one pixel in one direction would land on a highlight pixel and break
    // that case.
    EXPECT_EQ(bitmap->Canvas()->Pixels(11, 11), c.inside);
    EXPECT_EQ(CountPixels(*bitmap, Ground), 0) << "the whole button is painted";
  }
  // If the two fills were equal, the flat hot and flat pressed cases above could not tell one
  // state from the other, since their corners are the same.
  EXPECT_NE(TdxBarItemControlFlatPainterMeta::HotColor(), TdxBarItemControlFlatPainterMeta::PressedColor());
  auto checked = MakeBitmap(23, 22, Ground);
  Standard()->DrawButtonBackground(checked->Canvas(), Button, TdxBarItemState::Checked);
  // Column 2 and row 1 differ in parity, so this pixel is the other half of the pattern. Together
  // with the face pixel at (11, 11) it shows that the inside is a dither and not a plain fill.
  EXPECT_EQ(checked->Canvas()->Pixels(2, 1), light) << "the dither's highlight pixels";
}

// Ties the drawing to the metrics: what a painter draws must fit the width that the same painter
// reports for it.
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
    // The room is exactly as wide as reported: 9 for a standard grip gives columns 10 to 18, 5 for
    // a flat separator gives 10 to 14. The ground left around it in the 30 x 26 bitmap is where an
    // overrun would show.
    int width = c.grip ? c.painter->GetGripAreaSize() : c.painter->GetSeparatorSize();
    TRect room{10, 2, 10 + width, 24};
    if (c.grip) c.painter->DrawGrip(bitmap->Canvas(), room);
    else c.painter->DrawSeparator(bitmap->Canvas(), room);
    TRect ink = InkBounds(*bitmap, Ground);
    // An assertion that ends the test, because the bounds of an empty drawing mean nothing: with
    // Left at 0 the checks below would fail against 10 and hide the real cause.
    ASSERT_FALSE(ink.Width() == 0) << "something was drawn";
    EXPECT_GE(ink.Left, room.Left);
    EXPECT_LE(ink.Right, room.Right);
    EXPECT_GE(ink.Top, room.Top);
    EXPECT_LE(ink.Bottom, room.Bottom);
    // The room is 22 high, so more than 11 rows must be spanned; each look may keep its own gap at
    // the ends.
    EXPECT_GT(ink.Height(), room.Height() / 2) << "drawn across the bar";
    EXPECT_GT(CountPixels(*bitmap, ColorToRGB(clBtnShadow)), 0);
  }
}

// Here one call draws both border and grip, so the grip's place follows from the bar's rectangle
// and not from a room handed in by the test.
TEST(ItemControlPainter, DockedBorderAndGripOverTheWholeBar) {
  TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  // A 60 x 24 bar (24 x 60 when vertical): the frame at its edge, the grip
  // two pixels in; what lies between stays as it was.
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    bool vertical;
    TColor topLeft, bottomRight;
    // For the flat look the grip starts at (2, 2), its stripes one column and three rows further
    // in, which gives (3, 5). On a vertical bar the axes swap and the same stripe pixel is (5, 3).
    TPoint gripShadow;  // a grip pixel in the shadow colour
    // For the flat look this is the gap right after the first stripe, (3, 6) or (6, 3) when
    // vertical, so it also proves that the grip is striped. For the other two it is a pixel
    // between the frame and the strokes.
    TPoint untouched;   // inside the border, beside the grip
  } cases[] = {
      {"standard: raised edge, two strokes", Standard(), false, light, shadow, {4, 3}, {1, 12}},
      {"enhanced: one stroke a pixel in", Enhanced(), false, light, shadow, {5, 4}, {2, 12}},
      {"flat: a face ring, striped grip", Flat(), false, face, face, {3, 5}, {3, 6}},
      {"flat across a vertical bar", Flat(), true, face, face, {5, 3}, {6, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRect bar = c.vertical ? TRect{0, 0, 24, 60} : TRect{0, 0, 60, 24};
    auto bitmap = MakeBitmap(bar.Right, bar.Bottom, Ground);
    TdxBarDockedInfo info;
    info.Vertical = c.vertical;
    info.Outlined = true;
    c.painter->DrawBarBorder(bitmap->Canvas(), bar, info);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), c.topLeft);
    EXPECT_EQ(bitmap->Canvas()->Pixels(bar.Right - 1, bar.Bottom - 1), c.bottomRight);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.gripShadow.X, c.gripShadow.Y), shadow);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.untouched.X, c.untouched.Y), Ground);
    // The same block turned with the bar: 14 x 20 when vertical and 20 x 14 otherwise, so one
    // pixel count, 280, serves both. It starts past the grip and ends short of the frame.
    TRect items = c.vertical ? TRect{5, 20, 19, 40} : TRect{20, 5, 40, 19};
    EXPECT_EQ(CountColor(*bitmap, items, Ground), 20 * 14) << "the items' place is left alone";
  }
}

TEST(ItemControlPainter, DockedBorderWidthsOfEachLook) {
  // Border kept around a docked bar, and the part of it the painter draws
  // over (the rest shows the bar's background).
  for (const TdxBarItemControlPainterMeta* p : {Standard(), Enhanced(), static_cast<TPainter>(Flat())}) {
    SCOPED_TRACE(p->ClassName());
    for (bool mainMenu : {false, true}) {
      // Two pixels are kept on each side but the painter covers the outer one, so a change to one
      // of these numbers without the other alters how much bar background shows inside the frame.
      EXPECT_EQ(p->GetBarBorderWidths(mainMenu, false), (TRect{2, 2, 2, 2}));
      EXPECT_EQ(p->GetDockedBorderRect(mainMenu, true), (TRect{1, 1, 1, 1}));
    }
  }
  // The grip starts after the two-pixel border and is as wide as the look's grip area: 2 + 9 = 11
  // here. It ends two pixels before the far edge, at 24 - 2 = 22.
  EXPECT_EQ(Standard()->GetDockedGripRect(TRect{0, 0, 60, 24}, false), (TRect{2, 2, 11, 22}));
  // On a vertical bar the grip area counts downwards: 2 + 6 = 8 for the flat look, while the width
  // runs from border to border.
  EXPECT_EQ(Flat()->GetDockedGripRect(TRect{0, 0, 24, 60}, true), (TRect{2, 2, 22, 8}));
}

// Covers the choice of colours alone, without drawing; DisabledCaptionsAreEmbossed checks the
// resulting pixels.
TEST(ItemControlPainter, CaptionColoursForEachState) {
  // Builds the item state for a table row. Kind is 1 for an item in a menu and 0 for one on a bar,
  // which matters because selection turns the text to the highlight colour in a menu.
  auto state = [](bool enabled, bool selected, int kind) {
    TdxBarItemDrawInfo i;
    i.Enabled = enabled;
    i.Selected = selected;
    i.Kind = kind;
    return i;
  };
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TdxBarItemDrawInfo info;
    // Asks for a disabled caption without embossing: the same disabled bar item goes from shadow
    // text with a highlight emboss to grey text with none.
    bool plain;
    TColor text, emboss;
  } cases[] = {
      {"enabled on a bar", Standard(), state(true, false, 0), false, clBtnText, clNone},
      {"selected in a menu", Standard(), state(true, true, 1), false, clHighlightText, clNone},
      {"disabled: embossed", Standard(), state(false, false, 0), false, clBtnShadow, clBtnHighlight},
      {"disabled and plain: grey", Standard(), state(false, false, 0), true, clGrayText, clNone},
      {"disabled, selected in a menu: grey", Flat(), state(false, true, 1), false, clGrayText, clNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start at a colour that no case expects, so a painter that leaves one of them
    // unset fails the comparison.
    TColor text = clRed, emboss = clRed;
    c.painter->GetCaptionColors(c.info, c.plain, text, emboss);
    // The painter hands back symbolic system colours, so they are compared as they are and not
    // through ColorToRGB. An emboss of clNone means there is no second, offset drawing of the
    // text.
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(emboss, c.emboss);
  }
}

TEST(ItemControlPainter, TheStatusSizeGripIsItsGlyphOverTheBarColour) {
  auto bitmap = MakeBitmap(17, 17, Ground);
  Standard()->DrawStatusSizeGrip(bitmap->Canvas(), TRect{0, 0, 17, 17});
  EXPECT_EQ(CountPixels(*bitmap, Ground), 0);
  // The top-left corner lies clear of the grip's lines, so it shows the colour laid down first;
  // the shadow pixels counted next are the lines on top of it.
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), ColorToRGB(Standard()->GetBarColor()));
  EXPECT_GT(CountPixels(*bitmap, ColorToRGB(clBtnShadow)), 0) << "the grip's lines";
}

// Covers the plain glyph drawing, with no box around it: where the glyph lands in a 22 x 22
// rectangle and when nothing may be drawn.
TEST(ItemControlPainter, GlyphsAreCentredAndShiftedWhenPressed) {
  TImageList images(nullptr);
  // Two different colours, so that drawing the wrong index shows up as a wrong colour and not just
  // as a glyph in the right place.
  TColor glyphColors[] = {RGBToColor(200, 0, 0), RGBToColor(0, 150, 0)};
  for (TColor color : glyphColors) {
    auto glyph = MakeBitmap(16, 16, color, pf24bit);
    // Fuchsia is the transparent colour. Neither glyph contains it, so each image is opaque over
    // its full 16 x 16 pixels and its ink bounds are its exact position.
    images.AddMasked(glyph.get(), clFuchsia);
  }
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TCustomImageList* list;
    int index;
    TdxBarItemState state;
    // Centring gives (22 - 16) / 2 = 3, hence 3 to 19. The pressed standard look adds one pixel to
    // both axes, hence 4 to 20.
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
    // The list holds two images, so 0 and 1 are valid. Index 2, index -1 and a null list must
    // leave the ground untouched without failing, since items without an image are drawn through
    // the same call.
    c.painter->DrawGlyph(bitmap->Canvas(), TRect{0, 0, 22, 22}, c.list, c.index, c.state);
    EXPECT_EQ(InkBounds(*bitmap, Ground), c.ink);
    if (c.ink.Width() > 0) {
      // Counted only when ink is expected. All 256 pixels in the exact colour show that the glyph
      // is neither clipped nor blended in these states.
      EXPECT_EQ(CountPixels(*bitmap, c.color), 16 * 16);
    }
  }
}

TEST(ItemControlPainter, CaptionsAreDrawnInTheTextColourOrGreyed) {
  for (TdxBarItemState state : {TdxBarItemState::Normal, TdxBarItemState::Disabled}) {
    auto bitmap = MakeBitmap(60, 22, ColorToRGB(clBtnFace));
    Flat()->DrawCaption(bitmap->Canvas(), TRect{2, 0, 60, 22}, "Print", state);
    TColor expected = ColorToRGB(state == TdxBarItemState::Disabled ? clGrayText : clBtnText);
    // A loose lower bound: the number of pixels in the exact text colour depends on the font and
    // how it is rendered, so only a clear presence is asked for.
    EXPECT_GT(CountPixels(*bitmap, expected), 5);
    TRect ink = InkBounds(*bitmap, ColorToRGB(clBtnFace));
    // The text rectangle starts at column 2; ink further left would mean that the caption runs out
    // of its rectangle.
    EXPECT_GE(ink.Left, 2);
  }
}

// Pins the exact pixels of the flat look, where SeparatorsAndGripsStayInsideTheirRoom only asks
// that the drawing fits.
TEST(ItemControlPainter, FlatGripAndSeparatorGeometry) {
  TColor shadow = ColorToRGB(clBtnShadow);
  auto bitmap = MakeBitmap(20, 26, Ground);
  // The rectangle is 6 wide, the flat grip area. The stripes take columns 3 to 5 and rows 5, 7 and
  // so on to 19, eight in all, which makes the ink end at row 20, exclusive.
  Flat()->DrawGrip(bitmap->Canvas(), TRect{2, 2, 8, 24});
  // Three columns one in from the start, rows alternating from three in.
  EXPECT_EQ(InkBounds(*bitmap, Ground), (TRect{3, 5, 6, 20}));
  EXPECT_EQ(bitmap->Canvas()->Pixels(3, 5), shadow);
  EXPECT_EQ(bitmap->Canvas()->Pixels(3, 6), Ground);
  EXPECT_EQ(bitmap->Canvas()->Pixels(5, 7), shadow);
  EXPECT_EQ(Flat()->GetGripAreaSize(), 6);

  auto separator = MakeBitmap(5, 26, Ground);
  Flat()->DrawSeparator(separator->Canvas(), TRect{0, 0, 5, 26});
  // The line is centred in its five columns and leaves two rows free at each end of the 26: rows 2
  // to 23.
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
  // Not strictly greater, because a button face that is already at 255 cannot get lighter.
  EXPECT_GE(GetRValue(light), GetRValue(face));
  // Sixteen percent of the way to white in integer arithmetic, rounded down: a face value of 240
  // gives 240 + 15 * 16 / 100 = 242. Changing the order of the multiplication and the division
  // would change the result.
  EXPECT_EQ(GetRValue(light), GetRValue(face) + (255 - GetRValue(face)) * 16 / 100);
}

// The mark has two parts: the triangle at the bottom is there in both cases, the chevrons at the
// top appear only for a truncated bar.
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
    // Columns 3 to 7 are the five pixels of the triangle's first row, so column 8 must already be
    // the mark's fill. The pair at row 17 checks its one-pixel tip at column 5 in the same way.
    EXPECT_EQ(bitmap->Canvas()->Pixels(8, 15), TdxBarItemControlFlatPainterMeta::LightFaceColor());
    EXPECT_EQ(bitmap->Canvas()->Pixels(5, 17), text);
    EXPECT_EQ(bitmap->Canvas()->Pixels(4, 17), TdxBarItemControlFlatPainterMeta::LightFaceColor());
    // Only the upper twelve rows are searched. The triangle starts at row 15 and has the same
    // colour, so a count over the whole mark could not tell it from the chevrons.
    int upper = CountColor(*bitmap, TRect{0, 0, 11, 12}, text);
    if (truncated) {
      EXPECT_GT(upper, 8);
    } else {
      EXPECT_EQ(upper, 0);
    }
  }
}

// Fixes the numbers that layout code depends on; a changed value here moves or resizes items even
// if each drawing test still passes.
TEST(ItemControlPainter, MetricsOfEachLook) {
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    // The numbers in the last two names are the arguments passed below. An edit adds 6 to a text
    // height of 13 in the standard look and 7 in the flat one; a text width of 50 grows by 6 and
    // by 11.
    int arrow, largeArrow, arrowLargeIcons, gripOffset, gripArea, menuSeparatorIndent, editHeight13, editText50;
    int subItemIndent, lowered;
    bool quick, systemFrame, downAsSelected;
  } cases[] = {
      {"standard", Standard(), 11, 13, 23, 2, 9, 2, 19, 56, 5, 1, false, true, false},
      {"enhanced", Enhanced(), 11, 13, 23, 1, 6, 12, 19, 56, 5, 1, true, true, false},
      {"flat", Flat(), 10, 12, 22, 1, 6, 8, 20, 61, 5, 1, true, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The flat arrow is one pixel narrower than the others in each of the three widths: 10, 12 and
    // 22 against 11, 13 and 23.
    EXPECT_EQ(c.painter->GetButtonArrowWidth(11, false), c.arrow);
    EXPECT_EQ(c.painter->GetLargeButtonArrowWidth(13), c.largeArrow);
    // An even product is made odd: 22 becomes 23.
    EXPECT_EQ(c.painter->GetButtonArrowWidth(11, true), c.arrowLargeIcons);
    EXPECT_EQ(c.painter->GetGripOffset(), c.gripOffset);
    EXPECT_EQ(c.painter->GetGripAreaSize(), c.gripArea);
    EXPECT_EQ(c.painter->GetMenuSeparatorIndent(), c.menuSeparatorIndent);
    EXPECT_EQ(c.painter->GetEditHeight(13), c.editHeight13);
    EXPECT_EQ(c.painter->GetEditTextWidth(50), c.editText50);
    // The argument is a font height in the negative form that stands for character height. A
    // height of -11 gives an indent of 5, the value that SubItemSizes builds its widths on.
    EXPECT_EQ(c.painter->GetSubItemTextIndent(-11, false), c.subItemIndent);
    EXPECT_EQ(c.painter->GetLoweredFrameWidth(), c.lowered);
    EXPECT_EQ(c.painter->SupportsQuickCustomizing(), c.quick);
    EXPECT_EQ(c.painter->UsesSystemFrame(), c.systemFrame);
    EXPECT_EQ(c.painter->ShowsDownAsSelected(), c.downAsSelected);
    // The margins are what a button adds around a 16-pixel glyph, giving the 23 x 22 size of the
    // Button constant.
    EXPECT_EQ(c.painter->GetButtonWidthMargin() + 16, 23);
    EXPECT_EQ(c.painter->GetButtonHeightMargin() + 16, 22);
  }
  EXPECT_EQ(Flat()->GetSubItemTextIndent(-11, true), 8) << "on a main menu";
  // The flag turns the indent on: for 20 the flat look gives 23 and the standard look 21, and
  // without it the standard look gives 0.
  EXPECT_EQ(Flat()->GetMenuCaptionIndent(20, true), 23);
  EXPECT_EQ(Standard()->GetMenuCaptionIndent(20, true), 21);
  EXPECT_EQ(Standard()->GetMenuCaptionIndent(20, false), 0);
}

namespace {
// A list with one solid red 16 x 16 glyph at index 0, built on the first call and kept until the
// process ends. The tests below share it, so none of them may add to it or change it.
TImageList& RedGlyphs() {
  static TImageList* images = [] {
    auto* list = new TImageList(nullptr);
    auto glyph = MakeBitmap(16, 16, RGBToColor(200, 0, 0), pf24bit);
    list->AddMasked(glyph.get(), clFuchsia);
    return list;
  }();
  return *images;
}
} // namespace

// Unlike the plain glyph drawing, the box also paints frame and background, so position is checked
// through the glyph's top-left pixel and not through ink bounds.
TEST(ItemControlPainter, GlyphBoxesInEachState) {
  TColor red = RGBToColor(200, 0, 0), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  TColor highlight = ColorToRGB(clHighlight);
  TdxBarItemDrawInfo idle, hot, pressed, down;
  hot.Selected = true;
  // A pressed item is also selected, as it is when the mouse button goes down over it. The item
  // left at its defaults is enabled and neither selected, pressed nor down.
  pressed.Selected = pressed.Pressed = true;
  down.Down = true;
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    TdxBarItemDrawInfo info;
    TColor topLeft, bottomRight;
    // Centred is (3, 3). The standard look moves one pixel down and right when pressed or down;
    // the flat look moves one pixel up and left when hot, to (2, 2), and goes back to the centre
    // when pressed.
    TPoint glyphAt;  // the glyph's top-left pixel
  } cases[] = {
      {"standard hot raised", Standard(), hot, light, shadow, {3, 3}},
      {"standard pressed sunken and shifted", Standard(), pressed, shadow, light, {4, 4}},
      {"standard down shifted", Standard(), down, shadow, light, {4, 4}},
      {"flat hot frame", Flat(), hot, highlight, highlight, {2, 2}},
      {"flat pressed frame, not shifted", Flat(), pressed, highlight, highlight, {3, 3}},
      {"flat down frame", Flat(), down, highlight, highlight, {3, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = MakeBitmap(22, 22, Ground);
    c.painter->DrawGlyphBox(bitmap->Canvas(), TRect{0, 0, 22, 22}, c.info, &RedGlyphs(), 0, nullptr);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), c.topLeft);
    EXPECT_EQ(bitmap->Canvas()->Pixels(21, 21), c.bottomRight);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.glyphAt.X, c.glyphAt.Y), red);
    // The box fills its whole rectangle, so callers need not paint a background under it.
    EXPECT_EQ(CountPixels(*bitmap, Ground), 0);
  }
  // The flat look raises a hot glyph over its shadow and fades an idle one.
  auto raised = MakeBitmap(22, 22, Ground);
  Flat()->DrawGlyphBox(raised->Canvas(), TRect{0, 0, 22, 22}, hot, &RedGlyphs(), 0, nullptr);
  // All 256 pixels must be red, which holds only if the shadow is drawn before the glyph; the
  // other way round it would cover part of it.
  EXPECT_EQ(CountPixels(*raised, red), 16 * 16);
  // The raised glyph covers columns and rows 2 to 17. Pixel (18, 18) is just past it, so anything
  // other than the hot fill there is shadow.
  EXPECT_NE(raised->Canvas()->Pixels(18, 18), TdxBarItemControlFlatPainterMeta::HotColor()) << "the shadow";
  auto faded = MakeBitmap(22, 22, Ground);
  Flat()->DrawGlyphBox(faded->Canvas(), TRect{0, 0, 22, 22}, idle, &RedGlyphs(), 0, nullptr);
  // An idle glyph is blended with its background over its whole area, so not one pixel may keep
  // the pure colour.
  EXPECT_EQ(CountPixels(*faded, red), 0);
  TColor f = faded->Canvas()->Pixels(10, 10);
  // The integer limit is 133. Red stays above it, while green, which is 0 in the glyph itself,
  // must rise above 0: the colour has moved towards the bar without losing the glyph.
  EXPECT_GT(GetRValue(f), 200 * 2 / 3) << "between the glyph and the bar";
  EXPECT_GT(GetGValue(f), 0);
}

TEST(ItemControlPainter, ADownItemWithoutAGlyphShowsACheckMarkInMenusOnly) {
  TdxBarItemDrawInfo down;
  down.Down = true;
  // The cast gives both entries of the braced list one type, which a loop over such a list needs.
  for (const TdxBarItemControlPainterMeta* painter : {Standard(), static_cast<TPainter>(Flat())}) {
    for (int kind : {0, 1}) {
      SCOPED_TRACE(kind == 1 ? "menu" : "bar");
      down.Kind = kind;
      auto bitmap = MakeBitmap(22, 22, Ground);
      // A null list and index -1 say that the item has no glyph, which leaves the middle of the
      // box free for the check mark.
      painter->DrawGlyphBox(bitmap->Canvas(), TRect{0, 0, 22, 22}, down, nullptr, -1, nullptr);
      // The 12 x 12 middle of the box is searched, which keeps the frame of the down state out of
      // the count.
      int black = CountColor(*bitmap, TRect{5, 5, 17, 17}, RGBToColor(0, 0, 0));
      if (kind == 1) {
        EXPECT_GT(black, 8) << "black strokes";
      } else {
        EXPECT_EQ(black, 0);
      }
    }
  }
}

TEST(ItemControlPainter, DisabledCaptionsAreEmbossed) {
  TdxBarItemDrawInfo disabled;
  disabled.Enabled = false;
  auto bitmap = MakeBitmap(60, 22, ColorToRGB(clBtnFace));
  // Embossing draws the caption twice, in highlight and in shadow, so both colours must show up on
  // the button face.
  Standard()->DrawCaptionEx(bitmap->Canvas(), TRect{2, 0, 60, 22}, "&Print", disabled, false, false, false);
  EXPECT_GT(CountPixels(*bitmap, ColorToRGB(clBtnHighlight)), 5);
  EXPECT_GT(CountPixels(*bitmap, ColorToRGB(clBtnShadow)), 5);
  // Plain (the flat menus): grey only.
  auto plain = MakeBitmap(60, 22, ColorToRGB(clBtnFace));
  // The last argument asks for the plain form. No highlight pixel at all may remain, as even one
  // would mean that the emboss was still drawn.
  Flat()->DrawCaptionEx(plain->Canvas(), TRect{2, 0, 60, 22}, "&Print", disabled, false, false, true);
  EXPECT_EQ(CountPixels(*plain, ColorToRGB(clBtnHighlight)), 0);
  EXPECT_GT(CountPixels(*plain, ColorToRGB(clGrayText)), 5);
  // The accelerator is underlined: a row of text-coloured pixels under "P".
  TdxBarItemDrawInfo enabled;
  auto underlined = MakeBitmap(60, 22, ColorToRGB(clBtnFace));
  Flat()->DrawCaptionEx(underlined->Canvas(), TRect{2, 0, 60, 22}, "&Print", enabled, false, false, false);
  auto bare = MakeBitmap(60, 22, ColorToRGB(clBtnFace));
  Flat()->DrawCaptionEx(bare->Canvas(), TRect{2, 0, 60, 22}, "Print", enabled, false, false, false);
  // The two captions differ only in the ampersand, which marks the accelerator and is not itself
  // text, so the extra pixels are the underline. Comparing two drawings avoids a fixed count that
  // would depend on the font.
  EXPECT_GT(CountPixels(*underlined, ColorToRGB(clBtnText)), CountPixels(*bare, ColorToRGB(clBtnText)));
}

TEST(ItemControlPainter, DropDownArrowPartsAndComboButtons) {
  TColor text = ColorToRGB(clBtnText);
  TdxBarItemDrawInfo idle, hot;
  hot.Selected = true;
  for (const TdxBarItemControlPainterMeta* painter : {Standard(), static_cast<TPainter>(Flat())}) {
    auto bitmap = MakeBitmap(11, 22, Ground);
    painter->DrawButtonArrowPart(bitmap->Canvas(), TRect{1, 0, 11, 22}, hot, false, true);
    EXPECT_GE(CountPixels(*bitmap, text), 3) << "the arrow";
    auto disabled = MakeBitmap(11, 22, Ground);
    // The item keeps its default enabled state and only the last argument is false, so an item can
    // stay usable while its drop-down part is greyed.
    painter->DrawButtonArrowPart(disabled->Canvas(), TRect{1, 0, 11, 22}, idle, false, false);
    EXPECT_EQ(CountPixels(*disabled, text), 0) << "a disabled drop-down has no black arrow";
  }
  auto combo = MakeBitmap(60, 20, Ground);
  // The function returns the rectangle of the button it drew, so that the caller knows what is
  // left for the edit. A width of 13 at the right end of 60 starts at column 47.
  TRect button = Standard()->DrawComboButton(combo->Canvas(), TRect{0, 0, 60, 20}, idle, false, 13);
  EXPECT_EQ(button, (TRect{47, 0, 60, 20}));
  // The triangle: seven pixels wide (half of 13, made odd), centred.
  EXPECT_EQ(CountColor(*combo, button, text), 7 + 5 + 3 + 1);
  EXPECT_EQ(CountColor(*combo, TRect{0, 0, 47, 20}, Ground), 47 * 20) << "nothing left of the button";
}

TEST(ItemControlPainter, MarksInTheirThreeStates) {
  TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  TRect mark{0, 0, 11, 22};
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    // 0 is idle, 1 is hot and 2 is open, meaning that the mark's menu is showing.
    int state;
    TColor corner;
  } cases[] = {
      {"enhanced idle", Enhanced(), 0, ColorToRGB(clBtnFace)},
      {"enhanced hot raised", Enhanced(), 1, light},
      {"enhanced open sunken", Enhanced(), 2, shadow},
      {"flat hot frame", Flat(), 1, ColorToRGB(clHighlight)},
      {"flat open outline", Flat(), 2, TdxBarItemControlFlatPainterMeta::DarkShadowColor()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = MakeBitmap(11, 22, Ground);
    c.painter->DrawMarkInState(bitmap->Canvas(), mark, false, false, c.state);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), c.corner);
    // The tip of the triangle stays at the same pixel in each state and each look tested; unlike a
    // pressed glyph it is not shifted.
    EXPECT_EQ(bitmap->Canvas()->Pixels(5, 17), ColorToRGB(clBtnText)) << "the triangle";
  }
  // The mark takes the last 11 pixels of the bar, 100 - 11 = 89. The standard mark is only 9 high,
  // the flat one takes the full height.
  EXPECT_EQ(Standard()->GetMarkRect(TRect{0, 0, 100, 22}, false), (TRect{89, 0, 100, 9}));
  EXPECT_EQ(Flat()->GetMarkRect(TRect{0, 0, 100, 22}, false), (TRect{89, 0, 100, 22}));
  // On a vertical bar the 11 pixels are taken from the bottom and the mark spans the bar's width.
  EXPECT_EQ(Flat()->GetMarkRect(TRect{0, 0, 22, 100}, true), (TRect{0, 89, 22, 100}));
}

TEST(ItemControlPainter, MenuRowsSeparatorsAndMergedChildButtons) {
  TdxBarItemDrawInfo row, selected;
  row.Kind = selected.Kind = 1;
  selected.Selected = true;
  // A selected standard row: the highlight after its glyph column.
  auto standard = MakeBitmap(120, 20, Ground);
  Standard()->DrawMenuButton(standard->Canvas(), TRect{0, 0, 120, 20}, selected, true, &RedGlyphs(), 0, nullptr,
                             "&Open");
  // Column 100 lies beyond the glyph column and the short caption, so it shows the bare row
  // background.
  EXPECT_EQ(standard->Canvas()->Pixels(100, 10), ColorToRGB(clHighlight));
  EXPECT_GT(CountPixels(*standard, ColorToRGB(clHighlightText)), 5);
  // The glyph keeps its own colours on a selected row: all 16 x 16 pixels are still pure red.
  EXPECT_EQ(CountPixels(*standard, RGBToColor(200, 0, 0)), 256);
  // The flat row: a light glyph band, the menu colour, a framed selection.
  auto flat = MakeBitmap(120, 20, Ground);
  Flat()->DrawMenuButton(flat->Canvas(), TRect{0, 0, 120, 20}, row, false, nullptr, -1, nullptr, "Open");
  EXPECT_EQ(flat->Canvas()->Pixels(5, 10), TdxBarItemControlFlatPainterMeta::LightFaceColor());
  EXPECT_EQ(flat->Canvas()->Pixels(100, 10), ColorToRGB(clWindow));
  // Painted over the unselected row on purpose: drawing a row again must replace all of its old
  // background, as happens when the selection moves.
  Flat()->DrawMenuButton(flat->Canvas(), TRect{0, 0, 120, 20}, selected, false, nullptr, -1, nullptr, "Open");
  EXPECT_EQ(flat->Canvas()->Pixels(0, 0), ColorToRGB(clHighlight));
  EXPECT_EQ(flat->Canvas()->Pixels(100, 10), TdxBarItemControlFlatPainterMeta::HotColor());
  // A flat separator: one shadow line at the band's middle row, 8 pixels
  // after the glyph band.
  auto separator = MakeBitmap(120, 5, Ground);
  Flat()->DrawMenuSeparator(separator->Canvas(), TRect{0, 0, 120, 5}, 22);
  EXPECT_EQ(InkBounds(*separator, ColorToRGB(clWindow)).Top, 0);
  // The line starts at 22 + 8 = 30 and runs to the right end, which makes 90 pixels on row 2, the
  // middle of the five.
  EXPECT_EQ(CountColor(*separator, TRect{0, 2, 120, 3}, ColorToRGB(clBtnShadow)), 120 - 30);
  EXPECT_EQ(separator->Canvas()->Pixels(5, 2), TdxBarItemControlFlatPainterMeta::LightFaceColor());
  // Merged child buttons: the flat hot button gets a selection frame.
  for (TdxBarMDIButton kind : {TdxBarMDIButton::Minimize, TdxBarMDIButton::Restore, TdxBarMDIButton::Close}) {
    auto button = MakeBitmap(16, 14, Ground);
    // Each of the three kinds must fill its whole rectangle, so that no ground shows between the
    // glyph and the frame.
    Flat()->DrawMDIButton(button->Canvas(), TRect{0, 0, 16, 14}, kind, true, true, false);
    EXPECT_EQ(button->Canvas()->Pixels(0, 0), ColorToRGB(clHighlight));
    EXPECT_EQ(button->Canvas()->Pixels(15, 13), ColorToRGB(clHighlight));
    EXPECT_EQ(CountPixels(*button, Ground), 0);
    auto standard = MakeBitmap(16, 14, Ground);
    Standard()->DrawMDIButton(standard->Canvas(), TRect{0, 0, 16, 14}, kind, true, false, false);
    EXPECT_EQ(CountPixels(*standard, Ground), 0) << "the system's caption button";
  }
}

TEST(ItemControlPainter, FloatingFramesAndCloseButtons) {
  auto flat = MakeBitmap(80, 40, Ground);
  Flat()->DrawFloatingFrame(flat->Canvas(), TRect{0, 0, 80, 40});
  EXPECT_EQ(flat->Canvas()->Pixels(0, 0), TdxBarItemControlFlatPainterMeta::DarkShadowColor());
  EXPECT_EQ(flat->Canvas()->Pixels(1, 1), ColorToRGB(clBtnHighlight));
  // The inside is not touched, so the frame can be drawn before or after the window's content.
  EXPECT_EQ(flat->Canvas()->Pixels(40, 20), Ground) << "only the frame";
  auto standard = MakeBitmap(80, 40, Ground);
  Standard()->DrawFloatingFrame(standard->Canvas(), TRect{0, 0, 80, 40});
  // The last pixel of the rectangle carries the outer dark line of a raised edge, which is found
  // at its right and bottom.
  EXPECT_EQ(standard->Canvas()->Pixels(79, 39), ColorToRGB(cl3DDkShadow)) << "a raised edge";
  // The flat close button: a two-pixel cross in the caption text colour,
  // hot: in button text over the hot fill inside a selection frame.
  auto close = MakeBitmap(14, 14, Ground);
  Flat()->DrawCloseButton(close->Canvas(), TRect{0, 0, 14, 14}, false, false);
  EXPECT_GT(CountPixels(*close, ColorToRGB(clCaptionText)), 8);
  // Drawn over the normal state on the same bitmap, as when the mouse moves onto the button. The
  // corner shows that the frame replaces what was there.
  Flat()->DrawCloseButton(close->Canvas(), TRect{0, 0, 14, 14}, true, false);
  EXPECT_EQ(close->Canvas()->Pixels(0, 0), ColorToRGB(clHighlight));
  EXPECT_GT(CountPixels(*close, ColorToRGB(clBtnText)), 8);
}

TEST(ItemControlPainter, SubItemSizes) {
  // One metrics object serves the whole test. Text size and caption width stay fixed, while the
  // three flags are written again for each case.
  TdxBarItemControlPainterMeta::TSubItemMetrics m;
  m.TextSize = 19;
  m.CaptionWidth = 40;
  struct TCase {
    const char* name;
    bool glyph, showCaption, mainMenu, inMenu;
    int width, height;
  } cases[] = {
      // Caption only: twice the indent (5 for Height -11) and half the
      // text size for the arrow.
      {"caption", false, true, false, false, 40 + 10 + 9, 19},
      {"glyph and caption", true, true, false, false, 40 + 23 + 4 + 9, 22},
      {"glyph only", true, false, false, false, 23 + 9, 22},
      {"on a main menu", false, true, true, false, 40 + 10, 19},
      {"in a menu", false, true, false, true, 40 + 2 * 19 + 3, 19},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    m.HasGlyph = c.glyph;
    m.ShowCaption = c.showCaption;
    m.MainMenu = c.mainMenu;
    // For the caption alone this is 40 + 2 * 5 + 19 / 2 = 59, the half rounded down to 9. On a
    // main menu the arrow's 9 drop out and 50 remain; in a menu the text size is counted twice, 40
    // + 38 + 3 = 81.
    EXPECT_EQ(Standard()->GetSubItemWidth(m, c.inMenu), c.width);
    // A glyph raises the height to the 22 of a button; without one the text size of 19 is used as
    // it is.
    EXPECT_EQ(Standard()->GetSubItemHeight(m, c.inMenu), c.height);
  }
  // The flags are set again so that the flat checks do not depend on which case comes last in the
  // table.
  m.HasGlyph = false;
  m.ShowCaption = true;
  m.MainMenu = false;
  // The flat look needs 9 pixels more than the standard 81 for the same sub-item in a menu, and
  // two more rows than the text size.
  EXPECT_EQ(Flat()->GetSubItemWidth(m, true), 40 + 2 * 19 + 3 + 9);
  EXPECT_EQ(Flat()->GetSubItemHeight(m, true), 21);
  // A sub-item on a bar draws its caption and a down arrow at its end.
  TdxBarItemDrawInfo info;
  auto bitmap = MakeBitmap(70, 22, Ground);
  Standard()->DrawSubItem(bitmap->Canvas(), TRect{0, 0, 70, 22}, info, m, "&File", nullptr, -1);
  // The caption and the arrow have the same colour, so they are searched for in separate parts of
  // the item: the first 50 columns and the last 15.
  EXPECT_GT(CountColor(*bitmap, TRect{0, 0, 50, 22}, ColorToRGB(clBtnText)), 5);
  EXPECT_GT(CountColor(*bitmap, TRect{55, 0, 70, 22}, ColorToRGB(clBtnText)), 2) << "the arrow";
}

TEST(ItemControlPainter, SmallItems) {
  // A progress bar fills its share of the inside, solid or in blocks.
  TColor blue = RGBToColor(0, 0, 200);
  auto solid = MakeBitmap(102, 10, Ground);
  Standard()->DrawProgress(solid->Canvas(), TRect{0, 0, 102, 10}, 50, true, blue);
  // A border of one pixel leaves 100 x 8 inside, so 50 percent is 50 columns of 8 pixels.
  EXPECT_EQ(CountColor(*solid, TRect{1, 1, 101, 9}, blue), 50 * 8);
  auto blocks = MakeBitmap(102, 10, Ground);
  Standard()->DrawProgress(blocks->Canvas(), TRect{0, 0, 102, 10}, 50, false, blue);
  EXPECT_GT(CountPixels(*blocks, blue), 0);
  EXPECT_LT(CountPixels(*blocks, blue), 50 * 8) << "gaps between blocks";
  auto over = MakeBitmap(102, 10, Ground);
  Standard()->DrawProgress(over->Canvas(), TRect{0, 0, 102, 10}, 250, true, blue);
  EXPECT_EQ(CountPixels(*over, blue), 100 * 8) << "clamped to 100 percent";
  auto empty = MakeBitmap(10, 10, Ground);
  // At 2 x 2 the border takes up everything and the inside is empty, so no bar may be drawn.
  Standard()->DrawProgress(empty->Canvas(), TRect{0, 0, 2, 2}, 50, false, blue);
  EXPECT_EQ(CountPixels(*empty, blue), 0);
  // Spin halves: the up triangle is widest at its bottom row.
  auto spin = MakeBitmap(15, 9, Ground);
  Flat()->DrawSpinButton(spin->Canvas(), TRect{0, 0, 15, 9}, true, false, false, true);
  // Measured against the light face and not against the ground, so that the button's fill does not
  // count as ink and the bounds follow what is drawn on it.
  TRect ink = InkBounds(*spin, TdxBarItemControlFlatPainterMeta::LightFaceColor());
  EXPECT_GT(CountColor(*spin, TRect{0, ink.Bottom - 1, 15, ink.Bottom}, ColorToRGB(clBtnText)),
            CountColor(*spin, TRect{0, ink.Top, 15, ink.Top + 1}, ColorToRGB(clBtnText)));
  // Button sides narrow the button by one pixel each side.
  auto sides = MakeBitmap(20, 10, Ground);
  TRect r{0, 0, 20, 10};
  // The rectangle is changed in place: after the sides are drawn it holds what is left for the
  // button, columns 1 to 18 of 20.
  Flat()->DrawButtonSides(sides->Canvas(), r, clBtnShadow);
  EXPECT_EQ(r, (TRect{1, 0, 19, 10}));
  EXPECT_EQ(sides->Canvas()->Pixels(19, 5), ColorToRGB(clBtnShadow));
  // The flat quick-customizing row: a square check box, the button after it.
  auto row = MakeBitmap(100, 20, Ground);
  TRect check;
  // The check box takes a square as wide as the row is high, less one pixel on each side. It comes
  // back through the last argument, and the return value is the column where the button starts.
  int buttonLeft = Flat()->PrepareQuickCheckBox(row->Canvas(), TRect{0, 0, 100, 20}, false, check);
  EXPECT_EQ(check, (TRect{1, 1, 19, 19}));
  EXPECT_EQ(buttonLeft, 20);
  EXPECT_EQ(Standard()->PrepareQuickCheckBox(row->Canvas(), TRect{0, 0, 100, 20}, false, check), 20);
  // The flat edit adds the multi-line style to the one both looks use. The cast to unsigned
  // matches the type that the function returns.
  EXPECT_EQ(Flat()->GetEditWindowStyle(), static_cast<unsigned>(ES_AUTOHSCROLL | ES_MULTILINE));
  EXPECT_EQ(Standard()->GetEditWindowStyle(), static_cast<unsigned>(ES_AUTOHSCROLL));
}

TEST(ItemControlPainter, JoinedItemsShiftsAndDropDownStrips) {
  // The flat look leaves the item's edge toward its open menu unframed.
  TColor dark = TdxBarItemControlFlatPainterMeta::DarkShadowColor();
  auto bitmap = MakeBitmap(30, 22, Ground);
  // The menu's top, 22, equals the item's bottom, which is how the painter can tell that the
  // bottom edge is the shared one.
  Flat()->DrawJoinedItemFrame(bitmap->Canvas(), TRect{0, 0, 30, 22}, TRect{0, 22, 120, 200});
  EXPECT_EQ(bitmap->Canvas()->Pixels(15, 0), dark);
  EXPECT_EQ(bitmap->Canvas()->Pixels(15, 21), TdxBarItemControlFlatPainterMeta::LightFaceColor()) << "open below";
  // The gap runs between the side lines and does not cut them, so item and menu still join into
  // one outline.
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 21), dark) << "the corner stays";
  auto side = MakeBitmap(30, 22, Ground);
  // Here the menu's left, 30, equals the item's right, so the opening moves to column 29.
  Flat()->DrawJoinedItemFrame(side->Canvas(), TRect{0, 0, 30, 22}, TRect{30, 0, 150, 100});
  EXPECT_EQ(side->Canvas()->Pixels(29, 10), TdxBarItemControlFlatPainterMeta::LightFaceColor()) << "open right";
  // Captions move with the standard look only.
  struct TCase {
    const char* name;
    const TdxBarItemControlPainterMeta* painter;
    bool down, pressed;
    int shift;
  } cases[] = {
      {"standard down", Standard(), true, false, 1},
      {"standard down and pressed", Standard(), true, true, 2},
      {"standard idle", Standard(), false, false, 0},
      {"flat down and pressed", Flat(), true, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRect r{10, 10, 50, 30};
    // The shift is added to the rectangle in place, one pixel for down and one more for pressed.
    // The rectangle is therefore made anew for each case, or the shifts would add up.
    c.painter->ShiftCaptionWhenDown(r, c.down, c.pressed);
    EXPECT_EQ(r.Left, 10 + c.shift);
    EXPECT_EQ(r.Top, 10 + c.shift);
  }
  // A disabled flat combo button's arrow is button shadow.
  TdxBarItemDrawInfo disabled;
  disabled.Enabled = false;
  TColor arrow, back;
  Flat()->GetComboButtonColors(disabled, arrow, back);
  // Compared as a symbolic colour, as the painter returns it, like the caption colours.
  EXPECT_EQ(arrow, clBtnShadow);
  // A drop-down opening above its owner puts its strip at the top.
  uint8_t corner = 9;
  TRect client{0, 0, 200, 150};
  // The drop-down's bottom, 300, is the owner's top, so it opened upwards. The grip corner is then
  // one of the two upper ones, 0 or 1, and the client area loses its height at the top.
  Flat()->AdjustDropDownClientRect(client, TRect{0, 300, 100, 320}, TRect{0, 150, 200, 300}, corner);
  EXPECT_LT(corner, 2);
  EXPECT_EQ(client.Top, Flat()->GetDropDownGripHeight());
  // The first call moved the top edge, so the full client area is put back before the other
  // direction is tried.
  client = TRect{0, 0, 200, 150};
  Flat()->AdjustDropDownClientRect(client, TRect{0, 0, 100, 20}, TRect{0, 20, 200, 170}, corner);
  // The corner still holds a value below 2 from the first call, so this passes only if the second
  // call sets it to a lower corner.
  EXPECT_GE(corner, 2);
  EXPECT_EQ(client.Bottom, 150 - Flat()->GetDropDownGripHeight());
}
