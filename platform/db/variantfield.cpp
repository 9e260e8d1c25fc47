// Variant fields.
#include "platform/db/variantfield.h"

#include "platform/rtl/typinfo.h"
#include "platform/db/field_internal.h"

// Reads and writes a field whose stored value is itself a Variant. The typed getters fetch that
// value through GetAsVariant and convert it on each read, while the typed setters wrap their
// argument in a Variant and pass it through SetVarValue to SetData. The stored type therefore
// follows the last write, not the field.
IMPLEMENT_CLASS(TVariantField)

TVariantField::TVariantField(TComponent* owner) : TField(owner) { SetDataType(ftVariant); }

// When GetData returns false the result is Null, not the default-constructed v, so the getters
// below need only a VarIsNull test.
Variant TVariantField::GetAsVariant() const {
  Variant v;
  return GetData(&v) ? v : Null();
}

std::string TVariantField::GetAsString() const { return VarToStr(GetAsVariant()); }

// Null reads as 0, the same as a stored 0, so a caller that must tell them apart has to check for
// null itself.
int TVariantField::GetAsInteger() const {
  Variant v = GetAsVariant();
  return VarIsNull(v) ? 0 : fieldimpl::ConvertVariant(this, v, [](const Variant& x) { return x.AsInteger(); });
}

int64_t TVariantField::GetAsLargeInt() const {
  Variant v = GetAsVariant();
  return VarIsNull(v) ? 0 : fieldimpl::ConvertVariant(this, v, [](const Variant& x) { return x.AsInt64(); });
}

double TVariantField::GetAsFloat() const {
  Variant v = GetAsVariant();
  return VarIsNull(v) ? 0.0 : fieldimpl::ConvertVariant(this, v, [](const Variant& x) { return x.AsDouble(); });
}

Currency TVariantField::GetAsCurrency() const {
  Variant v = GetAsVariant();
  return VarIsNull(v) ? Currency()
                      : fieldimpl::ConvertVariant(this, v, [](const Variant& x) { return x.AsCurrency(); });
}

bool TVariantField::GetAsBoolean() const {
  Variant v = GetAsVariant();
  // The && skips the conversion for Null, which reads as false.
  return !VarIsNull(v) && fieldimpl::ConvertVariant(this, v, [](const Variant& x) { return x.AsBoolean(); });
}

TDateTime TVariantField::GetAsDateTime() const {
  Variant v = GetAsVariant();
  return VarIsNull(v) ? 0.0 : fieldimpl::ConvertVariant(this, v, [](const Variant& x) { return VarToDateTime(x); });
}

// SetData gets the address of the Variant object itself, matching the pointer GetAsVariant hands
// to GetData.
void TVariantField::SetVarValue(const Variant& value) { SetData(&value); }
void TVariantField::SetAsString(const std::string& value) { SetVarValue(Variant(value)); }
void TVariantField::SetAsInteger(int value) { SetVarValue(Variant(value)); }
void TVariantField::SetAsLargeInt(int64_t value) { SetVarValue(Variant(static_cast<long long>(value))); }
void TVariantField::SetAsFloat(double value) { SetVarValue(Variant(value)); }
void TVariantField::SetAsCurrency(Currency value) { SetVarValue(Variant(value)); }
void TVariantField::SetAsBoolean(bool value) { SetVarValue(Variant(value)); }
void TVariantField::SetAsDateTime(TDateTime value) { SetVarValue(VarFromDateTime(value)); }
