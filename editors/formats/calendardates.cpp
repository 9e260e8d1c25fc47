// Calendar arithmetic of the calendar and the date editor.
#include "editors/formats/calendardates.h"

#include <cmath>
#include <string>

#include "platform/rtl/exceptions.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// A century year is a leap year only when 400 divides it: 2000 is one, 1900 is not.
bool cxIsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word cxDaysInMonth(int year, int month) {
  static constexpr Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Has to come before the lookup, as month - 1 indexes the table.
  if (month < 1 || month > 12)
    throw ERangeError("cxDaysInMonth: month " + std::to_string(month) + " of year " + std::to_string(year) +
                      " is out of range 1..12");
  return static_cast<Word>(kDays[month - 1] + (month == 2 && cxIsLeapYear(year) ? 1 : 0));
}

Word cxCheckDay(int year, int month, int day) {
  // Returns before the month is looked at, so a bad month raises only together with a positive
  // day.
  if (day <= 0) return 1;
  const Word last = cxDaysInMonth(year, month);
  return day > last ? last : static_cast<Word>(day);
}

void cxIncMonth(Word& year, Word& month) {
  if (month >= 12) {
    month = 1;
    ++year;
  } else {
    ++month;
  }
}

void cxDecMonth(Word& year, Word& month) {
  if (month <= 1) {
    month = 12;
    --year;
  } else {
    --month;
  }
}

int cxChangeMonth(Word& year, Word& month, int delta) {
  const int years = delta / 12;
  int y = year + years;
  // The remainder keeps delta's sign and lies within -11..11, so for a month of 1..12 a single
  // correction by 12 is enough. From November 2023, delta 14 gives years 1 and m 13, hence January
  // 2025 with 1 returned.
  int m = month + delta % 12;
  if (m > 12) {
    m -= 12;
    ++y;
  } else if (m < 1) {
    m += 12;
    --y;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  return years;
}

Word cxGetDateElement(TDateTime date, TcxDateElement kind) {
  Word year, month, day;
  DecodeDate(date, year, month, day);
  switch (kind) {
  case TcxDateElement::deYear: return year;
  case TcxDateElement::deMonth: return month;
  case TcxDateElement::deDay: return day;
  }
  return 0;
}

TDateTime cxDateOfDateTime(TDateTime value) {
  constexpr double kNudge = 1E-11;
  // trunc cuts toward zero, so the nudge needs the value's sign: -4.999999999995 gives day -5.
  return std::trunc(value + (value < 0 ? -kNudge : kNudge));
}

TDateTime cxTimeOfDateTime(TDateTime value) {
  Word hour, minute, second, msec;
  DecodeTime(value, hour, minute, second, msec);
  return EncodeTime(hour, minute, second, msec);
}

// Day -2 with a time of 0.25 becomes -2.25, day 2 becomes 2.25.
TDateTime cxDateWithTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

}  // namespace tarnel::editors
