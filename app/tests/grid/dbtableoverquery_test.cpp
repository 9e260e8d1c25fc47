// The table view "DB Table" over a query of the demo schema through the
// installed OCI client: the employees opened, sorted and grouped through
// the columns, a name edited in place with keys and posted, and the change
// read back from the database through a session of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tests/grid/demoschema.h"
#include "editors/core/customedit.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/editing/editingcontroller.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "platform/controls/forms.h"
#include "platform/db/dataset.h"
#include "platform/db/datalink.h"
#include "platform/db/field.h"
#include "platform/testing/activationtesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

const char* const kFields[] = {"EMP_ID", "FIRST_NAME", "LAST_NAME", "DEPT_ID", "SALARY"};

class DBTableOverQuery : public ::testing::Test {
protected:
  void SetUp() override {
    Schema = std::make_unique<TDemoSchema>();
    Employees = Schema->Employees();
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(Employees);
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 600, 400);
    Grid = new TcxGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 580, 360);
    View = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
    View->SetName("Employees");
    for (const char* field : kFields) {
      TcxGridDBColumn* column = View->CreateColumn();
      column->SetName(std::string("Col") + field);
      column->DataBinding()->SetFieldName(field);
    }
    View->DataController()->SetDataSource(Source.get());
    auto* level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
    Form->Show();
    PumpMessages();
  }
  void TearDown() override {
    Form.reset();
    Source.reset();
    Schema.reset();
  }
  TcxGridDBColumn* Column(const char* field) {
    return static_cast<TcxGridDBColumn*>(View->FindItemByName(std::string("Col") + field));
  }
  // The view's rows as the user sees them: a group row's text, or a data
  // row's last name.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    TcxCustomGridTableViewData* data = View->ViewData();
    for (int i = 0; i < data->RecordCount(); ++i) {
      TcxCustomGridRecord* record = data->Records(i);
      if (auto* group = dynamic_cast<TcxGridGroupRow*>(record)) {
        rows.push_back(group->GetGroupDisplayText());
      } else {
        std::string text;
        record->GetDisplayText(Column("LAST_NAME")->Index(), text);
        rows.push_back(text);
      }
    }
    return rows;
  }
  // A key for the focused control, after taking back the activation that
  // a window of another program may have taken meanwhile.
  void Key(uint16_t key) {
    EXPECT_TRUE(TakeBackActivation(Form.get())) << "the test's form did not get the activation back";
    PressKey(key);
  }
  int RowOf(const std::string& text) {
    std::vector<std::string> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == text) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<TDemoSchema> Schema;
  TDataSet* Employees = nullptr;
  std::unique_ptr<TDataSource> Source;
  TFormPtr<TForm> Form;
  TcxGridControl* Grid = nullptr;
  TcxGridDBTableView* View = nullptr;
};

using TRows = std::vector<std::string>;

TEST_F(DBTableOverQuery, ShowsTheEmployeesSortedAndGroupedThroughItsColumns) {
  EXPECT_EQ(View->DataController()->GetRecordCount(), 6);
  EXPECT_EQ(Column("LAST_NAME")->Caption(), "LAST_NAME");
  EXPECT_EQ(Column("LAST_NAME")->DataBinding()->Field(), Employees->FindField("LAST_NAME"));
  EXPECT_EQ(Rows(), (TRows{"Koval", "Shevchuk", "Bondar", "Melnyk", "Tkachenko", "Kravets"}));

  struct Step {
    const char* name;
    std::function<void()> change;
    TRows rows;
  };
  const Step steps[] = {
      {"by salary, highest first", [&] { Column("SALARY")->SetSortOrder(soDescending); },
       {"Shevchuk", "Bondar", "Koval", "Melnyk", "Kravets", "Tkachenko"}},
      {"by department, collapsed", [&] { Column("DEPT_ID")->SetGroupIndex(0); },
       {"DEPT_ID : 10", "DEPT_ID : 20", "DEPT_ID : 30"}},
      {"expanded, sorted inside each group", [&] { View->ViewData()->Expand(true); },
       {"DEPT_ID : 10", "Koval", "Kravets", "DEPT_ID : 20", "Shevchuk", "Bondar", "DEPT_ID : 30", "Melnyk",
        "Tkachenko"}},
      {"departments from the highest", [&] { Column("DEPT_ID")->SetSortOrder(soDescending); },
       {"DEPT_ID : 30", "Melnyk", "Tkachenko", "DEPT_ID : 20", "Shevchuk", "Bondar", "DEPT_ID : 10", "Koval",
        "Kravets"}},
      {"ungrouped, still by salary", [&] { Column("DEPT_ID")->SetGroupIndex(-1); },
       {"Shevchuk", "Bondar", "Koval", "Melnyk", "Kravets", "Tkachenko"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    PumpMessages();
    EXPECT_EQ(Rows(), s.rows);
  }
}

TEST_F(DBTableOverQuery, ACellEditedWithKeysIsPostedToTheDatabase) {
  Column("SALARY")->SetSortOrder(soDescending);
  Column("DEPT_ID")->SetGroupIndex(0);
  View->ViewData()->Expand(true);
  PumpMessages();
  int row = RowOf("Bondar");
  ASSERT_GT(row, 0);
  TcxCustomGridTableController* controller = View->Controller();
  ASSERT_TRUE(HoldFocus(View->GetSite())) << "the view's site did not get the keyboard focus";
  ASSERT_TRUE(controller->FocusRecordWithSelection(row, false));
  ASSERT_TRUE(controller->SetFocusedItem(Column("LAST_NAME")));

  Key(VK_F2);
  ASSERT_TRUE(controller->EditingController()->IsEditing());
  controller->EditingController()->Edit()->SelectAll();
  ASSERT_TRUE(TakeBackActivation(Form.get()));
  TypeText("Bondarenko");
  Key(VK_RETURN);
  EXPECT_FALSE(controller->EditingController()->IsEditing());
  EXPECT_TRUE(View->DataController()->IsEditing()) << "the record stays in edit until the focus leaves it";
  // Leaving the record posts it; the group row of the first record (record
  // 0) is laid out again while the post runs.
  ASSERT_TRUE(controller->FocusRecordWithSelection(RowOf("Koval"), false));
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(Employees->State(), dsBrowse);

  // In place among its group's rows, in the query and in the table.
  EXPECT_EQ(Rows(), (TRows{"DEPT_ID : 10", "Koval", "Kravets", "DEPT_ID : 20", "Shevchuk", "Bondarenko",
                           "DEPT_ID : 30", "Melnyk", "Tkachenko"}));
  ASSERT_TRUE(Employees->Locate("EMP_ID", Variant(1002), {}));
  EXPECT_EQ(Employees->FieldByName("LAST_NAME")->AsString(), "Bondarenko");
  EXPECT_EQ(Schema->ReadBack("SELECT last_name FROM employees ORDER BY emp_id", "LAST_NAME"),
            (TRows{"Koval", "Shevchuk", "Bondarenko", "Melnyk", "Tkachenko", "Kravets"}));

  // A fresh open of the query shows the stored name.
  Employees->Close();
  EXPECT_EQ(View->DataController()->GetRecordCount(), 0);
  Employees->Open();
  PumpMessages();
  EXPECT_EQ(View->DataController()->GetRecordCount(), 6);
  View->ViewData()->Expand(true);
  EXPECT_EQ(RowOf("Bondarenko"), 5);
}

} // namespace
