// Pictures of any kind: the abstract graphic that a canvas draws and a
// picture holds, with its streaming, file and clipboard forms.
#pragma once

#include <cstdint>
#include <string>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TCanvas;
class TStream;
class TFiler;

// A class reference to a TGraphic descendant.
using TGraphicClass = TClass;

// Where a long operation (decoding a picture) stands, for progress events.
enum TProgressStage : uint8_t { psStarting, psRunning, psEnding };
DECLARE_ENUM_INFO(TProgressStage)
// Sender, stage, per cent done, whether the picture should be redrawn now,
// the part that changed, and a message (empty, or what went wrong).
using TProgressEvent = TEventHandler<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone,
                                          bool RedrawNow, const TRect& R, const std::string& Msg)>;

// Image data that several graphics share: counted references, freed with
// the last one. Descendants free their handles in FreeHandle.
class TSharedImage : public TObject {
  DECLARE_CLASS(TSharedImage, TObject)
public:
  TSharedImage() = default;
  int RefCount() const { return FRefCount; }
  void Reference() { ++FRefCount; }
  // Drops one reference; the last one frees the handles and the object.
  void Release();

protected:
  ~TSharedImage() override;
  virtual void FreeHandle() = 0;

private:
  int FRefCount = 0;
};

// A picture that can draw itself on a canvas and be read from and written
// to streams and files: the base of bitmaps, icons, metafiles and the image
// formats registered with TPicture. Every change fires OnChange once.
class TGraphic : public TPersistent {
  DECLARE_CLASS(TGraphic, TPersistent)
public:
  TGraphic();
  ~TGraphic() override;
  TGraphic(const TGraphic&) = delete;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  // Drawn with the pixels of the transparent colour (or the mask) left out.
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);
  // Set by every change, cleared by the owner of the graphic when it saved it.
  bool Modified() const { return FModified; }
  void SetModified(bool value);
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}

  // The graphic's file format, from the stream's current position.
  // Malformed data raises EInvalidGraphic naming what is wrong.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);
  // Clipboard forms: `data` is the clipboard handle of `format`.
  virtual void LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette);
  virtual void SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette);
  // Same class and the same saved bytes.
  virtual bool Equals(TGraphic* other);

  // Streams itself as the binary property "Data".
  void DefineProperties(TFiler& filer) override;
  // The bytes of "Data" (and of a picture's "Data" after the class name).
  virtual void ReadData(TStream& stream);
  virtual void WriteData(TStream& stream);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  friend class TCanvas;
  // Reports progress through OnProgress.
  virtual void Progress(TObject* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                        const TRect& r, const std::string& msg);
  // Draws the graphic stretched into `rect`.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  virtual void Changed();
  // Renders into a bitmap: the conversion TBitmap.Assign uses for other graphics.
  void AssignTo(TPersistent* dest) override;

  bool FTransparent = false;

private:
  bool FModified = false;
};
