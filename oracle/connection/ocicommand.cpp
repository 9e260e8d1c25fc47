// The OCI command: prepare, parameters, binds, execution, LONG pieces,
// defines and fetches.
#include "oracle/connection/ocicommand.h"

#include <cstring>

#include "dataaccess/store/blob.h"
#include "oracle/connection/ociconnection.h"
#include "oracle/connection/ociworker.h"
#include "oracle/connection/oracursor.h"
#include "oracle/client/oraerror.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oraobjects.h"
#include "oracle/values/oranumber.h"
#include "oracle/values/oratimestamp.h"
#include "oracle/connection/oraparamdesc.h"
#include "oracle/sql/oraparser.h"
#include "oracle/values/rowidtext.h"
#include "platform/classes/threads.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

IMPLEMENT_CLASS(TOCIFieldDesc)
IMPLEMENT_CLASS(TOCICommand)

namespace {

// Holds a command's lock for a statement step.
class TCommandLock {
public:
  // Where both locks are held, the command lock is taken before the connection lock. New code must
  // keep that order, or a worker and the owning thread could each hold one lock and wait for the
  // other.
  explicit TCommandLock(TOCICommand& command) : FCommand(command) { FCommand.Lock(); }
  ~TCommandLock() { FCommand.Unlock(); }
  TCommandLock(const TCommandLock&) = delete;
  TCommandLock& operator=(const TCommandLock&) = delete;

private:
  TOCICommand& FCommand;
};

// Holds a connection's lock around OCI calls.
class TConnectionLock {
public:
  // Several methods take this lock while a caller already holds it: Fetch, for example, calls
  // EndFetch, which locks the connection again. The connection's lock must therefore be re-entrant
  // for its own thread.
  explicit TConnectionLock(TOCIConnection& connection) : FConnection(connection) { FConnection.Lock(); }
  ~TConnectionLock() { FConnection.Unlock(); }
  TConnectionLock(const TConnectionLock&) = delete;
  TConnectionLock& operator=(const TConnectionLock&) = delete;

private:
  TOCIConnection& FConnection;
};

bool IsStringType(uint16_t t) { return t == dtString || t == dtFixedChar; }
bool IsWideType(uint16_t t) { return t == dtWideString || t == dtFixedWideChar; }
bool IsLongType(uint16_t t) { return t == dtBlob || t == dtMemo; }

// Data types whose value objects the layer does not bind yet.
bool IsUnsupportedValueType(uint16_t t) {
  // Binds and defines refuse a type only if it is in this list and absent from
  // IsValueObjectDefineType. That leaves dtLabel and dtRowId refused, even though ExternalType has
  // a code for both. A type added here alone is refused everywhere.
  switch (t) {
    case dtObject: case dtReference: case dtArray: case dtTable: case dtXML: case dtBLOB: case dtCLOB:
    case dtBFILE: case dtCFILE: case dtTimeStamp: case dtTimeStampTZ: case dtTimeStampLTZ: case dtIntervalYM:
    case dtIntervalDS: case dtNumber: case dtLabel: case dtRowId:
      return true;
    default: return false;
  }
}

// Types whose values a define delivers into a locator, a descriptor or an
// OCINumber of a value object.
bool IsValueObjectDefineType(uint16_t t) {
  // These types take the address of a locator, descriptor, reference, instance or number instead
  // of a plain value. Bind8 sends them through ValueObjectBindAddress, and accepts them only for a
  // single execution with a non-table parameter.
  switch (t) {
    case dtBLOB: case dtCLOB: case dtBFILE: case dtCFILE: case dtTimeStamp: case dtTimeStampTZ:
    case dtTimeStampLTZ: case dtIntervalYM: case dtIntervalDS: case dtNumber:
    case dtObject: case dtArray: case dtTable: case dtXML: case dtReference:
      return true;
    default: return false;
  }
}

// Only ASCII letters change, so the bytes of multi-byte UTF-8 characters pass through untouched.
// ScanParams uses this to compare parameter names without regard to case.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The unsigned parameter matters: as a signed char, a UTF-8 byte of 0x80 or above would be
// negative and count as blank. Control characters such as tab and line feed are trimmed along with
// spaces.
bool IsTrimmed(unsigned char c) { return c <= ' '; }

// The walk shared by the normalisation and the position mapping: calls
// `emit(index in trimmed text, character or 0 for a dropped one)`.
template <class Emit> void WalkStatementText(const std::string& trimmed, Emit emit) {
  // At most one of these flags is set at a time. They keep a quote inside a comment from opening a
  // string, and comment marks inside a string from opening a comment. Comment text is still
  // emitted, so hints reach the server.
  bool inString = false, inLineComment = false, inBlockComment = false;
  size_t n = trimmed.size();
  for (size_t i = 0; i < n; ++i) {
    char c = trimmed[i];
    // The last character has no successor to look at, so it is emitted as it is. This also keeps
    // the read of trimmed[i + 1] below within the text.
    if (i + 1 == n) {
      emit(i, c);
      break;
    }
    char next = trimmed[i + 1];
    if (inLineComment) {
      if (c == '\n') inLineComment = false;
    } else if (inBlockComment) {
      // Both characters of the closing mark are emitted here and the index moves past the slash,
      // so that slash cannot be taken for the start of another comment.
      if (c == '*' && next == '/') {
        emit(i, c);
        emit(i + 1, next);
        ++i;
        inBlockComment = false;
        continue;
      }
    } else if (inString) {
      // A doubled quote inside a literal needs no special case: the first quote closes the string
      // and the second opens it again at once. Carriage returns inside a literal are emitted
      // unchanged, because they are part of the value.
      if (c == '\'') inString = false;
      emit(i, c);
      continue;
    } else if (c == '\'') {
      inString = true;
      emit(i, c);
      continue;
    } else if (c == '-' && next == '-') {
      inLineComment = true;
    } else if (c == '/' && next == '*') {
      inBlockComment = true;
    }
    // Outside literals, CR LF becomes LF and a lone CR becomes LF. The dropped CR is still
    // reported, with character 0, so that TrimmedTextPosition can count positions in both texts. A
    // lone CR yields a character of its own and shifts nothing.
    if (c == '\r') {
      if (next == '\n') emit(i, 0);
      else emit(i, '\n');
      continue;
    }
    emit(i, c);
  }
}

std::string TrimStatement(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && IsTrimmed(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && IsTrimmed(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

} // namespace

// Parse7 and Prepare8 send this text to the server, so error offsets from the server count
// characters of this form, not of FSQL. TrimmedTextPosition converts them back.
std::string NormalizeStatementText(const std::string& text) {
  std::string out;
  WalkStatementText(TrimStatement(text), [&](size_t, char c) {
    if (c) out += c;
  });
  return out;
}

// Maps an offset in the normalised text to an index in the trimmed original. For "a\r\nb", offset
// 2 is the b: a and the line feed are counted as 0 and 1, the carriage return is skipped, and the
// result is 3. An offset past the end gives the trimmed length. Leading blanks removed by the trim
// are not added back.
int TrimmedTextPosition(const std::string& text, int position) {
  int produced = 0, result = -1;
  std::string trimmed = TrimStatement(text);
  WalkStatementText(trimmed, [&](size_t i, char c) {
    if (!c || result >= 0) return;
    if (produced == position) result = static_cast<int>(i);
    ++produced;
  });
  return result >= 0 ? result : static_cast<int>(trimmed.size());
}

// Gives the OCI type code for a data type, or 0 when the call style or the client cannot carry it.
// Callers must test for 0 before using the result, as BindParams and DefineArrayField do.
uint16_t ExternalType(TOCICallLevel callStyle, uint16_t t, uint16_t sub) {
  bool oci9 = OCIClient().HasLevel(clOCI9);
  switch (t) {
    case dtInt32: case dtBoolean: return SQLT_INT;
    case dtFloat: return SQLT_FLT;
    case dtDateTime: return SQLT_DAT;
    case dtBlob: return SQLT_LBI;
    case dtMemo:
      // A memo with one of these subtypes travels as a zero-terminated string, not as a LONG.
      // DefineLength must agree with this choice, since it adds the room for the terminator.
      if (sub == 1 || (callStyle == clOCI8 && sub == dtWideString)) return SQLT_STR;
      return SQLT_LNG;
    case dtString: case dtExtString: return SQLT_STR;
    case dtVarBytes: case dtExtVarBytes: return SQLT_BIN;
    // The same data type has a different code in each call style, for rowids as for cursors. The
    // style passed in must be the one the statement was prepared with, not the client's default.
    case dtRowId: return callStyle == clOCI7 ? SQLT_RID : SQLT_RDD;
    case dtCursor: return callStyle == clOCI7 ? SQLT_CUR : SQLT_RSET;
    case dtFixedChar: return SQLT_AVC;
    default: break;
  }
  // The types below exist only in the OCI 8 interface. Under OCI 7 they give 0, which callers turn
  // into "Data type is not supported."
  if (callStyle != clOCI8) return 0;
  switch (t) {
    case dtWideString: case dtExtWideString: return SQLT_STR;
    case dtReference: return SQLT_REF;
    case dtBLOB: return SQLT_BLOB;
    case dtCLOB: return SQLT_CLOB;
    case dtBFILE: return SQLT_BFILEE;
    case dtCFILE: return SQLT_CFILEE;
    case dtLabel: return SQLT_OSL;
    case dtFixedWideChar: return SQLT_AVC;
    case dtUndefined: return SQLT_CHR;
    case dtObject: case dtArray: case dtTable: return SQLT_NTY;
    case dtXML: return oci9 ? SQLT_NTY : 0;
    case dtTimeStamp: return oci9 ? SQLT_TIMESTAMP : 0;
    case dtTimeStampTZ: return oci9 ? SQLT_TIMESTAMP_TZ : 0;
    case dtTimeStampLTZ: return oci9 ? SQLT_TIMESTAMP_LTZ : 0;
    case dtIntervalYM: return oci9 ? SQLT_INTERVAL_YM : 0;
    case dtIntervalDS: return oci9 ? SQLT_INTERVAL_DS : 0;
    case dtNumber: return OCIClient().HasLevel(clOCI7) ? SQLT_VNU : 0;
    default: return 0;
  }
}

// --- Life ---------------------------------------------------------------------

TOCICommand::TOCICommand()
    : OwnCursor(new TOraCursor()), CurrentCursor(OwnCursor), CommandCallStyle(OCIClient().DefaultCallLevel),
      CommandMutex(std::make_unique<TCriticalSection>()) {
  // The initial call style is only the client's default. Prepare replaces it with the connection's
  // choice, and SetCursor with that of the adopted cursor.
  FAutoCommit = true;
}

// The command holds one reference to its own cursor for life, and a second one only while it has
// adopted another cursor. Both are given back here, after any worker has been joined, since the
// worker uses this object.
TOCICommand::~TOCICommand() {
  if (WorkerThread) {
    // Stopped cooperatively: the running call is broken, the worker joined,
    // and its completion never delivered.
    TOCIConnection* connection = Connection();
    TOCIWorkers::StopWorker(WorkerThread, true, [connection] { connection->Break(); });
    WorkerThread.reset();
  } else {
    // A destructor must not throw, so a failure to close the statement is swallowed. The cursor is
    // left inactive in any case, because ReleaseStatement sets that state before it rethrows.
    try {
      if (CurrentCursor->State != csInactive) ReleaseStatement();
    } catch (...) {
    }
  }
  if (CurrentCursor != OwnCursor) CurrentCursor->Release();
  OwnCursor->Release();
}

TOCIConnection* TOCICommand::Connection() const { return static_cast<TOCIConnection*>(FConnection); }

// A blocking command runs on one thread and skips the mutex. Lock and Unlock both test
// NonBlocking, so the flag must keep its value between the two calls, or the mutex is left held or
// released without being owned.
void TOCICommand::Lock() {
  if (NonBlocking) CommandMutex->Acquire();
}

void TOCICommand::Unlock() {
  if (NonBlocking) CommandMutex->Release();
}

void TOCICommand::CheckSession() const {
  if (!FConnection) RaiseError("Session is not defined");
  if (!FConnection->GetConnected()) RaiseError("Session is not connected");
}

void TOCICommand::CheckActive() const {
  if (CurrentCursor->State == csInactive) RaiseError("Cursor must be opened");
}

// While a non-blocking command executes or fetches, errors arise on a worker thread, so the
// connection is told not to use its error event there. For an execution, EndExecute offers the
// error to the connection afterwards.
bool TOCICommand::UseErrorEvent() const {
  int state = CurrentCursor->State;
  return !(NonBlocking && (FExecuting || state == csFetching || state == csFetchingAll));
}

// Turns any status other than OCI_SUCCESS into a call of RaiseStatusError. Call it while the
// connection lock is still held, because the error handle is shared and another call could replace
// the error record.
void TOCICommand::Check(sword status) {
  if (status == OCI_SUCCESS) return;
  if (CommandCallStyle != clOCI7 && CommandCallStyle != clOCI8) RaiseError("OCI is not inizialized");
  Connection()->RaiseStatusError(CommandCallStyle, status, UseErrorEvent());
}

void TOCICommand::SetConnection(TCRConnection* value) {
  if (value == FConnection) return;
  // The statement belongs to the old connection, and ReleaseStatement locks and calls through
  // FConnection. It must therefore run before the pointer changes.
  if (CurrentCursor->State != csInactive) ReleaseStatement();
  FConnection = value;
}

void TOCICommand::SetSQL(const std::string& value) {
  // Setting the same text again keeps the parameters and their values. A new text rebuilds the
  // list through ScanParams, which discards them, but only while ParamCheck is on.
  if (value == FSQL) return;
  FSQL = value;
  if (ParamCheck) ScanParams();
}

// Builds the parameter list from the colon names in the SQL text, in order of first appearance.
// Values and types set earlier are lost, because the list is cleared first.
void TOCICommand::ScanParams() {
  FParams.Clear();
  TOraParser parser(FSQL.c_str());
  parser.OmitComment = true;
  parser.UppercaseKeywords = false;  // a keyword naming a parameter keeps its spelling
  std::string token;
  // The scan stops at the TRIGGER keyword, since names such as :new and :old in a trigger body
  // belong to the trigger and are not binds. Parameters found before that word are kept.
  for (int code = parser.GetNext(token); code != tcEnd && code != lxOraTRIGGER; code = parser.GetNext(token)) {
    if (code != lxOraColon) continue;
    code = parser.GetNext(token);
    // Numbers and keywords are accepted as names too, so :1 and :date both become parameters.
    bool isName = code == tcIdentifier || code == tcNumber || (code >= lxOraFirstKeyword && code <= lxOraLastKeyword);
    if (!isName) {
      if (code == tcEnd) break;
      // The token after the colon was not a name, so it is handed back and read again by the loop.
      // It may itself be a colon that starts a parameter.
      parser.Back();
      continue;
    }
    bool quoted = token.size() >= 2 && token.front() == '"' && token.back() == '"';
    // The quotes are stripped from the stored name and remembered in QuotedName. BindParams puts
    // them back, so the placeholder sent to the client matches the one in the text.
    if (quoted) token = token.substr(1, token.size() - 2);
    bool known = false;
    // Binds are made by name, so a repeated name gets a single parameter. With :Id and later :ID,
    // the list holds one entry spelled Id. Quoted names are compared in the same way, without
    // their quotes.
    for (int i = 0; i < FParams.Count() && !known; ++i) known = Upper(FParams.Items(i)->GetName()) == Upper(token);
    if (known) continue;
    auto* p = new TOraParamDesc();
    p->SetName(token);
    p->QuotedName = quoted;
    FParams.Add(p);
  }
}

// The list takes the new descriptor. It must be a TOraParamDesc, because the bind and execute code
// casts each item to that type without a check.
TParamDesc* TOCICommand::AddParam() {
  auto* p = new TOraParamDesc();
  FParams.Add(p);
  return p;
}

int TOCICommand::GetCursorState() { return CurrentCursor->State; }

void TOCICommand::SetCursorState(int value) {
  TCommandLock lock(*this);
  CurrentCursor->State = static_cast<uint8_t>(value);
}

// Open7 and Parse7 leave states at or below csParsed, so a statement counts as prepared only when
// Prepare has run to its end.
bool TOCICommand::GetPrepared() { return CurrentCursor->State > csParsed; }

bool TOCICommand::IsOwnCursor() const { return CurrentCursor == OwnCursor; }

bool TOCICommand::ReturnsRows() const {
  // An adopted cursor, such as one returned by a PL/SQL block, has no SELECT of its own here. It
  // returns rows once its state shows that it was executed.
  return StatementKind == skSelect || (!IsOwnCursor() && CurrentCursor->State >= csExecuted);
}

// Adopts a cursor, or goes back to the command's own one when given null. The command takes a
// reference to an adopted cursor, and takes over its call style because the handle inside works
// with that interface only. RowsFetched restarts, since Fetch subtracts it from the cursor's
// running total.
void TOCICommand::SetCursor(TOraCursor* value) {
  if (value == CurrentCursor) return;
  if (CurrentCursor != OwnCursor) CurrentCursor->Release();
  if (!value || value == OwnCursor) {
    CurrentCursor = OwnCursor;
    return;
  }
  value->AddRef();
  CurrentCursor = value;
  CommandCallStyle = value->CallStyle;
  ErrorHandle = FConnection ? Connection()->GetErrorHandle() : OCIClient().SharedErrorHandle;
  RowsFetched = 0;
}

// Takes no command lock on purpose: InternalExecute holds that lock for the whole server call, so
// waiting for it would delay the break until the call had ended.
void TOCICommand::Break() {
  if (CurrentCursor->State != csInactive && FConnection) Connection()->Break();
}

// --- Prepare ------------------------------------------------------------------

void TOCICommand::Prepare() {
  // A cursor in any state but inactive is left as it is, so repeated calls are harmless. Otherwise
  // the order is fixed: call style first, then handles, then parse, because the handle allocated
  // depends on the style.
  CheckSession();
  if (CurrentCursor->State != csInactive) return;
  TOCIConnection* c = Connection();
  CommandCallStyle = c->GetStatementCallStyle();
  ErrorHandle = c->GetErrorHandle();
  TOraCursor* cursor = CurrentCursor;
  cursor->SetCallStyle(CommandCallStyle);
  if (CommandCallStyle == clOCI8) {
    cursor->EnvironmentHandle = c->GetEnvironmentHandle();
    cursor->ErrorHandle = c->GetErrorHandle();
  }
  {
    TConnectionLock connectionLock(*c);
    cursor->AllocHandle();
  }
  RowsProcessed = 0;
  ParseErrorOffset = 0;
  try {
    if (CommandCallStyle == clOCI7) {
      Open7();
      // If the parse fails, the open OCI 7 cursor is closed here, and the outer handler then frees
      // the handle. A failed Prepare thus leaves an inactive cursor that can be prepared again
      // after the text is corrected.
      try {
        Parse7();
      } catch (...) {
        TCommandLock lock(*this);
        TConnectionLock connectionLock(*c);
        OCI.oclose(cursor->CursorDataArea);
        cursor->State = csInactive;
        throw;
      }
    } else if (CommandCallStyle == clOCI8) {
      Prepare8();
    } else {
      RaiseError("OCI is not inizialized");
    }
  } catch (...) {
    cursor->FreeHandle();
    cursor->State = csInactive;
    throw;
  }
  cursor->State = csPrepared;
}

Cda_Def* TOCICommand::GetCursorDataArea() { return CurrentCursor->GetCursorDataArea(); }

void TOCICommand::Open7() {
  TCommandLock lock(*this);
  TOCIConnection* c = Connection();
  // The error is read under the lock too: the error handle is shared.
  TConnectionLock connectionLock(*c);
  Check(OCI.oopen(GetCursorDataArea(), c->GetLogonDataArea(), nullptr, -1, -1, nullptr, -1));
  CurrentCursor->State = csOpen;
}

// Sends the text for immediate parsing, so syntax errors appear at Prepare and not at the first
// execution. The cursor must already be open.
void TOCICommand::Parse7() {
  CheckActive();
  std::string text = NormalizeStatementText(FSQL);
  TCommandLock lock(*this);
  TOCIConnection* c = Connection();
  Cda_Def* cda = GetCursorDataArea();
  TConnectionLock connectionLock(*c);
  sword status = OCI.oparse(cda, reinterpret_cast<OraText*>(text.data()), static_cast<sb4>(text.size()), 0, 2);
  // The offset is copied before Check, which may throw; prErrorOffset reads it afterwards. It
  // counts in the normalised text.
  ParseErrorOffset = cda->peo;
  // A unit that compiled with errors is a failure here as under OCI 8,
  // never a success.
  if (status == 0 && (cda->wrn & OCI7_WARNING_ANY) && (cda->wrn & OCI7_WARNING_COMPILE)) {
    c->SetLastErrorCode(24344);
    status = -24344;
  }
  Check(status);
  StatementKind = cda->ft;
  CurrentCursor->State = csParsed;
}

// OCIStmtPrepare only hands the text to the client library, so most errors in the SQL show up at
// execution. InternalExecute therefore reads the error offset after it has run the statement.
void TOCICommand::Prepare8() {
  std::string text = NormalizeStatementText(FSQL);
  TCommandLock lock(*this);
  TOCIConnection* c = Connection();
  TConnectionLock connectionLock(*c);
  OCIStmt* stmt = CurrentCursor->GetStatementHandle();
  Check(OCI.OCIStmtPrepare(stmt, ErrorHandle, reinterpret_cast<const OraText*>(text.c_str()),
                           static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT));
  ub2 type = 0;
  Check(OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, ErrorHandle));
  switch (type) {
    case OCI_STMT_SELECT: StatementKind = skSelect; break;
    case OCI_STMT_UPDATE: StatementKind = skUpdate; break;
    case OCI_STMT_DELETE: StatementKind = skDelete; break;
    case OCI_STMT_INSERT: StatementKind = skInsert; break;
    case OCI_STMT_BEGIN: case OCI_STMT_DECLARE: StatementKind = skPlSql; break;
    case 14: case 15: StatementKind = skCreate; break;
    // A kind of 0 means not yet known. InternalExecute fills it in from the statement's function
    // code after the first execution.
    default: StatementKind = 0; break;
  }
  CurrentCursor->State = csPrepared;
}

void TOCICommand::UnPrepare() {
  if (CurrentCursor->State == csInactive) return;
  ReleaseStatement();
}

// Closes the statement and frees its handle. Whatever fails, the cursor ends up inactive, so no
// later call uses a freed handle. Without a connection there is nothing to close on the server,
// and only the handle is freed.
void TOCICommand::ReleaseStatement() {
  TOraCursor* cursor = CurrentCursor;
  if (!FConnection) {
    cursor->FreeHandle();
    cursor->State = csInactive;
    return;
  }
  try {
    TCommandLock lock(*this);
    if (cursor->CallStyle == clOCI7 && cursor->CursorDataArea) {
      TConnectionLock connectionLock(*Connection());
      sword status = OCI.oclose(cursor->CursorDataArea);
      // The state is set and the handle freed before the status is checked, so an error from
      // oclose cannot leave a half-released cursor behind.
      cursor->State = csInactive;
      cursor->FreeHandle();
      Check(status);
    } else {
      TConnectionLock connectionLock(*Connection());
      cursor->FreeHandle();
    }
  } catch (...) {
    cursor->State = csInactive;
    throw;
  }
  cursor->State = csInactive;
}

// --- Binds --------------------------------------------------------------------

TOraParamDesc* TOCICommand::ParamByBind(const void* bind) const {
  for (int i = 0; i < FParams.Count(); ++i) {
    auto* p = static_cast<TOraParamDesc*>(FParams.Items(i));
    if (p->BindHandle == bind) return p;
  }
  return nullptr;
}

// Checks each parameter, works out its external type and byte size, and hands it to Bind7 or
// Bind8. The bound addresses point into the parameters themselves, so these must not be freed or
// have their buffers moved until the execution ends.
void TOCICommand::BindParams() {
  TOCIConnection* c = Connection();
  TConnectionLock connectionLock(*c);
  for (int i = 0; i < FParams.Count(); ++i) {
    auto& p = *static_cast<TOraParamDesc*>(FParams.Items(i));
    uint16_t t = p.GetDataType();
    // LOB attributes written through an object's children reach the server
    // (and make the object not null) before the object is bound.
    if (auto* object = t == dtObject ? dynamic_cast<TOraObject*>(p.GetValueObject()) : nullptr)
      if (object->GetInstance() && object->GetObjectType() && object->GetObjectType()->DataType == dtObject)
        object->WriteLobs();
    p.SyncNullFromValue();
    if (t == dtUnknown && !p.GetNull())
      throw Exception(Format("Unknown type of parameter %s.", {p.GetName()}));
    // A NULL without a type is bound as character data. The bind call still needs a code, and the
    // indicator tells the server that there is no value.
    ub2 type = t == dtUnknown ? SQLT_CHR : ExternalType(CommandCallStyle, t, 0);
    if (type == 0 || (IsUnsupportedValueType(t) && !IsValueObjectDefineType(t)))
      throw Exception("Data type is not supported.");
    std::string name = p.QuotedName ? "\"" + p.GetName() + "\"" : p.GetName();
    int32_t size = p.ElementSize();
    if (!p.GetIsTable()) {
      TParamType direction = p.GetParamType();
      // A plain input is bound at the size of its value, but an output must keep its full element
      // size so that the server has room to write. An in/out parameter counts as input only in a
      // SELECT, which writes nothing back.
      bool takesValueSize = direction == ptInput || direction == ptResult ||
                            ((direction == ptUnknown || direction == ptInputOutput) && StatementKind == skSelect);
      if (IsStringType(t)) {
        std::string text = p.GetAsString(1);
        uint16_t maxChars = c->GetCharLength() > 1 ? c->GetMaxStringSize() : 0;
        // The limit is in characters while the buffer is in bytes, so a multi-byte text must be
        // counted and not measured. The check applies only when the connection's character length
        // is above 1; otherwise maxChars is 0 and it is skipped.
        if (maxChars && Utf8Length(text) > maxChars)
          throw Exception("Value of parameter " + p.GetName() + " is longer than " + std::to_string(maxChars) +
                          " characters");
        // The extra byte is for the terminator: "abc" is bound with size 4. An empty text keeps
        // the element size.
        if (takesValueSize && !text.empty()) size = static_cast<int32_t>(text.size()) + 1;
      } else if (IsWideType(t)) {
        std::wstring text = p.GetAsWideString(1);
        // The size counts UTF-16 code units, not wchar_t elements, which may be wider on some
        // platforms. Two characters of the basic plane give 2 * 2 + 2 = 6 bytes, terminator
        // included.
        if (takesValueSize && !text.empty()) size = static_cast<int32_t>(Utf8ToUtf16(WideToUtf8(text)).size()) * 2 + 2;
      } else if (IsLongType(t)) {
        TBlob* blob = p.GetBlob();
        if (direction == ptInput) {
          // An empty LONG is still bound with size 1. Other directions declare the largest signed
          // 32-bit length, because the size of what comes back is unknown, and a pure output drops
          // its old contents first.
          size = static_cast<int32_t>(std::max<uint32_t>(blob->GetSize(), 1));
        } else {
          size = 2147483647;
          if (direction == ptOutput) blob->Clear();
        }
      }
    }
    if (CommandCallStyle == clOCI7) Bind7(p, name, type, size);
    else Bind8(p, name, type, size);
  }
  CurrentCursor->State = csBound;
}

// Binds one parameter by name through OCI 7. There are five forms: cursor, PL/SQL table, LONG in
// pieces, bytes with a length word, and plain value. The type decides which address and which call
// are used.
void TOCICommand::Bind7(TOraParamDesc& p, const std::string& bindName, sword type, int32_t size) {
  Cda_Def* cda = GetCursorDataArea();
  std::string name = ":" + bindName;
  auto* sqlvar = reinterpret_cast<OraText*>(name.data());
  sword nameLength = static_cast<sword>(name.size());
  uint16_t t = p.GetDataType();
  sword status;
  if (t == dtCursor) {
    TOraCursor* cursor = p.GetCursor();
    cursor->SetCallStyle(clOCI7);
    cursor->AllocHandle();
    status = OCI.obndrv(cda, sqlvar, nameLength, reinterpret_cast<ub1*>(cursor->GetCursorDataArea()), CDA_SIZE,
                        SQLT_CUR, -1, nullptr, nullptr, -1, -1);
  } else if (p.GetIsTable()) {
    // The client writes the returned element count into CurrentCount, so the descriptor must stay
    // in place until the execution is over. Indicators are two bytes apart, as the skip of 2 says.
    p.CurrentCount = static_cast<uint32_t>(p.GetTableLength());
    status = OCI.obindps(cda, 1, sqlvar, nameLength, p.ValueBuffer(), p.ElementSize(), type, -1, p.Indicators(),
                         nullptr, nullptr, p.ElementSize(), 2, 0, 0, static_cast<ub4>(p.GetTableLength()),
                         &p.CurrentCount, nullptr, -1, -1);
  } else if (IsLongType(t)) {
    // The descriptor's own address is passed where a value would go. The client hands it back with
    // each piece request, and LongPieces7 uses it to find the parameter.
    status = OCI.obindps(cda, 0, sqlvar, nameLength, reinterpret_cast<ub1*>(&p), 2147483647, type, -1,
                         p.Indicators(), nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, -1, -1);
  } else if (t == dtBytes || t == dtVarBytes) {
    // A bytes element starts with a two-byte length word followed by the data. With an element
    // size of 102, the data begins at offset 2 and has room for 100 bytes.
    uint8_t* e = p.Element(1);
    status = OCI.obndra(cda, sqlvar, nameLength, e + 2, p.ElementSize() - 2, type, -1, p.Indicators(),
                        reinterpret_cast<ub2*>(e), nullptr, 0, nullptr, nullptr, -1, -1);
  } else {
    // A parameter without a buffer still needs a valid address for the bind. The byte is static
    // because OCI reads the address at execution, after this method has returned.
    static uint8_t dummy = 0;
    uint8_t* value = p.ValueBuffer() ? p.Element(1) : &dummy;
    status = OCI.obndrv(cda, sqlvar, nameLength, value, p.ValueBuffer() ? size : 1, type, -1, p.Indicators(),
                        nullptr, -1, -1);
  }
  Check(status);
  if (!p.GetIsTable()) p.CurrentCount = 1;
}

// Binds one parameter by name through OCI 8. Three shapes follow: a PL/SQL table, a single
// execution, and an array with one element per iteration. Iterations must be set before the call,
// because it chooses between the last two.
void TOCICommand::Bind8(TOraParamDesc& p, const std::string& bindName, ub2 type, int32_t size) {
  TOCIConnection* c = Connection();
  OCIStmt* stmt = CurrentCursor->GetStatementHandle();
  std::string name = ":" + bindName;
  auto* placeholder = reinterpret_cast<const OraText*>(name.c_str());
  sb4 nameLength = static_cast<sb4>(name.size());
  uint16_t t = p.GetDataType();
  OCIBind* bind = nullptr;
  void* value = p.ValueBuffer() ? p.Element(1) : nullptr;
  ub2* lengthWord = nullptr;
  static uint8_t dummy = 0;
  if (t == dtUnknown) {
    value = &dummy;
    size = 1;
  } else if (t == dtCursor) {
    TOraCursor* cursor = p.GetCursor();
    cursor->SetCallStyle(clOCI8);
    cursor->EnvironmentHandle = c->GetEnvironmentHandle();
    cursor->ErrorHandle = c->GetErrorHandle();
    cursor->AllocHandle();
    // A cursor is bound by the address of its statement handle, so that handle must be allocated
    // first. InternalExecute marks the cursor as executed once the server has filled it.
    value = cursor->GetStatementHandleAddress();
    size = 0;
  } else if (t == dtBytes || t == dtVarBytes) {
    lengthWord = reinterpret_cast<ub2*>(p.Element(1));
    value = p.Element(1) + 2;
    size = p.ElementSize() - 2;
  } else if (IsValueObjectDefineType(t)) {
    if (p.GetIsTable() || Iterations > 1) throw Exception("Data type is not supported.");
    value = ValueObjectBindAddress(p);
    size = t == dtNumber ? OCI_NUMBER_SIZE : static_cast<int32_t>(sizeof(void*));
  }
  // A LONG value moves in pieces of one execution; it has no array form.
  if (IsLongType(t) && (p.GetIsTable() || Iterations > 1)) throw Exception("Data type is not supported.");
  if (p.GetIsTable()) {
    p.CurrentCount = static_cast<uint32_t>(p.GetTableLength());
    Check(OCI.OCIBindByName(stmt, &bind, ErrorHandle, placeholder, nameLength, value, p.ElementSize(), type,
                            p.Indicators(), nullptr, nullptr, static_cast<ub4>(p.GetTableLength()),
                            &p.CurrentCount, OCI_DEFAULT));
    Check(OCI.OCIBindArrayOfStruct(bind, ErrorHandle, static_cast<ub4>(p.ElementSize()), 2, 0, 0));
  } else if (Iterations == 1) {
    if (IsLongType(t)) {
      // OCI_DATA_AT_EXEC defers the value to execution, so no buffer is given here. The client
      // then asks InBindCallback and OutBindCallback for each piece.
      Check(OCI.OCIBindByName(stmt, &bind, ErrorHandle, placeholder, nameLength, nullptr, size, type, nullptr,
                              nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC));
      // The callbacks find their parameter through BindHandle alone, so it is stored before they
      // are registered.
      p.BindHandle = bind;
      Check(OCI.OCIBindDynamic(bind, ErrorHandle, this, &InBindCallback, this, &OutBindCallback));
    } else {
      Check(OCI.OCIBindByName(stmt, &bind, ErrorHandle, placeholder, nameLength, value, size, type, p.Indicators(),
                              lengthWord, nullptr, 0, nullptr, OCI_DEFAULT));
      // Named types and references need a second call that ties the object value to the bind.
      // Without a value object there is nothing to tie, and the parameter goes as NULL.
      if ((type == SQLT_NTY || type == SQLT_REF) && p.GetValueObject())
        BindObjectValue(bind, ErrorHandle, p.GetValueObject());
    }
    p.CurrentCount = 1;
  } else {
    // Each iteration reads one element, so ten iterations need a parameter with at least ten
    // elements. A shorter one would make the client read past the buffer.
    if (p.GetTableLength() < Iterations)
      throw Exception(Format("%s parameter must be array with length %d", {p.GetName(), Iterations}));
    Check(OCI.OCIBindByName(stmt, &bind, ErrorHandle, placeholder, nameLength, value, p.ElementSize(), type,
                            p.Indicators(), nullptr, nullptr, 0, nullptr, OCI_DEFAULT));
    Check(OCI.OCIBindArrayOfStruct(bind, ErrorHandle, static_cast<ub4>(p.ElementSize()), 2, 0, 0));
  }
  p.BindHandle = bind;
  ub2 charset = 0;
  // Narrow text goes in the connection's character set and wide text as UTF-16; a LONG follows its
  // blob's own flag. A charset of 0 leaves the attribute at the client's default.
  if (IsStringType(t)) charset = c->GetCharsetId();
  else if (IsLongType(t)) charset = (p.GetBlob() && p.GetBlob()->IsUnicode()) ? OCI_UTF16ID : c->GetCharsetId();
  else if (IsWideType(t)) charset = OCI_UTF16ID;
  if (charset != 0) Check(OCI.OCIAttrSet(bind, OCI_HTYPE_BIND, &charset, 0, OCI_ATTR_CHARSET_ID, ErrorHandle));
}

// Returns the address that Bind8 passes for a value object, creating the object first if the
// parameter has none. The address lies inside the object, so the parameter must keep that object
// until the execution ends.
void* TOCICommand::ValueObjectBindAddress(TOraParamDesc& p) {
  TOCIConnection* c = Connection();
  const uint16_t t = p.GetDataType();
  TSharedObject* object = p.GetValueObject();
  if (!object) {
    // A parameter without a value object of its own gets a fresh one.
    TSharedObject* fresh = nullptr;
    if (t == dtBLOB || t == dtCLOB) fresh = new TOraLob(c->GetServiceContext());
    else if (t == dtBFILE || t == dtCFILE) fresh = new TOraFile(c->GetServiceContext());
    else if (t == dtTimeStamp || t == dtTimeStampTZ || t == dtTimeStampLTZ) fresh = new TOraTimeStamp(t);
    else if (t == dtIntervalYM || t == dtIntervalDS) fresh = new TOraInterval(t);
    else if (t == dtObject || t == dtArray || t == dtTable || t == dtXML || t == dtReference) return nullptr;  // a NULL of no known type
    else fresh = new TOraNumber();
    p.SetObjectRef(fresh);
    // SetObjectRef leaves the parameter holding the object, so the reference from the creation is
    // dropped. Keeping it would leak one object for each bind.
    fresh->Release();
    object = fresh;
    p.SyncNullFromValue();
  }
  const TParamType direction = p.GetParamType();
  const bool output = direction == ptOutput || direction == ptInputOutput || direction == ptResult;
  if (auto* lob = dynamic_cast<TOraLob*>(object)) {
    // The locator can be used directly for files, for outputs, for LOBs whose value is still on
    // the server, and for uncached ones. Only a cached input value needs the staged copy below.
    if (!lob->GetSvcCtx()) lob->SetSvcCtx(c->GetServiceContext());
    if (dynamic_cast<TOraFile*>(lob) || output || lob->GetNeedReadLob() || !lob->GetCached())
      return lob->GetLocatorAddress();
    // A cached value goes to the server in a temporary LOB of its own, so
    // the parameter's LOB (perhaps a record's) keeps its locator.
    if (p.GetIndicator(1) == -1) return lob->GetLocatorAddress();
    TOraLob* staged = p.StageLob(c->GetServiceContext());
    staged->CreateTemporary(t == dtBLOB ? TOraLob::ltBlob
                                        : lob->GetCharsetForm() == SQLCS_NCHAR ? TOraLob::ltNClob : TOraLob::ltClob);
    // The value is copied in the form the source LOB holds, wide or narrow, and written to the
    // server before the bind, since the execution sends only the locator.
    if (lob->IsUnicode()) staged->SetAsWideString(lob->GetAsWideString());
    else staged->SetAsString(lob->GetAsString());
    staged->WriteLob();
    return staged->GetLocatorAddress();
  }
  if (auto* ref = dynamic_cast<TOraRef*>(object)) return ref->GetOCIRefAddress();
  if (auto* value = dynamic_cast<TOraObject*>(object)) return value->GetInstanceAddress();
  if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) return stamp->GetOCIDateTimeAddress();
  if (auto* interval = dynamic_cast<TOraInterval*>(object)) return interval->GetOCIIntervalAddress();
  return static_cast<TOraNumber*>(object)->GetOCINumberAddress();
}

// Runs after the statement and its LONG pieces are done, when the indicators are final. It carries
// NULL flags into the output value objects, which otherwise would keep the state they had before
// the call.
void TOCICommand::ReadValueObjectParams() {
  for (int i = 0; i < FParams.Count(); ++i) {
    auto& p = *static_cast<TOraParamDesc*>(FParams.Items(i));
    const TParamType direction = p.GetParamType();
    if (direction != ptOutput && direction != ptInputOutput && direction != ptResult) continue;
    TSharedObject* object = p.GetValueObject();
    const bool isNull = p.GetIndicator(1) == -1;
    if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object)) stamp->SetIsNull(isNull);
    else if (auto* interval = dynamic_cast<TOraInterval*>(object)) interval->SetIsNull(isNull);
    else if (auto* number = dynamic_cast<TOraNumber*>(object)) number->SetIsNull(isNull);
    auto* lob = dynamic_cast<TOraLob*>(object);
    if (!lob || dynamic_cast<TOraFile*>(lob)) continue;
    if (p.GetIndicator(1) == -1) {
      lob->Clear();
      continue;
    }
    // The LOB value is fetched at once only if both the LOB and the command cache. Otherwise the
    // LOB is marked for reading later, so a large value costs nothing until it is asked for.
    if (lob->GetCached() && CacheLobs)
      lob->ReadLob();
    else
      lob->SetNeedReadLob(true);
  }
}

