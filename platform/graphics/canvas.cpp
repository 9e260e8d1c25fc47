// The canvas.
#include "platform/graphics/canvas.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/transparency_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "platform/rtl/typinfo.h"

namespace {
const POINT* AsPoints(const std::vector<TPoint>& points) { return reinterpret_cast<const POINT*>(points.data()); }
const RECT* AsRect(const TRect& r) { return reinterpret_cast<const RECT*>(&r); }

// TPenMode in order.
const int PenModes[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,       R2_COPYPEN,     R2_NOTCOPYPEN,
                        R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,  R2_NOTMERGEPEN,
                        R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};

// Calls Changing before and Changed after a drawing operation, also when
// it fails.
class TDrawing {
public:
  TDrawing(TCanvas& canvas, void (TCanvas::*changing)(), void (TCanvas::*changed)())
      : FCanvas(canvas), FChanged(changed) {
    (FCanvas.*changing)();
  }
  ~TDrawing() { (FCanvas.*FChanged)(); }

private:
  TCanvas& FCanvas;
  void (TCanvas::*FChanged)();
};
} // namespace

#define TARNEL_DRAWING TDrawing drawing_(*this, &TCanvas::Changing, &TCanvas::Changed)

IMPLEMENT_CLASS(TCanvas)

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FPen->OnChange = [this](TObject*) { PenChanged(); };
  FBrush->OnChange = [this](TObject*) { BrushChanged(); };
}

TCanvas::~TCanvas() {
  // Descendants that own their device context free it themselves first;
  // one given from outside only gets its tools back.
  if (FHandle) DeselectHandles();
  FFont->OnChange = nullptr;
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
}

// --- The device context --------------------------------------------------------------

HDC TCanvas::Handle() {
  RequiredState({csHandleValid});
  return FHandle;
}

void TCanvas::SetHandle(HDC value) {
  if (value == FHandle) return;
  if (FHandle) {
    DeselectHandles();
    POINT p;
    if (GetCurrentPositionEx(FHandle, &p)) FPenPos = {p.x, p.y};
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (value) {
    FHandle = value;
    FState.Include(csHandleValid);
    MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
  }
}

void TCanvas::CreateHandle() {}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FState.Contains(csPenValid) || FState.Contains(csBrushValid) || FState.Contains(csFontValid)) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState -= TCanvasState{csPenValid, csBrushValid, csFontValid};
}

HDC TCanvas::FontHandle() {
  RequiredState({csHandleValid, csFontValid});
  return FHandle;
}

void TCanvas::RequiredState(TCanvasState state) {
  TCanvasState needed = state - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  }
  if (needed.Contains(csFontValid)) {
    // A font change that kept the handle (its colour, an equal font
    // assigned) left it selected; selecting it again would make the device
    // look the font up once more.
    HFONT font = FFont->Handle();
    if (GetCurrentObject(FHandle, OBJ_FONT) != font) SelectObject(FHandle, font);
    FSelectedFont = font;
    ApplyTextColor();
    FState.Include(csFontValid);
  }
  if (needed.Contains(csPenValid)) {
    SelectObject(FHandle, FPen->Handle());
    SetROP2(FHandle, PenModes[FPen->Mode()]);
    FState.Include(csPenValid);
  }
  if (needed.Contains(csBrushValid)) {
    // Only a hatch or a pattern has an origin to align afresh.
    HBRUSH brush = FBrush->Handle();
    if (FBrush->Bitmap() || (FBrush->Style() != bsSolid && FBrush->Style() != bsClear)) UnrealizeObject(brush);
    SelectObject(FHandle, brush);
    // Text and hatches are drawn over the brush colour with a solid brush
    // and over what is there with any other.
    COLORREF color = static_cast<COLORREF>(ColorToRGB(FBrush->Color()));
    if (FBrush->Style() == bsSolid) {
      SetBkColor(FHandle, color);
      SetBkMode(FHandle, OPAQUE);
    } else {
      SetBkColor(FHandle, ~color & 0xFFFFFF);
      SetBkMode(FHandle, TRANSPARENT);
    }
    FState.Include(csBrushValid);
  }
}

void TCanvas::ApplyTextColor() {
  // Painters assign a cell's font over and over with the colour it already
  // has; reading the colour back costs the device nothing, setting it does.
  const auto color = static_cast<COLORREF>(ColorToRGB(FFont->Color()));
  if (GetTextColor(FHandle) != color) SetTextColor(FHandle, color);
}

