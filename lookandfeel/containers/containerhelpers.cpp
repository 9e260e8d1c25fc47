// Helper routines of the container family.
#include "lookandfeel/containers/containerhelpers.h"

#include <memory>

#include "lookandfeel/containers/container.h"
#include "lookandfeel/popups/custompopup.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Supports containers with shadow and frame painting, window regions, scroll bar queries and tests
// of which window belongs to which control. Start-up binds GetScrollBarInfo and makes the screen
// canvas, both kept in file-level variables that shutdown clears again. The window tests build on
// one another: the form test uses the popup test, which searches the child controls, and that
// search turns back to the popup test for popups opened from inside a popup. Two small classes
// pass events on, one for component removal and one for the mouse leaving a container.
IMPLEMENT_CLASS(TcxFreeNotificator)
IMPLEMENT_CLASS(TcxContainerMouseTrackingHelper)

namespace {
using TGetScrollBarInfoProc = BOOL(WINAPI*)(HWND, LONG, PSCROLLBARINFO);
TGetScrollBarInfoProc getScrollBarInfoProc = nullptr;
// Kept apart from the pointer so that switching availability off and on again does not lose the
// binding.
bool scrollBarInfoOverridden = false;
std::unique_ptr<TcxScreenCanvas> screenCanvas;
} // namespace

TcxFreeNotificator::TcxFreeNotificator(TComponent* owner) : TComponent(owner) {}
void TcxFreeNotificator::AddSender(TComponent* sender) {
  if (sender) sender->FreeNotification(this);
}
void TcxFreeNotificator::RemoveSender(TComponent* sender) {
  if (sender) sender->RemoveFreeNotification(this);
}
// Forwards every removal that reaches this component, whether or not AddSender registered the
// sender, so a handler has to look at the component argument.
void TcxFreeNotificator::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && OnFreeNotification) OnFreeNotification(this, component);
}

// Tracking ends before the container is told, so code run by MouseTrackingLeave no longer finds
// this helper being tracked.
void TcxContainerMouseTrackingHelper::MouseLeave() {
  cxStopMouseTracking(this);
  FContainer->MouseTrackingLeave();
}

int cxTranslateMouseButton(TMouseButton button) {
  switch (button) {
  case mbLeft: return 1;
  case mbRight: return 2;
  default: return 3;
  }
}

// For r = (0, 0, 100, 20) the bottom strip painted is (3, 20, 100, 23) and the right one (100, 3,
// 103, 23). The excluded areas start at r.Left and r.Top instead, so the unpainted 3 by 3 corners
// at the bottom left and top right are closed to later drawing too.
void cxDrawContainerShadow(TcxCanvas* canvas, const TRect& r) {
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(clBtnShadow);
  canvas->FillRect(Rect(r.Left + 3, r.Bottom, r.Right, r.Bottom + 3));
  canvas->ExcludeClipRect(Rect(r.Left, r.Bottom, r.Right, r.Bottom + 3));
  canvas->FillRect(Rect(r.Right, r.Top + 3, r.Right + 3, r.Bottom + 3));
  canvas->ExcludeClipRect(Rect(r.Right, r.Top, r.Right + 3, r.Bottom + 3));
}

void cxRectDeflate(TRect& r, const TRect& by) {
  r.Left += by.Left;
  r.Top += by.Top;
  r.Right -= by.Right;
  r.Bottom -= by.Bottom;
}

TRect cxGetControlRect(TControl* control) { return Rect(0, 0, control->Width(), control->Height()); }

bool cxIsHandleOf(TWinControl* control, HWND window) { return control && control->Handle() == window; }
bool cxIsHandleOfWindow(TWinControl* control, HWND window) { return cxIsHandleOf(control, window); }

bool cxStringsEqual(const std::string& a, const std::string& b, bool caseSensitive) {
  if (caseSensitive) return AnsiCompareStr(a, b) == 0;
  return AnsiUpperCase(a) == AnsiUpperCase(b);
}

