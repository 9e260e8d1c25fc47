// A window for driving list boxes with real input: an owner-drawn list
// whose rows are painted by its event, and a virtual list of 100,000 rows
// whose texts come from its data event. After every change it writes the
// selections, the rows drawn selected and how many rows were asked for.
#include <set>
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/listbox/listbox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// The screen point in the middle of a row of a list box.
std::string RowAt(TcxListBox* list, int index) {
  // LB_GETITEMRECT answers in the inner list's client coordinates, so the middle is converted to a
  // screen point, written as "x,y" for whoever sends the mouse input.
  RECT r{};
  SendMessageW(list->InnerListBox()->Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  TPoint p = list->InnerListBox()->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return std::to_string(p.X) + "," + std::to_string(p.Y);
}

// The paint and data events only note what they see, in FDrawnSelected and FAsked. A timer gathers
// those notes with the lists' own state and hands them to the state file, so input needs no hook
// of its own.
class TListBoxDrivenForm : public TForm {
public:
  explicit TListBoxDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("List box driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 360, 240);
    Owner = new TcxListBox(this);
    Owner->SetParent(this);
    Owner->SetBounds(10, 10, 150, 204);
    Owner->SetListStyle(lbOwnerDrawFixed);
    Owner->SetItemHeight(20);
    // 20 rows of 20 pixels need 400, about twice the height of the box, so the list has to scroll.
    for (int i = 0; i < 20; ++i) Owner->Items()->Add("Пункт " + std::to_string(i));
    Owner->OnDrawItem = [this](TcxListBox* list, TcxCanvas* canvas, int index, const TRect& rect,
                               TOwnerDrawState state) {
      bool selected = state.Contains(odSelected);
      // Keeps the last row painted as selected; it is not cleared when a row is painted
      // unselected.
      if (selected) FDrawnSelected = index;
      canvas->SetBrushColor(selected ? clNavy : (index % 2 ? clAqua : clWhite));
      canvas->FillRect(rect);
      canvas->GetFont()->SetColor(selected ? clWhite : clBlack);
      // A clear brush keeps TextOut from painting a background box over the row's fill.
      canvas->Canvas()->Brush()->SetStyle(bsClear);
      canvas->Canvas()->TextOut(rect.Left + 4, rect.Top + 2, list->Items()->Strings(index));
    };
    Virtual = new TcxListBox(this);
    Virtual->SetParent(this);
    Virtual->SetBounds(190, 10, 150, 204);
    Virtual->SetListStyle(lbVirtual);
    Virtual->SetCount(100000);
    Virtual->OnData() = [this](TWinControl*, int index, std::string& data) {
      // A set, so a row asked for again on a later repaint counts once.
      FAsked.insert(index);
      data = "Елемент " + std::to_string(index);
    };
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    // The row points and the top index come from messages to the list's window, so nothing is
    // written until that window exists.
    if (!Virtual->InnerListBox()->HandleAllocated()) return;
    int virtualIndex = Virtual->ItemIndex();
    std::string state;
    state += "owner.focused=" + std::string(Owner->InnerListBox()->Focused() ? "1" : "0") + "\n";
    state += "owner.index=" + std::to_string(Owner->ItemIndex()) + "\n";
    state += "owner.drawnselected=" + std::to_string(FDrawnSelected) + "\n";
    state += "virtual.focused=" + std::string(Virtual->InnerListBox()->Focused() ? "1" : "0") + "\n";
    state += "virtual.index=" + std::to_string(virtualIndex) + "\n";
    // Built from the index in the same form as OnData's text, not fetched from the list, so
    // writing the state adds nothing to FAsked.
    if (virtualIndex >= 0) state += "virtual.text=Елемент " + std::to_string(virtualIndex) + "\n";
    state += "virtual.top=" +
             std::to_string(SendMessageW(Virtual->InnerListBox()->Handle(), LB_GETTOPINDEX, 0, 0)) + "\n";
    // The number of different rows asked for, which shows how much of the 100,000 the list really
    // fetched.
    state += "virtual.asked=" + std::to_string(FAsked.size()) + "\n";
    state += "owner.row2=" + RowAt(Owner, 2) + "\n";
    state += "virtual.row1=" + RowAt(Virtual, 1) + "\n";
    // 99999 is the last index of the 100,000 rows, so this turns to 1 once the end of the list has
    // been asked for.
    state += "virtual.askedlast=" + std::string(FAsked.count(99999) ? "1" : "0") + "\n";
    FState.Write(state);
  }

  TcxListBox* Owner = nullptr;
  TcxListBox* Virtual = nullptr;

private:
  TDrivenStateFile FState;
  // -1 until a row has been painted selected.
  int FDrawnSelected = -1;
  std::set<int> FAsked;
};

} // namespace

// The form is made through a callback because its constructor needs the state file's path, which
// RunDrivenForm passes in.
int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "listboxdriven",
                       [](const std::string& stateFile) { return std::make_unique<TListBoxDrivenForm>(stateFile); });
}
