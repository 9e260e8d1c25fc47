// The custom table view: items, IDs and lists, the data controller's
// notices, content styles, the filter dialogs and copying a layout.
#include <functional>

#include "datacontroller/filters/filtercriteria.h"
#include "grid/tableview/tests/tableviewfixture.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/control/gridlevel.h"
#include "lookandfeel/styles/styles.h"
#include "platform/controls/modalforms.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

namespace {

using CustomTableView = TableViewTest;

// Exercises a custom table view through the shared fixture, which supplies a view named V in a
// test grid with a name item, an age item and some records. The tests change items, data, styles
// or options and then check the view's lists, recorded calls or the colours it would paint.
// Several use tables of cases whose rows run in order on the same view, so a row can depend on
// what earlier ones left behind. Dialogs are replaced by functions that answer at once.
TEST_F(CustomTableView, IdsAndIndexes) {
  TTestTableItem* third = AddItem("VThird");
  EXPECT_EQ(third->ID(), 2);
  EXPECT_EQ(View->NextID(), 3);
  struct Case {
    const char* name;
    std::function<void()> act;
    int nextID;
  };
  // The rows build on each other. IDs start as 0, 1 and 2. Deleting the item with ID 2 lowers
  // NextID to 2; deleting the name item leaves it at 2, because the age item still holds 1; the
  // new item then takes 2 and raises it to 3.
  const Case cases[] = {
      {"removing the item with the highest ID gives it back", [&] { delete third; }, 2},
      {"removing another keeps NextID", [&] { delete NameItem; }, 2},
      {"the next item gets the released ID", [&] { AddItem("VFourth"); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(View->NextID(), c.nextID);
  }
  ASSERT_EQ(View->ItemCount(), 2);
  // Indexes must close up after a deletion, and the data controller must list its items in the
  // same order as the view.
  for (int i = 0; i < View->ItemCount(); ++i) {
    EXPECT_EQ(View->Items(i)->Index(), i);
    EXPECT_EQ(View->DataController()->GetItem(i), View->Items(i));
  }
  // Index and ID have parted by now: the item at index 1 has ID 2, because indexes shift on
  // deletion and IDs do not.
  EXPECT_EQ(View->Items(1)->ID(), 2);
}

TEST_F(CustomTableView, MovingItemsClampsAndKeepsTheDataInStep) {
  TcxCustomDataController* data = View->DataController();
  // An index below 0 is limited to 0 and one past the end to the last index, which is 1 for two
  // items.
  AgeItem->SetIndex(-5);
  EXPECT_EQ(AgeItem->Index(), 0);
  EXPECT_EQ(View->VisibleItems(0), AgeItem);
  // The data controller addresses values by item index, so the move must reach it too: record 2,
  // item 0 gives the age 22 instead of a name.
  EXPECT_EQ(data->GetValue(2, 0).AsInteger(), 22) << "item 0 now shows the ages";
  NameItem->SetIndex(99);
  EXPECT_EQ(NameItem->Index(), 1);
}

TEST_F(CustomTableView, VisibleItemsList) {
  // A hidden item reports -1 and the items after it move up. Hiding does not change its place
  // among all items, so showing it again puts it back in front of the age item.
  NameItem->SetVisible(false);
  EXPECT_EQ(View->VisibleItemCount(), 1);
  EXPECT_EQ(NameItem->VisibleIndex(), -1);
  EXPECT_EQ(AgeItem->VisibleIndex(), 0);
  NameItem->SetVisible(true);
  EXPECT_EQ(NameItem->VisibleIndex(), 0);
  EXPECT_EQ(AgeItem->VisibleIndex(), 1);
}

TEST_F(CustomTableView, RemovedIncSearchItemIsForgotten) {
  View->OptionsBehavior()->IncSearchItem = AgeItem;
  // The option holds a plain pointer, which would dangle if the view did not clear it when the
  // item is destroyed.
  delete AgeItem;
  EXPECT_EQ(View->OptionsBehavior()->IncSearchItem, nullptr);
}

TEST_F(CustomTableView, NoticesOfTheDataController) {
  int selectionChanges = 0;
  std::vector<std::pair<TcxCustomGridRecord*, TcxCustomGridRecord*>> focusChanges;
  View->OnSelectionChanged = [&](TcxCustomGridTableView*) { ++selectionChanges; };
  View->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, TcxCustomGridRecord* prev, TcxCustomGridRecord* now,
                                     bool) { focusChanges.emplace_back(prev, now); };
  TcxCustomDataController* data = View->DataController();
  data->ChangeFocusedRowIndex(2);
  ASSERT_EQ(focusChanges.size(), 1u);
  // No record had the focus before, so the event reports a null previous record.
  EXPECT_EQ(focusChanges[0].first, nullptr);
  EXPECT_EQ(focusChanges[0].second, View->GetRecordByIndex(2));
  data->SetMultiSelect(true);
  data->ChangeRowSelection(3, true);
  // Only a lower bound is checked, since switching multi-select on may raise the event as well as
  // selecting the row.
  EXPECT_GE(selectionChanges, 1);
  // The log is emptied so that the entries checked next can only come from the value change.
  Grid->Log.clear();
  data->SetValue(1, 0, Variant("Bo"));
  EXPECT_FALSE(Grid->Log.empty());
  View->ShownRowCount = 0;
  Grid->Log.clear();
  data->SetRecordCount(3);
  // Checks the first entry only; further notices may follow it. The view info cache must have
  // taken on the new record count of 3 by then.
  EXPECT_EQ(Grid->Log.front(), "DataChange(V)");
  EXPECT_EQ(View->ViewInfoCache()->GetCount(), 3);
}

TEST_F(CustomTableView, ContentStylesAlternateOnlyWhenAssigned) {
  // Owns the styles created below and destroys them when the test body ends.
  TComponent styles(nullptr);
  auto* even = new TcxStyle(&styles);
  even->SetColor(clYellow);
  auto* content = new TcxStyle(&styles);
  content->SetColor(clAqua);
  TcxCustomGridTableViewData* viewData = static_cast<TcxCustomGridTableViewData*>(View->ViewData());
  // The records are built directly with indexes 0 and 1, one of each parity, without going through
  // the view's record list.
  TcxCustomGridRecord record0(viewData, {}, 0), record1(viewData, {}, 1);
  struct Case {
    const char* name;
    TcxStyle* content;
    TcxStyle* even;
    TColor row0, row1;
  };
  // In the last row, record 0 is even and turns yellow, while record 1 looks for ContentOdd, finds
  // it unassigned and falls back to Content, which is aqua.
  const Case cases[] = {
      {"nothing assigned: the painter's content colour", nullptr, nullptr, clWindow, clWindow},
      {"Content only: every row", content, nullptr, clAqua, clAqua},
      {"ContentEven too: even rows", content, even, clYellow, clAqua},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContent, c.content);
    View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentEven, c.even);
    TcxStyleDrawParams p0, p1;
    View->Styles()->GetContentParams(&record0, NameItem, p0);
    View->Styles()->GetContentParams(&record1, NameItem, p1);
    EXPECT_EQ(p0.Color, c.row0);
    EXPECT_EQ(p1.Color, c.row1);
  }
  // ContentEven is still assigned, so record 0 would be yellow without the handler. Aqua therefore
  // shows that the event's style wins.
  View->Styles()->OnGetContentStyle = [content](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                                TcxCustomGridTableItem*, TcxStyle*& style) { style = content; };
  TcxStyleDrawParams p;
  View->Styles()->GetContentParams(&record0, NameItem, p);
  EXPECT_EQ(p.Color, clAqua) << "the event's style takes precedence";
  // The view outlives the local owner of the styles, so both slots are emptied before the styles
  // are destroyed.
  View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContent, nullptr);
  View->Styles()->SetValue(TcxCustomGridTableViewStyles::vsContentEven, nullptr);
}

