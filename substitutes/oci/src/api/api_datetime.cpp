// Exported: OCIDateTime and OCIInterval functions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "api/api_internal.h"
#include "api/api_values_internal.h"
#include "values/datetimetext.h"
#include "platform/oci/ociapi.h"
#include "values/oranumber.h"
#include "database/session.h"

using namespace ocisub;

namespace {

// Default formats without a session, as a new session has them.
const char* const kTimestampFormat = "DD-MON-RR HH.MI.SSXFF AM";
// Differs from the plain format by the zone at the end. DefaultFormat picks it for TIMESTAMP WITH
// TIME ZONE alone; the local time zone kind uses the plain one.
const char* const kTimestampTzFormat = "DD-MON-RR HH.MI.SSXFF AM TZR";

// Turns a descriptor pointer from the caller into the handle behind it. All three timestamp types
// share one handle class, and the cast is valid only after the type test. The result is a
// reference, so assigning to its value changes the caller's descriptor.
DateTimeHandle& DateTime(const void* p) {
  Handle* h = LookupHandle(p);
  if (!h || (h->type != OCI_DTYPE_TIMESTAMP && h->type != OCI_DTYPE_TIMESTAMP_TZ && h->type != OCI_DTYPE_TIMESTAMP_LTZ))
    Raise(1084);
  return *static_cast<DateTimeHandle*>(h);
}

// The same lookup for intervals. Both interval types share a class, and value.yearMonth tells
// whether the months or the nanoseconds count.
IntervalHandle& Interval(const void* p) {
  Handle* h = LookupHandle(p);
  if (!h || (h->type != OCI_DTYPE_INTERVAL_YM && h->type != OCI_DTYPE_INTERVAL_DS)) Raise(1084);
  return *static_cast<IntervalHandle*>(h);
}

// The session behind `hndl` when it is a session handle that is logged on.
Session* SessionOf(const void* hndl) {
  // Gives null for a session handle that has no session yet, so callers can fall back to defaults.
  // The pointer is borrowed: the handle keeps ownership, and it must not be kept beyond the call.
  SessionHandle* ses = CheckHandle<SessionHandle>(hndl, OCI_HTYPE_SESSION);
  return ses && ses->session ? ses->session.get() : nullptr;
}

std::string DefaultFormat(const void* hndl, OraTypeCode kind) {
  // A logged-on session decides the format by its own settings; the constants above serve only
  // when hndl is something else.
  if (Session* s = SessionOf(hndl)) return TimestampFormat(kind, *s);
  return kind == OraTypeCode::TimestampTz ? kTimestampTzFormat : kTimestampFormat;
}

std::string Text(const OraText* p, size_t length) {
  // A null pointer counts as empty text whatever the length says. Otherwise exactly length bytes
  // are taken, zero bytes included.
  return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
}

void CheckLanguage(const OraText* lang, size_t length) {
  // An absent language name is accepted, and letter case does not matter. Any name but these two
  // raises an error rather than being ignored.
  std::string l = ToUpperAscii(Text(lang, length));
  if (!l.empty() && l != "AMERICAN" && l != "ENGLISH") Raise(12705);
}

// A plain TIMESTAMP keeps no zone; WITH LOCAL TIME ZONE shows the
// session's zone, which is UTC.
OraTimestamp AsKind(OraTimestamp t, OraTypeCode kind) {
  // Dropping the zone leaves the clock reading alone, while the local kind moves it to UTC: 10:00
  // +02:00 becomes 10:00 as a plain TIMESTAMP but 08:00 as a local one. A value WITH TIME ZONE
  // passes through unchanged.
  if (kind == OraTypeCode::Timestamp) t.zone = 0;
  else if (kind == OraTypeCode::TimestampLtz) t = t.AtZone(0);
  return t;
}

// 64 bits wide on purpose, so that products such as 86400 * kNanosPerSecond are not computed in a
// 32-bit int.
constexpr int64_t kNanosPerSecond = 1000000000;

// An instant as whole seconds since a fixed day and the nanoseconds after.
struct Instant {
  // May be negative for early dates. The nanoseconds then still count forward from this second,
  // staying within 0 to 999,999,999, which is the form Shifted restores after a move.
  int64_t seconds = 0;
  int64_t nanos = 0;
};

Instant InstantOf(const OraTimestamp& t) {
  // Going to UTC first makes values from different zones comparable. The parts are then added up:
  // day number 1 at 01:00:00 gives 86400 + 3600 = 90000 seconds.
  OraTimestamp utc = t.AtZone(0);
  const OraDate& d = utc.date;
  return {d.DayNumber() * 86400 + d.hour * 3600 + d.minute * 60 + d.second, static_cast<int64_t>(utc.nanos)};
}

// The instant moved by `nanos`, in the zone `t` had.
OraTimestamp Shifted(const OraTimestamp& t, int64_t nanos) {
  Instant i = InstantOf(t);
  // Division and remainder both truncate towards zero, so a negative shift gives two negative
  // parts. Moving 10.2 s by -1.5 s gives 9 s and -300,000,000 ns, which the borrow below turns
  // into 8 s and 700,000,000 ns. Both parts are under a second in size, so one carry or borrow is
  // enough.
  i.seconds += nanos / kNanosPerSecond;
  i.nanos += nanos % kNanosPerSecond;
  if (i.nanos < 0) {
    i.nanos += kNanosPerSecond;
    --i.seconds;
  } else if (i.nanos >= kNanosPerSecond) {
    i.nanos -= kNanosPerSecond;
    ++i.seconds;
  }
  // Division rounded down, so that rest is never negative. Second -1 belongs to day -1 with 86399
  // seconds left, which is 23:59:59; plain division would give day 0 and a negative time.
  int64_t day = i.seconds >= 0 ? i.seconds / 86400 : -((-i.seconds + 86399) / 86400);
  int64_t rest = i.seconds - day * 86400;
  OraTimestamp utc;
  utc.date = OraDate::FromDayNumber(day);
  utc.date.hour = static_cast<int>(rest / 3600);
  utc.date.minute = static_cast<int>(rest % 3600 / 60);
  utc.date.second = static_cast<int>(rest % 60);
  utc.nanos = static_cast<uint32_t>(i.nanos);
  // The moved date may have left the range of valid dates, so it is checked before it is turned
  // back to the zone of t.
  utc.date.Validate();
  return utc.AtZone(t.zone);
}

// Months added as interval arithmetic does it: the day stays, and a day
// the target month lacks is ORA-01839 (unlike ADD_MONTHS).
OraTimestamp MonthsAdded(const OraTimestamp& t, int64_t months) {
  // 120000 months are 10000 years, more than a move between valid dates calls for. The test also
  // has to come before the cast to int below.
  if (months > 120000 || months < -120000) Raise(1841);
  OraTimestamp out = t;
  out.date = t.date.AddMonths(static_cast<int>(months));
  // AddMonths may change the day. For 31 January plus one month, day 31 is beyond the end of
  // February, so the call fails. If the target month does have the day, as when 30 April was taken
  // to the last of May, the original day is put back.
  if (out.date.day != t.date.day) {
    if (t.date.day > out.date.LastDay().day) Raise(1839);
    out.date.day = t.date.day;
  }
  return out;
}

OraTimestamp WithInterval(const OraTimestamp& t, const OraInterval& i, int sign) {
  // sign is 1 to add and -1 to subtract, so both operations share this path. The kind of interval
  // decides whether calendar months or a fixed span of time is applied.
  return i.yearMonth ? MonthsAdded(t, sign * i.months) : Shifted(t, sign * i.nanos);
}

// The interval arithmetic's factor or divisor as a long double: NUMBER's
// 38 digits are more than an interval's nanoseconds need.
long double Factor(OCINumber* n) { return std::strtold(ReadNumber(n, "2").ToText('.').c_str(), nullptr); }

// An interval's value checked against the range its kind holds (nine
// digits of years or days), rounded to whole months or nanoseconds.
OraInterval IntervalValue(bool yearMonth, long double amount) {
  OraInterval out;
  out.yearMonth = yearMonth;
  long double limit = yearMonth ? 999999999.0L * 12 + 11 : (999999999.0L * 86400 + 86399) * kNanosPerSecond;
  // Written as a negated test so that NaN fails it too, since comparisons with NaN are false. For
  // months the limit is 999999999 * 12 + 11 = 11,999,999,999, and it applies equally to negative
  // intervals.
  if (!(amount <= limit && amount >= -limit)) Raise(1873);
  if (yearMonth) out.months = static_cast<int64_t>(amount);  // a fraction of a month is dropped
  else out.nanos = static_cast<int64_t>(std::llroundl(amount));
  return out;
}

}  // namespace

