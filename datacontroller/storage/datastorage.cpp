// The record store: value definitions, record buffers and the lookup list.
#include "datacontroller/storage/datastorage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/slots_internal.h"
#include "datacontroller/storage/variants.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/typinfo.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// A record buffer: one flags byte (bit 1: an internal record in use), then
// for each stored definition an assigned byte (0 null, 1 present), the
// value's bytes, and a pointer to the display text when the definition
// keeps one. Pointers in the buffer are read and written with memcpy: the
// layout packs them without alignment.
namespace {
constexpr uint8_t kInternalInUse = 1;

// The buffer is zeroed, so a new record reads as null throughout, with null text pointers. It
// comes from calloc because adding and removing definitions resizes it with realloc. A size of 0
// asks for one byte, as calloc(0) may answer null and look like a failure.
uint8_t* AllocateBuffer(size_t size) {
  auto* block = static_cast<uint8_t*>(std::calloc(1, size ? size : 1));
  if (!block) throw std::bad_alloc();
  return block;
}

// What a buffer holds for a definition follows the layout it was built
// with (the sizes Prepare computed), not the definition's flags, which may
// have changed since: the buffers are freed before the layout is redone.
bool SlotStored(const TcxValueDef* def) { return def->BufferSize() > 0; }
// With 8-byte pointers, an 8-byte value takes 9 bytes without a text and 17 with one. A definition
// that is not stored has size 0 and so has no text.
bool SlotHasText(const TcxValueDef* def) { return def->BufferSize() == 1 + def->DataSize() + sizeof(void*); }

void** TextHolder(uint8_t* buffer, const TcxValueDef* def) {
  return reinterpret_cast<void**>(buffer + def->Offset() + 1 + def->DataSize());
}

void* LoadPointer(uint8_t* buffer, const TcxValueDef* def) {
  void* p;
  std::memcpy(&p, TextHolder(buffer, def), sizeof p);
  return p;
}

void StorePointer(uint8_t* buffer, const TcxValueDef* def, void* p) {
  std::memcpy(TextHolder(buffer, def), &p, sizeof p);
}

// The display text of a slot where the slot holds it as it stands: nothing
// (empty), a kept text, or a plain string value, whose display text is the
// string itself; false where the value type has to make it.
bool SlotDisplayText(uint8_t* buffer, TcxValueDef* def, std::string_view& text) {
  text = {};
  if (!buffer || !def || !SlotStored(def)) return true;
  // A kept text is looked up before the assigned byte is tested, so a null value can still have a
  // display text.
  if (SlotHasText(def)) {
    if (auto* holder = static_cast<const std::string*>(LoadPointer(buffer, def))) text = *holder;
    return true;
  }
  if (buffer[def->Offset()] == 0) return true;
  // False is reached only with a buffer, a definition and a present value, which GetDisplayText
  // relies on when it then reads the slot.
  if (def->ValueTypeClass() != TcxStringValueType::Instance()) return false;
  const std::string* holder;
  std::memcpy(&holder, buffer + def->Offset() + 1, sizeof holder);
  if (holder) text = *holder;
  return true;
}

[[noreturn]] void RecordIndexError(int recordIndex) {
  throw EListError(Format("%s (%d)", {LoadResString(cxSDataRecordIndexError), recordIndex}));
}
} // namespace

// --- value definitions ---------------------------------------------------------------------

IMPLEMENT_CLASS(TcxValueDef)
IMPLEMENT_CLASS(TcxInternalValueDef)

TcxValueDef::TcxValueDef(TcxValueDefs* owner, TcxValueTypeClass valueTypeClass)
    : FValueDefs(owner), FValueTypeClass(valueTypeClass) {}

TcxValueDef::~TcxValueDef() {
  // The storage takes the definition's bytes out of the record buffers before the object goes.
  // That is skipped when the whole list is being destroyed, and when Add cleared the owner of a
  // definition that did not join.
  if (FValueDefs && !FValueDefs->FDestroying) FValueDefs->FStorage->RemoveValueDef(FValueDefs, this);
}

// Without StoredValuesOnly all definitions are stored, whatever their own flag says.
bool TcxValueDef::IsStored() const { return FStored || !FValueDefs->Storage()->StoredValuesOnly(); }

// The fields are copied without calling Changed: ValueDefsChanged uses this to bring a mirror up
// to date and has the notification in hand already.
void TcxValueDef::Assign(TcxValueDef* source) {
  FStored = source->FStored;
  FTextStored = source->FTextStored;
}

// A real change is costly: through ValueDefsChanged the normal records lose their values. Setting
// the value already held costs nothing.
void TcxValueDef::SetStored(bool value) {
  if (FStored == value) return;
  FStored = value;
  Changed(false);
}

