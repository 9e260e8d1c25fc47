// The table views' data controller, the item data binding and the record
// change requests, over an unbound data controller.
#include <functional>

#include "datacontroller/filters/filtercriteria.h"
#include "grid/data/gridrecordchanges.h"
#include "grid/tableview/tests/tableviewfixture.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

using GridDataController = TableViewTest;

TcxCustomGridRecord* Record(TTestTableView* view, int index) { return view->GetRecordByIndex(index); }

// Each case queues its requests while the grid is locked, and EndUpdate runs those that survived
// merging. The grid's log tells which changes ran, the view's log what they repainted.
TEST_F(GridDataController, RecordChangeMergeRules) {
  struct Case {
    const char* name;
    std::function<void(GridDataController&)> requests;
    // The grid's log in order of execution, without the ViewChange lines.
    std::vector<std::string> changes;
    // The lines of the view's log that start with "recalculate": the record index, then the item's
    // name unless the whole record was meant.
    std::vector<std::string> repaints;
  };
  // The index serves both as the change's RecordIndex and to find the record it refers to, so the
  // two agree.
  auto recordChange = [](GridDataController& f, TcxCustomGridTableItem* item, int index) {
    f.View->Changed(new TcxGridRecordChange(f.View, item, index, Record(f.View, index)));
  };
  // Requests merge when both record and item agree; a null item differs from AgeItem, so a
  // whole-record change does not absorb an item's. Order matters too: a size change drops a record
  // change queued before it, but in the last case SetVisible queues its size change first, and the
  // record change after it still runs, finding no cell to repaint.
  const Case cases[] = {
      {"two changes of one record and item repaint once",
       [&](GridDataController& f) { recordChange(f, f.NameItem, 1); recordChange(f, f.NameItem, 1); },
       {"RecordChange(V)"}, {"recalculate 1 VName"}},
      {"changes of two items of one record repaint twice",
       [&](GridDataController& f) { recordChange(f, f.NameItem, 1); recordChange(f, f.AgeItem, 1); },
       {"RecordChange(V)", "RecordChange(V)"}, {"recalculate 1 VName", "recalculate 1 VAge"}},
      {"a whole-record change and an item change of it are both kept",
       [&](GridDataController& f) { recordChange(f, nullptr, 2); recordChange(f, f.AgeItem, 2); },
       {"RecordChange(V)", "RecordChange(V)"}, {"recalculate 2", "recalculate 2 VAge"}},
      {"a later layout change of its view drops it",
       [&](GridDataController& f) { recordChange(f, f.NameItem, 1); f.View->LayoutChanged(true); },
       {"LayoutChange(V)"}, {}},
      {"a later layout change of the whole grid keeps it",
       [&](GridDataController& f) { recordChange(f, f.NameItem, 1); f.View->LayoutChanged(false); },
       {"RecordChange(V)", "LayoutChange(grid)"}, {"recalculate 1 VName"}},
      {"a later size change of its view drops it",
       [&](GridDataController& f) { recordChange(f, f.NameItem, 1); f.View->SizeChanged(); },
       {"SizeChange(V)"}, {}},
      {"a later data change of its view drops it and runs at once; the new rows queue a size change",
       [&](GridDataController& f) { recordChange(f, f.NameItem, 1); f.View->DataChanged(); },
       {"DataChange(V)", "SizeChange(V)"}, {}},
      {"a record not shown on screen repaints nothing and asks for a layout change",
       [&](GridDataController& f) { f.View->ShownRowCount = 2; f.View->RecordChanged(4); },
       {"LayoutChange(V)"}, {}},
      {"an item that is hidden repaints nothing",
       [&](GridDataController& f) { f.AgeItem->SetVisible(false); recordChange(f, f.AgeItem, 1); },
       {"SizeChange(V)", "RecordChange(V)"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again for each case, since a case may hide an item or limit the rows shown, and both
    // logs must hold that case's lines alone.
    SetUp();
    // Without the lock the requests would not wait for each other, and there would be nothing to
    // merge.
    Grid->BeginUpdate();
    c.requests(*this);
    Grid->EndUpdate();
    // Each executed record change repaints through a view change.
    std::vector<std::string> changes;
    for (const std::string& line : Grid->Log)
      if (line != "ViewChange(V)") changes.push_back(line);
    EXPECT_EQ(changes, c.changes);
    std::vector<std::string> repaints;
    // rfind from position 0 can match at the start alone, so this is a prefix test.
    for (const std::string& line : View->Log)
      if (line.rfind("recalculate", 0) == 0) repaints.push_back(line);
    EXPECT_EQ(repaints, c.repaints);
  }
}

// A data change does not wait for the lock to end, unlike the layout and record changes above. The
// size change the new rows call for is still queued when the log is compared, so the data change
// stands there alone.
TEST_F(GridDataController, DataChangeRunsWhileTheGridIsLocked) {
  Grid->BeginUpdate();
  View->DataController()->SetRecordCount(7);
  // The records in front of the data follow the data before the bracket ends.
  EXPECT_EQ(Grid->Log, std::vector<std::string>{"DataChange(V)"});
  // Checked before EndUpdate on purpose: code running inside the bracket may already ask for any
  // of the 7 rows.
  EXPECT_EQ(View->ViewInfoCache()->GetCount(), 7);
  Grid->EndUpdate();
}

TEST_F(GridDataController, FocusedRecordChangeRepaintsBothRows) {
  TcxCustomDataController* data = View->DataController();
  // Gives the next move a previous row. The logs are cleared after it, so they hold just the move
  // from 1 to 3.
  data->ChangeFocusedRowIndex(1);
  View->Log.clear();
  Grid->Log.clear();
  data->ChangeFocusedRowIndex(3);
  // The view shows no rows here: the record scrolled into view becomes the
  // top one, which lays the view out anew.
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"FocusedRecordChange(V)", "LayoutChange(V)"}));
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 3);
  // The row losing the focus is repainted as well as the one gaining it, or row 1 would go on
  // showing the focus.
  EXPECT_EQ(View->Log, (std::vector<std::string>{"invalidate 1", "invalidate 3"}));
  EXPECT_EQ(data->GetSelectionAnchorRowIndex(), 1) << "the anchor set by the first focus stays";
}

