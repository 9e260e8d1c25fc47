// What wrapping system controls takes beyond their messages: painting into
// a device context someone else made, and mouse presses the system
// control finishes by itself.
#pragma once

#include "platform/rtl/object.h"
#include "platform/graphics/gdihandles.h"

class TWinControl;

namespace controls_internal {

// Painting into a device context that someone else made (PaintTo,
// printing): some window classes clip their painting to their client
// rectangle converted with DPtoLP, which lands in the wrong place when the
// caller moved the context's origin to place the control. They are given a
// context of their own, whose picture is then copied into place.
//
// For WM_PAINT (and WM_PRINTCLIENT) with a device context in WParam: runs
// `paint` with the message (its WParam replaced when needed) so that the
// system control draws at the context's origin. Other messages and
// contexts at the origin go to `paint` unchanged.
void PaintNativeControl(TWinControl* control, TMessage& message, void (*paint)(TWinControl*, TMessage&));

// Tree and list views follow a press in a loop of their own that removes
// the button's release from the queue, so the control never hears it. A
// watch made before the press is handed on sees every message removed
// from the thread's queue meanwhile (a WH_GETMESSAGE hook) and remembers
// the release, whose point is where the button went up, often on another
// item than the press.
class TButtonReleaseWatch {
public:
  TButtonReleaseWatch(HWND window, unsigned upMessage, int virtualKey);
  ~TButtonReleaseWatch();
  TButtonReleaseWatch(const TButtonReleaseWatch&) = delete;
  TButtonReleaseWatch& operator=(const TButtonReleaseWatch&) = delete;

  // True when the release was consumed: none waits for the window and the
  // button is up. `release` (holding the press's flags and point) then gets
  // the release's own flags and point when the watch saw it go.
  bool Consumed(TMessage& release) const;

private:
  friend struct TButtonReleaseWatchAccess;
  HWND FWindow;
  unsigned FUpMessage;
  int FVirtualKey;
  void* FHook = nullptr;
  TButtonReleaseWatch* FOuter = nullptr;
  bool FSeen = false;
  uintptr_t FWParam = 0;
  intptr_t FLParam = 0;
};

// A press on a tree or list view: hands it on to the system control
// (WM_LBUTTONDOWN or WM_RBUTTONDOWN to TWinControl's handlers) and then,
// unless a drag began (the view's drag notification sets `dragStarted`),
// gives the view the release its loop took, so OnMouseUp and OnClick come.
void DispatchButtonPress(TWinControl* control, TMessage& press, const bool& dragStarted);

} // namespace controls_internal
