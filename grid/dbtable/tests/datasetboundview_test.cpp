// The dataset-bound table view tried as a user would, over each dataset
// its test program gives: an empty table opened and filled, a selection
// that follows its records, typed input kept through layout changes, keys
// typed right after a move in grid mode, the view's own navigator, and
// rows collapsed over a note being typed in a person's notes.
#include "grid/dbtable/tests/datasetboundview.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editors/core/customedit.h"
#include "editors/properties/editproperties.h"
#include "editors/textedit/texteditproperties.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/tablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/testing/activationtesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

namespace {

using TTexts = std::vector<std::string>;
using TIds = std::vector<int>;

const TTexts kFive = {"Ann", "Bob", "Cid", "Dan", "Eve"};

} // namespace

TEST_P(DatasetBoundView, AnEmptyTableOpensAndTakesRows) {
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    Data()->DataModeController().SetGridMode(gridMode);
    ASSERT_NO_THROW(Show({}));
    EXPECT_TRUE(DataSet->Active());
    EXPECT_EQ(Rows(), TTexts{});
    EXPECT_EQ(Controller()->FocusedRecordIndex(), -1);

    ASSERT_TRUE(HoldFocus(View->GetSite()));
    ASSERT_NO_THROW(Navigate(nbInsert));
    EXPECT_EQ(DataSet->State(), dsInsert);
    ASSERT_NO_FATAL_FAILURE(Enter("ID", "1"));
    ASSERT_NO_FATAL_FAILURE(Enter("NAME", "Ann"));
    ASSERT_TRUE(Navigate(nbPost));
    EXPECT_EQ(DataSet->State(), dsBrowse);
    EXPECT_EQ(Rows(), TTexts{"1:Ann"});
    EXPECT_EQ(Table->Stored(), TTexts{"1:Ann"});
    TearDown();
  }
}

// The focused record filtered out with multiple selection on, its name
// being typed: no error, and the typed name is the record's.
TEST_P(DatasetBoundView, AFilterThatHidesTheFocusedRecordKeepsWhatWasTyped) {
  Show(kFive);
  ASSERT_NO_FATAL_FAILURE(TypeInto(3, "Zed"));
  ASSERT_NO_THROW(FilterIds(fokNotEqual, 3));
  PumpMessages();
  if (DataSet->State() != dsBrowse) {
    ASSERT_TRUE(Navigate(nbPost));
  }
  EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Zed", "4:Dan", "5:Eve"}));
  Data()->Filter().SetActive(false);
  PumpMessages();
  EXPECT_EQ(Rows(), (TTexts{"1:Ann", "2:Bob", "3:Zed", "4:Dan", "5:Eve"}));
}

// Ctrl+Del deletes the records the user selected, whatever the dataset
// did to other records meanwhile.
TEST_P(DatasetBoundView, TheSelectionFollowsItsRecordsWhenOthersGo) {
  Show(kFive);
  ASSERT_NO_FATAL_FAILURE(Focus(2));
  Key(VK_DOWN, TShiftState{ssShift});
  Key(VK_DOWN, TShiftState{ssShift});
  ASSERT_EQ(SelectedIds(), (TIds{2, 3, 4}));

  // Code deletes 3 through the dataset.
  ASSERT_TRUE(DataSet->Locate("ID", Variant(3), {}));
  DataSet->Delete();
  PumpMessages();
  EXPECT_EQ(Rows(), (TTexts{"1:Ann", "2:Bob", "4:Dan", "5:Eve"}));
  TIds selected = SelectedIds();
  EXPECT_TRUE(selected == (TIds{2, 4}) || selected.empty()) << "selected " << ::testing::PrintToString(selected);

  Key(VK_DELETE, TShiftState{ssCtrl});
  TTexts expected = selected.empty() ? TTexts{"1:Ann", "2:Bob", "4:Dan", "5:Eve"} : TTexts{"1:Ann", "5:Eve"};
  EXPECT_EQ(Table->Stored(), expected);
  EXPECT_EQ(Rows(), expected);
}

// Ctrl+Del of every row a filter shows, the focused record hidden by it:
// the dataset ends on a record the rows do not show, and when the filter
// goes the focus is on that record, so what is typed next goes where the
// user sees it.
TEST_P(DatasetBoundView, AfterCtrlDelTheFocusFollowsTheDatasetsRecord) {
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "key ID" : "no key fields");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    if (keyed) Data()->SetKeyFieldNames("ID");
    Show({"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"});
    ASSERT_NO_FATAL_FAILURE(Focus(1));
    FilterIds(fokGreater, 6);
    PumpMessages();
    ASSERT_EQ(Data()->GetFocusedRowIndex(), -1);
    ASSERT_TRUE(HoldFocus(View->GetSite()));
    Key('A', TShiftState{ssCtrl});
    ASSERT_EQ(SelectedIds(), (TIds{7, 8}));
    Key(VK_DELETE, TShiftState{ssCtrl});
    ASSERT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve", "6:Fay"}));
    Data()->Filter().SetActive(false);
    PumpMessages();
    const int r = Data()->GetFocusedRecordIndex();
    ASSERT_GE(r, 0) << "no record is focused";
    EXPECT_EQ(Data()->GetValue(r, Column("ID")->Index()).AsInteger(), DataSet->FieldByName("ID")->AsInteger());
    // A name typed into the focused row goes into the record it shows.
    const int id = Data()->GetValue(r, Column("ID")->Index()).AsInteger();
    ASSERT_NO_FATAL_FAILURE(TypeInto(id, "Zed"));
    Key(VK_RETURN);
    if (DataSet->State() != dsBrowse) {
      ASSERT_TRUE(Navigate(nbPost));
    }
    TTexts stored = {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve", "6:Fay"};
    stored[static_cast<size_t>(id - 1)] = std::to_string(id) + ":Zed";
    EXPECT_EQ(Table->Stored(), stored);
    TearDown();
  }
}

// Ctrl+Del deletes the records selected and no other, whether the rows
// show them in the dataset's order or not, a filter hides others, or the
// view knows no key fields and must find them by position.
TEST_P(DatasetBoundView, CtrlDelDeletesExactlyTheSelectedRecords) {
  const TTexts six = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"};
  struct Selection {
    const char* name;
    std::function<void()> select;
    TIds unfiltered, filtered;
  };
  const Selection selections[] = {
      {"click 6, Shift+click 4",
       [this] {
         Click(6);
         Click(4, TShiftState{ssShift});
       },
       {4, 5, 6}, {4, 5, 6}},
      {"click 3, Ctrl+click 4 and 6",
       [this] {
         Click(3);
         Click(4, TShiftState{ssCtrl});
         Click(6, TShiftState{ssCtrl});
       },
       {3, 4, 6}, {3, 4, 6}},
      {"Ctrl+A", [this] { Key('A', TShiftState{ssCtrl}); }, {1, 2, 3, 4, 5, 6}, {3, 4, 5, 6}},
  };
  for (const char* keys : {"", "ID"})
    for (bool sorted : {false, true})
      for (bool filtered : {false, true})
        for (const Selection& s : selections) {
          SCOPED_TRACE(std::string(s.name) + (sorted ? ", NAME descending" : "") + (filtered ? ", ID > 2" : "") +
                       (*keys ? ", key ID" : ", no key fields"));
          ASSERT_NO_FATAL_FAILURE(SetUp());
          Data()->SetKeyFieldNames(keys);
          Show(six);
          ASSERT_TRUE(HoldFocus(View->GetSite()));
          if (sorted) {
            ASSERT_NO_FATAL_FAILURE(ClickHeader("NAME"));
            ASSERT_NO_FATAL_FAILURE(ClickHeader("NAME"));
            ASSERT_EQ(Rows(), (TTexts{"6:Fay", "5:Eve", "4:Dan", "3:Cid", "2:Bob", "1:Ann"}));
          }
          if (filtered) {
            FilterIds(fokGreater, 2);
            PumpMessages();
          }
          ASSERT_NO_FATAL_FAILURE(s.select());
          TIds selected = SelectedIds();
          std::sort(selected.begin(), selected.end());
          const TIds& expected = filtered ? s.filtered : s.unfiltered;
          ASSERT_EQ(selected, expected);
          Key(VK_DELETE, TShiftState{ssCtrl});
          TTexts kept;
          for (int id = 1; id <= 6; ++id)
            if (std::find(expected.begin(), expected.end(), id) == expected.end())
              kept.push_back(std::to_string(id) + ":" + six[static_cast<size_t>(id - 1)]);
          EXPECT_EQ(Table->Stored(), kept);
          TearDown();
        }
}

