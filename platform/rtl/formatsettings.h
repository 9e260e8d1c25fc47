// Format settings: separators, date and time formats, currency, month and
// day names. One process-wide instance read from the locale at start-up and
// replaceable by tests; every routine also takes an explicit instance.
#pragma once

#include <array>
#include <string>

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
