// Exported: OCIDescribeAny.
#include "api/api_internal.h"
#include "handles/describe.h"
#include "platform/oci/ociapi.h"
#include "database/session.h"
#include "objects/objbind.h"
#include "objects/objtypes.h"

using namespace ocisub;

extern "C" {

OCIAPI sword OCIDescribeAny(OCISvcCtx* svchp, OCIError* errhp, dvoid* objptr, ub4 objnm_len, ub1 objptr_typ,
                            ub1 info_level, ub1 objtyp, OCIDescribe* dschp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    DescribeHandle* describe = CheckHandle<DescribeHandle>(dschp, OCI_HTYPE_DESCRIBE);
    if (!svc || !describe) return OCI_INVALID_HANDLE;
    // Objects are named, or a type is given by its descriptor (the OCIType*
    // OCITypeByName and the pins handed out); REFs are not taken.
    if (objptr_typ != OCI_OTYPE_NAME && objptr_typ != OCI_OTYPE_PTR) Raise(3001);
    if (info_level != OCI_DEFAULT || objtyp > OCI_PTYPE_SEQ) Raise(24323);
    if (!objptr) Raise(1084);
    if (objptr_typ == OCI_OTYPE_PTR) {
      const ObjType* type = CheckType(objptr);
      if (!type) Raise(21560, {"objptr"});
      if (objtyp != OCI_PTYPE_UNK && objtyp != OCI_PTYPE_TYPE) Raise(24372);
      if (!svc->session || !svc->session->session) Raise(3114);
      EnterServerCall(svc->server, svc);
      Session& session = *svc->session->session;
      std::lock_guard<std::recursive_mutex> lock(session.Mutex());
      ReleaseDescription(*describe);
      try {
        // The type as the session's database has it now: a type dropped
        // since its descriptor was handed out is gone.
        if (!DescribeType(session, *describe, type->owner, type->name, objtyp)) Raise(4043, {type->name});
      } catch (...) {
        ReleaseDescription(*describe);
        throw;
      }
      return OCI_SUCCESS;
    }
    std::string name(static_cast<const char*>(objptr), objnm_len);
    if (name.empty()) Raise(4043, {""});
    if (!svc->session || !svc->session->session) Raise(3114);
    EnterServerCall(svc->server, svc);
    Session& session = *svc->session->session;
    std::lock_guard<std::recursive_mutex> lock(session.Mutex());
    ReleaseDescription(*describe);
    try {
      DescribeObject(session, *describe, name, objtyp);
    } catch (...) {
      ReleaseDescription(*describe);
      throw;
    }
    return OCI_SUCCESS;
  });
}

}  // extern "C"
