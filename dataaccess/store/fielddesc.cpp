// Shared objects, field descriptors, object types and their attributes.
#include "dataaccess/store/fielddesc.h"

#include "dataaccess/store/dataaccess_internal.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Implements the shared ownership and name lookup behind result columns and structured database
// types. An object type owns its attributes, while descriptors, attributes and values each count a
// reference on the type they point to, so a type lives until its last holder lets go. The
// exception is an attribute whose type bears its owner's name, which counts nothing. Path lookups
// alternate between the two: a type's attribute list gives an attribute, whose own type supplies
// the next list.
IMPLEMENT_CLASS(TSharedObject)
IMPLEMENT_CLASS(TVariantObject)
IMPLEMENT_CLASS(TFieldDesc)
IMPLEMENT_CLASS(TObjectType)
IMPLEMENT_CLASS(TAttribute)
IMPLEMENT_CLASS(TDBObject)

// --- TSharedObject --------------------------------------------------------------

TSharedObject::~TSharedObject() { FRefCount = 0; }

void TSharedObject::Release() {
  DA_ASSERT(FRefCount > 0, "Assertion failure", "MemData");
  // A new object starts at 1 for its creator, so one AddRef makes 2 and the second Release deletes
  // it. Callers must not touch the pointer after giving up their reference.
  if (FRefCount == 1)
    delete this;
  else
    --FRefCount;
}

// --- TFieldDesc -------------------------------------------------------------------

TFieldDesc::~TFieldDesc() { ReleaseShared(FObjectType); }

// The early return matters: releasing first could destroy the very type being assigned when this
// descriptor is its only holder.
void TFieldDesc::SetObjectType(TObjectType* value) {
  if (value == FObjectType) return;
  ReleaseShared(FObjectType);
  FObjectType = value;
  if (value) value->AddRef();
}

// --- TFieldDescs ------------------------------------------------------------------

void TFieldDescs::Clear() {
  // Parents and children can go in any order, since a descriptor's destructor releases its type
  // and never follows ParentField.
  for (TFieldDesc* desc : FItems) delete desc;
  FItems.clear();
}

TFieldDesc* TFieldDescs::FindField(std::string_view name) const {
  // A child's plain name ("A" of "OBJ.A") is no name of its own: children
  // are found by their path only.
  bool byPath = name.find_first_of(".[") != std::string_view::npos;
  for (TFieldDesc* desc : FItems) {
    // The parent test belongs to the plain-name arm alone; a path such as "OBJ.A" is compared with
    // every descriptor's ActualName.
    if (byPath ? AnsiSameText(desc->ActualName, name) : !desc->HasParent() && AnsiSameText(desc->Name, name))
      return desc;
  }
  return nullptr;
}

TFieldDesc* TFieldDescs::FieldByName(std::string_view name) const {
  TFieldDesc* desc = FindField(name);
  if (!desc) throw Exception("Field " + std::string(name) + " not found.");
  return desc;
}

// --- TObjectType ------------------------------------------------------------------

TObjectType::~TObjectType() { ClearAttributes(); }

// Owner is what the self-reference test reads, so a recursive attribute has to be added here
// before it is given its type.
TAttribute* TObjectType::AddAttribute(TAttribute* attribute) {
  attribute->Owner = this;
  FAttributes.push_back(attribute);
  return attribute;
}

void TObjectType::ClearAttributes() {
  // Detach first: an attribute's destructor may release a type that in
  // turn looks at this list.
  std::vector<TAttribute*> items;
  items.swap(FAttributes);
  for (TAttribute* a : items) delete a;
}

