// The shared bitmaps of the painters: the five row-indicator images, the
// two checkered scroll-bar track patterns, and a cache of radio-button
// images recoloured for every painter style, state and check state, which
// a hidden listener empties when the system colours change.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TBitmap;
class TBrush;
class TCustomImageList;

namespace tarnel::lookandfeel {

class TcxCanvas;

// The indicator images ("CX_ARROWBITMAP" ... "CX_MULTIARROWBITMAP"), made
// at start-up; image k - 1 is the indicator of kind k.
TCustomImageList* cxIndicatorImages();
// Index 0 the normal track pattern, 1 the pressed one (8 x 8 each).
TBitmap* cxScrollBarPatterns(int index);
// A pattern brush of each of the two, made again with them: painting a
// track with it copies no bitmap.
TBrush* cxScrollBarPatternBrush(int index);
// Creates the patterns when missing, then repaints them from the current
// system colours.
void cxRefreshScrollBarPatterns();

// The radio-button images: 48 of them (focused x 24 + painter style x 8 +
// checked x 4 + state - 1) painted from a class map measured once from the
// system's radio glyph.
class TcxRadioButtonImageList : public TObject {
  DECLARE_CLASS(TcxRadioButtonImageList, TObject)
public:
  TcxRadioButtonImageList();
  ~TcxRadioButtonImageList() override;
  // Fills the cache when it is empty; nothing when it holds images.
  void BuildImages(bool highlightRing);
  // clDefault draws through the mask; other colours draw over that colour.
  void DrawImage(TcxCanvas* canvas, int index, TColor backgroundColor, int left, int top);
  void Reset();
  int Count() const;
  TSize GlyphSize() const;

private:
  std::unique_ptr<TCustomImageList> FImages;
  std::unique_ptr<TBitmap> FWorkBitmap;
  std::unique_ptr<TBitmap> FMask;
};

// The shared cache, made on first use (with the colour listener).
TcxRadioButtonImageList* cxGetRadioButtonImageList();
// The listener's window (nullptr before the cache exists); tests send it
// CM_SYSCOLORCHANGE as the platform does.
HWND cxSysColorChangeListenerWindow();

void cxInitializePainterImages();
void cxFinalizePainterImages();

}  // namespace tarnel::lookandfeel
