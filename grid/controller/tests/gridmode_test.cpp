// The table controller over a dataset in grid mode, where the records are a
// window of the dataset: the window moves as the focus and the top record
// pass its ends, and a timer re-checks its size after the view changed.
#include <gtest/gtest.h>

#include <memory>

#include "datacontroller/db/dbdatacontroller.h"
#include "grid/controller/tests/gridinputtesting.h"
#include "grid/site/gridsite.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// 30 dataset records "R00".."R29" in a window of 12 records, 10 of which
// fit the site.
class GridMode : public GridInputTest {
public:
  static constexpr int WindowSize = 12;
  void SetUp() override {
    Timers = std::make_unique<TManualTimers>();
    GridInputTest::SetUp();
  }
  TLaidOutTableView* MakeView() override { return new TLaidOutDBTableView(static_cast<TcxControl*>(Grid)); }
  void FillRecords() override {
    auto* view = static_cast<TLaidOutDBTableView*>(View);
    Records.Bind(view, NameItem, CodeItem, RecordCount, [view] {
      view->DB()->DataModeController().SetGridMode(true);
      view->DB()->DataModeController().SetGridModeBufferCount(WindowSize);
    });
  }
  void TearDown() override {
    GridInputTest::TearDown();
    Records.Free();
    Timers.reset();
  }
  TcxDBDataController* DB() { return static_cast<TLaidOutDBTableView*>(View)->DB(); }
  // Which dataset record has the focus, and which one is at the top.
  std::string Focused() { return Value(Controller()->FocusedRecordIndex(), NameItem); }
  std::string Top() { return Value(Controller()->TopRecordIndex(), NameItem); }

  TInputTestDataSet Records;
  std::unique_ptr<TManualTimers> Timers;
};

TEST_F(GridMode, StepsOffTheWindowsEndsBringTheNextDatasetRecordIn) {
  ASSERT_TRUE(Data()->IsGridMode());
  ASSERT_EQ(Data()->GetRowCount(), WindowSize);
  Controller()->FocusRecordWithSelection(WindowSize - 1, false);
  ASSERT_EQ(Focused(), "R11");
  struct Step {
    const char* name;
    bool forward;
    bool moved;
    const char* focused;
    int focusedIndex;
    const char* first;
  };
  const Step steps[] = {
      {"down off the last record", true, true, "R12", WindowSize - 1, "R01"},
      {"down again", true, true, "R13", WindowSize - 1, "R02"},
      {"up inside the window", false, true, "R12", WindowSize - 2, "R02"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.forward ? Controller()->GoToNext(false, false) : Controller()->GoToPrev(false, false), s.moved);
    EXPECT_EQ(Focused(), s.focused);
    EXPECT_EQ(Controller()->FocusedRecordIndex(), s.focusedIndex);
    EXPECT_EQ(Value(0, NameItem), s.first);
    EXPECT_EQ(Data()->GetRowCount(), WindowSize);
  }
  // Up off the first record, until the dataset's first record.
  Controller()->FocusRecordWithSelection(0, false);
  ASSERT_EQ(Focused(), "R02");
  for (const char* expected : {"R01", "R00"}) {
    SCOPED_TRACE(expected);
    EXPECT_TRUE(Controller()->GoToPrev(false, false));
    EXPECT_EQ(Controller()->FocusedRecordIndex(), 0);
    EXPECT_EQ(Focused(), expected);
  }
  EXPECT_FALSE(Controller()->GoToPrev(false, false));
  EXPECT_EQ(Focused(), "R00");

  // Step by step to the dataset's last record: the step after it finds
  // nothing and leaves the window where it was.
  Controller()->FocusRecordWithSelection(WindowSize - 1, false);
  while (Focused() != "R29" && Controller()->GoToNext(false, false)) {
  }
  ASSERT_EQ(Focused(), "R29");
  EXPECT_FALSE(Controller()->GoToNext(false, false));
  EXPECT_EQ(Focused(), "R29");
  EXPECT_EQ(Controller()->FocusedRecordIndex(), WindowSize - 1);
  EXPECT_EQ(Value(0, NameItem), "R18");
}

TEST_F(GridMode, FirstAndLastGoToTheDatasetsEnds) {
  // The navigator's last button asks without going into details: the
  // dataset's last record is still the goal, not the window's.
  for (bool goIntoDetail : {true, false}) {
    SCOPED_TRACE(goIntoDetail ? "into details" : "not into details");
    EXPECT_TRUE(Controller()->GoToLast(goIntoDetail));
    EXPECT_EQ(Focused(), "R29");
    EXPECT_EQ(Controller()->FocusedRecordIndex(), WindowSize - 1);
    EXPECT_EQ(Value(0, NameItem), "R18");
    EXPECT_FALSE(Controller()->GoToNext(false, false)) << "there is nothing after the dataset's last record";
    EXPECT_EQ(Focused(), "R29");
    EXPECT_TRUE(Controller()->GoToFirst());
    EXPECT_EQ(Focused(), "R00");
    EXPECT_EQ(Value(0, NameItem), "R00");
  }
}

