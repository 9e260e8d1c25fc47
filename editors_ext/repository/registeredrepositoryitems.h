// The registry that answers which repository item shows values of a kind:
// items keyed by a class, with a default item for every other key.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "datacontroller/storage/valuetypes.h"
#include "editors/properties/editrepository.h"
#include "lookandfeel/classes/cxclasses.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// A key of the registry: a value type class, a field class, or nullptr.
using TcxRegisteredItemKey = const void*;

// Entries are kept sorted by key, then version, both descending, and are
// found by halving. The registry listens to every item it holds: an item
// that goes takes its entries with it. The items themselves belong to
// their repository and are never freed here.
class TcxEditRegisteredRepositoryItems : public TcxInterfacedPersistent, public IcxEditRepositoryItemListener {
  DECLARE_CLASS(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
public:
  struct Entry {
    TcxRegisteredItemKey Key;
    int32_t Version;
    TcxEditRepositoryItem* Item;
  };
  using EntryList = std::vector<Entry>;

  explicit TcxEditRegisteredRepositoryItems(TPersistent* owner);
  ~TcxEditRegisteredRepositoryItems() override;

  // The listener side.
  void ItemRemoved(TcxEditRepositoryItem* sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* sender) override;

  // The index of (key, version) in list: the existing entry's when there
  // is one (its item stays), else that of a new entry for item.
  virtual int AddItem(EntryList& list, TcxRegisteredItemKey key, TcxEditRepositoryItem* item, int32_t version);
  virtual void Changed() {}
  // The item of the first default entry; nullptr when there is none.
  virtual TcxEditRepositoryItem* GetDefaultItem();
  // The item registered for key, whatever its version; the default item
  // for nullptr or an unregistered key.
  virtual TcxEditRepositoryItem* GetItem(TcxRegisteredItemKey key);
  virtual int RegisterDefaultItem(int32_t version, TcxEditRepositoryItem* item);
  virtual int RegisterItem(TcxRegisteredItemKey key, int32_t version, TcxEditRepositoryItem* item);
  virtual void UnregisterDefaultItem(int32_t version);
  virtual void UnregisterItem(TcxRegisteredItemKey key, int32_t version);

  const EntryList& DefaultItems() const { return FDefaultItems; }
  const EntryList& Items() const { return FItems; }
  bool Destroying() const { return FDestroying; }

protected:
  // The registry stops listening to an item only when no entry holds it.
  void DeleteEntry(EntryList& list, int index);
  // Whether any entry of the registry's lists holds item; a registry with
  // lists of its own adds them.
  virtual bool HoldsItem(const TcxEditRepositoryItem* item) const;
  // True when found; index is the entry's, or where it belongs.
  static bool Find(const EntryList& list, TcxRegisteredItemKey key, int32_t version, int& index);

  EntryList FDefaultItems;
  EntryList FItems;
  bool FDestroying = false;
};

// The registry of default editors per value type of the data storage.
class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  DECLARE_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
  using TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems;
  TcxEditRepositoryItem* GetItemByValueTypeClass(TcxValueTypeClass valueTypeClass) { return GetItem(valueTypeClass); }
};

// The registry of default editors per value type, made on first use.
TcxEditDataRegisteredRepositoryItems* GetDefaultEditDataRepositoryItems();
void cxFreeDefaultEditDataRepositoryItems();

}  // namespace tarnel::editors_ext
