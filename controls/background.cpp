// TRzCustomBackground and TRzBackground.
#include "controls/background.h"

#include "controls/framedrawing.h"
#include "controls/gradients.h"
#include "platform/controls/forms.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"

// Paints a backdrop from up to three layers, texture lowest, then gradient, then image, and sets a
// frame around the result. Paint composes the layers in an off-screen bitmap, copies that to the
// control and draws the frame last. Setters and picture change handlers ask for a repaint through
// UpdateBackground. The texture and gradient setters switch the two against each other, while the
// image can lie over either.
IMPLEMENT_ENUM_INFO(TImageStyle, "isCenter", "isClip", "isFill", "isStretch", "isTiled")

IMPLEMENT_CLASS(TRzCustomBackground)

IMPLEMENT_PUBLISHED_CLASS(TRzBackground) {
  using B = TRzBackground;
  p.Property("About", &B::About, &B::SetAbout).Stored(false);
  p.Property("Active", &B::Active, &B::SetActive).NoDefault();
  p.Property("FrameColor", &B::FrameColor, &B::SetFrameColor).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("FrameStyle", &B::FrameStyle, &B::SetFrameStyle).Default(fsNone);
  p.Property("GradientColorStart", &B::GradientColorStart, &B::SetGradientColorStart)
      .Default(clHotLight)
      .Idents(ColorIdentifiers());
  p.Property("GradientColorStop", &B::GradientColorStop, &B::SetGradientColorStop)
      .Default(clActiveCaption)
      .Idents(ColorIdentifiers());
  p.Property("GradientDirection", &B::GradientDirection, &B::SetGradientDirection).Default(gdHorizontalEnd);
  p.Property("GradientSmoothFactor", &B::GradientSmoothFactor, &B::SetGradientSmoothFactor).Default(1);
  p.Property("Image", &B::Image, &B::SetImage);
  p.Property("ImageStyle", &B::ImageStyle, &B::SetImageStyle).NoDefault();
  p.Property("ShowGradient", &B::ShowGradient, &B::SetShowGradient).NoDefault();
  p.Property("ShowImage", &B::ShowImage, &B::SetShowImage).NoDefault();
  p.Property("ShowTexture", &B::ShowTexture, &B::SetShowTexture).NoDefault();
  p.Property("Texture", &B::Texture, &B::SetTexture);
}

// FStartRGB and FStopRGB cache the resolved forms of the two gradient colours, so painting needs
// no lookup of system colours.
TRzCustomBackground::TRzCustomBackground(TComponent* owner)
    : TGraphicControl(owner),
      FStartRGB(ColorToRGB(clHotLight)),
      FStopRGB(ColorToRGB(clActiveCaption)),
      FImage(std::make_unique<TPicture>()),
      FTexture(std::make_unique<TPicture>()) {
  // The layers need not cover the whole area, so the control does not claim to be opaque and what
  // lies behind it is still painted.
  FControlStyle = FControlStyle - csOpaque;
  SetBounds(0, 0, 200, 100);
  // A change to a picture that is not shown costs no repaint. The handlers capture this, which is
  // sound because the control owns both pictures.
  FImage->OnChange = [this](TObject*) {
    if (FShowImage) UpdateBackground();
  };
  FTexture->OnChange = [this](TObject*) {
    if (FShowTexture) UpdateBackground();
  };
}

TRzCustomBackground::~TRzCustomBackground() = default;

void TRzCustomBackground::UpdateBackground() {
  // Loading a form resource runs many setters in a row; none of them should cause a repaint before
  // the control is complete.
  if (ComponentState().Contains(csLoading)) return;
  Invalidate();
}

void TRzCustomBackground::SetGradientColorStart(TColor value) {
  // Both forms are compared. A system colour and a literal can resolve to the same RGB, yet the
  // new symbolic value must be kept; and the same system colour can resolve differently after a
  // scheme change, so setting it again refreshes the cache.
  if (ColorToRGB(value) == FStartRGB && value == FGradientColorStart) return;
  FGradientColorStart = value;
  FStartRGB = ColorToRGB(value);
  UpdateBackground();
}

void TRzCustomBackground::SetGradientColorStop(TColor value) {
  if (ColorToRGB(value) == FStopRGB && value == FGradientColorStop) return;
  FGradientColorStop = value;
  FStopRGB = ColorToRGB(value);
  UpdateBackground();
}

void TRzCustomBackground::SetShowGradient(bool value) {
  FShowGradient = value;
  if (value) FShowTexture = false;
  else if (!FShowImage) FShowTexture = true;
  UpdateBackground();
}

void TRzCustomBackground::SetShowTexture(bool value) {
  FShowTexture = value;
  FShowGradient = !value;
  UpdateBackground();
}

void TRzCustomBackground::SetImageStyle(TImageStyle value) {
  FImageStyle = value;
  // The style also decides whether the gradient is drawn, but only while the image is shown, so
  // this one test covers both layers.
  if (FShowImage) UpdateBackground();
}

