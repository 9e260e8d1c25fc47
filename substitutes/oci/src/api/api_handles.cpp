// Exported: environments, handles, descriptors, attributes, parameters and
// error records.
#include <cstring>

#include "api/api_internal.h"
#include "objects/objbind.h"
#include "api/rowidimage.h"
#include "platform/oci/ociapi.h"
#include "database/session.h"
#include "statements/statement.h"

using namespace ocisub;

namespace {

// Implements the handle side of the OCI entry points: it creates environments, allocates and frees
// handles and descriptors under them, reads and writes attributes, hands out parameters and copies
// out error records. An incoming handle is resolved through LookupHandle or CheckHandle before it
// is used, and one of the wrong kind answers OCI_INVALID_HANDLE. Attribute and parameter calls run
// inside Guarded and raise numbered errors on the caller's error handle; allocating and freeing
// run inside Quiet, which has no error handle to report on. The environment comes first, as the
// allocation calls take it as parent. Extra user memory lives in one process-wide list, keyed by
// handle and guarded by its own mutex.
constexpr ub2 kCharsetUtf8 = 871, kCharsetAl32Utf8 = 873;

// Extra user memory of a handle, kept for its lifetime.
struct UserMemory {
  // Only compared as a key by DropUserMemory, not followed.
  Handle* owner;
  // A separate heap block, so the address given to the client stays put when the list grows or
  // closes a gap.
  std::unique_ptr<char[]> bytes;
};
// A function-local static is built on first use, by one thread only, so it is ready however early
// the first call comes.
std::mutex& UserMemoryMutex() {
  static std::mutex m;
  return m;
}
// Shared by the handles of all environments; hold UserMemoryMutex while touching it.
std::vector<UserMemory>& UserMemories() {
  static std::vector<UserMemory> list;
  return list;
}

// Gives a handle its zeroed extra block. A null usrmempp means no block is wanted, whatever the
// size, and a size of 0 answers a null pointer. If memory runs out this throws with *usrmempp
// still null, so callers run it inside Quiet.
void GiveUserMemory(Handle* h, size_t size, dvoid** usrmempp) {
  if (!usrmempp) return;
  *usrmempp = nullptr;
  if (size == 0) return;
  std::lock_guard<std::mutex> lock(UserMemoryMutex());
  UserMemories().push_back({h, std::make_unique<char[]>(size)});
  std::memset(UserMemories().back().bytes.get(), 0, size);
  *usrmempp = UserMemories().back().bytes.get();
}

// Must run before the handle itself is freed: once its address is released, a new handle could get
// the same address, and its block would be dropped instead.
void DropUserMemory(Handle* h) {
  std::lock_guard<std::mutex> lock(UserMemoryMutex());
  auto& list = UserMemories();
  // The index moves only when nothing was erased, as erasing shifts the next entry into place i.
  // With owners A, A, B, dropping A erases twice at 0, then B moves i to 1 and the loop ends.
  for (size_t i = 0; i < list.size();)
    if (list[i].owner == h) list.erase(list.begin() + static_cast<long>(i));
    else ++i;
}

// Shared by OCIEnvCreate, OCIEnvNlsCreate and OCIEnvInit. *envp is cleared first and filled only
// once every step has worked, so a caller sees either a complete environment or null.
sword NewEnvironment(OCIEnv** envp, ub4 mode, size_t xtramem, dvoid** usrmempp) {
  if (!envp) return OCI_ERROR;
  *envp = nullptr;
  return Quiet([&] {
    // Nothing of a failed attempt stays behind.
    auto env = std::make_unique<EnvHandle>();
    // Kept as given; OCIAttrGet later answers OCI_ATTR_OBJECT from its OCI_OBJECT bit.
    env->mode = mode;
    RegisterHandle(env.get());
    try {
      GiveUserMemory(env.get(), xtramem, usrmempp);
    } catch (...) {
      // The unique_ptr deletes the environment as the exception leaves, so it has to come off the
      // register first, or the register would keep a pointer to freed memory.
      UnregisterHandle(env.get());
      throw;  // Quiet answers OCI_ERROR
    }
    *envp = reinterpret_cast<OCIEnv*>(env.release());
    return OCI_SUCCESS;
  });
}

// Hands out a pointer into the string itself, not a copy. It holds until that string is changed or
// its handle is freed, so pass only strings stored in a handle, not temporaries. The size leaves
// out the terminating zero.
void CopyText(const std::string& text, dvoid* attributep, ub4* sizep) {
  *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(text.c_str());
  if (sizep) *sizep = static_cast<ub4>(text.size());
}

// Callers name T outright because it fixes how many bytes are written to the client's variable: a
// plain 0 would be taken as an int and write four bytes where a ub1 is expected. memcpy spares any
// demand on the alignment of attributep.
template <class T>
void Store(dvoid* attributep, ub4* sizep, T value) {
  std::memcpy(attributep, &value, sizeof value);
  if (sizep) *sizep = sizeof value;
}

// A size of 0 means the text ends at its zero byte; otherwise exactly size bytes are taken.
// "scott" with size 3 gives "sco", with size 0 "scott". A null pointer gives an empty string,
// which clears the attribute.
std::string TextArgument(const dvoid* attributep, ub4 size) {
  if (!attributep) return {};
  const char* p = static_cast<const char*>(attributep);
  return size == 0 ? std::string(p) : std::string(p, size);
}

// OCIHandleAlloc accepts these three types, but OCIAttrGet and OCIAttrSet raise an unsupported
// error for them.
bool IsDirectPathHandle(ub4 type) {
  return type == OCI_HTYPE_DIRPATH_CTX || type == OCI_HTYPE_DIRPATH_COLUMN_ARRAY || type == OCI_HTYPE_DIRPATH_STREAM;
}

// Attributes of a parameter descriptor; false for one its kind has not.
bool ParamAttribute(const ParamHandle& p, ub4 attrtype, dvoid* attributep, ub4* sizep) {
  // Parameters that describe an object type are answered wholly by TypeParamAttribute; none of the
  // cases below apply to them.
  if (p.objType) return TypeParamAttribute(p, attrtype, attributep, sizep);
  const ColumnDesc& c = p.column;
  const OraType& t = c.type;
  bool column = p.ptype == OCI_PTYPE_COL, argument = p.ptype == OCI_PTYPE_ARG;
  // Object covers what is neither column, argument nor list; unit and relation are narrower groups
  // within it. The blocks below are tried in turn, and an attribute that none of them takes falls
  // through to the final false, which OCIAttrGet turns into error 24315.
  bool object = p.ptype != OCI_PTYPE_COL && p.ptype != OCI_PTYPE_ARG && p.ptype != OCI_PTYPE_LIST;
  bool unit = p.ptype == OCI_PTYPE_PROC || p.ptype == OCI_PTYPE_FUNC || p.ptype == OCI_PTYPE_PKG;
  bool relation = p.ptype == OCI_PTYPE_TABLE || p.ptype == OCI_PTYPE_VIEW;
  switch (attrtype) {
    case OCI_ATTR_PTYPE:
      Store<ub1>(attributep, sizep, p.ptype);
      return true;
    case OCI_ATTR_NAME:
      CopyText(c.name, attributep, sizep);
      return true;
    case OCI_ATTR_POSITION:
      // The width depends on the kind: two bytes for an argument, four for the others. Writing
      // four for an argument would run over the client's ub2.
      if (argument) Store<ub2>(attributep, sizep, static_cast<ub2>(p.position));
      else Store<ub4>(attributep, sizep, p.position);
      return true;
  }
  if (column || argument) {
    switch (attrtype) {
      case OCI_ATTR_DATA_TYPE:
        // A REF is described by its external code, as a type's REF
        // attribute is: clients choose their define by it.
        Store<ub2>(attributep, sizep, t.IsRef() ? static_cast<ub2>(SQLT_REF) : static_cast<ub2>(t.code));
        return true;
      case OCI_ATTR_DATA_SIZE: {
        // NUMBER and DATE report their fixed internal maximum, 22 and 7 bytes, whatever their
        // declared precision; other types report their own size, so a VARCHAR2(100) held with size
        // 100 gives 100.
        int size = t.IsNumber() ? 22 : t.IsDate() ? 7 : t.size;
        Store<ub2>(attributep, sizep, static_cast<ub2>(size));
        return true;
      }
      case OCI_ATTR_PRECISION: {
        // An argument's precision is one byte, a column's two; an
        // interval's is its leading precision.
        int precision = t.IsNumber() || t.IsInterval() ? t.precision : 0;
        if (argument) Store<ub1>(attributep, sizep, static_cast<ub1>(precision));
        else Store<sb2>(attributep, sizep, static_cast<sb2>(precision));
        return true;
      }
      case OCI_ATTR_SCALE:
        // A time stamp's or interval's is its fractional precision.
        Store<sb1>(attributep, sizep, static_cast<sb1>(t.IsNumber() || t.IsTimestamp() || t.IsInterval() ? t.scale : 0));
        return true;
      case OCI_ATTR_TYPE_NAME:
        // The name in the column description wins; the parameter's own typeName is used only when
        // that is empty.
        CopyText(c.typeName.empty() ? p.typeName : c.typeName, attributep, sizep);
        return true;
      case OCI_ATTR_SCHEMA_NAME:
        CopyText(c.typeOwner, attributep, sizep);
        return true;
      case OCI_ATTR_CHAR_USED:
        // Answers 0, byte length semantics, for every column and argument.
        Store<ub1>(attributep, sizep, 0);
        return true;
      case OCI_ATTR_CHARSET_FORM:
        Store<ub1>(attributep, sizep, static_cast<ub1>(t.CharsetForm()));
        return true;
      case OCI_ATTR_CHAR_SIZE:
        // Only strings have a character size, and it is the same number as their size; other types
        // give 0.
        Store<ub2>(attributep, sizep, static_cast<ub2>(t.IsString() ? t.size : 0));
        return true;
      case OCI_ATTR_FSPRECISION:
        // The scale field serves two purposes: for a NUMBER it counts decimal digits, so it is
        // passed on here only for time stamps and intervals. A NUMBER(10,2) answers 0, not 2.
        Store<ub1>(attributep, sizep, static_cast<ub1>(t.IsTimestamp() || t.IsInterval() ? t.scale : 0));
        return true;
      case OCI_ATTR_LFPRECISION:
        Store<ub1>(attributep, sizep, static_cast<ub1>(t.IsInterval() ? t.precision : 0));
        return true;
    }
  }
  if (column) {
    switch (attrtype) {
      case OCI_ATTR_DISP_SIZE:
        // A display width in characters, not a storage size: a NUMBER that reports 22 under
        // OCI_ATTR_DATA_SIZE reports 40 here.
        Store<ub2>(attributep, sizep, static_cast<ub2>(t.IsNumber() ? 40 : t.IsDate() ? 9 : t.size));
        return true;
      case OCI_ATTR_IS_NULL:
        Store<ub1>(attributep, sizep, c.nullable ? 1 : 0);
        return true;
    }
  }
  if (argument) {
    switch (attrtype) {
      case OCI_ATTR_IOMODE:
        Store<ub4>(attributep, sizep, p.ioMode);
        return true;
      case OCI_ATTR_HAS_DEFAULT:
        Store<ub1>(attributep, sizep, p.hasDefault ? 1 : 0);
        return true;
      case OCI_ATTR_LEVEL:
        Store<ub2>(attributep, sizep, 0);
        return true;
      case OCI_ATTR_RADIX:
        // Numbers are counted in decimal digits; for other types a radix has no meaning and is 0.
        Store<ub1>(attributep, sizep, t.IsNumber() ? 10 : 0);
        return true;
      case OCI_ATTR_TYPECODE:
        Store<ub2>(attributep, sizep, p.typeCode);
        return true;
    }
  }
  if (p.ptype == OCI_PTYPE_LIST && attrtype == OCI_ATTR_NUM_PARAMS) {
    // In a list that starts at zero, element 0 is reachable but not counted. Four elements give 3,
    // and OCIParamGet takes positions 0 to 3; without fromZero they give 4, at positions 1 to 4.
    // The test for an empty list keeps the unsigned subtraction from wrapping round.
    size_t n = p.elements.size() - (p.fromZero && !p.elements.empty() ? 1 : 0);
    Store<ub2>(attributep, sizep, static_cast<ub2>(n));
    return true;
  }
  if (object) {
    switch (attrtype) {
      case OCI_ATTR_OBJ_NAME:
        CopyText(p.objectName, attributep, sizep);
        return true;
      case OCI_ATTR_OBJ_SCHEMA:
        CopyText(p.objectSchema, attributep, sizep);
        return true;
      case OCI_ATTR_OBJ_ID:
      case OCI_ATTR_OBJID:
        Store<ub4>(attributep, sizep, p.objectId);
        return true;
    }
  }
  if (relation) {
    switch (attrtype) {
      case OCI_ATTR_NUM_COLS:
        // A relation without a column list counts as having no columns, while
        // OCI_ATTR_LIST_COLUMNS then answers a null pointer.
        Store<ub2>(attributep, sizep, static_cast<ub2>(p.list ? p.list->elements.size() : 0));
        return true;
      case OCI_ATTR_LIST_COLUMNS:
        // The list parameter itself, not a copy: the client passes it to OCIParamGet to reach each
        // column.
        Store<void*>(attributep, sizep, p.list);
        return true;
      case OCI_ATTR_IS_TEMPORARY:
      case OCI_ATTR_IS_TYPED:
      case OCI_ATTR_CLUSTERED:
      case OCI_ATTR_PARTITIONED:
      case OCI_ATTR_INDEX_ONLY:
        Store<ub1>(attributep, sizep, 0);
        return true;
    }
  }
  if (unit) {
    switch (attrtype) {
      case OCI_ATTR_LIST_ARGUMENTS:
        // A package has subprograms but no arguments of its own, and a procedure or function the
        // reverse. Asking for the wrong list answers false, hence an error, rather than a list of
        // the wrong kind.
        if (p.ptype == OCI_PTYPE_PKG) return false;
        Store<void*>(attributep, sizep, p.list);
        return true;
      case OCI_ATTR_LIST_SUBPROGRAMS:
        if (p.ptype != OCI_PTYPE_PKG) return false;
        Store<void*>(attributep, sizep, p.list);
        return true;
      case OCI_ATTR_IS_INVOKER_RIGHTS:
        Store<ub1>(attributep, sizep, p.invokerRights ? 1 : 0);
        return true;
      case OCI_ATTR_OVERLOAD_ID:
        Store<ub2>(attributep, sizep, p.overloadId);
        return true;
    }
  }
  if (p.ptype == OCI_PTYPE_SEQ) {
    // Picks the stored number that the attribute asks for. Any other attribute leaves null and
    // goes on to the OCI_ATTR_ORDER test below.
    const OCINumber* number = attrtype == OCI_ATTR_MIN     ? &p.sequenceMin
                              : attrtype == OCI_ATTR_MAX   ? &p.sequenceMax
                              : attrtype == OCI_ATTR_INCR  ? &p.sequenceIncrement
                              : attrtype == OCI_ATTR_CACHE ? &p.sequenceCache
                              : attrtype == OCI_ATTR_HW_MARK ? &p.sequenceHighWater
                                                           : nullptr;
    if (number) {
      // The client gets the address of the number's bytes inside the parameter, so it must read or
      // copy them while the parameter still exists.
      Store<const ub1*>(attributep, sizep, number->OCINumberPart);
      return true;
    }
    if (attrtype == OCI_ATTR_ORDER) {
      Store<ub1>(attributep, sizep, p.sequenceOrdered ? 1 : 0);
      return true;
    }
  }
  return false;
}

// Used by both OCIDescriptorAlloc and OCIDescriptorFree, so what one hands out the other takes
// back. A type added here is accepted by both at once.
bool IsDateTimeDescriptor(ub4 type) {
  return type == OCI_DTYPE_TIMESTAMP || type == OCI_DTYPE_TIMESTAMP_TZ || type == OCI_DTYPE_TIMESTAMP_LTZ ||
         type == OCI_DTYPE_INTERVAL_YM || type == OCI_DTYPE_INTERVAL_DS;
}

}  // namespace

