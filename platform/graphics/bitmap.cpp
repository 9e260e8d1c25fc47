// Bitmaps and their canvases.
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/dibformat_internal.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/transparency_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Keeps one GDI bitmap handle together with the things derived from it: a canvas context, a
// transparency mask and a palette. GDI lets a bitmap be selected into one device context at a
// time, so work on the raw handle first makes the canvas let go of it. Loading, resizing and
// converting build a complete new image and then hand it to ReplaceHandle, which deletes the old
// one, drops the mask and palette, rereads the size and notifies. Drawing through the canvas
// reaches Changing and Changed by its events, and both drop the mask so that it is rebuilt on
// demand. With no handle, FEmptyFormat stands in for the format until the bitmap gets a size.
IMPLEMENT_ENUM_INFO(TPixelFormat, "pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit",
                    "pf24bit", "pf32bit", "pfCustom")
IMPLEMENT_ENUM_INFO(TTransparentMode, "tmAuto", "tmFixed")
IMPLEMENT_ENUM_INFO(TBitmapHandleType, "bmDIB", "bmDDB")

namespace {
// Red, green and blue masks of 5, 6 and 5 bits. They must be given explicitly, as a 16-bit DIB
// without masks is read as 5-5-5.
constexpr uint32_t Masks565[3] = {0xF800, 0x07E0, 0x001F};

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// GetObjectW tells the two kinds apart by the bytes it returns: a whole DIBSECTION for a DIB
// section, only a BITMAP for a device bitmap. One bit per pixel is not enough for a DIB section:
// entry 0 must also be black and entry 1 white, so a red and blue 1-bit image is not monochrome.
bool IsMonochromeHandle(HBITMAP bitmap) {
  DIBSECTION ds{};
  int got = GetObjectW(bitmap, sizeof ds, &ds);
  if (got == sizeof ds) {
    if (ds.dsBmih.biBitCount != 1) return false;
    std::vector<RGBQUAD> table = ColorTableOf(bitmap);
    auto rgb = [](const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); };
    return rgb(table[0]) == RGB(0, 0, 0) && rgb(table[1]) == RGB(255, 255, 255);
  }
  // Only the leading BITMAP part of the structure has been filled here, so nothing but dsBm may be
  // read.
  return got == sizeof(BITMAP) && ds.dsBm.bmBitsPixel == 1;
}

// A new image in `format`: a DIB section, or a device bitmap for pfDevice.
HBITMAP NewImage(int width, int height, TPixelFormat format, const std::vector<RGBQUAD>& table = {}) {
  switch (format) {
    case pfDevice: {
      TScreenDC screen;
      // Made compatible with the screen, since a new memory context holds a monochrome bitmap and
      // would yield a monochrome result.
      HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
      if (!bitmap) RaiseLastOSError("CreateCompatibleBitmap (" + SizeText(width, height) + ")");
      return bitmap;
    }
    case pf16bit: return CreateDibSection(width, height, 16, Masks565);
    // pfCustom names no layout that could be created, so it becomes plain 32-bit.
    case pfCustom: return CreateDibSection(width, height, 32);
    default: return CreateDibSection(width, height, BitCountOf(format), nullptr, table);
  }
}
} // namespace

// --- TBitmapCanvas -------------------------------------------------------------------

IMPLEMENT_CLASS(TBitmapCanvas)

TBitmapCanvas::TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}

// The context has to go here: the base destructor only takes the tools out of a context and does
// not delete it.
TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

// Undoes CreateHandle in reverse. SetHandle(nullptr) comes first because it still needs the live
// context, to put back stock tools and to save the pen position, which the next context then
// starts from. The original bitmap is selected back before DeleteDC, which leaves the TBitmap's
// handle free to be deleted or selected elsewhere.
void TBitmapCanvas::FreeContext() {
  if (!HandleAllocated()) return;
  HDC dc = Handle();
  SetHandle(nullptr);
  if (FOldBitmap) SelectObject(dc, FOldBitmap);
  FOldBitmap = nullptr;
  DeleteDC(dc);
}

