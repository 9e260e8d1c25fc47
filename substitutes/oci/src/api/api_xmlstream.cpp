// Exported: XMLTYPE values, the stream over their text (the streaming
// entry points of a 9.x client, which oraclient9.dll forwards here), XPath
// and XSL over them, and their DOM documents.
#include <cstring>

#include "api/api_internal.h"
#include "handles/lob.h"
#include "objects/objcache.h"
#include "objects/objtypes.h"
#include "database/session.h"
#include "objects/xmldocument.h"

using namespace ocisub;

namespace {

// Serves XMLTYPE values as plain text with a null indicator, and parses that text into a tree only
// when a path or a stylesheet needs one. Most calls start by copying the caller's value through
// Document, work on the copy and hand back a new value from NewValue. A stream holds its own copy
// of the text and a read position: OCIPStreamFromXMLType fills it, OCIPStreamRead advances it and
// OCIPStreamClose empties it. DOM documents are further copies of a value that live until
// OCIDOMFree.
XmlStreamHandle* Stream(dvoid* stream) {
  XmlStreamHandle* s = CheckHandle<XmlStreamHandle>(stream, OCI_DTYPE_XMLSTREAM);
  if (!s) Raise(21560, {"stream"});
  return s;
}

// A copy of the value `doc` names (ORA-21560 for no XMLTYPE value): the
// cache's lock is not held while the value is worked on.
XmlValue Document(const void* doc, const char* argument = "doc") {
  // The lock must cover both the check and the copy in the return statement, so that another
  // thread holding it cannot free or change the value between the two.
  std::lock_guard<std::recursive_mutex> lock(CacheMutex());
  XmlValue* x = CheckXml(doc);
  if (!x) Raise(21560, {argument});
  return *x;
}

// The tree of a value's text; an empty document for a NULL value.
void Tree(const XmlValue& value, XmlNode& tree) {
  if (value.ind == OCI_IND_NULL) {
    tree = XmlNode();
    tree.kind = XmlNode::Kind::Document;
    return;
  }
  // Text that does not parse raises 31011, so callers go on only with a complete tree.
  if (!ParseXmlDocument(value.text, tree)) Raise(31011);
}

// A null pointer raises 21560 with the argument's name, while a length of 0 with a valid pointer
// gives an empty string.
std::string ArgumentText(const OraText* text, ub4 length, const char* argument) {
  if (!text) Raise(21560, {argument});
  return std::string(reinterpret_cast<const char*>(text), length);
}

// What a location path selects in a value; nothing in a NULL value. The
// tree is kept in `tree`, which the matches point into.
std::vector<XmlMatch> Select(const void* doc, const OraText* path, ub4 length, XmlNode& tree) {
  // The value is checked before the path, so a call with both wrong reports the document.
  XmlValue value = Document(doc);
  std::string text = ArgumentText(path, length, "xpathexpr");
  Tree(value, tree);
  return SelectXmlNodes(tree, text);
}

// The null flag sets the indicator by itself. Callers that pass true also pass an empty text, but
// the functions here test the indicator, not the text.
OCIXMLType* NewValue(std::string text, bool null) {
  XmlValue* x = NewXml();
  x->text = std::move(text);
  x->ind = null ? OCI_IND_NULL : OCI_IND_NOTNULL;
  return reinterpret_cast<OCIXMLType*>(x);
}

}  // namespace

extern "C" {

// The service context is only checked for validity, and the duration, element name and schema
// arguments have no effect on the new value.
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
    // With a NULL indicator neither the source type nor the pointer is looked at, so both may hold
    // anything and the result is a NULL value.
    if (ind != OCI_IND_NULL) {
      if (src_type == OCI_XMLTYPE_CREATE_OCISTRING) {
        StringValue* s = CheckString(src_ptr);
        if (!s) Raise(21560, {"src_ptr"});
        text = s->text;
      } else if (src_type == OCI_XMLTYPE_CREATE_CLOB) {
        LobHandle* lob = LocatorOf(src_ptr);
        // Only character LOBs can supply XML text, so a binary locator is refused like an invalid
        // one.
        if (!lob || lob->binary) Raise(21560, {"src_ptr"});
        if (!svc->session || !svc->session->session) Raise(3114);
        Session& session = *svc->session->session;
        // Reading the LOB works on the session's data, so the session stays locked until the text
        // has been copied out.
        std::lock_guard<std::recursive_mutex> lock(session.Mutex());
        text = LobValue(*lob, session);
      } else {
        Raise(21560, {"src_type"});
      }
      // Checked before the value is created, so malformed text raises 31011 and retInstance is not
      // written.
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
    // The text is copied, so later changes to the value do not reach the stream. A NULL value
    // reads as an empty stream, and calling this on an open stream replaces its text and starts
    // again at the beginning.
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
    // A null buffer is accepted only when zero bytes are asked for.
    if (!len || (!bufp && *len)) Raise(21560, {!len ? "len" : "bufp"});
    // The position does not pass the end of the text, so the subtraction cannot wrap. Reading 10
    // bytes with a len of 4 returns 4, 4, 2 and then 0; the end shows only as a len of 0, since
    // the call still returns OCI_SUCCESS.
    size_t n = static_cast<size_t>(std::min<ub8>(*len, s->text.size() - s->next));
    if (n) std::memcpy(bufp, s->text.data() + s->next, n);
    s->next += n;
    *len = n;
    return OCI_SUCCESS;
  });
}

// Closing a stream that is not open succeeds too. A read after this raises 22289 until the stream
// is filled again.
OCIAPI sword OCIPStreamClose(OCIError* errhp, dvoid* stream) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlStreamHandle* s = Stream(stream);
    s->open = false;
    s->text.clear();
    s->next = 0;
    return OCI_SUCCESS;
  });
}

