// Object, array, dataset and reference fields.
#include "platform/db/objectfields.h"

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field_internal.h"

// --- TObjectField ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TObjectField) {
  p.Property("ObjectType", &TObjectField::ObjectType, &TObjectField::SetObjectType);
}

TObjectField::TObjectField(TComponent* owner) : TField(owner), FFields(std::make_unique<TFields>(nullptr)) {
  // The back link to the owning field goes in here; the list starts with no dataset, and
  // PropagateDataSet fills that in later.
  FFields->FParentField = this;
}

TObjectField::~TObjectField() {
  // Children go first, while this field can still answer for them.
  FFields->Clear();
}

// The base call must come first: PropagateDataSet copies whatever DataSet() returns at that moment
// down to the children.
void TObjectField::SetDataSet(TDataSet* value) {
  TField::SetDataSet(value);
  PropagateDataSet();
}

// Writes the dataset pointer straight into the list and each child instead of calling the child's
// SetDataSet. Children that are object fields themselves repeat this for their own lists, so one
// call covers the whole subtree.
void TObjectField::PropagateDataSet() {
  FFields->FDataSet = DataSet();
  for (TField* child : FFields->List()) {
    child->FPlain = {};
    child->FDataSet = DataSet();
    if (auto* object = dynamic_cast<TObjectField*>(child)) object->PropagateDataSet();
  }
}

// Passes on just the children owned by root; a child with another owner is skipped.
void TObjectField::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TField* child : FFields->List())
    if (child->Owner() == root) proc(child);
}

void TObjectField::SetChildOrder(TComponent* child, int order) {
  if (auto* field = dynamic_cast<TField*>(child); field && FFields->IndexOf(field) >= 0) field->SetIndex(order);
}

// A child CITY of a field whose full name is ADDR gives "ADDR.CITY".
std::string TObjectField::ChildFullName(const TField* child) const {
  return FullName() + "." + child->FieldName();
}

Variant TObjectField::FieldValues(int index) const { return FFields->Fields(index)->Value(); }

void TObjectField::SetFieldValues(int index, const Variant& value) {
  FFields->Fields(index)->SetAsVariant(value);
}

// Null means that no child has a value, so one non-null child is enough to make the object
// non-null. An object without children is null.
bool TObjectField::GetIsNull() const {
  for (TField* child : FFields->List())
    if (!child->IsNull()) return false;
  return true;
}

std::string TObjectField::GetAsString() const { return TField::GetAsString(); }

Variant TObjectField::GetAsVariant() const {
  std::vector<Variant> values;
  for (TField* child : FFields->List()) values.push_back(child->Value());
  return VarArrayOf(values);
}

// The shape is checked before any child is written, so a wrong array changes nothing. The lower
// bound need not be 0: with three children, bounds 1 .. 3 give 3 - 1 + 1 = 3, and elements 1, 2, 3
// go to children 0, 1, 2.
void TObjectField::SetVarValue(const Variant& value) {
  int count = FieldCount();
  if (!VarIsArray(value) || VarArrayDimCount(value) != 1 ||
      VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1 != count)
    throw EConvertError(Format(LoadResString(dbmsg::SNotAnArray), {DisplayName(), count}));
  int low = VarArrayLowBound(value, 1);
  for (int i = 0; i < count; ++i) FFields->Fields(i)->SetAsVariant(VarArrayGet(value, {low + i}));
}

IMPLEMENT_CLASS(TADTField)

TADTField::TADTField(TComponent* owner) : TObjectField(owner) { SetDataType(ftADT); }

IMPLEMENT_PUBLISHED_CLASS(TArrayField) { p.Redeclare("Size").Default(10); }

TArrayField::TArrayField(TComponent* owner) : TObjectField(owner) {
  SetDataType(ftArray);
  // Must equal the default declared for Size above.
  TField::SetSize(10);
}

// Zero is accepted; just negative sizes raise.
void TArrayField::CheckTypeSize(int value) const {
  if (value < 0) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

// The child's name serves as the subscript: child "2" of PHONES gives "PHONES[2]".
std::string TArrayField::ChildFullName(const TField* child) const {
  return FullName() + "[" + child->FieldName() + "]";
}

// --- TDataSetField --------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TDataSetField) {
  p.Property("IncludeObjectField", &TDataSetField::IncludeObjectField, &TDataSetField::SetIncludeObjectField)
      .Default(false);
}

TDataSetField::TDataSetField(TComponent* owner) : TObjectField(owner) { SetDataType(ftDataSet); }

TDataSetField::~TDataSetField() {
  if (FNestedDataSet) FNestedDataSet->SetDataSetField(nullptr);
}

// Creates the nested dataset on first use, from the class the parent dataset names. Without a
// parent dataset nothing is created and the result may be null. The new object reaches
// FNestedDataSet through SetDataSetField, not through an assignment here.
TDataSet* TDataSetField::NestedDataSet() {
  if (!FNestedDataSet && DataSet()) {
    TDataSetClass cls = DataSet()->NestedDataSetClass();
    if (!cls) DatabaseErrorFmt(dbmsg::SNoNestedDataSetClass, {DataSet()->Name()}, DataSet());
    auto* nested = dynamic_cast<TDataSet*>(CreateComponent(cls, this));
    if (!nested) DatabaseErrorFmt(dbmsg::SNestedDataSetClass, {"TDataSet"}, DataSet());
    nested->SetDataSetField(this);
  }
  return FNestedDataSet;
}

void TDataSetField::SetIncludeObjectField(bool value) {
  CheckInactive();
  FIncludeObjectField = value;
}

bool TDataSetField::GetCanModify() const { return TField::GetCanModify() && !ReadOnly(); }

// Keeps FNestedDataSet and the parent dataset's list in step. The old entry is removed before the
// member is overwritten, since the search needs the old pointer. Null just unlinks, and assigning
// the same dataset again moves it to the end without a duplicate.
void TDataSetField::AssignNestedDataSet(TDataSet* value) {
  if (FNestedDataSet && DataSet()) {
    auto& list = DataSet()->FNestedDataSets;
    list.erase(std::remove(list.begin(), list.end(), FNestedDataSet), list.end());
  }
  FNestedDataSet = value;
  if (value && DataSet()) DataSet()->FNestedDataSets.push_back(value);
}

IMPLEMENT_PUBLISHED_CLASS(TReferenceField) {
  p.Property("ReferenceTableName", &TReferenceField::ReferenceTableName,
             &TReferenceField::SetReferenceTableName);
}

// The base constructor has already set ftDataSet; this replaces it.
TReferenceField::TReferenceField(TComponent* owner) : TDataSetField(owner) { SetDataType(ftReference); }
