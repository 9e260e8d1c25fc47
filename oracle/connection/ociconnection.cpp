// The OCI connection.
#include "oracle/connection/ociconnection.h"
#include "oracle/recordset/ocirecordset.h"

#include <cstring>

#include "oracle/connection/ocicommand.h"
#include "oracle/connection/ociworker.h"
#include "oracle/client/oraerror.h"
#include "oracle/connection/oraparamdesc.h"
#include "platform/classes/threads.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Opens, serves and closes one Oracle session with either the OCI 7 or the OCI 8 calls, as
// CallStyle says. Connect settles the call style, hands over to Connect7 or Connect8, then sends
// the NLS settings the application made; Disconnect ends the session and drops what was learnt
// from the server. A failed status goes from CheckStatus through RaiseStatusError to
// RaiseOraError, where OnError may replace the error with an abort. The version query, ALTER
// SESSION and the NLS read share one internal command, so each must take its results before the
// next one sets its own text.
IMPLEMENT_CLASS(TOCIConnection)

namespace {

// Cuts blanks and control characters, such as the line feed that ends an Oracle message. The cast
// to unsigned matters: with a signed char, bytes from 128 up would be negative and accented
// letters at the end would be cut too.
std::string TrimTrailing(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}

// The NLS entry of an option code; -1 for other codes.
int NlsIndexOf(int prop) {
  switch (prop) {
    case prNlsDateFormat: return TOCIConnection::NlsDateFormat;
    case prNlsDateLanguage: return TOCIConnection::NlsDateLanguage;
    case prNlsTimeStampFormat: return TOCIConnection::NlsTimeStampFormat;
    case prNlsTimeStampTZFormat: return TOCIConnection::NlsTimeStampTZFormat;
    case prNlsNumericCharacters: return TOCIConnection::NlsNumericCharacters;
    // SetProp and GetProp take a negative index as the sign to go on to their other option codes.
    default: return -1;
  }
}

} // namespace

// Takes the version out of a server banner: "Oracle Release 10.2.0.1.0 - Production" gives
// "10.2.0.1.0". The result is empty when there is no dot, no digit right before the first dot, or
// no blank after it.
std::string BannerVersion(const std::string& banner) {
  // The whole number in front of the first dot: "Release 10.2.0.1.0" is
  // version 10, not 0.
  size_t dot = banner.find('.');
  if (dot == std::string::npos) return {};
  // Walks back from the first dot over the digits; in "Release 10.2.0.1.0 " it stops at the 1 of
  // 10. If start stays at the dot, no number stood there.
  size_t start = dot;
  while (start > 0 && banner[start - 1] >= '0' && banner[start - 1] <= '9') --start;
  size_t blank = banner.find(' ', dot);
  if (start == dot || blank == std::string::npos) return {};
  return banner.substr(start, blank - start);
}

// Compares versions number by number, not as text: "9.2" is below "10.1" because 9 < 10. A part
// that is lacking counts as 0, so "8" equals "8.0" and an empty version is below "8". Any
// character that is not a digit separates two parts.
int CompareVersions(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    long x = 0, y = 0;
    while (i < a.size() && a[i] >= '0' && a[i] <= '9') x = x * 10 + (a[i++] - '0');
    while (j < b.size() && b[j] >= '0' && b[j] <= '9') y = y * 10 + (b[j++] - '0');
    if (x != y) return x < y ? -1 : 1;
    // Steps over the one separator character. This also guarantees progress where no digit was
    // read, so the loop ends on any text.
    if (i < a.size()) ++i;
    if (j < b.size()) ++j;
  }
  return 0;
}

TOCIConnection::TOCIConnection() : Mutex(std::make_unique<TCriticalSection>()) {
  FAutoCommit = true;
  // The order must match the index constants NlsIndexOf returns, since SetNlsValue sends the name
  // found at that index.
  const char* names[] = {"NLS_DATE_LANGUAGE", "NLS_DATE_FORMAT", "NLS_NUMERIC_CHARACTERS", "NLS_TIMESTAMP_FORMAT",
                         "NLS_TIMESTAMP_TZ_FORMAT"};
  for (int i = 0; i < 5; ++i) NlsParams[i].Name = names[i];
}

