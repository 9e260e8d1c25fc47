// Points relative to a window's outer corner, for hit tests that include
// the non-client area.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Converts a screen point into coordinates relative to the window's outer
// top-left corner (the non-client area included); false when the window
// gives no rectangle.
bool dxScreenToWindow(HWND window, TPoint& p);

}  // namespace tarnel::inplace
