// What the tree list's rooms share about the layout: proportional shares
// and the widths of the cells of one header row.
#pragma once

#include <cstdint>
#include <vector>
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TCustomdxTreeList;

namespace treelist_detail {

// value * numerator / denominator rounded as MulDiv does; 0 for a zero
// denominator instead of MulDiv's -1.
inline int ShareOf(int value, int numerator, int denominator) {
  if (denominator == 0) return 0;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  const int64_t rounded = (product >= 0) == (denominator > 0) ? product + (product >= 0 ? half : -half)
                                                               : product - (product >= 0 ? half : -half);
  return static_cast<int>(rounded / denominator);
}

// The widths of the cells of header row `row` of visible band `band` laid
// out across `width` pixels; the first band's first cell takes the indent
// extra width when the row has several cells.
std::vector<int> HeaderRowWidths(TCustomdxTreeList& tl, int band, int row, int width, bool firstBand);

} // namespace treelist_detail

}  // namespace tarnel::treelist
