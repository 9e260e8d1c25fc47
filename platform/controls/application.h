// The application: the message loop (Run, HandleMessage, ProcessMessages)
// with idle processing (action updates, Synchronize calls, mouse and hint
// tracking), the main form, the error box for exceptions that reach it,
// help requests with the OnHelp chain, and hints.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/classes/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/event.h"
#include "platform/controls/actions.h"
#include "platform/controls/control.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class Exception;
class TCustomForm;
class TForm;
class THintWindow;

// A queued message as the loop sees it before dispatching.
struct TAppMessage {
  HWND Window = nullptr;
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  uint32_t Time = 0;
  TPoint Pt;
};

// What CM_HINTSHOW carries (LParam): a control may change the text, the
// place or the window class, or answer non-zero to show nothing.
struct THintInfo {
  TControl* HintControl = nullptr;
  TClass HintWindowClass = nullptr;
  TPoint HintPos;          // screen coordinates of the window's top-left
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;        // client coordinates the hint stays valid in
  TPoint CursorPos;        // client coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  std::string HintStr;
  void* HintData = nullptr;
};

using TIdleEvent = TEventHandler<void(TObject* Sender, bool& Done)>;
using TMessageEvent = TEventHandler<void(TAppMessage& Msg, bool& Handled)>;
using TExceptionEvent = TEventHandler<void(TObject* Sender, const Exception& E)>;
using THelpEvent = TEventHandler<bool(uint16_t Command, intptr_t Data, bool& CallHelp)>;
using TShowHintEvent = TEventHandler<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// The program: its main form, the message loop, idle processing (action
// updates, hints), the help chain and the exception handler. Guarantees: an
// exception raised by a handler run from the loop is shown once in an error
// box (EAbort silently) and the loop goes on; Run ends when the main form
// closes or Terminate is called; forms made through CreateForm are freed
// with the application.
class TApplication : public TComponent {
  DECLARE_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // --- Identity -------------------------------------------------------------
  // A hidden window of the application (made on first use): the owner of
  // internal timers and the target of wake-ups.
  HWND Handle();
  std::string ExeName() const;
  // The caption of message boxes; the program's file name without
  // extension unless set.
  std::string Title() const;
  void SetTitle(const std::string& value) { FTitle = value; }

