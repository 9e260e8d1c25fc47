// The canvas, drawn on memory bitmaps and read back pixel by pixel.
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/region.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

namespace {
// A white 40x30 bitmap to draw on.
class CanvasTest : public ::testing::Test {
protected:
  // White is the background that InkBounds and CountPixels measure against, so tests that look for
  // ink draw in other colours.
  void SetUp() override { Bitmap = MakeBitmap(40, 30, clWhite); }
  // Looks up the canvas at each call, so a test may replace Bitmap halfway and go on. The new
  // bitmap brings a new canvas, whose font, brush and pen have to be set again.
  TCanvas& Canvas() { return *Bitmap->Canvas(); }
  TColor At(int x, int y) { return Canvas().Pixels(x, y); }
  std::unique_ptr<TBitmap> Bitmap;
};
} // namespace

TEST_F(CanvasTest, FillRectFillsExactlyTheRectangleWithTheBrush) {
  Canvas().Brush()->SetColor(clRed);
  Canvas().FillRect(Rect(5, 6, 15, 10));
  // Right and bottom are not part of a rectangle: 15 - 5 = 10 columns by 10 - 6 = 4 rows. The
  // bounds show that nothing lies outside, the count that nothing is missing inside.
  EXPECT_EQ(InkBounds(*Bitmap, clWhite), Rect(5, 6, 15, 10));
  EXPECT_EQ(CountPixels(*Bitmap, clRed), 10 * 4);
  // A changed brush is selected afresh for the next fill.
  Canvas().Brush()->SetColor(clBlue);
  Canvas().FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(At(1, 1), clBlue);
  EXPECT_EQ(At(5, 6), clRed);
  // System colours resolve.
  Canvas().Brush()->SetColor(clBtnFace);
  Canvas().FillRect(Rect(20, 20, 21, 21));
  // What the system colour looks like depends on the desktop's settings, so the expected value is
  // looked up and not written out.
  EXPECT_EQ(At(20, 20), ColorToRGB(clBtnFace));
}

TEST_F(CanvasTest, FramesOutlinesAndLinesKeepToTheirEdges) {
  Canvas().Brush()->SetColor(clGreen);
  Canvas().FrameRect(Rect(2, 2, 10, 8));
  EXPECT_EQ(At(2, 2), clGreen);
  EXPECT_EQ(At(9, 7), clGreen);   // the last column and row inside
  EXPECT_EQ(At(10, 7), clWhite);  // right edge excluded
  EXPECT_EQ(At(5, 5), clWhite);   // hollow
  // The frame is 8 wide and 6 high: two full rows of 8, and two columns of 4 that leave out the
  // corners already counted.
  EXPECT_EQ(CountPixels(*Bitmap, clGreen), 2 * 8 + 2 * 4);

  Canvas().Pen()->SetColor(clNavy);
  Canvas().Brush()->SetColor(clYellow);
  // Unlike FrameRect, this uses both tools, the pen for the outline and the brush for the inside.
  // The outline lies within the bounds, so the last column is 29 and the last row 7.
  Canvas().Rectangle(20, 2, 30, 8);
  EXPECT_EQ(At(20, 2), clNavy);
  EXPECT_EQ(At(29, 7), clNavy);
  EXPECT_EQ(At(25, 5), clYellow);
  EXPECT_EQ(At(30, 5), clWhite);

  Canvas().Pen()->SetColor(clMaroon);
  Canvas().MoveTo(2, 20);
  Canvas().LineTo(12, 20);
  EXPECT_EQ(At(2, 20), clMaroon);
  EXPECT_EQ(At(11, 20), clMaroon);
  EXPECT_EQ(At(12, 20), clWhite);  // the end point is not drawn
  EXPECT_EQ(Canvas().PenPos(), Point(12, 20));

  Canvas().Pen()->SetWidth(3);
  Canvas().MoveTo(20, 20);
  Canvas().LineTo(30, 20);
  // Centred on row 20, the pen covers rows 19 to 21, and Bottom is the row after the last. The
  // other shapes end higher up and do not affect the result.
  EXPECT_EQ(InkBounds(*Bitmap, clWhite).Bottom, 22);  // a 3-pixel pen is 3 rows thick
}

