// Fields whose value is made of other fields or of another dataset:
// objects (ADT), arrays, nested datasets and references.
#pragma once

#include <memory>

#include "platform/db/field.h"

// A field with child fields. In object view the children live only in
// Fields() of this field; otherwise the dataset holds them flat under
// their full names and no object field exists.
class TObjectField : public TField {
  DECLARE_CLASS(TObjectField, TField)
public:
  explicit TObjectField(TComponent* owner);
  ~TObjectField() override;

  TFields* Fields() const { return FFields.get(); }
  int FieldCount() const { return FFields->Count(); }
  // A child's value by position.
  Variant FieldValues(int index) const;
  void SetFieldValues(int index, const Variant& value);
  const std::string& ObjectType() const { return FObjectType; }
  void SetObjectType(const std::string& value) { FObjectType = value; }
  // The full name of a child: "Parent.Child" (objects) or "Parent[Child]"
  // (arrays).
  virtual std::string ChildFullName(const TField* child) const;
  void SetDataSet(TDataSet* value) override;
  // Child fields owned by `root` are written as this field's children.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;

protected:
  bool GetIsNull() const override;
  std::string GetAsString() const override;
  // A variant array (0 .. n-1) of the children's values.
  Variant GetAsVariant() const override;
  // Takes a variant array with one element per child.
  void SetVarValue(const Variant& value) override;
  int GetDefaultWidth() const override { return 10; }

private:
  friend class TFields;
  // Gives the child list and every field below it this field's dataset:
  // an object field added to another object's list learns its dataset
  // there, not through SetDataSet.
  void PropagateDataSet();

  std::unique_ptr<TFields> FFields;
  std::string FObjectType;
};

class TADTField : public TObjectField {
  DECLARE_CLASS(TADTField, TObjectField)
public:
  explicit TADTField(TComponent* owner);
};

// Size is the number of elements.
class TArrayField : public TObjectField {
  DECLARE_CLASS(TArrayField, TObjectField)
public:
  explicit TArrayField(TComponent* owner);
  std::string ChildFullName(const TField* child) const override;

protected:
  void CheckTypeSize(int value) const override;
};

// A field whose value is a set of rows, shown by a nested dataset of the
// parent dataset's NestedDataSetClass. Its native value is a reference
// (pointer-sized) that the dataset's descendant interprets.
class TDataSetField : public TObjectField {
  DECLARE_CLASS(TDataSetField, TObjectField)
public:
  explicit TDataSetField(TComponent* owner);
  ~TDataSetField() override;

  // Created on first use from the dataset's NestedDataSetClass.
  TDataSet* NestedDataSet();
  bool IncludeObjectField() const { return FIncludeObjectField; }
  void SetIncludeObjectField(bool value);

protected:
  int GetDataSize() const override { return static_cast<int>(sizeof(void*)); }
  bool GetCanModify() const override;

private:
  friend class TDataSet;
  // Called by TDataSet::SetDataSetField.
  void AssignNestedDataSet(TDataSet* value);

  TDataSet* FNestedDataSet = nullptr;
  bool FIncludeObjectField = false;
};

// A reference to a row of another table.
class TReferenceField : public TDataSetField {
  DECLARE_CLASS(TReferenceField, TDataSetField)
public:
  explicit TReferenceField(TComponent* owner);
  const std::string& ReferenceTableName() const { return FReferenceTableName; }
  void SetReferenceTableName(const std::string& value) { FReferenceTableName = value; }

private:
  std::string FReferenceTableName;
};
