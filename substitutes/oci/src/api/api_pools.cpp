// Exported: logons that make their own handles (OCILogon, OCILogon2,
// OCISessionGet) and the session and connection pools behind them.
//
// A pooled context is an ordinary one the library made: its server,
// session and context handles belong to it and go with OCILogoff or
// OCISessionRelease. A session pool keeps released sessions logged on and
// hands them out again (by tag when one is asked for); a connection pool
// bounds how many connections its sessions hold at once.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "api/api_internal.h"
#include "database/config.h"
#include "database/database.h"
#include "database/session.h"
#include "platform/oci/ociapi.h"
#include "win32/winapi.h"

using namespace ocisub;

namespace {

// Pools by the names their creation handed out; guarded by PoolsMutex.
std::mutex& PoolsMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, Handle*>& PoolsByName() {
  static std::map<std::string, Handle*> pools;
  return pools;
}

std::string NewPoolName(const char* kind, Handle* pool) {
  static unsigned counter = 0;
  std::lock_guard<std::mutex> lock(PoolsMutex());
  std::string name = std::string(kind) + std::to_string(++counter);
  PoolsByName()[name] = pool;
  return name;
}

void ForgetPoolName(const std::string& name) {
  std::lock_guard<std::mutex> lock(PoolsMutex());
  PoolsByName().erase(name);
}

template <class Pool>
Pool* PoolNamed(const std::string& name, ub4 type) {
  std::lock_guard<std::mutex> lock(PoolsMutex());
  auto it = PoolsByName().find(name);
  if (it == PoolsByName().end()) return nullptr;
  return CheckHandle<Pool>(it->second, type);
}

// Frees what a failed or ended logon made.
void FreeLinks(SvcCtxHandle* svc, ServerHandle* srv, SessionHandle* ses) {
  if (ses) FreeHandle(ses);
  if (srv) FreeHandle(srv);
  if (svc) FreeHandle(svc);
}

// A new context with its own server and session handles, logged on as
// `user` to `dblink`. The failure of the logon stays on `errhp`.
sword NewLogon(EnvHandle* env, OCIError* errhp, const std::string& user, const std::string& password,
               const std::string& dblink, SvcCtxHandle*& out) {
  auto* svc = static_cast<SvcCtxHandle*>(AllocateHandle(env, OCI_HTYPE_SVCCTX));
  auto* srv = static_cast<ServerHandle*>(AllocateHandle(env, OCI_HTYPE_SERVER));
  auto* ses = static_cast<SessionHandle*>(AllocateHandle(env, OCI_HTYPE_SESSION));
  sword status = OCIServerAttach(reinterpret_cast<OCIServer*>(srv), errhp,
                                 reinterpret_cast<const OraText*>(dblink.c_str()), static_cast<sb4>(dblink.size()),
                                 OCI_DEFAULT);
  if (status == OCI_SUCCESS) {
    svc->server = srv;
    ses->user = user;
    ses->password = password;
    status = OCISessionBegin(reinterpret_cast<OCISvcCtx*>(svc), errhp, reinterpret_cast<OCISession*>(ses),
                             OCI_CRED_RDBMS, OCI_DEFAULT);
  }
  if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) {
    FreeLinks(svc, srv, ses);
    return status;
  }
  svc->ownsLinks = true;
  out = svc;
  return status;
}

// Ends the session (committing, as a logoff does), detaches and frees the
// three handles, whatever fails on the way; the first failure is returned.
sword EndLogon(SvcCtxHandle* svc, OCIError* errhp) {
  ServerHandle* srv = svc->server;
  SessionHandle* ses = svc->session;
  sword status = OCI_SUCCESS;
  if (ses && ses->session)
    status = OCISessionEnd(reinterpret_cast<OCISvcCtx*>(svc), errhp, reinterpret_cast<OCISession*>(ses), OCI_DEFAULT);
  if (srv && srv->database) {
    sword detached = OCIServerDetach(reinterpret_cast<OCIServer*>(srv), errhp, OCI_DEFAULT);
    if (status == OCI_SUCCESS) status = detached;
  }
  FreeLinks(svc, srv, ses);
  return status;
}

// The credentials of an authentication handle (a session handle), when given.
void Credentials(const void* authhp, std::string& user, std::string& password) {
  if (!authhp) return;
  SessionHandle* auth = CheckHandle<SessionHandle>(authhp, OCI_HTYPE_SESSION);
  if (!auth) Raise(1084);
  if (!auth->user.empty()) {
    user = auth->user;
    password = auth->password;
  }
}

