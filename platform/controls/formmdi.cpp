// TCustomForm's menu bar and multiple documents: the frame's MDI client
// window, MDI children made through it, their activation and arrangement,
// the window menu, and merging the active child's menu into the frame's.
#include "platform/controls/forms.h"

#include <algorithm>
#include <string>

#include "platform/controls/controls_internal.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {
// The command numbers the client gives the window menu's child entries;
// above the numbers menu items use in practice.
constexpr UINT FirstMDIChildCommand = 0xFF00;
} // namespace

// Gives a frame for an MDI child alone, and then only if the main form has the frame style.
// Callers rely on null both for forms of other styles and for a child whose frame is missing.
TCustomForm* TCustomForm::MDIFrame() const {
  if (FFormStyle != fsMDIChild || !Application) return nullptr;
  TCustomForm* main = Application->MainForm();
  return main && main->FFormStyle == fsMDIForm ? main : nullptr;
}

// Does nothing while there is no client window, and drops the answer; ActiveMDIChild, which needs
// the answer, sends its message directly.
void TCustomForm::SendToClient(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (FClientHandle) SendMessageW(FClientHandle, msg, wParam, lParam);
}

// --- The frame's client window -------------------------------------------------------

void TCustomForm::AlignControls(TControl* control, TRect& rect) {
  // Has to run first: it reduces rect to the space the aligned controls leave, and the client
  // window is then fitted into that.
  TWinControl::AlignControls(control, rect);
  // The documents take what the aligned controls (tool bars, status
  // lines) leave; client-aligned controls leave everything.
  if (FClientHandle)
    SetWindowPos(FClientHandle, HWND_BOTTOM, rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()),
                 SWP_NOACTIVATE);
}

void TCustomForm::DefaultHandler(TMessage& message) {
  if (HandleAllocated() && FClientHandle) {
    // The frame procedure would size the client window over the whole
    // client area; AlignControls places it.
    if (message.Msg == WM_SIZE) {
      message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
      return;
    }
    // With a client window the frame procedure stands in for the usual default, since MDI menu
    // commands and keys depend on it.
    message.Result = DefFrameProcW(Handle(), FClientHandle, message.Msg, message.WParam, message.LParam);
    return;
  }
  TWinControl::DefaultHandler(message);
}

void TCustomForm::CreateClientWindow() {
  CLIENTCREATESTRUCT create{};
  create.hWindowMenu = FWindowMenu && FWindowMenu->Count() > 0 ? FWindowMenu->Handle() : nullptr;
  // Windows numbers the listed documents upwards from here: the first gets 0xFF00, the third
  // 0xFF02. Menu item commands must stay below, or a click on one would pick a document.
  create.idFirstChild = FirstMDIChildCommand;
  TRect r = GetClientRect();
  FClientHandle = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL,
                                  0, 0, r.Width(), r.Height(), Handle(), nullptr, GetModuleHandleW(nullptr), &create);
  if (!FClientHandle) RaiseLastOSError("CreateWindowExW 'MDICLIENT' for " + Name());
  // The size given at creation covers the whole client area and is provisional. Realign leads to
  // AlignControls, which can place the window now that FClientHandle is set.
  Realign();
}

// --- MDI children ----------------------------------------------------------------------

