// Persistent objects and components.
#include "platform/classes/component.h"

#include <algorithm>

#include "platform/classes/basicaction.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

IMPLEMENT_ENUM_INFO(TComponentStateItem, "csLoading", "csReading", "csWriting", "csDestroying",
                    "csDesigning", "csAncestor", "csUpdating", "csFixups", "csFreeNotification",
                    "csInline", "csDesignInstance")
IMPLEMENT_ENUM_INFO(TComponentStyleItem, "csInheritable", "csCheckPropAvail", "csSubComponent",
                    "csTransient")

// --- TPersistent ------------------------------------------------------------------

IMPLEMENT_CLASS(TPersistent)

TPersistent::~TPersistent() = default;

void TPersistent::Assign(TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source) {
  std::string sourceName = source ? source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

void TPersistent::DefineProperties(TFiler&) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

std::string TPersistent::GetNamePath() {
  std::string path = ClassName();
  if (TPersistent* owner = GetOwner()) {
    std::string ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) path = ownerPath + "." + path;
  }
  return path;
}

// --- Owned components by name -------------------------------------------------------

namespace {

constexpr size_t kNameIndexThreshold = 32;

// FNV-1a over the name with ASCII letters upper-cased, as SameText compares.
uint64_t ComponentNameHash(std::string_view name) {
  uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return h;
}

} // namespace

// An owner's components by name, case-blind: open addressing with linear
// probing over a plain array of components, each in the run that starts
// at its name's home slot. Beside each slot lie 32 bits of its name's
// hash, so that probing, growing and removing compare those and look at a
// component's name only when they match: the components of a large form
// lie all over memory, and reading each probed one's name missed the cache
// at every step. Nothing is allocated per name.
class TComponentNameIndex {
public:
  TComponentNameIndex() { Grow(); }

  TComponent* Find(std::string_view name) const {
    const uint64_t hash = ComponentNameHash(name);
    const uint32_t tag = Tag(hash);
    for (size_t i = Home(hash);; i = (i + 1) & FMask) {
      TComponent* c = FSlots[i];
      if (!c || (FTags[i] == tag && SameText(c->Name(), name))) return c;
    }
  }

  // Maps `name` (the name `component` is about to have) to `component`, in
  // place of any other component under it.
  void Add(TComponent* component, std::string_view name) {
    // Up to three quarters full: runs stay a few slots long.
    if ((FCount + 1) * 4 > FSlots.size() * 3) Grow();
    const uint64_t hash = ComponentNameHash(name);
    const uint32_t tag = Tag(hash);
    size_t i = Home(hash);
    for (; FSlots[i]; i = (i + 1) & FMask)
      if (FTags[i] == tag && SameText(FSlots[i]->Name(), name)) {
        FSlots[i] = component;
        return;
      }
    FSlots[i] = component;
    FTags[i] = tag;
    ++FCount;
  }

  // Drops `component`, indexed under `name`, if it is there. The slots
  // after it that probed past it move back, so that no lookup stops short
  // at the hole.
  void Remove(const TComponent* component, std::string_view name) {
    size_t i = Home(ComponentNameHash(name));
    for (; FSlots[i] != component; i = (i + 1) & FMask)
      if (!FSlots[i]) return;
    for (size_t j = (i + 1) & FMask; FSlots[j]; j = (j + 1) & FMask) {
      const size_t home = HomeOfTag(FTags[j]);
      // The entry at j stays where it is if its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      FSlots[i] = FSlots[j];
      FTags[i] = FTags[j];
      i = j;
    }
    FSlots[i] = nullptr;
    --FCount;
  }

private:
  // Fibonacci hashing: the top bits of the product spread names whose
  // hashes differ only in a few bits. The tag is the product's top 32
  // bits, so that the home slot (at most 2^32 of them) follows from it.
  static uint64_t Mixed(uint64_t hash) { return hash * 11400714819323198485ull; }
  static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(Mixed(hash) >> 32); }
  size_t HomeOfTag(uint32_t tag) const { return static_cast<size_t>(tag >> (FShift - 32)) & FMask; }
  size_t Home(uint64_t hash) const { return HomeOfTag(Tag(hash)); }

  void Grow() {
    std::vector<TComponent*> old = std::move(FSlots);
    std::vector<uint32_t> oldTags = std::move(FTags);
    const size_t size = old.empty() ? 64 : old.size() * 2;
    FSlots.assign(size, nullptr);
    FTags.assign(size, 0);
    FMask = size - 1;
    FShift = 64;
    for (size_t n = size; n > 1; n >>= 1) --FShift;
    for (size_t k = 0; k < old.size(); ++k) {
      if (!old[k]) continue;
      size_t i = HomeOfTag(oldTags[k]);
      while (FSlots[i]) i = (i + 1) & FMask;
      FSlots[i] = old[k];
      FTags[i] = oldTags[k];
    }
  }

  std::vector<TComponent*> FSlots;
  std::vector<uint32_t> FTags;
  size_t FCount = 0;
  size_t FMask = 0;
  int FShift = 64;
};