TEST_P(DatasetBoundView, TheShiftAnchorFollowsItsRecordAcrossASort) {
  Show(kFive);
  ASSERT_NO_FATAL_FAILURE(Focus(2));
  Column("NAME")->SetSortOrder(soDescending);
  PumpMessages();
  ASSERT_EQ(Rows(), (TTexts{"5:Eve", "4:Dan", "3:Cid", "2:Bob", "1:Ann"}));
  Key(VK_UP, TShiftState{ssShift});
  EXPECT_EQ(SelectedIds(), (TIds{3, 2}));
}

// A name typed into the editor is kept when the layout changes in code
// (from a menu, a tool bar or a restored layout) while the editor is open,
// or after Enter accepted it: the record is posted with the typed name.
TEST_P(DatasetBoundView, TypedInputIsKeptThroughLayoutChanges) {
  struct Change {
    const char* name;
    std::function<void()> before;
    std::function<void()> change;
  };
  auto filterOutAnn = [this] { FilterIds(fokNotEqual, 1); };
  auto groupById = [this] {
    Column("ID")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
  };
  const Change changes[] = {
      {"a column moved", nullptr, [this] { Column("NAME")->SetIndex(0); }},
      {"sorted", nullptr, [this] { Column("NAME")->SetSortOrder(soDescending); }},
      {"filtered", nullptr, filterOutAnn},
      {"grouped", nullptr, groupById},
      {"ungrouped", groupById, [this] { Column("ID")->SetGroupIndex(-1); }},
      {"its group collapsed", groupById, [this] { View->ViewData()->Collapse(true); }},
  };
  for (bool accepted : {false, true})
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(c.name) + (accepted ? ", after Enter" : ", the editor open"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      Show(kFive);
      if (c.before) c.before();
      PumpMessages();
      ASSERT_NO_FATAL_FAILURE(TypeInto(3, "Zed"));
      if (accepted) Key(VK_RETURN);
      c.change();
      PumpMessages();
      // The editor shows what was typed, or closed as Enter closes it, the
      // typed name the record's.
      if (Editing()->IsEditing()) {
        EXPECT_EQ(EditorText(), "Zed");
        Key(VK_RETURN);
      }
      int row = RowOf(3);
      if (row >= 0) {
        EXPECT_EQ(VarToStr(Data()->GetValue(Data()->GetRowInfo(row).RecordIndex, Column("NAME")->Index())), "Zed");
      }
      if (DataSet->State() != dsBrowse) {
        ASSERT_TRUE(Navigate(nbPost));
      }
      EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Zed", "4:Dan", "5:Eve"}));
      TearDown();
    }
}

// Groups collapsed in code close whichever of their records holds the
// focus, not only their first one: the focus goes up to the group's row
// and the group stays closed, with or without key fields.
TEST_P(DatasetBoundView, CollapsingGroupsInCodeClosesTheGroupOfTheFocusedRecord) {
  struct Way {
    const char* name;
    bool every;
  };
  const Way ways[] = {{"every group", true}, {"the focused record's group", false}};
  // Grouped by NAME: Ann holds 1, 3 and 5 (row 0), Bob 2 and 4.
  struct Focused {
    int id;
    const char* group;
  };
  const Focused focused[] = {{1, "Ann"}, {3, "Ann"}, {5, "Ann"}, {4, "Bob"}};
  for (bool keyed : {false, true})
    for (const Way& way : ways)
      for (const Focused& f : focused) {
        SCOPED_TRACE(std::string(way.name) + " collapsed, " + std::to_string(f.id) + " focused" +
                     (keyed ? ", key ID" : ", no key fields"));
        ASSERT_NO_FATAL_FAILURE(SetUp());
        if (keyed) Data()->SetKeyFieldNames("ID");
        Show({"Ann", "Bob", "Ann", "Bob", "Ann"});
        Column("NAME")->SetGroupIndex(0);
        View->ViewData()->Expand(true);
        PumpMessages();
        ASSERT_NO_FATAL_FAILURE(Focus(f.id));
        if (way.every) {
          View->ViewData()->Collapse(true);
        } else {
          int groupRow = -1;
          for (int row = RowOf(f.id); row >= 0 && groupRow < 0; --row)
            if (!View->ViewData()->Records(row)->IsDataRowKind()) groupRow = row;
          ASSERT_GE(groupRow, 0);
          View->ViewData()->Records(groupRow)->Collapse(false);
        }
        PumpMessages();
        EXPECT_EQ(RowOf(f.id), -1) << "the focused record's group is open";
        const int row = Data()->GetFocusedRowIndex();
        ASSERT_GE(row, 0) << "nothing is focused";
        TcxCustomGridRecord* record = View->ViewData()->Records(row);
        EXPECT_FALSE(record->IsDataRowKind()) << "a data row is focused";
        std::string group;
        record->GetDisplayText(Column("NAME")->Index(), group);
        EXPECT_EQ(group, f.group);
        if (way.every) {
          EXPECT_EQ(Rows(), (TTexts{"Ann:Ann", "Bob:Bob"}));
        }
        EXPECT_EQ(DataSet->State(), dsBrowse);
        EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Ann", "4:Bob", "5:Ann"}));
        TearDown();
      }
}

// A second session renames Cid and commits; the user selects Bob and Cid,
// Cid focused, and the dataset reads Cid's record again: the row shows the
// new name at once. A full refresh after that keeps Cid focused and both
// selected.
TEST_P(DatasetBoundView, ARecordReadAgainShowsItsNewValuesAndARefreshKeepsTheFocus) {
  for (bool gridMode : {false, true})
    for (bool keyed : {false, true}) {
      SCOPED_TRACE(std::string(gridMode ? "grid mode" : "all records loaded") + (keyed ? ", key ID" : ", no key fields"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      Data()->DataModeController().SetGridMode(gridMode);
      if (keyed) Data()->SetKeyFieldNames("ID");
      Show(kFive);
      ASSERT_NO_FATAL_FAILURE(Click(2));
      ASSERT_NO_FATAL_FAILURE(Click(3, TShiftState{ssShift}));
      ASSERT_EQ(SelectedIds(), (TIds{2, 3}));
      Table->WriteElsewhere(3, "Zoe");
      ASSERT_EQ(DataSet->FieldByName("ID")->AsInteger(), 3);
      ASSERT_NO_THROW(Table->RefreshRecord());
      PumpMessages();
      EXPECT_EQ(DataSet->FieldByName("NAME")->AsString(), "Zoe");
      EXPECT_EQ(Rows(), (TTexts{"1:Ann", "2:Bob", "3:Zoe", "4:Dan", "5:Eve"}));
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(3));
      EXPECT_EQ(SelectedIds(), (TIds{2, 3}));

      ASSERT_NO_THROW(DataSet->Refresh());
      PumpMessages();
      EXPECT_EQ(Rows(), (TTexts{"1:Ann", "2:Bob", "3:Zoe", "4:Dan", "5:Eve"}));
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(3));
      EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), 3);
      EXPECT_EQ(SelectedIds(), (TIds{2, 3}));
      EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Zoe", "4:Dan", "5:Eve"}));
      TearDown();
    }
}

