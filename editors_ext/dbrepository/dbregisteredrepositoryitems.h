// The registry of default editors per dataset field: by the field's data
// type, a lookup combo box for lookup fields, the default item otherwise.
#pragma once

#include "editors_ext/repository/registeredrepositoryitems.h"
#include "platform/db/dbtypes.h"
#include "editors_ext/namespace.h"

class TField;

namespace tarnel::editors_ext {

// Keys are field type ordinals kept to 7 bits. Lookup items sit in a list
// of their own; the registry listens to their items as to the others.
class TcxEditDBRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  DECLARE_CLASS(TcxEditDBRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
  explicit TcxEditDBRegisteredRepositoryItems(TPersistent* owner);
  ~TcxEditDBRegisteredRepositoryItems() override;

  void ItemRemoved(TcxEditRepositoryItem* sender) override;

  // nullptr: the default item; a lookup field: the first lookup item (the
  // default item when none is registered); a decimal field that is no
  // currency: the float item; any other: the item of its data type.
  TcxEditRepositoryItem* GetItemByField(TField* field);
  TcxEditRepositoryItem* GetItemByDataType(TFieldType dataType) { return GetItem(KeyOf(dataType)); }
  int AddItem(TFieldType dataType, int32_t version, TcxEditRepositoryItem* item) {
    return RegisterItem(KeyOf(dataType), version, item);
  }
  void RemoveItem(TFieldType dataType, int32_t version) { UnregisterItem(KeyOf(dataType), version); }
  int AddLookupItem(int32_t version, TcxEditRepositoryItem* item);
  void RemoveLookupItem(int32_t version);
  const EntryList& LookupItems() const { return FLookupItems; }

  static TcxRegisteredItemKey KeyOf(TFieldType dataType);

  using TcxEditRegisteredRepositoryItems::AddItem;

protected:
  bool HoldsItem(const TcxEditRepositoryItem* item) const override;

private:
  EntryList FLookupItems;
};

// The registry of the process, made on first use; the DB-aware grids ask
// it for a field's default editor.
TcxEditDBRegisteredRepositoryItems* GetDefaultEditDBRepositoryItems();
void cxFreeDefaultEditDBRepositoryItems();

}  // namespace tarnel::editors_ext
