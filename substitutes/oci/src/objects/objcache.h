// The object cache: instances of object types laid out as the public
// header states, with their indicator structures, OCIStrings and
// collections; deep copies; and the encoding in which an instance or a
// collection is stored in a column. Every pointer handed out is
// registered, so a stale or foreign pointer is refused, not followed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/oci/ociapi.h"
#include "objects/objtypes.h"

namespace ocisub {

// An OCIString: its text (UTF-8) as the bytes given.
struct StringValue {
  std::string text;
};

// One element of a collection. `data` holds the element as OCICollGetElem
// hands it out: an OCIString* (strings), an OCINumber, an OCIDate, or an
// instance pointer (objects, whose indicator is the instance's), or a
// collection pointer (collections of collections).
struct CollElement {
  alignas(alignof(void*)) unsigned char data[OCI_NUMBER_SIZE + 2] = {};
  OCIInd ind = OCI_IND_NULL;
  bool deleted = false;  // nested tables: an element deleted from the middle
};

struct CollValue {
  const ObjType* type = nullptr;
  std::vector<std::unique_ptr<CollElement>> elements;
  OCIInd ind = OCI_IND_NOTNULL;  // the collection's own indicator
};

// A REF: the table and row of an object in an object table; empty is NULL.
struct RefValue {
  std::string table;  // "OWNER.NAME", empty for a NULL REF
  int64_t row = 0;
  int64_t typeId = 0;
  const void* svc = nullptr;  // the service context it was fetched on: pins read there
};

// An XMLTYPE value: its text and its indicator.
struct XmlValue {
  std::string text;
  OCIInd ind = OCI_IND_NULL;
};

// The cache's lock: every call that reads or changes cached values holds it.
std::recursive_mutex& CacheMutex();

// Instances.
void* NewInstance(const ObjType* type);
// The type and indicator structure of a registered instance; null type when `p` is none.
const ObjType* InstanceType(const void* p, OCIInd** ind = nullptr);
void FreeInstance(void* p);
// Deep copy of values and indicators between instances of one type.
void CopyInstance(const ObjType* type, const void* from, const OCIInd* fromInd, void* to, OCIInd* toInd);
// Every attribute null, the whole object null.
void ClearInstance(const ObjType* type, void* area, OCIInd* ind);

// Strings.
StringValue* NewString();
StringValue* CheckString(const void* p);
void FreeString(StringValue* s);
// Assigns into *slot, allocating a string when the slot is empty.
void AssignString(void** slot, const std::string& text);

// Collections.
CollValue* NewCollection(const ObjType* type);
// Frees what an element of a collection of `c`'s type holds behind its
// pointer (a string, an object or a collection).
void FreeElementValue(const CollValue& c, CollElement& element);
CollValue* CheckCollection(const void* p);
void FreeCollection(CollValue* c);
void CopyCollection(const CollValue& from, CollValue& to);
// Appends a copy of `elem` (as OCICollAppend takes it) with indicator `ind`.
void AppendElement(CollValue& c, const void* elem, const void* ind);
void AssignElement(CollValue& c, size_t index, const void* elem, const void* ind);
// What OCICollGetElem hands out for an element.
void* ElementPointer(const CollValue& c, CollElement& e);
void* ElementIndicator(const CollValue& c, CollElement& e);

// XMLTYPE values.
XmlValue* NewXml();
XmlValue* CheckXml(const void* p);
void FreeXml(XmlValue* x);
// The DOM documents OCIXMLTypeGetDOM hands out: a value of their own.
XmlValue* NewDom();
XmlValue* CheckDom(const void* p);
void FreeDom(XmlValue* d);

// REFs.
RefValue* NewRef();
RefValue* CheckRef(const void* p);
void FreeRef(RefValue* r);

// Where pinned instances came from (their object table and row), by
// instance; under the cache's lock. Freeing an instance drops its entry.
std::unordered_map<const void*, RefValue>& PinnedRows();
// Pinned instances marked for delete: their flush deletes the row.
std::unordered_set<const void*>& RowsMarkedForDelete();

// What the cache keeps of a standalone instance beyond its values: whether
// it is persistent (PinnedRows holds its row) or transient, its pin count
// and its marks. A standalone instance without an entry is a value. Under
// the cache's lock; freeing the instance drops its entry.
struct ObjectMarks {
  bool transient = false;
  int pins = 0;
  bool updated = false;
  bool isNew = false;   // made in an object table: its flush inserts the row
  const void* lockedBy = nullptr;  // the session holding its row locked
};
std::unordered_map<const void*, ObjectMarks>& InstanceMarks();

// An object table pinned for OCIObjectNew: its name ("OWNER.NAME"), the
// type of its rows and the service context it was pinned on.
RefValue* NewPinnedTable(const RefValue& table);
RefValue* CheckPinnedTable(const void* p);
void FreePinnedTable(RefValue* t);

// The REF of a type (OCIObjectGetTypeRef) names no table row: its table is
// this mark and its row the type's object number.
extern const char* const kTypeRefTable;

// The descriptor in the slot of a Lob, DateTime or Interval attribute: made
// with its instance, owned and freed by it (not by an environment). A LOB
// slot starts as an empty LOB; what is written to it is kept with the
// instance and stored with it, and reads back as a read-only value.
void* NewSlotDescriptor(const ObjAttr& a);
void FreeSlotDescriptor(void* p);
// Copies the value of descriptor `from` into slot descriptor `to`: ORA-22275
// for a LOB locator that refers to nothing or to a stored row (whose value
// this cache cannot read), ORA-00932 for a descriptor of another kind. On
// failure `to` keeps its value.
void AssignSlotDescriptor(const ObjAttr& a, const void* from, void* to);

// The stored form of an instance (with its indicator structure) or of a
// collection: bytes that name the type, then the values. Decoding checks
// the type and every length against the bytes present (ORA-21560).
std::string EncodeInstance(const ObjType* type, const void* area, const OCIInd* ind);
std::string EncodeCollection(const CollValue& c);
void DecodeInstance(const ObjType* type, const std::string& bytes, void* area, OCIInd* ind);
void DecodeCollection(const std::string& bytes, CollValue& c);
// The object number of the type a stored value names; 0 when the bytes are
// no stored object.
int64_t StoredTypeId(const std::string& bytes);
// The stored form of a REF: the type, the object table and the row.
std::string EncodeRef(const RefValue& ref);
void DecodeRef(const std::string& bytes, RefValue& ref);
// The type a stored REF names; 0 when the bytes are none.
int64_t StoredRefTypeId(const std::string& bytes);

}  // namespace ocisub
