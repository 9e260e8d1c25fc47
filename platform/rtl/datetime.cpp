// Dates and times: day arithmetic, the format directives and the parser.
#include "platform/rtl/datetime.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

constexpr int MSecsPerHour = 60 * 60 * 1000;
constexpr int MSecsPerMinute = 60 * 1000;
// Day counts include the leap days: 400 * 365 + 97, 100 * 365 + 24 and 4 * 365 + 1. A century that
// ends a 400-year period has one day more than 36524.
constexpr int DaysPer400Years = 146097;
constexpr int DaysPer100Years = 36524;
constexpr int DaysPer4Years = 1461;

// Beyond this a day count no longer fits the time stamp's int.
constexpr double MaxDays = 2147483647.0 - DateDelta - 1;

// The first index is the result of IsLeapYear used as 0 or 1, the second is the month less one.
constexpr Word MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

std::string NumberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

[[noreturn]] void RaiseOutOfRange(TDateTime value) {
  throw EConvertError("Date and time value " + NumberText(value) + " is out of range");
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// The calendar date of a time stamp's day count; false for days before 0001-01-01.
bool DecodeDays(int days, int& year, Word& month, Word& day) {
  // Day 1 is 0001-01-01. The zeros written here are what DecodeDateChecked passes on, since it
  // does not look at the result.
  if (days <= 0) {
    year = 0, month = 0, day = 0;
    return false;
  }
  // From here t counts whole days already passed, starting at 0. Day 146097 shows both clamps: t =
  // 146096 gives 4 centuries, cut to 3, leaving 36524; then 24 four-year periods leave 1460, which
  // gives 4 years, cut to 3, leaving 365. The year is 1 + 300 + 96 + 3 = 400 and the date is
  // December 31.
  int t = days - 1;
  year = 1;
  year += t / DaysPer400Years * 400;
  t %= DaysPer400Years;
  // The last day of a 400-year (or 4-year) period belongs to its last century
  // (or year), so the quotient is clamped.
  int centuries = std::min(t / DaysPer100Years, 3);
  t -= centuries * DaysPer100Years;
  year += centuries * 100;
  year += t / DaysPer4Years * 4;
  t %= DaysPer4Years;
  int years = std::min(t / 365, 3);
  t -= years * 365;
  year += years;
  const Word* lengths = MonthDays[year <= 0xFFFF && IsLeapYear(static_cast<Word>(year))];
  month = 1;
  while (t >= lengths[month - 1]) {
    t -= lengths[month - 1];
    ++month;
  }
  day = static_cast<Word>(t + 1);
  return true;
}

// Narrows the year to a Word, raising when it does not fit. `value` serves only the error message.
// A day count of 0 or less is no error here: year, month and day come back as 0.
void DecodeDateChecked(TDateTime value, int days, Word& year, Word& month, Word& day) {
  int y;
  DecodeDays(days, y, month, day);
  if (y > 0xFFFF) RaiseOutOfRange(value);
  year = static_cast<Word>(y);
}

// Expects a count within one day, from 0 to MSecsPerDay - 1, as DateTimeToTimeStamp yields for any
// sign of value. 45296789 splits into 12:34:56.789.
void DecodeMSecs(int msecs, Word& hour, Word& min, Word& sec, Word& msec) {
  hour = static_cast<Word>(msecs / MSecsPerHour);
  msecs %= MSecsPerHour;
  min = static_cast<Word>(msecs / MSecsPerMinute);
  msecs %= MSecsPerMinute;
  sec = static_cast<Word>(msecs / 1000);
  msec = static_cast<Word>(msecs % 1000);
}

// A date and a time of day joined as TDateTime keeps them: before 1899-12-30
// the time is subtracted, since the fraction still counts forward.
TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && CompareText(s.substr(0, prefix.size()), prefix) == 0;
}

// Case-insensitive comparison of localised designators ("дп", "ПП").
bool SameTextFolded(std::string_view a, std::string_view b) {
  // Upper-casing works in place on UTF-16 units, so the length cannot change and unequal lengths
  // settle the matter early.
  std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
  if (wa.size() != wb.size()) return false;
  if (!wa.empty()) {
    CharUpperBuffW(wa.data(), static_cast<DWORD>(wa.size()));
    CharUpperBuffW(wb.data(), static_cast<DWORD>(wb.size()));
  }
  return wa == wb;
}