TOCIConnection::~TOCIConnection() {
  try {
    Disconnect();
  } catch (...) {
    // The handles are freed whatever the server said.
  }
  // Deleted only after Disconnect, which still unprepares this command's statement.
  delete FInternalCommand;
  FWorkers.reset();
}

TOCIWorkers& TOCIConnection::Workers() {
  // The workers are created on first use, so a connection that never asks for them carries none.
  if (!FWorkers) FWorkers = std::make_unique<TOCIWorkers>();
  return *FWorkers;
}

// Lock and Unlock each test ThreadSafety on their own, so the option must not change between the
// two, or the mutex is left held or released without being held.
void TOCIConnection::Lock() {
  if (ThreadSafety) Mutex->Acquire();
}

void TOCIConnection::Unlock() {
  if (ThreadSafety) Mutex->Release();
}

// Shows an error caught on another thread to the error handler. Rethrowing is the way to learn the
// type behind an exception_ptr. A normal return means the error still stands and the caller goes
// on with it; if the handler clears fail, Abort leaves this function instead.
void TOCIConnection::OfferBackgroundError(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (EOraError& e) {
    bool fail = true;
    DoError(e, fail);
    // An exception thrown inside one catch clause is not caught by the catch (...) beside it, so
    // the abort reaches the caller.
    if (!fail) Abort();
  } catch (...) {
    // Other failures go on to the application's handler unchanged.
  }
}

void TOCIConnection::CheckCallStyle() const {
  if (CallStyle != clOCI7 && CallStyle != clOCI8) RaiseError("OCI is not inizialized");
}

void TOCIConnection::RequireCallStyle8() const {
  if (CallStyle != clOCI8) RaiseError("Need Oracle 8 Call Interface");
}

// The status is a copy here, so the error number RaiseStatusError writes back is lost; callers
// that want it call RaiseStatusError themselves.
void TOCIConnection::CheckStatus(sword status) {
  if (status != OCI_SUCCESS) RaiseStatusError(CallStyle, status, true);
}

// Turns a failed status into an EOraError with the server's text. On a raise, status has been
// changed to the positive Oracle error number; under OCI 8 it may also return normally, for a
// warning that is no error.
void TOCIConnection::RaiseStatusError(TOCICallLevel callStyle, sword& status, bool event) {
  std::string text;
  if (callStyle == clOCI7) {
    if (status == -9) status = -1;
    OraText buffer[512];
    buffer[0] = 0;
    OCI.oerhms(GetLogonDataArea(), static_cast<sb2>(status), buffer, sizeof buffer);
    // The last byte is forced to zero so that the text ends inside the buffer even when the
    // message fills it.
    buffer[sizeof buffer - 1] = 0;
    text = TrimTrailing(reinterpret_cast<const char*>(buffer));
    // The message is looked up with the signed code and only then is the sign dropped: -1017 is
    // raised as error 1017.
    if (status < 0) status = -status;
  } else if (callStyle == clOCI8) {
    int32_t number = DescribeStatus(status, text, ErrorHandle);
    LastErrorCode = number;
    // Of the warnings only "success with compilation error" is an error.
    if (status == OCI_SUCCESS_WITH_INFO && number != 24344) return;
    status = number;
  } else {
    RaiseError("OCI is not inizialized");
  }
  RaiseOraError(status, text, event);
}

// The last stop of every server error raised here. With event false, or without a handler, the
// error is thrown as it is; a handler that clears fail has Abort called in its place.
void TOCIConnection::RaiseOraError(int32_t code, const std::string& text, bool event) {
  LastErrorCode = code;
  EOraError error(code, TrimTrailing(text));
  if (event && OnError) {
    bool fail = true;
    OnError(error, fail);
    if (!fail) Abort();
  }
  throw error;
}

// --- Logon ------------------------------------------------------------------

