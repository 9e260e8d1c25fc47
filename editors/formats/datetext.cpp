// Date text of the date and time editors.
#include "editors/formats/datetext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <numeric>
#include <string_view>

#include "editors/formats/calendardates.h"
#include "editors/formats/formatcontroller.h"
#include "editors/formats/formats_internal.h"
#include "editors/formats/formatstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// The words' indexes: today, yesterday, tomorrow, Sunday to Saturday, the
// first to seventh day of the week, the month's first and last day, now.
constexpr int kWordCount = 20;
constexpr int wToday = 0, wYesterday = 1, wTomorrow = 2, wSunday = 3, wSaturday = 9, wFirst = 10, wSeventh = 16,
              wBOM = 17, wEOM = 18;

// The words are read every time: a translation may change them at any moment.
std::array<std::string, kWordCount> LoadWords() {
  static const TResStringRec* const kWords[kWordCount] = {
      &cxSDateToday,    &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday,   &cxSDateMonday,
      &cxSDateTuesday,  &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday,   &cxSDateSaturday,
      &cxSDateFirst,    &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth,   &cxSDateFifth,
      &cxSDateSixth,    &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,      &cxSDateNow};
  std::array<std::string, kWordCount> words;
  for (int i = 0; i < kWordCount; ++i) words[i] = cxGetResourceString(*kWords[i]);
  return words;
}

// The word's length in bytes of `text` when the text starts with it (any
// letter case), else npos.
size_t MatchWordAtStart(std::string_view text, const std::string& word) {
  const size_t length = Utf8Length(word);
  if (Utf8Length(text) < length) return std::string_view::npos;
  const size_t bytes = Utf8ByteIndex(text, length);
  return cxSameLetters(text.substr(0, bytes), word) ? bytes : std::string_view::npos;
}

TDateTime SmartWordDate(int index) {
  const TDateTime today = Date();
  const int weekDay = DayOfWeek(today);  // 1 Sunday .. 7 Saturday
  if (index == wToday) return today;
  if (index == wYesterday) return today - 1;
  if (index == wTomorrow) return today + 1;
  if (index >= wSunday && index <= wSaturday) {
    int days = (index - 2) - weekDay;
    if (days < 0) days += 7;
    return today + days;
  }
  if (index >= wFirst && index <= wSeventh) return today - (weekDay - (index - 9));
  if (index == wBOM || index == wEOM) {
    Word year, month, day;
    DecodeDate(today, year, month, day);
    return EncodeDate(year, month, index == wBOM ? 1 : cxDaysInMonth(year, month));
  }
  return Now();
}

// Quotes a month name or word that holds anything but letters and digits:
// the mask language skips unquoted blanks and reads "." and brackets as
// operators, which would make the mask accept other text than the name.
std::string MaskLiteral(const std::string& text) {
  bool plain = !text.empty();
  for (unsigned char c : text)
    if (c < 0x80 && !std::isalnum(c)) plain = false;
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return quoted + "'";
}

template <class Names> std::string JoinedAlternatives(const Names& names) {
  std::string text;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (!text.empty()) text += '|';
    text += MaskLiteral(name);
  }
  return text;
}

// The variant conversion of date text under the regional settings.
bool VariantTextToDate(std::string_view text, TDateTime& date) { return cxReadDateText(text, FormatSettings(), date); }

} // namespace

bool cxSmartTextToDate(const std::string& text, TDateTime& date) {
  const std::array<std::string, kWordCount> words = LoadWords();
  const std::string s = Trim(text);
  // Longest first, so that a word that begins another longer word never
  // hides it; ties in descending alphabetical order.
  std::array<int, kWordCount> order;
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const size_t la = Utf8Length(words[a]), lb = Utf8Length(words[b]);
    if (la != lb) return la > lb;
    return AnsiCompareText(words[a], words[b]) > 0;
  });
  for (int index : order) {
    // An empty word (a translation that left one out) would begin every text.
    if (words[index].empty()) continue;
    const size_t length = MatchWordAtStart(s, words[index]);
    if (length == std::string_view::npos) continue;
    TDateTime result = SmartWordDate(index);
    const std::string rest = Trim(std::string_view(s).substr(length));
    int days;
    if (Utf8Length(rest) > 1 && (rest[0] == '+' || rest[0] == '-') &&
        TryStrToInt(Trim(std::string_view(rest).substr(1)), days)) {
      const TDateTime moved = rest[0] == '+' ? result + days : result - days;
      // An offset that leaves the calendar is ignored like a bad number.
      if (moved >= MinDateTime && moved < MaxDateTime) result = moved;
    }
    date = result;
    return true;
  }
  return false;
}

bool cxReadEditorDateText(const std::string& text, TDateTime& date) {
  TcxFormatController* controller = cxGetFormatController();
  if (controller->UsePlatformDateTimeFormats()) return false;
  const std::string s = Trim(text);
  for (const std::string& format : {FormatSettings().ShortDateFormat, controller->DateEditFormatShortMonths(),
                                    controller->DateEditFormat()})
    if (cxReadFormattedDateText(s, format, FormatSettings(), date)) return true;
  return false;
}