extern "C" {

OCIAPI sword OCIDateTimeConstruct(dvoid*, OCIError* err, OCIDateTime* datetime, sb2 year, ub1 month, ub1 day,
                                  ub1 hour, ub1 min, ub1 sec, ub4 fsec, OraText* timezone, size_t timezone_length) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    DateTimeHandle& d = DateTime(datetime);
    OraTimestamp t;
    t.date = OraDate{year, month, day, hour, min, sec};
    // The parts are checked before anything is stored, and the descriptor is assigned last, so a
    // refused date, fraction or zone leaves the old value in place.
    t.date.Validate();
    if (fsec >= kNanosPerSecond) Raise(1880);
    t.nanos = fsec;
    // The length given may include a terminator. Trailing zero bytes are removed, so that "+02:00"
    // followed by one is still read as a zone.
    std::string zone = Text(timezone, timezone_length);
    while (!zone.empty() && zone.back() == '\0') zone.pop_back();
    // A plain TIMESTAMP does not look at the zone text at all, so not even a malformed one is an
    // error there.
    if (d.Kind() != OraTypeCode::Timestamp && !zone.empty()) t.zone = ParseZone(zone);
    // The local kind is stored in UTC: 10:00 with zone "+02:00" is kept as 08:00.
    d.value = d.Kind() == OraTypeCode::TimestampLtz ? t.AtZone(0) : t;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeGetDate(dvoid*, OCIError* err, const OCIDateTime* datetime, sb2* year, ub1* month, ub1* day) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& t = DateTime(datetime).value;
    // All three pointers are tested before the first write, so the caller never gets half a date.
    // The parts are those of the value's own zone, not UTC.
    if (!year || !month || !day) Raise(1084);
    *year = static_cast<sb2>(t.date.year);
    *month = static_cast<ub1>(t.date.month);
    *day = static_cast<ub1>(t.date.day);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeGetTime(dvoid*, OCIError* err, OCIDateTime* datetime, ub1* hour, ub1* min, ub1* sec,
                                ub4* fsec) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& t = DateTime(datetime).value;
    // As with the date, nothing is written unless every pointer is there. The fraction is handed
    // over in nanoseconds.
    if (!hour || !min || !sec || !fsec) Raise(1084);
    *hour = static_cast<ub1>(t.date.hour);
    *min = static_cast<ub1>(t.date.minute);
    *sec = static_cast<ub1>(t.date.second);
    *fsec = t.nanos;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeGetTimeZoneOffset(dvoid*, OCIError* err, const OCIDateTime* datetime, sb1* hour, sb1* min) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& t = DateTime(datetime).value;
    // The zone is an offset in minutes. Division and remainder keep its sign, so -330 gives -5
    // hours and -30 minutes; a caller must read both parts with their signs.
    if (!hour || !min) Raise(1084);
    *hour = static_cast<sb1>(t.zone / 60);
    *min = static_cast<sb1>(t.zone % 60);
    return OCI_SUCCESS;
  });
}

