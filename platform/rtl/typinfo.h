// Published properties, methods and message handlers: the table each class
// declares next to its implementation, and access to properties by name.
// Include this in .cpp files only; headers need just classes/object.h.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/rtl/event.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/strings.h"

class Variant;
struct Currency;

enum TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass,
  tkMethod, tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord,
  tkInterface, tkInt64, tkDynArray
};

enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// A published method of a form or component, bindable to an event property
// of the same signature.
struct TMethodEntry {
  std::string Name;
  std::type_index Signature = typeid(void);
  // Stores the method, bound to `root`, into `event` (a TEventHandler of Signature).
  std::function<void(TObject* root, TEventBase* event)> Bind;
};

// Identifier names for some values of an integer property (colours,
// cursors), used when such a property is streamed.
struct TIntegerIdents {
  bool (*IdentToInt)(std::string_view ident, int64_t& value);
  bool (*IntToIdent)(int64_t value, std::string& ident);
};

// One published property: its type, default and stored rule, and accessors
// that go through the class's real getters and setters.
class TPropInfo {
public:
  std::string Name;
  TTypeKind Kind = tkUnknown;
  TFloatType FloatType = ftDouble;
  const TEnumInfo* TypeInfo = nullptr;  // enumerations, booleans and set elements
  TClass PropClass = nullptr;           // object properties: the declared class
  std::optional<int64_t> Default;       // ordinals and sets; unset = nodefault
  std::function<bool(TObject*)> Stored; // unset: always stored
  std::type_index EventSignature = typeid(void);
  const TIntegerIdents* Idents = nullptr;  // integer properties with named values
  uint8_t OrdBytes = 0;                    // integer properties narrower than 64 bits: their width

  std::function<int64_t(TObject*)> GetOrd;
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<long double(TObject*)> GetFloat;
  std::function<void(TObject*, long double)> SetFloat;
  std::function<std::string(TObject*)> GetStr;
  std::function<void(TObject*, const std::string&)> SetStr;
  std::function<Variant(TObject*)> GetVariant;
  std::function<void(TObject*, const Variant&)> SetVariant;
  std::function<TObject*(TObject*)> GetObject;
  std::function<void(TObject*, TObject*)> SetObject;
  // Events: the stored event (for its method name) and binding a method.
  std::function<const TEventBase*(TObject*)> GetEvent;
  std::function<void(TObject*, TObject* root, const TMethodEntry&)> BindEvent;
  std::function<void(TObject*)> ClearEvent;

  bool IsOrdinal() const;
  bool IsReadable() const;
  bool IsWritable() const;
  bool IsStored(TObject* instance) const { return !Stored || Stored(instance); }
  // True when the value equals the declared default and need not be written.
  bool IsDefaultValue(TObject* instance) const;
};

// Fluent options for the entry just published.
class TPropOptions {
public:
  explicit TPropOptions(TPropInfo& info) : FInfo(info) {}
  TPropOptions& Default(int64_t value) { FInfo.Default = value; return *this; }
  template <class E> requires std::is_enum_v<E>
  TPropOptions& Default(E value) { FInfo.Default = static_cast<int64_t>(value); return *this; }
  template <class E>
  TPropOptions& Default(TSet<E> value) { FInfo.Default = static_cast<int64_t>(value.Bits()); return *this; }
  TPropOptions& NoDefault() { FInfo.Default.reset(); return *this; }
  TPropOptions& Idents(const TIntegerIdents& idents) { FInfo.Idents = &idents; return *this; }
  TPropOptions& Stored(bool stored);
  TPropOptions& Stored(std::function<bool(TObject*)> rule) { FInfo.Stored = std::move(rule); return *this; }
  template <class T>
  TPropOptions& Stored(bool (T::*rule)() const) {
    FInfo.Stored = [rule](TObject* o) { return (static_cast<T*>(o)->*rule)(); };
    return *this;
  }
  TPropInfo& Info() { return FInfo; }

private:
  TPropInfo& FInfo;
};

// The own entries of one class: properties, methods, message handlers.
class TPublishedTable {
public:
  explicit TPublishedTable(TClass owner) : FOwner(owner) {}
  TPropInfo& AddProperty(std::string name, TTypeKind kind);
  // A copy of an inherited property to change its default or stored rule.
  TPropInfo& Redeclare(std::string_view name);
  void AddMethod(TMethodEntry entry);
  void AddMessage(uint32_t msg, TMessageHandler handler);

