// TScreen and TMouse.
#include "platform/controls/screen.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"

// Holds the program-wide state of forms, focus, cursors and system fonts in one object, and
// answers questions about the mouse in another. Forms enter the list through AddForm and leave
// through RemoveForm, while SetFocusState moves the active one to the front, so the order of
// FCustomForms is the activation order that Forms reads. Cursor numbers are resolved by Cursors,
// which looks first at the registered handles and then at system shapes kept after their first
// load. Change events fire after the fields are updated, so handlers see the new state.
TScreen* Screen = nullptr;
TMouse* Mouse = nullptr;

namespace {

// A drag cursor of our own: the arrow with a small sheet under it (and a
// second sheet for several items), drawn into 32 x 32 AND and XOR masks.
HCURSOR MakeDragCursor(bool multiple) {
  constexpr int Size = 32;
  // 1 in `shape` paints black, 1 in `outline` paints white; elsewhere the
  // screen shows through.
  uint8_t andMask[Size * Size / 8];
  uint8_t xorMask[Size * Size / 8];
  // AND bits of one with XOR bits of zero leave the screen unchanged, so the cursor starts fully
  // transparent.
  std::fill(std::begin(andMask), std::end(andMask), 0xFF);
  std::fill(std::begin(xorMask), std::end(xorMask), 0x00);
  // Makes one pixel opaque by clearing its AND bit; the XOR bit then picks white or black. Each
  // byte holds eight pixels, the leftmost in the highest bit: x 10, y 1 is bit 42, so byte 5 and
  // mask 0x20.
  auto set = [&](int x, int y, bool white) {
    if (x < 0 || y < 0 || x >= Size || y >= Size) return;
    int bit = y * Size + x;
    andMask[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
    if (white)
      xorMask[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
    else
      xorMask[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
  };
  // The arrow: a right triangle 11 rows high, black edge and white inside.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x <= y && x < 8; ++x) set(x, y, x != 0 && x != y && y != 11);
  auto sheet = [&](int left, int top) {
    for (int y = top; y < top + 9; ++y)
      for (int x = left; x < left + 12; ++x)
        set(x, y, !(y == top || y == top + 8 || x == left || x == left + 11));
  };
  // The rear sheet goes first because the two overlap and the front one must paint over it.
  if (multiple) sheet(9, 14);
  sheet(6, 17);
  // The hot spot 0, 0 is the tip of the arrow. The caller owns the handle and must destroy it.
  return CreateCursor(GetModuleHandleW(nullptr), 0, 0, Size, Size, andMask, xorMask);
}

// Several numbers may share a shape: crNoDrop and crNo both give IDC_NO. The result also serves
// Cursors as a cache key, compared by pointer. nullptr means there is no system shape for the
// number.
const wchar_t* SystemCursorName(int index) {
  switch (index) {
  case crArrow: return IDC_ARROW;
  case crCross: return IDC_CROSS;
  case crIBeam: return IDC_IBEAM;
  case crSizeNESW: return IDC_SIZENESW;
  case crSizeNS: return IDC_SIZENS;
  case crSizeNWSE: return IDC_SIZENWSE;
  case crSizeWE: return IDC_SIZEWE;
  case crUpArrow: return IDC_UPARROW;
  case crHourGlass: return IDC_WAIT;
  case crNoDrop: return IDC_NO;
  case crHSplit: return IDC_SIZEWE;
  case crVSplit: return IDC_SIZENS;
  case crSQLWait: return IDC_APPSTARTING;
  case crNo: return IDC_NO;
  case crAppStart: return IDC_APPSTARTING;
  case crHelp: return IDC_HELP;
  case crHandPoint: return IDC_HAND;
  case crSizeAll: return IDC_SIZEALL;
  default: return nullptr;
  }
}

// When the system cannot make the font, `font` keeps what it had.
void FontFromLogFont(TFont* font, const LOGFONTW& lf) {
  if (HFONT h = CreateFontIndirectW(&lf)) font->SetHandle(h);
}

} // namespace

IMPLEMENT_CLASS(TScreen)

TScreen::TScreen(TComponent* owner)
    : TComponent(owner),
      FMenuFont(std::make_unique<TFont>()),
      FHintFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()) {
  FPixelsPerInch = ScreenPixelsPerInch();
  // Each drag cursor goes into both maps: FCursorTable is for lookup, FOwnedCursors decides what
  // gets destroyed.
  FOwnedCursors[crDrag] = FCursorTable[crDrag] = MakeDragCursor(false);
  FOwnedCursors[crMultiDrag] = FCursorTable[crMultiDrag] = MakeDragCursor(true);
  ResetFonts();
}

TScreen::~TScreen() {
  // FSystemCursors is left alone, since handles from LoadCursorW are shared and must not be
  // destroyed.
  for (auto& [index, cursor] : FOwnedCursors)
    if (cursor) DestroyCursor(cursor);
}

void TScreen::ResetFonts() {
  NONCLIENTMETRICSW metrics{};
  // The system reads the structure's size from this field, so it must be set before the call.
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    FontFromLogFont(FMenuFont.get(), metrics.lfMenuFont);
    FontFromLogFont(FHintFont.get(), metrics.lfStatusFont);
  }
  LOGFONTW icon{};
  if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0)) FontFromLogFont(FIconFont.get(), icon);
  // A LOGFONT carries no colour, so the hint colour is set separately.
  FHintFont->SetColor(clInfoText);
}

// A form is listed once, however often it is added. It starts at the back and moves forward when
// it becomes active.
void TScreen::AddForm(TCustomForm* form) {
  if (std::find(FCustomForms.begin(), FCustomForms.end(), form) == FCustomForms.end()) FCustomForms.push_back(form);
}

