// The blob editor: a popup edit for large values (a memo text, a picture,
// an OLE object or raw bytes) that shows only a short text or an icon and
// edits memos and pictures in its popup, with OK and Cancel buttons in the
// popup's sizing panel. The popup controls live only while it is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/memo/memo.h"
#include "editors/popupedit/popupedit.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors_ext/image/image.h"
#include "platform/controls/forms.h"
#include "editors_ext/namespace.h"

class TCustomImageList;

namespace tarnel::editors_ext {

class TcxButton;
class TcxCustomBlobEdit;

// Private message: the blob editor frees the controls of a closed popup
// (posted to itself).
constexpr uint32_t CM_BLOBRELEASEPOPUPCONTROLS = 0x806E;

enum TcxBlobPaintStyle : uint8_t { bpsDefault, bpsIcon, bpsText };
DECLARE_ENUM_INFO(TcxBlobPaintStyle)

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  DECLARE_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomBlobEditProperties(TPersistent* owner);
  ~TcxCustomBlobEditProperties() override;
  // Every blob setting and OnAssignPicture; the picture graphic class only
  // when the source names none.
  void Assign(TPersistent* source) override;

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool value);
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  // Memos and pictures drop down; other kinds show an ellipsis button.
  void SetBlobEditKind(TcxBlobEditKind value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle value);
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool value);
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase value);
  int MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(int value);
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool value);
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle value);
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool value);
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool value);
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool value);
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool value);
  const std::string& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const std::string& value);
  const std::string& PictureGraphicClassName() const { return FPictureGraphicClassName; }
  void SetPictureGraphicClassName(const std::string& value);
  TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  // Used when PictureGraphicClassName is empty.
  void SetPictureGraphicClass(TGraphicClass value);
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency value);
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool value);
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool value);

  TcxImageAssignPictureEvent OnAssignPicture;

  // bekAuto from the default values provider's blob kind (bekBlob without
  // one); other kinds as they are.
  TcxBlobEditKind ResolveAutoKind();

  bool DropDownOnClick() const override { return true; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override { return {}; }
  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TClass GetPopupWindowClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;

private:
  bool OwnedByEditor() const;
  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  TEditCharCase FMemoCharCase = ecNormal;
  int FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  std::string FPictureFilter;
  std::string FPictureGraphicClassName;
  TGraphicClass FPictureGraphicClass = nullptr;
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  DECLARE_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// The short text of a blob value: the memo text itself while editing a
// memo; "(memo)"/"(MEMO)" and "(picture)"/"(PICTURE)" with bpsDefault;
// with bpsText a memo's first 80 characters after its leading blanks, each
// control character a space; else empty.
std::string cxGetBlobText(const Variant& value, TcxCustomBlobEditProperties* properties, bool editing);

// How a key closes the blob popup: mrOk, mrCancel, or mrNone when the key
// does not close it. `wantsReturns`: the popup editor takes Enter as a
// line break (a memo that wants returns).
TModalResult cxBlobPopupKeyResult(uint16_t key, TShiftState shift, bool wantsReturns, bool alwaysSaveData);

// The memo in a blob editor's popup: its closing keys go to the editor.
class TcxPopupMemo : public TcxMemo {
  DECLARE_CLASS(TcxPopupMemo, TcxMemo)
public:
  TcxPopupMemo(TComponent* owner, TcxCustomBlobEdit* blobEdit);
  TcxCustomBlobEdit* BlobEdit() const { return FBlobEdit; }

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;

private:
  TcxCustomBlobEdit* FBlobEdit;
};

// The image in a blob editor's popup: its closing keys go to the editor.
class TcxPopupImage : public TcxImage {
  DECLARE_CLASS(TcxPopupImage, TcxImage)
public:
  TcxPopupImage(TComponent* owner, TcxCustomBlobEdit* blobEdit);
  TcxCustomBlobEdit* BlobEdit() const { return FBlobEdit; }

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;

private:
  TcxCustomBlobEdit* FBlobEdit;
};

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomBlobEdit(TComponent* owner);
  ~TcxCustomBlobEdit() override;

  TcxCustomBlobEditProperties* ActiveProperties() {
    return static_cast<TcxCustomBlobEditProperties*>(TcxCustomPopupEdit::ActiveProperties());
  }
  TcxCustomBlobEditProperties* Properties() {
    return static_cast<TcxCustomBlobEditProperties*>(TcxCustomPopupEdit::Properties());
  }
  void SetProperties(TcxCustomBlobEditProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TClass GetPropertiesClass() const override;

  // The popup's editor (a TcxPopupMemo or TcxPopupImage) and buttons while
  // the popup is open, else nullptr.
  TcxCustomEdit* PopupEditor() const { return FPopupEditor; }
  TcxButton* OKButton() const { return FOKButton; }
  TcxButton* CancelButton() const { return FCancelButton; }
  // The class of the graphic last taken from the popup.
  TGraphicClass LastGraphicClass() const { return FLastGraphicClass; }
  // Closes the open popup with `result` as its modal result.
  void ClosePopupWith(TModalResult result);
  // A closing key of the popup (see cxBlobPopupKeyResult) closes it with
  // its modal result and is eaten; true when it did.
  bool ClosePopupOnKey(uint16_t& key, TShiftState shift, bool wantsReturns);

  bool CanDropDown() override;
  bool ShowsInnerEdit() override { return false; }
  TWinControl* GetPopupFocusedControl() override;
  TSize GetPopupContentSize() override;
  void InitializePopupWindow() override;
  void PositionPopupWindowContents(const TRect& clientRect) override;
  void SetupPopupWindow() override;

  virtual void CreatePopupControls();
  virtual void DestroyPopupControls();
  // The popup editor's editing handler.
  virtual void PopupEditing(TObject* sender, bool& canEdit);
  // Frees the controls of popups closed before (also done by a message the
  // editor posts itself on closing).
  void ReleasePopupControls();
  void WndProc(TMessage& message) override;

protected:
  void DoInitPopup() override;
  void PopupWindowClosed(TObject* sender) override;
  void InternalSetDisplayValue(const Variant& value) override;
  void UpdateEditValue() override {}
  void UpdateDrawValue() override;
  // Font changes reach the popup memo and both buttons, colour changes
  // the popup memo, while the popup is open.
  void FontChanged() override;
  void ColorChanged() override;

private:
  void EnableOKButton();
  void CreateButtons(bool readOnly);
  void PlaceButtons();
  TcxCustomEdit* FPopupEditor = nullptr;
  TcxButton* FOKButton = nullptr;
  TcxButton* FCancelButton = nullptr;
  int FButtonWidth = 0;
  int FButtonHeight = 0;
  TGraphicClass FLastGraphicClass = nullptr;
  // The popup editor changed since the popup opened.
  bool FPopupModified = false;
  std::vector<std::unique_ptr<TControl>> FReleased;
};

// The blob editor's popup: with MemoAutoReplace a character typed for it
// replaces the whole memo text.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  DECLARE_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  using CreateArgType = TWinControl;
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  void ForwardKeyChar(wchar_t ch) override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
};

// The blob icons (empty and filled blob, memo, picture, OLE; 18 by 16),
// loaded at start-up; nullptr before.
TCustomImageList* cxBlobImages();
void cxLoadBlobImages();
void cxFreeBlobImages();

}  // namespace tarnel::editors_ext
