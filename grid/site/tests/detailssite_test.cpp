// The details site: tab rows on the left, on top or none, the active tab
// standing out, borders between tabs, sizes with and without a detail
// view, tab clicks, the frame, and the detail view going away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/hittest/gridhittest.h"
#include "grid/site/detailssite.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// A detail view whose view info asks for a fixed size.
class TSizedViewInfo : public TcxCustomGridViewInfo {
  DECLARE_CLASS(TSizedViewInfo, TcxCustomGridViewInfo)
public:
  using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  // The view creates its own view info, so a test sets the wanted size through statics. They keep
  // their values from one test to the next, so a test that depends on them must set them itself.
  static inline int WantedHeight = 0;
  static inline int WantedWidth = 0;
  void GetHeight(int maxHeight, int& height, bool& fullyVisible) override {
    height = WantedHeight;
    // A height equal to the maximum still counts as fully visible. The height itself is not cut:
    // 500 with a maximum of 200 returns 500 and false, which leaves the cutting to the site under
    // test.
    fullyVisible = height <= maxHeight;
  }
  // Unlike the height, the width is capped here: 300 stays 300 with a maximum of 600.
  void GetWidth(int maxWidth, int& width) override { width = std::min(WantedWidth, maxWidth); }
};

class TSizedView : public TTestGridView {
  DECLARE_CLASS(TSizedView, TTestGridView)
public:
  using TTestGridView::TTestGridView;
  // This hook makes the view build the view info with the settable size.
  TClass GetViewInfoClass() override { return &TSizedViewInfo::StaticClass(); }
};

IMPLEMENT_CLASS(TSizedViewInfo)
IMPLEMENT_CLASS(TSizedView)

// What a master row gives its details site, settable by the tests.
class TTestDetailsSite : public TcxCustomGridDetailsSiteViewInfo {
public:
  // The canvas is only borrowed and must outlive the site.
  TTestDetailsSite(TcxGridLevel* level, TcxCanvas* canvas) : TcxCustomGridDetailsSiteViewInfo(level), FCanvas(canvas) {}
  int MaxHeight = 1000;
  // Many expected rectangles follow from this width: a site placed at x = 10 ends at 610.
  int MaxWidth = 600;
  TcxGridLevel* ActiveLevel = nullptr;
  TcxCustomGridView* DetailView = nullptr;
  // Keeps the calls in order, so a test can tell one activation from several.
  std::vector<TcxGridLevel*> Activated;
  int TabHitTests = 0;

  TcxCanvas* GetCanvas() override { return FCanvas; }
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override {
    return &TcxStandardLookAndFeelPainter::StaticClass();
  }
  int GetMaxHeight() override { return MaxHeight; }
  int GetMaxWidth() override { return MaxWidth; }
  TcxCustomGridView* GetActiveGridViewValue() override { return DetailView; }
  TcxGridLevel* GetActiveLevel() override { return ActiveLevel; }
  // Only counts the calls, which shows whether a hit on a tab went through this hook.
  void InitTabHitTest(TcxCustomGridHitTest*) override { ++TabHitTests; }
  // Records the call and also switches the level, as a later GetActiveLevel must return the new
  // one.
  void SetActiveLevel(TcxGridLevel* level) override {
    Activated.push_back(level);
    ActiveLevel = level;
  }

private:
  TcxCanvas* FCanvas;
};

class DetailsSite : public ::testing::Test {
protected:
  void SetUp() override {
    // A real bitmap lies behind the canvas, so text can be measured. It is wider than the 600
    // pixels a site takes by default.
    Bitmap.SetSize(700, 500);
    Canvas = std::make_unique<TcxCanvas>(Bitmap.Canvas());
    Root = std::make_unique<TComponent>(nullptr);
    // Root owns the master level, so no test deletes it.
    Master = new TcxGridLevel(Root.get());
    for (const char* caption : {"Orders", "Payments", "Notes"}) {
      TcxGridLevel* child = Master->Add();
      child->SetCaption(caption);
      Children.push_back(child);
    }
  }
  std::unique_ptr<TTestDetailsSite> MakeSite(TcxGridDetailTabsPosition position, int active = 0) {
    // The position is set before the site is made, because it decides whether the site has a tab
    // row at all: with dtpNone, TabsViewInfo is null.
    Master->Options()->SetDetailTabsPosition(position);
    auto site = std::make_unique<TTestDetailsSite>(Master, Canvas.get());
    site->ActiveLevel = Children[static_cast<size_t>(active)];
    return site;
  }

  // The order of these members matters. They are destroyed in reverse, so Root frees the levels
  // first, then the canvas goes, and last the bitmap it draws on.
  TBitmap Bitmap;
  std::unique_ptr<TcxCanvas> Canvas;
  std::unique_ptr<TComponent> Root;
  TcxGridLevel* Master = nullptr;
  std::vector<TcxGridLevel*> Children;
};

