// TWinControl: the window's lifetime, children, showing, painting, the
// reflection of child notifications, and TCustomControl.
#include "platform/controls/wincontrol.h"

#include <algorithm>
#include <deque>

#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/docking.h"
#include "platform/controls/docking_internal.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/controls/windowproc.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

// Parent notifications cascade: a child that takes its parent's font
// changes its own, and tells its children in turn. Followed by recursion, a
// deep tree of controls would exhaust the stack, so while a cascade runs on
// this thread, the next levels wait in its queue; the outermost call works
// through them before it returns, parents always before their children.
struct TPendingNotify {
  // Not owned. The destructor of a control erases its entries from the queue, so a control freed
  // while it waits here is not called.
  TWinControl* Control;
  uint32_t Msg;
};
// Points at the queue local to the outermost NotifyControls call, and is null while no cascade
// runs. That is how a nested call knows whether to append or to start a cascade.
thread_local std::deque<TPendingNotify>* pendingNotifies = nullptr;

} // namespace

// Gives the free function BindWindow its one way to write FHandle.
struct TWinControlAccess {
  static void SetHandle(TWinControl* control, HWND window) { control->FHandle = window; }
};

namespace controls_internal {
// Ties window and control in both directions: the map finds the control of a window, FHandle the
// window of a control. WMNCDestroy undoes both.
void BindWindow(TWinControl* control, HWND window) {
  MapWindow(window, control);
  TWinControlAccess::SetHandle(control, window);
}
} // namespace controls_internal

namespace {

// Shifts drawing by (dx, dy) from wherever the origin is now, so nested shifts add up. With the
// origin at 0 and dx = 10 it becomes -10, and logical x = 0 then lands 10 units to the right.
void MoveWindowOrg(HDC dc, int dx, int dy) {
  POINT p;
  GetWindowOrgEx(dc, &p);
  SetWindowOrgEx(dc, p.x - dx, p.y - dy, nullptr);
}

bool IsWindowed(const TControl* c) { return dynamic_cast<const TWinControl*>(c) != nullptr; }

} // namespace

IMPLEMENT_ENUM_INFO(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                    "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel")

