// The image editor, its properties, its menu layout and its style.
#include "editors_ext/image/image.h"

#include <algorithm>

#include "editors/core/editdatabinding.h"
#include "editors_ext/extbase/extsettings.h"
#include "editors_ext/image/imagestrings.h"
#include "editors_ext/image/imageview.h"
#include "editors_ext/image/picturevalue.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/streams.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Keeps one TPicture per editor and offers commands to cut, copy, paste, delete, load and save it,
// which menu items and keys run as user actions. A change of the picture comes back through its
// OnChange to PictureChanged, which applies the transparency, resets the scrolling and reports the
// change. While an edit value is being loaded, FLoadingValue cuts that path short and
// InternalSetEditValue does the rest. The properties hold the settings and a menu layout that
// passes its own changes on to them. The menu images are shared by the editors and loaded and
// freed separately.
IMPLEMENT_ENUM_INFO(TcxImageTransparency, "gtDefault", "gtOpaque", "gtTransparent")
IMPLEMENT_ENUM_INFO(TcxPopupMenuItem, "pmiCut", "pmiCopy", "pmiPaste", "pmiDelete", "pmiLoad", "pmiSave",
                    "pmiCustom")

namespace {

// Holds null until the images are loaded and again after they are freed.
std::unique_ptr<TCustomImageList>& MenuImages() {
  static std::unique_ptr<TCustomImageList> images;
  return images;
}

// The order must agree with the command numbers, because GetDefaultPopupMenu uses a command's
// number as its image index.
const char* const kMenuImageNames[] = {"CXMENUIMAGE_CUT",    "CXMENUIMAGE_COPY", "CXMENUIMAGE_PASTE",
                                       "CXMENUIMAGE_DELETE", "CXMENUIMAGE_LOAD", "CXMENUIMAGE_SAVE"};

} // namespace

TCustomImageList* cxImageMenuImages() { return MenuImages().get(); }

// Fills a list of its own and moves it into place at the end, so an image that fails to load
// leaves the former list as it was.
void cxLoadImageMenuImages() {
  std::unique_ptr<TCustomImageList> images;
  for (const char* name : kMenuImageNames) {
    // A type of their own: a second BITMAP directory beside the
    // look-and-feel library's would never be searched.
    TResourceStream stream(nullptr, name, L"CXMENUIMAGES");
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    // The first image sets the size of the list, so the others should have the same size.
    if (!images) images = std::make_unique<TImageList>(nullptr, bitmap.Width(), bitmap.Height());
    // The bottom left pixel names the transparent colour: in an image 16 high that is the pixel
    // (0, 15).
    images->AddMasked(&bitmap, bitmap.Canvas()->Pixels(0, bitmap.Height() - 1));
  }
  MenuImages() = std::move(images);
}

void cxFreeImageMenuImages() { MenuImages().reset(); }

// --- TcxPopupMenuLayout -----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxPopupMenuLayout) {
  using L = TcxPopupMenuLayout;
  // The custom item is the one missing from the default set, so a layout that shows it differs
  // from the default.
  p.Property("MenuItems", &L::MenuItems, &L::SetMenuItems)
      .Default(TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave});
  p.Property("CustomMenuItemCaption", &L::CustomMenuItemCaption, &L::SetCustomMenuItemCaption);
  p.Property("CustomMenuItemGlyph", &L::CustomMenuItemGlyph, &L::SetCustomMenuItemGlyph)
      .Stored(&L::IsCustomMenuItemGlyphStored);
}

TcxPopupMenuLayout::TcxPopupMenuLayout(TcxCustomEditProperties* owner) : FOwner(owner) {}
TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

TPersistent* TcxPopupMenuLayout::GetOwner() { return FOwner; }

void TcxPopupMenuLayout::Changed() {
  if (FOwner) FOwner->Changed();
}

// Groups the three setters in one update of the owner, if there is one. A source of another class
// goes to the base class.
void TcxPopupMenuLayout::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxPopupMenuLayout*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (FOwner) FOwner->BeginUpdate();
  try {
    SetMenuItems(other->FMenuItems);
    SetCustomMenuItemCaption(other->FCustomMenuItemCaption);
    // Passes the field and not the getter, which would create an empty glyph in the source. Null
    // clears the glyph here.
    SetCustomMenuItemGlyph(other->FCustomMenuItemGlyph.get());
  } catch (...) {
    if (FOwner) FOwner->EndUpdate(false);
    throw;
  }
  if (FOwner) FOwner->EndUpdate(true);
}

