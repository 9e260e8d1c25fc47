// Letting a parent paint itself behind a transparent child.
#pragma once

#include "platform/graphics/gdihandles.h"

class TControl;

namespace tarnel::controls {

// Paints the control's parent into `dc` (the control's coordinates): its
// erase-background and paint messages. With invalidateParent, a parent
// that is neither a custom control nor a form is invalidated too.
void PaintParentBackground(TControl* control, HDC dc, bool invalidateParent);

}  // namespace tarnel::controls
