// The object cache: registered instances, strings, collections and REFs,
// their copies, and their stored form.
#include "objects/objcache.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>

#include "handles/handles.h"
#include "errors/oraerror.h"

namespace ocisub {

namespace {

// Keeps the values that callers hold by raw pointer: object instances, strings, collections, REFs
// and XML values, registered by address so that a pointer is recognised before it is used. An
// instance is a zeroed attribute area laid out by its ObjType plus a separate indicator array;
// members of variable size hang off pointer slots in the area. InitMembers, FreeMembers and
// CopyValues walk the type's attributes to make, release and copy them. Writer and ImageReader
// turn a value into a byte image and back, with both sides visiting the fields in the same order,
// and the Encode and Decode functions add and check a header. One recursive mutex guards the
// registries, because these functions call each other while holding it.
struct InstanceRecord {
  const ObjType* type;
  OCIInd* ind;
};

// Kinds that share a C++ type still have sets of their own: CheckXml does not accept a pointer
// from NewDom, nor CheckRef one from NewPinnedTable.
struct Cache {
  std::unordered_map<const void*, InstanceRecord> instances;
  std::set<const void*> strings, collections, refs, xmls, doms, tables;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // lives as long as the process, like the values callers keep
  return *cache;
}

// Values of one kind handed out to callers: made, checked and freed under
// the cache's lock, known by the set of their kind.
template <class T>
T* Register(std::set<const void*>& kind, T value) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // The unique_ptr owns the value until the set has taken its address, so a failing insert leaks
  // nothing.
  auto made = std::make_unique<T>(std::move(value));
  kind.insert(made.get());
  return made.release();
}

template <class T>
T* Registered(std::set<const void*>& kind, const void* p) {
  if (!p) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // The pointer is looked up by address and not dereferenced, so a foreign one gives null instead
  // of a crash.
  return kind.count(p) ? static_cast<T*>(const_cast<void*>(p)) : nullptr;
}

template <class T>
void Unregister(std::set<const void*>& kind, T* p) {
  if (!p) return;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // An address that is not in the set erases nothing and is not deleted, which makes freeing the
  // same pointer twice in a row harmless.
  if (kind.erase(p)) delete p;
}

unsigned char* At(void* area, ub4 offset) { return static_cast<unsigned char*>(area) + offset; }
const unsigned char* At(const void* area, ub4 offset) { return static_cast<const unsigned char*>(area) + offset; }
// The offset counts bytes, not indicators: with two-byte indicators, byte offset 4 is ind[2].
OCIInd* IndAt(OCIInd* ind, ub4 byteOffset) {
  return reinterpret_cast<OCIInd*>(reinterpret_cast<unsigned char*>(ind) + byteOffset);
}
void*& Slot(void* area, ub4 offset) { return *reinterpret_cast<void**>(At(area, offset)); }
void* SlotValue(const void* area, ub4 offset) { return *reinterpret_cast<void* const*>(At(area, offset)); }

void* Calloc(size_t n) {
  // At least one byte is allocated, so that a type without data still gets an address of its own
  // to be registered under. The zero fill matters too: a null slot means that nothing has been
  // made there yet.
  void* p = std::calloc(n ? n : 1, 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void FillIndicators(const ObjType* type, OCIInd* ind, OCIInd value) {
  // The size is in bytes: 6 bytes of two-byte indicators are 3 entries.
  for (ub4 i = 0; i < type->indicatorSize / sizeof(OCIInd); ++i) ind[i] = value;
}

// Members that live outside the attribute area: made when an instance is.
void InitMembers(const ObjType* type, void* area, OCIInd* ind) {
  // Strings are not made here; their slots stay null until AssignString fills them. Numbers and
  // dates keep their zeroed bytes.
  for (const ObjAttr& a : type->attrs) {
    switch (a.kind) {
      case AttrKind::Object:
        // An inline object lives in the outer area, and its attributes' offsets count from its own
        // start: an attribute at 8 in an object at 16 lies at 24. It has no registry entry of its
        // own.
        if (a.inlineObject) InitMembers(a.objType, At(area, a.offset), IndAt(ind, a.indOffset));
        else {
          // Null like its indicator in this structure.
          void* sub = NewInstance(a.objType);
          // Stored in its slot at once, so that the clean-up in NewInstance finds it if a later
          // member fails.
          Slot(area, a.offset) = sub;
          OCIInd* subInd = nullptr;
          InstanceType(sub, &subInd);
          subInd[0] = OCI_IND_NULL;
        }
        break;
      case AttrKind::Collection: Slot(area, a.offset) = NewCollection(a.objType); break;
      case AttrKind::Ref: Slot(area, a.offset) = NewRef(); break;
      case AttrKind::Lob:
      case AttrKind::DateTime:
      case AttrKind::Interval: Slot(area, a.offset) = NewSlotDescriptor(a); break;
      default: break;
    }
  }
}

void FreeMembers(const ObjType* type, void* area) {
  for (const ObjAttr& a : type->attrs) {
    switch (a.kind) {
      // The check turns an empty or unregistered slot into null, which FreeString ignores. That is
      // why a half-built instance can be released by the same walk.
      case AttrKind::String: FreeString(CheckString(SlotValue(area, a.offset))); break;
      case AttrKind::Object:
        if (a.inlineObject) FreeMembers(a.objType, At(area, a.offset));
        else FreeInstance(SlotValue(area, a.offset));
        break;
      case AttrKind::Collection: FreeCollection(CheckCollection(SlotValue(area, a.offset))); break;
      case AttrKind::Ref: FreeRef(CheckRef(SlotValue(area, a.offset))); break;
      case AttrKind::Lob:
      case AttrKind::DateTime:
      case AttrKind::Interval: FreeSlotDescriptor(SlotValue(area, a.offset)); break;
      // Numbers and dates own nothing and their bytes are no pointer, so the slot reset below must
      // be skipped for them.
      default: continue;
    }
    // A cleared slot cannot be released again by a later walk. An inline object has no slot: the
    // bytes at its offset are its first attribute, which the recursion has dealt with.
    if (!(a.kind == AttrKind::Object && a.inlineObject)) Slot(area, a.offset) = nullptr;
  }
}

void CopyValues(const ObjType* type, const void* from, void* to) {
  for (const ObjAttr& a : type->attrs) {
    switch (a.kind) {
      case AttrKind::String: {
        StringValue* s = CheckString(SlotValue(from, a.offset));
        // A missing source string becomes an empty string in the target, not a null slot; whether
        // the attribute is null is told by the indicators.
        AssignString(&Slot(to, a.offset), s ? s->text : std::string());
        break;
      }
      case AttrKind::Number:
      case AttrKind::Date: std::memmove(At(to, a.offset), At(from, a.offset), a.dataSize); break;
      case AttrKind::Object:
        if (a.inlineObject) {
          CopyValues(a.objType, At(from, a.offset), At(to, a.offset));
        } else {
          OCIInd* fromInd = nullptr;
          OCIInd* toInd = nullptr;
          const void* source = SlotValue(from, a.offset);
          void* target = SlotValue(to, a.offset);
          // Both sides must be registered instances, otherwise the target's object stays as it
          // was. Being separate, the object has indicators of its own, which CopyInstance copies
          // along.
          if (InstanceType(source, &fromInd) && InstanceType(target, &toInd))
            CopyInstance(a.objType, source, fromInd, target, toInd);
        }
        break;
      case AttrKind::Collection: {
        CollValue* source = CheckCollection(SlotValue(from, a.offset));
        CollValue* target = CheckCollection(SlotValue(to, a.offset));
        if (source && target) CopyCollection(*source, *target);
        break;
      }
      case AttrKind::Ref: {
        RefValue* source = CheckRef(SlotValue(from, a.offset));
        RefValue* target = CheckRef(SlotValue(to, a.offset));
        if (source && target) *target = *source;
        break;
      }
      case AttrKind::Lob:
      case AttrKind::DateTime:
      case AttrKind::Interval: AssignSlotDescriptor(a, SlotValue(from, a.offset), SlotValue(to, a.offset)); break;
    }
  }
}

// --- descriptor slots --------------------------------------------------------

Handle* SlotHandle(const ObjAttr& a, const void* p) {
  Handle* h = LookupHandle(p);
  ub4 expected = a.kind == AttrKind::Lob ? OCI_DTYPE_LOB
                 : a.kind == AttrKind::DateTime
                     ? (a.type.code == OraTypeCode::TimestampTz    ? OCI_DTYPE_TIMESTAMP_TZ
                        : a.type.code == OraTypeCode::TimestampLtz ? OCI_DTYPE_TIMESTAMP_LTZ
                                                                   : OCI_DTYPE_TIMESTAMP)
                     : (a.type.code == OraTypeCode::IntervalYm ? OCI_DTYPE_INTERVAL_YM : OCI_DTYPE_INTERVAL_DS);
  // Raises instead of returning null, so the callers may cast the result straight to the class
  // that goes with the attribute's kind.
  if (!h) Raise(a.kind == AttrKind::Lob ? 22275 : 21560, {a.name});
  if (h->type != expected) Raise(932, {a.name, "another descriptor"});
  return h;
}

// The value of a slot's descriptor as the stored form keeps it: the bytes
// or UTF-8 text of a LOB, the stored text of a time stamp, the months or
// nanoseconds of an interval.
std::string DescriptorImage(const ObjAttr& a, const void* p) {
  Handle* h = SlotHandle(a, p);
  if (a.kind == AttrKind::Lob) {
    const auto& lob = *static_cast<const LobHandle*>(h);
    // Row and File locators name a value without holding it, and there is no session here to read
    // it with. Value and Temporary locators carry their data with them.
    if (lob.state == LobHandle::State::Fresh || lob.state == LobHandle::State::Row ||
        lob.state == LobHandle::State::File)
      Raise(22275, {a.name});
    return lob.state == LobHandle::State::Empty ? std::string() : lob.data;
  }
  if (a.kind == AttrKind::DateTime) return static_cast<const DateTimeHandle*>(h)->value.ToStorage(a.type.code);
  const OraInterval& v = static_cast<const IntervalHandle*>(h)->value;
  // The image is the eight raw bytes of one number and does not say which unit it counts.
  // SetDescriptorImage goes by the target's own `yearMonth`, and SlotHandle has made sure that the
  // descriptor is of the attribute's kind.
  int64_t amount = v.yearMonth ? v.months : v.nanos;
  return std::string(reinterpret_cast<const char*>(&amount), sizeof amount);
}

void SetDescriptorImage(const ObjAttr& a, void* p, const std::string& image) {
  Handle* h = SlotHandle(a, p);
  if (a.kind == AttrKind::Lob) {
    auto& lob = *static_cast<LobHandle*>(h);
    // The state becomes Value even for an empty image, and the image is held in the locator
    // itself, without a link to a row.
    lob.state = LobHandle::State::Value;
    lob.binary = a.type.code == OraTypeCode::Blob;
    lob.data = image;
    return;
  }
  if (a.kind == AttrKind::DateTime) {
    OraTimestamp value;
    if (!OraTimestamp::ParseStorage(image, value)) Raise(21560, {"stored object"});
    static_cast<DateTimeHandle*>(h)->value = value;
    return;
  }
  // The size is checked before the copy, which would otherwise read past the end of a short image.
  if (image.size() != sizeof(int64_t)) Raise(21560, {"stored object"});
  int64_t amount = 0;
  std::memcpy(&amount, image.data(), sizeof amount);
  OraInterval& v = static_cast<IntervalHandle*>(h)->value;
  (v.yearMonth ? v.months : v.nanos) = amount;
}

// --- stored form -------------------------------------------------------------

const char kMagic[4] = {'O', 'C', 'X', '1'};

// Builds the stored form by appending raw bytes: numbers in the machine's byte order, no padding
// between fields and no field tags. A change of order or width here must be matched in ImageReader
// and makes images stored earlier unreadable.
class Writer {
public:
  std::string out;
  void Bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  template <class T>
  void Put(T v) {
    Bytes(&v, sizeof v);
  }
  void Text(const StringValue* s) {
    // A leading byte tells a missing string from an empty one: missing is the single byte 0, empty
    // is 1 and a length of 0, and "ab" takes 1 + 4 + 2 = 7 bytes.
    Put<ub1>(s ? 1 : 0);
    if (!s) return;
    Put<ub4>(static_cast<ub4>(s->text.size()));
    Bytes(s->text.data(), s->text.size());
  }
  void Blob(const std::string& bytes) {
    Put<ub4>(static_cast<ub4>(bytes.size()));
    Bytes(bytes.data(), bytes.size());
  }
};

// Walks an image from front to back. It keeps a reference, so the string must outlive the reader.
class ImageReader {
public:
  explicit ImageReader(const std::string& bytes) : FBytes(bytes) {}
  const unsigned char* Take(size_t n) {
    // FAt never passes the size, so the subtraction cannot wrap, whereas FAt + n could for a huge
    // length taken from a damaged image.
    if (n > FBytes.size() - FAt) Raise(21560, {"stored object"});
    const unsigned char* p = reinterpret_cast<const unsigned char*>(FBytes.data()) + FAt;
    FAt += n;
    return p;
  }
  template <class T>
  T Get() {
    T v;
    // Copied rather than read through a cast pointer, as a field may start at any address in the
    // image.
    std::memcpy(&v, Take(sizeof v), sizeof v);
    return v;
  }
  void Text(void** slot) {
    // A missing string leaves the slot alone, which is null in a newly made instance.
    if (!Get<ub1>()) return;
    ub4 n = Get<ub4>();
    const unsigned char* p = Take(n);
    AssignString(slot, std::string(reinterpret_cast<const char*>(p), n));
  }
  std::string Blob() {
    ub4 n = Get<ub4>();
    return std::string(reinterpret_cast<const char*>(Take(n)), n);
  }
  // The decoders ask this at the end, so that an image with bytes left over is refused.
  bool AtEnd() const { return FAt == FBytes.size(); }

private:
  const std::string& FBytes;
  size_t FAt = 0;
};

// Declared ahead because instances and collections contain each other and their functions recurse.
void WriteInstance(Writer& w, const ObjType* type, const void* area, const OCIInd* ind);
void WriteCollection(Writer& w, const CollValue& c);
void ReadInstance(ImageReader& r, const ObjType* type, void* area, OCIInd* ind);
void ReadCollection(ImageReader& r, CollValue& c);

void WriteValues(Writer& w, const ObjType* type, const void* area) {
  for (const ObjAttr& a : type->attrs) {
    switch (a.kind) {
      case AttrKind::String: w.Text(CheckString(SlotValue(area, a.offset))); break;
      case AttrKind::Number:
      case AttrKind::Date: w.Bytes(At(area, a.offset), a.dataSize); break;
      case AttrKind::Object:
        if (a.inlineObject) {
          // Just the values are written: an inline object's indicators are part of the outer
          // array, which WriteInstance has already put out. A separate object goes through
          // WriteInstance and brings its own.
          WriteValues(w, a.objType, At(area, a.offset));
        } else {
          OCIInd* ind = nullptr;
          const void* sub = SlotValue(area, a.offset);
          if (!InstanceType(sub, &ind)) Raise(21560, {"instance"});
          WriteInstance(w, a.objType, sub, ind);
        }
        break;
      case AttrKind::Collection: {
        CollValue* c = CheckCollection(SlotValue(area, a.offset));
        if (!c) Raise(21560, {"collection"});
        WriteCollection(w, *c);
        break;
      }
      case AttrKind::Ref: {
        RefValue* ref = CheckRef(SlotValue(area, a.offset));
        // A missing REF is written as an empty table name and row 0, so the fields stay the same.
        // The type id is left out, since ReadValues takes it from the attribute's type.
        std::string table = ref ? ref->table : std::string();
        w.Put<ub4>(static_cast<ub4>(table.size()));
        w.Bytes(table.data(), table.size());
        w.Put<int64_t>(ref ? ref->row : 0);
        break;
      }
      case AttrKind::Lob:
      case AttrKind::DateTime:
      case AttrKind::Interval: w.Blob(DescriptorImage(a, SlotValue(area, a.offset))); break;
    }
  }
}

// Mirrors WriteValues case by case; the area must come from NewInstance, because separate objects,
// collections and descriptors are filled in place and not made here.
void ReadValues(ImageReader& r, const ObjType* type, void* area) {
  for (const ObjAttr& a : type->attrs) {
    switch (a.kind) {
      case AttrKind::String: r.Text(&Slot(area, a.offset)); break;
      case AttrKind::Number:
      case AttrKind::Date: std::memcpy(At(area, a.offset), r.Take(a.dataSize), a.dataSize); break;
      case AttrKind::Object:
        if (a.inlineObject) {
          ReadValues(r, a.objType, At(area, a.offset));
        } else {
          OCIInd* ind = nullptr;
          void* sub = SlotValue(area, a.offset);
          if (!InstanceType(sub, &ind)) Raise(21560, {"instance"});
          ReadInstance(r, a.objType, sub, ind);
        }
        break;
      case AttrKind::Collection: {
        CollValue* c = CheckCollection(SlotValue(area, a.offset));
        if (!c) Raise(21560, {"collection"});
        ReadCollection(r, *c);
        break;
      }
      case AttrKind::Ref: {
        RefValue* ref = CheckRef(SlotValue(area, a.offset));
        // The fields are read even when the slot holds no REF, because the reader must stand at
        // the next attribute afterwards.
        ub4 n = r.Get<ub4>();
        std::string table(reinterpret_cast<const char*>(r.Take(n)), n);
        int64_t row = r.Get<int64_t>();
        if (ref) {
          ref->table = table;
          ref->row = row;
          ref->typeId = a.objType->id;
        }
        break;
      }
      case AttrKind::Lob:
      case AttrKind::DateTime:
      case AttrKind::Interval: SetDescriptorImage(a, SlotValue(area, a.offset), r.Blob()); break;
    }
  }
}

void WriteInstance(Writer& w, const ObjType* type, const void* area, const OCIInd* ind) {
  // The indicators go first, with no length of their own: the reader takes their size from its
  // type, which the header check has matched by id.
  w.Bytes(ind, type->indicatorSize);
  WriteValues(w, type, area);
}

void ReadInstance(ImageReader& r, const ObjType* type, void* area, OCIInd* ind) {
  std::memcpy(ind, r.Take(type->indicatorSize), type->indicatorSize);
  ReadValues(r, type, area);
}

void WriteCollection(Writer& w, const CollValue& c) {
  const ObjAttr& e = c.type->Element();
  // Deleted elements are counted and written with their flag, so the others keep their index after
  // a round trip.
  w.Put<ub4>(static_cast<ub4>(c.elements.size()));
  for (const auto& element : c.elements) {
    w.Put<ub1>(element->deleted ? 1 : 0);
    w.Put<OCIInd>(element->ind);
    switch (e.kind) {
      case AttrKind::String: w.Text(CheckString(SlotValue(element->data, 0))); break;
      case AttrKind::Number:
      case AttrKind::Date: w.Bytes(element->data, e.dataSize); break;
      case AttrKind::Object: {
        OCIInd* ind = nullptr;
        const void* instance = SlotValue(element->data, 0);
        if (!InstanceType(instance, &ind)) Raise(21560, {"element"});
        WriteInstance(w, e.objType, instance, ind);
        break;
      }
      case AttrKind::Collection: {
        const CollValue* inner = CheckCollection(SlotValue(element->data, 0));
        if (!inner) Raise(21560, {"element"});
        WriteCollection(w, *inner);
        break;
      }
      // Elements of the remaining kinds have no stored form and raise. This holds for
      // CopyCollection as well, which copies by way of the image.
      default: Raise(21560, {"element"});
    }
  }
}

void ReadCollection(ImageReader& r, CollValue& c) {
  const ObjAttr& e = c.type->Element();
  ub4 count = r.Get<ub4>();
  std::vector<std::unique_ptr<CollElement>> old;
  // The collection is emptied before reading and its old elements released. If the image turns out
  // damaged, it is left with the elements read so far, which is why DecodeCollection reads into a
  // scratch collection.
  old.swap(c.elements);
  for (auto& element : old) FreeElementValue(c, *element);
  for (ub4 i = 0; i < count; ++i) {
    auto element = std::make_unique<CollElement>();
    element->deleted = r.Get<ub1>() != 0;
    element->ind = r.Get<OCIInd>();
    switch (e.kind) {
      case AttrKind::String: r.Text(&Slot(element->data, 0)); break;
      case AttrKind::Number:
      case AttrKind::Date: std::memcpy(element->data, r.Take(e.dataSize), e.dataSize); break;
      case AttrKind::Object: {
        void* instance = NewInstance(e.objType);
        Slot(element->data, 0) = instance;
        OCIInd* ind = nullptr;
        InstanceType(instance, &ind);
        // The element joins the collection before its contents are read, so that freeing the
        // collection also releases this instance if reading raises. `continue` then skips the push
        // below, where `element` would be empty.
        c.elements.push_back(std::move(element));
        ReadInstance(r, e.objType, instance, ind);
        continue;
      }
      case AttrKind::Collection: {
        CollValue* inner = NewCollection(e.objType);
        Slot(element->data, 0) = inner;
        // As for objects: owned by the collection first, filled afterwards.
        c.elements.push_back(std::move(element));
        ReadCollection(r, *inner);
        continue;
      }
      default: Raise(21560, {"element"});
    }
    c.elements.push_back(std::move(element));
  }
}

void WriteHeader(Writer& w, const ObjType* type, char kind) {
  // The header takes 4 + 8 + 1 = 13 bytes: magic, type id and kind. StoredTypeId relies on this
  // layout.
  w.Bytes(kMagic, sizeof kMagic);
  w.Put<int64_t>(type->id);
  w.Put<char>(kind);
}

void ReadHeader(ImageReader& r, const ObjType* type, char kind) {
  if (std::memcmp(r.Take(sizeof kMagic), kMagic, sizeof kMagic) != 0) Raise(21560, {"stored object"});
  // An intact image of another type, or a collection where an instance is wanted, is a type
  // mismatch (ORA-00932); a wrong magic is a damaged value (ORA-21560).
  if (r.Get<int64_t>() != type->id || r.Get<char>() != kind) Raise(932, {type->name, "another type"});
}

}  // namespace

std::recursive_mutex& CacheMutex() {
  // Never deleted, so the lock can still be taken while the process shuts down.
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

void* NewInstance(const ObjType* type) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  void* area = Calloc(type->instanceSize);
  auto* ind = static_cast<OCIInd*>(Calloc(type->indicatorSize));
  FillIndicators(type, ind, OCI_IND_NULL);
  // A new instance is itself not null while its attributes are; InitMembers overrides this for the
  // separate objects inside.
  ind[0] = OCI_IND_NOTNULL;
  try {
    // Registered before its members are made, because FreeInstance in the catch block works only
    // on registered instances. Slots not reached yet are still null and are skipped.
    TheCache().instances.emplace(area, InstanceRecord{type, ind});
    InitMembers(type, area, ind);
  } catch (...) {
    FreeInstance(area);
    throw;
  }
  return area;
}

const ObjType* InstanceType(const void* p, OCIInd** ind) {
  if (!p) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  auto it = TheCache().instances.find(p);
  if (it == TheCache().instances.end()) return nullptr;
  // `*ind` is written just when the instance is found, so callers set their pointer to null
  // beforehand.
  if (ind) *ind = it->second.ind;
  return it->second.type;
}

std::unordered_map<const void*, RefValue>& PinnedRows() {
  static auto* rows = new std::unordered_map<const void*, RefValue>;
  return *rows;
}

std::unordered_set<const void*>& RowsMarkedForDelete() {
  static auto* rows = new std::unordered_set<const void*>;
  return *rows;
}

std::unordered_map<const void*, ObjectMarks>& InstanceMarks() {
  static auto* marks = new std::unordered_map<const void*, ObjectMarks>;
  return *marks;
}

const char* const kTypeRefTable = "\x01TYPE";

void FreeInstance(void* p) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // These notes are kept by address, and the allocator may hand the same address out again: a new
  // instance must not inherit a pinned row or a delete mark from the old one.
  PinnedRows().erase(p);
  RowsMarkedForDelete().erase(p);
  InstanceMarks().erase(p);
  auto it = TheCache().instances.find(p);
  if (it == TheCache().instances.end()) return;
  // Copied, because erasing destroys the entry while its type and indicators are still needed. The
  // instance leaves the registry before its members are released.
  InstanceRecord record = it->second;
  TheCache().instances.erase(it);
  FreeMembers(record.type, p);
  std::free(record.ind);
  std::free(p);
}

void CopyInstance(const ObjType* type, const void* from, const OCIInd* fromInd, void* to, OCIInd* toInd) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  if (from == to) return;
  // Values go before indicators: if a member raises, the outer indicators of the target are still
  // the old ones, though attributes copied before it have changed.
  CopyValues(type, from, to);
  if (fromInd && toInd && fromInd != toInd) std::memmove(toInd, fromInd, type->indicatorSize);
}

