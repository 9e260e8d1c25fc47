// Collections.
#include "platform/classes/collection.h"

#include <algorithm>

#include "platform/classes/lists_internal.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"

namespace {

// Keeps a list of items that the collection frees, and reports changes through the Notify and
// Update hooks. Items join through InsertItem and leave through RemoveItem, so the list and the
// item's back pointer change together. Add delays the announcement of an item until its
// constructor is done. While FUpdateCount is above zero Update is held back, and the EndUpdate
// that brings it to zero sends one for the whole collection.
[[noreturn]] void IndexError(int index) {
  throw EListError(ListErrorText("List index out of bounds", index));
}

// Runs `body` inside BeginUpdate/EndUpdate; a failure of `body` still
// closes the update and is the one that propagates.
template <class F>
void WithUpdate(TCollection& collection, F&& body) {
  collection.BeginUpdate();
  try {
    body();
  } catch (...) {
    try {
      collection.EndUpdate();
    } catch (...) {
      // The failure under way is the one the caller needs; a second one
      // while ending the update would hide it.
    }
    throw;
  }
  // Outside the try block, so a throw from here does not run EndUpdate twice.
  collection.EndUpdate();
}

} // namespace

// --- TCollectionItem ------------------------------------------------------------

IMPLEMENT_CLASS(TCollectionItem)

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

