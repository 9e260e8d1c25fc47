// Editor painting: frames by border style, button frames and contents,
// arrows, polylines and the centring and size rules.
#include "editors/painting/editpainting.h"

#include <gtest/gtest.h>

#include "editors/properties/tests/edittesting.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Paints editor parts into a small bitmap and checks the result by reading single pixels or
// counting the pixels of one colour in a rectangle. The fixture lays a recognisable paper colour
// first, so a pixel that still holds it shows where nothing was painted. The pixel tests fill the
// shared view by hand, or by a layout calculation in one of them, then call a painting function
// and sample the bitmap. Those that run several drawings call SetUp again in between, which renews
// the pixels and the canvas but not the view. The rules for centring and arrow sizes are plain
// arithmetic and need no bitmap.
constexpr TColor kPaper = 0xFF00FF;  // what the bitmap holds before painting

// A bitmap filled with paper and a family canvas over it.
class PaintingTest : public ::testing::Test {
protected:
  // Tests also call this between drawings. View keeps its fields across such a call, so a later
  // case must set back what an earlier one changed. The bitmap's brush is left in the paper
  // colour, which SolidFillsMatchABrushFillWithinTheClip relies on to wipe the bitmap with
  // FillRect alone.
  void SetUp() override {
    Bitmap.SetSize(80, 30);
    Bitmap.Canvas()->Brush()->SetColor(kPaper);
    Bitmap.Canvas()->FillRect({0, 0, 80, 30});
    Canvas = std::make_unique<TcxCanvas>(Bitmap.Canvas());
  }
  TColor At(int x, int y) { return Bitmap.Canvas()->Pixels(x, y); }
  // System colours such as clBtnFace are symbolic values, while a pixel read back is a real RGB
  // value, so expected colours are resolved before comparing. kPaper is already plain RGB and can
  // be compared directly.
  static TColor Rgb(TColor c) { return ColorToRGB(c); }
  // Right and Bottom are exclusive, as in the painting calls: {0, 3, 9, 4} is the single row 3,
  // columns 0 to 8.
  int Count(const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(x, y) == Rgb(color)) ++n;
    return n;
  }
  // One button of `kind` covering bounds.
  TcxEditButtonViewInfo* OneButton(TcxEditButtonKind kind, const TRect& bounds) {
    View.SetButtonCount(1);
    TcxEditButtonViewInfo* b = View.Button(0);
    b->Kind = kind;
    b->Bounds = b->VisibleBounds = bounds;
    b->State = ebsNormal;
    return b;
  }
  // Declared before Canvas, which wraps this bitmap's canvas: members are destroyed in reverse
  // order, so the wrapper goes first.
  TBitmap Bitmap;
  std::unique_ptr<TcxCanvas> Canvas;
  TcxCustomEditViewInfo View;
};

