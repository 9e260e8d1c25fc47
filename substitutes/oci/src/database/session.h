// A logged-on user: its own SQLite connection to the database file, its NLS
// settings, its transaction (Oracle style: begun by the first change, ended
// by COMMIT or ROLLBACK, each statement atomic inside it) and the translation
// of SQLite failures into ORA errors.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ocisub {

class SqlStatement;

struct PackageState;
struct PlsqlUnitCache;
struct DbmsSqlState;

// How long a statement waits for another session's transaction.
struct LockWait {
  enum Kind { Default, NoWait, Seconds } kind = Default;
  int seconds = 0;
};

// What a statement was doing when SQLite failed, for the ORA number.
enum class StatementAction { Query, Insert, Update, Delete, Other };

class Session {
public:
  // Checks the user and password (ORA-01017) and opens the connection.
  // `sysdba` logons are allowed for SYS only (ORA-01031).
  Session(std::shared_ptr<Database> database, const std::string& user, const std::string& password,
          bool sysdba);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  sqlite3* Db() const { return FDb; }
  const std::string& User() const { return FUser; }
  // The schema unqualified names resolve in and whose rights a statement
  // has: the session's user, or the owner of the stored unit compiling or
  // running (a unit runs with its owner's rights, as the server's default
  // definer's rights give).
  const std::string& Schema() const { return FSchemas.empty() ? FUser : *FSchemas.back(); }
  // While it lives, `owner` (which outlives it) is the schema; an empty
  // one leaves the schema as it is (code of no owner, an invoker's rights unit).
  class AsSchema {
  public:
    AsSchema(Session& s, const std::string& owner) : FSession(s), FPushed(!owner.empty()) {
      if (FPushed) s.FSchemas.push_back(&owner);
    }
    ~AsSchema() {
      if (FPushed) FSession.FSchemas.pop_back();
    }
    AsSchema(const AsSchema&) = delete;
    AsSchema& operator=(const AsSchema&) = delete;

  private:
    Session& FSession;
    bool FPushed;
  };
  // SYS and SYSTEM: every object of every schema is theirs to use.
  bool IsAdministrator() const { return Schema() == "SYS" || Schema() == "SYSTEM"; }
  int64_t UserId() const { return FUserId; }
  Database& Data() const { return *FDatabase; }
  int Id() const { return FId; }
  std::recursive_mutex& Mutex() { return FMutex; }

  // NLS session parameters, in the order the dictionary view lists them.
  const std::vector<std::pair<std::string, std::string>>& NlsParameters() const { return FNls; }
  std::string Nls(const std::string& name) const;
  // Validates and stores a value; raises ORA-02248 for a name that is not
  // a session parameter and ORA-12705 or ORA-01821 for a bad value.
  void SetNls(const std::string& name, const std::string& value);
  // Bumped by every change, so that cached translations are redone.
  int NlsGeneration() const { return FNlsGeneration; }
  std::string DateFormat() const { return Nls("NLS_DATE_FORMAT"); }
  char DecimalChar() const;
  char GroupChar() const;

  // Transactions. BeginWrite takes the database's write lock, waiting as
  // `wait` says (ORA-00054 without waiting, ORA-30006 after the time).
  void BeginWrite(LockWait wait = {});
  bool InWriteTransaction() const { return FWriteTransaction; }
  // The session's tables of global temporary tables whose rows last until
  // the transaction ends (ON COMMIT DELETE ROWS): emptied by every commit.
  std::vector<std::string>& TransactionTemporaries() { return FTransactionTemporaries; }
  void Commit();
  void Rollback();
  // Stores a new password for the session's user (stored upper case, as
  // ALTER USER ... IDENTIFIED BY does), committed at once.
  void ChangePassword(const std::string& password);
  void Savepoint(const std::string& name);
  // ORA-01086 for a name not set in the current transaction.
  void RollbackToSavepoint(const std::string& name);
  // Runs a change that stands whatever the transaction around it does (the
  // status of a unit compiled again on its call): outside a transaction it
  // is committed at once; inside one it is made now and made again after
  // every rollback that takes it back, until the transaction ends. The
  // change must give the same result when made twice. A change that cannot
  // be made (another session holds the database) is left for later.
  void RunAutonomous(const std::function<void()>& change);
  // A unit with PRAGMA AUTONOMOUS_TRANSACTION runs between these: its
  // COMMIT and ROLLBACK end its own work only, what it committed stands
  // whatever its caller's transaction does, and it must end its work
  // before it returns (ORA-06519, its work rolled back). `failed`: the
  // unit ends by an exception, which goes on after its work is undone.
  void BeginAutonomous();
  void EndAutonomous(bool failed);
  bool InAutonomous() const { return !FFrames.empty(); }
  // Prepares a query of running code. Inside an autonomous unit that has
  // changed nothing yet, while its caller's transaction is open, the query
  // reads through a second connection that sees only what is committed,
  // not the caller's pending rows; a query that connection cannot prepare
  // (a temporary table is the session's own) and every other query read
  // through Db().
  int PrepareQuery(SqlStatement& statement, std::string_view sql);
  // The id of the current transaction ("session.counter.0"); with `start`
  // a transaction is begun when none is active. Empty when none.
  std::string LocalTransactionId(bool start);

