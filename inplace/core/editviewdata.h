// The paint snapshot of an in-place editor and the border geometry drawn
// from it, so that inactive cells look like the editor that opens on them.
#pragma once

#include <cstdint>

#include "inplace/styles/stylecontroller.h"
#include "platform/classes/alignment.h"
#include "platform/controls/control.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/variant.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

class TBitmap;

namespace tarnel::inplace {

// Made for one paint or measurement and freed after it.
class TdxEditViewData : public TObject {
  DECLARE_CLASS(TdxEditViewData, TObject)
public:
  bool Enabled = false;
  bool Focused = false;
  bool Hot = false;
  TColor BorderColor = clWindowFrame;
  TdxEditBorderStyle BorderStyle = xbs3D;
  TdxEditButtonViewStyle ButtonStyle = bts3D;
  bool ButtonsTransparent = false;
  bool StandaloneLook = false;
  TdxEditEdges Edges = dxAllEditEdges;
  bool Shadow = false;
  bool KeepBkMode = false;
  bool Transparent = false;
  TRect TextOffsets;
  TRect ViewBounds;
  TAlignment Alignment = taLeftJustify;
  // 0 single line at the top, 1 centred, 2 at the bottom, 3 word-wrapped.
  uint8_t VertPlacement = 0;
  HBRUSH Brush = nullptr;
  COLORREF BkColor = 0;
  HFONT Font = nullptr;
  COLORREF TextColor = 0;
  bool HasEditWindow = false;
  Variant Value;
  // Characters of the value drawn, in their place in the whole value (a
  // highlighted start drawn over the cell); 0 draws the value whole.
  int ValueLength = 0;
  TBitmap* ScratchBitmap = nullptr;  // lent by the container
  bool MeasureOnly = false;
  int LineCount = 0;
  int LineHeight = 0;
  int TextHeight = 0;
  TCursor Cursor = crDefault;
};

// The border geometry of one view data.
struct TdxEditDrawInfo {
  int BorderWidth = 0;
  int ShadowSize = 0;
  TRect Bounds;
  TRect ClientRect;
  bool EdgeLeft = false, EdgeTop = false, EdgeRight = false, EdgeBottom = false;
  TRect BorderRect;
  TRect ShadowRect;
};

// A border style as drawn while hot with hot tracking on.
TdxEditBorderStyle dxHotBorderStyle(TdxEditBorderStyle style);
// The button look btsDefault stands for under a border style.
TdxEditButtonViewStyle dxDefaultButtonStyle(TdxEditBorderStyle style);
// The border width a style draws: 0 for none, 1 single, 2 otherwise.
int dxEditBorderWidth(TdxEditBorderStyle style);

}  // namespace tarnel::inplace
