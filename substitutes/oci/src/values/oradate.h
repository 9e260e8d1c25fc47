// Oracle DATE values: the calendar value, the text the database file holds,
// the 7-byte external form, date arithmetic and Oracle date format models.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ocisub {

struct OraDate {
  int year = 1;  // never 0: -1 is 1 BC
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // The form kept in the database file: "2024-03-05 14:07:00", with a
  // leading "-" for years before Christ. Sorts as the dates do (AD).
  static bool ParseStorage(std::string_view text, OraDate& out);
  std::string ToStorage() const;

  // The 7-byte DATE: century + 100, year of century + 100, month, day,
  // hour + 1, minute + 1, second + 1. An invalid form raises ORA-01841,
  // ORA-01843, ORA-01847 or ORA-01850..01852.
  static OraDate FromBytes(const uint8_t* bytes);
  // Inline: an array fetch writes one for each row.
  void ToBytes(uint8_t* out) const {
    out[0] = static_cast<uint8_t>(100 + year / 100);
    out[1] = static_cast<uint8_t>(100 + year % 100);
    out[2] = static_cast<uint8_t>(month);
    out[3] = static_cast<uint8_t>(day);
    out[4] = static_cast<uint8_t>(hour + 1);
    out[5] = static_cast<uint8_t>(minute + 1);
    out[6] = static_cast<uint8_t>(second + 1);
  }

  // Raises the ORA error of the first out-of-range part.
  void Validate() const;

  // The calendar: proleptic Gregorian, with no year 0 (-1 is 1 BC, a leap
  // year as astronomical year 0 is). Inline for the fetch's quick reading
  // of stored dates.
  static bool IsLeap(int year) {
    const int y = year > 0 ? year : year + 1;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  }
  static int DaysInMonth(int year, int month) {
    static constexpr int8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
  }

  static OraDate Now();

  // Days since an arbitrary fixed day (continuous across the BC/AD change).
  int64_t DayNumber() const;
  static OraDate FromDayNumber(int64_t day);
  OraDate AddDays(double days) const;
  // This date minus `other`, in days with the time as a fraction.
  double DaysSince(const OraDate& other) const;
  OraDate AddMonths(int months) const;
  OraDate LastDay() const;
  // TRUNC with a format: "DD" (the default), "MM", "YYYY", "HH", "MI", ...
  OraDate Truncated(std::string_view unit) const;
  // ROUND with a format: the nearer of the unit's start and the next one's
  // (a year turns on July 1, a quarter or month on its 16th day, a day at
  // noon, a week half way through it).
  OraDate Rounded(std::string_view unit) const;
  // NEXT_DAY: the first day named `weekday` (English, whole or its first
  // three letters) after this one, at the same time; ORA-01846 for no day name.
  OraDate NextDay(std::string_view weekday) const;
  int DayOfWeek() const;  // 1 = Sunday

  int Compare(const OraDate& other) const;

  // TO_CHAR with a format model; an unknown element raises ORA-01821.
  std::string Format(std::string_view model) const;
  // TO_DATE with a format model.
  static OraDate Parse(std::string_view text, std::string_view model);
};

// A date with fractional seconds and a time zone offset: what a TIMESTAMP
// format model reads and writes (FF, X, TZH, TZM, TZR besides the DATE
// elements).
struct DateTimeParts {
  OraDate date;
  uint32_t nanos = 0;
  int zoneMinutes = 0;  // east of UTC
  bool hasZone = false;  // the text named a zone
};

// With `timestamp` false the time stamp elements raise ORA-01821, as in a
// DATE format. FF without digits shows `fsPrecision` digits.
std::string FormatDateTime(const DateTimeParts& value, std::string_view model, int fsPrecision, bool timestamp);
DateTimeParts ParseDateTime(std::string_view text, std::string_view model, bool timestamp);

}  // namespace ocisub
