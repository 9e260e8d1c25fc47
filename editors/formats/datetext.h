// Date text of the date and time editors: the null date, smart date words
// ("today", "tomorrow + 2", "eom", weekday names ...), text to date and
// back under the regional settings, and the typing mask of dates.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// The date-time value that stands for no date.
constexpr TDateTime cxNullDate = -700000.0;

// A smart date word at the start of the text (any letter case), with an
// optional "+ n" or "- n" days after it. False, leaving `date` alone, when
// the text starts with no word.
bool cxSmartTextToDate(const std::string& text, TDateTime& date);
// A smart date, else the date text read under the regional settings.
// False with the null date for an empty or unreadable text; with the
// platform's date formats an unreadable text raises EConvertError.
bool cxTextToDate(const std::string& text, TDateTime& date);
// A text in one of the forms the editors write dates in (the short date
// format, the controller's editing formats), read as that form says:
// weekday and month names, words glued to them, marks between the numbers.
// False where the text is in none of them (the platform's own formats in
// use included: the caller's conversion reads then).
bool cxReadEditorDateText(const std::string& text, TDateTime& date);
// The system's short date text, with its time text when the time is not
// midnight; empty for the null date.
std::string cxDefaultDateTimeToText(TDateTime date);
// With `useEditFormat` the controller's editing format (short months).
std::string cxDateToText(TDateTime date, bool useEditFormat);
// The variant conversion (numbers apart by the date separator or blanks,
// month names, an optional time) or the platform's date conversion; False
// with the null date when the text is no date.
bool cxTryStrToDate(const std::string& text, bool useVariantConversion, TDateTime& date);
// The regular-expression mask of dates, with the smart date words as a
// second alternative when `smartInput`. The mask follows the format
// controller's editing format whatever `dateFormat` says, so that every
// date editor types the same dates.
std::string cxGetDateRegExprMask(const std::string& dateFormat, bool smartInput);

}  // namespace tarnel::editors
