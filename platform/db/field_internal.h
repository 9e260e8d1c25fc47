// Helpers the field classes share.
#pragma once

#include <string>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

inline bool TField::ReadData(void* buffer, bool nativeFormat) const {
  if (FPlain.Kind != TPlainField::TKind::None && !FValidating && FDataSet->PlainReadable()) {
    const uint8_t* record = FDataSet->FBuffers[static_cast<size_t>(FDataSet->FActiveRecord)];
    if (record[FPlain.NullByte] & FPlain.NullMask) return false;
    if (CopyPlainField(FPlain.Kind, FPlain.Size, record + FPlain.Offset, buffer, nativeFormat)) return true;
  }
  if (FDataSet && !FValidating) return FDataSet->GetFieldData(const_cast<TField*>(this), buffer, nativeFormat);
  return GetData(buffer, nativeFormat);
}

namespace fieldimpl {

// Runs a Variant conversion for `field`; a value that does not convert
// raises EConvertError naming the field and the value's type.
template <class F>
auto ConvertVariant(const TField* field, const Variant& value, F convert) -> decltype(convert(value)) {
  try {
    return convert(value);
  } catch (const EVariantError& e) {
    throw EConvertError("Cannot convert a value of type " + VarTypeAsText(VarType(value)) +
                        " for field '" + field->DisplayName() + "': " + e.Message());
  }
}

// Text of a value that does not fit a type ("Value 3000000000 of field 'N'
// does not fit Integer"), raised as EConvertError.
[[noreturn]] void RaiseDoesNotFit(const TField* field, const std::string& value, const char* typeName);

} // namespace fieldimpl
