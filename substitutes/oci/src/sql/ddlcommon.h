// What the DDL files share: running a statement the Oracle way, the catalog
// rows every object has, and the pieces of table definitions.
#pragma once

#include <string>
#include <vector>

#include "database/session.h"
#include "sql/commands.h"
#include "sql/tokenreader.h"
#include "values/oratype.h"

namespace ocisub {
namespace ddl {

// Runs DDL the Oracle way: the open transaction is committed first, the
// statement is atomic, and statements translated earlier are redone.
template <class Work>
void RunDdl(Session& s, Work&& work) {
  s.Commit();
  s.BeginWrite();
  try {
    work();
    s.Commit();
  } catch (...) {
    s.Rollback();
    throw;
  }
  s.Data().BumpCatalog();
}

void Exec(Session& s, const std::string& sql, StatementAction action = StatementAction::Other,
          const std::string& table = {});
// The owner a [schema.] prefix names: the session's schema, or another for
// an administrator (ORA-01031, ORA-01918).
std::string Owner(Session& s, const std::string& schema);
// Tables, views, sequences, synonyms and units share one name space per
// schema: ORA-00955 when the name is taken.
void CheckNameFree(Session& s, const std::string& owner, const std::string& name);
void AddObject(Session& s, const std::string& owner, const std::string& name, const char* type,
               const std::string& sqliteName, const std::string& definition = {});
std::string NextConstraintName(Session& s);
void AddConstraint(Session& s, const std::string& owner, const std::string& name, const char* type,
                   const std::string& table, const std::string& columns, const std::string& condition);
std::string SourceText(const std::vector<Token>& t, size_t from, size_t to, const std::string& text);
std::vector<std::string> NameList(TokenReader& r);
std::string JoinNames(const std::vector<std::string>& names, bool quote);
void DropTableOrView(Session& s, const std::string& owner, const std::string& name, bool view);
// A table going away under the session's own cursors: those part way
// through it are reset, so that their next fetch fails (ORA-08103).
void ReleaseCursorsOver(Session& s, const std::string& sqliteName);
// A table SQLite cannot drop while a cursor reads is renamed out of the
// way (false when it cannot be), and dropped by the next drop.
bool SetTableAside(Session& s, const std::string& sqliteName);
void DropSetAsideTables(Session& s);

struct NewColumn {
  std::string name;
  OraType type;
  bool notNull = false;
  std::string defaultText;
};

struct ForeignKey {
  std::vector<std::string> columns;
  std::string parentSqlite;
  std::vector<std::string> parentColumns;
  std::string onDelete;
};

// The table CREATE TABLE is making, which its own keys may reference
// before it exists: its names and the primary key declared so far.
struct TableInMaking {
  std::string owner;
  std::string name;
  std::string sqliteName;
  std::vector<std::string> primaryKey;
};

// The referenced table and columns of REFERENCES t [(cols)] [ON DELETE ...].
ForeignKey ParseReferences(Session& s, TokenReader& r, std::vector<std::string> columns,
                           const TableInMaking* making = nullptr);

// CREATE [GLOBAL TEMPORARY] TABLE after its TABLE keyword.
void CreateTable(Session& s, TokenReader& r, const std::string& text, bool temporary);

// The DDL of the schema's everyday scripts that has files of its own:
// CREATE TABLE ... AS SELECT, global temporary tables, ALTER TABLE, ALTER
// INDEX, ALTER SEQUENCE, COMMENT, RENAME, ANALYZE and private synonyms.
// False when the statement is none of these.
bool RunSchemaDdl(Session& s, const std::vector<Token>& tokens, const std::string& text, CommandOutcome& outcome);

// ALTER TABLE after its TABLE keyword.
void AlterTable(Session& s, TokenReader& r, const std::string& text);
// CREATE [GLOBAL TEMPORARY] TABLE name [(names)] AS query, after TABLE.
void CreateTableAsSelect(Session& s, TokenReader& r, bool temporary);
// Renames a table of the schema with what names it in the catalog.
void RenameTable(Session& s, const std::string& owner, const std::string& from, const std::string& to);
// Whether CREATE ... TABLE at `r` is followed by AS query.
bool IsCreateTableAsSelect(const TokenReader& r);

// What goes with a table that is dropped or renamed: comments and the
// session's own rows of a temporary table.
void ForgetTableExtras(Session& s, const std::string& owner, const std::string& name);
// A global temporary table being dropped: the session's own table goes
// (ORA-14452 while it holds rows). False for any other table.
bool ForgetTemporaryTable(Session& s, const std::string& owner, const std::string& name);

}  // namespace ddl
}  // namespace ocisub
