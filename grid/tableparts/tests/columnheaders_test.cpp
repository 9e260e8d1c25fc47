// The table view's header strip and group-by box: column header
// rectangles, their areas and text areas, heights, drop zones, hit tests,
// widths with and without auto width, and the group-by box staircase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/painters/painters.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// The strips are measured on their own here, in a client area the tests
// set: the view keeps the plain view info, whose calculation leaves that
// area alone, instead of the table layout that places the strips itself.
class TStripsOnlyTableView : public TcxGridTableView {
  DECLARE_CLASS(TStripsOnlyTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  // Naming the base view info keeps the strips out of the view's own layout, so the tests make and
  // place each strip themselves.
  TClass GetViewInfoClass() override { return &TcxCustomGridViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return &TcxCustomGridPainter::StaticClass(); }
};

// Shows a grid with three columns of widths 80, 60 and 100 in a client area of 400 by 200.
// Unindented header edges therefore fall at 0, 80, 140 and 240, and most of the numbers in the
// tests come from these.
class ColumnHeaders : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 500, 300);
    Grid = new TRecordingGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 450, 250);
    View = new TStripsOnlyTableView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    // The component name gets a V in front while the caption stays bare, so a test that reads
    // "Second" from a header proves the text comes from the caption.
    for (const char* name : {"First", "Second", "Third"}) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("V") + name);
      column->SetCaption(name);
      column->SetPropertiesClass(&TGridTestProperties::StaticClass());
    }
    View->Columns(0)->SetWidth(80);
    View->Columns(1)->SetWidth(60);
    View->Columns(2)->SetWidth(100);
    Level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(Level);
    Level->SetGridView(View);
    Form->Show();
    PumpMessages();
    // Set after the form is shown and its messages have run. From here on the strips are measured
    // against 400 by 200, not against the 450 by 250 of the grid control.
    ViewInfo()->SetClientBounds(Rect(0, 0, 400, 200));
    Painter = View->GetLookAndFeelPainter();
    // Expected heights add this twice, for the top and the bottom border, so they hold for
    // whichever painter the view uses.
    Border = Painter->GetHeaderBorderWidth();
  }
  TcxCustomGridViewInfo* ViewInfo() { return View->ViewInfo(); }
  // Builds and lays out a new strip, owned by the caller. The item height and the headers are
  // cached in a strip, so a test that changes an option calls this again instead of reading the
  // old one.
  std::unique_ptr<TcxGridHeaderViewInfo> MakeHeader() {
    auto header = std::make_unique<TcxGridHeaderViewInfo>(ViewInfo());
    header->CalculatePart();
    return header;
  }
  // Goes through Calculate instead of CalculatePart so that a test can choose the top. The
  // parameters are computed first because the width and the height are asked for right after.
  std::unique_ptr<TcxGridGroupByBoxViewInfo> MakeGroupByBox(int top = 0) {
    auto box = std::make_unique<TcxGridGroupByBoxViewInfo>(ViewInfo());
    box->CalculateParamsOnce();
    box->Calculate(0, top, box->CalculateWidth(), box->CalculateHeight());
    return box;
  }
  // Keeps filter buttons out of the headers, so that a header's height follows from the font and
  // the borders alone and its whole text area is left to the caption. It reaches only the columns
  // that exist when it is called.
  void NoFiltering() {
    for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->Options()->SetFiltering(false);
  }
  // Takes the header font of the first column and stands for all three, since the tests that use
  // it give no column a style of its own.
  int FontHeight() {
    TcxStyleDrawParams params;
    View->Columns(0)->Styles()->GetHeaderParams(params);
    return ViewInfo()->GetFontHeight(params.Font);
  }

  TFormPtr<TForm> Form;
  // The form is passed as owner of the grid and the level, and the grid as owner of the view, so
  // these are plain pointers that the fixture does not delete.
  TRecordingGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;
  TcxCustomLookAndFeelPainterClass Painter = nullptr;
  int Border = 0;
};

