// The OCI record set: describe, block and row-by-row fetch, LONG pieces,
// value objects, scrollable cursors, and the background execute and
// fetch-all.
#include "oracle/recordset/ocirecordset.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <deque>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "oracle/connection/ociconnection.h"
#include "oracle/connection/ociworker.h"
#include "oracle/connection/oracursor.h"
#include "oracle/connection/oraparamdesc.h"
#include "oracle/client/oraerror.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oraobjects.h"
#include "oracle/values/oranumber.h"
#include "oracle/values/oratimestamp.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

IMPLEMENT_CLASS(TOCIRecordSet)

namespace {

// Rows of a fetched block made records in one pass: their records and
// fetch buffer rows stay in the first-level cache while each column's
// values are stored.
constexpr int kRowsPerPass = 64;

// Bytes a LONG piece takes.
constexpr ub4 kLongPieceSize = 64 * 1024;
// UTF-8 takes up to four bytes per character.
constexpr int kBytesPerChar = 4;

[[noreturn]] void Unsupported() { throw Exception("Data type is not supported."); }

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
  std::string format = UpperCase(formatText);
  int length = static_cast<int>(format.size());
  if (format.find("MONTH") != std::string::npos) length += 7;
  if (format.find("DAY") != std::string::npos) length += 9;
  if (timeStamp && format.find("SSXFF") != std::string::npos) length += 4;
  return length;
}

// A DATE the platform's date-time cannot hold (a year before 1, or bytes
// no date has) is kept in its slot as a quiet NaN carrying the DATE's
// bytes: the row stays readable, and only reading that value fails,
// naming the date. Bit 50 tells it from any NaN arithmetic could make.
constexpr uint64_t kUnreadableDateTag = 0x7FFC000000000000ull;
constexpr uint64_t kUnreadableDateMask = 0xFFFC000000000000ull;

double UnreadableDate(const uint8_t* d) {
  uint64_t bits = kUnreadableDateTag;
  for (int i = 0; i < 4; ++i) bits |= uint64_t(d[i]) << (8 * i);
  // The time bytes of any date are below 64.
  for (int i = 0; i < 3; ++i) bits |= uint64_t(std::min<uint8_t>(d[4 + i], 63)) << (32 + 6 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The text of a DATE kept by UnreadableDate; empty for any other value.
std::string UnreadableDateText(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & kUnreadableDateMask) != kUnreadableDateTag) return {};
  auto byte = [bits](int shift, int width) { return static_cast<int>((bits >> shift) & ((1u << width) - 1)); };
  const int year = (byte(0, 8) - 100) * 100 + (byte(8, 8) - 100);
  char text[48];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02d %02d:%02d:%02d", year < 0 ? "-" : "", year < 0 ? -year : year,
                byte(16, 8), byte(24, 8), byte(32, 6) - 1, byte(38, 6) - 1, byte(44, 6) - 1);
  return text;
}

// The month of a DATE's first four bytes in `month`: its length and the
// day count of its first day. False for a year or month no date has.
bool MonthStartOf(const uint8_t* d, TOCIRecordSet::TMonthStart& month) {
  const int year = (d[0] - 100) * 100 + (d[1] - 100);
  const int m = d[2];
  if (year < 1 || year > 9999 || m < 1 || m > 12) return false;
  static constexpr uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // Days of the proleptic Gregorian calendar from 1899-12-30, the zero of
  // a date-time: March-based years put the leap day at a year's end.
  const int y = year - (m <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  month.Key = uint32_t(d[0]) << 16 | uint32_t(d[1]) << 8 | uint32_t(m);
  month.MonthDays = kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0);
  month.Days = int64_t(era) * 146097 + dayOfEra - 693899;
  return true;
}

// The 7-byte Oracle DATE form as the date-time a record slot holds, the
// value the store's own conversion from milliseconds gives, worked out in
// whole numbers without the platform's calendar calls (a fetch makes one a
// row and column). `month` keeps the last month seen for the next call.
TDateTime OracleDateToDateTime(const uint8_t* d, TOCIRecordSet::TMonthStart& month) {
  const uint32_t key = uint32_t(d[0]) << 16 | uint32_t(d[1]) << 8 | uint32_t(d[2]);
  if (key != month.Key && !MonthStartOf(d, month)) return UnreadableDate(d);
  const int day = d[3];
  if (day < 1 || day > month.MonthDays) return UnreadableDate(d);
  if (d[4] < 1 || d[4] > 24 || d[5] < 1 || d[5] > 60 || d[6] < 1 || d[6] > 60) return UnreadableDate(d);
  const int64_t days = month.Days + day - 1;
  const int64_t time = ((int64_t(d[4] - 1) * 60 + (d[5] - 1)) * 60 + (d[6] - 1)) * 1000;
  // Midnight is the day count itself, which the division below gives
  // exactly: most DATE values hold no time, and a division is slow.
  if (time == 0) return static_cast<double>(days);
  int64_t msecs = days * MSecsPerDay;
  msecs = msecs >= 0 ? msecs + time : msecs - time;
  return static_cast<double>(msecs) / MSecsPerDay;
}

int32_t Align(int32_t offset, int32_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

// The length of a zero-terminated text in a fetch buffer entry, read a
// word at a time: entries start 8-aligned and take whole words, so the
// aligned words up to the terminator stay within the entry.
size_t EntryTextLength(const char* text) {
  constexpr uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  for (size_t at = 0;; at += 8) {
    uint64_t word;
    std::memcpy(&word, text + at, 8);
    const uint64_t zero = (word - kLow) & ~word & kHigh;
    if (zero) return at + static_cast<size_t>(std::countr_zero(zero) >> 3);
  }
}

} // namespace

// --- Fetch signal -----------------------------------------------------------------------------

void TFetchSignal::Reset() {
  std::lock_guard<std::mutex> lock(FMutex);
  FRunning = true;
  ++FGeneration;
}

void TFetchSignal::Pulse() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    ++FGeneration;
  }
  FChanged.notify_all();
}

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
    ApplicationHandleException(this);
  }
}

void TOCIRecordSet::CreateCommand() { SetCommand(new TOCICommand); }

