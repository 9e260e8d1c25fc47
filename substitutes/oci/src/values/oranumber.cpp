// Oracle NUMBER values: exact decimal arithmetic and the conversions to
// text, internal bytes and binary numbers.
#include "values/oranumber.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <algorithm>

#include "errors/oraerror.h"

namespace ocisub {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Compares two digit strings without leading zeros as integers.
int CompareInteger(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The integer `dividend` divided by the integer `divisor` (digit strings,
// the divisor without leading zeros and not zero): the quotient digit by
// digit (leading zeros kept, one a dividend digit) and the remainder
// (without leading zeros, "" for zero).
void DivideIntegers(std::string_view dividend, std::string_view divisor, std::string* quotient,
                    std::string& remainder) {
  if (quotient) quotient->reserve(dividend.size());
  if (divisor.size() <= 17) {
    // The remainder times ten stays below 10^18: plain 64-bit steps.
    uint64_t d = 0;
    for (char c : divisor) d = d * 10 + static_cast<uint64_t>(c - '0');
    uint64_t r = 0;
    for (char c : dividend) {
      r = r * 10 + static_cast<uint64_t>(c - '0');
      if (quotient) quotient->push_back(static_cast<char>('0' + r / d));
      r %= d;
    }
    remainder = r ? std::to_string(r) : std::string();
    return;
  }
  remainder.clear();
  for (char c : dividend) {
    if (!remainder.empty() || c != '0') remainder.push_back(c);
    int digit = 0;
    while (CompareInteger(remainder, divisor) >= 0) {
      // remainder -= divisor, in place
      int borrow = 0;
      for (size_t i = 0; i < remainder.size(); ++i) {
        size_t at = remainder.size() - 1 - i;
        int v = remainder[at] - '0' - borrow - (i < divisor.size() ? divisor[divisor.size() - 1 - i] - '0' : 0);
        borrow = v < 0;
        remainder[at] = static_cast<char>('0' + (v + 10) % 10);
      }
      size_t lead = remainder.find_first_not_of('0');
      remainder.erase(0, lead == std::string::npos ? remainder.size() : lead);
      ++digit;
    }
    if (quotient) quotient->push_back(static_cast<char>('0' + digit));
  }
}

// The powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Whole numbers of at most this many digits are exact in a double, and a
// double tells every decimal of that many significant digits from the
// next one.
constexpr size_t kDoubleDigits = 15;

}  // namespace

OraNumber OraNumber::AddMagnitudes(const OraNumber& a, const OraNumber& b, bool subtract) {
  // Digit i of a number has the weight 10^(FExponent - 1 - i); lay both out
  // from the highest weight down, with a place for the carry in front.
  int high = std::max(a.FExponent, b.FExponent);
  int low = std::min(a.FExponent - static_cast<int>(a.FDigits.size()), b.FExponent - static_cast<int>(b.FDigits.size()));
  size_t width = static_cast<size_t>(high - low) + 1;
  std::string sum(width, 0);
  size_t aAt = static_cast<size_t>(high - a.FExponent) + 1, bAt = static_cast<size_t>(high - b.FExponent) + 1;
  for (size_t i = 0; i < a.FDigits.size(); ++i) sum[aAt + i] = static_cast<char>(a.FDigits[i] - '0');
  int carry = 0;
  for (size_t k = width; k-- > 0;) {
    int d = sum[k];
    int e = k >= bAt && k - bAt < b.FDigits.size() ? b.FDigits[k - bAt] - '0' : 0;
    int v = subtract ? d - e - carry : d + e + carry;
    carry = subtract ? (v < 0) : (v >= 10);
    if (subtract && v < 0) v += 10;
    if (!subtract && v >= 10) v -= 10;
    sum[k] = static_cast<char>('0' + v);
  }
  OraNumber n;
  n.FDigits = std::move(sum);
  n.FExponent = high + 1;
  return n;
}

OraNumber OraNumber::Plus(const OraNumber& other) const {
  if (other.IsZero()) return *this;
  if (IsZero()) return other;
  OraNumber n;
  if (FNegative == other.FNegative) {
    n = AddMagnitudes(*this, other, false);
    n.FNegative = FNegative;
  } else {
    int c = Abs().Compare(other.Abs());
    if (c == 0) return OraNumber();
    const OraNumber& big = c > 0 ? *this : other;
    n = AddMagnitudes(big, c > 0 ? other : *this, true);
    n.FNegative = big.FNegative;
  }
  n.Normalize(true);
  return n;
}

OraNumber OraNumber::Times(const OraNumber& other) const {
  if (IsZero() || other.IsZero()) return OraNumber();
  size_t la = FDigits.size(), lb = other.FDigits.size();
  std::vector<int> sums(la + lb, 0);
  for (size_t i = 0; i < la; ++i) {
    int x = FDigits[i] - '0';
    if (x == 0) continue;
    for (size_t j = 0; j < lb; ++j) sums[i + j + 1] += x * (other.FDigits[j] - '0');
  }
  for (size_t k = sums.size() - 1; k > 0; --k) {
    sums[k - 1] += sums[k] / 10;
    sums[k] %= 10;
  }
  OraNumber n;
  n.FDigits.resize(sums.size());
  for (size_t k = 0; k < sums.size(); ++k) n.FDigits[k] = static_cast<char>('0' + sums[k]);
  n.FExponent = FExponent + other.FExponent;
  n.FNegative = FNegative != other.FNegative;
  n.Normalize(true);
  return n;
}

OraNumber OraNumber::DividedBy(const OraNumber& other) const {
  if (other.IsZero()) Raise(1476);
  if (IsZero()) return OraNumber();
  // Enough quotient digits that rounding to the 40 kept is exact: the
  // digit after the last kept one is always computed.
  int la = static_cast<int>(FDigits.size()), lb = static_cast<int>(other.FDigits.size());
  int extra = std::max(0, 44 + lb - la);
  std::string dividend = FDigits;
  dividend.append(static_cast<size_t>(extra), '0');
  std::string quotient, remainder;
  DivideIntegers(dividend, other.FDigits, &quotient, remainder);
  OraNumber n;
  n.FDigits = std::move(quotient);
  // FDigits x 10^(E - len) for each; the quotient holds len(dividend) digits.
  n.FExponent = (FExponent - la) - (other.FExponent - lb) - extra + static_cast<int>(n.FDigits.size());
  n.FNegative = FNegative != other.FNegative;
  n.Normalize(true);
  return n;
}

OraNumber OraNumber::Remainder(const OraNumber& other) const {
  if (other.IsZero()) return *this;
  if (IsZero() || Abs().Compare(other.Abs()) < 0) return *this;
  // Both as integers of one scale: the remainder of those, exactly.
  int la = static_cast<int>(FDigits.size()), lb = static_cast<int>(other.FDigits.size());
  int lowA = FExponent - la, lowB = other.FExponent - lb;
  int low = std::min(lowA, lowB);
  std::string a = FDigits, b = other.FDigits;
  a.append(static_cast<size_t>(lowA - low), '0');
  b.append(static_cast<size_t>(lowB - low), '0');
  std::string remainder;
  DivideIntegers(a, b, nullptr, remainder);
  OraNumber n;
  if (remainder.empty()) return n;
  n.FExponent = low + static_cast<int>(remainder.size());
  n.FDigits = std::move(remainder);
  n.FNegative = FNegative;
  n.Normalize(true);
  return n;
}

OraNumber OraNumber::Power(int64_t exponent) const {
  if (IsZero() && exponent < 0) Raise(1476);
  OraNumber result = FromInt(1), factor = *this;
  try {
    for (uint64_t e = exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent); e > 0;
         e >>= 1) {
      if (e & 1) result = result.Times(factor);
      if (e > 1) factor = factor.Times(factor);
      if (result.IsZero()) break;
    }
  } catch (const OraError& e) {
    // x^-n of an x^n beyond the range is too small for it: zero.
    if (exponent < 0 && e.Code() == 1426) return OraNumber();
    throw;
  }
  if (exponent >= 0) return result;
  if (result.IsZero()) Raise(1426);  // x^n too small, so x^-n too large
  return FromInt(1).DividedBy(result);
}

OraNumber OraNumber::SquareRoot() const {
  if (IsZero()) return *this;
  // Newton's steps from the double's root, each doubling the digits that
  // are right: 15, 30, 60.
  OraNumber x = FromDouble(std::sqrt(ToDouble()));
  if (x.Times(x).Compare(*this) == 0) return x;
  const OraNumber half = Parse("0.5");
  for (int i = 0; i < 3; ++i) x = x.Plus(DividedBy(x)).Times(half);
  return x;
}

OraNumber OraNumber::Floor() const {
  OraNumber t = Truncated(0);
  return t.Compare(*this) > 0 ? t.Plus(FromInt(-1)) : t;
}

OraNumber OraNumber::Ceil() const {
  OraNumber t = Truncated(0);
  return t.Compare(*this) < 0 ? t.Plus(FromInt(1)) : t;
}

OraNumber OraNumber::Shifted(int shift) const {
  if (IsZero()) return *this;
  if (shift > 1000 || shift < -1000) Raise(1426);
  OraNumber n = *this;
  n.FExponent += shift;
  n.Normalize();
  return n;
}

void OraNumber::Normalize(bool underflowToZero) {
  size_t lead = 0;
  while (lead < FDigits.size() && FDigits[lead] == '0') ++lead;
  FDigits.erase(0, lead);
  FExponent -= static_cast<int>(lead);
  while (!FDigits.empty() && FDigits.back() == '0') FDigits.pop_back();
  if (static_cast<int>(FDigits.size()) > kMaxDigits) {
    // Keep what the internal form holds: 40 digits, 39 when the exponent
    // is odd (the first base-100 digit then has a single decimal digit).
    int keep = (FExponent % 2 != 0) ? kMaxDigits - 1 : kMaxDigits;
    bool up = FDigits[keep] >= '5';
    FDigits.resize(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0 && FDigits[i] == '9') FDigits[i--] = '0';
      if (i < 0) {
        FDigits.insert(FDigits.begin(), '1');
        ++FExponent;
      } else {
        ++FDigits[i];
      }
    }
    while (!FDigits.empty() && FDigits.back() == '0') FDigits.pop_back();
  }
  if (FDigits.empty()) {
    FNegative = false;
    FExponent = 0;
  }
  if (!FDigits.empty() && underflowToZero && FExponent < -129) {
    FDigits.clear();
    FNegative = false;
    FExponent = 0;
  }
  if (!FDigits.empty() && (FExponent > 126 || FExponent < -129))
    throw OraError(1426, "ORA-01426: numeric overflow");
}

