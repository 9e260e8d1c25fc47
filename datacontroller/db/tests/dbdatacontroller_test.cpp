// The dataset-bound controller over the framework's in-memory dataset:
// loading and following the cursor, field bindings across close and open,
// keys and locating by them, grid mode's buffered window, and several
// controllers sharing one dataset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/tests/dbtesting.h"
#include "platform/db/datalink.h"
#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::datacontroller;

namespace {

// Counts its loads: a dataset change must reach each controller once.
class TCountingController : public TcxDBDataController {
public:
  using TcxDBDataController::TcxDBDataController;
  // Nothing sets this back to 0, so a test either subtracts an earlier reading or clears it just
  // before the step it measures.
  int Loads = 0;
  // Counts before handing on to the base class, so a load that raises is counted as well.
  void LoadData() override {
    ++Loads;
    TcxDBDataController::LoadData();
  }
};

// IDs 1..rows with texts "r1".."rN", a data source on it, and a controller
// with items ID and TEXT.
struct TDBFixture {
  // The dataset is left closed on purpose: key names, grid mode and multi-selection can then be
  // set before a test calls Open. Binding comes last, when the field definitions, the rows and the
  // source are in place.
  explicit TDBFixture(int rows) {
    ds->AddDef("ID", ftInteger);
    ds->AddDef("TEXT", ftString, 10);
    for (int i = 1; i <= rows; ++i) ds->AddRow({i, "r" + IntToStr(i)});
    source.SetDataSet(ds.get());
    Bind(dc);
  }
  // Collects the item objects in the fixture, so they live as long as it does. dc is bound first,
  // which makes items[0] its ID item and items[1] its TEXT item; the filter and shared-field tests
  // rely on that. A second controller bound here appends its own items after those two.
  void Bind(TcxDBDataController& controller) {
    for (auto& item : BindFieldItems(controller, {"ID", "TEXT"}, &source)) items.push_back(std::move(item));
  }
  // Reads the ID through the controller, while DataSetID reads it at the dataset's cursor;
  // comparing the two shows whether focus and cursor agree. -1 means no focused record and cannot
  // be mistaken for an ID, since the rows are numbered from 1.
  int FocusedID() {
    int r = dc.GetFocusedRecordIndex();
    return r < 0 ? -1 : (dc.GetValue(r, 0)).AsInteger();
  }
  // Needs an open dataset: the fixture adds no persistent fields, and the default ones exist only
  // between Open and Close.
  int DataSetID() { return ds->FieldByName("ID")->AsInteger(); }

