// The list boxes that list editors drop down: a top-level list that never
// takes the activation or the focus (the editor keeps both and hands it
// its keys), draws its own popup frame and shadow and follows the mouse;
// a variant that draws an image beside each item; and one with a
// type-ahead search of its own.
#pragma once

#include <cstdint>
#include <string>

#include "inplace/container/container.h"
#include "platform/controls/listbox.h"
#include "inplace/namespace.h"

class TCustomImageList;

namespace tarnel::inplace {

// Draws its selection as focused while the editor holds the real focus.
// Item heights come from MeasureItem whoever owns the window, and the last
// answer is kept as RealItemHeight for sizing the list.
class TCustomdxPopupListBox : public TCustomListBox {
  DECLARE_CLASS(TCustomdxPopupListBox, TCustomListBox)
public:
  explicit TCustomdxPopupListBox(TComponent* owner);

  TdxPopupBorder PopupBorderStyle() const { return FPopupBorderStyle; }
  // Recreates the window when the value changes.
  void SetPopupBorderStyle(TdxPopupBorder value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  int RealItemHeight() const { return FRealItemHeight; }
  bool Shadow() const { return FShadow; }
  // Recreates the window when the value changes.
  void SetShadow(bool value);
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int value) { FShadowSize = value; }
  // For a virtual style (OnData and OnDataObject answer for the items):
  // shows `count` items and sets the item height, the same for every item,
  // from MeasureItem. The window is told the count in one message, not
  // given each item: opening a long list does not grow with its length.
  void SetVirtualCount(int count);

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MeasureItem(int index, int& height) override;
  void WndProc(TMessage& message) override;
  // The height of "Wg" in the list's font.
  int TextLineHeight();
  // A fixed-height window takes its item height from MeasureItem.
  void ApplyFixedItemHeight();
  void SetRealItemHeight(int value) { FRealItemHeight = value; }

private:
  TdxPopupBorder FPopupBorderStyle = pbDefault;
  bool FHotTrack = true;
  int FRealItemHeight = 0;
  bool FShadow = false;
  int FShadowSize = 2;
};

// Each item's object slot holds its image index (-2 for no image).
class TdxPopupImageListBox : public TCustomdxPopupListBox {
  DECLARE_CLASS(TdxPopupImageListBox, TCustomdxPopupListBox)
public:
  explicit TdxPopupImageListBox(TComponent* owner);

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool value) { FMultiLineText = value; }

  // The image index an item's object slot holds.
  static TObject* ImageIndexObject(int index) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(index)); }
  static int ObjectImageIndex(TObject* object) { return static_cast<int>(reinterpret_cast<intptr_t>(object)); }

protected:
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MeasureItem(int index, int& height) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TCustomImageList* FImages = nullptr;
  bool FMultiLineText = false;
};

// Typed characters select the first item that starts with everything typed
// since the last pause of more than two seconds (at most 32 characters).
class TCustomdxPopupPickListBox : public TCustomdxPopupListBox {
  DECLARE_CLASS(TCustomdxPopupPickListBox, TCustomdxPopupListBox)
public:
  using TCustomdxPopupListBox::TCustomdxPopupListBox;
  const std::wstring& SearchText() const { return FSearchText; }

protected:
  void KeyPress(wchar_t& key) override;

private:
  std::wstring FSearchText;
  uint32_t FSearchTickCount = 0;
  // The first half of a character typed as a surrogate pair: the search
  // waits for the second, as it goes by whole characters.
  wchar_t FHighSurrogate = 0;
};

class TdxInplaceDropDownEdit;

// A left release closes the owning editor's list, accepting when the
// release lies inside the list.
class TdxPopupPickListBox : public TCustomdxPopupPickListBox {
  DECLARE_CLASS(TdxPopupPickListBox, TCustomdxPopupPickListBox)
public:
  using TCustomdxPopupPickListBox::TCustomdxPopupPickListBox;

protected:
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
};

}  // namespace tarnel::inplace
