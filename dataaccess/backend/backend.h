// What a database back end implements for the data-access components: a
// connection, a command with its parameter descriptors, and the option and
// callback codes they exchange.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/variant.h"

namespace tarnel::dataaccess {

class EDAError;
class TCRCommand;
class TCRRecordSet;

// Option codes of SetProp/GetProp. Values travel as Variants of the
// option's type (Boolean or 32-bit integer).
constexpr int prAutoCommit = 5;          // connection, command
constexpr int prScanParams = 11;         // command: it scans its own text for parameters
constexpr int prRowsProcessed = 13;      // command, read only
constexpr int prUniDirectional = 20;     // record set
constexpr int prFetchRows = 21;          // record set
constexpr int prFetchAll = 22;           // record set
constexpr int prExecuting = 24;          // command, read only
constexpr int prLongStrings = 25;        // record set
constexpr int prEnableEmptyStrings = 26; // record set
constexpr int prFlatBuffers = 27;        // record set
constexpr int prConvertEOL = 28;         // connection

// Cursor states of a command (GetCursorState/SetCursorState): where its
// statement stands between preparing and reading the last row.
constexpr int curInactive = 0;    // no statement
constexpr int curOpened = 1;      // a cursor is open (call styles that open one first)
constexpr int curParsed = 2;      // parsed on such a cursor
constexpr int curPrepared = 3;
constexpr int curBound = 4;       // parameters bound
constexpr int curExecuting = 5;
constexpr int curExecuted = 6;
constexpr int curFetching = 7;
constexpr int curFetchingAll = 8; // a fetch of every row is under way
constexpr int curFetched = 9;     // the server has no more rows

// Callback codes of SetCallbackProp and the callable each one takes.
constexpr int cbAfterExecute = 100;          // command: TAfterExecuteProc
constexpr int cbOnError = 101;               // connection: TErrorProc
constexpr int cbRecordSetAfterExecute = 102; // record set: TAfterExecuteProc
constexpr int cbAfterFetchAll = 103;         // record set: TAfterFetchAllProc
constexpr int cbOnFetch = 104;               // record set: TFetchProc

// True when the execution succeeded.
using TAfterExecuteProc = std::function<void(bool result)>;
// After a background fetch of every row: success, and a flag back ends pass false.
using TAfterFetchAllProc = std::function<void(bool result, bool flag)>;
// Before a fetch (before = true, cancel starting false) and after it.
using TFetchProc = std::function<void(bool before, bool& cancel)>;
// Called by the back end before it raises `e`; clearing `fail` keeps it from raising.
using TErrorProc = std::function<void(EDAError& e, bool& fail)>;

// Raises the layer's assertion for an option or callback code that no class
// of a chain handles (a programming error of a caller or back end).
[[noreturn]] void UnknownPropCode(int code);

// The callable stored under `code`, which must be of type F; an empty
// value gives an empty callable.
template <class F>
F CallbackAs(int code, const std::any& value) {
  if (!value.has_value()) return F();
  if (const F* f = std::any_cast<F>(&value)) return *f;
  UnknownPropCode(code);
}

// One open connection to a server. A back end implements the abstract
// operations and handles its own option codes before passing the rest on.
class TCRConnection : public TObject {
  DECLARE_CLASS(TCRConnection, TObject)
public:
  TCRConnection() = default;
  ~TCRConnection() override;

  virtual void Connect(const std::string& connectString) = 0;
  virtual void Disconnect() = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Codes 5 and 28; any other code raises the layer's assertion.
  virtual bool SetProp(int prop, const Variant& value);
  virtual bool GetProp(int prop, Variant& value);
  virtual bool SetCallbackProp(int prop, const std::any& value);
  // A new command / record set of the back end's classes, bound to this connection.
  virtual TCRCommand* CreateCommand() = 0;
  virtual TCRRecordSet* CreateRecordSet() = 0;

  bool GetConnected() const { return FConnected; }
  void SetUsername(const std::string& value) { FUsername = value; }
  void SetPassword(const std::string& value) { FPassword = value; }
  void SetServer(const std::string& value) { FServer = value; }
  const std::string& Username() const { return FUsername; }
  const std::string& Password() const { return FPassword; }
  const std::string& Server() const { return FServer; }
  bool AutoCommit() const { return FAutoCommit; }
  bool ConvertEOL() const { return FConvertEOL; }

protected:
  bool FConnected = false;
  std::string FUsername;
  std::string FPassword;
  std::string FServer;
  bool FAutoCommit = false;
  bool FConvertEOL = false;
};

// One parameter of a command as the back end binds it. An object value
// (a BLOB, a cursor) is held by reference, as a bare by-reference Variant
// whose payload is the object; the descriptor does not own it.
class TParamDesc : public TObject {
  DECLARE_CLASS(TParamDesc, TObject)
public:
  TParamDesc() = default;
  ~TParamDesc() override;