void ClearInstance(const ObjType* type, void* area, OCIInd* ind) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  FreeMembers(type, area);
  // InitMembers expects an area as Calloc gives it, with zeroed numbers and null slots.
  std::memset(area, 0, type->instanceSize);
  InitMembers(type, area, ind);
  // Entry 0 becomes null too, unlike in NewInstance: a cleared instance is null as a whole. This
  // comes after InitMembers, which leaves the outer array alone.
  FillIndicators(type, ind, OCI_IND_NULL);
}

StringValue* NewString() { return Register(TheCache().strings, StringValue()); }

StringValue* CheckString(const void* p) { return Registered<StringValue>(TheCache().strings, p); }

void FreeString(StringValue* p) { Unregister(TheCache().strings, p); }

void AssignString(void** slot, const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // A string already in the slot is reused, so a pointer to it that a caller has kept stays valid
  // and sees the new text. An unregistered pointer is simply replaced.
  StringValue* s = CheckString(*slot);
  if (!s) {
    s = NewString();
    *slot = s;
  }
  s->text = text;
}

CollValue* NewCollection(const ObjType* type) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  auto c = std::make_unique<CollValue>();
  c->type = type;
  TheCache().collections.insert(c.get());
  return c.release();
}

CollValue* CheckCollection(const void* p) {
  if (!p) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  return TheCache().collections.count(p) ? static_cast<CollValue*>(const_cast<void*>(p)) : nullptr;
}

