// The link of an editor to a stored value. No editor of this library makes
// one; a data-bound descendant supplies it through CreateDataDefinition.
#pragma once

#include <string>

#include "platform/classes/alignment.h"
#include "platform/rtl/event.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "inplace/namespace.h"

class TBasicAction;

namespace tarnel::inplace {

// The questions an editor asks of its stored value and the notifications
// it listens to. The base answers as an unbound value would: editable, left
// aligned, not read-only, Null, every character accepted.
class TdxEditDataDefinition : public TObject {
  DECLARE_CLASS(TdxEditDataDefinition, TObject)
public:
  // Whether the stored value may change now (CanModify) and may be edited at
  // all (CanEditValue).
  virtual bool CanModify() { return true; }
  virtual bool CanEditValue() { return true; }
  virtual TAlignment Alignment() { return taLeftJustify; }
  virtual bool ReadOnly() { return false; }
  // The value may not be left empty.
  virtual bool Required() { return false; }
  virtual Variant DisplayValue() { return Null(); }
  virtual Variant StoredValue() { return Null(); }
  virtual bool CanAcceptChar(wchar_t ch) { return true; }
  // A numeric value's bounds (equal bounds: none), whether it is
  // floating, and the display format of an amount (empty: the locale's).
  virtual double MinValue() { return 0; }
  virtual double MaxValue() { return 0; }
  virtual bool IsFloat() { return false; }
  virtual std::string DisplayFormat() { return {}; }
  // Puts the stored value back into the editor.
  virtual void Reset() {}
  // Receives the editor's value to store.
  virtual void StoreValue(const Variant& value) {}
  // Makes the stored value final when the editor is left.
  virtual void UpdateRecord() {}
  virtual bool ExecuteAction(TBasicAction* action) { return false; }
  virtual bool UpdateAction(TBasicAction* action) { return false; }

  // Hooked by the editor that owns the definition.
  TNotifyEvent OnDataChange;
  TNotifyEvent OnActiveChange;
  TNotifyEvent OnReset;
  TNotifyEvent OnFocusRequest;
  TNotifyEvent OnUpdateRequest;
};

}  // namespace tarnel::inplace
