// The value types of the data controller's record store: how many bytes a
// value takes in a record buffer, how it converts to and from a variant, how
// two stored values compare and how one is streamed.
#pragma once

#include <cstddef>
#include <string>

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

class TStream;
class TField;

namespace tarnel::datacontroller {

// A value type has no state: every operation works on a pointer into a
// record buffer. Each type has one instance, and a value type "class" is a
// pointer to it (TcxValueTypeClass), so that a value definition holds the
// type the way a class reference would.
class TcxValueType : public TObject {
  DECLARE_CLASS(TcxValueType, TObject)
public:
  virtual ~TcxValueType() override = default;

  virtual int Compare(const void* data1, const void* data2) const { return CompareValues(data1, data2); }
  virtual void FreeBuffer(void* data) const {}
  virtual size_t GetDataSize() const { return 0; }
  virtual void GetValue(const void* data, Variant& value) const { value = Null(); }
  virtual void GetDisplayText(const void* data, std::string& text) const;
  virtual void ReadValue(void* data, TStream& stream) const;
  virtual void SetValue(void* data, const Variant& value) const {}
  virtual void WriteValue(const void* data, TStream& stream) const;
  virtual int CompareValues(const void* data1, const void* data2) const;
  // GetValue from a pointer that PrepareValueBuffer produced.
  virtual void GetDataValue(const void* data, Variant& value) const { GetValue(data, value); }
  virtual TVarType GetVarType() const { return varVariant; }
  // Null, or a value the platform can convert to this type.
  virtual bool IsValueValid(const Variant& value) const;
  virtual bool IsString() const { return false; }
  // Pointer types replace `data` by the pointer stored there.
  virtual void PrepareValueBuffer(const void*& data) const {}

