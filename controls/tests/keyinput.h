// Key input for tests that must not depend on which process's window is
// active: other test programs run beside this one in the same Wine desktop
// and may take the activation away at any moment.
#pragma once

#include <string>

#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

// Makes the control's form active and the control focused, trying again
// for a while when another program took the activation meanwhile.
inline bool FocusOn(TWinControl* control) {
  TCustomForm* form = GetParentForm(control);
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (form) SetForegroundWindow(form->Handle());
    if (control->CanFocus()) control->SetFocus();
    PumpMessages();
    if (GetFocus() == control->Handle()) return true;
    Sleep(25);
  }
  return false;
}

// A key pressed (down, translated, up) straight at the control's window.
inline void KeyTo(TWinControl* control, uint16_t key, bool ctrl = false) {
  HWND window = control->Handle();
  BYTE state[256];
  GetKeyboardState(state);
  BYTE oldCtrl = state[VK_CONTROL];
  if (ctrl) {
    state[VK_CONTROL] |= 0x80;
    SetKeyboardState(state);
  }
  UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  PostMessageW(window, WM_KEYDOWN, key, down);
  PumpMessages();
  PostMessageW(window, WM_KEYUP, key, down | (LPARAM(1) << 30) | (LPARAM(1) << 31));
  PumpMessages();
  if (ctrl) {
    GetKeyboardState(state);
    state[VK_CONTROL] = oldCtrl;
    SetKeyboardState(state);
  }
}

// Characters typed straight at the control's window.
inline void CharsTo(TWinControl* control, const std::string& text) {
  for (wchar_t c : Utf8ToWide(text)) {
    PostMessageW(control->Handle(), WM_CHAR, c, 1);
    PumpMessages();
  }
}
