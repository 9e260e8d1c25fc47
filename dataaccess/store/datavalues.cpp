// Field values in record buffers: native values, variants, null
// indicators, dates, child fields of objects and BLOB access.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/recordtext.h"
#include "dataaccess/store/stringheap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

namespace {

// Marked noreturn so that a value-returning method such as GetFieldAsVariant can end its default
// branch with this call and needs no return after it.
[[noreturn]] void CannotConvert() { throw EConvertError("Cannot convert type."); }

// Takes the value as text so that the integer checks and the floating-point check of StoreVariant
// share one message form.
[[noreturn]] void OutOfRange(const TFieldDesc* field, const std::string& value) {
  throw EConvertError("Value " + value + " is out of range for field " + field->Name);
}

// The longest prefix of at most `limit` bytes that ends on a character
// boundary, so that a cut never leaves half a UTF-8 sequence behind.
size_t Utf8Cut(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  // text[cut] is the first byte that would be dropped; while it is a continuation byte (10xxxxxx)
  // the cut lies inside a character and moves back. "aé" is 61 C3 A9: with limit 2 the byte A9
  // moves the cut to 1, where C3 starts a character, so just "a" stays. The read is in bounds
  // because length exceeds limit here.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The same rule in 16-bit units: if the last unit kept is the first half of a surrogate pair, it
// goes too. For 'a', D83D, DE00 and limit 2 the result is 1.
size_t Utf16Cut(const char16_t* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t cut = limit;
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  return cut;
}

// The units of the first `chars` characters (a pair of surrogates is one).
size_t Utf16CharsCut(const char16_t* text, size_t length, size_t chars) {
  // Counts characters but returns units: D83D DE00 'b' with chars = 1 gives 2. A first half that
  // is the very last unit counts as one, so the result cannot pass length.
  size_t i = 0;
  for (size_t n = 0; n < chars && i < length; ++n)
    i += text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < length ? 2 : 1;
  return i;
}

// Returns limit when no zero is found, which tells a caller that the text fills its slot. Each
// unit goes through LoadSlot because a slot may start at an odd offset.
size_t BoundedLengthW(const char16_t* s, size_t limit) {
  size_t n = 0;
  while (n < limit && LoadSlot<char16_t>(s + n) != 0) ++n;
  return n;
}

// Trailing blanks (and zeros) off a blank-padded value.
std::string TrimPadding(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
  return text;
}

std::u16string TrimPaddingW(std::u16string text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == 0)) text.pop_back();
  return text;
}

// Copies unit by unit and leaves surrogate pairs as they are. Other code here reads std::wstring
// data as char16_t, so the file depends on the 16-bit wchar_t of Windows.
std::wstring ToWide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// The variant's type without the by-reference flag.
TVarType BaseType(const Variant& v) {
  // A type that is nothing but the by-reference flag is returned unchanged, since masking it would
  // turn it into 0, the code of an empty variant.
  TVarType t = v.VType();
  return (t & varByRef) && t != varByRef ? static_cast<TVarType>(t & ~varByRef) : t;
}

// Compares the full type, not BaseType, so an array held by reference does not qualify, nor does
// one of two or more dimensions.
bool IsByteArray(const Variant& v) {
  return v.VType() == (varArray | varByte) && VarArrayDimCount(v) == 1;
}

// Conversions the variant refuses come out as the layer's conversion error.
template <class F>
auto Converted(F&& f) -> decltype(f()) {
  // Other exception types pass through. Range errors must be raised outside `f`: OutOfRange throws
  // EConvertError too, and its message would be replaced by the general one.
  try {
    return f();
  } catch (const EVariantError&) {
    CannotConvert();
  } catch (const EConvertError&) {
    CannotConvert();
  }
}

// Rounds through decimal text so that the result is the double nearest to the rounded decimal:
// 1.23456 with scale 2 becomes "1.23" and then 1.23. A scale of 0 or less means no rounding.
double RoundToScale(double value, int scale) {
  if (scale <= 0) return value;
  return static_cast<double>(StrToFloat(FloatToStrF(value, ffFixed, 18, scale)));
}

} // namespace

// --- Native values ----------------------------------------------------------------

std::string_view TData::SlotText(const TFieldDesc* field, const void* recBuf) {
  // The view refers to the text where it lies, in the record or the string heap, so it holds only
  // until that field is written again or its buffer is freed.
  size_t length;
  const char* text = SlotText(field, recBuf, length);
  return std::string_view(text, length);
}

const char* TData::SlotText(const TFieldDesc* field, const void* recBuf, size_t& length) {
  return SlotTextOf(field, recBuf, length);
}

