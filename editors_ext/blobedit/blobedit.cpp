// The blob editor, its properties, its popup and the popup's editors.
#include "editors_ext/blobedit/blobedit.h"

#include <algorithm>

#include "editors/core/editdatabinding.h"
#include "editors/dropdown/editpopupwindow.h"
#include "editors_ext/blobedit/blobeditstrings.h"
#include "editors_ext/blobedit/blobeditview.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/extbase/extsettings.h"
#include "editors_ext/image/picturevalue.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/showabletext.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Shows a memo, picture or other blob value as a short text in the edit line and lets memos and
// pictures be edited in a popup. ResolveAutoKind settles the kind, and CreatePopupControls then
// fills a memo or image editor from the value and adds the buttons. Changes there set
// FPopupModified; a closing key or button sets the window's modal result before the window closes,
// and PopupWindowClosed decides from both whether the value is written back. The popup's controls
// are then only parked in FReleased, because the close may have started in their own handlers, and
// a posted message frees them.
IMPLEMENT_ENUM_INFO(TcxBlobPaintStyle, "bpsDefault", "bpsIcon", "bpsText")

namespace {

// Empty until cxLoadBlobImages fills it and again after cxFreeBlobImages.
std::unique_ptr<TCustomImageList>& BlobImages() {
  static std::unique_ptr<TCustomImageList> images;
  return images;
}

// The images are added in this order, so a name's place decides its image index. The names come in
// pairs, the null one first: 4 is CXBMBLOB_PICT_NULL and 5 is CXBMBLOB_PICT. Inserting a name in
// the middle shifts the ones after it.
const char* const kBlobImageNames[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL",
                                       "CXBMBLOB_MEMO",      "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT",
                                       "CXBMBLOB_OLE_NULL",  "CXBMBLOB_OLE"};

// Whether the popup memo shows a memo value byte for byte (raw bytes have
// no text at all): saving what it shows of another value would change
// bytes the user never saw.
bool MemoShowsWhole(const Variant& value) {
  // An array holds raw bytes. A value that is neither array nor string, such as null, passes, so
  // an empty field can still be given a text.
  if (VarIsArray(value)) return false;
  if (!VarIsStr(value)) return true;
  return IsShowableText(value.AsString());
}

} // namespace

// The list stays owned here. The pointer is null before loading and no longer valid after the
// images are loaded again or freed.
TCustomImageList* cxBlobImages() { return BlobImages().get(); }

void cxLoadBlobImages() {
  auto images = std::make_unique<TImageList>(nullptr, 18, 16);
  for (const char* name : kBlobImageNames) {
    TResourceStream stream(nullptr, name, L"CXBLOBIMAGES");
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    // Pixels in clOlive become the transparent part of the image.
    images->AddMasked(&bitmap, clOlive);
  }
  // The new list takes the place of the old one only when it is complete; an exception from a
  // bitmap above leaves the old list in use.
  BlobImages() = std::move(images);
}

void cxFreeBlobImages() { BlobImages().reset(); }

// --- Texts and keys ---------------------------------------------------------------------------

std::string cxGetBlobText(const Variant& value, TcxCustomBlobEditProperties* properties, bool editing) {
  const TcxBlobEditKind kind = properties->ResolveAutoKind();
  // While editing, a memo string is returned whole, whatever the paint style: no trimming, no
  // limit and no replaced line breaks.
  if (editing && kind == bekMemo && VarIsStr(value)) return VarToStr(value);
  switch (properties->BlobPaintStyle()) {
  case bpsDefault:
    // The letter case carries the state: small letters for a null value, capitals for one with
    // content.
    if (kind == bekMemo) return VarIsNull(value) ? "(memo)" : "(MEMO)";
    if (kind == bekPict) return VarIsNull(value) ? "(picture)" : "(PICTURE)";
    return {};
  case bpsText: {
    if (kind != bekMemo || !VarIsStr(value)) return {};
    // Trimmed before the cut, so that leading blanks do not use up the 80 positions.
    std::string text = TrimLeft(VarToStr(value));
    // The cut is made at a byte index, not at byte 80, because a character in UTF-8 can take
    // several bytes and must not be split.
    text.resize(Utf8ByteIndex(text, 80));
    // Control characters become spaces one for one, so a CR LF pair turns into two. The cast
    // matters: where char is signed, the bytes of non-ASCII characters are negative and would be
    // blanked as well.
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
  }
  default: return {};
  }
}

