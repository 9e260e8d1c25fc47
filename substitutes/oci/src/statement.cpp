// Statement execution and fetching.
#include "statement.h"

#include <sqlite3.h>

#include <cstring>

#include "commands.h"
#include "oraerror.h"
#include "plsql.h"
#include "session.h"

namespace ocisub {

namespace {

// Oracle's SQL function codes (OCI_ATTR_SQLFNCODE) of the statements here.
constexpr ub2 kFnInsert = 3, kFnSelect = 4, kFnUpdate = 5, kFnDelete = 9, kFnPlsql = 34;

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

// Collects a DATA_AT_EXEC value from the caller's input callback.
Value ReadDynamic(BindHandle& b, ub4 iteration, Session& session) {
  if (!b.inCallback) Raise(3001);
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
  if (nullValue) return {};
  ExternalSlot slot;
  slot.value = data.data();
  slot.size = static_cast<sb4>(data.size());
  slot.type = b.dty == SQLT_STR ? SQLT_CHR : b.dty;
  slot.charsetId = b.charsetId;
  return ReadExternal(slot, static_cast<long long>(data.size()), session);
}

Value ReadBind(BindHandle& b, ub4 row, Session& session) {
  if (b.DataAtExec()) return ReadDynamic(b, row, session);
  ExternalSlot slot = b.Slot(row);
  long long length = slot.length2 ? static_cast<long long>(*slot.length2) : -1;
  return ReadExternal(slot, length, session);
}

void BindParams(sqlite3_stmt* q, StmtHandle& st, const std::vector<std::string>& params, ub4 row, Session& session) {
  for (size_t i = 0; i < params.size(); ++i) {
    BindHandle* b = FindBind(st, params[i], i);
    if (!b) Raise(1008);
    ReadBind(*b, row, session).BindTo(q, static_cast<int>(i + 1));
  }
}

sqlite3_stmt* PrepareSqlite(Session& session, const std::string& sql) {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(session.Db(), sql.c_str(), static_cast<int>(sql.size()), &q, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(q);
    // A statement that translated but does not prepare is this library's
    // fault: the message names the text it made.
    std::string message = sqlite3_errmsg(session.Db());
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

// Makes `target` an executed query whose rows come from `query`, with the
// query's binds read by `bind`.
template <class Binder>
void OpenQuery(StmtHandle& target, Session& session, const SqlTranslation& query, Binder&& bind) {
  target.CloseCursor();
  if (query.forUpdate) session.BeginWrite(query.lockWait);
  sqlite3_stmt* q = PrepareSqlite(session, query.sql);
  try {
    for (size_t i = 0; i < query.params.size(); ++i) bind(i, query.params[i]).BindTo(q, static_cast<int>(i + 1));
  } catch (...) {
    sqlite3_finalize(q);
    throw;
  }
  target.cursor = q;
  target.session = &session;
  target.columns = query.columns;
  target.described = true;
  target.executed = true;
  target.isQuery = true;
  target.endOfFetch = false;
  target.rowCount = 0;
  target.sqlFunctionCode = kFnSelect;
  target.hasRowid = false;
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
    if (b->dty == SQLT_RSET) Raise(932, {"CHAR", "REF CURSOR"});
    return ReadBind(*b, FRow, FSession);
  }
  void Output(const std::string& name, const CellView& value, const OraType& type) override {
    BindHandle* b = Find(name);
    if (!b) Raise(1008);
    if (b->dty == SQLT_RSET) Raise(932, {"REF CURSOR", "CHAR"});
    if (b->DataAtExec()) {
      WriteDynamic(*b, value, type);
      return;
    }
    int rc = WriteExternal(value, type, b->Slot(FRow), FSession);
    if (rc == 1406) Raise(6502, {": character string buffer too small"});
    if (rc == 1405) Raise(1405);
  }
  void OpenCursor(const std::string& name, const SqlTranslation& query) override {
    BindHandle* b = Find(name);
    if (!b) Raise(1008);
    if (b->dty != SQLT_RSET || !b->value) Raise(932, {"REF CURSOR", "CHAR"});
    StmtHandle* target = CheckHandle<StmtHandle>(*static_cast<void**>(b->value), OCI_HTYPE_STMT);
    if (!target) Raise(1084);
    OpenQuery(*target, FSession, query, [&](size_t, const std::string& param) { return Input(param); });
    target->prepared = true;
    target->stmtType = OCI_STMT_SELECT;
    if (b->indicator) *static_cast<sb2*>(b->indicator) = 0;
  }

private:
  // A LONG OUT bind with callbacks: the value goes out in the pieces the
  // caller's buffers hold.
  void WriteDynamic(BindHandle& b, const CellView& value, const OraType& type) {
    if (!b.outCallback) Raise(3001);
    std::string data = value.kind == SQLITE_NULL   ? ""
                       : value.kind == SQLITE_BLOB ? std::string(value.p, value.n)
                                                   : ToClientCharset(TextOfCell(value, type, FSession), b.charsetId);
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
    sqlite3_finalize(PrepareSqlite(session, t.sql));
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
      int rc = sqlite3_step(st.cursor);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) session.RaiseSqlite(rc);
      std::vector<Value> row;
      for (size_t c = 0; c < st.columns.size(); ++c) row.push_back(Value::FromColumn(st.cursor, static_cast<int>(c)));
      st.scrollRows.push_back(std::move(row));
    }
    st.CloseCursor();
    st.scrollable = true;
  }
  if (iters > 0) return FetchStatement(st, iters, OCI_FETCH_NEXT, 0);
  return {};
}

CallOutcome ExecuteDml(StmtHandle& st, Session& session, ub4 iters, ub4 rowoff) {
  const SqlTranslation& t = Translation(st, session);
  StatementAction action = t.kind == SqlKind::Insert   ? StatementAction::Insert
                           : t.kind == SqlKind::Update ? StatementAction::Update
                                                       : StatementAction::Delete;
  st.sqlFunctionCode = t.kind == SqlKind::Insert ? kFnInsert : t.kind == SqlKind::Update ? kFnUpdate : kFnDelete;
  ub4 count = 0;
  bool anyRow = false;
  int64_t lastRowid = 0;
  session.RunChange(LockWait{}, [&] {
    sqlite3_stmt* q = PrepareSqlite(session, t.sql);
    struct Finalizer {
      sqlite3_stmt* q;
      ~Finalizer() { sqlite3_finalize(q); }
    } finalizer{q};
    for (ub4 row = rowoff; row < rowoff + iters; ++row) {
      sqlite3_reset(q);
      BindParams(q, st, t.params, row, session);
      while (true) {
        int rc = sqlite3_step(q);
        if (rc == SQLITE_ROW) {
          lastRowid = sqlite3_column_int64(q, 0);
          anyRow = true;
          ++count;
          continue;
        }
        if (rc == SQLITE_DONE) break;
        session.RaiseSqlite(rc, action, t.targetTable);
      }
      // An INSERT reports its rows without RETURNING, which would cost a
      // temporary table per execution.
      if (t.kind == SqlKind::Insert) {
        int changed = sqlite3_changes(session.Db());
        if (changed > 0) {
          count += static_cast<ub4>(changed);
          anyRow = true;
          lastRowid = sqlite3_last_insert_rowid(session.Db());
        }
      }
    }
  });
  st.rowCount = count;
  st.hasRowid = anyRow;
  st.rowidObject = t.targetObjectId;
  st.rowidValue = lastRowid;
  return {};
}

}  // namespace