void TOCIConnection::Connect(const std::string&) {
  if (FConnected) return;
  ServerVersionText.clear();
  if (!OCIClient().EnvironmentReady) EnsureEnvironment();
  const TOCIClientState& s = OCIClient();
  // A call style the client library does not offer is replaced by the client's default, as is one
  // never chosen.
  if (CallStyle == clNone || !s.HasLevel(CallStyle)) CallStyle = s.DefaultCallLevel;
  // Statements follow the connection's style unless Connect8 lowers it for an old server, so this
  // must be set before the logon.
  StatementCallStyle = CallStyle;
  if (CallStyle == clOCI7) Connect7();
  else if (CallStyle == clOCI8) Connect8();
  else RaiseError("OCI is not inizialized");
  // Must be set before the steps below: SetSessionParameter and ReadSessionParameters return at
  // once while it is false, and the settings would silently not reach the session.
  FConnected = true;

  if (s.HasLevel(clOCI7) && CallStyle == clOCI8 && CompareVersions(ServerVersion(), "8") >= 0) {
    FailoverRecord.callback_function = &FailoverCallback;
    // The callback is static; this context pointer is how it finds the connection again.
    FailoverRecord.fo_ctx = this;
    CheckStatus(OCI.OCIAttrSet(ServerHandle, OCI_HTYPE_SERVER, &FailoverRecord, 0, OCI_ATTR_FOCBK, ErrorHandle));
  }
  // Only values the application set are sent; the others stay as the server gave them.
  for (const TNlsSessionParam& p : NlsParams)
    if (p.IsSet) SetSessionParameter(p.Name, p.Value);
  // The read costs a round trip, so at logon it is done only for a character set or an automatic
  // character length. Otherwise NlsValue asks for it on the first empty value.
  if (!Charset.empty() || CharLengthAuto) ReadSessionParameters();
}

void TOCIConnection::Connect7() {
  if (!LogonDataArea) LogonDataArea = new Lda_Def{};
  if (!HostDataArea) HostDataArea = new uint8_t[HDA_SIZE];
  std::memset(HostDataArea, 0, HDA_SIZE);
  try {
    // Copies, because olog takes pointers to writable text. The length -1 says that each string
    // ends with a zero byte.
    std::string user = FUsername, password = FPassword, server = FServer;
    sword status = OCI.olog(LogonDataArea, HostDataArea, reinterpret_cast<OraText*>(user.data()), -1,
                            reinterpret_cast<OraText*>(password.data()), -1,
                            reinterpret_cast<OraText*>(server.data()), -1, 0);
    // Must come before the areas are freed: the message is read through the logon data area.
    if (status != 0) RaiseStatusError(clOCI7, status, true);
    if (ThreadSafety && !GetOCI7ThreadSafe()) SetOCI7ThreadSafe(true);
  } catch (...) {
    // Null pointers make the next Connect7 allocate fresh areas.
    delete LogonDataArea;
    LogonDataArea = nullptr;
    delete[] HostDataArea;
    HostDataArea = nullptr;
    throw;
  }
}

