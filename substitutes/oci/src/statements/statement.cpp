// Statement execution and fetching.
#include "statements/statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "sql/commands.h"
#include "sql/nestedrows.h"
#include "errors/oraerror.h"
#include "handles/lob.h"
#include "objects/objbind.h"
#include "plsql/plsql.h"
#include "plsql/plsqltriggers.h"
#include "database/session.h"
#include "sql/sqlstatement.h"
#include "statements/plaindefine.h"
#include "values/oradate.h"

namespace ocisub {

namespace {

// Oracle's SQL function codes (OCI_ATTR_SQLFNCODE) of the statements here.
constexpr ub2 kFnInsert = 3, kFnSelect = 4, kFnUpdate = 5, kFnDelete = 9, kFnPlsql = 34, kFnMerge = 189;

bool IsQueryStart(const std::vector<Token>& t) {
  size_t i = 0;
  while (i < t.size() && t[i].Is("(")) ++i;
  return i < t.size() && (t[i].Is("SELECT") || t[i].Is("WITH"));
}

// The bind for the occurrence `index` (0-based) of :name; positions count
// occurrences in SQL and distinct names in PL/SQL.
BindHandle* FindBind(StmtHandle& st, const std::string& name, size_t position) {
  for (BindHandle* b : st.binds)
    if (b->position == 0 && b->name == name) return b;
  for (BindHandle* b : st.binds)
    if (b->position == position + 1) return b;
  return nullptr;
}

PieceState& Pieces(StmtHandle& st) {
  if (!st.pieces) st.pieces = std::make_unique<PieceState>();
  return *st.pieces;
}

CallOutcome NeedData() {
  CallOutcome outcome;
  outcome.status = OCI_NEED_DATA;
  return outcome;
}

// The value a DATA_AT_EXEC bind's pieces make.
Value ValueOfPieces(const BindHandle& b, std::string data, bool isNull, Session& session) {
  if (isNull) return {};
  ExternalSlot slot;
  slot.value = data.data();
  slot.size = static_cast<sb4>(data.size());
  slot.type = b.dty == SQLT_STR ? SQLT_CHR : b.dty;
  slot.charsetId = b.charsetId;
  return ReadExternal(slot, static_cast<long long>(data.size()), session);
}

// Collects a DATA_AT_EXEC value from the caller's input callback.
Value ReadDynamic(BindHandle& b, ub4 iteration, Session& session) {
  std::string data;
  sb2 indicator = 0;
  bool nullValue = false;
  for (int call = 0;; ++call) {
    dvoid* buffer = nullptr;
    ub4 length = 0;
    ub1 piece = call == 0 ? OCI_FIRST_PIECE : OCI_NEXT_PIECE;
    dvoid* ind = nullptr;
    sb4 rc = b.inCallback(b.inContext, reinterpret_cast<OCIBind*>(&b), iteration, 0, &buffer, &length, &piece, &ind);
    if (rc != OCI_CONTINUE) Raise(24343);
    if (ind) std::memcpy(&indicator, ind, sizeof indicator);
    if (indicator < 0) nullValue = true;
    if (buffer && length) data.append(static_cast<const char*>(buffer), length);
    if (piece == OCI_LAST_PIECE || piece == OCI_ONE_PIECE) break;
    if (call > 10000000) Raise(24343);
  }
  return ValueOfPieces(b, std::move(data), nullValue, session);
}

Value ReadBind(BindHandle& b, ub4 row, Session& session) {
  if (b.dty == SQLT_NTY || b.dty == SQLT_REF) return ReadObjectBind(b, row);
  if (b.DataAtExec()) {
    if (b.inCallback) return ReadDynamic(b, row, session);
    // Without a callback the value came in pieces before the statement ran.
    const PieceValue* v = b.stmt && b.stmt->pieces ? b.stmt->pieces->Input(&b, row) : nullptr;
    if (!v) Raise(3129);
    return ValueOfPieces(b, v->data, v->isNull, session);
  }
  ExternalSlot slot = b.Slot(row);
  long long length = slot.length2 ? static_cast<long long>(*slot.length2) : -1;
  return ReadExternal(slot, length, session);
}

// The bytes a LONG value goes out in through a dynamic bind or define.
std::string DynamicBytes(const CellView& value, const OraType& type, ub2 charsetId, Session& session) {
  if (value.kind == SQLITE_NULL) return {};
  if (value.kind == SQLITE_BLOB) return std::string(value.p, value.n);
  return ToClientCharset(TextOfCell(value, type, session), charsetId);
}

// Queues an output value for the caller to take in pieces; a value given
// again for the same bind and row replaces the first.
void QueueOutput(StmtHandle& st, Handle* handle, ub4 row, std::string data, bool isNull) {
  PieceState& ps = Pieces(st);
  for (PieceValue& v : ps.pending)
    if (v.handle == handle && v.row == row) {
      v.data = std::move(data);
      v.isNull = isNull;
      return;
    }
  PieceValue v;
  v.handle = handle;
  v.row = row;
  v.data = std::move(data);
  v.isNull = isNull;
  ps.pending.push_back(std::move(v));
}

void BindParams(sqlite3_stmt* q, StmtHandle& st, const std::vector<std::string>& params, ub4 row, Session& session) {
  for (size_t i = 0; i < params.size(); ++i) {
    BindHandle* b = FindBind(st, params[i], i);
    if (!b) Raise(1008);
    ReadBind(*b, row, session).BindTo(q, static_cast<int>(i + 1));
  }
}

SqlStatement PrepareSqlite(Session& session, const std::string& sql) {
  SqlStatement q;
  int rc = q.Prepare(session.Db(), sql);
  if (rc != SQLITE_OK) {
    // A statement that translated but does not prepare is this library's
    // fault: the message names the text it made.
    std::string message = sqlite3_errmsg(session.Db());
    RaiseForSqliteRefusal(message);
    if (message.rfind("ORA-", 0) != 0 && message.rfind("no such", 0) != 0)
      Raise(600, {message + "], [" + sql});
    session.RaiseSqlite(rc);
  }
  return q;
}

const SqlTranslation& Translation(StmtHandle& st, Session& session) {
  int64_t generation = (static_cast<int64_t>(session.NlsGeneration()) << 32) | session.Data().CatalogGeneration();
  if (st.translatedFor != &session || st.translatedGeneration != generation) {
    st.translatedFor = nullptr;
    st.translation = TranslateSql(session, st.tokens, 0, st.tokens.size() - 1);
    st.translatedFor = &session;
    st.translatedGeneration = generation;
  }
  return st.translation;
}

// Makes `target` an executed query over the running statement `q`.
void AdoptQuery(StmtHandle& target, Session& session, SqlStatement q, const std::vector<ColumnDesc>& columns, bool forUpdate) {
  target.cursor = std::move(q);
  target.session = &session;
  target.columns = columns;
  target.described = true;
  target.executed = true;
  target.isQuery = true;
  target.endOfFetch = false;
  target.rowCount = 0;
  target.sqlFunctionCode = kFnSelect;
  target.hasRowid = false;
  target.lockedRows = forUpdate;
}

// A query the server opened, handed to the statement handle `target` of
// `svc`: the handle stands prepared and executed as a SELECT.
void HandOverQuery(StmtHandle& target, Session& session, SqlStatement q, const std::vector<ColumnDesc>& columns,
                   bool forUpdate, SvcCtxHandle* svc) {
  AdoptQuery(target, session, std::move(q), columns, forUpdate);
  target.prepared = true;
  target.stmtType = OCI_STMT_SELECT;
  target.svc = svc;
  target.lostCursorCode = 0;
}

// Makes `target` an executed query whose rows come from `query`, with the
// query's binds read by `bind`.
template <class Binder>
void OpenQuery(StmtHandle& target, Session& session, const SqlTranslation& query, Binder&& bind) {
  target.CloseCursor();
  if (query.forUpdate) session.BeginWrite(query.lockWait);
  SqlStatement q = PrepareSqlite(session, query.sql);
  for (size_t i = 0; i < query.params.size(); ++i) bind(i, query.params[i]).BindTo(q.Handle(), static_cast<int>(i + 1));
  AdoptQuery(target, session, std::move(q), query.columns, query.forUpdate);
}

class StatementBlock : public BlockContext {
public:
  // `row` is the iteration whose bind values the block sees.
  StatementBlock(StmtHandle& st, Session& session, ub4 row)
      : FStmt(st), FSession(session), FNames(DistinctBindNames(st.tokens)), FRow(row) {}

