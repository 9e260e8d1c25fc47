// Exported: types, the object cache, strings, collections, nested tables,
// REFs, object binds and defines; and the describe of user types.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "api/api_internal.h"
#include "objects/objbind.h"
#include "objects/objcache.h"
#include "objects/objtypes.h"
#include "database/session.h"

using namespace ocisub;

namespace ocisub {

namespace {

// Copies `value` byte by byte, so the caller's place needs no particular alignment. The width
// written is that of T, which is why callers name T instead of letting a literal choose it:
// StoreProperty<ub1>(p, n, 0) writes one byte and sets *n to 1, while a deduced int would write
// four and run past a ub1 of the caller. A null `sizep` just leaves the size unreported.
template <class T>
void StoreProperty(dvoid* attributep, ub4* sizep, T value) {
  std::memcpy(attributep, &value, sizeof value);
  if (sizep) *sizep = sizeof value;
}

// Hands out a pointer to the characters, not a copy, so `text` must outlive the call. That holds
// for the names kept in a type descriptor and for the static empty strings of TypeParamAttribute;
// a temporary passed here would leave the caller with a dangling pointer. The size counts bytes
// without the terminator.
void StoreText(const std::string& text, dvoid* attributep, ub4* sizep) {
  *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(text.c_str());
  if (sizep) *sizep = static_cast<ub4>(text.size());
}

// Null for an unknown handle and for a handle of another kind. The exported calls turn that into
// OCI_INVALID_HANDLE rather than raising an error.
EnvHandle* CheckEnv(const void* env) {
  Handle* h = LookupHandle(env);
  return h && (h->type == OCI_HTYPE_ENV) ? static_cast<EnvHandle*>(h) : nullptr;
}

// The first service context of the environment with a session; null when none.
const void* ConnectedServiceContext(EnvHandle& env) {
  // OCIObjectGetTypeRef comes here with the cache's lock already held, so code that holds
  // `env.mutex` must not wait for the cache's lock, or the two could block each other.
  std::lock_guard<std::mutex> lock(env.mutex);
  for (Handle* h : env.children)
    if (h->type == OCI_HTYPE_SVCCTX) {
      auto* svc = static_cast<SvcCtxHandle*>(h);
      // Both levels are tested: a service context may have a session handle attached that is not
      // logged on yet.
      if (svc->session && svc->session->session) return svc;
    }
  return nullptr;
}

// The frame of a call on the object cache: the error handle's guard, the
// environment checked, the cache locked.
template <class Body>
sword CacheCall(const OCIEnv* env, OCIError* err, Body&& body) {
  // The lock is taken inside the lambda, so a Raise in `body` releases it while unwinding. `body`
  // runs with the cache locked from start to end and therefore must not take a session's mutex:
  // the calls that need both take the session's mutex first and the cache's lock second. Such
  // calls, OCIObjectPin for one, use Guarded directly and lock by hand.
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    return body();
  });
}

// Tells two failures apart: a pointer that is no service context raises ORA-21560 naming "svc", a
// service context without a logged-on session raises ORA-03114. The reference stays the handle's,
// so callers lock the session's Mutex() before working with it.
Session& ServiceSession(const OCISvcCtx* svchp) {
  SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
  if (!svc) Raise(21560, {"svc"});
  if (!svc->session || !svc->session->session) Raise(3114);
  return *svc->session->session;
}

// `argument` is the name of the exported call's parameter, which goes into the error text, so each
// caller passes the name its own caller knows.
CollValue& Collection(const void* p, const char* argument) {
  CollValue* c = CheckCollection(p);
  if (!c) Raise(21560, {argument});
  return *c;
}

// A collection iterator: the collection it walks and its place in it
// (-1 before the first element). Live iterators are kept to check the
// pointers callers pass; all of it under the cache's lock.
struct IterState {
  // Kept as the caller's pointer and checked again through Collection on each step, since the
  // iterator does not keep the collection alive.
  const OCIColl* coll = nullptr;
  // An index into the stored elements, deleted ones included. It changes when a step finds an
  // element or OCIIterInit starts over.
  sb4 position = -1;
};

// Holds the iterators made by OCIIterCreate and not yet given to OCIIterDelete. The set does not
// own them: whoever erases an entry must delete the object too.
std::set<IterState*>& LiveIterators() {
  static std::set<IterState*> live;
  return live;
}

// The pointer is looked up by address before it is read, so an iterator already deleted, or a
// pointer to something else, raises ORA-21560 instead of being followed.
IterState& Iterator(const void* p) {
  auto* it = static_cast<IterState*>(const_cast<void*>(p));
  if (!p || !LiveIterators().count(it)) Raise(21560, {"itr"});
  return *it;
}

// The next existing element from `from` in steps of `step` (deleted
// elements of a nested table are skipped); -1 when there is none.
sb4 NextExisting(const CollValue& c, sb4 from, int step) {
  // The sign test comes before the cast to size_t, which would turn -1 into a huge index. With
  // three elements of which index 1 is deleted, going forward from 0 passes 1 and gives 2; going
  // forward from 2 reaches 3 and gives -1. `from` itself may lie just outside: -1 going forward,
  // the size going back.
  for (sb4 i = from + step; i >= 0 && static_cast<size_t>(i) < c.elements.size(); i += step)
    if (!c.elements[static_cast<size_t>(i)]->deleted) return i;
  return -1;
}

// Moves `it` one existing element on (step 1) or back (-1); `edge` says
// whether there was none, and then the place stays.
sword StepIterator(OCIIter* itr, dvoid** elem, dvoid** elemind, boolean* edge, int step) {
  // Shared by OCIIterNext and OCIIterPrev. Iterator and collection are both checked anew, because
  // either may have been freed since the last step.
  IterState& it = Iterator(itr);
  CollValue& c = Collection(it.coll, "itr");
  if (!elem || !edge) Raise(21560, {!elem ? "elem" : step > 0 ? "eoc" : "boc"});
  // A step back from before the first element starts behind the last one. On a fresh iterator over
  // four elements the start is 4 and the step lands on 3; without this it would start at -1 and
  // report the beginning at once.
  sb4 start = step < 0 && it.position < 0 ? static_cast<sb4>(c.elements.size()) : it.position;
  sb4 next = NextExisting(c, start, step);
  *edge = next < 0;
  // Reaching the edge is a success, told through `edge` alone: `elem` and `elemind` keep what the
  // caller had in them. As the place stays too, an iterator that ran off the end still stands on
  // its last element, and a step back from there gives the one before it.
  if (next < 0) return OCI_SUCCESS;
  it.position = next;
  CollElement& e = *c.elements[static_cast<size_t>(next)];
  *elem = ElementPointer(c, e);
  if (elemind) *elemind = ElementIndicator(c, e);
  return OCI_SUCCESS;
}

// Refuses a varray, for the calls that work with deleted elements. OCITableDelete marks elements
// through here, so a varray does not get holes that way.
CollValue& NestedTable(const void* p) {
  CollValue& c = Collection(p, "tbl");
  if (c.type->kind != TypeDefinition::Kind::Table) Raise(21560, {"tbl"});
  return c;
}

// The attribute `names` lead to, walking embedded objects; the value and
// indicator places are those of the attribute inside `area` and `ind`.
struct AttrPlace {
  // The attribute the last name leads to.
  const ObjAttr* attr = nullptr;
  // The attribute's slot, not always its value: for a string, a collection, a REF or an object
  // that is not inline the slot holds a pointer to the value.
  unsigned char* value = nullptr;
  OCIInd* ind = nullptr;
  // Set when an object on the way to the attribute is null. The attribute's own null state is not
  // counted here; OCIObjectGetAttr combines the two.
  bool parentNull = false;
};

// Each round resolves one name in the current type, then moves `type`, `area` and `ind` into the
// object found, so they must change together. For the names ADDRESS and CITY the first round finds
// the slot of ADDRESS and enters its object, the second finds CITY there and stops. An indicator
// structure given by the caller serves until the path enters an object that is not inline, which
// brings its own.
AttrPlace FindAttr(const ObjType* type, void* area, OCIInd* ind, const OraText** names, const ub4* lengths,
                   ub4 count) {
  if (!names || count == 0) Raise(21560, {"names"});
  AttrPlace place;
  for (ub4 i = 0; i < count; ++i) {
    if (!names[i]) Raise(21560, {"names"});
    // A missing length array, or a length of 0, means the name ends at its terminator.
    std::string name = lengths && lengths[i] ? std::string(reinterpret_cast<const char*>(names[i]), lengths[i])
                                             : std::string(reinterpret_cast<const char*>(names[i]));
    // The upper-case form is tried first, as unquoted names are stored that way: "salary" finds
    // SALARY. The exact spelling is the second try and reaches names created in quotes with small
    // letters. Where both exist, the upper-case one wins.
    const ObjAttr* a = type->Find(ToUpperAscii(name));
    if (!a) a = type->Find(name);
    if (!a) Raise(22303, {type->name, name});  // no such attribute
    // The first entry of an object's indicator structure says whether the object as a whole is
    // null.
    if (ind[0] == OCI_IND_NULL) place.parentNull = true;
    place.attr = a;
    place.value = static_cast<unsigned char*>(area) + a->offset;
    // `indOffset` counts bytes, not indicators, hence the step through unsigned char.
    place.ind = reinterpret_cast<OCIInd*>(reinterpret_cast<unsigned char*>(ind) + a->indOffset);
    // The last name stops here, so it may be of any kind and its own null state does not reach
    // `parentNull`. The names before it must be objects, or there is nothing to walk into.
    if (i + 1 == count) break;
    if (*place.ind == OCI_IND_NULL) place.parentNull = true;
    if (a->kind != AttrKind::Object) Raise(21560, {"names"});
    type = a->objType;
    if (a->inlineObject) {
      area = place.value;
      ind = place.ind;
    } else {
      // The slot of an object that is not inline holds a pointer to a separate instance.
      // InstanceType checks that pointer and replaces `ind` with the instance's own indicator
      // structure; keeping the parent's would apply the next `indOffset` to the wrong structure.
      area = *reinterpret_cast<void**>(place.value);
      if (!InstanceType(area, &ind)) Raise(21560, {"instance"});
    }
  }
  return place;
}

// `ind` may be null when the caller needs just the check; otherwise it receives the instance's own
// indicator structure.
const ObjType* InstanceOrRaise(const void* instance, OCIInd** ind) {
  const ObjType* type = InstanceType(instance, ind);
  if (!type) Raise(21560, {"instance"});
  return type;
}

// The attribute of OCIObjectGetAttr and OCIObjectSetAttr: the instance, its
// indicator structure (or the one given), the type checked against `tdo`.
AttrPlace PlaceOf(void* instance, void* nullStruct, OCIType* tdo, const OraText** names, const ub4* lengths,
                  ub4 count) {
  OCIInd* ind = nullptr;
  const ObjType* type = InstanceOrRaise(instance, &ind);
  // Descriptors are compared by address, so `tdo` has to be the very one the instance was made
  // from. A null `tdo` skips the check.
  if (tdo && CheckType(tdo) != type) Raise(21560, {"tdo"});
  if (nullStruct) ind = static_cast<OCIInd*>(nullStruct);
  return FindAttr(type, instance, ind, names, lengths, count);
}

