// TApplication: the message loop, idle processing, the error box, help
// requests and hints.
#include "platform/controls/application.h"

#include <cstdio>

#include "platform/classes/threads.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/screen.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Runs the main thread's message loop and holds the state shared by the whole program: main form,
// error reporting, help and the hint window. Run calls HandleMessage until a quit message sets
// FTerminated; each call either handles one message or, with the queue empty, does idle work and
// waits. Exceptions caught on the way end in HandleException, which calls OnException or shows a
// box. Hints are a small state machine over FHintControl, FHintActive and one timer: mouse moves
// choose the control, the timer shows or hides the window, and CancelHint resets everything.
TApplication* Application = nullptr;

namespace {
constexpr UINT_PTR HintTimerId = 1;
enum THintTimerKind { htNone, htShow, htHide };
} // namespace

IMPLEMENT_CLASS(TApplication)

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // Both hooks installed here outlive the constructor, and the exception hook captures this, so
  // the destructor has to put the previous ones back before the object is gone.
  FHintWindowClass = &THintWindow::StaticClass();
  // Workers that queue a Synchronize call wake the loop with a thread
  // message, which needs no window and may be posted from any thread.
  FPreviousWake = SetWakeMainThread([] {
    if (uint32_t main = MainThreadID()) PostThreadMessageW(main, WM_NULL, 0, 0);
  });
  // Libraries below this layer report exceptions through the hook.
  FPreviousExceptionHandler = SetApplicationExceptionHandler(
      [this](TObject* sender, std::exception_ptr error) { HandleException(sender, error); });
}

// The order matters. Forms get BeforeDestruction while all their siblings still exist, and only
// then does DestroyComponents free them. The hidden window goes last because Notification can
// still stop a hint timer on it while components are being destroyed.
TApplication::~TApplication() {
  Destroying();
  SetApplicationExceptionHandler(std::move(FPreviousExceptionHandler));
  if (FHelpUsed) Service<THelpService>().WinHelp(nullptr, FHelpFile, HELP_QUIT, 0);
  CancelHint();
  if (FHintWindow) FreeAndNil(FHintWindow);
  // Forms run OnDestroy while they are whole, last created first.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) {
      try {
        form->BeforeDestruction();
      } catch (...) {
        // A failing form is reported and the loop goes on, so the remaining forms still get their
        // turn.
        HandleException(form);
      }
    }
  DestroyComponents();
  SetWakeMainThread(FPreviousWake);
  if (FHandle) DeallocateHWnd(FHandle);
}

// The window is created on first use. Code that only wants to know whether it exists tests FHandle
// instead, as StopHintTimer does.
HWND TApplication::Handle() {
  if (!FHandle) FHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  return FHandle;
}

std::string TApplication::ExeName() const { return ParamStr(0); }

// Without a set title, the program's file name serves without path and extension:
// C:\Tools\Editor.exe gives Editor.
std::string TApplication::Title() const {
  if (!FTitle.empty()) return FTitle;
  return ChangeFileExt(ExtractFileName(ExeName()), "");
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // The control may be freed while its hint is pending or showing, so the timer is stopped before
  // the pointer is dropped.
  if (component == FHintControl) {
    StopHintTimer();
    HideHint();
    FHintControl = nullptr;
  }
  if (component == FHintWindow) FHintWindow = nullptr;
}

// ContainsControl is called on the form, so this has to run while the form and its child controls
// are still intact.
void TApplication::FormDestroyed(TCustomForm* form) {
  if (static_cast<TCustomForm*>(FMainForm) == form) FMainForm = nullptr;
  if (FHintControl && form->ContainsControl(FHintControl)) CancelHint();
}

// --- Forms --------------------------------------------------------------------------

TCustomForm* TApplication::CreateForm(TClass formClass, const std::function<void(TCustomForm*)>& assign) {
  if (!formClass || !formClass->InheritsFrom(&TCustomForm::StaticClass()))
    throw EInvalidCast("CreateForm: " + (formClass ? formClass->ClassName() : std::string("nil")) +
                       " is not a form class");
  auto* form = dynamic_cast<TCustomForm*>(formClass->NewInstanceWith(this));
  if (!form) throw EInvalidCast("CreateForm: " + formClass->ClassName() + " made no form");
  // The caller's variable is set before AfterConstruction, so code run from there can already
  // reach the form through it. If that step throws, the variable is cleared again before the form
  // is deleted and the exception passed on.
  if (assign) assign(form);
  try {
    form->AfterConstruction();
  } catch (...) {
    if (assign) assign(nullptr);
    delete form;
    throw;
  }
  // The first TForm to get through AfterConstruction becomes the main form; one that failed there
  // never does, and later ones leave the choice alone.
  if (!FMainForm)
    if (auto* f = dynamic_cast<TForm*>(form)) FMainForm = f;
  return form;
}