  BindHandle* Find(const std::string& name) {
    for (size_t i = 0; i < FNames.size(); ++i)
      if (FNames[i] == name) return FindBind(FStmt, name, i);
    return FindBind(FStmt, name, FNames.size() + 1000000);
  }
  bool IsBound(const std::string& name) override { return Find(name) != nullptr; }
  Value Input(const std::string& name) override {
    BindHandle* b = Find(name);
    if (!b) Raise(1008);
    if (b->dty == SQLT_RSET) return InputCursor(*b);
    return ReadBind(*b, FRow, FSession);
  }
  void Output(const std::string& name, const CellView& value, const OraType& type, const LobRow* row) override {
    BindHandle* b = Find(name);
    if (!b) Raise(1008);
    if (b->dty == SQLT_RSET || type.IsRefCursor()) return OutputCursor(*b, value, type);
    if (b->DataAtExec()) {
      if (b->outCallback) WriteDynamic(*b, value, type);
      else QueueOutput(FStmt, b, FRow, DynamicBytes(value, type, b->charsetId, FSession), value.kind == SQLITE_NULL);
      return;
    }
    ExternalSlot slot = b->Slot(FRow);
    int rc = IsLocatorType(slot.type) && row
                 ? WriteLocator(slot, value, type, row->origin, row->rowid, row->locked, FSession)
                 : WriteExternal(value, type, slot, FSession);
    if (rc == 1406) Raise(6502, {": character string buffer too small"});
    if (rc == 1405) Raise(1405);
  }
  bool IsTableBound(const std::string& name) override {
    BindHandle* b = Find(name);
    return b && b->maxArray > 0 && !b->DataAtExec();
  }
  std::vector<Value> InputTable(const std::string& name) override {
    BindHandle* b = Find(name);
    if (!b) Raise(1008);
    ub4 count = b->currentCount ? *b->currentCount : b->maxArray;
    if (count > b->maxArray) Raise(6513);
    std::vector<Value> values;
    for (ub4 i = 0; i < count; ++i) values.push_back(ReadBind(*b, i, FSession));
    return values;
  }
  void OutputTable(const std::string& name, const std::vector<Value>& elements, const OraType& type) override {
    BindHandle* b = Find(name);
    if (!b) Raise(1008);
    if (elements.size() > b->maxArray) Raise(6513);
    for (size_t i = 0; i < elements.size(); ++i) {
      int rc = WriteExternal(CellView::Of(elements[i]), type, b->Slot(static_cast<ub4>(i)), FSession);
      if (rc == 1406) Raise(6502, {": character string buffer too small"});
    }
    if (b->currentCount) *b->currentCount = static_cast<ub4>(elements.size());
  }
private:
  // The statement handle bound as SQLT_RSET read as a cursor variable: its
  // open query is lent to the block (the handle is not executed meanwhile)
  // and comes back when the block keeps it; NULL when it holds none.
  Value InputCursor(BindHandle& b) {
    StmtHandle* target = b.value ? CheckHandle<StmtHandle>(*static_cast<void**>(b.value), OCI_HTYPE_STMT) : nullptr;
    if (!target || !target->executed || !target->isQuery || !target->cursor || target->scrollable) return Value{};
    OpenedCursor lent;
    lent.statement = std::move(target->cursor);
    lent.columns = target->columns;
    lent.rowCount = target->rowCount;
    lent.forUpdate = target->lockedRows;
    lent.done = target->endOfFetch;
    target->executed = false;
    Session& session = FSession;
    SvcCtxHandle* svc = FStmt.svc;
    int64_t number = LendCursorVariable(FSession, std::move(lent), [target, &session, svc](OpenedCursor& back) {
      AdoptQuery(*target, session, std::move(back.statement), back.columns, back.forUpdate);
      target->rowCount = static_cast<ub4>(back.rowCount);
      target->endOfFetch = back.done;
      target->svc = svc;
    });
    return number ? Value::OfInt(number) : Value{};
  }

