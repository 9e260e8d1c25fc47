// Published tables and property access by name.
#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

// --- TEnumInfo ------------------------------------------------------------------

const std::string& TEnumInfo::NameOf(int64_t value) const {
  // Names are returned by reference, so the answer for an unknown value needs an object that
  // outlives the call.
  static const std::string empty;
  // Names are stored from MinValue upwards, so the value is shifted to an index first. For
  // Boolean, 1 gives index 1 and "True", while 2 gives index 2, which is past the two names, and
  // yields the empty string.
  int64_t index = value - MinValue;
  if (index < 0 || index >= static_cast<int64_t>(Names.size())) return empty;
  return Names[static_cast<size_t>(index)];
}

// Searches in declaration order, so the first matching name wins. The result is the enumeration
// value, not the index, and -1 stands for no match.
int TEnumInfo::ValueOf(std::string_view name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return MinValue + static_cast<int>(i);
  return -1;
}

const TEnumInfo& BooleanEnumInfo() {
  // Built on the first call and kept until the program ends, because property entries hold its
  // address in TypeInfo.
  static const TEnumInfo info{"Boolean", {"False", "True"}, 0};
  return info;
}

// --- TPropInfo --------------------------------------------------------------------

bool TPropInfo::IsOrdinal() const {
  switch (Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkWChar: case tkInt64:
      return true;
    default:
      return false;
  }
}

// Judged by the accessors that are set, whatever Kind says. Publishing fills in only the getter
// that fits the property's type.
bool TPropInfo::IsReadable() const {
  return GetOrd || GetFloat || GetStr || GetVariant || GetObject || GetEvent;
}

// A property published with a nullptr setter leaves its setter empty, which is what makes it
// read-only here. Events count through BindEvent.
bool TPropInfo::IsWritable() const {
  return SetOrd || SetFloat || SetStr || SetVariant || SetObject || BindEvent;
}

bool TPropInfo::IsDefaultValue(TObject* instance) const {
  // An ordinal without a declared default never equals it, and its getter is then not called at
  // all.
  if (IsOrdinal()) return Default.has_value() && GetOrd(instance) == *Default;
  // The other kinds ignore Default and compare with their natural empty value: zero, empty text,
  // no object, an empty variant or an unassigned event. Kinds not listed never count as default.
  switch (Kind) {
    case tkFloat: return GetFloat(instance) == 0;
    case tkLString: case tkString: case tkWString: return GetStr(instance).empty();
    case tkClass: return GetObject(instance) == nullptr;
    case tkVariant: return VarIsEmpty(GetVariant(instance));
    case tkMethod: return !GetEvent(instance)->IsAssigned();
    default: return false;
  }
}

// An empty rule already means "always stored" to IsStored, so true just clears any earlier rule
// and only false needs a function.
TPropOptions& TPropOptions::Stored(bool stored) {
  if (stored)
    FInfo.Stored = nullptr;
  else
    FInfo.Stored = [](TObject*) { return false; };
  return *this;
}

// --- TPublishedTable ----------------------------------------------------------------

TPropInfo& TPublishedTable::AddProperty(std::string name, TTypeKind kind) {
  // Each entry has its own allocation, so the reference returned here, which TPropOptions keeps,
  // stays valid when the vector grows.
  auto info = std::make_unique<TPropInfo>();
  info->Name = std::move(name);
  info->Kind = kind;
  FProps.push_back(std::move(info));
  return *FProps.back();
}

TPropInfo& TPublishedTable::Redeclare(std::string_view name) {
  // The search starts at the parent, so an entry of this class itself is not found, and a class
  // without a parent fails like an unknown name.
  const TPropInfo* inherited = FOwner->ClassParent() ? FOwner->ClassParent()->FindProperty(name) : nullptr;
  if (!inherited)
    throw EPropertyError("Property " + std::string(name) + " does not exist in the ancestors of " + FOwner->ClassName());
  // A full copy, accessors included: changing its default or stored rule leaves the ancestor's
  // entry untouched.
  FProps.push_back(std::make_unique<TPropInfo>(*inherited));
  return *FProps.back();
}