// Rows grouped by NAME, every group expanded; a second session renames a
// person, the user clicks them (with Ctrl, Bob selected before) and the
// record is read again: the row moves to the group of its new name, one
// that was there or one made for it, and stays focused and selected with
// the rest of the selection; the group it left stays open over the people
// left in it. A full refresh after that keeps the selection and the focus
// on the record (on its group's row when it leads the group, as every move
// of the dataset focuses it).
TEST_P(DatasetBoundView, ARecordReadAgainUnderGroupsKeepsTheFocusAndTheSelection) {
  struct Case {
    const char* name;
    TTexts names;
    bool withBob;
    const char* renamed;  // 3's new name
    TTexts rows;
    TIds selected;
  };
  const Case cases[] = {
      {"into a new group", kFive, false, "Zoe",
       {"Ann:Ann", "1:Ann", "Bob:Bob", "2:Bob", "Dan:Dan", "4:Dan", "Eve:Eve", "5:Eve", "Zoe:Zoe", "3:Zoe"}, {3}},
      {"into a new group, Bob selected too", kFive, true, "Zoe",
       {"Ann:Ann", "1:Ann", "Bob:Bob", "2:Bob", "Dan:Dan", "4:Dan", "Eve:Eve", "5:Eve", "Zoe:Zoe", "3:Zoe"}, {2, 3}},
      {"into a new first group", kFive, false, "Abe",
       {"Abe:Abe", "3:Abe", "Ann:Ann", "1:Ann", "Bob:Bob", "2:Bob", "Dan:Dan", "4:Dan", "Eve:Eve", "5:Eve"}, {3}},
      {"into the group of another", kFive, false, "Ann",
       {"Ann:Ann", "1:Ann", "3:Ann", "Bob:Bob", "2:Bob", "Dan:Dan", "4:Dan", "Eve:Eve", "5:Eve"}, {3}},
      {"the second of a group of two, into a new group", {"Ann", "Bob", "Bob", "Dan", "Eve"}, true, "Zoe",
       {"Ann:Ann", "1:Ann", "Bob:Bob", "2:Bob", "Dan:Dan", "4:Dan", "Eve:Eve", "5:Eve", "Zoe:Zoe", "3:Zoe"}, {2, 3}},
      {"the first of a group of two, into a new group", {"Ann", "Bob", "Cid", "Cid", "Eve"}, false, "Abe",
       {"Abe:Abe", "3:Abe", "Ann:Ann", "1:Ann", "Bob:Bob", "2:Bob", "Cid:Cid", "4:Cid", "Eve:Eve", "5:Eve"}, {3}},
  };
  for (bool keyed : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (keyed ? ", key ID" : ", no key fields"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      if (keyed) Data()->SetKeyFieldNames("ID");
      Show(c.names);
      Column("NAME")->SetGroupIndex(0);
      View->ViewData()->Expand(true);
      PumpMessages();
      Table->WriteElsewhere(3, c.renamed);
      if (c.withBob) {
        ASSERT_NO_FATAL_FAILURE(Click(2));
      }
      ASSERT_NO_FATAL_FAILURE(Click(3, c.withBob ? TShiftState{ssCtrl} : TShiftState{}));
      ASSERT_EQ(DataSet->FieldByName("ID")->AsInteger(), 3);
      ASSERT_NO_THROW(Table->RefreshRecord());
      PumpMessages();
      EXPECT_EQ(Rows(), c.rows);
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(3));
      EXPECT_EQ(SelectedIds(), c.selected);

      ASSERT_NO_THROW(DataSet->Refresh());
      PumpMessages();
      View->ViewData()->Expand(true);
      PumpMessages();
      EXPECT_EQ(Rows(), c.rows);
      const int focused = Data()->GetFocusedRecordIndex();
      EXPECT_EQ(focused >= 0 ? Data()->GetValue(focused, Column("ID")->Index()).AsInteger() : -1, 3);
      EXPECT_EQ(SelectedIds(), c.selected);
      TearDown();
    }
}

// Grid mode with the rows grouped by NAME, every group expanded: the first
// group (two Anns) collapsed in code, then expanded again, leaves the other
// groups and their people where they were, whichever row the focus is on;
// a focus inside the group goes to its row.
TEST_P(DatasetBoundView, GridModeCollapsesAndExpandsAGroup) {
  const TTexts all = {"Ann:Ann", "1:Ann", "2:Ann", "Bob:Bob", "3:Bob", "Cid:Cid", "4:Cid", "Dan:Dan", "5:Dan"};
  const TTexts collapsed = {"Ann:Ann", "Bob:Bob", "3:Bob", "Cid:Cid", "4:Cid", "Dan:Dan", "5:Dan"};
  struct Case {
    int focused, focusedAfter;
  };
  const Case cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 0}, {4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.focused) + " focused");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    Data()->DataModeController().SetGridMode(true);
    Show({"Ann", "Ann", "Bob", "Cid", "Dan"});
    Column("NAME")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    PumpMessages();
    ASSERT_EQ(Rows(), all);
    if (c.focused >= 0) {
      ASSERT_TRUE(Controller()->FocusRecordWithSelection(c.focused, true));
      PumpMessages();
    }
    ASSERT_NO_THROW(View->ViewData()->Records(0)->Collapse(false));
    PumpMessages();
    EXPECT_EQ(Rows(), collapsed);
    if (c.focusedAfter >= 0) {
      EXPECT_EQ(Data()->GetFocusedRowIndex(), c.focusedAfter);
    }
    ASSERT_NO_THROW(View->ViewData()->Records(0)->Expand(false));
    PumpMessages();
    EXPECT_EQ(Rows(), all);
    EXPECT_EQ(DataSet->State(), dsBrowse);
    EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Ann", "3:Bob", "4:Cid", "5:Dan"}));
    TearDown();
  }
}

// Clicks plain, with Ctrl and with Shift select as the user meant, all
// records loaded or in grid mode: a Ctrl+click that adds a row makes it the
// anchor, and a Shift+click selects from the anchor to the row clicked and
// nothing else, the Ctrl+clicked rows outside that range let go.
TEST_P(DatasetBoundView, ShiftClickSelectsFromTheLastAnchorAlone) {
  struct Click {
    int id;
    TShiftState shift;
  };
  const TShiftState plain{}, ctrl{ssCtrl}, shift{ssShift};
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    TIds selected;
  };
  const Case cases[] = {
      {"from a Ctrl+clicked row down", {{1, plain}, {3, ctrl}, {5, shift}}, {3, 4, 5}},
      {"from a Ctrl+clicked row up", {{1, plain}, {4, ctrl}, {2, shift}}, {2, 3, 4}},
      {"from a Ctrl+clicked row to itself", {{1, plain}, {3, ctrl}, {3, shift}}, {3}},
      {"a range, a Ctrl+click past it, Shift+click back", {{1, plain}, {2, shift}, {5, ctrl}, {4, shift}}, {4, 5}},
      {"a range grown and shrunk one row at a time",
       {{2, plain}, {3, shift}, {4, shift}, {5, shift}, {4, shift}, {1, shift}}, {1, 2}},
      {"a range after two Ctrl+clicks", {{2, plain}, {4, ctrl}, {1, ctrl}, {2, shift}}, {1, 2}},
  };
  for (bool gridMode : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (gridMode ? ", grid mode" : ", all records loaded"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      Data()->DataModeController().SetGridMode(gridMode);
      Show(kFive);
      for (const Click& click : c.clicks) ASSERT_NO_FATAL_FAILURE(this->Click(click.id, click.shift));
      EXPECT_EQ(SelectedIds(), c.selected);
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(c.clicks.back().id));
      TearDown();
    }
}

// Grid mode with the rows grouped by NAME, every group expanded, before
// and after a group was collapsed and expanded again in code: a click
// selects its person, Ctrl+click adds one, Shift+click takes the rows
// between, and Ctrl+A every row.
TEST_P(DatasetBoundView, GridModeUnderGroupsSelectsWhatIsClicked) {
  const TShiftState plain{}, ctrl{ssCtrl}, shift{ssShift};
  struct Click {
    int id;
    TShiftState shift;
  };
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    bool all;  // then Ctrl+A
    TIds selected;
  };
  // Grouped by NAME: Ann 1 and 2 (rows 1 and 2), Bob 3, Cid 4, Dan 5.
  const Case cases[] = {
      {"a click", {{4, plain}}, false, {4}},
      {"a click and a Ctrl+click", {{1, plain}, {5, ctrl}}, false, {1, 5}},
      {"a click and a Shift+click", {{2, plain}, {4, shift}}, false, {2, 3, 4}},
      {"Ctrl+A", {{3, plain}}, true, {1, 2, 3, 4, 5}},
  };
  for (bool collapsedBefore : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (collapsedBefore ? ", Ann's group collapsed and expanded before" : ""));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      // A click on the focused cell selects; no editor opens under Ctrl+A.
      View->OptionsBehavior()->ImmediateEditor = false;
      Data()->DataModeController().SetGridMode(true);
      Show({"Ann", "Ann", "Bob", "Cid", "Dan"});
      Column("NAME")->SetGroupIndex(0);
      View->ViewData()->Expand(true);
      PumpMessages();
      if (collapsedBefore) {
        ASSERT_NO_THROW(View->ViewData()->Records(0)->Collapse(false));
        PumpMessages();
        ASSERT_NO_THROW(View->ViewData()->Records(0)->Expand(false));
        PumpMessages();
      }
      for (const Click& click : c.clicks) ASSERT_NO_FATAL_FAILURE(this->Click(click.id, click.shift));
      if (c.all) {
        ASSERT_TRUE(HoldFocus(View->GetSite())) << "the view's window did not get the keyboard focus";
        Key('A', TShiftState{ssCtrl});
      }
      // The people of the selected rows: a group row is no person's.
      auto selectedPeople = [this] {
        TIds selected;
        for (int i = 0; i < Data()->GetSelectedCount(); ++i) {
          const int row = Data()->GetSelectedRowIndex(i);
          EXPECT_GE(row, 0) << "a selected record shows in no row";
          if (row >= 0 && View->ViewData()->Records(row)->IsDataRowKind())
            selected.push_back(Data()->GetValue(Data()->GetRowInfo(row).RecordIndex, Column("ID")->Index()).AsInteger());
        }
        EXPECT_EQ(Data()->GetSelectedCount(), static_cast<int>(selected.size())) << "a group row is selected";
        return selected;
      };
      EXPECT_EQ(selectedPeople(), c.selected);
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(c.clicks.back().id));
      // The rows made again keep the people selected.
      ASSERT_NO_THROW(View->ViewData()->Records(RowOf(5) - 1)->Collapse(false));
      PumpMessages();
      ASSERT_NO_THROW(View->ViewData()->Expand(true));
      PumpMessages();
      EXPECT_EQ(selectedPeople(), c.selected);
      EXPECT_EQ(DataSet->State(), dsBrowse);
      TearDown();
    }
}

