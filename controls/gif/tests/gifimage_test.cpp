// GIF pictures: decoding GIFs we build, load/save round trips, encoding
// from bitmaps, and the errors of malformed data.
#include "controls/gif/gifimage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "controls/gif/colorreduction.h"
#include "controls/gif/tests/gif_testing.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

using namespace tarnel::controls;

using namespace giftest;

// Every allocation of the test program goes through these, counted, so
// that a test can bound the work a call does without timing it.
namespace {
// Checks TGIFImage from outside: a test describes a picture as a File, Build turns it into bytes,
// Load reads them into an image, and the decoded pixels, properties or saved bytes are compared
// with the description. Other tests start from a TBitmap and go through AppendFrame, Save and
// Load. This counter grows with each allocation made through the replaced operators below and
// never shrinks, so the difference of two readings is the memory asked for in between. Tests that
// call SetGIFTolerance or SetGIFDefaultReduction set a value for the tests after them before they
// end.
std::atomic<unsigned long long> gAllocatedBytes{0};

void* CountedAllocation(std::size_t size) noexcept {
  gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which the callers would take for a lack of memory, so an empty
  // request asks for one byte.
  return std::malloc(size ? size : 1);
}

void* CountedAllocationOrThrow(std::size_t size) {
  while (true) {
    if (void* p = CountedAllocation(size)) return p;
    // As the standard asks of operator new, the installed handler gets the chance to free memory
    // and the allocation is tried again. The loop ends with a block, with an exception from the
    // handler, or with bad_alloc when there is no handler.
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
} // namespace

// The plain, array and nothrow forms are replaced together with the deletes, so that memory from
// malloc always goes back through free. Leaving one form to the library would mix two allocators
// and leave its bytes uncounted.
void* operator new(std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::unique_ptr<TGIFImage> Load(const Bytes& bytes) {
  auto image = std::make_unique<TGIFImage>();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end of the data, so without this step the image would be
  // read from there and find nothing.
  stream.SetPosition(0);
  image->LoadFromStream(stream);
  return image;
}

Bytes Save(TGIFImage& image) {
  TMemoryStream stream;
  image.SaveToStream(stream);
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  // The bytes are copied out because the stream and its memory end with this function.
  return Bytes(p, p + stream.Size());
}

// Returns the message of the EInvalidGraphicOperation that loading or decoding raises, or an empty
// string when there is none. Asking each frame for its Bitmap brings out errors that appear only
// when the pixels are decoded. Other exception types pass through and fail the test.
std::string LoadError(const Bytes& bytes, bool decodeAll = true) {
  try {
    auto image = Load(bytes);
    if (decodeAll)
      for (int i = 0; i < image->FrameCount(); ++i) image->Frames(i)->Bitmap();
  } catch (const EInvalidGraphicOperation& e) {
    return e.Message();
  }
  return "";
}

std::vector<uint8_t> Pattern(int width, int height, int colors, int seed = 0) {
  std::vector<uint8_t> p(static_cast<size_t>(width * height));
  // The remainder keeps each index below colors, and the row term shifts the pattern from line to
  // line, so misplaced rows show up. With 4 colours and seed 0 the first row begins 0, 2, 0, 3,
  // from 0/3, 7/3, 14/3 and 21/3.
  for (int i = 0; i < width * height; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(((i * 7 + (i / width) * 3 + seed) / 3) % colors);
  return p;
}

// Every pixel of a decoded frame against the expected table colours.
void ExpectPixels(TGIFFrame* frame, const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& table) {
  TBitmap* bitmap = frame->Bitmap();
  int w = bitmap->Width(), h = bitmap->Height();
  // A failed ASSERT leaves this helper but not the test that called it. It also keeps the loop
  // below from reading past the expected pixels.
  ASSERT_EQ(static_cast<size_t>(w * h), pixels.size());
  int mismatches = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t index = pixels[static_cast<size_t>(y * w + x)];
      TColor expected = RGBToColor(table[index * 3], table[index * 3 + 1], table[index * 3 + 2]);
      // The counter moves on a mismatch alone, and just the first four are printed, so a wholly
      // wrong picture does not flood the log; the total is checked after the loop.
      if (bitmap->Canvas()->Pixels(x, y) != expected && ++mismatches < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << bitmap->Canvas()->Pixels(x, y)
                      << ", expected " << expected;
    }
  EXPECT_EQ(mismatches, 0);
}

} // namespace

TEST(GIFImage, DecodesFramesOfEveryKind) {
  // The last two fields have defaults, so most rows can stop at the code size. A code size of 0
  // lets the builder derive it from the table.
  struct Case {
    const char* name;
    int width, height, colors;
    bool interlaced, local, deferClear;
    int minimumCodeSize;
    bool leadingClear = true;
    int fill = -1;  // >= 0: every pixel this index
  };
  const Case cases[] = {
      {"two colours, code size 2", 9, 5, 2, false, false, false, 0},
      {"four colours", 16, 8, 4, false, false, false, 0},
      {"sixteen colours, odd width", 13, 7, 16, false, false, false, 0},
      {"32 colours in an 8-bit DIB", 21, 9, 32, false, false, false, 0},
      {"256 colours", 40, 30, 256, false, false, false, 0},
      {"interlaced, height 3", 5, 3, 4, true, false, false, 0},
      {"interlaced, height 17", 11, 17, 8, true, false, false, 0},
      {"local colour table", 12, 6, 8, false, true, false, 0},
      {"code size 8 for 4 colours", 10, 4, 4, false, false, false, 8},
      {"code size 9 beyond the table", 10, 4, 4, false, false, false, 9},
      {"a full table without a clear code", 300, 200, 256, false, false, true, 0},
      {"a full table with clear codes", 300, 200, 256, false, false, false, 0},
      {"six pixels of one colour without a leading clear code", 6, 1, 2, false, false, false, 0, false, 1},
      {"a run of one colour without a leading clear code", 40, 3, 4, false, false, false, 0, false, 3},
      {"four colours without a leading clear code", 16, 8, 4, false, false, false, 0, false},
      {"interlaced without a leading clear code", 11, 17, 8, true, false, false, 0, false},
      {"a full table without any clear code", 300, 200, 256, false, false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file;
    file.Width = c.width;
    file.Height = c.height;
    Frame frame;
    frame.Width = c.width;
    frame.Height = c.height;
    frame.Pixels = Pattern(c.width, c.height, c.colors);
    // One colour makes codes that refer to the entry still being built. Six pixels of index 1 are
    // sent as 1, 6, 7 and the end code 5, for runs of one, two and three pixels. The decoder meets
    // 6 and then 7 just before it has added them, and must form each from the previous string and
    // its own first pixel.
    if (c.fill >= 0) std::fill(frame.Pixels.begin(), frame.Pixels.end(), static_cast<uint8_t>(c.fill));
    frame.Interlaced = c.interlaced;
    frame.DeferClear = c.deferClear;
    frame.LeadingClear = c.leadingClear;
    frame.MinimumCodeSize = c.minimumCodeSize;
    std::vector<uint8_t> table = Palette(c.colors);
    if (c.local) {
      frame.LocalTable = table;
      // The global table has two entries while the pixels use eight indexes, so a decoder that
      // took the global table instead of the local one would give wrong colours.
      file.GlobalTable = Palette(2);
    } else {
      file.GlobalTable = table;
    }
    file.Frames.push_back(frame);
    auto image = Load(Build(file));
    ASSERT_EQ(image->FrameCount(), 1);
    EXPECT_EQ(image->Frames(0)->Interlaced(), c.interlaced);
    EXPECT_EQ(image->Frames(0)->LocalColors(), c.local);
    EXPECT_FALSE(image->Frames(0)->Corrupted());
    // The expected pixels are in display order even for interlaced cases, so the decoder has to
    // undo the row order that the builder applied.
    ExpectPixels(image->Frames(0), frame.Pixels, table);
  }
}

TEST(GIFImage, ReadsAnimationTransparencyLoopAndComments) {
  File file;
  file.Width = 20;
  file.Height = 10;
  file.GlobalTable = Palette(16);
  file.Background = 3;
  file.Loop = true;
  // The largest count the two-byte field can hold; the image is expected to report 30000 for it.
  file.LoopCount = 65535;
  Frame first;
  first.Width = 20;
  first.Height = 10;
  first.Pixels = Pattern(20, 10, 16);
  first.Transparent = 5;
  // The file counts hundredths of a second and AnimateInterval is ten times that, so 15 is read
  // back as 150.
  first.Delay = 15;
  first.Comments = {"before the first frame"};
  Frame second;
  second.Left = 4;
  second.Top = 2;
  second.Width = 6;
  second.Height = 4;
  second.Pixels = Pattern(6, 4, 16, 1);
  second.Transparent = 200;  // outside the table: the frame stays opaque
  file.Frames = {first, second};
  file.TrailingComments = {"after", "the end"};
  auto image = Load(Build(file));
  ASSERT_EQ(image->FrameCount(), 2);
  EXPECT_EQ(image->Version(), 2);
  EXPECT_TRUE(image->Looping());
  EXPECT_EQ(image->RepeatCount(), 30000);
  EXPECT_EQ(image->BackgroundColor(), TableEntryToColor(image->ImageData().ColorMap, 3));
  EXPECT_EQ(image->Frames(0)->TransparentColor(), TableEntryToColor(image->ImageData().ColorMap, 5));
  EXPECT_EQ(image->Frames(0)->AnimateInterval(), 150);
  EXPECT_EQ(image->Frames(1)->TransparentColor(), clNone);
  EXPECT_EQ(image->Frames(1)->Left(), 4);
  EXPECT_EQ(image->Frames(0)->Comment()->Strings(0), "before the first frame");
  // The two trailing comments make three lines, because a separator line stands between them. The
  // comment placed before the first frame belongs to that frame and is not counted here.
  ASSERT_EQ(image->Comment()->Count(), 3);
  EXPECT_EQ(image->Comment()->Strings(0), "after");
  EXPECT_EQ(image->Comment()->Strings(1), "\r\n\r\n");
  EXPECT_EQ(image->Comment()->Strings(2), "the end");
  EXPECT_TRUE(image->Transparent());
  ExpectPixels(image->Frames(1), second.Pixels, file.GlobalTable);
}

TEST(GIFImage, AcceptsSignatureInAnyCaseAndScreenSizedFrames) {
  File file;
  file.Version = "89A";
  file.Width = 7;
  file.Height = 3;
  file.GlobalTable = Palette(4);
  Frame frame;
  frame.Width = 7;
  frame.Height = 3;
  frame.Pixels = Pattern(7, 3, 4);
  file.Frames.push_back(frame);
  Bytes bytes = Build(file);
  bytes[0] = 'g';
  // Width 0 in the image descriptor takes the screen width.
  size_t descriptor = bytes.size() - 1;
  while (bytes[descriptor] != 0x2C) --descriptor;
  // Bytes 5 and 6 after the separator are the low and high byte of the width. The search above
  // runs back from the trailer and stops at the first 0x2C it meets, so the frame's coded data
  // must not contain that value; keep this in mind when changing the pixels.
  bytes[descriptor + 5] = 0;
  bytes[descriptor + 6] = 0;
  auto image = Load(bytes);
  EXPECT_EQ(image->Frames(0)->Width(), 7);
  ExpectPixels(image->Frames(0), frame.Pixels, file.GlobalTable);
}

TEST(GIFImage, SavingReproducesTheFileByteForByte) {
  File file;
  file.Width = 30;
  file.Height = 20;
  file.GlobalTable = Palette(8);
  file.Loop = true;
  file.LoopCount = 3;
  for (int i = 0; i < 3; ++i) {
    Frame f;
    f.Width = 30 - i * 5;
    f.Height = 20 - i * 3;
    f.Left = i;
    f.Pixels = Pattern(f.Width, f.Height, 8, i);
    f.Delay = 10 * (i + 1);
    f.Transparent = i;
    f.Interlaced = i == 1;
    if (i == 2) f.LocalTable = Palette(4);
    f.Comments = {"frame " + std::to_string(i)};
    file.Frames.push_back(f);
  }
  file.TrailingComments = {"image comment"};
  Bytes original = Build(file);
  auto image = Load(original);
  // Comparing bytes and not pixels also fixes the order of the blocks: the loop extension, then
  // for each frame its comments, graphic control extension and image, then the trailing comments,
  // just as Build writes them.
  EXPECT_EQ(Save(*image), original);

  // Through the form stream's "Data" property (size prefix) as well.
  TMemoryStream data;
  image->WriteData(data);
  // Rewound for the same reason as in Load: ReadData starts at the current position.
  data.SetPosition(0);
  TGIFImage copy;
  copy.ReadData(data);
  EXPECT_EQ(Save(copy), original);
}

TEST(GIFImage, WritesExtensionsFromFrameSettings) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(8, 8);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect{0, 0, 8, 8});
  TGIFImage image;
  image.AppendFrame(&bitmap);
  image.Frames(0)->SetAnimateInterval(150);
  image.Frames(0)->SetTransparentColor(RGBToColor(1, 2, 3));  // not in the table
  Bytes bytes = Save(image);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  std::vector<int> marker{0x21, 0xF9};
  // Finds the graphic control extension by its introducer and label. After these two bytes come
  // the block size, the flags, whose lowest bit says whether a colour is transparent, and the
  // delay with its low byte first.
  auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(at, bytes.end());
  EXPECT_EQ(at[2], 4);
  EXPECT_EQ(at[3] & 1, 0) << "a colour not in the table cannot be transparent";
  // The interval of 150 goes back to 15 hundredths, the reverse of what reading does.
  EXPECT_EQ(at[4] | (at[5] << 8), 15);
}

TEST(GIFImage, EncodesBitmapsAndReadsThemBack) {
  struct Case {
    const char* name;
    TPixelFormat format;
    int minimumCodeSize;
    bool leadingClear = true;
    int fill = -1;  // >= 0: every pixel this index
  };
  // The expected code sizes follow the depth, except that 1-bit pictures use 2, the least GIF
  // allows. The 32-bit bitmap has to be reduced to a colour table first and ends up with 8.
  const Case cases[] = {{"1-bit", pf1bit, 2}, {"4-bit", pf4bit, 4}, {"8-bit", pf8bit, 8}, {"32-bit", pf32bit, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    // At 67 pixels a line ends inside a byte in the 1-bit and 4-bit formats and needs a pad byte
    // in the 8-bit one, so mistakes at line ends can show.
    bitmap.SetSize(67, 45);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect{0, 0, 67, 45});
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(TRect{5, 5, 40, 30});
    // A 1-bit bitmap has two colours, so the third rectangle is black there.
    canvas->Brush()->SetColor(c.format == pf1bit ? clBlack : clBlue);
    canvas->FillRect(TRect{50, 10, 60, 40});
    // Set after drawing, so the finished picture is converted to the format under test. The
    // comparison below reads the converted bitmap, and colour changes made by the conversion do
    // not count as errors.
    bitmap.SetPixelFormat(c.format);
    TGIFImage image;
    image.AppendFrame(&bitmap);
    Bytes bytes = Save(image);
    auto loaded = Load(bytes);
    // The first byte of a frame's image data is the minimum code size.
    EXPECT_EQ(loaded->Frames(0)->ItemData().ImageData[0], c.minimumCodeSize);
    TBitmap* decoded = loaded->Frames(0)->Bitmap();
    ASSERT_EQ(decoded->Width(), 67);
    // One point each in the white ground, the first rectangle and the second, and then the very
    // last pixel, which is reached only if the whole stream decodes.
    for (TPoint p : {TPoint{0, 0}, TPoint{10, 10}, TPoint{55, 20}, TPoint{66, 44}})
      EXPECT_EQ(decoded->Canvas()->Pixels(p.X, p.Y), bitmap.Canvas()->Pixels(p.X, p.Y)) << p.X << "," << p.Y;
  }
}

TEST(GIFImage, EncoderStartsANewDictionaryWhenFull) {
  // Noise-like pixels fill the dictionary quickly; the decoder must follow
  // the encoder through its clear codes.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(200, 150);
  // A fixed seed gives the same picture on each run, so a failure can be repeated.
  uint32_t state = 12345;
  for (int y = 0; y < 150; ++y) {
    auto* line = static_cast<uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < 200; ++x) {
      state = state * 1103515245 + 12345;
      // The top byte is used because the low bits of such a generator repeat after a short period,
      // and repeating pixels would compress well and fill the dictionary slowly.
      line[x] = static_cast<uint8_t>(state >> 24);
    }
  }
  TGIFImage image;
  image.AppendFrame(&bitmap);
  auto loaded = Load(Save(image));
  TBitmap* decoded = loaded->Frames(0)->Bitmap();
  int mismatches = 0;
  // Reading each pixel through the canvas is slow, so 22 rows by 67 columns are sampled. Once
  // decoder and encoder are out of step, the pixels that follow are wrong as well, so a sample is
  // enough to notice.
  for (int y = 0; y < 150; y += 7)
    for (int x = 0; x < 200; x += 3)
      mismatches += decoded->Canvas()->Pixels(x, y) != bitmap.Canvas()->Pixels(x, y);
  EXPECT_EQ(mismatches, 0);
}

TEST(GIFImage, ReducesTrueColourByEachMethod) {
  // 24-bit pixels: a red-to-blue ramp, white and a dark corner.
  const int w = 64, h = 16;
  // Lines of a DIB are padded to a multiple of four bytes: 64 pixels of 24 bits are 1536 bits, or
  // 48 words of 32 bits, which makes 192 bytes.
  size_t line24 = ((w * 24 + 31) / 32) * 4;
  std::vector<uint8_t> pixels(line24 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[static_cast<size_t>(y) * line24 + static_cast<size_t>(x) * 3];
      // The bytes of a 24-bit pixel are blue, green, red. Blue climbs from 0 to 252 along the line
      // while red falls from 255 to 3.
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 16);
      p[2] = static_cast<uint8_t>(255 - x * 4);
    }
  uint8_t* white = &pixels[0];
  white[0] = white[1] = white[2] = 255;
  struct Case {
    const char* name;
    TReductionMethod method;
    // The expected return value of ReduceColors, or -1 where it depends on the picture and need
    // just be more than one.
    int used;
    int whiteIndex;  // -1: just check the colour is near
  };
  // In the two cubes white is the last entry: 6 * 32 + 7 * 4 + 3 = 223 of 224 and 215 of 216.
  const Case cases[] = {{"histogram", TReductionMethod::Histogram, 0, -1},
                        {"median cut", TReductionMethod::MedianCut, -1, -1},
                        {"7x8x4 cube", TReductionMethod::Cube784, 224, 6 * 32 + 7 * 4 + 3},
                        {"6x6x6 cube", TReductionMethod::Cube666, 216, 215},
                        {"triple", TReductionMethod::Triple, 0, 63},
                        {"grayscale", TReductionMethod::Grayscale, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> indexes(static_cast<size_t>(w * h));
    TReducedPalette palette{};
    int used = ReduceColors(pixels.data(), line24, w, h, indexes.data(), w, c.method, palette);
    if (c.used >= 0) {
      EXPECT_EQ(used, c.used);
    } else {
      EXPECT_GT(used, 1);
    }
    if (c.whiteIndex >= 0) {
      EXPECT_EQ(indexes[0], c.whiteIndex);
    }
    // Looks up the colour that the white pixel was given. Red must stay high for each method;
    // green and blue are left out for the triple method.
    const TPaletteQuad& q = palette[indexes[0]];
    EXPECT_GE(q.Red, 240);
    if (c.method != TReductionMethod::Triple) {
      EXPECT_GE(q.Green, 200);
      EXPECT_GE(q.Blue, 200);
    }
  }
}

TEST(GIFImage, ReductionEdgeCases) {
  // Grayscale: white to 255, pure red to 76.
  uint8_t two[8] = {255, 255, 255, 0, 0, 255, 0, 0};
  uint8_t out[4];
  TReducedPalette palette{};
  ReduceColors(two, 8, 2, 1, out, 4, TReductionMethod::Grayscale, palette);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 76);
  // Median cut of two colours gives two boxes; a very dark box is black.
  uint8_t dark[8] = {8, 8, 8, 0, 250, 250, 250, 0};
  EXPECT_EQ(ReduceColors(dark, 8, 2, 1, out, 4, TReductionMethod::MedianCut, palette), 2);
  EXPECT_NE(out[0], out[1]);
  EXPECT_EQ(palette[out[0]].Red, 0);
  // Entry 2 lies beyond the two boxes and must be zero, although the same palette object went
  // through the grayscale call before.
  EXPECT_EQ(palette[2].Red, 0);
  // An image without pixels divides by nothing.
  EXPECT_EQ(ReduceColors(dark, 8, 0, 0, out, 4, TReductionMethod::MedianCut, palette), 0);
  // The histogram drops low bits (blue first) when there are too many colours.
  const int w = 3000;
  std::vector<uint8_t> many(static_cast<size_t>(w) * 3);
  for (int i = 0; i < w; ++i) {
    many[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(i);
    many[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(i >> 3);
    many[static_cast<size_t>(i) * 3 + 2] = static_cast<uint8_t>(i * 7);
  }
  std::vector<uint8_t> idx(w);
  ReduceColors(many.data(), many.size(), w, 1, idx.data(), w, TReductionMethod::Histogram, palette);
  // With the lowest blue bit dropped, the blue values in the palette are even.
  EXPECT_EQ(palette[0].Blue & 1, 0);
}

TEST(GIFImage, MalformedDataRaisesClearErrors) {
  File good;
  good.Width = 4;
  good.Height = 4;
  good.GlobalTable = Palette(4);
  Frame frame;
  frame.Width = 4;
  frame.Height = 4;
  frame.Pixels = Pattern(4, 4, 4);
  good.Frames.push_back(frame);
  Bytes valid = Build(good);
  // The offset of the image descriptor: 6 bytes of signature and version, 7 of screen descriptor
  // and 4 colours of 3 bytes, which makes 25. It holds because this frame has no comment, delay or
  // transparency, which would put extensions in between. The cases below cut and patch relative to
  // it.
  size_t descriptor = 6 + 7 + 12;

  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
  };
  std::vector<Case> cases;
  // Thirteen bytes, enough for a whole header, so that the signature and not the length is what is
  // refused.
  cases.push_back({"not a GIF", Bytes{'P', 'N', 'G', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, "Unknown GIF version"});
  {
    Bytes b = valid;
    // Byte 4 is the middle character of the version, which turns 89a into 88a.
    b[4] = '8';
    cases.push_back({"version 88a", b, "Unknown GIF version"});
  }
  cases.push_back({"cut inside the screen descriptor", Bytes(valid.begin(), valid.begin() + 9),
                   "GIF data end inside the logical screen descriptor"});
  cases.push_back({"cut inside the colour table", Bytes(valid.begin(), valid.begin() + 17),
                   "GIF data end inside the global colour table"});
  {
    Bytes b(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(descriptor));
    // The label 0x77 is none that GIF defines, and the message shows it in hexadecimal.
    b.insert(b.end(), {0x21, 0x77, 0, 0x3B});
    cases.push_back({"unknown extension", b, "Unrecognized extension block: 77"});
  }
  {
    Bytes b = valid;
    // Leaves the ten bytes of the descriptor, the code size, the length of the sub-block and one
    // byte of its data, so the length promises more than there is.
    b.erase(b.begin() + static_cast<ptrdiff_t>(descriptor) + 13, b.end());
    cases.push_back({"codes run out", b, "Stream read error"});
  }
  {
    Bytes b = valid;
    // Clearing the flags says that there is no global table, and the 12 table bytes are taken out
    // to match. The file is then well formed but the frame has no colours at all, and 0 is not a
    // power of two.
    b[10] = 0;  // no global table
    b.erase(b.begin() + 13, b.begin() + 25);
    cases.push_back({"no colour table", b, "Wrong number of colors; must be a power of 2"});
  }
  {
    Bytes b = valid;
    // Bytes 5 to 8 of the descriptor are width and height, so both become 65535. The size has to
    // be refused before memory for the pixels is asked for.
    b[descriptor + 5] = 0xFF;
    b[descriptor + 6] = 0xFF;
    b[descriptor + 7] = 0xFF;
    b[descriptor + 8] = 0xFF;
    cases.push_back({"a huge frame", b, "GIF frame of 65535 x 65535 pixels is too large"});
  }
  {
    Bytes b(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(descriptor) + 4);
    cases.push_back({"cut inside the image descriptor", b, "GIF data end inside the image descriptor"});
  }
  for (const Case& c : cases) {
    // LoadError decodes the frames as well, so it does not matter whether an error arises while
    // reading or while decoding.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadError(c.bytes), c.message);
  }
}

TEST(GIFImage, ToleratesCorruptFramesAsFarAsTheyGo) {
  File file;
  file.Width = 8;
  file.Height = 2;
  file.GlobalTable = Palette(4);
  Frame frame;
  frame.Width = 8;
  frame.Height = 2;
  frame.Pixels = Pattern(8, 2, 4);
  file.Frames.push_back(frame);
  Bytes bytes = Build(file);
  size_t descriptor = 6 + 7 + 12;
  // Code size 10 marks the frame corrupted; at most one pixel is decoded.
  Bytes badSize = bytes;
  // The code size follows the ten bytes of the image descriptor.
  badSize[descriptor + 10] = 10;
  auto image = Load(badSize);
  EXPECT_TRUE(image->Frames(0)->Corrupted());
  // A sub-block running past the end marks the frame corrupted on reading.
  Bytes cut(bytes.begin(), bytes.end() - 3);
  cut.back() = 0x7F;
  auto truncated = std::make_unique<TGIFImage>();
  TMemoryStream stream;
  stream.WriteBuffer(cut.data(), static_cast<int64_t>(cut.size()));
  stream.SetPosition(0);
  // The cut removed the last data byte, the terminator and the trailer, so the sub-block's length
  // asks for one byte more than remains. Loading throws here before the tolerance has been
  // switched off.
  EXPECT_THROW(truncated->LoadFromStream(stream), EInvalidGraphicOperation);
  SetGIFTolerance(false);
  // A first code beyond the roots has no string to show: code size 2,
  // codes of 3 bits, 7 then the end code 5.
  Bytes badFirst(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(descriptor) + 10);
  // Code size 2, a sub-block of one byte, the byte 7 + 40 = 47 holding both codes, the terminator
  // and the trailer. With this code size 4 is the clear code and 5 the end code, so 7 would need
  // an entry that cannot exist yet.
  badFirst.insert(badFirst.end(), {2, 1, 7 | (5 << 3), 0, 0x3B});
  SetGIFTolerance(true);
  EXPECT_TRUE(Load(badFirst)->Frames(0)->Corrupted());
  SetGIFTolerance(false);
  // The same two inputs that were merely marked as corrupted now raise an error, because tolerance
  // is off.
  EXPECT_EQ(LoadError(badSize), "GIF code size not in range 2 to 9");
  EXPECT_EQ(LoadError(badFirst), "GIF encoded data is corrupt");
  // The setting reaches beyond this test, so it is turned on again for the tests that follow.
  SetGIFTolerance(true);
}

// The decoder writes every byte of the pixel lines, pads and pixels the data
// do not reach included: a buffer holding other bytes decodes as a fresh one.
TEST(GIFImage, DecodesIntoAUsedBufferAsIntoAFreshOne) {
  struct Case {
    const char* name;
    int width, height, colors;
    bool interlaced;
    bool endsEarly;  // the end code comes after half the rows
  };
  const Case cases[] = {
      {"8-bit lines with pads", 13, 7, 256, false, false},
      {"4-bit lines with a half byte", 11, 5, 16, false, false},
      {"1-bit lines", 9, 4, 2, false, false},
      {"interlaced", 11, 17, 8, true, false},
      {"data ending early", 37, 9, 256, false, true},
      {"interlaced data ending early", 10, 12, 16, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file;
    file.Width = c.width;
    file.Height = c.height;
    file.GlobalTable = Palette(c.colors);
    Frame frame;
    frame.Width = c.width;
    // Half the rows are encoded, so the end code arrives early: for a height of 9 the data stop
    // after 4 rows, and the decoder has to fill the other 5 itself.
    const int rows = c.endsEarly ? c.height / 2 : c.height;
    frame.Height = rows;
    frame.Pixels = Pattern(c.width, rows, c.colors, 5);
    frame.Interlaced = c.interlaced;
    file.Frames.push_back(frame);
    Bytes bytes = Build(file);
    // The image descriptor then claims all the rows.
    const size_t descriptor = 6 + 7 + file.GlobalTable.size();
    ASSERT_EQ(bytes[descriptor], 0x2C);
    // This is the low byte of the height. The high byte is already 0, as the heights here are
    // below 256.
    bytes[descriptor + 7] = static_cast<uint8_t>(c.height);
    TGIFImage image;
    image.ReadGIF(bytes.data(), bytes.size(), false);
    ASSERT_EQ(image.FrameCount(), 1);
    std::vector<uint8_t> fresh, used;
    image.Frames(0)->DecodeToDIB(fresh);
    // The same size as the fresh buffer but filled with another value. A byte the decoder failed
    // to write would stay 0xAB here and, unless the fresh buffer happened to hold that value too,
    // make the two differ.
    used.assign(fresh.size(), 0xAB);
    image.Frames(0)->DecodeToDIB(used);
    EXPECT_TRUE(fresh == used);
  }
}

// Large frames' data buffers pass from freed images to images read later:
// an image reading into a buffer another image held keeps exactly its own
// bytes and pixels, whichever order the images come and go in.
TEST(GIFImage, LargeImagesReadOneAfterAnotherKeepTheirOwnData) {
  // Returns the file together with the pixels it was built from, so both the saved bytes and the
  // decoded picture can be compared. Different seeds make the three pictures differ, so data taken
  // from another image would be noticed.
  auto noise = [](int width, int height, uint32_t seed) {
    File file;
    file.Width = width;
    file.Height = height;
    file.GlobalTable = Palette(256);
    Frame frame;
    frame.Width = width;
    frame.Height = height;
    frame.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint8_t& p : frame.Pixels) {
      seed = seed * 1664525u + 1013904223u;
      p = static_cast<uint8_t>(seed >> 24);
    }
    file.Frames.push_back(frame);
    return std::make_pair(Build(file), frame.Pixels);
  };
  // Noise hardly compresses: some hundreds of kilobytes of data each.
  const auto large = noise(640, 480, 1), smaller = noise(520, 400, 2), larger = noise(700, 500, 3);
  auto expect = [](TGIFImage& image, const std::pair<Bytes, std::vector<uint8_t>>& gif, int width) {
    EXPECT_TRUE(Save(image) == gif.first);
    std::vector<uint8_t> dib;
    image.Frames(0)->DecodeToDIB(dib);
    const size_t height = gif.second.size() / static_cast<size_t>(width);
    // The headers take 14 + 40 = 54 bytes and the 256 colours 4 bytes each, or 1024. The widths
    // 640, 520 and 700 are multiples of four, so the pixels follow without pads; another width
    // would need its stride worked out here.
    ASSERT_EQ(dib.size(), 54 + 1024 + gif.second.size());  // lines without pads
    size_t mismatches = 0;
    // DIB lines run from the bottom up, so picture row y is found at line height - 1 - y. Whole
    // rows are compared and the wrong ones counted.
    for (size_t y = 0; y < height; ++y)
      mismatches += std::memcmp(&dib[54 + 1024 + (height - 1 - y) * width], &gif.second[y * width], width) != 0;
    EXPECT_EQ(mismatches, 0u);
  };
  struct Case {
    const char* name;
    const std::pair<Bytes, std::vector<uint8_t>>* second;
    int secondWidth;
    bool firstStays;
  };
  const Case cases[] = {{"smaller after a freed larger one", &smaller, 520, false},
                        {"larger after a freed smaller one", &larger, 700, false},
                        {"smaller while the first lives", &smaller, 520, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(large.first.size(), c.second->first.size() / 2);
    auto first = std::make_unique<TGIFImage>();
    first->ReadGIF(large.first.data(), large.first.size(), false);
    // The first image has to be gone before the second is read, or its buffer could not be handed
    // on.
    if (!c.firstStays) first.reset();
    TGIFImage second;
    second.ReadGIF(c.second->first.data(), c.second->first.size(), false);
    expect(second, *c.second, c.secondWidth);
    // Checked after the second image has been read and decoded, so that any writing into the first
    // one's buffer would show.
    if (first) expect(*first, large, 640);
  }
}

// Hostile input costs work in proportion to its size, counted in the bytes
// allocated while loading it: a long chain of comment extensions loads as
// comments, a long run of zero bytes as an empty picture, and twice the
// input costs about twice as much (work redone for each block would cost
// four times as much).
TEST(GIFImage, HostileInputCostsItsSize) {
  auto chain = [](int extensions) {
    // A screen of 1 x 1 without a colour table, followed by extensions of five bytes that each
    // carry the one-letter comment x.
    Bytes bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < extensions; ++i) bytes.insert(bytes.end(), {0x21, 0xFE, 1, 'x', 0});
    bytes.push_back(0x3B);
    return bytes;
  };
  auto zeros = [](size_t size) {
    Bytes bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0};
    bytes.resize(size, 0);
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes half, whole;
    int halfLines, wholeLines;  // comment lines: each comment and a blank line between two
  } cases[] = {
      {"comment extensions", chain(10000), chain(20000), 10000 * 2 - 1, 20000 * 2 - 1},
      {"zero bytes", zeros(50000), zeros(100000), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cost = [](const Bytes& input, int lines) {
      // The input was built before this reading, so its own memory is not counted. Freeing does
      // not lower the counter, so buffers that are dropped and allocated anew during loading count
      // each time, which is how repeated work becomes visible.
      unsigned long long before = gAllocatedBytes.load();
      auto image = Load(input);
      unsigned long long spent = gAllocatedBytes.load() - before;
      EXPECT_EQ(image->FrameCount(), 0);
      EXPECT_EQ(image->Comment()->Count(), lines);
      return spent;
    };
    unsigned long long half = cost(c.half, c.halfLines), whole = cost(c.whole, c.wholeLines);
    // Shows that the replaced operators are really in use; a counter standing at 0 would measure
    // nothing.
    EXPECT_GT(half, 0u);
    // The limit of 3 lies between the factor 2 of linear work and the factor 4 of quadratic work,
    // which leaves room for buffers that grow in steps.
    EXPECT_LT(whole, 3 * half) << half << " bytes allocated for the half input, " << whole << " for the whole";
  }
}

TEST(GIFImage, SupportOperations) {
  struct Case {
    int count, bits;
  };
  for (Case c : {Case{2, 1}, Case{4, 2}, Case{16, 4}, Case{256, 8}}) EXPECT_EQ(ColorCountToBits(c.count), c.bits);
  // The count must be a power of two from 2 to 256. 512 is a power of two but too large, and 1
  // would need no bits.
  for (int bad : {0, 1, 3, 512}) EXPECT_THROW(ColorCountToBits(bad), EInvalidGraphicOperation) << bad;
  std::vector<int> rows;
  int pass = 0;
  // The pass is carried from call to call. Of three rows, the first pass has row 0, the second
  // would start at row 4 and is skipped, and the last two give 2 and 1. A result not below the
  // height ends the loop.
  for (int row = 0; row < 3; row = NextInterlacedRow(row, 3, pass)) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{0, 2, 1}));
  TGIFColorTable table;
  table.Count = 1;
  table.Colors[0] = 1;
  table.Colors[1] = 2;
  table.Colors[2] = 3;
  auto quads = TableToRGBQuads(table);
  // The table stores red, green, blue and a quad blue, green, red, so the first byte is the 3.
  // Byte 4 begins the second quad, past the single colour in the table, and is expected to hold
  // the filler 0x80.
  EXPECT_EQ(quads[0], 3);
  EXPECT_EQ(quads[2], 1);
  EXPECT_EQ(quads[4], 0x80);
  TGIFImage image;
  EXPECT_THROW(image.SetWidth(3), EInvalidGraphicOperation);
  EXPECT_TRUE(image.Empty());
  TMemoryStream stream;
  // Written out as a try block because the message is checked too; the failure after the call
  // catches a save that does not throw.
  try {
    image.SaveToStream(stream);
    ADD_FAILURE() << "an empty image was written";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "No GIF Data to write");
  }
}

