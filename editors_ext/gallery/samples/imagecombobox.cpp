// The gallery's image combo: three items with images of their own.
#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"

using namespace tarnel::editors_ext;

namespace {

// A disc of a colour on white, 16 pixels.
void AddDisc(TImageList* images, TColor color) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->Pen()->SetColor(clBlack);
  bitmap.Canvas()->Ellipse(1, 1, 15, 15);
  // White is the mask colour, so the area around the disc becomes transparent; a white disc would
  // be masked out too, leaving its black outline.
  images->AddMasked(&bitmap, clWhite);
}

} // namespace

int MakeImageComboBox(const TGalleryCell& cell) {
  auto* images = new TImageList(cell.Form);
  images->SetWidth(16);
  images->SetHeight(16);
  // The order of the colours fixes the image indexes: red is 0, lime 1 and blue 2.
  for (TColor color : {clRed, clLime, clBlue}) AddDisc(images, color);
  auto* combo = new TcxImageComboBox(cell.Form);
  PlaceGalleryEdit(combo, cell, 200, 21);
  combo->ActiveProperties()->SetImages(images);
  const char* descriptions[] = {"Стоп / Stop", "Go", "Info"};
  for (int i = 0; i < 3; ++i) {
    TcxImageComboBoxItem* item = combo->ActiveProperties()->Items()->Add();
    // Item i takes text i, image i and value i, so "Go" has the lime disc and the value 1.
    item->SetDescription(descriptions[i]);
    item->SetImageIndex(i);
    item->SetValue(Variant(i));
  }
  // Selects by value, not by position: 0 is the value given to the first item above.
  combo->SetEditValue(Variant(0));
  return 21;
}
