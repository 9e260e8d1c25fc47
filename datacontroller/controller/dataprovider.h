// The link of a data controller to its records: the provider with the
// record-editing state machine, the pluggable record source, the data fields
// that hold one value definition per item, and the readers that copy record
// values.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/storage/datastorage.h"
#include "platform/classes/component.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxCustomDataController;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxDataControllerNotifier;

// The record index of "no record": browsing, nothing in edit.
inline constexpr int cxNullEditingRecordIndex = INT_MIN + 1;

// Kinds of data change (the pending data change and the data notice).
enum class TcxDataChangeKind : int { ValueChanged = 0, RecordChanged = 1, RecordAdded = 2, RecordDeleted = 3, All = 4 };

// Records an application keeps itself. The provider identifies each record
// by a handle the source chose and each item by an item handle.
class TcxRecordSource : public TObject {
  DECLARE_CLASS(TcxRecordSource, TObject)
public:
  TcxCustomDataProvider* CurrentProvider = nullptr;
  TcxCustomDataProvider* Provider = nullptr;

  virtual int AppendRecord() { return -1; }
  virtual void DeleteRecord(int handle) {}
  virtual bool HasDetailChildren(int recordIndex, int relationIndex) { return false; }
  virtual void GetDisplayText(int handle, int itemHandle, std::string& text) { text.clear(); }
  // Fills `buffer` in the storage layout of the item's value type; false for null.
  virtual bool GetValueBuffer(int handle, int itemHandle, std::vector<uint8_t>& buffer) { return false; }
  virtual int GetItemHandle(int itemIndex) { return itemIndex; }
  virtual bool IsInsertSupported() { return false; }
  virtual void GetValue(int handle, int itemHandle, Variant& value) { value = Null(); }
  virtual int InsertRecord(int beforeHandle) { return -1; }
  virtual bool IsValueBufferSupported() { return false; }
  virtual bool IsNativeCompare() { return false; }
  // Announces every record through the provider's AddSourceRecord.
  virtual void LoadRecords() {}
  virtual int NativeCompare(int handle1, int handle2, int itemHandle) { return 0; }
  virtual void SetRecordCount(int count) {}
  virtual void SetValue(int handle, int itemHandle, const Variant& value) {}
};

// One item of the owning control (or an internal slot of the controller)
// with the value definition its values are stored under. A field that
// refers to another shares that one's definition.
class TcxCustomDataField : public TObject {
  DECLARE_CLASS(TcxCustomDataField, TObject)
public:
  using CreateArgType = TcxCustomDataFieldList;
  explicit TcxCustomDataField(TcxCustomDataFieldList* fieldList);
  ~TcxCustomDataField() override;

  TcxCustomDataFieldList* FieldList() const { return FFieldList; }
  TObject* Item() const { return FItem; }
  void SetItem(TObject* value) { FItem = value; }
  bool IsInternal() const { return FIsInternal; }
  void SetIsInternal(bool value) { FIsInternal = value; }
  TcxCustomDataField* ReferenceField() const { return FReferenceField; }
  void SetReferenceField(TcxCustomDataField* value);
  TcxValueDef* ValueDef() const;
  TcxValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(TcxValueTypeClass value);
  bool TextStored() const;
  void SetTextStored(bool value);

  int SortConversion = 0;
  bool ForcedConversion = false;
  int CachedNeedConversion = 0;
  bool Prepared = false;

  virtual void TakeOverValueDef(TcxCustomDataField* source);
  // Gives this field's definition to the first field that shares it. A
  // descendant with more to hand over calls it from its own destructor,
  // while TakeOverValueDef still sees the whole object.
  void HandOverValueDef();
  virtual void ComponentRemoved(TComponent* component) {}
  virtual bool CanEditValue(int valueKind);
  virtual bool IsInternalField() { return FIsInternal; }

  void BeginRecreateValueDef();
  void EndRecreateValueDef();
  void CreateValueDef();
  void FreeValueDef();
  int GetIndex() const;
  void SetIndex(int value);
  TcxCustomDataController* GetDataController() const;
  TcxDataControllerNotifier* GetNotifier() const;

private:
  friend class TcxCustomDataFieldList;
  TcxCustomDataFieldList* FFieldList;
  TObject* FItem = nullptr;
  bool FIsInternal = false;
  TcxCustomDataField* FReferenceField = nullptr;
  TcxValueDef* FValueDef = nullptr; // owned (its storage frees it with the set)
  TcxValueTypeClass FValueTypeClass = nullptr;
  bool FTextStored = false;
  int FRecreateLockCount = 0;
};