void TData::StoreText(const TFieldDesc* field, char* slot, std::string_view text) {
  // Without this test Size - 1u below would wrap to a huge value and the length checks would let
  // any text through.
  if (field->Size == 0) return;
  const size_t limit = CharLimit(field);
  size_t length = text.size();
  // Cut at the character limit; a text in bytes no longer than the limit
  // has no more characters than it either.
  if (length > limit) length = std::min(length, Utf8ByteIndex(text, limit));
  // The old heap buffer is remembered here and freed after the new text has been copied. Its
  // pointer must be read first because storing overwrites the slot, and a late release keeps
  // `text` readable even if it points into that buffer.
  char* spilled = nullptr;
  if (field->TextSpills) {
    if (IsSpilledText(slot)) spilled = LoadSlot<char*>(slot + 1);
    // One byte of the slot is for the terminator: with Size 12, a text of 11 bytes stays in the
    // slot and one of 12 goes to the heap.
    if (length > field->Size - 1u) {
      char* copy = FStringHeap->NewStr(text.data(), length, false);
      if (spilled) FStringHeap->DisposeBuf(spilled);
      // The byte FF does not occur in valid UTF-8, so the first byte of such a text stored in the
      // slot cannot be mistaken for this marker.
      slot[0] = static_cast<char>(kSpilledText);
      StoreSlot(slot + 1, copy);
      return;
    }
  } else {
    // A slot of the full UTF-8 width never needs this; one whose size a
    // back end fixed in bytes keeps whole characters.
    length = Utf8Cut(text.data(), length, field->Size - 1u);
  }
  std::memcpy(slot, text.data(), length);
  slot[length] = 0;
  // The text now fits in the slot and the marker is overwritten, so nothing refers to the old
  // buffer any more.
  if (spilled) FStringHeap->DisposeBuf(spilled);
}

// Delivers the slot in the form callers exchange, without looking at the null indicator; GetField
// and ReadScalar do that first. The size of `dest` is not passed, so the caller must provide room
// for the type, including the terminator of texts.
void TData::GetFieldData(TFieldDesc* field, void* recBuf, void* dest) {
  const char* slot = Slot(field, recBuf);
  auto* out = static_cast<char*>(dest);
  switch (field->DataType) {
    case dtString: {
      const std::string_view text = SlotText(field, recBuf);
      if (GetConvertEOL()) {
        AddCR(text.data(), out, static_cast<int>(text.size()));
      } else {
        CopyBytes(out, text.data(), text.size());
        out[text.size()] = 0;
      }
      break;
    }
    case dtInt8: std::memcpy(out, slot, 1); break;
    case dtInt16:
    case dtUInt16:
    case dtBoolean: std::memcpy(out, slot, 2); break;
    case dtInt32: std::memcpy(out, slot, 4); break;
    case dtFloat:
    case dtCurrency:
    case dtInt64: std::memcpy(out, slot, 8); break;
    // Date slots hold a TDateTime double, but the exchanged forms differ: an int32 day number for
    // dates, int32 milliseconds of the day for times and a double of total milliseconds for
    // date-times. PutFieldData converts back with the same kinds.
    case dtDate: DateTimeToNative(LoadSlot<double>(slot), out, dtkDate); break;
    case dtTime: DateTimeToNative(LoadSlot<double>(slot), out, dtkTime); break;
    case dtDateTime: DateTimeToNative(LoadSlot<double>(slot), out, dtkMilliseconds); break;
    case dtBlob:
    // What is delivered is the pointer to the BLOB object, not its content; GetBlob relies on
    // this.
    case dtMemo: std::memcpy(out, slot, sizeof(void*)); break;
    case dtVariant: {
      // `dest` must already be a constructed Variant, since it is assigned to. A slot without an
      // object reads as an empty Variant.
      auto* object = LoadSlot<TVariantObject*>(slot);
      *static_cast<Variant*>(dest) = object ? object->Value : Variant();
      break;
    }
    case dtExtString: {
      auto* text = LoadSlot<const char*>(slot);
      DA_ASSERT(text, "Assertion failure: heap string field without a buffer", "MemData");
      const size_t length = std::strlen(text);
      if (GetConvertEOL())
        AddCR(text, out, static_cast<int>(length));
      else
        std::memcpy(out, text, length + 1);
      break;
    }
    case dtBytes: std::memcpy(out, slot, field->Length); break;
    // The slot starts with a 16-bit byte count: a value of 5 bytes copies 7, and the unused rest
    // of the slot is not delivered.
    case dtVarBytes: std::memcpy(out, slot, 2u + LoadSlot<uint16_t>(slot)); break;
    case dtExtVarBytes: {
      auto* bytes = LoadSlot<const char*>(slot);
      // A missing buffer is delivered as a count of zero, so the caller can read the count in
      // either case.
      if (bytes)
        std::memcpy(out, bytes, 2u + LoadSlot<uint16_t>(bytes));
      else
        StoreSlot<uint16_t>(out, 0);
      break;
    }
    // Widened to 64 bits so that values above 2147483647 stay positive in the signed exchange
    // form.
    case dtUInt32: StoreSlot<int64_t>(out, LoadSlot<uint32_t>(slot)); break;
    case dtWideString: {
      const auto* text = reinterpret_cast<const char16_t*>(slot);
      // Size is in bytes, the length in 16-bit units. The terminator is added only where it still
      // fits in Size bytes, so `dest` need not be larger than the slot.
      const size_t length = BoundedLengthW(text, field->Size / 2);
      std::memcpy(out, slot, 2 * length);
      if (length < field->Size / 2u) StoreSlot<char16_t>(out + 2 * length, 0);
      break;
    }
    case dtExtWideString: {
      auto* text = LoadSlot<const char16_t*>(slot);
      DA_ASSERT(text, "Assertion failure: heap wide string field without a buffer", "MemData");
      std::memcpy(out, text, 2u * static_cast<size_t>(StrLenW(text)) + 2);
      break;
    }
    default: std::memcpy(out, slot, field->Size); break;
  }
}

