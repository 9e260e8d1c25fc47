// Component streaming: the binary value stream, its reader and writer,
// reference fix-ups within and across roots.
#include "platform/classes/filer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/streams.h"
#include "platform/classes/threads.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "platform/win32.h"

IMPLEMENT_CLASS(TFiler)
IMPLEMENT_CLASS(TReader)
IMPLEMENT_CLASS(TWriter)

TFiler::~TFiler() = default;

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// A component reference read before its target may exist.
struct TFixup {
  TPersistent* Instance;
  const TPropInfo* Prop;
  TComponent* Root;    // where the name is looked up
  TComponent* Holder;  // the component being read when the reference was met
  std::string Name;
  int64_t Offset = 0;  // where the property was read, for messages
  std::string Where;   // the place, once the fixup outlives its reader
};

struct TGlobalStreamingState {
  std::mutex Lock;
  std::vector<TFixup> Pending;  // references to roots not loaded yet
  std::vector<TComponent*> Roots;
};
TGlobalStreamingState& Global() {
  static TGlobalStreamingState state;
  return state;
}

bool IsIntegerTag(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }
bool IsStringTag(TValueType t) {
  return t == vaString || t == vaLString || t == vaWString || t == vaUTF8String;
}

// The name a message gives the object holding a property.
std::string HolderName(TPersistent* instance) {
  if (auto* c = dynamic_cast<TComponent*>(instance); c && !c->Name().empty()) return c->Name();
  return instance->ClassName();
}

// A reference property takes only components of its declared class; any
// other would be used through the wrong type. Returns the reason it does
// not fit, empty when it does.
std::string ReferenceMismatch(const TFixup& f, TComponent* target) {
  TClass wanted = f.Prop->PropClass;
  if (!wanted || target->InheritsFrom(wanted)) return {};
  return "'" + f.Name + "' (" + target->ClassName() + ") cannot be assigned to " + HolderName(f.Instance) +
         "." + f.Prop->Name + ", which takes a " + wanted->ClassName();
}

// One level of nesting (a component, a list, a collection) for as long as
// the result lives. Deeper input is refused before it exhausts the stack.
template <class Fail>
[[nodiscard]] auto EnterNesting(int& depth, Fail fail) {
  if (depth >= MaxStreamNesting) fail("nested deeper than " + std::to_string(MaxStreamNesting) + " levels");
  ++depth;
  return TScopeExit([&depth]() noexcept { --depth; });
}

// Whether `owner` still lists `c`. What a failed read created is freed
// last first, so `c` is nearly always its owner's last component.
bool StillOwned(TComponent* owner, TComponent* c) {
  int n = owner->ComponentCount();
  if (n > 0 && owner->Components(n - 1) == c) return true;
  for (int i = 0; i < n; ++i)
    if (owner->Components(i) == c) return true;
  return false;
}

// Whether two names are the same bytes: names are short, and comparing
// them in place beats a call into the C library's memcmp.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Where the first '.' of a property path stands: names are short, and
// string_view's find calls the C library for each.
size_t DotIn(std::string_view path) {
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == '.') return i;
  return std::string_view::npos;
}

// The kinds of property SetPlainValue sets, and the values it takes: one
// of one token (a number, an identifier, a string).
bool TakesPlainValue(TTypeKind kind) {
  switch (kind) {
    case tkInteger: case tkInt64: case tkEnumeration: case tkString: case tkLString: case tkWString:
    case tkClass: case tkMethod:
      return true;
    default:
      return false;
  }
}
bool IsPlainTag(TValueType t) {
  return IsIntegerTag(t) || IsStringTag(t) || t == vaIdent || t == vaFalse || t == vaTrue || t == vaNil ||
         t == vaNull;
}

const char* ValueTypeName(TValueType t) {
  static const char* names[] = {"end of list", "list", "integer", "integer", "integer", "float",
                                "string", "identifier", "False", "True", "binary data", "set",
                                "string", "nil", "collection", "float", "currency", "date",
                                "string", "integer", "string"};
  return t <= vaUTF8String ? names[t] : "unknown value";
}

} // namespace

// --- Global roots and pending references -------------------------------------------

void AddRootComponent(TComponent* root) {
  {
    auto& g = Global();
    std::lock_guard guard(g.Lock);
    if (std::find(g.Roots.begin(), g.Roots.end(), root) == g.Roots.end()) g.Roots.push_back(root);
  }
  GlobalFixupReferences();
}

void RemoveRootComponent(TComponent* root) {
  auto& g = Global();
  std::lock_guard guard(g.Lock);
  g.Roots.erase(std::remove(g.Roots.begin(), g.Roots.end(), root), g.Roots.end());
}

TComponent* FindGlobalComponent(std::string_view name) {
  auto& g = Global();
  std::lock_guard guard(g.Lock);
  for (TComponent* c : g.Roots)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

TComponent* FindNestedComponent(TComponent* root, std::string_view path) {
  TComponent* current = nullptr;
  bool first = true;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    TComponent* next = nullptr;
    if (first) {
      if (root && SameText(root->Name(), part) && !root->Name().empty())
        next = root;
      else if (root)
        next = root->FindComponent(part);
      if (!next) next = FindGlobalComponent(part);
    } else {
      next = current->FindComponent(part);
      if (!next) {
        // A sub-component published as a property of its holder.
        if (const TPropInfo* p = current->ClassType()->FindProperty(part); p && p->Kind == tkClass) {
          TObject* o = p->GetObject(current);
          next = dynamic_cast<TComponent*>(o);
        }
      }
    }
    if (!next) return nullptr;
    current = next;
    first = false;
    if (dot == std::string_view::npos) break;
    path = path.substr(dot + 1);
  }
  return current;
}

void GlobalFixupReferences() {
  std::vector<TFixup> pending;
  {
    auto& g = Global();
    std::lock_guard guard(g.Lock);
    pending.swap(g.Pending);
  }
  std::vector<TFixup> still;
  std::string refused;
  for (TFixup& f : pending) {
    TComponent* target = FindNestedComponent(f.Root, f.Name);
    if (!target) {
      still.push_back(std::move(f));
    } else if (std::string why = ReferenceMismatch(f, target); !why.empty()) {
      if (refused.empty()) refused = f.Where + ": " + why;  // dropped, never assigned
    } else {
      f.Prop->SetObject(f.Instance, target);
    }
  }
  {
    auto& g = Global();
    std::lock_guard guard(g.Lock);
    g.Pending.insert(g.Pending.end(), still.begin(), still.end());
  }
  // The form that held the reference finished reading long ago, and the
  // one being registered now is not at fault: the application hears of it.
  if (!refused.empty()) {
    try {
      throw EReadError(refused);
    } catch (const EReadError&) {
      ApplicationHandleException(nullptr);
    }
  }
}

