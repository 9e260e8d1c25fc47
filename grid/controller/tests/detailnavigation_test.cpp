// Moving the focus across levels: from an expanded master row into its
// detail view, out of a detail at either end back to the master view, and
// a detail that takes the focus making its master row the focused one.
#include <gtest/gtest.h>

#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/tests/gridinputtesting.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// The 30 master records of the input tests; master rows 1 and 3 are
// expanded with a detail view of 3 and 2 records.
class DetailNavigation : public GridInputTest {
public:
  void SetUp() override {
    GridInputTest::SetUp();
    if (HasFatalFailure()) return;
    Pattern = new TLaidOutTableView(static_cast<TcxControl*>(Grid));
    Pattern->SetName("D");
    Pattern->CreateItem()->SetName("DName");
    TcxGridLevel* child = View->Level()->Add();
    child->SetGridView(Pattern);
    ASSERT_NO_FATAL_FAILURE(ExpandWith(1, 3));
    ASSERT_NO_FATAL_FAILURE(ExpandWith(3, 2));
    Controller()->FocusRecordWithSelection(1, false);
    ASSERT_EQ(Where(), "M1");
  }
  void ExpandWith(int masterRow, int detailRecords) {
    TcxCustomDataController* detailData = Data()->GetDetailDataController(masterRow, 0);
    ASSERT_NE(detailData, nullptr);
    detailData->SetRecordCount(detailRecords);
    ASSERT_TRUE(Data()->ChangeDetailExpanding(masterRow, true));
    ASSERT_NE(Detail(masterRow), nullptr);
  }
  // The detail view of an expanded master row.
  TcxCustomGridTableView* Detail(int masterRow) {
    return dynamic_cast<TcxCustomGridTableView*>(Data()->GetDetailLinkObject(masterRow, 0));
  }
  // The grid's focused view and its focused record: "M4" in the master
  // view, "D3.1" in the detail of master row 3.
  std::string Where() {
    TcxCustomGridView* focused = Grid->FocusedView();
    auto* table = dynamic_cast<TcxCustomGridTableView*>(focused);
    if (!table) return "nowhere";
    std::string index = std::to_string(table->Controller()->FocusedRecordIndex());
    if (table == View) return "M" + index;
    for (int row : {1, 3})
      if (table == Detail(row)) return "D" + std::to_string(row) + "." + index;
    return "another view";
  }
  // The controller of the grid's focused view.
  TcxCustomGridTableController* FocusedController() {
    return static_cast<TcxCustomGridTableView*>(Grid->FocusedView())->Controller();
  }

  TLaidOutTableView* Pattern = nullptr;
};

TEST_F(DetailNavigation, MovesGoIntoExpandedRowsAndOutAtTheDetailsEnds) {
  struct Step {
    const char* name;
    bool forward;
    const char* where;
  };
  const Step steps[] = {
      {"down from an expanded row enters its detail", true, "D1.0"},
      {"down inside the detail", true, "D1.1"},
      {"down to the detail's last record", true, "D1.2"},
      {"down off the detail's end focuses the next master row", true, "M2"},
      {"up onto an expanded row enters its detail at the end", false, "D1.2"},
      {"up inside the detail", false, "D1.1"},
      {"up to the detail's first record", false, "D1.0"},
      {"up off the detail's start focuses its master row", false, "M1"},
      {"up to a collapsed row", false, "M0"},
      {"up at the first master row stays", false, "M0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    TcxCustomGridTableController* controller = FocusedController();
    if (s.forward) controller->GoToNext(true, false);
    else controller->GoToPrev(true, false);
    EXPECT_EQ(Where(), s.where);
    // The master's focused row is the detail's master row meanwhile.
    if (s.where[0] == 'D') {
      EXPECT_EQ(Controller()->FocusedRecordIndex(), s.where[1] - '0');
    }
  }
}

TEST_F(DetailNavigation, WithoutGoingIntoDetailsMovesStayInTheirView) {
  Controller()->GoToNext(false, false);
  EXPECT_EQ(Where(), "M2");
  Controller()->GoToNext(false, false);
  EXPECT_EQ(Where(), "M3");
  Controller()->GoToNext(false, false);
  EXPECT_EQ(Where(), "M4");
  Controller()->GoToPrev(false, false);
  EXPECT_EQ(Where(), "M3");
}

TEST_F(DetailNavigation, FocusingADetailRecordFocusesItsMasterRow) {
  Controller()->FocusRecordWithSelection(7, false);
  ASSERT_EQ(Where(), "M7");
  TcxCustomGridTableView* detail = Detail(3);
  detail->Controller()->FocusRecordWithSelection(1, false);
  EXPECT_EQ(Where(), "D3.1");
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 3);
}

TEST_F(DetailNavigation, DownAtADetailsLastRecordAppendsWhenTheDetailAllowsIt) {
  TcxCustomGridTableView* detail = Detail(3);
  detail->OptionsData()->Appending = true;
  detail->Controller()->FocusRecordWithSelection(1, false);
  ASSERT_EQ(Where(), "D3.1");
  detail->Controller()->GoToNext(true, false);
  EXPECT_EQ(detail->DataController()->GetRecordCount(), 3);
  EXPECT_TRUE(detail->DataController()->GetEditState() & 1) << "the new record is being inserted";
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 3) << "the master row keeps the focus of its level";
}

} // namespace
