// What the in-place editors' driven programs share: a container that lets
// its editor change anything, editors opened in containers of their own,
// the state file a driving script waits on, the screen places the script
// clicks, and the start-up, message loop and shut-down around one form.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "inplace/container/container.h"
#include "inplace/core/inplaceedit.h"
#include "platform/controls/forms.h"
#include "platform/graphics/geometry.h"
#include "platform/testing/drivenstatefile.h"

using namespace tarnel::inplace;

namespace tarnel::inplace { class TdxInplaceDropDownEdit; }

class TDrivenHost : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return true; }
  bool CanEditAcceptChar(wchar_t) override { return true; }
};

// An editor of class E open over a `width` by `height` cell at (10, top)
// of a container of its own on `form`; `setup` runs before it opens, as a
// container sets an editor up before showing it.
template <class E>
E* HostEditor(TForm* form, int top, int width = 200, int height = 21, const std::function<void(E*)>& setup = {}) {
  auto* host = new TDrivenHost(form);
  host->SetParent(form);
  host->SetBounds(0, top, width + 40, height + 5);
  auto* edit = new E(host);
  edit->SetParent(host);
  if (setup) setup(edit);
  edit->ShowEdit(Rect(10, 2, 10 + width, 2 + height));
  return edit;
}

// "x,y": a screen point.
std::string ScreenPoint(int x, int y);
// "x,y": the screen centre of a rectangle in the client area of `window`.
std::string ClientCentre(HWND window, const TRect& r);
// "x,y": the screen centre of button `index` of a drop-down editor, or "none".
std::string ButtonCentre(TdxInplaceDropDownEdit* edit, int index);
// "x,y": a screen point in the editor's text area.
std::string CellPoint(TWinControl* edit);
// "closed" for a window that is not shown; otherwise "x,y,w,h" of it on the
// screen, then ",top" when the window (or one of its children) is what the
// screen shows at its centre, or ",under" when something covers it.
std::string WindowPlace(TWinControl* window);
std::string WindowPlace(HWND window);
// "1" or "0".
inline std::string Flag(bool value) { return value ? "1" : "0"; }

// The form of a driven program: every 100 ms it writes State() (and the
// messages of the exceptions that reached the application, as "errors=")
// to the state file when it changed.
class TDrivenForm : public TForm {
public:
  TDrivenForm(const std::string& stateFile, const std::string& caption, int width, int height);
  // The state lines, each ending with a new line.
  virtual std::string State() = 0;
  // The control focused once the form shows.
  virtual TWinControl* FirstFocus() { return nullptr; }
  void WriteState();

private:
  TDrivenStateFile FStateFile;
  std::string FErrors;
};

// Starts the in-place editors' modules, makes the form with the state file
// named on the command line, shows it, focuses its first control, runs it
// until it is hidden or the application ends, and answers the process's
// exit code.
int RunDrivenForm(int argc, char** argv, const char* programName,
                  const std::function<std::unique_ptr<TDrivenForm>(const std::string& stateFile)>& makeForm);