TEST_F(PaintingTest, FramesByBorderStyle) {
  struct Case {
    const char* name;
    TcxContainerBorderStyle style;
    // Expected colours on the diagonal: outer at (0, 0), second at (1, 1), inner at (2, 2), where
    // the content begins, and lastCorner at (39, 19), the last pixel inside the bounds. The single
    // frame has paper outside and red at (1, 1), so its line lies one pixel in from the bounds.
    TColor outer, second, inner, lastCorner;
  };
  const Case cases[] = {
      {"none", cbsNone, kPaper, kPaper, clWindow, kPaper},
      {"single", cbsSingle, kPaper, clRed, clWindow, kPaper},
      {"thick", cbsThick, clRed, clRed, clWindow, clRed},
      {"flat", cbsFlat, clBtnShadow, clBtnFace, clWindow, clBtnHighlight},
      {"3-D", cbs3D, clBtnShadow, cl3DDkShadow, clWindow, clBtnHighlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh paper for each style; otherwise the paper expected by one case could be covered by the
    // frame of the case before.
    SetUp();
    View.Bounds = {0, 0, 40, 20};
    View.ContentRect = {2, 2, 38, 18};
    View.BorderStyle = c.style;
    View.BorderColor = clRed;
    View.SetBackgroundColor(clWindow);
    cxDrawCustomEdit(Canvas.get(), &View, true, 0);
    EXPECT_EQ(At(0, 0), Rgb(c.outer));
    EXPECT_EQ(At(1, 1), Rgb(c.second));
    EXPECT_EQ(At(2, 2), Rgb(c.inner));
    EXPECT_EQ(At(39, 19), Rgb(c.lastCorner));
    EXPECT_EQ(At(40, 20), kPaper);  // nothing outside the bounds
  }
}

TEST_F(PaintingTest, EllipsisDotsBySize) {
  struct Case {
    const char* name;
    int width;
    int dotPixels;
    int span;
  };
  // The numbers fit three evenly spaced dots. Single pixels 3 apart give 3 pixels and a span of 1
  // + 2 * 3 = 7; 2 x 2 dots 4 apart give 12 pixels and a span of 2 + 2 * 4 = 10.
  const Case cases[] = {{"10 pixels wide", 10, 3, 7}, {"12 pixels wide", 12, 12, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    OneButton(bkEllipsis, {0, 0, c.width, 9});
    TRect r{0, 0, c.width, 9};
    cxDrawEditButtonContent(Canvas.get(), &View, 0, clBtnFace, clBtnText, r);
    EXPECT_EQ(Count(r, clBtnText), c.dotPixels);
    int first = -1, last = -1;
    // Columns are the outer loop, so first ends up as the leftmost text-coloured column and last
    // as the rightmost.
    for (int x = 0; x < c.width; ++x)
      for (int y = 0; y < 9; ++y)
        if (At(x, y) == Rgb(clBtnText)) {
          if (first < 0) first = x;
          last = x;
        }
    EXPECT_EQ(last - first + 1, c.span);
  }
}

TEST_F(PaintingTest, DisabledContentIsEmbossed) {
  TcxEditButtonViewInfo* b = OneButton(bkDown, {0, 0, 17, 17});
  b->State = ebsDisabled;
  b->Style = bts3D;
  // The border call paints the button's content as well, which is why the arrow's colours can be
  // looked for without a separate content call.
  cxDrawEditButtonBorder(Canvas.get(), &View, 0, b->Bounds, bts3D);
  // Leaves out the 2-pixel 3-D frame of the 17 x 17 button, whose own shadow and highlight lines
  // would otherwise be counted as the embossed arrow.
  TRect inside{2, 2, 15, 15};
  EXPECT_GT(Count(inside, clBtnShadow), 0);
  EXPECT_GT(Count(inside, clBtnHighlight), 0);
  EXPECT_EQ(Count(inside, clBtnText), 0);
  SetUp();
  b = OneButton(bkEllipsis, {0, 0, 17, 17});
  b->State = ebsDisabled;
  cxDrawEditButtonContent(Canvas.get(), &View, 0, clBtnFace, clBtnText, {0, 0, 17, 17});
  // The same 12 pixels as the enabled large dots, now in the shadow colour: the highlight copy
  // must not cover any of them.
  EXPECT_EQ(Count({0, 0, 17, 17}, clBtnShadow), 12);
  EXPECT_EQ(Count({0, 0, 17, 17}, clBtnText), 0);
}

TEST_F(PaintingTest, TransparentUltraFlatButtonOfATransparentEditorHasNoFrame) {
  TcxEditButtonViewInfo* b = OneButton(bkGlyph, {10, 5, 30, 25});
  b->Transparent = true;
  View.Transparent = true;
  View.SetBackgroundColor(clWindow);
  cxDrawEditButtonBorder(Canvas.get(), &View, 0, b->Bounds, btsUltraFlat);
  EXPECT_EQ(At(10, 5), kPaper);
  EXPECT_EQ(At(29, 24), kPaper);
  EXPECT_EQ(At(15, 15), Rgb(clWindow));  // the face is the editor's background
  // Hot in a standalone editor: the highlight frame, face top and bottom.
  SetUp();
  b = OneButton(bkGlyph, {10, 5, 30, 25});
  b->State = ebsSelected;
  // Both flags were set for the first half and survive SetUp, so they are cleared here.
  b->Transparent = false;
  View.Transparent = false;
  cxDrawEditButtonBorder(Canvas.get(), &View, 0, b->Bounds, btsUltraFlat);
  EXPECT_EQ(At(10, 15), Rgb(clHighlight));
  EXPECT_EQ(At(29, 15), Rgb(clHighlight));
  EXPECT_EQ(At(15, 5), Rgb(cxGetHotBlendColor()));
}

TEST_F(PaintingTest, GlyphsOfThemedButtonsGoThroughTheFaceOfTheirArea) {
  TFakeThemeLibrary themes;
  TBitmap glyph;
  glyph.SetSize(6, 6);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect({0, 0, 6, 6});
  glyph.Canvas()->SetPixels(0, 0, clLime);
  glyph.SetTransparentColor(clLime);
  struct Case {
    const char* name;
    bool native;
    int themeCalls;
    bool cornerShowsCanvas;  // the glyph's transparent pixel keeps what the canvas held
  };
  const Case cases[] = {{"themed", true, 2, false}, {"classic", false, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The fake library gathers calls across cases; without this the classic case would also count
    // the two themed ones.
    themes.Calls.clear();
    TcxEditButtonViewInfo* b = OneButton(bkGlyph, {10, 5, 30, 25});
    b->Glyph = &glyph;
    b->NativeStyle = c.native;
    b->NativePart = 1;
    b->NativeState = 3;
    cxDrawEditButtonBorder(Canvas.get(), &View, 0, b->Bounds, bts3D);
    std::vector<TThemeCall> calls = themes.CallsOf("DrawThemeBackground");
    // Stops the test on a wrong count, since calls[0] and calls[1] are indexed below.
    ASSERT_EQ(calls.size(), static_cast<size_t>(c.themeCalls));
    // Themed: the content is the bounds less 3, the 6 x 6 glyph centred in
    // it at (17, 12); the face drawn under it is the button's, moved so
    // that the glyph's corner is the bitmap's origin.
    const TPoint at{17, 12};  // classic: the bounds less the 3-D frame of 2
    if (c.native) {
      EXPECT_EQ(calls[0].Rect, b->Bounds);
      EXPECT_EQ(calls[1].ClassName, L"Button");
      EXPECT_EQ(calls[1].Part, 1);
      EXPECT_EQ(calls[1].State, 3);
      // Works out to {-7, -7, 13, 13}: the full 20 x 20 button, shifted so that the part behind
      // the glyph falls on the small bitmap.
      EXPECT_EQ(calls[1].Rect, (TRect{10 - at.X, 5 - at.Y, 30 - at.X, 25 - at.Y}));
    }
    EXPECT_EQ(At(at.X + 1, at.Y + 1), Rgb(clRed));
    EXPECT_EQ(At(at.X + 5, at.Y + 5), Rgb(clRed));
    EXPECT_NE(At(at.X + 6, at.Y + 6), Rgb(clRed));
    // Compares the outcome of the test with the flag, so one line requires paper in the classic
    // case and forbids it in the themed one.
    EXPECT_EQ(At(at.X, at.Y) == kPaper, c.cornerShowsCanvas);
  }
}

TEST_F(PaintingTest, HotFlatNeighboursShareOneLine) {
  TTestEditProperties props(nullptr);
  props.Buttons()->Add()->SetWidth(15);
  props.Buttons()->Add()->SetWidth(15);
  TcxEditStyle style(nullptr);
  style.SetButtonStyle(btsHotFlat);
  std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(&style, false));
  // Calculate fills View with the button bounds that Paint uses below, so it has to run first.
  data->Calculate(nullptr, {0, 0, 60, 21}, false, &View, {}, 0, {-1, -1});
  // The buttons end at 60 - 2 = 58. The outer one takes 15 pixels, from 43, and this one 15 plus
  // one for the shared line: 43 - 16 = 27. The columns sampled below follow from these bounds.
  ASSERT_EQ(View.Button(0)->Bounds, (TRect{27, 2, 43, 19}));
  View.Paint(Canvas.get());
  EXPECT_EQ(At(27, 10), Rgb(clBtnShadow));  // the innermost button is closed
  EXPECT_EQ(At(42, 10), Rgb(clBtnShadow));  // the one shared line
  EXPECT_NE(At(43, 10), Rgb(clBtnShadow));  // the outer button is open inward
  EXPECT_EQ(At(57, 10), Rgb(clBtnShadow));
}

TEST_F(PaintingTest, ArrowTrianglesLineByLine) {
  cxDrawArrow(Canvas.get(), 3, {0, 0, 9, 9}, clBlack, false, 0, adDown);
  // A 5 x 3 block centred in 9 x 9: rows 3, 4, 5 of lengths 5, 3, 1.
  EXPECT_EQ(Count({0, 3, 9, 4}, clBlack), 5);
  EXPECT_EQ(Count({3, 4, 6, 5}, clBlack), 3);
  EXPECT_EQ(At(4, 5), Rgb(clBlack));
  // 5 + 3 + 1 = 9, so no pixel is painted outside the three rows.
  EXPECT_EQ(Count({0, 0, 9, 9}, clBlack), 9);
  SetUp();
  cxDrawArrow(Canvas.get(), 2, {0, 0, 9, 9}, clBlack, true, 1, adRight);
  // Two triangles of two columns: 3 tall, then 1; pressed moves them.
  EXPECT_EQ(Count({0, 0, 9, 9}, clBlack), 8);
  EXPECT_EQ(Count({3, 0, 4, 9}, clBlack), 3);
  EXPECT_EQ(Count({4, 0, 5, 9}, clBlack), 1);
}

TEST_F(PaintingTest, PolylineWithBrushDrawsTheEndPoints) {
  cxDrawPolyline(Canvas.get(), {{1, 1}, {5, 1}, {5, 4}}, 2, true, clBlack);
  // Five pixels along the top, x from 1 to 5, and three more down to (5, 4). A plain GDI line
  // leaves out its last pixel and would give 7.
  EXPECT_EQ(Count({0, 0, 10, 10}, clBlack), 8);
  EXPECT_EQ(At(5, 4), Rgb(clBlack));
  SetUp();
  cxDrawPolyline(Canvas.get(), {{1, 1}, {5, 1}, {5, 4}}, 2, false, clBlack);
  EXPECT_EQ(Count({0, 0, 10, 10}, clBlack), 8);
}

TEST_F(PaintingTest, ImagesGoThroughABitmapOfTheListsSize) {
  TImageList images(nullptr, 8, 8);
  TBitmap red;
  red.SetSize(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect({0, 0, 8, 8});
  red.Canvas()->SetPixels(0, 0, clLime);  // the transparent colour
  images.AddMasked(&red, clLime);
  // The target is 20 x 20 but the list's images are 8 x 8: the image is drawn at the top left
  // corner, neither stretched nor centred, so (28, 18) is the first pixel diagonally beyond it.
  cxDrawEditImage(Canvas.get(), &images, 0, nullptr, clYellow, true, {20, 10, 40, 30});
  EXPECT_EQ(At(21, 11), Rgb(clRed));
  EXPECT_EQ(At(20, 10), Rgb(clYellow));  // the background shows through
  EXPECT_EQ(At(28, 18), kPaper);         // nothing beyond the list's size
  cxDrawEditImage(Canvas.get(), &images, 5, nullptr, clYellow, true, {50, 10, 70, 30});
  EXPECT_EQ(At(51, 11), kPaper);  // no such image: nothing drawn
}

TEST_F(PaintingTest, SolidFillsMatchABrushFillWithinTheClip) {
  HDC dc = Canvas->GetHandle();
  const TColor colors[] = {clBtnFace, clWindow, static_cast<TColor>(0x3080C0), clHighlight};
  for (TColor color : colors) {
    SCOPED_TRACE(color);
    Bitmap.Canvas()->FillRect({0, 0, 80, 30});
    // The right part is clipped away: the fill must stay out of it.
    HRGN clip = CreateRectRgn(0, 0, 40, 30);
    // GDI selects a copy of the region, so the handle still belongs to the test and is deleted
    // below.
    SelectClipRgn(dc, clip);
    // A background colour that none of the fills uses, so a fill that left its own colour behind
    // would be noticed.
    const COLORREF background = SetBkColor(dc, RGB(1, 2, 3));
    cxFillSolidRect(dc, {2, 2, 60, 10}, color);
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3)) << "the background colour is put back";
    SetBkColor(dc, background);
    // The clip is lifted so that the paper fill of the next round reaches the whole bitmap again.
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(Rgb(color)));
    RECT r{2, 20, 40, 28};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // Columns 2 to 39 of rows 2 to 9 are painted; the 20 columns from 40 on, also in the
    // rectangle, must remain paper.
    EXPECT_EQ(Count({2, 2, 40, 10}, color), 38 * 8);
    EXPECT_EQ(Count({40, 2, 60, 10}, kPaper), 20 * 8);
    EXPECT_EQ(At(1, 2), Rgb(kPaper));
    EXPECT_EQ(At(2, 2), At(2, 20)) << "the same pixels as a brush fill";
  }
  cxFillSolidRect(dc, {5, 5, 5, 9}, clBlack);  // empty: nothing
  // Still the last colour of the loop, which covered this pixel.
  EXPECT_EQ(At(5, 5), Rgb(clHighlight));
  // A context whose background colour is the fill's already is filled all
  // the same, and keeps the colour.
  const TColor teal = static_cast<TColor>(0x3080C0);
  Bitmap.Canvas()->FillRect({0, 0, 80, 30});
  const COLORREF before = SetBkColor(dc, static_cast<COLORREF>(Rgb(teal)));
  cxFillSolidRect(dc, {2, 2, 60, 10}, teal);
  EXPECT_EQ(GetBkColor(dc), static_cast<COLORREF>(Rgb(teal)));
  EXPECT_EQ(Count({2, 2, 60, 10}, teal), 58 * 8);
  SetBkColor(dc, before);
}

