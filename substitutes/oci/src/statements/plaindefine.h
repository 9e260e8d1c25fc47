// Defines of the common plain forms (32-bit integers, doubles, UTF-8 texts
// as stored, DATE), whose fetched values go straight into the caller's
// places without the general conversion.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "statements/convert.h"
#include "values/oradate.h"

namespace ocisub {

struct ColumnDesc;
struct DefineHandle;

namespace plainbytes {

template <class T>
inline T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void Store(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Copies `n` bytes with word moves, short ones as two overlapping words,
// touching no byte outside [out, out + n). The C runtime's memcpy under
// Wine moves a short text byte by byte with string instructions: for the
// texts of a row it cost more than reading the row.
inline void CopyBytes(char* out, const char* p, size_t n) {
  if (n >= 8) {
    if (n > 64) {
      std::memcpy(out, p, n);
      return;
    }
    for (size_t i = 0; i + 8 < n; i += 8) Store(out + i, Load<uint64_t>(p + i));
    Store(out + n - 8, Load<uint64_t>(p + n - 8));
  } else if (n >= 4) {
    const uint32_t head = Load<uint32_t>(p), tail = Load<uint32_t>(p + n - 4);
    Store(out, head);
    Store(out + n - 4, tail);
  } else if (n >= 2) {
    const uint16_t head = Load<uint16_t>(p), tail = Load<uint16_t>(p + n - 2);
    Store(out, head);
    Store(out + n - 2, tail);
  } else if (n == 1) {
    out[0] = p[0];
  }
}

}  // namespace plainbytes

// Writes the 7-byte DATE of a stored date text ("2024-03-05 14:07:00");
// false, with nothing written, when the text is not a valid date of that
// form. The checked parse, for the texts the quick reading leaves.
bool WriteCheckedDate(std::string_view text, uint8_t* out);

namespace plainbytes {

constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
constexpr uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Full;
constexpr uint64_t kZeros = 0x3030303030303030ull;
constexpr uint64_t kSixes = 0x0606060606060606ull;

// Whether every byte of `w` under `mask` is an ASCII digit: its high
// nibble is 3 and its low nibble plus 6 stays below 16 (no carry reaches
// the next byte, as a byte's low nibble plus 6 is at most 0x15).
inline bool Digits(uint64_t w, uint64_t mask) {
  return (w & mask & kHighNibbles) == (kZeros & mask) && (((w & mask & kLowNibbles) + (kSixes & mask)) & kHighNibbles) == 0;
}

inline int DigitAt(uint64_t w, int byte) { return static_cast<int>((w >> (8 * byte)) & 0x0F); }

}  // namespace plainbytes

// WriteCheckedDate's result, quicker for the common dates: the text
// "YYYY-MM-DD HH:MM:SS" read as three overlapping words, bytes 0-7, 8-15
// and 11-18, checked and taken apart without a loop over the bytes, and
// the seven bytes written from its digits (century and year of century
// need no division). A year before Christ ("-" first) takes the checked
// parse.
[[gnu::always_inline]] inline bool WriteStoredDate(const char* p, size_t n, uint8_t* out) {
  using namespace plainbytes;
  if (n == 19) {
    const uint64_t a = Load<uint64_t>(p);       // "YYYY-MM-"
    const uint64_t b = Load<uint64_t>(p + 8);   // "DD HH:MM"
    const uint64_t c = Load<uint64_t>(p + 11);  // "HH:MM:SS"
    if ((a & 0xFF0000FF00000000ull) == 0x2D00002D00000000ull && Digits(a, 0x00FFFF00FFFFFFFFull) &&
        (b & 0x0000FF0000FF0000ull) == 0x00003A0000200000ull && Digits(b, 0xFFFF00FFFF00FFFFull) &&
        (c & 0x0000FF0000000000ull) == 0x00003A0000000000ull && Digits(c, 0xFFFF000000000000ull)) {
      const int century = DigitAt(a, 0) * 10 + DigitAt(a, 1);
      const int yearOfCentury = DigitAt(a, 2) * 10 + DigitAt(a, 3);
      const int month = DigitAt(a, 5) * 10 + DigitAt(a, 6);
      const int day = DigitAt(b, 0) * 10 + DigitAt(b, 1);
      const int hour = DigitAt(b, 3) * 10 + DigitAt(b, 4);
      const int minute = DigitAt(b, 6) * 10 + DigitAt(b, 7);
      const int second = DigitAt(c, 6) * 10 + DigitAt(c, 7);
      if ((century | yearOfCentury) != 0 && month >= 1 && month <= 12 && day >= 1 && hour <= 23 && minute <= 59 &&
          second <= 59 && (day <= 28 || day <= OraDate::DaysInMonth(century * 100 + yearOfCentury, month))) {
        out[0] = static_cast<uint8_t>(100 + century);
        out[1] = static_cast<uint8_t>(100 + yearOfCentury);
        out[2] = static_cast<uint8_t>(month);
        out[3] = static_cast<uint8_t>(day);
        out[4] = static_cast<uint8_t>(hour + 1);
        out[5] = static_cast<uint8_t>(minute + 1);
        out[6] = static_cast<uint8_t>(second + 1);
        return true;
      }
    }
  }
  return WriteCheckedDate(std::string_view(p, n), out);
}

// A define of one of the common plain forms, with its places worked out
// once for a fetch call: its values that need no conversion beyond the
// obvious go straight into the caller's places, exactly as WriteExternal
// would write them; any other value (NULL, out of range, too long, a text
// not in the stored form) takes WriteExternal's way.
struct PlainDefine {
  enum class Form : uint8_t { None, Int32, Double, Text, Date } form = Form::None;
  char* value = nullptr;
  size_t valueStep = 0;
  char* indicator = nullptr;
  size_t indicatorStep = 0;
  char* length = nullptr;
  size_t lengthStep = 0;
  char* returnCode = nullptr;
  size_t returnCodeStep = 0;
  size_t size = 0;