// The fields of a controller: those of the control's items first, the
// internal ones after them whatever order they were added in.
class TcxCustomDataFieldList : public TObject {
  DECLARE_CLASS(TcxCustomDataFieldList, TObject)
public:
  explicit TcxCustomDataFieldList(TcxCustomDataController* dataController) : FDataController(dataController) {}
  ~TcxCustomDataFieldList() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  int InternalCount() const { return FInternalCount; }
  bool FieldDestroyed = false;

  virtual void ComponentRemoved(TComponent* component);
  TcxCustomDataField* FindByItem(TObject* item) const;
  void Add(TcxCustomDataField* field);
  void Clear();
  void Remove(TcxCustomDataField* field);
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TcxCustomDataField* GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }
  int GetItemCount() const { return GetCount() - FInternalCount; }
  int IndexOf(const TcxCustomDataField* field) const;
  void Move(int curIndex, int newIndex);

private:
  friend class TcxCustomDataField;
  void RecountInternal();
  TcxCustomDataController* FDataController;
  std::vector<TcxCustomDataField*> FItems; // owned
  int FInternalCount = 0;
};

// Copies the values of one record of a controller.
class TcxValueDefRecordReader : public TcxValueDefReader {
  DECLARE_CLASS(TcxValueDefRecordReader, TcxValueDefReader)
public:
  TcxValueDefRecordReader(TcxCustomDataController* dataController, int recordIndex)
      : FDataController(dataController), FRecordIndex(recordIndex) {}
  void GetDisplayText(TcxValueDef* valueDef, std::string& text) override;
  void GetValue(TcxValueDef* valueDef, Variant& value) override;
  bool IsInternal(TcxValueDef* valueDef) override;

private:
  TcxCustomDataController* FDataController;
  int FRecordIndex;
};

// Values handed over by value definition, as a locate fills its key record.
class TcxValueDefUnboundReader : public TcxValueDefReader {
  DECLARE_CLASS(TcxValueDefUnboundReader, TcxValueDefReader)
public:
  void GetValue(TcxValueDef* valueDef, Variant& value) override;
  bool IsInternal(TcxValueDef* valueDef) override;
  void SetValue(TcxValueDef* valueDef, const Variant& value);
  void Truncate(int count);
  void Clear() { Truncate(0); }
  int Count() const { return static_cast<int>(FValueDefs.size()); }

private:
  std::vector<TcxValueDef*> FValueDefs;
  std::vector<Variant> FValues;
};

// Tells the controller's fields when a component they reference goes away.
class TcxDataControllerNotifier : public TComponent {
  DECLARE_CLASS(TcxDataControllerNotifier, TComponent)
public:
  explicit TcxDataControllerNotifier(TcxCustomDataController* dataController)
      : TComponent(nullptr), FDataController(dataController) {}

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TcxCustomDataController* FDataController;
};

// The controller's record-editing state machine over storage records (and,
// in provider mode, over a record source). The dataset-bound provider
// overrides the queries and the navigation.
class TcxCustomDataProvider : public TObject {
  DECLARE_CLASS(TcxCustomDataProvider, TObject)
public:
  using CreateArgType = TcxCustomDataController;
  explicit TcxCustomDataProvider(TcxCustomDataController* dataController);
  ~TcxCustomDataProvider() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxRecordSource* RecordSource() const { return FRecordSource; }
  int EditingRecordIndex() const { return FEditingRecordIndex; }
  int LastAppendedRecordIndex = -1;
  int LocateLockCount() const { return FLocateLockCount; }
  int DataChangedLockCount() const { return FDataChangedLockCount; }
  bool PostingAppend() const { return FPostingAppend; }
  bool FieldsChanged = false;
  int SavedRecordIndex() const { return FSavedRecordIndex; }
  bool ExternalMoving = false;
  bool GroupedInGridMode = false;

