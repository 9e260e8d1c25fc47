// Exported: servers, sessions, transactions and breaks.
#include <cstring>

#include "api/api_internal.h"
#include "database/config.h"
#include "database/database.h"
#include "platform/oci/ociapi.h"
#include "database/session.h"

using namespace ocisub;

namespace {

Session& ActiveSession(SvcCtxHandle* svc) {
  if (!svc->session || !svc->session->session) Raise(3114);
  return *svc->session->session;
}

// The transaction handle of a service context, if it has a live one.
TransHandle* TransOf(SvcCtxHandle* svc) { return CheckHandle<TransHandle>(svc->trans, OCI_HTYPE_TRANS); }

// A transaction ended: its handle can start the next.
void EndTransaction(SvcCtxHandle* svc) {
  if (TransHandle* trans = TransOf(svc)) trans->state = TransHandle::State::Idle;
}

// Ends a session handle's session: the pointer goes under the
// environment's lock (OCIBreak reads it), the session itself after.
void EndSession(SessionHandle& ses) {
  std::unique_ptr<Session> ended;
  {
    std::lock_guard<std::mutex> lock(ses.env->mutex);
    ended = std::move(ses.session);
  }
}

}  // namespace

extern "C" {

OCIAPI sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    ServerHandle* srv = CheckHandle<ServerHandle>(srvhp, OCI_HTYPE_SERVER);
    if (!srv) return OCI_INVALID_HANDLE;
    if (srv->database) Raise(24309);
    EnterServerCall(srv, nullptr);
    std::string alias = CallerText(dblink, dblink_len);
    std::string path = ResolveAlias(alias);
    srv->database = Database::Open(path);
    srv->alias = alias;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    ServerHandle* srv = CheckHandle<ServerHandle>(srvhp, OCI_HTYPE_SERVER);
    if (!srv) return OCI_INVALID_HANDLE;
    if (!srv->database) Raise(3114);
    ClearFault(*srv);
    srv->database.reset();
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIServerVersion(dvoid* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    ServerHandle* srv = nullptr;
    SvcCtxHandle* svc = nullptr;
    if (hndltype == OCI_HTYPE_SVCCTX) {
      svc = CheckHandle<SvcCtxHandle>(hndlp, OCI_HTYPE_SVCCTX);
      if (!svc) return OCI_INVALID_HANDLE;
      srv = svc->server;
    } else if (hndltype == OCI_HTYPE_SERVER) {
      srv = CheckHandle<ServerHandle>(hndlp, OCI_HTYPE_SERVER);
      if (!srv) return OCI_INVALID_HANDLE;
    } else {
      return OCI_INVALID_HANDLE;
    }
    if (!srv || !srv->database) Raise(3114);
    if (!bufp || bufsz == 0) Raise(1084);
    EnterServerCall(srv, svc);
    std::string banner = kServerBanner;
    size_t n = banner.size() < bufsz - 1 ? banner.size() : bufsz - 1;
    std::memcpy(bufp, banner.data(), n);
    bufp[n] = 0;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    SessionHandle* ses = CheckHandle<SessionHandle>(usrhp, OCI_HTYPE_SESSION);
    if (!svc || !ses) return OCI_INVALID_HANDLE;
    if (!svc->server || !svc->server->database) Raise(24324);
    if (ses->session) Raise(24313);
    EnterServerCall(svc->server, svc);
    // No operating-system logons: external credentials name no user.
    if (credt != OCI_CRED_RDBMS || ses->user.empty()) Raise(1017);
    bool sysdba = (mode & (OCI_SYSDBA | OCI_SYSOPER)) != 0;
    auto session = std::make_unique<Session>(svc->server->database, ses->user, ses->password, sysdba);
    // OCIBreak reads these pointers from other threads under the same lock.
    std::lock_guard<std::mutex> lock(svc->env->mutex);
    ses->session = std::move(session);
    svc->session = ses;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    SessionHandle* ses = usrhp ? CheckHandle<SessionHandle>(usrhp, OCI_HTYPE_SESSION) : svc->session;
    if (usrhp && !ses) return OCI_INVALID_HANDLE;
    if (!ses || !ses->session) Raise(1012);
    Session* session = ses->session.get();
    if (svc->server) {
      try {
        EnterServerCall(svc->server, svc);
      } catch (const OraError&) {
        // Over a lost connection the session ends all the same; its
        // transaction died with the connection.
        if (IsConnectionLost(*svc->server)) {
          {
            std::lock_guard<std::recursive_mutex> lock(session->Mutex());
            CloseStatementsOf(ses->env, session);
          }
          EndSession(*ses);
        }
        throw;
      }
    }
    {
      std::lock_guard<std::recursive_mutex> lock(session->Mutex());
      CloseStatementsOf(ses->env, session);
      session->Commit();  // ending a session commits its transaction
    }
    EndSession(*ses);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    EnterServerCall(svc->server, svc);
    Session& s = ActiveSession(svc);
    std::lock_guard<std::recursive_mutex> lock(s.Mutex());
    s.Commit();
    EndTransaction(svc);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    EnterServerCall(svc->server, svc);
    Session& s = ActiveSession(svc);
    std::lock_guard<std::recursive_mutex> lock(s.Mutex());
    s.Rollback();
    EndTransaction(svc);
    return OCI_SUCCESS;
  });
}

