// The type catalog: CREATE TYPE definitions, their encoding in the catalog
// and the loaded types with their instance layout.
#include "objects/objtypes.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "database/database.h"
#include "database/privileges.h"
#include "errors/oraerror.h"
#include "database/session.h"
#include "sql/sqlstatement.h"
#include "sql/translator.h"
#include "objects/xmldocument.h"

namespace ocisub {

namespace {

// The definition text: a header line "KIND FINAL MAX", then one line per
// attribute "NAME<TAB>CODE<TAB>SIZE<TAB>PRECISION<TAB>SCALE<TAB>REF<TAB>OWNER<TAB>TYPE".
const char* KindWord(TypeDefinition::Kind kind) {
  // Every kind other than the two collections is written as OBJECT, and Decode reads any word it
  // does not know back as Object, so the Xml kind would not survive a round trip through the text.
  switch (kind) {
    case TypeDefinition::Kind::Varray: return "VARRAY";
    case TypeDefinition::Kind::Table: return "TABLE";
    default: return "OBJECT";
  }
}

// Empty fields are kept, even after a trailing tab: "A<TAB><TAB>" gives three parts, "A" and two
// empty ones. Decode depends on this, because a built-in attribute has an empty owner and type
// name at the end of its line and must still count eight fields.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t tab = line.find('\t', from);
    parts.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return parts;
    from = tab + 1;
  }
}

// Built-in types an attribute or element may have.
bool AttributeTypeAllowed(const OraType& t) {
  return t.code == OraTypeCode::Varchar2 || t.code == OraTypeCode::Char || t.code == OraTypeCode::Number ||
         t.code == OraTypeCode::Date || t.code == OraTypeCode::Raw;
}

// Built-in types only an object attribute may have: their values live in
// descriptors, which collection elements do not carry.
bool DescriptorTypeAllowed(const OraType& t) {
  return t.code == OraTypeCode::Clob || t.code == OraTypeCode::Blob || t.IsTimestamp() || t.IsInterval();
}

// A type name at `r`: [schema.]name of an existing type, or a built-in type.
TypeAttrDef ParseAttrType(Session& s, TokenReader& r, bool objectAttribute) {
  TypeAttrDef a;
  const Token& start = r.Peek();
  if (r.Accept("REF")) {
    a.ref = true;
    r.QualifiedName(a.typeOwner, a.typeName);
    // The owner is settled while the type is being defined and stored with the attribute, so a
    // later session with another current schema still resolves the same type.
    if (a.typeOwner.empty()) a.typeOwner = s.Schema();
    if (!LoadType(s, a.typeOwner, a.typeName)) Raise(22303, {a.typeOwner, a.typeName}, start.offset);
    // A REF is stored with the Object code and the ref flag beside it. Load therefore tests the
    // code first and the flag second, and finds the target by owner and name, since no id is put
    // in the precision here.
    a.type.code = OraTypeCode::Object;
    return a;
  }
  OraType named;
  // On false the reader is back where it stood, so the built-in parser below starts from the same
  // token.
  if (ParseObjectColumnType(s, r, named)) {
    a.type = named;
    // The parsed type carries the object id in its precision. The definition also needs owner and
    // name, because Load and TypeHasDependents follow nested types by name.
    ObjectTypeName(s, named.precision, a.typeOwner, a.typeName);
    return a;
  }
  // Kept because ParseColumnType moves r.pos, while the error path needs the place where the name
  // began.
  size_t at = r.pos;
  try {
    a.type = ParseColumnType(r.tokens, r.pos);
  } catch (const OraError& e) {
    // A name that is no built-in type names a type that does not exist.
    if (e.Code() != 902 || !start.IsWord()) throw;
    // A quoted word keeps its case, any other is taken in upper case, so the error shows the name
    // as it would be looked up.
    auto word = [&](size_t i) { return r.tokens[i].kind == TokenKind::QuotedIdentifier ? r.tokens[i].text : r.tokens[i].upper; };
    std::string owner = s.Schema(), name = word(at);
    // For HR.ADDR the three tokens give owner HR and name ADDR. A single word keeps the session's
    // schema as owner.
    if (at + 2 < r.tokens.size() && r.tokens[at + 1].Is(".") && r.tokens[at + 2].IsWord()) {
      owner = name;
      name = word(at + 2);
    }
    Raise(22303, {owner, name}, start.offset);
  }
  if (!AttributeTypeAllowed(a.type) && !(objectAttribute && DescriptorTypeAllowed(a.type)))
    Raise(902, {}, start.offset);
  return a;
}

