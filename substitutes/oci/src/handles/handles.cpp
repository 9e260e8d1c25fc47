// The handle registry and the ownership of handles.
#include "handles/handles.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_set>

#include "database/session.h"

namespace ocisub {

// Tracks the handles in use, and creates, links and destroys them. AllocateHandle enters a new
// handle in its environment's children list and then in a process-wide set of addresses, which
// LookupHandle consults. FreeHandle undoes both after it has freed what the handle owns and
// cleared certain pointers to it, and FreeEnvironment drains the children through it. The set has
// its own mutex and each environment another; neither is recursive, so FreeHandle must be called
// with neither held. The Slot methods are separate: they compute where one row's value, indicator
// and lengths lie in the caller's arrays.
const char* const kOutOfMemoryText = "ORA-04030: out of process memory\n";

namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<const void*>& Live() {
  static std::unordered_set<const void*> live;
  return live;
}

// Address of element `row` in a caller's array. A skip of 0 means tightly packed elements: with
// natural 2, row 3 lies at byte 6, while a skip of 40 puts it at byte 120. A null base stays null
// for every row, so an array that was not given is not mistaken for an address.
template <class T>
T* At(void* base, ub4 skip, ub4 row, size_t natural) {
  if (!base) return nullptr;
  size_t step = skip ? skip : natural;
  return reinterpret_cast<T*>(static_cast<char*>(base) + static_cast<size_t>(row) * step);
}

}  // namespace

SessionHandle::~SessionHandle() {
  // A destructor's body runs before its members are destroyed, so the Session still exists while
  // its cursors are finalized. This takes env->mutex.
  if (session) CloseStatementsOf(env, session.get());
}

ExternalSlot BindHandle::Slot(ub4 row) const {
  ExternalSlot s;
  // A negative size would turn into a huge step when cast to size_t, so it counts as 0; without a
  // skip all rows then share one address.
  s.value = At<char>(value, valueSkip, row, static_cast<size_t>(size > 0 ? size : 0));
  s.size = size;
  s.type = dty;
  s.indicator = At<sb2>(indicator, indicatorSkip, row, sizeof(sb2));
  s.length2 = At<ub2>(length, lengthSkip, row, sizeof(ub2));
  s.returnCode = At<ub2>(returnCode, returnCodeSkip, row, sizeof(ub2));
  s.charsetId = charsetId;
  return s;
}

ExternalSlot DefineHandle::Slot(ub4 row) const {
  ExternalSlot s;
  s.value = At<char>(value, valueSkip, row, static_cast<size_t>(size > 0 ? size : 0));
  s.size = size;
  s.type = dty;
  s.indicator = At<sb2>(indicator, indicatorSkip, row, sizeof(sb2));
  s.length2 = At<ub2>(length, lengthSkip, row, sizeof(ub2));
  s.returnCode = At<ub2>(returnCode, returnCodeSkip, row, sizeof(ub2));
  s.charsetId = charsetId;
  return s;
}

void StmtHandle::CloseCursor() {
  cursor.Finalize();
}

// FreeHandle may have closed the cursor already, so Finalize gets called a second time here.
StmtHandle::~StmtHandle() { CloseCursor(); }

void RegisterHandle(Handle* h) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Live().insert(h);
}

void UnregisterHandle(Handle* h) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Live().erase(h);
}

Handle* LookupHandle(const void* p) {
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // Only the address is compared; `p` is not dereferenced, so it may point at freed memory.
  return Live().count(p) ? static_cast<Handle*>(const_cast<void*>(p)) : nullptr;
}

