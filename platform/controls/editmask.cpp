// The edit-mask language: character classes, directives and the
// conversions between values and edit texts.
#include "platform/controls/editmask.h"

#include <algorithm>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

// Turns an edit mask into edit texts and values and back, and tests typed characters against it.
// MaskGetCharType decides what each mask character is, and everything else builds on that. Two
// index spaces run side by side: mask indexes count every character, while edit-text offsets count
// only literals and input positions. MaskGetEditText and MaskGetValue are the two directions, and
// MaskGetMaskSave picks their form: with literals kept in the value or without. No state is kept
// here; the mask is parsed again on each call, and the date and time separators are read when
// needed.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The literal a literal or locale-literal mask character stands for.
wchar_t LiteralAt(const std::wstring& mask, int index) {
  wchar_t c = mask[static_cast<size_t>(index)];
  return MaskGetCharType(mask, index) == TMaskCharType::LocaleLiteral ? MaskIntlLiteralToChar(c) : c;
}

// Input and literal characters together are the ones that take a position in the edit text;
// directives, separators and fields take none.
bool IsInput(TMaskCharType type) { return type == TMaskCharType::Required || type == TMaskCharType::Optional; }
bool IsLiteral(TMaskCharType type) { return type == TMaskCharType::Literal || type == TMaskCharType::LocaleLiteral; }

} // namespace

// The order of the tests matters: an escape beats everything, then come the trailing fields, and
// only then does the character speak for itself. In "00-00;1;_" the "1" and "_" are Field, not
// literals of the picture. An index outside the mask gives None, so callers may probe without
// checking bounds.
TMaskCharType MaskGetCharType(const std::wstring& mask, int index) {
  int length = static_cast<int>(mask.size());
  if (index < 0 || index >= length) return TMaskCharType::None;
  auto at = [&](int i) { return mask[static_cast<size_t>(i)]; };
  wchar_t c = at(index);
  // Escaped by a backslash that is not itself escaped.
  if (index > 0 && at(index - 1) == L'\\' && !(index > 1 && at(index - 2) == L'\\')) return TMaskCharType::Literal;
  // The longest tail is two separators with one character each, as ";1;_", so a ";" further left
  // is a plain literal. A mask shorter than four characters has no fields: the ";" in "0;0" is a
  // literal.
  bool inTail = length >= 4 && index >= length - 4;
  if (c == MaskFieldSeparator && inTail) return TMaskCharType::FieldSeparator;
  if (inTail && index > 0 && at(index - 1) == MaskFieldSeparator && !(index > 1 && at(index - 2) == L'\\'))
    return TMaskCharType::Field;
  switch (c) {
  case L':':
  case L'/': return TMaskCharType::LocaleLiteral;
  case L'!':
  case L'>':
  case L'<':
  case L'\\': return TMaskCharType::Directive;
  case L'#':
  case L'9':
  case L'a':
  case L'c':
  case L'l': return TMaskCharType::Optional;
  case L'0':
  case L'A':
  case L'C':
  case L'L': return TMaskCharType::Required;
  default: return TMaskCharType::Literal;
  }
}

// Walks the whole mask, since "!" counts wherever it stands, while ">" and "<" count only before
// `index`. In ">L<L" index 1 gets UpperCase and index 3 only LowerCase. Callers that need just
// Reverse can therefore ask at index 0.
TMaskDirectives MaskGetCurrentDirectives(const std::wstring& mask, int index) {
  TMaskDirectives result;
  int length = static_cast<int>(mask.size());
  for (int i = 0; i < length; ++i) {
    if (MaskGetCharType(mask, i) != TMaskCharType::Directive) continue;
    wchar_t c = mask[static_cast<size_t>(i)];
    // "!" rules the whole picture; the case directives rule what follows them.
    if (c == L'!') {
      result += TMaskDirective::Reverse;
    } else if (c == L'>' && i < index) {
      result -= TMaskDirective::LowerCase;
      // A ">" right after "<" only ends the lower case the "<" began, which leaves both off.
      if (!(i > 0 && mask[static_cast<size_t>(i) - 1] == L'<')) result += TMaskDirective::UpperCase;
    } else if (c == L'<' && i < index) {
      result -= TMaskDirective::UpperCase;
      result += TMaskDirective::LowerCase;
    }
  }
  if (MaskGetCharType(mask, index) == TMaskCharType::Literal) result += TMaskDirective::LiteralChar;
  return result;
}

