// TIMESTAMP [WITH [LOCAL] TIME ZONE] and INTERVAL values: the text the
// database file holds, their text forms, rounding and comparison. The
// session and database time zone is UTC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "values/oradate.h"
#include "values/oratype.h"

namespace ocisub {

struct OraTimestamp {
  OraDate date;        // the local date and time in `zone`
  uint32_t nanos = 0;  // fractional seconds
  int zone = 0;        // minutes east of UTC

  // Stored forms: TIMESTAMP "[-]YYYY-MM-DD HH:MI:SS.nnnnnnnnn" (local time);
  // WITH TIME ZONE the UTC instant then " +HH:MM", the value's zone; WITH
  // LOCAL TIME ZONE the UTC instant. All sort as their instants do. A
  // DATE's stored form reads as a time stamp too.
  static bool ParseStorage(std::string_view text, OraTimestamp& out);
  std::string ToStorage(OraTypeCode kind) const;

  // The same instant in another zone.
  OraTimestamp AtZone(int minutes) const;
  // The fraction rounded to `digits` digits (carried into the seconds).
  OraTimestamp Rounded(int digits) const;
  int Compare(const OraTimestamp& other) const;
  DateTimeParts Parts() const { return DateTimeParts{date, nanos, zone, true}; }
  static OraTimestamp FromParts(const DateTimeParts& parts, int defaultZone);

  // Now: in UTC, or the server's local time with its offset.
  static OraTimestamp Now(bool local);
};

// A valid zone offset text: "+HH:MM", "-HH:MM", "UTC", "GMT" or "Z";
// ORA-01882 otherwise, ORA-01874 past the hours a zone may have.
int ParseZone(std::string_view text);

struct OraInterval {
  bool yearMonth = true;
  int64_t months = 0;  // YEAR TO MONTH
  int64_t nanos = 0;   // DAY TO SECOND

  // "+YY-MM" and "+DD HH:MI:SS.ffffff", the leading field padded to
  // `leading` digits; ORA-01873 when it has more.
  std::string ToText(int leading, int fsPrecision) const;
  // "[+|-]Y[-M]" and "[+|-]D [HH[:MI[:SS[.f]]]]" (or "HH:MI:SS[.f]");
  // ORA-01867 for anything else.
  static OraInterval Parse(std::string_view text, bool yearMonth);
  // ORA-01873 when the leading field needs more than `leading` digits.
  void CheckLeading(int leading) const;
  OraInterval Rounded(int fsPrecision) const;
  int Compare(const OraInterval& other) const;
};

}  // namespace ocisub
