// Calendar arithmetic of the calendar and the date editor: leap years,
// month lengths, stepping months with the year carried, and the date and
// time parts of a date-time.
#pragma once

#include "platform/rtl/datetime.h"
#include "editors/namespace.h"

namespace tarnel::editors {

enum class TcxDateElement { deYear, deMonth, deDay };

bool cxIsLeapYear(int year);
// Raises ERangeError for a month outside 1..12.
Word cxDaysInMonth(int year, int month);
// The day brought into the month: 1 for a day up to 0, the month's length
// for a day past its end, else the day itself.
Word cxCheckDay(int year, int month, int day);
// December steps to January of the next year, January back to December of
// the previous one.
void cxIncMonth(Word& year, Word& month);
void cxDecMonth(Word& year, Word& month);
// Moves by `delta` months, the carry going into the year either way;
// answers delta div 12 (truncated, so without the carry of the remainder).
int cxChangeMonth(Word& year, Word& month, int delta);
Word cxGetDateElement(TDateTime date, TcxDateElement kind);
// The whole days of a date-time, nudged by 1E-11 away from zero first, so
// that a value stored a hair below midnight still gives its own day.
TDateTime cxDateOfDateTime(TDateTime value);
// The time of day, decoded and encoded again (whole milliseconds).
TDateTime cxTimeOfDateTime(TDateTime value);
// A day with a time of day: the time added, or taken off for the days
// before day 0 (their time counts backwards).
TDateTime cxDateWithTime(TDateTime date, TDateTime time);

}  // namespace tarnel::editors
