// Oracle built-in functions as SQLite functions, with Oracle's semantics.
#include "objects/objbind.h"
#include "objects/objcache.h"
#include "objects/objtypes.h"
#include "sql/sqlfunctions.h"
#include "sql/nestedrows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "statements/convert.h"
#include "values/datetimetext.h"
#include "sql/lexer.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "values/oranumber.h"
#include "values/oratype.h"
#include "database/session.h"
#include "win32/utf8text.h"

namespace ocisub {

namespace {

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// The user data is the session pointer that RegisterFunctions hands to SQLite with each function
// it creates. No ownership goes with it, so the session has to outlive the database connection.
Session& SessionOf(sqlite3_context* ctx) { return *static_cast<Session*>(sqlite3_user_data(ctx)); }

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Gives an empty string for NULL, so a caller that must tell NULL from empty text checks IsNull
// first.
std::string Text(sqlite3_value* v) {
  // The text must be fetched before the byte count: fetching it may convert the value, and
  // sqlite3_value_bytes then reports the length of the converted text. Passing that length on also
  // keeps any embedded NUL characters.
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v))) : "";
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty())
    sqlite3_result_null(ctx);  // Oracle's empty string is NULL
  else
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The stored form of a number: a 64-bit integer when it is one, a double
// when that reads back unchanged, else the tagged internal form.
void ResultNumber(sqlite3_context* ctx, const OraNumber& n) {
  // The narrowest form is tried first, because the fast branches of Arithmetic, NumberCompare,
  // Negate and the sums look for SQLITE_INTEGER. So 5 goes out as an integer, 0.5 as a double, and
  // a number that would lose digits in either goes out as a BLOB.
  int64_t i = 0;
  if (n.IsInteger() && n.ToInt64(i)) return sqlite3_result_int64(ctx, i);
  if (n.FitsDouble()) return sqlite3_result_double(ctx, n.ToDouble());
  std::string blob = n.ToStoredBlob();
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The string is local and gone
  // when the function returns, so SQLITE_STATIC would leave SQLite with a dangling pointer. The
  // other string and BLOB results here need it for the same reason.
  sqlite3_result_blob(ctx, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
}

// A number in its stored form as a BLOB (false for any other BLOB).
bool StoredNumber(sqlite3_value* v, OraNumber& out) {
  return sqlite3_value_type(v) == SQLITE_BLOB &&
         OraNumber::FromStoredBlob(sqlite3_value_blob(v), static_cast<size_t>(sqlite3_value_bytes(v)), out);
}

// Whether a value is a number as SQLite holds one.
bool IsNumberValue(sqlite3_value* v) {
  int type = sqlite3_value_type(v);
  OraNumber n;
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT || StoredNumber(v, n);
}

// Callers deal with NULL before they come here: a NULL falls into the default branch, is no stored
// number, and raises ORA-00932 as any foreign BLOB does. Text is read with the session's decimal
// character, so the same text can be a number in one session and an error in another.
OraNumber NumberOf(sqlite3_context* ctx, sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return OraNumber::FromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return OraNumber::FromDouble(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return OraNumber::Parse(Text(v), SessionOf(ctx).DecimalChar());
    default: {
      OraNumber n;
      if (StoredNumber(v, n)) return n;
      Raise(932, {"NUMBER", "BINARY"});
    }
  }
}

// Callers test for NULL first, since a NULL here raises ORA-00932 and is reported as a NUMBER.
OraDate DateOf(sqlite3_context* ctx, sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    std::string text = Text(v);
    OraDate d;
    // The storage form is tried before the session's date format. A value that comes from a DATE
    // column is therefore read the same way whatever format the session has set, and only text a
    // user wrote depends on that setting.
    if (OraDate::ParseStorage(text, d)) return d;
    OraTimestamp t;  // a time stamp becomes its date and whole seconds
    if (OraTimestamp::ParseStorage(text, t)) return t.date;
    return OraDate::Parse(text, SessionOf(ctx).DateFormat());
  }
  Raise(932, {"DATE", sqlite3_value_type(v) == SQLITE_BLOB ? "BINARY" : "NUMBER"});
}

// A whole-number argument of a SQL function: its fraction is dropped, never
// rounded (SUBSTR('abcdef', 2.7, 2.9) starts at 2 and takes 2).
int64_t IntOf(sqlite3_context* ctx, sqlite3_value* v) {
  // Truncated(0) cuts toward zero before the conversion, and a number beyond 64 bits raises
  // ORA-01426 instead of wrapping. NULL has to be handled by the caller, as NumberOf refuses it.
  int64_t i = 0;
  if (!NumberOf(ctx, v).Truncated(0).ToInt64(i)) Raise(1426);
  return i;
}

// The text form of any value, as Oracle converts it implicitly.
std::string TextOf(sqlite3_context* ctx, sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
      // A whole number's text is its digits: no decimal character, no
      // number made on the way.
      char digits[24];
      // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the 24-byte
      // buffer always suffices and the error code of to_chars needs no check. to_chars writes no
      // terminator; its end pointer bounds the string.
      return std::string(digits, std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(v)).ptr);
    }
    case SQLITE_FLOAT:
      return NumberOf(ctx, v).ToText(SessionOf(ctx).DecimalChar());
    case SQLITE_BLOB: {
      OraNumber number;
      // A number too wide for SQLite's own types also arrives as a BLOB, so that form is tested
      // before the bytes are written out as hex. Other BLOBs give two upper-case digits a byte:
      // the bytes 1F A0 become "1FA0".
      if (StoredNumber(v, number)) return number.ToText(SessionOf(ctx).DecimalChar());
      const unsigned char* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      int n = sqlite3_value_bytes(v);
      static const char* digits = "0123456789ABCDEF";
      std::string out;
      for (int i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
      }
      return out;
    }
    case SQLITE_NULL:
      return {};
    default:
      return Text(v);
  }
}

// Turns hex digits of either case into bytes and raises ORA-01465 at the first character that is
// no hex digit. Empty input gives an empty result; what that means is left to the caller.
std::string HexToBytes(const std::string& hex) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  size_t i = 0;
  if (hex.size() % 2) {  // an odd count reads as a leading zero digit
    int v = value(hex[0]);
    if (v < 0) throw OraError(1465, "ORA-01465: invalid hex number");
    // With an odd count the first digit makes a byte of its own and the pairs start at index 1.
    // "1FF" becomes the two bytes 01 and FF.
    out.push_back(static_cast<char>(v));
    i = 1;
  }
  for (; i < hex.size(); i += 2) {
    int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) throw OraError(1465, "ORA-01465: invalid hex number");
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// Wraps a function body so that an ORA error becomes the SQLite error that
// the statement layer turns back into it.
template <class Body>
void Guarded(sqlite3_context* ctx, Body&& body) {
  // Function bodies run inside calls made by SQLite, which is C code, and no C++ exception may
  // unwind through it. Each handler therefore turns its exception into an error result on the
  // context, and the statement then fails with that text.
  try {
    body();
  } catch (const OraError& e) {
    // Text that is no number, in an expression of PL/SQL code, is PL/SQL's own conversion error.
    auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
    // Only ORA-01722 is translated, and only while the session evaluates a PL/SQL expression. The
    // same failed conversion inside an SQL statement keeps its own number.
    if (e.Code() == 1722 && session && session->CurrentUse() == Session::SqlUse::Expression)
      return sqlite3_result_error(ctx, OraMessage(6502, {": character to number conversion error"}).c_str(), -1);
    // SQLite copies an error message during this call, so it may point into the exception, which
    // dies at the end of the handler. The -1 makes SQLite read up to the terminating NUL.
    sqlite3_result_error(ctx, e.Message().c_str(), -1);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler has to stand before the general
    // one. Otherwise running out of memory would be reported as ORA-00600.
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    std::string m = OraMessage(600, {e.what()});
    sqlite3_result_error(ctx, m.c_str(), -1);
  }
}

// Looks at the first `count` arguments but never past argc, so a function with optional arguments
// may pass its full count. Only SQL NULL counts; empty text does not, and callers that care about
// it test for it themselves.
bool AnyNull(int argc, sqlite3_value** argv, int count) {
  for (int i = 0; i < count && i < argc; ++i)
    if (IsNull(argv[i])) return true;
  return false;
}

// --- storage ---------------------------------------------------------------

