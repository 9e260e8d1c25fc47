// Date text routines of the date, time and calendar editors.
#include "inplace/formats/datetext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// The keywords' texts begin at this string id, in keyword order.
constexpr int kFirstKeywordId = 38928;

std::array<std::string, dxDateKeyword::Count>& Keywords() {
  static std::array<std::string, dxDateKeyword::Count> keywords;
  return keywords;
}

bool IsFormatLetter(char c, char letter) { return std::tolower(static_cast<unsigned char>(c)) == letter; }

// The length of the run of `c` (either case) starting at `i`.
size_t RunLength(const std::string& s, size_t i) {
  size_t j = i;
  while (j < s.size() && IsFormatLetter(s[j], std::tolower(static_cast<unsigned char>(s[i])))) ++j;
  return j - i;
}
} // namespace

TdxDateTextHook& dxDateTextHook() {
  static TdxDateTextHook hook;
  return hook;
}

bool& dxPlatformDateConversion() {
  static bool value = false;
  return value;
}

void dxLoadDateKeywords() {
  for (int i = 0; i < dxDateKeyword::Count; ++i) Keywords()[i] = LoadStr(kFirstKeywordId + i);
}

void dxFreeDateKeywords() {
  for (std::string& k : Keywords()) k.clear();
}

const std::string& dxDateKeywordText(int index) {
  if (index < 0 || index >= dxDateKeyword::Count)
    throw ERangeError("date keyword " + std::to_string(index) + " is out of range 0.." +
                                       std::to_string(dxDateKeyword::Count - 1));
  if (Keywords()[0].empty()) dxLoadDateKeywords();
  return Keywords()[index];
}

std::string dxDefaultDateEditMask() {
  const std::string& format = FormatSettings().ShortDateFormat;
  std::string mask = "!";
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (IsFormatLetter(c, 'm') || IsFormatLetter(c, 'd') || IsFormatLetter(c, 'y')) {
      const size_t n = RunLength(format, i);
      if (n <= 2) mask += "99";
      else mask += IsFormatLetter(c, 'y') ? "9999" : "lll";
      i += n;
    } else {
      // A character of the format that the mask language would read as
      // a position or directive stays a literal.
      if (std::string_view("!<>\\09#LlAaCc;").find(c) != std::string_view::npos) mask += '\\';
      mask += c;
      ++i;
    }
  }
  return mask + ";1; ";
}

void dxShortenMonthFormat(std::string& format) {
  for (size_t i = 0; i < format.size();) {
    if (!IsFormatLetter(format[i], 'm')) {
      ++i;
      continue;
    }
    const size_t n = RunLength(format, i);
    if (n > 3) {
      format.erase(i + 3, n - 3);
      return;
    }
    i += n;
  }
}

std::string dxDateEditFormat() {
  const std::string& format = FormatSettings().ShortDateFormat;
  std::string result;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    const bool single = (IsFormatLetter(c, 'd') || IsFormatLetter(c, 'm')) && RunLength(format, i) == 1 &&
                        (i == 0 || !IsFormatLetter(format[i - 1], std::tolower(static_cast<unsigned char>(c))));
    result += c;
    if (single) result += c;
  }
  dxShortenMonthFormat(result);
  return result;
}

bool dxIsDateInRange(TDateTime date) {
  // 0001-01-01 and the day after 9999-12-31.
  return date >= -693593.0 && date < 2958466.0;
}

bool dxParseDateKeyword(const std::string& text, TDateTime& date) {
  using namespace dxDateKeyword;
  int match = -1;
  for (int i = 0; i < Count && match < 0; ++i) {
    const std::string& keyword = dxDateKeywordText(i);
    if (!keyword.empty() && text.size() >= keyword.size() &&
        AnsiCompareText(std::string_view(text).substr(0, keyword.size()), keyword) == 0)
      match = i;
  }
  if (match < 0) {
    const TdxDateTextHook& hook = dxDateTextHook();
    TDateTime hooked = date;
    if (!hook || !hook(text, hooked) || !dxIsDateInRange(hooked)) return false;
    date = hooked;
    return true;
  }
  const TDateTime today = ::Date();
  TDateTime result;
  if (match == Today) result = today;
  else if (match == Yesterday) result = today - 1;
  else if (match == Tomorrow) result = today + 1;
  else if (match >= Sunday && match <= Saturday) {
    int days = (match - Sunday + 1) - DayOfWeek(today);
    if (days < 0) days += 7;
    result = today + days;
  } else if (match >= First && match <= Seventh) {
    result = today - (DayOfWeek(today) - (match - First + 1));
  } else if (match == Bom || match == Eom) {
    Word year, month, day;
    DecodeDate(today, year, month, day);
    result = EncodeDate(year, month, match == Bom ? 1 : DaysInAMonth(year, month));
  } else {
    result = ::Now();
  }
  const std::string rest = Trim(std::string_view(text).substr(dxDateKeywordText(match).size()));
  if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
    int days;
    if (TryStrToInt(Trim(std::string_view(rest).substr(1)), days)) result += rest[0] == '+' ? days : -days;
  }
  // An offset past the calendar is no date: refused before anything changes.
  if (!dxIsDateInRange(result)) return false;
  date = result;
  return true;
}

