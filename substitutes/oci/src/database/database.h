// One database file ("server" behind an alias): created with its catalog
// on first use and shared by every session of the process that attaches to
// it. The catalog tables keep what SQLite does not: users, objects with
// their Oracle types and times, unit sources and errors, sequences.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace ocisub {

class Database {
public:
  // The open database of `path`, created with its catalog when the file
  // does not exist. Raises ORA-01034 when the file cannot be opened and
  // ORA-01122 when it holds no catalog of ours.
  static std::shared_ptr<Database> Open(const std::string& path);
  ~Database();

  const std::string& Path() const { return FPath; }

  // A fresh connection to the file with the pragmas every session needs.
  sqlite3* Connect() const;

  // Sequence numbers handed out in this process, so that a rolled-back
  // NEXTVAL is never handed out again here.
  int64_t ReserveSequenceValue(const std::string& key, int64_t candidate, int64_t increment);
  // A cycling sequence starts over at `value`.
  void RestartSequence(const std::string& key, int64_t value);
  // A sequence created anew under a dropped one's name starts at its own
  // first value, not after the numbers the dropped one handed out.
  void ForgetSequence(const std::string& key);

  // Process-wide session counter for transaction ids and SIDs.
  int NextSessionId();

  // Bumped by every DDL, so that statements translate again.
  int CatalogGeneration() const { return FCatalogGeneration.load(); }
  void BumpCatalog() { ++FCatalogGeneration; }

private:
  explicit Database(std::string path);
  void CreateOrCheck();

  std::string FPath;
  std::mutex FMutex;
  std::map<std::string, int64_t> FSequenceHighWater;
  int FSessions = 0;
  std::atomic<int> FCatalogGeneration{0};
};

// Runs `sql` (several statements allowed) on `db`, raising an ORA error
// built from SQLite's message on failure.
void ExecSql(sqlite3* db, const char* sql);

// Raises the ORA error for SQLite's refusal of a translated statement:
// ORA-03001 naming the limit for one too big or too deep (compound terms,
// columns, joined tables, expression depth), Oracle's own code for a rule
// the translation leaves to SQLite (aggregates, HAVING); returns otherwise.
void RaiseForSqliteRefusal(const std::string& message);

// Raises ORA-01115 when the database file under `db` no longer holds this
// library's dictionary: another program emptied it or put another file in
// its place, so a table or user missing now says nothing of what was
// dropped. Returns otherwise. Asked only once a statement has failed.
void RaiseIfDatabaseEmptied(sqlite3* db);

// The catalog text of the server banner, version and products.
extern const char* const kServerVersion;  // "9.2.0.1.0"
extern const char* const kServerBanner;

}  // namespace ocisub
