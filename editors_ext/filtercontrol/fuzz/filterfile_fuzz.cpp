// Fuzzes the ".flt" loading of a filter control on a form: any bytes either
// load whole (and then save and load again to the same bytes) or raise a
// clear exception with the filter shown before left exactly as it was.
#include <stdexcept>
#include <string>
#include <vector>

#include "datacontroller/storage/variants.h"
#include "editors/core/editorsmodule.h"
#include "editors_ext/filtercontrol/filtercontrol.h"
#include "editors_ext/filtercontrol/tests/filterlinktesting.h"
#include "editors_ext/module/editorsextmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/streams.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Criteria written without a control: nothing but the stream is asked of
// the host.
class TBareHost : public IcxFilterControlHost {
public:
  IcxFilterControl* GetFilterLink() override { return nullptr; }
  TcxCustomEditProperties* GetDefaultProperties() override { return nullptr; }
};

std::string Bytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

std::string Written(const std::function<void(TcxFilterControlCriteria&)>& fill) {
  TBareHost host;
  TcxFilterControlCriteria criteria(&host);
  fill(criteria);
  TMemoryStream stream;
  criteria.WriteData(stream);
  return Bytes(stream);
}

std::vector<std::string> MakeSeeds() {
  TObject* name = cxFilterControlItemLink(0);
  TObject* age = cxFilterControlItemLink(1);
  TObject* city = cxFilterControlItemLink(2);
  std::vector<std::string> seeds;
  seeds.push_back(Written([](TcxFilterControlCriteria&) {}));
  seeds.push_back(Written([&](TcxFilterControlCriteria& c) {
    c.AddItem(nullptr, name, fokLike, Variant("Sm%"), "Sm%");
    TcxFilterCriteriaItemList* list = c.Root()->AddItemList(fbkOr);
    Variant range;
    cxVarBetweenArrayCreate(range, Variant(20), Variant(30));
    c.AddItem(list, age, fokBetween, range, "20;30");
    Variant cities;
    cxVarListArrayCreate(cities, Variant("Kyiv"));
    cxVarListArrayAddValue(cities, Variant("Київ"));
    c.AddItem(list, city, fokInList, cities, "Kyiv;Київ");
  }));
  seeds.push_back(Written([&](TcxFilterControlCriteria& c) {
    c.Root()->SetBoolOperatorKind(fbkNotOr);
    c.AddItem(nullptr, name, fokEqual, Null(), "blank");
    c.AddItem(nullptr, age, fokGreaterEqual, Variant(18.5), "18.5");
    TcxFilterCriteriaItemList* list = c.Root()->AddItemList(fbkNotAnd)->AddItemList(fbkAnd);
    c.AddItem(list, city, fokNotLike, Variant("L_iv"), "L_iv");
    c.AddItem(list, age, fokToday, Null(), "");
  }));
  return seeds;
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

std::string Saved(TcxFilterControl& control) {
  TMemoryStream stream;
  control.SaveToStream(stream);
  return Bytes(stream);
}

void Load(TcxFilterControl& control, const std::string& bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  control.LoadFromStream(stream);
}

std::vector<std::string>& Seeds() {
  static std::vector<std::string> seeds = MakeSeeds();
  return seeds;
}

// Loads the input over a filter shown before: it loads whole, saving and
// loading again to the same bytes, or is refused with that filter kept.
void LoadOver(TcxFilterControl& control, const std::string& input) {
  Load(control, Seeds()[1]);
  const std::string before = Saved(control);
  try {
    Load(control, input);
  } catch (const Exception&) {
    Check(Saved(control) == before, "a refused file changed the filter");
    throw;
  }
  const std::string loaded = Saved(control);
  Load(control, loaded);
  Check(Saved(control) == loaded, "a loaded filter does not save and load to the same bytes");
}

void Run(const std::string& input) {
  TFilterLink link(nullptr);
  link.WithCriteria = false;
  // The control has its window, so that every load lays its rows out as
  // the user would see them: a value the rows cannot show fails there.
  TForm form(nullptr, TCreateNew{});
  form.SetBounds(0, 0, 560, 320);
  auto* control = new TcxFilterControl(&form);
  control->SetParent(&form);
  control->SetBounds(8, 8, 520, 260);
  control->HandleNeeded();
  Check(control->HandleAllocated(), "the filter control has no window");
  control->SetLinkComponent(&link);
  LoadOver(*control, input);
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editors_ext_filterfile";
  target.Seeds = Seeds();
  target.Dictionary = {std::string(4, '\0'), std::string(4, '\xFF'), std::string("\x7F\xFF\xFF\xFF", 4),
                       std::string("\x01\x00\x00\x00", 4), std::string("\x02\x00\x00\x00", 4),
                       std::string("\x63\x00\x00\x00", 4), "Kyiv", "%", "_", ";"};
  target.Run = Run;
  std::vector<TModuleStep> modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  target.Modules = modules;
  target.MaxInput = 4096;
  return FuzzMain(argc, argv, target);
}