TEST_F(ColumnHeaders, HeaderPlacesColumnsLeftToRightWithOneHeight) {
  NoFiltering();
  auto header = MakeHeader();
  // One line of text with 2 pixels above and 2 below, inside the two borders.
  int height = FontHeight() + 4 + 2 * Border;
  EXPECT_EQ(header->Height(), height);
  EXPECT_EQ(header->Bounds, Rect(0, 0, 240, height));
  ASSERT_EQ(header->Count(), 3);
  EXPECT_EQ(header->Items(0)->Bounds, Rect(0, 0, 80, height));
  EXPECT_EQ(header->Items(1)->Bounds, Rect(80, 0, 140, height));
  EXPECT_EQ(header->Items(2)->Bounds, Rect(140, 0, 240, height));
  // An outer header has a neighbour on its inner side only; the middle one has both.
  EXPECT_EQ(header->Items(0)->Neighbors(), TcxBorders{bRight});
  EXPECT_EQ(header->Items(1)->Neighbors(), (TcxBorders{bLeft, bRight}));
  EXPECT_EQ(header->Items(2)->Neighbors(), TcxBorders{bLeft});
  EXPECT_EQ(header->Items(1)->Text, "Second");
  // Three headers have indexes 0 to 2, so 3 is the first index that raises.
  EXPECT_THROW(header->Items(3), EListError);

  // A height set in the options replaces the measured one for the strip and each header, and it
  // also turns multi-line painting on.
  View->OptionsView()->SetHeaderHeight(40);
  header = MakeHeader();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(header->Items(i)->Bounds.Height(), 40);
    EXPECT_TRUE(header->Items(i)->MultiLinePainting);
  }

  // Hidden, it still lays out the columns but takes no room.
  View->OptionsView()->SetHeader(false);
  header = MakeHeader();
  EXPECT_EQ(header->Height(), 0);
  EXPECT_TRUE(IsRectEmpty(header->Bounds));
  // 80 + 60 puts the third header at 140, just as when the strip is shown.
  EXPECT_EQ(header->Items(2)->Bounds.Left, 140);
}

TEST_F(ColumnHeaders, HeaderHeightWithoutColumnsIsThePlainHeaderHeight) {
  while (View->ColumnCount()) delete View->Columns(0);
  auto header = MakeHeader();
  TcxStyleDrawParams params;
  // With no column left to supply header parameters, the font comes from the view's own header
  // style, asked for without a record or an item.
  View->Styles()->GetStyleParams(TcxGridTableViewStyles::vsHeader, nullptr, nullptr, params);
  EXPECT_EQ(header->Height(), ViewInfo()->GetFontHeight(params.Font) + 4 + 2 * Border);
  EXPECT_EQ(header->Count(), 0);
}

