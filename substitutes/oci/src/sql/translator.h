// Oracle SQL to SQLite: queries and DML are parsed with the catalog at hand,
// so that names resolve the Oracle way (schemas, dictionary views, ORA-00942
// and ORA-00904 at the right place), every select item gets its Oracle type
// for the describe, and Oracle semantics that SQLite lacks are spelled out
// with the "ora_" functions (NULL for empty strings, DECODE, dates, exact
// division, storage conversion of written values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "database/catalog.h"
#include "sql/lexer.h"
#include "database/session.h"

namespace ocisub {

enum class SqlKind { Query, Insert, Update, Delete, Merge };

// A change of a table with triggers runs row by row: the rows it changes
// are read first, then each is changed alone between its row triggers.
struct RowChangePlan {
  std::string owner, table;         // the table's Oracle owner and name
  std::string sqliteName;
  std::vector<ColumnDesc> columns;  // every column, in order
  // The rows, read with the statement's binds. INSERT: a value for every
  // column of each new row (NULL for one neither given nor defaulted).
  // UPDATE: the rowid, every old value, then the new value of each column
  // of `setColumns`. DELETE: the rowid and every old value.
  std::string rowsSql;
  std::vector<size_t> setColumns;
  bool singleRow = false;  // INSERT ... VALUES: its table is no mutating one
  std::string returning;   // what follows "RETURNING rowid" for each row
};

struct SqlTranslation {
  SqlKind kind = SqlKind::Query;
  std::string sql;                  // SQLite text
  std::vector<std::string> params;  // bind name of ?1, ?2, ... in upper case ("1" for :1)
  std::vector<int> paramOffsets;    // the offset in the text of each one's place (-1: none)
  std::vector<ColumnDesc> columns;  // the select list of a query
  bool forUpdate = false;           // SELECT ... FOR UPDATE
  LockWait lockWait;                // NOWAIT / WAIT n of FOR UPDATE
  std::string targetTable;          // changed table, "OWNER.NAME"
  std::vector<std::string> setColumns;  // the columns an UPDATE sets
  int64_t targetObjectId = 0;       // its object number, for ROWIDs
  std::vector<std::string> intoBinds;  // SELECT ... INTO :a, :b (PL/SQL)
  // DML ... RETURNING values INTO :a, :b: result column 0 is the changed
  // row's rowid, then one column per value.
  std::vector<ColumnDesc> returning;
  std::vector<std::string> returningBinds;
  // MERGE: `sql` is empty; its steps run in this order on the same binds.
  std::string mergeCheck;   // a row when a target row matches twice (ORA-30926)
  std::string mergeUpdate;  // WHEN MATCHED
  std::string mergeInsert;  // WHEN NOT MATCHED
  // A change of a table that had enabled triggers when it was translated.
  std::shared_ptr<const RowChangePlan> rowPlan;
  // The stored tables and views the statement names ("OWNER.NAME").
  std::vector<std::string> tables;
};

// What a PL/SQL block gives the SQL inside it: its variables as binds with
// their declared types. A name that no column of the statement has may
// name a variable (or record.field).
// A function declared in a block, as SQL inside the block calls it.
struct LocalFunction {
  std::string target;  // what ora_plsql_call takes for it
  OraType result;
  size_t minArgs = 0;
  size_t maxArgs = 0;
  std::vector<std::string> params;  // parameter names, for named arguments
  std::vector<bool> defaults;
  // Functions of one name: each one's index and which of its parameters
  // are BOOLEAN, for choosing by the arguments' kinds.
  std::vector<std::pair<int, std::vector<bool>>> overloads;
};

struct BlockNames {
  std::map<std::string, std::string> variables;  // name -> bind name
  std::map<std::string, OraType> types;          // bind name -> type
  std::set<std::string> integers32;               // binds of PLS_INTEGER and BINARY_INTEGER variables
  std::set<std::string> booleans;                 // binds of BOOLEAN variables
  std::string package;  // "OWNER.PACKAGE" of code inside a package: its functions go by their own names
  std::map<std::string, LocalFunction> functions;  // the block's own functions, which hide all others
};

// Translates the query or DML statement in tokens [begin, end). `allowInto`
// accepts SELECT ... INTO bind targets (statements inside PL/SQL blocks).
// With `lobLocators` a query's LOB columns of stored tables bring their
// rows' rowids as hidden result columns after the select list.
// Raises the ORA error Oracle gives for the text, with its offset.
SqlTranslation TranslateSql(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                            bool allowInto = false, bool lobLocators = true, const BlockNames* names = nullptr);

// "SELECT <expression>" for the expression in tokens [begin, end).
SqlTranslation TranslateExpression(Session& session, const std::vector<Token>& tokens, size_t begin,
                                   size_t end, const BlockNames* names = nullptr);

// A condition over the columns of one table, named without qualifier
// (CHECK constraints). Binds raise ORA-01027.
std::string TranslateCondition(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                               const std::vector<ColumnDesc>& columns);

// The SQLite text that converts `valueSql` for storing in a column of
// `type` (rounding, padding, size and precision checks, dates).
std::string StoreExpression(const std::string& valueSql, const OraType& type);

// Parses a column type of a DDL text at tokens[pos] ("VARCHAR2(30)",
// "NUMBER(9,2)", "DATE", ...); advances pos. ORA-00902 for anything else.
OraType ParseColumnType(const std::vector<Token>& tokens, size_t& pos);

}  // namespace ocisub
