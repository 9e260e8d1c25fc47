// The memo's column helpers.
#include "memo/memocolumns.h"

#include <algorithm>

#include "platform/rtl/strings.h"
#include "memo/namespace.h"

namespace tarnel::memo {

namespace memocolumns {

namespace {
// The length of the leading ASCII run: within it bytes and columns agree.
size_t AsciiPrefix(std::string_view s, size_t limit) {
  size_t n = std::min(limit, s.size());
  size_t i = 0;
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}
} // namespace

size_t CharBytes(std::string_view s, size_t i) {
  size_t j = i;
  Utf8Next(s, j);
  return j - i;
}

int Count(std::string_view s) {
  size_t i = AsciiPrefix(s, s.size());
  int n = static_cast<int>(i);
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80)
      ++i;
    else
      Utf8Next(s, i);
    ++n;
  }
  return n;
}

size_t ByteOf(std::string_view s, int column) {
  if (column <= 0) return 0;
  size_t want = static_cast<size_t>(column);
  size_t i = AsciiPrefix(s, want);
  // The ASCII run reaches the column, so the byte index equals it. Otherwise the walk goes on from
  // the end of the run: in "aéb" column 2 starts at byte 3, because é takes two bytes.
  if (i == want) return i;
  size_t n = i;
  while (i < s.size() && n < want) {
    if (static_cast<unsigned char>(s[i]) < 0x80)
      ++i;
    else
      Utf8Next(s, i);
    ++n;
  }
  return i;
}

std::string_view Slice(std::string_view s, int column, int count) {
  size_t a = ByteOf(s, column);
  // ByteOf never exceeds the size, so this gives a valid empty view even for a column past the
  // end.
  if (count <= 0) return s.substr(a, 0);
  // The count is measured from `a`, so the front of the line is not walked twice.
  size_t b = a + ByteOf(s.substr(a), count);
  return s.substr(a, b - a);
}

std::string_view From(std::string_view s, int column) { return s.substr(ByteOf(s, column)); }

std::string_view Before(std::string_view s, int column) { return s.substr(0, ByteOf(s, column)); }

char32_t At(std::string_view s, int column) {
  size_t i = ByteOf(s, column);
  if (i >= s.size()) return 0;
  return Utf8Next(s, i);
}

void PadTo(std::string& s, int column) {
  int n = Count(s);
  // A space is one byte and one column, so the missing columns equal the bytes to append.
  if (n < column) s.append(static_cast<size_t>(column - n), ' ');
}

std::string ExpandTabs(std::string_view s, int tabSize) {
  if (s.find('\t') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    // A negative tab size counts as 0, which removes the tabs.
    if (c == '\t')
      out.append(static_cast<size_t>(std::max(tabSize, 0)), ' ');
    else
      out.push_back(c);
  }
  return out;
}

std::string_view TrimRight(std::string_view s) {
  // The unsigned cast keeps the bytes of non-ASCII characters above the space; as negative chars
  // they would be trimmed away.
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return s.substr(0, n);
}

} // namespace memocolumns

}  // namespace tarnel::memo