// ora_store(value, type code, size, precision, scale): the value as a
// column of that Oracle type keeps it, or the ORA error Oracle gives.
void Store(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    sqlite3_value* v = argv[0];
    if (IsNull(v)) return sqlite3_result_null(ctx);
    // What the last three arguments mean depends on the type code. The precision is a digit count
    // for NUMBER, the width of the leading field for an interval, and the type's id for objects
    // and REFs. The scale is the number of fraction digits for NUMBER, time stamps and intervals.
    int code = sqlite3_value_int(argv[1]);
    int size = sqlite3_value_int(argv[2]);
    int precision = sqlite3_value_int(argv[3]);
    int scale = sqlite3_value_int(argv[4]);
    switch (static_cast<OraTypeCode>(code)) {
      case OraTypeCode::Varchar2:
      case OraTypeCode::Char:
      case OraTypeCode::Rowid: {
        std::string text = TextOf(ctx, v);
        // Empty text becomes NULL before the size is looked at, so an empty string stored in a
        // CHAR column is NULL and not a run of blanks.
        if (text.empty()) return sqlite3_result_null(ctx);
        // Sizes count characters: a VARCHAR2(10) holds ten letters of any script.
        size_t chars = code == static_cast<int>(OraTypeCode::Rowid) ? text.size() : Utf8CharCount(text);
        // The test for a negative size comes first, because the cast to size_t would turn it into
        // a huge limit that no text exceeds.
        if (size < 0 || chars > static_cast<size_t>(size)) Raise(1401);
        // CHAR is filled up by characters, not bytes. For a size of 5, a text of two letters that
        // takes three bytes gets three blanks and ends up six bytes long. The subtraction cannot
        // wrap, as the line above has refused text longer than the size.
        if (code == static_cast<int>(OraTypeCode::Char)) text.append(static_cast<size_t>(size) - chars, ' ');
        return ResultText(ctx, text);
      }
      case OraTypeCode::Long:
        return ResultText(ctx, TextOf(ctx, v));
      case OraTypeCode::Number: {
        // Text of nothing but blanks and tabs is stored as NULL here; it would otherwise go to the
        // number parser.
        if (sqlite3_value_type(v) == SQLITE_TEXT && Text(v).find_first_not_of(" \t") == std::string::npos)
          return sqlite3_result_null(ctx);
        OraNumber n = NumberOf(ctx, v);
        // Rounding comes before the check of the digits, because it can add one. In a NUMBER(5,2),
        // 999.996 becomes 1000.00, whose four integer digits exceed the 5 - 2 = 3 allowed, so it
        // raises ORA-01438. A scale of -127 turns rounding off and leaves the whole precision to
        // the integer digits.
        if (scale != -127) n = n.Rounded(scale);
        if (precision > 0 && !n.IsZero() && n.IntegerDigits() > precision - (scale == -127 ? 0 : scale))
          Raise(1438);
        return ResultNumber(ctx, n);
      }
      case OraTypeCode::Date: {
        if (sqlite3_value_type(v) == SQLITE_TEXT && Text(v).empty()) return sqlite3_result_null(ctx);
        OraDate d = DateOf(ctx, v);
        return ResultText(ctx, d.ToStorage());
      }
      case OraTypeCode::Raw:
      case OraTypeCode::LongRaw: {
        std::string bytes;
        // BLOB bytes are taken as they are, while text is read as hex digits, so the text '1FF' is
        // stored as two bytes. A number has no binary form here and raises ORA-00932.
        if (sqlite3_value_type(v) == SQLITE_BLOB)
          bytes.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        else if (sqlite3_value_type(v) == SQLITE_TEXT)
          bytes = HexToBytes(Text(v));
        else
          Raise(932, {"BINARY", "NUMBER"});
        if (bytes.empty()) return sqlite3_result_null(ctx);
        // The size counts bytes after the hex has been decoded, not digits of the text. Only RAW
        // is held to it; LONG RAW takes any length.
        if (code == static_cast<int>(OraTypeCode::Raw) && static_cast<int>(bytes.size()) > size) Raise(1401);
        return sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      }
      case OraTypeCode::Object: {
        // XML has to be told apart before the general object check: it is kept as text, while
        // every other object type is kept as a BLOB that carries its type's id.
        if (precision == kXmlTypeId) {
          // XML keeps its text; it must be a well-formed document.
          if (sqlite3_value_type(v) != SQLITE_TEXT) Raise(932, {"XMLTYPE", "BINARY"});
          std::string text = Text(v);
          if (!IsWellFormedXml(text)) Raise(31011);
          return ResultText(ctx, text);
        }
        // A stored object or collection of the column's type, as an object bind gives it.
        std::string bytes;
        if (sqlite3_value_type(v) == SQLITE_BLOB)
          bytes.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        // The id inside the bytes is compared with the column's, so an object of another type is
        // refused at this point. A value that is no BLOB leaves `bytes` empty and is reported as
        // CHAR if the ids differ.
        if (StoredTypeId(bytes) != precision) Raise(932, {"OBJECT", sqlite3_value_type(v) == SQLITE_BLOB ? "OBJECT" : "CHAR"});
        return sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      }
      case OraTypeCode::Ref: {
        // A REF to an object of the column's type.
        std::string bytes;
        if (sqlite3_value_type(v) == SQLITE_BLOB)
          bytes.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        // A REF carries the id of the type it points to, and that is compared with the column's.
        // The referenced object itself is not looked up, so its existence is not checked here.
        if (StoredRefTypeId(bytes) != precision) Raise(932, {"REF", sqlite3_value_type(v) == SQLITE_BLOB ? "REF" : "CHAR"});
        return sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      }
      case OraTypeCode::Clob: {
        // An empty text is EMPTY_CLOB(): a value, unlike the empty string.
        if (sqlite3_value_type(v) == SQLITE_BLOB) Raise(932, {"CLOB", "BLOB"});
        std::string text = TextOf(ctx, v);
        // Goes to SQLite directly, since ResultText would turn the empty text into NULL and lose
        // the difference between an empty CLOB and none.
        return sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      case OraTypeCode::Blob: {
        std::string bytes;
        if (sqlite3_value_type(v) == SQLITE_BLOB)
          bytes.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        else if (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) > 0)
          bytes = HexToBytes(Text(v));
        else if (sqlite3_value_type(v) == SQLITE_TEXT)
          Raise(932, {"BLOB", "CLOB"});
        else
          Raise(932, {"BLOB", "NUMBER"});
        return sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      }
      case OraTypeCode::Bfile: {
        std::string text = sqlite3_value_type(v) == SQLITE_TEXT ? Text(v) : "";
        // The colon between directory and file, as BfileName writes it, is the only thing checked.
        // Neither part is looked up when the value is stored.
        if (text.find(':') == std::string::npos) Raise(932, {"FILE", sqlite3_value_type(v) == SQLITE_TEXT ? "CHAR" : "NUMBER"});
        return sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      case OraTypeCode::Timestamp:
      case OraTypeCode::TimestampTz:
      case OraTypeCode::TimestampLtz: {
        if (sqlite3_value_type(v) != SQLITE_TEXT) Raise(932, {"TIMESTAMP", "NUMBER"});
        std::string text = Text(v);
        if (text.empty()) return sqlite3_result_null(ctx);
        OraTypeCode kind = static_cast<OraTypeCode>(code);
        // The scale is the column's number of fraction digits. The value is rounded to it before
        // the storage text is made, so what is stored never shows more precision than the column
        // has.
        std::string stored = ReadTimestamp(text, kind, SessionOf(ctx)).Rounded(scale).ToStorage(kind);
        return ResultText(ctx, stored);
      }
      case OraTypeCode::IntervalYm:
      case OraTypeCode::IntervalDs: {
        bool yearMonth = code == static_cast<int>(OraTypeCode::IntervalYm);
        OraInterval i;
        // An integer is taken as an interval already in its stored form, text as an interval
        // literal still to be parsed. Both become an OraInterval so that the column's precisions
        // apply to them alike.
        if (sqlite3_value_type(v) == SQLITE_INTEGER) i = IntervalOf(sqlite3_value_int64(v), yearMonth);
        else if (sqlite3_value_type(v) == SQLITE_TEXT) i = OraInterval::Parse(Text(v), yearMonth);
        else Raise(932, {"INTERVAL", "NUMBER"});
        // Rounding comes before the check of the leading field, since the carry out of the seconds
        // can run up into the days and make that field one digit longer.
        i = i.Rounded(scale);
        i.CheckLeading(precision);
        return sqlite3_result_int64(ctx, StoredInterval(i));
      }
      default:
        break;
    }
    // Reached only for a type code that has no case above; every case either returns a result or
    // raises an error.
    Raise(902);
  });
}

// The longest VARCHAR2 value, in bytes.
constexpr size_t kMaxVarcharBytes = 32767;

// --- strings -----------------------------------------------------------------

// The longest text a string function may make from its arguments: the
// longest VARCHAR2 while they are VARCHAR2 values, as Oracle bounds them; a
// text of LOB size may grow to twice its size. So no statement, however
// nested, builds text without bound.
size_t TextResultLimit(size_t longestArgument) {
  // Arguments of at most 100 bytes allow 32767 bytes; one of 40000 bytes is past the VARCHAR2
  // bound and allows 80000.
  return longestArgument <= kMaxVarcharBytes ? kMaxVarcharBytes : 2 * longestArgument;
}

// Concatenation with a LOB among the operands makes a LOB, bounded by the
// operands alone, as a CLOB is.
void ConcatLob(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    std::string out;
    // NULL operands have empty text and so add nothing, as Oracle's || treats them. If every
    // operand is NULL or empty, ResultText makes the whole result NULL.
    for (int i = 0; i < argc; ++i) out += TextOf(ctx, argv[i]);
    ResultText(ctx, out);
  });
}

void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    // A number's text is short of any limit, and asking SQLite for its
    // length would make SQLite's own text of it first.
    size_t longest = 0;
    for (int i = 0; i < argc; ++i) {
      const int type = sqlite3_value_type(argv[i]);
      if (type == SQLITE_TEXT || type == SQLITE_BLOB)
        longest = std::max(longest, static_cast<size_t>(sqlite3_value_bytes(argv[i])));
    }
    const size_t limit = TextResultLimit(longest);
    std::string out;
    for (int i = 0; i < argc; ++i) {
      out += TextOf(ctx, argv[i]);
      // The limit is checked after each operand and not once at the end, so a long argument list
      // stops growing soon after it passes the limit.
      if (out.size() > limit) Raise(1489);
    }
    ResultText(ctx, out);
  });
}

