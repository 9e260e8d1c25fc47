// What the controls folder shares inside itself: the window map and class
// registration of the window procedure, the mouse-tracking state, and the
// start-up of the folder.
#pragma once

#include <string>

#include "platform/graphics/gdihandles.h"

class TWinControl;
class TControl;
struct TCreateParams;
class TMetaClass;

namespace controls_internal {

// The control whose CreateWindowEx runs: the first message of the new
// window binds it to its handle.
void SetCreationControl(TWinControl* control);
// Registers (once) the window class for `params` and returns its name.
std::wstring RegisterControlClass(const TCreateParams& params, const TMetaClass* cls);
void* StdWndProcAddress();
void MapWindow(HWND window, TWinControl* control);
// Maps the window and gives the control its handle.
void BindWindow(TWinControl* control, HWND window);
void UnmapWindow(HWND window);
// Unmaps the window and puts `defaultProc` where our procedure was, so that
// its messages no longer reach a control: in the window itself, or under
// the hooks that sit on it.
void ReleaseWindow(HWND window, void* defaultProc);
// Unregisters the window classes made so far (shut-down).
void UnregisterControlClasses();

// The control the mouse is over, for CM_MOUSEENTER and CM_MOUSELEAVE.
void NoteMouseControl(TControl* control);
TControl* MouseControl();
// Forgets a control that goes away (mouse, capture and drag state).
void ForgetControl(TControl* control);

// A unique child-window identifier for WM_COMMAND and GetDlgItem.
int NextControlId();

// Pages of notebooks and page controls: whether the form's focused control
// lies on `page`, asked before it is hidden; then the focus moves to the
// first control of `shown` (which may be nullptr), else to `book`, else
// off the hidden page.
bool PageHoldsFocus(TWinControl* page);
void FocusShownPage(TWinControl* book, TWinControl* hidden, TWinControl* shown);

} // namespace controls_internal
