// The Oracle components over the OCI back end: parameters (TOraParam,
// TOraParams), the SQL component (TOraSQL), the dataset (TOraDataSet) with
// row locks, key sequences and server-side record counts, and the query
// (TCustomOraQuery, TOraQuery) with its own update statements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dataaccess/components/dadataset.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/dasql.h"
#include "oracle/namespace.h"

class TFiler;
class TStream;
class TStrings;
class TStringList;

namespace tarnel::oracle {

class TOCICommand;
class TOCIRecordSet;
class TOraFile;
class TOraLob;
class TOraSession;

// --- Parameters ---------------------------------------------------------------------------------

// A parameter that may be a PL/SQL table or an array of values for an
// array execution (Length elements held in an array value).
class TOraObject;
class TOraArray;
class TOraNestTable;

class TOraParam : public TDAParam {
  DECLARE_CLASS(TOraParam, TDAParam)
public:
  explicit TOraParam(TCollection* collection);
  ~TOraParam() override;

  int Size() const override;
  bool Table() const { return FTable; }
  // Only for scalar types ("This type cannot consist in table"); switching
  // off keeps the first element of an array value.
  void SetTable(bool value);
  // 1 unless the value is an array: then its upper bound.
  int Length() const;
  void SetLength(int value);
  // Element `index` (from 1); the array grows to hold it.
  void SetItemValue(int index, const Variant& value);
  void Assign(TPersistent* source) override;

  // LOBs, files, time stamps, intervals and exact numbers are value objects.
  bool IsObjectDataType(TFieldType dataType) const override;
  bool IsBlob() const override;
  std::string AsString() const override;
  // Bytes, fixed char and fixed wide char parameters keep their type.
  void SetAsString(const std::string& value) override;
  // A fixed-length wide string field makes the parameter fixed wide char.
  void AssignFieldValue(TField* field, const Variant& value) override;
  int AsInteger() const override;
  void SetAsInteger(int value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  Variant Value() const override;
  void SetValue(const Variant& value) override;
  bool IsNull() const override;
  void Clear() override;
  // The LOB of an Oracle BLOB or CLOB parameter (an untyped one becomes a
  // CLOB); nullptr for other types.
  TOraLob* AsLob();
  // The file of a BFILE parameter (an untyped one becomes one).
  TOraFile* AsBFile();
  // The object value of an object, array, reference, table or XML
  // parameter; the array value of an array or table parameter; the nested
  // table of a table parameter. An untyped parameter takes the accessor's
  // type (ftADT, ftArray, ftDataSet); nullptr when the type does not fit.
  TOraObject* AsObject();
  TOraArray* AsArray();
  TOraNestTable* AsTable();

protected:
  void CreateObject() override;

private:
  // The time stamp, interval or number object; nullptr for other types.
  TSharedObject* TextObject() const;
  bool FTable = false;
};

class TOraParams : public TDAParams {
  DECLARE_CLASS(TOraParams, TDAParams)
public:
  explicit TOraParams(TPersistent* owner);
  ~TOraParams() override;
  TOraParam* Items(int index) const { return static_cast<TOraParam*>(TDAParams::Items(index)); }
  TOraParam* FindParam(std::string_view name) const { return static_cast<TOraParam*>(TDAParams::FindParam(name)); }
  TOraParam* ParamByName(std::string_view name) const {
    return static_cast<TOraParam*>(TDAParams::ParamByName(name));
  }
  // Lets go of the value objects held for the session.
  void ReleaseObjects();
  // Older forms keep parameter values in a binary property "Data", read
  // here and never written.
  void DefineProperties(TFiler& filer) override;
  // Reads that property's stream; malformed or truncated data raises
  // EReadError, and a name that is not a parameter raises as ParamByName.
  void ReadData(TStream& stream);
};

// --- SQL component ------------------------------------------------------------------------------

class TOraSQL : public TCustomDASQL {
  DECLARE_CLASS(TOraSQL, TCustomDASQL)
public:
  explicit TOraSQL(TComponent* owner);
  ~TOraSQL() override;

