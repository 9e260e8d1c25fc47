// The root object, metaclasses and the class registry.
#include "platform/rtl/object.h"

#include <algorithm>
#include <map>
#include <shared_mutex>

#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

// --- TMetaClass ---------------------------------------------------------------

TMetaClass::TMetaClass(const char* name, TClass parent)
    : FName(name), FParent(parent), FDepth(parent ? parent->FDepth + 1 : 0), FLine(new TClass[FDepth + 1]) {
  // The parent's line holds exactly FDepth entries, so copying it leaves one free slot for this
  // class. At depth 2 the root and the parent fill slots 0 and 1, and this class goes into slot 2.
  // InheritsFrom relies on every class standing at the index of its own depth.
  if (parent) std::copy_n(parent->FLine.get(), FDepth, FLine.get());
  FLine[FDepth] = this;
}

TMetaClass::~TMetaClass() = default;

bool TMetaClass::ClassNameIs(std::string_view name) const { return SameText(FName, name); }

TObject* TMetaClass::NewInstance() const {
  throw EInvalidOperation("Cannot create an instance of " + FName + ": it has no constructor without arguments or is abstract");
}

TObject* TMetaClass::NewInstanceWith(TObject*) const {
  throw EInvalidOperation("Cannot create an instance of " + FName + ": it is abstract or its family takes no owner");
}

// Adds nothing, so a metaclass that does not override this shows only inherited properties; the
// root's relies on it.
void TMetaClass::Publish(TPublishedTable&) const {}

// Builds the table on first use. Concurrent callers wait until it is complete, and if Publish
// raises, the once flag stays unset and the next call tries again.
void TMetaClass::EnsurePublished() const {
  std::call_once(FPublishOnce, [this] {
    auto table = std::make_unique<TPublishedTable>(this);
    Publish(*table);
    // Properties() publishes the parent first, so the call climbs to the root; each metaclass has
    // its own once flag, so the nested calls do not block each other.
    if (FParent) table->Flattened = FParent->Properties();
    for (const auto& own : table->OwnProperties()) {
      // With inherited A, B and own b, C the result is A, b, C: a redeclaration keeps the
      // inherited position, and new names go to the end.
      auto it = std::find_if(table->Flattened.begin(), table->Flattened.end(),
                             [&](const TPropInfo* p) { return SameText(p->Name, own->Name); });
      if (it != table->Flattened.end())
        *it = own.get();
      else
        table->Flattened.push_back(own.get());
    }
    // Moving the pointer leaves the table where it is, so the entries of Flattened that point to
    // its own properties stay valid.
    FTable = std::move(table);
  });
}

const std::vector<const TPropInfo*>& TMetaClass::Properties() const {
  EnsurePublished();
  return FTable->Flattened;
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
  for (const TPropInfo* p : Properties())
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

// Methods are not flattened as properties are, so the climb starts at this class and the nearest
// declaration of a name wins.
const TMethodEntry* TMetaClass::FindMethod(std::string_view name) const {
  for (TClass c = this; c; c = c->FParent) {
    c->EnsurePublished();
    for (const TMethodEntry& m : c->FTable->Methods())
      if (SameText(m.Name, name)) return &m;
  }
  return nullptr;
}

TMessageHandler TMetaClass::OwnMessageHandler(uint32_t msg) const {
  EnsurePublished();
  return FTable->FindMessage(msg);
}

// --- TObject --------------------------------------------------------------------

namespace {
// The root's metaclass: it has no parent and nothing to construct.
class TRootClass final : public TMetaClass {
public:
  TRootClass() : TMetaClass("TObject", nullptr) {}
  TObject* NewInstance() const override { return new TObject(); }
  bool IsAbstract() const override { return false; }
};
} // namespace

TObject::~TObject() = default;

const TMetaClass& TObject::StaticClass() {
  static const TRootClass info;
  return info;
}

void TObject::Publish(TPublisher<TObject>&) {}

TClass TObject::ClassType() const { return &StaticClass(); }

const std::string& TObject::ClassName() const { return ClassType()->ClassName(); }

void TObject::Dispatch(TMessage& message) { DispatchFrom(ClassType(), message); }

// The first handler found ends the search. A handler reaches its ancestors only by calling this
// again with its class's parent; past the root, a null start goes straight to DefaultHandler.
void TObject::DispatchFrom(TClass start, TMessage& message) {
  for (TClass c = start; c; c = c->ClassParent()) {
    if (TMessageHandler h = c->OwnMessageHandler(message.Msg)) {
      h(this, message);
      return;
    }
  }
  DefaultHandler(message);
}

void TObject::DefaultHandler(TMessage&) {}

// --- Class registry ---------------------------------------------------------------

namespace {
struct ClassRegistry {
  std::shared_mutex lock;
  std::map<std::string, TClass> byName;  // upper-cased names
};
// Built on first call, so classes can be registered during static initialization, whatever the
// order of the source files.
ClassRegistry& Registry() {
  static ClassRegistry r;
  return r;
}
} // namespace

// Registering the same class again changes nothing, while a different class whose name differs at
// most in case raises.
void RegisterClass(TClass cls) {
  auto& r = Registry();
  std::unique_lock guard(r.lock);
  std::string key = UpperCase(cls->ClassName());
  auto it = r.byName.find(key);
  if (it != r.byName.end() && it->second != cls)
    throw EFilerError("A class named " + cls->ClassName() + " already exists");
  r.byName[key] = cls;
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

// Removes the entry only if it belongs to this very class, so another class registered under the
// same name stays.
void UnRegisterClass(TClass cls) {
  auto& r = Registry();
  std::unique_lock guard(r.lock);
  auto it = r.byName.find(UpperCase(cls->ClassName()));
  if (it != r.byName.end() && it->second == cls) r.byName.erase(it);
}

TClass GetClass(std::string_view name) {
  auto& r = Registry();
  std::shared_lock guard(r.lock);
  auto it = r.byName.find(UpperCase(name));
  return it == r.byName.end() ? nullptr : it->second;
}

TClass FindClass(std::string_view name) {
  if (TClass c = GetClass(name)) return c;
  throw EClassNotFound("Class " + std::string(name) + " not found");
}

void ResetClassRegistry() {
  auto& r = Registry();
  std::unique_lock guard(r.lock);
  r.byName.clear();
}
