// Bind parameters of OCI commands: buffers, indicators and value conversion.
#include "oracle/values/oraobjects.h"
#include "oracle/connection/oraparamdesc.h"

#include <cmath>
#include <cstring>

#include "dataaccess/store/blob.h"
#include "oracle/connection/oracursor.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oranumber.h"
#include "oracle/values/oratimestamp.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Holds a parameter's value in one of two forms: scalars, strings and raw bytes lie in a buffer of
// equal elements, while LONG, LOB, cursor, number and object values hang on one reference-counted
// object. A change of type, element size or table length frees the storage and allocates it anew,
// which drops the stored values and leaves the indicators at -1. The typed setters therefore
// settle the layout first, write the bytes next and set the indicator last. Variants are sorted by
// data type and passed on to the same typed accessors. Object values change without the parameter
// knowing, so their indicator is recomputed before a bind.
IMPLEMENT_CLASS(TOraParamDesc)

namespace {

bool IsStringParamType(uint16_t t) { return t == dtString || t == dtFixedChar; }
bool IsWideParamType(uint16_t t) { return t == dtWideString || t == dtFixedWideChar; }
bool IsBytesType(uint16_t t) { return t == dtBytes || t == dtVarBytes; }

// These types get element size 0 and no bind buffer. Allocate creates the object for dtBlob,
// dtMemo and dtCursor; the others stay without one until SetObjectRef.
bool IsObjectParamType(uint16_t t) {
  switch (t) {
    case dtBlob: case dtMemo: case dtObject: case dtReference: case dtArray: case dtTable: case dtXML:
    case dtCursor: case dtBLOB: case dtCLOB: case dtBFILE: case dtCFILE: case dtLabel:
    case dtTimeStamp: case dtTimeStampTZ: case dtTimeStampLTZ: case dtIntervalYM: case dtIntervalDS:
    case dtNumber:
      return true;
    default: return false;
  }
}

// Bytes of one element for `chars` characters (or bytes) of a sized type.
int32_t SizedElement(uint16_t type, int32_t n) {
  // A UTF-8 character takes at most 4 bytes, so size 10 gives 41 bytes with the terminator. Size 0
  // still leaves room for one character, 5 bytes.
  if (IsStringParamType(type)) return 4 * std::max(n, 1) + 1;
  // Counted in UTF-16 units of 2 bytes plus a 2-byte terminator: size 10 gives 22 bytes.
  if (IsWideParamType(type)) return 2 * std::max(n, 1) + 2;
  return std::max(n, 0) + 2;  // bytes: the 16-bit length word first
}

[[noreturn]] void CannotConvert() { throw Exception("Cannot convert type."); }

} // namespace

// A new parameter has one element and that element is null, so IsNull(1) works before a type is
// set.
TOraParamDesc::TOraParamDesc() { FIndicators.assign(1, -1); }

TOraParamDesc::~TOraParamDesc() {
  // Drops only this parameter's reference; a cursor shared with a reader lives on. The staged LOB
  // is a separate field that FreeBuffer does not touch.
  FreeBuffer();
  ReleaseShared(FStagedLob);
}

// Returns nullptr for dtBlob, dtMemo and dtCursor although they have an object too; GetBlob and
// GetCursor serve those.
TSharedObject* TOraParamDesc::GetValueObject() {
  switch (FDataType) {
    case dtBLOB: case dtCLOB: case dtBFILE: case dtCFILE: case dtTimeStamp: case dtTimeStampTZ:
    case dtTimeStampLTZ: case dtIntervalYM: case dtIntervalDS: case dtNumber:
    case dtObject: case dtArray: case dtTable: case dtXML: case dtReference:
      return FObject;
    default: return nullptr;
  }
}

TOraLob* TOraParamDesc::StageLob(OCISvcCtx* serviceContext) {
  ReleaseShared(FStagedLob);
  // Cleared before the constructor runs: if that throws, the destructor must not release the old
  // LOB a second time.
  FStagedLob = nullptr;
  FStagedLob = new TOraLob(serviceContext);
  return FStagedLob;
}

void TOraParamDesc::CheckIndex(int index) const {
  if (index < 1 || index > TableLength) throw ERangeError("Index of array is not range");
}

