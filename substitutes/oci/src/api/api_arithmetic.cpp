// Exported: the arithmetic of OCINumber (exact for +, -, x, /, integer
// powers and square roots, to the 40 digits a NUMBER holds; the
// transcendental functions through doubles) and the date arithmetic of OCIDate.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_internal.h"
#include "api/api_values_internal.h"
#include "platform/oci/ociapi.h"
#include "values/oradate.h"
#include "values/oranumber.h"
#include "values/oratimestamp.h"

using namespace ocisub;

namespace {

// Named wrappers give Binary something to pass as its f; Plus also carries subtraction, increment
// and decrement, so every sum in this part runs through one function.
OraNumber Plus(const OraNumber& a, const OraNumber& b) { return a.Plus(b); }
OraNumber Times(const OraNumber& a, const OraNumber& b) { return a.Times(b); }
OraNumber Over(const OraNumber& a, const OraNumber& b) { return a.DividedBy(b); }

// A double as a NUMBER, to the 15 significant digits a double holds for
// sure: ln(1000) / ln(10) gives 3, not 2.9999999999999996.
OraNumber FromReal(double y) {
  // NaN and the infinities have no NUMBER form, so they end here, before any digits are taken.
  // Every overflowing double function is reported through this line.
  if (std::isnan(y) || std::isinf(y)) Raise(1426);
  OraNumber n = OraNumber::FromDouble(y);
  // Zero must leave before the logarithm below: log10(0) is minus infinity, and casting that to
  // int is undefined.
  if (n.IsZero()) return n;
  // The count of digits before the decimal point, which turns 15 significant digits into decimal
  // places. For 123.45, log10 is about 2.09, so magnitude is 3 and 12 places are kept; for 0.00123
  // it is -2, giving 17 places. From 16 whole digits on, the places turn negative and digits left
  // of the point are rounded.
  int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(y)))) + 1;
  return n.Rounded(15 - magnitude);
}

// A function of doubles; a result that is no number gives ORA-01428 for
// the argument.
template <class F>
sword Real(OCIError* err, const OCINumber* number, OCINumber* result, F f) {
  // The body reports failure by Raise, which does not come back, so reaching the return means the
  // result has been written.
  return Guarded(err, [&](ErrorHandle&) -> sword {
    double x = ReadNumber(number).ToDouble();
    double y = f(x);
    // Catches arguments outside the domain of f, such as asin(2). An infinite y passes this test
    // and becomes ORA-01426 in FromReal instead. The argument is read again because only its
    // double was kept.
    if (std::isnan(y)) Raise(1428, {ReadNumber(number).ToText()});
    WriteNumber(FromReal(y), result);
    return OCI_SUCCESS;
  });
}

// For exact functions of one NUMBER. The operand is read and f has finished before anything is
// written, so number and result may be the same variable; OCINumberInc and OCINumberDec depend on
// that.
template <class F>
sword Unary(OCIError* err, const OCINumber* number, OCINumber* result, F f) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    WriteNumber(f(ReadNumber(number)), result);
    return OCI_SUCCESS;
  });
}

// The counterpart of Unary for two operands. Both are copied out before the result is written, so
// the result may overwrite either of them.
template <class F>
sword Binary(OCIError* err, const OCINumber* a, const OCINumber* b, OCINumber* result, F f) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    OraNumber x = ReadNumber(a);
    OraNumber y = ReadNumber(b, "2");
    WriteNumber(f(x, y), result);
    return OCI_SUCCESS;
  });
}

}  // namespace