// Takes the idle sessions that lived past the pool's timeout out of it;
// the caller ends them, unlocked.
std::vector<SvcCtxHandle*> ExpiredSessions(SessionPoolHandle& pool) {
  std::vector<SvcCtxHandle*> expired;
  if (pool.timeout == 0) return expired;
  uint64_t now = GetTickCount64();
  for (auto it = pool.idle.begin(); it != pool.idle.end();) {
    auto since = pool.idleSince.find(*it);
    if (since != pool.idleSince.end() && now - since->second >= static_cast<uint64_t>(pool.timeout) * 1000) {
      expired.push_back(*it);
      pool.idleSince.erase(since);
      it = pool.idle.erase(it);
    } else {
      ++it;
    }
  }
  return expired;
}

sword GetFromSessionPool(EnvHandle* env, OCIError* errhp, SessionPoolHandle& pool, const std::string& user,
                         const std::string& password, const std::string& tag, bool matchAny, SvcCtxHandle*& out,
                         bool& found) {
  std::vector<SvcCtxHandle*> ending;  // idle sessions to end, unlocked
  struct EndAfter {
    std::vector<SvcCtxHandle*>& list;
    OCIError* err;
    ~EndAfter() {
      for (SvcCtxHandle* svc : list) EndLogon(svc, err);
    }
  } endAfter{ending, errhp};
  {
    std::unique_lock<std::mutex> lock(pool.env->mutex);
    auto usable = [&](SvcCtxHandle* s) { return s->session && s->session->user == user; };
    while (true) {
      if (!pool.created) Raise(24416);
      std::vector<SvcCtxHandle*> expired = ExpiredSessions(pool);
      ending.insert(ending.end(), expired.begin(), expired.end());
      auto pick = pool.idle.end();
      if (!tag.empty())
        pick = std::find_if(pool.idle.begin(), pool.idle.end(), [&](SvcCtxHandle* s) { return usable(s) && s->tag == tag; });
      found = pick != pool.idle.end();
      if (!found)
        pick = std::find_if(pool.idle.begin(), pool.idle.end(), [&](SvcCtxHandle* s) { return usable(s) && s->tag.empty(); });
      if (!found && pick == pool.idle.end() && matchAny)
        pick = std::find_if(pool.idle.begin(), pool.idle.end(), usable);
      if (pick != pool.idle.end()) {
        out = *pick;
        pool.idleSince.erase(out);
        pool.idle.erase(pick);
        ++pool.busy;
        return OCI_SUCCESS;
      }
      if (pool.busy + pool.idle.size() < pool.max || pool.getMode == OCI_SPOOL_ATTRVAL_FORCEGET) break;
      // Full: an idle session of another user makes room; else the get
      // fails or waits for a session to come back, as its mode says.
      if (!pool.idle.empty()) {
        SvcCtxHandle* other = pool.idle.front();
        pool.idleSince.erase(other);
        pool.idle.erase(pool.idle.begin());
        ending.push_back(other);
        break;
      }
      if (pool.getMode == OCI_SPOOL_ATTRVAL_NOWAIT) Raise(24418);
      pool.released.wait(lock);
    }
    ++pool.busy;  // the place is taken before the logon, which runs unlocked
  }
  sword status = NewLogon(env, errhp, user, password, pool.dblink, out);
  std::lock_guard<std::mutex> lock(pool.env->mutex);
  if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) {
    --pool.busy;
    pool.released.notify_all();
    return status;
  }
  out->sessionPool = &pool;
  return status;
}

sword GetFromConnectionPool(EnvHandle* env, OCIError* errhp, ConnPoolHandle& pool, std::string user,
                            std::string password, SvcCtxHandle*& out) {
  if (user.empty()) {
    user = pool.user;
    password = pool.password;
  }
  {
    std::lock_guard<std::mutex> lock(pool.env->mutex);
    if (pool.open >= pool.max) Raise(24401);
    ++pool.open;
  }
  sword status = NewLogon(env, errhp, user, password, pool.dblink, out);
  if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) {
    std::lock_guard<std::mutex> lock(pool.env->mutex);
    --pool.open;
    return status;
  }
  out->connPool = &pool;
  return status;
}

}  // namespace