// Walks inward from both ends of the text area in the order the areas claim room: filter button
// outermost on the right, sorting mark beside it, then the glyph on the side its alignment names.
// A change in the order of the area classes shows up here as shifted rectangles.
TEST_F(ColumnHeaders, AreasCutTheTextAreaInTheirOrder) {
  TBitmap glyph;
  glyph.SetSize(10, 6);
  // These sizes are asked of the painter, so the expectations follow the look in use; the mark's
  // width of 16 and the glyph's 10 by 6 are fixed.
  TSize filter = Painter->GetFilterDropDownGlyphSize();
  int sortHeight = Painter->GetSortArrowAreaSize().cy;
  struct Case {
    const char* name;
    bool filter;
    TcxDataSortOrder sort;
    bool glyph;
    TAlignment glyphAlignment;
  } cases[] = {
      {"plain", false, soNone, false, taLeftJustify},
      {"filter button", true, soNone, false, taLeftJustify},
      {"sorting mark", false, soAscending, false, taLeftJustify},
      {"filter button and sorting mark", true, soDescending, false, taLeftJustify},
      {"glyph left, sorting mark and filter button", true, soAscending, true, taLeftJustify},
      {"glyph right", false, soNone, true, taRightJustify},
      {"glyph centred", false, soNone, true, taCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridColumn* column = View->Columns(1);
    column->Options()->SetFiltering(c.filter);
    column->SetSortOrder(c.sort);
    column->SetHeaderGlyph(c.glyph ? &glyph : nullptr);
    column->SetHeaderGlyphAlignmentHorz(c.glyphAlignment);
    // Wide enough for the button, the mark and the glyph to fit side by side, so no case depends
    // on what happens when room runs out. The header then runs from 80 to 280.
    column->SetWidth(200);
    auto header = MakeHeader();
    TcxGridColumnHeaderViewInfo* item = header->Items(1);
    TRect bounds = item->Bounds;
    ASSERT_EQ(bounds, Rect(80, 0, 280, header->Height()));
    TRect content = item->ContentBounds();
    TRect text = content;
    // The text area starts 2 pixels inside the content on each side; these are the same 4 pixels
    // that the height and natural width tests add.
    InflateRect(text, -2, -2);
    // An area of height 0 keeps the text area's full height; others are centred.
    auto vertical = [&](int left, int right, int height) {
      // The division rounds down, so an odd pixel goes below: an area 6 high in a text area 15
      // high gets 4 pixels above it and 5 below.
      int top = height ? text.Top + (text.Height() - height) / 2 : text.Top;
      return Rect(left, top, right, height ? top + height : text.Bottom);
    };

    // The sizing edge straddles the right edge and takes no text room.
    TcxGridColumnHeaderAreaViewInfo* edge = item->FindArea(&TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
    ASSERT_NE(edge, nullptr);
    // With the right edge at 280 it runs from 276 to 284, over the full header height and not just
    // the text height.
    EXPECT_EQ(edge->Bounds, Rect(bounds.Right - 4, bounds.Top, bounds.Right + 4, bounds.Bottom));

    TcxGridColumnHeaderAreaViewInfo* button = item->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass());
    // An area object exists only when the column calls for it, so its absence is tested as a null
    // result and not as an empty rectangle.
    EXPECT_EQ(button != nullptr, c.filter);
    // From here right, and below it left, hold what is still free; each area found moves one of
    // them before the next is checked.
    int right = text.Right;
    if (button) {
      EXPECT_EQ(button->Bounds, vertical(right - filter.cx, right, filter.cy));
      right -= filter.cx;
    }
    TcxGridColumnHeaderAreaViewInfo* mark = item->FindArea(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass());
    EXPECT_EQ(mark != nullptr, c.sort != soNone);
    if (mark) {
      EXPECT_EQ(mark->Bounds, vertical(right - 16, right, sortHeight));
      EXPECT_EQ(static_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(mark)->SortAscending(), c.sort == soAscending);
      right -= 16;
    }
    int left = text.Left;
    TcxGridColumnHeaderAreaViewInfo* glyphArea = item->FindArea(&TcxGridColumnHeaderGlyphViewInfo::StaticClass());
    EXPECT_EQ(glyphArea != nullptr, c.glyph);
    if (glyphArea) {
      if (c.glyphAlignment == taLeftJustify) {
        EXPECT_EQ(glyphArea->Bounds, vertical(left, left + 10, 6));
        left += 10;
      } else if (c.glyphAlignment == taRightJustify) {
        EXPECT_EQ(glyphArea->Bounds, vertical(right - 10, right, 6));
        right -= 10;
      } else {
        // A centred glyph moves neither left nor right, so the caption keeps the whole width
        // behind it. If the borders were 0, the text area would run from 82 to 278 and the glyph
        // would start at 82 + (196 - 10) / 2 = 175.
        int glyphLeft = left + (right - left - 10) / 2;
        EXPECT_EQ(glyphArea->Bounds, vertical(glyphLeft, glyphLeft + 10, 6));
      }
    }
    bool leftArea = c.glyph && c.glyphAlignment == taLeftJustify;
    bool rightArea = c.filter || c.sort != soNone || (c.glyph && c.glyphAlignment == taRightJustify);
    // The gap of 2 is taken once for a side, however many areas sit there: a button and a mark
    // together cost the button's width + 16 + 2.
    EXPECT_EQ(item->TextAreaBounds(),
              Rect(left + (leftArea ? 2 : 0), text.Top, right - (rightArea ? 2 : 0), text.Bottom));
  }
}

// The middles lie at 40, 110 and 190, and the zone is the number of middles at or left of the
// point: 120 has passed two of them, so it gives zone 2. Across, the zones reach on past the last
// header to the client edge at 400; upward and downward they reach 15 pixels beyond the strip,
// with the lower limit itself left out.
TEST_F(ColumnHeaders, ZonesSplitAtHeaderMiddles) {
  NoFiltering();
  auto header = MakeHeader();
  int h = header->Height();
  struct Case {
    const char* name;
    TPoint p;
    int zone;  // -1: none
  } cases[] = {
      {"left half of the first", {10, 5}, 0},
      {"just left of the first middle", {39, 5}, 0},
      {"exactly at the first middle", {40, 5}, 1},
      {"right half of the second", {120, 5}, 2},
      {"exactly at the last middle", {190, 5}, 3},
      {"far right of the zone", {399, 5}, 3},
      {"past the client area", {400, 5}, -1},
      {"above within the reach", {10, -15}, 0},
      {"above out of reach", {10, -16}, -1},
      {"below within the reach", {200, h + 14}, 3},
      {"below out of reach", {200, h + 15}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The zone belongs to the caller, so each result goes straight into a smart pointer.
    std::unique_ptr<TcxGridColumnContainerZone> zone(header->GetZone(c.p));
    if (c.zone == -1) {
      EXPECT_EQ(zone, nullptr);
    } else {
      ASSERT_NE(zone, nullptr);
      EXPECT_EQ(zone->ItemIndex, c.zone);
      // Zones are compared by index and not by address, so one made on the spot can equal one the
      // strip returned.
      TcxGridColumnContainerZone same(c.zone), other(c.zone + 1);
      EXPECT_TRUE(zone->IsEqual(&same));
      EXPECT_FALSE(zone->IsEqual(&other));
      EXPECT_FALSE(zone->IsEqual(nullptr));
    }
  }
  View->OptionsView()->SetHeader(false);
  header = MakeHeader();
  // A hidden strip has no height, and the reach around it must not turn it into a drop target at
  // the top of the client area.
  EXPECT_EQ(std::unique_ptr<TcxGridColumnContainerZone>(header->GetZone(TPoint{10, 0})), nullptr);
}

// Only the second column has a filter button, so the points in the first and third headers can
// meet nothing but a body or a sizing edge. The first edge spans 76 to 84 and wins over the second
// header, which starts at 80; the last spans 236 to 244 and is still found at 243, past the
// strip's right end at 240.
TEST_F(ColumnHeaders, HitTestsNameAreaColumnAndContainer) {
  View->Columns(0)->Options()->SetFiltering(false);
  View->Columns(2)->Options()->SetFiltering(false);
  View->Columns(1)->Options()->SetFiltering(true);
  auto header = MakeHeader();
  TRect button = header->Items(1)->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass())->Bounds;
  struct Case {
    const char* name;
    TPoint p;
    TClass cls;
    int column;  // -1: no column hit test
  } cases[] = {
      {"first header body", {20, 5}, &TcxGridColumnHeaderHitTest::StaticClass(), 0},
      {"sizing edge inside the first", {76, 5}, &TcxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(), 0},
      {"sizing edge over the second", {83, 5}, &TcxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(), 0},
      {"second header body", {90, 5}, &TcxGridColumnHeaderHitTest::StaticClass(), 1},
      {"filter button", {button.Left, button.Top}, &TcxGridColumnHeaderFilterButtonHitTest::StaticClass(), 1},
      {"last sizing edge", {243, 5}, &TcxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike a zone, the hit test is not freed by the caller.
    TcxCustomGridHitTest* hitTest = header->GetHitTest(c.p);
    ASSERT_NE(hitTest, nullptr);
    EXPECT_EQ(hitTest->ClassType(), c.cls);
    auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(hitTest);
    ASSERT_NE(columnHitTest, nullptr);
    EXPECT_EQ(columnHitTest->Column, View->Columns(c.column));
    // The header class is the same in both strips, so this kind is what tells a header in the
    // strip from one in the group-by box checked below.
    EXPECT_EQ(columnHitTest->ColumnContainerKind, ckHeader);
    EXPECT_EQ(static_cast<TcxCustomGridViewHitTest*>(hitTest)->GridView, View);
    bool edge = c.cls == &TcxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass();
    // Only the sizing edge brings a cursor of its own; the filter button and the bodies keep the
    // default one.
    EXPECT_EQ(hitTest->Cursor(), edge ? crcxHorzSize : crDefault);
  }
  EXPECT_EQ(header->GetHitTest(TPoint{300, 5}), nullptr) << "right of the header's own bounds";

  // A group index puts the column into the group-by box, which is made only afterwards.
  View->Columns(0)->SetGroupIndex(0);
  auto box = MakeGroupByBox();
  TRect r = box->Items(0)->Bounds;
  TcxCustomGridHitTest* inBox = box->GetHitTest(TPoint{r.Left + 2, r.Top + 2});
  ASSERT_NE(inBox, nullptr);
  EXPECT_EQ(inBox->ClassType(), &TcxGridColumnHeaderHitTest::StaticClass());
  EXPECT_EQ(static_cast<TcxCustomGridColumnHitTest*>(inBox)->ColumnContainerKind, ckGroupByBox);
  // Headers in the box are as wide as their contents ask, so they get no edge to drag.
  EXPECT_EQ(box->Items(0)->FindArea(&TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass()), nullptr);
  // The first header starts 8 pixels below the top of the box, so a point at height 2 lies above
  // it and meets the box itself.
  TcxCustomGridHitTest* background = box->GetHitTest(TPoint{390, 2});
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->ClassType(), &TcxGridGroupByBoxHitTest::StaticClass());
}

// Each grouped column sits 4 pixels right of the one before it and half an item height lower, tied
// to it by a thin connector. Without groups the box shows one line of hint text instead, with 22
// pixels added to its font height.
TEST_F(ColumnHeaders, GroupByBoxIsAStaircaseOfGroupedColumns) {
  NoFiltering();
  auto empty = MakeGroupByBox(10);
  TcxStyleDrawParams params;
  View->Styles()->GetStyleParams(TcxGridTableViewStyles::vsGroupByBox, nullptr, nullptr, params);
  EXPECT_EQ(empty->Bounds, Rect(0, 10, 400, 10 + ViewInfo()->GetFontHeight(params.Font) + 22));
  EXPECT_EQ(empty->Text, "Drag a column header here to group by that column");

  // Grouped in the order third, first, second, so that the box is seen to follow the group index
  // and not the column order.
  View->Columns(2)->SetGroupIndex(0);
  View->Columns(0)->SetGroupIndex(1);
  View->Columns(1)->SetGroupIndex(2);
  auto box = MakeGroupByBox(10);
  ASSERT_EQ(box->Count(), 3);
  EXPECT_EQ(box->Items(0)->Column(), View->Columns(2));
  EXPECT_EQ(box->Text, "");
  int item = box->ItemHeight();
  EXPECT_EQ(item, FontHeight() + 4 + 2 * Border);
  // Three headers take two half steps and one full item, with a margin of 8 above and below. An
  // item height of 21 gives 10 * 4 + 1 + 16 = 57, the same as 2 * 10 + 21 + 16; the remainder term
  // keeps the pixel that halving an odd height loses.
  EXPECT_EQ(box->Bounds.Height(), item / 2 * 4 + item % 2 + 16);
  // The left margin is 6, and the top is the box's own 10 plus the margin of 8.
  int left = 6, top = 18;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TcxGridColumnHeaderViewInfo* header = box->Items(i);
    EXPECT_EQ(header->Bounds, Rect(left, top, left + header->GetNaturalWidth(), top + item));
    EXPECT_EQ(header->Neighbors(), TcxBorders{});
    EXPECT_FALSE(header->MultiLine);
    TRect r = header->Bounds;
    EXPECT_EQ(box->GetLinkLineBounds(i, false), Rect(r.Right - 8, r.Bottom, r.Right - 7, r.Bottom + 4));
    // Both pieces are 1 pixel thick and meet in the corner. For a header ending at right 100 and
    // bottom 39, the upright covers 92 to 93 across and 39 to 43 down, and the flat piece covers
    // 92 to 104 across and 42 to 43 down, ending where the next header begins. The rectangles are
    // computed for the last header too, though none follows it.
    EXPECT_EQ(box->GetLinkLineBounds(i, true), Rect(r.Right - 8, r.Bottom + 3, r.Right + 4, r.Bottom + 4));
    left = r.Right + 4;
    top += item / 2;
  }
}