// Gives nullptr for a type not listed, OCI_HTYPE_ENV among them. `env` must not be null.
Handle* AllocateHandle(EnvHandle* env, ub4 type) {
  std::unique_ptr<Handle> h;
  switch (type) {
    case OCI_HTYPE_ERROR: h = std::make_unique<ErrorHandle>(type, env); break;
    case OCI_HTYPE_SVCCTX: h = std::make_unique<SvcCtxHandle>(type, env); break;
    case OCI_HTYPE_STMT: h = std::make_unique<StmtHandle>(type, env); break;
    case OCI_HTYPE_BIND: h = std::make_unique<BindHandle>(type, env); break;
    case OCI_HTYPE_DEFINE: h = std::make_unique<DefineHandle>(type, env); break;
    case OCI_HTYPE_DESCRIBE: h = std::make_unique<DescribeHandle>(type, env); break;
    case OCI_HTYPE_SERVER: h = std::make_unique<ServerHandle>(type, env); break;
    case OCI_HTYPE_SESSION: h = std::make_unique<SessionHandle>(type, env); break;
    case OCI_HTYPE_TRANS: h = std::make_unique<TransHandle>(type, env); break;
    case OCI_HTYPE_CPOOL: h = std::make_unique<ConnPoolHandle>(type, env); break;
    case OCI_HTYPE_SPOOL: h = std::make_unique<SessionPoolHandle>(type, env); break;
    // Direct path loads are not offered: their handles hold nothing, and
    // every call on them is refused with its error handle's message.
    case OCI_HTYPE_DIRPATH_CTX:
    case OCI_HTYPE_DIRPATH_COLUMN_ARRAY:
    case OCI_HTYPE_DIRPATH_STREAM: h = std::make_unique<Handle>(type, env); break;
    case OCI_DTYPE_PARAM: h = std::make_unique<ParamHandle>(type, env); break;
    case OCI_DTYPE_ROWID: h = std::make_unique<RowidHandle>(type, env); break;
    case OCI_DTYPE_LOB:
    case OCI_DTYPE_FILE: h = std::make_unique<LobHandle>(type, env); break;
    case OCI_DTYPE_XMLSTREAM: h = std::make_unique<XmlStreamHandle>(type, env); break;
    case OCI_DTYPE_TIMESTAMP:
    case OCI_DTYPE_TIMESTAMP_TZ:
    case OCI_DTYPE_TIMESTAMP_LTZ: h = std::make_unique<DateTimeHandle>(type, env); break;
    case OCI_DTYPE_INTERVAL_YM:
    case OCI_DTYPE_INTERVAL_DS: h = std::make_unique<IntervalHandle>(type, env); break;
    default: return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(env->mutex);
    // Should push_back throw, the unique_ptr still holds the handle and frees it.
    env->children.push_back(h.get());
  }
  // From here the environment owns it, and frees it with itself.
  Handle* raw = h.release();
  RegisterHandle(raw);
  return raw;
}