  // The order of these members matters. They are destroyed in reverse, so dc goes first, then
  // source, ds and the items, and the controller never outlives the objects it was given.
  std::vector<std::unique_ptr<TObject>> items;
  std::unique_ptr<TTestDataSet> ds = std::make_unique<TTestDataSet>(nullptr);
  TDataSource source{nullptr};
  TCountingController dc{nullptr};
};

TEST(DBDataController, ShowsTheDataSetAndFollowsItsCursorBothWays) {
  TDBFixture f(5);
  f.ds->Open();
  ASSERT_EQ(f.dc.GetRecordCount(), 5);
  // Record indexes start at 0 and IDs at 1, so record 3 holds ID 4 and record 4 holds "r5".
  EXPECT_EQ((f.dc.GetValue(3, 0)).AsInteger(), 4);
  EXPECT_EQ(f.dc.GetDisplayText(4, 1), "r5");
  EXPECT_EQ(f.dc.GetItemField(0), f.ds->FieldByName("ID"));
  // Nobody has set a focus yet; opening leaves the cursor on the first record and the controller
  // takes its focus from there.
  EXPECT_EQ(f.FocusedID(), 1);

  // The dataset moves: the focus follows.
  f.ds->MoveBy(2);
  // From ID 1 two records on is ID 3.
  EXPECT_EQ(f.FocusedID(), 3);
  f.ds->Last();
  EXPECT_EQ(f.FocusedID(), 5);

  // The focus moves: the dataset follows.
  f.dc.ChangeFocusedRowIndex(1);
  // Row 1 is the second record, ID 2. No sorting or grouping is set, so rows and records run in
  // step here.
  EXPECT_EQ(f.DataSetID(), 2);
  EXPECT_EQ(f.FocusedID(), 2);
}

// The position is checked by ID on both sides. From ID 1 the cursor goes three records on to ID 4,
// and the added sixth record must not disturb that while the whole dataset is read again.
TEST(DBDataController, AReloadKeepsTheDataSetPositionAndTheFocus) {
  TDBFixture f(5);
  f.ds->Open();
  f.ds->MoveBy(3);
  f.ds->AddRow({6, "r6"});
  f.ds->Refresh();
  EXPECT_EQ(f.dc.GetRecordCount(), 6);
  EXPECT_EQ(f.DataSetID(), 4);
  EXPECT_EQ(f.FocusedID(), 4);
}

// The default fields are freed by Close, so a binding kept past it would be a dangling pointer.
// The item keeps just its field name and looks the new field object up at the next Open.
TEST(DBDataController, DefaultFieldsAreForgottenOnCloseAndBoundAgainOnOpen) {
  TDBFixture f(3);
  f.ds->Open();
  ASSERT_NE(f.dc.GetItemField(1), nullptr);
  f.ds->Close();
  EXPECT_EQ(f.dc.GetItemField(0), nullptr);
  EXPECT_EQ(f.dc.GetItemField(1), nullptr);
  EXPECT_EQ(f.dc.GetRecordCount(), 0);
  f.ds->Open();
  EXPECT_EQ(f.dc.GetItemField(1), f.ds->FieldByName("TEXT"));
  EXPECT_EQ(f.dc.GetDisplayText(2, 1), "r3");
}

// An opening loads the records once; a layout change afterwards, or one
// made while the source tells of the opening, is still read.
TEST(DBDataController, AnOpeningLoadsOnceAndLaterLayoutChangesLoadAgain) {
  TDBFixture f(5);
  // A reading is taken instead of expecting 0, so loads made while the fixture was being bound do
  // not count.
  const int before = f.dc.Loads;
  f.ds->Open();
  EXPECT_EQ(f.dc.Loads - before, 1);
  ASSERT_EQ(f.dc.GetDisplayText(3, 0), "4");

  auto* id = static_cast<TNumericField*>(f.ds->FieldByName("ID"));
  id->SetDisplayFormat("000");
  // One load for the opening and one for the new format. The display texts have to be read again,
  // or record 3 would still show "4" instead of "004".
  EXPECT_EQ(f.dc.Loads - before, 2);
  EXPECT_EQ(f.dc.GetDisplayText(3, 0), "004");

  f.ds->Close();
  // Close has freed the default field this pointed to. The handler below looks the field up anew
  // each time it runs, for the same reason.
  id = nullptr;
  f.source.OnStateChange = [&](TObject*) {
    // The source reports state changes in general, so the handler first asks whether the dataset
    // is active; a closed one has no default field to find. The format is changed while the
    // opening is still being announced, and the text "4.0" shows that the controller did not miss
    // it.
    if (f.ds->Active()) static_cast<TNumericField*>(f.ds->FieldByName("ID"))->SetDisplayFormat("0.0");
  };
  f.ds->Open();
  EXPECT_EQ(f.dc.GetDisplayText(3, 0), "4.0");
  EXPECT_EQ(f.dc.GetRecordCount(), 5);
  // The handler captures f, so it is taken off before the fixture is torn down.
  f.source.OnStateChange = nullptr;
}

// An unknown name raises nothing, neither when it is set nor at Open. The item has no field and
// reads as Null, while the ID item beside it loads as usual.
TEST(DBDataController, AnItemNamingNoDataSetFieldStaysEmpty) {
  TDBFixture f(2);
  f.dc.ChangeFieldName(1, "MISSING");
  f.ds->Open();
  EXPECT_EQ(f.dc.GetItemField(1), nullptr);
  EXPECT_TRUE(VarIsNull(f.dc.GetValue(0, 1)));
  EXPECT_EQ((f.dc.GetValue(1, 0)).AsInteger(), 2);
}

TEST(DBDataController, NoticesWaitWhileTheOwnerLoads) {
  TComponent owner(nullptr);
  // The flag is set before the controller is created, so the controller sees an owner that is
  // still loading through the binding, the opening and the refresh.
  owner.SetComponentStateFlag(csLoading, true);
  TTestDataSet ds(nullptr);
  ds.AddDef("ID", ftInteger);
  for (int i = 1; i <= 3; ++i) ds.AddRow({i});
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  TcxDBDataController dc(&owner);
  int notices = 0;
  dc.OnDataChanged = [&](TObject*) { ++notices; };
  auto items = BindFieldItems(dc, {"ID"}, &source);
  ds.Open();
  ds.AddRow({4});
  ds.Refresh();
  EXPECT_EQ(notices, 0);
  // Loading ends: the controller reloads once and tells what waited.
  owner.SetComponentStateFlag(csLoading, false);
  // The flag is cleared before this call, because the controller holds its notices back for as
  // long as the owner carries it. Nothing is streamed here, so the test calls Loaded by hand.
  dc.Loaded();
  EXPECT_EQ(dc.GetRecordCount(), 4);
  EXPECT_EQ(notices, 2); // the reload's and the one that waited
  ds.Refresh();
  // With loading over, a refresh gives its notice straight away: 2 so far plus 1.
  EXPECT_EQ(notices, 3);
  // items is declared after dc, so the item objects are destroyed before the controller. Taking
  // the controller off its source first keeps dataset events away from it by then. Other tests
  // with local controllers end the same way.
  dc.SetDataSource(nullptr);
}

TEST(DBDataController, KeysIdentifyRecordsAndLocateMovesTheDataSet) {
  TDBFixture f(5);
  f.dc.SetKeyFieldNames("ID");
  f.ds->Open();
  // The result is the value of the key field, not a position: record 2 holds ID 3.
  EXPECT_EQ((f.dc.GetRecordKeyValue(2)).AsInteger(), 3);
  EXPECT_EQ(f.dc.FindRecordIndexByKey(4), 3);
  // -1 stands for a key that no loaded record has; looking one up does not raise.
  EXPECT_EQ(f.dc.FindRecordIndexByKey(99), -1);

  EXPECT_TRUE(f.dc.LocateByKey(4));
  // Key 4 belongs to record 3. Both the focus and the dataset's cursor have to arrive there, so
  // both are read.
  EXPECT_EQ(f.FocusedID(), 4);
  EXPECT_EQ(f.DataSetID(), 4);
  // With keys the focus is found from the dataset's key values.
  f.ds->First();
  EXPECT_EQ(f.FocusedID(), 1);

  // A key that is not loaded leaves no row focused.
  EXPECT_FALSE(f.dc.LocateByKey(99));
  EXPECT_EQ(f.dc.GetFocusedRowIndex(), -1);
  // Five records have the indexes 0 to 4, so 5 is one past the end. An index out of range raises,
  // unlike a valid record without key fields, which gives Null.
  EXPECT_THROW(f.dc.GetRecordKeyValue(5), EcxInvalidDataControllerOperation);
}

TEST(DBDataController, SeveralKeyFieldsTakeAnArrayKey) {
  TDBFixture f(3);
  f.dc.SetKeyFieldNames("ID;TEXT");
  f.ds->Open();
  Variant key = f.dc.GetRecordKeyValue(1);
  ASSERT_TRUE(VarIsArray(key));
  // The array runs from 0 to 1, with the parts in the order of the key field names: ID at 0, TEXT
  // at 1.
  EXPECT_EQ(VarArrayHighBound(key, 1), 1);
  EXPECT_EQ((VarArrayGet(key, {0})).AsInteger(), 2);
  EXPECT_EQ(VarToStr(VarArrayGet(key, {1})), "r2");
  EXPECT_EQ(f.dc.FindRecordIndexByKey(VarArrayOf({Variant(3), Variant("r3")})), 2);
  // Both values exist, but in different records: ID 3 is in record 2 and "r2" in record 1. The
  // parts must match within one record.
  EXPECT_EQ(f.dc.FindRecordIndexByKey(VarArrayOf({Variant(3), Variant("r2")})), -1);
  // A single value cannot stand for two keys.
  EXPECT_EQ(f.dc.FindRecordIndexByKey(3), -1);
  // Dropping the keys frees their internal fields.
  f.dc.SetKeyFieldNames("");
  EXPECT_TRUE(f.dc.KeyFields().empty());
  // Record 0 exists, but without key fields there is nothing to identify it by, so the key is
  // Null.
  EXPECT_TRUE(VarIsNull(f.dc.GetRecordKeyValue(0)));
}

// Grid mode loads a window of consecutive records instead of the whole dataset. Record indexes
// then count within the window, and moving past its edge shifts it, so later checks compare IDs
// instead of indexes.
TEST(DBDataController, GridModeHoldsOnlyTheBufferedWindow) {
  TDBFixture f(250);
  f.dc.DataModeController().SetGridMode(true);
  f.ds->Open();
  EXPECT_TRUE(f.dc.IsGridMode());
  // No size was set, so the default window applies: 100 of the 250 records.
  EXPECT_EQ(f.dc.GetRecordCount(), 100);
  EXPECT_EQ((f.dc.GetValue(99, 0)).AsInteger(), 100);
  EXPECT_EQ(f.dc.GetDisplayText(0, 1), "r1");

  // A negative window size is stored as 0: the default window.
  f.dc.DataModeController().SetGridModeBufferCount(-5);
  EXPECT_EQ(f.dc.DataModeController().GridModeBufferCount(), 0);
  // Storing 0 brings back the default window, so the count stays at 100 and does not drop to
  // nothing.
  EXPECT_EQ(f.dc.GetRecordCount(), 100);
  f.dc.DataModeController().SetGridModeBufferCount(10);
  EXPECT_EQ(f.dc.GetRecordCount(), 10);

  // Scrolling at the window's edge moves the dataset past it.
  f.ds->MoveBy(9);
  // The cursor was on ID 1, so nine records on it stands on ID 10, the last row of a window of 10.
  ASSERT_EQ(f.DataSetID(), 10);
  f.dc.Scroll(1);
  EXPECT_EQ(f.DataSetID(), 11);
  EXPECT_EQ(f.dc.GetRecordCount(), 10);
  // The window has moved, so which index now holds ID 11 is not assumed; the focused record is
  // read instead.
  EXPECT_EQ((f.dc.GetValue(f.dc.GetFocusedRecordIndex(), 0)).AsInteger(), 11);
  // And back from the window's first row to the record before it.
  f.dc.ChangeFocusedRowIndex(0);
  // The window's first ID depends on how far the window shifted, so it is read. It is at least 2,
  // since a window of 10 consecutive records that contains ID 11 cannot start before that, and a
  // record is left to scroll back to.
  int first = f.DataSetID();
  f.dc.Scroll(-1);
  EXPECT_EQ(f.DataSetID(), first - 1);
}

TEST(DBDataController, GridModeReloadWhileTheNewItemRowInsertsKeepsItsRecordFocused) {
  TDBFixture f(20);
  f.dc.DataModeController().SetGridMode(true);
  f.dc.DataModeController().SetGridModeBufferCount(10);
  f.ds->Open();
  f.dc.SetNewItemRow(true);
  f.dc.SetNewItemRowFocused(true);
  // The row counts as being edited as soon as it is focused, although the dataset has not begun an
  // insert yet.
  ASSERT_TRUE(f.dc.IsNewItemRowEditing());
  // Collects what was focused at each data notice during the insert. A wrong focus could be put
  // right again by the time SetEditValue returns, so looking just afterwards would miss it.
  std::vector<int> seen;
  f.dc.OnDataChanged = [&](TObject*) {
    if (f.ds->State() == dsInsert) seen.push_back(f.dc.GetFocusedDataRecordIndex());
  };
  // The first value starts the insert; the window reloads around it.
  ASSERT_TRUE(f.dc.SetEditValue(1, Variant("new"), 0));
  ASSERT_EQ(f.ds->State(), dsInsert);
  EXPECT_TRUE(f.dc.IsNewItemRowEditing());
  // Guards the loop below, which would pass without checking anything if no notice had come.
  ASSERT_FALSE(seen.empty());
  for (int r : seen) EXPECT_EQ(r, f.dc.GetNewItemRecordIndex());
  // The handler is taken off before Cancel, so the notices that come with cancelling no longer
  // reach it.
  f.dc.OnDataChanged = nullptr;
  f.dc.Cancel();
}

TEST(DBDataController, GridModeScrollKeepsDetailsOnlyWhileADetailControllerShowsThem) {
  TDBFixture f(30);
  f.dc.DataModeController().SetGridMode(true);
  f.dc.DataModeController().SetGridModeBufferCount(10);
  TObject relationItem;
  TcxCustomDataRelation* relation = f.dc.GetRelations().Add(&relationItem);
  TcxDataController detail(nullptr);
  // The second argument makes this controller the pattern of the relation, not the detail of one
  // master record. Its being attached is what lets the expanded state survive.
  detail.SetMasterRelation(relation, true);
  f.ds->Open();
  f.dc.ChangeDetailExpanding(2, true);
  ASSERT_TRUE(f.dc.GetDetailExpanding(2));
  // Expanding in grid mode makes the record the dataset's current one.
  EXPECT_EQ(f.dc.GetFocusedRecordIndex(), 2);
  // From ID 3 to ID 18 spans 16 records, more than a window of 10 can hold, so the window has to
  // be loaded anew and the expanded state carried over.
  f.ds->MoveBy(15);
  EXPECT_TRUE(f.dc.GetDetailExpanding(2));
  // Without a detail controller nothing shows them.
  detail.SetMasterRelation(nullptr, false);
  // Taking the detail controller away is enough; no scrolling is needed for the state to go.
  EXPECT_FALSE(f.dc.GetDetailExpanding(2));
  f.ds->MoveBy(-15);
  // Moving back to the record does not bring the lost state back.
  EXPECT_FALSE(f.dc.GetDetailExpanding(2));
}

TEST(DBDataController, GridModeLocatesAKeyOutsideTheWindowInTheDataSet) {
  TDBFixture f(250);
  f.dc.SetKeyFieldNames("ID");
  f.dc.DataModeController().SetGridMode(true);
  f.ds->Open();
  // Turned off first, so that finding the row selected after LocateByKey shows that locating
  // selected it.
  f.dc.SetFocusedRowSelected(false);
  // The default window holds IDs 1 to 100, so ID 200 is not loaded. The search has to go on in the
  // dataset, and the window follows to where the record is found.
  EXPECT_TRUE(f.dc.LocateByKey(200));
  EXPECT_EQ(f.DataSetID(), 200);
  EXPECT_TRUE(f.dc.FocusedRowSelected());
  EXPECT_EQ((f.dc.GetValue(f.dc.GetFocusedRecordIndex(), 0)).AsInteger(), 200);
  // Missing from the whole dataset, not merely from the window, so the answer is false.
  EXPECT_FALSE(f.dc.LocateByKey(999));
}

TEST(DBDataController, GridModeStaysOffForADetailPattern) {
  TDBFixture f(3);
  TcxDataController master(nullptr);
  TcxCustomDataRelation* relation = master.GetRelations().Add(nullptr);
  f.dc.SetMasterRelation(relation, true);
  f.dc.DataModeController().SetGridMode(true);
  // IsGridMode tells the mode in effect and not the setting: SetGridMode(true) was accepted, but
  // it has no effect while the controller is a pattern.
  EXPECT_FALSE(f.dc.IsGridMode());
  // master is declared after f and is destroyed before it, so f.dc must let go of the relation
  // while the relation still exists.
  f.dc.SetMasterRelation(nullptr, false);
}

TEST(DBDataController, ADataSetChangeReachesEachSharingControllerOnce) {
  TDBFixture f(4);
  TCountingController second(nullptr);
  f.Bind(second);
  f.ds->Open();
  ASSERT_EQ(second.GetRecordCount(), 4);
  // Clears what binding and opening added, so that the counts below are those of the refresh
  // alone.
  f.dc.Loads = second.Loads = 0;

  f.ds->AddRow({5, "r5"});
  f.ds->Refresh();
  EXPECT_EQ(f.dc.Loads, 1);
  // Each controller has its own link to the shared source, so one refresh has to show up as one
  // load in both counters, not as two in either.
  EXPECT_EQ(second.Loads, 1);
  EXPECT_EQ(f.dc.GetRecordCount(), 5);
  EXPECT_EQ(second.GetRecordCount(), 5);

  // A move of the shared cursor is no reload for either.
  f.ds->MoveBy(4);
  EXPECT_EQ(f.dc.Loads, 1);
  EXPECT_EQ(second.Loads, 1);
  // The refresh left the cursor on ID 1; four records on is ID 5, the new one.
  EXPECT_EQ(f.FocusedID(), 5);
  EXPECT_EQ((second.GetValue(second.GetFocusedRecordIndex(), 0)).AsInteger(), 5);
  second.SetDataSource(nullptr);
}

TEST(DBDataController, EditsGoThroughTheDataSet) {
  TDBFixture f(3);
  f.ds->Open();
  f.dc.ChangeFocusedRowIndex(1);
  // The dataset is not put into edit by the test: giving the focused record a value does that.
  ASSERT_TRUE(f.dc.SetEditValue(1, "edited", 0));
  EXPECT_EQ(f.ds->State(), dsEdit);
  // The record in edit shows the dataset's pending values at once.
  EXPECT_EQ(f.dc.GetDisplayText(1, 1), "edited");
  Variant v;
  f.dc.GetEditValue(1, 0, v);
  EXPECT_EQ(VarToStr(v), "edited");
  f.dc.Post();
  EXPECT_EQ(f.ds->State(), dsBrowse);
  // RowValue reads the dataset's stored row 1 instead of its edit buffer, so the text must really
  // have been posted.
  EXPECT_EQ(VarToStr(f.ds->RowValue(1, "TEXT")), "edited");
  EXPECT_EQ(f.dc.GetDisplayText(1, 1), "edited");
  // An edit changes a record in place and must not leave a second one behind.
  EXPECT_EQ(f.dc.GetRecordCount(), 3);

  // A cancelled edit leaves nothing behind.
  ASSERT_TRUE(f.dc.SetEditValue(1, "dropped", 0));
  f.dc.CancelEdit();
  // The pending text "dropped" has been shown from the edit buffer, so the controller has to go
  // back to the stored text as well as the dataset.
  EXPECT_EQ(f.dc.GetDisplayText(1, 1), "edited");
  EXPECT_EQ(VarToStr(f.ds->RowValue(1, "TEXT")), "edited");
}

TEST(DBDataController, AppendAddsTheRecordToTheDataSetOnPost) {
  TDBFixture f(2);
  f.ds->Open();
  f.dc.Append();
  EXPECT_EQ(f.ds->State(), dsInsert);
  // The new record counts from Append on, before it is posted: 2 loaded and 1 pending.
  EXPECT_EQ(f.dc.GetRecordCount(), 3);
  f.dc.SetEditValue(0, 7, 0);
  f.dc.SetEditValue(1, "new", 0);
  f.dc.Post();
  EXPECT_EQ(f.ds->RowCount(), 3);
  // The reload after the post replaces the pending record by the stored one; counting both would
  // give 4.
  EXPECT_EQ(f.dc.GetRecordCount(), 3);
  // Focus goes to the record just posted, recognised here by the ID it was given.
  EXPECT_EQ(f.FocusedID(), 7);
  EXPECT_EQ(f.dc.GetDisplayText(f.dc.GetFocusedRecordIndex(), 1), "new");

  // A cancelled insert takes its record away again.
  f.dc.Insert();
  // Up from 3 by the pending record. Cancelling has to bring both counts back to 3, the
  // controller's and the dataset's.
  EXPECT_EQ(f.dc.GetRecordCount(), 4);
  f.dc.CancelEdit();
  EXPECT_EQ(f.ds->State(), dsBrowse);
  EXPECT_EQ(f.dc.GetRecordCount(), 3);
  EXPECT_EQ(f.ds->RowCount(), 3);
}

// Runs one edit twice with the same key names, so smart refresh is the one difference. Without it
// the post costs a full load. With it there is none, yet text, focus and record count must come
// out the same.
TEST(DBDataController, SmartRefreshRereadsOnlyThePostedRecord) {
  struct Case {
    bool smart;
    int loads;
  };
  for (Case c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.smart);
    TDBFixture f(4);
    f.dc.SetKeyFieldNames("ID");
    f.dc.DataModeController().SetSmartRefresh(c.smart);
    f.ds->Open();
    f.dc.ChangeFocusedRowIndex(2);
    // Reset after the opening and the change of focus, leaving just the edit and its post to be
    // counted.
    f.dc.Loads = 0;
    f.dc.SetEditValue(1, "posted", 0);
    f.dc.Post();
    EXPECT_EQ(f.dc.Loads, c.loads);
    EXPECT_EQ(f.dc.GetDisplayText(2, 1), "posted");
    EXPECT_EQ(f.FocusedID(), 3);
    EXPECT_EQ(f.dc.GetRecordCount(), 4);
  }
}

