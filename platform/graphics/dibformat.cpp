// Device-independent bitmaps: BMP files and packed DIBs.
#include "platform/graphics/dibformat_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/rtl/exceptions.h"

namespace {
// Bigger images than this are refused before any memory is taken for them.
constexpr uint64_t MaxImageBytes = uint64_t(1) << 30;

// Channel masks in the order red, green, blue. The 555 and 888 sets are what BI_RGB already means
// at 16 and 32 bits, so the code treats a bitmap with those masks like one without any; 565 must
// be spelled out.
constexpr uint32_t Masks555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr uint32_t DibMasks565[3] = {0xF800, 0x07E0, 0x001F};
constexpr uint32_t Masks888[3] = {0xFF0000, 0x00FF00, 0x0000FF};

[[noreturn]] void Invalid(const std::string& what) { throw EInvalidGraphic("Invalid bitmap: " + what); }

// Bytes in one row, padded to a multiple of four as DIBs require. Ten pixels at 24 bits are 240
// bits: (240 + 31) / 32 = 8 words, so 32 bytes of which 30 carry pixels.
uint64_t StrideOf(int64_t width, int bitCount) { return ((uint64_t(width) * bitCount + 31) / 32) * 4; }

bool SameMasks(const uint32_t* a, const uint32_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A BITMAPINFO with room for the masks or a full colour table.
struct TDibInfo {
  // The two members must stay in this order with nothing between them, since Info() hands the
  // struct to GDI as a BITMAPINFO, whose colours follow the header. For BI_BITFIELDS the first
  // three entries hold the masks instead.
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};
} // namespace

// --- Sources -----------------------------------------------------------------------

void TDibSource::Skip(uint64_t count) {
  // Moves on by reading and dropping blocks, so a source needs only Read, and data that ends too
  // soon is reported by Read itself.
  uint8_t buffer[512];
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, sizeof buffer));
    Read(buffer, n);
    count -= n;
  }
}

void TMemoryDibSource::Read(void* buffer, size_t count) {
  // Written as a subtraction because FPos + count could wrap for a huge count. FPos never passes
  // FSize here, so the difference cannot go below zero, and a refused read moves nothing.
  if (count > FSize - FPos)
    Invalid("the data ends after " + std::to_string(FSize) + " bytes, " + std::to_string(count) +
            " more were expected at offset " + std::to_string(FPos));
  std::memcpy(buffer, FData + FPos, count);
  FPos += count;
}

void TStreamDibSource::Read(void* buffer, size_t count) {
  int64_t start = FStream.Position();
  auto* p = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  // A stream may deliver less than was asked for, so the loop goes on until everything is there; a
  // result of zero or less means the end.
  while (done < count) {
    int64_t n = FStream.Read(p + done, static_cast<int64_t>(count - done));
    if (n <= 0)
      Invalid("the stream ends at offset " + std::to_string(start + static_cast<int64_t>(done)) + ", " +
              std::to_string(count - done) + " more bytes were expected");
    done += static_cast<size_t>(n);
  }
}

uint64_t TStreamDibSource::Remaining() {
  int64_t rest = FStream.Size() - FStream.Position();
  // A position beyond the end counts as nothing left, where a plain cast would give a huge number.
  return rest > 0 ? static_cast<uint64_t>(rest) : 0;
}

// --- Formats and tables ---------------------------------------------------------------

