// The table view's footer: its height, its cells following the header's
// columns, the summary texts, the separator, scrolling, hit tests and
// custom draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "grid/footers/footerhittest.h"
#include "grid/footers/footers.h"
#include "grid/footers/tests/footerstesting.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/geometry.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// Turns off the separator through its virtual hook, so one table can be measured with and without
// it.
class TNoSeparatorFooter : public TcxGridFooterViewInfo {
public:
  using TcxGridFooterViewInfo::TcxGridFooterViewInfo;
  bool HasSeparator() override { return false; }
};

using Footers = FootersTest;

TEST_F(Footers, CellsFollowTheHeaderColumnsInEveryLook) {
  AddFooterSummary(Age, skSum);
  AddFooterSummary(Score, skMax);
  for (TcxLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The look is set before the footer is made, because the layout takes its borders and offsets
    // from the painter. The expected values below are built from the same painter, while the
    // column edges stay at 120, 180 and 280.
    Grid->LookAndFeel()->SetKind(kind);
    TcxGridFooterViewInfo* footer = MakeFooter();
    TcxGridHeaderViewInfo* header = View->Info()->Header.get();
    TcxBorders sides = Painter()->FooterBorderSides();
    int border = Painter()->GetFooterBorderWidth();
    int left = sides.Contains(bLeft) ? border : 0, top = sides.Contains(bTop) ? border : 0;
    int right = sides.Contains(bRight) ? border : 0, bottom = sides.Contains(bBottom) ? border : 0;
    int offset = Painter()->GetFooterCellOffset();
    // Works out CalculateItemHeight() by hand. Cell 1 supplies the font because column 0 has no
    // summary and so does not count towards the height.
    int item = FontHeight(footer->Cells(1)->Params.Font) + 4 + 2 * Painter()->GetFooterCellBorderWidth() + 2 * offset;

    EXPECT_EQ(footer->ItemHeight(), item);
    EXPECT_EQ(footer->Height(), top + item + bottom + 1) << "borders, cells and the separator";
    EXPECT_EQ(footer->Bounds.Left, header->Bounds.Left);
    EXPECT_EQ(footer->Bounds.Right, header->Bounds.Right);
    EXPECT_EQ(footer->Bounds.Right, 280);
    // The one-pixel separator comes first, then the strip's top border, then the cells.
    int cellTop = footer->Bounds.Top + 1 + top;
    struct Cell {
      // Slots before the cell offset is taken off. The first cell is hidden for lack of a summary
      // but still has a slot, since layout depends on the header's visibility alone. The outer
      // slots give up the strip's side borders.
      int left, right;
      bool visible;
    } cells[] = {{left, 120, false}, {120, 180, true}, {180, 280 - right, true}};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      TcxGridFooterCellViewInfo* cell = footer->Cells(i);
      EXPECT_EQ(cell->GetVisible(), cells[i].visible);
      EXPECT_EQ(cell->Bounds, Rect(cells[i].left + offset, cellTop + offset, cells[i].right - offset,
                                   cellTop + item - offset));
      // Footer cells report no neighbors and carry all four borders, so each is framed on its own.
      EXPECT_EQ(cell->Neighbors(), TcxBorders{});
      EXPECT_EQ(cell->Borders, (TcxBorders{bLeft, bTop, bRight, bBottom}));
    }
  }
}