TEST_F(GridMode, PagesMoveTheWindowAsThePagesOfAllRecordsWould) {
  Controller()->FocusRecordWithSelection(9, false);
  struct Step {
    uint16_t key;
    const char* focused;
    const char* top;
  };
  // The same records as without grid mode: the next page starts where the
  // last one ended, the first page is the dataset's first.
  const Step steps[] = {
      {VK_NEXT, "R19", "R10"}, {VK_NEXT, "R29", "R20"}, {VK_NEXT, "R29", "R20"}, {VK_PRIOR, "R20", "R20"},
      {VK_PRIOR, "R10", "R10"}, {VK_PRIOR, "R00", "R00"}, {VK_PRIOR, "R00", "R00"},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << i++);
    PressKey(s.key);
    EXPECT_EQ(Focused(), s.focused);
    EXPECT_EQ(Top(), s.top);
    EXPECT_EQ(Data()->GetRowCount(), WindowSize);
  }
}

TEST_F(GridMode, TheScrollBarCountsARecordBeyondEachEndThatIsNotTheDatasets) {
  // At the dataset's start only the end lies beyond.
  EXPECT_EQ(Controller()->GetScrollBarRecordCount(), WindowSize + 1);
  EXPECT_EQ(Controller()->GetScrollBarPos(), 0);
  Controller()->FocusRecordWithSelection(9, false);
  PressKey(VK_NEXT);
  ASSERT_EQ(Top(), "R10");
  EXPECT_EQ(Controller()->GetScrollBarRecordCount(), WindowSize + 2);
  EXPECT_EQ(Controller()->GetScrollBarPos(), 1 + Controller()->TopRecordIndex());
}

TEST_F(GridMode, PullFocusingPastTheRecordsWalksOnThroughTheDataset) {
  View->OptionsBehavior()->PullFocusing = true;
  View->OptionsBehavior()->ImmediateEditor = false;
  MouseDown(Site(), mbLeft, CellPoint(9, NameItem));
  ASSERT_TRUE(Controller()->PullFocusing());
  MouseMove(Site(), TPoint{30, Site()->ClientHeight() + 40}, {ssLeft});
  TTimer* timer = Controller()->PullFocusingScrollTimer();
  ASSERT_NE(timer, nullptr);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(Timers->Fire(timer));
  EXPECT_EQ(Focused(), "R15");
  EXPECT_EQ(Value(0, NameItem), "R04");
  EXPECT_EQ(Data()->GetRowCount(), WindowSize);
  MouseUp(Site(), mbLeft, TPoint{30, Site()->ClientHeight() + 40});
}

TEST_F(GridMode, TheBufferCheckTimerRefetchesAWindowThatFitsTheView) {
  // The default window: the rows that fit, plus two.
  DB()->DataModeController().SetGridModeBufferCount(0);
  ASSERT_EQ(Data()->GetRowCount(), 12);
  Form->SetHeight(400);
  Grid->SetHeight(304);
  PumpMessages();
  EXPECT_EQ(Data()->GetRowCount(), 12) << "nothing is refetched before the check";

  Controller()->StartGridModeBufferCountUpdate();
  TTimer* timer = Controller()->GridModeBufferTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(Timers->Interval(timer), 1u);
  // A second request while one is pending adds nothing.
  Controller()->StartGridModeBufferCountUpdate();
  EXPECT_EQ(Controller()->GridModeBufferTimer(), timer);
  EXPECT_TRUE(Timers->Running(timer));

  ASSERT_TRUE(Timers->Fire(timer));
  EXPECT_EQ(Data()->GetRowCount(), 17);
  EXPECT_EQ(Focused(), "R00");
  // The refetch reports the focused record anew; that asks for no second
  // check, or the check would run on every tick for ever.
  EXPECT_EQ(Controller()->GridModeBufferTimer(), nullptr);
  EXPECT_FALSE(Timers->Running(timer));

  // Outside grid mode there is no window to check.
  DB()->DataModeController().SetGridMode(false);
  Controller()->StartGridModeBufferCountUpdate();
  EXPECT_EQ(Controller()->GridModeBufferTimer(), nullptr);
}

} // namespace
