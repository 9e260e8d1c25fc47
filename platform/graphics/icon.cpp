// Icons.
#include "platform/graphics/icon.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace {
// Three 16-bit fields: reserved, type and image count.
constexpr size_t DirHeaderSize = 6;
// Four single bytes (width, height, colour count, reserved), two 16-bit fields (planes, bit count)
// and two 32-bit ones (size, offset).
constexpr size_t DirEntrySize = 16;
// Icon files with more images than this are taken as damaged.
constexpr unsigned MaxImages = 256;
// 64 MiB for one image. Offsets are limited to four times that, so an offset plus a size stays
// within 320 MiB and cannot overflow 32 bits.
constexpr uint32_t MaxIconImageBytes = 64u << 20;

[[noreturn]] void InvalidIcon(const std::string& what) { throw EInvalidGraphic("Invalid icon: " + what); }

struct TIconEntry {
  int Width, Height, BitCount;
  uint32_t Size, Offset;
};

// Reads exactly `count` bytes or reports where the stream ended.
void ReadIconExact(TStream& stream, void* buffer, size_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    // A stream may hand over fewer bytes than asked for, so reading goes on until the count is met
    // or nothing more comes.
    int64_t n = stream.Read(p + done, static_cast<int64_t>(count - done));
    if (n <= 0) InvalidIcon("the stream ends " + std::to_string(count - done) + " bytes early");
    done += static_cast<size_t>(n);
  }
}

// The pixels of a bitmap as a bottom-up DIB of `bitCount` bits.
std::string DibBits(HBITMAP bitmap, int width, int height, int bitCount) {
  struct {
    BITMAPINFOHEADER Header;
    // GetDIBits writes a colour table of two entries after the header for a 1-bit image; without
    // this room it would write past the struct.
    RGBQUAD Colors[2];
  } info{};
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = width;
  info.Header.biHeight = height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(bitCount);
  info.Header.biCompression = BI_RGB;
  // DIB rows are padded to 4 bytes: 48 pixels of 1 bit give (48 + 31) / 32 = 2 units, or 8 bytes a
  // row.
  std::string bits(size_t((width * bitCount + 31) / 32) * 4 * height, '\0');
  TScreenDC screen;
  if (GetDIBits(screen, bitmap, 0, height, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == 0)
    RaiseLastOSError("GetDIBits (icon image)");
  return bits;
}
} // namespace

IMPLEMENT_CLASS(TIcon)

TIcon::TIcon() { FTransparent = true; }

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}

// Takes ownership of the handle and destroys the previous one. The file text must belong to this
// handle, because SaveToStream writes it in preference to the image; callers without a file pass
// an empty one.
void TIcon::Replace(HICON handle, std::string file) {
  if (FHandle && FHandle != handle) DestroyIcon(FHandle);
  FHandle = handle;
  FFile = std::move(file);
  FWidth = FHeight = 0;
  if (handle) {
    ICONINFO ii{};
    // GetIconInfo makes new bitmaps that the caller has to delete. If it fails, the size stays 0
    // by 0.
    if (GetIconInfo(handle, &ii)) {
      BITMAP bm{};
      GetObjectW(ii.hbmMask, sizeof bm, &bm);
      FWidth = bm.bmWidth;
      // Without a colour bitmap the mask holds the AND and XOR halves.
      FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      DeleteObject(ii.hbmMask);
    }
  }
  Changed();
}

void TIcon::Assign(TPersistent* source) {
  if (!source) {
    Replace(nullptr, {});
    return;
  }
  if (auto* icon = dynamic_cast<TIcon*>(source)) {
    if (icon == this) return;
    HICON copy = nullptr;
    if (icon->FHandle) {
      // Copied before Replace, so a failure leaves this icon untouched. The file text goes along,
      // and both icons save the same bytes.
      copy = CopyIcon(icon->FHandle);
      if (!copy) RaiseLastOSError("CopyIcon");
    }
    Replace(copy, icon->FFile);
    return;
  }
  inherited::Assign(source);
}

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("The size of an icon cannot be changed"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("The size of an icon cannot be changed"); }

void TIcon::SetHandle(HICON value) {
  if (value == FHandle) return;
  Replace(value, {});
}

HICON TIcon::ReleaseHandle() {
  HICON handle = FHandle;
  // Emptied first, or Replace would destroy the handle that is about to be given to the caller.
  FHandle = nullptr;
  Replace(nullptr, {});
  return handle;
}

