// Menu opening animations. The worker touches the menu only through its
// window handle; what it shares with the user-interface thread is either
// written before it starts and read-only until it is joined, or atomic
// (the stop request, the running flag). It sleeps between steps on a stop
// event instead of spinning, and the user-interface thread always joins it
// (waits for its handle and closes it) before the menu window goes.
#include "bars/popups/barmenuanimation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "bars/popups/barsubmenu.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
constexpr int UnfoldStep = 8;
constexpr int SlideStep = 17;

struct TAnimation {
  // Set up by the user-interface thread before the worker starts.
  TdxBarSubMenuControl* Menu = nullptr;
  HWND Window = nullptr;
  HANDLE Thread = nullptr;
  HANDLE StopEvent = nullptr;
  TdxBarMenuAnimations Kind = maNone;
  bool GrowLeft = false, GrowUp = false;
  int FinalLeft = 0, FinalTop = 0, Width = 0, Height = 0;
  HDC Picture = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ OldBitmap = nullptr;
  // The menu's palette for its rarely used rows (screens of 8 bits or
  // less); it lives with the menu's window, which outlives the worker.
  HPALETTE Palette = nullptr;
  // Shared while the worker runs.
  std::atomic<bool> Stop{false};
  std::atomic<bool> Running{false};
  // The stop came from a menu that closes: it is not shown whole again.
  std::atomic<bool> Closing{false};
};

TAnimation& Current() {
  static TAnimation animation;
  return animation;
}

// Guards the set-up and tear-down of the one animation record.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