TEST_F(ColumnHeaders, WidthLimitsFollowAutoWidth) {
  NoFiltering();
  // A minimum of 30 for each column is the number the limits below are built from.
  for (int i = 0; i < 3; ++i) View->Columns(i)->SetMinWidth(30);
  auto header = MakeHeader();
  int w = 500;
  header->Items(1)->CheckWidth(w);
  EXPECT_EQ(w, 500) << "no maximum without auto width";
  w = 5;
  header->Items(1)->CheckWidth(w);
  EXPECT_EQ(w, 30);

  // Auto width makes the columns share a fixed total, so a maximum appears that was absent above.
  View->OptionsView()->SetColumnAutoWidth(true);
  header = MakeHeader();
  int sum = 0;
  for (int i = 0; i < 3; ++i) sum += header->Items(i)->Bounds.Width();
  EXPECT_EQ(sum, 400) << "auto widths fill the client width";
  EXPECT_EQ(header->Items(2)->Bounds.Right, 400);
  // The rightmost column may take all but the others' minimum widths; a
  // middle one all but the widths left of it and the minimums right of it.
  EXPECT_EQ(header->Items(2)->GetMaxWidth(), 400 - 30 - 30);
  // Columns to the left keep their present widths and only those to the right can shrink, so the
  // first header's actual width is subtracted here and not its minimum.
  EXPECT_EQ(header->Items(1)->GetMaxWidth(), 400 - header->Items(0)->Bounds.Width() - 30);
  w = 1000;
  header->Items(2)->CheckWidth(w);
  // 1000 is cut to the limit of 400 - 30 - 30.
  EXPECT_EQ(w, 340);

  header->AssignColumnWidths();
  // Compared with RealWidth because the bounds of the first header may also hold the rows' level
  // indents, which must not end up in the column's own width.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(View->Columns(i)->Width(), header->Items(i)->RealWidth());
}

