// Our own drag cursors, drawn into 32 x 32 masks: a cross for deleting,
// and a page with a plus (two pages for several nodes) for copying.
#include "treelist/dragging/dragcursors.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/controls/screen.h"
#include "platform/win32.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
constexpr int kSize = 32;

// Black where `ink` says, white around it (a one-pixel rim), clear elsewhere.
HCURSOR MakeCursor(int hotX, int hotY, const std::function<bool(int, int)>& ink) {
  uint8_t andMask[kSize * kSize / 8];
  uint8_t xorMask[kSize * kSize / 8];
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool rim = false;
      for (int dy = -1; dy <= 1 && !rim; ++dy)
        for (int dx = -1; dx <= 1 && !rim; ++dx) rim = ink(x + dx, y + dy);
      const int bit = y * kSize + x;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
      // AND 1 keeps the screen; AND 0 with XOR 0 is black, with XOR 1 white.
      if (rim) andMask[bit / 8] &= static_cast<uint8_t>(~mask);
      else andMask[bit / 8] |= mask;
      if (rim && !ink(x, y)) xorMask[bit / 8] |= mask;
      else xorMask[bit / 8] &= static_cast<uint8_t>(~mask);
    }
  return CreateCursor(GetModuleHandleW(nullptr), hotX, hotY, kSize, kSize, andMask, xorMask);
}

bool Arrow(int x, int y) { return x >= 0 && y >= 0 && y < 16 && x <= y / 2 + (y < 12 ? 0 : -1) && x < 8; }

bool Page(int x, int y, int left, int top) {
  const bool inside = x >= left && x < left + 10 && y >= top && y < top + 12;
  const bool edge = x == left || x == left + 9 || y == top || y == top + 11;
  const bool plus = (y == top + 6 && x >= left + 2 && x <= left + 7) || (x == left + 5 && y >= top + 3 && y <= top + 9);
  return inside && (edge || plus);
}
} // namespace

void dxRegisterDragCursors() {
  if (!Screen) return;
  Screen->SetCursors(crDxTlDelete, MakeCursor(kSize / 2, kSize / 2, [](int x, int y) {
    const int dx = x - kSize / 2, dy = y - kSize / 2;
    return std::abs(dx) <= 8 && std::abs(dy) <= 8 && (std::abs(dx - dy) <= 1 || std::abs(dx + dy) <= 1);
  }));
  Screen->SetCursors(crDxTlDragCopy, MakeCursor(0, 0, [](int x, int y) { return Arrow(x, y) || Page(x, y, 10, 16); }));
  Screen->SetCursors(crDxTlMultiDragCopy, MakeCursor(0, 0, [](int x, int y) {
    return Arrow(x, y) || Page(x, y, 10, 16) || Page(x, y, 13, 13);
  }));
}

void dxUnregisterDragCursors() {
  if (!Screen) return;
  for (int id : {crDxTlDelete, crDxTlDragCopy, crDxTlMultiDragCopy}) Screen->SetCursors(id, nullptr);
}

}  // namespace tarnel::treelist
