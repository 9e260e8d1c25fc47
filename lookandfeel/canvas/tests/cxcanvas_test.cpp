// The canvas wrapper, regions and blend colours.
#include "lookandfeel/canvas/cxcanvas.h"

#include <gtest/gtest.h>

#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/tests/painttesting.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

// Draws on small paint surfaces through the canvas wrapper and checks the outcome by reading back
// single pixels, counts of a colour and the bounding box of whatever differs from the background.
// Rectangles are half-open, so Rect(2, 2, 12, 10) covers columns 2 to 11 and rows 2 to 9, and many
// expected pixels sit right on such an edge. Clip and region tests also ask the Win32 region calls
// directly, while the flag and blend colour tests compare plain values. Surfaces are made inside
// the test that uses them, so pens, clips and pixels do not carry over.
TEST(TcxCanvasTest, TextFlagsConvertBitByBit) {
  struct Case {
    const char* name;
    TcxTextFlags flags;
    unsigned expected;
  } cases[] = {
      {"nothing keeps the prefix off", 0, DT_NOPREFIX},
      {"left and top add nothing", cxtfAlignLeft | cxtfAlignTop, DT_NOPREFIX},
      {"right", cxtfAlignRight, DT_NOPREFIX | DT_RIGHT},
      {"centred both ways", cxtfAlignHCenter | cxtfAlignVCenter, DT_NOPREFIX | DT_CENTER | DT_VCENTER},
      {"word break adds the edit-control rule", cxtfWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {"show prefix removes no-prefix", cxtfShowPrefix | cxtfSingleLine, DT_SINGLELINE},
      {"ellipses and measuring", cxtfEndEllipsis | cxtfPathEllipsis | cxtfCalcRect,
       DT_NOPREFIX | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_CALCRECT},
      {"no clip, tabs, bottom", cxtfNoClip | cxtfExpandTabs | cxtfAlignBottom,
       DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS | DT_BOTTOM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole flag word is compared, so an extra bit fails just like a missing one. DT_LEFT and
    // DT_TOP are 0 in Win32, which is why left and top alignment leave no trace in the result.
    EXPECT_EQ(cxTextFlagsToDrawTextFlags(c.flags), c.expected);
  }
}

TEST(TcxCanvasTest, DrawBordersPaintsStripsInsideLaterSidesOverEarlier) {
  TPaintSurface s(20, 20);
  // With a width of 2 the left strip is columns 2 and 3, the right one columns 10 and 11, and the
  // bottom one rows 8 and 9. Left and top take the first colour, right and bottom the second, so
  // the pixels at shared corners reveal the painting order.
  s.Canvas->DrawBorders(Rect(2, 2, 12, 10), clRed, clBlue, cxBordersAll, 2);
  EXPECT_EQ(s.Pixel(2, 5), Rgb(clRed));    // left strip
  EXPECT_EQ(s.Pixel(3, 5), Rgb(clRed));
  EXPECT_EQ(s.Pixel(4, 5), Rgb(clWhite));  // inside
  EXPECT_EQ(s.Pixel(11, 5), Rgb(clBlue));  // right strip
  EXPECT_EQ(s.Pixel(11, 2), Rgb(clBlue));  // the right side paints over the top at the corner
  EXPECT_EQ(s.Pixel(2, 9), Rgb(clBlue));   // the bottom paints over the left
  EXPECT_EQ(s.Pixel(12, 5), Rgb(clWhite)); // nothing outside
  EXPECT_EQ(s.InkBounds(clWhite), Rect(2, 2, 12, 10));

  TPaintSurface only(20, 20);
  // Without a width argument the strip is one pixel thick: only row 2 is inked, so the box ends at
  // row 3. Any other side would stretch it to row 10 or keep it from matching.
  only.Canvas->DrawBorders(Rect(2, 2, 12, 10), clRed, clBlue, {bTop});
  EXPECT_EQ(only.InkBounds(clWhite), Rect(2, 2, 12, 3));
}

TEST(TcxCanvasTest, FrameRectWithDefaultColourKeepsTheBrush) {
  TPaintSurface s(10, 10);
  s.Canvas->GetBrush()->SetColor(clLime);
  // No colour is passed, so the frame has to take the lime that the brush holds.
  s.Canvas->FrameRect(Rect(1, 1, 9, 9));
  EXPECT_EQ(s.Pixel(1, 4), Rgb(clLime));
  EXPECT_EQ(s.Pixel(8, 8), Rgb(clLime));
  EXPECT_EQ(s.Pixel(4, 4), Rgb(clWhite));
  // Only the bottom side is repainted. Row 8, the last inside the rectangle, turns red while the
  // left column still shows the lime of the first call.
  s.Canvas->FrameRect(Rect(1, 1, 9, 9), clRed, 1, {bBottom});
  EXPECT_EQ(s.Pixel(4, 8), Rgb(clRed));
  EXPECT_EQ(s.Pixel(1, 4), Rgb(clLime));
}

TEST(TcxCanvasTest, DrawEdgeUsesTheRingColoursOfEachKind) {
  struct Case {
    const char* name;
    bool sunken, outer;
    TColor leftTop, rightBottom;
  } cases[] = {
      {"sunken outer", true, true, clBtnShadow, clBtnHighlight},
      {"sunken inner", true, false, cl3DDkShadow, cl3DLight},
      {"raised outer", false, true, cl3DLight, cl3DDkShadow},
      {"raised inner", false, false, clBtnHighlight, clBtnShadow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fuchsia makes an unpainted side stand out; on a white surface it could pass for a light
    // system colour.
    TPaintSurface s(10, 10, clFuchsia);
    s.Canvas->DrawEdge(Rect(0, 0, 10, 10), c.sunken, c.outer);
    // The probes sit at the middle of each side, away from the corners where two colours meet.
    EXPECT_EQ(s.Pixel(0, 5), Rgb(c.leftTop));
    EXPECT_EQ(s.Pixel(5, 0), Rgb(c.leftTop));
    EXPECT_EQ(s.Pixel(9, 5), Rgb(c.rightBottom));
    EXPECT_EQ(s.Pixel(5, 9), Rgb(c.rightBottom));
  }
}

TEST(TcxCanvasTest, DisabledTextIsEmbossedAndEmptyTextDrawsNothing) {
  TPaintSurface s(80, 30, clFuchsia);
  s.Canvas->DrawText("", Rect(0, 0, 80, 30), cxtfSingleLine, false);
  // A surface without any ink reports the all-zero rectangle.
  EXPECT_EQ(s.InkBounds(clFuchsia), TRect{});

  s.Canvas->GetBrush()->SetColor(clFuchsia);
  s.Canvas->GetFont()->SetColor(clRed);
  s.Canvas->DrawText("WW", Rect(0, 0, 80, 30), cxtfSingleLine, false);
  EXPECT_GT(s.Count(Rect(0, 0, 80, 30), clBtnHighlight), 0);
  EXPECT_GT(s.Count(Rect(0, 0, 80, 30), clBtnShadow), 0);
  // The highlight copy lies one pixel right and down of the shadow copy.
  auto bounds = [&](TColor color) {
    // The box starts inverted, so the first matching pixel sets all four edges. Right and bottom
    // take x + 1 and y + 1 to keep the rectangle half-open.
    TRect r{80, 30, 0, 0};
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x)
        if (s.Pixel(x, y) == Rgb(color)) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r;
  };
  TRect highlight = bounds(clBtnHighlight);
  TRect shadow = bounds(clBtnShadow);
  // The highlight's last column and row lie beyond the shadow copy, so the shadow cannot cover
  // them whichever copy is painted last.
  EXPECT_EQ(highlight.Right, shadow.Right + 1);
  EXPECT_EQ(highlight.Bottom, shadow.Bottom + 1);
  EXPECT_EQ(s.Canvas->GetFont()->Color(), clRed);  // restored
  EXPECT_EQ(s.Canvas->GetBrush()->Style(), bsSolid);
}

TEST(TcxCanvasTest, PlainRouteAlignsSingleLineText) {
  TPaintSurface s(200, 40, clWhite);
  s.Canvas->GetFont()->SetColor(clBlack);
  s.Canvas->GetBrush()->SetStyle(bsClear);
  int width = s.Canvas->TextWidth("Mm");
  s.Canvas->DrawText("Mm", Rect(0, 0, 200, 40), cxtfSingleLine | cxtfAlignRight | cxtfAlignBottom);
  TRect ink = s.InkBounds(clWhite);
  // The position checks below mean nothing without ink, so the test stops here if none was drawn.
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_LE(ink.Right, 200);
  // The ink may be narrower than the measured advance width, hence bounds instead of exact
  // positions. A top above 20 would mean the text reaches into the upper half and is not at the
  // bottom.
  EXPECT_GE(ink.Left, 200 - width);
  EXPECT_GT(ink.Top, 20);
}

TEST(TcxCanvasTest, CalcTextRectCentresTheMeasuredRectangle) {
  TPaintSurface s(10, 10);
  TSize size;
  s.Canvas->TextExtent("Qq", size);
  TRect r = Rect(0, 0, 200, 100);
  // The rectangle goes in as the area to align within and comes back as the text's own box. The
  // halves are whole-number divisions: a text 15 wide would start at (200 - 15) / 2 = 92.
  s.Canvas->CalcTextRect("Qq", r, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
  EXPECT_EQ(r.Width(), size.cx);
  EXPECT_EQ(r.Height(), size.cy);
  EXPECT_EQ(r.Left, (200 - size.cx) / 2);
  EXPECT_EQ(r.Top, (100 - size.cy) / 2);
}

TEST(TcxCanvasTest, ClipRegionWithoutClippingIsTheHugeRectangle) {
  TPaintSurface s(10, 10);
  // The caller owns the region that GetClipRegion returns.
  std::unique_ptr<TcxRegion> clip(s.Canvas->GetClipRegion());
  RECT box{};
  GetRgnBox(clip->Handle(), &box);
  EXPECT_EQ(box.right, 107374182);
  EXPECT_EQ(box.bottom, 107374182);
  EXPECT_FALSE(clip->GetIsEmpty());
}

TEST(TcxCanvasTest, SaveClipRegionPutsBackNestedClipsAndNoClipping) {
  TPaintSurface s(40, 40);
  HDC dc = s.Canvas->GetHandle();
  // A window origin, as a site painting a part of itself sets: saving and
  // restoring must not shift the clip.
  SetWindowOrgEx(dc, 5, 5, nullptr);
  // A rectangle of one pixel turns RectVisible, which answers true for any overlap, into an exact
  // test of that pixel.
  auto visible = [&s](int x, int y) { return s.Canvas->RectVisible(Rect(x, y, x + 1, y + 1)); };
  s.Canvas->SaveClipRegion();  // the device context clips nothing yet
  s.Canvas->IntersectClipRect(Rect(10, 10, 30, 30));
  // The second save holds the 10 to 30 square, so the restore after the exclusion has to bring
  // back (12, 12) but not (32, 32), which the outer clip still hides.
  s.Canvas->SaveClipRegion();
  s.Canvas->ExcludeClipRect(Rect(10, 10, 20, 20));
  EXPECT_FALSE(visible(12, 12));
  s.Canvas->RestoreClipRegion();
  EXPECT_TRUE(visible(12, 12));
  EXPECT_FALSE(visible(32, 32));
  // A second save at the same depth reuses the kept region afresh.
  s.Canvas->SaveClipRegion();
  s.Canvas->IntersectClipRect(Rect(10, 10, 12, 12));
  EXPECT_FALSE(visible(15, 15));
  s.Canvas->RestoreClipRegion();
  // Both probes lie in the saved 10 to 30 square but outside the 10 to 12 one. The pixel at 29 is
  // the last one inside, so a shifted or shrunken clip would show here.
  EXPECT_TRUE(visible(15, 15));
  EXPECT_TRUE(visible(29, 29));
  s.Canvas->RestoreClipRegion();
  // GetClipRgn needs an existing region to fill. It returns 0 when the device context has no clip
  // region and 1 when it has one, so 0 tells true absence from a very large clip.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, clip), 0);  // no clip region, not a huge one
  DeleteObject(clip);
  EXPECT_TRUE(visible(32, 32));
  // Three saves have been matched by three restores, so nothing is left to put back.
  EXPECT_THROW(s.Canvas->RestoreClipRegion(), EInvalidOperation);
}

TEST(TcxCanvasTest, SetClipRegionCombinesWithTheCurrentClip) {
  TPaintSurface s(20, 20);
  s.Canvas->SetClipRegion(new TcxRegion(Rect(0, 0, 10, 10)), rcmCopy);
  // The clip develops step by step: 0 to 10 cut with 5 to 20 leaves the square 5 to 10, the union
  // adds a separate square 0 to 3, and the difference punches the hole 6 to 8.
  s.Canvas->SetClipRegion(new TcxRegion(Rect(5, 5, 20, 20)), rcmIntersect);
  EXPECT_TRUE(s.Canvas->RectVisible(Rect(6, 6, 8, 8)));
  EXPECT_FALSE(s.Canvas->RectVisible(Rect(1, 1, 4, 4)));
  s.Canvas->SetClipRegion(new TcxRegion(Rect(0, 0, 3, 3)), rcmUnion);
  EXPECT_TRUE(s.Canvas->RectVisible(Rect(1, 1, 2, 2)));
  s.Canvas->SetClipRegion(new TcxRegion(Rect(6, 6, 8, 8)), rcmDifference);
  EXPECT_FALSE(s.Canvas->RectVisible(Rect(6, 6, 8, 8)));
  s.Canvas->GetBrush()->SetColor(clRed);
  // The fill covers the whole surface, so the clip alone decides what turns red: not the hole at
  // (7, 7), but (9, 9), and not (15, 15), which the intersection had cut away.
  s.Canvas->FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(s.Pixel(7, 7), Rgb(clWhite));
  EXPECT_EQ(s.Pixel(9, 9), Rgb(clRed));
  EXPECT_EQ(s.Pixel(15, 15), Rgb(clWhite));
}

TEST(TcxCanvasTest, TileBitmapAlignsToTheOriginAndAddsNoEmptyColumn) {
  TBitmap tile;
  tile.SetSize(4, 4);
  tile.Canvas()->Brush()->SetColor(clBlue);
  tile.Canvas()->FillRect(Rect(0, 0, 4, 4));
  // One red pixel in the tile's top left corner marks where each copy starts.
  tile.Canvas()->SetPixels(0, 0, clRed);
  TPaintSurface s(16, 16);
  // The rectangle starts in the middle of a tile: its corner (2, 2) shows the tile's own pixel (2,
  // 2), which is blue. Its right edge 12 is a multiple of 4, so one column of tiles too many would
  // begin exactly there.
  s.Canvas->TileBitmap(Rect(2, 2, 12, 8), &tile);
  EXPECT_EQ(s.InkBounds(clWhite), Rect(2, 2, 12, 8));
  EXPECT_EQ(s.Pixel(4, 4), Rgb(clRed));  // tiles start at multiples of 4
  EXPECT_EQ(s.Pixel(8, 4), Rgb(clRed));
  EXPECT_EQ(s.Pixel(2, 2), Rgb(clBlue));
  EXPECT_EQ(s.Pixel(12, 4), Rgb(clWhite));

  TBitmap empty;
  s.Canvas->TileBitmap(Rect(0, 0, 16, 16), &empty);  // nothing, no division by zero
}

TEST(TcxCanvasTest, InvertRectRestoresTheCopyMode) {
  TPaintSurface s(10, 10, clBlack);
  s.Canvas->InvertRect(Rect(2, 2, 4, 4));
  EXPECT_EQ(s.Pixel(3, 3), Rgb(clWhite));
  EXPECT_EQ(s.Pixel(5, 5), Rgb(clBlack));
  // The copy mode belongs to the underlying canvas, so a leftover inverting mode would change
  // later copies.
  EXPECT_EQ(s.Canvas->Canvas()->CopyMode(), cmSrcCopy);
}

TEST(TcxCanvasTest, GlyphsDrawTransparentlyAndGreyedWhenDisabled) {
  TBitmap glyph;
  glyph.SetSize(6, 6);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 6, 6));
  glyph.Canvas()->Brush()->SetColor(clBlack);
  // The glyph is a black 4 by 4 square inside a one-pixel fuchsia border, and fuchsia is then
  // named as the transparent colour.
  glyph.Canvas()->FillRect(Rect(1, 1, 5, 5));
  glyph.SetTransparentColor(clFuchsia);

  TPaintSurface enabled(10, 10, clWhite);
  enabled.Canvas->DrawGlyph(2, 2, &glyph);
  // Drawn at (2, 2), the black square lands on 3 to 7. A painted border would widen the box to 2
  // to 8.
  EXPECT_EQ(enabled.InkBounds(clWhite), Rect(3, 3, 7, 7));

  TPaintSurface background(10, 10, clWhite);
  background.Canvas->DrawGlyph(2, 2, &glyph, true, clYellow);
  // Glyph pixel (0, 0) is transparent, so the background colour passed in shows there.
  EXPECT_EQ(background.Pixel(2, 2), Rgb(clYellow));
  EXPECT_EQ(background.Pixel(4, 4), Rgb(clBlack));

  TPaintSurface disabled(10, 10, clWhite);
  disabled.Canvas->DrawGlyph(2, 2, &glyph, false);
  EXPECT_EQ(disabled.Count(Rect(0, 0, 10, 10), clBlack), 0);
  EXPECT_GT(disabled.Count(Rect(0, 0, 10, 10), clBtnShadow), 0);
}

TEST(TcxRegionTest, CombiningARectangleMatchesCombiningItsRegion) {
  struct Case {
    const char* name;
    TcxRegionCombineMode mode;
  } cases[] = {
      {"copy", rcmCopy}, {"union", rcmUnion}, {"difference", rcmDifference}, {"intersect", rcmIntersect}};
  // Twice in a row: the scratch region of the first rectangle must not
  // leak into the second.
  const TRect rects[] = {Rect(5, 5, 15, 15), Rect(-3, 8, 4, 30)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxRegion byRect(Rect(0, 0, 10, 10));
    TcxRegion byRegion(Rect(0, 0, 10, 10));
    for (const TRect& r : rects) {
      byRect.Combine(r, c.mode);
      byRegion.Combine(new TcxRegion(r), c.mode);
      // EqualRgn compares shapes, not handles. For intersect, the first rectangle leaves the
      // square 5 to 10 and the second, ending at column 4, empties it; a scratch region still
      // holding the first would keep the square.
      EXPECT_TRUE(EqualRgn(byRect.Handle(), byRegion.Handle()));
    }
  }
}

TEST(TcxRegionTest, CombineModesAndOwnership) {
  TcxRegion a(Rect(0, 0, 10, 10));
  EXPECT_FALSE(a.GetIsEmpty());
  // Subtracting an identical rectangle leaves a region that exists but covers nothing.
  a.Combine(new TcxRegion(Rect(0, 0, 10, 10)), rcmDifference);
  EXPECT_TRUE(a.GetIsEmpty());
  a.Combine(new TcxRegion(Rect(5, 5, 8, 8)), rcmCopy);
  a.Offset(10, 0);
  RECT box{};
  GetRgnBox(a.Handle(), &box);
  EXPECT_EQ(box.left, 15);
  TcxRegion kept(Rect(0, 0, 1, 1));
  // The region lives on the stack, so Combine must be told not to free it; the other calls hand
  // over regions made with new.
  a.Combine(&kept, rcmUnion, false);  // not freed
  EXPECT_FALSE(kept.GetIsEmpty());
  TcxRegion empty;
  EXPECT_TRUE(empty.GetIsEmpty());
  a.DestroyHandle();
  EXPECT_TRUE(a.GetIsEmpty());
}

TEST(TcxScreenCanvasTest, MeasuresWithoutAWindow) {
  TcxScreenCanvas canvas;
  EXPECT_GT(canvas.TextWidth("Hello"), 0);
  EXPECT_GT(canvas.FontHeight(canvas.GetFont()), 0);
}

TEST(BlendColorsTest, ChannelsBlendAndClamp) {
  TColor face = Rgb(clBtnFace);
  if (face == 0 || face == 0xFFFFFF) GTEST_SKIP() << "a black or white button face answers the highlight colour";
  // A colour holds red in the low byte, then green, then blue, hence the shifts 0, 8 and 16.
  auto channel = [](TColor c, int shift) { return (c >> shift) & 0xFF; };
  TColor blend = cxGetBlendColor(100, 0, 0);
  EXPECT_EQ(blend, face);
  TColor tripled = cxGetBlendColor(300, 0, 0);  // clamped at 255
  // At a weight of 300 percent a channel of 60 becomes 180, while one of 200 would be 600 and
  // stops at 255.
  for (int shift : {0, 8, 16}) EXPECT_EQ(channel(tripled, shift), std::min(255, 3 * static_cast<int>(channel(face, shift))));
  // Negative weights stop at 0 in the same way.
  EXPECT_EQ(cxGetBlendColor(-100, 0, 0), 0);
  EXPECT_EQ(cxGetPressedBlendColor(), cxGetNearestScreenColor(cxGetBlendColor(14, 44, 40)));
  EXPECT_EQ(cxGetHotBlendColor(), cxGetNearestScreenColor(cxGetBlendColor(-2, 30, 72)));
}
