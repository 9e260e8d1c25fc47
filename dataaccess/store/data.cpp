// The record store: layout, complex values, life cycle and bookmarks.
#include "dataaccess/store/data.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <cstring>
#include <new>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/filter.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/recordtext.h"
#include "dataaccess/store/stringheap.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

IMPLEMENT_CLASS(TData)

namespace {

// Types whose slot is itself a string heap pointer. dtString stays out because its slot holds such
// a pointer only while the text is spilled, and then behind the marker byte.
bool IsHeapType(uint16_t t) { return t == dtExtString || t == dtExtVarBytes || t == dtExtWideString; }

} // namespace

TData::TData() : FStringHeap(std::make_unique<TStringHeap>()) {}

TData::~TData() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; the store is closed and released anyway.
  }
  // Close leaves the descriptors in place when the store is inactive, prepared or has
  // AutoInitFields off, so they are cleared here whatever it did.
  FFields.Clear();
}

// --- Life cycle -------------------------------------------------------------------

void TData::SetCachedUpdates(bool value) {
  if (value == FCachedUpdates) return;
  // Runs while FCachedUpdates is still true; if it throws, the mode stays on.
  if (!value) CancelUpdates();
  FCachedUpdates = value;
  if (value) SetFilterItemTypes({usUnmodified, usModified, usInserted});
}

void TData::InitData() {
  // Both flags true at once stand for a store without records.
  FBOF = true;
  FEOF = true;
  FRecordCount = 0;
  FRecNoOffset = 0;
}

void TData::FreeData() { InitData(); }

int TData::GetIndicatorSize() { return GetFieldCount(); }
bool TData::GetConvertEOL() { return false; }
bool TData::GetEOF() { return FEOF; }
bool TData::GetBOF() { return FBOF; }
int32_t TData::GetRecordCount() { return -1; }
int32_t TData::GetRecNo() { return -1; }
void TData::SetRecNo(int32_t) {}

void TData::InternalAppend(void*) {
  if (OnAppend) OnAppend();
}

void TData::InternalDelete() {
  if (OnDelete) OnDelete();
}

void TData::InternalUpdate(void*) {
  if (OnUpdate) OnUpdate();
}

bool TData::GetUpdatesPending() { return false; }

void TData::SetFilterItemTypes(TUpdateStatusSet value) { FFilterItemTypes = value; }

void TData::Open() {
  if (FActive) return;
  InitData();
  try {
    InternalOpen();
    // The filter refers to fields by name, so it is parsed only after InternalOpen has had its
    // chance to set up the descriptors.
    ParseFilter(FFilterText);
    // Set last: after a failure above, Close would return at once, so the handler has to release
    // the records and the filter itself.
    FActive = true;
  } catch (...) {
    FreeData();
    FreeFilter();
    throw;
  }
}

void TData::Close() {
  if (!FActive) return;
  std::exception_ptr failure;
  try {
    InternalClose();
  } catch (...) {
    // The exception is held back so that the flag, records, descriptors and filter are dealt with
    // first; it is raised again at the very end.
    failure = std::current_exception();
  }
  FActive = false;
  FreeData();
  // A prepared store keeps its descriptors across Close, so it can be opened again with them;
  // UnPrepare clears them later.
  if (AutoInitFields && !FPrepared) ClearFields();
  FreeFilter();
  if (failure) std::rethrow_exception(failure);
}

void TData::Prepare() {
  InternalPrepare();
  // Set only once InternalPrepare has returned, so a failed preparation leaves the store
  // unprepared.
  FPrepared = true;
}

void TData::UnPrepare() {
  if (!FPrepared) return;
  FPrepared = false;
  if (AutoInitFields) ClearFields();
  InternalUnPrepare();
}

void TData::Reopen() {
  Close();
  Open();
}

