// Locating, lookup, record finding and filtering of the memory dataset,
// run over the record store instead of moving the dataset record by record.
#include <cmath>
#include <cstring>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "dataaccess/store/recordtext.h"
#include "platform/db/field.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

namespace {

// Searches and filters the dataset by working on its record store directly, then bringing the
// dataset's buffers in line. A search turns the key values into typed key buffers, tests the
// store's records against them and leaves the store on the match or back at its saved bookmark;
// Locate then resynchronises, while Lookup reads the copy left in the temporary buffer. The key
// form chosen by PrepareLocateValue and the one read by MatchLocateValue must agree for each type
// code. Filtering installs a callback and a filter text in the store, has the records evaluated
// again, and puts the former filter back if that fails.
[[noreturn]] void CannotConvertSearchValue() { throw EConvertError("Cannot convert type."); }

// Copies the raw bytes of a value, so MatchLocateValue has to load the key back with the very same
// T: a key stored as int32_t is four bytes, whatever the width of the field.
template <class T>
std::vector<char> Bytes(const T& value) {
  std::vector<char> key(sizeof(T));
  std::memcpy(key.data(), &value, sizeof(T));
  return key;
}

// Accepts one dimension only, because the key is built from a single pair of bounds and one run of
// bytes.
bool IsSearchByteArray(const Variant& v) { return v.VType() == (varArray | varByte) && VarArrayDimCount(v) == 1; }

// A 16-bit length followed by the bytes.
std::vector<char> LengthAndBytes(const char* data, size_t count) {
  // "AB" becomes four bytes: the length 2 in two bytes, then the two characters. An empty value
  // still gives two bytes, so it is not taken for a Null key, whose buffer is empty.
  std::vector<char> key(2 + count);
  const uint16_t n = static_cast<uint16_t>(count);
  std::memcpy(key.data(), &n, 2);
  // An empty array arrives with a null pointer, which must not reach memcpy.
  if (count) std::memcpy(key.data() + 2, data, count);
  return key;
}

// Strips blanks and zero bytes from the end only, so "AB  " becomes "AB" while leading blanks stay
// significant.
std::string TrimSearchPadding(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
  return text;
}

} // namespace

// --- Key values -------------------------------------------------------------------

std::vector<char> TMemDataSet::PrepareLocateValue(const Variant& value, TFieldDesc* desc, uint16_t& keyType) {
  // The empty buffer is the mark for Null: LocateRecord matches it with null fields alone and
  // never passes it to MatchLocateValue. keyType is left untouched here.
  if (VarIsNull(value) || VarIsEmpty(value)) return {};
  const uint16_t type = desc->DataType;
  // A string key keeps its text form for most field types, and the field's value is turned into
  // text for the comparison. The key "42" therefore finds the integer 42, but "042" does not.
  if (VarIsStr(value)) {
    switch (type) {
      case dtBoolean:
        keyType = dtBoolean;
        return Bytes<uint8_t>(StrToBool(VarToStr(value)) ? 1 : 0);
      case dtBytes:
      case dtVarBytes:
      case dtExtVarBytes: {
        keyType = type;
        const std::string text = VarToStr(value);
        // The length prefix has 16 bits, so the text is cut at 65535 bytes to keep the prefix and
        // the data in step.
        return LengthAndBytes(text.data(), std::min<size_t>(text.size(), UINT16_MAX));
      }
      case dtWideString: {
        keyType = dtWideString;
        const std::wstring text = VarToWideStr(value);
        std::vector<char> key(2 * (text.size() + 1), 0);
        std::memcpy(key.data(), text.data(), 2 * text.size());
        return key;
      }
      default: {
        keyType = dtString;
        const std::string text = VarToStr(value);
        // The terminating zero is copied too, since MatchLocateValue reads the key up to it. It
        // also makes the key for an empty string one byte long, which keeps it distinct from Null.
        return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
      }
    }
  }
  keyType = type;
  switch (type) {
    // The narrow integers share a 32-bit key. A key of 300 for an 8-bit field stays 300 and equals
    // no value, instead of wrapping to 44.
    case dtInt8:
    case dtInt16:
    case dtInt32:
    case dtUInt16: return Bytes<int32_t>(value.AsInteger());
    case dtFloat:
    case dtCurrency: return Bytes<double>(value.AsDouble());
    case dtDate:
    case dtTime:
    case dtDateTime: {
      // Matching compares this many bytes with the record, so the key is as long as the slot and
      // at least a double. With a Size of 12, the last four bytes stay zero and the record must
      // have zeros there as well.
      std::vector<char> key(std::max<size_t>(desc->Size, sizeof(double)), 0);
      const double stamp = VarToDateTime(value);
      std::memcpy(key.data(), &stamp, sizeof stamp);
      return key;
    }
    case dtBoolean: return Bytes<uint8_t>(value.AsBoolean() ? 1 : 0);
    case dtInt64: return Bytes<int64_t>(value.AsInt64());
    case dtBytes:
    case dtVarBytes:
    case dtExtVarBytes: {
      DA_ASSERT(IsSearchByteArray(value), "Invalid VType", "MemDS");
      // Locking needs a variant that may be modified, and the parameter is const.
      Variant copy = value;
      const int low = VarArrayLowBound(copy, 1), high = VarArrayHighBound(copy, 1);
      // An array with bounds 0 and -1 is empty and gives a count of 0; it is then neither locked
      // nor unlocked.
      const size_t count = high >= low ? static_cast<size_t>(high - low + 1) : 0;
      std::vector<char> key = LengthAndBytes(count ? static_cast<const char*>(VarArrayLock(copy)) : nullptr, count);
      if (count) VarArrayUnlock(copy);
      return key;
    }
    // Keeps the low 32 bits in a 64-bit key, so -1 is searched as 4294967295 and compares
    // correctly with unsigned values above the int32 range.
    case dtUInt32: return Bytes<int64_t>(value.AsInt64() & 0xFFFFFFFFLL);
    default: CannotConvertSearchValue();
  }
}

