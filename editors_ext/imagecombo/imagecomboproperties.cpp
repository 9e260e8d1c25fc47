// The image combo's items and settings.
#include "editors_ext/imagecombo/imagecomboproperties.h"

#include "datacontroller/storage/variants.h"
#include "editors/core/customedit.h"
#include "editors_ext/dbrepository/dbeditdefaultvaluesprovider.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "editors_ext/imagecombo/imagecomboview.h"
#include "editors_ext/extbase/extsettings.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Keeps the image combo's items, each a value with an image index and a description, and finds the
// item for a value or a text. Item changes run through the collection, which renews its stamp and
// tells the owning properties; the value lookup compares that stamp to learn whether its index is
// out of date. Display texts come from the value lookup, with the default description for a miss.
// The two image lists are only referred to: change links report their changes, and the free
// notification reports their end.
IMPLEMENT_ENUM_INFO(TcxImageAlign, "iaLeft", "iaRight")

IMPLEMENT_PUBLISHED_CLASS(TcxImageComboBoxItem) {
  p.Property("Description", &TcxImageComboBoxItem::Description, &TcxImageComboBoxItem::SetDescription);
  p.Property("ImageIndex", &TcxImageComboBoxItem::ImageIndex, &TcxImageComboBoxItem::SetImageIndex).Default(-1);
  // A Null value is not stored; the constructor gives every new item Null, so a loaded item
  // without this entry ends up the same.
  p.Property("Value", &TcxImageComboBoxItem::Value, &TcxImageComboBoxItem::SetValue)
      .Stored(&TcxImageComboBoxItem::IsValueStored);
}

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* collection) : TCollectionItem(collection) {
  FValue = Null();
  auto* properties = collection ? dynamic_cast<TcxCustomImageComboBoxProperties*>(collection->Owner()) : nullptr;
  // The new item is already counted here. With two images, the first and second items get 0 and 1;
  // at the third, 2 >= 3 fails and the index stays -1.
  if (properties && properties->Images() && properties->Images()->Count() >= collection->Count()) FImageIndex = Index();
}

void TcxImageComboBoxItem::Assign(TPersistent* source) {
  if (auto* item = dynamic_cast<TcxImageComboBoxItem*>(source)) {
    SetDescription(item->FDescription);
    // Replaces the index the constructor may have taken from its own position.
    SetImageIndex(item->FImageIndex);
    SetValue(item->FValue);
    return;
  }
  TCollectionItem::Assign(source);
}

void TcxImageComboBoxItem::SetDescription(const std::string& value) {
  if (value == FDescription) return;
  FDescription = value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& value) {
  if (cxEditVarEquals(value, FValue)) return;
  FValue = value;
  // While an update is open the collection holds Update back, so the stamp is renewed here as
  // well; otherwise a lookup before EndUpdate would answer from the old values. It comes before
  // Changed, so whoever hears of the change already finds the new value.
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection())) items->Touch();
  Changed(false);
}

void TcxImageComboBoxItem::SetIndex(int value) {
  // The order decides which of equal values is found. If items 7 and 37 both hold 70 and item 37
  // moves to 0, the answer for 70 must move with it, so an index built earlier no longer counts.
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection())) items->Touch();
  TCollectionItem::SetIndex(value);
}

IMPLEMENT_CLASS(TcxImageComboBoxItems)

TcxImageComboBoxItems::TcxImageComboBoxItems(TPersistent* owner)
    : TOwnedCollection(owner, &TcxImageComboBoxItem::StaticClass()) {}

// Items that join or leave come through here even while an update is open, which keeps the index
// from pointing at places that have shifted.
void TcxImageComboBoxItems::Notify(TCollectionItem* item, TCollectionNotification action) {
  Touch();
  TOwnedCollection::Notify(item, action);
}

void TcxImageComboBoxItems::Update(TCollectionItem*) {
  Touch();
  // Comes after Touch, so a listener that looks up a value gets a fresh index. An owner that is no
  // edit properties object, or none at all, is simply not told.
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->Changed();
}