// Numbers equal names of top-level fields, ignoring case: three fields A, A, A become A, A_1, A_2.
// Only the local list of pointers is sorted; the order of FFields and the field numbers stay as
// they are.
void TData::MakeNamesUnique() {
  std::vector<TFieldDesc*> top;
  for (TFieldDesc* desc : FFields)
    if (!desc->HasParent()) top.push_back(desc);
  // Stable by field number among equal names, so the first of a group
  // keeps its name.
  std::stable_sort(top.begin(), top.end(), [](const TFieldDesc* a, const TFieldDesc* b) {
    int cmp = AnsiCompareText(a->Name, b->Name);
    return cmp != 0 ? cmp < 0 : a->FieldNo < b->FieldNo;
  });
  // Duplicates are marked before any renaming, because a suffix added to one name would hide its
  // equality with the next.
  std::vector<bool> duplicate(top.size(), false);
  for (size_t i = 1; i < top.size(); ++i)
    if (AnsiSameText(top[i - 1]->Name, top[i]->Name)) duplicate[i - 1] = duplicate[i] = true;

  int n = 0;
  for (size_t i = 0; i < top.size(); ++i) {
    if (!duplicate[i]) {
      n = 0;
      continue;
    }
    // A marked group has at least two members, so n is 2 or more when the next group follows
    // directly. With A, A_1 done and B next, n is 2: the suffix is 2 characters long, the stem of
    // A_1 is A, which differs from B, and n returns to 0 so that B keeps its name.
    if (n > 1) {
      // A new group starts when the previous name, without its suffix,
      // is not this one.
      const std::string& previous = top[i - 1]->Name;
      size_t suffix = 1 + std::to_string(n - 1).size();
      std::string stem = previous.substr(0, previous.size() > suffix ? previous.size() - suffix : 0);
      if (!AnsiSameText(stem, top[i]->Name)) n = 0;
    }
    if (n != 0) top[i]->Name += "_" + std::to_string(n);
    ++n;
  }
}

// Lays the fields out one after another in descriptor order, widening slots where needed, then
// derives the record size. Buffers allocated for an earlier layout must not be used with the new
// one.
void TData::InitFields() {
  if (AutoInitFields) {
    ClearFields();
    InternalInitFields();
    MakeNamesUnique();
  }
  const TDataTypeSet complex = GetComplexFieldTypes();
  int32_t size = 0;
  bool spills = false;
  for (TFieldDesc* desc : FFields) {
    if (desc->DataType == dtString && !desc->HasParent()) {
      // Text counts characters: a slot too small for the longest UTF-8
      // form spills such values to the heap, and must then hold the marker
      // and a pointer.
      if (!desc->Length) desc->Length = static_cast<uint16_t>(CharLimit(desc));
      // Four bytes per character and the closing zero. Length was fixed just before, so widening
      // Size below cannot raise the character limit. With 8-byte pointers, Length 10 and Size 11
      // give widest 41: the slot is large enough for marker and pointer, stays 11 bytes and may
      // spill.
      const size_t widest = 4 * CharLimit(desc) + 1;
      desc->TextSpills = widest > desc->Size;
      if (desc->TextSpills && desc->Size < 1 + RefSlotSize)
        desc->Size = static_cast<uint16_t>(std::min<size_t>(widest, 1 + RefSlotSize));
      // Decided again because widening can make the slot large enough for every value. With 8-byte
      // pointers, Length 1 and Size 2 give widest 5; the slot grows to 5 and no longer spills,
      // while Length 3 and Size 4 grow to 9 of 13 bytes and still do.
      desc->TextSpills = widest > desc->Size;
      spills = spills || desc->TextSpills;
    }
    if (desc->DataType == dtWideString && !desc->HasParent() && desc->Length) {
      // Length characters, each of up to two UTF-16 units, and the zero.
      const size_t widest = (2u * desc->Length + 1) * 2;
      if (desc->Size < widest) desc->Size = static_cast<uint16_t>(std::min<size_t>(widest, UINT16_MAX));
    }
    int32_t offset = size;
    // UTF-16 values start on an even offset; a skipped byte belongs to no field.
    if (desc->DataType == dtWideString && offset % 2 != 0) ++offset;
    desc->Offset = offset;
    size = offset + desc->Size;
    // A slot that refers to a value holds a whole pointer; a smaller one
    // would let the pointer overwrite the next field.
    if (!desc->HasParent() && desc->DataType < 256 && complex[desc->DataType])
      DA_ASSERT(desc->Size >= RefSlotSize,
                "Field " + desc->Name + " of data type " + std::to_string(desc->DataType) + " has a slot of " +
                    std::to_string(desc->Size) + " bytes; it needs " + std::to_string(RefSlotSize),
                "MemData");
  }
  FDataSize = size;
  FRecordSize = FDataSize + GetIndicatorSize();
  // For example, 20 data bytes and 4 indicators make 24, rounded up to 25, while 20 and 3 stay at
  // 23.
  if (FRecordSize % 2 == 0) ++FRecordSize;
  // Spilling text is counted apart because dtString is not in the complex type set: whether it
  // needs the heap depends on the field, not on its type.
  FHasComplexFields = spills || HasFieldsOfTypes(complex);
  LayoutChanged();
}

