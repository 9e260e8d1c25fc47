// TCustomDAConnection: the connection component over a back-end
// connection, with login prompt, SQL tracing, user transactions and the
// reaction to a lost server connection.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/components/sqlmonitor.h"
#include "platform/classes/component.h"
#include "platform/db/connection.h"
#include "platform/rtl/startup.h"

namespace tarnel::dataaccess {

class EDAError;
class TCRConnection;
class TCustomConnectDialog;
class TCustomDAConnection;
class TCustomDADataSet;
class TCustomDASQL;

using TDAConnectionErrorEvent = TEventHandler<void(TObject* Sender, EDAError& E, bool& Fail)>;

// The connection's options object. Keeping a Connected value read from a
// stream is on by default and not published.
class TDAConnectionOptions : public TPersistent {
  DECLARE_CLASS(TDAConnectionOptions, TPersistent)
public:
  explicit TDAConnectionOptions(TCustomDAConnection* owner) : FOwner(owner) {}
  ~TDAConnectionOptions() override;

  bool KeepDesignConnected() const { return FKeepDesignConnected; }
  TCustomDAConnection* Owner() const { return FOwner; }

protected:
  // Options are not copied to other objects.
  void AssignTo(TPersistent* dest) override;

private:
  bool FKeepDesignConnected = true;
  TCustomDAConnection* FOwner;
};

// The class reference of connect dialogs.
using TConnectDialogClass = TClass;

// The connection component. A descendant binds its back end's connection
// with SetCRConnection from its constructor (the base constructor cannot
// reach a descendant's CreateCRConnection), and disconnects in its own
// destructor when its DoDisconnect does more than the base's.
//
// Connect: BeforeConnect, the monitor's report, the back end's Connect
// with user name, password and server, the report after it, the clients
// told, AfterConnect. A failing back end leaves out everything after it.
class TCustomDAConnection : public TCustomConnection {
  DECLARE_CLASS(TCustomDAConnection, TCustomConnection)
public:
  explicit TCustomDAConnection(TComponent* owner);
  ~TCustomDAConnection() override;

  // --- Back end --------------------------------------------------------------------
  virtual void CreateCRConnection();
  virtual void SetCRConnection(TCRConnection* value);
  TCRConnection* CRConnection() const { return FIConnection; }
  void FreeCRConnection();
  virtual TDASQLMonitorClass GetSQLMonitorClass() const;
  virtual TConnectDialogClass GetConnectDialogClass() const;
  virtual bool NeedConnectPrompt();
  // Whether `e` means the server connection is gone; false here.
  virtual bool IsConnectionLostError(EDAError& e);

  // --- Properties --------------------------------------------------------------------
  const std::string& Username() const { return FUsername; }
  void SetUsername(const std::string& value);
  const std::string& Password() const { return FPassword; }
  void SetPassword(const std::string& value);
  const std::string& Server() const { return FServer; }
  void SetServer(const std::string& value);
  std::string ConnectString() { return GetConnectString(); }
  virtual std::string GetConnectString() { return {}; }
  virtual void SetConnectString(const std::string&) {}
  bool AutoCommit() const { return FAutoCommit; }
  void SetAutoCommit(bool value);
  bool ConvertEOL() const { return FConvertEOL; }
  void SetConvertEOL(bool value);
  TCustomConnectDialog* ConnectDialog() const { return FConnectDialog; }
  void SetConnectDialog(TCustomConnectDialog* value);
  TDAConnectionOptions* Options() const { return FOptions.get(); }
  TDAConnectionErrorEvent OnError;

  // --- Operations --------------------------------------------------------------------
  void Connect() { SetConnected(true); }
  void Disconnect() { SetConnected(false); }
  void SetConnected(bool value) override;
  // Opens the connection without the prompt; `retry` leaves out BeforeConnect.
  void PerformConnect(bool retry);
  virtual void StartTransaction();
  void Commit();
  void Rollback();
  virtual bool GetInTransaction() { return !FTransactionMarker.empty(); }
  bool InTransaction() { return GetInTransaction(); }
  // A new dataset / SQL component without owner, bound to this connection.
  virtual TCustomDADataSet* CreateDataSet();
  virtual TCustomDASQL* CreateSQL();

  // Registered SQL components (datasets are among the base's clients).
  const std::vector<TCustomDASQL*>& SQLs() const { return FSQLs; }
  void RegisterClient(TObject* client, const TConnectChangeEvent& event = nullptr) override;
  void UnRegisterClient(TObject* client) override;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  // The back end's error callback: trace, disconnect on a lost connection
  // (once, however the disconnect itself fails), then OnError.
  void DoError(EDAError& e, bool& fail);

protected:
  void AssignTo(TPersistent* dest) override;
  virtual std::unique_ptr<TDAConnectionOptions> CreateOptions();
  void SetOptionsObject(std::unique_ptr<TDAConnectionOptions> value) { FOptions = std::move(value); }
  void DoConnect() override;
  void DoDisconnect() override;
  bool GetConnected() const override;
  // Moves every SQL component and dataset to no connection.
  void ClearRefs();
  // What marks a running user transaction: "Local" from StartTransaction
  // until Commit or Rollback; a back end may keep its own transaction id
  // here instead. Empty: no transaction known.
  const std::string& TransactionMarker() const { return FTransactionMarker; }
  void SetTransactionMarker(const std::string& value) { FTransactionMarker = value; }

private:
  // The dialog fills in and restores the logon values directly, without
  // the disconnect the setters cause.
  friend class TCustomConnectDialog;
  // Tells every client the connection is closing; a lost-connection error
  // from a client repeats the round once, a second failure passes on.
  void NotifyClientsOfDisconnect();
  TCRConnection& Backend() const;

  std::vector<TCustomDASQL*> FSQLs;
  std::string FUsername;
  std::string FServer;
  bool FAutoCommit = true;
  bool FErrorInProgress = false;
  TCustomConnectDialog* FConnectDialog = nullptr;
  bool FConvertEOL = false;
  std::unique_ptr<TDAConnectionOptions> FOptions;
  TCRConnection* FIConnection = nullptr;
  std::string FPassword;
  std::string FTransactionMarker;
};

// Hooks a user-interface layer may install around long operations. Empty
// after start-up; this system installs none.
extern std::function<void(int cursor)> ChangeCursorHook;
void ChangeCursor(int cursor);

// The components' start-up step: clears the hooks and restores the macro
// character.
const TModuleStep& DAComponentsModule();

}  // namespace tarnel::dataaccess
