// Free routines the bars, menus, item controls and painters share: text
// and name helpers, arrows, gradients, tiles, the dither brush, clip-region
// saving, window lookups and the monitor work area.
#pragma once

#include <string>

#include "bars/items/baritem.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TCanvas;
class TBitmap;
class TCustomImageList;

namespace tarnel::bars {

class TdxBarManager;

// --- Text, names, values -------------------------------------------------------------------
// Without accelerator marks: "&&" leaves one "&", a "&" at the very end stays.
std::string dxBarStripAccelChars(const std::string& text);
// Widths of edit items and of links below 20 become 20.
void dxBarCheckEditWidth(int& width);
TdxBarItemVisible dxBarVisibleToItemVisible(bool visible);
// The class name without its first letter and the smallest number that no
// item of the manager has yet ("dxBarButton1", "dxBarButton2", ...).
std::string dxBarGetUniqueItemName(const TdxBarManager* manager, TClass itemClass);
// The nearest colour the screen can show.
TColor dxBarNearestColor(TColor color);

// --- Drawing -----------------------------------------------------------------------------------
// A menu or drop-down arrow sized from the rectangle: down-pointing ones
// take the width less 8, right-pointing ones the height less 6, at least 3.
void dxBarDrawArrow(HDC dc, const TRect& r, bool down, bool enabled, bool selected, bool flat);
// An arrow of `n` pixels' depth centred in the rectangle; a disabled arrow
// outside the flat styles is etched.
void dxBarDrawArrowOfSize(HDC dc, const TRect& r, bool down, bool enabled, bool selected, bool flat, int n);
// A one-pixel frame in the highlight colour.
void dxBarFrameHighlight(HDC dc, const TRect& r);
// A vertical gradient in 256 bands from the start to the end colour; an
// empty rectangle draws nothing.
void dxBarFillGradient(TCanvas* canvas, const TRect& r, TColor start, TColor end);
// Tiles the bitmap over `r` aligned as if `origin` were the painted area,
// so that parts painted apart continue one pattern. Nothing for an empty
// bitmap or origin.
void dxBarTileBitmap(HDC dc, const TRect& r, const TRect& origin, TBitmap* bitmap);
// The system size grip over what `r` shows already: only the grip's own
// dots are drawn (its button-face background stays transparent).
void dxBarDrawSizeGrip(HDC dc, const TRect& r);
// The header of a top-down 32-bit picture (pixels 0x00RRGGBB, first row
// first) of the size.
BITMAPINFO dxBarTopDownBitmapInfo(int width, int height);
// Fills with the brush (or a solid brush of the colour) without a bitmap,
// else tiles it.
void dxBarFillBackground(HDC dc, const TRect& r, const TRect& origin, TBitmap* bitmap, TColor color,
                         HBRUSH brush = nullptr);
// The 8 x 8 pattern of button highlight with button face on every pixel
// whose row and column have the same parity, shown by buttons held down.
// Rebuilt at start-up and when system colours change.
HBRUSH dxBarDitherBrush();
void dxBarCreateDitherBrush();
void dxBarDeleteDitherBrush();

// --- Clip regions ------------------------------------------------------------------------------
void dxBarSaveClipRegion(HDC dc, HRGN& region, bool& existed);
void dxBarRestoreClipRegion(HDC dc, HRGN region, bool existed);

// --- Windows -----------------------------------------------------------------------------------
// Whether `ancestor` is reached by walking parents from `window` (the
// window itself does not count).
bool dxBarIsParentWindow(HWND window, HWND ancestor);
// The work area of the monitor nearest to the point.
TRect dxBarGetWorkArea(TPoint p);

}  // namespace tarnel::bars
