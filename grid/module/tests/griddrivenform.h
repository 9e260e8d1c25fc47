// What the grid's driven programs share: a borderless form whose grid
// control, with one table view, fills it but for a 10-pixel margin, shows
// the view and writes the state as it changes, and the start-up steps a
// grid with the editors needs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/module/editorsextmodule.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/module/gridmodule.h"
#include "grid/table/gridtableview.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

// The pixels of a window's client area, 32 bits each, top row first.
class TClientPixels {
public:
  TClientPixels(int width, int height) : FWidth(width), FHeight(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    FDC = CreateCompatibleDC(nullptr);
    FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
    FOld = SelectObject(FDC, FBitmap);
  }
  TClientPixels(const TClientPixels&) = delete;
  TClientPixels& operator=(const TClientPixels&) = delete;
  ~TClientPixels() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  bool Valid() const { return FBits != nullptr; }
  uint32_t At(int x, int y) const { return FBits[y * FWidth + x] & 0xFFFFFF; }

private:
  int FWidth, FHeight;
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
  uint32_t* FBits = nullptr;
};

// How many pixels of the control's window on screen differ from the control
// painted afresh, -1 when either picture could not be taken; `box` gets the
// smallest rectangle that holds them. A window whose changes were never
// painted shows an older picture.
inline int StalePixels(TWinControl* control, TRect* box = nullptr) {
  HWND handle = control->Handle();
  RECT client, window;
  GetClientRect(handle, &client);
  GetWindowRect(handle, &window);
  POINT origin{0, 0};
  ClientToScreen(handle, &origin);
  const int w = client.right, h = client.bottom;
  TClientPixels screen(w, h), painted(window.right - window.left, window.bottom - window.top);
  if (!screen.Valid() || !painted.Valid()) return -1;
  HDC dc = GetDC(handle);
  BitBlt(screen.DC(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
  ReleaseDC(handle, dc);
  // The painted copy takes the window's frame first: its client area lies
  // where the frame ends.
  control->PaintTo(painted.DC(), 0, 0);
  GdiFlush();
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  int differing = 0;
  TRect found;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (screen.At(x, y) != painted.At(x + dx, y + dy)) {
        if (!differing++) found = TRect{x, y, x + 1, y + 1};
        found = TRect{std::min(found.Left, x), found.Top, std::max(found.Right, x + 1), y + 1};
      }
  if (box) *box = found;
  return differing;
}

class TGridDrivenForm : public TForm {
public:
  TGridDrivenForm(const std::string& stateFile, const std::string& caption, int width, int height)
      : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption(caption);
    SetBorderStyle(bsNone);
    SetBounds(0, 0, width, height);
    SetKeyPreview(true);
    Grid = new TcxGridControl(this);
    Grid->SetParent(this);
    Grid->SetBounds(10, 10, width - 20, height - 20);
    View = new TcxGridTableView(static_cast<TcxControl*>(Grid));
    View->SetName("View");
  }

  TcxGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;

protected:
  // Each shown column's caption followed by a blank, "|", then each
  // grouped column's caption after a blank.
  std::string ColumnLayout() {
    std::string layout;
    for (int i = 0; i < View->VisibleColumnCount(); ++i) layout += View->VisibleColumns(i)->Caption() + " ";
    layout += "|";
    for (int i = 0; i < View->GroupedItemCount(); ++i) layout += " " + View->GroupedItems(i)->Caption();
    return layout;
  }
  // Shows the view on a level of the grid and runs `writeState` every
  // 100 ms, so that the state file follows every change.
  void ShowViewWritingState(std::function<void()> writeState) {
    auto* level = new TcxGridLevel(this);
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([writeState = std::move(writeState)](TObject*) { writeState(); });
  }

  TDrivenStateFile FState;
};

inline std::vector<TModuleStep> GridDrivenModules() {
  std::vector<TModuleStep> modules = EditorsExtModules();
  for (const TModuleStep& step : GridModules()) modules.push_back(step);
  return modules;
}