IMPLEMENT_PUBLISHED_CLASS(TWinControl) {
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  p.Property("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
  p.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true).Stored(&TWinControl::IsCtl3DStored);
  p.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  p.Property("ImeMode", &TWinControl::ImeMode, &TWinControl::SetImeMode).Default(imDontCare);
  p.Property("ImeName", &TWinControl::ImeName, &TWinControl::SetImeName);
  p.Property("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).Default(false);
  p.Event("OnEnter", &TWinControl::OnEnter);
  p.Event("OnExit", &TWinControl::OnExit);
  p.Event("OnKeyDown", &TWinControl::OnKeyDown);
  p.Event("OnKeyPress", &TWinControl::OnKeyPress);
  p.Event("OnKeyUp", &TWinControl::OnKeyUp);

  p.Message<&TWinControl::WMPaint>(WM_PAINT);
  p.Message<&TWinControl::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TWinControl::WMPrintClient>(WM_PRINTCLIENT);
  p.Message<&TWinControl::WMCommand>(WM_COMMAND);
  p.Message<&TWinControl::WMNotify>(WM_NOTIFY);
  p.Message<&TWinControl::WMDrawItem>(WM_DRAWITEM);
  p.Message<&TWinControl::WMMeasureItem>(WM_MEASUREITEM);
  p.Message<&TWinControl::WMDeleteItem>(WM_DELETEITEM);
  p.Message<&TWinControl::WMCompareItem>(WM_COMPAREITEM);
  p.Message<&TWinControl::WMScroll>(WM_HSCROLL);
  p.Message<&TWinControl::WMScroll>(WM_VSCROLL);
  for (uint32_t msg : {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN, WM_CTLCOLORDLG,
                       WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC})
    p.Message<&TWinControl::WMCtlColor>(msg);
  p.Message<&TWinControl::WMItemKey>(WM_CHARTOITEM);
  p.Message<&TWinControl::WMItemKey>(WM_VKEYTOITEM);
  p.Message<&TWinControl::WMSetFocus>(WM_SETFOCUS);
  p.Message<&TWinControl::WMKillFocus>(WM_KILLFOCUS);
  p.Message<&TWinControl::WMKeyDown>(WM_KEYDOWN);
  p.Message<&TWinControl::WMKeyUp>(WM_KEYUP);
  p.Message<&TWinControl::WMChar>(WM_CHAR);
  p.Message<&TWinControl::WMSysKeyDown>(WM_SYSKEYDOWN);
  p.Message<&TWinControl::WMKeyUp>(WM_SYSKEYUP);
  p.Message<&TWinControl::WMSysChar>(WM_SYSCHAR);
  p.Message<&TWinControl::WMSize>(WM_SIZE);
  p.Message<&TWinControl::WMMove>(WM_MOVE);
  p.Message<&TWinControl::WMSetCursor>(WM_SETCURSOR);
  p.Message<&TWinControl::WMContextMenu>(WM_CONTEXTMENU);
  p.Message<&TWinControl::WMMouseLeave>(WM_MOUSELEAVE);
  p.Message<&TWinControl::WMNCDestroy>(WM_NCDESTROY);
  p.Message<&TWinControl::CNKeyDown>(CN_KEYDOWN);
  p.Message<&TWinControl::CNKeyUp>(CN_KEYUP);
  p.Message<&TWinControl::CNChar>(CN_CHAR);
  p.Message<&TWinControl::CNSysKeyDown>(CN_SYSKEYDOWN);
  p.Message<&TWinControl::CNSysChar>(CN_SYSCHAR);
  // These are the colour questions Windows puts to the parent, after DoControlMsg has added
  // CN_BASE: the control being drawn answers them itself, in CNCtlColor.
  for (uint32_t msg : {CN_CTLCOLORMSGBOX, CN_CTLCOLOREDIT, CN_CTLCOLORLISTBOX, CN_CTLCOLORBTN, CN_CTLCOLORDLG,
                       CN_CTLCOLORSCROLLBAR, CN_CTLCOLORSTATIC})
    p.Message<&TWinControl::CNCtlColor>(msg);
  p.Message<&TWinControl::CMEnter>(CM_ENTER);
  p.Message<&TWinControl::CMExit>(CM_EXIT);
  p.Message<&TWinControl::CMFocusChanged>(CM_FOCUSCHANGED);
  p.Message<&TWinControl::CMDialogKey>(CM_DIALOGKEY);
  p.Message<&TWinControl::CMDialogChar>(CM_DIALOGCHAR);
  p.Message<&TWinControl::CMShowingChanged>(CM_SHOWINGCHANGED);
  p.Message<&TWinControl::CMVisibleChanged>(CM_VISIBLECHANGED);
  p.Message<&TWinControl::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TWinControl::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TWinControl::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TWinControl::CMShowHintChanged>(CM_SHOWHINTCHANGED);
  p.Message<&TWinControl::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TWinControl::CMWinIniChange>(CM_WININICHANGE);
  p.Message<&TWinControl::CMCtl3DChanged>(CM_CTL3DCHANGED);
  p.Message<&TWinControl::CMParentCtl3DChanged>(CM_PARENTCTL3DCHANGED);
  p.Message<&TWinControl::CMCursorChanged>(CM_CURSORCHANGED);
  p.Message<&TWinControl::CMRecreateWnd>(CM_RECREATEWND);
  p.Message<&TWinControl::CMInvalidate>(CM_INVALIDATE);
  p.Message<&TWinControl::CMTextChanged>(CM_TEXTCHANGED);
  p.Message<&TWinControl::CMChildKey>(CM_CHILDKEY);
}

// The brush starts in the control's colour, so that erasing is right before the first
// CM_COLORCHANGED arrives.
TWinControl::TWinControl(TComponent* owner) : TControl(owner), FBrush(std::make_unique<TBrush>()) {
  FBrush->SetColor(FColor);
}

// Takes the control apart from the outside in: out of a running cascade, out of the focus, off its
// parent, then its window, and last the children. A step moved earlier or later would find the
// links it needs already gone.
TWinControl::~TWinControl() {
  // A control freed during a notification cascade gets no more of it.
  if (pendingNotifies)
    std::erase_if(*pendingNotifies, [this](const TPendingNotify& p) { return p.Control == this; });
  Destroying();
  RemoveFocus(true);
  // Leave the parent while still a windowed control, so that its tab list
  // and window order forget us too.
  if (FParent) FParent->RemoveControl(this);
  // A control with a parent has lost its window in RemoveControl by now; this serves those without
  // one.
  if (FHandle) DestroyHandle();
  // A parent frees the controls placed on it, whoever owns them.
  while (!FControls.empty()) {
    // Detached before it is deleted, so that the child's destructor finds no parent and does not
    // call RemoveControl on this half-destroyed object. Removing it also shortens the list, which
    // ends the loop.
    TControl* child = FControls.back();
    Remove(child);
    delete child;
  }
}

// --- The window --------------------------------------------------------------------

HWND TWinControl::Handle() {
  // Makes the window, and those of the parents, when there is none yet. Code that must not cause
  // this tests FHandle instead.
  HandleNeeded();
  return FHandle;
}

// Works from the outermost parent inwards, because a child window can only be made inside an
// existing one. CreateHandle tests FHandle again, so a window made on the way is not made twice.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Hosts the control in a window given by its handle; ignored while it has a parent control. An
// existing window moves over, and a null value destroys it, with DestroyWnd keeping its text for a
// later one.
void TWinControl::SetParentWindow(HWND value) {
  if (FParent || FParentWindow == value) return;
  if (FHandle && value) {
    ::SetParent(FHandle, value);
  } else if (FHandle) {
    DestroyHandle();
  }
  FParentWindow = value;
  UpdateControlState();
}

// Fills in the defaults from the control's fields, starting from a blank record, so an override
// has to call this first and change the result afterwards.
void TWinControl::CreateParams(TCreateParams& params) {
  params = TCreateParams{};
  params.Caption = FText;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  // In the designer a disabled control keeps an enabled window, as in CMEnabledChanged, so that it
  // still receives input there.
  if (!ComponentState().Contains(csDesigning) && !Enabled()) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = FLeft;
  params.Y = FTop;
  params.Width = FWidth;
  params.Height = FHeight;
  // Handle() makes the parent's window if need be; a control without a parent uses the window from
  // SetParentWindow, which may be null. CreateWnd checks for that.
  params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  params.DefaultProc = reinterpret_cast<void*>(&DefWindowProcW);
}

// Bases the control on an existing window class, looked up among the system's classes first and
// then among the module's own. Its procedure becomes DefaultProc, so whatever the control does not
// handle reaches it through DefaultHandler.
void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* className) {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  if (!GetClassInfoExW(nullptr, className, &info) && !GetClassInfoExW(GetModuleHandleW(nullptr), className, &info))
    RaiseLastOSError("GetClassInfoExW '" + WideToUtf8(std::wstring_view(className)) + "' for " + ClassName());
  params.DefaultProc = reinterpret_cast<void*>(info.lpfnWndProc);
  // Keep the class's own style bits except the global-class flag, which
  // only its own module may use.
  params.ClassStyle = info.style & ~static_cast<UINT>(CS_GLOBALCLASS);
  // The class's own procedure may keep data in these extra bytes, so the new class must reserve as
  // many.
  params.ClassExtra = info.cbClsExtra;
  params.WindowExtra = info.cbWndExtra;
}

