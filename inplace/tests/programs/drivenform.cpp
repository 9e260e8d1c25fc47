// The state file, the screen places and the run of the in-place editors'
// driven programs.
#include "inplace/tests/programs/drivenform.h"

#include <array>
#include <cstdio>

#include "inplace/editors/dropdownedit.h"
#include "inplace/inplacemodule.h"
#include "platform/controls/application.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

using namespace tarnel::inplace;

std::string ScreenPoint(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

std::string ClientCentre(HWND window, const TRect& r) {
  // A rectangle from (10, 5) to (30, 25) gives the client point (20, 15), which ClientToScreen
  // then moves by the screen position of the client area.
  POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  ClientToScreen(window, &p);
  return ScreenPoint(p.x, p.y);
}

std::string ButtonCentre(TdxInplaceDropDownEdit* edit, int index) {
  // The caller owns the view data that CreateViewData returns, so it is held here until the button
  // rectangles have been worked out.
  std::unique_ptr<TdxEditViewData> viewData(edit->CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  edit->CalcDrawInfo(viewData.get(), false, drawInfo);
  auto* data = static_cast<TdxDropDownEditViewData*>(viewData.get());
  std::array<TRect, dxMaxEditButtons> rects{};
  dxCalcEditButtonRects(drawInfo, data->Buttons, data->ButtonCount, rects);
  // Only the first ButtonCount rectangles belong to buttons, so a higher index answers "none"
  // instead of a point made from an empty rectangle.
  if (index >= data->ButtonCount) return "none";
  RECT window;
  GetWindowRect(edit->Handle(), &window);
  const TRect& b = rects[static_cast<size_t>(index)];
  // The rectangles count from the corner of the whole window, not of its client area: with the
  // window at x 100, a button from 180 to 196 has its centre at 288.
  return ScreenPoint(window.left + (b.Left + b.Right) / 2, window.top + (b.Top + b.Bottom) / 2);
}

std::string CellPoint(TWinControl* edit) {
  RECT window;
  GetWindowRect(edit->Handle(), &window);
  return ScreenPoint(window.left + 30, (window.top + window.bottom) / 2);
}

std::string WindowPlace(HWND window) {
  if (!window || !IsWindowVisible(window)) return "closed";
  RECT r;
  GetWindowRect(window, &r);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // WindowFromPoint can answer a child control, hence the IsChild test. Only the centre is probed,
  // so a window covered just at a corner still counts as "top".
  HWND shown = WindowFromPoint(centre);
  const bool top = shown && (shown == window || IsChild(window, shown));
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
         std::to_string(r.bottom - r.top) + (top ? ",top" : ",under");
}

std::string WindowPlace(TWinControl* window) {
  // Handle() is asked only once a window exists; a control without one reads as closed.
  return window && window->HandleAllocated() ? WindowPlace(window->Handle()) : "closed";
}

TDrivenForm::TDrivenForm(const std::string& stateFile, const std::string& caption, int width, int height)
    : TForm(nullptr, TCreateNew{}), FStateFile(stateFile) {
  SetCaption(caption);
  SetBorderStyle(bsNone);
  SetBounds(0, 0, width, height);
  auto* timer = new TTimer(this);
  timer->SetInterval(100);
  timer->SetOnTimer([this](TObject*) { WriteState(); });
  // Messages are added and never cleared, so two failures read "first;second;" in every later
  // state.
  Application->OnException = [this](TObject*, const Exception& e) { FErrors += e.Message() + ";"; };
}

// State() must end with a new line, or "errors=" would run on from its last entry.
void TDrivenForm::WriteState() { FStateFile.Write(State() + "errors=" + FErrors + "\n"); }

int RunDrivenForm(int argc, char** argv, const char* programName,
                  const std::function<std::unique_ptr<TDrivenForm>(const std::string& stateFile)>& makeForm) {
  // A missing argument answers 2 before anything has started, so there is nothing to shut down.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s STATEFILE\n", programName);
    return 2;
  }
  int status = 0;
  try {
    Startup(InplaceProgramModules());
    {
      // The inner block destroys the form before Shutdown runs. An exception does the same by
      // unwinding, then sets status 1 and still reaches Shutdown.
      std::unique_ptr<TDrivenForm> form = makeForm(argv[1]);
      form->Show();
      // Focus is set after Show because a hidden window cannot take it.
      if (TWinControl* first = form->FirstFocus()) first->SetFocus();
      while (form->Visible() && !Application->Terminated()) Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", programName, e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
