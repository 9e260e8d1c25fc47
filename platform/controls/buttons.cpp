// TButtonControl, TButton, TCheckBox and TRadioButton.
#include "platform/controls/buttons.h"

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// Wraps the system's BUTTON window as push buttons, check boxes and radio buttons. Each class adds
// its style bits in CreateParams, and CreateWnd brings a new window and the object's fields into
// line. A user's click comes back as CN_COMMAND: a push button calls Click directly, while check
// boxes and radio buttons go through their state setter, which updates the field and the window
// and then clicks. The objects' fields hold the real state, so it survives a recreated window.
// Actions drive the same setters through TButtonActionLink, with clicks switched off.
IMPLEMENT_ENUM_INFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

namespace {

// The caption side of a check box or radio button: BS_LEFTTEXT puts the
// caption left of the box.
uint32_t CaptionSideStyle(TLeftRight alignment) { return alignment == taLeftJustify ? BS_LEFTTEXT : 0; }

// The setters call this before anything else, so a bad value raises and leaves the alignment and
// the window as they were.
void CheckLeftRight(TLeftRight value, const TControl* control) {
  if (value != taLeftJustify && value != taRightJustify)
    throw EInvalidOperation("Alignment of '" + control->Name() + "' must be taLeftJustify or taRightJustify");
}

} // namespace

// --- TButtonControl ------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TButtonControl) { p.Message<&TButtonControl::WMPaint>(WM_PAINT); }

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

void TButtonControl::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  // Wrapping is a style bit that CreateParams sets, so the window is made anew to take it on.
  RecreateWnd();
}

void TButtonControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  if (FWordWrap) params.Style |= BS_MULTILINE;
}

void TButtonControl::WMPaint(TMessage& m) {
  // The callback dispatches from TWinControl, past this class, so that the default painting does
  // not come back into this handler.
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}

TControlActionLink* TButtonControl::CreateActionLink() { return new TButtonActionLink(this); }

void TButtonControl::ActionChange(TObject* sender, bool checkDefaults) {
  TWinControl::ActionChange(sender, checkDefaults);
  // With checkDefaults set, a button that is already checked keeps its state; one that is
  // unchecked, or any button without checkDefaults, takes the action's.
  if (auto* action = dynamic_cast<TCustomAction*>(sender))
    if (!checkDefaults || !GetChecked()) SetChecked(action->Checked());
}

IMPLEMENT_CLASS(TButtonActionLink)

TButtonActionLink::TButtonActionLink(TButtonControl* client) : TControlActionLink(client), FButton(client) {}

// Linked means that button and action agree at this moment. The test therefore has to run while
// the action still holds its old value: with both false and the action about to become true, they
// agree and the button follows. A button that was set apart from its action is left alone.
bool TButtonActionLink::IsCheckedLinked() {
  TCustomAction* action = CustomAction();
  return TControlActionLink::IsCheckedLinked() && action && FButton->GetChecked() == action->Checked();
}

void TButtonActionLink::SetChecked(bool value) {
  if (!IsCheckedLinked()) return;
  // The action's state is taken over without clicking again.
  FButton->FClicksDisabled = true;
  // The flag has to be cleared on failure too, or later state changes would no longer click.
  try {
    FButton->SetChecked(value);
  } catch (...) {
    FButton->FClicksDisabled = false;
    throw;
  }
  FButton->FClicksDisabled = false;
}

// --- TButton ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TButton) {
  p.Property("Caption", &TButton::Caption, &TButton::SetCaption).Stored(&TButton::IsCaptionStored);
  p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
  p.Property("WordWrap", &TButton::WordWrap, &TButton::SetWordWrap).Default(false);
  // Matches the SetTabStop(true) in the constructor.
  p.Redeclare("TabStop").Default(true);
  p.Message<&TButton::CMDialogKey>(CM_DIALOGKEY);
  p.Message<&TButton::CMDialogChar>(CM_DIALOGCHAR);
  p.Message<&TButton::CMFocusChanged>(CM_FOCUSCHANGED);
  p.Message<&TButton::CNCommand>(CN_COMMAND);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  // Assigned, not added to, so styles set by the base constructors are dropped.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // The new window's style was chosen from FDefault alone, so both flags restart from it. A stale
  // FShowsDefault would make SetButtonStyle return early and leave the new window with the wrong
  // look.
  FActive = FDefault;
  FShowsDefault = FDefault;
}

