// Parameters.
#include "platform/db/params.h"

#include <cstring>
#include <unordered_map>

#include "platform/classes/component.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/binaryfields.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace {

// Picks the data type SetValue gives a parameter that has none yet. A variant kind not listed
// yields ftUnknown, so the parameter stays untyped.
TFieldType VarTypeToDataType(const Variant& v) {
  TVarType t = VarType(v) & varTypeMask;
  // The mask strips the array flag, so this test must come before the switch: an array of
  // varInteger would otherwise pass for a plain ftInteger. Byte arrays count as BLOB data; other
  // arrays have no matching type.
  if (VarIsArray(v)) return (VarType(v) & varTypeMask) == varByte ? ftBlob : ftUnknown;
  // The codes of these two variant kinds come from calls, not from the fixed constants the switch
  // lists, so they are compared one by one.
  if (t == VarFMTBcd()) return ftFMTBcd;
  if (t == VarSQLTimeStamp()) return ftTimeStamp;
  switch (t) {
    case varSmallint:
    case varShortInt:
    case varByte: return ftSmallint;
    case varWord: return ftWord;
    case varInteger: return ftInteger;
    // An unsigned 32-bit value goes up to 4294967295, which ftInteger cannot hold, so it shares
    // the 64-bit type.
    case varLongWord:
    case varInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr: return ftWideString;
    case varString: return ftString;
    case varVariant: return ftVariant;
    default: return ftUnknown;
  }
}

// Runs `convert` on the value and turns an EVariantError into an EConvertError that names the
// parameter, the variant's type and the wanted type. Exceptions of other classes pass through
// unchanged.
template <class F>
auto Convert(const TParam* param, const Variant& value, const char* typeName, F convert)
    -> decltype(convert(value)) {
  try {
    return convert(value);
  } catch (const EVariantError&) {
    throw EConvertError(Format(LoadResString(dbmsg::SParamAccessError),
                               {param->Name(), VarTypeAsText(VarType(value)), std::string(typeName)}));
  }
}

} // namespace

// --- TParam -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TParam) {
  // DataType stands before Value, so a reader that sets properties in this order has the type in
  // place and SetValue does not infer one.
  p.Property("DataType", &TParam::DataType, &TParam::SetDataType).NoDefault();
  p.Property("Precision", &TParam::Precision, &TParam::SetPrecision).Default(0);
  p.Property("NumericScale", &TParam::NumericScale, &TParam::SetNumericScale).Default(0);
  p.Property("Name", &TParam::Name, &TParam::SetName);
  p.Property("ParamType", &TParam::ParamType, &TParam::SetParamType).Default(ptUnknown);
  p.Property("Size", &TParam::Size, &TParam::SetSize).Default(0);
  // The bound flag is not published itself: setting Value on load goes through SetValue, which
  // marks the parameter as bound again.
  p.Property("Value", &TParam::Value, &TParam::SetValue).Stored(&TParam::IsValueStored);
}

TParam::TParam(TCollection* collection) : TCollectionItem(collection) {}

TParam::TParam(TParams* params, TParamType paramType) : TCollectionItem(params), FParamType(paramType) {}

TParam::~TParam() = default;

bool TParam::IsValueStored() const { return FBound && !VarIsArray(Value()); }

// Gives nullptr when the parameter is in no collection or in one that is not a TParams.
TParams* TParam::Params() const { return dynamic_cast<TParams*>(Collection()); }

void TParam::SetName(const std::string& value) {
  // The comparison is exact, so a change of case alone, "id" to "ID", still counts as a new name
  // and is reported through Changed, although lookups ignore case.
  if (value == FName) return;
  FName = value;
  Changed(false);
}

std::string TParam::GetDisplayName() const {
  return FName.empty() ? TCollectionItem::GetDisplayName() : FName;
}

