// The dataset component: connection binding, open and execute with
// tracing, fetch settings, filter and master-detail conditions.
#include "dataaccess/components/dadataset.h"

#include <cctype>

#include "dataaccess/backend/backend.h"
#include "dataaccess/store/blob.h"
#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/components/damessages.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/backend/recordset.h"
#include "dataaccess/components/updatesql.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/fielddefs.h"
#include "platform/db/field.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Binds a dataset to a connection's record set, builds the statement it sends and keeps its rows
// and parameters in step with a master dataset. SetData passes the store's command to the inner
// SQL component and pushes the dataset's settings into it, so a new back end starts with the
// current values. Opening, executing and refreshing take the same path: connect where needed, copy
// master values into the parameters, report to the monitor, write the parameters, then run.
// Results come back through callbacks, which also end the wait state of non-blocking work. A
// change to the filter or the master-detail link closes and unprepares the dataset, because both
// are part of the statement text.
IMPLEMENT_ENUM_INFO(TRefreshOption, "roAfterInsert", "roAfterUpdate", "roBeforeEdit")
IMPLEMENT_ENUM_INFO(TStatementType, "stQuery", "stInsert", "stUpdate", "stDelete", "stLock", "stRefresh", "stCheck",
                    "stCustom")

IMPLEMENT_CLASS(TDADataSetOptions)
IMPLEMENT_CLASS(TDADetailDataLink)
IMPLEMENT_CLASS(TCustomDADataSet)

// One statement's reports to the SQL monitor: the before report when the
// object is made, the after report from Succeeded, so that a statement that
// raises sends none after it. Nothing is reported for a dataset that is not
// traced (internal, or no monitor and no Debug).
class TStatementTrace {
public:
  enum class TKind : uint8_t { Prepare, Execute };

  // `reportBefore` false: only the after report is sent (an open of a
  // statement the server has prepared already).
  TStatementTrace(TCustomDADataSet& dataSet, TKind kind, std::string caption = {}, bool reportBefore = true)
      : FDataSet(dataSet), FKind(kind), FCaption(std::move(caption)) {
    if (!dataSet.TraceStatements()) return;
    // FMonitor stays null for an untraced dataset, which makes Succeeded a no-op. TraceStatements
    // has already checked that there is a connection, so it can be used here without another test.
    FMonitor = dataSet.UsedConnection()->GetSQLMonitorClass();
    Report(TTracePhase::Before, reportBefore);
  }

  void Succeeded() {
    if (FMonitor) Report(TTracePhase::After, true);
  }

private:
  void Report(TTracePhase phase, bool send) {
    if (!send) return;
    // The text is built anew for each report and includes the filter and master-detail conditions,
    // so the monitor sees the final statement rather than the SQL property.
    const std::string sql = FDataSet.GetFinalSQL();
    if (FKind == TKind::Prepare)
      FMonitor->SQLPrepare(&FDataSet, sql, FDataSet.Params(), FEventNo, phase);
    else
      FMonitor->SQLExecute(&FDataSet, sql, FDataSet.Params(), FCaption, FEventNo, phase);
  }

  TCustomDADataSet& FDataSet;
  TKind FKind;
  std::string FCaption;
  TDASQLMonitorClass FMonitor = nullptr;
  // Passed with both the before and the after report of one statement; 0 when no before report was
  // sent.
  int FEventNo = 0;
};

// Builds a comma-separated list in the order of the enumeration, not in the order the types were
// added: a set of stUpdate and stInsert gives "Insert,Update". An empty set gives an empty string.
std::string StatementTypesCaption(TStatementTypes types) {
  const TEnumInfo& info = EnumInfoOf<TStatementType>();
  std::string caption;
  for (int i = 0; i <= info.MaxValue(); ++i) {
    if (!types.Contains(static_cast<TStatementType>(i))) continue;
    if (!caption.empty()) caption += ",";
    // The ordinal indexes the name table, so the names registered above must stay in the order of
    // the enumeration. Cutting two characters drops the "st" prefix.
    caption += info.Names[static_cast<size_t>(i)].substr(2);
  }
  return caption;
}

// --- TDADataSetOptions ----------------------------------------------------------------

TDADataSetOptions::TDADataSetOptions(TCustomDADataSet* owner) : FDataSet(owner) {
  // The dataset, its store and its record set take the starting values.
  FDataSet->SetLocalConstraints(FRequiredFields);
  FDataSet->Data()->TrimFixedChar = FTrimFixedChar;
  // The store must exist by now, which is why the dataset's constructor calls CreateData before
  // CreateOptions. SetData skips the options while FOptions is null, so the first values are
  // pushed from here; later record sets get them from SetData.
  if (TCRRecordSet* rs = FDataSet->RecordSet()) {
    rs->SetProp(prLongStrings, FLongStrings);
    rs->SetProp(prFlatBuffers, FFlatBuffers);
  }
}

TDADataSetOptions::~TDADataSetOptions() = default;

void TDADataSetOptions::SetRequiredFields(bool value) {
  if (value == FRequiredFields) return;
  FRequiredFields = value;
  FDataSet->SetLocalConstraints(value);
  // The definitions depend on this option, so they are marked stale. An open dataset rebuilds them
  // at once; a closed one leaves that until they are next needed.
  FDataSet->FieldDefs()->SetUpdated(false);
  if (FDataSet->Active()) FDataSet->FieldDefs()->UpdateDefs();
}

void TDADataSetOptions::SetNumberRange(bool value) {
  FNumberRange = value;
  // The qualified call runs the base class's setter directly, even if a descendant overrides it.
  FDataSet->TMemDataSet::SetNumberRange(value);
}

