// A lookup combo box bound to a dataset field for the tests and the driven
// program: its provider answers from the field, and a posted value is
// written to the field's record.
#pragma once

#include <string>
#include <vector>

#include "editors/core/editdatabinding.h"
#include "editors_ext/dblookup/lookupcombobox.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

class TFieldBinding : public TcxEditDataBinding {
  DECLARE_CLASS(TFieldBinding, TcxEditDataBinding)
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  TClass GetDefaultValuesProviderClass() const override;
  TcxCustomDBEditDefaultValuesProvider* Provider();
  // Points the provider at field and lets the editor reread its settings.
  void Bind(TField* field);
  // Edits the field's record, writes the value and posts it.
  void SetStoredValue(const Variant& value) override;
  int Posts = 0;
};

class TBoundLookupComboBox : public TcxLookupComboBox {
  DECLARE_CLASS(TBoundLookupComboBox, TcxLookupComboBox)
public:
  using TcxLookupComboBox::TcxLookupComboBox;
  TClass GetDataBindingClass() const override { return &TFieldBinding::StaticClass(); }
  // Never nullptr: the binding is made of this class on first use.
  TFieldBinding* Binding();
};

// Gives people (with CITY_ID and other fields named) fields of their own
// owned by owner: an integer field per name and the lookup string field
// CITY, the CITY of the cities record with the person's CITY_ID.
TField* AddCityLookupField(TComponent* owner, TDataSet* people, TDataSet* cities,
                           const std::vector<std::string>& integerFields);
