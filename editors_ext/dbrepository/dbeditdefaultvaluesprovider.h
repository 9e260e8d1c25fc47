// The default values provider of an editor bound to a dataset field: the
// editor's unassigned settings (alignment, formats, mask, limits,
// read-only, required, blob kind, valid characters) come from the field.
#pragma once

#include <memory>

#include "editors/properties/defaultvaluesprovider.h"
#include "editors_ext/namespace.h"

class TField;

namespace tarnel::lookandfeel {
class TcxFreeNotificator;
}

namespace tarnel::editors_ext {

// Answers from its field while the field's dataset is open; with no field,
// no dataset or a closed dataset it answers as for data that cannot be
// edited (read-only, nothing required, no mask, format or blob). A field
// that is freed is forgotten through its free notification, so the
// provider never reads a dead field.
class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* owner);
  ~TcxCustomDBEditDefaultValuesProvider() override;

  TField* Field() const { return FField; }
  // Sends no change notice: the caller decides when the editor rereads.
  void SetField(TField* value);
  virtual bool IsDataAvailable();

  TAlignment DefaultAlignment() override;
  TcxBlobEditKind DefaultBlobKind() override;
  bool DefaultCanModify() override;
  std::string DefaultDisplayFormat() override;
  std::string DefaultEditMask() override;
  bool DefaultIsFloatValue() override;
  int DefaultMaxLength() override;
  double DefaultMaxValue() override;
  double DefaultMinValue() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsDataStorage() override { return true; }
  bool IsBlob() override;
  bool IsDisplayFormatDefined(bool isCurrencyValueAccepted) override;
  bool IsValidChar(char32_t ch) override;

private:
  TField* FField = nullptr;
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
};

}  // namespace tarnel::editors_ext
