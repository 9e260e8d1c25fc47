// Texts of floats that keep every digit a double holds, and the check that a
// typed number lost none.
#pragma once

#include <string>

// The shortest text of 15 to 17 significant digits (the locale's decimal
// separator, general format) that reads back as `value`: a text shown and
// read again gives the same double.
std::string FloatToRoundTripText(double value);
// Whether `value`, read from `text` (a plain number in the locale's decimal
// separator, no thousand separators), still says what the text says: false
// when the text has more digits than a double keeps, or is a number other
// than 0 that became 0 or left the double's range.
bool FloatHoldsText(const std::string& text, double value);