// A name typed under a grouping by NAME and a click on another person's
// row: the post regroups the rows before the click focuses, and the focus
// goes to the person clicked, not to whatever row took the place of theirs.
TEST_P(DatasetBoundView, AClickAfterATypedNameThatRegroupsFocusesThePersonClicked) {
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "key ID" : "no key fields");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    if (keyed) Data()->SetKeyFieldNames("ID");
    Show(kFive);
    Column("NAME")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    PumpMessages();
    // Ann's group goes and 1 joins Bob's: Cid's row, clicked, becomes Dan's group row.
    ASSERT_NO_FATAL_FAILURE(TypeInto(1, "Bob"));
    ASSERT_NO_FATAL_FAILURE(Click(3));
    if (Editing()->IsEditing()) Key(VK_ESCAPE);
    EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(3));
    const int r = Data()->GetFocusedRecordIndex();
    EXPECT_EQ(r >= 0 ? Data()->GetValue(r, Column("ID")->Index()).AsInteger() : -1, 3);
    EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(DataSet->State(), dsBrowse);
    EXPECT_EQ(Table->Stored(), (TTexts{"1:Bob", "2:Bob", "3:Cid", "4:Dan", "5:Eve"}));
    TearDown();
  }
}

// In grid mode, an editor key right after a move opens the editor on the
// record moved to, and characters typed ahead reach it.
TEST_P(DatasetBoundView, GridModeKeepsTheEditorKeyThatFollowsAMove) {
  Show({"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon", "Kim", "Lea"});
  Data()->DataModeController().SetGridMode(true);
  PumpMessages();
  ASSERT_NO_FATAL_FAILURE(Focus(1));
  struct Step {
    const char* name;
    uint16_t key;
    const char* typed;
  };
  const Step steps[] = {{"F2", VK_F2, ""}, {"Enter", VK_RETURN, ""}, {"a letter", 'G', "G"}};
  int id = 1;
  for (const Step& s : steps)
    for (uint16_t move : {VK_DOWN, VK_DOWN, VK_UP, VK_DOWN}) {
      SCOPED_TRACE(std::string(s.name) + " after " + (move == VK_DOWN ? "Down" : "Up") + " from " + std::to_string(id));
      id += move == VK_DOWN ? 1 : -1;
      QuickKeys({move, s.key}, s.typed);
      ASSERT_EQ(RowOf(id), Controller()->FocusedRecordIndex());
      EXPECT_TRUE(Editing()->IsEditing()) << "no editor opened";
      if (*s.typed) {
        TypeText("m1");
        EXPECT_EQ(EditorText(), "Gm1");
        Key(VK_RETURN);
        EXPECT_EQ(VarToStr(Data()->GetValue(Data()->GetFocusedRecordIndex(), Column("NAME")->Index())), "Gm1");
      } else {
        Key(VK_ESCAPE);
      }
      EXPECT_FALSE(Editing()->IsEditing());
      if (DataSet->State() != dsBrowse) {
        ASSERT_TRUE(Navigate(nbPost));
      }
    }
  EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve", "6:Gm1", "7:Gm1", "8:Hal", "9:Ivy",
                                     "10:Jon", "11:Kim", "12:Lea"}));
}

