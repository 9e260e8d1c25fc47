// The edit data binding and the in-place edit data.
#include "editors/core/editdatabinding.h"

#include "editors/core/customedit.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- TcxEditDataBinding -----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxEditDataBinding)

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* edit) : FEdit(edit) {}

// Defined here because the header only declares the provider class, and the unique_ptr needs the
// full type to delete it.
TcxEditDataBinding::~TcxEditDataBinding() = default;

TPersistent* TcxEditDataBinding::GetOwner() { return FEdit; }

TClass TcxEditDataBinding::GetDefaultValuesProviderClass() const {
  return &TcxCustomEditDefaultValuesProvider::StaticClass();
}

IcxEditDefaultValuesProvider* TcxEditDataBinding::DefaultValuesProvider() {
  // Waiting for the first use lets a derived binding choose the class; in the constructor its
  // override could not be reached yet.
  if (!FProvider) {
    FProvider = cxNewInstance<TcxCustomEditDefaultValuesProvider>(GetDefaultValuesProviderClass(), {});
  }
  return FProvider.get();
}

bool TcxEditDataBinding::IsDesigning() const { return FEdit->IsDesigning(); }

// Goes through the accessor, so the provider is created here if nobody has asked for it yet.
void TcxEditDataBinding::DefaultValuesChanged() { DefaultValuesProvider()->Changed(); }

void TcxEditDataBinding::GetDisplayValue(Variant& value) { value = Variant(FEdit->InternalGetText()); }

bool TcxEditDataBinding::GetModified() { return FEdit->ModifiedAfterEnter(); }

void TcxEditDataBinding::GetStoredValue(Variant& value) { value = FEdit->EditValue(); }

void TcxEditDataBinding::Reset() { FEdit->ResetEditValue(); }

void TcxEditDataBinding::SetDisplayValue(const Variant& value) { FEdit->SetInnerEditDisplayValue(value); }

void TcxEditDataBinding::UpdateDisplayValue() { FEdit->UpdateDisplayValue(); }

IMPLEMENT_CLASS(TcxDataBinding)

// --- TcxCustomEditData ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomEditData)

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* edit) : FEdit(edit) {
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  // When the editor dies first, the pointer is cleared; the destructor and Clear test it and then
  // leave the editor alone.
  FFreeNotificator->OnFreeNotification = [this](TObject*, TComponent* component) {
    if (component == FEdit) FEdit = nullptr;
  };
  if (edit) FFreeNotificator->AddSender(edit);
  // Called from the constructor, this runs this class's own Clear, not an override in a derived
  // class.
  Clear();
}

TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit) {
    // The editor must let go of this object before it disappears, or it would keep a dangling
    // pointer. An editor that has since moved on to other data keeps that data.
    if (FEdit->EditData() == this) FEdit->SetEditData(nullptr);
    FFreeNotificator->RemoveSender(FEdit);
  }
}

void TcxCustomEditData::Clear() {
  // Set before the data is handed to the editor again, so that SetEditData finds the request for
  // initialisation.
  FNeedsInitialization = true;
  if (FEdit && FEdit->EditData() == this) FEdit->SetEditData(this);
}

}  // namespace tarnel::editors
