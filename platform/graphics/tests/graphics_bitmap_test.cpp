// Bitmaps: BMP files, pixel formats, transparency, masks and copies.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

namespace {
// Returns the exact bytes SaveToStream writes, so that tests can compare whole files with a plain
// string comparison. The length is passed along because BMP data is full of zero bytes, at which a
// C string would end.
std::string Saved(TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void Load(TBitmap& bitmap, const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing has left the position at the end of the stream; without going back to 0 the reader
  // would find nothing, whatever the bytes are.
  stream.SetPosition(0);
  bitmap.LoadFromStream(stream);
}

// Appends the value's bytes as they lie in memory, low byte first on Windows, which is the order
// BMP files use. Callers name the type explicitly because it sets the width of the field:
// Put<uint16_t>(info, 1) adds two bytes, where a plain 1 would add four. Only types that can be
// copied byte by byte may go in.
template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A BMP file of our own making, header by header, to feed the reader forms
// it does not write itself.
struct TBmpBuilder {
  // 12 makes Build write the short core header. Any other value gives the 40-byte fields, filled
  // with zeros up to this size; a value below 40 would cut fields off.
  uint32_t HeaderSize = 40;
  int32_t Width = 2;
  // Negative for a top-down file. Build does not reorder the rows, so Pixels must already be in
  // the order that the sign promises.
  int32_t Height = 2;
  uint16_t BitCount = 24;
  uint32_t Compression = BI_RGB;
  // Written as it is, without looking at Table, so that a test can let the two disagree. In the
  // format 0 stands for the full table of the bit count, 256 entries for 8 bits.
  uint32_t ColorsUsed = 0;
  uint32_t SizeImage = 0;
  std::vector<uint32_t> Extra;  // masks after a 40-byte header
  std::vector<RGBQUAD> Table;
  // Rows as they stand in the file, each already padded by the caller to a multiple of 4 bytes.
  std::string Pixels;

  // The info header and all that follows it up to the pixels are built first, because the file
  // header in front needs their length. With the defaults and 16 bytes of pixels, info has 40
  // bytes, the pixels start at 54 and the file is 70 bytes long.
  std::string Build() const {
    std::string info;
    if (HeaderSize == 12) {
      Put<uint32_t>(info, 12);
      // The core header has 16-bit sides and no fields for compression or colours used, so those
      // members have no effect here, and neither do Extra and SizeImage.
      Put<uint16_t>(info, static_cast<uint16_t>(Width));
      Put<uint16_t>(info, static_cast<uint16_t>(Height));
      Put<uint16_t>(info, 1);
      Put<uint16_t>(info, BitCount);
      for (const RGBQUAD& q : Table) info += std::string{char(q.rgbBlue), char(q.rgbGreen), char(q.rgbRed)};
    } else {
      Put<uint32_t>(info, HeaderSize);
      Put<int32_t>(info, Width);
      Put<int32_t>(info, Height);
      Put<uint16_t>(info, 1);
      Put<uint16_t>(info, BitCount);
      Put<uint32_t>(info, Compression);
      Put<uint32_t>(info, SizeImage);
      Put<int32_t>(info, 0);
      Put<int32_t>(info, 0);
      Put<uint32_t>(info, ColorsUsed);
      Put<uint32_t>(info, 0);
      // The fields so far make 40 bytes. Padding comes before the masks and the table because both
      // follow the full header, as long as it says it is.
      info.resize(HeaderSize, '\0');
      for (uint32_t e : Extra) Put<uint32_t>(info, e);
      for (const RGBQUAD& q : Table) Put<RGBQUAD>(info, q);
    }
    std::string file = "BM";
    // 14 is the file header: "BM" (2), the file size (4), two reserved words written as one zero
    // (4) and the offset of the pixels (4).
    Put<uint32_t>(file, static_cast<uint32_t>(14 + info.size() + Pixels.size()));
    Put<uint32_t>(file, 0);
    Put<uint32_t>(file, static_cast<uint32_t>(14 + info.size()));
    return file + info + Pixels;
  }
};

// A bitmap of every pixel format with a pattern of distinct colours that
// each format holds exactly.
std::unique_ptr<TBitmap> Pattern(TPixelFormat format) {
  // The order matters: a 1-bit bitmap uses just the first two entries, and they have to be the
  // black and white it can hold.
  const TColor colors[] = {clBlack, clWhite, clRed, clLime, clBlue, clYellow, clTeal, clFuchsia};
  int count = format == pf1bit ? 2 : 8;
  auto bitmap = MakeBitmap(13, 7, clWhite, format);  // odd width: rows are padded
  // The step of 3 gives neighbours in a row different colours: row 0 starts with entries 0, 3, 6,
  // which are black, lime and teal. Each row starts one entry further on, so with eight colours
  // the seven rows all differ and a flipped or shifted image cannot match.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) bitmap->Canvas()->SetPixels(x, y, colors[(x * 3 + y) % count]);
  return bitmap;
}
} // namespace

TEST(Bitmap, BmpFilesRoundTripBitForBitInEveryFormat) {
  struct Case {
    const char* name;
    TPixelFormat format;
    // The bit count expected in the file. 15-bit pixels are stored in 16-bit words, so both of
    // those formats say 16 and only the format of the loaded bitmap tells them apart.
    int bitCount;
  } cases[] = {{"1 bit", pf1bit, 1},   {"4 bits", pf4bit, 4},   {"8 bits", pf8bit, 8},  {"15 bits", pf15bit, 16},
               {"16 bits", pf16bit, 16}, {"24 bits", pf24bit, 24}, {"32 bits", pf32bit, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto original = Pattern(c.format);
    if (c.format == pf32bit) static_cast<uint8_t*>(original->ScanLine(0))[3] = 0x7F;  // alpha survives too
    std::string first = Saved(*original);
    // 54 bytes are the file header and a 40-byte info header. This is an ASSERT because the reads
    // below, up to byte 29, need them to be there.
    ASSERT_GT(first.size(), 54u);
    EXPECT_EQ(first.substr(0, 2), "BM");
    uint16_t bitCount;
    // The bit count lies 14 bytes into the info header, which itself starts at byte 14.
    std::memcpy(&bitCount, first.data() + 28, 2);
    EXPECT_EQ(bitCount, c.bitCount);

    TBitmap loaded;
    Load(loaded, first);
    EXPECT_EQ(loaded.PixelFormat(), c.format);
    EXPECT_EQ(loaded.Width(), 13);
    EXPECT_EQ(loaded.Height(), 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(loaded.Canvas()->Pixels(x, y), original->Canvas()->Pixels(x, y)) << x << "," << y;
    // Comparing the files also covers what the pixels do not show, such as header fields and the
    // colour table.
    EXPECT_EQ(Saved(loaded), first);
  }
}

TEST(Bitmap, ReadsTheFormsOtherProgramsWrite) {
  // Top-down 24 bits: the first row in the file is the top one.
  TBmpBuilder topDown;
  // The sign alone turns the image over: with a height of 2 the same bytes would put red at (0, 1)
  // and blue at (0, 0).
  topDown.Height = -2;
  // Rows of two pixels (blue, green, red each) padded to 8 bytes: red, lime; blue, white.
  topDown.Pixels.assign("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 16);
  TBitmap a;
  Load(a, topDown.Build());
  EXPECT_EQ(a.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(a.Canvas()->Pixels(1, 0), clLime);
  EXPECT_EQ(a.Canvas()->Pixels(0, 1), clBlue);

  // The old core header with a 3-byte colour table.
  TBmpBuilder core;
  core.HeaderSize = 12;
  core.BitCount = 1;
  // RGBQUAD lists blue, green, red, so entry 0 is red and entry 1 is blue. The leftmost pixel is
  // the highest bit of a byte: 0x40 is 01..., red then blue, and 0x80 is 10..., blue then red.
  core.Table = {RGBQUAD{0, 0, 0xFF, 0}, RGBQUAD{0xFF, 0, 0, 0}};
  core.Pixels = std::string("\x40\0\0\0\x80\0\0\0", 8);  // bottom row: 0 1; top row: 1 0
  TBitmap b;
  Load(b, core.Build());
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(1, 0), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clBlue);

  // Run-length 8 bits with a short colour table.
  TBmpBuilder rle;
  rle.BitCount = 8;
  rle.Compression = BI_RLE8;
  rle.Width = 4;
  // Without this count the reader would have to expect 256 entries for 8 bits and would take the
  // pixels for colours.
  rle.ColorsUsed = 2;
  rle.Table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 0xFF, 0, 0}};
  // Each pair is a count and a colour index; a count of 0 introduces a command, 0 for the end of a
  // line and 1 for the end of the bitmap. The bottom row comes first, so the run of four lime
  // pixels is row 1.
  rle.Pixels = std::string("\x04\x01\x00\x00\x02\x00\x02\x01\x00\x01", 10);  // 4 x 1; 0 0 1 1; end
  // The length of compressed pixels does not follow from width and height, so here the field has
  // to be filled in.
  rle.SizeImage = static_cast<uint32_t>(rle.Pixels.size());
  TBitmap c;
  Load(c, rle.Build());
  EXPECT_EQ(c.PixelFormat(), pf8bit);
  EXPECT_EQ(c.Canvas()->Pixels(3, 1), clLime);
  EXPECT_EQ(c.Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(c.Canvas()->Pixels(3, 0), clLime);

  // 16 bits with 5-6-5 masks.
  TBmpBuilder fields;
  fields.BitCount = 16;
  fields.Width = 2;
  fields.Height = 1;
  fields.Compression = BI_BITFIELDS;
  // The masks come in the order red, green, blue. The pixels are low byte first, so 00 F8 is
  // 0xF800, all of red, and E0 07 is 0x07E0, all of green. The six green bits make the format
  // pf16bit and not pf15bit.
  fields.Extra = {0xF800, 0x07E0, 0x001F};
  fields.Pixels = std::string("\x00\xF8\xE0\x07", 4);
  TBitmap d;
  Load(d, fields.Build());
  EXPECT_EQ(d.PixelFormat(), pf16bit);
  EXPECT_EQ(d.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(d.Canvas()->Pixels(1, 0), clLime);
}

TEST(Bitmap, MalformedFilesAreRefusedWithTheReason) {
  std::string valid = TBmpBuilder{.Pixels = std::string(16, '\0')}.Build();
  // Copies the valid file and overwrites one field. Low byte first means that a 2-byte field gets
  // the low half of the value. Offsets count from the start of the file: 10 is the pixel offset,
  // 14 the header size, 18 the width, 22 the height, 28 the bit count, 30 the compression. There
  // is no bounds check, so a field must lie within the 70 bytes.
  auto patched = [&valid](size_t offset, uint32_t value, size_t bytes = 4) {
    std::string s = valid;
    std::memcpy(s.data() + offset, &value, bytes);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    // A part of the expected message. "size 0x2" means 0 wide by 2 high, not a hexadecimal number;
    // cutting one byte off the 70 leaves 69 - 54 = 15 bytes of pixels.
    const char* message;
  } cases[] = {
      {"not a BMP", "GIF89a" + valid.substr(6), "not \"BM\""},
      {"empty", "", "ends"},
      {"header cut", valid.substr(0, 30), "ends"},
      {"pixels cut", valid.substr(0, valid.size() - 1), "16 bytes of pixels expected, 15 present"},
      {"unknown header", patched(14, 44), "unknown info header size 44"},
      {"zero width", patched(18, 0), "size 0x2"},
      {"odd bit count", patched(28, 3, 2), "unsupported bit count 3"},
      {"unknown compression", patched(30, 7), "unsupported compression 7"},
      {"huge", patched(22, 0x7FFFFFFF), "too large"},
      {"more colours than bits", TBmpBuilder{.BitCount = 1, .ColorsUsed = 3}.Build(), "3 colours for 1 bits"},
      {"pixels inside the headers", patched(10, 20), "inside the headers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bitmap for each case, so that the check for emptiness after the failed load is not
    // answered by an earlier one.
    TBitmap bitmap;
    EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { Load(bitmap, c.bytes); }, c.message));
    EXPECT_TRUE(bitmap.Empty());
  }
}

TEST(Bitmap, ResizingKeepsPixelsAndFillsWithTheBrush) {
  auto bitmap = MakeBitmap(4, 4, clRed);
  bitmap->Canvas()->Brush()->SetColor(clBlue);
  // Wider and lower at once: columns 4 and 5 are new and take the brush of the bitmap's own
  // canvas, which therefore has to be set first; row 3 is dropped. (3, 2) is the last corner of
  // the old pixels that remains.
  bitmap->SetSize(6, 3);
  EXPECT_EQ(bitmap->Canvas()->Pixels(3, 2), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(4, 0), clBlue);
  EXPECT_EQ(bitmap->Canvas()->Pixels(5, 2), clBlue);
  bitmap->SetSize(0, 0);
  EXPECT_TRUE(bitmap->Empty());
  EXPECT_EQ(bitmap->PixelFormat(), pf32bit);  // an empty bitmap keeps its format
  EXPECT_THROW(bitmap->SetSize(-1, 3), EInvalidGraphicOperation);

  // Nobody has touched this canvas, so the fill comes from the default brush, which is white.
  TBitmap fresh;
  fresh.SetSize(2, 2);
  EXPECT_EQ(fresh.Canvas()->Pixels(1, 1), clWhite);
  EXPECT_EQ(fresh.HandleType(), bmDIB);
}

// Width and height set one after the other on an empty bitmap: the first
// side is kept while the other is still 0.
TEST(Bitmap, SidesSetOneAtATimeAreBothKept) {
  TBitmap a;
  a.SetWidth(4);
  EXPECT_EQ(a.Width(), 4);
  EXPECT_TRUE(a.Empty());
  a.SetHeight(3);
  EXPECT_EQ(a.Width(), 4);
  EXPECT_EQ(a.Height(), 3);
  EXPECT_FALSE(a.Empty());
  TBitmap b;
  b.SetHeight(5);
  b.SetWidth(2);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 5);
  // The rule also holds on the way back: one side at 0 makes the bitmap empty, but the other is
  // not lost.
  b.SetWidth(0);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Height(), 5);
}

TEST(Bitmap, FormatConversionsMapColours) {
  auto bitmap = MakeBitmap(3, 1, clWhite);
  bitmap->Canvas()->SetPixels(0, 0, 0x00C8C8C8);  // light grey
  // A TColor has red in its lowest byte. Going to 4 bits takes the nearest of the 16 colours: 0xF0
  // is 15 away from full red, and the grey 0xC8 is 8 away from silver's 0xC0 but 55 from white.
  bitmap->Canvas()->SetPixels(1, 0, 0x000000F0);  // nearly red
  bitmap->SetPixelFormat(pf4bit);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clSilver);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 0), clWhite);
  EXPECT_NE(bitmap->Palette(), nullptr);

  auto mono = MakeBitmap(3, 1, clWhite);
  mono->Canvas()->SetPixels(0, 0, 0x00C8C8C8);
  mono->Canvas()->SetPixels(1, 0, clBlack);
  // One bit does not go by nearness: the same light grey that became silver above turns black
  // here.
  mono->SetMonochrome(true);
  EXPECT_TRUE(mono->Monochrome());
  EXPECT_EQ(mono->PixelFormat(), pf1bit);
  EXPECT_EQ(mono->Canvas()->Pixels(0, 0), clBlack);  // only white stays white
  EXPECT_EQ(mono->Canvas()->Pixels(1, 0), clBlack);
  EXPECT_EQ(mono->Canvas()->Pixels(2, 0), clWhite);
  mono->SetMonochrome(false);
  EXPECT_EQ(mono->PixelFormat(), pf32bit);
  EXPECT_EQ(mono->Canvas()->Pixels(2, 0), clWhite);

  mono->SetHandleType(bmDDB);
  EXPECT_EQ(mono->HandleType(), bmDDB);
  EXPECT_EQ(mono->PixelFormat(), pfDevice);
  EXPECT_EQ(mono->Canvas()->Pixels(0, 0), clBlack);
  // Dormant gives up the device bitmap but keeps the image, which comes back as a DIB.
  mono->Dormant();
  EXPECT_EQ(mono->HandleType(), bmDIB);
  EXPECT_EQ(mono->Canvas()->Pixels(2, 0), clWhite);
  EXPECT_THROW(mono->SetPixelFormat(pfCustom), EInvalidGraphicOperation);
}