  // A cursor variable into a statement handle bound as SQLT_RSET: the handle
  // takes its open query over, fetched as far as PL/SQL fetched it; a NULL
  // or closed cursor leaves the handle not executed.
  void OutputCursor(BindHandle& b, const CellView& value, const OraType& type) {
    if (b.dty != SQLT_RSET) Raise(932, {"CHAR", "REF CURSOR"});
    if (!type.IsRefCursor() || !b.value) Raise(932, {"REF CURSOR", "CHAR"});
    StmtHandle* target = CheckHandle<StmtHandle>(*static_cast<void**>(b.value), OCI_HTYPE_STMT);
    if (!target) Raise(1084);
    OpenedCursor opened;
    bool open = value.kind == SQLITE_INTEGER && TakeCursorVariable(FSession, value.i, opened);
    target->CloseCursor();
    target->executed = false;
    target->endOfFetch = false;
    target->rowCount = 0;
    if (open) {
      HandOverQuery(*target, FSession, std::move(opened.statement), opened.columns, opened.forUpdate, FStmt.svc);
      target->rowCount = static_cast<ub4>(opened.rowCount);
      target->endOfFetch = opened.done;
    }
    if (b.indicator) *static_cast<sb2*>(b.indicator) = open ? 0 : -1;
  }

  // A LONG OUT bind with callbacks: the value goes out in the pieces the
  // caller's buffers hold.
  void WriteDynamic(BindHandle& b, const CellView& value, const OraType& type) {
    std::string data = DynamicBytes(value, type, b.charsetId, FSession);
    size_t at = 0;
    for (int call = 0;; ++call) {
      dvoid* buffer = nullptr;
      ub4* length = nullptr;
      ub1 piece = call == 0 ? OCI_ONE_PIECE : OCI_NEXT_PIECE;
      dvoid* ind = nullptr;
      ub2* rcode = nullptr;
      sb4 rc = b.outCallback(b.outContext, reinterpret_cast<OCIBind*>(&b), FRow, 0, &buffer, &length, &piece, &ind, &rcode);
      if (rc != OCI_CONTINUE || !length) Raise(24343);
      size_t room = *length;
      size_t n = std::min(room, data.size() - at);
      if (n && buffer) std::memcpy(buffer, data.data() + at, n);
      *length = static_cast<ub4>(n);
      at += n;
      if (ind) {
        sb2 flag = value.kind == SQLITE_NULL ? -1 : 0;
        std::memcpy(ind, &flag, sizeof flag);
      }
      if (rcode) *rcode = 0;
      if (at >= data.size() || room == 0) break;
    }
  }

  StmtHandle& FStmt;
  Session& FSession;
  std::vector<std::string> FNames;
  ub4 FRow;
};

CallOutcome ExecuteQuery(StmtHandle& st, Session& session, ub4 iters, ub4 rowoff, ub4 mode) {
  const SqlTranslation& t = Translation(st, session);
  st.sqlFunctionCode = kFnSelect;
  if (mode & OCI_DESCRIBE_ONLY) {
    PrepareSqlite(session, t.sql);  // prepared only to check the text: a describe runs nothing
    st.columns = t.columns;
    st.described = true;
    st.isQuery = true;
    st.session = &session;
    return {};
  }
  OpenQuery(st, session, t, [&](size_t i, const std::string& name) {
    BindHandle* b = FindBind(st, name, i);
    if (!b) Raise(1008);
    return ReadBind(*b, rowoff, session);
  });
  if (mode & OCI_STMT_SCROLLABLE_READONLY) {
    // Read every row now; fetches then move over them.
    while (true) {
      sqlite3_stmt* cursor = st.cursor.Handle();
      int rc = sqlite3_step(cursor);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) session.RaiseSqlite(rc);
      std::vector<Value> row;
      for (int c = 0; c < sqlite3_column_count(cursor); ++c) row.push_back(Value::FromColumn(cursor, c));
      st.scrollRows.push_back(std::move(row));
    }
    st.CloseCursor();
    st.scrollable = true;
  }
  if (iters > 0) return FetchStatement(st, iters, OCI_FETCH_NEXT, 0);
  return {};
}

// The values of a changed row to the RETURNING INTO binds of iteration `row`.
void WriteReturning(StmtHandle& st, const SqlTranslation& t, ub4 row, sqlite3_stmt* q, Session& session) {
  for (size_t j = 0; j < t.returning.size(); ++j) {
    BindHandle* b = FindBind(st, t.returningBinds[j], t.params.size() + j);
    if (!b) Raise(1008);
    if (b->DataAtExec()) Raise(3001);
    const ColumnDesc& c = t.returning[j];
    CellView cell = CellView::OfColumn(q, static_cast<int>(j + 1));
    ExternalSlot slot = b->Slot(row);
    int code = IsLocatorType(slot.type) ? WriteLocator(slot, cell, c.type, c.lob.table.empty() ? nullptr : &c.lob,
                                                       sqlite3_column_int64(q, 0), true, session)
                                        : WriteExternal(cell, c.type, slot, session);
    if (code) Raise(code);
  }
}

// A RETURNING INTO bind the caller serves by callbacks: it takes any number
// of rows per iteration.
bool ReturnsByCallback(const BindHandle* b) { return b && b->DataAtExec() && b->outCallback; }

bool AnyReturningByCallback(StmtHandle& st, const SqlTranslation& t) {
  for (size_t j = 0; j < t.returning.size(); ++j)
    if (ReturnsByCallback(FindBind(st, t.returningBinds[j], t.params.size() + j))) return true;
  return false;
}

// The rows an iteration changed to RETURNING INTO binds, once all are known:
// a bind with callbacks learns the count (OCI_ATTR_ROWS_RETURNED, when its
// callback is asked for row 0) and takes each row through its callback; a
// plain bind takes at most one row.
void WriteReturningRows(StmtHandle& st, const SqlTranslation& t, ub4 row, const std::vector<std::vector<Value>>& rows,
                        Session& session) {
  for (size_t j = 0; j < t.returning.size(); ++j) {
    BindHandle* b = FindBind(st, t.returningBinds[j], t.params.size() + j);
    if (!b) Raise(1008);
    const ColumnDesc& c = t.returning[j];
    if (!ReturnsByCallback(b)) {
      if (b->DataAtExec()) Raise(3001);
      if (rows.size() > 1) Raise(24369);
      if (rows.empty()) continue;
      int code = WriteExternal(CellView::Of(rows[0][j]), c.type, b->Slot(row), session);
      if (code) Raise(code);
      continue;
    }
    if (IsLocatorType(b->dty)) Raise(3001);
    b->rowsReturned = static_cast<ub4>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      dvoid* buffer = nullptr;
      ub4* length = nullptr;
      ub1 piece = OCI_ONE_PIECE;
      dvoid* ind = nullptr;
      ub2* rcode = nullptr;
      sb4 rc = b->outCallback(b->outContext, reinterpret_cast<OCIBind*>(b), row, static_cast<ub4>(i), &buffer,
                              &length, &piece, &ind, &rcode);
      if (rc != OCI_CONTINUE || !length) Raise(24343);
      ExternalSlot slot;
      slot.value = buffer;
      slot.size = static_cast<sb4>(*length);
      slot.type = b->dty;
      slot.indicator = static_cast<sb2*>(ind);
      slot.length4 = length;
      slot.returnCode = rcode;
      slot.charsetId = b->charsetId;
      int code = WriteExternal(CellView::Of(rows[i][j]), c.type, slot, session);
      if (code == 1405) Raise(1405);
    }
  }
}