namespace {

// The field's value as text for a text key.
std::string FieldText(TData& data, TFieldDesc* desc, const char* slot, void* recBuf) {
  // Padding is dropped only for fixed-length fields and only while the store trims them; otherwise
  // trailing blanks take part in the comparison.
  const bool trim = desc->Fixed && data.TrimFixedChar;
  switch (desc->DataType) {
    case dtString: {
      // A child's value arrives zero-terminated in a buffer of its own.
      std::string text(desc->HasParent() ? std::string_view(slot) : TData::SlotText(desc, recBuf));
      return trim ? TrimSearchPadding(std::move(text)) : text;
    }
    // Numbers and dates go through the same text conversions the user's key must follow, so a
    // string key for a date has to be written as DateToStr writes it.
    case dtInt8: return IntToStr(LoadSlot<int8_t>(slot));
    case dtInt16: return IntToStr(LoadSlot<int16_t>(slot));
    case dtInt32: return IntToStr(LoadSlot<int32_t>(slot));
    case dtUInt16: return IntToStr(LoadSlot<uint16_t>(slot));
    case dtInt64: return IntToStr(LoadSlot<int64_t>(slot));
    case dtUInt32: return IntToStr(LoadSlot<uint32_t>(slot));
    case dtFloat:
    case dtCurrency: return FloatToStr(LoadSlot<double>(slot));
    case dtDate: return DateToStr(LoadSlot<double>(slot));
    case dtTime: return TimeToStr(LoadSlot<double>(slot));
    case dtDateTime: return DateTimeToStr(LoadSlot<double>(slot));
    case dtVariant: {
      auto* object = LoadSlot<TVariantObject*>(slot);
      return object ? VarToStr(object->Value) : std::string();
    }
    case dtExtString: {
      auto* text = LoadSlot<const char*>(slot);
      return text ? std::string(text) : std::string();
    }
    case dtWideString:
    case dtExtWideString: {
      const char16_t* text = desc->DataType == dtWideString ? reinterpret_cast<const char16_t*>(slot)
                                                            : LoadSlot<const char16_t*>(slot);
      if (!text) return {};
      size_t n = 0;
      // An inline wide text may fill its slot without a terminator, so the scan stops at the
      // slot's end: a Size of 20 allows 10 code units. A text held by pointer runs to its zero.
      const size_t limit = desc->DataType == dtWideString && desc->Size ? desc->Size / 2u : SIZE_MAX >> 1;
      while (n < limit && LoadSlot<char16_t>(text + n)) ++n;
      std::u16string wide(n, u'\0');
      std::memcpy(wide.data(), text, 2 * n);
      std::string utf8 = Utf16ToUtf8(wide);
      return desc->DataType == dtWideString && trim ? TrimSearchPadding(std::move(utf8)) : utf8;
    }
    case dtBlob:
    // The value is fetched through the record buffer by field number; the slot is not used here.
    case dtMemo: return data.GetBlob(desc->FieldNo, recBuf)->GetAsString();
    default: CannotConvertSearchValue();
  }
}

// The text rule: partial keys compare the value's first characters, whole
// keys the whole value; nearest also takes a value the key sorts before.
bool MatchText(const std::string& value, const std::string& key, int options) {
  std::string compared = value;
  if (options & lxPartialKey) {
    // Lengths are counted in characters, not bytes, so the cut never splits a UTF-8 sequence. For
    // the key "Sm", "Smith" is compared as "Sm", while "S" is too short and fails, even with
    // lxNearest.
    const size_t keyChars = Utf8Length(key);
    if (Utf8Length(value) < keyChars) return false;
    compared = value.substr(0, Utf8ByteIndex(value, keyChars));
  }
  const int cmp = (options & lxCaseInsensitive) ? AnsiCompareText(key, compared) : AnsiCompareStr(key, compared);
  return cmp == 0 || ((options & lxNearest) && cmp < 0);
}

// Bytes match whole, or by their beginning with lxPartialKey; the case and nearest options have no
// effect. The length test comes first so that memcmp stays within the value.
bool MatchBytes(const char* value, size_t valueLength, const char* key, size_t keyLength, int options) {
  if (options & lxPartialKey) return valueLength >= keyLength && std::memcmp(value, key, keyLength) == 0;
  return valueLength == keyLength && std::memcmp(value, key, keyLength) == 0;
}

// Without exact, any value at or above the key matches: for the key 10, 12 is accepted and 9 is
// not.
template <class T>
bool MatchNumber(T value, T key, bool exact) {
  return exact ? value == key : value >= key;
}

} // namespace