// Changes the type and brings a stored value along. Text "12" becomes the integer 12 on a change
// from ftString to ftInteger. For ftUnknown, ftVariant, and BLOB, object and extension types the
// variant stays as it is.
void TParam::SetDataType(TFieldType value) {
  if (value == FDataType) return;
  FDataType = value;
  // A value of the old type is converted when it can be, else dropped.
  if (!IsNull() && value != ftUnknown && value != ftVariant && !IsBlobFieldType(value) &&
      !IsObjectFieldType(value) && !IsExtensionFieldType(value)) {
    try {
      switch (value) {
        case ftString:
        case ftFixedChar:
        case ftGuid: FData = Variant(VarToStr(FData)); break;
        case ftWideString: FData = Variant(VarToWideStr(FData)); break;
        // The 16-bit types are held as varInteger as well; GetData narrows them when it writes the
        // native form.
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc: FData = VarAsType(FData, varInteger); break;
        case ftLargeint: FData = VarAsType(FData, varInt64); break;
        case ftFloat: FData = VarAsType(FData, varDouble); break;
        case ftCurrency:
        case ftBCD: FData = VarAsType(FData, varCurrency); break;
        case ftBoolean: FData = VarAsType(FData, varBoolean); break;
        case ftDate:
        case ftTime:
        case ftDateTime: FData = VarAsType(FData, varDate); break;
        // Types without a case, such as ftFMTBcd and ftTimeStamp, keep the variant unchanged;
        // AsFMTBCD and AsSQLTimeStamp convert it when it is read.
        default: break;
      }
    } catch (const EVariantError&) {
      // FBound is left alone, so a bound parameter whose value could not be converted stays bound,
      // now to Null.
      FData = Null();
    }
  }
}

// Unbinding also drops the value, while binding keeps whatever is stored. Code that sets both must
// therefore set the value first, or make sure the flag is true.
void TParam::SetBound(bool value) {
  FBound = value;
  if (!value) FData = Null();
}

Variant TParam::Value() const { return FData; }

// Null and Unassigned differ here: Null leaves a bound parameter holding Null, Unassigned leaves
// it unbound. The type is inferred just once: an untyped parameter given the integer 5 becomes
// ftInteger, and a later string is stored as a string under ftInteger. The accessors convert on
// reading.
void TParam::SetValue(const Variant& value) {
  if (FDataType == ftUnknown && !VarIsNull(value) && !VarIsEmpty(value)) FDataType = VarTypeToDataType(value);
  FData = VarIsEmpty(value) ? Null() : value;
  FBound = !VarIsEmpty(value);
}

// Writes FDataType directly instead of calling SetDataType, which would first convert the old
// value that is about to be replaced. The parameter ends up bound even if the value is Null.
void TParam::SetTypedValue(TFieldType type, const Variant& value) {
  FDataType = type;
  FData = value;
  FBound = true;
}

bool TParam::IsNull() const { return VarIsNull(FData) || VarIsEmpty(FData); }

// Type and binding survive, so a bound parameter becomes a bound Null; SetBound(false) is the way
// to drop the binding too.
void TParam::Clear() { FData = Null(); }

void TParam::ConvertError(const char* typeName) const {
  throw EConvertError(Format(LoadResString(dbmsg::SParamAccessError), {FName, VarTypeAsText(VarType(FData)), std::string(typeName)}));
}

std::string TParam::AsString() const {
  if (IsNull()) return {};
  // The declared type decides here, not the variant's: the number 1 held under ftBoolean reads as
  // the text for true.
  if (FDataType == ftBoolean) return FData.AsBoolean() ? LoadResString(dbmsg::STextTrue) : LoadResString(dbmsg::STextFalse);
  // A byte array is returned as its raw bytes, not as display text; GetDataSize and GetData rely
  // on this for the binary types.
  if (VarIsArray(FData) && (VarType(FData) & varTypeMask) == varByte) return VarToBytes(FData);
  return Convert(this, FData, "String", [](const Variant& v) { return VarToStr(v); });
}

// Replaces the data type: an ftInteger or ftMemo parameter becomes ftString, and ftFixedChar alone
// is kept.
void TParam::SetAsString(const std::string& value) {
  SetTypedValue(FDataType == ftFixedChar ? ftFixedChar : ftString, Variant(value));
}

std::wstring TParam::AsWideString() const {
  if (IsNull()) return {};
  return Convert(this, FData, "WideString", [](const Variant& v) { return VarToWideStr(v); });
}

void TParam::SetAsWideString(const std::wstring& value) { SetTypedValue(ftWideString, Variant(value)); }