namespace {

// Relies on the codes 15 to 18 (object, reference, array, table) staying consecutive.
bool IsStructured(uint16_t dataType) { return dataType >= dtObject && dataType <= dtTable; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

} // namespace

TAttribute* TObjectType::FindAttribute(std::string_view name) const {
  const std::string upper = AnsiUpperCase(name);
  // The steps are views into this uppercased copy, which therefore has to outlive the loop.
  std::string_view rest = upper;
  const TObjectType* type = this;
  TAttribute* result = nullptr;
  for (;;) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string_view pass = rest;
    const bool hasDot = pass.find('.') != std::string_view::npos;
    const bool hasBracket = pass.find('[') != std::string_view::npos;
    std::string_view step;
    if (!pass.empty() && pass.front() == '[') {
      size_t close = pass.find(']');
      if (close == std::string_view::npos) return nullptr;
      // Any index leads to the collection's single element attribute: "LINES[1].QTY" is walked as
      // LINES, ELEMENT, QTY.
      step = "ELEMENT";
      rest = pass.substr(close + 1);
      if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    } else {
      size_t dot = pass.find('.'), bracket = pass.find('[');
      // With no bracket, its position is npos, the largest value, so this test also holds for a
      // plain "ADDR.CITY".
      if (dot != std::string_view::npos && dot < bracket) {
        step = pass.substr(0, dot);
        rest = pass.substr(dot + 1);
      } else if (bracket != std::string_view::npos) {
        step = pass.substr(0, bracket);
        rest = pass.substr(bracket);
      } else {
        step = pass;
        rest = {};
      }
    }
    step = TrimBlanks(step);

    // Reached with null when the previous step's attribute has no type, as for a bracket after a
    // scalar.
    if (!type) return nullptr;
    result = nullptr;
    for (TAttribute* a : type->FAttributes)
      if (AnsiUpperCase(a->Name) == step) {
        result = a;
        break;
      }
    if (!result || (hasDot && !IsStructured(result->DataType))) return nullptr;
    type = result->ObjectType();
    // The flags describe the text before this step was cut off. For "PHONES[2]" the first pass
    // leaves "[2]" and goes on; the second leaves nothing and returns the element.
    if (!(hasDot || (hasBracket && !rest.empty()))) return result;
  }
}

TAttribute* TObjectType::AttributeByName(std::string_view name) const {
  TAttribute* a = FindAttribute(name);
  if (!a) throw Exception("Attribute " + std::string(name) + " not found.");
  return a;
}

// --- TAttribute -------------------------------------------------------------------

TAttribute::~TAttribute() {
  if (FObjectType && !IsSelfReference(FObjectType)) FObjectType->Release();
}

// Compares names, not pointers, so a separate type object with the owner's name also counts as
// self. Without an owner nothing does.
bool TAttribute::IsSelfReference(const TObjectType* type) const {
  return Owner && type->Name == Owner->Name;
}

void TAttribute::SetObjectType(TObjectType* value) {
  if (value == FObjectType) return;
  // The same test decides both taking and dropping a reference, so the owner and both type names
  // must stay unchanged in between, or the count goes wrong.
  if (FObjectType && !IsSelfReference(FObjectType)) FObjectType->Release();
  FObjectType = value;
  if (value && !IsSelfReference(value)) value->AddRef();
}

// --- TDBObject --------------------------------------------------------------------

TDBObject::~TDBObject() { ReleaseShared(FObjectType); }

void TDBObject::SetObjectType(TObjectType* value) {
  if (value == FObjectType) return;
  ReleaseShared(FObjectType);
  FObjectType = value;
  if (value) value->AddRef();
}

// Leaves the destination untouched, so callers must check isNull before reading it.
void TDBObject::GetAttributeValue(std::string_view, void*, bool& isNull) { isNull = true; }

void TDBObject::SetAttributeValue(std::string_view, const void*) {}

// --- Field types --------------------------------------------------------------------

uint16_t DataTypeOfFieldType(TFieldType fieldType) {
  // The smaller integer types widen to 32 bits; a Word's maximum of 65535 still fits.
  switch (fieldType) {
    case ftString:
    case ftFixedChar: return dtString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return dtInt32;
    case ftBoolean: return dtBoolean;
    case ftFloat: return dtFloat;
    case ftCurrency: return dtCurrency;
    case ftDate: return dtDate;
    case ftTime: return dtTime;
    case ftDateTime: return dtDateTime;
    case ftBytes: return dtBytes;
    case ftVarBytes: return dtVarBytes;
    case ftBlob: return dtBlob;
    case ftMemo: return dtMemo;
    case ftWideString: return dtWideString;
    case ftLargeint: return dtInt64;
    case ftADT: return dtObject;
    case ftArray: return dtArray;
    case ftReference: return dtReference;
    case ftDataSet: return dtTable;
    case ftVariant: return dtVariant;
    default: return dtUnknown;
  }
}

}  // namespace tarnel::dataaccess
