// Records made on demand in front of the data controller's rows: classes
// by row kind, refreshing after data changes, expansion, keys and the new
// item record; in a laid-out table view, the release of the records that
// scroll out of view and what must survive it.
#include <gtest/gtest.h>

#include <memory>

#include "editors/core/customedit.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/data/gridrecordchanges.h"
#include "grid/editing/editingcontroller.h"
#include "grid/hittest/gridhittest.h"
#include "grid/records/gridrecord.h"
#include "grid/tablelayout/tests/tablelayoutfixture.h"
#include "grid/tableview/tests/tableviewfixture.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "platform/testing/activationtesting.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

int LiveRecords = 0;
int MadeRecords = 0;

// A data row that counts how many were made and how many live.
class TCountedRow : public TcxGridDataRow {
  DECLARE_CLASS_META(TCountedRow, TcxGridDataRow, TcxGridRecordMetaOf<TCountedRow>)
public:
  TCountedRow(TcxCustomGridTableViewData* viewData, const TcxRowInfo& rowInfo, int index)
      : TcxGridDataRow(viewData, rowInfo, index) {
    ++LiveRecords;
    ++MadeRecords;
  }
  ~TCountedRow() override { --LiveRecords; }
};
IMPLEMENT_CLASS(TCountedRow)

class TCountingViewData : public TcxGridViewData {
  DECLARE_CLASS(TCountingViewData, TcxGridViewData)
public:
  using TcxGridViewData::TcxGridViewData;
  TClass GetRecordClass(const TcxRowInfo& rowInfo) override {
    TClass cls = TcxGridViewData::GetRecordClass(rowInfo);
    return cls == &TcxGridDataRow::StaticClass() ? &TCountedRow::StaticClass() : cls;
  }
};
IMPLEMENT_CLASS(TCountingViewData)

// The table test view over its real view data.
class TRecordsTableView : public TTestTableView {
  DECLARE_CLASS(TRecordsTableView, TTestTableView)
public:
  using TTestTableView::TTestTableView;
  TClass GetViewDataClass() override { return &TCountingViewData::StaticClass(); }
  TcxCustomGridRecord* GetRecordByIndex(int index) override { return TcxCustomGridTableView::GetRecordByIndex(index); }
};
IMPLEMENT_CLASS(TRecordsTableView)

class GridRecords : public ::testing::Test {
public:
  void SetUp() override {
    LiveRecords = MadeRecords = 0;
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    View = new TRecordsTableView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    auto* item = static_cast<TcxCustomGridTableItem*>(View->CreateItem());
    item->SetName("VName");
    item->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    Name = item;
    item = static_cast<TcxCustomGridTableItem*>(View->CreateItem());
    item->SetName("VGroup");
    item->SetCaption("Group");
    item->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    Group = item;
  }
  void Fill(int count) {
    TcxCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(count);
    for (int r = 0; r < count && count <= 100; ++r) {
      data->SetValue(r, 0, Variant("N" + std::to_string(r)));
      data->SetValue(r, 1, Variant(r % 2));
    }
    data->EndUpdate();
  }
  // Two groups, of the even and of the odd records, collapsed.
  void GroupByGroupItem() {
    TcxCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->Groups().ChangeGrouping(Group->Index(), 0);
    data->EndUpdate();
  }
  TcxGridViewData* Data() { return static_cast<TcxGridViewData*>(View->ViewData()); }

  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TRecordsTableView* View = nullptr;
  TcxCustomGridTableItem* Name = nullptr;
  TcxCustomGridTableItem* Group = nullptr;
};

