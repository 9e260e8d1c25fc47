// Floats and currency amounts as text and back: exact digit generation,
// the float formats, picture formats with sections, and parsing.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_internal.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 extended type");

namespace {

// --- Exact digits ---------------------------------------------------------------

// A natural number of any size, little-endian 32-bit limbs; just enough to
// turn m * 2^e into its exact decimal digits.
class TBigNat {
public:
  explicit TBigNat(uint64_t v) {
    FLimbs.push_back(uint32_t(v));
    if (v >> 32) FLimbs.push_back(uint32_t(v >> 32));
  }

  void MulSmall(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : FLimbs) {
      uint64_t p = uint64_t(limb) * factor + carry;
      limb = uint32_t(p);
      carry = p >> 32;
    }
    if (carry) FLimbs.push_back(uint32_t(carry));
  }

  void MulPow5(int k) {
    while (k >= 13) {
      MulSmall(1220703125u);  // 5^13, the largest power of 5 in 32 bits
      k -= 13;
    }
    static const uint32_t small[13] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625,
                                       1953125, 9765625, 48828125, 244140625};
    if (k) MulSmall(small[k]);
  }

  void ShiftLeft(int bits) {
    int words = bits / 32, rest = bits % 32;
    if (rest) {
      uint32_t carry = 0;
      for (uint32_t& limb : FLimbs) {
        uint32_t next = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = next;
      }
      if (carry) FLimbs.push_back(carry);
    }
    FLimbs.insert(FLimbs.begin(), size_t(words), 0u);
  }

  // Decimal digits without leading zeros (destroys the number).
  std::string ToDecimal() {
    std::string chunks;  // nine-digit groups, least significant first
    while (FLimbs.size() > 1 || FLimbs[0] != 0) {
      uint64_t rem = 0;
      for (size_t i = FLimbs.size(); i-- > 0;) {
        uint64_t cur = (rem << 32) | FLimbs[i];
        FLimbs[i] = uint32_t(cur / 1000000000u);
        rem = cur % 1000000000u;
      }
      while (FLimbs.size() > 1 && FLimbs.back() == 0) FLimbs.pop_back();
      for (int d = 0; d < 9; ++d) {
        chunks += char('0' + rem % 10);
        rem /= 10;
      }
    }
    while (!chunks.empty() && chunks.back() == '0') chunks.pop_back();
    std::reverse(chunks.begin(), chunks.end());
    return chunks;
  }

private:
  std::vector<uint32_t> FLimbs;
};

// Drops trailing zeros; nothing left is a positive zero.
void StripTrailingZeros(TDecimal& d) {
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) {
    d.Negative = false;
    d.Exponent = 0;
  }
}

// Adds one unit in the last place; returns false when the carry runs out
// of the top (all nines), leaving all zeros.
bool IncrementDigits(char* digits, int count) {
  for (int i = count; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  return false;
}

// The sign, kind and binary parts of an extended value; false for zeros
// and the special values, which `d` then already describes.
bool DecodeExtended(long double value, TDecimal& d, uint64_t& mantissa, int& e2) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, &value, 10);
  std::memcpy(&mantissa, bytes, 8);
  int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  d.Negative = (bytes[9] & 0x80) != 0;
  if (biased == 0x7FFF) {
    // Infinity has only the integer bit set; everything else is not a number.
    if ((mantissa << 1) == 0) {
      d.Kind = TDecimal::TKind::Infinite;
    } else {
      d.Kind = TDecimal::TKind::NaN;
      d.Negative = false;
    }
    return false;
  }
  if (mantissa == 0) {
    d.Negative = false;
    return false;
  }
  // value = mantissa * 2^e2; denormals have the exponent of the smallest normal.
  e2 = (biased == 0 ? 1 : biased) - 16383 - 63;
  return true;
}