// OCI calls this for each piece of an outgoing LONG. PieceIndex remembers how many pieces were
// given and restarts when the client asks for a first or only piece, so the same parameter can be
// executed again.
sb4 TOCICommand::InBindCallback(dvoid* context, OCIBind* bind, ub4, ub4, dvoid** buffer, ub4* length, ub1* piece,
                                dvoid** indicator) {
  auto* self = static_cast<TOCICommand*>(context);
  TOraParamDesc* p = self->ParamByBind(bind);
  if (!p) {
    *buffer = nullptr;
    *length = 0;
    *piece = OCI_LAST_PIECE;
    return OCI_CONTINUE;
  }
  if (*piece == OCI_FIRST_PIECE || *piece == OCI_ONE_PIECE) p->PieceIndex = 0;
  TBlob* blob = p->GetBlob();
  TPiece* current = blob ? blob->GetFirstPiece() : nullptr;
  for (int i = 0; i < p->PieceIndex && current; ++i) current = current->Next;
  *indicator = p->Indicators();
  // An empty or exhausted blob answers with a null buffer of length 0 as the last piece, which
  // ends the transfer without an error.
  if (!current) {
    *buffer = nullptr;
    *length = 0;
    *piece = OCI_LAST_PIECE;
    return OCI_CONTINUE;
  }
  *buffer = TBlob::PieceData(current);
  *length = current->Used;
  // Three pieces are announced as first, next and last. A blob with a single piece is announced as
  // last straight away, because the missing successor is tested before the first flag.
  bool first = p->PieceIndex == 0;
  ++p->PieceIndex;
  *piece = !current->Next ? OCI_LAST_PIECE : first ? OCI_FIRST_PIECE : OCI_NEXT_PIECE;
  return OCI_CONTINUE;
}