TEST_F(GridRecords, AMillionRowsMakeRecordsOnlyForTheRowsAskedFor) {
  Fill(1000000);
  ASSERT_EQ(Data()->RecordCount(), 1000000);
  EXPECT_EQ(MadeRecords, 0) << "opening makes no record";
  std::string text;
  for (int row : {0, 1, 999999}) View->DataController()->GetDisplayText(row, Name->Index(), text);
  EXPECT_EQ(MadeRecords, 0) << "texts asked of the data controller make no record";

  // What a layout of 30 rows asks for while it scrolls through the rows
  // page by page and then to the end.
  const int shown = 30;
  for (int top : {0, 30, 60, 500000, 999970}) {
    for (int row = top; row < top + shown; ++row) {
      TcxCustomGridRecord* record = Data()->Records(row);
      ASSERT_EQ(record->Index(), row);
      ASSERT_EQ(record->RecordIndex(), row);
    }
  }
  EXPECT_EQ(MadeRecords, 5 * shown);
  // Asked again, the same objects answer.
  TcxCustomGridRecord* first = Data()->Records(0);
  EXPECT_EQ(Data()->Records(0), first);
  EXPECT_EQ(MadeRecords, 5 * shown);

  // Focusing the last row tells the view, which looks up two records only.
  View->DataController()->ChangeFocusedRowIndex(999999);
  EXPECT_EQ(MadeRecords, 5 * shown) << "the last row was already made";
  EXPECT_TRUE(Data()->Records(999999)->Focused());

  // A change of the row set drops every record object.
  View->DataController()->SetRecordCount(999999);
  EXPECT_EQ(Data()->RecordCount(), 999999);
  EXPECT_EQ(LiveRecords, 0);
  // Records made after a drop go with the next one, also past a shrunk end.
  Data()->Records(5);
  Data()->Records(999998);
  EXPECT_EQ(LiveRecords, 2);
  View->DataController()->SetRecordCount(1000);
  EXPECT_EQ(Data()->RecordCount(), 1000);
  EXPECT_EQ(LiveRecords, 0);
  EXPECT_EQ(Data()->Records(5)->Index(), 5);
  EXPECT_EQ(LiveRecords, 1);
}

TEST_F(GridRecords, RecordsAnswerFromTheDataController) {
  Fill(4);
  TcxCustomGridRecord* record = Data()->Records(2);
  std::string text;
  record->GetDisplayText(0, text);
  EXPECT_EQ(text, "N2");
  EXPECT_EQ(record->GetValue(1).AsInteger(), 0);
  EXPECT_EQ(record->GetValueCount(), 2);
  EXPECT_TRUE(record->HasCells());
  EXPECT_FALSE(record->Expandable());

  struct Case {
    const char* name;
    int index;
    bool first, last;
  };
  const Case cases[] = {{"first", 0, true, false}, {"middle", 2, false, false}, {"last", 3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Data()->Records(c.index)->IsFirst(), c.first);
    EXPECT_EQ(Data()->Records(c.index)->IsLast(), c.last);
  }

  EXPECT_EQ(Data()->GetRecordByIndex(-1), nullptr);
  EXPECT_EQ(Data()->GetRecordByIndex(4), nullptr);
  EXPECT_FALSE(Data()->IsRecordIndexValid(4));
  EXPECT_THROW(Data()->Records(4), EListError);
  EXPECT_EQ(Data()->GetRecordByRecordIndex(3), Data()->Records(3));
}