extern "C" {

OCIAPI sword OCINumberAdd(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result) {
  return Binary(err, number1, number2, result, Plus);
}

OCIAPI sword OCINumberSub(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result) {
  // Subtraction adds the negated second operand: 5 - 8 is computed as 5 + (-8) = -3.
  return Binary(err, number1, number2, result, [](const OraNumber& a, const OraNumber& b) { return Plus(a, b.Negated()); });
}

OCIAPI sword OCINumberMul(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result) {
  return Binary(err, number1, number2, result, Times);
}

OCIAPI sword OCINumberDiv(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result) {
  return Binary(err, number1, number2, result, Over);
}

// The remainder with the sign of the dividend: a - b x TRUNC(a / b).
OCIAPI sword OCINumberMod(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result) {
  return Binary(err, number1, number2, result, [](const OraNumber& a, const OraNumber& b) {
    // A zero divisor is refused before Remainder is asked for a quotient. With -7 and 3 the
    // quotient truncates to -2, and -7 + 6 leaves -1.
    if (b.IsZero()) Raise(1476);
    return a.Remainder(b);
  });
}

OCIAPI sword OCINumberIntPower(OCIError* err, const OCINumber* base, const sword exp, OCINumber* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    OraNumber b = ReadNumber(base);
    // Zero to a negative power would divide by zero, hence the same error number as in
    // OCINumberMod. Zero to the power 0 or above goes on to Power.
    if (b.IsZero() && exp < 0) Raise(1476);
    WriteNumber(b.Power(exp), result);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCINumberPower(OCIError* err, const OCINumber* base, const OCINumber* number, OCINumber* result) {
  return Binary(err, base, number, result, [](const OraNumber& b, const OraNumber& e) {
    int64_t whole = 0;
    // Whole exponents up to 100000 either way take the exact route, so 2 to the 10th is exactly
    // 1024. Anything else, such as an exponent of 0.5, falls through to doubles and keeps 15
    // digits. The value of whole counts only once ToInt64 has succeeded.
    if (e.IsInteger() && e.ToInt64(whole) && whole >= -100000 && whole <= 100000) {
      if (b.IsZero() && whole < 0) Raise(1476);
      return b.Power(whole);
    }
    // A negative base that gets this far is refused: (-8) to the power 0.5 has no real value, and
    // std::pow would give NaN. Raising here names the base in the error.
    if (b.IsNegative()) Raise(1428, {b.ToText()});
    return FromReal(std::pow(b.ToDouble(), e.ToDouble()));
  });
}

OCIAPI sword OCINumberLog(OCIError* err, const OCINumber* base, const OCINumber* number, OCINumber* result) {
  return Binary(err, base, number, result, [](const OraNumber& b, const OraNumber& n) {
    // The base must be positive and not 1, since ln(1) = 0 would become the divisor below. Base
    // and number are tested apart so that the error carries the text of the offending one.
    if (b.Compare(OraNumber::FromInt(0)) <= 0 || b.Compare(OraNumber::FromInt(1)) == 0) Raise(1428, {b.ToText()});
    if (n.Compare(OraNumber::FromInt(0)) <= 0) Raise(1428, {n.ToText()});
    // Change of base: for base 2 and number 8 this is 2.0794 / 0.6931, which FromReal rounds to 3.
    return FromReal(std::log(n.ToDouble()) / std::log(b.ToDouble()));
  });
}

OCIAPI sword OCINumberArcTan2(OCIError* err, const OCINumber* number1, const OCINumber* number2, OCINumber* result) {
  return Binary(err, number1, number2, result, [](const OraNumber& y, const OraNumber& x) {
    // The angle of the origin is undefined. std::atan2 would quietly return a zero here, so the
    // case has to be caught first.
    if (y.IsZero() && x.IsZero()) Raise(1426);
    // number1 is the y coordinate and number2 the x, and their signs pick the quadrant: y = 1, x =
    // -1 gives 3/4 of pi, about 2.35619.
    return FromReal(std::atan2(y.ToDouble(), x.ToDouble()));
  });
}

OCIAPI sword OCINumberNeg(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Unary(err, number, result, [](const OraNumber& n) { return n.Negated(); });
}

OCIAPI sword OCINumberAbs(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Unary(err, number, result, [](const OraNumber& n) { return n.IsNegative() ? n.Negated() : n; });
}

OCIAPI sword OCINumberCeil(OCIError* err, const OCINumber* number, OCINumber* result) {
  // Towards positive infinity, so -1.5 becomes -1, where OCINumberFloor gives -2.
  return Unary(err, number, result, [](const OraNumber& n) { return n.Ceil(); });
}

OCIAPI sword OCINumberFloor(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Unary(err, number, result, [](const OraNumber& n) { return n.Floor(); });
}

OCIAPI sword OCINumberRound(OCIError* err, const OCINumber* number, sword decplace, OCINumber* result) {
  // decplace counts places after the decimal point; a negative count rounds to the left of it, so
  // 1250 at -3 places becomes 1000.
  return Unary(err, number, result, [&](const OraNumber& n) { return n.Rounded(decplace); });
}

OCIAPI sword OCINumberTrunc(OCIError* err, const OCINumber* number, sword decplace, OCINumber* result) {
  // Cuts digits off without rounding: 2.567 at two places gives 2.56, where OCINumberRound gives
  // 2.57.
  return Unary(err, number, result, [&](const OraNumber& n) { return n.Truncated(decplace); });
}

// Rounded to `nDigs` significant digits.
OCIAPI sword OCINumberPrec(OCIError* err, const OCINumber* number, int nDigs, OCINumber* result) {
  return Unary(err, number, result, [&](const OraNumber& n) {
    // Tested ahead of the zero case, so a digit count below 1 is an error for every number, zero
    // included.
    if (nDigs < 1) Raise(22060, {"2"});
    if (n.IsZero()) return n;
    // Exponent takes the place of the digit count before the point. 12345 to 2 digits is rounded
    // at 2 - 5 = -3 places and gives 12000. Zero has no leading digit to count from and was
    // returned above.
    return n.Rounded(nDigs - n.Exponent());
  });
}

// x 10^nDig, exactly.
OCIAPI sword OCINumberShift(OCIError* err, const OCINumber* number, const sword nDig, OCINumber* result) {
  return Unary(err, number, result, [&](const OraNumber& n) {
    // Moves the decimal point only: 1.5 shifted by 3 is 1500, and by -2 it is 0.015.
    return n.Shifted(nDig);
  });
}

OCIAPI sword OCINumberSign(OCIError* err, const OCINumber* number, sword* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // The output pointer is checked before the number is read, and it is written only after that
    // read succeeds, so a bad number leaves the caller's variable as it was.
    if (!result) Raise(22060, {"2"});
    OraNumber n = ReadNumber(number);
    *result = n.IsZero() ? 0 : n.IsNegative() ? -1 : 1;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCINumberIsZero(OCIError* err, const OCINumber* number, boolean* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!result) Raise(22060, {"2"});
    *result = ReadNumber(number).IsZero();
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCINumberIsInt(OCIError* err, const OCINumber* number, boolean* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!result) Raise(22060, {"2"});
    *result = ReadNumber(number).IsInteger();
    return OCI_SUCCESS;
  });
}

