// A model fuzz program of the "DB Table" view over people kept in a memory
// dataset or in a table of the Oracle layer on the embedded database, all
// records loaded or in grid mode: runs of ordinary actions, each followed
// by a comparison with a plain model: who is stored with which name, age,
// birth date, memo, city and notes, which rows show in which order with
// which texts (as laid out and drawn), which are selected and which is
// focused, and the sums the footers show.
//
// Action                                  | Step that drives it
// ----------------------------------------+-------------------------------------------
// click, Ctrl+click, Shift+click, Ctrl+A  | Select, 1 to 3 in a row (over group rows too;
//                                         |   in grid mode under groups from GroupInGridMode)
// Ctrl+Del, Del, navigator Delete         | DeleteSelected; DeleteRightAway right
//                                         | after a filter, sort, group or layout step
// header click, Shift+ and Ctrl+click     | ClickAHeader (the model sorts)
// filter set in code                      | SetAFilter
// group, ungroup, expand and collapse all | Group
// one group row collapsed and expanded    | CollapseAndExpandAGroup (from Group; in grid
//                                         |   mode GroupInGridMode groups, does it, selects
//                                         |   with Select, ungroups)
// name typed, closed by Enter, Esc Esc,   | TypeAName
//   Post, Cancel, First, Last, a click on |
//   another row or on a header            |
// Insert key, navigator Insert            | Insert (posted or cancelled)
// navigator First, Last, Next, Prior      | Navigate
// navigator pages and bookmarks           | PagesAndBookmarks (grid mode too)
// navigator Edit, then Post or Cancel     | EditWithTheNavigator
// navigator Refresh, the dataset's Refresh| Refresh
//   in code, a second session's committed |
//   rename read again with RefreshRecord  |
// grid made lower or higher, scrolled     | ResizeAndScroll
// note typed, detail collapsed in code    | TypeANoteAndCollapse
// notes deleted in a detail (Ctrl+Del)    | DeleteNotes (its row scrolled into sight or
//                                         |   not: focusing the notes brings it)
// layout stored and restored, AGE lost or | StoreAndRestoreTheLayout
//   regained                              |
// AGE, BIRTH (a date editor), MEMO (a     | TypeAValue: the cell clicked, F2 or the
//   memo) and CITY_ID (a lookup combo box |   first key, closed by Enter, Tab, a
//   over the cities) typed, refused values|   click on another row or Esc; a refused
//   (not a number, past the integers, not |   value shows one error box, keeps the
//   a date) given up with Esc             |   editor and the stored value
// NAME's header filter button, an entry   | FilterAsAUserDoes
//   of its list picked with the keys      |
// the filter bar's close button and check | ClickTheFilterBar (from FilterAsAUserDoes)
//   box                                   |
// (Custom...) of NAME's or AGE's filter   | FilterWithTheCustomDialog
//   list: the custom filter dialog, an    |
//   operator chosen and a value typed     |
//   with the keys, OK or Cancel clicked,  |
//   Enter, Esc Esc                        |
// the filter box (the filter builder      | FilterWithTheFilterBox; from
//   dialog) from the filter bar's         |   FilterWithTheCustomDialog when the
//   Customize button or from (Custom...): |   filter holds two conditions on one field
//   a condition added with the keys, OK   |
//   or Cancel clicked, Esc                |
// footer and group footers with SUM(AGE)  | ShowOrHideTheFooters; CheckFooters after
//   and COUNT(ID) shown or hidden         |   every step compares their texts
// Left out, and why:
// - Enter in a memo: it starts a new line; a memo's edit ends by Tab, a
//   click or Esc. A memo opened by a key keeps its text and takes the key
//   before it (it selects nothing on opening): memos are typed after F2.
// - the dialogs' own modal loops: the steps answer them through the modal
//   form service's script, which shows the dialog and drives it with the
//   keys and clicks a user gives it, in place of the loop.
// - footers in grid mode: the footer sums no rows there (its count shows
//   0, its sums nothing), whatever rows the dataset's window holds; there
//   is no sum of the user's records to compare.
// - grid mode with notes views: grid mode runs over the people alone.
// - filters in grid mode: the rows are the dataset's window, which the
//   view's filter does not filter.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datacontroller/filters/filtercriteria.h"
#include "editors/core/customedit.h"
#include "editors/core/editorsmodule.h"
#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/listbox/listbox.h"
#include "editors/memo/memoproperties.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/dblookup/lookupcombobox.h"
#include "editors_ext/filterbuilder/filterbuilder.h"
#include "editors_ext/filtercontrol/filtercontrol.h"
#include "editors_ext/filterdialog/filterdialog.h"
#include "editors_ext/module/editorsextmodule.h"
#include "editors_ext/navigator/navigatorbuttons.h"
#include "editors_ext/navigator/navigatorviewinfo.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/dbtable/tests/memorypeople.h"
#include "grid/filterbar/filterbar.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/footers/footers.h"
#include "grid/footers/groupfooters.h"
#include "grid/dbtable/tests/peopletable.h"
#include "grid/editing/editingcontroller.h"
#include "grid/module/gridmodule.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/modalforms.h"
#include "platform/db/datalink.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/activationtesting.h"
#include "platform/testing/modelfuzzing.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

// The people in a table of the Oracle layer and the data-access and Oracle
// start-up steps come from the Oracle layer's test helpers this program
// links; their headers stand above the grid's.
std::unique_ptr<TPeopleTable> MakeOraclePeople();
std::vector<TModuleStep> DemoSchemaModules();

namespace {

const std::vector<std::string> kNames = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon"};

std::string ToText(const std::string& s) { return s; }
std::string ToText(int i) { return std::to_string(i); }
template <class T> std::string Join(const T& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ",") + ToText(item);
  return text;
}

enum class TFilterKind { None, IdAbove, NameNot, AgeAbove };

// A condition set in a filter dialog: NAME equals, does not equal or is
// like a text ending in '%'; AGE equals, is greater or less than a number.
struct TCondition {
  std::string Field;
  TcxFilterOperatorKind Operator = fokEqual;
  std::string Value;

  bool Passes(const TPeopleTable::TPerson& p) const {
    if (Field == "NAME") {
      switch (Operator) {
        case fokEqual: return p.Name == Value;
        case fokNotEqual: return p.Name != Value;
        case fokLike: return p.Name.rfind(Value.substr(0, Value.size() - 1), 0) == 0;
        default: break;
      }
      throw EModelFault("no NAME condition of the operator " + std::to_string(static_cast<int>(Operator)));
    }
    // A missing age orders before every number.
    const int n = std::stoi(Value);
    if (p.Age < 0) return Operator == fokLess;
    return Operator == fokEqual ? p.Age == n : Operator == fokGreater ? p.Age > n : p.Age < n;
  }
  // The words the dialogs show for the operator.
  std::string Words() const {
    switch (Operator) {
      case fokEqual: return "equals";
      case fokNotEqual: return "does not equal";
      case fokGreater: return "is greater than";
      case fokLess: return "is less than";
      default: return "like";
    }
  }
  std::string Text() const { return Field + " " + Words() + " " + Value; }
};

