// Edit properties, their alignment and their assigned values.
#include "editors/properties/editproperties.h"

#include <algorithm>

#include "editors/core/customedit.h"
#include "editors/core/editstrings.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/styles/editbuttons.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/component.h"
#include "platform/rtl/classcast.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Holds an editor's settings and turns changes to them into notifications for the owner, held back
// while an update or lock is open. Alignment is kept twice: one object records what was assigned,
// the other is rebuilt from it on each read and copied back when a caller edits it. Where
// alignment or read-only state was not assigned, the default values provider is asked. Live
// objects are also kept in a global list, through which a departing provider finds its users.
IMPLEMENT_ENUM_INFO(TcxEditVertAlignment, "taTopJustify", "taBottomJustify", "taVCenter")
IMPLEMENT_ENUM_INFO(TcxEditDisplayFormatOption, "dfoSupports", "dfoNoCurrencyValue")

namespace {
// Built on first use, so a properties object created during another unit's static initialisation
// still finds a constructed list.
std::vector<TcxCustomEditProperties*>& PropertiesList() {
  static std::vector<TcxCustomEditProperties*> list;
  return list;
}
} // namespace

const std::vector<TcxCustomEditProperties*>& cxEditPropertiesList() { return PropertiesList(); }

// --- TcxEditAlignment -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxEditAlignment) {
  // With no default value, storing depends on the assigned flag alone: an explicit taLeftJustify
  // counts as stored although it equals the initial value.
  p.Property("Horz", &TcxEditAlignment::Horz, &TcxEditAlignment::SetHorz)
      .NoDefault()
      .Stored(&TcxEditAlignment::IsHorzAssigned);
  p.Property("Vert", &TcxEditAlignment::Vert, &TcxEditAlignment::SetVert).Default(taTopJustify);
}

TcxEditAlignment::TcxEditAlignment(TcxCustomEditProperties* owner) : FOwner(owner) {}

TPersistent* TcxEditAlignment::GetOwner() { return FOwner; }

void TcxEditAlignment::Assign(TPersistent* source) {
  auto* alignment = dynamic_cast<TcxEditAlignment*>(source);
  if (!alignment) {
    TPersistent::Assign(source);
    return;
  }
  // Written to the fields, not through SetHorz, which would mark Horz assigned even when the
  // source leaves it unset; it also gives one notification instead of several.
  FVert = alignment->FVert;
  FHorz = alignment->FHorz;
  FIsHorzAssigned = alignment->FIsHorzAssigned;
  DoChanged();
}

// Has no early return for an equal value: setting taLeftJustify on a fresh object changes only the
// flag, yet that turns a followed default into a fixed choice.
void TcxEditAlignment::SetHorz(TAlignment value) {
  FIsHorzAssigned = true;
  FHorz = value;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment value) {
  if (value == FVert) return;
  FVert = value;
  DoChanged();
}

void TcxEditAlignment::DoChanged() {
  if (OnChanged) OnChanged(this);
}

// --- TcxCustomEditPropertiesValues ------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomEditPropertiesValues)

TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues(TPersistent* owner) : FOwner(owner) {}

void TcxCustomEditPropertiesValues::Assign(TPersistent* source) {
  if (auto* values = dynamic_cast<TcxCustomEditPropertiesValues*>(source))
    FReadOnly = values->FReadOnly;
  else
    TPersistent::Assign(source);
}

void TcxCustomEditPropertiesValues::RestoreDefaults() { FReadOnly = false; }

