// Exact numeric types and conversions: Currency (a 64-bit integer scaled by
// 10,000), BCD as the dataset layer stores it, the 80-bit extended format of
// streams, and rounding as the classic runtime does it (halves to even).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Currency {
  int64_t Value = 0;  // the amount times 10,000

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.Value = raw; return c; }
  // Rounds to four decimals, halves to even; raises EOverflow when out of range.
  static Currency FromExtended(long double v);
  static Currency FromInt(int64_t v);
  long double ToExtended() const { return static_cast<long double>(Value) / 10000.0L; }
  double ToDouble() const { return static_cast<double>(ToExtended()); }

  Currency operator-() const { return FromRaw(-Value); }
  Currency operator+(Currency o) const;  // raise EOverflow on overflow
  Currency operator-(Currency o) const;
  Currency operator*(Currency o) const;
  Currency operator/(Currency o) const;  // EZeroDivide on zero
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  constexpr auto operator<=>(const Currency&) const = default;
};

// Binary-coded decimal: up to 64 digits, two per byte, high nibble first.
struct TBcd {
  uint8_t Precision = 0;         // 1..64
  uint8_t SignSpecialPlaces = 0; // bit 7: negative; bits 0..5: decimal places
  uint8_t Fraction[32] = {};
};

// Raises EConvertError "'<s>' is not a valid BCD value" on bad text.
TBcd StrToBcd(std::string_view s);
TBcd StrToBcd(std::string_view s, char decimalSeparator);
bool TryStrToBcd(std::string_view s, TBcd& bcd, char decimalSeparator = '.');
std::string BcdToStr(const TBcd& bcd);
std::string BcdToStr(const TBcd& bcd, char decimalSeparator);
TBcd DoubleToBcd(double value);
double BcdToDouble(const TBcd& bcd);
bool CurrToBCD(const Currency& value, TBcd& bcd, int precision = 32, int decimals = 4);
bool BCDToCurr(const TBcd& bcd, Currency& value);
int BcdCompare(const TBcd& a, const TBcd& b);
int BcdPrecision(const TBcd& bcd);
int BcdScale(const TBcd& bcd);
// Re-encodes `bcd` with the given precision and scale; false when it does not fit.
bool NormalizeBcd(const TBcd& in, TBcd& out, int precision, int places);

// The 10-byte little-endian x87 extended format of streams.
void ExtendedToBytes(long double value, uint8_t out[10]);
long double BytesToExtended(const uint8_t in[10]);

// Rounding as the classic runtime: halves to the even neighbour.
int64_t Round(long double value);
int64_t Trunc(long double value);
long double Frac(long double value);
long double Int(long double value);
// a*b/c rounded with a 64-bit intermediate is the system's MulDiv (-1 when c is 0).
