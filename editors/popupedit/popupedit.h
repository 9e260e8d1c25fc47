// The popup edit: shows a control of the form (PopupControl) inside the
// drop-down popup. The control moves into the popup while it is open and
// always goes back to its parent with its old alignment, bounds and
// visibility.
#pragma once

#include "editors/dropdown/dropdownedit.h"
#include "editors/dropdown/editpopupwindow.h"
#include "editors/namespace.h"

class TControl;

namespace tarnel::editors {

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  DECLARE_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
public:
  // Sizeable, auto-sized, 250 by 200 when not, at least 100 by 100.
  explicit TcxCustomPopupEditProperties(TPersistent* owner);
  ~TcxCustomPopupEditProperties() override;
  // The drop-down settings and PopupControl.
  void Assign(TPersistent* source) override;

  // Not owned; watched: its destruction clears it.
  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* value);

  TClass GetEditClass() const override;
  TClass GetPopupWindowClass() const override;
  bool IsLookupListInPopup() const override { return false; }
  bool PopupWindowCapturesFocus() const override { return true; }
  void FreeNotification(TComponent* component) override;

private:
  TControl* FPopupControl = nullptr;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  DECLARE_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
public:
  // Typing and in-place activation open the popup.
  explicit TcxPopupEditProperties(TPersistent* owner);
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  DECLARE_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
  explicit TcxCustomPopupEdit(TComponent* owner);
  // An open popup's control goes back to its form first.
  ~TcxCustomPopupEdit() override;
  TcxCustomPopupEditProperties* ActiveProperties() {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomDropDownEdit::ActiveProperties());
  }
  TcxCustomPopupEditProperties* Properties() {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomDropDownEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  bool CanDropDown() override { return ActiveProperties()->PopupControl() != nullptr; }
  TWinControl* GetPopupFocusedControl() override;
  TSize GetPopupContentSize() override;
  void PositionPopupWindowContents(const TRect& clientRect) override;
  void SetupPopupWindow() override;

protected:
  TcxCustomPopupEdit(TComponent* owner, bool constructInner);
  // Raises "Circular referencing is not allowed" for a control that is the
  // popup window, the editor or one of its parents; else OnInitPopup.
  void DoInitPopup() override;
  void PopupWindowClosed(TObject* sender) override;
  virtual void RestorePopupControl();
  virtual void SavePopupControlData();

private:
  TAlign FSavedAlign = alNone;
  TRect FSavedBounds;
  TWinControl* FSavedParent = nullptr;
  bool FSavedVisible = false;
  TFormBorderStyle FSavedBorderStyle = bsNone;
  // The control now held by the popup, until it is given back.
  TControl* FHostedControl = nullptr;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
  explicit TcxPopupEdit(TComponent* owner) : TcxCustomPopupEdit(owner) {}
  TcxPopupEditProperties* Properties() {
    return static_cast<TcxPopupEditProperties*>(TcxCustomPopupEdit::Properties());
  }
  void SetProperties(TcxPopupEditProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
};

// The popup edit's popup draws its three-dimensional frame as two raised
// edges, an inactive-border frame and a face frame.
class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  DECLARE_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
public:
  using CreateArgType = TWinControl;
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;

protected:
  void Paint() override;
};

}  // namespace tarnel::editors
