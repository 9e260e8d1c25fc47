// Field definitions: what a dataset's records hold (name, type, size,
// precision, attributes, child definitions of object columns), from which
// fields are created and to which they are bound.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/db/dbtypes.h"

class TDataSet;
class TField;
class TFieldDefs;
class TObjectField;

// A collection item with a name, shown under that name.
class TNamedItem : public TCollectionItem {
  DECLARE_CLASS(TNamedItem, TCollectionItem)
public:
  explicit TNamedItem(TCollection* collection);
  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& value);
  std::string GetDisplayName() const override;
  void SetDisplayName(const std::string& value) override { SetName(value); }

private:
  std::string FName;
};

// A collection of named definitions belonging to a dataset.
class TDefCollection : public TOwnedCollection {
  DECLARE_CLASS(TDefCollection, TOwnedCollection)
public:
  TDefCollection(TDataSet* dataSet, TPersistent* owner, TClass itemClass);
  TDataSet* DataSet() const { return FDataSet; }
  // The item of that name (case-insensitive), or nullptr.
  TNamedItem* Find(std::string_view name) const;
  int IndexOf(std::string_view name) const;
  std::vector<std::string> GetItemNames() const;
  // The definitions describe the dataset's current source.
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool value) { FUpdated = value; }

protected:
  void Update(TCollectionItem* item) override;

private:
  TDataSet* FDataSet;
  bool FUpdated = false;
};

// One field definition. FieldNo is the record's field number (from 1)
// that bound fields read; it starts as the definition's position.
class TFieldDef : public TNamedItem {
  DECLARE_CLASS(TFieldDef, TNamedItem)
public:
  explicit TFieldDef(TCollection* collection);
  TFieldDef(TFieldDefs* owner, const std::string& name, TFieldType dataType, int size, bool required,
            int fieldNo);
  ~TFieldDef() override;

  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType value);
  int Size() const { return FSize; }
  void SetSize(int value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  TFieldAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TFieldAttributes value);
  bool Required() const { return FAttributes.Contains(faRequired); }
  void SetRequired(bool value);
  int FieldNo() const { return FFieldNo; }
  void SetFieldNo(int value) { FFieldNo = value; }
  bool InternalCalcField() const { return FInternalCalcField; }
  void SetInternalCalcField(bool value);
  // Children of object and array definitions, created on first use.
  TFieldDefs* ChildDefs();
  void SetChildDefs(TFieldDefs* value);
  bool HasChildDefs() const;
  TFieldDef* AddChild();
  TFieldDef* ParentDef() const;
  // "Parent.Child" (objects) or "Parent[Child]" (arrays), else Name.
  std::string FullName() const;
  // The class the dataset creates for this type (nullptr: none).
  TClass FieldClass() const;
  // Creates the field (and, for object types, its children) owned by
  // `owner`, in `parentField` or the dataset. Raises EDatabaseError
  // "Field '<name>' is of an unknown type" when no class exists.
  TField* CreateField(TComponent* owner, TObjectField* parentField = nullptr,
                      const std::string& fieldName = {}, bool checkType = true);
  void Assign(TPersistent* source) override;
  TFieldDefs* Owner() const;

private:
  TFieldType FDataType = ftUnknown;
  int FSize = 0;
  int FPrecision = 0;
  TFieldAttributes FAttributes;
  int FFieldNo = 0;
  bool FInternalCalcField = false;
  TFieldDefs* FChildDefs = nullptr;  // owned
};

// The field definitions of a dataset or the children of one definition.
class TFieldDefs : public TDefCollection {
  DECLARE_CLASS(TFieldDefs, TDefCollection)
public:
  // `owner` is the dataset, or the parent definition for child definitions.
  explicit TFieldDefs(TPersistent* owner);

  TFieldDef* Items(int index) const;
  TFieldDef* operator[](int index) const { return Items(index); }
  TFieldDef* Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
  TFieldDef* AddFieldDef();
  // The definition of that name; raises EDatabaseError
  // "Field definition '<name>' not found".
  TFieldDef* Find(std::string_view name) const;
  TFieldDef* ParentDef() const { return FParentDef; }
  // Definitions marked faHiddenCol get fields too.
  bool HiddenFields() const { return FHiddenFields; }
  void SetHiddenFields(bool value) { FHiddenFields = value; }
  // Reads the definitions from the dataset unless they are up to date.
  void UpdateDefs();

private:
  TFieldDef* FParentDef = nullptr;
  bool FHiddenFields = false;
};

// Every definition of a dataset, children included, under full names.
class TFieldDefList {
public:
  explicit TFieldDefList(TFieldDefs* defs);
  int Count() const { return static_cast<int>(FItems.size()); }
  TFieldDef* FieldDefs(int index) const { return FItems[static_cast<size_t>(index)].second; }
  const std::string& Names(int index) const { return FItems[static_cast<size_t>(index)].first; }
  // nullptr when absent (case-insensitive).
  TFieldDef* Find(std::string_view fullName) const;
  // Raises EDatabaseError "Field definition '<name>' not found".
  TFieldDef* FieldByName(std::string_view fullName) const;

private:
  void AddDefs(TFieldDefs* defs);
  TFieldDefs* FDefs;
  std::vector<std::pair<std::string, TFieldDef*>> FItems;
};