// Stores without touching the null indicator; PutField clears it afterwards. The heap types
// replace their buffer, the variant type reuses its object.
void TData::PutFieldData(TFieldDesc* field, void* recBuf, const void* source) {
  char* slot = Slot(field, recBuf);
  const auto* in = static_cast<const char*>(source);
  switch (field->DataType) {
    case dtString: StoreText(field, slot, in); break;
    case dtInt8: std::memcpy(slot, in, 1); break;
    case dtInt16:
    case dtUInt16:
    case dtBoolean: std::memcpy(slot, in, 2); break;
    case dtInt32: std::memcpy(slot, in, 4); break;
    case dtFloat:
    case dtCurrency: {
      double value = LoadSlot<double>(in);
      // Only dtFloat is rounded to the field's scale here; a dtCurrency value is stored as it
      // comes.
      if (field->DataType == dtFloat) value = RoundToScale(value, field->Scale);
      StoreSlot(slot, value);
      break;
    }
    case dtInt64: std::memcpy(slot, in, 8); break;
    case dtDate:
    case dtTime:
    case dtDateTime: {
      TDateTime value;
      const int kind = field->DataType == dtDate ? dtkDate : field->DataType == dtTime ? dtkTime : dtkMilliseconds;
      NativeToDateTime(value, in, kind);
      StoreSlot(slot, value);
      break;
    }
    case dtBlob:
    case dtMemo: std::memcpy(slot, in, sizeof(void*)); break;
    case dtVariant: {
      auto* object = LoadSlot<TVariantObject*>(slot);
      // The object is created on the first write and stays in the slot, so later writes assign to
      // the same one.
      if (!object) {
        object = new TVariantObject();
        StoreSlot(slot, object);
      }
      object->Value = *static_cast<const Variant*>(source);
      break;
    }
    case dtExtString: {
      // The new copy is made before the old buffer is released: if the allocation raises, the slot
      // still refers to its old text. The other heap types below keep the same order.
      char* copy = FStringHeap->NewStr(in, std::strlen(in), false);
      FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
      StoreSlot(slot, copy);
      break;
    }
    case dtBytes: std::memcpy(slot, in, field->Length); break;
    case dtVarBytes: {
      const uint16_t count = LoadSlot<uint16_t>(in);
      // Checked before the copy, because a count too large for the slot would run into the bytes
      // of whatever follows it in the record.
      DA_ASSERT(count + 2u <= field->Size, "Invalid data size", "MemData");
      std::memcpy(slot, in, 2u + count);
      break;
    }
    case dtExtVarBytes: {
      // The buffer holds the count as well as the data, so a value of 300 bytes takes 302.
      const int bytes = 2 + LoadSlot<uint16_t>(in);
      char* copy = static_cast<char*>(FStringHeap->AllocBuf(bytes));
      std::memcpy(copy, in, static_cast<size_t>(bytes));
      FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
      StoreSlot(slot, copy);
      break;
    }
    // The source is 64 bits wide, the form in which GetFieldData delivers this type; the low 32
    // bits are kept.
    case dtUInt32: StoreSlot<uint32_t>(slot, static_cast<uint32_t>(LoadSlot<int64_t>(in))); break;
    case dtWideString: {
      if (field->Size < 2) break;
      // Wide fields are written from a std::wstring, although GetFieldData delivers them as raw
      // zero-terminated units.
      const auto& text = *static_cast<const std::wstring*>(source);
      const auto* chars = reinterpret_cast<const char16_t*>(text.data());
      size_t length = text.size();
      // Two limits apply: Length in characters, where 0 means none, then Size in units less the
      // terminator. With Length 10 and Size 22, ten surrogate pairs pass the first cut as 20 units
      // and the second leaves 10 units, five whole pairs.
      if (field->Length) length = Utf16CharsCut(chars, length, field->Length);
      length = Utf16Cut(chars, length, field->Size / 2u - 1);
      std::memcpy(slot, chars, 2 * length);
      StoreSlot<char16_t>(slot + 2 * length, 0);
      break;
    }
    case dtExtWideString: {
      const auto& text = *static_cast<const std::wstring*>(source);
      char16_t* copy =
          FStringHeap->NewWideStr(reinterpret_cast<const char16_t*>(text.data()), text.size(), false);
      FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
      StoreSlot(slot, copy);
      break;
    }
    default: std::memcpy(slot, in, field->Size); break;
  }
}

// --- Null indicators --------------------------------------------------------------

bool TData::ReadScalar(TFieldDesc* field, int fieldNo, void* recBuf, void* dest) {
  // On a null field `dest` is left untouched, so the caller must look at the result before using
  // it. Blanks of fixed-length fields are not trimmed here, unlike in GetField.
  if (GetNull(fieldNo, recBuf)) return false;
  GetFieldData(field, recBuf, dest);
  return true;
}

// The answer is no whatever the field, and the TPlainSlot is not filled in.
bool TData::GetPlainSlot(int, TPlainSlot&) { return false; }