// --- describe -------------------------------------------------------------------

ParamHandle* NewTypeParam(DescribeHandle& describe, ub1 ptype, const ObjType* type, int attr) {
  // `attr` is the index into the type's attributes that TypeParamAttribute reads later, or -1 for
  // a parameter that stands for the whole type or for a list. The parameter is entered in
  // `describe.params` in every case, also when it hangs below another one.
  auto* p = static_cast<ParamHandle*>(AllocateHandle(describe.env, OCI_DTYPE_PARAM));
  p->ptype = ptype;
  p->described = true;
  p->objType = type;
  p->typeAttr = attr;
  describe.params.push_back(p);
  return p;
}

// The size a describe reports, which for strings, numbers and dates is not taken from the
// attribute's slot: a string slot holds a pointer, so the declared size is given instead.
ub4 DataSizeOf(const ObjAttr& a) {
  switch (a.kind) {
    case AttrKind::String: return static_cast<ub4>(a.type.size);
    case AttrKind::Number: return OCI_NUMBER_SIZE;
    case AttrKind::Date: return 7;
    default: return a.dataSize;
  }
}

}  // namespace

// Builds the parameter tree that TypeParamAttribute answers from. An object type gets a top
// parameter, a list below it and one parameter per attribute in the list; a collection gets a top
// parameter with a single one for its element. An unknown type returns false before `wanted` is
// looked at, so ORA-24372 is raised just for a type that exists but was asked for as something
// else.
bool DescribeType(Session& session, DescribeHandle& describe, const std::string& owner, const std::string& name,
                  ub1 wanted) {
  const ObjType* type = LoadType(session, owner, name);
  if (!type) return false;
  if (wanted != OCI_PTYPE_UNK && wanted != OCI_PTYPE_TYPE) Raise(24372);
  ParamHandle* top = NewTypeParam(describe, OCI_PTYPE_TYPE, type, -1);
  top->objectName = type->name;
  top->objectSchema = type->owner;
  top->objectId = static_cast<ub4>(type->id);
  top->column.name = type->name;
  if (type->IsCollection()) {
    // Index 0 is right because a collection's descriptor keeps the description of its element as
    // its first attribute.
    top->list = NewTypeParam(describe, OCI_PTYPE_TYPE_COLL, type, 0);
  } else {
    // The list has no type of its own, so TypeParamAttribute returns false for it.
    top->list = NewTypeParam(describe, OCI_PTYPE_LIST, nullptr, -1);
    for (size_t i = 0; i < type->attrs.size(); ++i) {
      ParamHandle* a = NewTypeParam(describe, OCI_PTYPE_TYPE_ATTR, type, static_cast<int>(i));
      a->column.name = type->attrs[i].name;
      // Positions count from 1: the attribute at index 0 has position 1.
      a->position = static_cast<ub4>(i + 1);
      top->list->elements.push_back(a);
    }
  }
  // Set last, so an error while the tree is built leaves the former `top` in place.
  describe.top = top;
  return true;
}

namespace {

// The REF of a type's descriptor (OCI_ATTR_REF_TDO), one per type for the
// life of the library, as a client keeps it to pin the type with
// OCITypeByRef.
OCIRef* TypeDescriptorRef(const ObjType& type) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  static std::map<int64_t, RefValue*> refs;
  // A reference to the map's entry, so the assignment below is kept for the next call. A type seen
  // for the first time gets a null entry, which the next line fills.
  RefValue*& ref = refs[type.id];
  // The caller can free this REF with OCIObjectFree like any other. CheckRef notices that, and a
  // new one is made instead of handing out the old pointer.
  if (!ref || !CheckRef(ref)) {
    ref = NewRef();
    // The reserved table name is what tells a type's REF from a row's: OCIObjectPin and
    // OCITypeByRef look for it and take `row` as the type's id. No connection is stored, so
    // RowSession picks one when the REF is used.
    ref->table = kTypeRefTable;
    ref->row = type.id;
    ref->typeId = type.id;
  }
  return reinterpret_cast<OCIRef*>(ref);
}

}  // namespace

// Answers one attribute of a parameter built by DescribeType. False means the parameter has no
// such attribute, and then nothing has been written. The caller's place must fit the width named
// in each StoreProperty, as no size is checked.
bool TypeParamAttribute(const ParamHandle& p, ub4 attrtype, dvoid* attributep, ub4* sizep) {
  const ObjType* type = static_cast<const ObjType*>(p.objType);
  if (!type) return false;
  // Static because StoreText gives the caller a pointer into it.
  static const std::string none;
  if (p.ptype == OCI_PTYPE_TYPE) {
    switch (attrtype) {
      // A type made by CREATE TYPE: no built-in or system type, no
      // subtype (UNDER is refused), no methods, instantiable.
      case OCI_ATTR_REF_TDO: StoreProperty<OCIRef*>(attributep, sizep, TypeDescriptorRef(*type)); return true;
      case OCI_ATTR_IS_PREDEFINED_TYPE:
      case OCI_ATTR_IS_SUBTYPE:
      case OCI_ATTR_IS_SYSTEM_TYPE:
      case OCI_ATTR_IS_SYSTEM_GENERATED_TYPE:
      case OCI_ATTR_IS_TRANSIENT_TYPE:
      case OCI_ATTR_IS_INCOMPLETE_TYPE: StoreProperty<ub1>(attributep, sizep, 0); return true;
      case OCI_ATTR_IS_INSTANTIABLE_TYPE: StoreProperty<ub1>(attributep, sizep, 1); return true;
      case OCI_ATTR_NUM_TYPE_METHODS: StoreProperty<ub4>(attributep, sizep, 0); return true;
      case OCI_ATTR_SUPERTYPE_NAME:
      case OCI_ATTR_SUPERTYPE_SCHEMA_NAME: StoreText(none, attributep, sizep); return true;
      case OCI_ATTR_TYPECODE: StoreProperty<OCITypeCode>(attributep, sizep, type->TypeCode()); return true;
      case OCI_ATTR_IS_FINAL_TYPE: StoreProperty<ub1>(attributep, sizep, type->final ? 1 : 0); return true;
      case OCI_ATTR_NUM_TYPE_ATTRS:
        // A collection reports 0 although its descriptor holds one attribute, since that one
        // describes the element and is reached through OCI_ATTR_COLLECTION_ELEMENT.
        StoreProperty<ub2>(attributep, sizep, static_cast<ub2>(type->IsCollection() ? 0 : type->attrs.size()));
        return true;
      case OCI_ATTR_LIST_TYPE_ATTRS:
        // `p.list` has two meanings: the list of attributes for an object type, the element's
        // parameter for a collection. The kind is therefore checked here and under
        // OCI_ATTR_COLLECTION_ELEMENT, so that neither is handed out as the other.
        if (type->IsCollection()) return false;
        StoreProperty<void*>(attributep, sizep, p.list);
        return true;
      case OCI_ATTR_COLLECTION_TYPECODE:
        if (!type->IsCollection()) return false;
        StoreProperty<OCITypeCode>(attributep, sizep, type->kind == TypeDefinition::Kind::Varray ? OCI_TYPECODE_VARRAY
                                                                                          : OCI_TYPECODE_TABLE);
        return true;
      case OCI_ATTR_COLLECTION_ELEMENT:
        if (!type->IsCollection()) return false;
        StoreProperty<void*>(attributep, sizep, p.list);
        return true;
      case OCI_ATTR_NUM_ELEMS:
        if (!type->IsCollection()) return false;
        StoreProperty<ub4>(attributep, sizep, static_cast<ub4>(type->maxElements));
        return true;
      case OCI_ATTR_NAME: StoreText(type->name, attributep, sizep); return true;
      case OCI_ATTR_SCHEMA_NAME: StoreText(type->owner, attributep, sizep); return true;
      case OCI_ATTR_OBJ_NAME: StoreText(type->name, attributep, sizep); return true;
      case OCI_ATTR_OBJ_SCHEMA: StoreText(type->owner, attributep, sizep); return true;
      case OCI_ATTR_PTYPE: StoreProperty<ub1>(attributep, sizep, p.ptype); return true;
    }
    return false;
  }
  if (p.ptype != OCI_PTYPE_TYPE_ATTR && p.ptype != OCI_PTYPE_TYPE_COLL) return false;
  // The index is in range because DescribeType gives attribute parameters their loop index and
  // element parameters 0; the parameters made with -1 have left the function above.
  const ObjAttr& a = type->attrs[static_cast<size_t>(p.typeAttr)];
  static const std::string empty;
  switch (attrtype) {
    // An attribute of an object or collection type (or a REF to one): the
    // REF of that type's descriptor.
    case OCI_ATTR_REF_TDO:
      if (!a.objType) return false;
      StoreProperty<OCIRef*>(attributep, sizep, TypeDescriptorRef(*a.objType));
      return true;
    case OCI_ATTR_PTYPE: StoreProperty<ub1>(attributep, sizep, p.ptype); return true;
    case OCI_ATTR_NAME:
      // A collection's element has no name.
      StoreText(p.ptype == OCI_PTYPE_TYPE_COLL ? empty : a.name, attributep, sizep);
      return true;
    case OCI_ATTR_DATA_SIZE: StoreProperty<ub2>(attributep, sizep, static_cast<ub2>(DataSizeOf(a))); return true;
    case OCI_ATTR_DATA_TYPE: StoreProperty<ub2>(attributep, sizep, a.oraType); return true;
    case OCI_ATTR_TYPECODE: StoreProperty<OCITypeCode>(attributep, sizep, a.typeCode); return true;
    case OCI_ATTR_PRECISION:
      StoreProperty<ub1>(attributep, sizep, static_cast<ub1>(a.kind == AttrKind::Number ? a.type.precision : 0));
      return true;
    case OCI_ATTR_SCALE:
      // A stored scale of -127 is given as 0, as are the scales of attributes that are not
      // numbers. Others pass through with their sign: NUMBER(10,2) gives 2 and NUMBER(10,-3) gives
      // -3.
      StoreProperty<sb1>(attributep, sizep,
                 static_cast<sb1>(a.kind == AttrKind::Number && a.type.scale != -127 ? a.type.scale : 0));
      return true;
    case OCI_ATTR_SCHEMA_NAME: StoreText(a.objType ? a.objType->owner : empty, attributep, sizep); return true;
    case OCI_ATTR_TYPE_NAME: StoreText(a.objType ? a.objType->name : empty, attributep, sizep); return true;
    case OCI_ATTR_NUM_ELEMS: StoreProperty<ub4>(attributep, sizep, static_cast<ub4>(type->maxElements)); return true;
    case OCI_ATTR_POSITION: StoreProperty<ub4>(attributep, sizep, p.position); return true;
  }
  return false;
}

// --- binds and defines ----------------------------------------------------------

namespace {

// The caller's instance pointer of row `row`: an array of pointers, or
// pointers spread over the caller's rows (OCIBind/DefineArrayOfStruct).
void*& InstancePlace(void** values, ub4 skip, ub4 row) {
  // Without a skip the places are neighbouring pointers: with 8-byte pointers row 3 lies 24 bytes
  // in. With a skip of 40, the size of the caller's row structure, row 3 lies 120 bytes in. The
  // result is a reference so that WriteObjectDefine can put a new instance there.
  size_t step = skip ? skip : sizeof(void*);
  return *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(values) + step * row);
}

}  // namespace