// FCollection is set by InsertItem and cleared by RemoveItem, not here. The item gets a fresh ID
// from the collection it joins.
void TCollectionItem::SetCollection(TCollection* value) {
  if (FCollection == value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (value) value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int value) {
  int current = Index();
  if (current < 0 || current == value) return;
  auto& items = FCollection->FItems;
  if (value < 0 || value >= static_cast<int>(items.size())) IndexError(value);
  // The value is the final position, counted after the removal: moving A to 2 in A B C D gives B C
  // D, then B C A D.
  items.erase(items.begin() + current);
  items.insert(items.begin() + value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

std::string TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

void TCollectionItem::Changed(bool allItems) {
  // An item still being built by Add is announced, with an update, when done.
  if (!FCollection || !FAnnounced || FCollection->FUpdateCount != 0) return;
  FCollection->Update(allItems ? nullptr : this);
}

// --- TCollection ----------------------------------------------------------------

IMPLEMENT_CLASS(TCollection)

TCollection::TCollection(TClass itemClass) : FItemClass(itemClass) {
  // Add casts whatever this class creates to TCollectionItem, so other classes are refused here.
  if (!itemClass || !itemClass->InheritsFrom(&TCollectionItem::StaticClass()))
    throw EInvalidCast("Collection item class " +
                       (itemClass ? itemClass->ClassName() : std::string("(nil)")) +
                       " does not descend from TCollectionItem");
}

TCollection::~TCollection() {
  // Holds Update back for good: Clear raises the count to 2 and returns it to 1, never to zero.
  FUpdateCount = 1;
  Clear();
}

TCollectionItem* TCollection::Add() {
  TObject* created;
  {
    ++FAddDepth;
    // Lowers the depth even if the constructor throws; otherwise later items would be taken for
    // unfinished ones.
    TScopeExit leave([this]() noexcept { --FAddDepth; });
    created = FItemClass->NewInstanceWith(this);
  }
  auto* item = static_cast<TCollectionItem*>(created);
  // The constructor may have moved the item to another collection, or it may already be announced.
  if (item->FCollection == this && !item->FAnnounced) Announce(item);
  // Items that the new item's constructor made in this collection directly.
  // Only looked for when there are any: a list built item by item stays
  // linear.
  if (FAddDepth == 0)
    for (size_t i = 0; i < FItems.size() && FUnannounced > 0; ++i)
      if (!FItems[i]->FAnnounced) Announce(FItems[i]);
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  // Checked before Add, so a bad index creates nothing. Count() itself is allowed and leaves the
  // item last.
  if (index < 0 || index > Count()) IndexError(index);
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  // Subclasses hear cnDeleting first, then cnExtracting from FreeItem. Clear sends only the
  // latter.
  Notify(item, cnDeleting);
  FreeItem(item);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  WithUpdate(*this, [&] {
    while (!FItems.empty()) FreeItem(FItems.back());
  });
}

// Notifies before the delete, while the item is still whole. FExtracting then stops RemoveItem,
// reached from the item's destructor, from notifying again.
void TCollection::FreeItem(TCollectionItem* item) {
  if (item->FAnnounced && !item->FExtracting) {
    item->FExtracting = true;
    Notify(item, cnExtracting);
  }
  delete item;
}

void TCollection::Assign(TPersistent* source) {
  if (source && source->InheritsFrom(&TCollection::StaticClass())) {
    auto* other = static_cast<TCollection*>(source);
    // Clear would otherwise free the very items to be copied.
    if (other == this) return;
    WithUpdate(*this, [&] {
      Clear();
      for (TCollectionItem* item : std::vector<TCollectionItem*>(other->FItems)) Add()->Assign(item);
    });
    return;
  }
  TPersistent::Assign(source);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // The count stops at zero, so an unmatched call still sends an Update.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

// Gives a path such as Owner.Prop, or the class name when the owner, its path or the property name
// is lacking.
std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  std::string ownerPath = owner->GetNamePath();
  if (ownerPath.empty()) return ClassName();
  std::string propName = PropName();
  if (propName.empty()) return ClassName();
  return ownerPath + "." + propName;
}

std::string TCollection::PropName() {
  if (!FPropName.empty()) return FPropName;
  TPersistent* owner = GetOwner();
  if (!owner) return FPropName;
  for (const TPropInfo* prop : owner->ClassType()->Properties()) {
    // Finds the name by looking for the owner's property that returns this very object. A hit is
    // cached; a miss is searched again next time.
    if (prop->Kind == tkClass && prop->GetObject && prop->GetObject(owner) == this) {
      FPropName = prop->Name;
      break;
    }
  }
  return FPropName;
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return FItems[static_cast<size_t>(index)];
}

void TCollection::SetItems(int index, TCollectionItem* value) { Items(index)->Assign(value); }

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Update(TCollectionItem*) {}

void TCollection::InsertItem(TCollectionItem* item) {
  FItems.push_back(item);
  item->FCollection = this;
  // IDs only count up, and Clear does not reset them, so a removed item's ID is not handed out
  // again.
  item->FID = FNextID++;
  item->FAnnounced = false;
  item->FExtracting = false;
  ++FUnannounced;
  // With no Add running, nobody would announce the item later, so it happens now.
  if (FAddDepth == 0) Announce(item);
}

void TCollection::Announce(TCollectionItem* item) {
  item->FAnnounced = true;
  --FUnannounced;
  Notify(item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // Read first, because the flags are reset below. An item that was never announced leaves without
  // a notification or an Update.
  bool announced = item->FAnnounced;
  if (!announced) --FUnannounced;
  if (announced && !item->FExtracting) {
    item->FExtracting = true;
    Notify(item, cnExtracting);
  }
  // Taking the last item needs no search, which keeps Clear linear as it frees from the back.
  if (!FItems.empty() && FItems.back() == item) {
    FItems.pop_back();
  } else {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it != FItems.end()) FItems.erase(it);
  }
  item->FCollection = nullptr;
  item->FAnnounced = false;
  item->FExtracting = false;
  if (announced) Changed();
}

// --- TOwnedCollection -----------------------------------------------------------

IMPLEMENT_CLASS(TOwnedCollection)

TOwnedCollection::TOwnedCollection(TPersistent* owner, TClass itemClass)
    : TCollection(itemClass), FOwner(owner) {}

TOwnedCollection::~TOwnedCollection() {
  // Items leave while GetOwner still answers the owner.
  BeginUpdate();
  // The BeginUpdate above has no matching end, so no Update is sent from the dying collection.
  Clear();
}
