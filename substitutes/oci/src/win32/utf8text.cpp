// UTF-8 helpers over Win32's case tables.
#include "win32/utf8text.h"

#include "win32/winapi.h"

namespace ocisub {

// Walks UTF-8 text by the length that a character's first byte announces, without checking the
// bytes that follow. A stray byte counts as one character, so the loops always advance, and a
// character cut off by the end of the text keeps the bytes it has. Case mapping converts to
// UTF-16, uses the system's invariant locale and converts back; capitalising words lowers the
// whole text first, then raises single characters.
size_t Utf8Length(char lead) {
  unsigned char c = static_cast<unsigned char>(lead);
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

std::vector<size_t> CharStarts(std::string_view text) {
  std::vector<size_t> out;
  for (size_t i = 0; i < text.size();) {
    out.push_back(i);
    size_t n = Utf8Length(text[i]);
    i = i + n > text.size() ? text.size() : i + n;
  }
  return out;
}

size_t Utf8CharCount(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += Utf8Length(text[i])) ++count;
  return count;
}

size_t Utf8PrefixWithin(std::string_view text, size_t room) {
  size_t end = 0;
  while (end < text.size()) {
    size_t next = end + Utf8Length(text[end]);
    if (next > room) break;
    end = next;
  }
  // A cut-off last character can carry `end` past the text: a lone 0xE2 with room for 5 gives 3,
  // which is brought back to 1.
  return end > text.size() ? text.size() : end;
}

std::vector<std::string> SplitChars(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8Length(text[i]);
    if (i + n > text.size()) n = text.size() - i;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string Utf8Encode(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

uint32_t Utf8Decode(std::string_view text, size_t at) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  size_t n = Utf8Length(text[at]);
  // A character cut off by the end of the text yields its lead byte as the value.
  if (n == 1 || at + n > text.size()) return c;
  // The mask keeps the payload bits of the lead byte, and each following byte adds six: E2 82 AC
  // gives 0x2, 0x82 and then 0x20AC.
  uint32_t cp = c & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return cp;
}

namespace {

std::string MapCase(std::string_view text, DWORD flags) {
  std::wstring wide = Utf8ToWideText(text);
  if (wide.empty()) return {};
  // The first call only measures, because the mapped text may differ in length; the second fills
  // the buffer.
  int n = LCMapStringW(LOCALE_INVARIANT, flags, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  LCMapStringW(LOCALE_INVARIANT, flags, wide.c_str(), static_cast<int>(wide.size()), out.data(), n);
  return WideToUtf8Text(out);
}

}  // namespace

std::string Utf8Upper(std::string_view text) { return MapCase(text, LCMAP_UPPERCASE); }
std::string Utf8Lower(std::string_view text) { return MapCase(text, LCMAP_LOWERCASE); }

std::string Utf8InitCap(std::string_view text) {
  std::vector<std::string> chars = SplitChars(Utf8Lower(text));
  bool start = true;
  std::string out;
  for (const std::string& c : chars) {
    uint32_t cp = Utf8Decode(c, 0);
    // Everything from 0x80 up counts as part of a word, so an accented letter does not start a new
    // one. An apostrophe does end a word: "o'neil" becomes "O'Neil".
    bool alnum = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp >= 0x80;
    out += start && alnum ? Utf8Upper(c) : c;
    start = !alnum;
  }
  return out;
}

}  // namespace ocisub