void RemoveFixupReferences(TComponent* component) {
  auto& g = Global();
  std::lock_guard guard(g.Lock);
  g.Pending.erase(std::remove_if(g.Pending.begin(), g.Pending.end(),
                                 [&](const TFixup& f) {
                                   return f.Holder == component || f.Root == component ||
                                          f.Instance == component;
                                 }),
                  g.Pending.end());
}

// --- TReader ------------------------------------------------------------------------

struct TReader::TState {
  std::vector<TFixup> Fixups;
  // The components read, in order: those whose Loaded the reader calls and
  // those it created, for freeing them again when reading fails. An entry
  // is the component's address with its two flags in the low bits, which a
  // component's alignment leaves clear: the list takes 8 bytes a component.
  struct TEntry {
    static constexpr uintptr_t kCreated = 1, kLoaded = 2;
    uintptr_t Bits;
    TComponent* Component() const { return reinterpret_cast<TComponent*>(Bits & ~(kCreated | kLoaded)); }
    bool Created() const { return Bits & kCreated; }
    bool Loaded() const { return Bits & kLoaded; }  // a created component whose name was refused is not
  };
  static_assert(alignof(TComponent) >= 4, "the flags need two clear bits of a component's address");
  // The list of a large form is fresh memory, paid for a page at a time
  // (dearly under Wine): its block is kept for the thread's next reader, so
  // that a program that opens its forms again and again pays once. A block
  // of more than kKeptEntries is given back.
  std::vector<TEntry> Read;
  static constexpr size_t kKeptEntries = size_t{1} << 17;
  // Only the main thread keeps a block, and it lives till the program ends:
  // a thread-local one would need destroying as its thread ends, and that
  // runs where the window lookup's lock may be gone already (a program hung
  // at its exit), and a worker that ends would leave its block behind.
  static std::vector<TEntry>* KeptList() {
    if (GetCurrentThreadId() != MainThreadID()) return nullptr;
    static auto* kept = new std::vector<TEntry>;
    return kept;
  }
  static std::vector<TEntry> TakeKeptList() {
    std::vector<TEntry>* kept = KeptList();
    if (!kept) return {};
    std::vector<TEntry> list = std::move(*kept);
    *kept = {};
    return list;
  }
  static void KeepList(std::vector<TEntry>&& list) {
    std::vector<TEntry>* kept = KeptList();
    if (!kept || list.capacity() > kKeptEntries || list.capacity() <= kept->capacity()) return;
    list.clear();
    *kept = std::move(list);
  }
  TState() : Read(TakeKeptList()) {
    if (Read.capacity() == 0) Read.reserve(64);  // a small form's, in one block
  }
  ~TState() { KeepList(std::move(Read)); }
  // The owner the reader gave the created components from entry First on;
  // it changes only where an inline part or a frame begins.
  struct TOwnerRun {
    size_t First;
    TComponent* Owner;
  };
  std::vector<TOwnerRun> Owners;

  void Add(TComponent* c, TComponent* owner, bool created, bool loaded) {
    if (created && (Owners.empty() || Owners.back().Owner != owner)) Owners.push_back({Read.size(), owner});
    Read.push_back({reinterpret_cast<uintptr_t>(c) | (created ? TEntry::kCreated : 0) | (loaded ? TEntry::kLoaded : 0)});
  }
  // The components listed for Loaded, gathered only once a component that
  // existed before (an inherited one) is read, so that a derived form of
  // many components does not search the list for each of them.
  std::unordered_set<TComponent*> ListedSet;
  size_t ListedUpTo = 0;
  TComponent* CreatedRoot = nullptr;
  std::string PropName;    // the defined property being looked for
  std::string Text;        // a string value on its way to its property
  bool PropHandled = false;
  TComponent* Current = nullptr;  // the component whose properties are read
  int64_t ItemStart = 0;
  int Depth = 0;  // components, lists and collections open
  // A stream repeats classes and lists properties in their declared order,
  // so the last class found and the property after the last one read are
  // the first guesses; large forms read without a registry lookup or a
  // property search per entry.
  std::string LastClassName;
  TClass LastClass = nullptr;
  TClass PropsClass = nullptr;
  const std::vector<const TPropInfo*>* Props = nullptr;
  size_t NextProp = 0;

  const TPropInfo* FindProperty(TPersistent* target, std::string_view name) {
    TClass cls = target->ClassType();
    if (cls != PropsClass) {
      PropsClass = cls;
      Props = &cls->Properties();
      NextProp = 0;
    }
    const auto& props = *Props;
    for (size_t k = 0, i = NextProp; k < props.size(); ++k, ++i) {
      if (i >= props.size()) i = 0;
      if (SameName(props[i]->Name, name)) {
        NextProp = i + 1;
        return props[i];
      }
    }
    return nullptr;
  }

