// The field-bound lookup combo box of the tests.
#include "editors_ext/dblookup/tests/dblookuptesting.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::editors_ext;

// Ties a lookup combo box to a dataset field. The binding names the provider class that answers
// from a field, Bind points that provider at a field, and a value posted by the editor goes
// through SetStoredValue into the field's record. AddCityLookupField builds fields by hand for
// tests that need a lookup field.
IMPLEMENT_CLASS(TFieldBinding)
IMPLEMENT_CLASS(TBoundLookupComboBox)

TFieldBinding* TBoundLookupComboBox::Binding() {
  auto* binding = dynamic_cast<TFieldBinding*>(DataBinding());
  if (!binding) throw EInvalidOperation("the editor's binding was made before its class was known");
  return binding;
}

TClass TFieldBinding::GetDefaultValuesProviderClass() const {
  return &TcxCustomDBEditDefaultValuesProvider::StaticClass();
}

TcxCustomDBEditDefaultValuesProvider* TFieldBinding::Provider() {
  // The cast holds because GetDefaultValuesProviderClass names this very class.
  return static_cast<TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider()->GetInstance());
}

void TFieldBinding::Bind(TField* field) {
  Provider()->SetField(field);
  // SetField announces nothing, so without this call the editor would not learn that its settings
  // now come from another field.
  DefaultValuesChanged();
}

void TFieldBinding::SetStoredValue(const Variant& value) {
  TField* field = Provider()->Field();
  // Needs a field from Bind. The record must be in edit state before the value is written, and
  // Posts counts only after Post returned without throwing.
  field->DataSet()->Edit();
  field->SetValue(value);
  field->DataSet()->Post();
  ++Posts;
}

TField* AddCityLookupField(TComponent* owner, TDataSet* people, TDataSet* cities,
                           const std::vector<std::string>& integerFields) {
  // CITY_ID has to be among these names, as the lookup field below uses it as its key in people.
  for (const std::string& name : integerFields) {
    auto* field = new TIntegerField(owner);
    field->SetFieldName(name);
    field->SetDataSet(people);
  }
  auto* city = new TStringField(owner);
  city->SetFieldName("CITY");
  city->SetFieldKind(fkLookup);
  city->SetLookupDataSet(cities);
  city->SetKeyFields("CITY_ID");
  city->SetLookupKeyFields("CITY_ID");
  city->SetLookupResultField("CITY");
  city->SetDataSet(people);
  return city;
}
