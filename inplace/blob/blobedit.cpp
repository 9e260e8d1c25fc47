// The blob editor.
#include "inplace/blob/blobedit.h"

#include <cstdint>

#include "inplace/container/container.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/graphic/pictureblob.h"
#include "inplace/inplace_internal.h"
#include "inplace/resources/editorresources.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/showabletext.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Holds a blob as raw bytes in FBlobData and lets the user change it through a popup rather than
// in the cell itself. DropDown copies the settings and the bytes into the popup and hooks its
// events. The popup's save request then runs SaveBlob, which reads the result back and passes it
// to SetBlobValue. For painting, CreateViewData takes a snapshot of kind, style and emptiness, and
// Draw turns that into either an image or text. A picture also needs FPictureGraphicClass to be
// read back from its bytes, so the two are saved and restored together.
IMPLEMENT_ENUM_INFO(TdxBlobPaintStyle, "bpsDefault", "bpsIcon", "bpsText")

IMPLEMENT_CLASS(TdxBlobEditViewData)
IMPLEMENT_CLASS(TdxInplaceBlobEdit)

int dxBlobImageIndex(TdxBlobEditKind kind, bool empty) {
  // The list holds blob, memo, picture and object images in that order.
  static constexpr int kFilled[] = {3, 5, 7, 1};
  // Each kind has two neighbouring images, so the empty one is one below the filled one: a kind of
  // value 0 gives 3 when filled and 2 when empty. The order of kFilled must follow the values of
  // TdxBlobEditKind.
  return kFilled[kind] - (empty ? 1 : 0);
}

TdxInplaceBlobEdit::TdxInplaceBlobEdit(TComponent* owner)
    : TdxInplaceDropDownEdit(owner), FPictureClipboardFormat(CF_PICTURE()) {
  // The popup takes the focus itself; a click in the cell opens it.
  SetRouteKeysToList(false);
  SetImmediatePopupStyle(true);
}

TdxInplaceBlobEdit::~TdxInplaceBlobEdit() {
  // The popup goes first: its window belongs to this editor's form.
  FPopup.reset();
}

// --- Virtual operations ----------------------------------------------------------------------

bool TdxInplaceBlobEdit::IsEmptyBlobValue(const Variant& value) {
  // A value that is neither Null nor a string counts as filled, even the number 0.
  return VarIsNull(value) || (VarIsStr(value) && VarToStr(value).empty());
}

void TdxInplaceBlobEdit::DoAssignPicture(TPicture* picture) {
  // A replacement the handler puts in its parameter is not taken.
  if (OnAssignPicture) OnAssignPicture(this, picture);
}

TGraphicClass TdxInplaceBlobEdit::GetGraphicClass() {
  // The handler works on a local copy, so its choice holds for this call only and the stored class
  // stays as it was.
  TGraphicClass graphicClass = FPictureGraphicClass;
  if (OnGetGraphicClass) OnGetGraphicClass(this, graphicClass);
  return graphicClass;
}

void TdxInplaceBlobEdit::SetPopupSize(int width, int height) {
  FPopupWidth = width;
  FPopupHeight = height;
  // Fired last, so that a handler reading PopupWidth or PopupHeight gets the new size. The next
  // DropDown opens at that size.
  if (OnPopupSize) OnPopupSize(this);
}

void TdxInplaceBlobEdit::SaveBlob() {
  // One drop-down saves at most once.
  if (FPopup) FPopup->OnSaveRequest = nullptr;
  if (!FPopup || !CanModify() || FPopup->ReadOnly()) return;
  if (FBlobEditKind == bekMemo) {
    SetBlobValue(FPopup->KeptText());
    // In text style the cell shows the memo itself, so the shown text has to follow the bytes.
    // AssignText keeps this from counting as a second change.
    if (FBlobPaintStyle == bpsText) AssignText(FBlobData);
  } else if (FBlobEditKind == bekPict) {
    TPicture* picture = FPopup->GetPicture();
    if (dxIsPictureEmpty(picture)) {
      SetBlobValue("");
      FPictureGraphicClass = nullptr;
    } else {
      // Set before the bytes, because SetBlobValue can fire DoChange, and a handler that asks for
      // the edit value then has the new bytes decoded with the class they were saved from.
      FPictureGraphicClass = picture->Graphic()->ClassType();
      std::string bytes;
      dxSavePicture(picture, bytes);
      SetBlobValue(bytes);
    }
  }
  // Reached even when the saved bytes equal the old ones and SetBlobValue returned early.
  SetModified(true);
}

