// The record store of a data controller: value definitions that lay out a
// record buffer, the storage owning the buffers of the normal and internal
// records, the reader through which records are filled, and the sorted
// lookup list of lookup editors.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "datacontroller/storage/valuetypes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxDataStorage;
class TcxValueDefs;

// The values of one float or date definition over the normal records, kept
// beside the record buffers for bulk readers such as the summaries and the
// group tree: Values[r] is
// record r's value where Present[r] is non-zero, else -0.0 (adding it leaves
// any sum as it was), and both are as long as the record list. Reading them
// is a walk over two arrays instead of a visit to every record's buffer.
// Stamp changes with every change of the column and never repeats within
// its storage, so a copy made from the column can tell that it is stale.
struct TcxFloatColumn {
  std::vector<double> Values;
  std::vector<uint8_t> Present;
  uint64_t Stamp = 0;
};

// A float or date column read in the order of a record list: Values[p] and
// Present[p] are those of the list's p-th record (Values -0.0 for a null,
// as in the column).
struct TcxListFloatColumn {
  const double* Values = nullptr;
  const uint8_t* Present = nullptr;
};

// One slot of a record layout. Freeing a definition takes it (and its slot
// in every record buffer of its set) out of its storage.
class TcxValueDef : public TObject {
  DECLARE_CLASS(TcxValueDef, TObject)
public:
  TcxValueDef(TcxValueDefs* owner, TcxValueTypeClass valueTypeClass);
  ~TcxValueDef() override;

  TcxValueDefs* ValueDefs() const { return FValueDefs; }
  TcxValueTypeClass ValueTypeClass() const { return FValueTypeClass; }
  virtual TObject* GetLinkObject() const { return FLinkObject; }
  virtual void SetLinkObject(TObject* value) { FLinkObject = value; }
  virtual bool IsStored() const;
  virtual void Assign(TcxValueDef* source);
  bool Stored() const { return FStored; }
  void SetStored(bool value);
  bool TextStored() const { return FTextStored; }
  void SetTextStored(bool value);
  // TextStored, and only for a stored definition.
  bool GetTextStored() const { return FTextStored && IsStored(); }

  size_t Offset() const { return FOffset; }
  size_t DataSize() const { return FDataSize; }
  size_t BufferSize() const { return FBufferSize; }
  // Nulls first, then the type's comparison.
  int CompareValues(bool isNull1, bool isNull2, const void* data1, const void* data2) const;

protected:
  void Changed(bool isTextStoredChange);

private:
  friend class TcxValueDefs;
  friend class TcxDataStorage;
  void Prepare(size_t offset);

  TcxValueDefs* FValueDefs;
  TcxValueTypeClass FValueTypeClass;
  TObject* FLinkObject = nullptr;
  bool FStored = true;
  bool FTextStored = false;
  size_t FOffset = 0, FDataSize = 0, FBufferSize = 0;
};

// The mirror of a normal definition for the internal records: always
// stored; its link object is the normal definition.
class TcxInternalValueDef : public TcxValueDef {
  DECLARE_CLASS(TcxInternalValueDef, TcxValueDef)
public:
  using TcxValueDef::TcxValueDef;
  bool IsStored() const override { return true; }
  // The link object of the normal definition it mirrors.
  TObject* GetLinkObject() const override;
  TcxValueDef* NormalValueDef() const { return static_cast<TcxValueDef*>(TcxValueDef::GetLinkObject()); }
};

class TcxValueDefs : public TObject {
  DECLARE_CLASS(TcxValueDefs, TObject)
public:
  explicit TcxValueDefs(TcxDataStorage* storage) : FStorage(storage) {}
  ~TcxValueDefs() override;

