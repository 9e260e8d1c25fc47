// Exported by the full library only: the builds that stand for older
// clients (PARTIAL in CMakeLists.txt) lack it, as those clients did, so
// client discovery can be seen binding a missing name to its stub.
#include <memory>
#include <string>

#include "api/api_internal.h"
#include "database/database.h"
#include "platform/oci/ociapi.h"
#include "database/session.h"

using namespace ocisub;

extern "C" {

OCIAPI sword OCIPasswordChange(OCISvcCtx* svchp, OCIError* errhp, const OraText* user_name, ub4 usernm_len,
                               const OraText* opasswd, ub4 opasswd_len, const OraText* npasswd, ub4 npasswd_len,
                               ub4 mode) {
  return Guarded(errhp, [&](ErrorHandle&) -> sword {
    SvcCtxHandle* svc = CheckHandle<SvcCtxHandle>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc) return OCI_INVALID_HANDLE;
    if ((!user_name && usernm_len) || (!opasswd && opasswd_len) || (!npasswd && npasswd_len)) Raise(1084);
    auto text = [](const OraText* p, ub4 n) {
      return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    };
    std::string user = text(user_name, usernm_len);
    std::string newPassword = text(npasswd, npasswd_len);
    bool logOn = (mode & OCI_AUTH) != 0;
    SessionHandle* ses = svc->session;
    if (logOn) {
      // The session set on the service context, not yet begun, is begun
      // with the new password.
      if (!ses) Raise(1017);
      if (ses->session) Raise(24313);
      if (user.empty()) user = ses->user;
    } else if (!ses || !ses->session) {
      Raise(3114);
    }
    if (!svc->server || !svc->server->database) Raise(logOn ? 24324 : 3114);
    EnterServerCall(svc->server, svc);
    if (user.empty() || newPassword.empty()) Raise(1017);
    // The old password is checked by a logon of its own (ORA-01017 when it
    // is wrong), which then stores the new one.
    Session check(svc->server->database, user, text(opasswd, opasswd_len), false);
    check.ChangePassword(newPassword);
    if (logOn) {
      ses->user = user;
      ses->password = newPassword;
      ses->session = std::make_unique<Session>(svc->server->database, user, newPassword, false);
    }
    return OCI_SUCCESS;
  });
}

}  // extern "C"
