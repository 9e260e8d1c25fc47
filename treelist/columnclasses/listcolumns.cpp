// The image, pick and MRU columns.
#include "treelist/columnclasses/listcolumns.h"

#include "platform/classes/stringlist.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

// Each column here copies its lists and settings into an in-place editor when one is set up, and
// into view data for cells that are only painted. The text lists belong to the column, and a
// change in one fires its OnChange, which renews a stamp and hands list and stamp to an editor
// already open on the column. The image column turns cell texts into descriptions and images
// through FindItem. The MRU column extends the pick column and also takes data back: storing an
// edited value makes the editor's entries the column's items.
IMPLEMENT_CLASS(TdxInplaceTreeListImageEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListPickEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListMRUEdit)

namespace {
bool HasStrings(const std::unique_ptr<TStringList>& list) { return list->Count() > 0; }
} // namespace

// --- The image column ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListImageColumn) {
  using C = TdxTreeListImageColumn;
  // Always stored, so that a form read back keeps it whatever the class
  // default of a later version.
  p.Redeclare("Alignment").Stored(true);
  // The values given to Default here must agree with the constructor, the field initialisers and
  // RestoreDefaults. A form leaves out a property that has its default, so a column read back
  // keeps whatever the constructor gave it.
  p.Property("DefaultImages", &C::DefaultImages, &C::SetDefaultImages).Default(true);
  p.Property("Descriptions", &C::Descriptions, &C::SetDescriptions);
  dxtl_columns::PublishDropDownSize(p);
  p.Property("Images", &C::Images, &C::SetImages);
  p.Property("ImageIndexes", &C::ImageIndexes, &C::SetImageIndexes);
  p.Property("Incremental", &C::Incremental).Default(false);
  p.Property("LargeImages", &C::LargeImages, &C::SetLargeImages);
  // ListWidth reads and writes DropDownWidth, so it is not stored as a value of its own.
  p.Property("ListWidth", &C::ListWidth, &C::SetListWidth).Stored(false);
  p.Redeclare("MinWidth").Default(16);
  p.Property("MultiLineText", &C::MultiLineText, &C::SetMultiLineText).Default(false);
  p.Property("ShowDescription", &C::ShowDescription, &C::SetShowDescription).Default(false);
  p.Property("Values", &C::Values, &C::SetValues);
  dxtl_columns::PublishPopupSettings(p);
  p.Event("OnCloseUp", &C::OnCloseUp);
}

TdxTreeListImageColumn::TdxTreeListImageColumn(TComponent* owner)
    : TdxTreeListDropDownColumn(owner),
      FDescriptions(std::make_unique<TStringList>()),
      FImageIndexes(std::make_unique<TStringList>()),
      FValues(std::make_unique<TStringList>()),
      FImagesLink(std::make_unique<TChangeLink>()),
      FLargeImagesLink(std::make_unique<TChangeLink>()) {
  // A change inside the image list reaches the column through this link, with no setter being
  // called.
  FImagesLink->OnChange = [this](TObject*) { Changed(false); };
  // The handlers tell the lists apart by address. That works because the three list objects are
  // created once, above, and later changes go into them by Assign instead of replacing them.
  for (TStringList* list : {FDescriptions.get(), FImageIndexes.get(), FValues.get()})
    list->OnChange = [this, list](TObject*) { ListChanged(list); };
  SetAlignment(taLeftJustify);
  SetMinWidth(16);
}

