// Tool bar dragging: one drag at a time, run by its own message loop with
// the mouse captured by the manager's form (the bar's window may be
// replaced while it runs), and the docking timer that lets a floating bar
// dock only once the mouse rests over a site.
#include "bars/toolbars/bardrag.h"

#include <algorithm>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/controls/windowproc.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {

constexpr unsigned BeginDragMessage = WM_USER + 0x1B0;

struct TBarDragState {
  bool Active = false;
  TdxBar* Bar = nullptr;
  HWND Capture = nullptr;
  TPoint Last{-100000, -100000};
  bool Ctrl = false;
  // Where the bar was grabbed, in its window at the press, and that
  // window's size: a bar changing size keeps the grab at the same ratio.
  TPoint Grab;
  TSize SizeAtPress{1, 1};
  UINT_PTR Timer = 0;
  // Added to the cursor while over the dock the drag began in, so that it
  // lands on the band that keeps the bar in its own row.
  TdxDockControl* StartDock = nullptr;
  TPoint Offset;
};
TBarDragState& Drag() {
  static TBarDragState state;
  return state;
}

struct TPendingDrag {
  HWND Form = nullptr;
  TdxBar* Bar = nullptr;
  TPoint Screen;
};
TPendingDrag& Pending() {
  static TPendingDrag pending;
  return pending;
}

TdxBarManager* ManagerOf(TdxBar* bar) { return bar ? bar->BarManager() : nullptr; }

TRect ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

TPoint GrabFor(TSize size) {
  const TBarDragState& d = Drag();
  return TPoint{MulDiv(size.cx, d.Grab.X, std::max<int>(d.SizeAtPress.cx, 1)),
                MulDiv(size.cy, d.Grab.Y, std::max<int>(d.SizeAtPress.cy, 1))};
}

bool Showing(TdxDockControl* dock) {
  if (!dock->HandleAllocated()) return false;
  HWND h = dock->Handle();
  return IsWindowVisible(h) && IsWindowEnabled(h);
}

// The site's screen rectangle, widened across so that an empty edge site
// (no thicker than nothing) still catches a bar.
TRect DockZone(TdxDockControl* dock) {
  TRect r = ScreenRect(dock->Handle());
  if (dock->Vertical()) {
    r.Left -= dxBarDockZoneMargin;
    r.Right += dxBarDockZoneMargin;
  } else {
    r.Top -= dxBarDockZoneMargin;
    r.Bottom += dxBarDockZoneMargin;
  }
  return r;
}

bool Inside(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// The bar's row and start in `dock` for the cursor at `screen`, its window
// being `size` (docked).
void PlaceInDock(TdxBar* bar, TdxDockControl* dock, TPoint screen, TSize size) {
  if (dock == Drag().StartDock) screen = TPoint{screen.X + Drag().Offset.X, screen.Y + Drag().Offset.Y};
  dock->AddBarControl(bar, screen, GrabFor(size), false);
}

// The docking the bar leaves is remembered for its return.
void RememberDocking(TdxBar* bar) {
  TdxBarControl* control = bar->Control();
  if (!control || control->IsFloating()) return;
  bar->SetDockedDockControl(bar->DockControl());
  bar->SetDockedDockingStyle(bar->DockingStyle());
}

void DockInto(TdxBar* bar, TdxBarDockingStyle style, TdxDockControl* dock) {
  if (auto* placed = dynamic_cast<TdxBarDockControl*>(dock)) {
    bar->SetDockControl(placed);
  } else {
    bar->SetDockControl(nullptr);
    bar->SetDockingStyle(style);
  }
}

void Float(TdxBar* bar) {
  RememberDocking(bar);
  bar->SetDockControl(nullptr);
  bar->SetDockingStyle(dsNone);
}

void KillDockingTimer() {
  if (Drag().Timer) KillTimer(nullptr, Drag().Timer);
  Drag().Timer = 0;
}

void __stdcall DockingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  KillDockingTimer();
  TBarDragState& d = Drag();
  if (d.Active && d.Bar) dxBarDragMove(d.Bar, d.Last, d.Ctrl, true);
}

