// Drawing and measuring one cell's text with a single flag word, the way
// the in-place editors and the tree list draw inactive cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "platform/graphics/textadvances.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// The flag word of dxDrawText. Bits 0-1 hold the horizontal alignment and
// bits 2-4 the vertical placement; the others are single switches.
namespace dxDrawTextFlags {
constexpr uint16_t AlignLeft = 0;
constexpr uint16_t AlignCenter = 1;
constexpr uint16_t AlignRight = 2;
constexpr uint16_t AlignMask = 3;
constexpr uint16_t VertTop = 0;       // single line at the top
constexpr uint16_t VertCenter = 4;    // single line, centred
constexpr uint16_t VertBottom = 8;    // single line at the bottom
constexpr uint16_t WordWrap = 16;     // word-wrapped from the top
constexpr uint16_t VertMask = 28;
constexpr uint16_t StateSet = 0x20;  // font and colours already set on the context: neither set nor put back
constexpr uint16_t EndEllipsis = 0x100;
constexpr uint16_t PathEllipsis = 0x200;
constexpr uint16_t FocusRect = 0x400;
constexpr uint16_t FocusRectOnText = 0x800;  // hugs the text; none for empty text
constexpr uint16_t Transparent = 0x1000;      // no background fill
constexpr uint16_t Prefix = 0x2000;           // '&' marks the next character
constexpr uint16_t MeasureOnly = 0x4000;      // nothing drawn; the height needed returned
constexpr uint16_t KeepBkMode = 0x8000;       // leave the background mode as it is
} // namespace dxDrawTextFlags

// Draws `text` in `textRect` inside `cellRect`, or measures it. A single
// line that needs no ellipsis goes through ExtTextOut, clipped to the cell
// and narrowed to the text's own width (`textRect` comes back narrowed);
// everything else through DrawText. Unless transparent, the cell outside
// the text gets `brush` (or the background colour under the text).
// Measuring returns the height the cell needs (cell height minus text
// rectangle height plus the text's height) and stores the line height in
// *lineHeight when given; drawing returns 0. The font, colours and
// background mode of `dc` are restored.
int dxDrawText(HDC dc, std::string_view text, int* lineHeight, COLORREF textColor, COLORREF bkColor, HFONT font,
               HBRUSH brush, uint16_t flags, TRect& textRect, const TRect& cellRect);
// The same, drawing only the first `length` characters (all of them when
// `length` is 0 or beyond the text) at the place they have in the whole
// text, so that a part drawn in other colours lies over its characters.
// Measuring and the focus rectangle still go by the whole text.
int dxDrawText(HDC dc, std::string_view text, int length, int* lineHeight, COLORREF textColor, COLORREF bkColor,
               HFONT font, HBRUSH brush, uint16_t flags, TRect& textRect, const TRect& cellRect);
// The same, measuring with `advances` (of `font` on `dc`) where they serve.
int dxDrawText(HDC dc, std::string_view text, int length, int* lineHeight, COLORREF textColor, COLORREF bkColor,
               HFONT font, HBRUSH brush, uint16_t flags, TRect& textRect, const TRect& cellRect,
               TTextAdvances* advances);

}  // namespace tarnel::inplace
