// The SQL monitor: trace texts and where they go.
#include "dataaccess/components/sqlmonitor.h"

#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/store/data.h"
#include "dataaccess/components/tracesinks.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Turns statement, connection and error events into trace texts and hands them to up to four
// receivers: a debug dialog, an external SQL monitor, a trace viewer and the OnSQL handler. Events
// enter through TDASQLMonitorMeta, which passes them to the current monitor instance; without one,
// only statements still reach the dialog hook. Callers report an operation before and after it
// runs and keep the same eventNo variable for both calls, since the viewer's number is written
// back in the first. Options and Active decide which receivers are connected, and each successful
// COM initialisation is paired with a later release.
IMPLEMENT_ENUM_INFO(TDATraceFlag, "tfQPrepare", "tfQExecute", "tfQFetch", "tfError", "tfStmt", "tfConnect",
                    "tfTransact", "tfBlob", "tfService", "tfMisc", "tfParams")
IMPLEMENT_ENUM_INFO(TMonitorOption, "moDialog", "moSQLMonitor", "moVesperlog", "moCustom", "moHandled")

IMPLEMENT_PUBLISHED_CLASS(TCustomDASQLMonitor) {
  p.Property("Active", &TCustomDASQLMonitor::Active, &TCustomDASQLMonitor::SetActive).Default(true);
  p.Property("Options", &TCustomDASQLMonitor::Options, &TCustomDASQLMonitor::SetOptions)
      .Default(TMonitorOptions{moDialog, moSQLMonitor, moVesperlog, moCustom});
  p.Event("OnSQL", &TCustomDASQLMonitor::OnSQL);
}

// Stays empty until something installs a dialog, so each call tests it first.
TDebugFormHook DebugFormHook;

namespace {

// These codes travel to the trace viewer as EventType, and ConnectionEvent also chooses its
// wording and trace flag by them.
constexpr int kEventConnect = 2;
constexpr int kEventDisconnect = 3;
constexpr int kEventCommit = 4;
constexpr int kEventRollback = 5;
constexpr int kEventPrepare = 6;
constexpr int kEventExecute = 8;
constexpr int kEventError = 10;

// Statement texts are traced without trailing blanks and line ends.
std::string TrimSQL(const std::string& sql) { return TrimRight(sql); }

ITracedStatement* AsStatement(TComponent* component) { return dynamic_cast<ITracedStatement*>(component); }

// Only a component that implements ITracedStatement has a parent here; for a connection, or for
// null, the result is nullptr.
TComponent* ParentOf(TComponent* component) {
  ITracedStatement* statement = AsStatement(component);
  return statement ? statement->TraceConnection() : nullptr;
}

// An unnamed component is shown by class and address, so that two unnamed ones of the same class
// can still be told apart.
std::string ViewerName(TComponent* component) {
  if (!component) return {};
  if (!component->Name().empty()) return component->Name();
  return component->ClassName() + " ($" + TraceIdentity(component) + ")";
}

} // namespace

// Two hex digits per pointer byte, padded: 8 digits in a 32-bit process and 16 in a 64-bit one.
// The address identifies an object only while it lives.
std::string TraceIdentity(const void* object) {
  return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)), static_cast<int>(2 * sizeof(void*)));
}

// --- Class-level entry points -------------------------------------------------------------

void TDASQLMonitorMeta::SQLPrepare(TComponent* sender, const std::string& sql, TDAParams* params, int& eventNo,
                                   TTracePhase phase) const {
  // The text is trimmed once here for whichever receiver follows. Without a monitor the dialog
  // opens in the Before phase only, so one prepare does not show it twice.
  std::string text = TrimSQL(sql);
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance())
    monitor->SQLPrepare(sender, text, params, eventNo, phase);
  else if (phase == TTracePhase::Before && DebugFormHook)
    DebugFormHook(this, sender, text, "Prepare", params);
}

void TDASQLMonitorMeta::SQLExecute(TComponent* sender, const std::string& sql, TDAParams* params,
                                   const std::string& caption, int& eventNo, TTracePhase phase) const {
  // Works as SQLPrepare does, except that a caller's caption takes the place of "Execute" in the
  // dialog when it is not empty.
  std::string text = TrimSQL(sql);
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance())
    monitor->SQLExecute(sender, text, params, caption, eventNo, phase);
  else if (phase == TTracePhase::Before && DebugFormHook)
    DebugFormHook(this, sender, text, caption.empty() ? "Execute" : caption, params);
}

