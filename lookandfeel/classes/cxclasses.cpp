// Shared small classes of the control family.
#include "lookandfeel/classes/cxclasses.h"

#include <memory>

#include "platform/rtl/typinfo.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace tarnel::lookandfeel {

namespace {
// Implements the shared base classes, an owning object list and two class registries.
// TcxRegisteredClassList depends on the order of its entries: Register uses Find to place a class
// after its ancestors and before its descendants, and FindClass uses the same search to pick the
// closest registered ancestor. TcxRegisteredClasses keeps plain registration order instead and
// holds a class once. Index access in the lists ends in the same EListError for a bad index.
[[noreturn]] void ListIndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
} // namespace

TSize cxSize(int width, int height) { return {width, height}; }

// --- TcxInterfacedPersistent ---------------------------------------------------------

IMPLEMENT_CLASS(TcxInterfacedPersistent)

TcxInterfacedPersistent::TcxInterfacedPersistent(TPersistent* owner) : FOwner(owner) {}
TcxInterfacedPersistent::~TcxInterfacedPersistent() = default;
// The owner is only referred to; the destructor does not free it.
TPersistent* TcxInterfacedPersistent::GetOwner() { return FOwner; }

// --- TcxComponent --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxComponent) {
  p.Property("FakeComponentLink1", &TcxComponent::FakeComponentLink1, &TcxComponent::SetFakeComponentLink1);
  p.Property("FakeComponentLink2", &TcxComponent::FakeComponentLink2, &TcxComponent::SetFakeComponentLink2);
  p.Property("FakeComponentLink3", &TcxComponent::FakeComponentLink3, &TcxComponent::SetFakeComponentLink3);
}

TcxComponent::TcxComponent(TComponent* owner) : TComponent(owner) {}

TcxComponent::~TcxComponent() {
  // The guard keeps Destroying from running again when destruction was announced earlier.
  if (!ComponentState().Contains(csDestroying)) Destroying();
}

void TcxComponent::Loaded() {
  TComponent::Loaded();
  // This follows the base call so that overrides of GetFakeComponentLinks see the loaded state.
  UpdateFakeLinks();
}

void TcxComponent::GetFakeComponentLinks(std::vector<TComponent*>&) {}

void TcxComponent::UpdateFakeLinks() {
  TComponentState state = ComponentState();
  // When one of these conditions fails, the links keep their present values.
  if (!state.Contains(csDesigning) || state.Contains(csDestroying) || !Owner()) return;
  std::vector<TComponent*> list;
  GetFakeComponentLinks(list);
  // A list of one component fills link 1 and clears links 2 and 3; entries past the third are
  // ignored.
  for (int i = 0; i < FakeComponentLinkCount; ++i)
    FFakeComponentLinks[i] = i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}

// --- TcxObjectList -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxObjectList)

TcxObjectList::TcxObjectList() = default;
// During destruction the virtual call reaches this class's Clear, not an override in a descendant.
TcxObjectList::~TcxObjectList() { Clear(); }

int TcxObjectList::Add(TObject* object) {
  FItems.push_back(object);
  return GetCount() - 1;
}

void TcxObjectList::Clear() {
  std::vector<TObject*> items;
  // The list is emptied before anything is deleted, so an item whose destructor looks at the list
  // finds no dangling pointers.
  items.swap(FItems);
  for (TObject* item : items) delete item;
}

TObject* TcxObjectList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) ListIndexError(index);
  return FItems[static_cast<size_t>(index)];
}

// --- TcxRegisteredClassList ------------------------------------------------------------

IMPLEMENT_CLASS(TcxRegisteredClassList)

TcxRegisteredClassList::TcxRegisteredClassList() = default;
TcxRegisteredClassList::~TcxRegisteredClassList() = default;

bool TcxRegisteredClassList::Find(TClass itemClass, int& index) const {
  // The scan runs from the end because descendants stand behind their ancestors, so the first
  // ancestor met is the most specific one.
  for (int i = GetCount() - 1; i >= 0; --i) {
    TClass entryClass = FEntries[static_cast<size_t>(i)].ItemClass;
    if (itemClass->InheritsFrom(entryClass)) {
      index = i;
      return true;
    }
    // The scan goes on and overwrites index, which ends at the frontmost descendant. An ancestor
    // found later replaces it: with A and C registered and B between them in the hierarchy,
    // searching B sets 1 for C, then 0 for A and returns true.
    if (entryClass->InheritsFrom(itemClass)) index = i;
  }
  return false;
}

void TcxRegisteredClassList::Register(TClass itemClass, TClass associatedClass) {
  int index = -1;
  TEntry entry{itemClass, associatedClass};
  // Three cases keep the order: right after the closest ancestor, else before the frontmost
  // descendant, else at the end. With A and C present, B goes to position 1 and gives A, B, C. A
  // class registered twice gets its new entry behind the old one, and FindClass then answers the
  // newer.
  if (Find(itemClass, index))
    FEntries.insert(FEntries.begin() + index + 1, entry);
  else if (index >= 0)
    FEntries.insert(FEntries.begin() + index, entry);
  else
    FEntries.push_back(entry);
}

void TcxRegisteredClassList::Unregister(TClass itemClass, TClass associatedClass) {
  // Going backwards, an erase shifts only entries already visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    const TEntry& e = FEntries[static_cast<size_t>(i)];
    if (e.ItemClass == itemClass && e.RegisteredClass == associatedClass) FEntries.erase(FEntries.begin() + i);
  }
}

void TcxRegisteredClassList::Clear() { FEntries.clear(); }

TClass TcxRegisteredClassList::FindClass(TClass itemClass) const {
  int index = -1;
  return Find(itemClass, index) ? FEntries[static_cast<size_t>(index)].RegisteredClass : nullptr;
}

const TcxRegisteredClassList::TEntry& TcxRegisteredClassList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) ListIndexError(index);
  return FEntries[static_cast<size_t>(index)];
}

// --- TcxRegisteredClasses ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxRegisteredClasses)

TcxRegisteredClasses::TcxRegisteredClasses(bool registersForStreaming)
    : FRegistersForStreaming(registersForStreaming) {}
TcxRegisteredClasses::~TcxRegisteredClasses() = default;

void TcxRegisteredClasses::Clear() { FItems.clear(); }

void TcxRegisteredClasses::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) ListIndexError(index);
}

TClass TcxRegisteredClasses::GetClass(int index) const {
  CheckIndex(index);
  return FItems[static_cast<size_t>(index)].second;
}

const std::string& TcxRegisteredClasses::GetDescription(int index) const {
  CheckIndex(index);
  return FItems[static_cast<size_t>(index)].first;
}

int TcxRegisteredClasses::GetIndexByClass(TClass cls) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)].second == cls) return i;
  return -1;
}

void TcxRegisteredClasses::Register(TClass cls, const std::string& description) {
  // A class already present returns here, before the streaming registration as well.
  if (GetIndexByClass(cls) >= 0) return;
  FItems.emplace_back(description, cls);
  if (FRegistersForStreaming) ::RegisterClass(cls);
}

void TcxRegisteredClasses::Unregister(TClass cls) {
  int index = GetIndexByClass(cls);
  // Only the list entry goes; a streaming registration made by Register stays in force.
  if (index >= 0) FItems.erase(FItems.begin() + index);
}

TClass TcxRegisteredClasses::FindByClassName(std::string_view name) const {
  for (const auto& item : FItems)
    if (item.second->ClassName() == name) return item.second;
  return nullptr;
}

}  // namespace tarnel::lookandfeel