TEST(GIFImage, PictureLoadsGifByExtensionAndDrawsTransparently) {
  File file;
  file.Width = 4;
  file.Height = 1;
  // Red and green, with green marked transparent below. The blue of the target must therefore
  // remain at the odd pixels.
  file.GlobalTable = {255, 0, 0, 0, 255, 0};
  Frame frame;
  frame.Width = 4;
  frame.Height = 1;
  frame.Pixels = {0, 1, 0, 1};
  frame.Transparent = 1;
  file.Frames.push_back(frame);
  auto image = Load(Build(file));
  TBitmap target;
  target.SetSize(4, 1);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(TRect{0, 0, 4, 1});
  target.Canvas()->Draw(0, 0, image.get());
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), clBlue);
  EXPECT_EQ(GraphicClassOfExtension("gif"), &TGIFImage::StaticClass());
}

TEST(GIFImage, EveryColourDepthAndCodeSize) {
  for (int bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE("bits " + std::to_string(bits));
    File file;
    file.Width = 23;
    file.Height = 11;
    // The table has as many colours as the depth allows, so the code size of the file equals the
    // depth, apart from depth 1, which is raised to 2.
    file.GlobalTable = Palette(1 << bits);
    Frame frame;
    frame.Width = 23;
    frame.Height = 11;
    frame.Pixels = Pattern(23, 11, 1 << bits, bits);
    file.Frames.push_back(frame);
    auto image = Load(Build(file));
    EXPECT_EQ(image->Frames(0)->ItemData().ImageData[0], std::max(2, bits));
    ExpectPixels(image->Frames(0), frame.Pixels, file.GlobalTable);
  }
}

