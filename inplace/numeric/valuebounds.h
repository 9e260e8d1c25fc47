// The bounds of a numeric editor's value (spin and currency editors).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "inplace/namespace.h"

namespace tarnel::inplace {

class TdxInplaceEdit;

namespace dxStoredValue {
constexpr uint16_t MaxValue = 0x10;
constexpr uint16_t MinValue = 0x20;
} // namespace dxStoredValue

// A lower and an upper bound; equal bounds mean none. The setters keep
// Min <= Max (bounds given the wrong way round are ordered, not made
// equal) and answer whether anything changed.
struct TdxValueBounds {
  double Min = 0;
  double Max = 0;

  double Clamp(double value) const { return Max != Min ? std::clamp(value, Min, Max) : value; }
  bool Holds(double value) const { return Max == Min || (value >= Min && value <= Max); }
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
    Max = std::max(aMin, aMax);
  }
};

// Refuses a modified text that is no value of a numeric editor as an
// incomplete mask is refused: the beep, the focus back in the editor, and
// EdxEditInvalidInput with `message`; the value stays as it was. While a
// host closes the editor (its close flag) the text is abandoned instead
// (CancelEdit), without an error.
void dxRefuseNumericText(TdxInplaceEdit& edit, const std::string& message);

// The refusal of a typed number outside the bounds: "'25' is not <what>
// from 0 to 10". A number past a bound is the user's to correct; replacing
// it by the bound would store what nobody typed.
std::string dxOutsideBoundsText(const TdxValueBounds& bounds, const std::string& text, const char* what);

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
