// Helpers shared by the look-and-feel files only.
#pragma once

#include <cstdint>

namespace tarnel::lookandfeel {

namespace lookandfeel_internal {

// a * b / c rounded to nearest (halves away from zero) as the system's
// MulDiv does, with the product held in 128 bits so that no pair of 64-bit
// operands (sums of widths, ranges spanning the whole int range) overflows;
// a zero divisor gives 0 instead of MulDiv's -1, so that geometry over an
// empty range or size collapses instead of jumping.
inline int64_t cxMulDiv64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  __int128 p = static_cast<__int128>(a) * b;
  bool negative = (p < 0) != (c < 0);
  __int128 ap = p < 0 ? -p : p;
  __int128 ac = c < 0 ? -static_cast<__int128>(c) : c;
  __int128 q = (ap + ac / 2) / ac;
  return static_cast<int64_t>(negative ? -q : q);
}

inline int cxMulDiv(int a, int b, int c) { return static_cast<int>(cxMulDiv64(a, b, c)); }

} // namespace lookandfeel_internal

}  // namespace tarnel::lookandfeel