TEST(GIFImage, TrueColourFramesByEachReduction) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(40, 20);
  const TColor colours[] = {clWhite, clBlack, clRed, RGBToColor(0, 0, 255)};
  for (int i = 0; i < 4; ++i) {
    bitmap.Canvas()->Brush()->SetColor(colours[i]);
    bitmap.Canvas()->FillRect(TRect{i * 10, 0, i * 10 + 10, 20});
  }
  struct Case {
    const char* name;
    TReductionMethod method;
    // The largest difference allowed per channel. Median cut may answer with an average of the
    // colours in a box, so it gets some room, while the others must return these pure colours
    // exactly.
    int tolerance;
  };
  const Case cases[] = {{"histogram", TReductionMethod::Histogram, 0},
                        {"median cut", TReductionMethod::MedianCut, 16},
                        {"7x8x4 cube", TReductionMethod::Cube784, 0},
                        {"6x6x6 cube", TReductionMethod::Cube666, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // AppendFrame takes no method, so the one to test is chosen through the default setting, which
    // has to be in place before the frame is added.
    SetGIFDefaultReduction(static_cast<int>(c.method));
    TGIFImage image;
    image.AppendFrame(&bitmap);
    auto loaded = Load(Save(image));
    TBitmap* decoded = loaded->Frames(0)->Bitmap();
    // Each band is ten pixels wide and is sampled in its middle, at 5, 15, 25 and 35.
    for (int i = 0; i < 4; ++i) {
      TColor got = decoded->Canvas()->Pixels(i * 10 + 5, 10), want = colours[i];
      EXPECT_LE(std::abs(GetRValue(got) - GetRValue(want)), c.tolerance) << i;
      EXPECT_LE(std::abs(GetBValue(got) - GetBValue(want)), c.tolerance) << i;
    }
  }
  // Grayscale frames are reduced to grey levels.
  SetGIFDefaultReduction(static_cast<int>(TReductionMethod::Grayscale));
  TGIFImage gray;
  gray.AppendFrame(&bitmap);
  auto loaded = Load(Save(gray));
  // Pixel 25 lies in the red band, which runs from 20 to 29, and red has the grey level 76.
  EXPECT_EQ(loaded->Frames(0)->Bitmap()->Canvas()->Pixels(25, 10), RGBToColor(76, 76, 76));
  // The default is shared with the other tests, so the grayscale method must not stay selected.
  SetGIFDefaultReduction(0);
  // A bitmap without an image is refused.
  TBitmap empty;
  EXPECT_THROW(ConvertBitmapToDIB(&empty, pf8bit, TReductionMethod::Histogram), EInvalidGraphic);
}

