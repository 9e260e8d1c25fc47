// The buttons of drop-down editors: what one button is, where the buttons
// of an editor lie, and how one is painted.
#pragma once

#include <array>
#include <cstdint>

#include "inplace/core/editviewdata.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

class TBitmap;

namespace tarnel::inplace {

enum TdxEditButtonKind : uint8_t { bkEllipsis, bkDown, bkGlyph };
DECLARE_ENUM_INFO(TdxEditButtonKind)

// No editor shows more buttons.
constexpr int dxMaxEditButtons = 8;

struct TdxEditButtonInfo {
  TBitmap* Glyph = nullptr;
  int Index = 0;  // the button's number among the visible buttons
  TdxEditButtonKind Kind = bkEllipsis;
  bool LeftAlignment = false;
  int Width = 0;
};
using TdxEditButtonInfos = std::array<TdxEditButtonInfo, dxMaxEditButtons>;

// The rectangle of each of the first `count` buttons inside the border of
// `drawInfo`: left-aligned ones take the leftmost pixels that remain,
// right-aligned ones the rightmost, walking from the last button to the first.
void dxCalcEditButtonRects(const TdxEditDrawInfo& drawInfo, const TdxEditButtonInfos& buttons, int count,
                           std::array<TRect, dxMaxEditButtons>& rects);

// Paints one button: frame by style (btsSimple drawn flat while hot or
// pressed), then three dots, a down triangle or the glyph; greyed twice
// when disabled.
void dxDrawEditButton(HDC dc, TRect r, bool pressed, bool transparent, bool hot, const TdxEditButtonInfo& button,
                      TdxEditButtonViewStyle style, HBRUSH brush, bool enabled);

}  // namespace tarnel::inplace