// --- Formatting ------------------------------------------------------------------

class TDateTimeFormatter {
public:
  // The value is split once, from a single rounded stamp, so date and time fields agree when
  // rounding carries into the next day. The settings are held by reference and must outlive the
  // formatter.
  TDateTimeFormatter(TDateTime value, const TFormatSettings& settings) : FSettings(settings) {
    TTimeStamp stamp = DateTimeToTimeStamp(value);
    DecodeDateChecked(value, stamp.Date, FYear, FMonth, FDay);
    DecodeMSecs(stamp.Time, FHour, FMin, FSec, FMSec);
    // Numbers the days from 1 for Sunday to 7 for Saturday, the order Name expects in the day name
    // lists. Day 1, a Monday, gives 2. Adding 7 before the second remainder keeps negative day
    // counts in range: -1 gives 6 + 1 = 7.
    FDayOfWeek = (stamp.Date % 7 + 7) % 7 + 1;
  }

  // Nested formats (ddddd, c, t) may name further formats; two levels are
  // enough for every sensible setting and stop a format that names itself.
  void Append(std::string_view format) {
    // The caller's format runs at level 0 and one named by it at level 1; a format named from
    // there adds nothing.
    if (FLevel >= 2) return;
    ++FLevel;
    // Without the reset, an hour directive before a nested format would turn the nested format's
    // first "m" into minutes.
    FLastToken = ' ';
    size_t i = 0;
    while (i < format.size()) {
      char starter = format[i++];
      // Only ASCII letters are folded, so the bytes of a UTF-8 character reach the default case
      // and are copied unchanged.
      char token = (starter >= 'a' && starter <= 'z') ? char(starter - 32) : starter;
      if (token >= 'A' && token <= 'Z') {
        // In "hh:mm" the "mm" means minutes because the last letter directive was an hour;
        // separators and quoted text do not disturb that memory. The token is then stored as N, so
        // a further "m" means the month again.
        if (token == 'M' && FLastToken == 'H') token = 'N';
        FLastToken = token;
      }
      // Counts the run of the directive's letter and moves i past it, so it must be called just
      // once per directive. The case must match: "dD" is two directives.
      auto count = [&] {
        int n = 1;
        while (i < format.size() && format[i] == starter) ++i, ++n;
        return n;
      };
      switch (token) {
      case 'Y':
        if (count() <= 2)
          Number(FYear % 100, 2);
        else
          Number(FYear, 4);
        break;
      case 'M': {
        int n = count();
        if (n <= 2)
          Number(FMonth, n);
        else
          Name(n == 3 ? FSettings.ShortMonthNames.data() : FSettings.LongMonthNames.data(), 12,
               FMonth);
        break;
      }
      case 'D': {
        // One or two letters give the number, with the count as its minimum width; three and four
        // give names; five or more expand a format from the settings.
        int n = count();
        if (n <= 2)
          Number(FDay, n);
        else if (n == 3)
          Name(FSettings.ShortDayNames.data(), 7, FDayOfWeek);
        else if (n == 4)
          Name(FSettings.LongDayNames.data(), 7, FDayOfWeek);
        else if (n == 5)
          Append(FSettings.ShortDateFormat);
        else
          Append(FSettings.LongDateFormat);
        break;
      }
      case 'H': {
        int n = count();
        int hour = FHour;
        // Looks at the text after the hour run, because the designator normally follows it. At
        // 13:05 "h:nn am/pm" gives "1:05 pm", and the hour after midnight shows as 12.
        if (UsesTwelveHourClock(format.substr(i))) {
          if (hour == 0)
            hour = 12;
          else if (hour > 12)
            hour -= 12;
        }
        Number(hour, std::min(n, 2));
        break;
      }
      case 'N': Number(FMin, std::min(count(), 2)); break;
      case 'S': Number(FSec, std::min(count(), 2)); break;
      // The count is a minimum width: 7 milliseconds show as "7" with "z" and as "007" with "zzz".
      case 'Z': Number(FMSec, std::min(count(), 3)); break;
      case 'T':
        Append(count() == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
        break;
      case 'A': AppendDesignator(format, i, starter); break;
      case 'C':
        // Called only to step over the run, so that "ccc" expands once.
        count();
        Append(FSettings.ShortDateFormat);
        // Milliseconds are not looked at: half a second past midnight still shows as a date alone.
        if (FHour != 0 || FMin != 0 || FSec != 0) {
          FResult += ' ';
          Append(FSettings.LongTimeFormat);
        }
        break;
      case '/':
        // A separator of '\0' in the settings means none, so nothing is written.
        if (FSettings.DateSeparator != '\0') FResult += FSettings.DateSeparator;
        break;
      case ':':
        if (FSettings.TimeSeparator != '\0') FResult += FSettings.TimeSeparator;
        break;
      case '\'':
      case '"': {
        // Only the quote that opened the text closes it, so the other kind may stand inside. An
        // unclosed quote takes the rest of the format.
        size_t end = format.find(starter, i);
        if (end == std::string_view::npos) end = format.size();
        FResult.append(format.substr(i, end - i));
        i = end < format.size() ? end + 1 : end;
        break;
      }
      default: FResult += starter; break;
      }
    }
    --FLevel;
  }

  // Hands out a modifiable reference so that FormatDateTime can move the text out.
  std::string& Result() { return FResult; }

private:
  static bool StartsDesignator(std::string_view s) {
    return StartsWithText(s, "AM/PM") || StartsWithText(s, "A/P") || StartsWithText(s, "AMPM");
  }

  // An hour shows on the 12-hour clock when the next "a" outside quotes,
  // before any further hour, starts a designator.
  static bool UsesTwelveHourClock(std::string_view rest) {
    // Holds the quote character that is open, or 0 outside quotes, so letters in literal text
    // decide nothing.
    char quote = 0;
    for (size_t k = 0; k < rest.size(); ++k) {
      char c = rest[k];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'h' || c == 'H') {
        return false;
      } else if (c == 'a' || c == 'A') {
        return StartsDesignator(rest.substr(k));
      }
    }
    return false;
  }

