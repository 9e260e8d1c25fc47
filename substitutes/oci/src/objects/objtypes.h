// User-defined types: object types, VARRAYs and nested tables. CREATE TYPE
// keeps a definition in the catalog (ora_objects, object type 'TYPE'); a
// loaded type carries the instance layout that the public header states,
// and stays alive for the process, so that its address can serve as the
// type descriptor (OCIType*) of every environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/oci/ociapi.h"
#include "values/oratype.h"
#include "sql/tokenreader.h"

namespace ocisub {

class Session;

// One attribute (or a collection's element) as CREATE TYPE declares it.
struct TypeAttrDef {
  std::string name;
  OraType type;            // built-in types; code Object for named and REF attributes
  std::string typeOwner;   // named and REF attributes: the type
  std::string typeName;
  bool ref = false;
};

struct TypeDefinition {
  enum class Kind { Object, Varray, Table, Xml };
  Kind kind = Kind::Object;
  bool final = true;
  int64_t maxElements = 0;  // VARRAY bound
  std::vector<TypeAttrDef> attrs;  // collections: the one element "ELEMENT"

  std::string Encode() const;
  static TypeDefinition Decode(const std::string& text);
};

// Parses what follows CREATE [OR REPLACE] TYPE: the name and the
// definition. Named attribute types must exist (ORA-22303).
void ParseTypeDefinition(Session& session, TokenReader& r, std::string& schema, std::string& name,
                         TypeDefinition& definition);

struct ObjType;

// Lob, DateTime and Interval attributes keep a descriptor of the instance's
// own (OCILobLocator*, OCIDateTime*, OCIInterval*) in a pointer-sized slot.
enum class AttrKind : uint8_t { String, Number, Date, Object, Collection, Ref, Lob, DateTime, Interval };

// An attribute with its place in an instance and in its indicator structure.
struct ObjAttr {
  std::string name;
  AttrKind kind = AttrKind::String;
  OraType type;           // String, Number, Date: the built-in type
  const ObjType* objType = nullptr;  // Object, Collection, Ref
  bool inlineObject = false;         // an object of a final type kept inline
  ub2 oraType = 0;        // OCI_ATTR_DATA_TYPE: 1, 96, 2, 12, 108, 110
  ub2 typeCode = 0;       // OCI_ATTR_TYPECODE
  ub4 offset = 0, dataSize = 0;
  ub4 indOffset = 0, indSize = 0;
};

struct ObjType {
  int64_t id = 0;
  const void* database = nullptr;
  std::string owner, name;
  TypeDefinition::Kind kind = TypeDefinition::Kind::Object;
  bool final = true;
  int64_t maxElements = 0;
  std::vector<ObjAttr> attrs;  // collections: the element
  ub4 instanceSize = 0;        // attribute area
  ub4 indicatorSize = 0;       // indicator structure
  std::string definition;      // as the catalog keeps it

  bool IsCollection() const { return kind == TypeDefinition::Kind::Varray || kind == TypeDefinition::Kind::Table; }
  bool IsXml() const { return kind == TypeDefinition::Kind::Xml; }
  const ObjAttr& Element() const { return attrs.front(); }
  ub2 TypeCode() const {
    return IsCollection() ? OCI_TYPECODE_NAMEDCOLLECTION : IsXml() ? OCI_TYPECODE_OPAQUE : OCI_TYPECODE_OBJECT;
  }
  // The attribute of that name (exact, upper case as kept), or null.
  const ObjAttr* Find(const std::string& attrName) const;
};

// The type of that owner and name in the session's database; null when
// there is none. Nested types are loaded with it.
const ObjType* LoadType(Session& session, const std::string& owner, const std::string& name);
const ObjType* LoadTypeById(Session& session, int64_t id);
// SYS.XMLTYPE, built in: an opaque type whose values are XML texts. Its
// object number is this one in every database.
constexpr int64_t kXmlTypeId = 1;
// Whether `text` is a well-formed XML document.
bool IsWellFormedXml(const std::string& text);
// Whether `p` is a type this library handed out.
const ObjType* CheckType(const void* p);

// The type a column of the CREATE TABLE at `r` names, when it names a user
// type (r then moves past the name); `type` gets code Object and the
// type's object number as precision.
bool ParseObjectColumnType(Session& session, TokenReader& r, OraType& type);
// The columns of an object table of `type`: one per attribute.
std::vector<std::pair<std::string, OraType>> ObjectTableColumns(const ObjType* type);
// The object type of an object table (its object number), 0 for other tables.
int64_t ObjectTableType(Session& session, int64_t tableObjectId);
// Owner and name of the type with that object number; false when none.
bool ObjectTypeName(Session& session, int64_t id, std::string& owner, std::string& name);
// Types and tables that use the type; empty when it can be dropped.
bool TypeHasDependents(Session& session, int64_t id, const std::string& owner, const std::string& name);

}  // namespace ocisub
