// User types in SQL: the constructor of an object type or a collection
// type, "type_name(value, ...)", which makes the stored form of the value.
#include <sqlite3.h>

#include <cstring>
#include <functional>

#include "objects/objbind.h"
#include "handles/handles.h"
#include "objects/objcache.h"
#include "objects/objtypes.h"
#include "values/ocidate.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "values/oranumber.h"
#include "sql/sqlstatement.h"
#include "database/catalog.h"
#include "database/session.h"
#include "sql/sqlfunctions.h"
#include "sql/translator.h"
#include "win32/utf8text.h"

namespace ocisub {

namespace {

// Asks for the text before the byte count, because sqlite3_value_text may convert the value and
// sqlite3_value_bytes then counts the converted form. Passing the length keeps zero bytes inside
// the text. NULL comes back as an empty string, so callers that must tell the two apart test the
// value's type first.
std::string TextOf(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// SQLite gives a null pointer for a zero-length blob, so an empty blob and NULL both come back as
// an empty string.
std::string BytesOf(sqlite3_value* v) {
  const void* p = sqlite3_value_blob(v);
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// Integers, floats and texts each have their own conversion, texts read with the session's decimal
// character. The default branch is left for blobs, since PutAttrValue returns on NULL before it
// calls this.
OCINumber NumberValue(Session& s, sqlite3_value* v) {
  OraNumber n;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: n = OraNumber::FromInt(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: n = OraNumber::FromDouble(sqlite3_value_double(v)); break;
    case SQLITE_TEXT: n = OraNumber::Parse(TextOf(v), s.DecimalChar()); break;
    default:
      if (!OraNumber::FromStoredBlob(sqlite3_value_blob(v), static_cast<size_t>(sqlite3_value_bytes(v)), n))
        Raise(932, {"NUMBER", "BINARY"});
  }
  // Zeroed first, because PutAttrValue copies the whole structure and the bytes past the number's
  // length would otherwise be indeterminate.
  OCINumber out{};
  uint8_t bytes[OraNumber::kMaxBytes];
  size_t length = n.ToBytes(bytes);
  // The first byte holds the length and the number follows it: if ToBytes returns 3, part 0 is 3
  // and parts 1 to 3 are the number. StoredAttribute reads it back in the same layout.
  out.OCINumberPart[0] = static_cast<ub1>(length);
  std::memcpy(out.OCINumberPart + 1, bytes, length);
  return out;
}

OCIDate DateValue(Session& s, sqlite3_value* v) {
  if (sqlite3_value_type(v) != SQLITE_TEXT) Raise(932, {"DATE", "NUMBER"});
  std::string text = TextOf(v);
  OraDate d;
  // The storage form is tried first, so a date that is already stored reads the same whatever the
  // session's date format is. Only a text that is not in that form is parsed by the session's
  // format.
  if (!OraDate::ParseStorage(text, d)) d = OraDate::Parse(text, s.DateFormat());
  return ToOCIDate(d);
}

// Puts one argument into the value place of an attribute or element; false
// when the argument is NULL.
bool PutAttrValue(Session& s, const ObjAttr& a, sqlite3_value* v, void* place, OCIInd* ind) {
  // Returns before `place` or `ind` is touched; setting the null indicator is left to the caller.
  if (sqlite3_value_type(v) == SQLITE_NULL) return false;
  switch (a.kind) {
    case AttrKind::String: {
      // RAW values come stored (the constructor converts hex texts first).
      bool raw = a.type.code == OraTypeCode::Raw;
      if (raw && sqlite3_value_type(v) != SQLITE_BLOB) Raise(932, {"BINARY", "CHAR"});
      std::string text = sqlite3_value_type(v) == SQLITE_BLOB ? BytesOf(v) : TextOf(v);
      // The size limit counts bytes for RAW and characters for other strings: "é" is two bytes in
      // UTF-8 but counts as 1 against a character attribute. A size of 0 means no limit is
      // checked.
      size_t length = raw ? text.size() : Utf8CharCount(text);
      if (a.type.size > 0 && length > static_cast<size_t>(a.type.size)) Raise(12899, {a.name});
      // The place holds a pointer to a string, not the text, so it is passed as a slot that
      // AssignString can fill when it is empty.
      AssignString(static_cast<void**>(place), text);
      return true;
    }
    case AttrKind::Number: {
      OCINumber n = NumberValue(s, v);
      std::memcpy(place, &n, sizeof n);
      return true;
    }
    case AttrKind::Date: {
      OCIDate d = DateValue(s, v);
      std::memcpy(place, &d, sizeof d);
      return true;
    }
    case AttrKind::Object: {
      if (sqlite3_value_type(v) != SQLITE_BLOB) Raise(932, {a.objType->name, "CHAR"});
      // An inline object lies inside its parent's memory and its indicators inside the parent's
      // indicator structure, so `place` and `ind` are used directly. Otherwise the slot points to
      // an instance of its own, whose indicator structure has to be looked up.
      void* area = a.inlineObject ? place : *static_cast<void**>(place);
      OCIInd* subInd = ind;
      if (!a.inlineObject) InstanceType(area, &subInd);
      DecodeInstance(a.objType, BytesOf(v), area, subInd);
      // The argument can be a stored object that is itself null as a whole. The first indicator
      // says so after decoding, and the attribute is then reported as absent although a blob was
      // given.
      return subInd[0] == OCI_IND_NOTNULL;
    }
    case AttrKind::Collection: {
      if (sqlite3_value_type(v) != SQLITE_BLOB) Raise(932, {a.objType->name, "CHAR"});
      // The slot must already hold a registered collection, which is filled in place; nothing is
      // allocated here.
      CollValue* c = CheckCollection(*static_cast<void**>(place));
      if (!c) Raise(21560, {"collection"});
      DecodeCollection(BytesOf(v), *c);
      return true;
    }
    case AttrKind::Ref: {
      if (sqlite3_value_type(v) != SQLITE_BLOB) Raise(932, {"REF", "CHAR"});
      RefValue* ref = CheckRef(*static_cast<void**>(place));
      if (!ref) Raise(21560, {"REF"});
      DecodeRef(BytesOf(v), *ref);
      // The type is known only after decoding, so this comes last. A REF to an object of another
      // type is refused even though its bytes decoded.
      if (ref->typeId != a.objType->id) Raise(932, {a.objType->name, "another type"});
      return true;
    }
    case AttrKind::Lob: {
      auto* lob = static_cast<LobHandle*>(LookupHandle(*static_cast<void**>(place)));
      if (!lob || lob->type != OCI_DTYPE_LOB) Raise(22275, {a.name});
      // The descriptor made with the instance is kept, and the argument's bytes become its value.
      lob->state = LobHandle::State::Value;
      lob->data = sqlite3_value_type(v) == SQLITE_BLOB ? BytesOf(v) : TextOf(v);
      return true;
    }
    case AttrKind::DateTime: {
      auto* dt = static_cast<DateTimeHandle*>(LookupHandle(*static_cast<void**>(place)));
      OraTimestamp value;
      // Only the storage form is accepted here. Unlike DateValue, there is no second attempt with
      // a session format.
      if (!dt || !OraTimestamp::ParseStorage(TextOf(v), value)) Raise(932, {"TIMESTAMP", "CHAR"});
      dt->value = value;
      return true;
    }
    case AttrKind::Interval: Raise(932, {"INTERVAL", "CHAR"});
  }
  return false;
}

// A new instance of `type` whose attribute i takes valueOf(i).
void* InstanceOfValues(Session& s, const ObjType* type, const std::function<sqlite3_value*(size_t)>& valueOf) {
  // The mutex is recursive, so Construct can call this while it already holds the lock, and PinRow
  // can call it without.
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  void* instance = NewInstance(type);
  // Until the return the instance belongs to this function. An argument that raises halfway must
  // free it, or it would stay registered with no owner; after the return the caller frees it.
  try {
    OCIInd* ind = nullptr;
    InstanceType(instance, &ind);
    for (size_t i = 0; i < type->attrs.size(); ++i) {
      const ObjAttr& a = type->attrs[i];
      // `indOffset` is a byte offset, so the indicator structure is addressed as bytes and not as
      // an array of OCIInd.
      auto* attrInd = reinterpret_cast<OCIInd*>(reinterpret_cast<unsigned char*>(ind) + a.indOffset);
      bool present = PutAttrValue(s, a, valueOf(i), static_cast<unsigned char*>(instance) + a.offset, attrInd);
      *attrInd = present ? OCI_IND_NOTNULL : OCI_IND_NULL;
    }
  } catch (...) {
    FreeInstance(instance);
    throw;
  }
  return instance;
}

// The first argument is the type's object number and the rest are the values, as
// TypeConstructorSql and ValueOfRowSql write the call. For type 57 with two attributes,
// ora_construct(57, 'A', 3) arrives with argc 3. The value is built in a temporary instance or
// collection, encoded, and freed before the result is set.
void Construct(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  RunGuarded(ctx, [&] {
    Session& s = *static_cast<Session*>(sqlite3_user_data(ctx));
    // Held across building, encoding and freeing, so no other thread changes cached values between
    // these steps.
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    const ObjType* type = argc > 0 ? LoadTypeById(s, sqlite3_value_int64(argv[0])) : nullptr;
    if (!type) Raise(22303, {"?", "?"});
    std::string out;
    if (type->IsCollection()) {
      CollValue* c = NewCollection(type);
      try {
        const ObjAttr& e = type->Element();
        // Each argument after the type number becomes one element, so a call with the number alone
        // makes an empty collection, not a null one.
        for (int i = 1; i < argc; ++i) {
          // Appends an element without a value first, because PutAttrValue needs an existing place
          // to write into.
          AppendElement(*c, nullptr, nullptr);
          CollElement& element = *c->elements.back();
          // For an object element `data` holds a pointer to the element's instance, and
          // PutAttrValue is given that instance. For the other kinds it is given the element's own
          // storage.
          void* place = e.kind == AttrKind::Object ? *reinterpret_cast<void**>(element.data) : element.data;
          OCIInd* ind = &element.ind;
          if (e.kind == AttrKind::Object) InstanceType(place, &ind);
          bool present = PutAttrValue(s, e, argv[i], place, ind);
          element.ind = present ? OCI_IND_NOTNULL : OCI_IND_NULL;
          // Keeps the object's own whole-object indicator equal to the element's. For a NULL
          // argument PutAttrValue returned without touching either of them.
          if (e.kind == AttrKind::Object) ind[0] = element.ind;
        }
        out = EncodeCollection(*c);
      } catch (...) {
        FreeCollection(c);
        throw;
      }
      FreeCollection(c);
    } else {
      // One argument is the type number, so three attributes need argc 4. Without this check the
      // lambda below could read past the end of `argv`.
      if (argc - 1 != static_cast<int>(type->attrs.size())) Raise(2315);
      void* instance = InstanceOfValues(s, type, [&](size_t i) { return argv[i + 1]; });
      try {
        OCIInd* ind = nullptr;
        InstanceType(instance, &ind);
        out = EncodeInstance(type, instance, ind);
      } catch (...) {
        FreeInstance(instance);
        throw;
      }
      FreeInstance(instance);
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `out` ends with this
    // call.
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  });
}

// ora_ref(type, table, rowid): the stored form of a REF.
void MakeRef(sqlite3_context* ctx, int, sqlite3_value** argv) {
  RunGuarded(ctx, [&] {
    RefValue ref;
    // The arguments come in the order RefOfRowSql writes them. Whether the table and row exist is
    // not checked here; that shows when PinRow reads the row.
    ref.typeId = sqlite3_value_int64(argv[0]);
    ref.table = TextOf(argv[1]);
    ref.row = sqlite3_value_int64(argv[2]);
    std::string out = EncodeRef(ref);
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  });
}

}  // namespace

// Translates a constructor call to SQL text and gives the type of its result. Type 57 with the
// arguments 'A' and 3 becomes "ora_construct(57, 'A', 3)". It returns false, with `sql` and `type`
// unchanged, when the name is no type, and raises when the type exists but the arguments do not
// fit it.
bool TypeConstructorSql(Session& session, const std::string& name, const std::vector<std::string>& args,
                        std::string& sql, OraType& type, const std::string& owner) {
  // Handled before the catalog lookup: an XMLTYPE has no attributes to construct, so its one
  // argument is converted by StoreExpression and no ora_construct call is written.
  if (name == "XMLTYPE") {
    if (args.size() != 1) Raise(909);
    type = OraType();
    type.code = OraTypeCode::Object;
    type.size = 0;
    type.precision = static_cast<int>(kXmlTypeId);
    type.scale = 0;
    sql = StoreExpression(args[0], type);
    return true;
  }
  const ObjType* t = LoadType(session, owner.empty() ? session.Schema() : owner, name);
  if (!t) return false;
  if (!t->IsCollection() && args.size() != t->attrs.size()) Raise(2315);
  // Only a VARRAY has a limit: with `maxElements` 3, three arguments pass and four raise. The
  // elements of other collections are not counted here.
  if (t->kind == TypeDefinition::Kind::Varray && static_cast<int64_t>(args.size()) > t->maxElements) Raise(22909);
  sql = "ora_construct(" + std::to_string(t->id);
  for (size_t i = 0; i < args.size(); ++i) {
    // A RAW attribute takes a hex text as a RAW column does.
    const ObjAttr& a = t->IsCollection() ? t->Element() : t->attrs[i];
    // The conversion has to be written into the SQL, because PutAttrValue refuses a RAW value that
    // does not arrive as a blob. Other arguments pass through and are converted when the call
    // runs.
    sql += ", " + (a.type.code == OraTypeCode::Raw && a.kind == AttrKind::String ? StoreExpression(args[i], a.type)
                                                                                 : args[i]);
  }
  sql += ")";
  type = OraType();
  type.code = OraTypeCode::Object;
  type.size = 0;
  // `precision` carries the type's object number. ObjectAttributeSql and DerefSql read it from
  // there to find the type again.
  type.precision = static_cast<int>(t->id);
  type.scale = 0;
  return true;
}

namespace {

// Lists the columns in attribute order. PinRow relies on this when it takes result column i as the
// value of attribute i.
std::string ColumnList(const ObjType* type) {
  std::string list;
  for (const ObjAttr& a : type->attrs) list += (list.empty() ? "" : ", ") + QuoteName(a.name);
  return list;
}

}  // namespace

namespace {

// The stored form of a present attribute at `place` (text, or bytes when
// `blob`); false when it stores as NULL.
bool StoredAttribute(Session& s, const ObjAttr& a, const unsigned char* place, const OCIInd* attrInd, std::string& value,
                     bool& blob) {
  value.clear();
  blob = false;
  switch (a.kind) {
    case AttrKind::String: {
      StringValue* text = CheckString(*reinterpret_cast<void* const*>(place));
      value = text ? text->text : std::string();
      blob = a.type.code == OraTypeCode::Raw;
      break;
    }
    case AttrKind::Number: {
      const auto* n = reinterpret_cast<const OCINumber*>(place);
      // The reverse of NumberValue: the length is in the first byte, and the text uses the
      // session's decimal character, which NumberValue also parses with.
      value = OraNumber::FromBytes(n->OCINumberPart + 1, n->OCINumberPart[0]).ToText(s.DecimalChar());
      break;
    }
    case AttrKind::Date: {
      OCIDate d;
      std::memcpy(&d, place, sizeof d);
      value = FromOCIDate(d).ToStorage();
      break;
    }
    case AttrKind::Object: {
      const void* sub = a.inlineObject ? static_cast<const void*>(place) : *reinterpret_cast<void* const*>(place);
      const OCIInd* subInd = reinterpret_cast<const OCIInd*>(attrInd);
      // An attribute stored by pointer has its indicators with its own instance, so the parent's
      // indicator cannot describe its inner attributes.
      if (!a.inlineObject) {
        OCIInd* own = nullptr;
        InstanceType(sub, &own);
        subInd = own;
      }
      value = EncodeInstance(a.objType, sub, subInd);
      blob = true;
      break;
    }
    case AttrKind::Collection: {
      CollValue* c = CheckCollection(*reinterpret_cast<void* const*>(place));
      if (!c) Raise(21560, {"collection"});
      value = EncodeCollection(*c);
      blob = true;
      break;
    }
    case AttrKind::Ref: {
      RefValue* r = CheckRef(*reinterpret_cast<void* const*>(place));
      // A REF slot can hold a NULL REF even when its indicator says not null, so an empty table
      // name also counts as absent.
      if (!r || r->table.empty()) return false;
      value = EncodeRef(*r);
      blob = true;
      break;
    }
    case AttrKind::Lob: {
      auto* lob = static_cast<const LobHandle*>(LookupHandle(*reinterpret_cast<void* const*>(place)));
      if (!lob || lob->type != OCI_DTYPE_LOB) Raise(22275, {a.name});
      value = lob->data;
      // The descriptor decides whether the value is stored as bytes or as text, not the
      // attribute's declared type.
      blob = lob->binary;
      break;
    }
    case AttrKind::DateTime: {
      auto* dt = static_cast<const DateTimeHandle*>(LookupHandle(*reinterpret_cast<void* const*>(place)));
      if (!dt) Raise(21560, {a.name});
      value = dt->value.ToStorage(a.type.code);
      break;
    }
    case AttrKind::Interval: Raise(932, {"INTERVAL", "CHAR"});
  }
  return true;
}

// Builds the SQL type of a user-defined value, with the type's object number in `precision`; size
// and scale have no meaning for it.
OraType UserType(OraTypeCode code, int64_t typeId) {
  OraType type;
  type.code = code;
  type.size = 0;
  type.precision = static_cast<int>(typeId);
  type.scale = 0;
  return type;
}

// The type an attribute has in SQL.
OraType AttributeSqlType(const ObjAttr& a) {
  switch (a.kind) {
    case AttrKind::Object:
    case AttrKind::Collection: return UserType(OraTypeCode::Object, a.objType->id);
    case AttrKind::Ref: return UserType(OraTypeCode::Ref, a.objType->id);
    default: return a.type;
  }
}

// ora_attr(stored object, type id, 'A.B'): the attribute at that path, in
// its stored form; NULL when it, or an object on the way, is null.
void AttributeOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
  RunGuarded(ctx, [&] {
    // Covers NULL as well as any value that is not in stored form: both read as a null attribute,
    // without an error.
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) {
      sqlite3_result_null(ctx);
      return;
    }
    Session& s = *static_cast<Session*>(sqlite3_user_data(ctx));
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    const ObjType* type = LoadTypeById(s, sqlite3_value_int64(argv[1]));
    if (!type || type->IsCollection() || type->IsXml()) Raise(22806);
    // The whole object is decoded into a temporary instance, and the path is then followed through
    // its memory by offsets.
    void* instance = NewInstance(type);
    try {
      OCIInd* ind = nullptr;
      InstanceType(instance, &ind);
      DecodeInstance(type, BytesOf(argv[0]), instance, ind);
      const auto* area = static_cast<const unsigned char*>(instance);
      const OCIInd* areaInd = ind;
      std::string path = TextOf(argv[2]), value;
      // If the whole object is null the loop below does not run at all, and the result is NULL.
      bool present = areaInd[0] == OCI_IND_NOTNULL, blob = false;
      // Each pass resolves one name of the path. For 'ADDR.CITY' the first pass finds the dot at
      // 4, steps into ADDR and sets `from` to 5; the second finds no dot and reads CITY.
      for (size_t from = 0; present;) {
        size_t dot = path.find('.', from);
        const ObjAttr* a = type->Find(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (!a) Raise(904, {path});
        const unsigned char* place = area + a->offset;
        const auto* attrInd = reinterpret_cast<const OCIInd*>(reinterpret_cast<const unsigned char*>(areaInd) + a->indOffset);
        // A null on the way ends the walk, so later names are not looked up here.
        // ObjectAttributeSql has already checked the whole path for the calls it writes.
        if (*attrInd != OCI_IND_NOTNULL) {
          present = false;
        } else if (dot == std::string::npos) {
          present = StoredAttribute(s, *a, place, attrInd, value, blob);
          break;
        } else {
          if (a->kind != AttrKind::Object) Raise(904, {path});
          area = a->inlineObject ? place : *reinterpret_cast<unsigned char* const*>(place);
          if (!a->inlineObject) {
            OCIInd* own = nullptr;
            InstanceType(area, &own);
            attrInd = own;
            // A separately allocated object has a whole-object indicator of its own, which can be
            // null even when the parent's indicator for the attribute is not.
            present = own[0] == OCI_IND_NOTNULL;
          }
          // The offsets of the next attribute are relative to this object, so `area`, `areaInd`
          // and `type` must all move to it together.
          areaInd = attrInd;
          type = a->objType;
          from = dot + 1;
        }
      }
      if (!present)
        sqlite3_result_null(ctx);
      else if (blob)
        sqlite3_result_blob(ctx, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
      else
        sqlite3_result_text(ctx, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    } catch (...) {
      FreeInstance(instance);
      throw;
    }
    FreeInstance(instance);
  });
}

// ora_deref(REF): the stored form of the object the REF points to; NULL for
// a NULL REF and for one whose row is gone.
void Deref(sqlite3_context* ctx, int, sqlite3_value** argv) {
  RunGuarded(ctx, [&] {
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) {
      sqlite3_result_null(ctx);
      return;
    }
    Session& s = *static_cast<Session*>(sqlite3_user_data(ctx));
    RefValue ref;
    DecodeRef(BytesOf(argv[0]), ref);
    if (ref.table.empty()) {
      sqlite3_result_null(ctx);
      return;
    }
    void* instance = nullptr;
    try {
      // Called before the lock is taken, so the query runs without it; PinRow locks for itself
      // while it builds the instance. The instance then belongs to this function, which frees it
      // on both paths below.
      instance = PinRow(s, ref);
    } catch (const OraError& e) {
      // PinRow raises 21700 for a missing row, and also for a missing table or an unusable type;
      // all of these read as NULL. Any other error is passed on.
      if (e.Code() != 21700) throw;
      sqlite3_result_null(ctx);
      return;
    }
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    std::string out;
    try {
      OCIInd* ind = nullptr;
      const ObjType* type = InstanceType(instance, &ind);
      out = EncodeInstance(type, instance, ind);
    } catch (...) {
      FreeInstance(instance);
      throw;
    }
    FreeInstance(instance);
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  });
}

// ora_elements(stored collection): a table function whose rows are the
// collection's elements in order, its column COLUMN_VALUE a scalar
// element's text (as an attribute reads) or an object element's stored form.
struct ElementsTable {
  // Must stay the first member: SQLite only knows the address of `base`, and the callbacks cast it
  // back to the whole structure.
  sqlite3_vtab base{};
  // Borrowed from the module's registration; disconnecting deletes the table but not the session.
  Session* session = nullptr;
};

// ElementsFilter fills `rows` completely, so stepping and reading columns need neither the cache's
// lock nor the decoded collection. `base` must come first, for the same reason as in
// ElementsTable.
struct ElementsCursor {
  sqlite3_vtab_cursor base{};
  struct Row {
    bool present = false, blob = false;
    std::string value;
  };
  std::vector<Row> rows;
  size_t at = 0;
};

int ElementsConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  // The hidden column is the function's argument: SQLite turns ora_elements(x) into the constraint
  // src = x, which ElementsBestIndex looks for as column 1.
  int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(COLUMN_VALUE, src HIDDEN)");
  if (rc != SQLITE_OK) return rc;
  auto* table = new ElementsTable;
  table->session = static_cast<Session*>(aux);
  *out = &table->base;
  return SQLITE_OK;
}

int ElementsDisconnect(sqlite3_vtab* vtab) {
  delete reinterpret_cast<ElementsTable*>(vtab);
  return SQLITE_OK;
}

int ElementsBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn == 1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
      // An argvIndex of 1 makes the collection argv[0] in ElementsFilter, and `idxNum` 1 tells it
      // that the argument is there.
      info->aConstraintUsage[i].argvIndex = 1;
      // Tells SQLite not to test src = x again. The test would drop every row, since
      // ElementsColumn returns NULL for that column.
      info->aConstraintUsage[i].omit = 1;
      info->idxNum = 1;
      info->estimatedCost = 10;
      info->estimatedRows = 10;
      return SQLITE_OK;
    }
  }
  // Without its collection the function has no rows to give.
  info->idxNum = 0;
  // The huge cost steers the planner to a join order in which the argument is already known, since
  // a plan without it returns no rows.
  info->estimatedCost = 1e12;
  return SQLITE_OK;
}

int ElementsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new ElementsCursor)->base;
  return SQLITE_OK;
}

