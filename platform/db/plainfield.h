// TPlainField: where a dataset keeps a field's value as plain bytes of its
// browsed record, and the copy a field's getter makes of it from there.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/rtl/datetime.h"

// A value lying plainly in every record buffer of a dataset: a scalar's
// native bytes, or a date kept as its date-time number (whose native form,
// the day number, is made on the long way). The null bit says whether the
// value is null.
struct TPlainField {
  enum class TKind : uint8_t { None, Bytes, Date };
  TKind Kind = TKind::None;
  uint8_t Size = 0;      // Bytes: 1, 2, 4 or 8
  uint8_t NullMask = 0;  // the bit of the byte at NullByte that is set for null
  int32_t Offset = 0;
  int32_t NullByte = 0;
};

// Copies a plain value from its slot into a getter's buffer; false leaves
// it to the long way: a date asked for in its native form, or one that is
// not a whole day from day 0 on (only a whole day reads back as itself).
[[gnu::always_inline]] inline bool CopyPlainField(TPlainField::TKind kind, unsigned size, const uint8_t* slot,
                                                  void* buffer, bool nativeFormat) {
  if (kind == TPlainField::TKind::Bytes) {
    switch (size) {
      case 1: std::memcpy(buffer, slot, 1); return true;
      case 2: std::memcpy(buffer, slot, 2); return true;
      case 4: std::memcpy(buffer, slot, 4); return true;
      default: std::memcpy(buffer, slot, 8); return true;
    }
  }
  double day;
  std::memcpy(&day, slot, sizeof day);
  if (!nativeFormat && day >= 0 && day <= 2147483647.0 - DateDelta - 1 &&
      static_cast<double>(static_cast<int32_t>(day)) == day) {
    std::memcpy(buffer, &day, sizeof day);
    return true;
  }
  return false;
}
