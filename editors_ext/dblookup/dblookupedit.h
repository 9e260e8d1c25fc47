// The dataset lookup editor: the lookup editor whose key is the values of
// the list dataset's key fields and whose list columns are bound to list
// fields. Bound to a lookup field of a dataset, it takes the list
// settings from that field and refuses to have them set by hand. A grid
// mode pages the list dataset instead of loading it and caches display
// texts by key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors_ext/lookupedit/lookupedit.h"
#include "editors_ext/namespace.h"

class TDataSet;
class TDataSource;
class TField;

namespace tarnel::datacontroller {
class TcxDBDataController;
class TcxLookupList;
}

namespace tarnel::editors_ext {

// The key of a record is its key-field values: one value, or an array of
// them for several key fields.
class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  DECLARE_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
public:
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;
  void SetCurrentKeyByRecordIndex(int recordIndex) override;
  // A key that cannot be compared with the key fields names no record.
  int GetRecordIndexByKey(const Variant& key) override;
  // Focuses the list on the key's record through the data controller.
  void LocateCurrentKey() override;

private:
  TcxDBDataController* DBDataController() const;
};

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  DECLARE_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
public:
  explicit TcxCustomDBLookupEditProperties(TPersistent* owner);
  ~TcxCustomDBLookupEditProperties() override;
  // Inside one update: the lookup settings, then KeyFieldNames unless the
  // list is defined by a lookup field.
  void Assign(TPersistent* source) override;

  // The list data controller's key field names (empty without one).
  std::string KeyFieldNames() const;
  void SetKeyFieldNames(const std::string& value);
  // The list columns' field names joined by ";".
  std::string ListFieldNames() const;
  void SetListFieldNames(const std::string& value);
  void SetListFieldIndex(int value) override;
  int GetListFieldIndex() const override;

  TClass GetEditClass() const override;
  TClass GetLookupDataClass() const override;
  // Clears the display text cache, passes the grid mode to the list data
  // controller and follows the bound lookup field.
  void Changed() override;
  // Bound to a lookup field: the edit text while focused, else the display
  // text.
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  TAlignment GetDefaultHorzAlignment() override;
  int GetDefaultMaxLength() const override;
  bool InternalIsDefinedByLookup() const override { return GetLookupField() != nullptr; }
  bool IsKeyListField() const override;
  void LockListDataController() override;
  void UnlockListDataController() override;
  int FindRowByText(int itemIndex, const std::string& text, bool partial) const override;
  void GetDisplayTextByKey(const Variant& key, std::string& text) override;
  bool GetIncrementalFiltering() const override;
  // Several key fields: an array of Nulls, one per field.
  Variant GetEmptyKey() const override;

  // --- Hooks of the list columns; neutral here ----------------------------------------------
  virtual void BeginListColumnsUpdate() {}
  virtual void InsertListColumn(const std::string& fieldName) {}
  virtual void SetListColumnsByFieldNames(const std::string& fieldNames) {}
  virtual void EndListColumnsUpdate() {}
  virtual TField* GetListField(int index) const { return nullptr; }
  virtual void GetListFieldName(int index, std::string& name) const { name.clear(); }
  virtual int GetListColumnIndexByFieldName(const std::string& fieldName) const { return -1; }
  virtual TcxDBDataController* GetDBDataController() const { return nullptr; }
  // Follows the bound field: a lookup field defines the list.
  virtual void CheckLookupField();
  // The lookup result field's column is always there.
  virtual void CheckLookupListColumn();

  // The field of the provider the editor's data binding gives.
  TField* GetBoundField() const;
  // The bound field when it is a lookup field.
  TField* GetLookupField() const;
  std::string GetLookupResultFieldName() const;
  // The field of the list column; nullptr without one.
  TField* GetListField() const;
  bool IsGridMode() const { return FLookupCache != nullptr; }
  void SetLookupField(TField* field);
  // Refuses a list source whose dataset is the bound field's dataset or
  // one of its masters.
  void CheckCircularLink();
  [[noreturn]] void RaiseDefinedByLookup() const;
  bool Defining() const { return FDefining; }

protected:
  // Grid mode: texts looked up by key, kept until the next change.
  std::unique_ptr<TcxLookupList> FLookupCache;
  // Whether a dataset's master chain leads to the source's dataset.
  static bool IsLinkedToDataSet(TDataSource* dataSource, TDataSet* dataSet);

private:
  // A key's text looked up in an open list dataset needs its key fields
  // and the list field: a name the dataset lacks raises EDatabaseError.
  void CheckListFields() const;

  int32_t FLocateCount = 0;
  TField* FLookupField = nullptr;
  std::unique_ptr<TDataSource> FLookupDataSource;
  bool FDefining = false;
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  DECLARE_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
public:
  using TcxCustomLookupEdit::TcxCustomLookupEdit;
  TcxCustomDBLookupEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDBLookupEditProperties*>(TcxCustomLookupEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() const override;

protected:
  // The list field's answer; any character without a list field.
  bool IsValidChar(wchar_t key) override;
};

}  // namespace tarnel::editors_ext
