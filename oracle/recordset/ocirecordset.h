// TOCIRecordSet: the rows of an OCI statement in the in-memory record list.
// The select list is described into field descriptors; rows arrive by one
// array fetch of FetchRows rows into a fetch buffer laid out per column
// (value, indicator and length of each row at a fixed stride), from which
// each row becomes a record; LONG and LONG RAW values arrive in pieces
// through the dynamic define callback. A scrollable cursor keeps a window
// of rows read one at a time by their server position; a non-blocking
// open executes and fetches on a worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dataaccess/backend/recordset.h"
#include "dataaccess/store/linkingstore.h"
#include "oracle/connection/ocicommand.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

class TOCIConnection;
struct TWorkerRequest;

// What the user-interface thread waits on while a background fetch adds
// rows: a running flag and a generation that every added block and the end
// advance. A waiter remembers the generation it saw before looking at the
// rows, so a block added between its look and its wait still wakes it.
class TFetchSignal {
public:
  // Background work begins.
  void Reset();
  // A block was added.
  void Pulse();
  // The background work ended.
  void Set();
  bool Running() const;
  uint64_t Generation() const;
  // Returns when the generation differs from `seen` or nothing runs.
  void WaitForChange(uint64_t seen);

private:
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  bool FRunning = false;
  uint64_t FGeneration = 0;
};

// Option codes of TOCIRecordSet (besides the contract's).
constexpr int prAutoClose = 55;
constexpr int prDeferredLobRead = 61;

class TOCIRecordSet : public TCRRecordSet, public TLinkingStore {
  DECLARE_CLASS(TOCIRecordSet, TCRRecordSet)
public:
  TOCIRecordSet();
  ~TOCIRecordSet() override;

  void CreateCommand() override;
  TOCICommand& Command() const { return *static_cast<TOCICommand*>(FCommand); }
  bool SetProp(int prop, const Variant& value) override;
  bool GetProp(int prop, Variant& value) override;

  void InternalPrepare() override;
  void InternalUnPrepare() override;
  void InternalInitFields() override;
  // The cursor whose rows are read: the command's current cursor, or for a
  // PL/SQL block on the command's own cursor the first cursor parameter's
  // (nullptr when the block has none).
  void FindResultCursor();
  TOraCursor* ResultCursor() const { return FResultCursor; }
  void InternalClose() override;
  void ExecuteAndFetch() override;
  void ExecCommand() override;
  bool Fetch(bool backwards) override;
  void FetchAll() override;
  // The end is the server's last row: the rows not fetched yet come first.
  // A scrollable cursor goes there at once and reads the rows before it as
  // they are asked for.
  void SetToEnd() override;

  // A scrollable cursor (ScrollableCursor of the command) keeps a window of
  // FetchRows rows of the server's result, fetched one at a time by their
  // absolute position in either direction; a record's number is its row
  // number on the server, and a bookmark returns to the same server row.
  bool CanFetchBack() override;
  void SetRecNo(int32_t value) override;
  void SetToBookmark(const TRecBookmark* bookmark) override;
  // Server row number just before the first cached row, and of the last.
  int32_t FirstRowNo() const { return FFirstRowNo; }
  int32_t LastRowNo() const { return FLastRowNo; }

  // A non-blocking command fetches everything on a worker thread; the list
  // is read meanwhile, and at the end of the rows fetched so far the reader
  // waits for the next block. Rows are linked into the list under a lock
  // that the reading operations below take as well.
  bool GetEOF() override;
  bool FilterUpdated() override;
  void LockLinks() override { FLinkLock.lock(); }
  void UnlockLinks() override { FLinkLock.unlock(); }
  int32_t GetRecordCount() override;
  void SetToBegin() override;
  void GetRecord(void* recBuf) override;
  void GetNextRecord(void* recBuf) override;
  void GetPriorRecord(void* recBuf) override;
  void PutRecord(void* recBuf) override;
  void AppendRecord(void* recBuf) override;
  void InsertRecord(void* recBuf) override;
  void DeleteRecord() override;
  // A background fetch-all runs.
  bool Fetching() const { return FFetchEvent.Running(); }
  // A non-blocking open executes and fetches its first block on a worker
  // (FetchThread); until its completion has run on this thread the record
  // set is at its end.
  bool ExecutingInBackground() const { return FFetchThread != nullptr; }
  // Completes a background execute at once (its worker joined, its
  // completion run here) and waits for a background fetch-all to end.
  void WaitForFetch();