// Turns the caller's object of one row into the value bound to the statement. REFs, collections
// and objects become their encoded bytes, XML becomes text, and a default Value stands for NULL.
// WriteObjectDefine reads the same forms back, so the two must change together.
Value ReadObjectBind(const BindHandle& b, ub4 row) {
  // Held to the end, since the instance must not be freed by another thread while it is being
  // encoded.
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  Value v;
  ExternalSlot slot = b.Slot(row);
  if (slot.indicator && *slot.indicator < 0) return v;  // NULL needs no type
  if (b.dty == SQLT_REF) {
    if (!b.objectValues) Raise(21560, {"OCIBindObject"});
    void* place = InstancePlace(b.objectValues, b.valueSkip, row);
    RefValue* ref = CheckRef(place);
    // A null pointer binds NULL, but a pointer to something that is no REF is an error. A REF that
    // names no table is a null REF and binds NULL as well.
    if (place && !ref) Raise(21560, {"pgvpp"});
    if (!ref || ref->table.empty()) return v;
    v.kind = Value::Blob;
    v.s = EncodeRef(*ref);
    return v;
  }
  const ObjType* type = CheckType(b.objectType);
  // Raised when the statement runs and not at the bind, because the place and type arrive through
  // a separate OCIBindObject call that may not have been made.
  if (!type || !b.objectValues) Raise(21560, {"OCIBindObject"});
  void* instance = InstancePlace(b.objectValues, b.valueSkip, row);
  if (!instance) return v;
  const OCIInd* ind = b.objectIndicators ? static_cast<const OCIInd*>(b.objectIndicators[row]) : nullptr;
  if (type->IsXml()) {
    XmlValue* x = CheckXml(instance);
    if (!x) Raise(21560, {"pgvpp"});
    // The caller's indicator wins; without one the value's own indicator decides. Collections and
    // objects below follow the same rule.
    if ((ind ? *ind : x->ind) == OCI_IND_NULL) return v;
    v.kind = Value::Text;
    v.s = x->text;
    return v;
  }
  if (type->IsCollection()) {
    CollValue& c = Collection(instance, "pgvpp");
    // The instance must be of exactly the bound type, compared by descriptor address. The error
    // names the type bound first and the type found second.
    if (c.type != type) Raise(932, {type->name, c.type->name});
    if ((ind ? *ind : c.ind) == OCI_IND_NULL) return v;
    v.s = EncodeCollection(c);
  } else {
    OCIInd* own = nullptr;
    const ObjType* actual = InstanceOrRaise(instance, &own);
    if (actual != type) Raise(932, {type->name, actual->name});
    if (!ind) ind = own;
    // The first indicator covers the object as a whole. Null attributes inside an object that is
    // not null are left to EncodeInstance, which gets the full structure.
    if (ind[0] == OCI_IND_NULL) return v;
    v.s = EncodeInstance(type, instance, ind);
  }
  v.kind = Value::Blob;
  return v;
}

// Puts one fetched cell into the caller's object place. An instance of the right kind already
// there is filled again, so a caller fetching in a loop keeps its pointer; anything else is
// replaced by a new instance, whose pointer is stored in the place.
void WriteObjectDefine(DefineHandle& d, const CellView& cell, const OraType& column, ub4 row) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  bool isNull = cell.kind == 5 /* SQLITE_NULL */;
  // A null pointer must not be given to the std::string constructor, so a cell without data is
  // read from an empty literal.
  std::string bytes = isNull ? std::string() : std::string(cell.p ? cell.p : "", cell.n);
  if (column.IsRef() && d.dty == SQLT_REF) {
    if (!d.objectValues) Raise(21560, {"OCIDefineObject"});
    void*& place = InstancePlace(d.objectValues, d.valueSkip, row);
    RefValue* ref = CheckRef(place);
    // Fills the caller's place and the local pointer at once; the place is a reference into the
    // caller's array.
    if (!ref) place = ref = NewRef();
    *ref = RefValue();
    if (!isNull) DecodeRef(bytes, *ref);
    // Remembers the connection the row came from, so that OCIObjectPin later reads the row on the
    // same session.
    ref->svc = d.stmt ? d.stmt->svc : nullptr;
    // A REF has no indicator structure to point to, so the caller gets a null pointer there; its
    // null state goes into the scalar indicator below.
    if (d.objectIndicators) InstancePlace(d.objectIndicators, 0, row) = nullptr;
    ExternalSlot slot = d.Slot(row);
    if (slot.indicator) *slot.indicator = isNull ? -1 : 0;
    return;
  }
  const ObjType* type = CheckType(d.objectType);
  // Reached by REF columns too when the define is not for a REF. An integer define on an object
  // column, for example, raises ORA-00932 with "NUMBER" wanted and "NAMED TYPE" found.
  if (!column.IsObject() || d.dty != SQLT_NTY) {
    // What the define asks for against what the column holds.
    bool number = d.dty == SQLT_INT || d.dty == SQLT_UIN || d.dty == SQLT_FLT || d.dty == SQLT_NUM || d.dty == SQLT_VNU;
    const char* wanted = d.dty == SQLT_NTY ? "NAMED TYPE" : d.dty == SQLT_REF ? "REF" : number ? "NUMBER" : "CHAR";
    Raise(932, {wanted, column.IsRef() ? "REF" : column.IsObject() ? "NAMED TYPE" : "CHAR"});
  }
  if (!type || !d.objectValues) Raise(21560, {"OCIDefineObject"});
  // For an object column the column type's `precision` carries the id of the object type, so it is
  // compared with an id and not with a number of digits.
  if (type->id != column.precision) Raise(932, {type->name, "another type"});
  void*& place = InstancePlace(d.objectValues, d.valueSkip, row);
  OCIInd* indicator = nullptr;
  if (type->IsXml()) {
    XmlValue* x = CheckXml(place);
    if (!x) place = x = NewXml();
    x->text = bytes;
    x->ind = isNull ? OCI_IND_NULL : OCI_IND_NOTNULL;
    indicator = &x->ind;
  } else if (type->IsCollection()) {
    CollValue* c = CheckCollection(place);
    // A collection of another type cannot take these elements, so it is replaced. The old one is
    // not freed here and stays the caller's.
    if (!c || c->type != type) place = c = NewCollection(type);
    if (isNull) {
      c->elements.clear();
      c->ind = OCI_IND_NULL;
    } else {
      DecodeCollection(bytes, *c);
      c->ind = OCI_IND_NOTNULL;
    }
    indicator = &c->ind;
  } else {
    OCIInd* ind = nullptr;
    // Also true for a null place, which has no type. The second InstanceType call is needed
    // because `ind` still belongs to whatever was there before.
    if (InstanceType(place, &ind) != type) {
      place = NewInstance(type);
      InstanceType(place, &ind);
    }
    if (isNull) {
      // A null row clears the reused instance, so values of an earlier row do not stay visible in
      // it.
      ClearInstance(type, place, ind);
    } else {
      DecodeInstance(type, bytes, place, ind);
    }
    indicator = ind;
  }
  // Points into the instance itself, so it is good as long as the instance lives, and must be
  // stored anew for each row because the instance may have been replaced.
  if (d.objectIndicators) d.objectIndicators[row] = indicator;
  ExternalSlot slot = d.Slot(row);
  if (slot.indicator) *slot.indicator = isNull ? -1 : 0;
}

}  // namespace ocisub

namespace {

// The next (step 1) or previous (step -1) existing index after `from`; -1 when none.
sb4 Neighbour(const CollValue& c, sb4 from, int step) {
  // Counts in 64 bits because `from` may be an index straight from the application: 2147483647
  // plus 1 would overflow an sb4, here it is simply past the end and gives -1.
  for (int64_t i = static_cast<int64_t>(from) + step; i >= 0 && i < static_cast<int64_t>(c.elements.size()); i += step)
    if (!c.elements[static_cast<size_t>(i)]->deleted) return static_cast<sb4>(i);
  return -1;
}

// The type and the caller's places of an object bind or define.
template <class H>
sword AttachObject(H& h, const OCIType* type, dvoid** pgvpp, dvoid** indpp) {
  // A REF may be bound without a type, but a type that is given must be a known one. For a named
  // type it is required.
  if (!pgvpp || (h.dty != SQLT_REF && !CheckType(type)) || (type && !CheckType(type)))
    Raise(21560, {!pgvpp ? "pgvpp" : "type"});
  if (h.dty != SQLT_NTY && h.dty != SQLT_REF) Raise(932, {"NAMED TYPE", "CHAR"});
  // Just the addresses are kept. They are read when the statement runs or fetches, so the caller's
  // arrays must still exist then and may be filled after this call.
  h.objectType = type;
  h.objectValues = pgvpp;
  h.objectIndicators = indpp;
  return OCI_SUCCESS;
}

// Checks the table inside the cache's lock and hands it to `body`, so the four walking calls below
// share one frame.
template <class Body>
sword TableWalk(OCIEnv* env, OCIError* err, const OCITable* tbl, Body&& body) {
  return CacheCall(env, err, [&]() -> sword {
    return body(NestedTable(tbl));
  });
}

// --- the cache's persistent objects ------------------------------------------------

// The row of a persistent object; ORA-21560 for an instance that is none.
// Under the cache's lock.
RefValue& PersistentRow(const void* object) {
  // Two failures are told apart: a pointer that is no instance names "instance", an instance
  // without a row names "object". The result refers into the map of pinned rows, so callers copy
  // it before they release the lock.
  InstanceOrRaise(object, nullptr);
  auto it = PinnedRows().find(object);
  if (it == PinnedRows().end()) Raise(21560, {"object"});
  return it->second;
}

// The session a persistent object's row belongs to: the one its REF was
// fetched on, else the environment's first connected one.
Session& RowSession(const OCIEnv* env, RefValue& row) {
  // May change `row.svc`, which is why callers pass their own copy. FlushObject then stores that
  // copy back, and the object keeps the connection found here. Called without the cache's lock, as
  // the caller goes on to take the session's mutex.
  EnvHandle* environment = CheckEnv(env);
  // The fallback applies when the stored handle no longer checks as a service context. One that is
  // still valid but logged off is kept, and ServiceSession raises ORA-03114 for it.
  if (!CheckHandle<SvcCtxHandle>(row.svc, OCI_HTYPE_SVCCTX) && environment) row.svc = ConnectedServiceContext(*environment);
  return ServiceSession(static_cast<const OCISvcCtx*>(row.svc));
}

// Compares the row alone: the connection is ignored, so a REF fetched on one service context
// matches an object pinned through another.
bool SameRow(const RefValue& a, const RefValue& b) { return a.table == b.table && a.row == b.row; }

// The persistent objects of the connection of `svc` (all when null), in
// the order of their tables and rows. Under the cache's lock.
std::vector<void*> ObjectsOf(const void* svc) {
  std::vector<std::pair<RefValue, void*>> found;
  for (const auto& [object, row] : PinnedRows())
    if (!svc || row.svc == svc) found.push_back({row, const_cast<void*>(object)});
  // The map is keyed by address, whose order differs from run to run. Sorting makes a cache-wide
  // flush write its rows in a repeatable order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.table != b.first.table ? a.first.table < b.first.table : a.first.row < b.first.row;
  });
  std::vector<void*> objects;
  for (const auto& f : found) objects.push_back(f.second);
  return objects;
}

