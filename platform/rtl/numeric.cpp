// Currency arithmetic, BCD records, the 10-byte extended format and rounding.
#include "platform/rtl/numeric.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_internal.h"

namespace {

// Exactly 2^63, which is one more than INT64_MAX. Range tests are therefore half-open, with -2^63
// accepted and 2^63 refused. They are written as a negated "in range" test, so NAN, for which both
// comparisons are false, also lands on the failing side.
constexpr long double TwoTo63 = 9223372036854775808.0L;

// The amount with a point and up to four decimals, independent of the
// format settings, for messages.
std::string RawText(int64_t raw) {
  TFormatSettings plain;
  return CurrToStr(Currency::FromRaw(raw), plain);
}

// n / d rounded to the nearest integer, halves to the even neighbour.
__int128 DivRoundEven(__int128 n, __int128 d) {
  __int128 q = n / d, r = n % d;
  if (r == 0) return q;
  // Magnitudes are compared unsigned so that the signs of n and d play no part in the half test.
  unsigned __int128 twice = (unsigned __int128)(r < 0 ? -r : r) * 2;
  unsigned __int128 ad = (unsigned __int128)(d < 0 ? -d : d);
  // The direction comes from the operands and not from q, because q may be 0 and carry no sign: -3
  // / 4 truncates to 0 and must become -1.
  if (twice > ad || (twice == ad && (q & 1))) q += ((n < 0) != (d < 0)) ? -1 : 1;
  return q;
}

// Callers compute in 128 bits, so a result beyond 64 bits arrives here intact and can be detected
// before the narrowing cast. op, a and b serve only the message.
Currency CheckedRaw(__int128 raw, const char* op, Currency a, Currency b) {
  if (raw < INT64_MIN || raw > INT64_MAX)
    throw EOverflow("Currency overflow: " + RawText(a.Value) + " " + op + " " + RawText(b.Value));
  return Currency::FromRaw(static_cast<int64_t>(raw));
}

} // namespace

// --- Currency ---------------------------------------------------------------------