// Leaves a single null indicator whatever TableLength is, so a caller that keeps a longer table
// has to size the indicators again, as Allocate and SetObjectRef do.
void TOraParamDesc::FreeBuffer() {
  FBuffer.clear();
  if (FObject) {
    FObject->Release();
    FObject = nullptr;
  }
  FIndicators.assign(1, -1);
}

// Expects FreeBuffer to have run, because FObject is overwritten here without a release. The new
// object's initial reference belongs to the parameter.
void TOraParamDesc::Allocate() {
  uint16_t t = FDataType;
  if (t == dtUnknown) FElementSize = 0;
  else if (IsStringParamType(t) || IsWideParamType(t) || IsBytesType(t)) FElementSize = SizedElement(t, FSize);
  else if (t == dtInt32 || t == dtBoolean) FElementSize = 4;
  else if (t == dtFloat) FElementSize = 8;
  else if (t == dtDateTime) FElementSize = 7;
  else if (IsObjectParamType(t)) FElementSize = 0;
  else AssertionFailed("Unknown data type.", __FILE__, __LINE__);
  // Three strings of size 10 take 3 * 41 = 123 bytes. The zero fill makes an unwritten string
  // element read as empty.
  if (FElementSize > 0) FBuffer.assign(static_cast<size_t>(FElementSize) * static_cast<size_t>(TableLength), 0);
  FIndicators.assign(static_cast<size_t>(std::max(TableLength, 1)), -1);
  if (t == dtBlob || t == dtMemo) FObject = new TBlob();
  else if (t == dtCursor) FObject = new TOraCursor();
}

void TOraParamDesc::SetDataType(uint16_t value) {
  if (value == FDataType) return;
  FreeBuffer();
  FDataType = value;
  Allocate();
}

void TOraParamDesc::SetSize(int32_t value) {
  uint16_t t = FDataType;
  // For types of fixed width the call does nothing and FSize keeps its old value.
  if (!IsStringParamType(t) && !IsWideParamType(t) && !IsBytesType(t)) return;
  int32_t element = SizedElement(t, value);
  // Sizes with the same storage keep the value: a string of size 0 and one of size 1 both need 5
  // bytes.
  if (element == FElementSize) {
    FSize = value;
    return;
  }
  FreeBuffer();
  FSize = value;
  Allocate();
}

// Stored values do not survive a new length, so the length has to be set before the elements are
// filled. A length below 1 counts as 1.
void TOraParamDesc::SetTableLength(int32_t value) {
  if (value < 1) value = 1;
  if (value == TableLength) return;
  FreeBuffer();
  TableLength = value;
  Allocate();
}

uint8_t* TOraParamDesc::Element(int index) {
  CheckIndex(index);
  // Object-valued types have no bytes to point at, so callers must allow for nullptr.
  if (FElementSize == 0) return nullptr;
  return FBuffer.data() + static_cast<size_t>(index - 1) * static_cast<size_t>(FElementSize);
}

int16_t TOraParamDesc::GetIndicator(int index) {
  CheckIndex(index);
  // A cursor parameter is never null, whatever its stored indicator says.
  if (FDataType == dtCursor) return 0;
  return FIndicators[static_cast<size_t>(index - 1)];
}

void TOraParamDesc::SetIndicator(int index, int16_t value) {
  CheckIndex(index);
  FIndicators[static_cast<size_t>(index - 1)] = value;
}

bool TOraParamDesc::IsNull(int index) { return GetIndicator(index) < 0; }

// Clearing the null flag changes the indicator alone, so setters write the value first. Setting it
// also wipes the element, the LONG value and, for strings, ValueLength, so no old data stays
// behind a null.
void TOraParamDesc::SetElementNull(int index, bool value) {
  CheckIndex(index);
  if (!value) {
    FIndicators[static_cast<size_t>(index - 1)] = 0;
    return;
  }
  FIndicators[static_cast<size_t>(index - 1)] = -1;
  if (uint8_t* e = Element(index)) std::memset(e, 0, static_cast<size_t>(FElementSize));
  if ((FDataType == dtBlob || FDataType == dtMemo) && FObject) static_cast<TBlob*>(FObject)->Clear();
  if (IsStringParamType(FDataType)) ValueLength = 0;
}

