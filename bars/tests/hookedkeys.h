// Keys typed at a form with bars, delivered as the system delivers them:
// the bars' keyboard hook sees every press and release first, and what it
// does not swallow is posted to the focused window (the system-key
// messages while Alt is held without Ctrl, and for F10), where the message
// loop turns it into characters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "bars/manager/barhooks.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace tarnel::bars::testing {

// One press or release of `key`: the keyboard state follows it first, as
// it does for a key read from the queue.
inline void HookedKey(uint16_t key, bool release) {
  // Alt's release is a system key only when no other key went down while
  // it was held (the system's rule).
  static bool altAlone = false;
  BYTE state[256];
  GetKeyboardState(state);
  bool altWasDown = (state[VK_MENU] & 0x80) != 0;
  auto set = [&](int k) { state[k] = release ? static_cast<BYTE>(state[k] & 0x7F) : static_cast<BYTE>(state[k] | 0x80); };
  set(key);
  if (key == VK_MENU) set(VK_LMENU);
  if (key == VK_CONTROL) set(VK_LCONTROL);
  if (key == VK_SHIFT) set(VK_LSHIFT);
  SetKeyboardState(state);
  bool alt = (state[VK_MENU] & 0x80) != 0 || (key == VK_MENU && altWasDown);
  bool ctrl = (state[VK_CONTROL] & 0x80) != 0;
  bool sys = (alt && !ctrl) || key == VK_F10;
  if (key == VK_MENU && !release) altAlone = true;
  else if (key == VK_MENU) sys = altAlone && !ctrl;
  else if (!release) altAlone = false;
  UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  LPARAM data = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (static_cast<LPARAM>(1) << 29) : 0);
  if (release) data |= static_cast<LPARAM>(3) << 30;
  if (dxBarKeyboardHook(HC_ACTION, key, data) != 0) {
    PumpMessages();
    return;
  }
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  UINT message = release ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  PostMessageW(target, message, key, data);
  PumpMessages();
}

// `key` pressed and released while `held` (Alt, Ctrl, Shift) are held down:
// each of those goes down before it and up after it, in reverse order.
inline void HookedPress(uint16_t key, std::initializer_list<uint16_t> held = {}) {
  std::vector<uint16_t> modifiers(held);
  for (uint16_t m : modifiers) HookedKey(m, false);
  HookedKey(key, false);
  HookedKey(key, true);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) HookedKey(*it, true);
}

// Letters and digits typed one key at a time (upper-case letters with
// Shift).
inline void HookedType(const char* text) {
  for (const char* c = text; *c; ++c) {
    char ch = *c;
    if (ch >= 'a' && ch <= 'z') HookedPress(static_cast<uint16_t>(ch - 'a' + 'A'));
    else if (ch >= 'A' && ch <= 'Z') HookedPress(static_cast<uint16_t>(ch), {VK_SHIFT});
    else HookedPress(static_cast<uint16_t>(ch));
  }
}

}  // namespace tarnel::bars::testing
