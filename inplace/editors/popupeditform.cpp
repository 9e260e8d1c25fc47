// The popup edit form: its frame, bar, sizing rules, message loop and the
// list of open popup forms.
#include <algorithm>

#include <windowsx.h>

#include "inplace/container/container.h"
#include "inplace/editors/popupedit.h"
#include "inplace/inplace_internal.h"
#include "inplace/resources/editorresources.h"
#include "platform/classes/lists.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Runs a popup editor's form as a small modal loop and draws the frame and bar that the system
// does not supply. RunPopup enters the form in a shared open list, ordered from oldest to newest,
// and pumps messages until ClosePopupForm hides it, the editor goes away or the application ends.
// Button, keyboard and activation handling all lead to ClosePopupForm, which closes newer forms
// before handing the text back to the editor. Frame settings reach the window when it is created,
// so changing one recreates an existing window. Painting stores the screen rectangles that later
// hit tests use for the grip and close button.
IMPLEMENT_CLASS(TdxPopupEditForm)

using inplace_detail::FromRECT;
using inplace_detail::ToRECT;

namespace {
// Creates the list on first use and stores it through the reference, so code that calls
// dxPopupFormList directly must still expect null before that.
TList& OpenForms() {
  TList*& list = dxPopupFormList();
  if (!list) list = new TList;
  return *list;
}

TdxPopupEditForm* OpenForm(int index) { return static_cast<TdxPopupEditForm*>(OpenForms().Items(index)); }

// Does nothing when there is no list or the form is not in it, so closing, the end of the loop and
// the destructor may each call it.
void LeaveOpenForms(TdxPopupEditForm* form) {
  if (TList* list = dxPopupFormList()) list->Remove(form);
}
} // namespace

TdxPopupEditForm::TdxPopupEditForm() : TCustomForm(nullptr, TCreateNew{}) {
  SetBorderStyle(bsDialog);
  SetVisible(false);
}

TdxPopupEditForm::~TdxPopupEditForm() {
  // The list holds plain pointers, so the form must be out of it before its memory goes.
  LeaveOpenForms(this);
  SetEditor(nullptr);
}

// Registers for the editor's free notice, which lets Notification clear FEditor. A null editor is
// also what stops RunPopup.
void TdxPopupEditForm::SetEditor(TdxInplacePopupEdit* value) {
  if (value == FEditor) return;
  if (FEditor) FEditor->RemoveFreeNotification(this);
  FEditor = value;
  if (FEditor) FEditor->FreeNotification(this);
}

void TdxPopupEditForm::Notification(TComponent* component, TOperation operation) {
  TCustomForm::Notification(component, operation);
  if (operation == opRemove && component == FEditor) FEditor = nullptr;
}

// --- Settings --------------------------------------------------------------------------------

void TdxPopupEditForm::RecreateIfAllocated() {
  if (HandleAllocated()) RecreateWnd();
}

// Has no early return for an equal value: it sets icons and border style again and recreates the
// window each time. The recreation also recomputes the bar height in WM_NCCREATE.
void TdxPopupEditForm::SetPopupBorderStyle(TdxPopupEditFormBorderStyle value) {
  FPopupBorderStyle = value;
  TBorderIcons icons = BorderIcons();
  if (value == pbsDialogHelp) icons.Include(biHelp);
  else icons.Exclude(biHelp);
  SetBorderIcons(icons);
  SetBorderStyle(value == pbsDialog || value == pbsDialogHelp ? bsDialog : bsNone);
  RecreateIfAllocated();
}

void TdxPopupEditForm::SetClientEdge(bool value) {
  if (value == FClientEdge) return;
  FClientEdge = value;
  RecreateIfAllocated();
}

void TdxPopupEditForm::SetFlatBorder(bool value) {
  if (value == FFlatBorder) return;
  FFlatBorder = value;
  RecreateIfAllocated();
}

void TdxPopupEditForm::SetSizeable(bool value) {
  if (value == FSizeable) return;
  FSizeable = value;
  RecreateIfAllocated();
}

// Does not resize the form; the limits are read when the window next gets WM_GETMINMAXINFO.
void TdxPopupEditForm::SetMinSize(int width, int height) {
  FMinWidth = width;
  FMinHeight = height;
}