OraNumber OraNumber::FromUInt(uint64_t value) {
  OraNumber n;
  n.FDigits = std::to_string(value);
  n.FExponent = static_cast<int>(n.FDigits.size());
  n.Normalize();
  return n;
}

OraNumber OraNumber::FromInt(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  OraNumber n = FromUInt(magnitude);
  n.FNegative = value < 0;
  return n;
}

OraNumber OraNumber::FromDouble(double value) {
  if (std::isnan(value) || std::isinf(value))
    throw OraError(1426, "ORA-01426: numeric overflow");
  if (value == 0) return OraNumber();
  // Most doubles met are decimals of at most 15 significant digits: the
  // one that reads back as the value is then the only one of its length,
  // so the fewest places after the point that give a whole number that
  // reads back find it. Each test is one correctly rounded division of
  // exact numbers, as the text's conversion would be; no text is made.
  for (int places = 0; places <= kMaxExactPower; ++places) {
    const double scaled = std::round(value * kExactPowers[places]);
    if (std::fabs(scaled) >= 1e15) break;
    if (scaled / kExactPowers[places] == value) {
      OraNumber n = FromInt(static_cast<int64_t>(scaled));
      n.FExponent -= places;
      n.Normalize();
      return n;
    }
  }
  char buffer[40];
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    if (precision == 17 || std::strtod(buffer, nullptr) == value) break;
  }
  // buffer: [-]d.ddde[+-]xx
  OraNumber n;
  const char* p = buffer;
  if (*p == '-') {
    n.FNegative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') n.FDigits.push_back(*p);
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  n.FExponent = exponent + 1;
  n.Normalize();
  return n;
}

