// The OCI record set: describe, block and row-by-row fetch, LONG pieces,
// value objects and the background fetch-all.
#include "oracle/ocirecordset.h"

#include <cstring>
#include <deque>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "oracle/ociconnection.h"
#include "oracle/ociworker.h"
#include "oracle/oracursor.h"
#include "oracle/oraerror.h"
#include "oracle/orainterval.h"
#include "oracle/oralob.h"
#include "oracle/oraobjects.h"
#include "oracle/oranumber.h"
#include "oracle/oratimestamp.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"

// Runs an Oracle query through a TOCICommand and turns the fetched rows into the linked records
// that TCRRecordSet keeps. Describing the statement gives the fields. AllocFetchBuffer lays out
// one row per fetched record from them, and DefineBlock hands the addresses to OCI. Each fetch
// fills that block and AddRecords copies it into records through StoreRow. A fetch-all may run on
// a worker thread: it adds rows under FLinkLock and reports through FFetchEvent, on which readers
// at the end of the rows wait. StopFetch must come before the cursor or the buffer is taken away.
IMPLEMENT_CLASS(TOCIRecordSet)

namespace {

// Bytes a LONG piece takes.
constexpr ub4 kLongPieceSize = 64 * 1024;
// UTF-8 takes up to four bytes per character.
constexpr int kBytesPerChar = 4;

[[noreturn]] void Unsupported() { throw Exception("Data type is not supported."); }

// The variant is set to false beforehand, so that stays the answer if GetProp leaves it alone.
bool fieldsAsStringOf(TOCICommand& command) {
  Variant asString = false;
  command.GetProp(prFieldsAsString, asString);
  return asString.AsBoolean();
}

bool CacheLobsOf(TOCICommand& command) {
  Variant cache = true;
  command.GetProp(prCacheLobs, cache);
  return cache.AsBoolean();
}

// Types whose record slot holds a pointer to a shared object rather than the value itself. The
// creating, freeing and variant code goes by this list, so a new type of that kind must also get a
// case in CreateValueObject, which otherwise returns null for it.
bool IsValueObjectType(uint16_t t) {
  switch (t) {
    case dtBLOB: case dtCLOB: case dtBFILE: case dtCFILE: case dtTimeStamp: case dtTimeStampTZ:
    case dtTimeStampLTZ: case dtIntervalYM: case dtIntervalDS: case dtNumber:
    case dtObject: case dtArray: case dtTable: case dtXML: case dtReference:
      return true;
    default: return false;
  }
}

bool IsObjectType(uint16_t t) {
  return t == dtObject || t == dtArray || t == dtTable || t == dtXML || t == dtReference;
}

bool IsLobType(uint16_t t) { return t == dtBLOB || t == dtCLOB || t == dtBFILE || t == dtCFILE; }
bool IsTimeStampType(uint16_t t) { return t == dtTimeStamp || t == dtTimeStampTZ || t == dtTimeStampLTZ; }
bool IsIntervalType(uint16_t t) { return t == dtIntervalYM || t == dtIntervalDS; }

// The length of a date or time-stamp text under a session format.
int FormatLength(const std::string& formatText, bool timeStamp) {
  // Counts one character per format character, then adds room where the text can outgrow its mask:
  // "DD MONTH YYYY" is 13 and becomes 20. A time stamp mask such as "HH.MI.SSXFF" is 11 and
  // becomes 15, which is just enough for "10.20.30.123456".
  std::string format = UpperCase(formatText);
  int length = static_cast<int>(format.size());
  if (format.find("MONTH") != std::string::npos) length += 7;
  if (format.find("DAY") != std::string::npos) length += 9;
  if (timeStamp && format.find("SSXFF") != std::string::npos) length += 4;
  return length;
}

// The 7-byte Oracle DATE form as a date-time.
TDateTime OracleDateToDateTime(const uint8_t* d) {
  // Century and year are stored with 100 added, so the bytes 120 and 124 give 20 * 100 + 24 =
  // 2024. Hour, minute and second are stored with 1 added, which is why each loses 1 below; month
  // and day are taken as they are.
  int year = (d[0] - 100) * 100 + (d[1] - 100);
  TDateTime date = EncodeDate(static_cast<uint16_t>(year), d[2], d[3]);
  TDateTime time = EncodeTime(static_cast<uint16_t>(d[4] - 1), static_cast<uint16_t>(d[5] - 1),
                              static_cast<uint16_t>(d[6] - 1), 0);
  // In a TDateTime before day zero the fraction still counts forward in the day though the whole
  // part is negative: -1.25 is six in the morning of day -1. Adding the time to a negative date
  // would land on another day.
  return date >= 0 ? date + time : date - time;
}

// Rounds up to the next multiple: Align(13, 8) is 20 / 8 * 8 = 16, and Align(16, 8) stays 16.
int32_t Align(int32_t offset, int32_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

} // namespace

// --- Fetch signal -----------------------------------------------------------------------------

void TFetchSignal::Reset() {
  // Begins a run and must come before the worker starts. Were it called after, a quick worker's
  // Set could be overwritten and the signal would say running for good. No waiter is woken, as
  // waiting makes sense only once a run has begun.
  std::lock_guard<std::mutex> lock(FMutex);
  FRunning = true;
  ++FGeneration;
}

// Tells waiters that something changed while the run goes on. The generation moves under the mutex
// and the notification follows after its release, so a woken thread doesn't at once block on the
// same mutex.
void TFetchSignal::Pulse() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    ++FGeneration;
  }
  FChanged.notify_all();
}

// Ends the run. FRunning goes false for good until the next Reset, so later waits return at once,
// and calling it twice does no harm.
void TFetchSignal::Set() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FRunning = false;
    ++FGeneration;
  }
  FChanged.notify_all();
}

bool TFetchSignal::Running() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FRunning;
}

uint64_t TFetchSignal::Generation() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FGeneration;
}

// The caller reads Generation() first, then looks at the rows, then waits with that number. A
// block that arrives between the look and the wait has already moved the generation, so the wait
// returns at once instead of missing it. A signal that isn't running never blocks.
void TFetchSignal::WaitForChange(uint64_t seen) {
  std::unique_lock<std::mutex> lock(FMutex);
  FChanged.wait(lock, [&] { return FGeneration != seen || !FRunning; });
}

namespace {
// Set on the worker thread of a background fetch-all.
thread_local bool tlInFetchWorker = false;
} // namespace

TOCIRecordSet::TOCIRecordSet() {
  FFetchRows = 25;
  CreateCommand();
}

TOCIRecordSet::~TOCIRecordSet() {
  // Closes here: the base destructor cannot reach this class's overrides.
  try {
    StopFetch();
    Close();
  } catch (...) {
    // An exception must not leave a destructor, so a failure to stop or close goes to the
    // application's handler.
    ApplicationHandleException(this);
  }
}

void TOCIRecordSet::CreateCommand() { SetCommand(new TOCICommand); }

bool TOCIRecordSet::SetProp(int prop, const Variant& value) {
  switch (prop) {
    case prAutoClose: FAutoClose = value.AsBoolean(); return true;
    case prDeferredLobRead: FDeferredLobRead = value.AsBoolean(); return true;
    case prFetchRows:
      // The buffer is sized by the row count, so a changed count drops it together with the
      // defines that point into it. The next FetchBlock lays out and defines anew.
      if (value.AsInteger() != FFetchRows) FreeFetchBuffer();
      return TCRRecordSet::SetProp(prop, value);
    default: return TCRRecordSet::SetProp(prop, value);
  }
}