// Expects a field that is not null and a key that is not empty; LocateRecord checks both before
// calling. The key's type picks the comparison, so a text key on a numeric field takes the text
// branch.
bool TMemDataSet::MatchLocateValue(const void* key, uint16_t keyType, int options, void* recBuf, TFieldDesc* desc) {
  std::vector<char> childValue;
  const char* slot;
  if (desc->HasParent()) {
    // A child's value does not lie at an offset in the record, so the store writes it into this
    // scratch buffer. The size leaves room for four bytes per character: a Length of 20 gives 4 *
    // 21 + 32 = 116, and 64 is the minimum.
    childValue.assign(std::max<size_t>(64, 4u * (desc->Length + 1u) + 32), 0);
    bool isNull;
    FData->GetField(desc->FieldNo, recBuf, isNull, childValue.data());
    slot = childValue.data();
  } else {
    slot = static_cast<const char*>(recBuf) + desc->Offset;
  }
  // Serves the numeric types only; text reads lxNearest from the options itself.
  const bool exact = !(options & lxNearest);
  const auto* k = static_cast<const char*>(key);
  switch (keyType) {
    case dtString:
    case dtWideString: {
      std::string keyText;
      if (keyType == dtString) {
        keyText = k;
      } else {
        keyText = Utf16ToUtf8(reinterpret_cast<const char16_t*>(k));
      }
      return MatchText(FieldText(*FData, desc, slot, recBuf), keyText, options);
    }
    case dtInt8: return MatchNumber<int32_t>(LoadSlot<int8_t>(slot), LoadSlot<int32_t>(k), exact);
    case dtInt16: return MatchNumber<int32_t>(LoadSlot<int16_t>(slot), LoadSlot<int32_t>(k), exact);
    case dtInt32: return MatchNumber<int32_t>(LoadSlot<int32_t>(slot), LoadSlot<int32_t>(k), exact);
    case dtUInt16: return MatchNumber<int32_t>(LoadSlot<uint16_t>(slot), LoadSlot<int32_t>(k), exact);
    case dtUInt32: return MatchNumber<int64_t>(LoadSlot<uint32_t>(slot), LoadSlot<int64_t>(k), exact);
    case dtFloat:
    case dtCurrency: return MatchNumber<double>(LoadSlot<double>(slot), LoadSlot<double>(k), exact);
    case dtInt64: return MatchNumber<int64_t>(LoadSlot<int64_t>(slot), LoadSlot<int64_t>(k), exact);
    case dtDate:
    case dtTime:
    // Compared byte for byte, so lxNearest does not apply to dates and times.
    case dtDateTime: return std::memcmp(slot, k, std::max<size_t>(desc->Size, sizeof(double))) == 0;
    case dtBoolean: return (LoadSlot<int16_t>(slot) != 0) == (LoadSlot<uint8_t>(k) != 0);
    case dtBytes:
    case dtVarBytes:
    case dtExtVarBytes: {
      const size_t keyLength = LoadSlot<uint16_t>(k);
      // A dtBytes slot has no length prefix, so its declared length counts as the value's length.
      if (keyType == dtBytes) return MatchBytes(slot, desc->Length, k + 2, keyLength, options);
      // dtVarBytes keeps the length and data in the slot, while dtExtVarBytes keeps a pointer to
      // them; a null pointer is compared as an empty value.
      const char* bytes = keyType == dtVarBytes ? slot : LoadSlot<const char*>(slot);
      if (!bytes) return MatchBytes("", 0, k + 2, keyLength, options);
      return MatchBytes(bytes + 2, LoadSlot<uint16_t>(bytes), k + 2, keyLength, options);
    }
    default: DA_ASSERT(false, "Assertion failure: unexpected key type", "MemDS"); return false;
  }
}

