// Window routines the bar windows share: lookups along the chain of bar
// windows and under a screen point, mouse-leave tracking (with a polling
// fallback), message pumping for modal loops, menu sounds, the mouse
// buttons' state, window transparency and scaled fonts.
#pragma once

#include <functional>

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TWinControl;

namespace tarnel::bars {

class TCustomdxBarControl;
class TdxBarControl;
class TdxBarItemControl;

// --- Lookups ---------------------------------------------------------------------------------
// The window at the end of the chain of parent windows (the tool bar a
// menu was opened from); a window being destroyed ends the walk.
TCustomdxBarControl* dxBarGetRootBarControl(TCustomdxBarControl* control);
// The same, nullptr when the root is not a tool bar.
TdxBarControl* dxBarGetRootToolbar(TCustomdxBarControl* control);
TCustomdxBarControl* dxBarGetItemControlRoot(const TdxBarItemControl* control);
TdxBarControl* dxBarGetItemControlToolbar(const TdxBarItemControl* control);
// The platform control of the window or of its nearest ancestor with one.
TWinControl* dxBarFindControl(HWND window);
// The deepest visible window under the screen point; nullptr for none.
HWND dxBarWindowFromPoint(TPoint p);
// A tool bar docked on a left or right edge; and one that turns captions.
bool dxBarIsVerticalToolbar(const TCustomdxBarControl* control);
bool dxBarIsRotatedToolbar(const TCustomdxBarControl* control);

// --- Mouse-leave tracking ----------------------------------------------------------------------
// With TrackMouseEvent the system reports the leave; without it a 50 ms
// timer polls the window under the cursor and sends WM_MOUSELEAVE itself.
void dxBarBeginMouseTracking(HWND window);
void dxBarEndMouseTracking(HWND window);
bool dxBarIsMouseTracked(HWND window);
// Forces the polling fallback (tests of systems without TrackMouseEvent).
void dxBarSetMouseTrackingEmulated(bool value);
// One tick of the polling timer (its procedure).
void dxBarMouseTrackingTick();

// --- Messages, sounds, buttons -------------------------------------------------------------
// Handles the queued mouse (or paint) messages; a WM_QUIT taken from the
// queue is posted again, so a modal loop never loses it.
void dxBarPumpMouseMessages();
void dxBarPumpPaintMessages();
enum class TdxBarSound : uint8_t { MenuPopup, MenuCommand };
// Plays the system sound ("MenuPopup", "MenuCommand") asynchronously,
// without a default sound, through the player; tests replace the player.
void dxBarPlaySound(TdxBarSound sound);
using TdxBarSoundPlayer = std::function<void(const wchar_t* alias)>;
TdxBarSoundPlayer& dxBarSoundPlayer();
// The physical state of the primary and secondary buttons (swap-aware).
bool dxBarIsPrimaryButtonDown();
bool dxBarIsSecondaryButtonDown();

// --- Window effects and fonts ----------------------------------------------------------------
// Below 255 the window becomes layered with that constant alpha; 255 makes
// it opaque again. Nothing without layered-window support.
void dxBarSetWindowAlpha(HWND window, int alpha);
// A copy of the font, or, scaled, the font with the icon-title font's
// height (never under 11 pixels); the old handle is deleted first.
void dxBarCreateScaledFont(HFONT font, HFONT& handle, bool scaled);
// Adds the rectangle to the DC's clip region; takes it out of a region.
void dxBarUnionClipRect(HDC dc, const TRect& r);
void dxBarExcludeRectFromRegion(HRGN& region, const TRect& r);

}  // namespace tarnel::bars
