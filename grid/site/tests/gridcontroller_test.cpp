// The controller's hint over clipped cell texts, and a calculation that
// fails half-way.
#include <gtest/gtest.h>

#include <memory>

#include "grid/control/gridlevel.h"
#include "grid/framework/gridchanges.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// Checks a grid controller's hint window and how a view info ends a calculation that throws, on a
// form with one grid level. SetUp hangs the view on the level, shows the form and pumps messages
// before a test body runs. The view names its own view info class, through which a test makes the
// calculation fail and counts how often its closing step ran.
class TFailingViewInfo : public TTestGridViewInfo {
  DECLARE_CLASS(TFailingViewInfo, TTestGridViewInfo)
public:
  using TTestGridViewInfo::TTestGridViewInfo;
  bool Fail = false;
  int ScrollBarUpdates = 0;
  // The base work comes first, so the exception strikes after the content is calculated and not
  // before anything was done.
  void CalculateContent() override {
    TTestGridViewInfo::CalculateContent();
    if (Fail) throw EInvalidOperation("layout failed");
  }
  // Counts before calling the base, so the step is recorded even if the base call throws.
  void AfterCalculating() override {
    ++ScrollBarUpdates;
    TTestGridViewInfo::AfterCalculating();
  }
};

class TFailingView : public TTestGridView {
  DECLARE_CLASS(TFailingView, TTestGridView)
public:
  using TTestGridView::TTestGridView;
  // The failure test casts ViewInfo() to TFailingViewInfo, which is valid only because the view
  // names that class here.
  TClass GetViewInfoClass() override { return &TFailingViewInfo::StaticClass(); }
};

} // namespace

IMPLEMENT_CLASS(TFailingViewInfo)
IMPLEMENT_CLASS(TFailingView)

namespace {

class GridController : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Grid = new TRecordingGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 200, 120);
    View = new TFailingView(static_cast<TcxControl*>(Grid));
    auto* level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TFailingView* View = nullptr;
};

TEST_F(GridController, HintStaysForTheSameTextAndBoundsAndMovesForOthers) {
  TcxCustomGridController* controller = View->Controller();
  TRect area = Rect(10, 10, 60, 30);
  controller->ShowHint(area, Rect(12, 12, 58, 28), nullptr, false, "A long cell text");
  THintWindow* window = controller->HintWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Active());
  TRect first = window->BoundsRect();
  // Same area, text bounds and text again: the window must be neither replaced nor moved.
  controller->ShowHint(area, Rect(12, 12, 58, 28), nullptr, false, "A long cell text");
  EXPECT_EQ(controller->HintWindow(), window);
  EXPECT_EQ(window->BoundsRect(), first);

  // Area and text bounds both lie 30 lower (10 to 40, 12 to 42), so the window's top must move by
  // 30 too.
  controller->ShowHint(Rect(10, 40, 60, 60), Rect(12, 42, 58, 58), nullptr, false, "A long cell text");
  EXPECT_EQ(controller->HintWindow(), window) << "one window, moved";
  EXPECT_EQ(window->BoundsRect().Top - first.Top, 30);
  EXPECT_EQ(controller->HintTextBounds(), Rect(12, 42, 58, 58));

  controller->HideHint();
  EXPECT_EQ(controller->HintWindow(), nullptr);
}

TEST_F(GridController, HintIsKeptOnTheWorkArea) {
  TcxCustomGridController* controller = View->Controller();
  TcxGridSite* site = View->GetSite();
  TRect work = cxGetMonitorWorkArea(site->ClientToScreen(Point(0, 0)));
  struct Case {
    const char* name;
    TPoint screenTopLeft;
  };
  // With a cell 50 wide and 16 high, the first case reaches 30 past the right edge, the second
  // keeps 10 inside the left edge, and the third lies wholly above the top.
  const Case cases[] = {
      {"beyond the right edge is clipped", Point(work.Right - 20, work.Top + 100)},
      {"beyond the left edge is moved in", Point(work.Left - 40, work.Top + 100)},
      {"above the top edge is moved in", Point(work.Left + 100, work.Top - 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ShowHint gets client coordinates, while the cases and the window's bounds are compared on
    // the screen.
    TPoint p = site->ScreenToClient(c.screenTopLeft);
    controller->ShowHint(Bounds(p.X, p.Y, 50, 16), Bounds(p.X, p.Y, 50, 16), nullptr, false,
                         "A text much wider than its cell");
    TRect r = controller->HintWindow()->BoundsRect();
    EXPECT_GE(r.Left, work.Left);
    EXPECT_GE(r.Top, work.Top);
    EXPECT_LE(r.Right, work.Right);
    controller->HideHint();
  }
}

TEST_F(GridController, AFailedCalculationStillEndsCleanly) {
  auto* info = static_cast<TFailingViewInfo*>(View->ViewInfo());
  info->Fail = true;
  // Showing the form may have calculated already, so the count is compared with its value here and
  // not with zero.
  int updates = info->ScrollBarUpdates;
  EXPECT_THROW(info->Calculate(Rect(0, 0, 150, 90)), EInvalidOperation);
  EXPECT_FALSE(info->IsCalculating());
  EXPECT_EQ(info->ScrollBarUpdates, updates + 1);
  EXPECT_EQ(View->GetSite()->Parent(), Grid) << "the site's visibility was brought up to date";
  info->Fail = false;
  View->LayoutChanged();
  EXPECT_TRUE(View->Changed(new TcxGridViewChange(View))) << "the view takes changes again";
}

} // namespace
