// Custom popup windows, the list of open popups and the thread hooks that
// close them.
#include "lookandfeel/popups/custompopup.h"

#include <algorithm>

#include "lookandfeel/classes/windowhelpers.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/windowproc.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Takes popup windows from opening to closing and keeps the open ones, oldest first, in a list
// shared with three thread hooks. OpenPopup places, lists and shows the window and, for a
// focus-capturing popup with a modal loop, pumps messages until it closes; CloseUp takes it off
// the list before hiding it and firing the last events. The hooks watch sent messages, retrieved
// messages and mouse clicks, and close popups from there. A flag in each popup and a shared one
// mute the deactivation handling during such closes. The hooks cover only the thread that calls
// cxInitializePopupHooks, so that must be the popups' thread.
IMPLEMENT_PUBLISHED_CLASS(TcxCustomPopupWindow) {
  p.Message<&TcxCustomPopupWindow::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TcxCustomPopupWindow::WMActivateApp>(WM_ACTIVATEAPP);
  p.Message<&TcxCustomPopupWindow::CMCloseUpPopup>(CM_CLOSEUPPOPUP);
  p.Message<&TcxCustomPopupWindow::CMOpenPopup>(CM_OPENPOPUP);
}

namespace {

struct TPopupState {
  // Pointers without ownership, in opening order. CloseUp erases from it, so a loop that closes
  // popups must work on a copy, start again or leave at once.
  std::vector<TcxCustomPopupWindow*> Open;
  HHOOK CallWndProcHook = nullptr;
  HHOOK GetMessageHook = nullptr;
  HHOOK MouseHook = nullptr;
  // True only while cxCloseOutsidePopups is closing a popup; FormDeactivate and the WM_NCACTIVATE
  // branch read it.
  bool OutsideClick = false;
  // The one window whose procedure is currently swapped, with its original procedure in the next
  // field. The two are set and cleared together.
  HWND SuppressedWindow = nullptr;
  WNDPROC SuppressedProc = nullptr;
};

TPopupState& PopupState() {
  static TPopupState state;
  return state;
}

bool IsOpen(const TcxCustomPopupWindow* popup) {
  auto& open = PopupState().Open;
  return std::find(open.begin(), open.end(), popup) != open.end();
}

void RemoveOpen(const TcxCustomPopupWindow* popup) {
  auto& open = PopupState().Open;
  open.erase(std::remove(open.begin(), open.end(), popup), open.end());
}

TCustomForm* OwnerForm(TcxCustomPopupWindow* popup) {
  return popup->OwnerControl() ? GetParentForm(popup->OwnerControl()) : nullptr;
}

// A popup without an owner form counts as topmost, so it is not left behind other windows.
bool OwnerFormTopMost(TcxCustomPopupWindow* popup) {
  TCustomForm* form = OwnerForm(popup);
  return !form || form->FormStyle() == fsStayOnTop;
}

} // namespace

const std::vector<TcxCustomPopupWindow*>& cxOpenPopups() { return PopupState().Open; }

// --- TcxCustomPopupWindow ------------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* ownerControl) : FOwnerControl(ownerControl) {
  SetOwnerControl(ownerControl);
  FStyle = std::make_unique<TcxContainerStyle>(this, false);
  FStyle->OnChanged = [this] { StyleChanged(); };
  FViewInfo = std::make_unique<TcxContainerViewInfo>();
  SetFormStyle(fsNormal);
  SetVisible(false);
  SetKeyPreview(true);
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // Leaves the list before its parts are released, so the hooks cannot reach a half-destroyed
  // popup.
  RemoveOpen(this);
  FViewInfo.reset();
  FStyle.reset();
}

bool TcxCustomPopupWindow::IsVisiblePopup() const { return IsOpen(this); }

bool TcxCustomPopupWindow::PopupFocused() {
  if (!IsVisiblePopup() || !FCaptureFocus || !HandleAllocated()) return false;
  HWND focus = GetFocus();
  return focus == Handle() || cxIsWindowInPopup(this, focus);
}

// Null gives the popup itself without a search. A control that cannot take the focus or is no tab
// stop is replaced by the first suitable one, and failing that by the popup.
TWinControl* TcxCustomPopupWindow::GetFocusControl(TWinControl* control) {
  if (!control) return this;
  if (control->CanFocus() && control->TabStop()) return control;
  if (TWinControl* next = FindNextControl(nullptr, true, true, false)) return next;
  return this;
}