void TcxValueDef::SetTextStored(bool value) {
  if (FTextStored == value) return;
  FTextStored = value;
  Changed(true);
}

void TcxValueDef::Changed(bool isTextStoredChange) { FValueDefs->Changed(this, isTextStoredChange); }

// Nulls come before values: null against a value gives 0 - 1 = -1, a value against null gives 1,
// and two nulls give 0. The data pointers are used only when neither side is null.
int TcxValueDef::CompareValues(bool isNull1, bool isNull2, const void* data1, const void* data2) const {
  if (isNull1 || isNull2) return static_cast<int>(!isNull1) - static_cast<int>(!isNull2);
  return FValueTypeClass->CompareValues(data1, data2);
}

// An 8-byte value with a text at offset 1 takes 1 + 8 + 8 = 17 bytes where pointers have 8, so the
// next definition starts at 18. One that is not stored takes 0 bytes and moves nothing.
void TcxValueDef::Prepare(size_t offset) {
  FDataSize = FValueTypeClass->GetDataSize();
  FOffset = offset;
  FBufferSize = IsStored() ? 1 + FDataSize + (GetTextStored() ? sizeof(void*) : 0) : 0;
}

TObject* TcxInternalValueDef::GetLinkObject() const {
  TcxValueDef* normal = NormalValueDef();
  return normal ? normal->GetLinkObject() : nullptr;
}

IMPLEMENT_CLASS(TcxValueDefs)
IMPLEMENT_CLASS(TcxInternalValueDefs)

TcxValueDefs::~TcxValueDefs() {
  // Set before the deletes: each definition's destructor sees it and stays out of RemoveValueDef,
  // which would erase from the list being walked here.
  FDestroying = true;
  for (TcxValueDef* def : FItems) delete def;
}

TcxValueDef* TcxValueDefs::NewItem(TcxValueTypeClass valueTypeClass) { return new TcxValueDef(this, valueTypeClass); }

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass valueTypeClass, bool stored, bool textStored, TObject* linkObject) {
  if (!valueTypeClass) throw EcxInvalidDataControllerOperation("A value definition needs a value type");
  TcxValueDef* def = NewItem(valueTypeClass);
  // The fields are set directly, not through the setters, which would drop the records' values.
  // They must be set before InsertValueDef, which sizes the slot from them.
  def->FLinkObject = linkObject;
  def->FStored = stored;
  def->FTextStored = textStored;
  try {
    FStorage->InsertValueDef(this, def);
  } catch (...) {
    def->FValueDefs = nullptr; // never joined: nothing to take out
    delete def;
    throw;
  }
  return def;
}

void TcxValueDefs::Changed(TcxValueDef* valueDef, bool isTextStoredChange) {
  FStorage->ValueDefsChanged(valueDef, isTextStoredChange);
}

// Offsets follow list order, and the record size counts the bytes ahead of startOffset too. Three
// definitions of 5 bytes from offset 1 lie at 1, 6 and 11, and the record size is 16.
void TcxValueDefs::Prepare(size_t startOffset) {
  FRecordOffset = startOffset;
  size_t offset = startOffset;
  for (TcxValueDef* def : FItems) {
    def->Prepare(offset);
    offset += def->FBufferSize;
  }
  FRecordSize = offset;
}

TcxValueDef* TcxInternalValueDefs::NewItem(TcxValueTypeClass valueTypeClass) {
  return new TcxInternalValueDef(this, valueTypeClass);
}

TcxInternalValueDef* TcxInternalValueDefs::FindByLinkObject(TObject* linkObject) const {
  for (int i = Count() - 1; i >= 0; --i) {
    auto* def = static_cast<TcxInternalValueDef*>(Items(i));
    if (def->NormalValueDef() == linkObject) return def;
  }
  return nullptr;
}

// Deleting a definition takes it off this list through its destructor, and that is what ends the
// loop.
void TcxInternalValueDefs::RemoveByLinkObject(TObject* linkObject) {
  while (TcxInternalValueDef* def = FindByLinkObject(linkObject)) delete def;
}

IMPLEMENT_CLASS(TcxValueDefReader)

// --- the storage -------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxDataStorage)

TcxDataStorage::TcxDataStorage()
    : FInternalValueDefs(std::make_unique<TcxInternalValueDefs>(this)),
      FValueDefs(std::make_unique<TcxValueDefs>(this)) {
  // Even with no definitions this sets the record size to 1, the flags byte, so that the first
  // definition added lands at offset 1.
  InitStructure(FValueDefs.get());
  InitStructure(FInternalValueDefs.get());
}

