// TOraSession: the Oracle connection component over a TOCIConnection, with
// its options, the Oracle home all sessions share, transactions with
// savepoints, small statements of its own and the listing of a unit's
// compilation errors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/components/daconnection.h"
#include "oracle/client/ociclient.h"
#include "oracle/connection/ociconnection.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

class TOraSession;
class TOraSQL;

DECLARE_ENUM_INFO(TOracleHome)
DECLARE_ENUM_INFO(TConnectMode)

// TFailoverState and TFailoverType: what OnFailover is told.
enum TFailoverState : uint8_t { fsEnd = 1, fsAbort = 2, fsReauth = 4, fsBegin = 8, fsError = 16, fsUnknown = 255 };
enum TFailoverType : uint8_t { ftNone = 1, ftSession = 2, ftSelect = 4, ftTransaction = 8, ftUnknownType = 255 };

using TConnectChangeEvent2 = TEventHandler<void(TObject* Sender, bool Connected)>;
using TFailoverEvent = TEventHandler<void(TObject* Sender, TFailoverState State, TFailoverType Type, bool& Retry)>;

// The session's options: most live in the OCI connection and are sent to
// it as they change.
class TOraSessionOptions : public TDAConnectionOptions {
  DECLARE_CLASS(TOraSessionOptions, TDAConnectionOptions)
public:
  explicit TOraSessionOptions(TOraSession* owner);
  ~TOraSessionOptions() override;

  int CharLength() const;
  void SetCharLength(int value);
  std::string Charset() const;
  void SetCharset(const std::string& value);
  bool UseUnicode() const;
  void SetUseUnicode(bool value);
  bool ConvertEOL() const;
  void SetConvertEOL(bool value);
  std::string DateFormat() const;
  void SetDateFormat(const std::string& value);
  std::string DateLanguage() const;
  void SetDateLanguage(const std::string& value);
  bool EnableIntegers() const { return FEnableIntegers; }
  void SetEnableIntegers(bool value);
  bool EnableNumbers() const { return FEnableNumbers; }
  void SetEnableNumbers(bool value);
  bool NeverConnect() const { return FNeverConnect; }
  void SetNeverConnect(bool value) { FNeverConnect = value; }
  bool UseOCI7() const { return FUseOCI7; }
  void SetUseOCI7(bool value);
  bool Net() const { return FNet; }
  void SetNet(bool value);
  bool IsDateFormatStored() const { return FDateFormatSet; }
  bool IsDateLanguageStored() const { return FDateLanguageSet; }

protected:
  void AssignTo(TPersistent* dest) override;

private:
  friend class TOraSession;
  TOCIConnection& Connection() const;
  std::string ReadText(int prop) const;

  bool FNeverConnect = false;
  bool FUseOCI7 = false;
  bool FNet = false;
  bool FEnableIntegers = true;
  bool FDateLanguageSet = false;
  bool FDateFormatSet = false;
  bool FEnableNumbers = false;
  TOraSession* FSession;
};

class TOraSession : public TCustomDAConnection {
  DECLARE_CLASS(TOraSession, TCustomDAConnection)
public:
  explicit TOraSession(TComponent* owner);
  ~TOraSession() override;

  // --- Back end ----------------------------------------------------------------------
  void CreateCRConnection() override;
  void SetCRConnection(TCRConnection* value) override;
  TDASQLMonitorClass GetSQLMonitorClass() const override;
  bool IsConnectionLostError(EDAError& e) override;
  TOCIConnection* OCIConnection() const { return FOCIConnection; }

  // --- Properties --------------------------------------------------------------------
  TOracleHome Home() const { return FHome; }
  void SetHome(TOracleHome value);
  bool Debug() const { return FDebug; }
  void SetDebug(bool value);
  bool ThreadSafety() const { return FThreadSafety; }
  void SetThreadSafety(bool value);
  TConnectMode ConnectMode() const { return FConnectMode; }
  void SetConnectMode(TConnectMode value);
  bool ConnectPrompt() const { return LoginPrompt(); }
  void SetConnectPrompt(bool value) { SetLoginPrompt(value); }
  TOraSessionOptions* Options() const { return static_cast<TOraSessionOptions*>(TCustomDAConnection::Options()); }
  void SetOptions(TOraSessionOptions* value);
  std::string GetConnectString() override;
  void SetConnectString(const std::string& value) override;
  TConnectChangeEvent2 OnConnectChange;
  TFailoverEvent OnFailover;

  // --- Operations --------------------------------------------------------------------
  void SetConnected(bool value) override;
  void StartTransaction() override;
  bool GetInTransaction() override;
  TCustomDADataSet* CreateDataSet() override;
  TCustomDASQL* CreateSQL() override;
  void Savepoint(const std::string& name);
  void RollbackToSavepoint(const std::string& name);
  // Runs `sql` with the values for its parameters in order (Null for the
  // missing ones); the value of a parameter named "Result", else Null.
  Variant ExecSQL(const std::string& sql, const std::vector<Variant>& params = {});
  // The compilation errors of the unit that `sql` creates ("No errors" when
  // it has none); empty when `sql` creates no program unit.
  std::string GetCompileErrors(const std::string& sql);
  std::string GetServerVersion();
  TOraSQL* GetInternalSQL();

protected:
  void DoConnect() override;
  void DoDisconnect() override;
  void AssignTo(TPersistent* dest) override;

private:
  friend class TOraSessionOptions;
  void HandleFailover(uint32_t state, uint32_t type, bool& retry);
  // The call style the options ask for.
  void ApplyCallStyle();

  bool FDebug = false;
  TOraSQL* FInternalSQL = nullptr;
  TOracleHome FHome = ohDefault;
  bool FThreadSafety = true;
  TConnectMode FConnectMode = cmNormal;
  TOCIConnection* FOCIConnection = nullptr;
  bool FStreamedConnected = false;
};

// Every live session, in creation order.
std::vector<TOraSession*> Sessions();
// The first session created (then the first remaining one), or none.
TOraSession* DefaultSession();
// Components without a session use DefaultSession (true after start-up).
extern bool UseDefaultSession;
// Whether a session switched the direct network mode (Options.Net) on and
// the layer has not been finished since.
bool NetLayerStarted();

// The Oracle components' start-up step: the classes registered for forms,
// UseDefaultSession on; its shut-down step disconnects every session.
const TModuleStep& OracleComponentsModule();

}  // namespace tarnel::oracle