// A quit message left in the queue would end the next Run at once, so pending ones are removed
// along with the flag.
void TApplication::ResetState() {
  FMainForm = nullptr;
  FTerminated = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// --- The message loop -------------------------------------------------------------------

void TApplication::Run() {
  if (FMainForm && FShowMainForm) {
    try {
      FMainForm->Show();
    } catch (...) {
      // A main form that fails to show is reported, and the loop starts all the same.
      HandleException(this);
    }
  }
  while (!FTerminated) HandleMessage();
  // A form still shown when the program ends leaves its focused control as
  // closing would, so that an edit still open in it is stored while every
  // form is whole. A value refused there is shown; the program ends all the
  // same. A form already closed ended its edits as it chose.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TCustomForm*>(Components(i)); form && form->Visible() && form->HandleAllocated()) {
      try {
        form->LeaveFocusedControl();
      } catch (...) {
        HandleException(form);
      }
    }
}

// Only posts the quit message to the calling thread's queue, so it belongs on the main thread.
// FTerminated changes when ProcessMessage reads that message; the code after the call still runs.
void TApplication::Terminate() { PostQuitMessage(0); }

// Returns true if a message was taken from the queue, whether or not it was dispatched. The
// filters run in order and stop at the first that takes the message: OnMessage, the MDI keys, then
// the controls through IsKeyMsg. A key taken there skips TranslateMessage and so produces no
// character message.
bool TApplication::ProcessMessage(TAppMessage& msg) {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    // Returning true keeps HandleMessage from idling and waiting after the quit message; Run then
    // sees the flag and leaves its loop.
    FTerminated = true;
    return true;
  }
  msg = {m.hwnd, m.message, m.wParam, m.lParam, static_cast<uint32_t>(m.time), {m.pt.x, m.pt.y}};
  if (m.message == WM_SYSKEYDOWN) NoteKeyWithAlt(m);
  bool handled = false;
  if (OnMessage) OnMessage(msg, handled);
  if (!handled && !IsHintMsg(msg) && !IsMDIMsg(m) && !IsKeyMsg(msg)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return true;
}

void TApplication::NoteKeyWithAlt(const tagMSG& msg) {
  // Alt pressed and released alone opens the window menu. Some systems
  // learn that another key came in between only from the default window
  // procedure seeing that key's press; a key a control takes (Alt+Down
  // opening a list, a menu's Alt shortcut) never reaches it, and the arrows
  // and Enter that follow would then work an invisible window menu. So the
  // press is shown to it here as well. Its only other work for a system key
  // press is closing on Alt+F4 and noting F10, which keep their own path.
  switch (msg.wParam) {
  case VK_MENU:
  case VK_LMENU:
  case VK_RMENU:
  case VK_F4:
  case VK_F10: return;
  default:
    if (msg.hwnd) DefWindowProcW(msg.hwnd, WM_SYSKEYDOWN, msg.wParam, msg.lParam);
  }
}

bool TApplication::IsMDIMsg(const tagMSG& msg) {
  // Ctrl+F4, Ctrl+F6 and the document's system-menu keys go to the frame's
  // client window, while a document has the focus.
  if (!FMainForm || FMainForm->FormStyle() != fsMDIForm || !FMainForm->ClientHandle()) return false;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  if (!IsChild(FMainForm->ClientHandle(), msg.hwnd)) return false;
  // The cast is needed because the API takes a non-const pointer.
  return TranslateMDISysAccel(FMainForm->ClientHandle(), const_cast<MSG*>(&msg)) != FALSE;
}

// Offers a key to a control before normal dispatch by sending the message number shifted by
// CN_BASE; a nonzero answer means the control took it. A window that has captured the mouse gets
// the key first, whatever window it was addressed to.
bool TApplication::IsKeyMsg(TAppMessage& msg) {
  if (msg.Msg < WM_KEYFIRST || msg.Msg > WM_KEYLAST) return false;
  HWND window = GetCapture();
  if (!window) {
    // The nearest of our windows; other windows know nothing of CN_*.
    window = msg.Window;
    while (window && !FindControl(window)) window = GetParent(window);
    if (!window) return false;
  }
  return SendMessageW(window, CN_BASE + msg.Msg, msg.WParam, msg.LParam) != 0;
}