// INSTR(string, substring [, position [, occurrence]]) in characters or
// (byte variant) bytes.
template <bool Bytes>
void Instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    // The search runs on bytes, because UTF-8 can be searched bytewise without false matches. Only
    // the start position and the answer are translated between bytes and characters, through the
    // table of character starts. The byte variant leaves that table empty and uses offsets as they
    // are.
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]), sub = TextOf(ctx, argv[1]);
    int64_t position = argc > 2 ? IntOf(ctx, argv[2]) : 1;
    int64_t occurrence = argc > 3 ? IntOf(ctx, argv[3]) : 1;
    // An occurrence below 1 is an error even when the position is 0; a position of 0 alone simply
    // finds nothing.
    if (position == 0 || occurrence <= 0) {
      if (occurrence <= 0) throw OraError(1428, "ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
      return sqlite3_result_int(ctx, 0);
    }
    if (sub.empty() || s.empty()) return sqlite3_result_null(ctx);
    std::vector<size_t> starts = Bytes ? std::vector<size_t>() : CharStarts(s);
    size_t count = Bytes ? s.size() : starts.size();
    auto byteAt = [&](size_t charIndex) { return Bytes ? charIndex : starts[charIndex]; };
    auto charOf = [&](size_t byte) -> int64_t {
      if (Bytes) return static_cast<int64_t>(byte) + 1;
      // The table is sorted and a match begins at a character start, so the binary search lands on
      // the exact entry. Its index plus one is Oracle's position, which counts from 1.
      return static_cast<int64_t>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin()) + 1;
    };
    if (position > 0) {
      if (static_cast<size_t>(position) > count) return sqlite3_result_int(ctx, 0);
      size_t at = byteAt(static_cast<size_t>(position - 1));
      for (int64_t k = 0; k < occurrence; ++k) {
        size_t found = s.find(sub, at);
        if (found == std::string::npos) return sqlite3_result_int(ctx, 0);
        if (k + 1 == occurrence) return sqlite3_result_int64(ctx, charOf(found));
        // The next search begins one character after the start of this match, not after its end,
        // so overlapping matches count: INSTR('aaa', 'aa', 1, 2) is 2. In the character variant
        // the step is the length of the whole character, which keeps `at` on a boundary.
        at = found + (Bytes ? 1 : Utf8Length(s[found]));
      }
    } else {
      // Negative position: search backwards from that many characters
      // before the end.
      int64_t from = static_cast<int64_t>(count) + position;
      if (from < 0) return sqlite3_result_int(ctx, 0);
      size_t at = byteAt(static_cast<size_t>(from));
      for (int64_t k = 0; k < occurrence; ++k) {
        size_t found = s.rfind(sub, at);
        if (found == std::string::npos) return sqlite3_result_int(ctx, 0);
        if (k + 1 == occurrence) return sqlite3_result_int64(ctx, charOf(found));
        // A match at the very start ends the search. Subtracting one from 0 would wrap to the
        // largest size_t, and rfind would start again from the end of the text.
        if (found == 0) return sqlite3_result_int(ctx, 0);
        at = found - 1;
      }
    }
    sqlite3_result_int(ctx, 0);
  });
}

// SUBSTR and, for bytes, SUBSTRB. Positions are worked out in characters (or bytes) counted from 1
// and turned into byte offsets only at the end, so a cut never falls inside a character in the
// character variant.
template <bool Bytes>
void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]);
    int64_t position = IntOf(ctx, argv[1]);
    std::vector<size_t> starts = Bytes ? std::vector<size_t>() : CharStarts(s);
    int64_t count = static_cast<int64_t>(Bytes ? s.size() : starts.size());
    if (position == 0) position = 1;
    // A negative position counts from the end: in 'abcdef', -2 becomes 6 - 2 + 1 = 5, the letter
    // 'e'. One that reaches back beyond the first character stays below 1 and gives NULL.
    if (position < 0) position = count + position + 1;
    if (position < 1 || position > count) return sqlite3_result_null(ctx);
    int64_t length = count - position + 1;
    if (argc > 2) {
      // The requested length is capped by what is left of the text. That also keeps the sum for
      // endIndex from overflowing when a caller asks for a huge length.
      length = std::min(length, IntOf(ctx, argv[2]));
      if (length < 1) return sqlite3_result_null(ctx);
    }
    size_t from = Bytes ? static_cast<size_t>(position - 1) : starts[static_cast<size_t>(position - 1)];
    int64_t endIndex = position - 1 + length;
    // An end at or past the last character has no entry in the table of starts, so the size of the
    // text stands in for it. SUBSTR('abcdef', 5, 2) has endIndex 4 + 2 = 6, which equals the
    // count, and takes bytes 4 up to 6.
    size_t to = endIndex >= count ? s.size() : (Bytes ? static_cast<size_t>(endIndex) : starts[static_cast<size_t>(endIndex)]);
    ResultText(ctx, s.substr(from, to - from));
  });
}

template <bool Bytes>
void Length(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]);
    if (s.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<int64_t>(Bytes ? s.size() : CharStarts(s).size()));
  });
}

template <int Mode>  // 0 upper, 1 lower, 2 initcap
void ChangeCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]);
    ResultText(ctx, Mode == 0 ? Utf8Upper(s) : Mode == 1 ? Utf8Lower(s) : Utf8InitCap(s));
  });
}

// Trims characters of `set` (a character list) from the left (1), the
// right (2) or both (3).
std::string TrimSet(const std::string& s, const std::string& set, int sides) {
  // Both the set and the text are compared by whole characters. Going by bytes could match part of
  // a multi-byte character and cut it in two.
  std::vector<std::string> chars = SplitChars(set);
  auto starts = CharStarts(s);
  auto charAt = [&](size_t i) {
    size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : s.size();
    return s.substr(from, to - from);
  };
  auto inSet = [&](const std::string& c) { return std::find(chars.begin(), chars.end(), c) != chars.end(); };
  // `first` and `last` bound the characters that remain, with `last` exclusive. Trimming 'x' from
  // both sides of 'xxabxx' moves them from 0 and 6 to 2 and 4, leaving 'ab'. If the left side uses
  // up the whole text, the right loop does not run and the result is empty.
  size_t first = 0, last = starts.size();
  if (sides & 1)
    while (first < last && inSet(charAt(first))) ++first;
  if (sides & 2)
    while (last > first && inSet(charAt(last - 1))) --last;
  if (first >= last) return {};
  size_t from = starts[first], to = last < starts.size() ? starts[last] : s.size();
  return s.substr(from, to - from);
}

template <int Sides>
void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    std::string set = argc > 1 ? TextOf(ctx, argv[1]) : " ";
    ResultText(ctx, TrimSet(TextOf(ctx, argv[0]), set, Sides));
  });
}

// LPAD and RPAD, with the width counted in characters. A text that is already wide enough is cut
// to its first `width` characters in both, so LPAD('abcd', 2) is 'ab' and not 'cd'.
template <bool Left>
void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]);
    int64_t width = IntOf(ctx, argv[1]);
    std::string pad = argc > 2 ? TextOf(ctx, argv[2]) : " ";
    // An empty pad has to be refused before the fill is built, because the loop below takes an
    // index modulo the number of pad characters.
    if (width <= 0 || pad.empty()) return sqlite3_result_null(ctx);
    if (width > 32767) width = 32767;
    std::vector<std::string> chars = SplitChars(s);
    if (static_cast<int64_t>(chars.size()) >= width) {
      std::string out;
      for (int64_t i = 0; i < width; ++i) out += chars[static_cast<size_t>(i)];
      return ResultText(ctx, out);
    }
    std::vector<std::string> padChars = SplitChars(pad);
    std::string fill;
    // The pad repeats from its first character until the width is reached and may stop partway
    // through. LPAD('7', 4, 'ab') needs three characters, takes 'aba' and gives 'aba7'.
    for (int64_t i = 0; i < width - static_cast<int64_t>(chars.size()); ++i) fill += padChars[static_cast<size_t>(i) % padChars.size()];
    ResultText(ctx, Left ? fill + s : s + fill);
  });
}

void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]);
    std::string from = argc > 1 ? TextOf(ctx, argv[1]) : "";
    std::string to = argc > 2 ? TextOf(ctx, argv[2]) : "";
    // With nothing to search for the text comes back unchanged. The early return also matters to
    // the loop below, since an empty search string matches at every offset and would never let
    // `at` move on.
    if (from.empty()) return ResultText(ctx, s);
    // Replacing grows a text by a product of lengths.
    const size_t limit = TextResultLimit(std::max(s.size(), to.size()));
    std::string out;
    size_t at = 0;
    while (true) {
      size_t found = s.find(from, at);
      if (found == std::string::npos) break;
      out.append(s, at, found - at).append(to);
      // Checked inside the loop, so that a short pattern with a long replacement is stopped once
      // it passes the limit and not after the whole text has been built.
      if (out.size() > limit) Raise(1489);
      // The search goes on in the source text behind the match, so text just inserted is never
      // searched itself. Replacing 'aa' with 'b' in 'aaa' gives 'ba'.
      at = found + from.size();
    }
    out.append(s, at, std::string::npos);
    if (out.size() > limit) Raise(1489);
    ResultText(ctx, out);
  });
}