  // Where a statement, block or call of the client began in the
  // transaction: when it fails, everything it changed since is undone,
  // whatever it ran (stored units included), and what it committed stays.
  // A savepoint when a transaction was open, else none: a transaction the
  // statement begins is all its own.
  struct StatementMark {
    std::string savepoint;
  };
  StatementMark MarkStatement();
  // The statement ended; a failed one's changes are undone.
  void EndStatement(const StatementMark& mark, bool failed) noexcept;

  // Runs `work` as one statement that changes data: takes the write lock,
  // and undoes exactly the statement's changes when it fails.
  template <class Work>
  void RunChange(LockWait wait, Work&& work) {
    // A change made while another is running (by a function the running
    // statement calls) is inside that statement, which undoes it with its
    // own failure; SQLite sets no savepoint while a statement writes.
    if (FChanging) return work();
    struct Changing {
      bool& flag;
      explicit Changing(bool& f) : flag(f) { flag = true; }
      ~Changing() { flag = false; }
    } changing(FChanging);
    // A transaction the statement begins ends with its failure, leaving
    // other sessions free to write.
    bool began = !FWriteTransaction;
    BeginWrite(wait);
    StatementMark mark = began ? StatementMark{} : MarkStatement();
    try {
      work();
    } catch (...) {
      EndStatement(mark, true);
      throw;
    }
    EndStatement(mark, false);
  }

  // What the SQL this session runs is for, while it runs. A stored
  // function that SQL calls runs inside a query, where changing data is
  // refused (ORA-14551), unless the statement calling it changes data or
  // is an expression of PL/SQL code that is itself outside queries. Text
  // that is no number is PL/SQL's VALUE_ERROR in an expression of PL/SQL
  // code and SQL's ORA-01722 elsewhere.
  enum class SqlUse { Query, Change, Expression };
  class Using {
  public:
    Using(Session& s, SqlUse use) : FSession(s) { s.FUses.push_back(use); }
    ~Using() { FSession.FUses.pop_back(); }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;

  private:
    Session& FSession;
  };
  // A stored function called by SQL: its own statements start a use of
  // their own, inside a query when the SQL calling it is one.
  class FunctionCall {
  public:
    explicit FunctionCall(Session& s) : FSession(s), FBase(s.FUseBase), FInside(s.FInsideQuery) {
      s.FInsideQuery = s.FInsideQuery || s.CurrentUse() == SqlUse::Query;
      s.FUseBase = s.FUses.size();
    }
    ~FunctionCall() {
      FSession.FUseBase = FBase;
      FSession.FInsideQuery = FInside;
    }
    FunctionCall(const FunctionCall&) = delete;
    FunctionCall& operator=(const FunctionCall&) = delete;

  private:
    Session& FSession;
    size_t FBase;
    bool FInside;
  };
  // The use of the SQL running now (a query unless marked otherwise).
  SqlUse CurrentUse() const { return FUses.size() > FUseBase ? FUses.back() : SqlUse::Query; }
  bool InsideQuery() const { return FInsideQuery; }

  // A failover: the session starts over on a fresh connection as a new
  // server session would (default NLS settings, no transaction, no
  // sequence values). The caller has closed the statements on it.
  void Reconnect();

  // OCIBreak: stops the running SQLite call; the call then fails with
  // ORA-01013.
  void Interrupt();
  // Whether a break came since the last ClearBreak (each execute and fetch
  // starts with one): every PL/SQL statement and call looks here.
  bool BreakRequested() const { return FBreak; }
  void ClearBreak() { FBreak = false; }

  // DBMS_OUTPUT of this session: off until ENABLE; complete lines wait in
  // `lines` for GET_LINE, a PUT without its NEW_LINE in `partial`.
  struct ServerOutput {
    bool enabled = false;
    std::vector<std::string> lines;
    size_t read = 0;  // lines already taken by GET_LINE
    // GET_LINE or GET_LINES ran: the next PUT, PUT_LINE or NEW_LINE drops
    // the lines not taken, so that they do not pass for the new message's.
    bool taking = false;
    std::string partial;
    size_t bytes = 0;     // what waits to be read, against the limit ENABLE set
    size_t limit = 20000;
  };
  ServerOutput& Output() { return FOutput; }

  // The packages this session has used, by "OWNER.NAME": their variables
  // live as long as the session (or until the package changes).
  std::map<std::string, std::shared_ptr<PackageState>>& Packages() { return FPackages; }
  // Stored units compiled for this session (their statements are prepared
  // on its connection), kept between calls.
  std::shared_ptr<PlsqlUnitCache>& PlsqlUnits() { return FPlsqlUnits; }
  // DBMS_SQL's cursors of this session.
  std::shared_ptr<DbmsSqlState>& DbmsSql() { return FDbmsSql; }

  // The tables ("OWNER.NAME") whose row triggers are running: statements
  // of the triggers and of what they call may not see them (ORA-04091).
  std::vector<std::string>& MutatingTables() { return FMutating; }