  // SameText, with the cases a form nearly always has told without a
  // call: the name spelt as declared, and another property's name of the
  // same length (the search wraps past "Name" to find "Left"). Letters that
  // differ other than in case differ in more than the case bit.
  static bool SameName(std::string_view declared, std::string_view name) {
    if (declared.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (declared[i] != name[i]) {
        if ((declared[i] | 0x20) != (name[i] | 0x20)) return false;
        return SameText(declared, name);
      }
    return true;
  }

  bool Listed(TComponent* c) {
    for (; ListedUpTo < Read.size(); ++ListedUpTo)
      if (Read[ListedUpTo].Loaded()) ListedSet.insert(Read[ListedUpTo].Component());
    return ListedSet.count(c) != 0;
  }

  void Clear() {
    Read.clear();
    Owners.clear();
    ListedSet.clear();
    ListedUpTo = 0;
    Fixups.clear();
  }
};

TReader::TReader(TStream& stream)
    : TFiler(stream), FState(std::make_unique<TState>()), FMemory(dynamic_cast<TCustomMemoryStream*>(&stream)) {}

TReader::~TReader() = default;

int64_t TReader::Position() const { return FFedBefore + (FMemory ? FMemory->Offset() : FStream.Position()); }

void TReader::SetFeed(std::function<bool()> feed) {
  if (FStream.ClassType() != &TMemoryStream::StaticClass())
    throw EReadError("a fed stream must be a memory stream");
  FFeed = std::move(feed);
}

bool TReader::Refill() {
  if (!FFeed) return false;
  // Only a window read to its end is emptied: a view the reader still
  // holds (a name taken in place) points into a piece not finished yet.
  auto& window = static_cast<TMemoryStream&>(FStream);
  if (window.Position() == window.Size()) {
    FFedBefore += window.Size();
    window.EmptyKeepingBlock();
  }
  const int64_t before = window.Size();
  return FFeed() && window.Size() > before;
}

std::string TReader::Locate(int64_t offset) const {
  return FLocator ? FLocator(offset) : "offset " + std::to_string(offset);
}

void TReader::Error(const std::string& message) {
  throw EReadError(Locate(FState->ItemStart) + ": " + message);
}

void TReader::Read(void* buffer, int64_t count) {
  if (count <= 0) return;
  if (FMemory) {
    // A form is read a tag or a number at a time: in place, without a call
    // through the stream for each.
    do {
      if (const char* p = FMemory->Take(count)) {
        TCustomMemoryStream::CopyBytes(buffer, p, static_cast<size_t>(count));
        return;
      }
    } while (Refill());
    // Short of bytes: what is left is taken, as a stream read takes it, so
    // that the message names the end.
    if (FMemory->Position() < FMemory->Size()) FMemory->Seek(0, soEnd);
  } else if (FStream.Read(buffer, count) == count) {
    return;
  }
  FState->ItemStart = Position();
  Error("unexpected end of stream");
}

uint8_t TReader::PeekByte() {
  if (FMemory) {
    do {
      if (int b = FMemory->Peek(); b >= 0) return static_cast<uint8_t>(b);
    } while (Refill());
  } else if (uint8_t b; FStream.Read(&b, 1) == 1) {
    FStream.Seek(-1, soCurrent);
    return b;
  }
  FState->ItemStart = Position();
  Error("unexpected end of stream");
}

TValueType TReader::ReadValue() {
  uint8_t b;
  Read(&b, 1);
  if (b > vaUTF8String) Error("invalid value tag " + std::to_string(b));
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  uint8_t b = PeekByte();
  if (b > vaUTF8String) Error("invalid value tag " + std::to_string(b));
  return static_cast<TValueType>(b);
}

void TReader::CheckValue(TValueType value) {
  TValueType t = ReadValue();
  if (t != value) {
    FStream.Seek(-1, soCurrent);
    Error(std::string("expected ") + ValueTypeName(value) + ", found " + ValueTypeName(t));
  }
}

bool TReader::EndOfList() {
  // The byte after a list's last item is the terminator; anything else is
  // the start of the next item, which need not be a value tag (a property
  // or class name starts with its length byte), so it is not checked here.
  return PeekByte() == vaNull;
}

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

std::string_view TReader::ReadShortView(std::string& store) {
  uint8_t n;
  Read(&n, 1);
  if (FMemory)
    if (const char* p = FMemory->Take(n)) return std::string_view(p, n);
  store.assign(n, '\0');
  Read(store.data(), n);
  return store;
}

std::string TReader::ReadShortString() {
  std::string s;
  std::string_view v = ReadShortView(s);
  if (v.data() != s.data()) s.assign(v);
  return s;
}

int64_t TReader::ReadIntegerValue(TValueType type) {
  switch (type) {
    case vaInt8: { int8_t v; Read(&v, 1); return v; }
    case vaInt16: { int16_t v; Read(&v, 2); return v; }
    case vaInt32: { int32_t v; Read(&v, 4); return v; }
    case vaInt64: { int64_t v; Read(&v, 8); return v; }
    default:
      Error(std::string("expected integer, found ") + ValueTypeName(type));
  }
}

int32_t TReader::CheckInt32(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) Error("integer " + std::to_string(v) + " out of range");
  return static_cast<int32_t>(v);
}

int32_t TReader::ReadInteger() { return CheckInt32(ReadIntegerValue(ReadValue())); }

int64_t TReader::ReadInt64() { return ReadIntegerValue(ReadValue()); }

bool TReader::ReadBoolean() {
  TValueType t = ReadValue();
  if (t == vaTrue) return true;
  if (t == vaFalse) return false;
  Error(std::string("expected True or False, found ") + ValueTypeName(t));
}

char TReader::ReadChar() {
  TValueType t = NextValue();
  if (IsIntegerTag(t)) return static_cast<char>(ReadInt64());
  std::string s = ReadString();
  if (s.size() != 1) Error("expected one character, found '" + s + "'");
  return s[0];
}

long double TReader::ReadFloat() {
  TValueType t = ReadValue();
  switch (t) {
    case vaExtended: { uint8_t b[10]; Read(b, 10); return BytesToExtended(b); }
    case vaSingle: { float f; Read(&f, 4); return f; }
    case vaDate: { double d; Read(&d, 8); return d; }
    case vaCurrency: { int64_t c; Read(&c, 8); return Currency::FromRaw(c).ToExtended(); }
    default:
      if (IsIntegerTag(t)) return static_cast<long double>(ReadIntegerValue(t));
      Error(std::string("expected a number, found ") + ValueTypeName(t));
  }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }

Currency TReader::ReadCurrency() {
  if (NextValue() == vaCurrency) {
    ReadValue();
    int64_t c;
    Read(&c, 8);
    return Currency::FromRaw(c);
  }
  return Currency::FromExtended(ReadFloat());
}

double TReader::ReadDate() { return static_cast<double>(ReadFloat()); }

std::string TReader::ReadString() {
  TValueType t = ReadValue();
  switch (t) {
    case vaString: return ReadShortString();
    case vaLString:
    case vaUTF8String: {
      int32_t n;
      Read(&n, 4);
      if (n < 0 || n > FStream.Size() - FStream.Position()) Error("string length " + std::to_string(n) + " beyond the stream");
      std::string s(static_cast<size_t>(n), '\0');
      Read(s.data(), n);
      return s;
    }
    case vaWString: {
      int32_t n;
      Read(&n, 4);
      if (n < 0 || int64_t(n) * 2 > FStream.Size() - FStream.Position()) Error("string length " + std::to_string(n) + " beyond the stream");
      std::u16string w(static_cast<size_t>(n), u'\0');
      Read(w.data(), int64_t(n) * 2);
      return Utf16ToUtf8(w);
    }
    default:
      Error(std::string("expected a string, found ") + ValueTypeName(t));
  }
}

std::wstring TReader::ReadWideString() { return Utf8ToWide(ReadString()); }

std::string TReader::ReadIdent() {
  TValueType t = ReadValue();
  switch (t) {
    case vaIdent: return ReadShortString();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default:
      Error(std::string("expected an identifier, found ") + ValueTypeName(t));
  }
}

std::vector<std::string> TReader::ReadSetNames() {
  std::vector<std::string> names;
  for (;;) {
    std::string s = ReadShortString();
    if (s.empty()) break;
    names.push_back(std::move(s));
  }
  return names;
}

