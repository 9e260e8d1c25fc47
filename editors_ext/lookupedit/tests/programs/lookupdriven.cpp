// A window for driving lookup editors with real input: two editors over a
// list of 100,000 records, the first filtering its list while the user
// types, the second opened and walked by keys and the mouse. After every
// change it writes their texts, keys, focus, whether their lists are open,
// the list's row count and where its rows are on the screen, and what the
// typing steps should find.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/lookupedit/tests/lookuptesting.h"
#include "editors_ext/lookupgrid/lookupgridview.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/rtl/strings.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

constexpr int kRecords = 100000;

class TLookupDrivenForm : public TForm {
public:
  explicit TLookupDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Lookup edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 620, 520);
    FNames = MakeLookupNames(kRecords);
    for (int i = 0; i < 2; ++i) {
      auto* edit = new TLookupGridListEdit(this);
      edit->SetParent(this);
      edit->SetBounds(10, 10 + 50 * i, 220, 24);
      FillLookupList(edit->ListProperties()->Grid(), FNames);
      edit->ListProperties()->SetListFieldIndex(1);
      Edits[i] = edit;
    }
    Edits[1]->ListProperties()->SetIncrementalFiltering(false);
    Edits[1]->SetEditValue(Variant(10));
    FExpected = ExpectedPrefixLines(FNames, "Kalo", "kalo", 0) + ExpectedPrefixLines(FNames, "руса", "rusa", 0);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    std::string state = FExpected + "outside=" + ScreenPoint(this, {500, 450}) + "\n";
    for (int i = 0; i < 2; ++i) {
      TLookupGridListEdit* edit = Edits[i];
      std::string name = "edit" + std::to_string(i + 1);
      auto text = [](const Variant& v) { return VarIsNull(v) || VarIsEmpty(v) ? std::string("null") : VarToStr(v); };
      state += name + ".text=" + edit->Text() + "\n";
      // The key the list is at, and the editor's value.
      state += name + ".key=" + text(edit->LookupData()->GetCurrentKey()) + "\n";
      state += name + ".value=" + text(edit->EditValue()) + "\n";
      state += name + ".focused=" + std::string(edit->Focused() ? "1" : "0") + "\n";
      state += name + ".open=" + std::string(edit->HasPopupWindow() ? "1" : "0") + "\n";
      TcxCustomLookupGrid* grid = edit->ListProperties()->Grid();
      if (edit->HasPopupWindow() && grid->HandleAllocated()) {
        state += name + ".rows=" + std::to_string(grid->RowCount()) + "\n";
        state += name + ".top=" + std::to_string(grid->TopRowIndex()) + "\n";
        const auto& rows = grid->ViewInfo()->Rows;
        if (rows.size() > 2) {
          state += name + ".row2=" + Centre(grid, rows[2]->Bounds) + "\n";
          state += name + ".row2record=" + std::to_string(rows[2]->RecordIndex) + "\n";
        }
      }
    }
    FState.Write(state);
  }

  TLookupGridListEdit* Edits[2] = {};

private:
  TDrivenStateFile FState;
  std::vector<std::string> FNames;
  std::string FExpected;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "lookupdriven",
                       [](const std::string& stateFile) { return std::make_unique<TLookupDrivenForm>(stateFile); });
}
