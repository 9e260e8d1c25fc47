// The objects behind the opaque OCI handles and descriptors. Every handle
// lives in a process-wide registry, so that a pointer a caller passes is
// checked before it is touched: a stale or foreign pointer gives
// OCI_INVALID_HANDLE instead of a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalog.h"
#include "convert.h"
#include "lexer.h"
#include "ociapi.h"
#include "translator.h"

struct sqlite3_stmt;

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

// Its records are guarded: a break from another thread reports on the same
// error handle as the call it interrupts.
struct ErrorHandle : Handle {
  using Handle::Handle;
  void Set(sb4 code, std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
    records.push_back({code, std::move(text)});
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
  }
  bool Record(ub4 number, ErrorRecord& out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (number < 1 || number > records.size()) return false;
    out = records[number - 1];
    return true;
  }

private:
  std::mutex mutex;
  std::vector<ErrorRecord> records;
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
  OCIFocbkStruct failover{};
};

struct SessionHandle : Handle {
  using Handle::Handle;
  std::string user;
  std::string password;
  std::unique_ptr<Session> session;
  ~SessionHandle() override;
};

struct SvcCtxHandle : Handle {
  using Handle::Handle;
  ServerHandle* server = nullptr;
  SessionHandle* session = nullptr;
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

  ExternalSlot Slot(ub4 row) const;
};

// A column of a described statement (OCI_DTYPE_PARAM).
struct ParamHandle : Handle {
  using Handle::Handle;
  ColumnDesc column;
  ub4 position = 0;
  bool implicit = false;  // handed out by OCIParamGet: freed with its statement
};

struct RowidHandle : Handle {
  using Handle::Handle;
  bool valid = false;
  int64_t objectId = 0;
  int64_t rowid = 0;
};

struct DescribeHandle : Handle {
  using Handle::Handle;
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
  sqlite3_stmt* cursor = nullptr;
  std::vector<ColumnDesc> columns;
  bool described = false;
  bool executed = false;
  bool isQuery = false;
  bool endOfFetch = false;
  ub4 rowCount = 0;
  ub2 sqlFunctionCode = 0;
  ub2 parseErrorOffset = 0;
  bool hasRowid = false;
  int64_t rowidObject = 0;
  int64_t rowidValue = 0;
  // A scrollable cursor: every row, and the current position (0 before the first).
  bool scrollable = false;
  std::vector<std::vector<Value>> scrollRows;
  int64_t scrollPosition = 0;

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

// Closes the queries of every statement that runs on `session`, before it ends.
void CloseStatementsOf(EnvHandle* env, Session* session);

}  // namespace ocisub
