// The edit-mask language over code points.
#include "inplace/masks/editmasklanguage.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {

std::u32string Decode(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out.push_back(Utf8Next(s, i));
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += CodePointToUtf8(c);
  return out;
}

// One mask, decoded and classified once.
class TMask {
public:
  explicit TMask(const std::string& mask) : FMask(Decode(mask)) {
    const int n = static_cast<int>(FMask.size());
    FTypes.resize(n);
    for (int i = 0; i < n; ++i) FTypes[i] = Classify(i);
    for (int i = 0; i < n; ++i)
      if (Countable(i)) FPositions.push_back(i);
    ComputeDirectives();
  }
  int Length() const { return static_cast<int>(FMask.size()); }
  char32_t At(int i) const { return FMask[static_cast<size_t>(i)]; }
  // 0-based mask index.
  TdxMaskCharType Type(int i) const { return i < 0 || i >= Length() ? mcNone : FTypes[static_cast<size_t>(i)]; }
  bool Countable(int i) const {
    TdxMaskCharType t = Type(i);
    return t != mcNone && t != mcDirective && t != mcField && t != mcFieldSeparator;
  }
  int CharCount() const { return static_cast<int>(FPositions.size()); }
  // The mask index of an edit offset; -1 beyond.
  int IndexOf(int offset) const {
    return offset >= 0 && offset < CharCount() ? FPositions[static_cast<size_t>(offset)] : -1;
  }
  bool IsLiteralOffset(int offset) const {
    TdxMaskCharType t = Type(IndexOf(offset));
    return t == mcLiteral || t == mcIntlLiteral;
  }
  // The character a literal offset shows.
  char32_t LiteralAt(int offset) const {
    int i = IndexOf(offset);
    return Type(i) == mcIntlLiteral ? dxMaskLiteralChar(At(i)) : At(i);
  }
  // The directives in force at a 0-based mask index.
  TdxMaskDirectives Directives(int index) const {
    TdxMaskDirectives d;
    if (index >= 0 && !FDirectives.empty())
      d = FDirectives[static_cast<size_t>(std::min(index, Length() - 1))];
    if (Type(index) == mcLiteral) d.Include(mdLiteralChar);
    return d;
  }
  bool Reverse() const { return Directives(0).Contains(mdReverseDir) || HasReverse(); }

private:
  // The directives in force at each index, in one pass over the mask.
  void ComputeDirectives() {
    const int n = Length();
    FDirectives.resize(static_cast<size_t>(n));
    TdxMaskDirectives d;
    for (int i = 0; i < n; ++i) {
      if (Type(i) == mcDirective) {
        switch (At(i)) {
        case U'!': d.Include(mdReverseDir); break;
        case U'>':
          d.Include(mdUpperCase);
          d.Exclude(mdLowerCase);
          break;
        case U'<':
          d.Include(mdLowerCase);
          d.Exclude(mdUpperCase);
          // "<>" switches case conversion off, at both of its characters.
          if (i + 1 < n && At(i + 1) == U'>' && Type(i + 1) == mcDirective) {
            d.Exclude(mdLowerCase);
            FDirectives[static_cast<size_t>(i)] = d;
            ++i;
          }
          break;
        default: break;
        }
      }
      FDirectives[static_cast<size_t>(i)] = d;
    }
  }
  bool HasReverse() const {
    for (int i = 0; i < Length(); ++i)
      if (Type(i) == mcDirective && At(i) == U'!') return true;
    return false;
  }
  TdxMaskCharType Classify(int i) const {
    const int n = Length();
    const char32_t c = At(i);
    // Escaped by a backslash that is itself a directive.
    if (i > 0 && At(i - 1) == U'\\' && FTypes[static_cast<size_t>(i - 1)] == mcDirective) return mcLiteral;
    const bool inTail = i >= n - 4;
    if (inTail && c == U';') return mcFieldSeparator;
    if (inTail && i > 0 && At(i - 1) == U';' && FTypes[static_cast<size_t>(i - 1)] == mcFieldSeparator)
      return mcField;
    switch (c) {
    case U'!':
    case U'<':
    case U'>':
    case U'\\': return mcDirective;
    case U'#':
    case U'9':
    case U'a':
    case U'c':
    case U'l': return mcMaskOpt;
    case U'/':
    case U':': return mcIntlLiteral;
    case U'0':
    case U'A':
    case U'C':
    case U'L': return mcMask;
    default: return mcLiteral;
    }
  }