  // am/pm and a/p show in the letters and case written in the format;
  // ampm shows the designators of the settings.
  void AppendDesignator(std::string_view format, size_t& i, char starter) {
    // The caller has already stepped past the "a", hence i - 1. For the same reason each branch
    // advances i by one less than the designator's length, such as 4 for the five characters of
    // "am/pm".
    std::string_view rest = format.substr(i - 1);
    bool pm = FHour >= 12;
    if (StartsWithText(rest, "AM/PM")) {
      FResult.append(rest.substr(pm ? 3 : 0, 2));
      i += 4;
    } else if (StartsWithText(rest, "A/P")) {
      FResult.append(rest.substr(pm ? 2 : 0, 1));
      i += 2;
    } else if (StartsWithText(rest, "AMPM")) {
      FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
      i += 3;
    } else {
      // No designator here, so the letter is plain text and scanning goes on with the next
      // character.
      FResult += starter;
    }
  }

  // `digits` is a minimum width filled with zeros, never a limit: a year of 12345 shows all five
  // digits under "yyyy".
  void Number(int value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    FResult += buffer;
  }

  // Days before 0001-01-01 decode to zeros, which name nothing.
  void Name(const std::string* names, int size, int index) {
    if (index >= 1 && index <= size) FResult += names[index - 1];
  }

  const TFormatSettings& FSettings;
  std::string FResult;
  Word FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
  int FDayOfWeek = 0;
  int FLevel = 0;
  char FLastToken = ' ';
};

// --- Parsing ---------------------------------------------------------------------

enum class TDateOrder { MDY, DMY, YMD };

// The order of the first year, month or day directive of a date format.
TDateOrder GetDateOrder(std::string_view format) {
  // Only the first directive outside quotes counts, so "yyyy-dd-mm" is read as year, month, day
  // just like "yyyy-mm-dd". A format with no such directive gives month, day, year.
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
    case '\'':
    case '"': quote = c; break;
    case 'y':
    case 'Y': return TDateOrder::YMD;
    case 'm':
    case 'M': return TDateOrder::MDY;
    case 'd':
    case 'D': return TDateOrder::DMY;
    default: break;
    }
  }
  return TDateOrder::MDY;
}