// Returns nothing and ignores the error handle, so a null pointer is simply skipped. The bytes are
// written directly: first the length, 1, then the single byte 0x80 that stands for zero. Clearing
// the whole array first leaves no remains of an earlier, longer number behind them.
OCIAPI void OCINumberSetZero(OCIError*, OCINumber* num) {
  if (!num) return;
  std::memset(num->OCINumberPart, 0, sizeof num->OCINumberPart);
  num->OCINumberPart[0] = 1;
  num->OCINumberPart[1] = 0x80;
}

OCIAPI void OCINumberSetPi(OCIError*, OCINumber* num) {
  if (!num) return;
  // This call does not go through Guarded, so it needs its own catch to keep an exception from
  // crossing the C interface. If Parse throws, num keeps its old contents. The constant has 40
  // significant digits.
  try {
    WriteNumber(OraNumber::Parse("3.141592653589793238462643383279502884197"), num);
  } catch (...) {
    // Parsing a constant allocates: only a failed allocation ends here, and
    // the call has no way to report it.
  }
}

OCIAPI sword OCINumberInc(OCIError* err, OCINumber* number) {
  // Source and target are the same number; it is replaced only once the sum exists, so a failure
  // while adding leaves it unchanged.
  return Unary(err, number, number, [](const OraNumber& n) { return Plus(n, OraNumber::FromInt(1)); });
}

OCIAPI sword OCINumberDec(OCIError* err, OCINumber* number) {
  return Unary(err, number, number, [](const OraNumber& n) { return Plus(n, OraNumber::FromInt(-1)); });
}

OCIAPI sword OCINumberSqrt(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Unary(err, number, result, [](const OraNumber& n) {
    // Refused here so that the error names the argument; zero is allowed and passes on to
    // SquareRoot.
    if (n.IsNegative()) Raise(1428, {n.ToText()});
    return n.SquareRoot();
  });
}

