// Global temporary tables: definitions in the catalog, rows in each
// session's own temporary schema.
#include "database/temporarytables.h"

#include <sqlite3.h>

#include <algorithm>

#include "database/catalog.h"
#include "database/database.h"
#include "database/session.h"
#include "sql/sqlstatement.h"

namespace ocisub {

namespace {

// A definition is one string, written and read back here: this prefix and how long the rows last,
// a newline, then the column list. EnsureTemporaryTable makes the part after the newline a table
// of the session's temp schema. If its rows end with the transaction, the table's name also goes
// into TransactionTemporaries, which DropSessionTemporary keeps in step.
const char kTemporaryPrefix[] = "TEMPORARY ";

}  // namespace

std::string TemporaryDefinition(const std::string& duration, const std::string& columnsSql) {
  return kTemporaryPrefix + duration + "\n" + columnsSql;
}

bool IsTemporaryDefinition(const std::string& definition) { return definition.rfind(kTemporaryPrefix, 0) == 0; }

std::string TemporaryDuration(const std::string& definition) {
  // Everything but DELETE right after the prefix counts as lasting for the session.
  return definition.rfind("TEMPORARY DELETE", 0) == 0 ? "SYS$TRANSACTION" : "SYS$SESSION";
}

std::string NewTemporarySqliteName(Session& s, const std::string& owner, const std::string& name) {
  SqlStatement get(s.Db(), "SELECT value FROM ora_meta WHERE key = 'temporary_seq'");
  // One counter serves all tables: no row yet gives 1, a stored 7 gives 8 and the name
  // OWNER.NAME#8.
  int64_t n = get.Step() ? std::atoll(get.Text(0).c_str()) + 1 : 1;
  get.Reset();
  SqlStatement put(s.Db(), "INSERT OR REPLACE INTO ora_meta VALUES('temporary_seq', ?)");
  put.Bind(1, std::to_string(n)).Run();
  return owner + "." + name + "#" + std::to_string(n);
}

void EnsureTemporaryTable(Session& s, const std::string& sqliteName, const std::string& definition) {
  SqlStatement known(s.Db(), "SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?");
  known.Bind(1, sqliteName);
  if (known.Step()) return;
  known.Reset();
  size_t body = definition.find('\n');
  ExecSql(s.Db(), ("CREATE TEMP TABLE IF NOT EXISTS " + QuoteName(sqliteName) + " " + definition.substr(body + 1)).c_str());
  std::vector<std::string>& cleared = s.TransactionTemporaries();
  if (TemporaryDuration(definition) == "SYS$TRANSACTION" &&
      std::find(cleared.begin(), cleared.end(), sqliteName) == cleared.end())
    cleared.push_back(sqliteName);
}

bool TemporaryTableInUse(Session& s, const std::string& sqliteName) {
  SqlStatement known(s.Db(), "SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?");
  known.Bind(1, sqliteName);
  // The table is made on first use, so it may be missing, and the SELECT below would then fail.
  if (!known.Step()) return false;
  known.Reset();
  SqlStatement rows(s.Db(), ("SELECT 1 FROM temp." + QuoteName(sqliteName) + " LIMIT 1").c_str());
  return rows.Step();
}

void DropSessionTemporary(Session& s, const std::string& sqliteName) {
  ExecSql(s.Db(), ("DROP TABLE IF EXISTS temp." + QuoteName(sqliteName)).c_str());
  std::vector<std::string>& cleared = s.TransactionTemporaries();
  // The list must not keep the name of a table that is gone.
  cleared.erase(std::remove(cleared.begin(), cleared.end(), sqliteName), cleared.end());
}

}  // namespace ocisub