TBlob* TOraParamDesc::GetBlob() {
  return (FDataType == dtBlob || FDataType == dtMemo) ? static_cast<TBlob*>(FObject) : nullptr;
}

TOraCursor* TOraParamDesc::GetCursor() {
  return FDataType == dtCursor ? static_cast<TOraCursor*>(FObject) : nullptr;
}

TObject* TOraParamDesc::GetObjectRef() { return FObject; }

void TOraParamDesc::SetObjectRef(TObject* value) {
  FreeBuffer();
  FIndicators.assign(static_cast<size_t>(std::max(TableLength, 1)), -1);
  auto* shared = dynamic_cast<TSharedObject*>(value);
  if (value && !shared) throw EInvalidCast("Parameter " + FName + " takes shared objects only");
  FObject = shared;
  // The parameter takes a reference of its own and the caller keeps its own. The data type is not
  // changed here and later code casts FObject by that type, so the two have to match.
  if (FObject) FObject->AddRef();
}

void TOraParamDesc::SyncNullFromValue() {
  // Only the first element is brought up to date, since object-valued types hold a single object.
  int16_t& ind = FIndicators[0];
  switch (FDataType) {
    case dtBlob:
    case dtMemo: ind = (!FObject || static_cast<TBlob*>(FObject)->GetSize() == 0) ? -1 : 0; break;
    case dtCursor: ind = 0; break;
    case dtBLOB:
    case dtCLOB: {
      // A LOB without a value of its own and without a server value is null.
      auto* lob = static_cast<TOraLob*>(FObject);
      // The qualified call asks for the bytes held locally and bypasses any override in the LOB
      // class. A value still to be read from the server counts as not null even while those bytes
      // are empty.
      ind = !lob || (!lob->GetNeedReadLob() && lob->TBlob::GetSize() == 0 && !lob->HasServerValue()) ? -1 : 0;
      break;
    }
    case dtBFILE:
    case dtCFILE: {
      auto* file = static_cast<TOraFile*>(FObject);
      ind = !file || (file->GetFileDir().empty() && file->GetFileName().empty()) ? -1 : 0;
      break;
    }
    case dtTimeStamp:
    case dtTimeStampTZ:
    case dtTimeStampLTZ: ind = !FObject || static_cast<TOraTimeStamp*>(FObject)->GetIsNull() ? -1 : 0; break;
    case dtIntervalYM:
    case dtIntervalDS: ind = !FObject || static_cast<TOraInterval*>(FObject)->GetIsNull() ? -1 : 0; break;
    case dtNumber: ind = !FObject || static_cast<TOraNumber*>(FObject)->GetIsNull() ? -1 : 0; break;
    case dtObject:
    case dtArray:
    case dtTable:
    case dtXML:
    case dtReference: {
      // An object of another class fails the cast and is bound as null.
      auto* object = dynamic_cast<TOraObject*>(FObject);
      ind = !object || object->GetIsNull() ? -1 : 0;
      break;
    }
    default:
      // Catches object types without a case above, such as dtLabel, when no object was given.
      // Buffered types keep the indicator their setter left.
      if (FElementSize == 0 && !FObject && FDataType != dtUnknown) ind = -1;
      break;
  }
}

// --- Typed element access ---------------------------------------------------

TDateTime TOraParamDesc::GetAsDateTime(int index) {
  CheckIndex(index);
  // The typed getters do not convert: another data type or a null reads as 0, false or an empty
  // text.
  if (FDataType != dtDateTime || IsNull(index)) return 0;
  return OraDateToDateTime(Element(index));
}

void TOraParamDesc::SetAsDateTime(int index, TDateTime value) {
  CheckIndex(index);
  // Must come before Element(index), because a change of type reallocates the buffer. In a table
  // it also resets the other elements to null.
  SetDataType(dtDateTime);
  DateTimeToOraDate(value, Element(index));
  SetElementNull(index, false);
}