OraNumber OraNumber::Parse(std::string_view text, char decimal) {
  auto fail = [] { Raise(1722); };
  size_t i = 0, end = text.size();
  while (i < end && IsSpace(text[i])) ++i;
  while (end > i && IsSpace(text[end - 1])) --end;
  if (i == end) fail();
  OraNumber n;
  if (text[i] == '+' || text[i] == '-') {
    n.FNegative = text[i] == '-';
    ++i;
  }
  int intDigits = 0;
  bool anyDigit = false, seenPoint = false;
  for (; i < end; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      n.FDigits.push_back(c);
      anyDigit = true;
      if (!seenPoint) ++intDigits;
    } else if ((c == decimal || c == '.') && !seenPoint && (c == decimal || decimal == '.')) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) fail();
  int exponent = 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == end) fail();
    long value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + (text[i] - '0');
      if (value > 100000) fail();
    }
    exponent = negative ? -static_cast<int>(value) : static_cast<int>(value);
  }
  if (i != end) fail();
  n.FExponent = intDigits + exponent;
  n.Normalize();
  return n;
}

OraNumber OraNumber::FromBytes(const uint8_t* bytes, size_t length) {
  auto fail = [] { Raise(1722); };
  if (length == 0 || length > kMaxBytes) fail();
  OraNumber n;
  uint8_t head = bytes[0];
  if (head == 0x80) {
    if (length != 1) fail();
    return n;
  }
  bool positive = (head & 0x80) != 0;
  int base100Exponent = positive ? head - 0xC1 : 0x3E - head;
  size_t mantissaEnd = length;
  if (!positive && length > 1 && bytes[length - 1] == 102) --mantissaEnd;
  if (mantissaEnd < 2) fail();
  for (size_t i = 1; i < mantissaEnd; ++i) {
    int digit = positive ? bytes[i] - 1 : 101 - bytes[i];
    if (digit < 0 || digit > 99) fail();
    n.FDigits.push_back(static_cast<char>('0' + digit / 10));
    n.FDigits.push_back(static_cast<char>('0' + digit % 10));
  }
  n.FNegative = !positive;
  // 0.FDigits x 10^e with the first pair standing for 100^base100Exponent.
  n.FExponent = 2 * (base100Exponent + 1);
  n.Normalize();
  return n;
}

