// Date text routines of the date, time and calendar editors.
#include "inplace/formats/datetext.h"

#include <array>
#include <cctype>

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

bool IsLetter(char c, char letter) { return std::tolower(static_cast<unsigned char>(c)) == letter; }

// The length of the run of `c` (either case) starting at `i`.
size_t RunLength(const std::string& s, size_t i) {
  size_t j = i;
  while (j < s.size() && IsLetter(s[j], std::tolower(static_cast<unsigned char>(s[i])))) ++j;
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
    if (IsLetter(c, 'm') || IsLetter(c, 'd') || IsLetter(c, 'y')) {
      const size_t n = RunLength(format, i);
      if (n <= 2) mask += "99";
      else mask += IsLetter(c, 'y') ? "9999" : "lll";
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
    if (!IsLetter(format[i], 'm')) {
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
    const bool single = (IsLetter(c, 'd') || IsLetter(c, 'm')) && RunLength(format, i) == 1 &&
                        (i == 0 || !IsLetter(format[i - 1], std::tolower(static_cast<unsigned char>(c))));
    result += c;
    if (single) result += c;
  }
  dxShortenMonthFormat(result);
  return result;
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
    return hook ? hook(text, date) : false;
  }
  const TDateTime today = ::Date();
  if (match == Today) date = today;
  else if (match == Yesterday) date = today - 1;
  else if (match == Tomorrow) date = today + 1;
  else if (match >= Sunday && match <= Saturday) {
    int days = (match - Sunday + 1) - DayOfWeek(today);
    if (days < 0) days += 7;
    date = today + days;
  } else if (match >= First && match <= Seventh) {
    date = today - (DayOfWeek(today) - (match - First + 1));
  } else if (match == Bom || match == Eom) {
    Word year, month, day;
    DecodeDate(today, year, month, day);
    date = EncodeDate(year, month, match == Bom ? 1 : DaysInAMonth(year, month));
  } else {
    date = ::Now();
  }
  const std::string rest = Trim(std::string_view(text).substr(dxDateKeywordText(match).size()));
  if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
    int days;
    if (TryStrToInt(Trim(std::string_view(rest).substr(1)), days)) date += rest[0] == '+' ? days : -days;
  }
  return true;
}

bool dxTextToDate(const std::string& text, TDateTime& date) {
  const std::string s = Trim(text);
  if (s.empty()) return false;
  if (dxParseDateKeyword(s, date)) return true;
  // The platform reads the locale's separator itself, periods included, so
  // the text needs no rewriting before either conversion.
  TDateTime value;
  if (!TryStrToDateTime(s, value)) return false;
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