void StartDockingTimer(TdxBarManager* manager) {
  KillDockingTimer();
  Drag().Timer = SetTimer(nullptr, 0, static_cast<UINT>(std::max(manager->WaitForDockingTime(), 1)),
                          &DockingTimerProc);
}

// The window that takes the capture during a drag: the customizing window
// while the user customizes (it stays usable), else the manager's form.
HWND CaptureWindow(TdxBarManager* manager) {
  if (manager->IsCustomizing())
    if (TCustomForm* customizing = dxBarGetCustomizingForm(); customizing && customizing->HandleAllocated())
      return customizing->Handle();
  TCustomForm* form = manager->OwnerForm();
  return form ? form->Handle() : nullptr;
}

HWND& UtilityHandle() {
  static HWND window = nullptr;
  return window;
}

HWND UtilityWindow() {
  HWND& window = UtilityHandle();
  if (window) return window;
  window = AllocateHWnd([](TMessage& m) {
    if (m.Msg != BeginDragMessage) {
      CallDefaultWindowProc(UtilityHandle(), m);
      return;
    }
    TPendingDrag p = Pending();
    Pending() = {};
    bool toggle = m.WParam == 1;
    // The bar must still be one of the form's bars.
    auto* form = dynamic_cast<TCustomForm*>(p.Form && IsWindow(p.Form) ? FindControl(p.Form) : nullptr);
    TdxBarManager* manager = form ? TdxBarManager::ManagerOfForm(form) : nullptr;
    if (!manager) return;
    for (int i = 0; i < manager->Bars()->Count(); ++i)
      if (manager->Bars()->Items(i) == p.Bar) {
        if (toggle) dxBarToggleDocking(p.Bar);
        else dxBarRunDrag(p.Bar, p.Screen);
        return;
      }
  });
  return window;
}

} // namespace

TdxBarDockingStyle dxBarFindDockTarget(TdxBar* bar, TPoint screen, bool ctrl, TdxDockControl*& dock) {
  dock = nullptr;
  TdxBarManager* manager = ManagerOf(bar);
  if (ctrl || !manager) return dsNone;
  for (TdxBarDockingStyle style : {dsLeft, dsRight, dsTop, dsBottom})
    for (int i = 0; i < manager->GetDockControlCount(); ++i) {
      TdxDockControl* candidate = manager->GetDockControl(i);
      if (candidate->DockingStyle() != style || !Showing(candidate)) continue;
      if (!manager->DoDocking(bar, style, candidate)) continue;
      if (!Inside(DockZone(candidate), screen)) continue;
      dock = candidate;
      return style;
    }
  return dsNone;
}

TPoint dxBarDragGrab(TSize size) { return GrabFor(size); }

bool dxBarDragging() { return Drag().Active; }

TdxBar* dxBarDraggedBar() { return Drag().Active ? Drag().Bar : nullptr; }