// MERGE: its check, UPDATE and INSERT in turn for each row of the binds, as
// one statement: a failure undoes all of them.
CallOutcome ExecuteMerge(StmtHandle& st, Session& session, const SqlTranslation& t, ub4 iters, ub4 rowoff) {
  st.sqlFunctionCode = kFnMerge;
  ub4 count = 0;
  Session::Using use(session, Session::SqlUse::Change);
  session.RunChange(LockWait{}, [&] {
    std::vector<std::pair<SqlStatement, bool>> steps;  // statement, counts its changes
    for (const std::string* sql : {&t.mergeCheck, &t.mergeUpdate, &t.mergeInsert})
      if (!sql->empty()) steps.emplace_back(PrepareSqlite(session, *sql), sql != &t.mergeCheck);
    for (ub4 row = rowoff; row < rowoff + iters; ++row) {
      for (auto& [statement, counts] : steps) {
        sqlite3_stmt* q = statement.Handle();
        sqlite3_reset(q);
        // Each step names only some of the statement's binds.
        int last = sqlite3_bind_parameter_count(q);
        for (size_t i = 0; i < t.params.size() && static_cast<int>(i) < last; ++i) {
          BindHandle* b = FindBind(st, t.params[i], i);
          if (!b) Raise(1008);
          ReadBind(*b, row, session).BindTo(q, static_cast<int>(i + 1));
        }
        int rc = sqlite3_step(q);
        if (!counts && rc == SQLITE_ROW) Raise(30926);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) session.RaiseSqlite(rc, StatementAction::Update, t.targetTable);
        if (counts) count += static_cast<ub4>(sqlite3_changes(session.Db()));
      }
    }
  });
  st.rowCount = count;
  st.hasRowid = false;
  return {};
}

