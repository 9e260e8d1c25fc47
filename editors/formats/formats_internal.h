// What the format controller and the date texts share inside the room.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Equal texts in any letter case, Cyrillic included.
inline bool cxSameLetters(std::string_view a, std::string_view b) { return AnsiUpperCase(a) == AnsiUpperCase(b); }

// The regular-expression mask of dates for an editing format (see
// cxGetDateRegExprMask), optionally with the smart date words.
std::string cxBuildDateRegExprMask(const std::string& editFormat, bool smartInput);

// Reads a date as users type it: two or three parts apart by the date
// separator or blanks, in the order of the short date format, where a month
// may be written by its long or short name; an optional closing separator
// and time; or a time alone (day 0). False when the text is no date.
bool cxReadDateText(std::string_view text, const TFormatSettings& settings, TDateTime& value);

// Reads a date written in `format` (FormatDateTime's date letters): its
// numbers, day and month names and literals in the format's order, then an
// optional time after a blank. What the editors write for a date reads
// back this way whatever the format holds, names and weekdays included.
bool cxReadFormattedDateText(std::string_view text, const std::string& format, const TFormatSettings& settings,
                             TDateTime& value);

}  // namespace tarnel::editors