  // --- Forms ------------------------------------------------------------------
  // The first form created through CreateForm; closing it ends Run.
  TForm* MainForm() const { return FMainForm; }
  // Makes a form of `formClass` owned by the application: `assign` gets
  // the new form before its resource is read and OnCreate runs, so that
  // handlers may already use the reference. Raises EInvalidCast when the
  // class is not a form class; failures free the half-made form.
  TCustomForm* CreateForm(TClass formClass, const std::function<void(TCustomForm*)>& assign = {});
  template <class T>
  void CreateForm(T*& reference) {
    CreateForm(&T::StaticClass(), [&reference](TCustomForm* f) { reference = static_cast<T*>(f); });
  }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool value) { FShowMainForm = value; }

  // --- The message loop -----------------------------------------------------------
  // Shows the main form and handles messages until Terminate.
  void Run();
  // Handles one message, or idles (and waits for one) when none is queued.
  void HandleMessage();
  // Handles every queued message, then returns.
  void ProcessMessages();
  bool Terminated() const { return FTerminated; }
  // Ends Run: posts WM_QUIT.
  void Terminate();
  // Forgets the main form and a past Terminate, so that the loop can run
  // again (tests, and programs that run it twice).
  void ResetState();
  // The idle step alone: OnIdle, action updates, Synchronize calls, freeing
  // device contexts. `done` false asks for another idle pass at once.
  void Idle(bool& done);

  // --- Errors -----------------------------------------------------------------------
  // Shows the exception being handled (call inside a catch block), or hands
  // it to OnException; EAbort is dropped silently. Never throws.
  void HandleException(TObject* sender);
  void HandleException(TObject* sender, std::exception_ptr error);
  // The error box: the message (with a final "." added) captioned with the
  // title, through the message-box service.
  virtual void ShowException(const std::string& message);
  // A message box through the message-box service, owned by the active form.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

  // --- Help ---------------------------------------------------------------------------
  // The file help requests go to when the active form names none.
  const std::string& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const std::string& value) { FHelpFile = value; }
  // The active form's help file, else the application's.
  std::string CurrentHelpFile() const;
  // Asks the active form's OnHelp, else the application's OnHelp; unless
  // one of them cleared CallHelp, the help service is called with the
  // current help file. Returns the handler's or the help call's answer.
  bool HelpCommand(uint16_t command, intptr_t data);
  bool HelpContext(int32_t context);
  bool HelpKeyword(const std::string& keyword);

  // --- Hints ---------------------------------------------------------------------------
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  int HintPause() const { return FHintPause; }
  void SetHintPause(int value) { FHintPause = value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int value) { FHintShortPause = value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int value) { FHintHidePause = value; }
  TClass HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(TClass value);
  // Whether hints of commands name their shortcut after the text, as in
  // "Save (Ctrl+S)". Off unless the program asks for it.
  bool HintShortCuts() const { return FHintShortCuts; }
  void SetHintShortCuts(bool value) { FHintShortCuts = value; }
  // The long hint of the control under the mouse; changing it fires OnHint
  // or, without a handler, runs a THintAction with the text.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value);
  // Shows the hint of the control under `screenPos` now.
  void ActivateHint(const TPoint& screenPos);
  void CancelHint();
  void HideHint();
  // The hint window while one is shown (or kept for reuse).
  THintWindow* HintWindow() const { return FHintWindow; }
  // Called by controls for each mouse message they receive.
  void HintMouseMessage(TControl* control, TMessage& message);

  // --- Actions ----------------------------------------------------------------------------
  bool ExecuteAction(TBasicAction* action);
  bool UpdateAction(TBasicAction* action);
  // Offers an action to the active form (and the main form) as
  // CM_ACTIONEXECUTE or CM_ACTIONUPDATE; true when a control took it.
  bool DispatchAction(uint32_t msg, TBasicAction* action);
  // Whether format settings are re-read when the user changes them.
  bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool value) { FUpdateFormatSettings = value; }
  bool Active() const { return FActive; }

  TIdleEvent OnIdle;
  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  THelpEvent OnHelp;
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;
  TActionEvent OnActionExecute;
  TActionEvent OnActionUpdate;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TCustomForm;
  bool ProcessMessage(TAppMessage& msg);
  bool IsKeyMsg(TAppMessage& msg);
  static void NoteKeyWithAlt(const struct tagMSG& msg);
  bool IsMDIMsg(const struct tagMSG& msg);
  bool IsHintMsg(TAppMessage& msg);
  void DoActionIdle();
  void DoMouseIdle();
  void WndProc(TMessage& message);
  void HintTimerExpired();
  void StartHintTimer(int msecs, int kind);
  void StopHintTimer();
  void FormDestroyed(TCustomForm* form);
  void AppActivated(bool active);

  HWND FHandle = nullptr;
  std::string FTitle;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FShowMainForm = true;
  bool FActive = false;
  bool FHelpUsed = false;
  bool FUpdateFormatSettings = true;
  std::string FHelpFile;
  bool FShowHint = true;
  TColor FHintColor = clInfoBk;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  bool FHintShortCuts = false;
  TClass FHintWindowClass = nullptr;
  THintWindow* FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  TRect FHintCursorRect;
  bool FHintActive = false;
  int FHintTimerKind = 0;
  std::string FHint;
  std::function<void()> FPreviousWake;
  TExceptionHandler FPreviousExceptionHandler;
};

// Made by the platform's start-up and freed at shut-down.
extern TApplication* Application;