// The mutex guards both containers. With the definition text in the key, a type whose text changes
// under the same id gets a new entry, and pointers to the old one stay valid.
struct Registry {
  std::mutex mutex;
  // Loaded types by database, object number and definition; never freed.
  std::map<std::tuple<const void*, int64_t, std::string>, std::unique_ptr<ObjType>> types;
  // Lets CheckType recognise a descriptor by its address alone, without reading through a pointer
  // that may be foreign. Whatever is added to types must be added here too.
  std::set<const void*> addresses;
};

Registry& Types() {
  static Registry* registry = new Registry;  // lives as long as the process: type descriptors never dangle
  return *registry;
}

// Places attributes in declaration order and sums data and indicator structures separately. The
// indicators begin with one slot for the object itself: with a 2-byte OCIInd, a number and a
// string get indicator offsets 2 and 4, and the structure takes 6 bytes. The number lies at 0, the
// string pointer at 22 rounded up by OCIInstanceAlign.
void Layout(ObjType& t) {
  ub4 offset = 0, ind = sizeof(OCIInd);
  for (ObjAttr& a : t.attrs) {
    bool aligned = true;
    a.indSize = sizeof(OCIInd);
    switch (a.kind) {
      case AttrKind::Number:
        a.dataSize = OCI_NUMBER_SIZE;
        aligned = false;
        break;
      case AttrKind::Date:
        a.dataSize = sizeof(OCIDate);
        aligned = false;
        break;
      case AttrKind::Object:
        if (a.inlineObject) {
          // The nested instance is embedded whole, and so is its indicator structure with its own
          // leading slot. Its sizes must already be final, which holds because Load finishes
          // nested types before it lays out the outer one.
          a.dataSize = OCIInstanceAlign(a.objType->instanceSize);
          a.indSize = a.objType->indicatorSize;
        } else {
          a.dataSize = OCI_INSTANCE_POINTER_SIZE;
        }
        break;
      default:
        a.dataSize = OCI_INSTANCE_POINTER_SIZE;
        break;
    }
    // Numbers and dates follow the previous attribute directly; pointers and embedded objects need
    // an aligned start.
    if (aligned) offset = OCIInstanceAlign(offset);
    a.offset = offset;
    offset += a.dataSize;
    a.indOffset = ind;
    ind += a.indSize;
  }
  // The total is not rounded up here; an outer type that embeds this one does the rounding itself.
  t.instanceSize = offset;
  t.indicatorSize = ind;
}

// Builds the XML type in memory under its reserved id, once per database. It has no attributes, so
// Layout is not needed and the indicator is just the object's own slot. The lock can be held
// throughout because nothing in here loads another type.
const ObjType* XmlType(Session& s) {
  Registry& reg = Types();
  auto key = std::make_tuple(static_cast<const void*>(&s.Data()), kXmlTypeId, std::string("XMLTYPE"));
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.types.find(key);
  if (it != reg.types.end()) return it->second.get();
  auto t = std::make_unique<ObjType>();
  t->id = kXmlTypeId;
  t->database = &s.Data();
  t->owner = "SYS";
  t->name = "XMLTYPE";
  t->kind = TypeDefinition::Kind::Xml;
  t->indicatorSize = sizeof(OCIInd);
  auto [added, inserted] = reg.types.emplace(key, std::move(t));
  reg.addresses.insert(added->second.get());
  return added->second.get();
}

