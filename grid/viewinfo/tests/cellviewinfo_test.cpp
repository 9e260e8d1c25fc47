// Cell view infos: parameters calculated once, border geometry, text
// attributes, mouse states and custom drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/framework/tests/gridtesting.h"
#include "grid/hittest/gridhittest.h"
#include "grid/viewinfo/cellviewinfo.h"
#include "grid/viewinfo/visiblearea.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::grid;

namespace {

// A cell with settable answers, drawing on a bitmap's canvas.
class TTestCell : public TcxCustomGridCellViewInfo {
public:
  explicit TTestCell(TcxCanvas* canvas) : FCanvas(canvas) {}
  std::string NextText = "text";
  TColor NextColor = clRed;
  TcxBorders NextBorders;
  // The four widths differ, so an answer that mixes up two sides yields a rectangle that no case
  // expects. GetBorderWidth indexes this array with the side itself, which ties its order to the
  // values of TcxBorder.
  int BorderWidths[4] = {1, 2, 3, 4};
  bool MouseStates = true;
  bool Check = false;
  int Clicks = 0;
  int WidthAsked = 0;
  // Stays -1 until the height is measured, a value no real width has.
  int WidthForHeight = -1;
  bool MultiLineText = false;
  std::function<bool(TcxCanvas*)> CustomDrawHandler;

  // Notes the width the bounds have at the moment the height is asked for, so a test can tell
  // whether the width was settled first.
  int CalculateHeight() override {
    WidthForHeight = Bounds.Width();
    return 20;
  }
  int CalculateWidth() override {
    ++WidthAsked;
    return 50;
  }
  // Blue differs from the red background, so pixel checks can tell a border strip from the fill.
  TColor GetBorderColor(TcxBorder) override { return clBlue; }
  TcxBorders GetBorders() override { return NextBorders; }
  int GetBorderWidth(TcxBorder side) override { return BorderWidths[side]; }
  TcxCanvas* GetCanvas() override { return FCanvas; }
  TClass GetHitTestClass() override { return &TcxGridNavigatorHitTest::StaticClass(); }
  bool HasMouseStates() override { return MouseStates; }
  bool IsCheck() override { return Check; }
  void Click() override { ++Clicks; }
  // Hands out whatever NextText holds at the time of the call. A test that changes NextText after
  // a calculation sees from Text whether the cell asked again.
  void GetText(std::string& text) override { text = NextText; }
  void GetViewParams(TcxStyleDrawParams& params) override { params.Color = NextColor; }
  bool GetMultiLine() override { return MultiLineText; }
  // True only while a handler is set. DoCustomDraw calls the handler unchecked, and an empty
  // std::function throws std::bad_function_call.
  bool HasCustomDraw() override { return static_cast<bool>(CustomDrawHandler); }
  bool DoCustomDraw(TcxCanvas* canvas) override { return CustomDrawHandler(canvas); }

private:
  // Not owned: the canvas must outlive the cell.
  TcxCanvas* FCanvas;
};

class CellViewInfo : public ::testing::Test {
protected:
  void SetUp() override {
    Bitmap.SetSize(100, 60);
    Canvas = std::make_unique<TcxCanvas>(Bitmap.Canvas());
    Cell = std::make_unique<TTestCell>(Canvas.get());
  }
  // Members are destroyed in reverse order, so the cell goes before the canvas it points to, and
  // the canvas before the bitmap it draws on. Keep this order of declaration.
  TBitmap Bitmap;
  std::unique_ptr<TcxCanvas> Canvas;
  std::unique_ptr<TTestCell> Cell;
};

// Calculate(left, top) takes the size from the cell: 10 + 50 gives the right edge 60, and 5 + 20
// gives the bottom edge 25.
TEST_F(CellViewInfo, MeasuresWidthBeforeHeightAndKeepsItsFirstParameters) {
  Cell->Calculate(10, 5);
  EXPECT_EQ(Cell->Bounds, Rect(10, 5, 60, 25));
  EXPECT_EQ(Cell->WidthForHeight, 50) << "the height is measured with the final width";
  EXPECT_TRUE(Cell->Calculated);
  EXPECT_EQ(Cell->Text, "text");

  // A second Calculate at the same place must not fetch the text or the colour again; only
  // Recalculate drops the kept parameters and picks up the new answers.
  Cell->NextText = "changed";
  Cell->NextColor = clGreen;
  Cell->Calculate(10, 5);
  EXPECT_EQ(Cell->Text, "text");
  EXPECT_EQ(Cell->Params.Color, clRed);

  Cell->Recalculate();
  EXPECT_EQ(Cell->Text, "changed");
  EXPECT_EQ(Cell->Params.Color, clGreen);
}

// The vertical strips take the corners and the horizontal ones fit between them. With all four
// borders the top strip runs from 10 + 1 = 11 to 60 - 3 = 57 and ends at 10 + 2 = 12; the bottom
// strip starts at 30 - 4 = 26.
TEST_F(CellViewInfo, BorderStripsAndContentBounds) {
  struct Case {
    const char* name;
    TcxBorders borders;
    TcxBorder side;
    TRect expected;
  };
  // Bounds (10, 10, 60, 30); widths left 1, top 2, right 3, bottom 4.
  const Case cases[] = {
      {"left alone ends at the content", {bLeft, bRight}, bLeft, Rect(10, 10, 11, 30)},
      {"right alone ends at the content", {bLeft, bRight}, bRight, Rect(57, 10, 60, 30)},
      {"left covers the top and bottom corners", cxBordersAll, bLeft, Rect(10, 10, 11, 30)},
      {"right covers the corners", cxBordersAll, bRight, Rect(57, 10, 60, 30)},
      {"top stays between the verticals", cxBordersAll, bTop, Rect(11, 10, 57, 12)},
      {"bottom stays between the verticals", cxBordersAll, bBottom, Rect(11, 26, 57, 30)},
      {"top without verticals spans the width", {bTop}, bTop, Rect(10, 10, 60, 12)},
  };
  // Each case gets a new cell, so nothing a cell keeps from an earlier calculation can answer for
  // other borders.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestCell cell(Canvas.get());
    cell.NextBorders = c.borders;
    cell.Calculate(Rect(10, 10, 60, 30));
    TRect r;
    cell.GetBorderBounds(c.side, r);
    EXPECT_EQ(r, c.expected);
  }
  Cell->NextBorders = cxBordersAll;
  Cell->Calculate(Rect(10, 10, 60, 30));
  // Each edge moves in by its own border: 10 + 1, 10 + 2, 60 - 3 and 30 - 4.
  EXPECT_EQ(Cell->ContentBounds(), Rect(11, 12, 57, 26));
  // The content bounds were read just before, so a cached copy exists by now. Offset has to shift
  // it along with the cell: (11, 12) becomes (16, 13).
  Cell->Offset(5, 1);
  EXPECT_EQ(Cell->ContentBounds(), Rect(16, 13, 62, 27)) << "the cached content bounds move too";
  TRect textArea;
  Cell->GetTextAreaBounds(textArea);
  // The text area lies two pixels inside the moved content bounds on every side: 16 + 2, 13 + 2,
  // 62 - 2 and 27 - 2.
  EXPECT_EQ(textArea, Rect(18, 15, 60, 25));
}

