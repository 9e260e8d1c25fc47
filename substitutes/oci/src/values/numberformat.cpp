// Number format models: reading a model into its parts, writing a number in
// it and reading a number back.
#include "values/numberformat.h"

#include <cstdio>

#include "sql/lexer.h"
#include "errors/oraerror.h"

namespace ocisub {

namespace {

// Writes an OraNumber as text under a format model and reads such text back. FormatNumber and
// ParseNumber settle the special models (TM, TME, X, RN) first, since ReadModel raises 1481 on
// their letters, and drive everything else from the NumberModel that ReadModel returns. Digits
// supplies the significant digits and exponent to Shifted and Scientific, so powers of ten are
// applied to text and not in floating point. A bad model raises 1481 and unreadable text 1722,
// while a number too large for its model is written as a field of '#'.
enum class SignStyle { Default, Leading, Trailing, TrailingMinus, Brackets };

// A model of digits and separators, as its characters say.
struct NumberModel {
  bool fillMode = false;
  bool blankZero = false;
  std::string currency;  // shown before the digits
  SignStyle sign = SignStyle::Default;
  // Digits after V are kept here too: 99V99 gives 9999 with a shift of 2.
  std::string intPattern;   // 9, 0, ',' and 'G'
  std::string fracPattern;  // 9 and 0
  bool point = false;
  char pointKind = '.';  // '.' or 'D'
  int shift = 0;         // digits after V: the value is multiplied by 10^shift
  bool scientific = false;
};

int DigitSlots(const std::string& pattern) {
  int n = 0;
  for (char c : pattern) n += c == '9' || c == '0';
  return n;
}

// The model without its FM prefix, upper case; `fillMode` tells whether it had one.
std::string Bare(std::string_view model, bool& fillMode) {
  std::string m = ToUpperAscii(std::string(model));
  fillMode = m.rfind("FM", 0) == 0;
  return fillMode ? m.substr(2) : m;
}

// Walks the upper-case model once, each branch stepping i by the length of its element. Any
// element that is repeated where it may not be, or out of place, ends in 1481.
NumberModel ReadModel(std::string_view model) {
  NumberModel out;
  std::string m = Bare(model, out.fillMode);
  bool afterV = false;
  for (size_t i = 0; i < m.size();) {
    char c = m[i];
    if (c == '9' || c == '0') {
      if (out.scientific) Raise(1481);
      if (afterV) {
        ++out.shift;
        out.intPattern += c;
      } else {
        (out.point ? out.fracPattern : out.intPattern) += c;
      }
      ++i;
    } else if (c == ',' || c == 'G') {
      // A separator needs a digit slot to its left and may not follow the point or V.
      if (out.point || afterV || DigitSlots(out.intPattern) == 0) Raise(1481);
      out.intPattern += c;
      ++i;
    } else if (c == '.' || c == 'D') {
      if (out.point || afterV) Raise(1481);
      out.point = true;
      out.pointKind = c;
      ++i;
    } else if (c == 'V') {
      if (out.point || afterV) Raise(1481);
      afterV = true;
      ++i;
    } else if (c == '$' || c == 'L' || c == 'U' || c == 'C') {
      if (!out.currency.empty()) Raise(1481);
      out.currency = c == 'C' ? "USD" : "$";  // the currencies of AMERICA
      ++i;
    } else if (c == 'B') {
      out.blankZero = true;
      ++i;
    } else if (c == 'S' && (i == 0 || i + 1 == m.size()) && out.sign == SignStyle::Default) {
      // S counts only as the first or last character once FM is gone, and only one sign element is
      // accepted: a second finds sign already set and falls through to the final Raise.
      out.sign = i == 0 ? SignStyle::Leading : SignStyle::Trailing;
      ++i;
    } else if (m.compare(i, 2, "MI") == 0 && i + 2 == m.size() && out.sign == SignStyle::Default) {
      out.sign = SignStyle::TrailingMinus;
      i += 2;
    } else if (m.compare(i, 2, "PR") == 0 && i + 2 == m.size() && out.sign == SignStyle::Default) {
      out.sign = SignStyle::Brackets;
      i += 2;
    } else if (m.compare(i, 4, "EEEE") == 0 && !out.scientific) {
      out.scientific = true;
      i += 4;
    } else {
      Raise(1481);
    }
  }
  // A model of signs or currency alone has nowhere to put a number.
  if (DigitSlots(out.intPattern) + DigitSlots(out.fracPattern) == 0 && !out.point) Raise(1481);
  return out;
}

// The digits of a number's magnitude and its decimal exponent:
// |value| = 0.digits x 10^exponent, no leading or trailing zeros.
void Digits(const OraNumber& value, std::string& digits, int& exponent) {
  std::string text = value.ToText('.');
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (whole == "0") whole.clear();
  digits = whole + fraction;
  exponent = static_cast<int>(whole.size());
  size_t first = digits.find_first_not_of('0');
  // Zero has no significant digit, so it leaves digits empty; Shifted and Scientific test for
  // that.
  if (first == std::string::npos) {
    digits.clear();
    exponent = 0;
    return;
  }
  // Each leading zero dropped lowers the exponent by one: 0.0045 gives 0045 and 0, then 45 and -2.
  // Trailing zeros go without touching it, so 1200 ends as 12 and 4.
  exponent -= static_cast<int>(first);
  digits.erase(0, first);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// The number `value` x 10^shift, as text with '.'.
std::string Shifted(const OraNumber& value, int shift) {
  std::string digits;
  int exponent = 0;
  Digits(value, digits, exponent);
  if (digits.empty()) return "0";
  // Only the exponent moves, and the point is then placed by it. For 12.5 (digits 125, exponent
  // 2), a shift of 2 gives 1250 and a shift of -3 gives .0125.
  exponent += shift;
  std::string text;
  if (exponent <= 0) text = "." + std::string(static_cast<size_t>(-exponent), '0') + digits;
  else if (exponent >= static_cast<int>(digits.size())) text = digits + std::string(exponent - digits.size(), '0');
  else text = digits.substr(0, static_cast<size_t>(exponent)) + "." + digits.substr(static_cast<size_t>(exponent));
  return (value.IsNegative() ? "-" : "") + text;
}

// "E+03", "E-04", "E+123".
std::string ExponentText(int exponent) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return buffer;
}

// Mantissa digits of `value` rounded to `count` significant digits, and the
// power of ten of the first one.
void Scientific(const OraNumber& value, int count, std::string& mantissa, int& power) {
  std::string digits;
  int exponent = 0;
  Digits(value, digits, exponent);
  if (digits.empty()) {
    mantissa.assign(static_cast<size_t>(count), '0');
    power = 0;
    return;
  }
  // Digits puts the point before the first digit, the mantissa has it after, hence one less.
  power = exponent - 1;
  if (static_cast<int>(digits.size()) > count) {
    bool up = digits[static_cast<size_t>(count)] >= '5';
    digits.resize(static_cast<size_t>(count));
    // Rounds half up on the magnitude, carrying leftwards through nines until a digit can take the
    // one.
    for (int k = count - 1; up && k >= 0; --k) {
      if (digits[static_cast<size_t>(k)] == '9') {
        digits[static_cast<size_t>(k)] = '0';
      } else {
        ++digits[static_cast<size_t>(k)];
        up = false;
      }
    }
    // The carry ran out of the front, so all kept digits are now zero. With count 3, 9.996 goes
    // from 999 to 000, then to 100 with the power raised from 0 to 1.
    if (up) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++power;
    }
  }
  digits.resize(static_cast<size_t>(count), '0');
  mantissa = digits;
}

// Takes the largest part that still fits; the subtractive pairs are in the table, so 1994 becomes
// M, CM, XC, IV. The caller keeps value within 1 to 3999.
std::string Roman(int64_t value) {
  static const struct {
    int value;
    const char* text;
  } parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
               {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& p : parts)
    while (value >= p.value) {
      out += p.text;
      value -= p.value;
    }
  return out;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Hexadecimal(const OraNumber& value, std::string_view model, const std::string& bare, bool fillMode) {
  for (char c : bare)
    if (c != 'X' && c != '0') Raise(1481);
  // One place wider than the model, as for the sign; negative values and those beyond 64 bits or
  // the model's digits get this field.
  std::string field(bare.size() + 1, '#');
  uint64_t u = 0;
  if (value.IsNegative() || !value.Rounded(0).ToUInt64(u)) return field;
  char buffer[32];
  // The bare model is upper case, so the original is searched: a single small x makes all the
  // digits lower case.
  std::snprintf(buffer, sizeof buffer, model.find('x') != std::string_view::npos ? "%llx" : "%llX",
                static_cast<unsigned long long>(u));
  std::string digits = buffer;
  if (digits.size() > bare.size()) return field;
  // A leading 0 pads with zeros to the model's length and adds no blank: 255 is 00FF under 0XXX,
  // but three blanks and FF under XXXX.
  if (bare[0] == '0') digits.insert(0, bare.size() - digits.size(), '0');
  else if (!fillMode) digits.insert(0, bare.size() - digits.size() + 1, ' ');
  return digits;
}

}  // namespace

std::string FormatNumber(const OraNumber& value, std::string_view model, char decimal, char group) {
  bool fillMode = false;
  std::string bare = Bare(model, fillMode);
  if (bare == "TM" || bare == "TM9") return value.ToText(decimal);
  if (bare == "TME") {
    // Digits reports exponent 0 for zero, which would come out below as E-01.
    if (value.IsZero()) return "0E+00";
    std::string digits;
    int exponent = 0;
    Digits(value, digits, exponent);
    std::string out = (value.IsNegative() ? "-" : "") + digits.substr(0, 1);
    if (digits.size() > 1) out += decimal + digits.substr(1);
    return out + ExponentText(exponent - 1);
  }
  if (bare.find('X') != std::string::npos) return Hexadecimal(value, model, bare, fillMode);
  if (bare == "RN") {
    int64_t n = 0;
    // Fifteen places hold the longest numeral in range, MMMDCCCLXXXVIII, so the padding count
    // below cannot go negative.
    if (!value.Rounded(0).ToInt64(n) || n < 1 || n > 3999) return std::string(15, '#');
    std::string roman = Roman(n);
    if (model.substr(fillMode ? 2 : 0) == "rn")
      for (char& c : roman) c = static_cast<char>(c - 'A' + 'a');
    return fillMode ? roman : std::string(15 - roman.size(), ' ') + roman;
  }
  NumberModel m = ReadModel(model);
  int width = static_cast<int>(bare.size()) + 1;
  if (m.blankZero && value.IsZero()) return m.fillMode ? "" : std::string(static_cast<size_t>(width), ' ');
  int fracDigits = DigitSlots(m.fracPattern);
  int intSlots = DigitSlots(m.intPattern);
  std::string intDigits, fracText, exponent;
  bool negative = value.IsNegative();
  if (m.scientific) {
    std::string mantissa;
    int power = 0;
    // One digit stands before the point however many slots the model has there; the others stay
    // blank.
    Scientific(value, 1 + fracDigits, mantissa, power);
    intDigits = mantissa.substr(0, 1);
    fracText = mantissa.substr(1);
    exponent = ExponentText(power);
    if (intSlots == 0) Raise(1481);
  } else {
    // V scales before rounding, so the digits it moves left of the point survive: 12.34 under
    // 99V99 becomes 1234.
    OraNumber shifted = m.shift ? OraNumber::Parse(Shifted(value, m.shift)) : value;
    OraNumber rounded = shifted.Rounded(fracDigits);
    // The sign is taken after rounding, so -0.004 under 9.99 is judged as the zero it becomes.
    negative = rounded.IsNegative();
    std::string text = (negative ? rounded.Negated() : rounded).ToText('.');
    size_t dot = text.find('.');
    intDigits = dot == std::string::npos ? text : text.substr(0, dot);
    fracText = dot == std::string::npos ? "" : text.substr(dot + 1);
    // A lone 0 before the point takes no slot, which lets 0.5 fit a model such as .99.
    if (intDigits == "0") intDigits.clear();
    fracText.resize(static_cast<size_t>(fracDigits), '0');
  }
  // Checked after rounding: 99.96 under 99.9 becomes 100.0, three digits for two slots, and yields
  // five '#'.
  if (static_cast<int>(intDigits.size()) > intSlots) return std::string(static_cast<size_t>(width), '#');
  // The integer pattern from the right: a 9 without a digit is a blank, a
  // 0 (and every 9 right of the first 0) a zero; a separator shows only
  // between digits.
  std::string out;
  // Index of the next digit to place, below zero once they run out. For 42 under 9,099 the loop
  // places 2 and 4, then a forced 0, then blanks for the separator and the first 9.
  int di = static_cast<int>(intDigits.size()) - 1;
  size_t firstZero = m.intPattern.find('0');
  for (int pi = static_cast<int>(m.intPattern.size()) - 1; pi >= 0; --pi) {
    char c = m.intPattern[static_cast<size_t>(pi)];
    bool zeroForced = firstZero != std::string::npos && static_cast<size_t>(pi) >= firstZero;
    if (c == '9' || c == '0') {
      if (di >= 0) out.insert(out.begin(), intDigits[static_cast<size_t>(di--)]);
      else out.insert(out.begin(), zeroForced ? '0' : ' ');
    } else {
      bool digitsLeft = di >= 0 || (firstZero != std::string::npos && static_cast<size_t>(pi) > firstZero);
      out.insert(out.begin(), digitsLeft ? (c == 'G' ? group : ',') : ' ');
    }
  }
  if (m.fillMode) {
    // Fill mode drops the zeros a 9 would show at the end of the fraction.
    while (!fracText.empty() && fracText.back() == '0' && m.fracPattern[fracText.size() - 1] == '9')
      fracText.pop_back();
  }
  if (m.point) out += (m.pointKind == 'D' ? decimal : '.') + fracText;
  if (intDigits.empty() && fracDigits == 0 && firstZero == std::string::npos && !out.empty()) {
    size_t last = m.point ? out.size() - 2 : out.size() - 1;  // a zero shows where the last digit goes
    if (out[last] == ' ') out[last] = '0';
  }
  out += exponent;
  size_t firstShown = out.find_first_not_of(' ');
  if (firstShown == std::string::npos) firstShown = out.size();
  // Currency goes in before the sign at the same position, so the sign ends up in front: -12 under
  // $999 reads -$12 after one blank.
  if (!m.currency.empty()) out.insert(firstShown, m.currency);
  switch (m.sign) {
    case SignStyle::Default:
      // A number that is not negative gets a blank here, keeping its width equal to that of a
      // negative one.
      out.insert(firstShown, negative ? "-" : " ");
      break;
    case SignStyle::Leading:
      out.insert(firstShown, negative ? "-" : "+");
      break;
    case SignStyle::Trailing:
      out += negative ? "-" : "+";
      break;
    case SignStyle::TrailingMinus:
      out += negative ? "-" : " ";
      break;
    case SignStyle::Brackets:
      out.insert(firstShown, negative ? "<" : " ");
      out += negative ? ">" : " ";
      break;
  }
  return m.fillMode ? Trimmed(out) : out;
}

OraNumber ParseNumber(std::string_view text, std::string_view model, char decimal, char group) {
  bool fillMode = false;
  std::string bare = Bare(model, fillMode);
  if (bare == "TM" || bare == "TM9" || bare == "TME") return OraNumber::Parse(text, decimal);
  if (bare.find('X') != std::string::npos) {
    for (char c : bare)
      if (c != 'X' && c != '0') Raise(1481);
    std::string t = Trimmed(std::string(text));
    // Leading zeros count towards the model's length.
    if (t.empty() || t.size() > bare.size()) Raise(1722);
    uint64_t value = 0;
    for (char c : t) {
      int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      // A set bit among the top four would be lost by the multiplication by 16, so a further digit
      // is refused.
      if (v < 0 || value >> 60) Raise(1722);
      value = value * 16 + static_cast<uint64_t>(v);
    }
    return OraNumber::FromUInt(value);
  }
  // Roman numerals can be written but not read back.
  if (bare == "RN") Raise(1481);
  NumberModel m = ReadModel(model);
  // Blanks go first, because the sign tests look at the very first and last characters, where
  // FormatNumber may have left padding.
  std::string t = Trimmed(std::string(text));
  bool negative = false;
  auto takeFront = [&](const std::string& what) {
    if (!what.empty() && t.rfind(what, 0) == 0) {
      t.erase(0, what.size());
      return true;
    }
    return false;
  };
  switch (m.sign) {
    case SignStyle::Brackets:
      // Text without brackets is accepted and taken as positive.
      if (t.size() >= 2 && t.front() == '<' && t.back() == '>') {
        negative = true;
        t = t.substr(1, t.size() - 2);
      }
      break;
    case SignStyle::TrailingMinus:
    case SignStyle::Trailing:
      // MI takes a minus or nothing at the end, while a trailing S insists on a plus or minus.
      if (!t.empty() && (t.back() == '-' || (m.sign == SignStyle::Trailing && t.back() == '+'))) {
        negative = t.back() == '-';
        t.pop_back();
      } else if (m.sign == SignStyle::Trailing) {
        Raise(1722);
      }
      break;
    case SignStyle::Leading:
      if (t.empty() || (t[0] != '+' && t[0] != '-')) Raise(1722);
      negative = t[0] == '-';
      t.erase(0, 1);
      break;
    case SignStyle::Default:
      if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.erase(0, 1);
      }
      break;
  }
  // Comes after the sign, matching the order in which FormatNumber writes them; the currency may
  // be absent.
  takeFront(m.currency);
  int exponent = 0;
  if (m.scientific) {
    size_t e = t.find_first_of("Ee");
    if (e == std::string::npos) Raise(1722);
    std::string power = t.substr(e + 1);
    t.resize(e);
    // The length limit, sign included, keeps the exponent small enough for the conversion to int.
    if (power.empty() || power.size() > 4) Raise(1722);
    exponent = static_cast<int>(OraNumber::Parse(power).ToDouble());
  }
  bool groups = m.intPattern.find_first_of(",G") != std::string::npos;
  char groupChar = m.intPattern.find('G') != std::string::npos ? group : ',';
  char pointChar = m.pointKind == 'D' ? decimal : '.';
  std::string whole, fraction;
  bool inFraction = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') (inFraction ? fraction : whole) += c;
    else if (c == pointChar && m.point && !inFraction) inFraction = true;
    else if (groups && c == groupChar && !inFraction) continue;
    else Raise(1722);
  }
  if (whole.empty() && fraction.empty()) Raise(1722);
  // Fewer digits than slots are fine, more are not, and leading zeros of the whole part count.
  if (static_cast<int>(whole.size()) > DigitSlots(m.intPattern) ||
      static_cast<int>(fraction.size()) > DigitSlots(m.fracPattern))
    Raise(1722);
  std::string number = (negative ? "-" : "") + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
  // Undoes the scaling of V and applies the exponent in one step: 1234 under 99V99 has scale -2
  // and reads as 12.34.
  int scale = exponent - m.shift;
  OraNumber value = OraNumber::Parse(number);
  return scale == 0 ? value : OraNumber::Parse(Shifted(value, scale));
}

}  // namespace ocisub
