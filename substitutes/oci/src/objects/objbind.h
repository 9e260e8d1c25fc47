// User types where statements and describes meet them: object binds and
// defines, the describe of a type, and the attributes of its parameters.
#pragma once

#include <string>
#include <vector>

#include "statements/convert.h"
#include "handles/handles.h"
#include "objects/objcache.h"

struct sqlite3;

namespace ocisub {

// The stored form of an object bind's value for row `row` (NULL when the
// instance or its whole-object indicator is null).
Value ReadObjectBind(const BindHandle& b, ub4 row);
// Hands a fetched value of a column of a user type to an object define,
// making the instance when the caller's place is empty.
void WriteObjectDefine(DefineHandle& d, const CellView& cell, const OraType& column, ub4 row);

// Describes the type `owner`.`name` when there is one; false otherwise.
// ORA-24372 when `wanted` asks for another kind of object.
bool DescribeType(Session& session, DescribeHandle& describe, const std::string& owner, const std::string& name,
                  ub1 wanted);
// Attributes of a type's parameters (the type, its attributes, its
// element); false for parameters of other kinds and unknown attributes.
bool TypeParamAttribute(const ParamHandle& p, ub4 attrtype, dvoid* attributep, ub4* sizep);

// The SQL of a constructor call "name(args)" when `name` is a type of the
// session's user (or of `owner`) (ORA-02315 for a wrong argument count); false otherwise.
bool TypeConstructorSql(Session& session, const std::string& name, const std::vector<std::string>& args,
                        std::string& sql, OraType& type, const std::string& owner = std::string());
// The SQL of REF(alias) for a row of the table `tableObjectId` ("OWNER.NAME"
// `sqliteName`, the row's SQLite rowid `rowidSql`); false when the table is
// no object table.
bool RefOfRowSql(Session& session, int64_t tableObjectId, const std::string& sqliteName, const std::string& rowidSql,
                 std::string& sql, OraType& type);
// The SQL of VALUE(alias) for a row of the object table `tableObjectId`
// (its columns named through `qualifierSql`, empty for none); false when
// the table is no object table.
bool ValueOfRowSql(Session& session, int64_t tableObjectId, const std::string& qualifierSql, std::string& sql,
                   OraType& type);
// The SQL of an attribute path (names upper-cased) of an object value or
// of the object a REF points to; false when the value is neither; ORA-00904 for an unknown attribute or
// a step through something that is no object.
bool ObjectAttributeSql(Session& session, const std::string& objectSql, const OraType& objectType,
                        const std::vector<std::string>& path, std::string& sql, OraType& type);
// The SQL of DEREF(ref); false when the value is no REF.
bool DerefSql(const std::string& refSql, const OraType& refType, std::string& sql, OraType& type);
// A pinned object: the row of its object table read into a new instance
// (ORA-21700 when the row is gone), and the instance written back.
void* PinRow(Session& session, const RefValue& ref);
void FlushRow(Session& session, const RefValue& row, const void* instance);
// A new object of an object table written as a new row: `row.row` gets its rowid.
void InsertRow(Session& session, RefValue& row, const void* instance);
// Whether the row of an object table is there.
bool RowExists(Session& session, const RefValue& row);
// Deletes a pinned object's row (ORA-21700 when it is gone already).
void DeleteRow(Session& session, const RefValue& row);
// The SQL functions the constructors and REFs use.
void RegisterObjectFunctions(sqlite3* db, Session* session);

}  // namespace ocisub