// Local transactions through the transaction handle of the service context
// (OCI_ATTR_TRANS). A new one cannot start while the session holds
// uncommitted changes (ORA-24776); a detached one stays the session's
// pending work until it is resumed and ended (the store has one writer per
// session, so no other session can take it over); prepare reports a
// transaction without changes as read-only (ORA-24767, with info).
OCIAPI sword OCITransStart(OCISvcCtx* svchp, OCIError* errhp, uword timeout, ub4 flags) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    TransHandle* trans = TransOf(svc);
    if (!trans) Raise(24756);
    EnterServerCall(svc->server, svc);
    Session& s = ActiveSession(svc);
    std::lock_guard<std::recursive_mutex> lock(s.Mutex());
    if (flags & OCI_TRANS_RESUME) {
      if (trans->state != TransHandle::State::Detached) Raise(24756);
    } else if (trans->state == TransHandle::State::Active || trans->state == TransHandle::State::Prepared ||
               s.InWriteTransaction()) {
      Raise(24776);
    }
    trans->state = TransHandle::State::Active;
    trans->timeout = timeout;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITransDetach(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    TransHandle* trans = TransOf(svc);
    if (!trans || trans->state != TransHandle::State::Active) Raise(24756);
    EnterServerCall(svc->server, svc);
    ActiveSession(svc);
    trans->state = TransHandle::State::Detached;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCITransPrepare(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle& err) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    TransHandle* trans = TransOf(svc);
    EnterServerCall(svc->server, svc);
    Session& s = ActiveSession(svc);
    std::lock_guard<std::recursive_mutex> lock(s.Mutex());
    if (trans) {
      if (trans->state != TransHandle::State::Active) Raise(24756);
      trans->state = TransHandle::State::Prepared;
    }
    if (!s.InWriteTransaction()) {
      Report(err, 24767, [] { return OraMessage(24767); });
      return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
  });
}

// Deliberately takes no session lock: it is called from another thread
// while a statement holds it. The environment's lock keeps the session it
// interrupts from ending meanwhile.
OCIAPI sword OCIBreak(dvoid* hndlp, OCIError* errhp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    Handle* h = LookupHandle(hndlp);
    if (!h) return OCI_INVALID_HANDLE;
    if (h->type == OCI_HTYPE_SVCCTX) {
      std::lock_guard<std::mutex> lock(h->env->mutex);
      SvcCtxHandle* svc = static_cast<SvcCtxHandle*>(h);
      if (svc->session && svc->session->session) svc->session->session->Interrupt();
      return OCI_SUCCESS;
    }
    if (h->type == OCI_HTYPE_SERVER) {
      std::lock_guard<std::mutex> lock(h->env->mutex);
      for (Handle* c : h->env->children)
        if (c->type == OCI_HTYPE_SVCCTX) {
          SvcCtxHandle* svc = static_cast<SvcCtxHandle*>(c);
          if (svc->server == h && svc->session && svc->session->session) svc->session->session->Interrupt();
        }
      return OCI_SUCCESS;
    }
    return OCI_INVALID_HANDLE;
  });
}

}  // extern "C"
