// Format settings read from the locale, and the process-wide instance.
#include "platform/rtl/formatsettings.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

std::string LocaleString(LCID lcid, LCTYPE type, const std::string& fallback) {
  wchar_t buffer[256];
  int n = GetLocaleInfoW(lcid, type, buffer, int(std::size(buffer)));
  if (n <= 1) return fallback;  // n counts the terminating zero
  return WideToUtf8(std::wstring_view(buffer, size_t(n - 1)));
}

int LocaleInt(LCID lcid, LCTYPE type, int fallback, int low, int high) {
  wchar_t buffer[16];
  int n = GetLocaleInfoW(lcid, type, buffer, int(std::size(buffer)));
  if (n <= 1) return fallback;
  int v = 0;
  for (int i = 0; i < n - 1; ++i) {
    if (buffer[i] < L'0' || buffer[i] > L'9') return fallback;
    v = v * 10 + (buffer[i] - L'0');
    if (v > high) return fallback;
  }
  return v < low ? fallback : v;
}

// Separators are single characters in the settings. Locales that use a
// no-break space (thousands in many European locales) get a plain space,
// which is what such text shows and what users type; any other character
// that does not fit one byte keeps the fallback.
char LocaleChar(LCID lcid, LCTYPE type, char fallback) {
  wchar_t buffer[8];
  int n = GetLocaleInfoW(lcid, type, buffer, int(std::size(buffer)));
  if (n <= 1) return fallback;
  wchar_t c = buffer[0];
  if (c == 0x00A0 || c == 0x202F || c == 0x2009) return ' ';
  return c < 0x80 ? char(c) : fallback;
}