TcxDataStorage::~TcxDataStorage() {
  // The order matters: records are freed while the definitions that describe their bytes still
  // exist. The flag keeps OnClearInternalRecords from firing and ValueDefsChanged from acting
  // meanwhile.
  FDestroying = true;
  ClearInternalRecords();
  FreeRecordBuffers(FRecords, FValueDefs.get());
  FRecords.clear();
  FValueDefs.reset();
  FInternalValueDefs.reset();
}

void TcxDataStorage::InitStructure(TcxValueDefs* valueDefs) { valueDefs->Prepare(1); }

TcxValueDefs* TcxDataStorage::GetValueDefsByRecordIndex(int recordIndex) const {
  return recordIndex < 0 ? static_cast<TcxValueDefs*>(FInternalValueDefs.get()) : FValueDefs.get();
}

void TcxDataStorage::SetStoredValuesOnly(bool value) {
  if (FStoredValuesOnly == value) return;
  // Freed before the flag changes and the layout is redone, since freeing finds the values by the
  // old offsets and sizes.
  FreeRecordBuffers(FRecords, FValueDefs.get());
  FStoredValuesOnly = value;
  InitStructure(FValueDefs.get());
}

void TcxDataStorage::ValueDefsChanged(TcxValueDef* valueDef, bool isTextStoredChange) {
  if (FDestroying) return;
  // The mirror is updated even when a new layout is already due, so a second change before the
  // next CheckStructure reaches it too. Its buffers keep their old sizes until then.
  if (isTextStoredChange && !valueDef->ValueDefs()->IsInternal())
    if (TcxInternalValueDef* mirror = FInternalValueDefs->FindByLinkObject(valueDef)) mirror->Assign(valueDef);
  if (FStructureChanged) return;
  // The layout of every normal record changes: their values go, the slots stay.
  FreeRecordBuffers(FRecords, FValueDefs.get());
  // The new layout waits for the next CheckStructure, so a run of changed settings costs one
  // rebuild.
  FStructureChanged = true;
}

void TcxDataStorage::CheckStructure() {
  if (!FStructureChanged) return;
  InitStructure(FValueDefs.get());
  // Internal records are freed by their old layout, so this comes before their definitions are
  // prepared again. The normal buffers were freed when the change was reported.
  ClearInternalRecords();
  InitStructure(FInternalValueDefs.get());
  FStructureChanged = false;
}

// Returns the list's own entry, so that callers can replace or clear the pointer. The reference
// holds only until the list grows or shrinks.
uint8_t*& TcxDataStorage::Slot(int recordIndex) {
  if (recordIndex >= 0) {
    if (recordIndex >= RecordCount()) RecordIndexError(recordIndex);
    return FRecords[static_cast<size_t>(recordIndex)];
  }
  // Internal records count down from -1: index -1 is entry 0 and index -3 is entry 2.
  const size_t entry = static_cast<size_t>(-(static_cast<int64_t>(recordIndex) + 1));
  if (entry >= FInternalRecords.size()) RecordIndexError(recordIndex);
  return FInternalRecords[entry];
}

// Null means a valid record whose values are all null; an index out of range throws.
uint8_t* TcxDataStorage::Buffer(int recordIndex) const {
  return const_cast<TcxDataStorage*>(this)->Slot(recordIndex);
}

bool TcxDataStorage::HasRecordBuffer(int recordIndex) const { return Buffer(recordIndex) != nullptr; }

uint8_t* TcxDataStorage::GetRecordBuffer(int recordIndex) {
  // A pending layout is settled first, or the buffer would be allocated with the old record size.
  CheckStructure();
  uint8_t*& slot = Slot(recordIndex);
  if (!slot) slot = AllocateBuffer(GetValueDefsByRecordIndex(recordIndex)->RecordSize());
  return slot;
}

// Turns a definition into the one that describes the record's buffer: an internal record needs the
// mirror of a normal definition, found by a linear search. Null means the record has nothing for
// it, which callers treat as a null value or as nothing to do.
TcxValueDef* TcxDataStorage::CheckValueDef(int recordIndex, TcxValueDef* valueDef) const {
  if (!valueDef) return nullptr;
  if (recordIndex < 0 && !valueDef->ValueDefs()->IsInternal()) return FInternalValueDefs->FindByLinkObject(valueDef);
  if (recordIndex >= 0 && valueDef->ValueDefs()->IsInternal()) return nullptr;
  return valueDef;
}