  TcxDataStorage* Storage() const { return FStorage; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxValueDef* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  size_t RecordOffset() const { return FRecordOffset; }
  size_t RecordSize() const { return FRecordSize; }

  TcxValueDef* Add(TcxValueTypeClass valueTypeClass, bool stored, bool textStored, TObject* linkObject);
  virtual void Changed(TcxValueDef* valueDef, bool isTextStoredChange);
  virtual void Prepare(size_t startOffset);
  virtual bool IsInternal() const { return false; }

protected:
  virtual TcxValueDef* NewItem(TcxValueTypeClass valueTypeClass);

private:
  friend class TcxValueDef;
  friend class TcxDataStorage;
  TcxDataStorage* FStorage;
  std::vector<TcxValueDef*> FItems; // owned; each takes itself out when freed
  size_t FRecordOffset = 0, FRecordSize = 0;
  bool FDestroying = false;
};

class TcxInternalValueDefs : public TcxValueDefs {
  DECLARE_CLASS(TcxInternalValueDefs, TcxValueDefs)
public:
  using TcxValueDefs::TcxValueDefs;
  bool IsInternal() const override { return true; }
  // The mirror of `linkObject` (a normal definition), searched from the end.
  TcxInternalValueDef* FindByLinkObject(TObject* linkObject) const;
  void RemoveByLinkObject(TObject* linkObject);

protected:
  TcxValueDef* NewItem(TcxValueTypeClass valueTypeClass) override;
};

// Where ReadRecord takes a record's values from.
class TcxValueDefReader : public TObject {
  DECLARE_CLASS(TcxValueDefReader, TObject)
public:
  virtual void GetDisplayText(TcxValueDef* valueDef, std::string& text) { text.clear(); }
  virtual void GetValue(TcxValueDef* valueDef, Variant& value) { value = Null(); }
  virtual bool IsInternal(TcxValueDef* valueDef) { return false; }
};

using TcxValueDefProc = std::function<void(TObject* controller, TcxValueDef* valueDef, int recordIndex,
                                           TcxValueDefReader* reader, void* data)>;

// The records of one data controller. Record indexes 0..RecordCount-1 are
// normal records, negative ones internal records (-1 is the first). A record
// that never received a value has no buffer and reads as nulls.
class TcxDataStorage : public TObject {
  DECLARE_CLASS(TcxDataStorage, TObject)
public:
  TcxDataStorage();
  ~TcxDataStorage() override;
  TcxDataStorage(const TcxDataStorage&) = delete;

  TcxValueDefs* ValueDefs() const { return FValueDefs.get(); }
  TcxInternalValueDefs* InternalValueDefs() const { return FInternalValueDefs.get(); }
  bool StoredValuesOnly() const { return FStoredValuesOnly; }
  void SetStoredValuesOnly(bool value);
  TNotifyEvent OnClearInternalRecords;

  virtual void InitStructure(TcxValueDefs* valueDefs);
  virtual void ValueDefsChanged(TcxValueDef* valueDef, bool isTextStoredChange);
  virtual TcxValueDefs* GetValueDefsByRecordIndex(int recordIndex) const;

  int AppendRecord();
  void InsertRecord(int index);
  void DeleteRecord(int recordIndex);
  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  void SetRecordCount(int count);
  int InternalRecordCount() const { return static_cast<int>(FInternalRecords.size()); }
  int AppendInternalRecord();
  void DeleteInternalRecord(int recordIndex);

  void GetValue(int recordIndex, TcxValueDef* valueDef, Variant& value);
  Variant GetValue(int recordIndex, TcxValueDef* valueDef);
  // Converts first, then marks the value present: a value the type cannot
  // take raises and leaves the record as it was.
  void SetValue(int recordIndex, TcxValueDef* valueDef, const Variant& value);
  void GetDisplayText(int recordIndex, TcxValueDef* valueDef, std::string& text);
  void SetDisplayText(int recordIndex, TcxValueDef* valueDef, const std::string& text);
  // The display text GetDisplayText gives, as a view into the record, where
  // the record holds it as it stands (a kept text or a plain string value);
  // false where it has to be made. The view lasts while the record is unchanged.
  bool PeekDisplayText(int recordIndex, TcxValueDef* valueDef, std::string_view& text);
  // Points `data` at the value (prepared for the type's GetDataValue);
  // answers true for null.
  bool GetValueData(int recordIndex, TcxValueDef* valueDef, const void*& data);
  int CompareRecords(int recordIndex1, int recordIndex2, TcxValueDef* valueDef);
  // Copies the slot of a present value (DataSize bytes, as the type's Compare
  // takes it) to `out`; the copy is valid while the record keeps the value.
  void CopySlot(int recordIndex, TcxValueDef* valueDef, void* out);
  bool HasRecordBuffer(int recordIndex) const;
  // For bulk readers such as the sort: per record of `records` (normal
  // records), the slot of its present value of `valueDef` (DataSize bytes, as
  // the type's Compare takes them), or nullptr for a null.
  void GetPresentSlots(const std::vector<int>& records, TcxValueDef* valueDef, std::vector<const uint8_t*>& slots);
  // For bulk readers such as the summaries: per record of records[0..count),
  // in order, `visit` gets the slot of its present value of `valueDef`
  // (DataSize bytes, as the type's Compare takes them) or nullptr for a null.
  // Records are read as GetValue reads them; a bad index raises.
  template <class F>
  void ForEachPresentSlot(const int* records, size_t count, TcxValueDef* valueDef, F&& visit);
  // The column of a stored normal definition of the float or date type, made from
  // the records on first use and kept in step with every later change of
  // them; nullptr for any other definition. The column stays valid until
  // the next change of the storage.
  const TcxFloatColumn* FloatColumn(TcxValueDef* valueDef);
  // The column of `valueDef` (as FloatColumn) in the order of `records`, a
  // record list whose contents `listStamp` names: a reader that walks the
  // list then reads its values one after another instead of jumping through
  // the column. Unless the list holds its records in their own order (the
  // column is then read in place), the values are copied out on first use
  // and the copy is kept until the column changes or another stamp is
  // given; the list's owner gives a new stamp whenever it changes the list.
  // False where FloatColumn gives no column or the list holds an entry
  // that is not a normal record. The view stays valid until the next change
  // of the storage or the next call.
  bool ListFloatColumn(TcxValueDef* valueDef, const std::vector<int>& records, uint64_t listStamp,
                       TcxListFloatColumn& column);

