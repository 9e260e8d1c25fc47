// Exported: XMLTYPE values and the stream over their text (the streaming
// entry points of a 9.x client, which oraclient9.dll forwards here).
#include <cstring>

#include "api_internal.h"
#include "lob.h"
#include "objcache.h"
#include "objtypes.h"
#include "session.h"

using namespace ocisub;

namespace {

XmlStreamHandle* Stream(dvoid* stream) {
  XmlStreamHandle* s = CheckHandle<XmlStreamHandle>(stream, OCI_DTYPE_XMLSTREAM);
  if (!s) Raise(21560, {"stream"});
  return s;
}

}  // namespace

extern "C" {

OCIAPI sword OCIXMLTypeNew(OCISvcCtx* svchp, OCIError* errhp, OCIDuration dur, OraText* elname, ub4 elname_Len,
                           OraText* schemaURL, ub4 schemaURL_Len, OCIXMLType** retInstance) {
  (void)dur;
  (void)elname;
  (void)elname_Len;
  (void)schemaURL;
  (void)schemaURL_Len;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    if (!CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX)) return OCI_INVALID_HANDLE;
    if (!retInstance) Raise(21560, {"retInstance"});
    *retInstance = reinterpret_cast<OCIXMLType*>(NewXml());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIXMLTypeCreateFromSrc(OCISvcCtx* svchp, OCIError* errhp, OCIDuration dur, ub1 src_type, dvoid* src_ptr,
                                     sb4 ind, OCIXMLType** retInstance) {
  (void)dur;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    if (!retInstance) Raise(21560, {"retInstance"});
    std::string text;
    if (ind != OCI_IND_NULL) {
      if (src_type == OCI_XMLTYPE_CREATE_OCISTRING) {
        StringValue* s = CheckString(src_ptr);
        if (!s) Raise(21560, {"src_ptr"});
        text = s->text;
      } else if (src_type == OCI_XMLTYPE_CREATE_CLOB) {
        LobHandle* lob = LocatorOf(src_ptr);
        if (!lob || lob->binary) Raise(21560, {"src_ptr"});
        if (!svc->session || !svc->session->session) Raise(3114);
        Session& session = *svc->session->session;
        std::lock_guard<std::recursive_mutex> lock(session.Mutex());
        text = LobValue(*lob, session);
      } else {
        Raise(21560, {"src_type"});
      }
      if (!IsWellFormedXml(text)) Raise(31011);
    }
    XmlValue* x = NewXml();
    x->text = text;
    x->ind = ind == OCI_IND_NULL ? OCI_IND_NULL : OCI_IND_NOTNULL;
    *retInstance = reinterpret_cast<OCIXMLType*>(x);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIPStreamFromXMLType(OCIError* errhp, dvoid* stream, OCIXMLType* doc, ub4 mode) {
  (void)mode;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlStreamHandle* s = Stream(stream);
    XmlValue* x = CheckXml(doc);
    if (!x) Raise(21560, {"doc"});
    s->text = x->ind == OCI_IND_NULL ? std::string() : x->text;
    s->next = 0;
    s->open = true;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIPStreamRead(OCIError* errhp, dvoid* stream, dvoid* bufp, ub8* len, ub4 mode) {
  (void)mode;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlStreamHandle* s = Stream(stream);
    if (!s->open) Raise(22289, {"read"});
    if (!len || (!bufp && *len)) Raise(21560, {!len ? "len" : "bufp"});
    size_t n = static_cast<size_t>(std::min<ub8>(*len, s->text.size() - s->next));
    if (n) std::memcpy(bufp, s->text.data() + s->next, n);
    s->next += n;
    *len = n;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIPStreamClose(OCIError* errhp, dvoid* stream) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlStreamHandle* s = Stream(stream);
    s->open = false;
    s->text.clear();
    s->next = 0;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