OCIAPI sword OCINumberExp(OCIError* err, const OCINumber* number, OCINumber* result) {
  // A large argument such as 1000 overflows to infinity, which FromReal reports as ORA-01426. A
  // very negative one underflows to 0.
  return Real(err, number, result, [](double x) { return std::exp(x); });
}

OCIAPI sword OCINumberLn(OCIError* err, const OCINumber* number, OCINumber* result) {
  // std::log(0) is minus infinity, which would end as ORA-01426 in FromReal. Turning zero into NaN
  // along with the negatives makes Real blame the argument with ORA-01428.
  return Real(err, number, result, [](double x) { return x <= 0 ? NAN : std::log(x); });
}

OCIAPI sword OCINumberSin(OCIError* err, const OCINumber* number, OCINumber* result) {
  // The angle is in radians. Rounding is by significant digits, not by places, so the sine of pi
  // as a double stays about 1.22E-16 and does not become 0.
  return Real(err, number, result, [](double x) { return std::sin(x); });
}

OCIAPI sword OCINumberCos(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Real(err, number, result, [](double x) { return std::cos(x); });
}

OCIAPI sword OCINumberTan(OCIError* err, const OCINumber* number, OCINumber* result) {
  // No double equals pi / 2 exactly, so near the pole the result is huge but finite, about 1.6E16.
  return Real(err, number, result, [](double x) { return std::tan(x); });
}

OCIAPI sword OCINumberArcSin(OCIError* err, const OCINumber* number, OCINumber* result) {
  // Arguments outside -1 to 1 give NaN and so ORA-01428; the same holds for OCINumberArcCos.
  return Real(err, number, result, [](double x) { return std::asin(x); });
}

OCIAPI sword OCINumberArcCos(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Real(err, number, result, [](double x) { return std::acos(x); });
}

OCIAPI sword OCINumberArcTan(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Real(err, number, result, [](double x) { return std::atan(x); });
}

OCIAPI sword OCINumberHypSin(OCIError* err, const OCINumber* number, OCINumber* result) {
  // Grows like the exponential function: an argument of 1000 overflows to infinity and ends as
  // ORA-01426, for the hyperbolic cosine too.
  return Real(err, number, result, [](double x) { return std::sinh(x); });
}

OCIAPI sword OCINumberHypCos(OCIError* err, const OCINumber* number, OCINumber* result) {
  return Real(err, number, result, [](double x) { return std::cosh(x); });
}

OCIAPI sword OCINumberHypTan(OCIError* err, const OCINumber* number, OCINumber* result) {
  // The result stays between -1 and 1, so large arguments cannot overflow here.
  return Real(err, number, result, [](double x) { return std::tanh(x); });
}

OCIAPI sword OCIDateAddDays(OCIError* err, const OCIDate* date, sb4 num_days, OCIDate* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // A negative count moves back in time. The source is read in full before the result is
    // written, so both may be the same date.
    WriteDate(ReadDate(date).AddDays(num_days), result);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateAddMonths(OCIError* err, const OCIDate* date, sb4 num_months, OCIDate* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    WriteDate(ReadDate(date).AddMonths(num_months), result);
    return OCI_SUCCESS;
  });
}

// Each part out of its range sets its bit; 0 is a valid date.
OCIAPI sword OCIDateCheck(OCIError* err, const OCIDate* date, uword* valid) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // The fields are examined as they stand, without ReadDate, because faulty parts are what this
    // call has to describe. Findings add up: month 13 with hour 25 sets both bits. Only a null
    // pointer is an error.
    if (!date || !valid) Raise(1084);
    uword bits = 0;
    int year = date->OCIDateYYYY, month = date->OCIDateMM, day = date->OCIDateDD;
    if (year == 0) bits |= OCI_DATE_YEAR_ZERO;
    if (year > 9999) bits |= OCI_DATE_INVALID_YEAR;
    if (year < -4712) bits |= OCI_DATE_YEAR_BELOW_VALID;
    if (month > 12) bits |= OCI_DATE_INVALID_MONTH;
    if (month < 1) bits |= OCI_DATE_MONTH_BELOW_VALID;
    if (day < 1) bits |= OCI_DATE_DAY_BELOW_VALID;
    // The length of the month is looked up only for a real month and a year other than 0. 31 April
    // is compared with LastDay's 30 and sets the bit, while day 40 in month 13 sets just the
    // month's bit.
    if (month >= 1 && month <= 12 && year != 0 && day > OraDate{year, month, 1}.LastDay().day)
      bits |= OCI_DATE_INVALID_DAY;
    // The time fields are unsigned, so only their upper ends need a test.
    if (date->OCIDateTime.OCITimeHH > 23) bits |= OCI_DATE_INVALID_HOUR;
    if (date->OCIDateTime.OCITimeMI > 59) bits |= OCI_DATE_INVALID_MINUTE;
    if (date->OCIDateTime.OCITimeSS > 59) bits |= OCI_DATE_INVALID_SECOND;
    *valid = bits;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateCompare(OCIError* err, const OCIDate* date1, const OCIDate* date2, sword* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!result) Raise(1084);
    *result = ReadDate(date1).Compare(ReadDate(date2));
    return OCI_SUCCESS;
  });
}