TEST_F(ColumnHeaders, NaturalWidthCountsBordersCaptionAndAreas) {
  View->Columns(0)->Options()->SetFiltering(false);
  View->Columns(0)->SetSortOrder(soAscending);
  auto header = MakeHeader();
  TcxGridColumnHeaderViewInfo* item = header->Items(0);
  TcxCanvas* canvas = item->GetCanvas();
  // TextWidth measures in the canvas's current font, so the header's font has to be selected
  // before the caption is measured.
  canvas->SetFont(item->Params.Font);
  // The caption gets 2 pixels on each side, and the sorting mark adds its 16 plus the gap of 2.
  // The sizing edge adds nothing because it takes no text room.
  int expected = item->GetBorderWidthIfBordered(bLeft) + item->GetBorderWidthIfBordered(bRight) +
                 canvas->TextWidth("First") + 4 + 2 + 16;
  EXPECT_EQ(item->GetNaturalWidth(), expected);
}

TEST_F(ColumnHeaders, LeftPressClicksTheColumnButNotADoubleClick) {
  NoFiltering();
  int clicks = 0;
  View->Columns(1)->OnHeaderClick = [&](TObject*) { ++clicks; };
  auto header = MakeHeader();
  TcxGridColumnHeaderViewInfo* item = header->Items(1);
  // 100 lies in the second header, between 80 and 140, and clear of the sizing edges around both
  // ends.
  TcxCustomGridHitTest* hitTest = header->GetHitTest(TPoint{100, 5});
  EXPECT_TRUE(item->MouseDown(hitTest, mbLeft, TShiftState{}));
  // The click is counted on the press itself; no release is sent.
  EXPECT_EQ(clicks, 1);
  // Neither the second press of a double click nor the right button may raise the count.
  item->MouseDown(hitTest, mbLeft, TShiftState{ssDouble});
  item->MouseDown(hitTest, mbRight, TShiftState{});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ColumnHeaders, ScrollingMovesHeadersAreasAndVisibility) {
  View->Columns(0)->Options()->SetFiltering(false);
  View->Columns(2)->Options()->SetFiltering(false);
  View->Columns(1)->Options()->SetFiltering(true);
  // The third header now runs from 140 to 440, past the client edge at 400, and still counts as
  // visible because part of it shows.
  View->Columns(2)->SetWidth(300);
  auto header = MakeHeader();
  EXPECT_TRUE(header->Items(0)->Visible);
  EXPECT_TRUE(header->Items(2)->Visible);
  TcxGridColumnHeaderViewInfo* second = header->Items(1);
  // These rectangles are copies taken before the move, to be shifted by hand and compared
  // afterwards.
  TRect text = second->TextAreaBounds();
  TRect button = second->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass())->Bounds;
  // Offset moves the existing headers and areas without laying them out again, so the pointer to
  // the second header stays good. The first goes from 0..80 to -100..-20 and the second from
  // 80..140 to -20..40, which decides their visibility.
  header->Offset(-100, 0);
  EXPECT_FALSE(header->Items(0)->Visible) << "moved wholly left of the client area";
  EXPECT_TRUE(header->Items(1)->Visible) << "still reaches into the client area";
  EXPECT_EQ(second->Bounds, Rect(-20, 0, 40, header->Height()));
  OffsetRect(text, -100, 0);
  OffsetRect(button, -100, 0);
  EXPECT_EQ(second->TextAreaBounds(), text);
  EXPECT_EQ(second->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass())->Bounds, button);
}

