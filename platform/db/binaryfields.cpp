// Binary fields.
#include "platform/db/binaryfields.h"

#include <cstring>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field_internal.h"
#include "platform/rtl/format.h"

// Carries binary field values between Variants, byte strings and record buffers. TBinaryField
// turns text and Variant access into GetBytes and SetBytes, which its two subclasses implement for
// their own layouts: a fixed block filled up with zeros, or a two-byte length followed by the
// data. A failed GetData reads as an empty string or a Null Variant.
std::string VarToBytes(const Variant& value) {
  if (VarIsStr(value)) return VarToStr(value);
  if (!VarIsArray(value) || VarArrayDimCount(value) != 1)
    throw EConvertError("Cannot convert a value of type " + VarTypeAsText(VarType(value)) + " to bytes");
  // The array need not start at 0: bounds 5 to 7 give three bytes.
  int low = VarArrayLowBound(value, 1), high = VarArrayHighBound(value, 1);
  std::string bytes;
  for (int i = low; i <= high; ++i) {
    int b = VarArrayGet(value, {i}).AsInteger();
    // Checked before the cast below, which would quietly turn 256 into 0.
    if (b < 0 || b > 255)
      throw EConvertError(Format("Element %d of the array is %d, not a byte", {i, b}));
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

Variant BytesToVar(const std::string& bytes) {
  // The upper bound is inclusive: three bytes give 0 to 2, and an empty string gives 0 to -1, with
  // nothing to copy.
  Variant a = VarArrayCreate({0, static_cast<int>(bytes.size()) - 1}, varByte);
  if (!bytes.empty()) {
    std::memcpy(VarArrayLock(a), bytes.data(), bytes.size());
    VarArrayUnlock(a);
  }
  return a;
}

// --- TBinaryField --------------------------------------------------------------------------

IMPLEMENT_CLASS(TBinaryField)

TBinaryField::TBinaryField(TComponent* owner) : TField(owner) {}

void TBinaryField::CheckTypeSize(int value) const {
  if (value < 0 || value > 0x7FFF) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

std::string TBinaryField::GetAsString() const {
  std::string bytes;
  return GetBytes(bytes) ? bytes : std::string();
}

Variant TBinaryField::GetAsVariant() const {
  std::string bytes;
  return GetBytes(bytes) ? BytesToVar(bytes) : Null();
}

void TBinaryField::SetAsString(const std::string& value) { SetBytes(value); }

void TBinaryField::SetVarValue(const Variant& value) {
  SetBytes(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToBytes(v); }));
}

// Names the TField version outright, because a plain GetAsString() would reach the override above
// and show the raw bytes.
void TBinaryField::GetText(std::string& text, bool) const { text = TField::GetAsString(); }

// --- TBytesField ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TBytesField) { p.Redeclare("Size").Default(16); }

TBytesField::TBytesField(TComponent* owner) : TBinaryField(owner) {
  SetDataType(ftBytes);
  TField::SetSize(16);
}

bool TBytesField::GetBytes(std::string& bytes) const {
  std::string buffer(static_cast<size_t>(Size()), '\0');
  // On failure the caller's string stays untouched. On success it gets all Size() bytes, so a
  // shorter value comes back with its zero padding.
  if (!GetData(buffer.data())) return false;
  bytes = std::move(buffer);
  return true;
}

void TBytesField::SetBytes(const std::string& bytes) {
  if (static_cast<int>(bytes.size()) > Size())
    DatabaseErrorFmt(dbmsg::SVarBytesTooLong, {static_cast<int>(bytes.size()), DisplayName(), Size()}, DataSet());
  // With Size 16, a three-byte value is followed by 13 zeros.
  std::string buffer(static_cast<size_t>(Size()), '\0');
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  SetData(buffer.data());
}

// --- TVarBytesField -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TVarBytesField) { p.Redeclare("Size").Default(16); }

TVarBytesField::TVarBytesField(TComponent* owner) : TBinaryField(owner) {
  SetDataType(ftVarBytes);
  TField::SetSize(16);
}

void TVarBytesField::CheckTypeSize(int value) const {
  // 0xFFFF is the largest length the two-byte prefix can hold.
  if (value < 0 || value > 0xFFFF) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

bool TVarBytesField::GetBytes(std::string& bytes) const {
  std::vector<char> buffer(static_cast<size_t>(DataSize()), '\0');
  if (!GetData(buffer.data())) return false;
  uint16_t length;
  std::memcpy(&length, buffer.data(), 2);
  // Keeps the copy within the field's size: a stored length of 40 with Size 16 yields 16 bytes.
  if (length > Size()) length = static_cast<uint16_t>(Size());
  bytes.assign(buffer.data() + 2, length);
  return true;
}

void TVarBytesField::SetBytes(const std::string& bytes) {
  if (static_cast<int>(bytes.size()) > Size())
    DatabaseErrorFmt(dbmsg::SVarBytesTooLong, {static_cast<int>(bytes.size()), DisplayName(), Size()}, DataSet());
  // DataSize() has to cover the two-byte prefix plus Size(), or the copies below run past the
  // buffer.
  std::vector<char> buffer(static_cast<size_t>(DataSize()), '\0');
  auto length = static_cast<uint16_t>(bytes.size());
  std::memcpy(buffer.data(), &length, 2);
  std::memcpy(buffer.data() + 2, bytes.data(), bytes.size());
  SetData(buffer.data());
}