TEST(DBDataController, SmartRefreshKeepsTheFocusOnAPostedRecordThatMoves) {
  TDBFixture f(4);
  f.dc.SetKeyFieldNames("ID");
  f.dc.DataModeController().SetSmartRefresh(true);
  f.ds->Open();
  f.dc.ChangeSorting(1, soAscending);
  f.dc.ChangeFocusedRowIndex(1);
  // Sorted by text, the rows are r1, r2, r3, r4, so row 1 is ID 2.
  ASSERT_EQ(f.FocusedID(), 2);
  f.dc.Loads = 0;
  // "r2" becomes "z2": it sorts last now, and the focus goes with it.
  f.dc.SetEditValue(1, "z2", 0);
  f.dc.Post();
  EXPECT_EQ(f.dc.Loads, 0);
  EXPECT_EQ(f.FocusedID(), 2);
  // The new order is r1, r3, r4, z2, which puts the record on row 3. The focus follows the record
  // and not the row number, which now belongs to another record.
  EXPECT_EQ(f.dc.GetFocusedRowIndex(), 3);
  EXPECT_EQ(f.DataSetID(), 2);
}

// Numbers a new record as it stores it, unseen by the controller.
class TServerKeyDataSet : public TTestDataSet {
public:
  using TTestDataSet::TTestDataSet;

protected:
  // Writes the key before the base class stores the row, so the stored row has it and the
  // controller was never told. Posts of existing records keep the key they have. The number is
  // fixed at 100, so one insert for each dataset is as far as this goes.
  void InternalPost() override {
    if (State() == dsInsert) {
      // SetFieldData takes a raw pointer to the value, so the variable has the width of an integer
      // field.
      int32_t id = 100;
      SetFieldData(FieldByName("ID"), &id);
    }
    TTestDataSet::InternalPost();
  }
};