// --- Value -----------------------------------------------------------------------------------

void TdxInplaceBlobEdit::SetBlobValue(const std::string& s) {
  // Equal bytes end here, with neither a change event nor a repaint.
  if (s == FBlobData) return;
  TCustomdxContainer* container = GetContainer();
  if (container && container->EditInitialising()) {
    FBlobData = s;
  } else {
    FBlobData = s;
    // The bytes are already stored at this point, so a handler sees the new value. When the editor
    // may not be modified they are stored all the same, but without the event.
    if (CanModify()) DoChange();
  }
  InvalidateEdit();
}

void TdxInplaceBlobEdit::KeepStartValue() { FStart = {FBlobData, GetText(), FPictureGraphicClass}; }

bool TdxInplaceBlobEdit::RestoreStartValue() {
  // Written straight to the field, since SetBlobValue would report the undo as a change by the
  // user.
  FBlobData = FStart.Data;
  FPictureGraphicClass = FStart.GraphicClass;
  AssignText(FStart.Text);
  InvalidateEdit();
  return true;
}

void TdxInplaceBlobEdit::AssignText(const std::string& s) {
  // The earlier state is put back rather than false, so that a nested call does not end the outer
  // one's suppression, and this happens on an exception too.
  const bool was = FAssigningText;
  FAssigningText = true;
  TScopeExit restore([&] { FAssigningText = was; });
  SetText(s);
}

void TdxInplaceBlobEdit::DoChange() {
  if (!FAssigningText) TdxInplaceDropDownEdit::DoChange();
}

void TdxInplaceBlobEdit::SetEditValue(const Variant& value) {
  // Loads a value from outside, so no DoChange is fired, unlike in SetBlobValue.
  FBlobData = VarIsNull(value) || VarIsEmpty(value) ? std::string() : VarToStr(value);
  InvalidateEdit();
}

void TdxInplaceBlobEdit::GetEditValue(Variant& value) {
  if (FBlobEditKind == bekPict) {
    // The picture is made on first use and reused by later calls. It keeps ownership of the
    // graphic whose address is returned, so the caller must not free it.
    if (!FTempPicture) FTempPicture = std::make_unique<TPicture>();
    dxLoadPicture(FTempPicture.get(), FPictureGraphicClass, Variant(FBlobData));
    DoAssignPicture(FTempPicture.get());
    // The graphic object itself, as a pointer-sized number.
    value = Variant(static_cast<long long>(reinterpret_cast<intptr_t>(FTempPicture->Graphic())));
    return;
  }
  value = FBlobData.empty() ? Null() : Variant(FBlobData);
}

void TdxInplaceBlobEdit::GetDrawValue(Variant& value, bool fromData) {
  if (TdxEditDataDefinition* data = DataDefinition()) {
    // Text style takes the stored value and the other styles the display value. Null becomes an
    // empty string, so the drawing code gets no Null from here.
    value = FBlobPaintStyle == bpsText ? data->StoredValue() : data->DisplayValue();
    if (VarIsNull(value)) value = Variant(std::string());
    return;
  }
  value = Variant(GetText());
}

// --- Settings --------------------------------------------------------------------------------

void TdxInplaceBlobEdit::SetBlobEditKind(TdxBlobEditKind value) {
  if (value == FBlobEditKind) return;
  FBlobEditKind = value;
  LayoutChanged();
}

void TdxInplaceBlobEdit::SetBlobPaintStyle(TdxBlobPaintStyle value) {
  if (value == FBlobPaintStyle) return;
  FBlobPaintStyle = value;
  InvalidateEdit();
}

