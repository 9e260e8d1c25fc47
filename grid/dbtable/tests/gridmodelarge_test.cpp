// The table view "DB Table" in grid mode over a memory dataset of a million
// records: it holds record objects only for its window of the dataset, a
// screen's height of rows, while it is opened, scrolled to the end and back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "grid/controller/tablecontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/dbtable/tests/largedataset.h"
#include "grid/records/gridrecord.h"
#include "grid/tableview/tests/gridonform.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/timerservice.h"
#include "platform/db/datalink.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::grid;

namespace {

constexpr int kRecords = 1000000;

class GridModeOverAMillion : public ::testing::Test {
protected:
  void SetUp() override {
    Timers = std::make_unique<TManualTimers>();
    DataSet = std::make_unique<TLargeDataSet>(kRecords);
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(DataSet.get());
    Shown = std::make_unique<TGridOnForm>();
    View = new TcxGridDBTableView(static_cast<TcxControl*>(Shown->Grid));
    for (const char* field : {"ID", "NAME", "CITY"}) View->CreateColumn()->DataBinding()->SetFieldName(field);
    View->DataController()->DataModeController().SetGridMode(true);
    View->DataController()->SetDataSource(Source.get());
    DataSet->Open();
    Shown->Show(View);
  }
  void TearDown() override {
    Shown.reset();
    Source.reset();
    DataSet.reset();
    Timers.reset();
  }
  // The ID shown by the view's row `row`.
  std::string Id(int row) {
    std::string text;
    View->ViewData()->Records(row)->GetDisplayText(0, text);
    return text;
  }
  // Messages pumped and the window's size settled: the view sizes its
  // window on a timer once its rows have a height. The test fires that
  // timer itself: the system's tick may come only after the queue first
  // runs dry (as it did under load), and a wait for it depends on a clock.
  void Settle() {
    PumpMessages();
    if (TTimer* timer = View->Controller()->GridModeBufferTimer()) {
      EXPECT_TRUE(Timers->Fire(timer));
    }
    EXPECT_EQ(View->Controller()->GridModeBufferTimer(), nullptr);
  }
  int WindowSize() {
    return static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo())->GetDefaultGridModeBufferCount();
  }
  // The view holds no more records than its window of the dataset, and
  // that window is the rows a screen's height holds (and two more).
  void ExpectOnlyTheWindow() {
    TcxGridDBDataController* data = View->DataController();
    EXPECT_EQ(data->GetRecordCount(), data->GetRowCount());
    EXPECT_EQ(View->ViewData()->RecordCount(), data->GetRowCount());
    EXPECT_EQ(View->ViewData()->RecordCount(), WindowSize());
  }

  std::unique_ptr<TManualTimers> Timers;
  std::unique_ptr<TLargeDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TGridOnForm> Shown;
  TcxGridDBTableView* View = nullptr;
};

TEST_F(GridModeOverAMillion, HoldsOnlyItsWindowFromTheFirstRecordToTheLastAndBack) {
  TcxGridDBDataController* data = View->DataController();
  ASSERT_TRUE(data->IsGridMode());
  ASSERT_EQ(DataSet->RecordCount(), kRecords);
  ASSERT_GT(WindowSize(), 5);
  Settle();
  ExpectOnlyTheWindow();
  EXPECT_EQ(Id(0), "1");
  TcxCustomGridTableController* controller = View->Controller();

  struct Step {
    const char* name;
    std::function<void()> move;
    int focusedId;
    int recNo;
  };
  const Step steps[] = {
      {"to the dataset's last record", [&] { EXPECT_TRUE(controller->GoToLast(true)); }, kRecords, kRecords},
      {"one up", [&] { EXPECT_TRUE(controller->GoToPrev(false, false)); }, kRecords - 1, kRecords - 1},
      {"by the scroll bar to the middle", [&] { EXPECT_TRUE(data->SetScrollBarPos(kRecords / 2)); }, -1,
       kRecords / 2 + 1},
      {"back to the first", [&] { EXPECT_TRUE(controller->GoToFirst()); }, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.move();
    Settle();
    EXPECT_EQ(DataSet->RecNo(), s.recNo);
    if (s.focusedId > 0) {
      std::string focused;
      controller->FocusedRecord()->GetDisplayText(0, focused);
      EXPECT_EQ(focused, std::to_string(s.focusedId));
    }
    ExpectOnlyTheWindow();
    // The rows of the window are consecutive records of the dataset.
    int first = std::stoi(Id(0));
    for (int row = 1; row < View->ViewData()->RecordCount(); ++row) EXPECT_EQ(Id(row), std::to_string(first + row));
  }
  EXPECT_EQ(Id(0), "1");
  EXPECT_EQ(data->GetScrollBarPos(), 0);
}

} // namespace