void TDADataSetOptions::SetTrimFixedChar(bool value) {
  FTrimFixedChar = value;
  FDataSet->Data()->TrimFixedChar = value;
}

void TDADataSetOptions::SetLongStrings(bool value) {
  // Checked before anything is stored, so a refused change leaves the option and the record set in
  // agreement. The field definitions are marked stale afterwards because the option affects how
  // string fields are described.
  FDataSet->CheckInactive();
  FLongStrings = value;
  if (TCRRecordSet* rs = FDataSet->RecordSet()) rs->SetProp(prLongStrings, value);
  FDataSet->FieldDefs()->SetUpdated(false);
}

void TDADataSetOptions::SetFlatBuffers(bool value) {
  FDataSet->CheckInactive();
  FFlatBuffers = value;
  if (TCRRecordSet* rs = FDataSet->RecordSet()) rs->SetProp(prFlatBuffers, value);
}

void TDADataSetOptions::AssignTo(TPersistent* dest) {
  // Copies through the setters rather than the fields, so that the other dataset, its store and
  // its record set follow. The long-string and flat-buffer setters need that dataset to be closed.
  if (auto* other = dynamic_cast<TDADataSetOptions*>(dest)) {
    other->SetRequiredFields(FRequiredFields);
    other->SetStrictUpdate(FStrictUpdate);
    other->SetNumberRange(FNumberRange);
    other->SetQueryRecCount(FQueryRecCount);
    other->SetReturnParams(FReturnParams);
    other->SetTrimFixedChar(FTrimFixedChar);
    other->SetLongStrings(FLongStrings);
    other->SetFlatBuffers(FFlatBuffers);
    return;
  }
  TPersistent::AssignTo(dest);
}

// --- TDADetailDataLink ----------------------------------------------------------------

void TDADetailDataLink::ActiveChanged() {
  // A closed detail needs nothing here, since it takes the master's values itself when it opens.
  // The destroying test keeps a detail that is being torn down from running its query again.
  if (FDataSet->Active() && !FDataSet->ComponentState().Contains(csDestroying) && Active()) FDataSet->RefreshDetail();
}

void TDADetailDataLink::CheckBrowseMode() {
  if (!FDataSet->Active()) return;
  TDataSet* master = DataSet();
  // While the master is inserting, a detail record under edit is left alone. CheckBrowseMode would
  // otherwise post or cancel it just because the master asks its details to settle.
  if (master && master->State() == dsInsert && dsEditModes.Contains(FDataSet->State())) return;
  FDataSet->CheckBrowseMode();
}

void TDADetailDataLink::RecordChanged(TField* field) {
  // A null field means the whole record changed, as when the master scrolls. An edit of a single
  // master field does not run the detail query again.
  if (!field && FDataSet->Active()) FDataSet->RefreshDetail();
}

TDataSet* TDADetailDataLink::GetDetailDataSet() const { return FDataSet; }

// --- TCustomDADataSet: life cycle --------------------------------------------------------

TCustomDADataSet::TCustomDADataSet(TComponent* owner)
    : TMemDataSet(owner), FDataLink(std::make_unique<TDADetailDataLink>(this)) {
  // The order matters: SetData, called from CreateData, hands its command to the statement
  // component, and the options' constructor writes into the store. Each step needs the one before
  // it.
  CreateCommandComponent();
  CreateData();
  FOptions = CreateOptions();
}

TCustomDADataSet::~TCustomDADataSet() {
  // Marks the component as being destroyed before Close, so that data links reacting to the close
  // can tell and do not refresh this dataset.
  Destroying();
  try {
    Close();
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(this);
  }
  // The connection registered with, not UsedConnection(): a descendant's
  // default connection is out of reach here.
  if (FClientOf) FClientOf->UnRegisterClient(this);
  // Undoes the link in both directions while this dataset is still whole; the update object may
  // live on and must not keep a pointer to it.
  SetUpdateObject(nullptr);
  FUpdateQuery.reset();
  FSQL.reset();
  FDataLink.reset();
}

void TCustomDADataSet::CreateCommandComponent() { SetCommandComponent(std::make_unique<TCustomDASQL>(this)); }

// A null value is allowed and leaves the dataset without a statement; Params and Macros then
// return null. Otherwise the new component gets the current command, which is itself null until a
// record set exists.
void TCustomDADataSet::SetCommandComponent(std::unique_ptr<TCustomDASQL> value) {
  FSQL = std::move(value);
  if (!FSQL) return;
  FSQL->SetDataSet(this);
  FSQL->SetCommand(FCommand);
}

TDAParams* TCustomDADataSet::Params() const { return FSQL ? FSQL->Params() : nullptr; }

TMacros* TCustomDADataSet::Macros() const { return FSQL ? FSQL->Macros() : nullptr; }

std::unique_ptr<TDADataSetOptions> TCustomDADataSet::CreateOptions() {
  return std::make_unique<TDADataSetOptions>(this);
}

void TCustomDADataSet::CreateData() {
  TCustomDAConnection* connection = UsedConnection();
  if (connection && connection->CRConnection())
    SetData(connection->CRConnection()->CreateRecordSet());
  else if (!FData || FRecordSet)
    // Without a back end a plain store stands in, so that the dataset can
    // be closed and freed; opening it needs a connection first.
    SetData(new TMemData);
  else
    SetData(FData);
}

