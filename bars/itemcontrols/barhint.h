// Item hints of the bar managers: one hint window for the process, shown
// 1000 ms after the mouse settles on an item, hidden after 10000 ms, and
// shown at once when the mouse reaches the next item within 400 ms.
#pragma once

#include <string>

#include "platform/controls/wincontrol.h"
#include "bars/namespace.h"

class TTimer;

namespace tarnel::bars {

class TdxBarManager;
class TdxBarItemControl;

class TdxBarHintWindow : public TCustomControl {
  DECLARE_CLASS(TdxBarHintWindow, TCustomControl)
public:
  explicit TdxBarHintWindow(TComponent* owner);
  // Shows `text` at the screen point, kept inside the work area: pushed
  // left at the right edge, moved above the point (50 pixels up) at the
  // bottom.
  virtual void ActivateHint(TPoint p, const std::string& text, TdxBarManager* manager);
  void HideHint();
  bool Showing() const { return FShowing; }
  const std::string& Text() const { return FText; }
  // Where the window was placed (screen).
  const TRect& HintRect() const { return FHintRect; }

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

private:
  std::string FText;
  TRect FHintRect;
  bool FShowing = false;
};

// Called by bar windows when the hot item changes (show, no text), when
// they want a text of their own shown (show, text), and whenever a hint
// must go (not show).
void dxBarRequestHint(TdxBarManager* manager, bool show, const std::string* text = nullptr);
// Shows the hint of the manager's selected item (or the explicit text) now.
void dxBarDisplayHint(TdxBarManager* manager);
// The shared window, or nullptr before the first hint.
TdxBarHintWindow* dxBarHintWindow();
// The quick re-show window is open (a hint went less than 400 ms ago).
bool dxBarHintQuickReshow();
// A manager that goes stops the timers running for it.
void dxBarHintManagerGone(TdxBarManager* manager);
// Frees the window and the timers (shut-down).
void dxBarFreeHints();
// The timers, for tests that fire them by hand: the show/hide timer and
// the quick re-show timer.
TTimer* dxBarHintTimer();
TTimer* dxBarHintQuickTimer();

}  // namespace tarnel::bars
