// Paint boxes: the owner paints them in OnPaint, with the control's font
// and colour on the canvas.
#include <gtest/gtest.h>

#include "platform/controls/paintbox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/uitesting.h"

TEST(PaintBox, TheOwnerPaintsItWithTheControlsColour) {
  auto form = MakeForm<TForm>();
  form->SetBounds(10, 10, 200, 150);
  auto* box = new TPaintBox(form.get());
  box->SetBounds(20, 20, 60, 40);
  box->SetParentColor(false);
  box->SetColor(clFuchsia);
  box->SetParent(form.get());
  int paints = 0;
  box->OnPaint = [&](TObject*) {
    ++paints;
    box->Canvas()->FillRect(box->ClientRect());  // the brush has the control's colour
  };
  auto picture = RenderControl(form.get());
  EXPECT_GT(paints, 0);
  EXPECT_TRUE(AreaHasColor(*picture, Rect(20, 20, 80, 60), clFuchsia));
  EXPECT_EQ(CountColor(*picture, Rect(0, 0, 200, 20), clFuchsia), 0);
}