// OCI calls this when it needs room for returned LONG data. Each call appends a fresh piece to the
// blob, which then owns it, and lends its memory to the client.
sb4 TOCICommand::OutBindCallback(dvoid* context, OCIBind* bind, ub4, ub4, dvoid** buffer, ub4** length,
                                 ub1* piece, dvoid** indicator, ub2** returnCode) {
  auto* self = static_cast<TOCICommand*>(context);
  TOraParamDesc* p = self->ParamByBind(bind);
  TBlob* blob = p ? p->GetBlob() : nullptr;
  if (!blob) return OCI_ERROR;
  if (*piece == OCI_ONE_PIECE) blob->Clear();
  TPiece* added = nullptr;
  TBlob::AllocPiece(added, blob->PieceSize());
  blob->AppendPiece(added);
  // The length works in both directions: the client reads the capacity from it and then writes
  // back the bytes stored. As it points at the piece's Used field, the piece ends up with its true
  // size and needs no later step.
  added->Used = added->Size;
  *buffer = TBlob::PieceData(added);
  *length = TBlob::PieceUsedPtr(added);
  *indicator = p->Indicators();
  *piece = OCI_NEXT_PIECE;
  *returnCode = nullptr;
  return OCI_CONTINUE;
}

// --- Execution ----------------------------------------------------------------