size_t OraNumber::ToBytes(uint8_t* out) const {
  if (IsZero()) {
    out[0] = 0x80;
    return 1;
  }
  std::string digits = FDigits;
  int exponent = FExponent;
  if (exponent % 2 != 0) {  // align on base-100 digits
    digits.insert(digits.begin(), '0');
    ++exponent;
  }
  if (digits.size() % 2 != 0) digits.push_back('0');
  int base100Exponent = exponent / 2 - 1;
  size_t length = 1;
  for (size_t i = 0; i < digits.size() && length < kMaxBytes; i += 2) {
    int digit = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
    out[length++] = static_cast<uint8_t>(FNegative ? 101 - digit : digit + 1);
  }
  if (FNegative) {
    out[0] = static_cast<uint8_t>(0x3E - base100Exponent);
    if (length < kMaxBytes) out[length++] = 102;
  } else {
    out[0] = static_cast<uint8_t>(0xC1 + base100Exponent);
  }
  return length;
}

std::string OraNumber::ToStoredBlob() const {
  uint8_t bytes[kMaxBytes + 1];
  bytes[0] = kStoredTag;
  size_t n = ToBytes(bytes + 1);
  return std::string(reinterpret_cast<const char*>(bytes), n + 1);
}

bool OraNumber::FromStoredBlob(const void* bytes, size_t length, OraNumber& out) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (length < 2 || length > kMaxBytes + 1 || p[0] != kStoredTag) return false;
  try {
    out = FromBytes(p + 1, length - 1);
  } catch (const OraError&) {
    return false;
  }
  return true;
}