void TcxCustomPopupWindow::OpenPopup(TWinControl* focusControl) {
  if (IsVisiblePopup()) return;
  InitPopup();
  CalculateSize();
  TPoint p;
  CalculatePosition(p);
  SetBounds(p.X, p.Y, Width(), Height());
  // Listed before it is shown, because CloseUp, the hooks and the loop below treat only listed
  // popups as open, and showing the window already sends messages.
  PopupState().Open.push_back(this);
  if (FCaptureFocus) FFocusedControl = GetFocusControl(focusControl);
  DoShowing();
  if (FCaptureFocus) {
    Show();
    TWinControl* target = FFocusedControl ? FFocusedControl : this;
    if (target->CanFocus()) target->SetFocus();
  } else {
    Show();
    if (focusControl && focusControl->CanFocus()) focusControl->SetFocus();
    // Raises the window without activating it, so the focus stays with the control that was just
    // given it.
    SetWindowPos(Handle(), OwnerFormTopMost(this) ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  }
  // Clears a result left from an earlier opening, which would end the loop at once. It comes
  // before DoShowed, so a result set in OnShowed still counts.
  SetModalResult(mrNone);
  DoShowed();
  if (!FCaptureFocus || !FModalLoop) return;
  while (Visible() && IsVisiblePopup()) {
    if (Application && Application->Terminated()) break;
    MSG msg;
    // Drops a leading run of Alt, Alt+Enter and Alt+Space presses before normal dispatch. Each is
    // looked at first and removed only if it matches: with Alt, Enter, F4 queued, two go and F4
    // stays for HandleMessage.
    while (PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
           (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    // A refused close resets the result to mrNone inside CloseUp, so the loop goes on waiting
    // instead of asking again on each turn.
    if (ModalResult() != mrNone) {
      CloseUp(true);
      continue;
    }
    if (Application)
      Application->HandleMessage();
    else
      break;
  }
}

void TcxCustomPopupWindow::CloseUp(bool ask) {
  if (!IsVisiblePopup()) return;
  if (ask && !CloseQuery()) {
    SetModalResult(mrNone);
    return;
  }
  // Taken off the list first, so a nested CloseUp, from OnClosing or from the deactivation that
  // hiding causes, returns at once.
  RemoveOpen(this);
  DoClosing();
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  DoClosed();
  // The handle is tested again because the handlers may have dropped it. Capture held by another
  // window is left alone.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

// The range from VK_PRIOR to VK_DOWN holds Page Up, Page Down, End, Home and the four arrows, so
// Alt+Down and Alt+F4 get past the message hook.
bool TcxCustomPopupWindow::IsSysKeyAccepted(uint16_t key) {
  return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_F4;
}

// The window style is fixed at creation, so the window is closed, recreated and opened again with
// the same focus control. The close is not asked about, but its events do fire. With a modal loop
// the setter returns only after the reopened popup has closed.
void TcxCustomPopupWindow::SetCaptureFocus(bool value) {
  if (value == FCaptureFocus) return;
  FCaptureFocus = value;
  bool open = IsVisiblePopup();
  TWinControl* focus = FFocusedControl;
  if (open) CloseUp(false);
  if (HandleAllocated()) RecreateWnd();
  if (open) OpenPopup(focus);
}

// Follows the same steps as SetCaptureFocus, because the topmost bit chosen in CreateParams
// depends on this mode.
void TcxCustomPopupWindow::SetModalMode(bool value) {
  if (value == FModalMode) return;
  FModalMode = value;
  bool open = IsVisiblePopup();
  TWinControl* focus = FFocusedControl;
  if (open) CloseUp(false);
  if (HandleAllocated()) RecreateWnd();
  if (open) OpenPopup(focus);
}

void TcxCustomPopupWindow::DoClosed() {
  if (OnClosed) OnClosed(this);
}
void TcxCustomPopupWindow::DoClosing() {
  if (OnClosing) OnClosing(this);
}
void TcxCustomPopupWindow::DoShowing() {
  if (OnShowing) OnShowing(this);
}
void TcxCustomPopupWindow::DoShowed() {
  if (OnShowed) OnShowed(this);
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& params) {
  TcxPopupWindow::CreateParams(params);
  if (FCaptureFocus) {
    // Owned by the owner's form, a WS_POPUP window stays above that form.
    if (TCustomForm* form = OwnerForm(this); form && form->HandleAllocated()) params.WndParent = form->Handle();
    params.Style &= ~static_cast<uint32_t>(WS_CHILD);
    params.Style |= WS_POPUP;
    if (FModalMode && OwnerFormTopMost(this)) params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // Assigned, not combined: the style bits from the base class are dropped, and only
    // WS_CLIPCHILDREN is added below.
    params.Style = WS_CHILD;
    params.ExStyle |= WS_EX_TOOLWINDOW;
    // Windows refuses to create a WS_CHILD window without a parent, so the owner control stands in
    // until CreateWnd moves the window to the desktop.
    if (!params.WndParent && FOwnerControl) params.WndParent = FOwnerControl->Handle();
  }
  params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  TcxPopupWindow::CreateWnd();
  // A child-styled window on the desktop never takes the activation.
  if (!FCaptureFocus) ::SetParent(Handle(), nullptr);
}

// Lists the popup for the time of creation, so the hooks and IsVisiblePopup see it as open while
// creation messages arrive. One that is already listed, as when OpenPopup shows it, keeps its
// entry.
void TcxCustomPopupWindow::CreateHandle() {
  bool added = !IsOpen(this);
  if (added) PopupState().Open.push_back(this);
  try {
    TcxPopupWindow::CreateHandle();
  } catch (...) {
    if (added) RemoveOpen(this);
    throw;
  }
  if (added) RemoveOpen(this);
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& rect) { rect = FViewInfo->InnerRect; }

void TcxCustomPopupWindow::Paint() {
  TcxPopupWindow::Paint();
  FViewInfo->InternalPaint(CxCanvas());
}

void TcxCustomPopupWindow::WMEraseBkgnd(TMessage& m) {
  // Dispatching from the base class skips this handler and so avoids recursion. Otherwise 1
  // reports the background as erased, which spares a flash before Paint.
  if (NeedsBackgroundErase())
    DispatchFrom(&TcxPopupWindow::StaticClass(), m);
  else
    m.Result = 1;
}

// Keeps the message from the base class. The sent-message hook sees it earlier and closes the
// popups there.
void TcxCustomPopupWindow::WMActivateApp(TMessage& m) { m.Result = 0; }

void TcxCustomPopupWindow::KeyDown(uint16_t& key, TShiftState shift) {
  // While the popup holds the mouse capture, Escape only releases it and the key is consumed. The
  // next Escape finds no capture and reaches the base class.
  if (key == VK_ESCAPE && IsVisiblePopup() && HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
    key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(key, shift);
}

void TcxCustomPopupWindow::CMCloseUpPopup(TMessage&) {
  // Stops FormDeactivate from closing further popups when hiding this one deactivates it; reset on
  // the exception path too, or later deactivations would be ignored.
  FClosingByMessage = true;
  try {
    CloseUp(false);
  } catch (...) {
    FClosingByMessage = false;
    throw;
  }
  FClosingByMessage = false;
  // Sent as a message instead of calling SetFocus, so the owner runs its focus handling even when
  // it already has the focus.
  if (FOwnerControl && FOwnerControl->HandleAllocated()) SendMessageW(FOwnerControl->Handle(), WM_SETFOCUS, 0, 0);
}

// WParam carries the focus control as a pointer, so that control must still exist when the message
// is handled.
void TcxCustomPopupWindow::CMOpenPopup(TMessage& m) { OpenPopup(reinterpret_cast<TWinControl*>(m.WParam)); }

void TcxCustomPopupWindow::FormDeactivate(TObject*) {
  if (FClosingByMessage || PopupState().OutsideClick) return;
  HWND active = GetActiveWindow();
  auto& open = PopupState().Open;
  // Closes from the newest back to the popup that has become active: with A, B, C open and B
  // active, C closes and the walk stops at B. Disabled popups are passed over. One CloseUp may
  // remove several entries, hence the second check of the index.
  for (size_t i = open.size(); i-- > 0;) {
    if (i >= open.size()) continue;
    TcxCustomPopupWindow* popup = open[i];
    if (popup->HandleAllocated() && popup->Handle() == active) break;
    if (popup->HandleAllocated() && IsWindowEnabled(popup->Handle())) popup->CloseUp(false);
  }
  if (!open.empty()) CloseUp(false);
}

void TcxCustomPopupWindow::Deactivate() {
  TForm::Deactivate();
  FormDeactivate(this);
  // Once the popup is hidden, the focus may land on the owner form itself; it is then passed on to
  // the owner control.
  if (HandleAllocated() && !IsWindowVisible(Handle()) && FOwnerControl) {
    TCustomForm* form = OwnerForm(this);
    if (form && form->HandleAllocated() && GetFocus() == form->Handle() && FOwnerControl->CanFocus())
      FOwnerControl->SetFocus();
  }
}

// Posted, not sent, so a caller inside one of the popup's own handlers finishes before the window
// closes.
void cxPostCloseUpMessage(TcxCustomPopupWindow* popup) {
  if (popup && popup->HandleAllocated()) PostMessageW(popup->Handle(), CM_CLOSEUPPOPUP, 0, 0);
}

// --- Outside clicks -------------------------------------------------------------------------------

namespace {

// A window of the MDI frame around the popup owner's MDI child form: the
// MDI client, the frame form itself, or anything inside it (its other MDI
// children included).
bool cxIsMDIRelatedWindow(TcxCustomPopupWindow* popup, HWND window) {
  TCustomForm* form = OwnerForm(popup);
  if (!form || !form->HandleAllocated()) return false;
  // An MDI child's parent is the client window and the client's parent is the frame, so two steps
  // up reach it.
  HWND client = GetParent(form->Handle());
  if (!client) return false;
  if (window == client) return true;
  HWND frame = GetParent(client);
  return frame && (window == frame || IsChild(frame, window));
}

} // namespace

bool cxCloseOutsidePopups(HWND window, uint32_t message, const TPoint& point) {
  TPopupState& s = PopupState();
  bool result = true;
  bool restart = true;
  // Handlers run by CloseUp can change the list in any way, so each close starts the scan again.
  // The limit of 256 passes ends it if handlers keep opening popups.
  int guard = 0;
  while (restart && guard++ < 256) {
    restart = false;
    for (size_t i = 0; i < s.Open.size(); ++i) {
      TcxCustomPopupWindow* popup = s.Open[i];
      // A focus-capturing popup that is not active is left open, for example while another popup
      // has the activation.
      if (popup->CaptureFocus() && !popup->Active()) continue;
      if ((popup->HandleAllocated() && popup->Handle() == window) || cxIsWindowInPopup(popup, window)) continue;
      TWinControl* owner = popup->OwnerControl();
      if (!owner) continue;
      // A click in another form does not close the popup, except within the MDI frame around an
      // owner that is an MDI child.
      if (!cxIsWindowOfForm(owner, window)) {
        TCustomForm* form = OwnerForm(popup);
        if (!form || form->FormStyle() != fsMDIChild || !cxIsMDIRelatedWindow(popup, window)) continue;
      }
      bool onOwner = false;
      if (owner->HandleAllocated() && (owner->Handle() == window || IsChild(owner->Handle(), window)) &&
          (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)) {
        // The owner's rectangle is turned into screen coordinates to match the hook's point. With
        // (0, 0, 100, 20) and the owner at (300, 200) it becomes (300, 200, 400, 220), so a click
        // at (350, 210) counts. The flag is set before CloseUp so that code run by the close can
        // already read it.
        TRect bounds = popup->OwnerRect();
        TPoint a = owner->ClientToScreen(bounds.TopLeft());
        TPoint b = owner->ClientToScreen(bounds.BottomRight());
        if (PtInRect(Rect(a.X, a.Y, b.X, b.Y), point)) {
          popup->FOwnerAreaClicked = true;
          onOwner = true;
        }
      }
      // Hiding the popup moves the activation. These flags keep FormDeactivate from closing more
      // popups, and let the hook hold back the caption change.
      popup->FClosingByMessage = true;
      s.OutsideClick = true;
      try {
        popup->CloseUp(false);
      } catch (...) {
        popup->FClosingByMessage = false;
        s.OutsideClick = false;
        throw;
      }
      popup->FClosingByMessage = false;
      s.OutsideClick = false;
      // If closing destroyed or hid the owner, the click has no target left, and false makes the
      // mouse hook drop it.
      if (onOwner && (cxIsDestroying(owner) || !owner->Visible())) result = false;
      restart = true;
      break;
    }
  }
  return result;
}

// --- Hooks -------------------------------------------------------------------------------------------

struct TPopupHooks {
  // Works once: the original procedure is put back before 1 is returned. For WM_NCACTIVATE that
  // answer allows the deactivation, while skipping the normal handling leaves the caption drawn as
  // active.
  static LRESULT CALLBACK SuppressedMessageProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TPopupState& s = PopupState();
    if (window == s.SuppressedWindow && s.SuppressedProc) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.SuppressedProc));
      s.SuppressedWindow = nullptr;
      s.SuppressedProc = nullptr;
    }
    return 1;
  }

  // A WH_CALLWNDPROC hook can watch a message but not stop it, so the window's procedure is
  // swapped for the delivery. While one swap is pending a second is refused, as it would overwrite
  // the saved procedure.
  static void SuppressNextMessage(HWND window) {
    TPopupState& s = PopupState();
    if (s.SuppressedWindow) return;
    s.SuppressedWindow = window;
    s.SuppressedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SuppressedMessageProc)));
  }

  static bool Destroying(TcxCustomPopupWindow* popup) { return cxIsDestroying(popup); }

  static void CallWndProc(const CWPSTRUCT& m) {
    TPopupState& s = PopupState();
    auto& open = s.Open;
    switch (m.message) {
    case WM_DESTROY:
      for (TcxCustomPopupWindow* popup : open)
        if (!Destroying(popup) && popup->HandleAllocated() && popup->Handle() == m.hwnd) {
          // Close can change the list being walked, so the loop ends right after it.
          popup->Close();
          break;
        }
      break;
    case WM_CLOSE:
      for (TcxCustomPopupWindow* popup : std::vector<TcxCustomPopupWindow*>(open)) {
        if (Destroying(popup)) continue;
        if (popup->HandleAllocated() && popup->Handle() == m.hwnd) {
          popup->Close();
          // Once a focus-capturing popup has really closed, the request goes on to its owner's
          // form, so Alt+F4 in the popup closes the form as well. A refused close stops here.
          if (!popup->IsVisiblePopup() && popup->CaptureFocus() && popup->OwnerControl() &&
              !cxIsDestroying(popup->OwnerControl()))
            if (TCustomForm* form = OwnerForm(popup); form && form->HandleAllocated())
              SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
          break;
        }
        if (popup->CaptureFocus()) continue;
        if (popup->OwnerControl() && cxIsDestroying(popup->OwnerControl())) continue;
        TCustomForm* form = OwnerForm(popup);
        // Only the first popup that gets this far is looked at; the loop ends whether or not it
        // was closed.
        if (!form || !form->HandleAllocated() || form->Handle() == m.hwnd) popup->CloseUp(false);
        break;
      }
      break;
    case WM_SHOWWINDOW:
      if (m.wParam) break;
      for (size_t i = open.size(); i-- > 0;) {
        TcxCustomPopupWindow* popup = open[i];
        TWinControl* owner = popup->OwnerControl();
        if (Destroying(popup) || !owner || cxIsDestroying(owner) || !owner->HandleAllocated()) continue;
        if (owner->Handle() != m.hwnd) continue;
        // Popups opened after the found one go too, newest first. With A, B, C open and B's owner
        // hidden, the copy holds B and C, and C closes before B.
        std::vector<TcxCustomPopupWindow*> toClose(open.begin() + static_cast<std::ptrdiff_t>(i), open.end());
        for (auto it = toClose.rbegin(); it != toClose.rend(); ++it) (*it)->CloseUp(false);
        break;
      }
      break;
    case WM_ACTIVATEAPP:
      if (m.wParam) break;
      for (bool again = true; again;) {
        again = false;
        for (TcxCustomPopupWindow* popup : std::vector<TcxCustomPopupWindow*>(open)) {
          // The owner's caption may still look active after a suppressed message, so it is told to
          // turn inactive. A posted message does not pass through the sent-message hook and so is
          // not suppressed again.
          if (TCustomForm* form = OwnerForm(popup); form && form->HandleAllocated())
            PostMessageW(form->Handle(), WM_NCACTIVATE, FALSE, 0);
          if (popup->CaptureFocus() && popup->Active()) continue;
          popup->CloseUp(false);
          if (auto* control = dynamic_cast<TcxControl*>(popup->OwnerControl())) control->FocusChanged();
          again = true;
          break;
        }
      }
      break;
    case WM_WINDOWPOSCHANGED:
      // Closes popups whose owner is no longer showing, also when the owner was hidden in a way
      // that sent no WM_SHOWWINDOW to it. The walk restarts after each close because the list has
      // changed.
      for (bool again = true; again;) {
        again = false;
        for (TcxCustomPopupWindow* popup : open) {
          TWinControl* owner = popup->OwnerControl();
          if (Destroying(popup) || !popup->HandleAllocated() || !owner || cxIsDestroying(owner) ||
              !owner->HandleAllocated() || owner->Handle() != m.hwnd || cxIsWindowShowing(owner))
            continue;
          popup->CloseUp(false);
          again = true;
          break;
        }
      }
      break;
    case WM_NCACTIVATE:
      if (m.wParam) break;
      // During an outside click the message is held back for whichever window gets it; otherwise
      // only for the form of an open popup's owner, which keeps its active look while the popup
      // has the activation.
      if (s.OutsideClick) {
        SuppressNextMessage(m.hwnd);
        break;
      }
      for (TcxCustomPopupWindow* popup : open) {
        if (Destroying(popup)) continue;
        TCustomForm* form = OwnerForm(popup);
        if (form && form->HandleAllocated() && form->Handle() == m.hwnd) {
          SuppressNextMessage(m.hwnd);
          break;
        }
      }
      break;
    default:
      break;
    }
  }

  static LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    // Runs for every message sent on the thread, so it does nothing while no popup is open.
    // Exceptions are handled here because they must not cross the system's callback.
    if (code == HC_ACTION && !PopupState().Open.empty()) {
      try {
        CallWndProc(*reinterpret_cast<CWPSTRUCT*>(lParam));
      } catch (...) {
        HandleCallbackException(nullptr);
      }
    }
    return CallNextHookEx(PopupState().CallWndProcHook, code, wParam, lParam);
  }

  static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    auto& open = PopupState().Open;
    // Only a message being removed counts; a peek that leaves it queued would bring the same key
    // here again.
    if (code == HC_ACTION && wParam == PM_REMOVE && !open.empty()) {
      MSG* msg = reinterpret_cast<MSG*>(lParam);
      if (msg->message == WM_SYSKEYDOWN) {
        TcxCustomPopupWindow* newest = open.back();
        // The newest popup decides. Alt+Down passes IsSysKeyAccepted, while Alt+Space turns into
        // WM_NULL and has no effect, unless a focus-capturing popup in its modal loop accepts all
        // system keys.
        if (!(newest->CaptureFocus() && newest->IsModalLoop() && newest->AcceptAllSysKeys()) &&
            !newest->IsSysKeyAccepted(static_cast<uint16_t>(msg->wParam)))
          msg->message = WM_NULL;
      }
    }
    return CallNextHookEx(PopupState().GetMessageHook, code, wParam, lParam);
  }

  static LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && !PopupState().Open.empty()) {
      switch (wParam) {
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
        bool pass = true;
        try {
          pass = cxCloseOutsidePopups(info->hwnd, static_cast<uint32_t>(wParam), {info->pt.x, info->pt.y});
        } catch (...) {
          HandleCallbackException(nullptr);
        }
        // A nonzero return drops the click. If closing threw, pass is still true and the click
        // goes on to its window.
        if (!pass) return 1;
        break;
      }
      default:
        break;
      }
    }
    return CallNextHookEx(PopupState().MouseHook, code, wParam, lParam);
  }
};

void cxInitializePopupHooks() {
  TPopupState& s = PopupState();
  DWORD thread = GetCurrentThreadId();
  // Each slot is filled only when null, so repeated calls do not install a hook twice, and one
  // that failed is tried again. The null module goes with a hook on a thread of this process.
  if (!s.CallWndProcHook) s.CallWndProcHook = SetWindowsHookExW(WH_CALLWNDPROC, &TPopupHooks::CallWndProcHook, nullptr, thread);
  if (!s.GetMessageHook) s.GetMessageHook = SetWindowsHookExW(WH_GETMESSAGE, &TPopupHooks::GetMessageHook, nullptr, thread);
  if (!s.MouseHook) s.MouseHook = SetWindowsHookExW(WH_MOUSE, &TPopupHooks::MouseHook, nullptr, thread);
}

void cxFinalizePopupHooks() {
  TPopupState& s = PopupState();
  for (HHOOK* hook : {&s.MouseHook, &s.GetMessageHook, &s.CallWndProcHook}) {
    if (*hook) UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
  // Forgets popups still listed without closing or freeing them, since the list does not own them.
  s.Open.clear();
}

}  // namespace tarnel::lookandfeel