double TOraParamDesc::GetAsFloat(int index) {
  CheckIndex(index);
  if (FDataType != dtFloat || IsNull(index)) return 0;
  double v;
  std::memcpy(&v, Element(index), 8);
  return v;
}

void TOraParamDesc::SetAsFloat(int index, double value) {
  CheckIndex(index);
  SetDataType(dtFloat);
  std::memcpy(Element(index), &value, 8);
  SetElementNull(index, false);
}

int32_t TOraParamDesc::GetAsInteger(int index) {
  CheckIndex(index);
  if (FDataType != dtInt32 || IsNull(index)) return 0;
  int32_t v;
  std::memcpy(&v, Element(index), 4);
  return v;
}

void TOraParamDesc::SetAsInteger(int index, int32_t value) {
  CheckIndex(index);
  SetDataType(dtInt32);
  std::memcpy(Element(index), &value, 4);
  SetElementNull(index, false);
}

bool TOraParamDesc::GetAsBoolean(int index) {
  CheckIndex(index);
  if (FDataType != dtBoolean || IsNull(index)) return false;
  int32_t v;
  std::memcpy(&v, Element(index), 4);
  return v != 0;
}

void TOraParamDesc::SetAsBoolean(int index, bool value) {
  CheckIndex(index);
  SetDataType(dtBoolean);
  // Booleans travel as 4-byte integers, 1 or 0; on reading, a nonzero value is true.
  int32_t v = value ? 1 : 0;
  std::memcpy(Element(index), &v, 4);
  SetElementNull(index, false);
}

std::string TOraParamDesc::GetAsString(int index) {
  CheckIndex(index);
  if (!IsStringParamType(FDataType) || IsNull(index)) return {};
  // Reads up to the first zero byte, so a string with an embedded zero comes back shortened.
  return reinterpret_cast<const char*>(Element(index));
}

void TOraParamDesc::SetAsString(int index, const std::string& value) {
  CheckIndex(index);
  if (!IsStringParamType(FDataType)) SetDataType(dtString);
  // Counts characters, not bytes: "два" is 3 characters in 6 bytes and fits size 3, whose storage
  // is 13 bytes.
  int32_t chars = static_cast<int32_t>(Utf8Length(value));
  if (chars > std::max(FSize, 1)) {
    // A single value grows its buffer; an element of a table cannot, and is
    // never cut short silently.
    if (TableLength > 1)
      throw Exception("Value of " + FName + "[" + std::to_string(index) + "] is longer than " +
                      std::to_string(FSize) + " characters");
    SetSize(chars);
  }
  uint8_t* e = Element(index);
  // Clears the rest of an earlier, longer value and provides the terminator, which the copy below
  // does not write.
  std::memset(e, 0, static_cast<size_t>(FElementSize));
  std::memcpy(e, value.data(), value.size());
  ValueLength = chars;
  // Oracle treats an empty string as null, so an empty value is marked null as well.
  SetElementNull(index, value.empty());
}

std::wstring TOraParamDesc::GetAsWideString(int index) {
  CheckIndex(index);
  if (!IsWideParamType(FDataType) || IsNull(index)) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(Element(index)));
  return Utf8ToWide(Utf16ToUtf8(text));
}

void TOraParamDesc::SetAsWideString(int index, const std::wstring& value) {
  CheckIndex(index);
  if (!IsWideParamType(FDataType)) SetDataType(dtWideString);
  std::u16string text = Utf8ToUtf16(WideToUtf8(value));
  // Counts UTF-16 units, as the storage does; a character outside the basic plane takes two.
  int32_t chars = static_cast<int32_t>(text.size());
  if (chars > std::max(FSize, 1)) {
    if (TableLength > 1)
      throw Exception("Value of " + FName + "[" + std::to_string(index) + "] is longer than " +
                      std::to_string(FSize) + " characters");
    SetSize(chars);
  }
  uint8_t* e = Element(index);
  std::memset(e, 0, static_cast<size_t>(FElementSize));
  std::memcpy(e, text.data(), text.size() * 2);
  SetElementNull(index, text.empty());
}

// --- Variants ---------------------------------------------------------------

