// The check box editor, its properties and its style.
#include "editors/checkbox/checkbox.h"

#include "datacontroller/storage/variants.h"
#include "editors/checkbox/checkboxstrings.h"
#include "editors/checkbox/checkboxviewinfo.h"
#include "editors/core/editdatabinding.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Implements a check box whose state is derived from its edit value. The properties hold one value
// for each of the checked, unchecked and grayed states and translate in both directions; the
// editor turns a mouse click, the Space key or an accelerator into a toggle, which writes the
// value of the next state. InternalSetEditValue then compares the state before and after and
// raises the click and change events if it differs. The view info keeps the state last shown,
// which lets the editor carry that state over when the properties give it another value.
IMPLEMENT_ENUM_INFO(TcxCheckBoxState, "cbsUnchecked", "cbsChecked", "cbsGrayed")
IMPLEMENT_ENUM_INFO(TcxCheckBoxNullValueShowingStyle, "nssUnchecked", "nssInactive", "nssGrayedChecked")

namespace {

constexpr uint16_t cxKeySpace = 32;

} // namespace

// --- TcxCustomCheckBoxProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCheckBoxProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxCheckBoxProperties) {
  using P = TcxCustomCheckBoxProperties;
  p.Property("Alignment", &P::HorzAlignment, &P::SetHorzAlignment).NoDefault().Stored(&P::IsHorzAlignmentStored);
  p.Property("AllowGrayed", &P::AllowGrayed, &P::SetAllowGrayed).Default(false);
  p.Property("DisplayChecked", &P::DisplayChecked, &P::SetDisplayChecked).Stored(&P::IsDisplayCheckedStored);
  p.Property("DisplayUnchecked", &P::DisplayUnchecked, &P::SetDisplayUnchecked).Stored(&P::IsDisplayUncheckedStored);
  p.Property("DisplayGrayed", &P::DisplayGrayed, &P::SetDisplayGrayed).Stored(&P::IsDisplayGrayedStored);
  p.Property("FullFocusRect", &P::FullFocusRect, &P::SetFullFocusRect).Default(false);
  p.Property("Glyph", &P::Glyph, &P::SetGlyph).Stored(&P::IsGlyphStored);
  p.Property("GlyphCount", &P::GlyphCount, &P::SetGlyphCount).Default(6);
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("MultiLine", &P::MultiLine, &P::SetMultiLine).Default(false);
  p.Property("NullStyle", &P::NullStyle, &P::SetNullStyle).Default(nssGrayedChecked);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("ValueChecked", &P::ValueChecked, &P::SetValueChecked).Stored(&P::IsValueCheckedStored);
  p.Property("ValueGrayed", &P::ValueGrayed, &P::SetValueGrayed).Stored(&P::IsValueGrayedStored);
  p.Property("ValueUnchecked", &P::ValueUnchecked, &P::SetValueUnchecked).Stored(&P::IsValueUncheckedStored);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged"});
}

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* owner)
    : TcxCustomEditProperties(owner),
      FDisplayChecked(cxGetResourceString(cxSEditCheckBoxChecked)),
      FDisplayGrayed(cxGetResourceString(cxSEditCheckBoxGrayed)),
      FDisplayUnchecked(cxGetResourceString(cxSEditCheckBoxUnchecked)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {
  // The owner's name serves as a default caption. FCaptionSet stays false, so a later
  // SetDefaultCaption can still replace it.
  if (auto* owner = dynamic_cast<TComponent*>(GetOwner())) FCaption = owner->Name();
}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

void TcxCustomCheckBoxProperties::Assign(TPersistent* source) {
  auto* properties = dynamic_cast<TcxCustomCheckBoxProperties*>(source);
  if (!properties) {
    TcxCustomEditProperties::Assign(source);
    return;
  }
  // The setters below may each report a change; the update bracket spans them, and the catch block
  // closes it as well, so BeginUpdate has its match when a setter throws.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(source);
    SetAllowGrayed(properties->FAllowGrayed);
    SetFullFocusRect(properties->FFullFocusRect);
    // The field is passed instead of calling Glyph(), which would create an empty bitmap in the
    // source. A source without a glyph passes null, and this object drops its own.
    SetGlyph(properties->FGlyph.get());
    SetGlyphCount(properties->FGlyphCount);
    SetMultiLine(properties->FMultiLine);
    SetNullStyle(properties->FNullStyle);
    // Straight into the fields: the values come as a valid set, while one
    // at a time they could collide with the values they replace.
    FValueChecked = properties->FValueChecked;
    FValueGrayed = properties->FValueGrayed;
    FValueUnchecked = properties->FValueUnchecked;
    // The three values were written without their setters, so the change has to be reported here.
    Changed();
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomCheckBoxProperties::SetAllowGrayed(bool value) {
  if (value == FAllowGrayed) return;
  FAllowGrayed = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetCaption(const std::string& value) {
  // The flag is set before the comparison: assigning the text already shown still makes the
  // caption an explicit one, which is then streamed and no longer follows the control's name.
  FCaptionSet = true;
  if (value == FCaption) return;
  FCaption = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetDefaultCaption(const std::string& value) {
  if (FCaptionSet || value == FCaption) return;
  FCaption = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetDisplayChecked(const std::string& value) {
  if (value == FDisplayChecked) return;
  FDisplayChecked = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetDisplayGrayed(const std::string& value) {
  if (value == FDisplayGrayed) return;
  FDisplayGrayed = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetDisplayUnchecked(const std::string& value) {
  if (value == FDisplayUnchecked) return;
  FDisplayUnchecked = value;
  Changed();
}

bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != cxGetResourceString(cxSEditCheckBoxChecked);
}

bool TcxCustomCheckBoxProperties::IsDisplayGrayedStored() const {
  return FDisplayGrayed != cxGetResourceString(cxSEditCheckBoxGrayed);
}

bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != cxGetResourceString(cxSEditCheckBoxUnchecked);
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool value) {
  if (value == FFullFocusRect) return;
  FFullFocusRect = value;
  Changed();
}

// The bitmap is created on first access and hooked to Changed, so a caller who edits the returned
// bitmap directly also triggers an update.
TBitmap* TcxCustomCheckBoxProperties::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = [this](TObject*) { Changed(); };
  }
  return FGlyph.get();
}

void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* value) {
  if (!value) {
    FGlyph.reset();
    Changed();
    return;
  }
  if (value == FGlyph.get()) return;
  Glyph()->Assign(value);
  Changed();
}

// Reading Glyph() may have created a bitmap without a picture, so its existence alone does not
// make it worth storing.
bool TcxCustomCheckBoxProperties::IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }

void TcxCustomCheckBoxProperties::SetGlyphCount(int value) {
  // A count below 1 raises an error instead of being ignored, and the old count stays in force.
  if (value < 1) throw EPropertyError("check box GlyphCount must be at least 1, not " + std::to_string(value));
  if (value == FGlyphCount) return;
  FGlyphCount = value;
  // Without a glyph the count has no picture to divide, so no change is reported.
  if (FGlyph) Changed();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool value) {
  if (value == FMultiLine) return;
  FMultiLine = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle value) {
  if (value == FNullStyle) return;
  FNullStyle = value;
  Changed();
}

// The setters use this to keep the three values distinct, as equal ones would make two states
// indistinguishable. A value already held by one of them is silently dropped: with the defaults,
// setting ValueChecked to false does nothing. Swapping true and false therefore needs a spare
// value: set ValueChecked to "x", ValueUnchecked to true, then ValueChecked to false.
bool TcxCustomCheckBoxProperties::HoldsValue(const Variant& value) const {
  return cxEditVarEquals(value, FValueChecked) || cxEditVarEquals(value, FValueGrayed) ||
         cxEditVarEquals(value, FValueUnchecked);
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& value) {
  // Null is refused here and in SetValueUnchecked, though ValueGrayed may hold it. GetState tests
  // the checked and unchecked values first, so this leaves a null edit value to show as grayed.
  if (VarIsNull(value) || HoldsValue(value)) return;
  FValueChecked = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& value) {
  if (HoldsValue(value)) return;
  FValueGrayed = value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& value) {
  if (VarIsNull(value) || HoldsValue(value)) return;
  FValueUnchecked = value;
  Changed();
}

bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const { return !cxEditVarEquals(FValueChecked, Variant(true)); }
bool TcxCustomCheckBoxProperties::IsValueGrayedStored() const { return !VarIsNull(FValueGrayed); }
bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !cxEditVarEquals(FValueUnchecked, Variant(false));
}

