// Exported: the OCI 7 calls, over this library's OCI 8 calls. A logon or
// cursor data area holds a pointer to the state kept here; a registry of
// live states turns a stale or foreign area into an error, not a crash.
#include <cstddef>
#include <cstring>
#include <mutex>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_internal.h"
#include "api/rowidimage.h"
#include "platform/oci/ociapi.h"

using namespace ocisub;

// Carries a session through the older calls: olog or OCISvcCtxToLda fills a logon area, oopen adds
// a cursor to it, then oparse, the bind and define calls, oexn and ofen drive the cursor's one
// statement handle. A typical call runs its body inside Area7, finds its state with StateOf,
// clears the area's status and reports trouble through Failed, Refused or NeedData. The last error
// also stays on the Logon, where oerhms reads it. Values in pieces loop between oexn or ofen,
// ogetpi and osetpi. A cursor never outlives its logon, as FreeLogon deletes those still open.
static_assert(sizeof(Cda_Def) == CDA_SIZE, "the data areas are 64 bytes");

namespace {

// The session behind a logon data area.
struct Logon {
  OCIEnv* env = nullptr;
  // Under olog this handle goes when the environment is freed; under OCISvcCtxToLda it is the one
  // handle made for this struct, and FreeLogon frees it by itself.
  OCIError* err = nullptr;
  OCIServer* srv = nullptr;
  // Null marks a logon that failed. Such a state exists to hold lastCode and lastMessage; calls
  // that need a session test this field and answer 1012.
  OCISvcCtx* svc = nullptr;
  OCISession* ses = nullptr;
  bool owned = false;  // made by olog; else it names another's service context
  bool autoCommit = false;   // ocon: each successful oexn commits
  bool nonBlocking = false;  // onbset; calls here complete before they return all the same
  // Zero means no error has been recorded. ClearStatus resets the area but not this, so the text
  // can still be asked for after a later call succeeds.
  sb4 lastCode = 0;
  std::string lastMessage;
  std::vector<struct Cursor*> cursors;  // opened on it, closed with it
};

// The statement behind a cursor data area.
struct Cursor {
  Logon* logon = nullptr;
  OCIStmt* stmt = nullptr;
  // Set by oparse for a SELECT. It makes oexn pass zero iterations and skip the auto-commit, and
  // it lets ocan cancel.
  bool query = false;
  bool executedAtParse = false;  // DDL runs when it is parsed
  ub4 fetched = 0;
  // What obindps and odefinps gave for the values that move in pieces.
  struct PieceContext {
    // The OCIDefine or OCIBind handle, compared by address with the one OCIStmtGetPieceInfo
    // reports.
    void* handle;
    // The caller's own pointer, taken from the buffer argument of the piecewise bind or define. It
    // is handed back by ogetpi and not read here.
    void* context;
    // Kept because osetpi has no indicator argument of its own, yet OCIStmtSetPieceInfo takes one
    // with the piece.
    sb2* indicator;
  };
  // Grows by one entry per piecewise bind or define and is emptied by oparse, since the entries
  // belong to the statement parsed before.
  std::vector<PieceContext> pieces;
  void* pieceHandle = nullptr;  // asked for by the last ogetpi
  // The handle type that came with pieceHandle. OCIStmtSetPieceInfo needs both, as the handle may
  // be a bind or a define.
  ub4 pieceType = 0;
};

// Tells what a registered address points to. Without it a cursor area passed where a logon area is
// due would be cast to the wrong struct.
enum class StateKind { Logon, Cursor };

// Has no general body, so using StateOf or Register with a type other than the two below does not
// build.
template <class T>
constexpr StateKind KindOf();
template <>
constexpr StateKind KindOf<Logon>() { return StateKind::Logon; }
template <>
constexpr StateKind KindOf<Cursor>() { return StateKind::Cursor; }

// A function-local static is built on first use, so the lock exists even when a call comes in
// while other static objects are still being set up.
std::mutex& StatesMutex() {
  static std::mutex m;
  return m;
}
// Keyed by the address of a live Logon or Cursor. Read or change it with StatesMutex held.
std::map<const void*, StateKind>& States() {
  static std::map<const void*, StateKind> live;
  return live;
}

// The state of an area, when it holds a live one of kind T.
template <class T>
T* StateOf(const Cda_Def* area) {
  // Callers rely on this test: a null area gives a null state, so they need to check the area
  // itself just before writing an error to it.
  if (!area) return nullptr;
  std::lock_guard<std::mutex> lock(StatesMutex());
  // The pointer in the area is used as a key and not followed, so an area full of leftover bytes
  // leads to a failed lookup and no read through a bad address.
  auto it = States().find(area->rcsp);
  return it != States().end() && it->second == KindOf<T>() ? static_cast<T*>(area->rcsp) : nullptr;
}

// The logon an area belongs to: its own, or its cursor's.
Logon* LogonOfArea(const Cda_Def* area) {
  // Error paths use this because they are given an area without knowing its kind. The order of the
  // two lookups does not matter, as an address is registered under one kind.
  if (Logon* logon = StateOf<Logon>(area)) return logon;
  if (Cursor* cursor = StateOf<Cursor>(area)) return cursor->logon;
  return nullptr;
}

template <class T>
void Register(const T* state) {
  // The map insertion allocates and may throw. Callers therefore register while they can still
  // undo their work, before the state is handed over to the area.
  std::lock_guard<std::mutex> lock(StatesMutex());
  States().emplace(state, KindOf<T>());
}

void Unregister(const void* state) {
  std::lock_guard<std::mutex> lock(StatesMutex());
  // Erasing an address that is not there does nothing. Do this before deleting the state, or a
  // lookup could return memory already freed.
  States().erase(state);
}

std::string TextArg(const OraText* p, sword length) {
  if (!p) return {};
  // A negative length means the text ends at its zero byte; otherwise exactly that many bytes are
  // taken. With "abcd", length -1 gives "abcd" and length 2 gives "ab".
  return length < 0 ? std::string(reinterpret_cast<const char*>(p))
                    : std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
}

void ClearStatus(Cda_Def* area) {
  // Leaves rpc, peo, ft and rcsp as they are, so row counts survive until a call sets them. The
  // area must not be null; callers have found a live state in it first.
  area->v2_rc = 0;
  area->rc = 0;
  area->wrn = 0;
}

// Records the error an OCI 8 call left on `err` in the area and the logon;
// the call's return value.
sword Failed(Cda_Def* area, Logon* logon, OCIError* err) {
  // Call this before anything else uses `err`, since the next OCI call on that handle replaces the
  // error.
  char text[1024] = {};
  sb4 code = 0;
  OCIErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
  // A failed call that left no positive code must still look like an error, because a result of 0
  // would read as success.
  if (code <= 0) code = 1084;
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (logon) {
    logon->lastCode = code;
    logon->lastMessage = message;
  }
  // The area's fields are narrower than the code, so each is capped at its own limit while the
  // return value is not. Code 942 gives rc 942, v2_rc -942 and result -942; code 70000 gives rc
  // 65535, v2_rc -32767 and result -70000.
  area->rc = static_cast<ub2>(code > 65535 ? 65535 : code);
  area->v2_rc = static_cast<sb2>(-(code > 32767 ? 32767 : code));
  return -code;
}

// A status the library made itself: `code` with its standard message (or
// `message`).
sword Refused(Cda_Def* area, Logon* logon, int code, sword v2, const std::string& message = {}) {
  // `v2` is separate from `code` because the two do not always mirror each other: the end of a
  // fetch is code 1403 with v2 4, and a bad column position is code 1007 with v2 -303. Both `area`
  // and `logon` may be null, and what is missing is skipped.
  if (logon) {
    logon->lastCode = code;
    logon->lastMessage = message.empty() ? OraMessage(code) : message;
  }
  if (area) {
    area->rc = static_cast<ub2>(code);
    area->v2_rc = static_cast<sb2>(v2);
  }
  // Returning `v2` lets a call body end with "return Refused(...)" and give its caller the same
  // number the area holds.
  return v2;
}

// A failure that escaped a call's body. Allocates nothing that may fail
// again: without memory for its text, oerhms gives the code's standard text.
sword Escaped(Cda_Def* area, int code, const char* detail) noexcept {
  // Works for a logon or a cursor area. With neither there is no place for the text, and the
  // caller gets the code alone.
  if (Logon* logon = LogonOfArea(area)) {
    logon->lastCode = code;
    try {
      logon->lastMessage = detail ? OraMessage(code, {detail}) : OraMessage(code);
    } catch (...) {
      // The empty text makes oerhms skip the stored message and build one from the number.
      logon->lastMessage.clear();  // see above
    }
  }
  if (area) {
    area->rc = static_cast<ub2>(code);
    area->v2_rc = static_cast<sb2>(-code);
  }
  return -code;
}

// Runs the body of an OCI 7 call. No exception leaves it: a failure (out of
// memory included) becomes the negated ORA number, left in the area and,
// with its text, on the logon for oerhms.
template <class Body>
sword Area7(Cda_Def* area, Body&& body) noexcept {
  // Needed because these functions are called from C code, which has no way to handle a C++
  // exception.
  try {
    return body();
  } catch (const OraError& e) {
    try {
      // Building or copying the message may itself run out of memory. The inner catch then falls
      // back to Escaped with the code alone, so the original number is kept.
      return Refused(area, LogonOfArea(area), e.Code(), -e.Code(), e.Message());
    } catch (...) {
      return Escaped(area, e.Code(), nullptr);
    }
  } catch (const std::bad_alloc&) {
    // 4030 is the ORA number for running out of process memory. No detail is passed, as composing
    // one would ask for memory again.
    return Escaped(area, 4030, nullptr);
  } catch (const std::exception& e) {
    return Escaped(area, 600, e.what());
  } catch (...) {
    return Escaped(area, 600, "unknown failure");
  }
}

// Both are also used negated, as the return value and as v2_rc.
constexpr int kNotLoggedOn = 1012, kInvalidCursor = 1001;

// OCI_NEED_DATA: -3129 when a piece is to be sent, -3130 when one is to be taken.
sword NeedData(Cda_Def* area, Cursor& c) {
  void* handle = nullptr;
  ub4 type = 0, iteration = 0, index = 0;
  ub1 inOut = 0, piece = 0;
  // Asked here for the direction alone. The caller gets the handle and the piece details from
  // ogetpi, which asks again.
  OCIStmtGetPieceInfo(c.stmt, c.logon->err, &handle, &type, &inOut, &iteration, &index, &piece);
  bool in = inOut == OCI_PARAM_IN;
  // Not a failure of the statement: the caller is expected to call ogetpi and osetpi, then repeat
  // the same oexn or ofen.
  return Refused(area, c.logon, in ? 3129 : 3130, in ? -3129 : -3130);
}

void FillRowid(Cda_Def* area, Cursor& c) {
  // Zeroed first so that a statement that touched no row, or a failure below, leaves an empty
  // rowid and not the one of an earlier statement.
  std::memset(&area->rid, 0, sizeof area->rid);
  OCIRowid* rowid = nullptr;
  if (OCIDescriptorAlloc(c.logon->env, reinterpret_cast<void**>(&rowid), OCI_DTYPE_ROWID, 0, nullptr) != OCI_SUCCESS)
    return;
  // A failure here is passed over, since the statement itself has succeeded and having no rowid is
  // normal for many statements.
  if (OCIAttrGet(c.stmt, OCI_HTYPE_STMT, rowid, nullptr, OCI_ATTR_ROWID, c.logon->err) == OCI_SUCCESS) {
    // The parts of the 8.0 form, which every generation can fill.
    OCIRowidData80 parts{};
    RowidHandle* handle = CheckHandle<RowidHandle>(rowid, OCI_DTYPE_ROWID);
    FillRowidImage(80, handle->objectId, handle->rowid, &parts);
    area->rid.rd.rcs4 = parts.objectNumber;
    area->rid.rd.rcs5 = parts.fileNumber;
    area->rid.rcs7 = parts.blockNumber;
    area->rid.rcs8 = parts.rowNumber;
  }
  OCIDescriptorFree(rowid, OCI_DTYPE_ROWID);
}

// The codes a program reads in the area's ft field. Types not listed give 0, which oparse replaces
// with the statement's SQL function code once it has run.
ub2 FunctionCode(ub2 stmtType) {
  switch (stmtType) {
    case OCI_STMT_SELECT: return 4;
    case OCI_STMT_INSERT: return 3;
    case OCI_STMT_UPDATE: return 5;
    case OCI_STMT_DELETE: return 9;
    case OCI_STMT_BEGIN:
    case OCI_STMT_DECLARE: return 34;
    default: return 0;
  }
}

void FreeLogon(Logon* logon) {
  // Taken out of the registry first, so that from here on the area's pointer is no longer
  // accepted.
  Unregister(logon);
  // Areas of these cursors still hold the old addresses. As those are unregistered too, a later
  // call on such an area answers 1001.
  for (Cursor* c : logon->cursors) {
    Unregister(c);
    delete c;
  }
  // An environment made by olog takes its child handles with it when freed. For a borrowed service
  // context the environment belongs to someone else, so just the error handle made for this logon
  // is freed.
  if (logon->owned) {
    OCIHandleFree(logon->env, OCI_HTYPE_ENV);
  } else if (logon->err) {
    OCIHandleFree(logon->err, OCI_HTYPE_ERROR);
  }
  delete logon;
}

}  // namespace