TEST(Bitmap, TransparentDrawingLeavesTheBackground) {
  auto glyph = MakeBitmap(3, 3, clOlive);
  glyph->Canvas()->SetPixels(1, 1, clRed);
  glyph->Canvas()->SetPixels(2, 0, clBlue);
  EXPECT_EQ(glyph->TransparentMode(), tmAuto);
  EXPECT_EQ(glyph->TransparentColor(), clOlive);  // the bottom-left pixel
  glyph->SetTransparent(true);

  auto target = MakeBitmap(8, 8, clWhite);
  // Offset by (1, 1), the red centre lands on (2, 2) and the blue corner (2, 0) on (3, 1).
  target->Canvas()->Draw(1, 1, glyph.get());
  EXPECT_EQ(target->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(target->Canvas()->Pixels(3, 1), clBlue);
  EXPECT_EQ(CountPixels(*target, clOlive), 0);
  // The target is 6 x 3, twice as wide and equally high, so the red pixel covers columns 4 and 5
  // of row 5.
  target->Canvas()->StretchDraw(Rect(2, 4, 8, 7), glyph.get());
  EXPECT_EQ(target->Canvas()->Pixels(4, 5), clRed);
  EXPECT_EQ(CountPixels(*target, clOlive), 0);
  SaveForLooking(*target, "transparent");

  // A fixed colour: now the blue pixel is left out and olive shows.
  glyph->SetTransparentColor(clBlue);
  EXPECT_EQ(glyph->TransparentMode(), tmFixed);
  auto second = MakeBitmap(3, 3, clWhite);
  second->Canvas()->Draw(0, 0, glyph.get());
  EXPECT_EQ(second->Canvas()->Pixels(2, 0), clWhite);
  EXPECT_EQ(second->Canvas()->Pixels(0, 0), clOlive);

  // The mask is white where the transparent colour is.
  TBitmap mask;
  // The glyph keeps its own mask handle, so this bitmap is given a copy. The zeros keep the
  // original size.
  mask.SetHandle(static_cast<HBITMAP>(CopyImage(glyph->MaskHandle(), IMAGE_BITMAP, 0, 0, LR_MONOCHROME)));
  EXPECT_EQ(mask.Canvas()->Pixels(2, 0), clWhite);
  EXPECT_EQ(mask.Canvas()->Pixels(1, 1), clBlack);
  // Mask turns the glyph itself into a mask: its single red pixel becomes white and all others
  // black. The bottom-left pixel is then black, so the automatic colour checked below cannot have
  // come from there.
  glyph->Mask(clRed);
  EXPECT_TRUE(glyph->Monochrome());
  EXPECT_EQ(CountPixels(*glyph, clWhite), 1);
  glyph->SetTransparentMode(tmAuto);
  EXPECT_EQ(glyph->TransparentColor(), clWhite);  // a monochrome bitmap's automatic colour
}

TEST(Bitmap, ScanLinesAddressRowsFromTheTop) {
  auto bitmap = MakeBitmap(3, 4, clBlack, pf24bit);
  // 3 pixels of 3 bytes make 9, rounded up to the next multiple of 4.
  EXPECT_EQ(bitmap->BytesPerScanLine(), 12);
  auto* row = static_cast<uint8_t*>(bitmap->ScanLine(0));
  row[2] = 0xFF;  // blue, green, red: the red of pixel (0, 0)
  // Byte 7 is the green of the third pixel: two pixels of 3 bytes to skip, then one byte for blue.
  static_cast<uint8_t*>(bitmap->ScanLine(3))[3 * 2 + 1] = 0xFF;
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 3), clLime);
  EXPECT_RAISES(EInvalidGraphicOperation, bitmap->ScanLine(4), "Scan line 4 is out of range (0..3)");
}