// --- Locate and lookup ------------------------------------------------------------

bool TMemDataSet::LocateRecord(const std::string& keyFields, const Variant& keyValues, int options,
                               bool keepPosition) {
  // The store must stand on the dataset's active record before its bookmark is saved: that is the
  // place a failed search returns to, and where lxNext and lxUp start from.
  CheckBrowseMode();
  CursorPosChanged();
  UpdateCursorPos();
  TRecordBuffer search = TempBuffer();
  // The buffer is about to be overwritten, so references left from an earlier use are released
  // first.
  FreeRefs(search);

  std::vector<TFieldDesc*> fields;
  for (size_t pos = 0; pos < keyFields.size();) fields.push_back(FData->FieldByName(ExtractFieldName(keyFields, pos)));

  struct Key {
    std::vector<char> buffer;
    uint16_t type = 0;
  };
  std::vector<Key> keys(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    Variant value;
    if (VarIsArray(keyValues)) {
      // Array elements pair with the fields in order, counted from the array's own lower bound.
      // For "A;B" with one element, B gets Null and must be null in the record. A value that is no
      // array belongs to the first field alone.
      const int at = VarArrayLowBound(keyValues, 1) + static_cast<int>(i);
      value = at <= VarArrayHighBound(keyValues, 1) ? VarArrayGet(keyValues, {at}) : Null();
    } else {
      value = i == 0 ? keyValues : Null();
    }
    keys[i].buffer = PrepareLocateValue(value, fields[i], keys[i].type);
  }

  TRecBookmark saved;
  FData->GetBookmark(&saved);
  if (!(options & (lxNext | lxUp))) FData->SetToBegin();
  // Every field has to match. An empty key demands a null field, and a null field never satisfies
  // another key, so MatchLocateValue sees real values only.
  auto matches = [&](const void* record) {
    void* recBuf = const_cast<void*>(record);
    for (size_t i = 0; i < fields.size(); ++i) {
      const bool isNull = FData->GetNull(fields[i]->FieldNo, recBuf);
      if (keys[i].buffer.empty() ? !isNull
                                 : isNull || !MatchLocateValue(keys[i].buffer.data(), keys[i].type, options, recBuf,
                                                               fields[i]))
        return false;
    }
    return true;
  };
  bool found = false;
  if (auto* list = dynamic_cast<TMemData*>(FData)) {
    // Records are compared where they lie; only the one found is copied,
    // into the buffer Lookup reads.
    try {
      found = list->SeekMatching(matches, (options & lxUp) != 0);
      if (found) list->GetRecord(search);
    } catch (...) {
      FData->SetToBookmark(&saved);
      throw;
    }
    // On success without keepPosition the store stays on the found record, which Locate needs for
    // its Resync.
    if (!found || keepPosition) FData->SetToBookmark(&saved);
    return found;
  }
  try {
    for (;;) {
      if (options & lxUp)
        FData->GetPriorRecord(search);
      else
        FData->GetNextRecord(search);
      // Tested after the step, since only a step that ran off either end shows that no record was
      // read into the buffer.
      if (FData->GetEOF() || FData->GetBOF()) break;
      if (matches(search)) {
        found = true;
        break;
      }
    }
  } catch (...) {
    FData->SetToBookmark(&saved);
    throw;
  }
  if (!found || keepPosition) FData->SetToBookmark(&saved);
  return found;
}

