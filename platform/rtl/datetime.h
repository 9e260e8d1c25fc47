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
TDateTime IncMonth(TDateTime date, int months = 1);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The current date and time through the clock service (replaceable by tests).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Format directives: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'literal' "literal".
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);
std::string DateToStr(TDateTime value);
std::string DateToStr(TDateTime value, const TFormatSettings& settings);
std::string TimeToStr(TDateTime value);
std::string TimeToStr(TDateTime value, const TFormatSettings& settings);
std::string DateTimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Parsing follows the order of ShortDateFormat and the separators of the
// settings; two-digit years use the century window. Failures raise
// EConvertError "'<s>' is not a valid date" (time, date and time).
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings);
TDateTime StrToTime(std::string_view s);
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings);
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings);
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateDef(std::string_view s, TDateTime def);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def);

TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
TTimeStamp MSecsToTimeStamp(int64_t msecs);
int64_t TimeStampToMSecs(const TTimeStamp& stamp);

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp);
std::string SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& stamp);
TSQLTimeStamp StrToSQLTimeStamp(std::string_view s);