// Called for each change of store. A plain memory store makes FRecordSet and FCommand null, and
// the code elsewhere tests these pointers to see whether a back end is present. The callbacks
// capture this dataset, so the record set must not call them after the dataset is gone.
void TCustomDADataSet::SetData(TData* value) {
  TMemDataSet::SetData(value);
  FRecordSet = dynamic_cast<TCRRecordSet*>(value);
  FCommand = FRecordSet ? FRecordSet->GetCommand() : nullptr;
  if (FRecordSet) {
    FRecordSet->SetProp(prUniDirectional, FUniDirectional);
    FRecordSet->SetProp(prFetchRows, FFetchRows);
    FRecordSet->SetProp(prFetchAll, FFetchAll);
    if (FOptions) {
      FRecordSet->SetProp(prLongStrings, FOptions->LongStrings());
      FRecordSet->SetProp(prFlatBuffers, FOptions->FlatBuffers());
      FRecordSet->TrimFixedChar = FOptions->TrimFixedChar();
    }
    FRecordSet->SetCallbackProp(cbRecordSetAfterExecute,
                                TAfterExecuteProc([this](bool result) { RecordSetAfterExecute(result); }));
    // With non-blocking work the wait ends when all rows have arrived; RecordSetAfterExecute
    // leaves it running in that case. The fetch callback below covers the blocking case, starting
    // a wait before each fetch.
    FRecordSet->SetCallbackProp(cbAfterFetchAll, TAfterFetchAllProc([this](bool, bool) {
                                  if (FNonBlocking) StopWait();
                                }));
    FRecordSet->SetCallbackProp(cbOnFetch, TFetchProc([this](bool before, bool&) {
                                  if (before && !FNonBlocking) StartWait();
                                }));
  }
  if (FSQL) FSQL->SetCommand(FCommand);
  if (FCommand) {
    FCommand->SetProp(prAutoCommit, FAutoCommit);
    FCommand->SetCallbackProp(cbAfterExecute, TAfterExecuteProc([this](bool result) { CommandAfterExecute(result); }));
  }
  // An update query made for the earlier record set must not be used with the new one, so it is
  // dropped here.
  FUpdateQuery.reset();
}

void TCustomDADataSet::FreeData() {
  // The pointers into the old record set are cleared first, so that nothing reached while the
  // store is being replaced can use them.
  FRecordSet = nullptr;
  FCommand = nullptr;
  if (FSQL) FSQL->SetCommand(nullptr);
  SetData(new TMemData);
}

void TCustomDADataSet::CheckRecordSetClass() {
  TCustomDAConnection* connection = UsedConnection();
  TClass recordSetClass = nullptr;
  if (connection && connection->CRConnection()) {
    // Which class the back end uses is learned by creating a record set and looking at it; the
    // probe is freed at the end of the block. If the class matches, the present record set stays
    // with its settings and only its connection needs changing.
    std::unique_ptr<TCRRecordSet> probe(connection->CRConnection()->CreateRecordSet());
    if (probe) recordSetClass = probe->ClassType();
  }
  if (!recordSetClass || !FRecordSet || FRecordSet->ClassType() != recordSetClass) {
    FreeData();
    CreateData();
  }
}

void TCustomDADataSet::SetConnection(TCustomDAConnection* value) {
  // Both tests are needed because UsedConnection may differ from FConnection when a default
  // connection applies. Setting null over such a default has value equal to FConnection but not to
  // UsedConnection, and must still go on to detach.
  if (value == FConnection && value == UsedConnection()) return;
  if (UsedConnection() || FClientOf) {
    Disconnect();
    if (FClientOf) FClientOf->UnRegisterClient(this);
  }
  // Assigned before CheckRecordSetClass, which asks UsedConnection for the back end that will
  // supply the record set.
  FConnection = value;
  if (value) {
    value->RegisterClient(this, [this](TObject* sender, bool connecting) { ConnectChange(sender, connecting); });
    CheckRecordSetClass();
    if (FRecordSet) FRecordSet->SetConnection(value->CRConnection());
  } else if (FRecordSet) {
    FRecordSet->SetConnection(nullptr);
  }
  DataEvent(deConnectChange, value ? 1 : 0);
}

void TCustomDADataSet::ConnectChange(TObject*, bool connecting) {
  // Only closing matters. When the connection opens, the dataset does nothing and waits until it
  // is itself prepared, opened or executed.
  if (!connecting) Disconnect();
}

void TCustomDADataSet::CheckConnection() {
  TCustomDAConnection* connection = UsedConnection();
  if (!connection) DatabaseError(damsg::SConnectionNotDefined, this);
  if (!connection->Connected()) connection->Connect();
  // Registers late with a connection that was not set explicitly but came from UsedConnection.
  // Without this the dataset would not hear of its closing and could hold a record set of the
  // wrong class. Once registered, later calls skip the block.
  if (!FConnection && FClientOf != connection) {
    connection->RegisterClient(this, [this](TObject* sender, bool c) { ConnectChange(sender, c); });
    CheckRecordSetClass();
    if (FRecordSet) FRecordSet->SetConnection(connection->CRConnection());
  }
}

void TCustomDADataSet::Disconnect() {
  // The cursor is closed before the statement is unprepared, and the field definitions are marked
  // stale because the next server or statement may describe other fields.
  Close();
  UnPrepare();
  FieldDefs()->SetUpdated(false);
}

void TCustomDADataSet::StatementChanged() {
  Close();
  UnPrepare();
  FieldDefs()->SetUpdated(false);
}

TComponent* TCustomDADataSet::TraceConnection() const { return UsedConnection(); }