// Works out how a key closes the popup, with mrNone for a key that does not close it. The popup
// editors and the popup window all reach it through ClosePopupOnKey, so the keys mean the same
// wherever the focus is.
TModalResult cxBlobPopupKeyResult(uint16_t key, TShiftState shift, bool wantsReturns, bool alwaysSaveData) {
  const bool alt = shift.Contains(ssAlt);
  // F4, Escape and Alt with Up or Down close. Escape cancels in every case, while the others give
  // mrOk when alwaysSaveData is set: F4 then saves and without it discards. Alt+F4 is not taken
  // here.
  if ((key == VK_F4 && !alt) || key == VK_ESCAPE || (alt && (key == VK_UP || key == VK_DOWN)))
    return alwaysSaveData && key != VK_ESCAPE ? mrOk : mrCancel;
  // Where Enter is a line break, Ctrl+Enter accepts instead.
  if (key == VK_RETURN && (!wantsReturns || shift.Contains(ssCtrl))) return mrOk;
  return mrNone;
}

// --- TcxCustomBlobEditProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomBlobEditProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxBlobEditProperties) {
  using B = TcxCustomBlobEditProperties;
  using D = TcxCustomDropDownEditProperties;
  // The defaults declared here have to agree with a newly built object; the constructor sets true
  // for ImmediatePopup, 200 for PopupHeight and 250 for PopupWidth. The shared publishing helpers
  // are called in between to keep the properties, and after them the events, in alphabetical
  // order.
  p.Property("AlwaysSaveData", &B::AlwaysSaveData, &B::SetAlwaysSaveData).Default(true);
  p.Property("BlobEditKind", &B::BlobEditKind, &B::SetBlobEditKind).Default(bekAuto);
  p.Property("BlobPaintStyle", &B::BlobPaintStyle, &B::SetBlobPaintStyle).Default(bpsIcon);
  p.Property("ImmediatePopup", &D::ImmediatePopup, &D::SetImmediatePopup).Default(true);
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("MemoAutoReplace", &B::MemoAutoReplace, &B::SetMemoAutoReplace).Default(false);
  p.Property("MemoCharCase", &B::MemoCharCase, &B::SetMemoCharCase).Default(ecNormal);
  p.Property("MemoMaxLength", &B::MemoMaxLength, &B::SetMemoMaxLength).Default(0);
  p.Property("MemoOEMConvert", &B::MemoOEMConvert, &B::SetMemoOEMConvert).Default(false);
  p.Property("MemoScrollBars", &B::MemoScrollBars, &B::SetMemoScrollBars).Default(ssNone);
  p.Property("MemoWantReturns", &B::MemoWantReturns, &B::SetMemoWantReturns).Default(true);
  p.Property("MemoWantTabs", &B::MemoWantTabs, &B::SetMemoWantTabs).Default(true);
  p.Property("MemoWordWrap", &B::MemoWordWrap, &B::SetMemoWordWrap).Default(true);
  p.Property("PictureAutoSize", &B::PictureAutoSize, &B::SetPictureAutoSize).Default(true);
  p.Property("PictureFilter", &B::PictureFilter, &B::SetPictureFilter);
  // The graphic class is published by name only; SetPictureGraphicClass is for code.
  p.Property("PictureGraphicClassName", &B::PictureGraphicClassName, &B::SetPictureGraphicClassName);
  p.Property("PictureTransparency", &B::PictureTransparency, &B::SetPictureTransparency).Default(gtDefault);
  p.Property("PopupHeight", &D::PopupHeight, &D::SetPopupHeight).Default(200);
  p.Property("PopupWidth", &D::PopupWidth, &D::SetPopupWidth).Default(250);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("ShowExPopupItems", &B::ShowExPopupItems, &B::SetShowExPopupItems).Default(true);
  p.Property("ShowPicturePopup", &B::ShowPicturePopup, &B::SetShowPicturePopup).Default(true);
  p.Event("OnAssignPicture", &B::OnAssignPicture);
  cxPublishEditProperties(p, {"OnButtonClick", "OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseQuery", "OnCloseUp"});
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup", "OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner) {
  // Change notifications are held back until the object has all its starting values.
  LockChanged(true);
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  SetPopupHeight(200);
  SetPopupWidth(250);
  // The ellipsis is what SetBlobEditKind gives each kind but memo and picture, so it suits the
  // initial automatic kind. The inherited constructor must already have made the first button.
  Buttons()->Items(0)->SetKind(bkEllipsis);
  LockChanged(false);
}

TcxCustomBlobEditProperties::~TcxCustomBlobEditProperties() = default;

// Tells properties that belong to an editor from those held elsewhere; SetBlobEditKind presets a
// graphic class only for the latter. The cast is needed because GetOwner is not const.
bool TcxCustomBlobEditProperties::OwnedByEditor() const {
  return dynamic_cast<TcxCustomEdit*>(const_cast<TcxCustomBlobEditProperties*>(this)->GetOwner()) != nullptr;
}

