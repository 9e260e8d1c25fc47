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
// the button's release from the queue. True when that happened: no
// release `upMessage` waits for `window` and the button `virtualKey` is
// up; the control then passes the release on itself.
bool ButtonReleaseConsumed(HWND window, unsigned upMessage, int virtualKey);

} // namespace controls_internal
