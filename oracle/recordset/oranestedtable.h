// Collections as datasets: TTableData, the record store over the elements
// of a VARRAY or nested table, TOraNestedTable, the nested dataset of an
// Oracle dataset's table fields (or of a collection value given to it), and
// TOraDataSetField, the field that shows such a collection.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "oracle/values/oraobjects.h"
#include "platform/db/objectfields.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// The elements of a collection as records. A record knows its element's
// index; its values are read from the collection when the store opens and
// written to it when a record is posted, appended or deleted, so that the
// collection stays the one copy the parent record holds. Elements that are
// objects are shared with the collection: their attribute fields read and
// write the element itself.
class TTableData : public TMemData {
  DECLARE_CLASS(TTableData, TMemData)
public:
  TTableData();
  ~TTableData() override;

  TOraArray* GetTable() const { return FTable; }
  // Takes a reference to the new collection and lets go of the old one.
  void SetTable(TOraArray* value);

  void InternalPrepare() override {}
  void InternalOpen() override;
  void InternalInitFields() override;
  void Reopen() override;
  bool Fetch(bool backwards) override;
  void InternalAppend(void* recBuf) override;
  void InternalDelete() override;
  void InternalUpdate(void* recBuf) override;

  TDataTypeSet GetBlobFieldTypes() override;
  TDataTypeSet GetComplexFieldTypes() override;
  void CreateComplexFields(void* recBuf, bool withBlob) override;
  void FreeComplexFields(void* recBuf, bool withBlob) override;
  void CopyComplexFields(void* source, void* dest, bool withBlob) override;

  // The collection index of the record an item holds; -1 for none.
  int32_t IndexOf(PItemHeader item) const;

private:
  bool ObjectElements() const;
  void ReadElement(int32_t index, void* record);
  void WriteElement(int32_t index, void* record);

  TOraArray* FTable = nullptr;
  int32_t FLastIndex = -1;
  std::unordered_map<const void*, int32_t> FIndexes;
};

// The object a REF points to as the one record of a store: its attributes
// are the fields. Records are neither added nor deleted; posting one writes
// the object back to its row.
class TRefData : public TMemData {
  DECLARE_CLASS(TRefData, TMemData)
public:
  TRefData();
  ~TRefData() override;

  TOraRef* GetRef() const { return FRef; }
  // Takes a reference to the new REF and lets go of the old one.
  void SetRef(TOraRef* value);

  void InternalPrepare() override;
  void InternalOpen() override;
  void InternalInitFields() override;
  void Reopen() override;
  void InternalAppend(void*) override {}
  void InternalDelete() override {}
  void InternalUpdate(void* recBuf) override;
  TDataTypeSet GetComplexFieldTypes() override;
  void FreeComplexFields(void* recBuf, bool withBlob) override;
  void CopyComplexFields(void* source, void* dest, bool withBlob) override;

private:
  TOraRef* FRef = nullptr;
};

// A table field of an Oracle dataset (a nested table or a VARRAY shown as
// rows).
class TOraDataSetField : public TDataSetField {
  DECLARE_CLASS(TOraDataSetField, TDataSetField)
public:
  explicit TOraDataSetField(TComponent* owner);

  // Set when the record's value was changed through the nested dataset;
  // cleared when the dataset frees its field buffers (post, cancel, scroll).
  bool ChangedByNested() const { return FChangedByNested; }
  void SetChangedByNested(bool value) { FChangedByNested = value; }
  void FreeBuffers() override;

protected:
  std::string GetAsString() const override;

private:
  bool FChangedByNested = false;
};

// A REF field of an Oracle dataset: its nested dataset shows the object.
class TOraReferenceField : public TReferenceField {
  DECLARE_CLASS(TOraReferenceField, TReferenceField)
public:
  explicit TOraReferenceField(TComponent* owner);

  // As TOraDataSetField's; a REF's nested dataset is read-only, so only a
  // caller sets it.
  bool ChangedByNested() const { return FChangedByNested; }
  void SetChangedByNested(bool value) { FChangedByNested = value; }
  void FreeBuffers() override;

protected:
  std::string GetAsString() const override;

private:
  bool FChangedByNested = false;
};

// The rows of a nested table or VARRAY, or the object a REF points to: of
// the parent dataset's current record (DataSetField) or of a value given
// with SetTableObject or SetRefObject.
class TOraNestedTable : public TMemDataSet {
  DECLARE_CLASS(TOraNestedTable, TMemDataSet)
public:
  explicit TOraNestedTable(TComponent* owner);
  ~TOraNestedTable() override;

  TOraArray* GetTableObject() const;
  void SetTableObject(TOraArray* value);
  TOraRef* GetRefObject() const;
  void SetRefObject(TOraRef* value);
  void SetDataSetField(TDataSetField* value) override;
  void DataEvent(TDataEvent event, intptr_t info) override;

  // The value object of an object field of `dataSet`'s current record
  // buffer for its state; nullptr when there is none.
  static TSharedObject* GetActiveObjectValue(TDataSet* dataSet, const std::string& fieldName);

protected:
  void CreateData() override;
  void OpenCursor(bool infoQuery) override;
  void CloseCursor() override;
  void DoAfterPost() override;
  void DoBeforeInsert() override;
  void DoBeforeDelete() override;
  bool GetCanModify() override;
  TClass GetFieldClass(TFieldType fieldType) override;
  TFieldType GetFieldType(uint16_t dataType) override;

private:
  TTableData* Table() const { return dynamic_cast<TTableData*>(Data()); }
  TRefData* Refs() const { return dynamic_cast<TRefData*>(Data()); }
  // Makes the store the kind the value needs (closed and unprepared first).
  void UseStore(bool refs);
  // Takes the collection of the parent's current record.
  void TakeParentValue();
  void MarkParentModified();
};

// The nested-dataset class Oracle datasets use.
void RegisterOracleNestedTable();

}  // namespace tarnel::oracle
