// Exported: statements, binds, defines and fetching.
#include <algorithm>
#include <cstring>

#include "api/api_internal.h"
#include "platform/oci/ociapi.h"
#include "plsql/plsql.h"
#include "database/session.h"
#include "sql/sqlfunctions.h"
#include "statements/statement.h"

using namespace ocisub;

namespace {

// Turns an outcome into the call's return value. The error record is written only when the status
// is not OCI_SUCCESS and the outcome carries a code, so a status without a code is returned with
// the record left alone.
sword Finish(ErrorHandle& err, const CallOutcome& outcome) {
  if (outcome.status != OCI_SUCCESS && outcome.code) SetRecord(err, outcome.code, outcome.message);
  return outcome.status;
}

bool IsPlsql(const StmtHandle& st) { return st.stmtType == OCI_STMT_BEGIN || st.stmtType == OCI_STMT_DECLARE; }

// Bind positions: placeholders of SQL by occurrence, of PL/SQL by name.
size_t PlaceholderCount(const StmtHandle& st) {
  // For the placeholders :a, :b, :a this gives 2 in a PL/SQL block and 3 in SQL, where the
  // repeated name counts again.
  if (IsPlsql(st)) return DistinctBindNames(st.tokens).size();
  return static_cast<size_t>(std::count_if(st.tokens.begin(), st.tokens.end(),
                                           [](const Token& t) { return t.kind == TokenKind::Bind; }));
}

// Compares with the token's upper field exactly as given, so the name must already have been
// through PlaceholderName.
bool HasPlaceholder(const StmtHandle& st, const std::string& name) {
  return std::any_of(st.tokens.begin(), st.tokens.end(),
                     [&](const Token& t) { return t.kind == TokenKind::Bind && t.upper == name; });
}

// Brings the caller's spelling to the form that HasPlaceholder and BindFor compare: :emp_id
// becomes EMP_ID, while a quoted :"Id" loses its quotes and keeps its case as Id. The colon is
// optional and has to go first, or the quote test would not see the opening quote.
std::string PlaceholderName(const OraText* text, sb4 length) {
  if (!text) Raise(1036);
  std::string name = CallerText(text, length);
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return ToUpperAscii(name);
}

void CheckBindType(ub2 dty) {
  // Result sets are let through by name, beside whatever the general test accepts. Binds and
  // defines share this check.
  if (!IsSupportedExternal(dty) && dty != SQLT_RSET) Raise(3115);
}

// Finds or creates the bind handle for one placeholder and returns it reset. Position 0 means
// bound by name, which is free as a marker because real positions start at 1. A handle passed in
// through bindp wins if it belongs to this statement; otherwise the statement's own binds are
// searched, by name or by position but never across the two, so binding the same placeholder again
// reuses its handle.
BindHandle* BindFor(StmtHandle& st, OCIBind** bindp, const std::string& name, ub4 position) {
  BindHandle* bind = bindp && *bindp ? CheckHandle<BindHandle>(*bindp, OCI_HTYPE_BIND) : nullptr;
  if (bind && bind->stmt != &st) bind = nullptr;
  if (!bind)
    for (BindHandle* b : st.binds)
      if ((position == 0 && b->position == 0 && b->name == name) || (position != 0 && b->position == position)) bind = b;
  if (!bind) {
    // The new handle joins the statement's list, which is how a later bind of the same name or
    // position finds it.
    bind = static_cast<BindHandle*>(AllocateHandle(st.env, OCI_HTYPE_BIND));
    bind->stmt = &st;
    st.binds.push_back(bind);
  }
  *bind = BindHandle(OCI_HTYPE_BIND, st.env);
  // The assignment above replaced the whole object, including skips and callbacks from an earlier
  // bind, so the owner must be set again. Without it the ownership test at the top would turn this
  // handle away next time, and OCIStmtSetPieceInfo could not reach the statement.
  bind->stmt = &st;
  bind->name = name;
  bind->position = position;
  if (bindp) *bindp = reinterpret_cast<OCIBind*>(bind);
  return bind;
}

// Stores the caller's pointers as they are; nothing is read or written through them here, so the
// buffers must outlive this call.
void FillBind(BindHandle& b, dvoid* valuep, sb4 value_sz, ub2 dty, dvoid* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
              ub4* curelep, ub4 mode) {
  // Refused before the conversion to ub4 below, where -1 would become 4294967295.
  if (value_sz < 0) Raise(1084);
  b.value = valuep;
  b.size = value_sz;
  b.dty = dty;
  b.indicator = indp;
  b.length = alenp;
  b.returnCode = rcodep;
  b.maxArray = maxarr_len;
  b.currentCount = curelep;
  b.mode = mode;
  // Array elements lie back to back by default: with a value_sz of 20, element 3 (counting from 0)
  // starts at byte 60. OCIBindArrayOfStruct can replace this afterwards.
  b.valueSkip = static_cast<ub4>(value_sz);
}

}  // namespace