// --- TComponent -------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TComponent) {
  // Name is written by the writer itself (after the class name), never as a property.
  p.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  p.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  if (FComponentState.Contains(csFixups)) RemoveFixupReferences(this);
  if (!FOwner) RemoveRootComponent(this);
  // Tell everyone who asked that this component goes away. The list can
  // change under us as the notified components unhook themselves.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& back = other->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  int current = ComponentIndex();
  if (current < 0) return;
  value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
  if (value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + value, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (FNameIndex) return FNameIndex->Find(name);
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::IndexName(TComponent* component, const std::string& oldName, const std::string& newName) {
  if (!FNameIndex) {
    if (FComponents.size() < kNameIndexThreshold) return;
    FNameIndex = std::make_unique<TComponentNameIndex>();
    for (TComponent* c : FComponents)
      if (!c->FName.empty() && c != component) FNameIndex->Add(c, c->FName);
  }
  if (!oldName.empty()) FNameIndex->Remove(component, oldName);
  if (!newName.empty()) FNameIndex->Add(component, newName);
}

void TComponent::InsertComponent(TComponent* component) {
  component->ValidateContainer(this);
  ValidateRename(component, "", component->FName);
  Insert(component);
  component->SetDesigning(FComponentState.Contains(csDesigning));
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  ValidateRename(component, component->FName, "");
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
  IndexName(component, "", component->FName);
}

void TComponent::Remove(TComponent* component) {
  // Owned components are usually removed last first: search from the end.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  component->FOwner = nullptr;
  if (FNameIndex) IndexName(component, component->FName, "");
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    Remove(instance);
    delete instance;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetSubComponent(bool value) {
  if (value)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetTransient(bool value) {
  if (value)
    FComponentStyle.Include(csTransient);
  else
    FComponentStyle.Exclude(csTransient);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentStateFlag(csDesigning, value);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::SetInline(bool value) { SetComponentStateFlag(csInline, value); }

void TComponent::SetComponentStateFlag(TComponentStateItem item, bool on) {
  if (on)
    FComponentState.Include(item);
  else
    FComponentState.Exclude(item);
}

void TComponent::SetAncestor(bool value) {
  SetComponentStateFlag(csAncestor, value);
  for (TComponent* c : FComponents) c->SetAncestor(value);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Siblings hear of each other's removal through their common owner's
  // Notification, so they need no entry of their own.
  if (FOwner && component->FOwner == FOwner) {
    FComponentState.Include(csFreeNotification);
    return;
  }
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(component);
    component->FreeNotification(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                      FFreeNotifies.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // An insertion is the owner's news alone. Passing it to every owned
  // component would make building an owner of n components take n*n calls,
  // and nothing owned needs it: references are made after the fact.
  if (operation == opInsert) return;
  if (component) RemoveFreeNotification(component);
  // Owned components hear of a removal, as they may hold a reference to
  // the one going; one of them may free others meanwhile.
  for (size_t i = FComponents.size(); i-- > 0;) {
    if (i >= FComponents.size()) continue;
    FComponents[i]->Notification(component, operation);
  }
}

void TComponent::SetName(const std::string& newName) {
  if (FName == newName) return;
  if (!newName.empty() && !IsValidIdent(newName))
    throw EComponentError("'" + newName + "' is not a valid component name");
  if (FOwner)
    FOwner->ValidateRename(this, FName, newName);
  else
    ValidateRename(nullptr, FName, newName);
  ChangeName(newName);
}

void TComponent::ChangeName(const std::string& newName) {
  if (FOwner) FOwner->IndexName(this, FName, newName);
  FName = newName;
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName,
                                const std::string& newName) {
  if (component && !newName.empty() && !SameText(curName, newName)) {
    TComponent* existing = FindComponent(newName);
    if (existing && existing != component)
      throw EComponentError("A component named " + newName + " already exists");
  }
}

void TComponent::ValidateContainer(TComponent* component) { component->ValidateInsert(this); }

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

void TComponent::WriteState(TWriter& writer) { writer.WriteData(this); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

void TComponent::SetChildOrder(TComponent*, int) {}

bool TComponent::HasParent() const { return false; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

bool TComponent::ExecuteAction(TBasicAction* action) {
  if (!action->HandlesTarget(this)) return false;
  action->ExecuteTarget(this);
  return true;
}

bool TComponent::UpdateAction(TBasicAction* action) {
  if (!action->HandlesTarget(this)) return false;
  action->UpdateTarget(this);
  return true;
}

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

std::string TComponent::GetNamePath() { return FName; }

TPersistent* TComponent::GetOwner() { return FOwner; }

TComponent* CreateComponent(TClass cls, TComponent* owner) {
  if (!cls->InheritsFrom(&TComponent::StaticClass()))
    throw EInvalidCast(cls->ClassName() + " is not a component class");
  return static_cast<TComponent*>(cls->NewInstanceWith(owner));
}

bool IsValidIdent(std::string_view ident) {
  if (ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(ident[0])) return false;
  for (char c : ident.substr(1))
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}