namespace ocisub {

// Pools freed with their environment or by OCIHandleFree end what they hold.
SessionPoolHandle::~SessionPoolHandle() {
  if (!name.empty()) ForgetPoolName(name);
}

ConnPoolHandle::~ConnPoolHandle() {
  if (!name.empty()) ForgetPoolName(name);
}

}  // namespace ocisub

extern "C" {

OCIAPI sword OCILogon2(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
                       const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len, ub4 mode) {
  SvcCtxHandle* made = nullptr;
  sword status = Guarded(errhp, [&](ErrorHandle&) -> sword {
    EnvHandle* env = CheckHandle<EnvHandle>(envhp, OCI_HTYPE_ENV);
    if (!env) return OCI_INVALID_HANDLE;
    if (!svchp) Raise(1084);
    *svchp = nullptr;
    if (mode & ~(OCI_LOGON2_SPOOL | OCI_LOGON2_CPOOL | OCI_LOGON2_STMTCACHE)) Raise(24323);
    std::string user = CallerText(username, uname_len), pass = CallerText(password, passwd_len);
    std::string db = CallerText(dbname, dbname_len);
    if (mode & OCI_LOGON2_SPOOL) {
      auto* pool = PoolNamed<SessionPoolHandle>(db, OCI_HTYPE_SPOOL);
      if (!pool) Raise(24416);
      bool found = false;
      if (user.empty()) {
        user = pool->user;
        pass = pool->password;
      }
      return GetFromSessionPool(env, errhp, *pool, user, pass, "", false, made, found);
    }
    if (mode & OCI_LOGON2_CPOOL) {
      auto* pool = PoolNamed<ConnPoolHandle>(db, OCI_HTYPE_CPOOL);
      if (!pool) Raise(24404);
      return GetFromConnectionPool(env, errhp, *pool, user, pass, made);
    }
    return NewLogon(env, errhp, user, pass, db, made);
  });
  if (made && svchp) *svchp = reinterpret_cast<OCISvcCtx*>(made);
  return status;
}

OCIAPI sword OCILogon(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
                      const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len) {
  return OCILogon2(envhp, errhp, svchp, username, uname_len, password, passwd_len, dbname, dbname_len, OCI_DEFAULT);
}

// Ends a logon of OCILogon or OCILogon2; a pooled one goes back to its pool.
OCIAPI sword OCILogoff(OCISvcCtx* svchp, OCIError* errhp) {
  return OCISessionRelease(svchp, errhp, nullptr, 0, OCI_DEFAULT);
}

OCIAPI sword OCIConnectionPoolCreate(OCIEnv* envhp, OCIError* errhp, OCICPool* poolhp, OraText** poolName,
                                     sb4* poolNameLen, const OraText* dblink, sb4 dblinkLen, ub4 connMin, ub4 connMax,
                                     ub4 connIncr, const OraText* poolUserName, sb4 poolUserLen,
                                     const OraText* poolPassword, sb4 poolPassLen, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    EnvHandle* env = CheckHandle<EnvHandle>(envhp, OCI_HTYPE_ENV);
    ConnPoolHandle* pool = CheckHandle<ConnPoolHandle>(poolhp, OCI_HTYPE_CPOOL);
    if (!env || !pool) return OCI_INVALID_HANDLE;
    if (!poolName || !poolNameLen) Raise(1084);
    bool reinitialize = mode == OCI_CPOOL_REINITIALIZE;
    if (mode != OCI_DEFAULT && !reinitialize) Raise(24323);
    if (pool->created != reinitialize) Raise(pool->created ? 24323 : 24404);
    if (connMax == 0 || connMin > connMax) Raise(24323);
    if (!reinitialize) {
      std::string link = CallerText(dblink, dblinkLen);
      // The database must be there now, as the pool's first connections show.
      Database::Open(ResolveAlias(link));
      pool->dblink = link;
      pool->user = CallerText(poolUserName, poolUserLen);
      pool->password = CallerText(poolPassword, poolPassLen);
      pool->name = NewPoolName("CPOOL$", pool);
      pool->created = true;
    }
    pool->min = connMin;
    pool->max = connMax;
    pool->increment = connIncr;
    *poolName = reinterpret_cast<OraText*>(pool->name.data());
    *poolNameLen = static_cast<sb4>(pool->name.size());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIConnectionPoolDestroy(OCICPool* poolhp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    ConnPoolHandle* pool = CheckHandle<ConnPoolHandle>(poolhp, OCI_HTYPE_CPOOL);
    if (!pool) return OCI_INVALID_HANDLE;
    if (!pool->created) Raise(24404);
    {
      std::lock_guard<std::mutex> lock(pool->env->mutex);
      if (pool->open) Raise(24403);  // sessions still hold connections
    }
    ForgetPoolName(pool->name);
    pool->name.clear();
    pool->created = false;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCISessionPoolCreate(OCIEnv* envhp, OCIError* errhp, OCISPool* spoolhp, OraText** poolName,
                                  ub4* poolNameLen, const OraText* connStr, ub4 connStrLen, ub4 sessMin, ub4 sessMax,
                                  ub4 sessIncr, OraText* userid, ub4 useridLen, OraText* password, ub4 passwordLen,
                                  ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    EnvHandle* env = CheckHandle<EnvHandle>(envhp, OCI_HTYPE_ENV);
    SessionPoolHandle* pool = CheckHandle<SessionPoolHandle>(spoolhp, OCI_HTYPE_SPOOL);
    if (!env || !pool) return OCI_INVALID_HANDLE;
    if (!poolName || !poolNameLen) Raise(1084);
    if (mode & ~(OCI_SPC_REINITIALIZE | OCI_SPC_HOMOGENEOUS | OCI_SPC_STMTCACHE)) Raise(24323);
    bool reinitialize = (mode & OCI_SPC_REINITIALIZE) != 0;
    if (pool->created != reinitialize) Raise(pool->created ? 24323 : 24416);
    if (sessMax == 0 || sessMin > sessMax) Raise(24323);
    if (!reinitialize) {
      pool->dblink = CallerText(connStr, connStrLen);
      pool->user = CallerText(userid, useridLen);
      pool->password = CallerText(password, passwordLen);
      pool->homogeneous = (mode & OCI_SPC_HOMOGENEOUS) != 0;
      if (pool->homogeneous && pool->user.empty()) Raise(1017);
    }
    pool->min = sessMin;
    pool->max = sessMax;
    pool->increment = sessIncr;
    // The first sessions are opened now: a wrong password fails here.
    if (!pool->user.empty()) {
      while (true) {
        {
          std::lock_guard<std::mutex> lock(env->mutex);
          if (pool->idle.size() + pool->busy >= pool->min) break;
        }
        SvcCtxHandle* svc = nullptr;
        sword status = NewLogon(env, errhp, pool->user, pool->password, pool->dblink, svc);
        if (status != OCI_SUCCESS && status != OCI_SUCCESS_WITH_INFO) return status;
        svc->sessionPool = pool;
        std::lock_guard<std::mutex> lock(env->mutex);
        pool->idle.push_back(svc);
        pool->idleSince[svc] = GetTickCount64();
      }
    } else {
      Database::Open(ResolveAlias(pool->dblink));
    }
    if (!reinitialize) {
      pool->name = NewPoolName("SPOOL$", pool);
      pool->created = true;
    }
    *poolName = reinterpret_cast<OraText*>(pool->name.data());
    *poolNameLen = static_cast<ub4>(pool->name.size());
    return OCI_SUCCESS;
  });
}

// Ends the idle sessions. Sessions still out stay usable until they are
// released, which then ends them; without OCI_SPD_FORCE a pool with
// sessions out is refused.
OCIAPI sword OCISessionPoolDestroy(OCISPool* spoolhp, OCIError* errhp, ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SessionPoolHandle* pool = CheckHandle<SessionPoolHandle>(spoolhp, OCI_HTYPE_SPOOL);
    if (!pool) return OCI_INVALID_HANDLE;
    if (!pool->created) Raise(24416);
    std::vector<SvcCtxHandle*> idle;
    {
      std::lock_guard<std::mutex> lock(pool->env->mutex);
      if (pool->busy && !(mode & OCI_SPD_FORCE)) Raise(24422);
      idle.swap(pool->idle);
      pool->idleSince.clear();
      pool->created = false;
      pool->released.notify_all();  // a get waiting finds the pool gone
    }
    sword status = OCI_SUCCESS;
    for (SvcCtxHandle* svc : idle) {
      sword ended = EndLogon(svc, errhp);
      if (status == OCI_SUCCESS) status = ended;
    }
    ForgetPoolName(pool->name);
    pool->name.clear();
    pool->created = false;
    return status;
  });
}