TEST_F(DetailsSite, WithoutTabsTheDetailFillsTheFramedClientArea) {
  auto site = MakeSite(dtpNone);
  EXPECT_EQ(site->TabsViewInfo(), nullptr);
  site->Calculate(10, 20);
  EXPECT_EQ(site->GetHeight(), 100 + 2) << "an empty client area is 100 high, plus the frame";
  // Traced from the origin 10, 20: the right edge is 10 + 600 = 610 and the bottom is 20 + 102 =
  // 122.
  EXPECT_EQ(site->Bounds, Rect(10, 20, 610, 122)) << "the width is widened to the maximum";
  TRect client;
  site->GetClientBounds(client);
  // The frame takes one pixel from each side of the bounds.
  EXPECT_EQ(client, Rect(11, 21, 609, 121));
  EXPECT_EQ(site->GetFrameBounds(), site->Bounds);
  EXPECT_TRUE(site->FullyVisible);
}

TEST_F(DetailsSite, TabRowThicknessAddsTheActiveOffsetOnlyForSeveralTabs) {
  struct Case {
    const char* name;
    TcxGridDetailTabsPosition position;
    int visibleTabs;
    int offset;
  };
  const Case cases[] = {
      {"one left tab", dtpLeft, 1, 0},
      {"three left tabs", dtpLeft, 3, 3},
      {"one top tab", dtpTop, 1, 0},
      {"three top tabs", dtpTop, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first `visibleTabs` levels are shown and the rest hidden. This comes before MakeSite so
    // the tab row is built from the visible ones.
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->SetVisible(static_cast<int>(i) < c.visibleTabs);
    auto site = MakeSite(c.position);
    TcxCustomGridDetailsSiteTabsViewInfo* tabs = site->TabsViewInfo();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), c.visibleTabs);
    int thickest = 0;
    // The row is longer than its tabs by 4: the first tab starts at 2, as the next tests check,
    // and another 2 follow the last tab.
    int length = 4;
    for (int i = 0; i < tabs->Count(); ++i) {
      TcxCustomGridDetailsSiteTabViewInfo* tab = tabs->Items(i);
      // For left tabs the widths decide the thickness and the heights add up to the length; for
      // top tabs it is the other way round.
      bool vertical = c.position == dtpLeft;
      thickest = std::max(thickest, vertical ? tab->CalculateWidth() : tab->CalculateHeight());
      length += vertical ? tab->CalculateHeight() : tab->CalculateWidth();
    }
    int thickness = c.position == dtpLeft ? tabs->Width() : tabs->Height();
    int rowLength = c.position == dtpLeft ? tabs->Height() : tabs->Width();
    // With a thickest tab of 20, three left tabs give 20 + 3 + 5 = 28, and a single one gives 25,
    // as it has no inactive neighbour to stand out from.
    EXPECT_EQ(thickness, thickest + c.offset + 5);
    EXPECT_EQ(rowLength, length);
    // The 2 is the frame on both sides. The tab row adds its thickness only in the direction it
    // takes space from: width for left tabs, height for top tabs.
    EXPECT_EQ(site->GetNonClientWidth(), 2 + (c.position == dtpLeft ? thickness : 0));
    EXPECT_EQ(site->GetNonClientHeight(), 2 + (c.position == dtpTop ? thickness : 0));
  }
}

