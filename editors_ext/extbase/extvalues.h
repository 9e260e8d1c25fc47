// The value tests the label, the bars and the colour combo share: nulls,
// integer variants, integer texts, colour texts and the shift state now.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/shiftstate.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/variant.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

bool cxIsVarNullOrEmpty(const Variant& value);
// The variant holds a signed or unsigned integer of 8 to 32 bits, or a
// signed one of 64.
bool cxIsIntegerVariant(const Variant& value);
// The trimmed text is digits with at most one leading '-' (and at least
// one digit) within the 32-bit signed range.
bool cxIsValidIntegerText(std::string_view text);
// The integer a value stands for: an integer variant as it is, a text
// that is a valid integer text read, anything else `otherwise`.
int cxIntegerOfValue(const Variant& value, int otherwise);
// The text's digits and '-' characters (other characters skipped, or the
// first one ending the scan when stopAtFirstInvalid), "0" when there are
// none, read as an integer. What they make that is no 32-bit integer
// ("-", "1-2", twelve digits) raises EConvertError naming the text.
int cxExtractInteger(std::string_view text, bool stopAtFirstInvalid);
// The colour a text names ("clRed") or holds as a number; valid tells
// whether the text was either. An invalid text never raises: its colour
// is the number its digits make, or 0 when they make none.
TColor cxStrToColorValue(std::string_view text, bool& valid);
// The text with the characters selStart..selStart+selLength removed (the
// typed character replaces the selection); position is where the typed
// character goes, in bytes.
std::string cxTextWithoutSelection(std::string_view text, int selStart, int selLength, size_t& position);
// Shift, Alt, Ctrl and the mouse buttons as the keyboard state has them.
TShiftState GetKeyboardShiftState();

}  // namespace tarnel::editors_ext
