// Shared by the float conversions and Format: the exact digits of a value
// and their text in the float formats.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/format.h"

// The digits of an extended value correctly rounded to 18 significant
// digits (the most the type holds), or all digits of a currency amount.
// Neither is rounded any further; TFloatRec's Digits carry no trailing zeros.
TFloatRec ExtendedDigits(long double value);
TFloatRec CurrencyDigits(int64_t raw);

// The most significant digits a value of each kind gives.
constexpr int MaxExtendedPrecision = 18;
constexpr int MaxCurrencyPrecision = 19;

// Rounds `rec` in place to at most `precision` significant digits and at
// most `decimals` digits after the point, halves away from zero on the
// decimal digits. A result of zero is positive with exponent 0.
void RoundFloatRec(TFloatRec& rec, int precision, int decimals);

// The text of `exact` (from ExtendedDigits or CurrencyDigits, whose largest
// precision is `maxPrecision`) in one of the float formats.
std::string FloatRecToText(const TFloatRec& exact, int maxPrecision, TFloatFormat format,
                           int precision, int digits, const TFormatSettings& settings);
// The text of `exact` under a picture format with sections.
std::string FloatRecToTextFmt(const TFloatRec& exact, int maxPrecision, std::string_view format,
                              const TFormatSettings& settings);