extern "C" {

// Nothing needs setting up: olog creates its environment in threaded mode whatever is asked for
// here.
OCIAPI sword opinit(ub4) { return 0; }

OCIAPI sword olog(Lda_Def* lda, ub1*, OraText* uid, sword uidl, OraText* pswd, sword pswdl, OraText* conn, sword connl,
                  ub4 mode) {
  return Area7(lda, [&]() -> sword {
    if (!lda) return -1084;
    // An area that holds only a failed logon's error is used again.
    if (Logon* old = StateOf<Logon>(lda); old && !old->svc) FreeLogon(old);
    std::memset(lda, 0, sizeof *lda);
    // "user/password@alias" in the user name, or each part on its own.
    std::string user = TextArg(uid, uidl), password = TextArg(pswd, pswdl), alias = TextArg(conn, connl);
    // The alias is cut off before the slash is looked for, so it does not end up in the password.
    // "u/p@db" gives alias "db", leaving "u/p", then password "p" and user "u". A separate alias
    // or password argument wins over the one in the user name, but the user name is shortened all
    // the same.
    size_t at = user.find('@');
    if (at != std::string::npos && alias.empty()) alias = user.substr(at + 1);
    if (at != std::string::npos) user.resize(at);
    size_t slash = user.find('/');
    if (slash != std::string::npos && password.empty()) password = user.substr(slash + 1);
    if (slash != std::string::npos) user.resize(slash);
    auto logon = std::make_unique<Logon>();
    logon->owned = true;
    // An environment per logon ties the lifetime of the handles below, and of the statements
    // opened later, to this one handle.
    if (OCIEnvCreate(&logon->env, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr) !=
        OCI_SUCCESS)
      throw std::bad_alloc();  // the one way it fails
    try {
      OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&logon->err), OCI_HTYPE_ERROR, 0, nullptr);
      OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&logon->srv), OCI_HTYPE_SERVER, 0, nullptr);
      OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&logon->svc), OCI_HTYPE_SVCCTX, 0, nullptr);
      OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&logon->ses), OCI_HTYPE_SESSION, 0, nullptr);
      // The server must be attached and set on the service context before the session can begin;
      // the session is set on the context only after it has begun.
      sword status = OCIServerAttach(logon->srv, logon->err, reinterpret_cast<const OraText*>(alias.c_str()),
                                     static_cast<sb4>(alias.size()), OCI_DEFAULT);
      if (status == OCI_SUCCESS) {
        OCIAttrSet(logon->svc, OCI_HTYPE_SVCCTX, logon->srv, 0, OCI_ATTR_SERVER, logon->err);
        OCIAttrSet(logon->ses, OCI_HTYPE_SESSION, user.data(), static_cast<ub4>(user.size()), OCI_ATTR_USERNAME,
                   logon->err);
        OCIAttrSet(logon->ses, OCI_HTYPE_SESSION, password.data(), static_cast<ub4>(password.size()),
                   OCI_ATTR_PASSWORD, logon->err);
        status = OCISessionBegin(logon->svc, logon->err, logon->ses, OCI_CRED_RDBMS, mode);
        if (status == OCI_SUCCESS)
          OCIAttrSet(logon->svc, OCI_HTYPE_SVCCTX, logon->ses, 0, OCI_ATTR_SESSION, logon->err);
      }
      sword result = 0;
      if (status != OCI_SUCCESS) {
        // The area keeps the error for oerhms; nothing else of the attempt stays.
        result = Failed(lda, logon.get(), logon->err);
        // A fresh Logon has null handles and `owned` false. Assigning it over the old one keeps
        // FreeLogon from freeing the environment a second time, and its null svc marks the area as
        // not logged on.
        Logon failed;
        failed.lastCode = logon->lastCode;
        failed.lastMessage = logon->lastMessage;
        OCIHandleFree(logon->env, OCI_HTYPE_ENV);
        *logon = std::move(failed);
      }
      // Done for a failed attempt too, so that oerhms can find its message through the area.
      Register(logon.get());
      lda->rcsp = logon.release();
      return result;
    } catch (...) {
      // A failed attempt leaves nothing behind; the guard reports it.
      if (logon->env) OCIHandleFree(logon->env, OCI_HTYPE_ENV);
      // Rethrown so that Area7 turns it into a code; the Logon itself is released by its
      // unique_ptr.
      throw;
    }
  });
}

