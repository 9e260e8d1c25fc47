// Painting system controls into moved device contexts, and their mouse loops.
#include "platform/controls/nativecontrol_internal.h"

#include "platform/controls/wincontrol.h"
#include "platform/win32.h"

namespace controls_internal {

// Paints system controls through an off-screen bitmap when the target context's origin was moved,
// and recovers the button release that a control's own mouse loop swallows. For the release,
// DispatchButtonPress sets up a watch, hands the press on, then asks the watch whether the release
// is gone and performs it if so. Watches on one thread form a stack through currentWatch, so they
// must be destroyed in reverse order of creation.
void PaintNativeControl(TWinControl* control, TMessage& message, void (*paint)(TWinControl*, TMessage&)) {
  auto dc = reinterpret_cast<HDC>(message.WParam);
  POINT origin{0, 0};
  if (dc) LPtoDP(dc, &origin, 1);
  if (!dc || (origin.x == 0 && origin.y == 0) || !control->HandleAllocated()) {
    paint(control, message);
    return;
  }
  RECT client;
  GetClientRect(control->Handle(), &client);
  // An empty client area still gets a 1 by 1 bitmap, since GDI answers a zero size with a
  // monochrome one.
  int width = client.right > 0 ? client.right : 1, height = client.bottom > 0 ? client.bottom : 1;
  HDC memory = CreateCompatibleDC(dc);
  // Made from dc, not memory: a new memory context holds a monochrome bitmap, and the copy would
  // lose its colours.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Start from what lies there already (the erased background).
  BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  TMessage local = message;
  local.WParam = reinterpret_cast<uintptr_t>(memory);
  try {
    paint(control, local);
  } catch (...) {
    // The bitmap has to be deselected before it can be deleted, hence this order here and below.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    throw;
  }
  // The target (0, 0) is logical: with the origin moved to (40, 30) the picture lands at device
  // point (40, 30).
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  message.Result = local.Result;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

namespace {
thread_local TButtonReleaseWatch* currentWatch = nullptr;
}

struct TButtonReleaseWatchAccess {
  static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    // Peeks that leave the message queued don't count, among them the one Consumed makes itself.
    if (code == HC_ACTION && wParam == PM_REMOVE)
      if (const auto* msg = reinterpret_cast<const MSG*>(lParam))
        for (TButtonReleaseWatch* w = currentWatch; w; w = w->FOuter)
          if (msg->hwnd == w->FWindow && msg->message == w->FUpMessage && !w->FSeen) {
            w->FSeen = true;
            w->FWParam = msg->wParam;
            w->FLParam = msg->lParam;
          }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};

TButtonReleaseWatch::TButtonReleaseWatch(HWND window, unsigned upMessage, int virtualKey)
    : FWindow(window), FUpMessage(upMessage), FVirtualKey(virtualKey), FOuter(currentWatch) {
  // Without the hook the release still counts as consumed; only its point
  // is unknown and the press's stands in.
  FHook = SetWindowsHookExW(WH_GETMESSAGE, &TButtonReleaseWatchAccess::GetMessageHook, nullptr, GetCurrentThreadId());
  currentWatch = this;
}

TButtonReleaseWatch::~TButtonReleaseWatch() {
  currentWatch = FOuter;
  if (FHook) UnhookWindowsHookEx(static_cast<HHOOK>(FHook));
}

bool TButtonReleaseWatch::Consumed(TMessage& release) const {
  // Handlers run by the press may have destroyed the window.
  if (!FWindow || !IsWindow(FWindow)) return false;
  MSG pending;
  if (PeekMessageW(&pending, FWindow, FUpMessage, FUpMessage, PM_NOREMOVE)) return false;
  // A negative state means the button is still down, so no release has happened yet.
  if (GetKeyState(FVirtualKey) < 0) return false;
  release.Msg = FUpMessage;
  if (FSeen) {
    release.WParam = FWParam;
    release.LParam = FLParam;
  }
  return true;
}

// dragStarted is a reference because it is read only after the press returns, when the drag
// notification may have set it. The release is prepared from the press with its own button flag
// cleared: MK_LBUTTON | MK_SHIFT (5) becomes MK_SHIFT (4).
void DispatchButtonPress(TWinControl* control, TMessage& press, const bool& dragStarted) {
  const bool right = press.Msg == WM_RBUTTONDOWN;
  const unsigned upMessage = right ? WM_RBUTTONUP : WM_LBUTTONUP;
  TButtonReleaseWatch watch(control->HandleAllocated() ? control->Handle() : nullptr, upMessage,
                            right ? VK_RBUTTON : VK_LBUTTON);
  control->DispatchFrom(&TWinControl::StaticClass(), press);
  // The window followed the press until the release, which it kept.
  TMessage up{upMessage, press.WParam & ~static_cast<uintptr_t>(right ? MK_RBUTTON : MK_LBUTTON), press.LParam, 0};
  if (!dragStarted && control->HandleAllocated() && watch.Consumed(up)) control->Perform(up.Msg, up.WParam, up.LParam);
}

} // namespace controls_internal