extern "C" {

OCIAPI sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    if (!stmt) Raise(1084);
    // The text is copied by its length, so it needs no terminating zero.
    PrepareStatement(*st, std::string(reinterpret_cast<const char*>(stmt), stmt_len));
    return OCI_SUCCESS;
  });
}

// A statement handle of the service context's environment, prepared; freed
// with OCIStmtRelease. There is no statement cache: a key is taken and
// ignored, except that a search of the cache alone finds nothing (ORA-24431).
OCIAPI sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmtpp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                             const OraText*, ub4, ub4, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !stmtpp) return OCI_INVALID_HANDLE;
    *stmtpp = nullptr;
    if (mode & OCI_PREP2_CACHE_SEARCHONLY) Raise(24431);
    if (!stmt) Raise(1084);
    // Allocated only after the argument checks, so the errors raised above have no handle to free.
    Handle* h = AllocateHandle(svc->env, OCI_HTYPE_STMT);
    // The caller has not been given the handle yet, so a failed prepare must free it here or
    // nobody could release it. *stmtpp stays null in that case.
    try {
      PrepareStatement(*static_cast<StmtHandle*>(h), std::string(reinterpret_cast<const char*>(stmt), stmt_len));
    } catch (...) {
      FreeHandle(h);
      throw;
    }
    *stmtpp = reinterpret_cast<OCIStmt*>(h);
    return OCI_SUCCESS;
  });
}

// The key and mode are ignored and the handle is freed outright, so the caller's pointer is dead
// after a successful call.
OCIAPI sword OCIStmtRelease(OCIStmt* stmtp, OCIError* errhp, const OraText*, ub4, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    FreeHandle(st);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                            const OCISnapshot*, OCISnapshot*, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle& err) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!svc || !st) return OCI_INVALID_HANDLE;
    sword status = Finish(err, ExecuteStatement(*st, *svc, iters, rowoff, mode));
    // Row errors are attached whatever the status, after Finish has dealt with the main record.
    if (!st->batchErrors.empty()) err.SetBatch(st->batchErrors);
    return status;
  });
}

OCIAPI sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4) {
  return Guarded(errhp, [&](ErrorHandle& err) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    // Takes the same path as OCIStmtFetch2, with a scroll offset of 0.
    return Finish(err, FetchStatement(*st, nrows, orientation, 0));
  });
}

OCIAPI sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 scrollOffset, ub4) {
  return Guarded(errhp, [&](ErrorHandle& err) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    return Finish(err, FetchStatement(*st, nrows, orientation, scrollOffset));
  });
}