TEST_F(ColumnHeaders, AutoHeightBreaksLongCaptionsIntoLines) {
  NoFiltering();
  View->Columns(1)->SetCaption("A caption far too long for sixty pixels");
  // Measured with the long caption already set but automatic height still off, so it is the height
  // of a single line.
  int single = MakeHeader()->Height();
  View->OptionsView()->SetHeaderAutoHeight(true);
  auto header = MakeHeader();
  EXPECT_GT(header->Height(), single);
  EXPECT_TRUE(header->Items(1)->MultiLine);
  // The strip has one height, so the headers with short captions grow along with the one that
  // wraps.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(header->Items(i)->Bounds.Height(), header->Height());
}

TEST_F(ColumnHeaders, FilterButtonTogglesBetweenHotAndPressed) {
  View->Columns(0)->Options()->SetFiltering(true);
  auto header = MakeHeader();
  auto* button = static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(
      header->Items(0)->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass()));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Active());
  TcxCustomGridHitTest* hitTest = header->GetHitTest(TPoint{button->Bounds.Left, button->Bounds.Top});
  // Pressed, the button opens the view's filter popup; here without the
  // popup's own message loop.
  TcxGridFilterPopup* popup = cxGridFilterPopup(View);
  // Has to come before the first press, since that press opens the popup and would otherwise wait
  // in its message loop.
  popup->SetModalLoop(false);
  // No mouse moves over the button in this test, so the hot state is set by hand.
  button->SetState(gcsHot);
  button->MouseDown(hitTest, mbLeft, TShiftState{});
  EXPECT_EQ(button->State(), gcsPressed);
  EXPECT_TRUE(popup->IsVisiblePopup());
  EXPECT_EQ(popup->FilterButtonViewInfo(), button);
  button->MouseDown(hitTest, mbLeft, TShiftState{});
  // A second press on a pressed button takes it back to hot, not to normal; only the popup's
  // closing below leads to normal.
  EXPECT_EQ(button->State(), gcsHot);
  popup->CloseUp();
  // Sets the starting state again so that the second round begins like the first.
  button->SetState(gcsHot);
  button->MouseDown(hitTest, mbLeft, TShiftState{});
  EXPECT_TRUE(popup->IsVisiblePopup());
  // Closing the popup releases the button.
  popup->CloseUp();
  EXPECT_EQ(button->State(), gcsNormal);
  // A button that goes leaves the popup without one.
  header.reset();
  // The button died with its header, so only the popup may be asked here; it must have dropped its
  // pointer when the button was destroyed.
  EXPECT_EQ(popup->FilterButtonViewInfo(), nullptr);
}

