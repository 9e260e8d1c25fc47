// Colours derived from the system colours: the fills of hot and pressed
// ultra-flat buttons, and the colour the screen really shows for a value.
#pragma once

#include "platform/graphics/colors.h"

namespace tarnel::lookandfeel {

// The nearest colour the screen's device context can show for `color`.
TColor cxGetNearestScreenColor(TColor color);
// FacePercent of clBtnFace plus HighlightPercent of clHighlight plus
// WindowPercent of clWindow, channel by channel, clamped to 0..255. With a
// pure black or white button face the answer is clHighlight's value.
TColor cxGetBlendColor(int facePercent, int highlightPercent, int windowPercent);
// The fill of a pressed ultra-flat button.
TColor cxGetPressedBlendColor();
// The fill of a hot ultra-flat button (note the negative face share).
TColor cxGetHotBlendColor();

}  // namespace tarnel::lookandfeel