bool TOCIRecordSet::GetProp(int prop, Variant& value) {
  switch (prop) {
    case prAutoClose: value = FAutoClose; return true;
    case prDeferredLobRead: value = FDeferredLobRead; return true;
    case prFetchRows: value = FFetchRows; return true;
    default: return TCRRecordSet::GetProp(prop, value);
  }
}

// --- Statement --------------------------------------------------------------------------------

void TOCIRecordSet::InternalPrepare() {
  Command().Prepare();
  // Only ckQuery lets the later steps describe and fetch; ckExecuted marks a statement that
  // returned no rows. ExecCommand and ExecuteAndFetch use the same mark to tell whether the fields
  // still need a describe.
  FCommandType = Command().ReturnsRows() ? ckQuery : ckExecuted;
}

void TOCIRecordSet::InternalUnPrepare() {
  TOCICommand& command = Command();
  if (command.GetCursorState() != csInactive) command.UnPrepare();
  FCommandType = ckNone;
}

// Prepares the command itself if nobody has done so, and in that case also undoes it for a
// statement without rows. A query stays prepared because its cursor is still to be fetched from. A
// nonblocking command stays prepared too, since its execute may still be running when the call
// returns.
void TOCIRecordSet::ExecCommand() {
  TOCICommand& command = Command();
  const bool prepareHere = FCommandType != ckQuery && !Prepared() && !command.GetPrepared();
  if (prepareHere) command.Prepare();
  try {
    TCRRecordSet::ExecCommand();
    FCommandType = command.ReturnsRows() ? ckQuery : ckExecuted;
  } catch (...) {
    if (prepareHere && FCommandType != ckQuery && !command.GetNonBlocking()) command.UnPrepare();
    throw;
  }
  if (prepareHere && FCommandType != ckQuery && !command.GetNonBlocking()) command.UnPrepare();
}

// Executes if needed, checks that rows come back, makes the fields and fetches the first block, or
// all rows with FFetchAll. A failure up to that point is reported by DoAfterExecute(false) before
// it goes on to the caller.
void TOCIRecordSet::ExecuteAndFetch() {
  TOCICommand& command = Command();
  // Taken before InternalPrepare can change FCommandType: it tells below whether the record set
  // was a query already when the call began, and so whether its fields can be kept.
  const uint8_t kind = FCommandType;
  try {
    if (command.GetCursorState() != csExecuted) {
      if (!command.GetPrepared()) InternalPrepare();
      // Rows are fetched on this thread: the execute that brings them waits
      // for its end even when the command would run in the background.
      const bool nonBlocking = command.GetNonBlocking();
      // The nonblocking setting is put back on both ways out, after success and after an
      // exception, so the command keeps the mode its user chose.
      if (nonBlocking) command.SetProp(prNonBlocking, false);
      try {
        command.Execute(1);
      } catch (...) {
        if (nonBlocking) command.SetProp(prNonBlocking, true);
        throw;
      }
      if (nonBlocking) command.SetProp(prNonBlocking, true);
    }
    FCommandType = command.ReturnsRows() ? ckQuery : ckExecuted;
    if (FCommandType != ckQuery) throw Exception("SQL statement doesn't return rows");
    // Comes after the execute, so InternalInitFields finds an executed statement and can skip its
    // own describe-only execute.
    if (kind != ckQuery || GetFieldCount() == 0) InitFields();
    FEndOfCursor = false;
    FFetchCalls = 0;
    // With the buffer gone, the first fetch builds its layout and defines from the current fields
    // and the newly executed cursor.
    FreeFetchBuffer();
  } catch (...) {
    DoAfterExecute(false);
    throw;
  }
  if (FFetchAll)
    FetchAll();
  else
    Fetch(false);
  DoAfterExecute(true);
}

void TOCIRecordSet::InternalClose() {
  // The worker must be gone first: it fetches through this cursor into the buffer that is freed
  // below.
  StopFetch();
  TOCICommand& command = Command();
  // The cursor steps back to prepared, so a record set that was prepared explicitly can be opened
  // again without a new prepare. The last line gives up the statement where Prepared() is false.
  if (command.GetCursorState() > csPrepared) command.SetCursorState(csPrepared);
  FEndOfCursor = false;
  FreeFetchBuffer();
  TCRRecordSet::InternalClose();
  if (!Prepared()) InternalUnPrepare();
}

// --- Describe ---------------------------------------------------------------------------------

void TOCIRecordSet::CheckDescribeStatus(sword status) {
  if (status != OCI_SUCCESS) Command().Connection()->CheckStatus(status);
}

// Describes the select list into Fields(). A command that wasn't active is prepared just for this
// and unprepared again on both ways out, so the describe leaves its state as it found it.
// Statements without rows get no fields.
void TOCIRecordSet::InternalInitFields() {
  TOCICommand& command = Command();
  const int stateBefore = command.GetCursorState();
  const bool wasActive = stateBefore != csInactive;
  if (!wasActive) command.Prepare();
  TOCIConnection& connection = *command.Connection();
  try {
    if (command.ReturnsRows()) {
      connection.Lock();
      // Unlocks when the block is left, also by an exception from a describe call. That happens
      // before the UnPrepare calls at the end, which thus run without this lock.
      struct TUnlock {
        TOCIConnection& C;
        ~TUnlock() { C.Unlock(); }
      } unlock{connection};
      if (command.GetCommandCallStyle() == clOCI7) {
        bool done = false;
        // The column count isn't known beforehand here, so positions are tried from 1 upwards
        // until DescribeColumn7 sets done.
        for (ub4 position = 1; !done; ++position) DescribeColumn7(position, done);
      } else {
        OCIStmt* stmt = command.GetCursor()->GetStatementHandle();
        // A statement that hasn't run yet has no column data to read, so it is executed for its
        // description alone, without fetching rows. An executed one carries the description
        // already.
        if (command.GetCursorState() < csExecuted)
          CheckDescribeStatus(OCI.OCIStmtExecute(connection.GetServiceContext(), stmt, connection.GetErrorHandle(),
                                                 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY));
        ub4 count = 0;
        CheckDescribeStatus(
            OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, connection.GetErrorHandle()));
        for (ub4 position = 1; position <= count; ++position) DescribeColumn8(connection, stmt, position);
        // The attributes of objects and the elements of VARRAYs are child
        // fields, after the columns so that field numbers stay positions.
        for (int i = 0, columns = Fields().Count(); i < columns; ++i) {
          TFieldDesc* column = Fields().Items(i);
          if ((column->DataType == dtObject || column->DataType == dtArray) && column->ObjectType())
            InitObjectFields(column->ObjectType(), column);
        }
      }
    }
  } catch (...) {
    if (!wasActive) command.UnPrepare();
    throw;
  }
  if (!wasActive) command.UnPrepare();
}

