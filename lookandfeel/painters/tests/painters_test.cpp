// The painters of the four looks, checked at the pixels and rectangles
// their operations fix; the themed painter against a recording theme
// library.
#include "lookandfeel/painters/painters.h"

#include <gtest/gtest.h>

#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/painters/painterimages.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/tests/painttesting.h"
#include "lookandfeel/painters/themedpainter.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {
// These shorthands return class references, not painter objects, so a table row can hold one and
// the calls through it still reach the overrides of the class it names.
TcxCustomLookAndFeelPainterClass Standard() { return &TcxStandardLookAndFeelPainter::StaticClass(); }
TcxCustomLookAndFeelPainterClass Flat() { return &TcxFlatLookAndFeelPainter::StaticClass(); }
TcxCustomLookAndFeelPainterClass UltraFlat() { return &TcxUltraFlatLookAndFeelPainter::StaticClass(); }
TcxCustomLookAndFeelPainterClass Themed() { return &TcxWinXPLookAndFeelPainter::StaticClass(); }
TcxCustomLookAndFeelPainterClass Root() { return &TcxCustomLookAndFeelPainter::StaticClass(); }

// Compares two surfaces pixel by pixel.
bool SamePixels(TPaintSurface& a, TPaintSurface& b) {
  for (int y = 0; y < a.Bitmap->Height(); ++y)
    for (int x = 0; x < a.Bitmap->Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}
} // namespace

TEST(PaintersTest, ClassReferencesDispatchToTheirOwnOperations) {
  EXPECT_EQ(Root()->GetPainterStyle(), cxpsStandard);
  EXPECT_EQ(Flat()->GetPainterStyle(), cxpsFlat);
  EXPECT_EQ(UltraFlat()->GetPainterStyle(), cxpsUltraFlat);
  EXPECT_EQ(Themed()->GetPainterStyle(), cxpsNative);
  // The themed painter derives from the standard one, which gives it the standard drawing to fall
  // back on when themes are off. The ultra-flat painter stands outside that branch.
  EXPECT_TRUE(Themed()->InheritsFrom(Standard()));
  EXPECT_FALSE(UltraFlat()->InheritsFrom(Standard()));
  EXPECT_EQ(UltraFlat()->ClassName(), "TcxUltraFlatLookAndFeelPainter");
  // Inherited code calls overrides: the root's GetSortArrowAreaSize asks
  // the painter's own sort-arrow size.
  EXPECT_EQ(Root()->GetSortArrowAreaSize(), (TSize{16, 0}));
  EXPECT_EQ(Standard()->GetSortArrowAreaSize(), (TSize{16, 7}));
  EXPECT_EQ(UltraFlat()->GetSortArrowAreaSize(), (TSize{16, 8}));
}

TEST(PaintersTest, MetricsOfEachLook) {
  struct Case {
    const char* name;
    TcxCustomLookAndFeelPainterClass painter;
    int border, buttonBorderDefault, buttonBorder, textIndent, pressedShift, expandGlyph, headerBorder, footerOffset;
    bool hotTrack;
  } cases[] = {
      {"root", Root(), 0, 0, 0, 0, 0, 0, 0, 0, false},
      {"standard", Standard(), 2, 3, 2, 1, 1, 12, 1, 1, false},
      {"flat", Flat(), 1, 2, 1, 1, 1, 11, 1, 1, false},
      {"ultra-flat", UltraFlat(), 1, 2, 1, 2, 0, 11, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.painter->GetBorderWidth(), c.border);
    EXPECT_EQ(c.painter->GetButtonBorderWidth(cxbsDefault), c.buttonBorderDefault);
    EXPECT_EQ(c.painter->GetButtonBorderWidth(cxbsNormal), c.buttonBorder);
    EXPECT_EQ(c.painter->GetButtonTextIndent(), c.textIndent);
    EXPECT_EQ(c.painter->GetButtonPressedShift(), c.pressedShift);
    EXPECT_EQ(c.painter->GetExpandGlyphSize(), c.expandGlyph);
    EXPECT_EQ(c.painter->GetHeaderBorderWidth(), c.headerBorder);
    EXPECT_EQ(c.painter->GetFooterCellOffset(), c.footerOffset);
    EXPECT_EQ(c.painter->ButtonsHotTrack(), c.hotTrack);
    EXPECT_EQ(c.painter->DefaultRowSeparatorColor(), clBtnShadow);
    // Two header borders plus 17 for a text height of 13, that is four pixels beyond the text: 19
    // for the standard look, and 17 for the root, whose border is 0.
    EXPECT_EQ(c.painter->CalcHeaderHeight(13), 2 * c.headerBorder + 17);
  }
  EXPECT_EQ(UltraFlat()->GetFilterCloseGlyphSize(), (TSize{16, 15}));
  EXPECT_EQ(Standard()->GetFilterCloseGlyphSize(), (TSize{16, 14}));
  EXPECT_EQ(UltraFlat()->FooterBorderSides(), (TcxBorders{bRight, bBottom}));
  EXPECT_EQ(UltraFlat()->HeaderBorderSides({bLeft, bTop}), (TcxBorders{bRight, bBottom}));
}