// Copies a quoted literal of a locale picture ('...' with '' for a quote)
// as a double-quoted literal of ours, which the date routines copy as is.
size_t CopyLiteral(std::string_view s, size_t i, std::string& out) {
  std::string text;
  ++i;
  while (i < s.size()) {
    if (s[i] == '\'') {
      if (i + 1 < s.size() && s[i + 1] == '\'') {
        text += '\'';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    text += s[i++];
  }
  if (text.empty()) return i;
  if (text.find('"') == std::string::npos) {
    out += '"' + text + '"';
  } else {
    out += '\'' + text + '\'';
  }
  return i;
}

// Locale date pictures use d, M, y and g (era); ours use d, m, y. Eras have
// no place in the Gregorian formats we produce and are dropped with the
// blank that follows them.
std::string TranslateDateFormat(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\'') {
      i = CopyLiteral(s, i, out);
    } else if (c == 'M') {
      out += 'm';
      ++i;
    } else if (c == 'g') {
      while (i < s.size() && s[i] == 'g') ++i;
      if (i < s.size() && s[i] == ' ') ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Locale time pictures use h (12-hour), H (24-hour), m, s and t/tt (the
// AM/PM marker); ours use h, with "AMPM" selecting the 12-hour clock, and n
// for minutes (m directly after the hour also means minutes).
std::string TranslateTimeFormat(std::string_view s, bool dropSeconds) {
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    size_t run = 1;
    while (i + run < s.size() && s[i + run] == c) ++run;
    if (c == '\'') {
      i = CopyLiteral(s, i, out);
      continue;
    }
    if (c == 'h' || c == 'H') {
      out.append(run >= 2 ? 2 : 1, 'h');
      afterHour = true;
    } else if (c == 'm') {
      out.append(run >= 2 ? 2 : 1, afterHour ? 'm' : 'n');
      afterHour = false;
    } else if (c == 's') {
      if (dropSeconds) {
        // Drop the separator written before the seconds as well.
        while (!out.empty() && out.back() != 'm' && out.back() != 'n' && out.back() != 'h' &&
               out.back() != '"' && out.back() != '\'')
          out.pop_back();
      } else {
        out.append(run >= 2 ? 2 : 1, 's');
      }
      afterHour = false;
    } else if (c == 't') {
      out += "AMPM";
      afterHour = false;
    } else {
      out.append(run, c);
    }
    i += run;
  }
  return out;
}

} // namespace

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

TFormatSettings GetLocaleFormatSettings(unsigned long lcid) {
  LCID id = lcid ? LCID(lcid) : LOCALE_USER_DEFAULT;
  TFormatSettings d;  // the fallbacks
  TFormatSettings f;
  f.CurrencyString = LocaleString(id, LOCALE_SCURRENCY, d.CurrencyString);
  f.FirstDayOfWeek = static_cast<unsigned char>(LocaleInt(id, LOCALE_IFIRSTDAYOFWEEK, d.FirstDayOfWeek, 0, 6));
  f.CurrencyFormat = static_cast<unsigned char>(LocaleInt(id, LOCALE_ICURRENCY, d.CurrencyFormat, 0, 3));
  f.NegCurrFormat = static_cast<unsigned char>(LocaleInt(id, LOCALE_INEGCURR, d.NegCurrFormat, 0, 15));
  f.CurrencyDecimals =
      static_cast<unsigned char>(LocaleInt(id, LOCALE_ICURRDIGITS, d.CurrencyDecimals, 0, 18));
  f.ThousandSeparator = LocaleChar(id, LOCALE_STHOUSAND, d.ThousandSeparator);
  f.DecimalSeparator = LocaleChar(id, LOCALE_SDECIMAL, d.DecimalSeparator);
  f.DateSeparator = LocaleChar(id, LOCALE_SDATE, d.DateSeparator);
  f.TimeSeparator = LocaleChar(id, LOCALE_STIME, d.TimeSeparator);
  f.ListSeparator = LocaleChar(id, LOCALE_SLIST, d.ListSeparator);
  f.ShortDateFormat = TranslateDateFormat(LocaleString(id, LOCALE_SSHORTDATE, "M/d/yyyy"));
  f.LongDateFormat = TranslateDateFormat(LocaleString(id, LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"));
  f.TimeAMString = LocaleString(id, LOCALE_S1159, d.TimeAMString);
  f.TimePMString = LocaleString(id, LOCALE_S2359, d.TimePMString);
  std::string timeFormat = LocaleString(id, LOCALE_STIMEFORMAT, "h:mm:ss tt");
  f.LongTimeFormat = TranslateTimeFormat(timeFormat, false);
  f.ShortTimeFormat = TranslateTimeFormat(timeFormat, true);
  for (int i = 0; i < 12; ++i) {
    f.ShortMonthNames[i] = LocaleString(id, LOCALE_SABBREVMONTHNAME1 + i, d.ShortMonthNames[i]);
    f.LongMonthNames[i] = LocaleString(id, LOCALE_SMONTHNAME1 + i, d.LongMonthNames[i]);
  }
  // The locale counts days from Monday (1) to Sunday (7); ours from Sunday.
  for (int i = 0; i < 7; ++i) {
    LCTYPE day = i == 0 ? 6 : i - 1;
    f.ShortDayNames[i] = LocaleString(id, LOCALE_SABBREVDAYNAME1 + day, d.ShortDayNames[i]);
    f.LongDayNames[i] = LocaleString(id, LOCALE_SDAYNAME1 + day, d.LongDayNames[i]);
  }
  return f;
}

void GetFormatSettings() {
  FormatSettings() = GetLocaleFormatSettings(0);
  ForgetLocaleTexts();
}

TFormatSettingsOverride::TFormatSettingsOverride(const TFormatSettings& replacement)
    : FSaved(FormatSettings()) {
  FormatSettings() = replacement;
}

TFormatSettingsOverride::~TFormatSettingsOverride() { FormatSettings() = FSaved; }

// --- The locale service ----------------------------------------------------------------

namespace {

// The system formats dates from 1601 on; ours end with 9999. Anything
// outside both (or not a number) gets no text.
bool ToSystemTime(double value, SYSTEMTIME& t) {
  // -109206 is 1600-12-31 (a negative value's fraction is still the time
  // of its whole-day part, so all above it lies in 1601 or later) and
  // 2958466 is 10000-01-01.
  if (!std::isfinite(value) || value <= -109206.0 || value >= 2958466.0) return false;
  Word year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  t = SYSTEMTIME{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wDayOfWeek = static_cast<WORD>(DayOfWeek(value) - 1);
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = msec;
  return true;
}

template <class Call> bool SystemText(Call call, std::string& text) {
  text.clear();
  wchar_t buffer[128];
  int n = call(buffer, static_cast<int>(std::size(buffer)));
  if (n <= 0) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    int needed = call(nullptr, 0);
    if (needed <= 0) return false;
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    n = call(wide.data(), needed);
    if (n <= 0) return false;
    text = WideToUtf8(std::wstring_view(wide.data(), static_cast<size_t>(n - 1)));
    return true;
  }
  text = WideToUtf8(std::wstring_view(buffer, static_cast<size_t>(n - 1)));
  return true;
}

// The short date picture of a thread locale (LOCALE_SSHORTDATE), kept:
// asking GetDateFormatW for each text costs about a microsecond under Wine,
// and a table shows a date column row after row. A picture of day, month
// and year numbers with other characters between them, in the Gregorian
// calendar, is written here as the system writes it; any other picture
// (names of days or months, eras, quoted text, other calendars) leaves the
// text to the system. The picture is read again for another locale and
// after ForgetLocaleTexts (the user may have changed it). Nothing here owns
// heap memory, so nothing of it runs at exit.
class TKeptDatePicture {
public:
  // The date of `t` as the picture of `locale` writes it, or false where
  // the system has to write it.
  bool Write(LCID locale, const SYSTEMTIME& t, std::string& text) {
    char picture[sizeof FPicture];
    size_t length;
    {
      std::lock_guard guard(FLock);
      if (FRead != FGeneration || FLocale != locale) Read(locale);
      if (!FNumeric) return false;
      length = FLength;
      std::memcpy(picture, FPicture, length);
    }
    text.clear();
    for (size_t i = 0; i < length;) {
      const char c = picture[i];
      const size_t run = RunAt({picture, length}, i);
      if (c == 'd') AppendNumber(text, t.wDay, run);
      else if (c == 'M') AppendNumber(text, t.wMonth, run);
      else if (c == 'y') AppendNumber(text, run == 2 ? t.wYear % 100 : t.wYear, run == 2 ? 2 : 4);
      else text.append(picture + i, run);
      i += run;
    }
    return true;
  }
  void Forget() {
    std::lock_guard guard(FLock);
    ++FGeneration;
  }

private:
  // How many times the character at `i` stands there in a row.
  static size_t RunAt(std::string_view picture, size_t i) {
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == picture[i]) ++run;
    return run;
  }
  static void AppendNumber(std::string& text, unsigned value, size_t digits) {
    char buffer[8];
    int n = 0;
    do buffer[n++] = static_cast<char>('0' + value % 10), value /= 10;
    while (value != 0);
    while (static_cast<size_t>(n) < digits) buffer[n++] = '0';
    while (n > 0) text += buffer[--n];
  }
  // Whether the picture holds only d, dd, M, MM, yy and yyyy besides
  // characters that are no letters or quotes.
  static bool IsNumeric(std::string_view picture) {
    for (size_t i = 0; i < picture.size();) {
      const char c = picture[i];
      const size_t run = RunAt(picture, i);
      i += run;
      if (c == 'd' || c == 'M') {
        if (run > 2) return false;
      } else if (c == 'y') {
        if (run != 2 && run != 4) return false;
      } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"') {
        return false;
      }
    }
    return true;
  }
  void Read(LCID locale) {
    FLocale = locale;
    FRead = FGeneration;
    FNumeric = false;
    wchar_t calendar[8] = {};
    if (GetLocaleInfoW(locale, LOCALE_ICALENDARTYPE, calendar, 8) <= 0 || std::wstring_view(calendar) != L"1") return;
    wchar_t wide[64] = {};
    const int n = GetLocaleInfoW(locale, LOCALE_SSHORTDATE, wide, 64);
    if (n <= 1) return;
    const std::string picture = WideToUtf8(std::wstring_view(wide, static_cast<size_t>(n - 1)));
    if (picture.size() > sizeof FPicture || !IsNumeric(picture)) return;
    std::memcpy(FPicture, picture.data(), picture.size());
    FLength = static_cast<unsigned char>(picture.size());
    FNumeric = true;
  }

  std::mutex FLock;
  LCID FLocale = 0;
  uint32_t FGeneration = 1;
  uint32_t FRead = 0;  // the generation the kept picture was read in
  bool FNumeric = false;
  unsigned char FLength = 0;
  char FPicture[96] = {};
};

TKeptDatePicture& KeptDatePicture() {
  static TKeptDatePicture picture;
  return picture;
}

class TSystemLocale : public TLocaleService {
public:
  TLocaleFacts Facts() override {
    TLocaleFacts d;
    TLocaleFacts f;
    LCID id = GetThreadLocale();
    f.FarEast = GetSystemMetrics(SM_DBCSENABLED) != 0;
    f.MiddleEast = GetSystemMetrics(SM_MIDEASTENABLED) != 0;
    f.ShortDateOrder = LocaleInt(id, LOCALE_IDATE, d.ShortDateOrder, 0, 2);
    f.ShortDatePicture = LocaleString(id, LOCALE_SSHORTDATE, d.ShortDatePicture);
    f.TimePicture = LocaleString(id, LOCALE_STIMEFORMAT, d.TimePicture);
    f.DateSeparator = LocaleString(id, LOCALE_SDATE, d.DateSeparator);
    f.TimeSeparator = LocaleString(id, LOCALE_STIME, d.TimeSeparator);
    return f;
  }
  bool DateText(double value, std::string& text) override {
    SYSTEMTIME t;
    text.clear();
    if (!ToSystemTime(value, t)) return false;
    const LCID locale = GetThreadLocale();
    if (KeptDatePicture().Write(locale, t, text)) return true;
    return SystemText([&](wchar_t* out, int size) { return GetDateFormatW(locale, 0, &t, nullptr, out, size); }, text);
  }
  bool TimeText(double value, std::string& text) override {
    SYSTEMTIME t;
    text.clear();
    if (!ToSystemTime(value, t)) return false;
    return SystemText([&](wchar_t* out, int size) { return GetTimeFormatW(GetThreadLocale(), 0, &t, nullptr, out, size); },
                      text);
  }
};

TLocaleService* currentLocale = nullptr;

TLocaleService& SystemLocale() {
  static TSystemLocale locale;
  return locale;
}

} // namespace

void ForgetLocaleTexts() { KeptDatePicture().Forget(); }

template <> TLocaleService& Service<TLocaleService>() { return currentLocale ? *currentLocale : SystemLocale(); }

template <> TLocaleService* SetService<TLocaleService>(TLocaleService* replacement) {
  TLocaleService* previous = currentLocale;
  currentLocale = replacement;
  return previous;
}

bool TFakeLocale::DateText(double value, std::string& text) {
  text = Refuse ? std::string() : FormatDateTime(DateFormat, value, Names);
  return !Refuse;
}

bool TFakeLocale::TimeText(double value, std::string& text) {
  text = Refuse ? std::string() : FormatDateTime(TimeFormat, value, Names);
  return !Refuse;
}
