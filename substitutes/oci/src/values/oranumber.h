// Oracle NUMBER values: a decimal with up to 40 significant digits, its
// arithmetic, its internal byte form (the form of SQLT_NUM, SQLT_VNU and
// OCINumber), its text form, and the conversions to the binary numbers
// callers bind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ocisub {

class OraNumber {
public:
  static constexpr int kMaxDigits = 40;
  static constexpr size_t kMaxBytes = 21;  // exponent byte + 20 mantissa bytes

  OraNumber() = default;
  static OraNumber FromInt(int64_t value);
  static OraNumber FromUInt(uint64_t value);
  // The shortest decimal that reads back as `value`; NaN and infinities
  // raise ORA-01426.
  static OraNumber FromDouble(double value);
  // Oracle's numeric literal syntax with `decimal` as the separator;
  // blanks around it are allowed. Anything else raises ORA-01722.
  static OraNumber Parse(std::string_view text, char decimal = '.');
  // The internal form; a malformed one raises ORA-01722.
  static OraNumber FromBytes(const uint8_t* bytes, size_t length);

  bool IsZero() const { return FDigits.empty(); }
  bool IsNegative() const { return FNegative; }
  bool IsInteger() const { return IsZero() || FExponent >= static_cast<int>(FDigits.size()); }
  // Digits before the decimal point (0 for values below 1).
  int IntegerDigits() const { return FDigits.empty() || FExponent < 0 ? 0 : FExponent; }
  // The value is 0.d1d2d3... x 10^Exponent().
  int Exponent() const { return FExponent; }

  // Text as Oracle prints it by default: "-.5", "12.25", "100".
  std::string ToText(char decimal = '.') const;
  // Writes the internal form and returns its length (1 to 21).
  size_t ToBytes(uint8_t* out) const;
  double ToDouble() const;
  // Rounded half away from zero; false when it does not fit.
  bool ToInt64(int64_t& out) const;
  bool ToUInt64(uint64_t& out) const;
  // Rounded half away from zero to `scale` digits after the point
  // (negative scales round to tens, hundreds, ...).
  OraNumber Rounded(int scale) const;
  OraNumber Truncated(int scale) const;
  int Compare(const OraNumber& other) const;
  OraNumber Negated() const;
  OraNumber Abs() const { return FNegative ? Negated() : *this; }

  // Exact decimal arithmetic; a result keeps what the internal form holds
  // (40 significant digits, 39 when the first base-100 digit has one),
  // rounded half away from zero, and raises ORA-01426 beyond its range.
  OraNumber Plus(const OraNumber& other) const;
  OraNumber Minus(const OraNumber& other) const { return Plus(other.Negated()); }
  OraNumber Times(const OraNumber& other) const;
  // ORA-01476 for a zero divisor.
  OraNumber DividedBy(const OraNumber& other) const;
  // The remainder with the sign of the dividend: a - b x TRUNC(a / b).
  OraNumber Remainder(const OraNumber& other) const;
  OraNumber Power(int64_t exponent) const;
  // The root of a value not below zero, to the digits a NUMBER holds.
  OraNumber SquareRoot() const;
  OraNumber Floor() const;
  OraNumber Ceil() const;
  // x 10^shift, exactly.
  OraNumber Shifted(int shift) const;

  int SignificantDigits() const { return static_cast<int>(FDigits.size()); }
  // Whether a double holds the value so that it reads back unchanged: 15
  // significant digits or fewer. Such values and 64-bit integers sit in
  // SQLite as its own numbers; wider ones as their internal form (a BLOB),
  // which keeps every digit and sorts among its kind as numbers do.
  bool FitsDouble() const { return FDigits.size() <= 15; }
  // The BLOB of a wider value: a tag byte, then the internal form. The tag
  // tells such a number from a RAW where only the value tells its type.
  static constexpr uint8_t kStoredTag = 0xFF;
  std::string ToStoredBlob() const;
  // Reads a BLOB ToStoredBlob wrote; false for any other bytes.
  static bool FromStoredBlob(const void* bytes, size_t length, OraNumber& out);

private:
  // Strips zeros and rounds to what the internal form holds. A value
  // beyond its range raises ORA-01426; one too small for it is zero when
  // `underflowToZero` (results of arithmetic), else ORA-01426 too.
  void Normalize(bool underflowToZero = false);
  static OraNumber AddMagnitudes(const OraNumber& a, const OraNumber& b, bool subtract);

  bool FNegative = false;
  std::string FDigits;  // significant digits, no leading or trailing zeros
  int FExponent = 0;    // value = 0.FDigits x 10^FExponent
};

}  // namespace ocisub
