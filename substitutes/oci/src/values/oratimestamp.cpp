// Time stamps and intervals.
#include "values/oratimestamp.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "errors/oraerror.h"
#include "win32/winapi.h"

namespace ocisub {

namespace {

// Does the arithmetic of time stamps and intervals on integer counts: a calendar date becomes
// seconds through its day number, is shifted or compared, and is turned back into fields. A time
// stamp holds local fields with a zone offset in minutes, while its stored text with a zone
// carries the UTC instant, so reading and writing that form both go through AtZone. An interval
// holds one signed count, of months or of nanoseconds, and is printed and rounded by its magnitude
// with the sign put back. Bad interval or zone text ends in Raise with an Oracle error number, but
// ParseStorage answers false.
constexpr int64_t kNanosPerSecond = 1000000000;
constexpr int64_t kNanosPerDay = 86400 * kNanosPerSecond;

int64_t SecondsOf(const OraDate& d) {
  return d.DayNumber() * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

OraDate DateOfSeconds(int64_t seconds) {
  // The day is rounded down for negative counts, so the rest stays within 0 to 86399: -1 second
  // gives day -1 and rest 86399, which is 23:59:59 of the day before. Plain division would give
  // day 0 and a negative time.
  int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - day * 86400;
  OraDate d = OraDate::FromDayNumber(day);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest % 3600 / 60);
  d.second = static_cast<int>(rest % 60);
  return d;
}

int64_t SecondsOfTm(const std::tm& t) {
  return SecondsOf(OraDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec});
}

int DigitCount(int64_t value) {
  // Starts at one, so zero counts as one digit.
  int n = 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++n;
  return n;
}

}  // namespace

// A false result can leave `out` partly filled, so callers must not use it then.
bool OraTimestamp::ParseStorage(std::string_view text, OraTimestamp& out) {
  size_t head = text.size() > 0 && text[0] == '-' ? 20 : 19;
  if (text.size() < head || !OraDate::ParseStorage(text.substr(0, head), out.date)) return false;
  out.nanos = 0;
  out.zone = 0;
  size_t i = head;
  if (i < text.size() && text[i] == '.') {
    ++i;
    int digits = 0;
    uint32_t value = 0;
    // Takes nine digits at most. A tenth stays unread, fits neither the end of the text nor a zone
    // suffix, and makes the parse fail.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9) {
      value = value * 10 + static_cast<uint32_t>(text[i++] - '0');
      ++digits;
    }
    // Scales a short fraction up to nanoseconds: ".5" is read as 5 and becomes 500000000.
    for (; digits < 9; ++digits) value *= 10;
    out.nanos = value;
  }
  if (i == text.size()) return true;
  // " +HH:MM": the stored date and time are the UTC instant.
  if (text.size() - i != 7 || text[i] != ' ' || (text[i + 1] != '+' && text[i + 1] != '-') || text[i + 4] != ':')
    return false;
  int hours = (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
  int minutes = (text[i + 5] - '0') * 10 + (text[i + 6] - '0');
  int zone = (text[i + 1] == '-' ? -1 : 1) * (hours * 60 + minutes);
  // `out.zone` is still 0 here, so AtZone adds the whole offset to the UTC fields: 10:00:00 with
  // +02:00 becomes 12:00:00 in zone 120.
  out = out.AtZone(zone);
  return true;
}

std::string OraTimestamp::ToStorage(OraTypeCode kind) const {
  OraTimestamp utc = kind == OraTypeCode::Timestamp ? *this : AtZone(0);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09u", utc.nanos);
  std::string out = utc.date.ToStorage() + fraction;
  if (kind == OraTypeCode::TimestampTz) {
    // The offset comes from this value, since `utc.zone` is 0 by now. The sign is printed apart
    // from the magnitude, so -90 gives "-01:30".
    int z = zone < 0 ? -zone : zone;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %c%02d:%02d", zone < 0 ? '-' : '+', z / 60, z % 60);
    out += suffix;
  }
  return out;
}

OraTimestamp OraTimestamp::AtZone(int minutes) const {
  OraTimestamp out = *this;
  // Only the difference of the two offsets is added: from zone 60 to zone 180 the fields move by
  // 7200 seconds. Offsets are whole minutes, so the fraction stays as it is.
  out.date = DateOfSeconds(SecondsOf(date) + static_cast<int64_t>(minutes - zone) * 60);
  out.zone = minutes;
  return out;
}

