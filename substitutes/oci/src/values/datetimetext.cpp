// Time stamps and intervals as session text.
#include "values/datetimetext.h"

#include "database/session.h"

namespace ocisub {

// Converts between stored time stamps and text, taking the format from a given model or else from
// the session by kind; the stored form is tried before any text format. Intervals are tagged
// integers of months or nanoseconds.
std::string TimestampFormat(OraTypeCode kind, Session& session) {
  return session.Nls(kind == OraTypeCode::TimestampTz ? "NLS_TIMESTAMP_TZ_FORMAT" : "NLS_TIMESTAMP_FORMAT");
}

OraTimestamp ReadTimestamp(std::string_view text, OraTypeCode kind, Session& session, std::string_view model) {
  OraTimestamp t;
  // Only without a model can the stored form win; a given model always sends the text through
  // ParseDateTime.
  if (model.empty() && OraTimestamp::ParseStorage(text, t)) return t;
  std::string format = model.empty() ? TimestampFormat(kind, session) : std::string(model);
  return OraTimestamp::FromParts(ParseDateTime(text, format, true), 0);
}

std::string ShowTimestamp(std::string_view stored, OraTypeCode kind, int fsPrecision, Session& session,
                          std::string_view model) {
  OraTimestamp t;
  // Text that does not parse as a stored form comes back unchanged.
  if (!OraTimestamp::ParseStorage(stored, t)) return std::string(stored);
  if (kind == OraTypeCode::TimestampLtz) t = t.AtZone(0);
  std::string format = model.empty() ? TimestampFormat(kind, session) : std::string(model);
  return FormatDateTime(t.Parts(), format, fsPrecision, true);
}

OraInterval IntervalOf(int64_t stored, bool yearMonth) {
  OraInterval i;
  i.yearMonth = yearMonth;
  (yearMonth ? i.months : i.nanos) = stored;
  return i;
}

}  // namespace ocisub
