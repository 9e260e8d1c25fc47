// Values of the schema's own types crossing between PL/SQL and SQL: a
// record of an object type or a collection of a nested table or VARRAY type
// becomes the stored form a column of that type keeps, and back.
#include <cstring>

#include "objects/objcache.h"
#include "objects/objtypes.h"
#include "plsql/plsqlinterpreter.h"
#include "values/ocidate.h"
#include "values/oradate.h"
#include "values/oranumber.h"

namespace ocisub {
namespace pl {

// The type's id travels in the precision field, which has no other use for an object;
// WholeElementsFit compares a column's precision with an element type's id to tell whether the two
// are the same type.
OraType SqlTypeOf(const ObjType& type) {
  OraType t;
  t.code = OraTypeCode::Object;
  t.size = 0;
  t.precision = static_cast<int>(type.id);
  t.scale = 0;
  return t;
}

namespace {

void*& SlotAt(void* area, ub4 offset) { return *reinterpret_cast<void**>(static_cast<unsigned char*>(area) + offset); }

// Offsets count bytes rather than indicators, so the pointer is stepped as bytes and then read as
// an indicator again.
OCIInd& IndicatorAt(OCIInd* ind, ub4 offset) {
  return *reinterpret_cast<OCIInd*>(reinterpret_cast<unsigned char*>(ind) + offset);
}

[[noreturn]] void ValueError() { Raise(6502, {""}); }

Value Blob(std::string bytes) {
  Value v;
  v.kind = Value::Blob;
  v.s = std::move(bytes);
  return v;
}

// One leaf of a record (a scalar, or a collection or REF in its stored
// form) into the place of an attribute or element; false when it is NULL.
bool PutScalar(const ObjAttr& a, const Value& value, void* place) {
  // A false return leaves the place untouched; the caller records the NULL in the indicator that
  // goes with it.
  if (value.kind == Value::Null) return false;
  switch (a.kind) {
    case AttrKind::String: {
      std::string text = value.s;
      if (value.kind != Value::Text && value.kind != Value::Blob) {
        OraNumber n;
        if (!value.ToNumber(n)) ValueError();
        text = n.ToText('.');
      }
      // An empty string is NULL in Oracle, so it sets no string at all.
      if (text.empty()) return false;
      AssignString(static_cast<void**>(place), text);
      return true;
    }
    case AttrKind::Number: {
      OraNumber n;
      if (!value.ToNumber(n)) {
        // Text that ToNumber does not take is parsed with a period as its decimal mark, whatever
        // the session uses; another kind of value is a value error.
        if (value.kind != Value::Text) ValueError();
        n = OraNumber::Parse(value.s, '.');
      }
      OCINumber out{};
      uint8_t bytes[OraNumber::kMaxBytes];
      size_t length = n.ToBytes(bytes);
      // An OCINumber holds its length in the first byte and the number's bytes after it. GetScalar
      // reads the two parts back in the same way.
      out.OCINumberPart[0] = static_cast<ub1>(length);
      std::memcpy(out.OCINumberPart + 1, bytes, length);
      std::memcpy(place, &out, sizeof out);
      return true;
    }
    case AttrKind::Date: {
      OraDate d;
      // A date leaf is text in the storage form of OraDate, not text in a session's date format;
      // text that does not parse so raises ORA-06502.
      if (value.kind != Value::Text || !OraDate::ParseStorage(value.s, d)) ValueError();
      OCIDate out = ToOCIDate(d);
      std::memcpy(place, &out, sizeof out);
      return true;
    }
    case AttrKind::Collection: {
      // The place already points to a collection made with the instance, so it is filled rather
      // than replaced. The stored type id must equal the attribute's own, even where two types
      // have the same elements.
      CollValue* c = CheckCollection(*static_cast<void**>(place));
      if (!c || value.kind != Value::Blob || StoredTypeId(value.s) != a.objType->id)
        Raise(932, {a.objType->owner + "." + a.objType->name, "another type"});
      DecodeCollection(value.s, *c);
      return true;
    }
    case AttrKind::Ref: {
      RefValue* ref = CheckRef(*static_cast<void**>(place));
      if (!ref || value.kind != Value::Blob || StoredRefTypeId(value.s) == 0) Raise(932, {"REF", "CHAR"});
      DecodeRef(value.s, *ref);
      // The type a REF points to is compared once it is decoded, because it is read from the
      // decoded typeId.
      if (ref->typeId != a.objType->id) Raise(932, {"REF " + a.objType->owner + "." + a.objType->name, "REF"});
      return true;
    }
    default:
      Raise(3001);  // the compiler lets no record of such attributes through
  }
}

// The leaf a present attribute or element gives a record (a collection or
// REF in its stored form).
Value GetScalar(const ObjAttr& a, const void* place) {
  switch (a.kind) {
    case AttrKind::String: {
      StringValue* text = CheckString(*static_cast<void* const*>(place));
      return Value::OfText(text ? text->text : std::string());
    }
    case AttrKind::Number: {
      const auto* n = static_cast<const OCINumber*>(place);
      return Value::OfNumber(OraNumber::FromBytes(n->OCINumberPart + 1, n->OCINumberPart[0]));
    }
    case AttrKind::Date: {
      OCIDate d;
      std::memcpy(&d, place, sizeof d);
      return Value::OfText(FromOCIDate(d).ToStorage());
    }
    case AttrKind::Collection: {
      CollValue* c = CheckCollection(*static_cast<void* const*>(place));
      if (!c) return Value{};
      return Blob(EncodeCollection(*c));
    }
    case AttrKind::Ref: {
      RefValue* ref = CheckRef(*static_cast<void* const*>(place));
      // A REF that names no table points to nothing and goes out as NULL.
      if (!ref || ref->table.empty()) return Value{};
      return Blob(EncodeRef(*ref));
    }
    default:
      Raise(3001);
  }
}

// The attributes of an object from a record's leaves, taken from `at` on.
void PutObject(const ObjType* type, void* area, OCIInd* ind, const std::vector<Value>& leaves, size_t& at) {
  // The position `at` is shared by the whole recursion, so leaves are taken depth first. For
  // attributes A, P (an object of X and Y) and B, leaf 0 goes to A, 1 and 2 to X and Y, and 3 to
  // B.
  ind[0] = OCI_IND_NOTNULL;
  for (const ObjAttr& a : type->attrs) {
    OCIInd& attrInd = IndicatorAt(ind, a.indOffset);
    void* place = static_cast<unsigned char*>(area) + a.offset;
    if (a.kind == AttrKind::Object) {
      // An inline object lies in its parent's area and uses the parent's indicators from this
      // offset on. Otherwise the slot holds a pointer to a separate instance, whose own indicators
      // come from InstanceType.
      void* sub = a.inlineObject ? place : SlotAt(area, a.offset);
      OCIInd* subInd = &attrInd;
      if (!a.inlineObject) InstanceType(sub, &subInd);
      PutObject(a.objType, sub, subInd, leaves, at);
      // A separate instance has two indicators, its own, set by the call above, and the one in its
      // parent. Both must say NOT NULL, since GetObject tests both.
      if (!a.inlineObject) attrInd = OCI_IND_NOTNULL;
      continue;
    }
    // Too few leaves raise an error here; leaves left over are not noticed.
    if (at >= leaves.size()) Raise(6502, {""});
    attrInd = PutScalar(a, leaves[at++], place) ? OCI_IND_NOTNULL : OCI_IND_NULL;
  }
}

// A record's leaves from an object; a NULL object (or attribute object)
// gives NULL leaves.
void GetObject(const ObjType* type, const void* area, const OCIInd* ind, bool present, std::vector<Value>& leaves) {
  // Absence is handed down: once an outer object is NULL, the inner indicators no longer count.
  // The walk still goes through the attributes, so the number of leaves depends on the type alone
  // and matches the record's fields.
  present = present && ind[0] == OCI_IND_NOTNULL;
  for (const ObjAttr& a : type->attrs) {
    const OCIInd& attrInd = *reinterpret_cast<const OCIInd*>(reinterpret_cast<const unsigned char*>(ind) + a.indOffset);
    const void* place = static_cast<const unsigned char*>(area) + a.offset;
    if (a.kind == AttrKind::Object) {
      const void* sub = a.inlineObject ? place : *static_cast<void* const*>(place);
      const OCIInd* subInd = &attrInd;
      if (!a.inlineObject) {
        OCIInd* own = nullptr;
        InstanceType(sub, &own);
        subInd = own;
      }
      GetObject(a.objType, sub, subInd, present && attrInd == OCI_IND_NOTNULL, leaves);
      continue;
    }
    leaves.push_back(present && attrInd == OCI_IND_NOTNULL ? GetScalar(a, place) : Value{});
  }
}

}  // namespace

OraType Interpreter::SqlResultType() const {
  // A result of a schema type is described to SQL as that object type; another result keeps the
  // type it was declared with.
  return FResultShape && FResultShape->sqlType ? SqlTypeOf(*FResultShape->sqlType) : FResultType;
}

Value Interpreter::StoredResult(Value&& packed) {
  // Nothing is converted when the result has no schema type, is not a packed composite, or already
  // carries a stored type id.
  if (!FResultShape || !FResultShape->sqlType || packed.kind != Value::Blob || StoredTypeId(packed.s) != 0) return packed;
  // The conversion needs a variable of the result's shape, so the packed value is unpacked into
  // the first result slot with the same type and the same kind, record or collection. That slot's
  // former value is lost.
  for (int slot : FResultSlots) {
    const Variable& v = Var(slot);
    if (v.sqlType != FResultShape->sqlType || v.IsRecord() != static_cast<bool>(FResultShape->recordType)) continue;
    Unpack(slot, packed);
    return SqlValue(slot);
  }
  return packed;
}

Value Interpreter::SqlValue(int slot) {
  Variable& v = Live(slot);
  const ObjType* type = v.sqlType;
  // The mutex is recursive because a record calls SqlValue again for its collection fields while
  // holding it.
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  if (v.IsRecord()) {
    if (v.value.kind == Value::Null) return Value{};  // a NULL object
    // A collection attribute goes as its stored form, as the object keeps it.
    std::vector<Value> leaves;
    // The fields are already flat, one per leaf, in the order PutObject takes them.
    for (int field : v.fields) leaves.push_back(Var(field).IsCollection() ? SqlValue(field) : Var(field).value);
    void* instance = NewInstance(type);
    std::string out;
    try {
      OCIInd* ind = nullptr;
      InstanceType(instance, &ind);
      size_t at = 0;
      PutObject(type, instance, ind, leaves, at);
      // The encoded bytes are a copy of their own, so the instance can be freed once they are
      // made; the handler below frees it when a step fails.
      out = EncodeInstance(type, instance, ind);
    } catch (...) {
      FreeInstance(instance);
      throw;
    }
    FreeInstance(instance);
    return Blob(std::move(out));
  }
  if (v.data.null) return Value{};
  // SQL keeps the elements in order without the gaps DELETE left.
  CollValue* c = NewCollection(type);
  std::string out;
  try {
    const ObjAttr& e = type->Element();
    for (const auto& [key, element] : v.data.elements) {
      // Appending without a value makes an empty element, which the code below then fills in
      // place.
      AppendElement(*c, nullptr, nullptr);
      CollElement& stored = *c->elements.back();
      if (e.kind == AttrKind::Object) {
        void* instance = *reinterpret_cast<void**>(stored.data);
        OCIInd* ind = nullptr;
        InstanceType(instance, &ind);
        // An element without leaves is a NULL object, which differs from an object whose
        // attributes are all NULL: that one has its leaves and stays NOT NULL.
        if (element.empty()) {  // an object NULL as a whole
          ind[0] = OCI_IND_NULL;
          stored.ind = OCI_IND_NULL;
          continue;
        }
        size_t at = 0;
        PutObject(e.objType, instance, ind, element, at);
        stored.ind = OCI_IND_NOTNULL;
        continue;
      }
      stored.ind = !element.empty() && PutScalar(e, element[0], stored.data) ? OCI_IND_NOTNULL : OCI_IND_NULL;
    }
    out = EncodeCollection(*c);
  } catch (...) {
    FreeCollection(c);
    throw;
  }
  FreeCollection(c);
  return Blob(std::move(out));
}

// The form of the value decides the path: NULL first, then a packed composite, then the stored
// form, which must be of exactly the variable's type.
void Interpreter::TakeSqlValue(int slot, const Value& stored) {
  Variable& v = Live(slot);
  const ObjType* type = v.sqlType;
  if (stored.kind == Value::Null) return SetParameter(slot, Value{});
  // A function of PL/SQL code the query called gives its composite packed.
  if (stored.kind == Value::Blob && StoredTypeId(stored.s) == 0 && !stored.s.empty() &&
      (stored.s[0] == 'R' || stored.s[0] == 'C'))
    return Unpack(slot, stored);
  if (stored.kind != Value::Blob || StoredTypeId(stored.s) == 0) Raise(932, {type->name, "CHAR"});
  if (StoredTypeId(stored.s) != type->id) Raise(932, {type->owner + "." + type->name, "another type"});
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  if (v.IsRecord()) {
    void* instance = NewInstance(type);
    std::vector<Value> leaves;
    try {
      OCIInd* ind = nullptr;
      InstanceType(instance, &ind);
      DecodeInstance(type, stored.s, instance, ind);
      if (ind[0] != OCI_IND_NOTNULL) {
        FreeInstance(instance);
        return SetParameter(slot, Value{});
      }
      GetObject(type, instance, ind, true, leaves);
    } catch (...) {
      FreeInstance(instance);
      throw;
    }
    FreeInstance(instance);
    if (leaves.size() != v.fields.size()) Raise(6502, {""});
    for (size_t i = 0; i < leaves.size(); ++i) {
      // A collection field's leaf is itself in stored form, so it takes the same way in, with its
      // own type check and limit.
      if (Var(v.fields[i]).IsCollection()) {
        TakeSqlValue(v.fields[i], leaves[i]);
        continue;
      }
      Variable& field = Var(v.fields[i]);
      if (field.notNull && leaves[i].kind == Value::Null) Raise(6502, {""});
      field.value = std::move(leaves[i]);
    }
    // A record's own value tells just whether the object is NULL, which SqlValue tests; the
    // attributes live in the fields.
    v.value = Value::OfInt(1);
    ObjectFlagsFromLeaves(slot);
    return;
  }
  CollValue* c = NewCollection(type);
  // The new contents are built apart and moved in at the end, so a failed decoding or a VARRAY
  // over its limit leaves the variable as it was.
  CollectionData d;
  try {
    DecodeCollection(stored.s, *c);
    const ObjAttr& e = type->Element();
    for (auto& element : c->elements) {
      ElementKey key;
      // The position counts deleted elements too, so the others keep their subscripts. Three
      // elements with the second deleted give keys 1 and 3 and a size of 3.
      key.i = ++d.size;
      if (element->deleted) continue;
      Element values;
      if (e.kind == AttrKind::Object) {
        void* instance = *reinterpret_cast<void**>(element->data);
        OCIInd* ind = nullptr;
        InstanceType(instance, &ind);
        // A NULL object stays NULL whole (an empty element).
        if (element->ind == OCI_IND_NOTNULL && ind[0] == OCI_IND_NOTNULL) GetObject(e.objType, instance, ind, true, values);
      } else {
        values.push_back(element->ind == OCI_IND_NOTNULL ? GetScalar(e, element->data) : Value{});
      }
      d.elements[key] = std::move(values);
    }
  } catch (...) {
    FreeCollection(c);
    throw;
  }
  FreeCollection(c);
  if (v.kind == CollectionKind::Varray && d.size > v.limit)
    throw OraError(6532, "ORA-06532: Subscript outside of limit");
  v.data = std::move(d);
}

// A target that begins with the mark carries a slot number after it: the mark followed by 12 means
// slot 12. One record among the targets is enough.
bool Interpreter::ObjectTargets(const std::vector<std::string>& targets) const {
  for (const std::string& bind : targets)
    if (!bind.empty() && bind[0] == kSqlValueMark && Var(std::stoi(bind.substr(1))).IsRecord()) return true;
  return false;
}

// True when a single column of an object type can fill whole elements of a single collection of
// records, the two types being equal by id.
bool Interpreter::WholeElementsFit(const std::vector<int>& targets, const std::vector<ColumnDesc>& columns) const {
  if (targets.size() != 1 || columns.size() != 1) return false;
  const Variable& v = Var(targets[0]);
  if (!v.sqlType || !v.elementRecord) return false;
  const ObjAttr& element = v.sqlType->Element();
  return element.kind == AttrKind::Object && element.objType && columns[0].type.code == OraTypeCode::Object &&
         columns[0].type.precision == element.objType->id;
}

// False leaves the element untouched, so the caller can treat the column in another way; on true
// the object's leaves have been added to it.
bool Interpreter::ObjectElement(const Variable& v, const Value& column, Element& e) {
  if (!v.elementRecord || column.kind != Value::Blob) return false;
  const ObjAttr& element = v.sqlType->Element();
  if (element.kind != AttrKind::Object || !element.objType || StoredTypeId(column.s) != element.objType->id) return false;
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  void* instance = NewInstance(element.objType);
  try {
    OCIInd* ind = nullptr;
    InstanceType(instance, &ind);
    DecodeInstance(element.objType, column.s, instance, ind);
    GetObject(element.objType, instance, ind, true, e);
  } catch (...) {
    FreeInstance(instance);
    throw;
  }
  FreeInstance(instance);
  return true;
}

void Interpreter::AppendObjectLeaves(const ObjType* type, const Value& object, size_t width, std::vector<Value>& leaves) {
  if (object.kind == Value::Null) {
    // A NULL object still takes its full width in NULL leaves, or the leaves after it would land
    // in the wrong fields.
    leaves.resize(leaves.size() + width);
    return;
  }
  // A stored object is decoded through an instance, while a record packed by PL/SQL code has no
  // stored type id and is unpacked at the end.
  if (type && object.kind == Value::Blob && StoredTypeId(object.s) != 0) {
    if (StoredTypeId(object.s) != type->id) Raise(932, {type->owner + "." + type->name, "another type"});
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    void* instance = NewInstance(type);
    try {
      OCIInd* ind = nullptr;
      InstanceType(instance, &ind);
      DecodeInstance(type, object.s, instance, ind);
      GetObject(type, instance, ind, true, leaves);
    } catch (...) {
      FreeInstance(instance);
      throw;
    }
    FreeInstance(instance);
    return;
  }
  for (Value& leaf : UnpackRecord(object, width)) leaves.push_back(std::move(leaf));
}

// Flattens constructor-like arguments into leaves. With widths 0 and 2, the arguments 7 and an
// object of X and Y become three leaves: 7, X, Y.
std::vector<Value> Interpreter::ObjectLeaves(const ObjType* type, const std::vector<std::vector<int>>& nested,
                                             std::vector<Value>&& args) {
  std::vector<Value> leaves;
  for (size_t k = 0; k < args.size(); ++k) {
    // A width of zero, or no entry for the argument, means that it is one leaf by itself.
    size_t width = k < nested.size() ? nested[k].size() : 0;
    if (width == 0) leaves.push_back(std::move(args[k]));
    else AppendObjectLeaves(type && k < type->attrs.size() ? type->attrs[k].objType : nullptr, args[k], width, leaves);
  }
  return leaves;
}

}  // namespace pl
}  // namespace ocisub