// Turns the parameters into a window and then brings the fields in line with it. CreateHandle adds
// the place among the siblings, so callers normally go through that.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD))
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // Must be set before the window is made: messages already arrive during CreateWindowExW, and
  // DefaultHandler passes them to this procedure.
  FDefWndProc = params.DefaultProc;
  FControlState += csCreating;
  try {
    CreateWindowHandle(params);
  } catch (...) {
    FControlState -= csCreating;
    throw;
  }
  FControlState -= csCreating;
  // From here on the window holds the text. FText serves only while there is no window, and
  // DestroyWnd fills it again.
  FText.clear();
  // The window may have come out in another size than was asked for, so the fields are read back
  // from it.
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<uintptr_t>(Font()->Handle()), 1);
}

// Registers the class and makes the window, or raises with the system's error.
void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  std::wstring className = controls_internal::RegisterControlClass(params, ClassType());
  std::wstring caption = Utf8ToWide(params.Caption);
  // For a child window this argument of CreateWindowExW is its identifier, which WMMeasureItem
  // needs to find the child; for other windows it would be a menu, hence null.
  HMENU id = (params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<intptr_t>(controls_internal::NextControlId()))
                                       : nullptr;
  // Messages come in before CreateWindowExW returns its handle; this names the control they belong
  // to until the window is bound.
  controls_internal::SetCreationControl(this);
  HWND window = CreateWindowExW(params.ExStyle, className.c_str(), caption.c_str(), params.Style, params.X, params.Y,
                                params.Width, params.Height, params.WndParent, id, GetModuleHandleW(nullptr),
                                params.Param);
  // Read at once, since the next call may overwrite the thread's last error.
  DWORD error = GetLastError();
  controls_internal::SetCreationControl(nullptr);
  if (!window) {
    // The first messages may have bound a window whose creation failed afterwards; its handle is
    // of no use any more.
    FHandle = nullptr;
    SetLastError(error);
    RaiseLastOSError("CreateWindowExW '" + WideToUtf8(className) + "' for " +
                     (Name().empty() ? ClassName() : Name()));
  }
  // Normally bound by the window's first message; a class whose procedure
  // sends nothing before returning is bound here.
  if (FHandle != window) controls_internal::BindWindow(this, window);
}

// Makes the window and puts it in its place among its siblings. With A, B and C in the parent's
// list and windows for A and C, a new B goes just below C and so stays above A. Without a later
// sibling window it goes on top.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (FParent) {
    // Keep the window order of the parent's control list (later controls
    // lie above earlier ones): go just below the next sibling window.
    HWND after = HWND_TOP;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
      for (++it; it != list.end(); ++it)
        if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->FHandle) {
          after = w->FHandle;
          break;
        }
    SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // GetClientRect now answers from the real window, which may differ from the planned size, so the
  // children take their anchor measures anew.
  for (TControl* c : FControls) c->UpdateAnchorRules();
}

// Children go first, each through its own DestroyWnd, so that each saves its text. Left to
// Windows, they would vanish along with the parent's window without that step.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The text lives in the window; keep it for the next one.
  std::string text = GetText();
  // Device contexts belong to the window and have to be given back while it still exists.
  TControlCanvas::FreeDeviceContextsOf(this);
  DestroyWindowHandle();
  FText = text;
}

// Normally WM_NCDESTROY arrives inside DestroyWindow and WMNCDestroy clears FHandle. The fields
// are put in order before a failure is raised, so the control does not keep a window it has given
// up.
void TWinControl::DestroyWindowHandle() {
  FControlState += csDestroyingHandle;
  HWND window = FHandle;
  BOOL ok = DestroyWindow(window);
  DWORD error = GetLastError();
  FControlState -= csDestroyingHandle;
  if (FHandle == window) {  // WM_NCDESTROY did not arrive: forget it anyway
    controls_internal::UnmapWindow(window);
    FHandle = nullptr;
  }
  FShowing = false;
  if (!ok) {
    SetLastError(error);
    RaiseLastOSError("DestroyWindow for " + Name());
  }
}

// Gives the window away instead of destroying it: the control forgets it and may make another, and
// the caller has to destroy the one returned. Child windows are destroyed, the text is kept.
// Returns nullptr when there is no window.
HWND TWinControl::DetachHandle() {
  if (!FHandle) return nullptr;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  std::string text = GetText();
  TControlCanvas::FreeDeviceContextsOf(this);
  HWND window = FHandle;
  // Released before hiding: the hiding's messages are the window's alone.
  controls_internal::ReleaseWindow(window, FDefWndProc ? FDefWndProc : reinterpret_cast<void*>(&DefWindowProcW));
  FHandle = nullptr;
  FShowing = false;
  FTrackingMouseLeave = false;
  FText = text;
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return window;
}

// Applies settings that only count when a window is made. Without a window nothing is needed, as
// the next CreateParams reads the current fields.
void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND);
}

