// Metafiles: recorded drawing (an enhanced metafile handle) that plays
// back stretched into any rectangle, read from and written as .emf files
// or placeable .wmf files, and the canvas that records one.
#pragma once

#include <string>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"

class TMetafile : public TGraphic {
  DECLARE_CLASS(TMetafile, TGraphic)
public:
  TMetafile();
  ~TMetafile() override;
  void Assign(TPersistent* source) override;

  bool Empty() const override { return FHandle == nullptr; }
  // In screen pixels, from the size in hundredths of a millimetre.
  int Width() const override;
  int Height() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  int MMWidth() const { return FMMWidth; }
  int MMHeight() const { return FMMHeight; }
  void SetMMWidth(int value);
  void SetMMHeight(int value);
  // Written as .emf (true) or as a placeable .wmf (false).
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool value);

  HENHMETAFILE Handle() const { return FHandle; }
  // Adopts an enhanced metafile; its frame gives the size.
  void SetHandle(HENHMETAFILE value);
  HENHMETAFILE ReleaseHandle();
  void Clear();

  // Takes either file kind, whatever Enhanced says, and sets Enhanced.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette) override;
  void SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) override;

protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;

private:
  void Replace(HENHMETAFILE handle);

  HENHMETAFILE FHandle = nullptr;
  int FMMWidth = 0;
  int FMMHeight = 0;
  bool FEnhanced = true;
};

// Records drawing into a metafile: the metafile takes the recording when
// the canvas is freed. The frame is the metafile's size when it has one.
class TMetafileCanvas : public TCanvas {
  DECLARE_CLASS(TMetafileCanvas, TCanvas)
public:
  // `referenceDevice` (nullptr: the screen) gives the resolution.
  TMetafileCanvas(TMetafile* metafile, HDC referenceDevice, const std::string& description = {});
  ~TMetafileCanvas() override;

private:
  TMetafile* FMetafile;
};