  // The ORA error for a failed SQLite call on this connection; `table` is
  // the changed table ("OWNER.NAME") when known, to name constraints,
  // `changed` the columns an UPDATE sets, and `failed` the statement that
  // failed, with its binds, when running it again changes nothing outside
  // the transaction.
  [[noreturn]] void RaiseSqlite(int rc, StatementAction action = StatementAction::Other,
                                const std::string& table = {}, const std::vector<std::string>& changed = {},
                                sqlite3_stmt* failed = nullptr);

  // Sequences: the next and current values (ORA-02289, ORA-08004, ORA-08002).
  int64_t NextVal(const std::string& owner, const std::string& name);
  int64_t CurrVal(const std::string& owner, const std::string& name);

private:
  // The transaction is over: no savepoint is left.
  void EndTransaction();
  std::string ConstraintName(const std::string& owner, const std::string& table,
                             const std::string& columns, const char* types);
  // The ORA error (2291 or 2292) and constraint of a change to `table`
  // that broke a foreign key.
  std::pair<int, std::string> ForeignKeyFault(StatementAction action, const std::string& table,
                                              const std::vector<std::string>& changed, sqlite3_stmt* failed);
  // The foreign key an UPDATE of `table` that sets keys of both sides
  // broke, found by running `failed` again with its checks put off to the
  // end and undoing it; false when that cannot tell.
  bool BrokenKeyOfUpdate(const std::string& table, sqlite3_stmt* failed, std::pair<int, std::string>& fault);

  std::shared_ptr<Database> FDatabase;
  sqlite3* FDb = nullptr;
  std::string FUser;
  std::vector<const std::string*> FSchemas;  // AsSchema's, innermost last
  int64_t FUserId = 0;
  int FId = 0;
  std::recursive_mutex FMutex;
  std::vector<std::pair<std::string, std::string>> FNls;
  int FNlsGeneration = 0;
  bool FWriteTransaction = false;
  std::string FTransactionId;
  int FTransactionCount = 0;
  // SQLite's savepoints of the transaction, oldest first: the user's
  // ("u$NAME"; a name set again shadows the older one) and statements'
  // ("s$N"; `ended` once the statement succeeded with a user's savepoint
  // set after it, which releasing it would take along).
  struct SavepointEntry {
    std::string name;
    bool user = false;
    bool ended = false;
  };
  std::vector<SavepointEntry> FSavepoints;
  std::vector<std::function<void()>> FAutonomous;  // to make again after a rollback
  // An autonomous unit running. Inside a transaction of its caller its
  // work sits after a savepoint of its own; the rows it changes are noted
  // so that its COMMIT can keep their images for making again.
  struct AutonomousFrame {
    bool nested = false;
    bool insideQuery = false;  // the caller's: the unit itself may change data
    std::string savepoint;
    std::vector<std::pair<std::string, int64_t>> touched;  // table, rowid
    // The rows the unit made (its first change of them an insert): after
    // the caller's rollback their rowids may be another row's again.
    std::set<std::pair<std::string, int64_t>> inserted;
    std::set<std::pair<std::string, int64_t>> found;  // rows the unit changed or deleted first
    bool wrote = false;  // the unit began a change: it reads its own work from here on
  };
  // The connection that reads what is committed (PrepareQuery), opened on
  // first use; an atomic, as a break from another thread interrupts it.
  std::atomic<sqlite3*> FCommittedDb{nullptr};
  std::vector<AutonomousFrame> FFrames;
  bool FRedoing = false;
  void CommitAutonomous();
  void RollbackAutonomous();
  void RollbackToEntry(size_t at);
  static void NoteChange(void* session, int op, const char* database, const char* table, int64_t rowid);
  // Makes the autonomous changes again, after a rollback took them back.
  void RedoAutonomous(bool transactionEnded) noexcept;
  uint64_t FStatementSerial = 0;
  std::vector<SqlUse> FUses;
  size_t FUseBase = 0;
  bool FInsideQuery = false;
  bool FChanging = false;  // RunChange's work is running
  std::map<std::string, int64_t> FCurrVal;
  std::vector<std::string> FMutating;
  std::atomic<bool> FBreak{false};
  // SQLite's busy handler: waits for another session's write lock for
  // FWaitLimitMs, in short steps that a break ends. Outside BeginWrite a
  // busy database is a moment's state (a connection opening or ending the
  // shared log while another reads): a short wait, not an error.
  static int WaitForLock(void* self, int count);
  static constexpr uint64_t kMomentaryBusyMs = 2000;
  uint64_t FWaitLimitMs = kMomentaryBusyMs;
  uint64_t FWaitStart = 0;
  ServerOutput FOutput;
  std::map<std::string, std::shared_ptr<PackageState>> FPackages;
  std::shared_ptr<PlsqlUnitCache> FPlsqlUnits;
  std::shared_ptr<DbmsSqlState> FDbmsSql;
  std::vector<std::string> FTransactionTemporaries;
};

}  // namespace ocisub