// Only watches: a key, click or wheel turn cancels the visible hint, but the result is false in
// every case, so the message continues on its way.
bool TApplication::IsHintMsg(TAppMessage& msg) {
  if (!FHintActive) return false;
  switch (msg.Msg) {
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN:
  case WM_NCMBUTTONDOWN:
  case WM_ACTIVATEAPP:
  case WM_MOUSEWHEEL: CancelHint(); break;
  default: break;
  }
  return false;
}

void TApplication::HandleMessage() {
  try {
    TAppMessage msg;
    if (ProcessMessage(msg)) return;
    bool done = true;
    Idle(done);
    // An idle handler may have pumped messages itself and consumed the quit message. Waiting then
    // could block with nothing left to wake the loop, hence the second test of FTerminated.
    if (done && !FTerminated) WaitMessage();
  } catch (...) {
    HandleException(this);
  }
}

// Empties the queue without idling or waiting. Exceptions are not caught here but reach the
// caller, unlike in HandleMessage.
void TApplication::ProcessMessages() {
  TAppMessage msg;
  while (ProcessMessage(msg)) {
  }
}

// OnIdle can set done to false to be called again without a wait; actions are updated only when it
// leaves done true. A true result from CheckSynchronize also clears done, so the loop looks at the
// queue once more before it sleeps.
void TApplication::Idle(bool& done) {
  done = true;
  try {
    if (OnIdle) OnIdle(this, done);
    if (done) DoActionIdle();
  } catch (...) {
    HandleException(this);
  }
  if (MainThreadID() == GetCurrentThreadId() && CheckSynchronize()) done = false;
  TControlCanvas::FreeDeviceContexts();
}

void TApplication::DoActionIdle() {
  if (!Screen) return;
  std::vector<TCustomForm*> forms;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) forms.push_back(Screen->CustomForms(i));
  for (TCustomForm* form : forms) {
    // Tested first because asking for Handle could otherwise create a window just to find it
    // invisible. Disabled forms, such as those behind a modal one, are skipped too.
    if (!form->HandleAllocated()) continue;
    HWND h = form->Handle();
    if (IsWindowVisible(h) && IsWindowEnabled(h)) form->UpdateActions();
  }
}

void TApplication::AppActivated(bool active) {
  // Repeated notices of the same state are dropped, so OnActivate and OnDeactivate fire only on a
  // real change.
  if (FActive == active) return;
  FActive = active;
  if (active) {
    if (OnActivate) OnActivate(this);
  } else {
    CancelHint();
    if (OnDeactivate) OnDeactivate(this);
  }
}

void TApplication::WndProc(TMessage& m) {
  switch (m.Msg) {
  case WM_TIMER:
    if (m.WParam == HintTimerId) HintTimerExpired();
    return;
  case WM_SETTINGCHANGE: {
    auto* area = reinterpret_cast<const wchar_t*>(m.LParam);
    if (FUpdateFormatSettings && area && std::wstring_view(area) == L"intl") GetFormatSettings();
    // Fonts are reset before the forms are told, so that they find the new ones when they react.
    if (Screen) Screen->ResetFonts();
    for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i)
      Screen->CustomForms(i)->Perform(CM_WININICHANGE, m.WParam, m.LParam);
    CallDefaultWindowProc(FHandle, m);
    return;
  }
  case WM_SYSCOLORCHANGE:
    for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i) Screen->CustomForms(i)->Perform(CM_SYSCOLORCHANGE);
    CallDefaultWindowProc(FHandle, m);
    return;
  default: CallDefaultWindowProc(FHandle, m); return;
  }
}

// --- Errors ---------------------------------------------------------------------------------

void TApplication::HandleException(TObject* sender) { HandleException(sender, std::current_exception()); }