void TOCICommand::Execute(int iterations) {
  if (CurrentCursor->State == csExecuting) return;
  Iterations = iterations < 1 ? 1 : iterations;
  // Set before any work starts, since UseErrorEvent reads it to decide how errors are raised.
  // EndExecute clears it on each path out.
  FExecuting = true;
  if (NonBlocking) {
    if (!Connection() || !Connection()->GetThreadSafety()) {
      Exception error("Session must be Thread Safety");
      EndExecute(std::make_exception_ptr(error));
      throw error;
    }
    TARNEL_ASSERT(!WorkerThread, "OCI command has a worker already");
    // The first function receives the outcome and the second does the work. The worker needs a
    // connection that allows calls from several threads, which is why that is checked first.
    WorkerThread = Connection()->Workers().StartWorker([this](std::exception_ptr e) { EndExecute(e); },
                                                       [this] { ExecuteBody(); }, this);
    return;
  }
  try {
    ExecuteBody();
  } catch (...) {
    EndExecute(std::current_exception());
    throw;
  }
  EndExecute(nullptr);
}

// For callers that already run on a suitable thread. It neither starts a worker nor calls
// EndExecute, so no after-execute notice is given and errors go straight to the caller.
void TOCICommand::ExecuteOnThisThread(int iterations) {
  if (CurrentCursor->State == csExecuting) return;
  Iterations = iterations < 1 ? 1 : iterations;
  ExecuteBody();
}

