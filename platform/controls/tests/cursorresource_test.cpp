// Cursors made from .cur file bytes: the image and hot spot are taken, and
// bytes that are not a cursor file give no cursor instead of a bad read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/controls/cursorresource.h"

namespace {

void PutWord(std::vector<uint8_t>& b, uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
void PutDWord(std::vector<uint8_t>& b, uint32_t v) { PutWord(b, v & 0xFFFF); PutWord(b, v >> 16); }

// A 32 x 32 monochrome cursor file with its hot spot at (5, 7).
std::vector<uint8_t> CursorFile() {
  std::vector<uint8_t> image;
  PutDWord(image, 40); PutDWord(image, 32); PutDWord(image, 64); // header, width, height of both masks
  PutWord(image, 1); PutWord(image, 1);                            // planes, bits per pixel
  for (int i = 0; i < 6; ++i) PutDWord(image, 0);
  PutDWord(image, 0); PutDWord(image, 0x00FFFFFF);                 // palette: black, white
  image.insert(image.end(), 128, 0x00);                            // XOR mask
  image.insert(image.end(), 128, 0xF0);                            // AND mask
  std::vector<uint8_t> file;
  PutWord(file, 0); PutWord(file, 2); PutWord(file, 1);
  file.push_back(32); file.push_back(32); file.push_back(0); file.push_back(0);
  PutWord(file, 5); PutWord(file, 7);
  PutDWord(file, static_cast<uint32_t>(image.size())); PutDWord(file, 22);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

TEST(CursorResource, TakesTheImageAndTheHotSpot) {
  const std::vector<uint8_t> file = CursorFile();
  HCURSOR cursor = CreateCursorFromFileData(file.data(), file.size());
  ASSERT_NE(cursor, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 5u);
  EXPECT_EQ(info.yHotspot, 7u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyCursor(cursor);
}

TEST(CursorResource, BytesThatAreNoCursorFileGiveNoCursor) {
  const std::vector<uint8_t> good = CursorFile();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
      {"an icon file", [&] { auto b = good; b[2] = 1; return b; }()},
      {"no images", [&] { auto b = good; b[4] = 0; return b; }()},
      {"image cut short", std::vector<uint8_t>(good.begin(), good.end() - 10)},
      {"image offset past the end", [&] { auto b = good; b[18] = 0xFF; b[19] = 0xFF; return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CreateCursorFromFileData(c.bytes.data(), c.bytes.size()), nullptr);
  }
  EXPECT_EQ(LoadCursorResource(GetModuleHandleW(nullptr), L"NO_SUCH_CURSOR"), nullptr);
}

} // namespace
