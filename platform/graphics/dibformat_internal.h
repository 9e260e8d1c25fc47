// Device-independent bitmaps: the BMP file format and packed DIBs (bitmap
// resources, the clipboard), read into and written from DIB sections, and
// the standard colour tables. Include after "platform/win32.h".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/win32.h"

class TStream;

// Where DIB bytes come from: exact reads that raise EInvalidGraphic when
// the data ends early, and how many bytes are left to check sizes against.
class TDibSource {
public:
  virtual ~TDibSource() = default;
  virtual void Read(void* buffer, size_t count) = 0;
  virtual uint64_t Remaining() = 0;
  void Skip(uint64_t count);
};

class TMemoryDibSource : public TDibSource {
public:
  TMemoryDibSource(const void* data, size_t size) : FData(static_cast<const uint8_t*>(data)), FSize(size) {}
  void Read(void* buffer, size_t count) override;
  uint64_t Remaining() override { return FSize - FPos; }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

class TStreamDibSource : public TDibSource {
public:
  explicit TStreamDibSource(TStream& stream) : FStream(stream) {}
  void Read(void* buffer, size_t count) override;
  uint64_t Remaining() override;

private:
  TStream& FStream;
};

// The colour table a new bitmap of `bitCount` (1, 4 or 8) bits starts with:
// black and white; the 16 VGA colours; those, a 6x6x6 colour cube and 24 greys.
std::vector<RGBQUAD> StandardColorTable(int bitCount);

// A new bottom-up DIB section. `masks` (red, green, blue) makes a
// BI_BITFIELDS section of 16 or 32 bits; `table` fills the colour table of
// 8 bits or fewer (the standard one when empty). Pixels start as zero.
HBITMAP CreateDibSection(int width, int height, int bitCount, const uint32_t* masks = nullptr,
                         const std::vector<RGBQUAD>& table = {});
// The pixel format a bitmap handle has.
TPixelFormat PixelFormatOf(HBITMAP bitmap);
int BitCountOf(TPixelFormat format);

// Reads a packed DIB (info header, colour table, pixels) into a new DIB
// section of the same format. `bitsOffset`, when not zero, is where the
// pixels start counted from the info header (a BMP file's bfOffBits - 14).
HBITMAP ReadDib(TDibSource& source, uint64_t bitsOffset = 0);
// Reads a BMP file (file header, then a packed DIB).
HBITMAP ReadBitmapFile(TDibSource& source);
// The packed DIB of a bitmap (a DIB section keeps its format; a device
// bitmap is written with 32 bits, or 1 when monochrome). The bitmap must
// not be selected into a device context.
std::string WriteDib(HBITMAP bitmap);
std::string WriteBitmapFile(HBITMAP bitmap);

// The colour table of a DIB section of 8 bits or fewer (empty otherwise).
std::vector<RGBQUAD> ColorTableOf(HBITMAP bitmap);
// A copy of a bitmap of the same kind: a DIB section gets the same format,
// masks, colour table and pixels; a device bitmap stays a device bitmap.
// The bitmap must not be selected into a device context.
HBITMAP CopyBitmapHandle(HBITMAP bitmap);
