// Database files: creation of the catalog, the per-process registry of open
// files and the connection every session uses.
#include "database/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/passwords.h"
#include "errors/oraerror.h"
#include "values/oradate.h"
#include "sql/sqlstatement.h"
#include "win32/winapi.h"

namespace ocisub {

const char* const kServerVersion = "9.2.0.1.0";
const char* const kServerBanner =
    "Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production\n"
    "With the Partitioning, OLAP and Oracle Data Mining options\n"
    "JServer Release 9.2.0.1.0 - Production";

namespace {

// Raise the number of this catalog's layout when it changes; older files
// are then refused rather than misread.
const char* const kCatalogFormat = "1";

const char* const kCatalogSql = R"SQL(
CREATE TABLE ora_meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE ora_users(
  user_id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, password TEXT NOT NULL,
  created TEXT NOT NULL);
CREATE TABLE ora_objects(
  object_id INTEGER PRIMARY KEY, owner TEXT NOT NULL, object_name TEXT NOT NULL,
  object_type TEXT NOT NULL, created TEXT NOT NULL, last_ddl_time TEXT NOT NULL,
  timestamp TEXT NOT NULL, status TEXT NOT NULL, sqlite_name TEXT, definition TEXT,
  UNIQUE(owner, object_name, object_type));
CREATE TABLE ora_source(
  owner TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, line INTEGER NOT NULL, text TEXT,
  PRIMARY KEY(owner, name, type, line));
CREATE TABLE ora_errors(
  owner TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, sequence INTEGER NOT NULL,
  line INTEGER NOT NULL, position INTEGER NOT NULL, text TEXT NOT NULL,
  PRIMARY KEY(owner, name, type, sequence));
CREATE TABLE ora_columns(
  owner TEXT NOT NULL, table_name TEXT NOT NULL, column_name TEXT NOT NULL,
  column_id INTEGER NOT NULL, data_type INTEGER NOT NULL, data_length INTEGER NOT NULL,
  data_precision INTEGER NOT NULL, data_scale INTEGER NOT NULL, nullable TEXT NOT NULL,
  data_default TEXT, PRIMARY KEY(owner, table_name, column_name));
CREATE TABLE ora_constraints(
  owner TEXT NOT NULL, constraint_name TEXT NOT NULL, constraint_type TEXT NOT NULL,
  table_name TEXT NOT NULL, columns TEXT NOT NULL, search_condition TEXT,
  PRIMARY KEY(owner, constraint_name));
CREATE TABLE ora_sequences(
  owner TEXT NOT NULL, sequence_name TEXT NOT NULL, min_value INTEGER NOT NULL,
  max_value INTEGER NOT NULL, increment_by INTEGER NOT NULL, cycle_flag TEXT NOT NULL,
  cache_size INTEGER NOT NULL, last_number INTEGER NOT NULL,
  PRIMARY KEY(owner, sequence_name));
CREATE TABLE ora_directories(directory_name TEXT PRIMARY KEY, directory_path TEXT NOT NULL);
CREATE TABLE ora_dual(dummy TEXT);
INSERT INTO ora_dual VALUES('X');
)SQL";

// Added to the catalog later (older files get them on their first open):
// object privileges (`directory` 1 for a directory's, owner SYS, else the
// object of that owner and name), and triggers with the text they were
// created from (`source`, from TRIGGER on), comments on tables and columns
// (`column_name` empty for the table's own) and private synonyms.
const char* const kPrivilegesSql = R"SQL(
CREATE TABLE IF NOT EXISTS ora_privileges(
  grantee TEXT NOT NULL, owner TEXT NOT NULL, object_name TEXT NOT NULL, directory INTEGER NOT NULL,
  privilege TEXT NOT NULL, grantor TEXT NOT NULL, grantable TEXT NOT NULL,
  PRIMARY KEY(grantee, owner, object_name, directory, privilege, grantor));
CREATE TABLE IF NOT EXISTS ora_triggers(
  owner TEXT NOT NULL, trigger_name TEXT NOT NULL, table_owner TEXT NOT NULL, table_name TEXT NOT NULL,
  timing TEXT NOT NULL, each_row INTEGER NOT NULL, events TEXT NOT NULL, columns TEXT NOT NULL,
  referencing TEXT NOT NULL, when_clause TEXT, status TEXT NOT NULL, description TEXT NOT NULL,
  action_type TEXT NOT NULL, body TEXT NOT NULL, source TEXT NOT NULL, PRIMARY KEY(owner, trigger_name));
CREATE TABLE IF NOT EXISTS ora_comments(
  owner TEXT NOT NULL, table_name TEXT NOT NULL, column_name TEXT NOT NULL, comments TEXT NOT NULL,
  PRIMARY KEY(owner, table_name, column_name));
CREATE TABLE IF NOT EXISTS ora_synonyms(
  owner TEXT NOT NULL, synonym_name TEXT NOT NULL, table_owner TEXT NOT NULL, table_name TEXT NOT NULL,
  PRIMARY KEY(owner, synonym_name));
)SQL";

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::weak_ptr<Database>>& OpenDatabases() {
  static std::map<std::string, std::weak_ptr<Database>> r;
  return r;
}

