// Images: a windowless control that shows a picture at its own size,
// centred, or stretched (keeping the proportions if asked), optionally
// transparent, and whose canvas draws into the picture's bitmap.
#pragma once

#include <memory>

#include "platform/controls/control.h"
#include "platform/graphics/graphic.h"

class TPicture;
class TGraphic;

class TImage : public TGraphicControl {
  DECLARE_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture.get(); }
  // Copies the picture.
  void SetPicture(TPicture* value);
  // The canvas of the picture's bitmap (an empty picture gets one of the
  // image's size). Raises EInvalidOperation "Can only modify an image if
  // it contains a bitmap" for another kind of graphic.
  TCanvas* Canvas();
  // With AutoSize the image takes the picture's size when the picture changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  // Where the picture is drawn, in client coordinates.
  TRect DestRect();

  TProgressEvent OnProgress;

protected:
  void Paint() override;
  virtual void PictureChanged(TObject* sender);

private:
  std::unique_ptr<TPicture> FPicture;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FStretch = false;
  bool FTransparent = false;
  bool FDrawing = false;
};
