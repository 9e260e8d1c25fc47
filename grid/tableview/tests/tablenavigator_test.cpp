// The navigators that follow a table view: the view's own notifier on
// every data controller notice, the grid's only for its focused view.
#include <gtest/gtest.h>

#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/control/gridlevel.h"
#include "grid/tableview/tests/tableviewfixture.h"

using namespace tarnel::editors_ext;
using namespace tarnel::grid;

namespace {

// A navigator that only counts how often it is told to re-read its states.
class TCountingNavigator : public IcxNavigatorOwner {
public:
  int Refreshes = 0;
  // The tests only count refreshes, so the rest of the interface answers empty values.
  TRect GetBounds() override { return {}; }
  TcxCustomNavigatorButtons* GetButtons() override { return nullptr; }
  TCanvas* GetCanvas() override { return nullptr; }
  TWinControl* GetControl() override { return nullptr; }
  bool GetFocused() override { return false; }
  TcxLookAndFeel* GetLookAndFeel() override { return nullptr; }
  TComponent* GetOwnerComponent() override { return nullptr; }
  bool GetShowHint() override { return false; }
  bool GetTabStop() override { return false; }
  void RefreshButtonsState() override { ++Refreshes; }
  void RefreshLayout() override {}
};

// Two views share one grid, each on a level of its own. One counter listens to View's notifier and
// the other to the grid's, so a test can tell which of the two passed a notice on.
class TableNavigators : public TableViewTest {
protected:
  void SetUp() override {
    TableViewTest::SetUp();
    Other = new TTestTableView(static_cast<TcxControl*>(Grid));
    Other->SetName("Other");
    Grid->RootLevel()->Add()->SetGridView(View);
    Grid->RootLevel()->Add()->SetGridView(Other);
    View->NavigatorNotifier()->AddNavigator(&ViewNavigator);
    Grid->NavigatorNotifier()->AddNavigator(&GridNavigator);
  }
  void TearDown() override {
    // The counters are members of this class and die before the base's Root frees the grid, so the
    // notifiers must let go of them first.
    View->NavigatorNotifier()->RemoveNavigator(&ViewNavigator);
    Grid->NavigatorNotifier()->RemoveNavigator(&GridNavigator);
    TableViewTest::TearDown();
  }
  TTestTableView* Other = nullptr;
  TCountingNavigator ViewNavigator;
  TCountingNavigator GridNavigator;
};

TEST_F(TableNavigators, FocusedRowChangeNotifiesTheViewsAndTheGridsNavigators) {
  struct Case {
    const char* name;
    bool viewFocused;
    bool gridNotified;
  };
  const Case cases[] = {
      {"focused view: both", true, true},
      {"another view focused: only the view's own", false, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (c.viewFocused ? static_cast<TcxCustomGridView*>(View) : Other)->SetFocused(true);
    // Zeroed after SetFocused, so that notices sent by the focus change itself do not count.
    ViewNavigator.Refreshes = GridNavigator.Refreshes = 0;
    // The row must really change for a notice: the first case goes to row 1, the second to row 2.
    ASSERT_TRUE(View->DataController()->ChangeFocusedRowIndex(++row));
    EXPECT_GE(ViewNavigator.Refreshes, 1);
    EXPECT_EQ(GridNavigator.Refreshes > 0, c.gridNotified);
  }
}

TEST_F(TableNavigators, DataOptionsThatChangeTheButtonsNotify) {
  View->SetFocused(true);
  ViewNavigator.Refreshes = GridNavigator.Refreshes = 0;
  View->OptionsData()->SetInserting(false);
  View->OptionsData()->SetDeleting(false);
  // One notice for each of the two options; the view is focused, so the grid's navigator gets both
  // as well.
  EXPECT_EQ(ViewNavigator.Refreshes, 2);
  EXPECT_EQ(GridNavigator.Refreshes, 2);
}

} // namespace
