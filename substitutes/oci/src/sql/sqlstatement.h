// The owner of a prepared SQLite statement: every statement of the library,
// the catalog's queries and the translated SQL of a client's cursor alike,
// lives in one and is finalized with it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ocisub {

class SqlStatement {
public:
  SqlStatement() = default;
  // Prepares one of the library's own fixed texts; ORA-00600 when it fails.
  SqlStatement(sqlite3* db, std::string_view sql);
  ~SqlStatement() { sqlite3_finalize(FStmt); }
  SqlStatement(SqlStatement&& other) noexcept
      : FDb(std::exchange(other.FDb, nullptr)), FStmt(std::exchange(other.FStmt, nullptr)), FRc(other.FRc) {}
  SqlStatement& operator=(SqlStatement&& other) noexcept {
    if (this != &other) {
      sqlite3_finalize(FStmt);
      FDb = std::exchange(other.FDb, nullptr);
      FStmt = std::exchange(other.FStmt, nullptr);
      FRc = other.FRc;
    }
    return *this;
  }
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Prepares the whole of `sql` in place of what was held. Gives SQLite's
  // code (the statement stays empty on failure) for the caller to turn into
  // the ORA error it means; a break raises ORA-01013. A text SQLite would
  // take only in part (a second statement, or anything after a NUL) raises
  // ORA-00600: a translation never makes one, so it must not run cut short.
  int Prepare(sqlite3* db, std::string_view sql);

  sqlite3_stmt* Handle() const { return FStmt; }
  explicit operator bool() const { return FStmt != nullptr; }
  void Finalize() {
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
  }

  SqlStatement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(FStmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SqlStatement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(FStmt, i, v);
    return *this;
  }
  SqlStatement& BindNull(int i) {
    sqlite3_bind_null(FStmt, i);
    return *this;
  }
  // True for a row; false at the end. A failure is kept in Failed().
  // A break (sqlite3_interrupt) ends the library's own queries with
  // ORA-01013: read as "no row", it would pass for a missing object.
  bool Step() {
    int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) FRc = rc;
    if ((rc & 0xFF) == SQLITE_INTERRUPT) Interrupted();
    return false;
  }
  // Runs a statement that returns no rows; raises ORA-00600 on failure.
  void Run();
  void Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
  }
  int Failed() const { return FRc; }
  [[noreturn]] static void Interrupted();
  // The ORA error of a failure of the library's own statement on `db`.
  [[noreturn]] static void RaiseFailure(sqlite3* db);
  int64_t Int(int i) { return sqlite3_column_int64(FStmt, i); }
  bool IsNull(int i) { return sqlite3_column_type(FStmt, i) == SQLITE_NULL; }
  std::string Text(int i) {
    const unsigned char* t = sqlite3_column_text(FStmt, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(FStmt, i))) : "";
  }

private:
  sqlite3* FDb = nullptr;
  sqlite3_stmt* FStmt = nullptr;
  int FRc = 0;
};

}  // namespace ocisub
