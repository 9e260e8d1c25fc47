// Counting the dark pixels (text, marks, arrows) of a rectangle of a
// picture, for the tests that check what a cell shows.
#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

inline int DarkPixels(TBitmap& picture, const TRect& r) {
  int count = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor c = ColorToRGB(picture.Canvas()->Pixels(x, y));
      if ((c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40) ++count;
    }
  return count;
}
