// Painting the spin editor: the native states of its buttons, their
// frames and arrows in each button style, and the editor with the line
// between themed buttons.
#pragma once

#include "editors/styles/editstyle.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

class TcxSpinEditViewData;
class TcxSpinEditViewInfo;

// The native state of each spin button and its partial transparency from
// the "Spin" theme; no native state without it.
void cxCalculateSpinButtonsNativeInfo(TcxSpinEditViewData* viewData, TcxSpinEditViewInfo* viewInfo);
void cxDrawSpinButtonBorder(TcxCanvas* canvas, TcxSpinEditViewInfo* viewInfo, int buttonVisibleIndex,
                            const TRect& r, TcxEditButtonStyle buttonStyle);
void cxDrawSpinButtonContent(TcxCanvas* canvas, TcxSpinEditViewInfo* viewInfo, int buttonVisibleIndex,
                             TColor brushColor, TColor penColor, const TRect& r);
// The text editor's drawing, then the separator of themed buttons.
void cxDrawSpinEdit(TcxCanvas* canvas, TcxSpinEditViewInfo* viewInfo);

}  // namespace tarnel::editors