Currency Currency::FromExtended(long double v) {
  if (std::isnan(v)) throw EInvalidOp("Invalid floating point operation: NAN as a currency amount");
  // Scaled in extended precision and rounded as the FPU rounds: halves to even.
  long double scaled = v * 10000.0L;
  long double whole = std::trunc(scaled);
  long double diff = scaled - whole;
  if (diff > 0.5L || (diff == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  else if (diff < -0.5L || (diff == -0.5L && std::fmod(whole, 2.0L) != 0)) whole -= 1;
  // An infinity reaches this test unchanged, since its diff is NAN and neither rounding branch
  // applies, and it raises here. The cast below is defined only for values inside the range.
  if (!(whole >= -TwoTo63 && whole < TwoTo63))
    throw EOverflow("Currency overflow: " + FloatToStr(v, TFormatSettings{}) + " is out of range");
  return FromRaw(static_cast<int64_t>(whole));
}

Currency Currency::FromInt(int64_t v) {
  int64_t raw;
  // The multiplication itself must be checked, as signed overflow is undefined. The largest whole
  // amount that fits is 922337203685477.
  if (__builtin_mul_overflow(v, int64_t(10000), &raw))
    throw EOverflow("Currency overflow: " + std::to_string(v) + " is out of range");
  return FromRaw(raw);
}

Currency Currency::operator+(Currency o) const {
  return CheckedRaw(static_cast<__int128>(Value) + o.Value, "+", *this, o);
}

Currency Currency::operator-(Currency o) const {
  return CheckedRaw(static_cast<__int128>(Value) - o.Value, "-", *this, o);
}

Currency Currency::operator*(Currency o) const {
  // The product of two raw values carries the factor 10000 twice, so one is divided out: 0.0150 *
  // 0.5000 is 150 * 5000 / 10000 = 75, that is 0.0075.
  return CheckedRaw(DivRoundEven(static_cast<__int128>(Value) * o.Value, 10000), "*", *this, o);
}

Currency Currency::operator/(Currency o) const {
  if (o.Value == 0) throw EZeroDivide("Currency division by zero: " + RawText(Value) + " / 0");
  // Dividing raw by raw would cancel the scale, so the dividend is scaled up first: 1 / 3 is 10000
  // * 10000 / 30000, rounded to 3333, or 0.3333.
  return CheckedRaw(DivRoundEven(static_cast<__int128>(Value) * 10000, o.Value), "/", *this, o);
}

// --- BCD ----------------------------------------------------------------------------

namespace {

constexpr int MaxBcdDigits = 64;
constexpr int MaxBcdPlaces = 63;

// A BCD value taken apart: the integer digits without leading zeros and
// the fraction digits as stored.
struct TBcdParts {
  bool Negative = false;
  std::string Int;
  std::string Frac;

  bool IsZero() const {
    return Int.find_first_not_of('0') == std::string::npos && Frac.find_first_not_of('0') == std::string::npos;
  }
};

// Digits are packed two to a byte, high nibble first. Precision 5 and scale 2 over the bytes 12 34
// 50 (hex) give Int "123" and Frac "45". Frac keeps its trailing zeros, so the stored scale
// survives; Int is empty for a value below one.
TBcdParts Decode(const TBcd& bcd) {
  TBcdParts parts;
  int precision = bcd.Precision;
  int places = bcd.SignSpecialPlaces & 0x3F;
  if (precision == 0) return parts;  // the empty value is zero
  // A scale equal to the precision is valid and means there are no integer digits. A larger one
  // would make the split position below negative.
  if (precision > MaxBcdDigits || places > precision)
    throw EConvertError("Invalid BCD value: precision " + std::to_string(precision) + ", scale " +
                        std::to_string(places));
  std::string digits;
  for (int i = 0; i < precision; ++i) {
    uint8_t byte = bcd.Fraction[i / 2];
    int nibble = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    if (nibble > 9)
      throw EConvertError("Invalid BCD value: digit " + std::to_string(i + 1) + " is " + std::to_string(nibble));
    digits += char('0' + nibble);
  }
  parts.Int = digits.substr(0, size_t(precision - places));
  parts.Frac = digits.substr(size_t(precision - places));
  size_t lead = parts.Int.find_first_not_of('0');
  parts.Int.erase(0, lead == std::string::npos ? parts.Int.size() : lead);
  // A sign bit on a zero value is dropped, so callers never see a negative zero.
  parts.Negative = (bcd.SignSpecialPlaces & 0x80) && !parts.IsZero();
  return parts;
}

// Encodes exactly the given digits; the caller keeps within the limits.
TBcd Encode(bool negative, const std::string& intDigits, const std::string& fracDigits) {
  TBcd bcd;
  std::string digits = intDigits + fracDigits;
  // With no digits at all a single 0 is stored, so an encoded value has a precision of at least 1.
  if (digits.empty()) digits = "0";
  bcd.Precision = static_cast<uint8_t>(digits.size());
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  // The sign sits in bit 7 and the scale in the low six bits, which is why the scale may not
  // exceed 63.
  bcd.SignSpecialPlaces = static_cast<uint8_t>(((negative && !zero) ? 0x80 : 0) | fracDigits.size());
  for (size_t i = 0; i < digits.size(); ++i) {
    uint8_t nibble = static_cast<uint8_t>(digits[i] - '0');
    bcd.Fraction[i / 2] |= (i % 2 == 0) ? uint8_t(nibble << 4) : nibble;
  }
  return bcd;
}

// Makes the digits fit the limits by dropping trailing fraction zeros.
bool FitDigits(std::string& intDigits, std::string& fracDigits) {
  while (!fracDigits.empty() && fracDigits.back() == '0' &&
         (fracDigits.size() > size_t(MaxBcdPlaces) || intDigits.size() + fracDigits.size() > size_t(MaxBcdDigits)))
    fracDigits.pop_back();
  return fracDigits.size() <= size_t(MaxBcdPlaces) && intDigits.size() + fracDigits.size() <= size_t(MaxBcdDigits);
}

} // namespace

// Accepts outer spaces, one sign directly before the number, and a point with digits on at least
// one side (".5" and "5." both pass). Exponents and thousand separators are refused. "007.50"
// becomes the digits 750 with scale 2. On failure bcd is left as it was.
bool TryStrToBcd(std::string_view s, TBcd& bcd, char decimalSeparator) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string intDigits, fracDigits;
  bool point = false;
  for (; i < n; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') (point ? fracDigits : intDigits) += c;
    else if (c == decimalSeparator && !point) point = true;
    else return false;
  }
  if (intDigits.empty() && fracDigits.empty()) return false;
  size_t lead = intDigits.find_first_not_of('0');
  intDigits.erase(0, lead == std::string::npos ? intDigits.size() : lead);
  if (!FitDigits(intDigits, fracDigits)) return false;
  bcd = Encode(negative, intDigits, fracDigits);
  return true;
}

TBcd StrToBcd(std::string_view s) { return StrToBcd(s, FormatSettings().DecimalSeparator); }

TBcd StrToBcd(std::string_view s, char decimalSeparator) {
  TBcd bcd;
  if (!TryStrToBcd(s, bcd, decimalSeparator))
    throw EConvertError("'" + std::string(s) + "' is not a valid BCD value");
  return bcd;
}

std::string BcdToStr(const TBcd& bcd) { return BcdToStr(bcd, FormatSettings().DecimalSeparator); }

// Trailing fraction zeros are not shown, so 1.50 and 1.5 give the same text.
std::string BcdToStr(const TBcd& bcd, char decimalSeparator) {
  TBcdParts p = Decode(bcd);
  size_t last = p.Frac.find_last_not_of('0');
  p.Frac.resize(last == std::string::npos ? 0 : last + 1);
  std::string out = p.Negative ? "-" : "";
  out += p.Int.empty() ? "0" : p.Int;
  if (!p.Frac.empty()) out.append(1, decimalSeparator).append(p.Frac);
  return out;
}

TBcd DoubleToBcd(double value) {
  if (!std::isfinite(value)) throw EConvertError("Cannot convert " + FloatToStr(value, TFormatSettings{}) + " to BCD");
  // The fifteen significant digits a double is shown with, at most 63 places.
  TFloatRec r = FloatToDecimal(value, 15, MaxBcdPlaces);
  if (r.Exponent > MaxBcdDigits)
    throw EOverflow("BCD overflow: " + FloatToStr(value, TFormatSettings{}) + " has more than 64 digits");
  std::string intDigits, fracDigits;
  // The value reads as 0.Digits times ten to the Exponent. Digits "12" with Exponent 4 is padded
  // to "1200"; "125" with Exponent 2 splits into "12" and "5".
  for (int k = 0; k < std::max<int>(r.Exponent, 0); ++k)
    intDigits += size_t(k) < r.Digits.size() ? r.Digits[size_t(k)] : '0';
  // A negative exponent stands for zeros right after the point: "125" with Exponent -2 gives the
  // fraction "00125".
  for (int k = std::min<int>(r.Exponent, 0); k < 0; ++k) fracDigits += '0';
  if (int(r.Digits.size()) > r.Exponent) fracDigits += r.Digits.substr(size_t(std::max<int>(r.Exponent, 0)));
  return Encode(r.Negative, intDigits, fracDigits);
}

double BcdToDouble(const TBcd& bcd) {
  TBcdParts p = Decode(bcd);
  // The appended "0" leaves the value unchanged and guarantees a digit after the point when Frac
  // is empty.
  std::string text = (p.Negative ? "-" : "") + (p.Int.empty() ? std::string("0") : p.Int) + "." + p.Frac + "0";
  return __mingw_strtod(text.c_str(), nullptr);
}

bool CurrToBCD(const Currency& value, TBcd& bcd, int precision, int decimals) {
  // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit
  // int64_t.
  uint64_t magnitude = value.Value < 0 ? 0 - static_cast<uint64_t>(value.Value) : static_cast<uint64_t>(value.Value);
  std::string digits = std::to_string(magnitude);
  // Five digits leave at least one before the four decimals: raw 25 becomes "00025", split into
  // "0" and "0025".
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  std::string intDigits = digits.substr(0, digits.size() - 4), fracDigits = digits.substr(digits.size() - 4);
  size_t lead = intDigits.find_first_not_of('0');
  intDigits.erase(0, lead == std::string::npos ? intDigits.size() : lead);
  return NormalizeBcd(Encode(value.Value < 0, intDigits, fracDigits), bcd, precision, decimals);
}

bool BCDToCurr(const TBcd& bcd, Currency& value) {
  TBcdParts p = Decode(bcd);
  // The largest amount has 15 integer digits. Refusing longer ones early also keeps raw far from
  // overflowing 128 bits.
  if (p.Int.size() > 15) return false;
  std::string frac = p.Frac;
  frac.resize(std::max<size_t>(frac.size(), 4), '0');
  __int128 raw = 0;
  for (char c : p.Int) raw = raw * 10 + (c - '0');
  for (size_t k = 0; k < 4; ++k) raw = raw * 10 + (frac[k] - '0');
  // Further digits round halves to even, as every conversion to Currency does.
  if (frac.size() > 4) {
    char next = frac[4];
    bool rest = frac.find_first_not_of('0', 5) != std::string::npos;
    // raw is still a magnitude here, so both signs round alike: 0.00005 goes to raw 0 and 0.00015
    // to raw 2.
    if (next > '5' || (next == '5' && (rest || (raw & 1)))) ++raw;
  }
  if (p.Negative) raw = -raw;
  if (raw < INT64_MIN || raw > INT64_MAX) return false;
  value = Currency::FromRaw(static_cast<int64_t>(raw));
  return true;
}

// Compares by value, not by stored form: 1.5 equals 1.50, and zeros of any scale are equal.
// Returns -1, 0 or 1.
int BcdCompare(const TBcd& a, const TBcd& b) {
  TBcdParts x = Decode(a), y = Decode(b);
  bool xz = x.IsZero(), yz = y.IsZero();
  int xs = xz ? 0 : (x.Negative ? -1 : 1), ys = yz ? 0 : (y.Negative ? -1 : 1);
  if (xs != ys) return xs < ys ? -1 : 1;
  if (xs == 0) return 0;
  int magnitude = 0;
  // Int has no leading zeros, so the longer integer part is the larger magnitude.
  if (x.Int.size() != y.Int.size()) {
    magnitude = x.Int.size() < y.Int.size() ? -1 : 1;
  } else {
    size_t width = std::max(x.Frac.size(), y.Frac.size());
    // Padding the fractions to one width lines the digits up, so comparing the strings as text
    // gives the numeric order.
    std::string dx = x.Int + x.Frac + std::string(width - x.Frac.size(), '0');
    std::string dy = y.Int + y.Frac + std::string(width - y.Frac.size(), '0');
    int c = dx.compare(dy);
    magnitude = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return xs < 0 ? -magnitude : magnitude;
}

// Leading integer zeros do not count, but stored fraction zeros do: 007.50 has precision 3. Zero
// without a fraction gives 1.
int BcdPrecision(const TBcd& bcd) {
  TBcdParts p = Decode(bcd);
  return std::max<int>(1, int(p.Int.size() + p.Frac.size()));
}

int BcdScale(const TBcd& bcd) { return bcd.SignSpecialPlaces & 0x3F; }

// The result has exactly the given precision and scale, padded with zeros on both sides. It
// returns false, leaving out untouched, when the limits are invalid or the integer digits do not
// fit. The input is decoded before out is written, so both may be the same object.
bool NormalizeBcd(const TBcd& in, TBcd& out, int precision, int places) {
  if (precision < 1 || precision > MaxBcdDigits || places < 0 || places > std::min(precision, MaxBcdPlaces))
    return false;
  TBcdParts p = Decode(in);
  std::string frac = p.Frac, intDigits = p.Int;
  if (frac.size() > size_t(places)) {
    // Digits beyond the scale round halves away from zero, as decimal
    // numbers of a database column do.
    bool up = frac[size_t(places)] >= '5';
    frac.resize(size_t(places));
    if (up) {
      // Integer and fraction are joined so that a carry can cross the point. 9.995 to two places
      // gives "999", which turns to "000" and then "1000", split again into "10" and "00".
      std::string all = intDigits + frac;
      size_t k = all.size();
      while (k > 0 && all[k - 1] == '9') all[--k] = '0';
      if (k == 0) all.insert(0, 1, '1');
      else ++all[k - 1];
      intDigits = all.substr(0, all.size() - frac.size());
      frac = all.substr(all.size() - frac.size());
    }
  }
  frac.resize(size_t(places), '0');
  // This check must follow the rounding, since a carry can add an integer digit: 9.995 fits
  // precision 3 with scale 2 before rounding but not after.
  if (intDigits.size() > size_t(precision - places)) return false;
  intDigits.insert(0, size_t(precision - places) - intDigits.size(), '0');
  out = Encode(p.Negative, intDigits, frac);
  return true;
}

// --- Extended -----------------------------------------------------------------------

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 extended type");

// Copies only the ten bytes that hold the value; the padding of a long double is left out.
void ExtendedToBytes(long double value, uint8_t out[10]) { std::memcpy(out, &value, 10); }

long double BytesToExtended(const uint8_t in[10]) {
  long double value = 0;  // clears the padding beyond the ten bytes
  std::memcpy(&value, in, 10);
  return value;
}

// --- Rounding -------------------------------------------------------------------------

namespace {
[[noreturn]] void RaiseIntRange(const char* what, long double value) {
  throw EInvalidOp(std::string("Invalid floating point operation: ") + what + "(" +
                   FloatToStr(value, TFormatSettings{}) + ") is outside the 64-bit integer range");
}
} // namespace

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NAN, infinities and
// results outside int64_t raise EInvalidOp.
int64_t Round(long double value) {
  long double whole = std::trunc(value);
  long double diff = value - whole;  // exact
  if (diff > 0.5L || (diff == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  else if (diff < -0.5L || (diff == -0.5L && std::fmod(whole, 2.0L) != 0)) whole -= 1;
  if (!(whole >= -TwoTo63 && whole < TwoTo63)) RaiseIntRange("Round", value);
  return static_cast<int64_t>(whole);
}

// Drops the fraction toward zero, so -2.75 gives -2, with the same range rule as Round.
int64_t Trunc(long double value) {
  long double whole = std::trunc(value);
  if (!(whole >= -TwoTo63 && whole < TwoTo63)) RaiseIntRange("Trunc", value);
  return static_cast<int64_t>(whole);
}

// The fraction keeps the sign of the value: -2.75 gives -0.75, and Int supplies the matching -2.
long double Frac(long double value) { return value - std::trunc(value); }

long double Int(long double value) { return std::trunc(value); }