void TOCICommand::ExecuteBody() {
  // Read before Prepare changes it. A statement prepared here is also released here, so a caller
  // that wants to fetch rows must call Prepare itself first; otherwise the cursor is inactive
  // afterwards and Fetch raises an error.
  bool wasPrepared = GetPrepared();
  try {
    if (!wasPrepared) Prepare();
    // CREATE statements are not bound: a colon name in their text, such as :new in a trigger, is
    // part of the stored code.
    if (StatementKind != skCreate) BindParams();
    Execution();
  } catch (...) {
    if (!wasPrepared || UnprepareAfterExecute) {
      // An error while releasing is dropped so that the one that stopped the execution reaches the
      // caller.
      try {
        ReleaseStatement();
      } catch (...) {
      }
    }
    // Both settings hold for one execution only. Without the reset, a later single execution would
    // run with the old array size.
    UnprepareAfterExecute = false;
    Iterations = 1;
    throw;
  }
  if (!wasPrepared || UnprepareAfterExecute) ReleaseStatement();
  UnprepareAfterExecute = false;
  Iterations = 1;
}

void TOCICommand::EndExecute(std::exception_ptr error) {
  // The worker is cleared before the notice goes out, so a handler may start the next execution
  // without meeting the assertion in Execute.
  if (WorkerThread) {
    TOCIWorkers::StopWorker(WorkerThread, false);
    WorkerThread.reset();
  }
  FExecuting = false;
  DoAfterExecute(!error);
  if (NonBlocking && error && FConnection) Connection()->OfferBackgroundError(error);
}

// Runs the bound statement from start to end: execute, read the ROWID, move LONG pieces, read
// value objects, commit. The commit comes last, so output LOBs are handled within the same
// transaction.
void TOCICommand::Execution() {
  TOCIConnection* c = Connection();
  bool hasLob = false;
  for (int i = 0; i < FParams.Count(); ++i) {
    uint16_t t = FParams.Items(i)->GetDataType();
    hasLob = hasLob || t == dtBLOB || t == dtCLOB;
  }
  bool autoCommit = FAutoCommit && c->AutoCommit();
  // Committing as part of the execute saves a round trip, but is possible only under OCI 8. With a
  // BLOB or CLOB parameter it is avoided, and the separate Commit at the end runs after the LOB
  // values have been dealt with.
  bool commitOnSuccess = CommandCallStyle == clOCI8 && StatementKind != skSelect && autoCommit && !hasLob;
  ub4 mode = OCI_DEFAULT;
  if (StatementKind == skSelect && CurrentCursor->ScrollableCursor) mode = OCI_STMT_SCROLLABLE_READONLY;
  else if (commitOnSuccess) mode = OCI_COMMIT_ON_SUCCESS;
  sword result = InternalExecute(mode);
  // The statement has run (and may be committed): a ROWID that cannot be
  // read leaves LastRowId empty rather than report it as failed.
  LastRowId.clear();
  if (RowIdAfterExecute) {
    try {
      LastRowId = GetRowId();
    } catch (const Exception&) {
    }
  }
  if (result != 0) {
    if (CommandCallStyle == clOCI8) LongPieces8(result);
    else LongPieces7(result);
  }
  ReadValueObjectParams();
  if (StatementKind != skSelect && autoCommit && !commitOnSuccess) c->Commit();
}