// Every button of the view's own navigator acts on the dataset: moves,
// inserts, deletes, edits, posts, cancels, refreshes and bookmarks.
TEST_P(DatasetBoundView, TheNavigatorsButtonsActOnTheDataset) {
  Show(kFive);
  ASSERT_NO_FATAL_FAILURE(Focus(3));
  auto focusedId = [this] {
    int r = Data()->GetFocusedRecordIndex();
    return r >= 0 ? Data()->GetValue(r, Column("ID")->Index()).AsInteger() : -1;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    int focused;
    TDataSetState state;
    TTexts stored;
  };
  const TTexts five = {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve"};
  const Step steps[] = {
      {"First", [&] { ASSERT_TRUE(Navigate(nbFirst)); }, 1, dsBrowse, five},
      {"Next", [&] { ASSERT_TRUE(Navigate(nbNext)); }, 2, dsBrowse, five},
      {"Last", [&] { ASSERT_TRUE(Navigate(nbLast)); }, 5, dsBrowse, five},
      {"Prior", [&] { ASSERT_TRUE(Navigate(nbPrior)); }, 4, dsBrowse, five},
      {"Save a bookmark", [&] { ASSERT_TRUE(Navigate(nbSaveBookmark)); }, 4, dsBrowse, five},
      {"First again", [&] { ASSERT_TRUE(Navigate(nbFirst)); }, 1, dsBrowse, five},
      {"Go to the bookmark", [&] { ASSERT_TRUE(Navigate(nbGotoBookmark)); }, 4, dsBrowse, five},
      {"Edit, a name typed, Cancel",
       [&] {
         ASSERT_TRUE(Navigate(nbEdit));
         Enter("NAME", "Zed");
         ASSERT_TRUE(Navigate(nbCancel));
       },
       4, dsBrowse, five},
      {"Next after the Cancel posts nothing", [&] { ASSERT_TRUE(Navigate(nbNext)); }, 5, dsBrowse, five},
      {"Edit, a name typed and left in the editor, Cancel",
       [&] {
         ASSERT_TRUE(Navigate(nbEdit));
         Key(VK_F2);
         TypeText("Zed");
         ASSERT_TRUE(Navigate(nbCancel));
         EXPECT_FALSE(Editing()->IsEditing());
       },
       5, dsBrowse, five},
      {"Prior after the Cancel posts nothing", [&] { ASSERT_TRUE(Navigate(nbPrior)); }, 4, dsBrowse, five},
      {"Insert, Ghost typed, Cancel",
       [&] {
         ASSERT_TRUE(Navigate(nbInsert));
         Enter("ID", "9");
         Enter("NAME", "Ghost");
         ASSERT_TRUE(Navigate(nbCancel));
       },
       4, dsBrowse, five},
      {"Last after the Cancel posts nothing", [&] { ASSERT_TRUE(Navigate(nbLast)); }, 5, dsBrowse, five},
      {"Edit, a name typed, Post",
       [&] {
         ASSERT_TRUE(Navigate(nbEdit));
         Key(VK_F2);
         Editing()->Edit()->SelectAll();
         TypeText("Eva");
         ASSERT_TRUE(Navigate(nbPost));
       },
       5, dsBrowse, {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eva"}},
      {"Insert, typed, Post",
       [&] {
         ASSERT_TRUE(Navigate(nbInsert));
         Enter("ID", "6");
         Enter("NAME", "Fay");
         ASSERT_TRUE(Navigate(nbPost));
       },
       6, dsBrowse, {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eva", "6:Fay"}},
      {"Delete", [&] { ASSERT_TRUE(Navigate(nbDelete)); }, -2, dsBrowse, {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eva"}},
      {"Refresh", [&] { ASSERT_TRUE(Navigate(nbRefresh)); }, -2, dsBrowse, {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eva"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    if (s.focused != -2) {
      EXPECT_EQ(focusedId(), s.focused);
    }
    EXPECT_EQ(DataSet->State(), s.state);
    EXPECT_FALSE(Editing()->IsEditing());
    EXPECT_EQ(Table->Stored(), s.stored);
  }
}

// A name typed and left in the editor when a navigator button moves the
// focus: the name is posted to its record and the focus lands where the
// button says, not a step away from the edited record. Under a sort by
// NAME the post moves the record: First and Last go to the ends of the new
// order, the edited record only when it is now there.
TEST_P(DatasetBoundView, TheNavigatorsMovesPostTheTypedNameAndLandRight) {
  struct Case {
    const char* name;
    TcxDataSortOrder sort;
    int id;
    const char* typed;
    int button;
    int focused;
  };
  const Case cases[] = {
      {"First", soNone, 3, "Zed", nbFirst, 1},
      {"Last", soNone, 3, "Zed", nbLast, 5},
      {"Next", soNone, 3, "Zed", nbNext, 4},
      {"Prior", soNone, 3, "Zed", nbPrior, 2},
      {"First, the first record moved to the end", soAscending, 1, "Zed", nbFirst, 2},
      {"Last, the last record moved to the start", soAscending, 5, "Abe", nbLast, 4},
      {"First, a record moved to the start", soAscending, 3, "Abe", nbFirst, 3},
      {"Last, a record moved to the end", soAscending, 3, "Zed", nbLast, 3},
      {"Last, the first record moved to the end", soAscending, 1, "Zed", nbLast, 1},
      {"First, the last record moved to the start", soAscending, 5, "Abe", nbFirst, 5},
      {"First, descending, the first record moved to the end", soDescending, 5, "Abe", nbFirst, 4},
      {"Last, descending, a record moved to the end", soDescending, 2, "Abe", nbLast, 2},
  };
  struct Way {
    bool mouse, keyed;
  };
  for (Way way : {Way{false, false}, Way{true, false}, Way{false, true}})
    for (const Case& c : cases) {
      const bool mouse = way.mouse, keyed = way.keyed;
      SCOPED_TRACE(std::string(c.name) + (mouse ? ", clicked with the mouse" : ", Click()") +
                   (keyed ? ", key ID" : ", no key fields"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      if (keyed) Data()->SetKeyFieldNames("ID");
      Show(kFive);
      if (c.sort != soNone) Column("NAME")->SetSortOrder(c.sort);
      PumpMessages();
      ASSERT_NO_FATAL_FAILURE(TypeInto(c.id, c.typed));
      if (mouse) {
        ASSERT_NO_FATAL_FAILURE(ClickNavigator(c.button));
      } else {
        ASSERT_TRUE(Navigate(c.button));
      }
      EXPECT_FALSE(Editing()->IsEditing());
      EXPECT_EQ(DataSet->State(), dsBrowse);
      int r = Data()->GetFocusedRecordIndex();
      EXPECT_EQ(r >= 0 ? Data()->GetValue(r, Column("ID")->Index()).AsInteger() : -1, c.focused);
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(c.focused));
      TTexts stored = {"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve"};
      stored[static_cast<size_t>(c.id - 1)] = std::to_string(c.id) + ":" + c.typed;
      EXPECT_EQ(Table->Stored(), stored);
      TearDown();
    }
}

// The navigator's moves with no record focused (a filter hid the focused
// one): First and Next go to the first row shown, Last and Prior to the
// last.
TEST_P(DatasetBoundView, TheNavigatorsMovesGoToTheEndsWhenNoRecordIsFocused) {
  struct Case {
    const char* name;
    int button;
    int focused;
  };
  const Case cases[] = {{"First", nbFirst, 1}, {"Last", nbLast, 5}, {"Next", nbNext, 1}, {"Prior", nbPrior, 5}};
  for (bool keyed : {false, true})
    for (bool mouse : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (mouse ? ", clicked with the mouse" : ", Click()") +
                     (keyed ? ", key ID" : ", no key fields"));
        ASSERT_NO_FATAL_FAILURE(SetUp());
        if (keyed) Data()->SetKeyFieldNames("ID");
        Show(kFive);
        ASSERT_NO_FATAL_FAILURE(Focus(3));
        FilterIds(fokNotEqual, 3);
        PumpMessages();
        ASSERT_EQ(Data()->GetFocusedRowIndex(), -1) << "the filter left a row focused";
        if (mouse) {
          ASSERT_NO_FATAL_FAILURE(ClickNavigator(c.button));
        } else {
          ASSERT_TRUE(Navigate(c.button));
        }
        EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(c.focused));
        int r = Data()->GetFocusedRecordIndex();
        EXPECT_EQ(r >= 0 ? Data()->GetValue(r, Column("ID")->Index()).AsInteger() : -1, c.focused);
        EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), c.focused) << "the dataset stays elsewhere";
        TearDown();
      }
}

// A post the dataset refuses leaves the record in edit; the navigator's
// Cancel then gives it up and the user can go on.
TEST_P(DatasetBoundView, TheNavigatorsCancelEndsARefusedPost) {
  Show(kFive);
  ASSERT_NO_FATAL_FAILURE(Focus(2));
  DataSet->BeforePost = [](TDataSet*) { throw EDatabaseError("Refused by the test"); };
  ASSERT_TRUE(Navigate(nbInsert));
  Enter("ID", "7");
  Enter("NAME", "Gus");
  EXPECT_THROW(Navigate(nbPost), EDatabaseError);
  EXPECT_NE(DataSet->State(), dsBrowse);
  ASSERT_TRUE(Navigate(nbCancel));
  EXPECT_EQ(DataSet->State(), dsBrowse);
  DataSet->BeforePost = nullptr;
  EXPECT_NO_THROW(Navigate(nbNext));
  EXPECT_NO_THROW(Navigate(nbInsert));
  EXPECT_NO_THROW(Navigate(nbCancel));
  EXPECT_EQ(DataSet->State(), dsBrowse);
  EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve"}));
}

// A person clicked, a bookmark saved on them, a page gone to and the
// bookmark gone to again: the focus comes back to that person, all records
// loaded or in grid mode, after a person was inserted before or after them,
// or after a bookmark saved earlier on another person whose place they took
// when a person before them was deleted.
TEST_P(DatasetBoundView, GoToBookmarkComesBackToThePersonBookmarked) {
  struct Case {
    const char* name;
    int earlier;         // a bookmark saved on this person and gone to first; 0: none
    int insertedBefore;  // 0: nothing inserted
    int deleted;         // 0: nothing deleted
    int page;
    int bookmarked;
  };
  const Case cases[] = {
      {"nothing inserted, Next Page", 0, 0, 0, nbNextPage, 4},
      {"inserted before the person, Next Page", 0, 2, 0, nbNextPage, 4},
      {"inserted before the person, Prior Page", 0, 2, 0, nbPriorPage, 4},
      {"inserted after the person, Next Page", 0, 5, 0, nbNextPage, 4},
      {"inserted before the person, which stays focused, Next Page", 0, 4, 0, nbNextPage, 4},
      {"the person inserted, Next Page", 0, 3, 0, nbNextPage, 13},
      {"the person inserted, Prior Page", 0, 3, 0, nbPriorPage, 13},
      {"inserted far before the person, Prior Page", 0, 2, 0, nbPriorPage, 11},
      {"inserted far after the person, Next Page", 0, 11, 0, nbNextPage, 2},
      {"a bookmark on 4 before, 1 deleted, Next Page", 4, 0, 1, nbNextPage, 5},
      {"a bookmark on 4 before, 2 deleted, Prior Page", 4, 0, 2, nbPriorPage, 5},
      {"a bookmark on 4 before, 13 inserted before 2, Next Page", 4, 2, 0, nbNextPage, 3},
  };
  for (bool gridMode : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (gridMode ? ", grid mode" : ", all records loaded"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      Data()->DataModeController().SetGridMode(gridMode);
      Data()->SetKeyFieldNames("ID");
      // More people than the rows show: a page moves the rows.
      Grid->SetHeight(150);
      Show({"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon", "Kim", "Lea"});
      // The person brought into sight first, as the user scrolls to them
      // (grid mode's rows hold only the dataset's window), and clicked.
      auto ClickInSight = [this](int id) {
        if (RowOf(id) < 0) {
          ASSERT_TRUE(DataSet->Locate("ID", Variant(id), TLocateOptions()));
        } else {
          Controller()->MakeRecordVisible(View->ViewData()->Records(RowOf(id)));
        }
        PumpMessages();
        ASSERT_NO_FATAL_FAILURE(Click(id));
      };
      auto BookmarkRound = [&](int id) {
        ASSERT_NO_FATAL_FAILURE(ClickInSight(id));
        ASSERT_TRUE(Navigate(nbSaveBookmark));
        Navigate(c.page);
        ASSERT_TRUE(Navigate(nbGotoBookmark));
        PumpMessages();
        const int r = Data()->GetFocusedRecordIndex();
        EXPECT_EQ(r >= 0 ? Data()->GetValue(r, Column("ID")->Index()).AsInteger() : -1, id);
        EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(id));
        EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), id);
      };
      if (c.earlier) {
        ASSERT_NO_FATAL_FAILURE(BookmarkRound(c.earlier));
      }
      if (c.insertedBefore) {
        ASSERT_NO_FATAL_FAILURE(ClickInSight(c.insertedBefore));
        ASSERT_TRUE(Navigate(nbInsert));
        Enter("ID", "13");
        Enter("NAME", "Max");
        ASSERT_TRUE(Navigate(nbPost));
        ASSERT_EQ(DataSet->State(), dsBrowse);
      }
      if (c.deleted) {
        ASSERT_NO_FATAL_FAILURE(ClickInSight(c.deleted));
        ASSERT_TRUE(Navigate(nbDelete));
      }
      ASSERT_NO_FATAL_FAILURE(BookmarkRound(c.bookmarked));
      TearDown();
    }
}

// A bookmark whose record is gone leads nowhere: the button is disabled.
TEST_P(DatasetBoundView, ABookmarkOnADeletedRecordIsGone) {
  Show(kFive);
  ASSERT_NO_FATAL_FAILURE(Focus(3));
  ASSERT_TRUE(Navigate(nbSaveBookmark));
  // Another record going keeps the bookmark on its record.
  ASSERT_NO_FATAL_FAILURE(Focus(1));
  ASSERT_TRUE(Navigate(nbDelete));
  ASSERT_NO_FATAL_FAILURE(Focus(5));
  ASSERT_TRUE(Navigate(nbGotoBookmark));
  EXPECT_EQ(Controller()->FocusedRecordIndex(), RowOf(3));
  // Its own record deleted through the dataset: nothing to go to.
  ASSERT_TRUE(DataSet->Locate("ID", Variant(3), {}));
  DataSet->Delete();
  PumpMessages();
  ASSERT_NO_FATAL_FAILURE(Focus(5));
  EXPECT_FALSE(Data()->IsBookmarkAvailable());
  EXPECT_FALSE(Navigate(nbGotoBookmark));
  EXPECT_EQ(Controller()->FocusedRecordIndex(), RowOf(5));
}

// A note being typed under its person's row when code collapses rows: a
// note whose row goes is accepted as Enter accepts it and posted, and the
// focus comes up to the person's row, where keys work; a note its editor
// or the dataset refuses keeps its row open and what was typed; a row
// collapsed elsewhere leaves the editor as it was.
TEST_P(DatasetBoundView, CollapsingRowsInCodeKeepsTheNoteBeingTyped) {
  using TNote = TPeopleTable::TNote;
  const std::vector<TNote> notes = {{1, 11, "Ann one"}, {2, 21, "Bob one"}, {2, 22, "Bob two"}, {3, 31, "Cid one"}};
  const TTexts storedNotes = {"1:11:Ann one", "2:21:Bob one", "2:22:Bob two", "3:31:Cid one"};
  const TTexts typedNote = {"1:11:Ann one", "2:21:Bob one", "2:22:Zed", "3:31:Cid one"};
  const TTexts people = {"1:Ann", "2:Bob", "3:Cid"};
  enum class TOutcome { Accepted, EditorStays, Refused };
  struct Case {
    const char* name;
    std::function<void()> collapse;
    TOutcome outcome;
    std::function<void()> refuse;
  };
  auto refuseInEditor = [this] {
    TcxGridDBColumn* text = Notes->Columns(1);
    text->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
    text->Properties()->OnValidate = [](TObject*, Variant& value, std::string& message, bool& error) {
      error = VarToStr(value) == "Zed";
      message = "No Zed here";
    };
  };
  auto refuseInDataSet = [this] {
    NotesDataSet->BeforePost = [](TDataSet*) { throw EDatabaseError("Refused by the test"); };
  };
  auto collapseBob = [this] { View->ViewData()->Records(RowOf(2))->Collapse(false); };
  const Case cases[] = {
      {"its row collapsed", collapseBob, TOutcome::Accepted, nullptr},
      {"its row's Expanded cleared", [this] { View->ViewData()->Records(RowOf(2))->SetExpanded(false); },
       TOutcome::Accepted, nullptr},
      {"every row collapsed", [this] { View->ViewData()->Collapse(true); }, TOutcome::Accepted, nullptr},
      {"another row collapsed", [this] { View->ViewData()->Records(RowOf(1))->Collapse(false); },
       TOutcome::EditorStays, nullptr},
      {"its row collapsed, the note refused by its editor", collapseBob, TOutcome::Refused, refuseInEditor},
      {"its row collapsed, the note refused by the dataset", collapseBob, TOutcome::Refused, refuseInDataSet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TMessageBoxRecorder boxes;
    ShowWithNotes({"Ann", "Bob", "Cid"}, notes);
    // The notes views are made from the pattern as rows expand.
    if (c.refuse) c.refuse();
    ASSERT_NE(NotesOf(1), nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeIntoNote(2, 22, "Zed"));
    TcxGridDBTableView* bobsNotes = NotesOf(2);
    TcxGridEditingController* editing = bobsNotes->Controller()->EditingController();
    const int bob = Data()->GetRowInfo(RowOf(2)).RecordIndex;

    switch (c.outcome) {
    case TOutcome::Accepted:
      ASSERT_NO_THROW(c.collapse());
      PumpMessages();
      EXPECT_FALSE(Data()->GetDetailExpanding(bob));
      EXPECT_EQ(NotesDataSet->State(), dsBrowse);
      EXPECT_EQ(Table->StoredNotes(), typedNote);
      EXPECT_EQ(Grid->FocusedView(), View);
      EXPECT_EQ(Controller()->FocusedRecordIndex(), RowOf(2));
      EXPECT_EQ(GetFocus(), View->GetSite()->Handle());
      Key(VK_DOWN);
      EXPECT_EQ(Controller()->FocusedRecordIndex(), RowOf(3)) << "keys reach the people";
      break;
    case TOutcome::EditorStays:
      ASSERT_NO_THROW(c.collapse());
      PumpMessages();
      EXPECT_TRUE(Data()->GetDetailExpanding(bob));
      ASSERT_TRUE(editing->IsEditing());
      EXPECT_EQ(static_cast<TcxCustomTextEdit*>(editing->Edit())->Text(), "Zed");
      Key(VK_RETURN);
      bobsNotes->DataController()->Post();
      EXPECT_EQ(Table->StoredNotes(), typedNote);
      break;
    case TOutcome::Refused:
      EXPECT_ANY_THROW(c.collapse());
      PumpMessages();
      EXPECT_TRUE(Data()->GetDetailExpanding(bob)) << "the row stays open";
      EXPECT_EQ(Table->StoredNotes(), storedNotes);
      // What was typed is still there: in the editor, or in the record.
      if (editing->IsEditing()) {
        EXPECT_EQ(static_cast<TcxCustomTextEdit*>(editing->Edit())->Text(), "Zed");
      } else {
        EXPECT_EQ(NotesDataSet->State(), dsEdit);
        EXPECT_EQ(NotesDataSet->FieldByName("TEXT")->AsString(), "Zed");
      }
      break;
    }
    EXPECT_EQ(Table->Stored(), people);
    TearDown();
  }
}

// A notes view made on expanding shares the notes dataset with the others,
// which stands on another person's note: the editor opens on the row's own
// note and what is typed goes into it, whichever note the dataset stood on
// and however the edit is closed.
TEST_P(DatasetBoundView, ANoteTypedInANewDetailGoesIntoItsOwnRecord) {
  using TNote = TPeopleTable::TNote;
  const std::vector<TNote> notes = {{3, 31, "Cid one"}, {5, 51, "Eve one"}, {7, 71, "Gus one"}, {8, 81, "Hal one"}};
  const TTexts eight = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"};
  struct Case {
    const char* name;
    int person, note;
    const char* before;
    bool collapse;
  };
  const Case cases[] = {
      {"Gus's note, the row collapsed", 7, 71, "Gus one", true},
      {"Gus's note, Enter", 7, 71, "Gus one", false},
      {"Hal's note, the row collapsed", 8, 81, "Hal one", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ShowWithNotes(eight, notes);
    TcxGridDBTableView* own = NotesOf(c.person);
    ASSERT_NE(own, nullptr);
    own->SetFocused(true);
    ASSERT_TRUE(own->Controller()->FocusRecordWithSelection(0, true));
    ASSERT_TRUE(own->Controller()->SetFocusedItem(own->Columns(1)));
    ASSERT_TRUE(HoldFocus(own->GetSite()));
    Key(VK_F2);
    TcxGridEditingController* editing = own->Controller()->EditingController();
    ASSERT_TRUE(editing->IsEditing());
    auto* edit = dynamic_cast<TcxCustomTextEdit*>(editing->Edit());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), c.before) << "the editor opens on the row's own note";
    edit->SelectAll();
    TypeText("Zed");
    if (c.collapse) {
      View->ViewData()->Records(RowOf(c.person))->Collapse(false);
    } else {
      Key(VK_RETURN);
      own->DataController()->Post();
    }
    PumpMessages();
    EXPECT_EQ(NotesDataSet->State(), dsBrowse);
    TTexts expected;
    for (const TNote& n : notes)
      expected.push_back(std::to_string(n.PersonId) + ":" + std::to_string(n.Id) + ":" +
                         (n.Id == c.note ? std::string("Zed") : n.Text));
    EXPECT_EQ(Table->StoredNotes(), expected);
    TearDown();
  }
}

// Ctrl+Del in a notes view made on expanding, whose shared dataset stands
// on another person's note, deletes the focused row's own note and no
// other.
TEST_P(DatasetBoundView, ANoteDeletedInANewDetailIsItsOwn) {
  using TNote = TPeopleTable::TNote;
  const std::vector<TNote> notes = {{3, 31, "Cid one"}, {5, 51, "Eve one"}, {7, 71, "Gus one"}, {7, 72, "Gus two"}};
  const TTexts eight = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"};
  struct Case {
    const char* name;
    int person, row, note;
  };
  const Case cases[] = {
      {"Eve's only note", 5, 0, 51},
      {"Gus's first note", 7, 0, 71},
      {"Gus's second note", 7, 1, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ShowWithNotes(eight, notes);
    TcxGridDBTableView* own = NotesOf(c.person);
    ASSERT_NE(own, nullptr);
    own->OptionsData()->DeletingConfirmation = false;
    own->SetFocused(true);
    ASSERT_TRUE(own->Controller()->FocusRecordWithSelection(c.row, true));
    ASSERT_TRUE(HoldFocus(own->GetSite()));
    Key(VK_DELETE, TShiftState{ssCtrl});
    PumpMessages();
    TTexts expected;
    for (const TNote& n : notes)
      if (n.Id != c.note) expected.push_back(std::to_string(n.PersonId) + ":" + std::to_string(n.Id) + ":" + n.Text);
    EXPECT_EQ(Table->StoredNotes(), expected);
    TearDown();
  }
}

// The people's dataset closed or taken from the view while a note is
// being typed in a notes view with the keyboard focus: the notes views go
// with the people's records, each while it is still whole, the notes
// dataset is left at rest and the focus comes up to the people's view.
TEST_P(DatasetBoundView, ThePeopleGoingWhileANoteIsTypedLeavesTheNotesAtRest) {
  using TNote = TPeopleTable::TNote;
  const std::vector<TNote> notes = {{2, 21, "Bob one"}, {3, 31, "Cid one"}};
  const struct {
    const char* name;
    bool close;
  } cases[] = {
      {"the view's data source taken away", false},
      {"the people's dataset closed", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    View->DataController()->SetKeyFieldNames("ID");
    ShowWithNotes(kFive, notes);
    ASSERT_NO_FATAL_FAILURE(TypeIntoNote(3, 31, "Zed"));
    if (c.close) DataSet->Close();
    else View->DataController()->SetDataSource(nullptr);
    PumpMessages();
    EXPECT_EQ(NotesDataSet->State(), dsBrowse);
    EXPECT_EQ(Grid->FocusedView(), View);
    TearDown();
  }
}

// People whose notes are expanded, sorted while the last of them shows:
// the sort makes the notes views again only for the rows laid out. A
// person inserted then comes at the top, where the first people's notes
// views are made as their rows are laid out; making them moves only the
// notes dataset and leaves the people's insert as the user left it.
TEST_P(DatasetBoundView, AnInsertKeepsItsRowWhileNotesViewsAreMadeAroundIt) {
  using TNote = TPeopleTable::TNote;
  const TTexts eight = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"};
  std::vector<TNote> notes;
  for (int id = 1; id <= 8; ++id) notes.push_back({id, id * 10 + 1, eight[static_cast<size_t>(id - 1)] + " one"});
  View->DataController()->SetKeyFieldNames("ID");
  ShowWithNotes(eight, notes);
  View->ViewData()->Expand(true);
  PumpMessages();
  ASSERT_NO_FATAL_FAILURE(Focus(8));
  ASSERT_NO_FATAL_FAILURE(TypeInto(8, "Hax"));
  ASSERT_NO_FATAL_FAILURE(ClickHeader("ID"));
  ASSERT_NO_FATAL_FAILURE(ClickNavigator(nbInsert));
  ASSERT_EQ(DataSet->State(), dsInsert);
  ASSERT_NO_FATAL_FAILURE(Enter("ID", "9"));
  EXPECT_EQ(DataSet->State(), dsInsert) << "the insert is still there to be typed into";
  ASSERT_NO_FATAL_FAILURE(Enter("NAME", "Ivy"));
  ASSERT_NO_FATAL_FAILURE(ClickNavigator(nbPost));
  EXPECT_EQ(DataSet->State(), dsBrowse);
  TTexts people;
  for (int id = 1; id <= 8; ++id) people.push_back(std::to_string(id) + ":" + (id == 8 ? "Hax" : eight[static_cast<size_t>(id - 1)]));
  people.push_back("9:Ivy");
  EXPECT_EQ(Table->Stored(), people);
  TTexts stored;
  for (const TNote& n : notes) stored.push_back(std::to_string(n.PersonId) + ":" + std::to_string(n.Id) + ":" + n.Text);
  EXPECT_EQ(Table->StoredNotes(), stored);
}

// Ctrl+Del in one person's notes while the rows are grouped: the notes
// views that held back while its view reloaded follow the shared dataset
// afterwards, and laying the grid out for them reads the reloaded rows,
// never those of the notes just deleted. Ann and Eve share a group, Dan's
// comes after Cid's.
TEST_P(DatasetBoundView, ANoteDeletedUnderGroupsLeavesEveryNotesViewWhole) {
  using TNote = TPeopleTable::TNote;
  const std::vector<TNote> notes = {{2, 21, "Dan one"}, {3, 31, "Cid one"}, {5, 51, "Ann one"}, {5, 52, "Ann two"}};
  const TTexts names = {"Ann", "Dan", "Cid", "Eve", "Ann"};
  struct Case {
    const char* name;
    int person, note;
  };
  const Case cases[] = {
      {"Cid's only note", 3, 31},
      {"the first of the second Ann's two notes", 5, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    View->DataController()->SetKeyFieldNames("ID");
    // Tall enough that Cid's notes are laid out when the others follow.
    Form->SetBounds(40, 40, 560, 420);
    Grid->SetBounds(0, 0, 540, 380);
    ShowWithNotes(names, notes);
    Column("NAME")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    PumpMessages();
    TcxGridDBTableView* own = NotesOf(c.person);
    ASSERT_NE(own, nullptr);
    own->OptionsData()->DeletingConfirmation = false;
    own->SetFocused(true);
    ASSERT_TRUE(own->Controller()->FocusRecordWithSelection(0, true));
    ASSERT_TRUE(HoldFocus(own->GetSite()));
    Key(VK_DELETE, TShiftState{ssCtrl});
    PumpMessages();
    TTexts expected;
    for (const TNote& n : notes)
      if (n.Id != c.note) expected.push_back(std::to_string(n.PersonId) + ":" + std::to_string(n.Id) + ":" + n.Text);
    EXPECT_EQ(Table->StoredNotes(), expected);
    // Each person's notes view shows its own notes, read through its rows.
    for (int person = 1; person <= 5; ++person) {
      SCOPED_TRACE("the notes of " + std::to_string(person));
      TcxGridDBTableView* shown = NotesOf(person);
      ASSERT_NE(shown, nullptr);
      TcxCustomDataController* data = shown->DataController();
      TIds ids;
      for (int r = 0; r < data->GetRowCount(); ++r)
        ids.push_back(data->GetValue(data->GetRowInfo(r).RecordIndex, 0).AsInteger());
      TIds left;
      for (const TNote& n : notes)
        if (n.PersonId == person && n.Id != c.note) left.push_back(n.Id);
      EXPECT_EQ(ids, left);
    }
    TearDown();
  }
}

// A program focuses the notes of a person whose row is out of sight (the
// navigator's Last scrolled it away, its notes were shown once before): the
// row scrolls into view, the notes view gets its window and the keyboard
// focus, and Ctrl+Del there deletes the note focused, no other.
TEST_P(DatasetBoundView, FocusingTheNotesOfAPersonOutOfSightBringsTheRowIntoView) {
  using TNote = TPeopleTable::TNote;
  const TTexts eight = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"};
  std::vector<TNote> notes;
  for (int id = 1; id <= 8; ++id)
    for (int n = 1; n <= 2; ++n) notes.push_back({id, id * 10 + n, eight[static_cast<size_t>(id - 1)] + " " + std::to_string(n)});
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "key ID" : "no key fields");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    if (keyed) View->DataController()->SetKeyFieldNames("ID");
    ShowWithNotes(eight, notes);
    Grid->SetHeight(160);
    PumpMessages();
    ASSERT_NE(NotesOf(1), nullptr);
    View->ViewData()->Records(RowOf(1))->Collapse(false);
    PumpMessages();
    ASSERT_NO_FATAL_FAILURE(ClickNavigator(nbLast));
    TcxGridDBTableView* own = NotesOf(1);
    ASSERT_NE(own, nullptr);
    own->OptionsData()->DeletingConfirmation = false;
    ASSERT_NO_THROW(own->SetFocused(true));
    ASSERT_TRUE(own->Controller()->FocusRecordWithSelection(1, true));
    PumpMessages();
    EXPECT_NE(own->GetSite()->Parent(), nullptr) << "the notes view has no window in the grid";
    bool held = false;
    ASSERT_NO_THROW(held = HoldFocus(own->GetSite()));
    ASSERT_TRUE(held);
    Key(VK_DELETE, TShiftState{ssCtrl});
    PumpMessages();
    TTexts expected;
    for (const TNote& n : notes)
      if (n.Id != 12) expected.push_back(std::to_string(n.PersonId) + ":" + std::to_string(n.Id) + ":" + n.Text);
    EXPECT_EQ(Table->StoredNotes(), expected);
    EXPECT_EQ(Table->Stored().size(), 8u);
    TearDown();
  }
}

// A person posted where the view's filter hides them leaves no row
// focused, the dataset on the new record; a full refresh keeps both so, and
// the focus does not land on a row the dataset is not on.
TEST_P(DatasetBoundView, AnInsertTheFilterHidesStaysCurrentAcrossARefresh) {
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "key ID" : "no key fields");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    if (keyed) Data()->SetKeyFieldNames("ID");
    Show(kFive);
    FilterIds(fokLess, 6);
    PumpMessages();
    ASSERT_NO_FATAL_FAILURE(Focus(2));
    ASSERT_TRUE(HoldFocus(View->GetSite()));
    ASSERT_TRUE(Navigate(nbInsert));
    ASSERT_NO_FATAL_FAILURE(Enter("ID", "9"));
    ASSERT_NO_FATAL_FAILURE(Enter("NAME", "Zed"));
    ASSERT_TRUE(Navigate(nbPost));
    PumpMessages();
    auto expectHiddenAndCurrent = [&](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(Rows(), (TTexts{"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve"}));
      EXPECT_EQ(Data()->GetFocusedRowIndex(), -1);
      EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), 9);
    };
    expectHiddenAndCurrent("after the post");
    ASSERT_NO_THROW(DataSet->Refresh());
    PumpMessages();
    expectHiddenAndCurrent("after the refresh");
    EXPECT_EQ(Table->Stored(), (TTexts{"1:Ann", "2:Bob", "3:Cid", "4:Dan", "5:Eve", "9:Zed"}));
    TearDown();
  }
}