bool TOCIRecordSet::SetProp(int prop, const Variant& value) {
  switch (prop) {
    case prAutoClose: FAutoClose = value.AsBoolean(); return true;
    case prDeferredLobRead: FDeferredLobRead = value.AsBoolean(); return true;
    case prFetchRows:
      if (value.AsInteger() != FFetchRows) {
        FreeFetchBuffer();
        FFetchBuffer.shrink_to_fit();
      }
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
  if (Command().IsOwnCursor()) Command().Prepare();
  FindResultCursor();
  FCommandType = DetectCommandType();
}

void TOCIRecordSet::InternalUnPrepare() {
  TOCICommand& command = Command();
  ReleaseResultCursor();
  if (command.GetCursorState() != csInactive) command.UnPrepare();
  FCommandType = ckNone;
}

void TOCIRecordSet::FindResultCursor() {
  TOCICommand& command = Command();
  FResultCursor = command.GetCursor();
  if (!command.IsOwnCursor() || command.GetStatementKind() != skPlSql) return;
  FResultCursor = nullptr;
  for (int i = 0; i < command.Params().Count(); ++i) {
    auto* param = static_cast<TOraParamDesc*>(command.Params().Items(i));
    if (param->GetDataType() == dtCursor) {
      FResultCursor = param->GetCursor();
      return;
    }
  }
}

uint8_t TOCIRecordSet::DetectCommandType() {
  TOCICommand& command = Command();
  if (command.IsOwnCursor() && command.GetStatementKind() == skPlSql && FResultCursor) return ckQuery;
  return command.ReturnsRows() ? ckQuery : ckExecuted;
}

void TOCIRecordSet::ReleaseResultCursor() {
  TOCICommand& command = Command();
  if (command.IsOwnCursor()) return;
  // The cursor's statement is released (its handle goes with its last
  // holder); the command is on its own statement again whatever happens.
  struct TBack {
    TOCICommand& C;
    ~TBack() { C.SetCursor(nullptr); }
  } back{command};
  if (command.GetCursorState() != csInactive) command.UnPrepare();
}

void TOCIRecordSet::ExecCommand() {
  TOCICommand& command = Command();
  const bool prepareHere = FCommandType != ckQuery && !Prepared() && !command.GetPrepared();
  if (prepareHere) command.Prepare();
  try {
    TCRRecordSet::ExecCommand();
    FindResultCursor();
    FCommandType = DetectCommandType();
  } catch (...) {
    if (prepareHere && FCommandType != ckQuery && !command.GetNonBlocking()) command.UnPrepare();
    throw;
  }
  if (prepareHere && FCommandType != ckQuery && !command.GetNonBlocking()) command.UnPrepare();
}

void TOCIRecordSet::ExecuteAndFetch() {
  TOCICommand& command = Command();
  command.SetExecuting(true);
  if (!command.GetNonBlocking()) {
    try {
      ExecFetch(false);
    } catch (...) {
      EndExecFetch(std::current_exception(), false);
      throw;
    }
    EndExecFetch(nullptr, false);
    return;
  }
  try {
    if (!command.Connection() || !command.Connection()->GetThreadSafety())
      throw Exception("Session must be Thread Safety");
    // The dataset makes its fields as soon as the open returns: they are
    // described here, before the worker starts.
    if (GetFieldCount() == 0) {
      InitFields();
      FCommandType = DetectCommandType();
    }
    FFetchEvent.Reset();
    try {
      FFetchThread = command.Connection()->Workers().StartWorker(
          [this](std::exception_ptr error) { EndExecFetch(error, true); }, [this] { ExecFetch(true); }, this);
    } catch (...) {
      FFetchEvent.Set();
      throw;
    }
  } catch (...) {
    command.SetExecuting(false);
    DoAfterExecute(false);
    throw;
  }
}

void TOCIRecordSet::ExecFetch(bool background) {
  TOCICommand& command = Command();
  struct TEnd {
    TOCIRecordSet* R;
    bool Background;
    ~TEnd() {
      if (!Background) return;
      tlInFetchWorker = false;
      R->FFetchEvent.Set();
    }
  } end{this, background};
  if (background) {
    tlInFetchWorker = true;
    FFetchEvent.Pulse();
  }
  const uint8_t kind = FCommandType;
  if (command.IsOwnCursor() && command.GetCursorState() != csExecuted) {
    if (!command.GetPrepared()) InternalPrepare();
    if (background)
      command.ExecuteOnThisThread(1);
    else
      command.Execute(1);
  }
  FindResultCursor();
  FCommandType = DetectCommandType();
  if (FCommandType != ckQuery) throw Exception("SQL statement doesn't return rows");
  if (kind != ckQuery || GetFieldCount() == 0) InitFields();
  // The rows are read from the block's cursor.
  if (FResultCursor && command.GetCursor() != FResultCursor) command.SetCursor(FResultCursor);
  if (CanFetchBack() && (!OCIClient().HasLevel(clOCI9) || command.GetCommandCallStyle() != clOCI8))
    throw Exception("Need Oracle 9 Call Interface");
  FEndOfCursor = false;
  FFetchCalls = 0;
  FFirstRowNo = FLastRowNo = FTotalRows = 0;
  FFetchedBackwards = false;
  FreeFetchBuffer();
  // The first block: on the worker always, here unless everything is
  // fetched at once.
  if (background || !FFetchAll) Fetch(false);
}

void TOCIRecordSet::EndExecFetch(std::exception_ptr error, bool background) {
  TOCICommand& command = Command();
  if (FFetchThread) {
    // The worker has ended: this is its completion.
    TOCIWorkers::StopWorker(FFetchThread, false);
    FFetchThread.reset();
  }
  struct TClear {
    TOCICommand& C;
    ~TClear() { C.SetExecuting(false); }
  } clear{command};
  if (!error && FFetchAll) {
    try {
      FetchAll();
    } catch (...) {
      error = std::current_exception();
      if (!background) {
        DoAfterExecute(false);
        throw;
      }
    }
  }
  DoAfterExecute(!error);
  if (background && error) command.Connection()->OfferBackgroundError(error);
}

void TOCIRecordSet::InternalClose() {
  StopFetch();
  TOCICommand& command = Command();
  ReleaseResultCursor();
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

void TOCIRecordSet::InternalInitFields() {
  TOCICommand& command = Command();
  const int stateBefore = command.GetCursorState();
  TOraCursor* const cursorBefore = command.GetCursor();
  const bool ownBefore = command.IsOwnCursor();
  const bool wasActive = stateBefore != csInactive;
  // Put the command back as it was: on the cursor it was on, in its state;
  // a statement prepared only for this describe is released again.
  auto restore = [&] {
    if (!ownBefore || wasActive) {
      if (command.GetCursor() != cursorBefore) command.SetCursor(cursorBefore);
      if (command.GetCursorState() != stateBefore) command.SetCursorState(stateBefore);
    } else {
      if (!command.IsOwnCursor()) command.SetCursor(nullptr);
      command.UnPrepare();
    }
  };
  try {
    bool describe = false;
    if (ownBefore) {
      if (!wasActive) command.Prepare();
      FindResultCursor();
      if (command.GetStatementKind() == skPlSql && FResultCursor) {
        // A block's cursor has columns only once the block has opened it.
        if (command.GetCursorState() < csExecuted) {
          if (command.GetNonBlocking())
            command.ExecuteOnThisThread(1);
          else
            command.Execute(1);
        }
        command.SetCursor(FResultCursor);
        describe = true;
      } else {
        describe = command.ReturnsRows();
      }
    } else {
      FindResultCursor();
      if (command.GetCursorState() < csExecuted) throw Exception("Cursor must be opened");
      describe = true;
    }
    if (describe) {
      TOCIConnection& connection = *command.Connection();
      connection.Lock();
      struct TUnlock {
        TOCIConnection& C;
        ~TUnlock() { C.Unlock(); }
      } unlock{connection};
      if (command.GetCommandCallStyle() == clOCI7) {
        bool done = false;
        for (ub4 position = 1; !done; ++position) DescribeColumn7(position, done);
      } else {
        OCIStmt* stmt = command.GetCursor()->GetStatementHandle();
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
    try {
      restore();
    } catch (...) {
      // The describe's own failure is the one to report.
    }
    throw;
  }
  restore();
}

void TOCIRecordSet::DescribeColumn8(TOCIConnection& connection, OCIStmt* stmt, ub4 position) {
  OCIError* error = connection.GetErrorHandle();
  dvoid* param = nullptr;
  CheckDescribeStatus(OCI.OCIParamGet(stmt, OCI_HTYPE_STMT, error, &param, position));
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
  auto field = std::make_unique<TOCIFieldDesc>();
  field->Name = std::string(reinterpret_cast<const char*>(name), nameLength);
  field->ActualName = field->Name;
  field->FieldNo = static_cast<uint16_t>(Fields().Count() + 1);
  if (type == SQLT_NTY || type == SQLT_REF || type == kRefColumnType)
    DescribeObjectField(*field, static_cast<OCIParam*>(param), connection.GetServiceContext(), error);
  else
    SetFieldType(*field, type, size, precision, scale < 0 ? -scale : scale);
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
  if (result == -303 || (result != 0 && Command().GetCursorDataArea()->rc == 1007)) {
    done = true;
    return;
  }
  if (result != 0) Command().Connection()->RaiseStatusError(clOCI7, result, true);
  auto field = std::make_unique<TOCIFieldDesc>();
  field->Name = std::string(reinterpret_cast<const char*>(name), static_cast<size_t>(std::max<sb4>(nameLength, 0)));
  field->ActualName = field->Name;
  field->FieldNo = static_cast<uint16_t>(Fields().Count() + 1);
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
      const int digits = precision <= 0 ? 38 : precision;
      Variant numbersAsString = false;
      Command().GetProp(prNumbersAsString, numbersAsString);
      if (fieldsAsString || numbersAsString.AsBoolean()) {
        f.DataType = dtString;
        f.SubDataType = 115;
        f.Length = static_cast<uint16_t>(digits);
        f.Size = static_cast<uint16_t>(precision <= 0 ? 46 : digits + 3);
        return;
      }
      f.Length = static_cast<uint16_t>(precision);
      f.Scale = static_cast<uint16_t>(scale);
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
      f.Length = static_cast<uint16_t>(f.SubDataType == 114 ? (dataSize * 134 + 99) / 100 : 18);
      f.Size = static_cast<uint16_t>(f.Length + 1);
      return;
    case SQLT_DAT:
      if (fieldsAsString) {
        const int length = FormatLength(connection.NlsValue(TOCIConnection::NlsDateFormat), false);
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
        int length;
        if (oraType == SQLT_INTERVAL_YM)
          length = precision + 4;
        else if (oraType == SQLT_INTERVAL_DS)
          length = precision + scale + 11;
        else
          length = FormatLength(connection.NlsValue(oraType == SQLT_TIMESTAMP_TZ ? TOCIConnection::NlsTimeStampTZFormat
                                                                                 : TOCIConnection::NlsTimeStampFormat),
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
  f.Length = 0;
  f.Size = RefSlotSize;
}

// --- Fetch buffer -----------------------------------------------------------------------------

void TOCIRecordSet::FreeFetchBuffer() {
  // The memory stays for the next open of the same statement: a block of
  // wide text columns is hundreds of kilobytes (four bytes a character),
  // and giving it back and taking it again costs a query that is closed
  // and opened for each of many keys more than its own round trip (fresh
  // pages, zeroed). A new block size lets it go.
  FFetchBuffer.clear();
  FColumns.clear();
  FLongCount = 0;
  FHandleColumns = false;
  FLongValues.clear();
  FRowSize = 0;
  FBlankRecord.clear();
  FDefined = false;
}

void TOCIRecordSet::AllocFetchBuffer() {
  FreeFetchBuffer();
  for (TFieldDesc* desc : Fields()) {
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
    if (!column.Long && !column.Handle) {
      switch (field->DataType) {
        case dtInt32: column.Store = TStoreKind::Int32; break;
        case dtFloat: column.Store = TStoreKind::Float; break;
        case dtDateTime: column.Store = TStoreKind::Date; break;
        case dtString: column.Store = TStoreKind::Text; break;
        default: break;
      }
    }
    column.NullByte = DataSize() + ((field->FieldNo - 1) >> 3);
    column.NullBit = static_cast<uint8_t>(1u << ((field->FieldNo - 1) & 7));
    // Entries of more than a 32-bit integer take whole words: a text is
    // measured a word at a time.
    if (!column.Long) column.ValueStep = static_cast<size_t>(d.Size == 4 ? 4 : Align(d.Size, 8));
    FRowSize += static_cast<int32_t>(column.ValueStep + sizeof(sb2));
    FLongCount += column.Long ? 1 : 0;
    FHandleColumns = FHandleColumns || column.Handle;
    FColumns.push_back(column);
  }
  if (FColumns.empty()) return;
  // Scrollable cursors and Oracle Lite clients fetch a row at a time, and
  // so do LONG columns under the OCI 7 calls, whose pieces are read per row.
  FPiecewise = CanFetchBack() || OCIClient().IsOracleLite;
  if (Command().GetCommandCallStyle() == clOCI7)
    for (const TColumn& column : FColumns) FPiecewise = FPiecewise || column.Long;
  const int rows = FPiecewise ? 1 : std::max(FFetchRows, 1);
  // Column by column: each column's values side by side, each array on a
  // word, then the indicators, each column's side by side. Copying a pass
  // of rows into records then reads each column's entries and indicators
  // from a few cache lines, not from a line or two of every row.
  size_t offset = 0;
  for (TColumn& column : FColumns) {
    offset = (offset + 7) & ~size_t(7);
    column.ValueOffset = offset;
    offset += column.ValueStep * static_cast<size_t>(rows);
  }
  offset = (offset + 7) & ~size_t(7);
  for (TColumn& column : FColumns) {
    column.IndicatorOffset = offset;
    offset += sizeof(sb2) * static_cast<size_t>(rows);
  }
  // Whole words at the end as well, for the word reads of the last text.
  FFetchBuffer.assign((offset + 7) & ~size_t(7), 0);
  // New records are alike until their values go in: one made the usual
  // way is copied into each, unless each needs objects of its own.
  if (!NewRecordsTakeObjects()) {
    FBlankRecord.assign(static_cast<size_t>(RecordSize()), 0);
    InitRecord(FBlankRecord.data());
  }
}

bool TOCIRecordSet::NewRecordsTakeObjects() {
  // The store makes objects for BLOB, memo and variant fields; its other
  // complex slots start empty, as InitRecord leaves them. This class adds
  // value objects.
  if (!HasComplexFields()) return false;
  for (TFieldDesc* desc : Fields()) {
    if (desc->HasParent()) continue;
    const uint16_t t = desc->DataType;
    if (t == dtBlob || t == dtMemo || t == dtVariant || IsValueObjectType(t)) return true;
  }
  return false;
}

void TOCIRecordSet::NewRecord(void* record) {
  if (!FBlankRecord.empty()) {
    CopyBytes(record, FBlankRecord.data(), FBlankRecord.size());
    return;
  }
  InitRecord(record);
  if (HasComplexFields()) CreateComplexFields(record, true);
}

void TOCIRecordSet::DefineBlock() {
  TOCICommand& command = Command();
  char* base = FFetchBuffer.data();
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
      command.DefineArrayField(column.Define, base + column.ValueOffset,
                               reinterpret_cast<int16_t*>(base + column.IndicatorOffset),
                               static_cast<int32_t>(column.ValueStep), static_cast<int32_t>(sizeof(sb2)));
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
  auto* self = static_cast<TOCIRecordSet*>(context);
  if (returnCode) *returnCode = nullptr;
  *piece = OCI_NEXT_PIECE;
  return self->GetPieceBuffer(define, iteration, buffer, length, indicator);
}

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
  const bool scrollable = CanFetchBack();
  if ((backwards && !scrollable) || state < csBound || state == csFetched) return false;
  if (DoBeforeFetch()) {
    if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
    return false;
  }
  bool got = false;
  try {
    got = scrollable ? FetchScrollRow(backwards) : FetchBlock();
  } catch (...) {
    DoAfterFetch();
    throw;
  }
  DoAfterFetch();
  if (command.GetCursorState() == csFetched && FAutoClose) {
    InternalUnPrepare();
    FPrepared = false;
  }
  return got;
}

bool TOCIRecordSet::PrepareFetch() {
  if (FFetchBuffer.empty() && FRowSize == 0) AllocFetchBuffer();
  if (FColumns.empty()) return false;
  if (!FDefined) DefineBlock();
  return true;
}

void TOCIRecordSet::StageValueObjects(int rows) {
  if (!FHandleColumns) return;
  const size_t columnCount = FColumns.size();
  for (int row = 0; row < rows; ++row) {
    for (size_t c = 0; c < columnCount; ++c) {
      const TColumn& column = FColumns[c];
      if (!column.Handle) continue;
      if (FStaged.empty()) FStaged.assign(columnCount * static_cast<size_t>(std::max(FFetchRows, 1)), nullptr);
      TSharedObject* object = CreateValueObject(*column.Field);
      FStaged[static_cast<size_t>(row) * columnCount + c] = object;
      void* handle = nullptr;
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
      std::memcpy(FetchEntry(column, row), &handle, sizeof handle);
    }
  }
}

bool TOCIRecordSet::FetchBlock() {
  TOCICommand& command = Command();
  if (FEndOfCursor) return false;
  if (!PrepareFetch()) return false;
  if (FPiecewise) return FetchPiecewise();
  TFetchScratch scratch{*this};
  const int rows = std::max(FFetchRows, 1);
  StageValueObjects(rows);
  FLongValues.clear();
  FLongValues.resize(FLongCount * static_cast<size_t>(rows));
  const int32_t got = command.Fetch(rows);
  ++FFetchCalls;
  if (got < rows) FEndOfCursor = true;
  if (got <= 0) return false;
  AddRecords(got);
  if (tlInFetchWorker) FFetchEvent.Pulse();
  return true;
}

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
  // takes back the records of this block. The list of its items keeps its
  // room for the next block.
  std::vector<PItemHeader>& added = FAddedItems;
  added.clear();
  added.reserve(static_cast<size_t>(count));
  int made = 0;
  try {
    // A few rows at a time, so that their new records and fetch buffer
    // rows are still at hand when each column's values go in.
    for (int first = 0; first < count; first += kRowsPerPass) {
      const int rows = std::min(kRowsPerPass, count - first);
      added.resize(static_cast<size_t>(first + rows));
      if (!FBlankRecord.empty()) {
        // New records are blank copies, written with their items.
        AppendItems(added.data() + first, rows, FBlankRecord.data());
        made = first + rows;
      } else {
        AppendItems(added.data() + first, rows);
        for (int row = first; row < first + rows; ++row) {
          made = row + 1;
          NewRecord(TBlockManager::GetRecordData(added[static_cast<size_t>(row)]));
        }
      }
      StoreRows(added.data() + first, first, rows);
    }
  } catch (...) {
    // Items a failed append left unset are null; records NewRecord never
    // reached hold nothing to free.
    for (size_t i = added.size(); i-- > 0;) {
      if (!added[i]) continue;
      if (HasComplexFields() && i < static_cast<size_t>(made))
        FreeComplexFields(BlockMan().GetRecordData(added[i]), true);
      DeleteItem(added[i]);
    }
    throw;
  }
  // Shown records are numbered on from the last shown one before them;
  // hidden ones take no number.
  const bool mayOmit = MayOmit();
  int32_t order = 0;
  if (mayOmit && !added.empty()) {
    PItemHeader before = BlockMan().Prev(added.front());
    while (before && OmitRecord(before)) before = BlockMan().Prev(before);
    order = before ? before->Order : 0;
  }
  if (!mayOmit) {
    FRecordCount += static_cast<int32_t>(added.size());
  } else {
    for (PItemHeader item : added) {
      if (OmitRecord(item)) continue;
      ++FRecordCount;
      item->Order = ++order;
    }
  }
  FLongValues.clear();
}

bool TOCIRecordSet::FetchPiecewise() {
  TFetchScratch scratch{*this};
  if (!FetchOneRow(OCI_FETCH_NEXT, 0)) {
    FEndOfCursor = true;
    return false;
  }
  AddRecords(1);
  if (tlInFetchWorker) FFetchEvent.Pulse();
  return true;
}

bool TOCIRecordSet::FetchOneRow(uint16_t orientation, int32_t offset) {
  TOCICommand& command = Command();
  const bool oci7 = command.GetCommandCallStyle() == clOCI7;
  const sword needData = oci7 ? -3130 : OCI_NEED_DATA;
  size_t longCount = 0;
  for (const TColumn& column : FColumns) longCount += column.Long ? 1 : 0;
  FLongValues.clear();
  FLongValues.resize(longCount);
  StageValueObjects(1);
  sword status = command.FetchPiece(orientation, offset);
  while (status == needData) {
    void* handle = nullptr;
    uint8_t direction = 0, piece = 0;
    uint32_t iteration = 0, index = 0;
    command.GetPieceInfo(handle, direction, piece, iteration, index);
    // The OCI 7 calls name a column by the context its define gave, the
    // OCI 8 calls by its define handle.
    size_t longIndex = 0;
    bool found = false;
    for (TColumn& column : FColumns) {
      if (!column.Long) continue;
      if (&column == handle || column.Define.DefineHandle == handle) {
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
    status = command.FetchPiece(orientation, offset);
  }
  ++FFetchCalls;
  return status == 0;
}

// --- Scrollable cursors -----------------------------------------------------------------------

bool TOCIRecordSet::CanFetchBack() {
  const TOraCursor* cursor = Command().GetCursor();
  return cursor && cursor->ScrollableCursor;
}

bool TOCIRecordSet::FetchScrollRow(bool backwards) {
  if (!PrepareFetch()) return false;
  if (backwards ? FFirstRowNo <= 0 : FEndOfCursor && FLastRowNo >= FTotalRows) return false;
  TFetchScratch scratch{*this};
  // Going on from the window's last row the server is already there;
  // otherwise the row is named by its number.
  const bool absolute = backwards || FFetchedBackwards;
  const bool got =
      FetchOneRow(absolute ? OCI_FETCH_ABSOLUTE : OCI_FETCH_NEXT, backwards ? FFirstRowNo : FLastRowNo + 1);
  FFetchedBackwards = backwards || !got;
  if (!got) {
    if (!backwards) {
      FEndOfCursor = true;
      FTotalRows = FLastRowNo;
    }
    return false;
  }
  LinkScrollRow(backwards);
  if (tlInFetchWorker) FFetchEvent.Pulse();
  return true;
}

void TOCIRecordSet::LinkScrollRow(bool backwards) {
  std::lock_guard<std::recursive_mutex> linkLock(FLinkLock);
  // A full window gives up the row at its far end.
  if (FirstItem() && FLastRowNo - FFirstRowNo >= std::max(FFetchRows, 1)) {
    if (backwards) {
      DropItem(LastItem());
      --FLastRowNo;
    } else {
      DropItem(FirstItem());
      ++FFirstRowNo;
    }
  }
  PItemHeader item;
  if (backwards) {
    // InsertItem puts the new item before the current one.
    PItemHeader current = CurrentItem();
    const bool bof = FBOF, eof = FEOF;
    SetCurrentItem(FirstItem());
    FBOF = FEOF = false;
    item = InsertItem();
    SetCurrentItem(current);
    FBOF = bof;
    FEOF = eof;
  } else {
    item = AppendItem();
  }
  try {
    NewRecord(BlockMan().GetRecordData(item));
    StoreRows(&item, 0, 1);
  } catch (...) {
    DropItem(item);
    throw;
  }
  if (backwards) {
    item->Order = FFirstRowNo--;
  } else {
    item->Order = ++FLastRowNo;
  }
  FRecordCount = std::max(FRecordCount, FLastRowNo);
}

void TOCIRecordSet::DropItem(PItemHeader item) {
  if (HasComplexFields()) FreeComplexFields(BlockMan().GetRecordData(item), true);
  DeleteItem(item);
}

void TOCIRecordSet::FreeAllItems() {
  std::lock_guard<std::recursive_mutex> linkLock(FLinkLock);
  while (PItemHeader item = FirstItem()) DropItem(item);
}

void TOCIRecordSet::ScrollToBegin() {
  if (FFirstRowNo != 0) {
    FreeAllItems();
    FFirstRowNo = FLastRowNo = 0;
    FFetchedBackwards = true;
  }
  TCRRecordSet::SetToBegin();
  FEOF = false;
}

void TOCIRecordSet::ScrollToEnd() {
  if (!FEndOfCursor || FLastRowNo != FTotalRows) {
    // The last row tells how many rows there are; the rows before it are
    // read backwards from there.
    if (PrepareFetch()) {
      TFetchScratch scratch{*this};
      FetchOneRow(OCI_FETCH_LAST, 0);
    }
    FEndOfCursor = true;
    FTotalRows = Command().GetRowsFetched();
    FreeAllItems();
    FFirstRowNo = FLastRowNo = FTotalRows;
    FFetchedBackwards = true;
    FRecordCount = std::max(FRecordCount, FTotalRows);
  }
  TCRRecordSet::SetToEnd();
  FBOF = false;
}

void TOCIRecordSet::ScrollStep(bool backwards, void* recBuf) {
  if (backwards ? TCRRecordSet::GetBOF() : TCRRecordSet::GetEOF()) return;
  PItemHeader current = CurrentItem();
  PItemHeader item;
  if (backwards) {
    if (!current || TCRRecordSet::GetEOF()) {
      // From the end: the window must hold the server's last row.
      ScrollToEnd();
      item = LastItem();
    } else {
      item = BlockMan().Prev(current);
    }
  } else if (!current || TCRRecordSet::GetBOF()) {
    ScrollToBegin();
    item = FirstItem();
  } else {
    item = BlockMan().Next(current);
  }
  for (;;) {
    if (!item) {
      if (!Fetch(backwards)) {
        SetCurrentItem(nullptr);
        (backwards ? FBOF : FEOF) = true;
        return;
      }
      item = backwards ? FirstItem() : LastItem();
    }
    if (!MayOmit() || !OmitRecord(item)) break;
    item = backwards ? BlockMan().Prev(item) : BlockMan().Next(item);
  }
  SetCurrentItem(item);
  FBOF = FEOF = false;
  if (recBuf) GetRecord(recBuf);
}

bool TOCIRecordSet::GoToRow(int32_t row) {
  if (row < 1 || (FEndOfCursor && row > FTotalRows)) return false;
  auto cached = [&]() -> PItemHeader {
    for (PItemHeader item = FirstItem(); item; item = BlockMan().Next(item))
      if (item->Order == row) return item;
    return nullptr;
  };
  PItemHeader item = row > FFirstRowNo && row <= FLastRowNo ? cached() : nullptr;
  if (!item) {
    const int32_t half = std::max(FFetchRows, 1) / 2;
    if (!FirstItem() || row < FFirstRowNo - half || row >= FLastRowNo + half) {
      // Far away: the window starts again at the row.
      FreeAllItems();
      FFirstRowNo = FLastRowNo = row - 1;
      FFetchedBackwards = true;
      if (!Fetch(false)) {
        SetCurrentItem(nullptr);
        FBOF = false;
        FEOF = true;
        return false;
      }
    } else {
      // Near: row by row towards it.
      while (row <= FFirstRowNo)
        if (!Fetch(true)) return false;
      while (row > FLastRowNo)
        if (!Fetch(false)) return false;
    }
    item = cached();
    if (!item) return false;
  }
  SetCurrentItem(item);
  FBOF = FEOF = false;
  return true;
}

void TOCIRecordSet::SetRecNo(int32_t value) {
  if (!CanFetchBack()) {
    TCRRecordSet::SetRecNo(value);
    return;
  }
  TReadLock lock(*this);
  GoToRow(value);
}

void TOCIRecordSet::SetToBookmark(const TRecBookmark* bookmark) {
  if (!CanFetchBack()) {
    TCRRecordSet::SetToBookmark(bookmark);
    return;
  }
  TReadLock lock(*this);
  if (!bookmark->Item && bookmark->Order < 1) {
    SetCurrentItem(nullptr);
    return;
  }
  // The very item while it is still cached; else its server row.
  auto* item = static_cast<PItemHeader>(bookmark->Item);
  if (bookmark->RefreshIteration == static_cast<int32_t>(RefreshIteration()) && item &&
      BlockMan().IsLiveItem(item) && item->Stamp == bookmark->Stamp) {
    SetCurrentItem(item);
    FBOF = FEOF = false;
    return;
  }
  GoToRow(bookmark->Order);
}

void TOCIRecordSet::StoreRows(const PItemHeader* items, int firstRow, int count) {
  // Plain columns a column at a time, over the rows of the block: one
  // decision a column, and the rows' entries read in turn.
  bool general = false;
  for (TColumn& column : FColumns) {
    if (column.Store == TStoreKind::General) {
      general = true;
      continue;
    }
    const size_t stride = column.ValueStep;
    const char* entry = FetchEntry(column, firstRow);
    const char* indicators = FFetchBuffer.data() + column.IndicatorOffset + static_cast<size_t>(firstRow) * sizeof(sb2);
    const int32_t slotOffset = column.Field->Offset;
    const int32_t nullByte = column.NullByte;
    const auto keepBits = static_cast<uint8_t>(~column.NullBit);
    // A null needs nothing: the record is new, with every mark set.
    auto isNull = [&](int row) {
      sb2 indicator;
      std::memcpy(&indicator, indicators + static_cast<size_t>(row) * sizeof(sb2), sizeof indicator);
      return indicator == -1;
    };
    switch (column.Store) {
      case TStoreKind::Int32:
      case TStoreKind::Float: {
        // Oracle gives a number at the column's scale already: it goes
        // into the slot as it stands, without rounding it again.
        const size_t size = column.Store == TStoreKind::Int32 ? 4 : 8;
        for (int row = 0; row < count; ++row) {
          if (isNull(row)) continue;
          char* record = TBlockManager::GetRecordData(items[row]);
          const char* value = entry + static_cast<size_t>(row) * stride;
          if (size == 4)
            std::memcpy(record + slotOffset, value, 4);
          else
            std::memcpy(record + slotOffset, value, 8);
          record[nullByte] = static_cast<char>(record[nullByte] & keepBits);
        }
        break;
      }
      case TStoreKind::Date:
        for (int row = 0; row < count; ++row) {
          if (isNull(row)) continue;
          char* record = TBlockManager::GetRecordData(items[row]);
          const auto* value = reinterpret_cast<const uint8_t*>(entry + static_cast<size_t>(row) * stride);
          StoreSlot<TDateTime>(record + slotOffset, OracleDateToDateTime(value, column.Month));
          record[nullByte] = static_cast<char>(record[nullByte] & keepBits);
        }
        break;
      case TStoreKind::Text: {
        const bool trim = column.Field->Fixed && TrimFixedChar;
        const bool keepEmpty = EnableEmptyStrings;
        // A text no longer in bytes than the field's characters and its
        // slot goes in as it is; a longer one is cut or spilled by the store.
        const size_t fits = std::min<size_t>(CharLimit(column.Field), column.Field->Size > 0 ? column.Field->Size - 1u : 0u);
        for (int row = 0; row < count; ++row) {
          if (isNull(row)) continue;
          char* record = TBlockManager::GetRecordData(items[row]);
          const char* value = entry + static_cast<size_t>(row) * stride;
          size_t length = EntryTextLength(value);
          if (trim)
            while (length > 0 && value[length - 1] == ' ') --length;
          if (length == 0 && !keepEmpty) continue;
          if (length > fits || column.Field->Size == 0) {
            StoreValue(column, 0, firstRow + row, record);
            continue;
          }
          char* slot = record + slotOffset;
          CopyBytes(slot, value, length);
          slot[length] = 0;
          record[nullByte] = static_cast<char>(record[nullByte] & keepBits);
        }
        break;
      }
      case TStoreKind::General: break;
    }
  }
  if (!general) return;
  // The other columns row by row, as their values may ask the server.
  for (int row = 0; row < count; ++row) {
    char* record = TBlockManager::GetRecordData(items[row]);
    size_t longIndex = 0;
    for (TColumn& column : FColumns) {
      if (column.Store == TStoreKind::General) StoreValue(column, longIndex, firstRow + row, record);
      if (column.Long) ++longIndex;
    }
  }
}

void TOCIRecordSet::StoreValue(TColumn& column, size_t longIndex, int row, void* record) {
  const int fieldNo = column.Field->FieldNo;
  if (column.Long) {
    TLongValue& value = FLongValues[static_cast<size_t>(row) * FLongCount + longIndex];
    if (value.Indicator == -1) {
      SetNull(fieldNo, record, true);
      return;
    }
    uint32_t position = 0;
    for (size_t i = 0; i < value.Pieces.size(); ++i) {
      const ub4 length = std::min(value.Lengths[i], kLongPieceSize);
      if (length == 0) continue;
      WriteBlob(fieldNo, record, value.Pieces[i].data(), length, position);
      position += length;
    }
    SetNull(fieldNo, record, position == 0);
    return;
  }
  if (FetchIndicator(column, row) == -1) {
    SetNull(fieldNo, record, true);
    return;
  }
  const char* value = FetchEntry(column, row);
  if (column.Handle) {
    // The row's value object replaces the one the record was made with.
    const size_t c = static_cast<size_t>(&column - FColumns.data());
    TSharedObject*& staged = FStaged[static_cast<size_t>(row) * FColumns.size() + c];
    char* slot = Slot(column.Field, record);
    ReleaseShared(LoadSlot<TSharedObject*>(slot));
    StoreSlot<TSharedObject*>(slot, staged);
    TSharedObject* object = staged;
    staged = nullptr;
    SetNull(fieldNo, record, false);
    if (auto* lob = dynamic_cast<TOraLob*>(object)) {
      if (auto* file = dynamic_cast<TOraFile*>(lob)) {
        if (CacheLobsOf(Command()) && !FDeferredLobRead && file->Exists()) file->Refresh();
      } else if (CacheLobsOf(Command()) && !FDeferredLobRead) {
        lob->ReadLob();
      } else {
        lob->SetNeedReadLob(true);
      }
    }
    return;
  }
  switch (column.Field->DataType) {
    case dtString:
    case dtExtString: {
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
      const size_t length = std::strlen(value);
      if (length) WriteBlob(fieldNo, record, value, static_cast<uint32_t>(length), 0);
      SetNull(fieldNo, record, length == 0);
      break;
    }
    case dtNumber: {
      auto* number = LoadSlot<TOraNumber*>(Slot(column.Field, record));
      std::memcpy(number->GetOCINumberAddress(), value, OCI_NUMBER_SIZE);
      SetNull(fieldNo, record, false);
      break;
    }
    default: PutField(fieldNo, record, value); break;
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

// The sets are asked for per field of every fetched row: made once.
TDataTypeSet TOCIRecordSet::GetBlobFieldTypes() {
  static const TDataTypeSet set = [this] {
    TDataTypeSet types = TCRRecordSet::GetBlobFieldTypes();
    types.set(dtBLOB).set(dtCLOB).set(dtBFILE).set(dtCFILE);
    return types;
  }();
  return set;
}

TDataTypeSet TOCIRecordSet::GetComplexFieldTypes() {
  static const TDataTypeSet set = [this] {
    TDataTypeSet types = TCRRecordSet::GetComplexFieldTypes();
    types.set(dtBLOB).set(dtCLOB).set(dtBFILE).set(dtCFILE);
    types.set(dtTimeStamp).set(dtTimeStampTZ).set(dtTimeStampLTZ).set(dtIntervalYM).set(dtIntervalDS).set(dtNumber);
    types.set(dtObject).set(dtArray).set(dtTable).set(dtXML).set(dtReference);
    return types;
  }();
  return set;
}

void TOCIRecordSet::CreateComplexFields(void* recBuf, bool withBlob) {
  TCRRecordSet::CreateComplexFields(recBuf, withBlob);
  const TDataTypeSet blobs = GetBlobFieldTypes();
  for (TFieldDesc* desc : Fields()) {
    if (desc->HasParent() || !IsValueObjectType(desc->DataType)) continue;
    if (!withBlob && blobs[desc->DataType]) continue;
    StoreSlot<TSharedObject*>(Slot(desc, recBuf), CreateValueObject(*desc));
  }
}

void TOCIRecordSet::FreeComplexFields(void* recBuf, bool withBlob) {
  const TDataTypeSet blobs = GetBlobFieldTypes();
  for (TFieldDesc* desc : Fields()) {
    if (desc->HasParent() || !IsValueObjectType(desc->DataType)) continue;
    if (!withBlob && blobs[desc->DataType]) continue;
    ReleaseShared(LoadSlot<TSharedObject*>(Slot(desc, recBuf)));
  }
  TCRRecordSet::FreeComplexFields(recBuf, withBlob);
}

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
    if (object && object->GetInstance()) return object->GetIsNull();
  }
  return TCRRecordSet::GetNull(fieldNo, recBuf);
}

void TOCIRecordSet::SetNull(int fieldNo, void* recBuf, bool value) {
  TCRRecordSet::SetNull(fieldNo, recBuf, value);
  TFieldDesc* desc = Fields().Items(fieldNo - 1);
  if (desc->HasParent() || !IsValueObjectType(desc->DataType)) return;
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

void TOCIRecordSet::CheckReadableDate(TFieldDesc* field, void* recBuf) {
  if (field->DataType != dtDateTime || field->HasParent()) return;
  const std::string text = UnreadableDateText(LoadSlot<double>(Slot(field, recBuf)));
  if (!text.empty())
    throw EConvertError("Field " + field->Name + ": date " + text + " is out of the supported range (years 1 to 9999)");
}

void TOCIRecordSet::GetFieldData(TFieldDesc* field, void* recBuf, void* dest) {
  CheckReadableDate(field, recBuf);
  TCRRecordSet::GetFieldData(field, recBuf, dest);
}

bool TOCIRecordSet::ReadScalar(TFieldDesc* field, int fieldNo, void* recBuf, void* dest) {
  if (field->DataType == dtDateTime && !field->HasParent() && !GetNull(fieldNo, recBuf))
    CheckReadableDate(field, recBuf);
  return TCRRecordSet::ReadScalar(field, fieldNo, recBuf, dest);
}

Variant TOCIRecordSet::GetFieldAsVariant(int fieldNo, void* recBuf) {
  TFieldDesc* desc = Fields().Items(fieldNo - 1);
  if (!GetNull(fieldNo, recBuf)) CheckReadableDate(desc, recBuf);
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
  if (state == csInactive || state >= csFetchingAll || FFetchEvent.Running()) return;
  if (command.GetNonBlocking()) {
    if (!command.Connection() || !command.Connection()->GetThreadSafety())
      throw Exception("Session must be Thread Safety");
    command.SetCursorState(csFetchingAll);
    FFetchEvent.Reset();
    try {
      FFetchWorker = command.Connection()->Workers().StartWorker(
          [this](std::exception_ptr error) { EndFetchAll(error); }, [this] { BackgroundFetchAll(); }, this);
    } catch (...) {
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
    if (CanFetchBack()) {
      // The window ends at the last row.
      ScrollToEnd();
      Fetch(true);
    } else {
      while (Fetch(false)) {
      }
    }
  } catch (...) {
    // The statement stays open and the records fetched so far stay usable;
    // the next fetch reads on.
    if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
    throw;
  }
  if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
}

void TOCIRecordSet::BackgroundFetchAll() {
  tlInFetchWorker = true;
  struct TEnd {
    TOCIRecordSet* R;
    ~TEnd() {
      tlInFetchWorker = false;
      R->FFetchEvent.Set();
    }
  } end{this};
  FFetchEvent.Pulse();
  DoFetchAll();
}

void TOCIRecordSet::EndFetchAll(std::exception_ptr error) {
  if (FFetchWorker) {
    TOCIWorkers::StopWorker(FFetchWorker, false);
    FFetchWorker.reset();
  }
  DoAfterFetchAll(!error);
  if (error) Command().Connection()->OfferBackgroundError(error);
}

void TOCIRecordSet::StopFetch() {
  TOCIConnection* connection = Command().Connection();
  if (FFetchThread) {
    // A background execute: broken, joined, its completion never delivered.
    TOCIWorkers::StopWorker(FFetchThread, true, [connection] {
      if (connection) connection->Break();
    });
    FFetchThread.reset();
    FFetchEvent.Set();
    Command().SetExecuting(false);
  }
  if (!FFetchWorker) return;
  // The running fetch is broken and the worker joined; its completion is
  // never delivered.
  TOCIWorkers::StopWorker(FFetchWorker, true, [connection] {
    if (connection) connection->Break();
  });
  FFetchWorker.reset();
  FFetchEvent.Set();
  TOCICommand& command = Command();
  if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
}

void TOCIRecordSet::FinishExecute() {
  if (!FFetchThread) return;
  // The worker is joined and its completion, dropped from the message
  // queue, runs here; what failed is raised as the queue would have.
  std::shared_ptr<TWorkerRequest> request = FFetchThread;
  TOCIWorkers::StopWorker(request, true);
  FFetchThread.reset();
  EndExecFetch(request->Error, true);
  if (request->Error) std::rethrow_exception(request->Error);
}

void TOCIRecordSet::WaitForFetch() {
  FinishExecute();
  while (FFetchEvent.Running()) FFetchEvent.WaitForChange(FFetchEvent.Generation());
}

bool TOCIRecordSet::GetEOF() {
  // Asked from inside a locked operation, the answer cannot wait: the
  // worker needs the lock to add rows.
  if (FReadDepth > 0) return TCRRecordSet::GetEOF();
  // Until a background execute has completed there is nothing to read yet.
  if (FFetchThread) return true;
  for (;;) {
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

bool TOCIRecordSet::FilterUpdated() {
  // A background fetch links records meanwhile.
  std::lock_guard<std::recursive_mutex> linkLock(FLinkLock);
  const bool none = TCRRecordSet::FilterUpdated();
  // No fetched row passing the filter is no end while the cursor has rows
  // left: the walk fetches on to them (a refresh reads only a first block).
  if (none && !FEndOfCursor && !CurrentItem()) FEOF = false;
  return none;
}

int32_t TOCIRecordSet::GetRecordCount() {
  TReadLock lock(*this);
  return TCRRecordSet::GetRecordCount();
}

void TOCIRecordSet::SetToBegin() {
  TReadLock lock(*this);
  if (CanFetchBack())
    ScrollToBegin();
  else
    TCRRecordSet::SetToBegin();
}

void TOCIRecordSet::GetRecord(void* recBuf) {
  TReadLock lock(*this);
  TCRRecordSet::GetRecord(recBuf);
}

void TOCIRecordSet::GetNextRecord(void* recBuf) {
  // Nothing to read until a background execute has completed.
  if (FFetchThread) return;
  if (CanFetchBack()) {
    TReadLock lock(*this);
    ScrollStep(false, recBuf);
    return;
  }
  for (;;) {
    const uint64_t seen = FFetchEvent.Generation();
    {
      TReadLock lock(*this);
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
  if (CanFetchBack())
    ScrollStep(true, recBuf);
  else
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
  WaitForFetch();
  const int state = Command().GetCursorState();
  if (!CanFetchBack() && state >= csBound && state < csFetchingAll) {
    // A non-blocking command fetches on a worker: the end waits for it,
    // without the link lock the worker needs.
    FetchAll();
    WaitForFetch();
  }
  TReadLock lock(*this);
  if (CanFetchBack()) {
    ScrollToEnd();
    return;
  }
  TCRRecordSet::SetToEnd();
}

}  // namespace tarnel::oracle