int TParam::AsInteger() const {
  // Null reads as 0 here and as an empty or zero value in the other accessors, so a caller that
  // must tell the two apart has to ask IsNull.
  if (IsNull()) return 0;
  // Text is parsed by StrToInt instead of being left to the variant conversion. AsLargeInt,
  // AsFloat, AsCurrency, AsBoolean and AsDateTime do the same, each with its own parser.
  if (VarIsStr(FData)) return StrToInt(VarToStr(FData));
  return Convert(this, FData, "Integer", [](const Variant& v) { return v.AsInteger(); });
}

void TParam::SetAsInteger(int value) { SetTypedValue(ftInteger, Variant(value)); }

void TParam::SetAsSmallInt(int value) {
  // GetData casts to 16 bits, where 40000 would turn into -25536. The check runs before anything
  // is stored, so a refused value leaves the old type and value in place.
  if (value < INT16_MIN || value > INT16_MAX)
    throw ERangeError(Format("%d does not fit parameter '%s' of type SmallInt", {value, FName}));
  SetTypedValue(ftSmallint, Variant(value));
}

void TParam::SetAsWord(int value) {
  // The accepted range is 0 to 65535; in the native form -1 would read back as 65535 and 70000 as
  // 4464.
  if (value < 0 || value > UINT16_MAX)
    throw ERangeError(Format("%d does not fit parameter '%s' of type Word", {value, FName}));
  SetTypedValue(ftWord, Variant(value));
}

int64_t TParam::AsLargeInt() const {
  if (IsNull()) return 0;
  if (VarIsStr(FData)) return StrToInt64(VarToStr(FData));
  return Convert(this, FData, "LargeInt", [](const Variant& v) { return v.AsInt64(); });
}

// The cast gives Variant the same argument type whether the platform defines int64_t as long or as
// long long.
void TParam::SetAsLargeInt(int64_t value) { SetTypedValue(ftLargeint, Variant(static_cast<long long>(value))); }

double TParam::AsFloat() const {
  if (IsNull()) return 0;
  if (VarIsStr(FData)) return static_cast<double>(StrToFloat(VarToStr(FData)));
  return Convert(this, FData, "Float", [](const Variant& v) { return v.AsDouble(); });
}

void TParam::SetAsFloat(double value) { SetTypedValue(ftFloat, Variant(value)); }

Currency TParam::AsCurrency() const {
  if (IsNull()) return Currency();
  if (VarIsStr(FData)) return StrToCurr(VarToStr(FData));
  return Convert(this, FData, "Currency", [](const Variant& v) { return v.AsCurrency(); });
}

void TParam::SetAsCurrency(Currency value) { SetTypedValue(ftCurrency, Variant(value)); }

bool TParam::AsBoolean() const {
  if (IsNull()) return false;
  if (VarIsStr(FData)) return StrToBool(VarToStr(FData));
  return Convert(this, FData, "Boolean", [](const Variant& v) { return v.AsBoolean(); });
}

void TParam::SetAsBoolean(bool value) { SetTypedValue(ftBoolean, Variant(value)); }

TDateTime TParam::AsDateTime() const {
  if (IsNull()) return 0;
  if (VarIsStr(FData)) return StrToDateTime(VarToStr(FData));
  return Convert(this, FData, "DateTime", [](const Variant& v) { return VarToDateTime(v); });
}

// The three date setters store the same kind of variant and differ in the data type, which selects
// the layout in GetData. Nothing is trimmed: SetAsDate keeps a time of day in the value, and
// GetData leaves it out when it writes the day number.
void TParam::SetAsDateTime(TDateTime value) { SetTypedValue(ftDateTime, VarFromDateTime(value)); }
void TParam::SetAsDate(TDateTime value) { SetTypedValue(ftDate, VarFromDateTime(value)); }
void TParam::SetAsTime(TDateTime value) { SetTypedValue(ftTime, VarFromDateTime(value)); }
// The value stays a Currency, with its four decimals, and becomes a TBcd in GetData. SetAsFMTBCD
// stores the TBcd itself.
void TParam::SetAsBCD(Currency value) { SetTypedValue(ftBCD, Variant(value)); }

TBcd TParam::AsFMTBCD() const {
  if (IsNull()) return TBcd();
  return Convert(this, FData, "FMTBcd", [](const Variant& v) { return VarToBcd(v); });
}

void TParam::SetAsFMTBCD(const TBcd& value) { SetTypedValue(ftFMTBcd, VarFMTBcdCreate(value)); }

