// The SQL command component.
#include "dataaccess/components/dasql.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "dataaccess/backend/backend.h"
#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/damessages.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/fielddesc.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/store/parser.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Turns statement text into what a back-end command can run and carries parameter values to it and
// back. An edit of the SQL list reaches SQLListChange, which rescans the macros and calls
// SQLChanged to expand them, find the parameters and pass the text on. The command finds the
// parameters itself when prScanParams is on; otherwise ParseSQL does and puts "?" in their place.
// ExecuteIters connects, writes the values and runs, and AfterExecuteCallback reads outputs back.
// With a dataset attached, the dataset supplies the final text and is told of changes, and the
// command is not deleted here.
IMPLEMENT_CLASS(TCustomDASQL)

namespace {

Variant BoolProp(TCRCommand* command, int prop) {
  Variant value;
  command->GetProp(prop, value);
  return value;
}

// A date parameter is bound as its whole days.
Variant DateValue(const Variant& value) {
  if (VarIsEmpty(value) || VarIsNull(value)) return value;
  // The fraction is the time of day, so 45000.75 becomes 45000. Before the zero date the cut must
  // go toward zero, not down: -1.25 is 06:00 on day -1.
  return Variant(std::trunc(VarToDateTime(value)));
}

Variant BytesValue(const Variant& value) {
  if (!VarIsStr(value)) return value;
  std::string bytes = VarToStr(value);
  // The bounds are inclusive: 3 bytes give 0..2, and an empty string gives 0..-1, an array without
  // elements, which is then not locked or copied into.
  Variant array = VarArrayCreate({0, static_cast<int>(bytes.size()) - 1}, varByte);
  if (!bytes.empty()) {
    std::memcpy(VarArrayLock(array), bytes.data(), bytes.size());
    VarArrayUnlock(array);
  }
  return array;
}

} // namespace

// --- Values by name --------------------------------------------------------------------

void AssignValuesByName(TDAParams* dest, TDAParams* source) {
  if (!dest || !source) return;
  // The k-th parameter of a name takes the value of the k-th source
  // parameter of that name, or of the first when the source has fewer.
  // Names are looked up in an index: statements with thousands of
  // parameters are re-analysed on every text change.
  std::unordered_map<std::string, std::vector<TDAParam*>> byName;
  for (int j = 0; j < source->Count(); ++j) byName[AnsiUpperCase(source->Items(j)->Name())].push_back(source->Items(j));
  std::unordered_map<std::string, size_t> seen;
  for (int i = 0; i < dest->Count(); ++i) {
    TDAParam* to = dest->Items(i);
    const std::string key = AnsiUpperCase(to->Name());
    // A new key starts at 0, so the count before the increment is this parameter's place among its
    // namesakes. With source A=1, A=2 and new text A, B, A, the two As take 1 and 2 and B is left
    // as it is; with a single A=1, both As take 1.
    const size_t occurrence = seen[key]++;
    auto found = byName.find(key);
    if (found == byName.end()) continue;
    TDAParam* from = occurrence < found->second.size() ? found->second[occurrence] : found->second.front();
    // The whole definition survives (size and precision too), under the
    // spelling the new text uses.
    const std::string name = to->Name();
    to->Assign(from);
    to->SetName(name);
  }
}

// --- TCustomDASQL ------------------------------------------------------------------------

TCustomDASQL::TCustomDASQL(TComponent* owner)
    : TComponent(owner), FSQL(std::make_unique<TStringList>()) {
  FSQL->OnChange = [this](TObject* sender) { SQLListChange(sender); };
  // Inside the constructor this runs TCustomDASQL's own CreateParams, even if a descendant
  // overrides it. SetParamsObject is the way to put another list in afterwards.
  FParams = CreateParams();
  auto* dataSetOwner = dynamic_cast<IDADataSetStatement*>(owner);
  FMacros = std::make_unique<TMacros>(dataSetOwner ? owner : this);
  FMacros->OnChange = [this] { MacrosChanged(); };
  if (!dataSetOwner) CreateCommand();
}

TCustomDASQL::~TCustomDASQL() {
  try {
    UnPrepare();
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(this);
  }
  // The connection registered with, not GetConnection(): a descendant's
  // override is out of reach here.
  if (FClientOf) FClientOf->UnRegisterClient(this);
  FMacros.reset();
  FParams.reset();
  // Parameters and macros are gone by now, so a change notice from the list must no longer reach
  // SQLListChange.
  FSQL->OnChange = nullptr;
  FSQL.reset();
  if (!FDataSet) FreeCommand();
}

