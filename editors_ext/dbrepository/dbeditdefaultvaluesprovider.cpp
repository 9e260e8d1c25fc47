// The dataset field's answers to an editor's questions.
#include "editors_ext/dbrepository/dbeditdefaultvaluesprovider.h"

#include "datacontroller/db/dbfieldaccess.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datetimefields.h"
#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "platform/rtl/format.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Answers an editor's questions about its settings from a dataset field. Every answer here first
// asks IsDataAvailable, directly or through DefaultReadOnly, and falls back to a fixed value when
// there is no open data, so the field is read only while its dataset is active. SetField
// subscribes to the field's free notification, whose callback clears FField when the field dies.
// Nothing is cached: a change to the field shows in the next answer.
IMPLEMENT_CLASS(TcxCustomDBEditDefaultValuesProvider)

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* owner)
    : TcxCustomEditDefaultValuesProvider(owner), FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  FFreeNotificator->OnFreeNotification = [this](TObject*, TComponent* component) {
    // The comparison keeps a notice about some other component from clearing the current field.
    if (component == FField) FField = nullptr;
  };
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() {
  // The field may outlive the provider, so it is taken off the notificator's senders before the
  // notificator goes.
  if (FField) FFreeNotificator->RemoveSender(FField);
}

void TcxCustomDBEditDefaultValuesProvider::SetField(TField* value) {
  if (value == FField) return;
  // The old field must be released before FField is overwritten, as the pointer is the only record
  // of which sender to remove.
  if (FField) FFreeNotificator->RemoveSender(FField);
  FField = value;
  if (FField) FFreeNotificator->AddSender(FField);
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() {
  return FField && FField->DataSet() && FField->DataSet()->State() != dsInactive;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : taLeftJustify;
}

TcxBlobEditKind TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  if (!IsDataAvailable()) return bekAuto;
  // The blob editor reads the kind through the editor's own enumeration;
  // bekAuto stands for a field that holds no blob.
  switch (FField->DataType()) {
  case ftMemo:
  case ftFmtMemo:
  case ftOraClob: return bekMemo;
  case ftGraphic: return bekPict;
  case ftParadoxOle:
  case ftDBaseOle: return bekOle;
  // Plain and Oracle blobs end here too, so bekAuto alone does not tell a blob from other fields;
  // IsBlob does.
  default: return bekAuto;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // DefaultReadOnly is true without open data, so this return also keeps the next line from using
  // a null field.
  if (DefaultReadOnly()) return false;
  // A lookup field that cannot be modified itself still counts as editable when
  // cxCanModifyLookupField allows it.
  return FField->CanModify() || (FField->Lookup() && cxCanModifyLookupField(FField));
}

std::string TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  if (!IsDataAvailable()) return {};
  if (auto* numeric = dynamic_cast<TNumericField*>(FField)) return numeric->DisplayFormat();
  return {};
}

std::string TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  return IsDataAvailable() ? FField->EditMask() : std::string();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!IsDataAvailable()) return false;
  TFieldType type = FField->DataType();
  return type == ftFloat || type == ftCurrency || type == ftBCD;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  if (!IsDataAvailable()) return 0;
  TFieldType type = FField->DataType();
  // Size means a length only for strings. For a decimal such as ftBCD with size 2 it is the number
  // of decimals and would wrongly limit the text to two characters.
  return type == ftString || type == ftWideString ? FField->Size() : 0;
}

namespace {

// A float limit as the field shows it: rounded to the field's precision.
double FloatFieldLimit(double value, int precision) {
  // The value goes through text and back. With precision 3, -1.23456 becomes -1.23 and 98765.4
  // becomes 98800.
  return static_cast<double>(StrToFloat(FloatToStrF(value, ffGeneral, precision, precision)));
}

} // namespace

double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() {
  if (!IsDataAvailable()) return 0;
  if (auto* integer = dynamic_cast<TIntegerField*>(FField)) return integer->MaxValue();
  if (auto* real = dynamic_cast<TFloatField*>(FField)) return FloatFieldLimit(real->MaxValue(), real->Precision());
  if (auto* bcd = dynamic_cast<TBCDField*>(FField)) return bcd->MaxValue().ToDouble();
  // Fields of other classes answer 0, the same as without data, so 0 alone does not show that a
  // limit was set.
  return 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() {
  if (!IsDataAvailable()) return 0;
  if (auto* integer = dynamic_cast<TIntegerField*>(FField)) return integer->MinValue();
  if (auto* real = dynamic_cast<TFloatField*>(FField)) return FloatFieldLimit(real->MinValue(), real->Precision());
  if (auto* bcd = dynamic_cast<TBCDField*>(FField)) return bcd->MinValue().ToDouble();
  return 0;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  return IsDataAvailable() ? FField->ReadOnly() : true;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() {
  return IsDataAvailable() ? FField->Required() : false;
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlob() { return IsDataAvailable() && FField->IsBlob(); }

bool TcxCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(bool isCurrencyValueAccepted) {
  if (!IsDataAvailable()) return false;
  // A handler makes the display text itself, so it counts as a format whatever the field's class.
  if (FField->OnGetText) return true;
  if (auto* real = dynamic_cast<TFloatField*>(FField)) {
    if (real->IsCurrency() && isCurrencyValueAccepted) return true;
  } else if (auto* bcd = dynamic_cast<TBCDField*>(FField)) {
    if (bcd->IsCurrency() && isCurrencyValueAccepted) return true;
  } else if (auto* dateTime = dynamic_cast<TDateTimeField*>(FField)) {
    if (!dateTime->DisplayFormat().empty()) return true;
  } else if (auto* aggregate = dynamic_cast<TAggregateField*>(FField)) {
    if (!aggregate->DisplayFormat().empty() || (aggregate->IsCurrency() && isCurrencyValueAccepted)) return true;
  } else if (auto* fmtBcd = dynamic_cast<TFMTBCDField*>(FField)) {
    if (fmtBcd->IsCurrency() && isCurrencyValueAccepted) return true;
  } else if (auto* timeStamp = dynamic_cast<TSQLTimeStampField*>(FField)) {
    if (!timeStamp->DisplayFormat().empty()) return true;
  }
  // A numeric field whose branch above did not return still gets here. A float field with the
  // format "#,##0.0" is true even when currency is not accepted; a currency field without a format
  // is then false.
  auto* numeric = dynamic_cast<TNumericField*>(FField);
  return numeric && !numeric->DisplayFormat().empty();
}

bool TcxCustomDBEditDefaultValuesProvider::IsValidChar(char32_t ch) {
  if (!IsDataAvailable()) return false;
  // A handler's text, such as "n/a" on an integer field, may hold characters the field itself
  // would refuse.
  if (FField->OnGetText) return true;
  return FField->IsValidChar(ch);
}

}  // namespace tarnel::editors_ext