TEST_F(CanvasTest, PixelsReadAndWriteAndClearBrushesLeaveTheBackground) {
  Canvas().SetPixels(3, 4, clPurple);
  EXPECT_EQ(At(3, 4), clPurple);
  EXPECT_EQ(At(100, 100), -1);  // outside the surface

  Canvas().Brush()->SetStyle(bsClear);
  Canvas().Pen()->SetColor(clBlack);
  Canvas().Rectangle(10, 10, 20, 20);
  EXPECT_EQ(At(15, 15), clWhite);
  EXPECT_EQ(At(10, 10), clBlack);
  // A colour makes the brush solid again.
  Canvas().Brush()->SetColor(clLime);
  EXPECT_EQ(Canvas().Brush()->Style(), bsSolid);

  Canvas().Brush()->SetStyle(bsCross);
  Canvas().Brush()->SetColor(clBlack);
  // The style has to be set after the colour, because setting a colour makes the brush solid.
  Canvas().Brush()->SetStyle(bsCross);
  Canvas().FillRect(Rect(22, 0, 38, 16));
  int black = 0, white = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 22; x < 38; ++x) (At(x, y) == clBlack ? black : white)++;
  EXPECT_GT(black, 0);  // hatch lines
  EXPECT_GT(white, 0);  // and the background between them
}

TEST_F(CanvasTest, TextLandsWhereItsMetricsSay) {
  Canvas().Font()->SetColor(clBlack);
  Canvas().Brush()->SetStyle(bsClear);
  // A tall letter and one that goes below the line, so that the ink takes up much of the cell's
  // height for the checks below.
  const char* text = "Hxg";
  TSize size = Canvas().TextExtent(text);
  EXPECT_EQ(size.cx, Canvas().TextWidth(text));
  EXPECT_EQ(size.cy, Canvas().TextHeight(text));
  // With an empty or tiny cell the comparisons below would say nothing, so the test stops here.
  ASSERT_GT(size.cx, 5);
  ASSERT_GT(size.cy, 5);
  Canvas().TextOut(4, 3, text);
  TRect ink = InkBounds(*Bitmap, clWhite);
  SaveForLooking(*Bitmap, "text");
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_GE(ink.Left, 4);
  EXPECT_LE(ink.Right, 4 + size.cx);
  EXPECT_GE(ink.Top, 3);
  EXPECT_LE(ink.Bottom, 3 + size.cy);
  // Most of the cell is used: the text is not drawn somewhere else or tiny.
  EXPECT_GT(ink.Width(), size.cx / 2);
  EXPECT_GT(ink.Height(), size.cy / 2);
  // The pen moves on by the width of the text and stays at its top, so text written next can start
  // there.
  EXPECT_EQ(Canvas().PenPos(), Point(4 + size.cx, 3));
}

TEST_F(CanvasTest, OpaqueTextFillsItsCellWithTheBrushAndTextRectClips) {
  Canvas().Font()->SetColor(clBlack);
  Canvas().Brush()->SetColor(clAqua);
  TSize size = Canvas().TextExtent("W");
  Canvas().TextOut(0, 0, "W");
  // With a solid brush the whole cell is painted, not just the letter, so the bounds are exactly
  // the measured size.
  EXPECT_EQ(InkBounds(*Bitmap, clWhite), Rect(0, 0, size.cx, size.cy));

  // A clean bitmap, because the cell just painted would count in the bounds below. Font and brush
  // are set again since they belonged to the old canvas.
  Bitmap = MakeBitmap(40, 30, clWhite);
  Canvas().Font()->SetColor(clBlack);
  Canvas().Brush()->SetColor(clAqua);
  // The text starts at (8, 8), above and to the left of the rectangle, and runs out of it on the
  // right. Bounds equal to the rectangle show that it is clipped at its edges and filled up to
  // them.
  Canvas().TextRect(Rect(10, 10, 14, 14), 8, 8, "WWWW");
  EXPECT_EQ(InkBounds(*Bitmap, clWhite), Rect(10, 10, 14, 14));
}

