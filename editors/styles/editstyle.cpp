// Edit styles and the edit style controller.
#include "editors/styles/editstyle.h"

#include "editors/core/customedit.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Resolves the looks of buttons and popups for an edit style. A getter asks StyleWith for the
// style that assigns the value, here or along the chain of controllers, and falls back to a
// virtual default. A setter writes its field first, then MarkAssigned sets the value's bit in the
// flags kept by the container style and reports the change. A button or popup border field whose
// bit is clear is not read by its getter, whatever it holds.
IMPLEMENT_ENUM_INFO(TcxEditBorderStyle, "ebsNone", "ebsSingle", "ebsThick", "ebsFlat", "ebs3D", "ebsUltraFlat")
IMPLEMENT_ENUM_INFO(TcxEditButtonStyle, "btsDefault", "bts3D", "btsFlat", "btsSimple", "btsHotFlat", "btsUltraFlat")
IMPLEMENT_ENUM_INFO(TcxEditButtonTransparency, "ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
                    "ebtHideUnselected")
IMPLEMENT_ENUM_INFO(TcxEditPopupBorderStyle, "epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat")

namespace {
// The longest controller chain followed; a longer one can only be a cycle.
constexpr int cxMaxControllerChain = 32;
} // namespace

// --- TcxCustomEditStyle -----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomEditStyle) {
  using S = TcxCustomEditStyle;
  // The index is captured by value because the predicate is kept after this function returns. What
  // a getter returns may come from a controller, so IsValueStored decides by index instead of by
  // comparing the value with a fixed default.
  auto stored = [](int index) {
    return std::function<bool(TObject*)>([index](TObject* o) { return static_cast<S*>(o)->IsValueStored(index); });
  };
  // The container's border style, under the names of the edit border style.
  p.Property("BorderStyle", &S::EditBorderStyle, &S::SetEditBorderStyle)
      .NoDefault()
      .Stored(stored(csvBorderStyle));
  p.Property("ButtonStyle", &S::ButtonStyle, &S::SetButtonStyle)
      .NoDefault()
      .Stored(stored(cxEditStyleButtonStyle));
  p.Property("ButtonTransparency", &S::ButtonTransparency, &S::SetButtonTransparency)
      .NoDefault()
      .Stored(stored(cxEditStyleButtonTransparency));
  p.Property("PopupBorderStyle", &S::PopupBorderStyle, &S::SetPopupBorderStyle)
      .NoDefault()
      .Stored(stored(cxEditStylePopupBorderStyle));
  p.Property("StyleController", &S::EditStyleController, &S::SetEditStyleController);
}

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* owner, bool directAccessMode)
    : TcxContainerStyle(owner, directAccessMode) {}

const TcxCustomEditStyle* TcxCustomEditStyle::StyleWith(int index) const {
  if (OwnAssigned(index)) return this;
  if (IsDirect()) return nullptr;
  const TcxContainerStyle* style = this;
  // If this style and its controller's style both lack the value but the next controller's style
  // sets it, the second pass answers. Controllers that form a ring end after 32 passes with null,
  // and the getter uses its default.
  for (int guard = 0; guard < cxMaxControllerChain; ++guard) {
    TcxStyleController* controller = style->StyleController();
    if (!controller) return nullptr;
    style = controller->Style();
    auto* edit = dynamic_cast<const TcxCustomEditStyle*>(style);
    if (!edit) return nullptr;
    if (edit->OwnAssigned(index)) return edit;
  }
  return nullptr;
}

TcxEditButtonStyle TcxCustomEditStyle::ButtonStyle() const {
  const TcxCustomEditStyle* s = StyleWith(cxEditStyleButtonStyle);
  // The field is read directly because s assigns it; the fallback is this style's own virtual
  // default, not the controller's.
  return s ? s->FButtonStyle : GetDefaultButtonStyle();
}

TcxEditButtonTransparency TcxCustomEditStyle::ButtonTransparency() const {
  const TcxCustomEditStyle* s = StyleWith(cxEditStyleButtonTransparency);
  return s ? s->FButtonTransparency : GetDefaultButtonTransparency();
}

TcxEditPopupBorderStyle TcxCustomEditStyle::PopupBorderStyle() const {
  const TcxCustomEditStyle* s = StyleWith(cxEditStylePopupBorderStyle);
  return s ? s->FPopupBorderStyle : GetDefaultPopupBorderStyle();
}