std::string FullPath(const std::string& path) {
  std::wstring wide = Utf8ToWideText(path);
  wchar_t buffer[32768];
  DWORD n = GetFullPathNameW(wide.c_str(), 32768, buffer, nullptr);
  std::string full = n == 0 || n >= 32768 ? path : WideToUtf8Text(std::wstring(buffer, n));
  std::string key = full;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return key;
}

}  // namespace

void ExecSql(sqlite3* db, const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (text.rfind("ORA-", 0) == 0) throw OraError(std::atoi(text.c_str() + 4), text);
    if (rc == SQLITE_BUSY) Raise(30006);
    RaiseForSqliteRefusal(text);
    if (text.rfind("no such table", 0) == 0) RaiseIfDatabaseEmptied(db);
    Raise(600, {text});
  }
}

void RaiseIfDatabaseEmptied(sqlite3* db) {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ora_meta'", -1, &q, nullptr);
  bool present = rc == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW;
  int failed = rc == SQLITE_OK ? sqlite3_errcode(db) : rc;
  sqlite3_finalize(q);
  if (present) return;
  // A schema that cannot be read at all is a damaged file as much.
  const char* file = sqlite3_db_filename(db, "main");
  std::string detail = (failed & 0xFF) == SQLITE_CORRUPT || (failed & 0xFF) == SQLITE_NOTADB
                           ? "database disk image is malformed"
                           : "the file holds no database: it was emptied or replaced while open";
  throw OraError(1115, "ORA-01115: IO error reading block from file " + std::string(file ? file : "") + "\n" + detail);
}

void RaiseForSqliteRefusal(const std::string& message) {
  static const char* const kLimits[] = {"too many terms in", "too many columns",
                                        "tables in a join", "too many FROM clause terms",
                                        "Expression tree is too large", "parser stack overflow",
                                        "too many arguments on function", "too many SQL variables",
                                        "string or blob too big", "too many references to"};
  for (const char* limit : kLimits)
    if (message.find(limit) != std::string::npos)
      throw OraError(3001, OraMessage(3001) + "\nthe statement is beyond a limit of this database: " + message);
  // What the translation leaves to SQLite to find, as Oracle reports it.
  static const struct {
    const char* message;
    int code;
  } kRules[] = {
      {"HAVING clause on a non-aggregate query", 979},     // not a GROUP BY expression
      {"a GROUP BY clause is required before HAVING", 979},
      {"misuse of aggregate", 934},                         // group function is not allowed here
      {"aggregate functions are not allowed in", 934},
      {"misuse of aliased aggregate", 934},
  };
  for (const auto& rule : kRules)
    if (message.find(rule.message) != std::string::npos) Raise(rule.code);
}

Database::Database(std::string path) : FPath(std::move(path)) {}
Database::~Database() = default;

std::shared_ptr<Database> Database::Open(const std::string& path) {
  std::string key = FullPath(path);
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (auto existing = OpenDatabases()[key].lock()) return existing;
  std::shared_ptr<Database> db(new Database(path));
  db->CreateOrCheck();
  OpenDatabases()[key] = db;
  return db;
}