namespace {
// Reads `text` in the editing format (dxDateEditFormat): day, month and
// year fields in the format's order with its literals between, month and
// day names where the format writes names, then an optional time. The
// platform's reading wants numbers between date separators, so a format
// with month names would not read back what the editor wrote.
// The literal text the format puts right after a run of letters, with no
// blank between (Thai writes a weekday and the word after it as one):
// quoted text and characters that are no format letters.
std::string GluedLiteral(const std::string& format, size_t i) {
  std::string glued;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      size_t close = format.find(c, i + 1);
      if (close == std::string::npos) close = format.size();
      glued.append(format, i + 1, close - i - 1);
      i = close < format.size() ? close + 1 : close;
      continue;
    }
    if (c == ' ' || c == '/' || std::isalpha(static_cast<unsigned char>(c))) break;
    glued += c;
    ++i;
  }
  return glued;
}

bool ReadEditFormat(const std::string& text, TDateTime& date) {
  const TFormatSettings& settings = FormatSettings();
  const std::string format = dxDateEditFormat();
  size_t t = 0;
  std::string glued;  // what the format glues to the name being read
  auto skipBlanks = [&] {
    while (t < text.size() && text[t] == ' ') ++t;
  };
  // The longest of `names` at the text's position (case ignored): its index.
  auto readName = [&](auto&&... lists) {
    int found = -1;
    size_t length = 0;
    auto scan = [&](const auto& names) {
      for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        if (name.empty() || name.size() <= length || t + name.size() > text.size()) continue;
        if (AnsiCompareText(std::string_view(text).substr(t, name.size()), name) != 0) continue;
        // A name ends its word: "січ" is not read out of "січня"; unless the
        // format glues its next text to the name and that text follows.
        const size_t after = t + name.size();
        const bool gluedFollows = !glued.empty() && text.compare(after, glued.size(), glued) == 0;
        if (after < text.size() && !gluedFollows &&
            (static_cast<unsigned char>(text[after]) >= 0x80 || std::isalpha(static_cast<unsigned char>(text[after]))))
          continue;
        found = static_cast<int>(k);
        length = name.size();
      }
    };
    (scan(lists), ...);
    t += length;
    return found;
  };
  // A month written in another case of its name, as long dates of many
  // locales write it ("січня" for "січень"): a whole word that begins with
  // the month's short name of three or more characters.
  auto readDeclinedMonth = [&]() {
    size_t end = t;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) >= 0x80 ||
                                 std::isalpha(static_cast<unsigned char>(text[end]))))
      ++end;
    int found = -1;
    size_t length = 0;
    for (size_t k = 0; k < settings.ShortMonthNames.size(); ++k) {
      const std::string& name = settings.ShortMonthNames[k];
      if (Utf8Length(name) < 3 || name.size() > end - t || name.size() <= length) continue;
      if (AnsiCompareText(std::string_view(text).substr(t, name.size()), name) != 0) continue;
      found = static_cast<int>(k);
      length = name.size();
    }
    if (found >= 0) t = end;
    return found;
  };
  auto readNumber = [&](int& value, int& digits) {
    value = 0;
    digits = 0;
    while (t < text.size() && digits < 4 && text[t] >= '0' && text[t] <= '9') {
      value = value * 10 + (text[t++] - '0');
      ++digits;
    }
    // A fifth digit is a typo in the field, not the hour of a time that
    // happens to follow it: "05.03.20245" must not read as five o'clock.
    return digits > 0 && !(t < text.size() && text[t] >= '0' && text[t] <= '9');
  };
  int day = -1, month = -1, year = -1, yearDigits = 0;
  for (size_t i = 0; i < format.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (c == 'd' || c == 'm' || c == 'y') {
      const size_t n = RunLength(format, i);
      i += n;
      glued = GluedLiteral(format, i);
      skipBlanks();
      int value = 0, digits = 0;
      if (c == 'm' && n >= 3) {
        int k = readName(settings.LongMonthNames, settings.ShortMonthNames);
        if (k < 0) k = readDeclinedMonth();
        if (k < 0) return false;
        month = k + 1;
      } else if (c == 'd' && n >= 3) {
        if (readName(settings.LongDayNames, settings.ShortDayNames) < 0) return false;
      } else if (!readNumber(value, digits)) {
        return false;
      } else if (c == 'd') {
        day = value;
      } else if (c == 'm') {
        month = value;
      } else {
        year = value;
        yearDigits = digits;
      }
      continue;
    }
    if (c == '\'' || c == '"') {
      const size_t end = format.find(format[i], i + 1);
      const std::string literal = format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? format.size() : end + 1;
      skipBlanks();
      if (text.compare(t, literal.size(), literal) != 0) return false;
      t += literal.size();
      continue;
    }
    ++i;
    if (c == ' ') continue;
    const std::string separator = c == '/' ? std::string(1, settings.DateSeparator) : std::string(1, format[i - 1]);
    skipBlanks();
    if (text.compare(t, separator.size(), separator) != 0) return false;
    t += separator.size();
  }
  if (day < 0 || month < 0 || year < 0) return false;
  if (yearDigits <= 2) {
    // Two digits pick the year in the window of that many years before now.
    Word now, m, d;
    DecodeDate(::Date(), now, m, d);
    const int centuryBase = now - settings.TwoDigitYearCenturyWindow;
    year += centuryBase / 100 * 100;
    if (settings.TwoDigitYearCenturyWindow > 0 && year < centuryBase) year += 100;
  }
  TDateTime result;
  if (year < 1 || year > 9999 || !TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month),
                                                static_cast<Word>(day), result))
    return false;
  const std::string rest = Trim(std::string_view(text).substr(t));
  TDateTime time = 0;
  if (!rest.empty() && !TryStrToTime(rest, time)) return false;
  date = dxCombineDateTime(result, time);
  return true;
}
} // namespace

