#include "treelist/namespace.h"

namespace tarnel::treelist {

// The cursors of header and node drags: the delete cursor over places
// where a dropped header goes away, and the copy cursors of node drags.
#pragma once

inline constexpr int crDxTlDelete = -1124;
inline constexpr int crDxTlDragCopy = -1138;
inline constexpr int crDxTlMultiDragCopy = -1139;

// Into the screen's cursor table and out again.
void dxRegisterDragCursors();
void dxUnregisterDragCursors();

}  // namespace tarnel::treelist
