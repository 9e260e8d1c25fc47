// Date text: keywords (TODAY, MONDAY, BOM, NOW ... with an optional day
// offset), any date text to a date, dates to the locale's text, and the
// date editor's default mask and editing format.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/datetime.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// The date that stands for no date in every editor and popup.
constexpr TDateTime dxNullDate = -700000;

// Consulted by dxParseDateKeyword when no keyword matches; empty by default.
using TdxDateTextHook = std::function<bool(const std::string& text, TDateTime& date)>;
TdxDateTextHook& dxDateTextHook();
// True makes the date routines use the platform's StrToDateTime and
// DateTimeToStr instead of the variant conversion and the locale's texts.
bool& dxPlatformDateConversion();

// The keywords in order: TODAY, YESTERDAY, TOMORROW, SUNDAY..SATURDAY,
// FIRST..SEVENTH, BOM, EOM, NOW. Loaded from the library's texts by its
// start-up step (or on first use), released by its shut-down step.
namespace dxDateKeyword {
enum Index { Today, Yesterday, Tomorrow, Sunday, Saturday = Sunday + 6, First, Seventh = First + 6, Bom, Eom, Now,
             Count };
}
const std::string& dxDateKeywordText(int index);
void dxLoadDateKeywords();
void dxFreeDateKeywords();

// The edit mask of the locale's short date format: "!", 99 for one- and
// two-letter day, month and year runs, 9999 for longer years, lll for
// longer day and month runs, other characters as literals, then ";1; ".
std::string dxDefaultDateEditMask();
// Cuts the first run of more than three month letters to three.
void dxShortenMonthFormat(std::string& format);
// The display format while editing: single day and month letters doubled.
std::string dxDateEditFormat();
// Whether a date lies in the years 1..9999 every date routine handles.
bool dxIsDateInRange(TDateTime date);
// A whole day and a time of day as one value: before 1899-12-30 the time
// is subtracted, since the fraction counts forward from the day there too.
inline TDateTime dxCombineDateTime(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }
// A keyword at the start of `text` (ignoring case), with an optional
// "+ n" or "- n" days after it; else the hook decides. False when neither,
// and for an offset that leaves the years 1..9999; `date` changes only
// with true.
bool dxParseDateKeyword(const std::string& text, TDateTime& date);
// Any date text to a date: a keyword, the platform's reading of the
// locale's dates, or the editing format's own fields (month names
// included); false for an empty or unreadable text, never an exception.
bool dxTextToDate(const std::string& text, TDateTime& date);
// The locale's date text, with its time text when the time is not midnight;
// empty for the null date.
std::string dxDateTimeToText(TDateTime date);
// The text a date editor shows: the editing format when `useFormat`.
std::string dxDateToEditText(bool useFormat, TDateTime date);

}  // namespace tarnel::inplace
