// Fuzzes the reading of picture values: any bytes, read by any registered
// graphic class (or the bitmap default), give a picture that saves and
// reads back, or a clear exception with the picture as it was. The first
// byte picks the class.
#include <stdexcept>
#include <string>
#include <vector>

#include "editors_ext/image/picturevalue.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

std::string Saved(TGraphic& graphic) {
  TPicture picture;
  picture.SetGraphic(&graphic);
  std::string s;
  cxSavePicture(&picture, s);
  return s;
}

std::string WithHeader(const std::string& bytes) {
  const size_t n = bytes.size();
  return std::string{1, 0, 0, 1, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF),
                     static_cast<char>(n >> 16 & 0xFF), static_cast<char>(n >> 24 & 0xFF)} +
         bytes;
}

// The selector byte of a class: its index in the list, past the end the
// bitmap default.
char Selector(TGraphicClass graphicClass) {
  const auto& classes = cxGetGraphicClasses();
  for (size_t i = 0; i < classes.size(); ++i)
    if (classes[i] == graphicClass) return static_cast<char>(i);
  return static_cast<char>(classes.size());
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
    seeds.push_back(Selector(&TBitmap::StaticClass()) + bytes);
    seeds.push_back(Selector(nullptr) + WithHeader(bytes));
  }
  TMetafile metafile;
  metafile.SetWidth(16);
  metafile.SetHeight(8);
  {
    TMetafileCanvas canvas(&metafile, nullptr);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 16, 8));
  }
  seeds.push_back(Selector(&TMetafile::StaticClass()) + Saved(metafile));
  TIcon icon;
  icon.SetHandle(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
  seeds.push_back(Selector(&TIcon::StaticClass()) + Saved(icon));
  TBitmap source;
  source.SetSize(19, 11);
  source.Canvas()->Brush()->SetColor(clGreen);
  source.Canvas()->FillRect(Rect(2, 2, 15, 9));
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  seeds.push_back(Selector(&TJPEGImage::StaticClass()) + Saved(jpeg));
  return seeds;
}

TGraphicClass ClassOf(char selector) {
  const auto& classes = cxGetGraphicClasses();
  const size_t i = static_cast<unsigned char>(selector) % (classes.size() + 1);
  return i < classes.size() ? classes[i] : nullptr;
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editors_ext_picturevalue";
  target.Seeds = MakeSeeds();
  target.Dictionary = {"BM",
                       std::string("\x28\0\0\0", 4),
                       std::string("\1\0\0\1", 4),
                       std::string("\xFF\xFF\xFF\x7F", 4),
                       std::string("\0\0\0\0", 4),
                       std::string("\0\0\1\0", 4),
                       std::string("\xFF\xD8\xFF", 3),
                       " EMF",
                       std::string("\xD7\xCD\xC6\x9A", 4)};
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
      cxLoadPicture(&picture, graphicClass, value);
    } catch (const Exception&) {
      Check(picture.Graphic() == before && picture.Width() == 3, "a refused value leaves the picture");
      return;
    }
    std::string saved;
    cxSavePicture(&picture, saved);
    TPicture again;
    cxLoadPicture(&again, graphicClass, Variant(saved));
    Check(again.Width() == picture.Width() && again.Height() == picture.Height(), "a saved picture reads back");
  };
  return FuzzMain(argc, argv, target);
}
