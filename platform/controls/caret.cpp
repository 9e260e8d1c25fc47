// TCaret and the caret services.
#include "platform/controls/caret.h"

#include "platform/win32.h"

namespace {

// Keeps one window's caret in step with a replaceable caret service. TCaret records whether its
// caret exists and is shown, and passes a call on to the service when that state allows it. The
// service is looked up again at each call, so a replacement takes effect at once, even for a caret
// made earlier. Without a replacement the calls go to one shared object over the Win32 functions;
// TRecordingCaret instead logs them as text and touches no window.
class TSystemCaret : public TCaretService {
public:
  bool Create(HWND window, int width, int height) override {
    return CreateCaret(window, nullptr, width, height) != 0;
  }
  bool Destroy() override { return DestroyCaret() != 0; }
  bool Show(HWND window) override { return ShowCaret(window) != 0; }
  bool Hide(HWND window) override { return HideCaret(window) != 0; }
  bool SetPos(int x, int y) override { return SetCaretPos(x, y) != 0; }
  uint32_t GetBlinkTime() override { return ::GetCaretBlinkTime(); }
  bool SetBlinkTime(uint32_t msecs) override { return ::SetCaretBlinkTime(msecs) != 0; }
};

TCaretService* currentCaret = nullptr;

TCaretService& SystemCaret() {
  static TSystemCaret caret;
  return caret;
}

} // namespace

template <> TCaretService& Service<TCaretService>() { return currentCaret ? *currentCaret : SystemCaret(); }

// Returns the replacement that was in force, or null for the system caret, so the caller can put
// it back later. The replacement stays the caller's and must outlive its use here.
template <> TCaretService* SetService<TCaretService>(TCaretService* replacement) {
  TCaretService* previous = currentCaret;
  currentCaret = replacement;
  return previous;
}

// --- TRecordingCaret ---------------------------------------------------------------------

bool TRecordingCaret::Create(HWND, int width, int height) {
  Calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
  Exists = true;
  Visible = false;
  Width = width;
  Height = height;
  return true;
}

bool TRecordingCaret::Destroy() {
  Calls.push_back("destroy");
  bool had = Exists;
  Exists = Visible = false;
  return had;
}

bool TRecordingCaret::Show(HWND) {
  Calls.push_back("show");
  if (!Exists) return false;
  Visible = true;
  return true;
}

bool TRecordingCaret::Hide(HWND) {
  Calls.push_back("hide");
  if (!Exists) return false;
  Visible = false;
  return true;
}

bool TRecordingCaret::SetPos(int x, int y) {
  Calls.push_back("pos " + std::to_string(x) + "," + std::to_string(y));
  X = x;
  Y = y;
  return true;
}

bool TRecordingCaret::SetBlinkTime(uint32_t msecs) {
  // The signed cast makes the largest unsigned value read as "blink -1".
  Calls.push_back("blink " + std::to_string(static_cast<int32_t>(msecs)));
  BlinkTime = msecs;
  return true;
}

// --- TCaret ------------------------------------------------------------------------------

TCaret::~TCaret() { Destroy(); }

void TCaret::Create(int width, int height) {
  Destroy();
  FExists = Service<TCaretService>().Create(FWindow, width, height);
  FVisible = false;
}

void TCaret::Destroy() {
  if (!FExists) return;
  Service<TCaretService>().Destroy();
  FExists = FVisible = false;
}

void TCaret::Show() {
  // Win32 counts nested hides, so a repeated Show or Hide must not reach the service.
  if (!FExists || FVisible) return;
  FVisible = Service<TCaretService>().Show(FWindow);
}

void TCaret::Hide() {
  if (!FExists || !FVisible) return;
  Service<TCaretService>().Hide(FWindow);
  FVisible = false;
}

void TCaret::MoveTo(int x, int y) {
  if (FExists) Service<TCaretService>().SetPos(x, y);
}
