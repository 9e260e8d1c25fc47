// The gallery's image editor: a blue disc on yellow.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/image/image.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"

using namespace tarnel::editors_ext;

// Draws the picture into a local bitmap, hands it to the editor with Assign and returns 60, the
// height it asked PlaceGalleryEdit for.
int MakeImage(const TGalleryCell& cell) {
  auto* image = new TcxImage(cell.Form);
  PlaceGalleryEdit(image, cell, 120, 60);
  TBitmap bitmap;
  bitmap.SetSize(60, 44);
  bitmap.Canvas()->Brush()->SetColor(clYellow);
  bitmap.Canvas()->FillRect(Rect(0, 0, 60, 44));
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  // The box is 36 wide and 36 high, so the ellipse comes out as a circle.
  bitmap.Canvas()->Ellipse(14, 4, 50, 40);
  image->Picture()->Assign(&bitmap);
  return 60;
}