// Expects q bound and selecting id, owner, name and definition in that order; no row gives
// nullptr. Attributes that name other types are loaded by recursion, and the finished type is
// registered only at the end, so other threads never see one half built.
const ObjType* Load(Session& s, SqlStatement& q, int depth) {
  if (!q.Step()) return nullptr;
  int64_t id = q.Int(0);
  std::string owner = q.Text(1), name = q.Text(2), definition = q.Text(3);
  // The row has been copied into local strings, so the statement can be released before the nested
  // lookups run.
  q.Reset();
  Registry& reg = Types();
  auto key = std::make_tuple(static_cast<const void*>(&s.Data()), id, definition);
  {
    // The lock covers only the lookup. std::mutex is not recursive, and nested calls to Load take
    // it again, so holding it over the loop below would block the thread on itself.
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.types.find(key);
    if (it != reg.types.end()) return it->second.get();
  }
  // A type is registered only after its attributes are loaded, so the cache cannot stop
  // definitions that refer to each other in a circle; this limit does. The first call has depth 0,
  // and types found in the cache return before the check.
  if (depth > 64) Raise(22303, {owner, name});
  TypeDefinition def = TypeDefinition::Decode(definition);
  auto t = std::make_unique<ObjType>();
  t->id = id;
  t->database = &s.Data();
  t->owner = owner;
  t->name = name;
  t->kind = def.kind;
  t->final = def.final;
  t->maxElements = def.maxElements;
  t->definition = definition;
  for (const TypeAttrDef& d : def.attrs) {
    ObjAttr a;
    a.name = d.name;
    a.type = d.type;
    if (d.type.code == OraTypeCode::Object) {
      SqlStatement sub(s.Db(),
                       "SELECT object_id, owner, object_name, definition FROM ora_objects WHERE owner = ? AND "
                       "object_name = ? AND object_type = 'TYPE'");
      sub.Bind(1, d.typeOwner).Bind(2, d.typeName);
      a.objType = Load(s, sub, depth + 1);
      if (!a.objType) Raise(22303, {d.typeOwner, d.typeName});
      // Tested before the target's kind, so a REF stays a reference whatever it points to.
      if (d.ref) {
        a.kind = AttrKind::Ref;
        a.oraType = a.typeCode = OCI_TYPECODE_REF;
      } else if (a.objType->IsCollection()) {
        a.kind = AttrKind::Collection;
        a.oraType = OCI_TYPECODE_OBJECT;
        a.typeCode = OCI_TYPECODE_NAMEDCOLLECTION;
      } else {
        a.kind = AttrKind::Object;
        // A final type is embedded in the outer instance; one declared NOT FINAL is held through a
        // pointer, as Layout shows.
        a.inlineObject = a.objType->final;
        a.oraType = a.typeCode = OCI_TYPECODE_OBJECT;
      }
    } else if (d.type.code == OraTypeCode::Clob || d.type.code == OraTypeCode::Blob) {
      a.kind = AttrKind::Lob;
      a.oraType = a.typeCode = d.type.code == OraTypeCode::Blob ? OCI_TYPECODE_BLOB : OCI_TYPECODE_CLOB;
    } else if (d.type.IsTimestamp() || d.type.IsInterval()) {
      a.kind = d.type.IsTimestamp() ? AttrKind::DateTime : AttrKind::Interval;
      a.oraType = a.typeCode = static_cast<ub2>(d.type.code);  // 187..190, 232 as the SQLT codes
    } else if (d.type.IsNumber()) {
      a.kind = AttrKind::Number;
      a.oraType = a.typeCode = OCI_TYPECODE_NUMBER;
    } else if (d.type.IsDate()) {
      a.kind = AttrKind::Date;
      a.oraType = a.typeCode = OCI_TYPECODE_DATE;
    } else if (d.type.code == OraTypeCode::Raw) {
      // An OCIRaw is kept as the strings are: its bytes behind a pointer.
      a.kind = AttrKind::String;
      a.oraType = SQLT_BIN;
      a.typeCode = OCI_TYPECODE_RAW;
    } else {
      a.kind = AttrKind::String;
      bool fixed = d.type.code == OraTypeCode::Char;
      a.oraType = fixed ? OCI_TYPECODE_CHAR : 1;
      a.typeCode = fixed ? OCI_TYPECODE_CHAR : OCI_TYPECODE_VARCHAR2;
    }
    t->attrs.push_back(std::move(a));
  }
  // Must follow the loop, since offsets depend on all attributes, and precede registration, after
  // which the descriptor is shared as const.
  Layout(*t);
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Two threads may have built the same type at once. The second emplace then keeps the entry
  // already there and the newer copy is dropped, so the map's pointer is returned and both callers
  // get the same descriptor.
  auto [it, added] = reg.types.emplace(key, std::move(t));
  reg.addresses.insert(it->second.get());
  return it->second.get();
}

}  // namespace