void TcxPopupMenuLayout::SetMenuItems(TcxPopupMenuItems value) {
  if (value == FMenuItems) return;
  FMenuItems = value;
  Changed();
}

void TcxPopupMenuLayout::SetCustomMenuItemCaption(const std::string& value) {
  if (value == FCustomMenuItemCaption) return;
  FCustomMenuItemCaption = value;
  Changed();
}

// Makes the bitmap on first use. Its OnChange reports to the owner, so drawing on the returned
// bitmap counts as a change of the layout. The layout owns the bitmap, so the captured pointer
// stays valid as long as the bitmap lives.
TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) {
    FCustomMenuItemGlyph = std::make_unique<TBitmap>();
    FCustomMenuItemGlyph->OnChange = [this](TObject*) { Changed(); };
  }
  return FCustomMenuItemGlyph.get();
}

void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* value) {
  if (!value) {
    if (!FCustomMenuItemGlyph) return;
    FCustomMenuItemGlyph.reset();
    Changed();
    return;
  }
  // The content is copied and the caller keeps its bitmap. Changed is not called here, as the copy
  // reports itself through OnChange.
  CustomMenuItemGlyph()->Assign(value);
}

// Reading the property creates an empty bitmap, so existence alone is not enough: an empty glyph
// is not stored.
bool TcxPopupMenuLayout::IsCustomMenuItemGlyphStored() const {
  return FCustomMenuItemGlyph && !FCustomMenuItemGlyph->Empty();
}

// --- TcxCustomImageProperties -----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomImageProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxImageProperties) {
  using P = TcxCustomImageProperties;
  p.Property("Caption", &P::Caption, &P::SetCaption);
  p.Property("Center", &P::Center, &P::SetCenter).Default(true);
  p.Property("CustomFilter", &P::CustomFilter, &P::SetCustomFilter);
  p.Property("GraphicClassName", &P::GraphicClassName, &P::SetGraphicClassName)
      .NoDefault()
      .Stored(&P::IsGraphicClassNameStored);
  p.Property("GraphicTransparency", &P::GraphicTransparency, &P::SetGraphicTransparency).Default(gtDefault);
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("PopupMenuLayout", &P::PopupMenuLayout, &P::SetPopupMenuLayout);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("Stretch", &P::Stretch, &P::SetStretch).Default(false);
  p.Event("OnAssignPicture", &P::OnAssignPicture);
  cxPublishEditProperties(p, {"OnChange"});
  p.Event("OnCustomClick", &P::OnCustomClick);
  cxPublishEditProperties(p, {"OnEditValueChanged"});
}

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* owner)
    : TcxCustomEditProperties(owner), FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>(this)) {
  // Properties outside an editor start with a class name, those of an editor with an empty one.
  // IsGraphicClassNameStored makes the same distinction, so the two must be changed together.
  if (!OwnedByEditor()) FGraphicClassName = "TBitmap";
}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

bool TcxCustomImageProperties::OwnedByEditor() const {
  return dynamic_cast<TcxCustomEdit*>(const_cast<TcxCustomImageProperties*>(this)->GetOwner()) != nullptr;
}

void TcxCustomImageProperties::Assign(TPersistent* source) {
  cxAssignSettings<TcxCustomImageProperties>(this, source, [this](TcxCustomImageProperties& s) {
    SetCaption(s.FCaption);
    SetCenter(s.FCenter);
    SetCustomFilter(s.FCustomFilter);
    // The name has to come before the class: SetGraphicClassName sets FGraphicClass to null, so
    // the other way round the copied class would be lost.
    SetGraphicClassName(s.FGraphicClassName);
    SetGraphicClass(s.FGraphicClass);
    SetGraphicTransparency(s.FGraphicTransparency);
    // The content is copied into the layout made by the constructor, so two properties objects do
    // not share one.
    FPopupMenuLayout->Assign(s.FPopupMenuLayout.get());
    SetStretch(s.FStretch);
    SetShowFocusRect(s.FShowFocusRect);
    OnAssignPicture = s.OnAssignPicture;
    OnCustomClick = s.OnCustomClick;
  });
}