// A value the AGE field cannot hold ends the same way whichever way the
// user closes the edit: one error names it, the editor stays on its row
// with the typed text, the focus stays and nothing is stored; Esc then
// gives the text up.
TEST_P(DatasetBoundView, ARefusedAgeKeepsTheEditorWhicheverWayTheEditEnds) {
  const std::vector<TPeopleTable::TPerson> people = {{1, "Ann", 30}, {2, "Bob", 41}, {3, "Cid", 52}, {4, "Dan", 63}};
  const TTexts stored = {"1:Ann:30:::", "2:Bob:41:::", "3:Cid:52:::", "4:Dan:63:::"};
  struct Case {
    const char* name;
    const char* typed;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"not a number, Enter", "4x", [this] { Key(VK_RETURN); }},
      {"not a number, Tab", "4x", [this] { Key(VK_TAB); }},
      {"not a number, a click on another row", "4x", [this] { Click(4); }},
      {"past the integers, a click on another row", "99999999999", [this] { Click(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ShowPeople(people);
    ASSERT_EQ(Table->StoredPeople(), stored);
    ASSERT_NO_FATAL_FAILURE(Focus(2, "AGE"));
    Key(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    Editing()->Edit()->SelectAll();
    TypeText(c.typed);
    TMessageBoxRecorder boxes;
    c.close();
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "one error, not none or two";
    EXPECT_NE(boxes.Boxes[0].Text.find(c.typed), std::string::npos) << boxes.Boxes[0].Text;
    EXPECT_TRUE(Editing()->IsEditing()) << "the editor closed over the refused text";
    EXPECT_EQ(Editing()->EditingItem(), Column("AGE"));
    EXPECT_EQ(EditorText(), c.typed);
    EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(2));
    EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), 2);
    EXPECT_TRUE(Editing()->Edit()->Focused());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Editing()->IsEditing());
    if (DataSet->State() != dsBrowse) {
      ASSERT_TRUE(Navigate(nbCancel));
    }
    EXPECT_EQ(Table->StoredPeople(), stored);
    EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(2));
    TearDown();
  }
}