extern "C" {

// The context and the three memory callbacks are unnamed because they are ignored: a client's
// allocator is not called for this environment.
OCIAPI sword OCIEnvCreate(OCIEnv** envhpp, ub4 mode, dvoid*, dvoid* (*)(dvoid*, size_t),
                          dvoid* (*)(dvoid*, dvoid*, size_t), void (*)(dvoid*, dvoid*), size_t xtramem_sz,
                          dvoid** usrmempp) {
  return NewEnvironment(envhpp, mode, xtramem_sz, usrmempp);
}

// An environment whose texts are in `charset` (0: the default). Text moves
// as UTF-8 here, so the UTF-8 sets and the default are what it takes.
OCIAPI sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, dvoid*, dvoid* (*)(dvoid*, size_t),
                             dvoid* (*)(dvoid*, dvoid*, size_t), void (*)(dvoid*, dvoid*), size_t xtramem_sz,
                             dvoid** usrmempp, ub2 charset, ub2 ncharset) {
  // Both sets must pass, and 0 counts as supported: 873 with 0 is accepted, 873 with 1 is refused.
  // There is no error handle yet, so a refusal is a plain OCI_ERROR with *envhpp cleared.
  auto supported = [](ub2 id) { return id == 0 || id == kCharsetUtf8 || id == kCharsetAl32Utf8; };
  if (!supported(charset) || !supported(ncharset)) {
    if (envhpp) *envhpp = nullptr;
    return OCI_ERROR;
  }
  return NewEnvironment(envhpp, mode, xtramem_sz, usrmempp);
}

