// A window for driving a colour combo, an image combo and an MRU edit with
// real input. After every change it writes each editor's value, focus,
// whether its list is open, where its button, text and list rows are on
// the screen, the recent colours and the recent texts.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/colorcombo/colorcombobox.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "editors_ext/module/editorsextmodule.h"
#include "editors_ext/mruedit/mruedit.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Holds a colour combo, an image combo and an MRU edit side by side and reports their state as
// text to a driving program. The constructor fills the three editors and starts a timer; on each
// tick WriteState gathers key=value lines and hands the whole text to FState. WriteCombo writes
// the lines the editors share, each key prefixed with the editor's name, and WriteState adds what
// is particular to one editor.
class TCombosDrivenForm : public TForm {
public:
  explicit TCombosDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Combos driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 560, 460);
    ColorCombo = new TcxColorComboBox(this);
    ColorCombo->SetParent(this);
    ColorCombo->SetBounds(10, 10, 170, 24);
    ColorCombo->ActiveProperties()->SetPrepareList(cxplHTML4);
    ColorCombo->ActiveProperties()->SetPrepareInfo("html");
    ColorCombo->SetColorValue(0x800000);  // Navy, row 12

    auto* images = new TImageList(this);
    images->SetWidth(16);
    images->SetHeight(16);
    for (TColor c : {clRed, clLime, clBlue}) {
      TBitmap bitmap;
      bitmap.SetSize(16, 16);
      bitmap.Canvas()->Brush()->SetColor(c);
      bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
      images->Add(&bitmap, nullptr);
    }
    Image = new TcxImageComboBox(this);
    Image->SetParent(this);
    Image->SetBounds(200, 10, 170, 24);
    Image->ActiveProperties()->SetImages(images);
    const char* descriptions[] = {"Червоний", "Green", "Blue"};
    // Item i shows image i and stands for (i + 1) * 10. The values 10, 20 and 30 thus cannot be
    // mistaken for the indexes 0, 1 and 2 in the written state.
    for (int i = 0; i < 3; ++i) {
      TcxImageComboBoxItem* item = Image->ActiveProperties()->Items()->Add();
      item->SetDescription(descriptions[i]);
      item->SetImageIndex(i);
      item->SetValue(Variant((i + 1) * 10));
    }
    Image->SetEditValue(Variant(10));

    MRU = new TcxCustomMRUEdit(this);
    MRU->SetParent(this);
    MRU->SetBounds(390, 10, 160, 24);
    MRU->ActiveProperties()->Items()->SetText("alpha\nbeta\ngamma\n");
    // Three texts are already in the list, so it starts at its limit.
    MRU->ActiveProperties()->SetMaxItemCount(3);
    MRU->ActiveProperties()->OnButtonClick = [this](TObject*) { ++EllipsisClicks; };

    auto* timer = new TTimer(this);
    // The state is polled, so a change shows up only at the next tick, and a driver has to wait
    // for it instead of reading at once.
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteCombo(std::string& state, const std::string& name, TcxCustomComboBox* combo) {
    state += name + ".focused=" + std::string(combo->Focused() ? "1" : "0") + "\n";
    state += name + ".open=" + std::string(combo->HasPopupWindow() ? "1" : "0") + "\n";
    state += name + ".index=" + std::to_string(combo->ItemIndex()) + "\n";
    TcxCustomEditViewInfo* vi = combo->EditViewInfo();
    // The key carries the button's own ButtonIndex, which need not be its place in the view info.
    for (int i = 0; i < vi->ButtonCount(); ++i)
      state += name + ".button" + std::to_string(vi->Button(i)->ButtonIndex) + "=" +
               Centre(combo, vi->Button(i)->Bounds) + "\n";
    // This point is fixed, not measured: 40 pixels from the left edge at half the height.
    state += name + ".textarea=" + ScreenPoint(combo, {40, combo->Height() / 2}) + "\n";
    // The cast gives null for another kind of list. Rows have a place on the screen only while the
    // list is open and has a window, so without that no top or row lines are written.
    auto* list = dynamic_cast<TcxComboBoxListBox*>(combo->LookupData()->List());
    if (combo->HasPopupWindow() && list && list->HandleAllocated()) {
      int top = list->TopIndex();
      state += name + ".top=" + std::to_string(top) + "\n";
      // Rows count from the first visible one: with top at 5, row0 is item 5 and row1 is item 6.
      for (int row : {0, 1}) state += name + ".row" + std::to_string(row) + "=" + Centre(list, list->ItemRect(top + row)) + "\n";
    }
  }

  void WriteState() {
    std::string state;
    WriteCombo(state, "color", ColorCombo);
    state += "color.value=" + VarToStr(ColorCombo->EditValue()) + "\n";
    state += "color.text=" + ColorCombo->Text() + "\n";
    std::string recent;
    TcxColorComboBoxItems* mru = ColorCombo->ActiveProperties()->MRUColors();
    // Colours are written as decimal numbers in list order. Blue 0xFF0000 followed by red 0x0000FF
    // gives 16711680,255.
    for (int i = 0; i < mru->Count(); ++i) recent += (i ? "," : "") + std::to_string(mru->Items(i)->Color());
    state += "color.recent=" + recent + "\n";
    WriteCombo(state, "image", Image);
    state += "image.value=" + VarToStr(Image->EditValue()) + "\n";
    WriteCombo(state, "mru", MRU);
    state += "mru.text=" + MRU->Text() + "\n";
    state += "mru.items=" + MRU->ActiveProperties()->Items()->CommaText() + "\n";
    state += "mru.ellipsis=" + std::to_string(EllipsisClicks) + "\n";
    FState.Write(state);
  }

  // The form is passed as owner to all three editors, so these pointers are not deleted here.
  TcxColorComboBox* ColorCombo = nullptr;
  TcxImageComboBox* Image = nullptr;
  TcxCustomMRUEdit* MRU = nullptr;
  int EllipsisClicks = 0;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(
      argc, argv, "combosdriven",
      [](const std::string& stateFile) { return std::make_unique<TCombosDrivenForm>(stateFile); },
      EditorsExtModules());
}
