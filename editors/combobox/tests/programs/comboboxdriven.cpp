// A window for driving combo boxes with real input: one of ten thousand
// items whose list the user may resize, and one that only selects. After
// every change it writes their texts, item indexes, focus, whether their
// lists are open, where the lists and their rows are on the screen, and
// the popup size the first one keeps.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editors/combobox/combobox.h"
#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;

namespace {

// The controls themselves are the source of each report: nothing hooks their events, so every line
// is read afresh from the combo boxes at the moment of writing.
class TComboBoxDrivenForm : public TForm {
public:
  explicit TComboBoxDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Combo box driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 520, 420);
    Combo1 = new TcxComboBox(this);
    Combo1->SetParent(this);
    Combo1->SetBounds(10, 10, 160, 24);
    TStrings* items = Combo1->Properties()->Items();
    items->BeginUpdate();
    // "Item 00042" takes ten characters and a terminator, so 16 bytes hold the longest text. The
    // zero padding makes text order equal index order, and the number in a row's text is its item
    // index.
    char text[16];
    for (int i = 0; i < 10000; ++i) {
      std::snprintf(text, sizeof text, "Item %05d", i);
      items->Add(text);
    }
    items->EndUpdate();
    Combo1->Properties()->SetDropDownSizeable(true);
    Combo2 = new TcxComboBox(this);
    Combo2->SetParent(this);
    Combo2->SetBounds(10, 60, 160, 24);
    for (const char* item : {"Апельсин", "Banana", "Cherry", "Вишня", "Груша"}) Combo2->Properties()->Items()->Add(item);
    Combo2->Properties()->SetDropDownListStyle(lsFixedList);
    auto* timer = new TTimer(this);
    // The state is polled, about twenty times a second, so a driver has to wait for the expected
    // line to appear after sending input.
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  // Builds the whole state as lines of key=value and hands it over in one piece, so keys of
  // different controls come from the same pass.
  void WriteState() {
    std::string state = "outside=" + ScreenPoint(this, {400, 350}) + "\n";
    // Numbered from one: the keys start with "combo1" and "combo2", like the field names.
    int index = 1;
    for (TcxComboBox* combo : {Combo1, Combo2}) {
      std::string name = "combo" + std::to_string(index++);
      state += name + ".text=" + combo->Text() + "\n";
      state += name + ".index=" + std::to_string(combo->ItemIndex()) + "\n";
      state += name + ".focused=" + std::string(combo->Focused() ? "1" : "0") + "\n";
      state += name + ".open=" + std::string(combo->HasPopupWindow() ? "1" : "0") + "\n";
      TcxCustomEditViewInfo* vi = combo->EditViewInfo();
      state += name + ".button=" + (vi->ButtonCount() ? Centre(combo, vi->Button(0)->Bounds) : "none") + "\n";
      // A point 20 pixels in from the left edge at half height; with a height of 24 that is (20,
      // 12) in the combo's own coordinates.
      state += name + ".textarea=" + ScreenPoint(combo, {20, combo->Height() / 2}) + "\n";
      TcxCustomEditPopupWindow* popup = combo->PopupWindow();
      TcxComboBoxListBox* list = dynamic_cast<TcxComboBoxListBox*>(combo->LookupData()->List());
      // The keys below exist just while the list is open and has a window; a reader must take
      // their absence as closed, not as an error.
      if (combo->HasPopupWindow() && list && list->HandleAllocated()) {
        TRect r = popup->BoundsRect();
        state += name + ".popup=" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                 std::to_string(r.Width()) + "," + std::to_string(r.Height()) + "\n";
        const TRect& grip = popup->EditViewInfo()->SizeGripSizingRect;
        state += name + ".grip=" + (IsRectEmpty(grip) ? std::string("none") : Centre(popup, grip)) + "\n";
        int top = list->TopIndex();
        state += name + ".top=" + std::to_string(top) + "\n";
        // The third row from the top of what is shown: with the list scrolled to item 100 this is
        // the centre of item 102.
        state += name + ".row2=" + Centre(list, list->ItemRect(top + 2)) + "\n";
        // The shown rows: the list's client origin on the screen, its width,
        // the row height and how many rows show.
        const int rowHeight = list->ItemRect(top).Height();
        // A row cut off at the bottom is not counted, nor are rows past the end: a client height
        // of 170 with rows of 16 gives 10, but with top 9995 of 10000 items just 5. A row height
        // of zero gives 0 rather than a division by zero.
        state += name + ".rows=" + ScreenPoint(list, {0, 0}) + "," + std::to_string(list->ClientWidth()) + "," +
                 std::to_string(rowHeight) + "," +
                 std::to_string(rowHeight > 0 ? std::min(list->ClientHeight() / rowHeight, list->Count() - top) : 0) +
                 "\n";
        state += name + ".highlight=" + std::to_string(combo->LookupData()->HighlightedIndex()) + "\n";
      }
    }
    // Written with the list closed too, since the size is read from the properties and not from
    // the popup.
    state += "combo1.kept=" + std::to_string(Combo1->Properties()->PopupWidth()) + "x" +
             std::to_string(Combo1->Properties()->PopupHeight()) + "\n";
    FState.Write(state);
  }

  TcxComboBox* Combo1 = nullptr;
  TcxComboBox* Combo2 = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "comboboxdriven",
                       [](const std::string& stateFile) { return std::make_unique<TComboBoxDrivenForm>(stateFile); });
}
