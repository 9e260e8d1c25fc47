// A window for driving a table view with real input: thirty records of a
// "Name" and a "City" column in a grid with multiple selection, Tab moving
// cell by cell and cells edited on F2, Enter, a click on the focused cell
// or (after F9 turns the immediate editor on) any click. After every change
// it writes the focused record and cell, the top record, the selection,
// whether a cell is edited and which window has the keyboard focus, each
// record's name, the screen points of the shown rows' cells, the
// colours the screen shows for the focused row and for a row that is
// neither focused nor selected, the lines a wheel notch scrolls, and how
// many pixels of the site's window differ from a fresh painting of it.
#include <memory>
#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "editors/core/customedit.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/module/tests/griddrivenform.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

constexpr int kRecords = 30;

std::string ColorText(COLORREF c) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return text;
}

class TTableViewDrivenForm : public TGridDrivenForm {
public:
  explicit TTableViewDrivenForm(const std::string& stateFile) : TGridDrivenForm(stateFile, "Table view driven", 480, 320) {
    View->OptionsSelection()->SetMultiSelect(true);
    View->OptionsBehavior()->SetFocusCellOnTab(true);
    View->OptionsBehavior()->ImmediateEditor = false;
    for (const char* caption : {"Name", "City"}) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("View") + caption);
      column->SetCaption(caption);
      column->SetWidth(150);
      column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    }
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(kRecords);
    const char* cities[] = {"Kyiv", "Lviv", "Odesa"};
    for (int r = 0; r < kRecords; ++r) {
      data->SetValue(r, 0, Variant("N" + std::to_string(r)));
      data->SetValue(r, 1, Variant(std::string(cities[r % 3])));
    }
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key != VK_F9) return;
      key = 0;
      View->OptionsBehavior()->ImmediateEditor = true;
    };
    ShowViewWritingState([this] { WriteState(); });
  }

  // The colour the site shows 3 pixels inside the right edge of a cell.
  std::string CellColor(TcxGridSite* site, const TRect& r) {
    HDC dc = GetDC(site->Handle());
    COLORREF c = GetPixel(dc, r.Right - 3, (r.Top + r.Bottom) / 2);
    ReleaseDC(site->Handle(), dc);
    return ColorText(c);
  }

  void WriteState() {
    TcxGridSite* site = View->GetSite();
    auto* controller = static_cast<TcxGridTableController*>(View->Controller());
    TcxCustomDataController* data = View->DataController();
    std::string state = "grid.ready=" + std::string(site && site->HandleAllocated() ? "1" : "0") + "\n";
    state += "focused=" + std::to_string(controller->FocusedRecordIndex()) + "\n";
    state += "item=" + std::to_string(controller->FocusedItemIndex()) + "\n";
    state += "top=" + std::to_string(controller->TopRecordIndex()) + "\n";
    bool editing = controller->EditingControllerMade() && controller->EditingController()->IsEditing();
    state += "editing=" + std::string(editing ? "1" : "0") + "\n";
    state += "data.editing=" + std::string(data->IsEditing() ? "1" : "0") + "\n";
    std::string selected;
    for (int i = 0; i < data->GetSelectedCount(); ++i)
      selected += (i ? "," : "") + std::to_string(data->GetSelectedRowIndex(i));
    state += "selected=" + selected + "\n";
    if (site && site->HandleAllocated()) {
      HWND focus = GetFocus();
      TcxCustomEdit* edit = editing ? controller->EditingController()->Edit() : nullptr;
      bool inEdit = edit && edit->HandleAllocated() && (focus == edit->Handle() || IsChild(edit->Handle(), focus));
      state += "focus=" + std::string(focus == site->Handle() ? "site" : inEdit ? "editor" : "other") + "\n";
      if (inEdit) {
        wchar_t text[64] = {};
        GetWindowTextW(focus, text, 63);
        state += "editor.text=" + WideToUtf8(std::wstring(text)) + "\n";
      }
    }
    for (int r = 0; r < kRecords; ++r) state += "name." + std::to_string(r) + "=" + VarToStr(data->GetValue(r, 0)) + "\n";
    auto* info = dynamic_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    TcxGridRowsViewInfo* rows = info ? info->RowsViewInfo() : nullptr;
    if (site && site->HandleAllocated() && rows) {
      for (int i = 0; i < rows->RowCount(); ++i) {
        auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(i));
        if (!row || row->CellCount() < 2) continue;
        std::string prefix = "row" + std::to_string(row->GridRecord()->Index());
        state += prefix + ".name=" + Centre(site, row->Cells(0)->Bounds) + "\n";
        state += prefix + ".city=" + Centre(site, row->Cells(1)->Bounds) + "\n";
        TcxCustomGridRecord* record = row->GridRecord();
        if (record->Focused()) {
          state += "color.focusedrow=" + CellColor(site, row->Cells(1)->Bounds) + "\n";
        }
        else if (!record->Selected()) state += "color.plainrow=" + CellColor(site, row->Cells(1)->Bounds) + "\n";
      }
    }
    state += "color.highlight=" + ColorText(ColorToRGB(clHighlight)) + "\n";
    state += "wheel.lines=" + std::to_string(Mouse->WheelScrollLines()) + "\n";
    if (site && site->HandleAllocated()) {
      // Pending paints first: only what they leave behind is stale.
      UpdateWindow(site->Handle());
      state += "stale=" + std::to_string(StalePixels(site)) + "\n";
    }
    FState.Write(state);
  }
};

}  // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(
      argc, argv, "tableviewdriven",
      [](const std::string& stateFile) { return std::make_unique<TTableViewDrivenForm>(stateFile); },
      GridDrivenModules());
}