// --- Type sets --------------------------------------------------------------------

TDataTypeSet TData::GetBlobFieldTypes() {
  TDataTypeSet set;
  set.set(dtBlob).set(dtMemo);
  return set;
}

// Builds on the virtual GetBlobFieldTypes, so types added there are complex as well. The switches
// that create, free and copy values handle a fixed list of types, so a descendant adding a type
// must extend those methods too.
TDataTypeSet TData::GetComplexFieldTypes() {
  TDataTypeSet set = GetBlobFieldTypes();
  set.set(dtVariant).set(dtExtString).set(dtExtVarBytes).set(dtExtWideString);
  return set;
}

bool TData::HasFieldsOfTypes(const TDataTypeSet& types) const {
  // The range test comes first because indexing a bitset beyond its size is undefined.
  for (TFieldDesc* desc : FFields)
    if (desc->DataType < 256 && types[desc->DataType]) return true;
  return false;
}

bool TData::HasBlobFields() { return HasFieldsOfTypes(GetBlobFieldTypes()); }

// --- Buffers and complex values ---------------------------------------------------

void* TData::AllocRecBuf() {
  // Before the first InitFields the record size is 0, and malloc(0) may return null, which would
  // be mistaken for lack of memory.
  void* buf = std::malloc(static_cast<size_t>(std::max(FRecordSize, 1)));
  if (!buf) throw std::bad_alloc();
  return buf;
}

void TData::FreeRecBuf(void* recBuf) { std::free(recBuf); }

void TData::InitRecord(void* recBuf) {
  // Zeroing gives complex slots null pointers instead of leftover bytes that would be followed
  // later. It must precede the null marks, which lie in the same buffer and would be wiped out.
  if (FHasComplexFields) std::memset(recBuf, 0, static_cast<size_t>(FRecordSize));
  MarkTopLevelFieldsNull(recBuf);
}

void TData::MarkTopLevelFieldsNull(void* recBuf) {
  // A child field's null state lives in its object, which a new record
  // does not have yet.
  for (int i = 1; i <= GetFieldCount(); ++i)
    if (!FFields.Items(i - 1)->HasParent()) SetNull(i, recBuf, true);
}

// Overwrites the slots without releasing what they held, so the buffer must not be the last holder
// of its old values. Spilling text becomes an empty inline string, and with withBlob false the
// BLOB slots stay untouched.
void TData::CreateComplexFields(void* recBuf, bool withBlob) {
  for (TFieldDesc* desc : FFields) {
    if (desc->HasParent()) continue;
    char* slot = Slot(desc, recBuf);
    switch (desc->DataType) {
      case dtBlob:
      case dtMemo:
        if (withBlob) StoreSlot<TBlob*>(slot, new TBlob(false));
        break;
      case dtVariant:
        StoreSlot<TVariantObject*>(slot, new TVariantObject());
        break;
      case dtExtString:
      case dtExtVarBytes:
      case dtExtWideString:
        StoreSlot<void*>(slot, nullptr);
        break;
      case dtString:
        if (desc->TextSpills) slot[0] = 0;
        break;
      default:
        break;
    }
  }
}

