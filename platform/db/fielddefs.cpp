// Field definitions.
#include "platform/db/fielddefs.h"

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/numericfields.h"
#include "platform/db/objectfields.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/strings.h"

// --- TNamedItem, TDefCollection -------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TNamedItem) { p.Property("Name", &TNamedItem::Name, &TNamedItem::SetName); }

// The name stays empty here. A definition created through the collection's own Add therefore
// starts unnamed, and SetName lets several unnamed ones coexist.
TNamedItem::TNamedItem(TCollection* collection) : TCollectionItem(collection) {}

void TNamedItem::SetName(const std::string& value) {
  if (value == FName) return;
  // Uniqueness is checked only inside a TDefCollection; in another collection any name is
  // accepted.
  if (auto* defs = dynamic_cast<TDefCollection*>(Collection())) {
    TNamedItem* other = defs->Find(value);
    // Find ignores case, so renaming "id" to "ID" finds this same item and must be let through.
    // Empty names are exempt from the duplicate check.
    if (other && other != this && !value.empty())
      DatabaseErrorFmt(dbmsg::SDuplicateFieldName, {value}, defs->DataSet());
  }
  FName = value;
  Changed(false);
}

std::string TNamedItem::GetDisplayName() const {
  return FName.empty() ? TCollectionItem::GetDisplayName() : FName;
}

IMPLEMENT_CLASS(TDefCollection)

TDefCollection::TDefCollection(TDataSet* dataSet, TPersistent* owner, TClass itemClass)
    : TOwnedCollection(owner, itemClass), FDataSet(dataSet) {}

// A linear search in which the first match wins. It returns nullptr instead of raising, which
// SetName and TFieldDefs::Add rely on when they test whether a name is free.
TNamedItem* TDefCollection::Find(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    auto* item = static_cast<TNamedItem*>(Items(i));
    if (AnsiSameText(item->Name(), name)) return item;
  }
  return nullptr;
}

int TDefCollection::IndexOf(std::string_view name) const {
  // Find is not virtual, so this is the search that returns nullptr even when called on a
  // TFieldDefs, whose own Find raises.
  TNamedItem* item = Find(name);
  return item ? item->Index() : -1;
}

std::vector<std::string> TDefCollection::GetItemNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < Count(); ++i) names.push_back(static_cast<TNamedItem*>(Items(i))->Name());
  return names;
}

// Changes to child definitions arrive here too: child collections carry the same dataset pointer
// as their parent's collection, so the dataset hears of edits at any depth.
void TDefCollection::Update(TCollectionItem* item) {
  TOwnedCollection::Update(item);
  if (FDataSet) FDataSet->FieldDefsChanged();
}

// --- TFieldDef ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TFieldDef) {
  p.Property("Attributes", &TFieldDef::Attributes, &TFieldDef::SetAttributes).Default(TFieldAttributes{});
  p.Property("ChildDefs", &TFieldDef::ChildDefs, &TFieldDef::SetChildDefs)
      .Stored(&TFieldDef::HasChildDefs);
  p.Property("DataType", &TFieldDef::DataType, &TFieldDef::SetDataType).Default(ftUnknown);
  p.Property("Precision", &TFieldDef::Precision, &TFieldDef::SetPrecision).Default(0);
  p.Property("Size", &TFieldDef::Size, &TFieldDef::SetSize).Default(0);
}

TFieldDef::TFieldDef(TCollection* collection) : TNamedItem(collection) {
  // The base constructor has already put the item into the collection, so Count includes it and
  // the first definition gets number 1.
  FFieldNo = collection ? collection->Count() : 0;
}

TFieldDef::TFieldDef(TFieldDefs* owner, const std::string& name, TFieldType dataType, int size,
                     bool required, int fieldNo)
    : TNamedItem(owner) {
  // The name goes through its setter for the duplicate check, while the other values are stored
  // directly. The notification from SetName comes before they are set, which is why
  // TFieldDefs::Add wraps this constructor in an update block.
  SetName(name);
  FDataType = dataType;
  FSize = size;
  if (required) FAttributes.Include(faRequired);
  FFieldNo = fieldNo;
}

TFieldDef::~TFieldDef() { delete FChildDefs; }

TFieldDefs* TFieldDef::Owner() const { return static_cast<TFieldDefs*>(Collection()); }

void TFieldDef::SetDataType(TFieldType value) {
  if (value == FDataType) return;
  FDataType = value;
  Changed(false);
}

void TFieldDef::SetSize(int value) {
  // A definition without a collection has no dataset to name in the error, hence the nullptr.
  if (value < 0) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, Name()}, Owner() ? Owner()->DataSet() : nullptr);
  if (value == FSize) return;
  FSize = value;
  Changed(false);
}

void TFieldDef::SetPrecision(int value) {
  if (value == FPrecision) return;
  FPrecision = value;
  Changed(false);
}

