// Format settings: separators, date and time formats, currency, month and
// day names. One process-wide instance read from the locale at start-up and
// replaceable by tests; every routine also takes an explicit instance.
#pragma once

#include <array>
#include <string>

#include "platform/rtl/services.h"

struct TFormatSettings {
  unsigned char CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  unsigned char NegCurrFormat = 0;    // 0..15 as the locale defines them
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  unsigned char CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  std::string CurrencyString = "$";
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  // Index 0 is Sunday, as DayOfWeek counts from 1 = Sunday.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  unsigned short TwoDigitYearCenturyWindow = 50;
  // The locale's first day of the week: 0 = Monday .. 6 = Sunday.
  unsigned char FirstDayOfWeek = 6;
};

// The process-wide settings the routines without an explicit instance use.
TFormatSettings& FormatSettings();
// Settings of a locale (0 = the user's default), read through GetLocaleInfoW.
TFormatSettings GetLocaleFormatSettings(unsigned long lcid = 0);
// Re-reads the process-wide settings from the user's locale.
void GetFormatSettings();

// Swaps in settings for a scope and restores the previous ones after (tests).
class TFormatSettingsOverride {
public:
  explicit TFormatSettingsOverride(const TFormatSettings& replacement);
  ~TFormatSettingsOverride();
  TFormatSettingsOverride(const TFormatSettingsOverride&) = delete;
  TFormatSettingsOverride& operator=(const TFormatSettingsOverride&) = delete;

private:
  TFormatSettings FSaved;
};

// What the system's locale says, as the system says it: for text that must
// read as other programs on the machine show it, and for the script facts
// that change how text is handled.
struct TLocaleFacts {
  // SM_DBCSENABLED: the system handles double-byte (far-east) scripts.
  bool FarEast = false;
  // SM_MIDEASTENABLED: the system handles right-to-left (Middle-East) scripts.
  bool MiddleEast = false;
  // LOCALE_IDATE: 0 month-day-year, 1 day-month-year, 2 year-month-day.
  int ShortDateOrder = 0;
  // LOCALE_SSHORTDATE and LOCALE_STIMEFORMAT in the system's own picture
  // letters (d, M, y, g; h, H, m, s, t), not translated into ours.
  std::string ShortDatePicture = "M/d/yyyy";
  std::string TimePicture = "h:mm:ss tt";
  // LOCALE_SDATE and LOCALE_STIME, whole (they may be longer than one character).
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
};

// The locale seam: the facts above and the system's own date and time
// texts of the thread's locale. The default asks the system every time (the
// user may change the locale while the program runs).
class TLocaleService {
public:
  virtual ~TLocaleService() = default;
  virtual TLocaleFacts Facts() = 0;
  // The date part of a date-time (days since 1899-12-30) in the short date
  // form (GetDateFormatW without a picture), and the time of day in the
  // time form (GetTimeFormatW). False, with an empty text, when the system
  // cannot format the value (a year it does not take).
  virtual bool DateText(double value, std::string& text) = 0;
  virtual bool TimeText(double value, std::string& text) = 0;
};

// The system locale keeps what it read of the locale's date formats; a
// change of the user's settings (WM_SETTINGCHANGE) may change them, so the
// window procedure has them forgotten.
void ForgetLocaleTexts();

template <> TLocaleService& Service<TLocaleService>();
template <> TLocaleService* SetService<TLocaleService>(TLocaleService*);

// A locale a test describes, for the lifetime of the object. The texts are
// made with FormatDateTime from DateFormat and TimeFormat (our directives)
// and the month and day names of Names: English unless the test gives a
// locale's own (GetLocaleFormatSettings lists them as the system does).
class TFakeLocale : public TLocaleService {
public:
  TFakeLocale() : FGuard(*this) {}
  TLocaleFacts Facts() override { return Values; }
  bool DateText(double value, std::string& text) override;
  bool TimeText(double value, std::string& text) override;

  TLocaleFacts Values;
  std::string DateFormat = "dd.mm.yyyy";
  std::string TimeFormat = "hh:nn:ss";
  TFormatSettings Names;
  // Answer as the system does for a value it cannot format.
  bool Refuse = false;

private:
  TServiceOverride<TLocaleService> FGuard;
};