wchar_t MaskIntlLiteralToChar(wchar_t c) {
  // Going through unsigned char keeps a separator above 0x7F from being sign-extended into an
  // unrelated wide character.
  if (c == L'/') return static_cast<wchar_t>(static_cast<unsigned char>(FormatSettings().DateSeparator));
  if (c == L':') return static_cast<wchar_t>(static_cast<unsigned char>(FormatSettings().TimeSeparator));
  return c;
}

bool MaskGetMaskSave(const std::wstring& mask) {
  int length = static_cast<int>(mask.size());
  if (length <= 3) return true;
  int separator = -1;
  // Runs from the end towards the start, so the leftmost separator is the one left in `separator`.
  // In "00;0;_" that is index 2, and the "0" after it says not to save literals. Without a
  // separator the literals are kept.
  for (int i = length - 1; i >= std::max(0, length - 5); --i)
    if (MaskGetCharType(mask, i) == TMaskCharType::FieldSeparator) separator = i;
  if (separator < 0 || separator + 1 >= length) return true;
  return mask[static_cast<size_t>(separator) + 1] != MaskNoSave;
}

wchar_t MaskGetMaskBlank(const std::wstring& mask) {
  int length = static_cast<int>(mask.size());
  // The last character is the blank only when two separators precede it, the nearer one directly.
  // "00;0;*" and "00;;*" both give "*"; in "00;0" the last character is the save field, so the
  // default applies.
  if (length >= 4 && MaskGetCharType(mask, length - 2) == TMaskCharType::FieldSeparator &&
      (MaskGetCharType(mask, length - 3) == TMaskCharType::FieldSeparator ||
       MaskGetCharType(mask, length - 4) == TMaskCharType::FieldSeparator))
    return mask.back();
  return DefaultMaskBlank;
}

int MaskGetCharCount(const std::wstring& mask) { return MaskOffsetToOffset(mask, static_cast<int>(mask.size())); }

// For ">00-00" mask index 4 gives 3, as the ">" takes no position. An index past the end gives the
// full length, which MaskGetCharCount relies on.
int MaskOffsetToOffset(const std::wstring& mask, int maskIndex) {
  int offset = 0;
  for (int i = 0; i < maskIndex && i < static_cast<int>(mask.size()); ++i) {
    TMaskCharType type = MaskGetCharType(mask, i);
    if (IsInput(type) || IsLiteral(type)) ++offset;
  }
  return offset;
}

int OffsetToMaskOffset(const std::wstring& mask, int offset) {
  if (offset < 0) return -1;
  int count = 0;
  for (int i = 0; i < static_cast<int>(mask.size()); ++i) {
    TMaskCharType type = MaskGetCharType(mask, i);
    if (!IsInput(type) && !IsLiteral(type)) continue;
    if (count == offset) return i;
    ++count;
  }
  return -1;
}

bool IsMaskLiteral(const std::wstring& mask, int offset) {
  int index = OffsetToMaskOffset(mask, offset);
  return index >= 0 && IsLiteral(MaskGetCharType(mask, index));
}

