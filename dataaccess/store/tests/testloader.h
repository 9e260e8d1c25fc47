// A record store that describes its columns and loads its rows when it
// opens, as a back end's record set fetches them, and a memory dataset
// over it that counts its write operations.
#pragma once

#include <string>
#include <vector>

#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"

using namespace tarnel::dataaccess;

// Feeds a memory dataset from plain vectors and records the writes it is asked to make. A test
// fills the loader's Columns and Rows before the open; InternalOpen then sets up the fields and
// stores one record per row. The dataset creates its loader, attaches it and notes each write by
// name before it succeeds or is refused.
class TTestLoader : public TMemData {
public:
  struct Column {
    std::string name;
    uint16_t dataType;
    uint16_t size;
    uint16_t length = 0;
    uint16_t scale = 0;
    bool fixed = false;
    bool required = false;
  };

  std::vector<Column> Columns;
  std::vector<std::vector<Variant>> Rows;
  int Loads = 0;

  // Closing here lets the overrides of this class still take part. The catch is needed because an
  // exception that leaves a destructor ends the program.
  ~TTestLoader() override {
    try {
      Close();
    } catch (...) {
    }
  }

  void InternalInitFields() override {
    uint16_t no = 0;
    for (const Column& c : Columns) {
      auto* d = new TFieldDesc;
      d->Name = d->ActualName = c.name;
      d->DataType = c.dataType;
      d->Size = c.size;
      d->Length = c.length;
      d->Scale = c.scale;
      d->Fixed = c.fixed;
      d->Required = c.required;
      // Field numbers start at 1, which is why InternalOpen writes row[i] to field i + 1.
      d->FieldNo = ++no;
      Fields().Add(d);
    }
  }

  void InternalOpen() override {
    ++Loads;
    // The fields come first, since the record buffers and HasComplexFields below depend on them.
    InitFields();
    for (const auto& row : Rows) {
      void* buf = AllocRecBuf();
      InitRecord(buf);
      if (HasComplexFields()) CreateComplexFields(buf, true);
      // A row may be shorter than Columns; the remaining fields stay as InitRecord left them.
      for (size_t i = 0; i < row.size(); ++i) PutFieldAsVariant(static_cast<int>(i) + 1, buf, row[i]);
      PItemHeader item = AppendItem();
      BlockMan().PutRecord(item, buf);
      FreeRecBuf(buf);
      ++FRecordCount;
    }
  }
};

class TTestMemDataSet : public TMemDataSet {
public:
  explicit TTestMemDataSet(TComponent* owner = nullptr) : TMemDataSet(owner), Loader(new TTestLoader) {
    SetData(Loader);
  }
  // Closes while Writes and the Perform overrides still exist.
  ~TTestMemDataSet() override { Close(); }

  TTestLoader* Loader;
  std::vector<std::string> Writes;
  // The server refuses every write.
  bool FailWrites = false;

  using TMemDataSet::GetActiveRecBuf;
  using TMemDataSet::SetData;

protected:
  bool PerformInsert() override {
    // Noted before the refusal, so a failed insert is listed too.
    Writes.push_back("insert");
    if (FailWrites) DatabaseError("the server refused the insert", this);
    return true;
  }
  bool PerformUpdate() override {
    Writes.push_back("update");
    if (FailWrites) DatabaseError("the server refused the update", this);
    return true;
  }
  bool PerformDelete() override {
    Writes.push_back("delete");
    if (FailWrites) DatabaseError("the server refused the delete", this);
    return true;
  }
};
