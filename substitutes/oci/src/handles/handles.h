// The objects behind the opaque OCI handles and descriptors. Every handle
// lives in a process-wide registry, so that a pointer a caller passes is
// checked before it is touched: a stale or foreign pointer gives
// OCI_INVALID_HANDLE instead of a crash.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "database/catalog.h"
#include "statements/convert.h"
#include "errors/faults.h"
#include "sql/lexer.h"
#include "platform/oci/ociapi.h"
#include "values/oratimestamp.h"
#include "statements/pieces.h"
#include "sql/sqlstatement.h"
#include "sql/translator.h"


namespace ocisub {

class Database;
class Session;
struct EnvHandle;
struct StmtHandle;

struct Handle {
  Handle(ub4 handleType, EnvHandle* environment) : type(handleType), env(environment) {}
  virtual ~Handle() = default;
  ub4 type;
  EnvHandle* env;
};

struct ErrorRecord {
  sb4 code = 0;
  std::string text;
};

// One failed row of an array DML run with OCI_BATCH_ERRORS.
struct BatchRowError {
  ub4 row = 0;  // the iteration, from 0
  sb4 code = 0;
  std::string text;
};

// The text of ORA-04030, kept where no memory is needed to report it.
extern const char* const kOutOfMemoryText;

// Its records are guarded: a break from another thread reports on the same
// error handle as the call it interrupts. Reporting never fails: a record
// whose text cannot be stored for want of memory becomes ORA-04030.
struct ErrorHandle : Handle {
  using Handle::Handle;
  void Set(sb4 code, std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
    batch.clear();
    outOfMemory = false;
    records.push_back({code, std::move(text)});
  }
  // The failed rows of the last array DML in batch-error mode, read with
  // OCIParamGet on this handle.
  void SetBatch(std::vector<BatchRowError> rows) {
    std::lock_guard<std::mutex> lock(mutex);
    batch = std::move(rows);
  }
  bool BatchAt(size_t index, BatchRowError& out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (index >= batch.size()) return false;
    out = batch[index];
    return true;
  }
  // Of a handle OCIParamGet gave for a failed row: that row.
  ub4 rowOffset = 0;
  void SetOutOfMemory() noexcept {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
    outOfMemory = true;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
    outOfMemory = false;
  }
  // Copies record `number` (from 1) into the caller's places without
  // allocating; false when there is no such record.
  bool Copy(ub4 number, sb4& code, OraText* buffer, ub4 size) {
    std::lock_guard<std::mutex> lock(mutex);
    std::string_view text;
    if (outOfMemory && number == 1) {
      code = 4030;
      text = kOutOfMemoryText;
    } else if (number >= 1 && number <= records.size()) {
      code = records[number - 1].code;
      text = records[number - 1].text;
    } else {
      return false;
    }
    if (buffer && size > 0) {
      size_t n = text.size() < size - 1 ? text.size() : size - 1;
      std::memcpy(buffer, text.data(), n);
      buffer[n] = 0;
    }
    return true;
  }

private:
  std::mutex mutex;
  std::vector<ErrorRecord> records;
  std::vector<BatchRowError> batch;
  bool outOfMemory = false;
};

struct EnvHandle : Handle {
  EnvHandle() : Handle(OCI_HTYPE_ENV, this) {}
  ub4 mode = 0;
  std::mutex mutex;
  std::vector<Handle*> children;  // every handle allocated from it
};

struct ServerHandle : Handle {
  using Handle::Handle;
  std::shared_ptr<Database> database;
  std::string alias;
  std::string internalName;
  std::string externalName;
  OCIFocbkStruct failover{};  // guarded by fault.mutex
  ConnectionFault fault;
};

struct SessionHandle : Handle {
  using Handle::Handle;
  std::string user;
  std::string password;
  std::unique_ptr<Session> session;
  ~SessionHandle() override;
};

// A transaction handle: what OCITransStart began on a service context,
// until the transaction ends. Only local transactions exist here.
struct TransHandle : Handle {
  using Handle::Handle;
  enum class State { Idle, Active, Detached, Prepared };
  State state = State::Idle;
  ub4 timeout = 0;  // OCI_ATTR_TRANS_TIMEOUT, kept for the caller
};

struct SessionPoolHandle;
struct ConnPoolHandle;

struct SvcCtxHandle : Handle {
  using Handle::Handle;
  ServerHandle* server = nullptr;
  SessionHandle* session = nullptr;
  TransHandle* trans = nullptr;  // OCI_ATTR_TRANS; checked against the registry when used
  // Made by OCILogon or OCISessionGet: the context owns its server and
  // session handles, and OCILogoff or OCISessionRelease frees all three.
  bool ownsLinks = false;
  SessionPoolHandle* sessionPool = nullptr;  // the pool it came from and goes back to
  ConnPoolHandle* connPool = nullptr;
  std::string tag;                           // its session pool tag
  ub4 stmtCacheSize = 20;                    // OCI_ATTR_STMTCACHESIZE
};

// A connection pool (OCI_HTYPE_CPOOL): a database and the number of
// connections its sessions may hold at once.
struct ConnPoolHandle : Handle {
  using Handle::Handle;
  ~ConnPoolHandle() override;
  bool created = false;
  std::string name, dblink, user, password;
  ub4 min = 0, max = 0, increment = 0;
  ub4 open = 0;  // connections in use, guarded by env->mutex
};

// A session pool (OCI_HTYPE_SPOOL): logged-on sessions kept for reuse.
struct SessionPoolHandle : Handle {
  using Handle::Handle;
  ~SessionPoolHandle() override;
  bool created = false;
  bool homogeneous = false;
  std::string name, dblink, user, password;
  ub4 min = 0, max = 0, increment = 0;
  std::vector<SvcCtxHandle*> idle;  // guarded by env->mutex
  std::map<SvcCtxHandle*, uint64_t> idleSince;  // when each idle session came back (GetTickCount64)
  ub4 busy = 0;
  // OCI_ATTR_SPOOL_GETMODE: what a get does when every session is busy
  // and the pool is full (wait for one to come back, fail, or go beyond).
  ub1 getMode = OCI_SPOOL_ATTRVAL_WAIT;
  ub4 timeout = 0;  // OCI_ATTR_SPOOL_TIMEOUT: seconds an idle session lives; 0 for ever
  std::condition_variable released;  // a session came back or the pool ended
};

struct BindHandle : Handle {
  using Handle::Handle;
  StmtHandle* stmt = nullptr;
  std::string name;  // upper case without the colon, or exact when quoted
  ub4 position = 0;  // for binds by position
  void* value = nullptr;
  sb4 size = 0;
  ub2 dty = 0;
  void* indicator = nullptr;
  ub2* length = nullptr;
  ub2* returnCode = nullptr;
  ub4 maxArray = 0;
  ub4* currentCount = nullptr;
  ub4 mode = 0;
  ub4 valueSkip = 0, indicatorSkip = sizeof(sb2), lengthSkip = sizeof(ub2), returnCodeSkip = sizeof(ub2);
  ub2 charsetId = 0;
  // Dynamic binds (OCIBindDynamic).
  void* inContext = nullptr;
  OCICallbackInBind inCallback = nullptr;
  void* outContext = nullptr;
  OCICallbackOutBind outCallback = nullptr;
  ub4 rowsReturned = 0;  // a RETURNING bind with callbacks: rows of the current iteration
  // Object binds (OCIBindObject): the type and the caller's places.
  const void* objectType = nullptr;
  void** objectValues = nullptr;
  void** objectIndicators = nullptr;

