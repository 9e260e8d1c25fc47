// Transparent copies.
#include "platform/graphics/transparency_internal.h"

#include <cstdint>
#include <vector>

#include "platform/graphics/gdi_internal.h"
#include "platform/rtl/exceptions.h"

HBITMAP CreateMaskBitmap(HBITMAP image, COLORREF transparent) {
  BITMAP bm{};
  if (GetObjectW(image, sizeof bm, &bm) != sizeof bm) throw EInvalidGraphic("Cannot make a mask: not a bitmap");
  int width = bm.bmWidth, height = bm.bmHeight;
  // Read the pixels as 32-bit top-down rows: every format converts exactly.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(size_t(width) * height);
  {
    TScreenDC screen;
    if (GetDIBits(screen, image, 0, height, pixels.data(), &info, DIB_RGB_COLORS) == 0)
      RaiseLastOSError("GetDIBits (mask of " + std::to_string(width) + "x" + std::to_string(height) + ")");
  }
  // 32-bit pixels read as 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
  uint32_t key = (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
  // Monochrome device bitmaps take rows padded to 16 bits, first pixel in the high bit.
  size_t stride = ((size_t(width) + 15) / 16) * 2;
  std::vector<uint8_t> bits(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels.data() + size_t(y) * width;
    uint8_t* out = bits.data() + stride * y;
    for (int x = 0; x < width; ++x)
      if ((row[x] & 0xFFFFFF) == key) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  HBITMAP mask = CreateBitmap(width, height, 1, 1, bits.data());
  if (!mask) RaiseLastOSError("CreateBitmap (mask)");
  return mask;
}

namespace {
// dest = source where the mask is 0, dest unchanged where it is 1, done as
// dest ^= source; dest &= mask; dest ^= source. Monochrome-to-colour copies
// turn 0 bits into the text colour and 1 bits into the background colour,
// so those are black and white meanwhile.
void MaskedCopy(HDC dest, const TRect& d, HDC source, const TRect& s, HDC mask) {
  COLORREF oldText = SetTextColor(dest, RGB(0, 0, 0));
  COLORREF oldBack = SetBkColor(dest, RGB(255, 255, 255));
  int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
  int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  StretchBlt(dest, d.Left, d.Top, dw, dh, source, s.Left, s.Top, sw, sh, SRCINVERT);
  StretchBlt(dest, d.Left, d.Top, dw, dh, mask, s.Left, s.Top, sw, sh, SRCAND);
  StretchBlt(dest, d.Left, d.Top, dw, dh, source, s.Left, s.Top, sw, sh, SRCINVERT);
  SetStretchBltMode(dest, oldMode);
  SetBkColor(dest, oldBack);
  SetTextColor(dest, oldText);
}

bool CanReadBack(HDC dc) {
  DWORD type = GetObjectType(dc);
  return type == OBJ_MEMDC || type == OBJ_DC;
}
} // namespace

void TransparentStretchBlt(HDC dest, const TRect& d, HDC source, const TRect& s, HDC mask) {
  int w = d.Width(), h = d.Height();
  // On a screen or memory surface, compose off-screen so that the
  // intermediate steps never show; a metafile or printer records them.
  if (w <= 0 || h <= 0 || !CanReadBack(dest)) {
    MaskedCopy(dest, d, source, s, mask);
    return;
  }
  HBITMAP work = CreateCompatibleBitmap(dest, w, h);
  if (!work) RaiseLastOSError("CreateCompatibleBitmap (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  {
    TMemoryDC workDC(dest);
    TSelection select(workDC, work);
    BitBlt(workDC, 0, 0, w, h, dest, d.Left, d.Top, SRCCOPY);
    MaskedCopy(workDC, TRect{0, 0, w, h}, source, s, mask);
    BitBlt(dest, d.Left, d.Top, w, h, workDC, 0, 0, SRCCOPY);
  }
  DeleteObject(work);
}
