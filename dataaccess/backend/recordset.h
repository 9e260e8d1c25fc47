// TCRRecordSet: the record list a back end fills from a statement's
// result, fetching more rows as navigation runs past the fetched ones.
#pragma once

#include <any>
#include <cstdint>

#include "dataaccess/backend/backend.h"
#include "dataaccess/store/memdata.h"

namespace tarnel::dataaccess {

// Command kinds a back end sets when it prepares the statement.
constexpr uint8_t ckNone = 0;      // not prepared
constexpr uint8_t ckExecuted = 1;  // columns are known only after it ran
constexpr uint8_t ckQuery = 2;     // columns can be described when prepared

// The result of one statement. A back end describes the columns in
// InternalInitFields and appends rows in Fetch, which must return true
// only when it added at least one record. Its constructor calls
// CreateCommand (the base constructor cannot reach the override).
class TCRRecordSet : public TMemData {
  DECLARE_CLASS(TCRRecordSet, TMemData)
public:
  TCRRecordSet();
  // Frees the command.
  ~TCRRecordSet() override;

  // --- The statement ------------------------------------------------------------------
  virtual void CreateCommand() = 0;
  virtual void SetCommand(TCRCommand* value) { FCommand = value; }
  TCRCommand* GetCommand() const { return FCommand; }
  // A back end able to fetch from a scrollable server cursor says so.
  virtual bool CanFetchBack() { return false; }
  // Runs the statement, describes its columns when only the execution
  // tells them, and fetches the first block (or everything with FetchAll).
  virtual void ExecuteAndFetch();
  virtual void ExecCommand() { FCommand->Execute(1); }
  virtual void FetchAll();
  virtual bool IsFieldsDescribed() { return FCommandType == ckQuery; }
  virtual void SetConnection(TCRConnection* value) { FCommand->SetConnection(value); }
  virtual void SetSQL(const std::string& value) { FCommand->SetSQL(value); }
  // Codes 20, 21, 22, 25, 26, 27; any other code raises the layer's assertion.
  virtual bool SetProp(int prop, const Variant& value);
  virtual bool GetProp(int prop, Variant& value);
  // Codes 102, 103, 104.
  virtual bool SetCallbackProp(int prop, const std::any& value);
  uint8_t CommandType() const { return FCommandType; }

  bool UniDirectional() const { return FUniDirectional; }
  int32_t FetchRows() const { return FFetchRows; }
  bool FetchAllRows() const { return FFetchAll; }
  bool LongStrings() const { return FLongStrings; }
  bool FlatBuffers() const { return FFlatBuffers; }

  // --- The store ------------------------------------------------------------------------
  void InternalPrepare() override;
  void InternalUnPrepare() override;
  // Executes and fetches the first rows; a store that was not prepared is
  // unprepared again when this fails.
  void InternalOpen() override;
  bool GetConvertEOL() override;
  // A query's columns are described here already.
  void Prepare() override;
  // Fetch on demand: running past the last fetched record fetches more.
  void GetNextRecord(void* recBuf) override;
  void GetPriorRecord(void* recBuf) override;

protected:
  // Back ends call these around their work.
  void DoAfterExecute(bool result) {
    if (FAfterExecute) FAfterExecute(result);
  }
  void DoAfterFetchAll(bool result) {
    if (FAfterFetchAll) FAfterFetchAll(result, false);
  }
  // Before a fetch (true when the fetch is to be cancelled) and after it.
  bool DoBeforeFetch() {
    bool cancel = false;
    if (FOnFetch) FOnFetch(true, cancel);
    return cancel;
  }
  void DoAfterFetch() {
    bool cancel = false;
    if (FOnFetch) FOnFetch(false, cancel);
  }

  TCRCommand* FCommand = nullptr;
  bool FUniDirectional = false;
  int32_t FFetchRows = 0;
  bool FFetchAll = false;
  bool FLongStrings = true;
  bool FFlatBuffers = true;
  TAfterExecuteProc FAfterExecute;
  TAfterFetchAllProc FAfterFetchAll;
  TFetchProc FOnFetch;
  uint8_t FCommandType = ckNone;

private:
  // Fetches when the walk ran past the fetched records; false at the end.
  bool FetchOnDemand(bool backwards, PItemHeader& item);
};

}  // namespace tarnel::dataaccess