TEST(PaintersTest, BordersOfEachLook) {
  struct Case {
    const char* name;
    TcxCustomLookAndFeelPainterClass painter;
    // Fuchsia as innerLeft means that column 1 keeps the surface's background, so the border is
    // one pixel wide. The standard look has a second line there, in line with its border width of
    // 2.
    TColor outerLeft, outerRight, innerLeft;
  } cases[] = {
      {"standard", Standard(), clBtnShadow, clBtnHighlight, cl3DDkShadow},
      {"flat", Flat(), clBtnShadow, clBtnHighlight, clFuchsia},
      {"ultra-flat", UltraFlat(), clBtnShadow, clBtnShadow, clFuchsia},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaintSurface s(10, 10, clFuchsia);
    c.painter->PaintBorder(s.Canvas.get(), Rect(0, 0, 10, 10));
    EXPECT_EQ(s.Pixel(0, 5), Rgb(c.outerLeft));
    EXPECT_EQ(s.Pixel(9, 5), Rgb(c.outerRight));
    EXPECT_EQ(s.Pixel(1, 5), Rgb(c.innerLeft));
    EXPECT_EQ(s.Pixel(5, 5), Rgb(clFuchsia));
  }
}

TEST(PaintersTest, ButtonFramesByState) {
  struct Case {
    const char* name;
    TcxCustomLookAndFeelPainterClass painter;
    TcxButtonState state;
    // The second column separates thick from thin frames: fuchsia there means nothing was painted.
    // Default frames colour it in all three looks, which fits the default border widths of 3 and 2
    // in the metrics table against 2 and 1 for normal.
    TColor outerLeft, outerRight, secondLeft;
  } cases[] = {
      {"standard default", Standard(), cxbsDefault, clBlack, clBlack, clBtnHighlight},
      {"standard normal", Standard(), cxbsNormal, clBtnHighlight, cl3DDkShadow, cl3DLight},
      {"standard pressed", Standard(), cxbsPressed, clBlack, clBlack, clBtnShadow},
      {"flat normal", Flat(), cxbsNormal, clBtnHighlight, clBtnShadow, clFuchsia},
      {"flat pressed", Flat(), cxbsPressed, clBtnShadow, clBtnHighlight, clFuchsia},
      {"flat default", Flat(), cxbsDefault, clBlack, clBlack, clBtnHighlight},
      {"ultra-flat default", UltraFlat(), cxbsDefault, clWindowFrame, clWindowFrame, clWindowFrame},
      {"ultra-flat normal", UltraFlat(), cxbsNormal, clBtnText, clBtnText, clFuchsia},
      {"ultra-flat hot", UltraFlat(), cxbsHot, clHighlight, clHighlight, clFuchsia},
      {"ultra-flat disabled", UltraFlat(), cxbsDisabled, clHighlight, clHighlight, clFuchsia},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaintSurface s(12, 12, clFuchsia);
    c.painter->DrawButtonFrame(s.Canvas.get(), Rect(0, 0, 12, 12), c.state);
    EXPECT_EQ(s.Pixel(0, 6), Rgb(c.outerLeft));
    EXPECT_EQ(s.Pixel(11, 6), Rgb(c.outerRight));
    EXPECT_EQ(s.Pixel(1, 6), Rgb(c.secondLeft));
  }
}

TEST(PaintersTest, UltraFlatFacesUseTheBlendColours) {
  EXPECT_EQ(UltraFlat()->GetButtonFaceColor(cxbsHot), cxGetHotBlendColor());
  EXPECT_EQ(UltraFlat()->GetButtonFaceColor(cxbsPressed), cxGetPressedBlendColor());
  EXPECT_EQ(UltraFlat()->GetButtonFaceColor(cxbsNormal), clBtnFace);
  EXPECT_EQ(UltraFlat()->GetButtonGlyphColor(cxbsPressed), clHighlightText);
  EXPECT_EQ(UltraFlat()->GetButtonGlyphColor(cxbsDisabled), clBtnShadow);
  EXPECT_EQ(UltraFlat()->MapButtonGlyphState(cxbsPressed), cxbsNormal);
}