// The field order must match Decode exactly. The text is also part of the registry key and is
// compared as a whole, so a change of format makes a different key for the same type.
std::string TypeDefinition::Encode() const {
  std::ostringstream out;
  out << KindWord(kind) << ' ' << (final ? 1 : 0) << ' ' << maxElements << '\n';
  for (const TypeAttrDef& a : attrs)
    out << a.name << '\t' << static_cast<int>(a.type.code) << '\t' << a.type.size << '\t' << a.type.precision << '\t'
        << a.type.scale << '\t' << (a.ref ? 1 : 0) << '\t' << a.typeOwner << '\t' << a.typeName << '\n';
  return out.str();
}

TypeDefinition TypeDefinition::Decode(const std::string& text) {
  TypeDefinition d;
  std::istringstream in(text);
  std::string line;
  // Empty text has no header line and is rejected.
  if (!std::getline(in, line)) Raise(21560, {"definition"});
  std::istringstream head(line);
  std::string kind;
  // Stays 1 when the header holds nothing after the kind word, so such a type counts as final.
  int final = 1;
  head >> kind >> final >> d.maxElements;
  d.kind = kind == "VARRAY" ? Kind::Varray : kind == "TABLE" ? Kind::Table : Kind::Object;
  d.final = final != 0;
  while (std::getline(in, line)) {
    std::vector<std::string> p = SplitTabs(line);
    if (p.size() != 8) Raise(21560, {"definition"});
    TypeAttrDef a;
    a.name = p[0];
    a.type.code = static_cast<OraTypeCode>(std::stoi(p[1]));
    a.type.size = std::stoi(p[2]);
    a.type.precision = std::stoi(p[3]);
    a.type.scale = std::stoi(p[4]);
    a.ref = p[5] == "1";
    a.typeOwner = p[6];
    a.typeName = p[7];
    d.attrs.push_back(std::move(a));
  }
  return d;
}

// Starts at the type name. Attributes are appended to d and final is only ever cleared, so the
// caller must pass a fresh definition.
void ParseTypeDefinition(Session& s, TokenReader& r, std::string& schema, std::string& name, TypeDefinition& d) {
  r.QualifiedName(schema, name);
  r.Accept("FORCE");
  if (r.At("UNDER")) RaiseUnsupported("subtypes (UNDER)", r.Peek().offset);
  if (!r.Accept("AS")) r.Expect("IS", 905);
  if (r.Accept("OBJECT")) {
    d.kind = TypeDefinition::Kind::Object;
    r.Expect("(", 906);
    do {
      const Token& at = r.Peek();
      // Object types here hold attributes only.
      static const char* const kMethodWords[] = {"MEMBER", "STATIC", "MAP", "ORDER", "CONSTRUCTOR", "OVERRIDING",
                                                 "INSTANTIABLE", "FINAL", "NOT"};
      // Two words are needed to recognise a method, so MAP or ORDER can still name an attribute:
      // "ORDER NUMBER" passes, "MAP MEMBER" is refused. A quoted name is never taken for a method
      // word.
      const Token& next = r.Peek(1);
      for (const char* word : kMethodWords)
        if (at.kind == TokenKind::Identifier && at.Is(word) &&
            (next.Is("FUNCTION") || next.Is("PROCEDURE") || next.Is("MEMBER") || next.Is("INSTANTIABLE") ||
             next.Is("FINAL") || next.Is("OVERRIDING")))
          RaiseUnsupported("methods of object types (" + at.upper + " " + next.upper + "): a type here holds attributes only",
                           at.offset);
      std::string attrName = r.Name(904);
      // The comparison is exact, so a quoted "x" and an unquoted X, stored in upper case, are
      // different attributes.
      for (const TypeAttrDef& other : d.attrs)
        if (other.name == attrName) Raise(957, {}, at.offset);
      TypeAttrDef a = ParseAttrType(s, r, true);
      a.name = attrName;
      d.attrs.push_back(std::move(a));
    } while (r.Accept(","));
    r.Expect(")", 907);
    if (r.Accept("NOT")) {
      r.Expect("FINAL", 905);
      d.final = false;
    } else {
      r.Accept("FINAL");
    }
  } else {
    // VARYING must be followed by ARRAY, or Expect raises; the comma expression only turns the
    // completed check into true.
    if (r.Accept("VARRAY") || (r.Accept("VARYING") && (r.Expect("ARRAY", 905), true))) {
      d.kind = TypeDefinition::Kind::Varray;
      r.Expect("(", 906);
      const Token& n = r.Peek();
      if (n.kind != TokenKind::Number) r.Fail(2017);
      d.maxElements = std::atoll(n.text.c_str());
      // Accepts 1 to 2147483647, the largest 32-bit signed value; 0 and 2147483648 both raise
      // 22909.
      if (d.maxElements < 1 || d.maxElements > 2147483647) Raise(22909, {}, n.offset);
      ++r.pos;
      r.Expect(")", 907);
    } else {
      r.Expect("TABLE", 905);
      d.kind = TypeDefinition::Kind::Table;
    }
    r.Expect("OF", 905);
    // A collection is kept as a definition with a single attribute, its element, so encoding,
    // loading and the dependency check need no separate path for it.
    TypeAttrDef e = ParseAttrType(s, r, false);
    e.name = "ELEMENT";
    d.attrs.push_back(std::move(e));
    if (r.Accept("NOT")) r.Expect("NULL", 905);
  }
  // A type's text is compiled as PL/SQL is, so the ";" a script ends it
  // with belongs to it.
  r.Accept(";");
  r.ExpectEnd();
}