// Values carry their zone as an offset, so the name is the offset's text
// ("+05:30", "-08:00").
OCIAPI sword OCIDateTimeGetTimeZoneName(dvoid*, OCIError* err, const OCIDateTime* datetime, ub1* buf, ub4* buflen) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& t = DateTime(datetime).value;
    if (!buf || !buflen) Raise(1084);
    // The sign is split off and printed once. For an offset of -30 minutes the hour part is 0 and
    // could not carry it, yet the text must read "-00:30".
    int minutes = t.zone < 0 ? -t.zone : t.zone;
    char text[16];
    int n = std::snprintf(text, sizeof text, "%c%02d:%02d", t.zone < 0 ? '-' : '+', minutes / 60, minutes % 60);
    // buflen is the room on entry and the text's length on return. The text takes six characters,
    // so a smaller buffer is an error and stays untouched. The terminator is written only if there
    // is room left and is not counted.
    if (static_cast<ub4>(n) > *buflen) Raise(1877);
    std::memcpy(buf, text, static_cast<size_t>(n));
    if (static_cast<ub4>(n) < *buflen) buf[n] = 0;
    *buflen = static_cast<ub4>(n);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeToText(dvoid* hndl, OCIError* err, const OCIDateTime* date, const OraText* fmt,
                               ub1 fmt_length, ub1 fsprec, const OraText* lang_name, size_t lang_length,
                               ub4* buf_size, OraText* buf) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const DateTimeHandle& d = DateTime(date);
    // A null buffer is tolerated only together with a size of 0.
    if (!buf_size || (!buf && *buf_size)) Raise(1084);
    if (fsprec > 9) Raise(30088);
    CheckLanguage(lang_name, lang_length);
    // A null or empty format falls back to the default for the descriptor's kind, taken from the
    // session if there is one.
    std::string model = fmt && fmt_length ? Text(fmt, fmt_length) : DefaultFormat(hndl, d.Kind());
    // A plain TIMESTAMP has no zone to show, so a format that asks for one is refused rather than
    // printed as zero.
    if (d.Kind() == OraTypeCode::Timestamp && model.find("TZ") != std::string::npos) Raise(1821);
    std::string text = FormatDateTime(d.value.Parts(), model, fsprec, true);
    // Checked before copying, so a short buffer never receives part of the text. On success
    // buf_size changes from the room available to the length used, without the terminator.
    if (text.size() > *buf_size) Raise(1877);
    std::memcpy(buf, text.data(), text.size());
    if (text.size() < *buf_size) buf[text.size()] = 0;
    *buf_size = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeFromText(dvoid* hndl, OCIError* err, const OraText* date_str, size_t dstr_length,
                                 const OraText* fmt, ub1 fmt_length, const OraText* lang_name, size_t lang_length,
                                 OCIDateTime* datetime) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    DateTimeHandle& d = DateTime(datetime);
    if (!date_str) Raise(1084);
    CheckLanguage(lang_name, lang_length);
    // The format is chosen as in OCIDateTimeToText, so text written with the defaults is read back
    // under the same model.
    std::string model = fmt && fmt_length ? Text(fmt, fmt_length) : DefaultFormat(hndl, d.Kind());
    DateTimeParts parts = ParseDateTime(Text(date_str, dstr_length), model, true);
    // Assigned only after the text has been parsed, so unreadable text leaves the descriptor as it
    // was. AsKind then fits the value to the target: a zone in the text is dropped for a plain
    // TIMESTAMP and brought to UTC for the local kind.
    d.value = AsKind(OraTimestamp::FromParts(parts, 0), d.Kind());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeAssign(dvoid*, OCIError* err, const OCIDateTime* from, OCIDateTime* to) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& value = DateTime(from).value;
    DateTimeHandle& target = DateTime(to);
    // The descriptors may differ in kind, and the target keeps its own. AsKind works on a copy, so
    // assigning a descriptor to itself is fine too.
    target.value = AsKind(value, target.Kind());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeCompare(dvoid*, OCIError* err, const OCIDateTime* date1, const OCIDateTime* date2,
                                sword* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // The two descriptors need not be of the same kind; each only has to be one of the timestamp
    // types.
    const OraTimestamp& a = DateTime(date1).value;
    const OraTimestamp& b = DateTime(date2).value;
    if (!result) Raise(1084);
    *result = a.Compare(b);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeCheck(dvoid*, OCIError* err, const OCIDateTime* date, ub4* valid) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // Called for its check alone: a pointer that is no timestamp descriptor raises ORA-01084 here.
    DateTime(date);
    if (!valid) Raise(1084);
    *valid = 0;  // every value a descriptor can hold here is valid
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalToText(dvoid*, OCIError* err, const OCIInterval* interval, ub1 lfprec, ub1 fsprec,
                               OraText* buffer, size_t buflen, size_t* resultlen) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& value = Interval(interval).value;
    if (!resultlen || (!buffer && buflen)) Raise(1084);
    // Any precision a ub1 holds: the leading field is padded to it, a
    // fraction beyond nine digits ends in zeros.
    std::string text = value.ToText(lfprec, fsprec);
    // Unlike OCIDateTimeToText, room and length are separate parameters. When the buffer is too
    // small, neither it nor resultlen is written.
    if (text.size() > buflen) Raise(1877);
    std::memcpy(buffer, text.data(), text.size());
    if (text.size() < buflen) buffer[text.size()] = 0;
    *resultlen = text.size();
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalFromText(dvoid*, OCIError* err, const OraText* inpstring, size_t str_len,
                                 OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    IntervalHandle& target = Interval(result);
    if (!inpstring) Raise(1084);
    // The kind of the target decides which form of text Parse expects. An error in the text leaves
    // the earlier value standing.
    target.value = OraInterval::Parse(Text(inpstring, str_len), target.value.yearMonth);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalCheck(dvoid*, OCIError* err, const OCIInterval* interval, ub4* valid) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // Only the descriptor check matters here; the reference returned is not used.
    Interval(interval);
    if (!valid) Raise(1084);
    *valid = 0;  // every value a descriptor can hold here is valid
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalAssign(dvoid*, OCIError* err, const OCIInterval* ininter, OCIInterval* outinter) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& value = Interval(ininter).value;
    IntervalHandle& target = Interval(outinter);
    // The value carries its own yearMonth flag, so copying it across kinds would make the flag
    // disagree with the descriptor's type. This test keeps the two in step.
    if (value.yearMonth != target.value.yearMonth) Raise(1870);
    target.value = value;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalCompare(dvoid*, OCIError* err, OCIInterval* inter1, OCIInterval* inter2, sword* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& a = Interval(inter1).value;
    const OraInterval& b = Interval(inter2).value;
    if (!result) Raise(1084);
    *result = a.Compare(b);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalSetYearMonth(dvoid*, OCIError* err, sb4 yr, sb4 mnth, OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    IntervalHandle& target = Interval(result);
    // Years and months are folded into one count of months, widened to 64 bits before multiplying.
    // The parts may differ in sign: 2 years and -3 months are stored as 21 months.
    if (!target.value.yearMonth) Raise(1870);
    target.value.months = static_cast<int64_t>(yr) * 12 + mnth;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalGetYearMonth(dvoid*, OCIError* err, sb4* yr, sb4* mnth, const OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& value = Interval(result).value;
    if (!value.yearMonth) Raise(1870);
    // Both parts keep the sign of the interval, because division truncates towards zero: -14
    // months are returned as -1 year and -2 months.
    if (!yr || !mnth) Raise(1084);
    *yr = static_cast<sb4>(value.months / 12);
    *mnth = static_cast<sb4>(value.months % 12);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalSetDaySecond(dvoid*, OCIError* err, sb4 dy, sb4 hr, sb4 mm, sb4 ss, sb4 fsec,
                                     OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    IntervalHandle& target = Interval(result);
    if (target.value.yearMonth) Raise(1870);
    // The value is a 64-bit count of nanoseconds, which reaches a little under 106752 days, so the
    // day count is limited to whole days below that.
    if (dy > 106751 || dy < -106751) Raise(1873);
    // Folds the parts from the largest unit down: 1 day, 2 hours, 3 minutes and 4 seconds make
    // 93784 seconds, and a fraction of 5 gives 93,784,000,000,005 nanoseconds. The widening of dy
    // makes the whole chain 64 bits wide.
    target.value.nanos = ((static_cast<int64_t>(dy) * 24 + hr) * 60 + mm) * 60 * kNanosPerSecond +
                         static_cast<int64_t>(ss) * kNanosPerSecond + fsec;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalGetDaySecond(dvoid*, OCIError* err, sb4* dy, sb4* hr, sb4* mm, sb4* ss, sb4* fsec,
                                     const OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& value = Interval(result).value;
    if (value.yearMonth) Raise(1870);
    if (!dy || !hr || !mm || !ss || !fsec) Raise(1084);
    // Splits the total back into units, each part with the sign of the whole. 90061 seconds give 1
    // day, 1 hour, 1 minute and 1 second; -1.5 seconds give -1 second and a fraction of
    // -500,000,000.
    int64_t n = value.nanos;
    int64_t seconds = n / kNanosPerSecond;
    *fsec = static_cast<sb4>(n % kNanosPerSecond);
    *dy = static_cast<sb4>(seconds / 86400);
    *hr = static_cast<sb4>(seconds % 86400 / 3600);
    *mm = static_cast<sb4>(seconds % 3600 / 60);
    *ss = static_cast<sb4>(seconds % 60);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalFromNumber(dvoid*, OCIError* err, OCIInterval* interval, OCINumber* number) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    IntervalHandle& target = Interval(interval);
    // The first byte holds the number's length. It must be at least 1 and no more than kMaxBytes
    // before FromBytes is told to read that many bytes after it.
    if (!number || number->OCINumberPart[0] == 0 || number->OCINumberPart[0] > OraNumber::kMaxBytes) Raise(22060, {"2"});
    // The conversion goes through a double, and what is left below a month or a nanosecond is cut
    // off. For a YEAR TO MONTH target 1.5 becomes 18 months and 0.1 becomes 1 month; for the other
    // kind 1.5 becomes 36 hours.
    double value = OraNumber::FromBytes(number->OCINumberPart + 1, number->OCINumberPart[0]).ToDouble();
    // Years for YEAR TO MONTH, days for DAY TO SECOND.
    if (target.value.yearMonth) target.value.months = static_cast<int64_t>(value * 12);
    else target.value.nanos = static_cast<int64_t>(value * 86400.0 * kNanosPerSecond);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeSysTimeStamp(dvoid*, OCIError* err, OCIDateTime* sys_date) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    DateTimeHandle& target = DateTime(sys_date);
    // The current time is fitted to the target's kind like any assigned value, so the same call
    // serves all three types.
    target.value = AsKind(OraTimestamp::Now(true), target.Kind());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeConvert(dvoid*, OCIError* err, OCIDateTime* indate, OCIDateTime* outdate) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& value = DateTime(indate).value;
    DateTimeHandle& target = DateTime(outdate);
    // The same conversion as in OCIDateTimeAssign: the target's kind decides whether the zone is
    // kept, dropped or moved to UTC.
    target.value = AsKind(value, target.Kind());
    return OCI_SUCCESS;
  });
}

// The difference of two instants, always DAY TO SECOND.
OCIAPI sword OCIDateTimeSubtract(dvoid*, OCIError* err, OCIDateTime* indate1, OCIDateTime* indate2,
                                 OCIInterval* inter) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // Both values are compared as UTC instants, so their zones do not distort the result: 12:00
    // +02:00 minus 09:00 +00:00 is one hour.
    Instant a = InstantOf(DateTime(indate1).value);
    Instant b = InstantOf(DateTime(indate2).value);
    IntervalHandle& target = Interval(inter);
    if (target.value.yearMonth) Raise(1867);
    // The nanosecond difference may be negative and corrects the seconds: 5.2 s minus 3.7 s is 2 s
    // minus 500,000,000 ns, or 1.5 s.
    long double nanos = static_cast<long double>(a.seconds - b.seconds) * kNanosPerSecond + (a.nanos - b.nanos);
    target.value = IntervalValue(false, nanos);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeIntervalAdd(dvoid*, OCIError* err, OCIDateTime* datetime, OCIInterval* inter,
                                    OCIDateTime* outdatetime) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& value = DateTime(datetime).value;
    const OraInterval& amount = Interval(inter).value;
    DateTimeHandle& target = DateTime(outdatetime);
    // The sum is computed in the zone of the source and only then fitted to the target's kind. It
    // is a new value, so the target may be the source descriptor itself.
    target.value = AsKind(WithInterval(value, amount, 1), target.Kind());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDateTimeIntervalSub(dvoid*, OCIError* err, OCIDateTime* datetime, OCIInterval* inter,
                                    OCIDateTime* outdatetime) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraTimestamp& value = DateTime(datetime).value;
    const OraInterval& amount = Interval(inter).value;
    DateTimeHandle& target = DateTime(outdatetime);
    // Subtracting adds the negated interval, so the month rules are the same: 31 March minus one
    // month fails with ORA-01839, because February has no day 31.
    target.value = AsKind(WithInterval(value, amount, -1), target.Kind());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalAdd(dvoid*, OCIError* err, OCIInterval* addend1, OCIInterval* addend2, OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& a = Interval(addend1).value;
    const OraInterval& b = Interval(addend2).value;
    IntervalHandle& target = Interval(result);
    // Both operands and the result must be of one kind. Months and nanoseconds have no fixed
    // ratio, so a mixed sum would have no meaning.
    if (a.yearMonth != b.yearMonth || a.yearMonth != target.value.yearMonth) Raise(1870);
    // The sum is formed in long double, so that IntervalValue can test its range before it is
    // turned back into an integer.
    target.value = a.yearMonth ? IntervalValue(true, static_cast<long double>(a.months) + b.months)
                               : IntervalValue(false, static_cast<long double>(a.nanos) + b.nanos);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalSubtract(dvoid*, OCIError* err, OCIInterval* minuend, OCIInterval* subtrahend,
                                 OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& a = Interval(minuend).value;
    const OraInterval& b = Interval(subtrahend).value;
    IntervalHandle& target = Interval(result);
    if (a.yearMonth != b.yearMonth || a.yearMonth != target.value.yearMonth) Raise(1870);
    // Works like OCIIntervalAdd, and the result may be negative: 1 year 2 months minus 2 years is
    // 14 - 24 = -10 months.
    target.value = a.yearMonth ? IntervalValue(true, static_cast<long double>(a.months) - b.months)
                               : IntervalValue(false, static_cast<long double>(a.nanos) - b.nanos);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalMultiply(dvoid*, OCIError* err, const OCIInterval* inter, OCINumber* nfactor,
                                 OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& a = Interval(inter).value;
    long double factor = Factor(nfactor);
    IntervalHandle& target = Interval(result);
    if (a.yearMonth != target.value.yearMonth) Raise(1870);
    // The product is cut or rounded to the unit of the kind: 14 months times 1.5 give 21, while 5
    // months times 0.5 give 2.5 and are stored as 2.
    target.value = IntervalValue(a.yearMonth, (a.yearMonth ? a.months : a.nanos) * factor);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIntervalDivide(dvoid*, OCIError* err, OCIInterval* dividend, OCINumber* divisor, OCIInterval* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    const OraInterval& a = Interval(dividend).value;
    long double by = Factor(divisor);
    IntervalHandle& target = Interval(result);
    if (a.yearMonth != target.value.yearMonth) Raise(1870);
    // Without this test the quotient would be infinite or NaN, and IntervalValue would report it
    // as out of range, not as a division by zero.
    if (by == 0) Raise(1476);
    target.value = IntervalValue(a.yearMonth, (a.yearMonth ? a.months : a.nanos) / by);
    return OCI_SUCCESS;
  });
}

// Years of YEAR TO MONTH, days of DAY TO SECOND, as OCIIntervalFromNumber takes them.
OCIAPI sword OCIIntervalToNumber(dvoid*, OCIError* err, OCIInterval* inter, OCINumber* number) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    // The unit follows the interval's kind, so the number alone does not tell it: 18 months and 36
    // hours both give 1.5.
    const OraInterval& a = Interval(inter).value;
    if (!number) Raise(1084);
    // Exact: months / 12 and nanoseconds / 86,400,000,000,000.
    OraNumber value = a.yearMonth ? OraNumber::FromInt(a.months).DividedBy(OraNumber::FromInt(12))
                                  : OraNumber::FromInt(a.nanos).DividedBy(OraNumber::FromInt(86400 * kNanosPerSecond));
    WriteNumber(value, number);
    return OCI_SUCCESS;
  });
}

}  // extern "C"
