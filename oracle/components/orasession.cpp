// The Oracle session component and the process's list of sessions.
#include "oracle/components/orasession.h"

#include <algorithm>
#include <mutex>

#include "dataaccess/backend/recordset.h"
#include "dataaccess/components/connectdialog.h"
#include "dataaccess/components/daparams.h"
#include "oracle/components/oradataset.h"
#include "oracle/client/oraerror.h"
#include "oracle/sql/oraparser.h"
#include "oracle/components/orasqlmonitor.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dataset.h"
#include "platform/db/fielddefs.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Keeps the process's sessions in one list and connects each to Oracle through an OCI connection
// object that holds most of the option values. A constructed session joins the list and takes the
// home and network mode of the oldest one, because these belong to the whole process: changing
// either disconnects the listed sessions and can unload the client library. Connecting applies the
// remembered home before the base class opens the link. Small server calls, such as savepoints,
// transaction ids and compile errors, share one lazily made SQL component per session, so a result
// must be read before the next call replaces the statement.
IMPLEMENT_ENUM_INFO(TOracleHome, "ohDefault", "ohHome0", "ohHome1", "ohHome2", "ohHome3", "ohHome4", "ohHome5")
IMPLEMENT_ENUM_INFO(TConnectMode, "cmNormal", "cmSysOper", "cmSysDBA")

IMPLEMENT_PUBLISHED_CLASS(TOraSessionOptions) {
  p.Property("CharLength", &TOraSessionOptions::CharLength, &TOraSessionOptions::SetCharLength).Default(1);
  p.Property("Charset", &TOraSessionOptions::Charset, &TOraSessionOptions::SetCharset);
  p.Property("UseUnicode", &TOraSessionOptions::UseUnicode, &TOraSessionOptions::SetUseUnicode).Default(false);
  p.Property("ConvertEOL", &TOraSessionOptions::ConvertEOL, &TOraSessionOptions::SetConvertEOL).Default(false);
  p.Property("DateFormat", &TOraSessionOptions::DateFormat, &TOraSessionOptions::SetDateFormat)
      .Stored(&TOraSessionOptions::IsDateFormatStored);
  p.Property("DateLanguage", &TOraSessionOptions::DateLanguage, &TOraSessionOptions::SetDateLanguage)
      .Stored(&TOraSessionOptions::IsDateLanguageStored);
  p.Property("EnableIntegers", &TOraSessionOptions::EnableIntegers, &TOraSessionOptions::SetEnableIntegers)
      .Default(true);
  p.Property("EnableNumbers", &TOraSessionOptions::EnableNumbers, &TOraSessionOptions::SetEnableNumbers)
      .Default(false);
  p.Property("NeverConnect", &TOraSessionOptions::NeverConnect, &TOraSessionOptions::SetNeverConnect)
      .Default(false);
  p.Property("UseOCI7", &TOraSessionOptions::UseOCI7, &TOraSessionOptions::SetUseOCI7).Default(false);
  p.Property("Net", &TOraSessionOptions::Net, &TOraSessionOptions::SetNet).Default(false);
}

IMPLEMENT_PUBLISHED_CLASS(TOraSession) {
  p.Property("Home", &TOraSession::Home, &TOraSession::SetHome).Default(ohDefault);
  p.Property("Debug", &TOraSession::Debug, &TOraSession::SetDebug).Default(false);
  p.Property("ThreadSafety", &TOraSession::ThreadSafety, &TOraSession::SetThreadSafety).Default(true);
  p.Property("ConnectPrompt", &TOraSession::ConnectPrompt, &TOraSession::SetConnectPrompt).Default(true);
  p.Property("ConnectMode", &TOraSession::ConnectMode, &TOraSession::SetConnectMode).Default(cmNormal);
  p.Property("Options", &TOraSession::Options, &TOraSession::SetOptions);
  p.Property("Username", &TOraSession::Username, &TOraSession::SetUsername);
  p.Property("Password", &TOraSession::Password, &TOraSession::SetPassword);
  p.Property("Server", &TOraSession::Server, &TOraSession::SetServer);
  p.Property("AutoCommit", &TOraSession::AutoCommit, &TOraSession::SetAutoCommit).Default(true);
  p.Property("Connected", &TOraSession::Connected, &TOraSession::SetConnected).Default(false);
  p.Property("ConnectDialog", &TOraSession::ConnectDialog, &TOraSession::SetConnectDialog);
  p.Event("AfterConnect", &TOraSession::AfterConnect);
  p.Event("BeforeConnect", &TOraSession::BeforeConnect);
  p.Event("AfterDisconnect", &TOraSession::AfterDisconnect);
  p.Event("BeforeDisconnect", &TOraSession::BeforeDisconnect);
  p.Event("OnLogin", &TOraSession::OnLogin);
  p.Event("OnError", &TOraSession::OnError);
  p.Event("OnConnectChange", &TOraSession::OnConnectChange);
  p.Event("OnFailover", &TOraSession::OnFailover);
}