  PlainDefine(const DefineHandle* d, const ColumnDesc& column);

  // A cell's value.
  struct CellSource {
    CellView cell;
    int Kind() const { return cell.kind; }
    int64_t Int() const { return cell.i; }
    double Float() const { return cell.d; }
    std::string_view Text() const { return {cell.p, cell.n}; }
  };
  // The value of a cursor's column, read by SQLite's own calls with no
  // value of ours in between; each is asked only for its own type, so the
  // column stays as it was for a general conversion after a refusal.
  struct ColumnSource {
    sqlite3_value* v;
    int Kind() const { return sqlite3_value_type(v); }
    int64_t Int() const { return sqlite3_value_int64(v); }
    double Float() const { return sqlite3_value_double(v); }
    std::string_view Text() const {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return {p, static_cast<size_t>(sqlite3_value_bytes(v))};
    }
  };

  // False when the value is left to WriteExternal.
  // Inlined into the fetch loop: a call for each value cost as much as the
  // writing.
  template <class Source>
  [[gnu::always_inline]] inline bool Write(ub4 row, const Source& source) const {
    char* out = value + row * valueStep;
    size_t written = 0;
    switch (form) {
      case Form::None: return false;
      case Form::Int32: {
        if (source.Kind() != SQLITE_INTEGER) return false;
        const int64_t v = source.Int();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        plainbytes::Store(out, static_cast<int32_t>(v));
        written = sizeof(int32_t);
        break;
      }
      case Form::Double: {
        const int kind = source.Kind();
        double v;
        if (kind == SQLITE_FLOAT) v = source.Float();
        else if (kind == SQLITE_INTEGER) v = static_cast<double>(source.Int());
        else return false;
        plainbytes::Store(out, v);
        written = sizeof v;
        break;
      }
      case Form::Text: {
        // Room for the text and its terminator; a longer text is cut the
        // long way.
        if (source.Kind() != SQLITE_TEXT) return false;
        const std::string_view text = source.Text();
        if (text.size() >= size) return false;
        plainbytes::CopyBytes(out, text.data(), text.size());
        out[text.size()] = 0;
        written = text.size();
        break;
      }
      case Form::Date: {
        if (source.Kind() != SQLITE_TEXT) return false;
        const std::string_view text = source.Text();
        if (!WriteStoredDate(text.data(), text.size(), reinterpret_cast<uint8_t*>(out))) return false;
        written = 7;
        break;
      }
    }
    if (indicator) plainbytes::Store<sb2>(indicator + row * indicatorStep, 0);
    if (returnCode) plainbytes::Store<ub2>(returnCode + row * returnCodeStep, 0);
    if (length) plainbytes::Store<ub2>(length + row * lengthStep, static_cast<ub2>(written > 65535 ? 65535 : written));
    return true;
  }
};

// The values of a cursor's current row, one sqlite3_value per column, for
// the plain defines. SQLite hands a column's value out of the statement's
// result row, which stays in place from step to step while the same part
// of the statement produces the rows: so only the first column's value is
// asked for each row, and the others again only when it moved (were a
// statement to give its rows from more than one place). Asking for every
// column of every row cost more than writing the values. The values are
// still read afresh through these pointers each row, and only by
// sqlite3_value_* calls.
class CursorRowValues {
public:
  explicit CursorRowValues(size_t columns) : FValues(columns, nullptr) {}

  // After each step that gave a row.
  void Read(sqlite3_stmt* cursor) {
    if (FValues.empty()) return;
    sqlite3_value* first = sqlite3_column_value(cursor, 0);
    if (first == FValues[0]) return;
    FValues[0] = first;
    for (size_t c = 1; c < FValues.size(); ++c) FValues[c] = sqlite3_column_value(cursor, static_cast<int>(c));
  }
  sqlite3_value* operator[](size_t c) const { return FValues[c]; }

private:
  std::vector<sqlite3_value*> FValues;
};

}  // namespace ocisub