OraTimestamp OraTimestamp::Rounded(int digits) const {
  int64_t unit = 1;
  for (int k = digits; k < 9; ++k) unit *= 10;
  // Rounds half up to a multiple of the unit. With six digits the unit is 1000, and 1500
  // nanoseconds become 2000; from nine digits on the unit is 1 and nothing changes.
  int64_t rounded = (nanos + unit / 2) / unit * unit;
  OraTimestamp out = *this;
  // 999999600 rounded to six digits reaches a full second, which must move into the date because
  // `nanos` stays below one second.
  if (rounded >= kNanosPerSecond) {
    out.date = DateOfSeconds(SecondsOf(date) + 1);
    rounded -= kNanosPerSecond;
  }
  out.nanos = static_cast<uint32_t>(rounded);
  out.date.Validate();
  return out;
}

int OraTimestamp::Compare(const OraTimestamp& other) const {
  // Compares UTC instants, so 12:00 at zone 120 equals 10:00 at zone 0.
  int64_t a = SecondsOf(date) - zone * 60, b = SecondsOf(other.date) - other.zone * 60;
  if (a != b) return a < b ? -1 : 1;
  return nanos < other.nanos ? -1 : nanos > other.nanos ? 1 : 0;
}

OraTimestamp OraTimestamp::FromParts(const DateTimeParts& parts, int defaultZone) {
  OraTimestamp t;
  t.date = parts.date;
  t.nanos = parts.nanos;
  // The default zone only labels the fields; the date and time are not shifted.
  t.zone = parts.hasZone ? parts.zoneMinutes : defaultZone;
  return t;
}

OraTimestamp OraTimestamp::Now(bool local) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // FILETIME counts ticks of 100 nanoseconds from 1601. The subtraction moves the origin to 1970,
  // leaving 10000000 ticks to the second.
  int64_t ticks = (static_cast<int64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) - 116444736000000000LL;
  OraTimestamp t;
  t.date = DateOfSeconds(ticks / 10000000);
  t.nanos = static_cast<uint32_t>(ticks % 10000000 * 100);
  if (!local) return t;
  std::time_t now = std::time(nullptr);
  std::tm localParts{}, utcParts{};
  localtime_s(&localParts, &now);
  gmtime_s(&utcParts, &now);
  // Both breakdowns come from the same `now`, so their difference is the local offset in force at
  // that moment, daylight saving included: two hours ahead gives 120.
  int64_t offset = (SecondsOfTm(localParts) - SecondsOfTm(utcParts)) / 60;
  return t.AtZone(static_cast<int>(offset));
}

