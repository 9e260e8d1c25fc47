// Exported by the builds of the 9.x generation only: 7.x and 8.x clients
// had no OCIRowidToChar, and their callers read the ROWID from the
// descriptor (OCIRowidData80, OCIRowidData81).
#include <cstring>
#include <string>

#include "api/api_internal.h"
#include "platform/oci/ociapi.h"
#include "sql/sqlfunctions.h"

using namespace ocisub;

extern "C" {

OCIAPI sword OCIRowidToChar(OCIRowid* rowidDesc, OraText* outbfp, ub2* outbflp, OCIError* errhp) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    RowidHandle* rowid = CheckHandle<RowidHandle>(rowidDesc, OCI_DTYPE_ROWID);
    if (!rowid) return OCI_INVALID_HANDLE;
    if (!outbflp) Raise(1084);
    if (!rowid->valid) Raise(1410);
    std::string text = EncodeRowid(rowid->objectId, rowid->rowid);
    ub2 room = *outbflp;
    *outbflp = static_cast<ub2>(text.size());
    if (!outbfp || room < text.size()) Raise(1406);
    std::memcpy(outbfp, text.data(), text.size());
    if (room > text.size()) outbfp[text.size()] = 0;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
