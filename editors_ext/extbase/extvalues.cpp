// The value tests of the label, the bars and the colour combo.
#include "editors_ext/extbase/extvalues.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/controls/control.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits and '-' characters of the text, "0" for none.
std::string IntegerCharacters(std::string_view text, bool stopAtFirstInvalid) {
  std::string result;
  for (char c : text) {
    if (IsDigit(c) || c == '-')
      result += c;
    else if (stopAtFirstInvalid)
      break;
  }
  return result.empty() ? std::string("0") : result;
}

// The characters read as a 32-bit integer: an optional leading '-' and at
// least one digit, nothing else.
std::optional<int> ReadInteger(std::string_view s) {
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t k = i; k < s.size(); ++k) {
    if (!IsDigit(s[k])) return std::nullopt;
    value = value * 10 + (s[k] - '0');
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (i) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

} // namespace

bool cxIsVarNullOrEmpty(const Variant& value) { return VarIsNull(value) || VarIsEmpty(value); }

bool cxIsIntegerVariant(const Variant& value) {
  switch (VarType(value)) {
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord:
  case varLongWord:
  case varInt64: return true;
  default: return false;
  }
}

bool cxIsValidIntegerText(std::string_view text) {
  // Symmetric bounds: the lowest 32-bit integer has no positive twin.
  const std::optional<int> value = ReadInteger(Trim(text));
  return value && *value != INT32_MIN;
}

int cxExtractInteger(std::string_view text, bool stopAtFirstInvalid) {
  std::string s = IntegerCharacters(text, stopAtFirstInvalid);
  std::optional<int> value = ReadInteger(s);
  if (!value)
    throw EConvertError("'" + std::string(text) + "' holds no integer: its digits and signs make '" + s + "'");
  return *value;
}

int cxIntegerOfValue(const Variant& value, int otherwise) {
  if (cxIsIntegerVariant(value)) return value.AsInteger();
  if (VarType(value) == varString || VarType(value) == varOleStr) {
    const std::string text = VarToStr(value);
    // Only a text that reads as an integer gets this far, so reading it
    // cannot fail.
    if (cxIsValidIntegerText(text)) return cxExtractInteger(text, false);
  }
  return otherwise;
}

TColor cxStrToColorValue(std::string_view text, bool& valid) {
  TColor color = clNone;
  if (IdentToColor(Trim(text), color)) {
    valid = true;
    return color;
  }
  valid = cxIsValidIntegerText(text);
  return static_cast<TColor>(ReadInteger(IntegerCharacters(text, false)).value_or(0));
}

TShiftState GetKeyboardShiftState() { return KeyboardStateToShiftState(); }

std::string cxTextWithoutSelection(std::string_view text, int selStart, int selLength, size_t& position) {
  const size_t start = Utf8ByteIndex(text, static_cast<size_t>(std::max(selStart, 0)));
  const size_t end = Utf8ByteIndex(text, static_cast<size_t>(std::max(selStart, 0) + std::max(selLength, 0)));
  std::string result(text);
  result.erase(start, end - start);
  position = start;
  return result;
}

}  // namespace tarnel::editors_ext