void TOCIRecordSet::DescribeColumn8(TOCIConnection& connection, OCIStmt* stmt, ub4 position) {
  OCIError* error = connection.GetErrorHandle();
  dvoid* param = nullptr;
  CheckDescribeStatus(OCI.OCIParamGet(stmt, OCI_HTYPE_STMT, error, &param, position));
  // The parameter descriptor belongs to the caller of OCIParamGet. It is freed here on each way
  // out, also when one of the attribute calls below throws.
  struct TFree {
    dvoid* P;
    ~TFree() { OCI.OCIDescriptorFree(P, OCI_DTYPE_PARAM); }
  } freeParam{param};
  OraText* name = nullptr;
  ub4 nameLength = 0;
  ub2 type = 0, size = 0;
  sb2 precision = 0;
  sb1 scale = 0;
  ub1 isNull = 1;
  ub1 fsPrecision = 0;
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &isNull, nullptr, OCI_ATTR_IS_NULL, error));
  const bool dateTime = type == SQLT_TIMESTAMP || type == SQLT_TIMESTAMP_TZ || type == SQLT_TIMESTAMP_LTZ ||
                        type == SQLT_INTERVAL_YM || type == SQLT_INTERVAL_DS;
  if (dateTime)
    CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &fsPrecision, nullptr, OCI_ATTR_FSPRECISION, error));
  // The unique_ptr holds the field until the last line gives it to Fields(), so an unsupported
  // type that throws in between doesn't leak it.
  auto field = std::make_unique<TOCIFieldDesc>();
  field->Name = std::string(reinterpret_cast<const char*>(name), nameLength);
  field->ActualName = field->Name;
  // Field numbers start at 1, and Items(fieldNo - 1) elsewhere relies on that.
  field->FieldNo = static_cast<uint16_t>(Fields().Count() + 1);
  if (type == SQLT_NTY || type == SQLT_REF || type == kRefColumnType)
    DescribeObjectField(*field, static_cast<OCIParam*>(param), connection.GetServiceContext(), error);
  else
    SetFieldType(*field, type, size, precision, scale < 0 ? -scale : scale);
  // SetFieldType leaves Length at 0 for these types, so it is free to carry the fractional
  // precision, which CreateValueObject later passes to SetPrecision. Under fieldsAsString Length
  // is the text length and must be kept.
  if (dateTime && !fieldsAsStringOf(Command())) field->Length = fsPrecision;
  field->Required = isNull == 0;
  Fields().Add(field.release());
}

void TOCIRecordSet::DescribeColumn7(ub4 position, bool& done) {
  sb4 dbSize = 0, nameLength = 50, displaySize = 0;
  sb2 type = 0, precision = 0, scale = 0, nullOk = 1;
  sb1 name[51] = {};
  sword result = OCI.odescr(Command().GetCursorDataArea(), static_cast<sword>(position), &dbSize, &type, name,
                            &nameLength, &displaySize, &precision, &scale, &nullOk);
  // Either of these two results means that the position lies past the last column: the caller's
  // loop ends and no field is added. Other nonzero results are raised as errors.
  if (result == -303 || (result != 0 && Command().GetCursorDataArea()->rc == 1007)) {
    done = true;
    return;
  }
  if (result != 0) Command().Connection()->RaiseStatusError(clOCI7, result, true);
  auto field = std::make_unique<TOCIFieldDesc>();
  field->Name = std::string(reinterpret_cast<const char*>(name), static_cast<size_t>(std::max<sb4>(nameLength, 0)));
  field->ActualName = field->Name;
  field->FieldNo = static_cast<uint16_t>(Fields().Count() + 1);
  // The sign of the scale is dropped because Scale is kept unsigned: for NUMBER(5,-2) a plain cast
  // would store 65534, whereas this stores 2.
  SetFieldType(*field, static_cast<ub2>(type), dbSize, precision, scale < 0 ? -scale : scale);
  field->Required = nullOk == 0;
  Fields().Add(field.release());
}

// The record layout of one Oracle column type.
void TOCIRecordSet::SetFieldType(TOCIFieldDesc& f, ub2 oraType, int dataSize, int precision, int scale) {
  TOCIConnection& connection = *Command().Connection();
  Variant asString = false;
  Command().GetProp(prFieldsAsString, asString);
  const bool fieldsAsString = asString.AsBoolean();
  // The memo test goes first and wins even with flat buffers. Length 20 is kept inline in 21 bytes
  // with its terminator, length 100 becomes dtExtString unless buffers are flat, and length 300
  // becomes a memo unless FLongStrings is set. SubDataType 1 on such a memo tells AllocFetchBuffer
  // that it is fetched as a string, not in pieces as a LONG.
  auto setString = [&](int length, uint16_t sub) {
    f.Length = static_cast<uint16_t>(length);
    f.SubDataType = sub;
    if (!FLongStrings && length >= 256) {
      f.DataType = dtMemo;
      f.SubDataType = 1;
      f.Size = RefSlotSize;
    } else if (length < 32 || FFlatBuffers) {
      f.DataType = dtString;
      f.Size = static_cast<uint16_t>(length + 1);
    } else {
      f.DataType = dtExtString;
      f.Size = RefSlotSize;
    }
  };
  switch (oraType) {
    case SQLT_CHR:
    case SQLT_AFC:
      setString(dataSize, 0);
      f.Fixed = oraType == SQLT_AFC;
      return;
    case SQLT_NUM: {
      // A NUMBER declared without precision reports 0 or less and counts as the full 38 digits, so
      // it is never taken for an integer below.
      const int digits = precision <= 0 ? 38 : precision;
      Variant numbersAsString = false;
      Command().GetProp(prNumbersAsString, numbersAsString);
      if (fieldsAsString || numbersAsString.AsBoolean()) {
        f.DataType = dtString;
        f.SubDataType = 115;
        f.Length = static_cast<uint16_t>(digits);
        // Three bytes more than the digits hold sign, decimal point and terminator: "-12.34" of a
        // NUMBER(4,2) takes 6 characters and 7 bytes.
        f.Size = static_cast<uint16_t>(precision <= 0 ? 46 : digits + 3);
        return;
      }
      f.Length = static_cast<uint16_t>(precision);
      f.Scale = static_cast<uint16_t>(scale);
      // Nine digits are the most that surely fit 32 bits: 999999999 does, while ten digits can
      // pass 2147483647. NUMBER(9) thus becomes dtInt32, NUMBER(12) a double, and NUMBER(20) a
      // dtNumber if numbers are enabled and the OCI 8 calls are used, as a double holds only 15
      // decimal digits exactly.
      if (connection.GetEnableIntegers() && digits <= 9 && scale == 0) {
        f.DataType = dtInt32;
        f.Size = 4;
      } else if (connection.GetEnableNumbers() && digits > 15 && Command().GetCommandCallStyle() == clOCI8) {
        f.DataType = dtNumber;
        f.Size = RefSlotSize;
      } else {
        f.DataType = dtFloat;
        f.Size = 8;
      }
      return;
    }
    case SQLT_LNG:
      f.DataType = dtMemo;
      f.SubDataType = 0;
      f.Size = RefSlotSize;
      return;
    case SQLT_RID:
    case SQLT_RDD:
      f.DataType = dtString;
      f.SubDataType = dataSize >= 5 && oraType == SQLT_RDD ? 114 : 100;
      // Integer arithmetic for 1.34 characters per byte, rounded up: a size of 10 gives (1340 +
      // 99) / 100 = 14.
      f.Length = static_cast<uint16_t>(f.SubDataType == 114 ? (dataSize * 134 + 99) / 100 : 18);
      f.Size = static_cast<uint16_t>(f.Length + 1);
      return;
    case SQLT_DAT:
      if (fieldsAsString) {
        std::string format = UpperCase(connection.NlsParam(TOCIConnection::NlsDateFormat).Value);
        int length = static_cast<int>(format.size());
        if (format.find("MONTH") != std::string::npos) length += 7;
        if (format.find("DAY") != std::string::npos) length += 9;
        f.DataType = dtString;
        f.Length = static_cast<uint16_t>(length);
        f.Size = static_cast<uint16_t>(length + 1);
        return;
      }
      f.DataType = dtDateTime;
      f.Size = 8;
      return;
    case SQLT_BIN: {
      Variant rawAsString = false;
      Command().GetProp(prRawAsString, rawAsString);
      if (fieldsAsString || rawAsString.AsBoolean()) {
        f.DataType = dtString;
        // Two hexadecimal digits per byte: RAW(16) as text has Length 32 and Size 33.
        f.Length = static_cast<uint16_t>(2 * dataSize);
        f.Size = static_cast<uint16_t>(2 * dataSize + 1);
      } else if (dataSize > 31 && !FFlatBuffers) {
        f.DataType = dtExtVarBytes;
        f.Length = static_cast<uint16_t>(dataSize);
        f.Size = RefSlotSize;
      } else {
        f.DataType = dtVarBytes;
        f.Length = static_cast<uint16_t>(dataSize);
        f.Size = static_cast<uint16_t>(dataSize + 2);
      }
      return;
    }
    case SQLT_LBI:
      f.DataType = dtBlob;
      f.Size = RefSlotSize;
      return;
    default: break;
  }
  // The types below exist only for the OCI 8 calls.
  if (Command().GetCommandCallStyle() != clOCI8) Unsupported();
  switch (oraType) {
    case SQLT_CLOB: f.DataType = dtCLOB; break;
    case SQLT_BLOB: f.DataType = dtBLOB; break;
    case SQLT_BFILEE: f.DataType = dtBFILE; break;
    case SQLT_CFILEE: f.DataType = dtCFILE; break;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ:
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS: {
      if (!OCIClient().HasLevel(clOCI9)) Unsupported();
      if (fieldsAsString) {
        // The interval lengths count the characters of the text. With precision 2, "+12-06" takes
        // 2 + 4 = 6; with precision 2 and scale 6, "+02 10:20:30.123456" takes 2 + 6 + 11 = 19.
        int length;
        if (oraType == SQLT_INTERVAL_YM)
          length = precision + 4;
        else if (oraType == SQLT_INTERVAL_DS)
          length = precision + scale + 11;
        else
          length = FormatLength(connection.NlsParam(oraType == SQLT_TIMESTAMP_TZ ? TOCIConnection::NlsTimeStampTZFormat
                                                                                 : TOCIConnection::NlsTimeStampFormat)
                                    .Value,
                                true);
        f.DataType = dtString;
        f.Length = static_cast<uint16_t>(length);
        f.Size = static_cast<uint16_t>(length + 1);
        return;
      }
      f.DataType = oraType == SQLT_TIMESTAMP      ? dtTimeStamp
                   : oraType == SQLT_TIMESTAMP_TZ ? dtTimeStampTZ
                   : oraType == SQLT_TIMESTAMP_LTZ ? dtTimeStampLTZ
                   : oraType == SQLT_INTERVAL_YM  ? dtIntervalYM
                                                  : dtIntervalDS;
      break;
    }
    default: Unsupported();
  }
  // The slot holds a pointer to the value object. DescribeColumn8 may afterwards put the
  // fractional precision into Length.
  f.Length = 0;
  f.Size = RefSlotSize;
}