void TcxCustomBlobEditProperties::Assign(TPersistent* source) {
  cxAssignSettings<TcxCustomBlobEditProperties>(this, source, [this](TcxCustomBlobEditProperties& s) {
    TcxCustomPopupEditProperties::Assign(&s);
    SetAlwaysSaveData(s.FAlwaysSaveData);
    // Has to come before the picture's class name: a change to bekPict can put "TBitmap" there,
    // and the later line replaces that with the source's name.
    SetBlobEditKind(s.FBlobEditKind);
    SetBlobPaintStyle(s.FBlobPaintStyle);
    SetMemoAutoReplace(s.FMemoAutoReplace);
    SetMemoCharCase(s.FMemoCharCase);
    SetMemoMaxLength(s.FMemoMaxLength);
    SetMemoOEMConvert(s.FMemoOEMConvert);
    SetMemoScrollBars(s.FMemoScrollBars);
    SetMemoWantReturns(s.FMemoWantReturns);
    SetMemoWantTabs(s.FMemoWantTabs);
    SetMemoWordWrap(s.FMemoWordWrap);
    SetPictureAutoSize(s.FPictureAutoSize);
    SetPictureFilter(s.FPictureFilter);
    SetPictureGraphicClassName(s.FPictureGraphicClassName);
    // The class is copied only when no name is set, since a name takes precedence when the popup
    // is made.
    if (s.FPictureGraphicClassName.empty()) SetPictureGraphicClass(s.FPictureGraphicClass);
    SetPictureTransparency(s.FPictureTransparency);
    SetShowExPopupItems(s.FShowExPopupItems);
    SetShowPicturePopup(s.FShowPicturePopup);
    OnAssignPicture = s.OnAssignPicture;
  });
}

void TcxCustomBlobEditProperties::SetAlwaysSaveData(bool value) { cxSetSetting(this, FAlwaysSaveData, value); }
void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle value) { cxSetSetting(this, FBlobPaintStyle, value); }
void TcxCustomBlobEditProperties::SetMemoAutoReplace(bool value) { cxSetSetting(this, FMemoAutoReplace, value); }
void TcxCustomBlobEditProperties::SetMemoCharCase(TEditCharCase value) { cxSetSetting(this, FMemoCharCase, value); }
void TcxCustomBlobEditProperties::SetMemoMaxLength(int value) { cxSetSetting(this, FMemoMaxLength, value); }
void TcxCustomBlobEditProperties::SetMemoOEMConvert(bool value) { cxSetSetting(this, FMemoOEMConvert, value); }
void TcxCustomBlobEditProperties::SetMemoScrollBars(TScrollStyle value) { cxSetSetting(this, FMemoScrollBars, value); }
void TcxCustomBlobEditProperties::SetMemoWantReturns(bool value) { cxSetSetting(this, FMemoWantReturns, value); }
void TcxCustomBlobEditProperties::SetMemoWantTabs(bool value) { cxSetSetting(this, FMemoWantTabs, value); }
void TcxCustomBlobEditProperties::SetMemoWordWrap(bool value) { cxSetSetting(this, FMemoWordWrap, value); }
void TcxCustomBlobEditProperties::SetPictureAutoSize(bool value) { cxSetSetting(this, FPictureAutoSize, value); }
void TcxCustomBlobEditProperties::SetPictureFilter(const std::string& value) { cxSetSetting(this, FPictureFilter, value); }
void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const std::string& value) {
  cxSetSetting(this, FPictureGraphicClassName, value);
}
// Null is accepted and clears the class. A class that is not derived from TGraphic throws before
// the field changes.
void TcxCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass value) {
  if (value && !value->InheritsFrom(&TGraphic::StaticClass()))
    throw EInvalidGraphic("blob edit properties: " + value->ClassName() + " is no graphic class");
  cxSetSetting(this, FPictureGraphicClass, value);
}
void TcxCustomBlobEditProperties::SetPictureTransparency(TcxImageTransparency value) {
  cxSetSetting(this, FPictureTransparency, value);
}
void TcxCustomBlobEditProperties::SetShowExPopupItems(bool value) { cxSetSetting(this, FShowExPopupItems, value); }
void TcxCustomBlobEditProperties::SetShowPicturePopup(bool value) { cxSetSetting(this, FShowPicturePopup, value); }

