// TOraTimeStamp: time stamps through the OCI date-time calls.
#include "oracle/values/oratimestamp.h"

#include <cctype>
#include <cstring>

#include "oracle/connection/oracursor.h"
#include "oracle/client/oraerror.h"
#include "oracle/values/oravalues_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Converts time stamps between an OCI date-time descriptor, calendar fields, TDateTime and text.
// The helpers in the unnamed namespace translate the platform's date and time patterns into an
// Oracle format model, which DefaultFormat joins and SetFormat stores in FFormat. Text conversion
// in both directions uses that stored format and builds the default when none is set. The
// descriptor holds the value while FIndicator tells whether it is null, so Construct and
// SetAsString reset the indicator after OCI has succeeded.
IMPLEMENT_CLASS(TOraTimeStamp)

using oravalues::Check;
using oravalues::Env;
using oravalues::Err;

namespace {

// Runs in the constructor's initializer list, so a data type other than the three time stamp types
// is caught by the assertion before a descriptor type is stored.
uint32_t TimestampDescriptorType(uint16_t dataType) {
  switch (dataType) {
    case dtTimeStamp: return OCI_DTYPE_TIMESTAMP;
    case dtTimeStampTZ: return OCI_DTYPE_TIMESTAMP_TZ;
    case dtTimeStampLTZ: return OCI_DTYPE_TIMESTAMP_LTZ;
    default: TARNEL_ASSERT(false, "OraClasses: data type " + std::to_string(dataType) + " is no time stamp");
  }
  return 0;
}

// The cast to unsigned char matters because std::toupper is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string Upper(char c) { return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))); }

// Copies a quoted part starting at `i` (the quote) in double quotes;
// false when it has no closing quote (the rest was copied as it stands).
bool CopyQuoted(const std::string& format, size_t& i, std::string& out) {
  size_t close = format.find(format[i], i + 1);
  if (close == std::string::npos) {
    out += format.substr(i);
    i = format.size();
    return false;
  }
  // Oracle format models quote literal text with double quotes, so 'T' in a platform pattern
  // becomes "T" here.
  out += '"' + format.substr(i + 1, close - i - 1) + '"';
  i = close + 1;
  return true;
}

// Counts how many characters from `i` on belong to `letters`, stopping at `limit`. Callers have
// already matched the character at `i`, so the result is at least 1 and their loops move forward.
size_t RunLength(const std::string& format, size_t i, const char* letters, size_t limit) {
  size_t n = 0;
  while (i + n < format.size() && n < limit && std::strchr(letters, format[i + n])) ++n;
  return n;
}

std::string DatePart(const std::string& format) {
  // Indexed by run length minus one; the limit of 4 given to RunLength keeps the index inside both
  // tables. The fm pairs switch Oracle's padding off and on again around one element, so d shows 5
  // and dd shows 05.
  static const char* const days[] = {"fmDDfm", "DD", "DY", "fmDAYfm"};
  static const char* const months[] = {"fmMMfm", "MM", "MON", "MONTH"};
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '\'' || c == '"') {
      if (!CopyQuoted(format, i, out)) break;
    } else if (c == 'd' || c == 'D') {
      size_t n = RunLength(format, i, "dD", 4);
      out += days[n - 1];
      i += n;
    } else if (c == 'm' || c == 'M') {
      size_t n = RunLength(format, i, "mM", 4);
      out += months[n - 1];
      i += n;
    } else if (c == 'g' || c == 'G') {
      out += 'E';
      ++i;
    } else {
      // Separators and year letters pass through in upper case: yyyy becomes YYYY.
      out += Upper(c);
      ++i;
    }
  }
  return out;
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
  return UpperCase(text).find(UpperCase(part)) != std::string::npos;
}

