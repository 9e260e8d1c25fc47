// The bar managers' thread hooks: the keyboard hook routes keys to open
// menus and turns shortcuts and Alt accelerators into item clicks; the
// mouse hook closes menus on outside clicks; the call-window-procedure hook
// shows every message sent to a form with a manager to that manager. They
// are installed with the first manager and removed with the last.
#pragma once

#include <cstdint>

#include "platform/win32.h"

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

// The shortcut routine of a key press (with the asynchronous shift state):
// the focused form's managers' bars click the item with the shortcut, or,
// with Alt down, the link whose caption has the key as accelerator. Whether
// something took it.
bool dxBarHandleShortCut(uint16_t key);
// Shift, Ctrl and Alt as the platform's shortcut bits, from the key state.
uint16_t dxBarGetShiftState();
// Whether some key is down in the thread's keyboard state.
bool dxBarIsAnyKeyDown();
