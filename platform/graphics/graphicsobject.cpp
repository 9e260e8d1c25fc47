// Drawing tools: the common handle life cycle, pens and brushes.
#include "platform/graphics/graphicsobject.h"

#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/dibformat_internal.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace {
// Deletes a dropped handle when it goes out of scope, after the listeners
// of a change had their chance to deselect it, exceptions included.
struct TDeleteLater {
  // May be null, which means there is nothing to delete.
  void* Handle;
  ~TDeleteLater() {
    if (Handle) DeleteObject(static_cast<HGDIOBJ>(Handle));
  }
};
} // namespace

// --- TGraphicsObject ---------------------------------------------------------

IMPLEMENT_CLASS(TGraphicsObject)

TGraphicsObject::TGraphicsObject() = default;

// OnChange is not told here, so a device context that still has the handle selected must let go of
// it before the object dies.
TGraphicsObject::~TGraphicsObject() {
  if (FHandle) DeleteObject(static_cast<HGDIOBJ>(FHandle));
}

// FHandle is emptied before OnChange runs: a listener asking for the handle gets a new one made
// from the new settings, while the old one stays valid until this method returns.
void TGraphicsObject::Changed(bool handleAffected) {
  TDeleteLater old{nullptr};
  if (handleAffected) {
    old.Handle = FHandle;
    FHandle = nullptr;
  }
  if (OnChange) OnChange(this);
}

void* TGraphicsObject::GetHandle() {
  if (!FHandle) FHandle = CreateHandle();
  return FHandle;
}

void TGraphicsObject::AdoptHandle(void* handle) {
  // Taking the handle already held has to stop here, or TDeleteLater would delete the very handle
  // being kept.
  if (handle == FHandle) return;
  TDeleteLater old{FHandle};
  FHandle = handle;
  if (OnChange) OnChange(this);
}

void* TGraphicsObject::TakeHandle() {
  void* handle = FHandle;
  FHandle = nullptr;
  return handle;
}

// --- TPen ----------------------------------------------------------------------

IMPLEMENT_ENUM_INFO(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot",
                    "psClear", "psInsideFrame")
IMPLEMENT_ENUM_INFO(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge",
                    "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor")

IMPLEMENT_PUBLISHED_CLASS(TPen) {
  // The defaults repeat the field initialisers in the class; a change to one belongs in both.
  p.Property("Color", &TPen::Color, &TPen::SetColor).Default(clBlack).Idents(ColorIdentifiers());
  p.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  p.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::Assign(TPersistent* source) {
  if (auto* pen = dynamic_cast<TPen*>(source)) {
    if (pen == this) return;
    FColor = pen->FColor;
    FMode = pen->FMode;
    FStyle = pen->FStyle;
    FWidth = pen->FWidth;
    // One call covers all four settings, so listeners are told once. OnChange itself is not
    // copied.
    Changed();
    return;
  }
  inherited::Assign(source);
}

void TPen::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (value == FMode) return;
  FMode = value;
  // The mode is a setting of the device context, not of the pen handle.
  Changed(false);
}