TEST(DBDataController, SmartRefreshKeepsANewRecordWithTheKeyTheServerAssigned) {
  struct Case {
    const char* name;
    TFieldType keyType;
    bool newItemRow;
    bool kept;
  } cases[] = {
      {"appended, auto-increment key", ftAutoInc, false, true},
      {"new-item row, auto-increment key", ftAutoInc, true, true},
      // Any other key filled in on post is a key nobody asked for: the record
      // goes until the next reload.
      {"new-item row, plain key", ftInteger, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TServerKeyDataSet ds(nullptr);
    ds.AddDef("ID", c.keyType);
    ds.AddDef("TEXT", ftString, 10);
    for (int i = 1; i <= 3; ++i) ds.AddRow({i, "r" + IntToStr(i)});
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    TCountingController dc(nullptr);
    dc.SetKeyFieldNames("ID");
    dc.DataModeController().SetSmartRefresh(true);
    auto items = BindFieldItems(dc, {"ID", "TEXT"}, &source);
    ds.Open();
    dc.Loads = 0;
    // The two ways into an insert differ in timing: Append starts it at once, while the new-item
    // row waits for the first value. The SetEditValue after the branches serves both.
    if (c.newItemRow) {
      dc.SetNewItemRow(true);
      dc.SetNewItemRowFocused(true);
    } else {
      dc.Append();
    }
    ASSERT_TRUE(dc.SetEditValue(1, Variant("new"), 0));
    dc.Post();
    // The dataset stores the record in each case; the cases differ just in whether the controller
    // goes on showing it.
    ASSERT_EQ(ds.RowCount(), 4);
    EXPECT_TRUE(ds.Locate("ID", 100, TLocateOptions()));
    // A full load would bring the record back whatever its key type, so this has to be 0 for the
    // counts below to mean anything.
    EXPECT_EQ(dc.Loads, 0);
    ASSERT_EQ(dc.GetRecordCount(), c.kept ? 4 : 3);
    int r = dc.FindRecordIndexByKey(100);
    // Three records were loaded at indexes 0 to 2, so a record that is kept stands at 3.
    EXPECT_EQ(r, c.kept ? 3 : -1);
    if (r != -1) {
      EXPECT_EQ(dc.GetDisplayText(r, 1), "new");
      // The posted record is the one focused after the refresh.
      EXPECT_EQ(dc.GetFocusedRecordIndex(), r);
    }
    dc.SetDataSource(nullptr);
  }
}

TEST(DBDataController, SmartRefreshDeletesWithoutAReload) {
  TDBFixture f(4);
  f.dc.SetKeyFieldNames("ID");
  f.dc.DataModeController().SetSmartRefresh(true);
  f.ds->Open();
  f.dc.ChangeFocusedRowIndex(1);
  f.dc.Loads = 0;
  f.dc.DeleteFocused();
  EXPECT_EQ(f.dc.Loads, 0);
  EXPECT_EQ(f.ds->RowCount(), 3);
  ASSERT_EQ(f.dc.GetRecordCount(), 3);
  // The loaded records close up without a load: ID 2 is gone and ID 3 has moved from index 2 to 1.
  EXPECT_EQ(f.dc.GetValue(1, 0).AsInteger(), 3);
  // Which neighbour takes the focus is left open; the controller and the dataset just have to
  // agree on it.
  EXPECT_EQ(f.FocusedID(), f.DataSetID());
}

TEST(DBDataController, AnEditOfOneSharingControllerReachesTheOtherWhenItEnds) {
  TDBFixture f(3);
  TCountingController second(nullptr);
  f.Bind(second);
  f.ds->Open();
  second.Loads = 0;
  f.dc.ChangeFocusedRowIndex(1);
  f.dc.SetEditValue(1, "shared", 0);
  // Neither the start of the edit nor the pending value reloads the other controller; its one load
  // comes with the post.
  EXPECT_EQ(second.Loads, 0);
  f.dc.Post();
  EXPECT_EQ(second.Loads, 1);
  EXPECT_EQ(second.GetDisplayText(1, 1), "shared");
  // The other controller's focus stays on the edited record, ID 2, through that load.
  EXPECT_EQ(second.GetValue(second.GetFocusedRecordIndex(), 0).AsInteger(), 2);
  second.SetDataSource(nullptr);
}

TEST(DBDataController, SelectedRecordsAreKeptByKeyOverAReload) {
  TDBFixture f(5);
  f.dc.SetKeyFieldNames("ID");
  f.dc.SetMultiSelect(true);
  f.ds->Open();
  // Rows 1 and 3 are IDs 2 and 4.
  f.dc.ChangeRowSelection(1, true);
  f.dc.ChangeRowSelection(3, true);
  // Another user deletes ID 2; the reload finds ID 4 on another row.
  f.ds->First();
  f.ds->Next();
  f.ds->Delete();
  ASSERT_EQ(f.dc.GetRecordCount(), 4);
  ASSERT_EQ(f.dc.GetSelectedCount(), 1);
  int row = f.dc.GetSelectedRowIndex(0);
  // After the deletion the rows hold IDs 1, 3, 4, 5, so ID 4 is on row 2. A selection kept by row
  // number would have pointed at row 3, which is now ID 5.
  ASSERT_EQ(row, 2);
  EXPECT_EQ(f.dc.GetValue(f.dc.GetRowInfo(row).RecordIndex, 0).AsInteger(), 4);
}

TEST(DBDataController, AReloadKeepsExpandedGroupsAndSelectedGroupRowsBesideSelectedKeys) {
  TTestDataSet ds(nullptr);
  ds.AddDef("ID", ftInteger);
  ds.AddDef("G", ftString, 5);
  // Groups a (IDs 1, 2), b (3), c (4, 5).
  for (auto [id, g] : std::vector<std::pair<int, const char*>>{{1, "a"}, {2, "a"}, {3, "b"}, {4, "c"}, {5, "c"}})
    ds.AddRow({id, g});
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  TcxDBDataController dc(nullptr);
  dc.SetKeyFieldNames("ID");
  dc.SetMultiSelect(true);
  auto items = BindFieldItems(dc, {"ID", "G"}, &source);
  ds.Open();
  // Groups by item 1, the field G, at level 0. The groups start out collapsed, so the five records
  // show as three group rows.
  dc.Groups().ChangeGrouping(1, 0);
  ASSERT_EQ(dc.GetRowCount(), 3);
  dc.ChangeExpanding(1, true, false); // b: rows a, b, 3, c
  ASSERT_EQ(dc.GetRowCount(), 4);
  dc.ChangeRowSelection(0, true); // the group row a
  dc.ChangeRowSelection(2, true); // ID 3
  // The cursor stays in the expanded group, where the focus follows it.
  ASSERT_TRUE(ds.Locate("ID", 3, TLocateOptions()));
  // Renders the visible rows as text: a group by its value, a record by its ID, and an asterisk
  // after a selected one. There is one grouping level, so a row at level 0 is a group and deeper
  // rows are records. Whole lists can then be compared at once.
  auto rows = [&] {
    std::vector<std::string> result;
    for (int row = 0; row < dc.GetRowCount(); ++row) {
      TcxRowInfo info = dc.GetRowInfo(row);
      std::string text = info.Level == 0 ? "group " + dc.GetDisplayText(info.RecordIndex, 1)
                                         : IntToStr(dc.GetValue(info.RecordIndex, 0).AsInteger());
      result.push_back(text + (dc.IsRowSelected(row) ? "*" : ""));
    }
    return result;
  };
  using Rows = std::vector<std::string>;
  // Another user adds a record: the whole dataset reloads.
  ds.AddRow({6, "a"});
  ds.Refresh();
  ASSERT_EQ(dc.GetRecordCount(), 6);
  // ID 6 joins group a, which is collapsed, so it adds a record but no row. Group a is selected as
  // a group row and ID 3 by its key; both selections have to survive.
  EXPECT_EQ(rows(), (Rows{"group a*", "group b", "3*", "group c"}));

  // A record deleted before them shifts the records: the expanded groups
  // are found again by the values they had before the reload, not by their
  // old first record indexes (b's now a record of c).
  ASSERT_TRUE(ds.Locate("ID", 2, TLocateOptions())); // the focus expands a
  ds.Delete();
  ASSERT_EQ(dc.GetRecordCount(), 5);
  // The remaining IDs are 1, 3, 4, 5 and 6. Group a holds 1 and 6 and is open because the focus
  // went into it; b is still open and c still closed.
  EXPECT_EQ(rows(), (Rows{"group a*", "1", "6", "group b", "3*", "group c"}));
  dc.SetDataSource(nullptr);
}

TEST(DBDataController, WithoutKeysAReloadDropsSelectionBeyondTheRecords) {
  TDBFixture f(5);
  f.dc.SetMultiSelect(true);
  f.ds->Open();
  f.dc.ChangeRowSelection(1, true);
  f.dc.ChangeRowSelection(4, true);
  f.ds->Last();
  f.ds->Delete();
  ASSERT_EQ(f.dc.GetRecordCount(), 4);
  // Without keys the selection is kept by record index. Indexes 1 and 4 were selected, and after
  // the last record is deleted the indexes end at 3, so 4 is dropped and 1 stays.
  ASSERT_EQ(f.dc.GetSelectedCount(), 1);
  EXPECT_EQ(f.dc.GetSelectedRowIndex(0), 1);
}

TEST(DBDataController, GridModeBookmarksAndSelectionAreDataSetBookmarks) {
  TDBFixture f(300);
  // Before grid mode is on there are no bookmarks to give, so asking for one raises instead of
  // returning an empty one.
  EXPECT_THROW(f.dc.GetSelectedBookmark(0), EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.dc.GetSelectionAnchorBookmark(), EcxInvalidDataControllerOperation);
  f.dc.DataModeController().SetGridMode(true);
  f.dc.DataModeController().SetGridModeBufferCount(10);
  f.dc.SetMultiSelect(true);
  f.ds->Open();
  TcxDBDataSelection& sel = f.dc.DBSelection();

  // From an anchor downward one row at a time, then one row back.
  f.dc.SetSelectionAnchor(2);
  ASSERT_TRUE(f.dc.IsSelectionAnchorSet());
  // The anchor is set but has no row index, because in grid mode it is kept as a bookmark of the
  // dataset.
  EXPECT_EQ(f.dc.GetSelectionAnchorRowIndex(), -1);
  f.dc.SelectFromAnchor(2, false);
  EXPECT_EQ(f.dc.GetSelectedCount(), 1);
  f.dc.SelectFromAnchor(3, false);
  f.dc.SelectFromAnchor(4, false);
  // Rows 2 to 4 are selected, anchor included.
  EXPECT_EQ(f.dc.GetSelectedCount(), 3);
  f.dc.SelectFromAnchor(3, false);
  // Going back to row 3 takes row 4 out again, leaving rows 2 and 3. The range is rebuilt from the
  // anchor and not just added to.
  ASSERT_EQ(f.dc.GetSelectedCount(), 2);
  EXPECT_EQ(f.dc.GetSelectedRowIndex(0), 2);
  EXPECT_EQ(f.dc.GetSelectedRowIndex(1), 3);
  EXPECT_TRUE(f.dc.IsRowSelected(3));
  EXPECT_FALSE(f.dc.IsRowSelected(4));
  // Entry 1 of the selection is the record on row 3, so both ways of asking must give the same
  // bookmark.
  EXPECT_EQ(f.dc.GetSelectedBookmark(1), sel.GetRowBookmark(3));

  // A selected record outside the window has no row.
  f.dc.ChangeFocusedRowIndex(9);
  f.dc.Scroll(20);
  // The selected records are IDs 3 and 4. The cursor has gone from ID 10 to 30, and a window of 10
  // around it cannot reach back to them; they still count as selected.
  ASSERT_EQ(f.dc.GetSelectedCount(), 2);
  EXPECT_EQ(f.dc.GetSelectedRowIndex(0), -1);

  // Every record of the dataset, in dataset order.
  f.dc.SelectAll();
  ASSERT_EQ(f.dc.GetSelectedCount(), 300);
  // Each bookmark is compared with the one before it. Strictly less rules out duplicates as well
  // as disorder.
  for (int i = 1; i < 300; ++i)
    ASSERT_LT(sel.CompareBookmarks(sel.Bookmarks()[size_t(i - 1)], sel.Bookmarks()[size_t(i)]), 0);
  int visited = 0;
  // Passing true visits the selected rows. The walk has to reach all 300 records although the
  // window holds 10.
  f.dc.ForEachRow(true, [&](int, const TcxRowInfo&) { ++visited; });
  EXPECT_EQ(visited, 300);
}

TEST(DBDataController, GridModeBookmarkFollowsTheDataSet) {
  TDBFixture f(300);
  f.dc.DataModeController().SetGridMode(true);
  f.ds->Open();
  // From ID 1 this goes to ID 151, beyond the first 100 records. Once First has moved the window
  // back, the bookmark has no row to return to and has to be found in the dataset.
  f.ds->MoveBy(150);
  f.dc.SaveBookmark();
  EXPECT_TRUE(f.dc.IsBookmarkAvailable());
  EXPECT_TRUE(f.dc.IsBookmarkRow(f.dc.GetFocusedRowIndex()));
  f.ds->First();
  f.dc.GotoBookmark();
  EXPECT_EQ(f.DataSetID(), 151);
  f.dc.ClearBookmark();
  EXPECT_FALSE(f.dc.IsBookmarkAvailable());
}

TEST(DBDataController, TheFilterGoesToTheDataSetOrToABeforeChangeHandler) {
  // Three places a filter can take effect: in the controller itself, in the dataset's own filter,
  // or in a handler that is given the text and the dataset.
  enum Mode { Own, DataSet, Handler };
  for (Mode mode : {Own, DataSet, Handler}) {
    SCOPED_TRACE(mode);
    TDBFixture f(5);
    f.ds->Open();
    TcxDBDataFilterCriteria& filter = f.dc.DBFilter();
    std::string handed;
    TDataSet* handedTo = nullptr;
    if (mode == DataSet) filter.SetAutoDataSetFilter(true);
    if (mode == Handler)
      filter.OnBeforeChange = [&](TcxFilterCriteria*, TDataSet* ds, const std::string& text) {
        handedTo = ds;
        handed = text;
      };
    // items[0] is the ID item. The condition keeps IDs 3, 4 and 5, which is where the 3 rows in
    // Own mode come from.
    filter.AddItem(nullptr, f.items[0].get(), fokGreater, Variant(2));
    filter.SetActive(true);
    // Only a filter the controller owns hides records itself.
    EXPECT_EQ(f.dc.GetRowCount(), mode == Own ? 3 : 5);
    EXPECT_EQ(f.ds->Filtered(), mode == DataSet);
    EXPECT_EQ(f.ds->Filter(), mode == DataSet ? "(ID > 2)" : "");
    // The handler gets the same text the dataset would have got, and in that mode the dataset's
    // own filter stays untouched.
    EXPECT_EQ(handed, mode == Handler ? "(ID > 2)" : "");
    EXPECT_EQ(handedTo, mode == Handler ? f.ds.get() : nullptr);
    filter.SetActive(false);
    // Switching the filter off has to clear the dataset's flag too, or the dataset would go on
    // filtering by a condition the controller no longer has.
    EXPECT_FALSE(f.ds->Filtered());
    EXPECT_EQ(f.dc.GetRowCount(), 5);
  }
}

// Adds no behaviour to its base; its class is the one thing that differs. A different filter text
// for it can therefore only come from the controller looking at the dataset's class.
class TTestNamesQuery : public TTestDataSet {
  DECLARE_CLASS(TTestNamesQuery, TTestDataSet)
public:
  using TTestDataSet::TTestDataSet;
};
IMPLEMENT_CLASS(TTestNamesQuery)

TEST(DBDataController, AQueryFiltersNullsWithIs) {
  struct Case {
    const char* name;
    bool query;
    TcxFilterOperatorKind kind;
    const char* filter;
  } cases[] = {
      {"null on a query", true, fokEqual, "(TEXT IS NULL)"},
      {"not null on a query", true, fokNotEqual, "(TEXT IS NOT NULL)"},
      {"null on a table", false, fokEqual, "(TEXT = NULL)"},
      {"not null on a table", false, fokNotEqual, "(TEXT <> NULL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TTestDataSet> ds =
        c.query ? std::make_unique<TTestNamesQuery>(nullptr) : std::make_unique<TTestDataSet>(nullptr);
    ds->AddDef("ID", ftInteger);
    ds->AddDef("TEXT", ftString, 10);
    ds->AddRow({1, "a"});
    ds->AddRow({2, Null()});
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TcxDBDataController dc(nullptr);
    auto items = BindFieldItems(dc, {"ID", "TEXT"}, &source);
    ds->Open();
    TcxDBDataFilterCriteria& filter = dc.DBFilter();
    filter.SetAutoDataSetFilter(true);
    filter.AddItem(nullptr, items[1].get(), c.kind, Null());
    // The condition exists but the filter is not active, so the dataset has not been asked to
    // filter.
    EXPECT_FALSE(ds->Filtered());
    filter.SetActive(true);
    // Both datasets hold the same rows, and for each operator the text differs just by the
    // dataset's class: a comparison with NULL for a table, IS or IS NOT for a query.
    EXPECT_EQ(ds->Filter(), c.filter);
    EXPECT_TRUE(ds->Filtered());
    filter.SetActive(false);
    EXPECT_FALSE(ds->Filtered());
    dc.SetDataSource(nullptr);
  }
}

// Orders 1..3 as the master, whose detail links each own a clone of the
// pattern; the lines of all orders, sorted by order, as
// one detail dataset that every clone shares.
struct TOrderLines {
  // Wires both sides before opening anything. The master needs Pattern, BindDetail and its
  // relation before it makes a clone, and the pattern is bound before it joins the relation. The
  // datasets open last, so the master loads with its detail already described.
  TOrderLines() {
    orders.AddDef("ID", ftInteger);
    for (int i = 1; i <= 3; ++i) orders.AddRow({i});
    lines.AddDef("ORDER_ID", ftInteger);
    lines.AddDef("NAME", ftString, 10);
    for (auto [order, name] : std::vector<std::pair<int, const char*>>{
             {1, "a"}, {1, "b"}, {2, "c"}, {2, "d"}, {2, "e"}, {3, "f"}})
      lines.AddRow({order, name});
    orderSource.SetDataSet(&orders);
    lineSource.SetDataSet(&lines);
    master.Pattern = &pattern;
    master.BindDetail = [this](TcxDBDataController& dc) { BindLines(dc); };
    master.AddItem(&orderItem);
    master.ChangeFieldName(0, "ID");
    master.SetDataSource(&orderSource);
    relation = master.GetRelations().Add(&linesItem);
    BindLines(pattern);
    pattern.SetMasterRelation(relation, true);
    orders.Open();
    lines.Open();
  }
  // Used for the pattern and for each clone, so they agree on names and source. lineKeys is read
  // at the time of the call: the pattern was bound while it was empty, and a test that sets it
  // afterwards affects the clones made from then on. The source comes last, when the names are in
  // place.
  void BindLines(TcxDBDataController& dc) {
    dc.AddItem(&nameItem);
    dc.ChangeFieldName(0, "NAME");
    dc.SetDetailKeyFieldNames("ORDER_ID");
    dc.SetMasterKeyFieldNames("ID");
    dc.SetKeyFieldNames(lineKeys);
    dc.SetDataSource(&lineSource);
  }
  // Goes through the records by index and not through the rows, so sorting or grouping would not
  // change the list.
  std::vector<std::string> Names(TcxCustomDataController* dc) {
    std::vector<std::string> names;
    for (int r = 0; r < dc->GetRecordCount(); ++r) names.push_back(dc->GetDisplayText(r, 0));
    return names;
  }

  std::string lineKeys; // the key field names of clones made from now on
  TObject orderItem, linesItem, nameItem;
  TTestDataSet orders{nullptr}, lines{nullptr};
  TDataSource orderSource{nullptr}, lineSource{nullptr};
  TCloningMaster master{nullptr};
  TcxDBDataController pattern{nullptr};
  TcxCustomDataRelation* relation = nullptr;
};

TEST(DBDataController, DetailClonesShowTheirMasterRecordsRangeOfTheSharedDataSet) {
  TOrderLines t;
  auto* r = dynamic_cast<TcxDBDataRelation*>(t.relation);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->IsLinked());
  EXPECT_EQ(t.pattern.EffectiveDetailKeyFieldNames(), "ORDER_ID");
  // Master record 1 is order 2; the value comes from the master's own key field ID.
  EXPECT_EQ(r->GetMasterKeyValues(1).AsInteger(), 2);
  // A pattern only describes its clones.
  EXPECT_EQ(t.pattern.GetRecordCount(), 0);

  using Strings = std::vector<std::string>;
  // Order 2 owns three consecutive lines of the six, which works because the lines are sorted by
  // order. The clones are asked for out of order, so a range must not depend on the one read
  // before it.
  EXPECT_EQ(t.Names(t.master.GetDetailDataController(1, 0)), (Strings{"c", "d", "e"}));
  EXPECT_EQ(t.Names(t.master.GetDetailDataController(0, 0)), (Strings{"a", "b"}));
  EXPECT_EQ(t.Names(t.master.GetDetailDataController(2, 0)), (Strings{"f"}));

  // Expand buttons: the detail dataset is asked, or a handler.
  t.orders.AddRow({4});
  t.orders.Refresh();
  ASSERT_EQ(t.master.GetRecordCount(), 4);
  EXPECT_TRUE(t.master.HasDetailChildren(1, 0));
  // Order 4 was just added and no line names it.
  EXPECT_FALSE(t.master.HasDetailChildren(3, 0));
  // Drops the answers found so far, so that record 3 is asked about again now that a handler
  // decides.
  t.master.ClearDetailHasChildren();
  t.master.OnDetailHasChildren = [](TcxDBDataController*, int record, int, const std::string& names,
                                    const Variant& values, bool& hasChildren) {
    // Says yes for order 4, against what the dataset would say, so a true answer shows that the
    // handler was asked. The test on names and value shows what it was given: the detail field
    // name and the master's key value.
    hasChildren = record == 3 && names == "ORDER_ID" && values.AsInteger() == 4;
  };
  EXPECT_TRUE(t.master.HasDetailChildren(3, 0));

  // Without master key field names nothing links the two.
  t.pattern.SetMasterKeyFieldNames("");
  // ORDER_ID is still set as detail key name, but it is not in effect without a master field to
  // match it with.
  EXPECT_EQ(t.pattern.EffectiveDetailKeyFieldNames(), "");
  EXPECT_FALSE(r->IsLinked());
  EXPECT_TRUE(VarIsEmpty(r->GetMasterKeyValues(0)));
}

TEST(DBDataController, DeletingASelectionDeletesExactlyThoseRecords) {
  struct Case {
    const char* keys;
    bool smart;
    bool grid;
  };
  // Covers selection by record index, by key, by key with smart refresh, and by bookmark in grid
  // mode.
  for (Case c : {Case{"", false, false}, Case{"ID", false, false}, Case{"ID", true, false}, Case{"", false, true}}) {
    SCOPED_TRACE(std::string(c.keys) + (c.smart ? " smart" : "") + (c.grid ? " grid" : ""));
    TDBFixture f(6);
    f.dc.SetKeyFieldNames(c.keys);
    f.dc.DataModeController().SetSmartRefresh(c.smart);
    f.dc.DataModeController().SetGridMode(c.grid);
    f.dc.SetMultiSelect(true);
    f.ds->Open();
    // Selects IDs 1, 3 and 5, with a gap after each. Deleting one shifts those behind it: once ID
    // 1 is gone, index 2 is ID 4, so going on with the old indexes would remove records that were
    // not selected.
    for (int row : {0, 2, 4}) f.dc.ChangeRowSelection(row, true);
    f.dc.DeleteSelection();
    std::vector<int> left;
    for (int i = 0; i < f.ds->RowCount(); ++i) left.push_back(f.ds->RowValue(i, "ID").AsInteger());
    EXPECT_EQ(left, (std::vector<int>{2, 4, 6}));
    ASSERT_EQ(f.dc.GetRecordCount(), 3);
    // The controller has to agree with the dataset: records 0, 1 and 2 hold 2, 4 and 6.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(f.dc.GetValue(r, 0).AsInteger(), 2 * (r + 1));
    EXPECT_EQ(f.dc.GetSelectedCount(), 0);
  }
}

TEST(DBDataController, ItemsOfOneDataSetFieldShareTheirValues) {
  TDBFixture f(3);
  TObject third;
  f.dc.AddItem(&third);
  // Item 2 now names the same field as item 0. It refers to that item's data field and shares its
  // value definition instead of loading the values a second time.
  f.dc.ChangeFieldName(2, "ID");
  f.ds->Open();
  TcxCustomDataField* id = f.dc.Fields().GetItem(0);
  TcxCustomDataField* again = f.dc.Fields().GetItem(2);
  EXPECT_EQ(again->ReferenceField(), id);
  EXPECT_EQ(again->ValueDef(), id->ValueDef());
  EXPECT_EQ(f.dc.GetItemField(2), f.ds->FieldByName("ID"));
  EXPECT_EQ(f.dc.GetValue(1, 2).AsInteger(), 2);
  EXPECT_EQ(f.dc.GetItemValueTypeClass(2), f.dc.GetItemValueTypeClass(0));

  // Renamed, it follows the other field.
  f.dc.ChangeFieldName(2, "TEXT");
  EXPECT_EQ(f.dc.Fields().GetItem(2)->ReferenceField(), f.dc.Fields().GetItem(1));
  EXPECT_EQ(f.dc.GetDisplayText(1, 2), "r2");

  // The owner of the shared definition goes: the other item takes it over,
  // binding and values included.
  f.dc.RemoveItem(f.items[1].get());
  // items[1] was the TEXT item. With it gone the third item moves from index 2 to 1, which is why
  // the checks below use 1.
  ASSERT_EQ(f.dc.GetItemCount(), 2);
  // Null means it refers to no other item and now holds the values itself.
  EXPECT_EQ(f.dc.Fields().GetItem(1)->ReferenceField(), nullptr);
  EXPECT_EQ(f.dc.GetItemField(1), f.ds->FieldByName("TEXT"));
  EXPECT_EQ(f.dc.GetDisplayText(2, 1), "r3");
  // Reads everything again, to show that the item is still bound and was not just living on the
  // values it took over.
  f.ds->Refresh();
  EXPECT_EQ(f.dc.GetDisplayText(1, 1), "r2");
}

TEST(DBDataController, AnItemNamingSeveralFieldsGetsASubfieldForEach) {
  TDBFixture f(3);
  // The name list is split at the semicolon, and the blank after it is not part of the second
  // name.
  f.dc.ChangeFieldName(1, "ID; TEXT");
  f.ds->Open();
  auto* field = dynamic_cast<TcxDBDataField*>(f.dc.Fields().GetItem(1));
  ASSERT_NE(field, nullptr);
  // The item's own data field is bound to no single dataset field; the bindings are in its
  // subfields.
  EXPECT_EQ(field->Field(), nullptr);
  // Reads the bindings afresh on each call, because the dataset's field objects differ before and
  // after a close.
  auto bound = [&] {
    std::vector<TField*> fields;
    for (TcxDBDataField* sub : field->SubFields()) fields.push_back(sub->Field());
    return fields;
  };
  EXPECT_EQ(bound(), (std::vector<TField*>{f.ds->FieldByName("ID"), f.ds->FieldByName("TEXT")}));
  for (TcxDBDataField* sub : field->SubFields()) EXPECT_TRUE(sub->IsInternal());
  // Default fields die with a close and come back on open.
  f.ds->Close();
  EXPECT_EQ(bound(), (std::vector<TField*>{nullptr, nullptr}));
  f.ds->Open();
  EXPECT_EQ(bound(), (std::vector<TField*>{f.ds->FieldByName("ID"), f.ds->FieldByName("TEXT")}));
  // One name again: the subfields go.
  int fields = f.dc.Fields().GetCount();
  f.dc.ChangeFieldName(1, "TEXT");
  EXPECT_TRUE(field->SubFields().empty());
  EXPECT_EQ(f.dc.Fields().GetCount(), fields - 2);
  EXPECT_EQ(f.dc.GetDisplayText(2, 1), "r3");
}

TEST(DBDataController, FieldsTheDataSetFormatsKeepTheirTexts) {
  TComponent form(nullptr);
  TTestDataSet ds(nullptr);
  for (const char* name : {"PLAIN", "FORMATTED", "MONEY"}) ds.AddDef(name, ftFloat);
  auto* plain = new TFloatField(&form);
  plain->SetFieldName("PLAIN");
  plain->SetDataSet(&ds);
  auto* formatted = new TFloatField(&form);
  formatted->SetFieldName("FORMATTED");
  formatted->SetDisplayFormat("0.00");
  formatted->SetDataSet(&ds);
  auto* money = new TFloatField(&form);
  money->SetFieldName("MONEY");
  money->SetCurrency(true);
  money->SetDataSet(&ds);
  // The three fields hold the same number, so a difference in their texts can come only from the
  // format settings.
  ds.AddRow({1.5, 1.5, 1.5});
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  TcxDBDataController dc(nullptr);
  const char* names[] = {"PLAIN", "FORMATTED", "MONEY"};
  auto items = BindFieldItems(dc, {names[0], names[1], names[2]}, &source);
  ds.Open();
  struct Case {
    const char* name;
    bool textStored;
  } cases[] = {{"PLAIN", false}, {"FORMATTED", true}, {"MONEY", true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    // A plain field needs no stored text. A display format or the currency setting makes the text
    // more than the bare value shows, so it is stored beside the value.
    EXPECT_EQ(dc.GetItemTextStored(i), cases[i].textStored);
    EXPECT_EQ(dc.GetDisplayText(0, i), ds.FieldByName(names[i])->DisplayText());
    EXPECT_DOUBLE_EQ(dc.GetValue(0, i).AsDouble(), 1.5);
  }
  EXPECT_EQ(dc.GetDisplayText(0, 1), "1.50");
  ds.Close();
}

TEST(DBDataController, ASummaryItemMayNameTheDataSetFieldItSums) {
  TDBFixture f(4);
  auto* item = dynamic_cast<TcxDBDataSummaryItem*>(f.dc.Summary().FooterSummaryItems()->Add());
  ASSERT_NE(item, nullptr);
  item->SetKind(skSum);
  // Named while the dataset is closed; the summary finds its field when the dataset opens.
  item->SetFieldName("ID");
  f.ds->Open();
  Variant v;
  f.dc.Summary().GetFooterSummaryValue(0, v);
  // The IDs 1 + 2 + 3 + 4 make 10.
  EXPECT_EQ(v.AsInteger(), 10);
  ASSERT_NE(item->GetField(), nullptr);
  // The field made for the summary is internal, separate from the controller's ID item.
  EXPECT_TRUE(item->GetField()->IsInternal());
  item->SetFieldName("");
  EXPECT_EQ(item->GetField(), nullptr);
}

TEST(DBDataController, GridModeSearchWalksTheDataSet) {
  TDBFixture f(300);
  f.dc.DataModeController().SetGridMode(true);
  f.dc.DataModeController().SetGridModeBufferCount(10);
  f.ds->Open();
  TcxDataControllerSearch& search = f.dc.Search();
  // The text matches from the start, so "r25" is first met at ID 25, outside the window of 10. The
  // next match is "r250", and LocateNext(false) goes back from there to 25.
  ASSERT_TRUE(search.Locate(1, "r25"));
  EXPECT_EQ(f.DataSetID(), 25);
  ASSERT_TRUE(search.LocateNext(true));
  EXPECT_EQ(f.DataSetID(), 250);
  ASSERT_TRUE(search.LocateNext(false));
  EXPECT_EQ(f.DataSetID(), 25);

  // Without Next the walk goes on from the first record.
  f.ds->MoveBy(175);
  ASSERT_EQ(f.DataSetID(), 200);
  // From ID 200 up to 300 no text starts with "r1", so the match at ID 1 shows that the walk went
  // on at the beginning.
  EXPECT_TRUE(search.Locate(1, "r1"));
  EXPECT_EQ(f.DataSetID(), 1);
  // Nothing found leaves the dataset where it was.
  f.ds->MoveBy(99);
  EXPECT_FALSE(search.Locate(1, "zzz"));
  EXPECT_EQ(f.DataSetID(), 100);
  // With Next the walk stops at the last record.
  f.ds->Last();
  // The cursor is on the last record and the walk does not wrap round, so the dataset stays at ID
  // 300.
  EXPECT_FALSE(search.LocateNext(true));
  EXPECT_EQ(f.DataSetID(), 300);
}

TEST(DBDataController, MovingTheDetailDataSetBringsTheMasterToItsRecord) {
  TOrderLines t;
  t.master.SetKeyFieldNames("ID");
  t.pattern.SetKeyFieldNames("NAME");
  ASSERT_EQ(t.master.GetFocusedRecordIndex(), 0);
  // "e" is a line of order 2, while the master stands on order 1. The line's ORDER_ID leads the
  // master's dataset and focus to record 1, which is then expanded with this relation active.
  ASSERT_TRUE(t.lines.Locate("NAME", "e", TLocateOptions()));
  EXPECT_EQ(t.orders.FieldByName("ID")->AsInteger(), 2);
  EXPECT_EQ(t.master.GetFocusedRecordIndex(), 1);
  EXPECT_TRUE(t.master.GetDetailExpanding(1));
  EXPECT_EQ(t.master.GetDetailActiveRelationIndex(1), 0);
  auto* clone = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(1, 0));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(t.Names(clone), (std::vector<std::string>{"c", "d", "e"}));
}

TEST(DBDataController, SettingsAreAssignedFromAnotherController) {
  TDBFixture f(3);
  f.dc.SetKeyFieldNames("ID");
  // M and D are not fields of the dataset. Assigning carries the names over without needing them
  // to exist.
  f.dc.SetMasterKeyFieldNames("M");
  f.dc.SetDetailKeyFieldNames("D");
  TcxDBDataModeController& mode = f.dc.DataModeController();
  mode.SetGridMode(true);
  mode.SetGridModeBufferCount(20);
  mode.SetSmartRefresh(true);
  mode.SetSyncMode(false);
  mode.DetailInSQLMode = true;
  mode.SyncInsert = false;

  TcxDBDataController copy(nullptr);
  copy.Assign(&f.dc);
  EXPECT_EQ(copy.GetDataSource(), &f.source);
  EXPECT_EQ(copy.KeyFieldNames(), "ID");
  EXPECT_EQ(copy.MasterKeyFieldNames(), "M");
  EXPECT_EQ(copy.DetailKeyFieldNames(), "D");
  const TcxDBDataModeController& m = copy.DataModeController();
  EXPECT_TRUE(m.GridMode());
  EXPECT_EQ(m.GridModeBufferCount(), 20);
  EXPECT_TRUE(m.SmartRefresh());
  EXPECT_FALSE(m.SyncMode());
  EXPECT_TRUE(m.DetailInSQLMode);
  EXPECT_FALSE(m.SyncInsert);
  // The copy took over f's own source as well, so it lets go of that before the test ends.
  copy.SetDataSource(nullptr);

  // Settings take nothing else.
  TcxDataController plain(nullptr);
  // The settings object takes its values from another settings object; a controller in its place
  // raises.
  EXPECT_THROW(mode.Assign(&plain), EConvertError);
}

TEST(DBDataController, AFreedPersistentFieldIsForgotten) {
  TDBFixture f(3);
  TComponent form(nullptr);
  // Fields created up front and owned by the form are persistent: the dataset uses these and makes
  // no default fields of its own.
  auto* id = new TIntegerField(&form);
  id->SetFieldName("ID");
  id->SetDataSet(f.ds.get());
  auto* text = new TStringField(&form);
  text->SetFieldName("TEXT");
  text->SetSize(10);
  text->SetDataSet(f.ds.get());
  f.ds->Open();
  ASSERT_EQ(f.dc.GetItemField(1), text);
  f.ds->Close();
  // Persistent fields outlive a close: the binding stays.
  EXPECT_EQ(f.dc.GetItemField(1), text);
  delete text;
  // The binding survived the close, so deleting the field has to reach the controller, or it would
  // be left holding a freed pointer.
  EXPECT_EQ(f.dc.GetItemField(1), nullptr);
  f.ds->Open();
  EXPECT_EQ(f.dc.GetItemField(0), id);
  // With a persistent field still there the dataset creates no default field for TEXT, so the item
  // finds nothing to bind to even though the column exists.
  EXPECT_EQ(f.dc.GetItemField(1), nullptr);
  EXPECT_TRUE(VarIsNull(f.dc.GetValue(0, 1)));
  EXPECT_EQ(f.dc.GetValue(2, 0).AsInteger(), 3);
  // form is declared after f, so it frees the remaining field before the dataset is destroyed; the
  // dataset is closed by then.
  f.ds->Close();
}

TEST(DBDataController, ALookupFieldGroupsAndFiltersByItsKeyFields) {
  TComponent form(nullptr);
  TTestDataSet cities(nullptr), people(nullptr);
  cities.AddDef("CITY_ID", ftInteger);
  cities.AddDef("CITY", ftString, 10);
  cities.AddRow({1, "Oslo"});
  cities.AddRow({2, "Rome"});
  people.AddDef("ID", ftInteger);
  people.AddDef("CITY_ID", ftInteger);
  people.AddRow({1, 2});
  people.AddRow({2, 1});
  for (const char* name : {"ID", "CITY_ID"}) {
    auto* f = new TIntegerField(&form);
    f->SetFieldName(name);
    f->SetDataSet(&people);
  }
  auto* city = new TStringField(&form);
  city->SetFieldName("CITY");
  city->SetSize(10);
  // The field stores nothing itself: it takes the person's CITY_ID, finds that key in cities and
  // shows the CITY found there.
  city->SetFieldKind(fkLookup);
  city->SetLookupDataSet(&cities);
  city->SetKeyFields("CITY_ID");
  city->SetLookupKeyFields("CITY_ID");
  city->SetLookupResultField("CITY");
  city->SetDataSet(&people);
  // Opened before people, so the city names can be looked up while people's records are loaded.
  cities.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&people);
  TcxDBDataController dc(nullptr);
  TObject item;
  dc.AddItem(&item);
  dc.ChangeFieldName(0, "CITY");
  dc.SetDataSource(&source);
  people.Open();

  // Person 1 has CITY_ID 2, which is Rome.
  EXPECT_EQ(dc.GetDisplayText(0, 0), "Rome");
  auto* field = dynamic_cast<TcxDBDataField*>(dc.Fields().GetItem(0));
  ASSERT_TRUE(field && field->IsLookup());
  ASSERT_EQ(field->SubFields().size(), 1u);
  // The lookup field has its key field as a subfield, and that is where the grouping and filter
  // values below come from.
  EXPECT_EQ(field->SubFields()[0]->Field(), people.FieldByName("CITY_ID"));
  Variant v;
  dc.GetGroupingValue(0, field, v);
  // The key 2 and not the text "Rome". Likewise record 1 filters by the key 1, and the filter text
  // names CITY_ID, a field that people really stores.
  EXPECT_EQ(v.AsInteger(), 2);
  dc.GetFilterDataValue(1, field, v);
  EXPECT_EQ(v.AsInteger(), 1);
  std::string name;
  dc.GetFilterItemFieldName(&item, name);
  EXPECT_EQ(name, "CITY_ID");

  // A lookup is edited through its key value only.
  EXPECT_FALSE(field->CanEditValue(1));
  EXPECT_TRUE(field->CanEditValue(2));
  EXPECT_TRUE(dc.Fields().GetItem(0)->CanEditValue(2));

  // A subfield belongs to one field.
  auto* other = static_cast<TcxDBDataField*>(dc.AddInternalField());
  EXPECT_THROW(other->AddSubField(field->SubFields()[0]), EcxInvalidDataControllerOperation);
  people.Close();
  cities.Close();
}