void dxBarDragMove(TdxBar* bar, TPoint screen, bool ctrl, bool fromTimer) {
  TdxBarManager* manager = ManagerOf(bar);
  if (!manager) return;
  TdxDockControl* dock = nullptr;
  TdxBarDockingStyle style = dxBarFindDockTarget(bar, screen, ctrl, dock);
  if (!manager->DoDocking(bar, style, dock)) return;
  TdxBarControl* control = bar->Control();
  bool floating = !control || control->IsFloating();
  if (style == dsNone) {
    KillDockingTimer();
  } else if (floating && !fromTimer && Drag().Active) {
    // A floating bar docks only once the mouse rests over the site.
    StartDockingTimer(manager);
    style = dsNone;
    dock = nullptr;
  }
  if (style == dsNone && floating && control) {
    // Along with the mouse, keeping its size, activation and Z order.
    TRect r = ScreenRect(control->Handle());
    TPoint grab = GrabFor(TSize{r.Width(), r.Height()});
    bar->SetFloatLeft(screen.X - grab.X);
    bar->SetFloatTop(screen.Y - grab.Y);
    SetWindowPos(control->Handle(), nullptr, bar->FloatLeft(), bar->FloatTop(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (style != dsNone && !floating && control->Parent() == dock) {
    TSize size{control->Width(), control->Height()};
    PlaceInDock(bar, dock, screen, size);
    dock->UpdateDock();
    return;
  }
  // Out of its site a bar shows every item again (its site may have hidden
  // the least recently used ones).
  if (!floating)
    if (TdxBarItemLinks* links = bar->ItemLinks()) links->SetRecentItemCount(-1);
  if (style == dsNone) {
    Float(bar);
    if (TdxBarControl* now = bar->Control()) {
      TRect r = ScreenRect(now->Handle());
      TPoint grab = GrabFor(TSize{r.Width(), r.Height()});
      bar->SetFloatLeft(screen.X - grab.X);
      bar->SetFloatTop(screen.Y - grab.Y);
      now->UpdateFloatingBounds();
    }
    return;
  }
  // Into another site: placed by the docked size it will have.
  TSize size = control ? control->GetSizeForDockingStyle(style, dock) : TSize{};
  if (control && !control->IsFloating()) size = TSize{control->Width(), control->Height()};
  RememberDocking(bar);
  PlaceInDock(bar, dock, screen, size);
  DockInto(bar, style, dock);
  dock->UpdateDock();
}

namespace {
void Schedule(TdxBarControl* control, TPoint screen, bool toggle) {
  TdxBar* bar = control->Bar();
  TdxBarManager* manager = ManagerOf(bar);
  if (!manager || !manager->OwnerForm() || Drag().Active) return;
  Pending() = {manager->OwnerForm()->Handle(), bar, screen};
  PostMessageW(UtilityWindow(), BeginDragMessage, toggle ? 1 : 0, 0);
}
} // namespace

void dxBarBeginDrag(TdxBarControl* control, TPoint screen) { Schedule(control, screen, false); }

void dxBarBeginToggleDocking(TdxBarControl* control) { Schedule(control, TPoint{}, true); }

void dxBarRunDrag(TdxBar* bar, TPoint screen) {
  TdxBarManager* manager = ManagerOf(bar);
  TdxBarControl* control = bar ? bar->Control() : nullptr;
  if (!manager || !control || Drag().Active) return;
  if (bar->NotDocking() == TdxBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom}) return;
  HWND capture = CaptureWindow(manager);
  if (!capture) return;
  // An open edit closes: the bar's windows change under it during the drag.
  // The focus it hands back may rebuild the controls or free the window,
  // so the walk stops there (only one edit is open).
  for (int i = 0; i < control->ItemControlCount(); ++i)
    if (auto* edit = dynamic_cast<TdxBarEditControl*>(control->ItemControls(i)); edit && edit->Focused()) {
      edit->SetFocused(false);
      break;
    }
  if (!TCustomdxBarControl::IsAlive(control) || bar->Control() != control) return;
  TBarDragState& d = Drag();
  TRect r = ScreenRect(control->Handle());
  d = TBarDragState{};
  d.Active = true;
  d.Bar = bar;
  d.Capture = capture;
  d.Last = screen;
  d.Grab = TPoint{screen.X - r.Left, screen.Y - r.Top};
  d.SizeAtPress = TSize{std::max<int>(r.Width(), 1), std::max<int>(r.Height(), 1)};
  if (auto* dock = dynamic_cast<TdxDockControl*>(control->Parent())) {
    for (int i = 0; i < dock->RowCount(); ++i)
      for (int j = 0; j < dock->Rows(i)->ColCount(); ++j)
        if (dock->Rows(i)->Cols(j)->BarControl() == control) {
          TPoint anchor = dock->GetRowAnchor(i, false, screen);
          d.StartDock = dock;
          d.Offset = TPoint{anchor.X - screen.X, anchor.Y - screen.Y};
        }
  }
  SetCapture(capture);
  // The move cursor for the whole drag, wherever the bar goes.
  Screen->SetCursor(crSizeAll);
  struct TEnd {
    ~TEnd() {
      KillDockingTimer();
      TBarDragState& d = Drag();
      if (GetCapture() == d.Capture) ReleaseCapture();
      Screen->SetCursor(crDefault);
      // The columns keep where the drag left them.
      if (TdxBarControl* c = d.Bar ? d.Bar->Control() : nullptr; c && !c->IsFloating())
        if (auto* dock = dynamic_cast<TdxDockControl*>(c->Parent())) dock->SaveColumnPositions();
      d.Active = false;
      d.Bar = nullptr;
    }
  } end;
  MSG msg{};
  while (GetCapture() == capture) {
    int got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
      if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
        // Ctrl decides at once, where the mouse rests.
        d.Ctrl = msg.message == WM_KEYDOWN;
        dxBarDragMove(bar, d.Last, d.Ctrl, false);
      }
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      POINT p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
      ClientToScreen(msg.hwnd, &p);
      TPoint point{p.x, p.y};
      d.Ctrl = (msg.wParam & MK_CONTROL) != 0;
      if (point == d.Last) continue;
      d.Last = point;
      dxBarDragMove(bar, point, d.Ctrl, false);
      continue;
    }
    if (msg.message == WM_LBUTTONUP) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void dxBarToggleDocking(TdxBar* bar) {
  TdxBarManager* manager = ManagerOf(bar);
  TdxBarControl* control = bar ? bar->Control() : nullptr;
  if (!manager || !control) return;
  if (!control->IsFloating()) {
    if (!manager->DoDocking(bar, dsNone, nullptr)) return;
    RememberDocking(bar);
    bar->SetVisible(false);
    bar->SetDockControl(nullptr);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    return;
  }
  TdxBarDockingStyle style = bar->DockedDockingStyle();
  TdxDockControl* dock = bar->DockedDockControl();
  bool neverDocked = style == dsNone;
  if (neverDocked) style = dsTop;
  if (!dock) dock = manager->Bars()->DockControls(style);
  if (!manager->DoDocking(bar, style, dock)) return;
  bar->SetVisible(false);
  if (neverDocked && dock) {
    int rows = 0;
    for (TdxBarControl* c : dock->BarControls()) rows = std::max(rows, c->Bar()->Row() + 1);
    bar->SetOneOnRow(true);
    bar->SetRow(rows);
  }
  DockInto(bar, style, dock);
  bar->SetVisible(true);
}

void dxBarKeepFloatingReachable(HWND window, WINDOWPOS& pos) {
  if ((pos.flags & SWP_NOMOVE) && (pos.flags & SWP_NOSIZE)) return;
  RECT current{};
  GetWindowRect(window, &current);
  int x = pos.flags & SWP_NOMOVE ? current.left : pos.x, y = pos.flags & SWP_NOMOVE ? current.top : pos.y;
  int cx = pos.flags & SWP_NOSIZE ? current.right - current.left : pos.cx;
  int cy = pos.flags & SWP_NOSIZE ? current.bottom - current.top : pos.cy;
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT area{};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST); monitor && GetMonitorInfoW(monitor, &info))
    area = info.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  int nx = x, ny = y;
  if (x + cx <= area.left) nx = area.left;
  if (y + cy <= area.top) ny = area.top;
  if (x >= area.right) nx = area.right - cx;
  if (y >= area.bottom) ny = area.bottom - cy;
  if (nx == x && ny == y) return;
  pos.x = nx;
  pos.y = ny;
  pos.flags &= ~static_cast<UINT>(SWP_NOMOVE);
}

}  // namespace tarnel::bars
