// The fuzz target of a picture reader.
#include "platform/testing/picturefuzzing.h"

#include <stdexcept>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/win32.h"

namespace {

// Not one of the platform's exceptions: the fuzz runtime counts it a fault.
void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

// Goes through the reader's own Save, so the seeds have the very format that its Load is given.
std::string Saved(const TPictureReader& reader, TGraphic& graphic) {
  TPicture picture;
  picture.SetGraphic(&graphic);
  std::string s;
  reader.Save(&picture, s);
  return s;
}

// The header a stored value may carry before a bitmap's bytes.
std::string HeaderOf(size_t length) {
  // Eight bytes: 1, 0, 0, 1 and then the length, lowest byte first. A length of 300 (0x12C) ends
  // in 2C 01 00 00.
  return std::string{1, 0, 0, 1, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                     static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
}

// Each saved graphic behind the selector of every entry that reads its
// class; bitmaps also behind the default's, bare and with the header.
std::vector<std::string> MakeSeeds(const TPictureReader& reader) {
  std::vector<std::string> seeds;
  auto add = [&](TGraphicClass graphicClass, const std::string& bytes) {
    for (size_t i = 0; i < reader.Classes.size(); ++i) {
      // The selector is the entry's own index, which Run's remainder maps back to the same entry
      // as long as the list has at most 256.
      const char selector = static_cast<char>(i);
      if (reader.Classes[i] == graphicClass) seeds.push_back(selector + bytes);
      // A null entry takes two seeds from each bitmap; the other graphic kinds add none for it.
      if (!reader.Classes[i] && graphicClass == &TBitmap::StaticClass()) {
        seeds.push_back(selector + bytes);
        seeds.push_back(selector + HeaderOf(bytes.size()) + bytes);
      }
    }
  };
  // At 24 bits a row of 7 pixels takes 21 bytes and is padded to 24, so the seeds include rows
  // with padding.
  for (TPixelFormat format : {pf1bit, pf8bit, pf24bit, pf32bit}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(7, 5);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(1, 1, 5, 4));
    add(&TBitmap::StaticClass(), Saved(reader, bitmap));
  }
  TMetafile metafile;
  metafile.SetWidth(16);
  metafile.SetHeight(8);
  {
    // The block destroys the canvas before the metafile is saved, so the drawing is finished by
    // then.
    TMetafileCanvas canvas(&metafile, nullptr);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 16, 8));
  }
  add(&TMetafile::StaticClass(), Saved(reader, metafile));
  TIcon icon;
  // LoadIconW returns a shared system icon that must not be destroyed; CopyIcon makes one that can
  // be owned and freed.
  icon.SetHandle(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
  add(&TIcon::StaticClass(), Saved(reader, icon));
  TBitmap source;
  source.SetSize(19, 11);
  source.Canvas()->Brush()->SetColor(clGreen);
  source.Canvas()->FillRect(Rect(2, 2, 15, 9));
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  add(&TJPEGImage::StaticClass(), Saved(reader, jpeg));
  return seeds;
}

} // namespace

TFuzzTarget PictureFuzzTarget(const std::string& name, const TPictureReader& reader) {
  // Run takes a remainder by the number of classes, which would divide by zero on an empty list.
  if (reader.Classes.empty()) throw std::invalid_argument("picture fuzz target " + name + " has no graphic classes");
  TFuzzTarget target;
  target.Name = name;
  target.Seeds = MakeSeeds(reader);
  // Bitmap and info-header signatures, the value header, sizes at the
  // limits, the icon header, the JPEG start and the metafile signatures.
  target.Dictionary = {"BM",
                       std::string("\x28\0\0\0", 4),
                       std::string("\1\0\0\1", 4),
                       std::string("\xFF\xFF\xFF\x7F", 4),
                       std::string("\0\0\0\0", 4),
                       std::string("\x01\0\0\0", 4),
                       std::string("\0\0\1\0", 4),
                       std::string("\xFF\xD8\xFF", 3),
                       " EMF",
                       std::string("\xD7\xCD\xC6\x9A", 4)};
  target.MaxInput = 4096;
  // The reader is captured by copy, since the target may outlive the caller's argument.
  target.Run = [reader](const std::string& input) {
    if (input.empty()) return;
    // The cast keeps bytes above 127 from turning negative: 0xFF with 4 classes picks entry 3.
    const TGraphicClass graphicClass = reader.Classes[static_cast<unsigned char>(input[0]) % reader.Classes.size()];
    const Variant value(input.substr(1));
    TPicture picture;
    TBitmap kept;
    // The 3 by 3 bitmap marks the old content, so the check after a refusal can tell whether Load
    // touched the picture.
    kept.SetSize(3, 3);
    picture.SetGraphic(&kept);
    // Asked from the picture rather than taken as &kept, so the comparison holds whether or not
    // SetGraphic makes a copy.
    TGraphic* before = picture.Graphic();
    try {
      reader.Load(&picture, graphicClass, value);
    } catch (const Exception&) {
      // Only a platform Exception counts as a refusal; other exceptions leave Run and are faults.
      Check(picture.Graphic() == before && picture.Width() == 3, "a refused input leaves the picture");
      return;
    }
    std::string saved;
    reader.Save(&picture, saved);
    TPicture again;
    // Outside the try on purpose of the promise: a reader that refuses what it has just saved lets
    // the exception out of Run. Only the sizes are compared after that, not the pixels.
    reader.Load(&again, graphicClass, Variant(saved));
    Check(again.Width() == picture.Width() && again.Height() == picture.Height(), "a saved picture reads back");
  };
  return target;
}