void Translate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    std::vector<std::string> s = SplitChars(TextOf(ctx, argv[0]));
    std::vector<std::string> from = SplitChars(TextOf(ctx, argv[1]));
    std::vector<std::string> to = SplitChars(TextOf(ctx, argv[2]));
    std::string out;
    for (const std::string& c : s) {
      // The first place of a character in `from` decides if it is listed twice. A character whose
      // place has no partner in `to` is dropped: TRANSLATE('abcb', 'bc', 'x') turns each 'b' into
      // 'x', removes 'c' and gives 'axx'.
      auto it = std::find(from.begin(), from.end(), c);
      if (it == from.end()) {
        out += c;
      } else {
        size_t k = static_cast<size_t>(it - from.begin());
        if (k < to.size()) out += to[k];
      }
    }
    ResultText(ctx, out);
  });
}

void Chr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    int64_t code = IntOf(ctx, argv[0]);
    // The upper bound is the last Unicode code point. Checking it first also makes the cast to 32
    // bits below lossless.
    if (code < 0 || code > 0x10FFFF) throw OraError(1428, "ORA-01428: argument '" + std::to_string(code) + "' is out of range");
    std::string out = Utf8Encode(static_cast<uint32_t>(code));
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  });
}

void Ascii(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    std::string s = TextOf(ctx, argv[0]);
    if (s.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, Utf8Decode(s, 0));
  });
}

// --- conversions ---------------------------------------------------------------

// The settings of an NLS argument ("NLS_NUMERIC_CHARACTERS = ',.'
// NLS_CURRENCY = '$'"), each handed to `take` by its upper-cased name; a
// text that is not such a list, or holds none, is ORA-12702.
template <class Take>
void ReadNlsArgument(const std::string& nls, Take take) {
  // The scan needs no blanks around '=' and takes a value either in single quotes or up to the
  // next blank. There is no escape for a quote inside a quoted value; the next quote ends it.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t i = 0;
  bool any = false;
  while (true) {
    while (i < nls.size() && blank(nls[i])) ++i;
    if (i >= nls.size()) break;
    size_t start = i;
    while (i < nls.size() && (std::isalnum(static_cast<unsigned char>(nls[i])) || nls[i] == '_')) ++i;
    std::string key = ToUpperAscii(nls.substr(start, i - start));
    while (i < nls.size() && blank(nls[i])) ++i;
    // An empty key means the scan stands on a character that can start no name, such as a comma.
    // Raising the error here also guarantees that each round of the loop moves forward.
    if (key.empty() || i >= nls.size() || nls[i] != '=') Raise(12702);
    ++i;
    while (i < nls.size() && blank(nls[i])) ++i;
    std::string value;
    if (i < nls.size() && nls[i] == '\'') {
      size_t close = nls.find('\'', i + 1);
      if (close == std::string::npos) Raise(12702);
      value = nls.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      start = i;
      while (i < nls.size() && !blank(nls[i])) ++i;
      value = nls.substr(start, i - start);
    }
    any = true;
    take(key, value);
  }
  // A blank argument runs through the loop without one setting and is refused like a malformed
  // one. A NULL argument reads as empty text and would end here too, which is why callers return
  // NULL for it beforehand.
  if (!any) Raise(12702);
}

// The decimal and group characters of the NLS argument of TO_CHAR or
// TO_NUMBER ("NLS_NUMERIC_CHARACTERS = ',.'"), else the session's. The
// currency settings are read past (no format model here prints a
// currency); anything else is ORA-12702.
void NumericCharacters(Session& s, int argc, sqlite3_value** argv, char& decimal, char& group) {
  // The session's characters are set first, so an NLS argument that names only currency settings
  // leaves them in force.
  decimal = s.DecimalChar();
  group = s.GroupChar();
  if (argc < 3) return;
  ReadNlsArgument(Text(argv[2]), [&](const std::string& key, const std::string& value) {
    if (key == "NLS_NUMERIC_CHARACTERS") {
      auto bad = [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '<' || c == '>' || (c & 0x80) != 0;
      };
      // The two characters must differ, and neither may be a digit, a sign, an angle bracket or a
      // byte outside ASCII, as number text could not be read unambiguously otherwise. The value
      // ',.' makes the comma the decimal character and the point the group character.
      if (value.size() != 2 || value[0] == value[1] || bad(value[0]) || bad(value[1])) Raise(12702);
      decimal = value[0];
      group = value[1];
    } else if (key != "NLS_CURRENCY" && key != "NLS_ISO_CURRENCY" && key != "NLS_DUAL_CURRENCY") {
      Raise(12702);
    }
  });
}

// The NLS argument of a date's or time stamp's TO_CHAR, TO_DATE or
// TO_TIMESTAMP: NLS_DATE_LANGUAGE alone, in a language whose month and day
// names this database has (AMERICAN, and ENGLISH, whose names are the
// same); any other language or setting is ORA-12702, never names of a
// language other than the one asked for.
void CheckDateLanguage(sqlite3_value* nls) {
  ReadNlsArgument(Text(nls), [](const std::string& key, const std::string& value) {
    std::string language = ToUpperAscii(value);
    if (key != "NLS_DATE_LANGUAGE" || (language != "AMERICAN" && language != "ENGLISH")) Raise(12702);
  });
}

void ToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])) || (argc > 2 && IsNull(argv[2]))) return sqlite3_result_null(ctx);
    if (argc > 2) CheckDateLanguage(argv[2]);
    OraDate d = DateOf(ctx, argv[0]);
    std::string model = argc > 1 ? Text(argv[1]) : SessionOf(ctx).DateFormat();
    ResultText(ctx, d.Format(model));
  });
}

}  // namespace

// Compares names exactly, so the caller has to pass the name in upper case and without a schema in
// front: 'dbms_lob' or 'SYS.DBMS_LOB' would give false. It sits outside the unnamed namespace so
// that other source files can call it.
bool IsMissingServerPackage(const std::string& name) {
  static const char* const kMissing[] = {
      "DBMS_ALERT", "DBMS_APPLICATION_INFO", "DBMS_AQ", "DBMS_AQADM", "DBMS_DDL", "DBMS_DEBUG", "DBMS_DESCRIBE",
      "DBMS_FLASHBACK", "DBMS_JOB", "DBMS_LOB", "DBMS_LOGMNR", "DBMS_METADATA", "DBMS_MVIEW", "DBMS_OBFUSCATION_TOOLKIT",
      "DBMS_PIPE", "DBMS_PROFILER", "DBMS_RANDOM", "DBMS_REFRESH", "DBMS_REPAIR", "DBMS_RESOURCE_MANAGER", "DBMS_RLS",
      "DBMS_ROWID", "DBMS_SESSION", "DBMS_SHARED_POOL", "DBMS_SNAPSHOT", "DBMS_SPACE", "DBMS_STATS", "DBMS_TRACE",
      "DBMS_TYPES", "DBMS_XMLDOM", "DBMS_XMLGEN", "DBMS_XMLPARSER", "DBMS_XMLQUERY", "DBMS_XMLSCHEMA", "DBMS_XSLPROCESSOR",
      "UTL_ENCODE", "UTL_FILE", "UTL_HTTP", "UTL_INADDR", "UTL_RAW", "UTL_REF", "UTL_SMTP", "UTL_TCP", "UTL_URL"};
  for (const char* missing : kMissing)
    if (name == missing) return true;
  return false;
}

namespace {

void ToCharNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])) || (argc > 2 && IsNull(argv[2]))) return sqlite3_result_null(ctx);
    Session& s = SessionOf(ctx);
    OraNumber n = NumberOf(ctx, argv[0]);
    char decimal, group;
    // The NLS argument is read even when no format model uses its characters, so a malformed one
    // is an error in every case.
    NumericCharacters(s, argc, argv, decimal, group);
    ResultText(ctx, argc > 1 ? FormatNumber(n, Text(argv[1]), decimal, group) : n.ToText(decimal));
  });
}

// TO_CHAR of a value whose type only the value tells (a bind).
void ToCharAny(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    int type = sqlite3_value_type(argv[0]);
    // The order of these tests decides the meaning. Numbers go first, then text in the storage
    // form of a date; any other text that comes with a format is taken for a number, as the format
    // would have no use otherwise. Without a format, text is returned as it is.
    if (IsNumberValue(argv[0])) return ToCharNumber(ctx, argc, argv);
    OraDate d;
    if (type == SQLITE_TEXT && OraDate::ParseStorage(Text(argv[0]), d)) return ToCharDate(ctx, argc, argv);
    if (argc > 1 && type == SQLITE_TEXT) return ToCharNumber(ctx, argc, argv);
    ResultText(ctx, TextOf(ctx, argv[0]));
  });
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])) || (argc > 2 && IsNull(argv[2]))) return sqlite3_result_null(ctx);
    if (argc > 2) CheckDateLanguage(argv[2]);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
      // A number without a format cannot be a date. With one, its digits are read as text, so
      // TO_DATE(20240131, 'YYYYMMDD') works on '20240131'.
      if (argc < 2) Raise(932, {"DATE", "NUMBER"});
    }
    std::string text = TextOf(ctx, argv[0]);
    OraDate d;
    // Text in storage form is a value that is already a date and is taken as such, but only when
    // no format is given. An explicit format governs the reading of any text.
    if (argc < 2 && OraDate::ParseStorage(text, d)) return ResultText(ctx, d.ToStorage());
    d = OraDate::Parse(text, argc > 1 ? Text(argv[1]) : SessionOf(ctx).DateFormat());
    ResultText(ctx, d.ToStorage());
  });
}