namespace {

// Guards both gSessions and gDefaultSession. The mutex is not recursive, so code holding it must
// not call Sessions() or DefaultSession(), which lock it themselves.
std::mutex gSessionsLock;
std::vector<TOraSession*> gSessions;
TOraSession* gDefaultSession = nullptr;

// The first `count` characters of a UTF-8 text.
std::string Utf8Copy(const std::string& text, size_t count) {
  // Utf8Next moves i past one whole character, so the cut never splits a multi-byte sequence: with
  // count 1, a text starting with a two-byte letter gives 2 bytes. A text shorter than count comes
  // back whole.
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n) Utf8Next(text, i);
  return text.substr(0, i);
}

// Datasets describe their fields again on the next open.
void MarkFieldDefsOutOfDate(TOraSession& session) {
  for (int i = 0; i < session.DataSetCount(); ++i) session.DataSets(i)->FieldDefs()->SetUpdated(false);
}

// The direct network mode's layer. Its connections still go through the
// client's OCI 8 calls; what it keeps is whether the mode is on, so that it
// is finished once when the mode goes off or its last session goes.
bool gNetLayerStarted = false;

void StartNetLayer() { gNetLayerStarted = true; }
void FinishNetLayer() { gNetLayerStarted = false; }

// Used when a process-wide setting changes and when the module stops, where the loop has to reach
// the remaining sessions even if one of them raises.
void DisconnectQuietly(TOraSession* session) {
  try {
    session->Disconnect();
  } catch (...) {
    // Another session's failure to close does not stop the change.
  }
}

} // namespace

bool UseDefaultSession = true;

bool NetLayerStarted() { return gNetLayerStarted; }

// Returns a copy, so callers can disconnect sessions in a loop without holding the lock. The copy
// owns nothing: its pointers are good only while the sessions live.
std::vector<TOraSession*> Sessions() {
  std::lock_guard<std::mutex> lock(gSessionsLock);
  return gSessions;
}

// The first session created, or, once that one is destroyed, the oldest still listed; nullptr when
// there is none.
TOraSession* DefaultSession() {
  std::lock_guard<std::mutex> lock(gSessionsLock);
  return gDefaultSession;
}

// --- Options ------------------------------------------------------------------------------------

TOraSessionOptions::TOraSessionOptions(TOraSession* owner) : TDAConnectionOptions(owner), FSession(owner) {}

TOraSessionOptions::~TOraSessionOptions() = default;

// Dereferences without a check, so the session must have an OCI connection before an option is
// read or set. The session's constructor therefore creates the connection before the options
// object.
TOCIConnection& TOraSessionOptions::Connection() const { return *FSession->OCIConnection(); }

std::string TOraSessionOptions::ReadText(int prop) const {
  Variant value;
  Connection().GetProp(prop, value);
  // The values are read back through buffers of 40 characters.
  return Utf8Copy(value.AsString(), 40);
}

int TOraSessionOptions::CharLength() const {
  Variant value;
  Connection().GetProp(prCharLength, value);
  return value.AsInteger();
}

// Keeps the low seven bits: 0 to 127 pass unchanged, while 129 becomes 1.
void TOraSessionOptions::SetCharLength(int value) { Connection().SetProp(prCharLength, value & 0x7F); }

std::string TOraSessionOptions::Charset() const { return ReadText(prCharset); }

void TOraSessionOptions::SetCharset(const std::string& value) { Connection().SetProp(prCharset, value); }

bool TOraSessionOptions::UseUnicode() const { return Connection().GetUseUnicode(); }

void TOraSessionOptions::SetUseUnicode(bool value) { Connection().SetProp(prUseUnicode, value); }

bool TOraSessionOptions::ConvertEOL() const { return FSession->TCustomDAConnection::ConvertEOL(); }

