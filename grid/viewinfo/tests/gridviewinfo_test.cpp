// A view shown in a grid on a form: calculation through change requests,
// site sizing, parking of a focused hidden site, and a grid freed first.
#include <gtest/gtest.h>

#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/framework/gridchanges.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/activationtesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::grid;

namespace {

// Builds a grid with one view on a shown form. The tests start after the messages caused by
// showing have been handled.
class GridOnForm : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Grid = new TRecordingGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 200, 120);
    View = new TTestGridView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    Level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(Level);
    Level->SetGridView(View);
    Form->Show();
    PumpMessages();
  }
  // Only the form has an owning pointer here. The grid and the level are created with the form as
  // owner, so the raw pointers must not be used after it is gone.
  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TTestGridView* View = nullptr;
  TcxGridLevel* Level = nullptr;
};

TEST_F(GridOnForm, FocusedSiteOfAHiddenViewIsParkedAndKeepsTheFocus) {
  TcxGridSite* site = View->GetSite();
  ASSERT_TRUE(HoldFocus(site));
  // Hiding the view would normally take the site off its parent, but a window without its parent
  // could not keep the focus. The focused site is therefore moved to the parked position and stays
  // a child of the grid.
  View->ViewInfo()->UpdateSite(false);
  EXPECT_EQ(site->Left(), cxGridParkedLeft);
  EXPECT_TRUE(site->IsParked());
  EXPECT_EQ(site->Parent(), Grid);
  EXPECT_TRUE(site->Focused());
  View->ViewInfo()->UpdateSite(true);
  EXPECT_FALSE(site->IsParked());

  // An unfocused site is simply taken off its parent.
  Grid->SetFocus();
  PumpMessages();
  View->ViewInfo()->UpdateSite(false);
  EXPECT_EQ(site->Parent(), nullptr);
}


TEST_F(GridOnForm, TheActiveViewFillsTheGridAndRecalculatesOncePerBracket) {
  EXPECT_EQ(Grid->ActiveLevel(), Level);
  EXPECT_EQ(Grid->FocusedView(), View);
  ASSERT_TRUE(View->IsVisible());
  EXPECT_EQ(View->GetSite()->Parent(), Grid);
  EXPECT_EQ(View->GetSite()->BoundsRect(), Grid->GetClientBounds());

  // Compared as a difference, since showing the form has already caused calculations.
  int before = View->TestViewInfo()->Calculations;
  // Changes inside the bracket are only collected: two LayoutChanged calls lead to a single
  // calculation when EndUpdate closes it.
  View->BeginUpdate();
  View->LayoutChanged();
  View->LayoutChanged();
  EXPECT_EQ(View->TestViewInfo()->Calculations, before);
  View->EndUpdate();
  EXPECT_EQ(View->TestViewInfo()->Calculations, before + 1);
}

// A layout that fails, whose finishing steps fail again: the first failure
// reaches the caller (the program goes on), and a later layout runs.
TEST_F(GridOnForm, ALayoutThatFailsRaisesToItsCallerAndTheNextOneRuns) {
  TTestGridViewInfo* info = View->TestViewInfo();
  info->Failure = "no rows";
  try {
    View->LayoutChanged();
    // Reached only when LayoutChanged returns normally.
    ADD_FAILURE() << "the layout's failure was lost";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "no rows");
  }
  info->Failure.clear();
  // Exactly one more calculation shows that the failed layout left nothing behind that would block
  // or double the next.
  const int before = info->Calculations;
  View->LayoutChanged();
  EXPECT_EQ(info->Calculations, before + 1);
}

// The view is in no level, so each resize call counted here comes from the site's own SetBounds
// calls.
TEST_F(GridOnForm, SiteResizeAsksTheViewAtOnceButNotOnItsFirstSizing) {
  auto* fresh = new TTestGridView(static_cast<TcxControl*>(Grid));
  TcxGridSite* site = fresh->GetSite();
  site->SetParent(Grid);
  site->SetBounds(0, 0, 50, 40);
  EXPECT_EQ(fresh->ResizeCalls, 0) << "no size change from (0, 0)";
  // Only the width changes, from 50 to 60, and that already counts as a resize.
  site->SetBounds(0, 0, 60, 40);
  EXPECT_EQ(fresh->ResizeCalls, 1);
  // An immediate resize does not keep the master.
  EXPECT_FALSE(fresh->LastResizeKeptMaster);
  site->SetBounds(5, 5, 60, 40);
  EXPECT_EQ(fresh->ResizeCalls, 1) << "moving is no resize";
}