void TcxCustomImageProperties::SetCaption(const std::string& value) { cxSetSetting(this, FCaption, value); }
void TcxCustomImageProperties::SetCenter(bool value) { cxSetSetting(this, FCenter, value); }
void TcxCustomImageProperties::SetCustomFilter(const std::string& value) { cxSetSetting(this, FCustomFilter, value); }
void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency value) {
  cxSetSetting(this, FGraphicTransparency, value);
}
void TcxCustomImageProperties::SetStretch(bool value) { cxSetSetting(this, FStretch, value); }
void TcxCustomImageProperties::SetShowFocusRect(bool value) { cxSetSetting(this, FShowFocusRect, value); }

// At run time an assigned class wins over the stored name; in the designer the stored name is
// shown. With the name "TBitmap" and the class TJPEGImage, the result is "TJPEGImage" at run time
// and "TBitmap" while designing.
std::string TcxCustomImageProperties::GraphicClassName() const {
  auto* owner = dynamic_cast<TComponent*>(const_cast<TcxCustomImageProperties*>(this)->GetOwner());
  const bool designing = owner && owner->ComponentState().Contains(csDesigning);
  if (FGraphicClass && !designing) return FGraphicClass->ClassName();
  return FGraphicClassName;
}

void TcxCustomImageProperties::SetGraphicClassName(const std::string& value) {
  // The same name still goes through while a class is set, because the class has to be dropped for
  // the name to count again.
  if (value == FGraphicClassName && !FGraphicClass) return;
  FGraphicClassName = value;
  FGraphicClass = nullptr;
  Changed();
}

bool TcxCustomImageProperties::IsGraphicClassNameStored() const {
  // Compares with the starting value the constructor gave: empty in an editor, "TBitmap"
  // elsewhere.
  return OwnedByEditor() ? !GraphicClassName().empty() : GraphicClassName() != "TBitmap";
}

// Null is accepted and makes the name decide again. A class that is not a graphic raises the
// exception before anything is changed.
void TcxCustomImageProperties::SetGraphicClass(TGraphicClass value) {
  if (value && !value->InheritsFrom(&TGraphic::StaticClass()))
    throw EInvalidGraphic("image properties: " + value->ClassName() + " is no graphic class");
  cxSetSetting(this, FGraphicClass, value);
}

TClass TcxCustomImageProperties::GetEditClass() const { return &TcxImage::StaticClass(); }
TClass TcxCustomImageProperties::GetViewDataClass() const { return &TcxImageViewData::StaticClass(); }
TClass TcxCustomImageProperties::GetViewInfoClass() const { return &TcxImageViewInfo::StaticClass(); }

TcxEditCapabilities TcxCustomImageProperties::GetEditCapabilities() const {
  return TcxCustomEditProperties::GetEditCapabilities() | 1;
}

// A picture has no text of its own, so the caption stands in for any value but null.
std::string TcxCustomImageProperties::GetDisplayText(const Variant& editValue, bool) {
  return VarIsNull(editValue) ? std::string() : FCaption;
}

// Never reports an error. Validation serves here as the moment when a handler may supply or alter
// the picture of an image editor.
void TcxCustomImageProperties::ValidateDisplayValue(Variant&, std::string&, bool& error, TObject* edit) {
  error = false;
  auto* image = dynamic_cast<TcxCustomImage*>(edit);
  if (OnAssignPicture && image) OnAssignPicture(this, image->Picture());
}

// --- TcxImageStyle, TcxCustomImage ------------------------------------------------------------

IMPLEMENT_CLASS(TcxImageStyle)
IMPLEMENT_CLASS(TcxCustomImage)

IMPLEMENT_PUBLISHED_CLASS(TcxImage) {
  p.Property("AutoSize", &TcxCustomEdit::AutoSize, &TcxCustomEdit::SetAutoSize).Default(false);
  p.Property("Picture", &TcxCustomImage::Picture, &TcxCustomImage::SetPicture);
  p.Property("Properties", &TcxImage::Properties, &TcxImage::SetProperties);
  p.Property("Style", &TcxCustomEdit::Style, &TcxCustomEdit::SetStyle);
  p.Event("OnEditing", &TcxCustomEdit::OnEditing);
}

