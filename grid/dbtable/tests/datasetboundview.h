// The dataset-bound table view as a user meets it, over whatever dataset a
// test program gives it (a memory dataset here, the Oracle layer's query on
// the embedded database in the application's tests): a form with a grid
// whose "DB Table" view shows the people's ID and NAME, keys and characters
// posted to the focused window as the system queues typed ones.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/filters/filteroperators.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/dbtable/tests/peopletable.h"
#include "platform/classes/shiftstate.h"
#include "platform/controls/forms.h"
#include "platform/db/datalink.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::grid;

namespace tarnel::grid { class TcxCustomGridTableController; }
namespace tarnel::grid { class TcxGridControl; }
namespace tarnel::grid { class TcxGridEditingController; }

class DatasetBoundView : public ::testing::TestWithParam<TPeopleTableKind> {
protected:
  void SetUp() override;
  void TearDown() override;

  // Shows the people named (IDs 1, 2, ...) in the view: the dataset is
  // bound first and opened under the view, as a form opens its tables.
  void Show(const std::vector<std::string>& names);
  // Shows the people given with a column AGE after NAME (AGE an integer
  // field, NULL for a negative age), as Show does.
  void ShowPeople(const std::vector<TPeopleTable::TPerson>& people);
  // Binds the view to the dataset made and opens it under the view.
  void Open(TDataSet* dataSet);
  // Shows the people named over their notes: a person's row expands to a
  // view of the notes (ID and TEXT) whose PERSON_ID is the person's ID, all
  // of one notes dataset.
  void ShowWithNotes(const std::vector<std::string>& names, const std::vector<TPeopleTable::TNote>& notes);
  // The notes view under the row of the person `id`, the row expanded.
  TcxGridDBTableView* NotesOf(int id);
  // Focuses the note `noteId` of the person `id` and its TEXT column, with
  // the keyboard focus on the notes view's window, opens the editor with
  // F2 and types `text` over what it held.
  void TypeIntoNote(int id, int noteId, const std::string& text);
  TcxGridDBColumn* Column(const char* field);
  // Filters the view's rows to those whose ID compares with `id` by `op`
  // (the filter's only condition).
  void FilterIds(TcxFilterOperatorKind op, int id);
  TcxCustomGridTableController* Controller();
  TcxGridEditingController* Editing();
  TcxGridDBDataController* Data() { return View->DataController(); }
  // "ID:NAME" of each row in the view's order, from the view's records.
  std::vector<std::string> Rows();
  // The IDs of the selected rows, in row order.
  std::vector<int> SelectedIds();
  // The row showing the person `id`; -1 when none does.
  int RowOf(int id);
  // Focuses the person `id` (selecting only it) and the column of `field`,
  // with the keyboard focus on the view's window.
  void Focus(int id, const char* field = "NAME");
  // A click on the ID cell of the row showing the person `id`, with the
  // keys of `shift` held, as a user clicks.
  void Click(int id, TShiftState shift = {});
  // A click on the header of the column of `field`.
  void ClickHeader(const char* field);
  // Opens the focused NAME cell's editor with F2 and types `text` over
  // what it held.
  void TypeInto(int id, const std::string& text);
  // Typed into the focused record's `field` with F2 and accepted with
  // Enter.
  void Enter(const char* field, const std::string& text);
  // The text of the open editor; empty without one.
  std::string EditorText();
  // Keys posted to the focused window, the next one before the first is
  // handled, then handled; characters of `typed` follow the keys.
  void QuickKeys(const std::vector<uint16_t>& keys, const std::string& typed = {});
  void Key(uint16_t key, TShiftState shift = {});
  // A button of the view's own navigator pressed, when it is enabled;
  // false when it is not.
  bool Navigate(int buttonIndex);
  // A button of the view's own navigator clicked with the mouse, as a
  // user clicks it.
  void ClickNavigator(int buttonIndex);

  std::unique_ptr<TPeopleTable> Table;
  TDataSet* DataSet = nullptr;
  std::unique_ptr<TDataSource> Source;
  TFormPtr<TForm> Form;
  TcxGridControl* Grid = nullptr;
  TcxGridDBTableView* View = nullptr;
  // With notes shown: the view the notes views are made from (columns ID
  // and TEXT), and their dataset.
  TcxGridDBTableView* Notes = nullptr;
  TDataSet* NotesDataSet = nullptr;
  std::unique_ptr<TDataSource> NotesSource;
};