bool TData::GetNull(int fieldNo, void* recBuf) {
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  if (field->HasParent()) {
    // Passing no destination asks the object for the null state alone. Starting from true makes a
    // field whose object says nothing count as null.
    bool isNull = true;
    GetChildField(field, recBuf, isNull, nullptr);
    return isNull;
  }
  // Indicators follow the FDataSize bytes of field data, one byte per field number: with FDataSize
  // 100, field 3 has its indicator at offset 102. The value 1 means null.
  return static_cast<char*>(recBuf)[FDataSize + fieldNo - 1] == 1;
}

void TData::SetNull(int fieldNo, void* recBuf, bool value) {
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  if (field->HasParent()) {
    PutChildField(field, recBuf, nullptr);
    return;
  }
  static_cast<char*>(recBuf)[FDataSize + fieldNo - 1] = value ? 1 : 0;
  // Nulling a BLOB field empties its object but leaves the pointer in the slot, so GetBlob still
  // finds an object to write to later.
  if (value) ClearBlobOnNull(field, recBuf);
}

void TData::ClearBlobOnNull(TFieldDesc* field, void* recBuf) {
  // The range test must come first, as the type set is consulted just for type codes below 256.
  if (field->DataType < 256 && GetBlobFieldTypes()[field->DataType])
    if (TBlob* blob = LoadSlot<TBlob*>(Slot(field, recBuf))) blob->Clear();
}

// --- Dates ------------------------------------------------------------------------

void TData::DateTimeToNative(TDateTime source, void* dest, int kind) {
  switch (kind) {
    case dtkMilliseconds: {
      TTimeStamp stamp = DateTimeToTimeStamp(source);
      // The day number is converted to double before the multiplication, which would overflow an
      // int. A TDateTime of 1.5 gives (DateDelta + 1) * 86400000 + 43200000.
      StoreSlot<double>(dest, double(stamp.Date) * MSecsPerDay + stamp.Time);
      break;
    }
    case dtkDateTime: StoreSlot<double>(dest, source); break;
    // Only the part within the day is kept: 0.25 gives 21600000, and the day number is dropped.
    case dtkTime: StoreSlot<int32_t>(dest, DateTimeToTimeStamp(source).Time); break;
    // The upper bound in the test keeps DateDelta plus the day within int32_t. Negative days,
    // fractions and NaN fail the test and take the general conversion.
    case dtkDate:
      // A whole day (what date fields hold) needs no millisecond rounding.
      if (source >= 0 && source <= 2147483647.0 - DateDelta - 1 && source == std::trunc(source))
        StoreSlot<int32_t>(dest, DateDelta + static_cast<int32_t>(source));
      else
        StoreSlot<int32_t>(dest, DateTimeToTimeStamp(source).Date);
      break;
    default: break;
  }
}

void TData::NativeToDateTime(TDateTime& dest, const void* source, int kind) {
  switch (kind) {
    case dtkMilliseconds: {
      const double ms = LoadSlot<double>(source);
      // NaN and infinities are refused before llround, which has no defined result for them.
      if (!std::isfinite(ms) || ms < 0) throw EConvertError("Invalid date-time value: " + FloatToStr(ms));
      dest = TimeStampToDateTime(MSecsToTimeStamp(static_cast<int64_t>(std::llround(ms))));
      break;
    }
    case dtkDateTime: dest = LoadSlot<double>(source); break;
    case dtkTime: {
      TTimeStamp stamp;
      stamp.Time = LoadSlot<int32_t>(source);
      // DateDelta is day zero of TDateTime, so the result is the bare fraction of a day: 21600000
      // milliseconds become 0.25.
      stamp.Date = DateDelta;
      dest = TimeStampToDateTime(stamp);
      break;
    }
    case dtkDate: {
      TTimeStamp stamp;
      stamp.Date = LoadSlot<int32_t>(source);
      dest = TimeStampToDateTime(stamp);
      break;
    }
    default: break;
  }
}

// --- Field access by number -------------------------------------------------------

void TData::GetField(int fieldNo, void* recBuf, bool& isNull, void* dest) {
  // Checked here because field numbers start at 1 while FFields is indexed from 0.
  DA_ASSERT(fieldNo >= 1 && fieldNo <= GetFieldCount(),
            "Assertion failure: field number " + std::to_string(fieldNo) + " out of range", "MemData");
  isNull = GetNull(fieldNo, recBuf);
  // A caller that wants just the null state passes no destination.
  if (!dest) return;
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  // A null BLOB field still delivers its BLOB; the type set is asked only then.
  if (isNull && !(field->DataType < 256 && GetBlobFieldTypes()[field->DataType])) return;
  if (field->HasParent())
    GetChildField(field, recBuf, isNull, dest);
  else
    GetFieldData(field, recBuf, dest);
  // Trims in place in `dest`, so the record keeps its padding. Null fields are skipped because
  // nothing was written for them.
  if (!isNull && field->Fixed && TrimFixedChar) {
    if (field->DataType == dtString)
      StrTrim(static_cast<char*>(dest), -1);
    else if (field->DataType == dtWideString)
      StrTrimW(static_cast<char16_t*>(dest), -1);
  }
}