TcxCustomImage::TcxCustomImage(TComponent* owner) : TcxCustomEdit(owner), FPicture(std::make_unique<TPicture>()) {
  FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
  // Turned off before the bounds are set, so that CanResize leaves the 140 by 100 as they are.
  SetAutoSize(false);
  SetScrollBars(ssBoth);
  SetBounds(Left(), Top(), 140, 100);
}

TcxCustomImage::~TcxCustomImage() {
  // Detached first, so that a change during the picture's destruction cannot call into an editor
  // that is half gone.
  FPicture->OnChange = nullptr;
}

TClass TcxCustomImage::GetPropertiesClass() const { return &TcxImageProperties::StaticClass(); }

void TcxCustomImage::SetPicture(TPicture* value) { FPicture->Assign(value); }

// A class set directly goes before the name; the name is looked up only without one.
TGraphicClass TcxCustomImage::GetGraphicClass() {
  TcxCustomImageProperties* properties = ActiveProperties();
  if (properties->GraphicClass()) return properties->GraphicClass();
  return cxGetGraphicClassByName(properties->GraphicClassName());
}

// Writes the whole picture into a new string at each call, so keep the result rather than ask
// repeatedly. An empty picture gives null, which InternalSetEditValue turns back into an empty
// picture.
Variant TcxCustomImage::GetEditValue() {
  if (cxIsPictureEmpty(FPicture.get())) return Null();
  std::string bytes;
  cxSavePicture(FPicture.get(), bytes);
  return Variant(bytes);
}

void TcxCustomImage::InternalSetEditValue(const Variant& value, bool) {
  // A value set by the user needs the consent of DoEditing; without it the picture stays as it
  // was.
  if (IsUserAction() && !DoEditing()) return;
  // While this is set, PictureChanged applies the transparency and returns, so the load below is
  // not reported as a change by the user.
  FLoadingValue = true;
  try {
    if (VarIsStr(value))
      cxLoadPicture(FPicture.get(), GetGraphicClass(), value);
    else
      FPicture->Assign(nullptr);
  } catch (...) {
    // Cleared on failure too, or later changes of the picture would go unreported.
    FLoadingValue = false;
    throw;
  }
  FLoadingValue = false;
  FPictureOffset = {};
  UpdateScrollBars();
  // A user's value marks the editor as modified and raises the change event; a value set by the
  // program clears the mark.
  if (IsUserAction()) {
    SetModifiedAfterEnter(true);
    DoChange();
  } else {
    SetModified(false);
  }
  RefreshAtCursor();
}

void TcxCustomImage::ApplyTransparency() {
  const TcxImageTransparency transparency = ActiveProperties()->GraphicTransparency();
  TGraphic* graphic = FPicture->Graphic();
  // gtDefault leaves the graphic with the transparency it came with.
  if (transparency == gtDefault || !graphic) return;
  // Detached: setting it must not come back here as a picture change.
  TNotifyEvent saved = graphic->OnChange;
  graphic->OnChange = nullptr;
  graphic->SetTransparent(transparency == gtTransparent);
  graphic->OnChange = saved;
}

void TcxCustomImage::PictureChanged(TObject*) {
  // The picture may still change while the editor is being destroyed, when the scroll bars and the
  // view can no longer be relied on.
  if (ComponentState().Contains(csDestroying)) return;
  WithChangeEventsLocked([this] {
    ApplyTransparency();
    if (FLoadingValue) return;
    FPictureOffset = {};
    UpdateScrollBars();
    // The bounds are unchanged on purpose: setting them leads to CanResize, which puts in the size
    // that fits the new picture.
    if (AutoSize()) SetBounds(Left(), Top(), Width(), Height());
    // Marked before DoChange, so that a change handler already sees the editor as modified.
    if (IsUserAction()) SetModifiedAfterEnter(true);
    DoChange();
    RefreshAtCursor();
    if (HandleAllocated()) Invalidate();
    // Comes last, once the editor's state and its change event are done.
    PostIfImmediate();
  });
}

