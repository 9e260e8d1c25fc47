// Fuzzes forms holding bars: a bar manager with its bars, links, categories
// and dock sizes, its items and a placed dock control, read into a fresh
// form and written back. A broken stream must end in a clear exception with
// every window, item and dock site of the half-read form freed.
#include <string>

#include "bars/barsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/fuzz/formfuzzing.h"
#include "platform/testing/fuzzing.h"

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "barform";
  target.Dictionary = FormDictionary();
  for (const char* token :
       {"TdxBarManager", "TdxBarButton", "TdxBarDockControl", "Bars", "ItemLinks", "Item", "BeginGroup",
        "DockControlHeights", "Categories.ItemsVisibles", "Categories.Visibles", "DockingStyle", "dsTop",
        "dsLeft", "dsBottom", "dsRight", "DockControl", "Row", "OneOnRow", "WholeRow", "Visible", "Style",
        "bmsFlat", "PaintStyle", "psCaptionGlyph", "UserDefine", "[udCaption, udWidth]", "UserWidth"})
    target.Dictionary.push_back(token);
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &BarsModule(), &StatusBarModule(),
        &LookAndFeelStylesModule()})
    target.Modules.push_back(*step);
  target.Run = [](const std::string& input) {
    ReadIntoFreshForm([&](TComponent* form) {
      ReadComponentText(input, form);
      WriteComponentText(form);
    });
  };
  return FuzzMain(argc, argv, target);
}
