// The month and day arithmetic of the calendar popup and of the date and
// time editors, and the first day of the week the calendar starts with.
#pragma once

#include "inplace/formats/datetext.h"
#include "platform/rtl/datetime.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// The locale's first day of the week (from the format settings), kept as
// 0 Sunday .. 6 Saturday.
void dxInitFirstDayOfWeek();
int dxFirstDayOfWeek();
void dxSetFirstDayOfWeek(int value);

// One month back or forward, crossing years.
void dxDecMonth(int& year, int& month);
void dxIncMonth(int& year, int& month);
// Adds `delta` months; returns the whole years added (delta div 12).
int dxAddMonths(int& year, int& month, int delta);
// 1 year, 2 month, 3 day; -1 for any other kind.
int dxDatePart(int kind, TDateTime date);
bool dxIsLeapYear(int year);
// Raises EConvertError for a month outside 1..12.
int dxDaysInMonth(int year, int month);
// 1 for a day below 1, the month's length for a day past it.
int dxClampDay(int year, int month, int day);
// The day of a date: its integer part after a nudge away from zero, so
// that a time a hair below midnight stays on its own day.
int dxTruncDate(TDateTime date);
// The time part, decoded and encoded again.
TDateTime dxTimeOf(TDateTime date);
// The column (0..6) of a date in a week starting on the first day of the week.
int dxWeekPosition(TDateTime date);
// The first day of the date's month.
TDateTime dxMonthStart(TDateTime date);

}  // namespace tarnel::inplace