  virtual bool CanUseRecordSource() { return true; }
  virtual bool IsGridMode() { return false; }
  virtual bool IsDataSetOpen() { return false; }
  virtual bool IsDataSetShared() { return false; }
  virtual bool IsSyncMode() { return false; }
  virtual bool IsActive() { return FRecordSource != nullptr; }
  virtual bool IsStructureReady() { return false; }
  virtual bool IsBOF() { return true; }
  virtual bool IsChanged() { return FChanged; }
  virtual bool IsEditing() { return FEditingRecordIndex != cxNullEditingRecordIndex; }
  virtual bool IsEOF() { return true; }
  virtual bool IsInserting() { return IsEditing() && FInserting; }
  virtual bool IsModified() { return FModified; }
  virtual void RecordLoaded(int recordIndex) {}
  virtual void First() { FieldsChanged = false; }
  virtual void Prior() {}
  virtual void Next() {}
  virtual void Last() {}
  virtual void MoveBy(int distance) {}
  virtual void Scroll(int distance) {}
  virtual void BeginLoadRecords() {}
  virtual void EndLoadRecords() {}
  virtual bool CanAppend() { return CanModify(); }
  virtual bool CanDelete();
  virtual bool Edit(int recordIndex);
  virtual bool CanInsert() { return CanModify(); }
  virtual bool CanModify() { return true; }
  virtual void Append() { DoInsert(true); }
  virtual void Cancel();
  virtual void DeleteFocused();
  virtual void DeleteRecords(std::vector<int> list);
  virtual void DeleteSelection();
  virtual void EditFocused() { DoEdit(); }
  virtual void GetEditValue(int recordIndex, TcxCustomDataField* field, Variant& value, int valueKind);
  virtual void Insert() { DoInsert(false); }
  virtual void Post();
  virtual void ResetChanged();
  virtual bool SetEditValue(int recordIndex, TcxCustomDataField* field, int valueKind, const Variant& value);
  virtual void AssignGroupingValue(int recordIndex, TcxCustomDataField* field, const Variant& value);
  virtual void AssignGroupingValues(int recordIndex, const std::vector<Variant>& values);
  virtual void BeginEdit();
  virtual void DoInsert(bool append);
  virtual void ClearChanged() { FChanged = false; }
  virtual void ResetEditState();
  virtual void ClearModified() { FModified = false; }
  virtual void SetChanged() { FChanged = true; }
  virtual void DoEdit() { BeginEdit(); }
  virtual void SetModified() { FModified = true; }
  virtual void BeginLocate() { ++FLocateLockCount; }
  virtual void EndLocate() { --FLocateLockCount; }
  virtual void LockDataChanged() { ++FDataChangedLockCount; }
  virtual void UnlockDataChanged() { --FDataChangedLockCount; }
  virtual int SourceAppendRecord();
  virtual void SourceDeleteRecord(int recordIndex);
  virtual bool SourceHasDetailChildren(int recordIndex, int relationIndex);
  virtual void SourceGetDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text);
  virtual void GetGridModeDisplayText(int recordIndex, TcxCustomDataField* field, std::string& text) { text.clear(); }
  virtual void GetGridModeValue(int recordIndex, TcxCustomDataField* field, Variant& value) { value = Null(); }
  virtual int GetDataSetRecordIndex() { return -1; }
  virtual void SourceGetValue(int recordIndex, TcxCustomDataField* field, Variant& value);
  // The reader that loads one record; nullptr when records are not read
  // record by record (the unbound provider).
  virtual std::unique_ptr<TcxValueDefReader> GetRecordReader() { return nullptr; }
  virtual int SourceInsertRecord(int recordIndex);
  virtual void LoadGridModeRecords() {}
  virtual int CompareRecordValues(int recordIndex1, int recordIndex2, TcxCustomDataField* field);
  virtual int SourceCompare(int recordIndex1, int recordIndex2, TcxCustomDataField* field);
  virtual void SetDisplayText(int recordIndex, TcxCustomDataField* field, const std::string& text) {}
  virtual void SetRecordCount(int count);
  virtual void SetValue(int recordIndex, TcxCustomDataField* field, const Variant& value);
  virtual void ActiveChanged(bool active);
  virtual void DataChanged(TcxDataChangeKind kind, int itemIndex, int recordIndex);
  virtual void DataScrolled(int distance);
  virtual void LayoutChanged();

  void SetRecordSource(TcxRecordSource* source);
  void SaveEditingRecord(int recordIndex);
  void FreeSavedRecord();
  int AddSourceRecord(int handle);
  void LoadSourceRecords();
  // The storage forgot its internal records: the saved copy is gone.
  void ForgetSavedRecord() { FSavedRecordIndex = 0; }
  // The record in edit was deleted under the edit.
  void SetEditingRecordIndex(int value) { FEditingRecordIndex = value; }

protected:
  int GetRecordHandle(int recordIndex);
  int GetRecordIndexByHandle(int handle);
  TcxRecordSource* Source();

private:
  bool FChanged = false;
  TcxRecordSource* FRecordSource = nullptr;
  bool FPostingAppend = false;
  TcxCustomDataController* FDataController;
  int FEditingRecordIndex = cxNullEditingRecordIndex;
  bool FInserting = false;
  int FLocateLockCount = 0;
  int FDataChangedLockCount = 0;
  bool FModified = false;
  int FSavedRecordIndex = 0;
};

}  // namespace tarnel::datacontroller