void TCanvas::FontChanged() {
  // A handle dropped or replaced leaves the device; one kept stays. Only a
  // font the canvas selected can be in the way: painters that set a cell's
  // font and colour one after another ask the device nothing until drawing.
  if (FHandle && FState.Contains(csFontValid)) {
    // The font still has the handle the canvas selected (its colour or an
    // equal font assigned): it stays selected and valid; only the colour
    // is set again.
    if (FFont->HandleAllocated() && FFont->Handle() == FSelectedFont) {
      ApplyTextColor();
      return;
    }
    const bool kept = FFont->HandleAllocated() && GetCurrentObject(FHandle, OBJ_FONT) == FFont->Handle();
    if (!kept) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState.Exclude(csFontValid);
}

void TCanvas::PenChanged() {
  if (FHandle && FState.Contains(csPenValid)) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  FState.Exclude(csPenValid);
}

void TCanvas::BrushChanged() {
  if (FHandle && FState.Contains(csBrushValid)) SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  FState.Exclude(csBrushValid);
}

// --- Tools ------------------------------------------------------------------------------

void TCanvas::SetFont(TFont* value) { FFont->Assign(value); }
void TCanvas::SetPen(TPen* value) { FPen->Assign(value); }
void TCanvas::SetBrush(TBrush* value) { FBrush->Assign(value); }

TPoint TCanvas::PenPos() {
  if (!FHandle) return FPenPos;
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return {p.x, p.y};
}

// --- Drawing ------------------------------------------------------------------------------

void TCanvas::MoveTo(int x, int y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(FHandle, AsPoints(points), static_cast<int>(points.size()));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polygon(FHandle, AsPoints(points), static_cast<int>(points.size()));
}

void TCanvas::PolyBezier(const std::vector<TPoint>& points) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyBezier(FHandle, AsPoints(points), static_cast<DWORD>(points.size()));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, x1, y1, x2, y2);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, x1, y1, x2, y2);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::FillRect(const TRect& r) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csBrushValid});
  HBRUSH brush = FBrush->Handle();
  // The canvas's brush is still selected unless raw calls put another one
  // in: a pattern copy with it then fills what FillRect fills, without the
  // two selections FillRect makes around it.
  if (r.Right > r.Left && r.Bottom > r.Top && GetCurrentObject(FHandle, OBJ_BRUSH) == brush) {
    PatBlt(FHandle, r.Left, r.Top, r.Width(), r.Height(), PATCOPY);
    return;
  }
  ::FillRect(FHandle, AsRect(r), brush);
}

void TCanvas::FrameRect(const TRect& r) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(FHandle, AsRect(r), FBrush->Handle());
}

void TCanvas::DrawFocusRect(const TRect& r) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(FHandle, AsRect(r));
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csBrushValid});
  ExtFloodFill(FHandle, x, y, static_cast<COLORREF>(ColorToRGB(color)),
               style == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
}

TColor TCanvas::Pixels(int x, int y) {
  RequiredState({csHandleValid});
  return static_cast<TColor>(GetPixel(FHandle, x, y));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  TARNEL_DRAWING;
  RequiredState({csHandleValid});
  SetPixel(FHandle, x, y, static_cast<COLORREF>(ColorToRGB(color)));
}

// --- Text ------------------------------------------------------------------------------------

void TCanvas::TextOut(int x, int y, std::string_view text) {
  std::wstring w = Utf8ToWide(text);
  {
    TARNEL_DRAWING;
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ExtTextOutW(FHandle, x, y, static_cast<UINT>(FTextFlags), nullptr, w.c_str(), static_cast<UINT>(w.size()), nullptr);
  }
  MoveTo(x + TextWidth(text), y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  std::wstring w = Utf8ToWide(text);
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = static_cast<UINT>(FTextFlags) | ETO_CLIPPED;
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, x, y, options, AsRect(r), w.c_str(), static_cast<UINT>(w.size()), nullptr);
}

TSize TCanvas::TextExtent(std::string_view text) {
  std::wstring w = Utf8ToWide(text);
  RequiredState({csHandleValid, csFontValid});
  SIZE size{};
  GetTextExtentPoint32W(FHandle, w.c_str(), static_cast<int>(w.size()), &size);
  return {size.cx, size.cy};
}

int TCanvas::DrawText(std::string_view text, TRect& r, unsigned flags) {
  std::wstring w = Utf8ToWide(text);
  RECT rect{r.Left, r.Top, r.Right, r.Bottom};
  int height;
  if (flags & DT_CALCRECT) {
    RequiredState({csHandleValid, csFontValid});
    height = DrawTextW(FHandle, w.c_str(), static_cast<int>(w.size()), &rect, flags);
  } else {
    TARNEL_DRAWING;
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    height = DrawTextW(FHandle, w.c_str(), static_cast<int>(w.size()), &rect, flags);
  }
  r = {rect.left, rect.top, rect.right, rect.bottom};
  return height;
}

