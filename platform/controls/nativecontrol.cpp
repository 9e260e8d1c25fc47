// Painting system controls into moved device contexts, and their mouse loops.
#include "platform/controls/nativecontrol_internal.h"

#include "platform/controls/wincontrol.h"
#include "platform/win32.h"

namespace controls_internal {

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
  int width = client.right > 0 ? client.right : 1, height = client.bottom > 0 ? client.bottom : 1;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Start from what lies there already (the erased background).
  BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  TMessage local = message;
  local.WParam = reinterpret_cast<uintptr_t>(memory);
  try {
    paint(control, local);
  } catch (...) {
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    throw;
  }
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  message.Result = local.Result;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

bool ButtonReleaseConsumed(HWND window, unsigned upMessage, int virtualKey) {
  MSG pending;
  if (PeekMessageW(&pending, window, upMessage, upMessage, PM_NOREMOVE)) return false;
  return GetKeyState(virtualKey) >= 0;
}

} // namespace controls_internal
