// The back-end contract: connection, command and parameter descriptors.
#include "dataaccess/backend/backend.h"

#include "dataaccess/store/dataaccess_internal.h"
#include "platform/rtl/typinfo.h"

namespace tarnel::dataaccess {

// Supplies the fallback behaviour that back ends inherit for connections, commands and parameters.
// Each SetProp, GetProp or SetCallbackProp handles the codes known here and ends in
// UnknownPropCode for the rest, so an override has to deal with its own codes before calling down.
// Parameter values rest in descriptors that the command's list owns and frees.
IMPLEMENT_CLASS(TCRConnection)
IMPLEMENT_CLASS(TCRCommand)
IMPLEMENT_CLASS(TParamDesc)

void UnknownPropCode(int code) { ::AssertionFailed(std::to_string(code), "CRAccess", __LINE__); }

// --- TCRConnection ------------------------------------------------------------------

TCRConnection::~TCRConnection() = default;

bool TCRConnection::SetProp(int prop, const Variant& value) {
  switch (prop) {
    case prAutoCommit: FAutoCommit = value.AsBoolean(); return true;
    case prConvertEOL: FConvertEOL = value.AsBoolean(); return true;
    // UnknownPropCode does not return, so no return statement has to follow the switch.
    default: UnknownPropCode(prop);
  }
}

bool TCRConnection::GetProp(int prop, Variant&) { UnknownPropCode(prop); }

bool TCRConnection::SetCallbackProp(int prop, const std::any&) { UnknownPropCode(prop); }

// --- TParamDesc ---------------------------------------------------------------------

TParamDesc::~TParamDesc() = default;

bool TParamDesc::SetValue(const Variant& value) {
  FValue = value;
  // Derived from the stored copy: an empty or Null Variant gives true, while 0 gives false.
  FIsNull = VarIsEmpty(FValue) || VarIsNull(FValue);
  return FIsNull;
}

TObject* TParamDesc::GetObjectRef() {
  if (VarIsEmpty(FValue) || VarIsNull(FValue)) return nullptr;
  // A plain value such as a number fails here instead of having its payload read as an object
  // pointer.
  DA_ASSERT(FValue.VType() == varByRef, "Assertion failure", "CRAccess");
  return static_cast<TObject*>(FValue.RefPointer());
}

void TParamDesc::SetObjectRef(TObject* value) {
  FValue = Variant();
  FValue = Variant::FromPointer(value);
}

void TParamDesc::SetNull(bool value) {
  FIsNull = value;
  FValue = Variant();
}

// --- TParamDescs --------------------------------------------------------------------

void TParamDescs::Delete(int index) {
  // Items checks the range, so a bad index throws before anything is erased or freed.
  TParamDesc* desc = Items(index);
  FItems.erase(FItems.begin() + index);
  delete desc;
}

void TParamDescs::Clear() {
  std::vector<TParamDesc*> items;
  // The list is already empty while the descriptors are destroyed, so it holds no freed pointers.
  items.swap(FItems);
  for (TParamDesc* desc : items) delete desc;
}

// --- TCRCommand ---------------------------------------------------------------------

TCRCommand::~TCRCommand() = default;

TParamDesc* TCRCommand::AddParam() {
  auto* desc = new TParamDesc;
  FParams.Add(desc);
  return desc;
}

bool TCRCommand::SetProp(int prop, const Variant& value) {
  if (prop == prAutoCommit) {
    FAutoCommit = value.AsBoolean();
    return true;
  }
  UnknownPropCode(prop);
}

bool TCRCommand::GetProp(int prop, Variant& value) {
  switch (prop) {
    case prScanParams: value = false; return true;
    case prExecuting: value = FExecuting; return true;
    default: UnknownPropCode(prop);
  }
}

bool TCRCommand::SetCallbackProp(int prop, const std::any& value) {
  if (prop == cbAfterExecute) {
    // An empty value clears the callback; a callable of another type raises the assertion with
    // code 100.
    FAfterExecute = CallbackAs<TAfterExecuteProc>(prop, value);
    return true;
  }
  UnknownPropCode(prop);
}

}  // namespace tarnel::dataaccess