// --- TcxCustomEditProperties ------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomEditProperties)

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* owner) : TcxInterfacedPersistent(owner) {
  PropertiesList().push_back(this);
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  FFreeNotificator->OnFreeNotification = [this](TObject*, TComponent* component) { FreeNotification(component); };
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment->OnChanged = [this](TObject*) { AlignmentChanged(); };
  FButtons = std::make_unique<TcxEditButtons>(this);
  FButtons->OnChange = [this](TObject*) { ButtonsChanged(); };
  // Gets no OnChanged handler, so copying into it is silent; SetAlignment and AlignmentChanged
  // call Changed themselves.
  FAssignedAlignment = std::make_unique<TcxEditAlignment>(this);
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  FDefaultValuesProvider = nullptr;
  // Cleared before the members go, so a callback fired during their teardown finds no owner
  // handler to call.
  FOnPropertiesChanged = nullptr;
  FButtons.reset();
  FAlignment.reset();
  FAssignedAlignment.reset();
  FAssignedValues.reset();
  FFreeNotificator.reset();
  auto& list = PropertiesList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TcxCustomEditProperties::Assign(TPersistent* source) {
  auto* properties = dynamic_cast<TcxCustomEditProperties*>(source);
  if (!properties) {
    TcxInterfacedPersistent::Assign(source);
    return;
  }
  // The setters below may each call Changed; the open update holds those calls back until
  // EndUpdate.
  BeginUpdate();
  try {
    SetAutoSelect(properties->AutoSelect());
    FButtons->Assign(properties->Buttons());
    FBeepOnError = properties->FBeepOnError;
    FClearKey = properties->FClearKey;
    FClickKey = properties->FClickKey;
    SetUseLeftAlignmentOnEditing(properties->UseLeftAlignmentOnEditing());
    // A plain field write, unlike SetDefaultValuesProvider: the provider's change handler stays as
    // it is and nothing is notified here.
    FDefaultValuesProvider = properties->FDefaultValuesProvider;
    // The source hands over its effective alignment. If its Horz is unset, the resolved value
    // arrives with the flag still false, so this object keeps following its provider too.
    SetAlignment(properties->Alignment());
    // The flag is cleared first so that a source without an explicit ReadOnly leaves this object
    // without one. It also keeps SetReadOnly from returning early on an equal value.
    AssignedValues()->SetReadOnly(false);
    if (properties->AssignedValues()->ReadOnly()) SetReadOnly(properties->FReadOnly);
    FImmediatePost = properties->FImmediatePost;
    FUseMouseWheel = properties->FUseMouseWheel;
    FValidateOnEnter = properties->FValidateOnEnter;
    OnButtonClick = properties->OnButtonClick;
    OnChange = properties->OnChange;
    OnEditValueChanged = properties->OnEditValueChanged;
    OnValidate = properties->OnValidate;
  } catch (...) {
    // Closes the level without notifying; otherwise the count would stay raised and later changes
    // would go unheard.
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomEditProperties::BeginUpdate() { ++FUpdateCount; }

// Whether anything changed is not recorded: the outermost call notifies even after an empty
// update. With two levels open, the first call takes the count from 2 to 1 silently and its
// invokeChanged is ignored; the second reaches 0 and its own argument decides. An unmatched call
// does nothing.
void TcxCustomEditProperties::EndUpdate(bool invokeChanged) {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0 && invokeChanged) Changed();
}

void TcxCustomEditProperties::Changed() {
  if (IsChangeLocked()) return;
  // An owner being destroyed gets no notice, as its handler could reach parts already torn down.
  if (auto* owner = dynamic_cast<TComponent*>(GetOwner()))
    if (owner->ComponentState().Contains(csDestroying)) return;
  if (FOnPropertiesChanged) FOnPropertiesChanged(this);
}

// --- Settings ---------------------------------------------------------------------------------

TcxEditAlignment* TcxCustomEditProperties::Alignment() {
  // Detached during the rebuild; otherwise each read would run AlignmentChanged, copy the
  // half-built result into the assigned alignment and notify the owner.
  FAlignment->OnChanged = nullptr;
  FAlignment->Assign(FAssignedAlignment.get());
  auto* owner = dynamic_cast<TComponent*>(GetOwner());
  // While the owner is being written and the assigned alignment has something to store, Horz keeps
  // its assigned state and the provider's answer is not mixed in.
  bool writingStored = owner && owner->ComponentState().Contains(csWriting) && FAssignedAlignment->IsStored();
  if (!writingStored && !FAlignment->IsHorzAssigned()) {
    // Through the fields: the effective object keeps Horz unassigned.
    TAlignment horz = GetDefaultHorzAlignment();
    // SetHorz raises the assigned flag, so the flag is lowered after it, not before. With Horz
    // unset and a provider answering right, the caller reads right while IsHorzAssigned stays
    // false.
    FAlignment->SetHorz(horz);
    FAlignment->SetIsHorzAssigned(false);
  }
  FAlignment->OnChanged = [this](TObject*) { AlignmentChanged(); };
  return FAlignment.get();
}

// Writes to the assigned object, because the effective one is overwritten at the next read.
void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* value) {
  FAssignedAlignment->Assign(value);
  Changed();
}

bool TcxCustomEditProperties::IsAlignmentStored() const { return FAssignedAlignment->IsStored(); }

// Runs when a caller edits the object that Alignment returned. Without the copy back, the next
// read would discard the edit. The flag is copied as well, so changing only Vert leaves Horz
// following the provider.
void TcxCustomEditProperties::AlignmentChanged() {
  FAssignedAlignment->Assign(FAlignment.get());
  Changed();
}

// The provider is asked first, even if Horz is assigned. Alignment calls this only for an
// unassigned Horz, so without a provider it gets taLeftJustify.
TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() {
  if (FDefaultValuesProvider) return FDefaultValuesProvider->DefaultAlignment();
  return FAssignedAlignment->IsHorzAssigned() ? FAssignedAlignment->Horz() : taLeftJustify;
}

void TcxCustomEditProperties::SetAutoSelect(bool value) {
  if (value == FAutoSelect) return;
  FAutoSelect = value;
  Changed();
}

void TcxCustomEditProperties::SetBeepOnError(bool value) {
  if (value == FBeepOnError) return;
  FBeepOnError = value;
  Changed();
}

// Does not call Changed itself; notice comes through the OnChange handler set in the constructor.
void TcxCustomEditProperties::SetButtons(TcxEditButtons* value) { FButtons->Assign(value); }

void TcxCustomEditProperties::ButtonsChanged() { Changed(); }

void TcxCustomEditProperties::SetClearKey(TShortCut value) {
  if (value == FClearKey) return;
  FClearKey = value;
  Changed();
}

void TcxCustomEditProperties::SetClickKey(TShortCut value) {
  if (value == FClickKey) return;
  FClickKey = value;
  Changed();
}

void TcxCustomEditProperties::SetImmediatePost(bool value) {
  if (value == FImmediatePost) return;
  FImmediatePost = value;
  Changed();
}

void TcxCustomEditProperties::SetValidateOnEnter(bool value) {
  if (value == FValidateOnEnter) return;
  FValidateOnEnter = value;
  Changed();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool value) {
  if (value == FUseLeftAlignmentOnEditing) return;
  FUseLeftAlignmentOnEditing = value;
  Changed();
}

// Compared with the virtual default, so a descendant whose default is false stores the setting
// only when it is true.
bool TcxCustomEditProperties::IsUseLeftAlignmentOnEditingStored() const {
  return FUseLeftAlignmentOnEditing != DefaultUseLeftAlignmentOnEditing();
}

// Made on first use, since in the constructor a descendant's GetAssignedValuesClass would not yet
// be reached. A class outside the expected family raises EInvalidCast and leaves the field empty,
// so the next call tries again.
TcxCustomEditPropertiesValues* TcxCustomEditProperties::AssignedValues() {
  if (!FAssignedValues) {
    FAssignedValues = cxNewInstance<TcxCustomEditPropertiesValues>(GetAssignedValuesClass(), ClassName(), this);
  }
  return FAssignedValues.get();
}

TClass TcxCustomEditProperties::GetAssignedValuesClass() const { return &TcxCustomEditPropertiesValues::StaticClass(); }

bool TcxCustomEditProperties::GetReadOnly() const {
  if (FAssignedValues && FAssignedValues->ReadOnly()) return FReadOnly;
  if (FDefaultValuesProvider) return FDefaultValuesProvider->DefaultReadOnly();
  return false;
}

void TcxCustomEditProperties::SetReadOnly(bool value) {
  // An equal value is skipped only if already assigned. SetReadOnly(false) on a fresh object
  // therefore takes effect: it overrides a provider that answers true.
  if (IsReadOnlyStored() && value == FReadOnly) return;
  AssignedValues()->SetReadOnly(true);
  FReadOnly = value;
  Changed();
}

bool TcxCustomEditProperties::IsReadOnlyStored() const { return FAssignedValues && FAssignedValues->ReadOnly(); }

// An explicit false for ReadOnly wins over the provider, even one that forbids modification. An
// explicit true gives false. With nothing assigned, the provider must both answer not read-only
// and allow modification; without a provider the result is true.
bool TcxCustomEditProperties::CanModify() const {
  if (IsReadOnlyStored() && !FReadOnly) return true;
  bool readOnly = GetReadOnly();
  if (!readOnly && FDefaultValuesProvider) return FDefaultValuesProvider->DefaultCanModify();
  return !readOnly;
}

void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* provider) {
  FDefaultValuesProvider = provider;
  // Set again for each painted cell of a grid column whose properties are
  // shared: the class chain, not a dynamic_cast.
  if (!ClassCast<TcxCustomEdit>(GetOwner())) return;
  if (provider) provider->SetOnChanged([this](TObject*) { Changed(); });
  Changed();
}

