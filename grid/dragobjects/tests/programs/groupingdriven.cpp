// A window for driving grouping with real input: six records of "Name",
// "City", "Kind" and "Amount" in a table view with a group-by box, a footer
// with the sum of "Amount", group footers with the same sum shown while a
// group is expanded, and the count of names in every group row. F9 turns
// column hiding on grouping off. After every change it writes the columns'
// layout (shown columns, then grouped ones), the shown rows ("+" before a
// collapsed and "-" before an expanded group row), the focused record, the
// footer's and the group footers' texts, whether the screen shows what the
// view paints, and the screen points of the headers, the group-by box with
// its headers, the rows and their expand buttons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/storage/valuetypes.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/footers/footers.h"
#include "grid/footers/groupfooters.h"
#include "grid/module/tests/griddrivenform.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// The form fills its view completely before it hands the base form a callback, so every state
// written comes from a view that already has its columns, records and summaries. The callback
// walks the view's layout objects, turns them into key=value lines and passes the text to FState
// in one write, cut short to a single line while the site has no window. Rows does several jobs in
// one pass: it returns the row labels and appends click points and group footer texts to strings
// that its caller owns. Setup and reporting share the column pointers, whose indexes address the
// values in the data controller.
struct TPerson {
  const char* Name;
  const char* City;
  const char* Kind;
  int Amount;
};
// Each city and each kind occurs more than once, so grouping by either gives groups of several
// records. By city the amounts sum to 40 for Kyiv (10 + 30), 70 for Lviv and 100 for Odesa; by
// kind, A has four names and 160, B has two and 50. The grand total is 210 either way.
constexpr TPerson kPeople[] = {{"Ann", "Kyiv", "A", 10},  {"Bob", "Lviv", "B", 20},  {"Cid", "Odesa", "A", 40},
                               {"Dan", "Kyiv", "B", 30},  {"Eve", "Lviv", "A", 50},  {"Fay", "Odesa", "A", 60}};

class TGroupingDrivenForm : public TGridDrivenForm {
public:
  explicit TGroupingDrivenForm(const std::string& stateFile) : TGridDrivenForm(stateFile, "Grouping driven", 640, 560) {
    View->OptionsView()->SetGroupByBox(true);
    View->OptionsView()->SetFooter(true);
    View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    Name = AddColumn("Name", TcxStringValueType::Instance());
    City = AddColumn("City", TcxStringValueType::Instance());
    Kind = AddColumn("Kind", TcxStringValueType::Instance());
    Amount = AddColumn("Amount", TcxIntegerValueType::Instance());
    TcxCustomDataController* data = View->DataController();
    // The records have to exist before the loop can address them by number.
    data->SetRecordCount(static_cast<int>(std::size(kPeople)));
    for (int r = 0; r < data->GetRecordCount(); ++r) {
      data->SetValue(r, Name->Index(), Variant(std::string(kPeople[r].Name)));
      data->SetValue(r, City->Index(), Variant(std::string(kPeople[r].City)));
      data->SetValue(r, Kind->Index(), Variant(std::string(kPeople[r].Kind)));
      data->SetValue(r, Amount->Index(), Variant(kPeople[r].Amount));
    }
    TcxDataSummary& summary = data->Summary();
    AddSummary(summary.FooterSummaryItems(), Amount, skSum, spFooter);
    // The position separates the two default group items: spFooter sends the sum to the group
    // footers, while spGroup puts the name count into the group row itself.
    AddSummary(summary.DefaultGroupSummaryItems(), Amount, skSum, spFooter);
    AddSummary(summary.DefaultGroupSummaryItems(), Name, skCount, spGroup);
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key != VK_F9) return;
      key = 0;
      // This goes one way only: a second F9 changes nothing, so getting the hiding back takes a
      // new start of the program.
      View->OptionsCustomize()->ColumnHidingOnGrouping = false;
    };
    ShowViewWritingState([this] { WriteState(); });
  }

