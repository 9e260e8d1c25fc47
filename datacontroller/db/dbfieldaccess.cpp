// Field-name lists, filter names, field values and field capabilities.
#include "datacontroller/db/dbfieldaccess.h"

#include <cctype>

#include "datacontroller/controller/dcmessages.h"
#include "platform/db/dataset.h"
#include "platform/db/datetimefields.h"
#include "platform/db/dbtypes.h"
#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// One name is extracted and whatever text is left decides. Extraction also steps over the
// separator, so "A;" ends at position 2 of 2 and is a single name, while "A; B" still has text
// left.
bool cxIsMultipleFieldNames(const std::string& names) {
  size_t pos = 0;
  ExtractFieldName(names, pos);
  return pos < names.size();
}

int cxGetFieldNamesCount(const std::string& names) {
  int count = 0;
  for (size_t pos = 0; pos < names.size();) {
    ExtractFieldName(names, pos);
    ++count;
  }
  return count;
}

void cxGetFieldNames(const std::string& names, std::vector<std::string>& list) {
  list.clear();
  for (size_t pos = 0; pos < names.size();) list.push_back(ExtractFieldName(names, pos));
}

bool cxSameFieldName(const std::string& a, const std::string& b) { return AnsiUpperCase(a) == AnsiUpperCase(b); }

void cxQuoteFieldName(std::string& name) {
  // The cast is needed because isalpha and isalnum are undefined for negative char values. An
  // empty name counts as invalid and becomes "[]".
  bool valid = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
  for (size_t i = 1; valid && i < name.size(); ++i)
    valid = std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_';
  if (valid) return;
  // A "]" inside the name is doubled, as the filter texts read it back.
  std::string quoted = "[";
  for (char c : name) {
    quoted += c;
    if (c == ']') quoted += ']';
  }
  name = quoted + "]";
}

void cxGetFilterFieldName(TField* field, bool ignoreOrigin, std::string& name) {
  name.clear();
  if (!field) return;
  // An origin is used as it stands: quoting "T.NAME" would enclose it whole, because the dot fails
  // the identifier test. Only the plain field name is quoted.
  if (!ignoreOrigin) name = field->Origin();
  if (name.empty()) {
    name = field->FieldName();
    cxQuoteFieldName(name);
  }
}

void cxGetFieldValues(TDataSet*, const std::vector<TField*>& fields, Variant& value) {
  if (fields.empty()) {
    value = Null();
  } else if (fields.size() == 1) {
    value = fields[0]->Value();
  } else {
    std::vector<Variant> values;
    for (TField* f : fields) values.push_back(f->Value());
    value = VarArrayOf(values);
  }
}

void cxSetFieldValues(TDataSet*, const std::vector<TField*>& fields, const Variant& value) {
  // A single field takes the value as it is, even an array.
  if (fields.size() == 1) {
    fields[0]->SetValue(value);
    return;
  }
  if (fields.empty()) return;
  // The count is checked before the first assignment, so a mismatch changes no field. Elements are
  // read from the array's own low bound: with bounds 1..2, field 0 gets element 1.
  if (!VarIsArray(value) || VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1 != static_cast<int>(fields.size()))
    throw EcxInvalidDataControllerOperation(
        Format("%d fields need an array of %d values", {static_cast<int>(fields.size()), static_cast<int>(fields.size())}));
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i]->SetValue(VarArrayGet(value, {VarArrayLowBound(value, 1) + static_cast<int>(i)}));
}

// A lookup field is judged by the fields its KeyFields name, not by its own CanModify: each must
// exist in the same dataset and be modifiable.
bool cxCanModifyLookupField(TField* field) {
  if (!field || !field->DataSet()) return false;
  std::vector<std::string> names;
  cxGetFieldNames(field->KeyFields(), names);
  // Without this test a field with no key fields would pass the loop and be reported as
  // modifiable.
  if (names.empty()) return false;
  for (const std::string& name : names) {
    TField* key = field->DataSet()->FindField(name);
    if (!key || !key->CanModify()) return false;
  }
  return true;
}

namespace {
bool IsBlobOrObjectType(TFieldType type) {
  switch (type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray: case ftReference: case ftDataSet:
      return true;
    default:
      return false;
  }
}
} // namespace

bool cxCanModifyField(TField* field, bool anyType) {
  if (!field || !field->CanModify()) return false;
  if (anyType) return true;
  // For these types an OnSetText handler is what makes the field editable; anyType skips this test
  // but not the CanModify one above.
  if (IsBlobOrObjectType(field->DataType())) return static_cast<bool>(field->OnSetText);
  return true;
}

bool cxFieldNeedsDisplayText(TField* field, bool defaultValue) {
  if (!field) return false;
  if (field->OnGetText || !field->EditMask().empty()) return true;
  // The caller's default decides for these types alone; a handler or an edit mask has already
  // answered true.
  if (IsBlobOrObjectType(field->DataType()) || field->DataType() == ftBoolean) return defaultValue;
  // The currency tests stand before the TNumericField line because that one returns on the formats
  // alone: a currency field with neither format set would answer false there.
  if (auto* f = dynamic_cast<TFloatField*>(field); f && f->IsCurrency()) return true;
  if (auto* f = dynamic_cast<TBCDField*>(field); f && f->IsCurrency()) return true;
  if (auto* f = dynamic_cast<TFMTBCDField*>(field); f && f->IsCurrency()) return true;
  if (auto* n = dynamic_cast<TNumericField*>(field)) return !n->DisplayFormat().empty() || !n->EditFormat().empty();
  if (auto* d = dynamic_cast<TDateTimeField*>(field)) return !d->DisplayFormat().empty();
  if (auto* t = dynamic_cast<TSQLTimeStampField*>(field)) return !t->DisplayFormat().empty();
  if (auto* a = dynamic_cast<TAggregateField*>(field)) return !a->DisplayFormat().empty() || a->IsCurrency();
  return false;
}

}  // namespace tarnel::datacontroller