// Searches from the first record, as neither lxNext nor lxUp is passed. When nothing matches, the
// buffers are left alone and the after-scroll event does not fire.
bool TMemDataSet::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
  DoBeforeScroll();
  int bits = 0;
  if (options.Contains(loCaseInsensitive)) bits |= lxCaseInsensitive;
  if (options.Contains(loPartialKey)) bits |= lxPartialKey;
  const bool found = LocateRecord(keyFields, keyValues, bits, false);
  if (found) {
    Resync({rmExact});
    DoAfterScroll();
  }
  return found;
}

// Matches whole values, case-sensitively, and keeps the store's position. Null is returned when no
// record is found, which for a single result field looks the same as a found record with a null
// value.
Variant TMemDataSet::Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) {
  if (!LocateRecord(keyFields, keyValues, 0, true)) return Null();
  // The search buffer holds the found record; its fields are read there.
  const TDataSetState saved = SetTempState(dsCalcFields);
  try {
    // Calculated fields are not part of the store's record, so they are computed into the buffer
    // before the result fields are read.
    CalculateFields(TempBuffer());
    Variant result = FieldValues(resultFields);
    RestoreState(saved);
    return result;
  } catch (...) {
    RestoreState(saved);
    throw;
  }
}

bool TMemDataSet::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  UpdateCursorPos();
  CursorPosChanged();
  // The Find operations follow the filter even while Filtered is off, so it is put in force for
  // this one step and removed again on success and on failure.
  const bool borrowFilter = !Filtered();
  if (borrowFilter) ActivateFilters();
  try {
    if (goForward) {
      if (restart) FData->SetToBegin();
      FData->GetNextRecord(nullptr);
    } else {
      if (restart) FData->SetToEnd();
      FData->GetPriorRecord(nullptr);
    }
    if (!FData->GetBOF() && !FData->GetEOF()) {
      // Must run before the borrowed filter is dropped, so the buffers are filled around the found
      // record with the filter still in force.
      Resync({rmExact, rmCenter});
      SetFound(true);
    }
  } catch (...) {
    if (borrowFilter) DeactivateFilters();
    throw;
  }
  if (borrowFilter) DeactivateFilters();
  if (Found()) DoAfterScroll();
  return Found();
}

// --- Filtering --------------------------------------------------------------------

bool TMemDataSet::FilterRecord(void* recData) {
  // The handler reads its fields from the record under test, not the active one; the buffer
  // belongs to the store and is set for this call.
  const TDataSetState saved = SetTempState(dsFilter);
  FFilterBuffer = static_cast<TRecordBuffer>(recData);
  // A record is kept unless the handler says otherwise. If the handler raises, whatever it had set
  // by then counts.
  bool accept = true;
  try {
    OnFilterRecord()(this, accept);
  } catch (...) {
    try {
      InternalHandleException();
    } catch (...) {
      // The application's handler itself failed: there is nobody left to
      // tell, and a filter callback must not raise into the record store.
    }
  }
  // Reached on every path, because both catch blocks swallow their exceptions.
  RestoreState(saved);
  return accept;
}

