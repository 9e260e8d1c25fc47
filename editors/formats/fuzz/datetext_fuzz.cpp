// Fuzzes the date texts: smart date words with offsets and date text read
// under the regional settings, both ways of conversion, and the texts made
// back from what was read.
//
//   the first character: "U" for the first settings (month/day/year, "/"),
//   "K" for the second (day.month.year with Ukrainian month names), "P" for
//   the second with the platform's own conversions; the rest of the input
//   is the text. "F" makes the rest the short date format of the second
//   settings, from which a controller builds its formats and masks.
//
// Each call must return or raise an exception of the platform's tree.
#include <string>

#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors/formats/formats_internal.h"
#include "editors/formats/formatsmodule.h"
#include "editors/formats/tests/regionalsettings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::editors;

namespace {

void RunFormat(const std::string& format) {
  TFormatSettings s = UkrainianSettings();
  s.ShortDateFormat = format;
  TFormatSettingsOverride settings(s);
  TcxFormatController controller;
  cxBuildDateRegExprMask(format, true);
  if (!controller.DateEditFormatShortMonths().empty())
    FormatDateTime(controller.DateEditFormatShortMonths(), EncodeDate(2026, 12, 16) + 0.5, s);
}

void Run(const std::string& input) {
  const char kind = input.empty() ? 'U' : input[0];
  const std::string text = input.size() > 1 ? input.substr(1) : std::string();
  if (kind == 'F') {
    try {
      RunFormat(text);
    } catch (const Exception&) {
    }
    return;
  }
  TFormatSettingsOverride settings(kind == 'U' ? EnglishSettings() : UkrainianSettings());
  cxFreeFormatController();  // the next one reads the settings of this input
  TcxFormatController* controller = cxGetFormatController();
  controller->SetUsePlatformDateTimeFormats(kind == 'P');
  TDateTime date = 0;
  try {
    if (cxTextToDate(text, date)) {
      cxDateToText(date, true);
      cxDateToText(date, false);
    }
  } catch (const Exception&) {
  }
  controller->SetUsePlatformDateTimeFormats(false);
  if (cxSmartTextToDate(text, date)) cxDateToText(date, true);
  for (bool variant : {true, false})
    if (cxTryStrToDate(text, variant, date)) cxDateToText(date, false);
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editors_datetext";
  target.Seeds = {
      "U12/16/2026", "U12/16/26 10:30 PM", "UDec 16 2026", "Utomorrow + 2", "Utoday-3", "Unow", "Ufirst",
      "USaturday - 10", "U10:30:15.5", "K16.12.2026", "K16.12.2026.", "K16 гру 2026 10:30:15", "KГРУДЕНЬ 16 2026",
      "Keom+1", "P16.12.2026 10:30", "Fdd.mm.yyyy", "Fd mmmm yyyy", "Fgg ee/m/d", "Fyy-mm-dd 'r.'", "Fe.m.d",
  };
  target.Dictionary = {"today", "now", "bom", "eom", "Sunday", "+", "-", "0", ".", "/", ":", " ", "гру", "грудень",
                       "Dec", "AM", "PM", "9999", "99999999999", "2026", "$7F", "'", "d", "dd", "mmmm", "yyyy", "e",
                       "g", "\"", "A", "\\"};
  target.Run = Run;
  target.Modules = {EditorsFormatsModule()};
  target.MaxInput = 512;
  return FuzzMain(argc, argv, target);
}