TEST(Bitmap, AssignCopiesPixelsAndSettings) {
  auto source = Pattern(pf8bit);
  source->SetTransparentColor(clTeal);
  TBitmap copy;
  copy.Assign(source.get());
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_EQ(copy.TransparentColor(), clTeal);
  EXPECT_EQ(Saved(copy), Saved(*source));
  source->Canvas()->SetPixels(0, 0, clWhite);  // the copy is its own
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), clBlack);
  int changes = 0;
  copy.OnChange = [&changes](TObject*) { ++changes; };
  // Assigning null is allowed: it empties the bitmap and notifies once.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(changes, 1);
  TPen pen;
  EXPECT_THROW(copy.Assign(&pen), EConvertError);
}

TEST(Bitmap, StreamsItsDataWithASizeAndFindsNoMissingResource) {
  auto bitmap = Pattern(pf4bit);
  TMemoryStream data;
  // WriteData puts a 4-byte length in front of the same bytes that SaveToStream writes; ReadData
  // expects that length first.
  bitmap->WriteData(data);
  std::string file = Saved(*bitmap);
  int32_t size;
  std::memcpy(&size, data.Memory(), 4);
  EXPECT_EQ(size, static_cast<int32_t>(file.size()));
  data.SetPosition(0);
  TBitmap read;
  read.ReadData(data);
  EXPECT_EQ(Saved(read), file);

  TMemoryStream truncated;
  // The length promises 1000 bytes but only 100 follow, so ReadData has to fail instead of working
  // with what is there.
  int32_t tooMuch = 1000;
  truncated.WriteBuffer(&tooMuch, 4);
  truncated.WriteBuffer(file.data(), 100);
  truncated.SetPosition(0);
  EXPECT_THROW(read.ReadData(truncated), EInvalidGraphic);

  // A bitmap resource of the system: the check boxes of user32.
  read.LoadFromResourceID(GetModuleHandleW(L"user32.dll"), 32759);
  EXPECT_GT(read.Width(), 0);
  EXPECT_GT(read.Height(), 0);
  EXPECT_RAISES(EResNotFound, read.LoadFromResourceName(nullptr, "NO_SUCH_BITMAP"),
                "Resource NO_SUCH_BITMAP not found");
}