void FreeCollection(CollValue* c) {
  if (!c) return;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // The registry decides whether there is anything to free. The entry goes before the elements do,
  // so the collection cannot be found any more while it is taken apart.
  if (!TheCache().collections.erase(c)) return;
  for (auto& element : c->elements) FreeElementValue(*c, *element);
  delete c;
}

void FreeElementValue(const CollValue& c, CollElement& element) {
  // Meaningful just for strings, objects and collections, whose data begins with a pointer. For
  // other kinds these bytes are the value itself, and the default case returns without using or
  // clearing them.
  void* held = SlotValue(element.data, 0);
  switch (c.type->Element().kind) {
    case AttrKind::String: FreeString(CheckString(held)); break;
    case AttrKind::Object: FreeInstance(held); break;
    case AttrKind::Collection: FreeCollection(CheckCollection(held)); break;
    default: return;
  }
  Slot(element.data, 0) = nullptr;
}

void CopyCollection(const CollValue& from, CollValue& to) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  if (&from == &to) return;
  // This compares the kind of element, not the type; AssignElement checks the collection's type
  // before it calls.
  if (from.type->Element().kind != to.type->Element().kind) Raise(932, {to.type->name, from.type->name});
  Writer w;
  // Going through the image makes a deep copy, nested objects and collections included. The image
  // is complete before `to` is touched, so an element that cannot be written leaves the target
  // unchanged.
  WriteCollection(w, from);
  ImageReader r(w.out);
  ReadCollection(r, to);
}