void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
  if (!error) return;
  try {
    // A control that holds the mouse capture would keep the mouse from the error box, so it is
    // told to give it up first.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    try {
      std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
      if (OnException)
        OnException(sender, e);
      else
        ShowException(e.Message());
    } catch (const std::exception& e) {
      Exception wrapped(e.what());
      if (OnException)
        OnException(sender, wrapped);
      else
        ShowException(e.what());
    } catch (...) {
      Exception wrapped("Unknown exception");
      if (OnException)
        OnException(sender, wrapped);
      else
        ShowException(wrapped.Message());
    }
  } catch (const std::exception& e) {
    // The handler itself failed (no box could be shown): nothing is left
    // to tell the user with but the console.
    std::fprintf(stderr, "exception while handling an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "exception while handling an exception\n");
  }
}

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  // Adds a full stop after a letter or digit: "File not found" becomes "File not found.", while
  // text ending in "." or "!" stays as it is. The cast makes the bytes of non-ASCII UTF-8 letters
  // compare as large values; as signed chars they would be negative and get no stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  HWND owner = nullptr;
  if (Screen && Screen->ActiveCustomForm() && Screen->ActiveCustomForm()->HandleAllocated())
    owner = Screen->ActiveCustomForm()->Handle();
  return Service<TMessageBoxService>().Show(owner, text, caption, flags);
}

// --- Help ----------------------------------------------------------------------------------------

std::string TApplication::CurrentHelpFile() const {
  if (Screen)
    if (TCustomForm* form = Screen->ActiveCustomForm(); form && !form->HelpFile().empty()) return form->HelpFile();
  return FHelpFile;
}

// The active form's OnHelp takes precedence over the application's; only one of them is asked.
// While callHelp stays true the help file is opened as well, and that result replaces the
// handler's. With no help file the handler's own result stands.
bool TApplication::HelpCommand(uint16_t command, intptr_t data) {
  bool callHelp = true;
  bool result = false;
  TCustomForm* form = Screen ? Screen->ActiveCustomForm() : nullptr;
  if (form && form->OnHelp)
    result = form->OnHelp(command, data, callHelp);
  else if (OnHelp)
    result = OnHelp(command, data, callHelp);
  if (!callHelp) return result;
  std::string file = CurrentHelpFile();
  if (file.empty()) return result;
  HWND window = form && form->HandleAllocated() ? form->Handle() : nullptr;
  // Makes the destructor send HELP_QUIT, which it skips if help was never opened.
  FHelpUsed = true;
  return Service<THelpService>().WinHelp(window, file, command, static_cast<uintptr_t>(data));
}

bool TApplication::HelpContext(int32_t context) { return HelpCommand(HELP_CONTEXT, context); }

bool TApplication::HelpKeyword(const std::string& keyword) {
  std::wstring wide = Utf8ToWide(keyword);
  // The pointer is into a local string, so it is valid only during this call; an OnHelp handler
  // that wants the keyword later has to copy it.
  return HelpCommand(HELP_KEY, reinterpret_cast<intptr_t>(wide.c_str()));
}

// --- Actions --------------------------------------------------------------------------------------

bool TApplication::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  if (OnActionExecute) OnActionExecute(action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnActionUpdate) OnActionUpdate(action, handled);
  return handled;
}

// Tries the active form, then the main form if it is a different one, and stops at the first that
// answers 1.
bool TApplication::DispatchAction(uint32_t msg, TBasicAction* action) {
  if (!Screen) return false;
  TCustomForm* form = Screen->ActiveCustomForm();
  if (form && form->Perform(msg, 0, ObjectParam(action)) == 1) return true;
  TCustomForm* main = FMainForm;
  return main && main != form && main->Perform(msg, 0, ObjectParam(action)) == 1;
}

// --- Hints -----------------------------------------------------------------------------------------

void TApplication::SetShowHint(bool value) {
  if (FShowHint == value) return;
  FShowHint = value;
  if (!value) CancelHint();
}

void TApplication::SetHintWindowClass(TClass value) {
  if (!value || !value->InheritsFrom(&THintWindow::StaticClass()))
    throw EInvalidCast("HintWindowClass: " + (value ? value->ClassName() : std::string("nil")) +
                       " is not a hint window class");
  if (FHintWindowClass == value) return;
  FHintWindowClass = value;
  CancelHint();
  // The existing window is of the old class; the next ActivateHint creates one of the new class.
  if (FHintWindow) FreeAndNil(FHintWindow);
}

void TApplication::SetHint(const std::string& value) {
  // Mouse moves call this constantly, so an unchanged text must not trigger OnHint or the hint
  // action again.
  if (FHint == value) return;
  FHint = value;
  if (OnHint) {
    OnHint(this);
    return;
  }
  THintAction action(nullptr);
  action.SetHint(value);
  action.Execute();
}

