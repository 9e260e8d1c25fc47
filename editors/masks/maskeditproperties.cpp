// The settings of the masked editor.
#include "editors/masks/maskeditproperties.h"

#include "editors/masks/maskcharacters.h"
#include "editors/masks/maskedit.h"
#include "editors/masks/maskstrings.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "platform/classes/stringlist.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Holds the settings of a masked edit and decides whether the mask or the plain text editor's
// behaviour applies. EditMask() gives the effective mask and IsMasked() tests it; the overrides
// for length, lookup, value check and display branch on that test. Display text comes from a mode
// object that has no editor and is cached until the kind or the mask differs, while validation
// asks the mode of the live editor.
IMPLEMENT_CLASS(TcxCustomMaskEditProperties)

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* owner) : TcxCustomTextEditProperties(owner) {
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

void TcxCustomMaskEditProperties::Assign(TPersistent* source) {
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(source);
  if (!mask) {
    TcxCustomTextEditProperties::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(source);
    // The kind goes first, because SetEditMask compiles with the current kind. The mask copied is
    // the effective one, so a default from the source's provider becomes this object's own mask.
    SetMaskKind(mask->MaskKind());
    SetEditMask(mask->EditMask());
    SetCaseInsensitive(mask->CaseInsensitive());
    SetIgnoreMaskBlank(mask->IgnoreMaskBlank());
    SetAlwaysShowBlanksAndLiterals(mask->AlwaysShowBlanksAndLiterals());
  } catch (...) {
    // A mask that fails to compile throws out of the copy; the update is closed here too before
    // the exception goes on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool value) {
  FCaseInsensitive = value || CharCase() != ecNormal;
  Changed();
}

TcxEditMask TcxCustomMaskEditProperties::EditMask() const {
  // The other kinds have no fallback: a blank expression is returned as it is and counts as no
  // mask.
  if (FMaskKind == emkStandard && cxIsMaskTextBlank(FEditMask)) {
    if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) return provider->DefaultEditMask();
    return {};
  }
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const TcxEditMask& value) {
  // The effective mask stays the same, so nothing is compiled or reported. The own mask is still
  // written: a non-blank mask that came from the provider is from now on kept here and no longer
  // follows it.
  if (value == EditMask()) {
    FEditMask = value;
    return;
  }
  // A throw-away mode of the current kind refuses a bad mask before it is
  // stored.
  cxCreateMaskEditMode(FMaskKind, nullptr, this)->Compile(value);
  FEditMask = value;
  Changed();
}

void TcxCustomMaskEditProperties::SetIgnoreMaskBlank(bool value) {
  if (value == FIgnoreMaskBlank) return;
  FIgnoreMaskBlank = value;
  Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind value) {
  if (value == FMaskKind) return;
  FMaskKind = value;
  Changed();
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool value) {
  if (value == FAlwaysShowBlanksAndLiterals) return;
  FAlwaysShowBlanksAndLiterals = value;
  Changed();
}

bool TcxCustomMaskEditProperties::IsMasked() const { return !cxIsMaskTextBlank(EditMask()); }

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase value) {
  // A later return to ecNormal does not undo this; the flag stays true until
  // SetCaseInsensitive(false).
  if (value != ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(value);
}

void TcxCustomMaskEditProperties::SetMaxLength(int value) {
  // Under a mask the requested length is dropped, not remembered, so clearing the mask later does
  // not bring it back.
  TcxCustomTextEditProperties::SetMaxLength(IsMasked() ? 0 : value);
}

TClass TcxCustomMaskEditProperties::GetLookupDataClass() const {
  return IsMasked() ? nullptr : TcxCustomTextEditProperties::GetLookupDataClass();
}

bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& editValue, bool editFocused) {
  // With a mask each value passes here; its text is held against the mask in ValidateDisplayValue.
  return IsMasked() || TcxCustomTextEditProperties::IsEditValueValid(editValue, editFocused);
}

TcxEditDisplayFormatOptions TcxCustomMaskEditProperties::GetDisplayFormatOptions() const {
  return IsMasked() ? TcxEditDisplayFormatOptions{} : TcxCustomTextEditProperties::GetDisplayFormatOptions();
}

TClass TcxCustomMaskEditProperties::GetEditClass() const { return &TcxMaskEdit::StaticClass(); }

void TcxCustomMaskEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                      bool editFocused) {
  if (!IsMasked()) {
    TcxCustomTextEditProperties::PrepareDisplayValue(editValue, displayValue, editFocused);
    return;
  }
  std::string mask = EditMask();
  // Compared on each call, since a mask from the provider comes through no setter of this class.
  if (!FCachedMode || FCachedMode->GetMaskKind() != FMaskKind || FCachedMode->EditMask() != mask) {
    // Emptied first and refilled after Compile has succeeded, so a mask that throws leaves no
    // stale mode behind.
    FCachedMode.reset();
    auto mode = cxCreateMaskEditMode(FMaskKind, nullptr, this);
    mode->Compile(mask);
    FCachedMode = std::move(mode);
  }
  std::string text = cxVarToEditText(editValue);
  if (editFocused || FMaskKind != emkStandard || FAlwaysShowBlanksAndLiterals)
    text = FCachedMode->GetFormattedText(text);
  else
    text = FCachedMode->GetDisplayText(text);
  displayValue = Variant(text);
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                       TObject* edit) {
  if (!error && IsMasked()) {
    auto* maskEdit = dynamic_cast<TcxCustomMaskEdit*>(edit);
    // Without a masked editor that has a mode, just the base validation below runs.
    if (maskEdit && maskEdit->Mode() && !maskEdit->Mode()->IsFullValid(cxVarToEditText(displayValue))) {
      error = true;
      errorText = cxGetResourceString(scxMaskEditInvalidEditValue);
    }
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(displayValue, errorText, error, edit);
}

IMPLEMENT_PUBLISHED_CLASS(TcxMaskEditProperties) {
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  cxPublishMaskEditProperties(p, {"CaseInsensitive", "CharCase", "EchoMode", "HideSelection", "IgnoreMaskBlank",
                                  "LookupItems", "LookupItemsSorted", "MaskKind", "EditMask", "MaxLength",
                                  "OEMConvert"});
  cxPublishEditProperties(p, {"ReadOnly", "UseLeftAlignmentOnEditing"});
  // A masked editor validates on Enter unless told otherwise.
  p.Property("ValidateOnEnter", &TcxCustomEditProperties::ValidateOnEnter, &TcxCustomEditProperties::SetValidateOnEnter)
      .Default(true);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged"});
  cxPublishMaskEditProperties(p, {"OnNewLookupDisplayText"});
  cxPublishEditProperties(p, {"OnValidate"});
}

}  // namespace tarnel::editors