  // LOBs, files, time stamps, intervals and exact numbers live in value
  // objects the record slots refer to.
  TDataTypeSet GetBlobFieldTypes() override;
  TDataTypeSet GetComplexFieldTypes() override;
  void CreateComplexFields(void* recBuf, bool withBlob) override;
  void FreeComplexFields(void* recBuf, bool withBlob) override;
  void CopyComplexFields(void* source, void* dest, bool withBlob) override;
  // An object column is null when its object is.
  bool GetNull(int fieldNo, void* recBuf) override;
  void SetNull(int fieldNo, void* recBuf, bool value) override;
  // A DATE outside the platform's range raises EConvertError naming the
  // field and the date; the record's other values read as usual.
  void GetFieldData(TFieldDesc* field, void* recBuf, void* dest) override;
  bool ReadScalar(TFieldDesc* field, int fieldNo, void* recBuf, void* dest) override;
  Variant GetFieldAsVariant(int fieldNo, void* recBuf) override;

  bool AutoClose() const { return FAutoClose; }
  bool EndOfCursor() const { return FEndOfCursor; }
  // Bytes of one row of the fetch buffer; 0 while none is allocated.
  int32_t FetchBufferRowSize() const { return FRowSize; }
  // Server round trips of block fetches since the statement was executed.
  int FetchCalls() const { return FFetchCalls; }

private:
  // Raises for a DATE field whose slot holds a date the platform cannot.
  void CheckReadableDate(TFieldDesc* field, void* recBuf);
  // The command kind: rows from a SELECT, a foreign cursor already executed
  // or a PL/SQL block with a result cursor; none from anything else.
  uint8_t DetectCommandType();
  // Gives a foreign result cursor back: its statement released, the
  // command on its own cursor again.
  void ReleaseResultCursor();
public:
  // The first day of the month a DATE column's last value fell in: the rows
  // of a column mostly share their month, and the day count of a month's
  // start is the costly part of turning a DATE into a date-time.
  struct TMonthStart {
    uint32_t Key = 0;  // century, year and month bytes; 0 for none
    int MonthDays = 0;
    int64_t Days = 0;  // from the date-time's zero to the month's first day
  };

private:
  // How StoreRows puts a column's value into a new record: plain values
  // the fetch gave in their slot's form are written in place; anything
  // else goes through the store's general calls.
  enum class TStoreKind : uint8_t { General, Int32, Float, Date, Text };
  // Where one column's values lie in the fetch buffer: an array of its
  // values, one entry a row, and an array of its indicators.
  struct TColumn {
    TOCIFieldDesc* Field = nullptr;  // the record's descriptor
    TOCIFieldDesc Define;            // what is defined with OCI: type and buffer size
    size_t ValueOffset = 0;          // of the first row's entry
    size_t ValueStep = 0;            // from one row's entry to the next
    size_t IndicatorOffset = 0;      // of the first row's indicator; the others follow
    bool Long = false;  // LONG or LONG RAW, fetched in pieces
    // The buffer holds the address of a locator or descriptor of a value
    // object made for the row before the fetch.
    bool Handle = false;
    TStoreKind Store = TStoreKind::General;
    // The record's null mark of the column: byte and bit.
    int32_t NullByte = 0;
    uint8_t NullBit = 0;
    TMonthStart Month;
  };
  // The pieces of a LONG value of one row.
  struct TLongValue {
    // Deques: OCI keeps the places it was given while later pieces are added.
    std::deque<std::vector<char>> Pieces;
    std::deque<ub4> Lengths;
    sb2 Indicator = 0;
  };