TEST_F(Footers, SummaryTextsFollowKindFormatAndNulls) {
  // The ages add up to 110 over five records. With record 2 null the sum is 88, so the average is
  // 88 / 5 = 17.60 while the null counts and 88 / 4 = 22.00 once it is ignored. With no records a
  // sum has no text, but a count is still 0.
  struct Case {
    const char* name;
    // A pointer to member, since the table is built before SetUp() runs again for each case. The
    // column is read from the fixture only after that.
    TcxGridColumn* Footers::*column;
    TcxSummaryKind kind;
    const char* format;
    int nullRecord;   // -1: none
    int recordCount;  // -1: all five
    const char* text;
    bool nullIgnore = false;
  } cases[] = {
      {"sum of integers", &Footers::Age, skSum, "", -1, -1, "110.00"},
      {"sum of floats", &Footers::Score, skSum, "", -1, -1, "11.25"},
      {"count", &Footers::Age, skCount, "", -1, -1, "5"},
      {"minimum", &Footers::Score, skMin, "", -1, -1, "MIN=0.50"},
      {"maximum", &Footers::Age, skMax, "", -1, -1, "MAX=24.00"},
      {"average", &Footers::Age, skAverage, "", -1, -1, "AVG=22.00"},
      {"own format", &Footers::Age, skSum, "Total 0", -1, -1, "Total 110"},
      {"sum skips a null", &Footers::Age, skSum, "", 2, -1, "88.00"},
      {"average counts a null", &Footers::Age, skAverage, "", 2, -1, "AVG=17.60"},
      {"average ignoring nulls", &Footers::Age, skAverage, "", 2, -1, "AVG=22.00", true},
      {"minimum skips a null", &Footers::Score, skMin, "", 2, -1, "MIN=1.50"},
      {"sum of no records", &Footers::Age, skSum, "", -1, 0, ""},
      {"count of no records", &Footers::Age, skCount, "", -1, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from a fresh grid. Otherwise nulls, options and summaries would carry over,
    // and the item index checked below would not stay 0.
    SetUp();
    TcxGridColumn* column = this->*c.column;
    TcxCustomDataController* data = View->DataController();
    if (c.nullRecord != -1) data->SetValue(c.nullRecord, column->Index(), Null());
    if (c.recordCount != -1) data->SetRecordCount(c.recordCount);
    if (c.nullIgnore) data->Summary().SetOptions(TcxSummaryOptions{soNullIgnore});
    AddFooterSummary(column, c.kind, c.format);
    TcxGridFooterViewInfo* footer = MakeFooter();
    TcxGridFooterCellViewInfo* cell = footer->Cells(column->VisibleIndex());
    EXPECT_EQ(cell->SummaryItemIndex(), 0);
    EXPECT_EQ(cell->Text, c.text);
    EXPECT_EQ(footer->Cells(Name->VisibleIndex())->Text, "") << "a column without a summary shows nothing";
  }
}

TEST_F(Footers, TheFirstSummaryOfAColumnIsShown) {
  // Score takes item 0, so the two Age items are 1 and 2. The result 1 shows both that the index
  // runs over the whole footer list and that the earlier Age item wins.
  AddFooterSummary(Score, skSum);
  AddFooterSummary(Age, skMax);
  AddFooterSummary(Age, skMin);
  TcxGridFooterViewInfo* footer = MakeFooter();
  EXPECT_EQ(footer->Cells(1)->SummaryItemIndex(), 1);
  EXPECT_EQ(footer->Cells(1)->Text, "MAX=24.00");
  EXPECT_EQ(footer->Cells(0)->SummaryItemIndex(), -1);
}

TEST_F(Footers, WithoutSummariesCellsAreHiddenAndTheHeightIsTheFootersFont) {
  TcxGridFooterViewInfo* footer = MakeFooter();
  int offset = Painter()->GetFooterCellOffset();
  // With no summary to measure, the cell loop ends at 0 and the height falls back to the strip's
  // own font.
  EXPECT_EQ(footer->ItemHeight(),
            FontHeight(footer->Params.Font) + 4 + 2 * Painter()->GetFooterCellBorderWidth() + 2 * offset);
  for (int i = 0; i < footer->Count(); ++i) EXPECT_FALSE(footer->Cells(i)->GetVisible());
  // The hidden cell still has bounds, so a point two pixels inside them shows that the hit passes
  // through it to the strip.
  TRect cell = footer->Cells(1)->Bounds;
  TcxCustomGridHitTest* hitTest = footer->GetHitTest(TPoint{cell.Left + 2, cell.Top + 2});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->ClassType(), &TcxGridFooterHitTest::StaticClass()) << "a hidden cell takes no hits";
}

TEST_F(Footers, SeparatorMakesTheFooterOnePixelTaller) {
  AddFooterSummary(Age, skSum);
  View->OptionsView()->SetGridLineColor(clRed);
  TcxGridFooterViewInfo* footer = MakeFooter();
  // Uses the same view info, so fonts and borders agree and the separator is the only difference
  // in height. It is laid out by hand, and its positions are compared only with its own bounds.
  TNoSeparatorFooter plain(View->Info());
  plain.CalculatePart();
  EXPECT_EQ(footer->Height(), plain.Height() + 1);
  TRect b = footer->Bounds;
  // The separator takes the top pixel row and the rest begins just below it, so the two rectangles
  // together make up the bounds.
  EXPECT_EQ(footer->GetSeparatorBounds(), Rect(b.Left, b.Top, b.Right, b.Top + 1));
  EXPECT_EQ(footer->GetSeparatorFreeBounds(), Rect(b.Left, b.Top + 1, b.Right, b.Bottom));
  EXPECT_EQ(footer->GetSeparatorColor(), clRed);
  EXPECT_EQ(footer->ContentBounds().Top, b.Top + 1 + footer->GetBorderWidthIfBordered(bTop));
  EXPECT_EQ(plain.ContentBounds().Top, plain.Bounds.Top + plain.GetBorderWidthIfBordered(bTop));
  // The color is read from the options on each call, so the change shows without a new layout. The
  // default value resolves to the painter's color.
  View->OptionsView()->SetGridLineColor(clDefault);
  EXPECT_EQ(footer->GetSeparatorColor(), Painter()->DefaultGridLineColor());
}