// Gathers directory and images in one buffer and decodes the chosen image before Replace is
// called, so an exception on the way leaves the present icon as it was. The stream ends up behind
// the furthest image, not necessarily at its own end.
void TIcon::LoadFromStream(TStream& stream) {
  uint8_t header[DirHeaderSize];
  ReadIconExact(stream, header, sizeof header);
  unsigned reserved = GetField<uint16_t>(header), type = GetField<uint16_t>(header + 2), count = GetField<uint16_t>(header + 4);
  if (reserved != 0 || type != 1)
    InvalidIcon(type == 2 ? "the file holds a cursor" : "the file does not start with an icon directory");
  if (count == 0 || count > MaxImages) InvalidIcon(std::to_string(count) + " images");
  std::string file(reinterpret_cast<const char*>(header), sizeof header);
  file.resize(DirHeaderSize + count * DirEntrySize);
  ReadIconExact(stream, file.data() + DirHeaderSize, count * DirEntrySize);

  std::vector<TIconEntry> entries;
  uint32_t end = static_cast<uint32_t>(file.size());
  for (unsigned i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const uint8_t*>(file.data()) + DirHeaderSize + i * DirEntrySize;
    // A size byte of 0 stands for 256, which does not fit in a byte.
    TIconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, GetField<uint16_t>(e + 6), GetField<uint32_t>(e + 8),
                     GetField<uint32_t>(e + 12)};
    // An image has to start behind the directory, so an offset inside it is refused.
    if (entry.Size == 0 || entry.Size > MaxIconImageBytes || entry.Offset < file.size() ||
        entry.Offset > MaxIconImageBytes * 4)
      InvalidIcon("image " + std::to_string(i) + " has size " + std::to_string(entry.Size) + " at offset " +
              std::to_string(entry.Offset));
    end = std::max(end, entry.Offset + entry.Size);
    entries.push_back(entry);
  }
  // Compared with what the stream holds before the buffer grows, so a damaged size cannot cause a
  // huge allocation. One 16x16 image of 1128 bytes at offset 22 gives an end of 1150 and needs
  // 1128 more bytes.
  int64_t left = stream.Size() - stream.Position();
  if (int64_t(end) - int64_t(file.size()) > left)
    InvalidIcon("the images need " + std::to_string(end) + " bytes, the stream holds " +
            std::to_string(file.size() + left));
  size_t have = file.size();
  file.resize(end);
  ReadIconExact(stream, file.data() + have, end - have);

  // The image of the system's icon size with the most colours, else the largest.
  int wanted = GetSystemMetrics(SM_CXICON);
  const TIconEntry* best = &entries[0];
  // With 32 wanted, a 32-pixel image of 32 bits scores (true, 32, 32) and beats both one of 8
  // bits, (true, 8, 8), and a 48-pixel one, (false, 48, 32).
  auto score = [wanted](const TIconEntry& e) {
    return std::make_tuple(e.Width == wanted, e.Width == wanted ? e.BitCount : e.Width, e.BitCount);
  };
  // The comparison is strict, so of equal images the first in the directory wins.
  for (const TIconEntry& e : entries)
    if (score(e) > score(*best)) best = &e;
  // The buffer starts with the directory, so the offsets in the entries apply to it unchanged.
  auto* bits = reinterpret_cast<BYTE*>(file.data()) + best->Offset;
  HICON icon = CreateIconFromResourceEx(bits, best->Size, TRUE, 0x00030000, best->Width, best->Height, LR_DEFAULTCOLOR);
  if (!icon) InvalidIcon("image of " + std::to_string(best->Width) + "x" + std::to_string(best->Height) + " does not decode");
  Replace(icon, std::move(file));
}

void TIcon::SaveToStream(TStream& stream) {
  if (!FHandle) return;
  if (!FFile.empty()) {
    stream.WriteBuffer(FFile.data(), static_cast<int64_t>(FFile.size()));
    return;
  }
  ICONINFO ii{};
  if (!GetIconInfo(FHandle, &ii)) RaiseLastOSError("GetIconInfo");
  std::string colour, mask;
  try {
    // A 32-bit image and its AND mask; a monochrome icon's mask bitmap
    // holds the AND half over the XOR half.
    if (ii.hbmColor) {
      colour = DibBits(ii.hbmColor, FWidth, FHeight, 32);
      mask = DibBits(ii.hbmMask, FWidth, FHeight, 1);
    } else {
      // The mask bitmap is twice as high as the icon, hence the doubled height.
      std::string both = DibBits(ii.hbmMask, FWidth, FHeight * 2, 1);
      size_t half = both.size() / 2;
      // Bottom-up rows: the XOR half (lower in the bitmap) comes first.
      std::string xorBits = both.substr(0, half);
      mask = both.substr(half);
      // Starts as black with alpha 0; the loop below turns the pixels with a set XOR bit white and
      // leaves their alpha alone.
      colour.assign(size_t(FWidth) * 4 * FHeight, '\0');
      size_t stride = ((FWidth + 31) / 32) * 4;
      // The leftmost pixel is the highest bit: x = 10 is found in byte 1 under 0x80 >> 2 = 0x20.
      for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x)
          if (static_cast<uint8_t>(xorBits[y * stride + x / 8]) & (0x80 >> (x % 8)))
            std::memset(colour.data() + (size_t(y) * FWidth + x) * 4, 0xFF, 3);
    }
  } catch (...) {
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    throw;
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);

  std::string out;
  // For 32x32 this is 40 + 4096 + 128 = 4264 bytes; the mask's rows take 4 bytes each.
  uint32_t imageSize = static_cast<uint32_t>(sizeof(BITMAPINFOHEADER) + colour.size() + mask.size());
  PutField<uint16_t>(out, 0);
  PutField<uint16_t>(out, 1);
  PutField<uint16_t>(out, 1);
  // The reverse of loading: 256 is written as 0.
  out.push_back(static_cast<char>(FWidth < 256 ? FWidth : 0));
  out.push_back(static_cast<char>(FHeight < 256 ? FHeight : 0));
  out.push_back(0);  // colour count: none for 32 bits
  out.push_back(0);
  PutField<uint16_t>(out, 1);
  PutField<uint16_t>(out, 32);
  PutField<uint32_t>(out, imageSize);
  // The only image follows directly after the directory, at 6 + 16 = 22.
  PutField<uint32_t>(out, static_cast<uint32_t>(DirHeaderSize + DirEntrySize));
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = FWidth;
  // The header of an icon image counts the rows of the colour image and of the mask together.
  h.biHeight = FHeight * 2;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  out.append(reinterpret_cast<const char*>(&h), sizeof h);
  out += colour;
  out += mask;
  stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
  if (!FHandle) return;
  // Stretches the icon to the rectangle; DI_NORMAL combines image and mask, so the masked pixels
  // keep what is on the canvas.
  DrawIconEx(canvas.Handle(), rect.Left, rect.Top, FHandle, rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}
