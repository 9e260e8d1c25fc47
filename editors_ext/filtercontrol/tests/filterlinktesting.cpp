// The people component the filter control tests link to.
#include "editors_ext/filtercontrol/tests/filterlinktesting.h"

#include "datacontroller/filters/datafilter.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/filtercontrol/filtercontrolrows.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Sets up a data controller with five people records in three columns and offers those columns to
// a filter control as filterable items. The column index, 0 to 2, ties everything together: it
// picks the caption, the field name, the value type and the editor properties. The criteria handed
// to the control is the controller's own filter, so what the control applies decides which records
// the visible names come from.
const char* const Captions[] = {"Name", "Age", "City"};
const char* const Fields[] = {"NAME", "AGE", "CITY"};

// Index 1 is the integer column and any other index counts as text. The controller's items and the
// link both ask here, so their types agree.
TcxValueTypeClass TypeOf(int index) {
  return index == 1 ? TcxIntegerValueType::Instance() : TcxStringValueType::Instance();
}

} // namespace

TPeopleController::TPeopleController() : TcxDataController(nullptr) {
  // The address of each object identifies its column. The vector keeps ownership, and holding
  // pointers leaves the addresses unchanged when it grows.
  for (int i = 0; i < 3; ++i) {
    Items.push_back(std::make_unique<TObject>());
    AddItem(Items.back().get())->SetValueTypeClass(TypeOf(i));
  }
  const struct {
    const char* name;
    int age;
    const char* city;
  } rows[] = {{"Smith", 30, "Kyiv"}, {"Jones", 41, "Lviv"}, {"Smart", 25, "Kyiv"},
              {"Brown", 52, "Odesa"}, {"Шевченко", 35, "Київ"}};
  BeginUpdate();
  SetRecordCount(5);
  for (int r = 0; r < 5; ++r) {
    SetValue(r, 0, Variant(rows[r].name));
    SetValue(r, 1, Variant(rows[r].age));
    SetValue(r, 2, Variant(rows[r].city));
  }
  EndUpdate();
}

TPeopleController::~TPeopleController() = default;

// Finds the item by pointer identity; an unknown item leaves the text empty.
void TPeopleController::GetFilterItemFieldCaption(TObject* item, std::string& text) {
  text.clear();
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].get() == item) text = Captions[i];
}

std::vector<std::string> TPeopleController::VisibleNames() {
  std::vector<std::string> names;
  // Rows are what remains after filtering, so each is mapped back to its record. With City equal
  // to "Kyiv", records 0 and 2 give Smith and Smart.
  for (int row = 0; row < GetRowCount(); ++row) names.push_back(GetDisplayText(GetRowInfo(row).RecordIndex, 0));
  return names;
}

TFilterLink::TFilterLink(TComponent* owner) : TComponent(owner) {
  for (int i = 0; i < 3; ++i) Properties.push_back(std::make_unique<TcxTextEditProperties>(nullptr));
}

TFilterLink::~TFilterLink() = default;

void TFilterLink::GetCaption(int index, std::string& text) { text = Captions[index]; }

TcxFilterCriteria* TFilterLink::GetCriteria() { return WithCriteria ? &Controller.Filter() : nullptr; }

void TFilterLink::GetFieldName(int index, std::string& name) { name = Fields[index]; }

// The link keeps ownership. An index outside 0 to 2 throws std::out_of_range, a negative one too,
// since it turns into a huge size_t.
TcxCustomEditProperties* TFilterLink::GetProperties(int index) {
  return Properties.at(static_cast<size_t>(index)).get();
}

TcxValueTypeClass TFilterLink::GetValueType(int index) { return TypeOf(index); }

std::string FilterRowText(TcxCustomRowViewInfo* row) {
  std::string line(static_cast<size_t>(row->Level() * 2), ' ');
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row)) return line + group->BoolOperatorText();
  auto* c = static_cast<TcxConditionViewInfo*>(row);
  line += c->ItemText() + " " + c->OperatorText();
  for (int v = 0; v < c->Values()->Count(); ++v) line += " [" + c->Values()->Values(v)->ValueText + "]";
  return line;
}