// Applies a change of the record list to the cached columns, keeping their positions in step with
// FRecords. The new stamp makes ListFloatColumn refresh its copies. A change that throws may leave
// columns of unequal length, so they are dropped; FloatColumn can build them again from the
// buffers.
template <class F>
void TcxDataStorage::ChangeColumns(F&& change) {
  try {
    for (auto& [def, column] : FFloatColumns) {
      column.Stamp = ++FColumnStamp;
      change(column);
    }
  } catch (...) {
    DropColumns();
  }
}

int TcxDataStorage::AppendRecord() {
  FRecords.push_back(nullptr);
  ChangeColumns([](TcxFloatColumn& c) {
    // A null is kept as -0.0 with flag 0. ListFloatColumn depends on this pairing, because it
    // reads the flag only where it finds -0.0.
    c.Values.push_back(-0.0);
    c.Present.push_back(0);
  });
  return RecordCount() - 1;
}

void TcxDataStorage::InsertRecord(int index) {
  // An index equal to the count is allowed and appends. Records from the index on move up by one.
  if (index < 0 || index > RecordCount()) RecordIndexError(index);
  FRecords.insert(FRecords.begin() + index, nullptr);
  ChangeColumns([index](TcxFloatColumn& c) {
    c.Values.insert(c.Values.begin() + index, -0.0);
    c.Present.insert(c.Present.begin() + index, 0);
  });
}

void TcxDataStorage::DeleteRecord(int recordIndex) {
  if (recordIndex < 0) {
    DeleteInternalRecord(recordIndex);
    return;
  }
  // A bad index throws here, before anything has changed. The buffer must be freed before the
  // erase, which drops only the pointer.
  FreeAndNilRecordBuffer(Slot(recordIndex), FValueDefs.get());
  FRecords.erase(FRecords.begin() + recordIndex);
  ChangeColumns([recordIndex](TcxFloatColumn& c) {
    c.Values.erase(c.Values.begin() + recordIndex);
    c.Present.erase(c.Present.begin() + recordIndex);
  });
}

void TcxDataStorage::SetRecordCount(int count) {
  if (count < 0) count = 0;
  // The list holds plain pointers, so the buffers of records cut off are freed one by one. Records
  // added by the resize start without a buffer, as nulls.
  while (RecordCount() > count) {
    FreeAndNilRecordBuffer(FRecords.back(), FValueDefs.get());
    FRecords.pop_back();
  }
  FRecords.resize(static_cast<size_t>(count), nullptr);
  ChangeColumns([count](TcxFloatColumn& c) {
    c.Values.resize(static_cast<size_t>(count), -0.0);
    c.Present.resize(static_cast<size_t>(count), 0);
  });
}

int TcxDataStorage::AppendInternalRecord() {
  CheckStructure();
  // The first entry that is empty or not marked in use is taken again; only when there is none
  // does the list grow. Entry 2 is answered as index -3.
  size_t entry = 0;
  while (entry < FInternalRecords.size() && FInternalRecords[entry] &&
         (FInternalRecords[entry][0] & kInternalInUse))
    ++entry;
  if (entry == FInternalRecords.size()) FInternalRecords.push_back(nullptr);
  uint8_t*& slot = FInternalRecords[entry];
  if (!slot) slot = AllocateBuffer(FInternalValueDefs->RecordSize());
  slot[0] |= kInternalInUse;
  return -static_cast<int>(entry) - 1;
}

void TcxDataStorage::DeleteInternalRecord(int recordIndex) {
  // The entry stays in the list, empty, so that other internal records keep their indexes and
  // AppendInternalRecord can use it again.
  FreeAndNilRecordBuffer(Slot(recordIndex), FInternalValueDefs.get());
}

void TcxDataStorage::GetValue(int recordIndex, TcxValueDef* valueDef, Variant& value) {
  CheckStructure();
  uint8_t* buffer = Buffer(recordIndex);
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  if (!buffer || !def || !SlotStored(def) || buffer[def->Offset()] == 0) {
    value = Null();
    return;
  }
  def->ValueTypeClass()->GetValue(buffer + def->Offset() + 1, value);
}

Variant TcxDataStorage::GetValue(int recordIndex, TcxValueDef* valueDef) {
  Variant value;
  GetValue(recordIndex, valueDef, value);
  return value;
}