void TOCIConnection::Connect8() {
  const TOCIClientState& s = OCIClient();
  // These two handles are borrowed from the shared client state; FreeHandles8 forgets them but
  // does not free them.
  EnvironmentHandle = s.SharedEnvironmentHandle;
  ErrorHandle = s.SharedErrorHandle;
  // Remembers how far the logon got, so that the catch block detaches only a server that was
  // attached.
  bool attached = false;
  try {
    if (!ServiceContext)
      CheckStatus(OCI.OCIHandleAlloc(EnvironmentHandle, reinterpret_cast<void**>(&ServiceContext), OCI_HTYPE_SVCCTX, 0, nullptr));
    if (!ServerHandle)
      CheckStatus(OCI.OCIHandleAlloc(EnvironmentHandle, reinterpret_cast<void**>(&ServerHandle), OCI_HTYPE_SERVER, 0, nullptr));
    if (!SessionHandle)
      CheckStatus(OCI.OCIHandleAlloc(EnvironmentHandle, reinterpret_cast<void**>(&SessionHandle), OCI_HTYPE_SESSION, 0, nullptr));
    CheckStatus(OCI.OCIServerAttach(ServerHandle, ErrorHandle, reinterpret_cast<const OraText*>(FServer.c_str()),
                                    static_cast<sb4>(FServer.size()), 0));
    attached = true;
    if (s.HasLevel(clOCI7))
      CheckStatus(OCI.OCIAttrSet(ServerHandle, OCI_HTYPE_SERVER, InternalName.data(), 0, OCI_ATTR_INTERNAL_NAME, ErrorHandle));
    // The service context needs its server before OCISessionBegin, and receives the session only
    // after that call has succeeded.
    CheckStatus(OCI.OCIAttrSet(ServiceContext, OCI_HTYPE_SVCCTX, ServerHandle, 0, OCI_ATTR_SERVER, ErrorHandle));
    // Without a user name the logon uses external credentials, and the password is not sent at
    // all.
    ub4 credentials = OCI_CRED_EXT;
    if (!FUsername.empty()) {
      CheckStatus(OCI.OCIAttrSet(SessionHandle, OCI_HTYPE_SESSION, FUsername.data(), static_cast<ub4>(FUsername.size()),
                                 OCI_ATTR_USERNAME, ErrorHandle));
      CheckStatus(OCI.OCIAttrSet(SessionHandle, OCI_HTYPE_SESSION, FPassword.data(), static_cast<ub4>(FPassword.size()),
                                 OCI_ATTR_PASSWORD, ErrorHandle));
      credentials = OCI_CRED_RDBMS;
    }
    ub4 mode = ConnectMode == cmSysOper ? OCI_SYSOPER : ConnectMode == cmSysDBA ? OCI_SYSDBA : OCI_DEFAULT;
    CheckStatus(OCI.OCISessionBegin(ServiceContext, ErrorHandle, SessionHandle, credentials, mode));
    CheckStatus(OCI.OCIAttrSet(ServiceContext, OCI_HTYPE_SVCCTX, SessionHandle, 0, OCI_ATTR_SESSION, ErrorHandle));
    // By now the service context is complete, so the version can be asked although FConnected is
    // still false. For a server "7.3.4" statements use the OCI 7 calls while the connection itself
    // stays on OCI 8.
    if (s.HasLevel(clOCI7) && CompareVersions(ServerVersion(), "8") < 0) StatementCallStyle = clOCI7;
  } catch (...) {
    // Detaching needs both the server and the error handle, so it comes before FreeHandles8 clears
    // them.
    if (attached) OCI.OCIServerDetach(ServerHandle, ErrorHandle, 0);
    FreeHandles8();
    throw;
  }
}

void TOCIConnection::FreeHandles8() {
  if (SessionHandle) OCI.OCIHandleFree(SessionHandle, OCI_HTYPE_SESSION);
  if (ServerHandle) OCI.OCIHandleFree(ServerHandle, OCI_HTYPE_SERVER);
  if (ServiceContext) OCI.OCIHandleFree(ServiceContext, OCI_HTYPE_SVCCTX);
  SessionHandle = nullptr;
  ServerHandle = nullptr;
  ServiceContext = nullptr;
  // Only the pointer is dropped, as the handle is shared with other users of the client state.
  ErrorHandle = nullptr;
  EnvironmentHandle = nullptr;
}