void TPublishedTable::AddMethod(TMethodEntry entry) { FMethods.push_back(std::move(entry)); }

void TPublishedTable::AddMessage(uint32_t msg, TMessageHandler handler) {
  FMessages.emplace_back(msg, handler);
}

TMessageHandler TPublishedTable::FindMessage(uint32_t msg) const {
  // Only this table's own handlers are searched. If a message was added twice, the first handler
  // wins.
  for (const auto& [m, h] : FMessages)
    if (m == msg) return h;
  return nullptr;
}

// --- Properties by name ---------------------------------------------------------

void RaiseWrongCreateArgument(const TMetaClass& cls, const TObject& arg, const TMetaClass& expected) {
  throw EInvalidOperation("Cannot create an instance of " + cls.ClassName() + " with a " + arg.ClassName() +
                          ": it needs a " + expected.ClassName());
}

namespace {
// The common lookup of the accessors below, which turns an unknown name into an exception. The
// instance must not be null.
const TPropInfo& Need(const TObject* instance, std::string_view name) {
  if (const TPropInfo* p = instance->ClassType()->FindProperty(name)) return *p;
  throw EPropertyError("Property " + std::string(name) + " does not exist in " + instance->ClassName());
}

[[noreturn]] void WrongKind(const TPropInfo& p, const char* wanted) {
  throw EPropertyError("Property " + p.Name + " is not " + wanted);
}

[[noreturn]] void ReadOnly(const TPropInfo& p) {
  throw EPropertyError("Property " + p.Name + " is read-only");
}
} // namespace

const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name) {
  return instance->ClassType()->FindProperty(name);
}

bool IsPublishedProp(const TObject* instance, std::string_view name) {
  return GetPropInfo(instance, name) != nullptr;
}

TTypeKind PropType(const TObject* instance, std::string_view name) { return Need(instance, name).Kind; }

int64_t GetOrdProp(TObject* instance, std::string_view name) {
  const TPropInfo& p = Need(instance, name);
  // Object properties are also accepted and read as the object's address; SetOrdProp has no such
  // counterpart and refuses them.
  if (!p.IsOrdinal() && p.Kind != tkClass) WrongKind(p, "ordinal");
  if (p.Kind == tkClass) return static_cast<int64_t>(reinterpret_cast<intptr_t>(p.GetObject(instance)));
  return p.GetOrd(instance);
}

void SetOrdProp(TObject* instance, std::string_view name, int64_t value) {
  const TPropInfo& p = Need(instance, name);
  if (!p.IsOrdinal()) WrongKind(p, "ordinal");
  if (!p.SetOrd) ReadOnly(p);
  // The published setter casts to the property's own type without a range check, so the caller
  // must keep the value in range: 300 given to an unsigned 8-bit property arrives as 44.
  p.SetOrd(instance, value);
}

std::string GetEnumProp(TObject* instance, std::string_view name) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkEnumeration) WrongKind(p, "an enumeration");
  return p.TypeInfo->NameOf(p.GetOrd(instance));
}

void SetEnumProp(TObject* instance, std::string_view name, std::string_view value) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkEnumeration) WrongKind(p, "an enumeration");
  int v = p.TypeInfo->ValueOf(value);
  // The name is checked before writability, so an unknown name on a read-only property reports the
  // conversion error.
  if (v < 0) throw EPropertyConvertError("Invalid property value: " + std::string(value));
  if (!p.SetOrd) ReadOnly(p);
  p.SetOrd(instance, v);
}

std::string GetSetProp(TObject* instance, std::string_view name, bool brackets) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkSet) WrongKind(p, "a set");
  return SetToString(*p.TypeInfo, static_cast<uint64_t>(p.GetOrd(instance)), brackets);
}