OCIAPI sword ologof(Lda_Def* lda) {
  return Area7(lda, [&]() -> sword {
    Logon* logon = StateOf<Logon>(lda);
    if (!logon) return lda ? Refused(lda, nullptr, kNotLoggedOn, -kNotLoggedOn) : -kNotLoggedOn;
    ClearStatus(lda);
    if (!logon->svc) {
      // Only a failed logon's error was kept.
      FreeLogon(logon);
      lda->rcsp = nullptr;
      // Passes no logon because it has just been freed.
      return Refused(lda, nullptr, kNotLoggedOn, -kNotLoggedOn);
    }
    sword result = 0;
    // A borrowed session is left running, as its owner ends it. An error here is recorded, but the
    // teardown goes on and the error becomes the return value.
    if (logon->owned && OCISessionEnd(logon->svc, logon->err, logon->ses, OCI_DEFAULT) != OCI_SUCCESS)
      result = Failed(lda, logon, logon->err);
    if (logon->owned) OCIServerDetach(logon->srv, logon->err, OCI_DEFAULT);
    FreeLogon(logon);
    // The state is gone, so a second ologof on this area answers 1012.
    lda->rcsp = nullptr;
    return result;
  });
}

OCIAPI sword ocom(Lda_Def* lda) {
  return Area7(lda, [&]() -> sword {
    Logon* logon = StateOf<Logon>(lda);
    // A failed logon is refused here as well. Passing `logon` on makes 1012 its last error in
    // place of the logon's own.
    if (!logon || !logon->svc) return lda ? Refused(lda, logon, kNotLoggedOn, -kNotLoggedOn) : -kNotLoggedOn;
    ClearStatus(lda);
    if (OCITransCommit(logon->svc, logon->err, OCI_DEFAULT) != OCI_SUCCESS) return Failed(lda, logon, logon->err);
    return 0;
  });
}

