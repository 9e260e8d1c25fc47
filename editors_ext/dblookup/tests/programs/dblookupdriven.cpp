// A window for driving the lookup combo box with real input: a list
// dataset of 100,000 customers (ID = record + 1, NAME) and the editor
// bound to an order's CUSTOMER_ID, posting on close. After every change
// it writes the editor's text, key and value, whether its list is open,
// the list's rows and where its third row is on the screen, the bound
// field's value, and what the typing steps should find.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/dblookup/tests/dblookuptesting.h"
#include "editors_ext/lookupedit/tests/lookuptesting.h"
#include "editors_ext/lookupgrid/lookupgridview.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/db/datalink.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/strings.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Shows the lookup editor in a borderless window and reports its state through a file, so that
// another process can send input and read the outcome. The form's constructor fills and opens the
// datasets, connects the list, binds the editor and starts a timer. From then on each tick calls
// WriteState, which builds the whole state anew from the live objects. main only hands
// RunDrivenForm the function that makes the form for a given state file.
constexpr int kRecords = 100000;

// Null and unassigned values both print as "null", which keeps them apart from an empty string,
// printed as nothing.
std::string ValueText(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v) ? std::string("null") : VarToStr(v); }

class TDBLookupDrivenForm : public TForm {
public:
  explicit TDBLookupDrivenForm(const std::string& stateFile)
      : TForm(nullptr, TCreateNew{}), FCustomers(this), FCustomerSource(this), FOrders(this), FState(stateFile) {
    SetCaption("DB lookup driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 620, 520);
    FNames = MakeLookupNames(kRecords);
    FCustomers.AddDef("ID", ftInteger);
    FCustomers.AddDef("NAME", ftString, 40);
    for (int i = 0; i < kRecords; ++i) FCustomers.AddRow({Variant(i + 1), Variant(FNames[static_cast<size_t>(i)])});
    FCustomers.Open();
    FCustomerSource.SetDataSet(&FCustomers);
    FOrders.AddDef("ORDER_ID", ftInteger);
    FOrders.AddDef("CUSTOMER_ID", ftInteger);
    // Customer 11 is record 10 of the list, since IDs run one ahead of record indexes.
    FOrders.AddRow({Variant(1), Variant(11)});
    FOrders.Open();
    Edit = new TBoundLookupComboBox(this);
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 260, 24);
    TcxLookupComboBoxProperties* properties = Edit->Properties();
    properties->SetListSource(&FCustomerSource);
    properties->SetKeyFieldNames("ID");
    properties->SetListFieldNames("ID;NAME");
    // The index counts from 0, so 1 picks NAME out of "ID;NAME": the text is a name while the key
    // stays the ID.
    properties->SetListFieldIndex(1);
    properties->SetImmediatePost(true);
    Edit->Binding()->Bind(FOrders.FieldByName("CUSTOMER_ID"));
    // Bind only hands over the field and has the settings reread, so the current value, 11, is
    // given to the editor here.
    Edit->SetEditValue(FOrders.FieldByName("CUSTOMER_ID")->Value());
    // These lines depend on the names alone, so they are worked out once and put in front of every
    // state instead of searching 100,000 names on each tick.
    FExpected = ExpectedPrefixLines(FNames, "Kalo", "kalo", 1) + ExpectedPrefixLines(FNames, "руса", "rusa", 1);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    std::string state = FExpected;
    state += "edit.text=" + Edit->Text() + "\n";
    state += "edit.key=" + ValueText(Edit->LookupData()->GetCurrentKey()) + "\n";
    state += "edit.value=" + ValueText(Edit->EditValue()) + "\n";
    state += "edit.focused=" + std::string(Edit->Focused() ? "1" : "0") + "\n";
    state += "edit.open=" + std::string(Edit->HasPopupWindow() ? "1" : "0") + "\n";
    state += "posted=" + ValueText(FOrders.FieldByName("CUSTOMER_ID")->Value()) + "\n";
    state += "posts=" + std::to_string(Edit->Binding()->Posts) + "\n";
    TcxLookupDBGrid* grid = Edit->Properties()->Grid();
    // The row lines are written only while the list is open and its window exists; a reader must
    // expect them to be absent otherwise.
    if (Edit->HasPopupWindow() && grid->HandleAllocated()) {
      state += "edit.rows=" + std::to_string(grid->RowCount()) + "\n";
      const auto& rows = grid->ViewInfo()->Rows;
      // A third row needs at least three rows in view, so a list narrowed to one or two leaves
      // both lines out.
      if (rows.size() > 2) {
        state += "edit.row2=" + Centre(grid, rows[2]->Bounds) + "\n";
        // The key is taken through the row's record index, because in a scrolled or narrowed list
        // the third row need not be record 2.
        state += "edit.row2key=" + ValueText(grid->DataController()->GetRecordKeyValue(rows[2]->RecordIndex)) + "\n";
      }
    }
    FState.Write(state);
  }

  TBoundLookupComboBox* Edit = nullptr;

private:
  TTestDataSet FCustomers;
  TDataSource FCustomerSource;
  TTestDataSet FOrders;
  TDrivenStateFile FState;
  std::vector<std::string> FNames;
  std::string FExpected;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "dblookupdriven",
                       [](const std::string& stateFile) { return std::make_unique<TDBLookupDrivenForm>(stateFile); });
}
