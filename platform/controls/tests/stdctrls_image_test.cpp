// Images: where the picture goes (stretched, centred, in proportion),
// taking the picture's size, drawing on the picture's bitmap.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/image.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"

// The setup gives a 100x60 image a 40x20 picture filled with solid red, so the red pixels in a
// rendering show exactly where the picture landed.
TEST(Image, PlacesAndDrawsItsPicture) {
  auto form = MakeForm<TForm>();
  form->SetBounds(10, 10, 300, 200);
  auto* image = new TImage(form.get());
  image->SetBounds(10, 10, 100, 60);
  image->SetParent(form.get());
  TBitmap bitmap;
  bitmap.SetSize(40, 20);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 40, 20));
  image->Picture()->SetBitmap(&bitmap);
  struct TCase {
    const char* name;
    std::function<void(TImage*)> Set;
    TRect Dest;
  };
  // Centred, the 40x20 picture starts at (100-40)/2 = 30 and (60-20)/2 = 20. In proportion the
  // smaller scale wins, 100/40 = 2.5 against 60/20 = 3, which gives 100x50 with (60-50)/2 = 5 left
  // above.
  const TCase cases[] = {
      {"own size at the top-left", [](TImage*) {}, Rect(0, 0, 40, 20)},
      {"centred", [](TImage* i) { i->SetCenter(true); }, Rect(30, 20, 70, 40)},
      {"stretched", [](TImage* i) { i->SetStretch(true); }, Rect(0, 0, 100, 60)},
      {"stretched in proportion, centred", [](TImage* i) { i->SetProportional(true); }, Rect(0, 5, 100, 55)},
  };
  // No case undoes its setting, so they build on each other: the last one runs with Center and
  // Stretch still on. Reordering the cases changes what they test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.Set(image);
    EXPECT_EQ(image->DestRect(), c.Dest);
    auto picture = RenderControl(form.get());
    TRect dest = c.Dest;
    // DestRect counts from the image's own corner, while the rendering is of the form, where the
    // image sits at (10, 10).
    OffsetRect(dest, 10, 10);
    EXPECT_TRUE(AreaHasColor(*picture, dest, clRed));
    // Counting over the whole image area also proves that no red falls outside the destination.
    EXPECT_EQ(CountColor(*picture, Rect(10, 10, 110, 70), clRed), dest.Width() * dest.Height());
  }
  image->SetAutoSize(true);
  image->SetStretch(false);
  EXPECT_EQ(image->Width(), 40);
  // Drawing on the image draws on its bitmap.
  image->Canvas()->Brush()->SetColor(clBlue);
  image->Canvas()->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(image->Picture()->Bitmap()->Canvas()->Pixels(5, 5), clBlue);
  TIcon icon;
  image->Picture()->SetIcon(&icon);
  // An icon is no bitmap, so there is nothing for the image's canvas to draw on.
  EXPECT_THROW(image->Canvas(), EInvalidOperation);
}