IMPLEMENT_CLASS(TcxCustomImageComboBoxProperties)
IMPLEMENT_PUBLISHED_CLASS(TcxImageComboBoxProperties) {
  using C = TcxCustomImageComboBoxProperties;
  // The entries stand in alphabetical order with the events last, so the inherited ones are
  // published in several short runs between the combo's own.
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  p.Property("DefaultDescription", &C::DefaultDescription, &C::SetDefaultDescription);
  // The defaults given for DefaultImageIndex, ImageAlign, MultiLineText and ShowDescriptions
  // repeat the initial values of their fields in the class; change both together.
  p.Property("DefaultImageIndex", &C::DefaultImageIndex, &C::SetDefaultImageIndex).Default(-1);
  p.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  p.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  p.Property("ImageAlign", &C::ImageAlign, &C::SetImageAlign).Default(iaLeft);
  p.Property("Images", &C::Images, &C::SetImages);
  cxPublishDropDownEditProperties(p, {"ImmediateDropDown"});
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("Items", &C::Items, &C::SetItems);
  p.Property("LargeImages", &C::LargeImages, &C::SetLargeImages);
  p.Property("MultiLineText", &C::MultiLineText, &C::SetMultiLineText).Default(false);
  cxPublishDropDownEditProperties(p, {"PopupAlignment"});
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  p.Property("ShowDescriptions", &C::ShowDescriptions, &C::SetShowDescriptions).Default(true);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnButtonClick", "OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseUp"});
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup", "OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* owner)
    : TcxCustomComboBoxProperties(owner), FImagesLink(std::make_unique<TChangeLink>()),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)), FLargeImagesLink(std::make_unique<TChangeLink>()) {
  // A change inside a list, such as an added image, counts as a change of these settings. The two
  // lists have a link each, so one can be let go while the other stays.
  FImagesLink->OnChange = [this](TObject*) { Changed(); };
  FLargeImagesLink->OnChange = [this](TObject*) { Changed(); };
  SetDropDownListStyle(lsFixedList);
  SetFixedListSelection(true);
}

// The links are freed with the members after this body, while the lists may live on; they must
// drop the links first or they would later call freed ones.
TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

namespace {
// Values of the same type that compare equal; values that cannot be
// compared differ.
bool SameValue(const Variant& a, const Variant& b) {
  // Types are compared first because the comparison below may convert: an item changed from the
  // number 2 to the text "2" has to count as different and be copied.
  if (VarType(a) != VarType(b)) return false;
  try {
    return VarSameValue(a, b);
  } catch (const Exception&) {
    // Calling the values different at worst costs a needless copy, while calling them equal could
    // leave an old item in place.
    return false;
  }
}

// What an item's Assign copies is equal for every item, in the same order.
bool SameItems(TcxImageComboBoxItems* a, TcxImageComboBoxItems* b) {
  // Items are compared place by place, so the same items in another order differ, as they must
  // when the first of equal values wins.
  if (a->Count() != b->Count()) return false;
  for (int i = 0; i < a->Count(); ++i) {
    TcxImageComboBoxItem* x = a->Items(i);
    TcxImageComboBoxItem* y = b->Items(i);
    // A field added to the item belongs here as well as in the item's Assign, or a change of that
    // field alone would not reach the copy.
    if (x->Description() != y->Description() || x->ImageIndex() != y->ImageIndex() || !SameValue(x->Value(), y->Value()))
      return false;
  }
  return true;
}
} // namespace

void TcxCustomImageComboBoxProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomImageComboBoxProperties*>(source);
  if (!other) {
    TcxCustomComboBoxProperties::Assign(source);
    return;
  }
  // The setters below each report a change; the lock holds these back until the copy is complete.
  BeginUpdate();
  try {
    TcxCustomComboBoxProperties::Assign(source);
    SetDefaultDescription(other->FDefaultDescription);
    SetDefaultImageIndex(other->FDefaultImageIndex);
    SetImageAlign(other->FImageAlign);
    SetImages(other->FImages);
    // A grid hands its column's settings over at every activation: the same
    // items are not made again, which would have the editor lay out its
    // list anew each time.
    if (!SameItems(FItems.get(), other->FItems.get())) SetItems(other->FItems.get());
    SetLargeImages(other->FLargeImages);
    SetMultiLineText(other->FMultiLineText);
    SetShowDescriptions(other->FShowDescriptions);
  } catch (...) {
    // The lock has to be released on this path too, or later changes would stay held back.
    // Settings copied before the error keep their new values.
    EndUpdate(false);
    throw;
  }
  EndUpdate();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const std::string& value) {
  cxSetSetting(this, FDefaultDescription, value);
}
void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int value) {
  cxSetSetting(this, FDefaultImageIndex, value);
}
void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign value) { cxSetSetting(this, FImageAlign, value); }
void TcxCustomImageComboBoxProperties::SetMultiLineText(bool value) { cxSetSetting(this, FMultiLineText, value); }
void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool value) { cxSetSetting(this, FShowDescriptions, value); }

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* value) {
  // Copies into the existing collection, so the pointer Items() gave out stays valid and the
  // argument remains the caller's. The single items are made anew, so pointers to them do not
  // outlive this call.
  FItems->Assign(value);
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* value) {
  SetImageList(FImages, FImagesLink.get(), value);
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* value) {
  SetImageList(FLargeImages, FLargeImagesLink.get(), value);
}

// Serves both image lists. The field comes by reference, and its address tells which of the two is
// meant, since their contents may be the same list. A null value just lets the old list go.
void TcxCustomImageComboBoxProperties::SetImageList(TCustomImageList*& field, TChangeLink* link,
                                                    TCustomImageList* value) {
  if (value == field) return;
  if (field) {
    field->UnRegisterChanges(link);
    // The other list may be the same one and still wants to hear of its end.
    TCustomImageList* other = &field == &FImages ? FLargeImages : FImages;
    // With one list in both fields, clearing Images keeps the sender for LargeImages; the link is
    // dropped either way, as each field has its own.
    if (field != other) FreeNotificator()->RemoveSender(field);
  }
  field = value;
  if (field) {
    field->RegisterChanges(link);
    // Has FreeNotification called when the list is freed, which clears the field.
    FreeNotificator()->AddSender(field);
  }
  Changed();
}

void TcxCustomImageComboBoxProperties::FreeNotification(TComponent* component) {
  TcxCustomComboBoxProperties::FreeNotification(component);
  // Two separate tests, because the same list may stand in both fields. Clearing them also keeps
  // the destructor from unregistering a link at a list that is gone.
  if (component == FImages) FImages = nullptr;
  if (component == FLargeImages) FLargeImages = nullptr;
}

namespace {
// Integer values the index keys by their number: equal to another value of
// these types exactly when the numbers are equal.
bool IsIndexedInt(TVarType type) {
  switch (type) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}
// Texts equal one another exactly when their bytes are equal.
bool IsIndexedText(TVarType type) { return type == varString || type == varOleStr; }

// Below this many items a scan costs no more than the index.
constexpr int kIndexedItems = 16;
} // namespace

