// The drawing layer of the control family: a canvas wrapper with frames,
// embossed text and glyphs, aligned text measurement with the family's own
// text-flag word, bitmap tiling and region clipping, the screen canvas and
// an owned region object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TBitmap;
class TBrush;
class TFont;
class TGraphic;
class TPen;

namespace tarnel::lookandfeel {

// The sides of a rectangle; as a bit mask left 1, top 2, right 4, bottom 8.
enum TcxBorder : uint8_t { bLeft, bTop, bRight, bBottom };
using TcxBorders = TSet<TcxBorder>;
DECLARE_ENUM_INFO(TcxBorder)
constexpr TcxBorders cxBordersAll{bLeft, bTop, bRight, bBottom};

// The family's text flags, turned into DT_* flags by
// cxTextFlagsToDrawTextFlags. Without cxtfShowPrefix "&" is an ordinary
// character.
using TcxTextFlags = uint16_t;
constexpr TcxTextFlags cxtfAlignLeft = 1;
constexpr TcxTextFlags cxtfAlignRight = 2;
constexpr TcxTextFlags cxtfAlignHCenter = 4;
constexpr TcxTextFlags cxtfAlignTop = 8;
constexpr TcxTextFlags cxtfAlignBottom = 16;
constexpr TcxTextFlags cxtfAlignVCenter = 32;
constexpr TcxTextFlags cxtfSingleLine = 64;
constexpr TcxTextFlags cxtfNoClip = 128;
constexpr TcxTextFlags cxtfExpandTabs = 256;
constexpr TcxTextFlags cxtfShowPrefix = 512;
constexpr TcxTextFlags cxtfWordBreak = 1024;
constexpr TcxTextFlags cxtfEndEllipsis = 2048;
constexpr TcxTextFlags cxtfCalcRect = 4096;
constexpr TcxTextFlags cxtfPathEllipsis = 8192;

unsigned cxTextFlagsToDrawTextFlags(TcxTextFlags flags);

enum TcxRegionCombineMode : uint8_t { rcmCopy, rcmUnion, rcmDifference, rcmIntersect };

// An owned region handle: deleted with the object (or by DestroyHandle).
class TcxRegion : public TObject {
  DECLARE_CLASS(TcxRegion, TObject)
public:
  // Adopts `handle`.
  explicit TcxRegion(HRGN handle);
  // A new rectangular region.
  explicit TcxRegion(const TRect& r);
  TcxRegion(int left, int top, int right, int bottom);
  // The empty rectangle (0, 0, 0, 0).
  TcxRegion();
  ~TcxRegion() override;
  TcxRegion(const TcxRegion&) = delete;
  TcxRegion& operator=(const TcxRegion&) = delete;

  HRGN Handle() const { return FHandle; }
  void DestroyHandle();
  bool GetIsEmpty() const;
  // rcmCopy makes this region a copy of `region`; the other modes combine
  // it into this one. With destroyRegion `region` is freed afterwards.
  void Combine(TcxRegion* region, TcxRegionCombineMode mode, bool destroyRegion = true);
  // Combines the rectangle `r` as Combine would a new TcxRegion(r), through
  // a scratch region kept for the next call: painters that cut many cells
  // out of one region make and delete no region per cell.
  void Combine(const TRect& r, TcxRegionCombineMode mode);
  void Offset(int dx, int dy);

private:
  HRGN FHandle = nullptr;
  HRGN FRectHandle = nullptr;  // the scratch of Combine(TRect), made on first use
};

// A thin layer over a platform canvas it does not own.
class TcxCanvas : public TObject {
  DECLARE_CLASS(TcxCanvas, TObject)
public:
  explicit TcxCanvas(TCanvas* canvas);
  ~TcxCanvas() override;
  TcxCanvas(const TcxCanvas&) = delete;
  TcxCanvas& operator=(const TcxCanvas&) = delete;

  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* value) { FCanvas = value; }

