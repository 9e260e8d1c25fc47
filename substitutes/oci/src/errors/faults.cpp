// Connection faults of the test hook: failing calls, lost connections and
// failovers with the client's failover callback.
#include "errors/faults.h"

#include "handles/handles.h"
#include "errors/oraerror.h"
#include "database/session.h"

namespace ocisub {

namespace {

bool IsLostConnectionCode(sb4 code) {
  switch (code) {
    case 28: case 1012: case 3113: case 3114: case 12203: case 12571:
      return true;
    default:
      return false;
  }
}

// The service context that uses `srv` and holds a session: the caller's,
// or (for calls made on the server handle) the first one found.
SvcCtxHandle* ContextOf(ServerHandle& srv, SvcCtxHandle* svc) {
  if (svc && svc->server == &srv) return svc;
  std::lock_guard<std::mutex> lock(srv.env->mutex);
  for (Handle* h : srv.env->children)
    if (h->type == OCI_HTYPE_SVCCTX) {
      auto* candidate = static_cast<SvcCtxHandle*>(h);
      if (candidate->server == &srv && candidate->session && candidate->session->session) return candidate;
    }
  return nullptr;
}

Session* SessionOf(SvcCtxHandle* svc) {
  return svc && svc->session && svc->session->session ? svc->session->session.get() : nullptr;
}

// What the server's end of a broken connection does: the transaction is
// rolled back and the open cursors are gone.
void DropServerSide(SvcCtxHandle* svc, bool failingOver) {
  Session* session = SessionOf(svc);
  if (!session) return;
  std::lock_guard<std::recursive_mutex> lock(session->Mutex());
  if (failingOver) AbandonStatementsOf(svc->env, session, 25401);
  else CloseStatementsOf(svc->env, session);
  try {
    session->Rollback();
  } catch (const OraError&) {
    // The connection is gone: there is nobody to tell.
  }
}

void Failover(ServerHandle& srv, SvcCtxHandle* caller, const TarnelOciFault& fault) {
  SvcCtxHandle* svc = ContextOf(srv, caller);
  Session* session = SessionOf(svc);
  bool hadTransaction = session && session->InWriteTransaction();
  DropServerSide(svc, true);
  OCIFocbkStruct callback;
  {
    std::lock_guard<std::mutex> lock(srv.fault.mutex);
    callback = srv.failover;
  }
  ub4 type = fault.foType ? fault.foType : OCI_FO_SESSION;
  // No callback: the client reconnects on its own, however many attempts it takes.
  if (callback.callback_function) {
    auto tell = [&](ub4 event) { return callback.callback_function(svc, srv.env, callback.fo_ctx, type, event); };
    tell(OCI_FO_BEGIN);
    for (ub4 attempt = 0; attempt < fault.attempts; ++attempt) {
      if (tell(OCI_FO_ERROR) == OCI_FO_RETRY) continue;
      tell(OCI_FO_ABORT);
      {
        std::lock_guard<std::mutex> lock(srv.fault.mutex);
        srv.fault.lostCode = fault.code;
      }
      if (session) {
        std::lock_guard<std::recursive_mutex> lock(session->Mutex());
        CloseStatementsOf(svc->env, session);
      }
      Raise(fault.code);
    }
    if (session) {
      std::lock_guard<std::recursive_mutex> lock(session->Mutex());
      session->Reconnect();
    }
    tell(OCI_FO_END);
  } else if (session) {
    std::lock_guard<std::recursive_mutex> lock(session->Mutex());
    session->Reconnect();
  }
  if (hadTransaction) Raise(25402);
}

}  // namespace

void ArmFault(ServerHandle& srv, const TarnelOciFault& fault) {
  switch (fault.action) {
    case TARNEL_FAULT_CLEAR:
      break;
    case TARNEL_FAULT_FAIL:
      if (fault.code <= 0 || fault.code > 99999 || fault.calls == 0) Raise(24323);
      break;
    case TARNEL_FAULT_LOSE:
    case TARNEL_FAULT_FAILOVER:
      if (!IsLostConnectionCode(fault.code)) Raise(24323);
      if (fault.action == TARNEL_FAULT_FAILOVER && fault.foType != 0 && fault.foType != OCI_FO_NONE &&
          fault.foType != OCI_FO_SESSION && fault.foType != OCI_FO_SELECT && fault.foType != OCI_FO_TXNAL)
        Raise(24323);
      break;
    default:
      Raise(24323);
  }
  std::lock_guard<std::mutex> lock(srv.fault.mutex);
  srv.fault.armed = fault;
}

void EnterServerCall(ServerHandle* srv, SvcCtxHandle* svc) {
  if (!srv) return;
  TarnelOciFault fault;
  {
    std::lock_guard<std::mutex> lock(srv->fault.mutex);
    if (srv->fault.lostCode) Raise(3114);
    fault = srv->fault.armed;
    if (fault.action == TARNEL_FAULT_CLEAR) return;
    if (fault.action == TARNEL_FAULT_FAIL && --srv->fault.armed.calls > 0) {
      // armed for the calls still to come
    } else {
      srv->fault.armed = TarnelOciFault{};
    }
    if (fault.action == TARNEL_FAULT_LOSE) srv->fault.lostCode = fault.code;
  }
  switch (fault.action) {
    case TARNEL_FAULT_FAIL:
      Raise(fault.code);
    case TARNEL_FAULT_LOSE:
      DropServerSide(ContextOf(*srv, svc), false);
      Raise(fault.code);
    default:
      Failover(*srv, svc, fault);
  }
}

bool IsConnectionLost(ServerHandle& srv) {
  std::lock_guard<std::mutex> lock(srv.fault.mutex);
  return srv.fault.lostCode != 0;
}

void ClearFault(ServerHandle& srv) {
  std::lock_guard<std::mutex> lock(srv.fault.mutex);
  srv.fault.armed = TarnelOciFault{};
  srv.fault.lostCode = 0;
}

}  // namespace ocisub
