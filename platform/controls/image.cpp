// TImage.
#include "platform/controls/image.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"

// Draws a picture in a windowless control, scaled and placed by a few option flags. A setter
// stores its flag and, if it changed, calls PictureChanged, which also runs when FPicture reports
// a change; it refits the control, passes the transparency on to the graphic, updates csOpaque and
// asks for a repaint. Paint then draws the graphic into the rectangle DestRect works out. Canvas
// hands out the surface of the picture's bitmap, not the control canvas that Paint draws on.
IMPLEMENT_PUBLISHED_CLASS(TImage) {
  p.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  p.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
  p.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  p.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  p.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  p.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
  p.Event("OnProgress", &TImage::OnProgress);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle += csReplicatable;
  // Changes reported by FPicture arrive here, which is why SetPicture can stop at Assign and needs
  // no repaint of its own.
  FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
  FPicture->OnProgress = [this](TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow,
                                const TRect& r, const std::string& msg) {
    if (OnProgress) OnProgress(sender, stage, percent, redrawNow, r, msg);
  };
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetPicture(TPicture* value) { FPicture->Assign(value); }

TCanvas* TImage::Canvas() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic) {
    // An empty picture becomes a bitmap of the image's size to draw on.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width(), Height());
    // The local bitmap is destroyed at the end of this block, so the code goes on with the graphic
    // read back from the picture.
    FPicture->SetGraphic(bitmap.get());
    graphic = FPicture->Graphic();
  }
  auto* bitmap = dynamic_cast<TBitmap*>(graphic);
  if (!bitmap) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return bitmap->Canvas();
}

void TImage::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  PictureChanged(this);
}

void TImage::SetCenter(bool value) {
  if (FCenter == value) return;
  FCenter = value;
  PictureChanged(this);
}

void TImage::SetProportional(bool value) {
  if (FProportional == value) return;
  FProportional = value;
  PictureChanged(this);
}

void TImage::SetStretch(bool value) {
  if (FStretch == value) return;
  FStretch = value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  PictureChanged(this);
}

TRect TImage::DestRect() {
  int w = FPicture->Width(), h = FPicture->Height();
  int cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone shrinks a picture that is too large but does not enlarge a small one; with
  // Stretch it does both. A 200 by 100 picture in a 100 by 100 client gives 100 * 100 <= 100 *
  // 200, so the width is the limit: h becomes 100 * 100 / 200 = 50 and w 100. Center then moves it
  // down by 25. The products are taken in 64 bits so that large sizes do not overflow.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // The largest size of the picture's proportions that fits.
      if (static_cast<int64_t>(cw) * h <= static_cast<int64_t>(ch) * w) {
        h = static_cast<int>(static_cast<int64_t>(cw) * h / w);
        w = cw;
      } else {
        w = static_cast<int>(static_cast<int64_t>(ch) * w / h);
        h = ch;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Rect(0, 0, w, h);
  if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  // While this is set, PictureChanged leaves out Invalidate, so a change reported during drawing
  // does not ask for another paint. It must be cleared when drawing throws too, or later changes
  // would no longer repaint the image.
  FDrawing = true;
  try {
    TGraphicControl::Canvas()->StretchDraw(DestRect(), graphic);
  } catch (...) {
    FDrawing = false;
    throw;
  }
  FDrawing = false;
}

void TImage::PictureChanged(TObject*) {
  // An empty picture leaves the control's size alone. The resize comes first because the test for
  // csOpaque below compares the picture with the control's new size.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* graphic = FPicture->Graphic()) {
    // Icons and metafiles carry their own transparency.
    if (!dynamic_cast<TMetafile*>(graphic) && !dynamic_cast<TIcon*>(graphic) && graphic->Transparent() != FTransparent)
      graphic->SetTransparent(FTransparent);
    bool covers = FStretch || (FPicture->Width() >= Width() && FPicture->Height() >= Height());
    if (!graphic->Transparent() && covers)
      FControlStyle += csOpaque;
    else
      FControlStyle -= csOpaque;
  }
  if (!FDrawing) Invalidate();
}
