// Texts of floats that keep every digit a double holds.
#include "platform/rtl/floattext.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/rtl/format.h"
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
  std::string text;
  for (int digits = 15; digits <= 17; ++digits) {
    text = FloatToStrF(value, ffGeneral, digits, 0);
    double back = 0;
    if (TryStrToFloat(text, back) && back == value) break;
  }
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