std::string TimePart(const std::string& format, const TFormatSettings& settings) {
  // The clock is settled before the loop because the hour element is usually written before the AM
  // marker is reached.
  std::string hours = ContainsNoCase(format, "AMPM") || format.find('t') != std::string::npos ? "12" : "24";
  // The fraction goes directly behind the seconds, with the decimal separator of the settings; a
  // LongTimeFormat containing z leaves it out.
  std::string seconds = settings.LongTimeFormat.find('z') != std::string::npos
                            ? std::string()
                            : std::string(1, settings.DecimalSeparator) + "FF";
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '\'' || c == '"') {
      if (!CopyQuoted(format, i, out)) break;
    } else if (ContainsNoCase(format.substr(i, 4), "AMPM") && format.size() - i >= 4) {
      out += "AM";
      i += 4;
    } else if (c == 'h' || c == 'H') {
      size_t n = RunLength(format, i, "hH", 2);
      out += n == 2 ? "HH" + hours : "fmHH" + hours + "fm";
      i += n;
    } else if (std::strchr("mMnN", c)) {
      size_t n = RunLength(format, i, "mMnN", 2);
      out += n == 2 ? "MI" : "fmMIfm";
      i += n;
    } else if (c == 's' || c == 'S') {
      size_t n = RunLength(format, i, "sS", 2);
      out += (n == 2 ? "SS" : "fmSSfm") + seconds;
      i += n;
    } else if (c == 't') {
      // A run of t of whatever length yields one AM element.
      i += RunLength(format, i, "t", format.size());
      out += "AM";
    } else {
      out += Upper(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

// With M/d/yyyy, h:mm:ss tt, a point as separator and no z in LongTimeFormat, a zoned type gets
// fmMMfm/fmDDfm/YYYY fmHH12fm:MI:SS.FF AM TZH:TZM. The type with local time zone gets no zone
// element.
std::string TOraTimeStamp::DefaultFormat(uint32_t descriptorType, const TFormatSettings& settings,
                                         const std::string& localeTimeFormat) {
  std::string format = DatePart(settings.ShortDateFormat) + " " + TimePart(localeTimeFormat, settings);
  if (descriptorType == OCI_DTYPE_TIMESTAMP_TZ) format += " TZH:TZM";
  return format;
}

const std::string& TOraTimeStamp::LocaleTimeFormat() {
  // The lambda runs once, on the first call, so that thread's locale decides the format for the
  // rest of the process.
  static const std::string format = [] {
    wchar_t buffer[100];
    int n = GetLocaleInfoW(GetThreadLocale(), LOCALE_STIMEFORMAT, buffer, 100);
    // The returned count includes the terminating null: 0 means failure and 1 an empty text, and
    // both fall back to LongTimeFormat. Otherwise n - 1 drops the terminator.
    return n > 1 ? WideToUtf8(std::wstring(buffer, n - 1)) : FormatSettings().LongTimeFormat;
  }();
  return format;
}

TOraTimeStamp::TOraTimeStamp(uint16_t dataType) : TOraDescriptorValue(TimestampDescriptorType(dataType)) {}

// The default depends on the descriptor type and on the settings at this moment; the result is
// stored, so later changes to the settings don't reach it.
void TOraTimeStamp::SetFormat(const std::string& value) {
  FFormat = value.empty() ? DefaultFormat(FDescriptorType, FormatSettings(), LocaleTimeFormat()) : value;
}

void TOraTimeStamp::AssignTo(TOraTimeStamp& destination) {
  if (&destination == this) return;
  // The type comes first, since both the allocation and a default format depend on it. The
  // descriptor must exist before OCIDateTimeAssign writes into it. For a null source the indicator
  // is copied but no date-time value.
  destination.SetDescriptorType(FDescriptorType);
  destination.AllocDescriptor();
  destination.SetFormat(FFormat);
  destination.FPrecision = FPrecision;
  destination.FIndicator = FIndicator;
  if (!GetIsNull()) Check(OCI.OCIDateTimeAssign(Env(), Err(), GetOCIDateTime(), destination.FDescriptor));
}

int TOraTimeStamp::Compare(TOraTimeStamp& other) {
  sword result = 0;
  Check(OCI.OCIDateTimeCompare(Env(), Err(), GetOCIDateTime(), other.GetOCIDateTime(), &result));
  // Folds OCI's result to exactly -1, 0 or 1.
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void TOraTimeStamp::Construct(int16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                              uint8_t second, uint32_t fraction, const std::string& timeZone) {
  // OCI takes a pointer to non-const text, hence the local copy. An empty zone is passed as a null
  // pointer.
  std::string zone = timeZone;
  Check(OCI.OCIDateTimeConstruct(Env(), Err(), GetOCIDateTime(), year, month, day, hour, minute, second, fraction,
                                 zone.empty() ? nullptr : reinterpret_cast<OraText*>(zone.data()), zone.size()));
  // Reached only when Check did not throw, so rejected fields don't turn a null value into a
  // non-null one.
  FIndicator = 0;
}

void TOraTimeStamp::GetDate(int16_t& year, uint8_t& month, uint8_t& day) {
  Check(OCI.OCIDateTimeGetDate(Env(), Err(), GetOCIDateTime(), &year, &month, &day));
}

void TOraTimeStamp::GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint32_t& fraction) {
  Check(OCI.OCIDateTimeGetTime(Env(), Err(), GetOCIDateTime(), &hour, &minute, &second, &fraction));
}

TDateTime TOraTimeStamp::GetAsDateTime() {
  // A null value reads as 0, which is also midnight of 1899-12-30; callers who need the difference
  // must ask GetIsNull.
  if (GetIsNull()) return 0;
  int16_t year;
  uint8_t month, day, hour, minute, second;
  uint32_t fraction;
  GetDate(year, month, day);
  GetTime(hour, minute, second, fraction);
  TDateTime date = EncodeDate(static_cast<Word>(year), month, day);
  // Nanoseconds become whole milliseconds by truncation: 123456789 gives 123.
  TDateTime time = EncodeTime(hour, minute, second, static_cast<Word>(fraction / 1000000));
  // Before 1899-12-30 the day count is negative and the time runs towards
  // zero: 1899-12-29 23:00 is -1 - 23/24.
  return date >= 0 ? date + time : date - time;
}

void TOraTimeStamp::SetAsDateTime(TDateTime value) {
  Word year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  // Construct also clears the null indicator, so setting a date makes the value non-null.
  Construct(static_cast<int16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day),
            static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second), 0, {});
}

