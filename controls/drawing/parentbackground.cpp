// PaintParentBackground.
#include "controls/drawing/parentbackground.h"

#include "platform/controls/control.h"
#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Has the parent draw its background and content into the child's device context, by shifting the
// origin and sending it the erase and paint messages. Without a control or parent it does nothing.
void PaintParentBackground(TControl* control, HDC dc, bool invalidateParent) {
  TWinControl* parent = control ? control->Parent() : nullptr;
  if (!parent) return;
  int saved = SaveDC(dc);
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  // For a child at (10, 20) the origin moves by (-10, -20), so the parent's own coordinates land
  // correctly.
  SetViewportOrgEx(dc, origin.x - control->Left(), origin.y - control->Top(), nullptr);
  TRect client = parent->ClientRect();
  IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc), 0);
  RestoreDC(dc, saved);
  if (invalidateParent && !dynamic_cast<TCustomControl*>(parent) && !dynamic_cast<TCustomForm*>(parent))
    parent->Invalidate();
}

}  // namespace tarnel::controls
