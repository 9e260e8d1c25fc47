// Number format models of TO_CHAR and TO_NUMBER, and of OCINumberToText and
// OCINumberFromText: digits (9, 0), separators (",", ".", G, D), signs (S,
// MI, PR), currency (L, C, U, $), B, V, EEEE, FM, hexadecimal (X), Roman
// numerals (RN) and the text-minimum models (TM, TM9, TME).
#pragma once

#include <string>
#include <string_view>

#include "values/oranumber.h"

namespace ocisub {

// The text of `value` in `model`; a value that does not fit gives a field
// of "#". An invalid model raises ORA-01481.
std::string FormatNumber(const OraNumber& value, std::string_view model, char decimal, char group);

// TO_NUMBER with a model: the text must fit the model (its digits, signs,
// separators and currency), else ORA-01722.
OraNumber ParseNumber(std::string_view text, std::string_view model, char decimal, char group);

}  // namespace ocisub
