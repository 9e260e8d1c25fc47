// Background pictures kept between paints.
#include "bars/painters/barbackgroundcache.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

void dxBarDrawThroughCache(TBitmap* cache, TCanvas* canvas, const TRect& r, TColor ground,
                           const std::function<void(TCanvas*, const TRect&)>& draw) {
  int width = r.Width(), height = r.Height();
  if (!cache || width <= 0 || height <= 0) {
    draw(canvas, r);
    return;
  }
  if (cache->Width() != width || cache->Height() != height) {
    // Made anew rather than resized: resizing would first copy the old
    // picture only to have it painted over.
    cache->Assign(nullptr);
    cache->SetSize(width, height);
    TCanvas* picture = cache->Canvas();
    picture->Brush()->SetStyle(bsSolid);
    picture->Brush()->SetColor(ground);
    picture->FillRect(TRect{0, 0, width, height});
    draw(picture, TRect{0, 0, width, height});
  }
  BitBlt(canvas->Handle(), r.Left, r.Top, width, height, cache->Canvas()->Handle(), 0, 0, SRCCOPY);
}

}  // namespace tarnel::bars