// Without a monitor instance nothing is traced and eventNo keeps its value; the same holds for the
// other three connection events.
void TDASQLMonitorMeta::DBConnect(TComponent* connection, int& eventNo, TTracePhase phase) const {
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance())
    monitor->ConnectionEvent(connection, kEventConnect, eventNo, phase);
}

void TDASQLMonitorMeta::DBDisconnect(TComponent* connection, int& eventNo, TTracePhase phase) const {
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance())
    monitor->ConnectionEvent(connection, kEventDisconnect, eventNo, phase);
}

void TDASQLMonitorMeta::DBCommit(TComponent* connection, int& eventNo, TTracePhase phase) const {
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance())
    monitor->ConnectionEvent(connection, kEventCommit, eventNo, phase);
}

void TDASQLMonitorMeta::DBRollback(TComponent* connection, int& eventNo, TTracePhase phase) const {
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance())
    monitor->ConnectionEvent(connection, kEventRollback, eventNo, phase);
}

void TDASQLMonitorMeta::DBError(EDAError& e) const {
  if (TCustomDASQLMonitor* monitor = GetMonitorInstance()) monitor->DBError(e);
}

// --- TCustomDASQLMonitor ---------------------------------------------------------------

TCustomDASQLMonitor::TCustomDASQLMonitor(TComponent* owner) : TComponent(owner) {
  // While the owner is still being read at run time, activation waits, because the stored
  // properties have not all arrived; Loaded then calls CheckActive.
  if (ComponentState().Contains(csDesigning) || !owner || !owner->ComponentState().Contains(csReading))
    SetActive(true);
}

void __stdcall TCustomDASQLMonitor::SignalProc(void* instance, void*, uint16_t flags) {
  // Called by another program through COM: nothing may escape, and what
  // fails reaches the application's handler.
  auto* monitor = static_cast<TCustomDASQLMonitor*>(instance);
  try {
    // The bits replace the whole set of trace flags, which afterwards filters what StatementEvent,
    // ConnectionEvent and DBError send to the external monitor.
    monitor->SetTraceFlags(TDATraceFlags::FromBits(flags));
  } catch (...) {
    ApplicationHandleException(monitor);
  }
}

TCustomDASQLMonitor::~TCustomDASQLMonitor() {
  try {
    SetActive(false);
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(this);
  }
  // Normally SetActive has released both clients already; these lines catch what remains when it
  // raised or returned early. COM is uninitialised last, since the clients must be gone before it.
  FTraceViewer.reset();
  FSQLMonitor.reset();
  if (FCOMInitialized) ComUninitialize();
}

// The wanted state is recorded even during reading, when nothing else happens. Otherwise a real
// change connects or releases just those receivers whose option is set.
void TCustomDASQLMonitor::SetActive(bool value) {
  FStreamedActive = value;
  if (ComponentState().Contains(csReading) || value == FActive) return;
  FActive = value;
  if (FOptions.Contains(moSQLMonitor)) {
    if (value)
      RegisterSQLMonitorClient();
    else
      UnregisterSQLMonitorClient();
  }
  if (FOptions.Contains(moVesperlog)) {
    if (value)
      AttachTraceViewer();
    else
      ReleaseTraceViewer();
  }
}

// An inactive monitor only stores the options, and SetActive uses them later. The four calls below
// do nothing when their receiver is already in the wanted state, so setting the same options again
// changes nothing.
void TCustomDASQLMonitor::SetOptions(TMonitorOptions value) {
  FOptions = value;
  if (!FActive) return;
  if (value.Contains(moSQLMonitor))
    RegisterSQLMonitorClient();
  else
    UnregisterSQLMonitorClient();
  if (value.Contains(moVesperlog))
    AttachTraceViewer();
  else
    ReleaseTraceViewer();
}

void TCustomDASQLMonitor::Loaded() {
  TComponent::Loaded();
  CheckActive();
}