void TBitmapCanvas::CreateHandle() {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) RaiseLastOSError("CreateCompatibleDC (bitmap canvas)");
  // Without an image the context keeps the tiny default bitmap it was created with, so the canvas
  // has a valid handle even for an empty bitmap.
  if (FBitmap->FHandle) {
    FOldBitmap = SelectObject(dc, FBitmap->FHandle);
    if (!FOldBitmap) {
      // The error code is read before DeleteDC, which could overwrite it.
      DWORD error = GetLastError();
      DeleteDC(dc);
      throw EOSError("SelectObject: the bitmap of " + SizeText(FBitmap->FWidth, FBitmap->FHeight) +
                         " is selected into another device context",
                     error);
    }
  }
  SetHandle(dc);
}

// --- TBitmap ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TBitmap)

TBitmap::TBitmap() = default;

// The canvas goes first, because DeleteObject fails on a bitmap that is still selected into a
// context.
TBitmap::~TBitmap() {
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  if (FPalette) DeleteObject(FPalette);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    FCanvas->OnChanging = [this](TObject*) { Changing(); };
    FCanvas->OnChange = [this](TObject*) { Changed(); };
  }
  return FCanvas.get();
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

// The lock count is above zero while Draw copies from this canvas, and freeing the context then
// would invalidate the HDC in use.
void TBitmap::FreeContextIfUnlocked() {
  if (FCanvas && FCanvas->LockCount() == 0) FCanvas->FreeContext();
}

void TBitmap::DropMask() {
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
}

void TBitmap::Changing() { DropMask(); }

// The mask is dropped again after the change, as one may have been requested between Changing and
// the end of the drawing.
void TBitmap::Changed() {
  DropMask();
  TGraphic::Changed();
}

// Takes ownership of the handle, which may be null for an empty bitmap. The context must be freed
// before the old image can be deleted. With notify false the caller has to call Changed itself,
// once its remaining fields are set.
void TBitmap::ReplaceHandle(HBITMAP handle, bool notify) {
  FreeContext();
  if (FHandle && FHandle != handle) {
    // An empty bitmap remembers the kind it had, for when it gets a size again.
    FEmptyFormat = PixelFormatOf(FHandle);
    DeleteObject(FHandle);
  }
  DropMask();
  if (FPalette) DeleteObject(FPalette);
  FPalette = nullptr;
  FHandle = handle;
  // The size comes from the handle itself; for null it stays 0x0, and SetSize writes its own
  // values afterwards.
  FWidth = FHeight = 0;
  if (handle) {
    BITMAP bm{};
    GetObjectW(handle, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = bm.bmHeight;
  }
  if (notify) Changed();
}

// Keeps what the pixel format alone would lose. A monochrome device bitmap is made with
// CreateBitmap, since pfDevice would give one in the screen's colours; a DIB section with bit
// fields keeps its channel masks; other images pass on their colour table.
HBITMAP TBitmap::MakeImage(int width, int height) const {
  if (!FHandle) return NewImage(width, height, FEmptyFormat);
  BITMAP bm{};
  GetObjectW(FHandle, sizeof bm, &bm);
  if (!IsDibSection(FHandle) && bm.bmBitsPixel == 1) {
    HBITMAP mono = CreateBitmap(width, height, 1, 1, nullptr);
    if (!mono) RaiseLastOSError("CreateBitmap (" + SizeText(width, height) + ", monochrome)");
    return mono;
  }
  DIBSECTION ds{};
  if (GetObjectW(FHandle, sizeof ds, &ds) == sizeof ds && ds.dsBmih.biCompression == BI_BITFIELDS)
    return CreateDibSection(width, height, ds.dsBmih.biBitCount, reinterpret_cast<const uint32_t*>(ds.dsBitfields));
  return NewImage(width, height, PixelFormatOf(FHandle), ColorTableOf(FHandle));
}

// Returns a new image that the caller owns and leaves FHandle in place; callers pass the result to
// ReplaceHandle. The context is freed first because FHandle is selected into another one here, and
// BitBlt does the colour conversion.
HBITMAP TBitmap::Convert(TPixelFormat format) {
  FreeContext();
  HBITMAP image = NewImage(FWidth, FHeight, format);
  TMemoryDC from, to;
  TSelection a(from, FHandle), b(to, image);
  BitBlt(to, 0, 0, FWidth, FHeight, from, 0, 0, SRCCOPY);
  return image;
}

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0)
    throw EInvalidGraphicOperation("Invalid bitmap size " + SizeText(width, height));
  if (width == FWidth && height == FHeight) return;
  Changing();
  FreeContext();
  HBITMAP image = nullptr;
  if (width > 0 && height > 0) {
    image = MakeImage(width, height);
    TMemoryDC to;
    TSelection select(to, image);
    RECT all{0, 0, width, height};
    // The whole area is painted before the old pixels are laid over it. Growing 10x10 to 20x5
    // copies 10x5 pixels and leaves columns 10 to 19 in the brush colour. Asking for the brush
    // makes the canvas but no context, so FHandle stays free for the copy below.
    FillRect(to, &all, Canvas()->Brush()->Handle());
    if (FHandle) {
      TMemoryDC from;
      TSelection old(from, FHandle);
      BitBlt(to, 0, 0, std::min(width, FWidth), std::min(height, FHeight), from, 0, 0, SRCCOPY);
    }
  }
  ReplaceHandle(image);
  // Without an image (one side 0) the bitmap still keeps the size it was
  // given, so that setting the width and then the height gives both.
  if (!image) {
    // ReplaceHandle has just zeroed both sides, so this must follow it. On a new bitmap
    // SetWidth(10) leaves 10x0 without an image, and SetHeight(20) then makes one of 10x20.
    FWidth = width;
    FHeight = height;
  }
}