void TRzCustomBackground::SetParent(TWinControl* value) {
  TGraphicControl::SetParent(value);
  auto* form = dynamic_cast<TCustomForm*>(value);
  // A null parent or one that is not a form fails the cast and clears the flag. Only an MDI frame
  // makes the control fill the client area.
  FHooked = form && form->FormStyle() == fsMDIForm;
  if (FHooked) SetAlign(alClient);
}

// No repaint is requested here; that is left to the OnChange handlers set in the constructor.
void TRzCustomBackground::SetImage(TPicture* value) { FImage->Assign(value); }
void TRzCustomBackground::SetTexture(TPicture* value) { FTexture->Assign(value); }

// The distance Paint moves the composed picture right and down to make room for the frame's left
// and top sides.
int TRzCustomBackground::FrameOffset() const {
  switch (FFrameStyle) {
    case fsNone: return 0;
    case fsFlat:
    case fsStatus:
    case fsPopup: return 1;
    default: return 2;
  }
}

// The largest rectangle at the top left that keeps the picture's proportions. In a 100 x 100
// control a 200 x 100 picture gives a = 0.5, c = 1 and so 100 x 50; a 100 x 200 picture gives a =
// 2 and so 50 x 100. The picture's sides and the width must not be zero.
TRect TRzCustomBackground::FillTarget(int pw, int ph, int width, int height) {
  double a = double(ph) / pw, c = double(height) / width;
  if (a <= c) return TRect{0, 0, width, static_cast<int>(width * a)};
  return TRect{0, 0, static_cast<int>(height / a), height};
}

void TRzCustomBackground::PaintGradientLayer(TCanvas* canvas) {
  // Stretched and tiled styles are meant for the full area, so the gradient is left out under
  // them. FActive governs this layer alone.
  bool covered = FShowImage && (FImageStyle == isStretch || FImageStyle == isTiled);
  if (FActive && !covered)
    DrawGradient(canvas, TRect{0, 0, Width(), Height()}, FGradientDirection, FStartRGB, FStopRGB,
                 FGradientSmoothFactor);
}

void TRzCustomBackground::PaintImageLayer(TCanvas* canvas, TPicture* picture) {
  TGraphic* g = picture->Graphic();
  if (!g || g->Empty()) return;
  int pw = picture->Width(), ph = picture->Height();
  switch (FImageStyle) {
    // A picture larger than the control gets a negative origin, so its middle shows: width 140 in
    // 100 starts at -20.
    case isCenter: canvas->Draw((Width() - pw) / 2, (Height() - ph) / 2, g); break;
    case isClip: canvas->Draw(0, 0, g); break;
    case isFill:
      if (pw > 0 && ph > 0) canvas->StretchDraw(FillTarget(pw, ph, Width(), Height()), g);
      break;
    case isStretch: canvas->StretchDraw(TRect{0, 0, Width(), Height()}, g); break;
    case isTiled:
      // The first copy must be on the canvas before ReplicateBlock, which is given only the canvas
      // and the block size and repeats what is drawn there.
      canvas->Draw(0, 0, g);
      ReplicateBlock(canvas->Handle(), 0, 0, Width(), Height(), pw, ph, cmSrcCopy);
      break;
  }
}

void TRzCustomBackground::PaintTextureLayer(TCanvas* canvas, TPicture* picture) {
  TGraphic* g = picture->Graphic();
  if (!g || g->Empty()) return;
  // Bitmaps can be tiled directly; other graphic kinds are drawn once and then repeated from the
  // canvas.
  if (dynamic_cast<TBitmap*>(g)) {
    TileBitmap(canvas, g, TRect{0, 0, Width(), Height()});
  } else {
    canvas->Draw(0, 0, g);
    ReplicateBlock(canvas->Handle(), 0, 0, Width(), Height(), picture->Width(), picture->Height(), cmSrcCopy);
  }
}

void TRzCustomBackground::Compose(TCanvas* canvas) {
  if (FShowTexture) PaintTextureLayer(canvas, FTexture.get());
  if (FShowGradient) PaintGradientLayer(canvas);
  if (FShowImage) PaintImageLayer(canvas, FImage.get());
}

void TRzCustomBackground::Paint() {
  // The size is raised to at least 5 each way before anything is measured, so a 10 x 3 control
  // becomes 10 x 5 and FillTarget has no zero width to divide by.
  if (Width() < 5 || Height() < 5) SetBounds(Left(), Top(), std::max(Width(), 5), std::max(Height(), 5));
  TBitmap composed;
  composed.SetSize(Width(), Height());
  Compose(composed.Canvas());
  TCanvas* c = Canvas();
  c->SetCopyMode(cmSrcCopy);
  int offset = FrameOffset();
  c->Draw(offset, offset, &composed);
  TRect r{0, 0, Width(), Height()};
  // FFrameColor is used for the flat frame only; the other styles are drawn from the style value
  // alone.
  if (FFrameStyle == fsFlat) DrawRectSides(c, r, FFrameColor, FFrameColor);
  else DrawStyledFrameSides(c, r, FFrameStyle);
}