// Keeps the first 18 digits of `all` (exact digits, `exponent` places
// before the point), rounded halves to even as the FPU does.
void TakeRounded(TDecimal& d, std::string_view all, int exponent) {
  std::string_view kept = all.substr(0, std::min<size_t>(all.size(), MaxExtendedPrecision));
  std::memcpy(d.Digits, kept.data(), kept.size());
  d.Count = int(kept.size());
  d.Exponent = exponent;
  if (all.size() > size_t(MaxExtendedPrecision)) {
    char next = all[MaxExtendedPrecision];
    bool rest = all.find_first_not_of('0', MaxExtendedPrecision + 1) != std::string_view::npos;
    bool up = next > '5' || (next == '5' && (rest || ((d.Digits[d.Count - 1] - '0') & 1)));
    if (up && !IncrementDigits(d.Digits, d.Count)) {
      d.Digits[0] = '1';
      d.Count = 1;
      ++d.Exponent;
    }
  }
  StripTrailingZeros(d);
}

} // namespace

TDecimal ExtendedDigitsExact(long double value) {
  TDecimal d;
  uint64_t mantissa = 0;
  int e2 = 0;
  if (!DecodeExtended(value, d, mantissa, e2)) return d;
  int tz = __builtin_ctzll(mantissa);
  mantissa >>= tz;
  e2 += tz;
  if (e2 >= 0 && e2 + (64 - __builtin_clzll(mantissa)) <= 64) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, mantissa << e2).ptr;
    std::string_view all(buffer, size_t(end - buffer));
    TakeRounded(d, all, int(all.size()));
  } else if (e2 >= 0) {
    TBigNat n(mantissa);
    n.ShiftLeft(e2);
    std::string all = n.ToDecimal();
    TakeRounded(d, all, int(all.size()));
  } else {
    // mantissa / 2^k = mantissa * 5^k / 10^k
    TBigNat n(mantissa);
    n.MulPow5(-e2);
    std::string all = n.ToDecimal();
    TakeRounded(d, all, int(all.size()) + e2);
  }
  return d;
}

TDecimal ExtendedDigits(long double value) {
  // Nearly every value formatted is a double at heart; for those the
  // shortest-path conversion of the standard library gives the same
  // correctly rounded digits as the big numbers, many times faster.
  double narrow = static_cast<double>(value);
  if (std::isfinite(narrow) && narrow != 0 && static_cast<long double>(narrow) == value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(narrow),
                                   std::chars_format::scientific, MaxExtendedPrecision - 1);
    if (ec == std::errc()) {
      // "d.ddddddddddddddddde+XX"
      TDecimal d;
      d.Negative = std::signbit(narrow);
      d.Digits[0] = buffer[0];
      std::memcpy(d.Digits + 1, buffer + 2, MaxExtendedPrecision - 1);
      d.Count = MaxExtendedPrecision;
      const char* e = buffer + MaxExtendedPrecision + 2;  // past the 'e'
      int exponent10 = 0;
      std::from_chars(e + (*e == '+' ? 1 : 0), end, exponent10);
      d.Exponent = exponent10 + 1;
      StripTrailingZeros(d);
      return d;
    }
  }
  return ExtendedDigitsExact(value);
}

TDecimal CurrencyDigits(int64_t raw) {
  TDecimal d;
  d.Negative = raw < 0;
  uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  if (magnitude == 0) {
    d.Negative = false;
    return d;
  }
  char* end = std::to_chars(d.Digits, d.Digits + sizeof d.Digits, magnitude).ptr;
  d.Count = int(end - d.Digits);
  d.Exponent = d.Count - 4;
  StripTrailingZeros(d);
  return d;
}

void RoundDecimal(TDecimal& d, int precision, int decimals) {
  if (d.IsSpecial() || d.Count == 0) return;
  long long cut = std::min<long long>(precision, static_cast<long long>(d.Exponent) + decimals);
  if (cut < 0) {
    d.Count = 0;
    StripTrailingZeros(d);
    return;
  }
  if (cut >= d.Count) return;
  bool up = d.Digits[cut] >= '5';
  d.Count = int(cut);
  if (up && !IncrementDigits(d.Digits, d.Count)) {
    d.Digits[0] = '1';
    d.Count = 1;
    ++d.Exponent;
  }
  StripTrailingZeros(d);
}