void TcxDataStorage::SetValue(int recordIndex, TcxValueDef* valueDef, const Variant& value) {
  CheckStructure();
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  // A definition without a slot ignores the value, and the record gets no buffer for it.
  if (!def || !SlotStored(def)) return;
  uint8_t* buffer = GetRecordBuffer(recordIndex);
  uint8_t* flag = buffer + def->Offset();
  void* data = flag + 1;
  if (VarIsNull(value) || VarIsEmpty(value)) {
    if (*flag) {
      def->ValueTypeClass()->FreeBuffer(data);
      // The bytes go back to zeros as in a new buffer, so that no pointer to a freed string stays
      // behind. A kept display text is not touched.
      std::memset(data, 0, def->DataSize());
      *flag = 0;
    }
  } else {
    // The value is stored first and marked present after, so that a value
    // the type cannot convert leaves the record as it was.
    def->ValueTypeClass()->SetValue(data, value);
    *flag = 1;
  }
  // A cached column follows the write in place instead of being rebuilt. The keys are normal
  // definitions, and ChangeColumns keeps the arrays as long as the record list, so the index fits.
  // Each write moves the stamp, even for an equal value, and so outdates the list copies.
  if (recordIndex >= 0 && !FFloatColumns.empty()) {
    auto it = FFloatColumns.find(def);
    if (it != FFloatColumns.end()) {
      const size_t r = static_cast<size_t>(recordIndex);
      it->second.Stamp = ++FColumnStamp;
      it->second.Present[r] = *flag;
      it->second.Values[r] = *flag ? cxLoadSlot<double>(static_cast<const uint8_t*>(data)) : -0.0;
    }
  }
}

void TcxDataStorage::GetDisplayText(int recordIndex, TcxValueDef* valueDef, std::string& text) {
  CheckStructure();
  uint8_t* buffer = Buffer(recordIndex);
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  std::string_view stored;
  if (SlotDisplayText(buffer, def, stored)) {
    text.assign(stored);
    return;
  }
  text.clear();
  def->ValueTypeClass()->GetDisplayText(buffer + def->Offset() + 1, text);
}

// The view points into the storage's own string, without copying, and ends when that text is
// changed or freed. False means the value type has to make the text, as GetDisplayText does.
bool TcxDataStorage::PeekDisplayText(int recordIndex, TcxValueDef* valueDef, std::string_view& text) {
  CheckStructure();
  return SlotDisplayText(Buffer(recordIndex), CheckValueDef(recordIndex, valueDef), text);
}

void TcxDataStorage::SetDisplayText(int recordIndex, TcxValueDef* valueDef, const std::string& text) {
  CheckStructure();
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  if (!def || !SlotHasText(def)) return;
  uint8_t* buffer = GetRecordBuffer(recordIndex);
  // A text already held is overwritten in place; otherwise the buffer becomes the owner of a new
  // string, which FreeValue deletes.
  if (auto* holder = static_cast<std::string*>(LoadPointer(buffer, def))) *holder = text;
  else StorePointer(buffer, def, new std::string(text));
}

// Answers true for null, with data set to null, and false when there is a value. A record without
// a buffer gets one. The pointer leads into the buffer, so it ends when the buffer is freed or
// resized.
bool TcxDataStorage::GetValueData(int recordIndex, TcxValueDef* valueDef, const void*& data) {
  uint8_t* buffer = GetRecordBuffer(recordIndex);
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  if (!def || !SlotStored(def) || buffer[def->Offset()] == 0) {
    data = nullptr;
    return true;
  }
  data = buffer + def->Offset() + 1;
  def->ValueTypeClass()->PrepareValueBuffer(data);
  return false;
}

// Copies the raw bytes without looking at the assigned byte; for a string value that is the
// pointer, not the text. Where there is no slot, out keeps what it held, so the caller must have
// set it beforehand.
void TcxDataStorage::CopySlot(int recordIndex, TcxValueDef* valueDef, void* out) {
  uint8_t* buffer = Buffer(recordIndex);
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  if (!buffer || !def || !SlotStored(def)) return;
  std::memcpy(out, buffer + def->Offset() + 1, def->DataSize());
}

const uint8_t* TcxDataStorage::PresentSlot(int recordIndex, TcxValueDef* valueDef) {
  uint8_t* buffer = Buffer(recordIndex);
  TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  if (!buffer || !def || !SlotStored(def) || buffer[def->Offset()] == 0) return nullptr;
  return buffer + def->Offset() + 1;
}

