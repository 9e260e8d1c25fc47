// GIF pictures: a graphic of the picture framework holding one or more
// frames, each with its LZW data as the file stores it, its colour table,
// its extensions and a bitmap decoded on demand.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/graphic.h"

class TBitmap;
class TStringList;
class TStrings;

namespace tarnel::controls {

class TGIFImage;

// A colour table as the file stores it: Count entries of R, G, B.
struct TGIFColorTable {
  int Count = 0;
  std::array<uint8_t, 256 * 3> Colors{};
};

// Image-level data that assigned images share.
class TGIFData : public TSharedImage {
  DECLARE_CLASS(TGIFData, TSharedImage)
public:
  TGIFData();
  std::unique_ptr<TStringList> Comment;
  uint8_t AspectRatio = 0;
  uint8_t BitsPerPixel = 0;
  uint8_t ColorResBits = 0;
  TGIFColorTable ColorMap;

protected:
  ~TGIFData() override;
  void FreeHandle() override;
};

// Frame data that assigned frames share: the minimum-code-size byte and
// the data sub-blocks with their terminator, exactly as read or encoded.
class TGIFItem : public TSharedImage {
  DECLARE_CLASS(TGIFItem, TSharedImage)
public:
  TGIFItem() = default;
  std::vector<uint8_t> ImageData;
  bool HasData = false;  // a data stream exists (it may still be empty)
  int Width = 0;
  int Height = 0;
  uint8_t Packed = 0;
  uint8_t BitsPerPixel = 0;
  TGIFColorTable ColorMap;

protected:
  ~TGIFItem() override = default;
  void FreeHandle() override;
};

enum class TGIFExtensionType : uint8_t { GraphicControl, PlainText, Application, Comment };

// One extension block: the fixed header bytes as the file stores them
// (byte 0 the block size) and the data sub-blocks as lines.
class TExtension : public TPersistent {
  DECLARE_CLASS(TExtension, TPersistent)
public:
  TExtension();
  ~TExtension() override;
  void Assign(TPersistent* source) override;

  TGIFExtensionType ExtType = TGIFExtensionType::GraphicControl;
  std::unique_ptr<TStringList> Data;  // nullptr when it has no lines
  std::array<uint8_t, 13> Header{};

  // The label byte of an extension type.
  static uint8_t Label(TGIFExtensionType type);
};

using TExtensionList = std::vector<std::unique_ptr<TExtension>>;

class TGIFFrame : public TPersistent {
  DECLARE_CLASS(TGIFFrame, TPersistent)
public:
  explicit TGIFFrame(TGIFImage* owner);
  ~TGIFFrame() override;
  void Assign(TPersistent* source) override;

  TGIFImage* Owner() const { return FOwner; }
  // The frame decoded on first use; raises EInvalidGraphicOperation when
  // the data cannot be decoded.
  TBitmap* Bitmap();
  bool HasBitmap() const;
  int Width();
  int Height();
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  void SetOrigin(int left, int top);
  bool Interlaced() const { return FInterlaced; }
  bool Corrupted() const { return FCorrupted; }
  bool GrayScale() const { return FGrayScale; }
  void SetGrayScale(bool value) { FGrayScale = value; }
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor value) { FTransparentColor = value; }
  // Milliseconds.
  uint16_t AnimateInterval() const { return FDelay; }
  void SetAnimateInterval(uint16_t value) { FDelay = value; }
  uint8_t DisposalMethod() const { return FDisposal; }
  void SetDisposalMethod(uint8_t value) { FDisposal = static_cast<uint8_t>(value & 7); }
  bool LocalColors() const { return FLocalColors; }
  const TGIFItem& ItemData() const { return *FImage; }
  const TExtensionList& Extensions() const { return FExtensions; }
  // The lines of the last comment extension (made when missing).
  TStrings* Comment();
  void SetComment(TStrings* value);

  // Reading: the image descriptor, local table and data sub-blocks.
  void ReadImage(const uint8_t*& pos, const uint8_t* end);
  // Writes the frame's bitmap as a DIB file image decoded from the LZW data.
  void DecodeToDIB(std::vector<uint8_t>& dib);
  // Draws the frame stretched into `rect`, leaving out the transparent
  // colour when asked to.
  void Draw(TCanvas& canvas, const TRect& rect, bool transparent);

private:
  friend class TGIFImage;
  void NewImage();
  void EncodeBitmap();
  void EncodeDIB(const std::vector<uint8_t>& dib);
  void UpdateExtensions();
  void SetExtensions(TExtensionList extensions);
  void AssignTo(TPersistent* dest) override;