  ExternalSlot Slot(ub4 row) const;
  bool DataAtExec() const { return (mode & OCI_DATA_AT_EXEC) != 0; }
};

struct DefineHandle : Handle {
  using Handle::Handle;
  StmtHandle* stmt = nullptr;
  ub4 position = 0;
  void* value = nullptr;
  sb4 size = 0;
  ub2 dty = 0;
  void* indicator = nullptr;
  ub2* length = nullptr;
  ub2* returnCode = nullptr;
  ub4 mode = 0;
  ub4 valueSkip = 0, indicatorSkip = sizeof(sb2), lengthSkip = sizeof(ub2), returnCodeSkip = sizeof(ub2);
  ub2 charsetId = 0;
  void* context = nullptr;
  OCICallbackDefine callback = nullptr;
  // Object defines (OCIDefineObject): the type and the caller's places.
  const void* objectType = nullptr;
  void** objectValues = nullptr;
  void** objectIndicators = nullptr;

  ExternalSlot Slot(ub4 row) const;
};

// A parameter descriptor (OCI_DTYPE_PARAM): a column of a described
// statement, or one part of what OCIDescribeAny described (the object, a
// list, a column, an argument, a subprogram).
struct ParamHandle : Handle {
  using Handle::Handle;
  ub1 ptype = OCI_PTYPE_COL;
  ColumnDesc column;  // columns and arguments: name and type
  ub4 position = 0;
  bool implicit = false;  // handed out by OCIParamGet: freed with its statement
  bool described = false;  // made by OCIDescribeAny: freed with its describe handle

