// The bounds of a numeric editor's value (spin and currency editors).
#pragma once

#include <algorithm>
#include <cstdint>
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace dxStoredValue {
constexpr uint16_t MaxValue = 0x10;
constexpr uint16_t MinValue = 0x20;
} // namespace dxStoredValue

// A lower and an upper bound; equal bounds mean none. The setters keep
// Min <= Max and answer whether anything changed.
struct TdxValueBounds {
  double Min = 0;
  double Max = 0;

  double Clamp(double value) const { return Max != Min ? std::clamp(value, Min, Max) : value; }
  bool SetMax(double value) {
    value = std::max(value, Min);
    if (value == Max) return false;
    Max = value;
    return true;
  }
  bool SetMin(double value) {
    value = std::min(value, Max);
    if (value == Min) return false;
    Min = value;
    return true;
  }
  void SetBoth(double aMin, double aMax) {
    Min = std::min(aMin, aMax);
    Max = aMax;
  }
};

// The bounds part of loading data settings: bounds not set explicitly
// (stored-values bits 0x10 and 0x20) follow the data definition.
template <class Edit>
void dxLoadDataBounds(Edit& edit, uint16_t stored) {
  if (!(stored & (dxStoredValue::MaxValue | dxStoredValue::MinValue))) {
    edit.DoSetMinMaxValues(edit.GetDefaultMinValue(), edit.GetDefaultMaxValue());
    return;
  }
  if (!(stored & dxStoredValue::MaxValue)) edit.SetMaxValue(edit.GetDefaultMaxValue());
  if (!(stored & dxStoredValue::MinValue)) edit.SetMinValue(edit.GetDefaultMinValue());
}

}  // namespace tarnel::inplace