void TCustomForm::CreateWindowHandle(const TCreateParams& params) {
  // Document windows cannot be made with a plain CreateWindowEx call here; they are requested from
  // the frame's client window, which therefore must exist already.
  if (FFormStyle != fsMDIChild) {
    TWinControl::CreateWindowHandle(params);
    return;
  }
  TCustomForm* frame = MDIFrame();
  if (!frame || !frame->FClientHandle)
    throw EInvalidOperation("Cannot create form '" + Name() + "'. No MDI forms are currently active");
  // The creation structure holds bare pointers into these two strings, so they must live until
  // WM_MDICREATE has returned.
  std::wstring className = controls_internal::RegisterControlClass(params, ClassType());
  std::wstring caption = Utf8ToWide(params.Caption);
  MDICREATESTRUCTW create{};
  create.szClass = className.c_str();
  create.szTitle = caption.c_str();
  create.hOwner = GetModuleHandleW(nullptr);
  create.x = params.X;
  create.y = params.Y;
  create.cx = params.Width;
  create.cy = params.Height;
  create.style = params.Style;
  create.lParam = reinterpret_cast<LPARAM>(params.Param);
  // Names the control being created for the duration of the send, and is cleared right after it
  // whether or not a window came back.
  controls_internal::SetCreationControl(this);
  auto window = reinterpret_cast<HWND>(SendMessageW(frame->FClientHandle, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  // Saved at once because the calls that follow may overwrite the thread's error code; it is put
  // back before the exception is built.
  DWORD error = GetLastError();
  controls_internal::SetCreationControl(nullptr);
  if (!window) {
    SetLastError(error);
    RaiseLastOSError("WM_MDICREATE '" + WideToUtf8(className) + "' for " + (Name().empty() ? ClassName() : Name()));
  }
  // Messages sent during creation may have tied the window to this form already; binding is needed
  // only when they have not.
  if (FHandle != window) controls_internal::BindWindow(this, window);
}

// The MDI route is taken only if the window really sits in the current frame's client window. In
// other cases, such as a frame that is no longer the main form, the ordinary destruction applies.
void TCustomForm::DestroyWindowHandle() {
  HWND client = FHandle ? GetParent(FHandle) : nullptr;
  TCustomForm* frame = MDIFrame();
  if (FFormStyle != fsMDIChild || !frame || !client || client != frame->FClientHandle) {
    TWinControl::DestroyWindowHandle();
    return;
  }
  // The client window must take its child away itself: it activates the
  // next child and updates the window menu.
  FControlState += csDestroyingHandle;
  // FHandle can be cleared while WM_MDIDESTROY runs, so the handle is kept aside; the clean-up
  // below acts only if FHandle still holds the old value.
  HWND window = FHandle;
  SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  FControlState -= csDestroyingHandle;
  if (FHandle == window) {
    controls_internal::UnmapWindow(window);
    FHandle = nullptr;
  }
  FShowing = false;
  FActive = false;
  // No child may be left to activate: the frame's bar loses this menu.
  frame->MergeActiveChildMenu();
}

// Both the document losing activation and the one gaining it get this message, with the gaining
// window in LParam. Comparing that with our own handle tells which side this form is on.
void TCustomForm::WMMDIActivate(TMessage& m) {
  DefaultHandler(m);
  if (FFormStyle != fsMDIChild || !HandleAllocated()) return;
  bool active = reinterpret_cast<HWND>(m.LParam) == Handle();
  // A repeated message for the same state must not raise OnActivate or OnDeactivate again; the
  // menu merge further down runs regardless.
  if (active != FActive) {
    FActive = active;
    if (active) {
      if (!FActiveControl && !ComponentState().Contains(csDesigning))
        FActiveControl = FindNextControl(nullptr, true, true, false);
      SetWindowFocus();
      Activate();
    } else {
      Deactivate();
    }
  }
  if (TCustomForm* frame = MDIFrame()) frame->MergeActiveChildMenu();
}

// Brings the document window into line with FWindowState. Maximising and restoring are asked of
// the client window, which manages the state of its documents.
void TCustomForm::ShowMDIChildState() {
  TCustomForm* frame = MDIFrame();
  if (!frame) return;
  switch (FWindowState) {
  case wsMaximized: frame->SendToClient(WM_MDIMAXIMIZE, reinterpret_cast<uintptr_t>(Handle())); break;
  case wsMinimized: ShowWindow(Handle(), SW_MINIMIZE); break;
  case wsNormal:
    // A window that is neither maximised nor minimised is already in its normal state and gets no
    // message.
    if (IsZoomed(Handle()) || IsIconic(Handle())) frame->SendToClient(WM_MDIRESTORE, reinterpret_cast<uintptr_t>(Handle()));
    break;
  }
}

// Visible still has its old value here, so true means the form is about to be hidden. A form being
// destroyed is let through.
void TCustomForm::VisibleChanging() {
  if (FFormStyle == fsMDIChild && Visible() && !ComponentState().Contains(csDestroying))
    throw EInvalidOperation("Cannot hide MDI child form '" + Name() + "'");
}

// The cast also turns a window that belongs to no form into null, so callers need just one test.
TCustomForm* TCustomForm::ActiveMDIChild() {
  if (FFormStyle != fsMDIForm || !FClientHandle) return nullptr;
  auto window = reinterpret_cast<HWND>(SendMessageW(FClientHandle, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TCustomForm*>(FindControl(window));
}

// Counts only windows that belong to a form, the same filter MDIChildren uses; a valid index
// therefore runs from 0 to this count minus one.
int TCustomForm::MDIChildCount() {
  int count = 0;
  if (FClientHandle)
    for (HWND w = GetWindow(FClientHandle, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (dynamic_cast<TCustomForm*>(FindControl(w))) ++count;
  return count;
}

// Index 0 is the topmost document, because GetWindow follows the stacking order. Activating
// another document renumbers them, so an index should not be kept.
TCustomForm* TCustomForm::MDIChildren(int index) {
  int i = 0;
  if (FClientHandle && index >= 0)
    for (HWND w = GetWindow(FClientHandle, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (auto* form = dynamic_cast<TCustomForm*>(FindControl(w)); form && i++ == index) return form;
  throw EListError("MDI child index out of bounds (" + std::to_string(index) + ") in form '" + Name() + "' with " +
                   std::to_string(MDIChildCount()) + " children");
}

void TCustomForm::Cascade() { SendToClient(WM_MDICASCADE); }

void TCustomForm::Tile() {
  SendToClient(WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL);
}

void TCustomForm::ArrangeIcons() { SendToClient(WM_MDIICONARRANGE); }

// The last parameter of WM_MDINEXT gives the direction: 0 here for the next window, 1 in Previous
// for the one before.
void TCustomForm::Next() {
  if (TCustomForm* active = ActiveMDIChild()) SendToClient(WM_MDINEXT, reinterpret_cast<uintptr_t>(active->Handle()), 0);
}

void TCustomForm::Previous() {
  if (TCustomForm* active = ActiveMDIChild()) SendToClient(WM_MDINEXT, reinterpret_cast<uintptr_t>(active->Handle()), 1);
}

// --- Menus -------------------------------------------------------------------------------

void TCustomForm::SetMenu(TMainMenu* value) {
  // A menu serves one form at a time, because it holds a single window and a single OnChange. The
  // search runs before anything is changed, so a refused menu leaves the old one in place.
  if (value == FMenu) return;
  if (value && Screen)
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      if (TCustomForm* form = Screen->CustomForms(i); form != this && form->FMenu == value)
        throw EInvalidOperation("Menu '" + value->Name() + "' is already being used by form '" + form->Name() + "'");
  if (FMenu) {
    FMenu->RemoveFreeNotification(this);
    FMenu->SetWindow(nullptr);
    // ShowMenu stores a handler here that captures this form; left in place, the old menu would
    // keep calling into it.
    FMenu->OnChange = nullptr;
  }
  FMenu = value;
  if (FMenu) FMenu->FreeNotification(this);
  // Nothing is shown while loading; CreateWnd calls ShowMenu when the window is made.
  if (ComponentState().Contains(csLoading)) return;
  // A document has no bar of its own, so its new menu appears by being merged into the frame's.
  if (FFormStyle == fsMDIChild) {
    if (TCustomForm* frame = MDIFrame()) frame->MergeActiveChildMenu();
  } else {
    ShowMenu();
  }
}

void TCustomForm::SetWindowMenu(TMenuItem* value) {
  if (value == FWindowMenu) return;
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = value;
  if (FWindowMenu) FWindowMenu->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) ShowMenu();
}

void TCustomForm::ShowMenu() {
  // Without a window there is nothing to attach to; CreateWnd comes back here once there is one.
  if (!HandleAllocated() || FFormStyle == fsMDIChild) return;
  HMENU bar = nullptr;
  if (FMenu) {
    FMenu->SetWindow(Handle());
    // Rebuilt bars lose the client's window list: it puts it back.
    FMenu->OnChange = [this](TObject*) {
      if (FClientHandle) SendToClient(WM_MDIREFRESHMENU);
    };
    bar = FMenu->Handle();
  }
  if (FClientHandle) {
    // The client ignores the window menu when it is given the bar it
    // already has: the two go in separate messages.
    if (FWindowMenu && FWindowMenu->Count() > 0)
      SendToClient(WM_MDISETMENU, 0, reinterpret_cast<intptr_t>(FWindowMenu->Handle()));
    if (bar)
      SendToClient(WM_MDISETMENU, reinterpret_cast<uintptr_t>(bar), 0);
    else
      ::SetMenu(Handle(), nullptr);
  } else {
    ::SetMenu(Handle(), bar);
  }
  // Needed after WM_MDISETMENU, which changes the menu without redrawing the bar.
  DrawMenuBar(Handle());
}

// Passing null takes a previous merge out again. That happens when no document is active, or when
// the active one has no menu or has AutoMerge off.
void TCustomForm::MergeActiveChildMenu() {
  if (FFormStyle != fsMDIForm || !FMenu) return;
  TCustomForm* active = ActiveMDIChild();
  TMainMenu* childMenu = active ? active->FMenu : nullptr;
  FMenu->Merge(childMenu && childMenu->AutoMerge() ? childMenu : nullptr);
}

void TCustomForm::WMCommand(TMessage& m) {
  // Menu commands come with no control window and notification 0.
  if (m.LParam == 0 && HIWORD(m.WParam) == 0 && FMenu && FMenu->DispatchCommand(LOWORD(m.WParam))) return;
  // What is left, such as a control's notification with its window in LParam, goes to the
  // TWinControl handler.
  DispatchFrom(&TWinControl::StaticClass(), m);
}

// The default handling applies only to pop-ups the form's menu does not recognise, the system menu
// for example.
void TCustomForm::WMInitMenuPopup(TMessage& m) {
  if (FMenu && FMenu->DispatchPopup(reinterpret_cast<HMENU>(m.WParam))) {
    // Rebuilding the window menu's sub-menu dropped the window list.
    if (FClientHandle && FWindowMenu && reinterpret_cast<HMENU>(m.WParam) == FWindowMenu->Handle())
      SendToClient(WM_MDIREFRESHMENU);
    return;
  }
  DefaultHandler(m);
}

void TCustomForm::WMSize(TMessage& m) {
  // The state the user (or the MDI client) gave the window.
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    // The visibility test above matters: sizing a window not yet shown reports SIZE_RESTORED and
    // would wipe out a maximised state that CMShowingChanged has yet to apply.
    switch (m.WParam) {
    case SIZE_MAXIMIZED: FWindowState = wsMaximized; break;
    case SIZE_MINIMIZED: FWindowState = wsMinimized; break;
    case SIZE_RESTORED: FWindowState = wsNormal; break;
    default: break;
    }
  }
  DispatchFrom(&TWinControl::StaticClass(), m);
}