// One run: the form with its grid and view over a fresh table, and the
// model of what the user meant.
class TPeopleRun {
public:
  // `fixed`: people 1 to 6 with ages 25, 31, 35, 40, 45 and 50 and, with
  // notes, two on each, for the scenarios; otherwise drawn by the run.
  // `gridMode`: the view loads only the dataset's window of records.
  TPeopleRun(TModelRun& run, bool oracle, bool keyed, bool notes, bool fixed = false, bool gridMode = false)
      : R(run), FOracle(oracle), FGridMode(gridMode), FKeyed(keyed), FWithNotes(notes) {
    Table = oracle ? MakeOraclePeople() : MakeMemoryPeople();
    R.Note(std::string(oracle ? "oracle" : "memory") + (keyed ? ", key ID" : ", no key fields") +
           (notes ? ", with notes" : "") + (gridMode ? ", grid mode" : ""));
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 740, 420);
    Grid = new TcxGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 720, 380);
    View = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
    View->SetName("People");
    CitySource = std::make_unique<TDataSource>(nullptr);
    for (const char* field : {"ID", "NAME", "AGE"}) AddColumn(field);
    AddKindColumns();
    View->OptionsSelection()->SetMultiSelect(true);
    View->OptionsData()->DeletingConfirmation = false;
    View->OptionsView()->SetNavigator(true);
    // A click on the focused cell selects, as the model's clicks mean;
    // editors open with F2.
    View->OptionsBehavior()->ImmediateEditor = false;
    if (keyed) View->DataController()->SetKeyFieldNames("ID");
    View->DataController()->DataModeController().SetGridMode(gridMode);
    for (int button : {nbPriorPage, nbNextPage, nbSaveBookmark, nbGotoBookmark})
      View->NavigatorButtons()->Buttons(button)->SetVisible(true);
    auto* level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
    if (notes) {
      Pattern = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
      Pattern->SetName("Notes");
      for (const char* field : {"ID", "TEXT"}) Pattern->CreateColumn()->DataBinding()->SetFieldName(field);
      Pattern->DataController()->SetKeyFieldNames("ID");
      Pattern->DataController()->SetDetailKeyFieldNames("PERSON_ID");
      Pattern->DataController()->SetMasterKeyFieldNames("ID");
      Pattern->OptionsSelection()->SetMultiSelect(true);
      Pattern->OptionsData()->DeletingConfirmation = false;
      auto* child = new TcxGridLevel(Form.get());
      level->AddItem(child);
      child->SetGridView(Pattern);
    }
    Source = std::make_unique<TDataSource>(nullptr);
    NotesSource = std::make_unique<TDataSource>(nullptr);
    const int ages[] = {25, 31, 35, 40, 45, 50};
    const int count = fixed ? 6 : static_cast<int>(R.Between(4, 8));
    for (int id = 1; id <= count; ++id)
      People.push_back({id, kNames[static_cast<size_t>(id - 1)],
                        fixed ? ages[id - 1] : R.Chance(15) ? -1 : static_cast<int>(R.Between(20, 60))});
    if (!fixed)
      for (TPeopleTable::TPerson& p : People) DrawKinds(p);
    NextId = count + 1;
    if (notes)
      for (const TPeopleTable::TPerson& p : People)
        for (int n = 1, last = fixed ? 2 : static_cast<int>(R.Between(0, 2)); n <= last; ++n)
          Notes.push_back({p.Id, p.Id * 10 + n, p.Name + " " + std::to_string(n)});
    Form->Show();
    PumpMessages();
    Open(true);
    // The filter list is driven here with its keys, not in a loop of its
    // own.
    cxGridFilterPopup(View)->SetModalLoop(false);
  }

  ~TPeopleRun() {
    View->DataController()->SetDataSource(nullptr);
    if (Pattern) Pattern->DataController()->SetDataSource(nullptr);
    Form.reset();
    Source.reset();
    NotesSource.reset();
    CitySource.reset();
    Table.reset();
  }

  // --- The model's checks -------------------------------------------------------------------------------------

  // After every step: no editor left open, the datasets at rest, and what
  // is stored, shown, selected and focused as the model says.
  void CheckAll() {
    PumpMessages();
    // Groups made anew by a reload open or stay closed as the view keeps
    // them: the model checks the records, so every group is put the way
    // the user last put them all.
    if (Grouped) {
      if (GroupsCollapsed) View->ViewData()->Collapse(true);
      else View->ViewData()->Expand(true);
      PumpMessages();
    }
    // A failure handed to the application shows a box the user did not
    // ask for; the system's box would wait for a click nobody gives.
    R.Check(Boxes.Boxes.empty(), "a message box showed: " + (Boxes.Boxes.empty() ? std::string() : Boxes.Boxes.back().Text));
    R.Check(!Editing()->IsEditing(), "an editor is left open");
    R.CheckEqual("the people's dataset state", dsBrowse, DataSet->State());
    // Stored as read back: by ID.
    std::vector<TPeopleTable::TPerson> byId = People;
    std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    std::vector<std::string> stored;
    for (const TPeopleTable::TPerson& p : byId) stored.push_back(std::to_string(p.Id) + ":" + p.Name);
    R.CheckEqual("the people stored", Join(stored), Join(Table->Stored()));
    CheckKindsStoredAndShown(byId);
    if (FWithNotes) {
      R.CheckEqual("the notes' dataset state", dsBrowse, NotesDataSet->State());
      std::vector<std::string> notes;
      std::vector<TPeopleTable::TNote> sorted = Notes;
      std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.PersonId, a.Id) < std::make_pair(b.PersonId, b.Id);
      });
      for (const auto& n : sorted)
        notes.push_back(std::to_string(n.PersonId) + ":" + std::to_string(n.Id) + ":" + n.Text);
      R.CheckEqual("the notes stored", Join(notes), Join(Table->StoredNotes()));
    }
    // The rows shown: those the filter lets through, each with its name.
    std::vector<int> shown = ShownIds();
    std::vector<int> expected;
    if (!(Grouped && GroupsCollapsed)) expected = ExpectedOrder();
    R.CheckEqual("the rows shown, in order", Join(expected), Join(shown));
    for (int id : shown) R.CheckEqual("the name shown for " + std::to_string(id), Person(id)->Name, ShownName(id));
    // What the laid-out rows draw: their cells are kept and rebound from
    // record to record as the view scrolls.
    for (const auto& [id, drawn] : DrawnNames())
      R.CheckEqual("the name drawn for " + std::to_string(id), Person(id)->Name, drawn);
    if (SelectionKnown) {
      std::vector<int> selected = SelectedIds();
      std::sort(selected.begin(), selected.end());
      R.CheckEqual("the rows selected", Join(Selected), Join(selected));
      std::vector<std::string> groups = GroupsText(SelectedGroups), shownGroups = GroupsText(SelectedGroupRows());
      R.CheckEqual("the group rows selected", Join(groups), Join(shownGroups));
    }
    // A person the filter hides once edited (a name picked in the filter
    // list, another typed) keeps no focus.
    if (FocusedId != -1)
      R.CheckEqual("the record focused", Passes(*Person(FocusedId)) ? FocusedId : -1, FocusedPersonId());
    CheckFooters();
  }

  // --- Actions --------------------------------------------------------------------------------------------------

  // The grid made lower or higher, then the rows scrolled to a random top
  // and on row by row, as the scroll bar's arrows do: each step rebinds
  // the row that leaves to the record that comes in.
  void ResizeAndScroll() {
    const int height = static_cast<int>(R.Between(160, 380));
    const int rows = View->DataController()->GetRowCount();
    const int top = static_cast<int>(R.Below(static_cast<size_t>(std::max(rows, 1))));
    const int by = R.Chance(50) ? 1 : -1, steps = static_cast<int>(R.Between(2, 6));
    R.Step("the grid made " + std::to_string(height) + " pixels high, scrolled to row " + std::to_string(top) +
           ", then " + std::to_string(steps) + " rows " + (by > 0 ? "down" : "up"));
    Grid->SetHeight(height);
    PumpMessages();
    Controller()->SetTopRecordIndex(top);
    for (int i = 0; i < steps; ++i) Controller()->SetTopRecordIndex(Controller()->TopRecordIndex() + by);
    // In grid mode the rows are the dataset's window, which takes its
    // current record along as it scrolls.
    if (FGridMode) FocusedId = -1;
    CheckAll();
  }

  // A click on a shown person, plain, with Ctrl or with Shift.
  void Select() {
    std::vector<int> shown = ShownIds();
    if (shown.empty()) return;
    const int id = R.Pick(shown);
    const int kind = static_cast<int>(R.Below(4));
    if (kind == 0 || (kind == 2 && (!SelectionKnown || Anchor < 0 || Anchor == id || RowOf(Anchor) < 0))) {
      R.Step("click " + std::to_string(id));
      Click(id, {});
      Selected = {id};
      SelectedGroups.clear();
      Anchor = id;
    } else if (kind == 1) {
      R.Step("Ctrl+click " + std::to_string(id));
      Click(id, TShiftState{ssCtrl});
      // A Ctrl+click that takes a row out of the selection sets no anchor
      // a later Shift+click could start from. Where the model lost track of
      // the selection (a focus move in code may select the focused row),
      // the view tells whether the click took the row out.
      const std::vector<int> nowSelected = SelectionKnown ? std::vector<int>() : SelectedIds();
      const bool removed = SelectionKnown
                               ? Selected.count(id) > 0
                               : std::find(nowSelected.begin(), nowSelected.end(), id) == nowSelected.end();
      if (SelectionKnown) {
        if (removed) Selected.erase(id);
        else Selected.insert(id);
      }
      Anchor = removed ? -1 : id;
    } else if (kind == 2) {
      R.Step("Shift+click " + std::to_string(id) + " (anchor " + std::to_string(Anchor) + ")");
      int from = RowOf(Anchor), to = RowOf(id);
      Click(id, TShiftState{ssShift});
      // The range takes the group rows between its ends with the people.
      SelectRowsInModel(std::min(from, to), std::max(from, to));
    } else {
      R.Step("Ctrl+A");
      R.Check(HoldFocus(View->GetSite()), "the view's window did not get the keyboard focus");
      Key('A', TShiftState{ssCtrl});
      SelectRowsInModel(0, View->DataController()->GetRowCount() - 1);
      SelectionKnown = true;
      CheckAll();
      return;
    }
    if (kind != 1) SelectionKnown = true;
    FocusedId = id;
    CheckAll();
  }

  // Ctrl+Del, Del or the navigator's Delete over a selection the model
  // knows.
  void DeleteSelected() {
    if (!SelectionKnown || (Selected.empty() && SelectedGroups.empty())) return Select();
    const size_t way = R.Below(4);
    const char* ways[] = {"Ctrl+Del", "Ctrl+Del", "Del", "the navigator's Delete"};
    R.Step(std::string(ways[way]) + " on " + Join(Selected) +
           (SelectedGroups.empty() ? "" : " and the groups " + Join(GroupsText(SelectedGroups))));
    if (way == 3) ClickNavigator(nbDelete);
    else Key(VK_DELETE, way == 2 ? TShiftState{} : TShiftState{ssCtrl});
    // A selected group row stands for every person of its group.
    std::set<int> gone = Selected;
    for (const std::set<int>& group : SelectedGroups) gone.insert(group.begin(), group.end());
    std::erase_if(People, [&](const TPeopleTable::TPerson& p) { return gone.count(p.Id) > 0; });
    Forget();
    CheckAll();
  }

  // A header clicked: alone it sorts by its column alone (keeping the
  // grouped column's order), again the other way; with Shift it adds its
  // column to the sort; with Ctrl it takes its column out.
  void ClickAHeader() {
    std::vector<const char*> fields = {"ID", "NAME"};
    if (HasAge && Column("AGE")) fields.push_back("AGE");
    const char* field = R.Pick(fields);
    const size_t kind = R.Below(10);
    const TShiftState shift = kind < 2 ? TShiftState{ssCtrl} : kind < 4 ? TShiftState{ssShift} : TShiftState{};
    R.Step(std::string(kind < 2 ? "Ctrl+click" : kind < 4 ? "Shift+click" : "click") + " the header of " + field);
    SortByHeader(field, shift);
    CheckAll();
  }

  void SetAFilter() {
    if (FGridMode) return;
    const int kind = static_cast<int>(R.Below(HasAge ? 4 : 3));
    TcxDataFilterCriteria& filter = View->DataController()->Filter();
    filter.BeginUpdate();
    filter.Root()->Clear();
    FFilter = TFilterKind::None;
    if (kind == 1) {
      FNumber = static_cast<int>(R.Between(0, NextId));
      filter.AddItem(nullptr, Column("ID"), fokGreater, Variant(FNumber));
      FFilter = TFilterKind::IdAbove;
    } else if (kind == 2 && !People.empty()) {
      FName = R.Pick(People).Name;
      filter.AddItem(nullptr, Column("NAME"), fokNotEqual, Variant(FName));
      FFilter = TFilterKind::NameNot;
    } else if (kind == 3) {
      FNumber = static_cast<int>(R.Between(20, 60));
      filter.AddItem(nullptr, Column("AGE"), fokGreater, Variant(FNumber));
      FFilter = TFilterKind::AgeAbove;
    }
    filter.SetActive(FFilter != TFilterKind::None);
    FPickedName.clear();
    FDialogConditions.clear();
    FFilterOff = false;
    R.Step("filter in code: " + FilterText());
    filter.EndUpdate();
    Forget();
    CheckAll();
  }

  void Group() {
    if (FGridMode) return GroupInGridMode();
    const int kind = static_cast<int>(R.Below(5));
    if (kind == 0 && Grouped) {
      R.Step("ungroup in code");
      for (const char* field : {"ID", "NAME", "AGE"})
        if (TcxGridDBColumn* c = Column(field)) c->SetGroupIndex(-1);
      Grouped = false;
      GroupField.clear();
    } else if (kind == 4 && Grouped && !GroupsCollapsed) {
      CollapseAndExpandAGroup();
      return;
    } else if (kind == 1 && Grouped) {
      GroupsCollapsed = !GroupsCollapsed;
      R.Step(GroupsCollapsed ? "collapse every group in code" : "expand every group in code");
      if (GroupsCollapsed) View->ViewData()->Collapse(true);
      else View->ViewData()->Expand(true);
    } else if (!Grouped) {
      const char* field = HasAge && Column("AGE") && R.Chance(60) ? "AGE" : "NAME";
      R.Step(std::string("group by ") + field + " in code, every group expanded");
      Column(field)->SetGroupIndex(0);
      View->ViewData()->Expand(true);
      Grouped = true;
      GroupField = field;
      GroupsCollapsed = false;
    } else {
      return;
    }
    Forget();
    CheckAll();
  }

  // Grid mode: the rows grouped in code and expanded, one group collapsed
  // and expanded again, and the grouping taken away (see the table above).
  void GroupInGridMode() {
    const char* field = HasAge && Column("AGE") && R.Chance(50) ? "AGE" : "NAME";
    R.Step(std::string("group by ") + field + " in code, every group expanded");
    Column(field)->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    Grouped = true;
    GroupField = field;
    GroupsCollapsed = false;
    Forget();
    CheckAll();
    CollapseAndExpandAGroup();
    for (size_t i = 0, clicks = R.Between(1, 4); i < clicks; ++i) Select();
    R.Step("ungroup in code");
    Column(field)->SetGroupIndex(-1);
    Grouped = false;
    GroupField.clear();
    Forget();
    CheckAll();
  }

  // One group row collapsed in code, its people gone from the rows and the
  // others kept, then expanded again.
  // `only`: that row, for the scenarios; otherwise one drawn by the run.
  void CollapseAndExpandAGroup(int only = -1) {
    std::vector<int> groupRows;
    for (int r = 0; r < View->DataController()->GetRowCount(); ++r)
      if (IsGroupRow(r) && (only < 0 || r == only)) groupRows.push_back(r);
    if (groupRows.empty()) return;
    const int row = R.Pick(groupRows);
    const std::set<int> members = GroupMembers(row);
    R.Step("collapse the group row " + std::to_string(row) + " of " + Join(members) + " in code, then expand it");
    View->ViewData()->Records(row)->Collapse(false);
    PumpMessages();
    std::vector<int> expected;
    for (int id : ExpectedOrder())
      if (!members.count(id)) expected.push_back(id);
    R.CheckEqual("the rows shown with the group collapsed", Join(expected), Join(ShownIds()));
    R.Check(!View->ViewData()->Records(row)->Expanded(), "the group stays expanded");
    View->ViewData()->Records(row)->Expand(false);
    Forget();
    CheckAll();
  }

  // The dataset read again under the view: the navigator's Refresh, or a
  // second session renames a shown person and commits, the user clicks the
  // person and the program reads the record again. The focus stays on its
  // record, and the row shows the new name.
  void Refresh() {
    std::vector<int> shown = ShownIds();
    if (!shown.empty() && R.Chance(50)) {
      const int id = R.Pick(shown);
      const std::string name = R.Pick(kNames) + "s";
      R.Step("a second session renames " + std::to_string(id) + " '" + name + "', click " + std::to_string(id) +
             ", the record read again");
      Table->WriteElsewhere(id, name);
      Click(id, {});
      R.CheckEqual("the rows selected by the click", std::to_string(id), Join(SelectedIds()));
      Table->RefreshRecord();
      PumpMessages();
      Person(id)->Name = name;
      // The rows are made again for the new values; a filter that hides
      // anyone then clears the selection, as every rebuild under it does,
      // and one that hides the new name takes the person's row away.
      if (FilterHidesSomeone()) Selected.clear();
      else Selected = {id};
      SelectedGroups.clear();
      SelectionKnown = true;
      Anchor = FocusedId = Passes(*Person(id)) ? id : -1;
      CheckAll();
      return;
    }
    // The navigator's Refresh makes the rows again from the records held;
    // the program's Refresh reads the dataset again: the query reads the
    // people by ID, a memory dataset keeps its order.
    const bool program = R.Chance(50);
    R.Step(program ? "the dataset refreshed in code" : "the navigator's Refresh");
    const int focused = FocusedPersonId();
    if (program) {
      DataSet->Refresh();
      PumpMessages();
      if (FOracle) SortPeopleById();
    } else {
      ClickNavigator(nbRefresh);
    }
    Forget();
    if (!Grouped) FocusedId = focused;
    CheckAll();
  }

  // Right after a filter, sort, group or layout step: what the rows show
  // selected (a group row for its people) deleted with Del, Ctrl+Del or the
  // navigator's Delete.
  void DeleteRightAway() {
    if (Grouped && GroupsCollapsed) return;
    std::set<int> gone;
    for (int id : SelectedIds()) gone.insert(id);
    for (const std::set<int>& group : SelectedGroupRows()) gone.insert(group.begin(), group.end());
    if (gone.empty()) return;
    const size_t way = R.Below(3);
    const char* ways[] = {"Del", "Ctrl+Del", "the navigator's Delete"};
    R.Step(std::string(ways[way]) + " right away on the rows shown selected: " + Join(gone));
    if (way == 2) {
      ClickNavigator(nbDelete);
    } else {
      R.Check(HoldFocus(View->GetSite()), "the view's window did not get the keyboard focus");
      Key(VK_DELETE, way == 1 ? TShiftState{ssCtrl} : TShiftState{});
    }
    std::erase_if(People, [&](const TPeopleTable::TPerson& p) { return gone.count(p.Id) > 0; });
    Forget();
    CheckAll();
  }

  // The navigator's page buttons and bookmarks: a bookmark saved on the
  // focused person, a page or an end gone to, and the bookmark gone to
  // again.
  void PagesAndBookmarks() {
    if (Grouped || ShownIds().empty()) return;
    const int id = R.Pick(ShownIds());
    const int page = R.Chance(50) ? nbNextPage : nbPriorPage;
    R.Step("click " + std::to_string(id) + ", the navigator's Save Bookmark, " +
           (page == nbNextPage ? "Next Page" : "Prior Page") + ", Go to Bookmark");
    Click(id, {});
    ClickNavigator(nbSaveBookmark);
    // Grid mode's rows are the dataset's window, which the page moves:
    // where the people stand in the order shown tells the way.
    const std::vector<int> order = ExpectedOrder();
    auto place = [&] { return std::find(order.begin(), order.end(), FocusedPersonId()) - order.begin(); };
    const auto from = place();
    ClickNavigator(page);
    const auto to = place();
    R.Check(page == nbNextPage ? to >= from : to <= from, "the page button moved the other way");
    ClickNavigator(nbGotoBookmark);
    Forget();
    FocusedId = id;
    CheckAll();
  }

  // The navigator's Edit, a name typed, and Post or Cancel.
  void EditWithTheNavigator() {
    std::vector<int> shown = ShownIds();
    if (shown.empty()) return;
    const int id = R.Pick(shown);
    const std::string typed = R.Pick(kNames) + "e";
    const bool post = R.Chance(60);
    R.Step("click " + std::to_string(id) + ", the navigator's Edit, '" + typed + "' typed, " +
           (post ? "Post" : "Cancel"));
    Click(id, {});
    Controller()->SetFocusedItem(Column("NAME"));
    ClickNavigator(nbEdit);
    R.CheckEqual("the dataset's state after Edit", dsEdit, DataSet->State());
    if (!Editing()->IsEditing()) Key(VK_F2);
    R.Check(Editing()->IsEditing(), "Edit and F2 opened no editor");
    Editing()->Edit()->SelectAll();
    TypeText(typed);
    ClickNavigator(post ? nbPost : nbCancel);
    if (post) Person(id)->Name = typed;
    Forget();
    // Under groups a post reloads the rows, and the groups made anew may
    // close over the record (see CheckAll).
    if (!Grouped) FocusedId = id;
    CheckAll();
  }

  // F2 on a person's name, a name typed, and the editor closed one of
  // the ways a user closes it.
  void TypeAName() {
    std::vector<int> shown = ShownIds();
    if (shown.empty()) return;
    const int id = R.Pick(shown);
    const std::string typed = R.Pick(kNames) + std::string(1, static_cast<char>('a' + R.Below(26)));
    enum { Enter, Escape, Post, Cancel, First, Last, OtherRow, Header };
    const char* names[] = {"Enter", "Esc Esc", "the navigator's Post", "the navigator's Cancel",
                           "the navigator's First", "the navigator's Last", "a click on another row",
                           "a click on a header"};
    int close = static_cast<int>(R.Below(8));
    const int other = R.Pick(shown);
    if (close == OtherRow && other == id) close = Enter;
    R.Step("type '" + typed + "' into " + std::to_string(id) + "'s name, closed by " + names[close]);
    Click(id, {});
    Controller()->SetFocusedItem(Column("NAME"));
    Key(VK_F2);
    R.Check(Editing()->IsEditing(), "F2 opened no editor");
    Editing()->Edit()->SelectAll();
    TypeText(typed);
    R.CheckEqual("the editor's text", typed, EditorText());
    bool accepted = true;
    switch (close) {
      case Enter: Key(VK_RETURN); break;
      case Escape:
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        accepted = false;
        break;
      case Post: ClickNavigator(nbPost); break;
      case Cancel:
        ClickNavigator(nbCancel);
        accepted = false;
        break;
      case First: ClickNavigator(nbFirst); break;
      case Last: ClickNavigator(nbLast); break;
      case OtherRow: Click(other, {}); break;
      case Header: SortByHeader("ID", {}); break;
    }
    // What the path left pending is settled as the user would.
    if (Editing()->IsEditing() && accepted) Key(VK_RETURN);
    if (DataSet->State() != dsBrowse) ClickNavigator(accepted ? nbPost : nbCancel);
    if (accepted) Person(id)->Name = typed;
    Forget();
    if ((close == First || close == Last) && Grouped) {
      // The ends are rows, a group's or a person's.
      const int rows = View->DataController()->GetRowCount();
      // None when the typed name took the last row away from the filter.
      R.CheckEqual("the row focused", rows == 0 ? -1 : close == First ? 0 : rows - 1,
                   View->DataController()->GetFocusedRowIndex());
    } else if (close == First || close == Last) {
      std::vector<int> rows = ShownIds();
      if (!rows.empty()) FocusedId = close == First ? rows.front() : rows.back();
    } else if (close == OtherRow) {
      FocusedId = other;
    }
    CheckAll();
  }

  // The navigator's Insert, an ID and a name typed, then Post or Cancel.
  void Insert() {
    if (Grouped) return;
    const int id = NextId++;
    const std::string name = R.Pick(kNames) + "n";
    const bool post = R.Chance(75);
    std::vector<int> shown = ShownIds();
    if (shown.empty()) return;
    const int before = R.Pick(shown);
    const bool key = R.Chance(30);
    R.Step("insert " + std::to_string(id) + " '" + name + "' before " + std::to_string(before) + " with " +
           (key ? "the Insert key" : "the navigator's Insert") + ", " + (post ? "posted" : "cancelled"));
    Click(before, {});
    if (key) Key(VK_INSERT);
    else ClickNavigator(nbInsert);
    R.CheckEqual("the dataset's state after Insert", dsInsert, DataSet->State());
    EnterText("ID", std::to_string(id));
    EnterText("NAME", name);
    if (Editing()->IsEditing()) Key(VK_RETURN);
    ClickNavigator(post ? nbPost : nbCancel);
    // The dataset inserts before its current record, and keeps the new
    // one there until it reads its records again.
    if (post) People.insert(People.begin() + (Person(before) - People.data()), {id, name, -1});
    Forget();
    CheckAll();
  }

  // A navigator move with nothing typed.
  // From no record (a filter hid it) First and Next go to the first row,
  // Last and Prior to the last; under groups the rows are a group's or a
  // person's.
  void Navigate() {
    TcxCustomDataController* data = View->DataController();
    const int rowCount = data->GetRowCount();
    if (rowCount == 0) return;
    const int kinds[] = {nbFirst, nbLast, nbNext, nbPrior};
    const char* names[] = {"First", "Last", "Next", "Prior"};
    const size_t k = R.Below(4);
    R.Step(std::string("the navigator's ") + names[k]);
    const int fromRow = data->GetFocusedRowIndex();
    ClickNavigator(kinds[k]);
    Forget();
    int row = k == 0 ? 0 : rowCount - 1;
    if (k == 2 && fromRow >= 0) row = std::min(fromRow + 1, rowCount - 1);
    if (k == 3 && fromRow >= 0) row = std::max(fromRow - 1, 0);
    if (k == 2 && fromRow < 0) row = 0;
    if (Grouped) R.CheckEqual("the row focused", row, data->GetFocusedRowIndex());
    else FocusedId = IdOfRow(row);
    CheckAll();
  }

  // A note typed in a person's detail, the detail then collapsed in code
  // through the row or through the data controller, or the person's group
  // collapsed: the note is posted and the row collapsed focused.
  // `only`: that note, for the scenarios; otherwise one drawn by the run.
  void TypeANoteAndCollapse(int only = -1) {
    if (!FWithNotes) return;
    std::vector<const TPeopleTable::TNote*> candidates;
    for (const auto& n : Notes)
      if (RowOf(n.PersonId) >= 0 && (only < 0 || n.Id == only)) candidates.push_back(&n);
    if (candidates.empty()) return;
    const TPeopleTable::TNote& note = *R.Pick(candidates);
    const int personId = note.PersonId, noteId = note.Id;
    const std::string typed = "Zed" + std::string(1, static_cast<char>('a' + R.Below(26)));
    enum { Row, ThroughData, Group };
    const int collapse = static_cast<int>(R.Below(Grouped ? 3 : 2));
    const char* ways[] = {"the row", "with ChangeDetailExpanding", "the person's group"};
    R.Step("type '" + typed + "' into note " + std::to_string(noteId) + " of " + std::to_string(personId) +
           ", collapse " + ways[collapse]);
    const int row = RowOf(personId);
    const int record = View->DataController()->GetRowInfo(row).RecordIndex;
    ScrollToMaybe(row);
    View->ViewData()->Records(row)->Expand(false);
    PumpMessages();
    auto* notes = dynamic_cast<TcxGridDBTableView*>(View->DataController()->GetDetailLinkObject(record, 0));
    R.Check(notes != nullptr, "the person's row shows no notes");
    TcxCustomDataController* data = notes->DataController();
    int noteRow = -1;
    for (int r = 0; r < data->GetRowCount() && noteRow < 0; ++r)
      if (data->GetValue(data->GetRowInfo(r).RecordIndex, 0).AsInteger() == noteId) noteRow = r;
    R.Check(noteRow >= 0, "the note shows in no row of its person's notes");
    // A detail made on expanding finds the shared notes dataset on another
    // person's note: the note is focused straight away, its row often the
    // one the detail already focuses.
    notes->SetFocused(true);
    R.Check(notes->Controller()->FocusRecordWithSelection(noteRow, true), "the note's row takes no focus");
    TcxGridEditingController* editing = EditFocusedNote(notes);
    TypeText(typed);
    int groupRow = -1;
    for (int r = RowOf(personId) - 1; r >= 0 && groupRow < 0; --r)
      if (!View->ViewData()->Records(r)->IsDataRowKind()) groupRow = r;
    if (collapse == ThroughData) {
      View->DataController()->ChangeDetailExpanding(record, false);
    } else if (collapse == Row) {
      View->ViewData()->Records(RowOf(personId))->Collapse(false);
    } else {
      View->ViewData()->Records(groupRow)->Collapse(false);
    }
    PumpMessages();
    CheckTheNoteCollapsed(collapse == Group, groupRow, record, notes, editing, personId, noteId, typed);
  }

  // A note of a person clicked in the person's detail, with Shift+Down the
  // next one too, and Ctrl+Del there: those notes go, no other, and no
  // person.
  // `only`: that person's first note alone, for the scenarios; otherwise
  // drawn by the run.
  void DeleteNotes(int only = -1) {
    if (!FWithNotes) return;
    std::vector<const TPeopleTable::TNote*> candidates;
    for (const auto& n : Notes)
      if (RowOf(n.PersonId) >= 0 && (only < 0 || n.PersonId == only)) candidates.push_back(&n);
    if (candidates.empty()) return;
    const int personId = R.Pick(candidates)->PersonId;
    const int row = RowOf(personId);
    const int record = View->DataController()->GetRowInfo(row).RecordIndex;
    ScrollToMaybe(row);
    View->ViewData()->Records(row)->Expand(false);
    PumpMessages();
    auto* notes = dynamic_cast<TcxGridDBTableView*>(View->DataController()->GetDetailLinkObject(record, 0));
    R.Check(notes != nullptr, "the person's row shows no notes");
    TcxCustomDataController* data = notes->DataController();
    auto noteOfRow = [&](int r) { return data->GetValue(data->GetRowInfo(r).RecordIndex, 0).AsInteger(); };
    if (data->GetRowCount() == 0) return;
    const int noteRow = only < 0 ? static_cast<int>(R.Below(static_cast<size_t>(data->GetRowCount()))) : 0;
    const bool two = only < 0 && noteRow + 1 < data->GetRowCount() && R.Chance(50);
    std::set<int> gone = {noteOfRow(noteRow)};
    if (two) gone.insert(noteOfRow(noteRow + 1));
    R.Step("Ctrl+Del on the notes " + Join(gone) + " of " + std::to_string(personId) +
           (two ? ", the second taken with Shift+Down" : ""));
    notes->SetFocused(true);
    R.Check(notes->Controller()->FocusRecordWithSelection(noteRow, true), "the note's row takes no focus");
    R.Check(HoldFocus(notes->GetSite()), "the notes' window did not get the keyboard focus");
    if (two) Key(VK_DOWN, TShiftState{ssShift});
    std::set<int> selected;
    for (int i = 0; i < data->GetSelectedCount(); ++i) selected.insert(noteOfRow(data->GetSelectedRowIndex(i)));
    R.CheckEqual("the notes selected", Join(gone), Join(selected));
    Key(VK_DELETE, TShiftState{ssCtrl});
    std::erase_if(Notes, [&](const TPeopleTable::TNote& n) { return gone.count(n.Id) > 0; });
    Forget();
    CheckAll();
    // Back to the people: keys now go to their view.
    R.Step("click " + std::to_string(personId));
    Click(personId, {});
    Selected = {personId};
    SelectionKnown = true;
    Anchor = FocusedId = personId;
    CheckAll();
  }

  // After a person's notes, or the person's group, collapsed in code over a
  // typed note: the notes closed, no editor left in them, the focus back in
  // the people's view (on the group's row or the person's), the note stored.
  void CheckTheNoteCollapsed(bool group, int groupRow, int record, TcxGridDBTableView* notes,
                             TcxGridEditingController* editing, int personId, int noteId, const std::string& typed) {
    if (group) {
      R.Check(!View->ViewData()->Records(groupRow)->Expanded(), "the person's group stays expanded");
      R.CheckEqual("the row focused", groupRow, View->DataController()->GetFocusedRowIndex());
    } else {
      R.Check(!View->DataController()->GetDetailExpanding(record), "the person's notes stay expanded");
    }
    // The notes view may have been made anew meanwhile: its editor is
    // asked only while it is still the person's.
    TcxCustomDataController* people = View->DataController();
    if (people->IsDetailCreated(record, 0) && people->GetDetailLinkObject(record, 0) == notes)
      R.Check(!editing->IsEditing(), "the editor stays open in the hidden notes");
    R.Check(Grid->FocusedView() == View, "the focus stays in the hidden notes");
    for (auto& n : Notes)
      if (n.Id == noteId) n.Text = typed;
    Forget();
    if (!group) FocusedId = personId;
    CheckAll();
  }

  // The layout stored, the table made anew with AGE dropped or brought
  // back (or as it was), and the layout restored over it.
  void StoreAndRestoreTheLayout() {
    const int change = static_cast<int>(R.Below(3));
    const bool keepColumn = R.Chance(50);
    const bool withAge = change == 0 ? HasAge : change == 1 ? false : true;
    R.Step(std::string("store the layout, ") +
           (withAge == HasAge ? "the table made anew" : withAge ? "AGE back in the table" : "AGE dropped from the table") +
           (!withAge && Column("AGE") && !keepColumn ? " and the view" : "") + ", restore the layout");
    TTestLayoutStore store(true);
    TStoredSection stored = store.Store(View, {gsoUseFilter});
    HasAge = withAge;
    if (!withAge && !keepColumn) delete Column("AGE");
    if (!Column("AGE") || !withAge) std::erase_if(Sorting, [](const auto& e) { return e.first == "AGE"; });
    if (withAge && !Column("AGE")) AddColumn("AGE");
    Open(false);
    store.Restore(View, stored, {gsoUseFilter});
    PumpMessages();
    // What named AGE is left out when the table has no AGE.
    if (!HasAge && FFilter == TFilterKind::AgeAbove) FFilter = TFilterKind::None;
    if (!HasAge) std::erase_if(FDialogConditions, [](const TCondition& c) { return c.Field == "AGE"; });
    bool grouped = false;
    for (const char* field : {"ID", "NAME", "AGE"})
      if (TcxGridDBColumn* c = Column(field); c && c->GroupIndex() >= 0) {
        grouped = true;
        R.CheckEqual("the column grouped after the restore", GroupField, field);
      }
    if (!grouped) GroupField.clear();
    R.Check(HasAge || !Column("AGE") || Column("AGE")->GroupIndex() < 0, "the view groups by a field not there");
    Grouped = grouped;
    if (Grouped) View->ViewData()->Expand(true);
    GroupsCollapsed = false;
    Forget();
    CheckAll();
  }

  // --- Columns of every kind: a number, a date, a memo, a lookup ---------------------------------

  // BIRTH in a date editor, MEMO in a memo, CITY_ID looked up in the
  // cities by name; AGE keeps the text editor of its integer field.
  void AddKindColumns() {
    AddColumn("BIRTH");
    Column("BIRTH")->SetPropertiesClass(&TcxDateEditProperties::StaticClass());
    AddColumn("MEMO");
    Column("MEMO")->SetPropertiesClass(&TcxMemoProperties::StaticClass());
    // Narrower than its field's 60 characters, and the form wide enough
    // for every column beside the group indent and the scroll bar (see the
    // constructor): a header clicked is in sight, wherever AGE comes back.
    Column("MEMO")->SetWidth(100);
    Column("BIRTH")->SetWidth(80);
    AddColumn("CITY_ID");
    Column("CITY_ID")->SetPropertiesClass(&TcxLookupComboBoxProperties::StaticClass());
    auto* city = static_cast<TcxLookupComboBoxProperties*>(Column("CITY_ID")->Properties());
    city->SetListSource(CitySource.get());
    city->SetKeyFieldNames("ID");
    city->SetListFieldNames("NAME");
  }

  // A birth date, a memo and a city for a person drawn by the run, each
  // none now and then.
  void DrawKinds(TPeopleTable::TPerson& p) {
    p.Birth = R.Chance(20) ? 0 : DrawnBirth();
    p.Memo = R.Chance(20) ? std::string() : DrawnMemo();
    p.CityId = R.Chance(20) ? 0 : static_cast<int>(R.Between(1, TPeopleTable::Cities().size()));
  }
  int DrawnBirth() {
    return static_cast<int>(EncodeDate(static_cast<Word>(R.Between(1940, 2010)), static_cast<Word>(R.Between(1, 12)),
                                       static_cast<Word>(R.Between(1, 28))));
  }
  std::string DrawnMemo() {
    std::string memo;
    for (size_t i = 0, words = R.Between(1, 5); i < words; ++i)
      memo += (memo.empty() ? "" : " ") + R.Pick(kNames) + std::string(1, static_cast<char>('a' + R.Below(26)));
    return memo;
  }

  // The texts a person's cells of the kinds show, as the model knows them.
  static std::string AgeText(const TPeopleTable::TPerson& p) { return p.Age < 0 ? "" : std::to_string(p.Age); }
  static std::string BirthText(const TPeopleTable::TPerson& p) { return p.Birth ? DateToStr(p.Birth) : ""; }
  static std::string CityText(const TPeopleTable::TPerson& p) {
    return p.CityId ? TPeopleTable::Cities()[static_cast<size_t>(p.CityId - 1)] : "";
  }
  std::string KindText(const TPeopleTable::TPerson& p, const std::string& field) const {
    if (field == "AGE") return AgeText(p);
    if (field == "BIRTH") return BirthText(p);
    if (field == "MEMO") return p.Memo;
    return CityText(p);
  }

  // Every column of every person as stored, and the cells of the kinds
  // each shown row shows.
  void CheckKindsStoredAndShown(const std::vector<TPeopleTable::TPerson>& byId) {
    std::vector<std::string> stored;
    for (const TPeopleTable::TPerson& p : byId)
      stored.push_back(std::to_string(p.Id) + ":" + p.Name + (HasAge ? ":" + AgeText(p) : "") + ":" +
                       (p.Birth ? FormatDateTime("yyyy-mm-dd", p.Birth) : "") + ":" + p.Memo + ":" +
                       (p.CityId ? std::to_string(p.CityId) : ""));
    R.CheckEqual("every column stored", Join(stored), Join(Table->StoredPeople()));
    for (int id : ShownIds())
      for (const char* field : {"AGE", "BIRTH", "MEMO", "CITY_ID"}) {
        if (!Column(field) || (!HasAge && std::string(field) == "AGE")) continue;
        R.CheckEqual(std::string("the ") + field + " shown for " + std::to_string(id), KindText(*Person(id), field),
                     ShownText(id, field));
      }
  }

  std::string ShownText(int id, const char* field) {
    std::string text;
    View->ViewData()->Records(RowOf(id))->GetDisplayText(Column(field)->Index(), text);
    return text;
  }

  // A value typed into a person's AGE, BIRTH, MEMO or CITY_ID the way a
  // user does: the cell clicked, its text replaced (after F2, or by the
  // first key typed), the editor closed by Enter, Tab, a click on another
  // row, or Esc. A value the editor or the field refuses (not a number, out
  // of the integer's range, not a date) leaves the editor open with a
  // clear error; the user then gives up with Esc, and the stored value
  // stays.
  void TypeAValue() {
    std::vector<int> shown = ShownIds();
    if (shown.empty()) return;
    std::vector<const char*> fields = {"BIRTH", "MEMO", "CITY_ID"};
    if (HasAge && Column("AGE")) fields.push_back("AGE");
    // Rows grouped by AGE: AGE is typed half the time, and then over the
    // first person of a group of two or more half the time, which moves
    // them out of the group.
    const bool byAge = Grouped && GroupField == "AGE" && HasAge && Column("AGE");
    const std::string field = byAge && R.Chance(50) ? "AGE" : R.Pick(fields);
    int id = R.Pick(shown);
    if (field == "AGE" && byAge && !GroupsCollapsed && R.Chance(50)) {
      std::vector<int> leaders;
      for (size_t i = 0; i + 1 < shown.size(); ++i)
        if ((i == 0 || Person(shown[i - 1])->Age != Person(shown[i])->Age) &&
            Person(shown[i + 1])->Age == Person(shown[i])->Age)
          leaders.push_back(shown[i]);
      if (!leaders.empty()) id = R.Pick(leaders);
    }
    TPeopleTable::TPerson after = *Person(id);
    std::string typed;
    bool refused = false;
    if (field == "AGE") {
      const size_t kind = R.Below(10);
      if (kind == 0) typed = "4x", refused = true;
      else if (kind == 1) typed = "99999999999", refused = true;
      else {
        // Rows grouped by AGE: half the ages typed are another person's,
        // which joins their group.
        const int taken = Person(R.Pick(shown))->Age;
        after.Age = byAge && taken >= 0 && R.Chance(50) ? taken : static_cast<int>(R.Between(0, 120));
        typed = std::to_string(after.Age);
      }
    } else if (field == "BIRTH") {
      if (R.Chance(15)) typed = "13/45/2001x", refused = true;
      else after.Birth = DrawnBirth(), typed = DateToStr(after.Birth);
    } else if (field == "MEMO") {
      after.Memo = DrawnMemo();
      typed = after.Memo;
    } else {
      after.CityId = static_cast<int>(R.Between(1, TPeopleTable::Cities().size()));
      // The cities' first two letters tell them apart.
      typed = TPeopleTable::Cities()[static_cast<size_t>(after.CityId - 1)].substr(0, 2);
    }
    enum { Enter, Tab, OtherRow, Escape };
    const char* names[] = {"Enter", "Tab", "a click on another row", "Esc"};
    int close = static_cast<int>(R.Below(4));
    const int other = R.Pick(shown);
    if (close == OtherRow && other == id) close = Enter;
    // Enter in a memo starts a new line.
    if (close == Enter && field == "MEMO") close = Tab;
    // A memo opened by a key keeps its text, the key typed before it (it
    // selects nothing on opening): its text is replaced after F2.
    const bool f2 = field == "MEMO" || R.Chance(50);
    R.Step("type '" + typed + "' into " + std::to_string(id) + "'s " + field + (f2 ? " after F2" : "") +
           ", closed by " + names[close]);
    ClickCell(id, field.c_str());
    R.CheckEqual("the column focused by the click", Column(field.c_str())->Index(),
                 Controller()->FocusedItem() ? Controller()->FocusedItem()->Index() : -1);
    if (f2) {
      Key(VK_F2);
      R.Check(Editing()->IsEditing(), "F2 opened no editor on " + field);
      Editing()->Edit()->SelectAll();
    }
    TypeText(typed);
    R.Check(Editing()->IsEditing(), "typing opened no editor on " + field);
    const bool accepted = close != Escape && !refused;
    const std::string textBefore = EditorText();
    switch (close) {
      case Enter: Key(VK_RETURN); break;
      case Tab: Key(VK_TAB); break;
      case OtherRow: Click(other, {}); break;
      case Escape: Key(VK_ESCAPE); break;
    }
    if (refused && close != Escape) {
      R.CheckEqual("the errors told that '" + typed + "' is refused in " + field, 1,
                   static_cast<int>(Boxes.Boxes.size()));
      if (!Boxes.Boxes.empty())
        R.Check(Boxes.Boxes.back().Text.find(typed) != std::string::npos ||
                    Boxes.Boxes.back().Text.find("valid") != std::string::npos,
                "the error does not say what was refused: " + Boxes.Boxes.back().Text);
      Boxes.Boxes.clear();
      R.Check(Editing()->IsEditing(), "the editor closed over the refused '" + typed + "'");
      R.CheckEqual("the text the editor keeps", textBefore, EditorText());
      R.CheckEqual("the record focused while the error shows", id, FocusedPersonId());
      Key(VK_ESCAPE);
    }
    // What the path left pending is settled as the user would.
    if (Editing()->IsEditing()) Key(accepted ? VK_RETURN : VK_ESCAPE);
    if (DataSet->State() != dsBrowse) ClickNavigator(accepted ? nbPost : nbCancel);
    if (accepted) *Person(id) = after;
    Forget();
    if (close == OtherRow && !refused) FocusedId = other;
    CheckAll();
  }

  // --- Footers and group footers -----------------------------------------------------------------------

  // The footer and the group footers shown, each with the sum of AGE and
  // the count of ID, or hidden again; the texts are checked after every
  // step while they show (see CheckFooters).
  void ShowOrHideTheFooters() {
    if (FGridMode) return;
    if (!FootersShown) {
      R.Step("the footer and the group footers shown in code, with SUM(AGE) and COUNT(ID)");
      TcxDataSummary& summary = View->DataController()->Summary();
      summary.BeginUpdate();
      for (TcxDataSummaryItems* items : std::initializer_list<TcxDataSummaryItems*>{
               summary.FooterSummaryItems(), summary.DefaultGroupSummaryItems()}) {
        items->Clear();
        AddSum(items, "ID", skCount, "Count 0");
        if (Column("AGE")) AddSum(items, "AGE", skSum, "Sum 0");
      }

      summary.EndUpdate();
      View->OptionsView()->SetFooter(true);
      View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
      FootersShown = true;
    } else {
      R.Step("the footer and the group footers hidden in code");
      View->OptionsView()->SetFooter(false);
      View->OptionsView()->SetGroupFooters(gfInvisible);
      FootersShown = false;
    }
    CheckAll();
  }

  void AddSum(TcxDataSummaryItems* items, const char* field, TcxSummaryKind kind, const char* format) {
    TcxDataSummaryItem* item = items->Add();
    item->SetItemLink(Column(field));
    item->SetKind(kind);
    item->SetFormat(format);
    if (items != View->DataController()->Summary().FooterSummaryItems()) item->SetPosition(spFooter);
  }

  // The texts a footer shows for the people given: the count of them, and
  // the sum of their ages, a missing age adding nothing (none for no one).
  std::pair<std::string, std::string> FooterTexts(const std::vector<const TPeopleTable::TPerson*>& people) const {
    int sum = 0;
    for (const auto* p : people)
      if (p->Age >= 0) sum += p->Age;
    return {"Count " + std::to_string(people.size()), people.empty() ? "" : "Sum " + std::to_string(sum)};
  }

  // The footer's cells show the count and sum over the people the filter
  // lets through; each group footer laid out shows them over its group.
  void CheckFooters() {
    if (!FootersShown || FGridMode) return;
    std::vector<const TPeopleTable::TPerson*> passing;
    for (const TPeopleTable::TPerson& p : People)
      if (Passes(p)) passing.push_back(&p);
    const auto [count, sum] = FooterTexts(passing);
    // The sums went with the column they were set on: a column made anew
    // has none.
    const bool withAge = HasAge && Column("AGE") && Column("AGE")->VisibleIndex() >= 0 &&
                         View->DataController()->Summary().FooterSummaryItems()->IndexOfItemLink(Column("AGE")) >= 0;
    auto* footer = dynamic_cast<TcxGridFooterViewInfo*>(Info()->FooterViewInfo());
    R.Check(footer != nullptr, "the view shows no footer");
    R.CheckEqual("the footer's count", count, footer->Cells(Column("ID")->VisibleIndex())->Text);
    if (withAge) R.CheckEqual("the footer's sum", sum, footer->Cells(Column("AGE")->VisibleIndex())->Text);
    if (!Grouped || GroupsCollapsed) return;
    TcxGridRowsViewInfo* rows = Info()->RowsViewInfo();
    for (int i = 0; rows && i < rows->RowCount(); ++i) {
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(i));
      if (!row || !row->Calculated || !row->GridRecord()) continue;
      TcxGridRowFootersViewInfo* footers = row->CalculatedFootersViewInfo();
      const int id = IdOfRow(row->GridRecord()->Index());
      if (!footers || id < 0) continue;
      std::vector<const TPeopleTable::TPerson*> group;
      for (const auto* p : passing)
        if (Compare(*p, *Person(id), GroupField) == 0) group.push_back(p);
      const auto [groupCount, groupSum] = FooterTexts(group);
      const std::string where = " of the group of " + std::to_string(id);
      R.CheckEqual("the group footers" + where, 1, footers->Count());
      TcxGridRowFooterViewInfo* groupFooter = footers->Items(0);
      R.CheckEqual("the count" + where, groupCount, groupFooter->Cells(Column("ID")->VisibleIndex())->Text);
      if (withAge) R.CheckEqual("the sum" + where, groupSum, groupFooter->Cells(Column("AGE")->VisibleIndex())->Text);
    }
  }

  // --- The filter as a user sets it ----------------------------------------------------------------------

  // The filter button on NAME's header clicked and an entry of its list
  // picked with the keys (Home, Down to it, Enter): a name keeps only the
  // people of that name and turns the filter on; (All) takes NAME's
  // conditions away. Or, while the filter bar shows (the filter has
  // conditions), its close button clicked (every condition goes) or its
  // check box (the filter turned off or on).
  void FilterAsAUserDoes() {
    if (FGridMode) return;
    const bool hasConditions = FFilter != TFilterKind::None || !FPickedName.empty() || !FDialogConditions.empty();
    if (hasConditions && R.Chance(40)) return ClickTheFilterBar();
    std::vector<std::string> entries = {"(All)"};
    for (const TPeopleTable::TPerson& p : People) entries.push_back(p.Name);
    const std::string entry = R.Pick(entries);
    R.Step("the filter button of NAME's header clicked, '" + entry + "' picked with the keys");
    PickFromTheFilterList("NAME", entry);
    // The pick replaces NAME's conditions; the others stay.
    if (FFilter == TFilterKind::NameNot) FFilter = TFilterKind::None;
    std::erase_if(FDialogConditions, [](const TCondition& c) { return c.Field == "NAME"; });
    FPickedName = entry == "(All)" ? std::string() : entry;
    if (!FPickedName.empty()) FFilterOff = false;
    Forget();
    CheckAll();
  }

  // The filter button on `field`'s header clicked, as a hand does, and
  // `entry` of its list picked with the keys (Home, Down to it, Enter).
  void PickFromTheFilterList(const char* field, const std::string& entry) {
    // The mouse comes over the header first, as a hand brings it.
    auto button = [&]() -> TcxGridColumnHeaderFilterButtonViewInfo* {
      TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
      for (int i = 0; header && i < header->Count(); ++i)
        if (header->Items(i)->Column() == Column(field)) {
          MouseMove(View->GetSite(), Centre(header->Items(i)->Bounds));
          PumpMessages();
          return static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(
              header->Items(i)->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass()));
        }
      return nullptr;
    };
    Activate();
    Controller()->MakeItemVisible(Column(field));
    PumpMessages();
    button();
    TcxGridColumnHeaderFilterButtonViewInfo* filterButton = button();
    R.Check(filterButton != nullptr && !IsRectEmpty(filterButton->Bounds),
            std::string(field) + "'s header shows no filter button");
    const TPoint at = Centre(filterButton->Bounds);
    // The cursor itself is brought over the button, not only the posted
    // moves: the button takes a press only while hot, and it stops being
    // hot as soon as its mouse-leave timer finds the cursor elsewhere,
    // which a loaded machine gives the timer time to do between the move
    // and the press. The cursor goes back afterwards: Wine moves the mouse
    // to it when a later press captures the mouse.
    POINT cursor{}, screen{at.X, at.Y};
    GetCursorPos(&cursor);
    ClientToScreen(View->GetSite()->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    MouseMove(View->GetSite(), at);
    PumpMessages();
    MouseDown(View->GetSite(), mbLeft, at, {});
    // A loaded machine may take a while to show the list.
    TcxGridFilterPopup* popup = nullptr;
    PumpUntil([&] {
      popup = cxGridFilterPopup(View, false);
      return popup && popup->IsVisiblePopup();
    });
    R.Check(popup && popup->IsVisiblePopup(), "the filter button opened no list");
    // The button is let go: till then the grid holds the mouse, and takes
    // every key and click meant for the list or a dialog it opens.
    MouseUp(View->GetSite(), mbLeft, at, {});
    SetCursorPos(cursor.x, cursor.y);
    R.Check(popup->IsVisiblePopup(), "the filter list closed when the button was let go");
    const std::vector<std::string>& texts = popup->Texts();
    const auto found = std::find(texts.begin(), texts.end(), entry);
    R.Check(found != texts.end(), "the filter list shows no '" + entry + "': " + Join(texts));
    HWND list = popup->ListBox()->InnerListBox()->Handle();
    SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    for (auto i = texts.begin(); i != found; ++i) SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
    PumpMessages();
    R.Check(!popup->IsVisiblePopup(), "the filter list stays open after Enter");
  }

  // The fields the filter's conditions name, one entry a condition.
  std::vector<std::string> ConditionFields() const {
    std::vector<std::string> fields;
    if (FFilter == TFilterKind::IdAbove) fields.push_back("ID");
    if (FFilter == TFilterKind::NameNot || !FPickedName.empty()) fields.push_back("NAME");
    if (FFilter == TFilterKind::AgeAbove) fields.push_back("AGE");
    for (const TCondition& c : FDialogConditions) fields.push_back(c.Field);
    return fields;
  }

  // A condition on `field` as a user sets it in a dialog.
  TCondition DrawCondition(const std::string& field) {
    TCondition c{field};
    if (field == "NAME") {
      const TcxFilterOperatorKind operators[] = {fokEqual, fokNotEqual, fokLike};
      c.Operator = R.Pick(std::vector<TcxFilterOperatorKind>(std::begin(operators), std::end(operators)));
      const std::string name = People.empty() || R.Chance(10) ? R.Pick(kNames) + "z" : R.Pick(People).Name;
      c.Value = c.Operator == fokLike ? name.substr(0, 1) + "%" : name;
    } else {
      const TcxFilterOperatorKind operators[] = {fokEqual, fokGreater, fokLess};
      c.Operator = R.Pick(std::vector<TcxFilterOperatorKind>(std::begin(operators), std::end(operators)));
      c.Value = std::to_string(c.Operator == fokEqual && !People.empty() && People.front().Age >= 0 && R.Chance(50)
                                   ? R.Pick(People).Age
                                   : static_cast<int>(R.Between(20, 60)));
    }
    return c;
  }

  // `open` run with the modal form service handing the first form shown
  // to `answer`, which must find it a TDialog: what `answer` raises is
  // raised here once `open` is done, and the dialog is shown exactly once.
  template <class TDialog>
  void AnswerTheDialog(const std::string& missing, const std::function<void()>& open,
                       const std::function<TModalResult(TDialog*)>& answer) {
    TScriptedModalForms forms;
    std::exception_ptr failed;
    forms.OnShow = [&](TCustomForm* form, int round) -> TModalResult {
      if (round > 0) return mrCancel;
      try {
        auto* dialog = dynamic_cast<TDialog*>(form);
        R.Check(dialog != nullptr, missing + " but a " + form->ClassName());
        return answer(dialog);
      } catch (...) {
        failed = std::current_exception();
        return mrCancel;
      }
    };
    open();
    if (failed) std::rethrow_exception(failed);
    R.CheckEqual("the dialogs shown", 1, forms.Shown);
  }

  // NAME's or AGE's filter button clicked and (Custom...) picked with the
  // keys: while every condition of the filter names a field of its own,
  // the custom filter dialog opens for the field, with its condition if
  // it has one; an operator is chosen in its list with the keys, a value
  // typed over the one shown, and the dialog closed by a click on OK or
  // Cancel, Enter or Esc. OK replaces the field's conditions and turns the
  // filter on. Otherwise the filter box opens (see FilterWithTheFilterBox).
  void FilterWithTheCustomDialog() {
    if (FGridMode) return;
    std::vector<std::string> fields = {"NAME"};
    if (HasAge && Column("AGE")) fields.push_back("AGE");
    const std::string field = R.Pick(fields);
    std::vector<std::string> named = ConditionFields();
    std::sort(named.begin(), named.end());
    if (std::adjacent_find(named.begin(), named.end()) != named.end()) return FilterWithTheFilterBox(field);
    const TCondition c = DrawCondition(field);
    enum { OkClicked, EnterPressed, CancelClicked, EscPressed };
    const char* closes[] = {"a click on OK", "Enter", "a click on Cancel", "Esc Esc"};
    const int close = static_cast<int>(R.Below(4));
    const bool accepted = close == OkClicked || close == EnterPressed;
    R.Step("the filter button of " + field + "'s header clicked, (Custom...) picked with the keys, '" + c.Text() +
           "' set, closed by " + closes[close]);
    AnswerTheDialog<TcxFilterDialog>(
        "(Custom...) opened no custom filter dialog", [&] { PickFromTheFilterList(field.c_str(), "(Custom...)"); },
        [&](TcxFilterDialog* dialog) {
          return SetTheConditionInTheCustomDialog(dialog, c, close == OkClicked     ? VK_LBUTTON
                                                             : close == EnterPressed ? VK_RETURN
                                                             : close == CancelClicked ? VK_RBUTTON
                                                                                      : VK_ESCAPE);
        });
    if (accepted) {
      if (field == "NAME") {
        FPickedName.clear();
        if (FFilter == TFilterKind::NameNot) FFilter = TFilterKind::None;
      } else if (FFilter == TFilterKind::AgeAbove) {
        FFilter = TFilterKind::None;
      }
      std::erase_if(FDialogConditions, [&](const TCondition& d) { return d.Field == field; });
      FDialogConditions.push_back(c);
      FFilterOff = false;
    }
    Forget();
    CheckAll();
  }

  // The custom filter dialog shown, the condition set in it with the keys,
  // and the dialog closed: VK_LBUTTON stands for a click on OK, VK_RBUTTON
  // for one on Cancel. The dialog's answer.
  TModalResult SetTheConditionInTheCustomDialog(TcxFilterDialog* dialog, const TCondition& c, uint16_t close) {
    dialog->Show();
    PumpMessages();
    TcxComboBox* operators = dialog->cbOperator1();
    TStrings* entries = static_cast<TcxCustomComboBoxProperties*>(operators->Properties())->Items();
    const int wanted = entries->IndexOf(c.Words());
    R.Check(wanted >= 0, "the dialog offers no '" + c.Words() + "' for " + c.Field);
    R.Check(HoldFocus(operators), "the operator list did not get the keyboard focus");
    // The list opened with F4, walked from its top, the entry taken with
    // Enter.
    PressKey(VK_F4);
    R.Check(operators->DroppedDown(), "F4 opened no list of operators");
    PressKey(VK_HOME);
    for (int i = 0; i < wanted; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    PumpMessages();
    R.Check(!operators->DroppedDown(), "the list of operators stays open after Enter");
    R.CheckEqual("the operator chosen with the keys", wanted, operators->ItemIndex());
    TcxCustomEdit* value = dialog->ValueEdit1();
    R.Check(HoldFocus(value), "the value editor did not get the keyboard focus");
    static_cast<TcxCustomTextEdit*>(value)->SelectAll();
    TypeText(c.Value);
    R.CheckEqual("the value typed", c.Value, static_cast<TcxCustomTextEdit*>(value)->Text());
    if (close == VK_LBUTTON || close == VK_RBUTTON) {
      TcxButton* button = close == VK_LBUTTON ? dialog->btnOK() : dialog->btnCancel();
      MouseClick(button, Centre(button->GetClientRect()));
    } else {
      PressKey(close);
      // The value editor takes the first Esc to undo the typing, as every
      // editor does; the second reaches the dialog.
      PumpMessages();
      if (close == VK_ESCAPE && dialog->ModalResult() == mrNone) PressKey(close);
    }
    PumpMessages();
    R.Check(dialog->ModalResult() != mrNone, "the dialog's close left no answer");
    return dialog->ModalResult();
  }

  // The filter box (the filter builder dialog) opened as a user opens it:
  // the filter bar's Customize button clicked, or (Custom...) picked in
  // NAME's or AGE's filter list while the filter holds two conditions on
  // one field (see FilterWithTheCustomDialog). There, with the keys: Down
  // to the caption that adds a condition, Enter, the field chosen in its
  // list, the operator chosen in its list, the value typed and Enter; then a click on OK or Cancel, or Esc. OK adds the condition
  // beside the others and turns the filter on.
  // `field`: the field whose (Custom...) opens the box; none for the
  // Customize button.
  void FilterWithTheFilterBox(const std::string& field = {}) {
    if (FGridMode) return;
    const bool hasConditions = !ConditionFields().empty();
    if (field.empty() && !hasConditions) return;
    std::vector<std::string> fields = {"NAME"};
    if (HasAge && Column("AGE")) fields.push_back("AGE");
    const TCondition c = DrawCondition(R.Pick(fields));
    enum { OkClicked, CancelClicked, EscPressed };
    const char* closes[] = {"a click on OK", "a click on Cancel", "Esc"};
    const int close = static_cast<int>(R.Below(3));
    R.Step((field.empty() ? std::string("the filter bar's Customize button clicked")
                          : "the filter button of " + field + "'s header clicked, (Custom...) picked with the keys") +
           ", '" + c.Text() + "' added in the filter box, closed by " + closes[close]);
    AnswerTheDialog<TfmFilterControlDialog>(
        "the filter box did not open",
        [&] {
          if (!field.empty()) return PickFromTheFilterList(field.c_str(), "(Custom...)");
          auto* bar = dynamic_cast<TcxGridFilterViewInfo*>(Info()->FilterViewInfo());
          R.Check(bar && bar->GetVisible(), "no filter bar shows over a filter with conditions");
          TcxCustomGridFilterButtonViewInfo* customize = nullptr;
          for (int i = 0; i < bar->ButtonsViewInfo()->Count(); ++i)
            if (auto* b = dynamic_cast<TcxGridFilterCustomizeButtonViewInfo*>(bar->ButtonsViewInfo()->Items(i)))
              customize = b;
          R.Check(customize && customize->GetVisible(), "the filter bar shows no Customize button");
          Activate();
          Press(Centre(customize->Bounds), {});
        },
        [&](TfmFilterControlDialog* dialog) {
          return AddAConditionInTheFilterBox(dialog, c, close == OkClicked       ? VK_LBUTTON
                                                        : close == CancelClicked ? VK_RBUTTON
                                                                                 : VK_ESCAPE);
        });
    if (close == OkClicked) {
      FDialogConditions.push_back(c);
      FFilterOff = false;
    }
    Forget();
    CheckAll();
  }

  // The filter box shown, a condition added with the keys, and the box
  // closed: VK_LBUTTON stands for a click on OK, VK_RBUTTON for one on
  // Cancel. The box's answer.
  TModalResult AddAConditionInTheFilterBox(TfmFilterControlDialog* dialog, const TCondition& c, uint16_t close) {
    dialog->Show();
    PumpMessages();
    TcxCustomFilterControl* box = dialog->FilterControl();
    R.Check(HoldFocus(box), "the filter box did not get the keyboard focus");
    for (int i = 0; i <= box->RowCount() + 1 && box->FocusedInfo().HitTest != fhtAddCondition; ++i)
      PressKey(VK_DOWN);
    R.Check(box->FocusedInfo().HitTest == fhtAddCondition, "Down never came to the caption that adds a condition");
    const int rows = box->RowCount();
    PressKey(VK_RETURN);
    R.CheckEqual("the filter box's rows after Enter on the caption", rows + 1, box->RowCount());
    // A choice moves the focus on to the next part.
    ChooseInTheFilterBox(box, "the field", c.Field, fhtItem);
    ChooseInTheFilterBox(box, "the operator", c.Words(), fhtOperator);
    R.Check(box->FocusedInfo().HitTest == fhtValue, "the operator's choice did not move on to the value");
    TypeText(c.Value);
    R.CheckEqual("the filter box's state while the value is typed", fcsEditingValue, box->State());
    PressKey(VK_RETURN);
    R.CheckEqual("the filter box's state after Enter", fcsNormal, box->State());
    if (close == VK_LBUTTON || close == VK_RBUTTON) {
      TcxButton* button = close == VK_LBUTTON ? dialog->btOk() : dialog->btCancel();
      MouseClick(button, Centre(button->GetClientRect()));
    } else {
      PressKey(close);
    }
    PumpMessages();
    R.Check(dialog->ModalResult() != mrNone, "the filter box's close left no answer");
    return dialog->ModalResult();
  }

  // Enter on the focused part of the new condition opens its list; the
  // entry is walked to from the list's top and taken with Enter.
  void ChooseInTheFilterBox(TcxCustomFilterControl* box, const std::string& what, const std::string& entry,
                            TcxFilterControlHitTest part) {
    R.CheckEqual("the part of the condition focused for " + what, static_cast<int>(part),
                 static_cast<int>(box->FocusedInfo().HitTest));
    PressKey(VK_RETURN);
    R.Check(box->State() != fcsNormal && box->DropDownList()->DroppedDown(), "Enter opened no list for " + what);
    TStrings* entries = box->DropDownList()->Properties()->Items();
    const int wanted = entries->IndexOf(entry);
    R.Check(wanted >= 0, "the list for " + what + " offers no '" + entry + "'");
    PressKey(VK_HOME);
    for (int i = 0; i < wanted; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    PumpMessages();
    R.CheckEqual("the filter box's state after " + what + " was chosen", fcsNormal, box->State());
  }

  void ClickTheFilterBar() {
    const bool close = R.Chance(40);
    R.Step(std::string("the filter bar's ") + (close ? "close button" : "check box") + " clicked");
    auto* bar = dynamic_cast<TcxGridFilterViewInfo*>(Info()->FilterViewInfo());
    R.Check(bar && bar->GetVisible(), "no filter bar shows over a filter with conditions");
    Activate();
    Press(Centre(bar->ButtonsViewInfo()->Items(close ? 0 : 1)->Bounds), {});
    if (close) {
      FFilter = TFilterKind::None;
      FPickedName.clear();
      FDialogConditions.clear();
    } else {
      FFilterOff = !FFilterOff;
    }
    Forget();
    CheckAll();
  }

  // --- Scenarios of faults found from outside ------------------------------------------------------------

  // 3's notes expanded and its first note focused with the keyboard focus
  // there; the run then ends, unbinding the people's dataset under it.
  void FocusANoteAndEnd() {
    R.Step("expand 3's notes, focus its first note; the people unbound");
    const int row = RowOf(3);
    const int record = View->DataController()->GetRowInfo(row).RecordIndex;
    View->ViewData()->Records(row)->Expand(false);
    PumpMessages();
    auto* notes = dynamic_cast<TcxGridDBTableView*>(View->DataController()->GetDetailLinkObject(record, 0));
    R.Check(notes != nullptr, "the person's row shows no notes");
    notes->SetFocused(true);
    R.Check(notes->Controller()->FocusRecordWithSelection(0, true), "the note's row takes no focus");
    R.Check(HoldFocus(notes->GetSite()), "the notes' window did not get the keyboard focus");
    PumpMessages();
  }

  // ID > 4 filtered, 5's notes expanded, its first note clicked and
  // Ctrl+Del there: note 51 goes, not a note the shared notes dataset
  // stood on.
  void DeleteANoteInANewDetail() {
    R.Step("filter in code: ID > 4");
    TcxDataFilterCriteria& filter = View->DataController()->Filter();
    filter.BeginUpdate();
    filter.Root()->Clear();
    filter.AddItem(nullptr, Column("ID"), fokGreater, Variant(4));
    filter.SetActive(true);
    FFilter = TFilterKind::IdAbove;
    FNumber = 4;
    filter.EndUpdate();
    Forget();
    CheckAll();
    DeleteNotes(5);
  }

  // Eve as old as Ann and Bob's group after Cid's, the rows grouped by
  // AGE, Cid's only note deleted with Ctrl+Del: Cid's notes view reloads
  // empty, and the other notes views, which held back while it loaded,
  // then follow the shared notes dataset's move and lay out the grid.
  void DeleteAPersonsOnlyNoteUnderGroups() {
    R.Step("Eve 25 and Bob 37 years old, notes 21, 31, 51 and 52 alone in the table, group by AGE in code, every "
           "group expanded");
    Person(5)->Age = 25;
    Person(2)->Age = 37;
    std::erase_if(Notes, [](const TPeopleTable::TNote& n) { return n.Id != 21 && n.Id != 31 && n.PersonId != 5; });
    Open(false);
    Column("AGE")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    Grouped = true;
    GroupField = "AGE";
    GroupsCollapsed = false;
    Forget();
    CheckAll();
    DeleteNotes(3);
  }

  // Grid mode, the rows grouped by NAME, every group expanded: the first
  // group row collapsed in code and expanded again.
  void CollapseAGroupInGridMode() {
    R.Step("group by NAME in code, every group expanded");
    Column("NAME")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    Grouped = true;
    GroupField = "NAME";
    GroupsCollapsed = false;
    Forget();
    CheckAll();
    CollapseAndExpandAGroup(0);
  }

  // A second session renames Cid and commits; 2 clicked, 3 Shift+clicked,
  // Cid's record read again: the row shows the new name; then the
  // navigator's Refresh keeps 3 focused and both selected.
  void ReadARenamedRecordAgainAndRefresh() {
    R.Step("a second session renames 3 'Zoe', click 2, Shift+click 3, the record read again");
    Table->WriteElsewhere(3, "Zoe");
    Click(2, {});
    Click(3, TShiftState{ssShift});
    Table->RefreshRecord();
    PumpMessages();
    Person(3)->Name = "Zoe";
    Selected = {2, 3};
    SelectionKnown = true;
    Anchor = 2;
    FocusedId = 3;
    CheckAll();
    R.Step("the navigator's Refresh");
    ClickNavigator(nbRefresh);
    CheckAll();
  }

  // A person inserted before 1 and posted, the filter button of NAME's
  // header picking the new name, and the dataset refreshed in code: the
  // query reads the new person back after the others, by ID, and the focus
  // stays on them, the one row shown.
  void InsertFilterToItAndRefresh() {
    const int id = NextId++;
    const std::string name = "Even";
    R.Step("insert " + std::to_string(id) + " '" + name + "' before 1 with the navigator's Insert, posted");
    Click(1, {});
    ClickNavigator(nbInsert);
    R.CheckEqual("the dataset's state after Insert", dsInsert, DataSet->State());
    EnterText("ID", std::to_string(id));
    EnterText("NAME", name);
    if (Editing()->IsEditing()) Key(VK_RETURN);
    ClickNavigator(nbPost);
    People.insert(People.begin() + (Person(1) - People.data()), {id, name, -1});
    Forget();
    FocusedId = id;
    CheckAll();
    R.Step("the filter button of NAME's header clicked, '" + name + "' picked with the keys");
    PickFromTheFilterList("NAME", name);
    FPickedName = name;
    FFilterOff = false;
    Forget();
    FocusedId = id;
    CheckAll();
    R.Step("the dataset refreshed in code");
    DataSet->Refresh();
    PumpMessages();
    if (FOracle) SortPeopleById();
    Forget();
    FocusedId = id;
    CheckAll();
  }

  // NAME sorted descending, 6 clicked, 4 Shift+clicked, Ctrl+Del: 4, 5
  // and 6 go, no other.
  void DeleteARangeOfSortedRows() {
    R.Step("click the header of NAME twice");
    SortByHeader("NAME", {});
    SortByHeader("NAME", {});
    R.Step("click 6, Shift+click 4");
    Click(6, {});
    Click(4, TShiftState{ssShift});
    Selected = {4, 5, 6};
    SelectionKnown = true;
    FocusedId = 4;
    CheckAll();
    DeleteSelected();
  }

  // ID > 2 filtered, 3, 4 and 6 Ctrl+clicked, Ctrl+Del: those go, not 2.
  void DeleteCtrlClickedRowsOfAFilter() {
    R.Step("filter in code: ID > 2");
    TcxDataFilterCriteria& filter = View->DataController()->Filter();
    filter.BeginUpdate();
    filter.Root()->Clear();
    filter.AddItem(nullptr, Column("ID"), fokGreater, Variant(2));
    filter.SetActive(true);
    FFilter = TFilterKind::IdAbove;
    FNumber = 2;
    filter.EndUpdate();
    R.Step("click 3, Ctrl+click 4 and 6");
    Click(3, {});
    Click(4, TShiftState{ssCtrl});
    Click(6, TShiftState{ssCtrl});
    Selected = {3, 4, 6};
    SelectionKnown = true;
    FocusedId = 6;
    CheckAll();
    DeleteSelected();
  }

  // A layout stored with AGE > 30 AND NAME <> 'Cid', restored over the
  // table without AGE: the rows but Cid show.
  void RestoreALayoutWithoutAge(bool keepColumn) {
    R.Step("filter in code: AGE > 30 AND NAME <> 'Cid'");
    TcxDataFilterCriteria& filter = View->DataController()->Filter();
    filter.BeginUpdate();
    filter.Root()->Clear();
    filter.AddItem(nullptr, Column("AGE"), fokGreater, Variant(30));
    filter.AddItem(nullptr, Column("NAME"), fokNotEqual, Variant(std::string("Cid")));
    filter.SetActive(true);
    filter.EndUpdate();
    PumpMessages();
    R.CheckEqual("the rows shown", "2,4,5,6", Join(ShownIds()));
    R.Step(std::string("store the layout, AGE dropped from the table") + (keepColumn ? "" : " and the view") +
           ", restore the layout");
    TTestLayoutStore store(true);
    TStoredSection stored = store.Store(View, {gsoUseFilter});
    HasAge = false;
    if (!keepColumn) delete Column("AGE");
    Open(false);
    store.Restore(View, stored, {gsoUseFilter});
    FFilter = TFilterKind::NameNot;
    FName = "Cid";
    Forget();
    CheckAll();
    R.Check(Column("AGE") == nullptr || keepColumn, "the restore made a column for AGE, which is not there");
  }

  // Bob renamed Zed, the rows sorted by AGE, then NAME, then ID; the
  // layout stored and restored over the table without AGE: the rows sorted
  // by NAME, then ID, as stored.
  void RestoreASortWithoutAge() {
    R.Step("Bob renamed Zed in the table; click the header of AGE, Shift+click the headers of NAME and ID");
    Person(2)->Name = "Zed";
    Open(false);
    SortByHeader("AGE", {});
    SortByHeader("NAME", TShiftState{ssShift});
    SortByHeader("ID", TShiftState{ssShift});
    CheckAll();
    R.Step("store the layout, AGE dropped from the table and the view, restore the layout");
    TTestLayoutStore store(true);
    TStoredSection stored = store.Store(View, {gsoUseFilter});
    HasAge = false;
    delete Column("AGE");
    std::erase_if(Sorting, [](const auto& e) { return e.first == "AGE"; });
    Open(false);
    store.Restore(View, stored, {gsoUseFilter});
    Forget();
    CheckAll();
  }

  // A note typed in person 2's notes, which then collapse in code through
  // the data controller, or 2's group collapses: the note is posted, no
  // editor is left, the row collapsed is focused. Sorted by NAME descending
  // or grouped by NAME, 2's row index is not its record's.
  enum class TArrangement { AsStored, SortedDown, Grouped };
  void CollapseANoteBeingTyped(TArrangement arrangement) {
    if (arrangement == TArrangement::SortedDown) {
      R.Step("click the header of NAME twice");
      SortByHeader("NAME", {});
      SortByHeader("NAME", {});
    } else if (arrangement == TArrangement::Grouped) {
      R.Step("group by NAME in code, every group expanded");
      Column("NAME")->SetGroupIndex(0);
      View->ViewData()->Expand(true);
      Grouped = true;
      GroupField = "NAME";
      GroupsCollapsed = false;
    }
    const bool group = arrangement == TArrangement::Grouped;
    R.Step(std::string("type 'Zed' into note 22 of 2, collapse ") +
           (group ? "2's group" : "with ChangeDetailExpanding"));
    const int record = View->DataController()->GetRowInfo(RowOf(2)).RecordIndex;
    View->ViewData()->Records(RowOf(2))->Expand(false);
    PumpMessages();
    auto* notes = dynamic_cast<TcxGridDBTableView*>(View->DataController()->GetDetailLinkObject(record, 0));
    R.Check(notes != nullptr, "the person's row shows no notes");
    notes->SetFocused(true);
    notes->Controller()->FocusRecordWithSelection(0, true);
    R.Check(notes->Controller()->FocusRecordWithSelection(1, true), "note 22 takes no focus");
    TcxGridEditingController* editing = EditFocusedNote(notes);
    TypeText("Zed");
    const int groupRow = RowOf(2) - 1;
    if (group) View->ViewData()->Records(groupRow)->Collapse(false);
    else View->DataController()->ChangeDetailExpanding(record, false);
    PumpMessages();
    CheckTheNoteCollapsed(group, groupRow, record, notes, editing, 2, 22, "Zed");
  }

  // Every person's notes expanded, 6's name typed and closed by a click on
  // the ID header (the post makes the notes views again only for the rows
  // laid out), then a person inserted: its row comes at the top, where the
  // first people's notes views are made while the insert waits for typing.
  void InsertWhileNotesViewsAreMade() {
    R.Step("every person's notes expanded");
    View->ViewData()->Expand(true);
    PumpMessages();
    R.Step("type 'Fax' into 6's name, closed by a click on the header of ID");
    Click(6, {});
    Controller()->SetFocusedItem(Column("NAME"));
    Key(VK_F2);
    R.Check(Editing()->IsEditing(), "F2 opened no editor");
    Editing()->Edit()->SelectAll();
    TypeText("Fax");
    SortByHeader("ID", {});
    if (Editing()->IsEditing()) Key(VK_RETURN);
    if (DataSet->State() != dsBrowse) ClickNavigator(nbPost);
    Person(6)->Name = "Fax";
    Forget();
    CheckAll();
    R.Step("insert 7 'Ivyn', posted");
    ClickNavigator(nbInsert);
    R.CheckEqual("the dataset's state after Insert", dsInsert, DataSet->State());
    EnterText("ID", "7");
    R.CheckEqual("the dataset's state after the ID", dsInsert, DataSet->State());
    EnterText("NAME", "Ivyn");
    ClickNavigator(nbPost);
    People.push_back({7, "Ivyn", -1});
    NextId = 8;
    Forget();
    CheckAll();
  }

  // Cid and Eve renamed Ann, the rows grouped by NAME, the second Ann
  // clicked and every group collapsed in code: no person's row shows.
  void CollapseTheGroupOfAFocusedRecord() {
    R.Step("Cid and Eve renamed Ann in the table, group by NAME in code, every group expanded");
    Person(3)->Name = "Ann";
    Person(5)->Name = "Ann";
    Open(false);
    Column("NAME")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    Grouped = true;
    GroupField = "NAME";
    GroupsCollapsed = false;
    Forget();
    CheckAll();
    R.Step("click 3, collapse every group in code");
    Click(3, {});
    View->ViewData()->Collapse(true);
    GroupsCollapsed = true;
    Forget();
    CheckAll();
  }

  // Ann and Cid both named Ann, grouped by NAME, every group expanded; a
  // name typed into Ann's row and posted moves the person leading the
  // group: the group left stays expanded and the focus stays on her, in a
  // group of her own or in Bob's.
  void MoveTheFirstOfAGroupByATypedName(const char* typed) {
    R.Step("Cid renamed Ann in the table, group by NAME in code, every group expanded");
    Person(3)->Name = "Ann";
    Open(false);
    Column("NAME")->SetGroupIndex(0);
    View->ViewData()->Expand(true);
    Grouped = true;
    GroupField = "NAME";
    GroupsCollapsed = false;
    Forget();
    CheckAll();
    R.Step("type '" + std::string(typed) + "' into 1's name, closed by the navigator's Post");
    Click(1, {});
    Controller()->SetFocusedItem(Column("NAME"));
    Key(VK_F2);
    R.Check(Editing()->IsEditing(), "F2 opened no editor");
    Editing()->Edit()->SelectAll();
    TypeText(typed);
    ClickNavigator(nbPost);
    Person(1)->Name = typed;
    Forget();
    FocusedId = 1;
    CheckAll();
  }

  // NAME sorted, 'Zed' typed into Ann's name, the navigator's First: the
  // name is posted and Bob, now the first, focused; then 'Abe' typed into
  // Zed's name, now the last, and Last: Fay, now the last, focused.
  void TypeANameThatSortsAwayAndGoToAnEnd() {
    R.Step("click the header of NAME");
    SortByHeader("NAME", {});
    CheckAll();
    const struct {
      int id;
      const char* typed;
      int button;
      int focused;
    } moves[] = {{1, "Zed", nbFirst, 2}, {1, "Abe", nbLast, 6}};
    for (const auto& m : moves) {
      R.Step("type '" + std::string(m.typed) + "' into " + std::to_string(m.id) + "'s name, closed by the navigator's " +
             (m.button == nbFirst ? "First" : "Last"));
      Click(m.id, {});
      Controller()->SetFocusedItem(Column("NAME"));
      Key(VK_F2);
      R.Check(Editing()->IsEditing(), "F2 opened no editor");
      Editing()->Edit()->SelectAll();
      TypeText(m.typed);
      ClickNavigator(m.button);
      Person(m.id)->Name = m.typed;
      Forget();
      FocusedId = m.focused;
      CheckAll();
    }
  }

  // A character beyond the first plane typed into Bob's name, its two
  // halves queued for the grid before the editor takes the focus, then
  // Enter and the navigator's Post: the name is that character.
  void StartANameByACharacterBeyondTheFirstPlane() {
    const std::string typed = "\xF0\x9F\x98\x80";
    R.Step("type '" + typed + "' into 2's name, its halves queued, closed by Enter");
    Click(2, {});
    Controller()->SetFocusedItem(Column("NAME"));
    for (wchar_t unit : Utf8ToWide(typed)) PostMessageW(View->GetSite()->Handle(), WM_CHAR, unit, 1);
    PumpMessages();
    R.Check(Editing()->IsEditing(), "the typed character opened no editor");
    R.CheckEqual("the editor's text", typed, EditorText());
    Key(VK_RETURN);
    ClickNavigator(nbPost);
    Person(2)->Name = typed;
    Forget();
    FocusedId = 2;
    CheckAll();
  }

  // Cid focused and then hidden by a filter: the navigator's First goes to
  // the first row, and, Cid hidden again, Prior to the last.
  void NavigateWithNoRecordFocused() {
    const struct {
      int button;
      const char* name;
      int focused;
    } moves[] = {{nbFirst, "First", 1}, {nbPrior, "Prior", 6}};
    for (const auto& m : moves) {
      R.Step(std::string("click 3, filter in code: NAME <> 'Cid', the navigator's ") + m.name);
      Click(3, {});
      TcxDataFilterCriteria& filter = View->DataController()->Filter();
      filter.BeginUpdate();
      filter.Root()->Clear();
      filter.AddItem(nullptr, Column("NAME"), fokNotEqual, Variant(std::string("Cid")));
      filter.SetActive(true);
      FFilter = TFilterKind::NameNot;
      FName = "Cid";
      filter.EndUpdate();
      PumpMessages();
      R.CheckEqual("the record focused under the filter", -1, FocusedPersonId());
      ClickNavigator(m.button);
      Forget();
      FocusedId = m.focused;
      CheckAll();
      filter.SetActive(false);
      FFilter = TFilterKind::None;
      PumpMessages();
      Forget();
      CheckAll();
    }
  }

  TModelRun& R;
  TMessageBoxRecorder Boxes;
  std::unique_ptr<TPeopleTable> Table;
  TDataSet* DataSet = nullptr;
  TDataSet* NotesDataSet = nullptr;
  std::unique_ptr<TDataSource> Source, NotesSource, CitySource;
  TFormPtr<TForm> Form;
  TcxGridControl* Grid = nullptr;
  TcxGridDBTableView* View = nullptr;
  TcxGridDBTableView* Pattern = nullptr;

  // The model.
  std::vector<TPeopleTable::TPerson> People;
  std::vector<TPeopleTable::TNote> Notes;
  int NextId = 1;
  bool HasAge = true;
  bool Grouped = false, GroupsCollapsed = false;
  bool FootersShown = false;
  std::string GroupField;
  // The sort the user set: each column's field with its direction
  // (descending when true), in the order added.
  std::vector<std::pair<std::string, bool>> Sorting;
  std::set<int> Selected;
  // Each selected group row, as the people of its group.
  std::set<std::set<int>> SelectedGroups;
  bool SelectionKnown = false;
  int Anchor = -1;
  int FocusedId = -1;

private:
  // After layout and data changes the view may keep or drop its selection
  // and focus: the model knows them again after the next click.
  void Forget() {
    SelectionKnown = false;
    SelectedGroups.clear();
    Anchor = -1;
    FocusedId = -1;
  }

  void SortPeopleById() {
    std::stable_sort(People.begin(), People.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
  }

  // The order of a sorted or grouped column as its header shows it: a
  // grouped column's comes from the sort, ascending when not sorted.
  // 0: none, 1: ascending, 2: descending.
  int SortOrderOf(const std::string& field) const {
    for (const auto& [f, down] : Sorting)
      if (f == field) return down ? 2 : 1;
    return Grouped && GroupField == field ? 1 : 0;
  }

  // A header clicked with `shift`, and the model's sort after it.
  void SortByHeader(const char* field, TShiftState shift) {
    ClickHeader(field, shift);
    auto drop = [&](const std::string& f) {
      std::erase_if(Sorting, [&](const auto& e) { return e.first == f; });
    };
    if (shift.Contains(ssCtrl)) {
      drop(field);
    } else {
      const bool wasAscending = SortOrderOf(field) == 1;
      if (!shift.Contains(ssShift) && !(Grouped && GroupField == field))
        std::erase_if(Sorting, [&](const auto& e) { return !(Grouped && e.first == GroupField); });
      bool found = false;
      for (auto& e : Sorting)
        if (e.first == field) {
          e.second = wasAscending;
          found = true;
        }
      if (!found) Sorting.emplace_back(field, wasAscending);
    }
    Forget();
  }

  static int Compare(const TPeopleTable::TPerson& a, const TPeopleTable::TPerson& b, const std::string& field) {
    if (field == "ID") return a.Id < b.Id ? -1 : a.Id > b.Id;
    if (field == "NAME") return a.Name < b.Name ? -1 : a.Name > b.Name;
    // A missing age comes first.
    if (a.Age < 0 || b.Age < 0) return (a.Age >= 0) - (b.Age >= 0);
    return a.Age < b.Age ? -1 : a.Age > b.Age;
  }

  // The people the filter lets through, in the order the rows show them:
  // by the grouped column, then the sorted ones, then as the dataset holds
  // them. Grid mode shows the dataset's order.
  std::vector<int> ExpectedOrder() const {
    std::vector<const TPeopleTable::TPerson*> rows;
    for (const TPeopleTable::TPerson& p : People)
      if (Passes(p)) rows.push_back(&p);
    std::vector<std::pair<std::string, bool>> keys;
    if (Grouped) keys.emplace_back(GroupField, SortOrderOf(GroupField) == 2);
    for (const auto& e : Sorting)
      if (HasAge || e.first != "AGE") keys.push_back(e);
    if (!FGridMode)
      std::stable_sort(rows.begin(), rows.end(), [&](const auto* a, const auto* b) {
        for (const auto& [field, down] : keys)
          if (int c = Compare(*a, *b, field)) return down ? c > 0 : c < 0;
        return false;
      });
    std::vector<int> ids;
    for (const auto* p : rows) ids.push_back(p->Id);
    return ids;
  }

  // The user scrolls the person's row into sight before working in its
  // notes, or the program focuses the notes wherever the row is: focusing
  // a detail brings its row into sight.
  void ScrollToMaybe(int row) {
    if (!R.Chance(50)) return;
    Controller()->MakeRecordVisible(View->ViewData()->Records(row));
    PumpMessages();
  }

  void AddColumn(const char* field) {
    TcxGridDBColumn* column = View->CreateColumn();
    column->SetName(std::string("Col") + field);
    column->DataBinding()->SetFieldName(field);
  }

  // The dataset (and the notes) made from the model and opened under the
  // view, as a program opens its tables.
  // The people's query reads them by ID; a memory dataset takes them in the
  // model's order, made the same.
  void Open(bool first) {
    SortPeopleById();
    View->DataController()->SetDataSource(nullptr);
    if (Pattern) Pattern->DataController()->SetDataSource(nullptr);
    Source->SetDataSet(nullptr);
    NotesSource->SetDataSet(nullptr);
    CitySource->SetDataSet(nullptr);
    DataSet = Table->MakePeople(People, HasAge);
    CitySource->SetDataSet(Table->MakeCities());
    CitySource->DataSet()->Open();
    Source->SetDataSet(DataSet);
    View->DataController()->SetDataSource(Source.get());
    if (!first) PumpMessages();
    DataSet->Open();
    if (FWithNotes) {
      NotesDataSet = Table->MakeNotes(Notes);
      NotesSource->SetDataSet(NotesDataSet);
      Pattern->DataController()->SetDataSource(NotesSource.get());
      NotesDataSet->Open();
    }
    PumpMessages();
  }

  bool Passes(const TPeopleTable::TPerson& p) const {
    if (FFilterOff) return true;
    if (!FPickedName.empty() && p.Name != FPickedName) return false;
    for (const TCondition& c : FDialogConditions)
      if (!c.Passes(p)) return false;
    switch (FFilter) {
      case TFilterKind::None: return true;
      case TFilterKind::IdAbove: return p.Id > FNumber;
      case TFilterKind::NameNot: return p.Name != FName;
      case TFilterKind::AgeAbove: return p.Age >= 0 && p.Age > FNumber;
    }
    return true;
  }

  bool FilterHidesSomeone() const {
    return std::any_of(People.begin(), People.end(), [&](const auto& p) { return !Passes(p); });
  }

  std::string FilterText() const {
    switch (FFilter) {
      case TFilterKind::None: return "none";
      case TFilterKind::IdAbove: return "ID > " + std::to_string(FNumber);
      case TFilterKind::NameNot: return "NAME <> '" + FName + "'";
      case TFilterKind::AgeAbove: return "AGE > " + std::to_string(FNumber);
    }
    return "";
  }

  TPeopleTable::TPerson* Person(int id) {
    for (auto& p : People)
      if (p.Id == id) return &p;
    throw EModelFault("no person " + std::to_string(id) + " in the model");
  }

  TcxGridDBColumn* Column(const char* field) {
    return static_cast<TcxGridDBColumn*>(View->FindItemByName(std::string("Col") + field));
  }
  TcxCustomGridTableController* Controller() { return View->Controller(); }
  TcxGridEditingController* Editing() { return View->Controller()->EditingController(); }
  // F2 on the text of the focused note, its whole text selected for typing.
  TcxGridEditingController* EditFocusedNote(TcxGridDBTableView* notes) {
    R.Check(notes->Controller()->SetFocusedItem(notes->Columns(1)), "the note's text takes no focus");
    R.Check(HoldFocus(notes->GetSite()), "the notes' window did not get the keyboard focus");
    Key(VK_F2);
    TcxGridEditingController* editing = notes->Controller()->EditingController();
    R.Check(editing->IsEditing(), "F2 opened no editor on the note");
    editing->Edit()->SelectAll();
    return editing;
  }

  int IdOfRow(int row) {
    TcxCustomDataController* data = View->DataController();
    if (row < 0 || row >= data->GetRowCount() || !View->ViewData()->Records(row)->IsDataRowKind()) return -1;
    int record = data->GetRowInfo(row).RecordIndex;
    return record >= 0 ? data->GetValue(record, Column("ID")->Index()).AsInteger() : -1;
  }
  int RowOf(int id) {
    for (int row = 0; row < View->DataController()->GetRowCount(); ++row)
      if (IdOfRow(row) == id) return row;
    return -1;
  }
  // The IDs of the data rows, in row order.
  std::vector<int> ShownIds() {
    std::vector<int> ids;
    for (int row = 0; row < View->DataController()->GetRowCount(); ++row)
      if (int id = IdOfRow(row); id >= 0) ids.push_back(id);
    return ids;
  }
  std::string ShownName(int id) {
    std::string text;
    View->ViewData()->Records(RowOf(id))->GetDisplayText(Column("NAME")->Index(), text);
    return text;
  }
  // The NAME cells' drawn texts of the laid-out data rows, by ID.
  std::vector<std::pair<int, std::string>> DrawnNames() {
    std::vector<std::pair<int, std::string>> names;
    TcxGridDBColumn* name = Column("NAME");
    if (!name || name->VisibleIndex() < 0) return names;
    TcxGridRowsViewInfo* rows = Info()->RowsViewInfo();
    for (int i = 0; rows && i < rows->RowCount(); ++i) {
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(i));
      if (!row || !row->Calculated || !row->GridRecord() || name->VisibleIndex() >= row->CellCount()) continue;
      TcxGridDataCellViewInfo* cell = row->FindCell(name->VisibleIndex());
      const int id = IdOfRow(row->GridRecord()->Index());
      if (cell && cell->Calculated && id >= 0) names.emplace_back(id, cell->Text);
    }
    return names;
  }
  // The people of the selected data rows; group rows are apart.
  std::vector<int> SelectedIds() {
    std::vector<int> ids;
    TcxCustomDataController* data = View->DataController();
    for (int i = 0; i < data->GetSelectedCount(); ++i)
      if (!IsGroupRow(data->GetSelectedRowIndex(i))) ids.push_back(IdOfRow(data->GetSelectedRowIndex(i)));
    return ids;
  }
  bool IsGroupRow(int row) {
    return row >= 0 && row < View->DataController()->GetRowCount() && !View->ViewData()->Records(row)->IsDataRowKind();
  }
  // The people shown under a group row: the data rows up to the next group
  // row, every group being expanded when the model selects.
  std::set<int> GroupMembers(int row) {
    std::set<int> ids;
    for (int r = row + 1; r < View->DataController()->GetRowCount() && !IsGroupRow(r); ++r)
      if (int id = IdOfRow(r); id >= 0) ids.insert(id);
    return ids;
  }
  std::set<std::set<int>> SelectedGroupRows() {
    std::set<std::set<int>> groups;
    TcxCustomDataController* data = View->DataController();
    for (int i = 0; i < data->GetSelectedCount(); ++i)
      if (IsGroupRow(data->GetSelectedRowIndex(i))) groups.insert(GroupMembers(data->GetSelectedRowIndex(i)));
    return groups;
  }
  static std::vector<std::string> GroupsText(const std::set<std::set<int>>& groups) {
    std::vector<std::string> texts;
    for (const std::set<int>& g : groups) texts.push_back("[" + StringReplace(Join(g), ",", " ", rfReplaceAll) + "]");
    return texts;
  }
  // The model's selection after rows `from` to `to` were selected alone.
  // Grid mode selects records alone, no group rows.
  void SelectRowsInModel(int from, int to) {
    Selected.clear();
    SelectedGroups.clear();
    for (int row = from; row <= to; ++row) {
      if (IsGroupRow(row)) {
        if (!FGridMode) SelectedGroups.insert(GroupMembers(row));
      } else if (int id = IdOfRow(row); id >= 0) {
        Selected.insert(id);
      }
    }
  }
  int FocusedPersonId() { return IdOfRow(View->DataController()->GetFocusedRowIndex()); }
  std::string EditorText() {
    auto* edit = Editing()->IsEditing() ? dynamic_cast<TcxCustomTextEdit*>(Editing()->Edit()) : nullptr;
    return edit ? edit->Text() : std::string();
  }

  void Activate() {
    R.Check(TakeBackActivation(Form.get()), "the run's form did not get the activation back");
    PumpMessages();
  }
  void Key(uint16_t key, TShiftState shift = {}) {
    Activate();
    PressKey(key, shift);
    PumpUntil([] { return false; }, 20);
  }
  TcxGridTableViewInfo* Info() {
    auto* info = dynamic_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    R.Check(info != nullptr, "the view has no layout");
    return info;
  }
  void Press(TPoint p, TShiftState shift) {
    MouseDown(View->GetSite(), mbLeft, p, shift);
    MouseUp(View->GetSite(), mbLeft, p, shift);
    PumpMessages();
  }
  static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

  // A click on the ID cell of the person's row, scrolled into view first.
  void Click(int id, TShiftState shift) {
    Activate();
    const int row = RowOf(id);
    R.Check(row >= 0, "no row shows " + std::to_string(id));
    Controller()->MakeRecordVisible(View->ViewData()->Records(row));
    // A cell clicked further right may have scrolled ID out of sight.
    static_cast<TcxGridTableController*>(Controller())->SetLeftPos(0);
    PumpMessages();
    TcxGridRowsViewInfo* rows = Info()->RowsViewInfo();
    for (int i = 0; rows && i < rows->RowCount(); ++i) {
      auto* info = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(i));
      if (!info || info->CellCount() < 1 || info->GridRecord()->Index() != row) continue;
      Press(Centre(info->Cells(0)->Bounds), shift);
      // A click on the focused cell opens its editor after the double-click
      // time, a wait a loaded machine may take before the next step: the
      // model's user moves on at once.
      Editing()->StopEditingByTimer();
      return;
    }
    R.Check(false, "the row of " + std::to_string(id) + " is not laid out");
  }
  // A click on the person's cell of `field`, its row scrolled into view
  // and the cell scrolled into sight.
  void ClickCell(int id, const char* field) {
    Activate();
    const int row = RowOf(id);
    R.Check(row >= 0, "no row shows " + std::to_string(id));
    Controller()->MakeItemVisible(Column(field));
    PumpMessages();
    Controller()->MakeRecordVisible(View->ViewData()->Records(row));
    PumpMessages();
    TcxGridRowsViewInfo* rows = Info()->RowsViewInfo();
    for (int i = 0; rows && i < rows->RowCount(); ++i) {
      auto* info = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(i));
      if (!info || info->GridRecord()->Index() != row) continue;
      TcxGridDataCellViewInfo* cell = info->FindCell(Column(field)->VisibleIndex());
      R.Check(cell != nullptr, std::string("the row of ") + std::to_string(id) + " shows no " + field);
      Press(Centre(cell->Bounds), {});
      Editing()->StopEditingByTimer();
      return;
    }
    R.Check(false, "the row of " + std::to_string(id) + " is not laid out");
  }
  void ClickHeader(const char* field, TShiftState shift) {
    Activate();
    TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
    for (int i = 0; header && i < header->Count(); ++i)
      if (header->Items(i)->Column() == Column(field)) {
        Press(Centre(header->Items(i)->Bounds), shift);
        return;
      }
    R.Check(false, std::string("no header shows ") + field);
  }
  void ClickNavigator(int button) {
    Activate();
    TcxNavigatorViewInfo* navigator = Info()->NavigatorViewInfo();
    R.Check(navigator != nullptr, "the view shows no navigator");
    for (int i = 0; i < navigator->ButtonCount(); ++i) {
      const TcxNavigatorButtonViewInfo& b = navigator->ButtonViewInfo(i);
      if (b.Button && b.Button->DefaultIndex() == button) {
        Press(Centre(b.Bounds), {});
        return;
      }
    }
    R.Check(false, "the navigator shows no button " + std::to_string(button));
  }
  // Typed into the focused record's `field` with F2 and accepted with Enter.
  void EnterText(const char* field, const std::string& text) {
    Controller()->SetFocusedItem(Column(field));
    Key(VK_F2);
    R.Check(Editing()->IsEditing(), std::string("F2 opened no editor on ") + field);
    Editing()->Edit()->SelectAll();
    TypeText(text);
    Key(VK_RETURN);
  }

  bool FOracle, FGridMode, FKeyed, FWithNotes;
  TFilterKind FFilter = TFilterKind::None;
  // The name picked in NAME's filter list, none when empty; the filter
  // turned off with the filter bar's check box (or set off in code).
  std::string FPickedName;
  bool FFilterOff = false;
  // The conditions set in the filter dialogs, each on the filter's root
  // beside the others.
  std::vector<TCondition> FDialogConditions;
  int FNumber = 0;
  std::string FName;
};