  // The described object.
  std::string objectName, objectSchema;
  ub4 objectId = 0;
  ParamHandle* list = nullptr;  // its columns, arguments or subprograms
  bool invokerRights = false;
  ub2 overloadId = 0;
  // A list: its elements by position; a function's return value is element 0.
  std::vector<ParamHandle*> elements;
  bool fromZero = false;
  // An argument.
  ub4 ioMode = OCI_TYPEPARAM_IN;
  bool hasDefault = false;
  ub2 typeCode = 0;
  std::string typeName;
  // A sequence: its numbers in the OCINumber form.
  // A user type, its attributes and its collection element (objtypes.h).
  const void* objType = nullptr;
  int typeAttr = -1;  // the attribute's index; -1 the type itself
  OCINumber sequenceMin{}, sequenceMax{}, sequenceIncrement{}, sequenceCache{}, sequenceHighWater{};
  bool sequenceOrdered = false;
  bool descPublic = false;  // OCI_ATTR_DESC_PUBLIC, kept for the caller
};

// A LOB or file locator (OCI_DTYPE_LOB, OCI_DTYPE_FILE).
struct LobHandle : Handle {
  using Handle::Handle;
  enum class State {
    Fresh,      // allocated, refers to nothing (OCILobLocatorIsInit says FALSE)
    Empty,      // OCI_ATTR_LOBEMPTY: an empty LOB for a bind
    Row,        // a stored table's LOB: reads and writes go to the row
    Value,      // a LOB value of no table's column: read-only
    Temporary,  // OCILobCreateTemporary: the value lives here, for its session
    File,       // a BFILE: a directory alias and a file name
  };
  State state = State::Fresh;
  bool binary = false;        // BLOB or BFILE, else CLOB
  ub1 charsetForm = SQLCS_IMPLICIT;
  const Database* database = nullptr;  // of a Row or Temporary locator
  int sessionId = 0;                   // a Temporary locator's session
  // Row: where the value lives, and the transaction whose lock lets it be written.
  std::string table, column;
  int64_t rowid = 0;
  int lockSession = 0;
  std::string lockTransaction;
  std::string data;  // Value and Temporary: the bytes (BLOB) or UTF-8 text (CLOB)
  // File.
  std::string directory, fileName;
  // Opened by OCILobFileOpen or OCILobOpen (files and internal LOBs alike);
  // an internal LOB opened read-only refuses writes until it is closed.
  bool open = false;
  bool readOnly = false;
  // A read in pieces without callback (OCI_NEED_DATA): where the next piece starts.
  bool streaming = false;
  uint64_t streamNext = 0, streamLeft = 0;
  ub4 streamOffset = 0;  // of the call that began it
  // A write in pieces: where the next piece goes.
  bool writing = false;
  uint64_t writeNext = 0;
  // OCILobEnableBuffering: writes still go straight through, so a flush
  // finds nothing left to write.
  bool buffering = false;
};

// A stream over the text of an XMLTYPE value (OCI_DTYPE_XMLSTREAM).
struct XmlStreamHandle : Handle {
  using Handle::Handle;
  bool open = false;
  std::string text;  // what the stream reads, taken when it was opened
  size_t next = 0;
};

// A date-time descriptor (OCI_DTYPE_TIMESTAMP, _TZ, _LTZ).
struct DateTimeHandle : Handle {
  using Handle::Handle;
  OraTimestamp value;
  OraTypeCode Kind() const {
    return type == OCI_DTYPE_TIMESTAMP_TZ    ? OraTypeCode::TimestampTz
           : type == OCI_DTYPE_TIMESTAMP_LTZ ? OraTypeCode::TimestampLtz
                                             : OraTypeCode::Timestamp;
  }
};

// An interval descriptor (OCI_DTYPE_INTERVAL_YM, _DS).
struct IntervalHandle : Handle {
  IntervalHandle(ub4 handleType, EnvHandle* environment) : Handle(handleType, environment) {
    value.yearMonth = handleType == OCI_DTYPE_INTERVAL_YM;
  }
  OraInterval value;
};

// The ROWID data an 8.x client's caller reads lies right after the
// handle's own part, at OCI_ROWID_DATA_OFFSET: it is the first member.
static_assert(sizeof(Handle) == OCI_ROWID_DATA_OFFSET, "the ROWID data must start where callers read it");

struct RowidHandle : Handle {
  using Handle::Handle;
  union {
    OCIRowidData80 v80;
    OCIRowidData81 v81;
  } image{};
  bool valid = false;
  int64_t objectId = 0;
  int64_t rowid = 0;
};

// Keeps the parameters of its last OCIDescribeAny.
struct DescribeHandle : Handle {
  using Handle::Handle;
  ParamHandle* top = nullptr;
  bool descPublic = false;  // OCI_ATTR_DESC_PUBLIC
  std::vector<ParamHandle*> params;
};

struct StmtHandle : Handle {
  using Handle::Handle;
  ~StmtHandle() override;

