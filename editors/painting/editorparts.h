// Layout facts and drawing routines that several editors share: text
// margins of text and memo editors, accelerator characters, the size grip
// of drop-down windows and the system's check box size.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/alignment.h"
#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

// Which corner of a drop-down window holds its size grip.
enum TcxEditCorner : uint8_t { ecoTopLeft, ecoTopRight, ecoBottomLeft, ecoBottomRight };

// The text margins (left, top, right, bottom) of a text editor.
TRect cxGetTextEditTextMargins(TAlignment alignment, bool isInplace);
// The text margins of a memo.
TRect cxGetMemoTextMargins(TAlignment alignment);
// Drops each "&" and keeps the character after it ("&&" gives "&"); a
// trailing "&" becomes "_".
std::string cxRemoveAccelChars(std::string_view text);
// A size grip for `corner` in r; the background is filled with clBtnFace
// unless transparent.
void cxDrawSizeGrip(TcxCanvas* canvas, const TRect& r, TcxEditCorner corner, bool transparent, bool native);
// One image of the system's check box bitmap, read by the utilities step.
TSize cxGetSystemCheckBoxSize();
void cxReadSystemCheckBoxSize();

}  // namespace tarnel::editors
