// The button edit.
#include "editors_ext/buttonedit/buttonedit.h"

#include "editors/styles/editbuttons.h"
#include "editors/styles/editstyle.h"
#include "platform/classes/stringlist.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// --- Properties -------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomButtonEditProperties)

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* owner)
    : TcxCustomMaskEditProperties(owner) {
  // The default button, so that the click key presses it.
  TcxEditButton* button = Buttons()->Add();
  // Each properties object starts out with this one button, so its list is not empty before any
  // form text is read. A form text that carries its own buttons has to replace it, not add to it.
  button->SetKind(bkEllipsis);
  button->SetDefault(true);
}

// Answers the published class, TcxButtonEdit, although it is defined on the custom level.
// TcxCustomButtonEdit::GetPropertiesClass is its counterpart, and the two must go on naming each
// other's side.
TClass TcxCustomButtonEditProperties::GetEditClass() const { return &TcxButtonEdit::StaticClass(); }

IMPLEMENT_PUBLISHED_CLASS(TcxButtonEditProperties) {
  using P = TcxCustomTextEditProperties;
  using M = TcxCustomMaskEditProperties;
  // The lists handed to cxPublishEditProperties are split so that the properties spelled out
  // between them keep their place in the published order.
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError", "Buttons"});
  p.Property("CaseInsensitive", &M::CaseInsensitive, &M::SetCaseInsensitive).Default(true);
  p.Property("CharCase", &P::CharCase, &P::SetCharCase).Default(ecNormal);
  cxPublishEditProperties(p, {"ClickKey"});
  p.Property("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
  p.Property("HideCursor", &P::HideCursor, &P::SetHideCursor).Default(false);
  p.Property("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
  p.Property("IgnoreMaskBlank", &M::IgnoreMaskBlank, &M::SetIgnoreMaskBlank).Default(false);
  p.Property("LookupItems", &P::LookupItems, &P::SetLookupItems);
  p.Property("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
  p.Property("MaskKind", &M::MaskKind, &M::SetMaskKind).Default(emkStandard);
  p.Property("EditMask", &M::EditMask, &M::SetEditMask);
  // Has no fixed default: IsMaxLengthStored decides whether the length is stored.
  p.Property("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::IsMaxLengthStored);
  cxPublishEditProperties(p, {"ReadOnly", "UseLeftAlignmentOnEditing", "OnButtonClick", "OnChange",
                              "OnEditValueChanged"});
  p.Event("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  cxPublishEditProperties(p, {"OnValidate"});
}

// --- Editor -----------------------------------------------------------------------------------

TcxContainerStyleValues TcxCustomButtonEditMeta::GetUnusedStyleValues() const {
  // The set is given as bits, the style value's number being the bit position; another unused
  // value would be OR-ed in.
  return TcxContainerStyleValues::FromBits(1u << cxEditStylePopupBorderStyle);
}

IMPLEMENT_CLASS(TcxCustomButtonEdit)

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* owner) : TcxCustomMaskEdit(owner, false) {
  // Made here, so that the inner edit meets this editor's properties.
  ConstructMaskEdit();
}

// The constructor calls ConstructMaskEdit from its own body because a virtual call made inside a
// base constructor would not reach this override. TcxButtonEdit's typed accessors cast to
// TcxButtonEditProperties unchecked, so the class named here must be that one or derive from it.
TClass TcxCustomButtonEdit::GetPropertiesClass() const { return &TcxButtonEditProperties::StaticClass(); }

IMPLEMENT_PUBLISHED_CLASS(TcxButtonEdit) {
  p.Property("AutoSize", &TcxButtonEdit::AutoSize, &TcxButtonEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxButtonEdit::BeepOnEnter, &TcxButtonEdit::SetBeepOnEnter).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxButtonEdit::Properties, &TcxButtonEdit::SetProperties);
  p.Property("Style", &TcxButtonEdit::Style, &TcxButtonEdit::SetStyle);
  p.Property("Text", &TcxButtonEdit::Text, &TcxButtonEdit::SetText);
  p.Event("OnEditing", &TcxButtonEdit::OnEditing);
}

}  // namespace tarnel::editors_ext