// Rows grouped by NAME: the person leading a group of two gets a name
// typed and posted that moves them into another group. The group left
// stays as it was (expanded, its other person shown, or collapsed), so do
// the others, and the focus stays on the person edited.
TEST_P(DatasetBoundView, ATypedNameThatMovesTheFirstOfAGroupKeepsTheGroupsAndTheFocus) {
  const TTexts names = {"Ann", "Bob", "Bob", "Dan", "Eve"};
  struct Case {
    const char* name;
    const char* typed;
    bool eveCollapsed;
    TTexts rows;
  };
  const Case cases[] = {
      {"into the group of another", "Dan", false,
       {"Ann:Ann", "1:Ann", "Bob:Bob", "3:Bob", "Dan:Dan", "2:Dan", "4:Dan", "Eve:Eve", "5:Eve"}},
      {"into the group of another, Eve collapsed", "Dan", true,
       {"Ann:Ann", "1:Ann", "Bob:Bob", "3:Bob", "Dan:Dan", "2:Dan", "4:Dan", "Eve:Eve"}},
      {"into a new group", "Cid", false,
       {"Ann:Ann", "1:Ann", "Bob:Bob", "3:Bob", "Cid:Cid", "2:Cid", "Dan:Dan", "4:Dan", "Eve:Eve", "5:Eve"}},
      {"into a new first group", "Abe", true,
       {"Abe:Abe", "2:Abe", "Ann:Ann", "1:Ann", "Bob:Bob", "3:Bob", "Dan:Dan", "4:Dan", "Eve:Eve"}},
  };
  for (bool keyed : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (keyed ? ", key ID" : ", no key fields"));
      ASSERT_NO_FATAL_FAILURE(SetUp());
      if (keyed) Data()->SetKeyFieldNames("ID");
      Show(names);
      Column("NAME")->SetGroupIndex(0);
      View->ViewData()->Expand(true);
      PumpMessages();
      if (c.eveCollapsed) {
        ASSERT_NO_THROW(View->ViewData()->Records(RowOf(5) - 1)->Collapse(false));
        PumpMessages();
      }
      ASSERT_NO_FATAL_FAILURE(TypeInto(2, c.typed));
      Key(VK_RETURN);
      ASSERT_TRUE(Navigate(nbPost));
      PumpMessages();
      EXPECT_EQ(DataSet->State(), dsBrowse);
      EXPECT_EQ(Rows(), c.rows);
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(2)) << "the focus stays on the person edited";
      EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), 2);
      TTexts stored = {"1:Ann", "2:Bob", "3:Bob", "4:Dan", "5:Eve"};
      stored[1] = std::string("2:") + c.typed;
      EXPECT_EQ(Table->Stored(), stored);
      TearDown();
    }
}

