// Bitmaps: pixels in a DIB section (or, on request, a device bitmap) with
// a canvas to draw on, a transparent colour and its mask, BMP files and
// bitmap resources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/graphic.h"

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };
enum TBitmapHandleType : uint8_t { bmDIB, bmDDB };
DECLARE_ENUM_INFO(TPixelFormat)
DECLARE_ENUM_INFO(TTransparentMode)
DECLARE_ENUM_INFO(TBitmapHandleType)

class TBitmap;

// The canvas of a bitmap: a memory device context with the bitmap
// selected, made on first use and freed whenever the bitmap needs
// its handle free (resizing, conversion, handing the handle out).
class TBitmapCanvas : public TCanvas {
  DECLARE_CLASS(TBitmapCanvas, TCanvas)
public:
  explicit TBitmapCanvas(TBitmap* bitmap);
  ~TBitmapCanvas() override;
  // Deselects the bitmap and deletes the device context (unless locked).
  void FreeContext();

protected:
  void CreateHandle() override;

private:
  TBitmap* FBitmap;
  void* FOldBitmap = nullptr;
};

// New bitmaps are 32-bit DIB sections; PixelFormat pfDevice asks for a
// device bitmap instead. Resizing keeps the pixels at the top-left and
// fills new ones with the canvas's brush. Assign copies the pixels.
class TBitmap : public TGraphic {
  DECLARE_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  ~TBitmap() override;
  // Copies a bitmap (nullptr empties this one); other graphics are drawn
  // onto this bitmap at their size.
  void Assign(TPersistent* source) override;

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int value) override { SetSize(value, FHeight); }
  void SetHeight(int value) override { SetSize(FWidth, value); }
  // Negative sizes are refused (EInvalidGraphicOperation).
  void SetSize(int width, int height);

  TCanvas* Canvas();
  // The bitmap handle, free to be selected elsewhere: the canvas lets go of
  // it (unless locked). The bitmap keeps owning it.
  HBITMAP Handle();
  // Adopts a bitmap handle (DIB section or device bitmap).
  void SetHandle(HBITMAP value);
  // Gives the handle up to the caller; the bitmap becomes empty.
  HBITMAP ReleaseHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  TBitmapHandleType HandleType() const;
  void SetHandleType(TBitmapHandleType value);

  // A monochrome bitmap: 1 (white) where the pixel has TransparentColor.
  // Made on first request, dropped when the pixels change.
  HBITMAP MaskHandle();
  void SetMaskHandle(HBITMAP value);
  HBITMAP ReleaseMaskHandle();
  // Turns the bitmap itself into its mask for `transparentColor`.
  void Mask(TColor transparentColor);

  // For bitmaps of 8 bits or fewer: a palette of the colour table, owned.
  HPALETTE Palette() override;
  void SetPalette(HPALETTE value) override;
  HPALETTE ReleasePalette();
  bool IgnorePalette() const { return FIgnorePalette; }
  void SetIgnorePalette(bool value);

  TPixelFormat PixelFormat() const;
  // Converts the pixels: to 1 to 8 bits each pixel takes the nearest colour
  // of the standard colour table of that size.
  void SetPixelFormat(TPixelFormat value);
  // One bit per pixel, black and white.
  bool Monochrome() const;
  // Converting to monochrome keeps white pixels white and turns every
  // other colour black; back to colour gives a 32-bit bitmap.
  void SetMonochrome(bool value);

  // tmAuto: the colour of the bottom-left pixel (white for monochrome).
  TColor TransparentColor() const;
  // clDefault selects tmAuto, any other colour tmFixed.
  void SetTransparentColor(TColor value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);

  // The first byte of pixel row `row` (0 = top) in the DIB section; rows
  // lie bottom-up in memory. Raises EInvalidGraphicOperation for a row
  // out of range.
  void* ScanLine(int row);
  // Bytes from one scan line to the next (rows are padded to 4 bytes).
  int BytesPerScanLine() const;

  // BMP files (and the packed form of bitmap resources).
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // A bitmap resource of a module (nullptr: the program); raises
  // EResNotFound when there is none.
  void LoadFromResourceName(void* instance, const std::string& name);
  void LoadFromResourceID(void* instance, int id);
  void LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette) override;
  void SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) override;
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;

  // Frees what can be made again: the canvas's device context; a device
  // bitmap becomes a DIB section.
  void Dormant();
  void FreeImage();

protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void Changed() override;

private:
  friend class TBitmapCanvas;
  void FreeContext();
  // Lets the canvas free its device context unless some drawing holds it.
  void FreeContextIfUnlocked();
  // Takes a new image handle (owned), dropping the old one and what was
  // derived from it.
  void ReplaceHandle(HBITMAP handle, bool notify = true);
  void Changing();
  void DropMask();
  // A new image of the given size in the current kind and format.
  HBITMAP MakeImage(int width, int height) const;
  // A copy of the pixels in another format (pfDevice: a device bitmap).
  HBITMAP Convert(TPixelFormat format);

  HBITMAP FHandle = nullptr;
  HBITMAP FMaskHandle = nullptr;
  HPALETTE FPalette = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  // The format an empty bitmap takes when it gets a size.
  TPixelFormat FEmptyFormat = pf32bit;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  bool FIgnorePalette = false;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};