  void DescribeColumn8(TOCIConnection& connection, OCIStmt* stmt, ub4 position);
  void DescribeColumn7(ub4 position, bool& done);
  void SetFieldType(TOCIFieldDesc& field, ub2 oraType, int dataSize, int precision, int scale);
  void AllocFetchBuffer();
  void FreeFetchBuffer();
  // The entry and the indicator of `row` of the fetch buffer for `column`.
  char* FetchEntry(const TColumn& column, int row) {
    return FFetchBuffer.data() + column.ValueOffset + static_cast<size_t>(row) * column.ValueStep;
  }
  sb2 FetchIndicator(const TColumn& column, int row) const {
    sb2 indicator;
    std::memcpy(&indicator, FFetchBuffer.data() + column.IndicatorOffset + static_cast<size_t>(row) * sizeof(sb2),
                sizeof indicator);
    return indicator;
  }
  void DefineBlock();
  // The fetch buffer allocated and defined; false when there are no columns.
  bool PrepareFetch();
  // Value objects for the rows 0 .. rows - 1 of the fetch buffer, whose
  // entries then hold their locators and descriptors.
  void StageValueObjects(int rows);
  bool FetchBlock();
  // Row by row (LONG columns under the OCI 7 calls, or an Oracle Lite
  // client): one row a call, its LONG values in pieces.
  bool FetchPiecewise();
  // One row into row 0 of the fetch buffer; false when the server has none.
  bool FetchOneRow(uint16_t orientation, int32_t offset);
  // The next row of a scrollable cursor's window, after its last row or
  // before its first one.
  bool FetchScrollRow(bool backwards);
  // Row 0 of the fetch buffer becomes a record before the first or after
  // the last cached one.
  void LinkScrollRow(bool backwards);
  void DropItem(PItemHeader item);
  void FreeAllItems();
  // A scrollable cursor's walk and its ends.
  void ScrollStep(bool backwards, void* recBuf);
  void ScrollToBegin();
  void ScrollToEnd();
  // Makes server row `row` the current record; false when there is none.
  bool GoToRow(int32_t row);
  // Makes the rows 0 .. count - 1 of the fetch buffer records.
  void AddRecords(int count);
  // A new record, as InitRecord and CreateComplexFields make it.
  void NewRecord(void* record);
  // Whether CreateComplexFields puts anything into a record fresh from
  // InitRecord.
  bool NewRecordsTakeObjects();
  // The rows firstRow .. firstRow + count - 1 of the fetch buffer into the
  // records of `items`, which NewRecord has just made.
  void StoreRows(const PItemHeader* items, int firstRow, int count);
  // One value of a row through the store's general calls; `longIndex`
  // counts the LONG columns before a LONG one.
  void StoreValue(TColumn& column, size_t longIndex, int row, void* record);
  // A new value object for a column of `dataType`; nullptr for other types.
  TSharedObject* CreateValueObject(const TFieldDesc& field);
  void ReleaseStaged();
  // Releases the value objects made for the rows of a fetch and its LONG
  // pieces when the fetch is over, whatever happened.
  struct TFetchScratch {
    TOCIRecordSet& R;
    ~TFetchScratch() {
      R.ReleaseStaged();
      R.FLongValues.clear();
    }
  };
  static sb4 LongPieceCallback(dvoid* context, OCIDefine* define, ub4 iteration, dvoid** buffer, ub4** length,
                               ub1* piece, dvoid** indicator, ub2** returnCode);
  sb4 GetPieceBuffer(OCIDefine* define, ub4 iteration, dvoid** buffer, ub4** length, dvoid** indicator);
  void CheckDescribeStatus(sword status);

  // The execute and first fetch, on the worker of a non-blocking open or
  // on this thread, and its completion on this thread.
  void ExecFetch(bool background);
  void EndExecFetch(std::exception_ptr error, bool background);
  void FinishExecute();
  void BackgroundFetchAll();
  void EndFetchAll(std::exception_ptr error);
  // Stops a background execute or fetch-all and joins its worker.
  void StopFetch();
  void DoFetchAll();

  // The link lock held by a reading operation of the user-interface thread.
  struct TReadLock {
    explicit TReadLock(TOCIRecordSet& owner) : Owner(owner), Lock(owner.FLinkLock) { ++Owner.FReadDepth; }
    ~TReadLock() { --Owner.FReadDepth; }
    TOCIRecordSet& Owner;
    std::lock_guard<std::recursive_mutex> Lock;
  };
  int FReadDepth = 0;
  TFetchSignal FFetchEvent;
  std::shared_ptr<TWorkerRequest> FFetchWorker;
  std::shared_ptr<TWorkerRequest> FFetchThread;
  std::recursive_mutex FLinkLock;
  // Held by its parameter; the command holds it too while it reads it.
  TOraCursor* FResultCursor = nullptr;
  bool FAutoClose = false;
  bool FDeferredLobRead = false;
  bool FFieldsAsString = false;
  bool FEndOfCursor = false;
  bool FDefined = false;
  bool FPiecewise = false;
  // Scrollable cursors: the window's ends, whether the server's position
  // may differ from the window's end (the next forward fetch then names its
  // row), and the rows of the result once the end has been seen.
  int32_t FFirstRowNo = 0;
  int32_t FLastRowNo = 0;
  bool FFetchedBackwards = false;
  int32_t FTotalRows = 0;
  int FFetchCalls = 0;
  std::vector<TColumn> FColumns;
  size_t FLongCount = 0;        // columns of FColumns fetched in pieces
  bool FHandleColumns = false;  // any column of value objects
  std::vector<char> FFetchBuffer;
  int32_t FRowSize = 0;
  // A record as InitRecord leaves it, copied into every new record when
  // CreateComplexFields adds nothing to it; empty otherwise.
  std::vector<char> FBlankRecord;
  std::vector<PItemHeader> FAddedItems;
  // LONG values of the block being fetched: [row * columns + column].
  std::vector<TLongValue> FLongValues;
  // Value objects of the block being fetched: [row * columns + column].
  std::vector<TSharedObject*> FStaged;
};

}  // namespace tarnel::oracle