std::string OraNumber::ToText(char decimal) const {
  if (IsZero()) return "0";
  // Built in one string: the text of a number in a loop of PL/SQL is made
  // again at every turn.
  std::string out;
  int count = static_cast<int>(FDigits.size());
  out.reserve(static_cast<size_t>(count) + 8);
  if (FNegative) out += '-';
  if (FExponent > 62 || FExponent < -62) {
    out += FDigits[0];
    if (count > 1) {
      out += decimal;
      out.append(FDigits, 1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%+03d", FExponent - 1);
    return out + exp;
  }
  if (FExponent <= 0) {
    out += decimal;
    out.append(static_cast<size_t>(-FExponent), '0');
    out += FDigits;
  } else if (FExponent >= count) {
    out += FDigits;
    out.append(static_cast<size_t>(FExponent - count), '0');
  } else {
    out.append(FDigits, 0, static_cast<size_t>(FExponent));
    out += decimal;
    out.append(FDigits, static_cast<size_t>(FExponent));
  }
  return out;
}

double OraNumber::ToDouble() const {
  if (IsZero()) return 0;
  // Few digits and a small exponent: the digits are an exact whole number
  // and the power of ten an exact double, so one correctly rounded
  // operation gives what the text's conversion gives.
  const int shift = FExponent - static_cast<int>(FDigits.size());
  if (FDigits.size() <= kDoubleDigits && shift >= -kMaxExactPower && shift <= kMaxExactPower) {
    int64_t whole = 0;
    for (char c : FDigits) whole = whole * 10 + (c - '0');
    double d = static_cast<double>(whole);
    d = shift < 0 ? d / kExactPowers[-shift] : d * kExactPowers[shift];
    return FNegative ? -d : d;
  }
  std::string text = (FNegative ? "-0." : "0.") + FDigits + "e" + std::to_string(FExponent);
  return std::strtod(text.c_str(), nullptr);
}

bool OraNumber::ToUInt64(uint64_t& out) const {
  OraNumber r = Rounded(0);
  if (r.IsZero()) {
    out = 0;
    return true;
  }
  if (r.FNegative || r.FExponent > 20) return false;
  std::string text = r.FDigits;
  text.append(static_cast<size_t>(r.FExponent - static_cast<int>(text.size())), '0');
  errno = 0;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0) return false;
  out = value;
  return true;
}

bool OraNumber::ToInt64(int64_t& out) const {
  OraNumber magnitude = *this;
  magnitude.FNegative = false;
  uint64_t value = 0;
  if (!magnitude.ToUInt64(value)) return false;
  if (FNegative) {
    if (value > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    out = value == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(value);
  } else {
    if (value > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(value);
  }
  return true;
}

OraNumber OraNumber::Rounded(int scale) const {
  if (IsZero()) return *this;
  int keep = FExponent + scale;  // digits that stay
  int count = static_cast<int>(FDigits.size());
  if (keep >= count) return *this;
  if (keep < 0) return OraNumber();
  OraNumber n = *this;
  bool up = n.FDigits[keep] >= '5';
  n.FDigits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && n.FDigits[i] == '9') n.FDigits[i--] = '0';
    if (i < 0) {
      n.FDigits.insert(n.FDigits.begin(), '1');
      ++n.FExponent;
    } else {
      ++n.FDigits[i];
    }
  }
  n.Normalize();
  return n;
}

OraNumber OraNumber::Truncated(int scale) const {
  if (IsZero()) return *this;
  int keep = FExponent + scale;
  if (keep >= static_cast<int>(FDigits.size())) return *this;
  if (keep <= 0) return OraNumber();
  OraNumber n = *this;
  n.FDigits.resize(keep);
  n.Normalize();
  return n;
}

int OraNumber::Compare(const OraNumber& other) const {
  auto sign = [](const OraNumber& n) { return n.IsZero() ? 0 : (n.FNegative ? -1 : 1); };
  int a = sign(*this), b = sign(other);
  if (a != b) return a < b ? -1 : 1;
  if (a == 0) return 0;
  int magnitude = 0;
  if (FExponent != other.FExponent)
    magnitude = FExponent < other.FExponent ? -1 : 1;
  else
    magnitude = FDigits.compare(other.FDigits) < 0 ? -1 : (FDigits == other.FDigits ? 0 : 1);
  return a < 0 ? -magnitude : magnitude;
}

OraNumber OraNumber::Negated() const {
  OraNumber n = *this;
  if (!n.IsZero()) n.FNegative = !n.FNegative;
  return n;
}

}  // namespace ocisub