// ora_timestamp_now(kind): SYSTIMESTAMP (188 in the server's zone),
// CURRENT_TIMESTAMP (188 in the session's), LOCALTIMESTAMP (187).
void TimestampNow(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    int kind = sqlite3_value_int(argv[0]);
    bool server = kind == 0;
    // Kind 0 asks for the server's time zone and any other kind for the session's. The time is
    // rounded to six fraction digits, and only kind 187 is stored without a zone.
    OraTimestamp t = OraTimestamp::Now(server).Rounded(6);
    ResultText(ctx, t.ToStorage(kind == 187 ? OraTypeCode::Timestamp : OraTypeCode::TimestampTz));
  });
}

// ora_to_timestamp(text, kind [, format [, nls]]): TO_TIMESTAMP and TO_TIMESTAMP_TZ.
void ToTimestamp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 2 && IsNull(argv[2])) || (argc > 3 && IsNull(argv[3]))) return sqlite3_result_null(ctx);
    if (argc > 3) CheckDateLanguage(argv[3]);
    OraTypeCode kind = static_cast<OraTypeCode>(sqlite3_value_int(argv[1]));
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) Raise(932, {"TIMESTAMP", "NUMBER"});
    std::string model = argc > 2 ? Text(argv[2]) : TimestampFormat(kind, SessionOf(ctx));
    ResultText(ctx, ReadTimestamp(Text(argv[0]), kind, SessionOf(ctx), model).ToStorage(kind));
  });
}

// ora_to_char_timestamp(value, kind, fsPrecision [, format [, nls]]).
void ToCharTimestamp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 3 && IsNull(argv[3])) || (argc > 4 && IsNull(argv[4]))) return sqlite3_result_null(ctx);
    if (argc > 4) CheckDateLanguage(argv[4]);
    OraTypeCode kind = static_cast<OraTypeCode>(sqlite3_value_int(argv[1]));
    std::string model = argc > 3 ? Text(argv[3]) : "";
    ResultText(ctx, ShowTimestamp(Text(argv[0]), kind, sqlite3_value_int(argv[2]), SessionOf(ctx), model));
  });
}

// ora_interval_text(value, kind, leading, fsPrecision): TO_CHAR of an interval.
void IntervalText(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    bool yearMonth = sqlite3_value_int(argv[1]) == static_cast<int>(OraTypeCode::IntervalYm);
    OraInterval i = IntervalOf(sqlite3_value_int64(argv[0]), yearMonth);
    // The leading field is shown with at least two digits even if a smaller precision is passed
    // in.
    ResultText(ctx, i.ToText(std::max(sqlite3_value_int(argv[2]), 2), sqlite3_value_int(argv[3])));
  });
}

// ora_instant(stored WITH TIME ZONE value): its UTC instant without the
// zone, so that equal instants of other zones compare equal.
void Instant(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    std::string text = Text(argv[0]);
    size_t blank = text.rfind(' ');
    // Only a blank beyond index 11 is taken as the start of the zone. A value whose last blank
    // merely separates date and time therefore keeps its time.
    if (blank != std::string::npos && blank > 11) text.resize(blank);
    ResultText(ctx, text);
  });
}

// ora_to_interval(text, kind): TO_YMINTERVAL and TO_DSINTERVAL.
void ToInterval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    bool yearMonth = sqlite3_value_int(argv[1]) == static_cast<int>(OraTypeCode::IntervalYm);
    sqlite3_result_int64(ctx, StoredInterval(OraInterval::Parse(TextOf(ctx, argv[0]), yearMonth)));
  });
}

// ora_numto_interval(number, unit): NUMTOYMINTERVAL and NUMTODSINTERVAL.
void NumberToInterval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
    double n = NumberOf(ctx, argv[0]).ToDouble();
    std::string unit = ToUpperAscii(TextOf(ctx, argv[1]));
    // Year and month units are counted in months, the others in nanoseconds, so 1.5 YEAR gives 18
    // and 1.5 HOUR gives 5400000000000. The factor 0 marks an unknown unit and raises ORA-01760.
    double factor = unit == "YEAR" ? 12 : unit == "MONTH" ? 1 : unit == "DAY" ? 86400e9 : unit == "HOUR" ? 3600e9
                    : unit == "MINUTE" ? 60e9 : unit == "SECOND" ? 1e9 : 0;
    if (factor == 0) Raise(1760);
    sqlite3_result_int64(ctx, static_cast<int64_t>(std::llround(n * factor)));
  });
}

void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
    Session& s = SessionOf(ctx);
    if (argc > 2 && IsNull(argv[2])) return sqlite3_result_null(ctx);
    char decimal, group;
    NumericCharacters(s, argc, argv, decimal, group);
    // A value that is already a number is passed through in the form it has, without applying the
    // format. The NLS argument has been checked by then, so a bad one fails here too.
    if (IsNumberValue(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    std::string text = TextOf(ctx, argv[0]);
    if (text.empty()) return sqlite3_result_null(ctx);
    ResultNumber(ctx, argc > 1 ? ParseNumber(text, Text(argv[1]), decimal, group) : OraNumber::Parse(text, decimal));
  });
}

void RawToHex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    // TextOf already writes a BLOB that is no stored number as hex, and encoding that once more
    // would double it. Other values are encoded from the bytes of their text, so 'AB' gives
    // '4142'.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return ResultText(ctx, TextOf(ctx, argv[0]));
    std::string bytes = TextOf(ctx, argv[0]);
    std::string out;
    static const char* digits = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    ResultText(ctx, out);
  });
}

void HexToRaw(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    std::string bytes = HexToBytes(TextOf(ctx, argv[0]));
    if (bytes.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  });
}

// --- dates -----------------------------------------------------------------

void SysDate(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, OraDate::Now().ToStorage()); }

void DateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    ResultText(ctx, DateOf(ctx, argv[0]).AddDays(NumberOf(ctx, argv[1]).ToDouble()).ToStorage());
  });
}

void DateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    double days = DateOf(ctx, argv[0]).DaysSince(DateOf(ctx, argv[1]));
    // A whole number of days goes out as an integer, which lets Arithmetic and NumberCompare use
    // their integer branches on it. Two days and twelve hours give the double 2.5.
    if (days == std::floor(days))
      sqlite3_result_int64(ctx, static_cast<int64_t>(days));
    else
      sqlite3_result_double(ctx, days);
  });
}

void AddMonths(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    ResultText(ctx, DateOf(ctx, argv[0]).AddMonths(static_cast<int>(IntOf(ctx, argv[1]))).ToStorage());
  });
}

void LastDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, DateOf(ctx, argv[0]).LastDay().ToStorage());
  });
}

void MonthsBetween(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    OraDate a = DateOf(ctx, argv[0]), b = DateOf(ctx, argv[1]);
    int whole = (a.year - b.year) * 12 + (a.month - b.month);
    // Two last days of a month count as the same day, so 31 March against 29 February 2024 is
    // exactly 1. In this case and for equal days the time of day is left out altogether.
    bool bothLast = a.day == a.LastDay().day && b.day == b.LastDay().day;
    if (a.day == b.day || bothLast) return sqlite3_result_int(ctx, whole);
    // The remainder is always measured against a month of 31 days and may be negative. 15 March
    // against 1 February at midnight gives 1 + 14/31, about 1.45; 1 March against 15 February
    // gives 1 - 14/31, about 0.55.
    double fraction = ((a.day - b.day) * 86400.0 + (a.hour - b.hour) * 3600.0 + (a.minute - b.minute) * 60.0 +
                       (a.second - b.second)) / (31.0 * 86400.0);
    ResultNumber(ctx, OraNumber::FromDouble(whole + fraction));
  });
}

void TruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    ResultText(ctx, DateOf(ctx, argv[0]).Truncated(argc > 1 ? Text(argv[1]) : "DD").ToStorage());
  });
}

void RoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    ResultText(ctx, DateOf(ctx, argv[0]).Rounded(argc > 1 ? Text(argv[1]) : "DD").ToStorage());
  });
}

void NextDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    ResultText(ctx, DateOf(ctx, argv[0]).NextDay(Text(argv[1])).ToStorage());
  });
}

// --- numbers ---------------------------------------------------------------

template <bool Round>
void RoundNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    int places = argc > 1 ? static_cast<int>(IntOf(ctx, argv[1])) : 0;
    OraNumber n = NumberOf(ctx, argv[0]);
    ResultNumber(ctx, Round ? n.Rounded(places) : n.Truncated(places));
  });
}

// The steps of ora_arith from argument `from` on, in decimals.
OraNumber Continue(sqlite3_context* ctx, OraNumber value, int from, int argc, sqlite3_value** argv) {
  // `from` is the index of an operator code and its operand follows at from + 1. The steps run
  // strictly left to right, so precedence must already be settled by the way the call was built.
  for (int i = from; i + 1 < argc; i += 2) {
    OraNumber b = NumberOf(ctx, argv[i + 1]);
    switch (sqlite3_value_int(argv[i])) {
      case 1: value = value.Plus(b); break;
      case 2: value = value.Minus(b); break;
      case 3: value = value.Times(b); break;
      default: value = value.DividedBy(b); break;
    }
  }
  return value;
}