// The column is built on first request. SetValue and ChangeColumns then keep it current, and
// freeing the normal buffers drops it. Only the two types named here qualify, since the slot's
// bytes are read as a double.
const TcxFloatColumn* TcxDataStorage::FloatColumn(TcxValueDef* valueDef) {
  CheckStructure();
  if (!valueDef || valueDef->ValueDefs() != FValueDefs.get() || !SlotStored(valueDef) ||
      (valueDef->ValueTypeClass() != TcxFloatValueType::Instance() &&
       valueDef->ValueTypeClass() != TcxDateTimeValueType::Instance()))
    return nullptr;
  auto it = FFloatColumns.find(valueDef);
  if (it != FFloatColumns.end()) return &it->second;
  // Filled as a local and added to the cache last, so a failed allocation leaves no half-filled
  // column there.
  TcxFloatColumn column;
  column.Stamp = ++FColumnStamp;
  column.Values.resize(FRecords.size(), -0.0);
  column.Present.resize(FRecords.size(), 0);
  const size_t offset = valueDef->Offset();
  for (size_t r = 0; r < FRecords.size(); ++r) {
    const uint8_t* buffer = FRecords[r];
    if (!buffer || !buffer[offset]) continue;
    column.Present[r] = 1;
    column.Values[r] = cxLoadSlot<double>(buffer + offset + 1);
  }
  return &FFloatColumns.emplace(valueDef, std::move(column)).first->second;
}

// Gives a column's values in the order of the list. The copy is reused while the column's stamp,
// listStamp and the count are unchanged; the records are not compared, so a caller that reorders
// its list must pass another listStamp. The view points into the storage and must be asked for
// again after a change.
bool TcxDataStorage::ListFloatColumn(TcxValueDef* valueDef, const std::vector<int>& records, uint64_t listStamp,
                                     TcxListFloatColumn& view) {
  const TcxFloatColumn* column = FloatColumn(valueDef);
  if (!column) return false;
  // Copies of columns that are gone (their definitions may be freed: only
  // the keys are compared) are let go.
  for (auto it = FListColumns.begin(); it != FListColumns.end();)
    it = FFloatColumns.count(it->first) ? std::next(it) : FListColumns.erase(it);
  TListColumn& copy = FListColumns[valueDef];
  const size_t count = records.size(), n = column->Values.size();
  if (copy.ColumnStamp != column->Stamp || copy.ListStamp != listStamp || copy.Count != count) {
    // Marked stale first: a failure below leaves no copy that looks current.
    copy.ColumnStamp = 0;
    // With 5 records, the list 0, 1, 2 runs through to p = 3 and is read in place. The list 0, 2,
    // 3 stops at p = 1 and is copied.
    const int* list = records.data();
    size_t p = 0;
    while (p < count && static_cast<size_t>(list[p]) == p) ++p;
    // The list in record order (unsorted, nothing filtered out ahead of the
    // end) is the column's own prefix. A copy's memory is kept for the next
    // order: fresh pages cost more than the copying.
    copy.InPlace = p == count && count <= n;
    if (!copy.InPlace) {
      if (copy.Values.size() != count || copy.Present.size() != count) {
        copy.Values.resize(count);
        copy.Present.resize(count);
      }
      const double* values = column->Values.data();
      const uint8_t* present = column->Present.data();
      // The reads jump about the column: each is asked for well ahead, so
      // that they overlap instead of waiting one after another. A null's
      // -0.0 is told from a value -0.0 by its flag, which is read only for
      // those bits: every other value is present.
      constexpr size_t kAhead = 64;
      // Starts the reads of the first 64 entries; the loop below then asks for the entry 64 ahead
      // of the one it copies. Indexes are tested here too, so that no address outside the column
      // is formed.
      for (size_t i = 0; i < std::min(count, kAhead); ++i)
        if (static_cast<size_t>(list[i]) < n) __builtin_prefetch(values + list[i]);
      for (p = 0; p < count; ++p) {
        // A negative index becomes a huge unsigned number, so the one test below catches it as
        // well.
        const size_t r = static_cast<size_t>(list[p]);
        if (r >= n) {
          // The erase ends the reference `copy`, so nothing may use it after this.
          FListColumns.erase(valueDef);
          return false;
        }
        if (p + kAhead < count && static_cast<size_t>(list[p + kAhead]) < n)
          __builtin_prefetch(values + list[p + kAhead]);
        const double x = values[r];
        copy.Values[p] = x;
        // An ordinary 0.0 has no sign bit and counts as present unread, and so does a NaN, which
        // does not equal 0. Only -0.0 needs its flag.
        copy.Present[p] = x == 0 && std::signbit(x) ? present[r] : 1;
      }
    }
    copy.ColumnStamp = column->Stamp;
    copy.ListStamp = listStamp;
    copy.Count = count;
  }
  // The pointers are taken afresh on each call, as the arrays behind them may have moved since the
  // last one.
  view.Values = copy.InPlace ? column->Values.data() : copy.Values.data();
  view.Present = copy.InPlace ? column->Present.data() : copy.Present.data();
  return true;
}

