// The canvas: drawing on a device context with a font, a pen and a brush.
// The tools are selected into the device context on first need and
// deselected (stock objects back in place) when they change or when the
// canvas lets go of the device context, so that their handles can always
// be deleted. A canvas never owns the device context it is given; classes
// that make their own (bitmap and control canvases) override CreateHandle
// and free it themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"

class TFont;
class TPen;
class TBrush;
class TGraphic;
class TBitmap;

enum TCanvasStateItem : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStateItem>;

// Raster operations for CopyRect and bitmap drawing (the Win32 ROP codes).
using TCopyMode = int32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

enum TFillStyle : uint8_t { fsSurface, fsBorder };

// Drawing on a device context with a font, a pen and a brush that are
// selected lazily, only when a drawing call needs them, and deselected when
// the context is let go, so that no GDI object stays selected into a context
// the canvas does not own. Coordinates are logical units of the context.
class TCanvas : public TPersistent {
  DECLARE_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;

  // --- The device context ----------------------------------------------------------
  // Makes one through CreateHandle when there is none; raises
  // EInvalidOperation "Canvas does not allow drawing" when none can be had.
  HDC Handle();
  // Lets go of the current device context (tools deselected) and takes
  // `value`, which the caller keeps owning. The pen position carries over.
  void SetHandle(HDC value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  TCanvasState State() const { return FState; }
  // Handle() with the font selected and its colour set, for text drawn on
  // the context directly; the font stays selected under the canvas's care.
  HDC FontHandle();
  // Deselects the tools so that the next drawing selects them afresh.
  void Refresh();

  // --- Tools and settings ------------------------------------------------------------
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);  // copies the settings
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* value);
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode value) { FCopyMode = value; }
  // ETO_* options of TextOut (TextRect adds clipping and, with a brush
  // that is not clear, an opaque background).
  int TextFlags() const { return FTextFlags; }
  void SetTextFlags(int value) { FTextFlags = value; }
  TPoint PenPos();
  void SetPenPos(const TPoint& value) { MoveTo(value.X, value.Y); }

  // --- Drawing -------------------------------------------------------------------------
  void MoveTo(int x, int y);
  // A line from the pen position to (x, y), without the end point.
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void PolyBezier(const std::vector<TPoint>& points);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Fills with the brush, no outline.
  void FillRect(const TRect& r);
  // A one-pixel frame painted with the brush, inside the rectangle.
  void FrameRect(const TRect& r);
  // The dotted focus frame, drawn by inverting (drawing it twice removes it).
  void DrawFocusRect(const TRect& r);
  void FloodFill(int x, int y, TColor color, TFillStyle style);
  // The colour at a point; -1 (CLR_INVALID) outside the surface or clipping.
  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);

  // --- Text ------------------------------------------------------------------------------
  // Draws at (x, y) with the font; the background is the brush colour
  // unless the brush is clear. The pen moves to the end of the text.
  void TextOut(int x, int y, std::string_view text);
  // As TextOut, clipped to `r` (and filling it first when opaque).
  void TextRect(const TRect& r, int x, int y, std::string_view text);
  TSize TextExtent(std::string_view text);
  int TextWidth(std::string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) { return TextExtent(text).cy; }
  // Formatted text with DT_* flags; with DT_CALCRECT only measures and
  // updates `r`. Returns the height of the text.
  int DrawText(std::string_view text, TRect& r, unsigned flags);

  // --- Pictures and copies ---------------------------------------------------------------
  // A graphic at its own size; nothing for none or an empty one.
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  // Copies (stretching) a part of another canvas with CopyMode.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
  // Copies a part of `bitmap` where pixels of `color` take the brush, or,
  // with a clear brush, are left out so that the background shows.
  void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color);

  // --- Clipping ------------------------------------------------------------------------------
  // The bounds of the area drawing reaches.
  TRect ClipRect();
  // The clipping region; nothing when the device context has none.
  std::optional<TRegion> ClipRegion();
  // Clips to a copy of `region` (device units); nullptr removes clipping.
  void SetClipRegion(const TRegion* region);
  void IntersectClipRect(const TRect& r);
  void ExcludeClipRect(const TRect& r);
  bool RectVisible(const TRect& r);

  // --- Threads and notifications ---------------------------------------------------------------
  // Serialises drawing from several threads; calls nest.
  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const { return FLockCount; }
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  // Every drawing operation calls these around itself; code that draws on
  // Handle() directly calls them too, so that listeners (a bitmap's masks
  // and change events) hear of it.
  virtual void Changing();
  virtual void Changed();

protected:
  // Gives the canvas a device context through SetHandle; the base has none.
  virtual void CreateHandle();
  void RequiredState(TCanvasState state);

private:
  void DeselectHandles();
  void ApplyTextColor();
  void FontChanged();
  void PenChanged();
  void BrushChanged();

  HDC FHandle = nullptr;
  TCanvasState FState;
  HFONT FSelectedFont = nullptr;  // the font handle selected, while csFontValid
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  int FTextFlags = 0;
  std::recursive_mutex FLock;
  int FLockCount = 0;
};