TPoint cxGetCursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

TShiftState cxGetShiftState() { return KeyboardStateToShiftState(); }

namespace {
// The left and right strips take the full height and the other two fit between them, so nothing is
// covered twice. With outer (0, 0, 10, 10) and inner (2, 2, 8, 8) they are (0, 0, 2, 10), (2, 0,
// 8, 2), (2, 8, 8, 10) and (8, 0, 10, 10). Strips may be empty when the edges coincide; the
// callbacks skip those.
void ForEachFrameStrip(const TRect& outer, const TRect& inner, const std::function<void(const TRect&)>& strip) {
  if (IsRectEmpty(inner)) {
    strip(outer);
    return;
  }
  strip(Rect(outer.Left, outer.Top, inner.Left, outer.Bottom));
  strip(Rect(inner.Left, outer.Top, inner.Right, inner.Top));
  strip(Rect(inner.Left, inner.Bottom, inner.Right, outer.Bottom));
  strip(Rect(inner.Right, outer.Top, outer.Right, outer.Bottom));
}
} // namespace

void cxInvalidateRectFrame(HWND window, const TRect& outer, const TRect& inner, bool erase) {
  ForEachFrameStrip(outer, inner, [&](const TRect& r) {
    // InvalidateRect is not called for a strip without area, such as the left one when both
    // rectangles share their left edge.
    if (IsRectEmpty(r)) return;
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(window, &rc, erase);
  });
}

void cxFillRectFrame(TcxCanvas* canvas, const TRect& outer, const TRect& inner, TColor color) {
  if (IsRectEmpty(outer) || outer == inner) return;
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  ForEachFrameStrip(outer, inner, [&](const TRect& r) {
    if (!IsRectEmpty(r)) canvas->FillRect(r);
  });
}

void cxInvalidateControlRect(TWinControl* control, const TRect& r, bool erase) {
  // Testing HandleAllocated first keeps Handle() from creating a window just to invalidate it.
  if (!control || !control->HandleAllocated()) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(control->Handle(), &rc, erase);
}

HWND cxGetWindowHandle(HWND window) { return window; }

TcxCanvas* cxGetScreenCanvas() {
  if (!screenCanvas) screenCanvas = std::make_unique<TcxScreenCanvas>();
  return screenCanvas.get();
}

// Builds the wanted region, compares it with the one the window has, and replaces it on a
// difference. With noRegion the wanted region stays null, which removes an existing one. For r =
// (0, 0, 100, 20) and a shadow, the union also takes in (3, 3, 103, 23).
void cxUpdateWindowRegion(HWND window, const TRect* exclude, bool shadow, bool noRegion, const TRect& r) {
  HRGN region = nullptr;
  if (!noRegion) {
    region = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    if (shadow) {
      HRGN moved = CreateRectRgn(r.Left + 3, r.Top + 3, r.Right + 3, r.Bottom + 3);
      CombineRgn(region, region, moved, RGN_OR);
      DeleteObject(moved);
    }
    if (exclude) {
      HRGN hole = CreateRectRgn(exclude->Left, exclude->Top, exclude->Right, exclude->Bottom);
      CombineRgn(region, region, hole, RGN_DIFF);
      DeleteObject(hole);
    }
  }
  // GetWindowRgn copies into a region that must already exist, hence the empty one made here. It
  // returns ERROR when the window has no region.
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  bool hasCurrent = GetWindowRgn(window, current) != ERROR;
  bool differs;
  if (!region)
    differs = hasCurrent;
  else
    differs = !hasCurrent || !EqualRgn(region, current);
  DeleteObject(current);
  if (differs)
    SetWindowRgn(window, region, TRUE);  // the window owns the region from here
  else if (region)
    DeleteObject(region);
}