TEST(DBDataController, ARecordInsertedIntoADetailGetsItsMastersKey) {
  TOrderLines t;
  // A detail edits in sync with the dataset only when it locates by key.
  t.lineKeys = "NAME";
  auto* clone = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(1, 0));
  ASSERT_NE(clone, nullptr);
  clone->Append();
  ASSERT_EQ(t.lines.State(), dsInsert);
  // The clone has no item for ORDER_ID; the value comes from its master record, order 2, as soon
  // as the insert begins. Without it the new line would belong to no order.
  EXPECT_EQ(t.lines.FieldByName("ORDER_ID")->AsInteger(), 2);
  clone->SetEditValue(0, "g", 0);
  clone->Post();
  // Six lines and the new one, which is stored last, at index 6.
  ASSERT_EQ(t.lines.RowCount(), 7);
  EXPECT_EQ(t.lines.RowValue(6, "ORDER_ID").AsInteger(), 2);
  EXPECT_EQ(VarToStr(t.lines.RowValue(6, "NAME")), "g");
}

TEST(DBDataController, ADetailQueryReopensOnlyForNewMasterValues) {
  TOrderLines t;
  t.lineKeys = "NAME";
  // Set on the pattern before a clone is asked for; the handlers below are then called on behalf
  // of the clones.
  TcxDBDataModeController& mode = t.pattern.DataModeController();
  mode.DetailInSQLMode = true;
  // Stands for whether the query's parameters already hold the master's values. The handler
  // captures it by reference, so the test can change the answer as it goes.
  bool current = false;
  std::vector<int> reopened;
  mode.OnDetailIsCurrentQuery = [&](TcxDBDataModeController*, TDataSet*, const std::string& names, const Variant&) {
    EXPECT_EQ(names, "ORDER_ID");
    return current;
  };
  mode.OnDetailFirst = [&](TcxDBDataModeController*, TDataSet* ds, const std::string& names, const Variant& values,
                           bool& reopen) {
    // The shared dataset stands in for a query re-opened per master.
    reopened.push_back(values.AsInteger());
    ds->Locate(names, values, TLocateOptions());
    reopen = true;
  };
  auto* clone = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(1, 0));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(t.Names(clone), (std::vector<std::string>{"c", "d", "e"}));
  // How often the first load re-opens is not fixed, so the count is noted here and later steps are
  // measured against it.
  size_t loads = reopened.size();
  ASSERT_GE(loads, 1u);
  EXPECT_EQ(reopened.back(), 2);

  // Parameters that hold the master's values already: no re-open.
  current = true;
  EXPECT_TRUE(clone->ChangeFocusedRowIndex(1));
  // The move found the parameters current, so OnDetailFirst was not called again, and the dataset
  // still went to line "d".
  EXPECT_EQ(reopened.size(), loads);
  EXPECT_EQ(VarToStr(t.lines.FieldByName("NAME")->Value()), "d");

  // Another clone takes the dataset: this one hears none of its changes.
  EXPECT_TRUE(clone->DBProvider().DetailPositioned());
  EXPECT_FALSE(clone->IsDetailOutOfSync());
  // Asking for the clone of order 1 makes it load, and that takes the shared dataset's position
  // away from the first one.
  ASSERT_NE(t.master.GetDetailDataController(0, 0), nullptr);
  EXPECT_FALSE(clone->DBProvider().DetailPositioned());
  EXPECT_FALSE(clone->DBProvider().IsSyncMode());
  t.lines.First();
  // The dataset now stands on "a", a line of order 1, which is not where this clone believes it to
  // be.
  EXPECT_TRUE(clone->IsDetailOutOfSync());
  current = false;
  EXPECT_TRUE(clone->ChangeFocusedRowIndex(2));
  // Moving the focus takes the dataset back: the handler says the query is not current, so it is
  // re-opened for order 2 and then placed on "e", the clone's third line.
  EXPECT_GT(reopened.size(), loads);
  EXPECT_EQ(VarToStr(t.lines.FieldByName("NAME")->Value()), "e");
  EXPECT_TRUE(clone->DBProvider().DetailPositioned());
  EXPECT_FALSE(clone->IsDetailOutOfSync());
}

