// The contract of the real text box that some editors host inside them.
#pragma once

#include "platform/rtl/event.h"
#include "platform/rtl/variant.h"
#include "editors/namespace.h"

class TWinControl;

namespace tarnel::editors {

class IcxCustomInnerEdit {
public:
  virtual TWinControl* GetControl() = 0;
  // The editor that hosts it.
  virtual TWinControl* GetControlContainer() = 0;
  virtual void GetEditValue(Variant& value) = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  virtual void LockBounds(bool lock) = 0;
  // Takes the focus without raising when it cannot.
  virtual void SafelySetFocus() = 0;
  virtual void SetEditValue(const Variant& value) = 0;
  virtual void SetParent(TWinControl* parent) = 0;
  virtual void SetOnChange(TNotifyEvent value) = 0;
  virtual void SetReadOnly(bool value) = 0;

protected:
  ~IcxCustomInnerEdit() = default;
};

}  // namespace tarnel::editors
