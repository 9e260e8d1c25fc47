// TCustomDADataSet: the dataset component over a back-end record set, with
// its statement, fetch settings, filter and master-detail conditions, and
// the update statements that write changes back to the server.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "dataaccess/components/dasql.h"
#include "dataaccess/store/memdataset.h"
#include "dataaccess/components/sqlmonitor.h"
#include "platform/rtl/sets.h"
#include "platform/db/datalink.h"

class TStrings;

namespace tarnel::dataaccess {

class TCRCommand;
class TCRRecordSet;
class TCustomDAConnection;
class TCustomDADataSet;
class TCustomDAUpdateSQL;
class TBlob;
class TDAParam;
class TDAParams;
class TMacros;

enum TRefreshOption : uint8_t { roAfterInsert, roAfterUpdate, roBeforeEdit };
using TRefreshOptions = TSet<TRefreshOption>;

// Kinds of statements the update machinery runs (bits 1 to 128 in this order).
enum TStatementType : uint8_t { stQuery, stInsert, stUpdate, stDelete, stLock, stRefresh, stCheck, stCustom };
using TStatementTypes = TSet<TStatementType>;

DECLARE_ENUM_INFO(TRefreshOption)
DECLARE_ENUM_INFO(TStatementType)

// "Insert", "Update,Refresh": the member names without their prefix, in order.
std::string StatementTypesCaption(TStatementTypes types);

using TUpdateExecuteEvent =
    TEventHandler<void(TDataSet* Sender, TStatementTypes StatementTypes, TDAParams* Params)>;

// The dataset's options. Setting one passes it on to the dataset, its
// store or its record set where it acts.
class TDADataSetOptions : public TPersistent {
  DECLARE_CLASS(TDADataSetOptions, TPersistent)
public:
  explicit TDADataSetOptions(TCustomDADataSet* owner);
  ~TDADataSetOptions() override;

  // Descriptors' required flags become the field definitions' ones.
  bool RequiredFields() const { return FRequiredFields; }
  void SetRequiredFields(bool value);
  // Update and refresh statements must touch exactly one row.
  bool StrictUpdate() const { return FStrictUpdate; }
  void SetStrictUpdate(bool value) { FStrictUpdate = value; }
  bool NumberRange() const { return FNumberRange; }
  void SetNumberRange(bool value);
  // RecordCount counts on the server before all rows are fetched.
  bool QueryRecCount() const { return FQueryRecCount; }
  void SetQueryRecCount(bool value) { FQueryRecCount = value; }
  // Values an update statement returns go back into the record.
  bool ReturnParams() const { return FReturnParams; }
  void SetReturnParams(bool value) { FReturnParams = value; }
  bool TrimFixedChar() const { return FTrimFixedChar; }
  void SetTrimFixedChar(bool value);
  // Only while closed.
  bool LongStrings() const { return FLongStrings; }
  void SetLongStrings(bool value);
  bool RemoveOnRefresh() const { return FRemoveOnRefresh; }
  void SetRemoveOnRefresh(bool value) { FRemoveOnRefresh = value; }
  // Only while closed.
  bool FlatBuffers() const { return FFlatBuffers; }
  void SetFlatBuffers(bool value);
  TCustomDADataSet* Owner() const { return FDataSet; }

protected:
  void AssignTo(TPersistent* dest) override;

private:
  bool FRequiredFields = true;
  bool FStrictUpdate = true;
  bool FNumberRange = false;
  bool FQueryRecCount = false;
  bool FReturnParams = false;
  bool FTrimFixedChar = true;
  bool FLongStrings = true;
  bool FRemoveOnRefresh = true;
  bool FFlatBuffers = false;
  TCustomDADataSet* FDataSet;
};

// The link through which a detail dataset follows its MasterSource.
class TDADetailDataLink : public TDetailDataLink {
  DECLARE_CLASS(TDADetailDataLink, TDetailDataLink)
public:
  explicit TDADetailDataLink(TCustomDADataSet* dataSet) : FDataSet(dataSet) {}

protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void RecordChanged(TField* field) override;
  TDataSet* GetDetailDataSet() const override;

private:
  TCustomDADataSet* FDataSet;
};

// The dataset component. Its statement lives in an inner SQL component it
// owns and shares the parameters and macros of; its records come from a
// record set of the connection's back end (a placeholder store while it
// has none). Statement texts reach the server with the filter and the
// master-detail condition woven in by SQLAddWhere, which a back end
// provides.
//
// A descendant that needs an inner SQL component or options of its own
// calls CreateCommandComponent and SetOptionsObject(CreateOptions()) from
// its constructor: the base constructor cannot reach the overrides. Params
// and Macros are the inner component's, so a parameter class of the
// descendant's SQL component is the dataset's too. The dataset leaves the
// connection it registered with when it is freed, also one that an
// overridden UsedConnection supplied; a descendant whose closing does more
// than the base's closes in its own destructor.
class TCustomDADataSet : public TMemDataSet, public IDADataSetStatement, public ITracedStatement {
  DECLARE_CLASS(TCustomDADataSet, TMemDataSet)
public:
  explicit TCustomDADataSet(TComponent* owner);
  ~TCustomDADataSet() override;