OCIAPI sword OCIStmtGetPieceInfo(OCIStmt* stmtp, OCIError* errhp, dvoid** hndlpp, ub4* typep, ub1* in_outp,
                                 ub4* iterp, ub4* idxp, ub1* piecep) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    if (!hndlpp || !typep || !in_outp || !iterp || !idxp || !piecep) Raise(1084);
    // Only a call that answered OCI_NEED_DATA leaves a piece to report.
    if (!st->pieces || st->pieces->pending.empty()) Raise(1002);
    // The front value is only looked at, not removed, so asking twice gives the same answer until
    // another call moves the queue on.
    const PieceValue& v = st->pieces->pending.front();
    *hndlpp = v.handle;
    *typep = v.handle->type;
    *in_outp = st->pieces->InOut();
    *iterp = v.row;
    *idxp = 0;
    *piecep = v.started ? OCI_NEXT_PIECE : OCI_FIRST_PIECE;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIStmtSetPieceInfo(dvoid* hndlp, ub4 type, OCIError* errhp, const dvoid* bufp, ub4* alenp, ub1 piece,
                                 const dvoid* indp, ub2* rcodep) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    Handle* h = LookupHandle(hndlp);
    if (!h || h->type != type || (type != OCI_HTYPE_BIND && type != OCI_HTYPE_DEFINE)) return OCI_INVALID_HANDLE;
    // The type was matched against the handle just above, which is what makes these casts valid.
    StmtHandle* st = type == OCI_HTYPE_BIND ? static_cast<BindHandle*>(h)->stmt : static_cast<DefineHandle*>(h)->stmt;
    // The buffer is for the value asked for, and for no other.
    if (!st || !st->pieces || st->pieces->pending.empty() || st->pieces->pending.front().handle != h) Raise(24305);
    // The piece codes run from OCI_ONE_PIECE (0) to OCI_LAST_PIECE (3) and ub1 is unsigned, so one
    // upper bound covers the range.
    if (piece > OCI_LAST_PIECE) Raise(24323);
    PieceBuffer& given = st->pieces->given;
    // Only the pointers are noted here, and the flag marks that a buffer was offered. A second
    // call while the same value is pending overwrites the first.
    given.given = true;
    given.buffer = bufp;
    given.length = alenp;
    given.piece = piece;
    given.indicator = indp;
    given.returnCode = rcodep;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, const OraText* placeholder,
                           sb4 placeh_len, dvoid* valuep, sb4 value_sz, ub2 dty, dvoid* indp, ub2* alenp, ub2* rcodep,
                           ub4 maxarr_len, ub4* curelep, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    // The placeholder checks below read the statement's tokens, so the text has to be prepared
    // first.
    if (!st->prepared) Raise(24337);
    std::string name = PlaceholderName(placeholder, placeh_len);
    // Checked before BindFor, so an unknown name leaves no bind handle behind.
    if (!HasPlaceholder(*st, name)) Raise(1036);
    CheckBindType(dty);
    BindHandle* b = BindFor(*st, bindp, name, 0);
    FillBind(*b, valuep, value_sz, dty, indp, alenp, rcodep, maxarr_len, curelep, mode);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, ub4 position, dvoid* valuep, sb4 value_sz,
                          ub2 dty, dvoid* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len, ub4* curelep, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    if (!st->prepared) Raise(24337);
    // Positions count from 1. For the SQL placeholders :a, :b, :a position 3 is accepted and 4
    // raises ORA-01036; in PL/SQL 3 is already too high.
    if (position < 1 || position > PlaceholderCount(*st)) Raise(1036);
    CheckBindType(dty);
    BindHandle* b = BindFor(*st, bindp, "", position);
    FillBind(*b, valuep, value_sz, dty, indp, alenp, rcodep, maxarr_len, curelep, mode);
    return OCI_SUCCESS;
  });
}

// Sets the byte distance between consecutive elements, for values held inside an array of structs:
// with 48-byte structs each skip is 48. Call it after the bind, since binding again resets all
// four.
OCIAPI sword OCIBindArrayOfStruct(OCIBind* bindp, OCIError* errhp, ub4 pvskip, ub4 indskip, ub4 alskip, ub4 rcskip) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    BindHandle* b = CheckHandle<BindHandle>(bindp, OCI_HTYPE_BIND);
    if (!b) return OCI_INVALID_HANDLE;
    b->valueSkip = pvskip;
    b->indicatorSkip = indskip;
    b->lengthSkip = alskip;
    b->returnCodeSkip = rcskip;
    return OCI_SUCCESS;
  });
}