void AssignElement(CollValue& c, size_t index, const void* elem, const void* ind) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // Indexes run from 0 to size - 1; appending is left to AppendElement, which makes the element
  // first.
  if (index >= c.elements.size()) Raise(22165, {std::to_string(index), "0", std::to_string(c.elements.size())});
  CollElement& e = *c.elements[index];
  const ObjAttr& a = c.type->Element();
  switch (a.kind) {
    case AttrKind::String: {
      StringValue* s = CheckString(elem);
      // A null `elem` is allowed and stores an empty text; a pointer that is no registered string
      // is an error.
      if (elem && !s) Raise(21560, {"elem"});
      AssignString(&Slot(e.data, 0), s ? s->text : std::string());
      break;
    }
    case AttrKind::Number:
    case AttrKind::Date:
      // Without a value the old bytes stay and just the indicator below changes.
      if (elem) std::memmove(e.data, elem, a.dataSize);
      break;
    case AttrKind::Object: {
      void* target = SlotValue(e.data, 0);
      OCIInd* targetInd = nullptr;
      InstanceType(target, &targetInd);
      OCIInd* sourceInd = nullptr;
      const ObjType* t = InstanceType(elem, &sourceInd);
      // An instance must be of the very element type; the comparison is by ObjType pointer, so
      // these must be shared and not copied.
      if (t && t != a.objType) Raise(932, {a.objType->name, t->name});
      if (t && elem != target) {
        CopyInstance(a.objType, elem, ind ? static_cast<const OCIInd*>(ind) : sourceInd, target, targetInd);
      } else {
        // No value, the element itself, or an unregistered placeholder: only
        // the whole-object indicator changes.
        OCIInd whole = OCI_IND_NULL;
        if (ind) std::memcpy(&whole, ind, sizeof whole);
        targetInd[0] = whole;
      }
      // The whole-object indicator is kept in two places, in the instance and in the element, and
      // they must agree. Returning here skips the general indicator step, which would set the
      // element's copy alone.
      e.ind = targetInd[0];
      e.deleted = false;
      return;
    }
    case AttrKind::Collection: {
      CollValue* target = CheckCollection(SlotValue(e.data, 0));
      const CollValue* source = CheckCollection(elem);
      if (elem && !source) Raise(21560, {"elem"});
      if (source && source->type != a.objType) Raise(932, {a.objType->name, source->type->name});
      if (source && target) CopyCollection(*source, *target);
      break;
    }
    default: Raise(21560, {"elem"});
  }
  // Without an indicator the element counts as not null, even when `elem` was null.
  if (ind) std::memcpy(&e.ind, ind, sizeof e.ind);
  else e.ind = OCI_IND_NOTNULL;
  // Assigning to a deleted element brings it back.
  e.deleted = false;
}