void TOraSessionOptions::SetConvertEOL(bool value) { FSession->SetConvertEOL(value); }

std::string TOraSessionOptions::DateFormat() const {
  return ReadText(prNlsDateFormat);
}

void TOraSessionOptions::SetDateFormat(const std::string& value) {
  Connection().SetProp(prNlsDateFormat, value);
  // Remembers whether a format was given explicitly, which AssignTo needs to know: DateFormat()
  // reads the connection's value and cannot tell the two cases apart. Setting an empty text clears
  // the mark.
  FDateFormatSet = !value.empty();
}

std::string TOraSessionOptions::DateLanguage() const {
  return ReadText(prNlsDateLanguage);
}

void TOraSessionOptions::SetDateLanguage(const std::string& value) {
  Connection().SetProp(prNlsDateLanguage, value);
  FDateLanguageSet = !value.empty();
}

void TOraSessionOptions::SetEnableIntegers(bool value) {
  // An unchanged value returns early, which keeps the datasets' field definitions valid. A real
  // change alters how numeric columns are described, so the definitions are marked for rebuilding.
  if (value == FEnableIntegers) return;
  FEnableIntegers = value;
  Connection().SetProp(prEnableIntegers, value);
  MarkFieldDefsOutOfDate(*FSession);
}

void TOraSessionOptions::SetEnableNumbers(bool value) {
  if (value == FEnableNumbers) return;
  FEnableNumbers = value;
  Connection().SetProp(prEnableNumbers, value);
  MarkFieldDefsOutOfDate(*FSession);
}

void TOraSessionOptions::SetUseOCI7(bool value) {
  if (value == FUseOCI7) return;
  // The call style must not change under an open connection. If Disconnect raises, the option
  // keeps its old value.
  FSession->Disconnect();
  FUseOCI7 = value;
  // With Net on, the style is OCI 8 whatever this option says, so there is nothing to apply; the
  // stored value takes effect in a later ApplyCallStyle with Net off.
  if (!FNet) FSession->ApplyCallStyle();
}

void TOraSessionOptions::SetNet(bool value) {
  if (value == FNet) return;
  // This session's own failure to disconnect stops the change before anything is altered, while
  // failures of the others are swallowed. All of this comes before UnloadClient, since an open
  // connection still needs the loaded library.
  FSession->Disconnect();
  for (TOraSession* session : Sessions()) DisconnectQuietly(session);
  UnloadClient();
  FNet = value;
  if (value)
    StartNetLayer();
  else
    FinishNetLayer();
  FSession->ApplyCallStyle();
  // Writes the field directly. Going through SetNet would make every other session repeat the
  // disconnecting and unloading.
  for (TOraSession* session : Sessions())
    if (session != FSession) session->Options()->FNet = value;
}

void TOraSessionOptions::AssignTo(TPersistent* dest) {
  auto* other = dynamic_cast<TOraSessionOptions*>(dest);
  if (!other) {
    TDAConnectionOptions::AssignTo(dest);
    return;
  }
  // These setters act on the destination at once: a different UseOCI7 value disconnects it.
  other->SetNeverConnect(FNeverConnect);
  other->SetUseOCI7(FUseOCI7);
  other->SetCharset(Charset());
  other->SetCharLength(CharLength());
  // Copied only when set explicitly here; otherwise the destination keeps its own format and
  // language instead of receiving a value this session merely reads from its connection.
  if (FDateFormatSet) other->SetDateFormat(DateFormat());
  if (FDateLanguageSet) other->SetDateLanguage(DateLanguage());
}

// --- Session --------------------------------------------------------------------------------------

TOraSession::TOraSession(TComponent* owner) : TCustomDAConnection(owner) {
  // The order matters: the options read and write through the connection, so it has to exist
  // first. The lock is taken only afterwards, for the shared list.
  CreateCRConnection();
  SetOptionsObject(std::make_unique<TOraSessionOptions>(this));
  std::lock_guard<std::mutex> lock(gSessionsLock);
  if (!gDefaultSession) gDefaultSession = this;
  // Home and Net are process-wide, so a new session takes them from the oldest one. The fields are
  // written directly because the setters would disconnect sessions and, through Sessions(), lock
  // the mutex already held here.
  if (!gSessions.empty()) {
    FHome = gSessions.front()->FHome;
    Options()->FNet = gSessions.front()->Options()->FNet;
  }
  gSessions.push_back(this);
}

