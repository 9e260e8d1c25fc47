// Texts of floats as the number editors show and read them.
#pragma once

#include <string>

#include "editors/namespace.h"

namespace tarnel::editors {

// The shortest text of 15 to 17 significant digits that reads back as
// `value`: an editor that shows it and reads it again keeps every digit.
std::string cxFloatToEditText(double value);
// Whether `value`, read from `text` (a plain number in the locale's
// decimal separator, no thousand separators), still says what the text
// says: false when the text has more digits than a double keeps, or is a
// number other than 0 that became 0 or left the double's range.
bool cxFloatHoldsText(const std::string& text, double value);

}  // namespace tarnel::editors