// Asks for more calculations rather than an exact number, because one change of the grid's size
// may cause several. No messages are pumped, so they must happen within SetBounds.
TEST_F(GridOnForm, ResizingTheGridRecalculatesTheView) {
  int before = View->TestViewInfo()->Calculations;
  Grid->SetBounds(10, 10, 180, 100);
  EXPECT_GT(View->TestViewInfo()->Calculations, before);
  EXPECT_EQ(View->GetSite()->BoundsRect(), Grid->GetClientBounds());
}

// A form frees its child controls before the components it owns, so the
// grid goes first; its views must not keep pointing at it.
TEST_F(GridOnForm, ViewsOutliveTheirGridDetached) {
  // Fetched while the grid is alive, to compare with the view's site afterwards.
  TcxGridSite* site = View->GetSite();
  delete Grid;
  Grid = nullptr;
  EXPECT_EQ(View->Control(), nullptr);
  EXPECT_EQ(View->FirstControl(), nullptr);
  EXPECT_EQ(View->Level(), nullptr);
  EXPECT_EQ(View->GetSite(), site) << "the site stays the view's";
  EXPECT_EQ(site->Parent(), nullptr);
  EXPECT_EQ(site->Owner(), nullptr);
  EXPECT_TRUE(View->Changed(new TcxGridDataChange(View))) << "without a grid a change runs at once";
  // The count shows that the change really ran, not just that it was accepted.
  EXPECT_EQ(View->RecordCountChanges, 1);
}


TEST_F(GridOnForm, ListenersHearRightButtonReleasesAndMayTakeKeysFirst) {
  std::vector<int> heard;
  bool takeKeys = false;
  TcxGridNotificationListener listener;
  // One bit for each kind wanted: bits 3 and 5 give 8 + 32 = 40. The right button release arrives
  // as kind 3, the key press as kind 5.
  listener.Kinds = (1u << 3) | (1u << 5);
  listener.Notify = [&](int kind, TMessage* message) {
    heard.push_back(kind);
    // A nonzero result marks the message as handled, which keeps the key from the site.
    if (kind == 5 && takeKeys) message->Result = 1;
  };
  Grid->AddListener(&listener);
  int keyDowns = 0;
  View->OnKeyDown() = [&](TObject*, uint16_t&, TShiftState) { ++keyDowns; };
  TcxGridSite* site = View->GetSite();
  ASSERT_TRUE(HoldFocus(site));

  MouseClick(site, Point(20, 20), mbRight);
  EXPECT_EQ(heard, std::vector<int>{3});

  heard.clear();
  PressKey(VK_DOWN);
  EXPECT_EQ(heard, std::vector<int>{5});
  EXPECT_EQ(keyDowns, 1);

  takeKeys = true;
  PressKey(VK_DOWN);
  EXPECT_EQ(keyDowns, 1) << "a key a listener handled never reaches the site";
  // The listener is a local object and must be taken off the grid before it goes out of scope.
  // takeKeys is still true, so the key that arrives next proves the removal.
  Grid->RemoveListener(&listener);
  PressKey(VK_DOWN);
  EXPECT_EQ(keyDowns, 2);
}

// Refuses to lose the focus.
class TStubbornController : public TcxCustomGridController {
  DECLARE_CLASS(TStubbornController, TcxCustomGridController)
public:
  using TcxCustomGridController::TcxCustomGridController;
  // Throws when the view is about to lose the focus, which must stop the change of the focused
  // view.
  void FocusLost() override { throw EAbort("stays"); }
};

class TStubbornView : public TTestGridView {
  DECLARE_CLASS(TStubbornView, TTestGridView)
public:
  using TTestGridView::TTestGridView;
  TClass GetControllerClass() override { return &TStubbornController::StaticClass(); }
};

} // namespace

IMPLEMENT_CLASS(TStubbornController)
IMPLEMENT_CLASS(TStubbornView)

namespace {

// Making its level active gives the stubborn view the focus first. The exception from FocusLost
// must then reach the caller of SetFocusedView, and the focused view must be the same as before
// the call.
TEST_F(GridOnForm, AViewThatFailsToLoseTheFocusKeepsIt) {
  auto* stubborn = new TStubbornView(static_cast<TcxControl*>(Grid));
  auto* level = new TcxGridLevel(Form.get());
  Grid->RootLevel()->AddItem(level);
  level->SetGridView(stubborn);
  level->SetActive(true);
  ASSERT_EQ(Grid->FocusedView(), stubborn);
  EXPECT_THROW(Grid->SetFocusedView(View), EAbort);
  EXPECT_EQ(Grid->FocusedView(), stubborn);
}

} // namespace
