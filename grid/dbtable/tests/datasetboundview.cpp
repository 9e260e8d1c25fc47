// The dataset-bound table view's scenarios: the form, the view and input.
#include "grid/dbtable/tests/datasetboundview.h"

#include "editors/core/customedit.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/navigator/navigatorbuttons.h"
#include "editors_ext/navigator/navigatorviewinfo.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/tableparts/columnheaders.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/strings.h"
#include "platform/testing/activationtesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

// Builds a real form with a dataset-bound grid, drives it by mouse, keys and navigator, and reads
// back rows, selection and editor text. SetUp leaves the view without data; Open attaches the
// source and opens the dataset, so extra columns are added before it. Tests name a record by its
// ID, which RowOf turns into a row, and a column by its field. Messages are pumped after input so
// that the grid has reacted before a test looks at it.
void DatasetBoundView::SetUp() {
  // The test parameter picks the table maker, so the same scenarios run over each kind of table
  // supplied.
  Table = GetParam().Make();
  Notes = nullptr;
  NotesDataSet = nullptr;
  Form = MakeForm<TForm>();
  Form->SetBounds(40, 40, 500, 300);
  Grid = new TcxGridControl(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 480, 260);
  View = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
  View->SetName("People");
  for (const char* field : {"ID", "NAME"}) {
    TcxGridDBColumn* column = View->CreateColumn();
    // Column finds columns by this name: the field ID becomes "ColID".
    column->SetName(std::string("Col") + field);
    column->DataBinding()->SetFieldName(field);
  }
  View->OptionsSelection()->SetMultiSelect(true);
  // A confirmation dialog would wait for an answer that no test gives.
  View->OptionsData()->DeletingConfirmation = false;
  View->OptionsView()->SetNavigator(true);
  auto* level = new TcxGridLevel(Form.get());
  Grid->RootLevel()->AddItem(level);
  level->SetGridView(View);
}

// The form goes first because it owns the grid, whose views still point at the data sources. The
// sources follow, and the table that made the datasets goes last. The raw Grid and View pointers
// are dead after the first line.
void DatasetBoundView::TearDown() {
  Form.reset();
  Source.reset();
  NotesSource.reset();
  Table.reset();
}

void DatasetBoundView::Show(const std::vector<std::string>& names) { Open(Table->Make(names)); }

void DatasetBoundView::ShowPeople(const std::vector<TPeopleTable::TPerson>& people) {
  TcxGridDBColumn* age = View->CreateColumn();
  age->SetName("ColAGE");
  // Bound before Open, so the column is in place when the records arrive.
  age->DataBinding()->SetFieldName("AGE");
  Open(Table->MakePeople(people, true));
}

void DatasetBoundView::Open(TDataSet* dataSet) {
  DataSet = dataSet;
  Source = std::make_unique<TDataSource>(nullptr);
  Source->SetDataSet(DataSet);
  View->DataController()->SetDataSource(Source.get());
  // The form is shown and its messages handled before the dataset opens, so the rows come into a
  // view that already has its window.
  Form->Show();
  PumpMessages();
  DataSet->Open();
  PumpMessages();
}

void DatasetBoundView::ShowWithNotes(const std::vector<std::string>& names,
                                     const std::vector<TPeopleTable::TNote>& notes) {
  Notes = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
  Notes->SetName("Notes");
  for (const char* field : {"ID", "TEXT"}) Notes->CreateColumn()->DataBinding()->SetFieldName(field);
  Notes->DataController()->SetKeyFieldNames("ID");
  Notes->DataController()->SetDetailKeyFieldNames("PERSON_ID");
  // The master's ID is matched with the note's PERSON_ID: a note with PERSON_ID 3 belongs under
  // the person with ID 3.
  Notes->DataController()->SetMasterKeyFieldNames("ID");
  auto* level = new TcxGridLevel(Form.get());
  // Item 0 is the level SetUp made for the people view, so the notes become its detail level.
  Grid->RootLevel()->Items(0)->AddItem(level);
  level->SetGridView(Notes);
  Show(names);
  NotesDataSet = Table->MakeNotes(notes);
  NotesSource = std::make_unique<TDataSource>(nullptr);
  NotesSource->SetDataSet(NotesDataSet);
  Notes->DataController()->SetDataSource(NotesSource.get());
  NotesDataSet->Open();
  PumpMessages();
}