bool TcxCustomCheckBoxProperties::IsHorzAlignmentStored() const { return AssignedAlignment()->IsHorzAssigned(); }

void TcxCustomCheckBoxProperties::DefineProperties(TFiler& filer) {
  TcxCustomEditProperties::DefineProperties(filer);
  // The caption is written when it was set explicitly; one taken from a component's name is left
  // out and can follow the name again after loading. Reading goes through SetCaption, so a loaded
  // caption counts as explicit.
  filer.DefineProperty(
      "Caption", [this](TReader& reader) { SetCaption(reader.ReadString()); },
      [this](TWriter& writer) { writer.WriteString(FCaption); }, FCaptionSet);
}

// Grayed is the fallback for whatever matches neither of the other values, even with AllowGrayed
// off. With the default values true gives checked, false gives unchecked, and null or 7 gives
// grayed. Booleans compare as text here, so the text "True" is checked as well.
TcxCheckBoxState TcxCustomCheckBoxProperties::GetState(const Variant& editValue) const {
  if (cxVarEquals(editValue, FValueChecked)) return cbsChecked;
  if (cxVarEquals(editValue, FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

Variant TcxCustomCheckBoxProperties::GetValueOfState(int state) const {
  switch (state) {
  case cbsUnchecked: return FValueUnchecked;
  case cbsChecked: return FValueChecked;
  case cbsGrayed: return FValueGrayed;
  // A number that is no state, such as the -1 that DisplayValueToEditValue passes for a missing
  // display value, yields an empty variant.
  default: return Variant();
  }
}

TClass TcxCustomCheckBoxProperties::GetEditClass() const { return &TcxCheckBox::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetStyleClass() const { return &TcxCheckBoxStyle::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetViewDataClass() const { return &TcxCustomCheckBoxViewData::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetViewInfoClass() const { return &TcxCustomCheckBoxViewInfo::StaticClass(); }

TcxEditCapabilities TcxCustomCheckBoxProperties::GetEditCapabilities() const { return 85; }

std::string TcxCustomCheckBoxProperties::GetDisplayText(const Variant& editValue, bool) {
  switch (GetState(editValue)) {
  case cbsUnchecked: return FDisplayUnchecked;
  case cbsChecked: return FDisplayChecked;
  default: return FDisplayGrayed;
  }
}

bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& editValue, bool editFocused) {
  // This is stricter than GetState: a stray value is shown as grayed, yet it passes here only if
  // it equals one of the three configured values.
  return TcxCustomEditProperties::IsEditValueValid(editValue, editFocused) && HoldsValue(editValue);
}

void TcxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  // The display value of a check box is the number of its state, not a text.
  // TcxCustomCheckBox::DisplayValueToEditValue reverses this, so both must use the same numbering.
  displayValue = Variant(static_cast<int32_t>(GetState(editValue)));
}

// --- TcxCheckBoxStyle -------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCheckBoxStyle)

TColor TcxCheckBoxStyle::GetDefaultColor() const {
  auto* edit = dynamic_cast<TcxCustomEdit*>(const_cast<TcxCheckBoxStyle*>(this)->GetOwner());
  // Within a parent the check box takes the parent's colour and blends into it; without one it
  // falls back to the window colour.
  if (edit && edit->Parent()) return edit->Parent()->Color();
  return clWindow;
}

void TcxCheckBoxStyle::RestoreDefaults() {
  TcxCustomEditStyle::RestoreDefaults();
  auto* edit = dynamic_cast<TcxCustomEdit*>(GetOwner());
  TcxStyleController* controller = StyleController();
  // A colour assigned by the style controller takes precedence, so the parent's colour is switched
  // on only when the controller assigns none.
  bool controllerColor = controller && controller->Style()->IsValueAssigned(csvColor);
  if (edit && !controllerColor) edit->SetParentColor(true);
}

// --- TcxCustomCheckBox ------------------------------------------------------------------------

TcxContainerStyleValues TcxCustomCheckBoxMeta::GetUnusedStyleValues() const {
  return TcxContainerStyleValues::FromBits((1u << csvEdges) | (1u << cxEditStyleButtonStyle) |
                                           (1u << cxEditStyleButtonTransparency) | (1u << cxEditStylePopupBorderStyle));
}

IMPLEMENT_PUBLISHED_CLASS(TcxCustomCheckBox) {
  p.Message<&TcxCustomCheckBox::CMDialogChar>(CM_DIALOGCHAR);
}

IMPLEMENT_PUBLISHED_CLASS(TcxCheckBox) {
  // Checked is another view of State, which is streamed, so storing it too would write the same
  // fact twice.
  p.Property("Checked", &TcxCustomCheckBox::Checked, &TcxCustomCheckBox::SetChecked).Stored(false);
  p.Property("Properties", &TcxCustomCheckBox::Properties, &TcxCustomCheckBox::SetProperties);
  p.Property("State", &TcxCustomCheckBox::State, &TcxCustomCheckBox::SetState).Default(cbsUnchecked);
  p.Property("AutoSize", &TcxCustomEdit::AutoSize, &TcxCustomEdit::SetAutoSize).Default(true);
  p.Redeclare("ParentBackground").Default(true);
  p.Property("Style", &TcxCustomEdit::Style, &TcxCustomEdit::SetStyle);
}

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* owner) : TcxCustomEdit(owner) {
  // Two quick clicks are two toggles, never a double click.
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(!IsInplace());
  SetParentBackground(true);
  SetBounds(Left(), Top(), 121, Height());
  // Starting from ValueUnchecked makes a new box unchecked; a null value would show it as grayed.
  SetEditValue(ActiveCheckBoxProperties()->ValueUnchecked());
}

TcxCustomCheckBox::~TcxCustomCheckBox() = default;

TClass TcxCustomCheckBox::GetPropertiesClass() const { return &TcxCheckBoxProperties::StaticClass(); }

namespace {
// The answer is null when the edit has no view info of this class, so callers test it before use.
TcxCustomCheckBoxViewInfo* CheckViewInfo(TcxCustomEdit* edit) {
  return dynamic_cast<TcxCustomCheckBoxViewInfo*>(edit->EditViewInfo());
}
} // namespace

TcxCheckBoxState TcxCustomCheckBox::State() { return ActiveCheckBoxProperties()->GetState(EditValue()); }

// The state has no field of its own in the editor: it is converted to its edit value, and State()
// later derives it from there.
void TcxCustomCheckBox::SetState(TcxCheckBoxState value) {
  Variant editValue;
  DisplayValueToEditValue(Variant(static_cast<int32_t>(value)), editValue, false);
  SetEditValue(editValue);
}

void TcxCustomCheckBox::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) {
  ActiveCheckBoxProperties()->PrepareDisplayValue(editValue, displayValue, editFocused);
}

void TcxCustomCheckBox::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  int state = VarIsNull(displayValue) || VarIsEmpty(displayValue) ? -1 : displayValue.AsInteger();
  editValue = ActiveCheckBoxProperties()->GetValueOfState(state);
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A box that is grayed because of its value goes to checked in both cases.
void TcxCustomCheckBox::Toggle() {
  TcxCustomCheckBoxProperties* properties = ActiveCheckBoxProperties();
  TcxCheckBoxState next = cbsUnchecked;
  switch (State()) {
  case cbsUnchecked: next = properties->AllowGrayed() ? cbsGrayed : cbsChecked; break;
  case cbsChecked: next = cbsUnchecked; break;
  case cbsGrayed: next = cbsChecked; break;
  }
  WithChangeEventsLocked([&] { AsUserAction([&] { SetState(next); }); });
  // Posting comes last, when the new state has been set and the section with locked change events
  // is over.
  PostIfImmediate();
}

void TcxCustomCheckBox::InternalSetEditValue(const Variant& value, bool validateEditValue) {
  TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this);
  // The state last shown is preferred over State(), which would read the old edit value with the
  // current properties. If ValueChecked goes from true to "Y" on a checked box, the old value true
  // now reads as grayed, while the view info still says checked. Writing "Y" then gives checked
  // before and after, so a mere change of properties raises no click.
  TcxCheckBoxState before = vi ? vi->State : State();
  TcxCustomEdit::InternalSetEditValue(value, validateEditValue);
  // The state is read back from the edit after the base class has run, so the events depend on the
  // value actually in place, not on the one requested.
  TcxCheckBoxState after = State();
  if (after != before) {
    // The shown state is updated before the events, so a handler that sets the value again is
    // compared with the new state.
    if (vi) vi->State = after;
    Click();
    DoChange();
  }
  RefreshAtCursor();
}

void TcxCustomCheckBox::PropertiesChanged(TObject* sender) {
  // During destruction neither the view nor the value is touched.
  if (ComponentState().Contains(csDestroying)) return;
  if (TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this)) {
    vi->Text = ActiveCheckBoxProperties()->Caption();
    // New state values give the state shown its new value.
    SetState(vi->State);
  }
  TcxCustomEdit::PropertiesChanged(sender);
}

