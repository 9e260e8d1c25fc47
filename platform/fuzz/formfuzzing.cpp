// The shared part of the form-resource fuzz programs.
#include "platform/fuzz/formfuzzing.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"

namespace {

// A form other forms' resources may name ("LayoutForm.Images"), with a
// component of the class such a reference wants and one of another class.
TForm* otherForm = nullptr;

void Prepare() {
  if (otherForm) return;
  // Wrong-class cross-form references are reported to the application's
  // handler; here they are expected, not shown in a box.
  SetApplicationExceptionHandler([](TObject*, std::exception_ptr) {});
  otherForm = new TForm(nullptr, TCreateNew{});
  otherForm->SetName("LayoutForm");
  (new TImageList(otherForm))->SetName("Images");
  (new TPanel(otherForm))->SetName("Panel");
  AddRootComponent(otherForm);
}

} // namespace

std::vector<std::string> FormSeeds(int argc, char** argv) {
  std::vector<std::string> seeds;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) != "--seeds") continue;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i + 1], error)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      seeds.push_back(text.str());
    }
  }
  return seeds;
}

void ReadIntoFreshForm(const std::function<void(TComponent* form)>& read) {
  Prepare();
  auto once = [&] {
    auto* form = new TForm(nullptr, TCreateNew{});
    try {
      read(form);
    } catch (...) {
      delete form;
      throw;
    }
    delete form;
  };
  // The first read may fill caches (published tables, fonts); the same
  // read again must leave the heap as it found it.
  try {
    once();
  } catch (const Exception&) {
  }
  size_t before = FuzzLiveBytes();
  bool failed = false;
  try {
    once();
  } catch (const Exception&) {
    failed = true;  // measured once the exception and its message are gone
  }
  if (FuzzLiveBytes() > before)
    throw std::runtime_error(std::string(failed ? "a failed read" : "reading a form") + " leaked " +
                             std::to_string(FuzzLiveBytes() - before) + " bytes");
  if (failed) throw EReadError("rejected");
}

std::vector<std::string> FormDictionary() {
  return {"object ",   "inherited ", "inline ",  "end\n",     " = ",      "item\n",   "(",         ")",
          "<",         ">",          "[",        "]",         "{",        "}",        "'",         "''",
          "#13",       "#$41",       "+",        ":",         ",",        "True",     "False",     "nil",
          "1.5",       "2.5s",       "1.25c",    "45000.5d",  "-",        "$FF",      " [2]",      "TForm",
          "TPanel",    "TButton",    "TLabel",   "TEdit",     "TImage",   "TImageList", "TActionList",
          "TAction",   "TListView",  "TTreeView", "TNotebook", "TPage",   "TRichEdit", "TMemo",
          "TPopupMenu", "TMenuItem", "TTimer",   "TCheckBox", "Action",   "Images",   "Font.Name",
          "Font.Style", "Lines.Strings", "Columns", "Items.Strings", "PopupMenu", "Left", "Caption",
          "Align",     "alClient",   "Anchors",  "[akLeft, akTop]", "Picture.Data", "Bitmap", "ActionNext",
          "LayoutForm.Images", "LayoutForm.Panel", "ImageList", "PanelTop", "Tag", "Parent"};
}