std::string TOraTimeStamp::GetAsString() {
  if (GetIsNull()) return {};
  if (FFormat.empty()) SetFormat({});
  OraText buffer[255];
  // On input the buffer's capacity, on output the length of the text; the string is built from
  // that length and needs no terminator.
  ub4 size = sizeof buffer;
  Check(OCI.OCIDateTimeToText(Env(), Err(), GetOCIDateTime(), reinterpret_cast<const OraText*>(FFormat.data()),
                              static_cast<ub1>(FFormat.size()), FPrecision, nullptr, 0, &size, buffer));
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

void TOraTimeStamp::SetAsString(const std::string& value) {
  if (FFormat.empty()) SetFormat({});
  void* p = nullptr;
  // Parsing goes into a new descriptor, so the current value is untouched until the text has been
  // accepted.
  Check(OCI.OCIDescriptorAlloc(Env(), &p, FDescriptorType, 0, nullptr));
  auto* fresh = static_cast<OCIDateTime*>(p);
  sword status = OCI.OCIDateTimeFromText(Env(), Err(), reinterpret_cast<const OraText*>(value.data()), value.size(),
                                         reinterpret_cast<const OraText*>(FFormat.data()),
                                         static_cast<ub1>(FFormat.size()), nullptr, 0, fresh);
  // Check is not used here because it would throw before the new descriptor could be freed.
  if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) {
    // The error record is read before the descriptor goes.
    std::string text;
    int32_t code = DescribeStatus(status, text, Err());
    OCI.OCIDescriptorFree(fresh, FDescriptorType);
    throw EOraError(code, TrimRight(text));
  }
  // A descriptor handed in from elsewhere is merely let go; its owner frees it. The new one
  // belongs to this object.
  if (FDescriptor && FOwnDescriptor) OCI.OCIDescriptorFree(FDescriptor, FDescriptorType);
  FDescriptor = fresh;
  FOwnDescriptor = true;
  FIndicator = 0;
}

}  // namespace tarnel::oracle
