// Texts of floats as the number editors show and read them.
#include "editors/formats/numbertext.h"

#include "platform/rtl/floattext.h"
#include "editors/namespace.h"

namespace tarnel::editors {

std::string cxFloatToEditText(double value) { return FloatToRoundTripText(value); }

bool cxFloatHoldsText(const std::string& text, double value) { return FloatHoldsText(text, value); }

}  // namespace tarnel::editors