TEST_F(DetailsSite, LeftTabsActiveTabStandsOutAndBordersAreDrawnOnce) {
  // The middle tab is active, so there is a neighbour on either side whose shared border can be
  // checked.
  auto site = MakeSite(dtpLeft, 1);
  site->Calculate(0, 0);
  TcxCustomGridDetailsSiteTabsViewInfo* tabs = site->TabsViewInfo();
  TcxCustomGridDetailsSiteTabViewInfo* first = tabs->Items(0);
  TcxCustomGridDetailsSiteTabViewInfo* active = tabs->Items(1);
  TcxCustomGridDetailsSiteTabViewInfo* last = tabs->Items(2);
  // The row adds 5 to the thickness of the active tab: 2 before it and 3 after it.
  int thickness = tabs->Width() - 5;
  EXPECT_EQ(active->Bounds.Left, 2);
  EXPECT_EQ(active->Bounds.Width(), thickness);
  EXPECT_EQ(first->Bounds.Left, 2 + 3) << "an inactive tab steps back from the row's edge";
  // The inactive tab starts 3 later and is 3 narrower, so its right edge meets the active tab's: 5
  // + thickness - 3 equals 2 + thickness.
  EXPECT_EQ(first->Bounds.Width(), thickness - 3);
  EXPECT_EQ(first->Bounds.Top, 2);
  EXPECT_EQ(active->Bounds.Top, first->Bounds.Bottom) << "tabs follow each other down the row";
  EXPECT_EQ(last->Bounds.Top, active->Bounds.Bottom);

  struct Case {
    const char* name;
    TcxCustomGridDetailsSiteTabViewInfo* tab;
    TcxBorders borders;
  };
  // A border between two tabs belongs to the active one, so its neighbours leave that side out and
  // no line is drawn twice.
  const Case cases[] = {
      {"first: no bottom above the active one", first, {bLeft, bRight, bTop}},
      {"active: open towards the body", active, {bLeft, bTop, bBottom}},
      {"last: no top below the active one", last, {bLeft, bRight, bBottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.tab->Borders, c.borders);
  }
  // The active tab is shown with the pressed state, without any mouse button being down.
  EXPECT_EQ(active->GetActualState(), gcsPressed);
  EXPECT_EQ(first->GetActualState(), gcsNormal);
  TRect client;
  site->GetClientBounds(client);
  EXPECT_EQ(client.Left, tabs->Width() + 1) << "the client starts after the tab row and the frame";
  EXPECT_GE(site->Bounds.Height(), tabs->Height()) << "the site is at least as high as its tab row";
}

TEST_F(DetailsSite, TopTabsActiveFirstTabStartsOneBorderLeft) {
  auto site = MakeSite(dtpTop, 0);
  site->Calculate(0, 0);
  TcxCustomGridDetailsSiteTabsViewInfo* tabs = site->TabsViewInfo();
  TcxCustomGridDetailsSiteTabViewInfo* active = tabs->Items(0);
  TcxCustomGridDetailsSiteTabViewInfo* second = tabs->Items(1);
  // The active first tab is shifted by the width of its left border: with a border of 1 it starts
  // at 1 instead of 2.
  EXPECT_EQ(active->Bounds.Left, 2 - active->GetBorderWidth(bLeft));
  EXPECT_EQ(active->Bounds.Top, 2);
  EXPECT_EQ(second->Bounds.Top, 2 + 2);
  // For top tabs the step back is 2, not the 3 of left tabs, and comes off after the 5 that the
  // row adds.
  EXPECT_EQ(second->Bounds.Height(), tabs->Height() - 5 - 2);
  // The shift of the active tab leaves no gap, since the next tab starts at its right edge.
  EXPECT_EQ(second->Bounds.Left, active->Bounds.Right);
  EXPECT_EQ(active->Borders, (TcxBorders{bLeft, bTop, bRight}));
  EXPECT_EQ(second->Borders, (TcxBorders{bTop, bBottom, bRight})) << "no left border beside the active tab";
  TRect body;
  tabs->GetBodyBounds(body);
  // The body is the strip of the last 4 pixels of the row, over its full width: a row 30 high has
  // it from 26 to 30.
  EXPECT_EQ(body, Rect(0, tabs->Height() - 4, tabs->Bounds.Right, tabs->Height()));
  EXPECT_EQ(tabs->Items(1)->Text, "Payments");
}

TEST_F(DetailsSite, ClickingAnInactiveTabActivatesItsLevel) {
  auto site = MakeSite(dtpLeft, 0);
  site->Calculate(0, 0);
  TcxCustomGridDetailsSiteTabViewInfo* notes = site->TabsViewInfo()->Items(2);
  // Three pixels in from the corner puts the point inside the tab and not on its border.
  TPoint p{notes->Bounds.Left + 3, notes->Bounds.Top + 3};
  TcxCustomGridHitTest* hitTest = site->GetHitTest(p);
  ASSERT_NE(hitTest, nullptr);
  // The type is asserted before the static_cast below, so a wrong hit test stops the test instead
  // of being read as a tab's.
  ASSERT_TRUE(hitTest->InheritsFrom(&TcxGridDetailsSiteTabHitTest::StaticClass()));
  EXPECT_EQ(static_cast<TcxGridDetailsSiteTabHitTest*>(hitTest)->Level, Children[2]);
  EXPECT_EQ(hitTest->HitTestCode(), 50);
  EXPECT_EQ(site->TabHitTests, 1);
  // Sends the press through the hit test's own view info; true means the tab handled it.
  EXPECT_TRUE(hitTest->ViewInfo->MouseDown(hitTest, mbLeft, {}));
  // Exactly one entry: the click activates the level once, and no other level with it.
  EXPECT_EQ(site->Activated, std::vector<TcxGridLevel*>{Children[2]});
  // At 590 the point is still within the 600 wide site but beyond the tab row.
  EXPECT_EQ(site->GetHitTest(TPoint{590, 50}), nullptr) << "no detail view: nothing else answers";
}

TEST_F(DetailsSite, OutsideTheTabsTheDetailViewAnswersInItsSitesCoordinates) {
  auto site = MakeSite(dtpLeft, 0);
  auto* view = new TSizedView(Root.get());
  site->DetailView = view;
  // The detail's site starts at 100, 40, so the point 150, 70 becomes 50, 30 in its coordinates.
  view->GetSite()->SetBounds(100, 40, 300, 200);
  TcxCustomGridHitTest* hitTest = site->GetHitTest(TPoint{150, 70});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_TRUE(hitTest->InheritsFrom(&TcxGridViewNoneHitTest::StaticClass()));
  EXPECT_EQ(hitTest->Pos, (TPoint{50, 30}));
  EXPECT_EQ(static_cast<TcxCustomGridViewHitTest*>(hitTest)->GridView, view);
  // The site holds a plain pointer to the view, so it goes first.
  site.reset();
  delete view;
}

TEST_F(DetailsSite, ADetailTallerThanAllowedIsCutToTheMaximum) {
  struct Case {
    const char* name;
    int viewHeight;
    int maxHeight;
    bool fullyVisible;
    int height;
    int normalHeight;
  };
  // The frame adds 2 to the view's height: 150 becomes 152 and fits into 400. 500 becomes 502 and
  // is cut to 200, while NormalHeight keeps the uncut 502.
  const Case cases[] = {
      {"fits", 150, 400, true, 152, 152},
      {"taller than allowed", 500, 200, false, 200, 502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto site = MakeSite(dtpNone);
    auto* view = new TSizedView(Root.get());
    TSizedViewInfo::WantedHeight = c.viewHeight;
    TSizedViewInfo::WantedWidth = 300;
    site->DetailView = view;
    site->MaxHeight = c.maxHeight;
    EXPECT_EQ(site->CalculateHeight(), c.height);
    EXPECT_EQ(site->FullyVisible, c.fullyVisible);
    EXPECT_EQ(site->NormalHeight, c.normalHeight);
    // The view asks for only 300, yet the site still takes the full 600.
    EXPECT_EQ(site->CalculateWidth(), 600) << "the minimum width is the maximum width";
    delete view;
  }
}

TEST_F(DetailsSite, DestroyingTheDetailViewForgetsIt) {
  auto site = MakeSite(dtpNone);
  auto* view = new TSizedView(Root.get());
  site->DetailView = view;
  // Asked once while the view exists, so the site has already met it before it goes away.
  EXPECT_EQ(site->GetActiveGridView(), view);
  EXPECT_TRUE(site->HasActiveGridView());
  // The test double does not watch the view, so its pointer is cleared by hand before the view is
  // deleted.
  site->DetailView = nullptr;
  delete view;
  EXPECT_FALSE(site->HasActiveGridView());
  EXPECT_EQ(site->GetActiveGridView(), nullptr);
  // A size different from the empty area's: a height still taken from the view would be based on
  // 10, not on 100.
  TSizedViewInfo::WantedHeight = 10;
  EXPECT_EQ(site->CalculateHeight(), 102) << "back to an empty client area";
}

TEST_F(DetailsSite, FrameIsDrawnOnlyWithAWidth) {
  struct Case {
    const char* name;
    int frameWidth;
    TColor edge;
  };
  // With width 0 the column at x = 10 already belongs to the client background, so the same pixel
  // tells both cases apart.
  const Case cases[] = {
      {"frame", 1, clRed},
      {"no frame: the background reaches the edge", 0, clBtnFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Master->Options()->SetDetailFrameWidth(c.frameWidth);
    Master->Options()->SetDetailFrameColor(clRed);
    // Painting takes the site out of the clip area: a fresh canvas a case.
    TBitmap bitmap;
    bitmap.SetSize(700, 200);
    TcxCanvas canvas(bitmap.Canvas());
    // Lime is used by neither the frame nor the background, so a pixel that is still lime was not
    // painted.
    canvas.SetBrushColor(clLime);
    canvas.FillRect(Rect(0, 0, 700, 200));
    Master->Options()->SetDetailTabsPosition(dtpNone);
    // Declared after the canvas, so it is destroyed before the canvas it points to.
    TTestDetailsSite site(Master, &canvas);
    // The site covers x from 10 to 610. The pixels read below are its first column at 10, its
    // inside at 300, and a point beyond it at 650.
    site.Calculate(10, 10);
    site.Paint(&canvas);
    // Both sides go through ColorToRGB because clBtnFace is a system colour, which must be
    // resolved before it can equal a pixel.
    EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(10, 50)), ColorToRGB(c.edge));
    EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(300, 50)), ColorToRGB(clBtnFace)) << "the client background";
    EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(650, 50)), ColorToRGB(clLime)) << "nothing beyond the site";
  }
}

} // namespace