TEST_F(Footers, HiddenFooterIsNotLaidOut) {
  AddFooterSummary(Age, skSum);
  // The option alone decides whether the strip shows; having a summary does not bring it back.
  View->OptionsView()->SetFooter(false);
  TcxGridFooterViewInfo* footer = MakeFooter();
  EXPECT_EQ(footer->Height(), 0);
  EXPECT_TRUE(IsRectEmpty(footer->Bounds));
  // The cells exist even so, but none has been given a place.
  for (int i = 0; i < footer->Count(); ++i) EXPECT_FALSE(footer->Cells(i)->Calculated);
}

TEST_F(Footers, HorizontalScrollingLaysOutCellsComingIntoView) {
  for (TcxGridColumn* column : {Name, Age, Score}) {
    // Three columns of 300 put the third at 600 to 900, out of view at first.
    column->SetWidth(300);
    AddFooterSummary(column, skCount);
  }
  TcxGridFooterViewInfo* footer = MakeFooter();
  TcxGridHeaderViewInfo* header = View->Info()->Header.get();
  ASSERT_FALSE(header->Items(2)->Visible);
  EXPECT_TRUE(footer->Cells(0)->Calculated);
  EXPECT_FALSE(footer->Cells(2)->Calculated) << "its header lies right of the client area";

  // The header has to move first, because the footer's Offset() reads the header's new positions
  // and visibility. The columns then span -350 to -50, -50 to 250 and 250 to 550, so the first
  // leaves view and the third enters it.
  header->Offset(-350, 0);
  footer->Offset(-350, 0);
  EXPECT_FALSE(footer->Cells(0)->Calculated) << "its header left the client area";
  ASSERT_TRUE(footer->Cells(2)->Calculated);
  int offset = Painter()->GetFooterCellOffset();
  TRect r = footer->Cells(2)->Bounds;
  EXPECT_EQ(r.Left, header->Items(2)->Bounds.Left + offset);
  // The last cell gives up the strip's right border as well as the offset; its left edge needs
  // only the offset.
  EXPECT_EQ(r.Right, header->Items(2)->Bounds.Right - footer->GetBorderWidthIfBordered(bRight) - offset);
  EXPECT_EQ(r.Top, footer->ContentBounds().Top + offset);
  // This cell was in place before the scroll and is shifted rather than laid out again, ending at
  // -50 plus the offset.
  EXPECT_EQ(footer->Cells(1)->Bounds.Left, 300 - 350 + offset) << "a laid-out cell moves with the strip";
  TcxCustomGridHitTest* hitTest = footer->GetHitTest(TPoint{r.Left + 2, r.Top + 2});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->ClassType(), &TcxGridFooterCellHitTest::StaticClass());
}

TEST_F(Footers, CellHitTestsNameTheColumnAndTheFooter) {
  AddFooterSummary(Age, skSum);
  TcxGridFooterViewInfo* footer = MakeFooter();
  TRect r = footer->Cells(1)->Bounds;
  TcxCustomGridHitTest* hitTest = footer->GetHitTest(TPoint{r.Left + 1, r.Top + 1});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->ClassType(), &TcxGridFooterCellHitTest::StaticClass());
  // The class check above makes this cast valid, as the footer cell hit test descends from the
  // column one.
  auto* columnHitTest = static_cast<TcxCustomGridColumnHitTest*>(hitTest);
  EXPECT_EQ(columnHitTest->Column, Age);
  // The container kind is what tells a hit on the column's footer cell from one on its header.
  EXPECT_EQ(columnHitTest->ColumnContainerKind, ckFooter);
  EXPECT_EQ(hitTest->ViewInfo, footer->Cells(1));
  // A point past the strip's right edge belongs neither to a cell nor to the strip.
  EXPECT_EQ(footer->GetHitTest(TPoint{footer->Bounds.Right + 5, r.Top}), nullptr);
}