// Namespace maps are not read: a path names elements by their prefixes as
// the document writes them.
OCIAPI sword OCIXMLTypeExtract(OCIError* errhp, OCIXMLType* doc, OCIDuration dur, OraText* xpathexpr, ub4 xpathexpr_Len,
                               OraText* nsmap, ub4 nsmap_Len, OCIXMLType** retDoc) {
  (void)dur;
  (void)nsmap;
  (void)nsmap_Len;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    if (!retDoc) Raise(21560, {"retDoc"});
    // The matches point into this tree, so it must stay alive until XmlOfMatches has built the
    // text.
    XmlNode tree;
    std::vector<XmlMatch> matches = Select(doc, xpathexpr, xpathexpr_Len, tree);
    *retDoc = NewValue(XmlOfMatches(matches), matches.empty());
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIXMLTypeExists(OCIError* errhp, OCIXMLType* doc, OraText* xpathexpr, ub4 xpathexpr_Len, OraText* nsmap,
                              ub4 nsmap_Len, boolean* retval) {
  (void)nsmap;
  (void)nsmap_Len;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    if (!retval) Raise(21560, {"retval"});
    XmlNode tree;
    *retval = Select(doc, xpathexpr, xpathexpr_Len, tree).empty() ? 0 : 1;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIXMLTypeTransform(OCIError* errhp, OCIDuration dur, OCIXMLType* doc, OCIXMLType* xsldoc,
                                 OCIXMLType** retDoc) {
  (void)dur;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlValue value = Document(doc);
    XmlValue stylesheet = Document(xsldoc, "xsldoc");
    if (!retDoc) Raise(21560, {"retDoc"});
    // A NULL stylesheet is an error even when the document is NULL too. A NULL document then gives
    // a NULL result before either text is parsed, so a malformed stylesheet goes unreported in
    // that case.
    if (stylesheet.ind == OCI_IND_NULL) Raise(21560, {"xsldoc"});
    if (value.ind == OCI_IND_NULL) {
      *retDoc = NewValue(std::string(), true);
      return OCI_SUCCESS;
    }
    XmlNode tree, xsl;
    Tree(value, tree);
    Tree(stylesheet, xsl);
    *retDoc = NewValue(TransformXml(tree, xsl), false);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIXMLTypeIsSchemaBased(OCIError* errhp, OCIXMLType* doc, boolean* retval) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    // Called only for its check: an invalid value raises 21560 instead of being answered with 0.
    Document(doc);
    if (!retval) Raise(21560, {"retval"});
    *retval = 0;
    return OCI_SUCCESS;
  });
}

// A value that is not schema based has no schema, URL or root element.
OCIAPI sword OCIXMLTypeGetSchema(OCIError* errhp, OCIXMLType* doc, OCIXMLType** schemadoc, OraText** schemaURL,
                                 ub4* schemaURL_Len, OraText** rootelem, ub4* rootelem_Len) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    Document(doc);
    // Each output is optional and is cleared only if the caller passed a pointer for it.
    if (schemadoc) *schemadoc = nullptr;
    if (schemaURL) *schemaURL = nullptr;
    if (schemaURL_Len) *schemaURL_Len = 0;
    if (rootelem) *rootelem = nullptr;
    if (rootelem_Len) *rootelem_Len = 0;
    return OCI_SUCCESS;
  });
}

// Without a URL a value is checked against its own schema: a value that is
// not schema based is valid when well-formed.
OCIAPI sword OCIXMLTypeValidate(OCIError* errhp, OCIXMLType* doc, OraText* schemaURL, ub4 schemaURL_Len, boolean* retval) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlValue value = Document(doc);
    if (!retval) Raise(21560, {"retval"});
    // No schema can be looked up, so a given URL raises 31000 with the URL in the message.
    if (schemaURL && schemaURL_Len) Raise(31000, {ArgumentText(schemaURL, schemaURL_Len, "schemaURL")});
    *retval = value.ind == OCI_IND_NULL || IsWellFormedXml(value.text) ? 1 : 0;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIXMLTypeGetDOM(OCIError* errhp, OCIXMLType* doc, OCIDuration dur, OCIDOMDocument** retDom) {
  (void)dur;
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    XmlValue value = Document(doc);
    if (!retDom) Raise(21560, {"retDom"});
    // A DOM document is made only from a value that is not NULL, which is why OCIXMLTypeGetFromDOM
    // can mark its result as not null.
    if (value.ind == OCI_IND_NULL) Raise(21560, {"doc"});
    XmlValue* dom = NewDom();
    *dom = std::move(value);
    *retDom = reinterpret_cast<OCIDOMDocument*>(dom);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIXMLTypeGetFromDOM(OCIError* errhp, OCIDOMDocument* domdoc, OCIXMLType** retXMLType) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    std::string text;
    {
      std::lock_guard<std::recursive_mutex> lock(CacheMutex());
      XmlValue* dom = CheckDom(domdoc);
      if (!dom) Raise(21560, {"domdoc"});
      // The text is copied out under the lock, and the lock ends with this block, before the new
      // value is made. The DOM document stays in use until it is freed.
      text = dom->text;
    }
    if (!retXMLType) Raise(21560, {"retXMLType"});
    *retXMLType = NewValue(std::move(text), false);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIDOMFree(OCIError* errhp, OCIDOMDocument* domdoc) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    // Check and free share one lock, so OCIXMLTypeGetFromDOM cannot be copying the text while the
    // document is freed.
    std::lock_guard<std::recursive_mutex> lock(CacheMutex());
    XmlValue* dom = CheckDom(domdoc);
    if (!dom) Raise(21560, {"domdoc"});
    FreeDom(dom);
    return OCI_SUCCESS;
  });
}

}  // extern "C"