void TData::PutField(int fieldNo, void* recBuf, const void* source) {
  // A null source means the value null, which is how a field is cleared through this method.
  if (!source) {
    SetNull(fieldNo, recBuf, true);
    return;
  }
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  if (field->HasParent()) {
    PutChildField(field, recBuf, source);
    return;
  }
  // With EnableEmptyStrings off, an empty text is stored as null. Child fields have already
  // returned above, so the rule does not reach them.
  if (!EnableEmptyStrings &&
      ((field->DataType == dtString && *static_cast<const char*>(source) == 0) ||
       (field->DataType == dtWideString && static_cast<const std::wstring*>(source)->empty()))) {
    SetNull(fieldNo, recBuf, true);
    return;
  }
  PutFieldData(field, recBuf, source);
  // Cleared after the store succeeded: if PutFieldData raises, the indicator keeps its previous
  // state.
  SetNull(fieldNo, recBuf, false);
}

// Built from the field upwards, leaving out the topmost field, whose object the path is applied
// to. CITY inside ADDR inside a top field gives "ADDR.CITY"; below an array no dot is added, so an
// element named "[2]" of LIST gives "LIST[2]".
std::string TData::AttributePath(const TFieldDesc* field) const {
  std::string path = field->Name;
  for (const TFieldDesc* parent = field->ParentField; parent && parent->HasParent(); parent = parent->ParentField)
    path = parent->DataType == dtArray ? parent->Name + path : parent->Name + "." + path;
  return path;
}

namespace {

// Only the topmost field has a slot in the record; it holds the object through which all the
// fields below it are reached.
TFieldDesc* TopField(TFieldDesc* field) {
  while (field->ParentField) field = field->ParentField;
  return field;
}

} // namespace

void TData::GetChildField(TFieldDesc* field, void* recBuf, bool& isNull, void* dest) {
  auto* object = LoadSlot<TDBObject*>(Slot(TopField(field), recBuf));
  // Without an object every field below it is null, and `dest` is not written.
  if (!object) {
    isNull = true;
    return;
  }
  object->GetAttributeValue(AttributePath(field), dest, isNull);
}

void TData::PutChildField(TFieldDesc* field, void* recBuf, const void* source) {
  if (auto* object = LoadSlot<TDBObject*>(Slot(TopField(field), recBuf)))
    object->SetAttributeValue(AttributePath(field), source);
}

// --- Variants ---------------------------------------------------------------------

Variant TData::GetFieldAsVariant(int fieldNo, void* recBuf) {
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  bool isNull;
  // Declared outside the branch because `slot` points into it until the Variant has been built.
  std::vector<char> childValue;
  const char* slot;
  if (field->HasParent()) {
    // A child field takes no bytes in the record: its value is read
    // through its object into a buffer of the attribute's record layout.
    childValue.assign(std::max<size_t>(64, 4u * (field->Length + 1u) + 32), 0);
    GetChildField(field, recBuf, isNull, childValue.data());
    slot = childValue.data();
  } else {
    isNull = GetNull(fieldNo, recBuf);
    slot = Slot(field, recBuf);
  }
  // Must come before the switch: the assertions on heap buffers and BLOBs below are meant for
  // fields that have a value.
  if (isNull) return Null();
  const bool trim = field->Fixed && TrimFixedChar;
  switch (field->DataType) {
    case dtString: {
      std::string text(field->HasParent() ? std::string_view(slot, TextLengthWithin(slot, childValue.size()))
                                          : SlotText(field, recBuf));
      return trim ? TrimPadding(std::move(text)) : text;
    }
    case dtInt8: return LoadSlot<signed char>(slot);
    case dtInt16: return LoadSlot<short>(slot);
    case dtInt32: return LoadSlot<int>(slot);
    case dtFloat:
    case dtCurrency: return LoadSlot<double>(slot);
    case dtDate:
    case dtTime:
    case dtDateTime: {
      TDateTime value;
      // A child's date comes from its object as total milliseconds, while a record slot holds the
      // TDateTime itself.
      if (field->HasParent())
        NativeToDateTime(value, slot, dtkMilliseconds);
      else
        value = LoadSlot<double>(slot);
      return VarFromDateTime(value);
    }
    case dtUInt16: return LoadSlot<unsigned short>(slot);
    case dtBoolean: return LoadSlot<int16_t>(slot) != 0;
    case dtInt64: return LoadSlot<long long>(slot);
    case dtMemo: {
      TBlob* blob = LoadSlot<TBlob*>(slot);
      DA_ASSERT(blob, "Assertion failure: BLOB field without a BLOB", "MemData");
      return blob->GetAsString();
    }
    case dtVariant: {
      auto* object = LoadSlot<TVariantObject*>(slot);
      return object ? object->Value : Variant();
    }
    case dtExtString: {
      auto* text = LoadSlot<const char*>(slot);
      DA_ASSERT(text, "Assertion failure: heap string field without a buffer", "MemData");
      return std::string(text);
    }
    case dtBytes:
    case dtVarBytes:
    case dtExtVarBytes: {
      const char* bytes = slot;
      size_t count = field->Length;
      if (field->DataType != dtBytes) {
        // dtVarBytes keeps count and data in the slot, dtExtVarBytes keeps a pointer to the same
        // layout. A missing buffer gives an empty array.
        if (field->DataType == dtExtVarBytes) bytes = LoadSlot<const char*>(slot);
        count = bytes ? LoadSlot<uint16_t>(bytes) : 0;
        if (bytes) bytes += 2;
      }
      // The bounds are inclusive: 5 bytes give 0 to 4 and none give 0 to -1, in which case there
      // is nothing to lock or copy.
      Variant array = VarArrayCreate({0, static_cast<int>(count) - 1}, varByte);
      if (count) {
        std::memcpy(VarArrayLock(array), bytes, count);
        VarArrayUnlock(array);
      }
      return array;
    }
    case dtUInt32: return LoadSlot<uint32_t>(slot);
    case dtWideString: {
      const auto* chars = reinterpret_cast<const char16_t*>(slot);
      const size_t limit = field->HasParent() ? childValue.size() / 2 : field->Size / 2u;
      std::u16string text(BoundedLengthW(chars, limit), u'\0');
      // Copied as bytes because the slot may not be aligned for 16-bit access.
      std::memcpy(text.data(), slot, 2 * text.size());
      return ToWide(trim ? TrimPaddingW(std::move(text)) : text);
    }
    case dtExtWideString: {
      auto* text = LoadSlot<const char16_t*>(slot);
      DA_ASSERT(text, "Assertion failure: heap wide string field without a buffer", "MemData");
      return ToWide(std::u16string(text, static_cast<size_t>(StrLenW(text))));
    }
    // dtBlob is not listed above and ends here as well; its content is reached through GetBlob and
    // ReadBlob.
    default: CannotConvert();
  }
}

