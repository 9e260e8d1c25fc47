// Painting the table view's strips: the footer's separator and cells, the
// group-by box's connectors, a pressed column header on screen and in a
// drag image, and the clip region after a header raised while painting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "grid/footers/tests/footerstesting.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/styles/styles.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

using TablePainters = FootersTest;

// The style belongs to the owner passed in, which frees it, so callers do not delete it.
TcxStyle* ColorStyle(TComponent* owner, TColor color) {
  auto* style = new TcxStyle(owner);
  style->SetColor(color);
  return style;
}

// The group-by box, the header and the footer stacked as the table shows
// them, in each look; the pictures go to TARNEL_GRAPHICS_OUT when set.
TEST_F(TablePainters, StripsPaintInEveryLook) {
  Score->SetGroupIndex(0);
  Name->SetSortOrder(soAscending);
  Age->Options()->SetFiltering(true);
  // Age and Score get summaries and Name does not, which gives the loop below both a filled and an
  // empty footer cell to look at.
  AddFooterSummary(Age, skSum);
  AddFooterSummary(Score, skAverage);
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    bool native;
  } cases[] = {{"flat", lfFlat, false},
               {"standard", lfStandard, false},
               {"ultraflat", lfUltraFlat, false},
               {"native", lfUltraFlat, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->LookAndFeel()->SetKind(c.kind);
    Grid->LookAndFeel()->SetNativeStyle(c.native);
    // The strips are made again for each look, after it is set, so that their layouts follow it.
    TcxGridGroupByBoxViewInfo* box = MakeGroupByBox();
    TcxGridFooterViewInfo* footer = MakeFooter();
    TcxGridHeaderViewInfo* header = View->Info()->Header.get();
    header->Offset(0, box->Height());
    // The strips are moved down by hand to stand one below the other. With a box of 30 and a
    // header of 20 pixels the footer moves by 90, the last 40 standing in for the rows.
    footer->Offset(0, box->Height() + header->Height() + 40);
    auto picture = RenderControl(View->GetSite());
    if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
      SavePicture(*picture, std::string(out) + "/table-strips-" + c.name + ".bmp");
    for (TcxGridColumnHeaderViewInfo* cell :
         {box->Items(0), header->Items(0), header->Items(1), static_cast<TcxGridColumnHeaderViewInfo*>(footer->Cells(1))}) {
      SCOPED_TRACE(cell->Text);
      ASSERT_FALSE(cell->Text.empty());
      // Finding a single pixel in the text colour is enough, as the shape of the letters differs
      // between looks.
      EXPECT_GT(CountColor(*picture, cell->Bounds, cell->Params.TextColor), 0) << "its text is drawn";
    }
    EXPECT_EQ(CountColor(*picture, footer->Cells(0)->Bounds, footer->Cells(0)->Params.TextColor), 0)
        << "a cell without a summary draws nothing of its own";
  }
}

// Each part gets a colour of its own, red for the separator, lime for the footer and yellow for
// the Age cell, so that a pixel's colour tells which part painted it.
TEST_F(TablePainters, FooterSeparatorAndSummaryCellsOverTheFooterBackground) {
  AddFooterSummary(Age, skSum);
  View->OptionsView()->SetGridLineColor(clRed);
  View->Styles()->SetFooter(ColorStyle(Form.get(), clLime));
  Age->Styles()->SetFooter(ColorStyle(Form.get(), clYellow));
  TcxGridFooterViewInfo* footer = MakeFooter();
  footer->Offset(0, 100);  // below the header
  auto picture = RenderControl(View->GetSite());

  TRect b = footer->Bounds;
  EXPECT_TRUE(AreaHasColor(*picture, Rect(b.Left, b.Top, b.Right, b.Top + 1), clRed)) << "the separator";
  // The separator is one pixel high. Red in the second line would mean that the footer's border
  // had been drawn in the grid line colour or the separator was too thick.
  EXPECT_EQ(CountColor(*picture, Rect(b.Left, b.Top + 1, b.Right, b.Top + 2), clRed), 0)
      << "the border is drawn around the rest only";
  TRect name = footer->Cells(0)->Bounds;
  // Three pixels off each side keep the borders out of the comparison, which wants one colour
  // throughout.
  InflateRect(name, -3, -3);
  EXPECT_TRUE(AreaHasColor(*picture, name, clLime)) << "no summary: the footer's own background";
  TRect age = footer->Cells(1)->Bounds;
  // More than half is asked for, because the text and the borders take some of the cell's pixels.
  EXPECT_GT(CountColor(*picture, age, clYellow), age.Width() * age.Height() / 2) << "the cell in its own colour";
}