void TFieldDef::SetAttributes(TFieldAttributes value) {
  if (value == FAttributes) return;
  FAttributes = value;
  Changed(false);
}

void TFieldDef::SetRequired(bool value) {
  // Works on a copy, so that SetAttributes can compare old with new and notify only on a real
  // change.
  TFieldAttributes a = FAttributes;
  if (value)
    a.Include(faRequired);
  else
    a.Exclude(faRequired);
  SetAttributes(a);
}

void TFieldDef::SetInternalCalcField(bool value) {
  FInternalCalcField = value;
  Changed(false);
}

TFieldDefs* TFieldDef::ChildDefs() {
  // Passing this as owner gives the new collection its parent definition and, through DataSetOf,
  // the dataset.
  if (!FChildDefs) FChildDefs = new TFieldDefs(this);
  return FChildDefs;
}

// The children are copied into this definition's own collection; the caller keeps ownership of the
// one passed in.
void TFieldDef::SetChildDefs(TFieldDefs* value) { ChildDefs()->Assign(value); }

// Tests the pointer directly, because calling ChildDefs() would create an empty collection just by
// asking.
bool TFieldDef::HasChildDefs() const { return FChildDefs && FChildDefs->Count() > 0; }

TFieldDef* TFieldDef::AddChild() { return ChildDefs()->AddFieldDef(); }

// The collection knows its parent, not the item: a top-level definition sits in a collection owned
// by the dataset and gets nullptr.
TFieldDef* TFieldDef::ParentDef() const { return Owner() ? Owner()->ParentDef() : nullptr; }

std::string TFieldDef::FullName() const {
  TFieldDef* parent = ParentDef();
  if (!parent) return Name();
  // Recursion builds the path from the outermost parent. A child "City" of object "Addr" gives
  // "Addr.City"; a child "0" of array "Phones" inside "Addr" gives "Addr.Phones[0]".
  if (parent->DataType() == ftArray) return parent->FullName() + "[" + Name() + "]";
  return parent->FullName() + "." + Name();
}

TClass TFieldDef::FieldClass() const {
  TDataSet* ds = Owner() ? Owner()->DataSet() : nullptr;
  return ds ? ds->GetFieldClass(FDataType) : nullptr;
}

TField* TFieldDef::CreateField(TComponent* owner, TObjectField* parentField, const std::string& fieldName,
                               bool checkType) {
  TDataSet* ds = Owner() ? Owner()->DataSet() : nullptr;
  TClass cls = FieldClass();
  // FieldClass is also nullptr when the definition belongs to no dataset, so that case ends in
  // this error as well.
  if (!cls) DatabaseErrorFmt(dbmsg::SUnknownFieldType, {Name()}, ds);
  auto* field = dynamic_cast<TField*>(CreateComponent(cls, owner));
  if (!field) DatabaseErrorFmt(dbmsg::SUnknownFieldType, {Name()}, ds);
  try {
    field->SetSize(FSize);
    field->SetFieldName(fieldName.empty() ? Name() : fieldName);
    field->SetRequired(FAttributes.Contains(faRequired));
    field->SetReadOnly(FAttributes.Contains(faReadonly));
    field->SetFieldType(FDataType);
    // The created class may report another type than the one requested. Extension types are
    // exempt, and so is ftFixedChar served by a field that reports ftString.
    if (checkType && field->DataType() != FDataType && !IsExtensionFieldType(FDataType) &&
        !(FDataType == ftFixedChar && field->DataType() == ftString))
      DatabaseErrorFmt(dbmsg::SFieldTypeMismatch,
                       {field->DisplayName(), FieldTypeName(FDataType), FieldTypeName(field->DataType())}, ds);
    if (auto* bcd = dynamic_cast<TBCDField*>(field)) bcd->SetPrecision(FPrecision);
    if (auto* fmt = dynamic_cast<TFMTBCDField*>(field)) {
      // Zero means the definition gives no precision. TFMTBCDField::SetPrecision would raise it to
      // 1, so the call is skipped and the field keeps its own default.
      if (FPrecision > 0) fmt->SetPrecision(FPrecision);
    }
    if (auto* str = dynamic_cast<TStringField*>(field); str && FAttributes.Contains(faFixed))
      str->SetFixedChar(true);
    if (FInternalCalcField) field->SetFieldKind(fkInternalCalc);
    // A child is attached to its parent field only, a top-level field to the dataset.
    if (parentField)
      field->SetParentField(parentField);
    else
      field->SetDataSet(ds);
    // Children come last, when this field is configured and attached and can take them as their
    // parent. Each child repeats the whole procedure, so nested objects are built to any depth.
    if (auto* object = dynamic_cast<TObjectField*>(field); object && HasChildDefs()) {
      for (int i = 0; i < FChildDefs->Count(); ++i) FChildDefs->Items(i)->CreateField(owner, object);
    }
  } catch (...) {
    // A failure at any step, including in a child, discards this field before the error travels
    // on.
    delete field;
    throw;
  }
  return field;
}

