// Push buttons, check boxes and radio buttons over the system's "BUTTON"
// window class: default and cancel buttons that Enter and Escape press, a
// modal result handed to the form, three-state check boxes and radio
// buttons that turn their siblings off.
#pragma once

#include <cstdint>

#include "platform/controls/actions.h"
#include "platform/controls/forms.h"
#include "platform/controls/textlayout.h"
#include "platform/controls/wincontrol.h"

// What buttons share: a checked state (for those that have one) that an
// action can drive, and a switch to set it without firing OnClick.
class TButtonControl : public TWinControl {
  DECLARE_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* owner);
  // Caption lines break at word breaks inside the button.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  void ActionChange(TObject* sender, bool checkDefaults) override;

protected:
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool value) {}
  TControlActionLink* CreateActionLink() override;
  void CreateParams(TCreateParams& params) override;
  // While set, a change of the checked state does not click.
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool value) { FClicksDisabled = value; }

private:
  friend class TButtonActionLink;
  void WMPaint(TMessage& m);
  bool FClicksDisabled = false;
  bool FWordWrap = false;
};

// A button's link also takes over the action's Checked state.
class TButtonActionLink : public TControlActionLink {
  DECLARE_CLASS(TButtonActionLink, TControlActionLink)
public:
  explicit TButtonActionLink(TButtonControl* client);
  bool IsCheckedLinked() override;
  void SetChecked(bool value) override;

private:
  TButtonControl* FButton;
};

// A push button. The default button (Default) answers Enter while no other
// button has the focus; a focused button answers Enter itself and shows
// the default emphasis meanwhile. The cancel button (Cancel) answers
// Escape. Clicking sets the parent form's ModalResult to the button's.
//
// Descendants may draw the button themselves: a BS_OWNERDRAW style set in
// CreateParams is kept when the default emphasis moves, and the face is
// drawn in answer to CN_DRAWITEM.
class TButton : public TButtonControl, public IButtonControl {
  DECLARE_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* owner);

  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  // Whether the button currently answers Enter (it is focused, or it is
  // the default button and no other button is focused).
  bool Active() const { return FActive; }

  void Click() override;
  bool IsDefaultButton() const override { return FDefault; }
  bool IsCancelButton() const override { return FCancel; }
  void PerformClick() override { Click(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  // Shows (or drops) the default emphasis of a plain push button.
  void SetButtonStyle(bool isDefault);

private:
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void CNCommand(TMessage& m);

  TModalResult FModalResult = mrNone;
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  bool FShowsDefault = false;
};

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
DECLARE_ENUM_INFO(TCheckBoxState)

// A check box; with AllowGrayed a click goes unchecked, grayed, checked.
// Every change of State (by the user or by code, not while the form is
// read) clicks: OnClick or the action runs.
class TCustomCheckBox : public TButtonControl {
  DECLARE_CLASS(TCustomCheckBox, TButtonControl)
public:
  explicit TCustomCheckBox(TComponent* owner);

  // The side the caption is on: taRightJustify (the default) puts it
  // right of the box. taCenter raises EInvalidOperation.
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return GetChecked(); }
  void SetChecked(bool value) override { SetState(value ? cbChecked : cbUnchecked); }
  // The next state a click gives.
  virtual void Toggle();

protected:
  bool GetChecked() const override { return FState == cbChecked; }
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

private:
  void CMDialogChar(TMessage& m);
  void CNCommand(TMessage& m);

  TLeftRight FAlignment = taRightJustify;
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

class TCheckBox : public TCustomCheckBox {
  DECLARE_CLASS(TCheckBox, TCustomCheckBox)
public:
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

// A radio button: checking it unchecks the other radio buttons of the same
// parent, makes it the group's tab stop and clicks.
class TRadioButton : public TButtonControl {
  DECLARE_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* owner);

  TLeftRight Alignment() const { return FAlignment; }
  // taCenter raises EInvalidOperation.
  void SetAlignment(TLeftRight value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value) override;

protected:
  bool GetChecked() const override { return FChecked; }
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

private:
  void CMDialogChar(TMessage& m);
  void CNCommand(TMessage& m);

  TLeftRight FAlignment = taRightJustify;
  bool FChecked = false;
};