TEST_F(CustomTableView, CustomizeDialogs) {
  NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass());
  std::vector<std::string> calls;
  TcxGridFilterDialogs& dialogs = cxGridFilterDialogs();
  // Without the check of the dialogs' own, any filter needs the control.
  dialogs.IsFilterControlDialogNeeded = nullptr;
  // Stands in for the filter control: it records how many items it can filter and the first
  // caption, then calls apply as a user would, which makes the filter active.
  dialogs.ExecuteFilterControlDialog = [&](IcxFilterableComponent* component, TcxLookAndFeel*, TColor color,
                                           const std::string&, TNotifyEvent, std::function<void()> apply) {
    calls.push_back("control " + std::to_string(component->GetItemCount()) + " " +
                    component->GetItemCaption(0));
    EXPECT_EQ(color, clDefault);
    apply();
    return true;
  };
  dialogs.ExecuteFilterDialog = [&](TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties*,
                                    TcxLookAndFeel*, TcxValueTypeClass, const std::string& caption) {
    calls.push_back("item " + caption);
    // Adding a condition matters for the later calls: the filter is no longer empty, so the next
    // request for the same item must go to the filter control.
    criteria->AddItem(nullptr, itemLink, fokEqual, Variant("Ann"));
    return true;
  };
  NameItem->SetCaption("Name");
  TcxDataFilterCriteria& filter = View->DataController()->Filter();
  EXPECT_TRUE(View->Filtering()->RunCustomizeDialog(NameItem));
  EXPECT_TRUE(filter.Active());
  // Switched off so that the last check of Active() proves that the filter control's apply
  // callback switched it on again.
  filter.SetActive(false);
  EXPECT_TRUE(View->Filtering()->RunCustomizeDialog(NameItem)) << "a filter that is not empty needs the control";
  EXPECT_TRUE(View->Filtering()->RunCustomizeDialog(nullptr));
  // The age item filters through its value type's default editor.
  EXPECT_EQ(calls, (std::vector<std::string>{"item Name", "control 2 Name", "control 2 Name"}));
  EXPECT_TRUE(filter.Active());
  // The set of dialogs is shared by the whole program, and the functions above refer to locals of
  // this test, so they must be removed before it ends. The empty set also serves the last check.
  cxGridFilterDialogs() = {};
  EXPECT_FALSE(View->Filtering()->RunCustomizeDialog(nullptr)) << "no dialogs: nothing accepted";
}

