// The level tree: active level and focus, visibility, binding views,
// master-detail relations and clones, level options, and the drag-open timer.
#include <gtest/gtest.h>

#include <memory>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridlevel.h"
#include "grid/framework/gridchanges.h"
#include "grid/framework/tests/gridtesting.h"
#include "platform/controls/timer.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// Builds one grid with three top levels, each bound to a view of its own, so an index names a
// matching pair in Views and Levels. The tests change this tree freely, as gtest makes a new
// fixture for each of them.
class GridLevels : public ::testing::Test {
protected:
  void SetUp() override {
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    for (int i = 0; i < 3; ++i) {
      Views[i] = new TTestGridView(static_cast<TcxControl*>(Grid));
      Views[i]->SetName("V" + std::to_string(i));
      Levels[i] = new TcxGridLevel(Root.get());
      Grid->RootLevel()->AddItem(Levels[i]);
      Levels[i]->SetGridView(Views[i]);
    }
  }

public:
  // Passed as the owner of the grid and the levels, which is why the pointers below are raw and
  // the fixture does not delete them.
  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TTestGridView* Views[3] = {};
  TcxGridLevel* Levels[3] = {};
};

// Nothing here activates a level: the state comes from SetUp alone, where Levels[0] was the first
// one added.
TEST_F(GridLevels, FirstTopLevelIsActiveAndItsViewFocused) {
  EXPECT_EQ(Grid->ActiveLevel(), Levels[0]);
  EXPECT_EQ(Grid->FocusedView(), Views[0]);
  EXPECT_TRUE(Levels[1]->IsTop());
  EXPECT_TRUE(Grid->RootLevel()->IsRoot());
  EXPECT_TRUE(Levels[0]->IsShown());
  EXPECT_FALSE(Levels[1]->IsShown()) << "a top level is shown only while active";
  EXPECT_EQ(Levels[2]->Index(), 2);
  EXPECT_EQ(Views[1]->Level(), Levels[1]);
}

// With level 0 hidden, levels 1 and 2 remain, so the visible count is 2 and level 1 takes over. A
// hidden level reports the visible index -1.
TEST_F(GridLevels, HidingTheActiveLevelActivatesTheFirstVisibleAndMovesTheFocus) {
  Levels[0]->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), Levels[1]);
  EXPECT_EQ(Grid->FocusedView(), Views[1]);
  EXPECT_EQ(Grid->RootLevel()->VisibleCount(), 2);
  EXPECT_EQ(Levels[0]->VisibleIndex(), -1);
}

// Hiding the levels one after the other leaves no candidate for the active level, so it becomes
// null. Showing level 2 must then make it active without a further call.
TEST_F(GridLevels, ShowingALevelWithoutAnActiveLevelActivatesIt) {
  for (TcxGridLevel* level : Levels) level->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), nullptr);
  Levels[2]->SetVisible(true);
  EXPECT_EQ(Grid->ActiveLevel(), Levels[2]);
  EXPECT_EQ(Grid->FocusedView(), Views[2]);
}

TEST_F(GridLevels, ANewViewOfTheFocusedLevelTakesTheFocus) {
  auto* replacement = new TTestGridView(static_cast<TcxControl*>(Grid));
  Levels[0]->SetGridView(replacement);
  EXPECT_EQ(Grid->FocusedView(), replacement);
  // The binding has two ends and both must change: here the replaced view loses its level, and
  // below level 0 loses its view once level 1 takes it.
  EXPECT_EQ(Views[0]->Level(), nullptr);
  // Binding a view elsewhere unbinds it first.
  Levels[1]->SetGridView(replacement);
  EXPECT_EQ(Levels[0]->GridView(), nullptr);
  EXPECT_EQ(replacement->Level(), Levels[1]);
}

TEST_F(GridLevels, ChildLevelsAreRelationsOfTheParentView) {
  auto* detailView = new TTestGridView(static_cast<TcxControl*>(Grid));
  TcxGridLevel* child = Levels[0]->Add();
  child->SetGridView(detailView);
  ASSERT_NE(child->DataRelation(), nullptr);
  EXPECT_EQ(child->DataRelation()->Item(), child);
  EXPECT_EQ(Views[0]->DataController()->GetRelations().GetCount(), 1);
  EXPECT_TRUE(detailView->IsPattern()) << "a detail level's view is a pattern, never shown itself";
  EXPECT_EQ(detailView->GetMasterGridView(), Views[0]);
  EXPECT_TRUE(Views[0]->IsMaster());

  // Taking the child out of the tree ends its relation but does not free it, so the test deletes
  // the level itself.
  Levels[0]->RemoveItem(child);
  EXPECT_EQ(child->DataRelation(), nullptr);
  EXPECT_EQ(Views[0]->DataController()->GetRelations().GetCount(), 0);
  delete child;
}