// A viewer that cannot be created leaves FTraceViewer empty, and the next call tries again.
void TCustomDASQLMonitor::AttachTraceViewer() {
  if (FTraceViewer) return;
  // COM is initialised once for the viewer and kept until the destructor, so detaching and
  // attaching again does not add a second initialisation.
  if (!FCOMInitialized) FCOMInitialized = ComInitialize();
  FTraceViewer = TTraceViewerClient::Create();
  if (FTraceViewer) FTraceViewer->SetCaption(static_cast<TDASQLMonitorClass>(ClassType())->GetLibraryName());
}

void TCustomDASQLMonitor::ReleaseTraceViewer() { FTraceViewer.reset(); }

void TCustomDASQLMonitor::RegisterSQLMonitorClient() {
  // Only the instance the class reports as its current monitor registers; a further monitor object
  // stays without a client, as does one that is registered already.
  if (FSQLMonitorRegistered || static_cast<TDASQLMonitorClass>(ClassType())->GetMonitorInstance() != this) return;
  // From here each way out must balance this call: the two failure branches do so at once, and a
  // successful registration leaves it to UnregisterSQLMonitorClient.
  if (!ComInitialize()) return;
  std::unique_ptr<TSQLMonitorClient> client = TSQLMonitorClient::Create();
  if (!client) {
    ComUninitialize();
    return;
  }
  std::string name = GetAppName();
  // At design time the library name is appended, giving "App: Library", so the entry can be told
  // from that of a running program.
  if (ComponentState().Contains(csDesigning))
    name += ": " + static_cast<TDASQLMonitorClass>(ClassType())->GetLibraryName();
  bool registered = false;
  try {
    registered = client->RegisterClient(this, name, this, &SignalProc);
  } catch (...) {
    // The external monitor is optional: a failed registration leaves this
    // monitor without it, as a server that is not installed does.
    registered = false;
  }
  if (!registered) {
    // The client goes before COM is uninitialised, as COM objects must not be released after that.
    client.reset();
    ComUninitialize();
    return;
  }
  // The member is set only after registration succeeded, so SendToSQLMonitor never meets a client
  // that is not registered.
  FSQLMonitor = std::move(client);
  FSQLMonitorRegistered = true;
}

// The flag makes a repeated call harmless: COM is uninitialised once per successful registration,
// after the client is gone.
void TCustomDASQLMonitor::UnregisterSQLMonitorClient() {
  FSQLMonitor.reset();
  if (FSQLMonitorRegistered) {
    FSQLMonitorRegistered = false;
    ComUninitialize();
  }
}

// The option may be set although no external monitor could be reached; the text is then dropped.
void TCustomDASQLMonitor::SendToSQLMonitor(const std::string& text) {
  if (FSQLMonitor) FSQLMonitor->AddStatement(text);
}

// String types carry their length in characters, not bytes: a UTF-8 value of two characters stored
// in three bytes adds "[2]".
std::string TCustomDASQLMonitor::GetParamDataType(TDAParam* param) {
  std::string text = FieldTypeName(param->DataType());
  TFieldType type = param->DataType();
  if (type == ftString || type == ftFixedChar || type == ftWideString)
    text += "[" + std::to_string(Utf8Length(param->AsString())) + "]";
  return text;
}

// A parameter of unknown direction gives an empty text, and ParamsText then leaves out the comma
// too.
std::string TCustomDASQLMonitor::GetParamDirection(TDAParam* param) {
  switch (param->ParamType()) {
    case ptInput: return "IN";
    case ptOutput: return "OUT";
    case ptInputOutput: return "IN/OUT";
    case ptResult: return "RESULT";
    default: return {};
  }
}

std::string TCustomDASQLMonitor::GetParamValue(TDAParam* param) {
  // Null is tested first, so a null parameter of whatever type shows as "<NULL>" and is not
  // converted.
  if (param->IsNull()) return "<NULL>";
  switch (param->DataType()) {
    case ftDate: return DateToStr(param->AsDateTime());
    // Large and binary values appear only as their size in bytes, such as "<BLOB:2048>", which
    // keeps the trace short and readable.
    case ftBlob:
    case ftMemo: return "<BLOB:" + std::to_string(param->AsString().size()) + ">";
    case ftCursor: return "<CURSOR>";
    // Quotes within the value are not doubled: the text is meant for reading, not for pasting into
    // a statement.
    case ftString:
    case ftDateTime:
    case ftFixedChar:
    case ftWideString: return "'" + param->AsString() + "'";
    case ftBytes:
    case ftVarBytes: return "<BLOB:" + std::to_string(param->AsString().size()) + ">";
    default: return param->AsString();
  }
}