OCIAPI sword orol(Lda_Def* lda) {
  return Area7(lda, [&]() -> sword {
    Logon* logon = StateOf<Logon>(lda);
    if (!logon || !logon->svc) return lda ? Refused(lda, logon, kNotLoggedOn, -kNotLoggedOn) : -kNotLoggedOn;
    ClearStatus(lda);
    if (OCITransRollback(logon->svc, logon->err, OCI_DEFAULT) != OCI_SUCCESS) return Failed(lda, logon, logon->err);
    return 0;
  });
}

// Takes no lock of its own: it is called while another thread runs a statement.
OCIAPI sword obreak(Lda_Def* lda) {
  return Area7(lda, [&]() -> sword {
    Logon* logon = StateOf<Logon>(lda);
    if (!logon || !logon->svc) return -kNotLoggedOn;
    // A separate error handle, because the logon's own one may be in use by the statement being
    // interrupted.
    OCIError* err = nullptr;
    OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    sword status = OCIBreak(logon->svc, err);
    OCIHandleFree(err, OCI_HTYPE_ERROR);
    return status == OCI_SUCCESS ? 0 : -1013;
  });
}

OCIAPI sword oerhms(Lda_Def* lda, sb2 rcode, OraText* buf, sword bufsiz) {
  return Area7(lda, [&]() -> sword {
    if (!buf || bufsiz <= 0) return -1084;
    // The sign is dropped, so rc and v2_rc values both work. The negation is done in int, where
    // even -32768 has a positive counterpart.
    int code = rcode < 0 ? -rcode : rcode;
    Logon* logon = StateOf<Logon>(lda);
    // The last error's own text when it is the one asked for (or a generic code).
    bool last = logon && logon->lastCode && !logon->lastMessage.empty() &&
                (code == logon->lastCode || code == 1 || code == 9);
    // Owns the built message and is declared out here because `text` merely points into it until
    // the copy below.
    std::string made;
    std::string_view text;
    if (last) {
      text = logon->lastMessage;
    } else {
      try {
        // 4 is what ofen returns at the end of the rows, so it is given the text of 1403.
        made = OraMessage(code == 4 ? 1403 : code);
        text = made;
      } catch (const std::bad_alloc&) {
        text = kOutOfMemoryText;  // a message needs no memory to tell of this
        text.remove_suffix(1);    // its line end
      }
    }
    // Cuts the text to leave room for the terminator. A 30-byte message with bufsiz 10 copies 9
    // bytes and puts the zero at index 9; bufsiz 1 gives an empty string. The result is the length
    // without the terminator.
    size_t n = text.size() < static_cast<size_t>(bufsiz - 1) ? text.size() : static_cast<size_t>(bufsiz - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    return static_cast<sword>(n);
  });
}

OCIAPI sword OCISvcCtxToLda(OCISvcCtx* svchp, OCIError* errhp, Lda_Def* ldap) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    if (!ldap) Raise(1084);
    // Both the session handle and the session behind it must exist, so a context on which no
    // session has begun is refused.
    if (!svc->session || !svc->session->session) Raise(kNotLoggedOn);
    auto logon = std::make_unique<Logon>();
    // `owned` stays false, so ologof on this area leaves the caller's environment, server and
    // session in place.
    logon->env = reinterpret_cast<OCIEnv*>(svc->env);
    logon->svc = svchp;
    logon->srv = reinterpret_cast<OCIServer*>(svc->server);
    logon->ses = reinterpret_cast<OCISession*>(svc->session);
    if (OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&logon->err), OCI_HTYPE_ERROR, 0, nullptr) != OCI_SUCCESS)
      throw std::bad_alloc();  // the one way it fails
    try {
      Register(logon.get());
    } catch (...) {
      OCIHandleFree(logon->err, OCI_HTYPE_ERROR);  // Guarded reports the failure
      throw;
    }
    // The area is written after the last step that can fail, so on an error it keeps its former
    // contents.
    std::memset(ldap, 0, sizeof *ldap);
    ldap->rcsp = logon.release();
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCILdaToSvcCtx(OCISvcCtx** svchpp, OCIError* errhp, Lda_Def* ldap) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    if (!svchpp) Raise(1084);
    Logon* logon = StateOf<Logon>(ldap);
    // The context handed out still belongs to the logon. For one made by olog it ends with ologof,
    // so it must not be used after that.
    if (!logon || !logon->svc) Raise(kNotLoggedOn);
    *svchpp = logon->svc;
    return OCI_SUCCESS;
  });
}