  void CreateCommand() override;
  void SetCommand(TCRCommand* value) override;
  TCustomDAConnection* GetConnection() const override;
  TOraSession* Session() const;
  void SetSession(TOraSession* value);
  void SetNonBlocking(bool value) override;
  std::unique_ptr<TParser> CreateParser(const std::string& text) override;
  TOraParams* Params() const { return static_cast<TOraParams*>(TCustomDASQL::Params()); }
  void SetParams(TDAParams* value) { TCustomDASQL::SetParams(value); }
  TOraParam* FindParam(const std::string& name) const { return Params()->FindParam(name); }
  void SetSQLText(const std::string& text);
  // Sizes of text parameters default to the session's string size; PL/SQL
  // tables and arrays pass their lengths.
  void WriteParams(bool withValues) override;

protected:
  std::unique_ptr<TDAParams> CreateParams() override;
  void Disconnect() override;
  void InternalExecute(int iterations) override;
  void AssignTo(TPersistent* dest) override;
};

// --- Dataset ------------------------------------------------------------------------------------

enum TLockMode : uint8_t { lmNone, lmLockImmediate, lmLockDelayed };
enum TSequenceMode : uint8_t { smInsert, smPost };
DECLARE_ENUM_INFO(TLockMode)
DECLARE_ENUM_INFO(TSequenceMode)

class TOraDataSet;
using TBeforeFetchEvent = TEventHandler<void(TCustomDADataSet* DataSet, bool& Cancel)>;
using TAfterFetchEvent = TEventHandler<void(TCustomDADataSet* DataSet)>;

class TOraDataSetOptions : public TDADataSetOptions {
  DECLARE_CLASS(TOraDataSetOptions, TDADataSetOptions)
public:
  explicit TOraDataSetOptions(TOraDataSet* owner);
  ~TOraDataSetOptions() override;

  bool KeepPrepared() const { return FKeepPrepared; }
  void SetKeepPrepared(bool value) { FKeepPrepared = value; }
  bool AutoClose() const { return FAutoClose; }
  void SetAutoClose(bool value);
  bool FieldsOrigin() const { return FFieldsOrigin; }
  void SetFieldsOrigin(bool value) { FFieldsOrigin = value; }
  bool DefaultValues() const { return FDefaultValues; }
  void SetDefaultValues(bool value) { FDefaultValues = value; }
  bool FieldsAsString() const { return FFieldsAsString; }
  void SetFieldsAsString(bool value);
  bool DeferredLobRead() const { return FDeferredLobRead; }
  void SetDeferredLobRead(bool value);
  bool CacheLobs() const { return FCacheLobs; }
  void SetCacheLobs(bool value);
  bool ScrollableCursor() const { return FScrollableCursor; }
  void SetScrollableCursor(bool value);
  bool RawAsString() const { return FRawAsString; }
  void SetRawAsString(bool value);

protected:
  void AssignTo(TPersistent* dest) override;

private:
  friend class TOraDataSet;
  bool FKeepPrepared = false;
  bool FAutoClose = false;
  bool FFieldsOrigin = false;
  bool FDefaultValues = false;
  bool FFieldsAsString = false;
  bool FDeferredLobRead = false;
  bool FCacheLobs = true;
  bool FScrollableCursor = false;
  bool FRawAsString = false;
  TOraDataSet* FOwner;
};

class TOraDataSet : public TCustomDADataSet {
  DECLARE_CLASS(TOraDataSet, TCustomDADataSet)
public:
  explicit TOraDataSet(TComponent* owner);
  ~TOraDataSet() override;

  TOraSession* Session() const;
  void SetSession(TOraSession* value);
  TCustomDAConnection* UsedConnection() const override;
  TOraParams* Params() const { return static_cast<TOraParams*>(TCustomDADataSet::Params()); }
  TOraParam* ParamByName(const std::string& name) const { return Params()->ParamByName(name); }
  TOraDataSetOptions* OptionsDS() const { return static_cast<TOraDataSetOptions*>(Options()); }
  void SetOptionsDS(TOraDataSetOptions* value);
  TOCIRecordSet* OCIRecordSet() const;
  TOCICommand* OCICommand() const;

  TLockMode LockMode() const { return FLockMode; }
  void SetLockMode(TLockMode value) { FLockMode = value; }
  const std::string& KeyFields() const { return FKeyFields; }
  virtual void SetKeyFields(const std::string& value);
  std::string RecordIdentityFields() override { return FKeyFields; }
  const std::string& KeySequence() const { return FKeySequence; }
  void SetKeySequence(const std::string& value);
  TSequenceMode SequenceMode() const { return FSequenceMode; }
  void SetSequenceMode(TSequenceMode value) { FSequenceMode = value; }
  void SetNonBlocking(bool value) override;
  TBeforeFetchEvent BeforeFetch;
  TAfterFetchEvent AfterFetch;

