// Painting an editor from its view info: background, border and buttons
// in the classic looks and with visual styles, and the small drawing
// primitives editors share. Every fill goes through the solid brush cache.
#pragma once

#include <vector>

#include "editors/styles/editstyle.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

class TBitmap;
class TCustomImageList;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

class TcxCustomEditViewInfo;
class TcxEditButtonViewInfo;

// nativeContentKind: which area a themed frame leaves uncovered (0 the
// theme's content rectangle, 1 the bounds less 3 up to the client's right,
// 2 the client rectangle).
void cxDrawCustomEdit(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, bool drawBackground,
                      int nativeContentKind);
void cxDrawEditButtonBorder(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, int buttonVisibleIndex,
                            const TRect& r, TcxEditButtonStyle buttonStyle);
void cxDrawEditButtonContent(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, int buttonVisibleIndex,
                             TColor brushColor, TColor penColor, TRect r);
// extraCount + 1 triangles of `size` lines each, one after another in the
// pointing direction, centred in r (one pixel right and down when pressed).
void cxDrawArrow(TcxCanvas* canvas, int size, const TRect& r, TColor color, bool pressed, int extraCount,
                 TcxArrowDirection direction);
// segmentCount segments through points[0..segmentCount], end points drawn.
void cxDrawPolyline(TcxCanvas* canvas, const std::vector<TPoint>& points, int segmentCount, bool useBrush,
                    TColor color);
void cxDrawGlyph(TcxCanvas* canvas, int x, int y, TBitmap* glyph, TColor brushColor, bool enabled);
// An image of the list drawn at r's top-left through `bitmap` (or a
// temporary bitmap of the list's size filled with the background colour).
void cxDrawEditImage(TcxCanvas* canvas, TCustomImageList* images, int imageIndex, TBitmap* bitmap,
                     TColor backgroundColor, bool enabled, const TRect& r);
// One-pixel strips on the given sides of r: left and top in one colour,
// right and bottom in the other.
void cxDrawBorders(TcxCanvas* canvas, const TRect& r, TColor leftTop, TColor rightBottom,
                   TcxBorders sides = cxBordersAll);
// The face of an ultra-flat button by its state: the button face when
// disabled or normal, the editor's background when transparent, the
// pressed and hot blend colours.
TColor cxGetUltraFlatButtonFace(TcxCustomEditViewInfo* viewInfo, TcxEditButtonViewInfo* button);
void cxFillFrame(TcxCanvas* canvas, const TRect& outer, const TRect& inner, HBRUSH brush);
void cxFillRect(HDC dc, const TRect& r, HBRUSH brush);
// A fill in one solid colour (system colours looked up).
void cxFillSolidRect(HDC dc, const TRect& r, TColor color);
// A fill in a colour through the brush cache.
void cxFillColor(TcxCanvas* canvas, const TRect& r, TColor color);
bool cxIsNativePainting(bool nativeStyle, int themeKind);
// Centres `size` in r; an odd leftover moves the position one pixel right
// (down) when pressed.
TPoint cxCenterRect(const TRect& r, const TSize& size, bool pressed);
// Width and height of an arrow that fits `size`.
TSize cxGetArrowSize(const TSize& size, TcxArrowDirection direction);
void cxSetEditWindowRegion(TcxCustomEditViewInfo* viewInfo, HWND window);

}  // namespace tarnel::editors
