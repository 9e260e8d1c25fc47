// Exported: the language and territory facts of an environment or session
// (OCINlsGetInfo) and forgetting a distributed transaction.
#include <cstring>
#include <string>

#include "api/api_internal.h"
#include "database/session.h"
#include "platform/oci/ociapi.h"

using namespace ocisub;

namespace {

const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// A session's setting, or what a new session has.
std::string Setting(const Session* session, const char* name, const char* fallback) {
  return session ? session->Nls(name) : fallback;
}

// The text of `item`; ORA-01084 for an item this client does not know.
std::string Item(const Session* s, ub2 item) {
  if (item >= OCI_NLS_DAYNAME1 && item < OCI_NLS_DAYNAME1 + 7) return kDays[item - OCI_NLS_DAYNAME1];
  if (item >= OCI_NLS_ABDAYNAME1 && item < OCI_NLS_ABDAYNAME1 + 7)
    return std::string(kDays[item - OCI_NLS_ABDAYNAME1], 3);
  if (item >= OCI_NLS_MONTHNAME1 && item < OCI_NLS_MONTHNAME1 + 12) return kMonths[item - OCI_NLS_MONTHNAME1];
  if (item >= OCI_NLS_ABMONTHNAME1 && item < OCI_NLS_ABMONTHNAME1 + 12)
    return std::string(kMonths[item - OCI_NLS_ABMONTHNAME1], 3);
  std::string numeric = Setting(s, "NLS_NUMERIC_CHARACTERS", ".,");
  switch (item) {
    case OCI_NLS_YES: return "Yes";
    case OCI_NLS_NO: return "No";
    case OCI_NLS_AM: return "AM";
    case OCI_NLS_PM: return "PM";
    case OCI_NLS_AD: return "AD";
    case OCI_NLS_BC: return "BC";
    case OCI_NLS_DECIMAL: return numeric.substr(0, 1);
    case OCI_NLS_GROUP: return numeric.substr(1, 1);
    case OCI_NLS_DEBIT: return "-";
    case OCI_NLS_CREDIT: return "";
    case OCI_NLS_DATEFORMAT: return Setting(s, "NLS_DATE_FORMAT", "DD-MON-RR");
    case OCI_NLS_INT_CURRENCY: return "USD";
    case OCI_NLS_LOC_CURRENCY: return Setting(s, "NLS_CURRENCY", "$");
    case OCI_NLS_DUAL_CURRENCY: return Setting(s, "NLS_DUAL_CURRENCY", "$");
    case OCI_NLS_LANGUAGE: return Setting(s, "NLS_LANGUAGE", "AMERICAN");
    case OCI_NLS_ABLANGUAGE: return "US";
    case OCI_NLS_TERRITORY: return Setting(s, "NLS_TERRITORY", "AMERICA");
    case OCI_NLS_ABTERRITORY: return "US";
    case OCI_NLS_CHARACTER_SET: return "UTF8";  // the only client set an environment takes
    case OCI_NLS_LINGUISTIC_NAME: return Setting(s, "NLS_SORT", "BINARY");
    case OCI_NLS_CALENDAR: return Setting(s, "NLS_CALENDAR", "GREGORIAN");
    default: Raise(1084);
  }
}

}  // namespace

extern "C" {

// `hndl` is an environment or a user session; a logged-on session answers
// with its own settings. A text longer than the buffer is refused.
OCIAPI sword OCINlsGetInfo(dvoid* hndl, OCIError* errhp, OraText* buf, size_t buflen, ub2 item) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    Handle* h = LookupHandle(hndl);
    if (!h || (h->type != OCI_HTYPE_ENV && h->type != OCI_HTYPE_SESSION)) return OCI_INVALID_HANDLE;
    if (!buf || buflen == 0) Raise(1084);
    const Session* session = nullptr;
    if (h->type == OCI_HTYPE_SESSION) session = static_cast<SessionHandle*>(h)->session.get();
    std::string text = Item(session, item);
    if (text.size() + 1 > buflen) Raise(1406);
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return OCI_SUCCESS;
  });
}

// Only a branch a heuristic decision completed can be forgotten; local
// transactions never are, so there is never one to forget.
OCIAPI sword OCITransForget(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    if (!svc->session || !svc->session->session) Raise(3114);
    EnterServerCall(svc->server, svc);
    Raise(24756);
  });
}

}  // extern "C"
