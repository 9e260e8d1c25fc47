// Fuzzes the formats the value objects build from platform and user text:
// the default time-stamp format from date and time formats, and the number
// format built from a number's text.
#include <algorithm>
#include <stdexcept>

#include "oracle/values/oranumber.h"
#include "oracle/values/oratimestamp.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::oracle;

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "oracle_valueformats";
  // Parts apart by '|': short date format, locale time format, long time
  // format, number text.
  target.Seeds = {
      "dd.MM.yyyy|HH:mm:ss|HH:mm:ss|-1,234.5",
      "M/d/yyyy|h:mm:ss tt|h:mm:ss AMPM|1.5E10",
      "dddd, MMMM d ggyy|AMPM h:nn|hh:nn:ss.zzz|+12",
      "yyyy 'x dd|HH \"h\" mm|H|,5",
  };
  target.Dictionary = {"d", "dd", "ddd", "dddd", "M", "MM", "MMM", "MMMM", "yyyy", "g", "h", "hh", "H", "m",
                       "mm", "n", "s", "ss", "t", "tt", "AMPM", "z", "'", "\"", "|", ".", ",", "E", "e", "-", "+"};
  target.Run = [](const std::string& input) {
    std::string parts[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
      size_t bar = i < 3 ? input.find('|', at) : std::string::npos;
      parts[i] = input.substr(std::min(at, input.size()), bar == std::string::npos ? std::string::npos : bar - at);
      at = bar == std::string::npos ? input.size() : bar + 1;
    }
    TFormatSettings settings;
    settings.ShortDateFormat = parts[0];
    settings.LongTimeFormat = parts[2];
    for (uint32_t type : {uint32_t(OCI_DTYPE_TIMESTAMP), uint32_t(OCI_DTYPE_TIMESTAMP_TZ)})
      TOraTimeStamp::DefaultFormat(type, settings, parts[1]);
    std::string format = TOraNumber::FormatForText(parts[3], '.', ',');
    if (format.size() > 64) throw std::logic_error("number format longer than 64 characters");
    TOraNumber::FormatForText(parts[3], ',', '.');
  };
  return FuzzMain(argc, argv, target);
}
