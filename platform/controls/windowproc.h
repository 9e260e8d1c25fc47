// Window procedures bound to objects without code thunks: utility windows
// whose messages go to a function, and hooks that route the messages of a
// window somebody else made (a common control's header, an MDI client)
// through a function first. Exceptions never leave a window procedure: they
// go to the application's exception handler.
#pragma once

#include <functional>

#include "platform/rtl/object.h"
#include "platform/graphics/gdihandles.h"

// A hidden window whose messages go to `method`; messages it leaves with a
// zero result and does not answer are not passed to DefWindowProc, so a
// method that wants the default sets Result itself through
// CallDefaultWindowProc. Raises EOSError when the window cannot be made.
HWND AllocateHWnd(std::function<void(TMessage&)> method);
void DeallocateHWnd(HWND window);
// DefWindowProcW for a utility window's message.
void CallDefaultWindowProc(HWND window, TMessage& message);

// Routes the messages of an existing window through `handler` for the
// lifetime of the hook; CallDefault passes one on to the window's previous
// procedure. Several hooks may sit on one window: the newest sees a
// message first and its CallDefault hands it to the one before; any of
// them may go first. The hook lets go by itself when the window is
// destroyed.
class TWindowHook {
public:
  TWindowHook(HWND window, std::function<void(TMessage&)> handler);
  ~TWindowHook();
  TWindowHook(const TWindowHook&) = delete;
  TWindowHook& operator=(const TWindowHook&) = delete;

  HWND Window() const { return FWindow; }
  void CallDefault(TMessage& message);

private:
  friend struct TWindowHookAccess;
  HWND FWindow;
  void* FPrevious;
  std::function<void(TMessage&)> FHandler;
};

// Hands the exception being handled (call it inside a catch block) to the
// application's handler; with no application it is written to stderr.
// Never throws.
void HandleCallbackException(TObject* sender) noexcept;