// The cached persistent objects that stand for the row `ref` names.
std::vector<void*> ObjectsAt(const RefValue& ref) {
  // There can be several, since OCIObjectPin enters a new instance for a row even when another one
  // already stands for it.
  std::vector<void*> objects;
  for (const auto& [object, row] : PinnedRows())
    if (SameRow(row, ref)) objects.push_back(const_cast<void*>(object));
  return objects;
}

bool MarkedDirty(const void* object) {
  auto it = InstanceMarks().find(object);
  // Looked up with find, because the map's [] would create an entry for an object that was merely
  // asked about.
  bool marked = it != InstanceMarks().end() && (it->second.updated || it->second.isNew);
  return marked || RowsMarkedForDelete().count(object) != 0;
}

void Unmark(const void* object) {
  RowsMarkedForDelete().erase(object);
  // `isNew` is left alone: the object still has no row, so it stays dirty and its next flush
  // inserts it.
  if (auto it = InstanceMarks().find(object); it != InstanceMarks().end()) it->second.updated = false;
}

// Writes a persistent object: a new one as a new row, one marked deleted
// by deleting its row (the instance then stands for none), any other into
// its row; its marks go.
void FlushObject(const OCIEnv* env, void* object) {
  // Works in three steps: copy the row and marks under the cache's lock, write under the session's
  // mutex, then lock the cache again to settle the marks. Holding the cache's lock while waiting
  // for the session would reverse the lock order used here and risk a deadlock. If the write
  // raises, the marks are untouched and the flush can be repeated.
  RefValue row;
  bool deleting = false, inserting = false;
  {
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    InstanceOrRaise(object, nullptr);
    auto it = PinnedRows().find(object);
    if (it == PinnedRows().end()) return;  // a value instance has no row to write
    row = it->second;
    deleting = RowsMarkedForDelete().count(object) != 0;
    inserting = InstanceMarks()[object].isNew;
  }
  Session& session = RowSession(env, row);
  std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
  // An object both new and marked deleted matches none of the three branches: it has no row to
  // delete and none should appear. It still goes through the clean-up below and stops standing for
  // a row.
  if (inserting && !deleting) InsertRow(session, row, object);
  else if (deleting && !inserting) DeleteRow(session, row);
  else if (!deleting) FlushRow(session, row, object);
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // The cache was unlocked during the write, so another thread may have freed the object. Going on
  // would create marks for a pointer that no longer exists.
  if (!InstanceType(object)) return;
  ObjectMarks& marks = InstanceMarks()[object];
  marks.isNew = false;
  marks.updated = false;
  if (deleting) {
    // The instance stays until it is freed, but no longer stands for a row.
    PinnedRows().erase(object);
    RowsMarkedForDelete().erase(object);
  } else {
    // Stores the copy back, because RowSession may have given it another connection.
    PinnedRows()[object] = row;
  }
}

// Reads a persistent object's row into it again; its marks go.
void RefreshObject(const OCIEnv* env, void* object) {
  RefValue row;
  {
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    // A copy, as the reference must not be used once the lock is released.
    row = PersistentRow(object);
    if (InstanceMarks()[object].isNew) Raise(21700);  // no row yet
  }
  Session& session = RowSession(env, row);
  std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
  // The row is read into a separate instance and then copied over, so the application's pointer
  // stays the same. If reading fails, the object keeps its old content and marks.
  void* fresh = PinRow(session, row);
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  OCIInd* freshInd = nullptr;
  OCIInd* ind = nullptr;
  const ObjType* type = InstanceType(fresh, &freshInd);
  // The object may have been freed while the cache was unlocked; its type then no longer matches
  // and nothing is copied.
  if (InstanceType(object, &ind) == type) CopyInstance(type, fresh, freshInd, object, ind);
  // The temporary instance was not entered among the pinned rows, so nothing else refers to it and
  // it must be freed here.
  FreeInstance(fresh);
  Unmark(object);
}

// The failing object's REF for the caller of a cache-wide call.
void ReportFailingRef(OCIRef** ref, const void* object) {
  // The caller may not want the REF, or may pass a place holding none yet, in which case one is
  // made and becomes the caller's to free. An object that stands for no row leaves the place as it
  // was.
  if (!ref) return;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  auto it = PinnedRows().find(object);
  if (it == PinnedRows().end()) return;
  RefValue* target = *ref ? CheckRef(*ref) : nullptr;
  if (!target) {
    target = NewRef();
    *ref = reinterpret_cast<OCIRef*>(target);
  }
  *target = it->second;
}

}  // namespace

extern "C" {

// The descriptor given out is the loaded type itself behind an opaque pointer. Later calls take it
// back through CheckType and compare it by address.
OCIAPI sword OCITypeByName(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, const OraText* schema_name,
                           ub4 s_length, const OraText* type_name, ub4 t_length, const OraText* version_name,
                           ub4 v_length, OCIDuration pin_duration, ub4 get_option, OCIType** tdo) {
  (void)version_name;
  (void)v_length;
  (void)pin_duration;
  (void)get_option;
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    if (!type_name || !t_length || !tdo) Raise(21560, {"type_name"});
    Session& session = ServiceSession(svc);
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    // A null or empty schema means the session's current one. Unlike in OCIObjectPinTable, the
    // names go to LoadType as the caller spelled them.
    std::string schema = schema_name && s_length ? std::string(reinterpret_cast<const char*>(schema_name), s_length)
                                                 : session.Schema();
    std::string name(reinterpret_cast<const char*>(type_name), t_length);
    const ObjType* type = LoadType(session, schema, name);
    if (!type) Raise(4043, {schema + "." + name});
    *tdo = reinterpret_cast<OCIType*>(const_cast<ObjType*>(type));
    return OCI_SUCCESS;
  });
}

// The arguments choose among three ways: `table` makes a persistent object, a string or REF
// typecode a bare value that needs no `tdo`, and anything else an instance of `tdo`, whose own
// typecode must agree with `typecode`.
OCIAPI sword OCIObjectNew(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, OCITypeCode typecode, OCIType* tdo,
                          dvoid* table, OCIDuration duration, boolean value, dvoid** instance) {
  (void)svc;
  (void)duration;
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    if (!instance) Raise(21560, {"instance"});
    if (table) {
      // A new object of an object table: persistent, inserted by its flush.
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      // `table` must come from OCIObjectPinTable, whose entry holds the table's name, its
      // connection and the type of its rows.
      RefValue* rows = CheckPinnedTable(table);
      if (!rows) Raise(21560, {"table"});
      const ObjType* type = CheckType(tdo);
      if (!type || type->id != rows->typeId) Raise(21560, {"tdo"});
      void* object = NewInstance(type);
      // The copy names the table and its connection. There is no row until a flush sees `isNew`
      // and inserts one, which is why refreshing or locking such an object raises ORA-21700.
      PinnedRows()[object] = *rows;
      ObjectMarks& marks = InstanceMarks()[object];
      marks.isNew = true;
      marks.pins = 1;
      *instance = object;
      return OCI_SUCCESS;
    }
    if (typecode == OCI_TYPECODE_VARCHAR || typecode == OCI_TYPECODE_VARCHAR2 || typecode == OCI_TYPECODE_CHAR) {
      *instance = NewString();
      return OCI_SUCCESS;
    }
    if (typecode == OCI_TYPECODE_REF) {
      *instance = NewRef();
      return OCI_SUCCESS;
    }
    const ObjType* type = CheckType(tdo);
    if (!type) Raise(21560, {"tdo"});
    if (typecode != type->TypeCode()) Raise(21560, {"typecode"});
    *instance = type->IsXml()          ? static_cast<void*>(NewXml())
                : type->IsCollection() ? static_cast<void*>(NewCollection(type))
                                       : NewInstance(type);
    // The mark is what lets OCIObjectGetProperty tell a transient object from a value, and
    // OCICacheFree find it. Collections and XML values do not get it.
    if (!value && !type->IsXml() && !type->IsCollection()) {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      InstanceMarks()[*instance].transient = true;
    }
    return OCI_SUCCESS;
  });
}

// The pointer does not tell its kind, so each kind's check is tried in turn, and a pointer known
// to none is refused.
OCIAPI sword OCIObjectFree(OCIEnv* env, OCIError* err, dvoid* instance, ub2 flags) {
  (void)flags;
  return CacheCall(env, err, [&]() -> sword {
    if (InstanceType(instance)) FreeInstance(instance);
    else if (CollValue* c = CheckCollection(instance)) FreeCollection(c);
    else if (StringValue* s = CheckString(instance)) FreeString(s);
    else if (RefValue* r = CheckRef(instance)) FreeRef(r);
    else if (XmlValue* x = CheckXml(instance)) FreeXml(x);
    else if (RefValue* t = CheckPinnedTable(instance)) FreePinnedTable(t);
    else Raise(21560, {"instance"});
    return OCI_SUCCESS;
  });
}