  TGIFImage* FOwner;
  std::unique_ptr<TBitmap> FBitmap;
  TGIFItem* FImage = nullptr;
  TExtensionList FExtensions;
  int FLeft = 0;
  int FTop = 0;
  bool FInterlaced = false;
  bool FCorrupted = false;
  bool FGrayScale = false;
  TColor FTransparentColor = 0x1FFFFFFF;  // clNone
  uint16_t FDelay = 0;
  uint8_t FDisposal = 0;
  bool FLocalColors = false;
};

// A GIF picture, possibly animated. Malformed data raises
// EInvalidGraphicOperation with a message naming what is wrong; sizes and
// counts are checked against the bytes present, and a decoded frame may
// hold at most MaxGIFPixels pixels.
class TGIFImage : public TGraphic {
  DECLARE_CLASS(TGIFImage, TGraphic)
public:
  TGIFImage();
  ~TGIFImage() override;
  void Assign(TPersistent* source) override;
  void Clear();

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  bool Transparent() const override;
  HPALETTE Palette() override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;
  void LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette) override;
  void SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) override;
  bool Equals(TGraphic* other) override;

  // Reads `size` bytes of GIF data (decoding frame 0 when asked to).
  void ReadGIF(const uint8_t* data, size_t size, bool decodeFirst);
  void ReadGIFStream(int64_t size, TStream& stream, bool decodeFirst);
  // The whole file; with `withSize` preceded by its size as a 32-bit number.
  void WriteGIF(TStream& stream, bool withSize);

  // Appends a frame made from `graphic`, makes it current; its index.
  virtual int AppendFrame(TGraphic* graphic);
  int FrameCount() const { return static_cast<int>(FFrames.size()); }
  TGIFFrame* Frames(int index) const { return FFrames.at(static_cast<size_t>(index)).get(); }
  int FrameIndex() const { return FFrameIndex; }
  void SetFrameIndex(int value);
  // The current frame's bitmap (frame 0 when the index is out of range);
  // an image without frames first gets one empty frame.
  TBitmap* Bitmap();

  // 0 unknown, 1 "87a", 2 "89a".
  uint8_t Version() const { return FVersion; }
  int ScreenWidth() const { return FScreenWidth; }
  int ScreenHeight() const { return FScreenHeight; }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value) { FBackgroundColor = value; }
  bool Looping() const { return FLooping; }
  void SetLooping(bool value) { FLooping = value; }
  uint16_t RepeatCount() const { return FRepeatCount; }
  void SetRepeatCount(uint16_t value) { FRepeatCount = value; }
  bool Corrupted() const { return FCorrupted; }
  TStrings* Comment();
  const TGIFData& ImageData() const { return *FData; }

  static constexpr int64_t MaxGIFPixels = int64_t(1) << 24;

protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void AssignTo(TPersistent* dest) override;

private:
  friend class TGIFFrame;
  void NewImage();
  void UpdateScreenSize();
  void FreeFrames();
  void ProgressFromFrame(TProgressStage stage, uint8_t percent, const std::string& msg);

  TGIFData* FData = nullptr;
  uint8_t FVersion = 0;
  std::vector<std::unique_ptr<TGIFFrame>> FFrames;
  int FFrameIndex = -1;
  int FScreenWidth = 0;
  int FScreenHeight = 0;
  TColor FBackgroundColor = 0x1FFFFFFF;
  bool FLooping = false;
  bool FCorrupted = false;
  uint16_t FRepeatCount = 1;
};

// --- Support operations -------------------------------------------------------

// 2, 4, ..., 256 colours to 1..8 bits; other counts raise
// EInvalidGraphicOperation "Wrong number of colors; must be a power of 2".
int ColorCountToBits(int count);
TColor TableEntryToColor(const TGIFColorTable& table, int index);
// A 1024-byte palette: 0x80 bytes, then blue, green, red, 0 per entry.
std::array<uint8_t, 1024> TableToRGBQuads(const TGIFColorTable& table);
// The next row of an interlaced image (pass advances through the four passes).
int NextInterlacedRow(int row, int height, int& pass);

// Off: a truncated frame fails to load instead of loading as far as it goes.
bool GIFTolerance();
void SetGIFTolerance(bool value);
// The colour reduction used for frames made from true-colour bitmaps.
int GIFDefaultReduction();
void SetGIFDefaultReduction(int method);

// The clipboard format "GIF Image" (0 before start-up registered it).
unsigned CF_GIF();
// Start-up: registers the clipboard format, the classes and the file
// extension; shut-down takes them back.
void RegisterGIFImage();
void UnregisterGIFImage();

}  // namespace tarnel::controls