// Matches the stored name exactly, case included; nullptr when there is no such attribute.
const ObjAttr* ObjType::Find(const std::string& attrName) const {
  for (const ObjAttr& a : attrs)
    if (a.name == attrName) return &a;
  return nullptr;
}

// The owner must already be resolved, as an empty one is not replaced by the session's schema. A
// missing type and one without the privilege both give nullptr, so callers cannot tell them apart.
const ObjType* LoadType(Session& s, const std::string& owner, const std::string& name) {
  if (name == "XMLTYPE" && (owner == "SYS" || owner == "PUBLIC")) return XmlType(s);
  // Another schema's type is there by name only with EXECUTE on it.
  if (!HasPrivilege(s, owner, name, "EXECUTE")) return nullptr;
  SqlStatement q(s.Db(),
                 "SELECT object_id, owner, object_name, definition FROM ora_objects WHERE owner = ? AND "
                 "object_name = ? AND object_type = 'TYPE'");
  q.Bind(1, owner).Bind(2, name);
  return Load(s, q, 0);
}

const ObjType* LoadTypeById(Session& s, int64_t id) {
  if (id == kXmlTypeId) return XmlType(s);
  SqlStatement q(s.Db(),
                 "SELECT object_id, owner, object_name, definition FROM ora_objects WHERE object_id = ? AND "
                 "object_type = 'TYPE'");
  q.Bind(1, id);
  return Load(s, q, 0);
}

// Returns p only if it is the address of a registered type; null or any other pointer gives
// nullptr. Since entries are never freed, a pointer that passed once stays usable.
const ObjType* CheckType(const void* p) {
  Registry& reg = Types();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return reg.addresses.count(p) ? static_cast<const ObjType*>(p) : nullptr;
}

// On success the type's precision holds the object id, which LoadTypeById and ObjectTypeName take.
// On false r.pos is restored, so the caller can try a built-in type at the same token.
bool ParseObjectColumnType(Session& s, TokenReader& r, OraType& type) {
  const Token& first = r.Peek();
  if (!first.IsWord()) return false;
  size_t at = r.pos;
  // REF counts as the keyword only when a word follows; otherwise it is read below as an ordinary
  // name.
  if (first.Is("REF") && r.Peek(1).IsWord()) {
    ++r.pos;
    // The recursive call fills in the target's id, and only the code is changed afterwards.
    // XMLTYPE cannot be the target of a REF.
    if (!ParseObjectColumnType(s, r, type) || type.precision == kXmlTypeId) {
      const Token& name = r.tokens[at + 1];
      Raise(22303, {s.Schema(), name.kind == TokenKind::QuotedIdentifier ? name.text : name.upper}, name.offset);
    }
    type.code = OraTypeCode::Ref;
    return true;
  }
  std::string schema, name;
  try {
    r.QualifiedName(schema, name);
  } catch (const OraError&) {
    // Text that is no qualified name may still be a built-in type, so the error is dropped and the
    // reader rewound.
    r.pos = at;
    return false;
  }
  int64_t id = 0;
  // Comes before the catalog lookup, so an unqualified XMLTYPE means the built-in one even if the
  // schema has a type of that name.
  if (name == "XMLTYPE" && (schema.empty() || schema == "SYS")) {
    id = kXmlTypeId;
  } else {
    SqlStatement q(s.Db(),
                   "SELECT object_id FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'TYPE'");
    q.Bind(1, schema.empty() ? s.Schema() : schema).Bind(2, name);
    if (!q.Step() || !HasPrivilege(s, schema.empty() ? s.Schema() : schema, name, "EXECUTE")) {
      r.pos = at;
      return false;
    }
    id = q.Int(0);
  }
  type = OraType();
  type.code = OraTypeCode::Object;
  type.size = 0;
  type.precision = static_cast<int>(id);
  type.scale = 0;
  return true;
}