std::vector<RGBQUAD> StandardColorTable(int bitCount) {
  // The entries are red, green, blue, while RGBQUAD starts with blue; `add` does the swap.
  static const uint8_t vga[16][3] = {
      {0, 0, 0},       {0x80, 0, 0},    {0, 0x80, 0},    {0x80, 0x80, 0},
      {0, 0, 0x80},    {0x80, 0, 0x80}, {0, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
      {0x80, 0x80, 0x80}, {0xFF, 0, 0}, {0, 0xFF, 0},    {0xFF, 0xFF, 0},
      {0, 0, 0xFF},    {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
  std::vector<RGBQUAD> table;
  auto add = [&table](int r, int g, int b) {
    table.push_back(RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0});
  };
  if (bitCount == 1) {
    add(0, 0, 0);
    add(0xFF, 0xFF, 0xFF);
  } else if (bitCount == 4 || bitCount == 8) {
    for (const auto& c : vga) add(c[0], c[1], c[2]);
    // The 8-bit table is the 16 colours above, a 6x6x6 cube with steps of 51 (0 to 255) and 24
    // greys from 10 to 240: 16 + 216 + 24 = 256 entries.
    if (bitCount == 8) {
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
      for (int i = 1; i <= 24; ++i) add(i * 10, i * 10, i * 10);
    }
  }
  // Empty for depths above 8 bits, which have no table.
  return table;
}

HBITMAP CreateDibSection(int width, int height, int bitCount, const uint32_t* masks,
                         const std::vector<RGBQUAD>& table) {
  TDibInfo info;
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = width;
  // A positive height makes the section bottom-up. ReadDib and CopyBitmapHandle rely on this when
  // they place rows. The caller owns the returned handle.
  info.Header.biHeight = height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(bitCount);
  info.Header.biCompression = BI_RGB;
  if (masks && (bitCount == 16 || bitCount == 32)) {
    info.Header.biCompression = BI_BITFIELDS;
    std::memcpy(info.Colors, masks, 3 * sizeof(uint32_t));
  } else if (bitCount <= 8) {
    // An empty table means the standard one. Resizing to exactly 2^bitCount entries pads a short
    // table with black and keeps the copy inside the 256 entries of info.Colors.
    std::vector<RGBQUAD> colors = table.empty() ? StandardColorTable(bitCount) : table;
    colors.resize(size_t(1) << bitCount);
    std::copy(colors.begin(), colors.end(), info.Colors);
  }
  // The pixel address is not handed out; callers get it from GetObjectW as dsBm.bmBits.
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap)
    RaiseLastOSError("CreateDIBSection (" + std::to_string(width) + "x" + std::to_string(height) + ", " +
                     std::to_string(bitCount) + " bits)");
  return bitmap;
}

int BitCountOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    // 15 and 16 bit formats both take 16 bits per pixel and differ only in their masks. Formats
    // without a depth of their own give 0.
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

TPixelFormat PixelFormatOf(HBITMAP bitmap) {
  DIBSECTION ds{};
  // GetObjectW fills a whole DIBSECTION only for DIB sections; for a device-dependent bitmap it
  // returns the smaller size of BITMAP, which is how the two are told apart here and below.
  if (GetObjectW(bitmap, sizeof ds, &ds) != sizeof ds) return pfDevice;
  switch (ds.dsBmih.biBitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
      // 16 bits without masks means 555, so both spellings give pf15bit. Only exact 565 masks give
      // pf16bit.
      if (ds.dsBmih.biCompression == BI_RGB || SameMasks(reinterpret_cast<const uint32_t*>(ds.dsBitfields), Masks555)) return pf15bit;
      return SameMasks(reinterpret_cast<const uint32_t*>(ds.dsBitfields), DibMasks565) ? pf16bit : pfCustom;
    case 24: return pf24bit;
    case 32:
      return ds.dsBmih.biCompression == BI_RGB || SameMasks(reinterpret_cast<const uint32_t*>(ds.dsBitfields), Masks888) ? pf32bit : pfCustom;
    default: return pfCustom;
  }
}

// --- Reading ---------------------------------------------------------------------------

HBITMAP ReadDib(TDibSource& source, uint64_t bitsOffset) {
  // 124 bytes is the largest header size accepted below. The size field is checked before the rest
  // is read, so headerSize - 4 bytes always fit behind the first four.
  uint8_t header[124]{};
  source.Read(header, 4);
  uint32_t headerSize = GetField<uint32_t>(header);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
      headerSize != 64 && headerSize != 108 && headerSize != 124)
    Invalid("unknown info header size " + std::to_string(headerSize));
  source.Read(header + 4, headerSize - 4);
  // Counts the bytes taken since the start of the info header, the same origin as bitsOffset, so
  // that the two can be compared later.
  uint64_t consumed = headerSize;

  int64_t width, height;
  int bitCount;
  uint32_t compression = BI_RGB, sizeImage = 0, colorsUsed = 0;
  int planes;
  // The 12-byte header has 16-bit unsigned sizes, no compression field and colour entries of three
  // bytes instead of four.
  bool core = headerSize == 12;
  if (core) {
    width = GetField<uint16_t>(header + 4);
    height = GetField<uint16_t>(header + 6);
    planes = GetField<uint16_t>(header + 8);
    bitCount = GetField<uint16_t>(header + 10);
  } else {
    width = GetField<int32_t>(header + 4);
    height = GetField<int32_t>(header + 8);
    planes = GetField<uint16_t>(header + 12);
    bitCount = GetField<uint16_t>(header + 14);
    compression = GetField<uint32_t>(header + 16);
    sizeImage = GetField<uint32_t>(header + 20);
    colorsUsed = GetField<uint32_t>(header + 32);
  }
  if (planes != 1) Invalid(std::to_string(planes) + " colour planes, expected 1");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    Invalid("unsupported bit count " + std::to_string(bitCount));
  if (width <= 0 || height == 0)
    Invalid("size " + std::to_string(width) + "x" + std::to_string(height));
  // A negative height means the first row stored is the top one. Height is 64 bits wide here, so
  // even the lowest 32-bit value can be negated.
  bool topDown = height < 0;
  if (topDown) height = -height;

  uint32_t masks[3]{};
  bool rle = false;
  switch (compression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
      // Run-length data must match its depth (RLE8 with 8 bits, RLE4 with 4) and cannot be
      // top-down.
      if (bitCount != (compression == BI_RLE8 ? 8 : 4) || topDown)
        Invalid("run-length compression with " + std::to_string(bitCount) + " bits" +
                (topDown ? " top-down" : ""));
      rle = true;
      break;
    case BI_BITFIELDS:
      if (bitCount != 16 && bitCount != 32) Invalid("bit fields with " + std::to_string(bitCount) + " bits");
      // Behind a 40-byte header the masks are separate data and add 12 bytes to the count; longer
      // headers hold them at offset 40 and they have been read already.
      if (headerSize == 40) {
        source.Read(masks, sizeof masks);
        consumed += sizeof masks;
      } else {
        std::memcpy(masks, header + 40, sizeof masks);
      }
      if (!masks[0] || !masks[1] || !masks[2]) Invalid("an empty colour mask");
      break;
    default: Invalid("unsupported compression " + std::to_string(compression));
  }

  // The colour table: required up to 8 bits, optional (and unused) above.
  std::vector<RGBQUAD> table;
  uint64_t tableEntries = colorsUsed;
  if (bitCount <= 8) {
    uint64_t full = uint64_t(1) << bitCount;
    // Zero means a full table, and the 12-byte header has no count at all. With 4 bits, 0 gives 16
    // entries, 10 stays 10, and 17 is refused.
    if (tableEntries == 0 || core) tableEntries = full;
    if (tableEntries > full)
      Invalid(std::to_string(colorsUsed) + " colours for " + std::to_string(bitCount) + " bits");
  }
  uint64_t entrySize = core ? 3 : 4;
  // Checked before the vector is allocated, so a false count in the header cannot ask for more
  // memory than the source has data.
  if (tableEntries * entrySize > source.Remaining())
    Invalid("a colour table of " + std::to_string(tableEntries) + " entries with " +
            std::to_string(source.Remaining()) + " bytes left");
  if (bitCount <= 8) {
    std::vector<uint8_t> raw(tableEntries * entrySize);
    source.Read(raw.data(), raw.size());
    for (uint64_t i = 0; i < tableEntries; ++i) {
      const uint8_t* e = raw.data() + i * entrySize;
      table.push_back(RGBQUAD{e[0], e[1], e[2], 0});
    }
  } else {
    // Above 8 bits a table is only a hint, but its bytes still lie before the pixels and must be
    // passed over.
    source.Skip(tableEntries * entrySize);
  }
  consumed += tableEntries * entrySize;

  // Zero means the pixels follow the headers directly. Otherwise any gap is skipped, and an offset
  // inside what has been read is an error, as the source only moves forward. The message adds 14
  // to give the offset as it stands in the file.
  if (bitsOffset) {
    if (bitsOffset < consumed)
      Invalid("the pixels start at " + std::to_string(bitsOffset + 14) + ", inside the headers");
    source.Skip(bitsOffset - consumed);
  }

  uint64_t stride = StrideOf(width, bitCount);
  // The product fits in 64 bits even at the extremes: a stride just under 2^33 times a height of
  // 2^31 stays below 2^64. The width limit, 67108863, keeps width times 32 bits within a signed
  // 32-bit number.
  uint64_t imageBytes = stride * static_cast<uint64_t>(height);
  if (imageBytes > MaxImageBytes || width > 0x7FFFFFFF / 32)
    Invalid("size " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
  // The length of run-length data cannot be worked out from the size of the image, so the header
  // must state it. For other data the computed size counts and sizeImage is ignored.
  uint64_t dataBytes = rle ? sizeImage : imageBytes;
  if (rle && dataBytes == 0) Invalid("run-length data without a size");
  if (dataBytes > source.Remaining())
    Invalid(std::to_string(dataBytes) + " bytes of pixels expected, " + std::to_string(source.Remaining()) +
            " present");

  // Masks that say no more than BI_RGB does are dropped, so the section is made as a plain 16 or
  // 32 bit one.
  const uint32_t* sectionMasks = compression == BI_BITFIELDS ? masks : nullptr;
  if (sectionMasks && bitCount == 16 && SameMasks(masks, Masks555)) sectionMasks = nullptr;
  if (sectionMasks && bitCount == 32 && SameMasks(masks, Masks888)) sectionMasks = nullptr;
  HBITMAP bitmap = CreateDibSection(static_cast<int>(width), static_cast<int>(height), bitCount,
                                    sectionMasks, table);
  // From here until the return the handle belongs to this function, so a failed read or decode
  // must delete it before the exception goes on.
  try {
    DIBSECTION ds{};
    GetObjectW(bitmap, sizeof ds, &ds);
    auto* bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    // GDI does the decoding: the compressed bytes, described by a header of their own with the
    // same colour table, are set into the uncompressed section. A result of 0 lines counts as bad
    // data.
    if (rle) {
      std::vector<uint8_t> data(dataBytes);
      source.Read(data.data(), data.size());
      TDibInfo info;
      info.Header.biSize = sizeof(BITMAPINFOHEADER);
      info.Header.biWidth = static_cast<LONG>(width);
      info.Header.biHeight = static_cast<LONG>(height);
      info.Header.biPlanes = 1;
      info.Header.biBitCount = static_cast<WORD>(bitCount);
      info.Header.biCompression = compression;
      info.Header.biSizeImage = static_cast<DWORD>(dataBytes);
      std::copy(table.begin(), table.end(), info.Colors);
      TScreenDC screen;
      if (SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), data.data(), info.Info(), DIB_RGB_COLORS) == 0)
        Invalid("run-length data that does not decode");
    } else if (!topDown) {
      // File and section are both bottom-up with the same stride, so the pixels are read in one
      // piece straight into the section.
      source.Read(bits, static_cast<size_t>(imageBytes));
    } else {
      // Top-down rows are put in from the other end: with a height of 3, the first row read goes
      // to row 2 of the section.
      for (int64_t row = 0; row < height; ++row)
        source.Read(bits + (height - 1 - row) * stride, static_cast<size_t>(stride));
    }
  } catch (...) {
    DeleteObject(bitmap);
    throw;
  }
  return bitmap;
}