void TData::PutFieldAsVariant(int fieldNo, void* recBuf, const Variant& value) {
  // Both the null and the empty Variant store null, so an empty one does not read back as empty.
  if (VarIsNull(value) || VarIsEmpty(value)) {
    SetNull(fieldNo, recBuf, true);
    return;
  }
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  if (field->HasParent()) {
    // Written through the parent object in the attribute's record layout;
    // values that live outside the record have no such layout.
    switch (field->DataType) {
      case dtBlob:
      case dtMemo:
      case dtVariant:
      case dtExtString:
      case dtExtVarBytes:
      case dtExtWideString: CannotConvert();
      default: break;
    }
    // Allows 4 bytes for each character and the terminator plus 32 more, at least 64: Length 10
    // gives 76, Length 5 would give 56 and gets 64. GetFieldAsVariant reads child values into a
    // buffer of the same size.
    std::vector<char> temp(std::max<size_t>(64, 4u * (field->Length + 1u) + 32), 0);
    // A temporary description of the buffer as if it were a top-level slot, so that StoreVariant
    // can serve child fields too. Size is capped because it is a 16-bit member.
    TFieldDesc layout;
    layout.DataType = field->DataType;
    layout.Length = field->Length;
    layout.Scale = field->Scale;
    layout.Size = static_cast<uint16_t>(std::min<size_t>(temp.size(), UINT16_MAX));
    layout.Name = field->Name;
    StoreVariant(&layout, temp.data(), value);
    // StoreVariant left a TDateTime in the buffer; it is replaced by the form GetFieldAsVariant
    // expects when it reads the child back.
    if (field->DataType == dtDate || field->DataType == dtTime || field->DataType == dtDateTime) {
      // Child date values travel as milliseconds.
      double ms;
      DateTimeToNative(LoadSlot<double>(temp.data()), &ms, dtkMilliseconds);
      StoreSlot(temp.data(), ms);
    }
    PutChildField(field, recBuf, temp.data());
    return;
  }
  StoreVariant(field, Slot(field, recBuf), value);
  // As in PutField, the indicator is cleared once the value is stored, so a refused conversion
  // leaves the null state as it was.
  SetNull(fieldNo, recBuf, false);
}