// Gives an object table one column per top-level attribute. A null type, a collection and the XML
// type have no such columns and raise 22303.
std::vector<std::pair<std::string, OraType>> ObjectTableColumns(const ObjType* type) {
  std::vector<std::pair<std::string, OraType>> columns;
  if (!type || type->IsCollection() || type->IsXml()) Raise(22303, {"", type ? type->name : ""});
  for (const ObjAttr& a : type->attrs) {
    OraType t = a.type;
    // Rebuilt from the loaded type, because a REF attribute is stored with the Object code and
    // without the target's id in its precision.
    if (a.objType) {
      t = OraType();
      t.code = a.kind == AttrKind::Ref ? OraTypeCode::Ref : OraTypeCode::Object;
      t.size = 0;
      t.precision = static_cast<int>(a.objType->id);
      t.scale = 0;
    }
    columns.emplace_back(a.name, t);
  }
  return columns;
}

// An object table's definition is "OF " and the type's id: "OF 57" gives 57. Any other text, or an
// id that is no table, gives 0.
int64_t ObjectTableType(Session& s, int64_t tableObjectId) {
  SqlStatement q(s.Db(), "SELECT definition FROM ora_objects WHERE object_id = ? AND object_type = 'TABLE'");
  q.Bind(1, tableObjectId);
  if (!q.Step()) return 0;
  std::string definition = q.Text(0);
  return definition.compare(0, 3, "OF ") == 0 ? std::atoll(definition.c_str() + 3) : 0;
}

// When the id is unknown, owner and name are left unchanged.
bool ObjectTypeName(Session& s, int64_t id, std::string& owner, std::string& name) {
  if (id == kXmlTypeId) {
    owner = "SYS";
    name = "XMLTYPE";
    return true;
  }
  SqlStatement q(s.Db(), "SELECT owner, object_name FROM ora_objects WHERE object_id = ? AND object_type = 'TYPE'");
  q.Bind(1, id);
  if (!q.Step()) return false;
  owner = q.Text(0);
  name = q.Text(1);
  return true;
}

// Looks in the three places that can refer to a type: columns and object tables by its id, other
// types by owner and name. That is why the caller passes both.
bool TypeHasDependents(Session& s, int64_t id, const std::string& owner, const std::string& name) {
  SqlStatement cols(s.Db(), "SELECT 1 FROM ora_columns WHERE data_type IN (108, 111) AND data_precision = ?");
  cols.Bind(1, id);
  if (cols.Step()) return true;
  SqlStatement tables(s.Db(), "SELECT 1 FROM ora_objects WHERE object_type = 'TABLE' AND definition = ?");
  // The whole text is compared, so type 5 does not match a table of type 57.
  tables.Bind(1, "OF " + std::to_string(id));
  if (tables.Step()) return true;
  SqlStatement types(s.Db(), "SELECT definition FROM ora_objects WHERE object_type = 'TYPE' AND object_id <> ?");
  types.Bind(1, id);
  // Nested names lie inside the encoded text, so each other type is decoded in turn until one
  // matches; a definition that cannot be decoded raises instead of being skipped.
  while (types.Step()) {
    TypeDefinition d = TypeDefinition::Decode(types.Text(0));
    for (const TypeAttrDef& a : d.attrs)
      if (a.typeOwner == owner && a.typeName == name) return true;
  }
  return false;
}

// The parsed tree is discarded; only the parser's verdict counts.
bool IsWellFormedXml(const std::string& text) {
  XmlNode document;
  return ParseXmlDocument(text, document);
}

}  // namespace ocisub