int ParseZone(std::string_view text) {
  std::string t(text);
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (t == "UTC" || t == "GMT" || t == "Z") return 0;
  if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || t[3] != ':') Raise(1882);
  for (size_t i : {1u, 2u, 4u, 5u})
    if (t[i] < '0' || t[i] > '9') Raise(1882);
  int hours = (t[1] - '0') * 10 + (t[2] - '0'), minutes = (t[4] - '0') * 10 + (t[5] - '0');
  // The digits are checked before this range test. "+14:00" passes as 840 minutes, while "+14:01"
  // raises.
  if (hours > 14 || minutes > 59 || (hours == 14 && minutes > 0)) Raise(1874);
  return (t[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

std::string OraInterval::ToText(int leading, int fsPrecision) const {
  CheckLeading(leading);
  // The leading field takes `leading` digits at least, zeros in front; a
  // fraction of more than nine digits (what a value holds) ends in zeros.
  auto padded = [](int64_t value, int digits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return text;
  };
  if (yearMonth) {
    int64_t m = months < 0 ? -months : months;
    return std::string(1, months < 0 ? '-' : '+') + padded(m / 12, leading) + "-" + padded(m % 12, 2);
  }
  int64_t n = nanos < 0 ? -nanos : nanos;
  int64_t seconds = n / kNanosPerSecond;
  std::string out = std::string(1, nanos < 0 ? '-' : '+') + padded(seconds / 86400, leading) + " " +
                    padded(seconds % 86400 / 3600, 2) + ":" + padded(seconds % 3600 / 60, 2) + ":" +
                    padded(seconds % 60, 2);
  if (fsPrecision > 0) {
    int64_t fraction = n % kNanosPerSecond;
    // Surplus digits are cut, not rounded: 123456789 at precision 3 prints as 123. A caller that
    // wants rounding calls Rounded first.
    for (int k = fsPrecision; k < 9; ++k) fraction /= 10;
    out += "." + padded(fraction, std::min(fsPrecision, 9)) + std::string(fsPrecision > 9 ? fsPrecision - 9 : 0, '0');
  }
  return out;
}

OraInterval OraInterval::Parse(std::string_view text, bool yearMonth) {
  size_t i = 0;
  auto blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  // Stops after `maxDigits` digits and leaves further ones unread, so the caller or the final
  // end-of-text check has to reject them.
  auto number = [&](int maxDigits) -> int64_t {
    size_t start = i;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < static_cast<size_t>(maxDigits))
      v = v * 10 + (text[i++] - '0');
    if (i == start) Raise(1867);
    return v;
  };
  // The leading field holds nine digits at most; more is a precision the
  // interval does not have, not a field that follows.
  auto leading = [&] {
    int64_t v = number(9);
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') Raise(1873);
    return v;
  };
  blanks();
  int sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
  OraInterval out;
  out.yearMonth = yearMonth;
  if (yearMonth) {
    int64_t years = leading(), months = 0;
    if (i < text.size() && text[i] == '-') {
      ++i;
      months = number(2);
      if (months > 11) Raise(1843);
    }
    out.months = sign * (years * 12 + months);
  } else {
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    int64_t first = leading();
    // A colon straight after the first number shows that it was the hours. It may have up to nine
    // digits here; the range check below rejects anything over 23.
    if (i < text.size() && text[i] == ':') {  // HH:MI:SS without days
      hours = first;
    } else {
      days = first;
      blanks();
      if (i < text.size()) hours = number(2);
    }
    if (i < text.size() && text[i] == ':') {
      ++i;
      minutes = number(2);
      if (i < text.size() && text[i] == ':') {
        ++i;
        seconds = number(2);
        if (i < text.size() && text[i] == '.') {
          ++i;
          size_t start = i;
          fraction = number(9);
          for (size_t k = i - start; k < 9; ++k) fraction *= 10;
        }
      }
    }
    if (hours > 23) Raise(1850);
    if (minutes > 59) Raise(1851);
    if (seconds > 59) Raise(1852);
    // The second limit works out at 106750 days. It keeps one whole day in reserve, so adding the
    // hours, minutes, seconds and fraction cannot overflow 64 bits.
    if (days > 999999999 || days > (INT64_MAX / kNanosPerDay) - 1) Raise(1873);
    out.nanos = sign * (days * kNanosPerDay + ((hours * 60 + minutes) * 60 + seconds) * kNanosPerSecond + fraction);
  }
  blanks();
  if (i != text.size()) Raise(1867);
  return out;
}

void OraInterval::CheckLeading(int leading) const {
  // Dividing drops the smaller fields: 30 months give 2 years, and 11 months give 0, which still
  // needs one digit. The sign does not count as a digit.
  int64_t field = yearMonth ? months / 12 : nanos / kNanosPerDay;
  if (DigitCount(field) > leading) Raise(1873);
}

OraInterval OraInterval::Rounded(int fsPrecision) const {
  if (yearMonth) return *this;
  int64_t unit = 1;
  for (int k = fsPrecision; k < 9; ++k) unit *= 10;
  OraInterval out = *this;
  int64_t n = nanos < 0 ? -nanos : nanos;
  // Works on the magnitude, so halves move away from zero: -1500 at six digits becomes -2000. The
  // result can gain a leading digit, which is not checked here.
  n = (n + unit / 2) / unit * unit;
  out.nanos = nanos < 0 ? -n : n;
  return out;
}

int OraInterval::Compare(const OraInterval& other) const {
  if (yearMonth != other.yearMonth) Raise(1870);
  int64_t a = yearMonth ? months : nanos, b = yearMonth ? other.months : other.nanos;
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace ocisub