// UpdateControlState makes the new window only if the control is to show now; otherwise it waits
// until Handle or showing asks for it. The focus went with the old window, so it is noted first
// and given back.
void TWinControl::CMRecreateWnd(TMessage&) {
  bool wasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

// Windows calls in here, and an exception must not travel through its frames; so everything is
// caught and handed to HandleCallbackException.
void TWinControl::MainWndProc(TMessage& message) {
  try {
    PerformMessage(message);
  } catch (...) {
    HandleCallbackException(this);
  }
}

// Sees each message before it is dispatched to the handlers. A return without TControl::WndProc
// ends the message here; a break lets it go on.
void TWinControl::WndProc(TMessage& message) {
  uint32_t msg = message.Msg;
  switch (msg) {
  case WM_SETFOCUS: {
    TCustomForm* form = GetParentForm(this);
    // The form can refuse the focus, and the control then never sees the message.
    if (form && !form->SetFocusedControl(this)) return;
    break;
  }
  case WM_KILLFOCUS:
    if (FControlState.Contains(csFocusing)) return;
    break;
  case WM_NCHITTEST:
    TControl::WndProc(message);
    // HTTRANSPARENT would send the mouse on to a window beneath. If an enabled child control lies
    // at the point, the window claims the mouse after all, so that IsControlMouseMsg can pass it
    // to that child.
    if (message.Result == HTTRANSPARENT) {
      TPoint p = ScreenToClient(MessagePoint(message));
      if (ControlAtPos(p, false)) message.Result = HTCLIENT;
    }
    return;
  case WM_CANCELMODE:
    if (FHandle && GetCapture() == FHandle) {
      TControl* capture = GetCaptureControl();
      // Windows tells only the window that has the mouse capture; when the window holds it for one
      // of its children, that child has to hear of the cancelling too.
      if (capture && capture != this && capture->Parent() == this) capture->Perform(WM_CANCELMODE);
    }
    break;
  default:
    // Mouse messages are offered to docking first, then to a child without a window, and only then
    // to this control. Wheel messages carry screen coordinates and are left out.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
      if (TDockingAccess::DockSiteMessage(this, message)) return;
      if (IsControlMouseMsg(message)) {
        // The handler may have taken the window away (Parent := nullptr).
        if (message.Result == 0 && FHandle)
          message.Result = DefWindowProcW(FHandle, message.Msg, message.WParam, message.LParam);
        return;
      }
      // Windows reports the leaving once for each request. WMMouseLeave clears the flag, and the
      // next move asks again; a request that failed leaves it false, so the next move tries once
      // more.
      if (msg == WM_MOUSEMOVE && FHandle && !FTrackingMouseLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, FHandle, 0};
        FTrackingMouseLeave = TrackMouseEvent(&track) != FALSE;
      }
    }
    break;
  }
  TControl::WndProc(message);
}

// The end of the line for messages that no handler kept: they go to the procedure of the
// underlying window class, or to DefWindowProcW if none was set.
void TWinControl::DefaultHandler(TMessage& message) {
  if (!FHandle) {
    TControl::DefaultHandler(message);
    return;
  }
  auto proc = reinterpret_cast<WNDPROC>(FDefWndProc ? FDefWndProc : reinterpret_cast<void*>(&DefWindowProcW));
  message.Result = CallWindowProcW(proc, FHandle, message.Msg, message.WParam, message.LParam);
}

// The last message a window gets. The default procedure runs first because it still needs FHandle;
// afterwards window and control are separated, which also covers a window destroyed from outside.
void TWinControl::WMNCDestroy(TMessage& m) {
  DefaultHandler(m);
  controls_internal::UnmapWindow(FHandle);
  FHandle = nullptr;
  FShowing = false;
  FTrackingMouseLeave = false;
}

// --- Children -------------------------------------------------------------------------

void TWinControl::Insert(TControl* control) {
  // The end of the list is the top: PaintControls draws from front to back of the list, and
  // ControlAtPos searches from its end.
  FControls.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
  control->SetParentField(this);
}

// Only undoes the links that Insert made. Focus, window and realigning are the business of
// RemoveControl.
void TWinControl::Remove(TControl* control) {
  TDockingAccess::ForgetDockClient(this, control, ComponentState().Contains(csDestroying));
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  if (auto* w = dynamic_cast<TWinControl*>(control))
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  control->SetParentField(nullptr);
}

void TWinControl::InsertControl(TControl* control) {
  Insert(control);
  // While the control is being read from a stream its own settings are still coming in, so it is
  // not asked to follow the parent's yet.
  if (!control->ComponentState().Contains(csReading)) {
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    control->Perform(CM_PARENTBIDIMODECHANGED);
    control->Perform(CM_PARENTCTL3DCHANGED);
  }
  // A child with a window makes and shows it if this control is showing. One without a window is
  // drawn by this control, so its area only needs painting again.
  if (auto* w = dynamic_cast<TWinControl*>(control))
    w->UpdateControlState();
  else if (FHandle)
    control->Invalidate();
  AlignControl(control);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<uintptr_t>(control), 1);
}

// The reverse of InsertControl. The notice (0 for removal, 1 for insertion) goes out while the
// control is still in the list, and its focus and window go before the links do.
void TWinControl::RemoveControl(TControl* control) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<uintptr_t>(control), 0);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    w->RemoveFocus(true);
    w->DestroyHandle();
  } else if (FHandle) {
    control->InvalidateControl(control->Visible(), false);
  }
  Remove(control);
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// A control contains itself; nullptr is contained in none.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Searches from the top down and returns the first child that passes all tests. For a child at
// (40, 20) the point (50, 30) becomes (10, 10) and is checked against the child's client area.
// Returns nullptr when none fits.
TControl* TWinControl::ControlAtPos(const TPoint& p, bool allowDisabled, bool allowWinControls) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && IsWindowed(c)) continue;
    if (!c->Visible() && !ComponentState().Contains(csDesigning)) continue;
    if (!allowDisabled && !c->Enabled()) continue;
    TPoint local{p.X - c->Left(), p.Y - c->Top()};
    if (!PtInRect(c->GetClientRect(), local)) continue;
    // The child has the last word: by answering 0 it lets the point through to what lies beneath
    // it.
    if (c->Perform(CM_HITTEST, 0, PointToLParam(local)) == 0) continue;
    return c;
  }
  return nullptr;
}

// Goes depth first: a control is compared before its own children, and those before its next
// sibling. The first match wins.
TControl* TWinControl::FindChildControl(std::string_view name) {
  for (TControl* c : FControls) {
    if (SameText(c->Name(), name)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = w->FindChildControl(name)) return found;
  }
  return nullptr;
}