bool TCustomDADataSet::TraceStatements() const {
  TCustomDAConnection* connection = UsedConnection();
  return !FInternal && connection && (connection->GetSQLMonitorClass()->HasMonitor() || FDebug);
}

// --- Statement ----------------------------------------------------------------------------

TStrings* TCustomDADataSet::SQL() const { return FSQL->SQL(); }

void TCustomDADataSet::SetSQL(TStrings* value) { FSQL->SetSQL(value); }

void TCustomDADataSet::SetParams(TDAParams* value) { Params()->AssignValues(value); }

TDAParam* TCustomDADataSet::FindParam(const std::string& name) const { return Params()->FindParam(name); }

TDAParam* TCustomDADataSet::ParamByName(const std::string& name) const {
  // The error names this dataset, not its inner statement component.
  TDAParam* param = Params()->FindParam(name);
  if (!param) DatabaseErrorFmt(dbmsg::SParameterNotFound, {name}, this);
  return param;
}

void TCustomDADataSet::SetMacros(TMacros* value) { Macros()->Assign(value); }

bool TCustomDADataSet::ParamCheck() const { return FSQL->ParamCheck(); }

void TCustomDADataSet::SetParamCheck(bool value) { FSQL->SetParamCheck(value); }

void TCustomDADataSet::ScanMacros() { Macros()->Scan(FSQL->SQL()->Text()); }

// Expands the macros only; the filter and the master-detail conditions are added in GetFinalSQL.
std::string TCustomDADataSet::GetExpandedSQL() {
  std::string sql = FSQL->SQL()->Text();
  if (Macros()->Count() > 0) Macros()->Expand(sql);
  return sql;
}

// Adds the filter first, then one equality for each pair of master and detail fields. Master
// fields "ID;LINE" with detail fields "ORDER_ID;LINE_NO" give "ORDER_ID = :ID and LINE_NO =
// :LINE". The parameter bears the master field's name, which is how SetMasterParams finds its
// value. Pairing stops at the end of the shorter list.
std::string TCustomDADataSet::GetFinalSQL() {
  std::string sql = FSQL->GetFinalSQL();
  if (!FFilterSQL.empty()) sql = SQLAddWhere(sql, FFilterSQL);
  if (IsMasterDetail()) {
    std::string condition;
    size_t masterPos = 0, detailPos = 0;
    while (masterPos < FMasterFields.size() && detailPos < FDetailFields.size()) {
      std::string master = ExtractFieldName(FMasterFields, masterPos);
      std::string detail = ExtractFieldName(FDetailFields, detailPos);
      if (!condition.empty()) condition += " and ";
      condition += QuoteName(detail) + " = :" + QuoteName(master);
    }
    if (!condition.empty()) sql = SQLAddWhere(sql, condition);
  }
  return sql;
}

namespace {

// Letters, digits, "_", "$", "#" (and UTF-8 bytes), not starting with a digit.
bool IsPlainName(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  // Taken as unsigned char because std::isalnum is undefined for negative values, which UTF-8
  // bytes would be where char is signed.
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 128)) return false;
  return true;
}

// Between double quotes, with every inner quote doubled.
bool IsQuotedName(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  for (size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] == '"' && s[++i] != '"') return false;
  return true;
}

std::string QuoteWhole(std::string_view name) {
  std::string result = "\"";
  for (char c : name) {
    if (c == '"') result += '"';
    result += c;
  }
  return result + "\"";
}

// The parts of a qualified name ("D.ID", "\"My Schema\".T"), cut at the dots
// outside quotes; empty when a part is empty or a quote is left open.
std::vector<std::string_view> NameParts(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  bool quoted = false;
  // The loop runs one step past the last character so that the final part is cut like the others.
  // For D."a.b" it cuts at the first dot and at the end, giving D and "a.b"; a doubled quote flips
  // the flag twice and so changes nothing. The parts are views into name and are valid only as
  // long as it is.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] == '"') quoted = !quoted;
    if (i == name.size() || (name[i] == '.' && !quoted)) {
      if (i == start) return {};
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quoted) return {};
  return parts;
}

} // namespace

std::string TCustomDADataSet::QuoteName(const std::string& name) {
  if (IsPlainName(name) || IsQuotedName(name)) return name;
  // A qualified name keeps its dots: each part is quoted on its own unless
  // it is plain or quoted already.
  std::vector<std::string_view> parts = NameParts(name);
  // Fewer than two parts means a single name or one that does not split cleanly, and it is quoted
  // as a whole: My ID becomes "My ID", and a..b becomes "a..b". With two parts, D.My ID becomes
  // D."My ID".
  if (parts.size() < 2) return QuoteWhole(name);
  std::string result;
  for (std::string_view part : parts) {
    if (!result.empty()) result += '.';
    result += IsPlainName(part) || IsQuotedName(part) ? std::string(part) : QuoteWhole(part);
  }
  return result;
}

void TCustomDADataSet::SetFilterSQL(const std::string& value) {
  const std::string trimmed = Trim(value);
  // Compared after trimming, so a change in outer blanks alone does not close an open dataset.
  if (trimmed == FFilterSQL) return;
  const std::string old = FFilterSQL;
  FFilterSQL = trimmed;
  // While the component is being read from a stream the value is only stored; its other properties
  // may not have arrived yet.
  if (ComponentState().Contains(csReading)) return;
  const bool wasOpen = Active();
  Close();
  UnPrepare();
  FSQL->SQLChanged();
  FSQL->UnPrepare();
  if (!wasOpen) return;
  try {
    Open();
  } catch (...) {
    // A filter the server rejects is taken back and the error passed on. The dataset stays closed,
    // with the earlier filter in force for the next open.
    FFilterSQL = old;
    FSQL->SQLChanged();
    FSQL->UnPrepare();
    throw;
  }
}