TFloatRec FloatToDecimal(long double value, int precision, int decimals) {
  TDecimal d = ExtendedDigits(value);
  TFloatRec rec;
  rec.Negative = d.Negative;
  switch (d.Kind) {
  case TDecimal::TKind::Infinite:
    rec.Digits = "INF";
    rec.Exponent = 0x7FFF;
    return rec;
  case TDecimal::TKind::NaN:
    rec.Digits = "NAN";
    rec.Exponent = -0x8000;
    return rec;
  case TDecimal::TKind::Finite:
    break;
  }
  RoundDecimal(d, std::clamp(precision, 1, MaxExtendedPrecision), decimals);
  rec.Negative = d.Negative;
  rec.Digits.assign(d.View());
  rec.Exponent = static_cast<short>(d.Exponent);
  return rec;
}

// --- The float formats ----------------------------------------------------------

namespace {

void AppendSpecial(std::string& out, const TDecimal& d) {
  if (d.Kind == TDecimal::TKind::NaN) out += "NAN";
  else out += d.Negative ? "-INF" : "INF";
}

void AppendExponent(std::string& out, int exponent, int minDigits, bool alwaysSign) {
  if (exponent < 0) out += '-';
  else if (alwaysSign) out += '+';
  char buffer[16];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(exponent)).ptr;
  int n = int(end - buffer);
  if (n < minDigits) out.append(size_t(minDigits - n), '0');
  out.append(buffer, size_t(n));
}

// Digit i of the value's decimal expansion, counting from its first
// significant digit; zeros beyond the stored ones.
char DigitAt(const TDecimal& d, long long i) { return i >= 0 && i < d.Count ? d.Digits[i] : '0'; }

// Digits of the integer part, "0" for none, grouped when asked.
void AppendIntegerPart(std::string& out, const TDecimal& d, char thousands) {
  if (d.Exponent <= 0) {
    out += '0';
    return;
  }
  int length = d.Exponent;
  for (int i = 0; i < length; ++i) {
    if (thousands && i > 0 && (length - i) % 3 == 0) out += thousands;
    out += DigitAt(d, i);
  }
}

void AppendFractionPart(std::string& out, const TDecimal& d, int count) {
  for (int j = 0; j < count; ++j) out += DigitAt(d, static_cast<long long>(d.Exponent) + j);
}

// The general form of an already rounded value: fixed while the point
// falls within `precision` digits and the value is at least 0.00001.
void AppendGeneral(std::string& out, const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.Count == 0) {
    out += '0';
    return;
  }
  if (d.Negative) out += '-';
  if (d.Exponent > precision || d.Exponent < -4) {
    out += d.Digits[0];
    if (d.Count > 1) {
      out += fs.DecimalSeparator;
      out.append(d.Digits + 1, size_t(d.Count - 1));
    }
    out += 'E';
    AppendExponent(out, d.Exponent - 1, expDigits, false);
    return;
  }
  AppendIntegerPart(out, d, 0);
  int decimals = d.Count - d.Exponent;
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    AppendFractionPart(out, d, decimals);
  }
}

std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
    case 1: return number + c;
    case 2: return c + ' ' + number;
    case 3: return number + ' ' + c;
    default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
  case 1: return '-' + c + number;
  case 2: return c + '-' + number;
  case 3: return c + number + '-';
  case 4: return '(' + number + c + ')';
  case 5: return '-' + number + c;
  case 6: return number + '-' + c;
  case 7: return number + c + '-';
  case 8: return '-' + number + ' ' + c;
  case 9: return '-' + c + ' ' + number;
  case 10: return number + ' ' + c + '-';
  case 11: return c + ' ' + number + '-';
  case 12: return c + ' ' + '-' + number;
  case 13: return number + '-' + ' ' + c;
  case 14: return '(' + c + ' ' + number + ')';
  case 15: return '(' + number + ' ' + c + ')';
  default: return '(' + c + number + ')';
  }
}

} // namespace