// Rebuilds the index when the stamp has moved and returns the kept one otherwise. The index's
// stamp starts at the highest number while the items' starts at 0, so the first call builds it.
const TcxCustomImageComboBoxProperties::TValueIndex& TcxCustomImageComboBoxProperties::ValueIndex() const {
  TValueIndex& index = FValueIndex;
  if (index.Stamp == FItems->Stamp()) return index;
  // Stored before the early returns, so that a short or mixed list is remembered as None and not
  // walked again at each lookup until its items change.
  index.Stamp = FItems->Stamp();
  index.IntItems.clear();
  index.TextItems.clear();
  index.Kind = TValueIndex::None;
  const int count = FItems->Count();
  if (count < kIndexedItems) return index;
  // The first item decides between the two maps; the count test above ensures that there is one.
  const TVarType first = VarType(FItems->Items(0)->Value());
  const bool ints = IsIndexedInt(first), texts = IsIndexedText(first);
  if (!ints && !texts) return index;
  for (int i = 0; i < count; ++i) {
    const Variant& value = FItems->Items(i)->Value();
    const TVarType type = VarType(value);
    // One value of another kind gives up the whole index: a double 70.0 may equal a looked-up
    // integer 70 and stand before the integer item, which the map could not tell.
    if (ints ? !IsIndexedInt(type) : !IsIndexedText(type)) {
      index.IntItems.clear();
      index.TextItems.clear();
      return index;
    }
    // emplace keeps the first item of equal values.
    if (ints) index.IntItems.emplace(value.AsInt64(), i);
    else index.TextItems.emplace(VarToStr(value), i);
  }
  // Set only once every item is in, so a partly filled map is never consulted; until then the kind
  // is None and lookups scan.
  index.Kind = ints ? TValueIndex::Ints : TValueIndex::Texts;
  return index;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& value) const {
  const TValueIndex& index = ValueIndex();
  const TVarType type = VarType(value);
  // The map answers only if the looked-up value is of its kind too; a double 70.0 against integer
  // items goes on to the scan.
  if (index.Kind == TValueIndex::Ints && IsIndexedInt(type)) {
    // A miss is final, since all values are integers here. With 40 items holding (i % 30) * 10,
    // the value 70 gives item 7 and not 37, and 390 gives nullptr.
    const auto found = index.IntItems.find(value.AsInt64());
    return found == index.IntItems.end() ? nullptr : FItems->Items(found->second);
  }
  if (index.Kind == TValueIndex::Texts && IsIndexedText(type)) {
    const auto found = index.TextItems.find(VarToStr(value));
    return found == index.TextItems.end() ? nullptr : FItems->Items(found->second);
  }
  // Reached by lists under 16 items, mixed lists, and values of another kind than the index;
  // walking upwards yields the first match.
  for (int i = 0; i < FItems->Count(); ++i)
    if (cxVarEquals(FItems->Items(i)->Value(), value)) return FItems->Items(i);
  return nullptr;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByText(const std::string& text) const {
  // Hidden descriptions cannot be matched, so IsLookupItemText is false for every text then.
  if (!FShowDescriptions) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i)
    if (cxStringsEqual(FItems->Items(i)->Description(), text, false)) return FItems->Items(i);
  return nullptr;
}

TClass TcxCustomImageComboBoxProperties::GetEditClass() const { return &TcxCustomImageComboBox::StaticClass(); }

TClass TcxCustomImageComboBoxProperties::GetLookupDataClass() const {
  return &TcxImageComboBoxLookupData::StaticClass();
}

TClass TcxCustomImageComboBoxProperties::GetViewDataClass() const {
  return &TcxImageComboBoxViewData::StaticClass();
}

// The view data casts view infos to this class without a check, so the two class answers belong
// together.
TClass TcxCustomImageComboBoxProperties::GetViewInfoClass() const {
  return &TcxImageComboBoxViewInfo::StaticClass();
}

TcxEditCapabilities TcxCustomImageComboBoxProperties::GetEditCapabilities() const {
  return cxPictureComboCapabilities(this, FShowDescriptions);
}

TcxDataEditValueSource TcxCustomImageComboBoxProperties::GetDataValueSource(bool) const {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // A missing provider, or one that is not data-aware, becomes null here and so leads to evsValue.
  // The focus plays no part.
  auto* dataProvider =
      provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(provider->GetInstance()) : nullptr;
  return dataProvider && dataProvider->IsDataAvailable() ? evsText : evsValue;
}

// Does not look at ShowDescriptions: the description is given even when the editor hides it.
// GetDisplayText relies on this method, so both agree.
void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  TcxImageComboBoxItem* item = FindItemByValue(editValue);
  displayValue = Variant(item ? item->Description() : FDefaultDescription);
}

std::string TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& editValue, bool) {
  Variant displayValue;
  PrepareDisplayValue(editValue, displayValue, false);
  return VarToStr(displayValue);
}

}  // namespace tarnel::editors_ext
