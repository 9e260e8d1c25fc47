// A window for driving the dataset-bound table view with real input over
// the people of a memory dataset or of a table of the Oracle layer on the
// embedded database (the second argument: "memory" or "oracle"). Twelve
// people with IDs 1 to 12, multiple selection, the view's own navigator.
// Keys the script presses for what code would do meanwhile: F3 makes the
// dataset refuse posts (again: accept them) and forgets the last error, F4 opens the view over an
// empty table, F5 turns grid mode on, F6 deletes ID 3 through the dataset,
// F7 sorts by NAME descending, F8 filters ID 1 out, F9 ends the sorting
// and the filter, F10 makes the names' column narrow, the rows of
// automatic height and ID 10's name one that wraps over several lines. An error the application
// would show in a box is written to the state instead.
//
// The state after every change: the focused ID and column, whether a cell
// is edited and its editor's text, the dataset's state, the selected IDs,
// the rows in view order, the people as stored, the last error, the screen
// points of each shown row's cells (and the focused row's), of the
// navigator's buttons, and whether the focused row is wholly in view.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/grid/demoschema.h"
#include "app/tests/grid/orapeople.h"
#include "editors/core/customedit.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/navigator/navigatorviewinfo.h"
#include "grid/controller/tablecontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/dbtable/tests/memorypeople.h"
#include "grid/editing/editingcontroller.h"
#include "grid/module/tests/griddrivenform.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/controls/application.h"
#include "platform/db/datalink.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

namespace {

const std::vector<std::string> kPeople = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay",
                                          "Gus", "Hal", "Ivy", "Jon", "Kim", "Lea"};

const char* StateName(TDataSetState state) {
  switch (state) {
    case dsBrowse: return "browse";
    case dsEdit: return "edit";
    case dsInsert: return "insert";
    case dsInactive: return "inactive";
    default: return "other";
  }
}

class TPeopleDrivenForm : public TGridDrivenForm {
public:
  TPeopleDrivenForm(const std::string& stateFile, const std::string& kind)
      : TGridDrivenForm(stateFile, "People driven", 560, 400), FKind(kind) {
    FTable = kind == "oracle" ? MakeOraclePeople() : MakeMemoryPeople();
    // The view the base made is not dataset-bound: this one takes its level.
    delete View;
    View = nullptr;
    DB = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
    DB->SetName("People");
    for (const char* field : {"ID", "NAME"}) {
      TcxGridDBColumn* column = DB->CreateColumn();
      column->SetName(std::string("Col") + field);
      column->DataBinding()->SetFieldName(field);
      column->SetWidth(150);
    }
    DB->OptionsSelection()->SetMultiSelect(true);
    DB->OptionsData()->DeletingConfirmation = false;
    DB->OptionsView()->SetNavigator(true);
    DB->OptionsBehavior()->ImmediateEditor = false;
    FSource = std::make_unique<TDataSource>(nullptr);
    Open(kPeople);
    Application->OnException = [this](TObject*, const Exception& e) { FError = e.Message(); };
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { CodeKey(key); };
    auto* level = new TcxGridLevel(this);
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(DB);
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }
  ~TPeopleDrivenForm() override {
    DB->DataController()->SetDataSource(nullptr);
    FSource.reset();
  }

private:
  void Open(const std::vector<std::string>& names) {
    DB->DataController()->SetDataSource(nullptr);
    FDataSet = FTable->Make(names);
    FSource->SetDataSet(FDataSet);
    DB->DataController()->SetDataSource(FSource.get());
    FDataSet->Open();
  }

  TcxGridDBColumn* Column(const char* field) {
    return static_cast<TcxGridDBColumn*>(DB->FindItemByName(std::string("Col") + field));
  }

  void CodeKey(uint16_t& key) {
    switch (key) {
      case VK_F3:
        FRefusing = !FRefusing;
        FError.clear();
        FDataSet->BeforePost = FRefusing ? TDataSetNotifyEvent([](TDataSet*) {
          throw EDatabaseError("The dataset refuses the post");
        })
                                         : TDataSetNotifyEvent();
        break;
      case VK_F4: Open({}); break;
      case VK_F5: DB->DataController()->DataModeController().SetGridMode(true); break;
      case VK_F6:
        if (FDataSet->Locate("ID", Variant(3), {})) FDataSet->Delete();
        break;
      case VK_F7: Column("NAME")->SetSortOrder(soDescending); break;
      case VK_F8: {
        TcxDataFilterCriteria& filter = DB->DataController()->Filter();
        filter.BeginUpdate();
        filter.Root()->Clear();
        filter.AddItem(nullptr, Column("ID"), fokNotEqual, Variant(1));
        filter.SetActive(true);
        filter.EndUpdate();
        break;
      }
      case VK_F9:
        Column("NAME")->SetSortOrder(soNone);
        DB->DataController()->Filter().SetActive(false);
        break;
      case VK_F10: {
        // A narrow column wraps the long name over several lines.
        Column("NAME")->SetWidth(40);
        DB->OptionsView()->SetCellAutoHeight(true);
        if (FDataSet->Locate("ID", Variant(10), {})) {
          FDataSet->Edit();
          FDataSet->FieldByName("NAME")->SetAsString("Jon of many lines");
          FDataSet->Post();
        }
        break;
      }
      default: return;
    }
    key = 0;
  }

