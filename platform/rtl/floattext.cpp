// Texts of floats that keep every digit a double holds.
#include "platform/rtl/floattext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/rtl/format.h"
#include "platform/rtl/format_internal.h"
#include "platform/rtl/formatsettings.h"

namespace {

// A decimal number as its significant digits (no leading or trailing
// zeros) and the power of ten just above its first digit: 0.D x 10^Exponent.
struct TDecimalDigits {
  bool Negative = false;
  std::string Digits;
  long Exponent = 0;
  bool operator==(const TDecimalDigits& other) const {
    return Digits == other.Digits && (Digits.empty() || (Negative == other.Negative && Exponent == other.Exponent));
  }
};

bool ReadDecimalDigits(std::string_view text, char decimal, TDecimalDigits& d) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.Negative = text[i++] == '-';
  bool point = false, any = false;
  long integerDigits = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (d.Digits.empty() && c == '0') {
        // A leading zero counts only before the point.
        if (point) --integerDigits;
        continue;
      }
      d.Digits += c;
      if (!point) ++integerDigits;
    } else if (c == decimal && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size()) return false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    if (negative) exponent = -exponent;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  d.Exponent = integerDigits + exponent;
  return true;
}

} // namespace

std::string FloatToRoundTripText(double value) {
  if (!std::isfinite(value)) return FloatToStrF(value, ffGeneral, 15, 0);
  // The shortest digits that read back as the value, in the general
  // format of 15 digits (more when the digits need them). Rounding the
  // exact value to 17 digits instead may end one off from the shortest
  // digits, and 15 digits of a subnormal read back as it while holding
  // digits the double does not: FloatHoldsText refuses both.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (result.ec != std::errc()) return FloatToStrF(value, ffGeneral, 17, 0);
  const std::string_view shortest(buffer, static_cast<size_t>(result.ptr - buffer));
  // "-d.ddde-xx": the digits, then the power of ten of the first one.
  TDecimal d;
  d.Negative = shortest.front() == '-';
  const size_t e = shortest.find('e');
  for (char c : shortest.substr(0, e))
    if (c >= '0' && c <= '9' && d.Count < MaxExtendedPrecision) d.Digits[d.Count++] = c;
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  int exponent = 0;
  std::string_view power = shortest.substr(e + 1);
  if (!power.empty() && power.front() == '+') power.remove_prefix(1);
  std::from_chars(power.data(), power.data() + power.size(), exponent);
  if (d.Count == 0)
    d = TDecimal{};
  else
    d.Exponent = exponent + 1;
  std::string text;
  AppendFloatText(text, d, MaxExtendedPrecision, ffGeneral, std::max(15, d.Count), 0, FormatSettings());
  return text;
}

bool FloatHoldsText(const std::string& text, double value) {
  if (!std::isfinite(value)) return false;
  TDecimalDigits typed, held;
  if (!ReadDecimalDigits(text, FormatSettings().DecimalSeparator, typed)) return false;
  // The shortest digits that read back as the value: any other digits
  // typed are digits the double lost.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (result.ec != std::errc() || !ReadDecimalDigits(std::string_view(buffer, result.ptr - buffer), '.', held))
    return false;
  return typed == held;
}