sqlite3* Database::Connect() const {
  sqlite3* db = nullptr;
  // No mutex of SQLite's own: every user of a session's connection holds the
  // session's lock, so SQLite's lock would only be taken again, twice for
  // each column of each fetched row (a quarter of an array fetch's time).
  int rc = sqlite3_open_v2(FPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    throw OraError(1034, OraMessage(1034) + "\nCannot open database file " + FPath);
  }
  sqlite3_extended_result_codes(db, 1);
  // Until its session puts its own busy handler in place: a database that
  // is busy for a moment (another connection opening or ending the shared
  // log) is waited for, not refused.
  sqlite3_busy_timeout(db, 2000);
  ExecSql(db, "PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON; PRAGMA synchronous=NORMAL;");
  // A page cache that holds the whole file and room for it to grow, so
  // that reading a table again finds its pages in memory: 64 MB, or more for
  // a larger file, at most 256 MB a connection. The cache takes memory only
  // for the pages read, so a small database costs no more than it did.
  uint64_t bytes = 0;
  WIN32_FILE_ATTRIBUTE_DATA file{};
  if (GetFileAttributesExW(Utf8ToWideText(FPath).c_str(), GetFileExInfoStandard, &file))
    bytes = (static_cast<uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
  const uint64_t kib = std::clamp<uint64_t>(bytes / 1024 * 5 / 4, 64 * 1024, 256 * 1024);
  ExecSql(db, ("PRAGMA cache_size=-" + std::to_string(kib)).c_str());
  return db;
}

void Database::CreateOrCheck() {
  std::wstring wide = Utf8ToWideText(FPath);
  bool exists = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(FPath.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    throw OraError(1034, OraMessage(1034) + "\nCannot open database file " + FPath);
  }
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
  } closer{db};
  sqlite3_busy_timeout(db, 10000);
  if (!exists) {
    ExecSql(db, "PRAGMA journal_mode=WAL;");
    std::string now = OraDate::Now().ToStorage();
    std::string sql = std::string("BEGIN IMMEDIATE;") + kCatalogSql + kPrivilegesSql +
                      "INSERT INTO ora_meta VALUES('format','" + kCatalogFormat + "');" +
                      "INSERT INTO ora_users VALUES(0,'SYS','" + HashPassword("CHANGE_ON_INSTALL") + "','" + now + "');" +
                      "INSERT INTO ora_users VALUES(5,'SYSTEM','" + HashPassword("MANAGER") + "','" + now + "');" +
                      "COMMIT;";
    try {
      ExecSql(db, sql.c_str());
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    return;
  }
  SqlStatement format;
  bool ok = format.Prepare(db, "SELECT value FROM ora_meta WHERE key='format'") == SQLITE_OK && format.Step() &&
            format.Text(0) == kCatalogFormat;
  if (!ok) Raise(1122, {FPath});
  // Added to the catalog later: older files get them on their first open.
  ExecSql(db, "CREATE TABLE IF NOT EXISTS ora_directories(directory_name TEXT PRIMARY KEY, directory_path TEXT NOT NULL)");
  ExecSql(db, kPrivilegesSql);
  // Files written before passwords were hashed keep them as text: they are
  // hashed now, once.
  std::vector<std::pair<int64_t, std::string>> clear;
  SqlStatement users;
  if (users.Prepare(db, "SELECT user_id, password FROM ora_users") != SQLITE_OK) Raise(1122, {FPath});
  while (users.Step())
    if (!IsPasswordHash(users.Text(1))) clear.push_back({users.Int(0), users.Text(1)});
  users.Finalize();
  if (!clear.empty()) {
    ExecSql(db, "BEGIN IMMEDIATE");
    try {
      for (const auto& [id, password] : clear) {
        SqlStatement update(db, "UPDATE ora_users SET password = ? WHERE user_id = ?");
        update.Bind(1, HashPassword(password)).Bind(2, id).Run();
      }
      ExecSql(db, "COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

int64_t Database::ReserveSequenceValue(const std::string& key, int64_t candidate, int64_t increment) {
  std::lock_guard<std::mutex> lock(FMutex);
  auto it = FSequenceHighWater.find(key);
  if (it != FSequenceHighWater.end()) {
    bool behind = increment > 0 ? candidate <= it->second : candidate >= it->second;
    if (behind) candidate = it->second + increment;
  }
  FSequenceHighWater[key] = candidate;
  return candidate;
}

void Database::RestartSequence(const std::string& key, int64_t value) {
  std::lock_guard<std::mutex> lock(FMutex);
  FSequenceHighWater[key] = value;
}

void Database::ForgetSequence(const std::string& key) {
  std::lock_guard<std::mutex> lock(FMutex);
  FSequenceHighWater.erase(key);
}

int Database::NextSessionId() {
  std::lock_guard<std::mutex> lock(FMutex);
  return ++FSessions;
}

}  // namespace ocisub