// A null r removes the region. The handle passed to SetWindowRgn belongs to the system afterwards,
// so it is not deleted here, and FALSE leaves out the redraw.
void cxSetControlRegion(TWinControl* control, const TRect* r) {
  if (!control || !control->HandleAllocated()) return;
  HRGN region = r ? CreateRectRgn(r->Left, r->Top, r->Right, r->Bottom) : nullptr;
  SetWindowRgn(control->Handle(), region, FALSE);
}

void cxBindGetScrollBarInfo() {
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (!user32) return;
  getScrollBarInfoProc =
      reinterpret_cast<TGetScrollBarInfoProc>(reinterpret_cast<void*>(GetProcAddress(user32, "GetScrollBarInfo")));
  // User32 stays loaded by the process; our reference goes.
  FreeLibrary(user32);
}

bool cxCanGetScrollBarInfo() { return !scrollBarInfoOverridden && getScrollBarInfoProc != nullptr; }

bool cxGetScrollBarInfo(HWND window, long objectId, SCROLLBARINFO* info) {
  // The availability test comes first and short-circuits, so a null pointer is never called.
  return cxCanGetScrollBarInfo() && getScrollBarInfoProc(window, objectId, info);
}

void cxSetScrollBarInfoAvailable(bool available) { scrollBarInfoOverridden = !available; }

// A container can report its own destruction through IsContainerDestroying even while csDestroying
// is not set, so both are asked. Null gives false.
bool cxIsDestroying(TComponent* component) {
  if (!component) return false;
  if (component->ComponentState().Contains(csDestroying)) return true;
  auto* container = dynamic_cast<TcxContainer*>(component);
  return container && container->IsContainerDestroying();
}

bool cxIsWindowShowing(TWinControl* control) {
  return control && control->HandleAllocated() && IsWindowVisible(control->Handle());
}

bool cxIsChildWindow(TWinControl* control, HWND window) {
  return control && control->HandleAllocated() && window && IsChild(control->Handle(), window);
}

// IsChild covers native descendants; the recursion also reaches popups opened from a nested popup
// control. Children without a handle are passed over together with their own children.
bool cxIsWindowInControls(TWinControl* control, HWND window) {
  if (!control || !window) return false;
  for (int i = 0; i < control->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
    if (!child || !child->HandleAllocated()) continue;
    if (child->Handle() == window || IsChild(child->Handle(), window) || cxIsWindowInControls(child, window))
      return true;
  }
  // Another open popup is not a native child of this one, so it is found through its owner
  // control: it counts when that control's parent form is this popup.
  if (auto* popup = dynamic_cast<TcxCustomPopupWindow*>(control)) {
    for (TcxCustomPopupWindow* other : cxOpenPopups()) {
      if (other == popup || !other->OwnerControl()) continue;
      if (GetParentForm(other->OwnerControl()) == popup && cxIsWindowInPopup(other, window)) return true;
    }
  }
  return false;
}

// The popup's own handle gives false. A caller that wants it included compares it separately, as
// cxIsWindowOfForm does.
bool cxIsWindowInPopup(TWinControl* popup, HWND window) {
  if (!popup || !window || (popup->HandleAllocated() && popup->Handle() == window)) return false;
  return cxIsChildWindow(popup, window) || cxIsWindowInControls(popup, window);
}

bool cxIsWindowOfForm(TControl* control, HWND window) {
  TCustomForm* form = GetParentForm(control);
  if (!form || !window) return false;
  if (form->HandleAllocated() && (form->Handle() == window || cxIsWindowInPopup(form, window))) return true;
  if (!form->Parent() && form->HandleAllocated()) {
    // A form placed in a window of somebody else's: that window counts too.
    HWND root = GetAncestor(form->Handle(), GA_ROOT);
    if (root && root != form->Handle()) return root == window || IsChild(root, window);
  }
  return false;
}

void cxInitializeContainerHelpers() {
  cxBindGetScrollBarInfo();
  cxGetScreenCanvas();
}

void cxFinalizeContainerHelpers() {
  screenCanvas.reset();
  getScrollBarInfoProc = nullptr;
}

}  // namespace tarnel::lookandfeel