  // --- Connection and back end -------------------------------------------------------
  TCustomDAConnection* Connection() const { return FConnection; }
  void SetConnection(TCustomDAConnection* value);
  // The connection used: the Connection field here.
  virtual TCustomDAConnection* UsedConnection() const { return FConnection; }
  // Raises "Connection is not defined." without one; opens a closed one.
  virtual void CheckConnection();
  void CheckRecordSetClass();
  TCRRecordSet* RecordSet() const { return FRecordSet; }
  TCustomDASQL* CommandComponent() const { return FSQL.get(); }

  // --- Statement ------------------------------------------------------------------------
  TStrings* SQL() const;
  void SetSQL(TStrings* value);
  TDAParams* Params() const;
  void SetParams(TDAParams* value);
  TDAParam* FindParam(const std::string& name) const;
  TDAParam* ParamByName(const std::string& name) const;
  TMacros* Macros() const;
  void SetMacros(TMacros* value);
  bool ParamCheck() const;
  void SetParamCheck(bool value);
  const std::string& FilterSQL() const { return FFilterSQL; }
  // A condition added to the statement's WHERE clause; a failed re-open
  // brings the previous condition back.
  void SetFilterSQL(const std::string& value);
  std::string GetExpandedSQL();
  // The name as it goes into SQL texts: a plain identifier (letters,
  // digits, "_", "$", "#", not starting with a digit) or an already quoted
  // one as it is, any other between double quotes, so that a name never
  // changes the statement around it. A qualified name (D.MASTER_ID) is
  // taken part by part.
  virtual std::string QuoteName(const std::string& name);

  // --- Options ------------------------------------------------------------------------------
  int FetchRows() const { return FFetchRows; }
  // 1 .. 10000, only while closed.
  void SetFetchRows(int value);
  bool FetchAll() const { return FFetchAll; }
  void SetFetchAll(bool value);
  bool UniDirectional() const { return FUniDirectional; }
  void SetUniDirectional(bool value);
  bool AutoCommit() const { return FAutoCommit; }
  void SetAutoCommit(bool value);
  bool Debug() const { return FDebug; }
  void SetDebug(bool value) { FDebug = value; }
  bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool value) { FReadOnly = value; }
  bool NonBlocking() const { return FNonBlocking; }
  // A descendant passes it on to its record set.
  virtual void SetNonBlocking(bool value) { FNonBlocking = value; }
  TRefreshOptions RefreshOptions() const { return FRefreshOptions; }
  virtual void SetRefreshOptions(TRefreshOptions value) { FRefreshOptions = value; }
  TDADataSetOptions* Options() const { return FOptions.get(); }
  // Internal datasets (update queries, counts) report nothing to the monitor.
  bool Internal() const { return FInternal; }
  void SetInternal(bool value) { FInternal = value; }
  TCustomDAUpdateSQL* UpdateObject() const { return FUpdateObject; }
  void SetUpdateObject(TCustomDAUpdateSQL* value);