// Expands the person's row and returns the detail view held for that master record. Index 0 is the
// one detail level ShowWithNotes adds. Null when no row shows the person or the detail is not a DB
// table view.
TcxGridDBTableView* DatasetBoundView::NotesOf(int id) {
  int row = RowOf(id);
  if (row < 0) return nullptr;
  int record = Data()->GetRowInfo(row).RecordIndex;
  View->ViewData()->Records(row)->Expand(false);
  PumpMessages();
  return dynamic_cast<TcxGridDBTableView*>(Data()->GetDetailLinkObject(record, 0));
}

// Leaves the editor open with the text typed but not confirmed, so the caller decides what ends
// the edit.
void DatasetBoundView::TypeIntoNote(int id, int noteId, const std::string& text) {
  TcxGridDBTableView* notes = NotesOf(id);
  ASSERT_NE(notes, nullptr) << "no notes under " << id;
  TcxCustomDataController* data = notes->DataController();
  int row = -1;
  // Column 0 is ID and column 1 TEXT, in the order ShowWithNotes created them. The loop ends at
  // the first match because row is then no longer negative.
  for (int r = 0; r < data->GetRowCount() && row < 0; ++r)
    if (data->GetValue(data->GetRowInfo(r).RecordIndex, 0).AsInteger() == noteId) row = r;
  ASSERT_GE(row, 0) << "no note " << noteId << " under " << id;
  notes->SetFocused(true);
  ASSERT_TRUE(notes->Controller()->FocusRecordWithSelection(row, true));
  ASSERT_TRUE(notes->Controller()->SetFocusedItem(notes->Columns(1)));
  // The keys go to the window with the keyboard focus, so the detail's own window must hold it
  // before F2 is sent.
  ASSERT_TRUE(HoldFocus(notes->GetSite())) << "the notes' window did not get the keyboard focus";
  Key(VK_F2);
  TcxGridEditingController* editing = notes->Controller()->EditingController();
  ASSERT_TRUE(editing->IsEditing()) << "F2 opened no editor on the note";
  editing->Edit()->SelectAll();
  TypeText(text);
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(editing->Edit());
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->Text(), text);
}

// Replaces earlier conditions instead of adding to them. The update bracket holds the cleared and
// the new state together as one change.
void DatasetBoundView::FilterIds(TcxFilterOperatorKind op, int id) {
  TcxDataFilterCriteria& filter = Data()->Filter();
  filter.BeginUpdate();
  filter.Root()->Clear();
  filter.AddItem(nullptr, Column("ID"), op, Variant(id));
  filter.SetActive(true);
  filter.EndUpdate();
}

// "AGE" has a column only after ShowPeople. The cast holds because the view creates its items as
// DB columns.
TcxGridDBColumn* DatasetBoundView::Column(const char* field) {
  return static_cast<TcxGridDBColumn*>(View->FindItemByName(std::string("Col") + field));
}

TcxCustomGridTableController* DatasetBoundView::Controller() { return View->Controller(); }

TcxGridEditingController* DatasetBoundView::Editing() { return View->Controller()->EditingController(); }

// Gives display texts in the view's current order, as "7:Ann" for ID 7 and name Ann, so sorting
// and filtering show in the result.
std::vector<std::string> DatasetBoundView::Rows() {
  std::vector<std::string> rows;
  TcxCustomGridTableViewData* data = View->ViewData();
  for (int i = 0; i < data->RecordCount(); ++i) {
    TcxCustomGridRecord* record = data->Records(i);
    std::string id, name;
    record->GetDisplayText(Column("ID")->Index(), id);
    record->GetDisplayText(Column("NAME")->Index(), name);
    rows.push_back(id + ":" + name);
  }
  return rows;
}