// Drops one reference per complex value. As the pointers stay in the slots, a second call on the
// same buffer would drop a reference that belongs to another holder.
void TData::FreeComplexFields(void* recBuf, bool withBlob) {
  for (TFieldDesc* desc : FFields) {
    if (desc->HasParent()) continue;
    char* slot = Slot(desc, recBuf);
    switch (desc->DataType) {
      // The slots keep their pointers: a buffer whose own references were
      // dropped still shows the values another holder keeps alive.
      case dtBlob:
      case dtMemo:
        if (withBlob) ReleaseShared(LoadSlot<TBlob*>(slot));
        break;
      case dtVariant:
        ReleaseShared(LoadSlot<TVariantObject*>(slot));
        break;
      case dtExtString:
      case dtExtVarBytes:
      case dtExtWideString:
        // After a Clear the pages are gone and the slot points nowhere.
        if (!FStringHeap->Empty()) FStringHeap->DisposeBuf(LoadSlot<void*>(slot));
        break;
      case dtString:
        if (desc->TextSpills && IsSpilledText(slot) && !FStringHeap->Empty())
          FStringHeap->DisposeBuf(LoadSlot<void*>(slot + 1));
        break;
      default:
        break;
    }
  }
}

// Copies complex slots only; plain fields, including text that never spills, must already be in
// dest. Its variant slots must hold null or a live object, since an existing object is reused, and
// its heap slots must own nothing, since they are overwritten without being disposed of.
void TData::CopyComplexFields(void* source, void* dest, bool withBlob) {
  DA_ASSERT(!withBlob, "Assertion failure", "MemData");
  for (TFieldDesc* desc : FFields) {
    if (desc->HasParent()) continue;
    const char* from = Slot(desc, source);
    char* to = Slot(desc, dest);
    switch (desc->DataType) {
      case dtVariant: {
        auto* src = LoadSlot<TVariantObject*>(from);
        auto* dst = LoadSlot<TVariantObject*>(to);
        if (!dst) {
          dst = new TVariantObject();
          StoreSlot(to, dst);
        }
        dst->Value = src ? src->Value : Variant();
        break;
      }
      case dtExtString: {
        auto* src = LoadSlot<char*>(from);
        StoreSlot<char*>(to, src ? FStringHeap->NewStr(src, std::strlen(src), false) : nullptr);
        break;
      }
      case dtExtWideString: {
        auto* src = LoadSlot<char16_t*>(from);
        StoreSlot<char16_t*>(
            to, src ? FStringHeap->NewWideStr(src, static_cast<size_t>(StrLenW(src)), false) : nullptr);
        break;
      }
      case dtString:
        if (!desc->TextSpills) break;
        if (IsSpilledText(from)) {
          auto* src = LoadSlot<char*>(from + 1);
          to[0] = static_cast<char>(kSpilledText);
          StoreSlot<char*>(to + 1, FStringHeap->NewStr(src, std::strlen(src), false));
        } else {
          // Inline text is copied with the whole slot, which also replaces any marker byte left in
          // dest.
          std::memcpy(to, from, desc->Size);
        }
        break;
      case dtExtVarBytes: {
        auto* src = LoadSlot<char*>(from);
        char* copy = nullptr;
        if (src) {
          // The value starts with its 16-bit length: a length of 5 means 7 bytes to copy.
          const int bytes = 2 + LoadSlot<uint16_t>(src);
          copy = static_cast<char*>(FStringHeap->AllocBuf(bytes));
          std::memcpy(copy, src, static_cast<size_t>(bytes));
        }
        StoreSlot<char*>(to, copy);
        break;
      }
      default:
        break;
    }
  }
}