void TcxCustomImage::PropertiesChanged(TObject* sender) {
  if (ComponentState().Contains(csDestroying)) return;
  ApplyTransparency();
  UpdateScrollBars();
  TcxCustomEdit::PropertiesChanged(sender);
  if (HandleAllocated()) Invalidate();
}

// An empty editor in the designer keeps the size it was given instead of fitting itself to
// nothing.
bool TcxCustomImage::CanAutoSize() { return !(IsDesigning() && cxIsPictureEmpty(FPicture.get())); }

// Never refuses a resize: when auto size applies, it replaces the requested size with the one the
// view data computes for the present picture, and otherwise leaves both numbers alone.
bool TcxCustomImage::CanResize(int& newWidth, int& newHeight) {
  if (!AutoSize() || IsInplace() || !CanAutoSize() || GetIsLoading() || ComponentState().Contains(csDestroying))
    return true;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  TcxEditSizeProperties sizeProperties;
  const TSize size = viewData->GetEditSize(GetActiveCanvas(), EditValue(), sizeProperties);
  newWidth = size.cx;
  newHeight = size.cy;
  return true;
}

// --- Clipboard, files and commands ------------------------------------------------------------

void TcxCustomImage::Clear() {
  // A modified editor's DoEditing answers yes at once: read-only is asked
  // first.
  if (!CanModify() || !DoEditing()) return;
  FPicture->Assign(nullptr);
}

void TcxCustomImage::CopyToClipboard() {
  // An empty picture leaves the clipboard with what it held.
  if (cxIsPictureEmpty(FPicture.get())) return;
  Clipboard()->Assign(FPicture.get());
}

// The copy must come before Clear. In a read-only editor Clear does nothing, so the command then
// only copies.
void TcxCustomImage::CutToClipboard() {
  CopyToClipboard();
  Clear();
}

void TcxCustomImage::PasteFromClipboard() {
  TClipboard* clipboard = Clipboard();
  if (!CanModify() || !clipboard->HasFormat(CF_PICTURE())) return;
  // A bitmap is preferred to any other picture format the clipboard offers at the same time.
  if (clipboard->HasFormat(CF_BITMAP)) {
    if (!DoEditing()) return;
    // Read apart first: a clipboard that does not read changes nothing.
    TBitmap bitmap;
    bitmap.Assign(clipboard);
    // An editor set to JPEG gets the bitmap converted, so that the value it saves matches the
    // class later used to read it.
    if (GetGraphicClass() == &TJPEGImage::StaticClass()) {
      TJPEGImage jpeg;
      jpeg.Assign(&bitmap);
      FPicture->SetGraphic(&jpeg);
    } else {
      FPicture->SetBitmap(&bitmap);
    }
    return;
  }
  if (!DoEditing()) return;
  TPicture picture;
  picture.Assign(clipboard);
  FPicture->Assign(&picture);
}

bool TcxCustomImage::ExecuteFileDialog(TOpenDialog& dialog, TGraphicClass graphicClass) {
  const std::string& filter = ActiveProperties()->CustomFilter();
  // A custom filter replaces the one derived from the graphic class entirely.
  dialog.SetFilter(filter.empty() ? GraphicFilter(graphicClass) : filter);
  // The editor counts as focused while its dialog is open.
  FDialogShowing = true;
  bool chosen = false;
  try {
    chosen = dialog.Execute();
  } catch (...) {
    // Reset on an exception too, or the editor would go on counting as focused.
    FDialogShowing = false;
    throw;
  }
  FDialogShowing = false;
  return chosen;
}

void TcxCustomImage::LoadFromFile() {
  if (!CanModify()) return;
  TOpenPictureDialog dialog(nullptr);
  // The dialog comes before DoEditing, so cancelling it does not begin an edit.
  if (!ExecuteFileDialog(dialog, GetGraphicClass()) || !DoEditing()) return;
  // Read apart first: a file that does not read leaves the picture.
  TPicture picture;
  picture.LoadFromFile(dialog.FileName());
  FPicture->Assign(&picture);
}