OCIAPI sword oopen(Cda_Def* cursor, Lda_Def* lda, OraText*, sword, sword, OraText*, sword) {
  return Area7(cursor, [&]() -> sword {
    if (!cursor) return -1084;
    // Looked up before the cursor area is zeroed. The remaining parameters have no names because
    // they are ignored.
    Logon* logon = StateOf<Logon>(lda);
    std::memset(cursor, 0, sizeof *cursor);
    if (!logon || !logon->svc) return Refused(cursor, logon, kNotLoggedOn, -kNotLoggedOn);
    auto c = std::make_unique<Cursor>();
    c->logon = logon;
    // Reserving first puts the possible allocation failure ahead of the registration, so there is
    // no registered cursor that its logon does not know.
    logon->cursors.reserve(logon->cursors.size() + 1);
    if (OCIHandleAlloc(logon->env, reinterpret_cast<void**>(&c->stmt), OCI_HTYPE_STMT, 0, nullptr) != OCI_SUCCESS)
      return Refused(cursor, logon, 1000, -1000);
    try {
      Register(c.get());
    } catch (...) {
      OCIHandleFree(c->stmt, OCI_HTYPE_STMT);  // the guard reports the failure
      throw;
    }
    logon->cursors.push_back(c.get());  // room was reserved: cannot fail
    cursor->rcsp = c.release();
    return 0;
  });
}

OCIAPI sword oclose(Cda_Def* cursor) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    // Once unregistered, the cursor is no longer found through its area, and the steps below can
    // take it apart.
    Unregister(c);
    OCIHandleFree(c->stmt, OCI_HTYPE_STMT);
    // The entry must leave the logon's list, or FreeLogon would delete the same cursor again.
    auto& list = c->logon->cursors;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == c) list.erase(list.begin() + static_cast<long>(i));
    delete c;
    cursor->rcsp = nullptr;
    ClearStatus(cursor);
    return 0;
  });
}

OCIAPI sword oparse(Cda_Def* cursor, OraText* sqlstm, sb4 sqllen, sword, ub4) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    // peo and rpc are reset here because ClearStatus does not touch them.
    cursor->peo = 0;
    cursor->rpc = 0;
    c->fetched = 0;
    c->executedAtParse = false;
    c->pieces.clear();
    if (!sqlstm) return Refused(cursor, c->logon, 1084, -1084);
    std::string text = sqllen < 0 ? std::string(reinterpret_cast<const char*>(sqlstm))
                                  : std::string(reinterpret_cast<const char*>(sqlstm), static_cast<size_t>(sqllen));
    OCIError* err = c->logon->err;
    if (OCIStmtPrepare(c->stmt, err, reinterpret_cast<const OraText*>(text.data()), static_cast<ub4>(text.size()),
                       OCI_NTV_SYNTAX, OCI_DEFAULT) != OCI_SUCCESS)
      return Failed(cursor, c->logon, err);
    ub2 type = 0;
    // The type is known after the prepare alone. It decides whether the statement runs now, is
    // described now, or waits for oexn.
    OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, err);
    cursor->ft = FunctionCode(type);
    c->query = type == OCI_STMT_SELECT;
    bool runsLater = type == OCI_STMT_SELECT || type == OCI_STMT_INSERT || type == OCI_STMT_UPDATE ||
                     type == OCI_STMT_DELETE || type == OCI_STMT_BEGIN || type == OCI_STMT_DECLARE;
    // DML and blocks run at oexn only; a query is parsed (and described)
    // now; DDL and other commands run now.
    if (runsLater && !c->query) return 0;
    // A query is described without running, so odescr can be called before oexn. The other
    // commands that get here run once, with an iteration count of 1.
    sword status = OCIStmtExecute(c->logon->svc, c->stmt, err, c->query ? 0 : 1, 0, nullptr, nullptr,
                                  c->query ? OCI_DESCRIBE_ONLY : OCI_DEFAULT);
    // The error first: every later call clears the error handle.
    sword result = 0;
    if (status == OCI_SUCCESS_WITH_INFO) cursor->wrn = OCI7_WARNING_ANY | OCI7_WARNING_COMPILE;  // a unit with errors
    else if (status != OCI_SUCCESS) result = Failed(cursor, c->logon, err);
    ub2 offset = 0;
    OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, err);
    cursor->peo = offset;
    if (!runsLater) {
      // Stays false after a failure, so a later oexn tries the command again. A unit created with
      // compile errors counts as run, as its result is 0.
      c->executedAtParse = result == 0;
      ub2 function = 0;
      OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &function, nullptr, OCI_ATTR_SQLFNCODE, err);
      cursor->ft = function;
    }
    return result;
  });
}

OCIAPI sword oexn(Cda_Def* cursor, sword iters, sword rowoff) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    // Keeps a DDL statement from running twice when the program follows oparse with oexn, as it
    // would for other statements.
    if (c->executedAtParse) return 0;  // it ran when it was parsed
    if (iters < 1 || rowoff < 0) return Refused(cursor, c->logon, 24333, -24333);
    OCIError* err = c->logon->err;
    // Zero iterations open the query without fetching, leaving the rows to ofen. Other statements
    // run for the caller's count, beginning at `rowoff` in the bound arrays.
    sword status = OCIStmtExecute(c->logon->svc, c->stmt, err, c->query ? 0 : static_cast<ub4>(iters),
                                  static_cast<ub4>(rowoff), nullptr, nullptr, OCI_DEFAULT);
    if (status == OCI_NEED_DATA) return NeedData(cursor, *c);
    if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) {
      // Taken before the offset is read, for the same reason as in oparse.
      sword result = Failed(cursor, c->logon, err);
      ub2 offset = 0;
      OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, err);
      cursor->peo = offset;
      return result;
    }
    c->fetched = 0;
    ub4 rows = 0;
    OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
    cursor->rpc = rows;
    FillRowid(cursor, *c);
    // Done after the row count and rowid are in the area, so they are still filled in when the
    // commit fails and its error is returned.
    if (c->logon->autoCommit && !c->query && OCITransCommit(c->logon->svc, err, OCI_DEFAULT) != OCI_SUCCESS)
      return Failed(cursor, c->logon, err);
    return 0;
  });
}

