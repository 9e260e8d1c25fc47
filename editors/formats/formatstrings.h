// The smart date words, texts a translation may replace; read them through
// cxGetResourceString every time they are needed.
#pragma once

#include "platform/rtl/resstrings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

RESOURCESTRING(cxSDateToday, "today")
RESOURCESTRING(cxSDateYesterday, "yesterday")
RESOURCESTRING(cxSDateTomorrow, "tomorrow")
RESOURCESTRING(cxSDateSunday, "Sunday")
RESOURCESTRING(cxSDateMonday, "Monday")
RESOURCESTRING(cxSDateTuesday, "Tuesday")
RESOURCESTRING(cxSDateWednesday, "Wednesday")
RESOURCESTRING(cxSDateThursday, "Thursday")
RESOURCESTRING(cxSDateFriday, "Friday")
RESOURCESTRING(cxSDateSaturday, "Saturday")
RESOURCESTRING(cxSDateFirst, "first")
RESOURCESTRING(cxSDateSecond, "second")
RESOURCESTRING(cxSDateThird, "third")
RESOURCESTRING(cxSDateFourth, "fourth")
RESOURCESTRING(cxSDateFifth, "fifth")
RESOURCESTRING(cxSDateSixth, "sixth")
RESOURCESTRING(cxSDateSeventh, "seventh")
RESOURCESTRING(cxSDateBOM, "bom")
RESOURCESTRING(cxSDateEOM, "eom")
RESOURCESTRING(cxSDateNow, "now")

}  // namespace tarnel::editors
