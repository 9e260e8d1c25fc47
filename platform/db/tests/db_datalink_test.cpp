// Data sources and data links: the buffer window while scrolling, the
// notifications links hear, editing through a link, master and detail.
#include <gtest/gtest.h>

#include <functional>

#include "db_testdataset.h"
#include "platform/classes/basicaction.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/datalink.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"

namespace {

// The dataset is returned closed. IDs run from 1 without gaps, so a record's ID equals its
// position until a test deletes or inserts one.
std::unique_ptr<TTestDataSet> MakeNumbers(int rows) {
  auto ds = std::make_unique<TTestDataSet>(nullptr);
  ds->SetName("Numbers");
  ds->AddDef("ID", ftInteger);
  ds->AddDef("TEXT", ftString, 10);
  for (int i = 1; i <= rows; ++i) ds->AddRow({i, "n" + IntToStr(i)});
  return ds;
}

// A link that writes down what it hears, with the window it sees then:
// "[3 4 5] @4" lists the IDs of the window's rows and the active one.
class TWindowLink : public TDataLink {
public:
  // The visual flag decides a link's turn: non-visual links are told first. The name is used in
  // the Shared log alone.
  explicit TWindowLink(const char* name, bool visual = true) : FName(name) { SetVisualControl(visual); }
  // A log common to several links, not owned, which shows the order in which they are told; Log
  // holds this link's own lines without the name.
  std::vector<std::string>* Shared = nullptr;
  std::vector<std::string> Log;
  // Stands in for a control that writes its pending value to the field when the link asks for it.
  std::function<void()> OnUpdateData;

  // Steps the link's active record through its rows and reads the ID at each. A null ID, as in a
  // freshly inserted row, prints as "_". The dataset must be open, since its fields are read.
  std::string Window() {
    TDataSet* ds = DataSet();
    std::string rows;
    int active = ActiveRecord();
    for (int r = 0; r < RecordCount(); ++r) {
      SetActiveRecord(r);
      TField* id = ds->FieldByName("ID");
      rows += (r ? " " : "") + (id->IsNull() ? std::string("_") : id->AsString());
    }
    // Has to be restored: Window runs inside notifications, and the dataset would otherwise be
    // left on the last row of the window. The active ID is read after this.
    SetActiveRecord(active);
    TField* id = ds->FieldByName("ID");
    return "[" + rows + "] @" + (id->IsNull() ? std::string("_") : id->AsString());
  }

protected:
  void Write(const std::string& line) {
    Log.push_back(line);
    if (Shared) Shared->push_back(FName + ": " + line);
  }
  void ActiveChanged() override { Write(Active() ? "active" : "inactive"); }
  // The window is read during the notification, so the log shows what a control would see if it
  // repainted at that moment.
  void DataSetChanged() override { Write("changed " + Window()); }
  void DataSetScrolled(int distance) override { Write("scrolled " + IntToStr(distance) + " " + Window()); }
  void LayoutChanged() override { Write("layout"); }
  // A null field means the record as a whole and is written as "-".
  void RecordChanged(TField* field) override { Write(std::string("record ") + (field ? field->FieldName() : "-")); }
  void EditingChanged() override { Write(Editing() ? "editing" : "not editing"); }
  void UpdateData() override {
    Write("update data");
    if (OnUpdateData) OnUpdateData();
  }
  void DataEvent(TDataEvent event, intptr_t info) override {
    // Logged before the base class handles the event, so this line comes ahead of those written by
    // handlers that the base call triggers.
    if (event == deDisabledStateChange) Write("disabled-state " + IntToStr(static_cast<int64_t>(info)));
    TDataLink::DataEvent(event, info);
  }

private:
  std::string FName;
};

} // namespace