OCIAPI sword ofen(Cda_Def* cursor, sword nrows) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    if (nrows < 1) return Refused(cursor, c->logon, 1084, -1084);
    OCIError* err = c->logon->err;
    sword status = OCIStmtFetch(c->stmt, err, static_cast<ub4>(nrows), OCI_FETCH_NEXT, OCI_DEFAULT);
    ub4 rows = 0;
    OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
    cursor->rpc = rows;
    if (status == OCI_NEED_DATA) return NeedData(cursor, *c);
    // The end of the rows is a positive 4, not an error. The count is cumulative: with 25 rows and
    // nrows 10, rpc goes 10, 20, 25, and the third call returns 4 although it delivered 5 rows.
    // Callers must process those before stopping.
    if (status == OCI_NO_DATA) return Refused(cursor, c->logon, 1403, 4);
    if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) return Failed(cursor, c->logon, err);
    if (status == OCI_SUCCESS_WITH_INFO) cursor->wrn = OCI7_WARNING_ANY;
    return 0;
  });
}

OCIAPI sword ocan(Cda_Def* cursor) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    // Fetching zero rows is how OCI 8 cancels a cursor. The statement stays prepared, so it can be
    // executed again.
    if (c->query) OCIStmtFetch(c->stmt, c->logon->err, 0, OCI_FETCH_NEXT, OCI_DEFAULT);
    return 0;
  });
}

OCIAPI sword odescr(Cda_Def* cursor, sword pos, sb4* dbsize, sb2* dbtype, sb1* cbuf, sb4* cbufl, sb4* dsize,
                    sb2* prec, sb2* scale, sb2* nullok) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    OCIError* err = c->logon->err;
    ub4 count = 0;
    OCIAttrGet(c->stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, err);
    // Positions count from 1. A loop over the columns ends on this answer: with three columns,
    // position 4 gives rc 1007 and a return of -303.
    if (pos < 1 || static_cast<ub4>(pos) > count) return Refused(cursor, c->logon, 1007, -303);
    void* param = nullptr;
    if (OCIParamGet(c->stmt, OCI_HTYPE_STMT, err, &param, static_cast<ub4>(pos)) != OCI_SUCCESS)
      return Failed(cursor, c->logon, err);
    // Each variable has the width OCI writes for its attribute. The values are widened afterwards,
    // since the caller's fields are often larger and would otherwise be filled in part.
    ub2 type = 0, size = 0, display = 0;
    sb2 precision = 0;
    sb1 scaleValue = 0;
    ub1 nullable = 0;
    OraText* name = nullptr;
    ub4 nameLength = 0;
    OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, err);
    OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, err);
    OCIAttrGet(param, OCI_DTYPE_PARAM, &display, nullptr, OCI_ATTR_DISP_SIZE, err);
    OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, err);
    OCIAttrGet(param, OCI_DTYPE_PARAM, &scaleValue, nullptr, OCI_ATTR_SCALE, err);
    OCIAttrGet(param, OCI_DTYPE_PARAM, &nullable, nullptr, OCI_ATTR_IS_NULL, err);
    OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, err);
    // Output pointers may be null when the caller does not want that value.
    if (dbsize) *dbsize = size;
    if (dbtype) *dbtype = static_cast<sb2>(type);
    if (dsize) *dsize = display;
    if (prec) *prec = precision;
    if (scale) *scale = scaleValue;
    if (nullok) *nullok = nullable;
    if (cbuf && cbufl) {
      // cbufl is the room on entry and the copied length on return. A column EMPNO with room for 3
      // gives "EMP" and 3; no terminator is added.
      sb4 n = static_cast<sb4>(nameLength) < *cbufl ? static_cast<sb4>(nameLength) : *cbufl;
      std::memcpy(cbuf, name, static_cast<size_t>(n));
      *cbufl = n;
    }
    return 0;
  });
}

OCIAPI sword odefinps(Cda_Def* cursor, ub1 opcode, sword pos, ub1* bufctx, sb4 bufl, sword ftype, sword, sb2* indp,
                      OraText* fmt, sb4, sword, ub2* rlen, ub2* rcode, sb4 pv_skip, sb4 ind_skip, sb4 alen_skip,
                      sb4 rc_skip) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    // Format strings are refused, not ignored, since dropping one would change the values the
    // program gets.
    if (fmt || opcode > 1 || pos < 1 || bufl < 0) return Refused(cursor, c->logon, 1084, -1084);
    OCIError* err = c->logon->err;
    OCIDefine* define = nullptr;
    // Operation 0: a value that comes in pieces, its context handed out by ogetpi.
    bool piecewise = opcode == 0;
    // For a piecewise value the buffer is withheld and the length is the largest an sb4 can hold,
    // as its real size is not known yet. The buffers come later through osetpi.
    if (OCIDefineByPos(c->stmt, &define, err, static_cast<ub4>(pos), piecewise ? nullptr : bufctx,
                       piecewise ? 2147483647 : bufl, static_cast<ub2>(ftype), indp, rlen, rcode,
                       piecewise ? OCI_DYNAMIC_FETCH : OCI_DEFAULT) != OCI_SUCCESS)
      return Failed(cursor, c->logon, err);
    if (piecewise) {
      c->pieces.push_back({define, bufctx, indp});
    } else if (OCIDefineArrayOfStruct(define, err, static_cast<ub4>(pv_skip), static_cast<ub4>(ind_skip),
                                      static_cast<ub4>(alen_skip), static_cast<ub4>(rc_skip)) != OCI_SUCCESS) {
      return Failed(cursor, c->logon, err);
    }
    return 0;
  });
}