// Besides the kind, this adjusts the first button and in some cases the graphic class name, so a
// caller that wants its own values there sets them afterwards.
void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind value) {
  if (value == FBlobEditKind) return;
  FBlobEditKind = value;
  // Groups the changes to the button and the class name, so that the single Changed at the end
  // reports them with the new kind. The catch keeps the update count balanced when a setter
  // throws.
  BeginUpdate();
  try {
    // The collection can be empty. Memo and picture get the drop-down arrow because they are the
    // kinds CanDropDown lets open.
    if (Buttons()->Count() > 0)
      Buttons()->Items(0)->SetKind(value == bekMemo || value == bekPict ? bkDown : bkEllipsis);
    if (value == bekPict && !OwnedByEditor()) SetPictureGraphicClassName("TBitmap");
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
  Changed();
}

// A kind that was set wins over the provider's. An automatic one takes the provider's default, and
// without a provider, or with a kind not listed here, becomes bekBlob, so callers never get
// bekAuto back.
TcxBlobEditKind TcxCustomBlobEditProperties::ResolveAutoKind() {
  if (FBlobEditKind != bekAuto) return FBlobEditKind;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (!provider) return bekBlob;
  switch (provider->DefaultBlobKind()) {
  case bekMemo: return bekMemo;
  case bekPict: return bekPict;
  case bekOle: return bekOle;
  default: return bekBlob;
  }
}

TClass TcxCustomBlobEditProperties::GetEditClass() const { return &TcxCustomBlobEdit::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetViewDataClass() const { return &TcxBlobEditViewData::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetViewInfoClass() const { return &TcxBlobEditViewInfo::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetPopupWindowClass() const { return &TcxBlobEditPopupWindow::StaticClass(); }

TcxEditCapabilities TcxCustomBlobEditProperties::GetEditCapabilities() const {
  return Buttons()->VisibleCount() > 0 ? cxEditCapabilityButtons : 0;
}

// Null gives an empty text here, where cxGetBlobText would give "(memo)". Just the memo's text
// depends on the paint style; with bpsIcon it is empty too.
std::string TcxCustomBlobEditProperties::GetDisplayText(const Variant& editValue, bool) {
  if (VarIsNull(editValue)) return {};
  switch (ResolveAutoKind()) {
  case bekMemo: return cxGetBlobText(editValue, this, false);
  case bekPict: return "(PICTURE)";
  case bekOle: return "OLE";
  default: return "BLOB";
  }
}

void TcxCustomBlobEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  // The inner text never holds the value itself: a picture's bytes are no
  // text.
  displayValue = Variant(GetDisplayText(editValue));
}

// Goes by the kind as set and does not resolve it: bekAuto gives evsValue even when the provider's
// default is a memo.
TcxDataEditValueSource TcxCustomBlobEditProperties::GetDataValueSource(bool) const {
  if (FBlobEditKind != bekMemo) return evsValue;
  // A memo's text is the value; a provider that refuses even the empty
  // character asks for the value as it is.
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return !provider || provider->IsValidChar(0) ? evsText : evsValue;
}

// --- The popup editors ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxPopupMemo)
IMPLEMENT_CLASS(TcxPopupImage)

TcxPopupMemo::TcxPopupMemo(TComponent* owner, TcxCustomBlobEdit* blobEdit) : TcxMemo(owner), FBlobEdit(blobEdit) {}

void TcxPopupMemo::KeyDown(uint16_t& key, TShiftState shift) {
  // Closing keys are tried before the memo sees them. When MemoWantReturns is on, plain Enter
  // fails the test and goes on to the memo as a line break.
  if (FBlobEdit->ClosePopupOnKey(key, shift, FBlobEdit->ActiveProperties()->MemoWantReturns())) return;
  TcxMemo::KeyDown(key, shift);
}

TcxPopupImage::TcxPopupImage(TComponent* owner, TcxCustomBlobEdit* blobEdit) : TcxImage(owner), FBlobEdit(blobEdit) {}

void TcxPopupImage::KeyDown(uint16_t& key, TShiftState shift) {
  // A picture has no use for line breaks, so Enter on its own accepts and closes.
  if (FBlobEdit->ClosePopupOnKey(key, shift, false)) return;
  TcxImage::KeyDown(key, shift);
}

// --- TcxBlobEditPopupWindow -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxBlobEditPopupWindow)

void TcxBlobEditPopupWindow::ForwardKeyChar(wchar_t ch) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(Edit());
  // Null while a picture is being edited or no editor exists; the character then takes the
  // inherited way.
  auto* memo = edit ? dynamic_cast<TcxPopupMemo*>(edit->PopupEditor()) : nullptr;
  // With auto-replace, the first typed character takes the place of the whole text. Codes below
  // 32, such as Backspace and Enter, are no text and are left to the base class.
  if (memo && edit->ActiveProperties()->MemoAutoReplace() && memo->CanModify() && ch >= 32) {
    const std::wstring typed = ForwardedCharacter(ch);
    if (typed.empty()) return;
    memo->SetEditingText(WideToUtf8(typed));
    // The caret goes behind the new character with nothing selected, so further typing adds to it.
    memo->SetSelStart(1);
    memo->SetSelLength(0);
    // The text was set by code, so the flag is set by hand; PopupWindowClosed looks at it when it
    // decides whether to save.
    memo->SetModifiedAfterEnter(true);
    return;
  }
  TcxPopupEditPopupWindow::ForwardKeyChar(ch);
}

void TcxBlobEditPopupWindow::KeyDown(uint16_t& key, TShiftState shift) {
  // Seen first (the popup previews keys): the blob editor's own closing
  // keys, with the modal result they give; Enter stays with a memo that
  // takes it as a line break.
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(Edit());
  // Without a visible popup and an editor in it there is nothing to close, and the key is handled
  // the inherited way.
  if (edit && edit->PopupEditor() && IsVisiblePopup()) {
    const bool memo = dynamic_cast<TcxPopupMemo*>(edit->PopupEditor()) != nullptr;
    if (edit->ClosePopupOnKey(key, shift, memo && edit->ActiveProperties()->MemoWantReturns())) return;
    // An Enter that gets this far is the memo's line break. Calling TcxCustomPopupWindow directly
    // steps over the popup edit window's own key handling.
    if (key == VK_RETURN) {
      TcxCustomPopupWindow::KeyDown(key, shift);
      return;
    }
  }
  TcxPopupEditPopupWindow::KeyDown(key, shift);
}

// --- TcxCustomBlobEdit ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomBlobEdit)

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* owner) : TcxCustomPopupEdit(owner, false) {
  // Made here, where the properties and popup classes are the blob editor's.
  ConstructDropDownEdit();
  TControlStyle style = ControlStyle();
  // In the VCL this style makes a control's caption follow its component name; without the
  // exclusion that name could turn up as the editor's text.
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  SetTabStop(true);
}

TcxCustomBlobEdit::~TcxCustomBlobEdit() {
  // Closing comes first because PopupWindowClosed still works with the popup's controls. They are
  // then moved to FReleased and freed at once, as a posted message would come too late for an
  // editor being destroyed.
  if (HasPopupWindow()) PopupWindow()->CloseUp(false);
  DestroyPopupControls();
  ReleasePopupControls();
}

TClass TcxCustomBlobEdit::GetPropertiesClass() const { return &TcxBlobEditProperties::StaticClass(); }

// The kind alone is not enough: until CreatePopupControls has made the popup editor, and again
// after a close, the answer is no.
bool TcxCustomBlobEdit::CanDropDown() {
  const TcxBlobEditKind kind = ActiveProperties()->ResolveAutoKind();
  return (kind == bekMemo || kind == bekPict) && FPopupEditor != nullptr;
}

TWinControl* TcxCustomBlobEdit::GetPopupFocusedControl() { return FPopupEditor; }

void TcxCustomBlobEdit::DoInitPopup() {
  // The controls are made before the inherited step because what follows looks for them:
  // CanDropDown for the editor, InitializePopupWindow for the buttons and their size.
  CreatePopupControls();
  TcxCustomPopupEdit::DoInitPopup();
}

// The editor inside the popup asks the blob editor itself, so a change is refused whenever the
// blob editor cannot be modified.
void TcxCustomBlobEdit::PopupEditing(TObject*, bool& canEdit) { canEdit = CanModify(); }

void TcxCustomBlobEdit::EnableOKButton() {
  // Remembered here: the popup editor's own modified flag goes when the
  // focus moves to a button.
  FPopupModified = true;
  // A read-only popup has no OK button.
  if (!FOKButton) return;
  FOKButton->SetEnabled(true);
  FOKButton->SetDefault(true);
}

// Fills the popup anew at each opening: settings, value and look are copied from the blob editor,
// and an editor left from before is reused if it is of the right type.
void TcxCustomBlobEdit::CreatePopupControls() {
  TcxCustomBlobEditProperties* properties = ActiveProperties();
  const TcxBlobEditKind kind = properties->ResolveAutoKind();
  if (kind != bekMemo && kind != bekPict) return;
  // A memo it cannot show whole is only looked at.
  const bool readOnly =
      properties->ReadOnly() || !CanModify() || (kind == bekMemo && !MemoShowsWhole(EditValue()));
  TcxCustomEditPopupWindow* popup = PopupWindow();
  // Cleared before CreateButtons, which enables OK according to it.
  FPopupModified = false;
  if (kind == bekMemo) {
    auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupEditor);
    if (!memo) {
      // An editor of the other type may be left if the kind has changed; it goes together with its
      // buttons, and CreateButtons makes new ones.
      DestroyPopupControls();
      // Made without an owner, so its end depends on DestroyPopupControls passing it to FReleased.
      memo = new TcxPopupMemo(nullptr, this);
      FPopupEditor = memo;
    }
    memo->OnEditing = [this](TObject* sender, bool& canEdit) { PopupEditing(sender, canEdit); };
    memo->SetParent(popup);
    memo->Style()->SetEditBorderStyle(ebsNone);
    TcxMemoProperties* p = memo->Properties();
    p->BeginUpdate();
    p->SetCharCase(properties->MemoCharCase());
    p->SetMaxLength(properties->MemoMaxLength());
    p->SetOEMConvert(properties->MemoOEMConvert());
    p->SetScrollBars(properties->MemoScrollBars());
    p->SetWantReturns(properties->MemoWantReturns());
    p->SetWantTabs(properties->MemoWantTabs());
    p->SetWordWrap(properties->MemoWordWrap());
    p->SetReadOnly(readOnly);
    p->EndUpdate();
    memo->SetEditValue(EditValue());
    memo->Style()->LookAndFeel()->SetKind(Style()->LookAndFeel()->Kind());
    memo->Style()->SetFont(Style()->Font());
    memo->Style()->SetColor(Style()->Color());
    // Attached after the value has been loaded, so that filling a new memo does not count as an
    // edit and enable OK.
    p->OnChange = [this](TObject*) { EnableOKButton(); };
  } else {
    auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor);
    if (!image) {
      DestroyPopupControls();
      image = new TcxPopupImage(nullptr, this);
      FPopupEditor = image;
    }
    image->OnEditing = [this](TObject* sender, bool& canEdit) { PopupEditing(sender, canEdit); };
    image->SetParent(popup);
    image->Style()->SetEditBorderStyle(ebsNone);
    TcxImageProperties* p = image->Properties();
    p->BeginUpdate();
    p->SetShowFocusRect(false);
    p->SetStretch(true);
    p->SetCustomFilter(properties->PictureFilter());
    p->SetGraphicTransparency(properties->PictureTransparency());
    TcxPopupMenuItems items = p->PopupMenuLayout()->MenuItems();
    // Two levels: without ShowPicturePopup the menu has no items at all; without ShowExPopupItems
    // it loses just loading and saving.
    if (!properties->ShowPicturePopup()) {
      items = {};
    } else if (!properties->ShowExPopupItems()) {
      items.Exclude(pmiLoad);
      items.Exclude(pmiSave);
    }
    p->PopupMenuLayout()->SetMenuItems(items);
    p->SetReadOnly(readOnly);
    // A class name takes precedence over a class set in code.
    if (!properties->PictureGraphicClassName().empty())
      p->SetGraphicClassName(properties->PictureGraphicClassName());
    else
      p->SetGraphicClass(properties->PictureGraphicClass());
    p->OnAssignPicture = properties->OnAssignPicture;
    p->EndUpdate();
    // A value that does not read opens an empty picture; the editor's
    // value stays as it is unless the user saves another one.
    try {
      cxLoadPicture(image->Picture(), image->GetGraphicClass(), EditValue());
    } catch (const EInvalidGraphic&) {
      image->Picture()->Assign(nullptr);
    }
    // Loading the picture must not pass for an edit: PopupWindowClosed also saves on
    // ModifiedAfterEnter, so a flag left set could write the value back from a popup that was
    // merely looked at.
    image->SetModified(false);
    image->SetModifiedAfterEnter(false);
    image->Style()->LookAndFeel()->SetKind(Style()->LookAndFeel()->Kind());
    p->OnChange = [this](TObject*) { EnableOKButton(); };
  }
  CreateButtons(readOnly);
}