  // "LOCK_" and the component name (its last 25 characters when longer).
  std::string LockSavepointName() const;
  void LockRecord();
  void UnlockRecord();
  // The next value of KeySequence into the first key field.
  void FetchSequenceValue();
  virtual std::string GetLockSQLText() { return {}; }
  virtual void Lock();

  std::string PSGetTableName() override;
  std::string PSGetKeyFields() override;
  void Loaded() override;
  // Oracle value objects show through the Oracle field types and classes.
  TFieldType GetFieldType(uint16_t dataType) override;
  TClass GetFieldClass(TFieldType fieldType) override;
  // A LOB attribute of an object column streams through its object's LOB.
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;

protected:
  void CreateCommandComponent() override;
  std::unique_ptr<TDADataSetOptions> CreateOptions() override;
  void CreateData() override;
  void SetData(TData* value) override;
  void InternalExecute() override;
  void InternalOpen() override;
  void SetActive(bool value) override;
  void OpenCursor(bool infoQuery) override;
  // An open whose background execute has not completed gives back the
  // controls and the wait cursor it held.
  void CloseCursor() override;
  void DoOnNewRecord() override;
  // Changes wait for a background fetch-all to end: the rows it adds share
  // the record store's string heap with the record being edited.
  void InternalEdit() override;
  void InternalInsert() override;
  void InternalDelete() override;
  bool PerformDelete() override;
  bool PerformUpdate() override;
  int GetRecCount() override;
  void InitUpdateQuery() override;
  void ExecuteUpdateQuery(TStatementTypes types) override;
  void AssignInsertedRowId() override;
  std::string SQLAddWhere(const std::string& sql, const std::string& condition) override;
  std::string SQLDeleteWhere(const std::string& sql) override;
  std::string SQLSetOrderBy(const std::string& sql, const std::string& fields) override;
  std::string SQLGetOrderBy(const std::string& sql) override;
  void DoAfterScroll() override;
  void AssignTo(TPersistent* dest) override;
  // The origins and defaults of the fields from the statement and the
  // data dictionary.
  void GetFieldsInfo(bool withDefaults);

  // The first key field's name, or empty.
  std::string FirstKeyField() const;
  std::vector<std::string> KeyFieldNames() const;

private:
  void FetchCallback(bool before, bool& cancel);

  TLockMode FLockMode = lmNone;
  std::string FKeySequence;
  std::string FKeyFields;
  TSequenceMode FSequenceMode = smPost;
  bool FFetchCancelled = false;
  bool FStreamedActive = false;
  TField* FRowIdField = nullptr;
};

// --- Query --------------------------------------------------------------------------------------

class TCustomOraQuery : public TOraDataSet {
  DECLARE_CLASS(TCustomOraQuery, TOraDataSet)
public:
  explicit TCustomOraQuery(TComponent* owner);
  ~TCustomOraQuery() override;

  TStrings* SQLInsert() const;
  void SetSQLInsert(TStrings* value);
  TStrings* SQLDelete() const;
  void SetSQLDelete(TStrings* value);
  TStrings* SQLUpdate() const;
  void SetSQLUpdate(TStrings* value);
  TStrings* SQLLock() const;
  void SetSQLLock(TStrings* value);
  TStrings* SQLRefresh() const;
  void SetSQLRefresh(TStrings* value);

  std::string GetInsertSQLText() override;
  std::string GetDeleteSQLText() override;
  std::string GetUpdateSQLText() override;
  std::string GetRefreshSQLText() override;
  std::string GetLockSQLText() override;
  void ScanMacros() override;
  // A descendant that writes its own statements bypasses the checks before
  // insert, edit and delete.
  virtual bool GeneratesUpdateSQL() { return false; }

protected:
  void DoBeforeDelete() override;
  void DoBeforeEdit() override;
  void DoBeforeInsert() override;
  bool GetCanModify() override;
  void InternalCancel() override;
  bool PerformInsert() override;
  void LockRecordForEdit() override;
  void AssignTo(TPersistent* dest) override;

private:
  std::string Expand(const std::string& text);
  bool HasInsertStatement() const;
  std::unique_ptr<TStringList> FSQLInsert, FSQLDelete, FSQLUpdate, FSQLLock, FSQLRefresh;
};

class TOraQuery : public TCustomOraQuery {
  DECLARE_CLASS(TOraQuery, TCustomOraQuery)
public:
  using TCustomOraQuery::TCustomOraQuery;
};

// Registers the Oracle component classes for forms.
void RegisterOracleComponentClasses();

}  // namespace tarnel::oracle