void TcxCustomImage::SaveToFile() {
  if (cxIsPictureEmpty(FPicture.get())) return;
  TSavePictureDialog dialog(nullptr);
  // Takes the class of the picture actually held, which may differ from the one in the properties.
  // The empty check above must stay first, as the graphic is dereferenced here.
  const TGraphicClass graphicClass = FPicture->Graphic()->ClassType();
  dialog.SetDefaultExt(GraphicExtension(graphicClass));
  if (ExecuteFileDialog(dialog, graphicClass)) FPicture->SaveToFile(dialog.FileName());
}

void TcxCustomImage::DoCustomClick() {
  if (TcxCustomImageProperties* properties = ActiveProperties(); properties->OnCustomClick)
    properties->OnCustomClick(this);
}

void TcxCustomImage::ExecuteMenuCommand(int command) {
  // Run as a user action, so that PictureChanged marks the editor as modified when the command
  // changes the picture.
  AsUserAction([&] {
    switch (command) {
    case cxImageCommandCut: CutToClipboard(); break;
    case cxImageCommandCopy: CopyToClipboard(); break;
    case cxImageCommandPaste: PasteFromClipboard(); break;
    case cxImageCommandDelete: Clear(); break;
    case cxImageCommandLoad: LoadFromFile(); break;
    case cxImageCommandSave: SaveToFile(); break;
    case cxImageCommandCustom: DoCustomClick(); break;
    default: throw EInvalidOperation("image editor: no menu command " + std::to_string(command));
    }
  });
}

bool TcxCustomImage::IsPasteReady() {
  TClipboard* clipboard = Clipboard();
  TGraphicClass graphicClass = GetGraphicClass();
  // Bitmap and JPEG share one test because PasteFromClipboard converts a bitmap to JPEG when
  // needed.
  if (graphicClass == &TBitmap::StaticClass() || graphicClass == &TJPEGImage::StaticClass())
    return clipboard->HasFormat(CF_BITMAP);
  if (graphicClass == &TMetafile::StaticClass()) return clipboard->HasFormat(CF_ENHMETAFILE);
  if (graphicClass == &TIcon::StaticClass()) return false;
  return clipboard->HasFormat(CF_PICTURE());
}

// Builds a new menu at each call and hands it to the caller, who owns it. No items in the layout
// means no menu, and the result is null.
TPopupMenu* TcxCustomImage::GetDefaultPopupMenu() {
  TcxPopupMenuLayout* layout = ActiveProperties()->PopupMenuLayout();
  const TcxPopupMenuItems items = layout->MenuItems();
  if (items.Empty()) return nullptr;
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  auto* images = new TImageList(menu.get(), 16, 16);
  // A copy, so that the custom glyph can be added below without changing the shared list. Without
  // shared images the items appear with no picture.
  if (TCustomImageList* shared = cxImageMenuImages()) images->Assign(shared);
  int customImage = -1;
  // Asks HasCustomMenuItemGlyph first, since the getter would create a glyph just by being read.
  if (layout->HasCustomMenuItemGlyph() && !layout->CustomMenuItemGlyph()->Empty()) {
    TBitmap* glyph = layout->CustomMenuItemGlyph();
    TBitmap fitted;
    fitted.SetSize(images->Width(), images->Height());
    // Stretched to the list's image size: a glyph of 32 by 32 is drawn into 16 by 16.
    fitted.Canvas()->StretchDraw({0, 0, images->Width(), images->Height()}, glyph);
    // The mask colour is read from the glyph itself and not from the stretched copy. Without a
    // glyph customImage stays -1, which means no image.
    customImage = images->AddMasked(&fitted, glyph->Canvas()->Pixels(0, glyph->Height() - 1));
  }
  menu->SetImages(images);

  const bool canModify = CanModify();
  const bool empty = cxIsPictureEmpty(FPicture.get());
  const bool icon = GetGraphicClass() == &TIcon::StaticClass();
  const bool pasteReady = IsPasteReady();
  struct TItem {
    int Command;  // -1: a separator
    const TResStringRec* Caption;
    bool Visible;
    bool Enabled;
  };
  const bool loadOrSave = items.Contains(pmiLoad) || items.Contains(pmiSave);
  // Rows left out of the layout are still added, only hidden. With copy and save chosen in a
  // read-only editor that holds a bitmap, the user sees copy, a separator and save, all enabled.
  const TItem rows[] = {
      {cxImageCommandCut, &cxSMenuItemCaptionCut, items.Contains(pmiCut), canModify && !empty && !icon},
      {cxImageCommandCopy, &cxSMenuItemCaptionCopy, items.Contains(pmiCopy), !empty && !icon},
      {cxImageCommandPaste, &cxSMenuItemCaptionPaste, items.Contains(pmiPaste), canModify && pasteReady},
      {cxImageCommandDelete, &cxSMenuItemCaptionDelete, items.Contains(pmiDelete), !empty && canModify},
      {-1, nullptr, loadOrSave, true},
      {cxImageCommandLoad, &cxSMenuItemCaptionLoad, items.Contains(pmiLoad), canModify},
      {cxImageCommandSave, &cxSMenuItemCaptionSave, items.Contains(pmiSave), !empty},
      {-1, nullptr, items.Contains(pmiCustom), true},
      {cxImageCommandCustom, nullptr, items.Contains(pmiCustom), true},
  };
  for (const TItem& row : rows) {
    auto* item = new TMenuItem(menu.get());
    if (row.Command < 0) {
      item->SetCaption("-");
    } else if (row.Command == cxImageCommandCustom) {
      item->SetCaption(layout->CustomMenuItemCaption());
      item->SetImageIndex(customImage);
    } else {
      item->SetCaption(cxGetResourceString(*row.Caption));
      // Works because the images were loaded in the order of the command numbers.
      item->SetImageIndex(row.Command);
    }
    item->SetVisible(row.Visible);
    item->SetEnabled(row.Enabled);
    if (row.Command >= 0) {
      // Copied for the handler, which runs long after the row is gone. The handler also keeps a
      // pointer to the editor, so the menu must not be used after the editor is destroyed.
      const int command = row.Command;
      item->OnClick = [this, command](TObject*) { ExecuteMenuCommand(command); };
    }
    menu->Items()->Add(item);
  }
  return menu.release();
}

