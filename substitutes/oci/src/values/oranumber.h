// Oracle NUMBER values: a decimal with up to 40 significant digits, its
// internal byte form (the form of SQLT_NUM, SQLT_VNU and OCINumber), its
// text form, and the conversions to the binary numbers callers bind.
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

private:
  void Normalize();

  bool FNegative = false;
  std::string FDigits;  // significant digits, no leading or trailing zeros
  int FExponent = 0;    // value = 0.FDigits x 10^FExponent
};

}  // namespace ocisub
