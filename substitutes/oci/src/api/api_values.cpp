// Exported: OCINumber and OCIDate functions.
#include <cstring>

#include "api/api_internal.h"
#include "api/api_values_internal.h"
#include "platform/oci/ociapi.h"
#include "values/oradate.h"
#include "values/oranumber.h"
#include "sql/sqlfunctions.h"

using namespace ocisub;

namespace {

// NLS_NUMERIC_CHARACTERS='dg' of an nls_params text, else ".,".
void NumericCharacters(const OraText* nls, ub4 length, char& decimal, char& group) {
  decimal = '.';
  group = ',';
  if (!nls || length == 0) return;
  std::string text(reinterpret_cast<const char*>(nls), length);
  // The name is searched in an upper-case copy, so it matches in any case, while the characters
  // are taken from the original text at the same position.
  std::string upper = ToUpperAscii(text);
  size_t at = upper.find("NLS_NUMERIC_CHARACTERS");
  if (at == std::string::npos) return;
  size_t quote = text.find('\'', at);
  // Both characters after the opening quote must lie inside the text. For
  // NLS_NUMERIC_CHARACTERS=',.' the quote is at index 23 of 27 characters, so the decimal
  // character comes from index 24 and the group character from 25.
  if (quote == std::string::npos || quote + 2 >= text.size()) Raise(12705);
  decimal = text[quote + 1];
  group = text[quote + 2];
}

// A null or empty name stands for AMERICAN, and any name but the two accepted raises 12705. The
// date functions drop the returned name and call this only for the check.
std::string LanguageOf(const OraText* lang, ub4 length) {
  std::string l = lang && length ? ToUpperAscii(std::string(reinterpret_cast<const char*>(lang), length)) : "AMERICAN";
  if (l != "AMERICAN" && l != "ENGLISH") Raise(12705);
  return l;
}

}  // namespace

extern "C" {

// The value is decoded and encoded again rather than copied, so an invalid source raises 22060
// before the target is touched. Source and target may be the same structure.
OCIAPI sword OCINumberAssign(OCIError* err, const OCINumber* from, OCINumber* to) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    WriteNumber(ReadNumber(from), to);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCINumberCmp(OCIError* err, const OCINumber* number1, const OCINumber* number2, sword* result) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!result) Raise(1084);
    *result = ReadNumber(number1).Compare(ReadNumber(number2));
    return OCI_SUCCESS;
  });
}

// Length and sign flag together choose the C type to read. Lengths other than 1, 2, 4 and 8 raise
// 22057, and the target is written only after the conversion.
OCIAPI sword OCINumberFromInt(OCIError* err, const dvoid* inum, uword inum_length, uword inum_s_flag, OCINumber* number) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!inum) Raise(22060, {"1"});
    if (inum_s_flag != OCI_NUMBER_SIGNED && inum_s_flag != OCI_NUMBER_UNSIGNED) Raise(22057);
    bool sign = inum_s_flag == OCI_NUMBER_SIGNED;
    const unsigned char* p = static_cast<const unsigned char*>(inum);
    OraNumber n;
    switch (inum_length) {
      // The cast decides the meaning of the top bit: the byte 0xFF becomes -1 when signed and 255
      // when unsigned.
      case 1: n = sign ? OraNumber::FromInt(static_cast<int8_t>(p[0])) : OraNumber::FromUInt(p[0]); break;
      case 2: {
        int16_t s; uint16_t u;
        // The caller's pointer is untyped and may be unaligned, so the bytes are copied instead of
        // read through a cast pointer.
        std::memcpy(&s, p, 2); std::memcpy(&u, p, 2);
        n = sign ? OraNumber::FromInt(s) : OraNumber::FromUInt(u);
        break;
      }
      case 4: {
        int32_t s; uint32_t u;
        std::memcpy(&s, p, 4); std::memcpy(&u, p, 4);
        n = sign ? OraNumber::FromInt(s) : OraNumber::FromUInt(u);
        break;
      }
      case 8: {
        int64_t s; uint64_t u;
        std::memcpy(&s, p, 8); std::memcpy(&u, p, 8);
        n = sign ? OraNumber::FromInt(s) : OraNumber::FromUInt(u);
        break;
      }
      default: Raise(22057);
    }
    WriteNumber(n, number);
    return OCI_SUCCESS;
  });
}

