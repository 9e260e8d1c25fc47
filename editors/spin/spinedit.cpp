// The spin editor: stepping by buttons, keys and the wheel, the repeat
// timer of a held button, typing limited to numbers, and its value.
#include "editors/spin/spinedit.h"

#include <cmath>
#include <cstdint>

#include "editors/properties/defaultvaluesprovider.h"
#include "editors/spin/spineditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/controls/timer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// A held button steps at once, then after 400 ms, then every 100 ms, so its steps fall at about 0,
// 400, 500 and 600 ms. DoButtonDown starts the timer with the first delay and RepeatTick switches
// it to the second.
constexpr uint32_t kFirstRepeatDelay = 400;
constexpr uint32_t kRepeatInterval = 100;

bool IsUpAction(int action) { return action == cxSpinUp || action == cxSpinFastUp; }

} // namespace

IMPLEMENT_CLASS(TcxCustomSpinEdit)

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* owner) : TcxCustomSpinEdit(owner, true) {}

// The base constructor gets false so that it does not build the inner edit itself: while it runs,
// virtual calls such as GetPropertiesClass would still answer for the mask editor.
TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* owner, bool constructInner) : TcxCustomMaskEdit(owner, false) {
  // The inner edit is made here, where the spin settings are the editor's.
  if (constructInner) ConstructSpinEdit();
}

// The value is set last because it needs the inner edit. A new editor therefore holds 0 rather
// than Null, which is also the value IsValueStored leaves out.
void TcxCustomSpinEdit::ConstructSpinEdit() {
  ConstructMaskEdit();
  SetEditValue(Variant(0));
}

// Defined here and not in the header, where TTimer is only declared: destroying FRepeatTimer needs
// the complete type.
TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

TClass TcxCustomSpinEdit::GetPropertiesClass() const { return &TcxSpinEditProperties::StaticClass(); }

// --- Value ------------------------------------------------------------------------------------

double TcxCustomSpinEdit::GetIncrement(int action) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  double step = action == cxSpinFastDown || action == cxSpinFastUp ? properties->LargeIncrement()
                                                                   : properties->Increment();
  // The step is rounded, not the sum. With integers an Increment of 2.5 steps by 2, and one of 0.4
  // becomes 0, so spinning leaves the value where it is.
  if (properties->ValueType() == vtInt) step = static_cast<double>(Round(step));
  return IsUpAction(action) ? step : -step;
}

// While focused the text is the truth, since EditValue may lag behind what was typed. DoIncrement
// and ClampValueToBounds both start from this number, so they act on unposted typing too.
Variant TcxCustomSpinEdit::GetValue() {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  if (Focused()) {
    Variant value;
    DisplayValueToEditValue(Variant(InternalGetText()), value, true);
    // An empty text may have come back as Null, which is not numeric, so the least value replaces
    // it and callers can use AsDouble at once.
    return VarIsNumeric(value) ? properties->NormalizeValue(value) : properties->GetMinValueOfValueType();
  }
  Variant value = EditValue();
  if (VarIsNumeric(value) || VarIsStr(value)) {
    try {
      return properties->VarToValueType(value);
    } catch (const Exception&) {
      // Not a number: the least value stands for it.
    }
  }
  return properties->GetMinValueOfValueType();
}

// The focused branch only replaces the text and makes no validity check; a string that is no
// number raises from PrepareDisplayValue. The unfocused branch drops an invalid value silently.
void TcxCustomSpinEdit::SetValue(const Variant& value) {
  if (VarIsNull(value)) return;
  if (Focused()) {
    Variant display;
    ActiveProperties()->PrepareDisplayValue(value, display, true);
    InternalSetText(display.AsString());
    return;
  }
  // IsEditValueValid takes its argument by reference and may alter it, so it tests a copy and the
  // caller's value is what gets stored.
  Variant copy = value;
  if (ActiveProperties()->IsEditValueValid(copy, false)) SetEditValue(value);
}

void TcxCustomSpinEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  std::string text = cxVarToEditText(displayValue);
  if (text.empty()) {
    IcxEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    editValue = provider && provider->DefaultRequired() ? properties->GetMinValueOfValueType() : Null();
    return;
  }
  // Text that does not parse becomes the least value instead of an error, so a step from
  // half-typed text such as "-" starts there.
  if (!properties->TryTextToValue(text, editValue)) editValue = properties->GetMinValueOfValueType();
  editValue = properties->NormalizeValue(editValue);
}

bool TcxCustomSpinEdit::DoIncrement(int action) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  double min = properties->MinValue(), max = properties->MaxValue();
  double value = GetValue().AsDouble();
  // Equal bounds mean no bounds at all. Otherwise a value already outside moves only towards the
  // range, and lands on the nearer bound whatever the step: with 0 to 10, up from -5 gives 0, and
  // down from -5 does nothing.
  if (max == min) {
    value += GetIncrement(action);
  } else if (value < min) {
    if (!IsUpAction(action)) return false;
    value = min;
  } else if (value > max) {
    if (IsUpAction(action)) return false;
    value = max;
  } else {
    // With bounds 0 to 10 and a LargeIncrement of 10, a fast step up from 9 reaches 19 and is set
    // to 10. A descendant whose ClampsValueOnSpin is false refuses that step and stays at 9.
    value += GetIncrement(action);
    if (value < min || value > max) {
      if (!ClampsValueOnSpin()) return false;
      value = value < min ? min : max;
    }
  }
  // The value type bounds a step as MaxValue and MinValue do: it stops at
  // the type's limit, silently, and never becomes a number the type cannot
  // hold (a floating-point step that overflows changes nothing).
  if (!std::isfinite(value)) return false;
  // The sum is a double, so 2147483647 + 1 is held exactly as 2147483648 and can be compared
  // before anything is converted to int.
  if (properties->ValueType() == vtInt && (value < INT32_MIN || value > INT32_MAX)) {
    if (!ClampsValueOnSpin()) return false;
    value = value < INT32_MIN ? INT32_MIN : INT32_MAX;
  }
  bool changed = false;
  // The result is passed out through changed, because a return inside the lambda leaves only the
  // lambda. When DoEditing refuses, changed stays false and the text is untouched.
  WithChangeEventsLocked([&] {
    if (!DoEditing()) return;
    // Read before the text is replaced, so that PreserveSelection can put back the selection the
    // user had.
    int selStart = SelStart(), selLength = SelLength();
    Variant display;
    properties->PrepareDisplayValue(Variant(value), display, IsEditFocused());
    std::string before = InternalGetText();
    AsUserAction([&] { InternalSetText(display.AsString()); });
    std::string after = InternalGetText();
    // Texts are compared, not numbers: a step clamped to the bound already shown neither marks the
    // editor modified nor posts.
    changed = after != before;
    if (!changed) return;
    SetModifiedAfterEnter(true);
    // The caret position counts characters, hence Utf8Length and not the byte size of the string.
    if (properties->PreserveSelection())
      SetSelection(selStart, selLength);
    else
      SetSelection(static_cast<int>(Utf8Length(after)), 0);
    PostIfImmediate();
  });
  return changed;
}

void TcxCustomSpinEdit::ClampValueToBounds() {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  auto clamp = [&] {
    double value = GetValue().AsDouble();
    if (value < properties->MinValue())
      SetValue(Variant(properties->MinValue()));
    else if (value > properties->MaxValue())
      SetValue(Variant(properties->MaxValue()));
  };
  // A correction that follows the user's own edit is made as a user action; any other is made as a
  // change from code.
  if (ModifiedAfterEnter())
    AsUserAction(clamp);
  else
    clamp();
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* sender) {
  TcxCustomMaskEdit::PropertiesChanged(sender);
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  // Changed bounds pull in only a value edited since entry. An untouched value outside the new
  // range stays as it is, and equal bounds limit nothing.
  if (!IsDesigning() && ModifiedAfterEnter() && properties->MaxValue() != properties->MinValue())
    ClampValueToBounds();
}