OCIAPI sword odefin(Cda_Def* cursor, sword pos, ub1* buf, sword bufl, sword ftype, sword scale, sb2* indp, OraText* fmt,
                    sword fmtl, sword fmtt, ub2* rlen, ub2* rcode) {
  // The skips equal the element sizes, which describes plain packed arrays. With bufl 20, row 0
  // goes to buf and row 3 to buf + 60.
  return odefinps(cursor, 1, pos, buf, bufl, ftype, scale, indp, fmt, fmtl, fmtt, rlen, rcode, bufl, sizeof(sb2),
                  sizeof(ub2), sizeof(ub2));
}

OCIAPI sword obindps(Cda_Def* cursor, ub1 opcode, OraText* sqlvar, sb4 sqlvl, ub1* pvctx, sb4 progvl, sword ftype, sword,
                     sb2* indp, ub2* alen, ub2* arcode, sb4 pv_skip, sb4 ind_skip, sb4 alen_skip, sb4 rc_skip,
                     ub4 maxsiz, ub4* cursiz, OraText* fmt, sb4, sword) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    // The same limits as for a define; a position is not checked because the variable is found by
    // name.
    if (fmt || opcode > 1 || progvl < 0) return Refused(cursor, c->logon, 1084, -1084);
    std::string name = CallerText(sqlvar, sqlvl);
    OCIError* err = c->logon->err;
    OCIBind* bind = nullptr;
    bool piecewise = opcode == 0;
    // OCI_DATA_AT_EXEC makes the execution stop and ask for the value, which oexn reports as
    // -3129.
    if (OCIBindByName(c->stmt, &bind, err, reinterpret_cast<const OraText*>(name.data()), static_cast<sb4>(name.size()),
                      piecewise ? nullptr : pvctx, piecewise ? 2147483647 : progvl, static_cast<ub2>(ftype), indp, alen,
                      arcode, maxsiz, cursiz, piecewise ? OCI_DATA_AT_EXEC : OCI_DEFAULT) != OCI_SUCCESS)
      return Failed(cursor, c->logon, err);
    if (piecewise) {
      // The bind handle is what OCIStmtGetPieceInfo will name, so ogetpi can find the caller's
      // context by it.
      c->pieces.push_back({bind, pvctx, indp});
    } else if (OCIBindArrayOfStruct(bind, err, static_cast<ub4>(pv_skip), static_cast<ub4>(ind_skip),
                                    static_cast<ub4>(alen_skip), static_cast<ub4>(rc_skip)) != OCI_SUCCESS) {
      return Failed(cursor, c->logon, err);
    }
    return 0;
  });
}

OCIAPI sword obndra(Cda_Def* cursor, OraText* sqlvar, sword sqlvl, ub1* progv, sword progvl, sword ftype, sword scale,
                    sb2* indp, ub2* alen, ub2* arcode, ub4 maxsiz, ub4* cursiz, OraText* fmt, sword fmtl, sword fmtt) {
  // Packed arrays, as in odefin, with lengths and return codes per element. maxsiz and cursiz go
  // through for PL/SQL tables.
  return obindps(cursor, 1, sqlvar, sqlvl, progv, progvl, ftype, scale, indp, alen, arcode, progvl, sizeof(sb2),
                 sizeof(ub2), sizeof(ub2), maxsiz, cursiz, fmt, fmtl, fmtt);
}

OCIAPI sword obndrv(Cda_Def* cursor, OraText* sqlvar, sword sqlvl, ub1* progv, sword progvl, sword ftype, sword scale,
                    sb2* indp, OraText* fmt, sword fmtl, sword fmtt) {
  // Lengths and return codes are not offered by this call, so their pointers are null and their
  // skips 0. For an array insert, iteration i reads its value at progv + i * progvl.
  return obindps(cursor, 1, sqlvar, sqlvl, progv, progvl, ftype, scale, indp, nullptr, nullptr, progvl, sizeof(sb2),
                 0, 0, 0, nullptr, fmt, fmtl, fmtt);
}

OCIAPI sword ogetpi(Cda_Def* cursor, ub1* piecep, dvoid** ctxpp, ub4* iterp, ub4* indexp) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    if (!piecep || !ctxpp || !iterp || !indexp) return Refused(cursor, c->logon, 1084, -1084);
    void* handle = nullptr;
    ub4 type = 0;
    ub1 inOut = 0;
    // Iteration, index and piece go straight to the caller's variables, while handle and type are
    // held back for osetpi.
    if (OCIStmtGetPieceInfo(c->stmt, c->logon->err, &handle, &type, &inOut, iterp, indexp, piecep) != OCI_SUCCESS)
      return Failed(cursor, c->logon, c->logon->err);
    c->pieceHandle = handle;
    c->pieceType = type;
    *ctxpp = nullptr;
    // The loop does not stop at a match, so when a handle was registered more than once the latest
    // context wins. The pointer stays null when there is none.
    for (const Cursor::PieceContext& p : c->pieces)
      if (p.handle == handle) *ctxpp = p.context;
    return 0;
  });
}

OCIAPI sword osetpi(Cda_Def* cursor, ub1 piece, dvoid* bufp, ub4* lenp) {
  return Area7(cursor, [&]() -> sword {
    Cursor* c = StateOf<Cursor>(cursor);
    if (!c) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    // ogetpi must come first, because it is what tells which bind or define the piece is for.
    if (!c->pieceHandle) return Refused(cursor, c->logon, 1002, -1002);
    sb2* indicator = nullptr;
    for (const Cursor::PieceContext& p : c->pieces)
      if (p.handle == c->pieceHandle) indicator = p.indicator;
    // Sets the buffer for the next piece without moving data; the repeated oexn or ofen does that.
    // lenp must stay valid until then, as the length is passed by address.
    if (OCIStmtSetPieceInfo(c->pieceHandle, c->pieceType, c->logon->err, bufp, lenp, piece, indicator, nullptr) !=
        OCI_SUCCESS)
      return Failed(cursor, c->logon, c->logon->err);
    return 0;
  });
}

OCIAPI sword oexec(Cda_Def* cursor) { return oexn(cursor, 1, 0); }