// Makes or reuses the buttons and works out their size from the editor's font; PlaceButtons gives
// them their position later. A read-only popup gets one button, with the caption for closing.
void TcxCustomBlobEdit::CreateButtons(bool readOnly) {
  TcxCustomEditPopupWindow* popup = PopupWindow();
  TcxScreenCanvas canvas;
  canvas.SetFont(Style()->Font());
  // The height follows the font at a ratio of 20 to 13: a text 13 pixels high gives 20, and one of
  // 16 gives 25, as MulDiv rounds.
  FButtonHeight = MulDiv(canvas.TextHeight("Wg"), 20, 13);
  const std::string cancelCaption =
      cxGetResourceString(readOnly ? cxSBlobButtonClose : cxSBlobButtonCancel);
  const std::string okCaption = cxGetResourceString(cxSBlobButtonOK);
  // Two extra digits serve as the margin around the caption. Both buttons share the larger width,
  // so they line up.
  FButtonWidth = canvas.TextWidth(cancelCaption + "00");
  if (!readOnly) FButtonWidth = std::max(FButtonWidth, canvas.TextWidth(okCaption + "00"));
  if (!FCancelButton) FCancelButton = new TcxButton(nullptr);
  FCancelButton->SetParent(popup);
  FCancelButton->SetUseSystemPaint(false);
  FCancelButton->SetCaption(cancelCaption);
  FCancelButton->SetCancel(true);
  FCancelButton->SetModalResult(mrCancel);
  FCancelButton->SetBounds(0, 0, FButtonWidth, FButtonHeight);
  FCancelButton->OnClick = [this](TObject*) { ClosePopupWith(mrCancel); };
  if (readOnly) {
    // An OK button left from an earlier opening that allowed editing must not stay in a read-only
    // popup.
    delete FOKButton;
    FOKButton = nullptr;
  } else {
    if (!FOKButton) FOKButton = new TcxButton(nullptr);
    FOKButton->SetParent(popup);
    FOKButton->SetUseSystemPaint(false);
    FOKButton->SetCaption(okCaption);
    FOKButton->SetModalResult(mrOk);
    // Disabled in a freshly filled popup; EnableOKButton turns it on at the first change.
    FOKButton->SetEnabled(FPopupModified);
    FOKButton->SetBounds(0, 0, FButtonWidth, FButtonHeight);
    FOKButton->OnClick = [this](TObject*) { ClosePopupWith(mrOk); };
  }
}

