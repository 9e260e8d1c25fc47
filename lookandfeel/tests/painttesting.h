// What the painting tests share: a memory bitmap with a TcxCanvas over it,
// reading pixels as RGB, the box of drawn pixels, and saving a picture to
// look at (set TARNEL_GRAPHICS_OUT to a folder).
#pragma once

#include <memory>
#include <string>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"

using namespace tarnel::lookandfeel;

struct TPaintSurface {
  TPaintSurface(int width, int height, TColor fill = clWhite);
  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TcxCanvas> Canvas;
  // The RGB value of a pixel (system colours resolved).
  TColor Pixel(int x, int y);
  // The smallest rectangle of pixels that differ from `background`.
  TRect InkBounds(TColor background);
  // How many pixels of `area` have the colour (system colours resolved).
  int Count(const TRect& area, TColor color);
  void Save(const std::string& name);
};

// The RGB value of a colour.
TColor Rgb(TColor color);
