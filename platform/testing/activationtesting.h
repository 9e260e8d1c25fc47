// Keeping the activation in tests that need the keyboard focus. Each test
// program runs on a desktop of its own (see testmain.cpp), but a program
// started on the shared desktop, or a window of the same program, can still
// take the activation, and with it this thread's keyboard focus: a press a
// control cannot take the focus with is dropped, a key has nowhere to go.
#pragma once

#include <cstdint>

class TCustomForm;
class TWinControl;

// Brings `form` back to the foreground when it lost the activation and
// waits until the focus is inside it again (the form hands it to its active
// control); true when it is.
bool TakeBackActivation(TCustomForm* form, uint32_t timeoutMs = 2000);
// As TakeBackActivation for the control's form, then gives `control` the
// focus; true when it or one of its own child windows holds it.
bool HoldFocus(TWinControl* control, uint32_t timeoutMs = 2000);