// Expects a value without literals. It never shortens it: characters beyond the picture stay in
// the result, and a caller that needs the exact width must cut.
std::wstring MaskDoFormatText(const std::wstring& mask, const std::wstring& value, wchar_t blank) {
  std::wstring result = value;
  int length = static_cast<int>(mask.size());
  if (!MaskGetCurrentDirectives(mask, 0).Contains(TMaskDirective::Reverse)) {
    size_t at = 0;
    for (int i = 0; i < length; ++i) {
      TMaskCharType type = MaskGetCharType(mask, i);
      if (IsLiteral(type)) {
        // `at` never passes the end of the result, because an input position found there appends a
        // blank first. "(00) 0" with "12" grows as "(12", "(12)", "(12) ", "(12) _".
        result.insert(std::min(at, result.size()), 1, LiteralAt(mask, i));
        ++at;
      } else if (IsInput(type)) {
        if (at >= result.size()) result += blank;
        ++at;
      }
    }
  } else {
    // From the end: literals go after the characters still to be placed,
    // missing characters become leading blanks.
    size_t unplaced = result.size();
    // With "!00-00" and "123" the last two digits are placed, "-" goes in at 1 giving "1/23" with
    // "-" for the slash, and the first position gets the blank: "_1-23".
    for (int i = length - 1; i >= 0; --i) {
      TMaskCharType type = MaskGetCharType(mask, i);
      if (IsLiteral(type)) {
        result.insert(unplaced, 1, LiteralAt(mask, i));
      } else if (IsInput(type)) {
        if (unplaced == 0)
          result.insert(result.begin(), blank);
        else
          --unplaced;
      }
    }
  }
  return result;
}

// Cuts the value at each literal of the mask in turn and fits the piece before it to the input
// positions counted since the last literal. "00-00" with "1-2" gives "1_-2_", or "_1-_2" under
// "!". The result is as long as MaskGetCharCount says.
std::wstring PadInputLiterals(const std::wstring& mask, const std::wstring& value, wchar_t blank) {
  bool reverse = MaskGetCurrentDirectives(mask, 0).Contains(TMaskDirective::Reverse);
  auto fit = [&](std::wstring stretch, int width) {
    if (static_cast<int>(stretch.size()) > width) {
      stretch.resize(static_cast<size_t>(width));
    } else if (static_cast<int>(stretch.size()) < width) {
      std::wstring pad(static_cast<size_t>(width) - stretch.size(), blank);
      stretch = reverse ? pad + stretch : stretch + pad;
    }
    return stretch;
  };
  std::wstring result;
  size_t from = 0;
  int width = 0;
  int length = static_cast<int>(mask.size());
  for (int i = 0; i < length; ++i) {
    TMaskCharType type = MaskGetCharType(mask, i);
    if (IsInput(type)) {
      ++width;
    } else if (IsLiteral(type)) {
      wchar_t literal = LiteralAt(mask, i);
      size_t found = from < value.size() ? value.find(literal, from) : std::wstring::npos;
      // When the literal is not in the rest of the value, the whole rest goes to this stretch and
      // later ones are left blank: "1234" in "00-00" gives "12-__".
      size_t end = found == std::wstring::npos ? value.size() : found;
      result += fit(value.substr(std::min(from, value.size()), end - std::min(from, value.size())), width);
      result += literal;
      from = found == std::wstring::npos ? value.size() : found + 1;
      width = 0;
    }
  }
  result += fit(from < value.size() ? value.substr(from) : std::wstring(), width);
  // Spaces on input positions stand for unfilled ones.
  for (int offset = 0; offset < static_cast<int>(result.size()); ++offset)
    if (result[static_cast<size_t>(offset)] == L' ' && !IsMaskLiteral(mask, offset))
      result[static_cast<size_t>(offset)] = blank;
  return result;
}

std::wstring MaskGetValue(const std::wstring& mask, const std::wstring& editText) {
  wchar_t blank = MaskGetMaskBlank(mask);
  std::wstring value;
  int count = MaskGetCharCount(mask);
  for (int offset = 0; offset < count; ++offset) {
    if (IsMaskLiteral(mask, offset)) continue;
    // An edit text shorter than the picture reads as if blanks followed.
    value += offset < static_cast<int>(editText.size()) ? editText[static_cast<size_t>(offset)] : blank;
  }
  if (MaskGetCurrentDirectives(mask, 0).Contains(TMaskDirective::Reverse)) {
    size_t first = value.find_first_not_of(blank);
    value.erase(0, first == std::wstring::npos ? value.size() : first);
  } else {
    size_t last = value.find_last_not_of(blank);
    value.erase(last == std::wstring::npos ? 0 : last + 1);
  }
  // Blanks become spaces only after the trimming, so a space typed at the end is not trimmed
  // unless the blank is itself a space.
  std::replace(value.begin(), value.end(), blank, L' ');
  // Formatting fills the trimmed positions again: "12-3_" under "00-00" gives "12-3 ", but "123"
  // when literals are not saved.
  if (MaskGetMaskSave(mask)) value = MaskDoFormatText(mask, value, L' ');
  return value;
}