// --- Look ------------------------------------------------------------------------------------

TdxEditViewData* TdxInplaceBlobEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceDropDownEdit::CreateViewData(fromData);
  auto* blob = dynamic_cast<TdxBlobEditViewData*>(viewData);
  if (!blob) return viewData;
  // The focus look is kept only for a standalone editor whose popup is closed.
  if (blob->Focused) blob->Focused = !IsInplace() && !IsPopupActive();
  blob->Kind = FBlobEditKind;
  blob->PaintStyle = FBlobPaintStyle;
  // ImageList stays null in the other styles, and Draw relies on that to choose between image and
  // text.
  if (FBlobPaintStyle == bpsIcon) {
    blob->ImageList = dxBlobImages();
    // A snapshot made from data describes the value it carries, which need not be the blob this
    // editor holds.
    blob->Empty = fromData ? IsEmptyBlobValue(blob->Value) : FBlobData.empty();
  }
  return viewData;
}

void TdxInplaceBlobEdit::CalcButtons(TdxDropDownEditViewData* viewData) {
  TdxInplaceDropDownEdit::CalcButtons(viewData);
  if (!viewData->HideButtons && viewData->ButtonCount > 0 && (FBlobEditKind == bekOle || FBlobEditKind == bekBlob))
    viewData->Buttons[0].Kind = bkEllipsis;
}

bool TdxInplaceBlobEdit::Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) {
  auto* blob = dynamic_cast<TdxBlobEditViewData*>(viewData);
  if (blob && blob->PaintStyle == bpsIcon && blob->ImageList) {
    // Measuring paints nothing, but the value is still blanked below, so the inherited code
    // measures no text either.
    if (!viewData->MeasureOnly) {
      if (!viewData->Transparent) inplace_detail::FillWith(dc, r, viewData->Brush);
      TCustomImageList* images = blob->ImageList;
      const int index = dxBlobImageIndex(blob->Kind, blob->Empty);
      // An index beyond the list leaves the cell without an image. Otherwise the image is centred:
      // 16 pixels wide in a cell from 0 to 100, it starts at (0 + 100 - 16) / 2 = 42.
      if (index >= 0 && index < images->Count())
        dxDrawImage(dc, (r.Left + r.Right - images->Width()) / 2, (r.Top + r.Bottom - images->Height()) / 2,
                    images, index);
    }
    // The text drawing that follows paints neither background nor text.
    viewData->Transparent = true;
    viewData->Value = Variant(std::string());
  } else if (blob) {
    if (auto* text = dynamic_cast<TdxTextEditViewData*>(viewData)) text->EndEllipsis = true;
    viewData->VertPlacement = 3;
  }
  return TdxInplaceDropDownEdit::Draw(dc, r, windowPaint, viewData);
}

// --- The popup -------------------------------------------------------------------------------