ub2 StatementTypeOf(const std::vector<Token>& tokens) {
  if (IsQueryStart(tokens)) return OCI_STMT_SELECT;
  if (tokens.empty()) return 0;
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

CallOutcome ExecuteStatement(StmtHandle& st, SvcCtxHandle& svc, ub4 iters, ub4 rowoff, ub4 mode) {
  if (!svc.session || !svc.session->session) Raise(3114);
  if (!st.prepared) Raise(24337);
  Session& session = *svc.session->session;
  std::lock_guard<std::recursive_mutex> lock(session.Mutex());
  st.CloseCursor();
  st.scrollRows.clear();
  st.scrollable = false;
  st.scrollPosition = 0;
  st.executed = false;
  st.endOfFetch = false;
  st.rowCount = 0;
  st.hasRowid = false;
  st.parseErrorOffset = 0;
  st.session = &session;
  try {
    if (st.tokenizeErrorCode && !IsUnitDefinition(st.tokens))
      throw OraError(st.tokenizeErrorCode, st.tokenizeError, st.tokenizeErrorOffset);
    if (st.tokens.size() <= 1) Raise(900);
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
      if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE")) {
        if (iters == 0) Raise(24333);
        outcome = ExecuteDml(st, session, iters, rowoff);
      } else if (first.Is("BEGIN") || first.Is("DECLARE")) {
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
    return outcome;
  } catch (OraError& e) {
    if (e.Offset() >= 0) st.parseErrorOffset = static_cast<ub2>(e.Offset() > 65535 ? 65535 : e.Offset());
    st.CloseCursor();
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

// Writes one row into the defines' places for block row `row`; false when
// a value was truncated.
template <class CellOf>
bool WriteRow(StmtHandle& st, ub4 row, Session& session, CellOf&& cellOf) {
  bool complete = true;
  for (size_t c = 0; c < st.columns.size() && c < st.defines.size(); ++c) {
    DefineHandle* d = st.defines[c];
    if (!d) continue;
    CellView cell = cellOf(static_cast<int>(c));
    if (d->callback) {
      WritePieces(*d, cell, st.columns[c].type, row, session);
      continue;
    }
    if ((d->mode & OCI_DYNAMIC_FETCH) != 0) Raise(24374);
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

// A scrollable cursor's rows are all read at its execute; fetches then
// move over them in any direction.
CallOutcome FetchScrollable(StmtHandle& st, ub4 rows, ub2 orientation, sb4 offset, Session& session) {
  const int64_t total = static_cast<int64_t>(st.scrollRows.size());
  int64_t start;
  switch (orientation) {
    case 0:
    case OCI_FETCH_NEXT: start = st.scrollPosition + 1; break;
    case OCI_FETCH_PRIOR: start = st.scrollPosition - 1; break;
    case OCI_FETCH_FIRST: start = 1; break;
    case OCI_FETCH_LAST: start = total; break;
    case OCI_FETCH_CURRENT: start = st.scrollPosition; break;
    case OCI_FETCH_ABSOLUTE: start = offset; break;
    case OCI_FETCH_RELATIVE: start = st.scrollPosition + offset; break;
    default: Raise(24323);
  }
  if (start < 1 || start > total) {
    st.scrollPosition = start < 1 ? 0 : total + 1;
    return Finish(0, rows, false);
  }
  bool truncated = false;
  ub4 fetched = 0;
  for (; fetched < rows && start + fetched <= total; ++fetched) {
    const std::vector<Value>& values = st.scrollRows[static_cast<size_t>(start - 1 + fetched)];
    truncated |= !WriteRow(st, fetched, session, [&](int c) { return CellView::Of(values[static_cast<size_t>(c)]); });
  }
  st.scrollPosition = start + fetched - 1;
  if (st.scrollPosition > static_cast<int64_t>(st.rowCount)) st.rowCount = static_cast<ub4>(st.scrollPosition);
  return Finish(fetched, rows, truncated);
}

}  // namespace

CallOutcome FetchStatement(StmtHandle& st, ub4 rows, ub2 orientation, sb4 offset) {
  if (!st.executed || !st.session) Raise(24338);
  if (!st.isQuery) Raise(1002);
  Session& session = *st.session;
  std::lock_guard<std::recursive_mutex> lock(session.Mutex());
  if (rows == 0) {  // a fetch of no rows cancels the cursor
    st.CloseCursor();
    st.scrollRows.clear();
    st.scrollable = false;
    st.endOfFetch = true;
    return {};
  }
  if (st.scrollable) return FetchScrollable(st, rows, orientation, offset, session);
  if (orientation != OCI_FETCH_NEXT && orientation != 0) Raise(24391);
  if (st.endOfFetch || !st.cursor) return Finish(0, rows, false);
  bool truncated = false;
  ub4 fetched = 0;
  try {
    for (; fetched < rows; ++fetched) {
      int rc = sqlite3_step(st.cursor);
      if (rc == SQLITE_DONE) {
        st.endOfFetch = true;
        st.CloseCursor();
        break;
      }
      if (rc != SQLITE_ROW) session.RaiseSqlite(rc);
      truncated |= !WriteRow(st, fetched, session, [&](int c) { return CellView::OfColumn(st.cursor, c); });
      ++st.rowCount;
    }
  } catch (...) {
    st.CloseCursor();
    st.endOfFetch = true;
    throw;
  }
  return Finish(fetched, rows, truncated);
}

}  // namespace ocisub