  std::u32string FMask;
  std::vector<TdxMaskCharType> FTypes;
  std::vector<int> FPositions;
  std::vector<TdxMaskDirectives> FDirectives;
};

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsLetter(char32_t c) { return c < 0x10000 && IsCharAlphaW(static_cast<wchar_t>(c)); }

char32_t Recase(char32_t c, TdxMaskDirectives d) {
  if (c >= 0x10000) return c;
  wchar_t w = static_cast<wchar_t>(c);
  if (d.Contains(mdUpperCase)) CharUpperBuffW(&w, 1);
  else if (d.Contains(mdLowerCase)) CharLowerBuffW(&w, 1);
  return w;
}

bool HalfWidthKatakana(char32_t c) {
  return c >= 0xFF61 && c <= 0xFF9F && PRIMARYLANGID(GetSystemDefaultLangID()) == LANG_JAPANESE;
}

// The blank a mask shows, as the mask's own third field gives it.
char32_t BlankOf(const TMask& m) {
  const int n = m.Length();
  if (n >= 3 && m.Type(n - 2) == mcFieldSeparator &&
      (m.Type(n - 3) == mcFieldSeparator || (n >= 4 && m.Type(n - 4) == mcFieldSeparator)))
    return m.At(n - 1);
  return dxDefaultBlank;
}

bool AcceptAt(const TMask& m, int offset, char32_t& ch) {
  const int index = m.IndexOf(offset);
  if (index < 0) return false;
  if (m.IsLiteralOffset(offset)) {
    ch = m.LiteralAt(offset);
    return true;
  }
  const TdxMaskDirectives d = m.Directives(index);
  switch (m.At(index)) {
  case U'#': return IsDigit(ch) || ch == U' ' || ch == U'+' || ch == U'-';
  case U'0':
  case U'9': return IsDigit(ch);
  case U'A':
  case U'a':
    if (IsDigit(ch)) return true;
    if (!IsLetter(ch)) return false;
    ch = Recase(ch, d);
    return true;
  case U'L':
  case U'l':
    if (HalfWidthKatakana(ch)) return true;
    if (!IsLetter(ch)) return false;
    ch = Recase(ch, d);
    return true;
  case U'C':
  case U'c': ch = Recase(ch, d); return true;
  default: return false;
  }
}

int NextInput(const TMask& m, int offset) {
  if (offset < 0) offset = 0;
  while (offset < m.CharCount() && m.IsLiteralOffset(offset)) ++offset;
  return std::min(offset, m.CharCount());
}

int PrevInput(const TMask& m, int offset) {
  int o = std::min(offset, m.CharCount() - 1);
  while (o >= 0 && m.IsLiteralOffset(o)) --o;
  return o >= 0 ? o : NextInput(m, 0);
}

// The edit text as code points, exactly the character count long.
std::u32string Fitted(const TMask& m, const std::string& text, char32_t blank) {
  std::u32string t = Decode(text);
  t.resize(static_cast<size_t>(m.CharCount()), blank);
  return t;
}

void BlankRange(const TMask& m, std::u32string& t, int start, int length, char32_t blank) {
  for (int o = std::max(start, 0); o < start + length && o < m.CharCount(); ++o)
    t[static_cast<size_t>(o)] = m.IsLiteralOffset(o) ? m.LiteralAt(o) : blank;
}

// The input positions of a text made from a value hold only what they
// take: a character a position refuses, and a space (a value's stand-in
// for a blank), become the blank, so that reading the text back gives a
// value that makes the same text again.
void KeepAcceptedInputs(const TMask& m, std::u32string& text, char32_t blank) {
  const int count = std::min(m.CharCount(), static_cast<int>(text.size()));
  for (int o = 0; o < count; ++o) {
    char32_t& c = text[static_cast<size_t>(o)];
    if (m.IsLiteralOffset(o) || c == blank) continue;
    char32_t accepted = c;
    c = c != U' ' && AcceptAt(m, o, accepted) ? accepted : blank;
  }
}

} // namespace

TdxMaskCharType dxMaskCharType(const std::string& mask, int index) { return TMask(mask).Type(index - 1); }