// ora_arith(a, op, b, op, c, ...): NUMBER arithmetic left to right, the
// operator codes 1 +, 2 -, 3 x, 4 /. 64-bit integers stay in their fast
// lane while nothing overflows and every quotient is whole.
void Arithmetic(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Only operands are looked at, at the even indexes. Because this comes before any step is
  // computed, a NULL anywhere makes the result NULL, even if an earlier step would have divided by
  // zero.
  for (int i = 0; i < argc; i += 2)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  int i = 1;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    int64_t r = sqlite3_value_int64(argv[0]);
    for (; i + 1 < argc; i += 2) {
      if (sqlite3_value_type(argv[i + 1]) != SQLITE_INTEGER) break;
      int64_t b = sqlite3_value_int64(argv[i + 1]), out = 0;
      int code = sqlite3_value_int(argv[i]);
      // The builtins report overflow and leave `r` untouched, so the failed step can be done again
      // in decimals. A division leaves the integer lane if the divisor is 0, if a remainder is
      // left, or if the divisor is -1, since the lowest 64-bit integer divided by -1 does not fit.
      bool overflow = code == 1   ? __builtin_add_overflow(r, b, &out)
                      : code == 2 ? __builtin_sub_overflow(r, b, &out)
                      : code == 3 ? __builtin_mul_overflow(r, b, &out)
                                  : (b == 0 || b == -1 || r % b != 0);
      if (overflow) break;
      r = code == 4 ? r / b : out;
    }
    if (i + 1 >= argc) return sqlite3_result_int64(ctx, r);
    if (i > 1) {  // the rest goes on in decimals from the integer so far
      // `i` still points at the step that failed, so nothing is done twice. For 5 * 3 / 2 the
      // integer lane reaches 15, stops at i = 3 because 15 % 2 is not 0, and the decimals go on
      // with 15 / 2 = 7.5.
      Guarded(ctx, [&] { ResultNumber(ctx, Continue(ctx, OraNumber::FromInt(r), i, argc, argv)); });
      return;
    }
  }
  Guarded(ctx, [&] { ResultNumber(ctx, Continue(ctx, NumberOf(ctx, argv[0]), 1, argc, argv)); });
}

// ora_int32(n): a result of PL/SQL's 32-bit integer arithmetic, which
// overflows past -2147483648 .. 2147483647 (ORA-01426) wherever it goes.
void Integer32(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (type == SQLITE_INTEGER) {
    int64_t v = sqlite3_value_int64(argv[0]);
    // The common case returns without entering Guarded. An integer outside the range falls through
    // to the check below, which raises ORA-01426.
    if (v >= INT32_MIN && v <= INT32_MAX) return sqlite3_result_int64(ctx, v);
  }
  Guarded(ctx, [&] {
    int64_t whole = 0;
    if (!NumberOf(ctx, argv[0]).ToInt64(whole) || whole < INT32_MIN || whole > INT32_MAX) Raise(1426);
    sqlite3_result_int64(ctx, whole);
  });
}

void Negate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  // The lowest 64-bit integer has no positive counterpart in 64 bits, and negating it would be
  // undefined, so it goes through OraNumber instead.
  if (type == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) != INT64_MIN)
    return sqlite3_result_int64(ctx, -sqlite3_value_int64(argv[0]));
  Guarded(ctx, [&] { ResultNumber(ctx, NumberOf(ctx, argv[0]).Negated()); });
}

// ora_numcmp(a, b): -1, 0 or 1 as the numbers compare; NULL with a NULL.
void NumberCompare(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Two integers are compared directly and without converting them to double, in which neighbours
  // above 2^53 could come out equal.
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
    int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    return sqlite3_result_int(ctx, a < b ? -1 : a > b ? 1 : 0);
  }
  Guarded(ctx, [&] { sqlite3_result_int(ctx, NumberOf(ctx, argv[0]).Compare(NumberOf(ctx, argv[1]))); });
}

// ora_numkey(n): a BLOB whose byte order is the order of the numbers, for
// sorting values of every stored form together.
void NumberKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    // Every number becomes a BLOB here, small integers included. SQLite sorts all integers and
    // doubles before any BLOB, so in their mixed stored forms a large negative number kept as a
    // BLOB would sort after every small one.
    std::string key = NumberOf(ctx, argv[0]).ToStoredBlob();
    sqlite3_result_blob(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  });
}

void Divide(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    OraNumber a = NumberOf(ctx, argv[0]), b = NumberOf(ctx, argv[1]);
    if (b.IsZero()) Raise(1476);
    int64_t x = 0, y = 0;
    // A whole quotient comes back as an integer, so 12 / 4 is the integer 3 while 7 / 2 goes on in
    // decimals. The divisor -1 is left out because the lowest 64-bit integer divided by it
    // overflows; a zero divisor has been refused above.
    if (a.IsInteger() && b.IsInteger() && a.ToInt64(x) && b.ToInt64(y) && y != -1 && x % y == 0)
      return sqlite3_result_int64(ctx, x / y);
    ResultNumber(ctx, a.DividedBy(b));
  });
}

// ora_connect_step(path, n, mode): whether row n may follow the rows of
// `path` ("/n1/n2/.../", ten digits each) in a hierarchy. Mode 0: a row
// already on its path is a loop (ORA-01436); 1 (NOCYCLE): it is left out;
// 2: no PRIOR, no loops to tell. A hierarchy ends with ORA-30009 past
// kMaxHierarchyRows rows, whatever its condition.
constexpr int64_t kMaxHierarchyRows = 1000000;

void ConnectStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    // The count lives as long as the statement's run (its mode is a constant).
    auto* count = static_cast<int64_t*>(sqlite3_get_auxdata(ctx, 2));
    if (!count) {
      count = new int64_t(0);
      sqlite3_set_auxdata(ctx, 2, count, [](void* p) { delete static_cast<int64_t*>(p); });
      // SQLite may discard auxiliary data at once, and then it has already run the deleter. The
      // pointer is therefore fetched again and not reused; if it comes back null, this call is not
      // counted.
      count = static_cast<int64_t*>(sqlite3_get_auxdata(ctx, 2));
    }
    // Every call counts, including those that then leave a row out as a loop. Call number 1000001
    // raises the error, which ends a recursion whose condition would never stop by itself.
    if (count && ++*count > kMaxHierarchyRows) Raise(30009);
    int mode = sqlite3_value_int(argv[2]);
    if (mode != 2) {
      const char* path = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
      char key[32];
      // The key has the same ten-digit padding as the path and a slash on each side, so row 7 is
      // looked for as "/0000000007/" and cannot match inside a longer number. The buffer holds
      // even a 20-character number with both slashes and the terminator.
      std::snprintf(key, sizeof key, "/%010lld/", static_cast<long long>(sqlite3_value_int64(argv[1])));
      if (path && std::strstr(path, key)) {
        if (mode == 0) Raise(1436);
        return sqlite3_result_int(ctx, 0);
      }
    }
    sqlite3_result_int(ctx, 1);
  });
}

void Mod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    OraNumber a = NumberOf(ctx, argv[0]), b = NumberOf(ctx, argv[1]);
    // MOD by zero returns the first argument, as Oracle defines it, where ora_div raises an error.
    if (b.IsZero()) return ResultNumber(ctx, a);
    int64_t x = 0, y = 0;
    // C++ gives the remainder the sign of the dividend, which is what Oracle's MOD does as well:
    // MOD(-7, 3) is -1. As in Divide, a divisor of -1 is kept away from the machine instruction,
    // which can trap on the lowest integer.
    if (a.IsInteger() && b.IsInteger() && a.ToInt64(x) && b.ToInt64(y) && y != -1)
      return sqlite3_result_int64(ctx, x % y);
    ResultNumber(ctx, a.Remainder(b));
  });
}

template <int Op>  // 0 abs, 1 sign, 2 floor, 3 ceil, 4 sqrt, 5 exp, 6 ln
void Math1(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    OraNumber n = NumberOf(ctx, argv[0]);
    switch (Op) {
      case 0:
        return ResultNumber(ctx, n.IsNegative() ? n.Negated() : n);
      case 1:
        return sqlite3_result_int(ctx, n.IsZero() ? 0 : (n.IsNegative() ? -1 : 1));
      case 2:
        return ResultNumber(ctx, n.Floor());
      case 3:
        return ResultNumber(ctx, n.Ceil());
      case 4:
        if (n.IsNegative()) throw OraError(1428, "ORA-01428: argument '" + n.ToText() + "' is out of range");
        return ResultNumber(ctx, n.SquareRoot());
      case 5:
        // EXP, like LN below, is computed in double, so its result carries only a double's
        // precision. The square root is taken by OraNumber itself.
        return ResultNumber(ctx, OraNumber::FromDouble(std::exp(n.ToDouble())));
      default:
        if (n.IsNegative() || n.IsZero()) throw OraError(1428, "ORA-01428: argument '" + n.ToText() + "' is out of range");
        return ResultNumber(ctx, OraNumber::FromDouble(std::log(n.ToDouble())));
    }
  });
}

void Power(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    OraNumber base = NumberOf(ctx, argv[0]), exponent = NumberOf(ctx, argv[1]);
    int64_t whole = 0;
    // Whole exponents in this range are computed by OraNumber and not through double. The bound
    // limits the work one call can cause; other exponents go through std::pow.
    if (exponent.IsInteger() && exponent.ToInt64(whole) && whole >= -100000 && whole <= 100000)
      return ResultNumber(ctx, base.Power(whole));
    if (base.IsNegative()) Raise(1428, {base.ToText()});
    ResultNumber(ctx, OraNumber::FromDouble(std::pow(base.ToDouble(), exponent.ToDouble())));
  });
}

void Log(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    double base = NumberOf(ctx, argv[0]).ToDouble(), x = NumberOf(ctx, argv[1]).ToDouble();
    // A base of 1 has the logarithm 0 and would make the quotient below a division by zero. The
    // other bounds keep both arguments inside the domain of std::log.
    if (base <= 0 || base == 1 || x <= 0) throw OraError(1428, "ORA-01428: argument is out of range");
    ResultNumber(ctx, OraNumber::FromDouble(std::log(x) / std::log(base)));
  });
}