// Group rows and data rows made in turn each come out of their own class,
// whichever class the record made before had.
TEST_F(GridRecords, RecordsMadeInTurnTakeTheirRowsClass) {
  Fill(6);
  GroupByGroupItem();
  Data()->Expand(false);
  ASSERT_EQ(Data()->RecordCount(), 8);
  Data()->DestroyRecords();
  struct Case {
    const char* name;
    int index;
    bool group;
  };
  const Case cases[] = {{"second group first", 4, true}, {"a data row of it", 5, false},
                        {"the first group", 0, true},    {"a data row of that", 1, false},
                        {"another data row", 2, false},  {"the second group again", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomGridRecord* record = Data()->Records(c.index);
    EXPECT_EQ(record->Index(), c.index);
    EXPECT_EQ(record->ClassType() == &TcxGridGroupRow::StaticClass(), c.group);
    EXPECT_EQ(record->IsDataRowKind(), !c.group);
  }
}

TEST_F(GridRecords, GroupRowsExpandAndCollapseThroughTheDataController) {
  Fill(6);
  GroupByGroupItem();
  ASSERT_EQ(Data()->RecordCount(), 2) << "two collapsed groups ";
  auto* group = dynamic_cast<TcxGridGroupRow*>(Data()->Records(0));
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->IsDataRowKind());
  EXPECT_TRUE(group->IsGroupLevelKind());
  EXPECT_EQ(group->GetGroupDisplayText(), "Group : 0");

  // Expanding every record reaches the second group although the first
  // one's rows come in between.
  Data()->Expand(false);
  ASSERT_EQ(Data()->RecordCount(), 8);
  EXPECT_TRUE(Data()->Records(0)->Expanded());
  EXPECT_TRUE(Data()->Records(4)->Expanded());
  EXPECT_NE(dynamic_cast<TcxGridDataRow*>(Data()->Records(1)), nullptr);
  EXPECT_EQ(Data()->Records(1)->ParentRecord(), Data()->Records(0));
  EXPECT_TRUE(Data()->Records(3)->IsLastOfLevel(0));
  EXPECT_FALSE(Data()->Records(2)->IsLastOfLevel(0));

  Data()->Collapse(false);
  EXPECT_EQ(Data()->RecordCount(), 2);
}

TEST_F(GridRecords, ExpandKeysOfARecord) {
  Fill(6);
  GroupByGroupItem();
  struct Case {
    const char* name;
    uint16_t key;
    bool expandedAfter;
    bool eatsChar;
  };
  const Case cases[] = {
      {"Right expands", VK_RIGHT, true, false},
      {"Left collapses", VK_LEFT, false, false},
      {"pad + expands and keeps the group's character", 107, true, false},
      {"pad - collapses", 109, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t key = c.key;
    TcxCustomGridRecord* record = Data()->Records(0);
    record->KeyDown(key, {});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Data()->Records(0)->Expanded(), c.expandedAfter);
    EXPECT_EQ(Data()->EatNextKeyPress, c.eatsChar);
  }
  // A data row is not expandable: the key passes on.
  Data()->Expand(false);
  uint16_t key = VK_RIGHT;
  Data()->Records(1)->KeyDown(key, {});
  EXPECT_EQ(key, VK_RIGHT);
}

TEST_F(GridRecords, TheNewItemRecordFollowsTheNewItemRow) {
  Fill(3);
  TcxCustomDataController* data = View->DataController();
  data->SetNewItemRow(true);
  Data()->CheckNewItemRecord();
  TcxCustomGridRecord* newItem = Data()->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  EXPECT_EQ(newItem->Index(), -1);
  EXPECT_TRUE(newItem->IsNewItemRecord());
  EXPECT_EQ(newItem->ClassName(), "TcxGridNewItemRow");
  EXPECT_EQ(Data()->GetRecordByRecordIndex(data->GetNewItemRecordIndex()), newItem);
  EXPECT_TRUE(newItem->IsFullyVisible());
  Data()->Records(0)->SetFocused(true);
  newItem->SetFocused(true);
  EXPECT_TRUE(data->NewItemRowFocused());
  EXPECT_TRUE(newItem->Selected());
  EXPECT_FALSE(Data()->Records(0)->Focused());

  data->SetNewItemRow(false);
  Data()->CheckNewItemRecord();
  EXPECT_EQ(Data()->NewItemRecord(), nullptr);
}

TEST_F(GridRecords, InvalidatingARecordQueuesItsRecordChange) {
  Fill(3);
  Grid->Log.clear();
  Data()->Records(1)->Invalidate(Name);
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"RecordChange(V)", "ViewChange(V)"}));
}

// --- Records of a laid-out table view -----------------------------------------------------------------------

int LiveTableRecords = 0;