  int IdOfRecord(TcxCustomGridRecord* record) {
    if (!record || !record->IsDataRowKind()) return -1;
    Variant v = record->GetValue(Column("ID")->Index());
    return VarIsNull(v) || VarIsEmpty(v) ? 0 : v.AsInteger();
  }

  void WriteState() {
    TcxGridSite* site = DB->GetSite();
    TcxCustomGridTableController* controller = DB->Controller();
    TcxGridDBDataController* data = DB->DataController();
    std::string state = "grid.ready=" + std::string(site && site->HandleAllocated() ? "1" : "0") + "\n";
    state += "kind=" + FKind + "\n";
    TcxCustomGridRecord* focused = controller->FocusedRecord();
    state += "focused=" + std::to_string(focused ? IdOfRecord(focused) : -1) + "\n";
    TcxCustomGridTableItem* item = controller->FocusedItem();
    state += "item=" + (item ? item->Name().substr(3) : std::string("-")) + "\n";
    TcxGridEditingController* editing = controller->EditingController();
    state += "editing=" + std::string(editing->IsEditing() ? "1" : "0") + "\n";
    if (auto* edit = editing->IsEditing() ? dynamic_cast<TcxCustomTextEdit*>(editing->Edit()) : nullptr)
      state += "editor.text=" + edit->Text() + "\n";
    state += "data.state=" + std::string(StateName(FDataSet->State())) + "\n";
    std::string selected;
    for (int i = 0; i < data->GetSelectedCount(); ++i) {
      int row = data->GetSelectedRowIndex(i);
      int record = row >= 0 ? data->GetRowInfo(row).RecordIndex : -1;
      selected += (i ? "," : "") + (record >= 0 ? VarToStr(data->GetValue(record, Column("ID")->Index())) : "?");
    }
    state += "selected=" + selected + "\n";
    std::string rows;
    TcxCustomGridTableViewData* viewData = DB->ViewData();
    for (int i = 0; i < viewData->RecordCount(); ++i) {
      std::string id, name;
      viewData->Records(i)->GetDisplayText(Column("ID")->Index(), id);
      viewData->Records(i)->GetDisplayText(Column("NAME")->Index(), name);
      rows += (i ? "," : "") + id + ":" + name;
    }
    state += "rows=" + rows + "\n";
    std::string stored;
    try {
      for (const std::string& person : FTable->Stored()) stored += (stored.empty() ? "" : ",") + person;
    } catch (const Exception& e) {
      stored = "? " + e.Message();
    }
    state += "stored=" + stored + "\n";
    state += "error=" + FError + "\n";
    auto* info = dynamic_cast<TcxGridTableViewInfo*>(DB->ViewInfo());
    TcxGridRowsViewInfo* rowsInfo = info ? info->RowsViewInfo() : nullptr;
    if (site && site->HandleAllocated() && rowsInfo) {
      const TRect area = rowsInfo->RowsAreaBounds();
      for (int i = 0; i < rowsInfo->RowCount(); ++i) {
        auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rowsInfo->Rows(i));
        if (!row || row->CellCount() < 2) continue;
        int id = IdOfRecord(row->GridRecord());
        std::string prefix = row->GridRecord()->Focused() ? "focusedrow" : "row" + std::to_string(id);
        state += prefix + ".id=" + Centre(site, row->Cells(0)->Bounds) + "\n";
        state += prefix + ".name=" + Centre(site, row->Cells(1)->Bounds) + "\n";
        if (row->GridRecord()->Focused()) {
          state += "row" + std::to_string(id) + ".name=" + Centre(site, row->Cells(1)->Bounds) + "\n";
          bool whole = row->Bounds.Top >= area.Top && row->Bounds.Bottom <= area.Bottom;
          state += "focusedrow.whole=" + std::string(whole ? "1" : "0") + "\n";
          state += "focusedrow.height=" + std::to_string(row->Bounds.Height()) + "\n";
        }
      }
      if (TcxNavigatorViewInfo* navigator = info->NavigatorViewInfo()) {
        const char* names[] = {"first", "priorpage", "prior", "next", "nextpage", "last", "insert", "delete",
                               "edit", "post", "cancel", "refresh", "savebookmark", "gotobookmark", "filter"};
        for (int i = 0; i < navigator->ButtonCount(); ++i) {
          const TcxNavigatorButtonViewInfo& b = navigator->ButtonViewInfo(i);
          int index = b.Button ? b.Button->DefaultIndex() : -1;
          if (index < 0 || index >= static_cast<int>(std::size(names))) continue;
          state += std::string("nav.") + names[index] + "=" + Centre(site, b.Bounds) + "\n";
          state += std::string("nav.") + names[index] + ".enabled=" + (b.Enabled ? "1" : "0") + "\n";
        }
      }
    }
    FState.Write(state);
  }

  std::string FKind;
  std::unique_ptr<TPeopleTable> FTable;
  std::unique_ptr<TDataSource> FSource;
  TDataSet* FDataSet = nullptr;
  TcxGridDBTableView* DB = nullptr;
  std::string FError;
  bool FRefusing = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string kind = argc > 2 ? argv[2] : "memory";
  std::vector<TModuleStep> modules = GridDrivenModules();
  for (const TModuleStep& step : DemoSchemaModules()) modules.push_back(step);
  return RunDrivenForm(
      argc, argv, "peopledriven",
      [kind](const std::string& stateFile) { return std::make_unique<TPeopleDrivenForm>(stateFile, kind); }, modules);
}