std::unique_ptr<TDAParams> TCustomDASQL::CreateParams() { return std::make_unique<TDAParams>(this); }

void TCustomDASQL::SetParamsObject(std::unique_ptr<TDAParams> value) {
  if (!value || value.get() == FParams.get()) return;
  if (FParams) value->Assign(FParams.get());
  FParams = std::move(value);
}

TStrings* TCustomDASQL::SQL() const { return FSQL.get(); }

int TCustomDASQL::ParamCount() const { return FParams->Count(); }

IDADataSetStatement* TCustomDASQL::DataSetStatement() const {
  return dynamic_cast<IDADataSetStatement*>(FDataSet);
}

TComponent* TCustomDASQL::TraceConnection() const { return GetConnection(); }

// --- Back end -----------------------------------------------------------------------

void TCustomDASQL::CreateCommand() {
  TCustomDAConnection* connection = GetConnection();
  if (connection && connection->CRConnection())
    SetCommand(connection->CRConnection()->CreateCommand());
  else
    SetCommand(nullptr);
}

void TCustomDASQL::SetCommand(TCRCommand* value) {
  // The previous pointer is overwritten without a delete, which is why CheckCommandClass calls
  // FreeCommand before CreateCommand.
  FCommand = value;
  if (!value) return;
  TCustomDAConnection* connection = GetConnection();
  value->SetConnection(connection ? connection->CRConnection() : nullptr);
  const bool analyse = FParamCheck || ComponentState().Contains(csDesigning);
  // A command that scans by default must not find parameters the
  // component was told not to look for.
  if (!analyse && BoolProp(value, prScanParams).AsBoolean()) value->SetProp(prScanParams, false);
  value->SetProp(prAutoCommit, FAutoCommit);
  value->SetCallbackProp(cbAfterExecute, TAfterExecuteProc([this](bool result) { AfterExecuteCallback(result); }));
  if (analyse && TextFormDiffers(value)) {
    // The text was analysed for another kind of command (or none): a
    // scanning command must see the markers, a positional one "?".
    SQLChanged();
    return;
  }
  value->SetSQL(FFinalSQL);
  // A command that does not scan gets its descriptors from FParams. Values are left out until
  // execution.
  if (!BoolProp(value, prScanParams).AsBoolean()) WriteParams(false);
}

// Text set before there was a connection has been parsed here, so "id = :id" is already "id = ?".
// A scanning command would find no marker in that, so the text has to be analysed again. A
// positional command needs this only if the last text was left with its markers for a scanning
// one.
bool TCustomDASQL::TextFormDiffers(TCRCommand* command) const {
  const bool scans = BoolProp(command, prScanParams).AsBoolean();
  return scans ? FMarkersReplaced : FScannedByCommand;
}

void TCustomDASQL::FreeCommand() {
  TCRCommand* command = FCommand;
  FCommand = nullptr;
  if (!FDataSet) delete command;
  SetCommand(nullptr);
}

void TCustomDASQL::CheckCommandClass() {
  TCustomDAConnection* connection = GetConnection();
  TClass commandClass = nullptr;
  if (connection && connection->CRConnection()) {
    // A throwaway command is created just to learn which class the connection needs. A command of
    // that class is kept; otherwise a new one is made, and SetCommand gives it the text and
    // settings.
    std::unique_ptr<TCRCommand> probe(connection->CRConnection()->CreateCommand());
    commandClass = probe->ClassType();
  }
  if (!commandClass || !FCommand || FCommand->ClassType() != commandClass) {
    FreeCommand();
    CreateCommand();
  }
}

void TCustomDASQL::RegisterWith(TCustomDAConnection* connection) {
  connection->RegisterClient(this, [this](TObject* sender, bool connecting) { ConnectChange(sender, connecting); });
}

void TCustomDASQL::SetConnection(TCustomDAConnection* value) {
  if (value == FConnection && value == GetConnection()) return;
  if (GetConnection() || FClientOf) {
    // The statement is released first, while FConnection still holds the old connection.
    Disconnect();
    if (FClientOf) FClientOf->UnRegisterClient(this);
  }
  FConnection = value;
  if (value) {
    RegisterWith(value);
    CheckCommandClass();
    if (FCommand) FCommand->SetConnection(value->CRConnection());
  } else if (FCommand) {
    FCommand->SetConnection(nullptr);
  }
}