// Rows of both kinds that count how many live.
class TCountedDataRow : public TcxGridDataRow {
  DECLARE_CLASS_META(TCountedDataRow, TcxGridDataRow, TcxGridRecordMetaOf<TCountedDataRow>)
public:
  TCountedDataRow(TcxCustomGridTableViewData* viewData, const TcxRowInfo& rowInfo, int index)
      : TcxGridDataRow(viewData, rowInfo, index) {
    ++LiveTableRecords;
  }
  ~TCountedDataRow() override { --LiveTableRecords; }
};
IMPLEMENT_CLASS(TCountedDataRow)

class TCountedGroupRow : public TcxGridGroupRow {
  DECLARE_CLASS_META(TCountedGroupRow, TcxGridGroupRow, TcxGridRecordMetaOf<TCountedGroupRow>)
public:
  TCountedGroupRow(TcxCustomGridTableViewData* viewData, const TcxRowInfo& rowInfo, int index)
      : TcxGridGroupRow(viewData, rowInfo, index) {
    ++LiveTableRecords;
  }
  ~TCountedGroupRow() override { --LiveTableRecords; }
};
IMPLEMENT_CLASS(TCountedGroupRow)

class TCountingGridViewData : public TcxGridViewData {
  DECLARE_CLASS(TCountingGridViewData, TcxGridViewData)
public:
  using TcxGridViewData::TcxGridViewData;
  TClass GetRecordClass(const TcxRowInfo& rowInfo) override {
    TClass cls = TcxGridViewData::GetRecordClass(rowInfo);
    if (cls == &TcxGridDataRow::StaticClass()) return &TCountedDataRow::StaticClass();
    if (cls == &TcxGridGroupRow::StaticClass()) return &TCountedGroupRow::StaticClass();
    return cls;
  }
};
IMPLEMENT_CLASS(TCountingGridViewData)

class TCountingGridTableView : public TcxGridTableView {
  DECLARE_CLASS(TCountingGridTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewDataClass() override { return &TCountingGridViewData::StaticClass(); }
};
IMPLEMENT_CLASS(TCountingGridTableView)

// The table view of the layout tests (rows of 20 pixels, a dozen shown)
// over many records, scrolled far from the top and back.
class ScrolledRecords : public TableLayoutTest {
public:
  static constexpr int kRecords = 20000;
  void SetUp() override {
    LiveTableRecords = 0;
    TableLayoutTest::SetUp();
    TcxCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      data->SetValue(r, 0, Variant("Name " + std::to_string(r)));
      data->SetValue(r, 1, Variant("City " + std::to_string(r % 3)));
    }
    data->EndUpdate();
    Relayout();
  }
  void TearDown() override {
    Form.reset();
    EXPECT_EQ(LiveTableRecords, 0) << "records left behind";
  }
  TcxGridTableView* CreateView() override { return new TCountingGridTableView(static_cast<TcxControl*>(Grid)); }
  TcxGridTableController* Controller() { return View->TableController(); }
  TcxCustomGridTableViewData* Data() { return View->ViewData(); }
  // Scrolls to `top` and back to the first record.
  void ScrollAwayAndBack(int top) {
    Controller()->SetTopRecordIndex(top);
    ASSERT_EQ(Controller()->TopRecordIndex(), top);
    Controller()->SetTopRecordIndex(0);
    ASSERT_EQ(Controller()->TopRecordIndex(), 0);
  }
};

TEST_F(ScrolledRecords, OnlyTheShownRecordsLiveWhateverWasScrolledPast) {
  const int shown = Rows()->Count();
  ASSERT_GT(shown, 5);
  Controller()->FocusRecordWithSelection(0, false);
  // Long jumps lay the rows out anew; short ones shift the kept rows.
  int most = 0, mostCacheItems = 0, top = 0;
  for (int step = 0; top < kRecords - shown; ++step) {
    top = std::min(top + (step % 2 ? 3 : 487), kRecords - shown);
    Controller()->SetTopRecordIndex(top);
    ASSERT_EQ(Controller()->TopRecordIndex(), top);
    most = std::max(most, LiveTableRecords);
    mostCacheItems = std::max(mostCacheItems, View->ViewInfoCache()->ItemCount());
  }
  // The rows on screen, the focused record, and what the last layout
  // counted the scroll bar with.
  EXPECT_LE(most, 3 * shown);
  EXPECT_LE(mostCacheItems, 3 * shown);
  EXPECT_EQ(Data()->LiveRecordCount(), LiveTableRecords);
  // Back at the top the records answer as before.
  Controller()->SetTopRecordIndex(0);
  EXPECT_EQ(Data()->Records(1)->Index(), 1);
  std::string text;
  Data()->Records(1)->GetDisplayText(0, text);
  EXPECT_EQ(text, "Name 1");
  EXPECT_TRUE(Data()->Records(0)->Focused());
}