OCIAPI sword ofetch(Cda_Def* cursor) { return ofen(cursor, 1); }

OCIAPI sword oexfet(Cda_Def* cursor, ub4 nrows, sword cancel, sword) {
  sword status = oexn(cursor, 1, 0);
  // A refused or null cursor ends here, which is why the area can be read without a test below.
  if (status != 0) return status;
  status = ofen(cursor, static_cast<sword>(nrows));
  // 4 counts as success here: fewer rows than asked for is the usual end of a single fetch. ocan
  // clears the status, so both codes are saved around it.
  if (cancel && (status == 0 || status == 4)) {
    sword rc = cursor->rc;
    sword v2 = cursor->v2_rc;
    ocan(cursor);
    cursor->rc = static_cast<ub2>(rc);  // the fetch's outcome stays what the caller sees
    cursor->v2_rc = static_cast<sb2>(v2);
  }
  return status;
}

OCIAPI sword obndrn(Cda_Def* cursor, sword sqlvnum, ub1* progv, sword progvl, sword ftype, sword scale, sb2* indp,
                    OraText* fmt, sword fmtl, sword fmtt) {
  // Numbered variables are bound by name: 3 becomes ":3". The string is passed with its length and
  // lives until the call returns.
  std::string name = ":" + std::to_string(sqlvnum);
  return obndrv(cursor, reinterpret_cast<OraText*>(name.data()), static_cast<sword>(name.size()), progv, progvl, ftype,
                scale, indp, fmt, fmtl, fmtt);
}

// Sets a flag of a logon: auto-commit (ocon, ocof) or non-blocking mode
// (onbset, onbclr). Every call here completes before it returns, so the
// mode only changes what onbtst answers (ORA-03128 while blocking).
static sword SetLogonFlag(Lda_Def* lda, bool Logon::*flag, bool on) {
  return Area7(lda, [&]() -> sword {
    Logon* logon = StateOf<Logon>(lda);
    if (!logon || !logon->svc) return lda ? Refused(lda, logon, kNotLoggedOn, -kNotLoggedOn) : -kNotLoggedOn;
    ClearStatus(lda);
    // The flag sits on the logon and is read when it is needed, so turning on auto-commit also
    // affects cursors opened earlier, from their next oexn.
    logon->*flag = on;
    return 0;
  });
}

OCIAPI sword ocon(Lda_Def* lda) { return SetLogonFlag(lda, &Logon::autoCommit, true); }

OCIAPI sword ocof(Lda_Def* lda) { return SetLogonFlag(lda, &Logon::autoCommit, false); }

OCIAPI sword onbset(Lda_Def* lda) { return SetLogonFlag(lda, &Logon::nonBlocking, true); }

OCIAPI sword onbclr(Lda_Def* lda) { return SetLogonFlag(lda, &Logon::nonBlocking, false); }

OCIAPI sword onbtst(Lda_Def* lda) {
  return Area7(lda, [&]() -> sword {
    Logon* logon = StateOf<Logon>(lda);
    if (!logon || !logon->svc) return lda ? Refused(lda, logon, kNotLoggedOn, -kNotLoggedOn) : -kNotLoggedOn;
    ClearStatus(lda);
    // 0 means non-blocking. The refusal also replaces the logon's last error, so ask oerhms about
    // an earlier failure before calling this.
    return logon->nonBlocking ? 0 : Refused(lda, logon, 3128, -3128);
  });
}

// Rollback and wait options of a cursor: accepted, as every statement here
// already rolls back alone and waits as its own lock options say.
OCIAPI sword oopt(Cda_Def* cursor, sword, sword) {
  return Area7(cursor, [&]() -> sword {
    if (!StateOf<Cursor>(cursor)) return cursor ? Refused(cursor, nullptr, kInvalidCursor, -kInvalidCursor) : -kInvalidCursor;
    ClearStatus(cursor);
    return 0;
  });
}

// The message of an ORA number, at most 512 bytes with its terminator.
OCIAPI void oermsg(sb2 rcode, OraText* buf) {
  if (!buf) return;
  try {
    std::string text = OraMessage(rcode < 0 ? -rcode : rcode);
    // 511 bytes of text plus the zero fill the 512 the caller must provide; longer text is cut.
    size_t n = text.size() < 511 ? text.size() : 511;
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
  } catch (...) {
    buf[0] = 0;  // without memory for a message there is none to give
  }
}

// Calls of features this library does not offer: describing stored
// procedures the OCI 7 way (OCIDescribeAny does that), LONG fetches by
// offset and file descriptors of a connection. ORA-03001 in the area.
static sword Unoffered(Cda_Def* area) {
  return Area7(area, [&]() -> sword {
    // Accepts a logon or a cursor area, as the calls below pass either kind. The text is stored
    // when a live logon is found.
    if (area) return Refused(area, LogonOfArea(area), 3001, -3001);
    return -3001;
  });
}

OCIAPI sword odessp(Lda_Def* lda, OraText*, size_t, ub1*, size_t, ub1*, size_t, ub2*, ub2*, ub1*, ub1*, ub1*, ub4*,
                    sb2*, ub1*, ub1*, ub2*, ub2*, ub4*, ub4*) {
  // The output arrays are left untouched, so a caller must look at the return code before reading
  // them.
  return Unoffered(lda);
}

OCIAPI sword oflng(Cda_Def* cursor, sword, ub1*, sb4, sword, ub4*, sb4) { return Unoffered(cursor); }

OCIAPI sword ognfd(Lda_Def* lda, dvoid*) { return Unoffered(lda); }

// The logon data area of a precompiled program's connection: there is no
// precompiler run time here, so the area tells "not logged on".
OCIAPI void sqllda(Lda_Def* lda) {
  if (!lda) return;
  lda->rc = kNotLoggedOn;
  lda->v2_rc = -kNotLoggedOn;
}

// The connection name and its length are ignored, as the answer is the same for every name.
OCIAPI void sqlld2(Lda_Def* lda, OraText*, sb4*) { sqllda(lda); }

}  // extern "C"