// --- Options -----------------------------------------------------------------------------

void TCustomDADataSet::SetFetchRows(int value) {
  // An unchanged value returns before the checks, so assigning it again is allowed on an open
  // dataset. Accepted values run from 1 to 10000.
  if (value == FFetchRows) return;
  CheckInactive();
  if (value < 1 || value > 10000) DatabaseError(damsg::SInvalidFetchRows, this);
  FFetchRows = value;
  if (FRecordSet) FRecordSet->SetProp(prFetchRows, value);
}

void TCustomDADataSet::SetFetchAll(bool value) {
  FFetchAll = value;
  if (FRecordSet) FRecordSet->SetProp(prFetchAll, value);
  if (value) {
    // Fetching all and one-way reading exclude each other, and each setter switches the other off.
    // There is no endless recursion, since each calls the other only with false. On a dataset that
    // is not one-way the call returns at once, so an open dataset can go on to fetch the rest
    // here.
    SetUniDirectional(false);
    if (Active() && FRecordSet) FRecordSet->FetchAll();
  }
}

void TCustomDADataSet::SetUniDirectional(bool value) {
  if (value == FUniDirectional) return;
  CheckInactive();
  FUniDirectional = value;
  TDataSet::SetUniDirectional(value);
  if (FRecordSet) FRecordSet->SetProp(prUniDirectional, value);
  if (value) SetFetchAll(false);
}

void TCustomDADataSet::SetAutoCommit(bool value) {
  FAutoCommit = value;
  if (FCommand) FCommand->SetProp(prAutoCommit, value);
}

void TCustomDADataSet::SetUpdateObject(TCustomDAUpdateSQL* value) {
  if (value == FUpdateObject) return;
  if (FUpdateObject) {
    FUpdateObject->RemoveFreeNotification(this);
    // The back link is cleared only if it still points here, so that a link to another dataset is
    // not broken.
    if (FUpdateObject->GetDataSet() == this) FUpdateObject->SetDataSet(nullptr);
  }
  FUpdateObject = value;
  if (!value) return;
  // An update object serves one dataset at a time. Its previous dataset lets go first, which also
  // clears the object's back link before it is set to this one.
  if (TCustomDADataSet* other = value->GetDataSet(); other && other != this) other->SetUpdateObject(nullptr);
  value->SetDataSet(this);
  value->FreeNotification(this);
}

void TCustomDADataSet::Notification(TComponent* component, TOperation operation) {
  TMemDataSet::Notification(component, operation);
  // The object is already being destroyed, so the pointer is just dropped; SetUpdateObject would
  // still call into it.
  if (operation == opRemove && component == FUpdateObject) FUpdateObject = nullptr;
}

// --- Master and detail ----------------------------------------------------------------------

TDataSource* TCustomDADataSet::MasterSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

TDataSet* TCustomDADataSet::MasterDataSet() const {
  TDataSource* source = MasterSource();
  return source ? source->DataSet() : nullptr;
}

void TCustomDADataSet::SetParamsFromActiveMaster() {
  TDataSet* master = MasterDataSet();
  // With a closed or absent master the parameters keep their values, so the detail can be opened
  // with values set by hand.
  if (master && master->Active()) SetMasterParams();
}

bool TCustomDADataSet::IsMasterDetail() const {
  return MasterSource() && !FMasterFields.empty() && !FDetailFields.empty();
}

void TCustomDADataSet::SetMasterSource(TDataSource* value) {
  if (value == MasterSource()) return;
  // Checked before the link is changed: a dataset that depends on itself through its master would
  // refresh without end.
  if (value && IsLinkedTo(value)) DatabaseError(dbmsg::SCircularDataLink, this);
  const bool was = IsMasterDetail();
  FDataLink->SetDataSource(value);
  if (was || IsMasterDetail()) MasterDetailChanged();
}

void TCustomDADataSet::SetMasterFields(const std::string& value) {
  if (value == FMasterFields) return;
  // The statement is affected only if the link was complete before or is complete now. Setting the
  // master fields while the detail fields are still empty therefore leaves an open dataset alone.
  const bool was = IsMasterDetail();
  FMasterFields = value;
  if (was || IsMasterDetail()) MasterDetailChanged();
}

void TCustomDADataSet::SetDetailFields(const std::string& value) {
  if (value == FDetailFields) return;
  const bool was = IsMasterDetail();
  FDetailFields = value;
  if (was || IsMasterDetail()) MasterDetailChanged();
}

void TCustomDADataSet::MasterDetailChanged() {
  if (ComponentState().Contains(csReading)) return;
  const bool wasOpen = Active();
  Close();
  UnPrepare();
  FSQL->SQLChanged();
  FSQL->UnPrepare();
  if (wasOpen) Open();
}

