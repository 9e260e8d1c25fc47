// The registry of default editors per dataset field.
#include "editors_ext/dbrepository/dbregisteredrepositoryitems.h"

#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Picks the default editor item for a dataset field. Items per data type live in the base registry
// under a key made from the type, while items for lookup fields sit in a separate list;
// GetItemByField decides which of the two to ask. Removal and ownership checks therefore have to
// cover both places. One registry serves the process and is made when first asked for.
IMPLEMENT_CLASS(TcxEditDBRegisteredRepositoryItems)

TcxEditDBRegisteredRepositoryItems::TcxEditDBRegisteredRepositoryItems(TPersistent* owner)
    : TcxEditRegisteredRepositoryItems(owner) {}

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() {
  // The lookup entries go first: the base destructor no longer sees them.
  while (!FLookupItems.empty()) DeleteEntry(FLookupItems, static_cast<int>(FLookupItems.size()) - 1);
}

TcxRegisteredItemKey TcxEditDBRegisteredRepositoryItems::KeyOf(TFieldType dataType) {
  // Only the low 7 bits count, so 0x80 | ftMemo gives the same key as ftMemo.
  return reinterpret_cast<TcxRegisteredItemKey>(static_cast<std::uintptr_t>(dataType & 0x7F));
}

bool TcxEditDBRegisteredRepositoryItems::HoldsItem(const TcxEditRepositoryItem* item) const {
  // One item may serve a data type and lookup fields at once, so it is still held while either
  // list has it.
  for (const Entry& entry : FLookupItems)
    if (entry.Item == item) return true;
  return TcxEditRegisteredRepositoryItems::HoldsItem(item);
}

void TcxEditDBRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* sender) {
  TcxEditRegisteredRepositoryItems::ItemRemoved(sender);
  // Counting down keeps the indexes still to visit valid after a deletion, and an item entered
  // under several versions loses every entry.
  for (int i = static_cast<int>(FLookupItems.size()) - 1; i >= 0; --i)
    if (FLookupItems[static_cast<size_t>(i)].Item == sender) {
      DeleteEntry(FLookupItems, i);
      Changed();
    }
}

int TcxEditDBRegisteredRepositoryItems::AddLookupItem(int32_t version, TcxEditRepositoryItem* item) {
  // Lookup entries all have a null key, so the version alone tells them apart.
  return AddItem(FLookupItems, nullptr, item, version);
}

void TcxEditDBRegisteredRepositoryItems::RemoveLookupItem(int32_t version) {
  int index;
  if (!Find(FLookupItems, nullptr, version, index)) return;
  DeleteEntry(FLookupItems, index);
  Changed();
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(TField* field) {
  if (!field) return GetDefaultItem();
  // Asked before the data type, or a lookup field of strings would get the editor of plain
  // strings.
  if (field->Lookup()) return FLookupItems.empty() ? GetDefaultItem() : FLookupItems.front().Item;
  if (auto* fmtBcd = dynamic_cast<TFMTBCDField*>(field); fmtBcd && !fmtBcd->IsCurrency())
    return GetItemByDataType(ftFloat);
  return GetItemByDataType(field->DataType());
}

namespace {
// Returns the pointer by reference so that freeing also resets it; a later request then makes a
// new, empty registry.
TcxEditDBRegisteredRepositoryItems*& DefaultDBRepositoryItems() {
  static TcxEditDBRegisteredRepositoryItems* items = nullptr;
  return items;
}
} // namespace

TcxEditDBRegisteredRepositoryItems* GetDefaultEditDBRepositoryItems() {
  TcxEditDBRegisteredRepositoryItems*& items = DefaultDBRepositoryItems();
  if (!items) items = new TcxEditDBRegisteredRepositoryItems(nullptr);
  return items;
}

void cxFreeDefaultEditDBRepositoryItems() { FreeAndNil(DefaultDBRepositoryItems()); }

}  // namespace tarnel::editors_ext