  TClass Owner() const { return FOwner; }
  const std::vector<std::unique_ptr<TPropInfo>>& OwnProperties() const { return FProps; }
  const std::vector<TMethodEntry>& Methods() const { return FMethods; }
  TMessageHandler FindMessage(uint32_t msg) const;
  // Ancestors' properties first, own entries replacing them in place.
  std::vector<const TPropInfo*> Flattened;

private:
  TClass FOwner;
  std::vector<std::unique_ptr<TPropInfo>> FProps;
  std::vector<TMethodEntry> FMethods;
  std::vector<std::pair<uint32_t, TMessageHandler>> FMessages;
};

namespace typinfo_detail {
template <class R> struct Traits {
  using Value = std::remove_cvref_t<R>;
};
template <class V> constexpr bool IsObjectPointer =
    std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<V>>>;
template <class V> struct IsSet : std::false_type {};
template <class E> struct IsSet<TSet<E>> : std::true_type { using Element = E; };
} // namespace typinfo_detail

// Typed publishing helpers handed to a class's Publish function.
template <class T>
class TPublisher {
public:
  explicit TPublisher(TPublishedTable& table) : FTable(table) {}

  // A property read through a getter (or field) and written through a
  // setter (or field); pass nullptr as setter for a read-only property.
  template <class Get, class Set>
  TPropOptions Property(std::string name, Get getter, Set setter) {
    using V = typename GetterValue<Get>::type;
    TPropInfo& info = FTable.AddProperty(std::move(name), KindOf<V>());
    Describe<V>(info);
    if constexpr (std::is_member_object_pointer_v<Get>) {
      auto read = [getter](TObject* o) -> const V& { return static_cast<T*>(o)->*getter; };
      Accessors<V>(info, read, setter);
    } else {
      auto read = [getter](TObject* o) -> V { return (static_cast<T*>(o)->*getter)(); };
      Accessors<V>(info, read, setter);
    }
    return TPropOptions(info);
  }
  // A property stored in a field and written directly.
  template <class V>
  TPropOptions Property(std::string name, V T::*field) { return Property(std::move(name), field, field); }

  // An event property kept in a TEventHandler field.
  template <class Sig>
  TPropOptions Event(std::string name, TEventHandler<Sig> T::*field) {
    TPropInfo& info = FTable.AddProperty(std::move(name), tkMethod);
    info.EventSignature = typeid(Sig);
    info.GetEvent = [field](TObject* o) -> const TEventBase* { return &(static_cast<T*>(o)->*field); };
    info.BindEvent = [field](TObject* o, TObject* root, const TMethodEntry& m) {
      m.Bind(root, &(static_cast<T*>(o)->*field));
    };
    info.ClearEvent = [field](TObject* o) { (static_cast<T*>(o)->*field) = nullptr; };
    return TPropOptions(info);
  }
  // An event property a base class declares, published by a descendant.
  template <class Sig, class C>
    requires(std::is_base_of_v<C, T> && !std::is_same_v<C, T>)
  TPropOptions Event(std::string name, TEventHandler<Sig> C::*field) {
    return Event(std::move(name), static_cast<TEventHandler<Sig> T::*>(field));
  }
  // An event property read and written through accessors.
  template <class Sig>
  TPropOptions Event(std::string name, const TEventHandler<Sig>& (T::*getter)() const,
                     void (T::*setter)(const TEventHandler<Sig>&)) {
    TPropInfo& info = FTable.AddProperty(std::move(name), tkMethod);
    info.EventSignature = typeid(Sig);
    info.GetEvent = [getter](TObject* o) -> const TEventBase* { return &(static_cast<T*>(o)->*getter)(); };
    info.BindEvent = [setter](TObject* o, TObject* root, const TMethodEntry& m) {
      TEventHandler<Sig> ev;
      m.Bind(root, &ev);
      (static_cast<T*>(o)->*setter)(ev);
    };
    info.ClearEvent = [setter](TObject* o) { (static_cast<T*>(o)->*setter)(TEventHandler<Sig>()); };
    return TPropOptions(info);
  }

  // A published method, bindable by name to events of the same signature.
  template <class R, class... A>
  void Method(std::string name, R (T::*method)(A...)) {
    TMethodEntry entry;
    entry.Name = name;
    entry.Signature = typeid(R(A...));
    entry.Bind = [method, name](TObject* root, TEventBase* event) {
      auto* typed = static_cast<TEventHandler<R(A...)>*>(event);
      T* self = static_cast<T*>(root);
      typed->Bind([self, method](A... args) -> R { return (self->*method)(std::forward<A>(args)...); }, name);
    };
    FTable.AddMethod(std::move(entry));
  }

  // A message handler: void Handler(TMessage&).
  template <void (T::*Handler)(TMessage&)>
  void Message(uint32_t msg) {
    FTable.AddMessage(msg, [](TObject* self, TMessage& m) { (static_cast<T*>(self)->*Handler)(m); });
  }