void TButton::SetButtonStyle(bool isDefault) {
  if (isDefault == FShowsDefault) return;
  FShowsDefault = isDefault;
  // Without a window only the flag changes; CreateWnd sets it again later.
  if (!HandleAllocated()) return;
  // The mask keeps only the button type, so that other bits such as BS_MULTILINE do not upset the
  // comparison below.
  auto style = static_cast<uint32_t>(GetWindowLongPtrW(Handle(), GWL_STYLE)) & BS_TYPEMASK;
  // Only plain push buttons change their look; an owner-drawn one keeps
  // its style and draws the emphasis itself.
  if (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON)
    SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

void TButton::SetDefault(bool value) {
  FDefault = value;
  if (!HandleAllocated()) return;
  // Reports a focus change with the active control unchanged, so that CMFocusChanged can work out
  // again which button answers Enter. Without a window this is not needed, as CreateWnd reads
  // FDefault.
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(CM_FOCUSCHANGED, 0, ObjectParam(form->ActiveControl()));
}

void TButton::Click() {
  // Set before the inherited Click, so that code run by the click can still replace the form's
  // result, for instance to keep a dialog open.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CMDialogKey(TMessage& m) {
  bool hit = (m.WParam == VK_RETURN && FActive) || (m.WParam == VK_ESCAPE && FCancel);
  // Enter or Escape counts only without shift keys, so Ctrl+Enter goes on to the inherited
  // handling, as does a key for a button that cannot take the focus.
  if (hit && KeyDataToShiftState(m.LParam).Empty() && CanFocus()) {
    Click();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TButtonControl::StaticClass(), m);
}

void TButton::CMDialogChar(TMessage& m) {
  // The accelerator clicks without moving the focus, unlike that of a check box.
  if (IsAccel(static_cast<unsigned>(m.WParam), Caption()) && CanFocus()) {
    Click();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TButtonControl::StaticClass(), m);
}

void TButton::CMFocusChanged(TMessage& m) {
  TObject* sender = MessageObject<TObject>(m);
  // Take a default OK button and a plain Cancel button. When Cancel gets the focus, Cancel becomes
  // active and OK does not; when the focus moves on to an edit field or a check box, each falls
  // back to its FDefault and OK is active again.
  if (dynamic_cast<TButton*>(sender))
    FActive = sender == this;
  else
    FActive = FDefault;
  SetButtonStyle(FActive);
  DispatchFrom(&TButtonControl::StaticClass(), m);
}

void TButton::CNCommand(TMessage& m) {
  if (HIWORD(m.WParam) == BN_CLICKED) Click();
}

// --- TCustomCheckBox ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomCheckBox) {
  p.Message<&TCustomCheckBox::CMDialogChar>(CM_DIALOGCHAR);
  p.Message<&TCustomCheckBox::CNCommand>(CN_COMMAND);
}

IMPLEMENT_PUBLISHED_CLASS(TCheckBox) {
  p.Property("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption).Stored(&TCheckBox::IsCaptionStored);
  p.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  p.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  // State holds the value; Checked is its two-state view.
  p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Stored(false);
  p.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  p.Property("WordWrap", &TCheckBox::WordWrap, &TCheckBox::SetWordWrap).Default(false);
  p.Redeclare("TabStop").Default(true);
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCustomCheckBox::SetAlignment(TLeftRight value) {
  CheckLeftRight(value, this);
  if (FAlignment == value) return;
  FAlignment = value;
  RecreateWnd();
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  // BS_3STATE does not change its own check mark on a click, so Toggle and SetState stay in charge
  // of it.
  params.Style |= BS_3STATE | CaptionSideStyle(FAlignment);
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // A new window starts unchecked. FState is sent as it is because cbUnchecked, cbChecked and
  // cbGrayed have the values 0, 1 and 2 of the BST_ constants; keep the enum in that order.
  SendMessageW(Handle(), BM_SETCHECK, FState, 0);
}

void TCustomCheckBox::SetState(TCheckBoxState value) {
  if (value > cbGrayed)
    throw EInvalidOperation("State " + std::to_string(static_cast<int>(value)) + " of check box '" + Name() +
                            "' is not a check box state");
  if (FState == value) return;
  // Field and window are both up to date before Click runs, so a handler reads the new state.
  FState = value;
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, FState, 0);
  if (!ClicksDisabled() && !ComponentState().Contains(csLoading)) Click();
}

// A box that code has grayed while AllowGrayed is off goes to checked and then to unchecked, and
// further clicks do not gray it again.
void TCustomCheckBox::Toggle() {
  switch (FState) {
  case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
  case cbChecked: SetState(cbUnchecked); break;
  case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::CMDialogChar(TMessage& m) {
  if (IsAccel(static_cast<unsigned>(m.WParam), Caption()) && CanFocus()) {
    SetFocus();
    // Moving the focus can fail or be undone by other code, and then the state stays as it is,
    // though the key still counts as handled.
    if (Focused()) Toggle();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TButtonControl::StaticClass(), m);
}

void TCustomCheckBox::CNCommand(TMessage& m) {
  if (HIWORD(m.WParam) == BN_CLICKED) Toggle();
}

// --- TRadioButton ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRadioButton) {
  p.Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption).Stored(&TRadioButton::IsCaptionStored);
  p.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
  p.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  p.Property("WordWrap", &TRadioButton::WordWrap, &TRadioButton::SetWordWrap).Default(false);
  p.Message<&TRadioButton::CMDialogChar>(CM_DIALOGCHAR);
  p.Message<&TRadioButton::CNCommand>(CN_COMMAND);
}

// No tab stop is set here, because SetChecked ties it to the checked state.
TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetAlignment(TLeftRight value) {
  CheckLeftRight(value, this);
  if (FAlignment == value) return;
  FAlignment = value;
  RecreateWnd();
}

void TRadioButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  // Like BS_3STATE, this style leaves the check mark to the program; SetChecked clears the
  // siblings.
  params.Style |= BS_RADIOBUTTON | CaptionSideStyle(FAlignment);
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessageW(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool value) {
  // Clicking a radio button that is already checked ends here and does not click again.
  if (FChecked == value) return;
  FChecked = value;
  SetTabStop(value);
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  // Unchecking stops here, so a sibling switched off by the loop below neither clicks nor touches
  // the others. If A is checked and B is clicked, B is marked first, A loses its mark and tab
  // stop, and only B clicks, with the group already settled.
  if (!value) return;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  if (!ClicksDisabled() && !ComponentState().Contains(csLoading)) Click();
}

void TRadioButton::CMDialogChar(TMessage& m) {
  if (IsAccel(static_cast<unsigned>(m.WParam), Caption()) && CanFocus()) {
    // Only the focus moves here; the check follows through CNCommand if the window reports a
    // click.
    SetFocus();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TButtonControl::StaticClass(), m);
}

void TRadioButton::CNCommand(TMessage& m) {
  switch (HIWORD(m.WParam)) {
  case BN_CLICKED: SetChecked(true); break;
  case BN_DOUBLECLICKED: DblClick(); break;
  default: break;
  }
}