// With `batch` (OCI_BATCH_ERRORS) a failing row is undone alone and noted,
// and the other rows go on; the call then reports ORA-24381 with info.
CallOutcome ExecuteDml(StmtHandle& st, Session& session, ub4 iters, ub4 rowoff, bool batch) {
  const SqlTranslation& t = Translation(st, session);
  if (t.kind == SqlKind::Merge) return ExecuteMerge(st, session, t, iters, rowoff);
  StatementAction action = t.kind == SqlKind::Insert   ? StatementAction::Insert
                           : t.kind == SqlKind::Update ? StatementAction::Update
                                                       : StatementAction::Delete;
  st.sqlFunctionCode = t.kind == SqlKind::Insert ? kFnInsert : t.kind == SqlKind::Update ? kFnUpdate : kFnDelete;
  ub4 count = 0;
  bool anyRow = false;
  int64_t lastRowid = 0;
  Session::Using use(session, Session::SqlUse::Change);
  bool byCallback = !t.returning.empty() && AnyReturningByCallback(st, t);
  session.RunChange(LockWait{}, [&] {
    SqlStatement statement = PrepareSqlite(session, t.sql);
    sqlite3_stmt* q = statement.Handle();
    for (ub4 row = rowoff; row < rowoff + iters; ++row) {
      std::vector<std::vector<Value>> returnedRows;
      Session::StatementMark rowMark;
      if (batch) rowMark = session.MarkStatement();
      ub4 countBefore = count;
      try {
        int returned = 0;
        // A changed row: its rowid, then its RETURNING values.
        auto onRow = [&](sqlite3_stmt* changed) {
          lastRowid = sqlite3_column_int64(changed, 0);
          anyRow = true;
          ++count;
          // RETURNING INTO binds served by callbacks take the rows once
          // all are known; plain binds take one row per iteration.
          if (byCallback) {
            std::vector<Value> values;
            for (size_t j = 0; j < t.returning.size(); ++j)
              values.push_back(Value::FromColumn(changed, static_cast<int>(j + 1)));
            returnedRows.push_back(std::move(values));
          } else if (!t.returning.empty()) {
            if (++returned > 1) Raise(24369);
            WriteReturning(st, t, row, changed, session);
          }
        };
        if (t.rowPlan) {
          // A table with triggers: row by row, each change returning its row.
          RunTriggeredChange(
              session, t, [&](sqlite3_stmt* rows) { BindParams(rows, st, t.params, row, session); }, onRow);
        } else {
          sqlite3_reset(q);
          BindParams(q, st, t.params, row, session);
          while (true) {
            int rc = sqlite3_step(q);
            if (rc == SQLITE_ROW) {
              onRow(q);
              continue;
            }
            if (rc == SQLITE_DONE) break;
            session.RaiseSqlite(rc, action, t.targetTable, t.setColumns, q);
          }
        }
        if (byCallback) WriteReturningRows(st, t, row, returnedRows, session);
        // An INSERT reports its rows without RETURNING, which would cost a
        // temporary table per execution.
        if (t.kind == SqlKind::Insert && t.returning.empty() && !t.rowPlan) {
          int changed = sqlite3_changes(session.Db());
          if (changed > 0) {
            count += static_cast<ub4>(changed);
            anyRow = true;
            lastRowid = sqlite3_last_insert_rowid(session.Db());
          }
        }
      } catch (const OraError& e) {
        // A break or a lost connection ends the whole call.
        if (!batch || e.Code() == 1013 || e.Code() == 3113 || e.Code() == 3114) throw;
        sqlite3_reset(q);
        session.EndStatement(rowMark, true);
        count = countBefore;
        st.batchErrors.push_back({row - rowoff, e.Code(), e.Message()});
        continue;
      }
      if (batch) session.EndStatement(rowMark, false);
    }
  });
  st.rowCount = count;
  st.hasRowid = anyRow;
  st.rowidObject = t.targetObjectId;
  st.rowidValue = lastRowid;
  if (!st.batchErrors.empty()) return {OCI_SUCCESS_WITH_INFO, 24381, OraMessage(24381)};
  return {};
}

}  // namespace

ub2 StatementTypeOf(const std::vector<Token>& tokens) {
  if (IsQueryStart(tokens)) return OCI_STMT_SELECT;
  if (tokens.empty()) return 0;
  // A block may start with its label.
  size_t label = 0;
  while (label + 2 < tokens.size() && tokens[label].Is("<<") && tokens[label + 2].Is(">>")) label += 3;
  if (label > 0) return tokens[label].Is("BEGIN") ? OCI_STMT_BEGIN : tokens[label].Is("DECLARE") ? OCI_STMT_DECLARE : 0;
  const Token& t = tokens[0];
  if (t.Is("UPDATE")) return OCI_STMT_UPDATE;
  if (t.Is("DELETE")) return OCI_STMT_DELETE;
  if (t.Is("INSERT")) return OCI_STMT_INSERT;
  if (t.Is("CREATE")) return OCI_STMT_CREATE;
  if (t.Is("DROP")) return OCI_STMT_DROP;
  if (t.Is("ALTER")) return OCI_STMT_ALTER;
  if (t.Is("BEGIN")) return OCI_STMT_BEGIN;
  if (t.Is("DECLARE")) return OCI_STMT_DECLARE;
  return 0;
}

void PrepareStatement(StmtHandle& st, std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  if (st.session) {
    std::lock_guard<std::recursive_mutex> lock(st.session->Mutex());
    st.CloseCursor();
  }
  st.pieces.reset();
  st.text = std::move(text);
  st.tokens.clear();
  st.tokenizeErrorCode = 0;
  st.tokenizeError.clear();
  st.tokenizeErrorOffset = -1;
  try {
    st.tokens = Tokenize(st.text);
  } catch (const OraError& e) {
    st.tokenizeErrorCode = e.Code();
    st.tokenizeError = e.Message();
    st.tokenizeErrorOffset = e.Offset();
    // The text before the fault still tells what the statement is; a unit
    // with such a fault is stored and gets its compile error.
    st.tokens = {Token{}};
    if (e.Offset() > 0) {
      try {
        st.tokens = Tokenize(std::string_view(st.text).substr(0, static_cast<size_t>(e.Offset())));
      } catch (const OraError&) {
        // The prefix faults too: the statement stays without tokens, and
        // the error kept above is what its execute reports.
      }
    }
  }
  st.stmtType = StatementTypeOf(st.tokens);
  st.prepared = true;
  st.executed = false;
  st.described = false;
  st.isQuery = false;
  st.columns.clear();
  st.rowCount = 0;
  st.sqlFunctionCode = 0;
  st.parseErrorOffset = 0;
  st.hasRowid = false;
  st.translatedFor = nullptr;
  for (ParamHandle* p : st.params) FreeHandle(p);
  st.params.clear();
}