std::wstring MaskGetEditText(const std::wstring& mask, const std::wstring& value) {
  wchar_t blank = MaskGetMaskBlank(mask);
  std::wstring text = MaskGetMaskSave(mask) ? PadInputLiterals(mask, value, blank) : MaskDoFormatText(mask, value, blank);
  // Cuts what MaskDoFormatText leaves over: "123" under "00;0;_" becomes "12".
  text.resize(static_cast<size_t>(MaskGetCharCount(mask)), blank);
  return text;
}

// Checks only that required positions are filled, not that their characters suit the mask;
// MaskAcceptChar does that. `position` is left untouched on success.
bool MaskValidate(const std::wstring& mask, const std::wstring& editText, int& position, bool ignoreBlanks) {
  wchar_t blank = MaskGetMaskBlank(mask);
  int length = static_cast<int>(mask.size());
  int offset = 0;
  for (int i = 0; i < length; ++i) {
    TMaskCharType type = MaskGetCharType(mask, i);
    if (IsLiteral(type) || type == TMaskCharType::Optional) {
      ++offset;
    } else if (type == TMaskCharType::Required) {
      wchar_t c = offset < static_cast<int>(editText.size()) ? editText[static_cast<size_t>(offset)] : blank;
      // A space counts as missing even with `ignoreBlanks`, except under "C", which takes any
      // character.
      bool missing = (c == blank && !ignoreBlanks) || (c == L' ' && mask[static_cast<size_t>(i)] != L'C');
      if (missing) {
        position = offset;
        return false;
      }
      ++offset;
    }
  }
  return true;
}

wchar_t MaskAcceptChar(const std::wstring& mask, int offset, wchar_t c) {
  int index = OffsetToMaskOffset(mask, offset);
  if (index < 0) return 0;
  TMaskCharType type = MaskGetCharType(mask, index);
  // A literal position answers with its own literal, whatever was typed.
  if (IsLiteral(type)) return LiteralAt(mask, index);
  if (!IsInput(type)) return 0;
  TMaskDirectives directives = MaskGetCurrentDirectives(mask, index);
  auto cased = [&](wchar_t ch) {
    // CharUpperW and CharLowerW change a null-terminated string in place, hence the second
    // element.
    wchar_t buffer[2] = {ch, 0};
    if (directives.Contains(TMaskDirective::UpperCase)) CharUpperW(buffer);
    if (directives.Contains(TMaskDirective::LowerCase)) CharLowerW(buffer);
    return buffer[0];
  };
  switch (mask[static_cast<size_t>(index)]) {
  case L'#': return IsDigit(c) || c == L' ' || c == L'+' || c == L'-' ? c : 0;
  case L'0':
  case L'9': return IsDigit(c) ? c : 0;
  case L'A':
  // The system decides what a letter is, so letters beyond A to Z pass; digits for "0", "9" and
  // "#" are only the ASCII ones.
  case L'a': return IsCharAlphaNumericW(c) ? cased(c) : 0;
  case L'L':
  case L'l': return IsCharAlphaW(c) ? cased(c) : 0;
  case L'C':
  // Refuses control characters, such as the backspace and Enter codes.
  case L'c': return c >= L' ' ? cased(c) : 0;
  default: return 0;
  }
}

std::string FormatMaskText(const std::string& editMask, const std::string& value) {
  std::wstring mask = Utf8ToWide(editMask);
  std::wstring wide = Utf8ToWide(value);
  // Unfilled positions show as spaces, not as the mask's own blank. Without saved literals,
  // surplus characters stay: "12345" under "00-0;0" shows as "12-345".
  return WideToUtf8(MaskGetMaskSave(mask) ? PadInputLiterals(mask, wide, L' ') : MaskDoFormatText(mask, wide, L' '));
}
