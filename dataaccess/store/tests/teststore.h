// A record store for tests: descriptors given by the test, records kept in
// a vector, one current record.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dataaccess/store/data.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::dataaccess;

// Gives tests of TData a small concrete store whose contents and failures they control. OpenWith
// sets the columns, and InternalInitFields turns them into field descriptors before Open runs. A
// record then starts in NewRecord and enters the vector through Add, or as a byte copy through
// InsertRecord; the read and write overrides work on the entry at FCurrent. The store owns the
// buffers in the vector until FreeData releases them.
class TTestStore : public TData {
public:
  struct Column {
    std::string name;
    uint16_t dataType;
    uint16_t size;
    uint16_t length = 0;
    uint16_t scale = 0;
    bool fixed = false;
  };

  TTestStore() = default;
  explicit TTestStore(std::vector<Column> columns) : FColumns(std::move(columns)) {}
  ~TTestStore() override {
    // Close runs here, while this class's overrides can still be reached, and the catch keeps an
    // exception from it from escaping the destructor, which would end the program.
    try {
      Close();
    } catch (...) {
    }
  }

  // Opens over the columns with InitFields first, as datasets do.
  void OpenWith(std::vector<Column> columns) {
    FColumns = std::move(columns);
    InitFields();
    Open();
  }

  // A new record with fresh complex values, every field null.
  void* NewRecord() {
    void* buf = AllocRecBuf();
    InitRecord(buf);
    if (HasComplexFields()) CreateComplexFields(buf, true);
    return buf;
  }
  // Appends a record (the store takes the buffer) and makes it current.
  void Add(void* buf) {
    FRecords.push_back(buf);
    FCurrent = static_cast<int>(FRecords.size()) - 1;
  }
  void* Record(int index) { return FRecords[static_cast<size_t>(index)]; }
  int Count() const { return static_cast<int>(FRecords.size()); }
  void SetCurrent(int index) { FCurrent = index; }
  int InternalOpenCalls = 0;
  bool FailOpen = false;
  bool FailClose = false;

  void InternalInitFields() override {
    uint16_t no = 0;
    for (const Column& c : FColumns) {
      auto* d = new TFieldDesc;
      d->Name = d->ActualName = c.name;
      d->DataType = c.dataType;
      d->Size = c.size;
      d->Length = c.length;
      d->Scale = c.scale;
      d->Fixed = c.fixed;
      d->FieldNo = ++no;
      Fields().Add(d);
    }
  }
  void InternalOpen() override {
    ++InternalOpenCalls;
    if (FailOpen) throw Exception("open failed");
  }
  void InternalClose() override {
    if (FailClose) throw Exception("close failed");
  }
  void FreeData() override {
    for (void* r : FRecords) {
      // Complex values go first, as they are reached through the buffer freed next.
      if (HasComplexFields()) FreeComplexFields(r, true);
      FreeRecBuf(r);
    }
    FRecords.clear();
    FCurrent = -1;
    TData::FreeData();
  }
  int32_t GetRecNo() override { return FCurrent + 1; }
  void SetRecNo(int32_t value) override {
    if (value >= 1 && value <= Count()) FCurrent = value - 1;
  }

  void GetRecord(void* buf) override { std::memcpy(buf, Record(FCurrent), static_cast<size_t>(RecordSize())); }
  void GetNextRecord(void* buf) override {
    // The position moves before the read, so from -1 the first call reads record 0. With two
    // records, a step from index 1 leaves FCurrent at 2 and buf untouched; a null buf only moves.
    if (++FCurrent < Count() && buf) GetRecord(buf);
  }
  void GetPriorRecord(void* buf) override {
    if (--FCurrent >= 0 && buf) GetRecord(buf);
  }
  void PutRecord(void* buf) override { std::memcpy(Record(FCurrent), buf, static_cast<size_t>(RecordSize())); }
  void AppendRecord(void* buf) override { InsertRecord(buf); }
  void InsertRecord(void* buf) override {
    // The store keeps a copy, so the caller still has buf to free, unlike with Add.
    void* copy = AllocRecBuf();
    std::memcpy(copy, buf, static_cast<size_t>(RecordSize()));
    Add(copy);
  }
  void UpdateRecord(void* buf) override {
    InternalUpdate(buf);
    PutRecord(buf);
  }
  void DeleteRecord() override {}

private:
  std::vector<Column> FColumns;
  std::vector<void*> FRecords;
  int FCurrent = -1;
};
