// What the window, painting, alignment and drag code of this folder call
// on dock sites: the docking state they keep is private to the controls.
#pragma once

#include "platform/controls/dragdrop.h"
#include "platform/graphics/gdihandles.h"

class TWinControl;
class TControl;
class TDragDockObject;

struct TDockingAccess {
  // CM_DRAG of a dock drag at a dock site.
  static void DockDragMessage(TWinControl* site, TDragMessage msg, TDragDockObject* source, const TPoint& screenPos,
                              TMessage& m);
  // A control leaves the site (it goes elsewhere, or one of them is freed).
  static void ForgetDockClient(TWinControl* site, TControl* control, bool siteGoing);
  static void PaintDockSite(TWinControl* site, HDC dc);
  // The site's dock manager sees a mouse message first; true when taken.
  static bool DockSiteMessage(TWinControl* site, TMessage& message);
  // The site was aligned: the docked controls follow.
  static void ResetDockSite(TWinControl* site);
  // The part of the site's client area its docked controls share (inside
  // what AdjustClientRect takes away, such as drawn borders).
  static TRect DockArea(TWinControl* site);
};
