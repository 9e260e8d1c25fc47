// Time stamps and intervals between their stored forms and text in the
// session's NLS formats.
#pragma once

#include <string>
#include <string_view>

#include "values/oratimestamp.h"

namespace ocisub {

class Session;

// NLS_TIMESTAMP_FORMAT, or NLS_TIMESTAMP_TZ_FORMAT for WITH TIME ZONE.
std::string TimestampFormat(OraTypeCode kind, Session& session);

// A stored time stamp or DATE, or a text in the session's format for `kind`
// (`model` when given); the value in its own zone (UTC when none is named).
OraTimestamp ReadTimestamp(std::string_view text, OraTypeCode kind, Session& session, std::string_view model = {});

// The text of a stored time stamp of `kind` in the session's format (or
// `model`), fractions to `fsPrecision` digits; WITH LOCAL TIME ZONE shows
// the session's zone.
std::string ShowTimestamp(std::string_view stored, OraTypeCode kind, int fsPrecision, Session& session,
                          std::string_view model = {});

// An interval kept as an integer: months (YEAR TO MONTH) or nanoseconds.
OraInterval IntervalOf(int64_t stored, bool yearMonth);
inline int64_t StoredInterval(const OraInterval& i) { return i.yearMonth ? i.months : i.nanos; }

}  // namespace ocisub