TEST(DataLink, TheWindowFollowsTheActiveRecord) {
  auto ds = MakeNumbers(10);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TWindowLink link("grid");
  link.SetBufferCount(3);
  link.SetDataSource(&source);
  ds->Open();
  // Opening is reported as activation and layout, with no separate "changed" line.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"active", "layout"}));
  EXPECT_EQ(link.Window(), "[1 2 3] @1");

  // The steps share one dataset, and each starts where the one before ended, so their order
  // matters. The scrolled number is how far the window moved, not the cursor: from 9 in [8 9 10],
  // MoveBy(-2) goes to 7 and shifts the window by -1, while from 4 in [2 3 4], MoveBy(3) goes to 7
  // and shifts it by 3.
  struct Step {
    const char* name;
    std::function<void(TTestDataSet&)> act;
    const char* heard;
  } steps[] = {
      {"next inside the window", [](TTestDataSet& d) { d.Next(); }, "scrolled 0 [1 2 3] @2"},
      {"next to the last row", [](TTestDataSet& d) { d.Next(); }, "scrolled 0 [1 2 3] @3"},
      {"next past the window", [](TTestDataSet& d) { d.Next(); }, "scrolled 1 [2 3 4] @4"},
      {"three at once", [](TTestDataSet& d) { d.MoveBy(3); }, "scrolled 3 [5 6 7] @7"},
      {"last", [](TTestDataSet& d) { d.Last(); }, "changed [8 9 10] @10"},
      {"prior inside the window", [](TTestDataSet& d) { d.Prior(); }, "scrolled 0 [8 9 10] @9"},
      {"two back, past the top", [](TTestDataSet& d) { d.MoveBy(-2); }, "scrolled -1 [7 8 9] @7"},
      {"five back", [](TTestDataSet& d) { d.MoveBy(-5); }, "scrolled -5 [2 3 4] @2"},
      {"first", [](TTestDataSet& d) { d.First(); }, "changed [1 2 3] @1"},
      {"locate centres the record", [](TTestDataSet& d) { d.Locate("ID", 6, {}); }, "changed [5 6 7] @6"},
      {"delete keeps the row", [](TTestDataSet& d) { d.Delete(); }, "changed [5 7 8] @7"},
      {"insert opens a row at the cursor", [](TTestDataSet& d) { d.Insert(); }, "changed [5 _ 7] @_"},
      {"cancel closes it", [](TTestDataSet& d) { d.Cancel(); }, "changed [5 7 8] @7"},
      {"append goes to the end", [](TTestDataSet& d) { d.Append(); }, "changed [9 10 _] @_"},
      {"posting the append", [](TTestDataSet& d) {
         d.FieldByName("ID")->SetAsInteger(11);
         d.Post();
       }, "changed [9 10 11] @11"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    link.Log.clear();
    s.act(*ds);
    // Must stop the test here, as back() on an empty log is undefined.
    ASSERT_FALSE(link.Log.empty());
    // Insert and edit steps also report the editing state; the window is
    // in the last line.
    EXPECT_EQ(link.Log.back(), s.heard);
    // ActiveRecord is an index into the window, so it stays below RecordCount, even while the
    // window changes size.
    EXPECT_LE(link.ActiveRecord(), link.RecordCount() - 1);
  }
}

TEST(DataLink, BufferCountsSizeTheDatasetWindow) {
  auto ds = MakeNumbers(10);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TWindowLink small("small"), large("large");
  small.SetDataSource(&source);
  large.SetDataSource(&source);
  small.SetBufferCount(2);
  large.SetBufferCount(4);
  ds->Open();
  // The dataset keeps one window, sized for the largest request among its links: 2 and 4 give 4.
  EXPECT_EQ(ds->BufferCount(), 4);
  ds->MoveBy(5);
  // From 1, MoveBy(5) reaches 6. The smaller link sees the part of the dataset's window that holds
  // the active record.
  EXPECT_EQ(small.Window(), "[5 6] @6");
  EXPECT_EQ(large.Window(), "[3 4 5 6] @6");

  // Growing a link fetches records around the active one and keeps it.
  large.SetBufferCount(6);
  EXPECT_EQ(ds->BufferCount(), 6);
  // The four rows 3 to 6 stay, and the two extra places are filled from below with 7 and 8.
  EXPECT_EQ(large.Window(), "[3 4 5 6 7 8] @6");
  EXPECT_EQ(small.Window(), "[5 6] @6");
  // Shrinking keeps the active record in every window.
  large.SetBufferCount(3);
  EXPECT_EQ(ds->BufferCount(), 3);
  // Three places cannot hold 3 to 8, so the window is drawn around record 6. The dataset's size is
  // now the larger of 2 and 3.
  EXPECT_EQ(large.Window(), "[4 5 6] @6");
  EXPECT_EQ(small.Window(), "[5 6] @6");

  // A dataset smaller than the window fills what it can.
  auto few = MakeNumbers(2);
  TDataSource fewSource(nullptr);
  fewSource.SetDataSet(few.get());
  TWindowLink link("few");
  // Five places for two records: the window holds two rows, and moving to the last one does not
  // scroll it.
  link.SetBufferCount(5);
  link.SetDataSource(&fewSource);
  few->Open();
  EXPECT_EQ(link.Window(), "[1 2] @1");
  few->Last();
  EXPECT_EQ(link.Window(), "[1 2] @2");

  EXPECT_THROW(link.SetBufferCount(0), EDatabaseError);
  // With two records the valid rows are 0 and 1. A refused call leaves the window as it was, which
  // the next line checks.
  EXPECT_THROW(link.SetActiveRecord(2), EDatabaseError);
  EXPECT_EQ(link.Window(), "[1 2] @2");
}

TEST(DataLink, AWindowOfAHundredScrollsPastItsLastRowByOne) {
  auto ds = MakeNumbers(150);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TWindowLink link("grid");
  link.SetBufferCount(100);
  link.SetDataSource(&source);
  ds->Open();
  // From record 1 this reaches record 100, at index 99, the last row of the window, so no
  // scrolling is needed yet.
  ds->MoveBy(99);
  EXPECT_EQ(link.ActiveRecord(), 99);
  link.Log.clear();
  // Record 101 lies one past the window, which becomes 2 to 101; the active index stays 99.
  ds->MoveBy(1);
  EXPECT_EQ(link.ActiveRecord(), 99);
  // The trailing space belongs to the comparison: without it, a distance of 10 or 100 would match
  // too.
  EXPECT_EQ(link.Log.back().substr(0, 11), "scrolled 1 ");
  // Looks at the top row through the link, where ID 2 proves the shift by one. The active row is
  // put back to 99 before the cursor moves again.
  link.SetActiveRecord(0);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
  link.SetActiveRecord(99);
  // From record 101 back to record 1, one row above the window's top, so the window scrolls and
  // the active index becomes 0.
  ds->MoveBy(-100);
  EXPECT_EQ(link.ActiveRecord(), 0);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
}

TEST(DataLink, LinksHearStateChangesAndEditThroughTheSource) {
  auto ds = MakeNumbers(3);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  std::vector<std::string> order;
  // Neither link sets a buffer count, and their windows hold one row, so a single Next scrolls by
  // 1.
  TWindowLink control("control", true), detail("detail", false);
  control.Shared = &order;
  detail.Shared = &order;
  // The control is attached first, so the order checked below comes from the visual flag and not
  // from the order of attachment.
  control.SetDataSource(&source);
  detail.SetDataSource(&source);
  ds->Open();
  order.clear();
  ds->Next();
  // Non-visual links (details) hear first.
  EXPECT_EQ(order, (std::vector<std::string>{"detail: scrolled 1 [2] @2", "control: scrolled 1 [2] @2"}));

  // A control edits through the link; its pending value is written by
  // UpdateData when the record is posted, without echoing to itself.
  control.Log.clear();
  EXPECT_TRUE(control.Edit());
  EXPECT_EQ(ds->State(), dsEdit);
  control.OnUpdateData = [&] { ds->FieldByName("TEXT")->SetAsString("typed"); };
  ds->Post();
  // Rows are counted from 0 here, so row 1 is the record with ID 2 that Next moved to.
  EXPECT_EQ(VarToStr(ds->RowValue(1, "TEXT")), "typed");
  EXPECT_EQ(control.Log, (std::vector<std::string>{"editing", "record -", "update data", "not editing",
                                                   "changed [2] @2"}));
  // Detached so that later requests for pending data write nothing to the field.
  control.OnUpdateData = nullptr;

  // Without AutoEdit the link may not start an edit, and the dataset stays in browse state. The
  // read-only link below is refused even though AutoEdit is on again.
  source.SetAutoEdit(false);
  EXPECT_FALSE(control.Edit());
  EXPECT_EQ(ds->State(), dsBrowse);
  source.SetAutoEdit(true);
  control.SetReadOnly(true);
  EXPECT_FALSE(control.Edit());

  // Disabling the source: links hear it, go inactive, and come back.
  control.Log.clear();
  // The dataset itself stays open. Its links become inactive because their source no longer passes
  // it on.
  source.SetEnabled(false);
  EXPECT_FALSE(control.Active());
  source.SetEnabled(true);
  EXPECT_TRUE(control.Active());
  // The disabled-state line comes first on disabling and last on enabling, so it encloses the pair
  // of state changes.
  EXPECT_EQ(control.Log, (std::vector<std::string>{"disabled-state 0", "inactive", "active", "layout",
                                                   "disabled-state 1"}));

  control.Log.clear();
  ds->Close();
  EXPECT_EQ(control.Log, (std::vector<std::string>{"inactive"}));
  EXPECT_EQ(control.RecordCount(), 0);
}

// Moving a source from one open dataset to another is a state change for
// its links even though both datasets browse: they leave the first and
// open on the second, so no link keeps the first one's window.
TEST(DataLink, LinksFollowTheirSourceToAnotherOpenDataset) {
  auto first = MakeNumbers(5);
  auto second = MakeNumbers(2);
  first->Open();
  second->Open();
  TDataSource source(nullptr);
  source.SetDataSet(first.get());
  TWindowLink link("grid");
  link.SetBufferCount(3);
  link.SetDataSource(&source);
  ASSERT_EQ(link.Window(), "[1 2 3] @1");
  link.Log.clear();

  source.SetDataSet(second.get());
  // Leaving the first dataset is heard before opening on the second, although neither dataset was
  // opened or closed.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive", "active", "layout"}));
  EXPECT_EQ(link.DataSet(), second.get());
  EXPECT_EQ(link.Window(), "[1 2] @1");
  link.Log.clear();
  // Destroying the first dataset must not reach the link any more; the empty log shows that it has
  // let go.
  first.reset();
  EXPECT_TRUE(link.Log.empty());
  EXPECT_TRUE(link.Active());
}

TEST(DataLink, SourcesRefuseCircularLinks) {
  // a follows b through SourceB, b follows a through SourceA.
  auto a = MakeNumbers(1), b = MakeNumbers(1);
  TDataSource sourceA(nullptr), sourceB(nullptr);
  sourceB.SetName("SourceB");
  sourceA.SetDataSet(a.get());
  b->SetMasterSource(&sourceA);
  // Accepted because SourceB has no dataset yet, so the chain from b through SourceA to a ends
  // there.
  a->SetMasterSource(&sourceB);
  // Giving SourceB the dataset b would close the ring b, SourceA, a, SourceB, b. The assignment is
  // refused and SourceB keeps its null dataset.
  EXPECT_RAISES(EDatabaseError, sourceB.SetDataSet(b.get()), "SourceB: Circular datalinks are not allowed");
  EXPECT_EQ(sourceB.DataSet(), nullptr);
  // The first link exists because SourceA holds a. The second does not, since SourceB never
  // received b.
  EXPECT_TRUE(a->IsLinkedTo(&sourceA));
  EXPECT_FALSE(b->IsLinkedTo(&sourceB));
  a->SetMasterSource(nullptr);
}

TEST(DataLink, ADetailFollowsItsMasterThroughAMasterLink) {
  TTestDataSet orders(nullptr), items(nullptr);
  orders.SetName("Orders");
  orders.AddDef("ID", ftInteger);
  for (int i = 1; i <= 3; ++i) orders.AddRow({i});
  items.SetName("Items");
  items.AddDef("ORDER_ID", ftInteger);
  items.AddDef("ITEM", ftString, 10);
  items.AddRow({1, "tea"});
  items.AddRow({2, "milk"});
  items.AddRow({1, "cake"});
  items.AddRow({3, "jam"});
  items.AddRow({2, "bread"});
  TDataSource ordersSource(nullptr);
  ordersSource.SetDataSet(&orders);
  items.SetMasterSource(&ordersSource);
  items.SetMasterFields("ID");
  // Pairs the master's ID with the detail's ORDER_ID: items shows the rows whose ORDER_ID equals
  // the current order's ID.
  items.SetDetailFields("ORDER_ID");
  orders.Open();
  items.Open();

  // Walks the detail rows that are visible now and leaves the detail at its end, so later code has
  // to position it again.
  auto names = [&] {
    std::string s;
    for (items.First(); !items.Eof(); items.Next()) s += items.FieldByName("ITEM")->AsString() + " ";
    return s;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* items;
  } steps[] = {
      {"first order", [] {}, "tea cake "},
      {"next order", [&] { orders.Next(); }, "milk bread "},
      {"last order", [&] { orders.Last(); }, "jam "},
      {"back to the first", [&] { orders.First(); }, "tea cake "},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(names(), s.items);
  }

  // A pending detail edit is posted before the master moves.
  items.First();
  items.Edit();
  items.FieldByName("ITEM")->SetAsString("coffee");
  orders.Next();
  EXPECT_EQ(items.State(), dsBrowse);
  // RowValue reads the stored rows, so the posted text can be checked although the detail now
  // shows order 2.
  EXPECT_EQ(VarToStr(items.RowValue(0, "ITEM")), "coffee");
  EXPECT_EQ(names(), "milk bread ");

  // Closing the master releases the detail.
  orders.Close();
  // The five stored items are visible again, no longer limited to one order.
  EXPECT_EQ(items.RecordCount(), 5);
}

namespace {
// A dataset action: it acts on any data source whose dataset is open.
class TTestDataSetAction : public TBasicAction {
  DECLARE_CLASS(TTestDataSetAction, TBasicAction)
public:
  using TBasicAction::TBasicAction;
  // Accepts a data source whose dataset is open; a null or another kind of object fails the cast
  // and is refused.
  bool HandlesTarget(TObject* target) override {
    auto* source = dynamic_cast<TDataSource*>(target);
    return source && source->DataSet() && source->DataSet()->Active();
  }
  // The unchecked cast relies on HandlesTarget having accepted the target first.
  void ExecuteTarget(TObject* target) override { static_cast<TDataSource*>(target)->DataSet()->Next(); }
  void UpdateTarget(TObject*) override { ++Updates; }
  int Updates = 0;
};
} // namespace

IMPLEMENT_CLASS(TTestDataSetAction)

TEST(DataLink, ActionsActOnTheLinkedDataSource) {
  auto ds = MakeNumbers(3);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TDataLink link;
  TTestDataSetAction next(nullptr);
  // The refusals leave the dataset alone, which is why a single successful execute later gives
  // RecNo 2.
  EXPECT_FALSE(link.ExecuteAction(&next));  // no data source
  link.SetDataSource(&source);
  EXPECT_FALSE(link.ExecuteAction(&next));  // closed: the action does not handle it
  ds->Open();
  EXPECT_TRUE(link.ExecuteAction(&next));
  EXPECT_EQ(ds->RecNo(), 2);
  // Updating goes to UpdateTarget, which counts the call and does not move the dataset.
  EXPECT_TRUE(link.UpdateAction(&next));
  EXPECT_EQ(next.Updates, 1);
}