// Copies the master's current values into the parameters named after its fields and tells whether
// a plain value changed. RefreshDetail skips the query on false, so moving between master rows
// with equal keys costs no round trip. Parameters without a matching field are left as they are.
bool TCustomDADataSet::SetMasterParams() {
  bool changed = false;
  TDataSet* master = MasterDataSet();
  if (!master) return false;
  TDAParams* params = Params();
  for (int i = 0; i < params->Count(); ++i) {
    TDAParam* param = params->Items(i);
    TField* field = master->FindField(param->Name());
    if (!field) continue;
    param->SetDataType(field->DataType());
    if (param->IsObject()) {
      TSharedObject* object = nullptr;
      auto* daMaster = dynamic_cast<TCustomDADataSet*>(master);
      if (daMaster && daMaster->ActiveBuffer()) {
        TData* store = daMaster->Data();
        TFieldDesc* desc = nullptr;
        // Field numbers start at 1 while the list starts at 0. A field without a valid number is
        // looked up by name instead.
        if (field->FieldNo() > 0 && field->FieldNo() <= store->GetFieldCount())
          desc = store->Fields().Items(field->FieldNo() - 1);
        else
          desc = store->FindField(field->FieldName());
        if (desc) {
          const TDataTypeSet complex = store->GetComplexFieldTypes();
          // The range is tested first so that a type code of 256 or more is not used as an index
          // into the set.
          if (desc->DataType >= 256 || !complex[desc->DataType]) DatabaseError(damsg::SFieldNotBlob, this);
          bool isNull = false;
          store->GetField(desc->FieldNo, daMaster->ActiveBuffer(), isNull, &object);
        }
      }
      // The shared object itself is handed over and does not count as a change in the result. It
      // is null when the master has no active record or no matching field in its store.
      param->SetValueObject(object);
    } else if (VarIsEmpty(param->Value()) || param->IsNull() != field->IsNull() ||
               (!param->IsNull() && !VarSameValue(param->Value(), field->Value()))) {
      param->AssignField(field);
      changed = true;
    }
    param->SetParamType(ptInput);
  }
  return changed;
}

void TCustomDADataSet::RefreshDetail() {
  if (RefCounting())
    for (int i = 0; i <= BufferCount(); ++i) FreeRefs(Buffers(i));
  // The outer cleanup enables the controls again on every way out, including the early return when
  // no master value changed and an exception from the query.
  DisableControls();
  WithFinally(
      [&] {
        TDataSet* master = MasterDataSet();
        if (!master || !master->Active() || master->State() == dsSetKey || !SetMasterParams()) return;
        TStatementTrace trace(*this, TStatementTrace::TKind::Execute, "Refresh");
        StartWait();
        FSQL->WriteParams(true);
        DoBeforeRefresh();
        CheckBrowseMode();
        UpdateCursorPos();
        // The dataset is resynchronized and AfterRefresh runs even if the reopen fails, so its
        // buffers do not keep showing the former detail rows. The after report to the monitor is
        // skipped then, because the error leaves before it.
        WithFinally([&] { FData->Reopen(); },
                    [&] {
                      Resync({});
                      DoAfterRefresh();
                    });
        trace.Succeeded();
        FRowsAffected = -1;
      },
      [&] { EnableControls(); });
}

void TCustomDADataSet::DoOnNewRecord() {
  TDataSet* master = MasterDataSet();
  if (IsMasterDetail() && master && master->Active()) {
    size_t masterPos = 0, detailPos = 0;
    while (masterPos < FMasterFields.size() && detailPos < FDetailFields.size()) {
      TField* masterField = master->FindField(ExtractFieldName(FMasterFields, masterPos));
      TField* detailField = FindField(ExtractFieldName(FDetailFields, detailPos));
      // Runs before the base's new-record event, so a handler there sees the link fields filled
      // and can still change them. A pair with a field missing on either side is skipped.
      if (masterField && detailField) detailField->SetValue(masterField->Value());
    }
  }
  TMemDataSet::DoOnNewRecord();
}

// --- Preparing, opening and executing ---------------------------------------------------

bool TCustomDADataSet::Prepared() const { return FData->Prepared(); }

void TCustomDADataSet::Prepare() {
  // Calling it again, or on an open dataset, does nothing. The parameter values are set before the
  // trace so that the before report shows them.
  if (FData->Prepared() || Active()) return;
  CheckConnection();
  SetParamsFromActiveMaster();
  TStatementTrace trace(*this, TStatementTrace::TKind::Prepare);
  StartWait();
  FSQL->WriteParams(true);
  TMemDataSet::Prepare();
  trace.Succeeded();
}

void TCustomDADataSet::UnPrepare() { TMemDataSet::UnPrepare(); }

void TCustomDADataSet::OpenCursor(bool infoQuery) {
  CheckConnection();
  if (Active()) {
    TMemDataSet::OpenCursor(infoQuery);
    return;
  }
  SetParamsFromActiveMaster();
  // The count is taken before the trace begins, so that it falls outside the reports of the main
  // statement.
  FRecCount = FOptions->QueryRecCount() ? GetRecCount() : 0;
  // A statement the server has prepared already reports only after it.
  TStatementTrace trace(*this, TStatementTrace::TKind::Execute, {}, FRecordSet && FRecordSet->CommandType() == ckNone);
  const bool background = FNonBlocking && !infoQuery;
  // A background open returns before the rows are there. The controls stay disabled until
  // RecordSetAfterExecute enables them, so nothing reads the buffers in between.
  if (background) {
    ChangeCursor(-30);
    DisableControls();
  } else {
    StartWait();
  }
  try {
    FSQL->WriteParams(true);
    TMemDataSet::OpenCursor(infoQuery);
  } catch (...) {
    if (FNonBlocking) {
      EnableControls();
      StopWait();
    }
    throw;
  }
  trace.Succeeded();
  // Replaces a count left by an earlier Execute; opening a cursor does not report affected rows.
  FRowsAffected = -1;
}

