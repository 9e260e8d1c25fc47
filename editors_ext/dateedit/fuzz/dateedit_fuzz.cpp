// Fuzzes the date editor's text input: the text read as a date (smart
// words included), validated with each DateOnError, turned into a value
// and shown again, under two regional settings and each input kind.
//
//   the first character picks the settings and the kind: "U" month/day/
//   year with the regular-expression mask, "K" day.month.year with
//   Ukrainian month names and the same mask, "M" the Ukrainian settings
//   with the standard mask, "S" no mask and DateOnError deToday, "P" the
//   Ukrainian settings through the platform's own conversions; the rest of
//   the input is the text.
//
// Each call must return or raise an exception of the platform's tree.
#include <memory>
#include <string>

#include "editors/core/editorsmodule.h"
#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/module/editorsextmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

void Run(const std::string& input) {
  const char kind = input.empty() ? 'U' : input[0];
  const std::string text = input.size() > 1 ? input.substr(1) : std::string();
  TFormatSettingsOverride settings(kind == 'U' || kind == 'S' ? EnglishSettings() : UkrainianSettings());
  cxFreeFormatController();  // the next one reads the settings of this input
  cxGetFormatController()->SetUsePlatformDateTimeFormats(kind == 'P');
  auto edit = std::make_unique<TcxDateEdit>(nullptr);
  TcxDateEditProperties* p = edit->Properties();
  p->SetInputKind(kind == 'M' ? ikMask : kind == 'S' ? ikStandard : ikRegExpr);
  for (TDateOnError onError : {deNoChange, deToday, deNull}) {
    p->SetDateOnError(kind == 'S' ? deToday : onError);
    Variant display(text);
    std::string errorText;
    bool error = false;
    try {
      p->ValidateDisplayValue(display, errorText, error, edit.get());
      Variant value;
      edit->DisplayValueToEditValue(display, value, true);
      Variant shown;
      p->PrepareDisplayValue(value, shown, true);
      p->PrepareDisplayValue(value, shown, false);
      p->PrepareDisplayValue(edit->EditValue(), shown, false);
      edit->Date();
    } catch (const Exception&) {
    }
  }
  Variant value;
  try {
    edit->DisplayValueToEditValue(Variant(text), value, true);
    edit->SetEditValue(Variant(text));
    edit->Date();
  } catch (const Exception&) {
  }
  edit.reset();
  cxGetFormatController()->SetUsePlatformDateTimeFormats(false);
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editors_ext_dateedit";
  target.Seeds = {
      "U3/5/2024", "U3/5/2024 3:30 PM", "UMar 5 2024", "Utoday", "Utomorrow + 2", "Ueom-1", "U99999/99/99",
      "K05.03.2024", "K5 березень 2024 10:30", "K5 бер 2024", "KСЕРЕДА", "M05.03.2024", "M__.__.____",
      "S13/45/2024", "P05.03.2024 10:30", "P31.02.2024", "U", "K.",
  };
  target.Dictionary = {"today", "now", "bom", "eom", "Monday", "+", "-", "0", ".", "/", ":", " ", "бер",
                       "березень", "Mar", "AM", "PM", "9999", "99999999999", "2024", "_", "1e308", "-700000"};
  target.Run = Run;
  target.Modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) target.Modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) target.Modules.push_back(step);
  target.MaxInput = 256;
  return FuzzMain(argc, argv, target);
}
