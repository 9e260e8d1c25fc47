// Characters as the masks see them.
#include "editors/masks/maskcharacters.h"

#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Windows-1251 codes 0x80..0xBF (0x98 holds no character); 0xC0..0xFF are
// U+0410..U+044F in order.
constexpr char32_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFF, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

bool cxIsMaskBlankChar(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r' || c == 0;
}

// Tests bytes without decoding them: in UTF-8 the parts of a longer character are all 0x80 or
// above, so none can match a blank.
bool cxIsMaskTextBlank(std::string_view text) {
  for (char c : text)
    if (!cxIsMaskBlankChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Worked places: U+0410 gives 0xC0 and U+044F gives 0xC0 + 0x3F = 0xFF. U+0401 sits at index 40 of
// the table and gives 0xA8, so it falls outside a range from U+0410 to U+044F.
unsigned cxMaskCharOrder(char32_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
  for (unsigned i = 0; i < 64; ++i)
    if (kHighHalf[i] == c) return 0x80 + i;
  // The offset keeps such characters clear of the 8-bit places: U+00C0 gives 0x1C0, not the 0xC0
  // that belongs to U+0410.
  return 0x100 + static_cast<unsigned>(c);
}

char32_t cxMaskCharFrom1251(unsigned char code) {
  if (code < 0x80) return code;
  if (code >= 0xC0) return 0x0410 + (code - 0xC0);
  // Only 0x80..0xBF gets here, which keeps the index within 0..63; 0x98 yields 0xFFFF.
  return kHighHalf[code - 0x80];
}

char32_t cxMaskUpperChar(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 32 : c;
  // A character above U+FFFF does not fit the single UTF-16 unit converted below, so it comes back
  // unchanged.
  if (c > 0xFFFF) return c;
  wchar_t w = static_cast<wchar_t>(c);
  CharUpperBuffW(&w, 1);
  return static_cast<char32_t>(w);
}

std::vector<char32_t> cxMaskChars(std::string_view text) {
  std::vector<char32_t> chars;
  chars.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) chars.push_back(Utf8Next(text, i));
  return chars;
}

std::string cxMaskText(const std::vector<char32_t>& chars) {
  std::string text;
  text.reserve(chars.size());
  for (char32_t c : chars) text += CodePointToUtf8(c);
  return text;
}

std::string cxMaskCharText(char32_t c) { return CodePointToUtf8(c); }

}  // namespace tarnel::editors