// Stops at the first child that sets a result. It goes by index and reads the size anew each time,
// because a handler may change the list and so invalidate an iterator.
void TWinControl::Broadcast(TMessage& message) {
  for (size_t i = 0; i < FControls.size(); ++i) {
    FControls[i]->PerformMessage(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(uint32_t msg) {
  if (pendingNotifies) {
    pendingNotifies->push_back({this, msg});
    return;
  }
  // For a form with panels A and B the queue starts as {form}. Broadcasting reaches A and B, whose
  // own calls only append, which gives {A, B}; then the children of A are told, then those of B.
  std::deque<TPendingNotify> queue{{this, msg}};
  pendingNotifies = &queue;
  // Also runs when a handler throws; otherwise the pointer would keep naming a queue that is gone.
  TScopeExit done([]() noexcept { pendingNotifies = nullptr; });
  while (!queue.empty()) {
    // Copied and taken out before the broadcast, since handlers may append entries or, by freeing
    // controls, erase some.
    TPendingNotify next = queue.front();
    queue.pop_front();
    TMessage m{next.Msg, 0, 0, 0};
    next.Control->Broadcast(m);
  }
}

// Passes on only the children owned by `root`, in list order, so the lower ones come first.
void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TControl* c : FControls)
    if (c->Owner() == root) proc(c);
}

void TWinControl::SetChildOrder(TComponent* child, int order) {
  auto* control = dynamic_cast<TControl*>(child);
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  // The bound is the list without the child. With three controls and order 9, two remain, so the
  // child goes in at index 2, the end. A negative order puts it first.
  size_t index = static_cast<size_t>(std::clamp(order, 0, static_cast<int>(FControls.size())));
  FControls.insert(FControls.begin() + static_cast<ptrdiff_t>(index), control);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // InsertControl did not send this while the control was being read, so the parent's setting is
  // fetched now.
  if (FParent) Perform(CM_PARENTCTL3DCHANGED);
  FixupTabList();
  Realign();
}

void TWinControl::SetParent(TWinControl* value) {
  if (FParent == value) return;
  // Done while the control still hangs in its form, which can no longer be reached from it once
  // the parent is gone.
  if (FParent && !value) RemoveFocus(true);
  TControl::SetParent(value);
  if (value) UpdateControlState();
}

// Passes the request up with this control in the child's place, so each ancestor hears of its own
// direct child.
void TWinControl::ShowControl(TControl*) {
  if (FParent) FParent->ShowControl(this);
}

// --- Showing ---------------------------------------------------------------------------

void TWinControl::UpdateControlState() {
  // Walks up to the outermost parent and gives up at the first one that is not showing, as that
  // one will visit its children when it shows. The top has to be a form or have a foreign parent
  // window; a loose tree of controls gets no windows.
  TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(top) || top->FParentWindow) UpdateShowing();
}

// Brings the window in line with whether the control should show. Hiding does not visit the
// children, since Windows hides them with their parent.
void TWinControl::UpdateShowing() {
  bool show = (FVisible || (ComponentState().Contains(csDesigning) && !FControlStyle.Contains(csNoDesignVisible))) &&
              !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    // Children are readied before this window appears, so that it comes up complete. The loop runs
    // over a copy because their handlers may change the tab list.
    for (TWinControl* w : std::vector<TWinControl*>(FTabList)) w->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    // Set before the message because CMShowingChanged reads it. If a handler throws it is turned
    // back, so a later call tries again.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& m) {
  if (!FVisible && FParent) RemoveFocus(false);
  // In the designer an invisible control stays on show, unless its style has csNoDesignVisible;
  // this is the same rule as in UpdateShowing.
  if (!ComponentState().Contains(csDesigning) || FControlStyle.Contains(csNoDesignVisible)) UpdateControlState();
  (void)m;
}

void TWinControl::CMEnabledChanged(TMessage&) {
  // The focus leaves before the window is disabled, as a disabled window could not take keyboard
  // input.
  if (!Enabled() && FParent) RemoveFocus(false);
  if (FHandle && !ComponentState().Contains(csDesigning)) EnableWindow(FHandle, Enabled());
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage&) {
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
  Invalidate();
}

// The window is told not to redraw (0) because Invalidate does so once at the end, after the
// children have been told.
void TWinControl::CMFontChanged(TMessage&) {
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<uintptr_t>(Font()->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
  Invalidate();
}

void TWinControl::SetParentBackground(bool value) {
  if (ParentBackground() == value) return;
  FControlStyle = value ? FControlStyle + csParentBackground : FControlStyle - csParentBackground;
  Invalidate();
}

void TWinControl::SetCtl3D(bool value) {
  // Setting the value directly ends following the parent, even when the value stays the same.
  FParentCtl3D = false;
  if (FCtl3D == value) return;
  FCtl3D = value;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
  if (FParentCtl3D == value) return;
  FParentCtl3D = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

// Takes the parent's value and passes the change on. The cascade stops at a control that has its
// own setting or already agrees.
void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent || FCtl3D == FParent->Ctl3D()) return;
  FCtl3D = FParent->Ctl3D();
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMSysColorChange(TMessage&) {
  // System colours resolve when drawn; the brush must be made again.
  FBrush->SetColor(FColor);
  NotifyControls(CM_SYSCOLORCHANGE);
  Invalidate();
}

// Goes through Broadcast so that the children get the parameters too; NotifyControls sends the
// bare message number.
void TWinControl::CMWinIniChange(TMessage& m) { Broadcast(m); }

// Windows asks for the cursor when the mouse moves. With the pointer resting on this window the
// question is sent by hand, so the new cursor shows at once.
void TWinControl::CMCursorChanged(TMessage&) {
  POINT p;
  if (FHandle && GetCursorPos(&p) && WindowFromPoint(p) == FHandle)
    ::SendMessageW(FHandle, WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), HTCLIENT);
}