void FreeHandle(Handle* h) {
  if (!h) return;
  if (h->type == OCI_HTYPE_ENV) return FreeEnvironment(static_cast<EnvHandle*>(h));
  if (h->type == OCI_HTYPE_STMT) {
    auto* stmt = static_cast<StmtHandle*>(h);
    // The lists are copied and emptied first, because freeing a parameter descriptor searches the
    // statements' `params` and erases from them.
    std::vector<Handle*> owned(stmt->binds.begin(), stmt->binds.end());
    for (DefineHandle* d : stmt->defines)
      if (d) owned.push_back(d);
    for (ParamHandle* p : stmt->params) owned.push_back(p);
    stmt->binds.clear();
    stmt->defines.clear();
    stmt->params.clear();
    for (Handle* o : owned) FreeHandle(o);
    // CloseStatementsOf nulls this pointer when the session ends, so the mutex of a destroyed
    // Session is not touched.
    if (stmt->session) {
      std::lock_guard<std::recursive_mutex> lock(stmt->session->Mutex());
      stmt->CloseCursor();
    }
  }
  if (h->type == OCI_HTYPE_DESCRIBE) ReleaseDescription(*static_cast<DescribeHandle*>(h));
  if (h->type == OCI_DTYPE_PARAM) {
    // An explicitly freed implicit descriptor leaves its statement's list.
    // Other threads allocate and free handles of the environment meanwhile.
    std::lock_guard<std::mutex> lock(h->env->mutex);
    // A descriptor has no pointer back to its statement, so every statement of the environment is
    // searched.
    for (Handle* c : h->env->children)
      if (c->type == OCI_HTYPE_STMT) {
        auto& list = static_cast<StmtHandle*>(c)->params;
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
      }
  }
  if (h->type == OCI_HTYPE_SESSION) {
    // No service context keeps pointing at it: OCIBreak follows that pointer.
    std::lock_guard<std::mutex> lock(h->env->mutex);
    for (Handle* c : h->env->children)
      if (c->type == OCI_HTYPE_SVCCTX && static_cast<SvcCtxHandle*>(c)->session == h)
        static_cast<SvcCtxHandle*>(c)->session = nullptr;
  }
  if (h->type == OCI_HTYPE_SVCCTX) {
    // nothing owned: server and session handles are freed by the caller
  }
  // Leaves the registry before the memory goes, so a later lookup of this address fails instead of
  // finding a dying handle.
  UnregisterHandle(h);
  EnvHandle* env = h->env;
  {
    std::lock_guard<std::mutex> lock(env->mutex);
    auto& c = env->children;
    c.erase(std::remove(c.begin(), c.end(), h), c.end());
  }
  // Must stay outside the lock: ~SessionHandle locks env->mutex again through CloseStatementsOf.
  delete h;
}

void FreeEnvironment(EnvHandle* env) {
  // Statements first (they use sessions), then the rest.
  while (true) {
    // One handle is picked per pass and the scan starts afresh, since a single FreeHandle can
    // remove several children: a statement with two binds takes three entries away. The lock is
    // dropped before the call because FreeHandle takes it itself.
    Handle* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(env->mutex);
      for (Handle* c : env->children)
        if (c->type == OCI_HTYPE_STMT) {
          next = c;
          break;
        }
      if (!next && !env->children.empty()) next = env->children.front();
    }
    if (!next) break;
    FreeHandle(next);
  }
  UnregisterHandle(env);
  delete env;
}

// The statements stay allocated, merely detached from the session. The caller must not hold
// env->mutex.
void CloseStatementsOf(EnvHandle* env, Session* session) {
  std::lock_guard<std::mutex> lock(env->mutex);
  for (Handle* c : env->children)
    if (c->type == OCI_HTYPE_STMT) {
      auto* stmt = static_cast<StmtHandle*>(c);
      if (stmt->session == session) {
        stmt->CloseCursor();
        stmt->session = nullptr;
        // The cached translation is tied to a Session by address, and a later Session could be
        // given the same one.
        stmt->translatedFor = nullptr;
        stmt->executed = false;
      }
    }
}

void ReleaseDescription(DescribeHandle& describe) {
  std::vector<ParamHandle*> owned;
  // Emptying the list and `top` first leaves no pointer to a freed descriptor, and a second call
  // finds nothing to do.
  owned.swap(describe.params);
  describe.top = nullptr;
  for (ParamHandle* p : owned) FreeHandle(p);
}

// Unlike CloseStatementsOf, this keeps each statement's `session` pointer and `executed` flag.
void AbandonStatementsOf(EnvHandle* env, Session* session, sb4 code) {
  std::lock_guard<std::mutex> lock(env->mutex);
  for (Handle* c : env->children)
    if (c->type == OCI_HTYPE_STMT) {
      auto* stmt = static_cast<StmtHandle*>(c);
      if (stmt->session != session) continue;
      stmt->CloseCursor();
      stmt->scrollRows.clear();
      // Only an executed query has fetches to fail; an executed UPDATE, for example, gets no code.
      if (stmt->executed && stmt->isQuery) stmt->lostCursorCode = code;
    }
}

}  // namespace ocisub
