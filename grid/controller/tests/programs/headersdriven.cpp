// A window for driving a table view's column headers with real input:
// eight records of "Name", "City" and "Score" columns, 120 pixels each.
// After every change it writes the columns' order, the sorting levels, the
// names and cities in the order the rows show them, each column's width
// with its on-screen header width and minimum, the screen points of the
// headers, their sizing edges and the free header space right of them, the
// hit test under the mouse, the pressed, moving and sizing columns, whether
// a drag runs, whether each header shows a painted sorting mark, and how
// many pixels of the grid's window differ from a fresh painting of it (0
// once nothing stale is left on the screen) with the rectangle they lie in.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/module/tests/griddrivenform.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

constexpr int kRecords = 8;

class THeadersDrivenForm : public TGridDrivenForm {
public:
  explicit THeadersDrivenForm(const std::string& stateFile) : TGridDrivenForm(stateFile, "Headers driven", 640, 420) {
    View->OptionsBehavior()->ImmediateEditor = false;
    for (const char* caption : {"Name", "City", "Score"}) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("View") + caption);
      column->SetCaption(caption);
      column->SetWidth(120);
      column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    }
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(kRecords);
    const char* names[] = {"Cid", "Ann", "Dan", "Bob", "Eve", "Fay", "Gus", "Hal"};
    const char* cities[] = {"Lviv", "Kyiv", "Kyiv", "Odesa", "Lviv", "Kyiv", "Odesa", "Lviv"};
    for (int r = 0; r < kRecords; ++r) {
      data->SetValue(r, 0, Variant(std::string(names[r])));
      data->SetValue(r, 1, Variant(std::string(cities[r])));
      data->SetValue(r, 2, Variant(std::to_string(50 + 7 * r % 40)));
    }
    ShowViewWritingState([this] { WriteState(); });
  }

  TcxGridTableController* Controller() { return static_cast<TcxGridTableController*>(View->Controller()); }
  static std::string CaptionOf(TcxGridColumn* column) { return column ? column->Caption() : "-"; }

  // Columns in sorting order, each with "+" (ascending) or "-".
  std::string Sorting() {
    std::vector<std::string> levels(View->ColumnCount());
    for (int i = 0; i < View->ColumnCount(); ++i) {
      TcxGridColumn* column = View->Columns(i);
      if (column->SortIndex() >= 0 && column->SortOrder() != soNone)
        levels.at(column->SortIndex()) = column->Caption() + (column->SortOrder() == soAscending ? "+" : "-");
    }
    std::string s;
    for (const std::string& level : levels)
      if (!level.empty()) s += (s.empty() ? "" : " ") + level;
    return s;
  }

  // How many pixels of the site's window differ from the site painted
  // afresh, once pending paints are done; FStaleBox gets where they lie.
  int StalePixels(TcxGridSite* site) {
    UpdateWindow(site->Handle());
    return ::StalePixels(site, &FStaleBox);
  }

  // Whether the screen shows more than one colour inside a header's sorting
  // mark: a mark laid out but never painted leaves the plain background.
  bool MarkPainted(TcxGridSite* site, TcxGridColumnHeaderViewInfo* header) {
    TcxGridColumnHeaderAreaViewInfo* mark = header->FindArea(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass());
    if (!mark) return false;
    TRect r = mark->Bounds;
    std::set<COLORREF> colours;
    HDC dc = GetDC(site->Handle());
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) colours.insert(GetPixel(dc, x, y));
    ReleaseDC(site->Handle(), dc);
    return colours.size() > 1;
  }

  // The hit test under the mouse: its code and, for a column's, the caption.
  std::string Hover(TcxGridSite* site) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(site->Handle(), &p);
    TcxCustomGridHitTest* hit = View->ViewInfo()->GetHitTest(TPoint{p.x, p.y});
    if (!hit) return "none";
    std::string s = std::to_string(hit->HitTestCode());
    if (auto* column = dynamic_cast<TcxCustomGridColumnHitTest*>(hit)) s += " " + CaptionOf(column->Column);
    return s;
  }

  void WriteState() {
    TcxGridSite* site = View->GetSite();
    bool ready = site && site->HandleAllocated();
    std::string state = "grid.ready=" + std::string(ready ? "1" : "0") + "\n";
    if (!ready) {
      FState.Write(state);
      return;
    }
    TcxGridTableController* controller = Controller();
    std::string layout;
    for (int i = 0; i < View->VisibleColumnCount(); ++i) layout += (i ? " " : "") + View->VisibleColumns(i)->Caption();
    state += "layout=" + layout + "\n";
    state += "sort=" + Sorting() + "\n";
    state += "pressed=" + CaptionOf(controller->PressedColumn()) + "\n";
    state += "moving=" + CaptionOf(controller->MovingColumn()) + "\n";
    state += "sizing=" + CaptionOf(controller->SizingColumn()) + "\n";
    state += "dragging=" + std::string(site->DragAndDropPhase() == dndDragging ? "1" : "0") + "\n";
    state += "hover=" + Hover(site) + "\n";

    auto* info = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    std::string names, cities;
    if (TcxGridRowsViewInfo* rows = info->RowsViewInfo())
      for (int i = 0; i < rows->RowCount(); ++i) {
        int record = rows->Rows(i)->GridRecord()->RecordIndex();
        names += (i ? "," : "") + VarToStr(View->DataController()->GetValue(record, 0));
        cities += (i ? "," : "") + VarToStr(View->DataController()->GetValue(record, 1));
      }
    state += "names=" + names + "\n";
    state += "cities=" + cities + "\n";

    if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo()) {
      int right = 0, middle = 0;
      for (int i = 0; i < header->Count(); ++i) {
        TcxGridColumnHeaderViewInfo* item = header->Items(i);
        TRect r = item->Bounds;
        std::string key = "header." + item->Column()->Caption();
        middle = (r.Top + r.Bottom) / 2;
        right = r.Right;
        state += key + "=" + Centre(site, r) + "\n";
        state += key + ".left=" + ScreenPoint(site, TPoint{r.Left + 8, middle}) + "\n";
        state += key + ".edge=" + ScreenPoint(site, TPoint{r.Right, middle}) + "\n";
        state += key + ".shown=" + std::to_string(r.Width()) + "\n";
        state += key + ".min=" + std::to_string(item->GetMinWidth()) + "\n";
        state += key + ".mark=" + std::string(MarkPainted(site, item) ? "painted" : "none") + "\n";
      }
      state += "header.free=" + ScreenPoint(site, TPoint{right + 40, middle}) + "\n";
    }
    for (int i = 0; i < View->ColumnCount(); ++i)
      state += "width." + View->Columns(i)->Caption() + "=" + std::to_string(View->Columns(i)->Width()) + "\n";
    int stale = StalePixels(site);
    state += "stale=" + std::to_string(stale) + "\n";
    if (stale > 0)
      state += "stale.box=" + std::to_string(FStaleBox.Left) + "," + std::to_string(FStaleBox.Top) + "," +
               std::to_string(FStaleBox.Right) + "," + std::to_string(FStaleBox.Bottom) + "\n";
    FState.Write(state);
  }

private:
  TRect FStaleBox;
};

}  // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(
      argc, argv, "headersdriven",
      [](const std::string& stateFile) { return std::make_unique<THeadersDrivenForm>(stateFile); },
      GridDrivenModules());
}