// Nothing is kept from this call, not even the mode; an environment's mode is the one given to the
// call that creates it.
OCIAPI sword OCIInitialize(ub4, dvoid*, dvoid* (*)(dvoid*, size_t), dvoid* (*)(dvoid*, dvoid*, size_t),
                           void (*)(dvoid*, dvoid*)) {
  return OCI_SUCCESS;
}

// Does the same as OCIEnvCreate, for clients that use the older pair of calls; OCIInitialize need
// not have run.
OCIAPI sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem_sz, dvoid** usrmempp) {
  return NewEnvironment(envp, mode, xtramem_sz, usrmempp);
}

OCIAPI sword OCIHandleAlloc(const dvoid* parenth, dvoid** hndlpp, ub4 type, size_t xtramem_sz, dvoid** usrmempp) {
  if (!hndlpp) return OCI_ERROR;
  *hndlpp = nullptr;
  EnvHandle* env = CheckHandle<EnvHandle>(parenth, OCI_HTYPE_ENV);
  if (!env) return OCI_INVALID_HANDLE;
  // The types a client may allocate itself. Environments come from NewEnvironment, and descriptor
  // types go through OCIDescriptorAlloc; bind and define handles are refused too.
  switch (type) {
    case OCI_HTYPE_ERROR:
    case OCI_HTYPE_SVCCTX:
    case OCI_HTYPE_STMT:
    case OCI_HTYPE_DESCRIBE:
    case OCI_HTYPE_SERVER:
    case OCI_HTYPE_SESSION:
    case OCI_HTYPE_TRANS:
    case OCI_HTYPE_CPOOL:
    case OCI_HTYPE_SPOOL:
    case OCI_HTYPE_DIRPATH_CTX:
    case OCI_HTYPE_DIRPATH_COLUMN_ARRAY:
    case OCI_HTYPE_DIRPATH_STREAM:
      break;
    default:
      return OCI_ERROR;
  }
  return Quiet([&] {
    Handle* h = AllocateHandle(env, type);
    GiveUserMemory(h, xtramem_sz, usrmempp);
    *hndlpp = h;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIHandleFree(dvoid* hndlp, ub4 type) {
  Handle* h = LookupHandle(hndlp);
  // The type given must match the handle's own. Bind and define handles are not for the client to
  // free, and the descriptor types, numbered from OCI_DTYPE_LOB up, belong to OCIDescriptorFree.
  if (!h || h->type != type || type == OCI_HTYPE_BIND || type == OCI_HTYPE_DEFINE || type >= OCI_DTYPE_LOB)
    return OCI_INVALID_HANDLE;
  return Quiet([&] {
    // User memory is keyed by handle, so dropping only the environment's own block would leave
    // those of its children in the list. They have to be gathered before FreeHandle, while the
    // child list can still be read.
    if (type == OCI_HTYPE_ENV) {
      EnvHandle* env = static_cast<EnvHandle*>(h);
      std::vector<Handle*> all;
      {
        // The list is copied so that the environment's mutex is released before DropUserMemory
        // takes the other one; the two are not held together here.
        std::lock_guard<std::mutex> lock(env->mutex);
        all = env->children;
      }
      for (Handle* c : all) DropUserMemory(c);
    }
    DropUserMemory(h);
    FreeHandle(h);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDescriptorAlloc(const dvoid* parenth, dvoid** descpp, ub4 type, size_t xtramem_sz,
                                dvoid** usrmempp) {
  if (!descpp) return OCI_ERROR;
  *descpp = nullptr;
  EnvHandle* env = CheckHandle<EnvHandle>(parenth, OCI_HTYPE_ENV);
  if (!env) return OCI_INVALID_HANDLE;
  // Parameters are missing on purpose: a client gets them from OCIParamGet or a describe, not by
  // allocating them. OCIDescriptorFree does accept them.
  if (type != OCI_DTYPE_ROWID && type != OCI_DTYPE_LOB && type != OCI_DTYPE_FILE && type != OCI_DTYPE_XMLSTREAM &&
      !IsDateTimeDescriptor(type))
    return OCI_ERROR;
  return Quiet([&] {
    Handle* h = AllocateHandle(env, type);
    GiveUserMemory(h, xtramem_sz, usrmempp);
    *descpp = h;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDescriptorFree(dvoid* descp, ub4 type) {
  Handle* h = LookupHandle(descp);
  if (!h || h->type != type ||
      (type != OCI_DTYPE_ROWID && type != OCI_DTYPE_PARAM && type != OCI_DTYPE_LOB && type != OCI_DTYPE_FILE &&
       type != OCI_DTYPE_XMLSTREAM &&
       !IsDateTimeDescriptor(type)))
    return OCI_INVALID_HANDLE;
  // The parameters of a describe belong to its handle, which frees them.
  if (type == OCI_DTYPE_PARAM && static_cast<ParamHandle*>(h)->described) return OCI_SUCCESS;
  return Quiet([&] {
    DropUserMemory(h);
    FreeHandle(h);
    return OCI_SUCCESS;
  });
}

// Checks the handle, then switches on its type. A case that knows the attribute stores the value
// and returns; one that does not breaks out to the raise at the end.
OCIAPI sword OCIAttrGet(const dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4* sizep, ub4 attrtype,
                        OCIError* errhp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    Handle* h = LookupHandle(trgthndlp);
    if (!h || h->type != trghndltyp) return OCI_INVALID_HANDLE;
    if (IsDirectPathHandle(trghndltyp)) RaiseUnsupported("direct path loads");
    if (!attributep) Raise(1084);
    // Parameters are left out because attribute numbers are reused between handle kinds:
    // OCI_ATTR_ENV has the same number as OCI_ATTR_PRECISION. Without this test, asking a column
    // for its precision would write a pointer into the client's two-byte variable.
    if (attrtype == OCI_ATTR_ENV && trghndltyp != OCI_DTYPE_PARAM) {
      Store<void*>(attributep, sizep, h->env);
      return OCI_SUCCESS;
    }
    switch (trghndltyp) {
      case OCI_HTYPE_ENV:
        if (attrtype == OCI_ATTR_OBJECT) {
          Store<boolean>(attributep, sizep, (static_cast<EnvHandle*>(h)->mode & OCI_OBJECT) != 0);
          return OCI_SUCCESS;
        }
        break;
      case OCI_HTYPE_SVCCTX: {
        auto* svc = static_cast<SvcCtxHandle*>(h);
        if (attrtype == OCI_ATTR_SERVER) {
          Store<void*>(attributep, sizep, svc->server);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_SESSION) {
          Store<void*>(attributep, sizep, svc->session);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_STMTCACHESIZE) {
          Store<ub4>(attributep, sizep, svc->stmtCacheSize);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_TRANS) {
          // Checked again before it is handed out, so a transaction handle that is no longer
          // registered reads as null instead of as a stale pointer.
          Store<void*>(attributep, sizep, CheckHandle<TransHandle>(svc->trans, OCI_HTYPE_TRANS));
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_HTYPE_SERVER: {
        auto* srv = static_cast<ServerHandle*>(h);
        if (attrtype == OCI_ATTR_SERVER_STATUS) {
          // Up needs both an attached database and a connection not marked lost; failing either
          // answers not connected.
          bool up = srv->database && !IsConnectionLost(*srv);
          Store<ub4>(attributep, sizep, up ? OCI_SERVER_NORMAL : OCI_SERVER_NOT_CONNECTED);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_INTERNAL_NAME) {
          CopyText(srv->internalName, attributep, sizep);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_EXTERNAL_NAME) {
          CopyText(srv->externalName, attributep, sizep);
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_HTYPE_SESSION: {
        auto* ses = static_cast<SessionHandle*>(h);
        // The user name can be read back; the password, which OCIAttrSet takes, cannot.
        if (attrtype == OCI_ATTR_USERNAME) {
          CopyText(ses->user, attributep, sizep);
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_HTYPE_SPOOL: {
        auto* pool = static_cast<SessionPoolHandle*>(h);
        // The pool's counts are shared between threads, so they are read under the environment's
        // mutex, the same one OCIAttrSet takes to change the pool.
        std::lock_guard<std::mutex> lock(pool->env->mutex);
        switch (attrtype) {
          case OCI_ATTR_SPOOL_GETMODE: Store<ub1>(attributep, sizep, pool->getMode); return OCI_SUCCESS;
          case OCI_ATTR_SPOOL_TIMEOUT: Store<ub4>(attributep, sizep, pool->timeout); return OCI_SUCCESS;
          case OCI_ATTR_SPOOL_BUSY_COUNT: Store<ub4>(attributep, sizep, pool->busy); return OCI_SUCCESS;
          case OCI_ATTR_SPOOL_OPEN_COUNT:
            // Open sessions are those in use plus those waiting: 3 busy and 2 idle give 5. Both
            // are read under the one lock, so a session moving between them under that lock is not
            // counted twice.
            Store<ub4>(attributep, sizep, pool->busy + static_cast<ub4>(pool->idle.size()));
            return OCI_SUCCESS;
          case OCI_ATTR_SPOOL_MIN: Store<ub4>(attributep, sizep, pool->min); return OCI_SUCCESS;
          case OCI_ATTR_SPOOL_MAX: Store<ub4>(attributep, sizep, pool->max); return OCI_SUCCESS;
          case OCI_ATTR_SPOOL_INCR: Store<ub4>(attributep, sizep, pool->increment); return OCI_SUCCESS;
          default: break;
        }
        break;
      }
      case OCI_HTYPE_DESCRIBE:
        if (attrtype == OCI_ATTR_PARAM) {
          // The root of what OCIDescribeAny built, from which the client reaches the lists.
          Store<void*>(attributep, sizep, static_cast<DescribeHandle*>(h)->top);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_DESC_PUBLIC) {
          Store<boolean>(attributep, sizep, static_cast<DescribeHandle*>(h)->descPublic);
          return OCI_SUCCESS;
        }
        break;
      case OCI_HTYPE_STMT: {
        auto* st = static_cast<StmtHandle*>(h);
        switch (attrtype) {
          case OCI_ATTR_STMT_TYPE:
            Store<ub2>(attributep, sizep, st->stmtType);
            return OCI_SUCCESS;
          case OCI_ATTR_ROW_COUNT:
            Store<ub4>(attributep, sizep, st->rowCount);
            return OCI_SUCCESS;
          // On a statement this is the same number as OCI_ATTR_ROW_COUNT; a bind handle keeps a
          // count of its own, answered further down.
          case OCI_ATTR_ROWS_RETURNED:
            Store<ub4>(attributep, sizep, st->rowCount);
            return OCI_SUCCESS;
          case OCI_ATTR_ROWS_FETCHED:
            Store<ub4>(attributep, sizep, st->rowsFetched);
            return OCI_SUCCESS;
          case OCI_ATTR_NUM_DML_ERRORS:
            Store<ub4>(attributep, sizep, static_cast<ub4>(st->batchErrors.size()));
            return OCI_SUCCESS;
          case OCI_ATTR_SQLFNCODE:
            Store<ub2>(attributep, sizep, st->sqlFunctionCode);
            return OCI_SUCCESS;
          case OCI_ATTR_PARAM_COUNT:
            // Answers 0 until the statement has been described, in step with OCIParamGet, which
            // refuses columns until then.
            Store<ub4>(attributep, sizep, static_cast<ub4>(st->described ? st->columns.size() : 0));
            return OCI_SUCCESS;
          case OCI_ATTR_PARSE_ERROR_OFFSET:
            Store<ub2>(attributep, sizep, st->parseErrorOffset);
            return OCI_SUCCESS;
          case OCI_ATTR_PREFETCH_ROWS:
          case OCI_ATTR_PREFETCH_MEMORY:
            // OCIAttrSet accepts prefetch values without keeping them, so 0 is read back whatever
            // was set.
            Store<ub4>(attributep, sizep, 0);
            return OCI_SUCCESS;
          case OCI_ATTR_CURRENT_POSITION:
            // A scrollable cursor can move backwards, so its position is kept apart; for a
            // forward-only one the row count is the position.
            Store<ub4>(attributep, sizep, static_cast<ub4>(st->scrollable ? st->scrollPosition : st->rowCount));
            return OCI_SUCCESS;
          case OCI_ATTR_ROWID: {
            // Unlike the other attributes, attributep is here a ROWID descriptor that the client
            // allocated, not the address of a variable. It is filled in place, and sizep is left
            // alone.
            RowidHandle* rowid = CheckHandle<RowidHandle>(attributep, OCI_DTYPE_ROWID);
            if (!rowid) return OCI_INVALID_HANDLE;
            // With no row id to give, the descriptor keeps whatever it held before.
            if (!st->hasRowid) return OCI_NO_DATA;
            rowid->valid = true;
            rowid->objectId = st->rowidObject;
            rowid->rowid = st->rowidValue;
            // The image is built from the object id and row id, so it must follow the lines that
            // set them.
            FillRowidImage(ClientGeneration(), rowid->objectId, rowid->rowid, &rowid->image);
            return OCI_SUCCESS;
          }
        }
        break;
      }
      case OCI_HTYPE_BIND:
        if (attrtype == OCI_ATTR_ROWS_RETURNED) {
          Store<ub4>(attributep, sizep, static_cast<BindHandle*>(h)->rowsReturned);
          return OCI_SUCCESS;
        }
        break;
      case OCI_HTYPE_ERROR:
        if (attrtype == OCI_ATTR_DML_ROW_OFFSET) {
          // Set by OCIParamGet on the error handles it makes for failed rows of an array DML.
          Store<ub4>(attributep, sizep, static_cast<ErrorHandle*>(h)->rowOffset);
          return OCI_SUCCESS;
        }
        break;
      case OCI_DTYPE_PARAM:
        if (attrtype == OCI_ATTR_DESC_PUBLIC) {
          Store<boolean>(attributep, sizep, static_cast<ParamHandle*>(h)->descPublic);
          return OCI_SUCCESS;
        }
        if (ParamAttribute(*static_cast<ParamHandle*>(h), attrtype, attributep, sizep)) return OCI_SUCCESS;
        break;
    }
    // Reached by every break above: the handle is valid but its type has no such attribute.
    Raise(24315);
  });
}

// Mirrors OCIAttrGet: the type selects the case, and an attribute the case does not know ends in
// the raise at the bottom. Some attributes are accepted without effect, so that clients which set
// them by habit go on working.
OCIAPI sword OCIAttrSet(dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4 size, ub4 attrtype,
                        OCIError* errhp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    Handle* h = LookupHandle(trgthndlp);
    if (!h || h->type != trghndltyp) return OCI_INVALID_HANDLE;
    if (IsDirectPathHandle(trghndltyp)) RaiseUnsupported("direct path loads");
    switch (trghndltyp) {
      case OCI_HTYPE_SVCCTX: {
        auto* svc = static_cast<SvcCtxHandle*>(h);
        if (attrtype == OCI_ATTR_SERVER) {
          // A null attributep detaches the server. Anything else must be a server handle; if it is
          // not, the call fails and the old setting stays. The session and transaction below
          // follow the same rule.
          ServerHandle* srv = attributep ? CheckHandle<ServerHandle>(attributep, OCI_HTYPE_SERVER) : nullptr;
          if (attributep && !srv) return OCI_INVALID_HANDLE;
          svc->server = srv;
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_SESSION) {
          SessionHandle* ses = attributep ? CheckHandle<SessionHandle>(attributep, OCI_HTYPE_SESSION) : nullptr;
          if (attributep && !ses) return OCI_INVALID_HANDLE;
          std::lock_guard<std::mutex> lock(svc->env->mutex);  // OCIBreak reads it from other threads
          svc->session = ses;
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_TRANS) {
          TransHandle* trans = attributep ? CheckHandle<TransHandle>(attributep, OCI_HTYPE_TRANS) : nullptr;
          if (attributep && !trans) return OCI_INVALID_HANDLE;
          svc->trans = trans;
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_CHARSET_ID) return OCI_SUCCESS;
        if (attrtype == OCI_ATTR_STMTCACHESIZE) {
          if (!attributep) Raise(1084);
          svc->stmtCacheSize = *static_cast<ub4*>(attributep);
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_HTYPE_SERVER: {
        auto* srv = static_cast<ServerHandle*>(h);
        if (attrtype == OCI_ATTR_INTERNAL_NAME) {
          srv->internalName = TextArgument(attributep, size);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_EXTERNAL_NAME) {
          srv->externalName = TextArgument(attributep, size);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_FOCBK) {
          if (!attributep) Raise(1084);
          // The callback structure is replaced under the fault mutex, so code holding that mutex
          // does not see it half written. It is copied, so the client's own structure need not
          // outlive the call.
          std::lock_guard<std::mutex> lock(srv->fault.mutex);
          std::memcpy(&srv->failover, attributep, sizeof srv->failover);
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_HTYPE_SESSION: {
        auto* ses = static_cast<SessionHandle*>(h);
        if (attrtype == OCI_ATTR_USERNAME) {
          ses->user = TextArgument(attributep, size);
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_PASSWORD) {
          ses->password = TextArgument(attributep, size);
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_DTYPE_LOB:
        if (attrtype == OCI_ATTR_LOBEMPTY) {
          // An empty LOB to bind; no value of its own yet.
          auto* lob = static_cast<LobHandle*>(h);
          *lob = LobHandle(lob->type, lob->env);
          // Has to follow the assignment above, which resets the whole handle and would overwrite
          // the state.
          lob->state = LobHandle::State::Empty;
          return OCI_SUCCESS;
        }
        break;
      case OCI_HTYPE_STMT:
        // Prefetching is a round-trip saving of a networked client; every
        // fetch here is local, so the values are accepted and not used.
        if (attrtype == OCI_ATTR_PREFETCH_ROWS || attrtype == OCI_ATTR_PREFETCH_MEMORY) return OCI_SUCCESS;
        break;
      case OCI_HTYPE_BIND:
      case OCI_HTYPE_DEFINE: {
        if (attrtype == OCI_ATTR_CHARSET_ID) {
          if (!attributep) Raise(1084);
          ub2 id;
          // Copied by bytes, so the client's variable need not be aligned.
          std::memcpy(&id, attributep, sizeof id);
          // Checked before anything is stored, so an unknown id leaves the handle's character set
          // as it was.
          if (!IsKnownCharset(id)) throw OraError(12715, "ORA-12715: invalid character set specified");
          if (trghndltyp == OCI_HTYPE_BIND) static_cast<BindHandle*>(h)->charsetId = id;
          else static_cast<DefineHandle*>(h)->charsetId = id;
          return OCI_SUCCESS;
        }
        // Accepted but not stored; only the character set id affects the handle.
        if (attrtype == OCI_ATTR_CHARSET_FORM || attrtype == OCI_ATTR_MAXDATA_SIZE) return OCI_SUCCESS;
        break;
      }
      case OCI_DTYPE_PARAM:
        if (attrtype == OCI_ATTR_DESC_PUBLIC) {
          if (!attributep) Raise(1084);
          static_cast<ParamHandle*>(h)->descPublic = *static_cast<boolean*>(attributep) != 0;
          return OCI_SUCCESS;
        }
        break;
      case OCI_HTYPE_SPOOL: {
        auto* pool = static_cast<SessionPoolHandle*>(h);
        // Tested before the attribute is looked at, so a null value raises 1084 even for an
        // attribute the pool does not have.
        if (!attributep) Raise(1084);
        std::lock_guard<std::mutex> lock(pool->env->mutex);
        if (attrtype == OCI_ATTR_SPOOL_GETMODE) {
          ub1 getMode = *static_cast<ub1*>(attributep);
          // FORCEGET is the highest mode, and ub1 has no negative values, so one comparison covers
          // the range. The lock is released as the error is thrown, and the old mode stays.
          if (getMode > OCI_SPOOL_ATTRVAL_FORCEGET) Raise(24323);
          pool->getMode = getMode;
          return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_SPOOL_TIMEOUT) {
          std::memcpy(&pool->timeout, attributep, sizeof pool->timeout);
          return OCI_SUCCESS;
        }
        break;
      }
      case OCI_HTYPE_DESCRIBE:
        // Also names public synonyms; no public synonym is kept, so every
        // name is found as it is found without it.
        if (attrtype == OCI_ATTR_DESC_PUBLIC) {
          if (!attributep) Raise(1084);
          static_cast<DescribeHandle*>(h)->descPublic = *static_cast<boolean*>(attributep) != 0;
          return OCI_SUCCESS;
        }
        break;
    }
    Raise(24315);
  });
}

// Serves three sources, chosen by htype: an element of a described list, a failed row held by an
// error handle, or a result column of a statement. *parmdpp is cleared first, so a failed call
// leaves null there.
OCIAPI sword OCIParamGet(const dvoid* hndlp, ub4 htype, OCIError* errhp, dvoid** parmdpp, ub4 pos) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    if (!parmdpp) Raise(1084);
    *parmdpp = nullptr;
    if (htype == OCI_DTYPE_PARAM) {
      // An element of a described list.
      ParamHandle* list = CheckHandle<ParamHandle>(hndlp, OCI_DTYPE_PARAM);
      if (!list) return OCI_INVALID_HANDLE;
      if (list->ptype != OCI_PTYPE_LIST) Raise(24334);
      size_t first = list->fromZero ? 0 : 1;
      // Positions start at 0 or 1 depending on the list. Starting at 1, position 1 reads
      // elements[0] and position 0 is refused; starting at 0, position 0 reads elements[0]. The
      // lower bound is tested first because pos - first is unsigned and would wrap.
      if (pos < first || pos - first >= list->elements.size()) Raise(24334);
      *parmdpp = list->elements[pos - first];
      return OCI_SUCCESS;
    }
    if (htype == OCI_HTYPE_ERROR) {
      // A failed row of the last array DML in batch-error mode, from 0: an
      // error handle of its own that holds the row's error and offset.
      ErrorHandle* from = CheckHandle<ErrorHandle>(hndlp, OCI_HTYPE_ERROR);
      if (!from) return OCI_INVALID_HANDLE;
      BatchRowError row;
      // The row is fetched before a handle is allocated, so a position out of range creates
      // nothing.
      if (!from->BatchAt(pos, row)) Raise(24334);
      auto* rowErr = static_cast<ErrorHandle*>(AllocateHandle(from->env, OCI_HTYPE_ERROR));
      rowErr->Set(row.code, row.text);
      rowErr->rowOffset = row.row;
      *parmdpp = rowErr;
      return OCI_SUCCESS;
    }
    StmtHandle* st = htype == OCI_HTYPE_STMT ? CheckHandle<StmtHandle>(hndlp, OCI_HTYPE_STMT) : nullptr;
    if (!st) return OCI_INVALID_HANDLE;
    // Tested before the position, so a statement not yet described gets 24338 rather than a
    // complaint about the position.
    if (!st->described) Raise(24338);
    if (pos < 1 || pos > st->columns.size()) Raise(24334);
    // Each call makes a new parameter, even for the same column. The column description is
    // assigned into it, and the client may release it through OCIDescriptorFree.
    auto* param = static_cast<ParamHandle*>(AllocateHandle(st->env, OCI_DTYPE_PARAM));
    param->column = st->columns[pos - 1];
    param->position = pos;
    param->implicit = true;
    // Also recorded with the statement, so the statement knows which parameters were handed out
    // for it.
    st->params.push_back(param);
    *parmdpp = param;
    return OCI_SUCCESS;
  });
}

// Clients can step recordno up until OCI_NO_DATA comes back. On that answer *errcodep and sqlstate
// are left as they were.
OCIAPI sword OCIErrorGet(dvoid* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz,
                         ub4 type) {
  Handle* h = LookupHandle(hndlp);
  if (!h || h->type != type || (type != OCI_HTYPE_ERROR && type != OCI_HTYPE_ENV)) return OCI_INVALID_HANDLE;
  if (type != OCI_HTYPE_ERROR) return OCI_NO_DATA;  // failures are always reported on error handles here
  // Allocates nothing, so that it reports running out of memory too.
  sb4 code = 0;
  if (!static_cast<ErrorHandle*>(h)->Copy(recordno, code, bufp, bufsiz)) return OCI_NO_DATA;
  if (errcodep) *errcodep = code;
  // One general state for every error. Six bytes are the five characters and the terminating zero,
  // so the client's buffer must hold at least that many.
  if (sqlstate) std::memcpy(sqlstate, "HY000", 6);
  return OCI_SUCCESS;
}

}  // extern "C"
