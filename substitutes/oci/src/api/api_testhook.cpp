// Exported: the test hook that arms connection faults, and the allocation
// counter.
#include "errors/allocfault.h"
#include "api/api_internal.h"
#include "errors/faults.h"
#include "platform/oci/ociapi.h"

using namespace ocisub;

extern "C" {

// Finds the server connection behind a service context or server handle and arms the given fault
// on it.
OCIAPI sword TarnelOciTestHook(dvoid* hndlp, ub4 htype, OCIError* errhp, const TarnelOciFault* fault) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    // A memory fault belongs to no connection, so it is armed before the handle is looked at and
    // hndlp and htype play no part. With a connection fault, handle errors are reported before a
    // null fault.
    if (fault && fault->action == TARNEL_FAULT_MEMORY) {
      ArmAllocationFaults(fault->calls);
      return OCI_SUCCESS;
    }
    ServerHandle* srv = nullptr;
    if (htype == OCI_HTYPE_SVCCTX) {
      SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(hndlp, OCI_HTYPE_SVCCTX);
      if (!svc) return OCI_INVALID_HANDLE;
      if (!svc->server) Raise(24324);
      srv = svc->server;
    } else if (htype == OCI_HTYPE_SERVER) {
      srv = CheckHandle<ServerHandle>(hndlp, OCI_HTYPE_SERVER);
      if (!srv) return OCI_INVALID_HANDLE;
    } else {
      return OCI_INVALID_HANDLE;
    }
    if (!fault) Raise(1084);
    ArmFault(*srv, *fault);
    return OCI_SUCCESS;
  });
}

OCIAPI ub8 TarnelOciAllocatedBytes(void) { return AllocatedBytes(); }

}  // extern "C"