// Scrolling releases records and their cache items and makes others in
// their place: each shown row finds its own record, and its cache item,
// under its own index, and nothing is left under the indexes scrolled past.
TEST_F(ScrolledRecords, ScrollingStepByStepKeepsEachRecordUnderItsOwnIndex) {
  const int shown = Rows()->Count();
  ASSERT_GT(shown, 5);
  TcxCustomGridViewInfoCache* cache = View->ViewInfoCache();
  struct Step {
    const char* name;
    int top;
  };
  // Short steps shift the kept rows; long ones lay the rows out anew; the
  // last one goes back over the records released on the way.
  const Step steps[] = {{"a few rows down", 3},     {"most of a page down", 3 + shown - 1},
                        {"far down", 9000},         {"a few rows up", 8996},
                        {"a page up", 8996 - shown + 1}, {"back to the top", 0}};
  int previous = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Controller()->SetTopRecordIndex(step.top);
    ASSERT_EQ(Controller()->TopRecordIndex(), step.top);
    for (int r = 0; r < shown; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const int index = step.top + r;
      TcxCustomGridRecord* record = Data()->FindRecord(index);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record, Row(r)->GridRecord());
      EXPECT_EQ(record->Index(), index);
      EXPECT_NE(cache->GetInternalItem(index), nullptr);
      std::string text;
      record->GetDisplayText(0, text);
      EXPECT_EQ(text, "Name " + std::to_string(index));
    }
    // The rows shown before and not now are gone, records and items.
    for (int index = previous; index < previous + shown; ++index) {
      if (index >= step.top && index < step.top + shown) continue;
      EXPECT_EQ(Data()->FindRecord(index), nullptr) << "record " << index;
      EXPECT_EQ(cache->GetInternalItem(index), nullptr) << "cache item " << index;
    }
    EXPECT_EQ(Data()->LiveRecordCount(), LiveTableRecords);
    previous = step.top;
  }
}

TEST_F(ScrolledRecords, WhileAHoldLivesTheRecordsLookedUpOutliveTheLayouts) {
  TcxCustomGridRecord* record = Data()->Records(3);
  {
    TcxGridRecordsHold hold;
    // A nested hold does not end the outer one.
    { TcxGridRecordsHold nested; }
    Controller()->SetTopRecordIndex(5000);
    Controller()->SetTopRecordIndex(10000);
    EXPECT_EQ(Data()->FindRecord(3), record) << "released under a hold";
    EXPECT_EQ(record->Index(), 3);
  }
  EXPECT_EQ(Data()->FindRecord(3), nullptr) << "the release waits for the hold's end";
  EXPECT_LE(LiveTableRecords, 3 * Rows()->Count());
}