private:
  // The caption doubles as the component name with View in front, so City becomes ViewCity.
  // Captions must therefore differ from each other for the names to differ.
  TcxGridColumn* AddColumn(const char* caption, TcxValueTypeClass valueType) {
    TcxGridColumn* column = View->CreateColumn();
    column->SetName(std::string("View") + caption);
    column->SetCaption(caption);
    column->SetWidth(110);
    column->DataBinding()->SetValueTypeClass(valueType);
    return column;
  }

  static void AddSummary(TcxDataSummaryItems* items, TcxGridColumn* column, TcxSummaryKind kind,
                         TcxSummaryPosition position) {
    // The cast is unchecked, so the collection passed in must be one whose Add creates grid
    // summary items, as a table view's summaries do here.
    auto* item = static_cast<TcxGridTableSummaryItem*>(items->Add());
    item->SetColumn(column);
    item->SetKind(kind);
    item->SetPosition(position);
  }

  // The texts of a footer's shown cells, separated by blanks.
  static std::string FooterTexts(TcxGridFooterViewInfo* footer) {
    std::string texts;
    for (int i = 0; i < footer->Count(); ++i) {
      TcxGridFooterCellViewInfo* cell = footer->Cells(i);
      // Hidden cells are skipped before the blank is added, so they leave no double blanks. A
      // footer without a shown cell gives an empty string.
      if (!cell->GetVisible()) continue;
      if (!texts.empty()) texts += " ";
      texts += cell->Column()->Caption() + ":" + cell->Text;
    }
    return texts;
  }

  // Both reference strings are appended to and not cleared, so the caller passes them in empty.
  std::string Rows(TcxGridSite* site, TcxGridRowsViewInfo* rows, std::string& points, std::string& groupFooters) {
    std::string shown;
    for (int i = 0; i < rows->RowCount(); ++i) {
      TcxCustomGridRowViewInfo* row = rows->Rows(i);
      TcxCustomGridRecord* record = row->GridRecord();
      std::string label;
      if (auto* group = dynamic_cast<TcxGridGroupRow*>(record))
        label = (group->Expanded() ? "-" : "+") + group->GetGroupDisplayText();
      else
        label = VarToStr(record->GetValue(Name->Index()));
      shown += (i ? ", " : "") + label;
      // The key uses the record's index, not the loop counter, so a point stays tied to its record
      // even when the first row laid out is not record 0.
      std::string prefix = "row" + std::to_string(record->Index());
      points += prefix + "=" + Centre(site, row->Bounds) + "\n";
      // A row that cannot expand, or whose button has no area, gets no button line; readers of the
      // state must treat that key as optional.
      if (record->Expandable() && !IsRectEmpty(row->ExpandButtonBounds))
        points += prefix + ".button=" + Centre(site, row->ExpandButtonBounds) + "\n";
      // One row can carry several footers, numbered from 0 after the slash, and a row without any
      // adds nothing. The row's label is repeated for each, so a text can be traced to the row it
      // hangs under.
      if (TcxGridRowFootersViewInfo* footers = row->CalculatedFootersViewInfo())
        for (int f = 0; f < footers->Count(); ++f)
          groupFooters += (groupFooters.empty() ? "" : "; ") + label + "/" + std::to_string(f) + " " +
                          FooterTexts(footers->Items(f));
    }
    return shown;
  }

  void WriteState() {
    TcxGridSite* site = View->GetSite();
    std::string state = "grid.ready=" + std::string(site && site->HandleAllocated() ? "1" : "0") + "\n";
    // Everything below needs a window to turn positions into screen points, so until there is one
    // the state holds grid.ready=0 and nothing else.
    if (!site || !site->HandleAllocated()) {
      FState.Write(state);
      return;
    }
    auto* controller = static_cast<TcxGridTableController*>(View->Controller());
    state += "layout=" + ColumnLayout() + "\n";
    state += "focused=" + std::to_string(controller->FocusedRecordIndex()) + "\n";
    bool dragging = site->DragAndDropPhase() == dndDragging;
    state += "dragging=" + std::string(dragging ? "1" : "0") + "\n";
    // While a drag shows its image the screen differs on purpose.
    if (!dragging) state += "screen=" + std::string(StalePixels(site) == 0 ? "current" : "stale") + "\n";
    auto* info = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
    if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo())
      for (int i = 0; i < header->Count(); ++i) {
        TRect r = header->Items(i)->Bounds;
        std::string prefix = "header" + std::to_string(i);
        state += prefix + "=" + Centre(site, r) + "\n";
        // This point lies 8 pixels inside the left edge at mid height, for a drop before this
        // header: a header from 110 to 220 gives x = 118.
        state += prefix + ".left=" + ScreenPoint(site, TPoint{r.Left + 8, (r.Top + r.Bottom) / 2}) + "\n";
      }
    if (TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo()) {
      TRect b = box->Bounds;
      // Grouped headers fill the box from the left, so a point 20 pixels short of its right edge
      // is free only while they do not reach that far.
      state += "groupbox.free=" + ScreenPoint(site, TPoint{b.Right - 20, (b.Top + b.Bottom) / 2}) + "\n";
      for (int i = 0; i < box->Count(); ++i) {
        TRect r = box->Items(i)->Bounds;
        std::string prefix = "grouped" + std::to_string(i);
        state += prefix + "=" + Centre(site, r) + "\n";
        state += prefix + ".left=" + ScreenPoint(site, TPoint{r.Left + 4, (r.Top + r.Bottom) / 2}) + "\n";
      }
    }
    std::string points, groupFooters;
    if (TcxGridRowsViewInfo* rows = info->RowsViewInfo()) {
      state += "rows=" + Rows(site, rows, points, groupFooters) + "\n";
      TRect r = rows->Bounds;
      // Ten pixels above the bottom is empty space only as long as the rows do not fill the area.
      state += "rows.free=" + ScreenPoint(site, TPoint{(r.Left + r.Right) / 2, r.Bottom - 10}) + "\n";
    }
    // Each entry already ends with a newline, so the points are added as they are; without a rows
    // layout the string is empty.
    state += points;
    state += "groupfooters=" + groupFooters + "\n";
    if (auto* footer = dynamic_cast<TcxGridFooterViewInfo*>(info->FooterViewInfo()))
      state += "footer=" + FooterTexts(footer) + "\n";
    FState.Write(state);
  }

  TcxGridColumn* Name = nullptr;
  TcxGridColumn* City = nullptr;
  TcxGridColumn* Kind = nullptr;
  TcxGridColumn* Amount = nullptr;
};

}  // namespace

// The form is passed as a factory because its constructor needs the state file's path, which
// RunDrivenForm supplies when it calls back.
int main(int argc, char** argv) {
  return RunDrivenForm(
      argc, argv, "groupingdriven",
      [](const std::string& stateFile) { return std::make_unique<TGroupingDrivenForm>(stateFile); },
      GridDrivenModules());
}
