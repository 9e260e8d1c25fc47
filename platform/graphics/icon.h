// Icons: an icon handle, read from and written as .ico files.
#pragma once

#include <string>

#include "platform/graphics/graphic.h"

// Always drawn transparently. Loading picks the image of the system's
// icon size with the most colours (else the largest); saving writes the
// file that was loaded, byte for byte, or one image made from the handle.
class TIcon : public TGraphic {
  DECLARE_CLASS(TIcon, TGraphic)
public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* source) override;

  bool Empty() const override { return FHandle == nullptr; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // An icon keeps its size: these raise EInvalidGraphicOperation.
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  HICON Handle() const { return FHandle; }
  // Adopts an icon handle.
  void SetHandle(HICON value);
  HICON ReleaseHandle();

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;

private:
  void Replace(HICON handle, std::string file);

  HICON FHandle = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  // The .ico file the icon was read from, if it was.
  std::string FFile;
};