void TCustomDADataSet::CloseCursor() {
  TMemDataSet::CloseCursor();
  // The update query is kept for the next open, and only its prepared statement is given up.
  if (FUpdateQuery) FUpdateQuery->UnPrepare();
}

void TCustomDADataSet::InternalClose() {
  try {
    TMemDataSet::InternalClose();
  } catch (EDAError& e) {
    TCustomDAConnection* connection = UsedConnection();
    // With the server gone there is no cursor left to close, so that error is swallowed and the
    // dataset can still become inactive. Other errors, and errors without a connection, pass on.
    if (!connection || !connection->IsConnectionLostError(e)) throw;
  }
}

void TCustomDADataSet::InternalRefresh() {
  FRecCount = FOptions->QueryRecCount() ? GetRecCount() : 0;
  TStatementTrace trace(*this, TStatementTrace::TKind::Execute, "Refresh");
  StartWait();
  FSQL->WriteParams(true);
  TMemDataSet::InternalRefresh();
  trace.Succeeded();
  FRowsAffected = -1;
}

void TCustomDADataSet::Execute() {
  if (Executing()) return;
  CheckConnection();
  if (Active()) Close();
  if (!FNonBlocking) StartWait();
  try {
    // IsQuery is asked twice. A statement already known to return fields is opened straight away;
    // for one not yet described the answer comes only from running it, and a result with fields is
    // then opened.
    if (IsQuery()) {
      Open();
      return;
    }
    SetParamsFromActiveMaster();
    TStatementTrace trace(*this, TStatementTrace::TKind::Execute);
    if (FNonBlocking) ChangeCursor(-30);
    FSQL->WriteParams(true);
    InternalExecute();
    trace.Succeeded();
    if (IsQuery()) Open();
  } catch (...) {
    if (FNonBlocking) StopWait();
    throw;
  }
}

void TCustomDADataSet::InternalExecute() { FRecordSet->ExecCommand(); }

bool TCustomDADataSet::Executing() const {
  if (!FCommand) return false;
  Variant value;
  FCommand->GetProp(prExecuting, value);
  return value.AsBoolean();
}

bool TCustomDADataSet::IsQuery() { return FRecordSet && FRecordSet->IsFieldsDescribed(); }

bool TCustomDADataSet::Fetched() {
  if (!FCommand) return true;
  const int state = FCommand->GetCursorState();
  // True once the cursor state is past fetching. An open dataset with an inactive cursor also
  // counts as fetched, since no rows can follow.
  return state > curFetchingAll || (Active() && state == curInactive);
}

void TCustomDADataSet::CommandAfterExecute(bool result) {
  // Output parameters and the row count are read only after success. After a failure FRowsAffected
  // keeps its earlier value, yet AfterExecute is still called with the result.
  if (result) {
    FSQL->ReadParams();
    Variant rows;
    FCommand->GetProp(prRowsProcessed, rows);
    FRowsAffected = VarIsEmpty(rows) ? 0 : rows.AsInteger();
  }
  if (FNonBlocking) StopWait();
  if (AfterExecute) AfterExecute(this, result);
}

void TCustomDADataSet::RecordSetAfterExecute(bool result) {
  if (result) FSQL->ReadParams();
  if (FNonBlocking) {
    if (!result) {
      // A failed background open has already returned to its caller, so the dataset is closed
      // here; after success the buffers are filled from the new rows.
      Close();
    } else if (State() != dsInactive) {
      Resync({});
    }
    // When all rows are being fetched the wait goes on and the fetch-all callback in SetData ends
    // it. Enabling the controls balances the DisableControls of the background open.
    if (!(result && FFetchAll)) StopWait();
    EnableControls();
  }
  if (AfterExecute) AfterExecute(this, result);
}

// --- Editing and counting -------------------------------------------------------------

void TCustomDADataSet::InternalEdit() {
  // The lock comes first, so that if it fails the error leaves before the base begins the edit.
  LockRecordForEdit();
  TMemDataSet::InternalEdit();
}

bool TCustomDADataSet::GetCanModify() {
  // These two rule out editing whatever else is set. Otherwise there must be a way to apply a
  // change: local updates, cached updates with a handler, or an update object.
  if (FReadOnly || FUniDirectional) return false;
  return LocalUpdate() || (CachedUpdates() && OnUpdateRecord) || FUpdateObject != nullptr;
}

int TCustomDADataSet::GetRecordCount() {
  // While rows are still arriving the total is the stored rows plus those not yet fetched. With
  // 100 counted, 25 fetched and 2 added locally, the store holds 27 and the result is 27 + 100 -
  // 25 = 102. A count of 0 falls back to the stored rows.
  if (Active() && !Fetched() && FOptions->QueryRecCount() && FRecCount != 0) {
    Variant fetched;
    FCommand->GetProp(prRowsProcessed, fetched);
    return FData->GetRecordCount() + FRecCount - (VarIsEmpty(fetched) ? 0 : fetched.AsInteger());
  }
  return TMemDataSet::GetRecordCount();
}

uint16_t TCustomDADataSet::GetFieldDataType(const std::string& name) { return FData->FieldByName(name)->DataType; }

TBlob* TCustomDADataSet::GetBlob(const std::string& fieldName) {
  TRecordBuffer buffer = GetActiveRecBuf();
  // Without an active record there is no blob to return and the result is null; a field of another
  // type raises instead.
  if (!buffer) return nullptr;
  TFieldDesc* desc = FData->FieldByName(fieldName);
  const TDataTypeSet blobs = FData->GetBlobFieldTypes();
  if (desc->DataType >= 256 || !blobs[desc->DataType]) DatabaseError(damsg::SFieldNotBlob, this);
  return FData->GetBlob(desc->FieldNo, buffer);
}