bool dxTextToDate(const std::string& text, TDateTime& date) {
  const std::string s = Trim(text);
  if (s.empty()) return false;
  TDateTime value;
  // What the editor wrote comes first: a day name that begins it is no
  // keyword there.
  if (ReadEditFormat(s, value) && dxIsDateInRange(value)) {
    date = value;
    return true;
  }
  if (dxParseDateKeyword(s, date)) return true;
  // A lone number is neither a date (two or three numbers) nor a time (no
  // time separator) to the variant conversion; the platform's reading would
  // take it for an hour of day 0 and store "5" as 30.12.1899 05:00.
  if (!dxPlatformDateConversion() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // No field of a date or a time has five digits: the platform's reading
  // would take the year's first four and the rest for an hour.
  for (size_t i = 0, run = 0; i < s.size(); ++i) {
    run = s[i] >= '0' && s[i] <= '9' ? run + 1 : 0;
    if (run > 4) return false;
  }
  // The platform reads the locale's separator itself, periods included, so
  // the text needs no rewriting before either conversion.
  if (!TryStrToDateTime(s, value) || !dxIsDateInRange(value)) return false;
  date = value;
  return true;
}

std::string dxDateTimeToText(TDateTime date) {
  if (date == dxNullDate) return {};
  if (dxPlatformDateConversion()) return DateTimeToStr(date);
  TLocaleService& locale = Service<TLocaleService>();
  std::string text;
  locale.DateText(date, text);
  if (TimeOf(date) != 0) {
    std::string time;
    locale.TimeText(date, time);
    text += " " + time;
  }
  return text;
}

std::string dxDateToEditText(bool useFormat, TDateTime date) {
  if (date == dxNullDate) return {};
  return useFormat ? FormatDateTime(dxDateEditFormat(), date) : dxDateTimeToText(date);
}

}  // namespace tarnel::inplace