// Builds the readable text and, when asked, the structured list in one pass. An input parameter id
// holding 5 gives ":id(" with its type name, then ",IN)=5". The list is cleared first, so it ends
// up empty when there are no parameters.
std::string TCustomDASQLMonitor::ParamsText(TDAParams* params, TSQLParams* list) {
  if (list) list->clear();
  if (!params) return {};
  std::string text;
  for (int i = 0; i < params->Count(); ++i) {
    TDAParam* param = params->Items(i);
    TSQLParam entry{param->Name(), GetParamDataType(param), GetParamDirection(param), GetParamValue(param)};
    std::string kinds = entry.DataType;
    if (!entry.Direction.empty()) kinds += (kinds.empty() ? "" : ",") + entry.Direction;
    text += ":" + entry.Name + "(" + kinds + ")";
    if (!entry.Value.empty()) text += "=" + entry.Value;
    text += " \r\n";
    // The entry is moved away here, so this has to stay after the last use of its fields.
    if (list) list->push_back(std::move(entry));
  }
  // Removes the line end that the last parameter leaves behind.
  return TrimRight(text);
}

// Gives nothing unless moHandled is set. The text brings its own blanks on both sides, so callers
// join it without adding any.
std::string TCustomDASQLMonitor::GetObjectInfo(TComponent* component) {
  if (!FOptions.Contains(moHandled) || !component) return {};
  std::string info = " [" + component->Name() + "$" + TraceIdentity(component);
  if (TComponent* connection = ParentOf(component))
    info += "; " + connection->Name() + "$" + TraceIdentity(connection);
  return info + "] ";
}

void TCustomDASQLMonitor::SQLPrepare(TComponent* sender, const std::string& sql, TDAParams* params, int& eventNo,
                                     TTracePhase phase) {
  StatementEvent(sender, sql, params, std::string(), false, eventNo, phase);
}

void TCustomDASQLMonitor::SQLExecute(TComponent* sender, const std::string& sql, TDAParams* params,
                                     const std::string& caption, int& eventNo, TTracePhase phase) {
  StatementEvent(sender, sql, params, caption, true, eventNo, phase);
}

// Common path of prepare and execute. The After phase reaches only the trace viewer; the dialog,
// the external monitor and OnSQL hear of a statement once, before it runs.
void TCustomDASQLMonitor::StatementEvent(TComponent* sender, const std::string& sql, TDAParams* params,
                                         const std::string& caption, bool execute, int& eventNo,
                                         TTracePhase phase) {
  CheckActive();
  if (!FActive) return;
  const bool before = phase == TTracePhase::Before;
  const TDATraceFlag flag = execute ? tfQExecute : tfQPrepare;
  ITracedStatement* statement = AsStatement(sender);

  // With moCustom set, the dialog opens only for statements whose own Debug property is on;
  // without it, for each sender. As moCustom is among the default options, a component with Debug
  // false shows no dialog by default.
  if (FOptions.Contains(moDialog) && before && DebugFormHook &&
      !(FOptions.Contains(moCustom) && !(statement && statement->TraceDebug())))
    DebugFormHook(static_cast<TDASQLMonitorClass>(ClassType()), sender, sql,
                  execute ? (caption.empty() ? "Execute" : caption) : "Prepare", params);

  TSQLParams list;
  const std::string paramText = ParamsText(params, &list);
  const std::string info = GetObjectInfo(sender);
  const std::string title = execute ? "SQL Execute" : "SQL Prepare";

  // Both the monitor's option and the flag set by the external program must allow the event.
  // Parameters follow as a message of their own, and only with tfParams.
  if (FOptions.Contains(moSQLMonitor) && FTraceFlags.Contains(flag) && before) {
    std::string line = title;
    if (execute && !caption.empty()) line += " [" + caption + "]";
    SendToSQLMonitor(line + info + ": " + sql);
    if (!paramText.empty() && FTraceFlags.Contains(tfParams)) SendToSQLMonitor(paramText);
  }

  if (FTraceViewer) {
    TComponent* parent = ParentOf(sender);
    // The record stores bare character pointers, so these strings must live until Execute has
    // returned.
    std::string objectName = ViewerName(sender);
    std::string parentName = ViewerName(parent);
    std::string description = title + info + ": " + sql + "\r\n" + paramText;
    TTraceEventRecord record;
    record.EventNo = eventNo;
    record.EventType = execute ? kEventExecute : kEventPrepare;
    record.Phase = before ? 0 : 1;
    record.Object = sender;
    record.Parent = parent;
    record.ObjectName = objectName.c_str();
    record.ParentName = parentName.c_str();
    record.Description = description.c_str();
    FTraceViewer->Execute(record, sql, list, statement ? statement->TraceRowsAffected() : 0);
    // The number the viewer gave the event goes back to the caller, whose After call passes it in
    // again so that both halves belong together.
    if (before) eventNo = record.EventNo;
  }

  // The handler receives the parameters after the statement, on new lines, or the bare statement
  // when there are none.
  if (OnSQL && before) OnSQL(sender, paramText.empty() ? sql : sql + "\r\n" + paramText, flag);
}