  // --- Forwarded to the platform canvas ---------------------------------------
  TBrush* GetBrush() const;
  TFont* GetFont() const;
  TPen* GetPen() const;
  HDC GetHandle() const;
  void SetFont(TFont* value);
  void SetPixel(int x, int y, TColor color);
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
  void Draw(int x, int y, TGraphic* graphic);
  void FillRect(const TRect& r);
  void LineTo(int x, int y);
  void MoveTo(int x, int y);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  TPoint GetWindowOrg() const;
  void ExcludeClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  bool RectVisible(const TRect& r) const;

  // --- Operations of the family ------------------------------------------------
  // Changes the brush colour only when it differs.
  void SetBrushColor(TColor color);
  // Strips of lineWidth pixels inside r on each side in `borders` (left,
  // top, right, bottom in that order, later ones over earlier ones).
  void DrawBorders(const TRect& r, TColor leftTopColor, TColor rightBottomColor, TcxBorders borders,
                   int lineWidth = 1);
  // A one-pixel 3-D ring from the system colours.
  void DrawEdge(const TRect& r, bool sunken, bool outer, TcxBorders borders = cxBordersAll);
  // clDefault keeps the brush colour already set.
  void FrameRect(const TRect& r, TColor color = clDefault, int lineWidth = 1, TcxBorders borders = cxBordersAll);
  void DrawFocusRect(const TRect& r);
  void InvertRect(const TRect& r);
  // A bitmap with its transparent colour at (x, y); over a clear brush when
  // backgroundColor is clNone; greyed when not enabled.
  void DrawGlyph(int x, int y, TBitmap* glyph, bool enabled = true, TColor backgroundColor = clNone);
  void DrawText(std::string_view text, TRect r, TcxTextFlags flags, bool enabled = true);
  void CalcTextRect(std::string_view text, TRect& r, TcxTextFlags flags);
  void TextExtent(std::string_view text, TSize& size);
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  // Selects `font` and answers the height of "Qq".
  int FontHeight(TFont* font);
  // Tiles over r on a grid of the bitmap's size anchored at the origin.
  void TileBitmap(const TRect& r, TBitmap* bitmap);
  // The clipping region, owned by the caller; the rectangle
  // (0, 0, 107374182, 107374182) when the device context clips nothing.
  TcxRegion* GetClipRegion();
  void SetClipRegion(TcxRegion* region, TcxRegionCombineMode mode, bool destroyRegion = true);
  // Pushes the clipping region on a stack of the canvas; RestoreClipRegion
  // pops it and puts it back exactly, "clips nothing" included. Unlike
  // SaveDC this leaves the selected tools and colours alone, and unlike
  // GetClipRegion the stack's region handles are kept for the next save:
  // painters that narrow the clip around every row make no region per row.
  // Saves and restores pair up, innermost first.
  void SaveClipRegion();
  void RestoreClipRegion();

private:
  struct TSavedClip {
    HRGN Region = nullptr;  // kept for reuse after its restore
    bool Clipped = false;   // false: the device context clipped nothing
  };
  TCanvas* FCanvas;
  std::vector<TSavedClip> FSavedClips;
  size_t FSavedClipCount = 0;
};

// A canvas on the device context of the whole screen, taken on first use
// and given back when the canvas is destroyed.
class TScreenCanvas : public TCanvas {
  DECLARE_CLASS(TScreenCanvas, TCanvas)
public:
  TScreenCanvas() = default;
  ~TScreenCanvas() override;

protected:
  void CreateHandle() override;

private:
  HDC FDeviceContext = nullptr;
};

// TcxCanvas over a screen canvas it owns: measuring text before a control
// has a window.
class TcxScreenCanvas : public TcxCanvas {
  DECLARE_CLASS(TcxScreenCanvas, TcxCanvas)
public:
  TcxScreenCanvas();
  ~TcxScreenCanvas() override;

private:
  std::unique_ptr<TScreenCanvas> FScreenCanvas;
};

}  // namespace tarnel::lookandfeel