// Entry p of `slots` belongs to records[p] and is null for a null value. One offset of the normal
// layout serves the whole list, so the indexes must be those of normal records; cxRadixSortRecords
// turns negative ones away before it calls this.
void TcxDataStorage::GetPresentSlots(const std::vector<int>& records, TcxValueDef* valueDef,
                                     std::vector<const uint8_t*>& slots) {
  CheckStructure();
  slots.assign(records.size(), nullptr);
  if (!valueDef || valueDef->ValueDefs()->IsInternal() || !SlotStored(valueDef)) return;
  const size_t offset = valueDef->Offset();
  for (size_t p = 0; p < records.size(); ++p) {
    const uint8_t* buffer = Buffer(records[p]);
    if (buffer && buffer[offset]) slots[p] = buffer + offset + 1;
  }
}

int TcxDataStorage::CompareRecords(int recordIndex1, int recordIndex2, TcxValueDef* valueDef) {
  CheckStructure();
  uint8_t* b1 = Buffer(recordIndex1);
  uint8_t* b2 = Buffer(recordIndex2);
  TcxValueDef* d1 = CheckValueDef(recordIndex1, valueDef);
  TcxValueDef* d2 = CheckValueDef(recordIndex2, valueDef);
  // A record without a buffer holds nulls, equal to any other null.
  const bool null1 = !b1 || !d1 || !SlotStored(d1) || b1[d1->Offset()] == 0;
  const bool null2 = !b2 || !d2 || !SlotStored(d2) || b2[d2->Offset()] == 0;
  if (null1 || null2) return static_cast<int>(!null1) - static_cast<int>(!null2);
  // The records may be a normal and an internal one, each with its own offset. The mirror was
  // added with the same value type, so one comparison serves both.
  return valueDef->ValueTypeClass()->Compare(b1 + d1->Offset() + 1, b2 + d2->Offset() + 1);
}

void TcxDataStorage::ReadRecord(int recordIndex, TcxValueDefReader* reader, bool skipInternal) {
  // Gives the record a buffer even if the reader then supplies nothing but nulls.
  GetRecordBuffer(recordIndex);
  TcxValueDefs* defs = GetValueDefsByRecordIndex(recordIndex);
  for (int i = 0; i < defs->Count(); ++i) {
    TcxValueDef* def = defs->Items(i);
    // Skipped definitions keep the value and text they had.
    if (skipInternal && reader->IsInternal(def)) continue;
    Variant value;
    reader->GetValue(def, value);
    SetValue(recordIndex, def, value);
    if (SlotHasText(def)) {
      std::string text;
      reader->GetDisplayText(def, text);
      SetDisplayText(recordIndex, def, text);
    }
  }
}

void TcxDataStorage::ForEachValueDef(int recordIndex, void* data, const TcxValueDefProc& proc, TObject* controller,
                                     TcxValueDefReader* reader) {
  TcxValueDefs* defs = GetValueDefsByRecordIndex(recordIndex);
  for (int i = 0; i < defs->Count(); ++i) proc(controller, defs->Items(i), recordIndex, reader, data);
}

// Leaves the assigned byte as it is, because both callers discard the slot right after. The text
// is deleted whether or not the value is null.
void TcxDataStorage::FreeValue(uint8_t* buffer, TcxValueDef* def) {
  if (!SlotStored(def)) return;
  if (buffer[def->Offset()]) def->ValueTypeClass()->FreeBuffer(buffer + def->Offset() + 1);
  if (SlotHasText(def)) {
    delete static_cast<std::string*>(LoadPointer(buffer, def));
    StorePointer(buffer, def, nullptr);
  }
}

// The definitions must still have the offsets and sizes the buffer was built with, or the wrong
// bytes would be freed as values.
void TcxDataStorage::FreeAndNilRecordBuffer(uint8_t*& slot, TcxValueDefs* defs) {
  uint8_t* buffer = slot;
  slot = nullptr;
  if (!buffer) return;
  for (int i = 0; i < defs->Count(); ++i) FreeValue(buffer, defs->Items(i));
  std::free(buffer);
}

void TcxDataStorage::FreeRecordBuffers(TRecordList& list, TcxValueDefs* defs) {
  // The cached columns copy the normal records' values, so they go with them. The list keeps its
  // length here; only its buffers are freed.
  if (&list == &FRecords) DropColumns();
  for (uint8_t*& slot : list) FreeAndNilRecordBuffer(slot, defs);
}

void TcxDataStorage::Clear(bool keepInternalRecords) {
  if (!keepInternalRecords) ClearInternalRecords();
  ClearRecords(true);
}

// With clearList false the record count stays, and the records hold nulls.
void TcxDataStorage::ClearRecords(bool clearList) {
  FreeRecordBuffers(FRecords, FValueDefs.get());
  if (clearList) FRecords.clear();
}

