// The label editor, its properties and its style.
#include "editors_ext/label/label.h"

#include <cmath>
#include <numbers>
#include <cstdlib>

#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/extbase/extsettings.h"
#include "editors_ext/extbase/extvalues.h"
#include "editors_ext/label/labelviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Holds the label's settings, publishes them for form streaming, and turns a caption into an edit
// value, a display text and a control size. A caption enters through SetCaption as the edit value,
// and InternalSetEditValue then refreshes FCaption from what the base class kept. Size is worked
// out in CalculateAutoSizeRect, which CanResize puts in place of a proposed size while AutoSize is
// on. FCaptionSet is shared by SetCaption, SetName and DefineProperties, and tells a caption set
// on purpose from one that only mirrors the component's name.
IMPLEMENT_ENUM_INFO(TcxLabelEffect, "cxleNormal", "cxleFun", "cxleExtrude", "cxleCool")
IMPLEMENT_ENUM_INFO(TcxLabelStyle, "cxlsNormal", "cxlsRaised", "cxlsLowered", "cxlsOutLine")
IMPLEMENT_ENUM_INFO(TcxLabelOrientation, "cxoLeft", "cxoRight", "cxoTop", "cxoBottom", "cxoLeftTop", "cxoLeftBottom",
                    "cxoRightTop", "cxoRightBottom")

// --- TcxCustomLabelProperties -----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLabelProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxLabelProperties) {
  using P = TcxCustomLabelProperties;
  cxPublishEditProperties(p, {"Alignment"});
  // Each Default must equal the field's initial value: a setting equal to its Default is left out
  // of the form text, so a mismatch would come back as another value on loading.
  p.Property("Angle", &P::Angle, &P::SetAngle).Default(0);
  p.Property("Depth", &P::Depth, &P::SetDepth).Default(0);
  p.Property("Glyph", &P::Glyph, &P::SetGlyph).Stored(&P::IsGlyphStored);
  p.Property("LabelEffect", &P::LabelEffect, &P::SetLabelEffect).Default(cxleNormal);
  p.Property("LabelStyle", &P::LabelStyle, &P::SetLabelStyle).Default(cxlsNormal);
  p.Property("Orientation", &P::Orientation, &P::SetOrientation).Default(cxoRightBottom);
  p.Property("PenWidth", &P::PenWidth, &P::SetPenWidth).Default(1);
  p.Property("ShadowedColor", &P::ShadowedColor, &P::SetShadowedColor).Default(clGrayText);
  p.Property("ShowEndEllipsis", &P::ShowEndEllipsis, &P::SetShowEndEllipsis).Default(false);
  p.Property("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
  p.Property("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(false);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged", "OnValidate"});
}

TcxCustomLabelProperties::TcxCustomLabelProperties(TPersistent* owner) : TcxCustomEditProperties(owner) {}
TcxCustomLabelProperties::~TcxCustomLabelProperties() = default;

void TcxCustomLabelProperties::Assign(TPersistent* source) {
  // The settings go through their setters, so a copied value is treated like an assigned one; the
  // glyph is passed as a plain pointer, null when the source has none. A new setting has to be
  // added here as well as to the published list.
  cxAssignSettings<TcxCustomLabelProperties>(this, source, [this](TcxCustomLabelProperties& s) {
    SetLabelEffect(s.FLabelEffect);
    SetLabelStyle(s.FLabelStyle);
    SetOrientation(s.FOrientation);
    SetDepth(s.FDepth);
    SetShadowedColor(s.FShadowedColor);
    SetShowEndEllipsis(s.FShowEndEllipsis);
    SetAngle(s.FAngle);
    SetPenWidth(s.FPenWidth);
    SetGlyph(s.FGlyph.get());
    SetWordWrap(s.FWordWrap);
    SetTransparent(s.FTransparent);
  });
}

