// The settings of the image combo: items that carry a value, an image and a
// description, the image lists, and the defaults for a value no item has.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "editors/combobox/comboboxproperties.h"
#include "platform/classes/collection.h"
#include "platform/rtl/variant.h"
#include "editors_ext/namespace.h"

class TChangeLink;
class TCustomImageList;

namespace tarnel::editors_ext {

enum TcxImageAlign : uint8_t { iaLeft, iaRight };
DECLARE_ENUM_INFO(TcxImageAlign)

class TcxImageComboBoxItem : public TCollectionItem {
  DECLARE_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  // Takes its own index as image index when the owner's Images hold an
  // image for every item, the new one included; else -1.
  explicit TcxImageComboBoxItem(TCollection* collection);
  // Description, image index and value, through the setters.
  void Assign(TPersistent* source) override;

  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  const Variant& Value() const { return FValue; }
  // A change is a value of another type or another value.
  void SetValue(const Variant& value);
  // Moving an item changes which of equal values comes first.
  void SetIndex(int value) override;

private:
  bool IsValueStored() const { return !VarIsNull(FValue); }
  std::string FDescription;
  int FImageIndex = -1;
  Variant FValue;
};

// Any change of an item is a change of the owning properties.
class TcxImageComboBoxItems : public TOwnedCollection {
  DECLARE_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  using CreateArgType = TPersistent;
  explicit TcxImageComboBoxItems(TPersistent* owner);
  TcxImageComboBoxItem* Items(int index) const { return static_cast<TcxImageComboBoxItem*>(TCollection::Items(index)); }
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }
  // Renewed by every change of the items, their values or their order,
  // inside an update too.
  uint64_t Stamp() const { return FStamp; }
  void Touch() { ++FStamp; }

protected:
  void Notify(TCollectionItem* item, TCollectionNotification action) override;
  void Update(TCollectionItem* item) override;

private:
  uint64_t FStamp = 0;
};

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* owner);
  ~TcxCustomImageComboBoxProperties() override;
  // Inside one change lock: the combo settings, then every image-combo
  // setting and the items.
  void Assign(TPersistent* source) override;

  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& value);
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int value);
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign value);
  // Not owned; freeing the list clears the reference.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxImageComboBoxItems* value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool value);

  // The first item whose value equals `value`, or nullptr.
  TcxImageComboBoxItem* FindItemByValue(const Variant& value) const;
  // With ShowDescriptions, the first item whose description equals the
  // text ignoring case; else nullptr.
  TcxImageComboBoxItem* FindItemByText(const std::string& text) const;

  TClass GetEditClass() const override;
  TClass GetLookupDataClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  // 204, with 16 for buttons and 32 with descriptions.
  TcxEditCapabilities GetEditCapabilities() const override;
  // The display text where a data-aware provider has its data at hand,
  // else the value.
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override { return {}; }
  bool IsEditValueValid(Variant&, bool) override { return true; }
  bool IsLookupItemText(const std::string& text) const override { return FindItemByText(text) != nullptr; }
  // The description of the item the value finds, else DefaultDescription.
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;

protected:
  void FreeNotification(TComponent* component) override;

private:
  // Where a painted cell finds its item: the first item of each integer or
  // each text value, kept while the items' stamp stays, for lists whose
  // values are all integers or all texts; other lists are scanned.
  struct TValueIndex {
    uint64_t Stamp = UINT64_MAX;
    enum { None, Ints, Texts } Kind = None;
    std::unordered_map<int64_t, int> IntItems;
    std::unordered_map<std::string, int> TextItems;
  };
  const TValueIndex& ValueIndex() const;
  void SetImageList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value);
  mutable TValueIndex FValueIndex;
  std::string FDefaultDescription;
  int FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = iaLeft;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FLargeImagesLink;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  DECLARE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

}  // namespace tarnel::editors_ext