void TCustomDASQL::CheckConnection() {
  TCustomDAConnection* connection = GetConnection();
  if (!connection) DatabaseError(damsg::SConnectionNotDefined, this);
  if (!connection->Connected()) connection->Connect();
  // When FConnection is null, the connection comes from elsewhere, such as an override of
  // GetConnection, and SetConnection has not registered it. That is made up for here, at first
  // use.
  if (!FConnection && FClientOf != connection) {
    RegisterWith(connection);
    CheckCommandClass();
    if (FCommand) FCommand->SetConnection(connection->CRConnection());
  }
}

void TCustomDASQL::ConnectChange(TObject*, bool connecting) {
  if (!connecting) Disconnect();
}

void TCustomDASQL::Disconnect() {
  if (IDADataSetStatement* dataSet = DataSetStatement())
    dataSet->Disconnect();
  else
    UnPrepare();
}

// --- Statement text ------------------------------------------------------------------

void TCustomDASQL::SetSQL(TStrings* value) {
  if (FSQL->Text() == value->Text()) return;
  // Groups the edits made by Assign into one change notice, so half-copied text is not parsed.
  // Both exits call EndUpdate, or the list would stay silent afterwards.
  FSQL->BeginUpdate();
  try {
    FSQL->Assign(value);
  } catch (...) {
    FSQL->EndUpdate();
    throw;
  }
  FSQL->EndUpdate();
}

void TCustomDASQL::SQLListChange(TObject*) {
  if (IDADataSetStatement* dataSet = DataSetStatement())
    dataSet->StatementChanged();
  else
    UnPrepare();
  // The macros come first because SQLChanged expands them when it builds the final text.
  ScanMacros();
  SQLChanged();
}

void TCustomDASQL::MacrosChanged() {
  if (IDADataSetStatement* dataSet = DataSetStatement()) {
    SQLChanged();
    dataSet->UnPrepare();
  } else {
    SQLChanged();
  }
}

void TCustomDASQL::ScanMacros() {
  if (IDADataSetStatement* dataSet = DataSetStatement())
    dataSet->ScanMacros();
  else
    FMacros->Scan(FSQL->Text());
}

std::string TCustomDASQL::GetFinalSQL() {
  // The list's text ends in a line break. It is trimmed before the macros are expanded, so blanks
  // at the end of a macro's value stay.
  std::string sql = TrimRight(FSQL->Text());
  if (FMacros->Count() > 0) FMacros->Expand(sql);
  return sql;
}

std::unique_ptr<TParser> TCustomDASQL::CreateParser(const std::string& text) {
  return std::make_unique<TParser>(text.c_str());
}

// Copies the text token by token, puts "?" for each marker and adds one entry to `params` for it,
// in order. "a = :x or b = :x" gives "a = ? or b = ?" and two entries named x, because a
// positional command binds by place. With null `params` the markers are copied back as they were.
std::string TCustomDASQL::ParseSQL(TDAParams* params, const std::string& sql) {
  std::unique_ptr<TParser> parser = CreateParser(sql);
  parser->OmitBlank = false;
  parser->OmitComment = true;
  parser->KeepQuotes = true;
  // Keywords are copied as they were written.
  parser->UppercaseKeywords = false;
  if (params) params->BeginUpdate();
  std::string result;
  try {
    if (params) params->Clear();
    std::string token;
    for (int code = parser->GetNext(token); code != tcEnd; code = parser->GetNext(token)) {
      if (token != ":") {
        result += token;
        continue;
      }
      std::string marker = ":";
      std::string name;
      code = parser->GetNext(token);
      if (token == "@") {
        marker += "@";
        code = parser->GetNext(token);
        name = "@" + token;
      } else {
        name = token;
      }
      if (params && (code == tcIdentifier || code == tcNumber)) {
        // The marker :"My Id" gives the name My Id. The length test keeps a lone quote from being
        // cut.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        auto* param = static_cast<TDAParam*>(params->Add());
        param->SetName(name);
        result += "?";
      } else {
        // A colon with no identifier or number after it is plain text, as in "::", so both tokens
        // are copied.
        result += marker + token;
      }
      // The text ended right after the colon; without this the loop header would read beyond the
      // end.
      if (code == tcEnd) break;
    }
  } catch (...) {
    if (params) params->EndUpdate();
    throw;
  }
  if (params) params->EndUpdate();
  return result;
}