TEST_F(Footers, CellsHaveNoAreasAndAreNeverClicked) {
  // Sorting and filtering give the header cell its mark and button. Its three areas show that the
  // footer cell has none because its own EnumAreaClasses() adds nothing, not because the column
  // lacks them.
  Age->SetSortOrder(soAscending);
  Age->Options()->SetFiltering(true);
  int clicks = 0;
  Age->OnHeaderClick = [&](TObject*) { ++clicks; };
  AddFooterSummary(Age, skSum);
  TcxGridFooterViewInfo* footer = MakeFooter();
  EXPECT_EQ(View->Info()->Header->Items(1)->AreaViewInfoCount(), 3) << "sizing edge, filter button, sorting mark";
  TcxGridFooterCellViewInfo* cell = footer->Cells(1);
  EXPECT_EQ(cell->AreaViewInfoCount(), 0);
  TRect content = cell->ContentBounds();
  // The text keeps two pixels from the content edge on each side; an area would have narrowed it
  // further.
  InflateRect(content, -2, -2);
  EXPECT_EQ(cell->TextAreaBounds(), content) << "no area cuts the text";
  TcxCustomGridHitTest* hitTest = footer->GetHitTest(TPoint{cell->Bounds.Left + 1, cell->Bounds.Top + 1});
  // The press goes straight to the cell with a hit test of its own, so the count stays 0 because
  // the cell refuses clicks.
  cell->MouseDown(hitTest, mbLeft, TShiftState{});
  EXPECT_EQ(clicks, 0);
  // Forces the pressed state to show that IsPressed() ignores it.
  cell->SetState(gcsPressed);
  EXPECT_FALSE(cell->IsPressed());
}

TEST_F(Footers, CustomDrawAsksTheColumnThenTheViewButNoHeaderEvent) {
  AddFooterSummary(Age, skSum);
  TcxGridFooterViewInfo* footer = MakeFooter();
  TcxGridFooterCellViewInfo* cell = footer->Cells(1);
  std::vector<std::string> calls;
  // This handler claims the drawing, so if it were ever called it would appear in the list and
  // also end the chain.
  Age->OnCustomDrawHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool& done) {
    calls.push_back("header");
    done = true;
  };
  // Only the header's handler is set at this point, and it must not count as custom draw for a
  // footer cell.
  EXPECT_FALSE(cell->HasCustomDraw());
  // Captured by reference, so the same handler can first decline the drawing and later accept it.
  bool columnDone = false;
  Age->OnCustomDrawFooterCell = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo* viewInfo,
                                    bool& done) {
    calls.push_back("column");
    EXPECT_EQ(viewInfo, cell);
    done = columnDone;
  };
  View->OnCustomDrawFooterCell = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool& done) {
    calls.push_back("view");
    done = true;
  };
  EXPECT_TRUE(cell->HasCustomDraw());
  EXPECT_TRUE(cell->DoCustomDraw(cell->GetCanvas()));
  EXPECT_EQ(calls, (std::vector<std::string>{"column", "view"}));
  calls.clear();
  // Now the column's handler finishes the drawing, and the view's must not be called.
  columnDone = true;
  EXPECT_TRUE(cell->DoCustomDraw(cell->GetCanvas()));
  EXPECT_EQ(calls, std::vector<std::string>{"column"});
}

TEST_F(Footers, NaturalWidthAddsTheCellOffsets) {
  // The format's 0 is replaced by the sum, so the text measured below begins with 110.
  AddFooterSummary(Age, skSum, "0 years in all");
  TcxGridFooterViewInfo* footer = MakeFooter();
  TcxGridFooterCellViewInfo* cell = footer->Cells(1);
  TcxCanvas* canvas = cell->GetCanvas();
  // The canvas measures with its current font, so the cell's font has to be selected before
  // TextWidth().
  canvas->SetFont(cell->Params.Font);
  int border = Painter()->GetFooterCellBorderWidth();
  EXPECT_EQ(cell->GetNaturalWidth(),
            2 * border + canvas->TextWidth("110 years in all") + 4 + 2 * Painter()->GetFooterCellOffset());
}

TEST_F(Footers, FooterOfAViewInfoWithoutFootersSiteRaises) {
  // A plain view info does not implement the footers site, so the lookup's cast fails.
  TcxCustomGridViewInfo plain(View);
  // Making the footer raises nothing, since the site is looked up only on first use. That is why
  // it stands outside the try block.
  TcxGridFooterViewInfo footer(&plain);
  try {
    footer.HeaderViewInfo();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    // The message has to name the class of the view info, which tells the reader where the footer
    // was wrongly placed.
    EXPECT_NE(std::string(e.what()).find("TcxCustomGridViewInfo"), std::string::npos) << e.what();
  }
}

}  // namespace