void TcxCustomLabelProperties::SetLabelEffect(TcxLabelEffect value) { cxSetSetting(this, FLabelEffect, value); }
void TcxCustomLabelProperties::SetLabelStyle(TcxLabelStyle value) { cxSetSetting(this, FLabelStyle, value); }
void TcxCustomLabelProperties::SetOrientation(TcxLabelOrientation value) { cxSetSetting(this, FOrientation, value); }
// The parameter is an unsigned 16-bit number, so Depth runs from 0 to 65535 and an int outside
// that range wraps on the way in: -1 arrives as 65535, 70000 as 4464.
void TcxCustomLabelProperties::SetDepth(uint16_t value) { cxSetSetting(this, FDepth, value); }
void TcxCustomLabelProperties::SetShadowedColor(TColor value) { cxSetSetting(this, FShadowedColor, value); }
void TcxCustomLabelProperties::SetShowEndEllipsis(bool value) { cxSetSetting(this, FShowEndEllipsis, value); }
void TcxCustomLabelProperties::SetAngle(int32_t value) { cxSetSetting(this, FAngle, value); }
void TcxCustomLabelProperties::SetPenWidth(int32_t value) { cxSetSetting(this, FPenWidth, value); }
void TcxCustomLabelProperties::SetWordWrap(bool value) { cxSetSetting(this, FWordWrap, value); }
void TcxCustomLabelProperties::SetTransparent(bool value) { cxSetSetting(this, FTransparent, value); }

TBitmap* TcxCustomLabelProperties::Glyph() { return cxSettingBitmap(this, FGlyph); }
void TcxCustomLabelProperties::SetGlyph(TBitmap* value) { cxSetSettingBitmap(this, FGlyph, value); }
// Looks at the field itself, so asking whether to save works with no bitmap at all; a null and an
// empty glyph both stay out of the form text.
bool TcxCustomLabelProperties::IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }

// The signed shift points away from the side the orientation names: with a depth of 5, cxoLeft
// gives {5, 0} and cxoTop gives {0, 5}. The default branch serves cxoRightBottom, giving {-5, -5}.
TPoint TcxCustomLabelProperties::GetDrawingOffset() const {
  const int d = FDepth;
  switch (FOrientation) {
  case cxoLeft: return {d, 0};
  case cxoRight: return {-d, 0};
  case cxoTop: return {0, d};
  case cxoBottom: return {0, -d};
  case cxoLeftTop: return {d, d};
  case cxoLeftBottom: return {d, -d};
  case cxoRightTop: return {-d, d};
  default: return {-d, -d};
  }
}

// The unsigned counterpart of GetDrawingOffset, used to reserve space: opposite sides need the
// same room, so cxoLeft and cxoRight share {d, 0} and the four corners share {d, d}.
TPoint TcxCustomLabelProperties::GetDepthExtent() const {
  const int d = FDepth;
  switch (FOrientation) {
  case cxoLeft:
  case cxoRight: return {d, 0};
  case cxoTop:
  case cxoBottom: return {0, d};
  default: return {d, d};
  }
}

TClass TcxCustomLabelProperties::GetEditClass() const { return &TcxLabel::StaticClass(); }
TClass TcxCustomLabelProperties::GetStyleClass() const { return &TcxLabelEditStyle::StaticClass(); }
TClass TcxCustomLabelProperties::GetViewDataClass() const { return &TcxCustomLabelViewData::StaticClass(); }
TClass TcxCustomLabelProperties::GetViewInfoClass() const { return &TcxCustomLabelViewInfo::StaticClass(); }

void TcxCustomLabelProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  // The earlier lock state is remembered and put back, rather than simply unlocking, so a caller
  // that had already locked changes stays locked afterwards.
  bool locked = IsChangeLocked();
  LockChanged(true);
  // Null and empty values become an empty string, so the display value is a string in either case
  // and callers can read it with AsString.
  displayValue = Variant(cxIsVarNullOrEmpty(editValue) ? std::string() : VarToStr(editValue));
  LockChanged(locked);
}

std::string TcxCustomLabelProperties::GetDisplayText(const Variant& editValue, bool) {
  Variant display;
  PrepareDisplayValue(editValue, display, false);
  return display.AsString();
}

// --- TcxLabelEditStyle ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxLabelEditStyle)

