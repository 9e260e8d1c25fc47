// Keeping the activation in tests that need the keyboard focus.
#include "platform/testing/activationtesting.h"

#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {
// The thread's active window is `window` and the focus lies in it.
bool FocusInside(HWND window) {
  HWND focus = GetFocus();
  return GetActiveWindow() == window && focus && (focus == window || IsChild(window, focus));
}
} // namespace

bool TakeBackActivation(TCustomForm* form, uint32_t timeoutMs) {
  if (!form->HandleAllocated()) return false;
  HWND window = form->Handle();
  return PumpUntil(
      [&] {
        if (FocusInside(window)) return true;
        SetForegroundWindow(window);
        return FocusInside(window);
      },
      timeoutMs);
}

bool HoldFocus(TWinControl* control, uint32_t timeoutMs) {
  HWND window = control->Handle();
  HWND top = GetAncestor(window, GA_ROOT);
  // A control's own child windows (a combo box's edit field) hold its focus.
  auto holds = [&] {
    HWND focus = GetFocus();
    return GetActiveWindow() == top && focus && (focus == window || IsChild(window, focus));
  };
  return PumpUntil(
      [&] {
        if (GetActiveWindow() != top) SetForegroundWindow(top);
        if (!holds()) control->SetFocus();
        // The form may still count the control as its active one after the
        // control made a new window: then focus the window itself.
        if (GetActiveWindow() == top && !holds()) ::SetFocus(window);
        return holds();
      },
      timeoutMs);
}
