// Shows every editor of the library in the standard, flat, ultra-flat and
// themed looks, one row per look, until the window is closed or, with
// "--seconds N", for N seconds: the editor gallery to look at with
// tools/screenshot.sh. A new editor joins by adding an entry to Editors.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editors/checkbox/checkbox.h"
#include "editors/combobox/combobox.h"
#include "editors/core/editorsmodule.h"
#include "editors/listbox/listbox.h"
#include "editors/masks/maskedit.h"
#include "editors/memo/memo.h"
#include "editors/popupedit/popupedit.h"
#include "editors/spin/spinedit.h"
#include "editors/textedit/textedit.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/graphics/font.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

constexpr int RowHeight = 148;
constexpr int LabelWidth = 90;

struct TLook {
  const char* Name;
  TcxLookAndFeelKind Kind;
  bool Native;
};

const TLook Looks[] = {
    {"Standard", lfStandard, false},
    {"Flat", lfFlat, false},
    {"Ultra-flat", lfUltraFlat, false},
    {"Themed", lfStandard, true},
};

void SetLook(TcxContainerStyle* style, const TLook& look) {
  style->LookAndFeel()->SetKind(look.Kind);
  style->LookAndFeel()->SetNativeStyle(look.Native);
}

// One editor of the gallery: made at (left, top) in a look; answers the
// width it took.
struct TGalleryEditor {
  const char* Name;
  std::function<int(TForm* form, const TLook& look, int left, int top)> Make;
};

int MakeCheckBoxes(TForm* form, const TLook& look, int left, int top) {
  struct TState {
    const char* Caption;
    TcxCheckBoxState State;
    bool Enabled;
  };
  const TState states[] = {
      {"&Unchecked", cbsUnchecked, true}, {"&Checked", cbsChecked, true}, {"&Grayed", cbsGrayed, true},
      {"Disabled", cbsChecked, false},
  };
  int y = top;
  for (const TState& s : states) {
    auto* box = new TcxCheckBox(form);
    box->SetParent(form);
    box->SetLeft(left);
    box->SetTop(y);
    box->Properties()->SetAllowGrayed(true);
    box->Properties()->SetCaption(s.Caption);
    box->SetState(s.State);
    box->SetEnabled(s.Enabled);
    SetLook(box->Style(), look);
    y += 24;
  }
  return 130;
}

int MakeListBox(TForm* form, const TLook& look, int left, int top) {
  auto* list = new TcxListBox(form);
  list->SetParent(form);
  list->SetBounds(left, top, 150, 96);
  for (const char* item : {"Перший рядок", "Second row", "Третій рядок", "Fourth row", "П'ятий", "Sixth", "Seventh"})
    list->Items()->Add(item);
  list->SetItemIndex(1);
  SetLook(list->Style(), look);
  return 160;
}

// A mask edit of each mask kind: a standard mask, a regular expression and
// one that completes the literals it forces.
int MakeMaskEdits(TForm* form, const TLook& look, int left, int top) {
  struct TMask {
    TcxEditMaskKind Kind;
    const char* Mask;
    const char* Value;
  };
  const TMask masks[] = {
      {emkStandard, "!(999) 000-0000;1;_", "(044) 123-45"},
      {emkRegExpr, "\\d+(-\\d+)?", "2026-12"},
      {emkRegExprEx, "'Tel: '\\d\\d\\d'-'\\d\\d\\d\\d", "Tel: 123-"},
  };
  for (int i = 0; i < 3; ++i) {
    auto* edit = new TcxMaskEdit(form);
    edit->SetParent(form);
    edit->SetBounds(left, top + i * 28, 150, 21);
    edit->Properties()->SetMaskKind(masks[i].Kind);
    edit->Properties()->SetEditMask(masks[i].Mask);
    edit->Properties()->SetAlwaysShowBlanksAndLiterals(true);
    edit->SetText(masks[i].Value);
    SetLook(edit->Style(), look);
  }
  return 150;
}