TEST(DBDataController, ACloneTakingTheSharedDetailDataSetTakesTheOthersFocus) {
  TOrderLines t;
  t.lineKeys = "NAME";
  // The shared dataset stands in for a query re-opened per master.
  TcxDBDataModeController& mode = t.pattern.DataModeController();
  mode.DetailInSQLMode = true;
  // Answers that the query is never current, so a clone has to go through OnDetailFirst whenever
  // it positions the dataset.
  mode.OnDetailIsCurrentQuery = [](TcxDBDataModeController*, TDataSet*, const std::string&, const Variant&) {
    return false;
  };
  mode.OnDetailFirst = [](TcxDBDataModeController*, TDataSet* ds, const std::string& names, const Variant& values,
                          bool& reopen) {
    ds->Locate(names, values, TLocateOptions());
    reopen = true;
  };
  auto* first = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(0, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->DBProvider().DetailPositioned());
  ASSERT_TRUE(first->ChangeFocusedRowIndex(1));
  ASSERT_EQ(VarToStr(t.lines.FieldByName("NAME")->Value()), "b");

  auto* second = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(1, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->DBProvider().DetailPositioned());
  EXPECT_FALSE(first->DBProvider().DetailPositioned());
  // The first clone lost its focus and no longer follows the dataset.
  EXPECT_EQ(first->GetFocusedRecordIndex(), -1);
  EXPECT_FALSE(first->DBProvider().IsSyncMode());
  EXPECT_EQ(VarToStr(t.lines.FieldByName("NAME")->Value()), "c");
  // The pattern keeps out of it.
  EXPECT_FALSE(t.pattern.DBProvider().DetailPositioned());

  // An edit through the dataset reaches the clone that edits only.
  ASSERT_TRUE(second->ChangeFocusedRowIndex(0));
  second->Edit();
  // Written to the dataset's field and not through a controller, to see which clone picks the
  // change up: the one in edit does, and the other keeps its own row 0.
  t.lines.FieldByName("NAME")->SetValue(Variant("cc"));
  EXPECT_EQ(second->GetDisplayText(0, 0), "cc");
  EXPECT_EQ(first->GetDisplayText(0, 0), "a");
  second->Cancel();
}

