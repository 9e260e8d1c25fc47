// Where an editor's unassigned settings come from: the interface a data
// source answers through, and the base provider that knows no data and
// answers with neutral defaults.
#pragma once

#include <cstdint>
#include <string>

#include "lookandfeel/classes/cxclasses.h"
#include "platform/classes/alignment.h"
#include "platform/rtl/event.h"
#include "editors/namespace.h"

namespace tarnel::editors {

enum TcxBlobEditKind : uint8_t { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
DECLARE_ENUM_INFO(TcxBlobEditKind)

// What an editor asks about the data it shows. Properties objects keep a
// plain pointer to it; a provider that goes away clears those pointers
// first (ClearUsages), so none dangles.
class IcxEditDefaultValuesProvider {
public:
  virtual void Changed() = 0;
  virtual void ClearUsages() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual TcxBlobEditKind DefaultBlobKind() = 0;
  virtual bool DefaultCanModify() = 0;
  virtual std::string DefaultDisplayFormat() = 0;
  virtual std::string DefaultEditMask() = 0;
  virtual bool DefaultIsFloatValue() = 0;
  virtual int DefaultMaxLength() = 0;
  virtual double DefaultMaxValue() = 0;
  virtual double DefaultMinValue() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool DefaultRequired() = 0;
  virtual TObject* GetInstance() = 0;
  virtual TNotifyEvent GetOnChanged() = 0;
  virtual bool IsDataStorage() = 0;
  virtual bool IsBlob() = 0;
  virtual bool IsDisplayFormatDefined(bool isCurrencyValue) = 0;
  virtual bool IsValidChar(char32_t ch) = 0;
  virtual void SetOnChanged(TNotifyEvent value) = 0;

protected:
  ~IcxEditDefaultValuesProvider() = default;
};

// The provider of an editor that is bound to no data. Data-aware providers
// derive from it and answer from their field.
class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  DECLARE_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* owner);
  // Leaves no properties object pointing here; sends no change.
  ~TcxCustomEditDefaultValuesProvider() override;

  void Changed() override;
  void ClearUsages() override;
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  TcxBlobEditKind DefaultBlobKind() override { return bekOle; }
  bool DefaultCanModify() override { return true; }
  std::string DefaultDisplayFormat() override { return {}; }
  std::string DefaultEditMask() override { return {}; }
  bool DefaultIsFloatValue() override { return false; }
  int DefaultMaxLength() override { return 0; }
  double DefaultMaxValue() override { return 0; }
  double DefaultMinValue() override { return 0; }
  bool DefaultReadOnly() override { return false; }
  bool DefaultRequired() override { return false; }
  TObject* GetInstance() override { return this; }
  TNotifyEvent GetOnChanged() override { return OnChanged; }
  bool IsDataStorage() override { return false; }
  bool IsBlob() override { return false; }
  bool IsDisplayFormatDefined(bool) override { return false; }
  bool IsValidChar(char32_t) override { return true; }
  void SetOnChanged(TNotifyEvent value) override { OnChanged = std::move(value); }

  TNotifyEvent OnChanged;
};
using TcxCustomEditDefaultValuesProviderClass = const TMetaClass*;

}  // namespace tarnel::editors