HBITMAP TBitmap::Handle() {
  FreeContextIfUnlocked();
  // Whoever takes the handle may draw with it: the mask is made afresh.
  DropMask();
  return FHandle;
}

// The bitmap owns the handle from here on. It is checked before ReplaceHandle, so a refused handle
// leaves the current image untouched.
void TBitmap::SetHandle(HBITMAP value) {
  if (value == FHandle) return;
  BITMAP bm{};
  if (value && GetObjectW(value, sizeof bm, &bm) != sizeof bm)
    throw EInvalidGraphic("Cannot adopt a bitmap handle that is not a bitmap");
  ReplaceHandle(value);
}

// FHandle is cleared before ReplaceHandle, which would otherwise delete the image being given
// away. For the same reason the format is remembered here: ReplaceHandle records it only when it
// finds an old handle.
HBITMAP TBitmap::ReleaseHandle() {
  FreeContext();
  HBITMAP handle = FHandle;
  FEmptyFormat = handle ? PixelFormatOf(handle) : FEmptyFormat;
  FHandle = nullptr;
  ReplaceHandle(nullptr);
  return handle;
}

TBitmapHandleType TBitmap::HandleType() const {
  if (!FHandle) return FEmptyFormat == pfDevice ? bmDDB : bmDIB;
  return IsDibSection(FHandle) ? bmDIB : bmDDB;
}

// Going to a DIB section gives 1 bit for a monochrome image and 32 bits for any other, whatever
// the device depth was. Going to a device bitmap treats monochrome separately, because Convert
// with pfDevice would make it a screen-coloured one.
void TBitmap::SetHandleType(TBitmapHandleType value) {
  if (value == HandleType()) return;
  if (!FHandle) {
    FEmptyFormat = value == bmDDB ? pfDevice : pf32bit;
    return;
  }
  Changing();
  bool mono = Monochrome();
  HBITMAP image;
  if (value == bmDDB && mono) {
    image = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
    if (!image) RaiseLastOSError("CreateBitmap (" + SizeText(FWidth, FHeight) + ", monochrome)");
    FreeContext();
    TMemoryDC from, to;
    TSelection a(from, FHandle), b(to, image);
    BitBlt(to, 0, 0, FWidth, FHeight, from, 0, 0, SRCCOPY);
  } else {
    image = Convert(value == bmDDB ? pfDevice : (mono ? pf1bit : pf32bit));
  }
  ReplaceHandle(image);
}