int ElementsClose(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<ElementsCursor*>(cursor);
  return SQLITE_OK;
}

int ElementsFilter(sqlite3_vtab_cursor* cursor, int idxNum, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<ElementsCursor*>(cursor);
  Session& s = *reinterpret_cast<ElementsTable*>(cursor->pVtab)->session;
  // SQLite can filter one cursor many times, for instance once for each outer row of a join, so
  // rows of the previous run must go.
  c->rows.clear();
  c->at = 0;
  // A NULL collection gives no rows and no error.
  if (idxNum != 1 || argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return SQLITE_OK;
  try {
    std::string bytes = BytesOf(argv[0]);
    // The element type is not known from the SQL, so it is read from the stored bytes themselves.
    // A value that is not a blob, or that names no collection type, raises 22905.
    const ObjType* type = sqlite3_value_type(argv[0]) == SQLITE_BLOB ? LoadTypeById(s, StoredTypeId(bytes)) : nullptr;
    if (!type || !type->IsCollection()) Raise(22905);
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    CollValue* coll = NewCollection(type);
    try {
      DecodeCollection(bytes, *coll);
      const ObjAttr& e = type->Element();
      for (auto& element : coll->elements) {
        // A deleted element gives no row, while a null element gives a row with NULL. Of three
        // elements with the middle one deleted, two rows remain, with rowids 1 and 2.
        if (element->deleted) continue;
        ElementsCursor::Row row;
        if (element->ind == OCI_IND_NOTNULL) {
          if (e.kind == AttrKind::Object) {
            OCIInd* ind = nullptr;
            const void* instance = *reinterpret_cast<void* const*>(element->data);
            InstanceType(instance, &ind);
            row.value = EncodeInstance(e.objType, instance, ind);
            row.present = row.blob = true;
          } else {
            OCIInd ind = element->ind;
            row.present = StoredAttribute(s, e, element->data, &ind, row.value, row.blob);
          }
        }
        c->rows.push_back(std::move(row));
      }
    } catch (...) {
      FreeCollection(coll);
      throw;
    }
    FreeCollection(coll);
  } catch (const OraError& error) {
    // SQLite frees `zErrMsg` with its own allocator, so the old message is released with
    // sqlite3_free and the new one made with sqlite3_mprintf. Errors are turned into result codes
    // here because a C++ exception must not pass through SQLite's C code.
    sqlite3_free(cursor->pVtab->zErrMsg);
    cursor->pVtab->zErrMsg = sqlite3_mprintf("%s", error.Message().c_str());
    return SQLITE_ERROR;
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int ElementsNext(sqlite3_vtab_cursor* cursor) {
  ++reinterpret_cast<ElementsCursor*>(cursor)->at;
  return SQLITE_OK;
}

int ElementsEof(sqlite3_vtab_cursor* cursor) {
  auto* c = reinterpret_cast<ElementsCursor*>(cursor);
  return c->at >= c->rows.size();
}

int ElementsColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column) {
  auto* c = reinterpret_cast<ElementsCursor*>(cursor);
  const ElementsCursor::Row& row = c->rows[c->at];
  if (column != 0 || !row.present) sqlite3_result_null(ctx);
  else if (row.blob) sqlite3_result_blob(ctx, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT);
  else sqlite3_result_text(ctx, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT);
  return SQLITE_OK;
}

int ElementsRowid(sqlite3_vtab_cursor* cursor, sqlite_int64* rowid) {
  *rowid = static_cast<sqlite_int64>(reinterpret_cast<ElementsCursor*>(cursor)->at + 1);
  return SQLITE_OK;
}

// The entries are positional, so a callback must stay in its slot. With no xCreate the module can
// be used by name without CREATE VIRTUAL TABLE, and with no xUpdate its table is read-only.
const sqlite3_module kElementsModule = {
    0,                  // iVersion
    nullptr,            // xCreate: eponymous only
    ElementsConnect,    ElementsBestIndex, ElementsDisconnect, nullptr,       ElementsOpen,  ElementsClose,
    ElementsFilter,     ElementsNext,      ElementsEof,        ElementsColumn, ElementsRowid, nullptr,
    nullptr,            nullptr,           nullptr,            nullptr,        nullptr,       nullptr,
    nullptr,            nullptr,           nullptr,            nullptr};

}  // namespace

// Checks the whole path against the types while translating, then writes a single call for it:
// ADDR, CITY on an object of type 57 becomes ora_attr(object, 57, 'ADDR.CITY'). `type` ends as
// that of the last attribute. It returns false when the value is no object or REF with attributes.
bool ObjectAttributeSql(Session& session, const std::string& objectSql, const OraType& objectType,
                        const std::vector<std::string>& path, std::string& sql, OraType& type) {
  if ((objectType.code != OraTypeCode::Object && objectType.code != OraTypeCode::Ref) || path.empty()) return false;
  const ObjType* current = LoadTypeById(session, objectType.precision);
  if (!current || current->IsCollection() || current->IsXml()) return false;
  // The attributes of a REF are those of the object it points to.
  std::string from = objectType.code == OraTypeCode::Ref ? "ora_deref(" + objectSql + ")" : objectSql;
  std::string joined;
  for (size_t i = 0; i < path.size(); ++i) {
    const ObjAttr* a = current ? current->Find(path[i]) : nullptr;
    if (!a) Raise(904, {"\"" + path[i] + "\""});
    joined += (i ? "." : "") + path[i];
    type = AttributeSqlType(*a);
    // Becomes null after an attribute that is not an object, so a further name in the path raises
    // 904 in the next pass.
    current = a->kind == AttrKind::Object ? a->objType : nullptr;
  }
  sql = "ora_attr(" + from + ", " + std::to_string(objectType.precision) + ", " + QuoteText(joined) + ")";
  // Objects, collections and REFs already leave ora_attr in stored form; only scalar results go
  // through StoreExpression.
  if (type.code != OraTypeCode::Object && type.code != OraTypeCode::Ref) sql = StoreExpression(sql, type);
  return true;
}

bool ValueOfRowSql(Session& session, int64_t tableObjectId, const std::string& qualifierSql, std::string& sql,
                   OraType& type) {
  const ObjType* t = LoadTypeById(session, ObjectTableType(session, tableObjectId));
  if (!t) return false;
  sql = "ora_construct(" + std::to_string(t->id);
  // Construct matches values to attributes by position, so the columns must come in attribute
  // order.
  for (const auto& column : ObjectTableColumns(t))
    sql += ", " + (qualifierSql.empty() ? std::string() : qualifierSql + ".") + QuoteName(column.first);
  sql += ")";
  type = UserType(OraTypeCode::Object, t->id);
  return true;
}

bool DerefSql(const std::string& refSql, const OraType& refType, std::string& sql, OraType& type) {
  if (refType.code != OraTypeCode::Ref) return false;
  sql = "ora_deref(" + refSql + ")";
  type = UserType(OraTypeCode::Object, refType.precision);
  return true;
}

// Reads the row a REF names into a new instance, which the caller must free. Anything that keeps
// the row from being found raises 21700, which Deref turns into NULL.
void* PinRow(Session& s, const RefValue& ref) {
  const ObjType* type = LoadTypeById(s, ref.typeId);
  if (!type || type->IsCollection() || type->IsXml()) Raise(21700);
  SqlStatement q;
  if (q.Prepare(s.Db(), "SELECT " + ColumnList(type) + " FROM " + QuoteName(ref.table) + " WHERE rowid = ?") !=
      SQLITE_OK)
    Raise(21700);  // the object table is gone
  sqlite3_bind_int64(q.Handle(), 1, ref.row);
  if (!q.Step()) Raise(21700);
  // The column values belong to the statement's current row, so the instance is filled while `q`
  // is alive and has not been stepped again.
  return InstanceOfValues(s, type, [&](size_t i) { return sqlite3_column_value(q.Handle(), static_cast<int>(i)); });
}

namespace {

// An instance written into its row, or (`insert`) as a new row of the
// table, whose rowid `row` then takes.
void StoreRow(Session& s, RefValue& row, const void* instance, bool insert) {
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  OCIInd* ind = nullptr;
  // The type comes from the registered instance and not from `row`, so a pointer that is not
  // registered is refused before any SQL is built.
  const ObjType* type = InstanceType(instance, &ind);
  if (!type) Raise(21560, {"object"});
  std::vector<std::pair<std::string, OraType>> columns = ObjectTableColumns(type);
  std::string names, values;
  // Builds one placeholder for each column. The loop that binds them goes by attribute number, so
  // ObjectTableColumns must give the columns in the order of `attrs`.
  for (size_t i = 0; i < columns.size(); ++i) {
    std::string name = QuoteName(columns[i].first), value = StoreExpression("?", columns[i].second);
    names += (i ? ", " : "") + name;
    values += (i ? ", " : "") + (insert ? value : name + " = " + value);
  }
  std::string sql = insert ? "INSERT INTO " + QuoteName(row.table) + " (" + names + ") VALUES (" + values + ")"
                           : "UPDATE " + QuoteName(row.table) + " SET " + values + " WHERE rowid = ?";
  s.BeginWrite();
  SqlStatement q;
  if (q.Prepare(s.Db(), sql) != SQLITE_OK) Raise(21700);
  for (size_t i = 0; i < type->attrs.size(); ++i) {
    const ObjAttr& a = type->attrs[i];
    const auto* place = static_cast<const unsigned char*>(instance) + a.offset;
    const auto* attrInd = reinterpret_cast<const OCIInd*>(reinterpret_cast<const unsigned char*>(ind) + a.indOffset);
    int column = static_cast<int>(i + 1);
    std::string value;
    bool blob = false;
    // The indicator is tested first, so the value of a null attribute is not read. A NULL REF also
    // ends up bound as NULL.
    if (*attrInd == OCI_IND_NULL || !StoredAttribute(s, a, place, attrInd, value, blob)) {
      sqlite3_bind_null(q.Handle(), column);
      continue;
    }
    if (blob)
      sqlite3_bind_blob(q.Handle(), column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_text(q.Handle(), column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  // The rowid is the last placeholder of the UPDATE: with two attributes these take parameters 1
  // and 2, and the rowid takes 3.
  if (!insert) sqlite3_bind_int64(q.Handle(), static_cast<int>(type->attrs.size() + 1), row.row);
  int rc = sqlite3_step(q.Handle());
  if (rc != SQLITE_DONE) s.RaiseSqlite(rc, insert ? StatementAction::Insert : StatementAction::Update, row.table);
  // Read right after the step, because a later insert on the same connection would replace the
  // value.
  if (insert) row.row = sqlite3_last_insert_rowid(s.Db());
  else if (sqlite3_changes(s.Db()) == 0) Raise(21700);  // the row was deleted
}

}  // namespace

void FlushRow(Session& s, const RefValue& row, const void* instance) {
  // StoreRow takes a row it may change, which an update does not do; the copy lets the caller's
  // row stay const.
  RefValue target = row;
  StoreRow(s, target, instance, false);
}

// On success `row.row` holds the new rowid, so the caller's entry then names the inserted row.
void InsertRow(Session& s, RefValue& row, const void* instance) { StoreRow(s, row, instance, true); }

bool RowExists(Session& s, const RefValue& row) {
  SqlStatement q;
  // A table that can no longer be queried counts as a row that does not exist, where DeleteRow
  // raises 21700 instead.
  if (q.Prepare(s.Db(), "SELECT 1 FROM " + QuoteName(row.table) + " WHERE rowid = ?") != SQLITE_OK) return false;
  sqlite3_bind_int64(q.Handle(), 1, row.row);
  return q.Step();
}

void DeleteRow(Session& s, const RefValue& row) {
  s.BeginWrite();
  SqlStatement q;
  if (q.Prepare(s.Db(), "DELETE FROM " + QuoteName(row.table) + " WHERE rowid = ?") != SQLITE_OK) Raise(21700);
  sqlite3_bind_int64(q.Handle(), 1, row.row);
  int rc = sqlite3_step(q.Handle());
  if (rc != SQLITE_DONE) s.RaiseSqlite(rc, StatementAction::Delete, row.table);
  // A DELETE that matches nothing still succeeds in SQLite, so the change count is what shows that
  // the row was already gone.
  if (sqlite3_changes(s.Db()) == 0) Raise(21700);
}

// Writes the call that makes a REF to the current row, such as ora_ref(57, 'HR.EMP', e.rowid).
// `rowidSql` goes in as an expression, evaluated for each row. It returns false for a table that
// has no object type.
bool RefOfRowSql(Session& session, int64_t tableObjectId, const std::string& sqliteName, const std::string& rowidSql,
                 std::string& sql, OraType& type) {
  int64_t typeId = ObjectTableType(session, tableObjectId);
  if (!typeId) return false;
  sql = "ora_ref(" + std::to_string(typeId) + ", " + QuoteText(sqliteName) + ", " + rowidSql + ")";
  type = OraType();
  type.code = OraTypeCode::Ref;
  type.size = 0;
  type.precision = static_cast<int>(typeId);
  type.scale = 0;
  return true;
}

// The session is handed to SQLite as a plain pointer and must outlive these registrations. Only
// ora_ref is marked deterministic, since its result depends on its arguments alone; the others use
// the session, and ora_deref reads table rows that can change.
void RegisterObjectFunctions(sqlite3* db, Session* session) {
  if (sqlite3_create_function_v2(db, "ora_construct", -1, SQLITE_UTF8, session, Construct, nullptr, nullptr,
                                 nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(db, "ora_ref", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, session, MakeRef, nullptr,
                                 nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(db, "ora_attr", 3, SQLITE_UTF8, session, AttributeOf, nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_create_function_v2(db, "ora_deref", 1, SQLITE_UTF8, session, Deref, nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_create_module(db, "ora_elements", &kElementsModule, session) != SQLITE_OK)
    Raise(600, {"cannot register the object functions"});
}

}  // namespace ocisub