void TWinControl::CMInvalidate(TMessage& m) {
  if (!FHandle) return;
  // A 1 means that the message is only passing through: each ancestor sends it on upwards without
  // repainting itself.
  if (FParent) FParent->Perform(CM_INVALIDATE, 1);
  if (m.WParam == 0) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::CMTextChanged(TMessage& m) { DefaultHandler(m); }

// --- Bounds ------------------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Constraints may change width and height; a negative size then becomes 0, and an unchanged
  // result ends the call.
  Constraints()->Apply(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // With a live window the fields are not set here: the move comes back as WM_SIZE and WM_MOVE,
  // whose handlers read the true bounds. A minimised window is left alone and only the fields take
  // the new values.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (resized) {
      Realign();
      if (!ComponentState().Contains(csLoading)) Resize();
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

// Reads the window's place in screen coordinates. For a child window both corners are converted to
// the parent's client coordinates, the ones Left and Top use.
void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(FHandle)) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  UpdateBoundsRect(Rect(r.left, r.top, r.right, r.bottom));
}

void TWinControl::WMSize(TMessage& m) {
  // Comes first so that the default procedure, the realigning and Resize all see the new size.
  UpdateBounds();
  DefaultHandler(m);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& m) {
  UpdateBounds();
  DefaultHandler(m);
}

TRect TWinControl::GetClientRect() {
  if (!FHandle) return TControl::GetClientRect();
  RECT r;
  ::GetClientRect(FHandle, &r);
  return Rect(r.left, r.top, r.right, r.bottom);
}

TPoint TWinControl::ClientOrigin() {
  POINT p{0, 0};
  ::ClientToScreen(Handle(), &p);
  return {p.x, p.y};
}

void TWinControl::SetZOrder(bool topMost) {
  TControl::SetZOrder(topMost);
  if (FHandle) SetWindowPos(FHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Also hands back the window, since a context from GetDC has to be released together with the
// window it came from.
HDC TWinControl::GetDeviceContext(HWND& window) {
  window = Handle();
  HDC dc = GetDC(window);
  if (!dc) throw EOutOfResources("GetDC failed for " + Name());
  return dc;
}

// --- Painting --------------------------------------------------------------------------------

TBrush* TWinControl::Brush() { return FBrush.get(); }

// An opaque control covers its whole area when it paints, so erasing first would only make it
// flicker.
void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// Takes one of three ways. A buffered control without a given context draws into a bitmap and
// copies it over; a plain one leaves painting to its window class; one that paints itself, or has
// children without windows, goes through PaintHandler.
void TWinControl::WMPaint(TMessage& m) {
  auto dc = reinterpret_cast<HDC>(m.WParam);
  if (!dc && FDoubleBuffered && FHandle) {
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(FHandle, &ps);
    TRect client = GetClientRect();
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max(client.Width(), 1), std::max(client.Height(), 1));
    HGDIOBJ old = SelectObject(memory, bitmap);
    try {
      // wParam equal to lParam tells the erase handler that this is the
      // buffer and must be erased even though the control is buffered.
      Perform(WM_ERASEBKGND, reinterpret_cast<uintptr_t>(memory), reinterpret_cast<intptr_t>(memory));
      // The same message again, now with a context in wParam, so that this second round skips the
      // buffering and paints into the bitmap.
      TMessage paint{WM_PAINT, reinterpret_cast<uintptr_t>(memory), 0, 0};
      PerformMessage(paint);
      BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    } catch (...) {
      SelectObject(memory, old);
      DeleteObject(bitmap);
      DeleteDC(memory);
      EndPaint(FHandle, &ps);
      throw;
    }
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(FHandle, &ps);
    return;
  }
  bool hasGraphicChildren =
      std::any_of(FControls.begin(), FControls.end(), [](const TControl* c) { return !IsWindowed(c); });
  if (!FControlState.Contains(csCustomPaint) && !hasGraphicChildren)
    DefaultHandler(m);
  else
    PaintHandler(m);
}

// Paints the control, then its children without windows on top, then the dock site. A context
// given in wParam is used as it is; otherwise BeginPaint supplies one, which EndPaint must close
// also after a failure.
void TWinControl::PaintHandler(TMessage& message) {
  auto dc = reinterpret_cast<HDC>(message.WParam);
  PAINTSTRUCT ps{};
  bool began = false;
  if (!dc) {
    if (!FHandle) return;
    dc = BeginPaint(FHandle, &ps);
    began = true;
  }
  try {
    int saved = SaveDC(dc);
    // Opaque children are cut out of the area first, so the control does not paint what they will
    // cover. RestoreDC lifts the cut again before the children draw.
    for (TControl* c : FControls)
      if (!IsWindowed(c) && c->Visible() && c->ControlStyle().Contains(csOpaque))
        ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    PaintWindow(dc);
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
    TDockingAccess::PaintDockSite(this, dc);
  } catch (...) {
    if (began) EndPaint(FHandle, &ps);
    throw;
  }
  if (began) EndPaint(FHandle, &ps);
}

// Lets the window class paint into the given context by passing it in wParam. TCustomControl draws
// with its canvas instead.
void TWinControl::PaintWindow(HDC dc) {
  TMessage m{WM_PAINT, reinterpret_cast<uintptr_t>(dc), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  auto it = FControls.begin();
  // Starts at `first` and goes on to the topmost child; if `first` is not in the list, none is
  // painted.
  if (first) it = std::find(FControls.begin(), FControls.end(), first);
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (IsWindowed(c)) continue;
    if (!c->Visible() && !ComponentState().Contains(csDesigning)) continue;
    RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (!RectVisible(dc, &r)) continue;
    if (FControlState.Contains(csPaintCopy)) c->SetControlState(c->ControlState() + csPaintCopy);
    int saved = SaveDC(dc);
    // The child draws from (0, 0) and only inside its own rectangle. SaveDC and RestoreDC undo
    // both for the next child, also when painting throws.
    MoveWindowOrg(dc, c->Left(), c->Top());
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    try {
      c->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc));
    } catch (...) {
      RestoreDC(dc, saved);
      c->SetControlState(c->ControlState() - csPaintCopy);
      throw;
    }
    RestoreDC(dc, saved);
    c->SetControlState(c->ControlState() - csPaintCopy);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
  auto dc = reinterpret_cast<HDC>(m.WParam);
  // A buffered control skips erasing on screen, which would flicker, and erases only when both
  // parameters name the same context, as WMPaint and PaintTo send it. The result is 1 either way,
  // so Windows does not erase on its own.
  if (!FDoubleBuffered || m.WParam == static_cast<uintptr_t>(m.LParam)) {
    TRect client = GetClientRect();
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    FillRect(dc, &r, FBrush->Handle());
  }
  m.Result = 1;
}

