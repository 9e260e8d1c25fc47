// Shared by the float conversions and Format: the exact digits of a value
// and their text in the float formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/format.h"

// The most significant digits a value of each kind gives.
constexpr int MaxExtendedPrecision = 18;
constexpr int MaxCurrencyPrecision = 19;

// The significant digits of a value and where its decimal point goes:
// value = 0.Digits * 10^Exponent. The digits live inside the record, so
// formatting a number allocates nothing on the way.
struct TDecimal {
  enum class TKind : uint8_t { Finite, Infinite, NaN };
  TKind Kind = TKind::Finite;
  bool Negative = false;
  int Exponent = 0;
  int Count = 0;  // digits in use, none for zero; the last is never '0'
  char Digits[MaxCurrencyPrecision + 1] = {};

  std::string_view View() const { return {Digits, size_t(Count)}; }
  bool IsSpecial() const { return Kind != TKind::Finite; }
};

// The digits of an extended value correctly rounded to 18 significant
// digits (the most the type holds, halves to even), or all digits of a
// currency amount. Neither is rounded any further.
TDecimal ExtendedDigits(long double value);
TDecimal CurrencyDigits(int64_t raw);
// ExtendedDigits by exact big-number arithmetic for every value; the fast
// path for values a double holds must agree with it.
TDecimal ExtendedDigitsExact(long double value);

// Rounds `d` in place to at most `precision` significant digits and at
// most `decimals` digits after the point, halves away from zero on the
// decimal digits. A result of zero is positive with exponent 0.
void RoundDecimal(TDecimal& d, int precision, int decimals);

// Appends the text of `exact` (from ExtendedDigits or CurrencyDigits, whose
// largest precision is `maxPrecision`) in one of the float formats.
void AppendFloatText(std::string& out, const TDecimal& exact, int maxPrecision, TFloatFormat format,
                     int precision, int digits, const TFormatSettings& settings);
// Appends what AppendFloatText gives for ExtendedDigits(value) in the fixed
// format with `digits` decimals (at most 6) and no thousands, straight from
// the binary value of a double of moderate size; false, appending nothing,
// where that cannot be told quickly (the caller then takes the long way).
bool AppendFixedQuick(std::string& out, long double value, int digits, char decimalSeparator);
// The text of `exact` under a picture format with sections.
std::string DecimalToTextFmt(const TDecimal& exact, int maxPrecision, std::string_view format,
                             const TFormatSettings& settings);