Variant TOraParamDesc::GetElementValue(int index) {
  // A null dtString reads as an empty string, while a null dtFixedChar gives Null. LONG values
  // skip this test because their size decides below.
  if (IsNull(index) && FDataType != dtBlob && FDataType != dtMemo)
    return FDataType == dtString ? Variant(std::string()) : Null();
  switch (FDataType) {
    case dtUnknown: return Unassigned();
    case dtString:
    case dtFixedChar: {
      std::string text = GetAsString(index);
      // The buffer holds LF line ends when FConvertEOL is set. They become CR LF on the way out,
      // and SetElementValue does the reverse.
      if (FConvertEOL) text = StringReplace(text, "\n", "\r\n", rfReplaceAll);
      return text;
    }
    case dtInt32: return GetAsInteger(index);
    case dtFloat: return GetAsFloat(index);
    case dtDateTime: return VarFromDateTime(GetAsDateTime(index));
    case dtBoolean: return GetAsBoolean(index);
    case dtBlob:
    case dtMemo: {
      TBlob* blob = GetBlob();
      if (!blob || blob->GetSize() == 0) return Null();
      if (blob->IsUnicode()) return blob->GetAsWideString();
      return blob->GetAsString();
    }
    case dtBytes:
    case dtVarBytes: {
      const uint8_t* e = Element(index);
      uint16_t length;
      std::memcpy(&length, e, 2);
      // The first two bytes are the length and the data starts at offset 2. A length of 4 gives
      // bounds 0 to 3.
      Variant bytes = VarArrayCreate({0, static_cast<int>(length) - 1}, varByte);
      for (int i = 0; i < length; ++i) VarArrayPut(bytes, Variant(e[2 + i]), {i});
      return bytes;
    }
    case dtWideString:
    case dtFixedWideChar: return GetAsWideString(index);
    default: return Null();
  }
}

void TOraParamDesc::GetValue(Variant& value) {
  if (TableLength < 2) {
    value = GetElementValue(1);
    return;
  }
  value = VarArrayCreate({1, TableLength}, varVariant);
  for (int i = 1; i <= TableLength; ++i) VarArrayPut(value, GetElementValue(i), {i});
}

bool TOraParamDesc::SetValue(const Variant& value) {
  // For byte types an array is one value made of bytes, not a table of values, so it goes to
  // element 1 whole.
  if (IsBytesType(FDataType) && (VarIsArray(value) || VarIsStr(value))) {
    SetElementValue(1, value);
  } else if (VarIsArray(value)) {
    int low = VarArrayLowBound(value, 1), high = VarArrayHighBound(value, 1);
    // The upper bound becomes the table length and the indexes are used as they are. An array from
    // 1 to 3 fills three elements; one that starts at 0 fails in CheckIndex.
    SetTableLength(high);
    for (int i = low; i <= high; ++i) SetElementValue(i, value[i]);
  } else {
    SetElementValue(1, value);
  }
  return GetIndicator(1) < 0;
}