TEST_F(CanvasTest, DrawTextMeasuresWhatItDraws) {
  Canvas().Font()->SetColor(clBlack);
  Canvas().Brush()->SetStyle(bsClear);
  // Starts empty at (2, 2). With DT_CALCRECT the call only extends the rectangle to the size of
  // the text, which is why it is passed as a variable.
  TRect measured = Rect(2, 2, 2, 2);
  int height = Canvas().DrawText("Ab", measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(height, measured.Height());
  EXPECT_EQ(measured.Width(), Canvas().TextWidth("Ab"));
  EXPECT_EQ(InkBounds(*Bitmap, clWhite), TRect{});  // measuring draws nothing

  TRect box = Rect(0, 0, 40, 30);
  // DT_BOTTOM works only together with DT_SINGLELINE. The ink has to lie in a cell of the measured
  // size, pushed into the bottom right corner of the 40 x 30 box.
  Canvas().DrawText("Ab", box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  TRect ink = InkBounds(*Bitmap, clWhite);
  EXPECT_LE(ink.Right, 40);
  EXPECT_GE(ink.Left, 40 - measured.Width());
  EXPECT_GE(ink.Top, 30 - measured.Height());
}

TEST_F(CanvasTest, TextFollowsTheFontWhetherItsHandleIsKeptOrReplaced) {
  // Wider than the fixture's bitmap, to hold three letters side by side at 2, 30 and 55.
  Bitmap = MakeBitmap(80, 40, clWhite);
  TFont red;
  red.SetName("Arial");
  red.SetSize(14);
  red.SetColor(clRed);
  Canvas().Brush()->SetStyle(bsClear);
  Canvas().SetFont(&red);
  Canvas().TextOut(2, 2, "W");
  EXPECT_GT(CountPixels(*Bitmap, clRed), 0);
  // The same font in another colour keeps the selected handle.
  TFont blue;
  // Since only the colour differs, the handle gives no sign of a change; the canvas has to pass on
  // the new text colour all the same.
  blue.Assign(&red);
  blue.SetColor(clBlue);
  Canvas().SetFont(&blue);
  Canvas().TextOut(30, 2, "W");
  EXPECT_GT(CountPixels(*Bitmap, clBlue), 0);
  // Raw drawing between two canvas texts does not leave its colour behind.
  SetTextColor(Canvas().Handle(), RGB(0, 255, 0));
  Canvas().Font()->SetColor(clRed);
  // Counted just before drawing, because the first letter is red already and a plain check for red
  // would pass without the new one.
  const int redBefore = CountPixels(*Bitmap, clRed);
  Canvas().TextOut(55, 2, "W");
  EXPECT_GT(CountPixels(*Bitmap, clRed), redBefore);
  EXPECT_EQ(CountPixels(*Bitmap, clLime), 0);
  // A handle adopted under the canvas is the one drawn with.
  const int height = Canvas().TextHeight("W");
  LOGFONTW lf{};
  GetObjectW(Canvas().Font()->Handle(), sizeof lf, &lf);
  // lfHeight may be negative, and doubling keeps its sign. The check below asks for more than one
  // and a half times the height, not exactly twice, as font metrics are rounded.
  lf.lfHeight *= 2;
  Canvas().Font()->SetHandle(CreateFontIndirectW(&lf));
  EXPECT_GT(Canvas().TextHeight("W"), height * 3 / 2);
}

TEST_F(CanvasTest, ClippingLimitsDrawing) {
  Canvas().IntersectClipRect(Rect(10, 10, 20, 20));
  EXPECT_EQ(Canvas().ClipRect(), Rect(10, 10, 20, 20));
  // This rectangle shares just the pixel (10, 10) with the clip area; the next one ends right
  // before it and shares none.
  EXPECT_TRUE(Canvas().RectVisible(Rect(0, 0, 11, 11)));
  EXPECT_FALSE(Canvas().RectVisible(Rect(0, 0, 10, 10)));
  Canvas().ExcludeClipRect(Rect(10, 10, 12, 12));
  Canvas().Brush()->SetColor(clRed);
  Canvas().FillRect(Rect(0, 0, 40, 30));
  EXPECT_EQ(InkBounds(*Bitmap, clWhite), Rect(10, 10, 20, 20));
  // 10 x 10 less the excluded 2 x 2 corner. The bounds above stay whole, because the rest of row
  // 10 and column 10 is still painted.
  EXPECT_EQ(CountPixels(*Bitmap, clRed), 100 - 4);

  // Empty when no clip region is set, as the check after SetClipRegion(nullptr) shows; an empty
  // optional means that drawing is not limited.
  std::optional<TRegion> clip = Canvas().ClipRegion();
  ASSERT_TRUE(clip.has_value());
  EXPECT_FALSE(clip->Contains(Point(11, 11)));
  EXPECT_TRUE(clip->Contains(Point(15, 15)));
  Canvas().SetClipRegion(nullptr);
  EXPECT_FALSE(Canvas().ClipRegion().has_value());
  TRegion ellipse = TRegion::Elliptic(Rect(0, 0, 40, 30));
  // Only the left half of the ellipse remains, so (25, 15) lies inside the ellipse but beyond the
  // cut at column 20.
  ellipse.Combine(TRegion(Rect(0, 0, 20, 30)), TRegionOperation::Intersect);
  Canvas().SetClipRegion(&ellipse);
  Canvas().Brush()->SetColor(clBlue);
  Canvas().FillRect(Rect(0, 0, 40, 30));
  EXPECT_EQ(At(0, 0), clWhite);    // outside the ellipse
  EXPECT_EQ(At(19, 15), clBlue);   // inside both
  EXPECT_NE(At(25, 15), clBlue);   // right of the cut
}

TEST_F(CanvasTest, CopyRectAndStretchDrawScale) {
  // Four different colours, so that a swapped row or column shows in the result.
  auto source = MakeBitmap(2, 2, clWhite);
  source->Canvas()->SetPixels(0, 0, clRed);
  source->Canvas()->SetPixels(1, 0, clLime);
  source->Canvas()->SetPixels(0, 1, clBlue);
  source->Canvas()->SetPixels(1, 1, clBlack);
  // Doubled in both directions, each source pixel covers a 2 x 2 block: red takes columns 10 and
  // 11 in rows 10 and 11. (14, 14) is the first pixel beyond the target.
  Canvas().StretchDraw(Rect(10, 10, 14, 14), source.get());
  struct Case {
    int x, y;
    TColor color;
  } cases[] = {{10, 10, clRed}, {11, 11, clRed}, {12, 10, clLime}, {13, 11, clLime},
               {10, 12, clBlue}, {11, 13, clBlue}, {12, 12, clBlack}, {13, 13, clBlack}, {14, 14, clWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(At(c.x, c.y), c.color);
  }
  Canvas().Draw(0, 0, source.get());
  EXPECT_EQ(At(1, 0), clLime);
  EXPECT_EQ(At(2, 0), clWhite);

  // The copy mode belongs to the canvas drawn on. Inverting red, 0x0000FF as a TColor, gives
  // 0xFFFF00.
  Canvas().SetCopyMode(cmNotSrcCopy);
  Canvas().CopyRect(Rect(20, 20, 21, 21), source->Canvas(), Rect(0, 0, 1, 1));
  EXPECT_EQ(At(20, 20), 0xFFFF00);  // not red
}

TEST_F(CanvasTest, BrushCopyReplacesOrLeavesOutOneColour) {
  auto glyph = MakeBitmap(4, 4, clFuchsia);
  glyph->Canvas()->Brush()->SetColor(clBlack);
  // A black 2 x 2 centre, which leaves a fuchsia border of 16 - 4 = 12 pixels.
  glyph->Canvas()->FillRect(Rect(1, 1, 3, 3));
  Canvas().Brush()->SetColor(clGreen);
  Canvas().FillRect(Rect(0, 0, 40, 30));

  // The brush's style decides what BrushCopy does with the given colour: a clear brush leaves
  // those pixels out, a solid one paints them in its own colour. Setting yellow below makes the
  // brush solid again.
  Canvas().Brush()->SetStyle(bsClear);
  Canvas().BrushCopy(Rect(0, 0, 4, 4), glyph.get(), Rect(0, 0, 4, 4), clFuchsia);
  EXPECT_EQ(At(0, 0), clGreen);  // the fuchsia pixels let the background show
  EXPECT_EQ(At(1, 1), clBlack);
  EXPECT_EQ(CountPixels(*Bitmap, clFuchsia), 0);

  Canvas().Brush()->SetColor(clYellow);
  // From 4 x 4 to 8 x 8: the black centre, 1 to 2 in the source, covers columns 12 to 15 and rows
  // 2 to 5. The checks take its two outer corners and the pixel just past it.
  Canvas().BrushCopy(Rect(10, 0, 18, 8), glyph.get(), Rect(0, 0, 4, 4), clFuchsia);
  EXPECT_EQ(At(10, 0), clYellow);  // replaced by the brush, stretched
  EXPECT_EQ(At(11, 1), clYellow);
  EXPECT_EQ(At(12, 2), clBlack);
  EXPECT_EQ(At(15, 5), clBlack);
  EXPECT_EQ(At(16, 6), clYellow);
  EXPECT_EQ(CountPixels(*glyph, clFuchsia), 12);  // the source is untouched
}

TEST_F(CanvasTest, PatternBrushesCopyTheirBitmap) {
  auto pattern = std::make_unique<TBitmap>();
  pattern->SetSize(2, 2);
  pattern->Canvas()->SetPixels(0, 0, clRed);
  pattern->Canvas()->SetPixels(1, 0, clBlue);
  pattern->Canvas()->SetPixels(0, 1, clBlue);
  pattern->Canvas()->SetPixels(1, 1, clRed);
  Canvas().Brush()->SetBitmap(pattern.get());
  pattern.reset();  // the brush has its own copy
  // The 2 x 2 pattern repeats, so (2, 0) looks like (0, 0), and (3, 3) like (1, 1).
  Canvas().FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(1, 0), clBlue);
  EXPECT_EQ(At(2, 0), clRed);
  EXPECT_EQ(At(3, 3), clRed);
  // Without a bitmap the brush paints plain colours again.
  Canvas().Brush()->SetBitmap(nullptr);
  Canvas().Brush()->SetColor(clLime);
  Canvas().FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(At(1, 0), clLime);
}

TEST_F(CanvasTest, BrushesGoingBackToEarlierSettingsPaintThem) {
  // The brush keeps a few handles of earlier settings; each step fills a
  // cell of its own and must show its own settings, never a kept handle's.
  TBrush* brush = Canvas().Brush();
  // The steps share one brush and build on each other, so their order is part of the test: moving
  // or removing one changes which earlier handles are still kept when a later one runs.
  struct Step {
    const char* name;
    std::function<void()> change;
    TColor expected;  // clWhite: the background left alone
  } steps[] = {
      {"red", [&] { brush->SetColor(clRed); }, clRed},
      {"blue", [&] { brush->SetColor(clBlue); }, clBlue},
      {"back to red", [&] { brush->SetColor(clRed); }, clRed},
      {"clear", [&] { brush->SetStyle(bsClear); }, clWhite},
      {"red again makes it solid", [&] { brush->SetColor(clRed); }, clRed},
      {"clear again", [&] { brush->SetStyle(bsClear); }, clWhite},
      {"lime", [&] { brush->SetColor(clLime); }, clLime},
      {"yellow", [&] { brush->SetColor(clYellow); }, clYellow},
      {"fuchsia", [&] { brush->SetColor(clFuchsia); }, clFuchsia},
      {"aqua", [&] { brush->SetColor(clAqua); }, clAqua},
      {"navy", [&] { brush->SetColor(clNavy); }, clNavy},
      {"red after the oldest were dropped", [&] { brush->SetColor(clRed); }, clRed},
      {"yellow kept", [&] { brush->SetColor(clYellow); }, clYellow},
      {"yellow after an adopted pattern brush", [&] {
         // The brush is set to yellow when it adopts the green pattern. If that handle were
         // remembered as the one for yellow, the last SetColor would find it and the cell would
         // turn out green.
         auto pattern = MakeBitmap(2, 2, clGreen);
         brush->SetHandle(CreatePatternBrush(pattern->Handle()));
         brush->SetColor(clBlack);   // drops the adopted handle
         brush->SetColor(clYellow);  // and must not find it here
       }, clYellow},
  };
  int cell = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // Ten cells of 4 x 4 to a row of the 40-pixel bitmap: cell 12 is column 2 of row 1, Rect(8, 4,
    // 12, 8). A cell is used once, so white after a clear step really means that nothing was
    // painted.
    TRect r = Rect(cell % 10 * 4, cell / 10 * 4, cell % 10 * 4 + 4, cell / 10 * 4 + 4);
    Canvas().FillRect(r);
    EXPECT_EQ(At(r.Left, r.Top), step.expected);
    EXPECT_EQ(At(r.Right - 1, r.Bottom - 1), step.expected);
    ++cell;
  }
  // Going back and forth between two colours makes no new brush.
  brush->SetColor(clRed);
  HBRUSH red = brush->Handle();
  brush->SetColor(clBlue);
  // Asked for so that there is a real blue brush between the two red ones; otherwise red's handle
  // might simply never have been replaced.
  brush->Handle();
  brush->SetColor(clRed);
  EXPECT_EQ(brush->Handle(), red);
}

TEST(Canvas, NeedsADeviceContextAndTakesOneFromOutside) {
  TCanvas canvas;
  EXPECT_RAISES(EInvalidOperation, canvas.FillRect(Rect(0, 0, 1, 1)), "Canvas does not allow drawing");
  auto bitmap = MakeBitmap(4, 4, clWhite);
  HDC dc = CreateCompatibleDC(nullptr);
  // The previous bitmap of the DC is remembered, because it has to be put back before the DC is
  // deleted.
  HGDIOBJ old = SelectObject(dc, bitmap->Handle());
  canvas.Lock();
  canvas.SetHandle(dc);
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(Rect(1, 1, 2, 2));
  // Detaches the canvas, which must then take its own tools out of the DC. The DC itself stays
  // with the test, which deletes it below.
  canvas.SetHandle(nullptr);
  canvas.Unlock();
  // The canvas gave the DC its stock objects back: our brush is free to go.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(HOLLOW_BRUSH));
  // A bitmap can be selected into only one DC at a time, so it has to leave this one before its
  // own canvas reads the pixels below.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clWhite);
}

TEST(Canvas, DrawingNotifiesAndLockingNests) {
  auto bitmap = MakeBitmap(4, 4, clWhite);
  TCanvas* canvas = bitmap->Canvas();
  std::vector<std::string> log;
  canvas->OnChanging = [&log](TObject*) { log.push_back("changing"); };
  canvas->OnChange = [&log](TObject*) { log.push_back("changed"); };
  int pictureChanges = 0;
  bitmap->OnChange = [&pictureChanges](TObject*) { ++pictureChanges; };
  canvas->FillRect(Rect(0, 0, 1, 1));
  canvas->TextExtent("x");  // measuring is not a change
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "changed"}));

  canvas->Lock();
  canvas->Lock();
  EXPECT_EQ(canvas->LockCount(), 2);
  // The same thread already holds the lock, so TryLock succeeds and adds a third level; hence the
  // three calls to Unlock.
  EXPECT_TRUE(canvas->TryLock());
  canvas->Unlock();
  canvas->Unlock();
  canvas->Unlock();
  EXPECT_EQ(canvas->LockCount(), 0);
}

