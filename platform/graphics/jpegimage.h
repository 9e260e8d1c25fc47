// JPEG pictures: the file's bytes as read or last compressed, and the
// pixels they decode to, drawn like a bitmap. Decoding and compressing go
// through the JPEG library the set-up builds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/graphic.h"

class TBitmap;

class TJPEGImage : public TGraphic {
  DECLARE_CLASS(TJPEGImage, TGraphic)
public:
  TJPEGImage();
  ~TJPEGImage() override;

  // Another JPEG image's bytes, or a bitmap compressed at
  // CompressionQuality; nullptr empties the image.
  void Assign(TPersistent* source) override;

  bool Empty() const override { return FData.empty(); }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // The size is the decoded picture's.
  void SetWidth(int) override {}
  void SetHeight(int) override {}

  // 1 to 100; other values raise EInvalidGraphicOperation.
  int CompressionQuality() const { return FCompressionQuality; }
  void SetCompressionQuality(int value);

  // The pixels, decoded when first asked; nullptr for an empty image.
  TBitmap* Bitmap();

  // The rest of the stream is the file. Data that is no JPEG picture, a
  // colour model other than grey, RGB or YCbCr, or a picture past
  // 16384 by 16384 pixels raise EInvalidGraphic and leave the image as it was.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void AssignTo(TPersistent* dest) override;

private:
  void Compress(TBitmap& source);

  std::string FData;
  std::unique_ptr<TBitmap> FBitmap;
  int FWidth = 0;
  int FHeight = 0;
  int FCompressionQuality = 90;
};