HBITMAP ReadBitmapFile(TDibSource& source) {
  uint8_t fileHeader[14];
  source.Read(fileHeader, sizeof fileHeader);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') {
    char found[8];
    std::snprintf(found, sizeof found, "%02X %02X", fileHeader[0], fileHeader[1]);
    Invalid(std::string("the file starts with bytes ") + found + ", not \"BM\"");
  }
  uint32_t offBits = GetField<uint32_t>(fileHeader + 10);
  // The file counts the pixel offset from its own start, ReadDib from the info header after these
  // 14 bytes. The usual 54 of a 24-bit file becomes 40, just the header size. An offset below 14
  // is passed as 0, "directly after the headers".
  return ReadDib(source, offBits >= 14 ? offBits - 14 : 0);
}

// --- Writing ---------------------------------------------------------------------------

std::string WriteDib(HBITMAP bitmap) {
  // GDI may hold back drawing in a batch; without the flush the pixel memory read below could miss
  // the latest output.
  GdiFlush();
  DIBSECTION ds{};
  bool isDib = GetObjectW(bitmap, sizeof ds, &ds) == sizeof ds;
  // Second try for a device-dependent bitmap, which fills only the BITMAP part. What fails this
  // too is not a bitmap.
  if (!isDib && GetObjectW(bitmap, sizeof(BITMAP), &ds.dsBm) != sizeof(BITMAP))
    throw EInvalidGraphic("Cannot write a bitmap: the handle is not a bitmap");
  int width = ds.dsBm.bmWidth, height = ds.dsBm.bmHeight;
  // A device-dependent bitmap is written with 1 bit if it is monochrome and with 32 bits
  // otherwise, whatever the depth of the device.
  int bitCount = isDib ? ds.dsBmih.biBitCount : (ds.dsBm.bmBitsPixel == 1 ? 1 : 32);
  uint64_t stride = StrideOf(width, bitCount);

  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  // The output is always bottom-up; rows of a top-down section are turned round further down.
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(stride * height);

  // Stays null unless the masks say something BI_RGB does not, such as 565. It points into `ds`,
  // which lives until the masks are written out.
  const uint32_t* masks = nullptr;
  if (isDib && ds.dsBmih.biCompression == BI_BITFIELDS &&
      !(bitCount == 16 && SameMasks(reinterpret_cast<const uint32_t*>(ds.dsBitfields), Masks555)) &&
      !(bitCount == 32 && SameMasks(reinterpret_cast<const uint32_t*>(ds.dsBitfields), Masks888))) {
    h.biCompression = BI_BITFIELDS;
    masks = reinterpret_cast<const uint32_t*>(ds.dsBitfields);
  }

  std::vector<RGBQUAD> table;
  std::string pixels(stride * height, '\0');
  if (isDib) {
    if (bitCount <= 8) {
      table.resize(size_t(1) << bitCount);
      // GetDIBColorTable reads from the bitmap selected in a DC, so the section is selected into a
      // memory DC for the call. Entries it does not deliver are set to black.
      TMemoryDC dc;
      TSelection select(dc, bitmap);
      UINT got = GetDIBColorTable(dc, 0, static_cast<UINT>(table.size()), table.data());
      if (got < table.size()) std::fill(table.begin() + got, table.end(), RGBQUAD{});
    }
    const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    // The sign in dsBmih tells the row order, since bmHeight does not. Bottom-up pixels are copied
    // whole, top-down ones row by row in reverse.
    if (ds.dsBmih.biHeight > 0) {
      std::memcpy(pixels.data(), bits, pixels.size());
    } else {
      for (int row = 0; row < height; ++row)
        std::memcpy(pixels.data() + (height - 1 - row) * stride, bits + row * stride, stride);
    }
  } else {
    TDibInfo info;
    info.Header = h;
    if (bitCount == 1) {
      table = StandardColorTable(1);
      std::copy(table.begin(), table.end(), info.Colors);
    }
    TScreenDC screen;
    if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), info.Info(), DIB_RGB_COLORS) == 0)
      RaiseLastOSError("GetDIBits (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    // GetDIBits also writes the two colours it used behind the header, and these replace the
    // standard pair so that the table matches the pixels.
    if (bitCount == 1) std::copy(info.Colors, info.Colors + 2, table.begin());
  }

  // The order is fixed by the format: header, masks if there are any, colour table, pixels.
  // WriteBitmapFile works out the pixel offset from this same layout.
  std::string out;
  out.append(reinterpret_cast<const char*>(&h), sizeof h);
  if (masks) out.append(reinterpret_cast<const char*>(masks), 3 * sizeof(uint32_t));
  out.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(RGBQUAD));
  out += pixels;
  return out;
}