void TCustomDASQL::SQLChanged() {
  IDADataSetStatement* dataSet = DataSetStatement();
  FFinalSQL = dataSet ? dataSet->GetFinalSQL() : GetFinalSQL();
  FMarkersReplaced = false;
  FScannedByCommand = false;
  const bool scans = FCommand && BoolProp(FCommand, prScanParams).AsBoolean();
  if (FParamCheck || ComponentState().Contains(csDesigning)) {
    TDAParams found(nullptr);
    if (scans) {
      // CreateParamsFromDescs empties FParams, so the old parameters are kept in `found` and put
      // back by name.
      found.Assign(FParams.get());
      FCommand->SetSQL(FFinalSQL);
      FScannedByCommand = true;
      CreateParamsFromDescs();
      AssignValuesByName(FParams.get(), &found);
    } else {
      FFinalSQL = ParseSQL(&found, FFinalSQL);
      FMarkersReplaced = true;
      // Here the new list is filled from the old one before it replaces it. If id was 5 and the
      // new text adds :n, id keeps 5 and n starts without a value.
      AssignValuesByName(&found, FParams.get());
      FParams->Assign(&found);
      if (FCommand) {
        FCommand->SetSQL(FFinalSQL);
        WriteParams(false);
      }
    }
  } else if (FCommand) {
    FCommand->SetSQL(FFinalSQL);
  }
}

void TCustomDASQL::SetParamCheck(bool value) {
  FParamCheck = value;
  const bool scan = value || ComponentState().Contains(csDesigning);
  // This is set before SQLChanged, which reads prScanParams back to decide who looks for the
  // parameters.
  if (FCommand) FCommand->SetProp(prScanParams, scan);
  if (scan) SQLChanged();
}

void TCustomDASQL::SetAutoCommit(bool value) {
  // Kept until there is a command: a form may set it before its connection
  // reference is resolved.
  FAutoCommit = value;
  if (FCommand) FCommand->SetProp(prAutoCommit, value);
}

void TCustomDASQL::SetMacros(TMacros* value) { FMacros->Assign(value); }

void TCustomDASQL::SetParams(TDAParams* value) { FParams->AssignValues(value); }

void TCustomDASQL::CreateParamsFromDescs() {
  FParams->BeginUpdate();
  try {
    FParams->Clear();
    for (int i = 0; i < FCommand->GetParamCount(); ++i) {
      TParamDesc* desc = FCommand->GetParam(i);
      auto* param = static_cast<TDAParam*>(FParams->Add());
      param->SetName(desc->GetName());
      param->SetDataType(DataTypeToFieldType(desc->GetDataType()));
      param->SetParamType(desc->GetParamType());
    }
  } catch (...) {
    FParams->EndUpdate();
    throw;
  }
  FParams->EndUpdate();
}

// Matches parameters and descriptors by position, and reuses, adds or deletes descriptors until
// the counts agree: with 3 descriptors and 2 parameters, the third is deleted. Without values,
// just the name, type and direction are written.
void TCustomDASQL::WriteParams(bool withValues) {
  if (!FCommand) return;
  for (int i = 0; i < FParams->Count(); ++i) {
    TDAParam* param = FParams->Items(i);
    TParamDesc* desc = i < FCommand->GetParamCount() ? FCommand->GetParam(i) : FCommand->AddParam();
    desc->SetName(param->Name());
    const uint16_t dataType = FieldTypeToDataType(param->DataType());
    desc->SetDataType(dataType);
    desc->SetParamType(param->ParamType());
    if (!withValues) continue;
    if (param->IsObject()) {
      desc->SetNull(param->IsNull());
      // The command gets the object itself, not a copy, so whatever is written into it is already
      // in the parameter. ReadParams skips objects for that reason.
      desc->SetObjectRef(param->ValueObject());
      continue;
    }
    Variant value = param->Value();
    if (param->DataType() == ftDate) value = DateValue(value);
    if (dataType == dtBlob || dataType == dtBytes || dataType == dtVarBytes) value = BytesValue(value);
    desc->SetValue(Variant());
    desc->SetValue(value);
  }
  while (FCommand->GetParamCount() > FParams->Count()) FCommand->DeleteParam(FCommand->GetParamCount() - 1);
}

void TCustomDASQL::ReadParams() {
  for (int i = 0; i < FParams->Count() && i < FCommand->GetParamCount(); ++i) {
    TDAParam* param = FParams->Items(i);
    if (param->IsObject()) continue;
    TParamType type = param->ParamType();
    // Plain inputs keep the caller's value. ptUnknown is read as well, since such a parameter may
    // be an output.
    if (type != ptUnknown && type != ptOutput && type != ptInputOutput && type != ptResult) continue;
    Variant value;
    FCommand->GetParam(i)->GetValue(value);
    param->SetValue(value);
  }
}

// --- Running ----------------------------------------------------------------------------

bool TCustomDASQL::Prepared() const { return FCommand && FCommand->GetPrepared(); }

bool TCustomDASQL::Executing() const { return FCommand && BoolProp(FCommand, prExecuting).AsBoolean(); }

