// The connection component.
#include "dataaccess/components/daconnection.h"

#include "dataaccess/backend/backend.h"
#include "dataaccess/components/connectdialog.h"
#include "dataaccess/components/dadataset.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/components/damessages.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/data.h"
#include "dataaccess/components/dasql.h"
#include "dataaccess/components/macros.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"

namespace tarnel::dataaccess {

// Manages a database connection between its clients (SQL components and datasets), an optional
// login dialog and a back end object that does the real work. SetConnected decides between
// prompting, connecting and disconnecting; PerformConnect and DoConnect then pass the login fields
// to the back end and tell the clients. Back end errors come back through a callback into DoError,
// which can close a lost connection. FIConnection may be null, so code either tests it or goes
// through Backend, which asserts. Clients are tracked by RegisterClient and released by ClearRefs
// before the back end is deleted.
IMPLEMENT_CLASS(TDAConnectionOptions)
IMPLEMENT_PUBLISHED_CLASS(TCustomDAConnection) {}

std::function<void(int cursor)> ChangeCursorHook;

void ChangeCursor(int cursor) {
  if (ChangeCursorHook) ChangeCursorHook(cursor);
}

namespace {

// Returns the process-wide hooks and the macro character to their start values. It fills both
// function slots of the module step below, which works because repeating it changes nothing
// further.
void ClearComponentHooks() {
  ChangeCursorHook = nullptr;
  DebugFormHook = nullptr;
  ConnectFormHook = nullptr;
  MacroChar = '&';
}

} // namespace

const TModuleStep& DAComponentsModule() {
  static const TModuleStep step{"dataaccess components", &ClearComponentHooks, &ClearComponentHooks};
  return step;
}

// --- TDAConnectionOptions -------------------------------------------------------------

TDAConnectionOptions::~TDAConnectionOptions() = default;

void TDAConnectionOptions::AssignTo(TPersistent* dest) { TPersistent::AssignTo(dest); }

// --- TCustomDAConnection --------------------------------------------------------------

TCustomDAConnection::TCustomDAConnection(TComponent* owner) : TCustomConnection(owner) {
  SetLoginPrompt(true);
  CreateCRConnection();
  FOptions = CreateOptions();
}

TCustomDAConnection::~TCustomDAConnection() {
  // Sets the destroying state first, since DoDisconnect reads it to decide whether a
  // lost-connection error may be dropped. The back end goes last: disconnecting and releasing the
  // clients may still need it.
  Destroying();
  try {
    Disconnect();
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(this);
  }
  ClearRefs();
  SetConnectDialog(nullptr);
  FreeCRConnection();
}

void TCustomDAConnection::CreateCRConnection() { SetCRConnection(nullptr); }

// Stores the back end, which FreeCRConnection later deletes; a previous one is not deleted here. A
// new back end gets the auto-commit setting and the error callback before the clients check that
// their own command and record set classes still fit.
void TCustomDAConnection::SetCRConnection(TCRConnection* value) {
  FIConnection = value;
  if (!value) return;
  value->SetProp(prAutoCommit, FAutoCommit);
  // The callback captures this connection, so the back end must not outlive it.
  value->SetCallbackProp(cbOnError, TErrorProc([this](EDAError& e, bool& fail) { DoError(e, fail); }));
  // Runs over a copy, because a client that registers or leaves during the call would change FSQLs
  // and invalidate the iteration.
  for (TCustomDASQL* sql : std::vector<TCustomDASQL*>(FSQLs)) sql->CheckCommandClass();
  for (int i = 0; i < DataSetCount(); ++i)
    if (auto* ds = dynamic_cast<TCustomDADataSet*>(DataSets(i))) ds->CheckRecordSetClass();
}

void TCustomDAConnection::FreeCRConnection() {
  TCRConnection* connection = FIConnection;
  // Cleared before the delete, so that anything asking during the destruction sees an unconnected
  // component instead of a half-destroyed back end.
  FIConnection = nullptr;
  delete connection;
  SetCRConnection(nullptr);
}

TCRConnection& TCustomDAConnection::Backend() const {
  DA_ASSERT(FIConnection, "Assertion failure: the connection has no back end", "DBAccess");
  return *FIConnection;
}

TDASQLMonitorClass TCustomDAConnection::GetSQLMonitorClass() const { return &TCustomDASQLMonitor::StaticClass(); }

TConnectDialogClass TCustomDAConnection::GetConnectDialogClass() const {
  return &TCustomConnectDialog::StaticClass();
}

// Recognises no error as a lost connection. The recovery branches in DoError, DoDisconnect and
// NotifyClientsOfDisconnect take effect only where an override answers true.
bool TCustomDAConnection::IsConnectionLostError(EDAError&) { return false; }

std::unique_ptr<TDAConnectionOptions> TCustomDAConnection::CreateOptions() {
  return std::make_unique<TDAConnectionOptions>(this);
}

bool TCustomDAConnection::GetConnected() const { return FIConnection && FIConnection->GetConnected(); }

// At run time LoginPrompt alone decides. At design time an empty user name or password also asks
// for the prompt, but nothing is shown while the component is being read or reconnected from its
// stored state.
bool TCustomDAConnection::NeedConnectPrompt() {
  const TComponentState state = ComponentState();
  const bool designing = state.Contains(csDesigning);
  return (LoginPrompt() || (designing && (FUsername.empty() || FPassword.empty()))) &&
         (!designing || !(state.Contains(csReading) || FStreamedConnected));
}

void TCustomDAConnection::NotifyClientsOfDisconnect() {
  try {
    SendConnectEvent(false);
  } catch (EDAError& e) {
    if (!IsConnectionLostError(e)) throw;
    // Clients told before the failure hear it once more; a client that
    // fails again ends the repetition.
    SendConnectEvent(false);
  }
}

// Clients hear of a disconnect while the connection is still open. If one of them fails, the
// exception is held back until the disconnect has been carried out, and raised at the end.
void TCustomDAConnection::SetConnected(bool value) {
  if (value == GetConnected()) return;
  std::exception_ptr pending;
  if (!value) {
    try {
      NotifyClientsOfDisconnect();
    } catch (...) {
      pending = std::current_exception();
    }
  }
  if (ComponentState().Contains(csReading)) {
    // While properties are being read the connection is not opened; the wish is noted here and
    // Loaded acts on it.
    if (ComponentState().Contains(csDesigning) || FOptions->KeepDesignConnected()) FStreamedConnected = value;
  } else if (value && !GetConnected()) {
    TConnectDialogClass dialogClass = GetConnectDialogClass();
    if (NeedConnectPrompt() && dialogClass) {
      TCustomConnectDialog* dialog = FConnectDialog;
      // Owns a dialog made just for this call and frees it on every way out, including exceptions.
      // A dialog assigned through SetConnectDialog is used instead and is not freed.
      std::unique_ptr<TComponent> created;
      if (!dialog) {
        created.reset(CreateComponent(dialogClass, nullptr));
        dialog = static_cast<TCustomConnectDialog*>(created.get());
      }
      dialog->SetConnection(this);
      // The form has already connected when Execute returns true, so PerformConnect must not run
      // again. A refusal ends in an error at design time or during loading, and otherwise in the
      // silent Abort exception.
      if (dialog->Execute()) return;
      if (FStreamedConnected || ComponentState().Contains(csDesigning)) DatabaseError(damsg::SCannotConnect, this);
      Abort();
    }
    PerformConnect(false);
  } else {
    TCustomConnection::SetConnected(value);
  }
  if (pending) std::rethrow_exception(pending);
}

// A retry skips BeforeConnect, but clients and AfterConnect are still told. If DoConnect throws,
// neither of them hears anything.
void TCustomDAConnection::PerformConnect(bool retry) {
  if (ComponentState().Contains(csReading)) {
    FStreamedConnected = true;
    return;
  }
  if (GetConnected()) return;
  if (!retry && BeforeConnect) BeforeConnect(this);
  DoConnect();
  SendConnectEvent(true);
  if (AfterConnect) AfterConnect(this);
}

void TCustomDAConnection::DoConnect() {
  TDASQLMonitorClass monitor = GetSQLMonitorClass();
  int eventNo = 0;
  monitor->DBConnect(this, eventNo, TTracePhase::Before);
  TCRConnection& backend = Backend();
  StartWait();
  try {
    // The login fields are handed over again at each connect, because the connect dialog writes
    // them directly and bypasses the setters that would forward them.
    backend.SetUsername(FUsername);
    backend.SetPassword(FPassword);
    backend.SetServer(FServer);
    backend.Connect("");
  } catch (...) {
    StopWait();
    throw;
  }
  StopWait();
  monitor->DBConnect(this, eventNo, TTracePhase::After);
}

void TCustomDAConnection::DoDisconnect() {
  TDASQLMonitorClass monitor = GetSQLMonitorClass();
  try {
    auto disconnect = [&] {
      int eventNo = 0;
      monitor->DBDisconnect(this, eventNo, TTracePhase::Before);
      // No transaction outlives its connection, whether or not the commit
      // before the disconnect got through.
      FTransactionMarker.clear();
      Backend().Disconnect();
      monitor->DBDisconnect(this, eventNo, TTracePhase::After);
    };
    try {
      // An open transaction is committed before closing. If the commit fails, the connection is
      // closed all the same and the commit error is passed on.
      if (GetInTransaction()) Commit();
    } catch (...) {
      disconnect();
      throw;
    }
    disconnect();
  } catch (EDAError& e) {
    // Only a lost connection during destruction is swallowed; there is nothing left to close then.
    if (!(ComponentState().Contains(csDestroying) && IsConnectionLostError(e))) throw;
  }
}

void TCustomDAConnection::StartTransaction() {
  if (!GetConnected()) DatabaseError(damsg::SConnectionClosed, this);
  if (GetInTransaction()) DatabaseError(damsg::STransactionInProgress, this);
  Backend().StartTransaction();
  // Marked only after the back end has started the transaction, so a failed start leaves no
  // marker. Auto-commit stays off at the back end until Commit or Rollback restores FAutoCommit,
  // which itself is not changed.
  FTransactionMarker = "Local";
  Backend().SetProp(prAutoCommit, false);
}

void TCustomDAConnection::Commit() {
  if (!GetConnected()) DatabaseError(damsg::SConnectionClosed, this);
  TDASQLMonitorClass monitor = GetSQLMonitorClass();
  int eventNo = 0;
  monitor->DBCommit(this, eventNo, TTracePhase::Before);
  // If the back end throws here, the marker and the suspended auto-commit stay as they are, so the
  // transaction still counts as open and can be rolled back.
  Backend().Commit();
  FTransactionMarker.clear();
  Backend().SetProp(prAutoCommit, FAutoCommit);
  monitor->DBCommit(this, eventNo, TTracePhase::After);
}

void TCustomDAConnection::Rollback() {
  if (!GetConnected()) DatabaseError(damsg::SConnectionClosed, this);
  TDASQLMonitorClass monitor = GetSQLMonitorClass();
  int eventNo = 0;
  monitor->DBRollback(this, eventNo, TTracePhase::Before);
  Backend().Rollback();
  FTransactionMarker.clear();
  Backend().SetProp(prAutoCommit, FAutoCommit);
  monitor->DBRollback(this, eventNo, TTracePhase::After);
}

void TCustomDAConnection::DoError(EDAError& e, bool& fail) {
  GetSQLMonitorClass()->DBError(e);
  // Disconnect can raise errors that arrive here again through the callback. The flag stops such a
  // nested call from disconnecting a second time, while the monitor and OnError still get the
  // nested error.
  if (!FErrorInProgress && IsConnectionLostError(e)) {
    FErrorInProgress = true;
    try {
      Disconnect();
    } catch (...) {
      // Closing a connection that is gone may fail too; the lost
      // connection is the error being reported.
    }
    FErrorInProgress = false;
  }
  // Called last, so the handler sees a lost connection already closed and has the final say on
  // fail.
  if (OnError) OnError(this, e, fail);
}

// A login value cannot change under an open connection, so a new one disconnects first. If that
// throws, the old value stays. SetPassword and SetServer work the same way.
void TCustomDAConnection::SetUsername(const std::string& value) {
  if (value == FUsername) return;
  Disconnect();
  FUsername = value;
  if (FIConnection) FIConnection->SetUsername(value);
}

void TCustomDAConnection::SetPassword(const std::string& value) {
  if (value == FPassword) return;
  Disconnect();
  FPassword = value;
  if (FIConnection) FIConnection->SetPassword(value);
}

void TCustomDAConnection::SetServer(const std::string& value) {
  if (value == FServer) return;
  Disconnect();
  FServer = value;
  if (FIConnection) FIConnection->SetServer(value);
}

void TCustomDAConnection::SetAutoCommit(bool value) {
  FAutoCommit = value;
  if (FIConnection) FIConnection->SetProp(prAutoCommit, value);
}

void TCustomDAConnection::SetConvertEOL(bool value) {
  FConvertEOL = value;
  if (FIConnection) FIConnection->SetProp(prConvertEOL, value);
}

void TCustomDAConnection::SetConnectDialog(TCustomConnectDialog* value) {
  if (value == FConnectDialog) return;
  if (FConnectDialog) {
    FConnectDialog->RemoveFreeNotification(this);
    // The dialog may have been given to another connection in the meantime; that link is left
    // alone.
    if (FConnectDialog->Connection() == this) FConnectDialog->SetConnection(nullptr);
  }
  FConnectDialog = value;
  if (value) {
    value->FreeNotification(this);
    value->SetConnection(this);
  }
}

void TCustomDAConnection::Notification(TComponent* component, TOperation operation) {
  TCustomConnection::Notification(component, operation);
  if (operation == opRemove && component == FConnectDialog) FConnectDialog = nullptr;
}

void TCustomDAConnection::RegisterClient(TObject* client, const TConnectChangeEvent& event) {
  // A component is the client of one connection at a time and remembers
  // which, so that it can leave from its destructor, where a descendant's
  // GetConnection/UsedConnection is out of reach.
  TCustomDAConnection** clientOf = nullptr;
  if (auto* sql = dynamic_cast<TCustomDASQL*>(client))
    clientOf = &sql->FClientOf;
  else if (auto* ds = dynamic_cast<TCustomDADataSet*>(client))
    clientOf = &ds->FClientOf;
  // Leaves the former connection before joining this one, so a client is never listed in both.
  if (clientOf && *clientOf && *clientOf != this) (*clientOf)->UnRegisterClient(client);
  TCustomConnection::RegisterClient(client, event);
  if (auto* sql = dynamic_cast<TCustomDASQL*>(client))
    if (std::find(FSQLs.begin(), FSQLs.end(), sql) == FSQLs.end()) FSQLs.push_back(sql);
  if (clientOf) *clientOf = this;
}

void TCustomDAConnection::UnRegisterClient(TObject* client) {
  TCustomConnection::UnRegisterClient(client);
  if (auto* sql = dynamic_cast<TCustomDASQL*>(client)) {
    std::erase(FSQLs, sql);
    if (sql->FClientOf == this) sql->FClientOf = nullptr;
  } else if (auto* ds = dynamic_cast<TCustomDADataSet*>(client)) {
    if (ds->FClientOf == this) ds->FClientOf = nullptr;
  }
}

void TCustomDAConnection::ClearRefs() {
  // Each round must remove the front entry or the loop would not end. SetConnection usually does
  // it through UnRegisterClient; the check afterwards removes an entry that is still there. The
  // dataset loop follows the same pattern.
  while (!FSQLs.empty()) {
    TCustomDASQL* sql = FSQLs.front();
    sql->SetConnection(nullptr);
    // A component that used this connection only as a default one does not
    // leave through SetConnection.
    if (!FSQLs.empty() && FSQLs.front() == sql) UnRegisterClient(sql);
  }
  while (DataSetCount() > 0) {
    TDataSet* ds = DataSets(0);
    if (auto* da = dynamic_cast<TCustomDADataSet*>(ds)) da->SetConnection(nullptr);
    if (DataSetCount() > 0 && DataSets(0) == ds) UnRegisterClient(ds);
  }
}

void TCustomDAConnection::Loaded() {
  TComponent::Loaded();
  if (!FStreamedConnected) return;
  try {
    // FStreamedConnected must stay set during this call: NeedConnectPrompt and the error choice in
    // SetConnected both read it. It is cleared afterwards, whether or not the connect worked.
    SetConnected(true);
  } catch (...) {
    FStreamedConnected = false;
    // At design time the error is shown and loading goes on.
    if (!ComponentState().Contains(csDesigning)) throw;
    ApplicationHandleException(this);
    return;
  }
  FStreamedConnected = false;
}

// Goes through the setters, so a connected target is disconnected as soon as its user name,
// password or server differs.
void TCustomDAConnection::AssignTo(TPersistent* dest) {
  if (auto* connection = dynamic_cast<TCustomDAConnection*>(dest)) {
    connection->SetUsername(FUsername);
    connection->SetPassword(FPassword);
    connection->SetServer(FServer);
    connection->SetLoginPrompt(LoginPrompt());
    return;
  }
  TCustomConnection::AssignTo(dest);
}

// The dataset is created without an owner, so the caller has to free it; ClearRefs only detaches
// it. The same holds for CreateSQL.
TCustomDADataSet* TCustomDAConnection::CreateDataSet() {
  auto* dataSet = new TCustomDADataSet(nullptr);
  dataSet->SetConnection(this);
  return dataSet;
}

TCustomDASQL* TCustomDAConnection::CreateSQL() {
  auto* sql = new TCustomDASQL(nullptr);
  sql->SetConnection(this);
  return sql;
}

}  // namespace tarnel::dataaccess