TEST_F(CellViewInfo, TextAttributes) {
  struct Case {
    const char* name;
    TAlignment horz;
    TcxAlignmentVert vert;
    bool multiLine;
    bool forPainting;
    TcxTextFlags expected;
  };
  // Every expected value holds one horizontal flag, one vertical flag and either single line or
  // word break, never both of these.
  const Case cases[] = {
      {"left top single line", taLeftJustify, vaTop, false, true, cxtfAlignLeft | cxtfAlignTop | cxtfSingleLine},
      {"right bottom", taRightJustify, vaBottom, false, false, cxtfAlignRight | cxtfAlignBottom | cxtfSingleLine},
      {"centred multi-line for measuring", taCenter, vaCenter, true, false,
       cxtfAlignHCenter | cxtfAlignVCenter | cxtfWordBreak},
      {"multi-line painting follows MultiLinePainting", taLeftJustify, vaTop, true, true,
       cxtfAlignLeft | cxtfAlignTop | cxtfWordBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell->AlignmentHorz = c.horz;
    Cell->AlignmentVert = c.vert;
    // No Calculate runs in this test, so the alignment and both line flags are set on the cell
    // directly.
    Cell->MultiLine = c.multiLine;
    Cell->MultiLinePainting = c.multiLine;
    EXPECT_EQ(Cell->GetTextAttributes(c.forPainting), c.expected);
  }
}

// Plays a press that is dragged off the cell, then a full click, then presses that must be
// refused.
TEST_F(CellViewInfo, ButtonLikeCellClicksOnlyWhenReleasedOverIt) {
  Cell->Calculate(Rect(0, 0, 50, 20));
  auto* over = GetSharedHitTest<TcxGridNavigatorHitTest>(Point(5, 5));
  // ViewInfo ties the hit test to this cell. It is set by hand because the hit test does not come
  // from the cell's own GetHitTest.
  over->ViewInfo = Cell.get();
  auto* outside = GetSharedHitTest<TcxGridViewNoneHitTest>(Point(80, 5));

  EXPECT_TRUE(Cell->MouseDown(over, mbLeft, {}));
  EXPECT_EQ(Cell->State(), gcsPressed);
  // Leaving the cell drops the pressed state, so the release outside is not handled and counts no
  // click.
  Cell->MouseMove(outside, {});
  EXPECT_EQ(Cell->State(), gcsNormal);
  EXPECT_FALSE(Cell->MouseUp(outside, mbLeft, {}));
  EXPECT_EQ(Cell->Clicks, 0);

  Cell->MouseDown(over, mbLeft, {});
  EXPECT_TRUE(Cell->MouseUp(over, mbLeft, {}));
  EXPECT_EQ(Cell->Clicks, 1);
  // After the click the state is normal, not hot, although the mouse is still over the cell.
  EXPECT_EQ(Cell->State(), gcsNormal);

  EXPECT_FALSE(Cell->MouseDown(over, mbRight, {})) << "only the left button presses";
  // Without mouse states even a left press is refused and leaves the state alone.
  Cell->MouseStates = false;
  EXPECT_FALSE(Cell->MouseDown(over, mbLeft, {}));
  EXPECT_EQ(Cell->State(), gcsNormal);
}

// A check cell changes on presses, not on releases: hot, pressed by the first press, still pressed
// after the release, and released by the second press.
TEST_F(CellViewInfo, CheckLikeCellStaysDownUntilTheNextPress) {
  Cell->Check = true;
  auto* over = GetSharedHitTest<TcxGridNavigatorHitTest>(Point(5, 5));
  over->ViewInfo = Cell.get();
  Cell->MouseMove(over, {});
  EXPECT_EQ(Cell->State(), gcsHot);
  Cell->MouseDown(over, mbLeft, {});
  EXPECT_EQ(Cell->State(), gcsPressed);
  EXPECT_FALSE(Cell->MouseUp(over, mbLeft, {}));
  EXPECT_EQ(Cell->State(), gcsPressed);
  EXPECT_FALSE(Cell->MouseMove(over, {})) << "a pressed check cell ignores moves";
  Cell->MouseDown(over, mbLeft, {});
  // The second press leads back to hot rather than normal. Click is not called on this path, so
  // the count stays at zero.
  EXPECT_EQ(Cell->State(), gcsHot);
  EXPECT_EQ(Cell->Clicks, 0);
}

TEST_F(CellViewInfo, HitTestOnlyInsideTheBounds) {
  Cell->Calculate(Rect(10, 10, 60, 30));
  TcxCustomGridHitTest* inside = Cell->GetHitTest(Point(20, 20));
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->ViewInfo, Cell.get());
  EXPECT_TRUE(Cell->IsOwnHitTest(inside));
  // The right edge is exclusive: bounds from 10 to 60 end with the pixel column 59.
  EXPECT_EQ(Cell->GetHitTest(Point(60, 20)), nullptr);
  EXPECT_FALSE(Cell->IsOwnHitTest(GetSharedHitTest<TcxGridViewNoneHitTest>(Point(0, 0))));
}