TPopupMenu* TcxCustomImage::PreparePopupMenu() { return GetPopupMenu(); }

// --- Keys and messages ------------------------------------------------------------------------

void TcxCustomImage::KeyDown(uint16_t& key, TShiftState shift) {
  // The other modifiers must be up: Ctrl+Shift+Insert matches neither test and goes to the base
  // class.
  const bool shiftOnly = shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  const bool ctrlOnly = shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt);
  if (key == VK_INSERT && shiftOnly) {
    AsUserAction([this] { PasteFromClipboard(); });
    key = 0;
  } else if (key == VK_INSERT && ctrlOnly) {
    AsUserAction([this] { CopyToClipboard(); });
    key = 0;
  } else if (key == VK_DELETE && shiftOnly) {
    AsUserAction([this] { CutToClipboard(); });
    key = 0;
  }
  // A key set to 0 above has been used and is not passed on.
  if (key != 0) TcxCustomEdit::KeyDown(key, shift);
}

void TcxCustomImage::KeyPress(wchar_t& key) {
  // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22 and X is 24.
  switch (key) {
  case 3: AsUserAction([this] { CopyToClipboard(); }); key = 0; return;
  case 22: AsUserAction([this] { PasteFromClipboard(); }); key = 0; return;
  case 24: AsUserAction([this] { CutToClipboard(); }); key = 0; return;
  default: break;
  }
  TcxCustomEdit::KeyPress(key);
}

void TcxCustomImage::WndProc(TMessage& message) {
  // A menu asked for from the keyboard shows at the client point (10, 10).
  if (message.Msg == WM_CONTEXTMENU && message.LParam == static_cast<LPARAM>(-1) && !PopupMenu() &&
      !ActiveProperties()->PopupMenuLayout()->MenuItems().Empty()) {
    const TPoint p = ClientToScreen({10, 10});
    // Screen coordinates can be negative on a monitor left of or above the main one. The cast
    // keeps the low 16 bits, so -5 becomes 65531 and does not spill into the other half.
    message.LParam = MAKELPARAM(static_cast<uint16_t>(p.X), static_cast<uint16_t>(p.Y));
  }
  TcxCustomEdit::WndProc(message);
}