void RandomRun(TModelRun& run) {
  const bool oracle = run.Chance(35);
  // Grid mode runs over the people alone (see the table above).
  const bool gridMode = run.Chance(20);
  const bool keyed = run.Chance(40);
  const bool notes = !gridMode && run.Chance(40);
  TPeopleRun people(run, oracle, keyed, notes, false, gridMode);
  people.CheckAll();
  for (size_t step = 0; step < run.Steps(); ++step) {
    const size_t pick = run.Below(100);
    // A delete right after a step that rearranges the rows.
    bool rearranged = false;
    // Clicks come in runs, as a user picks rows: a Shift+click after a
    // Ctrl+click meets the selection the Ctrl+click left.
    if (pick < 18)
      for (size_t i = 0, clicks = run.Between(1, 3); i < clicks; ++i) people.Select();
    else if (pick < 21) people.ResizeAndScroll();
    else if (pick < 31) people.DeleteSelected();
    else if (pick < 38) people.ClickAHeader(), rearranged = true;
    else if (pick < 45) people.SetAFilter(), rearranged = true;
    else if (pick < 51) people.Group(), rearranged = true;
    else if (pick < 61) people.TypeAName();
    else if (pick < 66) people.Insert();
    else if (pick < 71) people.Navigate();
    else if (pick < 75) people.PagesAndBookmarks();
    else if (pick < 79) people.EditWithTheNavigator();
    else if (pick < 84) people.Refresh();
    else if (pick < 89) people.TypeANoteAndCollapse();
    else if (pick < 94) people.DeleteNotes();
    else people.StoreAndRestoreTheLayout(), rearranged = true;
    // The steps added since; drawn on their own so the steps above keep
    // their share.
    const size_t more = run.Below(100);
    if (more < 25) people.TypeAValue();
    else if (more < 30) people.ShowOrHideTheFooters();
    else if (more < 40) people.FilterAsAUserDoes();
    else if (more < 46) people.FilterWithTheCustomDialog();
    else if (more < 50) people.FilterWithTheFilterBox();
    if (rearranged && run.Chance(30)) people.DeleteRightAway();
  }
}

} // namespace

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "dbtableview";
  target.Steps = 40;
  for (const TModuleStep& step : DemoSchemaModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : LookAndFeelModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : EditorsModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : GridModules()) target.Modules.push_back(step);
  target.Run = RandomRun;
  // Fixed runs, each on both backends: the people's view keyed or not, with
  // notes views or not, and the actions that once showed a fault.
  using TArrangement = TPeopleRun::TArrangement;
  struct TFixedRun {
    const char* Name;
    bool Keyed, Notes;
    void (*Act)(TPeopleRun&);
    bool GridMode = false;
  };
  static const TFixedRun fixedRuns[] = {
      {"a range of sorted rows deleted", false, false, [](TPeopleRun& p) { p.DeleteARangeOfSortedRows(); }},
      {"Ctrl+clicked rows of a filter deleted", false, false,
       [](TPeopleRun& p) { p.DeleteCtrlClickedRowsOfAFilter(); }},
      {"a layout restored without AGE, the view losing its column", false, false,
       [](TPeopleRun& p) { p.RestoreALayoutWithoutAge(false); }},
      {"a layout restored without AGE, the view keeping its column", false, false,
       [](TPeopleRun& p) { p.RestoreALayoutWithoutAge(true); }},
      {"a sort by AGE, NAME and ID restored without AGE", false, false,
       [](TPeopleRun& p) { p.RestoreASortWithoutAge(); }},
      {"a note typed in a detail made on expanding", false, true, [](TPeopleRun& p) { p.TypeANoteAndCollapse(51); }},
      {"the people unbound with the focus in a note", true, true, [](TPeopleRun& p) { p.FocusANoteAndEnd(); }},
      {"a note deleted in a detail made on expanding", true, true, [](TPeopleRun& p) { p.DeleteANoteInANewDetail(); }},
      {"a person's only note deleted under groups", true, true,
       [](TPeopleRun& p) { p.DeleteAPersonsOnlyNoteUnderGroups(); }},
      {"an insert while notes views are made", true, true, [](TPeopleRun& p) { p.InsertWhileNotesViewsAreMade(); }},
      {"every group collapsed, a second record of its group focused", false, false,
       [](TPeopleRun& p) { p.CollapseTheGroupOfAFocusedRecord(); }},
      {"the first of a group of two moved to a group of its own by a typed name", false, false,
       [](TPeopleRun& p) { p.MoveTheFirstOfAGroupByATypedName("Zed"); }},
      {"the first of a group of two moved to another group by a typed name", false, false,
       [](TPeopleRun& p) { p.MoveTheFirstOfAGroupByATypedName("Bob"); }},
      {"a typed name sorted away, then First or Last", false, false,
       [](TPeopleRun& p) { p.TypeANameThatSortsAwayAndGoToAnEnd(); }},
      {"a name started by a character beyond the first plane", false, false,
       [](TPeopleRun& p) { p.StartANameByACharacterBeyondTheFirstPlane(); }},
      {"First and Prior with no record focused", false, false, [](TPeopleRun& p) { p.NavigateWithNoRecordFocused(); }},
      {"a note being typed collapsed in code", false, true,
       [](TPeopleRun& p) { p.CollapseANoteBeingTyped(TArrangement::AsStored); }},
      {"a note being typed collapsed in code, rows sorted", false, true,
       [](TPeopleRun& p) { p.CollapseANoteBeingTyped(TArrangement::SortedDown); }},
      {"a note being typed collapsed in code, its group", false, true,
       [](TPeopleRun& p) { p.CollapseANoteBeingTyped(TArrangement::Grouped); }},
      {"a group collapsed in grid mode", false, false, [](TPeopleRun& p) { p.CollapseAGroupInGridMode(); }, true},
      {"a renamed record read again, then a refresh", false, false,
       [](TPeopleRun& p) { p.ReadARenamedRecordAgainAndRefresh(); }},
      {"a renamed record read again, then a refresh, key ID", true, false,
       [](TPeopleRun& p) { p.ReadARenamedRecordAgainAndRefresh(); }},
      {"a renamed record read again in grid mode, then a refresh", true, false,
       [](TPeopleRun& p) { p.ReadARenamedRecordAgainAndRefresh(); }, true},
      {"an insert filtered to by its name, then the dataset refreshed", false, false,
       [](TPeopleRun& p) { p.InsertFilterToItAndRefresh(); }},
      {"an insert filtered to by its name, then the dataset refreshed, key ID", true, true,
       [](TPeopleRun& p) { p.InsertFilterToItAndRefresh(); }},
  };
  for (bool oracle : {false, true}) {
    const std::string on = oracle ? " (Oracle layer)" : " (memory)";
    for (const TFixedRun& fixed : fixedRuns)
      target.Scenarios.push_back({fixed.Name + on, [oracle, &fixed](TModelRun& run) {
                                    TPeopleRun people(run, oracle, fixed.Keyed, fixed.Notes, true, fixed.GridMode);
                                    fixed.Act(people);
                                  }});
  }
  return ModelFuzzMain(argc, argv, target);
}