// --- Class-level answers ----------------------------------------------------------------------

std::string TcxCustomEditProperties::GetValidateErrorText(int) const {
  return cxGetResourceString(cxSEditValidateErrorText);
}

// The value is treated as currency unless the class's options contain dfoNoCurrencyValue, hence
// the negation.
bool TcxCustomEditProperties::ProviderFormatDefined() const {
  return FDefaultValuesProvider &&
         FDefaultValuesProvider->IsDisplayFormatDefined(!GetDisplayFormatOptions().Contains(dfoNoCurrencyValue));
}

bool TcxCustomEditProperties::UsesDataDisplayFormat(bool focused) const {
  if (focused || !GetDisplayFormatOptions().Contains(dfoSupports)) return false;
  return ProviderFormatDefined();
}

// Needs a class that reads the value while focused and the text otherwise. The base answers
// evsValue for both, so this stays false until a descendant overrides GetDataValueSource.
bool TcxCustomEditProperties::IsValueFormattedByProvider() const {
  return GetDisplayFormatOptions().Contains(dfoSupports) && GetDataValueSource(true) == evsValue &&
         GetDataValueSource(false) == evsText && ProviderFormatDefined();
}

TClass TcxCustomEditProperties::GetStyleClass() const { return &TcxCustomEditStyle::StaticClass(); }

