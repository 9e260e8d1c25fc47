// Edit styles: assigned values over controller values over defaults.
#include "inplace/styles/editstyle.h"

#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Works out each frame value of an editor in layers: the style's own value if assigned, else a
// controller's, else a constant. The set of assigned values ties the code together: setters add to
// it, getters and the form-storing tests read it, and RestoreDefaults empties it. Changes end in
// Changed, which has the editor lay itself out. Linking to a controller is a separate step after
// construction, because a virtual call in the base constructor would not reach a descendant's
// GetStyleController.
IMPLEMENT_ENUM_INFO(TdxEditStyleValue, "svBorderColor", "svBorderStyle", "svButtonStyle", "svButtonTransparence",
                    "svEdges", "svHotTrack", "svShadow")

IMPLEMENT_PUBLISHED_CLASS(TdxEditStyle) {
  // Builds the test for one property; the cast relies on the object being a TdxEditStyle.
  auto stored = [](TdxEditStyleValue v) {
    return [v](TObject* o) { return static_cast<TdxEditStyle*>(o)->IsValueStored(v); };
  };
  // Need not be stored: loading a stored value runs its setter, which marks it assigned again.
  p.Property("AssignedValues", &TdxEditStyle::AssignedValues, &TdxEditStyle::SetAssignedValues).Stored(false);
  // An unassigned value moves with its controller, so no fixed default is declared. A border
  // colour assigned as clWindowFrame is still stored, though it equals the constant fallback.
  p.Property("BorderColor", &TdxEditStyle::BorderColor, &TdxEditStyle::SetBorderColor)
      .Idents(ColorIdentifiers())
      .NoDefault()
      .Stored(stored(svBorderColor));
  p.Property("BorderStyle", &TdxEditStyle::BorderStyle, &TdxEditStyle::SetBorderStyle)
      .NoDefault()
      .Stored(stored(svBorderStyle));
  p.Property("ButtonStyle", &TdxEditStyle::ButtonStyle, &TdxEditStyle::SetButtonStyle)
      .NoDefault()
      .Stored(stored(svButtonStyle));
  p.Property("ButtonTransparence", &TdxEditStyle::ButtonTransparence, &TdxEditStyle::SetButtonTransparence)
      .NoDefault()
      .Stored(stored(svButtonTransparence));
  p.Property("Edges", &TdxEditStyle::Edges, &TdxEditStyle::SetEdges).NoDefault().Stored(stored(svEdges));
  p.Property("HotTrack", &TdxEditStyle::HotTrack, &TdxEditStyle::SetHotTrack).NoDefault().Stored(stored(svHotTrack));
  p.Property("Shadow", &TdxEditStyle::Shadow, &TdxEditStyle::SetShadow).NoDefault().Stored(stored(svShadow));
}

// Both pointers refer to the same object. The second is null when there is no editor or it is not
// an IdxStyledEdit, and then no layout is run and no own controller is asked for.
TdxEditStyle::TdxEditStyle(TObject* edit) : FEdit(edit), FStyledEdit(dynamic_cast<IdxStyledEdit*>(edit)) {}

TdxEditStyle::~TdxEditStyle() {
  // The controller may have been freed first, so the watch is asked before the pointer is used.
  if (FLinkedController && FLinkedWatch.Alive()) FLinkedController->RemoveLink(FEdit);
}

void TdxEditStyle::AttachToController() {
  // Only the first successful call links. If there is no controller yet, the pointer stays null
  // and a later call can try again.
  if (FLinkedController || !FEdit) return;
  // Remembered for the destructor, where a virtual call would no longer reach a descendant's
  // answer.
  FLinkedController = GetStyleController();
  if (!FLinkedController) return;
  FLinkedWatch = FLinkedController->Watch();
  FLinkedController->AddLink(FEdit);
}

TdxEditStyleController* TdxEditStyle::GetStyleController() const { return dxDefaultEditStyleController(); }

TdxEditStyleController* TdxEditStyle::ValueController() const {
  if (FStyledEdit) {
    // Asked afresh at each read, so a controller newly given to the editor counts from the next
    // read on.
    if (TdxEditStyleController* own = FStyledEdit->StyleController()) return own;
  }
  return GetStyleController();
}