// Corners are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right. Corner 1, for
// example, allows the right edge, the top edge and the corner between them, and refuses HTLEFT.
bool TdxPopupEditForm::SizingAllowed(TdxCorner corner, int hitTest) {
  switch (corner) {
  case 0: return hitTest == HTLEFT || hitTest == HTTOP || hitTest == HTTOPLEFT;
  case 1: return hitTest == HTRIGHT || hitTest == HTTOP || hitTest == HTTOPRIGHT;
  case 2: return hitTest == HTLEFT || hitTest == HTBOTTOM || hitTest == HTBOTTOMLEFT;
  default: return hitTest == HTRIGHT || hitTest == HTBOTTOM || hitTest == HTBOTTOMRIGHT;
  }
}

// --- Closing and the message loop ------------------------------------------------------------

bool TdxPopupEditForm::AskCloseQuery() { return !FEditor || FEditor->DoCloseQuery(); }

void TdxPopupEditForm::ClosePopupForm(bool accept) {
  // Event handlers called below may ask for a close again; that nested call returns at once.
  if (FClosing) return;
  FClosing = true;
  TScopeExit done([this] { FClosing = false; });
  if (accept && !AskCloseQuery()) {
    // Without this reset the loop in RunPopup would see the same result on its next pass and ask
    // again.
    SetModalResult(mrNone);
    return;
  }
  // The forms opened from inside this one go first, newest first.
  TList& open = OpenForms();
  const int self = open.IndexOf(this);
  if (self >= 0)
    for (int i = open.Count() - 1; i > self; --i) {
      // Closing one form can take several off the list, so the index may be past the end; it
      // counts down until it is valid again.
      if (i >= open.Count()) continue;
      TdxPopupEditForm* later = OpenForm(i);
      if (later->Enabled()) later->ClosePopupForm(false);
    }
  if (TdxInplacePopupEdit* editor = FEditor) {
    // The handler works on a copy of the text and may also change `accept`, so both are examined
    // after the call.
    std::string text = editor->GetText();
    editor->DoCloseUp(this, text, accept);
    // The handler may free the editor, which clears FEditor; that test must come before any use of
    // `editor`. CanModify is asked last, when there is a different text to store.
    if (accept && FEditor && editor->CanEditValue() && text != editor->GetText() && editor->CanModify()) {
      editor->SetText(text);
      editor->SetModified(true);
    }
  }
  // Hiding makes Visible() false, which ends the loop in RunPopup.
  Hide();
  LeaveOpenForms(this);
}

void TdxPopupEditForm::RunPopup() {
  TList& open = OpenForms();
  if (open.IndexOf(this) < 0) open.Add(this);
  // Whatever ends the loop, the form leaves the open list with it.
  TScopeExit leave([this] { LeaveOpenForms(this); });
  Show();
  // A result left from an earlier showing would close the form on the first pass.
  SetModalResult(mrNone);
  while (Visible() && FEditor && Application && !Application->Terminated()) {
    // Messages are peeked without removal, so those not swallowed here still reach HandleMessage.
    MSG msg;
    // The click on an editor that closes its popup must not open it again.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) &&
        (msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK || msg.message == WM_LBUTTONDOWN ||
         msg.message == WM_LBUTTONDBLCLK)) {
      TdxInplacePopupEdit* target = nullptr;
      if (FEditor->HandleAllocated() && msg.hwnd == FEditor->Handle()) target = FEditor;
      for (int i = OpenForms().Count() - 1; i >= 0 && !target; --i) {
        TdxInplacePopupEdit* editor = OpenForm(i)->Editor();
        if (editor && editor->HandleAllocated() && msg.hwnd == editor->Handle()) target = editor;
      }
      // The click is dropped if it falls on an editor button, or anywhere on an editor without an
      // edit cursor. Other clicks in the editor go through.
      if (target && target->Shown() && (target->ActiveButton() >= 0 || target->HideEditCursor()))
        PeekMessageW(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
    }
    // Alt+Enter is taken out of the queue before it can be dispatched.
    if (PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) && msg.wParam == VK_RETURN)
      PeekMessageW(&msg, msg.hwnd, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    // Losing the application's activation closes without accepting; of the modal results, mrOk
    // alone accepts.
    if (!Application->Active()) ClosePopupForm(false);
    else if (ModalResult() != mrNone) ClosePopupForm(ModalResult() == mrOk);
    // Closing may have hidden the form or lost the editor; HandleMessage could then wait for a
    // message nobody needs.
    if (!Visible() || !FEditor) break;
    Application->HandleMessage();
  }
}

