// Image lists: equally sized images (with masks) in one Win32 image list,
// drawn enabled or in the embossed disabled look, with change links that
// tell their users of every change, and the drag-image operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"

class TBitmap;
class TCanvas;
class TCustomImageList;
class TIcon;
class TStream;

// A user's registration with an image list: Change fires OnChange with the
// list as Sender. Freeing either side unhooks the link.
class TChangeLink : public TObject {
  DECLARE_CLASS(TChangeLink, TObject)
public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* value) { FSender = value; }
  virtual void Change();
  TNotifyEvent OnChange;

private:
  TCustomImageList* FSender = nullptr;
};

enum TDrawingStyle : uint8_t { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType : uint8_t { itImage, itMask };
DECLARE_ENUM_INFO(TDrawingStyle)
DECLARE_ENUM_INFO(TImageType)

class TCustomImageList : public TComponent {
  DECLARE_CLASS(TCustomImageList, TComponent)
public:
  explicit TCustomImageList(TComponent* owner);
  TCustomImageList(TComponent* owner, int width, int height);
  ~TCustomImageList() override;
  // Copies the images and settings of another image list.
  void Assign(TPersistent* source) override;

  // --- Images: indexes out of range raise EInvalidOperation -----------------------
  // Each returns the index of the first image added; an image wider than
  // the list adds one image per Width pixels. `mask` is white where the
  // image is transparent (nullptr: opaque).
  int Add(TBitmap* image, TBitmap* mask);
  // Transparent where the image has `maskColor`; clDefault takes the
  // image's transparent colour, clNone makes every pixel opaque. The image
  // itself is not changed.
  int AddMasked(TBitmap* image, TColor maskColor);
  int AddIcon(TIcon* icon);
  void AddImages(TCustomImageList* list);
  void Insert(int index, TBitmap* image, TBitmap* mask);
  void InsertMasked(int index, TBitmap* image, TColor maskColor);
  void InsertIcon(int index, TIcon* icon);
  void Replace(int index, TBitmap* image, TBitmap* mask);
  void ReplaceMasked(int index, TBitmap* newImage, TColor maskColor);
  void ReplaceIcon(int index, TIcon* icon);
  void Delete(int index);
  void Clear();
  void Move(int curIndex, int newIndex);
  int Count();
  // The image drawn over the bitmap's brush colour at the list's size.
  void GetBitmap(int index, TBitmap* image);
  void GetIcon(int index, TIcon* icon);

  // --- Drawing --------------------------------------------------------------------------
  // Nothing for an index out of range (-1 is common for "no image").
  // Disabled images are embossed: their non-white pixels appear in
  // clBtnHighlight one pixel down and right and in clBtnShadow in place.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  void Draw(TCanvas* canvas, int x, int y, int index, TDrawingStyle style, TImageType imageType,
            bool enabled = true);

  // --- Settings --------------------------------------------------------------------------
  // A new size (at least 1) clears the images.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int value);
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType value);
  // Changing it rebuilds the list, keeping the images.
  bool Masked() const { return FMasked; }
  void SetMasked(bool value);
  // A shared list's handle is not destroyed with the object.
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool value) { FShareImages = value; }

  HIMAGELIST Handle();
  // Adopts an image list handle; its image size becomes the list's.
  void SetHandle(HIMAGELIST value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  // --- Change links -----------------------------------------------------------------------
  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  TNotifyEvent OnChange;

  // The images stream as the binary property "Bitmap" in the system's
  // image list format.
  void DefineProperties(TFiler& filer) override;
  void ReadData(TStream& stream);
  void WriteData(TStream& stream);

protected:
  virtual void Change();

private:
  void CheckIndex(int index, const char* operation);
  void CreateHandle();
  void DestroyHandle();
  // Adds a prepared image and mask (see imagelist.cpp); returns the first index.
  int AddImage(HBITMAP image, HBITMAP mask, int imageWidth);
  void DrawDisabled(HDC dc, int x, int y, int index);
  std::string ImageData();

  HIMAGELIST FHandle = nullptr;
  int FWidth = 16;
  int FHeight = 16;
  int FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  bool FShareImages = false;
  std::vector<TChangeLink*> FLinks;
};

// An image list that can also show one of its images as the image that
// follows the mouse in a drag.
class TDragImageList : public TCustomImageList {
  DECLARE_CLASS(TDragImageList, TCustomImageList)
public:
  using TCustomImageList::TCustomImageList;
  ~TDragImageList() override;

  // The image and its hot spot for the next BeginDrag.
  bool SetDragImage(int index, int hotSpotX, int hotSpotY);
  // Starts showing the drag image over `window` at (x, y) (window coordinates).
  bool BeginDrag(HWND window, int x, int y);
  bool DragMove(int x, int y);
  bool DragLock(HWND window, int x, int y);
  void DragUnlock();
  void ShowDragImage();
  void HideDragImage();
  bool EndDrag();
  bool Dragging() const { return FDragging; }

private:
  int FDragIndex = 0;
  int FHotSpotX = 0;
  int FHotSpotY = 0;
  HWND FDragWindow = nullptr;
  bool FDragging = false;
};

class TImageList : public TDragImageList {
  DECLARE_CLASS(TImageList, TDragImageList)
public:
  using TDragImageList::TDragImageList;
};

// Points `field` (a holder's image-list property) at `value`: the change link
// and the holder's free notification leave the old list and join the new
// one, so that the holder hears of changes and of the list being freed.
// Answers false when `value` is already there and nothing changed.
bool LinkImageList(TCustomImageList*& field, TCustomImageList* value, TChangeLink* link,
                   TComponent* holder);
