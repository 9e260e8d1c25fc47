// The drop-down window of an owner control: a popup window with a
// container style and view info, opened either taking the focus (optionally
// with a local message loop) or without activation, kept in a list of open
// popups, and closed by thread hooks when the user clicks outside it, the
// owner disappears or the application is left.
#pragma once

#include <memory>
#include <vector>

#include "lookandfeel/containers/container.h"
#include "lookandfeel/popups/popupwindow.h"

namespace tarnel::lookandfeel {

// Private messages of popups: close without close query, and open with the
// control in WParam.
constexpr uint32_t CM_CLOSEUPPOPUP = 0x8065;
constexpr uint32_t CM_OPENPOPUP = 0x8066;

class TcxCustomPopupWindow : public TcxPopupWindow {
  DECLARE_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
  // A popup class is made from its class reference with its owner control:
  // NewInstanceWith(owner control).
  using CreateArgType = TWinControl;
  explicit TcxCustomPopupWindow(TWinControl* ownerControl);
  ~TcxCustomPopupWindow() override;

  TWinControl* OwnerControl() const { return FOwnerControl; }
  TWinControl* FocusedControl() const { return FFocusedControl; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool CaptureFocus() const { return FCaptureFocus; }
  void SetCaptureFocus(bool value);
  bool ModalMode() const { return FModalMode; }
  void SetModalMode(bool value);
  bool IsModalLoop() const { return FModalLoop; }
  void SetModalLoop(bool value) { FModalLoop = value; }
  // Off, a system keystroke reaches this popup (while it is the newest open
  // one) only when IsSysKeyAccepted takes its key, whatever its loop.
  bool AcceptAllSysKeys() const { return FAcceptAllSysKeys; }
  void SetAcceptAllSysKeys(bool value) { FAcceptAllSysKeys = value; }
  // Set when a click on the owner's bounds closed the popup.
  bool OwnerAreaClicked() const { return FOwnerAreaClicked; }
  void ClearOwnerAreaClicked() { FOwnerAreaClicked = false; }
  bool ClosingByMessage() const { return FClosingByMessage; }

  // Nothing when open already.
  virtual void OpenPopup(TWinControl* focusControl = nullptr);
  // With ask and a refusing close query the popup stays open.
  virtual void CloseUp(bool ask = false);
  bool IsVisiblePopup() const;
  bool PopupFocused();
  // True for PgUp to Down and F4.
  virtual bool IsSysKeyAccepted(uint16_t key);
  TWinControl* GetFocusControl(TWinControl* control);
  void InitPopup() override {}
  virtual TClass GetStyleClass() const { return &TcxContainerStyle::StaticClass(); }
  virtual TClass GetViewInfoClass() const { return &TcxContainerViewInfo::StaticClass(); }
  bool CanFocus() override { return Visible(); }

  TNotifyEvent OnShowing;
  TNotifyEvent OnShowed;
  TNotifyEvent OnClosing;
  TNotifyEvent OnClosed;

protected:
  virtual void DoClosed();
  virtual void DoClosing();
  virtual void DoShowing();
  virtual void DoShowed();
  virtual bool NeedsBackgroundErase() { return false; }
  virtual void StyleChanged() {}
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void CreateHandle() override;
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Deactivate() override;
  void ClosePopup() override { CloseUp(false); }

private:
  friend bool cxCloseOutsidePopups(HWND window, uint32_t message, const TPoint& point);
  friend struct TPopupHooks;
  void WMEraseBkgnd(TMessage& m);
  void WMActivateApp(TMessage& m);
  void CMCloseUpPopup(TMessage& m);
  void CMOpenPopup(TMessage& m);
  void FormDeactivate(TObject* sender);

  TWinControl* FOwnerControl;
  TWinControl* FFocusedControl = nullptr;
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  bool FCaptureFocus = true;
  bool FModalMode = false;
  bool FModalLoop = true;
  bool FAcceptAllSysKeys = true;
  bool FClosingByMessage = false;
  bool FOwnerAreaClicked = false;
};

// The open popups, oldest first.
const std::vector<TcxCustomPopupWindow*>& cxOpenPopups();
void cxPostCloseUpMessage(TcxCustomPopupWindow* popup);
// Closes every popup outside of whose owner's form the click landed; false
// when the click, on the owner of a popup it closed, must be swallowed.
bool cxCloseOutsidePopups(HWND window, uint32_t message, const TPoint& point);

void cxInitializePopupHooks();
void cxFinalizePopupHooks();

}  // namespace tarnel::lookandfeel
