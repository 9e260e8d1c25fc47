// Driving forms and controls in tests without a display (Wine's null
// graphics driver): pumping messages, mouse and key input sent as the
// system would send it, rendering a control into a bitmap, counting live
// windows, and recording the message boxes and help calls that would
// otherwise block or open viewers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/shiftstate.h"
#include "platform/controls/control.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/services.h"

// Handles every queued message, then one idle pass (action updates and
// Synchronize calls) without waiting for more.
void PumpMessages();
// Pumps until `done` answers true or `timeoutMs` has passed; returns done().
bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 5000);
// Runs `action` once from the next message loop that dispatches timer
// messages: the code under test's own modal loop (a menu's, a drag's).
void RunLater(std::function<void()> action);

// Mouse input at a point of `control`'s client area, posted to the window
// the system would post it to (the control's, its parent's for a windowless
// control, or the window holding the capture), then pumped.
void MouseMove(TControl* control, TPoint p, TShiftState shift = {});
void MouseDown(TControl* control, TMouseButton button, TPoint p, TShiftState shift = {});
void MouseUp(TControl* control, TMouseButton button, TPoint p, TShiftState shift = {});
// Down and up at the same point.
void MouseClick(TControl* control, TPoint p, TMouseButton button = mbLeft);
// Down at `from` and up at `to` (client points of `control`), both queued
// before either is handled, as a press that ends somewhere else.
void MousePressRelease(TControl* control, TPoint from, TPoint to, TMouseButton button = mbLeft);

// A key press (down, and up) posted to the focused window, with Shift,
// Ctrl and Alt held in the keyboard state meanwhile; the loop translates
// it into characters as it would typed keys.
void PressKey(uint16_t key, TShiftState shift = {});
// Characters (UTF-8) posted to the focused window as WM_CHAR.
void TypeText(const std::string& text);

// The control (a form: its client area) painted into a new 32-bit bitmap.
std::unique_ptr<TBitmap> RenderControl(TWinControl* control);
// A client rectangle of a child control where RenderControl's picture
// shows it (moved by the window's non-client area).
TRect ClientOnPicture(TWinControl* control, const TRect& r);
// A BMP picture file of the bitmap.
void SavePicture(TBitmap& bitmap, const std::string& fileName);
// How many pixels of `area` have exactly `color`, and whether all do.
int CountColor(TBitmap& bitmap, const TRect& area, TColor color);
bool AreaHasColor(TBitmap& bitmap, const TRect& area, TColor color);

// The windows of this thread: top-level ones and all their descendants.
int ThreadWindowCount();

// Frees a form as its owner would (OnDestroy first).
struct TFormDeleter {
  void operator()(TCustomForm* form) const { form->Free(); }
};
template <class T> using TFormPtr = std::unique_ptr<T, TFormDeleter>;
// Makes a form of class T from its resource (or a blank one for TForm).
template <class T, class... Args>
TFormPtr<T> MakeForm(Args&&... args) {
  return TFormPtr<T>(TCustomForm::Create<T>(nullptr, std::forward<Args>(args)...));
}

// Records message boxes instead of showing them and answers `Answer`.
class TMessageBoxRecorder : public TMessageBoxService {
public:
  struct TBox {
    std::string Text;
    std::string Caption;
    unsigned Flags;
    void* Owner; // the window the box belongs to, null for none
  };
  explicit TMessageBoxRecorder(int answer = 1 /* IDOK */) : Answer(answer), FGuard(*this) {}
  int Show(void* ownerWindow, const std::string& text, const std::string& caption, unsigned flags) override {
    Boxes.push_back({text, caption, flags, ownerWindow});
    return Answer;
  }
  int Answer;
  std::vector<TBox> Boxes;

private:
  TServiceOverride<TMessageBoxService> FGuard;
};

// Records help calls; HTML help answers as `HtmlHelpPresent` says.
class THelpRecorder : public THelpService {
public:
  struct TCall {
    bool Html;
    std::string File;
    unsigned Command;
    uintptr_t Data;
  };
  THelpRecorder() : FGuard(*this) {}
  bool WinHelp(void*, const std::string& file, unsigned command, uintptr_t data) override {
    Calls.push_back({false, file, command, data});
    return true;
  }
  bool HtmlHelpAvailable() override {
    Bound = Bound || HtmlHelpPresent;
    return HtmlHelpPresent;
  }
  bool HtmlHelpLoaded() override { return Bound; }
  intptr_t HtmlHelp(void*, const std::string& file, unsigned command, uintptr_t data) override {
    if (!HtmlHelpAvailable()) return 0;
    Calls.push_back({true, file, command, data});
    return 1;
  }
  bool HtmlHelpPresent = true;
  bool Bound = false;
  std::vector<TCall> Calls;

private:
  TServiceOverride<THelpService> FGuard;
};

// Counts access violations while it lives. Wine lets the program go on
// after a fault in a window procedure reached from a message another one
// sent, so a freed control used there would otherwise pass unseen.
class TFaultCount {
public:
  TFaultCount();
  ~TFaultCount();
  TFaultCount(const TFaultCount&) = delete;
  TFaultCount& operator=(const TFaultCount&) = delete;
  int Faults() const;

private:
  void* FHandler;
};
