// Small window helpers of the control family: rectangle mapping between
// windows, the work area of the nearest monitor, the key translation hook
// and the design-time modified notice.
#pragma once

#include <cstdint>

#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TControl;

namespace tarnel::lookandfeel {

// Maps both corners of r from one window's client coordinates to
// another's; a window of nullptr stands for the screen.
void cxMapWindowRect(HWND fromWindow, HWND toWindow, TRect& r);
// The work area of the monitor nearest a screen point; the desktop's work
// area when the monitor functions are missing.
TRect cxGetMonitorWorkArea(const TPoint& p);
// Every key the editors handle passes through here; the key unchanged.
uint16_t cxTranslateKey(uint16_t key);
// At design time tells the designer of the control's form that it changed;
// nothing at run time (forms have no designer then).
void cxSetDesignerModified(TControl* control);

// The "USER32" library the monitor functions are looked up in, loaded by
// the start-up of the controls step; nullptr before and after.
void* cxUser32Library();
// Tests replace it (nullptr: as if the system had no such library).
void* cxSetUser32Library(void* library);
void cxInitializeUser32Library();
void cxFinalizeUser32Library();

}  // namespace tarnel::lookandfeel