namespace {
// The nearest control with a hint, going up from the given one, supplies the text.
// ShowingHintControl then asks that control's ShowHint, not the one under the mouse: a button
// without a hint on a panel with one follows the panel's setting.
TControl* HintSource(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Hint().empty()) return c;
  return nullptr;
}
TControl* ShowingHintControl(TControl* control) {
  TControl* c = HintSource(control);
  return c && c->ShowHint() ? c : nullptr;
}
} // namespace

void TApplication::HintMouseMessage(TControl* control, TMessage& message) {
  if (message.Msg != WM_MOUSEMOVE) {
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_RBUTTONDOWN || message.Msg == WM_MBUTTONDOWN) CancelHint();
    return;
  }
  TControl* source = HintSource(control);
  // Done before the FShowHint test, so a status bar still gets the long hint when pop-up hints are
  // off.
  SetHint(source ? GetLongHint(source->Hint()) : std::string());
  if (!FShowHint) return;
  TControl* hintControl = ShowingHintControl(control);
  // Moving within the same control must not restart the timer. It also keeps a hint that timed out
  // from returning, since HideHint leaves FHintControl set; after CancelHint the next move starts
  // afresh.
  if (hintControl == FHintControl) return;
  if (FHintActive) {
    HideHint();
    FHintControl = hintControl;
    // With a hint already on screen, the next control's hint comes after the short pause instead
    // of the full one.
    if (hintControl) StartHintTimer(FHintShortPause, htShow);
  } else {
    FHintControl = hintControl;
    if (hintControl)
      StartHintTimer(FHintPause, htShow);
    else
      StopHintTimer();
  }
}

// Showing and hiding share one timer, so starting either replaces the other; FHintTimerKind
// records which is pending.
void TApplication::StartHintTimer(int msecs, int kind) {
  StopHintTimer();
  FHintTimerKind = kind;
  SetTimer(Handle(), HintTimerId, static_cast<UINT>(std::max(msecs, 1)), nullptr);
}

void TApplication::StopHintTimer() {
  if (FHintTimerKind != htNone && FHandle) KillTimer(FHandle, HintTimerId);
  FHintTimerKind = htNone;
}

void TApplication::HintTimerExpired() {
  int kind = FHintTimerKind;
  // Windows timers repeat, so this one is stopped at its first tick. The kind is saved beforehand
  // because stopping clears it, and stopping comes before ActivateHint, which may start the hide
  // timer.
  StopHintTimer();
  if (kind == htShow) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint({p.x, p.y});
  } else if (kind == htHide) {
    HideHint();
  }
}

void TApplication::ActivateHint(const TPoint& screenPos) {
  TControl* control = FHintControl;
  if (!control) {
    HWND window = WindowFromPoint({screenPos.X, screenPos.Y});
    if (TWinControl* w = FindControl(window)) {
      TPoint client = w->ScreenToClient(screenPos);
      TControl* at = w->ControlAtPos(client, false);
      control = ShowingHintControl(at ? at : w);
    }
  }
  if (!control) return;
  FHintControl = control;
  THintInfo info;
  info.HintControl = control;
  info.HintWindowClass = FHintWindowClass;
  // Places the hint below the pointer: with a cursor height of 32 and the mouse at y 100, its top
  // is 100 + 16 + 4 = 120.
  info.HintPos = {screenPos.X, screenPos.Y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = FHintColor;
  info.CursorRect = control->ClientRect();
  info.CursorPos = control->ScreenToClient(screenPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(control->Hint());
  // The control may change any field of info and refuses the hint with a nonzero answer.
  // OnShowHint is asked only if the control agreed, and has the last word. Everything below
  // therefore reads from info rather than from the application's settings.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) {
    HideHint();
    return;
  }
  TClass windowClass = info.HintWindowClass && info.HintWindowClass->InheritsFrom(&THintWindow::StaticClass())
                           ? info.HintWindowClass
                           : FHintWindowClass;
  // A window is reused between hints unless this hint wants another class.
  if (FHintWindow && FHintWindow->ClassType() != windowClass) FreeAndNil(FHintWindow);
  if (!FHintWindow) {
    FHintWindow = dynamic_cast<THintWindow*>(windowClass->NewInstanceWith(this));
    if (!FHintWindow) return;
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  FHintCursorRect = info.CursorRect;
  // A timeout of zero or less leaves the hint up until the mouse moves to another control or
  // something cancels it.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, htHide);
}

// Releases only the window handle; the hint object stays for the next hint, and neither the timer
// nor FHintControl is touched.
void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  FHintControl = nullptr;
}
