// JPEG pictures over the JPEG library. The library reports errors through
// a callback that must not return; it jumps back to the call that started
// the work, so the frames it jumps over hold no objects with destructors.
#include "platform/graphics/jpegimage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

extern "C" {
#include <jpeglib.h>
}

// Keeps a picture as its encoded JPEG bytes and decodes them to a 32-bit bitmap when pixels are
// wanted. Loading decodes at once to validate the bytes, while assigning a bitmap compresses it
// and drops the cached pixels, so later drawing shows the compressed result. Both directions go
// through helpers that turn a jump out of the library into a false result with a message, which
// their callers raise as EInvalidGraphic. The encoded bytes, the size fields and the cached bitmap
// describe one picture and have to change together.
IMPLEMENT_CLASS(TJPEGImage)

namespace {

// Pictures larger than this on either side are refused before any pixel
// is decoded.
constexpr JDIMENSION kMaxSide = 16384;
// What the library may allocate for one picture.
constexpr long kMaxMemory = 512L * 1024 * 1024;

// Manager has to stay the first member: the library holds only a pointer to it, and JpegErrorExit
// casts that pointer back to the whole struct.
struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// Formats the text before jumping, while the library's error state is still at hand. The 1 becomes
// setjmp's second return value, which sends the helper into its cleanup branch. Warnings do not
// come through here, so data the library merely warns about still decodes.
extern "C" void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  info->err->format_message(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// Warnings are not printed anywhere.
extern "C" void JpegOutputMessage(j_common_ptr) {}

// The standard setup fills in every handler, so the replacements must follow it. Its own
// error_exit would end the process.
void InitError(TJpegError& error) {
  jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  error.Manager.output_message = JpegOutputMessage;
  error.Message[0] = 0;
}

// Decodes `size` bytes into BGRX rows, top row first. False with `message`
// on any error.
bool DecodeJpeg(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels, int& width,
                int& height, char (&message)[JMSG_LENGTH_MAX]) {
  jpeg_decompress_struct info;
  TJpegError error;
  InitError(error);
  info.err = &error.Manager;
  // Set before the decompressor is created, because creation can already report an error. After a
  // failure the pixels, width and height may be partly filled, so the caller must not use them.
  if (setjmp(error.Jump)) {
    std::memcpy(message, error.Message, sizeof message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxMemory;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // The header alone gives the size, so an oversized picture costs no pixel buffer. At the limit,
  // 16384 by 16384 pixels take 65536 bytes a row and 1 GiB in all.
  if (info.image_width > kMaxSide || info.image_height > kMaxSide) {
    std::snprintf(message, sizeof message, "picture of %u by %u pixels is too large", info.image_width,
                  info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  // This tests the colour model stored in the file, not the output format; CMYK and YCCK pictures,
  // for example, end here.
  if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_RGB &&
      info.jpeg_color_space != JCS_YCbCr) {
    std::snprintf(message, sizeof message, "colour model %d is not supported", static_cast<int>(info.jpeg_color_space));
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Must be set after the header is read, which chooses a default output format, and before
  // decompression starts.
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  const size_t stride = static_cast<size_t>(width) * 4;
  pixels.assign(stride * static_cast<size_t>(height), 0);
  // The library advances output_scanline as it delivers rows, so it serves as both loop counter
  // and row index. With a width of 100 the stride is 400, and row 3 starts at byte 1200.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &pixels[stride * info.output_scanline];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Compresses BGRX rows, top row first; the output is malloc'ed by the
// library and freed by the caller.
bool EncodeJpeg(const unsigned char* pixels, int width, int height, int quality, unsigned char*& out,
                unsigned long& outSize, char (&message)[JMSG_LENGTH_MAX]) {
  jpeg_compress_struct info;
  TJpegError error;
  InitError(error);
  info.err = &error.Manager;
  out = nullptr;
  outSize = 0;
  if (setjmp(error.Jump)) {
    std::memcpy(message, error.Message, sizeof message);
    jpeg_destroy_compress(&info);
    std::free(out);
    out = nullptr;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  // The defaults depend on in_color_space, so that is set first; they also set a quality, so the
  // caller's quality comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * 4;
  while (info.next_scanline < info.image_height) {
    // The cast only satisfies the library's non-const row type; compression reads the row without
    // writing to it.
    JSAMPROW row = const_cast<unsigned char*>(&pixels[stride * info.next_scanline]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// The pixels of a JPEG file in a 32-bit bitmap; EInvalidGraphic when the
// bytes give none.
std::unique_ptr<TBitmap> DecodeToBitmap(const std::string& data) {
  std::vector<unsigned char> pixels;
  int width = 0, height = 0;
  char message[JMSG_LENGTH_MAX] = {};
  if (!DecodeJpeg(reinterpret_cast<const unsigned char*>(data.data()), data.size(), pixels, width, height, message))
    throw EInvalidGraphic(std::string("JPEG error: ") + message);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  const size_t stride = static_cast<size_t>(width) * 4;
  // Rows are copied one by one through ScanLine, so the bitmap's own row order in memory does not
  // matter.
  for (int y = 0; y < height; ++y) std::memcpy(bitmap->ScanLine(y), &pixels[stride * static_cast<size_t>(y)], stride);
  return bitmap;
}

} // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

// Takes effect at the next Compress; bytes already held are not encoded again. A refused value
// leaves the old setting in place.
void TJPEGImage::SetCompressionQuality(int value) {
  if (value < 1 || value > 100)
    throw EInvalidGraphicOperation("JPEG compression quality " + std::to_string(value) + " is not within 1 to 100");
  FCompressionQuality = value;
}

// Decodes on first use and caches the result, so it can raise EInvalidGraphic. The picture owns
// the returned bitmap, and a later assignment or load invalidates the pointer. Null means there is
// no picture.
TBitmap* TJPEGImage::Bitmap() {
  if (FData.empty()) return nullptr;
  if (!FBitmap) FBitmap = DecodeToBitmap(FData);
  return FBitmap.get();
}

// Works on a copy so that the format conversion leaves the source alone. The fields change only
// once encoding has succeeded, and the caller is left to call Changed.
void TJPEGImage::Compress(TBitmap& source) {
  // The source's pixels as 32-bit rows, whatever its format.
  TBitmap copy;
  copy.Assign(&source);
  copy.SetPixelFormat(pf32bit);
  const int width = copy.Width(), height = copy.Height();
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * width * 4], copy.ScanLine(y), static_cast<size_t>(width) * 4);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char message[JMSG_LENGTH_MAX] = {};
  if (!EncodeJpeg(pixels.data(), width, height, FCompressionQuality, out, outSize, message))
    throw EInvalidGraphic(std::string("JPEG error: ") + message);
  FData.assign(reinterpret_cast<const char*>(out), outSize);
  std::free(out);
  FWidth = width;
  FHeight = height;
  FBitmap.reset();
}

void TJPEGImage::Assign(TPersistent* source) {
  if (!source) {
    FData.clear();
    FBitmap.reset();
    FWidth = FHeight = 0;
    Changed();
    return;
  }
  // The quality setting travels with the bytes, but the decoded pixels do not; this object decodes
  // its own when asked.
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
    FData = jpeg->FData;
    FWidth = jpeg->FWidth;
    FHeight = jpeg->FHeight;
    FCompressionQuality = jpeg->FCompressionQuality;
    FBitmap.reset();
    Changed();
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    // A bitmap without pixels clears the picture instead of reaching the encoder, which rejects
    // zero-sized images.
    if (bitmap->Empty()) {
      Assign(nullptr);
      return;
    }
    Compress(*bitmap);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    if (TBitmap* pixels = Bitmap()) bitmap->Assign(pixels);
    else bitmap->Assign(nullptr);
    return;
  }
  TGraphic::AssignTo(dest);
}

// Takes everything from the current position to the end of the stream, so nothing else may follow
// the picture.
void TJPEGImage::LoadFromStream(TStream& stream) {
  const int64_t count = stream.Size() - stream.Position();
  if (count <= 0) throw EInvalidGraphic("JPEG error: no picture data");
  std::string data(static_cast<size_t>(count), '\0');
  stream.ReadBuffer(data.data(), count);
  // Decoded here so that bad data is refused before anything changes.
  std::unique_ptr<TBitmap> bitmap = DecodeToBitmap(data);
  // The size is read before the bitmap is moved into FBitmap, which leaves the local pointer null.
  FWidth = bitmap->Width();
  FHeight = bitmap->Height();
  FData = std::move(data);
  FBitmap = std::move(bitmap);
  Changed();
}

// Writes the held bytes as they are, so loading and saving loses no quality. An empty picture
// writes nothing, and LoadFromStream raises when it finds nothing to read.
void TJPEGImage::SaveToStream(TStream& stream) {
  if (!FData.empty()) stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

// The first draw after an assignment may have to decode, and can therefore raise; an empty picture
// draws nothing.
void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (TBitmap* pixels = Bitmap()) canvas.StretchDraw(rect, pixels);
}