// The image lists are not owned and may outlive the column. They have to drop the links before the
// members are destroyed, or they would go on notifying freed links.
TdxTreeListImageColumn::~TdxTreeListImageColumn() {
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

// The getters give out the column's own list, not a copy. Adding a line through the returned
// pointer therefore runs ListChanged without passing through the setter.
TStrings* TdxTreeListImageColumn::Descriptions() const { return FDescriptions.get(); }
TStrings* TdxTreeListImageColumn::ImageIndexes() const { return FImageIndexes.get(); }
TStrings* TdxTreeListImageColumn::Values() const { return FValues.get(); }

// The lines are copied into the column's list, so the caller keeps its own. The list's OnChange
// deals with the stamp and an open editor, and Changed then tells the column.
void TdxTreeListImageColumn::SetDescriptions(TStrings* value) {
  FDescriptions->Assign(value);
  Changed(true);
}
void TdxTreeListImageColumn::SetImageIndexes(TStrings* value) {
  FImageIndexes->Assign(value);
  Changed(true);
}
void TdxTreeListImageColumn::SetValues(TStrings* value) {
  FValues->Assign(value);
  Changed(true);
}

void TdxTreeListImageColumn::ListChanged(TStringList* list) {
  // The image indexes are the fallthrough case: a fourth list wired to this method would renew
  // their stamp unless it got its own branch here and below.
  TdxItemsStamp& stamp = list == FValues.get()         ? FValuesStamp
                         : list == FDescriptions.get() ? FDescriptionsStamp
                                                       : FImageIndexesStamp;
  // The stamp is renewed before the list is handed over, since an editor that sees the stamp it
  // already has keeps its old items without comparing them.
  stamp.Renew();
  if (auto* edit = dynamic_cast<TdxInplaceImageEdit*>(dxtl_columns::OpenEditorOf(this))) {
    if (list == FValues.get()) edit->SetValues(list, stamp.Value());
    else if (list == FDescriptions.get()) edit->SetDescriptions(list, stamp.Value());
    else edit->SetImageIndexes(list, stamp.Value());
  }
  // A column may have no control yet, as while it is being built, and a control may have no
  // window; in both cases there is nothing to repaint.
  if (TCustomdxTreeListControl* control = OwnerControl(); control && control->HandleAllocated()) control->Invalidate();
}

void TdxTreeListImageColumn::SetDefaultImages(bool value) {
  if (Store(FDefaultImages, value)) Changed(true);
}
void TdxTreeListImageColumn::SetMultiLineText(bool value) {
  if (Store(FMultiLineText, value)) Changed(true);
}
void TdxTreeListImageColumn::SetShowDescription(bool value) {
  if (Store(FShowDescription, value)) Changed(true);
}

// Shared by both image list properties, each with its own link, so the same list can serve as
// Images and LargeImages. The old list is released first, and nullptr just clears the field.
// FreeNotification makes the list report its destruction to Notification, which is needed because
// the column holds a plain pointer.
void TdxTreeListImageColumn::SetImageList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value) {
  if (field) field->UnRegisterChanges(link);
  field = value;
  if (value) {
    value->RegisterChanges(link);
    value->FreeNotification(this);
  }
}

void TdxTreeListImageColumn::SetImages(TCustomImageList* value) {
  SetImageList(FImages, FImagesLink.get(), value);
  Changed(false);
}

void TdxTreeListImageColumn::SetLargeImages(TCustomImageList* value) {
  SetImageList(FLargeImages, FLargeImagesLink.get(), value);
  Changed(false);
}

void TdxTreeListImageColumn::Notification(TComponent* component, TOperation operation) {
  TdxTreeListDropDownColumn::Notification(component, operation);
  if (operation != opRemove) return;
  // Two separate tests and no else, because one image list may be set in both properties and then
  // both pointers have to be cleared.
  if (component == FImages) SetImages(nullptr);
  if (component == FLargeImages) SetLargeImages(nullptr);
}

// The lookup is mutable so that this const method can fill it. The values' stamp goes with it, so
// positions found before a change of the values can be told from current ones.
void TdxTreeListImageColumn::FindItem(const std::string& text, int& descriptionIndex, int& imageIndex) const {
  dxFindImageEditItem(text, FImageIndexes.get(), descriptionIndex, imageIndex, FDefaultImages, FValues.get(),
                      FDescriptions.get(), &FValuesLookup, FValuesStamp.Value());
}

void TdxTreeListImageColumn::EditorCloseUp(std::string& value, bool& accept) {
  if (OnCloseUp) OnCloseUp(this, value, accept);
}

// The class returned derives from TdxInplaceImageEdit, the type that InitEditor and ListChanged
// cast to. An editor of another type would get only the base settings.
TClass TdxTreeListImageColumn::GetEditorClass() { return &TdxInplaceTreeListImageEdit::StaticClass(); }

void TdxTreeListImageColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceImageEdit*>(editor);
  if (!edit) return;
  edit->SetDefaultImages(FDefaultImages);
  // Each list goes with its own stamp. Mixing them up would let an editor take a changed list for
  // one it already holds.
  edit->SetDescriptions(FDescriptions.get(), FDescriptionsStamp.Value());
  edit->SetImages(FImages);
  edit->SetImageIndexes(FImageIndexes.get(), FImageIndexesStamp.Value());
  edit->SetIncremental(Incremental);
  edit->SetLargeImages(FLargeImages);
  edit->SetMultiLineText(FMultiLineText);
  edit->SetShowDescription(FShowDescription);
  edit->SetValues(FValues.get(), FValuesStamp.Value());
}

void TdxTreeListImageColumn::GetDisplayValue(TdxTreeListNode* node, const std::string& text, Variant& result) {
  // The indexes start at -1, which means not found. The upper bound is tested as well because the
  // lists can differ in length: with two descriptions, index 2 fails 2 < 2 and the cell shows its
  // own text.
  int descriptionIndex = -1, imageIndex = -1;
  FindItem(text, descriptionIndex, imageIndex);
  if (descriptionIndex >= 0 && descriptionIndex < FDescriptions->Count())
    result = Variant(FDescriptions->Strings(descriptionIndex));
  else
    result = Variant(text);
}