// With the bit already set the flags would not change, so the new value is reported directly.
// Otherwise index 9 on flags of 0x100 adds 0x200 and gives 0x300.
void TcxCustomEditStyle::MarkAssigned(int index) {
  if (OwnAssigned(index)) {
    Changed();
    return;
  }
  // Changes the flags and tells the owner.
  SetAssignedValues(TcxContainerStyleValues::FromBits(OwnAssignedValues() | (uint32_t(1) << index)));
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle value) {
  // An equal value is not enough to return: setting btsDefault on a fresh style must still set the
  // flag, or a controller's value would go on showing through.
  if (OwnAssigned(cxEditStyleButtonStyle) && value == FButtonStyle) return;
  FButtonStyle = value;
  MarkAssigned(cxEditStyleButtonStyle);
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency value) {
  if (OwnAssigned(cxEditStyleButtonTransparency) && value == FButtonTransparency) return;
  FButtonTransparency = value;
  MarkAssigned(cxEditStyleButtonTransparency);
}

void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle value) {
  if (OwnAssigned(cxEditStylePopupBorderStyle) && value == FPopupBorderStyle) return;
  FPopupBorderStyle = value;
  MarkAssigned(cxEditStylePopupBorderStyle);
}

// Has no assigned flag, so it is not looked up in a controller.
void TcxCustomEditStyle::SetPopupCloseButton(bool value) {
  if (value == FPopupCloseButton) return;
  FPopupCloseButton = value;
  Changed();
}

TcxEditStyleController* TcxCustomEditStyle::EditStyleController() const {
  return dynamic_cast<TcxEditStyleController*>(StyleController());
}

void TcxCustomEditStyle::SetEditStyleController(TcxEditStyleController* value) { SetStyleController(value); }

TColor TcxCustomEditStyle::GetDefaultColor() const {
  auto* edit = dynamic_cast<TcxCustomEdit*>(const_cast<TcxCustomEditStyle*>(this)->GetOwner());
  // An editor without a parent falls through to clWindow, even with ParentColor set.
  if (edit && !edit->IsInplace() && edit->ParentColor() && edit->Parent()) return edit->Parent()->Color();
  return clWindow;
}

bool TcxCustomEditStyle::IsValueAssigned(int index) const {
  if (index >= cxContainerStyleValueCount && index < cxEditStyleValueCount) return StyleWith(index) != nullptr;
  return TcxContainerStyle::IsValueAssigned(index);
}

bool TcxCustomEditStyle::GetValueName(int index, std::string& name) const {
  switch (index) {
  case cxEditStyleButtonStyle: name = "ButtonStyle"; return true;
  case cxEditStyleButtonTransparency: name = "ButtonTransparency"; return true;
  case cxEditStylePopupBorderStyle: name = "PopupBorderStyle"; return true;
  default: return TcxContainerStyle::GetValueName(index, name);
  }
}

void TcxCustomEditStyle::Assign(TPersistent* source) {
  auto* style = dynamic_cast<TcxCustomEditStyle*>(source);
  if (!style) {
    TcxContainerStyle::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    // Raw fields, not getters, which would bring in values of the source's controller. Fields
    // without a flag are copied too but stay unread until they are assigned.
    FButtonStyle = style->FButtonStyle;
    FButtonTransparency = style->FButtonTransparency;
    FPopupBorderStyle = style->FPopupBorderStyle;
    FPopupCloseButton = style->FPopupCloseButton;
    // The container's Assign copies every assigned flag, these included.
    TcxContainerStyle::Assign(source);
    // Covers a difference in the fields alone, such as the close button, which has no flag for the
    // container's Assign to copy.
    Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// --- TcxEditStyleController -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxEditStyle)

IMPLEMENT_PUBLISHED_CLASS(TcxEditStyleController) {
  // Writing Style copies the values into the style the controller already has and does not replace
  // that object.
  p.Property("Style", &TcxEditStyleController::Style, &TcxEditStyleController::SetStyle);
  p.Event("OnStyleChanged", &TcxEditStyleController::OnStyleChanged);
}

TcxEditStyleController::TcxEditStyleController(TComponent* owner) : TcxStyleController(owner) {}

}  // namespace tarnel::editors