OCIAPI sword OCISessionGet(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, OCIAuthInfo* authhp,
                           OraText* poolName, ub4 poolName_len, const OraText* tagInfo, ub4 tagInfo_len,
                           OraText** retTagInfo, ub4* retTagInfo_len, boolean* found, ub4 mode) {
  SvcCtxHandle* made = nullptr;
  sword status = Guarded(errhp, [&](ErrorHandle&) -> sword {
    EnvHandle* env = CheckHandle<EnvHandle>(envhp, OCI_HTYPE_ENV);
    if (!env) return OCI_INVALID_HANDLE;
    if (!svchp) Raise(1084);
    *svchp = nullptr;
    if (mode & (OCI_SESSGET_CREDPROXY | OCI_SESSGET_CREDEXT)) Raise(1017);  // no proxy or external logons
    std::string user, pass;
    Credentials(authhp, user, pass);
    std::string name = CallerText(poolName, poolName_len);
    bool matched = false;
    if (mode & OCI_SESSGET_SPOOL) {
      auto* pool = PoolNamed<SessionPoolHandle>(name, OCI_HTYPE_SPOOL);
      if (!pool) Raise(24416);
      if (pool->homogeneous || user.empty()) {
        user = pool->user;
        pass = pool->password;
      }
      if (user.empty()) Raise(1017);
      status = GetFromSessionPool(env, errhp, *pool, user, pass, CallerText(tagInfo, tagInfo_len),
                                  (mode & OCI_SESSGET_SPOOL_MATCHANY) != 0, made, matched);
    } else if (mode & OCI_SESSGET_CPOOL) {
      auto* pool = PoolNamed<ConnPoolHandle>(name, OCI_HTYPE_CPOOL);
      if (!pool) Raise(24404);
      status = GetFromConnectionPool(env, errhp, *pool, user, pass, made);
    } else {
      // No pool: the name is the database to log on to.
      status = NewLogon(env, errhp, user, pass, name, made);
    }
    if (made) {
      if (found) *found = matched;
      if (retTagInfo) *retTagInfo = made->tag.empty() ? nullptr : reinterpret_cast<OraText*>(made->tag.data());
      if (retTagInfo_len) *retTagInfo_len = static_cast<ub4>(made->tag.size());
    }
    return status;
  });
  if (made && svchp) *svchp = reinterpret_cast<OCISvcCtx*>(made);
  return status;
}

