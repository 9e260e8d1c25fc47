// A decorative background in up to three layers (a tiled texture, a
// two-colour gradient, a picture) with an optional frame.
#pragma once

#include <memory>

#include "controls/drawing/colorshading.h"
#include "platform/controls/control.h"

class TPicture;
class TCanvas;
class TWindowHook;

namespace tarnel::controls {

enum TImageStyle : uint8_t { isCenter, isClip, isFill, isStretch, isTiled };
DECLARE_ENUM_INFO(TImageStyle)

class TRzCustomBackground : public TGraphicControl {
  DECLARE_CLASS(TRzCustomBackground, TGraphicControl)
public:
  explicit TRzCustomBackground(TComponent* owner);
  ~TRzCustomBackground() override;

  bool Active() const { return FActive; }
  virtual void SetActive(bool v) { SetAndUpdate(FActive, v); }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle v) { SetAndUpdate(FFrameStyle, v); }
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor v) { SetAndUpdate(FFrameColor, v); }
  TColor GradientColorStart() const { return FGradientColorStart; }
  virtual void SetGradientColorStart(TColor value);
  TColor GradientColorStop() const { return FGradientColorStop; }
  virtual void SetGradientColorStop(TColor value);
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  virtual void SetGradientDirection(TGradientDirection v) { SetAndUpdate(FGradientDirection, v); }
  int GradientSmoothFactor() const { return FGradientSmoothFactor; }
  virtual void SetGradientSmoothFactor(int v) { SetAndUpdate(FGradientSmoothFactor, std::clamp(v, 1, 8)); }
  bool ShowGradient() const { return FShowGradient; }
  virtual void SetShowGradient(bool value);
  TPicture* Image() const { return FImage.get(); }
  virtual void SetImage(TPicture* value);
  bool ShowImage() const { return FShowImage; }
  virtual void SetShowImage(bool v) { SetAndUpdate(FShowImage, v); }
  TImageStyle ImageStyle() const { return FImageStyle; }
  virtual void SetImageStyle(TImageStyle value);
  TPicture* Texture() const { return FTexture.get(); }
  virtual void SetTexture(TPicture* value);
  bool ShowTexture() const { return FShowTexture; }
  virtual void SetShowTexture(bool value);
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}

  virtual void UpdateBackground();
  // On a multiple-document parent form the background covers the whole
  // client area (it is always client-aligned there) and paints the form's
  // client window, which hosts the documents, whenever that window erases
  // its background: the control takes over the client window's procedure
  // once loaded (at once when placed there at run time) and gives it back
  // when destroyed.
  void SetParent(TWinControl* value) override;
  bool OnDocumentParent() const { return FHooked; }
  // The client window taken over, or nullptr.
  HWND ClientWindow() const;
  // Kept at alClient on a document parent form.
  TAlign Align() const { return TGraphicControl::Align(); }
  void SetAlign(TAlign value);
  // A change repaints the background (of the client window when taken over).
  bool Visible() const { return TGraphicControl::Visible(); }
  void SetVisible(bool value);
  void Loaded() override;
  // The layers composed at the control's size (at least 5 x 5).
  void Compose(TCanvas* canvas);
  static TRect FillTarget(int pictureWidth, int pictureHeight, int width, int height);

protected:
  void Paint() override;
  virtual void PaintGradientLayer(TCanvas* canvas);
  virtual void PaintImageLayer(TCanvas* canvas, TPicture* picture);
  virtual void PaintTextureLayer(TCanvas* canvas, TPicture* picture);
  template <class V>
  void SetAndUpdate(V& field, V value) {
    if (field == value) return;
    field = value;
    UpdateBackground();
  }

private:
  int FrameOffset() const;
  void HookClientWindow();
  void ClientWndProc(TMessage& m);
  void EraseClientBackground(HDC dc);
  std::unique_ptr<TWindowHook> FClientHook;
  bool FActive = true;
  TFrameStyle FFrameStyle = fsNone;
  TColor FFrameColor = clBtnShadow;
  TColor FGradientColorStart = clHotLight;
  TColor FGradientColorStop = clActiveCaption;
  TColor FStartRGB;
  TColor FStopRGB;
  TGradientDirection FGradientDirection = gdHorizontalEnd;
  int FGradientSmoothFactor = 1;
  bool FShowGradient = true;
  std::unique_ptr<TPicture> FImage;
  bool FShowImage = false;
  TImageStyle FImageStyle = isCenter;
  std::unique_ptr<TPicture> FTexture;
  bool FShowTexture = false;
  bool FHooked = false;
};

class TRzBackground : public TRzCustomBackground {
  DECLARE_CLASS(TRzBackground, TRzCustomBackground)
public:
  explicit TRzBackground(TComponent* owner) : TRzCustomBackground(owner) {}
};

}  // namespace tarnel::controls