void TcxCustomBlobEdit::DestroyPopupControls() {
  // The popup closes from the keys and clicks of these very controls: they
  // are hidden now and freed once their handlers have returned.
  for (TControl* control : std::initializer_list<TControl*>{FOKButton, FCancelButton, FPopupEditor}) {
    if (!control) continue;
    control->SetVisible(false);
    // The list takes over the control, and the members set to null below make the other methods
    // treat the popup as empty.
    FReleased.emplace_back(control);
  }
  FOKButton = nullptr;
  FCancelButton = nullptr;
  FPopupEditor = nullptr;
  // Posting needs a window handle. Without one, or during destruction, the controls stay in the
  // list until a later release or the destructor.
  if (!FReleased.empty() && HandleAllocated() && !ComponentState().Contains(csDestroying))
    PostMessageW(Handle(), CM_BLOBRELEASEPOPUPCONTROLS, 0, 0);
}

void TcxCustomBlobEdit::ReleasePopupControls() { FReleased.clear(); }

void TcxCustomBlobEdit::WndProc(TMessage& message) {
  if (message.Msg == CM_BLOBRELEASEPOPUPCONTROLS) {
    // Never while a popup of ours is open again with new controls.
    ReleasePopupControls();
    return;
  }
  TcxCustomPopupEdit::WndProc(message);
}

