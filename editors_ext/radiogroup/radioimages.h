// The images of the radio buttons that draw themselves without visual
// styles: the radio's measures taken once from the system's own glyphs, a
// map that says which pixel is edge, inside or dot, and a cache of the 48
// images that map gives in the three looks, built on first use and thrown
// away when the system colours change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lookandfeel/painters/lookandfeel.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/object.h"
#include "editors_ext/namespace.h"

class TBitmap;
class TCustomImageList;
struct TMessage;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors_ext {

// The radio's measures: the image size of the system's check-box strip,
// the circle and the dot inside it.
struct TcxRadioMetrics {
  TSize ImageSize;
  TRect Circle;
  TRect Dot;
};

// The pixel codes of the radio map.
enum TcxRadioPixel : uint8_t {
  rpOutside, rpOuterLight, rpOuterDark, rpInnerLight, rpInnerDark, rpInside, rpDot
};

// Rows of circle height, each of circle width.
using TcxRadioPixelMap = std::vector<std::vector<uint8_t>>;

// Measured from the system's glyphs; falls back to a 13-pixel radio when a
// glyph shows nothing.
TcxRadioMetrics cxMeasureRadioMetrics();
// The map of a circle of `circleSize` with the dot at `dot` (relative to
// the circle).
TcxRadioPixelMap cxBuildRadioPixelMap(const TSize& circleSize, const TRect& dot);

// The drawing states of a radio image.
enum TcxRadioImageState : uint8_t { risDisabled, risNormal, risPressed, risHot };

// The theme part of a radio (BP_RADIOBUTTON).
constexpr int cxThemeRadioPart = 2;
// The theme state of a radio: unchecked normal, hot, pressed, disabled are
// 1..4, checked ones 5..8.
constexpr int cxRadioThemeState(bool checked, TcxRadioImageState state) {
  int base = 1;
  switch (state) {
  case risNormal: base = 1; break;
  case risHot: base = 2; break;
  case risPressed: base = 3; break;
  case risDisabled: base = 4; break;
  }
  return checked ? base + 4 : base;
}

// The 48 radio images (focused x 24 + look x 8 + checked x 4 + state).
class TcxRadioImageList : public TObject {
  DECLARE_CLASS(TcxRadioImageList, TObject)
public:
  TcxRadioImageList(const TcxRadioMetrics& metrics, TcxRadioPixelMap map);
  ~TcxRadioImageList() override;
  TcxRadioImageList(const TcxRadioImageList&) = delete;
  TcxRadioImageList& operator=(const TcxRadioImageList&) = delete;

  static int SlotOf(bool focused, TcxLookAndFeelKind kind, bool checked, TcxRadioImageState state);
  // The colours a pixel code takes in a slot (clNone for outside).
  static TColor PixelColor(uint8_t code, TcxLookAndFeelKind kind, bool designing, bool focused, bool checked,
                           TcxRadioImageState state);

  // Builds the slot when needed. Transparent draws through the circle's
  // mask, else over the background colour.
  void Draw(TcxCanvas* canvas, int x, int y, bool transparent, TColor backgroundColor, bool designing,
            bool focused, bool checked, TcxRadioImageState state, TcxLookAndFeelKind kind);
  // Forgets every built image.
  void Reset();
  bool IsBuilt(int slot) const { return FBuilt[slot]; }
  TSize ImageSize() const;
  TCustomImageList* Images() const { return FImages.get(); }

private:
  void BuildImage(int slot, bool designing, bool focused, bool checked, TcxRadioImageState state,
                  TcxLookAndFeelKind kind);

  TcxRadioMetrics FMetrics;
  TcxRadioPixelMap FMap;
  std::unique_ptr<TCustomImageList> FImages;
  std::unique_ptr<TBitmap> FMask;
  bool FBuilt[48] = {};
};

// A hidden window that empties the radio image cache on system colour
// changes.
class TcxRadioButtonColorChangeEventReceiver : public TObject {
  DECLARE_CLASS(TcxRadioButtonColorChangeEventReceiver, TObject)
public:
  TcxRadioButtonColorChangeEventReceiver();
  ~TcxRadioButtonColorChangeEventReceiver() override;
  TcxRadioButtonColorChangeEventReceiver(const TcxRadioButtonColorChangeEventReceiver&) = delete;
  TcxRadioButtonColorChangeEventReceiver& operator=(const TcxRadioButtonColorChangeEventReceiver&) = delete;
  HWND Window() const { return FWindow; }

private:
  void WndProc(TMessage& message);
  HWND FWindow = nullptr;
};

// The shared cache and receiver (nullptr outside the start-up step).
TcxRadioImageList* cxRadioImageList();
TcxRadioButtonColorChangeEventReceiver* cxRadioColorChangeReceiver();
void cxInitializeRadioImages();
void cxFinalizeRadioImages();

}  // namespace tarnel::editors_ext