// --- Pictures and copies ----------------------------------------------------------------------

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Lock();
  struct TUnlock {
    TCanvas* C;
    ~TUnlock() { C->Unlock(); }
  } unlock{this};
  TARNEL_DRAWING;
  RequiredState({csHandleValid});
  graphic->Draw(*this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  if (!source) throw EInvalidOperation("CopyRect needs a source canvas");
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  source->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), source->FHandle, sourceRect.Left,
             sourceRect.Top, sourceRect.Width(), sourceRect.Height(), static_cast<DWORD>(FCopyMode));
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color) {
  if (!bitmap || bitmap->Empty()) return;
  Lock();
  struct TUnlock {
    TCanvas* C;
    ~TUnlock() { C->Unlock(); }
  } unlock{this};
  TARNEL_DRAWING;
  RequiredState({csHandleValid, csBrushValid});
  // The mask: 1 where the bitmap has `color`.
  bool ownMask = ColorToRGB(bitmap->TransparentColor()) != ColorToRGB(color);
  HBITMAP mask = ownMask ? CreateMaskBitmap(bitmap->Handle(), static_cast<COLORREF>(ColorToRGB(color) & 0xFFFFFF))
                         : bitmap->MaskHandle();
  struct TFreeMask {
    HBITMAP Mask;
    ~TFreeMask() {
      if (Mask) DeleteObject(Mask);
    }
  } freeMask{ownMask ? mask : nullptr};
  TMemoryDC maskDC;
  TSelection selectMask(maskDC, mask);
  TCanvas* from = bitmap->Canvas();
  from->Lock();
  struct TUnlockFrom {
    TCanvas* C;
    ~TUnlockFrom() { C->Unlock(); }
  } unlockFrom{from};
  HDC src = from->Handle();
  if (FBrush->Style() == bsClear) {
    TransparentStretchBlt(FHandle, dest, src, source, maskDC);
    return;
  }
  int dw = dest.Width(), dh = dest.Height(), sw = source.Width(), sh = source.Height();
  int oldMode = SetStretchBltMode(FHandle, COLORONCOLOR);
  StretchBlt(FHandle, dest.Left, dest.Top, dw, dh, src, source.Left, source.Top, sw, sh, SRCCOPY);
  // Where the mask is 1 the brush goes in, elsewhere the copy stays: ROP
  // 0xE20746 takes the pattern where the source is set and keeps the
  // destination where it is clear, and a monochrome source turns 1 bits
  // into the background colour (white: all set), 0 bits into the text
  // colour (black: all clear).
  COLORREF oldText = SetTextColor(FHandle, RGB(0, 0, 0));
  COLORREF oldBack = SetBkColor(FHandle, RGB(255, 255, 255));
  StretchBlt(FHandle, dest.Left, dest.Top, dw, dh, maskDC, source.Left, source.Top, sw, sh, 0x00E20746);
  SetTextColor(FHandle, oldText);
  SetBkColor(FHandle, oldBack);
  SetStretchBltMode(FHandle, oldMode);
}

// --- Clipping ------------------------------------------------------------------------------------

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r{};
  GetClipBox(FHandle, &r);
  return {r.left, r.top, r.right, r.bottom};
}

std::optional<TRegion> TCanvas::ClipRegion() {
  RequiredState({csHandleValid});
  TRegion region;
  int result = GetClipRgn(FHandle, region.Handle());
  if (result < 0) RaiseLastOSError("GetClipRgn");
  if (result == 0) return std::nullopt;
  return region;
}

void TCanvas::SetClipRegion(const TRegion* region) {
  RequiredState({csHandleValid});
  SelectClipRgn(FHandle, region ? region->Handle() : nullptr);
}

void TCanvas::IntersectClipRect(const TRect& r) {
  RequiredState({csHandleValid});
  ::IntersectClipRect(FHandle, r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  RequiredState({csHandleValid});
  ::ExcludeClipRect(FHandle, r.Left, r.Top, r.Right, r.Bottom);
}

bool TCanvas::RectVisible(const TRect& r) {
  RequiredState({csHandleValid});
  return ::RectVisible(FHandle, AsRect(r));
}

// --- Threads and notifications -----------------------------------------------------------------

void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}