// Closes from the newest form back to the one being activated. With A, B and C open and B
// activated, C closes and the walk stops at B; if the new window is none of them, the enabled ones
// all close.
void TdxPopupEditForm::Deactivate() {
  TCustomForm::Deactivate();
  TList& open = OpenForms();
  bool stopped = false;
  for (int i = open.Count() - 1; i >= 0; --i) {
    if (i >= open.Count()) continue;
    TdxPopupEditForm* form = OpenForm(i);
    if (form->HandleAllocated() && form->Handle() == FNewActive) {
      stopped = true;
      break;
    }
    if (form->Enabled()) form->ClosePopupForm(false);
  }
  // The walk skips disabled forms, so this form may still be listed; it is closed here even if
  // disabled.
  if (!stopped && open.IndexOf(this) >= 0) ClosePopupForm(false);
}

// --- Window ----------------------------------------------------------------------------------

void TdxPopupEditForm::CreateParams(TCreateParams& params) {
  TCustomForm::CreateParams(params);
  if (!OwnFrame()) {
    if (FClientEdge) params.ExStyle |= WS_EX_CLIENTEDGE;
    if (FSizeable) params.Style |= WS_THICKFRAME;
  } else if (FClientEdge && FFlatBorder) {
    // The frame is painted.
  } else if (FFlatBorder) {
    params.Style |= WS_BORDER;
  } else {
    params.ExStyle |= WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    params.Style |= WS_THICKFRAME;
  }
  params.ClassStyle |= CS_SAVEBITS;
}

// SWP_FRAMECHANGED makes the system recalculate and repaint the non-client area, leaving size,
// place and activation alone.
void TdxPopupEditForm::RepaintFrame() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxPopupEditForm::NCCalcSize(TMessage& m) {
  TCustomForm::WndProc(m);
  if (!OwnFrame()) return;
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
  RECT& r = params->rgrc[0];
  // Three pixels match what NCPaint draws: a raised edge of two and a sunken one of one.
  if (FClientEdge && FFlatBorder) InflateRect(&r, -3, -3);
  if (HasBar()) {
    if (BarAtTop()) r.top += FBarHeight;
    else r.bottom -= FBarHeight;
    // A window shorter than its bar would get a negative client height: top 0, bottom 10 and a bar
    // of 20 give bottom -10, raised here to 0.
    if (r.bottom < r.top) r.bottom = r.top;
  }
}

