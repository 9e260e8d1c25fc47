// The drawing routines the label, the progress and track bars and the
// colour combo share: rectangle arithmetic, draw-text flags, the colour box,
// two-colour frames, the arrow thumbs of the track bar, the focus rectangle
// of these editors, the parent's background under a transparent editor and
// fonts turned by an angle.
#pragma once

#include <cstdint>
#include <memory>

#include "editors/properties/editproperties.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/alignment.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/sets.h"
#include "editors_ext/namespace.h"

class TCanvas;
class TFont;

namespace tarnel::editors {
class TcxCustomEdit;
class TcxCustomEditViewData;
class TcxCustomTextEditViewInfo;
}

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors_ext {

enum TcxTrackBarOrientation : uint8_t { tboHorizontal, tboVertical };
DECLARE_ENUM_INFO(TcxTrackBarOrientation)
enum TcxDefaultColorStyle : uint8_t { cxdcClear, cxdcColor, cxdcHatched, cxdcText, cxdcCustom };
DECLARE_ENUM_INFO(TcxDefaultColorStyle)

// Adds each amount to the matching side.
void cxExtendRect(TRect& r, int left, int top, int right, int bottom);
int cxRectWidth(const TRect& r);
int cxRectHeight(const TRect& r);
// DrawText flags: `flags` plus the alignments (left 0, right 2, centre 1;
// top 0, bottom 8, centre 4), end ellipsis, word break, and with a tab
// width above 0 expanded tabs at tab stops.
uint32_t cxPrepareTextFlags(uint32_t flags, TAlignment horz, TcxEditVertAlignment vert, bool endEllipsis,
                            bool wordBreak, int tabWidth);
// A ring in the background colour, a ring in the frame colour, then the
// rest filled by style; nothing for an empty rectangle.
void cxDrawColorBox(TcxCanvas* canvas, const TRect& r, TColor frameColor, TColor color, TColor backgroundColor,
                    TcxDefaultColorStyle style);
// Left and top lines in the first colour, right and bottom in the second;
// `inner` is r moved in by one on each side.
void cxDrawTwoColorFrame(TcxCanvas* canvas, const TRect& r, TColor leftTopColor, TRect& inner,
                         TColor rightBottomColor);
// An arrow-shaped thumb pointing right (vertical bar) or down (horizontal).
void cxDrawBottomRightThumb(TcxCanvas* canvas, const TRect& r, TcxTrackBarOrientation orientation, TColor color,
                            TcxLookAndFeelKind kind, int thumbLength);
// The mirror image: pointing left (vertical bar) or up (horizontal).
void cxDrawTopLeftThumb(TcxCanvas* canvas, const TRect& r, TcxTrackBarOrientation orientation, TColor color,
                        TcxLookAndFeelKind kind, int thumbLength);
// The focus rectangle of a stand-alone focused label or bar: the text
// rectangle grown by one; empty for an empty text, untouched in place or
// without the focus.
void cxCalculateEditFocusRect(TcxCustomEditViewData* viewData, TcxCustomTextEditViewInfo* viewInfo,
                              TRect& focusRect);
// Paints the parent's background (its erase and its windowless children)
// under `edit` into `dc`, whose origin is at `offset` in the editor's
// client area. Nothing without a parent or when not transparent. No pixel
// of the screen is read: what the parent paints is what shows through.
void cxDrawParentBackground(TcxCustomEdit* edit, HDC dc, bool transparent, TPoint offset = {0, 0});
// Fills `bitmapCanvas` over `r` with `color`, or, when transparent, with
// what shows through the editor there: the parent's own painting for a
// stand-alone editor, what `target` holds at `where` in place. `where` is
// the place of `r` on the editor (or in the target).
void cxPaintBackdrop(TCanvas* bitmapCanvas, const TRect& r, TColor color, bool transparent, TcxCustomEdit* edit,
                     TcxCanvas* target, const TRect& where);
// Channel by channel from `from` towards `to` by step / steps.
TColor cxBlendColor(TColor from, TColor to, int step, int steps);
// Whether `font` is an outline font (one that can be turned and stroked).
bool cxIsTrueTypeFont(TFont* font);
// A copy of `font` whose text runs at `tenths` of a degree counter-clockwise.
std::unique_ptr<TFont> cxCreateRotatedFont(TFont* font, int tenths);

}  // namespace tarnel::editors_ext