bool AppendFixedQuick(std::string& out, long double value, int digits, char decimalSeparator) {
  // value = m * 2^-shift exactly, for doubles of moderate size.
  const double narrow = static_cast<double>(value);
  if (digits < 0 || digits > 6 || !std::isfinite(narrow) || static_cast<long double>(narrow) != value) return false;
  const double magnitude = std::fabs(narrow);
  if (magnitude >= 9007199254740992.0 || magnitude < 0.0078125) return false;  // 2^53, 2^-7
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - biased;  // 0..59 in this range
  if (shift < 0 || shift > 60) return false;
  static const uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPow10[digits];
  // The value in units of the last decimal: whole units and the rest.
  uint64_t units = static_cast<uint64_t>(scaled >> shift);
  const unsigned __int128 rest = shift ? scaled & ((static_cast<unsigned __int128>(1) << shift) - 1) : 0;
  const uint64_t whole = units / kPow10[digits];
  int integerDigits = 1;
  for (uint64_t w = whole; w >= 10; w /= 10) ++integerDigits;
  // The 18 significant digits must reach past the last decimal shown.
  if (integerDigits + digits > 17) return false;
  if (shift > 0) {
    // Halves: the digits are first rounded to 18 significant ones, which
    // can land a value close below a half on it; such values, and exact
    // halves, go the long way. Elsewhere the nearest is the answer.
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    const unsigned __int128 distance = rest > half ? rest - half : half - rest;
    static const uint64_t kPow10Long[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000};
    // distance / 2^shift against half a unit of the 18th digit, counted in
    // units of the last decimal: 10^(integerDigits + digits - 18) / 2.
    if (distance * 2 * kPow10Long[18 - integerDigits - digits] <= (static_cast<unsigned __int128>(1) << shift))
      return false;
    if (rest > half) ++units;
  }
  if (units == 0) {
    out += '0';
    if (digits > 0) {
      out += decimalSeparator;
      out.append(static_cast<size_t>(digits), '0');
    }
    return true;
  }
  char text[24];
  char* end = std::to_chars(text, text + sizeof text, units).ptr;
  size_t length = static_cast<size_t>(end - text);
  if (std::signbit(narrow)) out += '-';
  if (length <= static_cast<size_t>(digits)) {
    out += '0';
    out += decimalSeparator;
    out.append(static_cast<size_t>(digits) - length, '0');
    out.append(text, length);
    return true;
  }
  const size_t integerLength = length - static_cast<size_t>(digits);
  out.append(text, integerLength);
  if (digits > 0) {
    out += decimalSeparator;
    out.append(text + integerLength, static_cast<size_t>(digits));
  }
  return true;
}

void AppendFloatText(std::string& out, const TDecimal& exact, int maxPrecision, TFloatFormat format,
                     int precision, int digits, const TFormatSettings& fs) {
  if (exact.IsSpecial()) {
    AppendSpecial(out, exact);
    return;
  }
  precision = std::clamp(precision, 1, maxPrecision);
  TDecimal d = exact;
  switch (format) {
  case ffExponent: {
    RoundDecimal(d, precision, INT_MAX / 2);
    if (d.Negative) out += '-';
    out += DigitAt(d, 0);
    if (precision > 1) {
      out += fs.DecimalSeparator;
      for (int i = 1; i < precision; ++i) out += DigitAt(d, i);
    }
    out += 'E';
    AppendExponent(out, d.Count == 0 ? 0 : d.Exponent - 1, std::clamp(digits, 0, 4), true);
    return;
  }
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    digits = std::clamp(digits, 0, 18);
    RoundDecimal(d, precision, digits);
    // More integer digits than the precision holds: the general form says it.
    if (d.Exponent > precision) {
      AppendGeneral(out, d, precision, 0, fs);
      return;
    }
    if (format == ffCurrency) {
      std::string number;
      AppendIntegerPart(number, d, fs.ThousandSeparator);
      if (digits > 0) {
        number += fs.DecimalSeparator;
        AppendFractionPart(number, d, digits);
      }
      out += CurrencyText(number, d.Negative, fs);
      return;
    }
    if (d.Negative) out += '-';
    AppendIntegerPart(out, d, format == ffFixed ? 0 : fs.ThousandSeparator);
    if (digits > 0) {
      out += fs.DecimalSeparator;
      AppendFractionPart(out, d, digits);
    }
    return;
  }
  case ffGeneral:
  default:
    RoundDecimal(d, precision, INT_MAX / 2);
    AppendGeneral(out, d, precision, std::clamp(digits, 0, 4), fs);
    return;
  }
}

// --- Picture formats --------------------------------------------------------------