// Makes one execute call and updates the state, the row count and the error offset. LongPieces8
// calls it again for each piece, so it returns "more data needed" as a result and not as an
// exception.
sword TOCICommand::InternalExecute(ub4 mode) {
  CheckActive();
  TCommandLock lock(*this);
  TOCIConnection* c = Connection();
  TConnectionLock connectionLock(*c);
  // Kept so that a failure, a describe or an unfinished call can put the cursor back to where it
  // was, ready for another attempt.
  uint8_t previous = CurrentCursor->State;
  CurrentCursor->State = csExecuting;
  sword result = 0;
  auto errorOffset8 = [&] {
    if (CommandCallStyle == clOCI8 && OCIClient().ClientVersionLevel >= 3 && c->GetConnected()) {
      ub2 offset = 0;
      if (OCI.OCIAttrGet(CurrentCursor->StatementHandle, OCI_HTYPE_STMT, &offset, nullptr,
                         OCI_ATTR_PARSE_ERROR_OFFSET, ErrorHandle) == OCI_SUCCESS)
        ParseErrorOffset = offset;
    }
  };
  try {
    if (CommandCallStyle == clOCI7) {
      Cda_Def* cda = GetCursorDataArea();
      if (mode == OCI_DEFAULT) result = OCI.oexn(cda, Iterations, 0);
      // These statuses are not failures: the call has to be repeated, in the case of 3129 and 3130
      // after LongPieces7 has supplied a piece or a buffer. RowsProcessed is not set yet.
      if (result == -3123 || result == -3129 || result == -3130) {
        CurrentCursor->State = previous;
        return result;
      }
      if (result == 0) {
        RowsProcessed = static_cast<int32_t>(cda->rpc);
      } else {
        ParseErrorOffset = cda->peo;
        Check(result);
      }
    } else {
      OCIStmt* stmt = CurrentCursor->GetStatementHandle();
      // With 0 iterations a SELECT is executed without fetching, so the fields can be defined
      // afterwards. Other statements run once for each array element.
      ub4 iterations = StatementKind == skSelect ? 0 : static_cast<ub4>(Iterations);
      result = OCI.OCIStmtExecute(c->GetServiceContext(), stmt, ErrorHandle, iterations, 0, nullptr, nullptr, mode);
      if (result != OCI_SUCCESS && result != OCI_NEED_DATA) {
        // The error record is read once: the client may clear it at its next call.
        std::string text;
        int32_t code = DescribeStatus(result, text, ErrorHandle);
        if (code == 3123) {
          CurrentCursor->State = previous;
          return 3123;
        }
        // Status 24344, a unit compiled with errors, is raised even though OCI calls it a success
        // with information. This matches Parse7.
        if (result != OCI_SUCCESS_WITH_INFO || code == 24344) c->RaiseOraError(code, text, UseErrorEvent());
        // Any other warning goes on as a success.
        c->SetLastErrorCode(code);
        result = OCI_SUCCESS;
      }
      if (StatementKind == 0) {
        ub2 code = 0;
        Check(OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &code, nullptr, OCI_ATTR_SQLFNCODE, ErrorHandle));
        StatementKind = code;
      }
      if (mode != OCI_DESCRIBE_ONLY) {
        ub4 rows = 0;
        Check(OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, ErrorHandle));
        RowsProcessed = static_cast<int32_t>(rows);
      }
    }
  } catch (...) {
    // If raising the error has already made the cursor inactive, that state is kept. Restoring the
    // old one would claim a handle that may be gone.
    if (CurrentCursor->State != csInactive) CurrentCursor->State = previous;
    errorOffset8();
    throw;
  }
  errorOffset8();
  CurrentCursor->State = mode == OCI_DESCRIBE_ONLY ? previous : csExecuted;
  // REF CURSOR parameters are now open on the server. Marking them executed lets a command that
  // adopts one through SetCursor see it as returning rows.
  for (int i = 0; i < FParams.Count(); ++i)
    if (TOraCursor* cursor = static_cast<TOraParamDesc*>(FParams.Items(i))->GetCursor()) cursor->State = csExecuted;
  // The server's row count starts again with each execution, and Fetch works with differences from
  // this field.
  RowsFetched = 0;
  return result;
}

// Feeds or collects LONG parameters piece by piece when the execution asks for data. Each piece is
// described with SetPieceInfo and moved by executing again. The outer loop handles one parameter
// at a time, until the result is no longer OCI_NEED_DATA.
void TOCICommand::LongPieces8(sword result) {
  while (result == OCI_NEED_DATA) {
    void* handle = nullptr;
    uint8_t direction = 0, piece = 0;
    uint32_t iteration = 0, index = 0;
    GetPieceInfo(handle, direction, piece, iteration, index);
    TOraParamDesc* p = ParamByBind(handle);
    TBlob* blob = p ? p->GetBlob() : nullptr;
    if (!blob) throw Exception("OCI asked for a piece of an unknown parameter");
    if (direction == 1) {
      TPiece* current = blob->GetFirstPiece();
      do {
        ub4 length = current ? current->Used : 0;
        // A value in two pieces is sent as next, then last. An empty blob sends one last piece
        // with a null buffer and length 0.
        uint8_t kind = (!current || !current->Next) ? OCI_LAST_PIECE : OCI_NEXT_PIECE;
        SetPieceInfo(handle, OCI_HTYPE_BIND, current ? TBlob::PieceData(current) : nullptr, &length, kind,
                     p->Indicators());
        result = InternalExecute(OCI_DEFAULT);
        if (current) current = current->Next;
        if (result == OCI_SUCCESS || kind == OCI_LAST_PIECE) break;
        // Asking again shows whose piece is next. A first or only piece means that another
        // parameter begins, so the inner loop ends and the outer one looks up its blob.
        GetPieceInfo(handle, direction, piece, iteration, index);
      } while (result != OCI_SUCCESS && piece != OCI_ONE_PIECE && piece != OCI_FIRST_PIECE);
    } else {
      blob->Clear();
      do {
        TPiece* added = nullptr;
        TBlob::AllocPiece(added, blob->PieceSize());
        // Going in, this is the room available; after the execute it holds the bytes received. It
        // must stay alive across InternalExecute, because the client writes it during that call
        // and not in SetPieceInfo.
        ub4 length = added->Size;
        SetPieceInfo(handle, OCI_HTYPE_BIND, TBlob::PieceData(added), &length, OCI_NEXT_PIECE, p->Indicators());
        result = InternalExecute(OCI_DEFAULT);
        added->Used = length;
        // A partly filled piece is cut to what arrived, so short values do not hold a full buffer.
        if (length < added->Size) blob->ReallocPiece(added, length);
        if (added) blob->AppendPiece(added);
        if (result == OCI_SUCCESS) break;
        GetPieceInfo(handle, direction, piece, iteration, index);
      } while (result != OCI_SUCCESS && piece != OCI_ONE_PIECE && piece != OCI_FIRST_PIECE);
    }
  }
}

// The OCI 7 counterpart of LongPieces8. It calls oexn itself, with status -3129 asking for a piece
// to send and -3130 for room to receive one.
void TOCICommand::LongPieces7(sword result) {
  Cda_Def* cda = GetCursorDataArea();
  TOCIConnection* c = Connection();
  // The client names the parameter of each piece by the context given at
  // the bind (the descriptor), so pieces go to the parameter they belong to
  // whatever the order; an output-only parameter is sent an empty value.
  std::vector<TOraParamDesc*> started;
  // One position per parameter, because requests for different parameters may alternate. Each
  // entry points to the next piece to send and becomes null when the value is used up.
  std::vector<TPiece*> nextPiece(static_cast<size_t>(FParams.Count()), nullptr);
  auto indexOf = [this](void* context) {
    for (int i = 0; i < FParams.Count(); ++i)
      if (FParams.Items(i) == context && IsLongType(FParams.Items(i)->GetDataType())) return i;
    return -1;
  };
  auto warn = [](const char* text) {
    Service<TMessageBoxService>().Show(nullptr, text, "Warning", MB_ICONWARNING);
  };
  while (result == -3129 || result == -3130) {
    TConnectionLock connectionLock(*c);
    ub1 piece = 0;
    void* context = nullptr;
    ub4 iteration = 0, index = 0;
    Check(OCI.ogetpi(cda, &piece, &context, &iteration, &index));
    int at = indexOf(context);
    auto* p = at >= 0 ? static_cast<TOraParamDesc*>(FParams.Items(at)) : nullptr;
    // The first request for a parameter sets its starting point: an input begins at its blob's
    // first piece, and an output empties its blob.
    bool first = p && std::find(started.begin(), started.end(), p) == started.end();
    if (first) started.push_back(p);
    if (result == -3129) {
      TParamType d = p ? p->GetParamType() : ptUnknown;
      bool sends = p && (d == ptInput || d == ptInputOutput || d == ptUnknown) && !p->GetNull();
      if (!p) warn("Too many Input params");
      TPiece* current = nullptr;
      if (sends) {
        if (first) nextPiece[static_cast<size_t>(at)] = p->GetBlob()->GetFirstPiece();
        current = nextPiece[static_cast<size_t>(at)];
      }
      ub4 length = current ? current->Used : 0;
      // NULL and output-only parameters have no current piece, so they answer with one last piece
      // of length 0. The server still expects that answer before it goes on.
      uint8_t kind = (!current || !current->Next) ? OCI_LAST_PIECE : OCI_NEXT_PIECE;
      Check(OCI.osetpi(cda, kind, current ? TBlob::PieceData(current) : nullptr, &length));
      if (current) nextPiece[static_cast<size_t>(at)] = current->Next;
      result = OCI.oexn(cda, Iterations, 0);
    } else if (p) {
      TBlob* blob = p->GetBlob();
      if (first) blob->Clear();
      TPiece* added = nullptr;
      TBlob::AllocPiece(added, blob->PieceSize());
      ub4 length = added->Size;
      Check(OCI.osetpi(cda, piece, TBlob::PieceData(added), &length));
      result = OCI.oexn(cda, Iterations, 0);
      added->Used = std::min<ub4>(length, added->Size);
      // An empty piece is freed and not appended, so a value of no bytes leaves the blob at size
      // 0, which the loop at the end reads as NULL.
      if (added->Used == 0) blob->FreePiece(added);
      else blob->AppendPiece(added);
      p->SetElementNull(1, false);
    } else {
      warn("Too many Output params");
      // Data for an unknown parameter is received into this buffer and discarded, since the
      // execution cannot finish until the piece has been accepted.
      uint8_t scratch[100];
      ub4 length = sizeof scratch;
      Check(OCI.osetpi(cda, piece, scratch, &length));
      result = OCI.oexn(cda, Iterations, 0);
    }
  }
  for (TOraParamDesc* p : started)
    if (p->GetParamType() == ptOutput || p->GetParamType() == ptInputOutput)
      p->SetElementNull(1, p->GetBlob()->GetSize() == 0);
  if (result != 0) Check(result);
  // InternalExecute returned early when it met the first piece request, so the row count is taken
  // here, after the last call.
  RowsProcessed = static_cast<int32_t>(cda->rpc);
}