void TcxDataStorage::ClearInternalRecords() {
  FreeRecordBuffers(FInternalRecords, FInternalValueDefs.get());
  FInternalRecords.clear();
  // The indexes handed out for internal records mean nothing once the list is empty, and the
  // handler is told after that has happened.
  if (OnClearInternalRecords && !FDestroying) OnClearInternalRecords(this);
}

// Unlike a changed setting, a new definition keeps the existing values: its slot is added at the
// end of each buffer. CheckStructure runs first, so that sizes and buffers agree before they grow.
void TcxDataStorage::InsertValueDef(TcxValueDefs* defs, TcxValueDef* def) {
  CheckStructure();
  const bool internal = defs->IsInternal();
  if (!internal) {
    // The mirror first: the internal buffers widen the same way.
    TcxValueDef* mirror = FInternalValueDefs->Add(def->ValueTypeClass(), true, def->TextStored(), def);
    (void)mirror;
  }
  // Placed at the present end of the record: with a size of 14, a slot of 9 bytes starts at 14 and
  // buffers grow to 23.
  def->Prepare(defs->RecordSize());
  const size_t oldSize = defs->RecordSize(), grow = def->BufferSize();
  if (grow) {
    for (uint8_t*& slot : RecordsOf(defs)) {
      if (!slot) continue;
      // A failed realloc leaves the old block in place. Buffers widened before it merely have
      // spare bytes, because the definition has not joined the list and the layout is unchanged. A
      // successful one may move the block, ending pointers into it.
      auto* wider = static_cast<uint8_t*>(std::realloc(slot, oldSize + grow));
      if (!wider) {
        if (!internal) FInternalValueDefs->RemoveByLinkObject(def);
        throw std::bad_alloc();
      }
      // realloc does not clear what it adds; the zeros make the new value null in existing
      // records.
      std::memset(wider + oldSize, 0, grow);
      slot = wider;
    }
  }
  defs->FItems.push_back(def);
  defs->Prepare(defs->RecordOffset());
}

void TcxDataStorage::RemoveValueDef(TcxValueDefs* defs, TcxValueDef* def) {
  // The caches are keyed by address, and a later definition could be allocated at the same one and
  // find this one's column.
  FFloatColumns.erase(def);
  FListColumns.erase(def);
  // Deleting the mirror comes back into this method through its destructor, this time for the
  // internal list.
  if (!defs->IsInternal()) FInternalValueDefs->RemoveByLinkObject(def);
  auto it = std::find(defs->FItems.begin(), defs->FItems.end(), def);
  if (it == defs->FItems.end()) return;
  if (!FDestroying && SlotStored(def)) {
    int storedCount = 0;
    for (TcxValueDef* d : defs->FItems) storedCount += SlotStored(d);
    TRecordList& list = RecordsOf(defs);
    // The count includes the definition itself, so 1 means the buffers hold no other definition's
    // values and can go whole.
    if (storedCount == 1) {
      FreeRecordBuffers(list, defs);
    } else {
      const size_t size = defs->RecordSize(), at = def->Offset(), cut = def->BufferSize();
      for (uint8_t*& slot : list) {
        if (!slot) continue;
        // The value and text are freed first, as the move below overwrites their pointers.
        FreeValue(slot, def);
        // With a size of 24 and a slot of 9 bytes at 6, the 9 bytes from 15 on move down to 6 and
        // the record shrinks to 15. If the realloc fails, the old block stays in use with spare
        // bytes at its end.
        std::memmove(slot + at, slot + at + cut, size - at - cut);
        if (auto* narrower = static_cast<uint8_t*>(std::realloc(slot, size - cut))) slot = narrower;
      }
    }
  }
  defs->FItems.erase(std::find(defs->FItems.begin(), defs->FItems.end(), def));
  // Lowers the offsets of the definitions after the removed one by the size of its slot, to match
  // the moved bytes.
  defs->Prepare(defs->RecordOffset());
}

// --- the lookup list -------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxLookupList)

bool TcxLookupList::Find(const Variant& key, int& index) const {
  // A binary search, so the items must be in cxVarCompare order. On a miss the index is where the
  // key belongs: for 25 among 10, 20, 30 the search sees 20, then 30, and answers 2. An empty list
  // gives 0.
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = cxVarCompare(FItems[static_cast<size_t>(mid)].Key, key);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  index = lo;
  return false;
}

void TcxLookupList::Insert(int index, const Variant& key, const std::string& displayText) {
  // Only the range is checked, not the order: pass the index a failed Find gave, or later searches
  // may miss keys. An index equal to the count appends.
  if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  FItems.insert(FItems.begin() + index, TcxLookupListItem{key, displayText});
}

}  // namespace tarnel::datacontroller