void TdxPopupEditForm::NCPaint() {
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  TScopeExit release([&] { ReleaseDC(Handle(), dc); });
  RECT window;
  GetWindowRect(Handle(), &window);
  // A window DC has its origin at the window's corner, so drawing uses coordinates relative to it.
  TRect r{0, 0, window.right - window.left, window.bottom - window.top};
  if (FClientEdge && FFlatBorder) {
    inplace_detail::Edge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    inplace_detail::Edge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else if (FFlatBorder && !FClientEdge) {
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  } else {
    RECT client;
    ::GetClientRect(Handle(), &client);
    // Inside the system's frame: the client rectangle and the bar.
    POINT origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    r.Left = origin.x - window.left;
    r.Right = r.Left + client.right;
    // The client area excludes the bar, so the bar's height is added back on its side. A client
    // top 24 below the window's top with a 20 pixel bar gives 4.
    r.Top = origin.y - window.top - (BarAtTop() ? FBarHeight : 0);
    r.Bottom = origin.y - window.top + client.bottom + (BarAtTop() ? 0 : FBarHeight);
  }
  if (!HasBar()) {
    // Emptied so that rectangles from an earlier style cannot be hit.
    FCloseButtonRect = FGripRect = TRect{};
    return;
  }
  TRect bar = r;
  if (BarAtTop()) bar.Bottom = bar.Top + FBarHeight;
  else bar.Top = bar.Bottom - FBarHeight;
  // The extra pixel is a dividing line on the side of the bar that faces the client area.
  if (FFlatExtra) {
    TRect line = bar;
    if (BarAtTop()) line.Top = line.Bottom - 1, bar.Bottom -= 1;
    else line.Bottom = line.Top + 1, bar.Top += 1;
    inplace_detail::FillWith(dc, line, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  inplace_detail::FillWith(dc, bar, GetSysColorBrush(COLOR_BTNFACE));
  // Both rectangles are kept in screen coordinates because hit tests get the cursor that way.
  const TPoint offset{window.left, window.top};
  auto toScreen = [&](TRect x) {
    return TRect{x.Left + offset.X, x.Top + offset.Y, x.Right + offset.X, x.Bottom + offset.Y};
  };
  FGripRect = TRect{};
  if (FSizeable) {
    TRect grip = bar;
    dxDrawCornerSizeGrip(dc, grip, FSizingCorner);
    FGripRect = toScreen(grip);
  }
  TRect close = bar;
  // A press dragged off the button keeps the highlight but loses the pressed look.
  dxDrawDropDownCloseButton(dc, close, FCloseHot || FClosePressed, FSizingCorner, FCloseHot && FClosePressed);
  FCloseButtonRect = toScreen(close);
}

void TdxPopupEditForm::NCHitTest(TMessage& m) {
  TCustomForm::WndProc(m);
  const TPoint p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  auto inside = [&](const TRect& r) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; };
  auto sizing = [](intptr_t h) { return h >= HTLEFT && h <= HTBOTTOMRIGHT; };
  if (FSizeable) {
    // Where the system reports no sizing edge, a band as wide as a scroll bar serves as one.
    // Corners are tested before plain edges, or they could not be reached.
    if (m.Result == HTNOWHERE || m.Result == HTBORDER) {
      RECT w;
      GetWindowRect(Handle(), &w);
      const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
      const bool left = p.X < w.left + cx, right = p.X >= w.right - cx;
      const bool top = p.Y < w.top + cy, bottom = p.Y >= w.bottom - cy;
      if (top && left) m.Result = HTTOPLEFT;
      else if (top && right) m.Result = HTTOPRIGHT;
      else if (top) m.Result = HTTOP;
      else if (bottom && right) m.Result = HTBOTTOMRIGHT;
      else if (right) m.Result = HTRIGHT;
      else if (bottom && left) m.Result = HTBOTTOMLEFT;
      else if (bottom) m.Result = HTBOTTOM;
      else if (left) m.Result = HTLEFT;
    }
    // The band covers all four sides; this leaves those next to the sizing corner.
    if (sizing(m.Result) && !SizingAllowed(FSizingCorner, static_cast<int>(m.Result))) m.Result = HTNOWHERE;
  } else if (sizing(m.Result)) {
    m.Result = HTNOWHERE;
  }
  if (!HasBar()) return;
  if (FSizeable && inside(FGripRect)) {
    m.Result = dxCornerToHitTest(FSizingCorner);
    return;
  }
  const HWND capture = GetCapture();
  // Hit testing also drives the highlight. It stays off while another window has the mouse
  // captured.
  SetCloseHot(inside(FCloseButtonRect) && (!capture || capture == Handle() || FClosePressed));
  // A border answer makes a press arrive as WM_NCLBUTTONDOWN, where the button is handled, and
  // starts no sizing.
  if (FCloseHot) m.Result = HTBORDER;
}

void TdxPopupEditForm::SetCloseHot(bool value) {
  if (value == FCloseHot) return;
  FCloseHot = value;
  RepaintFrame();
}

void TdxPopupEditForm::ReleaseCloseButton() {
  FClosePressed = false;
  FCloseHot = false;
  RepaintFrame();
}

// Cases that return have called the base themselves or mean to withhold the message; those that
// break reach the base call at the end.
void TdxPopupEditForm::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_NCCREATE:
    TCustomForm::WndProc(message);
    if (HMENU menu = GetSystemMenu(Handle(), FALSE)) DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
    // The bar is measured here because the first WM_NCCALCSIZE needs it. With a scroll bar height
    // of 17 and a smaller grip, the bar is 19, or 20 with the dividing line.
    FBarHeight = 0;
    FFlatExtra = 0;
    if (HasBar()) {
      FBarHeight = std::max(GetSystemMetrics(SM_CYHSCROLL) + 2, dxGetDropDownGripHeight() - 1);
      if (FFlatBorder && !FClientEdge) FFlatExtra = 1;
      FBarHeight += FFlatExtra;
    }
    return;
  case WM_GETMINMAXINFO: {
    TCustomForm::WndProc(message);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    info->ptMinTrackSize = POINT{FMinWidth, FMinHeight};
    return;
  }
  case WM_NCCALCSIZE:
    // With a zero WParam, LParam points to a plain RECT instead of NCCALCSIZE_PARAMS, so the base
    // handles it.
    if (message.WParam) {
      NCCalcSize(message);
      return;
    }
    break;
  case WM_NCPAINT:
    TCustomForm::WndProc(message);
    if (OwnFrame()) NCPaint();
    return;
  case WM_NCACTIVATE:
    TCustomForm::WndProc(message);
    // The default handling may redraw the frame over the bar, so it is painted again.
    if (OwnFrame()) NCPaint();
    return;
  case WM_NCHITTEST: NCHitTest(message); return;
  case WM_SIZING: {
    TCustomForm::WndProc(message);
    // WMSZ_BOTTOMRIGHT, 8, becomes 17, which is HTBOTTOMRIGHT, so one rule serves both messages.
    const int edge = static_cast<int>(message.WParam);
    // WMSZ_ codes follow the HT* sizing answers, 9 places lower.
    if (!FSizeable || !SizingAllowed(FSizingCorner, edge + (HTLEFT - WMSZ_LEFT))) {
      // Writing back the current window rectangle cancels this step of the drag.
      RECT w;
      GetWindowRect(Handle(), &w);
      *reinterpret_cast<RECT*>(message.LParam) = w;
    }
    message.Result = TRUE;
    return;
  }
  case WM_NCLBUTTONDOWN:
    TCustomForm::WndProc(message);
    if (HasBar() && FCloseHot) {
      FClosePressed = true;
      // With the capture, moves outside the form still arrive, as WM_MOUSEMOVE in client
      // coordinates.
      SetCapture(Handle());
      RepaintFrame();
    }
    return;
  case WM_MOUSEMOVE:
    TCustomForm::WndProc(message);
    if (FClosePressed) {
      POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      ::ClientToScreen(Handle(), &p);
      const TRect& r = FCloseButtonRect;
      SetCloseHot(p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom);
    }
    return;
  case WM_LBUTTONUP:
    // Before the platform's handling, which lets the capture go.
    if (FClosePressed) {
      const bool hot = FCloseHot;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case would
      // otherwise treat the release as a cancelled press.
      FClosePressed = false;
      if (GetCapture() == Handle()) ReleaseCapture();
      // Posted, so this message is finished before the form closes. Releasing away from the button
      // closes nothing.
      if (hot) PostMessageW(Handle(), WM_CLOSE, 0, 0);
      RepaintFrame();
    }
    break;
  case WM_CAPTURECHANGED:
    TCustomForm::WndProc(message);
    // Losing the capture to another window cancels the press.
    if (FClosePressed) ReleaseCloseButton();
    return;
  case CM_MOUSELEAVE:
    TCustomForm::WndProc(message);
    if (FCloseHot && !FClosePressed) ReleaseCloseButton();
    return;
  case WM_ACTIVATE: {
    // Must be stored before the base call, which can lead to Deactivate, where it is read.
    FNewActive = reinterpret_cast<HWND>(message.LParam);
    TCustomForm::WndProc(message);
    const bool active = LOWORD(message.WParam) != WA_INACTIVE;
    TList& open = OpenForms();
    // The forms holding the editors are told to draw their captions as active or inactive along
    // with this popup, and each container rechecks its focus.
    for (int i = 0; i < open.Count(); ++i) {
      TdxInplacePopupEdit* editor = OpenForm(i)->Editor();
      if (!editor) continue;
      if (TCustomForm* form = GetParentForm(editor); form && form->HandleAllocated())
        SendMessageW(form->Handle(), WM_NCACTIVATE, active, 0);
      if (TCustomdxContainer* container = editor->GetContainer()) container->EditFocusChanged();
    }
    return;
  }
  case WM_CLOSE:
    // The close button and the system close the form without taking its
    // value, so that its size is kept and it leaves the open list.
    if (AskCloseQuery()) ClosePopupForm(false);
    return;
  // A refused close query also holds up the end of the session.
  case WM_QUERYENDSESSION: message.Result = AskCloseQuery(); return;
  case WM_SYSCOMMAND:
    // The system uses the low four bits of the command itself, so they are masked off. Dropping
    // SC_KEYMENU keeps Alt from opening the window menu.
    if ((message.WParam & 0xFFF0) == SC_KEYMENU) return;
    break;
  case WM_SYSKEYDOWN:
    if (message.WParam == VK_RETURN || message.WParam == VK_MENU) return;
    break;
  default: break;
  }
  TCustomForm::WndProc(message);
}

}  // namespace tarnel::inplace