void TOCIConnection::Disconnect() {
  if (!FConnected) return;
  // The internal command's statement belongs to this session.
  if (FInternalCommand) {
    // A failure to unprepare must not keep the session open, so it is swallowed.
    try {
      FInternalCommand->UnPrepare();
    } catch (...) {
    }
  }
  // Runs on success and on failure alike, so the connection counts as closed even if the logoff
  // raised. Cached server facts go, since the next server may differ. NLS values the application
  // set stay, and Connect sends them again; a CharLength it fixed stays too.
  auto finish = [this] {
    FConnected = false;
    ServerVersionText.clear();
    MaxStringSize = 0;
    CharsetId = 0;
    if (CharLengthAuto) CharLength = 0;
    for (TNlsSessionParam& p : NlsParams)
      if (!p.IsSet) p.Value.clear();
  };
  try {
    if (CallStyle == clOCI7) {
      try {
        CheckStatus(OCI.ologof(LogonDataArea));
      } catch (...) {
        // Freed only here and not before the check, because CheckStatus reads the error text
        // through this area.
        delete LogonDataArea;
        LogonDataArea = nullptr;
        delete[] HostDataArea;
        HostDataArea = nullptr;
        throw;
      }
      delete LogonDataArea;
      LogonDataArea = nullptr;
      delete[] HostDataArea;
      HostDataArea = nullptr;
    } else if (CallStyle == clOCI8) {
      // Also run on both paths. The logon data area is deleted only if GetLogonDataArea made it
      // for this OCI 8 session.
      auto release = [this] {
        FreeHandles8();
        if (OwnLogonArea8) {
          delete LogonDataArea;
          LogonDataArea = nullptr;
          OwnLogonArea8 = false;
        }
      };
      try {
        if (OwnLogonArea8) OCI.ologof(LogonDataArea);
        // The server is detached even when ending the session failed; the
        // first error is the one reported.
        std::exception_ptr first;
        try {
          CheckStatus(OCI.OCISessionEnd(ServiceContext, ErrorHandle, SessionHandle, 0));
        } catch (...) {
          first = std::current_exception();
        }
        try {
          CheckStatus(OCI.OCIServerDetach(ServerHandle, ErrorHandle, 0));
        } catch (...) {
          if (!first) first = std::current_exception();
        }
        if (first) std::rethrow_exception(first);
      } catch (...) {
        release();
        throw;
      }
      release();
    } else {
      RaiseError("OCI is not inizialized");
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TOCIConnection::Commit() {
  if (!FConnected) return;
  // Held across the server call so that no other locked call runs on the session meanwhile. Each
  // way out must release it, hence the Unlock in the catch block.
  Lock();
  try {
    if (CallStyle == clOCI7) CheckStatus(OCI.ocom(LogonDataArea));
    else CheckStatus(OCI.OCITransCommit(GetServiceContext(), ErrorHandle, 0));
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void TOCIConnection::Rollback() {
  if (!FConnected) return;
  // Under the lock like Commit: a rollback must not run inside another
  // thread's call on this session.
  Lock();
  try {
    if (CallStyle == clOCI7) CheckStatus(OCI.orol(LogonDataArea));
    else CheckStatus(OCI.OCITransRollback(GetServiceContext(), ErrorHandle, 0));
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

// Takes no lock on purpose to be noted: Commit and Rollback hold it during their server call, and
// a Break that waited for it could only run once that call was over.
void TOCIConnection::Break() {
  if (!FConnected) return;
  if (CallStyle == clOCI7) CheckStatus(OCI.obreak(LogonDataArea));
  else CheckStatus(OCI.OCIBreak(ServiceContext, ErrorHandle));
}

// Under OCI 8 the area is derived from the service context on the first request and kept until
// Disconnect. OwnLogonArea8 marks it as made here, so that the release there deletes it.
Lda_Def* TOCIConnection::GetLogonDataArea() {
  if (CallStyle == clOCI7) return LogonDataArea;
  if (!LogonDataArea) {
    LogonDataArea = new Lda_Def{};
    OwnLogonArea8 = true;
    CheckStatus(OCI.OCISvcCtxToLda(ServiceContext, ErrorHandle, LogonDataArea));
  }
  return LogonDataArea;
}

// Raises under OCI 7, where there is no service context.
OCISvcCtx* TOCIConnection::GetServiceContext() {
  RequireCallStyle8();
  return ServiceContext;
}

void TOCIConnection::SetCallStyle(TOCICallLevel value) {
  if (value == CallStyle) return;
  // Must come before the new value is stored: Disconnect chooses the logoff calls and the areas to
  // free by the old style. The connection is left closed.
  Disconnect();
  CallStyle = value;
}

sb4 TOCIConnection::FailoverCallback(dvoid*, dvoid*, dvoid* context, ub4 type, ub4 event) {
  auto* self = static_cast<TOCIConnection*>(context);
  // No exception may cross into the client library.
  try {
    // The session after a failover is a new one without the earlier ALTER SESSION settings, so
    // they are sent again before the application hears of the event.
    if (event == OCI_FO_END)
      for (const TNlsSessionParam& p : self->NlsParams)
        if (p.IsSet) self->SetSessionParameter(p.Name, p.Value);
    if (self->OnFailover) {
      bool retry = false;
      self->OnFailover(event, type, retry);
      // Asks the client library to try the failover again; without a handler, or if it leaves
      // retry false, 0 is returned.
      if (retry) return OCI_FO_RETRY;
    }
  } catch (...) {
    // An error while the settings are sent again also lands here, and OnFailover is then not
    // called for that event.
    ApplicationHandleException(self);
  }
  return 0;
}

// --- Session statements ----------------------------------------------------

TOCICommand* TOCIConnection::InternalCommand() {
  // Created on first use and kept until the destructor. Each SetSQL replaces the previous
  // statement and its parameters.
  if (!FInternalCommand) {
    FInternalCommand = new TOCICommand();
    FInternalCommand->SetConnection(this);
  }
  return FInternalCommand;
}

// Returns the cached version or asks the server: through OCIServerVersion, or by a PL/SQL block
// once connected. The result can be empty, which CompareVersions ranks below "8".
std::string TOCIConnection::ServerVersion() {
  const TOCIClientState& s = OCIClient();
  if (s.IsOracleLite) return s.ClientVersionText + " Lite";
  if (!ServerVersionText.empty()) return ServerVersionText;
  if (CallStyle != clOCI7 && s.HasLevel(clOCI7)) {
    // Asked during the logon too, before the connection counts as connected.
    if (!ServiceContext || !SessionHandle) return ServerVersionText;
    // One byte more than the length passed below, and zeroed, so the banner always ends with a
    // zero.
    OraText banner[256] = {};
    Lock();
    try {
      CheckStatus(OCI.OCIServerVersion(ServiceContext, ErrorHandle, banner, 255, OCI_HTYPE_SVCCTX));
    } catch (...) {
      Unlock();
      throw;
    }
    Unlock();
    ServerVersionText = BannerVersion(reinterpret_cast<const char*>(banner));
  } else if (FConnected) {
    TOCICommand* command = InternalCommand();
    command->SetSQL("begin SELECT Version INTO :Result FROM SYS.PRODUCT_COMPONENT_VERSION WHERE "
                    "Upper(Product) LIKE '%ORACLE%'; end;");
    auto* result = static_cast<TOraParamDesc*>(command->GetParam(0));
    result->SetDataType(dtString);
    result->SetParamType(ptOutput);
    result->SetSize(65);
    try {
      command->Execute(1);
      ServerVersionText = result->GetAsString(1);
    } catch (const EOraError& e) {
      // Error 6550 means the block did not compile, for example because the view cannot be seen.
      // The version then stays empty rather than failing the caller.
      if (e.ErrorCode() != 6550) throw;
    }
  }
  return ServerVersionText;
}

void TOCIConnection::SetSessionParameter(const std::string& name, const std::string& value) {
  // Nothing is lost while disconnected: SetNlsValue keeps the value and Connect sends it.
  if (!FConnected) return;
  TOCICommand* command = InternalCommand();
  // The value is the application's text: quoted, never pasted raw.
  command->SetSQL("ALTER SESSION SET " + name + "=" + QuotedStr(value));
  command->Execute(1);
}

// Reads character length, NLS values and, if a character set is named, its id in a single PL/SQL
// block, hence one round trip. Values the application set are overwritten with what the session
// reports.
void TOCIConnection::ReadSessionParameters() {
  if (!FConnected || OCIClient().IsOracleLite) return;
  CharsetId = 0;
  // Asked before the block is set, since ServerVersion may itself run a statement on the internal
  // command. "8.1.7" is above 8, while "8.0" is equal and does not count.
  bool above8 = CompareVersions(ServerVersion(), "8") > 0;
  bool askCharset = !Charset.empty() && above8;
  std::string text =
      "declare  cursor NlsParamsCursor is    SELECT * FROM nls_session_parameters;begin  SELECT "
      "Nvl(Lengthb(Chr(65536)), Nvl(Lengthb(Chr(65536)), 1))    INTO :CharLength FROM dual;  for NlsRecord in "
      "NlsParamsCursor loop    if NlsRecord.parameter = 'NLS_DATE_LANGUAGE' then      :NlsDateLanguage := "
      "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_DATE_FORMAT' then      :NlsDateFormat := "
      "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_NUMERIC_CHARACTERS' then      "
      ":NlsNumericCharacters := NlsRecord.value;";
  if (above8)
    text += "    elsif NlsRecord.parameter = 'NLS_TIMESTAMP_FORMAT' then      :NlsTimeStampFormat := "
            "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_TIMESTAMP_TZ_FORMAT' then      "
            ":NlsTimeStampTZFormat := NlsRecord.value;";
  text += "    end if;  end loop;";
  if (askCharset) text += "  SELECT NLS_CHARSET_ID(:Charset) INTO :CharsetId FROM dual;";
  text += "end;";
  TOCICommand* command = InternalCommand();
  command->SetSQL(text);
  // All parameters start as output strings; the exceptions are corrected below.
  for (int i = 0; i < command->GetParamCount(); ++i) {
    auto* p = static_cast<TOraParamDesc*>(command->GetParam(i));
    p->SetDataType(dtString);
    p->SetParamType(ptOutput);
    p->SetSize(41);
  }
  // Parameters are reached by position, in the order their names appear in the text: 0 CharLength,
  // 1 to 3 the date and numeric values, 4 and 5 the timestamp formats, 6 Charset, 7 CharsetId.
  // Changing the text means changing these numbers.
  auto param = [command](int i) { return static_cast<TOraParamDesc*>(command->GetParam(i)); };
  param(0)->SetDataType(dtInt32);
  // Positions 6 and 7 hold because askCharset implies above8, so the two timestamp parameters are
  // always there before them.
  if (askCharset) {
    param(6)->SetParamType(ptInput);
    param(6)->SetAsString(1, Charset);
    param(7)->SetDataType(dtInt32);
  }
  try {
    command->Execute(1);
  } catch (const Exception&) {
    // The parameters keep what the block did not fill.
  }
  // A null, as after a failed block, counts as one byte per character.
  if (CharLengthAuto) CharLength = param(0)->IsNull(1) ? 1 : static_cast<uint16_t>(param(0)->GetAsInteger(1));
  NlsParams[NlsDateLanguage].Value = param(1)->GetAsString(1);
  NlsParams[NlsDateFormat].Value = param(2)->GetAsString(1);
  NlsParams[NlsNumericCharacters].Value = param(3)->GetAsString(1);
  if (above8) {
    NlsParams[NlsTimeStampFormat].Value = param(4)->GetAsString(1);
    NlsParams[NlsTimeStampTZFormat].Value = param(5)->GetAsString(1);
  }
  if (askCharset) {
    // An unknown name gives a null id. CharsetId was reset to 0 at the start and remains so when
    // this raises.
    if (param(7)->IsNull(1)) throw Exception("Cannot find charset " + Charset);
    CharsetId = static_cast<uint16_t>(param(7)->GetAsInteger(1));
  }
}

// The longest string in characters, computed once per session; 0 stands for not yet known and is
// returned while disconnected. A version starting with 7, or the OCI 7 style, gives 2000 bytes;
// anything else, an empty version included, gives 4000.
uint16_t TOCIConnection::GetMaxStringSize() {
  if (MaxStringSize == 0 && FConnected) {
    uint16_t size = 2000;
    if (CallStyle != clOCI7) {
      std::string version = ServerVersion();
      if (version.empty() || version[0] != '7') size = 4000;
    }
    // Bytes become characters, rounded down: 4000 with a CharLength of 3 gives 1333. A CharLength
    // of 0 is not known yet and must not be divided by.
    if (CharLength != 0) size = static_cast<uint16_t>(size / CharLength);
    MaxStringSize = size;
  }
  return MaxStringSize;
}

std::string TOCIConnection::NlsValue(int index) {
  // One read fills the values together, so later calls usually find theirs cached. While
  // disconnected the read does nothing and the result is empty.
  if (NlsParams[index].Value.empty()) ReadSessionParameters();
  return NlsParams[index].Value;
}

void TOCIConnection::SetNlsValue(int index, const std::string& value) {
  TNlsSessionParam& p = NlsParams[index];
  if (p.Value != value) p.Value = value;
  // An empty value withdraws the setting: nothing is sent now or at the next Connect, the running
  // session keeps its old value, and the next NlsValue reads that from the server.
  p.IsSet = !value.empty();
  if (p.IsSet) SetSessionParameter(p.Name, p.Value);
}

// --- Options ----------------------------------------------------------------

bool TOCIConnection::SetProp(int prop, const Variant& value) {
  int nls = NlsIndexOf(prop);
  if (nls >= 0) {
    SetNlsValue(nls, value.AsString());
    return true;
  }
  switch (prop) {
    case prThreadSafety:
      ThreadSafety = value.AsBoolean();
      SetMultiThread(ThreadSafety);
      return true;
    case prConnectMode: ConnectMode = static_cast<TConnectMode>(value.AsInteger()); return true;
    case prCharLength: {
      int length = value.AsInteger();
      // A length of 0 asks for automatic detection. The first test catches a change of mode with
      // the same number: if 3 was detected and 3 is now set, the length must still become fixed.
      if ((CharLengthAuto && length != 0) || length != CharLength) {
        CharLength = static_cast<uint16_t>(length);
        // The cached maximum was divided by the old length, so it has to be computed again.
        MaxStringSize = 0;
        CharLengthAuto = length == 0;
        if (CharLengthAuto) ReadSessionParameters();
      }
      return true;
    }
    case prEnableIntegers: EnableIntegers = value.AsBoolean(); return true;
    case prInternalName: InternalName = value.AsString(); return true;
    case prCharset: {
      std::string charset = value.AsString();
      if (charset != Charset) {
        Charset = charset;
        // Looks up the id of the new character set. While disconnected this does nothing and
        // Connect does the lookup, because Charset is then not empty.
        ReadSessionParameters();
      }
      return true;
    }
    case prEnableNumbers: EnableNumbers = value.AsBoolean(); return true;
    case prUseUnicode: UseUnicode = value.AsBoolean(); return true;
    default: return TCRConnection::SetProp(prop, value);
  }
}

bool TOCIConnection::GetProp(int prop, Variant& value) {
  int nls = NlsIndexOf(prop);
  if (nls >= 0) {
    value = NlsValue(nls);
    return true;
  }
  switch (prop) {
    case prMaxStringSize: value = static_cast<int>(GetMaxStringSize()); return true;
    // Reports 0 in automatic mode, not the detected length, so that the value can be handed back
    // to SetProp without fixing the length.
    case prCharLength: value = CharLengthAuto ? 0 : static_cast<int>(CharLength); return true;
    case prCharset: value = Charset; return true;
    case prUseUnicode: value = UseUnicode; return true;
    default: return TCRConnection::GetProp(prop, value);
  }
}

bool TOCIConnection::SetCallbackProp(int prop, const std::any& value) {
  switch (prop) {
    case cbOnError: OnError = CallbackAs<TErrorProc>(prop, value); return true;
    case cbOnFailover: OnFailover = CallbackAs<TFailoverProc>(prop, value); return true;
    default: return TCRConnection::SetCallbackProp(prop, value);
  }
}

TCRCommand* TOCIConnection::CreateCommand() {
  auto* command = new TOCICommand();
  command->SetConnection(this);
  return command;
}

TCRRecordSet* TOCIConnection::CreateRecordSet() {
  auto* recordSet = new TOCIRecordSet();
  recordSet->SetConnection(this);
  return recordSet;
}

}  // namespace tarnel::oracle