TColor TcxLabelEditStyle::GetDefaultColor() const {
  // The cast is there only to call GetOwner from a const method. A style whose owner is not an
  // edit, or whose edit has no parent yet, falls through to clWindow.
  auto* edit = dynamic_cast<TcxCustomEdit*>(const_cast<TcxLabelEditStyle*>(this)->GetOwner());
  if (edit && edit->Parent()) return edit->Parent()->Color();
  return clWindow;
}

void TcxLabelEditStyle::RestoreDefaults() {
  TcxCustomEditStyle::RestoreDefaults();
  auto* edit = dynamic_cast<TcxCustomEdit*>(GetOwner());
  TcxStyleController* controller = StyleController();
  // A colour assigned in the style controller takes precedence: following the parent's colour is
  // switched back on only when the controller sets none.
  bool controllerColor = controller && controller->Style()->IsValueAssigned(csvColor);
  if (edit && !controllerColor) edit->SetParentColor(true);
}

// --- TcxCustomLabel ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomLabel) {
  p.Message<&TcxCustomLabel::CMDialogChar>(CM_DIALOGCHAR);
}

IMPLEMENT_PUBLISHED_CLASS(TcxLabel) {
  // Not stored here because DefineProperties writes an entry of the same name itself, under its
  // own condition.
  p.Property("Caption", &TcxCustomLabel::Caption, &TcxCustomLabel::SetCaption).Stored(false);
  p.Property("FocusControl", &TcxCustomLabel::FocusControl, &TcxCustomLabel::SetFocusControl);
  p.Property("Properties", &TcxCustomLabel::Properties, &TcxCustomLabel::SetProperties);
  p.Property("Style", &TcxCustomEdit::Style, &TcxCustomEdit::SetStyle);
  p.Property("AutoSize", &TcxCustomEdit::AutoSize, &TcxCustomEdit::SetAutoSize).Default(true);
  p.Redeclare("ParentColor").Default(true);
}

TcxCustomLabel::TcxCustomLabel(TComponent* owner) : TcxCustomEdit(owner) {
  cxSetDisplayControlStyle(this);
  SetBounds(Left(), Top(), 121, 21);
}

TcxCustomLabel::~TcxCustomLabel() = default;

TClass TcxCustomLabel::GetPropertiesClass() const { return &TcxLabelProperties::StaticClass(); }

void TcxCustomLabel::SetCaption(const std::string& value) {
  // Set before the early return on purpose: giving a label named Label1 the caption "Label1"
  // changes no text, but the caption now counts as set, so it is saved and a later rename leaves
  // it alone.
  FCaptionSet = true;
  if (AnsiSameText(value, FCaption)) return;
  SetEditValue(Variant(value));
}

