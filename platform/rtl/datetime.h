// Dates and times: TDateTime counts days since 1899-12-30 with the time of
// day as the fraction; encoding, decoding, formatting and parsing under the
// format settings, time stamps and SQL time stamps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/formatsettings.h"

using TDateTime = double;
using Word = uint16_t;

// Days between 0001-01-01 and 1899-12-30, plus one: TTimeStamp dates count from 1.
constexpr int DateDelta = 693594;
constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr double MinDateTime = -657434.0;      // 0100-01-01
constexpr double MaxDateTime = 2958465.99999;  // 9999-12-31 23:59:59.999

struct TTimeStamp {
  int Time = 0;  // milliseconds since midnight
  int Date = 0;  // days since 0001-01-01 plus one
};

struct TSQLTimeStamp {
  int16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;  // milliseconds
  bool operator==(const TSQLTimeStamp&) const = default;
};

bool IsLeapYear(Word year);
// Days in `month` of `year`; 0 for an invalid month.
Word DaysInAMonth(Word year, Word month);

// Before 1899-12-30 the integer part counts days backwards while the fraction
// still is the time of day: -1.25 is 1899-12-29 06:00.
// Encode raise EConvertError "Invalid argument to date encode" /
// "Invalid argument to time encode"; the Try forms return false instead.
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour,
                    Word& min, Word& sec, Word& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);
// The same day `months` later (or earlier); a day past the end of the target
// month becomes its last day. The time of day is kept.
TDateTime IncMonth(TDateTime date, int months = 1);
// The day without its time, and the time of day (never negative: before
// 1899-12-30 the fraction still counts forward from midnight).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The current date and time through the clock service (replaceable by tests).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Format directives: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'literal' "literal"; "m"
// right after an hour means minutes; any other character stands for itself.
// The forms without settings use the process-wide ones.
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);
inline std::string FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}
std::string DateToStr(TDateTime value, const TFormatSettings& settings);
inline std::string DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }
std::string TimeToStr(TDateTime value, const TFormatSettings& settings);
inline std::string TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings()); }
// The time is left out at midnight.
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings);
inline std::string DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }

// Parsing follows the order of ShortDateFormat and the separators of the
// settings; two-digit years use the century window. Failures raise
// EConvertError "'<s>' is not a valid date" (time, date and time).
// Dates are "n1/n2[/n3]" with the date separator (a two-part date is in the
// current year), times "h[:n[:s[.z]]]" with the time and decimal separators
// and an optional AM/PM designator before or after; blanks between parts.
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings);
inline TDateTime StrToDate(std::string_view s) { return StrToDate(s, FormatSettings()); }
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings);
inline TDateTime StrToTime(std::string_view s) { return StrToTime(s, FormatSettings()); }
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings);
inline TDateTime StrToDateTime(std::string_view s) { return StrToDateTime(s, FormatSettings()); }
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings);
inline bool TryStrToDate(std::string_view s, TDateTime& value) {
  return TryStrToDate(s, value, FormatSettings());
}
bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings);
inline bool TryStrToTime(std::string_view s, TDateTime& value) {
  return TryStrToTime(s, value, FormatSettings());
}
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings);
inline bool TryStrToDateTime(std::string_view s, TDateTime& value) {
  return TryStrToDateTime(s, value, FormatSettings());
}
inline TDateTime StrToDateDef(std::string_view s, TDateTime def) {
  TDateTime value;
  return TryStrToDate(s, value) ? value : def;
}
inline TDateTime StrToDateTimeDef(std::string_view s, TDateTime def) {
  TDateTime value;
  return TryStrToDateTime(s, value) ? value : def;
}

// The time stamp keeps the millisecond of the value (rounded). A value that
// is not finite or lies beyond any representable date raises EConvertError,
// as does a time stamp outside its ranges ("'<date>.<time>' is not a valid
// timestamp").
TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
// Negative counts raise EConvertError.
TTimeStamp MSecsToTimeStamp(int64_t msecs);
int64_t TimeStampToMSecs(const TTimeStamp& stamp);

// An all-zero SQL time stamp is blank and stands for the value 0; any other
// must hold a valid date and time, or EConvertError names the fields.
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp);
// Formats with the directives of FormatDateTime.
std::string SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& stamp,
                              const TFormatSettings& settings);
inline std::string SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& stamp) {
  return SQLTimeStampToStr(format, stamp, FormatSettings());
}
// Parses as StrToDateTime, keeping the milliseconds; EConvertError
// "'<s>' is not a valid SQL time stamp" otherwise.
TSQLTimeStamp StrToSQLTimeStamp(std::string_view s, const TFormatSettings& settings);
inline TSQLTimeStamp StrToSQLTimeStamp(std::string_view s) {
  return StrToSQLTimeStamp(s, FormatSettings());
}