TEST(GraphicsTools, FontAssignKeepsTheHandleOnlyWhereItIsTheSameFont) {
  TFont source;
  source.SetName("Arial");
  source.SetSize(10);
  TFont font;
  int changes = 0;
  font.OnChange = [&changes](TObject*) { ++changes; };
  struct TCase {
    const char* name;
    std::function<void(TFont&)> change;  // applied to the source before Assign
    bool sameHandle;
  };
  const TCase cases[] = {
      {"equal font", [](TFont&) {}, true},
      {"colour only", [](TFont& f) { f.SetColor(clRed); }, true},
      {"style", [](TFont& f) { f.SetStyle({fsBold}); }, false},
      {"size", [](TFont& f) { f.SetSize(14); }, false},
      {"name", [](TFont& f) { f.SetName("Courier New"); }, false},
      {"character set", [](TFont& f) { f.SetCharset(RUSSIAN_CHARSET); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFont other;
    other.Assign(&source);
    c.change(other);
    // Puts the font back to the source, so that each case starts from the same settings and does
    // not depend on the one before. The counter is reset afterwards, because this Assign notifies
    // too.
    font.Assign(&source);
    HFONT before = font.Handle();
    changes = 0;
    font.Assign(&other);
    EXPECT_EQ(changes, 1);  // listeners hear of every Assign
    EXPECT_EQ(font.Handle() == before, c.sameHandle);
    LOGFONTW lf{};
    // The font's description is read back from GDI: whether the handle was kept or made anew, it
    // has to match the assigned settings. A failed read would leave zeros to compare, hence the
    // ASSERT.
    ASSERT_EQ(GetObjectW(font.Handle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, other.Height());
    EXPECT_EQ(lf.lfWeight, other.Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(lf.lfCharSet, other.Charset());
    EXPECT_STREQ(lf.lfFaceName, Utf8ToWide(other.Name()).c_str());
    EXPECT_EQ(font.Color(), other.Color());
  }

  // An adopted handle may carry more than a font's settings (here a
  // rotation): assigning the same settings makes a plain handle.
  LOGFONTW rotated{};
  GetObjectW(source.Handle(), sizeof rotated, &rotated);
  // In tenths of a degree, so a quarter turn. No setter used here covers it, so comparing the
  // font's settings alone would take both fonts for equal.
  rotated.lfEscapement = rotated.lfOrientation = 900;
  TFont adopted;
  adopted.SetHandle(CreateFontIndirectW(&rotated));
  HFONT adoptedHandle = adopted.Handle();
  adopted.Assign(&source);
  LOGFONTW lf{};
  GetObjectW(adopted.Handle(), sizeof lf, &lf);
  EXPECT_NE(adopted.Handle(), adoptedHandle);
  EXPECT_EQ(lf.lfEscapement, 0);

  // A canvas whose font was assigned an equal one still draws with it.
  std::unique_ptr<TBitmap> bitmap = MakeBitmap(60, 30, clWhite);
  TCanvas& canvas = *bitmap->Canvas();
  canvas.SetFont(&source);
  // Two separate measurements in one TSize: the width of four letters and the height of one.
  const TSize wide = {canvas.TextWidth("WWWW"), canvas.TextHeight("W")};
  canvas.SetFont(&source);
  EXPECT_EQ(canvas.TextWidth("WWWW"), wide.cx);
  TFont bigger;
  bigger.Assign(&source);
  bigger.SetSize(20);
  canvas.SetFont(&bigger);
  EXPECT_GT(canvas.TextHeight("W"), wide.cy);
}

TEST(GraphicsTools, DefaultsAndChangesOfFontsPensAndBrushes) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Size(), 8);
  // Negative, as GDI measures the height of the characters without the space above them. At 96
  // pixels per inch, 8 points give 8 * 96 / 72 = 10.67, rounded to 11, so the height is -11.
  EXPECT_EQ(font.Height(), -MulDiv(8, font.PixelsPerInch(), 72));
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
  EXPECT_TRUE(font.Style().Empty());

  int changes = 0;
  font.OnChange = [&changes](TObject*) { ++changes; };
  HFONT first = font.Handle();
  font.SetColor(clRed);  // colour is not part of the handle
  EXPECT_EQ(font.Handle(), first);
  font.SetStyle({fsBold, fsItalic});
  HFONT bold = font.Handle();
  EXPECT_NE(bold, first);
  LOGFONTW lf{};
  GetObjectW(bold, sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfItalic);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -MulDiv(12, font.PixelsPerInch(), 72));
  // One each for colour, style and size; asking for a handle does not count as a change.
  EXPECT_EQ(changes, 3);
  font.SetStyle({fsBold, fsItalic});  // same value: no change
  EXPECT_EQ(changes, 3);
  EXPECT_THROW(font.SetName(""), EInvalidOperation);
  // A LOGFONTW holds 32 characters of face name including the closing zero, so 31 is the longest
  // that fits.
  EXPECT_THROW(font.SetName(std::string(32, 'x')), EInvalidOperation);

  TFont copy;
  // Set before Assign, so that the two fonts differ in resolution when the settings are copied.
  // Copying the height in pixels would halve the size to 6 points.
  copy.SetPixelsPerInch(font.PixelsPerInch() * 2);
  copy.Assign(&font);
  EXPECT_EQ(copy.Size(), 12);  // another resolution keeps the size in points
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_EQ(copy.Style(), (TFontStyles{fsBold, fsItalic}));

  TFont adopted;
  // lf was read from the bold italic handle above, so the adopted font has to get its style back
  // from the weight and italic fields of the handle.
  adopted.SetHandle(font.Handle() ? static_cast<HFONT>(CreateFontIndirectW(&lf)) : nullptr);
  EXPECT_EQ(adopted.Style(), (TFontStyles{fsBold, fsItalic}));

  TPen pen;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  // A width of 0 is not taken over: the pen stays at 1.
  pen.SetWidth(0);
  EXPECT_EQ(pen.Width(), 1);
  TBrush brush;
  EXPECT_EQ(brush.Color(), clWhite);
  EXPECT_EQ(brush.Style(), bsSolid);
}