TClass TcxCustomEditProperties::GetEditClass() const { return &TcxCustomEdit::StaticClass(); }

TClass TcxCustomEditProperties::GetViewDataClass() const { return &TcxCustomEditViewData::StaticClass(); }

TClass TcxCustomEditProperties::GetViewInfoClass() const { return &TcxCustomEditViewInfo::StaticClass(); }

TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* style, bool isInplace) {
  std::unique_ptr<TcxCustomEditViewData> viewData =
      cxNewInstance<TcxCustomEditViewData>(GetViewDataClass(), ClassName(), this);
  // Still owned by the smart pointer here, so an exception from Prepare frees the view data;
  // release then passes ownership to the caller.
  viewData->Prepare(style, isInplace);
  return viewData.release();
}

TSize TcxCustomEditProperties::GetEditSize(TcxCanvas* canvas, TcxCustomEditStyle* style, bool isInplace,
                                           const Variant& editValue, const TcxEditSizeProperties& sizeProperties) {
  // The raw result is wrapped at once, so this temporary view data is freed even if measuring
  // raises.
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData(style, isInplace));
  return viewData->GetEditSize(canvas, editValue, sizeProperties);
}

std::string TcxCustomEditProperties::GetDisplayText(const Variant&, bool) { return {}; }

// Two buttons give 16, the button bit; an empty collection gives 0.
TcxEditCapabilities TcxCustomEditProperties::GetEditCapabilities() const {
  return FButtons->Count() > 0 ? cxEditCapabilityButtons : 0;
}

bool TcxCustomEditProperties::IsEditValueValid(Variant&, bool) { return true; }

void TcxCustomEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  displayValue = editValue;
}

// The default text is filled in before OnValidate runs, so the handler sees it and may replace it.
// A non-empty text does not mean failure: only `error` tells, and nothing here sets it except the
// handler.
void TcxCustomEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                   TObject* edit) {
  if (!CanValidate()) return;
  if (errorText.empty()) errorText = GetValidateErrorText(0);
  if (edit && OnValidate) OnValidate(edit, displayValue, errorText, error);
}

TcxDataEditValueSource TcxCustomEditProperties::GetDataValueSource(bool) const { return evsValue; }

}  // namespace tarnel::editors
