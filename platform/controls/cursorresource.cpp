// Cursors kept as the bytes of a .cur file in an RCDATA resource.
#include "platform/controls/cursorresource.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t DWord(const uint8_t* p) { return Word(p) | (static_cast<uint32_t>(Word(p + 2)) << 16); }
} // namespace

HCURSOR CreateCursorFromFileData(const void* data, size_t size) {
  // A .cur file: a 6-byte header (0, type 2, image count), 16-byte entries
  // (width, height, colours, 0, hot spot x and y, image size, image offset),
  // then the images. A cursor resource image is the hot spot followed by the
  // image bytes.
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size < 6 + 16 || Word(bytes) != 0 || Word(bytes + 2) != 2 || Word(bytes + 4) == 0)
    return nullptr;
  const uint8_t* entry = bytes + 6;
  const uint32_t imageSize = DWord(entry + 8), imageOffset = DWord(entry + 12);
  if (imageOffset > size || imageSize > size - imageOffset || imageSize < 40) return nullptr;
  std::vector<uint8_t> image(4 + imageSize);
  std::memcpy(image.data(), entry + 4, 4); // hot spot x, y
  std::memcpy(image.data() + 4, bytes + imageOffset, imageSize);
  const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
  return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), FALSE,
                                                            0x00030000, width, height, LR_DEFAULTCOLOR));
}

HCURSOR LoadCursorResource(HMODULE module, const wchar_t* name) {
  HRSRC info = FindResourceW(module, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!info) return nullptr;
  HGLOBAL handle = LoadResource(module, info);
  const void* data = handle ? LockResource(handle) : nullptr;
  return data ? CreateCursorFromFileData(data, SizeofResource(module, info)) : nullptr;
}