void TMemDataSet::ActivateFilters() {
  // Clears first, so a callback or text from an earlier filter does not survive when the event is
  // unset or the text is blank.
  DeactivateFilters();
  if (OnFilterRecord()) FData->FilterFunc = [this](void* recData) { return FilterRecord(recData); };
  if (!Trim(Filter()).empty()) FData->SetFilterText(Filter());
}

void TMemDataSet::DeactivateFilters() {
  FData->FilterFunc = nullptr;
  FData->SetFilterText("");
}

void TMemDataSet::RefilterOrRestore(const std::function<void()>& restore) {
  try {
    FData->FilterUpdated();
  } catch (...) {
    // A filter that parses may still fail on a record (a text compared
    // with a number): the failure is reported once, here, and the dataset
    // goes back to the filter it had, where it was.
    restore();
    // Runs after restore, so the records are evaluated under the old filter before the buffers are
    // read again and the original failure is raised.
    FData->FilterUpdated();
    Resync({});
    throw;
  }
  First();
}

void TMemDataSet::SetFiltered(bool value) {
  if (Active()) {
    CheckBrowseMode();
    UpdateCursorPos();
  }
  // Comes after the browse check, so even setting the same value ends a pending edit.
  if (value == Filtered()) return;
  if (value)
    ActivateFilters();
  else
    DeactivateFilters();
  // The flag changes only once the store has taken the filter; a text it refuses raises above and
  // leaves Filtered as it was.
  TDataSet::SetFiltered(value);
  if (!Active()) return;
  RefilterOrRestore([&] {
    if (value)
      DeactivateFilters();
    else
      ActivateFilters();
    TDataSet::SetFiltered(!value);
  });
}

void TMemDataSet::ApplyFilter(const std::string& text, TFilterOptions options) {
  if (Active()) {
    CheckBrowseMode();
    UpdateCursorPos();
  }
  if (text == Filter() && options == FilterOptions()) return;
  // Both flags are remembered because they are changed before the text is handed over, and either
  // failure path has to put them back.
  const bool caseInsensitive = FData->FilterCaseInsensitive, noPartialCompare = FData->FilterNoPartialCompare;
  FData->FilterCaseInsensitive = options.Contains(foCaseInsensitive);
  FData->FilterNoPartialCompare = options.Contains(foNoPartialCompare);
  try {
    // While Filtered is off the store gets no text; the new text is kept only in the property, for
    // ActivateFilters to use later.
    FData->SetFilterText(Filtered() && !Trim(text).empty() ? text : std::string());
  } catch (...) {
    // A text the store refuses leaves the filter as it was.
    FData->FilterCaseInsensitive = caseInsensitive;
    FData->FilterNoPartialCompare = noPartialCompare;
    throw;
  }
  // Taken before the setters below overwrite them, for use by the restore step.
  const std::string oldText = Filter();
  const TFilterOptions oldOptions = FilterOptions();
  TDataSet::SetFilterText(text);
  TDataSet::SetFilterOptions(options);
  if (!Active() || !Filtered()) return;
  RefilterOrRestore([&] {
    FData->FilterCaseInsensitive = caseInsensitive;
    FData->FilterNoPartialCompare = noPartialCompare;
    TDataSet::SetFilterText(oldText);
    TDataSet::SetFilterOptions(oldOptions);
    FData->SetFilterText(Trim(oldText).empty() ? std::string() : oldText);
  });
}

void TMemDataSet::SetFilterText(const std::string& value) { ApplyFilter(value, FilterOptions()); }

void TMemDataSet::SetFilterOptions(TFilterOptions value) { ApplyFilter(Filter(), value); }

void TMemDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) {
  if (Active()) {
    CheckBrowseMode();
    UpdateCursorPos();
  }
  // Stored first because the callback looks up the event each time it runs, and refiltering below
  // must already find the new handler.
  TDataSet::SetOnFilterRecord(value);
  if (Filtered() && value)
    FData->FilterFunc = [this](void* recData) { return FilterRecord(recData); };
  else
    FData->FilterFunc = nullptr;
  // The event's own exceptions go to the application's handler, so
  // refiltering cannot fail here.
  if (!Active()) return;
  FData->FilterUpdated();
  First();
}

}  // namespace tarnel::dataaccess