void TReader::SkipValue() {
  TValueType t = ReadValue();
  switch (t) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaList: {
      auto level = EnterNesting(FState->Depth, [this](const std::string& m) { Error(m); });
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: ReadIntegerValue(t); break;
    case vaExtended: FStream.Seek(10, soCurrent); break;
    case vaSingle: FStream.Seek(4, soCurrent); break;
    case vaCurrency: case vaDate: FStream.Seek(8, soCurrent); break;
    case vaString: case vaIdent: { uint8_t n; Read(&n, 1); FStream.Seek(n, soCurrent); break; }
    case vaLString: case vaUTF8String: case vaBinary: { int32_t n; Read(&n, 4); FStream.Seek(n, soCurrent); break; }
    case vaWString: { int32_t n; Read(&n, 4); FStream.Seek(int64_t(n) * 2, soCurrent); break; }
    case vaSet: ReadSetNames(); break;
    case vaCollection: {
      auto level = EnterNesting(FState->Depth, [this](const std::string& m) { Error(m); });
      while (!EndOfList()) {
        if (IsIntegerTag(NextValue())) ReadInt64();
        ReadListBegin();
        while (!EndOfList()) { ReadShortString(); SkipValue(); }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

Variant TReader::ReadVariant() {
  TValueType t = NextValue();
  switch (t) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Null();
    case vaFalse: case vaTrue: return Variant(ReadBoolean());
    case vaInt8: case vaInt16: case vaInt32: return Variant(static_cast<int>(ReadInteger()));
    case vaInt64: return Variant(ReadInt64());
    case vaExtended: case vaSingle: return Variant(static_cast<double>(ReadFloat()));
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return VarFromDateTime(ReadDate());
    case vaString: case vaLString: case vaUTF8String: return Variant(ReadString());
    case vaWString: return Variant(ReadWideString());
    default: Error(std::string("a variant cannot hold ") + ValueTypeName(t));
  }
}

void TReader::ReadCollection(TCollection* collection) {
  auto level = EnterNesting(FState->Depth, [this](const std::string& m) { Error(m); });
  const int64_t start = FState->ItemStart;  // the property that holds the collection
  collection->BeginUpdate();
  try {
    ReadCollectionItems(collection);
  } catch (...) {
    // The failure under way is the one to report; the owner refusing the
    // half-read items while the update ends would only hide it.
    try {
      collection->EndUpdate();
    } catch (...) {
    }
    throw;
  }
  // Ending the update hands the items to the owner, which may refuse them
  // (a statement that no longer scans with a macro's value): that is an
  // error of this property, reported with its place. It cannot run from a
  // scope guard, where an exception would end the process.
  try {
    collection->EndUpdate();
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    throw EReadError(Locate(start) + ": " + e.Message());
  }
}

void TReader::ReadCollectionItems(TCollection* collection) {
  if (!EndOfList()) {
    // A collection read again (a property given twice) frees the items of
    // the first reading: references still waiting to be fixed up in them,
    // or in objects they own, go with them.
    std::vector<TPersistent*> items;
    for (int i = 0; i < collection->Count(); ++i) items.push_back(collection->Items(i));
    auto inOldItem = [&items](TPersistent* instance) {
      for (int depth = 0; instance && depth < 64; ++depth, instance = instance->GetOwner())
        if (std::find(items.begin(), items.end(), instance) != items.end()) return true;
      return false;
    };
    if (!items.empty())
      std::erase_if(FState->Fixups, [&](const TFixup& f) { return inOldItem(f.Instance); });
    collection->Clear();
  }
  while (!EndOfList()) {
    if (IsIntegerTag(NextValue())) ReadInt64();  // item order, kept for descendants
    TCollectionItem* item = collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

void TReader::ReadSignature() {
  char sig[4];
  FState->ItemStart = Position();
  if (FStream.Read(sig, 4) != 4 || std::memcmp(sig, kSignature, 4) != 0) Error("invalid stream format");
}

void TReader::ReadComponentHeader(TComponentHeader& h) {
  if (TTextPropertySource::THeader text; AtTextPiece() && FText->TakeHeader(text)) {
    FFedBefore += text.Bytes;
    h.Flags = text.Flags;
    h.ChildPos = (text.Flags & ffChildPos) ? CheckInt32(text.ChildPos) : -1;
    h.ClassName = text.ClassName;
    h.Name = text.Name;
    return;
  }
  ReadPrefix(h.Flags, h.ChildPos);
  h.ClassName = ReadShortView(h.ClassStore);
  h.Name = ReadShortView(h.NameStore);
}

void TReader::ReadPrefix(unsigned& flags, int& childPos) {
  flags = 0;
  childPos = -1;
  uint8_t b = PeekByte();
  if ((b & 0xF0) == 0xF0) {
    Read(&b, 1);
    flags = b & 0x0F;
    if (flags & ffChildPos) childPos = static_cast<int>(ReadInteger());
  }
}

void TReader::DefineProperty(const std::string& name, const TReaderProc& readData,
                             const TWriterProc&, bool) {
  if (!FState->PropHandled && SameText(name, FState->PropName) && readData) {
    readData(*this);
    FState->PropHandled = true;
  }
}

void TReader::DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
  if (FState->PropHandled || !SameText(name, FState->PropName) || !readData) return;
  CheckValue(vaBinary);
  int32_t n;
  Read(&n, 4);
  if (n < 0 || n > FStream.Size() - FStream.Position()) Error("binary data length " + std::to_string(n) + " beyond the stream");
  TMemoryStream data;
  data.SetSize(n);
  Read(data.Memory(), n);
  data.SetPosition(0);
  readData(data);
  FState->PropHandled = true;
}

// With a text source the stream is the fed window, a TMemoryStream itself,
// whose size needs no call through the stream.
bool TReader::AtTextPiece() const { return FText && FMemory->Offset() == FMemory->TCustomMemoryStream::Size(); }

bool TReader::TakeListEnd() {
  if (AtTextPiece()) {
    using TPiece = TTextPropertySource::TPiece;
    const TPiece next = FText->TakeListEnd();
    if (next == TPiece::ListEnd) {
      FFedBefore += 1;  // the end marker
      return true;
    }
    if (next == TPiece::Header) return false;  // left for ReadComponent to take from the text
  }
  if (!EndOfList()) return false;
  ReadListEnd();
  return true;
}

void TReader::ReadProperties(TPersistent* instance) {
  // A piece not made yet is taken from the text, when the reader reads
  // one, without its binary form.
  for (;;) {
    if (AtTextPiece() && ReadTextProperty(instance)) continue;
    if (TakeListEnd()) return;
    ReadProperty(instance);
  }
}

TPersistent* TReader::PropertyTarget(TPersistent* instance, std::string_view& path) {
  TPersistent* target = instance;
  // Walk "Font.Name" or "Items.Strings" to the object holding the last part.
  for (size_t dot; (dot = DotIn(path)) != std::string_view::npos;) {
    std::string_view part = path.substr(0, dot);
    const TPropInfo* p = target->ClassType()->FindProperty(part);
    TObject* sub = (p && p->Kind == tkClass) ? p->GetObject(target) : nullptr;
    auto* persistent = dynamic_cast<TPersistent*>(sub);
    if (!persistent) {
      std::string owner = dynamic_cast<TComponent*>(target) ? static_cast<TComponent*>(target)->Name() : target->ClassName();
      Error("unknown property '" + std::string(part) + "' of " + (owner.empty() ? target->ClassName() : owner));
    }
    target = persistent;
    path = path.substr(dot + 1);
  }
  return target;
}

template <class F>
void TReader::SetGuarded(std::string_view path, F&& set) {
  try {
    set();
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    // A value the object refuses is an error of this place in the form.
    Error("property '" + std::string(path) + "': " + e.Message());
  }
}

bool TReader::ReadTextProperty(TPersistent* instance) {
  TTextPropertySource::TProperty text;
  if (!FText->Peek(text)) return false;
  // Offsets count the binary form the property would have had, so that
  // messages find its line as they find any other's. (A text source reads
  // through the window in memory.)
  FState->ItemStart = FFedBefore + FMemory->Offset();
  std::string_view path = text.Name;
  TPersistent* target = text.IsPath ? PropertyTarget(instance, path) : instance;
  const TPropInfo* p = FState->FindProperty(target, path);
  if (!p || !p->IsWritable() || !TakesPlainValue(p->Kind)) return false;
  FText->Take();
  FFedBefore += text.Bytes;
  SetGuarded(path, [&] { SetPlainValue(target, *p, text.Value); });
  return true;
}

void TReader::ReadProperty(TPersistent* instance) {
  FState->ItemStart = Position();
  // In place when reading memory: nested reads (collection items) leave
  // the stream's bytes where they are.
  std::string store;
  std::string_view fullName = ReadShortView(store);
  if (fullName.empty()) Error("empty property name");
  std::string_view path = fullName;
  TPersistent* target = PropertyTarget(instance, path);
  if (const TPropInfo* p = FState->FindProperty(target, path); p && p->IsWritable()) {
    SetGuarded(path, [&] { ReadPropValue(target, *p); });
    return;
  }
  // Not published: perhaps a property the object streams in its own format.
  FState->PropName = std::string(path);
  FState->PropHandled = false;
  target->DefineProperties(*this);
  if (FState->PropHandled) return;
  std::string owner;
  if (auto* c = dynamic_cast<TComponent*>(target)) owner = c->Name();
  if (owner.empty()) owner = target->ClassName();
  if (const TPropInfo* p = target->ClassType()->FindProperty(path); p && !p->IsWritable())
    Error("property '" + std::string(path) + "' of " + owner + " is read-only");
  Error("unknown property '" + std::string(path) + "' of " + owner);
}

void TReader::SetPlainValue(TPersistent* instance, const TPropInfo& prop, const TPlainValue& value) {
  const TValueType t = value.Type;
  auto badValue = [&](const std::string& found) {
    Error("invalid value " + found + " for property '" + prop.Name + "'");
  };
  const bool ident = t == vaIdent || t == vaFalse || t == vaTrue || t == vaNil || t == vaNull;
  auto needIdent = [&] {
    if (!ident) Error(std::string("expected an identifier, found ") + ValueTypeName(t));
  };
  switch (prop.Kind) {
    case tkInteger:
    case tkInt64: {
      int64_t v;
      if (t == vaIdent) {
        if (!prop.Idents || !prop.Idents->IdentToInt(value.Text, v)) badValue("'" + std::string(value.Text) + "'");
      } else if (IsIntegerTag(t)) {
        v = value.Int;
      } else {
        badValue(ValueTypeName(t));
      }
      // A narrower property takes any value of its width, signed or as a
      // bit pattern (a colour written in hex); beyond that it would wrap.
      if (prop.OrdBytes && prop.OrdBytes < 8) {
        const int bits = prop.OrdBytes * 8;
        if (v < -(int64_t{1} << (bits - 1)) || v > (int64_t{1} << bits) - 1)
          Error("integer " + std::to_string(v) + " out of range for property '" + prop.Name + "'");
      }
      prop.SetOrd(instance, v);
      return;
    }
    case tkEnumeration: {
      needIdent();
      int v = prop.TypeInfo->ValueOf(value.Text);
      if (v < 0) badValue("'" + std::string(value.Text) + "'");
      prop.SetOrd(instance, v);
      return;
    }
    case tkString:
    case tkLString:
    case tkWString:
      if (!IsStringTag(t)) badValue(ValueTypeName(t));
      // Through a buffer the reader keeps: a form's many strings are set
      // without an allocation and a free each on the way.
      FState->Text.assign(value.Text);
      prop.SetStr(instance, FState->Text);
      return;
    case tkClass: {
      if (t == vaNil) {
        prop.SetObject(instance, nullptr);
      } else if (t == vaIdent || IsStringTag(t)) {
        std::string name(value.Text);
        if (!prop.SetObject) badValue("'" + name + "'");
        TComponent* lookup = FLookupRoot ? FLookupRoot : FRoot;
        FState->Fixups.push_back({instance, &prop, lookup, FState->Current, std::move(name), FState->ItemStart, {}});
        if (FState->Current) FState->Current->SetComponentStateFlag(csFixups, true);
      } else {
        badValue(ValueTypeName(t));
      }
      return;
    }
    case tkMethod: {
      if (t == vaNil) {
        prop.ClearEvent(instance);
        return;
      }
      needIdent();
      const std::string name(value.Text);
      TComponent* root = FRoot;
      const TMethodEntry* m = root ? root->ClassType()->FindMethod(name) : nullptr;
      if (!m) Error("method '" + name + "' not found in " + (root ? root->ClassName() : std::string("the root")));
      if (m->Signature != prop.EventSignature)
        Error("method '" + name + "' of " + root->ClassName() + " does not match event '" + prop.Name + "'");
      prop.BindEvent(instance, root, *m);
      return;
    }
    default:
      badValue(ValueTypeName(t));
  }
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
  auto badValue = [&](const std::string& found) {
    Error("invalid value " + found + " for property '" + prop.Name + "'");
  };
  TValueType t = NextValue();
  // A value of one token goes the way one in a text form does.
  if (IsPlainTag(t) && TakesPlainValue(prop.Kind)) {
    TPlainValue plain;
    plain.Type = t;
    std::string store;
    if (IsIntegerTag(t)) {
      plain.Int = ReadInt64();
    } else if (IsStringTag(t)) {
      store = ReadString();
      plain.Text = store;
    } else if (t == vaIdent) {
      ReadValue();
      plain.Text = ReadShortView(store);
    } else {
      store = ReadIdent();  // False, True, nil, Null
      plain.Text = store;
    }
    SetPlainValue(instance, prop, plain);
    return;
  }
  switch (prop.Kind) {
    case tkChar:
    case tkWChar:
      prop.SetOrd(instance, static_cast<unsigned char>(ReadChar()));
      break;
    case tkSet: {
      if (t != vaSet) badValue(ValueTypeName(t));
      ReadValue();
      uint64_t bits = 0;
      for (const std::string& name : ReadSetNames()) {
        int v = prop.TypeInfo->ValueOf(name);
        if (v < 0 || v >= 64) badValue("'" + name + "'");
        bits |= uint64_t(1) << v;
      }
      prop.SetOrd(instance, static_cast<int64_t>(bits));
      break;
    }
    case tkFloat:
      if (prop.FloatType == ftCurr)
        prop.SetFloat(instance, ReadCurrency().ToExtended());
      else
        prop.SetFloat(instance, ReadFloat());
      break;
    case tkVariant:
      prop.SetVariant(instance, ReadVariant());
      break;
    case tkClass:
      if (t != vaCollection) badValue(ValueTypeName(t));
      {
        ReadValue();
        auto* collection = dynamic_cast<TCollection*>(prop.GetObject(instance));
        if (!collection) badValue("collection");
        ReadCollection(collection);
      }
      break;
    case tkEnumeration:
    case tkMethod:
      Error(std::string("expected an identifier, found ") + ValueTypeName(t));
    default:
      badValue(ValueTypeName(t));
  }
}

void TReader::ReadData(TComponent* instance) {
  {
    TComponent* savedCurrent = FState->Current;
    TScopeExit restore([this, savedCurrent]() noexcept { FState->Current = savedCurrent; });
    FState->Current = instance;
    ReadProperties(instance);
  }
  TScopeExit restore([this, savedParent = FParent, savedOwner = FOwner]() noexcept {
    FParent = savedParent;
    FOwner = savedOwner;
  });
  FParent = instance->GetChildParent();
  FOwner = instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  while (!TakeListEnd()) ReadComponent(nullptr);
}

TComponent* TReader::ReadComponent(TComponent* component) {
  FState->ItemStart = Position();
  auto level = EnterNesting(FState->Depth, [this](const std::string& m) { Error(m); });
  TComponentHeader header;
  ReadComponentHeader(header);
  const unsigned flags = header.Flags;
  const int childPos = header.ChildPos;
  const std::string_view className = header.ClassName, name = header.Name;
  TComponent* result = component;
  bool created = false;
  if (!result && (flags & ffInherited)) {
    result = FOwner ? FOwner->FindComponent(name) : nullptr;
    if (!result) Error("ancestor for '" + std::string(name) + "' not found");
  }
  if (!result) {
    TClass cls = nullptr;
    if (OnFindComponentClass) OnFindComponentClass(*this, std::string(className), cls);
    if (!cls && FState->LastClass && SameBytes(className, FState->LastClassName)) cls = FState->LastClass;
    if (!cls && (cls = GetClass(className))) {
      FState->LastClassName = className;
      FState->LastClass = cls;
    }
    if (!cls)
      throw EClassNotFound(Locate(FState->ItemStart) + ": class " + std::string(className) + " not found");
    if (!cls->InheritsFrom(&TComponent::StaticClass()))
      Error("class " + std::string(className) + " is not a component class");
    if (OnCreateComponent) OnCreateComponent(*this, cls, result);
    if (!result) result = CreateComponent(cls, FOwner);
    FState->Add(result, FOwner, true, false);
    created = true;
  }
  // On failure the caller frees what was created (FreeCreated), so nothing
  // here needs undoing.
  result->SetComponentStateFlag(csLoading, true);
  result->SetComponentStateFlag(csReading, true);
  if (!(flags & ffInherited)) {
    std::string newName(name);
    if (OnSetName) OnSetName(*this, std::string(name), newName);
    try {
      result->SetName(newName);
    } catch (const EComponentError& e) {
      Error(e.Message());
    }
  }
  if (FParent && result->HasParent()) result->SetParentComponent(FParent);
  if (childPos >= 0 && FParent) FParent->SetChildOrder(result, childPos);
  // Only a component that existed before (an inherited one) can be listed already.
  if (created) FState->Read.back().Bits |= TState::TEntry::kLoaded;
  else if (!FState->Listed(result)) FState->Add(result, nullptr, false, true);
  result->ReadState(*this);
  return result;
}

void TReader::ReadComponents(TComponent* owner, TComponent* parent,
                             const std::function<void(TComponent*)>& proc) {
  TScopeExit restore([this, savedOwner = FOwner, savedParent = FParent]() noexcept {
    FOwner = savedOwner;
    FParent = savedParent;
  });
  FOwner = owner;
  FParent = parent;
  FRoot = owner;
  FLookupRoot = owner;
  TScopeExit undo([this]() noexcept { FreeCreated(); });
  while (!EndOfList()) {
    ReadSignature();
    TComponent* c = ReadComponent(nullptr);
    if (proc) proc(c);
  }
  ReadListEnd();
  FixupReferences();
  undo.Release();
}

void TReader::FixupReferences() {
  auto fixups = std::move(FState->Fixups);
  FState->Fixups.clear();
  std::vector<TFixup> waiting;
  for (TFixup& f : fixups) {
    if (TComponent* target = FindNestedComponent(f.Root, f.Name)) {
      if (std::string why = ReferenceMismatch(f, target); !why.empty())
        throw EReadError(Locate(f.Offset) + ": " + why);
      f.Prop->SetObject(f.Instance, target);
    } else if (f.Name.find('.') != std::string::npos) {
      f.Where = Locate(f.Offset);
      waiting.push_back(std::move(f));  // a component of a form not loaded yet
    } else {
      throw EReadError(Locate(f.Offset) + ": component '" + f.Name + "' referenced by " + HolderName(f.Instance) +
                       "." + f.Prop->Name + " not found");
    }
  }
  if (!waiting.empty()) {
    auto& g = Global();
    std::lock_guard guard(g.Lock);
    g.Pending.insert(g.Pending.end(), waiting.begin(), waiting.end());
  }
}

void TReader::FreeCreated() {
  // Drop references that wait for other forms on behalf of what goes now.
  for (const TState::TEntry& e : FState->Read)
    if (e.Created()) RemoveFixupReferences(e.Component());
  size_t run = FState->Owners.size();
  for (size_t i = FState->Read.size(); i-- > 0;) {
    const TState::TEntry e = FState->Read[i];
    if (!e.Created()) continue;
    while (FState->Owners[run - 1].First > i) --run;  // a created entry has a run at or before it
    TComponent *c = e.Component(), *owner = FState->Owners[run - 1].Owner;
    if (owner && c == FState->CreatedRoot) continue;
    // A component may already have gone with its parent control.
    if (owner && !StillOwned(owner, c)) continue;
    delete c;
  }
  FState->Clear();
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  FState->ItemStart = Position();
  TComponentHeader header;
  ReadComponentHeader(header);
  const std::string className(header.ClassName), name(header.Name);
  bool createdRoot = false;
  if (!root) {
    TClass cls = GetClass(className);
    if (!cls) throw EClassNotFound(Locate(FState->ItemStart) + ": class " + className + " not found");
    if (!cls->InheritsFrom(&TComponent::StaticClass())) Error("class " + className + " is not a component class");
    root = CreateComponent(cls, nullptr);
    createdRoot = true;
    FState->CreatedRoot = root;
  }
  FRoot = root;
  FLookupRoot = root;
  // A read that fails leaves nothing it created and no component marked as loading.
  TScopeExit undo([&]() noexcept {
    for (const TState::TEntry& e : FState->Read) {
      if (!e.Loaded()) continue;
      e.Component()->SetComponentStateFlag(csReading, false);
      e.Component()->SetComponentStateFlag(csLoading, false);
    }
    FreeCreated();
    if (createdRoot) delete root;
  });
  root->SetComponentStateFlag(csLoading, true);
  root->SetComponentStateFlag(csReading, true);
  if (!root->ComponentState().Contains(csDesigning)) {
    // Another loaded root may already carry this name: number this one.
    std::string unique = name;
    for (int n = 1; FindGlobalComponent(unique) && FindGlobalComponent(unique) != root; ++n)
      unique = name + "_" + std::to_string(n);
    try {
      root->SetName(unique);
    } catch (const EComponentError& e) {
      Error(e.Message());
    }
  }
  FState->Add(root, nullptr, false, true);
  FOwner = root;
  root->ReadState(*this);
  FixupReferences();
  undo.Release();

  for (const TState::TEntry& e : FState->Read)
    if (e.Loaded()) e.Component()->SetComponentStateFlag(csReading, false);
  auto read = std::move(FState->Read);
  FState->Clear();
  for (const TState::TEntry& e : read)
    if (e.Loaded()) e.Component()->Loaded();
  read.clear();
  if (FState->Read.capacity() < read.capacity()) FState->Read = std::move(read);  // its block, for the next read
  return root;
}

// --- TWriter ------------------------------------------------------------------------

// A descendant of the memory stream may write in a way of its own: only the
// memory stream itself is appended to in place.
TWriter::TWriter(TStream& stream)
    : TFiler(stream),
      FMemory(stream.ClassType() == &TMemoryStream::StaticClass() ? static_cast<TMemoryStream*>(&stream) : nullptr) {}

TWriter::~TWriter() = default;

void TWriter::Write(const void* buffer, int64_t count) {
  if (FMemory && FMemory->Append(buffer, count)) return;
  FStream.WriteBuffer(buffer, count);
}

void TWriter::WriteValue(TValueType value) {
  uint8_t b = value;
  Write(&b, 1);
}

void TWriter::WriteShortString(std::string_view s) {
  if (s.size() > 255) throw EWriteError("name too long to write: " + std::string(s.substr(0, 40)) + "...");
  uint8_t n = static_cast<uint8_t>(s.size());
  Write(&n, 1);
  Write(s.data(), n);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteChar(char value) { WriteString(std::string_view(&value, 1)); }

void TWriter::WriteInteger(int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(vaInt8);
    int8_t v = static_cast<int8_t>(value);
    Write(&v, 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(vaInt16);
    int16_t v = static_cast<int16_t>(value);
    Write(&v, 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(vaInt32);
    int32_t v = static_cast<int32_t>(value);
    Write(&v, 4);
  } else {
    WriteValue(vaInt64);
    Write(&value, 8);
  }
}

void TWriter::WriteFloat(long double value) {
  WriteValue(vaExtended);
  uint8_t b[10];
  ExtendedToBytes(value, b);
  Write(b, 10);
}

void TWriter::WriteSingle(float value) {
  WriteValue(vaSingle);
  Write(&value, 4);
}

void TWriter::WriteCurrency(const Currency& value) {
  WriteValue(vaCurrency);
  Write(&value.Value, 8);
}

void TWriter::WriteDate(double value) {
  WriteValue(vaDate);
  Write(&value, 8);
}

void TWriter::WriteString(std::string_view value) {
  bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    WriteValue(vaUTF8String);
  } else if (value.size() <= 255) {
    WriteValue(vaString);
    uint8_t n = static_cast<uint8_t>(value.size());
    Write(&n, 1);
    Write(value.data(), n);
    return;
  } else {
    WriteValue(vaLString);
  }
  int32_t n = static_cast<int32_t>(value.size());
  Write(&n, 4);
  Write(value.data(), n);
}

void TWriter::WriteWideString(const std::wstring& value) {
  WriteValue(vaWString);
  int32_t n = static_cast<int32_t>(value.size());
  Write(&n, 4);
  std::u16string u(value.begin(), value.end());
  Write(u.data(), int64_t(n) * 2);
}

void TWriter::WriteIdent(std::string_view ident) {
  if (SameText(ident, "False")) WriteValue(vaFalse);
  else if (SameText(ident, "True")) WriteValue(vaTrue);
  else if (SameText(ident, "nil")) WriteValue(vaNil);
  else if (SameText(ident, "Null")) WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteShortString(ident);
  }
}

void TWriter::WriteSetNames(const std::vector<std::string>& names) {
  WriteValue(vaSet);
  for (const std::string& n : names) WriteShortString(n);
  WriteShortString("");
}

void TWriter::WriteVariant(const Variant& value) {
  switch (VarType(value) & varTypeMask) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varBoolean: WriteBoolean(value.AsBoolean()); break;
    case varShortInt: case varByte: case varSmallint: case varWord: case varInteger:
    case varLongWord: case varInt64:
      WriteInteger(value.AsInt64());
      break;
    case varSingle: case varDouble: WriteFloat(value.AsDouble()); break;
    case varCurrency: WriteCurrency(value.AsCurrency()); break;
    case varDate: WriteDate(value.AsDouble()); break;
    case varOleStr: WriteWideString(VarToWideStr(value)); break;
    case varString: WriteString(VarToStr(value)); break;
    default: throw EWriteError("cannot stream a variant of type " + VarTypeAsText(VarType(value)));
  }
}

void TWriter::WriteCollection(TCollection* collection) {
  WriteValue(vaCollection);
  {
    TScopeExit restore([this, saved = FPropPath]() mutable noexcept { FPropPath = std::move(saved); });
    FPropPath.clear();
    for (int i = 0; i < collection->Count(); ++i) {
      if (!collection->Items(i)->IsStored()) continue;
      WriteListBegin();
      WriteProperties(collection->Items(i));
      WriteListEnd();
    }
  }
  WriteListEnd();
}

void TWriter::WritePropName(const std::string& name) { WriteShortString(FPropPath + name); }

void TWriter::DefineProperty(const std::string& name, const TReaderProc&, const TWriterProc& writeData,
                             bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  TMemoryStream data;
  writeData(data);
  WriteValue(vaBinary);
  int32_t n = static_cast<int32_t>(data.Size());
  Write(&n, 4);
  Write(data.Memory(), n);
}

std::string TWriter::ReferenceName(TComponent* component) {
  TComponent* root = FLookupRoot ? FLookupRoot : FRoot;
  if (component == root) return component->Name();
  if (component->Owner() == root) return component->Name();
  std::string path = component->Name();
  for (TComponent* o = component->Owner(); o; o = o->Owner()) {
    path = o->Name() + "." + path;
    if (o == root) return path.substr(o->Name().size() + 1);
  }
  return path;
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case tkInteger:
    case tkInt64: {
      int64_t v = prop.GetOrd(instance);
      std::string ident;
      if (prop.Idents && prop.Idents->IntToIdent(v, ident)) {
        WritePropName(prop.Name);
        WriteIdent(ident);
      } else {
        WritePropName(prop.Name);
        WriteInteger(v);
      }
      break;
    }
    case tkChar:
    case tkWChar:
      WritePropName(prop.Name);
      WriteChar(static_cast<char>(prop.GetOrd(instance)));
      break;
    case tkEnumeration:
      WritePropName(prop.Name);
      WriteIdent(prop.TypeInfo->NameOf(prop.GetOrd(instance)));
      break;
    case tkSet: {
      uint64_t bits = static_cast<uint64_t>(prop.GetOrd(instance));
      std::vector<std::string> names;
      for (int v = 0; v < 64; ++v)
        if (bits & (uint64_t(1) << v)) names.push_back(prop.TypeInfo->NameOf(v));
      WritePropName(prop.Name);
      WriteSetNames(names);
      break;
    }
    case tkFloat:
      WritePropName(prop.Name);
      if (prop.FloatType == ftCurr)
        WriteCurrency(Currency::FromExtended(prop.GetFloat(instance)));
      else if (prop.FloatType == ftSingle)
        WriteSingle(static_cast<float>(prop.GetFloat(instance)));
      else
        WriteFloat(prop.GetFloat(instance));
      break;
    case tkString:
    case tkLString:
    case tkWString:
      WritePropName(prop.Name);
      WriteString(prop.GetStr(instance));
      break;
    case tkVariant: {
      Variant v = prop.GetVariant(instance);
      if (VarIsEmpty(v)) break;
      WritePropName(prop.Name);
      WriteVariant(v);
      break;
    }
    case tkMethod: {
      const TEventBase* ev = prop.GetEvent(instance);
      if (ev->IsAssigned() && !ev->MethodName().empty()) {
        WritePropName(prop.Name);
        WriteIdent(ev->MethodName());
      }
      break;
    }
    case tkClass: {
      TObject* obj = prop.GetObject(instance);
      if (!obj) break;
      auto* component = dynamic_cast<TComponent*>(obj);
      if (component && !component->ComponentStyle().Contains(csSubComponent)) {
        // A nameless component cannot be referenced, nor a reference without setter read back;
        // a transient one is not written to be found.
        if (component->Name().empty() || component->ComponentStyle().Contains(csTransient) || !prop.SetObject)
          break;
        WritePropName(prop.Name);
        WriteIdent(ReferenceName(component));
        break;
      }
      if (auto* collection = dynamic_cast<TCollection*>(obj)) {
        if (collection->Count() == 0) break;  // an empty collection is the default
        WritePropName(prop.Name);
        WriteCollection(collection);
        break;
      }
      if (auto* persistent = dynamic_cast<TPersistent*>(obj)) {
        TScopeExit restore([this, saved = FPropPath]() mutable noexcept { FPropPath = std::move(saved); });
        FPropPath += prop.Name + ".";
        WriteProperties(persistent);
      }
      break;
    }
    default:
      break;
  }
}

void TWriter::WriteProperties(TPersistent* instance) {
  for (const TPropInfo* prop : instance->ClassType()->Properties()) {
    if (!prop->IsReadable() || !prop->IsStored(instance)) continue;
    // Sub-objects are always visited: their own properties decide.
    if (prop->Kind != tkClass && (!prop->IsWritable() || prop->IsDefaultValue(instance))) continue;
    WriteProperty(instance, *prop);
  }
  instance->DefineProperties(*this);
}

void TWriter::WriteData(TComponent* instance) {
  {
    TScopeExit restore([this, saved = FPropPath]() mutable noexcept { FPropPath = std::move(saved); });
    FPropPath.clear();
    WriteProperties(instance);
    WriteListEnd();
  }
  std::vector<TComponent*> children;
  instance->GetChildren([&](TComponent* child) { children.push_back(child); }, FRoot);
  for (TComponent* child : children)
    if (!child->ComponentStyle().Contains(csTransient)) WriteComponent(child);
  WriteListEnd();
}

void TWriter::WriteComponent(TComponent* component) {
  component->SetComponentStateFlag(csWriting, true);
  TScopeExit done([component]() noexcept { component->SetComponentStateFlag(csWriting, false); });
  WriteShortString(component->ClassName());
  WriteShortString(component->Name());
  component->WriteState(*this);
}

void TWriter::WriteSignature() { Write(kSignature, 4); }

void TWriter::WriteRootComponent(TComponent* root) { WriteDescendent(root, nullptr); }

void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
  FRoot = root;
  FLookupRoot = root;
  FAncestor = ancestor;
  WriteSignature();
  WriteComponent(root);
}

// --- Convenience --------------------------------------------------------------------

TComponent* ReadComponentBinary(TStream& stream, TComponent* root) {
  TReader reader(stream);
  return reader.ReadRootComponent(root);
}

void WriteComponentBinary(TStream& stream, TComponent* root) {
  TWriter writer(stream);
  writer.WriteRootComponent(root);
}
