// What the picture editors' tests share: plain pictures and their values.
#pragma once

#include <memory>
#include <string>

#include "editors_ext/image/picturevalue.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"

using namespace tarnel::editors_ext;

// A 24-bit bitmap of one colour.
inline std::unique_ptr<TBitmap> SolidBitmap(int w, int h, TColor color) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(w, h);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect({0, 0, w, h});
  return bitmap;
}

// The picture value of a graphic.
inline std::string PictureValueOf(TGraphic* graphic) {
  TPicture picture;
  picture.SetGraphic(graphic);
  std::string value;
  cxSavePicture(&picture, value);
  return value;
}