TdxMaskDirectives dxMaskDirectives(const std::string& mask, int index) {
  return TMask(mask).Directives(index - 1);
}

char32_t dxMaskLiteralChar(char32_t c) {
  if (c == U'/') return static_cast<unsigned char>(FormatSettings().DateSeparator);
  if (c == U':') return static_cast<unsigned char>(FormatSettings().TimeSeparator);
  return c;
}

bool dxMaskSaveLiterals(const std::string& mask) {
  const std::u32string m = Decode(mask);
  const int n = static_cast<int>(m.size());
  if (n <= 3) return true;
  for (int i = n - 5; i < n; ++i) {
    if (i < 0 || m[static_cast<size_t>(i)] != U';') continue;
    return i + 1 >= n || m[static_cast<size_t>(i + 1)] != U'0';
  }
  return true;
}

char32_t dxMaskBlank(const std::string& mask) { return BlankOf(TMask(mask)); }

int dxMaskCharCount(const std::string& mask) { return TMask(mask).CharCount(); }

int dxMaskOffsetToOffset(const std::string& mask, int maskOffset) {
  TMask m(mask);
  int offset = 0;
  for (int i = 0; i < maskOffset - 1 && i < m.Length(); ++i)
    if (m.Countable(i)) ++offset;
  return offset;
}

int dxOffsetToMaskOffset(const std::string& mask, int offset) {
  int index = TMask(mask).IndexOf(offset);
  return index < 0 ? -1 : index + 1;
}

bool dxIsMaskLiteral(const std::string& mask, int offset) { return TMask(mask).IsLiteralOffset(offset); }

std::string dxFormatMaskText(const std::string& mask, const std::string& value, char32_t blank) {
  TMask m(mask);
  const std::u32string v = Decode(value);
  const size_t count = static_cast<size_t>(m.CharCount());
  std::u32string result;
  result.reserve(count);
  if (!m.Reverse()) {
    // Literals take their places; input positions take the value's
    // characters in turn, or a blank once it runs out. What does not fit
    // the picture is cut: the text has its positions.
    size_t next = 0;
    for (int o = 0; o < m.CharCount(); ++o) {
      if (m.IsLiteralOffset(o)) result.push_back(m.LiteralAt(o));
      else result.push_back(next < v.size() ? v[next++] : blank);
    }
    KeepAcceptedInputs(m, result, blank);
    return Encode(result);
  }
  // From the last position: literals go after the characters still to
  // place, input positions take one each or a blank in front. Under "!" the
  // characters that do not fit are the first ones.
  size_t n = v.size();
  for (int o = m.CharCount() - 1; o >= 0; --o) {
    if (m.IsLiteralOffset(o)) result.push_back(m.LiteralAt(o));
    else result.push_back(n > 0 ? v[--n] : blank);
  }
  std::reverse(result.begin(), result.end());
  KeepAcceptedInputs(m, result, blank);
  return Encode(result);
}

