// The currency display format of the locale, for the currency editor and
// the tree list's currency columns; the text of a float as editors show it
// and whether a typed number survives as a double.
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

// The shortest text of 15 to 17 significant digits that reads back as
// `value`: an editor that shows it and reads it again keeps every digit.
std::string dxFloatToEditText(double value);
// Whether `value`, read from `text` (a plain number in the locale's
// decimal separator, no thousand separators), still says what the text
// says: false when the text has more digits than a double keeps, or is a
// number other than 0 that became 0 or left the double's range.
bool dxFloatHoldsText(const std::string& text, double value);

}  // namespace tarnel::inplace