TEST_F(GridDataController, ItemsAnswerThroughTheView) {
  TcxCustomDataController* data = View->DataController();
  EXPECT_EQ(data->GetItem(1), AgeItem);
  EXPECT_EQ(data->GetItemID(AgeItem), AgeItem->ID());
  EXPECT_EQ(data->FindItemByID(AgeItem->ID()), AgeItem);
  // The view is no item of its own, and the answer for such an object is -1 rather than a failure.
  EXPECT_EQ(data->GetItemID(View), -1);
  NameItem->SetCaption("Full name");
  std::string caption;
  data->GetFilterItemFieldCaption(NameItem, caption);
  EXPECT_EQ(caption, "Full name");
  EXPECT_EQ(static_cast<TcxGridDataController*>(data)->GetTableView(), View);
  EXPECT_TRUE(data->Options().Contains(dcoSaveExpanding));
  // An item's ID stays its own when the item moves.
  AgeItem->SetIndex(0);
  // AgeItem now stands at index 0, so an ID derived from the position would be 0 here.
  EXPECT_EQ(data->GetItemID(AgeItem), 1);
  EXPECT_EQ(data->FindItemByID(1), AgeItem);
}

// Each case prepares NameItem, which is item 0, and asks for data record 1, Bob. Text, value kind
// and sorting are compared together because one setting may change some of them and leave the
// others.
TEST_F(GridDataController, DisplayTextValueKindAndSortingByText) {
  struct Case {
    const char* name;
    std::function<void(GridDataController&)> setUp;
    std::string text;
    int valueKind;
    bool sortsByText;
  };
  // The handler appends "!" when it is given a record and "?" when not, so "Bob!" also proves that
  // the record reached it. The angle brackets come from the test properties and mark a text made
  // by them from the value.
  const Case cases[] = {
      {"without properties: the stored value, the base kind 1", [](GridDataController&) {}, "Bob", 1, false},
      {"a display-text handler changes the text and sorts by it",
       [](GridDataController& f) {
         f.NameItem->OnGetDisplayText = [](TcxCustomGridTableItem*, TcxCustomGridRecord* record, std::string& text) {
           text += record ? "!" : "?";
         };
       },
       "Bob!", 1, true},
      {"properties that read the value make the text, kind 0",
       [](GridDataController& f) { f.NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass()); }, "<Bob>",
       0, false},
      {"properties that edit the display text give kind 1",
       [](GridDataController& f) {
         f.NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass());
         // Properties() is cast to the class set on the line above, so the class has to be set
         // first.
         auto* p = static_cast<TGridTestProperties*>(f.NameItem->Properties());
         p->FocusedSource = evsText;
         p->UnfocusedSource = evsText;
       },
       "Bob", 1, false},
      {"properties that sort by display text",
       [](GridDataController& f) {
         f.NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass());
         // Text and kind stay "<Bob>" and 0, as with plain test properties; the sort answer is
         // what changes.
         static_cast<TGridTestProperties*>(f.NameItem->Properties())->Capabilities = 128;
       },
       "<Bob>", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.setUp(*this);
    TcxCustomDataController* data = View->DataController();
    EXPECT_EQ(data->GetDisplayText(1, 0), c.text);
    EXPECT_EQ(data->GetItemValueKind(0), c.valueKind);
    EXPECT_EQ(data->GetItemSortByDisplayText(0), c.sortsByText);
  }
}