void TcxCustomBlobEdit::InitializePopupWindow() {
  TcxCustomPopupEdit::InitializePopupWindow();
  TcxCustomEditPopupWindow* w = PopupWindow();
  // No Cancel button means that no popup controls were made, and the inherited settings stay.
  if (!FCancelButton) return;
  const TcxCustomBlobEditProperties* properties = ActiveProperties();
  w->SysPanelStyle = true;
  w->Sizeable = true;
  w->CloseButton = false;
  // The panel is a third higher than the buttons, which leaves them space above and below.
  w->MinSysPanelHeight = FButtonHeight + FButtonHeight / 3;
  const int gap = FButtonHeight / 3;
  const int buttons = FOKButton ? 2 * (gap + FButtonWidth) : gap + FButtonWidth;
  // Keeps the panel wide enough for the buttons and never lowers a larger minimum. With a button
  // height of 24 and width of 60, the gap is 8, two buttons take 2 * 68 = 136, and 12 plus the
  // width of a scroll bar is added.
  w->MinWidth = std::max(w->MinWidth, buttons + GetSystemMetrics(SM_CXVSCROLL) + FButtonHeight / 2);
  w->PopupAutoSize = ActiveProperties()->ResolveAutoKind() == bekPict && properties->PictureAutoSize();
}

TSize TcxCustomBlobEdit::GetPopupContentSize() {
  auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor);
  // An auto-sized popup follows the picture: 100 x 50 asks for 104 x 54, and an empty picture for
  // 4 x 4. Other cases go directly to the drop-down class and step over the popup edit's version.
  if (image && ActiveProperties()->PictureAutoSize())
    return {image->Picture()->Width() + 4, image->Picture()->Height() + 4};
  return TcxCustomDropDownEdit::GetPopupContentSize();
}

void TcxCustomBlobEdit::SetupPopupWindow() {
  // The popup edit's own set-up moves PopupControl; the blob editor hosts
  // its own editor instead.
  TcxCustomDropDownEdit::SetupPopupWindow();
  PlaceButtons();
}

void TcxCustomBlobEdit::PositionPopupWindowContents(const TRect& clientRect) {
  // The editor fills the client area; the buttons stand in the system panel, which is why they are
  // placed separately.
  if (FPopupEditor) FPopupEditor->SetBoundsRect(clientRect);
  PlaceButtons();
}

void TcxCustomBlobEdit::PlaceButtons() {
  if (!FCancelButton || !PopupWindow()) return;
  TcxCustomEditPopupWindowViewInfo* vi = PopupWindow()->EditViewInfo();
  const TRect panel = vi->SysPanelRect;
  // Clear of the size grip when it shares the panel's right end.
  const int right = (vi->GripAtRight() && !IsRectEmpty(vi->SizeGripRect) ? vi->SizeGripRect.Left : panel.Right) -
                    FButtonHeight / 6;
  // Centres the buttons vertically: a height of 24 in a panel of 32 leaves 4 pixels above.
  const int top = panel.Top + (panel.Height() - FButtonHeight) / 2;
  // The buttons hold to the right edge and to the side where the size grip is, so they move along
  // as the popup is resized.
  const TAnchors anchors{akRight, vi->GripAtBottom() ? akBottom : akTop};
  FCancelButton->SetAnchors(anchors);
  FCancelButton->SetBounds(right - FButtonWidth, top, FButtonWidth, FButtonHeight);
  if (FOKButton) {
    FOKButton->SetAnchors(anchors);
    // OK stands to the left of Cancel, a third of the button height apart. With right at 200,
    // width 60 and height 24, Cancel covers 140 to 200 and OK 72 to 132.
    FOKButton->SetBounds(right - FButtonWidth - FButtonHeight / 3 - FButtonWidth, top, FButtonWidth, FButtonHeight);
  }
}

