// Picture values: the optional header, BMP, JPEG, metafile and icon
// pictures round-tripped through values, hostile bytes refused with the
// picture kept, and the graphic class list.
#include "editors_ext/image/picturevalue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors_ext/image/tests/picturetesting.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

// Checks the conversion between pictures and byte-string values in both directions: cxSavePicture
// writes a picture into a string, cxLoadPicture reads one back, with a graphic class that says how
// to read the bytes. The cases make a value from a generated graphic with PictureValueOf, pass it
// on intact or damaged, then compare class, size and bytes. A refusal is expected as an
// EInvalidGraphic whose message holds a given text, mostly a class name. The last case works on
// the shared graphic class list and resets it before and after its checks.
std::string Header(size_t length) {
  // The length goes in lowest byte first, so 300 (0x12C) becomes 2C 01 00 00. The braces build the
  // string from its characters one by one, which keeps the zero bytes.
  return std::string{1, 0, 0, 1, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                     static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
}

TEST(PictureValueTest, EmptyAndNonStringValuesClearThePicture) {
  const Variant values[] = {Null(), Variant(12), Variant(std::string())};
  for (const Variant& value : values) {
    TPicture picture;
    // The picture starts filled, so finding it empty later shows that the load cleared it. The
    // temporary bitmap is gone after this statement; the picture can't rely on it.
    picture.SetGraphic(SolidBitmap(4, 4, clRed).get());
    cxLoadPicture(&picture, nullptr, value);
    EXPECT_TRUE(cxIsPictureEmpty(&picture));
  }
  TPicture empty;
  // The old text has to be overwritten even though there is no graphic to save.
  std::string value = "stale";
  cxSavePicture(&empty, value);
  EXPECT_EQ(value, "");
}

TEST(PictureValueTest, TheHeaderIsSkippedOnlyWhenItsLengthMatches) {
  const std::string bytes = PictureValueOf(SolidBitmap(5, 3, clRed).get());
  TPicture picture;
  // The length counts the bytes behind the header and leaves out the header's own eight.
  cxLoadPicture(&picture, nullptr, Variant(Header(bytes.size()) + bytes));
  EXPECT_EQ(picture.Width(), 5);
  EXPECT_EQ(picture.Height(), 3);
  // A length that does not match: the header is read as picture bytes.
  EXPECT_TRUE(RaisesContaining<EInvalidGraphic>(
      [&] { cxLoadPicture(&picture, nullptr, Variant(Header(bytes.size() + 1) + bytes)); }, "TBitmap"));
  // The width is still that of the first load, so the refused one changed nothing.
  EXPECT_EQ(picture.Width(), 5);
}

TEST(PictureValueTest, EveryKindRoundTripsThroughAValue) {
  TMetafile metafile;
  metafile.SetWidth(20);
  metafile.SetHeight(10);
  {
    // The inner block destroys the canvas before the metafile is used, because a metafile canvas
    // hands over its recording when it is destroyed.
    TMetafileCanvas canvas(&metafile, nullptr);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect({0, 0, 20, 10});
  }
  TJPEGImage jpeg;
  jpeg.Assign(SolidBitmap(16, 8, clRed).get());
  TIcon icon;
  // LoadIconW returns a shared system icon that must not be destroyed; CopyIcon makes a separate
  // one for the TIcon.
  icon.SetHandle(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
  struct Case {
    const char* name;
    TGraphic* graphic;
    TGraphicClass readAs;
  };
  // The cases hold plain pointers, so the bitmap needs an owner that outlives the loop.
  auto bitmap = SolidBitmap(7, 9, clRed);
  const Case cases[] = {
      {"bitmap by default", bitmap.get(), nullptr},
      {"bitmap", bitmap.get(), &TBitmap::StaticClass()},
      {"JPEG", &jpeg, &TJPEGImage::StaticClass()},
      {"metafile", &metafile, &TMetafile::StaticClass()},
      {"icon", &icon, &TIcon::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string value = PictureValueOf(c.graphic);
    ASSERT_FALSE(value.empty());
    TPicture picture;
    cxLoadPicture(&picture, c.readAs, Variant(value));
    // An assertion that ends the test, since the next lines go through this pointer.
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassType(), c.graphic->ClassType());
    EXPECT_EQ(picture.Width(), c.graphic->Width());
    EXPECT_EQ(picture.Height(), c.graphic->Height());
    // Saved again, the same bytes: nothing is lost on the way.
    std::string again;
    cxSavePicture(&picture, again);
    EXPECT_EQ(again, value);
  }
}

TEST(PictureValueTest, HostileBytesAreRefusedAndThePictureKept) {
  const std::string bmp = PictureValueOf(SolidBitmap(6, 6, clRed).get());
  std::string hugeBmp = bmp;
  // A BMP file keeps its width in bytes 18 to 21, lowest first. The 6 becomes FF 00 00 7F, or
  // 2130706687, still positive as a signed number but far beyond the pixels that follow.
  hugeBmp[18] = '\xFF';  // width
  hugeBmp[21] = '\x7F';
  struct Case {
    const char* name;
    std::string bytes;
    TGraphicClass readAs;
    const char* message;
  };
  const Case cases[] = {
      {"truncated bitmap", bmp.substr(0, bmp.size() / 2), nullptr, "TBitmap"},
      {"absurd bitmap size", hugeBmp, nullptr, "TBitmap"},
      {"text as a JPEG", "this is no picture at all", &TJPEGImage::StaticClass(), "TJPEGImage"},
      {"bitmap as a metafile", bmp, &TMetafile::StaticClass(), "TMetafile"},
      {"zeros as an icon", std::string(64, '\0'), &TIcon::StaticClass(), "TIcon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPicture picture;
    picture.SetGraphic(SolidBitmap(3, 2, clRed).get());
    // Comparing the pointer afterwards shows that the very same graphic stayed, not an equal one
    // put in its place.
    TGraphic* before = picture.Graphic();
    EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { cxLoadPicture(&picture, c.readAs, Variant(c.bytes)); },
                                                  c.message));
    EXPECT_EQ(picture.Graphic(), before);
    EXPECT_EQ(picture.Width(), 3);
  }
}

TEST(PictureValueTest, GraphicClassList) {
  // The counts below hold only from the default list, whatever was registered earlier in the
  // process.
  cxResetGraphicClasses();
  const auto& classes = cxGetGraphicClasses();
  ASSERT_EQ(classes.size(), 4u);
  EXPECT_EQ(classes[0], &TBitmap::StaticClass());
  EXPECT_EQ(classes[1], &TIcon::StaticClass());
  EXPECT_EQ(classes[2], &TMetafile::StaticClass());
  EXPECT_EQ(classes[3], &TJPEGImage::StaticClass());
  // A class that is already listed is not added twice, so the count stays 4.
  cxRegisterGraphicClass(&TJPEGImage::StaticClass());
  EXPECT_EQ(cxGetGraphicClasses().size(), 4u);
  // Names are found regardless of case.
  EXPECT_EQ(cxGetGraphicClassByName("tjpegimage"), &TJPEGImage::StaticClass());
  EXPECT_EQ(cxGetGraphicClassByName("TPng"), nullptr);
  // TPicture is a class but no graphic, so the list refuses it.
  EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([] { cxRegisterGraphicClass(&TPicture::StaticClass()); }, "TPicture"));
  EXPECT_TRUE(RaisesContaining<EInvalidGraphic>(
      [] {
        TPicture picture;
        cxLoadPicture(&picture, &TPicture::StaticClass(), Variant(std::string("BMxxxxxxxx")));
      },
      "no graphic class"));
  cxResetGraphicClasses();
}

} // namespace
