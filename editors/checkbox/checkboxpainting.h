// The check box's shared layout and drawing routines: the size of the
// check, its native state, background and focus rectangle, and drawing the
// check in the classic looks, with visual styles or from a glyph.
#pragma once

#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

class TcxCustomCheckBoxViewInfo;
class TcxCustomEditViewData;

// A glyph's image size, the theme's check box part, or one image of the
// system's check box bitmap.
TSize cxGetCheckBoxSize(TcxCanvas* canvas, TcxCustomEditViewData* viewData, TcxCustomCheckBoxViewInfo* viewInfo);
// The native check state, the background colour and (for a focused
// standalone box showing its caption) the focus rectangle.
void cxCalculateCheckBoxViewInfo(TcxCanvas* canvas, TcxCustomEditViewData* viewData,
                                 TcxCustomCheckBoxViewInfo* viewInfo);
// Background, check, caption and focus rectangle.
void cxDrawCheckBox(TcxCanvas* canvas, TcxCustomCheckBoxViewInfo* viewInfo);
// The themed state of a check: unchecked 1..4, checked 5..8, grayed by
// the null style; 0 when not drawn natively.
int cxGetNativeCheckState(bool native, int checkState, int buttonState, int nullStyle);
// The flags of the system's check button drawing for a classic check.
unsigned cxGetCheckFrameControlFlags(int checkState, int buttonState, int nullStyle, bool flat);

}  // namespace tarnel::editors