TSQLTimeStamp TParam::AsSQLTimeStamp() const {
  if (IsNull()) return TSQLTimeStamp();
  return Convert(this, FData, "SQLTimeStamp", [](const Variant& v) { return VarToSQLTimeStamp(v); });
}

void TParam::SetAsSQLTimeStamp(const TSQLTimeStamp& value) {
  SetTypedValue(ftTimeStamp, VarSQLTimeStampCreate(value));
}

// The bytes are held in a string variant, not in a byte array; AsString reads either form.
void TParam::SetAsBlob(const std::string& value) { SetTypedValue(ftBlob, Variant(value)); }
void TParam::SetAsMemo(const std::string& value) { SetTypedValue(ftMemo, Variant(value)); }

void TParam::SetText(const std::string& value) {
  if (FDataType == ftUnknown) FDataType = ftString;
  FData = Variant(value);
  FBound = true;
  SetDataType(FDataType);
}

// Fixed-size types answer by type alone, text and binary types by the current value, so the size
// must be asked again after a change. The ftString value "abc" needs 4 bytes with its terminator,
// three bytes of ftVarBytes need 5 with their count. A null ftInteger still answers 4, though
// GetData then writes nothing.
int TParam::GetDataSize() const {
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftMemo:
    case ftGuid: return static_cast<int>(AsString().size()) + 1;
    case ftWideString: return static_cast<int>(AsWideString().size() + 1) * 2;
    case ftSmallint:
    case ftWord:
    case ftBoolean: return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime: return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return 8;
    case ftBCD:
    case ftFMTBcd: return static_cast<int>(sizeof(TBcd));
    case ftTimeStamp: return static_cast<int>(sizeof(TSQLTimeStamp));
    case ftBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob: return static_cast<int>(AsString().size());
    case ftVarBytes: return static_cast<int>(AsString().size()) + 2;
    default: return 0;
  }
}

void TParam::GetData(void* buffer) const {
  if (IsNull()) return;
  // Copies as many bytes as the argument's type has, so the cast at each call fixes the width of
  // the native form. Using memcpy puts no alignment demand on the buffer.
  auto put = [buffer](const auto& v) { std::memcpy(buffer, &v, sizeof v); };
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftMemo:
    case ftGuid: {
      std::string s = AsString();
      // The terminating zero is copied too, because SetData finds the end of the text by it.
      std::memcpy(buffer, s.c_str(), s.size() + 1);
      break;
    }
    case ftWideString: {
      std::wstring s = AsWideString();
      std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
      break;
    }
    case ftSmallint: put(static_cast<int16_t>(AsInteger())); break;
    case ftWord: put(static_cast<uint16_t>(AsInteger())); break;
    // True is written as -1, all 16 bits set; SetData accepts any non-zero value as true.
    case ftBoolean: put(static_cast<int16_t>(AsBoolean() ? -1 : 0)); break;
    case ftInteger:
    case ftAutoInc: put(static_cast<int32_t>(AsInteger())); break;
    case ftLargeint: put(AsLargeInt()); break;
    // Currency travels as a double in the native form, and SetData turns it back with
    // Currency::FromExtended.
    case ftFloat:
    case ftCurrency: put(AsFloat()); break;
    // The day number of the time stamp, without the time of day.
    case ftDate: put(static_cast<int32_t>(DateTimeToTimeStamp(AsDateTime()).Date)); break;
    // Milliseconds since midnight: 06:00 is written as 21600000.
    case ftTime: put(static_cast<int32_t>(DateTimeToTimeStamp(AsDateTime()).Time)); break;
    // The native form is a count of milliseconds held in a double, not the TDateTime's own count
    // of days; SetData reverses both steps.
    case ftDateTime: put(static_cast<double>(TimeStampToMSecs(DateTimeToTimeStamp(AsDateTime())))); break;
    case ftBCD: {
      TBcd bcd;
      // The scale of 4 matches the four decimals of Currency, so no digit is lost.
      CurrToBCD(AsCurrency(), bcd, 32, 4);
      put(bcd);
      break;
    }
    case ftFMTBcd: put(AsFMTBCD()); break;
    case ftTimeStamp: put(AsSQLTimeStamp()); break;
    // Plain bytes without terminator or count: the reader has to know the length from GetDataSize.
    case ftBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob: {
      std::string s = AsString();
      std::memcpy(buffer, s.data(), s.size());
      break;
    }
    case ftVarBytes: {
      std::string s = AsString();
      auto n = static_cast<uint16_t>(s.size());
      std::memcpy(buffer, &n, 2);
      std::memcpy(static_cast<char*>(buffer) + 2, s.data(), s.size());
      break;
    }
    default: break;
  }
}