void AppendElement(CollValue& c, const void* elem, const void* ind) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // With a maximum of 3 the third append sees a size of 2 and passes, and the fourth sees 3 and
  // raises ORA-22909. Nested tables have no such limit.
  if (c.type->kind == TypeDefinition::Kind::Varray && static_cast<int64_t>(c.elements.size()) >= c.type->maxElements)
    Raise(22909);
  auto element = std::make_unique<CollElement>();
  const ObjAttr& a = c.type->Element();
  if (a.kind == AttrKind::Object) {
    // AssignElement copies into an object or collection that is already there, so an empty one is
    // made first.
    Slot(element->data, 0) = NewInstance(a.objType);
    OCIInd* targetInd = nullptr;
    InstanceType(SlotValue(element->data, 0), &targetInd);
    FillIndicators(a.objType, targetInd, OCI_IND_NULL);
  } else if (a.kind == AttrKind::Collection) {
    Slot(element->data, 0) = NewCollection(a.objType);
  }
  // AssignElement works by index, so the element is added before it has its value.
  c.elements.push_back(std::move(element));
  try {
    AssignElement(c, c.elements.size() - 1, elem, ind);
  } catch (...) {
    // Takes the unfinished element out again and releases what it holds, so a failed append leaves
    // the collection as it was.
    std::unique_ptr<CollElement> last = std::move(c.elements.back());
    c.elements.pop_back();
    FreeElementValue(c, *last);
    throw;
  }
}

