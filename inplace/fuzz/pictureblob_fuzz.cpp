// Fuzzes the reading of picture blobs: any bytes must give a picture that
// saves and reads back, or a clear exception with the picture unchanged.
// The first byte picks the graphic class the blob is read with: bitmap,
// metafile, icon or JPEG.
#include <memory>
#include <stdexcept>
#include <string>

#include "inplace/graphic/pictureblob.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::inplace;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

std::string Saved(TGraphic& graphic) {
  TPicture picture;
  picture.SetGraphic(&graphic);
  std::string s;
  dxSavePicture(&picture, s);
  return s;
}

std::string HeaderOf(size_t length) {
  return std::string{1, 0, 0, 1, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                     static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
}

std::vector<std::string> MakeSeeds() {
  std::vector<std::string> seeds;
  for (TPixelFormat format : {pf1bit, pf8bit, pf24bit, pf32bit}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(7, 5);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(1, 1, 5, 4));
    const std::string bytes = Saved(bitmap);
    seeds.push_back(std::string(1, '\0') + bytes);
    seeds.push_back(std::string(1, '\0') + HeaderOf(bytes.size()) + bytes);
  }
  TMetafile metafile;
  metafile.SetWidth(16);
  metafile.SetHeight(8);
  {
    TMetafileCanvas canvas(&metafile, nullptr);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 16, 8));
  }
  seeds.push_back(std::string(1, '\1') + Saved(metafile));
  TBitmap source;
  source.SetSize(19, 11);
  source.Canvas()->Brush()->SetColor(clGreen);
  source.Canvas()->FillRect(Rect(2, 2, 15, 9));
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  seeds.push_back(std::string(1, '\3') + Saved(jpeg));
  return seeds;
}

TGraphicClass ClassOf(char selector) {
  switch (static_cast<unsigned char>(selector) % 4) {
  case 1: return &TMetafile::StaticClass();
  case 2: return &TIcon::StaticClass();
  case 3: return &TJPEGImage::StaticClass();
  default: return nullptr;
  }
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "pictureblob";
  target.Seeds = MakeSeeds();
  target.Dictionary = {"BM", std::string("\x28\0\0\0", 4), std::string("\1\0\0\1", 4), std::string("\xFF\xFF\xFF\x7F", 4),
                       std::string("\0\0\0\0", 4), std::string("\x01\0\0\0", 4), " EMF"};
  target.MaxInput = 4096;
  target.Run = [](const std::string& input) {
    if (input.empty()) return;
    const TGraphicClass graphicClass = ClassOf(input[0]);
    const Variant value(input.substr(1));
    TPicture picture;
    TBitmap kept;
    kept.SetSize(3, 3);
    picture.SetGraphic(&kept);
    TGraphic* before = picture.Graphic();
    try {
      dxLoadPicture(&picture, graphicClass, value);
    } catch (const Exception&) {
      Check(picture.Graphic() == before && picture.Width() == 3, "a refused blob leaves the picture");
      return;
    }
    std::string saved;
    dxSavePicture(&picture, saved);
    TPicture again;
    dxLoadPicture(&again, graphicClass, Variant(saved));
    Check(again.Width() == picture.Width() && again.Height() == picture.Height(), "saved picture reads back");
  };
  return FuzzMain(argc, argv, target);
}