// The inverse of GetData. The current data type decides how the buffer is read, so it must be set
// beforehand; an untyped parameter ends in the exception below. A null pointer clears the value
// but leaves type and binding as they were.
void TParam::SetData(const void* buffer) {
  if (!buffer) {
    Clear();
    return;
  }
  // Reads as many bytes as the variable has, so the type declared in each case must match the
  // width GetData writes.
  auto get = [buffer](auto& v) { std::memcpy(&v, buffer, sizeof v); };
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftMemo:
    case ftGuid: SetTypedValue(FDataType, Variant(std::string(static_cast<const char*>(buffer)))); break;
    case ftWideString: SetTypedValue(FDataType, Variant(std::wstring(static_cast<const wchar_t*>(buffer)))); break;
    case ftSmallint: {
      int16_t v;
      get(v);
      SetTypedValue(FDataType, Variant(static_cast<int>(v)));
      break;
    }
    case ftWord: {
      uint16_t v;
      get(v);
      SetTypedValue(FDataType, Variant(static_cast<int>(v)));
      break;
    }
    case ftBoolean: {
      int16_t v;
      get(v);
      SetTypedValue(FDataType, Variant(v != 0));
      break;
    }
    case ftInteger:
    case ftAutoInc: {
      int32_t v;
      get(v);
      SetTypedValue(FDataType, Variant(static_cast<int>(v)));
      break;
    }
    case ftLargeint: {
      int64_t v;
      get(v);
      SetTypedValue(FDataType, Variant(static_cast<long long>(v)));
      break;
    }
    case ftFloat: {
      double v;
      get(v);
      SetTypedValue(FDataType, Variant(v));
      break;
    }
    case ftCurrency: {
      double v;
      get(v);
      SetTypedValue(FDataType, Variant(Currency::FromExtended(v)));
      break;
    }
    case ftDate: {
      int32_t v;
      get(v);
      // The time part is 0, which puts the value at midnight of the given day.
      SetTypedValue(FDataType, VarFromDateTime(TimeStampToDateTime(TTimeStamp{0, v})));
      break;
    }
    case ftTime: {
      int32_t v;
      get(v);
      // DateDelta is the day number of TDateTime zero, so the day part cancels out and the
      // fraction remains: 21600000 milliseconds give 0.25.
      SetTypedValue(FDataType, VarFromDateTime(TimeStampToDateTime(TTimeStamp{v, DateDelta})));
      break;
    }
    case ftDateTime: {
      double v;
      get(v);
      SetTypedValue(FDataType, VarFromDateTime(TimeStampToDateTime(MSecsToTimeStamp(static_cast<int64_t>(v)))));
      break;
    }
    case ftBCD: {
      TBcd v;
      get(v);
      Currency c;
      // A TBcd can hold numbers beyond the range of Currency. The exception comes before the
      // store, so the old value is kept; ftFMTBcd takes such numbers whole.
      if (!BCDToCurr(v, c)) throw EConvertError("Value " + BcdToStr(v) + " of parameter '" + FName + "' does not fit Currency");
      SetTypedValue(FDataType, Variant(c));
      break;
    }
    case ftFMTBcd: {
      TBcd v;
      get(v);
      SetTypedValue(FDataType, VarFMTBcdCreate(v));
      break;
    }
    case ftTimeStamp: {
      TSQLTimeStamp v;
      get(v);
      SetTypedValue(FDataType, VarSQLTimeStampCreate(v));
      break;
    }
    case ftVarBytes: {
      uint16_t n;
      // The count comes first and says how many bytes follow, so zero bytes inside the data are
      // kept. It is copied out because the buffer need not be aligned.
      std::memcpy(&n, buffer, 2);
      SetTypedValue(FDataType, BytesToVar(std::string(static_cast<const char*>(buffer) + 2, n)));
      break;
    }
    // Fixed binary and BLOB types end up here too: their native form has no terminator and no
    // count, so the length cannot be told from the pointer.
    default:
      throw EConvertError(Format("Parameter '%s' of type %s takes no native data", {FName, FieldTypeName(FDataType)}));
  }
}