// This and the six getters below read one value from the controller, or the constant when there is
// none, as after the shared controllers are freed.
TColor TdxEditStyle::GetDefaultBorderColor() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->BorderColor() : clWindowFrame;
}
TdxEditBorderStyle TdxEditStyle::GetDefaultBorderStyle() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->BorderStyle() : xbs3D;
}
TdxEditButtonViewStyle TdxEditStyle::GetDefaultButtonStyle() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->ButtonStyle() : btsDefault;
}
TdxEditButtonTransparence TdxEditStyle::GetDefaultButtonTransparence() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->ButtonTransparence() : ebtNone;
}
TdxEditEdges TdxEditStyle::GetDefaultEdges() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->Edges() : dxAllEditEdges;
}
bool TdxEditStyle::GetDefaultHotTrack() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->HotTrack() : false;
}
bool TdxEditStyle::GetDefaultShadow() const {
  TdxEditStyleController* c = ValueController();
  return c ? c->Shadow() : false;
}

// The field counts only while its bit is set; otherwise it may hold an old value that must not be
// used.
TColor TdxEditStyle::BorderColor() const {
  return FAssignedValues.Contains(svBorderColor) ? FBorderColor : GetDefaultBorderColor();
}
TdxEditBorderStyle TdxEditStyle::BorderStyle() const {
  return FAssignedValues.Contains(svBorderStyle) ? FBorderStyle : GetDefaultBorderStyle();
}
TdxEditButtonViewStyle TdxEditStyle::ButtonStyle() const {
  return FAssignedValues.Contains(svButtonStyle) ? FButtonStyle : GetDefaultButtonStyle();
}
TdxEditButtonTransparence TdxEditStyle::ButtonTransparence() const {
  return FAssignedValues.Contains(svButtonTransparence) ? FButtonTransparence : GetDefaultButtonTransparence();
}
TdxEditEdges TdxEditStyle::Edges() const {
  return FAssignedValues.Contains(svEdges) ? FEdges : GetDefaultEdges();
}
bool TdxEditStyle::HotTrack() const {
  return FAssignedValues.Contains(svHotTrack) ? FHotTrack : GetDefaultHotTrack();
}
bool TdxEditStyle::Shadow() const { return FAssignedValues.Contains(svShadow) ? FShadow : GetDefaultShadow(); }

template <class V> void TdxEditStyle::Update(TdxEditStyleValue bit, V& field, V value) {
  // An equal value is not enough to stop: a new style already holds xbs3D unassigned, and setting
  // xbs3D must still fix it against a controller that says xbsNone.
  if (FAssignedValues.Contains(bit) && field == value) return;
  field = value;
  // Field and bit are both set before Changed, since the layout may read the value back.
  FAssignedValues.Include(bit);
  Changed();
}

void TdxEditStyle::SetBorderColor(TColor value) { Update(svBorderColor, FBorderColor, value); }
void TdxEditStyle::SetBorderStyle(TdxEditBorderStyle value) { Update(svBorderStyle, FBorderStyle, value); }
void TdxEditStyle::SetButtonStyle(TdxEditButtonViewStyle value) { Update(svButtonStyle, FButtonStyle, value); }
void TdxEditStyle::SetButtonTransparence(TdxEditButtonTransparence value) {
  Update(svButtonTransparence, FButtonTransparence, value);
}
void TdxEditStyle::SetEdges(TdxEditEdges value) { Update(svEdges, FEdges, value); }
void TdxEditStyle::SetHotTrack(bool value) { Update(svHotTrack, FHotTrack, value); }
void TdxEditStyle::SetShadow(bool value) { Update(svShadow, FShadow, value); }

void TdxEditStyle::SetAssignedValues(TdxEditStyleValues value) {
  if (value == FAssignedValues) return;
  // Only the bits change. Adding a bit brings back whatever its field last held, or its initial
  // constant if it was never set.
  FAssignedValues = value;
  Changed();
}

void TdxEditStyle::RestoreDefaults() {
  // The fields keep their old values, but the getters no longer look at them.
  FAssignedValues = {};
  Changed();
}

void TdxEditStyle::Changed() {
  if (FStyledEdit) FStyledEdit->LayoutChanged();
}

void TdxEditStyle::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdxEditStyle*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // The getters give resolved values, so what the source merely inherits becomes fixed here. A
  // source following a controller with xbsNone leaves xbsNone assigned, and later controller
  // changes no longer reach it. Each setter may run the layout, up to seven times in all.
  SetBorderColor(other->BorderColor());
  SetBorderStyle(other->BorderStyle());
  SetButtonStyle(other->ButtonStyle());
  SetButtonTransparence(other->ButtonTransparence());
  SetEdges(other->Edges());
  SetHotTrack(other->HotTrack());
  SetShadow(other->Shadow());
}

}  // namespace tarnel::inplace