// A text edit above a read-only one, as a form lays them out, and the mask
// edits under them.
int MakeTextEdits(TForm* form, const TLook& look, int left, int top) {
  const char* texts[] = {"Текст для редагування", "Read-only text"};
  for (int i = 0; i < 2; ++i) {
    auto* edit = new TcxTextEdit(form);
    edit->SetParent(form);
    edit->SetBounds(left, top + i * 28, 150, 21);
    edit->SetText(texts[i]);
    edit->Properties()->SetReadOnly(i == 1);
    SetLook(edit->Style(), look);
  }
  MakeMaskEdits(form, look, left, top + 56);
  return 150;
}

int MakeMemo(TForm* form, const TLook& look, int left, int top) {
  auto* memo = new TcxMemo(form);
  memo->SetParent(form);
  memo->SetBounds(left, top, 170, 96);
  memo->Lines()->SetText("SELECT object_name\nFROM user_objects\nWHERE object_type = 'PACKAGE BODY'\n"
                         "ORDER BY 1;\n-- Рядок кирилицею\nsixth line\nseventh line\neighth line");
  memo->Properties()->SetScrollBars(ssVertical);
  SetLook(memo->Style(), look);
  return 170;
}

// A combo box, a selection-only one, a popup edit and a spin edit, one
// under the other.
int MakeDropDowns(TForm* form, const TLook& look, int left, int top) {
  const char* items[] = {"Київ", "Львів", "Odesa", "Kharkiv"};
  for (int i = 0; i < 2; ++i) {
    auto* combo = new TcxComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(left, top + i * 28, 150, 21);
    for (const char* item : items) combo->Properties()->Items()->Add(item);
    if (i == 1) combo->Properties()->SetDropDownListStyle(lsFixedList);
    combo->SetItemIndex(i);
    SetLook(combo->Style(), look);
  }
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetVisible(false);
  auto* popup = new TcxPopupEdit(form);
  popup->SetParent(form);
  popup->SetBounds(left, top + 56, 150, 21);
  popup->Properties()->SetPopupControl(panel);
  popup->SetText("Popup edit");
  SetLook(popup->Style(), look);
  auto* spin = new TcxSpinEdit(form);
  spin->SetParent(form);
  spin->SetBounds(left, top + 84, 150, 21);
  spin->SetValue(Variant(42));
  SetLook(spin->Style(), look);
  return 150;
}

// The editors shown, left to right. The check boxes stay first: a test
// drives the first check box by its place (checkbox/tests/gui).
const std::vector<TGalleryEditor>& Editors() {
  static const std::vector<TGalleryEditor> editors = {
      {"Check box", &MakeCheckBoxes},
      {"List box", &MakeListBox},
      {"Text and mask edits", &MakeTextEdits},
      {"Memo", &MakeMemo},
      {"Drop-down", &MakeDropDowns},
  };
  return editors;
}

class TGalleryForm : public TForm {
  DECLARE_CLASS(TGalleryForm, TForm)
public:
  explicit TGalleryForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    SetCaption("Editors: gallery");
    SetPosition(poScreenCenter);
    Font()->SetName("Tahoma");
    int width = LabelWidth;
    for (int row = 0; row < 4; ++row) {
      const TLook& look = Looks[row];
      int top = 8 + row * RowHeight;
      auto* label = new TLabel(this);
      label->SetParent(this);
      label->SetBounds(8, top + 4, LabelWidth - 12, 16);
      label->SetCaption(look.Name);
      int x = LabelWidth;
      for (const TGalleryEditor& editor : Editors()) x += editor.Make(this, look, x, top) + 12;
      width = std::max(width, x);
    }
    SetClientWidth(width);
    SetClientHeight(8 + 4 * RowHeight);
  }
};

} // namespace

IMPLEMENT_CLASS(TGalleryForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    std::vector<TModuleStep> modules = LookAndFeelModules();
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    Startup(modules);
    TGalleryForm* form = nullptr;
    Application->CreateForm(form);
    if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
      auto* timer = new TTimer(form);
      timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[2])) * 1000);
      timer->SetOnTimer([form](TObject*) { form->Close(); });
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editorgallery: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