namespace {

size_t SkipQuoted(std::string_view s, size_t i) {
  char q = s[i++];
  while (i < s.size() && s[i] != q) ++i;
  return i < s.size() ? i + 1 : i;
}

std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size();) {
    if (format[i] == '"' || format[i] == '\'') {
      i = SkipQuoted(format, i);
    } else if (format[i] == ';') {
      sections.push_back(format.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// What one section asks for: digit placeholders before and after the
// point, how many of them always show a digit, grouping and exponent.
struct TPicture {
  int IntCount = 0;   // placeholders before the point
  int MinInt = 0;     // from the leftmost '0' before the point
  int FracCount = 0;  // placeholders after the point
  int MinFrac = 0;    // up to the rightmost '0' after the point
  bool Thousands = false;
  bool Scientific = false;
};

TPicture AnalyzeSection(std::string_view s) {
  TPicture p;
  bool point = false;
  int firstZero = -1;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (IsExponentAt(s, i)) {
      p.Scientific = true;
      break;  // placeholders after the exponent belong to it
    }
    if (c == '0' || c == '#') {
      if (!point) {
        if (c == '0' && firstZero < 0) firstZero = p.IntCount;
        ++p.IntCount;
      } else {
        ++p.FracCount;
        if (c == '0') p.MinFrac = p.FracCount;
      }
    } else if (c == '.') {
      point = true;
    } else if (c == ',') {
      p.Thousands = true;
    }
    ++i;
  }
  p.MinInt = firstZero < 0 ? 0 : p.IntCount - firstZero;
  if (p.Scientific) p.Thousands = false;
  return p;
}

std::string RenderSection(std::string_view s, const TPicture& p, const TDecimal& r, bool minus,
                          const TFormatSettings& fs) {
  std::string intDigits, fracDigits;
  int exponent = 0;
  if (p.Scientific) {
    if (r.Count > 0) {
      for (int j = 0; j < p.IntCount; ++j) intDigits += DigitAt(r, j);
      exponent = r.Exponent - p.IntCount;
    }
    for (int j = 0; j < p.FracCount; ++j) fracDigits += DigitAt(r, p.IntCount + j);
  } else {
    if (r.Exponent > 0) AppendIntegerPart(intDigits, r, 0);
    AppendFractionPart(fracDigits, r, p.FracCount);
  }
  while (int(fracDigits.size()) > p.MinFrac && fracDigits.back() == '0') fracDigits.pop_back();

  const int intLen = int(intDigits.size());
  std::string out = minus ? "-" : "";
  auto emitInt = [&](int pos) {
    char c = pos <= intLen ? intDigits[size_t(intLen - pos)] : (pos <= p.MinInt ? '0' : 0);
    if (!c) return;
    out += c;
    if (p.Thousands && pos > 1 && (pos - 1) % 3 == 0) out += fs.ThousandSeparator;
  };
  // Digits beyond the placeholders before the point go before the first one.
  bool leading = false;
  auto emitLeading = [&] {
    if (leading) return;
    leading = true;
    for (int pos = intLen; pos > p.IntCount; --pos) emitInt(pos);
  };
  int intPos = p.IntCount, fracPos = 0;
  bool point = false, exponentDone = false;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      size_t end = SkipQuoted(s, i);
      size_t textEnd = end > i + 1 && end <= s.size() && s[end - 1] == c ? end - 1 : end;
      out.append(s.substr(i + 1, textEnd - i - 1));
      i = end;
      continue;
    }
    if ((c == '0' || c == '#') && !exponentDone) {
      if (!point) {
        emitLeading();
        emitInt(intPos--);
      } else if (fracPos < int(fracDigits.size())) {
        out += fracDigits[size_t(fracPos++)];
      }
    } else if (c == '.' && !exponentDone) {
      if (!point) {
        point = true;
        emitLeading();
        if (!fracDigits.empty()) out += fs.DecimalSeparator;
      }
    } else if (c == ',' && !exponentDone) {
      // grouping only; placed by the digits
    } else if (p.Scientific && !exponentDone && IsExponentAt(s, i)) {
      emitLeading();
      exponentDone = true;
      out += c;
      bool alwaysSign = s[i + 1] == '+';
      i += 2;
      int minDigits = 0;
      while (i < s.size() && s[i] == '0' && minDigits < 4) {
        ++minDigits;
        ++i;
      }
      AppendExponent(out, exponent, minDigits, alwaysSign);
      continue;
    } else if ((c == '0' || c == '#') && exponentDone) {
      // stray placeholders after the exponent show nothing
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

} // namespace

std::string DecimalToTextFmt(const TDecimal& exact, int maxPrecision, std::string_view format,
                              const TFormatSettings& fs) {
  if (exact.IsSpecial()) {
    std::string out;
    AppendSpecial(out, exact);
    return out;
  }
  int generalPrecision = maxPrecision == MaxCurrencyPrecision ? MaxCurrencyPrecision : 15;
  std::vector<std::string_view> sections = SplitSections(format);
  auto general = [&] {
    std::string out;
    AppendFloatText(out, exact, maxPrecision, ffGeneral, generalPrecision, 0, fs);
    return out;
  };
  if (sections[0].empty()) return general();

  bool isZero = exact.Count == 0;
  size_t chosen = 0;
  if (exact.Negative && sections.size() > 1 && !sections[1].empty()) chosen = 1;
  else if (isZero && sections.size() > 2 && !sections[2].empty()) chosen = 2;

  TDecimal r = exact;
  std::string_view s = sections[chosen];
  TPicture p = AnalyzeSection(s);
  if (p.Scientific) {
    RoundDecimal(r, std::clamp(p.IntCount + p.FracCount, 1, generalPrecision), INT_MAX / 2);
  } else {
    RoundDecimal(r, generalPrecision, p.FracCount);
    if (r.Exponent > 18) return general();
  }
  if (r.Count == 0 && !isZero) {
    // Rounded away to nothing: shown as a zero, without a sign.
    size_t zero = sections.size() > 2 && !sections[2].empty() ? 2 : 0;
    if (zero == 2 || chosen == 1)
      return RenderSection(sections[zero], AnalyzeSection(sections[zero]), TDecimal{}, false, fs);
  }
  bool minus = r.Negative && chosen == 0;
  return RenderSection(s, p, r, minus, fs);
}

std::string FloatToStr(long double value) { return FloatToStr(value, FormatSettings()); }

std::string FloatToStr(long double value, const TFormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
  std::string out;
  AppendFloatText(out, ExtendedDigits(value), MaxExtendedPrecision, format, precision, digits, settings);
  return out;
}

std::string FormatFloat(std::string_view format, long double value) {
  return FormatFloat(format, value, FormatSettings());
}

std::string FormatFloat(std::string_view format, long double value, const TFormatSettings& settings) {
  return DecimalToTextFmt(ExtendedDigits(value), MaxExtendedPrecision, format, settings);
}

std::string CurrToStr(const Currency& value) { return CurrToStr(value, FormatSettings()); }

std::string CurrToStr(const Currency& value, const TFormatSettings& settings) {
  std::string out;
  AppendFloatText(out, CurrencyDigits(value.Value), MaxCurrencyPrecision, ffGeneral, MaxCurrencyPrecision, 0,
                  settings);
  return out;
}

std::string CurrToStrF(const Currency& value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings());
}

std::string CurrToStrF(const Currency& value, TFloatFormat format, int digits,
                       const TFormatSettings& settings) {
  std::string out;
  AppendFloatText(out, CurrencyDigits(value.Value), MaxCurrencyPrecision, format, MaxCurrencyPrecision, digits,
                  settings);
  return out;
}

std::string FormatCurr(std::string_view format, const Currency& value) {
  return FormatCurr(format, value, FormatSettings());
}

std::string FormatCurr(std::string_view format, const Currency& value, const TFormatSettings& settings) {
  return DecimalToTextFmt(CurrencyDigits(value.Value), MaxCurrencyPrecision, format, settings);
}

// --- Parsing ----------------------------------------------------------------------

namespace {

// A number as written: sign, significant digits and a decimal exponent
// (value = 0.Digits * 10^Exponent), from blanks, sign, digits with the
// decimal separator and an optional exponent. Thousand separators are not
// accepted: "1,000" with ',' as the decimal separator is one, not a thousand.
struct TDecimalText {
  bool Negative = false;
  std::string Digits;  // without leading zeros; "" for zero
  long long Exponent = 0;
};

bool ParseDecimalText(std::string_view s, char decimalSeparator, TDecimalText& out) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  if (i < n && (s[i] == '+' || s[i] == '-')) out.Negative = s[i++] == '-';
  std::string all;
  long long intCount = 0;  // digits before the point
  bool point = false;
  for (; i < n; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      all += c;
      if (!point) ++intCount;
    } else if (c == decimalSeparator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (all.empty()) return false;
  long long exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    if (i >= n || s[i] < '0' || s[i] > '9') return false;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
    if (negExp) exponent = -exponent;
  }
  if (i != n) return false;
  size_t lead = all.find_first_not_of('0');
  if (lead == std::string::npos) return true;  // zero
  size_t last = all.find_last_not_of('0');
  out.Digits = all.substr(lead, last + 1 - lead);
  out.Exponent = intCount - static_cast<long long>(lead) + exponent;
  return true;
}

} // namespace