TEST_F(ScrolledRecords, FocusSelectionAndExpandedGroupsSurviveScrollingAwayAndBack) {
  View->OptionsSelection()->SetMultiSelect(true);
  Controller()->FocusRecordWithSelection(5, false);
  TcxCustomGridRecord* focused = Controller()->FocusedRecord();
  ASSERT_NE(focused, nullptr);
  Data()->Records(3)->SetSelected(true);
  Data()->Records(7)->SetSelected(true);
  ASSERT_NO_FATAL_FAILURE(ScrollAwayAndBack(15000));
  EXPECT_EQ(Controller()->FocusedRecord(), focused) << "the focused record is held";
  EXPECT_EQ(focused->Index(), 5);
  for (int row : {3, 7}) EXPECT_TRUE(Data()->Records(row)->Selected()) << "row " << row;
  for (int row : {4, 5, 6}) EXPECT_FALSE(Data()->Records(row)->Selected()) << "row " << row;

  // Grouped by city with the middle group open: its rows reach far down.
  View->Columns(1)->SetGroupIndex(0);
  Data()->Collapse(true);
  Relayout();
  ASSERT_EQ(View->DataController()->GetRowCount(), 3);
  Data()->Records(1)->Expand(false);
  const int rows = View->DataController()->GetRowCount();
  ASSERT_EQ(rows, 3 + kRecords / 3 + 1);
  ASSERT_NO_FATAL_FAILURE(ScrollAwayAndBack(rows - 100));
  EXPECT_TRUE(Data()->Records(1)->Expanded());
  EXPECT_FALSE(Data()->Records(0)->Expanded());
  EXPECT_EQ(View->DataController()->GetRowCount(), rows);
  EXPECT_LE(LiveTableRecords, 3 * Rows()->Count());
}

TEST_F(ScrolledRecords, AnOpenEditorKeepsItsRecordWhileTheViewScrollsAwayAndBack) {
  ASSERT_TRUE(HoldFocus(View->GetSite()));
  Controller()->FocusRecordWithSelection(2, false);
  Controller()->SetFocusedItem(View->Columns(0));
  TcxGridEditingController* editing = Controller()->EditingController();
  editing->ShowEditByKey(View->Columns(0), L'Z');
  ASSERT_TRUE(editing->IsEditing());
  ASSERT_NO_FATAL_FAILURE(ScrollAwayAndBack(12000));
  ASSERT_EQ(Controller()->FocusedRecordIndex(), 2);
  editing->HideEdit(true);
  View->DataController()->Post();
  EXPECT_EQ(View->DataController()->GetDisplayText(2, 0), "Z");
  EXPECT_EQ(View->DataController()->GetDisplayText(12000, 0), "Name 12000");
}

TEST_F(ScrolledRecords, HitTestsDragOpeningAndQueuedRepaintsFindTheirRecordByPlace) {
  // A hit test on the third row keeps its place.
  TcxGridDataCellViewInfo* cell = dynamic_cast<TcxGridDataRowViewInfo*>(Row(2))->Cells(0);
  const TRect& r = cell->Bounds;
  auto* hitTest =
      dynamic_cast<TcxGridRecordHitTest*>(Info()->GetHitTest((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_NE(hitTest, nullptr);
  ASSERT_NO_FATAL_FAILURE(ScrollAwayAndBack(9000));
  ASSERT_NE(hitTest->GetGridRecord(), nullptr);
  EXPECT_EQ(hitTest->GetGridRecord()->Index(), 2);

  // A repaint queued for a record whose object then goes lays nothing out.
  TcxGridRecordChange change(View, nullptr, 4, Data()->Records(4));
  Controller()->SetTopRecordIndex(9000);
  EXPECT_EQ(Data()->FindRecord(4), nullptr) << "scrolled away, the record was released";
  change.Execute();
  if (TcxCustomGridRecord* made = Data()->FindRecord(4)) { EXPECT_EQ(made->ViewInfo, nullptr); }
  Controller()->SetTopRecordIndex(0);

  // A drag resting on a group row opens that group once the delay runs
  // out, though the view scrolled meanwhile.
  View->Columns(0)->SetGroupIndex(0);
  Relayout();
  ASSERT_EQ(View->DataController()->GetRowCount(), kRecords);
  TcxGridDragOpenInfoExpand open(Data()->Records(1));
  TcxGridDragOpenInfoExpand same(Data()->Records(1));
  EXPECT_TRUE(open.Equals(&same));
  ASSERT_NO_FATAL_FAILURE(ScrollAwayAndBack(15000));
  open.Run();
  EXPECT_TRUE(Data()->Records(1)->Expanded());
  EXPECT_FALSE(Data()->Records(0)->Expanded());
}

}  // namespace
