// What describes data in the data-access layer: data type codes, the
// reference-counted base of every value a record refers to, field
// descriptors, and object types with their attributes and values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/variant.h"

namespace tarnel::dataaccess {

// Data type codes of the record store. Codes from 100 on belong to back ends.
constexpr uint16_t dtUnknown = 0;
constexpr uint16_t dtString = 1;         // zero-terminated text in the record (see TData)
constexpr uint16_t dtInt8 = 2;
constexpr uint16_t dtInt16 = 3;
constexpr uint16_t dtInt32 = 4;
constexpr uint16_t dtFloat = 5;
constexpr uint16_t dtDate = 6;
constexpr uint16_t dtTime = 7;
constexpr uint16_t dtDateTime = 8;
constexpr uint16_t dtUInt16 = 9;
constexpr uint16_t dtBoolean = 10;
constexpr uint16_t dtInt64 = 11;
constexpr uint16_t dtCurrency = 12;
constexpr uint16_t dtBlob = 13;
constexpr uint16_t dtMemo = 14;
constexpr uint16_t dtObject = 15;
constexpr uint16_t dtReference = 16;
constexpr uint16_t dtArray = 17;
constexpr uint16_t dtTable = 18;
constexpr uint16_t dtVariant = 19;
constexpr uint16_t dtExtString = 20;     // text in the string heap
constexpr uint16_t dtBytes = 21;
constexpr uint16_t dtVarBytes = 22;      // 16-bit length and bytes in the record
constexpr uint16_t dtExtVarBytes = 23;   // 16-bit length and bytes in the string heap
constexpr uint16_t dtUInt32 = 24;
constexpr uint16_t dtWideString = 25;    // zero-terminated UTF-16 in the record
constexpr uint16_t dtExtWideString = 26; // UTF-16 in the string heap

// The data type code a parameter of a platform field type gets (0 for the
// types without one).
uint16_t DataTypeOfFieldType(TFieldType fieldType);

// Record slots that refer to a value (a BLOB, a variant holder, a heap
// buffer, an object) hold one pointer; descriptors of such fields take this
// many bytes.
constexpr uint16_t RefSlotSize = sizeof(void*);

// The base of every value a record, parameter or attribute refers to. Each
// holder owns one reference and releases it when it lets go; the last
// release destroys the object.
class TSharedObject : public TObject {
  DECLARE_CLASS(TSharedObject, TObject)
public:
  TSharedObject() = default;
  ~TSharedObject() override;

  int RefCount() const { return FRefCount; }
  TSharedObject* AddRef() {
    ++FRefCount;
    return this;
  }
  // Releasing an object whose count is already 0 is an assertion failure.
  void Release();
  void ReleaseRef() { Release(); }

private:
  int32_t FRefCount = 1;
};

// Releases `object` when given.
inline void ReleaseShared(TSharedObject* object) {
  if (object) object->Release();
}

// A variant value kept in a record slot.
class TVariantObject : public TSharedObject {
  DECLARE_CLASS(TVariantObject, TSharedObject)
public:
  Variant Value;
};

class TObjectType;

// One column of a result. A child descriptor stands for an attribute or an
// element of an object or array column (ParentField set, Size 0).
class TFieldDesc : public TObject {
  DECLARE_CLASS(TFieldDesc, TObject)
public:
  TFieldDesc() = default;
  ~TFieldDesc() override;

  std::string Name;
  std::string ActualName;
  uint16_t DataType = dtUnknown;
  uint16_t SubDataType = 0;
  uint16_t Length = 0;
  uint16_t Scale = 0;
  uint16_t FieldNo = 0;
  uint16_t Size = 0;
  int32_t Offset = 0;
  bool Required = false;
  bool ReadOnly = false;
  bool Fixed = false;
  bool Hidden = false;
  TFieldDesc* ParentField = nullptr;
  bool HiddenObject = false;
  // Set by the store's layout for a dtString slot that cannot hold its
  // longest value in UTF-8 (Length characters of up to 4 bytes): such a
  // value goes to the string heap and the slot refers to it.
  bool TextSpills = false;