void TcxCustomBlobEdit::ClosePopupWith(TModalResult result) {
  if (!HasPopupWindow()) return;
  // The result has to be in place before CloseUp, because PopupWindowClosed reads it to tell
  // saving from discarding.
  PopupWindow()->SetModalResult(result);
  PopupWindow()->CloseUp(false);
}

bool TcxCustomBlobEdit::ClosePopupOnKey(uint16_t& key, TShiftState shift, bool wantsReturns) {
  const TModalResult result = cxBlobPopupKeyResult(key, shift, wantsReturns, ActiveProperties()->AlwaysSaveData());
  if (result == mrNone) return false;
  // A zero key marks the key as used, so that no later handler acts on it again.
  key = 0;
  ClosePopupWith(result);
  return true;
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* sender) {
  TcxCustomBlobEditProperties* properties = ActiveProperties();
  const TModalResult result = PopupWindow()->ModalResult();
  // Holds change events back while the inherited close and the new value are worked through
  // together.
  WithChangeEventsLocked([&] {
    TcxCustomPopupEdit::PopupWindowClosed(sender);
    if (!FPopupEditor) return;
    // Saving needs a change in the popup first. Then mrOk saves and mrCancel does not; any other
    // result, as from a close by neither key nor button, saves only with AlwaysSaveData.
    const bool save = (FPopupModified || FPopupEditor->ModifiedAfterEnter()) &&
                      (result == mrOk || (result != mrCancel && properties->AlwaysSaveData()));
    // DoEditing can still refuse the change, and the old value then stays.
    if (!save || !DoEditing()) return;
    Variant value;
    if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupEditor)) {
      value = Variant(memo->Lines()->Text());
    } else if (auto* image = dynamic_cast<TcxPopupImage*>(FPopupEditor)) {
      value = image->EditValue();
      // Remembers the class of the picture just saved; an empty picture leaves the previous one in
      // place.
      if (TGraphic* graphic = image->Picture()->Graphic()) FLastGraphicClass = graphic->ClassType();
    }
    // The value goes into the field first, so that the change event and the display text below
    // already work with the new one.
    SetEditValueField(value);
    SetModifiedAfterEnter(true);
    DoChange();
    UpdateDisplayValue();
    // Posts at once only if asked to, if posting is possible and if the new value passes
    // validation.
    if (properties->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
  });
  // The returns above leave just the lambda, so the controls are put away whether or not a value
  // was saved. It must come after the value has been read from them.
  DestroyPopupControls();
  UpdateDrawValue();
}

void TcxCustomBlobEdit::InternalSetDisplayValue(const Variant& value) {
  DataBinding()->SetDisplayValue(value);
  UpdateDrawValue();
}

void TcxCustomBlobEdit::UpdateDrawValue() {
  // The destructor can close the popup and so come here through PopupWindowClosed; nothing is
  // drawn any more by then.
  if (ComponentState().Contains(csDestroying)) return;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  // Short-lived view data turns the value into what the view info draws. This part needs no
  // window, so it is done even before a handle exists.
  viewData->EditValueToDrawValue(Canvas(), EditValue(), EditViewInfo());
  viewData.reset();
  if (!HandleAllocated()) return;
  // The current mouse position is passed so that the hot state still fits after the new layout.
  CalculateViewInfo(ScreenToClient(cxGetCursorPos()), false);
  Invalidate();
}

void TcxCustomBlobEdit::FontChanged() {
  TcxCustomPopupEdit::FontChanged();
  if (!HasPopupWindow()) return;
  // An open popup follows a font change at once; a closed one gets the font in
  // CreatePopupControls. The picture editor has no text and is left out.
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupEditor)) memo->Style()->SetFont(Style()->Font());
  for (TcxButton* button : {FOKButton, FCancelButton})
    if (button) button->Font()->Assign(Style()->Font());
}

void TcxCustomBlobEdit::ColorChanged() {
  TcxCustomPopupEdit::ColorChanged();
  if (!HasPopupWindow()) return;
  // The memo alone takes the editor's colour; the picture editor and the buttons keep their own.
  if (auto* memo = dynamic_cast<TcxPopupMemo*>(FPopupEditor)) memo->Style()->SetColor(Style()->Color());
}

}  // namespace tarnel::editors_ext