void* ElementPointer(const CollValue& c, CollElement& e) {
  // Objects and collections are handed out as themselves, values by their place.
  AttrKind kind = c.type->Element().kind;
  // For a string the place is the slot, so the caller gets a pointer to the string pointer and not
  // the string itself.
  return kind == AttrKind::Object || kind == AttrKind::Collection ? SlotValue(e.data, 0) : static_cast<void*>(e.data);
}

void* ElementIndicator(const CollValue& c, CollElement& e) {
  // An object element answers with its instance's whole indicator array, whose entry 0 stands for
  // the object; other kinds have the one indicator in the element.
  if (c.type->Element().kind != AttrKind::Object) return &e.ind;
  OCIInd* ind = nullptr;
  InstanceType(SlotValue(e.data, 0), &ind);
  return ind;
}

XmlValue* NewXml() { return Register(TheCache().xmls, XmlValue()); }

XmlValue* CheckXml(const void* p) { return Registered<XmlValue>(TheCache().xmls, p); }

void FreeXml(XmlValue* p) { Unregister(TheCache().xmls, p); }

XmlValue* NewDom() { return Register(TheCache().doms, XmlValue()); }

XmlValue* CheckDom(const void* p) { return Registered<XmlValue>(TheCache().doms, p); }

void FreeDom(XmlValue* p) { Unregister(TheCache().doms, p); }