void TFieldDef::Assign(TPersistent* source) {
  auto* def = dynamic_cast<TFieldDef*>(source);
  if (!def) {
    TNamedItem::Assign(source);
    return;
  }
  // The update block groups the name, the values and the children into one change. The catch
  // branch closes it too, since SetName raises if the new name is already taken in this
  // collection.
  if (Collection()) Collection()->BeginUpdate();
  try {
    SetName(def->Name());
    FDataType = def->FDataType;
    FSize = def->FSize;
    FPrecision = def->FPrecision;
    FAttributes = def->FAttributes;
    FFieldNo = def->FFieldNo;
    FInternalCalcField = def->FInternalCalcField;
    // A source without children empties an existing child collection but does not create one where
    // there was none.
    if (def->HasChildDefs())
      ChildDefs()->Assign(def->FChildDefs);
    else if (FChildDefs)
      FChildDefs->Clear();
  } catch (...) {
    if (Collection()) Collection()->EndUpdate();
    throw;
  }
  if (Collection()) Collection()->EndUpdate();
}

// --- TFieldDefs -----------------------------------------------------------------------------

IMPLEMENT_CLASS(TFieldDefs)

namespace {
// Resolves the dataset for both kinds of owner: the dataset itself, or a parent definition, whose
// own collection already holds the pointer. The result is fixed when the collection is
// constructed.
TDataSet* DataSetOf(TPersistent* owner) {
  if (auto* ds = dynamic_cast<TDataSet*>(owner)) return ds;
  if (auto* def = dynamic_cast<TFieldDef*>(owner)) return def->Owner() ? def->Owner()->DataSet() : nullptr;
  return nullptr;
}
} // namespace

TFieldDefs::TFieldDefs(TPersistent* owner)
    : TDefCollection(DataSetOf(owner), owner, &TFieldDef::StaticClass()),
      FParentDef(dynamic_cast<TFieldDef*>(owner)) {}

TFieldDef* TFieldDefs::Items(int index) const { return static_cast<TFieldDef*>(TDefCollection::Items(index)); }

TFieldDef* TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
  if (name.empty()) DatabaseError(dbmsg::SFieldNameMissing, DataSet());
  // The qualified call matters: TFieldDefs::Find raises for a missing name, and here a missing
  // name is the good case.
  if (TDefCollection::Find(name)) DatabaseErrorFmt(dbmsg::SDuplicateFieldName, {name}, DataSet());
  BeginUpdate();
  TFieldDef* def;
  try {
    // Count() + 1 is evaluated before the constructor adds the item, so with three definitions
    // present the new one gets number 4.
    def = new TFieldDef(this, name, dataType, size, required, Count() + 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return def;
}

TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(TDefCollection::Add()); }

TFieldDef* TFieldDefs::Find(std::string_view name) const {
  auto* def = static_cast<TFieldDef*>(TDefCollection::Find(name));
  if (!def) DatabaseErrorFmt(dbmsg::SFieldDefNotFound, {std::string(name)}, DataSet());
  return def;
}

void TFieldDefs::UpdateDefs() {
  // Child collections have a dataset as well; without one there is nothing to read the definitions
  // from.
  if (Updated() || !DataSet()) return;
  DataSet()->InitFieldDefs();
  // Set only after InitFieldDefs returns. If that raises, the flag stays false and the next call
  // tries again.
  SetUpdated(true);
}

// --- TFieldDefList --------------------------------------------------------------------------

TFieldDefList::TFieldDefList(TFieldDefs* defs) : FDefs(defs) { AddDefs(defs); }

// Lists each parent directly before its children. The list holds names and unowned pointers as
// they were at construction, so later renames, additions or deletions are not reflected.
void TFieldDefList::AddDefs(TFieldDefs* defs) {
  for (int i = 0; i < defs->Count(); ++i) {
    TFieldDef* def = defs->Items(i);
    FItems.emplace_back(def->FullName(), def);
    if (def->HasChildDefs()) AddDefs(def->ChildDefs());
  }
}

TFieldDef* TFieldDefList::Find(std::string_view fullName) const {
  // Full names are compared, so a child is found as "Addr.City" and not as "City".
  for (const auto& [name, def] : FItems)
    if (AnsiSameText(name, fullName)) return def;
  return nullptr;
}

TFieldDef* TFieldDefList::FieldByName(std::string_view fullName) const {
  TFieldDef* def = Find(fullName);
  if (!def) DatabaseErrorFmt(dbmsg::SFieldDefNotFound, {std::string(fullName)}, FDefs->DataSet());
  return def;
}
