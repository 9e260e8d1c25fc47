// Preparing SQLite statements whole.
#include "sql/sqlstatement.h"

#include "database/database.h"
#include "errors/oraerror.h"

namespace ocisub {

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) {
  if (Prepare(db, sql) != SQLITE_OK) RaiseFailure(db);
}

void SqlStatement::RaiseFailure(sqlite3* db) {
  std::string message = sqlite3_errmsg(db);
  // The library's own statements name its own tables: one missing, or a
  // file SQLite cannot read, means the file is not what it was.
  int primary = sqlite3_errcode(db) & 0xFF;
  if (message.rfind("no such table", 0) == 0 || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    RaiseIfDatabaseEmptied(db);
  Raise(600, {message});
}

int SqlStatement::Prepare(sqlite3* db, std::string_view sql) {
  Finalize();
  FDb = db;
  FRc = 0;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &FStmt, &tail);
  if (rc != SQLITE_OK) {
    Finalize();
    // A break stops preparing too: it ends the call as a break.
    if ((rc & 0xFF) == SQLITE_INTERRUPT) Interrupted();
    return rc;
  }
  size_t used = tail ? static_cast<size_t>(tail - sql.data()) : sql.size();
  if (sql.find_first_not_of(" \t\r\n;", used) != std::string_view::npos) {
    Finalize();
    std::string rest(sql.substr(used, 40));
    for (char& c : rest)
      if (c == '\0') c = '?';
    Raise(600, {"SQLite stops before the end of the text, at \"" + rest + "\""});
  }
  return SQLITE_OK;
}

void SqlStatement::Run() {
  Step();
  if (FRc) RaiseFailure(FDb);
  sqlite3_reset(FStmt);
}

void SqlStatement::Interrupted() { Raise(1013); }

}  // namespace ocisub
