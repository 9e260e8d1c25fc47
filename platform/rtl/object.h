// The root object and class references: every class of the system has one
// metaclass object with its name, its parent, a virtual constructor, its
// published properties and methods, and its message handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TObject;
class TMetaClass;
class TPropInfo;
class TPublishedTable;
template <class T> class TPublisher;
struct TMessage;

// A class reference: a pointer to the class's one metaclass object.
using TClass = const TMetaClass*;

// A window or component message as handlers see it. Pointer-sized parameters.
struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

using TMessageHandler = void (*)(TObject* self, TMessage& message);

// What a metaclass knows of its class. Classes with class-level virtual
// operations derive their own metaclass from this one (see DECLARE_CLASS_META).
class TMetaClass {
public:
  TMetaClass(const char* name, TClass parent);
  virtual ~TMetaClass();
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const std::string& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  // One compare, whatever the depth: casts down a class family run it
  // thousands of times a frame.
  bool InheritsFrom(TClass other) const {
    return other && other->FDepth <= FDepth && FLine[other->FDepth] == other;
  }
  // Case-insensitive, as class names are compared in form resources.
  bool ClassNameIs(std::string_view name) const;

  // Virtual construction. NewInstance needs a class constructible without
  // arguments; NewInstanceWith passes the one argument the class's family
  // takes (a component's owner, a collection item's collection). Both raise
  // EInvalidOperation for abstract classes or classes without that constructor.
  virtual TObject* NewInstance() const;
  virtual TObject* NewInstanceWith(TObject* arg) const;
  virtual bool IsAbstract() const { return true; }

  // Published properties of this class and its ancestors, ancestors first,
  // with redeclarations replacing inherited entries in place.
  const std::vector<const TPropInfo*>& Properties() const;
  const TPropInfo* FindProperty(std::string_view name) const;
  // A published method (event handler) by name, searched upwards.
  const struct TMethodEntry* FindMethod(std::string_view name) const;
  // The message handler for `msg` declared by this class itself (not ancestors).
  TMessageHandler OwnMessageHandler(uint32_t msg) const;

protected:
  // Fills the class's own table; TClassInfo forwards to the class's Publish.
  virtual void Publish(TPublishedTable& table) const;

private:
  void EnsurePublished() const;

  std::string FName;
  TClass FParent;
  size_t FDepth = 0;                // of parents above this class
  std::unique_ptr<TClass[]> FLine;  // the root class first, this class last
  mutable std::once_flag FPublishOnce;
  mutable std::unique_ptr<TPublishedTable> FTable;
};

// The root of every class.
class TObject {
public:
  using MetaClassType = TMetaClass;
  // The argument type of the family's virtual constructor (none at the root).
  using CreateArgType = void;

  TObject() = default;
  virtual ~TObject();
  TObject& operator=(const TObject&) = delete;

  static const TMetaClass& StaticClass();
  static void Publish(TPublisher<TObject>& p);
  virtual TClass ClassType() const;
  const std::string& ClassName() const;
  bool InheritsFrom(TClass other) const { return ClassType()->InheritsFrom(other); }

  // Sends a message to the handler declared for it by the nearest class,
  // or to DefaultHandler when none is.
  void Dispatch(TMessage& message);
  // Continues a dispatch from `start` upwards: a handler's "inherited" call.
  void DispatchFrom(TClass start, TMessage& message);
  virtual void DefaultHandler(TMessage& message);

protected:
  // Copying is reserved for classes that are values (exceptions).
  TObject(const TObject&) = default;
};

// Declares a class's metaclass plumbing; use once at the top of the class
// body, and IMPLEMENT_CLASS (or IMPLEMENT_PUBLISHED_CLASS) in its .cpp.
#define DECLARE_CLASS(Self, Parent) DECLARE_CLASS_META(Self, Parent, Parent::MetaClassType)

// As DECLARE_CLASS, naming the metaclass type: a class with class-level
// virtual operations gives its metaclass type here, and descendants inherit it.
#define DECLARE_CLASS_META(Self, Parent, Meta)                                 \
public:                                                                        \
  using inherited = Parent;                                                    \
  using MetaClassType = Meta;                                                  \
  static const MetaClassType& StaticClass();                                   \
  static void Publish(TPublisher<Self>& p);                                    \
  TClass ClassType() const override;                                           \
                                                                               \
private:

// Class registry for streaming: form resources name classes by their names.
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
// nullptr when the name is not registered.
TClass GetClass(std::string_view name);
// Raises EClassNotFound "Class <name> not found" when not registered.
TClass FindClass(std::string_view name);
// Forgets every registration (tests).
void ResetClassRegistry();

// Frees an object and clears the pointer, in that order of effect that a
// destructor seeing the pointer finds it already cleared.
template <class T>
void FreeAndNil(T*& p) {
  T* tmp = p;
  p = nullptr;
  delete tmp;
}
