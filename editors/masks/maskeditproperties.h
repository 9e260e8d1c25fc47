// The settings of the masked editor: the mask, its kind, and whether case
// and blanks matter. With a blank mask they behave as the text editor's.
#pragma once

#include <memory>
#include <string>

#include "editors/masks/maskeditmodes.h"
#include "editors/textedit/texteditproperties.h"
#include "editors/namespace.h"

namespace tarnel::editors {

using TcxEditMask = std::string;

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMaskEditProperties(TPersistent* owner);
  ~TcxCustomMaskEditProperties() override;
  // Inside one update: the text editor's settings, then kind, effective
  // mask, case, blanks and the unfocused look.
  void Assign(TPersistent* source) override;

  bool CaseInsensitive() const { return FCaseInsensitive; }
  // Stays true while CharCase is not normal.
  void SetCaseInsensitive(bool value);
  // The own mask; with the standard kind and a blank own mask, the default
  // values provider's (a data field's edit mask).
  TcxEditMask EditMask() const;
  // Compiles the mask first: a bad regular expression raises
  // EcxMaskEditError and nothing changes.
  void SetEditMask(const TcxEditMask& value);
  const std::string& EmptyString() const { return FEmptyString; }
  void SetEmptyString(const std::string& value) { FEmptyString = value; }
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool value);
  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind value);
  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool value);
  // The effective mask is not blank.
  bool IsMasked() const;
  // The own mask text as stored, for the editor's kind switches.
  const std::string& OwnEditMask() const { return FEditMask; }
  void ClearOwnEditMask() { FEditMask.clear(); }
  void StoreOwnEditMask(const std::string& value) { FEditMask = value; }

  // --- Overrides -----------------------------------------------------------------------
  void SetCharCase(TEditCharCase value) override;
  void SetMaxLength(int value) override;
  TClass GetLookupDataClass() const override;
  bool IsEditValueValid(Variant& editValue, bool editFocused) override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override;
  TClass GetEditClass() const override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;

private:
  bool FCaseInsensitive = true;
  std::string FEditMask;
  std::string FEmptyString;
  bool FIgnoreMaskBlank = false;
  TcxEditMaskKind FMaskKind = emkStandard;
  std::unique_ptr<TcxMaskEditCustomMode> FCachedMode;
  bool FAlwaysShowBlanksAndLiterals = false;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

// The text and mask settings a concrete properties class publishes, by
// name, in the order given; an unknown name raises EPropertyError naming it.
template <class T>
void cxPublishMaskEditProperties(TPublisher<T>& p, std::initializer_list<std::string_view> names) {
  using P = TcxCustomTextEditProperties;
  using M = TcxCustomMaskEditProperties;
  for (std::string_view name : names) {
    if (name == "CaseInsensitive")
      p.Property("CaseInsensitive", &M::CaseInsensitive, &M::SetCaseInsensitive).Default(true);
    else if (name == "CharCase")
      p.Property("CharCase", &P::CharCase, &P::SetCharCase).Default(ecNormal);
    else if (name == "EchoMode")
      p.Property("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
    else if (name == "HideSelection")
      p.Property("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    else if (name == "IgnoreMaskBlank")
      p.Property("IgnoreMaskBlank", &M::IgnoreMaskBlank, &M::SetIgnoreMaskBlank).Default(false);
    else if (name == "ImmediateUpdateText")
      p.Property("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).Default(false);
    else if (name == "LookupItems")
      p.Property("LookupItems", &P::LookupItems, &P::SetLookupItems);
    else if (name == "LookupItemsSorted")
      p.Property("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
    else if (name == "MaskKind")
      p.Property("MaskKind", &M::MaskKind, &M::SetMaskKind).Default(emkStandard);
    else if (name == "EditMask")
      p.Property("EditMask", &M::EditMask, &M::SetEditMask);
    else if (name == "MaxLength")
      p.Property("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::IsMaxLengthStored);
    else if (name == "OEMConvert")
      p.Property("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    else if (name == "OnNewLookupDisplayText")
      p.Event("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
    else
      throw EPropertyError("mask edit properties have no property '" + std::string(name) + "' to publish");
  }
}

}  // namespace tarnel::editors
