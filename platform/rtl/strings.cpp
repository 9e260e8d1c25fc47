// Text routines over UTF-8 std::string.
#include "platform/rtl/strings.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/win32.h"

namespace {
// Only a-z change; bytes from 0x80 up pass through, so multi-byte UTF-8 sequences survive case
// mapping intact.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
} // namespace

// Classifies by the lead byte alone. Continuation bytes (0x80-0xBF) and bytes from 0xF8 up also
// give 1, so a length of 1 does not mean ASCII: Utf8Next tells the two apart by testing for 0x80.
int Utf8CharLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// Decodes the code point at `i` and moves `i` past it; `i` must be below s.size(). Malformed input
// gives U+FFFD, and `i` still advances by at least one byte, which is what lets the loops built on
// this function end.
char32_t Utf8Next(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = Utf8CharLen(c);
  if (len == 1) {
    ++i;
    return c < 0x80 ? c : 0xFFFD;
  }
  // A sequence cut off by the end of the text costs one byte, not the rest, so the bytes after the
  // lead byte are read again on their own.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. E2 82 AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the
  // third.
  char32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is skipped here, so a valid character that interrupts a broken sequence
    // is not swallowed with it.
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  // Overlong forms and surrogates are invalid.
  static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  // `i` is already past the whole sequence, so C0 80, which decodes to 0 and is below the minimum
  // 0x80 for two bytes, yields a single U+FFFD.
  if (cp < minimum[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  return cp;
}

// Pairs up UTF-16 units that arrive one at a time. A high surrogate is kept in `held` and gives an
// empty result; the low one that follows gives both, as D83D then DE00. `held` must live between
// calls and start at 0.
std::wstring JoinTypedUnit(wchar_t& held, wchar_t unit) {
  const wchar_t high = held;
  // Cleared before any return, so a high surrogate can pair only with the very next unit. If
  // something else follows, it is dropped, and a low surrogate with nothing held gives an empty
  // result.
  held = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    held = unit;
    return {};
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return high ? std::wstring{high, unit} : std::wstring();
  return std::wstring(1, unit);
}

// The inverse of Utf8Next for one code point: 0x20AC gives E2 82 AC. The value is not checked, so
// callers pass a code point of at most 0x10FFFF that is no surrogate.
std::string CodePointToUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

namespace {

// Both string types share the converters below, which write surrogate pairs and narrow each unit
// to char16_t when reading; with a wider wchar_t that cast would cut code points.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide strings hold UTF-16 here");

// UTF-16 of `s` into a string of 16-bit units. Every step of the decoder
// reads at least one byte and gives at most one unit per byte read (two for
// four bytes), so the bytes' count bounds the units: the result is sized
// once and cut to length, and ASCII, what most texts are, is copied byte by
// byte without decoding.
template <class String>
void Utf8ToUnits(std::string_view s, String& out) {
  using Unit = typename String::value_type;
  out.resize(s.size());
  Unit* p = out.data();
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *p++ = static_cast<Unit>(c);
      ++i;
      continue;
    }
    // Moves `i` itself, hence the loop header without an increment. Malformed bytes come out as
    // U+FFFD, one unit, and so stay within the buffer.
    char32_t cp = Utf8Next(s, i);
    if (cp >= 0x10000) {
      // Splits the 20 bits above 0x10000 into two halves of ten: 0x1F600 leaves 0xF600, whose
      // upper half 0x3D gives D83D and lower half 0x200 gives DE00.
      cp -= 0x10000;
      *p++ = static_cast<Unit>(0xD800 + (cp >> 10));
      *p++ = static_cast<Unit>(0xDC00 + (cp & 0x3FF));
    } else {
      *p++ = static_cast<Unit>(cp);
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

template <class String>
String Utf8ToUnits(std::string_view s) {
  String out;
  Utf8ToUnits(s, out);
  return out;
}

// UTF-8 of 16-bit units (UTF-16 or wide text); unpaired surrogates become
// U+FFFD.
template <class Unit>
std::string UnitsToUtf8(std::basic_string_view<Unit> s) {
  std::string out;
  out.reserve(s.size());
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    char32_t c = static_cast<char16_t>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // `i + 1 < n` is tested before the next unit is read, so a high surrogate at the very end
    // falls to the branch for unpaired ones.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && static_cast<char16_t>(s[i + 1]) >= 0xDC00 &&
        static_cast<char16_t>(s[i + 1]) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of `i` uses up
      // the low surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // The branches write the lead byte and the middle bytes; the last continuation byte is common
    // to all lengths above one and is written after them.
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else {
      if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view s) { return Utf8ToUnits<std::u16string>(s); }

std::string Utf16ToUtf8(std::u16string_view s) { return UnitsToUtf8(s); }

std::wstring Utf8ToWide(std::string_view s) { return Utf8ToUnits<std::wstring>(s); }

// Writes into the caller's string, so one that is reused over many calls can keep its capacity.
void Utf8ToWide(std::string_view s, std::wstring& out) { Utf8ToUnits(s, out); }

std::string WideToUtf8(std::wstring_view s) { return UnitsToUtf8(s); }

std::string WideToUtf8(const std::wstring& s) { return WideToUtf8(std::wstring_view(s)); }

// Independent of the user's locale, so it suits keywords and identifiers; AnsiUpperCase maps
// letters beyond ASCII too.
std::string UpperCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

// Orders by unsigned byte value, which for valid UTF-8 is code point order, and reduces the result
// to -1, 0 or 1.
int CompareStr(std::string_view a, std::string_view b) {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folds to upper case, which decides where the signs between the cases sort: "_" (0x5F) comes
// after "b", folded to "B" (0x42). When one text is a prefix of the other, the shorter comes
// first.
int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ASCII folding keeps the byte count, so texts of different sizes are told apart without comparing
// them.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

bool SameStr(std::string_view a, std::string_view b) { return a == b; }

namespace {
// The unsigned cast matters: as a signed char, a UTF-8 byte from 0x80 up would be negative and
// trimmed as if it were a control character.
bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= ' '; }
} // namespace

// The temporary from TrimRight lives until the end of the full expression, and TrimLeft returns a
// copy, so no view outlives its text.
std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmable(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmable(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

// The counterpart of Utf8Next: returns the code point that ends at `i` and moves `i` to its start.
// At the beginning it returns 0 and leaves `i` alone. `i` must not exceed s.size().
char32_t Utf8Prev(std::string_view s, size_t& i) {
  if (i == 0) return 0;
  // Step back over at most three continuation bytes to a lead byte; when
  // the sequence there does not end exactly here, the last byte stands
  // alone, as Utf8Next reads it.
  size_t start = i - 1;
  while (start > 0 && i - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  size_t j = start;
  char32_t cp = Utf8Next(s, j);
  // In "a" followed by a stray 0x80, with `i` at 2, the step back reaches "a", which ends at 1 and
  // not at 2; the stray byte is then returned alone as U+FFFD.
  if (j == i) {
    i = start;
    return cp;
  }
  --i;
  unsigned char c = static_cast<unsigned char>(s[i]);
  return c < 0x80 ? c : 0xFFFD;
}

// Counts code points, not what a reader sees as one character: a letter with a separate combining
// accent counts as two. Each U+FFFD that Utf8Next gives for malformed bytes counts as one.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) Utf8Next(s, i);
  return n;
}

// `charIndex` counts from 0; an index past the last character gives s.size(), so the result can be
// passed to substr as it is.
size_t Utf8ByteIndex(std::string_view s, size_t charIndex) {
  size_t i = 0;
  for (size_t n = 0; n < charIndex && i < s.size(); ++n) Utf8Next(s, i);
  return i;
}

// A byte index inside a character counts that character as passed: for the three bytes E2 82 AC,
// index 0 gives 0, and 1, 2 and 3 give 1.
size_t Utf8CharIndex(std::string_view s, size_t byteIndex) {
  size_t n = 0;
  for (size_t i = 0; i < s.size() && i < byteIndex; ++n) Utf8Next(s, i);
  return n;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    // Length alone does not settle the test below: ED A0 80, an encoded surrogate, also gives
    // U+FFFD after three bytes, so the bytes themselves are compared.
    char32_t cp = Utf8Next(s, i);
    // A literal U+FFFD is valid; the replacement for a bad sequence is not.
    if (cp == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

// --- Locale-aware case and comparison ------------------------------------------

namespace {
std::string MapCase(std::string_view s, DWORD flag) {
  // LCMapStringW rejects a length of zero, so empty text must not reach it.
  if (s.empty()) return {};
  std::wstring w = Utf8ToWide(s);
  // Upper- and lower-case forms keep the UTF-16 length, so one buffer does.
  std::wstring out(w.size(), L'\0');
  int n = LCMapStringW(LOCALE_USER_DEFAULT, flag, w.data(), int(w.size()), out.data(), int(out.size()));
  if (n <= 0) {
    // Fall back to the locale-free mapping rather than return the text unchanged.
    out = w;
    if (flag == LCMAP_UPPERCASE)
      CharUpperBuffW(out.data(), DWORD(out.size()));
    else
      CharLowerBuffW(out.data(), DWORD(out.size()));
  } else {
    // With explicit lengths the call writes no terminator, so `n` is exactly the number of units
    // mapped.
    out.resize(n);
  }
  return WideToUtf8(out);
}

int LocaleCompare(std::string_view a, std::string_view b, DWORD flags) {
  std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
  // CompareStringW answers 1, 2 or 3 for less, equal and greater, and 0 for failure. Subtracting
  // CSTR_EQUAL (2) gives -1, 0 or 1; an unchecked 0 would pass for "less".
  int r = CompareStringW(LOCALE_USER_DEFAULT, flags, wa.data(), int(wa.size()), wb.data(), int(wb.size()));
  if (r == 0) RaiseLastOSError("CompareStringW");
  return r - CSTR_EQUAL;
}
} // namespace

std::string AnsiUpperCase(std::string_view s) { return MapCase(s, LCMAP_UPPERCASE); }
std::string AnsiLowerCase(std::string_view s) { return MapCase(s, LCMAP_LOWERCASE); }

// Sorts by the user's linguistic rules, unlike CompareStr, so the two orders must not be mixed,
// for instance between sorting a list and searching it.
int AnsiCompareStr(std::string_view a, std::string_view b) { return LocaleCompare(a, b, 0); }
int AnsiCompareText(std::string_view a, std::string_view b) {
  return LocaleCompare(a, b, NORM_IGNORECASE);
}
bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }
bool AnsiSameStr(std::string_view a, std::string_view b) { return AnsiCompareStr(a, b) == 0; }

bool StartsText(std::string_view prefix, std::string_view s) {
  if (prefix.empty()) return true;
  // Cuts by characters, not bytes, because the cases of a letter may differ in UTF-8 size: U+023A
  // takes two bytes, its lower case U+2C65 three. A shorter `s` is compared whole.
  size_t n = Utf8ByteIndex(s, Utf8Length(prefix));
  return AnsiSameText(prefix, s.substr(0, n));
}

bool EndsText(std::string_view suffix, std::string_view s) {
  if (suffix.empty()) return true;
  size_t count = Utf8Length(suffix), total = Utf8Length(s);
  // Also keeps the unsigned `total - count` below from wrapping round.
  if (count > total) return false;
  return AnsiSameText(suffix, s.substr(Utf8ByteIndex(s, total - count)));
}

// --- Classic 1-based routines ---------------------------------------------------

size_t Pos(std::string_view sub, std::string_view s, size_t offset) {
  // Positions count bytes from 1, which leaves 0 free for "not found". Pos("b", "abcb", 3)
  // searches from byte 2 counted from 0, finds 3 and returns 4.
  if (sub.empty() || offset < 1 || offset > s.size()) return 0;
  size_t p = s.find(sub, offset - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string Copy(std::string_view s, size_t index, size_t count) {
  // Index 0 is read as 1 without shortening `count`; substr clips a count that runs past the end.
  // Copy("hello", 2, 3) gives "ell".
  if (index < 1) index = 1;
  if (index > s.size()) return {};
  return std::string(s.substr(index - 1, count));
}

void Delete(std::string& s, size_t index, size_t count) {
  // Unlike Copy and Insert, index 0 is not raised to 1: outside the text nothing is deleted.
  if (index < 1 || index > s.size()) return;
  s.erase(index - 1, count);
}

void Insert(std::string_view source, std::string& s, size_t index) {
  if (index < 1) index = 1;
  // s.size() + 1 is the position just after the last byte, so a larger index appends.
  if (index > s.size() + 1) index = s.size() + 1;
  s.insert(index - 1, source);
}

// --- Building and replacing -----------------------------------------------------

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags) {
  // An empty pattern would match without moving `from`, and replacing all would never end.
  if (oldPattern.empty()) return std::string(s);
  bool all = flags & rfReplaceAll;
  if (!(flags & rfIgnoreCase)) {
    std::string out;
    size_t from = 0;
    while (from <= s.size()) {
      size_t p = s.find(oldPattern, from);
      if (p == std::string_view::npos) break;
      out.append(s.substr(from, p - from)).append(newPattern);
      // The search goes on behind the match in the source, so inserted text is not searched again:
      // replacing "a" by "aa" ends.
      from = p + oldPattern.size();
      if (!all) break;
    }
    out.append(s.substr(std::min(from, s.size())));
    return out;
  }
  // Case-insensitive: search the upper-case UTF-16 forms, whose positions
  // match the original's one to one, and copy from the original.
  std::wstring ws = Utf8ToWide(s), wo = Utf8ToWide(oldPattern);
  std::wstring us = Utf8ToWide(AnsiUpperCase(s)), uo = Utf8ToWide(AnsiUpperCase(oldPattern));
  // If the locale's mapping changed a length, positions in `us` no longer fit `ws`. CharUpperBuffW
  // maps in place and keeps the number of units, which restores the match.
  if (us.size() != ws.size() || uo.size() != wo.size()) {
    us = ws;
    uo = wo;
    CharUpperBuffW(us.data(), DWORD(us.size()));
    CharUpperBuffW(uo.data(), DWORD(uo.size()));
  }
  std::wstring wn = Utf8ToWide(newPattern), out;
  size_t from = 0;
  while (true) {
    size_t p = us.find(uo, from);
    if (p == std::wstring::npos) break;
    out.append(ws, from, p - from).append(wn);
    from = p + uo.size();
    if (!all) break;
  }
  // `from` is at most us.size(), which equals ws.size() here, so the append cannot start out of
  // range, even after a match at the very end.
  out.append(ws, from, std::wstring::npos);
  return WideToUtf8(out);
}

std::string StringOfChar(char c, size_t count) { return std::string(count, c); }

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

// Doubles each quote inside the text, so it's becomes 'it''s'; ReadQuoted undoes this.
std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out;
  out.reserve(s.size() + 2);
  out += quote;
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

namespace {
// Reads the quoted text at `p` (which holds the opening quote); `closed`
// tells whether the closing quote was found before the end.
std::string ReadQuoted(std::string_view s, size_t& p, char quote, bool& closed) {
  std::string out;
  size_t i = p + 1;
  closed = false;
  while (i < s.size()) {
    if (s[i] == quote) {
      // A doubled quote stands for one and does not close the text. Reading 'a''b'c from 0 gives
      // a'b and leaves `p` at 6, on the c.
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      ++i;
      closed = true;
      break;
    }
    out += s[i++];
  }
  // Just behind the closing quote, or at s.size() when there was none.
  p = i;
  return out;
}
} // namespace

std::string AnsiExtractQuotedStr(std::string_view s, size_t& p, char quote) {
  // Without a quote at `p`, the rest of the text is returned and `p` stays where it is, so a
  // caller that loops must advance it itself. The min keeps substr from throwing when `p` is past
  // the end.
  if (p >= s.size() || s[p] != quote) return std::string(s.substr(std::min(p, s.size())));
  bool closed;
  return ReadQuoted(s, p, quote, closed);
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  size_t p = 0;
  bool closed;
  std::string out = ReadQuoted(s, p, quote, closed);
  // Without its closing quote the text was not quoted after all.
  return closed ? out : std::string(s);
}

std::string AdjustLineBreaks(std::string_view s, TTextLineBreakStyle style) {
  const char* lineBreak = style == TTextLineBreakStyle::tlbsCRLF ? "\r\n" : "\n";
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      // CR LF and LF CR are one break each; a lone CR or LF is one too.
      char other = c == '\r' ? '\n' : '\r';
      // Only the opposite character joins the break, so "\n\n" stays two breaks and "\r\n\r\n"
      // becomes two, not four.
      if (i + 1 < s.size() && s[i + 1] == other) ++i;
      out += lineBreak;
    } else {
      out += c;
    }
  }
  return out;
}

// Gives one part more than there are delimiters: "a,,b" gives "a", "" and "b", a trailing
// delimiter gives an empty last part, and an empty text gives one empty part.
std::vector<std::string> SplitString(std::string_view s, char delimiter) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    size_t p = s.find(delimiter, from);
    if (p == std::string_view::npos) break;
    parts.emplace_back(s.substr(from, p - from));
    from = p + 1;
  }
  parts.emplace_back(s.substr(from));
  return parts;
}

// --- Integers -------------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }
std::string UIntToStr(uint64_t value) { return std::to_string(value); }

std::string IntToHex(int64_t value, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  // Unsigned, so that the shift brings in zeros and the loop ends: -1 gives sixteen "F", whatever
  // `digits` says, since that is a minimum width.
  uint64_t v = static_cast<uint64_t>(value);
  std::string out;
  do {
    out += hex[v & 15];
    v >>= 4;
  } while (v);
  // The digits are still in reverse order here, so zeros appended now end up in front: 10 with
  // four digits goes from "A" to "A000" to "000A".
  if (digits > 0 && out.size() < size_t(digits)) out.append(size_t(digits) - out.size(), '0');
  std::reverse(out.begin(), out.end());
  return out;
}

namespace {
// Narrower than IsTrimmable: a line break next to a number makes ParseInteger refuse it.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Parses an integer of `bits` width: decimal within the signed range, or
// hexadecimal ("$" or "0x") up to the unsigned range, read as two's complement.
bool ParseInteger(std::string_view s, int bits, int64_t& value) {
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  bool negative = false;
  // The sign comes before the hexadecimal prefix, so "-$10" is -16.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < n && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Refuses empty text and a sign or prefix without digits.
  if (i >= n) return false;
  // For 32 bits the limit is 2147483647, or 2147483648 after a minus, and 0xFFFFFFFF for
  // hexadecimal. Width 64 is handled apart because shifting by 64 is undefined.
  uint64_t limit = hex ? (bits == 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1)
                       : (uint64_t(1) << (bits - 1)) - (negative ? 0 : 1);
  uint64_t v = 0;
  unsigned base = hex ? 16 : 10;
  for (; i < n; ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Tests v * base + d against the limit without overflowing. With v = 214748364 and the digit
    // 8, the bound is 214748363 and the text is refused; after a minus it is 214748364, and
    // -2147483648 passes.
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  // "$FFFFFFFF" at 32 bits becomes -1 this way. At 64 bits the cast below does the same.
  if (hex && bits < 64 && v >= (uint64_t(1) << (bits - 1))) v -= uint64_t(1) << bits;  // wraps to negative
  // Negating while unsigned is defined even for the lowest 64-bit value, whose positive
  // counterpart does not fit int64_t.
  value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

[[noreturn]] void RaiseNotInteger(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}
} // namespace

// `value` is left untouched when the text is refused.
bool TryStrToInt(std::string_view s, int& value) {
  int64_t v;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) { return ParseInteger(s, 64, value); }

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) RaiseNotInteger(s);
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToBool(std::string_view s, bool& value) {
  // Trim also removes line breaks and other control characters, which the integer parser would
  // refuse.
  std::string t = Trim(s);
  if (AnsiSameText(t, "True")) {
    value = true;
    return true;
  }
  if (AnsiSameText(t, "False")) {
    value = false;
    return true;
  }
  int64_t i;
  // Numbers are tried after the names, integers before floats; any value but zero is true, so both
  // forms BoolToStr writes, words and "-1"/"0", read back.
  if (TryStrToInt64(t, i)) {
    value = i != 0;
    return true;
  }
  long double f;
  if (TryStrToFloat(t, f)) {
    value = f != 0;
    return true;
  }
  return false;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return v;
}

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

std::string Utf8ToAnsi(std::string_view s) {
  const std::wstring wide = Utf8ToWide(s);
  if (wide.empty()) return {};
  // The first call measures, the second fills. The length is passed explicitly, so `n` counts no
  // terminator. Characters the ANSI code page lacks are replaced, so the way back through
  // AnsiToUtf8 may not restore the text.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string result(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), result.data(), n, nullptr,
                      nullptr);
  return result;
}

std::string AnsiToUtf8(std::string_view s) {
  // A source length of zero is an error to MultiByteToWideChar, so empty text is answered here.
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), wide.data(), n);
  return WideToUtf8(wide);
}