// A person posted, then the view filtered to their name: a full refresh
// keeps the focus on them, the row the dataset is on.
TEST_P(DatasetBoundView, ARefreshKeepsTheFocusOnAnInsertTheFilterShows) {
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "key ID" : "no key fields");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    if (keyed) Data()->SetKeyFieldNames("ID");
    Show(kFive);
    ASSERT_NO_FATAL_FAILURE(Focus(1));
    ASSERT_TRUE(HoldFocus(View->GetSite()));
    ASSERT_TRUE(Navigate(nbInsert));
    ASSERT_NO_FATAL_FAILURE(Enter("ID", "6"));
    ASSERT_NO_FATAL_FAILURE(Enter("NAME", "Even"));
    ASSERT_TRUE(Navigate(nbPost));
    PumpMessages();
    TcxDataFilterCriteria& filter = Data()->Filter();
    filter.BeginUpdate();
    filter.Root()->Clear();
    filter.AddItem(nullptr, Column("NAME"), fokEqual, Variant(std::string("Even")));
    filter.SetActive(true);
    filter.EndUpdate();
    PumpMessages();
    auto expectFocused = [&](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(Rows(), (TTexts{"6:Even"}));
      EXPECT_EQ(Data()->GetFocusedRowIndex(), RowOf(6));
      EXPECT_EQ(DataSet->FieldByName("ID")->AsInteger(), 6);
    };
    expectFocused("after the filter");
    ASSERT_NO_THROW(DataSet->Refresh());
    PumpMessages();
    expectFocused("after the refresh");
    TearDown();
  }
}