// --- Fetch buffer -----------------------------------------------------------------------------

void TOCIRecordSet::FreeFetchBuffer() {
  FFetchBuffer.clear();
  FFetchBuffer.shrink_to_fit();
  FColumns.clear();
  FLongValues.clear();
  FRowSize = 0;
  FDefined = false;
}

// Lays out one row: each value on an 8-byte boundary, followed by its 2-byte indicator. For a
// VARCHAR2(20) and a dtInt32, the text takes bytes 0 to 80 and its indicator 82; the integer takes
// 88 to 91 and its indicator 92. That ends at 94, so FRowSize is 96, and 25 rows take 2400 bytes.
void TOCIRecordSet::AllocFetchBuffer() {
  FreeFetchBuffer();
  int32_t offset = 0;
  for (TFieldDesc* desc : Fields()) {
    // Child fields of objects aren't columns of the select list; their values arrive within the
    // parent's object.
    if (desc->HasParent()) continue;
    auto* field = static_cast<TOCIFieldDesc*>(desc);
    TColumn column;
    column.Field = field;
    TOCIFieldDesc& d = column.Define;
    d.FieldNo = field->FieldNo;
    d.Length = field->Length;
    switch (field->DataType) {
      case dtString:
      case dtExtString:
        d.DataType = dtString;
        // Room for four bytes per character and the terminator: Length 100 takes 401 bytes. The
        // cap keeps the product within the 16-bit Size, where it would otherwise wrap to a small
        // number.
        d.Size = static_cast<uint16_t>(std::min(kBytesPerChar * field->Length + 1, 65535));
        break;
      case dtMemo:
        if (field->SubDataType == 1) {
          d.DataType = dtString;
          d.Size = static_cast<uint16_t>(std::min(kBytesPerChar * field->Length + 1, 65535));
        } else {
          d.DataType = dtMemo;
          column.Long = true;
        }
        break;
      case dtBlob:
        d.DataType = dtBlob;
        column.Long = true;
        break;
      case dtInt32: d.DataType = dtInt32; d.Size = 4; break;
      case dtFloat: d.DataType = dtFloat; d.Size = 8; break;
      case dtDateTime: d.DataType = dtDateTime; d.Size = 7; break;
      case dtVarBytes:
      case dtExtVarBytes:
        d.DataType = dtVarBytes;
        d.Size = static_cast<uint16_t>(field->Length + 2);
        break;
      case dtNumber:
        d.DataType = dtNumber;
        d.Size = OCI_NUMBER_SIZE;
        break;
      default:
        if (!IsValueObjectType(field->DataType)) Unsupported();
        d.DataType = field->DataType;
        d.Size = sizeof(void*);
        column.Handle = true;
        break;
    }
    // LONG columns get an indicator but no room for a value here, as their data goes into the
    // pieces of FLongValues.
    if (!column.Long) {
      offset = Align(offset, 8);
      column.ValueOffset = offset;
      offset += d.Size;
    }
    offset = Align(offset, 2);
    column.IndicatorOffset = offset;
    offset += 2;
    FColumns.push_back(column);
  }
  if (FColumns.empty()) return;
  FRowSize = Align(offset, 8);
  FPiecewise = false;
  if (Command().GetCommandCallStyle() == clOCI7)
    for (const TColumn& column : FColumns) FPiecewise = FPiecewise || column.Long;
  // A LONG under the OCI 7 calls is asked for piece by piece, which works on one row at a time, so
  // a single row of buffer is enough.
  const int rows = FPiecewise ? 1 : std::max(FFetchRows, 1);
  FFetchBuffer.assign(static_cast<size_t>(FRowSize) * static_cast<size_t>(rows), 0);
}

// Gives OCI the addresses of row 0. They stay in use over many fetches, so neither FFetchBuffer
// nor FColumns may be reallocated while FDefined is true. FreeFetchBuffer, which clears both,
// resets that flag too.
void TOCIRecordSet::DefineBlock() {
  TOCICommand& command = Command();
  char* base = FFetchBuffer.data();
  // By reference, because the define call's handle must end up in the stored column:
  // GetPieceBuffer finds a LONG column by it.
  for (TColumn& column : FColumns) {
    if (column.Long && command.GetCommandCallStyle() == clOCI7) {
      // The column's context names it when its pieces are asked for.
      command.DefinePiecewiseField(column.Define, &column, reinterpret_cast<int16_t*>(base + column.IndicatorOffset));
    } else if (column.Long) {
      if (command.GetCommandCallStyle() != clOCI8) Unsupported();
      command.DefineDynamicField(column.Define, this, command.Connection()->GetCharsetId(), &LongPieceCallback);
    } else if (FPiecewise) {
      command.DefineField(column.Define, base + column.ValueOffset,
                          reinterpret_cast<int16_t*>(base + column.IndicatorOffset));
    } else {
      // FRowSize is the step for both values and indicators, so the value of row n lies at base +
      // ValueOffset + n * FRowSize. StoreRow reads it back by the same sum.
      command.DefineArrayField(column.Define, base + column.ValueOffset,
                               reinterpret_cast<int16_t*>(base + column.IndicatorOffset), FRowSize, FRowSize);
    }
    column.Field->DefineHandle = column.Define.DefineHandle;
    if (IsObjectType(column.Field->DataType))
      DefineObjectField(column.Define.DefineHandle, command.Connection()->GetErrorHandle(), column.Field->ObjectType(),
                        reinterpret_cast<void**>(base + column.ValueOffset));
  }
  FDefined = true;
}

