// Opening animations of menu windows: unfolding from a corner and sliding
// out of the opener run on a worker thread that grows the window step by
// step and copies the matching part of the finished picture into it;
// fading uses the system's AnimateWindow.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarSubMenuControl;

enum TdxBarMenuAnimations : uint8_t { maNone, maRandom, maUnfold, maSlide, maFade };

// maRandom becomes unfold (below 33), slide (below 66) or fade of a draw
// from 0..99; the other kinds stay.
TdxBarMenuAnimations dxBarChooseAnimation(TdxBarMenuAnimations kind);
// The draw maRandom uses (std::rand by default); tests replace it.
std::function<int()>& dxBarAnimationRandom();

// Paints the menu's picture and starts the worker (one animation at a time:
// a running one is stopped first). The menu's window exists and is placed.
void dxBarStartMenuAnimation(TdxBarSubMenuControl* menu);
// Stops the animation of this menu, if it runs, while serving the messages
// the worker's window calls send to this thread, joins the worker and
// shows the whole menu. Returns at once for any other menu.
void dxBarWaitForAnimation(TdxBarSubMenuControl* menu);
// Whether the worker runs for this menu (its painting waits meanwhile).
bool dxBarIsAnimating(const TdxBarSubMenuControl* menu);
// Whether this menu's animation still waits to be joined (running or done).
bool dxBarAnimationPending(const TdxBarSubMenuControl* menu);
// Whether its worker has ended (joining it will not wait).
bool dxBarAnimationFinished(const TdxBarSubMenuControl* menu);
// The steps the worker makes for a W x H menu of the kind: distance div step.
int dxBarAnimationStepCount(TdxBarMenuAnimations kind, int width, int height);
// The menu's visible client size at step i (1-based).
SIZE dxBarAnimationStepSize(TdxBarMenuAnimations kind, int width, int height, int step);

// What a step's copy met on the window DC: the palette selected while the
// picture was copied and the one the DC was left with. The observer is
// called on the worker thread after each step (tests watch the palettes).
struct TdxBarAnimationStepDC {
  int Step;
  HPALETTE Copying;
  HPALETTE Restored;
};
std::function<void(const TdxBarAnimationStepDC&)>& dxBarAnimationStepObserver();

// AnimateWindow, bound from user32 when present.
bool dxBarAnimateWindowAvailable();
void dxBarAnimateWindow(HWND window, DWORD time, DWORD flags);

}  // namespace tarnel::bars