  // --- Master and detail --------------------------------------------------------------------
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* value);
  const std::string& MasterFields() const { return FMasterFields; }
  void SetMasterFields(const std::string& value);
  const std::string& DetailFields() const { return FDetailFields; }
  void SetDetailFields(const std::string& value);
  bool IsMasterDetail() const;
  // The dataset of MasterSource, or nullptr.
  TDataSet* MasterDataSet() const;
  // Copies the master's field values into the parameters named after the
  // master fields; true when a value changed.
  bool SetMasterParams();
  void RefreshDetail();

  // --- Running ----------------------------------------------------------------------------
  // Opens a query; runs any other statement (and opens it after all when
  // it turns out to return rows).
  virtual void Execute();
  bool Executing() const;
  // All rows have been read.
  virtual bool Fetched();
  // The statement returns rows.
  virtual bool IsQuery();
  int RowsAffected() const { return FRowsAffected; }
  void Prepare() override;
  void UnPrepare() override;
  bool Prepared() const;
  // The data type code of the store's field of that name.
  uint16_t GetFieldDataType(const std::string& name);
  // The BLOB of a BLOB field in the active record; nullptr without one.
  TBlob* GetBlob(const std::string& fieldName);

  TAfterExecuteEvent AfterExecute;
  TUpdateExecuteEvent BeforeUpdateExecute;
  TUpdateExecuteEvent AfterUpdateExecute;

  // --- Update statements ----------------------------------------------------------------
  virtual std::string GetInsertSQLText();
  virtual std::string GetDeleteSQLText();
  virtual std::string GetUpdateSQLText();
  virtual std::string GetRefreshSQLText();
  // Reads the current record again with the refresh statement.
  virtual void RefreshRecord();
  // Runs `sql` for the current record with parameters from its fields
  // ("OLD_X" takes X's old value); copies returned values back, checks
  // values with stCheck. False for an empty text.
  virtual bool PerformSQL(const std::string& sql, TStatementTypes types);
  TCustomDADataSet* UpdateQuery() const { return FUpdateQuery.get(); }

  // --- IDADataSetStatement --------------------------------------------------------------
  void StatementChanged() override;
  void Disconnect() override;
  void ScanMacros() override;
  std::string GetFinalSQL() override;

  // --- ITracedStatement -----------------------------------------------------------------
  TComponent* TraceConnection() const override;
  bool TraceDebug() const override { return FDebug; }
  int TraceRowsAffected() const override { return FRowsAffected; }

  // --- Component and provider -------------------------------------------------------------
  void Loaded() override;
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  TDataSource* GetDataSource() override { return MasterSource(); }
  void Resync(TResyncMode mode) override;
  // A refresh after an insert that fails once the record is stored raises
  // after the post has completed.
  void Post() override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  int PSExecuteStatement(const std::string& sql, TParams* params) override;
  void PSExecute() override { Execute(); }
  TParams* PSGetParams() override;
  void PSSetParams(TParams* params) override;
  void PSSetCommandText(const std::string& commandText) override;
  std::string PSGetQuoteChar() override { return "\""; }
  std::string PSGetTableName() override { return {}; }
  bool PSIsSQLBased() override { return true; }
  bool PSIsSQLSupported() override { return true; }
  bool PSInTransaction() override;
  void PSStartTransaction() override;
  void PSEndTransaction(bool commit) override;
  void PSReset() override;
  bool PSUpdateRecord(TUpdateKind, TDataSet*) override { return false; }

