// The repository item of each editor kind: an item that owns one
// properties object of its editor's class.
#pragma once

#include <vector>

#include "editors/properties/editrepository.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors {
class TcxCheckBoxProperties;
class TcxComboBoxProperties;
class TcxMaskEditProperties;
class TcxMemoProperties;
class TcxPopupEditProperties;
class TcxSpinEditProperties;
class TcxTextEditProperties;
}

namespace tarnel::editors_ext {

class TcxBlobEditProperties;
class TcxButtonEditProperties;
class TcxCalcEditProperties;
class TcxCurrencyEditProperties;
class TcxDateEditProperties;
class TcxHyperLinkEditProperties;
class TcxImageComboBoxProperties;
class TcxImageProperties;
class TcxMRUEditProperties;
class TcxRadioGroupProperties;
class TcxTimeEditProperties;

// One line per kind: the item class and the properties class its items
// own and publish as Properties. A kind joins the list (and the class
// registration) with one line here and the include of its properties
// class in repositoryitems.cpp.
#define CX_EDIT_REPOSITORY_ITEM_KINDS(X)                        \
  X(TcxEditRepositoryTextItem, TcxTextEditProperties)           \
  X(TcxEditRepositoryButtonItem, TcxButtonEditProperties)       \
  X(TcxEditRepositoryImageItem, TcxImageProperties)             \
  X(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)       \
  X(TcxEditRepositoryMaskItem, TcxMaskEditProperties)           \
  X(TcxEditRepositoryPopupItem, TcxPopupEditProperties)         \
  X(TcxEditRepositoryCalcItem, TcxCalcEditProperties)           \
  X(TcxEditRepositoryDateItem, TcxDateEditProperties)           \
  X(TcxEditRepositoryCurrencyItem, TcxCurrencyEditProperties)   \
  X(TcxEditRepositorySpinItem, TcxSpinEditProperties)           \
  X(TcxEditRepositoryMemoItem, TcxMemoProperties)               \
  X(TcxEditRepositoryImageComboBoxItem, TcxImageComboBoxProperties) \
  X(TcxEditRepositoryBlobItem, TcxBlobEditProperties)           \
  X(TcxEditRepositoryCheckBoxItem, TcxCheckBoxProperties)       \
  X(TcxEditRepositoryTimeItem, TcxTimeEditProperties)           \
  X(TcxEditRepositoryMRUItem, TcxMRUEditProperties)             \
  X(TcxEditRepositoryHyperLinkItem, TcxHyperLinkEditProperties) \
  X(TcxEditRepositoryRadioGroupItem, TcxRadioGroupProperties)

// The items differ only in their properties class; the typed Properties
// hides the base's and its setter assigns to the owned object.
#define CX_DECLARE_EDIT_REPOSITORY_ITEM(Item, PropertiesClass)                       \
  class Item : public TcxEditRepositoryItem {                                        \
    DECLARE_CLASS(Item, TcxEditRepositoryItem)                                       \
  public:                                                                            \
    explicit Item(TComponent* owner) : TcxEditRepositoryItem(owner) {}               \
    TClass GetPropertiesClass() const override;                                      \
    PropertiesClass* Properties();                                                   \
    void SetProperties(PropertiesClass* value);                                      \
  };

CX_EDIT_REPOSITORY_ITEM_KINDS(CX_DECLARE_EDIT_REPOSITORY_ITEM)

// The definitions of a declared item class; the file that expands it
// includes typinfo.h and the properties class.
#define CX_IMPLEMENT_EDIT_REPOSITORY_ITEM(Item, PropertiesClass)                                      \
  IMPLEMENT_PUBLISHED_CLASS(Item) { p.Property("Properties", &Item::Properties, &Item::SetProperties); } \
  TClass Item::GetPropertiesClass() const { return &PropertiesClass::StaticClass(); }                  \
  PropertiesClass* Item::Properties() {                                                                \
    return static_cast<PropertiesClass*>(TcxEditRepositoryItem::Properties());                         \
  }                                                                                                    \
  void Item::SetProperties(PropertiesClass* value) { TcxEditRepositoryItem::SetProperties(value); }

// Every item class of the list above, in its order.
std::vector<TClass> cxEditRepositoryItemClasses();

}  // namespace tarnel::editors_ext