// Which variant types are accepted depends on the field: texts take whatever converts to a string,
// while some types demand one exact variant type. The null indicator is left to the caller.
void TData::StoreVariant(TFieldDesc* field, char* slot, const Variant& value) {
  const TVarType type = BaseType(value);
  auto isOneOf = [type](std::initializer_list<TVarType> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
  };
  auto integerIn = [&](int64_t low, int64_t high) {
    // The range is tested outside Converted so that its own message survives: 200 for a dtInt8
    // field reports the value and the field name.
    const int64_t v = Converted([&] { return value.AsInt64(); });
    if (v < low || v > high) OutOfRange(field, std::to_string(v));
    return v;
  };
  auto byteArray = [&](size_t& count) {
    DA_ASSERT(IsByteArray(value), "Invalid VType", "MemData");
    const int low = VarArrayLowBound(value, 1), high = VarArrayHighBound(value, 1);
    // Computed from the bounds, which need not start at 0: 1 to 5 gives 5, and 0 to -1 gives an
    // empty array.
    count = high >= low ? static_cast<size_t>(high - low + 1) : 0;
    // `value` is const, so the lock is taken on a copy and released before the bytes are returned.
    Variant copy = value;
    std::vector<char> bytes(count);
    if (count) {
      std::memcpy(bytes.data(), VarArrayLock(copy), count);
      VarArrayUnlock(copy);
    }
    return bytes;
  };

  switch (field->DataType) {
    case dtString: StoreText(field, slot, Converted([&] { return VarToStr(value); })); break;
    case dtInt8: StoreSlot<int8_t>(slot, static_cast<int8_t>(integerIn(INT8_MIN, INT8_MAX))); break;
    case dtInt16:
    case dtUInt16: {
      // Wider integers, floating-point values and texts are refused outright, even if their value
      // would fit.
      if (!isOneOf({varSmallint, varInteger, varByte, varWord})) CannotConvert();
      if (field->DataType == dtInt16)
        StoreSlot<int16_t>(slot, static_cast<int16_t>(integerIn(INT16_MIN, INT16_MAX)));
      else
        StoreSlot<uint16_t>(slot, static_cast<uint16_t>(integerIn(0, UINT16_MAX)));
      break;
    }
    case dtInt32: {
      if (isOneOf({varSmallint, varInteger, varByte, varWord})) {
        StoreSlot<int32_t>(slot, static_cast<int32_t>(integerIn(INT32_MIN, INT32_MAX)));
      } else if (isOneOf({varSingle, varDouble, varCurrency})) {
        const double v = value.AsDouble();
        // The half-unit margin admits values that still round into range: 2147483647.4 passes,
        // 2147483647.5 does not. Written as a negation so that NaN, for which both comparisons are
        // false, is refused as well.
        if (!(v >= INT32_MIN - 0.5 && v < INT32_MAX + 0.5)) OutOfRange(field, FloatToStr(v));
        StoreSlot<int32_t>(slot, Converted([&] { return value.AsInteger(); }));
      } else if (type == varString || type == varOleStr) {
        StoreSlot<int32_t>(slot, Converted([&] { return StrToInt(VarToStr(value)); }));
      } else {
        CannotConvert();
      }
      break;
    }
    case dtFloat:
    case dtCurrency: {
      double v;
      // Whole numbers need no rounding to the scale; floating-point values and texts do.
      if (isOneOf({varSmallint, varInteger, varByte}))
        v = value.AsDouble();
      else if (isOneOf({varSingle, varDouble, varCurrency}))
        v = RoundToScale(value.AsDouble(), field->Scale);
      else if (type == varString || type == varOleStr)
        v = RoundToScale(Converted([&] { return static_cast<double>(StrToFloat(VarToStr(value))); }), field->Scale);
      else
        CannotConvert();
      StoreSlot(slot, v);
      break;
    }
    case dtDate:
    case dtTime:
    case dtDateTime:
      StoreSlot<double>(slot, Converted([&] { return VarToDateTime(value); }));
      break;
    case dtBoolean:
      if (type != varBoolean) CannotConvert();
      // True is stored as -1, all bits set, as in COM. Reading treats any value other than 0 as
      // true.
      StoreSlot<int16_t>(slot, value.AsBoolean() ? -1 : 0);
      break;
    case dtInt64:
      if (type != varInt64) CannotConvert();
      StoreSlot<int64_t>(slot, value.AsInt64());
      break;
    case dtBlob:
    case dtMemo: {
      TBlob* blob = LoadSlot<TBlob*>(slot);
      DA_ASSERT(blob, "Assertion failure: BLOB field without a BLOB", "MemData");
      // The BLOB object stays and its content is replaced, so pointers obtained from GetBlob
      // remain the field's BLOB.
      blob->SetAsString(Converted([&] { return VarToStr(value); }));
      break;
    }
    case dtVariant: {
      auto* object = LoadSlot<TVariantObject*>(slot);
      if (!object) {
        object = new TVariantObject();
        StoreSlot(slot, object);
      }
      object->Value = value;
      break;
    }
    case dtExtString: {
      const std::string text = Converted([&] { return VarToStr(value); });
      char* copy = FStringHeap->NewStr(text);
      FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
      StoreSlot(slot, copy);
      break;
    }
    case dtBytes: {
      size_t count;
      std::vector<char> bytes = byteArray(count);
      // A fixed-length field takes exactly Length bytes: a shorter array is refused, not padded.
      // The variable types below accept anything up to Length.
      DA_ASSERT(count == field->Length, "Invalid data size", "MemData");
      std::memcpy(slot, bytes.data(), count);
      break;
    }
    case dtVarBytes:
    case dtExtVarBytes: {
      size_t count;
      std::vector<char> bytes = byteArray(count);
      DA_ASSERT(count <= field->Length, "Invalid data size", "MemData");
      if (field->DataType == dtVarBytes) {
        DA_ASSERT(count + 2 <= field->Size, "Invalid data size", "MemData");
        StoreSlot<uint16_t>(slot, static_cast<uint16_t>(count));
        std::memcpy(slot + 2, bytes.data(), count);
      } else {
        char* copy = static_cast<char*>(FStringHeap->AllocBuf(static_cast<int>(count + 2)));
        StoreSlot<uint16_t>(copy, static_cast<uint16_t>(count));
        std::memcpy(copy + 2, bytes.data(), count);
        FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
        StoreSlot(slot, copy);
      }
      break;
    }
    case dtUInt32:
      if (type != varLongWord) CannotConvert();
      StoreSlot<uint32_t>(slot, static_cast<uint32_t>(value.AsInt64()));
      break;
    case dtWideString: {
      if (field->Size < 2) break;
      const std::wstring text = Converted([&] { return VarToWideStr(value); });
      const auto* chars = reinterpret_cast<const char16_t*>(text.data());
      size_t length = text.size();
      // The same two cuts as in PutFieldData: first to Length characters, then to the units that
      // fit beside the terminator.
      if (field->Length) length = Utf16CharsCut(chars, length, field->Length);
      length = Utf16Cut(chars, length, field->Size / 2u - 1);
      std::memcpy(slot, chars, 2 * length);
      StoreSlot<char16_t>(slot + 2 * length, 0);
      break;
    }
    case dtExtWideString: {
      const std::wstring text = Converted([&] { return VarToWideStr(value); });
      char16_t* copy = FStringHeap->NewWideStr(reinterpret_cast<const char16_t*>(text.data()), text.size(), false);
      FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
      StoreSlot(slot, copy);
      break;
    }
    default: CannotConvert();
  }
}

