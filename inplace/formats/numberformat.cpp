// The currency display format and the texts of floats.
#include "inplace/formats/numberformat.h"

#include "platform/rtl/floattext.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Turns currency settings into a two-section display format and hands float questions straight to
// the platform's float routines. The default variant reads the current global settings at each
// call, so an override in force shapes its result.
std::string dxCurrencyDisplayFormat(const TFormatSettings& settings) {
  std::string format = ",0." + std::string(settings.CurrencyDecimals, '0');
  std::string currency;
  for (char c : settings.CurrencyString) {
    // Bare, these two would act as the format's own thousand and decimal marks; "грн." becomes
    // "грн'.'".
    if (c == ',' || c == '.') currency += std::string("'") + c + "'";
    else currency += c;
  }
  if (!currency.empty()) {
    switch (settings.CurrencyFormat) {
    case 0: format = currency + format; break;
    case 1: format += currency; break;
    case 2: format = currency + " " + format; break;
    case 3: format += " " + currency; break;
    default: break;
    }
  }
  // The minus precedes the whole positive section, currency included: "$,0.00" gives "-$,0.00".
  return format + ";-" + format;
}

std::string dxDefaultCurrencyDisplayFormat() { return dxCurrencyDisplayFormat(FormatSettings()); }

std::string dxFloatToEditText(double value) { return FloatToRoundTripText(value); }

bool dxFloatHoldsText(const std::string& text, double value) { return FloatHoldsText(text, value); }

}  // namespace tarnel::inplace