// Reads dates and times part by part; blanks may stand between the parts.
class TDateTimeScanner {
public:
  // Both the text and the settings are borrowed and must outlive the scanner.
  TDateTimeScanner(std::string_view text, const TFormatSettings& settings)
      : FText(text), FSettings(settings) {}

  // ScanDate and ScanTime skip trailing blanks before they succeed, so blanks at the end of the
  // text do not count as leftovers.
  bool AtEnd() const { return FPos >= FText.size(); }

  // Sets `date` only on success, but a failed scan may leave the position advanced, so another
  // attempt needs a new scanner.
  bool ScanDate(TDateTime& date) {
    Word n1, n2, n3;
    int len1, len2, len3;
    const char separator = FSettings.DateSeparator;
    if (!(ScanNumber(n1, len1) && ScanChar(separator) && ScanNumber(n2, len2))) return false;
    TDateOrder order = GetDateOrder(FSettings.ShortDateFormat);
    int year, month, day;
    // A separator after the second number demands a third number. Without that separator the year
    // is the current one.
    if (ScanChar(separator)) {
      if (!ScanNumber(n3, len3)) return false;
      int yearLength;
      switch (order) {
      case TDateOrder::MDY: year = n3, yearLength = len3, month = n1, day = n2; break;
      case TDateOrder::DMY: year = n3, yearLength = len3, month = n2, day = n1; break;
      default: year = n1, yearLength = len1, month = n2, day = n3; break;
      }
      // The digits typed decide, not the value: "26" goes through the window while "0026" is the
      // year 26.
      if (yearLength <= 2) {
        // Two digits pick the year in the window of that many years before now.
        int window = FSettings.TwoDigitYearCenturyWindow;
        int centuryBase = CurrentYear() - window;
        year += centuryBase / 100 * 100;
        if (window > 0 && year < centuryBase) year += 100;
      }
    } else {
      year = CurrentYear();
      // With no year given, a format that starts with the year is read month first, like MDY.
      if (order == TDateOrder::DMY)
        day = n1, month = n2;
      else
        month = n1, day = n2;
    }
    // Some locales end their dates with the separator ("2026. 12. 12.").
    ScanChar(separator);
    SkipBlanks();
    // Must precede the narrowing: 65537 would wrap to 1 and pass as a valid year.
    if (year > 0xFFFF) return false;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month),
                         static_cast<Word>(day), date);
  }

  bool ScanTime(TDateTime& time) {
    // The designator may stand before or after the time, but not both: when one was found here, a
    // second stays unread and the caller's AtEnd check fails.
    int baseHour = ScanDesignator();
    if (baseHour >= 0) SkipBlanks();
    Word hour, min = 0, sec = 0, msec = 0;
    int length;
    // Only the hour is required, so "7" reads as 07:00.
    if (!ScanNumber(hour, length)) return false;
    if (ScanChar(FSettings.TimeSeparator)) {
      if (!ScanNumber(min, length)) return false;
      if (ScanChar(FSettings.TimeSeparator)) {
        if (!ScanNumber(sec, length)) return false;
        // The digits are taken as a count of milliseconds, not as a decimal fraction: ".5" is 5
        // milliseconds. A decimal separator with no digits after it is refused.
        if (ScanChar(FSettings.DecimalSeparator) && !ScanNumber(msec, length)) return false;
      }
    }
    if (baseHour < 0) baseHour = ScanDesignator();
    if (baseHour >= 0) {
      // A designator calls for an hour from 1 to 12. 12 is turned into 0 before the base is added,
      // so 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour = static_cast<Word>(hour + baseHour);
    }
    SkipBlanks();
    return TryEncodeTime(hour, min, sec, msec, time);
  }