TEST(PaintersTest, FocusRectanglesFallBackToTheWholeRectangle) {
  // The standard look insets by 4, the ultra-flat one by 3. At a width of 8 the inset leaves 4 to
  // 4, at a width of 6 it leaves 3 to 3; both are empty, so the whole rectangle is returned
  // instead.
  EXPECT_EQ(Standard()->GetButtonFocusRect(nullptr, Rect(0, 0, 20, 20)), Rect(4, 4, 16, 16));
  EXPECT_EQ(Standard()->GetButtonFocusRect(nullptr, Rect(0, 0, 8, 20)), Rect(0, 0, 8, 20));
  EXPECT_EQ(UltraFlat()->GetButtonFocusRect(nullptr, Rect(0, 0, 20, 20)), Rect(3, 3, 17, 17));
  EXPECT_EQ(UltraFlat()->GetButtonFocusRect(nullptr, Rect(0, 0, 6, 20)), Rect(0, 0, 6, 20));
}

TEST(PaintersTest, ContentAndTextRespectsTheBackgroundEvent) {
  TPaintSurface s(20, 20, clWhite);
  Standard()->DrawContentAndText(s.Canvas.get(), Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), taLeftJustify, vaTop, false,
                                 false, "", nullptr, clBlack, clRed);
  EXPECT_EQ(s.Count(Rect(0, 0, 20, 20), clRed), 400);
  TPaintSurface t(20, 20, clWhite);
  int calls = 0;
  Standard()->DrawContentAndText(t.Canvas.get(), Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), taLeftJustify, vaTop, false,
                                 false, "", nullptr, clBlack, clRed, [&](TcxCanvas*, const TRect&) {
                                   ++calls;
                                   // True reports the background as done, so the red fill must be
                                   // left out. The handler paints nothing and the text is empty,
                                   // so the surface stays white and InkBounds gives the empty
                                   // rectangle.
                                   return true;
                                 });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.InkBounds(clWhite), TRect{});
}

TEST(PaintersTest, ExpandPlusMinusWithDefaultColourKeepsTheInterior) {
  TPaintSurface s(11, 11, clFuchsia);
  // The canvas brush is set first because the border takes its colour; the lime pixel at (0, 0)
  // proves that. clDefault then leaves the interior unfilled, so fuchsia still shows at (2, 2).
  s.Canvas->GetBrush()->SetColor(clLime);
  Root()->DrawExpandPlusMinus(s.Canvas.get(), Rect(0, 0, 11, 11), clDefault, false);
  EXPECT_EQ(s.Pixel(0, 0), Rgb(clLime));
  EXPECT_EQ(s.Pixel(2, 2), Rgb(clFuchsia));
  EXPECT_EQ(s.Pixel(5, 5), Rgb(clBtnText));  // the sign's centre
  EXPECT_EQ(s.Pixel(5, 2), Rgb(clBtnText));  // plus: the vertical stroke
  TPaintSurface minus(11, 11, clFuchsia);
  // The last argument is true for the expanded state and gives a minus. The explicit yellow now
  // fills the interior, so the missing vertical stroke shows as yellow at (5, 2).
  Root()->DrawExpandPlusMinus(minus.Canvas.get(), Rect(0, 0, 11, 11), clYellow, true);
  EXPECT_EQ(minus.Pixel(2, 2), Rgb(clYellow));
  EXPECT_EQ(minus.Pixel(5, 2), Rgb(clYellow));  // minus: no vertical stroke
}

TEST(PaintersTest, ExpandGlyphsExcludeThemselvesFromClipping) {
  for (auto painter : {Standard(), Flat(), UltraFlat()}) {
    SCOPED_TRACE(painter->ClassName());
    TPaintSurface s(20, 20, clWhite);
    painter->DrawExpandGlyph(s.Canvas.get(), Rect(2, 2, 13, 13), clDefault, false);
    // After the glyph is drawn its area is cut out of the clip region, so a later fill of the row
    // behind cannot cover it. A rectangle well outside must remain drawable.
    EXPECT_FALSE(s.Canvas->RectVisible(Rect(4, 4, 6, 6)));
    EXPECT_TRUE(s.Canvas->RectVisible(Rect(15, 15, 18, 18)));
  }
}