// --- Defines and fetches ------------------------------------------------------

namespace {

// Values of these types start with a two-byte length word, and DefineArrayField splits that word
// from the data.
bool IsLengthPrefixed(uint16_t t) { return t == dtVarBytes || t == dtExtVarBytes; }

// Gives the buffer size in bytes for a define. With a Length of 30, a narrow string takes 31 bytes
// and a wide one 2 * 30 + 2 = 62, both with their terminator; length-prefixed bytes take 32.
int32_t DefineLength(const TFieldDesc& f) {
  if (f.DataType == dtExtString || f.SubDataType == 1) return f.Length + 1;
  if (f.DataType == dtExtWideString || f.SubDataType == dtWideString) return 2 * f.Length + 2;
  if (f.DataType == dtExtVarBytes) return f.Length + 2;
  if (f.DataType == dtNumber) return OCI_NUMBER_SIZE;
  return f.Size;
}

} // namespace

void TOCICommand::DefineField(TOCIFieldDesc& field, void* buffer, int16_t* indicator) {
  DefineArrayField(field, buffer, indicator, 0, 0);
}

// Defines one output column. A valueSkip of 0 means a buffer for one row; otherwise it is the
// distance in bytes between the same field in two consecutive rows. The buffers must stay in place
// until fetching ends.
void TOCICommand::DefineArrayField(TOCIFieldDesc& field, void* buffer, int16_t* indicator, int32_t valueSkip,
                                   int32_t indicatorSkip) {
  ub2 type = ExternalType(CommandCallStyle, field.DataType, field.SubDataType);
  if (type == 0 || (IsUnsupportedValueType(field.DataType) && !IsValueObjectDefineType(field.DataType)))
    throw Exception("Data type is not supported.");
  int32_t length = DefineLength(field);
  auto* bytes = static_cast<uint8_t*>(buffer);
  ub2* lengths = nullptr;
  if (IsLengthPrefixed(field.DataType)) {
    // The client writes the length into the prefix and the data after it. For dtExtVarBytes with
    // Length 10, the total of 12 becomes a data size of 10 at offset 2. With several rows the
    // lengths use the same skip as the values, since both lie in the row.
    lengths = reinterpret_cast<ub2*>(bytes);
    bytes += 2;
    length -= 2;
  }
  TConnectionLock connectionLock(*Connection());
  if (CommandCallStyle == clOCI7) {
    Cda_Def* cda = GetCursorDataArea();
    if (valueSkip == 0)
      Check(OCI.odefin(cda, field.FieldNo, bytes, length, type, -1, indicator, nullptr, -1, -1, lengths, nullptr));
    else
      Check(OCI.odefinps(cda, 1, field.FieldNo, bytes, length, type, -1, indicator, nullptr, 0, 0, lengths, nullptr,
                         valueSkip, indicatorSkip, lengths ? valueSkip : 0, 0));
    return;
  }
  OCIStmt* stmt = CurrentCursor->GetStatementHandle();
  // Cleared so that the client supplies a fresh define handle for this statement. A handle kept
  // from an earlier prepare would belong to a freed statement.
  field.DefineHandle = nullptr;
  Check(OCI.OCIDefineByPos(stmt, &field.DefineHandle, ErrorHandle, field.FieldNo, bytes, length, type, indicator,
                           lengths, nullptr, OCI_DEFAULT));
  ub2 charset = IsStringType(field.DataType) || field.DataType == dtExtString ? Connection()->GetCharsetId() : 0;
  if (IsWideType(field.DataType) || field.DataType == dtExtWideString) charset = OCI_UTF16ID;
  if (charset)
    Check(OCI.OCIAttrSet(field.DefineHandle, OCI_HTYPE_DEFINE, &charset, 0, OCI_ATTR_CHARSET_ID, ErrorHandle));
  if (valueSkip != 0)
    Check(OCI.OCIDefineArrayOfStruct(field.DefineHandle, ErrorHandle, static_cast<ub4>(valueSkip),
                                     static_cast<ub4>(indicatorSkip), lengths ? static_cast<ub4>(valueSkip) : 0, 0));
}

// Defines a LONG column to be read in pieces, with the largest length because the real one is
// unknown. Fetch it with FetchPiece, answering each request for data with GetPieceInfo and
// SetPieceInfo.
void TOCICommand::DefinePiecewiseField(TOCIFieldDesc& field, void* buffer, int16_t* indicator) {
  ub2 type = ExternalType(CommandCallStyle, field.DataType, field.SubDataType);
  TConnectionLock connectionLock(*Connection());
  if (CommandCallStyle == clOCI7) {
    Check(OCI.odefinps(GetCursorDataArea(), 0, field.FieldNo, static_cast<ub1*>(buffer), 2147483647, type, -1,
                       indicator, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, 0));
    return;
  }
  field.DefineHandle = nullptr;
  Check(OCI.OCIDefineByPos(CurrentCursor->GetStatementHandle(), &field.DefineHandle, ErrorHandle, field.FieldNo,
                           buffer, 2147483647, type, indicator, nullptr, nullptr, OCI_DYNAMIC_FETCH));
}

// Defines a column whose buffers come from a callback during the fetch. Only OCI 8 has this
// mechanism, so another call style is refused. The context must stay valid for as long as rows are
// fetched.
void TOCICommand::DefineDynamicField(TOCIFieldDesc& field, void* context, uint16_t charsetId,
                                     OCICallbackDefine callback) {
  if (CommandCallStyle != clOCI8) RaiseError("Need Oracle 8 Call Interface");
  ub2 type = ExternalType(CommandCallStyle, field.DataType, field.SubDataType);
  TConnectionLock connectionLock(*Connection());
  field.DefineHandle = nullptr;
  Check(OCI.OCIDefineByPos(CurrentCursor->GetStatementHandle(), &field.DefineHandle, ErrorHandle, field.FieldNo,
                           nullptr, 2147483647, type, nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH));
  if (charsetId)
    Check(OCI.OCIAttrSet(field.DefineHandle, OCI_HTYPE_DEFINE, &charsetId, 0, OCI_ATTR_CHARSET_ID, ErrorHandle));
  Check(OCI.OCIDefineDynamic(field.DefineHandle, ErrorHandle, context, callback));
}

// Ends the fetch without releasing the statement, so it can be executed again. Under OCI 7 the
// cursor is also cancelled, which frees what the server holds for the remaining rows.
void TOCICommand::EndFetch() {
  {
    TConnectionLock connectionLock(*Connection());
    if (CommandCallStyle == clOCI7 && CurrentCursor->CursorDataArea) OCI.ocan(CurrentCursor->CursorDataArea);
  }
  CurrentCursor->State = csFetched;
}

// Fetches up to the given number of rows into the defined buffers and returns how many arrived.
// The client keeps a running total, so the number is the total minus RowsFetched. With 25 rows
// fetched by tens, the calls return 10, 10 and 25 - 20 = 5.
int32_t TOCICommand::Fetch(int32_t rows, uint16_t orientation, int32_t offset) {
  CheckActive();
  TCommandLock lock(*this);
  // The state only moves forward here, so a command that is already fetching all rows keeps that
  // state.
  if (CurrentCursor->State < csFetching) CurrentCursor->State = csFetching;
  TOCIConnection* c = Connection();
  TConnectionLock connectionLock(*c);
  if (CommandCallStyle == clOCI7) {
    Cda_Def* cda = GetCursorDataArea();
    sword result = OCI.ofen(cda, rows);
    int32_t got = static_cast<int32_t>(cda->rpc) - RowsFetched;
    RowsFetched = static_cast<int32_t>(cda->rpc);
    if (result == 4) EndFetch();
    else Check(result);
    return got;
  }
  OCIStmt* stmt = CurrentCursor->GetStatementHandle();
  // OCIStmtFetch handles plain forward reading and works with older clients too. OCIStmtFetch2 is
  // needed only for other orientations, which use the offset.
  sword result = orientation == OCI_FETCH_NEXT
                     ? OCI.OCIStmtFetch(stmt, ErrorHandle, static_cast<ub4>(rows), orientation, OCI_DEFAULT)
                     : OCI.OCIStmtFetch2(stmt, ErrorHandle, static_cast<ub4>(rows), orientation, offset, OCI_DEFAULT);
  // The error first: the next call on the error handle clears it.
  if (result != OCI_SUCCESS && result != OCI_NO_DATA) Check(result);
  ub4 count = 0;
  OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, ErrorHandle);
  if (result == OCI_SUCCESS || result == OCI_SUCCESS_WITH_INFO) {
    RowsFetched = static_cast<int32_t>(count);
    return rows;
  }
  int32_t got = static_cast<int32_t>(count) - RowsFetched;
  RowsFetched = static_cast<int32_t>(count);
  // A scrollable cursor can move back after the last row, so reaching the end does not finish it.
  if (!CurrentCursor->ScrollableCursor) EndFetch();
  return got;
}

