// Oracle DATE conversions, arithmetic and format models (English names).
#include "values/oradate.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "errors/oraerror.h"

namespace ocisub {

namespace {

// Both directions index this table with month - 1: the formatter writes the entry, the parser
// returns the index it matched and adds 1. The abbreviation is the first three letters, which
// differ for all twelve. The longest name, SEPTEMBER, has nine letters, the width that MONTH is
// padded to.
const char* const kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday comes first because DayOfWeek gives 1 for Sunday and the formatter looks up DayOfWeek() -
// 1. WEDNESDAY sets the nine-letter width of DAY.
const char* const kDays[7] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
// The parser tries these from XII down to I, so the order matters: going upward, "VIII" would
// match "V" first and leave "III" unread.
const char* const kRoman[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Astronomical year numbering (1 BC = 0) keeps the calendar arithmetic
// continuous.
int Astronomical(int year) { return year > 0 ? year : year + 1; }
// The inverse of Astronomical: 0 becomes -1 and -1 becomes -2, so a computed date cannot land on
// the year 0, which Validate refuses.
int FromAstronomical(int year) { return year > 0 ? year : year - 1; }

// Days from 1970-01-01 of a proleptic Gregorian date (astronomical year).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Count years from March, so that the leap day is the last day of the counted year and does not
  // shift the months after it.
  y -= m <= 2;
  // Rounds down for negative years too: -1 gives (-1 - 399) / 400 = -1, where plain division would
  // give 0 and leave yoe negative.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from March 1. (153 * n + 2) / 5 is the number of days before the n-th
  // month after March: April (1) gives 155 / 5 = 31, January (10) gives 1532 / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year cycle has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01, y is 1969, era 4 and doe 135080: 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, step by step in reverse. The year it gives is astronomical, so
// FromDayNumber still has to convert it.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  // Rounds down for days before the first cycle, so that doe stays within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on the final day of a
  // cycle alone: for doe 146096 it makes 145999 / 365 = 399, where the result would otherwise be
  // 400, a year outside the cycle.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Turns the day of the year back into months after March: day 31 gives 157 / 153 = 1, April, and
  // the next line then gives 31 - 31 + 1 = 1, the first of April.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the year before, so they get their calendar year back
  // here.
  y += m <= 2;
}

// Changes ASCII letters alone, whatever the locale, and keeps the length. The parser relies on
// that: it matches on an upper-case copy and moves its position in the original text by the same
// number of characters.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// A name in the letter case of the element that asked for it: "MON" gives
// "JAN", "Mon" "Jan", "mon" "jan".
std::string CaseLike(std::string_view element, std::string name) {
  // The name must arrive in upper case, since letters are only ever lowered here.
  bool firstUpper = !element.empty() && element[0] >= 'A' && element[0] <= 'Z';
  bool secondUpper = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
  for (size_t i = 0; i < name.size(); ++i) {
    char& c = name[i];
    // A hyphen starts a word as well as a blank, so a spelled number under "Dd" becomes
    // "Twenty-Four" and not "Twenty-four".
    bool wordStart = i == 0 || name[i - 1] == ' ' || name[i - 1] == '-';
    bool upper = wordStart ? firstUpper : (firstUpper && secondUpper);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return name;
}

// One element of a format model.
struct Element {
  // Text is copied or matched as it stands; Code selects a branch by its `code` in the formatter
  // and the parser.
  enum Kind { Text, Code } kind;
  // Empty for Text. For fractional seconds it keeps the digit, as in "FF3", and both users read
  // the digit count from there.
  std::string code;      // upper case
  // For quoted text, what stood between the quotes. For a code, its letter case decides the case
  // of names and spelled numbers.
  std::string original;  // as written
  std::string suffix;    // TH, SP, SPTH or THSP after a number, as written
};

// SplitModel takes the first entry that fits, so a longer code must stand before any code it
// begins with: MONTH before MON, YYYY before YYY before YY before Y, SSSSS before SS, HH24 before
// HH. A new code has to keep this order.
const char* const kCodes[] = {"SYEAR", "YEAR", "IYYY", "IYY", "IW", "IY", "I",
                              "SYYYY", "YYYY", "RRRR", "SSSSS", "MONTH", "A.M.", "P.M.", "A.D.", "B.C.",
                              "TZH",   "TZM",  "TZR",  "TZD",   "FF",    "X",
                              "HH24",  "HH12", "YYY",  "DDD",   "MON",   "DAY",  "SCC",  "YY",   "RR",
                              "MM",    "DD",   "DY",   "HH",    "MI",    "SS",   "AM",   "PM",   "AD",
                              "BC",    "CC",   "RM",   "WW",    "FM",    "FX",   "Y",    "D",    "J",
                              "Q",     "W"};

// Cuts a model into elements for both the formatter and the parser, so the two accept the same
// codes. For example, DDth "of" Month gives the code DD with suffix "th", a blank, the text "of",
// a blank and the code MONTH. ORA-01821 answers an unknown code or an unclosed quote.
std::vector<Element> SplitModel(std::string_view model) {
  std::vector<Element> out;
  size_t i = 0;
  while (i < model.size()) {
    char c = model[i];
    if (c == '"') {
      size_t end = model.find('"', i + 1);
      if (end == std::string_view::npos) Raise(1821);
      out.push_back({Element::Text, "", std::string(model.substr(i + 1, end - i - 1))});
      i = end + 1;
      continue;
    }
    if (c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == ' ') {
      out.push_back({Element::Text, "", std::string(1, c)});
      ++i;
      continue;
    }
    // Five characters are enough for the longest code. Near the end of the model the piece is
    // shorter, and a code longer than it fails to compare equal.
    std::string rest = Upper(model.substr(i, 5));
    bool found = false;
    for (const char* code : kCodes) {
      std::string_view cv(code);
      if (rest.compare(0, cv.size(), cv) == 0) {
        size_t length = cv.size();
        // FF1 .. FF9: fractional seconds with their digits.
        if (cv == "FF" && i + 2 < model.size() && model[i + 2] >= '1' && model[i + 2] <= '9') ++length;
        out.push_back({Element::Code, Upper(model.substr(i, length)), std::string(model.substr(i, length)), {}});
        i += length;
        // A number may be spelled (SP) or given its ordinal ending (TH).
        for (const char* suffix : {"SPTH", "THSP", "SP", "TH"}) {
          // The four-letter endings are tried first; otherwise "SPTH" would be taken as "SP", and
          // the "TH" left over would match no code and raise an error.
          std::string_view sv(suffix);
          if (Upper(model.substr(i, sv.size())) == sv) {
            out.back().suffix = std::string(model.substr(i, sv.size()));
            i += sv.size();
            break;
          }
        }
        found = true;
        break;
      }
    }
    if (!found) Raise(1821);
  }
  return out;
}

// A number in English words, upper case: "TWENTY-FOUR", "ONE HUNDRED TWELVE".
std::string Spelled(int64_t n) {
  // Indexed by the number itself up to 19. The first two entries of the tens table are blank
  // because numbers below 20 are answered from this one.
  static const char* const ones[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",     "FIVE",    "SIX",
                                     "SEVEN",   "EIGHT",   "NINE",      "TEN",      "ELEVEN",   "TWELVE",  "THIRTEEN",
                                     "FOURTEEN", "FIFTEEN", "SIXTEEN",  "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
  static const char* const tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
  if (n < 0) return "MINUS " + Spelled(-n);
  if (n < 20) return ones[n];
  if (n < 100) return std::string(tens[n / 10]) + (n % 10 ? std::string("-") + ones[n % 10] : "");
  // Each larger unit spells its count and its remainder by recursion, and a zero remainder adds
  // nothing: 112 gives "ONE HUNDRED TWELVE", 100 just "ONE HUNDRED".
  if (n < 1000) return Spelled(n / 100) + " HUNDRED" + (n % 100 ? " " + Spelled(n % 100) : "");
  if (n < 1000000) return Spelled(n / 1000) + " THOUSAND" + (n % 1000 ? " " + Spelled(n % 1000) : "");
  return Spelled(n / 1000000) + " MILLION" + (n % 1000000 ? " " + Spelled(n % 1000000) : "");
}

// The ordinal of spelled words: "TWENTY-FOUR" gives "TWENTY-FOURTH".
std::string OrdinalWords(std::string words) {
  static const struct {
    const char* word;
    const char* ordinal;
  } irregular[] = {{"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
                   {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
  // Only the last word changes, so the words before it are kept together with their blank or
  // hyphen.
  size_t start = words.find_last_of(" -");
  start = start == std::string::npos ? 0 : start + 1;
  std::string last = words.substr(start);
  words.resize(start);
  for (const auto& w : irregular)
    if (last == w.word) return words + w.ordinal;
  // TWENTY becomes TWENTIETH. A word that is neither irregular nor ends in Y takes a plain TH, as
  // FOURTH or HUNDREDTH.
  if (last.back() == 'Y') return words + last.substr(0, last.size() - 1) + "IETH";
  return words + last + "TH";
}

// "st", "nd", "rd" or "th" of a number.
std::string OrdinalEnding(int64_t n) {
  // 11, 12 and 13 are exceptions in every hundred: 111 takes TH, while 21 takes ST. The ending is
  // in upper case because CaseLike can only lower it.
  int64_t lastTwo = n % 100, last = n % 10;
  if (lastTwo >= 11 && lastTwo <= 13) return "TH";
  return last == 1 ? "ST" : last == 2 ? "ND" : last == 3 ? "RD" : "TH";
}

// A year in words as it is said: "TWENTY TWENTY-FOUR", "TWO THOUSAND FIVE".
std::string SpelledYear(int year) {
  // Expects a year without its sign. 2024 splits into 20 and 24 and is said in pairs; 1900 gives
  // "NINETEEN HUNDRED"; 2000 and 2005 are spelled as plain numbers because their first pair ends
  // in 0 and the second is below 10.
  int hi = year / 100, lo = year % 100;
  if (hi == 0) return Spelled(year);
  if (lo == 0) return hi % 10 == 0 ? Spelled(year) : Spelled(hi) + " HUNDRED";
  if (hi % 10 == 0 && lo < 10) return Spelled(year);
  return Spelled(hi) + " " + Spelled(lo);
}

// The width is a minimum, not a limit: a longer value is written whole, so callers that want the
// last digits reduce it first. With width 2, the value 7 gives "07", or "7" when fill is off.
std::string Number(int64_t value, int width, bool fill) {
  char buffer[32];
  if (fill)
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
  else
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  return buffer;
}

// Julian day numbers on the Gregorian calendar: 1970-01-01 is day 2440588.
constexpr int64_t kJulianOfEpoch = 2440588;

// Shares its constant with the parser's J element, so a day written as J reads back to the same
// date.
int64_t JulianDay(const OraDate& d) { return d.DayNumber() + kJulianOfEpoch; }

}  // namespace

// Reads the text that ToStorage writes. Bad input gives false instead of an ORA error, and `out`
// is then left as it was.
bool OraDate::ParseStorage(std::string_view text, OraDate& out) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // The length is tested first, which keeps the fixed positions used here and by `field` inside
  // the text.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return false;
  // Accepts digits alone, so a blank or a sign inside a field fails. The values are therefore not
  // negative, and the time of day below needs just its upper limits.
  auto field = [&](size_t at, size_t len, int& v) {
    v = 0;
    for (size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    return true;
  };
  OraDate d;
  if (!field(0, 4, d.year) || !field(5, 2, d.month) || !field(8, 2, d.day) || !field(11, 2, d.hour) ||
      !field(14, 2, d.minute) || !field(17, 2, d.second))
    return false;
  // The sign is applied before the day is checked, so that DaysInMonth gets the year as it will be
  // stored.
  if (negative) d.year = -d.year;
  if (d.year == 0 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > OraDate::DaysInMonth(d.year, d.month) ||
      d.hour > 23 || d.minute > 59 || d.second > 59)
    return false;
  out = d;
  return true;
}

// The sign is written apart from the year so that the year keeps four digits: -44 gives "-0044",
// whereas %04d on the negative number would count the sign and give "-044".
std::string OraDate::ToStorage() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%04d-%02d-%02d %02d:%02d:%02d", year < 0 ? "-" : "",
                year < 0 ? -year : year, month, day, hour, minute, second);
  return buffer;
}

// Raises the error of the first field that is out of range. The month has to be checked before the
// day, because the length of the month depends on it. Date arithmetic and parsing end here, which
// is how a result beyond the year 9999 becomes ORA-01841.
void OraDate::Validate() const {
  if (year == 0 || year < -4712 || year > 9999) Raise(1841);
  if (month < 1 || month > 12) Raise(1843);
  if (day < 1 || day > OraDate::DaysInMonth(year, month)) Raise(1847);
  if (hour < 0 || hour > 23) Raise(1850);
  if (minute < 0 || minute > 59) Raise(1851);
  if (second < 0 || second > 59) Raise(1852);
}

// Reads seven bytes, which the caller must supply. Century and year of the century are each stored
// plus 100, so 120 and 124 give 2024, while 53 and 88 give -47 * 100 - 12 = -4712. Hour, minute
// and second are stored plus 1; a zero byte there becomes -1 and is refused by Validate.
OraDate OraDate::FromBytes(const uint8_t* b) {
  OraDate d;
  int century = b[0] - 100, yearOfCentury = b[1] - 100;
  d.year = century * 100 + yearOfCentury;
  d.month = b[2];
  d.day = b[3];
  d.hour = b[4] - 1;
  d.minute = b[5] - 1;
  d.second = b[6] - 1;
  d.Validate();
  return d;
}

// The time is in the local zone of the process. Both platform calls fill the caller's own
// structure instead of a shared one; they take their arguments in opposite order.
OraDate OraDate::Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  // The C library counts years from 1900 and months from 0.
  return OraDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Days from 1970-01-01, negative before it. Because the missing year 0 is bridged, December 31 of
// 1 BC and January 1 of year 1 are one day apart.
int64_t OraDate::DayNumber() const { return DaysFromCivil(Astronomical(year), month, day); }

// Sets the date fields alone; AddDays puts in the time of day afterwards.
OraDate OraDate::FromDayNumber(int64_t dayNumber) {
  int64_t y;
  OraDate d;
  CivilFromDays(dayNumber, y, d.month, d.day);
  d.year = FromAstronomical(static_cast<int>(y));
  return d;
}

// Works in seconds since 1970 so that a fraction of a day carries over midnight, month ends and
// years without special cases. A negative number of days goes back.
OraDate OraDate::AddDays(double days) const {
  // Whole seconds, as a DATE holds no fraction.
  double total = static_cast<double>(DayNumber()) * 86400.0 + hour * 3600 + minute * 60 + second +
                 std::round(days * 86400.0);
  int64_t seconds = static_cast<int64_t>(total);
  // Rounds down before 1970, so that the rest is a time of day from 0 to 86399. For -1 second the
  // day is -1 and the rest 86399, that is 1969-12-31 23:59:59.
  int64_t dayNumber = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - dayNumber * 86400;
  OraDate d = FromDayNumber(dayNumber);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest % 3600 / 60);
  d.second = static_cast<int>(rest % 60);
  d.Validate();
  return d;
}

// The fraction is the time of day: twelve hours later gives 0.5. Whole seconds are subtracted
// before the division, so equal dates give exactly 0, which Compare depends on.
double OraDate::DaysSince(const OraDate& other) const {
  double a = static_cast<double>(DayNumber()) * 86400.0 + hour * 3600 + minute * 60 + second;
  double b = static_cast<double>(other.DayNumber()) * 86400.0 + other.hour * 3600 + other.minute * 60 +
             other.second;
  return (a - b) / 86400.0;
}

OraDate OraDate::AddMonths(int months) const {
  // A running month number, so that adding months crosses years, and the step from BC to AD, by
  // plain addition.
  int64_t index = static_cast<int64_t>(Astronomical(year)) * 12 + (month - 1) + months;
  // Rounds down for negative numbers: one month before January of 1 BC is -1, which gives year -1
  // and month 12, December of 2 BC.
  int64_t y = index >= 0 ? index / 12 : -((-index + 11) / 12);
  OraDate d = *this;
  d.year = FromAstronomical(static_cast<int>(y));
  d.month = static_cast<int>(index - y * 12) + 1;
  // The last day of a month maps to the last day of the target month.
  int last = OraDate::DaysInMonth(d.year, d.month);
  // The second condition cuts a day that the target month lacks. So 2024-02-29 plus one month is
  // 2024-03-31, and 2024-01-30 plus one month is 2024-02-29. The time of day is kept.
  if (day == OraDate::DaysInMonth(year, month) || d.day > last) d.day = last;
  d.Validate();
  return d;
}

// Moves the day alone; the time of day stays, and Truncated can remove it.
OraDate OraDate::LastDay() const {
  OraDate d = *this;
  d.day = OraDate::DaysInMonth(year, month);
  return d;
}

int OraDate::DayOfWeek() const {
  int64_t n = DayNumber();  // 1970-01-01 was a Thursday (5)
  // The remainder of a negative number is negative in C++, so 7 is added before the second %. Day
  // -1 gives (-1 + 7 + 4) % 7 = 3 and the result 4, Wednesday.
  int64_t w = ((n % 7) + 7 + 4) % 7;
  return static_cast<int>(w) + 1;
}

// Sets what is smaller than the unit to its lowest value. Upper or lower case is accepted, an
// empty unit means the day, and a unit not listed raises ORA-01821.
OraDate OraDate::Truncated(std::string_view unit) const {
  std::string u = Upper(unit);
  OraDate d = *this;
  if (u == "DD" || u == "DDD" || u == "J" || u.empty()) {
    d.hour = d.minute = d.second = 0;
  } else if (u == "MM" || u == "MON" || u == "MONTH" || u == "RM") {
    d.day = 1;
    d.hour = d.minute = d.second = 0;
  } else if (u == "YYYY" || u == "YYY" || u == "YY" || u == "Y" || u == "YEAR" || u == "SYYYY" ||
             u == "RRRR" || u == "RR") {
    d.month = d.day = 1;
    d.hour = d.minute = d.second = 0;
  } else if (u == "Q") {
    // Integer division finds the first month of the quarter: August gives 7 / 3 * 3 + 1 = 7, July.
    d.month = (month - 1) / 3 * 3 + 1;
    d.day = 1;
    d.hour = d.minute = d.second = 0;
  } else if (u == "HH" || u == "HH12" || u == "HH24") {
    d.minute = d.second = 0;
  } else if (u == "MI") {
    d.second = 0;
  } else if (u == "D" || u == "DY" || u == "DAY") {
    // Goes back to the Sunday of the same week, by no days when it is Sunday already. AddDays
    // keeps the time of day, so the second call removes it.
    d = AddDays(-(DayOfWeek() - 1)).Truncated("DD");
  } else {
    Raise(1821);
  }
  return d;
}

OraDate OraDate::Rounded(std::string_view unit) const {
  std::string u = Upper(unit);
  OraDate start = Truncated(u);  // raises ORA-01821 for what is no unit
  // The 16th is the first day that rounds up, whatever the length of the month. Adding a month to
  // `start` is enough, since it is already the first day at midnight.
  if (u == "MM" || u == "MON" || u == "MONTH" || u == "RM") return day < 16 ? start : start.AddMonths(1);
  if (u == "Q") {
    // The middle of a quarter is the 16th of its second month: August 15 rounds to July 1, August
    // 16 to October 1.
    bool early = month - start.month == 0 || (month - start.month == 1 && day < 16);
    return early ? start : start.AddMonths(3);
  }
  if (u.find('Y') != std::string::npos || u == "RRRR" || u == "RR") return month < 7 ? start : start.AddMonths(12);
  // Adding half a unit and then truncating rounds to the nearest one, with the exact half going
  // up. 1/48 of a day is 30 minutes and 1/2880 is 30 seconds, so 10:30:00 rounded to HH gives
  // 11:00:00; for plain days, noon goes to the next day.
  double half = u == "HH" || u == "HH12" || u == "HH24" ? 1.0 / 48
                : u == "MI"                             ? 1.0 / 2880
                : u == "D" || u == "DY" || u == "DAY"   ? 3.5
                                                        : 0.5;
  return AddDays(half).Truncated(u);
}

// The result is later than this date even when the weekday is the same, and keeps the time of day.
// Letter case and trailing blanks in the name are ignored; an unknown name raises ORA-01846.
OraDate OraDate::NextDay(std::string_view weekday) const {
  static const char* const names[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
  std::string wanted = Upper(weekday);
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  for (int i = 0; i < 7; ++i) {
    std::string name = names[i];
    if (wanted == name || wanted == name.substr(0, 3)) {
      // i + 1 is the number DayOfWeek uses. From a Wednesday (4) to Monday (2) this is (2 - 4 + 7)
      // % 7 = 5 days; 0 means the same weekday and becomes a full week.
      int ahead = ((i + 1) - DayOfWeek() + 7) % 7;
      return AddDays(ahead == 0 ? 7 : ahead);
    }
  }
  Raise(1846);
}

int OraDate::Compare(const OraDate& other) const {
  double diff = DaysSince(other);
  return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
}

// A DATE has neither fraction nor zone, so the final `false` makes FF, X and the TZ elements raise
// ORA-01821.
std::string OraDate::Format(std::string_view model) const {
  return FormatDateTime(DateTimeParts{*this}, model, 0, false);
}

// Walks the elements of the model in order and appends the text of each. The fields must be valid
// already, as month and weekday index the name tables unchecked. `fsPrecision` is the number of
// digits for FF written without its own.
std::string FormatDateTime(const DateTimeParts& value, std::string_view model, int fsPrecision, bool timestamp) {
  const OraDate& d = value.date;
  const int year = d.year, month = d.month, day = d.day, hour = d.hour, minute = d.minute, second = d.second;
  auto DayNumber = [&] { return d.DayNumber(); };
  auto DayOfWeek = [&] { return d.DayOfWeek(); };
  std::string out;
  // Whether numbers get leading zeros and names trailing blanks. FM flips it for the elements that
  // follow, so a second FM turns padding on again.
  bool fill = true;
  int absYear = year < 0 ? -year : year;
  for (const Element& e : SplitModel(model)) {
    if (e.kind == Element::Text) {
      out += e.original;
      continue;
    }
    const std::string& c = e.code;
    bool zoned = c == "TZH" || c == "TZM" || c == "TZR" || c == "TZD";
    // rfind with position 0 tests the beginning of the code, so it covers FF as well as FF1 to
    // FF9.
    if ((c.rfind("FF", 0) == 0 || c == "X" || zoned) && !timestamp) Raise(1821);
    if (c.rfind("FF", 0) == 0) {
      int digits = c.size() == 3 ? c[2] - '0' : fsPrecision;
      uint32_t scaled = value.nanos;
      // Drops the digits beyond the wanted ones without rounding: 123456789 nanoseconds under FF3
      // give 123. The zeros in front are kept even after FM, because 005 and 5 are different
      // fractions.
      for (int k = digits; k < 9; ++k) scaled /= 10;
      if (digits > 0) out += Number(scaled, digits, true);
      continue;
    }
    if (c == "X") {
      out += '.';
      continue;
    }
    if (zoned) {
      // The sign is split off so that hours and minutes come from a positive number: -90 minutes
      // gives "-01:30" under TZR. TZH carries the sign and TZM does not, while TZD writes nothing.
      int z = value.zoneMinutes < 0 ? -value.zoneMinutes : value.zoneMinutes;
      std::string sign = value.zoneMinutes < 0 ? "-" : "+";
      if (c == "TZH") out += sign + Number(z / 60, 2, true);
      else if (c == "TZM") out += Number(z % 60, 2, true);
      else if (c == "TZR") out += sign + Number(z / 60, 2, true) + ":" + Number(z % 60, 2, true);
      continue;
    }
    // A number, spelled or with its ordinal ending when the model says so.
    auto number = [&](int64_t v, int width) {
      std::string suffix = Upper(e.suffix);
      if (suffix.empty()) return Number(v, width, fill);
      if (suffix.find("SP") != std::string::npos) {
        std::string words = Spelled(v);
        return CaseLike(e.original, suffix.find("TH") != std::string::npos ? OrdinalWords(words) : words);
      }
      // The ending follows the case of the suffix, not of the element: DDth gives "05th" and DDTH
      // "05TH".
      return Number(v, width, fill) + CaseLike(e.suffix, OrdinalEnding(v));
    };
    // The ISO year and week: weeks start on Monday, and week 1 holds the
    // year's first Thursday.
    auto isoWeek = [&](int& isoYear) {
      int64_t isoDay = (DayOfWeek() + 5) % 7 + 1;  // Monday 1 .. Sunday 7
      // The Thursday of the same week decides which year the week belongs to. For Friday
      // 2021-01-01 it is 2020-12-31, so the ISO year is 2020 and the week 365 / 7 + 1 = 53.
      int64_t thursday = DayNumber() - isoDay + 4;
      isoYear = OraDate::FromDayNumber(thursday).year;
      return (thursday - OraDate{isoYear, 1, 1}.DayNumber()) / 7 + 1;
    };
    int isoYear = 0;
    if (c == "FM") fill = !fill;
    else if (c == "FX") {
    } else if (c == "YEAR" || c == "SYEAR") {
      out += (c == "SYEAR" && year < 0 ? "-" : "") + CaseLike(e.original, SpelledYear(absYear));
    } else if (c == "YYYY") out += number(absYear, 4);
    else if (c == "SYYYY") out += (year < 0 ? "-" : " ") + number(absYear, 4);
    else if (c == "RRRR") out += number(absYear, 4);
    else if (c == "YYY") out += number(absYear % 1000, 3);
    else if (c == "YY" || c == "RR") out += number(absYear % 100, 2);
    else if (c == "Y") out += number(absYear % 10, 1);
    else if (c == "IW") out += number(isoWeek(isoYear), 2);
    else if (c == "IYYY" || c == "IYY" || c == "IY" || c == "I") {
      // Called for the year it stores in `isoYear`; the week number it returns is not needed here.
      isoWeek(isoYear);
      static const int moduli[] = {10, 100, 1000, 10000};
      int digits = static_cast<int>(c.size());
      // The length of the code, 1 to 4, is both the number of digits and the choice of modulus:
      // IYY keeps the last three digits.
      out += number(isoYear % moduli[digits - 1], digits);
    } else if (c == "CC" || c == "SCC") out += (c == "SCC" && year < 0 ? "-" : "") + number((absYear + 99) / 100, 2);
    else if (c == "MM") out += number(month, 2);
    else if (c == "MON") out += CaseLike(e.original, std::string(kMonths[month - 1]).substr(0, 3));
    else if (c == "MONTH") {
      std::string name = CaseLike(e.original, kMonths[month - 1]);
      // Pads to the longest name so that columns line up: "MAY" gets six blanks. After FM the name
      // stands bare.
      if (fill) name.resize(9, ' ');
      out += name;
    } else if (c == "RM") out += CaseLike(e.original, kRoman[month - 1]);
    else if (c == "DD") out += number(day, 2);
    else if (c == "DDD") out += number(DayNumber() - OraDate{year, 1, 1}.DayNumber() + 1, 3);
    else if (c == "D") out += number(DayOfWeek(), 1);
    else if (c == "DY") out += CaseLike(e.original, std::string(kDays[DayOfWeek() - 1]).substr(0, 3));
    else if (c == "DAY") {
      std::string name = CaseLike(e.original, kDays[DayOfWeek() - 1]);
      if (fill) name.resize(9, ' ');
      out += name;
    } else if (c == "HH" || c == "HH12") out += number(hour % 12 == 0 ? 12 : hour % 12, 2);
    else if (c == "HH24") out += number(hour, 2);
    else if (c == "MI") out += number(minute, 2);
    else if (c == "SS") out += number(second, 2);
    else if (c == "SSSSS") out += number(hour * 3600 + minute * 60 + second, 5);
    else if (c == "AM" || c == "PM") out += CaseLike(e.original, hour < 12 ? "AM" : "PM");
    else if (c == "A.M." || c == "P.M.") out += CaseLike(e.original, hour < 12 ? "A.M." : "P.M.");
    else if (c == "AD" || c == "BC") out += CaseLike(e.original, year < 0 ? "BC" : "AD");
    else if (c == "A.D." || c == "B.C.") out += CaseLike(e.original, year < 0 ? "B.C." : "A.D.");
    else if (c == "Q") out += number((month - 1) / 3 + 1, 1);
    else if (c == "J") out += number(JulianDay(d), 7);
    else if (c == "WW") out += number((DayNumber() - OraDate{year, 1, 1}.DayNumber()) / 7 + 1, 2);
    else if (c == "W") out += number((day - 1) / 7 + 1, 1);
  }
  return out;
}

// The DATE form of ParseDateTime: fraction and zone elements raise ORA-01821, so the date is all
// there is to return.
OraDate OraDate::Parse(std::string_view text, std::string_view model) {
  return ParseDateTime(text, model, false).date;
}

// Moves through the text with `i` while it walks the elements. Each one stores its field, and what
// depends on several fields (AM or PM, BC, J, DDD, SSSSS) is settled after the loop, since the
// model may name them in any order. Elements with no text left keep their defaults.
DateTimeParts ParseDateTime(std::string_view text, std::string_view model, bool timestamp) {
  OraDate now = OraDate::Now();
  DateTimeParts result;
  OraDate& d = result.date;
  // What the text leaves out is the current year and month, the first day and midnight. So a model
  // with hours and minutes alone gives a time on the first of this month.
  d = OraDate{now.year, now.month, 1, 0, 0, 0};
  // The sign is kept apart from the hours because an offset such as -00:30 has zero hours, which
  // could not carry it.
  int zoneHours = 0, zoneMinutes = 0, zoneSign = 1;
  size_t i = 0;
  int pm = -1;  // -1 no meridian, 0 AM, 1 PM
  bool bc = false, twelveHour = false;
  // -1 means that the element was not read, so a 0 in the text is still told apart and checked.
  int64_t julian = -1, dayOfYear = -1, secondsOfDay = -1;

  // Passes over signs too, as they are neither letters nor digits. Elements that may have a sign
  // of their own therefore skip blanks alone.
  auto skipSeparators = [&] {
    while (i < text.size()) {
      char c = text[i];
      bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (alnum) break;
      ++i;
    }
  };
  // FX: the text matches the model exactly (punctuation, and every number
  // as many digits as its element has, unless FM says otherwise).
  bool exact = false, fillMode = false;
  // Stops after `maxDigits` digits, which is what lets "20240315" be read by YYYYMMDD without
  // separators. No digit at all raises ORA-01858. Callers ask for nine digits at most, so the
  // value cannot overflow.
  auto readNumber = [&](int maxDigits, bool allowSign = false) -> int64_t {
    bool negative = false;
    if (allowSign && i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t start = i;
    int64_t value = 0;
    while (i < text.size() && i - start < static_cast<size_t>(maxDigits) && text[i] >= '0' && text[i] <= '9')
      value = value * 10 + (text[i++] - '0');
    if (i == start) Raise(1858);
    if (exact && !fillMode && i - start != static_cast<size_t>(maxDigits)) Raise(1862);
    return negative ? -value : value;
  };
  // Gives the index of the name at the current position, or -1 with the position unchanged. Full
  // names are tried before abbreviations; otherwise "MARCH" would match "MAR" and leave "CH" for
  // the next element.
  auto readName = [&](const char* const* names, int count, bool allowAbbrev) -> int {
    std::string rest = Upper(text.substr(i));
    for (int k = 0; k < count; ++k) {
      std::string full = names[k];
      if (rest.compare(0, full.size(), full) == 0) {
        i += full.size();
        return k;
      }
    }
    if (allowAbbrev)
      for (int k = 0; k < count; ++k) {
        std::string abbrev = std::string(names[k]).substr(0, 3);
        if (rest.compare(0, 3, abbrev) == 0) {
          i += 3;
          return k;
        }
      }
    return -1;
  };

  std::vector<Element> elements = SplitModel(model);
  for (size_t k = 0; k < elements.size(); ++k) {
    const Element& e = elements[k];
    if (e.kind == Element::Text) {
      bool punctuation = e.original.size() == 1 && std::string_view("-/,.;: ").find(e.original[0]) != std::string_view::npos;
      // Before a zone only blanks are passed over: its sign is its own.
      bool beforeZone = k + 1 < elements.size() && (elements[k + 1].code == "TZH" || elements[k + 1].code == "TZR");
      if (punctuation && exact) {
        // Under FX the very character of the model must be there.
        if (i >= text.size() || text[i] != e.original[0]) Raise(1861);
        ++i;
      } else if (punctuation && beforeZone) {
        while (i < text.size() && text[i] == ' ') ++i;
      } else if (punctuation) {
        // Without FX a separator in the model matches any run of characters that are not letters
        // or digits, or none: "2024/03/15" and "20240315" both fit YYYY-MM-DD.
        skipSeparators();
      } else {
        // Quoted text has to be present even without FX, but its letter case is free.
        std::string want = Upper(e.original);
        if (Upper(text.substr(i, want.size())) != want) Raise(1861);
        i += want.size();
      }
      continue;
    }
    const std::string& c = e.code;
    if (c == "FM") {
      // Matters to the parser only together with FX, where it allows numbers with fewer digits
      // than their element has.
      fillMode = !fillMode;
      continue;
    }
    if (c == "FX") {
      exact = !exact;
      continue;
    }
    // Spelled numbers and years are not read back.
    if (Upper(e.suffix).find("SP") != std::string::npos || c == "YEAR" || c == "SYEAR") Raise(1821);
    bool zoned = c == "TZH" || c == "TZM" || c == "TZR" || c == "TZD";
    if ((c.rfind("FF", 0) == 0 || c == "X" || zoned) && !timestamp) Raise(1821);
    if (c == "X") {
      // The decimal mark may be a point or a comma, and may be absent.
      if (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
      continue;
    }
    if (c == "TZH" || c == "TZR") {
      while (i < text.size() && text[i] == ' ') ++i;
      if (i >= text.size()) break;  // no zone: the default one
      if (text[i] == '+' || text[i] == '-') zoneSign = text[i++] == '-' ? -1 : 1;
      else if (c == "TZR" && !(text[i] >= '0' && text[i] <= '9')) {
        // Region names other than UTC are not known here.
        std::string rest = Upper(text.substr(i, 3));
        if (rest.rfind("UTC", 0) == 0 || rest.rfind("GMT", 0) == 0) {
          i += 3;
          // The offset stays at zero, and the loop goes on to the next element because no digits
          // follow the name.
          result.hasZone = true;
          continue;
        }
        Raise(1882);
      }
    }
    // The letters of a daylight-saving name are passed over without changing the offset.
    if (c == "TZD") {
      while (i < text.size() && text[i] == ' ') ++i;
      while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) ++i;
      continue;
    }
    if (c == "SYYYY") {
      while (i < text.size() && text[i] == ' ') ++i;  // the sign is the value's
    } else if (!exact) {
      skipSeparators();
    }
    if (i >= text.size()) break;  // the rest keeps its defaults
    if (c == "YYYY" || c == "SYYYY" || c == "RRRR") {
      size_t start = i;
      int64_t y = readNumber(4, c == "SYYYY");
      // One or two digits are completed to a year from 1950 to 2049: 24 gives 2024 and 99 gives
      // 1999. Three or four digits are taken as written.
      if (c == "RRRR" && i - start <= 2) y = y < 50 ? 2000 + y : 1900 + y;
      d.year = static_cast<int>(y);
    } else if (c == "YYY") d.year = static_cast<int>(now.year / 1000 * 1000 + readNumber(3));
    else if (c == "YY") d.year = static_cast<int>(now.year / 100 * 100 + readNumber(2));
    else if (c == "Y") d.year = static_cast<int>(now.year / 10 * 10 + readNumber(1));
    else if (c == "RR") {
      int64_t y = readNumber(2);
      d.year = static_cast<int>(y < 50 ? 2000 + y : 1900 + y);
    } else if (c == "MM") d.month = static_cast<int>(readNumber(2));
    else if (c == "MON" || c == "MONTH") {
      int k = readName(kMonths, 12, true);
      if (k < 0) Raise(1843);
      d.month = k + 1;
    } else if (c == "RM") {
      int k = -1;
      for (int r = 11; r >= 0 && k < 0; --r) {
        std::string roman = kRoman[r];
        if (Upper(text.substr(i, roman.size())) == roman) {
          k = r;
          i += roman.size();
        }
      }
      if (k < 0) Raise(1843);
      d.month = k + 1;
    } else if (c == "DD") d.day = static_cast<int>(readNumber(2));
    else if (c == "DDD") dayOfYear = readNumber(3);
    else if (c == "D") readNumber(1);
    else if (c == "DY" || c == "DAY") {
      // The weekday must be a known name, but it is not compared with the date.
      if (readName(kDays, 7, true) < 0) Raise(1846);
    } else if (c == "HH" || c == "HH12") {
      d.hour = static_cast<int>(readNumber(2));
      // The range 1 to 12 and the shift for PM wait until the end, because AM or PM may come
      // before or after the hour.
      twelveHour = true;
    } else if (c == "HH24") d.hour = static_cast<int>(readNumber(2));
    else if (c == "MI") d.minute = static_cast<int>(readNumber(2));
    else if (c == "SS") d.second = static_cast<int>(readNumber(2));
    else if (c == "SSSSS") secondsOfDay = readNumber(5);
    else if (c == "AM" || c == "PM" || c == "A.M." || c == "P.M.") {
      // Either meridian is accepted, with or without points, whichever form the model names.
      std::string rest = Upper(text.substr(i, 4));
      if (rest.rfind("A.M.", 0) == 0 || rest.rfind("P.M.", 0) == 0) {
        pm = rest[0] == 'P';
        i += 4;
      } else if (rest.rfind("AM", 0) == 0 || rest.rfind("PM", 0) == 0) {
        pm = rest[0] == 'P';
        i += 2;
      } else {
        Raise(1855);
      }
    } else if (c == "AD" || c == "BC" || c == "A.D." || c == "B.C.") {
      std::string rest = Upper(text.substr(i, 4));
      if (rest.rfind("B.C.", 0) == 0 || rest.rfind("A.D.", 0) == 0) {
        bc = rest[0] == 'B';
        i += 4;
      } else if (rest.rfind("BC", 0) == 0 || rest.rfind("AD", 0) == 0) {
        bc = rest[0] == 'B';
        i += 2;
      } else {
        Raise(1861);
      }
    } else if (c.rfind("FF", 0) == 0) {
      size_t start = i;
      int64_t fraction = readNumber(c.size() == 3 ? c[2] - '0' : 9);
      // Fills up to nine digits, since a fraction counts from the left: "5" is 500000000
      // nanoseconds and "123" is 123000000.
      for (size_t k = i - start; k < 9; ++k) fraction *= 10;
      result.nanos = static_cast<uint32_t>(fraction);
    } else if (c == "TZH" || c == "TZR") {
      zoneHours = static_cast<int>(readNumber(2));
      result.hasZone = true;
      if (c == "TZR") {
        // The colon between hours and minutes is optional, but under TZR the minutes themselves
        // are not.
        if (i < text.size() && text[i] == ':') ++i;
        zoneMinutes = static_cast<int>(readNumber(2));
      }
    } else if (c == "TZM") {
      zoneMinutes = static_cast<int>(readNumber(2));
      result.hasZone = true;
    } else if (c == "J") julian = readNumber(7);
    else if (c == "Q" || c == "W") readNumber(1);
    else if (c == "WW" || c == "IW" || c == "CC" || c == "SCC") readNumber(2);
    else if (c == "IYYY" || c == "IYY" || c == "IY" || c == "I") readNumber(static_cast<int>(c.size()));
    // "5th": the ordinal ending after a number.
    if (!e.suffix.empty() && i + 2 <= text.size()) {
      std::string ending = Upper(text.substr(i, 2));
      if (ending == "ST" || ending == "ND" || ending == "RD" || ending == "TH") i += 2;
      else if (exact) Raise(1861);
    }
  }
  skipSeparators();
  // Trailing blanks and punctuation are tolerated; a letter or digit that no element took means
  // the text is longer than the model.
  if (i < text.size()) Raise(1830);
  if (twelveHour) {
    if (d.hour < 1 || d.hour > 12) Raise(1849);
    // 12 is the hour that does not follow the rule: 12 PM stays 12, and 12 AM becomes 0, as does
    // 12 without a meridian. 3 PM becomes 15.
    if (pm == 1 && d.hour != 12) d.hour += 12;
    if (pm != 1 && d.hour == 12) d.hour = 0;
  } else if (pm == 1 && d.hour < 12) {
    // With a 24-hour element PM still counts for morning hours: 3 becomes 15, while 15 stays.
    d.hour += 12;
  }
  // A year already negative through SYYYY is left alone, so that its sign is not turned back.
  if (bc && d.year > 0) d.year = -d.year;
  if (d.year == 0) Raise(1841);
  // The Julian day replaces year, month and day whatever else was read: 2460311 minus 2440588 is
  // day 19723, 2024-01-01.
  if (julian >= 0) {
    OraDate j = OraDate::FromDayNumber(julian - kJulianOfEpoch);
    d.year = j.year;
    d.month = j.month;
    d.day = j.day;
  }
  // Needs the final year, so it comes after BC and the Julian day. Day 60 is February 29 in 2024
  // and March 1 in 2023.
  if (dayOfYear >= 0) {
    if (dayOfYear < 1 || dayOfYear > (OraDate::IsLeap(d.year) ? 366 : 365)) Raise(1847);
    OraDate j = OraDate::FromDayNumber(OraDate{d.year, 1, 1}.DayNumber() + dayOfYear - 1);
    d.month = j.month;
    d.day = j.day;
  }
  // Replaces the whole time of day, including any hour with AM or PM: 3661 gives 01:01:01. The
  // limit 86399 is 23:59:59.
  if (secondsOfDay >= 0) {
    if (secondsOfDay > 86399) Raise(1852);
    d.hour = static_cast<int>(secondsOfDay / 3600);
    d.minute = static_cast<int>(secondsOfDay % 3600 / 60);
    d.second = static_cast<int>(secondsOfDay % 60);
  }
  // Tells a day that this month lacks, such as February 30, from a day no month has: the first
  // raises ORA-01839 here, and 32 is left to Validate and its ORA-01847.
  if (d.month >= 1 && d.month <= 12 && d.day > OraDate::DaysInMonth(d.year, d.month) && d.day <= 31) Raise(1839);
  d.Validate();
  // Checked on the amount before the sign is applied, so the limit is 14:00 in both directions.
  if (zoneHours > 14 || zoneMinutes > 59 || (zoneHours == 14 && zoneMinutes > 0)) Raise(1874);
  result.zoneMinutes = zoneSign * (zoneHours * 60 + zoneMinutes);
  return result;
}

}  // namespace ocisub