bool TryStrToFloat(std::string_view s, long double& value, const TFormatSettings& settings) {
  TDecimalText t;
  if (!ParseDecimalText(s, settings.DecimalSeparator, t)) return false;
  if (t.Digits.empty()) {
    value = t.Negative ? -0.0L : 0.0L;
    return true;
  }
  if (t.Exponent > 5000) return false;
  if (t.Exponent < -5000) {
    value = t.Negative ? -0.0L : 0.0L;
    return true;
  }
  std::string text = (t.Negative ? "-0." : "0.") + t.Digits + "e" + std::to_string(t.Exponent);
  long double v = __mingw_strtold(text.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, long double& value) {
  return TryStrToFloat(s, value, FormatSettings());
}

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings) {
  TDecimalText t;
  if (!ParseDecimalText(s, settings.DecimalSeparator, t)) return false;
  if (t.Digits.empty() || t.Exponent < -5000) {
    value = t.Negative ? -0.0 : 0.0;
    return true;
  }
  if (t.Exponent > 5000) return false;
  // Straight to double: going through long double could round twice.
  std::string text = (t.Negative ? "-0." : "0.") + t.Digits + "e" + std::to_string(t.Exponent);
  double v = __mingw_strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) {
  return TryStrToFloat(s, value, FormatSettings());
}