sb4 TOCIRecordSet::LongPieceCallback(dvoid* context, OCIDefine* define, ub4 iteration, dvoid** buffer, ub4** length,
                                     ub1* piece, dvoid** indicator, ub2** returnCode) {
  // The context is the record set that DefineBlock passed, as OCI can call only a static function.
  auto* self = static_cast<TOCIRecordSet*>(context);
  if (returnCode) *returnCode = nullptr;
  *piece = OCI_NEXT_PIECE;
  return self->GetPieceBuffer(define, iteration, buffer, length, indicator);
}

// Called by OCI during the fetch whenever a LONG column needs room. It adds a fresh piece to the
// value of that row and column, and hands out the piece with its length and indicator. OCI puts
// the real length in place of the full size, and StoreRow goes by that.
sb4 TOCIRecordSet::GetPieceBuffer(OCIDefine* define, ub4 iteration, dvoid** buffer, ub4** length, dvoid** indicator) {
  size_t index = 0, longIndex = 0, longCount = 0;
  bool found = false;
  for (const TColumn& column : FColumns) {
    if (!column.Long) continue;
    if (column.Define.DefineHandle == define) {
      found = true;
      longIndex = index;
    }
    ++index;
    ++longCount;
  }
  TARNEL_ASSERT(found, "Assertion failure (OraClasses): no field owns the define handle");
  // Values lie row by row: with two LONG columns, the second one of row 3 is at 3 * 2 + 1 = 7.
  // StoreRow computes the same index.
  TLongValue& value = FLongValues.at(static_cast<size_t>(iteration) * longCount + longIndex);
  value.Pieces.emplace_back(kLongPieceSize);
  value.Lengths.push_back(kLongPieceSize);
  *buffer = value.Pieces.back().data();
  *length = &value.Lengths.back();
  *indicator = &value.Indicator;
  return OCI_CONTINUE;
}

// --- Fetching ---------------------------------------------------------------------------------

bool TOCIRecordSet::Fetch(bool backwards) {
  // While the worker fetches, the rows come from it alone.
  if (!tlInFetchWorker && FFetchEvent.Running()) return false;
  TOCICommand& command = Command();
  const int state = command.GetCursorState();
  // Rows come forwards only, from a cursor that is at least bound and not yet read to its end.
  if (backwards || state < csBound || state == csFetched) return false;
  if (DoBeforeFetch()) {
    // DoBeforeFetch cancelled the fetch. A fetch-all under way goes back to plain fetching, and
    // the false result ends the loop in DoFetchAll.
    if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
    return false;
  }
  bool got = false;
  try {
    got = FetchBlock();
  } catch (...) {
    DoAfterFetch();
    throw;
  }
  DoAfterFetch();
  // With everything read, FAutoClose gives the statement up at once. The records stay, and later
  // calls stop at the state test above.
  if (command.GetCursorState() == csFetched && FAutoClose) {
    InternalUnPrepare();
    FPrepared = false;
  }
  return got;
}

// Fetches one block of up to FFetchRows rows. Value objects are made before the call, since OCI
// writes into existing descriptors and instances, and they are staged in FStaged until StoreRow
// moves them into records.
bool TOCIRecordSet::FetchBlock() {
  TOCICommand& command = Command();
  if (FEndOfCursor) return false;
  if (FFetchBuffer.empty() && FRowSize == 0) AllocFetchBuffer();
  if (FColumns.empty()) return false;
  if (!FDefined) DefineBlock();
  if (FPiecewise) return FetchPiecewise();
  // Runs on each way out. Objects still staged are those of null values and of rows that never
  // came, or what a failure left over; moved ones have been set to null in FStaged.
  struct TReleaseStaged {
    TOCIRecordSet* R;
    ~TReleaseStaged() { R->ReleaseStaged(); }
  } releaseStaged{this};
  const size_t columnCount = FColumns.size();
  for (int row = 0; row < std::max(FFetchRows, 1); ++row) {
    char* base = FFetchBuffer.data() + static_cast<size_t>(row) * static_cast<size_t>(FRowSize);
    for (size_t c = 0; c < columnCount; ++c) {
      const TColumn& column = FColumns[c];
      if (!column.Handle) continue;
      if (FStaged.empty()) FStaged.assign(columnCount * static_cast<size_t>(std::max(FFetchRows, 1)), nullptr);
      TSharedObject* object = CreateValueObject(*column.Field);
      FStaged[static_cast<size_t>(row) * columnCount + c] = object;
      void* handle = nullptr;
      // A TOraRef is asked for before TOraObject because reference slots are treated as TOraObject
      // elsewhere, and it must give its ref rather than an instance.
      if (auto* lob = dynamic_cast<TOraLob*>(object))
        handle = lob->GetLocator();
      else if (auto* stamp = dynamic_cast<TOraTimeStamp*>(object))
        handle = stamp->GetOCIDateTime();
      else if (auto* interval = dynamic_cast<TOraInterval*>(object))
        handle = interval->GetOCIInterval();
      else if (auto* ref = dynamic_cast<TOraRef*>(object))
        handle = ref->GetOCIRef();
      else if (auto* value = dynamic_cast<TOraObject*>(object))
        handle = value->GetInstance();
      // The buffer holds the handle itself, not the object. It is written anew for each fetch,
      // because the objects of the last block now belong to records.
      std::memcpy(base + column.ValueOffset, &handle, sizeof handle);
    }
  }
  const int rows = std::max(FFetchRows, 1);
  size_t longCount = 0;
  for (const TColumn& column : FColumns) longCount += column.Long ? 1 : 0;
  FLongValues.clear();
  FLongValues.resize(longCount * static_cast<size_t>(rows));
  const int32_t got = command.Fetch(rows);
  ++FFetchCalls;
  // A short block means the end. 60 rows come as 25, 25 and 10, and the last block sets the flag;
  // 50 rows need a third call that returns 0.
  if (got < rows) FEndOfCursor = true;
  if (got <= 0) return false;
  AddRecords(got);
  // Comes after AddRecords has released its lock, so a woken reader finds the new rows linked.
  if (tlInFetchWorker) FFetchEvent.Pulse();
  return true;
}

// Turns the first count rows of the buffer into records. The lock is held throughout, so readers
// on another thread see either none of the block or the whole of it.
void TOCIRecordSet::AddRecords(int count) {
  std::lock_guard<std::recursive_mutex> linkLock(FLinkLock);
  if (FUniDirectional) {
    // One block of records at a time: the records fetched before are gone.
    while (PItemHeader item = FirstItem()) {
      if (HasComplexFields()) FreeComplexFields(BlockMan().GetRecordData(item), true);
      DeleteItem(item);
    }
    FRecordCount = 0;
  }
  // Rows become records only once all of them are complete; a failure
  // takes back the records of this block.
  std::vector<PItemHeader> added;
  // With the room reserved, push_back can't fail after AppendItem, so each appended item is sure
  // to be on the list that the handler below takes back.
  added.reserve(static_cast<size_t>(count));
  try {
    for (int row = 0; row < count; ++row) {
      PItemHeader item = AppendItem();
      added.push_back(item);
      void* record = BlockMan().GetRecordData(item);
      InitRecord(record);
      // StoreRow needs these objects: it copies a dtNumber into the one in the slot and releases
      // the others when it replaces them.
      if (HasComplexFields()) CreateComplexFields(record, true);
      StoreRow(row, record);
    }
  } catch (...) {
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      if (HasComplexFields()) FreeComplexFields(BlockMan().GetRecordData(*it), true);
      DeleteItem(*it);
    }
    throw;
  }
  // Counting waits until all rows are stored, so a failed block leaves FRecordCount alone. Records
  // that OmitRecord leaves out aren't counted.
  for (PItemHeader item : added)
    if (!OmitRecord(item)) ++FRecordCount;
  FLongValues.clear();
}