// The result points into the instance, so it is good as long as the instance is. Strings and REFs
// have no indicator of their own and are refused.
OCIAPI sword OCIObjectGetInd(OCIEnv* env, OCIError* err, dvoid* instance, dvoid** null_struct) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    if (!null_struct) Raise(21560, {"null_struct"});
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    OCIInd* ind = nullptr;
    if (InstanceType(instance, &ind)) *null_struct = ind;
    else if (CollValue* c = CheckCollection(instance)) *null_struct = &c->ind;
    else if (XmlValue* x = CheckXml(instance)) *null_struct = &x->ind;
    else Raise(21560, {"instance"});
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectCopy(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, dvoid* source, dvoid* null_source,
                           dvoid* target, dvoid* null_target, OCIType* tdo, OCIDuration duration, ub1 option) {
  (void)svc;
  (void)duration;
  (void)option;
  return CacheCall(env, err, [&]() -> sword {
    const ObjType* type = CheckType(tdo);
    if (!type) Raise(21560, {"tdo"});
    if (type->IsCollection()) {
      CollValue& from = Collection(source, "source");
      CollValue& to = Collection(target, "target");
      CopyCollection(from, to);
      // Set after the elements are copied; the caller's null structure for the source wins over
      // the indicator stored in the collection.
      to.ind = null_source ? *static_cast<const OCIInd*>(null_source) : from.ind;
      return OCI_SUCCESS;
    }
    OCIInd* fromInd = nullptr;
    OCIInd* toInd = nullptr;
    // Both sides must be exactly of type `tdo`, since CopyInstance walks both with that one
    // layout.
    if (InstanceOrRaise(source, &fromInd) != type || InstanceOrRaise(target, &toInd) != type)
      Raise(932, {type->name, "another type"});
    CopyInstance(type, source, null_source ? static_cast<OCIInd*>(null_source) : fromInd, target,
                 null_target ? static_cast<OCIInd*>(null_target) : toInd);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectGetAttr(OCIEnv* env, OCIError* err, dvoid* instance, dvoid* null_struct, OCIType* tdo,
                              const OraText** names, const ub4* lengths, const ub4 name_count, const ub4* indexes,
                              const ub4 index_count, OCIInd* attr_null_status, dvoid** attr_null_struct,
                              dvoid** attr_value, OCIType** attr_tdo) {
  (void)indexes;
  (void)index_count;
  return CacheCall(env, err, [&]() -> sword {
    AttrPlace place = PlaceOf(instance, null_struct, tdo, names, lengths, name_count);
    const ObjAttr& a = *place.attr;
    void* value = place.value;
    OCIInd* attrInd = place.ind;
    // A separate object's slot holds a pointer, so the pointer is followed, and the indicator
    // structure handed out is the object's own. Collections and REFs are followed too. Numbers,
    // dates and strings give the address of the slot; for a string that is the place of an
    // OCIString pointer, not the string.
    if (a.kind == AttrKind::Object && !a.inlineObject) {
      value = *reinterpret_cast<void**>(place.value);
      OCIInd* own = nullptr;
      InstanceType(value, &own);
      if (own) attrInd = own;
    } else if (a.kind == AttrKind::Collection || a.kind == AttrKind::Ref) {
      value = *reinterpret_cast<void**>(place.value);
    }
    // The attribute's indicator in its parent's structure says whether it is null.
    if (attr_null_status) *attr_null_status = place.parentNull ? OCI_IND_NULL : *place.ind;
    if (attr_null_struct) *attr_null_struct = attrInd;
    if (attr_value) *attr_value = value;
    if (attr_tdo) *attr_tdo = reinterpret_cast<OCIType*>(const_cast<ObjType*>(a.objType));
    return OCI_SUCCESS;
  });
}

// Writes value and null status but sets no mark. OCIObjectFlush writes the object regardless,
// whereas OCICacheFlush without a callback passes it over until OCIObjectMarkUpdate is called. A
// null `attr_value` leaves the value and changes the indicator.
OCIAPI sword OCIObjectSetAttr(OCIEnv* env, OCIError* err, dvoid* instance, dvoid* null_struct, OCIType* tdo,
                              const OraText** names, const ub4* lengths, const ub4 name_count, const ub4* indexes,
                              const ub4 index_count, const OCIInd null_status, const dvoid* attr_null_struct,
                              const dvoid* attr_value) {
  (void)indexes;
  (void)index_count;
  return CacheCall(env, err, [&]() -> sword {
    AttrPlace place = PlaceOf(instance, null_struct, tdo, names, lengths, name_count);
    const ObjAttr& a = *place.attr;
    OCIInd* attrInd = place.ind;
    switch (a.kind) {
      case AttrKind::String:
        if (attr_value) {
          StringValue* s = CheckString(attr_value);
          if (!s) Raise(21560, {"attr_value"});
          std::string text = s->text;  // may be the attribute's own string
          AssignString(reinterpret_cast<void**>(place.value), text);
        }
        break;
      case AttrKind::Number:
      case AttrKind::Date:
        // memmove, because the caller may pass the attribute's own address, as OCIObjectGetAttr
        // gives it out.
        if (attr_value) std::memmove(place.value, attr_value, a.dataSize);
        break;
      case AttrKind::Object: {
        void* target = a.inlineObject ? static_cast<void*>(place.value) : *reinterpret_cast<void**>(place.value);
        OCIInd* targetInd = attrInd;
        // A separate object has its own indicator structure, which replaces the parent's entry as
        // the target. For an inline one the parent's entry is already the start of the nested
        // structure.
        if (!a.inlineObject) InstanceType(target, &targetInd);
        if (attr_value) {
          OCIInd* sourceInd = nullptr;
          if (InstanceOrRaise(attr_value, &sourceInd) != a.objType) Raise(932, {a.objType->name, "another type"});
          CopyInstance(a.objType, attr_value,
                       attr_null_struct ? static_cast<const OCIInd*>(attr_null_struct) : sourceInd, target, targetInd);
        } else if (attr_null_struct) {
          // Without a value just the null structure is taken over, so the caller can set the
          // nested attributes' null states in one call.
          std::memmove(targetInd, attr_null_struct, a.objType->indicatorSize);
        }
        // A separate object records its null state twice, in its own structure and in the parent's
        // entry. Both must agree; the parent's is set at the end for every kind. This comes after
        // the copy, which may have brought over the source's state.
        if (!a.inlineObject) targetInd[0] = null_status;
        break;
      }
      case AttrKind::Collection:
        if (attr_value) {
          CollValue& from = Collection(attr_value, "attr_value");
          CopyCollection(from, Collection(*reinterpret_cast<void**>(place.value), "instance"));
        }
        break;
      case AttrKind::Ref:
        if (attr_value) {
          // `attr_value` is the REF itself. Its content is copied into the attribute's own REF, so
          // the caller keeps and frees its own.
          RefValue* from = CheckRef(attr_value);
          RefValue* to = CheckRef(*reinterpret_cast<void**>(place.value));
          if (!from || !to) Raise(21560, {"attr_value"});
          *to = *from;
        }
        break;
      case AttrKind::Lob:
      case AttrKind::DateTime:
      case AttrKind::Interval:
        // The caller's descriptor is copied into the instance's own.
        if (attr_value) AssignSlotDescriptor(a, attr_value, *reinterpret_cast<void**>(place.value));
        break;
    }
    *attrInd = null_status;
    return OCI_SUCCESS;
  });
}

// --- strings -----------------------------------------------------------------

OCIAPI sword OCIStringAssign(OCIEnv* env, OCIError* err, const OCIString* rhs, OCIString** lhs) {
  return CacheCall(env, err, [&]() -> sword {
    StringValue* from = CheckString(rhs);
    // A place holding a null pointer is accepted; any other content must be a known string.
    if (!from || !lhs || (*lhs && !CheckString(*lhs))) Raise(21560, {!from ? "rhs" : "lhs"});
    // Copied first, because `rhs` and `*lhs` may be the same string.
    std::string text = from->text;
    AssignString(reinterpret_cast<void**>(lhs), text);
    return OCI_SUCCESS;
  });
}

// `rhs_len` counts bytes and zero bytes are not treated as an end, which OCIRawAssignBytes relies
// on. A null `rhs` is accepted with length 0.
OCIAPI sword OCIStringAssignText(OCIEnv* env, OCIError* err, const OraText* rhs, ub4 rhs_len, OCIString** lhs) {
  return CacheCall(env, err, [&]() -> sword {
    if (!lhs || (*lhs && !CheckString(*lhs)) || (!rhs && rhs_len)) Raise(21560, {!lhs || *lhs ? "lhs" : "rhs"});
    AssignString(reinterpret_cast<void**>(lhs), std::string(reinterpret_cast<const char*>(rhs), rhs ? rhs_len : 0));
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIStringResize(OCIEnv* env, OCIError* err, ub4 new_size, OCIString** str) {
  return CacheCall(env, err, [&]() -> sword {
    if (!str || (*str && !CheckString(*str))) Raise(21560, {"str"});
    // Size 0 frees the string and clears the caller's pointer, so that it is not used again.
    if (new_size == 0) {
      FreeString(CheckString(*str));
      *str = nullptr;
      return OCI_SUCCESS;
    }
    StringValue* s = CheckString(*str);
    if (!s) *str = reinterpret_cast<OCIString*>(s = NewString());
    // Growing may move the text, after which a pointer from an earlier OCIStringPtr is no longer
    // good.
    s->text.reserve(new_size);
    // One byte of the size is kept for the terminator: with `new_size` 10 a text of 10 bytes is
    // cut to 9, one of 9 stays whole. Size 0 has returned above, so the subtraction cannot wrap.
    if (s->text.size() >= new_size) s->text.resize(new_size - 1);
    return OCI_SUCCESS;
  });
}

// There is no error handle to report through, so a pointer that is no string gives 0, the same as
// an empty string.
OCIAPI ub4 OCIStringSize(OCIEnv* env, const OCIString* vs) {
  (void)env;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  StringValue* s = CheckString(vs);
  return s ? static_cast<ub4>(s->text.size()) : 0;
}

// The text inside the string itself, so it is good until the string is changed or freed.
OCIAPI OraText* OCIStringPtr(OCIEnv* env, const OCIString* vs) {
  (void)env;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  StringValue* s = CheckString(vs);
  return s ? reinterpret_cast<OraText*>(s->text.data()) : nullptr;
}

OCIAPI sword OCIStringAllocSize(OCIEnv* env, OCIError* err, const OCIString* vs, ub4* allocsize) {
  return CacheCall(env, err, [&]() -> sword {
    StringValue* s = CheckString(vs);
    if (!s || !allocsize) Raise(21560, {"vs"});
    *allocsize = static_cast<ub4>(s->text.capacity() + 1);
    return OCI_SUCCESS;
  });
}

// --- RAW values --------------------------------------------------------------

OCIAPI sword OCIRawAssignBytes(OCIEnv* env, OCIError* err, const ub1* rhs, ub4 rhs_len, OCIRaw** lhs) {
  // A RAW is stored as a StringValue, like a string, so the RAW calls pass through to the string
  // ones. The two part where a terminator counts: OCIRawResize and OCIRawAllocSize.
  return OCIStringAssignText(env, err, rhs, rhs_len, reinterpret_cast<OCIString**>(lhs));
}

OCIAPI ub1* OCIRawPtr(OCIEnv* env, const OCIRaw* raw) {
  return OCIStringPtr(env, reinterpret_cast<const OCIString*>(raw));
}

OCIAPI ub4 OCIRawSize(OCIEnv* env, const OCIRaw* raw) {
  return OCIStringSize(env, reinterpret_cast<const OCIString*>(raw));
}

// --- collections ---------------------------------------------------------------

OCIAPI sword OCICollSize(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4* size) {
  // Counts deleted elements of a nested table as well; OCITableSize leaves them out.
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = Collection(coll, "coll");
    if (!size) Raise(21560, {"size"});
    *size = static_cast<sb4>(c.elements.size());
    return OCI_SUCCESS;
  });
}

OCIAPI sb4 OCICollMax(OCIEnv* env, const OCIColl* coll) {
  (void)env;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  CollValue* c = CheckCollection(coll);
  // A nested table has no limit and gives 0, as does a pointer that is no collection.
  return c && c->type->kind == TypeDefinition::Kind::Varray ? static_cast<sb4>(c->type->maxElements) : 0;
}

OCIAPI sword OCICollGetElem(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4 index, boolean* exists,
                            dvoid** elem, dvoid** elemind) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = Collection(coll, "coll");
    if (!exists || !elem) Raise(21560, {!exists ? "exists" : "elem"});
    // An index out of range or a deleted element is no error: the call succeeds with `exists` 0
    // and null pointers.
    bool present = index >= 0 && static_cast<size_t>(index) < c.elements.size() &&
                   !c.elements[static_cast<size_t>(index)]->deleted;
    *exists = present ? 1 : 0;
    *elem = present ? ElementPointer(c, *c.elements[static_cast<size_t>(index)]) : nullptr;
    if (elemind) *elemind = present ? ElementIndicator(c, *c.elements[static_cast<size_t>(index)]) : nullptr;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICollAssignElem(OCIEnv* env, OCIError* err, sb4 index, const dvoid* elem, const dvoid* elemind,
                               OCIColl* coll) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = Collection(coll, "coll");
    // The error carries the index and the valid range: index 3 in a collection of three gives 3, 0
    // and 2. An element cannot be added this way; OCICollAppend does that.
    if (index < 0 || static_cast<size_t>(index) >= c.elements.size())
      Raise(22165, {std::to_string(index), "0", std::to_string(static_cast<int64_t>(c.elements.size()) - 1)});
    AssignElement(c, static_cast<size_t>(index), elem, elemind);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICollAssign(OCIEnv* env, OCIError* err, const OCIColl* rhs, OCIColl* lhs) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& from = Collection(rhs, "rhs");
    CollValue& to = Collection(lhs, "lhs");
    // Checked before anything is copied, so a source too long for the varray leaves the target as
    // it was. The count includes deleted elements.
    if (to.type->kind == TypeDefinition::Kind::Varray && static_cast<int64_t>(from.elements.size()) > to.type->maxElements)
      Raise(22909);
    CopyCollection(from, to);
    to.ind = from.ind;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICollAppend(OCIEnv* env, OCIError* err, const dvoid* elem, const dvoid* elemind, OCIColl* coll) {
  return CacheCall(env, err, [&]() -> sword {
    AppendElement(Collection(coll, "coll"), elem, elemind);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICollTrim(OCIEnv* env, OCIError* err, sb4 trim_num, OCIColl* coll) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = Collection(coll, "coll");
    // The limit is the stored size, deleted elements included: trimming 2 from five stored
    // elements leaves indexes 0 to 2, whether or not the trimmed ones were deleted.
    if (trim_num < 0 || static_cast<size_t>(trim_num) > c.elements.size())
      Raise(22165, {std::to_string(trim_num), "0", std::to_string(c.elements.size())});
    for (sb4 i = 0; i < trim_num; ++i) {
      // Taken out of the collection before its value is freed, so the collection does not hold an
      // element whose value is gone. The element itself is destroyed at the end of each round.
      std::unique_ptr<CollElement> last = std::move(c.elements.back());
      c.elements.pop_back();
      FreeElementValue(c, *last);
    }
    return OCI_SUCCESS;
  });
}

// --- nested tables -------------------------------------------------------------

OCIAPI sword OCITableSize(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* size) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = NestedTable(tbl);
    if (!size) Raise(21560, {"size"});
    sb4 n = 0;
    // With four stored elements of which one is deleted this gives 3, and OCICollSize gives 4.
    for (const auto& e : c.elements) n += e->deleted ? 0 : 1;
    *size = n;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITableExists(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4 index, boolean* exists) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = NestedTable(tbl);
    if (!exists) Raise(21560, {"exists"});
    *exists = index >= 0 && static_cast<size_t>(index) < c.elements.size() &&
              !c.elements[static_cast<size_t>(index)]->deleted;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITableDelete(OCIEnv* env, OCIError* err, sb4 index, OCITable* tbl) {
  return CacheCall(env, err, [&]() -> sword {
    CollValue& c = NestedTable(tbl);
    if (index < 0 || static_cast<size_t>(index) >= c.elements.size() || c.elements[static_cast<size_t>(index)]->deleted)
      Raise(22160, {std::to_string(index)});
    // The element is marked and not removed, so the others keep their indexes. Deleting it a
    // second time raises ORA-22160.
    c.elements[static_cast<size_t>(index)]->deleted = true;
    return OCI_SUCCESS;
  });
}


OCIAPI sword OCITableFirst(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* index) {
  return TableWalk(env, err, tbl, [&](CollValue& c) -> sword {
    // Starting from -1 makes index 0 the first candidate. A table that is empty or has nothing but
    // deleted elements raises ORA-22160.
    sb4 first = Neighbour(c, -1, 1);
    if (first < 0) Raise(22160, {"0"});
    if (index) *index = first;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITableLast(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* index) {
  return TableWalk(env, err, tbl, [&](CollValue& c) -> sword {
    // Starts at the size, one past the end, so that the last stored element is the first one
    // looked at.
    sb4 last = Neighbour(c, static_cast<sb4>(c.elements.size()), -1);
    if (last < 0) Raise(22160, {"0"});
    if (index) *index = last;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITableNext(OCIEnv* env, OCIError* err, sb4 index, const OCITable* tbl, sb4* next_index,
                          boolean* exists) {
  return TableWalk(env, err, tbl, [&](CollValue& c) -> sword {
    if (!next_index || !exists) Raise(21560, {"next_index"});
    // An index below -1 is raised to -1, so the walk begins at element 0. Left at -5 the walk
    // would start at -4 and stop at once as out of range.
    sb4 next = Neighbour(c, index < -1 ? -1 : index, 1);
    *exists = next >= 0;
    // When nothing follows, `exists` says so and the caller's index keeps its value.
    if (next >= 0) *next_index = next;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITablePrev(OCIEnv* env, OCIError* err, sb4 index, const OCITable* tbl, sb4* prev_index,
                          boolean* exists) {
  return TableWalk(env, err, tbl, [&](CollValue& c) -> sword {
    if (!prev_index || !exists) Raise(21560, {"prev_index"});
    sb4 size = static_cast<sb4>(c.elements.size());
    // An index past the end is lowered to the size: with four elements, 10 becomes 4 and the walk
    // starts at 3. Without that it would start at 9, out of range, and find nothing.
    sb4 prev = Neighbour(c, index > size ? size : index, -1);
    *exists = prev >= 0;
    if (prev >= 0) *prev_index = prev;
    return OCI_SUCCESS;
  });
}

// --- object binds and defines ---------------------------------------------------

OCIAPI sword OCIBindObject(OCIBind* bindp, OCIError* errhp, const OCIType* type, dvoid** pgvpp, ub4* pvszsp,
                           dvoid** indpp, ub4* indszp) {
  (void)pvszsp;
  (void)indszp;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    // A pointer that is no bind handle returns OCI_INVALID_HANDLE without an error being raised;
    // OCIDefineObject does the same for a define.
    BindHandle* b = CheckHandle<BindHandle>(bindp, OCI_HTYPE_BIND);
    return b ? AttachObject(*b, type, pgvpp, indpp) : OCI_INVALID_HANDLE;
  });
}

OCIAPI sword OCIDefineObject(OCIDefine* defnp, OCIError* errhp, const OCIType* type, dvoid** pgvpp, ub4* pvszsp,
                             dvoid** indpp, ub4* indszp) {
  (void)pvszsp;
  (void)indszp;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    DefineHandle* d = CheckHandle<DefineHandle>(defnp, OCI_HTYPE_DEFINE);
    return d ? AttachObject(*d, type, pgvpp, indpp) : OCI_INVALID_HANDLE;
  });
}

// --- REFs and pinned objects -----------------------------------------------------

OCIAPI boolean OCIRefIsNull(OCIEnv* env, const OCIRef* ref) {
  (void)env;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  RefValue* r = CheckRef(ref);
  // A REF is null when it names no table. A pointer that is no REF counts as null too, as there is
  // no error handle to complain to.
  return !r || r->table.empty();
}

OCIAPI void OCIRefClear(OCIEnv* env, OCIRef* ref) {
  (void)env;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  // Resets the whole REF, its connection included, but keeps the REF itself for the caller to fill
  // again.
  if (RefValue* r = CheckRef(ref)) *r = RefValue();
}

OCIAPI sword OCIRefAssign(OCIEnv* env, OCIError* err, const OCIRef* source, OCIRef** target) {
  return CacheCall(env, err, [&]() -> sword {
    RefValue* from = CheckRef(source);
    if (!from || !target || (*target && !CheckRef(*target))) Raise(21560, {!from ? "source" : "target"});
    // Copied before the target is made or overwritten, so source and target may be the same REF.
    RefValue copy = *from;
    if (!*target) *target = reinterpret_cast<OCIRef*>(NewRef());
    *CheckRef(*target) = copy;
    return OCI_SUCCESS;
  });
}

OCIAPI boolean OCIRefIsEqual(OCIEnv* env, const OCIRef* x, const OCIRef* y) {
  (void)env;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  RefValue* a = CheckRef(x);
  RefValue* b = CheckRef(y);
  // The connection is left out: REFs to one row are equal even when fetched on different service
  // contexts.
  return a && b && a->table == b->table && a->row == b->row && a->typeId == b->typeId;
}

OCIAPI sword OCIRefToHex(OCIEnv* env, OCIError* err, const OCIRef* ref, OraText* hex, ub4* hex_length) {
  return CacheCall(env, err, [&]() -> sword {
    RefValue* r = CheckRef(ref);
    if (!r || !hex_length) Raise(21560, {!r ? "ref" : "hex_length"});
    // A null REF gives no bytes and so a length of 0.
    std::string bytes = r->table.empty() ? std::string() : EncodeRef(*r);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
      // The upper four bits go first, then the lower four: byte 0x4F becomes "4F".
      text += digits[c >> 4];
      text += digits[c & 15];
    }
    // `hex_length` is the buffer's size on the way in and the text's length on the way out; no
    // terminator is written or counted. The text must fit whole, and `hex` may be null just when
    // there is no text.
    if (text.size() > *hex_length || (!hex && !text.empty())) Raise(21560, {"hex_length"});
    if (!text.empty()) std::memcpy(hex, text.data(), text.size());
    *hex_length = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectPin(OCIEnv* env, OCIError* err, OCIRef* object_ref, dvoid* corhdl, ub4 pin_option,
                          OCIDuration pin_duration, ub4 lock_option, dvoid** object) {
  (void)corhdl;
  (void)pin_option;
  (void)pin_duration;
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    // A copy, because the cache is unlocked before the session's mutex is taken and the caller's
    // REF could change or be freed in between.
    RefValue ref;
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      RefValue* r = CheckRef(object_ref);
      if (!r || !object) Raise(21560, {!r ? "object_ref" : "object"});
      if (r->table.empty()) Raise(21560, {"object_ref"});
      ref = *r;
    }
    // A REF that came inside an object pins on the environment's session.
    Session& session = RowSession(env, ref);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    // Gives out the type descriptor and makes no entry among the pinned rows or marks, so the
    // calls for persistent objects do not apply to it.
    if (ref.table == kTypeRefTable) {
      // A type's REF pins the type.
      const ObjType* type = LoadTypeById(session, ref.row);
      if (!type) Raise(21700);
      *object = const_cast<ObjType*>(type);
      return OCI_SUCCESS;
    }
    // The write transaction starts before the row is read, so the instance shows the row as it is
    // under the lock and not as it was before waiting for it.
    if (lock_option == OCI_LOCK_X || lock_option == OCI_LOCK_X_NOWAIT)
      session.BeginWrite(lock_option == OCI_LOCK_X_NOWAIT ? LockWait{LockWait::NoWait} : LockWait{});
    void* instance = PinRow(session, ref);
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    PinnedRows()[instance] = ref;
    ObjectMarks& marks = InstanceMarks()[instance];
    marks.pins = 1;
    // Records the session that locked the row; OCIObjectIsLocked compares it later.
    if (lock_option == OCI_LOCK_X || lock_option == OCI_LOCK_X_NOWAIT) marks.lockedBy = &session;
    *object = instance;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectUnpin(OCIEnv* env, OCIError* err, dvoid* object) {
  return CacheCall(env, err, [&]() -> sword {
    // A pinned table has no pin count, so unpinning one succeeds and changes nothing.
    if (CheckPinnedTable(object)) return OCI_SUCCESS;
    InstanceOrRaise(object, nullptr);
    // The count stops at 0, so unpinning too often does no harm. Reaching 0 frees nothing here;
    // that is left to OCIObjectFree and OCICacheFree.
    if (auto it = InstanceMarks().find(object); it != InstanceMarks().end() && it->second.pins > 0) --it->second.pins;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectPinCountReset(OCIEnv* env, OCIError* err, dvoid* object) {
  return CacheCall(env, err, [&]() -> sword {
    InstanceOrRaise(object, nullptr);
    if (auto it = InstanceMarks().find(object); it != InstanceMarks().end()) it->second.pins = 0;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectMarkUpdate(OCIEnv* env, OCIError* err, dvoid* object) {
  return CacheCall(env, err, [&]() -> sword {
    InstanceOrRaise(object, nullptr);
    // Accepts an instance that is no row as well. The mark shows in OCIObjectIsDirty, but
    // FlushObject has nothing to write for it.
    InstanceMarks()[object].updated = true;
    return OCI_SUCCESS;
  });
}

// A persistent object is written whether marked or not: callers that
// change attributes and flush need no mark.
OCIAPI sword OCIObjectFlush(OCIEnv* env, OCIError* err, dvoid* object) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    FlushObject(env, object);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectMarkDelete(OCIEnv* env, OCIError* err, dvoid* object) {
  return CacheCall(env, err, [&]() -> sword {
    InstanceOrRaise(object, nullptr);
    // Only an object of an object table can be deleted.
    if (PinnedRows().find(object) == PinnedRows().end()) Raise(21560, {"object"});
    // The row is deleted by the next flush, not here, so OCIObjectUnmark can still take this back.
    RowsMarkedForDelete().insert(object);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectGetObjectRef(OCIEnv* env, OCIError* err, dvoid* object, OCIRef* object_ref) {
  return CacheCall(env, err, [&]() -> sword {
    InstanceOrRaise(object, nullptr);
    // Fills a REF the caller already has and makes none; one comes from OCIObjectNew with the REF
    // typecode.
    RefValue* target = CheckRef(object_ref);
    if (!target) Raise(21560, {"object_ref"});
    auto it = PinnedRows().find(object);
    if (it == PinnedRows().end()) Raise(21700);  // a value instance is no row
    *target = it->second;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectMarkDeleteByRef(OCIEnv* env, OCIError* err, OCIRef* object_ref) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    RefValue ref;
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      RefValue* r = CheckRef(object_ref);
      // A type's REF is refused as well: its `row` is a type's id and would point at no row.
      if (!r || r->table.empty() || r->table == kTypeRefTable) Raise(21560, {"object_ref"});
      ref = *r;
      std::vector<void*> cached = ObjectsAt(ref);
      // Several instances may stand for the row, and all of them are marked. Returning here also
      // means that no connection is needed when the row is cached.
      for (void* object : cached) RowsMarkedForDelete().insert(object);
      if (!cached.empty()) return OCI_SUCCESS;
    }
    // Not in the cache: loaded, unpinned, marked.
    Session& session = RowSession(env, ref);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    void* instance = PinRow(session, ref);
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    // The instance has to be entered here, because a cache-wide flush walks the pinned rows and
    // would otherwise not come across the delete mark.
    PinnedRows()[instance] = ref;
    InstanceMarks()[instance];
    RowsMarkedForDelete().insert(instance);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectUnmark(OCIEnv* env, OCIError* err, dvoid* object) {
  return CacheCall(env, err, [&]() -> sword {
    InstanceOrRaise(object, nullptr);
    Unmark(object);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectUnmarkByRef(OCIEnv* env, OCIError* err, OCIRef* ref) {
  return CacheCall(env, err, [&]() -> sword {
    RefValue* r = CheckRef(ref);
    if (!r || r->table.empty()) Raise(21560, {"ref"});
    // A row that is not cached has no marks, so the call then succeeds without doing anything.
    for (void* object : ObjectsAt(*r)) Unmark(object);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectIsDirty(OCIEnv* env, OCIError* err, dvoid* ins, boolean* dirty) {
  return CacheCall(env, err, [&]() -> sword {
    InstanceOrRaise(ins, nullptr);
    if (!dirty) Raise(21560, {"dirty"});
    *dirty = MarkedDirty(ins) ? 1 : 0;
    return OCI_SUCCESS;
  });
}

// A persistent object exists while its row does and it is not marked
// deleted; transient objects and values always exist.
OCIAPI sword OCIObjectExists(OCIEnv* env, OCIError* err, dvoid* ins, boolean* exist) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    if (!exist) Raise(21560, {"exist"});
    RefValue row;
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      InstanceOrRaise(ins, nullptr);
      auto it = PinnedRows().find(ins);
      // Answered from the cache alone, so no connection is needed. A new object counts as existing
      // although its row is not written yet.
      if (it == PinnedRows().end() || InstanceMarks()[ins].isNew) {
        *exist = 1;
        return OCI_SUCCESS;
      }
      if (RowsMarkedForDelete().count(ins)) {
        *exist = 0;
        return OCI_SUCCESS;
      }
      row = it->second;
    }
    Session& session = RowSession(env, row);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    *exist = RowExists(session, row) ? 1 : 0;
    return OCI_SUCCESS;
  });
}

// A row stays locked until the session's transaction ends.
OCIAPI sword OCIObjectLock(OCIEnv* env, OCIError* err, dvoid* object) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    RefValue row;
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      row = PersistentRow(object);
      if (InstanceMarks()[object].isNew) Raise(21700);
    }
    Session& session = RowSession(env, row);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    // The lock is taken before the row is looked for; the other way round the row could vanish
    // between the check and the lock.
    session.BeginWrite();
    if (!RowExists(session, row)) Raise(21700);
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    // The object may have been freed while the cache was unlocked, and a mark must not be made for
    // it then.
    if (InstanceType(object)) InstanceMarks()[object].lockedBy = &session;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectIsLocked(OCIEnv* env, OCIError* err, dvoid* ins, boolean* lock) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    if (!lock) Raise(21560, {"lock"});
    RefValue row;
    const void* lockedBy = nullptr;
    {
      std::lock_guard<std::recursive_mutex> cacheLock(CacheMutex());
      InstanceOrRaise(ins, nullptr);
      auto it = PinnedRows().find(ins);
      auto marks = InstanceMarks().find(ins);
      // Used as an address to compare with and not followed, since that session may be gone by
      // now.
      if (marks != InstanceMarks().end()) lockedBy = marks->second.lockedBy;
      if (it == PinnedRows().end() || !lockedBy) {
        *lock = 0;
        return OCI_SUCCESS;
      }
      row = it->second;
    }
    Session& session = RowSession(env, row);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    *lock = lockedBy == &session && session.InWriteTransaction() ? 1 : 0;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectRefresh(OCIEnv* env, OCIError* err, dvoid* object) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    RefreshObject(env, object);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectGetProperty(OCIEnv* envh, OCIError* errh, const dvoid* obj, OCIObjectPropId propertyId,
                                  dvoid* property, ub4* size) {
  return CacheCall(envh, errh, [&]() -> sword {
    InstanceOrRaise(obj, nullptr);
    if (!property) Raise(21560, {"property"});
    auto row = PinnedRows().find(obj);
    bool persistent = row != PinnedRows().end();
    ObjectMarks marks;
    // An instance without an entry is judged by default marks, and asking does not create an
    // entry.
    if (auto it = InstanceMarks().find(obj); it != InstanceMarks().end()) marks = it->second;
    // The schema or table of a persistent object's table: text with its length in *size.
    auto text = [&](bool schema) {
      // An object that is no row has no table, so ORA-21603 is raised as for an unknown property.
      if (!persistent || !size) Raise(21603, {std::to_string(propertyId)});
      const std::string& table = row->second.table;
      // The table is stored as schema and name with a dot between: SCOTT.EMP gives SCOTT for the
      // schema and EMP for the table. Without a dot both would give the whole text, since npos
      // plus 1 wraps to 0.
      size_t dot = table.find('.');
      std::string part = schema ? table.substr(0, dot) : table.substr(dot + 1);
      // `size` is the buffer's size on the way in and the length on the way out. Nothing is cut,
      // and no terminator is written.
      if (*size < part.size()) Raise(21560, {"size"});
      std::memcpy(property, part.data(), part.size());
      *size = static_cast<ub4>(part.size());
    };
    switch (propertyId) {
      case OCI_OBJECTPROP_LIFETIME:
        StoreProperty<OCIObjectLifetime>(property, size, persistent         ? OCI_OBJECT_PERSISTENT
                                                 : marks.transient ? OCI_OBJECT_TRANSIENT
                                                                   : OCI_OBJECT_VALUE);
        return OCI_SUCCESS;
      case OCI_OBJECTPROP_SCHEMA: text(true); return OCI_SUCCESS;
      case OCI_OBJECTPROP_TABLE: text(false); return OCI_SUCCESS;
      case OCI_OBJECTPROP_PIN_DURATION:
      // The durations passed to the allocating and pinning calls are not kept, so the answer is
      // the same for all instances.
      case OCI_OBJECTPROP_ALLOC_DURATION: StoreProperty<OCIDuration>(property, size, OCI_DURATION_SESSION); return OCI_SUCCESS;
      case OCI_OBJECTPROP_LOCK:
        StoreProperty<OCILockOpt>(property, size, marks.lockedBy ? OCI_LOCK_X : OCI_LOCK_NONE);
        return OCI_SUCCESS;
      case OCI_OBJECTPROP_MARKSTATUS: {
        // The marks are independent bits: an object made from a table and then marked updated
        // reports both new and updated.
        OCIObjectMarkStatus status = 0;
        if (marks.isNew) status |= OCI_OBJECT_NEW;
        if (RowsMarkedForDelete().count(obj)) status |= OCI_OBJECT_DELETED;
        if (marks.updated) status |= OCI_OBJECT_UPDATED;
        StoreProperty<OCIObjectMarkStatus>(property, size, status);
        return OCI_SUCCESS;
      }
      case OCI_OBJECTPROP_VIEW: StoreProperty<boolean>(property, size, 0); return OCI_SUCCESS;
      default: Raise(21603, {std::to_string(propertyId)});
    }
  });
}

OCIAPI sword OCIObjectGetTypeRef(OCIEnv* env, OCIError* err, dvoid* instance, OCIRef* type_ref) {
  return CacheCall(env, err, [&]() -> sword {
    const ObjType* type = InstanceOrRaise(instance, nullptr);
    RefValue* target = CheckRef(type_ref);
    if (!target) Raise(21560, {"type_ref"});
    target->table = kTypeRefTable;
    target->row = type->id;
    target->typeId = type->id;
    // CacheCall has checked `env`, so the result of CheckEnv can be used directly. With no
    // connected service context this stores null, and the connection is looked for again when the
    // REF is used.
    target->svc = ConnectedServiceContext(*CheckEnv(env));
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITypeByRef(OCIEnv* env, OCIError* err, const OCIRef* type_ref, OCIDuration pin_duration,
                          OCITypeGetOpt get_option, OCIType** tdo) {
  (void)pin_duration;
  (void)get_option;
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    RefValue ref;
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      RefValue* r = CheckRef(type_ref);
      // Refuses the REF of a row, whose `row` would be taken for a type's id below.
      if (!r || r->table != kTypeRefTable || !tdo) Raise(21560, {!tdo ? "tdo" : "type_ref"});
      ref = *r;
    }
    Session& session = RowSession(env, ref);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    const ObjType* type = LoadTypeById(session, ref.row);
    if (!type) Raise(21700);  // the type was dropped
    *tdo = reinterpret_cast<OCIType*>(const_cast<ObjType*>(type));
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIObjectPinTable(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, const OraText* schema_name,
                               ub4 s_n_length, const OraText* object_name, ub4 o_n_length, const OCIRef* scope_obj_ref,
                               OCIDuration pin_duration, dvoid** object) {
  (void)scope_obj_ref;
  (void)pin_duration;
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    if (!object_name || !o_n_length || !object) Raise(21560, {!object ? "object" : "object_name"});
    Session& session = ServiceSession(svc);
    std::lock_guard<std::recursive_mutex> sessionLock(session.Mutex());
    // Given names are folded to upper case, so a table created in quotes with small letters is not
    // found this way. The session's own schema is used as it stands.
    std::string schema = schema_name && s_n_length
                             ? ToUpperAscii(std::string(reinterpret_cast<const char*>(schema_name), s_n_length))
                             : session.Schema();
    std::string name = ToUpperAscii(std::string(reinterpret_cast<const char*>(object_name), o_n_length));
    std::optional<TableRef> table = FindTable(session, schema, name);
    if (!table || !table->isTable) Raise(4043, {schema + "." + name});
    RefValue rows;
    // These three fields are what objects made from the table inherit: OCIObjectNew copies them as
    // the new object's row, and its flush then knows the table and the connection.
    rows.table = table->sqliteName;
    rows.typeId = ObjectTableType(session, table->objectId);
    rows.svc = svc;
    if (!rows.typeId) Raise(21560, {"object_name"});  // a relational table holds no objects
    *object = NewPinnedTable(rows);
    return OCI_SUCCESS;
  });
}

// --- the cache as a whole ---------------------------------------------------------

OCIAPI sword OCICacheFlush(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, dvoid* context,
                           OCIRef* (*get)(dvoid* context, ub1* last), OCIRef** ref) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    std::vector<void*> objects;
    if (get) {
      // The callback sets `last` together with the final REF, so that REF is still handled and the
      // callback runs at least once. It is called before the lock is taken in each round and may
      // use the object calls itself.
      for (ub1 last = 0; !last;) {
        OCIRef* named = get(context, &last);
        std::lock_guard<std::recursive_mutex> lock(CacheMutex());
        RefValue* r = CheckRef(named);
        if (!r) Raise(21560, {"get"});
        // Objects named by the callback are flushed whether marked or not; without a callback just
        // the dirty ones are. If a deleted object is named twice, the second flush finds no row
        // for it and returns.
        for (void* object : ObjectsAt(*r)) objects.push_back(object);
      }
    } else {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      for (void* object : ObjectsOf(svc))
        if (MarkedDirty(object)) objects.push_back(object);
    }
    // Stops at the first failure: objects before it are written and have lost their marks, those
    // after it keep theirs. The REF is reported before the error goes on to the guard.
    for (void* object : objects) {
      try {
        FlushObject(env, object);
      } catch (const OraError&) {
        ReportFailingRef(ref, object);
        throw;
      }
    }
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICacheRefresh(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, OCIRefreshOpt option, dvoid* context,
                             OCIRef* (*get)(dvoid* context), OCIRef** ref) {
  (void)option;
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!CheckEnv(env)) return OCI_INVALID_HANDLE;
    std::vector<void*> objects;
    // The caller's callback runs without the cache's lock.
    std::vector<OCIRef*> named;
    // This callback ends by returning null, unlike the one of OCICacheFlush, which sets a flag
    // along with its last REF.
    if (get)
      while (OCIRef* ref = get(context)) named.push_back(ref);
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      if (get) {
        for (OCIRef* ref : named) {
          RefValue* r = CheckRef(ref);
          if (!r) Raise(21560, {"get"});
          for (void* object : ObjectsAt(*r)) objects.push_back(object);
        }
      } else {
        // New objects have no row to read and are left out; RefreshObject would raise ORA-21700
        // and end the whole call. One named by the callback does raise it.
        for (void* object : ObjectsOf(svc))
          if (!InstanceMarks()[object].isNew) objects.push_back(object);
      }
    }
    for (void* object : objects) {
      try {
        RefreshObject(env, object);
      } catch (const OraError&) {
        ReportFailingRef(ref, object);
        throw;
      }
    }
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICacheUnmark(OCIEnv* env, OCIError* err, const OCISvcCtx* svc) {
  return CacheCall(env, err, [&]() -> sword {
    for (void* object : ObjectsOf(svc)) Unmark(object);
    // ObjectsOf lists persistent objects, so without a connection the update marks of values and
    // transient objects are cleared here as well.
    if (!svc)
      for (auto& [object, marks] : InstanceMarks()) marks.updated = false;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCICacheUnpin(OCIEnv* env, OCIError* err, const OCISvcCtx* svc) {
  return CacheCall(env, err, [&]() -> sword {
    for (void* object : ObjectsOf(svc)) InstanceMarks()[object].pins = 0;
    return OCI_SUCCESS;
  });
}

// Frees the persistent objects of a connection, marked or not; without a
// connection the transient ones too. Their pointers are refused from then on.
OCIAPI sword OCICacheFree(OCIEnv* env, OCIError* err, const OCISvcCtx* svc) {
  return CacheCall(env, err, [&]() -> sword {
    // Collected before the first is freed, since freeing changes the maps that are walked here. No
    // object is listed twice: OCIObjectNew gives the transient mark just to instances made without
    // a table.
    std::vector<void*> objects = ObjectsOf(svc);
    if (!svc)
      for (const auto& [object, marks] : InstanceMarks())
        if (marks.transient) objects.push_back(const_cast<void*>(object));
    for (void* object : objects) FreeInstance(object);
    return OCI_SUCCESS;
  });
}

// --- collection iterators -------------------------------------------------------

OCIAPI sword OCIIterCreate(OCIEnv* env, OCIError* err, const OCIColl* coll, OCIIter** itr) {
  return CacheCall(env, err, [&]() -> sword {
    // Called for its check alone; it raises for a pointer that is no collection.
    Collection(coll, "coll");
    if (!itr) Raise(21560, {"itr"});
    // Owned by the unique_ptr until it is in the set, so a failing insert does not leak it.
    auto it = std::make_unique<IterState>();
    it->coll = coll;
    LiveIterators().insert(it.get());
    *itr = reinterpret_cast<OCIIter*>(it.release());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIterDelete(OCIEnv* env, OCIError* err, OCIIter** itr) {
  return CacheCall(env, err, [&]() -> sword {
    if (!itr) Raise(21560, {"itr"});
    IterState* it = &Iterator(*itr);
    // Removed from the set before it is deleted, so the set holds no dangling pointer. Clearing
    // the caller's pointer makes a second delete raise ORA-21560.
    LiveIterators().erase(it);
    delete it;
    *itr = nullptr;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIterInit(OCIEnv* env, OCIError* err, const OCIColl* coll, OCIIter* itr) {
  return CacheCall(env, err, [&]() -> sword {
    // Both arguments are checked before the iterator changes, so a refused call leaves it where it
    // was.
    Collection(coll, "coll");
    IterState& it = Iterator(itr);
    it.coll = coll;
    it.position = -1;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIterGetCurrent(OCIEnv* env, OCIError* err, const OCIIter* itr, dvoid** elem, dvoid** elemind) {
  return CacheCall(env, err, [&]() -> sword {
    IterState& it = Iterator(itr);
    CollValue& c = Collection(it.coll, "itr");
    if (!elem) Raise(21560, {"elem"});
    // The collection may have been trimmed, or the element deleted, since the last step, so the
    // place is checked again. An iterator that has not moved yet stands at -1 and raises too.
    if (it.position < 0 || static_cast<size_t>(it.position) >= c.elements.size() ||
        c.elements[static_cast<size_t>(it.position)]->deleted)
      Raise(22160, {std::to_string(it.position)});
    CollElement& e = *c.elements[static_cast<size_t>(it.position)];
    *elem = ElementPointer(c, e);
    if (elemind) *elemind = ElementIndicator(c, e);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIIterNext(OCIEnv* env, OCIError* err, OCIIter* itr, dvoid** elem, dvoid** elemind, boolean* eoc) {
  return CacheCall(env, err, [&]() -> sword { return StepIterator(itr, elem, elemind, eoc, 1); });
}

OCIAPI sword OCIIterPrev(OCIEnv* env, OCIError* err, OCIIter* itr, dvoid** elem, dvoid** elemind, boolean* boc) {
  return CacheCall(env, err, [&]() -> sword { return StepIterator(itr, elem, elemind, boc, -1); });
}

// --- the rest of RAW values and REFs ------------------------------------------

OCIAPI sword OCIRawAllocSize(OCIEnv* env, OCIError* err, const OCIRaw* raw, ub4* allocsize) {
  return CacheCall(env, err, [&]() -> sword {
    StringValue* s = CheckString(raw);
    if (!s || !allocsize) Raise(21560, {!s ? "raw" : "allocsize"});
    *allocsize = static_cast<ub4>(s->text.capacity());
    return OCI_SUCCESS;
  });
}

// A RAW holds bytes, no terminator: resizing keeps the first `new_size`
// of them; 0 frees it.
OCIAPI sword OCIRawResize(OCIEnv* env, OCIError* err, ub4 new_size, OCIRaw** raw) {
  return CacheCall(env, err, [&]() -> sword {
    if (!raw || (*raw && !CheckString(*raw))) Raise(21560, {"raw"});
    if (new_size == 0) {
      FreeString(CheckString(*raw));
      *raw = nullptr;
      return OCI_SUCCESS;
    }
    StringValue* s = CheckString(*raw);
    if (!s) *raw = reinterpret_cast<OCIRaw*>(s = NewString());
    s->text.reserve(new_size);
    // Compare OCIStringResize: with `new_size` 10 a RAW of 10 bytes stays whole, where a string
    // would be cut to 9.
    if (s->text.size() > new_size) s->text.resize(new_size);
    return OCI_SUCCESS;
  });
}

// The length of the hexadecimal text OCIRefToHex gives; 0 for a null REF
// or no REF at all.
OCIAPI ub4 OCIRefHexSize(OCIEnv* env, const OCIRef* ref) {
  // This call has no error handle and so no guard; a C++ exception must not leave an extern "C"
  // function into a C caller, and becomes 0 here.
  try {
    if (!CheckEnv(env)) return 0;
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    RefValue* r = CheckRef(ref);
    if (!r || r->table.empty()) return 0;
    // Two digits for each byte, so 20 encoded bytes need a buffer of 40. No terminator is counted,
    // which matches what OCIRefToHex writes.
    return static_cast<ub4>(EncodeRef(*r).size() * 2);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