void SetSetProp(TObject* instance, std::string_view name, std::string_view value) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkSet) WrongKind(p, "a set");
  if (!p.SetOrd) ReadOnly(p);
  // The whole text is parsed before the setter runs, so a bad element leaves the property as it
  // was.
  p.SetOrd(instance, static_cast<int64_t>(StringToSet(*p.TypeInfo, value)));
}

std::string GetStrProp(TObject* instance, std::string_view name) {
  const TPropInfo& p = Need(instance, name);
  // Having a text getter is enough here. Wide string properties have one too and come back as
  // UTF-8.
  if (!p.GetStr) WrongKind(p, "a string");
  return p.GetStr(instance);
}

void SetStrProp(TObject* instance, std::string_view name, const std::string& value) {
  const TPropInfo& p = Need(instance, name);
  // Checks the kind rather than the setter, so that a read-only string is reported as read-only
  // and not as "not a string".
  if (p.Kind != tkLString && p.Kind != tkString && p.Kind != tkWString) WrongKind(p, "a string");
  if (!p.SetStr) ReadOnly(p);
  p.SetStr(instance, value);
}

long double GetFloatProp(TObject* instance, std::string_view name) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkFloat) WrongKind(p, "a float");
  return p.GetFloat(instance);
}

void SetFloatProp(TObject* instance, std::string_view name, long double value) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkFloat) WrongKind(p, "a float");
  if (!p.SetFloat) ReadOnly(p);
  p.SetFloat(instance, value);
}

TObject* GetObjectProp(TObject* instance, std::string_view name) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkClass) WrongKind(p, "an object");
  return p.GetObject(instance);
}

void SetObjectProp(TObject* instance, std::string_view name, TObject* value) {
  const TPropInfo& p = Need(instance, name);
  if (p.Kind != tkClass) WrongKind(p, "an object");
  if (!p.SetObject) ReadOnly(p);
  // The setter casts to the declared class without checking, so an object of another family must
  // be stopped here. Null passes and clears the reference.
  if (value && !value->InheritsFrom(p.PropClass))
    throw EPropertyError("Invalid property value: " + value->ClassName() + " for " + p.Name);
  p.SetObject(instance, value);
}

std::string SetToString(const TEnumInfo& info, uint64_t bits, bool brackets) {
  std::string out;
  // Bit v stands for the enumeration value v itself, not for its place among the names. Negative
  // values have no bit, and the bound of 64 keeps the shift within the word. For Boolean, bits 3
  // give "False,True" and bits 2 give "True".
  for (int v = std::max(info.MinValue, 0); v <= info.MaxValue() && v < 64; ++v) {
    if (bits & (uint64_t(1) << v)) {
      if (!out.empty()) out += ',';
      out += info.NameOf(v);
    }
  }
  // An empty set becomes an empty text, or "[]" with brackets.
  return brackets ? "[" + out + "]" : out;
}

// The reverse of SetToString, with or without brackets and with blanks around names. "[False,
// True]" sets bit 0, then bit 1, and returns 3; empty text and "[]" return 0.
uint64_t StringToSet(const TEnumInfo& info, std::string_view text) {
  std::string_view s = text;
  auto trim = [](std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
  };
  s = trim(s);
  if (!s.empty() && s.front() == '[') {
    // A lone "[" also fails here, so the text has at least two characters when both brackets are
    // cut off.
    if (s.back() != ']') throw EPropertyConvertError("Invalid property element: " + std::string(text));
    s = trim(s.substr(1, s.size() - 2));
  }
  uint64_t bits = 0;
  while (!s.empty()) {
    size_t comma = s.find(',');
    std::string_view name = trim(s.substr(0, comma));
    int v = info.ValueOf(name);
    if (v < 0 || v >= 64) throw EPropertyConvertError("Invalid property element: " + std::string(name));
    // Naming an element twice has no further effect.
    bits |= uint64_t(1) << v;
    if (comma == std::string_view::npos) break;
    // After a trailing comma nothing is left and the loop ends, so "True," reads like "True".
    s = s.substr(comma + 1);
  }
  return bits;
}