namespace {

// Whether a bind names a placeholder of the statement as it is prepared
// now (binds of an earlier text stay with the handle).
bool Names(const StmtHandle& st, const BindHandle& b) {
  // Positions count the placeholders of SQL, the distinct names of PL/SQL.
  bool plsql = st.stmtType == OCI_STMT_BEGIN || st.stmtType == OCI_STMT_DECLARE;
  std::vector<std::string> names;
  if (plsql) names = DistinctBindNames(st.tokens);
  else
    for (const Token& t : st.tokens)
      if (t.kind == TokenKind::Bind) names.push_back(t.upper);
  if (b.position != 0) return b.position <= names.size();
  return std::find(names.begin(), names.end(), b.name) != names.end();
}

// Runs the statement once every input is at hand.
CallOutcome Run(StmtHandle& st, Session& session, ub4 iters, ub4 rowoff, ub4 mode) {
  CallOutcome outcome;
  if (IsQueryStart(st.tokens)) {
    outcome = ExecuteQuery(st, session, iters, rowoff, mode);
    if (mode & OCI_DESCRIBE_ONLY) return outcome;
  } else {
    st.isQuery = false;
    st.columns.clear();
    st.described = true;
    if (mode & OCI_DESCRIBE_ONLY) return outcome;
    const Token& first = st.tokens[0];
    if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE") || first.Is("MERGE")) {
      if (iters == 0) Raise(24333);
      outcome = ExecuteDml(st, session, iters, rowoff, (mode & OCI_BATCH_ERRORS) != 0);
    } else if (st.stmtType == OCI_STMT_BEGIN || st.stmtType == OCI_STMT_DECLARE) {
      st.sqlFunctionCode = kFnPlsql;
      if (iters == 0) Raise(24333);
      // An array execute runs the block once per row of its binds.
      for (ub4 row = rowoff; row < rowoff + iters; ++row) {
        StatementBlock context(st, session, row);
        RunBlock(session, st.tokens, context);
        ++st.rowCount;
      }
    } else {
      CommandOutcome c = ExecuteCommand(session, st.tokens, st.text);
      st.sqlFunctionCode = c.functionCode;
      if (c.warningCode) {
        outcome.status = OCI_SUCCESS_WITH_INFO;
        outcome.code = c.warningCode;
        outcome.message = OraMessage(c.warningCode);
      }
    }
  }
  if (mode & OCI_COMMIT_ON_SUCCESS) session.Commit();
  st.executed = true;
  if (outcome.status == OCI_NEED_DATA) return outcome;  // the first rows of a query wait for their pieces
  if (st.pieces && !st.pieces->pending.empty()) {
    // OUT values of dynamic binds without callback: the caller takes them in
    // pieces, and gets this outcome with the last one.
    PieceState& ps = *st.pieces;
    ps.phase = PieceState::Phase::Outputs;
    ps.inputs.clear();
    ps.outcomeStatus = outcome.status;
    ps.outcomeCode = outcome.code;
    ps.outcomeMessage = outcome.message;
    return NeedData();
  }
  st.pieces.reset();
  return outcome;
}

// An execute that answered OCI_NEED_DATA, called again: the next piece.
CallOutcome ContinueExecute(StmtHandle& st, Session& session) {
  PieceState& ps = *st.pieces;
  if (ps.phase == PieceState::Phase::Inputs) {
    TakeInputPiece(ps);
    if (!ps.pending.empty()) return NeedData();
    return Run(st, session, ps.iters, ps.rowoff, ps.mode);
  }
  if (!GiveOutputPiece(ps) || !ps.pending.empty()) return NeedData();
  CallOutcome outcome;
  outcome.status = ps.outcomeStatus;
  outcome.code = ps.outcomeCode;
  outcome.message = ps.outcomeMessage;
  st.pieces.reset();
  return outcome;
}

}  // namespace

CallOutcome ExecuteStatement(StmtHandle& st, SvcCtxHandle& svc, ub4 iters, ub4 rowoff, ub4 mode) {
  if (!svc.session || !svc.session->session) Raise(3114);
  if (!st.prepared) Raise(24337);
  EnterServerCall(svc.server, &svc);
  Session& session = *svc.session->session;
  std::lock_guard<std::recursive_mutex> lock(session.Mutex());
  // A break that came while no call ran is no break of this one.
  session.ClearBreak();
  bool continuing = st.pieces && st.pieces->phase != PieceState::Phase::Fetch && st.session == &session;
  if (!continuing) {
    st.pieces.reset();
    st.CloseCursor();
    st.scrollRows.clear();
    st.scrollable = false;
    st.scrollPosition = 0;
    st.executed = false;
    st.endOfFetch = false;
    st.rowCount = 0;
    st.rowsFetched = 0;
    st.batchErrors.clear();
    st.hasRowid = false;
    st.parseErrorOffset = 0;
    st.session = &session;
    st.svc = &svc;
    st.lostCursorCode = 0;
  }
  try {
    if (continuing) return ContinueExecute(st, session);
    if (st.tokenizeErrorCode && !IsUnitDefinition(st.tokens))
      throw OraError(st.tokenizeErrorCode, st.tokenizeError, st.tokenizeErrorOffset);
    if (st.tokens.size() <= 1) Raise(900);
    if (!(mode & OCI_DESCRIBE_ONLY)) {
      // DATA_AT_EXEC binds without callback: their values come first, one
      // piece per call.
      ub4 rows = IsQueryStart(st.tokens) ? 1 : iters;
      for (ub4 row = rowoff; row < rowoff + rows; ++row)
        for (BindHandle* b : st.binds)
          if (b->DataAtExec() && !b->inCallback && Names(st, *b)) {
            PieceValue v;
            v.handle = b;
            v.row = row;
            Pieces(st).pending.push_back(std::move(v));
          }
      if (st.pieces) {
        st.pieces->iters = iters;
        st.pieces->rowoff = rowoff;
        st.pieces->mode = mode;
        return NeedData();
      }
    }
    return Run(st, session, iters, rowoff, mode);
  } catch (OraError& e) {
    if (e.Offset() >= 0) st.parseErrorOffset = static_cast<ub2>(e.Offset() > 65535 ? 65535 : e.Offset());
    st.CloseCursor();
    st.pieces.reset();
    throw;
  }
}