// Decimals are cut off first, then the value must fit 64 bits and after that the requested width.
// Too large raises 22053 and too small 22054, and in both cases the result buffer is left as it
// was.
OCIAPI sword OCINumberToInt(OCIError* err, const OCINumber* number, uword rsl_length, uword rsl_flag, dvoid* rsl) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!rsl) Raise(22060, {"2"});
    if (rsl_flag != OCI_NUMBER_SIGNED && rsl_flag != OCI_NUMBER_UNSIGNED) Raise(22057);
    OraNumber n = ReadNumber(number).Truncated(0);
    if (rsl_flag == OCI_NUMBER_UNSIGNED) {
      uint64_t u = 0;
      // A negative number has no unsigned form and is reported as too small, so -5 gives 22054.
      if (!n.ToUInt64(u)) Raise(n.IsNegative() ? 22054 : 22053);
      // An unsupported length gets the widest limit for a moment, but the next check rejects it
      // before it can serve as a copy size. With length 1, a value of 300 exceeds 255 and raises
      // 22053.
      uint64_t limit = rsl_length == 1 ? 0xFFu : rsl_length == 2 ? 0xFFFFu : rsl_length == 4 ? 0xFFFFFFFFu : ~0ull;
      if (rsl_length != 1 && rsl_length != 2 && rsl_length != 4 && rsl_length != 8) Raise(22057);
      if (u > limit) Raise(22053);
      std::memcpy(rsl, &u, rsl_length);  // little-endian: the low bytes
      return OCI_SUCCESS;
    }
    int64_t i = 0;
    if (!n.ToInt64(i)) Raise(n.IsNegative() ? 22054 : 22053);
    int64_t low, high;
    switch (rsl_length) {
      case 1: low = INT8_MIN; high = INT8_MAX; break;
      case 2: low = INT16_MIN; high = INT16_MAX; break;
      case 4: low = INT32_MIN; high = INT32_MAX; break;
      case 8: low = INT64_MIN; high = INT64_MAX; break;
      default: Raise(22057);
    }
    // For length 1 the range is -128 to 127, so -129 raises 22054 and 128 raises 22053.
    if (i < low) Raise(22054);
    if (i > high) Raise(22053);
    // Within the checked range the low bytes alone carry the value: -2 is FE followed by seven FF
    // bytes, and the first two, FE FF, are -2 as a 16-bit integer.
    std::memcpy(rsl, &i, rsl_length);
    return OCI_SUCCESS;
  });
}

// Only the sizes of float and double are accepted. A float widens to double without loss, so both
// take the same conversion.
OCIAPI sword OCINumberFromReal(OCIError* err, const dvoid* rnum, uword rnum_length, OCINumber* number) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!rnum) Raise(22060, {"1"});
    double d;
    if (rnum_length == sizeof(float)) {
      float f;
      std::memcpy(&f, rnum, sizeof f);
      d = f;
    } else if (rnum_length == sizeof(double)) {
      std::memcpy(&d, rnum, sizeof d);
    } else {
      Raise(22057);
    }
    WriteNumber(OraNumber::FromDouble(d), number);
    return OCI_SUCCESS;
  });
}

// The number becomes a double first and is narrowed for a float result, which keeps only float
// precision.
OCIAPI sword OCINumberToReal(OCIError* err, const OCINumber* number, uword rsl_length, dvoid* rsl) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!rsl) Raise(22060, {"2"});
    double d = ReadNumber(number).ToDouble();
    if (rsl_length == sizeof(float)) {
      float f = static_cast<float>(d);
      std::memcpy(rsl, &f, sizeof f);
    } else if (rsl_length == sizeof(double)) {
      std::memcpy(rsl, &d, sizeof d);
    } else {
      Raise(22057);
    }
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCINumberFromText(OCIError* err, const OraText* str, ub4 str_length, const OraText* fmt, ub4 fmt_length,
                               const OraText* nls_params, ub4 nls_p_length, OCINumber* number) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!str) Raise(22060, {"1"});
    char decimal, group;
    NumericCharacters(nls_params, nls_p_length, decimal, group);
    std::string text(reinterpret_cast<const char*>(str), str_length);
    OraNumber n;
    try {
      n = fmt && fmt_length ? ParseNumber(text, std::string(reinterpret_cast<const char*>(fmt), fmt_length), decimal, group)
                            : OraNumber::Parse(text, decimal);
    } catch (const OraError& e) {
      // A text that is no number arrives as 1722 and is reported as 22062 with the text itself.
      // Other errors pass unchanged, and a bad nls_params has already raised outside this try.
      if (e.Code() != 1722) throw;
      Raise(22062, {text});
    }
    WriteNumber(n, number);
    return OCI_SUCCESS;
  });
}