  virtual void SetDataType(uint16_t value) { FDataType = value; }
  virtual void SetSize(int32_t value) { FSize = value; }
  virtual void GetValue(Variant& value) { value = FValue; }
  // Stores a copy; the descriptor is null when the copy is empty or Null.
  // Returns whether it is null.
  virtual bool SetValue(const Variant& value);
  // The object held by reference; nullptr when the value is empty or Null.
  virtual TObject* GetObjectRef();
  virtual void SetObjectRef(TObject* value);
  virtual bool GetNull() { return FIsNull; }
  // Clears the value in either case.
  virtual void SetNull(bool value);

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& value) { FName = value; }
  uint16_t GetDataType() const { return FDataType; }
  TParamType GetParamType() const { return FParamType; }
  void SetParamType(TParamType value) { FParamType = value; }
  int32_t GetSize() const { return FSize; }
  bool GetConvertEOL() const { return FConvertEOL; }
  void SetConvertEOL(bool value) { FConvertEOL = value; }

protected:
  std::string FName;
  uint16_t FDataType = 0;
  TParamType FParamType = ptUnknown;
  int32_t FSize = 0;
  Variant FValue;
  bool FIsNull = false;
  bool FConvertEOL = false;
};

// The parameter descriptors of a command, owned, in binding order.
class TParamDescs {
public:
  TParamDescs() = default;
  ~TParamDescs() { Clear(); }
  TParamDescs(const TParamDescs&) = delete;
  TParamDescs& operator=(const TParamDescs&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TParamDesc* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  // Takes ownership.
  void Add(TParamDesc* desc) { FItems.push_back(desc); }
  // Frees the descriptor at `index` and removes it.
  void Delete(int index);
  void Clear();

private:
  std::vector<TParamDesc*> FItems;
};

// One statement. A back end prepares it on demand when Execute comes
// first, and calls the after-execute callback when an execution ends (at
// once when blocking, from its worker when not).
class TCRCommand : public TObject {
  DECLARE_CLASS(TCRCommand, TObject)
public:
  TCRCommand() = default;
  ~TCRCommand() override;

  virtual void Prepare() = 0;
  virtual void UnPrepare() = 0;
  virtual bool GetPrepared() = 0;
  // Runs the statement `iterations` times (array execution).
  virtual void Execute(int iterations) = 0;
  virtual void SetConnection(TCRConnection* value) { FConnection = value; }
  virtual void SetSQL(const std::string& value) { FSQL = value; }
  virtual int GetCursorState() = 0;
  virtual void SetCursorState(int value) = 0;
  // Appends a descriptor of the back end's class.
  virtual TParamDesc* AddParam();
  // Code 5 is handled here; any other code raises the layer's assertion.
  virtual bool SetProp(int prop, const Variant& value);
  // Codes 11 (false: this command does not scan its text) and 24.
  virtual bool GetProp(int prop, Variant& value);
  // Code 100 (TAfterExecuteProc).
  virtual bool SetCallbackProp(int prop, const std::any& value);

  TCRConnection* GetConnection() const { return FConnection; }
  const std::string& SQL() const { return FSQL; }
  TParamDescs& Params() { return FParams; }
  int GetParamCount() const { return FParams.Count(); }
  TParamDesc* GetParam(int index) const { return FParams.Items(index); }
  void DeleteParam(int index) { FParams.Delete(index); }
  bool AutoCommit() const { return FAutoCommit; }
  bool Executing() const { return FExecuting; }

protected:
  // Back ends call this when an execution has ended.
  void DoAfterExecute(bool result) {
    if (FAfterExecute) FAfterExecute(result);
  }

  TCRConnection* FConnection = nullptr;
  std::string FSQL;
  TParamDescs FParams;
  bool FAutoCommit = false;
  TAfterExecuteProc FAfterExecute;
  bool FExecuting = false;
};

}  // namespace tarnel::dataaccess
