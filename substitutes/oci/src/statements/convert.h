// Values between the caller's buffers (external types SQLT_*) and SQLite:
// reading a bound value, writing a fetched or returned value with its
// indicator, length and return code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/oci/ociapi.h"
#include "values/oratype.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace ocisub {

class Session;
class OraNumber;

// A value as SQLite holds it, owning its bytes.
struct Value {
  enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
  int64_t i = 0;
  double d = 0;
  std::string s;  // text or blob bytes

  // Numbers and NULLs copy and move without touching the bytes: a short
  // string's move copies its inner buffer through the C runtime's memcpy,
  // a call the interpreter would pay for every value it passes on.
  Value() = default;
  Value(const Value& from) : kind(from.kind), i(from.i), d(from.d) {
    if (!from.s.empty()) s = from.s;
  }
  Value(Value&& from) noexcept : kind(from.kind), i(from.i), d(from.d) {
    if (!from.s.empty()) s = std::move(from.s);
  }
  Value& operator=(const Value& from) {
    kind = from.kind;
    i = from.i;
    d = from.d;
    if (from.s.empty()) s.clear();
    else if (this != &from) s = from.s;
    return *this;
  }
  Value& operator=(Value&& from) noexcept {
    kind = from.kind;
    i = from.i;
    d = from.d;
    if (from.s.empty()) s.clear();
    else if (this != &from) s = std::move(from.s);
    return *this;
  }

  static Value FromColumn(sqlite3_stmt* stmt, int column);
  static Value OfText(std::string text) {
    Value v;
    v.kind = text.empty() ? Null : Text;
    v.s = std::move(text);
    return v;
  }
  static Value OfInt(int64_t value) {
    Value v;
    v.kind = Integer;
    v.i = value;
    return v;
  }
  // A NUMBER in its stored form: an integer, a double, or the tagged
  // internal form of a wider value.
  static Value OfNumber(const OraNumber& n);
  // False when the value is no number of any stored form.
  bool ToNumber(OraNumber& out) const;
  void BindTo(sqlite3_stmt* stmt, int index) const;
};

// A fetched value seen in place (no copy), for the fetch loop.
struct CellView {
  int kind = 5;  // SQLITE_NULL
  int64_t i = 0;
  double d = 0;
  const char* p = nullptr;
  size_t n = 0;

  static CellView OfColumn(sqlite3_stmt* stmt, int column);
  static CellView Of(const Value& v);
};

// One caller buffer: the value place of one row with its indicator,
// length and return-code places (any may be null).
struct ExternalSlot {
  void* value = nullptr;
  sb4 size = 0;
  ub2 type = 0;
  sb2* indicator = nullptr;
  ub2* length2 = nullptr;  // the ub2 length of binds and defines
  ub4* length4 = nullptr;  // the ub4 length of dynamic callbacks
  ub2* returnCode = nullptr;
  ub2 charsetId = 0;       // OCI_UTF16ID: the text is UTF-16
};

// Reads a bound input value. `length` is the actual length (from the
// caller's length place) or -1 to take the buffer's size. Raises ORA
// errors for values that cannot be read (ORA-01480, ORA-01858, ...).
Value ReadExternal(const ExternalSlot& slot, long long length, Session& session);

// Writes `cell` of Oracle type `type` into the slot. Returns 0, or the
// return code of a NULL without indicator (1405) or a truncated value
// (1406); raises ORA errors for impossible conversions.
int WriteExternal(const CellView& cell, const OraType& type, const ExternalSlot& slot, Session& session);

// The Windows code page of an Oracle character set id; 0 for the UTF-8
// sets (no conversion) and for ids without one.
unsigned CodePageOfCharset(ub2 charsetId);
// NLS_CHARSET_ID and NLS_CHARSET_NAME of the character sets known here
// (0 and null for others).
ub2 CharsetIdOf(std::string_view name);
const char* CharsetNameOf(ub2 charsetId);
// Character sets a bind or define may name: UTF-8, UTF-16 and the 8-bit
// sets with a code page.
bool IsKnownCharset(ub2 charsetId);

// UTF-8 text to and from a client character set (UTF-16 for OCI_UTF16ID).
std::string FromClientCharset(const std::string& bytes, ub2 charsetId);
std::string ToClientCharset(const std::string& text, ub2 charsetId);

inline bool IsDateTimeType(ub2 type) {
  return type == SQLT_TIMESTAMP || type == SQLT_TIMESTAMP_TZ || type == SQLT_TIMESTAMP_LTZ || type == SQLT_INTERVAL_YM ||
         type == SQLT_INTERVAL_DS;
}

// Whether `type` is an external type this library converts.
bool IsSupportedExternal(ub2 type);

// The number a cell holds in any stored form, or text converted with the
// session's decimal character; ORA-00932 for binary data.
OraNumber NumberOfCell(const CellView& c, Session& session);

// The text of a value as Oracle shows a column of `type`.
std::string TextOfCell(const CellView& cell, const OraType& type, Session& session);

}  // namespace ocisub
