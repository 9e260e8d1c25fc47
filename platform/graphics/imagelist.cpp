// Image lists and change links.
#include "platform/graphics/imagelist.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/dibformat_internal.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/transparency_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

#include <objbase.h>
#include <commctrl.h>

// Wraps a common controls image list whose handle is made on first need, and adds change notices,
// streaming and dragging. Bitmaps go in as a 32-bit copy plus a monochrome mask, with the masked
// pixels blackened; images come out again by drawing them over white and over black. Most changes
// end in Change, which tells the registered links first and OnChange last. Links and list point at
// each other, and whichever dies first clears the other's pointer. Stored image data is checked
// for consistent sizes before the system reads it. A drag runs from SetDragImage through BeginDrag
// to EndDrag.
IMPLEMENT_ENUM_INFO(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")
IMPLEMENT_ENUM_INFO(TImageType, "itImage", "itMask")

namespace {
constexpr DWORD RopMaskedPattern = 0x00E20746;  // S ? P : D, bit by bit
constexpr DWORD RopAndNotSource = 0x00220326;   // D & ~S

COLORREF ListColor(TColor color) {
  // These two are markers rather than colours, so they are translated before ColorToRGB sees them.
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return static_cast<COLORREF>(ColorToRGB(color));
}

UINT StyleFlags(TDrawingStyle style) {
  switch (style) {
    case dsFocus: return ILD_FOCUS;
    case dsSelected: return ILD_SELECTED;
    case dsTransparent: return ILD_TRANSPARENT;
    default: return ILD_NORMAL;
  }
}

std::string ImageSizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The system's ImageList_Read believes the sizes its stream states: a
// bitmap claiming more pixels than follow it makes the reader run past its
// buffers. The stream is the list header, then the images' bitmap and,
// with a mask, the mask's, each a BMP file. Returns what does not fit, or
// an empty text when the stream can be handed over.
std::string CheckImageListData(const unsigned char* data, size_t size) {
  constexpr size_t HeaderSize = 28, FileHeaderSize = 14, InfoHeaderSize = 40;
  auto word = [&](size_t at) -> uint32_t { return data[at] | (data[at + 1] << 8); };
  auto dword = [&](size_t at) -> uint32_t { return word(at) | (word(at + 2) << 16); };
  // The length is tested first, because the two readers above do not check bounds themselves.
  if (size < HeaderSize || word(0) != 0x4C49) return "no image list header";
  uint32_t count = word(4), cx = word(10), cy = word(12);
  if (cx == 0 || cy == 0) return "images of " + ImageSizeText(int(cx), int(cy));
  bool masked = (word(20) & ILC_MASK) != 0;
  size_t at = HeaderSize;
  // Each pass checks one BMP file and moves `at` behind it, so the mask is expected directly after
  // the image bitmap.
  for (int bitmap = 0; bitmap < (masked ? 2 : 1); ++bitmap) {
    const char* what = bitmap == 0 ? "image bitmap" : "mask bitmap";
    if (size - at < FileHeaderSize + InfoHeaderSize || word(at) != 0x4D42)
      return std::string("no ") + what;
    size_t info = at + FileHeaderSize;
    int32_t width = static_cast<int32_t>(dword(info + 4)), height = static_cast<int32_t>(dword(info + 8));
    uint32_t planes = word(info + 12), bits = word(info + 14), compression = dword(info + 16);
    if (dword(info) != InfoHeaderSize || planes != 1 || compression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
      return std::string("unsupported ") + what;
    // A negative height means top-down rows. These limits also keep the negation and the products
    // below within their types.
    if (width <= 0 || width > 0x7FFF || height == 0 || height < -0x7FFF || height > 0x7FFF)
      return what + std::string(" of ") + ImageSizeText(width, height);
    // The images lie in rows of as many as the width holds; the reader
    // copies each from where the list's image size puts it.
    uint32_t columns = uint32_t(width) / cx;
    // Ten images of 16x16 in a bitmap 64 wide give 4 columns and (10 + 3) / 4 = 3 rows, so it must
    // be at least 48 high. A bitmap narrower than one image has 0 columns; the huge row count then
    // fails the test unless the list is empty.
    uint64_t rows = columns == 0 ? (count ? UINT32_MAX : 0) : (count + columns - 1) / columns;
    if (rows * cy > uint64_t(height < 0 ? -int64_t(height) : height))
      return what + std::string(" of ") + ImageSizeText(width, height) + " cannot hold " + std::to_string(count) +
             " images of " + ImageSizeText(int(cx), int(cy));
    // Four bytes for each colour: 8 bits give 256 * 4 = 1024 bytes; above 8 bits no palette is
    // counted.
    uint64_t palette = bits <= 8 ? (uint64_t(1) << bits) * 4 : 0;
    uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    uint64_t pixels = stride * uint64_t(height < 0 ? -int64_t(height) : height);
    uint64_t needed = FileHeaderSize + InfoHeaderSize + palette + pixels;
    // Compared with the bytes left rather than added to `at`, so `at` stays within the data for
    // the next pass.
    if (needed > size - at)
      return what + std::string(" of ") + ImageSizeText(width, height) + " needs " + std::to_string(needed) +
             " bytes, " + std::to_string(size - at) + " present";
    at += static_cast<size_t>(needed);
  }
  return {};
}

// Deletes GDI objects at the end of a scope.
struct TOwnedObjects {
  // Declare this before the device contexts and selections that use the objects: locals die in
  // reverse order, so the bitmaps are deselected by the time they are deleted.
  std::vector<HGDIOBJ> Objects;
  ~TOwnedObjects() {
    for (HGDIOBJ o : Objects)
      if (o) DeleteObject(o);
  }
  // Returns its argument so that creation and registration fit on one line. A null handle is
  // accepted and skipped later.
  template <class H> H Keep(H h) {
    Objects.push_back(h);
    return h;
  }
};

// A 32-bit copy of a bitmap's pixels (monochrome ones in black and white).
HBITMAP ColourCopy(TBitmap* image) {
  HBITMAP copy = CreateDibSection(image->Width(), image->Height(), 32);
  TMemoryDC to;
  TSelection select(to, copy);
  TCanvas* from = image->Canvas();
  from->Lock();
  // When a monochrome source is copied to a colour bitmap, its 0 bits take the destination's text
  // colour and its 1 bits the background colour.
  SetTextColor(to, RGB(0, 0, 0));
  SetBkColor(to, RGB(255, 255, 255));
  BitBlt(to, 0, 0, image->Width(), image->Height(), from->Handle(), 0, 0, SRCCOPY);
  from->Unlock();
  return copy;
}

// Blackens the image where the monochrome mask is 1: the list draws an
// image by AND-ing the mask and OR-ing the image in.
void Blacken(HBITMAP image, HBITMAP mask, int width, int height) {
  TMemoryDC imageDC, maskDC;
  TSelection a(imageDC, image), b(maskDC, mask);
  // A mask bit of 1 arrives as white, and D & ~white is black; a bit of 0 arrives as black and
  // leaves the pixel as it is.
  SetTextColor(imageDC, RGB(0, 0, 0));
  SetBkColor(imageDC, RGB(255, 255, 255));
  BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, RopAndNotSource);
}

HBITMAP OpaqueMask(int width, int height) {
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (!mask) RaiseLastOSError("CreateBitmap (mask " + ImageSizeText(width, height) + ")");
  TMemoryDC dc;
  TSelection select(dc, mask);
  // All bits 0 means that no pixel is transparent.
  PatBlt(dc, 0, 0, width, height, BLACKNESS);
  return mask;
}

// Image `index` of a list as a black-backed image and its mask: a pixel is
// transparent when drawing it over white leaves white and over black
// leaves black.
void ExtractImage(HIMAGELIST list, int index, int width, int height, HBITMAP& image, HBITMAP& mask) {
  // Only the two helper bitmaps are kept here; `image` and `mask` pass to the caller, who has to
  // delete them.
  TOwnedObjects owned;
  HBITMAP overWhite = owned.Keep(CreateDibSection(width, height, 32));
  image = CreateDibSection(width, height, 32);
  {
    TMemoryDC white, black;
    TSelection a(white, overWhite), b(black, image);
    PatBlt(white, 0, 0, width, height, WHITENESS);
    PatBlt(black, 0, 0, width, height, BLACKNESS);
    ImageList_DrawEx(list, index, white, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    ImageList_DrawEx(list, index, black, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
  }
  HBITMAP white = owned.Keep(CreateMaskBitmap(overWhite, RGB(255, 255, 255)));
  HBITMAP black = owned.Keep(CreateMaskBitmap(image, RGB(0, 0, 0)));
  mask = CreateBitmap(width, height, 1, 1, nullptr);
  TMemoryDC maskDC, whiteDC, blackDC;
  TSelection a(maskDC, mask), b(whiteDC, white), c(blackDC, black);
  // The mask bit is the AND of both tests. A transparent pixel gives 1 & 1 = 1; an opaque white
  // one stays white over black and gives 1 & 0 = 0; an opaque black one gives 0 & 1 = 0.
  BitBlt(maskDC, 0, 0, width, height, whiteDC, 0, 0, SRCCOPY);
  BitBlt(maskDC, 0, 0, width, height, blackDC, 0, 0, SRCAND);
}
} // namespace

// --- TChangeLink ---------------------------------------------------------------------

IMPLEMENT_CLASS(TChangeLink)

TChangeLink::~TChangeLink() {
  // Leaves the list's link vector, so that Change does not call a link that is gone.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

// --- TCustomImageList --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomImageList) {
  p.Property("AllocBy", &TCustomImageList::AllocBy, &TCustomImageList::SetAllocBy).Default(4);
  p.Property("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor).Default(clNone).Idents(ColorIdentifiers());
  p.Property("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor).Default(clNone).Idents(ColorIdentifiers());
  p.Property("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle).Default(dsNormal);
  p.Property("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
  p.Property("ImageType", &TCustomImageList::ImageType, &TCustomImageList::SetImageType).Default(itImage);
  p.Property("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked).Default(true);
  p.Property("ShareImages", &TCustomImageList::ShareImages, &TCustomImageList::SetShareImages).Default(false);
  p.Property("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
  p.Event("OnChange", &TCustomImageList::OnChange);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::TCustomImageList(TComponent* owner, int width, int height) : TComponent(owner) {
  // Goes through the setters so that a size below 1 raises. The system list itself is still made
  // on first need.
  SetWidth(width);
  SetHeight(height);
}

TCustomImageList::~TCustomImageList() {
  // Links may outlive the list; without a sender their destructors no longer reach for it.
  for (TChangeLink* link : FLinks) link->SetSender(nullptr);
  FLinks.clear();
  DestroyHandle();
}

void TCustomImageList::CreateHandle() {
  // The flags follow FMasked at this moment, which is why SetMasked has to build a new list to
  // switch.
  UINT flags = ILC_COLOR32 | (FMasked ? ILC_MASK : 0);
  FHandle = ImageList_Create(FWidth, FHeight, flags, FAllocBy, FAllocBy);
  if (!FHandle) throw EOutOfResources("Cannot create an image list of " + ImageSizeText(FWidth, FHeight));
  // SetBkColor reaches only a list that exists, so a colour set earlier is applied here.
  ImageList_SetBkColor(FHandle, ListColor(FBkColor));
}

void TCustomImageList::DestroyHandle() {
  // With FShareImages set the system list is merely forgotten, not destroyed, and stays alive for
  // its other users.
  if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

HIMAGELIST TCustomImageList::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TCustomImageList::SetHandle(HIMAGELIST value) {
  if (value == FHandle) return;
  DestroyHandle();
  FHandle = value;
  // The size is taken over from the new list. For null the present size is kept, and the next use
  // makes an empty list of that size.
  if (value) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(value, &cx, &cy);
    FWidth = cx;
    FHeight = cy;
  }
  Change();
}

// Does not create the handle: a list without one has no images.
int TCustomImageList::Count() { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

void TCustomImageList::CheckIndex(int index, const char* operation) {
  // Without a handle the count is 0 and every index fails, so methods that pass this check can use
  // FHandle directly.
  int count = Count();
  if (index < 0 || index >= count)
    throw EInvalidOperation(std::string(operation) + ": image index " + std::to_string(index) +
                            " out of range (" + std::to_string(count) + " images) in " +
                            (Name().empty() ? ClassName() : Name()));
}

// Hands bitmaps that are already prepared to the system list, without calling Change, so that a
// loop over many images can tell the listeners once at its end. The system copies the pixels; the
// caller still owns both bitmaps.
int TCustomImageList::AddImage(HBITMAP image, HBITMAP mask, int imageWidth) {
  if (imageWidth < FWidth)
    throw EInvalidOperation("An image " + std::to_string(imageWidth) + " pixels wide does not fit an image list of " +
                            ImageSizeText(FWidth, FHeight));
  // The number of images follows from the bitmap's width: one 32 pixels wide adds two images to a
  // list 16 wide. The result is the index of the first.
  int index = ImageList_Add(Handle(), image, FMasked ? mask : nullptr);
  if (index < 0) throw EInvalidOperation("Cannot add an image to an image list of " + ImageSizeText(FWidth, FHeight));
  return index;
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) throw EInvalidOperation("An image list cannot add an empty image");
  TOwnedObjects owned;
  HBITMAP colour = owned.Keep(ColourCopy(image));
  HBITMAP mono;
  if (mask && !mask->Empty()) mono = owned.Keep(CreateMaskBitmap(mask->Handle(), RGB(255, 255, 255)));
  else mono = owned.Keep(OpaqueMask(image->Width(), image->Height()));
  // Has to come before AddImage, because the list ORs the image in and any colour left under the
  // mask would show.
  if (FMasked) Blacken(colour, mono, image->Width(), image->Height());
  int index = AddImage(colour, mono, image->Width());
  Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) throw EInvalidOperation("An image list cannot add an empty image");
  TOwnedObjects owned;
  HBITMAP colour = owned.Keep(ColourCopy(image));
  HBITMAP mono;
  if (maskColor == clNone) {
    mono = owned.Keep(OpaqueMask(image->Width(), image->Height()));
  } else {
    // clDefault takes the bitmap's own transparent colour. The top byte is cut off, leaving the
    // plain RGB that the pixels are compared with.
    TColor key = ColorToRGB(maskColor == clDefault ? image->TransparentColor() : maskColor);
    mono = owned.Keep(CreateMaskBitmap(colour, static_cast<COLORREF>(key & 0xFFFFFF)));
  }
  if (FMasked) Blacken(colour, mono, image->Width(), image->Height());
  int index = AddImage(colour, mono, image->Width());
  Change();
  return index;
}

int TCustomImageList::AddIcon(TIcon* icon) {
  if (!icon || icon->Empty()) throw EInvalidOperation("An image list cannot add an empty icon");
  // Index -1 appends the icon instead of replacing an image.
  int index = ImageList_ReplaceIcon(Handle(), -1, icon->Handle());
  if (index < 0) throw EInvalidOperation("Cannot add an icon to an image list of " + ImageSizeText(FWidth, FHeight));
  Change();
  return index;
}

void TCustomImageList::AddImages(TCustomImageList* list) {
  if (!list || list == this || list->Count() == 0) return;
  // The images are copied pixel for pixel without scaling, so both lists must have the same image
  // size.
  if (list->Width() != FWidth || list->Height() != FHeight)
    throw EInvalidOperation("Images of " + ImageSizeText(list->Width(), list->Height()) +
                            " do not fit an image list of " + ImageSizeText(FWidth, FHeight));
  for (int i = 0, n = list->Count(); i < n; ++i) {
    HBITMAP image, mask;
    // The extracted image already has black under its mask, so it can go to AddImage without
    // Blacken.
    ExtractImage(list->FHandle, i, FWidth, FHeight, image, mask);
    TOwnedObjects owned;
    owned.Keep(image);
    owned.Keep(mask);
    AddImage(image, mask, FWidth);
  }
  Change();
}

void TCustomImageList::Insert(int index, TBitmap* image, TBitmap* mask) {
  // An index equal to the count is allowed and appends. The check comes before Add, so a bad index
  // leaves nothing behind.
  if (index != Count()) CheckIndex(index, "Insert");
  int first = Add(image, mask);
  // A bitmap may bring several images. Two of them inserted at 1 into a list of five arrive at 5
  // and 6; Move(5, 1) and then Move(6, 2) keep their order. Each real move calls Change again, on
  // top of the call in Add.
  for (int i = first, n = Count(); i < n; ++i) Move(i, index + (i - first));
}

void TCustomImageList::InsertMasked(int index, TBitmap* image, TColor maskColor) {
  if (index != Count()) CheckIndex(index, "InsertMasked");
  int first = AddMasked(image, maskColor);
  for (int i = first, n = Count(); i < n; ++i) Move(i, index + (i - first));
}

void TCustomImageList::InsertIcon(int index, TIcon* icon) {
  if (index != Count()) CheckIndex(index, "InsertIcon");
  // AddIcon appends and answers the new index, from which the icon moves to its place.
  Move(AddIcon(icon), index);
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
  CheckIndex(index, "Replace");
  if (!image || image->Empty()) throw EInvalidOperation("An image list cannot take an empty image");
  TOwnedObjects owned;
  HBITMAP colour = owned.Keep(ColourCopy(image));
  HBITMAP mono;
  if (mask && !mask->Empty()) mono = owned.Keep(CreateMaskBitmap(mask->Handle(), RGB(255, 255, 255)));
  else mono = owned.Keep(OpaqueMask(image->Width(), image->Height()));
  if (FMasked) Blacken(colour, mono, image->Width(), image->Height());
  if (!ImageList_Replace(FHandle, index, colour, FMasked ? mono : nullptr))
    throw EInvalidOperation("Cannot replace image " + std::to_string(index));
  Change();
}

void TCustomImageList::ReplaceMasked(int index, TBitmap* newImage, TColor maskColor) {
  CheckIndex(index, "ReplaceMasked");
  if (!newImage || newImage->Empty()) throw EInvalidOperation("An image list cannot take an empty image");
  TOwnedObjects owned;
  HBITMAP colour = owned.Keep(ColourCopy(newImage));
  HBITMAP mono;
  if (maskColor == clNone) {
    mono = owned.Keep(OpaqueMask(newImage->Width(), newImage->Height()));
  } else {
    TColor key = ColorToRGB(maskColor == clDefault ? newImage->TransparentColor() : maskColor);
    mono = owned.Keep(CreateMaskBitmap(colour, static_cast<COLORREF>(key & 0xFFFFFF)));
  }
  if (FMasked) Blacken(colour, mono, newImage->Width(), newImage->Height());
  if (!ImageList_Replace(FHandle, index, colour, FMasked ? mono : nullptr))
    throw EInvalidOperation("Cannot replace image " + std::to_string(index));
  Change();
}

void TCustomImageList::ReplaceIcon(int index, TIcon* icon) {
  CheckIndex(index, "ReplaceIcon");
  if (!icon || icon->Empty()) throw EInvalidOperation("An image list cannot take an empty icon");
  if (ImageList_ReplaceIcon(FHandle, index, icon->Handle()) < 0)
    throw EInvalidOperation("Cannot replace image " + std::to_string(index) + " by an icon");
  Change();
}

void TCustomImageList::Delete(int index) {
  CheckIndex(index, "Delete");
  ImageList_Remove(FHandle, index);
  Change();
}

void TCustomImageList::Clear() {
  // Index -1 removes all images; the system list itself stays for further use.
  if (FHandle) ImageList_Remove(FHandle, -1);
  Change();
}

void TCustomImageList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex, "Move");
  CheckIndex(newIndex, "Move");
  // Each image between moves one place over; images go out and back in
  // through drawing, as the list's own copy operations lose pixels on
  // some systems.
  auto take = [this](int index) {
    HBITMAP image, mask;
    ExtractImage(FHandle, index, FWidth, FHeight, image, mask);
    return std::make_pair(image, mask);
  };
  auto put = [this](int index, std::pair<HBITMAP, HBITMAP> picture) {
    TOwnedObjects owned;
    owned.Keep(picture.first);
    owned.Keep(picture.second);
    if (!ImageList_Replace(FHandle, index, picture.first, FMasked ? picture.second : nullptr))
      throw EInvalidOperation("Cannot move image " + std::to_string(index));
  };
  // The moving image is taken out first, because the loop overwrites its slot at once.
  std::pair<HBITMAP, HBITMAP> moving = take(curIndex);
  try {
    int step = curIndex < newIndex ? 1 : -1;
    // Moving 3 to 1 in A B C D copies C to slot 3 and B to slot 2; the last put writes D to slot
    // 1, giving A D B C.
    for (int i = curIndex; i != newIndex; i += step) put(i, take(i + step));
  } catch (...) {
    // `put` owns only the pair passed to it, so the image still waiting is deleted here.
    DeleteObject(moving.first);
    DeleteObject(moving.second);
    throw;
  }
  // Stands outside the try block because `put` deletes the pair itself; inside, a failure would
  // delete it twice.
  put(newIndex, moving);
  Change();
}

void TCustomImageList::GetBitmap(int index, TBitmap* image) {
  CheckIndex(index, "GetBitmap");
  if (!image) throw EInvalidOperation("GetBitmap needs a bitmap");
  image->SetSize(FWidth, FHeight);
  // Transparent pixels are not drawn, so the bitmap needs a defined background before the image
  // goes on top.
  image->Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
  Draw(image->Canvas(), 0, 0, index);
}

void TCustomImageList::GetIcon(int index, TIcon* icon) {
  CheckIndex(index, "GetIcon");
  if (!icon) throw EInvalidOperation("GetIcon needs an icon");
  // The system makes a new icon, and SetHandle gives `icon` the ownership of it.
  HICON handle = ImageList_GetIcon(FHandle, index, ILD_NORMAL);
  if (!handle) throw EInvalidOperation("Cannot make an icon of image " + std::to_string(index));
  icon->SetHandle(handle);
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  Draw(canvas, x, y, index, FDrawingStyle, FImageType, enabled);
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, TDrawingStyle style, TImageType imageType,
                            bool enabled) {
  if (!canvas) throw EInvalidOperation("An image list draws on a canvas, none was given");
  // An index out of range draws nothing and raises nothing, unlike the methods that change images.
  if (!FHandle || index < 0 || index >= Count()) return;
  HDC dc = canvas->Handle();
  canvas->Changing();
  // Its destructor pairs Changing with Changed, also when the drawing raises.
  struct TChanged {
    TCanvas* C;
    ~TChanged() { C->Changed(); }
  } changed{canvas};
  if (enabled) {
    UINT flags = StyleFlags(style) | (imageType == itMask ? ILD_MASK : 0);
    // The zeros for the extent stand for the whole image.
    ImageList_DrawEx(FHandle, index, dc, x, y, 0, 0, ListColor(FBkColor), ListColor(FBlendColor), flags);
  } else {
    // The disabled look has a fixed form, so `style` and `imageType` have no effect on it.
    DrawDisabled(dc, x, y, index);
  }
}

void TCustomImageList::DrawDisabled(HDC dc, int x, int y, int index) {
  TOwnedObjects owned;
  // The image over white; its ink is every pixel that is not white.
  HBITMAP work = owned.Keep(CreateDibSection(FWidth, FHeight, 32));
  {
    TMemoryDC workDC;
    TSelection select(workDC, work);
    PatBlt(workDC, 0, 0, FWidth, FHeight, WHITENESS);
    ImageList_DrawEx(FHandle, index, workDC, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
  }
  HBITMAP paper = owned.Keep(CreateMaskBitmap(work, RGB(255, 255, 255)));
  HBRUSH highlight = owned.Keep(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnHighlight))));
  HBRUSH shadow = owned.Keep(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnShadow))));
  TMemoryDC paperDC;
  TSelection select(paperDC, paper);
  // Paper bits (1) take the background colour, black, and keep the
  // destination; ink bits (0) take the text colour, white, and the brush.
  COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
  COLORREF oldBack = ::SetBkColor(dc, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, highlight);
  // The highlight goes first, one pixel right and down, and the shadow then covers it at the real
  // position. That leaves a light edge beside the dark shape; the other order would put the
  // highlight on top.
  BitBlt(dc, x + 1, y + 1, FWidth, FHeight, paperDC, 0, 0, RopMaskedPattern);
  SelectObject(dc, shadow);
  BitBlt(dc, x, y, FWidth, FHeight, paperDC, 0, 0, RopMaskedPattern);
  SelectObject(dc, oldBrush);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
}

// --- Settings ------------------------------------------------------------------------------

void TCustomImageList::SetWidth(int value) {
  if (value < 1) throw EInvalidOperation("Invalid image list width " + std::to_string(value));
  if (value == FWidth) return;
  FWidth = value;
  // The system drops all images when the size of a list changes, so a list has to get its size
  // before its images. SetHeight does the same.
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetHeight(int value) {
  if (value < 1) throw EInvalidOperation("Invalid image list height " + std::to_string(value));
  if (value == FHeight) return;
  FHeight = value;
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetAllocBy(int value) {
  if (value < 1) throw EInvalidOperation("Invalid image list AllocBy " + std::to_string(value));
  // An existing handle keeps its growth step; the value is used when the next one is created.
  FAllocBy = value;
}

void TCustomImageList::SetBkColor(TColor value) {
  if (value == FBkColor) return;
  FBkColor = value;
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor value) {
  if (value == FBlendColor) return;
  FBlendColor = value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle value) {
  if (value == FDrawingStyle) return;
  FDrawingStyle = value;
  Change();
}

void TCustomImageList::SetImageType(TImageType value) {
  if (value == FImageType) return;
  FImageType = value;
  Change();
}

void TCustomImageList::SetMasked(bool value) {
  if (value == FMasked) return;
  FMasked = value;
  if (FHandle) {
    // Rebuild with the new kind, keeping the images.
    HIMAGELIST old = FHandle;
    // Emptied without destroying the old list, so that CreateHandle and AddImage work on the new
    // one while the images are read from `old`.
    FHandle = nullptr;
    try {
      CreateHandle();
      for (int i = 0, n = ImageList_GetImageCount(old); i < n; ++i) {
        HBITMAP image, mask;
        ExtractImage(old, i, FWidth, FHeight, image, mask);
        TOwnedObjects owned;
        owned.Keep(image);
        owned.Keep(mask);
        AddImage(image, mask, FWidth);
      }
    } catch (...) {
      // Discards the half-filled list, if there is one, and puts back the old handle and flag, so
      // a failure leaves the images as they were.
      if (FHandle) ImageList_Destroy(FHandle);
      FHandle = old;
      FMasked = !value;
      throw;
    }
    if (!FShareImages) ImageList_Destroy(old);
  }
  Change();
}

void TCustomImageList::Assign(TPersistent* source) {
  auto* list = dynamic_cast<TCustomImageList*>(source);
  if (!list) {
    inherited::Assign(source);
    return;
  }
  if (list == this) return;
  HIMAGELIST copy = nullptr;
  if (list->FHandle) {
    // Duplicated before the present list is given up, so a failed copy changes nothing. A source
    // without a handle leaves this list without one too.
    copy = ImageList_Duplicate(list->FHandle);
    if (!copy) throw EOutOfResources("Cannot copy the image list " + list->Name());
  }
  DestroyHandle();
  FWidth = list->FWidth;
  FHeight = list->FHeight;
  FAllocBy = list->FAllocBy;
  FBkColor = list->FBkColor;
  FBlendColor = list->FBlendColor;
  FDrawingStyle = list->FDrawingStyle;
  FImageType = list->FImageType;
  FMasked = list->FMasked;
  FHandle = copy;
  // The fields are set directly, so this one call covers all of them. Links and OnChange stay
  // those of this list.
  Change();
}

// --- Change links ----------------------------------------------------------------------------

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  if (!link) return;
  // A link follows one list at a time, so it leaves its former list first.
  if (link->Sender() && link->Sender() != this) link->Sender()->UnRegisterChanges(link);
  link->SetSender(this);
  // Registering twice adds no second entry; Change would otherwise call the link twice.
  if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) FLinks.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  auto it = std::find(FLinks.begin(), FLinks.end(), link);
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  if (link->Sender() == this) link->SetSender(nullptr);
}

void TCustomImageList::Change() {
  // A link's handler may unregister links (its own or others).
  std::vector<TChangeLink*> links = FLinks;
  // Each link of the copy is looked up again before its call. One that was destroyed by an earlier
  // handler has left FLinks in its destructor, so its pointer is not followed.
  for (TChangeLink* link : links)
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
  if (OnChange) OnChange(this);
}

// --- Streaming --------------------------------------------------------------------------------

std::string TCustomImageList::ImageData() {
  if (!FHandle) return {};
  IStream* stream = nullptr;
  // TRUE lets the stream own its memory, which is freed by the release at the end of the scope,
  // after the bytes are copied.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
    throw EWriteError("Cannot make a memory stream for the images of " + Name());
  struct TRelease {
    IStream* S;
    ~TRelease() { S->Release(); }
  } release{stream};
  if (!ImageList_Write(FHandle, stream)) throw EWriteError("Cannot write the images of " + Name());
  // The length comes from the stream, because the memory block behind it may be larger than what
  // was written.
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  HGLOBAL global = nullptr;
  GetHGlobalFromStream(stream, &global);
  const char* bytes = static_cast<const char*>(GlobalLock(global));
  std::string data(bytes, static_cast<size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(global);
  return data;
}

void TCustomImageList::WriteData(TStream& stream) {
  std::string data = ImageData();
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

void TCustomImageList::ReadData(TStream& stream) {
  // Takes everything from the current position to the end of the stream as image data.
  int64_t size = stream.Size() - stream.Position();
  if (size <= 0) throw EReadError("No image data for " + Name());
  // CreateStreamOnHGlobal needs a movable block.
  HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  if (!global) throw EOutOfMemory("No memory for " + std::to_string(size) + " bytes of images of " + Name());
  void* bytes = GlobalLock(global);
  std::string wrong;
  try {
    stream.ReadBuffer(bytes, size);
    // Runs before ImageList_Read sees the bytes; a text in `wrong` means they are refused.
    wrong = CheckImageListData(static_cast<const unsigned char*>(bytes), static_cast<size_t>(size));
  } catch (...) {
    GlobalUnlock(global);
    GlobalFree(global);
    throw;
  }
  GlobalUnlock(global);
  if (!wrong.empty()) {
    GlobalFree(global);
    throw EReadError("The images of " + Name() + " are not in the image list format: " + wrong);
  }
  IStream* memory = nullptr;
  // From success on, the stream owns the block and Release frees it. Only on failure must it be
  // freed here.
  if (FAILED(CreateStreamOnHGlobal(global, TRUE, &memory))) {
    GlobalFree(global);
    throw EReadError("Cannot read the images of " + Name());
  }
  HIMAGELIST list = ImageList_Read(memory);
  memory->Release();
  if (!list) throw EReadError("The images of " + Name() + " are not in the image list format");
  // The present images are replaced only now, so the errors above leave them in place. SetHandle
  // also takes over the image size and tells the listeners.
  SetHandle(list);
}

void TCustomImageList::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // An empty list writes no data, and the test on it also saves building the bytes for the
  // comparison below.
  bool hasData = Count() > 0;
  // In an inherited form the images are written only if their bytes differ from the ancestor's.
  if (auto* ancestor = dynamic_cast<TCustomImageList*>(filer.Ancestor()))
    hasData = hasData && ImageData() != ancestor->ImageData();
  filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, hasData);
}

// --- TDragImageList ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TDragImageList)
IMPLEMENT_CLASS(TImageList)

TDragImageList::~TDragImageList() {
  // Ends a running drag while the list still exists; the base destructor gives the list up
  // afterwards.
  if (FDragging) EndDrag();
}

// Outside a drag this only notes the values for BeginDrag, which is also where the index is
// checked.
bool TDragImageList::SetDragImage(int index, int hotSpotX, int hotSpotY) {
  FDragIndex = index;
  FHotSpotX = hotSpotX;
  FHotSpotY = hotSpotY;
  if (FDragging) return ImageList_SetDragCursorImage(Handle(), index, hotSpotX, hotSpotY);
  return true;
}

bool TDragImageList::BeginDrag(HWND window, int x, int y) {
  if (FDragging || FDragIndex < 0 || FDragIndex >= Count()) return false;
  if (!ImageList_BeginDrag(Handle(), FDragIndex, FHotSpotX, FHotSpotY)) return false;
  // Set before DragLock, which refuses to work when no drag is running.
  FDragging = true;
  DragLock(window, x, y);
  return true;
}

bool TDragImageList::DragMove(int x, int y) { return FDragging && ImageList_DragMove(x, y); }

bool TDragImageList::DragLock(HWND window, int x, int y) {
  if (!FDragging) return false;
  // Another window means leaving the current one first, so each window entered here is left again.
  if (window != FDragWindow) DragUnlock();
  FDragWindow = window;
  return ImageList_DragEnter(window, x, y);
}

void TDragImageList::DragUnlock() {
  if (FDragWindow) ImageList_DragLeave(FDragWindow);
  FDragWindow = nullptr;
}

void TDragImageList::ShowDragImage() {
  // Shows or hides the image without ending the lock on the window, so a window can be painted in
  // the middle of a drag.
  if (FDragging) ImageList_DragShowNolock(TRUE);
}

void TDragImageList::HideDragImage() {
  if (FDragging) ImageList_DragShowNolock(FALSE);
}

bool TDragImageList::EndDrag() {
  if (!FDragging) return false;
  // The window is left while the drag still runs; only then is the drag itself ended.
  DragUnlock();
  ImageList_EndDrag();
  FDragging = false;
  return true;
}

// Moves a component's reference from one image list to another, together with its change link and
// its free notification. Returns whether the field changed, so the caller can skip its own update;
// setting the same list again does nothing.
bool LinkImageList(TCustomImageList*& field, TCustomImageList* value, TChangeLink* link,
                   TComponent* holder) {
  if (field == value) return false;
  // The old list is detached while the field still points to it. Null is fine on either side.
  if (field) {
    field->UnRegisterChanges(link);
    field->RemoveFreeNotification(holder);
  }
  field = value;
  if (value) {
    value->RegisterChanges(link);
    value->FreeNotification(holder);
  }
  return true;
}