void TdxInplaceBlobEdit::DropDown() {
  if (ListVisible() || IsPopupActive()) return;
  // Comes before the test of the kind, because for object and other blobs the click event is all
  // that happens.
  DoEditButtonClick();
  if (FBlobEditKind != bekMemo && FBlobEditKind != bekPict) return;
  // Made once and kept for later drop-downs, so every setting below is copied again each time.
  if (!FPopup) FPopup = std::make_unique<TCustomdxBlobPopup>(nullptr);
  TCustomdxBlobPopup* popup = FPopup.get();
  popup->SetOwnerEdit(this);
  SetActiveList(popup);

  popup->SetColor(Color());
  popup->Font()->Assign(Font());
  popup->SetKeptText("");
  popup->SetBlobEditKind(FBlobEditKind);
  popup->SetPopupBorder(GetPopupBorder());
  popup->SetShadow(Style()->Shadow());
  popup->SetSizeable(FSizeablePopup);
  popup->SetAlwaysSaveText(FAlwaysSaveText);
  popup->SetCharCase(FMemoCharCase);
  popup->SetHideScrollBars(FMemoHideScrollBars);
  popup->SetMaxLength(FMemoMaxLength);
  popup->SetOEMConvert(FMemoOEMConvert);
  popup->SetScrollBars(static_cast<uint8_t>(FMemoScrollBars));
  popup->SetSelectionBar(FMemoSelectionBar);
  popup->SetWantReturns(FMemoWantReturns);
  popup->SetWantTabs(FMemoWantTabs);
  popup->SetWordWrap(FMemoWordWrap);
  popup->SetAutoSize(FPictureAutoSize);
  popup->SetClipboardFormat(FPictureClipboardFormat);
  popup->SetGraphicClass(GetGraphicClass());
  popup->SetGraphicTransparency(FPictureTransparency);
  popup->SetPictureFilter(FPictureFilter);
  popup->SetShowPicturePopup(FShowPicturePopup);
  popup->SetShowExPopupItems(FShowExPopupItems);

  if (FBlobEditKind == bekPict) {
    try {
      dxLoadPicture(popup->GetPicture(), popup->GraphicClass(), Variant(FBlobData));
    } catch (...) {
      // A picture that fails to load must not leave a half-open state: the popup's picture is
      // cleared and the popup is no longer the active list before the error goes on to the caller.
      popup->GetPicture()->Assign(nullptr);
      SetActiveList(nullptr);
      throw;
    }
  } else {
    popup->SetKeptText(FBlobData);
    // A window left from an earlier drop-down has text of its own, which must be replaced as well.
    if (popup->HandleAllocated()) popup->SetText(FBlobData);
  }
  // A memo the popup cannot show byte for byte is only looked at: saving
  // what it shows would change bytes the user never saw.
  popup->SetReadOnly(!CanEditValue() || (FBlobEditKind == bekMemo && !IsShowableText(FBlobData)));
  // Follows the filling above, so that loading the value does not pass for an edit.
  popup->SetModified(false);

  // Hooked anew on each drop-down, since SaveBlob clears it.
  popup->OnSaveRequest = [this](TObject*) { SaveBlob(); };
  popup->OnStoreSize = [this](TObject*) { SetPopupSize(FPopup->Width(), FPopup->Height()); };

  // Placed before its window is made, so that a long memo is laid out at
  // the popup's own size only.
  RECT editor{};
  GetWindowRect(Handle(), &editor);
  popup->PlaceBlobPopup(TPoint{editor.left, editor.bottom}, FPopupWidth, FPopupHeight);
  popup->HandleNeeded();
  SetPopupBounds(popup, false);
  SetListVisible(true);
  popup->ShowPopup();
}

// --- Keys ------------------------------------------------------------------------------------

void TdxInplaceBlobEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (IsInplace() && (key == VK_LEFT || key == VK_RIGHT)) MoveToAdjacentColumn(key == VK_LEFT);
  // Delete is swallowed before the inherited handler can see it.
  if (key == VK_DELETE) key = 0;
  TdxInplaceDropDownEdit::KeyDown(key, shift);
}

void TdxInplaceBlobEdit::KeyPress(wchar_t& key) {
  // A character goes on whole: a first half waits for its partner, which
  // would find the popup no longer empty once the first half went in, and
  // a half without one is dropped.
  const std::wstring typed = JoinTypedUnit(FHighSurrogate, key);
  if (FPopup && FPopup->HandleAllocated() && !typed.empty()) {
    HWND popup = FPopup->Handle();
    // Only the character that starts an empty, focused popup is forwarded. For U+1F600 the first
    // call gets D83D and posts nothing; the second gets DE00 and posts both halves in order.
    if (IsWindowVisible(popup) && GetFocus() == popup && GetWindowTextLengthW(popup) == 0)
      for (wchar_t unit : typed) PostMessageW(popup, WM_CHAR, unit, 0);
  }
  key = 0;
  TdxInplaceDropDownEdit::KeyPress(key);
}

void TdxInplaceBlobEdit::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    TdxInplaceDropDownEdit::WndProc(message);
    // Added to the inherited answer, so that arrows, Tab and Enter reach the editor instead of
    // moving the focus in a dialog.
    message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  TdxInplaceDropDownEdit::WndProc(message);
}

}  // namespace tarnel::inplace