TEST_F(ColumnHeaders, CustomDrawAsksTheColumnThenTheView) {
  NoFiltering();
  auto header = MakeHeader();
  TcxGridColumnHeaderViewInfo* item = header->Items(0);
  EXPECT_FALSE(item->HasCustomDraw());
  std::vector<std::string> calls;
  // The handler captures this by reference, so changing it later changes the column's answer
  // without a new handler.
  bool columnDone = false;
  View->Columns(0)->OnCustomDrawHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo* viewInfo,
                                             bool& done) {
    calls.push_back("column");
    EXPECT_EQ(viewInfo, item);
    done = columnDone;
  };
  View->OnCustomDrawColumnHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool& done) {
    calls.push_back("view");
    done = true;
  };
  EXPECT_TRUE(item->HasCustomDraw());
  EXPECT_TRUE(item->DoCustomDraw(item->GetCanvas()));
  // The column left the drawing undone, so the view was asked as well, and its answer became the
  // result.
  EXPECT_EQ(calls, (std::vector<std::string>{"column", "view"}));
  calls.clear();
  columnDone = true;
  EXPECT_TRUE(item->DoCustomDraw(item->GetCanvas()));
  // Once the column reports the drawing as done, the view's handler is not called.
  EXPECT_EQ(calls, std::vector<std::string>{"column"});
}

