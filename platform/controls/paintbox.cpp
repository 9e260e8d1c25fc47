// TPaintBox.
#include "platform/controls/paintbox.h"

#include "platform/rtl/typinfo.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"

// Leaves the drawing to an OnPaint handler: the constructor gives the area a starting size, and
// Paint prepares the canvas before each call.
IMPLEMENT_PUBLISHED_CLASS(TPaintBox) { p.Event("OnPaint", &TPaintBox::OnPaint); }

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle += csReplicatable;
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  // Without a handler nothing is drawn and the canvas stays untouched.
  if (!OnPaint) return;
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  OnPaint(this);
}
