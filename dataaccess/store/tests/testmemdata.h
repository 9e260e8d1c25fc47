// A record list for tests: columns given by the test, and helpers that add,
// edit and read records the way a dataset does through its buffers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dataaccess/store/memdata.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::dataaccess;

class TTestMemData : public TMemData {
public:
  struct Column {
    std::string name;
    uint16_t dataType;
    uint16_t size;
    uint16_t length = 0;
    uint16_t scale = 0;
    bool fixed = false;
  };

  explicit TTestMemData(std::vector<Column> columns = {}) : FColumns(std::move(columns)) {}
  ~TTestMemData() override {
    try {
      Close();
    } catch (...) {
    }
  }

  void SetColumns(std::vector<Column> columns) { FColumns = std::move(columns); }
  // Describes the columns and opens, as a dataset opens its store.
  void OpenStore() {
    InitFields();
    Open();
  }

  // A new record holding `values` (by field number from 1), appended or
  // inserted before the current record.
  void AddRecord(const std::vector<Variant>& values, bool append = true) {
    void* buf = NewBuffer(values);
    try {
      if (append)
        AppendRecord(buf);
      else
        InsertRecord(buf);
    } catch (...) {
      FreeComplexFields(buf, true);
      FreeRecBuf(buf);
      throw;
    }
    FreeRecBuf(buf);
  }
  void* NewBuffer(const std::vector<Variant>& values) {
    void* buf = AllocRecBuf();
    InitRecord(buf);
    if (HasComplexFields()) CreateComplexFields(buf, true);
    for (size_t i = 0; i < values.size(); ++i) PutFieldAsVariant(static_cast<int>(i) + 1, buf, values[i]);
    return buf;
  }
  // Edits the current record as a dataset does: a copy of the record,
  // EditRecord, the changes, then PostRecord (or CancelRecord).
  void EditCurrent(const std::function<void(void* buf)>& change, bool post = true) {
    void* buf = AllocRecBuf();
    GetRecord(buf);
    EditRecord(buf);
    change(buf);
    if (post)
      PostRecord(buf);
    else
      CancelRecord(buf);
    FreeRecBuf(buf);
  }
  void SetValue(int recNo, int fieldNo, const Variant& value) {
    SetRecNo(recNo);
    EditCurrent([&](void* buf) { PutFieldAsVariant(fieldNo, buf, value); });
  }
  // The visible records' first field as text, in list order.
  std::vector<std::string> Texts(int fieldNo = 1) {
    std::vector<std::string> texts;
    void* buf = AllocRecBuf();
    SetToBegin();
    for (GetNextRecord(buf); !GetEOF(); GetNextRecord(buf)) texts.push_back(VarToStr(GetFieldAsVariant(fieldNo, buf)));
    FreeRecBuf(buf);
    return texts;
  }
  // The current record's field as a variant.
  Variant Current(int fieldNo) {
    void* buf = AllocRecBuf();
    GetRecord(buf);
    Variant v = GetFieldAsVariant(fieldNo, buf);
    FreeRecBuf(buf);
    return v;
  }

  int FetchCalls = 0;
  // Records the source adds on each Fetch.
  std::vector<std::vector<Variant>> Pending;
  bool Fetch(bool backwards) override {
    ++FetchCalls;
    if (Pending.empty()) return false;
    PItemHeader keep = CurrentItem();
    for (const auto& values : Pending) {
      void* buf = NewBuffer(values);
      PItemHeader item = AppendItem();
      BlockMan().PutRecord(item, buf);
      FreeRecBuf(buf);
      ++FRecordCount;
    }
    Pending.clear();
    SetCurrentItem(keep);
    return true;
  }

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

private:
  std::vector<Column> FColumns;
};