TEST(GIFImage, ProgressIsReported) {
  File file;
  file.Width = 50;
  file.Height = 50;
  file.GlobalTable = Palette(16);
  Frame frame;
  frame.Width = 50;
  frame.Height = 50;
  frame.Pixels = Pattern(50, 50, 16);
  file.Frames.push_back(frame);
  Bytes bytes = Build(file);
  TGIFImage image;
  std::vector<TProgressStage> stages;
  image.OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const std::string&) {
    stages.push_back(stage);
  };
  // The last argument asks for progress reports; the tests that pass false there do without them.
  image.ReadGIF(bytes.data(), bytes.size(), true);
  // Stops the test before front and back are called on an empty list, which would be undefined.
  ASSERT_GE(stages.size(), 2u);
  EXPECT_EQ(stages.front(), psStarting);
  EXPECT_EQ(stages.back(), psEnding);
}

TEST(GIFImage, ClipboardFormatCarriesTheWholeFile) {
  File file;
  file.Width = 6;
  file.Height = 4;
  file.GlobalTable = Palette(4);
  for (int i = 0; i < 2; ++i) {
    Frame frame;
    frame.Width = 6;
    frame.Height = 4;
    frame.Pixels = Pattern(6, 4, 4, i);
    file.Frames.push_back(frame);
  }
  Bytes original = Build(file);
  auto image = Load(original);
  unsigned format = 0;
  void* data = nullptr;
  HPALETTE palette = nullptr;
  // Fills in all three arguments: the format, a global memory block and a palette.
  image->SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, CF_GIF());
  ASSERT_NE(data, nullptr);
  TGIFImage copy;
  copy.LoadFromClipboardFormat(format, data, palette);
  // The test owns the block and frees it before the copy is examined, so the checks below also
  // show that the copy does not depend on it.
  GlobalFree(data);
  EXPECT_EQ(copy.FrameCount(), 2);
  EXPECT_EQ(copy.FrameIndex(), 0);
  EXPECT_EQ(Save(copy), original);
}