// --- Spinning ---------------------------------------------------------------------------------

void TcxCustomSpinEdit::InitializeViewData(TcxCustomEditViewData* viewData) {
  TcxCustomMaskEdit::InitializeViewData(viewData);
  if (auto* spin = dynamic_cast<TcxSpinEditViewData*>(viewData)) spin->PressedByKey = FPressedByKey;
}

void TcxCustomSpinEdit::SetPressedByKey(int value) {
  if (value == FPressedByKey) return;
  FPressedByKey = value;
  if (HandleAllocated()) RefreshAtCursor();
}

void TcxCustomSpinEdit::StopSpin() {
  // The timer goes first, even during destruction, so no tick can reach a half-destroyed editor.
  // The remaining steps touch view info and the window and are skipped then.
  FRepeatTimer.reset();
  if (ComponentState().Contains(csDestroying)) return;
  SetPressedByKey(0);
  if (TcxCustomEditViewInfo* vi = EditViewInfo()) {
    for (int i = 0; i < vi->ButtonCount(); ++i) {
      TcxEditButtonViewInfo* b = vi->Button(i);
      if (b->ButtonIndex > cxSpinUp || b->State != ebsPressed) continue;
      b->State = ebsNormal;
      if (HandleAllocated()) cxInvalidateControlRect(this, b->Bounds, false);
    }
    vi->PressedButton = -1;
  }
  if (MouseCapture()) SetMouseCapture(false);
}

void TcxCustomSpinEdit::DoButtonDown(int buttonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(buttonVisibleIndex);
  // A held key blocks the button, so the two never start stepping together.
  if (FPressedByKey != 0 || ActiveProperties()->ReadOnly()) return;
  TcxCustomEditViewInfo* vi = EditViewInfo();
  if (!vi || buttonVisibleIndex < 0 || buttonVisibleIndex >= vi->ButtonCount()) return;
  // The visible index finds the button; its ButtonIndex is the position in the collection, which
  // doubles as the cxSpin action.
  DoIncrement(vi->Button(buttonVisibleIndex)->ButtonIndex);
  FRepeatTimer = std::make_unique<TTimer>(nullptr);
  FRepeatTimer->SetInterval(kFirstRepeatDelay);
  FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
}

void TcxCustomSpinEdit::RepeatTick() {
  if (!FRepeatTimer) return;
  if (FRepeatTimer->Interval() != kRepeatInterval) FRepeatTimer->SetInterval(kRepeatInterval);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // The pressed button is looked up on each tick, not remembered from the press. While none is
  // pressed the timer keeps running but no step is made.
  if (vi && vi->PressedButton >= 0 && vi->PressedButton < vi->ButtonCount())
    DoIncrement(vi->Button(vi->PressedButton)->ButtonIndex);
}

bool TcxCustomSpinEdit::RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  bool result = TcxCustomMaskEdit::RefreshContainer(p, button, shift, isMouseEvent);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // Ends the repeat once the pointer has left the buttons and none is pressed. A button still
  // pressed or hot keeps the timer alive.
  if (FRepeatTimer && vi && vi->HotButton < 0 && vi->PressedButton < 0) StopSpin();
  return result;
}

void TcxCustomSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomMaskEdit::MouseUp(button, shift, x, y);
  StopSpin();
}

void TcxCustomSpinEdit::DblClick() {
  TcxCustomMaskEdit::DblClick();
  // A double click on a button is also its second press, so the repeat goes on there; anywhere
  // else it ends.
  if (GetButtonIndexAt(ScreenToClient(cxGetCursorPos())) < 0) StopSpin();
}

void TcxCustomSpinEdit::FocusChanged() {
  TcxCustomMaskEdit::FocusChanged();
  if (!ComponentState().Contains(csDestroying)) StopSpin();
}

// --- Keys, characters and the wheel -----------------------------------------------------------

void TcxCustomSpinEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  bool spinKey = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
  if (spinKey && (!properties->UseCtrlIncrement() || shift.Contains(ssCtrl))) {
    if (ModifiedAfterEnter() || DoEditing()) {
      int action = key == VK_PRIOR ? cxSpinFastUp : key == VK_UP ? cxSpinUp : key == VK_DOWN ? cxSpinDown : cxSpinFastDown;
      // One is added because 0 means no key: cxSpinDown is 0 and would otherwise look like nothing
      // pressed.
      SetPressedByKey(action + 1);
      if (MouseCapture()) SetMouseCapture(false);
      DoIncrement(action);
    }
    // The key is consumed even when editing was refused, so it does not go on to move the caret or
    // leave the editor.
    key = 0;
    return;
  }
  StopSpin();
  // With CanEdit off, keys that would change the text are swallowed, while the spin keys handled
  // above still step.
  if (!properties->CanEdit() && CanKeyDownModifyEdit(key, shift)) {
    DoAfterKeyDown(key, shift);
    key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(key, shift);
}

void TcxCustomSpinEdit::DoEditKeyUp(uint16_t& key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) StopSpin();
  TcxCustomMaskEdit::DoEditKeyUp(key, shift);
}

void TcxCustomSpinEdit::DoEditKeyPress(wchar_t& key) {
  // Both keys type the locale's separator. For integers IsValidChar then refuses it with a beep,
  // unless AcceptedChars holds it. The cast through unsigned char keeps a separator above 127 from
  // turning negative.
  if (key == L',' || key == L'.') key = static_cast<wchar_t>(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
  if ((key == VK_BACK || key >= 32) && !IsValidChar(key)) {
    key = 0;
    SystemBeep(0);
    return;
  }
  TcxCustomMaskEdit::DoEditKeyPress(key);
}

bool TcxCustomSpinEdit::IsValidChar(wchar_t key) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  if (!properties->CanEdit() && (key == VK_BACK || key >= 32)) return false;
  if (key < 32) return true;
  // Only the character is judged, not its place: "1-2" can be typed and is turned down later, when
  // the text is parsed.
  if (key == L'+' || key == L'-' || (key >= L'0' && key <= L'9')) return true;
  if (properties->ValueType() == vtFloat &&
      key == static_cast<wchar_t>(static_cast<unsigned char>(FormatSettings().DecimalSeparator)))
    return true;
  return properties->AcceptedChars().count(static_cast<char32_t>(key)) > 0;
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (IsInplace() && !shift.Contains(ssCtrl) && !ActiveProperties()->UseMouseWheel()) return false;
  // Only the sign of the delta counts, so a delta of 240 is still one step. The wheel is reported
  // as handled even when the step changed nothing.
  DoIncrement(wheelDelta < 0 ? cxSpinDown : cxSpinUp);
  return true;
}

void TcxCustomSpinEdit::CutToClipboard() {
  // CanEdit limits the user only; a call from code still cuts. PasteFromClipboard follows the same
  // rule.
  if (IsUserAction() && !ActiveProperties()->CanEdit()) return;
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (IsUserAction() && !ActiveProperties()->CanEdit()) return;
  TcxCustomMaskEdit::PasteFromClipboard();
}

// --- TcxSpinEdit ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxSpinEdit) {
  p.Property("AutoSize", &TcxSpinEdit::AutoSize, &TcxSpinEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxSpinEdit::BeepOnEnter, &TcxSpinEdit::SetBeepOnEnter).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxSpinEdit::Properties, &TcxSpinEdit::SetProperties);
  p.Property("Style", &TcxSpinEdit::Style, &TcxSpinEdit::SetStyle);
  p.Property("Text", &TcxSpinEdit::Text, &TcxSpinEdit::SetText);
  // Zero is not stored, which works because ConstructSpinEdit starts each editor at 0.
  p.Property("Value", &TcxSpinEdit::Value, &TcxSpinEdit::SetValue).NoDefault().Stored(&TcxSpinEdit::IsValueStored);
  p.Event("OnEditing", &TcxSpinEdit::OnEditing);
}

TClass TcxSpinEdit::GetPropertiesClass() const { return &TcxSpinEditProperties::StaticClass(); }

}  // namespace tarnel::editors