private:
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
  }

  // Up to four digits: a longer run leaves digits behind, which fails the
  // caller, instead of overflowing.
  bool ScanNumber(Word& number, int& length) {
    SkipBlanks();
    size_t i = FPos;
    int n = 0;
    // The limit is on the value, so n never exceeds 9999 and fits a Word; leading zeros do not use
    // it up, though they do count in `length`.
    while (i < FText.size() && FText[i] >= '0' && FText[i] <= '9' && n < 1000) {
      n = n * 10 + (FText[i] - '0');
      ++i;
    }
    length = static_cast<int>(i - FPos);
    // With no digit `number` stays unset, so callers must not read it after a failure.
    if (i == FPos) return false;
    FPos = i;
    number = static_cast<Word>(n);
    return true;
  }

  // Blanks are consumed even when the character does not match. A '\0' from the settings matches
  // nothing.
  bool ScanChar(char c) {
    SkipBlanks();
    if (c == '\0' || FPos >= FText.size() || FText[FPos] != c) return false;
    ++FPos;
    return true;
  }

  bool ScanSymbol(std::string_view symbol) {
    // An empty designator would otherwise match any text without consuming anything, and each time
    // would count as a morning one.
    if (symbol.empty()) return false;
    SkipBlanks();
    if (!SameTextFolded(FText.substr(FPos, symbol.size()), symbol)) return false;
    FPos += symbol.size();
    return true;
  }

  // 0 for a morning designator, 12 for an afternoon one, -1 for none.
  int ScanDesignator() {
    // The designators of the settings come first, and the English ones are accepted besides them
    // under any settings.
    if (ScanSymbol(FSettings.TimeAMString) || ScanSymbol("AM")) return 0;
    if (ScanSymbol(FSettings.TimePMString) || ScanSymbol("PM")) return 12;
    return -1;
  }

  static int CurrentYear() {
    Word year, month, day;
    DecodeDate(::Date(), year, month, day);
    return year;
  }

  std::string_view FText;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
};

// Prints the fields as they stand, without checks, because it describes stamps that failed to
// convert.
std::string SQLTimeStampText(const TSQLTimeStamp& s) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u.%03u", int(s.Year),
                unsigned(s.Month), unsigned(s.Day), unsigned(s.Hour), unsigned(s.Minute),
                unsigned(s.Second), unsigned(s.Fractions));
  return buffer;
}

} // namespace

// --- Calendar --------------------------------------------------------------------

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Returns 0 for a month outside 1 to 12. TryEncodeDate relies on this to refuse bad months, since
// every day from 1 up then exceeds the length.
Word DaysInAMonth(Word year, Word month) {
  if (month < 1 || month > 12) return 0;
  return MonthDays[IsLeapYear(year)][month - 1];
}

// The inverse of DecodeDays, limited to years 1 to 9999. `date` is left alone on failure.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month)) return false;
  int days = day;
  for (int m = 1; m < month; ++m) days += DaysInAMonth(year, static_cast<Word>(m));
  // Adds the whole years before this one with their leap days. For 2000-03-01 the day and months
  // give 1 + 31 + 29 = 61, and 1999 years give 729635 + 499 - 19 + 4 = 730119, so the day count is
  // 730180 before DateDelta shifts it to the TDateTime origin.
  int before = year - 1;
  days += before * 365 + before / 4 - before / 100 + before / 400;
  date = days - DateDelta;
  return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  int msecs = hour * MSecsPerHour + min * MSecsPerMinute + sec * 1000 + msec;
  // The time is a fraction of a day, always below 1: 18:00 gives 0.75.
  time = static_cast<double>(msecs) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date))
    throw EConvertError("Invalid argument to date encode");
  return date;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime time;
  if (!TryEncodeTime(hour, min, sec, msec, time))
    throw EConvertError("Invalid argument to time encode");
  return time;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec,
                         Word msec) {
  // Adding the two parts would be wrong before 1899-12-30: 06:00 on 1899-12-29 is -1.25, not
  // -0.75.
  TDateTime date = EncodeDate(year, month, day);
  return Combine(date, EncodeTime(hour, min, sec, msec));
}

// Works on the value rounded to milliseconds, so a time within half a millisecond of midnight can
// yield the following day.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  DecodeDateChecked(date, DateTimeToTimeStamp(date).Date, year, month, day);
}

