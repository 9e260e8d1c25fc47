// The blob editor: edits a large value of raw bytes held in a cell. The
// cell shows an image telling the kind of blob and whether it is empty, or
// the blob's text; memo and picture blobs drop down the blob popup, whose
// confirmed result becomes the editor's value. Object and other blobs have
// no popup: their ellipsis button only fires the button events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/blob/blobpopup.h"
#include "inplace/editors/dropdownedit.h"
#include "platform/controls/scrollbar.h"
#include "inplace/namespace.h"

class TCustomImageList;

namespace tarnel::inplace {

enum TdxBlobPaintStyle : uint8_t { bpsDefault, bpsIcon, bpsText };
DECLARE_ENUM_INFO(TdxBlobPaintStyle)

// The drop-down editor's snapshot plus what the cell shows of the blob.
class TdxBlobEditViewData : public TdxDropDownEditViewData {
  DECLARE_CLASS(TdxBlobEditViewData, TdxDropDownEditViewData)
public:
  TdxBlobEditKind Kind = bekMemo;
  TdxBlobPaintStyle PaintStyle = bpsIcon;
  TCustomImageList* ImageList = nullptr;
  bool Empty = false;
};

// The image of a blob in the blob image list: one pair per kind, the empty
// image first.
int dxBlobImageIndex(TdxBlobEditKind kind, bool empty);

class TdxInplaceBlobEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplaceBlobEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplaceBlobEdit(TComponent* owner);
  ~TdxInplaceBlobEdit() override;

  // --- Virtual operations ------------------------------------------------------------------
  // Null and an empty string.
  virtual bool IsEmptyBlobValue(const Variant& value);
  virtual void DoAssignPicture(TPicture* picture);
  // The class of the last picture saved, as OnGetGraphicClass may change it.
  virtual TGraphicClass GetGraphicClass();
  virtual bool CanSaveBlob() { return true; }
  // Stores the popup's size and tells OnPopupSize.
  virtual void SetPopupSize(int width, int height);
  // Takes the popup's result as the blob value.
  virtual void SaveBlob();

  // Stores `s` as the blob; a change made by the user (not while the
  // container initialises the editor) only when the value may change.
  void SetBlobValue(const std::string& s);
  // Sets the shown text without counting it as typing.
  void AssignText(const std::string& s);
  const std::string& BlobData() const { return FBlobData; }
  // The popup; nullptr before the first drop-down of a memo or picture.
  TCustomdxBlobPopup* Popup() const { return FPopup.get(); }

  // --- Settings ----------------------------------------------------------------------------
  bool AlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(bool value) { FAlwaysSaveText = value; }
  TdxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TdxBlobEditKind value);
  TdxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TdxBlobPaintStyle value);
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase value) { FMemoCharCase = value; }
  bool MemoHideScrollBars() const { return FMemoHideScrollBars; }
  void SetMemoHideScrollBars(bool value) { FMemoHideScrollBars = value; }
  int MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(int value) { FMemoMaxLength = value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool value) { FMemoOEMConvert = value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle value) { FMemoScrollBars = value; }
  bool MemoSelectionBar() const { return FMemoSelectionBar; }
  void SetMemoSelectionBar(bool value) { FMemoSelectionBar = value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool value) { FMemoWantReturns = value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool value) { FMemoWantTabs = value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool value) { FMemoWordWrap = value; }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool value) { FPictureAutoSize = value; }
  unsigned PictureClipboardFormat() const { return FPictureClipboardFormat; }
  void SetPictureClipboardFormat(unsigned value) { FPictureClipboardFormat = value; }
  const std::string& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const std::string& value) { FPictureFilter = value; }
  TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass value) { FPictureGraphicClass = value; }
  TdxGraphicEditTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TdxGraphicEditTransparency value) { FPictureTransparency = value; }
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int value) { FPopupHeight = value; }
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int value) { FPopupWidth = value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool value) { FShowExPopupItems = value; }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool value) { FShowPicturePopup = value; }
  bool SizeablePopup() const { return FSizeablePopup; }
  void SetSizeablePopup(bool value) { FSizeablePopup = value; }

  TdxAssignPictureEvent OnAssignPicture;
  TdxGetGraphicClassEvent OnGetGraphicClass;
  // Fired after the popup's size was stored.
  TNotifyEvent OnPopupSize;

  // --- Protocol ----------------------------------------------------------------------------
  // Null empties the blob; anything else is its bytes.
  void SetEditValue(const Variant& value) override;
  // A picture: the graphic read from the blob, as a pointer-sized number;
  // otherwise the bytes, or Null when there are none.
  void GetEditValue(Variant& value) override;
  void GetDrawValue(Variant& value, bool fromData) override;
  // Not while the editor sets its shown text itself.
  void DoChange() override;
  bool HasEditWindow() override { return false; }
  TdxEditViewData* CreateViewData(bool fromData) override;
  TClass GetViewDataClass() const override { return &TdxBlobEditViewData::StaticClass(); }
  bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) override;
  void CalcButtons(TdxDropDownEditViewData* viewData) override;
  // Closing goes through the popup.
  void CloseUp(bool accept) override {}
  void DropDown() override;

protected:
  // The blob and its picture class, with the shown text, are the value
  // Esc puts back.
  void KeepStartValue() override;
  bool RestoreStartValue() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void WndProc(TMessage& message) override;

private:
  bool FAlwaysSaveText = true;
  std::string FBlobData;
  struct TStartValue {
    std::string Data;
    std::string Text;
    TGraphicClass GraphicClass = nullptr;
  } FStart;
  bool FAssigningText = false;
  TdxBlobEditKind FBlobEditKind = bekMemo;
  TdxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  TEditCharCase FMemoCharCase = ecNormal;
  bool FMemoHideScrollBars = true;
  int FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoSelectionBar = true;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  std::unique_ptr<TCustomdxBlobPopup> FPopup;
  bool FPictureAutoSize = true;
  unsigned FPictureClipboardFormat;
  std::string FPictureFilter;
  TGraphicClass FPictureGraphicClass = nullptr;
  TdxGraphicEditTransparency FPictureTransparency = gtDefault;
  int FPopupHeight = 140;
  int FPopupWidth = 200;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
  bool FSizeablePopup = true;
  std::unique_ptr<TPicture> FTempPicture;
  // The first half of a character typed as a surrogate pair, waiting for
  // its second before the popup gets it.
  wchar_t FHighSurrogate = 0;
};

}  // namespace tarnel::inplace