// GREATEST and LEAST compare in the type of their first argument.
template <bool Greatest>
void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (AnyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    // The first argument alone sets the type and the others are converted to it. GREATEST('10', 9)
    // therefore compares text, in which '9' is greater than '10', while GREATEST(10, '9') compares
    // numbers and gives 10.
    bool numeric = IsNumberValue(argv[0]);
    int best = 0;
    for (int i = 1; i < argc; ++i) {
      int c;
      if (numeric)
        c = NumberOf(ctx, argv[i]).Compare(NumberOf(ctx, argv[best]));
      else
        c = TextOf(ctx, argv[i]).compare(TextOf(ctx, argv[best]));
      // The comparison is strict, so among equal values the earliest argument wins.
      if (Greatest ? c > 0 : c < 0) best = i;
    }
    if (numeric)
      ResultNumber(ctx, NumberOf(ctx, argv[best]));
    else
      ResultText(ctx, TextOf(ctx, argv[best]));
  });
}

// ora_sum, ora_avg: SUM and AVG of NUMBER, exact, as aggregates and as
// window functions. 64-bit integers add in their own lane until one
// overflows or a value is no integer; then the decimal sum takes over.
struct DecimalSum {
  // How many non-NULL values are in the sum now; it falls again as a window frame drops rows. Zero
  // means the result is NULL, and AVG divides by it.
  int64_t count = 0;
  int64_t whole = 0;
  // Tells which of the two sums counts: `whole` while it is false, `sum` once it is true. The
  // switch goes one way, so a window that has met a fraction stays in decimals even after that row
  // has left the frame.
  bool decimal = false;
  OraNumber sum;

  void Add(sqlite3_context* ctx, sqlite3_value* v, bool subtract) {
    count += subtract ? -1 : 1;
    if (!decimal && sqlite3_value_type(v) == SQLITE_INTEGER) {
      int64_t i = sqlite3_value_int64(v), out = 0;
      // On overflow `whole` still holds the sum without this value. The code below copies it into
      // the decimal sum and then adds the value there, so nothing is lost or counted twice.
      if (!(subtract ? __builtin_sub_overflow(whole, i, &out) : __builtin_add_overflow(whole, i, &out))) {
        whole = out;
        return;
      }
    }
    if (!decimal) {
      sum = OraNumber::FromInt(whole);
      decimal = true;
    }
    OraNumber n = NumberOf(ctx, v);
    sum = subtract ? sum.Minus(n) : sum.Plus(n);
  }
  OraNumber Total() const { return decimal ? sum : OraNumber::FromInt(whole); }
};

DecimalSum* SumState(sqlite3_context* ctx, bool create) {
  // SQLite hands out zeroed memory on the first call for a group and the same memory afterwards,
  // so a null slot means no sum exists yet. Only a pointer is kept in it, because DecimalSum needs
  // its constructor and destructor run, which SQLite does not do. A size of 0 looks for the slot
  // without making one.
  auto** slot = static_cast<DecimalSum**>(sqlite3_aggregate_context(ctx, create ? sizeof(DecimalSum*) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new DecimalSum();
  return *slot;
}

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULLs are skipped and not counted, so AVG divides by the number of real values. A group of
  // NULLs only never creates a state, and SumValue then returns NULL.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  Guarded(ctx, [&] {
    DecimalSum* s = SumState(ctx, true);
    if (!s) throw std::bad_alloc();
    s->Add(ctx, argv[0], false);
  });
}

void SumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  Guarded(ctx, [&] {
    // Takes out a row that has left the window frame. Going from the frame 1, 2, 3 to 2, 3, 4 adds
    // 4 and subtracts 1, which turns the sum 6 into 9 and leaves the count at 3.
    if (DecimalSum* s = SumState(ctx, false)) s->Add(ctx, argv[0], true);
  });
}

template <bool Average>
void SumValue(sqlite3_context* ctx) {
  DecimalSum* s = SumState(ctx, false);
  // No state means that no value was ever added; a count of zero means that the window frame has
  // lost all its values again. Both give NULL, and the test also protects the divisions below.
  if (!s || s->count == 0) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    if (!Average) return ResultNumber(ctx, s->Total());
    // An average that comes out whole stays an integer: 12 over 4 rows gives 3, while 10 over 4
    // rows is divided in decimals to 2.5.
    if (!s->decimal && s->whole % s->count == 0) return sqlite3_result_int64(ctx, s->whole / s->count);
    ResultNumber(ctx, s->Total().DividedBy(OraNumber::FromInt(s->count)));
  });
}

template <bool Average>
void SumFinal(sqlite3_context* ctx) {
  SumValue<Average>(ctx);
  // SQLite frees only the slot, so the object it points to is deleted here, after SumValue has
  // read it. While a window moves, SQLite calls SumValue again and again; this function ends the
  // aggregate and runs once.
  if (DecimalSum* s = SumState(ctx, false)) delete s;
}

// ora_numfromkey(key): the number ora_numkey made a key of (MIN and MAX of
// numbers go through their keys).
void NumberFromKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // A key is an ordinary stored number, so reading it needs nothing special. ResultNumber then
  // brings it back to the narrowest form, and the key of 5 becomes the integer 5 again.
  Guarded(ctx, [&] { ResultNumber(ctx, NumberOf(ctx, argv[0])); });
}

// --- session ---------------------------------------------------------------

void NextVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] { sqlite3_result_int64(ctx, SessionOf(ctx).NextVal(Text(argv[0]), Text(argv[1]))); });
}

void CurrVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] { sqlite3_result_int64(ctx, SessionOf(ctx).CurrVal(Text(argv[0]), Text(argv[1]))); });
}

void Rowid(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A row without a rowid, such as the empty side of an outer join, gets NULL and not the text of
  // row 0.
  if (IsNull(argv[1])) return sqlite3_result_null(ctx);
  std::string text = EncodeRowid(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]));
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The SQLite rowid a ROWID text names in the given table; NULL when it
// names another table, so that nothing matches.
void RowidNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[1])) return sqlite3_result_null(ctx);
    int64_t object = 0, rowid = 0;
    // Text that is no ROWID at all is an error, whereas a well-formed one of another table is only
    // a mismatch and gives NULL below.
    if (!DecodeRowid(Text(argv[1]), object, rowid))
      throw OraError(1410, "ORA-01410: invalid ROWID");
    if (object != sqlite3_value_int64(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, rowid);
  });
}

void CharsetId(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    ub2 id = CharsetIdOf(ToUpperAscii(TextOf(ctx, argv[0])));
    if (id == 0) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, id);
  });
}

void CharsetName(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    int64_t id = IntOf(ctx, argv[0]);
    // The range is checked before the cast to 16 bits, which would otherwise turn 65537 into 1 and
    // name the wrong character set.
    const char* name = id > 0 && id < 65536 ? CharsetNameOf(static_cast<ub2>(id)) : nullptr;
    if (!name) return sqlite3_result_null(ctx);
    ResultText(ctx, name);
  });
}

// SQLERRM(number) of PL/SQL code.
void Sqlerrm(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    // Its argument is PL/SQL's PLS_INTEGER, which a fraction rounds to.
    int64_t number = 0;
    if (!NumberOf(ctx, argv[0]).Rounded(0).ToInt64(number)) Raise(1426);
    ResultText(ctx, SqlerrmOf(number));
  });
}

void SysContext(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    Session& s = SessionOf(ctx);
    std::string space = ToUpperAscii(TextOf(ctx, argv[0]));
    // Serves two call forms. With two arguments they are the namespace and the parameter; with
    // one, the last argument is also the first, and the namespace test is skipped.
    std::string name = ToUpperAscii(TextOf(ctx, argv[argc - 1]));
    if (argc == 2 && space != "USERENV") return sqlite3_result_null(ctx);
    if (name == "SESSION_USER") return ResultText(ctx, s.User());
    if (name == "CURRENT_SCHEMA" || name == "CURRENT_USER") return ResultText(ctx, s.Schema());
    if (name == "CURRENT_SCHEMAID" || name == "SESSION_USERID" || name == "CURRENT_USERID")
      return ResultText(ctx, std::to_string(s.UserId()));
    if (name == "SESSIONID" || name == "SID") return ResultText(ctx, std::to_string(s.Id()));
    if (name == "LANGUAGE")
      return ResultText(ctx, s.Nls("NLS_LANGUAGE") + "_" + s.Nls("NLS_TERRITORY") + ".AL32UTF8");
    if (name == "LANG") return ResultText(ctx, "US");
    if (name == "NLS_DATE_FORMAT" || name == "NLS_DATE_LANGUAGE" || name == "NLS_TERRITORY" ||
        name == "NLS_CURRENCY" || name == "NLS_CALENDAR" || name == "NLS_SORT")
      return ResultText(ctx, s.Nls(name));
    if (name == "DB_NAME" || name == "INSTANCE_NAME") return ResultText(ctx, "ORCL");
    if (name == "TERMINAL" || name == "HOST") return ResultText(ctx, "localhost");
    if (name == "ISDBA") return ResultText(ctx, s.User() == "SYS" ? "TRUE" : "FALSE");
    if (name == "INSTANCE") return ResultText(ctx, "1");
    throw OraError(2003, "ORA-02003: invalid USERENV parameter");
  });
}

