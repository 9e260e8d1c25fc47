// The two regional settings the formats tests inject: the defaults
// (month/day/year with "/") and a Ukrainian locale (day.month.year with
// Ukrainian month names, the hryvnia after the number).
#pragma once

#include "platform/rtl/formatsettings.h"

inline TFormatSettings EnglishSettings() { return TFormatSettings{}; }

inline TFormatSettings UkrainianSettings() {
  TFormatSettings s;
  s.CurrencyString = "грн.";
  s.CurrencyFormat = 3;
  s.CurrencyDecimals = 2;
  s.ThousandSeparator = ' ';
  s.DecimalSeparator = ',';
  s.DateSeparator = '.';
  s.TimeSeparator = ':';
  s.ShortDateFormat = "dd.mm.yyyy";
  s.LongDateFormat = "d mmmm yyyy";
  s.ShortTimeFormat = "h:nn";
  s.LongTimeFormat = "h:nn:ss";
  s.TimeAMString = "дп";
  s.TimePMString = "пп";
  s.ShortMonthNames = {"січ", "лют", "бер", "кві", "тра", "чер", "лип", "сер", "вер", "жов", "лис", "гру"};
  s.LongMonthNames = {"січень", "лютий",    "березень", "квітень", "травень",  "червень",
                      "липень", "серпень", "вересень", "жовтень", "листопад", "грудень"};
  s.FirstDayOfWeek = 0;  // Monday
  return s;
}