void Step(TAnimation& a, int i) {
  SIZE size = dxBarAnimationStepSize(a.Kind, a.Width, a.Height, i);
  int w = size.cx, h = size.cy;
  // The fixed edges: the right one when growing left, the bottom one when
  // growing up; the other two stay where the menu opens.
  int x = a.GrowLeft ? a.FinalLeft + a.Width - w : a.FinalLeft;
  int y = a.GrowUp ? a.FinalTop + a.Height - h : a.FinalTop;
  SetWindowPos(a.Window, nullptr, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  if (HDC dc = GetWindowDC(a.Window)) {
    // On a palette screen the rarely used rows' colour must map to itself
    // while the picture is copied; the window DC gets the default palette
    // back before it is released, as other painting expects it.
    HPALETTE old = a.Palette ? SelectPalette(dc, a.Palette, FALSE) : nullptr;
    // The window shows the part of the picture next to its moving edges:
    // the bottom rows (sliding or unfolding down), the right columns when
    // it grows left, the top rows when it grows up.
    int sx = a.GrowLeft ? a.Width - w : 0;
    int sy = a.GrowUp ? 0 : a.Height - h;
    BitBlt(dc, 0, 0, w, h, a.Picture, sx, sy, SRCCOPY);
    TdxBarAnimationStepDC seen{i, static_cast<HPALETTE>(GetCurrentObject(dc, OBJ_PAL)), nullptr};
    if (a.Palette) {
      SelectPalette(dc, old ? old : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
      UpdateColors(dc);
    }
    seen.Restored = static_cast<HPALETTE>(GetCurrentObject(dc, OBJ_PAL));
    if (const auto& observer = dxBarAnimationStepObserver()) observer(seen);
    ReleaseDC(a.Window, dc);
  }
}

DWORD WINAPI Worker(LPVOID) {
  TAnimation& a = Current();
  int n = dxBarAnimationStepCount(a.Kind, a.Width, a.Height);
  for (int i = 1; i <= n && !a.Stop.load(); ++i) {
    DWORD tick = GetTickCount();
    Step(a, i);
    // At least one tick of the system clock a step, asleep on the stop event.
    while (!a.Stop.load() && GetTickCount() == tick) WaitForSingleObject(a.StopEvent, 1);
  }
  // The whole menu, drawn by its own thread once this one has ended; a
  // menu that closes is left as it is.
  a.Running.store(false);
  if (a.Closing.load()) return 0;
  SetWindowPos(a.Window, nullptr, a.FinalLeft, a.FinalTop, a.Width, a.Height,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  InvalidateRect(a.Window, nullptr, FALSE);
  return 0;
}

// Frees what the set-up made (the worker has ended or never started) and
// forgets the menu.
void Release(TAnimation& a) {
  TdxBarSubMenuControl* menu = a.Menu;
  if (a.Thread) CloseHandle(a.Thread);
  if (a.StopEvent) CloseHandle(a.StopEvent);
  SelectObject(a.Picture, a.OldBitmap);
  DeleteObject(a.Bitmap);
  DeleteDC(a.Picture);
  a.Thread = a.StopEvent = nullptr;
  a.Picture = nullptr;
  a.Bitmap = nullptr;
  a.Palette = nullptr;
  a.Menu = nullptr;
  a.Window = nullptr;
  a.Running.store(false);
  if (menu) menu->AnimateOnShow = false;
}

// The user-interface thread's end of an animation: join, free, show whole.
void Finish(TAnimation& a) {
  WaitForSingleObject(a.Thread, INFINITE);
  Release(a);
}
} // namespace

std::function<void(const TdxBarAnimationStepDC&)>& dxBarAnimationStepObserver() {
  static std::function<void(const TdxBarAnimationStepDC&)> observer;
  return observer;
}

std::function<int()>& dxBarAnimationRandom() {
  static std::function<int()> random = [] { return std::rand() % 100; };
  return random;
}

TdxBarMenuAnimations dxBarChooseAnimation(TdxBarMenuAnimations kind) {
  if (kind != maRandom) return kind;
  int draw = dxBarAnimationRandom()();
  return draw < 33 ? maUnfold : draw < 66 ? maSlide : maFade;
}

int dxBarAnimationStepCount(TdxBarMenuAnimations kind, int width, int height) {
  if (kind == maUnfold) return (height - width >= 0 ? width : height) / UnfoldStep;
  if (kind == maSlide) return height / SlideStep;
  return 0;
}

SIZE dxBarAnimationStepSize(TdxBarMenuAnimations kind, int width, int height, int step) {
  if (kind == maSlide) return SIZE{width, std::min(height, step * SlideStep)};
  int diagonal = height - width;
  int grow = step * UnfoldStep;
  if (diagonal >= 0) return SIZE{std::min(width, grow), std::min(height, diagonal + grow)};
  return SIZE{std::min(width, -diagonal + grow), std::min(height, grow)};
}

bool dxBarAnimationPending(const TdxBarSubMenuControl* menu) { return menu && Current().Menu == menu; }

bool dxBarIsAnimating(const TdxBarSubMenuControl* menu) {
  TAnimation& a = Current();
  return menu && a.Menu == menu && a.Running.load();
}

void dxBarStartMenuAnimation(TdxBarSubMenuControl* menu) {
  TAnimation& a = Current();
  if (a.Menu) dxBarWaitForAnimation(a.Menu);
  std::lock_guard<std::mutex> guard(Lock());
  a.Kind = menu->AnimationKind();
  a.Width = menu->Width();
  a.Height = menu->Height();
  if ((a.Kind != maUnfold && a.Kind != maSlide) || a.Width <= 0 || a.Height <= 0) {
    menu->AnimateOnShow = false;
    return;
  }
  a.Menu = menu;
  a.Window = menu->Handle();
  a.FinalLeft = menu->Left();
  a.FinalTop = menu->Top();
  // Both preferences hold in this library: a menu grows left exactly when
  // it opened on the left of its item, up when it opened above it.
  a.GrowLeft = menu->PrefersRight == menu->FlippedX();
  a.GrowUp = menu->PrefersDown == menu->FlippedY();
  a.Palette = menu->RarelyUsedPalette();
  HDC screen = GetDC(nullptr);
  a.Picture = CreateCompatibleDC(screen);
  a.Bitmap = CreateCompatibleBitmap(screen, a.Width, a.Height);
  ReleaseDC(nullptr, screen);
  a.OldBitmap = SelectObject(a.Picture, a.Bitmap);
  {
    TCanvas canvas;
    canvas.SetHandle(a.Picture);
    menu->PaintWindowPicture(&canvas);
    canvas.SetHandle(nullptr);
  }
  a.Stop.store(false);
  a.Closing.store(false);
  a.Running.store(true);
  a.StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  a.Thread = CreateThread(nullptr, 0, &Worker, nullptr, 0, nullptr);
  if (!a.Thread) {
    DWORD error = GetLastError();
    Release(a);
    SetLastError(error);
    RaiseLastOSError("CreateThread for the menu animation");
  }
}

bool dxBarAnimationFinished(const TdxBarSubMenuControl* menu) {
  TAnimation& a = Current();
  return menu && a.Menu == menu && a.Thread && WaitForSingleObject(a.Thread, 0) == WAIT_OBJECT_0;
}

void dxBarWaitForAnimation(TdxBarSubMenuControl* menu) {
  TAnimation& a = Current();
  if (!menu || a.Menu != menu) return;
  a.Closing.store(menu->Closing());
  a.Stop.store(true);
  SetEvent(a.StopEvent);
  // The worker's SetWindowPos and DC calls wait for this thread: serve the
  // messages they send while waiting for its end. A message served here may
  // close the menu, which waits for the worker itself and joins it: then
  // there is nothing left to do here.
  for (;;) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (a.Menu != menu) return;
    // Messages sent before the wait began count too (MWMO_INPUTAVAILABLE);
    // the wait wakes now and then to look again.
    DWORD r = MsgWaitForMultipleObjectsEx(1, &a.Thread, 50, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
  }
  RECT final{a.FinalLeft, a.FinalTop, a.FinalLeft + a.Width, a.FinalTop + a.Height};
  {
    std::lock_guard<std::mutex> guard(Lock());
    Finish(a);
  }
  if (menu->HandleAllocated() && !menu->Closing()) {
    // The whole menu at its place, set by its own thread: the worker's last
    // move may still be on its way when it was stopped.
    SetWindowPos(menu->Handle(), nullptr, final.left, final.top, final.right - final.left, final.bottom - final.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    InvalidateRect(menu->Handle(), nullptr, FALSE);
    UpdateWindow(menu->Handle());
  }
}

namespace {
using TAnimateWindow = BOOL(WINAPI*)(HWND, DWORD, DWORD);
TAnimateWindow AnimateWindowProc() {
  static TAnimateWindow proc = [] {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<TAnimateWindow>(reinterpret_cast<void*>(GetProcAddress(user, "AnimateWindow")))
                : nullptr;
  }();
  return proc;
}
} // namespace

bool dxBarAnimateWindowAvailable() { return AnimateWindowProc() != nullptr; }

void dxBarAnimateWindow(HWND window, DWORD time, DWORD flags) {
  if (TAnimateWindow proc = AnimateWindowProc()) {
    MSG msg;
    while (PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    proc(window, time, flags);
  } else {
    ShowWindow(window, SW_SHOWNOACTIVATE);
  }
}

}  // namespace tarnel::bars