  void ReadRecord(int recordIndex, TcxValueDefReader* reader, bool skipInternal);
  void ForEachValueDef(int recordIndex, void* data, const TcxValueDefProc& proc, TObject* controller,
                       TcxValueDefReader* reader);

  void Clear(bool keepInternalRecords);
  void ClearRecords(bool clearList);
  void ClearInternalRecords();
  void BeginLoad() { CheckStructure(); }
  void EndLoad() {}

private:
  friend class TcxValueDef;
  friend class TcxValueDefs;
  using TRecordList = std::vector<uint8_t*>;

  TRecordList& RecordsOf(const TcxValueDefs* defs) { return defs->IsInternal() ? FInternalRecords : FRecords; }
  uint8_t*& Slot(int recordIndex);
  uint8_t* Buffer(int recordIndex) const;
  uint8_t* GetRecordBuffer(int recordIndex); // makes one when there is none
  const uint8_t* PresentSlot(int recordIndex, TcxValueDef* valueDef);
  TcxValueDef* CheckValueDef(int recordIndex, TcxValueDef* valueDef) const;
  void CheckStructure();
  void FreeValue(uint8_t* buffer, TcxValueDef* valueDef);
  void FreeAndNilRecordBuffer(uint8_t*& slot, TcxValueDefs* defs);
  void FreeRecordBuffers(TRecordList& list, TcxValueDefs* defs);
  void InsertValueDef(TcxValueDefs* defs, TcxValueDef* valueDef);
  void RemoveValueDef(TcxValueDefs* defs, TcxValueDef* valueDef);
  // Keeping the columns in step with the record list: `change` edits each
  // column; when it fails every column is dropped (they are remade on use).
  template <class F>
  void ChangeColumns(F&& change);
  void DropColumns() {
    FFloatColumns.clear();
    FListColumns.clear();
  }

  bool FDestroying = false;
  bool FStoredValuesOnly = false;
  bool FStructureChanged = false;
  TRecordList FRecords;
  TRecordList FInternalRecords;
  std::unique_ptr<TcxInternalValueDefs> FInternalValueDefs;
  std::unique_ptr<TcxValueDefs> FValueDefs;
  std::map<const TcxValueDef*, TcxFloatColumn> FFloatColumns;
  uint64_t FColumnStamp = 0;
  // A float column copied out in the order of a record list, and what it
  // was copied from. InPlace: the list was in record order and the column
  // itself is read (the vectors keep their memory for the next order).
  struct TListColumn {
    uint64_t ColumnStamp = 0, ListStamp = 0;
    size_t Count = 0;
    bool InPlace = false;
    std::vector<double> Values;
    std::vector<uint8_t> Present;
  };
  std::map<const TcxValueDef*, TListColumn> FListColumns;
};

template <class F>
void TcxDataStorage::ForEachPresentSlot(const int* records, size_t count, TcxValueDef* valueDef, F&& visit) {
  CheckStructure();
  // Normal records of a stored normal definition inline; the rest as GetValue.
  const bool inline_ = valueDef && !valueDef->ValueDefs()->IsInternal() && valueDef->BufferSize() > 0;
  const size_t offset = inline_ ? valueDef->Offset() : 0;
  const size_t n = FRecords.size();
  for (size_t p = 0; p < count; ++p) {
    const int r = records[p];
    if (inline_ && r >= 0 && static_cast<size_t>(r) < n) {
      const uint8_t* buffer = FRecords[static_cast<size_t>(r)];
      visit(buffer && buffer[offset] ? buffer + offset + 1 : nullptr);
    } else {
      visit(PresentSlot(r, valueDef));
    }
  }
}

struct TcxLookupListItem {
  Variant Key;
  std::string DisplayText;
};

// Items kept in ascending key order (cxVarCompare).
class TcxLookupList : public TObject {
  DECLARE_CLASS(TcxLookupList, TObject)
public:
  // Bisection; `index` is where the key is or would go.
  bool Find(const Variant& key, int& index) const;
  void Insert(int index, const Variant& key, const std::string& displayText);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxLookupListItem& GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }

private:
  std::vector<TcxLookupListItem> FItems;
};

}  // namespace tarnel::datacontroller