  std::string text;
  std::vector<Token> tokens;
  std::string tokenizeError;  // reported by the execute, as Oracle parses there
  int tokenizeErrorCode = 0;
  int tokenizeErrorOffset = -1;
  ub2 stmtType = 0;
  bool prepared = false;

  std::vector<BindHandle*> binds;
  std::vector<DefineHandle*> defines;  // by position - 1; null where none
  std::vector<ParamHandle*> params;

  // The open query and what the last execute left.
  Session* session = nullptr;
  SvcCtxHandle* svc = nullptr;  // of the last execute: its connection's faults reach the fetches
  sb4 lostCursorCode = 0;       // the cursor died with its server session: fetches raise this
  SqlStatement cursor;
  std::vector<ColumnDesc> columns;
  bool described = false;
  bool executed = false;
  bool isQuery = false;
  bool lockedRows = false;  // SELECT ... FOR UPDATE: its LOB locators may write
  bool endOfFetch = false;
  ub4 rowCount = 0;
  ub4 rowsFetched = 0;  // by the last fetch call
  std::vector<BatchRowError> batchErrors;  // of the last array DML in batch-error mode
  ub2 sqlFunctionCode = 0;
  ub2 parseErrorOffset = 0;
  bool hasRowid = false;
  int64_t rowidObject = 0;
  int64_t rowidValue = 0;
  // A scrollable cursor: every row, and the current position (0 before the first).
  bool scrollable = false;
  std::vector<std::vector<Value>> scrollRows;
  int64_t scrollPosition = 0;

  // A piecewise exchange in progress (null when none).
  std::unique_ptr<PieceState> pieces;

  // Translation cache: redone when the session or its NLS settings change.
  SqlTranslation translation;
  Session* translatedFor = nullptr;
  int64_t translatedGeneration = -1;

  void CloseCursor();
};

// Registry of live handles.
void RegisterHandle(Handle* h);
void UnregisterHandle(Handle* h);
Handle* LookupHandle(const void* p);

template <class H>
H* CheckHandle(const void* p, ub4 type) {
  Handle* h = LookupHandle(p);
  return h && h->type == type ? static_cast<H*>(h) : nullptr;
}

// Allocation and release with the ownership rules of OCI: everything
// belongs to its environment; binds, defines and implicit parameter
// descriptors belong to their statement.
Handle* AllocateHandle(EnvHandle* env, ub4 type);
void FreeHandle(Handle* h);
void FreeEnvironment(EnvHandle* env);

// Frees the parameters of a describe handle's last description.
void ReleaseDescription(DescribeHandle& describe);

// Closes the queries of every statement that runs on `session`, before it ends.
void CloseStatementsOf(EnvHandle* env, Session* session);
// Closes them after the server session behind `session` died: their
// fetches raise `code` until they are executed again.
void AbandonStatementsOf(EnvHandle* env, Session* session, sb4 code);

}  // namespace ocisub