TEST_F(CustomTableView, AnItemsCustomFilterOpensTheCustomFilterDialog) {
  NameItem->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
  NameItem->SetCaption("Name");
  TScriptedModalForms forms;
  std::string caption;
  // The caption is copied while the form is being shown, so the test need not touch the form
  // afterwards. Answering with mrCancel must make the call return false and leave the filter
  // empty.
  forms.OnShow = [&](TCustomForm* form, int) {
    caption = form->Caption();
    return mrCancel;
  };
  EXPECT_FALSE(View->Filtering()->RunCustomizeDialog(NameItem));
  EXPECT_EQ(forms.Shown, 1);
  EXPECT_EQ(caption, "Custom Filter");
  EXPECT_TRUE(View->DataController()->Filter().IsEmpty());
}

TEST_F(CustomTableView, AssignLayoutCopiesItemsWithTheirIds) {
  // Leaves the age item at index 0 with ID 1. A copy that numbered its items afresh would give it
  // ID 0, so the ID check below tells the two apart.
  delete NameItem;
  AgeItem->SetCaption("Age");
  AgeItem->SetWidth(90);
  View->OptionsData()->Appending = true;
  auto* copy = new TTestTableView(Root.get());
  copy->Assign(View);
  ASSERT_EQ(copy->ItemCount(), 1);
  EXPECT_EQ(copy->Items(0)->ID(), AgeItem->ID());
  EXPECT_EQ(copy->Items(0)->Caption(), "Age");
  EXPECT_EQ(copy->Items(0)->Width(), 90);
  // The next ID has to match as well, or items added later to the two views would get different
  // IDs.
  EXPECT_EQ(copy->NextID(), View->NextID());
  EXPECT_TRUE(copy->OptionsData()->Appending);
}

TEST_F(CustomTableView, AssignLayoutCopiesTheNavigatorButtons) {
  // Each setting is changed on a different button, so a copy that misses one property or mixes up
  // the buttons fails on its own check.
  TcxNavigatorControlButtons* source = View->NavigatorButtons();
  source->SetConfirmDelete(true);
  source->Buttons(0)->SetVisible(false);
  source->Buttons(3)->SetHint("Next one");
  source->Buttons(5)->SetEnabled(false);
  int clicks = 0;
  source->Buttons(6)->OnClick = [&](TObject*) { ++clicks; };
  auto* copy = new TTestTableView(Root.get());
  copy->Assign(View);
  TcxNavigatorControlButtons* copied = copy->NavigatorButtons();
  // The copy must have buttons of its own; sharing the source's object would make all the checks
  // below pass without any copying.
  ASSERT_NE(copied, source);
  EXPECT_TRUE(copied->ConfirmDelete());
  EXPECT_FALSE(copied->Buttons(0)->Visible());
  EXPECT_EQ(copied->Buttons(3)->Hint(), "Next one");
  EXPECT_FALSE(copied->Buttons(5)->Enabled());
  ASSERT_TRUE(copied->Buttons(6)->OnClick);
  // Calling the copied handler raises the counter captured by the original one, which shows that
  // the handler itself was carried over.
  copied->Buttons(6)->OnClick(copied->Buttons(6));
  EXPECT_EQ(clicks, 1);
}

