// The registry of repository items keyed by class.
#include "editors_ext/repository/registeredrepositoryitems.h"

#include <limits>

#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// A lookup with this version matches an entry of any version.
static constexpr int32_t kAnyVersion = std::numeric_limits<int32_t>::max();

IMPLEMENT_CLASS(TcxEditRegisteredRepositoryItems)

TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems(TPersistent* owner)
    : TcxInterfacedPersistent(owner) {}

// Entries go from the end, so no others have to shift. Each item that loses its last entry also
// loses this listener and cannot call a registry that is gone. Inside the destructor the virtual
// HoldsItem is this class's own, so only these two lists count. Changed is not called.
TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems() {
  FDestroying = true;
  while (!FDefaultItems.empty()) DeleteEntry(FDefaultItems, static_cast<int>(FDefaultItems.size()) - 1);
  while (!FItems.empty()) DeleteEntry(FItems, static_cast<int>(FItems.size()) - 1);
}

bool TcxEditRegisteredRepositoryItems::Find(const EntryList& list, TcxRegisteredItemKey key, int32_t version,
                                            int& index) {
  // Keys are compared as integers because the language gives no fixed order to unrelated pointers
  // under the built-in operators.
  auto keyValue = reinterpret_cast<std::uintptr_t>(key);
  int low = 0, high = static_cast<int>(list.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    const Entry& entry = list[static_cast<size_t>(middle)];
    auto entryKey = reinterpret_cast<std::uintptr_t>(entry.Key);
    // Descending: a larger key or version comes first.
    int compare = entryKey > keyValue ? -1 : entryKey < keyValue ? 1 : 0;
    // With kAnyVersion the key alone decides, and the search ends at whichever of the key's
    // entries the halving meets first, not necessarily the highest version.
    if (compare == 0 && version != kAnyVersion)
      compare = entry.Version > version ? -1 : entry.Version < version ? 1 : 0;
    if (compare == 0) {
      index = middle;
      return true;
    }
    if (compare < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // Where the missing entry belongs. For a key with versions 3 and 1, looking for 2 passes 3 (low
  // = 1), then stops before 1, so index is 1 and an insert there keeps the order.
  index = low;
  return false;
}

bool TcxEditRegisteredRepositoryItems::HoldsItem(const TcxEditRepositoryItem* item) const {
  for (const EntryList* list : {&FDefaultItems, &FItems})
    for (const Entry& entry : *list)
      if (entry.Item == item) return true;
  return false;
}

int TcxEditRegisteredRepositoryItems::AddItem(EntryList& list, TcxRegisteredItemKey key, TcxEditRepositoryItem* item,
                                              int32_t version) {
  int index;
  // An existing entry is left as it is and Changed is not called; to put another item there, the
  // entry must be unregistered first.
  if (Find(list, key, version, index)) return index;
  list.insert(list.begin() + index, Entry{key, version, item});
  if (item) item->AddListener(this);
  Changed();
  return index;
}

void TcxEditRegisteredRepositoryItems::DeleteEntry(EntryList& list, int index) {
  // The item is read before the erase, which ends the entry, and HoldsItem is asked after it, so
  // that the entry being removed is not counted.
  TcxEditRepositoryItem* item = list[static_cast<size_t>(index)].Item;
  list.erase(list.begin() + index);
  // An item registered under several keys is still heard while any of its
  // entries is left: its end must take the others too.
  if (item && !HoldsItem(item)) item->RemoveListener(this);
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetDefaultItem() {
  // All default entries share the nullptr key and versions descend, so the front one has the
  // highest version.
  return FDefaultItems.empty() ? nullptr : FDefaultItems.front().Item;
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetItem(TcxRegisteredItemKey key) {
  int index;
  // An entry registered with a null item still counts as found: the answer is then nullptr, not
  // the default item.
  if (key && Find(FItems, key, kAnyVersion, index)) return FItems[static_cast<size_t>(index)].Item;
  return GetDefaultItem();
}

int TcxEditRegisteredRepositoryItems::RegisterDefaultItem(int32_t version, TcxEditRepositoryItem* item) {
  return AddItem(FDefaultItems, nullptr, item, version);
}

int TcxEditRegisteredRepositoryItems::RegisterItem(TcxRegisteredItemKey key, int32_t version,
                                                   TcxEditRepositoryItem* item) {
  return AddItem(FItems, key, item, version);
}

void TcxEditRegisteredRepositoryItems::UnregisterDefaultItem(int32_t version) {
  int index;
  if (!Find(FDefaultItems, nullptr, version, index)) return;
  DeleteEntry(FDefaultItems, index);
  Changed();
}

void TcxEditRegisteredRepositoryItems::UnregisterItem(TcxRegisteredItemKey key, int32_t version) {
  int index;
  if (!Find(FItems, key, version, index)) return;
  DeleteEntry(FItems, index);
  Changed();
}

// Runs from the back because DeleteEntry shifts the entries behind i, which have been looked at
// already. Changed is called once for each entry removed.
void TcxEditRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* sender) {
  for (EntryList* list : {&FDefaultItems, &FItems})
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i)
      if ((*list)[static_cast<size_t>(i)].Item == sender) {
        DeleteEntry(*list, i);
        Changed();
      }
}

void TcxEditRegisteredRepositoryItems::PropertiesChanged(TcxEditRepositoryItem*) { Changed(); }

IMPLEMENT_CLASS(TcxEditDataRegisteredRepositoryItems)

namespace {
// Returns a reference to the pointer itself, so that the getter can fill it and the free function
// can set it back to nullptr.
TcxEditDataRegisteredRepositoryItems*& DefaultDataRepositoryItems() {
  static TcxEditDataRegisteredRepositoryItems* items = nullptr;
  return items;
}
} // namespace

TcxEditDataRegisteredRepositoryItems* GetDefaultEditDataRepositoryItems() {
  TcxEditDataRegisteredRepositoryItems*& items = DefaultDataRepositoryItems();
  if (!items) items = new TcxEditDataRegisteredRepositoryItems(nullptr);
  return items;
}

// Because the pointer is cleared too, a later call of the getter makes a new, empty registry.
void cxFreeDefaultEditDataRepositoryItems() { FreeAndNil(DefaultDataRepositoryItems()); }

}  // namespace tarnel::editors_ext
