// External type conversions of binds, defines and PL/SQL out values.
#include "statements/convert.h"

#include <sqlite3.h>

#include <cstring>

#include "values/datetimetext.h"
#include "handles/handles.h"
#include "handles/lob.h"
#include "values/ocidate.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "values/oranumber.h"
#include "database/session.h"
#include "sql/sqlfunctions.h"
#include "win32/utf8text.h"
#include "win32/winapi.h"

namespace ocisub {

namespace {

std::string Utf16ToUtf8(const void* data, size_t bytes) {
  std::wstring wide(static_cast<size_t>(bytes / 2), L'\0');
  std::memcpy(wide.data(), data, wide.size() * 2);
  return WideToUtf8Text(wide);
}

std::string Utf8ToUtf16(std::string_view text) {
  std::wstring wide = Utf8ToWideText(text);
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

}  // namespace

// Text in a client character set other than the database's UTF-8.
std::string FromClientCharset(const std::string& bytes, ub2 charsetId) {
  if (charsetId == OCI_UTF16ID) return Utf16ToUtf8(bytes.data(), bytes.size());
  UINT codePage = CodePageOfCharset(charsetId);
  if (codePage == 0 || bytes.empty()) return bytes;
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return WideToUtf8Text(wide);
}

std::string ToClientCharset(const std::string& text, ub2 charsetId) {
  if (charsetId == OCI_UTF16ID) return Utf8ToUtf16(text);
  UINT codePage = CodePageOfCharset(charsetId);
  if (codePage == 0 || text.empty()) return text;
  std::wstring wide = Utf8ToWideText(text);
  int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

namespace {

OraDate DateOfCell(const CellView& c, Session& session) {
  if (c.kind != SQLITE_TEXT) Raise(932, {"DATE", c.kind == SQLITE_BLOB ? "BINARY" : "NUMBER"});
  std::string_view text(c.p, c.n);
  OraDate d;
  if (OraDate::ParseStorage(text, d)) return d;
  OraTimestamp t;  // a time stamp becomes its date and whole seconds
  if (OraTimestamp::ParseStorage(text, t)) return t.date;
  return OraDate::Parse(text, session.DateFormat());
}

std::string Hex(const char* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(p[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

void SetLength(const ExternalSlot& slot, size_t n) {
  if (slot.length2) *slot.length2 = static_cast<ub2>(n > 65535 ? 65535 : n);
  if (slot.length4) *slot.length4 = static_cast<ub4>(n);
}

// How many bytes of `bytes` fit into `room` without splitting a character
// of text in the slot's character set (bytes of binary values all count).
size_t FittingBytes(const ExternalSlot& slot, std::string_view bytes, size_t room, bool text) {
  if (room >= bytes.size()) return bytes.size();
  if (!text) return room;
  if (slot.charsetId == OCI_UTF16ID) {
    size_t n = room & ~static_cast<size_t>(1);
    // A surrogate pair stays whole.
    if (n >= 2) {
      unsigned unit = static_cast<unsigned char>(bytes[n - 2]) | static_cast<unsigned char>(bytes[n - 1]) << 8;
      if (unit >= 0xD800 && unit <= 0xDBFF) n -= 2;
    }
    return n;
  }
  if (CodePageOfCharset(slot.charsetId) != 0) return room;  // one byte a character
  return Utf8PrefixWithin(bytes, room);
}

// Copies bytes into the value place with the truncation rules of character
// and binary types; returns the return code.
int CopyBytes(const ExternalSlot& slot, std::string_view bytes, bool terminate, bool pad, size_t prefix,
              bool text = true) {
  size_t capacity = slot.size > 0 ? static_cast<size_t>(slot.size) : 0;
  size_t terminator = terminate ? (slot.charsetId == OCI_UTF16ID ? 2 : 1) : 0;
  if (capacity < prefix + terminator) {
    if (slot.indicator) *slot.indicator = static_cast<sb2>(bytes.size() > 32767 ? -2 : static_cast<long>(bytes.size()));
    SetLength(slot, 0);
    if (slot.returnCode) *slot.returnCode = 1406;
    return 1406;
  }
  size_t room = capacity - prefix - terminator;
  size_t n = FittingBytes(slot, bytes, room, text);
  char* out = static_cast<char*>(slot.value);
  std::memcpy(out + prefix, bytes.data(), n);
  if (prefix == 2) {
    ub2 len = static_cast<ub2>(n);
    std::memcpy(out, &len, 2);
  } else if (prefix == 4) {
    sb4 len = static_cast<sb4>(n);
    std::memcpy(out, &len, 4);
  }
  if (terminate) std::memset(out + prefix + n, 0, terminator);
  if (pad && n < room) std::memset(out + prefix + n, ' ', room - n);
  bool truncated = n < bytes.size();
  SetLength(slot, pad ? room : n);
  if (truncated) {
    if (slot.indicator) *slot.indicator = static_cast<sb2>(bytes.size() > 32767 ? -2 : static_cast<long>(bytes.size()));
    if (slot.returnCode) *slot.returnCode = 1406;
    return 1406;
  }
  if (slot.indicator) *slot.indicator = 0;
  if (slot.returnCode) *slot.returnCode = 0;
  return 0;
}

void Done(const ExternalSlot& slot, size_t length) {
  if (slot.indicator) *slot.indicator = 0;
  if (slot.returnCode) *slot.returnCode = 0;
  SetLength(slot, length);
}

template <class T>
void Put(const ExternalSlot& slot, T v) {
  std::memcpy(slot.value, &v, sizeof v);
  Done(slot, sizeof v);
}

}  // namespace

OraNumber NumberOfCell(const CellView& c, Session& session) {
  switch (c.kind) {
    case SQLITE_INTEGER:
      return OraNumber::FromInt(c.i);
    case SQLITE_FLOAT:
      return OraNumber::FromDouble(c.d);
    case SQLITE_TEXT:
      return OraNumber::Parse(std::string_view(c.p, c.n), session.DecimalChar());
    default: {
      OraNumber n;
      if (c.kind == SQLITE_BLOB && OraNumber::FromStoredBlob(c.p, c.n, n)) return n;
      Raise(932, {"NUMBER", "BINARY"});
    }
  }
}

Value Value::OfNumber(const OraNumber& n) {
  Value v;
  if (n.IsInteger() && n.ToInt64(v.i)) {
    v.kind = Integer;
  } else if (n.FitsDouble()) {
    v.kind = Real;
    v.d = n.ToDouble();
  } else {
    v.kind = Blob;
    v.s = n.ToStoredBlob();
  }
  return v;
}

bool Value::ToNumber(OraNumber& out) const {
  switch (kind) {
    case Integer: out = OraNumber::FromInt(i); return true;
    case Real: out = OraNumber::FromDouble(d); return true;
    case Blob: return OraNumber::FromStoredBlob(s.data(), s.size(), out);
    default: return false;
  }
}

Value Value::FromColumn(sqlite3_stmt* stmt, int column) {
  Value v;
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      v.kind = Integer;
      v.i = sqlite3_column_int64(stmt, column);
      break;
    case SQLITE_FLOAT:
      v.kind = Real;
      v.d = sqlite3_column_double(stmt, column);
      break;
    case SQLITE_TEXT:
      v.kind = Text;
      v.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                 static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
      break;
    case SQLITE_BLOB:
      v.kind = Blob;
      v.s.assign(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                 static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
      break;
    default:
      break;
  }
  return v;
}

void Value::BindTo(sqlite3_stmt* stmt, int index) const {
  switch (kind) {
    case Null:
      sqlite3_bind_null(stmt, index);
      break;
    case Integer:
      sqlite3_bind_int64(stmt, index, i);
      break;
    case Real:
      sqlite3_bind_double(stmt, index, d);
      break;
    case Text:
      sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    case Blob:
      sqlite3_bind_blob(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
  }
}

CellView CellView::OfColumn(sqlite3_stmt* stmt, int column) {
  // One call for the column, then the value's own accessors: the value is
  // read at once, under the session's lock that every user of the
  // connection holds.
  sqlite3_value* v = sqlite3_column_value(stmt, column);
  CellView c;
  c.kind = sqlite3_value_type(v);
  switch (c.kind) {
    case SQLITE_INTEGER:
      c.i = sqlite3_value_int64(v);
      break;
    case SQLITE_FLOAT:
      c.d = sqlite3_value_double(v);
      break;
    case SQLITE_TEXT:
      c.p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      c.n = static_cast<size_t>(sqlite3_value_bytes(v));
      break;
    case SQLITE_BLOB:
      c.p = static_cast<const char*>(sqlite3_value_blob(v));
      c.n = static_cast<size_t>(sqlite3_value_bytes(v));
      break;
    default:
      break;
  }
  return c;
}

CellView CellView::Of(const Value& v) {
  CellView c;
  switch (v.kind) {
    case Value::Null:
      c.kind = SQLITE_NULL;
      break;
    case Value::Integer:
      c.kind = SQLITE_INTEGER;
      c.i = v.i;
      break;
    case Value::Real:
      c.kind = SQLITE_FLOAT;
      c.d = v.d;
      break;
    case Value::Text:
      c.kind = SQLITE_TEXT;
      c.p = v.s.data();
      c.n = v.s.size();
      break;
    case Value::Blob:
      c.kind = SQLITE_BLOB;
      c.p = v.s.data();
      c.n = v.s.size();
      break;
  }
  return c;
}

namespace {

struct CharsetInfo {
  const char* name;
  ub2 id;
  unsigned codePage;  // 0: UTF-8, the database's own
};

const CharsetInfo kCharsets[] = {
    {"US7ASCII", 1, 20127},       {"WE8ISO8859P1", 31, 28591}, {"CL8ISO8859P5", 32, 28595},
    {"RU8PC866", 152, 866},       {"CL8MSWIN1251", 171, 1251}, {"WE8MSWIN1252", 178, 1252},
    {"CL8KOI8R", 196, 20866},     {"UTF8", 871, 0},            {"AL32UTF8", 873, 0},
    {"AL16UTF16", 2000, 0},
};

}  // namespace

unsigned CodePageOfCharset(ub2 charsetId) {
  if (charsetId == 0) return 0;  // the database's own UTF-8, asked for on every fetched value
  for (const CharsetInfo& c : kCharsets)
    if (c.id == charsetId) return c.codePage;
  return 0;
}

ub2 CharsetIdOf(std::string_view name) {
  for (const CharsetInfo& c : kCharsets)
    if (name == c.name) return c.id;
  return 0;
}

const char* CharsetNameOf(ub2 charsetId) {
  for (const CharsetInfo& c : kCharsets)
    if (c.id == charsetId) return c.name;
  return nullptr;
}

bool IsKnownCharset(ub2 charsetId) {
  return charsetId == 0 || charsetId == OCI_UTF16ID || (CharsetNameOf(charsetId) && charsetId != 2000);
}

bool IsSupportedExternal(ub2 type) {
  switch (type) {
    case SQLT_CHR: case SQLT_NUM: case SQLT_INT: case SQLT_FLT: case SQLT_STR: case SQLT_VNU:
    case SQLT_LNG: case SQLT_VCS: case SQLT_DAT: case SQLT_VBI: case SQLT_BFLOAT: case SQLT_BDOUBLE:
    case SQLT_BIN: case SQLT_LBI: case SQLT_UIN: case SQLT_LVC: case SQLT_LVB: case SQLT_AFC:
    case SQLT_AVC: case SQLT_IBFLOAT: case SQLT_IBDOUBLE: case SQLT_RDD: case SQLT_ODT:
    case SQLT_CLOB: case SQLT_BLOB: case SQLT_BFILEE:
    case SQLT_TIMESTAMP: case SQLT_TIMESTAMP_TZ: case SQLT_TIMESTAMP_LTZ: case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS: case SQLT_NTY: case SQLT_REF:
      return true;
    default:
      return false;
  }
}

std::string TextOfCell(const CellView& c, const OraType& type, Session& session) {
  switch (c.kind) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      if (type.IsInterval() && !type.typeUnknown)
        return IntervalOf(c.i, type.code == OraTypeCode::IntervalYm).ToText(std::max(type.precision, 2), type.scale);
      return NumberOfCell(c, session).ToText(session.DecimalChar());
    case SQLITE_FLOAT:
      return NumberOfCell(c, session).ToText(session.DecimalChar());
    case SQLITE_BLOB: {
      OraNumber n;
      if (OraNumber::FromStoredBlob(c.p, c.n, n)) return n.ToText(session.DecimalChar());
      return Hex(c.p, c.n);
    }
    default:
      if (type.IsTimestamp() && !type.typeUnknown)
        return ShowTimestamp(std::string_view(c.p, c.n), type.code, type.scale, session);
      if (type.IsDate() && !type.typeUnknown) {
        OraDate d;
        if (OraDate::ParseStorage(std::string_view(c.p, c.n), d)) return d.Format(session.DateFormat());
      }
      return std::string(c.p, c.n);
  }
}

Value ReadExternal(const ExternalSlot& slot, long long length, Session& session) {
  if (slot.indicator && *slot.indicator < 0) return {};
  if (slot.type == SQLT_CLOB || slot.type == SQLT_BLOB || slot.type == SQLT_BFILEE) return ReadLocator(slot, session);
  if (IsDateTimeType(slot.type)) {
    if (!slot.value) Raise(1084);
    Handle* h = LookupHandle(*static_cast<void* const*>(slot.value));
    if (h && (h->type == OCI_DTYPE_TIMESTAMP || h->type == OCI_DTYPE_TIMESTAMP_TZ || h->type == OCI_DTYPE_TIMESTAMP_LTZ)) {
      if (slot.type == SQLT_INTERVAL_YM || slot.type == SQLT_INTERVAL_DS) Raise(932, {"INTERVAL", "TIMESTAMP"});
      auto* d = static_cast<DateTimeHandle*>(h);
      return Value::OfText(d->value.ToStorage(d->Kind()));
    }
    if (h && (h->type == OCI_DTYPE_INTERVAL_YM || h->type == OCI_DTYPE_INTERVAL_DS)) {
      auto* i = static_cast<IntervalHandle*>(h);
      bool yearMonth = slot.type == SQLT_INTERVAL_YM;
      if ((slot.type != SQLT_INTERVAL_YM && slot.type != SQLT_INTERVAL_DS) || i->value.yearMonth != yearMonth)
        Raise(932, {yearMonth ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND", "INTERVAL"});
      return Value::OfInt(StoredInterval(i->value));
    }
    Raise(1084);
  }
  const char* p = static_cast<const char*>(slot.value);
  size_t size = length >= 0 ? static_cast<size_t>(length) : (slot.size > 0 ? static_cast<size_t>(slot.size) : 0);
  if (!p && size > 0) Raise(1084);
  auto text = [&](std::string bytes) {
    bytes = FromClientCharset(bytes, slot.charsetId);
    return Value::OfText(std::move(bytes));
  };
  Value v;
  switch (slot.type) {
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_LNG:
      return text(std::string(p ? p : "", size));
    case SQLT_STR:
    case SQLT_AVC: {
      size_t limit = slot.size > 0 ? static_cast<size_t>(slot.size) : size;
      size_t n = 0;
      if (slot.charsetId == OCI_UTF16ID) {
        while (n + 1 < limit && (p[n] || p[n + 1])) n += 2;
        if (n + 1 >= limit) Raise(1480);
      } else {
        while (n < limit && p[n]) ++n;
        if (n == limit) Raise(1480);
      }
      return text(std::string(p, n));
    }
    case SQLT_VCS:
    case SQLT_VBI: {
      ub2 n;
      std::memcpy(&n, p, 2);
      std::string bytes(p + 2, n);
      if (slot.type == SQLT_VBI) {
        v.kind = bytes.empty() ? Value::Null : Value::Blob;
        v.s = std::move(bytes);
        return v;
      }
      return text(std::move(bytes));
    }
    case SQLT_LVC:
    case SQLT_LVB: {
      sb4 n;
      std::memcpy(&n, p, 4);
      if (n < 0) Raise(1084);
      std::string bytes(p + 4, static_cast<size_t>(n));
      if (slot.type == SQLT_LVB) {
        v.kind = bytes.empty() ? Value::Null : Value::Blob;
        v.s = std::move(bytes);
        return v;
      }
      return text(std::move(bytes));
    }
    case SQLT_BIN:
    case SQLT_LBI:
      v.kind = size == 0 ? Value::Null : Value::Blob;
      v.s.assign(p ? p : "", size);
      return v;
    case SQLT_INT:
    case SQLT_UIN: {
      bool unsignedValue = slot.type == SQLT_UIN;
      v.kind = Value::Integer;
      switch (slot.size) {
        case 1: v.i = unsignedValue ? static_cast<int64_t>(*reinterpret_cast<const uint8_t*>(p)) : *reinterpret_cast<const int8_t*>(p); break;
        case 2: { int16_t s; uint16_t u; std::memcpy(&s, p, 2); std::memcpy(&u, p, 2); v.i = unsignedValue ? u : s; break; }
        case 4: { int32_t s; uint32_t u; std::memcpy(&s, p, 4); std::memcpy(&u, p, 4); v.i = unsignedValue ? static_cast<int64_t>(u) : s; break; }
        case 8: {
          std::memcpy(&v.i, p, 8);
          if (unsignedValue && v.i < 0) {
            uint64_t u;
            std::memcpy(&u, p, 8);
            v = Value::OfNumber(OraNumber::FromUInt(u));
          }
          break;
        }
        default: Raise(3115);
      }
      return v;
    }
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT: {
      v.kind = Value::Real;
      if (slot.size == 4) {
        float f;
        std::memcpy(&f, p, 4);
        v.d = f;
      } else if (slot.size == 8) {
        std::memcpy(&v.d, p, 8);
      } else {
        Raise(3115);
      }
      OraNumber n = OraNumber::FromDouble(v.d);
      int64_t i = 0;
      if (n.IsInteger() && n.ToInt64(i)) {
        v.kind = Value::Integer;
        v.i = i;
      }
      return v;
    }
    case SQLT_NUM:
    case SQLT_VNU: {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(p);
      size_t n = size;
      if (slot.type == SQLT_VNU) {
        n = b[0];
        ++b;
      }
      if (n == 0) return {};
      return Value::OfNumber(OraNumber::FromBytes(b, n));
    }
    case SQLT_DAT:
      return Value::OfText(OraDate::FromBytes(reinterpret_cast<const uint8_t*>(p)).ToStorage());
    case SQLT_ODT: {
      OCIDate d;
      std::memcpy(&d, p, sizeof d);
      OraDate date = FromOCIDate(d);
      date.Validate();
      return Value::OfText(date.ToStorage());
    }
    case SQLT_RDD: {
      RowidHandle* rowid = CheckHandle<RowidHandle>(*reinterpret_cast<void* const*>(p), OCI_DTYPE_ROWID);
      if (!rowid) Raise(1084);
      if (!rowid->valid) return {};
      return Value::OfText(EncodeRowid(rowid->objectId, rowid->rowid));
    }
    default:
      Raise(3115);
  }
}

namespace {

// A fetched or returned value into the descriptor a define or bind names.
int WriteDateTime(const CellView& c, const OraType& type, const ExternalSlot& slot, Session& session) {
  if (!slot.value) Raise(1084);
  Handle* h = LookupHandle(*static_cast<void* const*>(slot.value));
  bool interval = slot.type == SQLT_INTERVAL_YM || slot.type == SQLT_INTERVAL_DS;
  ub4 wanted = slot.type == SQLT_TIMESTAMP      ? OCI_DTYPE_TIMESTAMP
               : slot.type == SQLT_TIMESTAMP_TZ ? OCI_DTYPE_TIMESTAMP_TZ
               : slot.type == SQLT_TIMESTAMP_LTZ ? OCI_DTYPE_TIMESTAMP_LTZ
               : slot.type == SQLT_INTERVAL_YM  ? OCI_DTYPE_INTERVAL_YM
                                                : OCI_DTYPE_INTERVAL_DS;
  if (!h || h->type != wanted) Raise(1084);
  if (slot.returnCode) *slot.returnCode = 0;
  if (c.kind == SQLITE_NULL) {
    if (slot.indicator) *slot.indicator = -1;
    else if (slot.returnCode) *slot.returnCode = 1405;
    return slot.indicator ? 0 : 1405;
  }
  if (interval) {
    if (!type.IsInterval() || (type.code == OraTypeCode::IntervalYm) != (slot.type == SQLT_INTERVAL_YM))
      Raise(932, {slot.type == SQLT_INTERVAL_YM ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND",
                  type.IsInterval() ? "INTERVAL" : "CHAR"});
    static_cast<IntervalHandle*>(h)->value = IntervalOf(c.i, slot.type == SQLT_INTERVAL_YM);
  } else {
    if (type.IsInterval() || type.IsNumber() || type.IsLob() || c.kind != SQLITE_TEXT)
      Raise(932, {"TIMESTAMP", type.IsInterval() ? "INTERVAL" : "NUMBER"});
    OraTimestamp t = ReadTimestamp(std::string_view(c.p, c.n), type.IsTimestamp() ? type.code : OraTypeCode::Timestamp,
                                   session);
    auto* d = static_cast<DateTimeHandle*>(h);
    // A plain TIMESTAMP keeps the local time; WITH LOCAL TIME ZONE shows the session's zone.
    if (d->Kind() == OraTypeCode::Timestamp) t.zone = 0;
    else if (d->Kind() == OraTypeCode::TimestampLtz) t = t.AtZone(0);
    d->value = t;
  }
  if (slot.indicator) *slot.indicator = 0;
  if (slot.length2) *slot.length2 = static_cast<ub2>(sizeof(void*));
  return 0;
}

}  // namespace

int WriteExternal(const CellView& c, const OraType& type, const ExternalSlot& slot, Session& session) {
  if (slot.type == SQLT_CLOB || slot.type == SQLT_BLOB || slot.type == SQLT_BFILEE)
    return WriteLocator(slot, c, type, nullptr, 0, false, session);
  if (IsDateTimeType(slot.type)) return WriteDateTime(c, type, slot, session);
  if (c.kind == SQLITE_NULL) {
    if (slot.indicator) *slot.indicator = -1;
    SetLength(slot, 0);
    if (!slot.indicator) {
      if (slot.returnCode) *slot.returnCode = 1405;
      return 1405;
    }
    if (slot.returnCode) *slot.returnCode = 0;
    return 0;
  }
  if (!slot.value) Raise(1084);
  // The text of the value in the slot's character set. Stored text that
  // shows as it is, asked for in UTF-8, is copied straight from SQLite: the
  // hot path of an array fetch.
  std::string converted;
  auto textBytes = [&]() -> std::string_view {
    bool shownAsStored = type.typeUnknown || !(type.IsDate() || type.IsTimestamp() || type.IsInterval());
    if (c.kind == SQLITE_TEXT && shownAsStored && slot.charsetId != OCI_UTF16ID && CodePageOfCharset(slot.charsetId) == 0)
      return std::string_view(c.p, c.n);
    converted = ToClientCharset(TextOfCell(c, type, session), slot.charsetId);
    return converted;
  };
  switch (slot.type) {
    case SQLT_STR:
    case SQLT_AVC:
      return CopyBytes(slot, textBytes(), true, false, 0);
    case SQLT_CHR:
    case SQLT_LNG:
      return CopyBytes(slot, textBytes(), false, false, 0);
    case SQLT_AFC:
      return CopyBytes(slot, textBytes(), false, true, 0);
    case SQLT_VCS:
      return CopyBytes(slot, textBytes(), false, false, 2);
    case SQLT_LVC:
      return CopyBytes(slot, textBytes(), false, false, 4);
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_VBI:
    case SQLT_LVB: {
      std::string bytes;
      if (c.kind == SQLITE_BLOB || c.kind == SQLITE_TEXT) bytes.assign(c.p, c.n);
      else Raise(932, {"BINARY", "NUMBER"});
      size_t prefix = slot.type == SQLT_VBI ? 2 : slot.type == SQLT_LVB ? 4 : 0;
      return CopyBytes(slot, bytes, false, false, prefix, false);
    }
    case SQLT_INT:
    case SQLT_UIN: {
      if (c.kind == SQLITE_INTEGER && slot.type == SQLT_INT && slot.size == 4 && c.i >= INT32_MIN && c.i <= INT32_MAX) {
        Put(slot, static_cast<int32_t>(c.i));
        return 0;
      }
      OraNumber n = NumberOfCell(c, session);
      if (slot.type == SQLT_UIN) {
        uint64_t u = 0;
        if (!n.ToUInt64(u)) Raise(1455);
        switch (slot.size) {
          case 1: if (u > 0xFF) Raise(1455); Put(slot, static_cast<uint8_t>(u)); return 0;
          case 2: if (u > 0xFFFF) Raise(1455); Put(slot, static_cast<uint16_t>(u)); return 0;
          case 4: if (u > 0xFFFFFFFFu) Raise(1455); Put(slot, static_cast<uint32_t>(u)); return 0;
          case 8: Put(slot, u); return 0;
          default: Raise(3115);
        }
      }
      int64_t i = 0;
      if (!n.ToInt64(i)) Raise(1455);
      switch (slot.size) {
        case 1: if (i < -128 || i > 127) Raise(1455); Put(slot, static_cast<int8_t>(i)); return 0;
        case 2: if (i < -32768 || i > 32767) Raise(1455); Put(slot, static_cast<int16_t>(i)); return 0;
        case 4: if (i < INT32_MIN || i > INT32_MAX) Raise(1455); Put(slot, static_cast<int32_t>(i)); return 0;
        case 8: Put(slot, i); return 0;
        default: Raise(3115);
      }
    }
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT: {
      double d = c.kind == SQLITE_FLOAT ? c.d : c.kind == SQLITE_INTEGER ? static_cast<double>(c.i) : NumberOfCell(c, session).ToDouble();
      if (slot.size == 8) Put(slot, d);
      else if (slot.size == 4) Put(slot, static_cast<float>(d));
      else Raise(3115);
      return 0;
    }
    case SQLT_NUM:
    case SQLT_VNU: {
      OraNumber n = NumberOfCell(c, session);
      uint8_t bytes[OraNumber::kMaxBytes];
      size_t len = n.ToBytes(bytes);
      uint8_t* out = static_cast<uint8_t*>(slot.value);
      if (slot.type == SQLT_VNU) {
        if (slot.size < 22) Raise(3115);
        std::memset(out, 0, 22);
        out[0] = static_cast<uint8_t>(len);
        std::memcpy(out + 1, bytes, len);
        Done(slot, 22);
      } else {
        if (static_cast<size_t>(slot.size) < len) Raise(3115);
        std::memcpy(out, bytes, len);
        Done(slot, len);
      }
      return 0;
    }
    case SQLT_DAT: {
      if (slot.size < 7) Raise(3115);
      DateOfCell(c, session).ToBytes(static_cast<uint8_t*>(slot.value));
      Done(slot, 7);
      return 0;
    }
    case SQLT_ODT: {
      if (static_cast<size_t>(slot.size) < sizeof(OCIDate)) Raise(3115);
      Put(slot, ToOCIDate(DateOfCell(c, session)));
      return 0;
    }
    case SQLT_RDD: {
      RowidHandle* rowid = CheckHandle<RowidHandle>(*static_cast<void**>(slot.value), OCI_DTYPE_ROWID);
      if (!rowid) Raise(1084);
      std::string text = TextOfCell(c, type, session);
      if (!DecodeRowid(text, rowid->objectId, rowid->rowid)) throw OraError(1410, "ORA-01410: invalid ROWID");
      rowid->valid = true;
      Done(slot, sizeof(void*));
      return 0;
    }
    default:
      Raise(3115);
  }
}

}  // namespace ocisub