namespace {

// Hands one value to a dynamic define in the pieces the caller's buffers
// hold.
void WritePieces(DefineHandle& d, const CellView& cell, const OraType& type, ub4 row, Session& session) {
  std::string text;
  const char* data = cell.p;
  size_t total = cell.n;
  if (cell.kind != SQLITE_NULL && cell.kind != SQLITE_BLOB) {
    text = ToClientCharset(TextOfCell(cell, type, session), d.charsetId);
    data = text.data();
    total = text.size();
  }
  size_t at = 0;
  for (int call = 0;; ++call) {
    dvoid* buffer = nullptr;
    ub4* length = nullptr;
    ub1 piece = call == 0 ? OCI_FIRST_PIECE : OCI_NEXT_PIECE;
    dvoid* ind = nullptr;
    ub2* rcode = nullptr;
    sb4 r = d.callback(d.context, reinterpret_cast<OCIDefine*>(&d), row, &buffer, &length, &piece, &ind, &rcode);
    if (r != OCI_CONTINUE || !length) Raise(24343);
    sb2 flag = cell.kind == SQLITE_NULL ? -1 : 0;
    if (ind) std::memcpy(ind, &flag, sizeof flag);
    if (rcode) *rcode = 0;
    size_t room = *length;
    size_t n = cell.kind == SQLITE_NULL ? 0 : std::min(room, total - at);
    if (n && buffer) std::memcpy(buffer, data + at, n);
    *length = static_cast<ub4>(n);
    at += n;
    if (at >= total || room == 0) break;
  }
}

// A CURSOR expression's value into the statement handle defined for it
// (SQLT_RSET): the handle becomes an executed query over the nested rows.
void WriteNestedCursor(StmtHandle& st, DefineHandle& d, ub4 row, const CellView& cell, const ColumnDesc& column,
                       Session& session) {
  if (d.dty != SQLT_RSET) Raise(932, {"CHAR", "REF CURSOR"});
  if (!column.type.IsNestedCursor() || !column.nested) Raise(932, {"REF CURSOR", "CHAR"});
  ExternalSlot slot = d.Slot(row);
  StmtHandle* target = slot.value ? CheckHandle<StmtHandle>(*static_cast<void**>(slot.value), OCI_HTYPE_STMT) : nullptr;
  if (!target || target == &st) Raise(1084);
  target->CloseCursor();
  target->pieces.reset();
  target->scrollRows.clear();
  target->scrollable = false;
  target->scrollPosition = 0;
  target->batchErrors.clear();
  target->rowsFetched = 0;
  // The handle runs no text of its own: executing it is refused.
  target->text.clear();
  target->tokens.clear();
  target->translatedFor = nullptr;
  SqlStatement q = PrepareSqlite(session, NestedRowsQuery(column.nested->size()));
  if (cell.kind == SQLITE_BLOB) sqlite3_bind_blob(q.Handle(), 1, cell.p, static_cast<int>(cell.n), SQLITE_TRANSIENT);
  HandOverQuery(*target, session, std::move(q), *column.nested, false, st.svc);
  if (slot.indicator) *slot.indicator = 0;
  if (slot.returnCode) *slot.returnCode = 0;
}

// The plain forms of the statement's defines, by column.
std::vector<PlainDefine> PlainDefines(const StmtHandle& st) {
  std::vector<PlainDefine> plain;
  const size_t n = std::min(st.columns.size(), st.defines.size());
  plain.reserve(n);
  for (size_t c = 0; c < n; ++c) plain.emplace_back(st.defines[c], st.columns[c]);
  return plain;
}

// Writes one row into the defines' places for block row `row`; false when
// a value was truncated. `sourceOf` gives a column's value to its plain
// define, `cellOf` to everything else.
template <class SourceOf, class CellOf>
bool WriteRow(StmtHandle& st, ub4 row, Session& session, const std::vector<PlainDefine>& plain, SourceOf&& sourceOf,
              CellOf&& cellOf) {
  bool complete = true;
  for (size_t c = 0; c < plain.size(); ++c) {
    // A plain form has a define: the handle is looked at only when the
    // value takes the general way.
    if (plain[c].form != PlainDefine::Form::None && plain[c].Write(row, sourceOf(static_cast<int>(c)))) continue;
    DefineHandle* d = st.defines[c];
    if (!d) continue;
    CellView cell = cellOf(static_cast<int>(c));
    if (d->dty == SQLT_NTY || d->dty == SQLT_REF || st.columns[c].type.IsUserType()) {
      WriteObjectDefine(*d, cell, st.columns[c].type, row);
      continue;
    }
    if (d->dty == SQLT_RSET || st.columns[c].type.IsNestedCursor()) {
      WriteNestedCursor(st, *d, row, cell, st.columns[c], session);
      continue;
    }
    if (d->callback) {
      WritePieces(*d, cell, st.columns[c].type, row, session);
      continue;
    }
    if (IsLocatorType(d->dty)) {
      const LobOrigin& origin = st.columns[c].lob;
      bool located = origin.rowidColumn >= 0;
      int64_t rowid = located ? cellOf(origin.rowidColumn).i : 0;
      if (WriteLocator(d->Slot(row), cell, st.columns[c].type, located ? &origin : nullptr, rowid, st.lockedRows,
                       session) == 1405)
        Raise(1405);
      continue;
    }
    if ((d->mode & OCI_DYNAMIC_FETCH) != 0) {
      // No callback: the caller takes the value in pieces after the row.
      Pieces(st).phase = PieceState::Phase::Fetch;
      QueueOutput(st, d, row, DynamicBytes(cell, st.columns[c].type, d->charsetId, session), cell.kind == SQLITE_NULL);
      continue;
    }
    int code = WriteExternal(cell, st.columns[c].type, d->Slot(row), session);
    if (code == 1405) Raise(1405);
    if (code == 1406) complete = false;
  }
  return complete;
}

CallOutcome Finish(ub4 fetched, ub4 rows, bool truncated) {
  CallOutcome outcome;
  if (fetched < rows) {
    outcome.status = OCI_NO_DATA;
    outcome.code = 1403;
    outcome.message = OraMessage(1403);
  } else if (truncated) {
    outcome.status = OCI_SUCCESS_WITH_INFO;
    outcome.code = 24345;
    outcome.message = OraMessage(24345);
  }
  return outcome;
}

// Writes rows from row `fetched` of the block on, up to `rows`: the
// cursor's next rows, or a scrollable cursor's rows from `scrollStart`. A
// row with values to take in pieces stops the fetch there with
// OCI_NEED_DATA; the next fetch call goes on from it.
CallOutcome WriteRows(StmtHandle& st, Session& session, ub4 rows, ub4 fetched, bool truncated, int64_t scrollStart) {
  const std::vector<PlainDefine> plain = PlainDefines(st);
  CursorRowValues values(st.scrollable ? 0 : plain.size());
  try {
    while (fetched < rows) {
      if (st.scrollable) {
        size_t at = static_cast<size_t>(scrollStart - 1 + fetched);
        if (at >= st.scrollRows.size()) break;
        const std::vector<Value>& values = st.scrollRows[at];
        auto cellOf = [&](int c) { return CellView::Of(values[static_cast<size_t>(c)]); };
        truncated |= !WriteRow(st, fetched, session, plain, [&](int c) { return PlainDefine::CellSource{cellOf(c)}; }, cellOf);
      } else {
        // A cursor that gave rows and is no longer running was reset
        // under it when its table was dropped.
        if (st.rowCount > 0 && !sqlite3_stmt_busy(st.cursor.Handle())) Raise(8103);
        int rc = sqlite3_step(st.cursor.Handle());
        if (rc == SQLITE_DONE) {
          st.endOfFetch = true;
          st.CloseCursor();
          break;
        }
        if (rc != SQLITE_ROW) session.RaiseSqlite(rc);
        sqlite3_stmt* cursor = st.cursor.Handle();
        values.Read(cursor);
        truncated |= !WriteRow(
            st, fetched, session, plain,
            [&values](int c) { return PlainDefine::ColumnSource{values[static_cast<size_t>(c)]}; },
            [cursor](int c) { return CellView::OfColumn(cursor, c); });
        ++st.rowCount;
      }
      ++fetched;
      if (st.scrollable) {
        st.scrollPosition = scrollStart + fetched - 1;
        if (st.scrollPosition > static_cast<int64_t>(st.rowCount)) st.rowCount = static_cast<ub4>(st.scrollPosition);
      }
      if (st.pieces && !st.pieces->pending.empty()) {
        PieceState& ps = *st.pieces;
        ps.rows = rows;
        ps.fetched = fetched;
        ps.truncated = truncated;
        ps.scrollStart = scrollStart;
        st.rowsFetched = fetched;
        return NeedData();
      }
    }
  } catch (...) {
    st.pieces.reset();
    if (!st.scrollable) {
      st.CloseCursor();
      st.endOfFetch = true;
    }
    throw;
  }
  st.pieces.reset();
  st.rowsFetched = fetched;
  return Finish(fetched, rows, truncated);
}

// Where a scrollable fetch starts; 0 or past the end when no row is there.
int64_t ScrollStart(const StmtHandle& st, ub2 orientation, sb4 offset) {
  const int64_t total = static_cast<int64_t>(st.scrollRows.size());
  switch (orientation) {
    case 0:
    case OCI_FETCH_NEXT: return st.scrollPosition + 1;
    case OCI_FETCH_PRIOR: return st.scrollPosition - 1;
    case OCI_FETCH_FIRST: return 1;
    case OCI_FETCH_LAST: return total;
    case OCI_FETCH_CURRENT: return st.scrollPosition;
    case OCI_FETCH_ABSOLUTE: return offset;
    case OCI_FETCH_RELATIVE: return st.scrollPosition + offset;
    default: Raise(24323);
  }
}

}  // namespace