TEST(DBDataController, ACloneWithoutTheSharedPositionShowsItsOwnEditWhileItRuns) {
  TOrderLines t;
  t.lineKeys = "NAME";
  auto* first = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(0, 0));
  auto* second = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(1, 0));
  ASSERT_TRUE(first && second);
  // The fixture does not turn on DetailInSQLMode here, and the clone does not hold the shared
  // position when its edit starts.
  ASSERT_FALSE(first->DBProvider().DetailPositioned());
  ASSERT_TRUE(first->ChangeFocusedRowIndex(1));
  ASSERT_EQ(t.lines.FieldByName("NAME")->AsString(), "b");
  ASSERT_TRUE(first->SetEditValue(0, Variant("bb"), 0));
  EXPECT_EQ(first->GetDisplayText(1, 0), "bb");
  // The pending value belongs to a line of order 1 and must not show up in the clone of order 2.
  EXPECT_EQ(t.Names(second), (std::vector<std::string>{"c", "d", "e"}));
  first->Post();
  EXPECT_EQ(VarToStr(t.lines.RowValue(1, "NAME")), "bb");
  EXPECT_EQ(first->GetDisplayText(1, 0), "bb");
}

TEST(DBDataController, ADetailQueryInSQLModeIsReopenedThroughItsParameters) {
  TTestDataSet orders(nullptr);
  orders.AddDef("ID", ftInteger);
  orders.AddRow({1});
  orders.AddRow({2});
  TTestLinesQuery lines(nullptr, {"ORDER_ID"});
  // The parameter needs a value before lines is opened below, so the query starts out on order 1.
  lines.Params()->ParamByName("ORDER_ID")->SetValue(Variant(1));
  TDataSource orderSource(nullptr), lineSource(nullptr);
  orderSource.SetDataSet(&orders);
  lineSource.SetDataSet(&lines);
  TObject orderItem, linesItem, nameItem;
  TcxDBDataController pattern(nullptr);
  auto bindLines = [&](TcxDBDataController& dc) {
    dc.AddItem(&nameItem);
    dc.ChangeFieldName(0, "NAME");
    dc.SetDetailKeyFieldNames("ORDER_ID");
    dc.SetMasterKeyFieldNames("ID");
    dc.SetKeyFieldNames("NAME");
    dc.SetDataSource(&lineSource);
  };
  TCloningMaster master(nullptr);
  master.Pattern = &pattern;
  master.BindDetail = bindLines;
  master.AddItem(&orderItem);
  master.ChangeFieldName(0, "ID");
  master.SetDataSource(&orderSource);
  TcxCustomDataRelation* relation = master.GetRelations().Add(&linesItem);
  bindLines(pattern);
  pattern.DataModeController().DetailInSQLMode = true;
  pattern.SetMasterRelation(relation, true);
  orders.Open();
  lines.Open();
  // Forgets the opening just made, so that the counts below are those the clones cause.
  lines.Opens = 0;
  auto names = [](TcxCustomDataController* dc) {
    std::vector<std::string> result;
    for (int r = 0; r < dc->GetRecordCount(); ++r) result.push_back(dc->GetDisplayText(r, 0));
    return result;
  };
  auto current = [&] { return lines.FieldByName("NAME")->AsString(); };
  using Names = std::vector<std::string>;

  // The clone of order 2 re-opens the query for its order.
  auto* second = dynamic_cast<TcxDBDataController*>(master.GetDetailDataController(1, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(names(second), (Names{"c", "d"}));
  // One re-opening is enough for the load, and the parameter now holds 2, the clone's order.
  EXPECT_EQ(lines.Opens, 1);
  EXPECT_EQ(lines.Params()->ParamByName("ORDER_ID")->Value().AsInteger(), 2);
  // Its parameters hold the order already: moving re-opens nothing.
  EXPECT_TRUE(second->ChangeFocusedRowIndex(1));
  EXPECT_EQ(current(), "d");
  EXPECT_EQ(lines.Opens, 1);

  // The clone of order 1 takes the query over.
  auto* first = dynamic_cast<TcxDBDataController*>(master.GetDetailDataController(0, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(names(first), (Names{"a", "b"}));
  EXPECT_EQ(lines.Opens, 2);
  // The query holds the lines of one order at a time, so the second clone's lines are no longer in
  // the dataset at this point.
  EXPECT_EQ(lines.Names(), (Names{"a", "b"}));
  EXPECT_EQ(second->GetFocusedRecordIndex(), -1);
  EXPECT_TRUE(first->DBProvider().DetailPositioned());
  EXPECT_FALSE(second->DBProvider().DetailPositioned());
  EXPECT_FALSE(second->DBProvider().IsSyncMode());
  // Within its own order the query stays open.
  EXPECT_TRUE(first->ChangeFocusedRowIndex(1));
  EXPECT_EQ(current(), "b");
  EXPECT_EQ(lines.Opens, 2);
  // master is declared after pattern and is destroyed before it, so the pattern leaves the
  // relation while it still exists.
  pattern.SetMasterRelation(nullptr, false);
}

TEST(DBDataController, MovingInADetailPostsTheMastersPendingEditFirst) {
  TOrderLines t;
  t.lineKeys = "NAME";
  auto* clone = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(0, 0));
  ASSERT_NE(clone, nullptr);
  t.orders.Edit();
  // Writes the value the order already has. The dataset still has an edit to post, but the key
  // that links the lines stays the same.
  t.orders.FieldByName("ID")->SetValue(Variant(1));
  ASSERT_EQ(t.orders.State(), dsEdit);
  // The post reloads the master, which frees its details: the move is
  // refused instead of running on in a freed controller.
  EXPECT_FALSE(clone->ChangeFocusedRowIndex(1));
  EXPECT_EQ(t.orders.State(), dsBrowse);
  // The old pointer must not be used after the post; the master makes a new clone for the record,
  // and with nothing pending the same move succeeds.
  clone = dynamic_cast<TcxDBDataController*>(t.master.GetDetailDataController(0, 0));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->ChangeFocusedRowIndex(1));
  EXPECT_EQ(VarToStr(t.lines.FieldByName("NAME")->Value()), "b");
}

TEST(DBDataController, ARecordInsertedThroughOneSharingControllerShowsInTheOther) {
  TDBFixture f(3);
  TCountingController second(nullptr);
  f.Bind(second);
  f.ds->Open();
  f.dc.Append();
  EXPECT_EQ(f.dc.GetRecordCount(), 4);
  // The pending record shows in the other controller too, before it is posted.
  EXPECT_EQ(second.GetRecordCount(), 4);
  f.dc.SetEditValue(0, 9, 0);
  f.dc.SetEditValue(1, "r9", 0);
  f.dc.Post();
  ASSERT_EQ(second.GetRecordCount(), 4);
  // The second controller follows the shared cursor to the posted record, ID 9.
  EXPECT_EQ(second.GetValue(second.GetFocusedRecordIndex(), 0).AsInteger(), 9);
  EXPECT_EQ(f.ds->RowCount(), 4);
  second.SetDataSource(nullptr);
}

} // namespace