std::string WriteBitmapFile(HBITMAP bitmap) {
  std::string dib = WriteDib(bitmap);
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  // Must agree with what WriteDib put before the pixels. With the 14 bytes of the file header, 24
  // bits give 14 + 40 = 54, 565 masks 66, and 8 bits 14 + 40 + 1024 = 1078.
  size_t headers = sizeof(BITMAPINFOHEADER) + (h->biCompression == BI_BITFIELDS ? 12 : 0) +
                   (h->biBitCount <= 8 ? (size_t(1) << h->biBitCount) * sizeof(RGBQUAD) : 0);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfSize = static_cast<DWORD>(sizeof fh + dib.size());
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + headers);
  std::string out(reinterpret_cast<const char*>(&fh), sizeof fh);
  out += dib;
  return out;
}

// --- Copies ---------------------------------------------------------------------------

std::vector<RGBQUAD> ColorTableOf(HBITMAP bitmap) {
  DIBSECTION ds{};
  // Only DIB sections of up to 8 bits have a table; everything else gives an empty one, which
  // CopyBitmapHandle can pass on because CreateDibSection ignores the table above 8 bits.
  if (GetObjectW(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBmih.biBitCount > 8) return {};
  TDibInfo info;
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = ds.dsBm.bmWidth;
  info.Header.biHeight = ds.dsBm.bmHeight;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = ds.dsBmih.biBitCount;
  info.Header.biCompression = BI_RGB;
  TScreenDC screen;
  // Without a pixel buffer GetDIBits fills in the header and the colour table.
  if (GetDIBits(screen, bitmap, 0, 0, nullptr, info.Info(), DIB_RGB_COLORS) == 0)
    RaiseLastOSError("GetDIBits (colour table)");
  // Always the full 2^bits entries, 16 for a 4-bit bitmap.
  return std::vector<RGBQUAD>(info.Colors, info.Colors + (size_t(1) << ds.dsBmih.biBitCount));
}

// A DIB section is copied to a new section with the same depth, masks and colours; a
// device-dependent bitmap is copied by drawing. The caller owns the copy.
HBITMAP CopyBitmapHandle(HBITMAP bitmap) {
  GdiFlush();
  DIBSECTION ds{};
  if (GetObjectW(bitmap, sizeof ds, &ds) == sizeof ds) {
    // Negative for a top-down section. The copy is made with the positive height and so is
    // bottom-up, which is why such rows are reversed below.
    int height = std::abs(ds.dsBmih.biHeight);
    const uint32_t* masks = ds.dsBmih.biCompression == BI_BITFIELDS ? reinterpret_cast<const uint32_t*>(ds.dsBitfields) : nullptr;
    HBITMAP copy = CreateDibSection(ds.dsBm.bmWidth, height, ds.dsBmih.biBitCount, masks, ColorTableOf(bitmap));
    DIBSECTION target{};
    GetObjectW(copy, sizeof target, &target);
    uint64_t stride = StrideOf(ds.dsBm.bmWidth, ds.dsBmih.biBitCount);
    auto* to = static_cast<uint8_t*>(target.dsBm.bmBits);
    const auto* from = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    if (ds.dsBmih.biHeight > 0) {
      std::memcpy(to, from, stride * height);
    } else {
      for (int row = 0; row < height; ++row) std::memcpy(to + (height - 1 - row) * stride, from + row * stride, stride);
    }
    return copy;
  }
  BITMAP bm{};
  if (GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm) throw EInvalidGraphic("Cannot copy a bitmap: the handle is not a bitmap");
  HBITMAP copy;
  // A monochrome bitmap needs a monochrome copy; CreateCompatibleBitmap on the screen DC would
  // give the screen's colour format.
  if (bm.bmBitsPixel == 1) {
    copy = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  } else {
    TScreenDC screen;
    copy = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
  }
  if (!copy) RaiseLastOSError("CreateBitmap (copy of " + std::to_string(bm.bmWidth) + "x" + std::to_string(bm.bmHeight) + ")");
  TMemoryDC from, to;
  // Declared after the DCs so that the selections are destroyed first, while the DCs they refer to
  // still exist.
  TSelection a(from, bitmap), b(to, copy);
  BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
  return copy;
}