  // The display text a record keeps beside its value: a heap string the
  // holder slot points to.
  static std::string GetStoredText(void* const* textHolder);
  static void ReadText(void** textHolder, TStream& stream);
  static void SetStoredText(void** textHolder, const std::string& text);
  static void FreeStoredText(void** textHolder);
  static void WriteText(void* const* textHolder, TStream& stream);
};
using TcxValueTypeClass = const TcxValueType*;

#define CX_VALUE_TYPE(Name, Parent)                                                \
  class Name : public Parent {                                                     \
    DECLARE_CLASS(Name, Parent)                                                    \
  public:                                                                          \
    static TcxValueTypeClass Instance();

// A fixed-size value held in the record buffer itself.
#define CX_PLAIN_VALUE_TYPE(Name, Size, VarType)                                   \
  CX_VALUE_TYPE(Name, TcxValueType)                                                \
    int CompareValues(const void* data1, const void* data2) const override;        \
    size_t GetDataSize() const override { return Size; }                           \
    void GetValue(const void* data, Variant& value) const override;                \
    void ReadValue(void* data, TStream& stream) const override;                    \
    void SetValue(void* data, const Variant& value) const override;                \
    void WriteValue(const void* data, TStream& stream) const override;             \
    TVarType GetVarType() const override { return VarType; }

CX_VALUE_TYPE(TcxStringValueType, TcxValueType)
  int Compare(const void* data1, const void* data2) const override;
  void FreeBuffer(void* data) const override;
  size_t GetDataSize() const override { return sizeof(void*); }
  void GetValue(const void* data, Variant& value) const override;
  void ReadValue(void* data, TStream& stream) const override;
  void SetValue(void* data, const Variant& value) const override;
  void WriteValue(const void* data, TStream& stream) const override;
  void GetDataValue(const void* data, Variant& value) const override;
  TVarType GetVarType() const override { return varString; }
  bool IsString() const override { return true; }
  void PrepareValueBuffer(const void*& data) const override;
};
CX_VALUE_TYPE(TcxWideStringValueType, TcxStringValueType)
  int Compare(const void* data1, const void* data2) const override;
  void FreeBuffer(void* data) const override;
  void GetValue(const void* data, Variant& value) const override;
  void ReadValue(void* data, TStream& stream) const override;
  void SetValue(void* data, const Variant& value) const override;
  void WriteValue(const void* data, TStream& stream) const override;
  void GetDataValue(const void* data, Variant& value) const override;
  TVarType GetVarType() const override { return varOleStr; }
};
CX_PLAIN_VALUE_TYPE(TcxSmallintValueType, 2, varSmallint)
  // The value's text, written without a variant in between.
  void GetDisplayText(const void* data, std::string& text) const override;
};
CX_PLAIN_VALUE_TYPE(TcxIntegerValueType, 4, varInteger)
  // The value's text, written without a variant in between.
  void GetDisplayText(const void* data, std::string& text) const override;
};
// An object reference the storage owns: pointer-sized, compared as an
// address, freed with the value, never streamed.
CX_VALUE_TYPE(TcxObjectValueType, TcxIntegerValueType)
  int CompareValues(const void* data1, const void* data2) const override;
  void FreeBuffer(void* data) const override;
  size_t GetDataSize() const override { return sizeof(void*); }
  void GetValue(const void* data, Variant& value) const override;
  void ReadValue(void* data, TStream& stream) const override {}
  void SetValue(void* data, const Variant& value) const override;
  void WriteValue(const void* data, TStream& stream) const override {}
  bool IsValueValid(const Variant& value) const override;
  // Through its value, as every type without a text of its own.
  void GetDisplayText(const void* data, std::string& text) const override { TcxValueType::GetDisplayText(data, text); }
};
CX_PLAIN_VALUE_TYPE(TcxWordValueType, 2, varWord)
  // The value's text, written without a variant in between.
  void GetDisplayText(const void* data, std::string& text) const override;
};
CX_PLAIN_VALUE_TYPE(TcxBooleanValueType, 1, varBoolean)
  void GetDisplayText(const void* data, std::string& text) const override;
};
CX_PLAIN_VALUE_TYPE(TcxFloatValueType, 8, varDouble)
  // The value's text, written without a variant in between.
  void GetDisplayText(const void* data, std::string& text) const override;
};
CX_PLAIN_VALUE_TYPE(TcxCurrencyValueType, 8, varCurrency)
};
CX_PLAIN_VALUE_TYPE(TcxDateTimeValueType, 8, varDate)
};
CX_PLAIN_VALUE_TYPE(TcxLargeIntValueType, 8, varInt64)
  // The value's text, written without a variant in between.
  void GetDisplayText(const void* data, std::string& text) const override;
};
CX_VALUE_TYPE(TcxFMTBcdValueType, TcxValueType)
  int CompareValues(const void* data1, const void* data2) const override;
  size_t GetDataSize() const override;
  void GetValue(const void* data, Variant& value) const override;
  void SetValue(void* data, const Variant& value) const override;
  TVarType GetVarType() const override { return VarFMTBcd(); }
};
CX_VALUE_TYPE(TcxSQLTimeStampValueType, TcxValueType)
  int CompareValues(const void* data1, const void* data2) const override;
  size_t GetDataSize() const override;
  void GetValue(const void* data, Variant& value) const override;
  void SetValue(void* data, const Variant& value) const override;
  TVarType GetVarType() const override { return VarSQLTimeStamp(); }
};
CX_VALUE_TYPE(TcxVariantValueType, TcxValueType)
  int Compare(const void* data1, const void* data2) const override;
  void FreeBuffer(void* data) const override;
  size_t GetDataSize() const override { return sizeof(void*); }
  void GetValue(const void* data, Variant& value) const override;
  void SetValue(void* data, const Variant& value) const override;
  void GetDataValue(const void* data, Variant& value) const override;
  void PrepareValueBuffer(const void*& data) const override;
};
#undef CX_PLAIN_VALUE_TYPE
#undef CX_VALUE_TYPE

// The value type of a dataset field by its type; no field gives the string type.
TcxValueTypeClass GetValueTypeClassByField(TField* field);

}  // namespace tarnel::datacontroller