std::string dxPadInputLiterals(const std::string& mask, const std::string& value, char32_t blank) {
  TMask m(mask);
  const std::u32string v = Decode(value);
  const int count = m.CharCount();
  // A value read from a text of the picture holds a character for every
  // position, each literal at its own place: it goes back one to one. Its
  // data may hold a literal's character anywhere, which no split at the
  // literals could tell from the literal itself.
  bool whole = static_cast<int>(v.size()) == count;
  for (int o = 0; o < count && whole; ++o)
    whole = !m.IsLiteralOffset(o) || v[static_cast<size_t>(o)] == m.LiteralAt(o);
  if (whole) {
    std::u32string result = v;
    for (int o = 0; o < count; ++o)
      if (!m.IsLiteralOffset(o) && result[static_cast<size_t>(o)] == U' ') result[static_cast<size_t>(o)] = blank;
    KeepAcceptedInputs(m, result, blank);
    return Encode(result);
  }
  const bool reverse = m.Reverse();
  std::u32string result;
  size_t from = 0;
  int width = 0;
  auto fit = [&](std::u32string stretch) {
    for (char32_t& c : stretch)
      if (c == U' ') c = blank;
    const size_t w = static_cast<size_t>(width);
    if (stretch.size() > w) stretch = reverse ? stretch.substr(stretch.size() - w) : stretch.substr(0, w);
    if (stretch.size() < w) {
      if (reverse) stretch.insert(stretch.begin(), w - stretch.size(), blank);
      else stretch.append(w - stretch.size(), blank);
    }
    result += stretch;
    width = 0;
  };
  // Where the value gives a literal: just after a stretch as wide as the
  // input positions before it; else its first occurrence that the input
  // position it would fill does not take as data (so "1.34" in "00.00"
  // is "1_.34", while "AB" in "LL\A" keeps its "A").
  auto literalAt = [&](int offset, char32_t literal) {
    const size_t exact = from + static_cast<size_t>(width);
    if (exact < v.size() && v[exact] == literal) return exact;
    for (size_t k = from; k < v.size(); ++k) {
      if (v[k] != literal) continue;
      char32_t data = v[k];
      if (k < exact && AcceptAt(m, offset - width + static_cast<int>(k - from), data)) continue;
      return k;
    }
    return std::u32string::npos;
  };
  for (int o = 0; o < count; ++o) {
    if (!m.IsLiteralOffset(o)) {
      ++width;
      continue;
    }
    const char32_t literal = m.LiteralAt(o);
    const size_t at = literalAt(o, literal);
    if (at == std::u32string::npos) {
      fit(v.substr(std::min(from, v.size())));
      from = v.size();
    } else {
      fit(v.substr(from, at - from));
      from = at + 1;
    }
    result.push_back(literal);
  }
  fit(from < v.size() ? v.substr(from) : std::u32string());
  KeepAcceptedInputs(m, result, blank);
  return Encode(result);
}

std::string dxMaskValueText(const std::string& mask, const std::string& editText) {
  TMask m(mask);
  const char32_t blank = BlankOf(m);
  const std::u32string t = Decode(editText);
  std::u32string value;
  for (int o = 0; o < static_cast<int>(t.size()); ++o)
    if (o >= m.CharCount() || !m.IsLiteralOffset(o)) value.push_back(t[static_cast<size_t>(o)]);
  // The same "!" that formats from the end (anywhere in the picture).
  if (m.Reverse()) {
    size_t first = value.find_first_not_of(blank);
    value.erase(0, first == std::u32string::npos ? value.size() : first);
  } else {
    size_t last = value.find_last_not_of(blank);
    value.erase(last == std::u32string::npos ? 0 : last + 1);
  }
  for (char32_t& c : value)
    if (c == blank) c = U' ';
  std::string result = Encode(value);
  if (dxMaskSaveLiterals(mask)) result = dxFormatMaskText(mask, result, U' ');
  return result;
}

std::string dxMaskEditText(const std::string& mask, const std::string& value) {
  const char32_t blank = dxMaskBlank(mask);
  return dxMaskSaveLiterals(mask) ? dxPadInputLiterals(mask, value, blank) : dxFormatMaskText(mask, value, blank);
}

int dxMaskFirstMissing(const std::string& mask, const std::string& editText, bool ignoreBlanks) {
  TMask m(mask);
  const char32_t blank = BlankOf(m);
  const std::u32string t = Decode(editText);
  for (int o = 0; o < m.CharCount(); ++o) {
    const int index = m.IndexOf(o);
    if (m.Type(index) != mcMask) continue;
    const char32_t c = o < static_cast<int>(t.size()) ? t[static_cast<size_t>(o)] : blank;
    if ((c == blank && !ignoreBlanks) || (c == U' ' && m.At(index) != U'C')) return o;
  }
  return -1;
}

bool dxMaskAcceptChar(const std::string& mask, int offset, char32_t& ch) { return AcceptAt(TMask(mask), offset, ch); }

int dxMaskNextInput(const std::string& mask, int offset) { return NextInput(TMask(mask), offset); }

int dxMaskPrevInput(const std::string& mask, int offset) { return PrevInput(TMask(mask), offset); }

void dxMaskDelete(const std::string& mask, TdxMaskEditState& state) {
  TMask m(mask);
  std::u32string t = Fitted(m, state.Text, BlankOf(m));
  const int length = std::max(state.SelLength, 1);
  BlankRange(m, t, state.SelStart, length, BlankOf(m));
  state.Text = Encode(t);
  if (length > 1) state.SelStart = NextInput(m, state.SelStart);
  state.SelLength = 0;
}