  // Changes the default or stored rule of an inherited property.
  TPropOptions Redeclare(std::string_view name) { return TPropOptions(FTable.Redeclare(name)); }

private:
  template <class G> struct GetterValue;
  // Getters may be declared by a base class of T.
  template <class R, class C> struct GetterValue<R (C::*)() const> { using type = std::remove_cvref_t<R>; };
  template <class R, class C> struct GetterValue<R (C::*)()> { using type = std::remove_cvref_t<R>; };
  template <class R, class C> struct GetterValue<R C::*> { using type = std::remove_cvref_t<R>; };

  template <class V> static constexpr TTypeKind KindOf() {
    using namespace typinfo_detail;
    if constexpr (std::is_same_v<V, bool>) return tkEnumeration;
    else if constexpr (std::is_same_v<V, char>) return tkChar;
    else if constexpr (std::is_same_v<V, wchar_t> || std::is_same_v<V, char16_t>) return tkWChar;
    else if constexpr (std::is_enum_v<V>) return tkEnumeration;
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>) return tkInt64;
    else if constexpr (std::is_integral_v<V>) return tkInteger;
    else if constexpr (std::is_floating_point_v<V> || std::is_same_v<V, Currency>) return tkFloat;
    else if constexpr (std::is_same_v<V, std::string>) return tkLString;
    else if constexpr (std::is_same_v<V, std::wstring>) return tkWString;
    else if constexpr (std::is_same_v<V, Variant>) return tkVariant;
    else if constexpr (IsSet<V>::value) return tkSet;
    else if constexpr (IsObjectPointer<V>) return tkClass;
    else static_assert(sizeof(V) == 0, "unsupported published property type");
  }

  template <class V> static void Describe(TPropInfo& info) {
    using namespace typinfo_detail;
    if constexpr (std::is_same_v<V, bool>) info.TypeInfo = &BooleanEnumInfo();
    else if constexpr (std::is_enum_v<V>) info.TypeInfo = &EnumInfoOf<V>();
    else if constexpr (IsSet<V>::value) info.TypeInfo = &EnumInfoOf<typename IsSet<V>::Element>();
    else if constexpr (KindOf<V>() == tkInteger) info.OrdBytes = sizeof(V);
    else if constexpr (std::is_same_v<V, float>) info.FloatType = ftSingle;
    else if constexpr (std::is_same_v<V, long double>) info.FloatType = ftExtended;
    else if constexpr (std::is_same_v<V, Currency>) info.FloatType = ftCurr;
    else if constexpr (IsObjectPointer<V>) info.PropClass = &std::remove_cv_t<std::remove_pointer_t<V>>::StaticClass();
  }

  template <class V, class Read, class Set>
  static void Accessors(TPropInfo& info, Read read, Set setter) {
    using namespace typinfo_detail;
    auto write = [setter](TObject* o, const V& v) {
      if constexpr (std::is_same_v<Set, std::nullptr_t>) (void)o, (void)v;  // read-only: never called
      else if constexpr (std::is_member_object_pointer_v<Set>) static_cast<T*>(o)->*setter = v;
      else (static_cast<T*>(o)->*setter)(v);
    };
    constexpr bool writable = !std::is_same_v<Set, std::nullptr_t>;
    if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
      info.GetOrd = [read](TObject* o) { return static_cast<int64_t>(read(o)); };
      if constexpr (writable) info.SetOrd = [write](TObject* o, int64_t v) { write(o, static_cast<V>(v)); };
    } else if constexpr (IsSet<V>::value) {
      info.GetOrd = [read](TObject* o) { return static_cast<int64_t>(read(o).Bits()); };
      if constexpr (writable) info.SetOrd = [write](TObject* o, int64_t v) { write(o, V::FromBits(static_cast<uint64_t>(v))); };
    } else if constexpr (std::is_floating_point_v<V>) {
      info.GetFloat = [read](TObject* o) { return static_cast<long double>(read(o)); };
      if constexpr (writable) info.SetFloat = [write](TObject* o, long double v) { write(o, static_cast<V>(v)); };
    } else if constexpr (std::is_same_v<V, Currency>) {
      info.GetFloat = [read](TObject* o) { return read(o).ToExtended(); };
      if constexpr (writable) info.SetFloat = [write](TObject* o, long double v) { write(o, V::FromExtended(v)); };
    } else if constexpr (std::is_same_v<V, std::string>) {
      info.GetStr = [read](TObject* o) { return std::string(read(o)); };
      if constexpr (writable) info.SetStr = [write](TObject* o, const std::string& v) { write(o, v); };
    } else if constexpr (std::is_same_v<V, std::wstring>) {
      info.GetStr = [read](TObject* o) { return WideToUtf8(read(o)); };
      if constexpr (writable) info.SetStr = [write](TObject* o, const std::string& v) { write(o, Utf8ToWide(v)); };
    } else if constexpr (std::is_same_v<V, Variant>) {
      info.GetVariant = [read](TObject* o) { return Variant(read(o)); };
      if constexpr (writable) info.SetVariant = [write](TObject* o, const Variant& v) { write(o, v); };
    } else if constexpr (IsObjectPointer<V>) {
      info.GetObject = [read](TObject* o) -> TObject* { return const_cast<std::remove_cv_t<std::remove_pointer_t<V>>*>(read(o)); };
      if constexpr (writable)
        info.SetObject = [write](TObject* o, TObject* v) {
          write(o, static_cast<V>(v));
        };
    }
  }

  TPublishedTable& FTable;
};