bool cxTextToDate(const std::string& text, TDateTime& date) {
  std::string s = Trim(text);
  if (s.empty()) {
    date = cxNullDate;
    return false;
  }
  const bool platform = cxGetFormatController()->UsePlatformDateTimeFormats();
  // What the editors write comes first, in the forms they write it: a
  // weekday that begins a long form is no smart word there.
  if (cxReadEditorDateText(s, date)) return true;
  if (!platform && FormatSettings().DateSeparator == '.') {
    // The date's two dots become blanks, as the variant conversion reads
    // "1.2" as a number; a third one (a decimal point of the time) stays.
    for (int n = 0, i = 0; n < 2 && i < static_cast<int>(s.size()); ++i)
      if (s[i] == '.') s[i] = ' ', ++n;
  }
  if (cxSmartTextToDate(s, date)) return true;
  if (platform) {
    date = StrToDateTime(s);
    return true;
  }
  if (!VariantTextToDate(s, date)) {
    date = cxNullDate;
    return false;
  }
  return true;
}

std::string cxDefaultDateTimeToText(TDateTime date) {
  if (date == cxNullDate) return {};
  if (cxGetFormatController()->UsePlatformDateTimeFormats()) return DateTimeToStr(date);
  TLocaleService& locale = Service<TLocaleService>();
  std::string text, time;
  if (locale.DateText(date, text) && (TimeOf(date) == 0 || locale.TimeText(date, time)))
    return time.empty() ? text : text + " " + time;
  try {
    return DateTimeToStr(date);
  } catch (const Exception&) {
    return {};
  }
}

std::string cxDateToText(TDateTime date, bool useEditFormat) {
  if (date == cxNullDate) return {};
  if (useEditFormat) return FormatDateTime(cxGetFormatController()->DateEditFormatShortMonths(), date);
  return cxDefaultDateTimeToText(date);
}

bool cxTryStrToDate(const std::string& text, bool useVariantConversion, TDateTime& date) {
  date = cxNullDate;
  TDateTime value;
  const bool done = useVariantConversion ? VariantTextToDate(text, value) : TryStrToDate(text, value);
  if (done) date = value;
  return done;
}

std::string cxBuildDateRegExprMask(const std::string& editFormat, bool smartInput) {
  const TFormatSettings& settings = FormatSettings();
  const std::string format = LowerCase(editFormat);
  if (format.find('g') != std::string::npos) return {};
  // The mask follows the format as FormatDateTime reads it, so that it takes
  // every text the format writes: each run of a date letter becomes the
  // pattern of what the run writes (a year of three or more letters writes
  // four digits), and the text between the runs, quoted parts and the date
  // separator included, becomes that literal text.
  const bool fourDigitYear = [&] {
    for (size_t i = format.find('y'); i != std::string::npos; i = format.find('y', i)) {
      size_t n = 0;
      while (i < format.size() && format[i] == 'y') ++i, ++n;
      if (n > 2) return true;
    }
    return false;
  }();
  const bool longMonths = format.find("mmmm") != std::string::npos;
  std::string mask, literal;
  bool datePart = false;
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    mask += '\'';
    for (char c : literal) {
      mask += c;
      if (c == '\'') mask += c;
    }
    mask += '\'';
    literal.clear();
  };
  for (size_t i = 0; i < editFormat.size();) {
    const char starter = editFormat[i];
    const char letter = format[i];
    if (starter == '\'' || starter == '"') {
      size_t close = editFormat.find(starter, i + 1);
      if (close == std::string::npos) close = editFormat.size();
      literal.append(editFormat, i + 1, close - i - 1);
      i = close < editFormat.size() ? close + 1 : close;
      continue;
    }
    if (starter == '/') {
      if (settings.DateSeparator != '\0') literal += settings.DateSeparator;
      ++i;
      continue;
    }
    if (std::string_view("hnsztac").find(letter) != std::string_view::npos) return {};
    if (std::string_view("demy").find(letter) == std::string_view::npos) {
      literal += starter;
      ++i;
      continue;
    }
    size_t n = 0;
    while (i < editFormat.size() && editFormat[i] == starter) ++i, ++n;
    flushLiteral();
    datePart = true;
    switch (letter) {
    case 'd':
      if (n <= 2) mask += "([012]?[1-9]|[123]0|31)";
      else if (n == 3) mask += "(" + JoinedAlternatives(settings.ShortDayNames) + ")";
      else if (n == 4) mask += "(" + JoinedAlternatives(settings.LongDayNames) + ")";
      else return {};  // a whole nested date format
      break;
    case 'e':
      if (fourDigitYear) mask += "\\d\\d\\d\\d";
      else if (LowerCase(settings.ShortDateFormat).find("ee") != std::string::npos) mask += "\\d\\d";
      else mask += "([1-9]?\\d)";
      break;
    case 'm': {
      // The editor writes long names as short ones: a run of long names
      // takes both.
      std::string names = longMonths || n >= 4 ? JoinedAlternatives(settings.LongMonthNames) : std::string();
      if (n >= 3 || !longMonths) {
        const std::string shortNames = JoinedAlternatives(settings.ShortMonthNames);
        names += names.empty() || shortNames.empty() ? shortNames : "|" + shortNames;
      }
      mask += "((0?[1-9]|1[012])|(" + names + "))";
      break;
    }
    default: mask += n <= 2 ? "\\d\\d" : "\\d\\d\\d\\d"; break;
    }
  }
  flushLiteral();
  if (!datePart) mask.clear();
  if (smartInput) {
    const std::string words = "((" + JoinedAlternatives(LoadWords()) + ")((\\+|-)\\d(\\d(\\d(\\d?)?)?)?))";
    // A format without a date part leaves the words alone: an empty group
    // would not compile.
    mask = mask.empty() ? words : "(" + mask + ")|" + words;
  }
  return mask;
}

std::string cxGetDateRegExprMask(const std::string& /*dateFormat*/, bool smartInput) {
  return cxBuildDateRegExprMask(cxGetFormatController()->DateEditFormat(), smartInput);
}

}  // namespace tarnel::editors