void dxMaskBackspace(const std::string& mask, TdxMaskEditState& state) {
  TMask m(mask);
  if (state.SelLength > 1) {
    dxMaskDelete(mask, state);
    return;
  }
  int o = state.SelStart - 1;
  while (o >= 0 && m.IsLiteralOffset(o)) --o;
  if (o < 0) return;
  std::u32string t = Fitted(m, state.Text, BlankOf(m));
  BlankRange(m, t, o, 1, BlankOf(m));
  state.Text = Encode(t);
  state.SelStart = o;
  state.SelLength = 0;
}

TdxMaskTyping dxMaskTypeChar(const std::string& mask, TdxMaskEditState& state, char32_t ch) {
  TMask m(mask);
  const char32_t blank = BlankOf(m);
  std::u32string t = Fitted(m, state.Text, blank);
  if (state.SelLength > 1) {
    BlankRange(m, t, state.SelStart, state.SelLength, blank);
    state.SelStart = NextInput(m, state.SelStart);
    state.SelLength = 0;
    state.Text = Encode(t);
  }
  int caret = state.SelStart;
  if (caret >= m.CharCount()) return TdxMaskTyping::Refused;
  // Keys type the picture's text, literals included: on a literal its own
  // character steps past it, any other goes to the next input position.
  // The caret jumps a run of literals after each key, so the literal the
  // user types next is the run's first one, taken while the run is behind
  // the caret and its first literal follows a filled position (or starts
  // the text); the caret then stays inside the run for its next literal.
  // A literal digit thus never takes the place of a typed digit, nor a
  // typed digit the place of a literal digit typed through.
  if (m.IsLiteralOffset(caret)) {
    if (m.LiteralAt(caret) == ch) {
      state.SelStart = caret + 1 < m.CharCount() && m.IsLiteralOffset(caret + 1) ? caret + 1
                                                                                  : NextInput(m, caret + 1);
      state.SelLength = 0;
      return TdxMaskTyping::SkippedLiteral;
    }
    caret = NextInput(m, caret);
    if (caret >= m.CharCount()) return TdxMaskTyping::Refused;
  } else if (caret > 0 && m.IsLiteralOffset(caret - 1)) {
    int run = caret - 1;
    while (run > 0 && m.IsLiteralOffset(run - 1)) --run;
    if (m.LiteralAt(run) == ch && (run == 0 || t[static_cast<size_t>(run - 1)] != blank)) {
      state.SelStart = run + 1 < caret ? run + 1 : caret;
      state.SelLength = 0;
      return TdxMaskTyping::SkippedLiteral;
    }
  }
  char32_t typed = ch;
  if (!AcceptAt(m, caret, typed)) {
    // Typing the literal that follows jumps over it.
    int literal = caret;
    while (literal < m.CharCount() && !m.IsLiteralOffset(literal)) ++literal;
    if (literal < m.CharCount() && m.LiteralAt(literal) == ch) {
      state.SelStart = NextInput(m, literal + 1);
      state.SelLength = 0;
      return TdxMaskTyping::SkippedLiteral;
    }
    return TdxMaskTyping::Refused;
  }
  t[static_cast<size_t>(caret)] = typed;
  state.Text = Encode(t);
  state.SelStart = NextInput(m, caret + 1);
  state.SelLength = 0;
  return TdxMaskTyping::Typed;
}

void dxMaskPaste(const std::string& mask, TdxMaskEditState& state, const std::string& text) {
  TMask m(mask);
  const char32_t blank = BlankOf(m);
  std::u32string t = Fitted(m, state.Text, blank);
  BlankRange(m, t, state.SelStart, state.SelLength, blank);
  int pos = std::max(state.SelStart, 0);
  for (char32_t c : Decode(text)) {
    if (pos < m.CharCount() && m.IsLiteralOffset(pos) && m.LiteralAt(pos) == c) {
      ++pos;  // the pasted literal matches the mask's
      continue;
    }
    // Any other character leaves the whole run of literals to the mask: a
    // digit is never taken for a literal digit further on.
    pos = NextInput(m, pos);
    if (pos >= m.CharCount()) break;
    char32_t typed = c;
    t[static_cast<size_t>(pos)] = AcceptAt(m, pos, typed) ? typed : blank;
    ++pos;
  }
  state.Text = Encode(t);
  state.SelStart = pos;
  state.SelLength = 0;
}

}  // namespace tarnel::inplace