void TWinControl::WMPrintClient(TMessage& m) {
  // A control built on another window class knows how to print itself; the rest go through the
  // usual painting with the given context.
  if (FDefWndProc != reinterpret_cast<void*>(&DefWindowProcW)) {
    DefaultHandler(m);
    return;
  }
  if ((m.LParam & PRF_CHECKVISIBLE) && !Visible()) return;
  TMessage paint{WM_PAINT, m.WParam, 0, 0};
  PaintHandler(paint);
}

// Draws the control with its edges and all visible child windows into any context, with its top
// left corner at (x, y). csPaintCopy is set meanwhile, and PaintControls passes it to the children
// it draws.
void TWinControl::PaintTo(HDC dc, int x, int y) {
  HandleNeeded();
  FControlState += csPaintCopy;
  int saved = SaveDC(dc);
  try {
    MoveWindowOrg(dc, x, y);
    if (FParent) {
      // A child window's border lies outside its client area; draw the
      // usual edges and move inside them.
      RECT window, client;
      GetWindowRect(FHandle, &window);
      ::GetClientRect(FHandle, &client);
      POINT origin{0, 0};
      ::ClientToScreen(FHandle, &origin);
      // The width of the left and top edges: with the window at 100 and its client area starting
      // at 102 on the screen, dx is 2.
      int dx = origin.x - window.left, dy = origin.y - window.top;
      PaintNonClientTo(dc);
      MoveWindowOrg(dc, dx, dy);
      IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    } else {
      TRect client = GetClientRect();
      IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
    }
    // Both parameters name the same context, so that WMEraseBkgnd fills it even for a buffered
    // control.
    Perform(WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(dc));
    Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc));
    // Child windows are not part of WM_PAINT, so each draws itself here. Their positions count
    // from the client area, to which the origin has already moved. A copy of the list guards
    // against handlers that change it.
    for (TControl* c : std::vector<TControl*>(FControls))
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) w->PaintTo(dc, w->Left(), w->Top());
  } catch (...) {
    RestoreDC(dc, saved);
    FControlState -= csPaintCopy;
    throw;
  }
  RestoreDC(dc, saved);
  FControlState -= csPaintCopy;
}

void TWinControl::PaintNonClientTo(HDC dc) {
  LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
  LONG_PTR exStyle = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  RECT frame{0, 0, FWidth, FHeight};
  // Draws at most one kind of edge, the first that the styles ask for in this order.
  if (exStyle & WS_EX_CLIENTEDGE)
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  else if (exStyle & WS_EX_STATICEDGE)
    DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
  else if (style & WS_BORDER)
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void TWinControl::PaintTo(TCanvas* canvas, int x, int y) {
  canvas->Lock();
  try {
    canvas->Changing();
    PaintTo(canvas->Handle(), x, y);
    canvas->Changed();
  } catch (...) {
    canvas->Unlock();
    throw;
  }
  canvas->Unlock();
}

// --- Reflected notifications ----------------------------------------------------------------------

bool TWinControl::DoControlMsg(HWND window, TMessage& message) {
  // Windows sends a control's notifications to its parent. They go back to the control with
  // CN_BASE added, so WM_COMMAND arrives as CN_COMMAND. For a window that has no control here the
  // answer is false, and the caller falls back on DefaultHandler.
  TWinControl* control = FindControl(window);
  if (!control) return false;
  message.Result = control->Perform(message.Msg + CN_BASE, message.WParam, message.LParam);
  return true;
}

void TWinControl::WMCommand(TMessage& m) {
  // A menu or accelerator command carries no window in lParam and is not reflected.
  if (m.LParam && DoControlMsg(reinterpret_cast<HWND>(m.LParam), m)) return;
  DefaultHandler(m);
}

void TWinControl::WMNotify(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  if (header && DoControlMsg(header->hwndFrom, m)) return;
  DefaultHandler(m);
}

void TWinControl::WMDrawItem(TMessage& m) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
  // For a menu item hwndItem holds a menu, not a window, so it must not be looked up as a control.
  if (item && item->CtlType != ODT_MENU && DoControlMsg(item->hwndItem, m)) return;
  DefaultHandler(m);
}

void TWinControl::WMMeasureItem(TMessage& m) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
  if (item && item->CtlType != ODT_MENU && FHandle) {
    // This structure names the control by its identifier alone, so the window is found among the
    // children first.
    if (HWND child = GetDlgItem(FHandle, static_cast<int>(item->CtlID)); child && DoControlMsg(child, m)) return;
  }
  DefaultHandler(m);
}

