// A window for driving the customization form with real input: a table
// view with a group-by box over four columns, "City" and "Zip" hidden; F2
// opens and closes the form. After every change it writes whether the form
// is open, the listed columns with the screen points of their entries, the
// screen points of the headers and the group-by box, and the columns'
// layout.
#include <memory>
#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/customization/customizationform.h"
#include "grid/module/tests/griddrivenform.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// Shows a grid with fixed columns and records and reports its state as lines of key=value text,
// with screen points at which real mouse input can be aimed. The constructor fills the view
// completely before it passes WriteState on as the callback, so the reports describe the finished
// view. F2 goes through the controller, the same way in which the form turns customization off
// when it is closed. Points are given in screen coordinates because the list and the site are
// separate windows.
class TCustomizationDrivenForm : public TGridDrivenForm {
public:
  explicit TCustomizationDrivenForm(const std::string& stateFile) : TGridDrivenForm(stateFile, "Customization driven", 640, 420) {
    View->OptionsView()->SetGroupByBox(true);
    for (const char* caption : {"Name", "City", "Note", "Zip"}) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("View") + caption);
      column->SetCaption(caption);
      column->SetWidth(90);
      column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    }
    // Columns 1 and 3 are City and Zip, by the order of creation above.
    View->Columns(1)->SetVisible(false);
    View->Columns(3)->SetVisible(false);
    TcxCustomDataController* data = View->DataController();
    // The records have to exist before values can be stored in them. The field numbers 0 to 3
    // below follow the order of the columns.
    data->SetRecordCount(5);
    const char* names[] = {"Cid", "Ann", "Dan", "Bob", "Eve"};
    const char* cities[] = {"Kyiv", "Lviv", "Kyiv", "Odesa", "Lviv"};
    for (int r = 0; r < 5; ++r) {
      data->SetValue(r, 0, Variant(std::string(names[r])));
      data->SetValue(r, 1, Variant(std::string(cities[r])));
      data->SetValue(r, 2, Variant("Note " + std::to_string(r)));
      data->SetValue(r, 3, Variant(std::to_string(10000 + r)));
    }
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key != VK_F2) return;
      // Zeroing the key marks it as handled, so it gets no further processing.
      key = 0;
      Controller()->SetCustomization(!Controller()->Customization());
    };
    ShowViewWritingState([this] { WriteState(); });
  }

  TcxGridTableController* Controller() { return static_cast<TcxGridTableController*>(View->Controller()); }

  void WriteState() {
    TcxGridSite* site = View->GetSite();
    std::string state = "grid.ready=" + std::string(site ? "1" : "0") + "\n";
    // Without a site there are no points to report, so the state ends after "grid.ready=0".
    if (!site) {
      FState.Write(state);
      return;
    }
    TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
    state += "form.open=" + std::string(form ? "1" : "0") + "\n";
    if (form) {
      TcxGridTableColumnsListBox* list = form->ColumnsListBox();
      std::string entries;
      for (int i = 0; i < list->Items()->Count(); ++i) {
        entries += (i ? "," : "") + list->Items()->Strings(i);
        // Row lines are written as the entries are visited, while the captions are gathered for
        // one line after the loop.
        state += "list.row" + std::to_string(i) + "=" + Centre(list, list->ItemRect(i)) + "\n";
      }
      state += "list.entries=" + entries + "\n";
      // A point halfway across and 10 pixels above the bottom; with two short entries it lies
      // below them, on the empty part of the list.
      state += "list.free=" + ScreenPoint(list, TPoint{list->ClientWidth() / 2, list->ClientHeight() - 10}) + "\n";
    }
    auto* info = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    // A view without a header or a group-by box leaves those lines out, so a reader has to allow
    // for missing keys.
    if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo())
      for (int i = 0; i < header->Count(); ++i) {
        TRect r = header->Items(i)->Bounds;
        state += "header" + std::to_string(i) + "=" + Centre(site, r) + "\n";
        // A second point near the left edge, for dropping a column in front of this one: a header
        // from 100 to 190 has its centre at 145 and this point at 108.
        state += "header" + std::to_string(i) + ".left=" +
                 ScreenPoint(site, TPoint{r.Left + 8, (r.Top + r.Bottom) / 2}) + "\n";
      }
    if (TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo())
      state += "groupbox=" + Centre(site, box->Bounds) + "\n";
    state += "layout=" + ColumnLayout() + "\n";
    // Reads 1 only while a drag is under way, which lets a reader tell a started drag from a mere
    // press.
    state += "dragging=" + std::string(site->DragAndDropPhase() == dndDragging ? "1" : "0") + "\n";
    FState.Write(state);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The form is made by a function, so it is created only when the runner has a state file name to
  // give it.
  return RunDrivenForm(
      argc, argv, "customizationdriven",
      [](const std::string& stateFile) { return std::make_unique<TCustomizationDrivenForm>(stateFile); },
      GridDrivenModules());
}