TOraSession::~TOraSession() {
  // Disconnects here: the base destructor cannot reach this class's
  // overrides.
  try {
    Disconnect();
  } catch (...) {
    ApplicationHandleException(this);
  }
  // Created without an owner, so it is freed here, after Disconnect, which may still need it.
  delete FInternalSQL;
  FInternalSQL = nullptr;
  std::lock_guard<std::mutex> lock(gSessionsLock);
  gSessions.erase(std::remove(gSessions.begin(), gSessions.end(), this), gSessions.end());
  // The default passes to the oldest remaining session. This runs after the erase, so the front
  // can no longer be this object.
  if (gDefaultSession == this) gDefaultSession = gSessions.empty() ? nullptr : gSessions.front();
  if (gSessions.empty() && Options()->Net()) FinishNetLayer();
}

void TOraSession::CreateCRConnection() { SetCRConnection(new TOCIConnection()); }

// Gives a new connection the settings it cannot know yet: the thread safety flag and the failover
// callback. FOCIConnection is the same object under its OCI type, or nullptr for another kind of
// connection. The callback captures this session, so the connection must not call it after the
// session is gone.
void TOraSession::SetCRConnection(TCRConnection* value) {
  TCustomDAConnection::SetCRConnection(value);
  FOCIConnection = dynamic_cast<TOCIConnection*>(value);
  if (!FOCIConnection) return;
  FOCIConnection->SetProp(prThreadSafety, FThreadSafety);
  FOCIConnection->SetCallbackProp(
      cbOnFailover, TFailoverProc([this](uint32_t state, uint32_t type, bool& retry) { HandleFailover(state, type, retry); }));
}

TDASQLMonitorClass TOraSession::GetSQLMonitorClass() const { return &TOraSQLMonitor::StaticClass(); }

// Decides by error number alone and not by message text, so the answer does not depend on the
// language of the client's messages.
bool TOraSession::IsConnectionLostError(EDAError& e) {
  switch (e.ErrorCode()) {
    case 28: case 1012: case 3113: case 3114: case 12203: case 12571: return true;
    default: return false;
  }
}

// Net wins over UseOCI7: with both on the style is OCI 8, with UseOCI7 alone it is OCI 7, and with
// neither it is the default level of the loaded client.
void TOraSession::ApplyCallStyle() {
  if (!FOCIConnection) return;
  if (Options()->UseOCI7() && !Options()->Net())
    FOCIConnection->SetCallStyle(clOCI7);
  else if (Options()->Net())
    FOCIConnection->SetCallStyle(clOCI8);
  else
    FOCIConnection->SetCallStyle(OCIClient().DefaultCallLevel);
}

void TOraSession::SetHome(TOracleHome value) {
  // While a form is being read the value is only remembered. DoConnect passes it through SetHome
  // again, and the switch happens then.
  if (ComponentState().Contains(csReading)) {
    FHome = value;
    return;
  }
  // Compares with the client's current choice and not with FHome, so a session whose remembered
  // home differs from the one in use still triggers the switch when it connects.
  if (value != OCIClient().HomeChoice) {
    Disconnect();
    std::vector<TOraSession*> sessions = Sessions();
    for (TOraSession* session : sessions) DisconnectQuietly(session);
    // With an explicit library path and no environment set up yet, the client is left as it is; in
    // the other cases it is unloaded, so that the next use loads it from the new home.
    if (OCIClient().ClientLibraryPath.empty() || OCIClient().EnvironmentReady) UnloadClient();
    OCIClient().HomeChoice = value;
    for (TOraSession* session : sessions) session->FHome = value;
    if (Options()->UseOCI7()) ApplyCallStyle();
  }
  FHome = value;
}

// The internal SQL component may not exist yet; GetInternalSQL gives it the stored flag when it
// creates it.
void TOraSession::SetDebug(bool value) {
  FDebug = value;
  if (FInternalSQL) FInternalSQL->SetDebug(value);
}

void TOraSession::SetThreadSafety(bool value) {
  FThreadSafety = value;
  if (FOCIConnection) FOCIConnection->SetProp(prThreadSafety, value);
}

void TOraSession::SetConnectMode(TConnectMode value) {
  FConnectMode = value;
  if (FOCIConnection) FOCIConnection->SetProp(prConnectMode, static_cast<int>(value));
}

