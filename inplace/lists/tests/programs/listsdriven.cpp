// A window for driving the list editors with real input: an image editor,
// a pick editor and an MRU editor, each open in a container of its own.
// Its state (texts, open lists and where their items are on the screen) is
// written to the file named on the command line after every change, for
// the driving script to wait on.
#include <string>

#include "inplace/lists/imageedit.h"
#include "inplace/lists/mruedit.h"
#include "inplace/lists/popuplistbox.h"
#include "inplace/tests/programs/drivenform.h"
#include "platform/classes/stringlist.h"
#include "platform/win32.h"

using namespace tarnel::inplace;

namespace {

std::string Join(TStrings* list) {
  std::string text;
  for (int i = 0; i < list->Count(); ++i) text += (i ? "," : "") + list->Strings(i);
  return text;
}

// "x,y,h": the screen position of the list's first item and the items' height.
std::string ListPlace(TCustomdxPopupListBox* list) {
  if (!list->HandleAllocated() || !IsWindowVisible(list->Handle())) return "closed";
  POINT origin{0, 0};
  ClientToScreen(list->Handle(), &origin);
  const TRect item = list->ItemRect(0);
  return std::to_string(origin.x + item.Left) + "," + std::to_string(origin.y + item.Top) + "," +
         std::to_string(item.Height());
}

class TListsForm : public TDrivenForm {
public:
  explicit TListsForm(const std::string& stateFile) : TDrivenForm(stateFile, "List editors driven", 400, 300) {
    Image = HostEditor<TdxInplaceImageEdit>(this, 10);
    for (const char* v : {"r", "g", "b"}) Image->Values()->Add(v);
    for (const char* d : {"Red", "Green", "Blue"}) Image->Descriptions()->Add(d);
    Pick = HostEditor<TdxInplacePickEdit>(this, 40);
    for (const char* item : {"Apple", "Apricot", "Banana", "Cherry"}) Pick->Items()->Add(item);
    Mru = HostEditor<TdxInplaceMRUEdit>(this, 70);
    Mru->Items()->SetCommaText("one,two");
    Mru->OnButtonClick = [this](TObject*) { ++FEllipsisClicks; };
  }

  TWinControl* FirstFocus() override { return Image; }

  std::string State() override {
    std::string state;
    state += "image.text=" + Image->GetText() + "\n";
    state += "image.list=" + ListPlace(Image->PopupListBox()) + "\n";
    state += "image.cell=" + CellPoint(Image) + "\n";
    state += "pick.cell=" + CellPoint(Pick) + "\n";
    state += "pick.button=" + ButtonCentre(Pick, 0) + "\n";
    state += "mru.cell=" + CellPoint(Mru) + "\n";
    state += "mru.button=" + ButtonCentre(Mru, 0) + "\n";
    state += "mru.ellipsis=" + ButtonCentre(Mru, 1) + "\n";
    state += "image.focused=" + std::string(Image->Focused() ? "1" : "0") + "\n";
    state += "pick.text=" + Pick->GetText() + "\n";
    state += "pick.list=" + ListPlace(Pick->PickList()) + "\n";
    state += "pick.focused=" + std::string(Pick->Focused() ? "1" : "0") + "\n";
    state += "mru.focused=" + std::string(Mru->Focused() ? "1" : "0") + "\n";
    state += "mru.text=" + Mru->GetText() + "\n";
    state += "mru.items=" + Join(Mru->Items()) + "\n";
    state += "mru.list=" + ListPlace(Mru->PickList()) + "\n";
    state += "mru.clicks=" + std::to_string(FEllipsisClicks) + "\n";
    return state;
  }

  TdxInplaceImageEdit* Image = nullptr;
  TdxInplacePickEdit* Pick = nullptr;
  TdxInplaceMRUEdit* Mru = nullptr;

private:
  int FEllipsisClicks = 0;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "listsdriven",
                       [](const std::string& stateFile) { return std::make_unique<TListsForm>(stateFile); });
}