// Rows are not data records once the view is sorted or grouped: the
// handlers get the record that shows the data record, or the row's record.
TEST_F(GridDataController, HandlersGetTheRecordOfTheirRowInSortedAndGroupedViews) {
  TcxCustomDataController* data = View->DataController();
  std::vector<std::pair<int, int>> asked;  // data record asked, record index of the record given (-1: none)
  // Notes which record the handler was given, by its data record index, so a mix-up of rows and
  // records shows as a wrong number.
  NameItem->OnGetDisplayText = [&](TcxCustomGridTableItem*, TcxCustomGridRecord* record, std::string&) {
    asked.emplace_back(-2, record ? record->RecordIndex() : -1);
  };
  // Returns the index of the record the handler got for a data record: -1 when it got none, -3
  // when it was not called. Exactly one call is expected for each text asked.
  auto textOf = [&](int recordIndex) {
    asked.clear();
    data->GetDisplayText(recordIndex, 0);
    EXPECT_EQ(asked.size(), 1u);
    return asked.empty() ? -3 : asked[0].second;
  };
  // The rows now run against the data: row r shows record 4 - r. A record looked up by row would
  // give 4 for data record 0, where 0 is expected.
  NameItem->SetSortOrder(soDescending);  // Eve, Dan, Cid, Bob, Ann
  ASSERT_EQ(data->GetRowInfo(0).RecordIndex, 4);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(textOf(r), r) << "data record " << r;

  std::vector<int> selectable;
  View->OnCanSelectRecord = [&](TcxCustomGridTableView*, TcxCustomGridRecord* record, bool& allow) {
    selectable.push_back(record ? record->RecordIndex() : -1);
    // A missing record is refused too, as is record 3, Dan.
    allow = record && record->RecordIndex() != 3;
  };
  data->SetMultiSelect(true);
  data->ChangeRowSelection(0, true);  // Eve
  data->ChangeRowSelection(1, true);  // Dan: refused
  // The handler saw the records behind rows 0 and 1, which are 4 and 3, and not the row numbers.
  // Dan's refusal leaves Eve as the one selected row.
  EXPECT_EQ(selectable, (std::vector<int>{4, 3}));
  EXPECT_EQ(data->GetSelectedCount(), 1);

  // Grouped by age: each record its own group; a collapsed group shows none,
  // an expanded one the record itself.
  AgeItem->SetGroupIndex(0);
  ASSERT_TRUE(data->Info().IsGrouped());
  // Row 0 is a group row from here on. Collapsing it leaves its data record without a row of its
  // own, so the handler gets no record, and expanding it brings the record back.
  data->ChangeExpanding(0, false, false);
  int firstGroupRecord = data->GetRowInfo(0).RecordIndex;
  EXPECT_EQ(textOf(firstGroupRecord), -1);
  data->ChangeExpanding(0, true, false);
  EXPECT_EQ(textOf(firstGroupRecord), firstGroupRecord);

  // Filtered out: no record.
  NameItem->DataBinding()->AddToFilter(nullptr, fokNotEqual, Variant("Cid"), "", false);
  data->Filter().SetActive(true);
  // The filter takes Cid's row away but not the data record, so record 2 can still be asked for
  // its text.
  ASSERT_EQ(data->GetRecordCount(), 5);
  EXPECT_EQ(textOf(2), -1);
}

