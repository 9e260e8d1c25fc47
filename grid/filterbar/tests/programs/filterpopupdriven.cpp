// A window for driving the filter popup with real input: a table view over
// five records; the popup opens from the filter button of the "City"
// column's header the view shows, in its own message loop. After every
// change it writes whether the popup is open, its selected entry, the
// screen points of its rows, of the City header and of its filter button
// (while the button shows), and the column's filter condition.
#include <memory>
#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/datafilter.h"
#include "editors/listbox/listbox.h"
#include "grid/control/gridcontrol.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/module/tests/griddrivenform.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

std::string PointText(const TPoint& p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

class TFilterPopupDrivenForm : public TGridDrivenForm {
public:
  explicit TFilterPopupDrivenForm(const std::string& stateFile) : TGridDrivenForm(stateFile, "Filter popup driven", 480, 300) {
    for (const char* caption : {"Name", "City"}) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("View") + caption);
      column->SetCaption(caption);
      column->SetWidth(150);
      column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    }
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(5);
    const char* names[] = {"Cid", "Ann", "Dan", "Bob", "Eve"};
    const char* cities[] = {"Kyiv", "Lviv", "Kyiv", "Odesa", "Lviv"};
    for (int r = 0; r < 5; ++r) {
      data->SetValue(r, 0, Variant(std::string(names[r])));
      data->SetValue(r, 1, Variant(std::string(cities[r])));
    }
    ShowViewWritingState([this] { WriteState(); });
  }

  void WriteState() {
    TcxGridFilterPopup* popup = cxGridFilterPopup(View, false);
    bool open = popup && popup->IsVisiblePopup();
    std::string state = "grid.ready=" + std::string(View->GetSite() ? "1" : "0") + "\n";
    state += "popup.open=" + std::string(open ? "1" : "0") + "\n";
    if (open) {
      TcxListBox* list = popup->ListBox();
      state += "list.count=" + std::to_string(list->Count()) + "\n";
      state += "list.index=" + std::to_string(list->ItemIndex()) + "\n";
      HWND focus = GetFocus();
      bool focused = focus == list->Handle() || focus == list->InnerListBox()->Handle();
      state += "list.focused=" + std::string(focused ? "1" : "0") + "\n";
      for (int i = 0; i < list->Count(); ++i) {
        RECT r{};
        SendMessageW(list->InnerListBox()->Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&r));
        TPoint p = list->InnerListBox()->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        state += "list.row" + std::to_string(i) + "=" + PointText(p) + "\n";
      }
    }
    auto* info = dynamic_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    TcxGridHeaderViewInfo* header = info ? info->HeaderViewInfo() : nullptr;
    if (header && header->Count() > 1 && View->GetSite()->HandleAllocated()) {
      TcxGridColumnHeaderViewInfo* city = header->Items(1);
      state += "city.header=" + Centre(View->GetSite(), city->Bounds) + "\n";
      auto* button = static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(
          city->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass()));
      if (button && !IsRectEmpty(button->Bounds))
        state += "city.filterbutton=" + Centre(View->GetSite(), button->Bounds) + "\n";
    }
    TcxFilterCriteriaItem* condition = View->Columns(1)->DataBinding()->GetFilterCriteriaItem();
    state += "city.condition=" + (condition ? VarToStr(condition->Value()) : std::string()) + "\n";
    state += "filter.active=" + std::string(View->DataController()->Filter().Active() ? "1" : "0") + "\n";
    // The form's margin beside the grid: a click on the grid could reach the
    // filter bar's buttons.
    state += "outside=" + PointText(ClientToScreen({475, 295})) + "\n";
    FState.Write(state);
  }
};

}  // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(
      argc, argv, "filterpopupdriven",
      [](const std::string& stateFile) { return std::make_unique<TFilterPopupDrivenForm>(stateFile); },
      GridDrivenModules());
}