RefValue* NewPinnedTable(const RefValue& table) { return Register(TheCache().tables, table); }

RefValue* CheckPinnedTable(const void* p) { return Registered<RefValue>(TheCache().tables, p); }

void FreePinnedTable(RefValue* p) { Unregister(TheCache().tables, p); }

RefValue* NewRef() { return Register(TheCache().refs, RefValue()); }

RefValue* CheckRef(const void* p) { return Registered<RefValue>(TheCache().refs, p); }

void FreeRef(RefValue* p) { Unregister(TheCache().refs, p); }

std::string EncodeInstance(const ObjType* type, const void* area, const OCIInd* ind) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  Writer w;
  // The kind letter, 'I' here and 'C' in EncodeCollection, keeps one form from being decoded as
  // the other.
  WriteHeader(w, type, 'I');
  WriteInstance(w, type, area, ind);
  return w.out;
}

std::string EncodeCollection(const CollValue& c) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  Writer w;
  WriteHeader(w, c.type, 'C');
  WriteCollection(w, c);
  return w.out;
}

void DecodeInstance(const ObjType* type, const std::string& bytes, void* area, OCIInd* ind) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // Decoded into a scratch instance first: a damaged value leaves the target as it was.
  void* scratch = NewInstance(type);
  OCIInd* scratchInd = nullptr;
  InstanceType(scratch, &scratchInd);
  try {
    ImageReader r(bytes);
    ReadHeader(r, type, 'I');
    ReadInstance(r, type, scratch, scratchInd);
    if (!r.AtEnd()) Raise(21560, {"stored object"});
    // Reached after the whole image has been read and checked. It copies values into the caller's
    // instance, so the area and its separate members keep their addresses.
    CopyInstance(type, scratch, scratchInd, area, ind);
  } catch (...) {
    FreeInstance(scratch);
    throw;
  }
  FreeInstance(scratch);
}

void DecodeCollection(const std::string& bytes, CollValue& c) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // Scratch first, as in DecodeInstance: ReadCollection empties its target before it knows whether
  // the image is sound.
  CollValue* scratch = NewCollection(c.type);
  try {
    ImageReader r(bytes);
    ReadHeader(r, c.type, 'C');
    ReadCollection(r, *scratch);
    if (!r.AtEnd()) Raise(21560, {"stored collection"});
    CopyCollection(*scratch, c);
  } catch (...) {
    FreeCollection(scratch);
    throw;
  }
  FreeCollection(scratch);
}

namespace {

// Differs from the objects' magic in its third character, so StoredTypeId answers 0 for a stored
// REF and StoredRefTypeId answers 0 for a stored object.
const char kRefMagic[4] = {'O', 'C', 'R', '1'};

}  // namespace

