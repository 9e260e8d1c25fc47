// Repository items and repositories.
#include "editors/properties/editrepository.h"

#include <algorithm>
#include <string>

#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {
// Keeps shared properties objects in items, passes each change of them on to the item's listeners,
// and groups items in repositories. An item creates its properties on first access and hooks their
// change notification to its own PropertiesChanged, which calls the listeners. Membership is held
// on both sides, as the item's repository pointer and the repository's list, and SetRepository
// keeps the two in step; creation, form reading, reparenting and destruction go through it. The
// default repository sits in a function-local static that one function fills and another empties.
TcxEditRepository*& DefaultRepository() {
  static TcxEditRepository* repository = nullptr;
  return repository;
}
} // namespace

TcxEditRepository* cxGetDefaultEditRepository() {
  TcxEditRepository*& repository = DefaultRepository();
  if (!repository) repository = new TcxEditRepository(nullptr);
  return repository;
}

// Clears the static pointer as well, so a later cxGetDefaultEditRepository makes a new repository
// instead of returning the freed one.
void cxFreeDefaultEditRepository() { FreeAndNil(DefaultRepository()); }

// --- TcxEditRepositoryItem --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxEditRepositoryItem) {
  p.Property("Properties", &TcxEditRepositoryItem::Properties, &TcxEditRepositoryItem::SetProperties);
  p.Event("PropertiesEvents", &TcxEditRepositoryItem::PropertiesEvents);
}

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* owner) : TComponent(owner) {}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // The loop walks a copy because ItemRemoved may call RemoveListener, which erases from
  // FListeners and would shift the indexes.
  std::vector<IcxEditRepositoryItemListener*> listeners = FListeners;
  for (size_t i = listeners.size(); i-- > 0;) {
    // A listener may take others with it; tell only those still listening.
    if (std::find(FListeners.begin(), FListeners.end(), listeners[i]) == FListeners.end()) continue;
    listeners[i]->ItemRemoved(this);
  }
  FListeners.clear();
  // Takes the item out of the repository's list; TcxEditRepository::Clear relies on this, as it
  // loops until that list is empty.
  SetRepository(nullptr);
  FProperties.reset();
}

TClass TcxEditRepositoryItem::GetPropertiesClass() const { return &TcxCustomEditProperties::StaticClass(); }

TcxCustomEditProperties* TcxEditRepositoryItem::Properties() {
  if (!FProperties) {
    FProperties = cxNewInstance<TcxCustomEditProperties>(GetPropertiesClass(), Name(), this);
    // The bare this stays valid because the item owns the properties object and frees it in its
    // own destructor.
    FProperties->SetOnPropertiesChanged([this](TObject* sender) { PropertiesChanged(sender); });
  }
  return FProperties.get();
}

void TcxEditRepositoryItem::SetProperties(TcxCustomEditProperties* value) { Properties()->Assign(value); }

void TcxEditRepositoryItem::PropertiesChanged(TObject*) {
  // With the copy, a listener removed during the round is skipped, and one added during it first
  // hears of the next change.
  std::vector<IcxEditRepositoryItemListener*> listeners = FListeners;
  for (size_t i = listeners.size(); i-- > 0;) {
    if (std::find(FListeners.begin(), FListeners.end(), listeners[i]) == FListeners.end()) continue;
    listeners[i]->PropertiesChanged(this);
  }
}

void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* listener) {
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

// Leaves the old list before joining the new one, so an item is never in two. The same repository
// again keeps the item's place, and null only detaches it.
void TcxEditRepositoryItem::SetRepository(TcxEditRepository* value) {
  if (value == FRepository) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = value;
  if (value) value->AddItem(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

void TcxEditRepositoryItem::SetParentComponent(TComponent* value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* repository = dynamic_cast<TcxEditRepository*>(value);
  // Null passes and detaches the item. A wrong parent raises before SetRepository, so the old link
  // stays.
  if (value && !repository)
    throw EInvalidCast(Name() + ": the parent of a repository item must be an edit repository, not " +
                       value->ClassName());
  SetRepository(repository);
}

void TcxEditRepositoryItem::ReadState(TReader& reader) {
  TComponent::ReadState(reader);
  // An item read at the top of a form belongs to no repository.
  if (auto* repository = dynamic_cast<TcxEditRepository*>(reader.Parent())) SetRepository(repository);
}

// --- TcxEditRepository ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxEditRepository)

TcxEditRepository::TcxEditRepository(TComponent* owner) : TComponent(owner) {}

// The items must go while FItems still exists, since their destructors call RemoveItem on this
// repository.
TcxEditRepository::~TcxEditRepository() { Clear(); }

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TcxEditRepositoryItemClass itemClass) {
  return CreateItemWithOwner(itemClass, this);
}

TcxEditRepositoryItem* TcxEditRepository::CreateItemWithOwner(TcxEditRepositoryItemClass itemClass,
                                                              TComponent* owner) {
  if (!itemClass || !itemClass->InheritsFrom(&TcxEditRepositoryItem::StaticClass()))
    throw EInvalidCast(Name() + ": " + (itemClass ? itemClass->ClassName() : std::string("nil")) +
                       " is no repository item class");
  auto* item = static_cast<TcxEditRepositoryItem*>(CreateComponent(itemClass, owner));
  // Owner and repository are separate links: a form may own the item while this repository lists
  // it, and Clear deletes it either way.
  item->SetRepository(this);
  return item;
}

void TcxEditRepository::Clear() {
  while (!FItems.empty()) delete FItems.back();  // each item leaves the list
}

TcxEditRepositoryItem* TcxEditRepository::Items(int index) const {
  // The check comes before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

// Passes on only the items root owns, so an item made by CreateItem, which the repository itself
// owns, is left out when root is the form.
void TcxEditRepository::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == root) proc(item);
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* item) {
  if (std::find(FItems.begin(), FItems.end(), item) == FItems.end()) FItems.push_back(item);
}

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* item) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
}

}  // namespace tarnel::editors
