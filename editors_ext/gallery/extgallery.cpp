// Shows every specialised editor in the standard, flat, ultra-flat and
// themed looks, one row an editor and one column a look, until the window
// is closed or, with "--seconds N", for N seconds: the gallery to look at
// with tools/screenshot.sh. With "--check" it checks what it shows instead
// (see CheckRadioButtons) and ends. A new editor joins with one line in
// galleryeditors.def and its maker in samples/.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editors/core/customedit.h"
#include "editors/core/editorsmodule.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/module/editorsextmodule.h"
#include "editors_ext/radiogroup/radiobutton.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/label.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

constexpr int TitleWidth = 100;
constexpr int CellWidth = 220;
constexpr int Gap = 8;

const TGalleryLook Looks[] = {
    {"Standard", lfStandard, false},
    {"Flat", lfFlat, false},
    {"Ultra-flat", lfUltraFlat, false},
    {"Themed", lfStandard, true},
};

struct TGalleryEditor {
  const char* Title;
  int (*Make)(const TGalleryCell& cell);
};

const std::vector<TGalleryEditor>& Editors() {
  static const std::vector<TGalleryEditor> editors = {
#define GALLERY_EDITOR(name, title) {title, &Make##name},
#include "editors_ext/gallery/galleryeditors.def"
#undef GALLERY_EDITOR
  };
  return editors;
}

TLabel* MakeTitle(TForm* form, const char* text, int left, int top, int width) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(left, top, width, 16);
  label->SetCaption(text);
  return label;
}

class TGalleryForm : public TForm {
  DECLARE_CLASS(TGalleryForm, TForm)
public:
  explicit TGalleryForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    SetCaption("Specialised editors: gallery");
    SetPosition(poDesigned);
    SetBounds(0, 0, 200, 200);
    Font()->SetName("Tahoma");
    int column = TitleWidth;
    for (const TGalleryLook& look : Looks) {
      MakeTitle(this, look.Name, column, Gap, CellWidth);
      column += CellWidth + Gap;
    }
    int top = Gap + 22;
    for (const TGalleryEditor& editor : Editors()) {
      MakeTitle(this, editor.Title, Gap, top + 3, TitleWidth - Gap);
      int height = 0;
      int left = TitleWidth;
      for (const TGalleryLook& look : Looks) {
        TGalleryCell cell{this, look, Bounds(left, top, CellWidth, 0)};
        height = std::max(height, editor.Make(cell));
        left += CellWidth + Gap;
      }
      top += height + Gap;
    }
    SetClientWidth(column);
    SetClientHeight(top);
  }
};

// The pixels of a radio button's mark, as its window paints it.
std::vector<TColor> MarkPixels(TcxRadioButton* button) {
  TBitmap bitmap;
  bitmap.SetSize(button->Width(), button->Height());
  button->PaintTo(bitmap.Canvas(), 0, 0);
  std::vector<TColor> pixels;
  const TRect r = button->ImageRect();
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) pixels.push_back(bitmap.Canvas()->Pixels(x, y));
  return pixels;
}

// Every stand-alone radio button shows the state its caption names ("On"
// and "Disabled" checked, "Off" not), and in each look the checked mark
// is painted: "On" differs from "Off" where the mark is. Prints each
// failure; answers how many there were.
int CheckRadioButtons(TForm* form) {
  std::vector<TcxRadioButton*> buttons;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TcxRadioButton*>(form->Components(i))) buttons.push_back(button);
  int failures = 0;
  for (TcxRadioButton* button : buttons) {
    if (button->Checked() == (button->Caption() != "Off")) continue;
    std::printf("radio button '%s' at %d shows %s\n", button->Caption().c_str(), button->Parent()->Left(),
                button->Checked() ? "checked" : "unchecked");
    ++failures;
  }
  // Made in threes, one three a look: On, Off, Disabled.
  for (size_t i = 0; i + 1 < buttons.size(); i += 3)
    if (MarkPixels(buttons[i]) == MarkPixels(buttons[i + 1])) {
      std::printf("radio buttons at %d: 'On' paints the same mark as 'Off'\n", buttons[i]->Parent()->Left());
      ++failures;
    }
  if (buttons.size() != 3 * std::size(Looks)) {
    std::printf("%zu stand-alone radio buttons, not %zu\n", buttons.size(), 3 * std::size(Looks));
    ++failures;
  }
  return failures;
}

} // namespace

IMPLEMENT_CLASS(TGalleryForm)

void SetGalleryLook(TcxLookAndFeel* lookAndFeel, const TGalleryLook& look) {
  lookAndFeel->SetKind(look.Kind);
  lookAndFeel->SetNativeStyle(look.Native);
}

void PlaceGalleryEdit(TcxCustomEdit* edit, const TGalleryCell& cell, int width, int height) {
  edit->SetParent(cell.Form);
  edit->SetBounds(cell.Bounds.Left, cell.Bounds.Top, width, height);
  SetGalleryLook(edit->Style()->LookAndFeel(), cell.Look);
}

int main(int argc, char** argv) {
  int status = 0;
  try {
    std::vector<TModuleStep> modules = LookAndFeelModules();
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
    Startup(modules);
    TGalleryForm* form = nullptr;
    Application->CreateForm(form);
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
      form->Show();
      Application->ProcessMessages();
      status = CheckRadioButtons(form) == 0 ? 0 : 1;
      if (status == 0) std::printf("extgallery: what it shows checked\n");
    } else {
      if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
        auto* timer = new TTimer(form);
        timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[2])) * 1000);
        timer->SetOnTimer([form](TObject*) { form->Close(); });
      }
      Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "extgallery: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