// The date part does not affect the result, yet a value outside the time stamp range still raises.
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  DecodeMSecs(DateTimeToTimeStamp(time).Time, hour, min, sec, msec);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour,
                    Word& min, Word& sec, Word& msec) {
  // One rounding for both halves, so 23:59:59.9996 rolls over into the next day.
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  DecodeDateChecked(value, stamp.Date, year, month, day);
  DecodeMSecs(stamp.Time, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
  // Day 1 of the time stamp, 0001-01-01, was a Monday.
  int days = DateTimeToTimeStamp(date).Date;
  // Same numbering as in TDateTimeFormatter: 1 is Sunday, 7 is Saturday.
  return (days % 7 + 7) % 7 + 1;
}

TDateTime IncMonth(TDateTime date, int months) {
  Word year, month, day;
  DecodeDate(date, year, month, day);
  // Months are counted from 0 in one running number, in 64 bits so that a large `months` cannot
  // overflow. 2023-11-30 plus 3 gives 24289, that is year 2024 and remainder 1, February.
  int64_t total = int64_t(year) * 12 + (month - 1) + months;
  // Division truncates toward zero, so negative totals are shifted to round down. This keeps the
  // month within 1 to 12: a total of -1 gives year -1, month 12.
  int64_t newYear = total >= 0 ? total / 12 : (total - 11) / 12;
  Word newMonth = static_cast<Word>(total - newYear * 12 + 1);
  if (newYear < 1 || newYear > 9999) throw EConvertError("Invalid argument to date encode");
  // A day missing from the target month becomes its last day: November 30, 2023 plus 3 months is
  // February 29, 2024. Going back the same number of months therefore need not restore the date.
  Word newDay = std::min(day, DaysInAMonth(static_cast<Word>(newYear), newMonth));
  return Combine(EncodeDate(static_cast<Word>(newYear), newMonth, newDay), TimeOf(date));
}

// Truncation goes toward zero, so -1.25 gives -1. Adding 0.0 turns the negative zero left by a
// value such as -0.25 into a plain zero.
TDateTime DateOf(TDateTime value) { return std::trunc(value) + 0.0; }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

// --- The clock -------------------------------------------------------------------

TDateTime Now() { return Service<TClockService>().Now(); }

// Date and Time each ask the clock separately. Code that needs both should call Now once and split
// it, or midnight may pass between the two calls.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

// --- Text ------------------------------------------------------------------------

std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings) {
  TDateTimeFormatter formatter(value, settings);
  formatter.Append(format.empty() ? std::string_view("c") : format);
  // The result is a reference to a member, so without the move the string would be copied.
  return std::move(formatter.Result());
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("ddddd", value, settings);
}

// A run of two or more "t" selects LongTimeFormat; a single one would select the short format.
std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("tt", value, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}

// Scans into a local first: a valid date followed by other text fails at AtEnd, and `value` must
// keep its old content then.
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeScanner scanner(s, settings);
  TDateTime date;
  if (!scanner.ScanDate(date) || !scanner.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeScanner scanner(s, settings);
  TDateTime time;
  if (!scanner.ScanTime(time) || !scanner.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeScanner scanner(s, settings);
  TDateTime date, time = 0;
  // A date alone is enough, and `time` then stays 0.
  if (scanner.ScanDate(date) && (scanner.AtEnd() || (scanner.ScanTime(time) && scanner.AtEnd()))) {
    value = Combine(date, time);
    return true;
  }
  // Starts over on the whole text, since the scanner above has moved. The date reading has
  // priority: if both separators are "." and the order is day first, "12.05" is a date, while
  // "12.30" has no month 30 and is read as 12:30.
  return TryStrToTime(s, value, settings);
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDate(s, value, settings)) throw EConvertError(Quoted(s) + " is not a valid date");
  return value;
}

TDateTime StrToTime(std::string_view s, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToTime(s, value, settings)) throw EConvertError(Quoted(s) + " is not a valid time");
  return value;
}

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDateTime(s, value, settings))
    throw EConvertError(Quoted(s) + " is not a valid date and time");
  return value;
}