CallOutcome FetchStatement(StmtHandle& st, ub4 rows, ub2 orientation, sb4 offset) {
  if (SvcCtxHandle* svc = st.svc ? CheckHandle<SvcCtxHandle>(st.svc, OCI_HTYPE_SVCCTX) : nullptr)
    EnterServerCall(svc->server, svc);
  if (st.lostCursorCode) Raise(st.lostCursorCode);
  if (!st.executed || !st.session) Raise(24338);
  if (!st.isQuery) Raise(1002);
  Session& session = *st.session;
  std::lock_guard<std::recursive_mutex> lock(session.Mutex());
  session.ClearBreak();
  if (st.pieces && st.pieces->phase == PieceState::Phase::Fetch) {
    // A fetch that answered OCI_NEED_DATA, called again: the next piece,
    // then the rest of its rows.
    PieceState& ps = *st.pieces;
    try {
      if (!GiveOutputPiece(ps) || !ps.pending.empty()) return NeedData();
    } catch (...) {
      st.pieces.reset();
      throw;
    }
    return WriteRows(st, session, ps.rows, ps.fetched, ps.truncated, ps.scrollStart);
  }
  st.pieces.reset();
  st.rowsFetched = 0;
  if (rows == 0) {  // a fetch of no rows cancels the cursor
    st.CloseCursor();
    st.scrollRows.clear();
    st.scrollable = false;
    st.endOfFetch = true;
    return {};
  }
  if (st.scrollable) {
    // The rows were all read at the execute; fetches move over them in
    // any direction.
    int64_t start = ScrollStart(st, orientation, offset);
    const int64_t total = static_cast<int64_t>(st.scrollRows.size());
    if (start < 1 || start > total) {
      st.scrollPosition = start < 1 ? 0 : total + 1;
      return Finish(0, rows, false);
    }
    return WriteRows(st, session, rows, 0, false, start);
  }
  if (orientation != OCI_FETCH_NEXT && orientation != 0) Raise(24391);
  if (st.endOfFetch || !st.cursor) return Finish(0, rows, false);
  return WriteRows(st, session, rows, 0, false, 0);
}

}  // namespace ocisub