// Whole days from date2 to date1.
OCIAPI sword OCIDateDaysBetween(OCIError* err, const OCIDate* date1, const OCIDate* date2, sb4* num_days) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // DaysSince counts the time of day as a fraction, which trunc drops towards zero: 1.5 days
    // give 1, and with the dates swapped -1.5 gives -1.
    if (!num_days) Raise(1084);
    *num_days = static_cast<sb4>(std::trunc(ReadDate(date1).DaysSince(ReadDate(date2))));
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateLastDay(OCIError* err, const OCIDate* date, OCIDate* last_day) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    WriteDate(ReadDate(date).LastDay(), last_day);
    return OCI_SUCCESS;
  });
}

// The first date after `date` on the day of the week named (English, its
// first three letters at least); the time stays.
OCIAPI sword OCIDateNextDay(OCIError* err, const OCIDate* date, const OraText* day_p, ub4 day_length, OCIDate* next_day) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    OraDate d = ReadDate(date);
    if (!day_p) Raise(1846);
    // The length comes from the caller, so the name needs no terminator. The null test above has
    // to come first, as a string cannot be built from a null pointer.
    std::string name(reinterpret_cast<const char*>(day_p), day_length);
    // Plain ASCII upper-casing, independent of the locale: 'a' is 97 and 'A' is 65.
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    static const char* const days[7] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    int wanted = -1;
    // The name must be a prefix of a day: "TUES" matches, "TU" is too short and "SUNDAYS" is too
    // long. Three letters already tell the seven days apart. The result counts from Sunday = 1,
    // the numbering DayOfWeek is compared in below.
    for (int k = 0; k < 7 && wanted < 0; ++k)
      if (name.size() >= 3 && std::string(days[k]).compare(0, name.size(), name) == 0) wanted = k + 1;
    if (wanted < 0) Raise(1846);
    // Adding 7 keeps the difference from going negative: from Friday (6) to Monday (2) it is (2 -
    // 6 + 7) % 7 = 3 days. If the date already falls on the wanted day this gives 0, and the next
    // line moves a full week.
    int ahead = (wanted - d.DayOfWeek() + 7) % 7;
    WriteDate(d.AddDays(ahead == 0 ? 7 : ahead), next_day);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateSysDate(OCIError* err, OCIDate* sys_date) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    WriteDate(OraDate::Now(), sys_date);
    return OCI_SUCCESS;
  });
}

// From zone 1 to zone 2, each an offset ("+02:00", "-05:30") or UTC/GMT.
OCIAPI sword OCIDateZoneToZone(OCIError* err, const OCIDate* date1, const OraText* zon1, ub4 zon1_length,
                               const OraText* zon2, ub4 zon2_length, OCIDate* date2) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    OraDate d = ReadDate(date1);
    if (!zon1 || !zon2) Raise(1857);
    int from = ParseZone(std::string(reinterpret_cast<const char*>(zon1), zon1_length));
    int to = ParseZone(std::string(reinterpret_cast<const char*>(zon2), zon2_length));
    // Offsets are in minutes, and 1440.0 makes the division a real one; in integers, any shift
    // under a day would vanish. From "+02:00" to "-05:30" it is (-330 - 120) / 1440 = -0.3125
    // days, so 10:00 becomes 02:30.
    WriteDate(d.AddDays((to - from) / 1440.0), date2);
    return OCI_SUCCESS;
  });
}

}  // extern "C"