void TOraParamDesc::SetElementValue(int index, const Variant& value) {
  CheckIndex(index);
  if (VarIsNull(value) || VarIsEmpty(value)) {
    SetElementNull(index, true);
    return;
  }
  // The first value that is not null decides the type. Elements passed over as null stay null,
  // because Allocate sets the indicators to -1 again.
  if (FDataType == dtUnknown) {
    TVarType vt = VarType(value) & varTypeMask;
    switch (vt) {
      case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
      case varInt64:
        SetDataType(dtInt32);
        break;
      case varSingle: case varDouble: case varCurrency: SetDataType(dtFloat); break;
      case varDate: SetDataType(dtDateTime); break;
      case varString:
      case varOleStr:
        SetDataType(dtString);
        // In a table this first string sizes every element, so a later one with more characters is
        // refused by SetAsString.
        SetSize(static_cast<int32_t>(Utf8Length(value.AsString())));
        break;
      default: throw Exception("Unknown data type.");
    }
  }
  switch (FDataType) {
    case dtString:
    case dtFixedChar: {
      std::string text = value.AsString();
      if (FConvertEOL) text = StringReplace(text, "\r\n", "\n", rfReplaceAll);
      SetAsString(index, text);
      break;
    }
    case dtInt32:
      if (VarIsNumeric(value) || VarType(value) == varBoolean) SetAsInteger(index, static_cast<int32_t>(value.AsInt64()));
      else if (VarIsStr(value)) SetAsInteger(index, StrToInt(value.AsString()));
      else CannotConvert();
      break;
    case dtFloat:
      if (VarIsNumeric(value)) SetAsFloat(index, value.AsDouble());
      else if (VarIsStr(value)) SetAsFloat(index, static_cast<double>(StrToFloat(value.AsString())));
      else CannotConvert();
      break;
    case dtDateTime:
      if (VarType(value) == varDate) SetAsDateTime(index, value.AsDateTime());
      else if (VarIsStr(value)) SetAsDateTime(index, StrToDateTime(value.AsString()));
      else SetAsDateTime(index, VarToDateTime(value));
      break;
    case dtBoolean:
      if (VarType(value) == varBoolean) SetAsBoolean(index, value.AsBoolean());
      else if (VarIsNumeric(value)) SetAsBoolean(index, value.AsDouble() != 0);
      else CannotConvert();
      break;
    case dtBlob:
    case dtMemo: {
      TBlob* blob = GetBlob();
      if (VarType(value) == varOleStr) {
        blob->Clear();
        // The flag makes GetElementValue hand the text back as a wide string.
        blob->SetIsUnicode(true);
        blob->SetAsWideString(value.AsWideString());
      } else {
        blob->Clear();
        blob->SetAsString(value.AsString());
      }
      SetElementNull(index, blob->GetSize() == 0);
      break;
    }
    case dtBytes:
    case dtVarBytes: {
      std::string bytes;
      if (VarIsArray(value)) {
        for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
          bytes += static_cast<char>(value[i].AsInteger());
      } else {
        bytes = value.AsString();
      }
      if (static_cast<int32_t>(bytes.size()) > FSize) {
        if (TableLength > 1)
          throw Exception("Value of " + FName + " is longer than " + std::to_string(FSize) + " bytes");
        SetSize(static_cast<int32_t>(bytes.size()));
      }
      uint8_t* e = Element(index);
      uint16_t length = static_cast<uint16_t>(bytes.size());
      std::memcpy(e, &length, 2);
      // The length word ends the value, not a terminator, so zero bytes inside it survive. Bytes
      // after it may be left from a longer value.
      std::memcpy(e + 2, bytes.data(), bytes.size());
      SetElementNull(index, length == 0);
      break;
    }
    case dtWideString:
    case dtFixedWideChar: SetAsWideString(index, value.AsWideString()); break;
    default: CannotConvert();
  }
}

// --- Oracle DATE ------------------------------------------------------------

TDateTime OraDateToDateTime(const uint8_t* d) {
  // For 2024 the bytes are 120 and 124: 12000 + 124 - 10100 = 2024.
  int year = std::abs(100 * d[0] + d[1] - 10100);
  TDateTime date = EncodeDate(static_cast<Word>(year), d[2], d[3]);
  TDateTime time = EncodeTime(static_cast<Word>(d[4] - 1), static_cast<Word>(d[5] - 1), static_cast<Word>(d[6] - 1), 0);
  // Before 30 December 1899 the day number is negative while the time still counts by magnitude:
  // six in the morning on day -1 is -1.25, so the time is subtracted.
  return date > 0 ? date + time : date - time;
}

void DateTimeToOraDate(TDateTime value, uint8_t* d) {
  Word year, month, day, hour, minute, second, msec;
  // 29 February 2024 13:45:07 becomes 120, 124, 2, 29, 14, 46, 8. DATE has no fraction of a
  // second, so msec is dropped.
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  d[0] = static_cast<uint8_t>(year / 100 + 100);
  d[1] = static_cast<uint8_t>(year % 100 + 100);
  d[2] = static_cast<uint8_t>(month);
  d[3] = static_cast<uint8_t>(day);
  d[4] = static_cast<uint8_t>(hour + 1);
  d[5] = static_cast<uint8_t>(minute + 1);
  d[6] = static_cast<uint8_t>(second + 1);
}

}  // namespace tarnel::oracle
