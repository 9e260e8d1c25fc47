// The OCI connection: logon with the OCI 7 or OCI 8 calls, the session's NLS
// settings, transactions, breaking a running call and the connection lock.
#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "dataaccess/backend/backend.h"
#include "oracle/client/ociclient.h"
#include "oracle/namespace.h"

class TCriticalSection;

namespace tarnel::oracle {

class TOCICommand;
class TOCIWorkers;

// Option codes of TOCIConnection (SetProp / GetProp).
constexpr int prThreadSafety = 51;
constexpr int prMaxStringSize = 58;
constexpr int prNlsDateFormat = 60;
constexpr int prConnectMode = 62;
constexpr int prCharLength = 63;
constexpr int prEnableIntegers = 65;
constexpr int prInternalName = 66;
constexpr int prCharset = 69;
constexpr int prNlsDateLanguage = 70;
constexpr int prNlsTimeStampFormat = 71;
constexpr int prNlsTimeStampTZFormat = 72;
constexpr int prNlsNumericCharacters = 75;
constexpr int prEnableNumbers = 76;
constexpr int prUseUnicode = 77;
// Callback code of the failover event.
constexpr int cbOnFailover = 150;

enum TConnectMode : uint8_t { cmNormal, cmSysOper, cmSysDBA };

// Called when a connection failed over: the OCI event and type, and whether
// to try again (starts false).
using TFailoverProc = std::function<void(uint32_t state, uint32_t type, bool& retry)>;

struct TNlsSessionParam {
  std::string Name;
  std::string Value;
  bool IsSet = false;  // given by the application: applied at every logon
};

// Server version texts compared by their numbers ("10.2" above "9.2"); a
// missing part counts as 0. Negative, zero or positive as a is below, equal
// to or above b.
int CompareVersions(const std::string& a, const std::string& b);

class TOCIConnection : public TCRConnection {
  DECLARE_CLASS(TOCIConnection, TCRConnection)
public:
  static constexpr int NlsDateLanguage = 0, NlsDateFormat = 1, NlsNumericCharacters = 2,
                       NlsTimeStampFormat = 3, NlsTimeStampTZFormat = 4;

  TOCIConnection();
  ~TOCIConnection() override;

  void Connect(const std::string& connectString) override;
  void Disconnect() override;
  void StartTransaction() override { Commit(); }
  void Commit() override;
  void Rollback() override;
  bool SetProp(int prop, const Variant& value) override;
  bool GetProp(int prop, Variant& value) override;
  bool SetCallbackProp(int prop, const std::any& value) override;
  TCRCommand* CreateCommand() override;
  TCRRecordSet* CreateRecordSet() override;

  // Interrupts the statement running on this connection; takes no lock, so
  // it reaches OCI while a worker holds the locks.
  void Break();
  Lda_Def* GetLogonDataArea();
  OCISvcCtx* GetServiceContext();
  OCIError* GetErrorHandle() const { return ErrorHandle; }
  OCIEnv* GetEnvironmentHandle() const { return EnvironmentHandle; }
  void SetCallStyle(TOCICallLevel value);
  TOCICallLevel GetCallStyle() const { return CallStyle; }
  TOCICallLevel GetStatementCallStyle() const { return StatementCallStyle; }
  std::string ServerVersion();
  void ReadSessionParameters();
  void SetSessionParameter(const std::string& name, const std::string& value);
  const TNlsSessionParam& NlsParam(int index) const { return NlsParams[index]; }
  // The parameter's value; read from the session first while it is empty
  // and the connection is connected.
  std::string NlsValue(int index);
  uint16_t GetMaxStringSize();
  uint16_t GetCharLength() const { return CharLength; }
  uint16_t GetCharsetId() const { return CharsetId; }
  bool GetThreadSafety() const { return ThreadSafety; }
  int32_t GetLastErrorCode() const { return LastErrorCode; }
  void SetLastErrorCode(int32_t value) { LastErrorCode = value; }
  bool GetEnableIntegers() const { return EnableIntegers; }
  bool GetEnableNumbers() const { return EnableNumbers; }
  bool GetUseUnicode() const { return UseUnicode; }

  // Raises unless the status is success.
  void CheckStatus(sword status);
  // Raises EOraError for the status under the call style (ORA-24344 only of
  // the warnings); with `event` the error event may turn it into a silent
  // abort.
  void RaiseStatusError(TOCICallLevel callStyle, sword& status, bool event);
  // Raises EOraError with the number and text through the error event.
  [[noreturn]] void RaiseOraError(int32_t code, const std::string& text, bool event);
  // Passes an error to the error event; clearing `fail` keeps it quiet.
  void DoError(EDAError& error, bool& fail) {
    if (OnError) OnError(error, fail);
  }
  // The failure of a background call, on the user-interface thread: an
  // Oracle error goes to the error event, and one that the event keeps
  // quiet becomes the silent abort; others pass on unchanged.
  void OfferBackgroundError(std::exception_ptr error);
  void CheckCallStyle() const;
  void RequireCallStyle8() const;

  // The connection lock: every OCI call of a thread-safe connection runs
  // under it. Recursive.
  void Lock();
  void Unlock();

  // The hidden window and workers of non-blocking calls.
  TOCIWorkers& Workers();

private:
  static sb4 FailoverCallback(dvoid* svcctx, dvoid* envctx, dvoid* context, ub4 type, ub4 event);
  TOCICommand* InternalCommand();
  void SetNlsValue(int index, const std::string& value);
  void Connect7();
  void Connect8();
  void FreeHandles8();

  bool ThreadSafety = true;
  uint16_t MaxStringSize = 0;
  TOCICallLevel CallStyle = clNone;
  TOCICallLevel StatementCallStyle = clNone;
  int32_t LastErrorCode = 0;
  TConnectMode ConnectMode = cmNormal;
  bool EnableIntegers = true;
  bool EnableNumbers = false;
  std::string InternalName;
  TErrorProc OnError;
  TOCICommand* FInternalCommand = nullptr;
  std::string ServerVersionText;
  std::string Charset;
  uint16_t CharsetId = 0;
  uint16_t CharLength = 1;
  bool CharLengthAuto = false;
  bool UseUnicode = false;
  TNlsSessionParam NlsParams[5];
  Lda_Def* LogonDataArea = nullptr;
  uint8_t* HostDataArea = nullptr;
  bool OwnLogonArea8 = false;
  OCISvcCtx* ServiceContext = nullptr;
  OCIServer* ServerHandle = nullptr;
  OCISession* SessionHandle = nullptr;
  OCIError* ErrorHandle = nullptr;
  OCIEnv* EnvironmentHandle = nullptr;
  // A lock of this process's threads: taken around every OCI call, it must
  // cost no system call while nobody else holds it.
  std::unique_ptr<TCriticalSection> Mutex;
  std::unique_ptr<TOCIWorkers> FWorkers;
  TFailoverProc OnFailover;
  OCIFocbkStruct FailoverRecord{};
};

}  // namespace tarnel::oracle