void TOraSession::SetOptions(TOraSessionOptions* value) {
  // Copies the values into the session's own options object; the argument is not kept, and nullptr
  // is ignored.
  if (value) Options()->Assign(value);
}

std::string TOraSession::GetConnectString() {
  std::string text = Username();
  if (!Password().empty()) text += "/" + Password();
  if (!Server().empty()) text += "@" + Server();
  return text;
}

void TOraSession::SetConnectString(const std::string& value) {
  // Setting the text already in effect keeps an open connection open.
  if (value == GetConnectString()) return;
  Disconnect();
  // Splits user/password@server at the first slash and the first at sign. In "user/pw@db" the
  // slash is at 4 and the sign at 7, giving "user", "pw" and "db". A slash after the sign belongs
  // to the server: "user@host/svc" gives user "user", an empty password and server "host/svc".
  // Parts not present are set to empty, replacing their old values.
  const size_t slash = value.find('/');
  const size_t at = value.find('@');
  std::string user = slash == std::string::npos ? std::string() : value.substr(0, slash);
  std::string password, server;
  if (at == std::string::npos) {
    if (slash != std::string::npos)
      password = value.substr(slash + 1);
    else
      user = value;
  } else {
    if (slash != std::string::npos && slash < at)
      password = value.substr(slash + 1, at - slash - 1);
    else
      user = value.substr(0, at);
    server = value.substr(at + 1);
  }
  SetUsername(user);
  SetPassword(password);
  SetServer(server);
}

void TOraSession::SetConnected(bool value) {
  // Skips a connection stored in a form when NeverConnect is set. The designer still connects, as
  // does code that sets Connected after loading, and a stored false passes through.
  if (ComponentState().Contains(csReading) && value && Options()->NeverConnect() &&
      !ComponentState().Contains(csDesigning))
    return;
  TCustomDAConnection::SetConnected(value);
}

void TOraSession::DoConnect() {
  // Applies a home remembered while the form was read, before the base class needs the client. If
  // it differs from the client's choice, this disconnects the other sessions too. Direct network
  // mode skips it.
  if (!Options()->Net()) SetHome(FHome);
  TCustomDAConnection::DoConnect();
  if (OnConnectChange) OnConnectChange(this, true);
}

void TOraSession::DoDisconnect() {
  TCustomDAConnection::DoDisconnect();
  if (OnConnectChange) OnConnectChange(this, false);
}

void TOraSession::StartTransaction() {
  TCustomDAConnection::StartTransaction();
  // The argument true makes the server open a transaction if none is active, so an id exists
  // before the first change. GetInTransaction later compares the server's id with this marker.
  Variant id = ExecSQL("begin  :result := sys.dbms_transaction.local_transaction_id(true); end;");
  SetTransactionMarker(VarIsNull(id) ? std::string("Local") : id.AsString());
}

bool TOraSession::GetInTransaction() {
  // Without a marker no transaction was started here, and the server is not asked. With a marker
  // but no connection, the marker alone answers.
  if (TransactionMarker().empty()) return false;
  if (!GetConnected()) return true;
  // Called without the argument, the function does not open a transaction. If the marker is
  // "5.12.3041" and a statement has committed since, the id is null or a new one such as
  // "7.3.2988"; the marker is then cleared and the connection gets its auto-commit setting back.
  Variant id = ExecSQL("begin  :result := sys.dbms_transaction.local_transaction_id; end;");
  if (!VarIsNull(id) && id.AsString() == TransactionMarker()) return true;
  // The transaction has ended on the server.
  SetTransactionMarker({});
  CRConnection()->SetProp(prAutoCommit, AutoCommit());
  return false;
}

TCustomDADataSet* TOraSession::CreateDataSet() {
  // Made without an owner, so the caller must delete it.
  auto* dataSet = new TOraDataSet(nullptr);
  dataSet->SetSession(this);
  return dataSet;
}

TCustomDASQL* TOraSession::CreateSQL() {
  auto* sql = new TOraSQL(nullptr);
  sql->SetSession(this);
  return sql;
}

void TOraSession::Savepoint(const std::string& name) {
  NotifySavepoint(GetSQLMonitorClass(), this, name);
  // A savepoint name is an identifier and cannot be bound as a parameter, so it goes into the
  // statement as given and must be a valid Oracle name. The monitor is notified before the
  // statement runs.
  ExecSQL("SAVEPOINT " + name);
}