// On entry buf_size is the capacity including the terminating zero, on return the length without
// it: "12.5" needs 5 and leaves 4. A caller that reuses the variable must set the capacity again
// before the next call.
OCIAPI sword OCINumberToText(OCIError* err, const OCINumber* number, const OraText* fmt, ub4 fmt_length,
                             const OraText* nls_params, ub4 nls_p_length, ub4* buf_size, OraText* buf) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!buf_size || !buf) Raise(22060, {"2"});
    char decimal, group;
    NumericCharacters(nls_params, nls_p_length, decimal, group);
    OraNumber n = ReadNumber(number);
    std::string model = fmt ? ToUpperAscii(std::string(reinterpret_cast<const char*>(fmt), fmt_length)) : "";
    // The text-minimum models give the shortest text, as without a model.
    bool minimum = model.empty() || model == "TM" || model == "TM9";
    std::string text = minimum ? n.ToText(decimal) : FormatNumber(n, model, decimal, group);
    // Checked before the copy, so a buffer that is too small is left unwritten and buf_size keeps
    // its value.
    if (text.size() + 1 > *buf_size) Raise(22065);
    std::memcpy(buf, text.c_str(), text.size() + 1);
    *buf_size = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
  });
}

// Copies the structure as it stands. Its fields are not validated here, unlike in OCIDateToText,
// which goes through ReadDate.
OCIAPI sword OCIDateAssign(OCIError* err, const OCIDate* from, OCIDate* to) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!from || !to) Raise(1084);
    std::memcpy(to, from, sizeof *to);
    return OCI_SUCCESS;
  });
}

// A null or empty format means DD-MON-YY. The target is written only once the whole text has
// parsed, so a parse error leaves the old date in place.
OCIAPI sword OCIDateFromText(OCIError* err, const OraText* date_str, ub4 d_str_length, const OraText* fmt,
                             ub1 fmt_length, const OraText* lang_name, ub4 lang_length, OCIDate* date) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!date_str || !date) Raise(1084);
    LanguageOf(lang_name, lang_length);
    std::string model = fmt && fmt_length ? std::string(reinterpret_cast<const char*>(fmt), fmt_length) : "DD-MON-YY";
    WriteDate(OraDate::Parse(std::string(reinterpret_cast<const char*>(date_str), d_str_length), model), date);
    return OCI_SUCCESS;
  });
}

// The date is validated before it is formatted. The size rule is that of OCINumberToText, with
// 1877 as the error: a 9-character text needs a capacity of 10.
OCIAPI sword OCIDateToText(OCIError* err, const OCIDate* date, const OraText* fmt, ub1 fmt_length,
                           const OraText* lang_name, ub4 lang_length, ub4* buf_size, OraText* buf) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!buf_size || !buf) Raise(1084);
    LanguageOf(lang_name, lang_length);
    std::string model = fmt && fmt_length ? std::string(reinterpret_cast<const char*>(fmt), fmt_length) : "DD-MON-YY";
    std::string text = ReadDate(date).Format(model);
    if (text.size() + 1 > *buf_size) Raise(1877);
    std::memcpy(buf, text.c_str(), text.size() + 1);
    *buf_size = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
  });
}

// There is no error handle to report to, so a null date leaves the outputs untouched, and each
// output may be null if it is not wanted.
OCIAPI void OCIDateGetDate(const OCIDate* date, sb2* year, ub1* month, ub1* day) {
  if (!date) return;
  if (year) *year = date->OCIDateYYYY;
  if (month) *month = date->OCIDateMM;
  if (day) *day = date->OCIDateDD;
}

// Stores the fields unchecked and leaves the time of day as it was. An impossible date shows up
// only when a function that validates reads it.
OCIAPI void OCIDateSetDate(OCIDate* date, sb2 year, ub1 month, ub1 day) {
  if (!date) return;
  date->OCIDateYYYY = year;
  date->OCIDateMM = month;
  date->OCIDateDD = day;
}

OCIAPI void OCIDateGetTime(const OCIDate* date, ub1* hour, ub1* min, ub1* sec) {
  if (!date) return;
  if (hour) *hour = date->OCIDateTime.OCITimeHH;
  if (min) *min = date->OCIDateTime.OCITimeMI;
  if (sec) *sec = date->OCIDateTime.OCITimeSS;
}

// Changes only the time fields, again without a range check.
OCIAPI void OCIDateSetTime(OCIDate* date, ub1 hour, ub1 min, ub1 sec) {
  if (!date) return;
  date->OCIDateTime.OCITimeHH = hour;
  date->OCIDateTime.OCITimeMI = min;
  date->OCIDateTime.OCITimeSS = sec;
}

}  // extern "C"
