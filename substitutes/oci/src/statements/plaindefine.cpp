// Defines of the common plain forms: where each applies, and stored dates.
#include "statements/plaindefine.h"

#include "handles/handles.h"
#include "values/oradate.h"

namespace ocisub {

namespace {

constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
constexpr uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Full;
constexpr uint64_t kZeros = 0x3030303030303030ull;
constexpr uint64_t kSixes = 0x0606060606060606ull;

// Whether every byte of `w` under `mask` is an ASCII digit: its high
// nibble is 3 and its low nibble plus 6 stays below 16 (no carry reaches
// the next byte, as a byte's low nibble plus 6 is at most 0x15).
bool Digits(uint64_t w, uint64_t mask) {
  return (w & mask & kHighNibbles) == (kZeros & mask) && (((w & mask & kLowNibbles) + (kSixes & mask)) & kHighNibbles) == 0;
}

int DigitAt(uint64_t w, int byte) { return static_cast<int>((w >> (8 * byte)) & 0x0F); }

}  // namespace

bool WriteStoredDate(std::string_view text, uint8_t* out) {
  // "YYYY-MM-DD HH:MM:SS" read as three overlapping words, bytes 0-7, 8-15
  // and 11-18, checked and taken apart without a loop over the bytes. A
  // year before Christ ("-" first) and the last days of a month take the
  // checked parse: the calendar stays in one place.
  if (text.size() == 19) {
    const char* p = text.data();
    const uint64_t a = plainbytes::Load<uint64_t>(p);       // "YYYY-MM-"
    const uint64_t b = plainbytes::Load<uint64_t>(p + 8);   // "DD HH:MM"
    const uint64_t c = plainbytes::Load<uint64_t>(p + 11);  // "HH:MM:SS"
    const bool form = (a & 0xFF0000FF00000000ull) == 0x2D00002D00000000ull && Digits(a, 0x00FFFF00FFFFFFFFull) &&
                      (b & 0x0000FF0000FF0000ull) == 0x00003A0000200000ull && Digits(b, 0xFFFF00FFFF00FFFFull) &&
                      (c & 0x0000FF0000000000ull) == 0x00003A0000000000ull && Digits(c, 0xFFFF000000000000ull);
    if (form) {
      const int year = DigitAt(a, 0) * 1000 + DigitAt(a, 1) * 100 + DigitAt(a, 2) * 10 + DigitAt(a, 3);
      const int month = DigitAt(a, 5) * 10 + DigitAt(a, 6);
      const int day = DigitAt(b, 0) * 10 + DigitAt(b, 1);
      const int hour = DigitAt(b, 3) * 10 + DigitAt(b, 4);
      const int minute = DigitAt(b, 6) * 10 + DigitAt(b, 7);
      const int second = DigitAt(c, 6) * 10 + DigitAt(c, 7);
      if (year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 28 && hour <= 23 && minute <= 59 &&
          second <= 59) {
        out[0] = static_cast<uint8_t>(100 + year / 100);
        out[1] = static_cast<uint8_t>(100 + year % 100);
        out[2] = static_cast<uint8_t>(month);
        out[3] = static_cast<uint8_t>(day);
        out[4] = static_cast<uint8_t>(hour + 1);
        out[5] = static_cast<uint8_t>(minute + 1);
        out[6] = static_cast<uint8_t>(second + 1);
        return true;
      }
    }
  }
  OraDate date;
  if (!OraDate::ParseStorage(text, date)) return false;
  date.ToBytes(out);
  return true;
}

PlainDefine::PlainDefine(const DefineHandle* d, const ColumnDesc& column) {
  if (!d || !d->value || d->size <= 0 || d->callback || (d->mode & OCI_DYNAMIC_FETCH) != 0 ||
      column.type.IsUserType() || column.type.IsNestedCursor())
    return;
  switch (d->dty) {
    case SQLT_INT:
      if (d->size == 4) form = Form::Int32;
      break;
    case SQLT_FLT:
      if (d->size == 8) form = Form::Double;
      break;
    case SQLT_STR: {
      // Text shown as SQLite keeps it, asked for in UTF-8.
      const bool shownAsStored =
          column.type.typeUnknown || !(column.type.IsDate() || column.type.IsTimestamp() || column.type.IsInterval());
      if (shownAsStored && d->charsetId != OCI_UTF16ID && CodePageOfCharset(d->charsetId) == 0) form = Form::Text;
      break;
    }
    case SQLT_DAT:
      if (d->size >= 7) form = Form::Date;
      break;
    default: break;
  }
  auto base = [](void* p) { return static_cast<char*>(p); };
  auto step = [](ub4 skip, size_t natural) { return skip ? static_cast<size_t>(skip) : natural; };
  size = static_cast<size_t>(d->size);
  value = base(d->value);
  valueStep = step(d->valueSkip, size);
  indicator = base(d->indicator);
  indicatorStep = step(d->indicatorSkip, sizeof(sb2));
  length = base(d->length);
  lengthStep = step(d->lengthSkip, sizeof(ub2));
  returnCode = base(d->returnCode);
  returnCodeStep = step(d->returnCodeSkip, sizeof(ub2));
}

}  // namespace ocisub