void TOraSession::RollbackToSavepoint(const std::string& name) {
  NotifyRollbackToSavepoint(GetSQLMonitorClass(), this, name);
  ExecSQL("ROLLBACK TO SAVEPOINT " + name);
}

TOraSQL* TOraSession::GetInternalSQL() {
  if (!FInternalSQL) {
    FInternalSQL = new TOraSQL(nullptr);
    FInternalSQL->SetSession(this);
    FInternalSQL->SetDebug(FDebug);
  }
  return FInternalSQL;
}

// Values go to the parameters by their place in the list, and the result parameter takes a place
// too: when it comes first, params[0] goes to it and the inputs start at params[1]. Missing values
// become null and surplus ones are ignored. A statement without a parameter named Result returns
// null.
Variant TOraSession::ExecSQL(const std::string& sql, const std::vector<Variant>& params) {
  TOraSQL* command = GetInternalSQL();
  command->SQL()->Clear();
  command->SQL()->SetText(sql);
  TDAParams* list = command->Params();
  for (int i = 0; i < list->Count(); ++i)
    list->Items(i)->SetValue(static_cast<size_t>(i) < params.size() ? params[static_cast<size_t>(i)] : Null());
  TDAParam* result = list->FindParam("Result");
  // An output needs a type before it is bound; a result with no known type is fetched as text.
  if (result && result->DataType() == ftUnknown) result->SetDataType(ftString);
  command->Execute();
  result = command->Params()->FindParam("Result");
  return result ? result->Value() : Null();
}

// Reads the kind and name of the object from a CREATE statement, then queries the user's compile
// errors for it. Returns an empty text when the statement creates no compilable object, and "No
// errors" when the server lists none.
std::string TOraSession::GetCompileErrors(const std::string& sql) {
  TOraSQL* command = GetInternalSQL();
  const bool debug = command->Debug();
  command->SetDebug(false);
  // Restores the debug flag on every way out, including the early returns and an exception from
  // Execute; the component is shared with ExecSQL.
  struct TRestore {
    TOraSQL* C;
    bool D;
    ~TRestore() { C->SetDebug(D); }
  } restore{command, debug};

  TOraParser parser(sql.c_str());
  parser.OmitBlank = true;
  parser.OmitComment = true;
  parser.KeepQuotes = true;
  std::string token;
  constexpr int kCREATE = 14, kOR = 25, kREPLACE = 29, kFUNCTION = 20, kPACKAGE = 27, kPROCEDURE = 28,
                kBODY = 11, kTYPE = 34;
  if (parser.GetNext(token) != kCREATE) return {};
  int code = parser.GetNext(token);
  if (code == kOR) {
    if (parser.GetNext(token) != kREPLACE) return {};
    code = parser.GetNext(token);
  }
  if (code != kFUNCTION && code != kPACKAGE && code != kPROCEDURE && code != lxOraTRIGGER && code != kTYPE &&
      UpperCase(token) != "TYPE")
    return {};
  std::string kind = UpperCase(token);
  code = parser.GetNext(token);
  // BODY belongs to the kind only after PACKAGE or TYPE. "create or replace package body own.pkg"
  // ends with kind "PACKAGE BODY" and name "PKG", the form in which the error view stores them.
  if (code == kBODY && (kind == "PACKAGE" || kind == "TYPE")) {
    kind += " BODY";
    code = parser.GetNext(token);
  }
  std::string name = token;
  // The schema part is dropped, since User_Errors covers only the current user's objects and has
  // no owner column to match.
  if (parser.GetNext(token) == 5 /* "." */) {
    parser.GetNext(token);
    name = token;
  }
  // A quoted name keeps its letter case; a plain one is stored in capitals.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  else
    name = UpperCase(name);

  // Writes each error as "line/position" padded to 8 characters, then its text. Further lines of
  // the text are indented by 10 blanks and empty ones skipped. For a text "a", line feed, "b",
  // EndPos is 2 and "a" is added; StartPos becomes 3, InStr finds nothing, "b" is added indented,
  // and EndPos 0 ends the loop.
  static const char* const kLines[] = {
      "declare", "CURSOR Cur IS", "SELECT Line,Position,Text", "FROM User_Errors",
      "WHERE Name = :Name and Type = :Type", "ORDER BY Sequence;", "Rec User_Errors%ROWTYPE;", "StartPos INTEGER;",
      "EndPos INTEGER;", "begin", ":Res := '';", "for Rec in Cur loop",
      ":Res := :Res || RPad(Rec.Line || '/' || Rec.Position, 8);", "StartPos := 1;", "EndPos := 1;",
      "while EndPos > 0 and StartPos <= Length(Rec.Text) loop", "EndPos := InStr(Rec.Text, Chr(10), StartPos);",
      "if EndPos > 0 then", "if EndPos <> StartPos then", "if StartPos > 1 then", ":Res := :Res || RPad(' ', 10);",
      "end if;", ":Res := :Res || LTrim(SubStr(Rec.Text, StartPos, EndPos - StartPos)) || Chr(13);", "end if;",
      "else", "if StartPos > 1 then", ":Res := :Res || RPad(' ', 10);", "end if;",
      ":Res := :Res || LTrim(SubStr(Rec.Text, StartPos)) || Chr(13);", "end if;", "StartPos := EndPos + 1;",
      "end loop;", "end loop;", "end;"};
  std::string block;
  for (const char* line : kLines) {
    if (!block.empty()) block += '\r';
    block += line;
  }
  command->SQL()->Clear();
  command->SQL()->SetText(block);
  TDAParams* params = command->Params();
  TDAParam* res = params->ParamByName("Res");
  res->SetDataType(ftString);
  // The block both clears and extends :Res, so it is bound in both directions. The size bounds the
  // whole report and stays below the 32767-byte limit of a PL/SQL VARCHAR2.
  res->SetParamType(ptInputOutput);
  res->SetSize(32000);
  res->SetValue(std::string());
  params->ParamByName("Name")->SetValue(name);
  params->ParamByName("Type")->SetValue(kind);
  command->Execute();
  Variant value = command->Params()->ParamByName("Res")->Value();
  // Oracle treats an empty string as null, so a block that found no rows can hand back null; both
  // forms lead to "No errors".
  std::string text = VarIsNull(value) ? std::string() : value.AsString();
  return text.empty() ? std::string("No errors") : text;
}

