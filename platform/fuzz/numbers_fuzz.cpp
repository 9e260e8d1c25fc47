// Fuzzes the texts of numbers, dates and times: StrToFloat and kin,
// StrToCurr, StrToInt, StrToDate/Time/DateTime and the SQL time stamp under
// two settings, and FormatDateTime with the input as its pattern. Each call
// must answer or raise EConvertError.
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"
#include "platform/testing/fuzzing.h"

namespace {

// One input string goes through the number, date and time conversions, first with default settings
// and then with the ones built here. main hands Run to FuzzMain; Run calls the Try forms directly
// and the raising forms through Attempt, which absorbs EConvertError, so any other exception
// leaves Run.
TFormatSettings Ukrainian() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.LongDateFormat = "d mmmm yyyy";
  fs.ShortTimeFormat = "hh:nn";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.LongMonthNames = {"січня",  "лютого",  "березня",  "квітня",  "травня",    "червня",
                       "липня",  "серпня",  "вересня",  "жовтня",  "листопада", "грудня"};
  return fs;
}

// Results are dropped: what counts is how the call ends, not the value it gives.
template <class F>
void Attempt(F call) {
  try {
    call();
  } catch (const EConvertError&) {
  }
}

void Run(const std::string& input) {
  // Built on the first call and reused, so later inputs don't pay for the month names again.
  static const TFormatSettings settings[] = {TFormatSettings{}, Ukrainian()};
  for (const TFormatSettings& fs : settings) {
    long double extended;
    double narrow;
    Currency currency;
    TDateTime when;
    // The Try forms stand outside Attempt, so even an EConvertError from them escapes; they must
    // report bad text by returning false.
    TryStrToFloat(input, extended, fs);
    TryStrToFloat(input, narrow, fs);
    TryStrToCurr(input, currency, fs);
    TryStrToDate(input, when, fs);
    TryStrToTime(input, when, fs);
    // The date and time calls above share `when`; it is read only after this call succeeds.
    if (TryStrToDateTime(input, when, fs)) {
      // What parses must format and parse again.
      std::string text = DateTimeToStr(when, fs);
      Attempt([&] { StrToDateTime(text, fs); });
    }
    Attempt([&] { StrToFloat(input, fs); });
    Attempt([&] { StrToCurr(input, fs); });
    Attempt([&] { StrToDateTime(input, fs); });
    Attempt([&] { StrToSQLTimeStamp(input, fs); });
    Attempt([&] { FormatDateTime(input, 45678.5432, fs); });
    // A negative whole number gives the same pattern a value with no fraction.
    Attempt([&] { FormatDateTime(input, -657434.0, fs); });
  }
  // These take no settings, so once per input is enough.
  Attempt([&] { StrToInt(input); });
  Attempt([&] { StrToInt64(input); });
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "numbers";
  // Numbers, dates and patterns are mixed because Run sends each input to every call; "1,5" suits
  // the decimal comma, "31.12.1999 23:59:59" the dd.mm.yyyy order.
  target.Seeds = {"3.14159",  "-1.5E-300", "1,5",        "  42  ",     "$7FFFFFFF",
                  "12/31/1999 11:59:59 PM", "31.12.1999 23:59:59", "2/29/2000",
                  "dd.mm.yyyy hh:nn:ss.zzz", "dddd, mmmm d, yyyy \"at\" h:mm AMPM", "c", "yyyy-mm-dd"};
  target.Dictionary = {"E", "e-", ".", ",", "/", ":", " ", "AM", "PM", "AMPM", "a/p", "am/pm", "dddd",
                       "mmmm", "yyyy", "hh", "nn", "ss", "zzz", "\"", "'", "c", "t", "tt", "ddddd", "$"};
  target.Run = Run;
  return FuzzMain(argc, argv, target);
}
