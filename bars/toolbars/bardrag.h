// Dragging tool bars by their grip or caption between the dock sites of
// their manager and a floating window, and the double click that toggles
// docked and floating.
#pragma once

#include "bars/manager/barmanager.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBar;
class TdxBarControl;
class TdxDockControl;

// The docking style and dock site a bar would take at a screen point:
// (dsNone, nullptr) to float. Ctrl held always floats. Styles are tried
// left, right, top, bottom; a site matches when it docks that style, is
// showing and enabled, the manager allows the bar in, and the point lies in
// its dock zone (the site's screen rectangle widened across by
// dxBarDockZoneMargin on both sides).
TdxBarDockingStyle dxBarFindDockTarget(TdxBar* bar, TPoint screen, bool ctrl, TdxDockControl*& dock);
constexpr int dxBarDockZoneMargin = 10;

// Starts dragging the bar of `control`, grabbed at `screen`. The drag runs
// its own message loop once the current message has been handled (the
// window pressed may be replaced while it runs) and ends at the button's
// release, Esc, loss of the capture or WM_QUIT. A bar whose NotDocking
// holds every style does not move.
void dxBarBeginDrag(TdxBarControl* control, TPoint screen);
// Runs the drag at once (what dxBarBeginDrag schedules).
void dxBarRunDrag(TdxBar* bar, TPoint screen);
// Whether a drag is running (one at a time in the process).
bool dxBarDragging();
// The bar being dragged, or nullptr.
TdxBar* dxBarDraggedBar();
// Where the running drag holds its bar in a window of `size`: the grab
// point of the press, kept at the same ratio to the window's size.
TPoint dxBarDragGrab(TSize size);
// One step of a running drag for the cursor at `screen`: the bar moves
// along its dock, into another, or floats. Docking from floating waits
// until the mouse rested the manager's WaitForDockingTime over the site,
// unless `fromTimer`.
void dxBarDragMove(TdxBar* bar, TPoint screen, bool ctrl, bool fromTimer);

// The double click on a grip or caption: a docked bar floats; a floating
// one returns to its docked site and style (the top edge, in a new last row,
// when it never was docked). Nothing when the manager refuses.
void dxBarToggleDocking(TdxBar* bar);
// The same once the current message has been handled.
void dxBarBeginToggleDocking(TdxBarControl* control);

// A floating bar's window placed wholly outside the work area of the
// monitor under the cursor comes back to the area's nearest edge.
void dxBarKeepFloatingReachable(HWND window, WINDOWPOS& pos);

}  // namespace tarnel::bars
