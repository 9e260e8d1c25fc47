// The OCI command: one SQL or PL/SQL statement prepared, bound and executed
// on an OCI connection with the OCI 7 or OCI 8 calls, LONG values in
// pieces, and the define and fetch calls the record set reads rows with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dataaccess/backend/backend.h"
#include "dataaccess/store/fielddesc.h"
#include "oracle/client/ociclient.h"
#include "oracle/namespace.h"

class TCriticalSection;

namespace tarnel::oracle {

class TOCIConnection;
class TOraCursor;
class TOraParamDesc;
struct TWorkerRequest;

// Option codes of TOCICommand (besides the contract's).
constexpr int prStatementKind = 12;
constexpr int prNonBlocking = 50;
constexpr int prErrorOffset = 57;
constexpr int prFieldsAsString = 59;
constexpr int prCacheLobs = 64;
constexpr int prScrollableCursor = 67;
constexpr int prRowIdAfterExecute = 68;
constexpr int prRawAsString = 73;
constexpr int prNumbersAsString = 74;

// Statement kinds: Oracle's SQL function codes.
constexpr uint16_t skInsert = 3;
constexpr uint16_t skSelect = 4;
constexpr uint16_t skUpdate = 5;
constexpr uint16_t skDelete = 9;
constexpr uint16_t skCreate = 27;
constexpr uint16_t skPlSql = 34;

// A select-list column of an OCI statement: the field descriptor with the
// define handle of its OCI 8 define.
class TOCIFieldDesc : public TFieldDesc {
  DECLARE_CLASS(TOCIFieldDesc, TFieldDesc)
public:
  OCIDefine* DefineHandle = nullptr;
};

// The statement text as it is sent: blanks and control characters trimmed,
// CR LF and lone CR turned into LF outside string literals.
std::string NormalizeStatementText(const std::string& text);
// The position in the trimmed text of `position` in the normalised one.
int TrimmedTextPosition(const std::string& text, int position);

class TOCICommand : public TCRCommand {
  DECLARE_CLASS(TOCICommand, TCRCommand)
public:
  TOCICommand();
  ~TOCICommand() override;

  void Prepare() override;
  void UnPrepare() override;
  bool GetPrepared() override;
  void Execute(int iterations) override;
  void SetConnection(TCRConnection* value) override;
  void SetSQL(const std::string& value) override;
  int GetCursorState() override;
  void SetCursorState(int value) override;
  TParamDesc* AddParam() override;
  bool SetProp(int prop, const Variant& value) override;
  bool GetProp(int prop, Variant& value) override;
  bool SetCallbackProp(int prop, const std::any& value) override;

  TOCIConnection* Connection() const;
  TOraCursor* GetCursor() const { return CurrentCursor; }
  void SetCursor(TOraCursor* value);
  bool IsOwnCursor() const;
  bool ReturnsRows() const;
  void Break();
  TOCICallLevel GetCommandCallStyle() const { return CommandCallStyle; }
  uint16_t GetStatementKind() const { return StatementKind; }
  int32_t GetRowsProcessed() const { return RowsProcessed; }
  int32_t GetRowsFetched() const { return RowsFetched; }
  const std::string& GetLastRowId() const { return LastRowId; }
  bool GetNonBlocking() const { return NonBlocking; }
  // The ROWID text of the row the last execute changed.
  std::string GetRowId();

  // Defines of one select-list column (numbered from 1 by FieldNo).
  void DefineField(TOCIFieldDesc& field, void* buffer, int16_t* indicator);
  void DefineArrayField(TOCIFieldDesc& field, void* buffer, int16_t* indicator, int32_t valueSkip,
                        int32_t indicatorSkip);
  void DefinePiecewiseField(TOCIFieldDesc& field, void* buffer, int16_t* indicator);
  void DefineDynamicField(TOCIFieldDesc& field, void* context, uint16_t charsetId, OCICallbackDefine callback);
  // Fetches up to `rows` rows; returns how many came. The fetch ends (state
  // 9) when the server has no more rows.
  int32_t Fetch(int32_t rows, uint16_t orientation = OCI_FETCH_NEXT, int32_t offset = 0);
  // One row of a piecewise fetch: 0, OCI_NEED_DATA (or -3130 under OCI 7),
  // or OCI_NO_DATA (4 under OCI 7) when no row is left.
  sword FetchPiece(uint16_t orientation = OCI_FETCH_NEXT, int32_t offset = 0);
  void GetPieceInfo(void*& handle, uint8_t& direction, uint8_t& piece, uint32_t& iteration, uint32_t& index);
  void SetPieceInfo(void* handle, uint32_t type, void* buffer, uint32_t* length, uint8_t piece, int16_t* indicator);
  // The record set's background open: marked executing for its whole run,
  // and the statement run on the worker's own thread, whatever NonBlocking
  // says, without a completion (the record set completes it).
  void SetExecuting(bool value) { FExecuting = value; }
  void ExecuteOnThisThread(int iterations);
  // Cursor data area of an OCI 7 statement.
  Cda_Def* GetCursorDataArea();

  // The command lock of a non-blocking command.
  void Lock();
  void Unlock();

private:
  void CheckSession() const;
  void CheckActive() const;
  void Check(sword status);
  bool UseErrorEvent() const;
  void Open7();
  void Parse7();
  void Prepare8();
  void BindParams();
  void Bind7(TOraParamDesc& p, const std::string& name, sword type, int32_t size);
  // The address a value-object parameter is bound at: its locator,
  // descriptor or number.
  void* ValueObjectBindAddress(TOraParamDesc& p);
  // Reads the LOBs of output parameters after an execution.
  void ReadValueObjectParams();
  void Bind8(TOraParamDesc& p, const std::string& name, ub2 type, int32_t size);
  void ExecuteBody();
  void EndExecute(std::exception_ptr error);
  void Execution();
  sword InternalExecute(ub4 mode);
  void LongPieces8(sword result);
  void LongPieces7(sword result);
  void EndFetch();
  void ReleaseStatement();
  TOraParamDesc* ParamByBind(const void* bind) const;
  void ScanParams();
  static sb4 InBindCallback(dvoid* context, OCIBind* bind, ub4 iteration, ub4 index, dvoid** buffer, ub4* length,
                            ub1* piece, dvoid** indicator);
  static sb4 OutBindCallback(dvoid* context, OCIBind* bind, ub4 iteration, ub4 index, dvoid** buffer,
                             ub4** length, ub1* piece, dvoid** indicator, ub2** returnCode);

  TOraCursor* OwnCursor;
  TOraCursor* CurrentCursor;
  TOCICallLevel CommandCallStyle;
  bool ParamCheck = true;
  bool NonBlocking = false;
  uint16_t StatementKind = 0;
  int32_t RowsProcessed = 0;
  int32_t RowsFetched = 0;
  uint16_t ParseErrorOffset = 0;
  int32_t Iterations = 1;
  bool FieldsAsString = false;
  bool CacheLobs = true;
  bool RowIdAfterExecute = false;
  std::string LastRowId;
  bool RawAsString = false;
  bool NumbersAsString = false;
  bool UnprepareAfterExecute = false;
  OCIError* ErrorHandle = nullptr;
  std::unique_ptr<TCriticalSection> CommandMutex;
  std::shared_ptr<TWorkerRequest> WorkerThread;
};

// External type of a data type for binds and defines under the call style;
// 0 when the data type has none.
uint16_t ExternalType(TOCICallLevel callStyle, uint16_t dataType, uint16_t subDataType = 0);

}  // namespace tarnel::oracle
