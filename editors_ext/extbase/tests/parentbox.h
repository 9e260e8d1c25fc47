// A windowless box a form paints in one colour: what a transparent
// editor in front of it must show.
#pragma once

#include "platform/controls/forms.h"
#include "platform/controls/paintbox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"

inline TPaintBox* AddParentBox(TForm* form, const TRect& bounds, TColor color) {
  auto* box = new TPaintBox(form);
  box->SetParent(form);
  box->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  box->OnPaint = [box, color](TObject*) {
    box->Canvas()->Brush()->SetColor(color);
    box->Canvas()->FillRect({0, 0, box->Width(), box->Height()});
  };
  return box;
}