// The one-row way for LONG columns under the OCI 7 calls. Each row is fetched, has its pieces
// supplied on request, and becomes a record before the next row overwrites the buffer; this goes
// on for up to FFetchRows rows.
bool TOCIRecordSet::FetchPiecewise() {
  TOCICommand& command = Command();
  size_t longCount = 0;
  for (const TColumn& column : FColumns) longCount += column.Long ? 1 : 0;
  bool got = false;
  for (int row = 0; row < std::max(FFetchRows, 1); ++row) {
    FLongValues.clear();
    FLongValues.resize(longCount);
    sword status = command.FetchPiece(OCI_FETCH_NEXT, 0);
    // This status means that the call wants room for another piece. It is told where to put it and
    // the same fetch is repeated until the row is complete.
    while (status == -3130) {
      void* handle = nullptr;
      uint8_t direction = 0, piece = 0;
      uint32_t iteration = 0, index = 0;
      command.GetPieceInfo(handle, direction, piece, iteration, index);
      size_t longIndex = 0;
      bool found = false;
      for (TColumn& column : FColumns) {
        if (!column.Long) continue;
        // The handle is the column address that DefineBlock gave as context. longIndex counts only
        // the LONG columns passed on the way, to match the layout of FLongValues.
        if (&column == handle) {
          found = true;
          break;
        }
        ++longIndex;
      }
      if (!found) throw Exception("Assertion failure (OraClasses): no field owns the piece");
      TLongValue& value = FLongValues[longIndex];
      value.Pieces.emplace_back(kLongPieceSize);
      value.Lengths.push_back(kLongPieceSize);
      command.SetPieceInfo(handle, OCI_HTYPE_DEFINE, value.Pieces.back().data(), &value.Lengths.back(), piece,
                           &value.Indicator);
      status = command.FetchPiece(OCI_FETCH_NEXT, 0);
    }
    ++FFetchCalls;
    if (status != 0) {
      FEndOfCursor = true;
      break;
    }
    AddRecords(1);
    got = true;
  }
  FLongValues.clear();
  if (got && tlInFetchWorker) FFetchEvent.Pulse();
  return got;
}

// Copies one buffered row into a record that already has its value objects. An indicator of -1 is
// a null value, and then the buffer's contents aren't looked at.
void TOCIRecordSet::StoreRow(int row, void* record) {
  const char* base = FFetchBuffer.data() + static_cast<size_t>(row) * static_cast<size_t>(FRowSize);
  size_t longCount = 0;
  for (const TColumn& column : FColumns) longCount += column.Long ? 1 : 0;
  size_t longIndex = 0;
  for (const TColumn& column : FColumns) {
    const int fieldNo = column.Field->FieldNo;
    if (column.Long) {
      // longIndex moves on here, before the null test, so a null LONG doesn't shift the columns
      // after it.
      TLongValue& value = FLongValues[static_cast<size_t>(row) * longCount + longIndex++];
      if (value.Indicator == -1) {
        SetNull(fieldNo, record, true);
        continue;
      }
      uint32_t position = 0;
      for (size_t i = 0; i < value.Pieces.size(); ++i) {
        // The pieces are joined at rising positions: 150000 bytes come as 65536, 65536 and 18928,
        // written at 0, 65536 and 131072. A value without any bytes becomes null.
        const ub4 length = std::min(value.Lengths[i], kLongPieceSize);
        if (length == 0) continue;
        WriteBlob(fieldNo, record, value.Pieces[i].data(), length, position);
        position += length;
      }
      SetNull(fieldNo, record, position == 0);
      continue;
    }
    sb2 indicator;
    std::memcpy(&indicator, base + column.IndicatorOffset, sizeof indicator);
    if (indicator == -1) {
      SetNull(fieldNo, record, true);
      continue;
    }
    const char* value = base + column.ValueOffset;
    if (column.Handle) {
      // The row's value object replaces the one the record was made with.
      const size_t c = static_cast<size_t>(&column - FColumns.data());
      // The same row and column index as in FetchBlock; it counts all columns, not just those with
      // handles.
      TSharedObject*& staged = FStaged[static_cast<size_t>(row) * FColumns.size() + c];
      char* slot = Slot(column.Field, record);
      ReleaseShared(LoadSlot<TSharedObject*>(slot));
      StoreSlot<TSharedObject*>(slot, staged);
      TSharedObject* object = staged;
      // Ownership has passed to the record. Without this, ReleaseStaged would release an object
      // that the record still uses.
      staged = nullptr;
      // Must follow the slot's change, because SetNull also marks the object it finds in the slot.
      SetNull(fieldNo, record, false);
      if (auto* lob = dynamic_cast<TOraLob*>(object)) {
        if (auto* file = dynamic_cast<TOraFile*>(lob)) {
          // A LOB is read right away only if it is cached and reading isn't deferred. Otherwise it
          // is marked to be read on demand, and a file is left alone; a file that doesn't exist
          // isn't read at all.
          if (CacheLobsOf(Command()) && !FDeferredLobRead && file->Exists()) file->Refresh();
        } else if (CacheLobsOf(Command()) && !FDeferredLobRead) {
          lob->ReadLob();
        } else {
          lob->SetNeedReadLob(true);
        }
      }
      continue;
    }
    switch (column.Field->DataType) {
      case dtString:
      case dtExtString: {
        // CHAR values come padded with blanks to their declared length; with TrimFixedChar "AB   "
        // is stored as "AB". Varying strings keep their trailing blanks.
        if (column.Field->Fixed && TrimFixedChar) {
          std::string text(value);
          while (!text.empty() && text.back() == ' ') text.pop_back();
          PutField(fieldNo, record, text.c_str());
        } else {
          PutField(fieldNo, record, value);
        }
        break;
      }
      case dtMemo: {
        // A long string fetched inline, not a LONG: it ends at its terminator and goes into the
        // blob in one write. An empty one is null.
        const size_t length = std::strlen(value);
        if (length) WriteBlob(fieldNo, record, value, static_cast<uint32_t>(length), 0);
        SetNull(fieldNo, record, length == 0);
        break;
      }
      case dtDateTime: {
        double native = 0;
        DateTimeToNative(OracleDateToDateTime(reinterpret_cast<const uint8_t*>(value)), &native, dtkMilliseconds);
        PutField(fieldNo, record, &native);
        break;
      }
      case dtInt32:
      case dtFloat:
        // Oracle gives the value at the column's scale already: it goes
        // into the slot as it stands, without rounding it again.
        std::memcpy(Slot(column.Field, record), value, column.Field->DataType == dtInt32 ? 4 : 8);
        SetNull(fieldNo, record, false);
        break;
      case dtNumber: {
        auto* number = LoadSlot<TOraNumber*>(Slot(column.Field, record));
        // A dtNumber column has no handle in the buffer, so its bytes are copied into the object
        // that CreateComplexFields made for this record.
        std::memcpy(number->GetOCINumberAddress(), value, OCI_NUMBER_SIZE);
        SetNull(fieldNo, record, false);
        break;
      }
      default: PutField(fieldNo, record, value); break;
    }
  }
}

void TOCIRecordSet::ReleaseStaged() {
  for (TSharedObject*& object : FStaged) {
    ReleaseShared(object);
    object = nullptr;
  }
}

