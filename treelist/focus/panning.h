// Panning with the middle button: the direction and speed a mouse offset
// from the origin asks for, and the cursors and pictures that show them.
#pragma once

#include <cstdint>
#include "treelist/namespace.h"

class TBitmap;

namespace tarnel::treelist {

// Cursor numbers of the panning cursors in the screen's table.
inline constexpr int crDxTlFullScroll = -1131;
inline constexpr int crDxTlHorScroll = -1132;
inline constexpr int crDxTlVerScroll = -1133;
inline constexpr int crDxTlUpScroll = -1134;
inline constexpr int crDxTlRightScroll = -1135;
inline constexpr int crDxTlDownScroll = -1136;
inline constexpr int crDxTlLeftScroll = -1137;

enum class TdxPanningDirection : uint8_t { None, Up, Down, Left, Right };

struct TdxPanningMove {
  TdxPanningDirection Direction = TdxPanningDirection::None;
  // 1 (slowest) to 12 (a step every tick); 0 without a direction.
  int Speed = 0;
};

// The move for an offset (dx, dy) from the origin. Inside the neutral
// square of side `size` around the origin (stretched over the whole width
// without horizontal panning, the whole height without vertical panning)
// nothing moves; outside, the larger offset wins, vertical on a tie.
TdxPanningMove dxPanningMove(int dx, int dy, bool horizontal, bool vertical, int size);

// The picture over the origin: a disc with arrows for the directions that
// can pan. The caller owns it.
TBitmap* dxCreatePanningBitmap(bool horizontal, bool vertical);

// The panning cursors go into the screen's table and out again.
void dxRegisterPanningCursors();
void dxUnregisterPanningCursors();

}  // namespace tarnel::treelist