void TWinControl::WMDeleteItem(TMessage& m) {
  auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam);
  if (item && DoControlMsg(item->hwndItem, m)) return;
  DefaultHandler(m);
}

void TWinControl::WMCompareItem(TMessage& m) {
  auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam);
  if (item && DoControlMsg(item->hwndItem, m)) return;
  DefaultHandler(m);
}

void TWinControl::WMScroll(TMessage& m) {
  // lParam is 0 when the scroll bar belongs to this window itself and not to a scroll bar control.
  if (m.LParam && DoControlMsg(reinterpret_cast<HWND>(m.LParam), m)) return;
  DefaultHandler(m);
}

void TWinControl::WMCtlColor(TMessage& m) {
  if (m.LParam && DoControlMsg(reinterpret_cast<HWND>(m.LParam), m)) return;
  DefaultHandler(m);
}

void TWinControl::WMItemKey(TMessage& m) {
  if (m.LParam && DoControlMsg(reinterpret_cast<HWND>(m.LParam), m)) return;
  DefaultHandler(m);
}

// Sets the text and background colours and returns the brush for the rest of the area. The brush
// stays owned by the control and must outlive the painting.
void TWinControl::CNCtlColor(TMessage& m) {
  auto dc = reinterpret_cast<HDC>(m.WParam);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
  SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
  m.Result = reinterpret_cast<intptr_t>(FBrush->Handle());
}

// --- Mouse and cursor ------------------------------------------------------------------------------

bool TWinControl::IsControlMouseMsg(TMessage& message) {
  TControl* control = nullptr;
  // While this window holds the capture, only the child it was taken for gets the mouse, wherever
  // the pointer is. If no child asked for it, the message is this control's own.
  if (FHandle && GetCapture() == FHandle) {
    TControl* capture = GetCaptureControl();
    if (capture && capture != this && capture->Parent() == this) control = capture;
  } else {
    control = ControlAtPos(MessagePoint(message), false);
  }
  if (!control) return false;
  TPoint p = MessagePoint(message);
  // The child gets its own coordinates: the point (50, 25) over a child at (40, 20) becomes (10,
  // 5).
  p.X -= control->Left();
  p.Y -= control->Top();
  message.Result = control->Perform(message.Msg, message.WParam, PointToLParam(p));
  return true;
}

// The first cursor that is not crDefault wins: the one set for the whole screen, then that of the
// child under the mouse, then this control's. With none of them, the window class decides.
void TWinControl::WMSetCursor(TMessage& m) {
  TCursor cursor = crDefault;
  if (Screen && Screen->Cursor() != crDefault) {
    cursor = Screen->Cursor();
  } else if (LOWORD(m.LParam) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == FHandle) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    if (TControl* c = ControlAtPos({p.x, p.y}, false)) cursor = c->Cursor();
    if (cursor == crDefault) cursor = Cursor();
  }
  if (cursor != crDefault && Screen) {
    ::SetCursor(Screen->Cursors(cursor));
    m.Result = 1;
    return;
  }
  DefaultHandler(m);
}

void TWinControl::WMContextMenu(TMessage& m) {
  if (m.Result != 0) return;
  TPoint screen = MessagePoint(m);
  // Windows sends (-1, -1) when the menu is called from the keyboard; there is no point to search
  // then, and the control itself answers.
  if (!(screen.X == -1 && screen.Y == -1)) {
    TPoint client = ScreenToClient(screen);
    if (TControl* c = ControlAtPos(client, false)) {
      m.Result = c->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
      if (m.Result != 0) return;
    }
  }
  // Continues with the handler of TControl; dispatching from the control's own class would end up
  // here again.
  DispatchFrom(&TControl::StaticClass(), m);
}

void TWinControl::WMMouseLeave(TMessage& m) {
  FTrackingMouseLeave = false;
  TControl* over = controls_internal::MouseControl();
  if (over && ContainsControl(over)) {
    // The mouse left our window; it may have gone to one of our child
    // windows, whose own mouse move will say so.
    POINT p;
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    TWinControl* now = FindControl(under);
    // The note of the control under the mouse is cleared unless the pointer is now over a child
    // window inside this control.
    if (!now || !ContainsControl(now) || now == this) controls_internal::NoteMouseControl(nullptr);
  }
  DefaultHandler(m);
}

// --- TCustomControl --------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomControl) { p.Message<&TCustomControl::WMPaint>(WM_PAINT); }

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  // The window goes before the canvas it may still be painted with.
  if (HandleAllocated()) DestroyHandle();
}

TCanvas* TCustomControl::Canvas() const { return FCanvas.get(); }

void TCustomControl::Paint() {}

// Reached from PaintHandler. The canvas draws on the given context for as long as the scope lives,
// which ends also when Paint throws.
void TCustomControl::PaintWindow(HDC dc) {
  TControlCanvasScope scope(*FCanvas, dc);
  Paint();
}

void TCustomControl::WMPaint(TMessage& m) {
  // Makes TWinControl::WMPaint take the way through PaintHandler, and so through PaintWindow to
  // Paint, even when there are no children without windows. The flag is taken back after a failure
  // too.
  SetControlState(ControlState() + csCustomPaint);
  try {
    DispatchFrom(&TWinControl::StaticClass(), m);
  } catch (...) {
    SetControlState(ControlState() - csCustomPaint);
    throw;
  }
  SetControlState(ControlState() - csCustomPaint);
}

bool TWinControl::PaletteChanged(bool foreground) {
  bool realised = TControl::PaletteChanged(foreground);
  // The topmost child first; in the foreground one palette is enough.
  for (size_t i = FControls.size(); i-- > 0;) {
    if (foreground && realised) break;
    // The call stands before the ||, so in the background each child is asked even after one has
    // already realised its palette.
    realised = FControls[i]->PaletteChanged(foreground) || realised;
  }
  return realised;
}