  TObjectType* ObjectType() const { return FObjectType; }
  // Holds a reference to the new type and releases the old one.
  void SetObjectType(TObjectType* value);
  bool HasParent() const { return ParentField != nullptr; }

private:
  TObjectType* FObjectType = nullptr;
};

// The descriptors of a result, owned, in field-number order.
class TFieldDescs {
public:
  TFieldDescs() = default;
  ~TFieldDescs() { Clear(); }
  TFieldDescs(const TFieldDescs&) = delete;
  TFieldDescs& operator=(const TFieldDescs&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TFieldDesc* Items(int index) const { return FItems[static_cast<size_t>(index)]; }
  TFieldDesc* GetItem(int index) const { return Items(index); }
  // Takes ownership.
  void Add(TFieldDesc* desc) { FItems.push_back(desc); }
  void Clear();

  // A name holding "." or "[" is compared with ActualName, any other with
  // the Name of top-level descriptors; case is ignored by the locale's
  // rules. The first match in list order; nullptr when absent.
  TFieldDesc* FindField(std::string_view name) const;
  // Raises Exception "Field <name> not found." when absent.
  TFieldDesc* FieldByName(std::string_view name) const;

  std::vector<TFieldDesc*>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TFieldDesc*>::const_iterator end() const { return FItems.end(); }

private:
  std::vector<TFieldDesc*> FItems;
};

class TAttribute;

// A structured database type: an object type, a reference, or a collection
// (an array of fixed maximum size or a nested table) whose element is its
// one attribute "ELEMENT".
class TObjectType : public TSharedObject {
  DECLARE_CLASS(TObjectType, TSharedObject)
public:
  TObjectType() = default;
  ~TObjectType() override;

  std::string Name;
  uint16_t DataType = dtUnknown;  // dtObject, dtReference, dtArray or dtTable
  int32_t Size = 0;               // maximum element count of an array type

  int GetAttributeCount() const { return static_cast<int>(FAttributes.size()); }
  TAttribute* GetAttribute(int index) const { return FAttributes[static_cast<size_t>(index)]; }
  // Takes ownership and makes this type the attribute's owner.
  TAttribute* AddAttribute(TAttribute* attribute);
  void ClearAttributes();

  // Follows a path through nested types: "ADDR.CITY", "PHONES[2]",
  // "LINES[1].QTY"; the index inside brackets is not used. nullptr when
  // any step is absent or names no structured attribute before a ".".
  TAttribute* FindAttribute(std::string_view name) const;
  // Raises Exception "Attribute <name> not found." when absent.
  TAttribute* AttributeByName(std::string_view name) const;

private:
  std::vector<TAttribute*> FAttributes;
};

// One attribute of an object type. A type that contains itself (an
// attribute whose type has the owner's name) holds no reference on itself,
// so such a type can still be destroyed.
class TAttribute : public TObject {
  DECLARE_CLASS(TAttribute, TObject)
public:
  TAttribute() = default;
  ~TAttribute() override;

  std::string Name;
  uint16_t DataType = dtUnknown;
  int16_t Length = 0;
  int16_t Scale = 0;
  int16_t Size = 0;
  int16_t DataSize = 0;
  int16_t Offset = 0;
  int16_t IndicatorOffset = 0;
  int16_t AttributeNo = 0;
  TObjectType* Owner = nullptr;
  bool Fixed = false;

  TObjectType* ObjectType() const { return FObjectType; }
  void SetObjectType(TObjectType* value);

private:
  bool IsSelfReference(const TObjectType* type) const;
  TObjectType* FObjectType = nullptr;
};

// A value of an object type. Back ends read and write its attributes; the
// base holds no values and reports every attribute null.
class TDBObject : public TSharedObject {
  DECLARE_CLASS(TDBObject, TSharedObject)
public:
  TDBObject() = default;
  ~TDBObject() override;

  TObjectType* ObjectType() const { return FObjectType; }
  void SetObjectType(TObjectType* value);

  // Reads the attribute at `name` (a path as for FindAttribute) into `dest`
  // in the record layout of its data type.
  virtual void GetAttributeValue(std::string_view name, void* dest, bool& isNull);
  // Writes the attribute; no source means null.
  virtual void SetAttributeValue(std::string_view name, const void* source);

private:
  TObjectType* FObjectType = nullptr;
};

}  // namespace tarnel::dataaccess
