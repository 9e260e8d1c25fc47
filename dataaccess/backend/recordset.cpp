// The record set: fetching on demand over the record list.
#include "dataaccess/backend/recordset.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

namespace tarnel::dataaccess {

// Runs a command and presents its rows as a record list that grows while it is read. InternalOpen
// leads through ExecuteAndFetch to the first Fetch; afterwards GetNextRecord and GetPriorRecord
// walk the list and turn to FetchOnDemand when they step off its edge. The walks share the current
// item and the FBOF and FEOF flags, which change together.
IMPLEMENT_CLASS(TCRRecordSet)

TCRRecordSet::TCRRecordSet() = default;

TCRRecordSet::~TCRRecordSet() {
  try {
    // Closing comes before the command is freed, because InternalUnPrepare calls through FCommand.
    Close();
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(this);
  }
  TCRCommand* command = FCommand;
  FCommand = nullptr;
  delete command;
  SetCommand(nullptr);
}

void TCRRecordSet::InternalPrepare() { FCommand->Prepare(); }

void TCRRecordSet::InternalUnPrepare() { FCommand->UnPrepare(); }

bool TCRRecordSet::GetConvertEOL() {
  TCRConnection* connection = FCommand ? FCommand->GetConnection() : nullptr;
  return connection && connection->ConvertEOL();
}

void TCRRecordSet::InternalOpen() {
  try {
    TMemData::InternalOpen();
    FEOF = false;
    ExecuteAndFetch();
  } catch (...) {
    if (!Prepared()) InternalUnPrepare();
    throw;
  }
}

void TCRRecordSet::ExecuteAndFetch() {
  // Read before execution, since a back end sets the kind when it prepares and Execute may prepare
  // on demand. An unprepared query starts as ckNone and so still gets its fields; reading the kind
  // afterwards could give ckQuery and skip them.
  const uint8_t kind = FCommandType;
  ExecCommand();
  if (kind != ckQuery) InitFields();
  if (FFetchAll)
    FetchAll();
  else
    Fetch(false);
}

void TCRRecordSet::FetchAll() {
  // Ends only when Fetch returns false, so a Fetch that returned true without adding records could
  // loop forever.
  while (Fetch(false)) {
  }
}

void TCRRecordSet::Prepare() {
  if (Prepared()) return;
  TMemData::Prepare();
  // Other kinds learn their columns after execution, in ExecuteAndFetch.
  if (FCommandType != ckQuery) return;
  try {
    InitFields();
    FPrepared = true;
  } catch (...) {
    FPrepared = false;
    InternalUnPrepare();
    throw;
  }
}

bool TCRRecordSet::SetProp(int prop, const Variant& value) {
  switch (prop) {
    // The options are only stored here. FFetchAll, for one, is read by ExecuteAndFetch, so
    // changing it later does not affect rows already fetched.
    case prUniDirectional: FUniDirectional = value.AsBoolean(); return true;
    case prFetchRows: FFetchRows = value.AsInteger(); return true;
    case prFetchAll: FFetchAll = value.AsBoolean(); return true;
    case prLongStrings: FLongStrings = value.AsBoolean(); return true;
    case prEnableEmptyStrings: EnableEmptyStrings = value.AsBoolean(); return true;
    case prFlatBuffers: FFlatBuffers = value.AsBoolean(); return true;
    default: UnknownPropCode(prop);
  }
}

bool TCRRecordSet::GetProp(int prop, Variant&) { UnknownPropCode(prop); }

bool TCRRecordSet::SetCallbackProp(int prop, const std::any& value) {
  switch (prop) {
    case cbRecordSetAfterExecute: FAfterExecute = CallbackAs<TAfterExecuteProc>(prop, value); return true;
    case cbAfterFetchAll: FAfterFetchAll = CallbackAs<TAfterFetchAllProc>(prop, value); return true;
    case cbOnFetch: FOnFetch = CallbackAs<TFetchProc>(prop, value); return true;
    default: UnknownPropCode(prop);
  }
}

// Called with `item` past the end of the fetched records (nullptr) in the
// walk's direction: fetches the next block and finds where the walk goes on.
bool TCRRecordSet::FetchOnDemand(bool backwards, PItemHeader& item) {
  // Taken before the fetch, because the new block may move this end of the list.
  PItemHeader edge = backwards ? FirstItem() : LastItem();
  if (!Fetch(backwards)) {
    SetCurrentItem(nullptr);
    (backwards ? FBOF : FEOF) = true;
    return false;
  }
  if (FUniDirectional || CanFetchBack()) {
    // The new block stands alone: records before it are gone or fetched again.
    FirstItem()->PrevLink = 0;
    LastItem()->NextLink = 0;
  }
  // Forwards, if 25 records were linked and 25 more are appended, edge is the 25th and the walk
  // goes on at the 26th. With an empty list or a block standing alone, it starts at the block's
  // near end: the first record forwards, the last one backwards.
  if (backwards)
    item = edge && edge->PrevLink ? BlockMan().Prev(edge) : LastItem();
  else if (FUniDirectional)
    item = FirstItem();
  else
    item = edge && edge->NextLink ? BlockMan().Next(edge) : FirstItem();
  return true;
}

void TCRRecordSet::GetNextRecord(void* recBuf) {
  if (GetEOF()) return;
  PItemHeader item;
  if (!FirstItem()) {
    if (!FetchOnDemand(false, item)) return;
    item = FirstItem();
  } else {
    // From BOF, or without a current record, the walk starts at the first record instead of
    // stepping past it.
    item = CurrentItem() && !GetBOF() ? BlockMan().Next(CurrentItem()) : FirstItem();
  }
  for (;;) {
    // A fetched record still goes through OmitRecord, so a block whose records are all omitted
    // leads to another fetch. At the end recBuf stays untouched, and FetchOnDemand has already set
    // FEOF and cleared the current item.
    if (!item && !FetchOnDemand(false, item)) return;
    if (!OmitRecord(item)) break;
    item = BlockMan().Next(item);
  }
  SetCurrentItem(item);
  FBOF = false;
  FEOF = false;
  if (recBuf) GetRecord(recBuf);
}

void TCRRecordSet::GetPriorRecord(void* recBuf) {
  if (FUniDirectional) {
    // Nothing can be fetched backwards.
    FBOF = true;
    SetCurrentItem(nullptr);
    return;
  }
  // Without backward fetching, the base class's walk over the records in the list is enough.
  if (!CanFetchBack()) {
    TMemData::GetPriorRecord(recBuf);
    return;
  }
  if (GetBOF()) return;
  PItemHeader item;
  if (!LastItem()) {
    if (!FetchOnDemand(true, item)) return;
    item = LastItem();
  } else {
    // The mirror of GetNextRecord: from EOF the walk starts at the last record.
    item = CurrentItem() && !GetEOF() ? BlockMan().Prev(CurrentItem()) : LastItem();
  }
  for (;;) {
    if (!item && !FetchOnDemand(true, item)) return;
    if (!OmitRecord(item)) break;
    item = BlockMan().Prev(item);
  }
  SetCurrentItem(item);
  FBOF = false;
  FEOF = false;
  if (recBuf) GetRecord(recBuf);
}

}  // namespace tarnel::dataaccess
