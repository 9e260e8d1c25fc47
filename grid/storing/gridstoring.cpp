// Text conversions of stored layout values.
#include "grid/storing/gridstoring.h"

#include <cstdint>

#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Converts stored layout values to and from text: bytes as hexadecimal digits, sets as bracketed
// name lists, integers and Booleans read from typed values or text. The functions keep no state
// between calls and throw when a text or value as a whole cannot be read. Each reader undoes its
// writer, for sets as long as both get the same names and limit, and the names differ by more than
// case and hold no comma.
IMPLEMENT_CLASS(EcxHexStringConvertError)

std::string cxStrToHexStr(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(bytes.size() * 2);
  // Unsigned, because a negative char would give a negative index into the digits; byte 0xAF gives
  // "AF".
  for (unsigned char b : bytes) {
    result += digits[b >> 4];
    result += digits[b & 15];
  }
  return result;
}

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Quoted(const std::string& text) {
  // Stored texts come from outside: keep messages short.
  constexpr size_t limit = 40;
  // A text of 40 bytes is quoted whole; one of 41 shows its first 40 and "...".
  return "'" + (text.size() > limit ? text.substr(0, limit) + "..." : text) + "'";
}

} // namespace

std::string cxHexStrToStr(const std::string& text) {
  // Every character is checked before the first is converted, so the last loop needs no test for
  // -1. Positions count from 1: "0G" is reported for character 2.
  for (size_t i = 0; i < text.size(); ++i)
    if (HexDigitValue(text[i]) < 0)
      throw EcxHexStringConvertError(
          Format("hexadecimal text %s: character %d is no hexadecimal digit", {Quoted(text), int(i + 1)}));
  if (text.size() % 2 != 0)
    throw EcxHexStringConvertError(
        Format("hexadecimal text %s: odd number of digits (%d)", {Quoted(text), int(text.size())}));
  std::string result;
  result.reserve(text.size() / 2);
  // The length is even here, so the pairs use up the text: "4A" gives 4 * 16 + 10 = 74.
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    result += static_cast<char>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
  return result;
}

// The text is not trimmed, so " True" is refused. The error cannot name a property or owner, as
// cxStoredValueToBoolean does.
bool cxStrToBoolean(const std::string& text) {
  std::string upper = UpperCase(text);
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  throw EPropertyConvertError(Format("%s is no Boolean value (True or False)", {Quoted(text)}));
}

int cxStoredValueToInt(const Variant& value, const std::string& property, const std::string& owner) {
  if (VarIsStr(value)) {
    std::string text = VarToStr(value);
    int result = 0;
    if (TryStrToInt(text, result)) return result;
    throw EPropertyConvertError(Format("%s of %s: %s is no integer", {property, owner, Quoted(text)}));
  }
  // Read with 64 bits so that a value such as 2147483648 reaches the range check instead of being
  // cut to an int.
  int64_t result = 0;
  try {
    result = value.AsInt64();
  } catch (const Exception&) {
    throw EPropertyConvertError(Format("%s of %s: the stored value is no integer", {property, owner}));
  }
  if (result < INT32_MIN || result > INT32_MAX)
    throw EPropertyConvertError(
        Format("%s of %s: %s is beyond the integer range", {property, owner, IntToStr(result)}));
  return static_cast<int>(result);
}

bool cxStoredValueToBoolean(const Variant& value, const std::string& property, const std::string& owner) {
  if (VarIsStr(value)) {
    std::string text = VarToStr(value);
    std::string upper = UpperCase(text);
    if (upper == "TRUE") return true;
    if (upper == "FALSE") return false;
    throw EPropertyConvertError(
        Format("%s of %s: %s is no Boolean value (True or False)", {property, owner, Quoted(text)}));
  }
  try {
    return value.AsBoolean();
  } catch (const Exception&) {
    throw EPropertyConvertError(Format("%s of %s: the stored value is no Boolean value", {property, owner}));
  }
}

std::string cxSetToStr(uint32_t set, const std::vector<std::string>& names, int highIndex) {
  std::string result = "[";
  bool first = true;
  for (int i = 0; i < 32; ++i) {
    if ((set & (uint32_t(1) << i)) == 0) continue;
    // A nameless member throws rather than being left out, so no incomplete set is stored.
    if (i > highIndex || i >= static_cast<int>(names.size()))
      throw EPropertyConvertError(Format("set member %d has no name (highest is %d)", {i, highIndex}));
    if (!first) result += ",";
    result += names[static_cast<size_t>(i)];
    first = false;
  }
  return result + "]";
}

uint32_t cxStrToSet(const std::string& text, const std::vector<std::string>& names, int highIndex) {
  // The size is tested first because front() and back() are undefined on an empty string.
  if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    throw EPropertyConvertError(Format("%s is no set text (enclosed in [ ])", {Quoted(text)}));
  uint32_t result = 0;
  std::string inner = text.substr(1, text.size() - 2);
  size_t start = 0;
  // Runs once more than there are commas: "[]" yields one empty piece, which matches no name and
  // leaves the result 0.
  for (;;) {
    size_t comma = inner.find(',', start);
    std::string piece = UpperCase(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // The bound of 32 keeps the shift defined. A name given twice just sets its bit again.
    for (int i = 0; i <= highIndex && i < static_cast<int>(names.size()) && i < 32; ++i)
      if (!piece.empty() && UpperCase(names[static_cast<size_t>(i)]) == piece) {
        result |= uint32_t(1) << i;
        break;
      }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

}  // namespace tarnel::grid