TEST_F(TablePainters, GroupByBoxConnectsConsecutiveGroupedHeaders) {
  View->Styles()->SetGroupByBox(ColorStyle(Form.get(), clLime));
  struct Case {
    const char* name;
    int grouped;
  } cases[] = {{"one grouped column", 1}, {"three grouped columns", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridColumn* columns[] = {Score, Name, Age};
    for (int i = 0; i < c.grouped; ++i) columns[i]->SetGroupIndex(i);
    TcxGridGroupByBoxViewInfo* box = MakeGroupByBox();
    ASSERT_EQ(box->Count(), c.grouped);
    auto picture = RenderControl(View->GetSite());
    for (int i = 0; i < c.grouped; ++i) {
      SCOPED_TRACE(i);
      // The last header has nothing to connect to, so the place of its connector must show the
      // box's lime. With three columns, 0 and 1 have connectors and 2 has none; with one column, 0
      // has none.
      TColor connector = i < c.grouped - 1 ? clBtnText : clLime;
      EXPECT_TRUE(AreaHasColor(*picture, box->GetLinkLineBounds(i, false), connector));
      EXPECT_TRUE(AreaHasColor(*picture, box->GetLinkLineBounds(i, true), connector));
      TRect header = box->Items(i)->Bounds;
      EXPECT_LT(CountColor(*picture, header, clLime), header.Width() * header.Height() / 2)
          << "the box's background leaves its headers alone";
    }
    // Ungrouping returns the columns to where the next case expects them, as its count is checked
    // exactly.
    for (int i = 0; i < c.grouped; ++i) columns[i]->SetGroupIndex(-1);
  }
}

TEST_F(TablePainters, PressedHeaderIsOverlaidOnlyOnItsOwnCanvas) {
  TcxGridHeaderViewInfo* header = MakeHeader();
  TcxGridColumnHeaderViewInfo* item = header->Items(1);
  // Right of the caption, clear of text and areas.
  TPoint p{item->Bounds.Right - 6, item->Bounds.Top + item->Bounds.Height() / 2};
  // The same pixel is read three times: at rest, pressed on the site, and pressed on a foreign
  // canvas.
  TColor normal = RenderControl(View->GetSite())->Canvas()->Pixels(p.X, p.Y);
  item->SetState(gcsPressed);
  TColor pressed = RenderControl(View->GetSite())->Canvas()->Pixels(p.X, p.Y);
  EXPECT_NE(pressed, normal);

  // A drag image paints on another canvas: the normal look, no overlay.
  TBitmap image;
  // Large enough to hold the point at the same coordinates, since the header paints at its own
  // bounds there too.
  image.SetSize(450, 250);
  TcxCanvas canvas(image.Canvas());
  item->Paint(&canvas);
  // The item is still in the pressed state here, so only the canvas can account for the normal
  // colour.
  EXPECT_EQ(image.Canvas()->Pixels(p.X, p.Y), normal);
  item->SetState(gcsNormal);
}

TEST_F(TablePainters, HeaderStripRestoresTheClipRegionWhenAHeaderRaises) {
  TcxGridHeaderViewInfo* header = MakeHeader();
  // Raises in the middle of the strip's drawing, after the clip region has been narrowed to the
  // strip.
  Name->OnCustomDrawHeader = [](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&) {
    throw EInvalidOperation("custom draw failed");
  };
  TBitmap image;
  image.SetSize(450, 250);
  TcxCanvas canvas(image.Canvas());
  // The exception has to come through to the caller as well, not be swallowed on the way.
  EXPECT_THROW(header->Paint(&canvas), EInvalidOperation);
  canvas.GetBrush()->SetColor(clBlue);
  canvas.FillRect(Rect(0, 0, 450, 250));
  // The fill covers the whole image, but with the strip's clip region still in force this spot
  // below it would not turn blue.
  EXPECT_TRUE(AreaHasColor(image, Rect(300, 100, 310, 110), clBlue)) << "outside the header strip";
}

}  // namespace