void TPen::SetStyle(TPenStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TPen::SetWidth(int value) {
  // Clamped before the comparison, so asking for width 0 on a pen of width 1 changes nothing and
  // keeps the handle.
  if (value < 1) value = 1;
  if (value == FWidth) return;
  FWidth = value;
  Changed();
}

// Reads the settings back from the handle into the fields directly, so that AdoptHandle's single
// OnChange is the only notice. If the description cannot be read, the settings stay as they were
// and the handle is adopted all the same.
void TPen::SetHandle(HPEN value) {
  LOGPEN lp{};
  if (value && GetObjectW(value, sizeof lp, &lp) == sizeof lp) {
    // The cast relies on TPenStyle listing its values in the order of the PS_ constants, 0 to 6;
    // CreateHandle passes FStyle on under the same rule.
    FStyle = lp.lopnStyle <= PS_INSIDEFRAME ? static_cast<TPenStyle>(lp.lopnStyle) : psSolid;
    FWidth = lp.lopnWidth.x < 1 ? 1 : lp.lopnWidth.x;
    FColor = static_cast<TColor>(lp.lopnColor);
  }
  AdoptHandle(value);
}

void* TPen::CreateHandle() {
  HPEN pen = CreatePen(FStyle, FWidth, static_cast<COLORREF>(ColorToRGB(FColor)));
  if (!pen) RaiseLastOSError("CreatePen (width " + std::to_string(FWidth) + ")");
  return pen;
}

// --- TBrush ----------------------------------------------------------------------

IMPLEMENT_ENUM_INFO(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                    "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross")

IMPLEMENT_PUBLISHED_CLASS(TBrush) {
  p.Property("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite).Idents(ColorIdentifiers());
  p.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

namespace {
// A private copy of a bitmap's pixels for a pattern brush. A monochrome
// bitmap becomes a monochrome device bitmap, which the device context's
// text and background colours paint, as pattern brushes of those do.
HBITMAP CopyPattern(TBitmap& bitmap) {
  if (bitmap.Monochrome()) {
    HBITMAP mono = CreateBitmap(bitmap.Width(), bitmap.Height(), 1, 1, nullptr);
    if (!mono) RaiseLastOSError("CreateBitmap (brush pattern)");
    TMemoryDC dc;
    HGDIOBJ old = SelectObject(dc, mono);
    // The canvas stays locked while its device context is the source of the copy.
    bitmap.Canvas()->Lock();
    BitBlt(dc, 0, 0, bitmap.Width(), bitmap.Height(), bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
    bitmap.Canvas()->Unlock();
    // A bitmap can be selected into only one device context at a time, so it leaves this one
    // before it is handed out.
    SelectObject(dc, old);
    return mono;
  }
  return CopyBitmapHandle(bitmap.Handle());
}
} // namespace

TBrush::TBrush() = default;

TBrush::~TBrush() {
  // The base deletes the brush handle; the pattern outlives it until here.
  if (FPattern) DeleteObject(FPattern);
  // A handle is either the current one or a spare, not both, so the base class does not delete
  // these again.
  for (TSpareHandle& spare : FSpares)
    if (spare.Handle) DeleteObject(spare.Handle);
}

// Must run before FStyle changes, because the spare is filed under the style its handle was made
// with. After TakeHandle there is no current handle, so the Changed that follows deletes nothing
// and just tells the listeners.
void TBrush::KeepHandle() {
  if (!FHandlePlain || !HandleAllocated()) return;
  FHandlePlain = false;
  // The canvas listening to OnChange deselects the handle right after.
  auto handle = static_cast<HBRUSH>(TakeHandle());
  // The spares stay packed at the front, the oldest first.
  int used = 0;
  while (used < SpareHandleCount && FSpares[used].Handle) ++used;
  // With four spares A, B, C, D and a fifth handle E coming in, A is deleted, the others move down
  // one place and E goes into slot 3.
  if (used == SpareHandleCount) {
    DeleteObject(FSpares[0].Handle);
    for (int i = 1; i < SpareHandleCount; ++i) FSpares[i - 1] = FSpares[i];
    used = SpareHandleCount - 1;
  }
  FSpares[used] = TSpareHandle{handle, FHandleColor, FStyle};
}

void TBrush::Assign(TPersistent* source) {
  if (auto* brush = dynamic_cast<TBrush*>(source)) {
    if (brush == this) return;
    // The copy is made before any field changes, so a failure leaves this brush as it was.
    HBITMAP pattern = nullptr;
    if (brush->FPattern) {
      pattern = CopyBitmapHandle(brush->FPattern);
    }
    HBITMAP oldPattern = FPattern;
    KeepHandle();
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    FBitmap = brush->FBitmap;
    FPattern = pattern;
    Changed();
    // The old pattern goes last, after Changed has dropped the brush handle made from it.
    if (oldPattern) DeleteObject(oldPattern);
    return;
  }
  inherited::Assign(source);
}

void TBrush::SetColor(TColor value) {
  // The same colour still counts as a change on a clear brush: setting white on a clear white
  // brush makes it solid.
  if (value == FColor && FStyle != bsClear) return;
  KeepHandle();
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (value == FStyle) return;
  KeepHandle();
  FStyle = value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* value) {
  // Copied first, so an exception from CopyPattern leaves the old pattern and handle in place.
  HBITMAP pattern = value && !value->Empty() ? CopyPattern(*value) : nullptr;
  HBITMAP oldPattern = FPattern;
  KeepHandle();
  FBitmap = value;
  FPattern = pattern;
  Changed();
  if (oldPattern) DeleteObject(oldPattern);
}

void TBrush::SetHandle(HBRUSH value) {
  LOGBRUSH lb{};
  if (value && GetObjectW(value, sizeof lb, &lb) == sizeof lb) {
    if (lb.lbStyle == BS_NULL) {
      FStyle = bsClear;
    } else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS) {
      // The hatch styles follow bsHorizontal in the order of the HS_ constants: HS_CROSS is 4, and
      // 2 + 4 = 6 is bsCross.
      FStyle = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
      FColor = static_cast<TColor>(lb.lbColor);
    } else {
      FStyle = bsSolid;
      FColor = static_cast<TColor>(lb.lbColor);
    }
  }
  // An adopted handle must not reach the spares, which are looked up by settings it may not match.
  // With the flag off, KeepHandle passes it by and Changed deletes it.
  FHandlePlain = false;
  AdoptHandle(value);
}

void* TBrush::CreateHandle() {
  HBRUSH brush;
  // Stays false for a pattern brush and when creation fails; the plain paths below set it.
  FHandlePlain = false;
  if (FPattern) {
    brush = CreatePatternBrush(FPattern);
  } else {
    // Clear brushes are filed under 0, so one spare serves them whatever FColor says.
    auto rgb = FStyle == bsClear ? 0u : static_cast<uint32_t>(ColorToRGB(FColor));
    // Searches from the newest spare to the oldest. A match leaves the spares and becomes the
    // current handle again, without a GDI brush being made.
    for (int i = SpareHandleCount - 1; i >= 0; --i) {
      TSpareHandle& spare = FSpares[i];
      if (!spare.Handle || spare.Style != FStyle || spare.Color != rgb) continue;
      brush = spare.Handle;
      // Closes the gap, since KeepHandle finds the first free slot by counting from the front.
      for (int j = i + 1; j < SpareHandleCount; ++j) FSpares[j - 1] = FSpares[j];
      FSpares[SpareHandleCount - 1] = TSpareHandle{};
      FHandlePlain = true;
      FHandleColor = rgb;
      return brush;
    }
    LOGBRUSH lb{};
    lb.lbColor = rgb;
    switch (FStyle) {
      case bsSolid: lb.lbStyle = BS_SOLID; break;
      case bsClear: lb.lbStyle = BS_NULL; break;
      default:
        lb.lbStyle = BS_HATCHED;
        lb.lbHatch = FStyle - bsHorizontal;
        break;
    }
    brush = CreateBrushIndirect(&lb);
    if (brush) {
      FHandlePlain = true;
      FHandleColor = rgb;
    }
  }
  if (!brush) RaiseLastOSError("CreateBrushIndirect");
  return brush;
}
