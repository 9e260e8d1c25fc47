// Driving forms and controls in tests without a display.
#include "platform/testing/uitesting.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Input helpers turn a point or key into messages posted to a window's queue, and PumpMessages
// dispatches them, so the handlers have normally run by the time a helper returns. Modifier keys
// are held in the thread's keyboard state around both the post and the pump, because handlers read
// them there. Rendering paints a control into a bitmap whose pixels the colour helpers then count.
// The RunLater queue and the fault count are statics shared by all callers and have no lock.
void PumpMessages() {
  Application->ProcessMessages();
  bool done = true;
  Application->Idle(done);
  // The idle pass can post messages of its own; they are handled here before the caller looks at
  // the outcome.
  Application->ProcessMessages();
}

namespace {
std::vector<std::function<void()>>& LaterQueue() {
  static std::vector<std::function<void()>> queue;
  return queue;
}
// Each RunLater sets its own timer, but the first to fire takes the whole queue. After two calls,
// the first tick runs both actions in order and the second finds nothing.
void CALLBACK RunLaterProc(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until killed. It goes before the actions run, since an action that enters a
  // modal loop would let it fire again.
  KillTimer(nullptr, id);
  // The queue is moved out first, so an action that calls RunLater adds to a fresh list, not to
  // the one being walked.
  auto queue = std::move(LaterQueue());
  LaterQueue().clear();
  for (auto& action : queue) action();
}
} // namespace

void RunLater(std::function<void()> action) {
  LaterQueue().push_back(std::move(action));
  SetTimer(nullptr, 0, 1, &RunLaterProc);
}

bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    // The deadline is checked before pumping, so a timeout of 0 only asks done() and handles no
    // message.
    if (std::chrono::steady_clock::now() >= end) return done();
    PumpMessages();
    if (done()) return true;
    // Sleeps until a message arrives, but 10 ms at most, so a condition that changes without a
    // message is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

namespace {

// The window and point a mouse message at `p` of `control` goes to.
HWND MouseTarget(TControl* control, TPoint& p) {
  auto* windowed = dynamic_cast<TWinControl*>(control);
  TWinControl* host = windowed;
  // A windowless control is reached through its parent, in the parent's coordinates: point (3,4)
  // of a control at (10,20) becomes (13,24).
  if (!host) {
    host = control->Parent();
    if (!host) throw EInvalidOperation("Control '" + control->Name() + "' has no parent window for mouse input");
    p.X += control->Left();
    p.Y += control->Top();
  }
  HWND window = host->Handle();
  HWND capture = GetCapture();
  // A window of this thread that holds the capture gets the mouse input instead. The point goes
  // through screen coordinates and may come out negative.
  if (capture && capture != window && GetWindowThreadProcessId(capture, nullptr) == GetCurrentThreadId()) {
    POINT screen{p.X, p.Y};
    ClientToScreen(window, &screen);
    ScreenToClient(capture, &screen);
    p = {screen.x, screen.y};
    window = capture;
  }
  return window;
}

// Alt has no flag in a mouse message; handlers can learn of it only from the keyboard state that
// TModifierKeys sets.
WPARAM MouseFlags(TShiftState shift) {
  WPARAM flags = 0;
  if (shift.Contains(ssShift)) flags |= MK_SHIFT;
  if (shift.Contains(ssCtrl)) flags |= MK_CONTROL;
  if (shift.Contains(ssLeft)) flags |= MK_LBUTTON;
  if (shift.Contains(ssRight)) flags |= MK_RBUTTON;
  if (shift.Contains(ssMiddle)) flags |= MK_MBUTTON;
  return flags;
}

// Holds modifier keys down in the thread's keyboard state for a scope.
class TModifierKeys {
public:
  explicit TModifierKeys(TShiftState shift) {
    GetKeyboardState(FSaved);
    BYTE state[256];
    std::copy(std::begin(FSaved), std::end(FSaved), state);
    // Only adds presses: a key already down stays down even when `shift` lacks it. The general and
    // the left-hand codes are both set because handlers may ask for either.
    auto press = [&](int vk, bool down) {
      if (down) state[vk] |= 0x80;
    };
    press(VK_SHIFT, shift.Contains(ssShift));
    press(VK_LSHIFT, shift.Contains(ssShift));
    press(VK_CONTROL, shift.Contains(ssCtrl));
    press(VK_LCONTROL, shift.Contains(ssCtrl));
    press(VK_MENU, shift.Contains(ssAlt));
    press(VK_LMENU, shift.Contains(ssAlt));
    SetKeyboardState(state);
  }
  ~TModifierKeys() { SetKeyboardState(FSaved); }

private:
  BYTE FSaved[256];
};

void PostMouse(TControl* control, UINT msg, TPoint p, WPARAM flags, bool pump = true) {
  HWND window = MouseTarget(control, p);
  PostMessageW(window, msg, flags, MAKELPARAM(p.X, p.Y));
  if (pump) PumpMessages();
}

// The three tables are indexed by TMouseButton and must keep its order.
const UINT DownMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT UpMessages[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
const TShiftStateItem HeldButtons[] = {ssLeft, ssRight, ssMiddle};

HWND KeyTarget() {
  HWND focus = GetFocus();
  if (focus) return focus;
  if (HWND active = GetActiveWindow()) return active;
  throw EInvalidOperation("No window has the keyboard focus for key input");
}

} // namespace

void MouseMove(TControl* control, TPoint p, TShiftState shift) {
  TModifierKeys keys(shift);
  PostMouse(control, WM_MOUSEMOVE, p, MouseFlags(shift));
}

void MouseDown(TControl* control, TMouseButton button, TPoint p, TShiftState shift) {
  TModifierKeys keys(shift);
  // A press message counts its own button as held, while the release in MouseUp does not.
  PostMouse(control, DownMessages[button], p, MouseFlags(shift + HeldButtons[button]));
}

void MouseUp(TControl* control, TMouseButton button, TPoint p, TShiftState shift) {
  TModifierKeys keys(shift);
  PostMouse(control, UpMessages[button], p, MouseFlags(shift));
}

void MouseClick(TControl* control, TPoint p, TMouseButton button) { MousePressRelease(control, p, p, button); }

void MousePressRelease(TControl* control, TPoint from, TPoint to, TMouseButton button) {
  // Both are queued before either is handled: system controls (tree and
  // list views) follow a press in a loop of their own that waits for the
  // release.
  HWND window = MouseTarget(control, from);
  PostMessageW(window, DownMessages[button], MouseFlags(TShiftState{HeldButtons[button]}), MAKELPARAM(from.X, from.Y));
  // The window that took the press gets the release, wherever it is.
  HWND upWindow = MouseTarget(control, to);
  POINT up{to.X, to.Y};
  // The press is still unhandled, so the capture has not moved and both lookups normally give the
  // same window, which leaves the point unchanged.
  MapWindowPoints(upWindow, window, &up, 1);
  PostMessageW(window, UpMessages[button], MouseFlags({}), MAKELPARAM(up.x, up.y));
  PumpMessages();
}

void PressKey(uint16_t key, TShiftState shift) {
  TModifierKeys keys(shift);
  HWND window = KeyTarget();
  UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  bool alt = shift.Contains(ssAlt);
  // The low word is the repeat count, bits 16 to 23 the scan code and bit 29 Alt. Scan code 0x1E
  // gives 0x001E0001, or 0x201E0001 with Alt; the release adds bits 30 and 31, giving 0xC01E0001
  // without Alt.
  LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1 << 29) : 0);
  LPARAM up = down | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
  BYTE state[256];
  GetKeyboardState(state);
  state[key] |= 0x80;
  SetKeyboardState(state);
  PostMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
  PumpMessages();
  // Read afresh, so that clearing this key keeps what the handlers changed in the meantime.
  GetKeyboardState(state);
  state[key] &= 0x7F;
  SetKeyboardState(state);
  // The key-down may have moved the focus; the release goes where it is now.
  HWND now = GetFocus();
  PostMessageW(now ? now : window, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
  PumpMessages();
}