// BFILENAME(directory, file): the stored form of a BFILE, "DIRECTORY:file".
void BfileName(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
    std::string text = TextOf(ctx, argv[0]) + ":" + TextOf(ctx, argv[1]);
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  });
}

void LocalTransactionId(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    // The flag is optional, and leaving it out or passing NULL means the same as 0.
    bool start = argc > 0 && !IsNull(argv[0]) && sqlite3_value_int(argv[0]) != 0;
    ResultText(ctx, SessionOf(ctx).LocalTransactionId(start));
  });
}

struct Registration {
  const char* name;
  int args;  // -1 for any count
  Fn fn;
  // Promises SQLite that equal arguments give equal results within a statement, so that it may
  // reuse a result instead of calling again. A function that reads the clock or keeps a count,
  // such as SysDate or ConnectStep, must not make this promise.
  bool deterministic;
};

// An entry with -1 accepts any number of arguments, so SQLite does not check the count and the
// function itself has to look at argc for its optional ones. A fixed count lets SQLite refuse a
// wrong call when the statement is prepared.
const Registration kFunctions[] = {
    {"ora_store", 5, Store, true},
    {"ora_concat", -1, Concat, true},
    {"ora_concat_lob", -1, ConcatLob, true},
    {"ora_instr", -1, Instr<false>, true},
    {"ora_instrb", -1, Instr<true>, true},
    {"ora_substr", -1, Substr<false>, true},
    {"ora_substrb", -1, Substr<true>, true},
    {"ora_length", 1, Length<false>, true},
    {"ora_lengthb", 1, Length<true>, true},
    {"ora_upper", 1, ChangeCase<0>, true},
    {"ora_lower", 1, ChangeCase<1>, true},
    {"ora_initcap", 1, ChangeCase<2>, true},
    {"ora_ltrim", -1, Trim<1>, true},
    {"ora_rtrim", -1, Trim<2>, true},
    {"ora_trim", -1, Trim<3>, true},
    {"ora_lpad", -1, Pad<true>, true},
    {"ora_rpad", -1, Pad<false>, true},
    {"ora_replace", -1, Replace, true},
    {"ora_translate", 3, Translate, true},
    {"ora_chr", 1, Chr, true},
    {"ora_ascii", 1, Ascii, true},
    {"ora_to_char_date", -1, ToCharDate, false},
    {"ora_to_char_number", -1, ToCharNumber, false},
    {"ora_to_char_any", -1, ToCharAny, false},
    {"ora_to_date", -1, ToDate, false},
    {"ora_to_number", -1, ToNumber, false},
    {"ora_rawtohex", 1, RawToHex, true},
    {"ora_hextoraw", 1, HexToRaw, true},
    {"ora_sysdate", 0, SysDate, false},
    {"ora_date_add", 2, DateAdd, false},
    {"ora_date_diff", 2, DateDiff, false},
    {"ora_add_months", 2, AddMonths, false},
    {"ora_last_day", 1, LastDay, false},
    {"ora_next_day", 2, NextDay, false},
    {"ora_months_between", 2, MonthsBetween, false},
    {"ora_trunc_date", -1, TruncDate, false},
    {"ora_round_date", -1, RoundDate, false},
    {"ora_round_number", -1, RoundNumber<true>, false},
    {"ora_trunc_number", -1, RoundNumber<false>, false},
    {"ora_div", 2, Divide, false},
    {"ora_arith", -1, Arithmetic, true},
    {"ora_neg", 1, Negate, true},
    {"ora_int32", 1, Integer32, true},
    {"ora_numcmp", 2, NumberCompare, true},
    {"ora_numkey", 1, NumberKey, true},
    {"ora_numfromkey", 1, NumberFromKey, true},
    {"ora_mod", 2, Mod, false},
    {"ora_connect_step", 3, ConnectStep, false},
    {"ora_abs", 1, Math1<0>, false},
    {"ora_sign", 1, Math1<1>, false},
    {"ora_floor", 1, Math1<2>, false},
    {"ora_ceil", 1, Math1<3>, false},
    {"ora_sqrt", 1, Math1<4>, false},
    {"ora_exp", 1, Math1<5>, false},
    {"ora_ln", 1, Math1<6>, false},
    {"ora_power", 2, Power, false},
    {"ora_log", 2, Log, false},
    {"ora_greatest", -1, Extreme<true>, false},
    {"ora_least", -1, Extreme<false>, false},
    {"ora_nextval", 2, NextVal, false},
    {"ora_currval", 2, CurrVal, false},
    {"ora_rowid", 2, Rowid, true},
    {"ora_rowid_num", 2, RowidNumber, true},
    {"ora_nls_charset_id", 1, CharsetId, true},
    {"ora_nls_charset_name", 1, CharsetName, true},
    {"ora_sys_context", -1, SysContext, false},
    {"ora_sqlerrm", 1, Sqlerrm, true},
    {"ora_local_transaction_id", -1, LocalTransactionId, false},
    {"ora_bfilename", 2, BfileName, true},
    {"ora_timestamp_now", 1, TimestampNow, false},
    {"ora_to_timestamp", -1, ToTimestamp, false},
    {"ora_to_char_timestamp", -1, ToCharTimestamp, false},
    {"ora_interval_text", 4, IntervalText, true},
    {"ora_to_interval", 2, ToInterval, true},
    {"ora_instant", 1, Instant, true},
    {"ora_numto_interval", 2, NumberToInterval, true},
};

// The place of a character is the value of its digit, from 0 for 'A' to 63 for '/'. Both
// directions of the ROWID code use this order, so changing it would change the meaning of every
// ROWID already handed out.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes a fixed number of digits, highest first, with 'A' as the leading zero. The value 65 in
// three digits is 0, 1, 1 and gives "ABB". Bits above 6 * digits are dropped, so callers choose a
// width that holds their value.
void AppendBase64(std::string& out, uint64_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out += kBase64[(value >> (6 * i)) & 63];
}

}  // namespace

// Makes the error handling above available to functions defined in other source files, which
// cannot reach the template in the unnamed namespace.
void RunGuarded(sqlite3_context* ctx, const std::function<void()>& body) { Guarded(ctx, body); }

// Has to run for each new connection, as SQLite keeps functions per connection. The session
// becomes the user data that SessionOf reads; no destructor is registered for it, so closing the
// connection does not delete it. The first failure raises ORA-00600 and leaves the rest
// unregistered.
void RegisterFunctions(sqlite3* db, Session* session) {
  for (const Registration& r : kFunctions) {
    int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, r.name, r.args, flags, session, r.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
      Raise(600, {std::string("cannot register ") + r.name});
  }
  for (bool average : {false, true}) {
    // Registering them as window functions covers plain aggregation too: that uses only the step
    // and final functions, while a moving window also needs the value and inverse functions.
    if (sqlite3_create_window_function(db, average ? "ora_avg" : "ora_sum", 1, SQLITE_UTF8, session, SumStep,
                                       average ? SumFinal<true> : SumFinal<false>,
                                       average ? SumValue<true> : SumValue<false>, SumInverse, nullptr) != SQLITE_OK)
      Raise(600, {std::string("cannot register ") + (average ? "ora_avg" : "ora_sum")});
  }
  RegisterObjectFunctions(db, session);
  RegisterNestedRowFunctions(db);
}

// Packs both numbers into 18 characters: six for the object id, three for rowid bits 48 to 62 plus
// one, six for bits 16 to 47 and three for bits 0 to 15. Object 1 and rowid 65 give AAAAAB, AAB,
// AAAAAA and ABB, joined without separators.
std::string EncodeRowid(int64_t objectId, int64_t rowid) {
  uint64_t r = static_cast<uint64_t>(rowid);
  std::string out;
  AppendBase64(out, static_cast<uint64_t>(objectId) & 0xFFFFFFFF, 6);
  // The added one keeps this group from ever being zero; DecodeRowid refuses a zero here and takes
  // the one off again.
  AppendBase64(out, ((r >> 48) & 0x7FFF) + 1, 3);
  AppendBase64(out, (r >> 16) & 0xFFFFFFFF, 6);
  AppendBase64(out, r & 0xFFFF, 3);
  return out;
}

// The inverse of EncodeRowid. It sets the two outputs only when it returns true, so a caller's
// variables keep their values on bad text.
bool DecodeRowid(std::string_view text, int64_t& objectId, int64_t& rowid) {
  if (text.size() != 18) return false;
  uint64_t parts[4] = {0, 0, 0, 0};
  const int widths[4] = {6, 3, 6, 3};
  size_t at = 0;
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < widths[p]; ++i) {
      const char* pos = std::strchr(kBase64, text[at++]);
      // strchr also finds the terminating NUL, so a NUL character in the text would count as digit
      // 64. The second test rules that out.
      if (!pos || !*pos) return false;
      parts[p] = parts[p] * 64 + static_cast<uint64_t>(pos - kBase64);
    }
  // Six digits can hold 36 bits and three can hold 18, more than the 32 and 16 the encoder puts
  // in. Larger values are refused, because they would spill into the neighbouring bits when the
  // rowid is put together.
  if (parts[1] == 0 || parts[0] > 0xFFFFFFFF || parts[2] > 0xFFFFFFFF || parts[3] > 0xFFFF) return false;
  objectId = static_cast<int64_t>(parts[0]);
  rowid = static_cast<int64_t>(((parts[1] - 1) << 48) | (parts[2] << 16) | parts[3]);
  return true;
}

}  // namespace ocisub
