// Texts of floats that keep every digit a double holds, and the check that a
// typed number lost none.
#pragma once

#include <string>

// The text of the shortest digits that read back as `value`, in the general
// format of 15 digits (more when those digits need them) with the locale's
// decimal separator: a text shown and read again gives the same double, and
// FloatHoldsText takes it.
std::string FloatToRoundTripText(double value);
// Whether `value`, read from `text` (a plain number in the locale's decimal
// separator, no thousand separators), still says what the text says: false
// when the text has more digits than a double keeps, or is a number other
// than 0 that became 0 or left the double's range.
bool FloatHoldsText(const std::string& text, double value);
