// Drag-and-drop objects, drag detection, hourglass and cursors.
#include "lookandfeel/control/cxdragdrop.h"

#include "platform/controls/cursorresource.h"

#include <cstdlib>

#include "lookandfeel/control/cxcontrol.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/screen.h"
#include "platform/controls/wincontrol.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Carries a drag from detection to its end and manages the screen cursor around it. cxDetectDrag
// decides whether a press becomes a drag; a TcxDragAndDropObject then expects BeginDragAndDrop
// once, DragAndDrop for each move and EndDragAndDrop last, each keeping the shared state and
// calling a virtual hook. The hourglass functions share one count and one saved cursor for the
// whole program, and the cursor table feeds both registration and removal.
IMPLEMENT_CLASS(TcxDragAndDropObject)
IMPLEMENT_CLASS(TcxDragControlObject)

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* control)
    : FControl(control), FCanvas(control ? control->Canvas() : nullptr) {}

TcxDragAndDropObject::~TcxDragAndDropObject() = default;

void TcxDragAndDropObject::SetDirty(bool value) {
  if (FDirty == value) return;
  FDirty = value;
  DirtyChanged();
}

void TcxDragAndDropObject::BeginDragAndDrop() {
  TPoint p = cxGetMousePos();
  if (FControl) p = FControl->ScreenToClient(p);
  // Both points start equal, so the first move sees the start as its previous point. Without a
  // control they stay in screen coordinates.
  FCurrentPoint = FPreviousPoint = p;
  BeginDragAndDropImpl();
}

void TcxDragAndDropObject::DragAndDrop(const TPoint& p, bool& accepted) {
  // The shift comes before the hook, so DragAndDropMove can read both the old and the new point.
  FPreviousPoint = FCurrentPoint;
  FCurrentPoint = p;
  DragAndDropMove(p, accepted);
}

void TcxDragAndDropObject::EndDragAndDrop(bool accepted) {
  // The finish hook runs first: in the base class it sets Dirty, so EndDragAndDropImpl runs with
  // the object already dirty.
  DragAndDropFinish(accepted);
  EndDragAndDropImpl(accepted);
}

TCursor TcxDragAndDropObject::GetDragCursor(bool accepted) { return accepted ? crDrag : crNoDrop; }

void TcxDragAndDropObject::DragAndDropMove(const TPoint&, bool& accepted) {
  SetDirty(false);
  Screen->SetCursor(GetDragCursor(accepted));
}

TCursor TcxDragControlObject::GetDragCursor(bool accepted, int x, int y) {
  // The high bit tells that Ctrl is down now; the low bit is masked out because it does not mean
  // that.
  if (accepted && (GetAsyncKeyState(VK_CONTROL) & 0x8000)) return crcxDragCopy;
  return TDragControlObject::GetDragCursor(accepted, x, y);
}

// --- Helpers -----------------------------------------------------------------------------------

TcxDragDetectResult cxDetectDrag(HWND window) {
  // This stays the answer when Escape, a quit, a read error or a lost capture ends the loop.
  TcxDragDetectResult result = ddrCancelled;
  TPoint c = cxGetMousePos();
  int t = Mouse ? Mouse->DragThreshold() : GetSystemMetrics(SM_CXDRAG);
  TRect square = Rect(c.X - t, c.Y - t, c.X + t, c.Y + t);
  SetCapture(window);
  MSG msg;
  while (GetCapture() == window) {
    int read = GetMessageW(&msg, nullptr, 0, 0);
    if (read == -1) break;
    if (read == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    bool done = false;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      done = msg.wParam == VK_ESCAPE;
      break;
    case WM_MOUSEMOVE:
      // The right and bottom edges are outside: with a threshold of 4 and a start at x 100, 96 is
      // still inside and 104 is a drag.
      if (!PtInRect(square, {msg.pt.x, msg.pt.y})) {
        result = ddrDrag;
        done = true;
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      result = ddrReleased;
      done = true;
      break;
    default:
      break;
    }
    // Dispatching comes before the exit test, so the window also gets the message that ended the
    // detection.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (done) break;
  }
  if (GetCapture() == window) ReleaseCapture();
  return result;
}

TPoint cxGetMousePos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

unsigned cxGetDoubleClickTime() { return GetDoubleClickTime(); }

bool cxPointWithinDragThreshold(const TPoint& downPos, int x, int y) {
  int t = Mouse ? Mouse->DragThreshold() : GetSystemMetrics(SM_CXDRAG);
  // The comparison is strict: with a threshold of 4, an offset of 3 is within it and one of 4 is
  // not.
  return std::abs(x - downPos.X) < t && std::abs(y - downPos.Y) < t;
}

void cxPostMouseMove(TWinControl* control, const TPoint* p) {
  if (!control || !control->HandleAllocated()) return;
  TPoint at = p ? *p : control->ScreenToClient(cxGetMousePos());
  PostMessageW(control->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
}

namespace {
int hourglassCount = 0;
TCursor savedCursor = crDefault;
} // namespace

void cxShowHourglass() {
  // Only the outermost show saves; a nested one would save the hourglass itself and the last hide
  // would then restore that.
  if (hourglassCount == 0) {
    savedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ++hourglassCount;
}

void cxHideHourglass() {
  if (hourglassCount == 0) return;
  if (--hourglassCount == 0) Screen->SetCursor(savedCursor);
}

int cxHourglassCount() { return hourglassCount; }

namespace {
const struct {
  TCursor Id;
  const wchar_t* Name;
} Cursors[] = {
    {crcxDragCopy, L"CX_DRAGCOPYCURSOR"},     {crcxFullScroll, L"CX_FULLSCROLLCURSOR"},
    {crcxHorScroll, L"CX_HORSCROLLCURSOR"},   {crcxVerScroll, L"CX_VERSCROLLCURSOR"},
    {crcxUpScroll, L"CX_UPSCROLLCURSOR"},     {crcxRightScroll, L"CX_RIGHTSCROLLCURSOR"},
    {crcxDownScroll, L"CX_DOWNSCROLLCURSOR"}, {crcxLeftScroll, L"CX_LEFTSCROLLCURSOR"},
    {crcxRemove, L"CX_REMOVECURSOR"},         {crcxVertSize, L"CX_VERTSIZECURSOR"},
    {crcxHorzSize, L"CX_HORZSIZECURSOR"},     {crcxMultiDrag, L"CX_MULTIDRAGCURSOR"},
    {crcxNoDrop, L"CX_NODROPCURSOR"},         {crcxDrag, L"CX_DRAGCURSOR"},
};
} // namespace

void cxRegisterCursors() {
  if (!Screen) return;
  for (const auto& c : Cursors) {
    HCURSOR cursor = LoadCursorResource(GetModuleHandleW(nullptr), c.Name);
    // A cursor that fails to load leaves its table entry as it was.
    if (cursor) Screen->SetCursors(c.Id, cursor);
  }
}

void cxUnregisterCursors() {
  if (!Screen) return;
  for (const auto& c : Cursors) Screen->SetCursors(c.Id, nullptr);
}

}  // namespace tarnel::lookandfeel