TEST(PaintersTest, ScrollBarPartsThatDrawNothing) {
  for (auto painter : {Standard(), Flat(), UltraFlat()}) {
    SCOPED_TRACE(painter->ClassName());
    // One surface takes all four calls, so the single check at the end proves none of them
    // painted.
    TPaintSurface s(20, 20, clFuchsia);
    painter->DrawScrollBarPart(s.Canvas.get(), true, Rect(0, 0, 20, 20), sbpNone, cxbsNormal);
    painter->DrawScrollBarPart(s.Canvas.get(), true, Rect(0, 0, 20, 20), static_cast<TcxScrollBarPart>(6),
                               cxbsNormal);
    // Left and right are both 5, so the part has no width and nothing may be drawn.
    painter->DrawScrollBarPart(s.Canvas.get(), true, Rect(5, 5, 5, 20), sbpLineUp, cxbsNormal);
    // A disabled bar shows no thumb, even though the rectangle is large enough.
    painter->DrawScrollBarPart(s.Canvas.get(), true, Rect(0, 0, 20, 20), sbpThumbnail, cxbsDisabled);
    EXPECT_EQ(s.InkBounds(clFuchsia), TRect{});
  }
}

TEST(PaintersTest, HotScrollArrowsLookHotOnlyWhereTheLookTracksHot) {
  struct Case {
    const char* name;
    TcxCustomLookAndFeelPainterClass painter;
    bool hotDiffers;
  } cases[] = {{"standard", Standard(), false}, {"flat", Flat(), false}, {"ultra-flat", UltraFlat(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaintSurface normal(17, 17), hot(17, 17);
    c.painter->DrawScrollBarPart(normal.Canvas.get(), false, Rect(0, 0, 17, 17), sbpLineUp, cxbsNormal);
    c.painter->DrawScrollBarPart(hot.Canvas.get(), false, Rect(0, 0, 17, 17), sbpLineUp, cxbsHot);
    EXPECT_EQ(!SamePixels(normal, hot), c.hotDiffers);
  }
}

TEST(PaintersTest, ScrollTracksUseTheCheckeredPatterns) {
  TPaintSurface s(16, 16, clFuchsia);
  // The two halves must use different patterns: an idle track alternates button face and
  // highlight, a pressed one black and dark shadow. Two neighbouring pixels of each half are
  // enough to show the alternation.
  Standard()->DrawScrollBarPart(s.Canvas.get(), true, Rect(0, 0, 16, 8), sbpPageUp, cxbsNormal);
  Standard()->DrawScrollBarPart(s.Canvas.get(), true, Rect(0, 8, 16, 16), sbpPageDown, cxbsPressed);
  EXPECT_EQ(s.Pixel(0, 0), Rgb(clBtnFace));
  EXPECT_EQ(s.Pixel(1, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(s.Pixel(0, 8), Rgb(clBlack));
  EXPECT_EQ(s.Pixel(1, 8), Rgb(cl3DDkShadow));
  // The pattern must not stay in the brush, or the next fill on this canvas would come out
  // checkered.
  EXPECT_EQ(s.Canvas->GetBrush()->Style(), bsSolid);
}

TEST(PaintersTest, UltraFlatPlainButtonsJoinTheirNeighbours) {
  TPaintSurface single(20, 20, clFuchsia);
  // The last two arguments place the button in its row, here the first of one. Standing alone it
  // paints 1 to 19 in both directions, keeps a free pixel all round and draws no highlight line
  // even when hot.
  UltraFlat()->DrawPlainButton(single.Canvas.get(), Rect(0, 0, 20, 20), cxbsHot, clRed, 0, 1);
  EXPECT_EQ(single.InkBounds(clFuchsia), Rect(1, 1, 19, 19));
  EXPECT_EQ(single.Count(Rect(0, 0, 20, 20), clHighlight), 0);

  TPaintSurface middle(20, 20, clFuchsia);
  // Index 1 of 3 has a neighbour on both sides, so the button runs to both side edges and carries
  // the highlight there. The top row stays unpainted, as for a single button.
  UltraFlat()->DrawPlainButton(middle.Canvas.get(), Rect(0, 0, 20, 20), cxbsHot, clRed, 1, 3);
  EXPECT_EQ(middle.Pixel(0, 5), Rgb(clHighlight));
  EXPECT_EQ(middle.Pixel(19, 5), Rgb(clHighlight));
  EXPECT_EQ(middle.Pixel(5, 0), Rgb(clFuchsia));

  TPaintSurface normal(20, 20, clFuchsia);
  // The first of two joins a neighbour only on the right, so its colour reaches column 19, which a
  // single button leaves free.
  UltraFlat()->DrawPlainButton(normal.Canvas.get(), Rect(0, 0, 20, 20), cxbsNormal, clRed, 0, 2);
  EXPECT_EQ(normal.Pixel(1, 5), Rgb(clRed));
  EXPECT_EQ(normal.Pixel(19, 5), Rgb(clRed));
}

TEST(PaintersTest, UltraFlatCloseButtonNeverShiftsItsCross) {
  // Collects the positions of glyph-coloured pixels instead of comparing surfaces, because the
  // glyph colour itself changes with the state. The outer ring of pixels is skipped so that the
  // frame cannot be taken for part of the cross.
  auto crossPixels = [](TcxButtonState state) {
    TPaintSurface s(16, 15, clFuchsia);
    UltraFlat()->DrawCloseButton(s.Canvas.get(), Rect(0, 0, 16, 15), state);
    TColor glyph = Rgb(UltraFlat()->GetButtonGlyphColor(state));
    std::vector<std::pair<int, int>> at;
    for (int y = 1; y < 14; ++y)
      for (int x = 1; x < 15; ++x)
        if (s.Pixel(x, y) == glyph) at.emplace_back(x, y);
    return at;
  };
  auto normal = crossPixels(cxbsNormal);
  // Without this check two empty lists would compare equal and the test would pass with no cross
  // drawn.
  EXPECT_FALSE(normal.empty());
  EXPECT_EQ(crossPixels(cxbsPressed), normal);
}

TEST(PaintersTest, HeaderWidthCountsTheFlaggedSides) {
  TPaintSurface s(10, 10);
  int text = s.Canvas->TextWidth("Name");
  // Four pixels of padding are added in both calls; a flagged left or right side adds one border
  // pixel. Left and right give text + 6, while top alone adds nothing to a width.
  EXPECT_EQ(Standard()->CalcHeaderWidth(s.Canvas.get(), {bLeft, bRight}, nullptr, "Name"), text + 4 + 2);
  EXPECT_EQ(Standard()->CalcHeaderWidth(s.Canvas.get(), {bTop}, nullptr, "Name"), text + 4);
  // Only flagged sides shrink: left moves from 0 to 1, bottom from 10 to 9, while top and right
  // stay.
  EXPECT_EQ(Standard()->GetHeaderContentBounds(Rect(0, 0, 10, 10), {bLeft, bBottom}), Rect(1, 0, 10, 9));
}

TEST(PaintersTest, IndicatorCellsDrawTheImageOfTheirKind) {
  ASSERT_NE(cxIndicatorImages(), nullptr);
  EXPECT_EQ(cxIndicatorImages()->Count(), 5);
  EXPECT_EQ(cxIndicatorImages()->Width(), 5);
  EXPECT_EQ(cxIndicatorImages()->Height(), 9);
  TPaintSurface empty(15, 19, clFuchsia);
  Standard()->DrawIndicatorCell(empty.Canvas.get(), Rect(0, 0, 15, 19), clBtnFace, {}, ikNone);
  EXPECT_EQ(empty.Count(Rect(1, 1, 14, 18), clBlack), 0);
  EXPECT_EQ(empty.Pixel(0, 5), Rgb(clBtnHighlight));  // the header frame
  TPaintSurface arrow(15, 19, clFuchsia);
  Standard()->DrawIndicatorCell(arrow.Canvas.get(), Rect(0, 0, 15, 19), clBtnFace, {}, ikArrow);
  EXPECT_EQ(arrow.InkBounds(clBtnFace).Width(), 15);
  // The arrow image sits centred: 5 x 9 at (5, 5).
  TRect black{15, 19, 0, 0};
  // The bounds start inside out, at left 15, top 19 and right and bottom 0, so the first black
  // pixel sets all four. Adding 1 keeps right and bottom exclusive: columns 5 to 9 give a right of
  // 10.
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 15; ++x)
      if (arrow.Pixel(x, y) == 0)
        black = {std::min(black.Left, x), std::min(black.Top, y), std::max(black.Right, x + 1),
                 std::max(black.Bottom, y + 1)};
  EXPECT_EQ(black, Rect(5, 5, 10, 14));
}

// In a 20 x 10 rectangle the square fit trims (20 - 10) / 2 = 5 from each side, which leaves 5 to
// 15 and the same arrow as drawing there without the flag.
TEST(PaintersTest, ArrowPointsFitTheRectangle) {
  struct Case {
    const char* name;
    TcxArrowDirection direction;
    // The points are compared in order as well as in value. Up starts at the tip, (4, 4), then
    // takes the base from (2, 6) to (6, 6); a base of 4 goes with a height of 2 in all four
    // directions.
    std::vector<TPoint> expected;
  } cases[] = {
      {"up", adUp, {{4, 4}, {2, 6}, {6, 6}}},
      {"down", adDown, {{2, 4}, {6, 4}, {4, 6}}},
      {"left", adLeft, {{3, 5}, {5, 3}, {5, 7}}},
      {"right", adRight, {{3, 3}, {3, 7}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Root()->CalculateArrowPoints(Rect(0, 0, 10, 10), false, c.direction), c.expected);
  }
  // Square fit narrows the wide side first.
  EXPECT_EQ(Root()->CalculateArrowPoints(Rect(0, 0, 20, 10), true, adUp),
            Root()->CalculateArrowPoints(Rect(5, 0, 15, 10), false, adUp));
}

TEST(PaintersTest, CheckBoxesDrawFrameThenMark) {
  TPaintSurface s(13, 13, clFuchsia);
  Standard()->DrawCheckBox(s.Canvas.get(), Rect(0, 0, 13, 13), true, cxbsNormal);
  // The frame is two pixels of sunken edge, dark shadow outside and button shadow inside, with the
  // light colour on the far right.
  EXPECT_EQ(s.Pixel(0, 6), Rgb(cl3DDkShadow));
  EXPECT_EQ(s.Pixel(1, 6), Rgb(clBtnShadow));
  EXPECT_EQ(s.Pixel(12, 6), Rgb(cl3DLight));
  EXPECT_GT(s.Count(Rect(2, 2, 11, 11), clBtnText), 10);
  TPaintSurface disabled(13, 13, clFuchsia);
  Standard()->DrawCheckBox(disabled.Canvas.get(), Rect(0, 0, 13, 13), true, cxbsDisabled);
  EXPECT_EQ(disabled.Pixel(2, 2), Rgb(clBtnFace));
  EXPECT_GT(disabled.Count(Rect(2, 2, 11, 11), clGrayText), 10);
}

TEST(RadioButtonImagesTest, BuildOnceAndResetOnColourChange) {
  TcxRadioButtonImageList* images = cxGetRadioButtonImageList();
  // The image list is shared by the whole program, so images left by an earlier test are dropped
  // first; otherwise BuildImages would do nothing.
  images->Reset();
  images->BuildImages(false);
  EXPECT_EQ(images->Count(), 48);
  images->BuildImages(true);  // already built: the flag waits for a reset
  EXPECT_EQ(images->Count(), 48);
  TSize size = images->GlyphSize();
  EXPECT_GT(size.cx, 6);
  TPaintSurface s(20, 20, clFuchsia);
  Standard()->DrawRadioButton(s.Canvas.get(), 2, 2, cxbsNormal, true, false, clDefault);
  TRect ink = s.InkBounds(clFuchsia);
  EXPECT_GE(ink.Left, 2);
  EXPECT_LE(ink.Right, 2 + size.cx);
  EXPECT_GT(s.Count(ink, clBtnText), 0);  // the dot
  // SendMessageW returns only after the window has handled the message, so the list can be checked
  // at once. Images hold the old system colours and must go; the next draw builds them again.
  SendMessageW(cxSysColorChangeListenerWindow(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(images->Count(), 0);
  Standard()->DrawRadioButton(s.Canvas.get(), 2, 2, cxbsNormal, true, false, clYellow);
  EXPECT_EQ(images->Count(), 48);
  EXPECT_EQ(s.Pixel(2, 2), Rgb(clYellow));  // drawn over the background colour
}

// --- Themed painter ----------------------------------------------------------------------------

TEST(ThemedPainterTest, WithThemesOffItDrawsAsTheStandardPainter) {
  TFakeThemeLibrary library(false);
  // A metric where the two painters differ: with themes off the themed painter answers 2 for a
  // default button, the standard painter 3. The pixel comparison below covers drawing only.
  EXPECT_EQ(Themed()->GetButtonBorderWidth(cxbsDefault), 2);
  using TOp = std::function<void(TcxCustomLookAndFeelPainterClass, TcxCanvas*)>;
  std::vector<std::pair<const char*, TOp>> ops = {
      {"push button", [](auto p, auto c) { p->DrawPushButton(c, Rect(1, 1, 30, 20), cxbsNormal); }},
      {"caption button", [](auto p, auto c) { p->DrawCaptionButton(c, Rect(1, 1, 40, 20), clDefault, clDefault, true, cxbsHot, "Ok"); }},
      {"header", [](auto p, auto c) {
         p->DrawHeader(c, Rect(0, 0, 40, 18), Rect(2, 2, 38, 16), {}, cxBordersAll, cxbsNormal, taLeftJustify,
                       vaCenter, false, false, "Col", nullptr, clBtnText, clBtnFace);
       }},
      {"check box", [](auto p, auto c) { p->DrawCheckBox(c, Rect(0, 0, 13, 13), true, cxbsNormal); }},
      {"expand glyph", [](auto p, auto c) { p->DrawExpandGlyph(c, Rect(2, 2, 14, 14), clDefault, true); }},
      {"scroll thumb", [](auto p, auto c) { p->DrawScrollBarPart(c, true, Rect(0, 0, 30, 16), sbpThumbnail, cxbsNormal); }},
      {"footer cell", [](auto p, auto c) {
         p->DrawFooterCell(c, Rect(0, 0, 40, 18), taRightJustify, vaCenter, false, "12", nullptr, clBtnText, clBtnFace);
       }},
      {"drop-down", [](auto p, auto c) { p->DrawDropDownButton(c, Rect(0, 0, 15, 15), cxbsPressed, true); }},
      {"close button", [](auto p, auto c) { p->DrawCloseButton(c, Rect(0, 0, 16, 14), cxbsNormal); }},
      {"tabs", [](auto p, auto c) { p->PaintTabsBackground(c, Rect(0, 0, 40, 20), cxBordersAll, false); }},
  };
  for (auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    // Both start from the same colour, so an area that one painter leaves blank and the other
    // fills shows up as a difference.
    TPaintSurface themed(44, 24, clFuchsia), standard(44, 24, clFuchsia);
    op(Themed(), themed.Canvas.get());
    op(Standard(), standard.Canvas.get());
    EXPECT_TRUE(SamePixels(themed, standard));
  }
  EXPECT_TRUE(library.Calls.empty());
}

TEST(ThemedPainterTest, PartsAndStatesPassedToTheTheme) {
  TFakeThemeLibrary library;
  TPaintSurface s(60, 40);
  TcxCanvas* c = s.Canvas.get();
  struct Case {
    const char* name;
    std::function<void()> draw;
    // The recorded fields are the function, the theme class, part, state and rectangle. The whole
    // list is compared, so an extra or reordered call fails too; the horizontal thumb, for
    // example, needs two calls, the thumb itself and then part 8 over the same rectangle.
    std::vector<TThemeCall> expected;
  } cases[] = {
      {"pushed button", [&] { Themed()->DrawPushButton(c, Rect(0, 0, 20, 10), cxbsPressed); },
       {{"DrawThemeBackground", L"Button", 1, 3, Rect(0, 0, 20, 10)}}},
      {"default button", [&] { Themed()->DrawPushButton(c, Rect(0, 0, 20, 10), cxbsDefault); },
       {{"DrawThemeBackground", L"Button", 1, 5, Rect(0, 0, 20, 10)}}},
      {"checked hot check mark", [&] { Themed()->DrawCheckMark(c, Rect(0, 0, 13, 13), clRed, true, cxbsHot); },
       {{"DrawThemeBackground", L"Button", 3, 6, Rect(0, 0, 13, 13)}}},
      {"radio at its true size", [&] { Themed()->DrawRadioButton(c, 4, 5, cxbsDisabled, false, false, clNone); },
       {{"DrawThemeBackground", L"Button", 2, 4, Rect(4, 5, 17, 18)}}},
      {"down arrow pressed", [&] { Themed()->DrawScrollBarArrow(c, Rect(0, 0, 16, 16), false, adDown, cxbsPressed); },
       {{"DrawThemeBackground", L"ScrollBar", 1, 7, Rect(0, 0, 16, 16)}}},
      {"horizontal thumb", [&] { Themed()->DrawScrollBarPart(c, true, Rect(0, 0, 30, 16), sbpThumbnail, cxbsHot); },
       {{"DrawThemeBackground", L"ScrollBar", 2, 2, Rect(0, 0, 30, 16)},
        {"DrawThemeBackground", L"ScrollBar", 8, 0, Rect(0, 0, 30, 16)}}},
      {"vertical track after the thumb",
       [&] { Themed()->DrawScrollBarPart(c, false, Rect(0, 0, 16, 30), sbpPageDown, cxbsPressed); },
       {{"DrawThemeBackground", L"ScrollBar", 7, 3, Rect(0, 0, 16, 30)}}},
      {"disabled header looks normal",
       [&] {
         // Disabled gives state 1, the state of a normal header. The caption is empty, so no text
         // call follows the background.
         Themed()->DrawHeader(c, Rect(0, 0, 40, 18), Rect(2, 2, 38, 16), {}, cxBordersAll, cxbsDisabled, taLeftJustify,
                              vaTop, false, false, "", nullptr, clBtnText, clBtnFace);
       },
       {{"DrawThemeBackground", L"Header", 1, 1, Rect(0, 0, 40, 18)}}},
      {"expanded tree glyph", [&] { Themed()->DrawExpandGlyph(c, Rect(0, 0, 9, 9), clDefault, true); },
       {{"DrawThemeBackground", L"TreeView", 2, 2, Rect(0, 0, 9, 9)}}},
      {"hot close button", [&] { Themed()->DrawCloseButton(c, Rect(0, 0, 16, 14), cxbsHot); },
       {{"DrawThemeBackground", L"Window", 19, 2, Rect(0, 0, 16, 14)}}},
      {"disabled drop-down", [&] { Themed()->DrawDropDownButton(c, Rect(0, 0, 15, 15), cxbsDisabled, true); },
       {{"DrawThemeBackground", L"ComboBox", 1, 4, Rect(0, 0, 15, 15)}}},
      {"vertical tab", [&] {
         // Vertical tabs are not handed to the theme, which agrees with PaintsTabs(true) being
         // false, so the expected list is empty.
         Themed()->PaintTab(c, Rect(0, 0, 40, 20), cxBordersAll, "Tab", cxbsNormal, true, nullptr, clBtnText, clBtnFace);
       }, {}},
  };
  for (Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    library.Calls.clear();
    cs.draw();
    EXPECT_EQ(library.Calls, cs.expected);
  }
}

TEST(ThemedPainterTest, PressedHeaderTextMovesOneRightAndDown) {
  TFakeThemeLibrary library;
  TPaintSurface s(60, 40);
  Themed()->DrawHeader(s.Canvas.get(), Rect(0, 0, 40, 18), Rect(2, 2, 38, 16), {}, cxBordersAll, cxbsPressed,
                       taCenter, vaCenter, false, true, "Col", nullptr, clBtnText, clBtnFace);
  auto texts = library.CallsOf("DrawThemeText");
  ASSERT_EQ(texts.size(), 1u);
  // The content rectangle (2, 2, 38, 16) is moved as a whole, not shrunk: each of its four values
  // grows by 1.
  EXPECT_EQ(texts[0].Rect, Rect(3, 3, 39, 17));
  EXPECT_EQ(texts[0].State, 3);
  EXPECT_EQ(texts[0].Text, L"Col");
  // The flags follow from the arguments: centred both ways, not multi-line and with an end
  // ellipsis. DT_VCENTER works only together with DT_SINGLELINE.
  EXPECT_EQ(texts[0].Flags, static_cast<unsigned long>(DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER | DT_VCENTER |
                                                       DT_SINGLELINE | DT_END_ELLIPSIS));
}

TEST(ThemedPainterTest, MetricsComeFromTheTheme) {
  TFakeThemeLibrary library;
  // Two different values, 4 and 11, show which theme query a metric rests on: border widths follow
  // the content inset, the expand glyph the part size.
  library.ContentInset = 4;
  library.PartSize = {11, 11};
  EXPECT_EQ(Themed()->GetButtonBorderWidth(cxbsNormal), 4);
  EXPECT_EQ(Themed()->GetHeaderBorderWidth(), 4);
  EXPECT_EQ(Themed()->GetFooterCellBorderWidth(), 4);
  EXPECT_EQ(Themed()->GetExpandGlyphSize(), 11);
  EXPECT_EQ(Themed()->GetExpandBoxSize(), 11);
  EXPECT_EQ(Themed()->GetFilterCloseGlyphSize(), (TSize{15, 15}));
  EXPECT_EQ(Themed()->GetCheckFrameWidth(), 0);
  EXPECT_EQ(Themed()->GetBorderWidth(), 1);
  EXPECT_EQ(Themed()->GetButtonFaceColor(cxbsNormal), static_cast<TColor>(library.Color));
  EXPECT_TRUE(Themed()->PaintsTabs(false));
  EXPECT_FALSE(Themed()->PaintsTabs(true));
  EXPECT_EQ(Themed()->GetTabAdjustment(false), 1);
  // The focus rectangle follows the content inset: 0 + 4 on the near sides and 30 - 4 = 26 on the
  // far ones.
  EXPECT_EQ(Themed()->GetButtonFocusRect(nullptr, Rect(0, 0, 30, 30)), Rect(4, 4, 26, 26));
}

TEST(ThemedPainterTest, SelectedTabGrowsAndItsCaptionIsCentred) {
  TFakeThemeLibrary library;
  TPaintSurface s(60, 40);
  Themed()->PaintTab(s.Canvas.get(), Rect(10, 0, 50, 20), {bTop}, "Page", cxbsPressed, false, nullptr, clBtnText,
                     clBtnFace);
  ASSERT_EQ(library.Calls.size(), 2u);
  // The selected tab covers its neighbours: 2 pixels more on the left and right and 1 at the
  // bottom, so (10, 0, 50, 20) becomes (8, 0, 52, 21).
  EXPECT_EQ(library.Calls[0], (TThemeCall{"DrawThemeBackground", L"Tab", 1, 3, Rect(8, 0, 52, 21)}));
  // The caption uses the widened tab but ends 2 pixels above its new bottom, 21 - 2 = 19.
  EXPECT_EQ(library.Calls[1].Rect, Rect(8, 0, 52, 19));
  EXPECT_EQ(library.Calls[1].Flags & (DT_CENTER | DT_VCENTER | DT_SINGLELINE),
            static_cast<unsigned long>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}