bool TcxCustomCheckBox::IsClickEnabledWhileLoading() {
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->DefaultValuesProvider();
  return provider && provider->IsDataStorage();
}

void TcxCustomCheckBox::GetSizeProperties(TcxEditSizeProperties& properties) {
  // Without MultiLine the text is held to one line. The width passed below is that of the text
  // rectangle, which leaves out the check itself, as long as there is a view to ask.
  properties.MaxLineCount = ActiveCheckBoxProperties()->MultiLine() ? 0 : 1;
  TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this);
  properties.Width = vi ? vi->TextRect.Width() : Width();
}

void TcxCustomCheckBox::SetName(const std::string& newName) {
  TcxCustomEdit::SetName(newName);
  // The name becomes the caption only until one has been set explicitly; SetDefaultCaption makes
  // that check.
  Properties()->SetDefaultCaption(newName);
}

bool TcxCustomCheckBox::RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this);
  // The button state has to be read before the base call, which may change it. A press that ends
  // in a state other than hot does not toggle.
  int before = vi ? vi->CheckBoxButtonState : cxCheckNormal;
  bool result = TcxCustomEdit::RefreshContainer(p, button, shift, isMouseEvent);
  // A press that comes back to hot is a click on the check.
  if (vi && before == cxCheckPressed && vi->CheckBoxButtonState == cxCheckHot) Toggle();
  return result;
}

