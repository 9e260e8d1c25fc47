// The bar managers' thread hooks: the keyboard hook routes keys to open
// menus and turns shortcuts and Alt accelerators into item clicks; the
// mouse hook closes menus on outside clicks; the call-window-procedure hook
// shows every message sent to a form with a manager to that manager. They
// are installed with the first manager and removed with the last.
#pragma once

#include <cstdint>

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarItemControl;
class TdxBarManager;

// The managers' count changed (the manager's constructor and destructor).
void dxBarHooksManagerAdded();
void dxBarHooksManagerRemoved();
// Whether the three hooks are installed now.
bool dxBarHooksInstalled();
// Whether the managers close their menus when the owner form or the
// application loses the activation (true). Tests that run beside other
// programs on one desktop turn it off: those programs take the activation
// at any time.
bool& dxBarFollowActivation();

// The hook procedures, callable directly (tests, edit controls passing a
// system key on).
LRESULT CALLBACK dxBarKeyboardHook(int code, WPARAM key, LPARAM keyData);
LRESULT CALLBACK dxBarMouseHook(int code, WPARAM message, LPARAM mouseData);
LRESULT CALLBACK dxBarCallWndProcHook(int code, WPARAM flag, LPARAM message);
// Whether the mouse hook is working on a message now.
bool dxBarInMouseHook();

// The keyboard hook called by an edit item for a system key it passes on:
// the same reaction, but no next hook is called (0 when not swallowed).
LRESULT dxBarCallKeyboardHookDirectly(WPARAM key, LPARAM keyData);
// Set while a tool bar sizes an edit item during customizing: the keyboard
// hook swallows every key meanwhile.
void dxBarSetEditSizing(bool value);
bool dxBarEditSizing();

// The item control a mouse message of `window` at the screen point falls
// on: the selected control of its bar window; with the mouse captured, the
// active window's selected control when the point is on that window (or
// the control is a combo with its drop-down open); else nullptr.
TdxBarItemControl* dxBarItemControlOfMouseMessage(HWND window, TPoint screen);

// Whether the window is a form's own window.
bool dxBarIsFormWindow(HWND window);
// The window itself or its nearest ancestor that is a form's window, else
// its top-most ancestor.
HWND dxBarGetFormWindow(HWND window);
// The manager of the form whose own window it is; nullptr otherwise.
TdxBarManager* dxBarManagerOfFormWindow(HWND window);

// The shortcut routine of a key press (with the asynchronous shift state):
// the focused form's managers' bars click the item with the shortcut, or,
// with Alt down, the link whose caption has the key as accelerator. Whether
// something took it.
bool dxBarHandleShortCut(uint16_t key);
// Shift, Ctrl and Alt as the platform's shortcut bits, from the key state.
uint16_t dxBarGetShiftState();
// Whether some key is down in the thread's keyboard state.
bool dxBarIsAnyKeyDown();

}  // namespace tarnel::bars