HBITMAP TBitmap::MaskHandle() {
  if (!FMaskHandle && FHandle) {
    // In tmAuto this may read a pixel through the canvas, which selects FHandle into the canvas's
    // context. The context is therefore freed after the colour is known and before the mask is
    // made.
    TColor color = TransparentColor();
    FreeContextIfUnlocked();
    FMaskHandle = CreateMaskBitmap(FHandle, static_cast<COLORREF>(ColorToRGB(color) & 0xFFFFFF));
  }
  return FMaskHandle;
}

// Takes ownership: the mask given is deleted at the next change of the pixels, like one made here.
void TBitmap::SetMaskHandle(HBITMAP value) {
  if (value == FMaskHandle) return;
  DropMask();
  FMaskHandle = value;
}

// Makes the mask if there is none. The caller must delete it, and the next MaskHandle call builds
// another.
HBITMAP TBitmap::ReleaseMaskHandle() {
  HBITMAP mask = MaskHandle();
  FMaskHandle = nullptr;
  return mask;
}

void TBitmap::Mask(TColor transparentColor) {
  if (!FHandle) return;
  Changing();
  FreeContext();
  HBITMAP mask = CreateMaskBitmap(FHandle, static_cast<COLORREF>(ColorToRGB(transparentColor) & 0xFFFFFF));
  HBITMAP image;
  try {
    // The mask is copied into a 1-bit DIB section, which becomes the new image.
    image = CreateDibSection(FWidth, FHeight, 1);
    TMemoryDC from, to;
    TSelection a(from, mask), b(to, image);
    BitBlt(to, 0, 0, FWidth, FHeight, from, 0, 0, SRCCOPY);
  } catch (...) {
    DeleteObject(mask);
    throw;
  }
  DeleteObject(mask);
  ReplaceHandle(image);
}

// Built from the colour table on first request and kept until the image or the palette is
// replaced. Images without a colour table give null.
HPALETTE TBitmap::Palette() {
  if (!FPalette && FHandle) {
    std::vector<RGBQUAD> table = ColorTableOf(FHandle);
    if (table.empty()) return nullptr;
    // LOGPALETTE already contains one entry, so the buffer has room for one more than needed.
    std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + table.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(table.size());
    for (size_t i = 0; i < table.size(); ++i)
      lp->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    FPalette = CreatePalette(lp);
    if (!FPalette) RaiseLastOSError("CreatePalette (" + std::to_string(table.size()) + " colours)");
  }
  return FPalette;
}

void TBitmap::SetPalette(HPALETTE value) {
  if (value == FPalette) return;
  // pfDevice is the lowest value of the enumeration and would pass the <= test, but a device
  // bitmap has no colour table to set.
  if (value && FHandle && PixelFormatOf(FHandle) <= pf8bit && PixelFormatOf(FHandle) != pfDevice) {
    PALETTEENTRY entries[256]{};
    UINT count = GetPaletteEntries(value, 0, 256, entries);
    RGBQUAD table[256]{};
    // The two structures order their channels differently, so they are copied by name.
    for (UINT i = 0; i < count; ++i) table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    Changing();
    // SetDIBColorTable works on the DIB section selected into a context, and the canvas's context
    // provides that. Pixels keep their indexes and so change colour with the table.
    HDC dc = Canvas()->Handle();
    SetDIBColorTable(dc, 0, count, table);
  }
  if (FPalette) DeleteObject(FPalette);
  // The palette is owned from here on. After null, the next Palette call builds one from the
  // colour table again.
  FPalette = value;
  Changed();
}

HPALETTE TBitmap::ReleasePalette() {
  HPALETTE palette = Palette();
  FPalette = nullptr;
  return palette;
}

void TBitmap::SetIgnorePalette(bool value) {
  if (value == FIgnorePalette) return;
  FIgnorePalette = value;
  Changed();
}

