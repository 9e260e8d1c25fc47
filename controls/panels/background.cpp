// TRzCustomBackground and TRzBackground.
#include "controls/panels/background.h"

#include "controls/drawing/framedrawing.h"
#include "controls/drawing/gradients.h"
#include "platform/controls/forms.h"
#include "platform/controls/windowproc.h"
#include "platform/win32.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"

namespace tarnel::controls {

// Builds a background from texture, gradient and picture layers in an off-screen bitmap, then puts
// it on screen with a frame. The target is either the control's own canvas, through Paint, or the
// client window of an MDI parent form, through EraseClientBackground; both take the layers from
// Compose. Setters store a value and call UpdateBackground, which invalidates whichever of the two
// surfaces is in use. SetParent decides whether the client window is to be taken over, and the
// hook is made there at run time or in Loaded after streaming.
IMPLEMENT_ENUM_INFO(TImageStyle, "isCenter", "isClip", "isFill", "isStretch", "isTiled")

IMPLEMENT_CLASS(TRzCustomBackground)

IMPLEMENT_PUBLISHED_CLASS(TRzBackground) {
  using B = TRzBackground;
  p.Property("About", &B::About, &B::SetAbout).Stored(false);
  p.Property("Align", &B::Align, &B::SetAlign).Default(alNone);
  p.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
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

// The RGB caches start from the same system colours as the gradient fields, since the gradient
// layer reads only the resolved values.
TRzCustomBackground::TRzCustomBackground(TComponent* owner)
    : TGraphicControl(owner),
      FStartRGB(ColorToRGB(clHotLight)),
      FStopRGB(ColorToRGB(clActiveCaption)),
      FImage(std::make_unique<TPicture>()),
      FTexture(std::make_unique<TPicture>()) {
  // Not opaque: a centred or clipped picture may leave parts of the control uncovered.
  FControlStyle = FControlStyle - csOpaque;
  SetBounds(0, 0, 200, 100);
  // A picture that is not shown may change without a repaint; turning it on later repaints anyway.
  FImage->OnChange = [this](TObject*) {
    if (FShowImage) UpdateBackground();
  };
  FTexture->OnChange = [this](TObject*) {
    if (FShowTexture) UpdateBackground();
  };
}

TRzCustomBackground::~TRzCustomBackground() {
  // The client window gets its own procedure back.
  FClientHook.reset();
}

HWND TRzCustomBackground::ClientWindow() const { return FClientHook ? FClientHook->Window() : nullptr; }

// Does nothing while loading. With a hook the invalidation goes to the client window and asks for
// an erase, which comes back to ClientWndProc as WM_ERASEBKGND and paints the layers.
void TRzCustomBackground::UpdateBackground() {
  if (ComponentState().Contains(csLoading)) return;
  if (HWND client = ClientWindow()) {
    RECT r{0, 0, Width(), Height()};
    InvalidateRect(client, &r, TRUE);
    return;
  }
  Invalidate();
}

// On a document parent another value is dropped, not remembered for a later parent.
void TRzCustomBackground::SetAlign(TAlign value) { TGraphicControl::SetAlign(FHooked ? alClient : value); }

// The extra update matters with a hook: ClientWndProc tests Visible, so the client window has to
// erase again to gain or lose the background.
void TRzCustomBackground::SetVisible(bool value) {
  if (value == Visible()) return;
  TGraphicControl::SetVisible(value);
  UpdateBackground();
}

void TRzCustomBackground::Loaded() {
  TGraphicControl::Loaded();
  // SetParent may have run during streaming, when it leaves the hook to this method. In the
  // designer the client window keeps its own procedure.
  if (FHooked && !ComponentState().Contains(csDesigning)) HookClientWindow();
}

// Called from both Loaded and SetParent, so an existing hook ends it at once. Without a parent
// form or a client window it leaves FClientHook empty, and UpdateBackground falls back to the
// control itself.
void TRzCustomBackground::HookClientWindow() {
  if (FClientHook) return;
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  if (!form) return;
  // The client window comes with the form's window.
  form->HandleNeeded();
  HWND client = form->ClientHandle();
  if (!client) return;
  FClientHook = std::make_unique<TWindowHook>(client, [this](TMessage& m) { ClientWndProc(m); });
}

void TRzCustomBackground::ClientWndProc(TMessage& m) {
  if (!Visible()) {
    FClientHook->CallDefault(m);
    return;
  }
  switch (m.Msg) {
  // The whole area is invalidated before the default handling, so that its painting starts with a
  // full erase and not just the strip that Windows found dirty. Scrolled or partly uncovered areas
  // would otherwise keep pieces of an old picture.
  case WM_PAINT:
  case WM_WINDOWPOSCHANGING: {
    RECT r{0, 0, Width(), Height()};
    InvalidateRect(FClientHook->Window(), &r, TRUE);
    FClientHook->CallDefault(m);
    return;
  }
  case WM_ERASEBKGND:
    EraseClientBackground(reinterpret_cast<HDC>(m.WParam));
    // A nonzero result tells Windows that the background is erased. The default procedure is left
    // out here, as it would fill over the layers.
    m.Result = 1;
    return;
  default: FClientHook->CallDefault(m); return;
  }
}

void TRzCustomBackground::EraseClientBackground(HDC dc) {
  if (Width() < 5 || Height() < 5) SetBounds(Left(), Top(), std::max(Width(), 5), std::max(Height(), 5));
  TCanvas canvas;
  canvas.SetHandle(dc);
  TBitmap composed;
  composed.SetSize(Width(), Height());
  Compose(composed.Canvas());
  int offset = FrameOffset();
  // The layers are shifted by the frame width and cut at the right and bottom. With 200 x 100 and
  // an offset of 2, a block of 198 x 98 lands at (2, 2); the frame is drawn afterwards over the
  // edges.
  BitBlt(dc, offset, offset, Width() - offset, Height() - offset, composed.Canvas()->Handle(), 0, 0, SRCCOPY);
  TRect r{0, 0, Width(), Height()};
  if (FFrameStyle == fsFlat) DrawRectSides(&canvas, r, FFrameColor, FFrameColor);
  else DrawStyledFrameSides(&canvas, r, FFrameStyle);
  // The DC belongs to the sender of the message, so the canvas lets go of it before it is
  // destroyed.
  canvas.SetHandle(nullptr);
}

// Both the colour and its cached RGB must match to skip the work. A system colour such as
// clHotLight can resolve differently after a change of scheme, and assigning the same name again
// then refreshes the cache.
void TRzCustomBackground::SetGradientColorStart(TColor value) {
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

// Turning the gradient off turns the texture on unless a picture is shown. The fields are written
// directly, because going through SetShowTexture would flip the gradient flag again.
void TRzCustomBackground::SetShowGradient(bool value) {
  FShowGradient = value;
  if (value) FShowTexture = false;
  else if (!FShowImage) FShowTexture = true;
  UpdateBackground();
}

// Texture and gradient exclude each other: true switches the gradient off, false switches it on.
// ShowImage is independent of both.
void TRzCustomBackground::SetShowTexture(bool value) {
  FShowTexture = value;
  FShowGradient = !value;
  UpdateBackground();
}

void TRzCustomBackground::SetImageStyle(TImageStyle value) {
  FImageStyle = value;
  if (FShowImage) UpdateBackground();
}

void TRzCustomBackground::SetParent(TWinControl* value) {
  TGraphicControl::SetParent(value);
  auto* form = dynamic_cast<TCustomForm*>(value);
  bool documentParent = form && form->FormStyle() == fsMDIForm;
  if (!documentParent) FClientHook.reset();
  FHooked = documentParent;
  if (FHooked) TGraphicControl::SetAlign(alClient);
  // Placed at run time: no Loaded follows.
  if (FHooked && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading) &&
      !ComponentState().Contains(csDesigning))
    HookClientWindow();
}

void TRzCustomBackground::SetImage(TPicture* value) { FImage->Assign(value); }
void TRzCustomBackground::SetTexture(TPicture* value) { FTexture->Assign(value); }

// The width in pixels that the frame takes on the left and top, by which the composed layers are
// moved.
int TRzCustomBackground::FrameOffset() const {
  switch (FFrameStyle) {
    case fsNone: return 0;
    case fsFlat:
    case fsStatus:
    case fsPopup: return 1;
    default: return 2;
  }
}

// Scales the picture to the largest size that fits with its proportions kept, placed at the top
// left. A 100 x 50 picture in 200 x 200 has a = 0.5 and c = 1, giving 200 x 100; a 50 x 100
// picture has a = 2 and gives 100 x 200. The picture and target widths must not be zero.
TRect TRzCustomBackground::FillTarget(int pw, int ph, int width, int height) {
  double a = double(ph) / pw, c = double(height) / width;
  if (a <= c) return TRect{0, 0, width, static_cast<int>(width * a)};
  return TRect{0, 0, static_cast<int>(height / a), height};
}

void TRzCustomBackground::PaintGradientLayer(TCanvas* canvas) {
  // A stretched or tiled picture is drawn over the full area later, so the gradient beneath it is
  // skipped. FActive switches only this layer.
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
    // A picture larger than the control gets a negative origin and is cropped on both sides: 300
    // pixels in a width of 200 start at -50.
    case isCenter: canvas->Draw((Width() - pw) / 2, (Height() - ph) / 2, g); break;
    case isClip: canvas->Draw(0, 0, g); break;
    case isFill:
      if (pw > 0 && ph > 0) canvas->StretchDraw(FillTarget(pw, ph, Width(), Height()), g);
      break;
    case isStretch: canvas->StretchDraw(TRect{0, 0, Width(), Height()}, g); break;
    case isTiled:
      // One copy is drawn at the origin, and ReplicateBlock then spreads that block over the area.
      canvas->Draw(0, 0, g);
      ReplicateBlock(canvas->Handle(), 0, 0, Width(), Height(), pw, ph, cmSrcCopy);
      break;
  }
}

void TRzCustomBackground::PaintTextureLayer(TCanvas* canvas, TPicture* picture) {
  TGraphic* g = picture->Graphic();
  if (!g || g->Empty()) return;
  // Bitmaps are tiled directly; other graphics are drawn once and the resulting pixels replicated.
  if (dynamic_cast<TBitmap*>(g)) {
    TileBitmap(canvas, g, TRect{0, 0, Width(), Height()});
  } else {
    canvas->Draw(0, 0, g);
    ReplicateBlock(canvas->Handle(), 0, 0, Width(), Height(), picture->Width(), picture->Height(), cmSrcCopy);
  }
}

// The order is the stacking order, with the picture on top.
void TRzCustomBackground::Compose(TCanvas* canvas) {
  if (FShowTexture) PaintTextureLayer(canvas, FTexture.get());
  if (FShowGradient) PaintGradientLayer(canvas);
  if (FShowImage) PaintImageLayer(canvas, FImage.get());
}

void TRzCustomBackground::Paint() {
  // Taken over, the client window shows the background (over the control).
  if (FHooked && !ComponentState().Contains(csDesigning)) return;
  if (Width() < 5 || Height() < 5) SetBounds(Left(), Top(), std::max(Width(), 5), std::max(Height(), 5));
  // Composed off screen, so that the layers reach the screen in one draw without flicker.
  TBitmap composed;
  composed.SetSize(Width(), Height());
  Compose(composed.Canvas());
  TCanvas* c = Canvas();
  c->SetCopyMode(cmSrcCopy);
  int offset = FrameOffset();
  c->Draw(offset, offset, &composed);
  TRect r{0, 0, Width(), Height()};
  if (FFrameStyle == fsFlat) DrawRectSides(c, r, FFrameColor, FFrameColor);
  else DrawStyledFrameSides(c, r, FFrameStyle);
}

}  // namespace tarnel::controls
