// Month and day arithmetic of the calendar and the date editors.
#include "inplace/calendar/calendardates.h"

#include <cmath>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// Supplies the week and month arithmetic the calendar grid is built on. gFirstDayOfWeek, 0 for
// Sunday to 6 for Saturday, is shared state: dxInitFirstDayOfWeek or dxSetFirstDayOfWeek sets it,
// and dxWeekPosition reads it at each call. Until one of them runs, weeks start on Monday.
int gFirstDayOfWeek = 1;
} // namespace

void dxInitFirstDayOfWeek() {
  // The settings count from Monday (0); the calendar counts from Sunday.
  int day = FormatSettings().FirstDayOfWeek + 1;
  gFirstDayOfWeek = day > 6 ? 0 : day;
}

int dxFirstDayOfWeek() { return gFirstDayOfWeek; }
void dxSetFirstDayOfWeek(int value) { gFirstDayOfWeek = ((value % 7) + 7) % 7; }

void dxDecMonth(int& year, int& month) {
  if (--month < 1) {
    month = 12;
    --year;
  }
}

void dxIncMonth(int& year, int& month) {
  if (++month > 12) {
    month = 1;
    ++year;
  }
}

int dxAddMonths(int& year, int& month, int delta) {
  // Division and remainder both truncate toward zero, so a single carry is enough: January 2024
  // with -14 gives year 2023, month -1, then November 2022. The return value leaves that carry
  // out.
  const int years = delta / 12;
  year += years;
  month += delta % 12;
  if (month < 1) {
    month += 12;
    --year;
  } else if (month > 12) {
    month -= 12;
    ++year;
  }
  return years;
}

int dxDatePart(int kind, TDateTime date) {
  Word year, month, day;
  DecodeDate(date, year, month, day);
  switch (kind) {
  case 1: return year;
  case 2: return month;
  case 3: return day;
  default: return -1;
  }
}

bool dxIsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int dxDaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw EConvertError("month " + IntToStr(month) + " is out of range 1..12");
  return kDays[month - 1] + (month == 2 && dxIsLeapYear(year) ? 1 : 0);
}

int dxClampDay(int year, int month, int day) {
  if (day < 1) return 1;
  const int last = dxDaysInMonth(year, month);
  return day > last ? last : day;
}

int dxTruncDate(TDateTime date) {
  const double nudged = date < 0 ? date - 1e-11 : date + 1e-11;
  // Written as a negated test so that NaN, which fails the comparison, throws too.
  if (!(std::fabs(nudged) < 2147483647.0)) throw EConvertError("date " + FloatToStr(date) + " is out of range");
  return static_cast<int>(std::trunc(nudged));
}

TDateTime dxTimeOf(TDateTime date) {
  Word hour, minute, second, msec;
  DecodeTime(date, hour, minute, second, msec);
  return EncodeTime(hour, minute, second, msec);
}

int dxWeekPosition(TDateTime date) {
  // DayOfWeek counts from 1 for Sunday. With weeks from Monday, Sunday gives 1 - 1 = 0 and so
  // position 6, while Monday gives 2 - 1 = 1 and so position 0.
  const int d = DayOfWeek(date) - gFirstDayOfWeek;
  return d > 0 ? d - 1 : d + 6;
}

TDateTime dxMonthStart(TDateTime date) {
  Word year, month, day;
  DecodeDate(date, year, month, day);
  return EncodeDate(year, month, 1);
}

}  // namespace tarnel::inplace
