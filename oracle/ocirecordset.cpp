// The OCI record set: describe, block fetch and LONG pieces.
#include "oracle/ocirecordset.h"

#include <cstring>
#include <deque>

#include "dataaccess/store/blob.h"
#include "oracle/ociconnection.h"
#include "oracle/oracursor.h"
#include "oracle/oraerror.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TOCIRecordSet)

namespace {

// Bytes a LONG piece takes.
constexpr ub4 kLongPieceSize = 64 * 1024;
// UTF-8 takes up to four bytes per character.
constexpr int kBytesPerChar = 4;

[[noreturn]] void Unsupported() { throw Exception("Data type is not supported."); }

// The 7-byte Oracle DATE form as a date-time.
TDateTime OracleDateToDateTime(const uint8_t* d) {
  int year = (d[0] - 100) * 100 + (d[1] - 100);
  TDateTime date = EncodeDate(static_cast<uint16_t>(year), d[2], d[3]);
  TDateTime time = EncodeTime(static_cast<uint16_t>(d[4] - 1), static_cast<uint16_t>(d[5] - 1),
                              static_cast<uint16_t>(d[6] - 1), 0);
  return date >= 0 ? date + time : date - time;
}

int32_t Align(int32_t offset, int32_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

} // namespace

TOCIRecordSet::TOCIRecordSet() {
  FFetchRows = 25;
  CreateCommand();
}

TOCIRecordSet::~TOCIRecordSet() {
  // Closes here: the base destructor cannot reach this class's overrides.
  try {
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
  FCommandType = Command().ReturnsRows() ? ckQuery : ckExecuted;
}

void TOCIRecordSet::InternalUnPrepare() {
  TOCICommand& command = Command();
  if (command.GetCursorState() != csInactive) command.UnPrepare();
  FCommandType = ckNone;
}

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

void TOCIRecordSet::ExecuteAndFetch() {
  TOCICommand& command = Command();
  const uint8_t kind = FCommandType;
  try {
    if (command.GetCursorState() != csExecuted) {
      if (!command.GetPrepared()) InternalPrepare();
      // Rows are fetched on this thread: the execute that brings them waits
      // for its end even when the command would run in the background.
      const bool nonBlocking = command.GetNonBlocking();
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
    if (kind != ckQuery || GetFieldCount() == 0) InitFields();
    FEndOfCursor = false;
    FFetchCalls = 0;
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
  TOCICommand& command = Command();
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
  const bool wasActive = stateBefore != csInactive;
  if (!wasActive) command.Prepare();
  TOCIConnection& connection = *command.Connection();
  try {
    if (command.ReturnsRows()) {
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
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, error));
  CheckDescribeStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &isNull, nullptr, OCI_ATTR_IS_NULL, error));
  auto field = std::make_unique<TOCIFieldDesc>();
  field->Name = std::string(reinterpret_cast<const char*>(name), nameLength);
  field->ActualName = field->Name;
  field->FieldNo = static_cast<uint16_t>(Fields().Count() + 1);
  SetFieldType(*field, type, size, precision, scale < 0 ? -scale : scale);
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
      } else {
        // Exact numbers wait for the Oracle number values; doubles meanwhile.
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
    default: Unsupported();
  }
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

void TOCIRecordSet::AllocFetchBuffer() {
  FreeFetchBuffer();
  int32_t offset = 0;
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
      default: Unsupported();
    }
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
  const int rows = std::max(FFetchRows, 1);
  FFetchBuffer.assign(static_cast<size_t>(FRowSize) * static_cast<size_t>(rows), 0);
}

void TOCIRecordSet::DefineBlock() {
  TOCICommand& command = Command();
  char* base = FFetchBuffer.data();
  for (TColumn& column : FColumns) {
    if (column.Long) {
      if (command.GetCommandCallStyle() != clOCI8) Unsupported();
      command.DefineDynamicField(column.Define, this, command.Connection()->GetCharsetId(), &LongPieceCallback);
    } else {
      command.DefineArrayField(column.Define, base + column.ValueOffset,
                               reinterpret_cast<int16_t*>(base + column.IndicatorOffset), FRowSize, FRowSize);
    }
    column.Field->DefineHandle = column.Define.DefineHandle;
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
  TOCICommand& command = Command();
  const int state = command.GetCursorState();
  if (backwards || state < csBound || state == csFetched) return false;
  if (DoBeforeFetch()) {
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
  if (command.GetCursorState() == csFetched && FAutoClose) {
    InternalUnPrepare();
    FPrepared = false;
  }
  return got;
}

bool TOCIRecordSet::FetchBlock() {
  TOCICommand& command = Command();
  if (FEndOfCursor) return false;
  if (FFetchBuffer.empty() && FRowSize == 0) AllocFetchBuffer();
  if (FColumns.empty()) return false;
  if (!FDefined) DefineBlock();
  const int rows = std::max(FFetchRows, 1);
  size_t longCount = 0;
  for (const TColumn& column : FColumns) longCount += column.Long ? 1 : 0;
  FLongValues.clear();
  FLongValues.resize(longCount * static_cast<size_t>(rows));
  const int32_t got = command.Fetch(rows);
  ++FFetchCalls;
  if (got < rows) FEndOfCursor = true;
  if (got <= 0) return false;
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
  added.reserve(static_cast<size_t>(got));
  try {
    for (int row = 0; row < got; ++row) {
      PItemHeader item = AppendItem();
      added.push_back(item);
      void* record = BlockMan().GetRecordData(item);
      InitRecord(record);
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
  for (PItemHeader item : added)
    if (!OmitRecord(item)) ++FRecordCount;
  FLongValues.clear();
  return true;
}

void TOCIRecordSet::StoreRow(int row, void* record) {
  const char* base = FFetchBuffer.data() + static_cast<size_t>(row) * static_cast<size_t>(FRowSize);
  size_t longCount = 0;
  for (const TColumn& column : FColumns) longCount += column.Long ? 1 : 0;
  size_t longIndex = 0;
  for (const TColumn& column : FColumns) {
    const int fieldNo = column.Field->FieldNo;
    if (column.Long) {
      TLongValue& value = FLongValues[static_cast<size_t>(row) * longCount + longIndex++];
      if (value.Indicator == -1) {
        SetNull(fieldNo, record, true);
        continue;
      }
      uint32_t position = 0;
      for (size_t i = 0; i < value.Pieces.size(); ++i) {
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
      default: PutField(fieldNo, record, value); break;
    }
  }
}

void TOCIRecordSet::FetchAll() {
  TOCICommand& command = Command();
  const int state = command.GetCursorState();
  if (state == csInactive || state >= csFetchingAll) return;
  command.SetCursorState(csFetchingAll);
  try {
    while (Fetch(false)) {
    }
  } catch (...) {
    // The statement stays open and the records fetched so far stay usable;
    // the next fetch reads on.
    if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
    throw;
  }
  if (command.GetCursorState() == csFetchingAll) command.SetCursorState(csFetching);
}

void TOCIRecordSet::SetToEnd() {
  const int state = Command().GetCursorState();
  if (state >= csBound && state < csFetchingAll) FetchAll();
  TCRRecordSet::SetToEnd();
}
