// The currency display format of the locale, for the currency editor and
// the tree list's currency columns.
#pragma once

#include <string>
#include "inplace/namespace.h"

struct TFormatSettings;

namespace tarnel::inplace {

// "<positive>;-<positive>" where the positive section is ",0." with the
// locale's currency decimals as zeros, and the locale's currency string
// (its "," and "." quoted) placed by its currency format.
std::string dxDefaultCurrencyDisplayFormat();
std::string dxCurrencyDisplayFormat(const TFormatSettings& settings);

}  // namespace tarnel::inplace