// --- Value objects ----------------------------------------------------------------------------

TSharedObject* TOCIRecordSet::CreateValueObject(const TFieldDesc& field) {
  TOCIConnection& connection = *Command().Connection();
  const uint16_t t = field.DataType;
  if (IsLobType(t)) {
    TOraLob* lob = t == dtBFILE || t == dtCFILE ? new TOraFile(connection.GetServiceContext())
                                                : new TOraLob(connection.GetServiceContext());
    try {
      lob->AllocLob();
      lob->SetCached(CacheLobsOf(Command()));
    } catch (...) {
      ReleaseShared(lob);
      throw;
    }
    return lob;
  }
  if (IsTimeStampType(t)) {
    auto* stamp = new TOraTimeStamp(t);
    // Length holds the fractional precision for these types, as set by DescribeColumn8.
    stamp->SetPrecision(static_cast<uint8_t>(field.Length));
    try {
      stamp->AllocDescriptor();
    } catch (...) {
      ReleaseShared(stamp);
      throw;
    }
    return stamp;
  }
  if (IsIntervalType(t)) {
    auto* interval = new TOraInterval(t);
    try {
      interval->AllocDescriptor();
    } catch (...) {
      ReleaseShared(interval);
      throw;
    }
    return interval;
  }
  if (t == dtNumber) return new TOraNumber();
  if (IsObjectType(t)) return NewObjectValue(t, field.ObjectType(), connection.GetServiceContext());
  return nullptr;
}

TDataTypeSet TOCIRecordSet::GetBlobFieldTypes() {
  TDataTypeSet set = TCRRecordSet::GetBlobFieldTypes();
  set.set(dtBLOB).set(dtCLOB).set(dtBFILE).set(dtCFILE);
  return set;
}

// Record sets with any of these types answer HasComplexFields, on which AddRecords depends to
// create and free the objects. dtNumber is in the set although it is fetched by value.
TDataTypeSet TOCIRecordSet::GetComplexFieldTypes() {
  TDataTypeSet set = TCRRecordSet::GetComplexFieldTypes();
  set.set(dtBLOB).set(dtCLOB).set(dtBFILE).set(dtCFILE);
  set.set(dtTimeStamp).set(dtTimeStampTZ).set(dtTimeStampLTZ).set(dtIntervalYM).set(dtIntervalDS).set(dtNumber);
  set.set(dtObject).set(dtArray).set(dtTable).set(dtXML).set(dtReference);
  return set;
}

void TOCIRecordSet::CreateComplexFields(void* recBuf, bool withBlob) {
  TCRRecordSet::CreateComplexFields(recBuf, withBlob);
  const TDataTypeSet blobs = GetBlobFieldTypes();
  for (TFieldDesc* desc : Fields()) {
    if (desc->HasParent() || !IsValueObjectType(desc->DataType)) continue;
    // Without withBlob the LOB slots are left untouched. FreeComplexFields skips the same ones, so
    // the two must be called with the same choice.
    if (!withBlob && blobs[desc->DataType]) continue;
    StoreSlot<TSharedObject*>(Slot(desc, recBuf), CreateValueObject(*desc));
  }
}

// Releases the record's reference to each object, which goes away once nobody else holds it. The
// base class frees its own kinds last, the reverse of the order in which they were made.
void TOCIRecordSet::FreeComplexFields(void* recBuf, bool withBlob) {
  const TDataTypeSet blobs = GetBlobFieldTypes();
  for (TFieldDesc* desc : Fields()) {
    if (desc->HasParent() || !IsValueObjectType(desc->DataType)) continue;
    if (!withBlob && blobs[desc->DataType]) continue;
    ReleaseShared(LoadSlot<TSharedObject*>(Slot(desc, recBuf)));
  }
  TCRRecordSet::FreeComplexFields(recBuf, withBlob);
}

// Copies contents from object to object, not pointers, so the two records can change
// independently. The destination must have its objects already; where either slot is empty nothing
// is copied.
void TOCIRecordSet::CopyComplexFields(void* source, void* dest, bool withBlob) {
  TCRRecordSet::CopyComplexFields(source, dest, withBlob);
  for (TFieldDesc* desc : Fields()) {
    if (desc->HasParent()) continue;
    const char* from = Slot(desc, source);
    char* to = Slot(desc, dest);
    if (IsTimeStampType(desc->DataType)) {
      auto* src = LoadSlot<TOraTimeStamp*>(from);
      auto* dst = LoadSlot<TOraTimeStamp*>(to);
      if (src && dst) src->AssignTo(*dst);
    } else if (IsIntervalType(desc->DataType)) {
      auto* src = LoadSlot<TOraInterval*>(from);
      auto* dst = LoadSlot<TOraInterval*>(to);
      if (src && dst) src->AssignTo(*dst);
    } else if (desc->DataType == dtNumber) {
      auto* src = LoadSlot<TOraNumber*>(from);
      auto* dst = LoadSlot<TOraNumber*>(to);
      if (src && dst) src->AssignTo(*dst);
    } else if (IsObjectType(desc->DataType)) {
      auto* src = LoadSlot<TOraObject*>(from);
      auto* dst = LoadSlot<TOraObject*>(to);
      if (src && dst && src != dst) dst->AssignObject(src);
    }
  }
}

bool TOCIRecordSet::GetNull(int fieldNo, void* recBuf) {
  TFieldDesc* desc = Fields().Items(fieldNo - 1);
  if (!desc->HasParent() && IsObjectType(desc->DataType)) {
    auto* object = LoadSlot<TOraObject*>(Slot(desc, recBuf));
    // An object with an instance knows itself whether it is null, and that answer goes before the
    // record's own flag.
    if (object && object->GetInstance()) return object->GetIsNull();
  }
  return TCRRecordSet::GetNull(fieldNo, recBuf);
}

// Keeps two marks in step: the record's null flag, set by the base class, and the flag inside the
// value object. An object type without an instance gets only the first.
void TOCIRecordSet::SetNull(int fieldNo, void* recBuf, bool value) {
  TCRRecordSet::SetNull(fieldNo, recBuf, value);
  TFieldDesc* desc = Fields().Items(fieldNo - 1);
  if (desc->HasParent()) return;
  auto* object = LoadSlot<TSharedObject*>(Slot(desc, recBuf));
  if (!object) return;
  if (IsTimeStampType(desc->DataType))
    static_cast<TOraTimeStamp*>(object)->SetIsNull(value);
  else if (IsIntervalType(desc->DataType))
    static_cast<TOraInterval*>(object)->SetIsNull(value);
  else if (desc->DataType == dtNumber)
    static_cast<TOraNumber*>(object)->SetIsNull(value);
  else if (IsObjectType(desc->DataType) && static_cast<TOraObject*>(object)->GetInstance())
    static_cast<TOraObject*>(object)->SetIsNull(value);
}

// Time stamps come out as dates, intervals, numbers and CLOBs as text. Text keeps the digits of a
// dtNumber that a double would lose. Null fields and empty slots both give Null.
Variant TOCIRecordSet::GetFieldAsVariant(int fieldNo, void* recBuf) {
  TFieldDesc* desc = Fields().Items(fieldNo - 1);
  if (desc->HasParent() || !IsValueObjectType(desc->DataType)) return TCRRecordSet::GetFieldAsVariant(fieldNo, recBuf);
  if (GetNull(fieldNo, recBuf)) return Null();
  TSharedObject* object = LoadSlot<TSharedObject*>(Slot(desc, recBuf));
  if (!object) return Null();
  switch (desc->DataType) {
    case dtCLOB: return static_cast<TOraLob*>(object)->GetAsString();
    case dtTimeStamp:
    case dtTimeStampTZ:
    case dtTimeStampLTZ: return VarFromDateTime(static_cast<TOraTimeStamp*>(object)->GetAsDateTime());
    case dtIntervalYM:
    case dtIntervalDS: return static_cast<TOraInterval*>(object)->GetAsString();
    case dtNumber: return static_cast<TOraNumber*>(object)->GetAsString();
    default: return TCRRecordSet::GetFieldAsVariant(fieldNo, recBuf);
  }
}

