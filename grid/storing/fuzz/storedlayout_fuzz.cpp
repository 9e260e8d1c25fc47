// Fuzzes stored layouts: the input is split into "name=value" lines and
// each value is written into a table view with three items over four
// records with values, and a filter, as a storage engine would. A value
// either loads or raises a clear error that leaves the property as it was;
// the view must stay usable, and whatever filter it holds is applied to
// the records after each line.
#include <sstream>
#include <stdexcept>

#include "datacontroller/filters/datafilter.h"
#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/storage/valuetypes.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"
#include "editors/core/editorsmodule.h"
#include "grid/module/gridmodule.h"
#include "lookandfeel/lookandfeelmodule.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

void RunOne(const std::string& input) {
  TComponent owner(nullptr);
  auto* view = new TTestTableView(&owner);
  for (int i = 0; i < 3; ++i) view->CreateItem()->SetName("Item" + std::to_string(i));
  view->Items(0)->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
  view->Items(1)->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
  view->Items(2)->DataBinding()->SetValueTypeClass(TcxFloatValueType::Instance());
  TcxCustomDataController* data = view->DataController();
  data->SetRecordCount(4);
  const char* names[] = {"Ann", "", "Cid%", "Dan_"};
  for (int r = 0; r < 4; ++r) {
    data->SetValue(r, 0, r == 1 ? Null() : Variant(r));
    data->SetValue(r, 1, Variant(std::string(names[r])));
    data->SetValue(r, 2, Variant(r * 2.5 - 3));
  }
  view->DataController()->Filter().AddItem(nullptr, view->Items(0), fokEqual, Variant(1));
  view->StorageOptions = {gsoUseFilter, gsoUseSummary};
  std::istringstream lines(input);
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    std::string name = line.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    IcxGridStorableObject* target = view;
    if (name.rfind("Item", 0) == 0 && name.size() > 5) {
      if (TcxCustomGridTableItem* item = view->FindItemByName(name.substr(0, 5))) target = item;
      name = name.substr(name.find('.') == std::string::npos ? name.size() : name.find('.') + 1);
    }
    std::string before;
    if (name == "Filter") {
      Variant v;
      view->GetPropertyValue("Filter", v);
      before = VarToStr(v);
    }
    try {
      target->SetPropertyValue(name, Variant(value));
    } catch (const Exception&) {
      if (name == "Filter") {
        Variant after;
        view->GetPropertyValue("Filter", after);
        if (VarToStr(after) != before) throw std::logic_error("a refused filter text changed the filter");
      }
    }
    std::vector<std::string> names;
    view->GetProperties(names);
    for (const std::string& property : names) {
      Variant v;
      view->GetPropertyValue(property, v);
    }
    TcxDataFilterCriteria& filter = data->Filter();
    filter.FilterText();
    // The filter as it stands, applied to the records.
    bool active = filter.Active();
    filter.SetActive(true);
    int rows = data->GetRowCount();
    int fitting = 0;
    for (int r = 0; r < data->GetRecordCount(); ++r) fitting += filter.RecordFits(r) ? 1 : 0;
    if (rows != fitting) throw std::logic_error("the rows shown are not the records the filter keeps");
    filter.SetActive(active);
  }
  delete view;
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "grid_storedlayout";
  target.Dictionary = {"Filter=Hex:", "FilterActive=", "FilterOptions=[", "fcoSoftNull", ",", "]",
                       "SummaryOptions=[soNullIgnore]", "FilterPercentWildcard=", "Item1.Index=", "Item0.SortOrder=",
                       "Item2.Visible=", "Item1.Caption=", "FFFFFFFF", "00", "\n", "TRUE", "false", "-1",
                       "FilterActive=TRUE", "FilterMaxValueListCount=", "FilterUnderscoreWildcard="};
  target.Run = RunOne;
  for (const TModuleStep& step : LookAndFeelModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : EditorsModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : GridModules()) target.Modules.push_back(step);
  return FuzzMain(argc, argv, target);
}