// Fetches a single row and returns the raw status. A request for data (OCI_NEED_DATA, or -3130
// under OCI 7) goes back to the caller, who supplies a buffer with SetPieceInfo and calls again.
// The end of the rows is also returned as a status, not raised.
sword TOCICommand::FetchPiece(uint16_t orientation, int32_t offset) {
  CheckActive();
  TCommandLock lock(*this);
  if (CurrentCursor->State < csFetching) CurrentCursor->State = csFetching;
  TConnectionLock connectionLock(*Connection());
  sword result;
  if (CommandCallStyle == clOCI7) {
    result = OCI.ofen(GetCursorDataArea(), 1);
    if (result == 0 || result == -3130) return result;
    if (result == 4) {
      EndFetch();
      return result;
    }
    Check(result);
    return result;
  }
  OCIStmt* stmt = CurrentCursor->GetStatementHandle();
  result = orientation == OCI_FETCH_NEXT ? OCI.OCIStmtFetch(stmt, ErrorHandle, 1, orientation, OCI_DEFAULT)
                                         : OCI.OCIStmtFetch2(stmt, ErrorHandle, 1, orientation, offset, OCI_DEFAULT);
  if (result == OCI_NEED_DATA) return result;
  if (result == OCI_SUCCESS || result == OCI_NO_DATA) {
    // A scrollable cursor's count is the highest row reached: after the
    // last row it is the size of the result.
    ub4 count = 0;
    if (OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, ErrorHandle) == OCI_SUCCESS)
      RowsFetched = static_cast<int32_t>(count);
  }
  if (result == OCI_SUCCESS) return result;
  if (result == OCI_NO_DATA) {
    if (!CurrentCursor->ScrollableCursor) EndFetch();
    return result;
  }
  Check(result);
  return result;
}

// Reports which value the client wants to move next. Under OCI 8 the handle is a bind or define
// handle and the direction is 1 for in or 2 for out. Under OCI 7 the handle is the context passed
// at the bind or define, and the direction is 0.
void TOCICommand::GetPieceInfo(void*& handle, uint8_t& direction, uint8_t& piece, uint32_t& iteration,
                               uint32_t& index) {
  TConnectionLock connectionLock(*Connection());
  if (CommandCallStyle == clOCI7) {
    ub1 p = 0;
    Check(OCI.ogetpi(GetCursorDataArea(), &p, &handle, &iteration, &index));
    piece = p;
    direction = 0;
    return;
  }
  ub4 type = 0;
  ub1 inout = 0, p = 0;
  Check(OCI.OCIStmtGetPieceInfo(CurrentCursor->GetStatementHandle(), ErrorHandle, &handle, &type, &inout,
                                &iteration, &index, &p));
  direction = inout == OCI_PARAM_IN ? 1 : 2;
  piece = p;
}

// Names the buffer for the next piece; the data moves at the following execute or fetch. Both
// buffer and length must therefore outlive this call. OCI 7 takes no indicator here, so it is
// ignored in that style.
void TOCICommand::SetPieceInfo(void* handle, uint32_t type, void* buffer, uint32_t* length, uint8_t piece,
                               int16_t* indicator) {
  TConnectionLock connectionLock(*Connection());
  if (CommandCallStyle == clOCI7) {
    Check(OCI.osetpi(GetCursorDataArea(), piece, buffer, length));
    return;
  }
  Check(OCI.OCIStmtSetPieceInfo(handle, type, ErrorHandle, buffer, length, piece, indicator, nullptr));
}

// --- ROWID --------------------------------------------------------------------

std::string TOCICommand::GetRowId() {
  // Once the statement is released there is no handle to ask, so the value saved by Execution is
  // returned. It is filled only if RowIdAfterExecute was on.
  if (CurrentCursor->State == csInactive) return LastRowId;
  if (CommandCallStyle == clOCI7) {
    const Cda_Def* cda = GetCursorDataArea();
    TRowIdParts parts;
    parts.DataObject = cda->rid.rd.rcs4;
    parts.File = cda->rid.rd.rcs5;
    parts.Block = cda->rid.rcs7;
    parts.Row = cda->rid.rcs8;
    return RowIdText(parts);
  }
  if (CommandCallStyle != clOCI8) RaiseError("OCI is not inizialized");
  // Clients before 9.x have no OCIRowidToChar: their descriptors hold the
  // ROWID in a form of each generation, read here.
  const uint8_t level = OCIClient().ClientVersionLevel;
  TConnectionLock connectionLock(*Connection());
  OCIRowid* rowid = nullptr;
  Check(OCI.OCIDescriptorAlloc(Connection()->GetEnvironmentHandle(), reinterpret_cast<void**>(&rowid),
                               OCI_DTYPE_ROWID, 0, nullptr));
  std::string text;
  try {
    sword status = OCI.OCIAttrGet(CurrentCursor->GetStatementHandle(), OCI_HTYPE_STMT, rowid, nullptr,
                                  OCI_ATTR_ROWID, ErrorHandle);
    // OCI_NO_DATA means that the statement touched no row, and the result is then an empty text.
    if (status != OCI_NO_DATA) {
      Check(status);
      const char* data = reinterpret_cast<const char*>(rowid) + OCI_ROWID_DATA_OFFSET;
      if (level == 2) {
        OCIRowidData80 image;
        // The bytes are copied into a local structure because the data inside the descriptor need
        // not be aligned for its fields.
        std::memcpy(&image, data, sizeof image);
        text = RowIdText80(image);
      } else if (level == 3) {
        OCIRowidData81 image;
        std::memcpy(&image, data, sizeof image);
        text = RowIdText81(image);
      } else {
        OraText buffer[4000];
        ub2 length = sizeof buffer;
        Check(OCI.OCIRowidToChar(rowid, buffer, &length, ErrorHandle));
        text.assign(reinterpret_cast<const char*>(buffer), length);
      }
    }
  } catch (...) {
    // The descriptor is not tied to the statement, so it has to be freed on the error path as well
    // as on the normal one.
    OCI.OCIDescriptorFree(rowid, OCI_DTYPE_ROWID);
    throw;
  }
  OCI.OCIDescriptorFree(rowid, OCI_DTYPE_ROWID);
  return text;
}

// --- Options ------------------------------------------------------------------

bool TOCICommand::SetProp(int prop, const Variant& value) {
  switch (prop) {
    case prScanParams: {
      bool on = value.AsBoolean();
      // Turning the option on scans the current text at once, because SetSQL skipped that while it
      // was off. If it was already on, the parameters keep their values. Turning it off leaves the
      // existing list alone.
      if (on && !ParamCheck) {
        ParamCheck = true;
        ScanParams();
      }
      ParamCheck = on;
      return true;
    }
    // Change this only while nothing is running, since Lock and Unlock both depend on the flag.
    case prNonBlocking: NonBlocking = value.AsBoolean(); return true;
    case prFieldsAsString: FieldsAsString = value.AsBoolean(); return true;
    case prCacheLobs: CacheLobs = value.AsBoolean(); return true;
    // Stored on the current cursor, not on the command, so it does not follow when SetCursor
    // adopts another one. Execution reads it to choose the execute mode, so set it before
    // executing.
    case prScrollableCursor: CurrentCursor->ScrollableCursor = value.AsBoolean(); return true;
    case prRowIdAfterExecute: RowIdAfterExecute = value.AsBoolean(); return true;
    case prRawAsString: RawAsString = value.AsBoolean(); return true;
    case prNumbersAsString: NumbersAsString = value.AsBoolean(); return true;
    default: return TCRCommand::SetProp(prop, value);
  }
}

bool TOCICommand::GetProp(int prop, Variant& value) {
  switch (prop) {
    case prScanParams: value = ParamCheck; return true;
    case prStatementKind: value = static_cast<int>(StatementKind); return true;
    // Once rows have been fetched their number is reported; before that, it is the count from the
    // execution. Each execution resets RowsFetched, so an old fetch count does not hide the new
    // result.
    case prRowsProcessed: value = RowsFetched > 0 ? RowsFetched : RowsProcessed; return true;
    // The stored offset refers to the normalised text sent to the server and is converted to a
    // position in the trimmed SQL. With CR LF line ends the two differ by one for each earlier
    // line.
    case prErrorOffset: value = TrimmedTextPosition(FSQL, ParseErrorOffset); return true;
    case prRowIdAfterExecute: value = RowIdAfterExecute; return true;
    case prFieldsAsString: value = FieldsAsString; return true;
    case prRawAsString: value = RawAsString; return true;
    case prNumbersAsString: value = NumbersAsString; return true;
    case prCacheLobs: value = CacheLobs; return true;
    case prNonBlocking: value = NonBlocking; return true;
    default: return TCRCommand::GetProp(prop, value);
  }
}

bool TOCICommand::SetCallbackProp(int prop, const std::any& value) { return TCRCommand::SetCallbackProp(prop, value); }

}  // namespace tarnel::oracle
