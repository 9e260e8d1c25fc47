// Fuzzes the date and number texts: any date text (keywords with offsets,
// dates and times), any short date format (the default edit mask and
// editing format made from it) and any currency string (the display format
// made from it). An input is "text\nshort date format\ncurrency string".
// A refused text must leave the date as it was and a read one must lie in
// the years 1..9999; a made mask must be one the mask language takes; made
// formats must format without faults.
#include <string>

#include "inplace/formats/datetext.h"
#include "inplace/formats/numberformat.h"
#include "inplace/inplacemodule.h"
#include "inplace/masks/editmasklanguage.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "fuzzinput_internal.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::inplace;

using inplace_fuzz::Check;
using inplace_fuzz::Field;

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "datetext";
  target.Seeds = {"12.03.2004\ndd.mm.yyyy\nгрн.", "today + 3\nd/M/yyyy\n$", "EOM-1\nyyyy-mm-dd\n,.",
                  "today+3000000\ndd-mmm-yyyy\n$", "05-Mar-2024\ndd-mmm-yyyy\n$",
                  "2/29/2024 10:30:15\nm/d/yy\n€", "monday\ndddd d mmmm yyyy\nR'$"};
  target.Dictionary = {"TODAY", "NOW", "BOM", "EOM", "SUNDAY", "SEVENTH", "+", "-", " ", ".", "/", ":", "d",
                       "dd", "M", "mmm", "yyyy", "99999999999", "'", "\"", ",", ";", "AM/PM"};
  target.MaxInput = 512;
  target.Modules = {InplaceModule()};
  target.Run = [](const std::string& input) {
    const std::string text = Field(input, 0), shortDate = Field(input, 1), currency = Field(input, 2);

    TFormatSettings settings = FormatSettings();
    settings.ShortDateFormat = shortDate;
    settings.CurrencyString = currency;
    settings.CurrencyFormat = static_cast<unsigned char>(text.size() % 4);
    settings.CurrencyDecimals = static_cast<unsigned char>(shortDate.size() % 5);
    TFormatSettingsOverride locale(settings);
    // Texts are read under the fuzzed format: its month and day names too.
    const TDateTime untouched = 12345.5;
    for (bool platform : {false, true}) {
      dxPlatformDateConversion() = platform;
      TDateTime date = untouched;
      if (!dxTextToDate(text, date)) Check(date == untouched, "a refused text changed the date");
      else Check(dxIsDateInRange(date), "a text gave a date outside the years 1..9999");
      date = untouched;
      if (!dxParseDateKeyword(text, date)) Check(date == untouched, "a refused keyword changed the date");
      else Check(dxIsDateInRange(date), "a keyword gave a date outside the years 1..9999");
    }
    dxPlatformDateConversion() = false;
    const std::string mask = dxDefaultDateEditMask();
    Check(dxMaskSaveLiterals(mask), "the date mask saves its literals");
    const std::string edit = dxMaskEditText(mask, text);
    Check(static_cast<int>(Utf8Length(edit)) == dxMaskCharCount(mask), "the date mask keeps its length");
    FormatDateTime(dxDateEditFormat(), EncodeDate(2024, 2, 29) + 0.75);
    dxDateToEditText(true, dxNullDate);
    FormatFloat(dxDefaultCurrencyDisplayFormat(), -1234567.891);
    FormatFloat(dxDefaultCurrencyDisplayFormat(), 0);
  };
  return FuzzMain(argc, argv, target);
}