TEST_F(CellViewInfo, PaintsBackgroundTextAndBorders) {
  // Without text the fill is one plain colour, which the area checks rely on.
  Cell->NextText.clear();
  Cell->NextBorders = {bLeft};
  Cell->BorderWidths[bLeft] = 2;
  Cell->Calculate(Rect(10, 10, 60, 30));
  Cell->Paint();
  // The left border is 2 wide here, so the background check starts at 10 + 2 = 12 and the strip
  // covers the columns 10 and 11.
  EXPECT_TRUE(AreaHasColor(Bitmap, Rect(12, 10, 60, 30), clRed));
  EXPECT_TRUE(AreaHasColor(Bitmap, Rect(10, 10, 12, 30), clBlue));
  Cell->Visible = false;
  // Wipes the first painting, since its red and blue pixels would otherwise remain and hide
  // whether the second Paint drew.
  Canvas->GetBrush()->SetColor(clWhite);
  Canvas->FillRect(Rect(0, 0, 100, 60));
  Cell->Paint();
  EXPECT_TRUE(AreaHasColor(Bitmap, Rect(0, 0, 100, 60), clWhite)) << "an invisible cell paints nothing";
}

TEST_F(CellViewInfo, CustomDrawThatOnlyChangesTheBrushRecoloursTheDefaultDrawing) {
  Cell->NextText.clear();
  // Returning false asks for the default drawing, which then fills with the brush the handler left
  // behind.
  Cell->CustomDrawHandler = [](TcxCanvas* canvas) {
    canvas->GetBrush()->SetColor(clYellow);
    return false;
  };
  Cell->Calculate(Rect(0, 0, 40, 20));
  Cell->Paint();
  EXPECT_TRUE(AreaHasColor(Bitmap, Rect(0, 0, 40, 20), clYellow));
  EXPECT_EQ(Cell->Params.Color, clRed) << "the cell's own parameters are restored after painting";

  Canvas->GetBrush()->SetColor(clWhite);
  Canvas->FillRect(Rect(0, 0, 100, 60));
  // Returning true means the drawing is done. This handler draws nothing, so the white area shows
  // that the default drawing was skipped.
  Cell->CustomDrawHandler = [](TcxCanvas*) { return true; };
  Cell->Paint();
  EXPECT_TRUE(AreaHasColor(Bitmap, Rect(0, 0, 40, 20), clWhite)) << "a handler that drew everything";
}

} // namespace