int TCustomDASQL::RowsAffected() const {
  if (!FCommand) return 0;
  Variant value;
  FCommand->GetProp(prRowsProcessed, value);
  return VarIsEmpty(value) ? 0 : value.AsInteger();
}

void TCustomDASQL::InternalPrepare() { FCommand->Prepare(); }

void TCustomDASQL::InternalUnPrepare() { FCommand->UnPrepare(); }

void TCustomDASQL::InternalExecute(int iterations) { FCommand->Execute(iterations); }

void TCustomDASQL::Prepare() {
  if (Prepared()) return;
  // This has to come before FCommand is used, as it can replace the command through
  // CheckCommandClass. It also makes sure that GetConnection() is not null in the next line.
  CheckConnection();
  TDASQLMonitorClass monitor = GetConnection()->GetSQLMonitorClass();
  const bool trace = monitor->HasMonitor() || FDebug;
  int eventNo = 0;
  if (trace) monitor->SQLPrepare(this, FFinalSQL, FParams.get(), eventNo, TTracePhase::Before);
  InternalPrepare();
  if (trace) monitor->SQLPrepare(this, FFinalSQL, FParams.get(), eventNo, TTracePhase::After);
}

void TCustomDASQL::UnPrepare() {
  if (Prepared()) InternalUnPrepare();
}

void TCustomDASQL::ExecuteIters(int iterations) {
  if (Executing()) return;
  CheckConnection();
  TDASQLMonitorClass monitor = GetConnection()->GetSQLMonitorClass();
  const bool trace = monitor->HasMonitor() || FDebug;
  int eventNo = 0;
  if (trace) monitor->SQLExecute(this, FFinalSQL, FParams.get(), std::string(), eventNo, TTracePhase::Before);
  if (FNonBlocking)
    ChangeCursor(-30);
  else
    StartWait();
  // Values are written after CheckConnection, because a command put in place there has been given
  // definitions but no values.
  WriteParams(true);
  InternalExecute(iterations);
  if (trace) monitor->SQLExecute(this, FFinalSQL, FParams.get(), std::string(), eventNo, TTracePhase::After);
}

void TCustomDASQL::AfterExecuteCallback(bool result) {
  // Outputs are read before the event fires, so its handler finds them in the parameters. After a
  // failure the parameters are left as they were.
  if (result) ReadParams();
  if (FNonBlocking) StopWait();
  if (AfterExecute) AfterExecute(this, result);
}

// --- Streaming and assignment -------------------------------------------------------------

void DefineParamsAndMacros(TFiler& filer, TDAParams* params, TMacros* macros, TDAParams* ancestorParams,
                           TMacros* ancestorMacros) {
  // With an ancestor, as in an inherited form, a list is written when it differs from the
  // ancestor's; without one, when it has items.
  const bool againstAncestor = filer.Ancestor() != nullptr;
  filer.DefineProperty(
      "ParamData",
      [params](TReader& reader) {
        reader.CheckValue(vaCollection);
        reader.ReadCollection(params);
      },
      [params](TWriter& writer) { writer.WriteCollection(params); },
      againstAncestor ? !params->IsEqual(ancestorParams) : params->Count() > 0);
  filer.DefineProperty(
      "MacroData",
      [macros](TReader& reader) {
        reader.CheckValue(vaCollection);
        reader.ReadCollection(macros);
      },
      [macros](TWriter& writer) { writer.WriteCollection(macros); },
      againstAncestor ? !macros->IsEqual(ancestorMacros) : macros->Count() > 0);
}

void TCustomDASQL::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  auto* ancestor = dynamic_cast<TCustomDASQL*>(filer.Ancestor());
  DefineParamsAndMacros(filer, FParams.get(), FMacros.get(), ancestor ? ancestor->Params() : nullptr,
                        ancestor ? ancestor->Macros() : nullptr);
}

void TCustomDASQL::AssignTo(TPersistent* dest) {
  if (auto* sql = dynamic_cast<TCustomDASQL*>(dest)) {
    // The order matters: the connection and ParamCheck decide how the text is analysed, and
    // setting the text rebuilds the macros and parameters that the later lines fill.
    sql->SetConnection(GetConnection());
    sql->SetParamCheck(FParamCheck);
    sql->SQL()->SetText(FSQL->Text());
    sql->SetMacros(FMacros.get());
    sql->Params()->Assign(FParams.get());
    sql->SetDebug(FDebug);
    sql->SetAutoCommit(FAutoCommit);
    return;
  }
  TComponent::AssignTo(dest);
}

}  // namespace tarnel::dataaccess