TPixelFormat TBitmap::PixelFormat() const { return FHandle ? PixelFormatOf(FHandle) : FEmptyFormat; }

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == pfCustom) throw EInvalidGraphicOperation("A bitmap cannot be given the pixel format pfCustom");
  if (value == PixelFormat()) return;
  if (!FHandle) {
    FEmptyFormat = value;
    return;
  }
  Changing();
  // Convert finishes before ReplaceHandle deletes the old image, so a failed conversion leaves the
  // bitmap as it was.
  ReplaceHandle(Convert(value));
}

bool TBitmap::Monochrome() const { return FHandle ? IsMonochromeHandle(FHandle) : FEmptyFormat == pf1bit; }

// A 1-bit image with other colours than black and white does not count as monochrome and is still
// converted.
void TBitmap::SetMonochrome(bool value) {
  if (value == Monochrome()) return;
  if (!FHandle) {
    FEmptyFormat = value ? pf1bit : pf32bit;
    return;
  }
  if (!value) {
    SetPixelFormat(pf32bit);
    return;
  }
  Changing();
  FreeContext();
  // A colour-to-monochrome device copy turns pixels of the source's
  // background colour white and all others black; a DIB copy would pick
  // the nearest of black and white instead.
  HBITMAP mono = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  if (!mono) RaiseLastOSError("CreateBitmap (" + SizeText(FWidth, FHeight) + ", monochrome)");
  HBITMAP image = nullptr;
  try {
    image = CreateDibSection(FWidth, FHeight, 1);
    TMemoryDC from, middle, to;
    TSelection a(from, FHandle), b(middle, mono), c(to, image);
    SetBkColor(from, RGB(255, 255, 255));
    // White pixels become 1 and all others 0, so even a near-white 0xFEFEFE turns black. The
    // second copy only moves the finished bits into a DIB section.
    BitBlt(middle, 0, 0, FWidth, FHeight, from, 0, 0, SRCCOPY);
    BitBlt(to, 0, 0, FWidth, FHeight, middle, 0, 0, SRCCOPY);
  } catch (...) {
    // The contexts are local to the try block and already gone here, so both bitmaps can be
    // deleted.
    DeleteObject(mono);
    if (image) DeleteObject(image);
    throw;
  }
  DeleteObject(mono);
  ReplaceHandle(image);
}

// A fixed colour wins. The empty test must precede the pixel read, which would otherwise ask for
// row -1 at height 0. The const_cast is needed because reading a pixel may create the canvas and
// its context, and that leaves FHandle selected there.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  if (Monochrome()) return clWhite;
  return const_cast<TBitmap*>(this)->Canvas()->Pixels(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor value) {
  if (value == FTransparentColor) return;
  FTransparentColor = value;
  FTransparentMode = value == clDefault ? tmAuto : tmFixed;
  Changed();
}

// Switching to tmFixed freezes the colour in force now, so later drawing on the bottom-left pixel
// no longer alters it. An empty bitmap has no pixel to take and stays tmAuto.
void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  if (value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

// The pointer goes straight into the image's memory and holds only until the image is replaced.
// Device bitmaps have no such memory and are converted first, so their rows come out at 32 bits,
// or 1 bit if monochrome. The mask is dropped because the caller may write, but Changed is not
// called.
void* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= FHeight)
    throw EInvalidGraphicOperation("Scan line " + std::to_string(row) + " is out of range (0.." +
                                   std::to_string(FHeight - 1) + ")");
  if (HandleType() == bmDDB) SetHandleType(bmDIB);
  Changing();
  // GDI may hold drawing calls back in a batch; they must reach the pixels before memory is
  // accessed directly.
  GdiFlush();
  DIBSECTION ds{};
  GetObjectW(FHandle, sizeof ds, &ds);
  int line = ds.dsBmih.biHeight > 0 ? FHeight - 1 - row : row;
  return static_cast<uint8_t*>(ds.dsBm.bmBits) + static_cast<size_t>(line) * BytesPerScanLine();
}