void TcxCustomCheckBox::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_LBUTTONDBLCLK:
    // The second press of a quick pair is handled as an ordinary press, so its release can toggle
    // the box again.
    message.Msg = WM_LBUTTONDOWN;
    break;
  case WM_LBUTTONUP: {
    // The check toggles on its own; the platform's click on release would
    // fire OnClick a second time.
    TControlState state = ControlState();
    state.Exclude(csClicked);
    SetControlState(state);
    break;
  }
  default: break;
  }
  TcxCustomEdit::WndProc(message);
}

void TcxCustomCheckBox::KeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomEdit::KeyDown(key, shift);
  // The base class runs first and may consume the key by clearing it, in which case nothing
  // happens here.
  if (key != cxKeySpace) return;
  TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this);
  // A check that is already pressed, by the mouse or by an earlier key down, does not start a
  // second press. This also stops the repeats of a held key while the check stays pressed.
  if (!vi || (vi->CheckBoxButtonState != cxCheckNormal && vi->CheckBoxButtonState != cxCheckHot)) return;
  FSpaceKeyHeld = true;
  vi->CheckBoxButtonState = cxCheckPressed;
  RefreshAtCursor();
  key = 0;
}

void TcxCustomCheckBox::KeyUp(uint16_t& key, TShiftState shift) {
  TcxCustomEdit::KeyUp(key, shift);
  // The toggle needs a key down that this control accepted. A Space pressed in another control and
  // released here changes nothing.
  if (key != cxKeySpace || !FSpaceKeyHeld) return;
  FSpaceKeyHeld = false;
  if (TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this)) {
    // Going straight to normal, not to hot, keeps RefreshContainer from taking the end of this
    // press for a mouse click and toggling a second time.
    vi->CheckBoxButtonState = cxCheckNormal;
    cxInvalidateControlRect(this, vi->CheckBoxRect, vi->NeedsEraseBackground);
  }
  Toggle();
}

void TcxCustomCheckBox::KeyPress(wchar_t& key) {
  TcxCustomEdit::KeyPress(key);
  if (key != L' ' || !IsInplace()) return;
  // In place a Space can arrive alone (an activation by key); a Space
  // whose key is held down toggles when it goes up.
  TcxCustomCheckBoxViewInfo* vi = CheckViewInfo(this);
  // KeyUp will toggle for a held key, so toggling here too would bring a two-state box back to
  // where it started.
  if (FSpaceKeyHeld || (vi && vi->CheckBoxButtonState == cxCheckPressed)) return;
  Toggle();
  key = 0;
}

void TcxCustomCheckBox::CMDialogChar(TMessage& message) {
  // A character that is not this caption's accelerator, or a control that cannot take the focus,
  // leaves the message to the base class.
  if (!IsAccel(static_cast<unsigned>(message.WParam), ActiveCheckBoxProperties()->Caption()) || !CanFocus()) {
    DispatchFrom(&TcxCustomEdit::StaticClass(), message);
    return;
  }
  SetFocus();
  // The focus change may fail, for example when another control keeps the focus, and the box must
  // then not toggle. The message still counts as handled.
  if (Focused()) Toggle();
  message.Result = 1;
}

}  // namespace tarnel::editors