TEST_F(GridLevels, DetailClonesComeFromThePatternUnlessTheLevelHasNone) {
  auto* pattern = new TTestGridView(static_cast<TcxControl*>(Grid));
  TcxGridLevel* child = Levels[0]->Add();
  child->SetGridView(pattern);
  struct Case {
    const char* name;
    bool visible;
    bool eventGivesNone;
    bool expectClone;
  };
  // The third case keeps the level visible and its pattern bound, so only the event can be what
  // prevents the clone.
  const Case cases[] = {
      {"visible level with a pattern", true, false, true},
      {"hidden level", false, false, false},
      {"the event takes the pattern away", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    child->SetVisible(c.visible);
    // The child level is shared by the cases, so a handler set by one must not reach the next.
    child->OnGetGridView = nullptr;
    if (c.eventGivesNone)
      child->OnGetGridView = [](TcxGridLevel*, TcxCustomGridRecord*, TcxCustomGridView*& view) { view = nullptr; };
    // Emptied after the visibility change, so that what this change logs is not taken for
    // something raised by building the clone.
    Grid->Log.clear();
    TcxCustomGridView* clone = child->CreateDetailView(child->DataRelation(), 0);
    ASSERT_EQ(clone != nullptr, c.expectClone);
    if (!clone) continue;
    EXPECT_EQ(clone->ClassType(), pattern->ClassType());
    EXPECT_EQ(clone->PatternGridView(), pattern);
    EXPECT_EQ(pattern->GetCloneCount(), 1);
    EXPECT_EQ(clone->Level(), child);
    EXPECT_EQ(clone->GetMasterGridView(), Views[0]);
    // The index is the 0 handed to CreateDetailView above.
    EXPECT_EQ(clone->GetMasterRecordIndex(), 0);
    EXPECT_FALSE(clone->IsPattern());
    EXPECT_TRUE(Grid->Log.empty()) << "changes raised while the clone was built are dropped";
    // Deleting the clone takes the pattern's count from 1 back to 0, so each case that expects a
    // clone can expect exactly one.
    delete clone;
    EXPECT_EQ(pattern->GetCloneCount(), 0);
  }
}

TEST_F(GridLevels, HeightsAndOptionsKeepTheirBounds) {
  Levels[0]->SetMaxDetailHeight(-5);
  EXPECT_EQ(Levels[0]->MaxDetailHeight(), 0);
  int height = 500;
  // CheckHeight changes its argument in place: the 500 passes through under the limit 0 and is cut
  // to 120 under the limit set next.
  Levels[0]->CheckHeight(height);
  EXPECT_EQ(height, 500) << "0 is no limit";
  Levels[0]->SetMaxDetailHeight(120);
  Levels[0]->CheckHeight(height);
  EXPECT_EQ(height, 120);

  TcxGridLevelOptions* options = Levels[0]->Options();
  // The -3 is raised to 0. That differs from the default of 1 a level below the root has, so the
  // value counts as stored, while setting 1 does not.
  options->SetDetailFrameWidth(-3);
  EXPECT_EQ(options->DetailFrameWidth(), 0);
  EXPECT_TRUE(options->IsDetailFrameWidthStored());
  options->SetDetailFrameWidth(1);
  EXPECT_FALSE(options->IsDetailFrameWidthStored());
  TcxGridLevelOptions* rootOptions = Grid->RootLevel()->Options();
  rootOptions->SetDetailFrameWidth(0);
  EXPECT_FALSE(rootOptions->IsDetailFrameWidthStored()) << "the root's default is 0";
  EXPECT_EQ(options->GetDetailFrameColor(), clBtnText);
  options->SetDetailFrameColor(clRed);
  EXPECT_EQ(options->GetDetailFrameColor(), clRed);

  TcxStyleDrawParams params;
  Levels[0]->Styles()->GetTabParams(Levels[1], params);
  EXPECT_EQ(params.Color, clBtnFace);
  EXPECT_EQ(params.TextColor, clBtnText);
  TcxStyle special(nullptr);
  special.SetColor(clYellow);
  // The handler sets a style for one tab and leaves the argument alone for the others, so
  // Levels[2] still gets the default colour after Levels[1] has turned yellow.
  Levels[0]->Styles()->OnGetTabStyle = [&](TcxGridLevel*, TcxGridLevel* tab, TcxStyle*& style) {
    if (tab == Levels[1]) style = &special;
  };
  Levels[0]->Styles()->GetTabParams(Levels[1], params);
  EXPECT_EQ(params.Color, clYellow);
  Levels[0]->Styles()->GetTabParams(Levels[2], params);
  EXPECT_EQ(params.Color, clBtnFace);
}

TEST_F(GridLevels, DragOpenTimerRunsOnForTheSameTabAndRestartsForAnother) {
  TcxGridControlController* controller = Grid->Controller();
  // The delay is set before the first info is handed over, because the timer made for that info
  // takes its interval from it.
  Grid->SetDragOpenDelay(30);
  controller->SetDragOpenInfo(new TcxGridDragOpenInfoTab(Levels[1]));
  TTimer* timer = controller->DragOpenTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 30u);
  TcxCustomGridDragOpenInfo* info = controller->DragOpenInfo();
  // Infos are compared by what they stand for, not by address: a second object for the same tab
  // leaves the first one pending.
  controller->SetDragOpenInfo(new TcxGridDragOpenInfoTab(Levels[1]));
  EXPECT_EQ(controller->DragOpenInfo(), info) << "an equal info keeps the first";
  controller->SetDragOpenInfo(new TcxGridDragOpenInfoTab(Levels[2]));
  EXPECT_NE(controller->DragOpenInfo(), info);
  EXPECT_EQ(controller->DragOpenTimer(), timer) << "the same timer, restarted";

  // Waits at most 3000 ms. The pending info was replaced, so it is level 2 that opens and not
  // level 1, and the info and the timer are gone afterwards.
  EXPECT_TRUE(PumpUntil([&] { return Grid->ActiveLevel() == Levels[2]; }, 3000));
  EXPECT_EQ(controller->DragOpenInfo(), nullptr);
  EXPECT_EQ(controller->DragOpenTimer(), nullptr);

  controller->SetDragOpenInfo(new TcxGridDragOpenInfoTab(Levels[0]));
  controller->ClearDragOpenInfo();
  EXPECT_EQ(controller->DragOpenTimer(), nullptr);
  PumpMessages();
  EXPECT_EQ(Grid->ActiveLevel(), Levels[2]);
}

} // namespace
