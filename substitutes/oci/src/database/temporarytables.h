// Global temporary tables: the catalog keeps one definition, and each
// session keeps its own rows in a table of its connection's temporary
// schema, made when the session first names the table. A session's rows
// end with its transaction (ON COMMIT DELETE ROWS) or with the session
// (ON COMMIT PRESERVE ROWS); no session ever sees another's.
#pragma once

#include <string>

namespace ocisub {

class Session;

// The catalog's definition of such a table: how long its rows last
// ("DELETE" or "PRESERVE") and the column and constraint list of its
// SQLite table.
std::string TemporaryDefinition(const std::string& duration, const std::string& columnsSql);
bool IsTemporaryDefinition(const std::string& definition);
// "SYS$TRANSACTION" or "SYS$SESSION" for such a definition.
std::string TemporaryDuration(const std::string& definition);
// A SQLite name for a new or changed definition of OWNER.NAME, so that a
// session's table made from an older definition is never taken for it.
std::string NewTemporarySqliteName(Session& session, const std::string& owner, const std::string& name);
// Makes the session's table of the definition unless it has it already.
void EnsureTemporaryTable(Session& session, const std::string& sqliteName, const std::string& definition);
// Whether the session holds rows in its table of `sqliteName`.
bool TemporaryTableInUse(Session& session, const std::string& sqliteName);
// Drops the session's table of `sqliteName`, if it has one.
void DropSessionTemporary(Session& session, const std::string& sqliteName);

}  // namespace ocisub