std::vector<int> DatasetBoundView::SelectedIds() {
  std::vector<int> ids;
  for (int i = 0; i < Data()->GetSelectedCount(); ++i) {
    int row = Data()->GetSelectedRowIndex(i);
    int record = row >= 0 ? Data()->GetRowInfo(row).RecordIndex : -1;
    // A selected row without a record is kept as -1, so the result is as long as the selection and
    // the gap stays visible to the test.
    ids.push_back(record >= 0 ? Data()->GetValue(record, Column("ID")->Index()).AsInteger() : -1);
  }
  return ids;
}

int DatasetBoundView::RowOf(int id) {
  for (int row = 0; row < Data()->GetRowCount(); ++row) {
    // Group rows are passed over, so a RecordIndex of theirs cannot be mistaken for a person's
    // row.
    if (!View->ViewData()->Records(row)->IsDataRowKind()) continue;
    int record = Data()->GetRowInfo(row).RecordIndex;
    if (record >= 0 && Data()->GetValue(record, Column("ID")->Index()).AsInteger() == id) return row;
  }
  return -1;
}

void DatasetBoundView::Focus(int id, const char* field) {
  ASSERT_TRUE(HoldFocus(View->GetSite())) << "the view's window did not get the keyboard focus";
  int row = RowOf(id);
  ASSERT_GE(row, 0) << "no row shows " << id;
  ASSERT_TRUE(Controller()->FocusRecordWithSelection(row, true));
  ASSERT_TRUE(Controller()->SetFocusedItem(Column(field)));
  PumpMessages();
}

// Only rows laid out at the moment can be hit; one scrolled out of sight ends in the failure
// below.
void DatasetBoundView::Click(int id, TShiftState shift) {
  ASSERT_TRUE(TakeBackActivation(Form.get())) << "the test's form did not get the activation back";
  PumpMessages();
  auto* info = dynamic_cast<TcxGridTableViewInfo*>(View->ViewInfo());
  ASSERT_NE(info, nullptr);
  TcxGridRowsViewInfo* rows = info->RowsViewInfo();
  for (int i = 0; rows && i < rows->RowCount(); ++i) {
    auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(i));
    if (!row || row->CellCount() < 1 || row->GridRecord()->Index() != RowOf(id)) continue;
    const TRect& r = row->Cells(0)->Bounds;
    // The middle of the first cell: edges at 10 and 50 give x = 30. Press and release share the
    // point, so the mouse does not move between them.
    TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    MouseDown(View->GetSite(), mbLeft, p, shift);
    MouseUp(View->GetSite(), mbLeft, p, shift);
    PumpMessages();
    return;
  }
  FAIL() << "no row in view shows " << id;
}

void DatasetBoundView::ClickHeader(const char* field) {
  ASSERT_TRUE(TakeBackActivation(Form.get())) << "the test's form did not get the activation back";
  PumpMessages();
  auto* info = dynamic_cast<TcxGridTableViewInfo*>(View->ViewInfo());
  ASSERT_NE(info, nullptr);
  TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  for (int i = 0; header && i < header->Count(); ++i) {
    if (header->Items(i)->Column() != Column(field)) continue;
    const TRect& r = header->Items(i)->Bounds;
    TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    MouseDown(View->GetSite(), mbLeft, p);
    MouseUp(View->GetSite(), mbLeft, p);
    PumpMessages();
    return;
  }
  FAIL() << "no header shows " << field;
}

void DatasetBoundView::TypeInto(int id, const std::string& text) {
  // A failed ASSERT inside Focus returns from Focus alone. Without this wrapper the keys would go
  // on to whatever record has the focus.
  ASSERT_NO_FATAL_FAILURE(Focus(id));
  Key(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing()) << "F2 opened no editor";
  Editing()->Edit()->SelectAll();
  TypeText(text);
  ASSERT_EQ(EditorText(), text);
}