// The type is set before the value, so SetValue finds it in place and infers nothing. A null field
// leaves the parameter untouched.
void TParam::AssignFieldValue(TField* field, const Variant& value) {
  if (!field) return;
  // Gives nullptr for fields that are not string fields. Fixed length alone is not enough below: a
  // string field with a data type other than ftString keeps its own type.
  auto* text = dynamic_cast<TStringField*>(field);
  if (field->DataType() == ftMemo && field->Size() > 255)
    SetDataType(ftString);
  else if (text && text->FixedChar() && field->DataType() == ftString)
    SetDataType(ftFixedChar);
  else
    SetDataType(field->DataType());
  if (VarIsNull(value))
    Clear();
  else
    SetValue(value);
  // Clear does not touch the flag and SetValue drops it for an Unassigned value, so it is set
  // here: a null field value counts as assigned.
  FBound = true;
}

// Also renames the parameter after the field; AssignFieldValue is the call that keeps the name.
void TParam::AssignField(TField* field) {
  if (!field) return;
  AssignFieldValue(field, field->Value());
  SetName(field->FieldName());
}

// Members are copied directly, so nothing is converted or inferred and a bound Null arrives as
// one. The name goes through SetName to report the change. A descendant that keeps values outside
// FData has to copy them itself.
void TParam::AssignParam(TParam* param) {
  if (!param) return;
  FDataType = param->FDataType;
  FBound = param->FBound;
  FData = param->FData;
  SetName(param->FName);
  if (FParamType == ptUnknown) FParamType = param->FParamType;
  FPrecision = param->FPrecision;
  FNumericScale = param->FNumericScale;
  FSize = param->FSize;
}

void TParam::Assign(TPersistent* source) {
  if (auto* param = dynamic_cast<TParam*>(source)) {
    AssignParam(param);
  } else if (auto* field = dynamic_cast<TField*>(source)) {
    AssignField(field);
  } else {
    TCollectionItem::Assign(source);
  }
}

void TParam::AssignTo(TPersistent* dest) {
  if (auto* field = dynamic_cast<TField*>(dest)) {
    // The value alone is handed over; the parameter's name and type do not affect the field.
    field->SetAsVariant(Value());
    return;
  }
  TCollectionItem::AssignTo(dest);
}