void TCustomDASQLMonitor::ConnectionEvent(TComponent* connection, int eventType, int& eventNo, TTracePhase phase) {
  CheckActive();
  if (!FActive) return;
  const bool before = phase == TTracePhase::Before;
  // A component of another class is still traced, but with user name and server empty, so the text
  // reads "Connect: @".
  auto* da = dynamic_cast<TCustomDAConnection*>(connection);
  const std::string username = da ? da->Username() : std::string();
  const std::string server = da ? da->Server() : std::string();
  const char* prefix = eventType == kEventConnect      ? "Connect: "
                       : eventType == kEventDisconnect ? "Disconnect: "
                       : eventType == kEventCommit     ? "Commit: "
                                                       : "Rollback: ";
  // Connect and disconnect are filtered by tfConnect, commit and rollback by tfTransact.
  const TDATraceFlag flag = eventType == kEventConnect || eventType == kEventDisconnect ? tfConnect : tfTransact;
  const std::string text = prefix + username + "@" + server + GetObjectInfo(connection);

  if (FOptions.Contains(moSQLMonitor) && before && FTraceFlags.Contains(flag)) SendToSQLMonitor(text);

  if (FTraceViewer) {
    std::string objectName = ViewerName(connection);
    TTraceEventRecord record;
    record.EventNo = eventNo;
    record.EventType = eventType;
    record.Phase = before ? 0 : 1;
    record.Object = connection;
    record.ObjectName = objectName.c_str();
    // A connection has no parent, so the name is an empty string here rather than an unset
    // pointer.
    record.ParentName = "";
    record.Description = text.c_str();
    std::string extra;
    // Only a connect sends the account and server as separate lines; for the other events the
    // extra text is empty.
    if (eventType == kEventConnect) extra = "Username = " + username + "\r\nServer = " + server;
    FTraceViewer->Event(record, extra);
    if (before) eventNo = record.EventNo;
  }

  if (OnSQL && before) OnSQL(connection, text, flag);
}

// An error is a single event without a Before half, so it is sent with phase 1 and no event number
// is handed back.
void TCustomDASQLMonitor::DBError(EDAError& e) {
  CheckActive();
  if (!FActive) return;
  const std::string text = "Error: " + e.Message();
  if (FOptions.Contains(moSQLMonitor) && FTraceFlags.Contains(tfError)) SendToSQLMonitor(text);
  if (FTraceViewer) {
    TTraceEventRecord record;
    record.EventType = kEventError;
    record.Phase = 1;
    record.ObjectName = "";
    record.ParentName = "";
    record.Description = "";
    // The message travels as the extra text, which is why the description above is empty.
    FTraceViewer->Event(record, e.Message());
  }
  // Sender is the exception object here, not a component, so a handler must check the flag or the
  // class before casting it.
  if (OnSQL) OnSQL(&e, text, tfError);
}

}  // namespace tarnel::dataaccess