void TOCIRecordSet::FetchAll() {
  TOCICommand& command = Command();
  const int state = command.GetCursorState();
  // Nothing to do without an active cursor, when a fetch-all is under way or the rows are read
  // already.
  if (state == csInactive || state >= csFetchingAll || FFetchEvent.Running()) return;
  if (command.GetNonBlocking()) {
    if (!command.Connection() || !command.Connection()->GetThreadSafety())
      throw Exception("Session must be Thread Safety");
    // State and signal are set before the worker starts, so a reader that comes right after this
    // call waits for rows instead of taking the present end for the last one.
    command.SetCursorState(csFetchingAll);
    FFetchEvent.Reset();
    try {
      FFetchWorker = command.Connection()->Workers().StartWorker(
          [this](std::exception_ptr error) { EndFetchAll(error); }, [this] { BackgroundFetchAll(); }, this);
    } catch (...) {
      // No worker came to life, so the signal is ended here; otherwise readers would wait for rows
      // that nobody fetches.
      FFetchEvent.Set();
      command.SetCursorState(csFetching);
      throw;
    }
    return;
  }
  command.SetCursorState(csFetchingAll);
  DoFetchAll();
}

void TOCIRecordSet::DoFetchAll() {
  TOCICommand& command = Command();
  try {
    while (Fetch(false)) {
    }
  } catch (...) {
    // The statement stays open and the records fetched so far stay usable;
    // the next fetch reads on.
    if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
    throw;
  }
  // The state is put back only if the loop didn't change it, so a cursor that reached csFetched
  // keeps that state.
  if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
}

// Body of the worker thread. tlInFetchWorker lets this thread's Fetch pass the test that turns
// other threads away while the signal is running.
void TOCIRecordSet::BackgroundFetchAll() {
  tlInFetchWorker = true;
  struct TEnd {
    TOCIRecordSet* R;
    // Runs on a failure too, so waiting readers are always let go. The thread's flag is cleared as
    // well, in case the thread goes on to other work.
    ~TEnd() {
      tlInFetchWorker = false;
      R->FFetchEvent.Set();
    }
  } end{this};
  FFetchEvent.Pulse();
  DoFetchAll();
}

// Completion of the background fetch-all. It drops the worker without breaking it, reports success
// or failure, and offers an Oracle error to the connection's handler.
void TOCIRecordSet::EndFetchAll(std::exception_ptr error) {
  if (FFetchWorker) {
    TOCIWorkers::StopWorker(FFetchWorker, false);
    FFetchWorker.reset();
  }
  DoAfterFetchAll(!error);
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (EOraError& e) {
      bool fail = true;
      // The handler may clear fail to show that it has dealt with the error, and Abort is called
      // then. An exception thrown from here isn't caught by the catch below, which covers only the
      // try block.
      Command().Connection()->DoError(e, fail);
      if (!fail) Abort();
    } catch (...) {
      // Other failures go on to the application's handler unchanged.
    }
  }
}

void TOCIRecordSet::StopFetch() {
  // With no worker there is nothing to stop, so closing and destroying can call this at any time.
  if (!FFetchWorker) return;
  TOCIConnection* connection = Command().Connection();
  // The running fetch is broken and the worker joined; its completion is
  // never delivered.
  TOCIWorkers::StopWorker(FFetchWorker, true, [connection] {
    if (connection) connection->Break();
  });
  FFetchWorker.reset();
  // Lets go of readers that still wait, now that no more rows will come. The state below returns
  // to csFetching if the worker was cut off in the middle.
  FFetchEvent.Set();
  TOCICommand& command = Command();
  if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
}

void TOCIRecordSet::WaitForFetch() {
  while (FFetchEvent.Running()) FFetchEvent.WaitForChange(FFetchEvent.Generation());
}

// Answers false as soon as a next record exists. At the last record so far it waits while the
// worker runs, since only the end of the fetch tells whether more rows follow.
bool TOCIRecordSet::GetEOF() {
  // Asked from inside a locked operation, the answer cannot wait: the
  // worker needs the lock to add rows.
  if (FReadDepth > 0) return TCRRecordSet::GetEOF();
  for (;;) {
    // Read before the rows are looked at, so a block added in between ends the wait at once. The
    // inner braces release the lock before waiting.
    const uint64_t seen = FFetchEvent.Generation();
    {
      TReadLock lock(*this);
      PItemHeader current = CurrentItem();
      const bool atEnd = !current || !BlockMan().Next(current);
      if (!atEnd || !FFetchEvent.Running()) return TCRRecordSet::GetEOF();
    }
    FFetchEvent.WaitForChange(seen);
  }
}

int32_t TOCIRecordSet::GetRecordCount() {
  // Held so that the worker can't add a block while the base class reads the list; the short
  // methods below take the lock for the same reason.
  TReadLock lock(*this);
  return TCRRecordSet::GetRecordCount();
}

void TOCIRecordSet::SetToBegin() {
  TReadLock lock(*this);
  TCRRecordSet::SetToBegin();
}

void TOCIRecordSet::GetRecord(void* recBuf) {
  TReadLock lock(*this);
  TCRRecordSet::GetRecord(recBuf);
}

void TOCIRecordSet::GetNextRecord(void* recBuf) {
  for (;;) {
    // Taken before the step, as in GetEOF, so rows added after a step that found none are noticed
    // and the step is tried again without waiting.
    const uint64_t seen = FFetchEvent.Generation();
    {
      TReadLock lock(*this);
      // Null if there is no current record yet; the way back is then to the beginning instead of
      // to an item.
      PItemHeader before = CurrentItem();
      TCRRecordSet::GetNextRecord(recBuf);
      // At the end of the rows fetched so far while the worker still adds
      // rows, the step goes back to where it started, waits for the next
      // block and tries again.
      if (!TCRRecordSet::GetEOF() || !FFetchEvent.Running()) return;
      if (before) SetCurrentItem(before);
      else TCRRecordSet::SetToBegin();
    }
    FFetchEvent.WaitForChange(seen);
  }
}

void TOCIRecordSet::GetPriorRecord(void* recBuf) {
  TReadLock lock(*this);
  TCRRecordSet::GetPriorRecord(recBuf);
}

void TOCIRecordSet::PutRecord(void* recBuf) {
  TReadLock lock(*this);
  TCRRecordSet::PutRecord(recBuf);
}

void TOCIRecordSet::AppendRecord(void* recBuf) {
  TReadLock lock(*this);
  TCRRecordSet::AppendRecord(recBuf);
}

void TOCIRecordSet::InsertRecord(void* recBuf) {
  TReadLock lock(*this);
  TCRRecordSet::InsertRecord(recBuf);
}

void TOCIRecordSet::DeleteRecord() {
  TReadLock lock(*this);
  TCRRecordSet::DeleteRecord();
}

void TOCIRecordSet::SetToEnd() {
  // Waits before taking the lock, which the worker needs to add its remaining rows; the other
  // order would leave both waiting for each other.
  WaitForFetch();
  TReadLock lock(*this);
  const int state = Command().GetCursorState();
  // Rows may still be on the server: for a blocking command they are all fetched here first, so
  // the end reached below is the end of the result.
  if (state >= csBound && state < csFetchingAll) FetchAll();
  TCRRecordSet::SetToEnd();
}