// A header kind that shows only a sorting mark, whatever the column asks,
// and the header strip that makes it.
class TMarkOnlyHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  // The metaclass named here makes headers from a container and a column, and makes this type; the
  // container needs that to create its headers through the class.
  DECLARE_CLASS_META(TMarkOnlyHeaderViewInfo, TcxGridColumnHeaderViewInfo,
                     TcxGridColumnHeaderViewInfoMetaOf<TMarkOnlyHeaderViewInfo>)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  // Adds to the list without calling the base, which would bring in the areas this kind leaves
  // out. It is heard because the areas are created after construction, when the override is in
  // place.
  void EnumAreaClasses(std::vector<TClass>& classes) override {
    classes.push_back(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass());
  }
};

class TMarkOnlyHeader : public TcxGridHeaderViewInfo {
  DECLARE_CLASS(TMarkOnlyHeader, TcxGridHeaderViewInfo)
public:
  using TcxGridHeaderViewInfo::TcxGridHeaderViewInfo;
  // The strip makes its headers from this class on first request, so the override alone is enough
  // to change the kind.
  TClass GetItemClass() override { return &TMarkOnlyHeaderViewInfo::StaticClass(); }
};

TEST_F(ColumnHeaders, AHeaderKindChoosesItsOwnAreas) {
  // The sizing edge and filter button the base would add stay out; the
  // mark comes although the column is not sorted.
  TMarkOnlyHeader header(ViewInfo());
  header.CalculatePart();
  TcxGridColumnHeaderViewInfo* item = header.Items(0);
  ASSERT_EQ(item->AreaViewInfoCount(), 1);
  EXPECT_NE(item->FindArea(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass()), nullptr);
  EXPECT_EQ(item->FindArea(&TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass()), nullptr);
  // The mark is the only area on the right, so the text ends one gap of 2 before it.
  EXPECT_EQ(item->TextAreaBounds().Right, item->FindArea(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass())->Bounds.Left - 2);
}

}  // namespace

// Each class declared with DECLARE_CLASS or DECLARE_CLASS_META in these tests has its line here,
// and a new one needs its own.
IMPLEMENT_CLASS(TMarkOnlyHeaderViewInfo)
IMPLEMENT_CLASS(TMarkOnlyHeader)
IMPLEMENT_CLASS(TStripsOnlyTableView)