// Takes the whole stream from its start, whatever its position, and leaves it at the end. An empty
// stream gives a bound, empty value, not Null.
void TParam::LoadFromStream(TStream& stream, TFieldType blobType) {
  std::string bytes;
  char buffer[8192];
  stream.Seek(0, soBeginning);
  for (;;) {
    // A read may return less than asked, so the loop runs until nothing more comes: 20000 bytes
    // arrive at best as 8192, 8192 and 3616, then 0.
    int64_t n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  SetTypedValue(blobType, Variant(bytes));
}

bool TParam::IsEqual(const TParam* other) const {
  if (!other) return false;
  // Two nulls match, and a null never matches a value. When either value is an array the contents
  // are not compared, and the members below decide.
  bool sameValue = IsNull() == other->IsNull() &&
                   (IsNull() || VarIsArray(FData) || VarIsArray(other->FData) || VarSameValue(FData, other->FData));
  // Names are compared exactly here, unlike in FindParam, which ignores case.
  return FName == other->FName && FDataType == other->FDataType && FParamType == other->FParamType &&
         FBound == other->FBound && FPrecision == other->FPrecision && FNumericScale == other->FNumericScale &&
         FSize == other->FSize && sameValue;
}

// --- TParams ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TParams)

TParams::TParams(TPersistent* owner) : TCollection(&TParam::StaticClass()), FOwner(owner) {}

// Lets a descendant collection hold its own item class. That class must derive from TParam,
// because Items casts without a check.
TParams::TParams(TPersistent* owner, TClass itemClass) : TCollection(itemClass), FOwner(owner) {}

// Clears the items while this object is still a TParams; once the base destructor runs, overrides
// of this class no longer apply.
TParams::~TParams() { Clear(); }

TParam* TParams::Items(int index) const { return static_cast<TParam*>(TCollection::Items(index)); }

// Searches in list order, so of several parameters with the same name the first is found and the
// others can be reached by index.
TParam* TParams::FindParam(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(std::string_view name) const {
  TParam* param = FindParam(name);
  // Raises, so callers may use the result without a null test. The cast gives nullptr when the
  // owner is missing or is not a component.
  if (!param) DatabaseErrorFmt(dbmsg::SParameterNotFound, {std::string(name)}, dynamic_cast<TComponent*>(FOwner));
  return param;
}

// Add creates the item inside this collection, which therefore owns it. The new parameter is null
// and unbound, and a name already in use is not refused.
TParam* TParams::CreateParam(TFieldType dataType, const std::string& name, TParamType paramType) {
  auto* param = static_cast<TParam*>(Add());
  param->SetName(name);
  param->SetParamType(paramType);
  param->SetDataType(dataType);
  return param;
}

void TParams::AddParam(TParam* param) { param->SetCollection(this); }

// The parameter is not deleted here and no longer has a collection to free it, so that falls to
// the caller.
void TParams::RemoveParam(TParam* param) { param->SetCollection(nullptr); }

// ExtractFieldName moves `pos` past each name it returns, which is what ends the loop. A name
// listed twice yields the same parameter twice, and an empty list an empty vector.
std::vector<TParam*> TParams::GetParamList(std::string_view names) const {
  std::vector<TParam*> list;
  size_t pos = 0;
  while (pos < names.size()) list.push_back(ParamByName(ExtractFieldName(names, pos)));
  return list;
}

Variant TParams::ParamValues(std::string_view names) const {
  std::vector<TParam*> list = GetParamList(names);
  if (list.empty()) return Null();
  // A single name gives the bare value, not an array of one element, matching what SetParamValues
  // takes for one name.
  if (list.size() == 1) return list[0]->Value();
  std::vector<Variant> values;
  for (TParam* p : list) values.push_back(p->Value());
  return VarArrayOf(values);
}

// Names are looked up and the number of values is checked before anything is stored, so an unknown
// name or a wrong count changes no parameter.
void TParams::SetParamValues(std::string_view names, const Variant& value) {
  std::vector<TParam*> list = GetParamList(names);
  // With one name the value is stored as it is, even if it is an array.
  if (list.size() == 1) {
    list[0]->SetValue(value);
    return;
  }
  if (!VarIsArray(value) || VarArrayDimCount(value) != 1 ||
      VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1 != static_cast<int>(list.size()))
    throw EConvertError(Format("%d values needed for the parameters %s",
                               {static_cast<int>(list.size()), std::string(names)}));
  // The array need not start at 0: for three names, bounds 1 to 3 pass the count check as 3 - 1 +
  // 1 = 3, and elements 1, 2 and 3 are read.
  int low = VarArrayLowBound(value, 1);
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetValue(VarArrayGet(value, {low + static_cast<int>(i)}));
}

void TParams::AssignValues(TParams* source) {
  if (!source) return;
  // The first parameter of each name, looked up in an index: lists of
  // thousands of parameters are copied in linear time.
  std::unordered_map<std::string, TParam*> byName;
  // emplace ignores a key that is already there, so the first of several equal names wins, as in
  // FindParam. Upper-casing the keys on both sides makes the match ignore case.
  for (int i = 0; i < Count(); ++i) byName.emplace(AnsiUpperCase(Items(i)->Name()), Items(i));
  // Source parameters without a counterpart are skipped, and parameters here that the source does
  // not name keep their values. If the source repeats a name, its last value stays.
  for (int i = 0; i < source->Count(); ++i) {
    TParam* from = source->Items(i);
    auto found = byName.find(AnsiUpperCase(from->Name()));
    if (found != byName.end()) {
      TParam* to = found->second;
      // The type goes first so that SetValue has nothing to infer.
      to->SetDataType(from->DataType());
      if (from->IsNull())
        to->Clear();
      else
        to->SetValue(from->Value());
      // Must come last: SetValue binds and Clear leaves the old flag, so the source's flag is
      // copied after either. A bound null in the source thus becomes a bound null here.
      to->SetBound(from->Bound());
    }
  }
}

// Compares position by position, so the same parameters in another order are not equal. The count
// test comes first because the loop indexes both lists with the same number.
bool TParams::IsEqual(const TParams* other) const {
  if (!other || other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->IsEqual(other->Items(i))) return false;
  return true;
}