long double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings()); }

long double StrToFloat(std::string_view s, const TFormatSettings& settings) {
  long double v;
  if (!TryStrToFloat(s, v, settings))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

long double StrToFloatDef(std::string_view s, long double def) {
  long double v;
  return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& settings) {
  TDecimalText t;
  if (!ParseDecimalText(s, settings.DecimalSeparator, t)) return false;
  // The amount in ten-thousandths: the first Exponent + 4 digits are whole,
  // the rest decide the rounding (halves to even, as Currency does).
  long long whole = t.Exponent + 4;
  if (t.Digits.empty() || whole < 0) {
    value = Currency{};
    return true;
  }
  if (whole > 19) return false;
  unsigned __int128 raw = 0;
  for (long long k = 0; k < whole; ++k)
    raw = raw * 10 + (k < static_cast<long long>(t.Digits.size()) ? t.Digits[size_t(k)] - '0' : 0);
  if (static_cast<long long>(t.Digits.size()) > whole) {
    char next = t.Digits[size_t(whole)];
    bool rest = t.Digits.find_first_not_of('0', size_t(whole) + 1) != std::string::npos;
    if (next > '5' || (next == '5' && (rest || (raw & 1)))) ++raw;
  }
  unsigned __int128 limit = t.Negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
  if (raw > limit) return false;
  value = Currency::FromRaw(t.Negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(raw))
                                       : static_cast<int64_t>(raw));
  return true;
}

bool TryStrToCurr(std::string_view s, Currency& value) { return TryStrToCurr(s, value, FormatSettings()); }

Currency StrToCurr(std::string_view s) { return StrToCurr(s, FormatSettings()); }

Currency StrToCurr(std::string_view s, const TFormatSettings& settings) {
  Currency v;
  if (!TryStrToCurr(s, v, settings))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}