TEST(GIFImage, WriterEdgeCases) {
  File file;
  file.Width = 4;
  file.Height = 2;
  file.GlobalTable = Palette(4);
  Frame frame;
  frame.Width = 4;
  frame.Height = 2;
  frame.Pixels = Pattern(4, 2, 4);
  file.Frames.push_back(frame);
  auto image = Load(Build(file));
  // One frame: no loop extension even when looping.
  image->SetLooping(true);
  image->Frames(0)->Comment()->Add(std::string(300, 'c'));
  Bytes bytes = Save(*image);
  // The saved file is searched as a string made from both iterators, so zero bytes in it do not
  // end the search early.
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("NETSCAPE2.0"), std::string::npos);
  // A comment line longer than a sub-block is cut to 255 characters.
  auto back = Load(bytes);
  ASSERT_EQ(back->Frames(0)->Comment()->Count(), 1);
  EXPECT_EQ(back->Frames(0)->Comment()->Strings(0).size(), 255u);
  // A frame assigned from another image's frame keeps its own colours.
  TGIFImage other;
  // Starts with a frame made from the decoded bitmap, which Assign then replaces by the original
  // frame. The colours must come along as a local table, since the file they are now in has a
  // global table of its own or none.
  other.AppendFrame(image->Frames(0)->Bitmap());
  other.Frames(0)->Assign(image->Frames(0));
  EXPECT_TRUE(other.Frames(0)->LocalColors());
  auto copied = Load(Save(other));
  ExpectPixels(copied->Frames(0), frame.Pixels, file.GlobalTable);
}