TEST_F(CustomTableView, RenamingTheViewRenamesItsItems) {
  TTestTableItem* other = AddItem("Other");
  // Only names that begin with the old view name follow the change: VName becomes PeopleName and
  // VAge becomes PeopleAge, while Other has no such prefix and stays.
  View->SetName("People");
  EXPECT_EQ(NameItem->Name(), "PeopleName");
  EXPECT_EQ(AgeItem->Name(), "PeopleAge");
  EXPECT_EQ(other->Name(), "Other");
}

} // namespace

namespace {

TEST_F(CustomTableView, WhichCellsPaintSelected) {
  TcxGridLevel* level = Grid->RootLevel()->Add();
  level->SetGridView(View);
  View->SetFocused(true);
  // Selection is painted differently in an unfocused view, so the cases mean nothing unless the
  // view really has the focus. The assertion on the focused item below fixes the cell that the
  // cases call focused.
  ASSERT_TRUE(View->GetFocused());
  TcxCustomDataController* data = View->DataController();
  data->ChangeFocusedRowIndex(1);
  ASSERT_EQ(View->Controller()->FocusedItem(), NameItem);
  struct Case {
    const char* name;
    bool invert, multi, hideSelection, controlFocused;
    int row;
    TTestTableItem* TableViewTest::*item;
    bool selected;
    TColor color;
  };
  // Row 1 holds the focus throughout. The expected colours tell the states apart: clWindow is
  // plain content, clHighlight is selected and clBtnFace is selected in a grid without the focus.
  const Case cases[] = {
      {"inverted: the focused cell is not selected", true, false, false, true, 1, &TableViewTest::NameItem, false,
       clWindow},
      {"inverted: the rest of the focused record is", true, false, false, true, 1, &TableViewTest::AgeItem, true,
       clHighlight},
      {"not inverted: only the focused cell", false, false, false, true, 1, &TableViewTest::NameItem, true,
       clHighlight},
      {"not inverted: another cell of the focused record is not", false, false, false, true, 1,
       &TableViewTest::AgeItem, false, clWindow},
      {"not inverted with multi-select: the whole selected record", false, true, false, true, 3,
       &TableViewTest::AgeItem, true, clHighlight},
      {"a record that is not selected", true, false, false, true, 2, &TableViewTest::AgeItem, false, clWindow},
      {"unfocused grid keeping its selection: inactive", true, false, false, false, 1, &TableViewTest::AgeItem,
       true, clBtnFace},
      {"unfocused grid hiding its selection", true, false, true, false, 1, &TableViewTest::AgeItem, false,
       clWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsSelection()->SetInvertSelect(c.invert);
    View->OptionsSelection()->SetMultiSelect(c.multi);
    // Must follow SetMultiSelect(true), because row 3 is to be selected in addition to the focused
    // row 1.
    if (c.multi) data->ChangeRowSelection(3, true);
    View->OptionsSelection()->SetHideSelection(c.hideSelection);
    View->ControlFocused = c.controlFocused;
    TcxCustomGridRecord* record = View->GetRecordByIndex(c.row);
    // Checks the decision and the resulting colour separately, so a failure shows whether the
    // selection rule or the style choice went wrong.
    EXPECT_EQ(View->DrawRecordItemSelected(record, this->*c.item), c.selected);
    TcxStyleDrawParams params;
    View->GetDataCellParams(record, this->*c.item, params);
    EXPECT_EQ(params.Color, c.color);
  }
}

} // namespace

namespace {

TEST_F(CustomTableView, SearchRepaintsTheSearchedCellOfTheFocusedRecord) {
  View->DataController()->ChangeFocusedRowIndex(2);
  // Row 2 already has the focus and its age, 22, matches the text, so the search stays there. The
  // assertions below confirm this, since the expected log entry names that record.
  View->DataController()->Search().Locate(AgeItem->Index(), "2");
  ASSERT_EQ(View->Controller()->IncSearchingItem(), AgeItem);
  ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), 2);
  View->Log.clear();
  View->SearchChanged();
  // Exactly one entry is expected: a changed search text must recalculate the searched cell of the
  // focused record and no other.
  EXPECT_EQ(View->Log, std::vector<std::string>{"recalculate 2 VAge"});
  View->Controller()->CancelIncSearching();
  View->Log.clear();
  // With the search cancelled there is no searched item, so the same notice must recalculate
  // nothing.
  View->SearchChanged();
  EXPECT_TRUE(View->Log.empty());
}

} // namespace
