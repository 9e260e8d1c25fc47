// Sizing a tool bar window for a given width or height, a floating window
// sized by its frame's edges, and its place written back into the bar.
#include "bars/barcontrol.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/bardrag.h"
#include "bars/barmanager.h"
#include "platform/win32.h"

namespace {
// The edge a sized floating window may reach upwards: enough of the
// caption stays on screen to take it back.
constexpr int TopmostFloatingTop = -15;
} // namespace

TSize TdxBarControl::GetSizeForWidth(int width) {
  if (!IsVertical()) return CalcSize(std::max(width, 1));
  // Lines run down the bar: the narrowest request is met by the longest
  // columns, so start from one column and shorten it while the bar stays
  // narrower than asked.
  TSize size = CalcSize(0);
  while (size.cx < width) {
    TSize next = CalcSize(size.cy - 1);
    if (next.cy >= size.cy) break;
    size = next;
  }
  return size;
}

TSize TdxBarControl::GetSizeForHeight(int height) {
  if (IsVertical()) return CalcSize(std::max(height, 1));
  // Start from one line and shorten the lines while the bar is lower than
  // asked. Shortening below the longest line is the only step that can
  // change the breaks, so each round asks for one pixel less than that.
  TSize size = CalcSize(0);
  while (size.cy < height) {
    TSize next = CalcSize(size.cx - 1);
    if (next.cx >= size.cx) break;
    size = next;
  }
  return size;
}

void TdxBarControl::SizeFloating(int edge, RECT& rect) {
  if (!IsFloating() || !HandleAllocated()) return;
  TRect margins = FloatingMargins();
  int borderWidth = margins.Left + margins.Right, borderHeight = margins.Top + margins.Bottom;
  switch (edge) {
  case WMSZ_LEFT:
  case WMSZ_RIGHT: {
    TSize client = GetSizeForWidth(rect.right - rect.left - borderWidth);
    if (edge == WMSZ_LEFT) rect.left = rect.right - client.cx - borderWidth;
    else rect.right = rect.left + client.cx + borderWidth;
    rect.bottom = rect.top + client.cy + borderHeight;
    break;
  }
  case WMSZ_TOP:
  case WMSZ_BOTTOM: {
    TSize client = GetSizeForHeight(rect.bottom - rect.top - borderHeight);
    rect.right = rect.left + client.cx + borderWidth;
    if (edge == WMSZ_TOP) rect.top = rect.bottom - client.cy - borderHeight;
    else rect.bottom = rect.top + client.cy + borderHeight;
    break;
  }
  default:
    // The frame's hit test gives no corners; a corner asked for anyway
    // leaves the window as it is.
    GetWindowRect(Handle(), &rect);
    break;
  }
  if (rect.top < TopmostFloatingTop) {
    rect.bottom += TopmostFloatingTop - rect.top;
    rect.top = TopmostFloatingTop;
  }
}

void TdxBarControl::StoreFloatingPosition() {
  // A window not yet shown is still being placed from the bar's values.
  if (!IsFloating() || !HandleAllocated() || !FBar->Visible() || !IsWindowVisible(Handle()) || IsIconic(Handle()) ||
      dxBarDragging())
    return;
  TdxBarManager* manager = BarManager();
  if (!manager || manager->IsDestroying()) return;
  RECT window{}, client{};
  GetWindowRect(Handle(), &window);
  ::GetClientRect(Handle(), &client);
  FBar->SetFloatLeft(window.left);
  FBar->SetFloatTop(window.top);
  FBar->SetFloatClientWidth(client.right);
  FBar->SetFloatClientHeight(client.bottom);
}
