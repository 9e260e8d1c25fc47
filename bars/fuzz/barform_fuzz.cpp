// Fuzzes forms holding bars: a bar manager with its bars, links, categories
// and dock sizes, its items and a placed dock control, read into a fresh
// form and written back. A broken stream must end in a clear exception with
// everything of the half-read form freed; reading the same input twice must
// leave the heap as the first read left it.
#include <stdexcept>
#include <string>

#include "bars/barsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/filer.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {
// The form the seeds' image references name ("LayoutForm.Images").
void Prepare() {
  static TForm* otherForm = nullptr;
  if (otherForm) return;
  SetApplicationExceptionHandler([](TObject*, std::exception_ptr) {});
  otherForm = new TForm(nullptr, TCreateNew{});
  otherForm->SetName("LayoutForm");
  (new TImageList(otherForm))->SetName("Images");
  AddRootComponent(otherForm);
}

void ReadOnce(const std::string& input) {
  auto* form = new TForm(nullptr, TCreateNew{});
  try {
    ReadComponentText(input, form);
    WriteComponentText(form);
  } catch (...) {
    delete form;
    throw;
  }
  delete form;
}
} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "barform";
  target.Dictionary = {"object ", "end\n", " = ", "item\n", "(", ")", "<", ">", "[", "]", "'", "True", "False",
                       "nil", "-", "$FF", "TdxBarManager", "TdxBarButton", "TdxBarDockControl", "Bars",
                       "ItemLinks", "Item", "BeginGroup", "DockControlHeights", "Categories.Strings",
                       "Categories.ItemsVisibles", "Categories.Visibles", "DockingStyle", "dsTop", "dsLeft",
                       "dsBottom", "dsRight", "DockControl", "Row", "OneOnRow", "WholeRow", "Visible", "Style",
                       "bmsFlat", "PaintStyle", "psCaptionGlyph", "UserDefine", "[udCaption, udWidth]",
                       "UserWidth", "Action", "Images", "LayoutForm.Images", "Align", "dalTop",
                       "TdxBarSubItem", "TdxBarListItem", "TdxBarContainerItem", "TdxBarEdit", "TdxBarCombo",
                       "TdxBarPopupMenu", "Items.Strings", "ItemIndex", "DetachingBar", "BarSize",
                       "MenuAnimations", "maRandom", "Text", "MaxLength", "Width", "IsMainMenu",
                       "PopupMenuLinks", "PopupMenu", "Control", "Panel1", "Detachable", "MostRecentlyUsed",
                       "UseRecentItems", "BackgroundBitmap.Data"};
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &BarsModule(), &StatusBarModule(),
        &LookAndFeelStylesModule()})
    target.Modules.push_back(*step);
  target.Run = [](const std::string& input) {
    Prepare();
    // The first read may fill caches (published tables, fonts).
    try {
      ReadOnce(input);
    } catch (const Exception&) {
    }
    size_t before = FuzzLiveBytes();
    bool failed = false;
    try {
      ReadOnce(input);
    } catch (const Exception&) {
      failed = true;
    }
    if (FuzzLiveBytes() > before)
      throw std::runtime_error(std::string(failed ? "a failed read" : "reading a form") + " leaked " +
                               std::to_string(FuzzLiveBytes() - before) + " bytes");
    if (failed) throw EReadError("rejected");
  };
  return FuzzMain(argc, argv, target);
}