int TBitmap::BytesPerScanLine() const {
  int bits = 32;
  if (FHandle) {
    BITMAP bm{};
    GetObjectW(FHandle, sizeof bm, &bm);
    bits = bm.bmBitsPixel;
  } else if (int b = BitCountOf(FEmptyFormat)) {
    bits = b;
  }
  // Rounds the bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, 12 bytes.
  return ((FWidth * bits + 31) / 32) * 4;
}

void TBitmap::Assign(TPersistent* source) {
  if (!source) {
    ReplaceHandle(nullptr);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    if (bitmap == this) return;
    HBITMAP copy = nullptr;
    if (bitmap->FHandle) {
      bitmap->FreeContextIfUnlocked();
      // The copy is made before any field changes, so a failure here leaves this bitmap as it was.
      copy = CopyBitmapHandle(bitmap->FHandle);
    }
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    FTransparent = bitmap->FTransparent;
    FIgnorePalette = bitmap->FIgnorePalette;
    if (!copy) {
      // Notification waits, because ReplaceHandle sets FEmptyFormat from the old image and the
      // source's format has to overwrite it before observers are told.
      ReplaceHandle(nullptr, false);
      FEmptyFormat = bitmap->FEmptyFormat;
      Changed();
      return;
    }
    ReplaceHandle(copy);
    return;
  }
  inherited::Assign(source);
}

void TBitmap::LoadFromStream(TStream& stream) {
  TStreamDibSource source(stream);
  // The file is read completely before the old image is given up, so bad data raises an exception
  // and leaves the bitmap unchanged.
  ReplaceHandle(ReadBitmapFile(source));
}

void TBitmap::SaveToStream(TStream& stream) {
  if (!FHandle) return;
  FreeContext();
  std::string bytes = WriteBitmapFile(FHandle);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Reads what WriteData writes: a 32-bit byte count followed by a BMP file, with a count of 0 for
// an empty bitmap. The count is checked against the rest of the stream before memory is allocated
// for it.
void TBitmap::ReadData(TStream& stream) {
  int32_t size = 0;
  stream.ReadBuffer(&size, sizeof size);
  if (size < 0 || size > stream.Size() - stream.Position())
    throw EInvalidGraphic("Invalid bitmap data: " + std::to_string(size) + " bytes announced, " +
                          std::to_string(stream.Size() - stream.Position()) + " present");
  if (size == 0) {
    ReplaceHandle(nullptr);
    return;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  stream.ReadBuffer(bytes.data(), size);
  TMemoryDibSource source(bytes.data(), bytes.size());
  ReplaceHandle(ReadBitmapFile(source));
}

// Unlike SaveToStream, which writes nothing for an empty bitmap, this always writes the count, so
// that ReadData finds its place in a longer stream.
void TBitmap::WriteData(TStream& stream) {
  std::string bytes;
  if (FHandle) {
    FreeContext();
    bytes = WriteBitmapFile(FHandle);
  }
  int32_t size = static_cast<int32_t>(bytes.size());
  stream.WriteBuffer(&size, sizeof size);
  stream.WriteBuffer(bytes.data(), size);
}

namespace {
// The name may be a numeric id packed into a pointer and not readable as text, so the wording for
// errors comes separately in `what`.
HBITMAP LoadBitmapResource(void* instance, const wchar_t* name, const std::string& what) {
  HMODULE module = instance ? static_cast<HMODULE>(instance) : GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  if (!info) throw EResNotFound("Resource " + what + " not found");
  HGLOBAL data = LoadResource(module, info);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) RaiseLastOSError("LoadResource (bitmap " + what + ")");
  TMemoryDibSource source(bytes, SizeofResource(module, info));
  // A bitmap resource starts at the info header, without the file header of a BMP file, hence
  // ReadDib.
  return ReadDib(source);
}
} // namespace

void TBitmap::LoadFromResourceName(void* instance, const std::string& name) {
  // The temporary wide string lives until the whole expression ends, so its pointer holds for the
  // entire call.
  ReplaceHandle(LoadBitmapResource(instance, Utf8ToWide(name).c_str(), name));
}

void TBitmap::LoadFromResourceID(void* instance, int id) {
  ReplaceHandle(LoadBitmapResource(instance, MAKEINTRESOURCEW(id), std::to_string(id)));
}

void TBitmap::LoadFromClipboardFormat(unsigned format, void* data, HPALETTE) {
  if (!data) throw EInvalidGraphic("No bitmap data on the clipboard");
  if (format == CF_BITMAP) {
    auto source = static_cast<HBITMAP>(data);
    BITMAP bm{};
    if (GetObjectW(source, sizeof bm, &bm) != sizeof bm) throw EInvalidGraphic("The clipboard bitmap is not a bitmap");
    // The clipboard keeps its own bitmap, so the pixels are copied into a new DIB section, of 1
    // bit for a 1-bit source and 32 bits otherwise.
    HBITMAP image = NewImage(bm.bmWidth, bm.bmHeight, bm.bmBitsPixel == 1 ? pf1bit : pf32bit);
    TMemoryDC from, to;
    TSelection a(from, source), b(to, image);
    BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    ReplaceHandle(image);
  } else if (format == CF_DIB) {
    auto global = static_cast<HGLOBAL>(data);
    const void* bytes = GlobalLock(global);
    if (!bytes) RaiseLastOSError("GlobalLock (clipboard bitmap)");
    HBITMAP image;
    try {
      TMemoryDibSource source(bytes, GlobalSize(global));
      image = ReadDib(source);
    } catch (...) {
      // The memory is unlocked on failure as well as on success, and it is not freed, since it
      // belongs to the clipboard.
      GlobalUnlock(global);
      throw;
    }
    GlobalUnlock(global);
    ReplaceHandle(image);
  } else {
    throw EInvalidGraphic("A bitmap cannot be read from clipboard format " + std::to_string(format));
  }
}

void TBitmap::SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) {
  if (!FHandle) throw EInvalidGraphicOperation("An empty bitmap cannot go to the clipboard");
  FreeContext();
  // Clipboard bitmaps are device bitmaps; the system offers the DIB form.
  HBITMAP copy = static_cast<HBITMAP>(CopyImage(FHandle, IMAGE_BITMAP, 0, 0, Monochrome() ? LR_MONOCHROME : 0));
  if (!copy) RaiseLastOSError("CopyImage (clipboard bitmap)");
  format = CF_BITMAP;
  data = copy;
  palette = nullptr;
}