std::string TOraSession::GetServerVersion() { return FOCIConnection->ServerVersion(); }

void TOraSession::HandleFailover(uint32_t state, uint32_t type, bool& retry) {
  // The session that ends a failover is a new one and never holds the old
  // one's transaction, so asking the server would always answer "none":
  // the marker tells whether a transaction was open when the link broke.
  if (state == 1 && !TransactionMarker().empty())
    for (int i = 0; i < DataSetCount(); ++i)
      if (auto* ora = dynamic_cast<TCustomDADataSet*>(DataSets(i)))
        if (ora->RecordSet()) ora->RecordSet()->UnPrepare();
  // Without a handler, retry keeps the value the caller passed in. States and types outside the
  // listed values, such as a state of 3, reach the handler as the unknown member instead of an
  // invalid enum value.
  if (!OnFailover) return;
  TFailoverState s = state == 1 || state == 2 || state == 4 || state == 8 || state == 16
                         ? static_cast<TFailoverState>(state)
                         : fsUnknown;
  TFailoverType t = type == 1 || type == 2 || type == 4 || type == 8 ? static_cast<TFailoverType>(type)
                                                                      : ftUnknownType;
  OnFailover(this, s, t, retry);
}

void TOraSession::AssignTo(TPersistent* dest) {
  TCustomDAConnection::AssignTo(dest);
  if (auto* other = dynamic_cast<TOraSession*>(dest)) {
    // Goes through the setter, so copying a home that differs from the client's current choice
    // disconnects the listed sessions, not just the destination.
    other->SetHome(FHome);
    other->Options()->Assign(Options());
  }
}

// --- Module -------------------------------------------------------------------------------------

namespace {

void StartOracleComponents() {
  UseDefaultSession = true;
  RegisterOracleComponentClasses();
}

void StopOracleComponents() {
  // Closes the connections but does not delete the sessions, which still belong to their owners.
  for (TOraSession* session : Sessions()) DisconnectQuietly(session);
}

} // namespace

const TModuleStep& OracleComponentsModule() {
  // Built on the first call and kept for the rest of the process, so the returned reference stays
  // valid.
  static const TModuleStep step{"Oracle components", &StartOracleComponents, &StopOracleComponents};
  return step;
}

}  // namespace tarnel::oracle
