// A prepared SQLite statement on the catalog, for the library's own queries.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "oraerror.h"

namespace ocisub {

class SqlQuery {
public:
  SqlQuery(sqlite3* db, const char* sql) : FDb(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK) Raise(600, {sqlite3_errmsg(db)});
  }
  ~SqlQuery() { sqlite3_finalize(FStmt); }
  SqlQuery(const SqlQuery&) = delete;
  SqlQuery& operator=(const SqlQuery&) = delete;

  SqlQuery& Bind(int i, const std::string& v) {
    sqlite3_bind_text(FStmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SqlQuery& Bind(int i, int64_t v) {
    sqlite3_bind_int64(FStmt, i, v);
    return *this;
  }
  SqlQuery& BindNull(int i) {
    sqlite3_bind_null(FStmt, i);
    return *this;
  }
  // True for a row; false at the end. A failure is kept in Failed().
  bool Step() {
    int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) FRc = rc;
    return false;
  }
  // Runs a statement that returns no rows; raises on failure.
  void Run() {
    Step();
    if (FRc) Raise(600, {sqlite3_errmsg(FDb)});
    sqlite3_reset(FStmt);
  }
  void Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
  }
  int Failed() const { return FRc; }
  int64_t Int(int i) { return sqlite3_column_int64(FStmt, i); }
  bool IsNull(int i) { return sqlite3_column_type(FStmt, i) == SQLITE_NULL; }
  std::string Text(int i) {
    const unsigned char* t = sqlite3_column_text(FStmt, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(FStmt, i))) : "";
  }

private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
  int FRc = 0;
};

}  // namespace ocisub
