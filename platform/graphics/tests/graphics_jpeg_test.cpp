// JPEG pictures: bitmaps compressed and read back, the picture formats they
// are registered under, the compression quality, and data that is refused.
#include "platform/graphics/jpegimage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/raises.h"

namespace {

// A bitmap with a red left half and a blue right half over a grey band.
void Paint(TBitmap& bitmap, int width, int height) {
  // The halves meet at width / 2, rounded down: with a width of 37, red fills columns 0 to 17 and
  // blue fills 18 to 36.
  bitmap.SetSize(width, height);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clRed);
  canvas->FillRect(Rect(0, 0, width / 2, height));
  canvas->Brush()->SetColor(clBlue);
  canvas->FillRect(Rect(width / 2, 0, width, height));
}

std::string SavedGraphic(TGraphic& graphic) {
  TMemoryStream stream;
  graphic.SaveToStream(stream);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  // Saving leaves the position at the end, so without this step the read would find no bytes.
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), stream.Size());
  return bytes;
}

void LoadGraphic(TGraphic& graphic, const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  graphic.LoadFromStream(stream);
}

// Compares the three channels one by one, since JPEG compression shifts colours a little. A
// difference of up to 24 passes: red 0xF0 against 0xFF differs by 15 and is near, while 0xE6
// differs by 25 and is not.
bool Near(TColor actual, TColor expected) {
  auto channel = [](TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  for (int shift : {0, 8, 16})
    if (std::abs(channel(actual, shift) - channel(expected, shift)) > 24) return false;
  return true;
}

// The quality is set before the bitmap is assigned, so that it holds whenever the compression
// takes place.
std::string JpegOf(int width, int height, int quality = 90) {
  TBitmap bitmap;
  Paint(bitmap, width, height);
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(quality);
  jpeg.Assign(&bitmap);
  return SavedGraphic(jpeg);
}

TEST(JPEGImage, ABitmapCompressedAndReadBackKeepsItsSizeAndColours) {
  // JPEG works in blocks of eight pixels. 32 by 16 fills them exactly, while 37 by 21 and a single
  // row leave partly filled blocks whose padding must not show in the size read back.
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {
      {"blocks of eight", 32, 16},
      {"odd sizes", 37, 21},
      {"one pixel row", 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = JpegOf(c.width, c.height);
    ASSERT_GT(bytes.size(), 4u);
    // FF D8 is the start-of-image marker that opens a JPEG file.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "a JPEG file";
    TJPEGImage read;
    LoadGraphic(read, bytes);
    EXPECT_FALSE(read.Empty());
    EXPECT_EQ(read.Width(), c.width);
    EXPECT_EQ(read.Height(), c.height);
    // A picture that was loaded is saved with the very bytes it came from; compressing it again
    // could change them and lose quality.
    EXPECT_EQ(SavedGraphic(read), bytes) << "saved as read";
    TBitmap back;
    back.Assign(&read);
    ASSERT_EQ(back.Width(), c.width);
    // Both samples lie near the outer edges, far from the border between red and blue, where
    // compression mixes the two colours.
    EXPECT_TRUE(Near(back.Canvas()->Pixels(2, c.height - 1), clRed));
    EXPECT_TRUE(Near(back.Canvas()->Pixels(c.width - 3, 0), clBlue));
  }
}

TEST(JPEGImage, PicturesReadAndWriteJpegFiles) {
  // The extensions are given without a dot and in either case, and must lead to the same class.
  for (const char* extension : {"jpg", "JPEG"})
    EXPECT_EQ(GraphicClassOfExtension(extension), &TJPEGImage::StaticClass()) << extension;
  EXPECT_NE(GraphicFilter(&TJPEGImage::StaticClass()).find("*.jpg"), std::string::npos);
  TTempFolder folder;
  const std::string file = folder / "picture.jpg";
  TPicture picture;
  TBitmap bitmap;
  Paint(bitmap, 24, 12);
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  picture.SetGraphic(&jpeg);
  picture.SaveToFile(file);
  TPicture read;
  read.LoadFromFile(file);
  // The class of the loaded graphic follows from the .jpg extension of the file, so this shows
  // that the registration is used when reading.
  ASSERT_NE(dynamic_cast<TJPEGImage*>(read.Graphic()), nullptr);
  EXPECT_EQ(read.Width(), 24);
  EXPECT_EQ(read.Height(), 12);
}

TEST(JPEGImage, QualityIsWithinOneToAHundredAndDecidesTheSize) {
  EXPECT_GT(JpegOf(64, 64, 100).size(), JpegOf(64, 64, 10).size());
  TJPEGImage jpeg;
  EXPECT_RAISES(EInvalidGraphicOperation, jpeg.SetCompressionQuality(0), "JPEG compression quality 0 is not within 1 to 100");
  EXPECT_RAISES(EInvalidGraphicOperation, jpeg.SetCompressionQuality(101), "JPEG compression quality 101 is not within 1 to 100");
  // The two refused values must leave the earlier quality in place, which is 90 for a new image.
  EXPECT_EQ(jpeg.CompressionQuality(), 90);
}

TEST(JPEGImage, DataThatIsNoPictureIsRefusedAndChangesNothing) {
  const std::string good = JpegOf(16, 8);
  // The picture's height and width sit right after the frame header's
  // marker, length and precision.
  std::string huge = good;
  // Counted from the FF C0 marker, the length is at +2, the precision at +4, the height at +5 and
  // the width at +7, with the high byte first. 0x4E 0x20 is therefore 78 * 256 + 32 = 20000.
  const size_t frame = huge.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  huge[frame + 5] = static_cast<char>(0x4E), huge[frame + 6] = static_cast<char>(0x20);  // 20000
  huge[frame + 7] = static_cast<char>(0x4E), huge[frame + 8] = static_cast<char>(0x20);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"nothing", "", "JPEG error: no picture data"},
      {"no JPEG", "BM not a picture at all", "JPEG error: Not a JPEG file: starts with 0x42 0x4d"},
      {"the start marker alone", std::string("\xFF\xD8", 2), "JPEG error:"},
      {"too large", huge, "JPEG error: picture of 20000 by 20000 pixels is too large"},
  };
  TJPEGImage jpeg;
  // The valid picture is loaded before OnChange is set, so the counter sees just the refused loads
  // and must stay at 0.
  LoadGraphic(jpeg, good);
  int changes = 0;
  jpeg.OnChange = [&](TObject*) { ++changes; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { LoadGraphic(jpeg, c.bytes); }, c.message));
    // Size and bytes are checked after each refusal, so a load that failed half way would show as
    // a changed picture.
    EXPECT_EQ(jpeg.Width(), 16);
    EXPECT_EQ(SavedGraphic(jpeg), good);
  }
  EXPECT_EQ(changes, 0);
}

} // namespace