std::string EncodeRef(const RefValue& ref) {
  Writer w;
  // A table name of 2 bytes gives an image of 4 + 8 + 4 + 2 + 8 = 26 bytes.
  w.Bytes(kRefMagic, sizeof kRefMagic);
  w.Put<int64_t>(ref.typeId);
  w.Put<ub4>(static_cast<ub4>(ref.table.size()));
  w.Bytes(ref.table.data(), ref.table.size());
  w.Put<int64_t>(ref.row);
  return w.out;
}

void DecodeRef(const std::string& bytes, RefValue& ref) {
  ImageReader r(bytes);
  if (std::memcmp(r.Take(sizeof kRefMagic), kRefMagic, sizeof kRefMagic) != 0) Raise(21560, {"stored REF"});
  int64_t typeId = r.Get<int64_t>();
  ub4 n = r.Get<ub4>();
  std::string table(reinterpret_cast<const char*>(r.Take(n)), n);
  int64_t row = r.Get<int64_t>();
  if (!r.AtEnd()) Raise(21560, {"stored REF"});
  // Assigned after everything has been read and the end checked, so a damaged image leaves `ref`
  // as it was.
  ref.typeId = typeId;
  ref.table = table;
  ref.row = row;
}

int64_t StoredRefTypeId(const std::string& bytes) {
  // Looks at the first 12 bytes alone, without checking the rest; 0 means that this is no stored
  // REF.
  if (bytes.size() < sizeof kRefMagic + sizeof(int64_t) || std::memcmp(bytes.data(), kRefMagic, sizeof kRefMagic) != 0)
    return 0;
  int64_t id;
  std::memcpy(&id, bytes.data() + sizeof kRefMagic, sizeof id);
  return id;
}

int64_t StoredTypeId(const std::string& bytes) {
  // Asks for 13 bytes, the full header with its kind letter, but does not look at the letter:
  // instances and collections both give their type id.
  if (bytes.size() < sizeof kMagic + sizeof(int64_t) + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return 0;
  int64_t id;
  std::memcpy(&id, bytes.data() + sizeof kMagic, sizeof id);
  return id;
}

void* NewSlotDescriptor(const ObjAttr& a) {
  std::unique_ptr<Handle> h;
  switch (a.kind) {
    case AttrKind::Lob: {
      // The null environment marks a descriptor as belonging to an instance; FreeSlotDescriptor
      // deletes no other.
      auto lob = std::make_unique<LobHandle>(OCI_DTYPE_LOB, nullptr);
      // Empty rather than Fresh, as DescriptorImage refuses a Fresh locator and an instance with
      // an untouched LOB attribute could then not be stored.
      lob->state = LobHandle::State::Empty;
      lob->binary = a.type.code == OraTypeCode::Blob;
      h = std::move(lob);
      break;
    }
    case AttrKind::DateTime: {
      ub4 type = a.type.code == OraTypeCode::TimestampTz    ? OCI_DTYPE_TIMESTAMP_TZ
                 : a.type.code == OraTypeCode::TimestampLtz ? OCI_DTYPE_TIMESTAMP_LTZ
                                                            : OCI_DTYPE_TIMESTAMP;
      h = std::make_unique<DateTimeHandle>(type, nullptr);
      break;
    }
    default:
      h = std::make_unique<IntervalHandle>(
          a.type.code == OraTypeCode::IntervalYm ? OCI_DTYPE_INTERVAL_YM : OCI_DTYPE_INTERVAL_DS, nullptr);
      break;
  }
  // Registered while the unique_ptr still owns it, so it is not leaked if registering throws.
  RegisterHandle(h.get());
  return h.release();
}

void FreeSlotDescriptor(void* p) {
  Handle* h = LookupHandle(p);
  if (!h || h->env) return;  // only the instance's own descriptors
  // Removed from the registry before the delete, so that LookupHandle cannot find a handle that is
  // already gone.
  UnregisterHandle(h);
  delete h;
}

void AssignSlotDescriptor(const ObjAttr& a, const void* from, void* to) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  if (from == to) return;
  Handle* source = LookupHandle(from);
  if (!source) Raise(a.kind == AttrKind::Lob ? 22275 : 21560, {a.name});
  // A BLOB does not go into a CLOB attribute or the other way round. Other descriptor types pass
  // this test and are refused by SlotHandle below.
  if (a.kind == AttrKind::Lob && source->type == OCI_DTYPE_LOB &&
      static_cast<LobHandle*>(source)->binary != (a.type.code == OraTypeCode::Blob))
    Raise(932, {a.type.code == OraTypeCode::Blob ? "BLOB" : "CLOB", "another LOB"});
  if (a.kind == AttrKind::DateTime && (source->type == OCI_DTYPE_TIMESTAMP || source->type == OCI_DTYPE_TIMESTAMP_TZ ||
                                       source->type == OCI_DTYPE_TIMESTAMP_LTZ)) {
    // Any time stamp converts to the attribute's kind, as a bind would.
    static_cast<DateTimeHandle*>(SlotHandle(a, to))->value = static_cast<DateTimeHandle*>(source)->value;
    return;
  }
  // LOBs and intervals are copied by way of their image, and both ends must be of the attribute's
  // own descriptor type. The source image is made first, so a locator on a row or file raises
  // ORA-22275 before the target changes.
  SetDescriptorImage(a, to, DescriptorImage(a, from));
}

}  // namespace ocisub
