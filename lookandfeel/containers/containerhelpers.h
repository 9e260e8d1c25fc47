// Helper routines of the container family (also called by editors, lookup
// editors and grid views), the free-notification forwarder, and the
// late-bound GetScrollBarInfo.
#pragma once

#include <functional>
#include <string>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/mousetracking.h"
#include "platform/classes/component.h"
#include "platform/classes/shiftstate.h"
#include "platform/controls/control.h"

class TWinControl;
struct tagSCROLLBARINFO;

namespace tarnel::lookandfeel {

class TcxContainer;

// Forwards the free notifications of other components to an event.
class TcxFreeNotificator : public TComponent {
  DECLARE_CLASS(TcxFreeNotificator, TComponent)
public:
  explicit TcxFreeNotificator(TComponent* owner = nullptr);
  void AddSender(TComponent* sender);
  void RemoveSender(TComponent* sender);
  void Notification(TComponent* component, TOperation operation) override;
  std::function<void(TObject* sender, TComponent* component)> OnFreeNotification;
};

// The mouse-tracking caller of a container.
class TcxContainerMouseTrackingHelper : public TObject, public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxContainerMouseTrackingHelper, TObject)
public:
  explicit TcxContainerMouseTrackingHelper(TcxContainer* container) : FContainer(container) {}
  // Stops tracking, then the container's MouseTrackingLeave.
  void MouseLeave() override;

private:
  TcxContainer* FContainer;
};

// Left 1, right 2, middle 3.
int cxTranslateMouseButton(TMouseButton button);
// The 3-pixel shadow right of and below r, drawn in clBtnShadow; both
// strips are then excluded from the clipping area.
void cxDrawContainerShadow(TcxCanvas* canvas, const TRect& r);
void cxRectDeflate(TRect& r, const TRect& by);
TRect cxGetControlRect(TControl* control);
// The handle is made when needed.
bool cxIsHandleOf(TWinControl* control, HWND window);
bool cxIsHandleOfWindow(TWinControl* control, HWND window);
// Case-sensitive: the locale's comparison; otherwise of the upper-case forms.
bool cxStringsEqual(const std::string& a, const std::string& b, bool caseSensitive);
TPoint cxGetCursorPos();
TShiftState cxGetShiftState();
// The four strips of outer outside inner (the whole of outer for an empty
// inner).
void cxInvalidateRectFrame(HWND window, const TRect& outer, const TRect& inner, bool erase);
void cxFillRectFrame(TcxCanvas* canvas, const TRect& outer, const TRect& inner, TColor color);
void cxInvalidateControlRect(TWinControl* control, const TRect& r, bool erase);
HWND cxGetWindowHandle(HWND window);
// The shared screen canvas (made at start-up of the container step).
TcxCanvas* cxGetScreenCanvas();
// r (united with r moved by 3 with a shadow) less `exclude` becomes the
// window region, only when it differs from the current one.
void cxUpdateWindowRegion(HWND window, const TRect* exclude, bool shadow, bool noRegion, const TRect& r);
void cxSetControlRegion(TWinControl* control, const TRect* r);
bool cxCanGetScrollBarInfo();
// GetScrollBarInfo of "User32.dll", or false when it is missing.
bool cxGetScrollBarInfo(HWND window, long objectId, ::tagSCROLLBARINFO* info);
// Tests replace it (false: as if the system had no such function).
void cxSetScrollBarInfoAvailable(bool available);
bool cxIsDestroying(TComponent* component);
bool cxIsWindowShowing(TWinControl* control);
bool cxIsChildWindow(TWinControl* control, HWND window);
bool cxIsWindowInControls(TWinControl* control, HWND window);
bool cxIsWindowInPopup(TWinControl* popup, HWND window);
bool cxIsWindowOfForm(TControl* control, HWND window);
void cxBindGetScrollBarInfo();

void cxInitializeContainerHelpers();
void cxFinalizeContainerHelpers();

}  // namespace tarnel::lookandfeel