std::unique_ptr<TStream> TCustomDADataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  TBlob* blob = GetBlob(field->FieldName());
  // Done on the blob itself before the base makes its stream, so that a reader gets the changed
  // text. A stream opened only for writing skips it.
  if (mode != bmWrite && blob && UsedConnection() && UsedConnection()->ConvertEOL() &&
      (field->DataType() == ftMemo || field->DataType() == ftOraClob))
    blob->AddCR();
  return TMemDataSet::CreateBlobStream(field, mode);
}

void TCustomDADataSet::Resync(TResyncMode mode) {
  // Cleanup code such as that in RefreshDetail may come here after a failure has closed the
  // dataset; then there is nothing to resynchronize.
  if (Active()) TMemDataSet::Resync(mode);
}

void TCustomDADataSet::Loaded() { TMemDataSet::Loaded(); }

void TCustomDADataSet::DefineProperties(TFiler& filer) {
  TMemDataSet::DefineProperties(filer);
  // The ancestor's parameters and macros are passed along for comparison when an inherited form is
  // written; they are null if it is not a dataset of this kind.
  auto* ancestor = dynamic_cast<TCustomDADataSet*>(filer.Ancestor());
  DefineParamsAndMacros(filer, Params(), Macros(), ancestor ? ancestor->Params() : nullptr,
                        ancestor ? ancestor->Macros() : nullptr);
}

void TCustomDADataSet::AssignTo(TPersistent* dest) {
  TMemDataSet::AssignTo(dest);
  if (auto* other = dynamic_cast<TCustomDADataSet*>(dest)) {
    other->SetConnection(FConnection);
    // Parameter checking goes over before the text, so that the text is handled under the right
    // setting. Macros and parameters follow it, so the text change cannot disturb the copied
    // values.
    other->SetParamCheck(ParamCheck());
    other->SQL()->SetText(SQL()->Text());
    other->SetFilterSQL(FFilterSQL);
    other->SetMacros(Macros());
    other->Params()->Assign(Params());
    other->SetDebug(FDebug);
    other->SetFetchRows(FFetchRows);
    other->SetUniDirectional(FUniDirectional);
    other->SetAutoCommit(FAutoCommit);
    other->SetRefreshOptions(FRefreshOptions);
  }
}

// --- Provider -------------------------------------------------------------------------------

TParams* TCustomDADataSet::PSGetParams() { return Params(); }

void TCustomDADataSet::PSSetParams(TParams* params) {
  // An empty or null list leaves the present parameters alone instead of clearing them;
  // PSSetCommandText treats an empty text the same way.
  if (params && params->Count() > 0) Params()->Assign(params);
}

void TCustomDADataSet::PSSetCommandText(const std::string& commandText) {
  if (!commandText.empty()) SQL()->SetText(commandText);
}

bool TCustomDADataSet::PSInTransaction() {
  TCustomDAConnection* connection = UsedConnection();
  return connection && connection->InTransaction();
}

void TCustomDADataSet::PSStartTransaction() {
  TCustomDAConnection* connection = UsedConnection();
  // A transaction is started only if both the dataset and the connection commit automatically;
  // otherwise the application controls it. PSEndTransaction makes the same test, so it does not
  // end a transaction the application began.
  if (connection && FAutoCommit && connection->AutoCommit()) connection->StartTransaction();
}

void TCustomDADataSet::PSEndTransaction(bool commit) {
  TCustomDAConnection* connection = UsedConnection();
  if (!connection || !FAutoCommit || !connection->AutoCommit()) return;
  if (commit)
    connection->Commit();
  else
    connection->Rollback();
}

void TCustomDADataSet::PSReset() {
  TMemDataSet::PSReset();
  if (Active()) {
    Close();
    Open();
  }
}

int TCustomDADataSet::PSExecuteStatement(const std::string& sql, TParams* params) {
  TCustomDAConnection* connection = UsedConnection();
  if (!connection) DatabaseError(damsg::SConnectionNotDefined, this);
  // Runs on a separate statement component, so the dataset's own SQL, parameters and cursor are
  // not touched. The pointer owns it and frees it even if the execution raises.
  std::unique_ptr<TCustomDASQL> statement(connection->CreateSQL());
  statement->SetDebug(FDebug);
  // "?" markers become :1, :2, ... outside quoted text.
  std::string text;
  int n = 0;
  char quote = 0;
  for (char c : sql) {
    // Inside quotes only the same quote character ends the section, so "a = ? and b = '?'" becomes
    // "a = :1 and b = '?'". A doubled quote closes and reopens the section at once, which keeps
    // the text after it protected.
    if (quote) {
      if (c == quote) quote = 0;
      text += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      text += c;
    } else if (c == '?') {
      text += ":" + std::to_string(++n);
    } else {
      text += c;
    }
  }
  statement->SQL()->SetText(text);
  if (params) {
    // Values are matched by position, and surplus ones on either side are ignored. The name is set
    // after Assign so that it matches the marker, :1 for the first, whatever the source parameter
    // was called.
    for (int i = 0; i < params->Count() && i < statement->Params()->Count(); ++i) {
      TDAParam* target = statement->Params()->Items(i);
      target->Assign(params->Items(i));
      target->SetName(std::to_string(i + 1));
      if (target->ParamType() == ptUnknown) target->SetParamType(ptInput);
    }
  }
  statement->Execute();
  return statement->RowsAffected();
}

}  // namespace tarnel::dataaccess