// Raises EInvalidOperation: `cls` cannot be made with `arg`, which is no
// `expected`.
[[noreturn]] void RaiseWrongCreateArgument(const TMetaClass& cls, const TObject& arg, const TMetaClass& expected);

// The metaclass object of one concrete class.
template <class T, class Meta>
class TClassInfo final : public Meta {
public:
  TClassInfo(const char* name, TClass parent) : Meta(name, parent) {}

  TObject* NewInstance() const override {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      return new T();
    else
      return Meta::NewInstance();
  }
  TObject* NewInstanceWith(TObject* arg) const override {
    using Arg = typename T::CreateArgType;
    if constexpr (!std::is_void_v<Arg> && !std::is_abstract_v<T> && std::is_constructible_v<T, Arg*>) {
      // The argument comes untyped through the class reference: an object
      // of another family is refused, never taken for the wanted one.
      auto* typed = dynamic_cast<Arg*>(arg);
      if (arg && !typed) RaiseWrongCreateArgument(*this, *arg, Arg::StaticClass());
      return new T(typed);
    } else {
      return Meta::NewInstanceWith(arg);
    }
  }
  bool IsAbstract() const override { return std::is_abstract_v<T>; }

protected:
  void Publish(TPublishedTable& table) const override {
    TPublisher<T> publisher(table);
    T::Publish(publisher);
  }
};

#define TARNEL_CLASS_INFO(Self)                                                \
  const Self::MetaClassType& Self::StaticClass() {                             \
    static const TClassInfo<Self, Self::MetaClassType> info(                   \
        #Self, &Self::inherited::StaticClass());                               \
    return info;                                                               \
  }                                                                            \
  TClass Self::ClassType() const { return &StaticClass(); }

// Defines the metaclass of a class that publishes nothing of its own.
#define IMPLEMENT_CLASS(Self)                                                  \
  TARNEL_CLASS_INFO(Self)                                                      \
  void Self::Publish(TPublisher<Self>&) {}

// Defines the metaclass and opens the body of the class's published table:
//   IMPLEMENT_PUBLISHED_CLASS(TFoo) { p.Property("Bar", &TFoo::Bar, &TFoo::SetBar); }
#define IMPLEMENT_PUBLISHED_CLASS(Self)                                        \
  TARNEL_CLASS_INFO(Self)                                                      \
  void Self::Publish([[maybe_unused]] TPublisher<Self>& p)

// --- Properties by name -----------------------------------------------------
// All of these go through the published accessors and so the real setters.
// Unknown names raise EPropertyError "Property <name> does not exist".

const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name);
bool IsPublishedProp(const TObject* instance, std::string_view name);
TTypeKind PropType(const TObject* instance, std::string_view name);
int64_t GetOrdProp(TObject* instance, std::string_view name);
void SetOrdProp(TObject* instance, std::string_view name, int64_t value);
std::string GetEnumProp(TObject* instance, std::string_view name);
void SetEnumProp(TObject* instance, std::string_view name, std::string_view value);
// Sets as texts of element names: "sdLeft,sdTop", or "[sdLeft,sdTop]" with brackets.
std::string GetSetProp(TObject* instance, std::string_view name, bool brackets = false);
void SetSetProp(TObject* instance, std::string_view name, std::string_view value);
std::string GetStrProp(TObject* instance, std::string_view name);
void SetStrProp(TObject* instance, std::string_view name, const std::string& value);
long double GetFloatProp(TObject* instance, std::string_view name);
void SetFloatProp(TObject* instance, std::string_view name, long double value);
TObject* GetObjectProp(TObject* instance, std::string_view name);
void SetObjectProp(TObject* instance, std::string_view name, TObject* value);

// Set texts for one enumeration; StringToSet raises EPropertyConvertError
// "Invalid property element: <name>" for an unknown element.
std::string SetToString(const TEnumInfo& info, uint64_t bits, bool brackets = false);
uint64_t StringToSet(const TEnumInfo& info, std::string_view text);