// Adds one reference per complex value, for a buffer whose slots were copied byte for byte. BLOBs
// are included here, so the matching release is FreeComplexFields with withBlob true.
void TData::AddRefComplexFields(void* recBuf) {
  const TDataTypeSet complex = GetComplexFieldTypes();
  for (TFieldDesc* desc : FFields) {
    if (desc->HasParent()) continue;
    char* slot = Slot(desc, recBuf);
    // Handled before the type test, which would skip dtString and leave spilled text uncounted.
    if (desc->DataType == dtString) {
      if (desc->TextSpills && IsSpilledText(slot)) FStringHeap->AddRefStr(LoadSlot<void*>(slot + 1));
      continue;
    }
    if (desc->DataType >= 256 || !complex[desc->DataType]) continue;
    // Heap values are counted by the string heap, the others by the object itself. The slot is
    // read as a TSharedObject pointer without conversion, so that base must lie at the very start
    // of each object stored there.
    if (IsHeapType(desc->DataType))
      FStringHeap->AddRefStr(LoadSlot<void*>(slot));
    else if (auto* object = LoadSlot<TSharedObject*>(slot))
      object->AddRef();
  }
}

// BLOB objects are rolled back but keep their references; after EditRecord the record's slots
// still refer to them.
void TData::CancelRecord(void* recBuf) {
  if (HasBlobFields()) {
    const TDataTypeSet blobs = GetBlobFieldTypes();
    for (TFieldDesc* desc : FFields)
      if (!desc->HasParent() && desc->DataType < 256 && blobs[desc->DataType])
        if (TBlob* blob = LoadSlot<TBlob*>(Slot(desc, recBuf))) blob->Cancel();
  }
  FreeComplexFields(recBuf, false);
}

void TData::EditRecord(void* recBuf) {
  void* temp = AllocRecBuf();
  try {
    GetRecord(temp);
    // Detaches temp from the values it shares with recBuf before copying. Without this step
    // CopyComplexFields would find the old variant object in the slot and assign to it instead of
    // making a new one.
    CreateComplexFields(temp, false);
    CopyComplexFields(recBuf, temp, false);
    // From here the record holds the copies and recBuf the originals, so CancelRecord can release
    // the buffer's values, or PostRecord the record's, without touching the other set.
    PutRecord(temp);
  } catch (...) {
    FreeRecBuf(temp);
    throw;
  }
  FreeRecBuf(temp);
}

void TData::PostRecord(void* recBuf) {
  void* temp = AllocRecBuf();
  try {
    // Takes the old slots before UpdateRecord replaces them; read afterwards, temp would show the
    // new values and the release below would hit those.
    GetRecord(temp);
    UpdateRecord(recBuf);
  } catch (...) {
    // The record keeps its old values; nothing is released.
    FreeRecBuf(temp);
    throw;
  }
  // Reached only when the update succeeded, so a failed post can still be cancelled back to the
  // BLOBs' earlier values.
  CommitBlobs(recBuf);
  FreeComplexFields(temp, false);
  FreeRecBuf(temp);
}

void TData::CommitBlobs(void* recBuf) {
  if (!HasBlobFields()) return;
  const TDataTypeSet blobs = GetBlobFieldTypes();
  for (TFieldDesc* desc : FFields)
    if (!desc->HasParent() && desc->DataType < 256 && blobs[desc->DataType])
      if (TBlob* blob = LoadSlot<TBlob*>(Slot(desc, recBuf))) blob->Commit();
}

// --- Object fields ----------------------------------------------------------------

void TData::InitObjectFields(TObjectType* objectType, TFieldDesc* parent) {
  const bool named = objectType->DataType == dtObject || objectType->DataType == dtTable;
  for (int a = 0; a < objectType->GetAttributeCount(); ++a) {
    TAttribute* attribute = objectType->GetAttribute(a);
    // An object or table gives one descriptor per attribute, an array one per element: a Size of
    // 250 yields [0] to [99].
    const int count = named ? 1 : std::min<int>(objectType->Size, 100);
    for (int n = 0; n < count; ++n) {
      auto desc = std::make_unique<TFieldDesc>();
      desc->Name = named ? attribute->Name : "[" + std::to_string(n) + "]";
      // Paths grow with the nesting: an attribute CITY under ADDR becomes ADDR.CITY, while element
      // 0 of an array PHONES becomes PHONES[0] with no dot.
      if (!parent)
        desc->ActualName = desc->Name;
      else if (named)
        desc->ActualName = parent->ActualName + "." + desc->Name;
      else
        desc->ActualName = parent->ActualName + desc->Name;
      desc->DataType = attribute->DataType;
      desc->Length = static_cast<uint16_t>(attribute->Length);
      desc->Fixed = attribute->Fixed;
      // A child has no slot of its own in the record; its value is reached through the parent's
      // object.
      desc->Size = 0;
      // Counted before the descriptor is added, so the number is its 1-based position, which
      // MarkTopLevelFieldsNull relies on.
      desc->FieldNo = static_cast<uint16_t>(FFields.Count() + 1);
      desc->SetObjectType(attribute->ObjectType());
      desc->ParentField = parent;
      TFieldDesc* added = desc.release();
      FFields.Add(added);
      // Children are appended directly behind their parent, depth first. A nested table is not
      // expanded.
      if ((added->DataType == dtObject || added->DataType == dtArray) && added->ObjectType())
        InitObjectFields(added->ObjectType(), added);
    }
  }
}