int TdxTreeListImageColumn::GetBestFitWidth(TCanvas* canvas, TdxTreeListNode* node) {
  std::string text;
  GetDisplayText(node, text);
  int descriptionIndex = -1, imageIndex = -1;
  FindItem(text, descriptionIndex, imageIndex);
  // Without a matching description only the image counts. A description 40 pixels wide beside a 16
  // pixel image gives 56, and with no image list the result is 40.
  int width = 0;
  if (descriptionIndex >= 0 && descriptionIndex < FDescriptions->Count())
    width = canvas->TextWidth(FDescriptions->Strings(descriptionIndex));
  if (FImages) width += FImages->Width();
  return width;
}

// Without an image list the column asks for no height of its own.
int TdxTreeListImageColumn::GetMinCellHeight(TCanvas* canvas) { return FImages ? FImages->Height() : 0; }

void TdxTreeListImageColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  SetMinWidth(16);
  // The fields are written directly, so that the single Changed at the end covers them all. The
  // text lists and image lists are content, not settings, and are left alone here.
  FDefaultImages = true;
  Incremental = false;
  FMultiLineText = false;
  FShowDescription = false;
  Changed(true);
}

void TdxTreeListImageColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListImageColumn*>(source);
  // A source of another class has by now given what the base class could take from it; the rest
  // exists only in image columns.
  if (!c) return;
  // Several of these setters call Changed, so they run together inside one control update.
  dxtl_columns::InControlUpdate(this, [&] {
    SetDefaultImages(c->FDefaultImages);
    SetDescriptions(c->FDescriptions.get());
    // The image list itself is shared, not copied: both columns then point to the same object,
    // each registered with its own link. The text lists, by contrast, are copied line by line.
    SetImages(c->FImages);
    SetImageIndexes(c->FImageIndexes.get());
    Incremental = c->Incremental;
    SetLargeImages(c->FLargeImages);
    SetMultiLineText(c->FMultiLineText);
    SetShowDescription(c->FShowDescription);
    SetValues(c->FValues.get());
  });
}

// --- The pick column -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListPickColumn) {
  using C = TdxTreeListPickColumn;
  p.Property("DropDownListStyle", &C::DropDownListStyle).Default(false);
  p.Property("Items", &C::Items, &C::SetItems).Stored(&C::IsItemsStored);
  p.Property("ItemsSorted", &C::ItemsSorted).Default(false);
  dxtl_columns::PublishDropDownSize(p);
  // The inherited field starts false, but this column's constructor sets it to true, so true is
  // the value a form may leave out.
  p.Property("ImmediateDropDown", &C::ImmediateDropDown, &C::ImmediateDropDown).Default(true);
  p.Property("CanDeleteText", &C::CanDeleteText).Default(false);
  dxtl_columns::PublishPopupSettings(p);
  p.Property("Revertable", &C::Revertable).Default(false);
  p.Event("OnCloseUp", &C::OnCloseUp);
}

TdxTreeListPickColumn::TdxTreeListPickColumn(TComponent* owner)
    : TdxTreeListDropDownColumn(owner), FItems(std::make_unique<TStringList>()) {
  ImmediateDropDown = true;
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TdxTreeListPickColumn::~TdxTreeListPickColumn() = default;

// A new column starts with an empty list, so leaving an empty one out of the form loses nothing.
bool TdxTreeListPickColumn::IsItemsStored() const { return HasStrings(FItems); }

TStrings* TdxTreeListPickColumn::Items() const { return FItems.get(); }

void TdxTreeListPickColumn::ItemsChanged() {
  // Unlike the image column, nothing is repainted here: a pick cell shows its own text, which the
  // items do not translate. With no editor open, only the stamp changes.
  FItemsStamp.Renew();
  if (auto* edit = dynamic_cast<TdxInplacePickEdit*>(dxtl_columns::OpenEditorOf(this)))
    edit->SetItems(FItems.get(), FItemsStamp.Value());
}

void TdxTreeListPickColumn::SetItems(TStrings* value) {
  FItems->Assign(value);
  Changed(true);
}

void TdxTreeListPickColumn::EditorCloseUp(std::string& value, bool& accept) {
  // The event works on a Variant, so the text is wrapped for the handler and turned back
  // afterwards. A handler that assigns the number 5 leaves "5" in value. The text is written back
  // even when accept comes out false.
  Variant v(value);
  if (OnCloseUp) OnCloseUp(this, v, accept);
  value = VarToStr(v);
}

TClass TdxTreeListPickColumn::GetEditorClass() { return &TdxInplaceTreeListPickEdit::StaticClass(); }

void TdxTreeListPickColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplacePickEdit*>(editor);
  if (!edit) return;
  edit->SetDropDownListStyle(DropDownListStyle);
  edit->SetItems(FItems.get(), FItemsStamp.Value());
  edit->SetCanDeleteText(CanDeleteText);
  edit->SetRevertable(Revertable);
  edit->SetItemsSorted(ItemsSorted);
}

void TdxTreeListPickColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  DropDownListStyle = false;
  ImmediateDropDown = true;
  CanDeleteText = false;
  Revertable = false;
  ItemsSorted = false;
}

void TdxTreeListPickColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListPickColumn*>(source);
  if (!c) return;
  dxtl_columns::InControlUpdate(this, [&] {
    DropDownListStyle = c->DropDownListStyle;
    SetItems(c->FItems.get());
    CanDeleteText = c->CanDeleteText;
    Revertable = c->Revertable;
    ItemsSorted = c->ItemsSorted;
  });
}

// --- The MRU column -----------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListMRUColumn) {
  using C = TdxTreeListMRUColumn;
  // The pick column publishes this with a default of true, while the MRU constructor sets false.
  // Without the new default a form would leave out true, and the column would read back as false.
  p.Redeclare("ImmediateDropDown").Default(false);
  p.Property("MaxItemCount", &C::MaxItemCount).Default(7);
  p.Property("ShowEllipsis", &C::ShowEllipsis, &C::SetShowEllipsis).Default(true);
  p.Event("OnButtonClick", &C::OnButtonClick);
}

TdxTreeListMRUColumn::TdxTreeListMRUColumn(TComponent* owner) : TdxTreeListPickColumn(owner) {
  ImmediateDropDown = false;
}

void TdxTreeListMRUColumn::SetShowEllipsis(bool value) {
  if (Store(FShowEllipsis, value)) Changed(false);
}

void TdxTreeListMRUColumn::EditorEllipsisClick(TObject* sender) {
  // The sender passed in is dropped; the column's handlers get the column itself as sender.
  if (OnButtonClick) OnButtonClick(this);
}

TClass TdxTreeListMRUColumn::GetEditorClass() { return &TdxInplaceTreeListMRUEdit::StaticClass(); }

void TdxTreeListMRUColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListPickColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceMRUEdit*>(editor);
  if (!edit) return;
  edit->SetMaxItemCount(MaxItemCount);
  edit->SetShowEllipsis(FShowEllipsis);
  // The call goes through the virtual method, so a derived column can override the click. The
  // handler keeps a plain pointer to the column, which must still exist whenever the editor calls
  // it.
  edit->OnButtonClick = [this](TObject* sender) { EditorEllipsisClick(sender); };
}

void TdxTreeListMRUColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  // The value is stored first; then the editor's entries replace the items. SetItems copies them,
  // so they outlast the editor and are there for the next one that InitEditor sets up.
  TdxTreeListPickColumn::StoreEditorValue(node, editor, value);
  if (auto* edit = dynamic_cast<TdxInplaceMRUEdit*>(editor)) SetItems(edit->Items());
}

void TdxTreeListMRUColumn::RestoreDefaults() {
  TdxTreeListPickColumn::RestoreDefaults();
  // This has to follow the base call, which sets ImmediateDropDown to true for pick columns. The
  // items, including recent entries, are kept.
  ImmediateDropDown = false;
  MaxItemCount = 7;
  SetShowEllipsis(true);
}

void TdxTreeListMRUColumn::Assign(TPersistent* source) {
  TdxTreeListPickColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListMRUColumn*>(source);
  if (!c) return;
  MaxItemCount = c->MaxItemCount;
  SetShowEllipsis(c->FShowEllipsis);
}

// --- Cells that are not being edited --------------------------------------------------------------

void TdxTreeListImageColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListDropDownColumn::PrepareViewData(viewData, cell);
  auto* data = dynamic_cast<TdxImageEditViewData*>(viewData);
  if (!data) return;
  if (FMultiLineText) data->VertPlacement = 3;
  data->DefaultImages = FDefaultImages;
  // The view data gets pointers to the column's own lists, not copies, so it must not be used
  // after the column is gone.
  data->Descriptions = FDescriptions.get();
  data->ImageIndexes = FImageIndexes.get();
  data->Images = FImages;
  data->ShowDescription = FShowDescription;
  data->Values = FValues.get();
  // This is the same lookup that FindItem uses, so painted cells and display texts share the
  // positions already found. It has to travel with the stamp of the values.
  data->ValuesLookup = &FValuesLookup;
  data->ValuesStamp = FValuesStamp.Value();
}

void TdxTreeListMRUColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListPickColumn::PrepareViewData(viewData, cell);
  // View data of another type is left as the pick column prepared it.
  if (auto* data = dynamic_cast<TdxMRUEditViewData*>(viewData)) data->ShowEllipsis = FShowEllipsis;
}

}  // namespace tarnel::treelist
