// Shared helpers of the painting tests.
#include "lookandfeel/tests/painttesting.h"

#include <cstdlib>

#include "platform/graphics/graphicsobject.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;

// Resolves system colours to real ones and drops the top byte, so that named colours and pixels
// read back can be compared.
TColor Rgb(TColor color) { return ColorToRGB(color) & 0xFFFFFF; }

TPaintSurface::TPaintSurface(int width, int height, TColor fill) : Bitmap(std::make_unique<TBitmap>()) {
  Bitmap->SetSize(width, height);
  Bitmap->Canvas()->Brush()->SetColor(fill);
  Bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  // The wrapper draws on the bitmap's own canvas, so the bitmap must outlive it.
  Canvas = std::make_unique<TcxCanvas>(Bitmap->Canvas());
}

TColor TPaintSurface::Pixel(int x, int y) { return Rgb(Bitmap->Canvas()->Pixels(x, y)); }

TRect TPaintSurface::InkBounds(TColor background) {
  TColor bg = Rgb(background);
  // Starts inside out, so the first differing pixel sets all four sides. Right and Bottom are
  // exclusive: a lone pixel at 2, 3 gives 2, 3, 3, 4.
  TRect r{Bitmap->Width(), Bitmap->Height(), 0, 0};
  bool any = false;
  for (int y = 0; y < Bitmap->Height(); ++y)
    for (int x = 0; x < Bitmap->Width(); ++x)
      if (Pixel(x, y) != bg) {
        any = true;
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return any ? r : TRect{};
}

int TPaintSurface::Count(const TRect& area, TColor color) {
  TColor c = Rgb(color);
  int n = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (Pixel(x, y) == c) ++n;
  return n;
}

void TPaintSurface::Save(const std::string& name) {
  // Writes a picture only when the environment variable names a folder; otherwise the call does
  // nothing.
  if (const char* folder = std::getenv("TARNEL_GRAPHICS_OUT")) SavePicture(*Bitmap, std::string(folder) + "\\" + name + ".bmp");
}
