// Helpers shared by the look-and-feel files only.
#pragma once

#include <cstdint>

namespace lookandfeel_internal {

// a * b / c in 64 bits, rounded to nearest (halves away from zero) as the
// system's MulDiv does; a zero divisor gives 0 instead of MulDiv's -1, so
// that geometry over an empty range or size collapses instead of jumping.
inline int cxMulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  int64_t p = static_cast<int64_t>(a) * b;
  bool negative = (p < 0) != (c < 0);
  int64_t ap = p < 0 ? -p : p;
  int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
  int64_t q = (ap + ac / 2) / ac;
  return static_cast<int>(negative ? -q : q);
}

// The same over 64-bit operands, for ranges that span the whole int range
// (max - min of two ints); the product must fit 64 bits, which holds for a
// pixel length times such a range.
inline int64_t cxMulDiv64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  int64_t p = a * b;
  bool negative = (p < 0) != (c < 0);
  int64_t ap = p < 0 ? -p : p;
  int64_t ac = c < 0 ? -c : c;
  int64_t q = (ap + ac / 2) / ac;
  return negative ? -q : q;
}

} // namespace lookandfeel_internal