// Works on the record already focused, so Focus or a click has to come first. Unlike TypeInto it
// ends with Return.
void DatasetBoundView::Enter(const char* field, const std::string& text) {
  ASSERT_TRUE(Controller()->SetFocusedItem(Column(field)));
  Key(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing()) << "F2 opened no editor on " << field;
  Editing()->Edit()->SelectAll();
  TypeText(text);
  Key(VK_RETURN);
}

// Empty for an open editor without text as well as for no editor; a test that must tell them apart
// checks IsEditing.
std::string DatasetBoundView::EditorText() {
  auto* edit = Editing()->IsEditing() ? dynamic_cast<TcxCustomTextEdit*>(Editing()->Edit()) : nullptr;
  return edit ? edit->Text() : std::string();
}

// Posts the whole sequence before any of it is handled, so later keys are already waiting while
// the grid works on the first.
void DatasetBoundView::QuickKeys(const std::vector<uint16_t>& keys, const std::string& typed) {
  ASSERT_TRUE(TakeBackActivation(Form.get()));
  // Read once: the messages stay addressed to this window even if an editor takes the focus
  // meanwhile.
  HWND target = GetFocus();
  for (uint16_t key : keys) {
    // The low word is a repeat count of 1 and the scan code starts at bit 16. F2 with scan code
    // 0x3C gives 0x003C0001.
    LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    PostMessageW(target, WM_KEYDOWN, key, down);
    // A release also sets bit 30, key was down, and bit 31, key goes up: 0xC03C0001 for F2.
    PostMessageW(target, WM_KEYUP, key, down | (LPARAM(1) << 30) | (LPARAM(1) << 31));
  }
  for (wchar_t c : Utf8ToWide(typed)) PostMessageW(target, WM_CHAR, c, 1);
  // The grid's own short timers run as they would between typed keys.
  PumpUntil([] { return false; }, 100);
}

void DatasetBoundView::Key(uint16_t key, TShiftState shift) {
  ASSERT_TRUE(TakeBackActivation(Form.get())) << "the test's form did not get the activation back";
  PressKey(key, shift);
  // The condition is never true, so messages are pumped for the full time and short timers can
  // fire.
  PumpUntil([] { return false; }, 20);
}

// Calls the button directly, without mouse or layout. False means it was disabled and nothing was
// clicked.
bool DatasetBoundView::Navigate(int buttonIndex) {
  TcxNavigatorButton* button = View->NavigatorButtons()->Buttons(buttonIndex);
  if (!button->IsEnabled()) return false;
  button->Click();
  PumpMessages();
  return true;
}

void DatasetBoundView::ClickNavigator(int buttonIndex) {
  ASSERT_TRUE(TakeBackActivation(Form.get())) << "the test's form did not get the activation back";
  PumpMessages();
  auto* info = dynamic_cast<TcxGridTableViewInfo*>(View->ViewInfo());
  ASSERT_NE(info, nullptr);
  TcxNavigatorViewInfo* navigator = info->NavigatorViewInfo();
  ASSERT_NE(navigator, nullptr) << "the view shows no navigator";
  for (int i = 0; i < navigator->ButtonCount(); ++i) {
    const TcxNavigatorButtonViewInfo& b = navigator->ButtonViewInfo(i);
    // Compared by the button's default index, not its place in the bar, as the two differ once
    // buttons are hidden.
    if (!b.Button || b.Button->DefaultIndex() != buttonIndex) continue;
    TPoint p{(b.Bounds.Left + b.Bounds.Right) / 2, (b.Bounds.Top + b.Bounds.Bottom) / 2};
    MouseDown(View->GetSite(), mbLeft, p);
    MouseUp(View->GetSite(), mbLeft, p);
    PumpMessages();
    return;
  }
  FAIL() << "the navigator shows no button " << buttonIndex;
}
