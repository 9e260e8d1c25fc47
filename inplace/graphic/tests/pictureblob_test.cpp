// Picture blobs: the optional header, short and foreign values, round trips
// of bitmaps and metafiles, and malformed bytes refused with the picture
// left as it was.
#include "inplace/graphic/pictureblob.h"

#include <gtest/gtest.h>

#include <memory>

#include "picturebytes.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::inplace;

namespace {

// Feeds dxLoadPicture values of several kinds, some of them written by dxSavePicture, and checks
// that the picture is filled, cleared or left untouched. WithHeader puts the optional header
// before picture bytes, and its length can be given falsely on purpose. Kept supplies a picture
// that already holds something, so clearing and refusing can be told apart: a cleared one has
// width 0, a refused one still has width 3.
std::string WithHeader(const std::string& bytes, uint32_t length) {
  // The first four bytes are the words 1 and 0x0100, low byte first; the length follows the same
  // way, so 300 becomes 2C 01 00 00.
  std::string h = {1, 0, 0, 1, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                   static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24)};
  return h + bytes;
}

// A picture holding a 3 x 3 bitmap, to see that a refused value leaves it.
std::unique_ptr<TPicture> Kept() {
  auto picture = std::make_unique<TPicture>();
  TBitmap bitmap;
  bitmap.SetSize(3, 3);
  picture->SetGraphic(&bitmap);
  return picture;
}

TEST(PictureBlob, ReadsWithAndWithoutTheHeader) {
  const std::string bmp = BitmapBytes(5, 4);
  // Seven bytes are one short of a header and a bare header has nothing after it, so both count as
  // no picture and clear it.
  struct Case {
    const char* name;
    Variant value;
    int width;  // 0: empty picture
  } cases[] = {
      {"bitmap bytes", Variant(bmp), 5},
      {"header with its length", Variant(WithHeader(bmp, static_cast<uint32_t>(bmp.size()))), 5},
      {"empty string", Variant(std::string()), 0},
      {"seven bytes", Variant(bmp.substr(0, 7)), 0},
      {"a header alone", Variant(WithHeader("", 0)), 0},
      {"not a string", Variant(42), 0},
      {"null", Null(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Kept();
    dxLoadPicture(picture.get(), nullptr, c.value);
    EXPECT_EQ(dxIsPictureEmpty(picture.get()), c.width == 0);
    EXPECT_EQ(picture->Width(), c.width);
  }
}

TEST(PictureBlob, MalformedBytesAreRefusedAndThePictureKept) {
  const std::string bmp = BitmapBytes(5, 4);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"header with a wrong length is read as picture bytes", WithHeader(bmp, 7)},
      {"truncated pixels", bmp.substr(0, bmp.size() - 10)},
      {"truncated header", bmp.substr(0, 20)},
      {"a width past the bytes", [&] {
         // Bytes 18 and 19 are the low half of the width in a BMP file, so 5 becomes 0x7F7F, or
         // 32639 pixels, far more than the bytes hold.
         std::string s = bmp;
         s[18] = 0x7F;
         s[19] = 0x7F;
         return s;
       }()},
      {"no picture at all", std::string(64, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Kept();
    // Comparing the pointer shows that the graphic itself was kept, not replaced by an equal one.
    TGraphic* before = picture->Graphic();
    EXPECT_THROW(dxLoadPicture(picture.get(), nullptr, Variant(c.bytes)), Exception);
    EXPECT_EQ(picture->Graphic(), before);
    EXPECT_EQ(picture->Width(), 3);
  }
}

TEST(PictureBlob, SavedBytesReadBackEqualForEachClass) {
  TMetafile metafile;
  DrawMetafile(metafile, 20, 10);
  TPicture source;
  source.SetGraphic(&metafile);
  std::string emf;
  dxSavePicture(&source, emf);
  ASSERT_FALSE(emf.empty());
  TPicture picture;
  dxLoadPicture(&picture, &TMetafile::StaticClass(), Variant(emf));
  ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
  std::string again;
  dxSavePicture(&picture, again);
  EXPECT_EQ(again, emf);

  const std::string bmp = BitmapBytes(2, 2);
  // The picture still holds the metafile; nullptr asks for a bitmap, which must take its place.
  dxLoadPicture(&picture, nullptr, Variant(bmp));
  dxSavePicture(&picture, again);
  EXPECT_EQ(again, bmp) << "writing never adds the header";
  // The string still holds the bitmap's bytes, so an empty result shows that it was cleared.
  dxSavePicture(nullptr, again);
  EXPECT_EQ(again, "");
}

} // namespace