void TypeText(const std::string& text) {
  std::wstring wide = Utf8ToWide(text);
  for (wchar_t c : wide) {
    // The target is looked up for each character, as a handler may move the focus. A character
    // beyond 16 bits arrives as two messages, one per surrogate.
    PostMessageW(KeyTarget(), WM_CHAR, c, 1);
    PumpMessages();
  }
}

std::unique_ptr<TBitmap> RenderControl(TWinControl* control) {
  control->HandleNeeded();
  bool form = dynamic_cast<TCustomForm*>(control) != nullptr;
  int width = form ? control->ClientWidth() : control->Width();
  int height = form ? control->ClientHeight() : control->Height();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  control->PaintTo(bitmap->Canvas(), 0, 0);
  return bitmap;
}

TRect ClientOnPicture(TWinControl* control, const TRect& r) {
  control->HandleNeeded();
  RECT window{};
  GetWindowRect(control->Handle(), &window);
  POINT origin{0, 0};
  ClientToScreen(control->Handle(), &origin);
  // For a child whose window starts at x = 100 and client area at 102, dx is 2. A form needs no
  // such shift, because its picture holds the client area alone.
  int dx = origin.x - window.left, dy = origin.y - window.top;
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

void SavePicture(TBitmap& bitmap, const std::string& fileName) {
  // GDI leaves the alpha bytes of 32-bit pictures at zero, which viewers
  // show as blank: save a 24-bit copy.
  TBitmap copy;
  copy.Assign(&bitmap);
  copy.SetPixelFormat(pf24bit);
  copy.SaveToFile(fileName);
}

int CountColor(TBitmap& bitmap, const TRect& area, TColor color) {
  // System colours are resolved to plain RGB first, since that is what the pixels hold.
  TColor rgb = ColorToRGB(color);
  int count = 0;
  TCanvas* canvas = bitmap.Canvas();
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (canvas->Pixels(x, y) == rgb) ++count;
  return count;
}

bool AreaHasColor(TBitmap& bitmap, const TRect& area, TColor color) {
  // An area of zero width or height has 0 matches out of 0 pixels and so answers true.
  return CountColor(bitmap, area, color) == area.Width() * area.Height();
}

namespace {
BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}
BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  // EnumChildWindows already descends to grandchildren, so CountChild must not recurse or it would
  // count them twice.
  EnumChildWindows(window, CountChild, count);
  return TRUE;
}
} // namespace

int ThreadWindowCount() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountTopLevel, reinterpret_cast<LPARAM>(&count));
  return count;
}

namespace {
int& FaultCount() {
  static int count = 0;
  return count;
}
// Runs ahead of the frame handlers, so a fault that one of them swallows still counts, on
// whichever thread it happens. Continuing the search leaves the handling to them.
LONG CALLBACK CountFault(EXCEPTION_POINTERS* e) {
  if (e->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++FaultCount();
  return EXCEPTION_CONTINUE_SEARCH;
}
} // namespace

// The 1 puts the handler first in line. The count is one for the process, and constructing an
// instance sets it back to zero.
TFaultCount::TFaultCount() : FHandler(AddVectoredExceptionHandler(1, &CountFault)) { FaultCount() = 0; }
TFaultCount::~TFaultCount() { RemoveVectoredExceptionHandler(FHandler); }
int TFaultCount::Faults() const { return FaultCount(); }