protected:
  friend class TDADataSetOptions;
  friend class TDADetailDataLink;

  virtual void CreateCommandComponent();
  // Takes the inner SQL component (created with this dataset as owner).
  void SetCommandComponent(std::unique_ptr<TCustomDASQL> value);
  virtual std::unique_ptr<TDADataSetOptions> CreateOptions();
  void SetOptionsObject(std::unique_ptr<TDADataSetOptions> value) { FOptions = std::move(value); }
  virtual void InternalExecute();
  // Rows the server has for the statement; 0 here.
  virtual int GetRecCount() { return 0; }
  // Called when an edit starts; empty here.
  virtual void LockRecordForEdit() {}
  // Statement rewriting a back end provides; empty texts here.
  virtual std::string SQLAddWhere(const std::string& sql, const std::string& condition) { return {}; }
  virtual std::string SQLDeleteWhere(const std::string& sql) { return {}; }
  virtual std::string SQLSetOrderBy(const std::string& sql, const std::string& fields) { return {}; }
  virtual std::string SQLGetOrderBy(const std::string& sql) { return {}; }

  // Update machinery.
  virtual void InitUpdateQuery();
  virtual void ExecuteUpdateQuery(TStatementTypes types);
  virtual bool CanRefreshField(TField* field) { return true; }
  virtual bool NeedReturnParams();
  virtual void AssignFieldValue(TDAParam* param, TField* field, bool old);
  virtual void AssignInsertedRowId() {}

  // TMemDataSet
  void CreateData() override;
  void SetData(TData* value) override;
  void DoPerformPost() override;
  bool PerformInsert() override;
  bool PerformDelete() override;
  bool PerformUpdate() override;

  // TDataSet
  void OpenCursor(bool infoQuery) override;
  void CloseCursor() override;
  void InternalRefresh() override;
  void InternalClose() override;
  void InternalEdit() override;
  void InternalPost() override;
  void DoOnNewRecord() override;
  bool GetCanModify() override;
  int GetRecordCount() override;
  void AssignTo(TPersistent* dest) override;

  void ConnectChange(TObject* sender, bool connecting);
  void FreeData();
  void MasterDetailChanged();
  // Monitor reports are sent for this dataset.
  bool TraceStatements() const;
  void CommandAfterExecute(bool result);
  void RecordSetAfterExecute(bool result);

  bool FPosting = false;

private:
  friend class TCustomDAConnection;
  friend class TStatementTrace;

  // Copies the master's values into the parameters when the master is open.
  void SetParamsFromActiveMaster();

  std::exception_ptr FDeferredPostError;
  // The dataset field or store descriptor a parameter name stands for.
  TField* FieldOfParam(const std::string& name, bool& old);
  void CopyReturnedRow(TStatementTypes types);
  void CopyReturnedParams();
  void PutComplexValue(TFieldDesc* target, TSharedObject* object, bool isNull);

  TCustomDAConnection* FConnection = nullptr;
  // The connection this dataset is registered with (see TCustomDASQL).
  TCustomDAConnection* FClientOf = nullptr;
  int FFetchRows = 25;
  std::unique_ptr<TDADetailDataLink> FDataLink;
  bool FDebug = false;
  bool FReadOnly = false;
  bool FUniDirectional = false;
  bool FAutoCommit = true;
  TCustomDAUpdateSQL* FUpdateObject = nullptr;
  TRefreshOptions FRefreshOptions;
  std::unique_ptr<TDADataSetOptions> FOptions;
  std::string FFilterSQL;
  std::string FMasterFields;
  std::string FDetailFields;
  int FRowsAffected = -1;
  // The store when it is a back end's record set, and its command; both
  // belong to the store (FData).
  TCRRecordSet* FRecordSet = nullptr;
  TCRCommand* FCommand = nullptr;
  std::unique_ptr<TCustomDASQL> FSQL;
  bool FNonBlocking = false;
  bool FInternal = false;
  std::unique_ptr<TCustomDADataSet> FUpdateQuery;
  int FRecCount = 0;
  bool FFetchAll = false;
};

}  // namespace tarnel::dataaccess