// Clears every pointer that could still lead to the form before the event runs, so a handler
// cannot reach it through the screen. The event is held back while the screen itself is being
// destroyed.
void TScreen::RemoveForm(TCustomForm* form) {
  FCustomForms.erase(std::remove(FCustomForms.begin(), FCustomForms.end(), form), FCustomForms.end());
  bool changedForm = false;
  if (FActiveCustomForm == form) {
    FActiveCustomForm = nullptr;
    FActiveForm = nullptr;
    changedForm = true;
  }
  if (FFocusedForm == form) FFocusedForm = nullptr;
  if (FActiveControl && form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (changedForm && OnActiveFormChange && !ComponentState().Contains(csDestroying)) OnActiveFormChange(this);
}

int TScreen::FormCount() const {
  return static_cast<int>(std::count_if(FCustomForms.begin(), FCustomForms.end(),
                                        [](TCustomForm* f) { return dynamic_cast<TForm*>(f) != nullptr; }));
}

// The index counts only TForm objects, so it can differ from a CustomForms index. With a plain
// custom form X followed by forms A and B, Forms(1) skips X, counts down on A and returns B. An
// index that is negative or too large gives nullptr.
TForm* TScreen::Forms(int index) const {
  for (TCustomForm* f : FCustomForms)
    if (auto* form = dynamic_cast<TForm*>(f); form && index-- == 0) return form;
  return nullptr;
}

void TScreen::SetFocusState(TCustomForm* form, TWinControl* control) {
  // Both comparisons need the old values, so they come before the assignments.
  bool controlChanged = FActiveControl != control;
  bool formChanged = FActiveCustomForm != form;
  FActiveControl = control;
  FActiveCustomForm = form;
  // Becomes nullptr when the active form is not a TForm, or when there is none.
  FActiveForm = dynamic_cast<TForm*>(form);
  auto it = std::find(FCustomForms.begin(), FCustomForms.end(), form);
  // Moves the form to the front and keeps the order of the others: A, B, C becomes C, A, B when C
  // is activated.
  if (it != FCustomForms.end()) std::rotate(FCustomForms.begin(), it, it + 1);
  if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
  if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
}

// Drops the active control when it lies within `control`, without firing OnActiveControlChange.
void TScreen::ForgetControl(TWinControl* control) {
  if (FActiveControl && control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TScreen::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  // The program's own cursor shows at once, whatever window is under the
  // mouse (our windows would only answer WM_SETCURSOR with it, at the price
  // of finding the window and a message). Back to the default, the window
  // under the mouse, if it is one of this thread's, chooses its cursor
  // again as on a mouse move.
  if (value != crDefault) {
    ::SetCursor(Cursors(value));
    return;
  }
  POINT p;
  GetCursorPos(&p);
  HWND under = WindowFromPoint(p);
  // The thread check also keeps SendMessageW from waiting on another thread's window.
  if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId())
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

HCURSOR TScreen::Cursors(int index) const {
  // A registered handle wins even for a number that has a system shape.
  if (auto it = FCursorTable.find(index); it != FCursorTable.end() && it->second) return it->second;
  if (index == crNone) return nullptr;
  // The system's shapes are shared handles, the same on every load, and a
  // load looks the resource up again: each is loaded once.
  const wchar_t* name = SystemCursorName(index);
  if (!name) name = IDC_ARROW;
  // The map entry is created empty and filled through the reference. A failed load leaves it null,
  // so the next call tries again.
  HCURSOR& loaded = FSystemCursors[name];
  if (!loaded) loaded = LoadCursorW(nullptr, name);
  return loaded;
}

void TScreen::SetCursors(int index, HCURSOR cursor) {
  if (auto it = FOwnedCursors.find(index); it != FOwnedCursors.end()) {
    // Registering the same handle again must not destroy it, hence the comparison.
    if (it->second && it->second != cursor) DestroyCursor(it->second);
    FOwnedCursors.erase(it);
  }
  // With the entry gone, Cursors falls back to the system shape or the arrow.
  if (!cursor) {
    FCursorTable.erase(index);
    return;
  }
  FCursorTable[index] = cursor;
  FOwnedCursors[index] = cursor;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::DesktopRect() const {
  // The origin is negative when a monitor lies left of or above the primary one, so callers must
  // not assume 0, 0.
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return Bounds(left, top, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() const {
  // Starts as the whole primary screen, which is the answer if the query fails.
  RECT r{0, 0, Width(), Height()};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return Rect(r.left, r.top, r.right, r.bottom);
}

TRect TScreen::WorkAreaOf(const TPoint& screenPoint) const {
  // A point outside all monitors still gets the nearest one.
  HMONITOR monitor = MonitorFromPoint({screenPoint.X, screenPoint.Y}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return WorkAreaRect();
  return Rect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
}

// --- TMouse -----------------------------------------------------------------------------

TPoint TMouse::CursorPos() const {
  POINT p{0, 0};
  GetCursorPos(&p);
  return {p.x, p.y};
}

void TMouse::SetCursorPos(const TPoint& value) { ::SetCursorPos(value.X, value.Y); }

HWND TMouse::Capture() const { return GetCapture(); }

void TMouse::SetCapture(HWND window) {
  if (window)
    ::SetCapture(window);
  else
    ReleaseCapture();
}

int TMouse::WheelScrollLines() const {
  // Three lines is the answer when the query fails. The system's setting for a page per notch is
  // the largest unsigned value and comes out of the cast as -1, so callers must expect it.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return static_cast<int>(lines);
}

bool TMouse::MousePresent() const { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }

bool TMouse::IsDragging() const { return CurrentDragControl() != nullptr; }