// With no field behind the item, its width comes from the binding's default of 64 and its caption
// is empty.
TEST_F(GridDataController, BindingDefaultsOverAnUnboundController) {
  TcxGridItemDataBinding* binding = NameItem->DataBinding();
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->GetGridView(), View);
  EXPECT_EQ(binding->GetDefaultWidth(), 64);
  EXPECT_EQ(NameItem->Width(), 64);
  EXPECT_EQ(NameItem->Caption(), "");
  EXPECT_NE(dynamic_cast<TcxGridDefaultValuesProvider*>(binding->DefaultValuesProvider()), nullptr);
  auto* provider = static_cast<TcxGridDefaultValuesProvider*>(binding->DefaultValuesProvider());
  EXPECT_FALSE(provider->HasDisplayFormat());
  // The handler does nothing: its being assigned is enough for the provider to report a display
  // format.
  NameItem->OnGetDisplayText = [](TcxCustomGridTableItem*, TcxCustomGridRecord*, std::string&) {};
  EXPECT_TRUE(provider->HasDisplayFormat());
  binding->SetValueTypeClass(TcxIntegerValueType::Instance());
  EXPECT_EQ(binding->GetValueTypeClass(), TcxIntegerValueType::Instance());
  // The type was set through the binding; the controller must give the same one for item 0,
  // NameItem.
  EXPECT_EQ(View->DataController()->GetItemValueTypeClass(0), TcxIntegerValueType::Instance());
}

// The filter is NAME = Ann at the root beside a nested OR list of NAME = Bob, AGE > 21 and NAME =
// Cid. Clearing NAME has to reach both levels and leave the AGE condition in place.
TEST_F(GridDataController, FilteredClearsEveryConditionOfTheItem) {
  TcxDataFilterCriteria& filter = View->DataController()->Filter();
  filter.AddItem(nullptr, NameItem, fokEqual, Variant("Ann"));
  TcxFilterCriteriaItemList* nested = filter.Root()->AddItemList(fbkOr);
  filter.AddItem(nested, NameItem, fokEqual, Variant("Bob"));
  filter.AddItem(nested, AgeItem, fokGreater, Variant(21));
  filter.AddItem(nested, NameItem, fokEqual, Variant("Cid"));
  EXPECT_TRUE(NameItem->Filtered());
  NameItem->SetFiltered(true);
  // The two are Ann's condition and the nested list, as before the call.
  EXPECT_EQ(filter.Root()->Count(), 2) << "setting Filtered adds nothing";
  NameItem->SetFiltered(false);
  EXPECT_FALSE(NameItem->Filtered());
  EXPECT_TRUE(AgeItem->Filtered());
  // The lookup searches the tree, so a NAME condition left in the nested list would be found here.
  EXPECT_EQ(filter.FindItemByItemLink(NameItem), nullptr);
}

TEST_F(GridDataController, ReplacingConditionsOfADissolvedList) {
  // The list given as parent holds only conditions of the item: replacing
  // them dissolves it, and the new condition must land in the tree.
  TcxDataFilterCriteria& filter = View->DataController()->Filter();
  // A condition of another item at the root, which replacing NAME's conditions must not touch.
  filter.AddItem(nullptr, AgeItem, fokGreater, Variant(20));
  TcxFilterCriteriaItemList* nested = filter.Root()->AddItemList(fbkOr);
  filter.AddItem(nested, NameItem, fokEqual, Variant("Bob"));
  filter.AddItem(nested, NameItem, fokEqual, Variant("Cid"));
  // The last argument, true, asks for replacement: Bob and Cid go, and the nested list with them.
  // The new condition then goes under the root, and nested must not be used after this call.
  TcxFilterCriteriaItem* added =
      NameItem->DataBinding()->AddToFilter(nested, fokEqual, Variant("Dan"), "", true);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(filter.FindItemByItemLink(NameItem), added);
  EXPECT_EQ(added->Parent(), filter.Root());
  EXPECT_EQ(added->DisplayValue(), "Dan") << "an empty display text is the value's text";
}

TEST_F(GridDataController, FilterStringsPassThroughTheItemsHooks) {
  // Changes the text for Bob alone; any other value keeps the text passed in.
  NameItem->OnGetFilterDisplayText = [](TcxCustomGridTableItem*, const Variant& value, std::string& text) {
    if (VarToStr(value) == "Bob") text = "Robert";
  };
  // Adds an entry for a value that no record holds, as a handler may extend the list.
  NameItem->OnGetFilterValues = [](TcxCustomGridTableItem*, TcxDataFilterValueList* list) {
    list->Add(fvkValue, Variant("Zed"), true, "Zed");
  };
  auto list = View->DataController()->Filter().CreateValueList();
  std::vector<std::string> texts;
  // Fills the texts and the value list side by side, text i for entry i, so their counts must
  // agree even with the entry the handler added.
  NameItem->DataBinding()->GetFilterStrings(texts, list.get());
  ASSERT_EQ(static_cast<int>(texts.size()), list->Count());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Robert"), texts.end());
  // The handler's text replaces the value's own; Bob must not be listed beside Robert.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Bob"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Zed"), texts.end());
}

} // namespace
