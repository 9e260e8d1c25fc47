// Pictures for the graphic room's tests: the saved bytes of a bitmap filled
// with one colour, and a metafile that fills its area.
#pragma once

#include <string>

#include "inplace/graphic/pictureblob.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"

using namespace tarnel::inplace;

inline std::string BitmapBytes(int width, int height, TColor color = clRed) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
  TPicture picture;
  picture.SetGraphic(&bitmap);
  std::string s;
  dxSavePicture(&picture, s);
  return s;
}

inline void DrawMetafile(TMetafile& metafile, int width, int height, TColor color = clBlue) {
  metafile.SetWidth(width);
  metafile.SetHeight(height);
  TMetafileCanvas canvas(&metafile, nullptr);
  canvas.Brush()->SetColor(color);
  canvas.FillRect(Rect(0, 0, width, height));
}
