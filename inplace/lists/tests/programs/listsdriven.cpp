// A window for driving the list editors with real input: an image editor,
// a pick editor and an MRU editor, each open in a container of its own.
// Its state (texts, open lists and where their items are on the screen) is
// written to the file named on the command line after every change, for
// the driving script to wait on.
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "inplace/container/container.h"
#include "inplace/lists/imageedit.h"
#include "inplace/lists/mruedit.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/rtl/strings.h"
#include "platform/testing/testmodules.h"
#include "platform/win32.h"

namespace {

class THost : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return true; }
  bool CanEditAcceptChar(wchar_t) override { return true; }
};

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

// "x,y": the screen centre of button `index` of the editor.
std::string ButtonCentre(TdxInplaceDropDownEdit* edit, int index) {
  std::unique_ptr<TdxEditViewData> viewData(edit->CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  edit->CalcDrawInfo(viewData.get(), false, drawInfo);
  auto* data = static_cast<TdxDropDownEditViewData*>(viewData.get());
  std::array<TRect, dxMaxEditButtons> rects{};
  dxCalcEditButtonRects(drawInfo, data->Buttons, data->ButtonCount, rects);
  if (index >= data->ButtonCount) return "none";
  RECT window;
  GetWindowRect(edit->Handle(), &window);
  const TRect& b = rects[static_cast<size_t>(index)];
  return std::to_string(window.left + (b.Left + b.Right) / 2) + "," + std::to_string(window.top + (b.Top + b.Bottom) / 2);
}

// "x,y": a screen point in the editor's text area.
std::string CellPoint(TWinControl* edit) {
  RECT window;
  GetWindowRect(edit->Handle(), &window);
  return std::to_string(window.left + 30) + "," + std::to_string((window.top + window.bottom) / 2);
}

class TDrivenForm : public TForm {
public:
  explicit TDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FStateFile(stateFile) {
    SetCaption("List editors driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 400, 300);
    Image = Host<TdxInplaceImageEdit>(10);
    for (const char* v : {"r", "g", "b"}) Image->Values()->Add(v);
    for (const char* d : {"Red", "Green", "Blue"}) Image->Descriptions()->Add(d);
    Pick = Host<TdxInplacePickEdit>(40);
    for (const char* item : {"Apple", "Apricot", "Banana", "Cherry"}) Pick->Items()->Add(item);
    Mru = Host<TdxInplaceMRUEdit>(70);
    Mru->Items()->SetCommaText("one,two");
    Mru->OnButtonClick = [this](TObject*) { ++FEllipsisClicks; };
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
    Application->OnException = [this](TObject*, const Exception& e) { FErrors += e.Message() + ";"; };
  }

  // An editor open over a 200 by 21 cell at (10, top) of a container of its own.
  template <class E>
  E* Host(int top) {
    auto* host = new THost(this);
    host->SetParent(this);
    host->SetBounds(0, top, 240, 26);
    auto* edit = new E(host);
    edit->SetParent(host);
    edit->ShowEdit(Rect(10, 2, 210, 23));
    return edit;
  }

  void WriteState() {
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
    state += "errors=" + FErrors + "\n";
    if (state == FLastState) return;
    FLastState = state;
    std::string temporary = FStateFile + ".new";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << state;
    }
    // Replaced whole, so that the script never reads half a state.
    MoveFileExW(Utf8ToWide(temporary).c_str(), Utf8ToWide(FStateFile).c_str(), MOVEFILE_REPLACE_EXISTING);
  }

  TdxInplaceImageEdit* Image = nullptr;
  TdxInplacePickEdit* Pick = nullptr;
  TdxInplaceMRUEdit* Mru = nullptr;

private:
  std::string FStateFile;
  std::string FLastState;
  std::string FErrors;
  int FEllipsisClicks = 0;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: listsdriven STATEFILE\n");
    return 2;
  }
  int status = 0;
  try {
    Startup(TestProgramModules());
    {
      TDrivenForm form(argv[1]);
      form.Show();
      form.Image->SetFocus();
      while (form.Visible() && !Application->Terminated()) Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "listsdriven: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