// --- Scrolling --------------------------------------------------------------------------------

bool TcxCustomImage::CanScroll() {
  TcxCustomImageProperties* properties = ActiveProperties();
  const TRect client = GetClientBounds();
  // A centred or stretched picture, an auto-sized editor and an in-place one do not scroll, nor
  // does an empty picture.
  return !IsInplace() && !IsRectEmpty(client) && !AutoSize() && !properties->Center() && !properties->Stretch() &&
         !cxIsPictureEmpty(FPicture.get());
}

void TcxCustomImage::InitScrollBarsParameters() {
  if (!CanScroll()) {
    // A range from 0 to -1 is empty, so there is nothing to scroll.
    SetScrollBarInfo(sbHorizontal, 0, -1, 8, 0, 0, true, true);
    SetScrollBarInfo(sbVertical, 0, -1, 8, 0, 0, true, true);
    return;
  }
  const TRect client = GetClientBounds();
  // The maximum is the last pixel and not the width: a picture 200 wide in a client area of 120
  // gives the range 0 to 199 with a page of 120, so the furthest position is 80.
  SetScrollBarInfo(sbHorizontal, 0, FPicture->Width() - 1, 8, client.Width(), FPictureOffset.X, true, true);
  SetScrollBarInfo(sbVertical, 0, FPicture->Height() - 1, 8, client.Height(), FPictureOffset.Y, true, true);
}

void TcxCustomImage::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  if (!CanScroll()) return;
  const TRect client = GetClientBounds();
  const bool horizontal = kind == sbHorizontal;
  const int page = horizontal ? client.Width() : client.Height();
  const int size = horizontal ? FPicture->Width() : FPicture->Height();
  int& offset = horizontal ? FPictureOffset.X : FPictureOffset.Y;
  int value = offset;
  switch (code) {
  case scLineUp: value -= 8; break;
  case scLineDown: value += 8; break;
  case scPageUp: value -= page; break;
  case scPageDown: value += page; break;
  case scTrack:
  case scPosition: value = position; break;
  case scTop: value = 0; break;
  case scBottom: value = size; break;
  default: return;
  }
  // Keeps the far edge of the picture from moving inside the client area. With a size of 200 and a
  // page of 120 the limit is 80: from 76 a line down gives 84 and ends at 80, and scBottom gives
  // 200 and ends there too. A picture smaller than the page stays at 0.
  value = std::clamp(value, 0, std::max(size - page, 0));
  // The corrected value goes back to the caller, even when the offset does not change.
  position = value;
  if (value == offset) return;
  offset = value;
  RefreshAtCursor();
  if (HandleAllocated()) Invalidate();
}

TRect TcxCustomImage::GetClientBounds() {
  // The area inside the border, less the scroll bars shown (or about to be
  // shown while they are computed).
  const int b = EditViewInfo() ? EditViewInfo()->BorderWidth : 0;
  // The maximum with the border keeps the rectangle from turning inside out: with a width of 3 and
  // a border of 2 the right side would be 1 and is held at 2, which leaves an empty area.
  TRect r{b, b, std::max(b, Width() - b), std::max(b, Height() - b)};
  if (GetHScrollBarVisible()) r.Bottom = std::max(r.Top, r.Bottom - HScrollBar()->Height());
  if (GetVScrollBarVisible()) r.Right = std::max(r.Left, r.Right - VScrollBar()->Width());
  return r;
}

void TcxCustomImage::InitializeViewData(TcxCustomEditViewData* viewData) {
  TcxCustomEdit::InitializeViewData(viewData);
  // An in-place editor does not scroll, so the flags stay as the base class left them.
  if (IsInplace()) return;
  viewData->HScrollBarVisible = GetHScrollBarVisible();
  viewData->VScrollBarVisible = GetVScrollBarVisible();
}

void TcxCustomImage::BoundsChanged() {
  TcxCustomEdit::BoundsChanged();
  // Once scrolling is no longer possible, an old offset would leave the picture shifted with no
  // bar to bring it back. It is reset before the scroll bars are updated, as their position is
  // taken from it.
  if (!CanScroll()) FPictureOffset = {};
  UpdateScrollBars();
}

}  // namespace tarnel::editors_ext