// Gives a context of OCISessionGet or OCILogon2 back: to its session pool
// (its transaction rolled back, with the new tag under OCI_SESSRLS_RETAG),
// or ended when it has no pool, the pool is gone or OCI_SESSRLS_DROPSESS asks.
OCIAPI sword OCISessionRelease(OCISvcCtx* svchp, OCIError* errhp, OraText* tag, ub4 tag_len, ub4 mode) {
  SvcCtxHandle* ending = nullptr;
  sword status = Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    if (!svc->ownsLinks) Raise(1084);  // made by the caller: ended with OCISessionEnd
    if (mode & ~(OCI_SESSRLS_DROPSESS | OCI_SESSRLS_RETAG)) Raise(24323);
    SessionPoolHandle* pool = CheckHandle<SessionPoolHandle>(svc->sessionPool, OCI_HTYPE_SPOOL);
    if (pool && pool->created && !(mode & OCI_SESSRLS_DROPSESS) && svc->session && svc->session->session) {
      Session& s = *svc->session->session;
      {
        std::lock_guard<std::recursive_mutex> lock(s.Mutex());
        CloseStatementsOf(svc->env, &s);
        s.Rollback();
      }
      if (mode & OCI_SESSRLS_RETAG) svc->tag = CallerText(tag, tag_len);
      std::lock_guard<std::mutex> lock(pool->env->mutex);
      --pool->busy;
      pool->idle.push_back(svc);
      pool->idleSince[svc] = GetTickCount64();
      pool->released.notify_all();
      return OCI_SUCCESS;
    }
    if (pool) {
      std::lock_guard<std::mutex> lock(pool->env->mutex);
      --pool->busy;
      pool->released.notify_all();
    }
    if (ConnPoolHandle* cpool = CheckHandle<ConnPoolHandle>(svc->connPool, OCI_HTYPE_CPOOL)) {
      std::lock_guard<std::mutex> lock(cpool->env->mutex);
      --cpool->open;
    }
    ending = svc;
    return OCI_SUCCESS;
  });
  if (status != OCI_SUCCESS || !ending) return status;
  return EndLogon(ending, errhp);
}

}  // extern "C"
