// Sessions: logon, NLS parameters, Oracle-style transactions over SQLite's,
// sequences and the mapping of SQLite failures to ORA errors.
#include "database/session.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "database/catalog.h"
#include "database/passwords.h"
#include "sql/lexer.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "plsql/plsqlrun.h"
#include "sql/sqlfunctions.h"
#include "sql/sqlstatement.h"
#include "statements/convert.h"
#include "win32/winapi.h"

namespace ocisub {

namespace {

// Waits of statements that the caller did not bound; Oracle would wait for
// ever, a stand-in reports ORA-30006 instead of hanging its host.
constexpr uint64_t kDefaultLockWaitMs = 30000;

// Doubles inner quotes, so a"b becomes "a""b". Tables are stored under names such as OWNER.TABLE,
// and the quotes make SQLite read the dot as part of one name.
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Besides the starting values, this is the list of parameters that exist: SetNls raises ORA-02248
// for a name not found in it.
const std::vector<std::pair<std::string, std::string>>& DefaultNls() {
  static const std::vector<std::pair<std::string, std::string>> parameters = {
      {"NLS_LANGUAGE", "AMERICAN"},
      {"NLS_TERRITORY", "AMERICA"},
      {"NLS_CURRENCY", "$"},
      {"NLS_ISO_CURRENCY", "AMERICA"},
      {"NLS_NUMERIC_CHARACTERS", ".,"},
      {"NLS_CALENDAR", "GREGORIAN"},
      {"NLS_DATE_FORMAT", "DD-MON-RR"},
      {"NLS_DATE_LANGUAGE", "AMERICAN"},
      {"NLS_SORT", "BINARY"},
      {"NLS_TIME_FORMAT", "HH.MI.SSXFF AM"},
      {"NLS_TIMESTAMP_FORMAT", "DD-MON-RR HH.MI.SSXFF AM"},
      {"NLS_TIME_TZ_FORMAT", "HH.MI.SSXFF AM TZR"},
      {"NLS_TIMESTAMP_TZ_FORMAT", "DD-MON-RR HH.MI.SSXFF AM TZR"},
      {"NLS_DUAL_CURRENCY", "$"},
      {"NLS_COMP", "BINARY"},
      {"NLS_LENGTH_SEMANTICS", "BYTE"},
      {"NLS_NCHAR_CONV_EXCP", "FALSE"}};
  return parameters;
}

}  // namespace

Session::Session(std::shared_ptr<Database> database, const std::string& user, const std::string& password,
                 bool sysdba)
    : FDatabase(std::move(database)) {
  FUser = ToUpperAscii(user);
  FDb = FDatabase->Connect();
  try {
    SqlStatement q(FDb, "SELECT user_id, password FROM ora_users WHERE username = ?");
    q.Bind(1, FUser);
    // An unknown user and a wrong password raise the same error, so a failed logon does not tell
    // which names exist.
    if (!q.Step() || !PasswordMatches(password, q.Text(1))) Raise(1017);
    FUserId = q.Int(0);
    if (sysdba && FUser != "SYS") Raise(1031);
    // Only BeginWrite waits for another session's lock, as its statement says.
    sqlite3_busy_handler(FDb, WaitForLock, this);
    RegisterFunctions(FDb, this);
    RegisterStoredFunctionCalls(FDb, this);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the connection is closed here.
    sqlite3_close(FDb);
    throw;
  }
  FId = FDatabase->NextSessionId();
  FNls = DefaultNls();
}

Session::~Session() {
  // Compiled units and cursors hold statements of the connection and are let go first.
  // sqlite3_close_v2 then accepts statements that are still open elsewhere and frees the
  // connection when the last of them is finalized.
  FDbmsSql.reset();
  FPlsqlUnits.reset();
  if (FWriteTransaction) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(FDb);
  if (sqlite3* committed = FCommittedDb.load()) sqlite3_close_v2(committed);
}

// An autonomous unit must not see its caller's uncommitted changes, yet it runs on the same
// connection. While a nested unit has written nothing itself, its queries therefore go to a second
// connection, which sees only what is committed. Once the unit writes, or earlier autonomous work
// waits in FAutonomous, they use FDb, as does a query the second connection cannot prepare.
int Session::PrepareQuery(SqlStatement& statement, std::string_view sql) {
  // Committed autonomous work of the caller's transaction is kept in it
  // until that ends: only without any does the committed state show all
  // that is committed.
  bool committedView = !FFrames.empty() && FFrames.back().nested && !FFrames.back().wrote &&
                       FFrames.back().touched.empty() && FAutonomous.empty() && FWriteTransaction;
  if (committedView) {
    // Opened at the first need and kept until the session ends. It is stored in FCommittedDb only
    // after its functions are registered, so a failure on the way leaves nothing half set up.
    sqlite3* committed = FCommittedDb.load();
    if (!committed) {
      committed = FDatabase->Connect();
      sqlite3_busy_handler(committed, WaitForLock, this);
      try {
        RegisterFunctions(committed, this);
        RegisterStoredFunctionCalls(committed, this);
      } catch (...) {
        sqlite3_close(committed);
        throw;
      }
      FCommittedDb = committed;
    }
    if (statement.Prepare(committed, sql) == SQLITE_OK) return SQLITE_OK;
    sqlite3_exec(committed, "", nullptr, nullptr, nullptr);  // its error is not the query's
  }
  return statement.Prepare(FDb, sql);
}

std::string Session::Nls(const std::string& name) const {
  for (const auto& [key, value] : FNls)
    if (key == name) return value;
  return {};
}

void Session::SetNls(const std::string& name, const std::string& value) {
  std::string key = ToUpperAscii(name);
  auto it = FNls.begin();
  for (; it != FNls.end() && it->first != key; ++it) {
  }
  if (it == FNls.end()) Raise(2248);
  // The checks work on a copy, and the list is written only after they pass: a refused value
  // leaves the old one in force.
  std::string v = value;
  if (key == "NLS_LANGUAGE" || key == "NLS_DATE_LANGUAGE") {
    v = ToUpperAscii(value);
    if (v != "AMERICAN" && v != "ENGLISH") Raise(12705);
  } else if (key == "NLS_SORT" || key == "NLS_COMP" || key == "NLS_CALENDAR") {
    v = ToUpperAscii(value);
    const char* only = key == "NLS_CALENDAR" ? "GREGORIAN" : "BINARY";
    if (v != only) Raise(12705);
  } else if (key == "NLS_NUMERIC_CHARACTERS") {
    auto bad = [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '<' || c == '>'; };
    // Exactly two different characters, the decimal one first: ".," is accepted, ",," is not.
    // Digits, signs and angle brackets are refused.
    if (value.size() != 2 || value[0] == value[1] || bad(value[0]) || bad(value[1])) Raise(12705);
  } else if (key == "NLS_DATE_FORMAT") {
    if (value.empty()) Raise(1821);
    OraDate{2000, 1, 1}.Format(value);  // raises ORA-01821 for a bad model
  } else if (key == "NLS_LENGTH_SEMANTICS") {
    v = ToUpperAscii(value);
    if (v != "BYTE") Raise(12705);
  }
  it->second = v;
  ++FNlsGeneration;
}

// Asked for every number turned into text: found in place, with no copy of
// the name or the value made on the way.
char Session::DecimalChar() const {
  for (const auto& [key, chars] : FNls)
    if (key == "NLS_NUMERIC_CHARACTERS") return chars.size() == 2 ? chars[0] : '.';
  return '.';
}

char Session::GroupChar() const {
  for (const auto& [key, chars] : FNls)
    if (key == "NLS_NUMERIC_CHARACTERS") return chars.size() == 2 ? chars[1] : ',';
  return ',';
}

// SQLite's busy handler: `count` is the number of calls already made for this lock, so 0 starts
// the clock. Returning 0 gives up, and the statement fails with SQLITE_BUSY. The first ten sleeps
// last 1 ms and later ones 20 ms, cut to the time left: with a limit of 1000 and 990 waited, the
// next is 10 ms.
int Session::WaitForLock(void* self, int count) {
  Session& s = *static_cast<Session*>(self);
  if (s.FBreak) return 0;
  ULONGLONG now = GetTickCount64();
  if (count == 0) s.FWaitStart = now;
  ULONGLONG waited = now - s.FWaitStart;
  if (waited >= s.FWaitLimitMs) return 0;
  // Short steps: a break ends the wait within one.
  Sleep(static_cast<DWORD>(std::min<ULONGLONG>(s.FWaitLimitMs - waited, count < 10 ? 1 : 20)));
  return !s.FBreak;
}

void Session::BeginWrite(LockWait wait) {
  // Set even when a transaction is already open, because PrepareQuery must from now on show the
  // unit its own changes.
  if (!FFrames.empty()) FFrames.back().wrote = true;
  if (FWriteTransaction) return;
  // WaitForLock reads this limit: 5 seconds give 5000, and a negative number counts as 0.
  FWaitLimitMs = wait.kind == LockWait::NoWait    ? 0
                 : wait.kind == LockWait::Seconds ? static_cast<uint64_t>(std::max(wait.seconds, 0)) * 1000
                                                  : kDefaultLockWaitMs;
  // IMMEDIATE takes the write lock now, so a clash with another session shows here, under the wait
  // the caller asked for, and not in the middle of a later statement.
  int rc = sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // Put back before any error is raised; otherwise later statements of the session would inherit
  // this one's long wait.
  FWaitLimitMs = kMomentaryBusyMs;
  // A break also ends the wait as SQLITE_BUSY, so it is tested first to be reported as ORA-01013.
  if (rc == SQLITE_BUSY || (rc & 0xFF) == SQLITE_BUSY) {
    if (FBreak) Raise(1013);
    if (wait.kind == LockWait::NoWait) Raise(54);
    Raise(30006);
  }
  if (rc != SQLITE_OK) RaiseSqlite(rc);
  FWriteTransaction = true;
  // An id handed out earlier by LocalTransactionId is kept. The second transaction of session 7
  // becomes "7.2.0".
  if (FTransactionId.empty()) FTransactionId = std::to_string(FId) + "." + std::to_string(++FTransactionCount) + ".0";
}

// Within an autonomous unit only the unit's work is committed. When SQLite refuses the COMMIT, the
// error leaves before EndTransaction, so the session still counts the transaction as open.
void Session::Commit() {
  if (!FFrames.empty()) return CommitAutonomous();
  if (FWriteTransaction) {
    // A temporary table's rows of the transaction go with its commit.
    for (const std::string& table : FTransactionTemporaries)
      sqlite3_exec(FDb, ("DELETE FROM temp." + QuoteName(table)).c_str(), nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(rc);
  }
  EndTransaction();
  // The remembered autonomous changes became permanent with this commit, so no later rollback has
  // to make them again.
  FAutonomous.clear();
}

void Session::Rollback() {
  if (!FFrames.empty()) return RollbackAutonomous();
  if (FWriteTransaction) {
    int rc = sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    // SQLite may have rolled the transaction back by itself after a grave error. ROLLBACK then
    // fails, but autocommit is on again and the aim is reached, so nothing is raised.
    if (rc != SQLITE_OK && sqlite3_get_autocommit(FDb) == 0) RaiseSqlite(rc);
  }
  EndTransaction();
  // The rollback also took away what autonomous units had committed inside the transaction. It is
  // made again after EndTransaction, because RunAutonomous decides by FWriteTransaction whether to
  // open a transaction of its own.
  RedoAutonomous(true);
}

// Inside an open transaction the change is made at once and remembered, since a rollback would
// undo it. With none open it gets a transaction of its own, without waiting for a lock. An Oracle
// error is not passed on to the caller.
void Session::RunAutonomous(const std::function<void()>& change) {
  if (FWriteTransaction) {
    try {
      change();
    } catch (const OraError&) {
      return;
    }
    FAutonomous.push_back(change);
    return;
  }
  try {
    BeginWrite(LockWait{LockWait::NoWait, 0});
  } catch (const OraError&) {
    return;
  }
  try {
    change();
    Commit();
  } catch (const OraError&) {
    Rollback();
  }
}

// Makes the remembered changes again, in their order. While they run, FRedoing keeps NoteChange
// from recording them as work of the current unit.
void Session::RedoAutonomous(bool transactionEnded) noexcept {
  if (FAutonomous.empty()) return;
  struct Redoing {
    bool& flag;
    explicit Redoing(bool& f) : flag(f) { flag = true; }
    ~Redoing() { flag = false; }
  } redoing(FRedoing);
  std::vector<std::function<void()>> changes;
  // After the end of a transaction the list is taken out first, because each change then commits,
  // and Commit clears FAutonomous while it would be walked. After a rollback to a savepoint a copy
  // is used and the list stays, since the transaction may be rolled back again.
  if (transactionEnded) changes.swap(FAutonomous);
  else changes = FAutonomous;
  for (const auto& change : changes) {
    try {
      if (transactionEnded) RunAutonomous(change);
      else change();
    } catch (...) {
      // Left for later, as a change that cannot be made at all.
    }
  }
}

// Resets only the session's own record; SQLite's transaction must have ended before. FAutonomous
// is left alone, because the callers differ in whether they drop its changes or make them again.
void Session::EndTransaction() {
  FWriteTransaction = false;
  FTransactionId.clear();
  FSavepoints.clear();
}

void Session::Savepoint(const std::string& name) {
  // A savepoint never waits: while another session holds changes it fails
  // at once, as the row lock that usually follows it would.
  BeginWrite(LockWait{LockWait::NoWait, 0});
  // The prefix keeps user savepoints apart from those of statements ("s$") and autonomous units
  // ("a$"). Savepoint sp1 is stored as "u$SP1", so letter case does not matter.
  std::string key = "u$" + ToUpperAscii(name);
  std::string sql = "SAVEPOINT " + Quoted(key);
  int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(rc);
  // Setting a savepoint again moves it: the newer one shadows the older.
  FSavepoints.push_back({key, true});
}

void Session::RollbackToSavepoint(const std::string& name) {
  std::string key = "u$" + ToUpperAscii(name);
  size_t at = FSavepoints.size();
  // Runs to the end without stopping, so of several savepoints with one name the newest wins.
  for (size_t i = 0; i < FSavepoints.size(); ++i)
    if (FSavepoints[i].user && FSavepoints[i].name == key) at = i;
  if (!FWriteTransaction || at == FSavepoints.size()) Raise(1086, {ToUpperAscii(name)});
  // An autonomous unit rolls back to its own savepoints only.
  if (!FFrames.empty() && FFrames.back().nested) {
    // Entries below the unit's own savepoint belong to the caller. With the list u$A, a$3, a unit
    // asking for A finds it at 0, below its frame at 1, and gets ORA-01086.
    size_t frame = FSavepoints.size();
    for (size_t i = 0; i < FSavepoints.size(); ++i)
      if (FSavepoints[i].name == FFrames.back().savepoint) frame = i;
    if (at < frame) Raise(1086, {ToUpperAscii(name)});
  }
  RollbackToEntry(at);
  RedoAutonomous(false);
}

void Session::RollbackToEntry(size_t at) {
  std::string sql = "ROLLBACK TO " + Quoted(FSavepoints[at].name);
  int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(rc);
  // SQLite drops every savepoint after this one. A statement still
  // running that began after it (a block rolling back to a savepoint set
  // before it) owns what it does from here on: its savepoint is set again.
  std::vector<SavepointEntry> later(FSavepoints.begin() + static_cast<long>(at) + 1, FSavepoints.end());
  FSavepoints.resize(at + 1);
  for (const SavepointEntry& e : later) {
    // Savepoints of the user set later are gone for good, and an ended statement needs none. With
    // the list s$1, u$A, s$2, rolling back to u$A sets s$2 anew while its statement still runs, so
    // EndStatement finds it.
    if (e.user || e.ended) continue;
    std::string again = "SAVEPOINT " + Quoted(e.name);
    rc = sqlite3_exec(FDb, again.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(rc);
    FSavepoints.push_back(e);
  }
}

// SQLite's update hook: notes each row a nested unit changes, for CommitAutonomous to copy. A row
// that was there before the unit goes into `found` on its first update or delete, so deleting it
// and inserting it again under the same rowid does not make it a row of the unit. The hook may not
// use the connection, hence only notes here.
void Session::NoteChange(void* session, int op, const char*, const char* table, int64_t rowid) {
  auto* self = static_cast<Session*>(session);
  if (self->FFrames.empty() || self->FRedoing || !self->FFrames.back().nested) return;
  AutonomousFrame& frame = self->FFrames.back();
  std::pair<std::string, int64_t> key(table, rowid);
  if (op != SQLITE_INSERT) frame.found.insert(key);
  else if (!frame.found.count(key)) frame.inserted.insert(key);
  frame.touched.push_back(std::move(key));
}

// SQLite has no transaction within a transaction. When the caller has one open, the unit is
// nested: a savepoint marks its start and the hook records its rows. Otherwise the unit simply
// uses the session's real transaction. Each call needs its EndAutonomous, which also restores
// FInsideQuery from the frame.
void Session::BeginAutonomous() {
  AutonomousFrame frame;
  frame.nested = FWriteTransaction;
  frame.insideQuery = FInsideQuery;
  if (frame.nested) {
    frame.savepoint = "a$" + std::to_string(++FStatementSerial);
    std::string sql = "SAVEPOINT " + Quoted(frame.savepoint);
    int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(rc);
    FSavepoints.push_back({frame.savepoint, false});
    sqlite3_update_hook(FDb, NoteChange, this);
  }
  FInsideQuery = false;
  FFrames.push_back(std::move(frame));
}

void Session::CommitAutonomous() {
  AutonomousFrame& frame = FFrames.back();
  if (!frame.nested) {
    std::vector<AutonomousFrame> frames;
    // With FFrames empty, Commit takes its ordinary path and does not come back here. The frames
    // are put back on failure as well, since EndAutonomous still needs them.
    frames.swap(FFrames);  // a real commit, of the unit's own transaction
    try {
      Commit();
    } catch (...) {
      FFrames.swap(frames);
      throw;
    }
    FFrames.swap(frames);
    return;
  }
  // Each row the unit changed as it stands now, to be made again after
  // any rollback of the caller's transaction.
  struct Image {
    std::string table;
    int64_t rowid;
    bool present = false;
    bool aliased = false;
    bool inserted = false;  // a row the unit made
    std::vector<std::string> columns;
    std::vector<Value> values;
  };
  // Shared, because RedoAutonomous runs copies of the stored function: a new rowid noted in one
  // run must be known to the next.
  auto images = std::make_shared<std::vector<Image>>();
  for (const auto& [table, rowid] : frame.touched) {
    // A row changed several times is copied once, as it stands at the commit.
    bool seen = false;
    for (const Image& i : *images) seen = seen || (i.table == table && i.rowid == rowid);
    if (seen) continue;
    Image image{table, rowid};
    image.inserted = frame.inserted.count({table, rowid}) != 0;
    // A table whose INTEGER PRIMARY KEY is its rowid takes it by that name.
    SqlStatement info(FDb, "SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0 AND upper(type) = 'INTEGER'");
    info.Bind(1, table);
    image.aliased = info.Step() && sqlite3_column_int(info.Handle(), 0) == 1;
    std::string sql = "SELECT * FROM " + Quoted(table) + " WHERE rowid = ?";
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) RaiseSqlite(sqlite3_errcode(FDb));
    sqlite3_bind_int64(q, 1, rowid);
    if (sqlite3_step(q) == SQLITE_ROW) {
      // Stays false for a row the unit deleted; making the change again then only deletes.
      image.present = true;
      for (int c = 0; c < sqlite3_column_count(q); ++c) {
        image.columns.push_back(sqlite3_column_name(q, c));
        image.values.push_back(Value::FromColumn(q, c));
      }
    }
    sqlite3_finalize(q);
    images->push_back(std::move(image));
  }
  frame.touched.clear();
  frame.inserted.clear();
  frame.found.clear();
  sqlite3* db = FDb;
  if (!images->empty())
    FAutonomous.push_back([db, images] {
      for (Image& i : *images) {
        bool fresh = false;  // the rowid is another row's now: the made row takes a new one
        // After a rollback the rowid of a row the unit made may have gone to another row. If the
        // row there has the same values it is taken as the unit's and left; if not, the unit's row
        // gets a new rowid and the other is kept. Tables whose key is the rowid do not need this.
        if (i.inserted && i.present && !i.aliased) {
          SqlStatement there(db, "SELECT * FROM " + Quoted(i.table) + " WHERE rowid = ?");
          there.Bind(1, i.rowid);
          if (there.Step()) {
            bool same = sqlite3_column_count(there.Handle()) == static_cast<int>(i.values.size());
            for (size_t k = 0; same && k < i.values.size(); ++k) {
              Value v = Value::FromColumn(there.Handle(), static_cast<int>(k));
              same = v.kind == i.values[k].kind && v.i == i.values[k].i && v.d == i.values[k].d && v.s == i.values[k].s;
            }
            if (same) continue;  // still there as it was made
            fresh = true;
          }
        }
        if (!fresh) {
          SqlStatement gone(db, "DELETE FROM " + Quoted(i.table) + " WHERE rowid = ?");
          gone.Bind(1, i.rowid).Run();
        }
        if (!i.present) continue;
        // For columns A and B this gives rowid, "A", "B" with three marks, and the values are
        // bound from 2. When the key column carries the rowid, or SQLite is to choose a new one,
        // the rowid is left out and binding starts at 1.
        std::string names = i.aliased || fresh ? "" : "rowid", marks = i.aliased || fresh ? "" : "?";
        for (const std::string& c : i.columns) {
          names += (names.empty() ? "" : ", ") + Quoted(c);
          marks += marks.empty() ? "?" : ", ?";
        }
        SqlStatement back(db, "INSERT INTO " + Quoted(i.table) + " (" + names + ") VALUES (" + marks + ")");
        int first = 1;
        if (!i.aliased && !fresh) back.Bind(first++, i.rowid);
        for (size_t k = 0; k < i.values.size(); ++k) i.values[k].BindTo(back.Handle(), static_cast<int>(k) + first);
        back.Run();
        // Remembered so that another run looks for the row where it now is.
        if (fresh) i.rowid = sqlite3_last_insert_rowid(db);
      }
    });
  // What the unit does from here on is its next transaction.
  std::string sql = "RELEASE " + Quoted(frame.savepoint) + "; SAVEPOINT " + Quoted(frame.savepoint);
  // RELEASE hands the unit's work to the caller's transaction, and the new savepoint of the same
  // name limits a later rollback of the unit to what follows.
  int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(rc);
  // RELEASE also dropped the savepoints set after this one, so the list is cut to match, keeping
  // the unit's own entry.
  for (size_t i = 0; i < FSavepoints.size(); ++i)
    if (FSavepoints[i].name == frame.savepoint) FSavepoints.resize(i + 1);
}

void Session::RollbackAutonomous() {
  AutonomousFrame& frame = FFrames.back();
  if (!frame.nested) {
    std::vector<AutonomousFrame> frames;
    frames.swap(FFrames);
    Rollback();
    FFrames.swap(frames);
    return;
  }
  // Rolling back to the savepoint leaves it in place, so the unit can go on and commit or roll
  // back again.
  for (size_t i = 0; i < FSavepoints.size(); ++i)
    if (FSavepoints[i].name == frame.savepoint) {
      RollbackToEntry(i);
      break;
    }
  frame.touched.clear();
  frame.inserted.clear();
  frame.found.clear();
}

// Closes the frame opened by BeginAutonomous. Work the unit neither committed nor rolled back is
// undone and reported as ORA-06519. When the unit has already failed, that error and one from the
// rollback are held back, so that the first failure is the one seen.
void Session::EndAutonomous(bool failed) {
  AutonomousFrame& frame = FFrames.back();
  bool pending = frame.nested ? !frame.touched.empty() : FWriteTransaction;
  if (pending) {
    try {
      RollbackAutonomous();
    } catch (const OraError&) {
      if (!failed) {
        FInsideQuery = frame.insideQuery;
        FFrames.pop_back();
        throw;
      }
    }
  }
  if (frame.nested) {
    std::string sql = "RELEASE " + Quoted(frame.savepoint);
    sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
    // Here the unit's own entry goes too, unlike in CommitAutonomous, where the savepoint lives
    // on.
    for (size_t i = 0; i < FSavepoints.size(); ++i)
      if (FSavepoints[i].name == frame.savepoint) FSavepoints.resize(i);
  }
  FInsideQuery = frame.insideQuery;
  FFrames.pop_back();
  bool hooked = false;
  // An outer nested unit still needs its changes recorded, so the hook stays until the last such
  // frame is gone.
  for (const AutonomousFrame& f : FFrames) hooked = hooked || f.nested;
  if (!hooked) sqlite3_update_hook(FDb, nullptr, nullptr);
  if (pending && !failed) Raise(6519);
}

// With `start` an id is given before anything is written, and BeginWrite keeps it; without it the
// answer may be empty.
std::string Session::LocalTransactionId(bool start) {
  if (start && FTransactionId.empty())
    FTransactionId = std::to_string(FId) + "." + std::to_string(++FTransactionCount) + ".0";
  return FTransactionId;
}

// Sets the point a failing statement goes back to. With no transaction open the mark stays empty,
// which tells EndStatement that any transaction it finds began within the statement.
Session::StatementMark Session::MarkStatement() {
  StatementMark mark;
  if (!FWriteTransaction) return mark;
  mark.savepoint = "s$" + std::to_string(++FStatementSerial);
  std::string sql = "SAVEPOINT " + Quoted(mark.savepoint);
  int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(rc);
  FSavepoints.push_back({mark.savepoint, false});
  return mark;
}

// Counterpart of MarkStatement. A failed statement loses its own changes and the work before it
// stays, while autonomous commits made within are restored by RedoAutonomous. It may not throw, so
// errors of SQLite are not reported here.
void Session::EndStatement(const StatementMark& mark, bool failed) noexcept {
  size_t at = FSavepoints.size();
  if (!mark.savepoint.empty())
    for (size_t i = 0; i < FSavepoints.size(); ++i)
      if (!FSavepoints[i].user && FSavepoints[i].name == mark.savepoint) at = i;
  if (at == FSavepoints.size()) {
    // No savepoint of the statement: the transaction open now (if any)
    // began inside it, its COMMIT or ROLLBACK having ended the one before.
    if (failed && FWriteTransaction) {
      sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
      EndTransaction();
      RedoAutonomous(true);
    }
    return;
  }
  std::string name = Quoted(mark.savepoint);
  if (failed) {
    // ROLLBACK TO undoes the changes but keeps the savepoint, so a RELEASE has to follow.
    std::string sql = "ROLLBACK TO " + name + "; RELEASE " + name;
    sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
    FSavepoints.resize(at);
    bool ended = sqlite3_get_autocommit(FDb) != 0;
    if (ended) EndTransaction();  // SQLite gave the transaction up
    RedoAutonomous(ended);
    return;
  }
  // With the list s$4, u$A, the statement's entry stays below the user's savepoint. Marking it
  // ended tells RollbackToEntry not to set it again.
  if (at + 1 < FSavepoints.size()) {
    // Releasing it would release the user's savepoints set after it.
    FSavepoints[at].ended = true;
    return;
  }
  std::string sql = "RELEASE " + name;
  sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
  FSavepoints.pop_back();
}

void Session::Reconnect() {
  // The new connection is made ready before the old one is touched, so a failure up to there
  // leaves the session as it was.
  sqlite3* fresh = FDatabase->Connect();
  try {
    sqlite3_busy_handler(fresh, WaitForLock, this);
    RegisterFunctions(fresh, this);
    RegisterStoredFunctionCalls(fresh, this);
  } catch (...) {
    sqlite3_close(fresh);
    throw;
  }
  // Compiled units and package cursors hold statements of the old
  // connection; a fresh server session has no package state either.
  FDbmsSql.reset();
  FPlsqlUnits.reset();
  FPackages.clear();
  if (FWriteTransaction) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(FDb);
  FDb = fresh;
  FId = FDatabase->NextSessionId();
  FNls = DefaultNls();
  // Counted on rather than reset, so that the number differs from the one before the reconnect.
  ++FNlsGeneration;
  EndTransaction();
  RedoAutonomous(true);
  // As in a new session, CURRVAL raises ORA-08002 until NEXTVAL has been called.
  FCurrVal.clear();
}

void Session::ChangePassword(const std::string& password) {
  RunChange(LockWait{}, [&] {
    SqlStatement q(FDb, "UPDATE ora_users SET password = ? WHERE user_id = ?");
    q.Bind(1, HashPassword(password)).Bind(2, static_cast<int64_t>(FUserId)).Run();
  });
  // Ends the session's whole transaction, so changes pending from before are committed with the
  // new password.
  Commit();
}

void Session::Interrupt() {
  // Set before the interrupts: sqlite3_interrupt stops statements that are running, while a wait
  // for a lock ends only when WaitForLock sees this flag.
  FBreak = true;
  sqlite3_interrupt(FDb);
  if (sqlite3* committed = FCommittedDb.load()) sqlite3_interrupt(committed);
}

// `types` is a set of letters, so "PU" accepts a constraint of type P or U. `columns` must equal
// the catalog's list, order included, as in "A,B"; when empty, the first constraint by name is
// taken. If none fits, the made-up name SYS_C00 stands in.
std::string Session::ConstraintName(const std::string& owner, const std::string& table,
                                    const std::string& columns, const char* types) {
  SqlStatement q(FDb,
          "SELECT constraint_name FROM ora_constraints WHERE owner = ? AND table_name = ? "
          "AND (? = '' OR columns = ?) AND instr(?, constraint_type) > 0 ORDER BY constraint_name");
  q.Bind(1, owner).Bind(2, table).Bind(3, columns).Bind(4, columns).Bind(5, std::string(types));
  return q.Step() ? owner + "." + q.Text(0) : owner + ".SYS_C00";
}

// Finds which key an UPDATE broke by running it again under a savepoint with foreign keys
// deferred: the broken rows then stay visible to foreign_key_check. The savepoint is rolled back
// at the end, so nothing of the second run remains. False means that no answer was found and the
// caller must decide otherwise.
bool Session::BrokenKeyOfUpdate(const std::string& table, sqlite3_stmt* failed, std::pair<int, std::string>& fault) {
  // A statement calling code or sequences is not run twice: what those do
  // is not undone with it.
  const char* sql = sqlite3_sql(failed);
  if (!sql || std::strstr(sql, "ora_plsql_call") || std::strstr(sql, "ora_nextval") || std::strstr(sql, "ora_builtin"))
    return false;
  if (sqlite3_exec(FDb, "SAVEPOINT ora_key_probe; PRAGMA defer_foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(FDb, "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
    return false;
  }
  bool found = false;
  // A reset keeps the bindings, so the second run uses the same values as the first.
  sqlite3_reset(failed);
  std::set<int64_t> changedRows;  // an UPDATE here returns each changed row's rowid first
  int rc;
  while ((rc = sqlite3_step(failed)) == SQLITE_ROW) changedRows.insert(sqlite3_column_int64(failed, 0));
  sqlite3_reset(failed);
  // Any other result means the second run failed for a different reason, and its rows prove
  // nothing.
  if (rc == SQLITE_DONE) {
    // The rows left without a parent: in another table, or a row of this
    // one the update did not change (a tree), the update took their parent
    // key away; a row it changed it gave a key with no parent.
    SqlStatement orphans(FDb,
                         "SELECT c.\"table\", c.rowid, c.fkid, o.owner, o.object_name FROM ora_objects o, "
                         "pragma_foreign_key_check(o.sqlite_name) c WHERE o.object_type = 'TABLE' AND "
                         "(o.sqlite_name = ?1 OR o.sqlite_name IN (SELECT o2.sqlite_name FROM ora_objects o2, "
                         "pragma_foreign_key_list(o2.sqlite_name) f WHERE o2.object_type = 'TABLE' AND f.\"table\" = ?1))");
    orphans.Bind(1, table);
    while (orphans.Step()) {
      std::string child = orphans.Text(0);
      // An orphan in the updated table that the statement changed was given a key without parent:
      // ORA-02291. Any other orphan lost its parent: ORA-02292.
      bool childSide = child == table && changedRows.count(orphans.Int(1));
      if (found && !childSide) continue;  // a key of the changed rows names the fault first
      SqlStatement key(FDb, "SELECT group_concat(\"from\", ',') FROM (SELECT * FROM pragma_foreign_key_list(?) "
                            "WHERE id = ? ORDER BY seq)");
      key.Bind(1, child).Bind(2, orphans.Int(2));
      std::string columns = key.Step() ? key.Text(0) : std::string();
      fault = {childSide ? 2291 : 2292, ConstraintName(orphans.Text(3), orphans.Text(4), columns, "R")};
      found = true;
      if (childSide) break;
    }
  }
  // The setting would otherwise last until the transaction ends and let later statements break
  // keys unnoticed.
  sqlite3_exec(FDb, "ROLLBACK TO ora_key_probe; RELEASE ora_key_probe; PRAGMA defer_foreign_keys = OFF", nullptr, nullptr,
               nullptr);
  return found;
}

// Gives the code and constraint name for a broken foreign key: ORA-02291 for a missing parent,
// ORA-02292 for children that still refer to a row. SQLite reports neither, so they are worked out
// from the action, the columns changed and the keys SQLite lists for the tables.
std::pair<int, std::string> Session::ForeignKeyFault(StatementAction action, const std::string& table,
                                                     const std::vector<std::string>& changed, sqlite3_stmt* failed) {
  if (table.empty()) return {action == StatementAction::Delete ? 2292 : 2291, FUser + ".SYS_C00"};
  size_t dot = table.find('.');
  std::string owner = dot == std::string::npos ? "" : table.substr(0, dot);
  std::string name = dot == std::string::npos ? table : table.substr(dot + 1);
  auto split = [](const std::string& list) {
    std::vector<std::string> names;
    for (size_t start = 0; start <= list.size();) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      names.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
    return names;
  };
  // Whether an UPDATE sets one of the columns (any change when not told).
  auto touches = [&](const std::string& list) {
    if (action != StatementAction::Update || changed.empty()) return true;
    for (const std::string& column : split(list))
      if (std::find(changed.begin(), changed.end(), column) != changed.end()) return true;
    return false;
  };
  // An UPDATE setting keys of both sides may have broken either: running
  // it again tells which.
  if (action == StatementAction::Update && failed && !changed.empty()) {
    bool parentSide = false, childSide = false;
    SqlStatement children(FDb, "SELECT group_concat(f.\"to\", ',') FROM ora_objects o, pragma_foreign_key_list(o.sqlite_name) f "
                               "WHERE o.object_type = 'TABLE' AND f.\"table\" = ? GROUP BY o.sqlite_name, f.id");
    children.Bind(1, table);
    while (children.Step()) parentSide = parentSide || touches(children.Text(0));
    SqlStatement own(FDb, "SELECT group_concat(\"from\", ',') FROM pragma_foreign_key_list(?) GROUP BY id");
    own.Bind(1, table);
    while (own.Step()) childSide = childSide || touches(own.Text(0));
    std::pair<int, std::string> fault;
    // Only an UPDATE touching both sides is run again; for one side alone the searches below
    // settle the code.
    if (parentSide && childSide && BrokenKeyOfUpdate(table, failed, fault)) return fault;
  }
  // SQLite names no key, and it has undone the statement. A change on the
  // parent side (a delete, an update of a key) breaks a key of a table
  // whose rows refer to this one: the first such key that has children
  // names the fault. A change on the child side breaks a key of the
  // table's own.
  if (action != StatementAction::Insert) {
    SqlStatement children(FDb,
                          "SELECT o.owner, o.object_name, o.sqlite_name, group_concat(f.\"from\", ','), "
                          "group_concat(f.\"to\", ','), max(f.on_delete) FROM ora_objects o, "
                          "pragma_foreign_key_list(o.sqlite_name) f WHERE o.object_type = 'TABLE' AND f.\"table\" = ? "
                          "GROUP BY o.owner, o.object_name, f.id ORDER BY o.owner, o.object_name, f.id");
    children.Bind(1, table);
    while (children.Step()) {
      std::string rule = children.Text(5);
      // A DELETE cannot fail on these keys, because SQLite removes the children or clears their
      // columns itself.
      if (action == StatementAction::Delete && (rule == "CASCADE" || rule == "SET NULL")) continue;
      if (!touches(children.Text(4))) continue;
      std::string columns = children.Text(3), condition;
      // A row with a null in any column of its key refers to no parent, so only rows with all
      // columns filled count as children.
      for (const std::string& column : split(columns))
        condition += (condition.empty() ? "" : " AND ") + Quoted(column) + " IS NOT NULL";
      SqlStatement any(FDb, "SELECT 1 FROM " + Quoted(children.Text(2)) + " WHERE " + condition + " LIMIT 1");
      if (any.Step()) return {2292, ConstraintName(children.Text(0), children.Text(1), columns, "R")};
    }
  }
  if (action == StatementAction::Delete) return {2292, owner + ".SYS_C00"};
  // Sorted by seq, so that the columns are joined in the key's order, which ConstraintName
  // compares with the catalog's list.
  SqlStatement own(FDb, "SELECT group_concat(\"from\", ',') FROM (SELECT * FROM pragma_foreign_key_list(?) ORDER BY id, seq) "
                        "GROUP BY id ORDER BY id");
  own.Bind(1, table);
  while (own.Step())
    if (touches(own.Text(0))) return {2291, ConstraintName(owner, name, own.Text(0), "R")};
  return {2291, ConstraintName(owner, name, "", "R")};
}

// Turns an SQLite failure into the matching ORA error and does not return. The general failures
// are sorted out by primary code first, then constraints by extended code, and at last errors
// known only by their message text.
void Session::RaiseSqlite(int rc, StatementAction action, const std::string& table, const std::vector<std::string>& changed,
                          sqlite3_stmt* failed) {
  // Read before anything else runs on the connection, since the next call replaces the message.
  std::string message = sqlite3_errmsg(FDb);
  // A query of the committed view failed there: its error is that
  // connection's, taken once.
  if (sqlite3* committed = FCommittedDb.load(); committed && sqlite3_extended_errcode(committed) == rc) {
    message = sqlite3_errmsg(committed);
    sqlite3_exec(committed, "", nullptr, nullptr, nullptr);
  }
  // Errors raised by this library's own SQL functions come back as text and pass through
  // unchanged: from "ORA-01403: ..." the number after the dash gives 1403.
  if (message.rfind("ORA-", 0) == 0) throw OraError(std::atoi(message.c_str() + 4), message);
  // The low byte of an extended code is its primary code: 2067, a unique constraint, gives 19,
  // SQLITE_CONSTRAINT.
  int primary = rc & 0xFF;
  if (primary == SQLITE_INTERRUPT) Raise(1013);
  if (primary == SQLITE_BUSY) Raise(30006);

  if (primary == SQLITE_NOMEM) throw OraError(4030, "ORA-04030: out of process memory");
  if (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
    throw OraError(1114, "ORA-01114: IO error writing block to file\n" + message);
  // A database file another program damaged or emptied.
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    throw OraError(1115, "ORA-01115: IO error reading block from file " + FDatabase->Path() + "\n" + message);
  // A cursor whose table a rolled-back change of definition took away.
  if (rc == SQLITE_ABORT_ROLLBACK) Raise(8103);
  auto afterColon = [&] {
    size_t p = message.find(": ");
    return p == std::string::npos ? std::string() : message.substr(p + 2);
  };
  // "OWNER.TABLE.COLUMN" -> ("OWNER"."TABLE"."COLUMN")
  auto quotedPath = [](const std::string& path) {
    std::string out;
    size_t start = 0;
    while (true) {
      size_t dot = path.find('.', start);
      // For the last part `dot` is npos, and the huge count left after subtracting makes substr
      // take the rest.
      out += "\"" + path.substr(start, dot - start) + "\"";
      if (dot == std::string::npos) break;
      out += ".";
      start = dot + 1;
    }
    return out;
  };
  auto splitOwner = [](const std::string& sqliteName, std::string& owner, std::string& name) {
    size_t dot = sqliteName.find('.');
    owner = dot == std::string::npos ? "" : sqliteName.substr(0, dot);
    name = dot == std::string::npos ? sqliteName : sqliteName.substr(dot + 1);
  };
  // Compares extended codes, so a plain SQLITE_CONSTRAINT matches no case. No case needs a break,
  // because Raise throws.
  switch (rc) {
    case SQLITE_CONSTRAINT_NOTNULL: {
      std::string path = quotedPath(afterColon());
      Raise(action == StatementAction::Update ? 1407 : 1400, {path});
    }
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
      // "OWNER.TABLE.A, OWNER.TABLE.B"
      std::string list = afterColon(), owner, name, columns;
      size_t start = 0;
      std::string tableName;
      while (start < list.size()) {
        size_t comma = list.find(", ", start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The last dot parts column from table: "S.T.A, S.T.B" yields the table S.T and the
        // columns "A,B", by which ConstraintName finds the primary or unique key.
        size_t lastDot = item.rfind('.');
        tableName = item.substr(0, lastDot);
        if (!columns.empty()) columns += ",";
        columns += item.substr(lastDot + 1);
        if (comma == std::string::npos) break;
        start = comma + 2;
      }
      splitOwner(tableName, owner, name);
      Raise(1, {ConstraintName(owner, name, columns, "PU")});
    }
    case SQLITE_CONSTRAINT_CHECK:
      Raise(2290, {afterColon()});
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
      auto [code, constraint] = ForeignKeyFault(action, table, changed, failed);
      Raise(code, {constraint});
    }
    default:
      break;
  }
  if (message.rfind("no such column: ", 0) == 0) Raise(904, {"\"" + ToUpperAscii(afterColon()) + "\""});
  if (message.rfind("ambiguous column name", 0) == 0) Raise(918);
  if (message.rfind("no such table", 0) == 0) {
    RaiseIfDatabaseEmptied(FDb);
    Raise(942);
  }
  // Returns for a message it does not know, which leaves ORA-00600 with SQLite's text as the last
  // resort.
  RaiseForSqliteRefusal(message);
  Raise(600, {message});
}

int64_t Session::NextVal(const std::string& owner, const std::string& name) {
  SqlStatement q(FDb,
          "SELECT min_value, max_value, increment_by, cycle_flag, last_number FROM ora_sequences "
          "WHERE owner = ? AND sequence_name = ?");
  q.Bind(1, owner).Bind(2, name);
  if (!q.Step()) Raise(2289);
  int64_t minValue = q.Int(0), maxValue = q.Int(1), increment = q.Int(2), next = q.Int(4);
  bool cycle = q.Text(3) == "Y";
  // Ends the read before the same row is updated below.
  q.Reset();
  std::string key = owner + "." + name;
  // A rollback restores last_number in the table but not the numbers handed out in this process,
  // so the value to use may lie beyond the one just read.
  next = FDatabase->ReserveSequenceValue(key, next, increment);
  // With a maximum of 10 and steps of 3, the value 10 is still given and 13 is stored. The next
  // call finds 13 too large and raises ORA-08004, or starts again at the minimum when the sequence
  // cycles. A descending one starts again at its maximum.
  if ((increment > 0 && next > maxValue) || (increment < 0 && next < minValue)) {
    if (!cycle) Raise(8004, {key});
    next = increment > 0 ? minValue : maxValue;
    FDatabase->RestartSequence(key, next);
  }
  SqlStatement u(FDb, "UPDATE ora_sequences SET last_number = ? WHERE owner = ? AND sequence_name = ?");
  // Despite its name, last_number holds the value to be given next.
  u.Bind(1, next + increment).Bind(2, owner).Bind(3, name);
  u.Step();
  if (u.Failed()) RaiseSqlite(u.Failed());
  // Noted only once the update has succeeded, so a failed NEXTVAL leaves CURRVAL as it was.
  FCurrVal[key] = next;
  return next;
}

// Answers from this session's memory alone. The catalog is asked only when nothing is there, to
// tell a missing sequence (ORA-02289) from one not yet used in this session (ORA-08002).
int64_t Session::CurrVal(const std::string& owner, const std::string& name) {
  std::string key = owner + "." + name;
  auto it = FCurrVal.find(key);
  if (it == FCurrVal.end()) {
    SqlStatement q(FDb, "SELECT 1 FROM ora_sequences WHERE owner = ? AND sequence_name = ?");
    q.Bind(1, owner).Bind(2, name);
    if (!q.Step()) Raise(2289);
    Raise(8002, {key});
  }
  return it->second;
}

}  // namespace ocisub