void TBitmap::Dormant() {
  FreeContext();
  if (HandleType() == bmDDB) SetHandleType(bmDIB);
}

// Only the canvas's context goes; the pixels stay.
void TBitmap::FreeImage() { FreeContext(); }

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty()) return;
  HDC dest = canvas.Handle();
  // The mask is fetched before the canvas is locked and its context taken, because MaskHandle may
  // free that context.
  HBITMAP mask = FTransparent ? MaskHandle() : nullptr;
  TCanvas* own = Canvas();
  own->Lock();
  // Unlocks on every way out, including the early return for masked drawing and exceptions.
  struct TUnlock {
    TCanvas* C;
    ~TUnlock() { C->Unlock(); }
  } unlock{own};
  HDC source = own->Handle();
  TRect all{0, 0, FWidth, FHeight};
  if (mask) {
    TMemoryDC maskDC;
    TSelection select(maskDC, mask);
    TransparentStretchBlt(dest, rect, source, all, maskDC);
    return;
  }
  // Monochrome pixels draw black and white, not in the destination's
  // text and background colours.
  bool mono = Monochrome();
  COLORREF oldText = 0, oldBack = 0;
  if (mono) {
    oldText = SetTextColor(dest, RGB(0, 0, 0));
    oldBack = SetBkColor(dest, RGB(255, 255, 255));
  }
  // Shrinking in this mode drops surplus rows and columns; the default mode would combine them and
  // darken a colour image. The destination's own mode is put back afterwards.
  int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
  StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight,
             static_cast<DWORD>(canvas.CopyMode()));
  SetStretchBltMode(dest, oldMode);
  if (mono) {
    SetTextColor(dest, oldText);
    SetBkColor(dest, oldBack);
  }
}