// --- BLOB access ------------------------------------------------------------------

TBlob* TData::GetBlob(int fieldNo, void* recBuf) {
  TFieldDesc* field = FFields.Items(fieldNo - 1);
  if (field->DataType >= 256 || !GetBlobFieldTypes()[field->DataType]) throw Exception("Field is not BLOB.");
  TBlob* blob = nullptr;
  bool isNull;
  // Works for a null field too, since GetField delivers the pointer of a BLOB even then. That lets
  // WriteBlob fill a field that is null.
  GetField(fieldNo, recBuf, isNull, &blob);
  DA_ASSERT(blob, "Assertion failure: BLOB field without a BLOB", "MemData");
  return blob;
}

namespace {

TBlob* ValueToRead(TBlob* blob, bool fromOldValue) {
  // The rollback copy, where there is one, holds the value before the changes; without one the
  // BLOB itself is read.
  return fromOldValue && blob->RollbackBlob() ? blob->RollbackBlob() : blob;
}

} // namespace

uint32_t TData::ReadBlob(int fieldNo, void* recBuf, bool fromOldValue, void* dest, uint32_t count,
                         uint32_t position) {
  TBlob* blob = ValueToRead(GetBlob(fieldNo, recBuf), fromOldValue);
  if (!blob->IsUnicode()) return blob->Read(position, count, dest);
  // UTF-16 is presented as UTF-8, so positions and counts are bytes of
  // that form, whatever the width of the characters.
  const std::string text = blob->GetAsString();
  if (position >= text.size()) return 0;
  // A count of 0 asks for everything from `position` on. With 10 bytes of text, position 8 and
  // count 5 give 2 bytes. A piece can end within a character, and the next read continues from
  // there.
  const size_t n = count == 0 ? text.size() - position : std::min<size_t>(count, text.size() - position);
  std::memcpy(dest, text.data() + position, n);
  return static_cast<uint32_t>(n);
}

void TData::WriteBlob(int fieldNo, void* recBuf, const void* source, uint32_t count, uint32_t position) {
  TBlob* blob = GetBlob(fieldNo, recBuf);
  // Has to precede the change, so that the old content is still there to be kept for reads with
  // fromOldValue.
  blob->EnableRollback();
  if (blob->IsUnicode()) {
    std::string text = blob->GetAsString();
    // A position beyond the end is moved to the end, so the text is appended without a gap.
    // Writing 5 bytes at 4 into a text of 6 replaces the last 2 and leaves 9.
    const size_t at = std::min<size_t>(position, text.size());
    text.replace(at, std::min<size_t>(count, text.size() - at), static_cast<const char*>(source), count);
    blob->SetAsString(text);
  } else {
    blob->Write(position, count, source);
  }
  SetNull(fieldNo, recBuf, false);
}

void TData::TruncateBlob(int fieldNo, void* recBuf, uint32_t size) {
  TBlob* blob = GetBlob(fieldNo, recBuf);
  blob->EnableRollback();
  // Size 0 needs no conversion, as an empty value is the same in either form, so it goes straight
  // to Truncate.
  if (blob->IsUnicode() && size > 0) {
    std::string text = blob->GetAsString();
    // The cut can end below `size` to keep the last character whole: "aé" cut to 2 bytes becomes
    // "a". A text already short enough is not rewritten.
    if (size < text.size()) blob->SetAsString(text.substr(0, Utf8Cut(text.data(), text.size(), size)));
  } else {
    blob->Truncate(size);
  }
  // Truncating to nothing makes the field null, while a longer remainder leaves the indicator as
  // it was.
  if (size == 0) SetNull(fieldNo, recBuf, true);
}

uint32_t TData::GetBlobSize(int fieldNo, void* recBuf, bool fromOldValue) {
  TBlob* blob = ValueToRead(GetBlob(fieldNo, recBuf), fromOldValue);
  if (!blob->IsUnicode()) return blob->GetSize();
  // Measured in UTF-8 bytes to agree with the positions and counts of ReadBlob; the whole text is
  // converted for each call.
  return static_cast<uint32_t>(blob->GetAsString().size());
}

}  // namespace tarnel::dataaccess