// The clip's bounds read once for a run of cells: under a clip of one
// rectangle a cell is painted exactly when the device would show some of
// it; under a clip with a hole a cell inside the hole is painted too (the
// device clips it all away); a cell the run skips is one the device would
// not show. Another canvas, or the canvas after the run, asks the device.
TEST(GridVisibleArea, PaintsWhatTheDeviceShowsAndSkipsOnlyWhatItHides) {
  struct TCase {
    const char* name;
    TRect hole;  // excluded from the clip (10, 10, 50, 40) when not empty
    TRect asked;
    bool paints;
  };
  // Right and bottom edges are exclusive: a rectangle starting at 50 touches the clip's right edge
  // without sharing a pixel with it, and so does one starting at 40 below.
  const TCase cases[] = {
      {"inside a clip of one rectangle", Rect(0, 0, 0, 0), Rect(12, 12, 30, 20), true},
      {"the whole clip", Rect(0, 0, 0, 0), Rect(10, 10, 50, 40), true},
      {"reaching past the clip", Rect(0, 0, 0, 0), Rect(40, 12, 60, 20), true},
      {"beside the clip", Rect(0, 0, 0, 0), Rect(50, 12, 60, 20), false},
      {"below the clip", Rect(0, 0, 0, 0), Rect(12, 40, 30, 48), false},
      {"an empty rectangle", Rect(0, 0, 0, 0), Rect(12, 12, 12, 20), false},
      {"beside a hole", Rect(20, 20, 30, 30), Rect(12, 12, 18, 18), true},
      {"across a hole's edge", Rect(20, 20, 30, 30), Rect(25, 15, 35, 25), true},
      {"inside a hole", Rect(20, 20, 30, 30), Rect(22, 22, 28, 28), true},
      {"outside a clip with a hole", Rect(20, 20, 30, 30), Rect(0, 0, 8, 8), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetSize(80, 60);
    TcxCanvas canvas(bitmap.Canvas());
    TBitmap other;
    other.SetSize(80, 60);
    TcxCanvas otherCanvas(other.Canvas());
    // A window origin, as a site painting a part of itself sets.
    SetWindowOrgEx(canvas.GetHandle(), 4, 4, nullptr);
    // With the window origin at (4, 4) the logical point (10, 10) lies at the device point (6, 6),
    // so an answer that mixed the two kinds of coordinates would be off by four.
    canvas.IntersectClipRect(Rect(10, 10, 50, 40));
    const bool holed = !IsRectEmpty(c.hole);
    if (holed) canvas.ExcludeClipRect(c.hole);
    // The device's own answer, taken before the area exists, is what the area's answers are
    // compared with.
    const bool shown = canvas.RectVisible(c.asked);
    {
      // Paints is static and answers from the area that lives in this block. Once the block ends,
      // the same question about the same canvas gives no answer.
      TcxGridVisibleArea area(&canvas);
      EXPECT_EQ(TcxGridVisibleArea::Paints(&canvas, c.asked), std::optional<bool>(c.paints));
      if (!holed) {
        EXPECT_EQ(c.paints, shown) << "a clip of one rectangle answers as the device";
      } else if (!c.paints) {
        EXPECT_FALSE(shown) << "a skipped rectangle is hidden";
      }
      EXPECT_EQ(TcxGridVisibleArea::Paints(&otherCanvas, c.asked), std::nullopt);
    }
    EXPECT_EQ(TcxGridVisibleArea::Paints(&canvas, c.asked), std::nullopt);
  }
}
