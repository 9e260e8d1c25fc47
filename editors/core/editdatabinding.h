// The channel between a standalone editor and its data: the data binding
// that owns the editor's default values provider, and the per-column edit
// data an in-place editor keeps across activations.
#pragma once

#include <memory>

#include "datacontroller/controller/databinding.h"
#include "platform/classes/component.h"
#include "platform/rtl/variant.h"
#include "editors/namespace.h"

class TBasicAction;

namespace tarnel::lookandfeel {
class TcxFreeNotificator;
}

namespace tarnel::editors {

class IcxEditDefaultValuesProvider;
class TcxCustomEdit;
class TcxCustomEditDefaultValuesProvider;

// The base binding knows no data: it reads and writes the editor itself.
class TcxEditDataBinding : public TPersistent {
  DECLARE_CLASS(TcxEditDataBinding, TPersistent)
public:
  using CreateArgType = TcxCustomEdit;
  explicit TcxEditDataBinding(TcxCustomEdit* edit);
  ~TcxEditDataBinding() override;
  TPersistent* GetOwner() override;
  TcxCustomEdit* Edit() const { return FEdit; }

  // The provider object, made on first use from
  // GetDefaultValuesProviderClass.
  IcxEditDefaultValuesProvider* DefaultValuesProvider();
  virtual TClass GetDefaultValuesProviderClass() const;

  virtual bool IsDesigning() const;
  virtual bool CanModify() { return true; }
  virtual void DefaultValuesChanged();
  virtual bool ExecuteAction(TBasicAction*) { return false; }
  virtual void GetDisplayValue(Variant& value);
  // Whether the user changed the value since the editor took the focus.
  virtual bool GetModified();
  virtual void GetStoredValue(Variant& value);
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& value);
  virtual bool SetEditMode() { return true; }
  virtual void SetStoredValue(const Variant&) {}
  virtual bool UpdateAction(TBasicAction*) { return false; }
  virtual void UpdateDisplayValue();
  virtual void UpdateNotConnectedState() {}

private:
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FProvider;
};

// The binding class of the list box: the data controller's binding as is.
class TcxDataBinding : public TcxCustomDataBinding {
  DECLARE_CLASS(TcxDataBinding, TcxCustomDataBinding)
public:
  using TcxCustomDataBinding::TcxCustomDataBinding;
};

// The state an in-place editor keeps for one column between activations.
// It outlives its editor safely: once the editor is gone it is a flag.
class TcxCustomEditData : public TObject {
  DECLARE_CLASS(TcxCustomEditData, TObject)
public:
  using CreateArgType = TcxCustomEdit;
  explicit TcxCustomEditData(TcxCustomEdit* edit);
  ~TcxCustomEditData() override;
  TcxCustomEdit* Edit() const { return FEdit; }
  bool NeedsInitialization() const { return FNeedsInitialization; }
  void SetNeedsInitialization(bool value) { FNeedsInitialization = value; }
  // Asks for initialisation; the editor, when this is its current data,
  // initialises at once.
  virtual void Clear();

private:
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
  bool FNeedsInitialization = true;
};
using TcxCustomEditDataClass = const TMetaClass*;

}  // namespace tarnel::editors