void TcxCustomLabel::SetFocusControl(TWinControl* value) {
  if (value == this || value == FFocusControl) return;
  // The old control's notification is dropped before the new one's is requested; Notification
  // relies on it to clear the pointer when the control is destroyed, or CMDialogChar would use a
  // dangling one.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TcxCustomLabel::Notification(TComponent* component, TOperation operation) {
  TcxCustomEdit::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TcxCustomLabel::InternalSetEditValue(const Variant& value, bool validateEditValue) {
  TcxCustomEdit::InternalSetEditValue(value, validateEditValue);
  // Read back after the base call instead of using the argument, so FCaption matches the value the
  // base class really kept.
  Variant current = EditValue();
  FCaption = cxIsVarNullOrEmpty(current) ? std::string() : VarToStr(current);
  ActiveProperties()->Changed();
}

void TcxCustomLabel::UpdateDisplayValue() {
  if (auto* vi = dynamic_cast<TcxCustomLabelViewInfo*>(EditViewInfo())) {
    Variant display;
    PrepareDisplayValue(EditValue(), display, false);
    vi->Text = display.AsString();
  }
  ActiveProperties()->Changed();
}

void TcxCustomLabel::PropertiesChanged(TObject* sender) {
  // During destruction the change is ignored, since the view, the size and the window should no
  // longer be touched.
  if (ComponentState().Contains(csDestroying)) return;
  if (auto* vi = dynamic_cast<TcxCustomLabelViewInfo*>(EditViewInfo())) vi->Text.clear();
  TcxCustomEdit::PropertiesChanged(sender);
  // The label keeps the size of its text.
  if (AutoSize() && !IsInplace() && !GetIsLoading()) SetBounds(Left(), Top(), Width(), Height());
  if (HandleAllocated()) Invalidate();
}

// Standing on a form, a label takes no focus by keyboard or mouse; only as an in-place editor does
// it follow the base class's rules.
bool TcxCustomLabel::CanFocus() { return IsInplace() && TcxCustomEdit::CanFocus(); }
bool TcxCustomLabel::CanFocusOnMouseDown() { return IsInplace() && TcxCustomEdit::CanFocusOnMouseDown(); }

void TcxCustomLabel::GetSizeProperties(TcxEditSizeProperties& properties) {
  properties.MaxLineCount = 1;
  auto* vi = dynamic_cast<TcxCustomLabelViewInfo*>(EditViewInfo());
  // Without a label view there is no measured text, so the control's own width stands in.
  properties.Width = vi ? vi->TextRect.Width() : Width();
}

void TcxCustomLabel::SetName(const std::string& newName) {
  TcxCustomEdit::SetName(newName);
  if (FCaptionSet) return;
  // The name shows until a caption is set, and leaves the caption unset.
  SetEditValue(Variant(newName));
  FCaptionSet = false;
}

void TcxCustomLabel::DefineProperties(TFiler& filer) {
  TcxCustomEdit::DefineProperties(filer);
  // The last argument decides whether the entry is written: a name shown as text is not saved,
  // while a caption deliberately set to empty is, since otherwise the name would show after
  // loading. Reading goes through SetCaption, which marks the caption as set again.
  filer.DefineProperty(
      "Caption", [this](TReader& reader) { SetCaption(reader.ReadString()); },
      [this](TWriter& writer) { writer.WriteString(FCaption); }, FCaptionSet);
}

bool TcxCustomLabel::CanResize(int& newWidth, int& newHeight) {
  // Every path returns true, so a resize is never refused; the size is only replaced through the
  // references. In-place editors keep the size they are given, and a label still loading waits, as
  // its settings may be incomplete.
  if (!AutoSize() || IsInplace() || GetIsLoading() || ComponentState().Contains(csDestroying)) return true;
  TRect r = CalculateAutoSizeRect(newWidth, newHeight);
  newWidth = r.Width();
  newHeight = r.Height();
  return true;
}

TRect TcxCustomLabel::CalculateAutoSizeRect(int width, int height) {
  TRect result{0, 0, width, height};
  if (!HandleAllocated() && !Parent()) return result;
  TcxScreenCanvas canvas;
  canvas.SetFont(Style()->Font());
  TcxCustomLabelProperties* properties = ActiveLabelProperties();
  std::string caption = Caption();
  // A blank caption has nothing to measure, so the label shrinks to no width but keeps the height
  // of one text line.
  if (Trim(caption).empty()) return {0, 0, 0, canvas.TextHeight("1")};
  TAlign align = Align();
  TRect measured = result;
  if (align != alClient) {
    // Sign and full turns are dropped, as they do not alter the space needed: -90 and 450 both
    // measure as 90.
    const int a = std::abs(properties->Angle()) % 360;
    // DT_CALCRECT makes DrawText measure without painting. An ellipsis is ruled out under
    // AutoSize, where the box grows to the text, and wrapping applies only to unrotated text.
    uint32_t flags = cxPrepareTextFlags(DT_CALCRECT, properties->Alignment()->Horz(), properties->Alignment()->Vert(),
                                        properties->ShowEndEllipsis() && !AutoSize(),
                                        properties->WordWrap() && a == 0, 0);
    TRect r = result;
    int h = canvas.Canvas()->DrawText(caption, r, flags);
    measured = {r.Left, r.Top, r.Right, properties->WordWrap() ? r.Bottom : r.Top + h};
    if (a > 0) {
      // The text's width is projected on both axes, with abs because sine and cosine turn negative
      // in some quadrants. For text 100 by 16 at 20 degrees, W is 93 and H is 34; the text height
      // then makes H 50, and W gains the width of a "w".
      const double radians = a * std::numbers::pi / 180.0;
      const int w = measured.Width(), th = measured.Height();
      int W = std::abs(static_cast<int>(std::trunc(std::cos(radians) * w)));
      int H = std::abs(static_cast<int>(std::trunc(std::sin(radians) * w)));
      // For steep text the line height adds to the width instead: 100 by 16 at 90 degrees gives W
      // = 0 + 16 and H = 100 plus the width of a "w".
      if ((a > 45 && a < 135) || (a > 225 && a < 315)) {
        W += th;
        H += canvas.TextWidth("w");
      } else {
        H += th;
        W += canvas.TextWidth("w");
      }
      measured = {0, 0, W, H};
    }
  }
  // Room for the depth trail and for the style's copies of the text.
  TPoint depth = properties->GetDepthExtent();
  // The style's margins count only for unrotated text; rotated text gets just the depth extent.
  if (std::abs(properties->Angle()) % 360 == 0) {
    const TRect reach = cxLabelStyleReach(properties->LabelStyle(), Style()->Font(), properties->PenWidth());
    depth.X += reach.Left + reach.Right;
    depth.Y += reach.Top + reach.Bottom;
  }
  TWinControl* parent = Parent();
  // A docked label takes the parent's client size along its edge and computes only the other
  // dimension; alClient ignores the measurement altogether.
  switch (align) {
  case alTop:
  case alBottom:
    return {0, 0, parent ? parent->ClientWidth() : width, measured.Height() + (AutoSize() ? depth.Y + 4 : 0)};
  case alLeft:
  case alRight:
    return {0, 0, measured.Width() + (AutoSize() ? depth.X + 8 : 0), parent ? parent->ClientHeight() : height};
  case alClient:
    return parent ? TRect{0, 0, parent->ClientWidth(), parent->ClientHeight()} : result;
  default:
    if (!AutoSize()) return result;
    // Text of 100 by 16 with a diagonal depth of 5 and no style reach gives 100 + 5 + 8 = 113 by
    // 16 + 5 + 4 = 25.
    return {0, 0, measured.Width() + depth.X + 8, measured.Height() + depth.Y + 4};
  }
}

void TcxCustomLabel::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_LBUTTONUP: {
    // The label takes no click events of its own, yet its OnClick fires.
    TControlState state = ControlState();
    // The flag has to be in place before the message reaches the base class below, which handles
    // the button release.
    state.Include(csClicked);
    SetControlState(state);
    break;
  }
  case WM_ERASEBKGND:
    if (!IsInplace() && ActiveLabelProperties()->Transparent()) {
      // WParam carries the device context to erase. Result 1 tells Windows the background is done,
      // and returning here keeps the base class from painting over the parent's picture.
      cxDrawParentBackground(this, reinterpret_cast<HDC>(message.WParam), true);
      message.Result = 1;
      return;
    }
    break;
  case WM_SIZE:
  case WM_MOVE:
    // The base class runs first so the new bounds are in effect, then the whole label is
    // repainted: what shows through a transparent label depends on where it lies. Returning avoids
    // handling the message twice.
    TcxCustomEdit::WndProc(message);
    if (HandleAllocated()) Invalidate();
    return;
  default: break;
  }
  TcxCustomEdit::WndProc(message);
}

void TcxCustomLabel::CMDialogChar(TMessage& message) {
  if (!IsAccel(static_cast<unsigned>(message.WParam), Caption())) {
    // Not this label's accelerator, so the message goes on to the base class's handlers, starting
    // above this one.
    DispatchFrom(&TcxCustomEdit::StaticClass(), message);
    return;
  }
  // With the caption "&Name", Alt+N moves the focus to FocusControl. If there is none, or it
  // cannot take focus, a beep sounds; either way the result of 1 marks the key as used.
  if (FFocusControl && FFocusControl->CanFocus())
    FFocusControl->SetFocus();
  else
    Service<TBeepService>().MessageBeep(0);
  message.Result = 1;
}

}  // namespace tarnel::editors_ext
