// What a statement can name: the user's tables and views with their Oracle
// column types (from the catalog), the dictionary views, and sequences.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "values/oratype.h"

namespace ocisub {

class Session;

// Where the value of a LOB select item lives, so that a locator fetched
// from it reads and writes the stored value.
struct LobOrigin {
  std::string table;     // SQLite name "OWNER.NAME"; empty when the value is no table's column
  std::string column;
  int rowidColumn = -1;  // the result column that holds the row's SQLite rowid
};

struct ColumnDesc {
  std::string name;
  OraType type;
  bool nullable = true;
  LobOrigin lob;
  std::string typeOwner, typeName;  // a column of a user type
  // A CURSOR expression: the columns of its rows.
  std::shared_ptr<const std::vector<ColumnDesc>> nested;
};

struct CatalogColumn {
  ColumnDesc desc;
  std::string defaultText;  // as written in the DDL, empty when none
};

struct TableRef {
  std::string owner;
  std::string name;
  std::string source;    // SQLite text for a FROM clause: a quoted table or a subquery
  std::string sqliteName;  // "OWNER.NAME" for stored tables and views
  std::vector<CatalogColumn> columns;
  int64_t objectId = 0;
  bool isTable = false;  // a stored table: has ROWIDs, accepts changes
};

// `owner` empty means the session's user (then the dictionary views are
// found too, also when written with the SYS prefix).
std::optional<TableRef> FindTable(Session& session, const std::string& owner, const std::string& name);
bool SequenceExists(Session& session, const std::string& owner, const std::string& name);
// The object a private synonym of `owner` names; false when it is none.
bool FindSynonym(Session& session, const std::string& owner, const std::string& name, std::string& targetOwner,
                 std::string& targetName);
// Whether the user exists.
bool UserExists(Session& session, const std::string& name);
// Whether the table has an enabled trigger: its changes then run row by row.
bool TableHasTriggers(Session& session, const std::string& owner, const std::string& table);
// Object id of an object of any type, 0 when none.
int64_t FindObject(Session& session, const std::string& owner, const std::string& name, const char* type);

// A quoted SQLite identifier.
std::string QuoteName(const std::string& name);
// A quoted SQLite string literal.
std::string QuoteText(const std::string& text);

}  // namespace ocisub