// --- Bookmarks --------------------------------------------------------------------

void TData::SetToBegin() {
  // Only the flags change; a descendant that keeps a current position has to move it as well.
  FBOF = true;
  FEOF = false;
}

void TData::SetToEnd() {
  FEOF = true;
  FBOF = false;
}

// Writes nothing but Order. With the base GetRecNo that is -1, which SetToBookmark ignores and
// BookmarkValid rejects.
void TData::GetBookmark(TRecBookmark* bookmark) { bookmark->Order = GetRecNo(); }

void TData::SetToBookmark(const TRecBookmark* bookmark) {
  if (bookmark->Order != -1) SetRecNo(bookmark->Order);
}

bool TData::BookmarkValid(const TRecBookmark* bookmark) { return bookmark && bookmark->Order != -1; }

int TData::CompareBookmarks(const TRecBookmark* first, const TRecBookmark* second) {
  if (first && second) {
    if (first->Order < second->Order) return -1;
    return first->Order == second->Order ? 0 : 1;
  }
  if (first) return -1;
  return second ? 1 : 0;
}

TUpdateStatus TData::GetUpdateStatus() { return usUnmodified; }

TGetResult TData::GetNextRecordInfo(void* recBuf, int32_t& recNo, TUpdateStatus& status, void* bookmark) {
  GetNextRecord(recBuf);
  // BOF is tested first, so a store with both flags set answers grBOF. On either early return
  // recNo, status and the bookmark memory are left as they were.
  if (GetBOF()) return grBOF;
  if (GetEOF()) return grEOF;
  // The caller supplies raw memory of at least the size of TRecBookmark. Constructing it there
  // sets the defaults first, as GetBookmark may fill in only some members; the struct is packed,
  // so any address will do.
  GetRecordInfo(recNo, status, new (bookmark) TRecBookmark);
  return grOK;
}

void TData::GetRecordInfo(int32_t& recNo, TUpdateStatus& status, TRecBookmark* bookmark) {
  recNo = GetRecNo();
  status = GetUpdateStatus();
  GetBookmark(bookmark);
}
TUpdateAction TData::GetUpdateResult() { return uaNoResult; }

void TData::DoApplyRecord(TUpdateKind kind, TUpdateAction& action) {
  // Without a handler the caller's action comes back unchanged.
  if (OnApplyRecord) OnApplyRecord(kind, action);
}

// --- Hooks and start-up -----------------------------------------------------------

void (*StartWaitProc)() = nullptr;
void (*StopWaitProc)() = nullptr;
std::string (*GetAppNameProc)() = nullptr;

void StartWait() {
  if (StartWaitProc) StartWaitProc();
}

void StopWait() {
  if (StopWaitProc) StopWaitProc();
}

std::string GetAppName() { return GetAppNameProc ? GetAppNameProc() : std::string(); }

namespace {

// Serves as both functions of the module step below, so it must stay harmless when run repeatedly.
void ResetState() {
  StartWaitProc = nullptr;
  StopWaitProc = nullptr;
  GetAppNameProc = nullptr;
  ResetRefreshIterations();
}

} // namespace

const TModuleStep& DataAccessModule() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for the caller.
  static const TModuleStep step{"dataaccess", &ResetState, &ResetState};
  return step;
}

}  // namespace tarnel::dataaccess