// --- Time stamps -----------------------------------------------------------------

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  // The finite test is needed for NaN, which would pass the comparison. The bound also keeps the
  // product below within 64 bits.
  if (!std::isfinite(value) || std::fabs(value) > MaxDays) RaiseOutOfRange(value);
  // Rounded to the nearest millisecond, ties to even.
  int64_t msecs = std::llrint(value * MSecsPerDay);
  // The sign belongs to the days alone, so both parts are taken from the magnitude. -1.25 is
  // -108000000 milliseconds: 1 day, subtracted from DateDelta, and 21600000 left over, which is
  // 06:00.
  int64_t magnitude = msecs < 0 ? -msecs : msecs;
  int64_t days = magnitude / MSecsPerDay;
  TTimeStamp stamp;
  stamp.Time = static_cast<int>(magnitude % MSecsPerDay);
  stamp.Date = static_cast<int>(DateDelta + (msecs < 0 ? -days : days));
  return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
  // Stamps for days before 0001-01-01, which DateTimeToTimeStamp can produce, are refused here.
  if (stamp.Time < 0 || stamp.Time >= MSecsPerDay || stamp.Date <= 0)
    throw EConvertError("'" + std::to_string(stamp.Date) + "." + std::to_string(stamp.Time) +
                        "' is not a valid timestamp");
  int64_t msecs = int64_t(stamp.Date - DateDelta) * MSecsPerDay;
  // Mirrors Combine: before the TDateTime origin the time of day is subtracted.
  msecs = msecs >= 0 ? msecs + stamp.Time : msecs - stamp.Time;
  return static_cast<double>(msecs) / MSecsPerDay;
}

TTimeStamp MSecsToTimeStamp(int64_t msecs) {
  // The day count must fit the stamp's int before it is narrowed. The milliseconds count from day
  // 0 of the stamp, not from the TDateTime origin, so 86400000 gives 0001-01-01.
  if (msecs < 0 || msecs / MSecsPerDay > 2147483647)
    throw EConvertError(std::to_string(msecs) + " milliseconds are out of range for a timestamp");
  TTimeStamp stamp;
  stamp.Date = static_cast<int>(msecs / MSecsPerDay);
  stamp.Time = static_cast<int>(msecs % MSecsPerDay);
  return stamp;
}

int64_t TimeStampToMSecs(const TTimeStamp& stamp) {
  // Widened before multiplying, since an int product would overflow after 24 days. The fields are
  // used as they are, without a range check.
  return int64_t(stamp.Date) * MSecsPerDay + stamp.Time;
}

// --- SQL time stamps -------------------------------------------------------------

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  Word year, month, day, hour, min, sec, msec;
  DecodeDateTime(value, year, month, day, hour, min, sec, msec);
  // An all-zero result would read back as the blank stamp, that is 0.
  if (year < 1 || year > 9999)
    throw EConvertError("Date and time value " + NumberText(value) +
                        " is out of range for an SQL time stamp");
  TSQLTimeStamp stamp;
  // The range check above ensures that the year fits 16 bits.
  stamp.Year = static_cast<int16_t>(year);
  stamp.Month = month;
  stamp.Day = day;
  stamp.Hour = hour;
  stamp.Minute = min;
  stamp.Second = sec;
  stamp.Fractions = msec;
  return stamp;
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp) {
  // The blank stamp must be handled first, because its year of 0 would be refused below. It reads
  // as 1899-12-30, midnight.
  if (stamp == TSQLTimeStamp{}) return 0;
  TDateTime date, time;
  // The checks come before narrowing to Word: a fraction of 65536 must not
  // pass as 0.
  if (stamp.Year < 1 || stamp.Fractions >= 1000 ||
      !TryEncodeDate(static_cast<Word>(stamp.Year), stamp.Month, stamp.Day, date) ||
      !TryEncodeTime(stamp.Hour, stamp.Minute, stamp.Second, static_cast<Word>(stamp.Fractions),
                     time))
    throw EConvertError(Quoted(SQLTimeStampText(stamp)) + " is not a valid SQL time stamp");
  return Combine(date, time);
}

std::string SQLTimeStampToStr(std::string_view format, const TSQLTimeStamp& stamp,
                              const TFormatSettings& settings) {
  return FormatDateTime(format, SQLTimeStampToDateTime(stamp), settings);
}

TSQLTimeStamp StrToSQLTimeStamp(std::string_view s, const TFormatSettings& settings) {
  TDateTime value;
  // A time alone is accepted as well and gets the date 1899-12-30; "0:00" thus yields a stamp with
  // that date, not the blank one.
  if (!TryStrToDateTime(s, value, settings))
    throw EConvertError(Quoted(s) + " is not a valid SQL time stamp");
  return DateTimeToSQLTimeStamp(value);
}