// Stores the callbacks and their contexts for later use. Binding the placeholder again through
// BindFor drops them, so this call has to follow the bind.
OCIAPI sword OCIBindDynamic(OCIBind* bindp, OCIError* errhp, dvoid* ictxp, OCICallbackInBind icbfp, dvoid* octxp,
                            OCICallbackOutBind ocbfp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    BindHandle* b = CheckHandle<BindHandle>(bindp, OCI_HTYPE_BIND);
    if (!b) return OCI_INVALID_HANDLE;
    b->inContext = ictxp;
    b->inCallback = icbfp;
    b->outContext = octxp;
    b->outCallback = ocbfp;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, dvoid* valuep,
                            sb4 value_sz, ub2 dty, dvoid* indp, ub2* rlenp, ub2* rcodep, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    StmtHandle* st = CheckHandle<StmtHandle>(stmtp, OCI_HTYPE_STMT);
    if (!st) return OCI_INVALID_HANDLE;
    if (position < 1) Raise(1007);
    // The upper bound can be checked only once the columns are known; before that, any position
    // from 1 up is accepted.
    if (st->described && position > st->columns.size()) Raise(1007);
    if (value_sz < 0) Raise(1084);
    CheckBindType(dty);
    // Defines may come in any order. Defining position 3 first leaves null entries for 1 and 2, so
    // code walking this list must expect nulls.
    if (st->defines.size() < position) st->defines.resize(position, nullptr);
    // A reference into the vector, taken after the resize because growing the vector could
    // invalidate it.
    DefineHandle*& slot = st->defines[position - 1];
    if (!slot) {
      slot = static_cast<DefineHandle*>(AllocateHandle(st->env, OCI_HTYPE_DEFINE));
    }
    // An existing handle is reset in place, so a pointer the caller kept from an earlier define
    // stays valid while its old skips and callback are gone.
    DefineHandle* d = slot;
    *d = DefineHandle(OCI_HTYPE_DEFINE, st->env);
    d->stmt = st;
    d->position = position;
    d->value = valuep;
    d->size = value_sz;
    d->dty = dty;
    d->indicator = indp;
    d->length = rlenp;
    d->returnCode = rcodep;
    d->mode = mode;
    // A statement handle defined for a nested cursor: one handle per row.
    d->valueSkip = dty == SQLT_RSET && value_sz == 0 ? sizeof(void*) : static_cast<ub4>(value_sz);
    // Output only: unlike bindp in BindFor, the incoming value is not read, and the position alone
    // picks the handle.
    if (defnp) *defnp = reinterpret_cast<OCIDefine*>(d);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDefineArrayOfStruct(OCIDefine* defnp, OCIError* errhp, ub4 pvskip, ub4 indskip, ub4 rlskip,
                                    ub4 rcskip) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    DefineHandle* d = CheckHandle<DefineHandle>(defnp, OCI_HTYPE_DEFINE);
    if (!d) return OCI_INVALID_HANDLE;
    // Replaces the spacing set by OCIDefineByPos, so it must come after that call; defining the
    // position again undoes it.
    d->valueSkip = pvskip;
    d->indicatorSkip = indskip;
    d->lengthSkip = rlskip;
    d->returnCodeSkip = rcskip;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDefineDynamic(OCIDefine* defnp, OCIError* errhp, dvoid* octxp, OCICallbackDefine ocbfp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    DefineHandle* d = CheckHandle<DefineHandle>(defnp, OCI_HTYPE_DEFINE);
    if (!d) return OCI_INVALID_HANDLE;
    // The mode comes from OCIDefineByPos, so the column must have been defined with
    // OCI_DYNAMIC_FETCH before a callback can be attached.
    if (!(d->mode & OCI_DYNAMIC_FETCH)) Raise(24323);
    d->context = octxp;
    d->callback = ocbfp;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