TEST(EditPaintingRules, CentringAndArrowSizes) {
  struct Centre {
    TRect r;
    TSize size;
    bool pressed;
    TPoint expected;
  };
  // Pressed adds one to the free space before halving, so only an odd remainder moves. For 3 x 4
  // in 10 x 10, x goes from 7 / 2 = 3 to 8 / 2 = 4, while y stays at 3, as 6 / 2 and 7 / 2 both
  // give 3. In the last case y is 5 + (11 - 4 + 1) / 2 = 9.
  const Centre centres[] = {{{0, 0, 10, 10}, {3, 4}, false, {3, 3}},
                            {{0, 0, 10, 10}, {3, 4}, true, {4, 3}},
                            {{5, 5, 15, 16}, {4, 4}, true, {8, 9}}};
  for (const Centre& c : centres) EXPECT_EQ(cxCenterRect(c.r, c.size, c.pressed), c.expected);
  struct Arrow {
    TSize size;
    TcxArrowDirection direction;
    TSize expected;
  };
  // The long side is twice the short one less one, so lines shrink by two down to a single pixel:
  // 5 lines start at 9. The 13 x 20 case takes its size from the 13, and a sideways arrow swaps
  // the two sides.
  const Arrow arrows[] = {{{17, 17}, adDown, {9, 5}},
                          {{13, 20}, adUp, {7, 4}},
                          {{11, 11}, adDown, {5, 3}},
                          {{17, 17}, adLeft, {5, 9}}};
  for (const Arrow& a : arrows) EXPECT_EQ(cxGetArrowSize(a.size, a.direction), a.expected);
}

} // namespace
