// The memory dataset: record buffers over the store, field definitions from
// descriptors, field access by state, editing, cached updates and the BLOB
// stream.
#include "dataaccess/store/memdataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/linkingstore.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdata_internal.h"
#include "dataaccess/store/recordtext.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/blobfields.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dbtypes.h"
#include "platform/db/fielddefs.h"
#include "platform/db/field.h"
#include "platform/db/numericfields.h"
#include "platform/db/objectfields.h"
#include "platform/db/virtualfunctions.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// The CachedUpdates setter raises on an open dataset when the value changes, while the setters of
// the other two switches have no such demand here in AssignTo. DoPerformAppend, DoPerformUpdate
// and DoPerformDelete read LocalUpdate at each change, and CreateFieldDefs reads LocalConstraints
// when it builds the definitions.
IMPLEMENT_PUBLISHED_CLASS(TMemDataSet) {
  p.Property("CachedUpdates", &TMemDataSet::CachedUpdates, &TMemDataSet::SetCachedUpdates).Default(false);
  p.Property("LocalConstraints", &TMemDataSet::LocalConstraints, &TMemDataSet::SetLocalConstraints).Default(true);
  p.Property("LocalUpdate", &TMemDataSet::LocalUpdate, &TMemDataSet::SetLocalUpdate).Default(false);
  p.Event("OnUpdateError", &TMemDataSet::OnUpdateError);
  p.Event("OnUpdateRecord", &TMemDataSet::OnUpdateRecord);
}

IMPLEMENT_CLASS(TBlobStream)

namespace {

// Record info inside a record buffer, behind the calculated fields.
constexpr int kInfoRecNo = 0;
constexpr int kInfoStatus = 4;
constexpr int kInfoFlag = 5;
// This byte is 1 while the buffer holds counted references to the complex values of its record.
// FreeRefs and TakeRefs test it first, so a buffer never counts or releases the same references
// twice.
constexpr int kInfoRefs = 6;
// The record number takes bytes 0 to 3, then status, flag and reference mark take one byte each.
// With 8 bytes in all, byte 7 has no use here, and the bookmark starts 8 bytes behind the info.
constexpr int kRecInfoSize = 8;

// Keeps the dataset's modified flag across a write operation.
class TModifiedGuard {
public:
  TModifiedGuard(TMemDataSet& dataSet, bool modified, void (TMemDataSet::*set)(bool))
      : FDataSet(dataSet), FModified(modified), FSet(set) {}
  // Runs on an exception too, so a failed write also leaves the flag as it stood when the guard
  // was made.
  ~TModifiedGuard() { (FDataSet.*FSet)(FModified); }

private:
  TMemDataSet& FDataSet;
  bool FModified;
  void (TMemDataSet::*FSet)(bool);
};

} // namespace

namespace {
// How a field reads a scalar or date slot of the record list plainly.
TPlainField::TKind PlainKind(TPlainSlot::TKind kind) {
  // Text has no counterpart here and would come out as Bytes. Callers therefore sort out text
  // slots before asking: ChooseReaders skips them, and both reading methods branch to
  // ReadPlainText first.
  return kind == TPlainSlot::TKind::Date ? TPlainField::TKind::Date : TPlainField::TKind::Bytes;
}
} // namespace

// --- Construction -----------------------------------------------------------------

const void* TMemDataSet::GetFieldDataFunction(TDataSet* ds) {
  // Finds the function that a virtual call of the three-argument GetFieldData would reach on this
  // object. The cast picks that overload. ChooseReaders compares the result with the one taken in
  // the constructor to learn whether a descendant has overridden it.
  return VirtualFunctionsOf(ds, static_cast<bool (TDataSet::*)(TField*, void*, bool)>(&TDataSet::GetFieldData))[0];
}

// While the constructor runs the object is a TMemDataSet, whatever it will
// be: the GetFieldData it reaches now is this class's own.
TMemDataSet::TMemDataSet(TComponent* owner)
    : TDataSet(owner), FOwnGetFieldData(GetFieldDataFunction(this)) {
  // A call made in a constructor runs this class's own version, whatever a descendant overrides,
  // so every dataset starts over a TMemData. A descendant that wants another store passes it to
  // SetData, which deletes this one.
  CreateData();
}

TMemDataSet::~TMemDataSet() {
  // Marks the component as being destroyed before UnPrepare runs, which then leaves the field
  // definitions alone.
  Destroying();
  try {
    Close();
    UnPrepare();
  } catch (...) {
    // A destructor cannot pass it on; the application hears of it.
    ApplicationHandleException(this);
  }
  // Must come before the store is deleted, because FreeCacheBuffers also tells the store to forget
  // the two buffers.
  FreeCacheBuffers();
  delete FData;
}

void TMemDataSet::CreateData() { SetData(new TMemData); }

void TMemDataSet::SetData(TData* value) {
  // Fields that read plainly depend on the layout counter of the present store, so they must be
  // stopped before that store can be deleted.
  StopPlainReads();
  // Setting the same store again keeps it and only renews the settings and callbacks below.
  if (FData && FData != value) delete FData;
  FData = value;
  // Null for a store that is not a record list. GetRecord then takes each step through the virtual
  // GetNextRecordInfo, without trying StepForward.
  FList = dynamic_cast<TMemData*>(value);
  // Zero marks the readers as not chosen, so the next read through them runs ChooseReaders against
  // the new store.
  FReadersLayout = 0;
  FData->SetCachedUpdates(FCachedUpdates);
  // The store calls back into the dataset through these four functions when a change has to be
  // carried out. They capture this object, which owns the store and deletes it in its destructor,
  // so they do not outlive it.
  FData->OnAppend = [this] { DoPerformAppend(); };
  FData->OnDelete = [this] { DoPerformDelete(); };
  FData->OnUpdate = [this] { DoPerformUpdate(); };
  FData->OnApplyRecord = [this](TUpdateKind kind, TUpdateAction& action) { ApplyRecord(kind, action); };
}

void TMemDataSet::AssignTo(TPersistent* dest) {
  if (auto* other = dynamic_cast<TMemDataSet*>(dest)) {
    // Raises when the target is open and its setting differs, and then nothing is copied, since
    // this is the first of the three.
    other->SetCachedUpdates(CachedUpdates());
    other->SetLocalConstraints(LocalConstraints());
    other->SetLocalUpdate(LocalUpdate());
    return;
  }
  TDataSet::AssignTo(dest);
}

void TMemDataSet::SetCachedUpdates(bool value) {
  if (value == FCachedUpdates) return;
  // The comparison above comes first, so setting the present value again is allowed even on an
  // open dataset; only a real change demands a closed one.
  CheckInactive();
  FCachedUpdates = value;
  FData->SetCachedUpdates(value);
}

// --- Field definitions ------------------------------------------------------------

TFieldType TMemDataSet::GetFieldType(uint16_t dataType) {
  switch (dataType) {
    case dtUnknown: return ftUnknown;
    case dtString:
    case dtExtString: return ftString;
    case dtInt16: return ftSmallint;
    case dtInt32: return ftInteger;
    case dtFloat: return ftFloat;
    case dtDate: return ftDate;
    case dtTime: return ftTime;
    case dtDateTime: return ftDateTime;
    case dtBoolean: return ftBoolean;
    case dtBlob: return ftBlob;
    case dtMemo: return ftMemo;
    case dtObject: return ftADT;
    case dtReference: return ftReference;
    case dtArray: return ftArray;
    case dtTable: return ftDataSet;
    case dtVariant: return ftVariant;
    case dtBytes: return ftBytes;
    case dtVarBytes:
    case dtExtVarBytes: return ftVarBytes;
    // An unsigned 32-bit value can exceed the largest signed one: 4,000,000,000 does not fit below
    // 2,147,483,647. It therefore needs the wider field type.
    case dtUInt32: return ftLargeint;
    case dtWideString:
    case dtExtWideString: return ftWideString;
    default:
      DA_ASSERT(false, "Unknown data type.", "MemDS");
      return ftUnknown;
  }
}

namespace {

int DefSize(TFieldType type, int length) {
  switch (type) {
    case ftString:
    case ftWideString:
    // A text definition is at least one character long, so a column described with length 0 gets
    // size 1. Byte types keep their length as it is, and types without a size get 0.
    case ftGuid: return std::max(length, 1);
    case ftBytes:
    case ftVarBytes: return length;
    default: return 0;
  }
}

} // namespace

void TMemDataSet::CreateFieldDefs() {
  TFieldDefs* defs = FieldDefs();
  // Definitions made here for other columns than the store describes now
  // (its result described again, with other columns) are made again:
  // fields bound through them would read the wrong columns. A store with
  // no descriptors at the moment has described nothing new.
  if (defs->Updated() &&
      (FDefsLayout.empty() || FData->GetFieldCount() == 0 || LayoutOf(*FData) == FDefsLayout))
    return;
  TFieldDescs& descs = FData->Fields();
  // Child definitions of an object or array column, from its type; their
  // field numbers are those of the child descriptors that follow it.
  std::function<void(TFieldDef*, TFieldDesc*)> addChildren = [&](TFieldDef* def, TFieldDesc* desc) {
    TObjectType* type = desc->ObjectType();
    if (!type) return;
    std::vector<TFieldDesc*> childDescs;
    // Child descriptors are gathered in store order, and below the one at position i is paired
    // with attribute i. The order of descriptors under a parent must therefore follow the order of
    // the type's attributes.
    for (TFieldDesc* d : descs)
      if (d->ParentField == desc) childDescs.push_back(d);
    const bool named = type->DataType == dtObject;
    // An object has one child per attribute, under the attribute's name. An array has one element
    // type, attribute 0, repeated for each element and named "0", "1" and so on; no more than 100
    // elements become definitions, so an array of 250 yields "0" to "99".
    const int count = named ? type->GetAttributeCount() : std::min<int>(type->Size, 100);
    for (int i = 0; i < count; ++i) {
      TAttribute* attribute = type->GetAttribute(named ? i : 0);
      TFieldType childType = GetFieldType(attribute->DataType);
      TFieldDef* child = def->ChildDefs()->Add(named ? attribute->Name : std::to_string(i), childType,
                                               childType == ftString ? attribute->Length : 0, false);
      // An attribute without a descriptor of its own gets field number 0, which the reading
      // methods do not treat as a store column. Nested objects and arrays are followed only where
      // a descriptor exists to look their children up by.
      child->SetFieldNo(i < static_cast<int>(childDescs.size()) ? childDescs[static_cast<size_t>(i)]->FieldNo : 0);
      if ((childType == ftADT || childType == ftArray) && i < static_cast<int>(childDescs.size()))
        addChildren(child, childDescs[static_cast<size_t>(i)]);
    }
  };

  defs->BeginUpdate();
  try {
    defs->Clear();
    for (int i = 0; i < descs.Count(); ++i) {
      TFieldDesc* desc = descs.Items(i);
      if (desc->HiddenObject) continue;
      // Children normally reach the definitions through addChildren. Those of a hidden object have
      // no visible parent definition, so they are added here as top-level ones.
      if (desc->HasParent() && !desc->ParentField->HiddenObject) continue;
      TFieldType type = GetFieldType(desc);
      if (type == ftUnknown) continue;
      TFieldDef* def = defs->Add(desc->Name, type, DefSize(type, desc->Length), desc->Required && FLocalConstraints);
      // The number counts every descriptor, skipped ones included, because the store finds a
      // column as Items(fieldNo - 1). If descriptor 0 is a hidden object, its first child at index
      // 1 still gets number 2.
      def->SetFieldNo(i + 1);
      if (type == ftInteger || type == ftFloat) def->SetPrecision(desc->Length);
      if (type == ftBCD || type == ftFMTBcd) {
        def->SetPrecision(desc->Length);
        def->SetSize(desc->Scale);
      }
      if (type == ftADT || type == ftArray) addChildren(def, desc);
      TFieldAttributes attributes = def->Attributes();
      if (desc->ReadOnly) attributes += faReadonly;
      if (desc->Hidden) attributes += faHiddenCol;
      if (desc->Fixed) attributes += faFixed;
      def->SetAttributes(attributes);
    }
  } catch (...) {
    // EndUpdate has to match BeginUpdate on the failing path as well. The two lines that record
    // success are not reached then, so FDefsLayout keeps its former value.
    defs->EndUpdate();
    throw;
  }
  defs->EndUpdate();
  defs->SetUpdated(true);
  // Kept for the test at the top: the next call rebuilds the definitions only if the store's
  // columns differ from these or the definitions were marked as out of date.
  FDefsLayout = LayoutOf(*FData);
}

void TMemDataSet::SetNumberRange(TFieldDef* fieldDef) {
  if (fieldDef->DataType() != ftInteger && fieldDef->DataType() != ftFloat) return;
  TField* field = FindField(fieldDef->Name());
  TFieldDesc* desc = FData->FindField(fieldDef->Name());
  if (!field || !desc) return;
  CheckFieldCompatibility(field, fieldDef);
  if (auto* integer = dynamic_cast<TIntegerField*>(field)) {
    // Beyond nine digits the range is the type's own.
    if (desc->Length > 0 && desc->Length <= 9) {
      // Length 4 gives 10^4 - 1 = 9999, so the range is -9999 to 9999. Rounding comes before the
      // cast because pow works in floating point and might end just below the whole number.
      const int max = static_cast<int>(std::lround(std::pow(10.0, desc->Length))) - 1;
      integer->SetMaxValue(max);
      integer->SetMinValue(-max);
    }
  } else if (auto* number = dynamic_cast<TFloatField*>(field)) {
    if (desc->Length > 0 && desc->Length <= 15) {
      number->SetPrecision(desc->Length);
      // Length counts all digits and Scale those after the point. For 6 and 2 this gives 10^4 -
      // 10^-2 = 9999.99, the largest number with four digits before the point and two behind it.
      const double max = std::pow(10.0, desc->Length - desc->Scale) - std::pow(10.0, -desc->Scale);
      number->SetMaxValue(max);
      number->SetMinValue(-max);
    }
  } else {
    DA_ASSERT(false, "Assertion failure: " + field->ClassName() + " for a numeric definition", "MemDS");
  }
}

void TMemDataSet::Prepare() {
  // A store that is already prepared is left as it is, and the definitions made for it are not
  // looked at again here.
  if (FData->Prepared()) return;
  FData->Prepare();
  CreateFieldDefs();
}

void TMemDataSet::UnPrepare() {
  // The dataset is closed while the store is still prepared. Marking the definitions as out of
  // date afterwards makes the next CreateFieldDefs build them anew, even for the same columns.
  if (Active()) Close();
  FData->UnPrepare();
  if (!ComponentState().Contains(csDestroying)) FieldDefs()->SetUpdated(false);
}

// --- Opening and closing ----------------------------------------------------------

void TMemDataSet::InternalOpen() {
  // The order matters: opening the store supplies the descriptors, the definitions come from
  // those, the fields from the definitions, and only bound fields give the sizes from which the
  // buffer layout further down is worked out.
  FData->Open();
  CreateFieldDefs();
  if (DefaultFields()) {
    CreateFields();
  } else {
    for (int i = 0; i < FieldDefs()->Count(); ++i) {
      TFieldDef* def = FieldDefs()->Items(i);
      // Fields made by the application keep their own settings, but a text field of the matching
      // type takes the size of its column. Its DataSize, which limits how much text the reading
      // methods copy, then agrees with the store.
      if (def->DataType() != ftString && def->DataType() != ftWideString) continue;
      if (TField* field = FindField(def->Name())) {
        if (field->DataType() == def->DataType()) field->SetSize(def->Size());
        CheckFieldCompatibility(field, def);
      }
    }
  }
  if (FNumberRange)
    for (int i = 0; i < FieldDefs()->Count(); ++i) SetNumberRange(FieldDefs()->Items(i));
  BindFields(true);
  if (ObjectView()) {
    // Walks the field tree and gives each object field the name of its store type. Nested fields
    // are looked up by full name, since a short name may occur under several parents.
    std::function<void(TFields*)> name = [&](TFields* fields) {
      for (TField* f : fields->List()) {
        auto* object = dynamic_cast<TObjectField*>(f);
        if (!object) continue;
        if (TFieldDesc* desc = FData->FindField(f->FullName()); desc && desc->ObjectType())
          object->SetObjectType(desc->ObjectType()->Name);
        name(object->Fields());
      }
    };
    name(Fields());
  }
  FBookmarkSize = sizeof(TRecBookmark);
  // A record buffer holds, in this order, the store's record, the calculated fields, the 8 bytes
  // of record info and the bookmark. With a record of 100 bytes and 20 bytes of calculated fields,
  // the info starts at 120 and the bookmark at 128. All buffer access goes by these offsets, so
  // they must not change while buffers exist.
  FRecInfoOffset = FData->RecordSize() + CalcFieldsSize();
  FBookmarkOffset = FRecInfoOffset + kRecInfoSize;
  FRecBufSize = FBookmarkOffset + static_cast<int>(sizeof(TRecBookmark));
  FCacheApplying = false;
  RefilterReadRecords();
  // InternalRefresh compares the reopened store with these three values. The generation is the
  // quick test; size and columns are compared only when it has moved.
  FOpenLayout = LayoutOf(*FData);
  FOpenRecordSize = FData->RecordSize();
  FOpenLayoutGeneration = FData->LayoutGeneration();
  // The buffers fill from the start: the store stands before its first
  // record, as a freshly opened cursor does.
  FData->SetToBegin();
}

// Lists whatever decides how a record is read, offsets included, so that two layouts compare equal
// only if buffers and fields made for one also suit the other. No descriptor pointers are kept, so
// the list stays usable after the store has replaced its descriptors.
std::vector<TMemDataSet::TLayoutColumn> TMemDataSet::LayoutOf(const TData& data) {
  std::vector<TLayoutColumn> columns;
  for (const TFieldDesc* d : data.Fields())
    columns.push_back({d->Name, d->DataType, d->Size, d->Length, d->Scale, d->Offset, d->HasParent(), d->Fixed});
  return columns;
}

void TMemDataSet::InternalClose() {
  // Fields are unbound before the ones created by default are destroyed, and both happen before
  // the store closes. BindFields also drops the readers, which hold pointers to these fields.
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  FData->Close();
}

bool TMemDataSet::IsCursorOpen() { return FData->Active(); }

void TMemDataSet::InternalInitFieldDefs() {
  // A closed store describes its columns anew, and the definitions are marked as out of date so
  // that CreateFieldDefs rebuilds them. With an open store they are rebuilt only if they are out
  // of date or its layout differs.
  if (!FData->Active()) {
    FData->InitFields();
    FieldDefs()->SetUpdated(false);
  }
  CreateFieldDefs();
}

void TMemDataSet::OpenCursor(bool infoQuery) {
  TDataSet::OpenCursor(infoQuery);
  // An information query needs only the definitions, not a buffer. Otherwise the old-value buffer
  // is allocated after the inherited call, since InternalOpen has set FRecBufSize only by then.
  if (infoQuery) return;
  if (FOldValueBuffer) FreeRecordBuffer(FOldValueBuffer);
  FOldValueBuffer = AllocRecordBuffer();
}

void TMemDataSet::CloseCursor() {
  // An edit or insert still under way holds complex values in the active buffer. They are released
  // here, while the store is open and still knows its fields; the inherited call at the end closes
  // it.
  if (FData->HasComplexFields() && ActiveBuffer()) {
    if (FInserting) FData->FreeComplexFields(ActiveBuffer(), true);
    if (FEditing) FData->FreeComplexFields(ActiveBuffer(), false);
  }
  FInserting = FEditing = false;
  // FreeRecordBuffer takes the pointer by reference and sets it to null, so the next OpenCursor
  // does not free the buffer a second time.
  if (FOldValueBuffer) FreeRecordBuffer(FOldValueBuffer);
  FreeCacheBuffers();
  TDataSet::CloseCursor();
}

void TMemDataSet::FreeCacheBuffers() {
  delete[] FNewCacheRecBuf;
  delete[] FOldCacheRecBuf;
  FNewCacheRecBuf = FOldCacheRecBuf = nullptr;
  // The store was given these pointers by ApplyUpdates and must not keep them after the memory is
  // gone. The destructor may arrive here too, hence the test for a store.
  if (FData) FData->SetCacheRecBuf(nullptr, nullptr);
}

// --- Record buffers ---------------------------------------------------------------

TRecordBuffer TMemDataSet::AllocRecordBuffer() { return new uint8_t[static_cast<size_t>(FRecBufSize)](); }

void TMemDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  if (!buffer) return;
  // References go before the memory does. AllocRecordBuffer hands out zeroed buffers, so one that
  // was never filled has no reference mark and FreeRefs does nothing for it.
  FreeRefs(buffer);
  delete[] buffer;
  buffer = nullptr;
}

// Releases what GetRecord or TakeRefs counted, then clears the mark. It has to run before the
// record bytes are overwritten, because the store finds the complex values through those bytes.
void TMemDataSet::FreeRefs(TRecordBuffer buffer) {
  if (!buffer || !buffer[FRecInfoOffset + kInfoRefs]) return;
  FData->FreeComplexFields(buffer, true);
  buffer[FRecInfoOffset + kInfoRefs] = 0;
}

// The counterpart of FreeRefs for a buffer whose record bytes are already in place. Null buffers
// and buffers that hold references already are left alone.
void TMemDataSet::TakeRefs(TRecordBuffer buffer) {
  if (!buffer || buffer[FRecInfoOffset + kInfoRefs]) return;
  FData->AddRefComplexFields(buffer);
  buffer[FRecInfoOffset + kInfoRefs] = 1;
}

int TMemDataSet::GetRecordSize() { return FData->RecordSize(); }

void TMemDataSet::ClearCalcFields(TRecordBuffer buffer) {
  // Each calculated field begins with a byte that says whether it has a value, so zeroing the area
  // makes all of them null.
  std::memset(buffer + FData->RecordSize(), 0, static_cast<size_t>(CalcFieldsSize()));
}

int32_t TMemDataSet::RecInfoRecNo(TRecordBuffer buffer) const {
  return LoadSlot<int32_t>(buffer + FRecInfoOffset + kInfoRecNo);
}

TGetResult TMemDataSet::GetRecord(TRecordBuffer buffer, TGetMode getMode, bool) {
  uint8_t* info = buffer + FRecInfoOffset;
  // The buffer may still show another record. Its references are released now, since the store is
  // about to write over the bytes that lead to them.
  if (info[kInfoRefs]) FreeRefs(buffer);
  // One store call for the number, the status and the bookmark (with the
  // step itself when moving on, the common case). The store writes the
  // bookmark (a packed record) into the buffer itself: copying it from a
  // local reads back, in wider pieces, fields that were just stored one by
  // one, and such a read waits for those stores to land, a stall paid on
  // every record of a scan.
  int32_t recNo;
  TUpdateStatus status;
  if (getMode == gmNext) {
    // StepForward returns false without having done anything when it cannot take the step, so the
    // general call below starts from the same position. Only that call can report the end or an
    // error; its result goes straight back, before the record info is written.
    if (!(FList && FList->StepForward(buffer, recNo, status, buffer + FBookmarkOffset))) {
      const TGetResult result = FData->GetNextRecordInfo(buffer, recNo, status, buffer + FBookmarkOffset);
      if (result != grOK) return result;
    }
  } else {
    if (getMode == gmCurrent)
      FData->GetRecord(buffer);
    else
      FData->GetPriorRecord(buffer);
    // The position is tested after the store call, because stepping back may have run off the
    // beginning. The record info and bookmark are written only when there is a record.
    if (FData->GetBOF()) return grBOF;
    if (FData->GetEOF()) return grEOF;
    FData->GetRecordInfo(recNo, status, new (buffer + FBookmarkOffset) TRecBookmark);
  }
  StoreSlot<int32_t>(info + kInfoRecNo, recNo);
  info[kInfoStatus] = status;
  // Says that the record exists in the store. GetStateRecBuf asks for old values only under this
  // flag, and CurrentRecordIdentity takes no other record.
  info[kInfoFlag] = bfCurrent;
  // The copied record points to the same complex values as the store's own. The buffer counts
  // itself as a holder, so the values stay alive until FreeRefs lets them go.
  if (FRefCounting) {
    info[kInfoRefs] = 1;
    FData->AddRefComplexFields(buffer);
  }
  // Comes last, so that calculations find the record, its number and its status already in the
  // buffer.
  GetCalcFieldsOfFetched(buffer);
  return grOK;
}

void TMemDataSet::InternalFirst() { FData->SetToBegin(); }
void TMemDataSet::InternalLast() { FData->SetToEnd(); }

void TMemDataSet::InternalGotoBookmark(const void* bookmark) {
  TRecBookmark mark;
  // The bookmark bytes may lie at any address inside a buffer or string, so they are copied into a
  // proper object before the store reads its members.
  std::memcpy(&mark, bookmark, sizeof mark);
  FData->SetToBookmark(&mark);
}

void TMemDataSet::InternalSetToRecord(TRecordBuffer buffer) { InternalGotoBookmark(buffer + FBookmarkOffset); }

void TMemDataSet::GetBookmarkData(TRecordBuffer buffer, void* data) {
  std::memcpy(data, buffer + FBookmarkOffset, sizeof(TRecBookmark));
}

void TMemDataSet::SetBookmarkData(TRecordBuffer buffer, const void* data) {
  std::memcpy(buffer + FBookmarkOffset, data, sizeof(TRecBookmark));
}

TBookmarkFlag TMemDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[FRecInfoOffset + kInfoFlag]);
}

void TMemDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) {
  buffer[FRecInfoOffset + kInfoFlag] = value;
}

TBookmarkStr TMemDataSet::GetBookmarkStr() {
  if (State() != dsFilter) return TDataSet::GetBookmarkStr();
  // The record being filtered is not the store's current one: its
  // bookmark comes from its item.
  TRecBookmark mark;
  if (auto* list = dynamic_cast<TMemData*>(FData); list && FFilterBuffer) {
    // While filtering, the buffer is the record inside the list itself, with its item header
    // directly in front. Going back by ItemHeaderSize reverses GetRecordData. This holds only for
    // a record lying in the list, never for a copy.
    auto* item = reinterpret_cast<PItemHeader>(reinterpret_cast<char*>(FFilterBuffer) - TBlockManager::ItemHeaderSize);
    mark.RefreshIteration = static_cast<int32_t>(list->RefreshIteration());
    mark.Item = item;
    mark.Stamp = item->Stamp;
    // Order plus offset is the number FillRecordInfo writes too, so a bookmark taken while
    // filtering has the same form as one taken while browsing.
    mark.Order = item->Order + list->RecNoOffset();
  } else {
    FData->GetBookmark(&mark);
  }
  return TBookmarkStr(reinterpret_cast<const char*>(&mark), sizeof mark);
}

bool TMemDataSet::BookmarkValid(const TBookmark& bookmark) {
  // A bookmark is a plain string of bytes. The length is checked before copying, so an empty
  // string or one of another kind is refused without reading beyond its end.
  if (bookmark.size() != sizeof(TRecBookmark)) return false;
  TRecBookmark mark;
  std::memcpy(&mark, bookmark.data(), sizeof mark);
  return FData->BookmarkValid(&mark);
}

int TMemDataSet::CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2) {
  TRecBookmark first, second;
  // A bookmark of the wrong length counts as none and reaches the store as a null pointer; the
  // order between a missing and a present one is left to the store.
  const bool hasFirst = bookmark1.size() == sizeof first, hasSecond = bookmark2.size() == sizeof second;
  if (hasFirst) std::memcpy(&first, bookmark1.data(), sizeof first);
  if (hasSecond) std::memcpy(&second, bookmark2.data(), sizeof second);
  return FData->CompareBookmarks(hasFirst ? &first : nullptr, hasSecond ? &second : nullptr);
}

int TMemDataSet::GetRecordCount() { return Active() ? FData->GetRecordCount() : 0; }

int TMemDataSet::GetRecNo() {
  TRecordBuffer buffer = GetActiveRecBuf();
  // The number comes from the buffer and not from the store's position, which may differ. A record
  // being inserted shows 0, as InitRecord set it.
  return buffer ? RecInfoRecNo(buffer) : 0;
}

void TMemDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  DoBeforeScroll();
  // A number that does not exist leaves a record list where it is, and the Resync then simply
  // fills the buffers around the old position.
  FData->SetRecNo(value);
  Resync({rmExact, rmCenter});
  DoAfterScroll();
}

TUpdateStatus TMemDataSet::UpdateStatus() {
  if (!FCachedUpdates || IsEmpty()) return usUnmodified;
  // While calculated fields are worked out, the record in question is in the calculation buffer,
  // which need not be the active one.
  TRecordBuffer buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
  return buffer ? static_cast<TUpdateStatus>(buffer[FRecInfoOffset + kInfoStatus]) : usUnmodified;
}

// --- Editing ----------------------------------------------------------------------

void TMemDataSet::InitRecord(TRecordBuffer buffer) {
  TDataSet::InitRecord(buffer);
  StoreSlot<int32_t>(buffer + FRecInfoOffset + kInfoRecNo, 0);
  buffer[FRecInfoOffset + kInfoStatus] = usInserted;
  buffer[FRecInfoOffset + kInfoFlag] = bfInserted;
  // A new record has no old values. Clearing the buffer here lets GetStateRecBuf return it as it
  // is for every record not marked bfCurrent.
  if (FOldValueBuffer) FData->InitRecord(FOldValueBuffer);
}

void TMemDataSet::InternalInitRecord(TRecordBuffer buffer) {
  // The references must be released before InitRecord clears the bytes that lead to them. New
  // complex objects are then created in the cleared record, and Cancel or CloseCursor frees them
  // if it is never posted.
  FreeRefs(buffer);
  FData->InitRecord(buffer);
  if (FData->HasComplexFields()) FData->CreateComplexFields(buffer, true);
}

void TMemDataSet::InternalInsert() {
  // Reset at the start of each insert and edit, so a choice made for one record does not carry
  // over to the next. DoPerformAppend reads it.
  FInsertAsUpdate = false;
  FInserting = true;
}

void TMemDataSet::InternalEdit() {
  FInsertAsUpdate = false;
  FEditing = true;
  FreeRefs(ActiveBuffer());
  // The store edits its current record: the one the active buffer shows.
  UpdateCursorPos();
  FData->EditRecord(ActiveBuffer());
}

void TMemDataSet::InternalPost() {
  TDataSet::InternalPost();
  TRecordBuffer buffer = ActiveBuffer();
  if (State() == dsEdit) {
    FData->PostRecord(buffer);
  } else {
    // The new record goes where the dataset shows it: before the record it
    // was inserted at, at the start of an empty dataset, or at the end.
    switch (GetBookmarkFlag(buffer)) {
      // The flag tells how the insert began. At either end there is no neighbouring record to go
      // to; otherwise the buffer still holds the bookmark of the record the insert began at, and
      // InternalSetToRecord uses it.
      case bfEOF: FData->SetToEnd(); break;
      case bfBOF: FData->SetToBegin(); break;
      default: InternalSetToRecord(buffer); break;
    }
    FData->InsertRecord(buffer);
    // The new record's BLOBs were written in insert state and kept their
    // empty start as a backup; an Edit and Cancel later would bring that back.
    FData->CommitBlobs(buffer);
  }
  // Reached only on success. If the store raises, the flags stay set and CloseCursor still knows
  // that the active buffer holds complex values to release.
  FInserting = FEditing = false;
}

void TMemDataSet::InternalCancel() {
  const bool inserting = State() == dsInsert;
  FInserting = FEditing = false;
  // Only an edit has something to take back in the store. An insert has not reached it yet, and
  // Cancel has freed its complex values beforehand.
  if (!inserting) FData->CancelRecord(ActiveBuffer());
}

void TMemDataSet::Cancel() {
  // Has to come before the inherited call, which ends the insert state and with it this buffer's
  // role as the new record.
  if (State() == dsInsert && FData->HasComplexFields()) FData->FreeComplexFields(ActiveBuffer(), true);
  TDataSet::Cancel();
}

void TMemDataSet::InternalAddRecord(TRecordBuffer buffer, bool append) {
  if (append)
    FData->AppendRecord(buffer);
  else
    FData->InsertRecord(buffer);
  FData->CommitBlobs(buffer);
}

void TMemDataSet::InternalDelete() {
  if (!CanModify()) DatabaseError(dbmsg::SDataSetReadOnly, this);
  FData->DeleteRecord();
}

void TMemDataSet::RefilterReadRecords() {
  if (!Filtered()) return;
  // The store may go on reading on another thread meanwhile.
  auto* linking = dynamic_cast<TLinkingStore*>(FData);
  if (linking) linking->LockLinks();
  try {
    // Records read before the filter was active have not been tested by it, so the whole list is
    // gone through again. Without a filter in the store that pass is skipped.
    ActivateFilters();
    if (FData->HasFilter()) FData->FilterUpdated();
  } catch (...) {
    // The lock must be given back on the failing path too, since the filter may raise; otherwise a
    // reading thread would wait for it forever.
    if (linking) linking->UnlockLinks();
    throw;
  }
  if (linking) linking->UnlockLinks();
}

// The values that name the current record across a refresh: its key
// fields' when the dataset has some, else every plain value it holds.
std::vector<std::pair<int, Variant>> TMemDataSet::CurrentRecordIdentity() {
  std::vector<std::pair<int, Variant>> identity;
  TRecordBuffer buffer = ActiveBuffer();
  // An empty result means that there is no stored record to find again: the dataset is not
  // browsing, has no records, or shows one not yet in the store. The refresh then ends at the
  // beginning.
  if (State() != dsBrowse || !buffer || IsEmpty() || GetBookmarkFlag(buffer) != bfCurrent) return identity;
  std::vector<TFieldDesc*> descs;
  const std::string names = RecordIdentityFields();
  // ExtractFieldName moves pos past each name, which ends the loop. Names the store does not know
  // are skipped, and if none is left the record is named by its values as if there were no key.
  for (size_t pos = 0; pos < names.size();)
    if (TFieldDesc* desc = FData->FindField(ExtractFieldName(names, pos))) descs.push_back(desc);
  if (descs.empty()) {
    const TDataTypeSet complex = FData->GetComplexFieldTypes() | FData->GetBlobFieldTypes();
    for (TFieldDesc* desc : FData->Fields())
      if (!desc->HasParent() && !complex.test(desc->DataType)) descs.push_back(desc);
  }
  // The values are taken as Variants now, before the store is reopened and the record they come
  // from is gone.
  for (TFieldDesc* desc : descs) identity.emplace_back(desc->FieldNo, FData->GetFieldAsVariant(desc->FieldNo, buffer));
  return identity;
}

void TMemDataSet::InternalRefresh() {
  // The records are read anew and no old position names one of them: the
  // record the user stood on is found again by its values, so that a
  // refresh does not send the user back to the first record.
  const std::vector<std::pair<int, Variant>> identity = CurrentRecordIdentity();
  if (FRefCounting) {
    // The loop includes index BufferCount, the spare buffer beyond the visible ones. All
    // references have to be given back before the store is reopened.
    for (int i = 0; i <= BufferCount(); ++i) FreeRefs(Buffers(i));
  }
  FData->Reopen();
  FData->SetToBegin();
  auto findAgain = [&] {
    auto* list = dynamic_cast<TMemData*>(FData);
    if (identity.empty() || !list) return;
    // Walks the visible records from the beginning and stops at the first match. Null matches only
    // null, and other values are compared as text. Without key fields, several equal records
    // cannot be told apart, so the first of them becomes the current one.
    const bool found = list->SeekMatching(
        [&](const void* record) {
          for (const auto& [fieldNo, value] : identity) {
            const Variant now = FData->GetFieldAsVariant(fieldNo, const_cast<void*>(record));
            if (VarIsNull(now) != VarIsNull(value) || (!VarIsNull(now) && VarToStr(now) != VarToStr(value)))
              return false;
          }
          return true;
        },
        false);
    // A failed search leaves the position at EOF, so the store is sent back to the beginning.
    if (!found) FData->SetToBegin();
  };
  // An unchanged generation proves that the columns are the same, and the longer comparison below
  // is spared.
  if (FData->LayoutGeneration() == FOpenLayoutGeneration) {
    RefilterReadRecords();
    findAgain();
    return;
  }
  // A store that describes its result again may find other columns (the
  // table changed on the server). The record buffers and the fields'
  // binding were made for the old ones: reading on through them would read
  // the wrong columns, or past a buffer's end.
  if (FData->RecordSize() != FOpenRecordSize || LayoutOf(*FData) != FOpenLayout) {
    Close();
    DatabaseError("The columns of the result changed; open the dataset again", this);
  }
  // The store described itself again but found the same columns. The new generation is taken over,
  // so the next refresh can use the quick test again.
  FOpenLayoutGeneration = FData->LayoutGeneration();
  RefilterReadRecords();
  findAgain();
}

void TMemDataSet::DoOnNewRecord() { TDataSet::DoOnNewRecord(); }

void TMemDataSet::InternalHandleException() { ApplicationHandleException(this); }

void TMemDataSet::DoPerformPost() {
  if (State() == dsEdit)
    DoPerformUpdate();
  else
    DoPerformAppend();
}

void TMemDataSet::DoPerformAppend() {
  // With local updates a change stays in the memory store and no Perform method is called for it.
  // DoPerformDelete and DoPerformUpdate do the same.
  if (FLocalUpdate) return;
  // Carrying out the change may alter the dataset's modified flag. The guard puts it back when the
  // method ends, by return or by exception.
  TModifiedGuard keep(*this, Modified(), &TMemDataSet::SetModified);
  if (FInsertAsUpdate)
    PerformUpdate();
  else
    PerformInsert();
}

void TMemDataSet::DoPerformDelete() {
  if (FLocalUpdate) return;
  TModifiedGuard keep(*this, Modified(), &TMemDataSet::SetModified);
  PerformDelete();
}

void TMemDataSet::DoPerformUpdate() {
  if (FLocalUpdate) return;
  TModifiedGuard keep(*this, Modified(), &TMemDataSet::SetModified);
  PerformUpdate();
}

// --- Cached updates ---------------------------------------------------------------

void TMemDataSet::ApplyRecord(TUpdateKind kind, TUpdateAction& action) {
  TModifiedGuard keep(*this, Modified(), &TMemDataSet::SetModified);
  // Until something succeeds the record counts as failed. A handler that leaves the action alone
  // therefore reports uaFail, and only uaDefault asks the dataset to carry out the change itself.
  action = uaFail;
  try {
    bool handled = false;
    if (OnUpdateRecord) {
      OnUpdateRecord(this, kind, action);
      // Abort raises, so neither the Perform methods nor the line that sets uaApplied is reached.
      if (action == uaAbort) Abort();
      handled = action != uaDefault;
    }
    if (!handled) {
      switch (kind) {
        case ukModify: PerformUpdate(); break;
        case ukInsert: PerformInsert(); break;
        case ukDelete: PerformDelete(); break;
      }
      action = uaApplied;
    }
  } catch (EDatabaseError& e) {
    // Without an error handler the exception goes on to the caller of the store's ApplyUpdates.
    // With one, uaFail raises the same exception again, uaAbort raises a silent one, and any other
    // action goes back to the store as the record's result.
    if (!OnUpdateError) throw;
    OnUpdateError(this, e, kind, action);
    if (action == uaFail) throw;
    if (action == uaAbort) Abort();
  }
}

void TMemDataSet::ApplyUpdates() {
  CheckActive();
  // A pending edit is settled first, so that it belongs to the updates applied below.
  CheckBrowseMode();
  UpdateCursorPos();
  // The two buffers are made once and used again by later calls; closing the dataset frees them.
  if (!FNewCacheRecBuf) FNewCacheRecBuf = AllocRecordBuffer();
  if (!FOldCacheRecBuf) FOldCacheRecBuf = AllocRecordBuffer();
  FData->SetCacheRecBuf(FNewCacheRecBuf, FOldCacheRecBuf);
  // Reads go to the record being applied meanwhile; readers are chosen
  // again afterwards, plain reads with them.
  StopPlainReads();
  // From here on GetStateRecBuf answers with the new-value or old-value buffer instead of the
  // active one, so the Perform methods and event handlers read the record being applied.
  FCacheApplying = true;
  try {
    FData->ApplyUpdates();
  } catch (...) {
    FCacheApplying = false;
    // Clearing FCacheApplying alone would not bring plain reads back: readers chosen during the
    // run were chosen without them. Zero makes the next read choose again.
    FReadersLayout = 0;
    try {
      Resync({});
    } catch (...) {
      // The failure of applying is the one to report.
    }
    throw;
  }
  FCacheApplying = false;
  FReadersLayout = 0;
  Resync({});
}

void TMemDataSet::CommitUpdates() {
  CheckActive();
  CheckBrowseMode();
  UpdateCursorPos();
  // If applying raises, the commit below is not reached and the log stays. Applying also ends with
  // a Resync, which is why the cursor is placed on the active record once more afterwards.
  if (FData->GetUpdatesPending()) ApplyUpdates();
  UpdateCursorPos();
  FData->CommitUpdates();
  Resync({});
}

void TMemDataSet::CancelUpdates() {
  CheckActive();
  // An open edit is thrown away first, since the logged changes it builds on are about to be
  // withdrawn.
  if (State() == dsEdit || State() == dsInsert) Cancel();
  UpdateCursorPos();
  FData->CancelUpdates();
  Resync({});
}

void TMemDataSet::RestoreUpdates() { FData->RestoreUpdates(); }

void TMemDataSet::RevertRecord() {
  CheckActive();
  if (State() == dsEdit || State() == dsInsert) Cancel();
  UpdateCursorPos();
  FData->RevertRecord();
  Resync({});
}

bool TMemDataSet::UpdatesPending() { return FData->GetUpdatesPending(); }

// --- Field data -------------------------------------------------------------------

TRecordBuffer TMemDataSet::GetStateRecBuf() {
  switch (State()) {
    case dsBrowse:
      // Applying runs in browse state, so this test must come before the active buffer is
      // considered.
      if (FCacheApplying) return FNewCacheRecBuf;
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsBlockRead: return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert: return ActiveBuffer();
    case dsCalcFields: return CalcBuffer();
    case dsFilter: return FFilterBuffer;
    case dsNewValue: return FCacheApplying ? FNewCacheRecBuf : ActiveBuffer();
    case dsOldValue:
      if (FCacheApplying) return FOldCacheRecBuf;
      if (IsEmpty()) return nullptr;
      // A record not yet in the store has no old values: the buffer stays
      // all null as InitRecord left it.
      if (GetBookmarkFlag(ActiveBuffer()) == bfCurrent) {
        // The store returns the old version of its own current record, so it is first moved to the
        // one the active buffer shows. The values are fetched anew on each call.
        UpdateCursorPos();
        FData->GetOldRecord(FOldValueBuffer);
      }
      return FOldValueBuffer;
    default: return nullptr;
  }
}

bool TMemDataSet::ReadText(TField* field, TRecordBuffer recBuf, void* dest) {
  const int fieldNo = field->FieldNo();
  TFieldDesc* desc = FData->Fields().Items(fieldNo - 1);
  // A text kept as it is read out (see GetFieldTextInPlace) is copied
  // straight from where it lies.
  if (desc->DataType == dtString && !desc->HasParent() && !(desc->Fixed && FData->TrimFixedChar) &&
      !FData->GetConvertEOL()) {
    if (FData->GetNull(fieldNo, recBuf)) return false;
    size_t length;
    const char* text = TData::SlotText(desc, recBuf, length);
    // The text must be strictly shorter than the field's size to leave a byte for the terminator:
    // 20 bytes need a DataSize of at least 21. Longer texts go on to ReadTextOtherwise, which cuts
    // them.
    if (length < static_cast<size_t>(field->DataSize())) {
      CopyBytes(dest, text, length);
      static_cast<char*>(dest)[length] = 0;
      return true;
    }
  }
  return ReadTextOtherwise(field, desc, recBuf, dest);
}

bool TMemDataSet::ReadTextOtherwise(TField* field, TFieldDesc* desc, TRecordBuffer recBuf, void* dest) {
  const int fieldNo = field->FieldNo();
  const char* slot = reinterpret_cast<const char*>(recBuf) + desc->Offset;
  const bool wide = desc->DataType == dtWideString || desc->DataType == dtExtWideString;
  const size_t room = static_cast<size_t>(field->DataSize());
  // An upper bound, in bytes with the terminator, of what the store may write. Only if it fits the
  // field does the store write straight into dest; otherwise the text goes through a temporary
  // buffer and is cut.
  size_t need = room;
  switch (desc->DataType) {
    case dtString:
      // Text in the slot is shorter than the slot; only a spilled text
      // needs measuring.
      need = GetConvertEOLSize(desc->TextSpills && IsSpilledText(slot) ? TData::SlotText(desc, recBuf).size() + 1
                                                                        : desc->Size);
      break;
    case dtExtString:
      if (auto* text = LoadSlot<const char*>(slot)) need = GetConvertEOLSize(std::strlen(text) + 1);
      break;
    case dtWideString: need = desc->Size + 2u; break;
    case dtExtWideString:
      if (auto* text = LoadSlot<const char16_t*>(slot)) need = 2u * (static_cast<size_t>(StrLenW(text)) + 1);
      break;
    default: break;
  }
  bool isNull;
  if (need <= room) {
    FData->GetField(fieldNo, recBuf, isNull, dest);
    return !isNull;
  }
  // The buffer has two extra zero bytes, so a narrow or wide text that fills it completely is
  // still terminated.
  std::vector<char> temp(need + 2, 0);
  FData->GetField(fieldNo, recBuf, isNull, temp.data());
  if (isNull) return false;
  if (wide) {
    const auto* text = reinterpret_cast<const char16_t*>(temp.data());
    // Counts 16-bit units and keeps one for the terminator: room for 22 bytes gives at most 10
    // units.
    size_t length = 0, limit = room / 2 - 1;
    while (length < limit && text[length]) ++length;
    // If the last unit kept is the first half of a surrogate pair and more text follows, it is
    // dropped, so that the cut does not leave half a character.
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF && text[length]) --length;
    std::memcpy(dest, text, 2 * length);
    std::memset(static_cast<char*>(dest) + 2 * length, 0, 2);
  } else {
    size_t length = std::strlen(temp.data());
    if (length > room - 1) {
      // Steps back while the first byte left out is a UTF-8 continuation byte. With room 5 and
      // "abcé" (bytes 61 62 63 C3 A9) the length goes from 5 to 4; byte 4 is A9, so it becomes 3
      // and "abc" is left.
      length = room - 1;
      while (length > 0 && (static_cast<unsigned char>(temp[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(dest, temp.data(), length);
    static_cast<char*>(dest)[length] = 0;
  }
  return true;
}

// In the worst case every byte is a line end that becomes two, hence double the size and one more:
// 10 bytes may need 21.
size_t TMemDataSet::GetConvertEOLSize(size_t bytes) { return FData->GetConvertEOL() ? 2 * bytes + 1 : bytes; }

bool TMemDataSet::GetFieldData(TField* field, void* buffer) {
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf) return false;
  if (field->FieldNo() > 0) {
    switch (field->DataType()) {
      case ftString:
      case ftFixedChar:
      case ftGuid:
      case ftWideString:
        // Without a buffer the caller only asks whether there is a value. That question skips the
        // text handling and goes to GetField below, which gets the null buffer.
        if (buffer) return ReadText(field, recBuf, buffer);
        break;
      default: break;
    }
    bool isNull;
    FData->GetField(field->FieldNo(), recBuf, isNull, buffer);
    return !isNull;
  }
  // Only fields without a store column arrive here. In the states not listed, such as filtering or
  // reading old values, they have no value.
  switch (State()) {
    case dsBrowse:
    case dsEdit:
    case dsInsert:
    case dsCalcFields:
    case dsBlockRead: break;
    default: return false;
  }
  // A calculated field is stored as one byte that is nonzero when it has a value, followed by the
  // value itself.
  const uint8_t* p = recBuf + FData->RecordSize() + field->Offset();
  if (p[0] && buffer) std::memcpy(buffer, p + 1, static_cast<size_t>(field->DataSize()));
  return p[0] != 0;
}

bool TMemDataSet::GetFieldData(int fieldNo, void* buffer) {
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf) return false;
  bool isNull;
  // There is no field here whose size could limit the copy, so the caller's buffer must have room
  // for all that the store writes for this column.
  FData->GetField(fieldNo, recBuf, isNull, buffer);
  return !isNull;
}

namespace {
// Store types whose values the store copies out as they lie, with nothing
// but the null indicator to look at.
bool IsScalarSlot(uint16_t type) {
  switch (type) {
    case dtInt8:
    case dtInt16:
    case dtUInt16:
    case dtBoolean:
    case dtInt32:
    case dtFloat:
    case dtCurrency:
    case dtInt64:
    case dtDate:
    case dtTime:
    case dtDateTime: return true;
    default: return false;
  }
}

// Field types read straight from such a slot (dates and times converted
// from the store's native form).
bool IsScalarField(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc:
    case ftLargeint:
    case ftDate:
    case ftTime:
    case ftDateTime: return true;
    default: return false;
  }
}
} // namespace

void TMemDataSet::BindFields(bool binding) {
  TMemDataSet::inherited::BindFields(binding);
  // The readers hold pointers to the fields bound before, so any binding or unbinding makes them
  // void.
  FReadersLayout = 0;
}

const TMemDataSet::TFieldReader* TMemDataSet::ReaderOf(const TField* field) {
  if (FReadersLayout != FData->LayoutGeneration()) ChooseReaders();
  // For field number 0 the subtraction wraps round to the largest size_t and for a negative one it
  // stays huge, so the single comparison below refuses both. Of two fields on the same column only
  // one owns the reader; the other fails the identity test and is read through ReadOtherwise.
  const size_t index = static_cast<size_t>(field->FieldNo()) - 1;
  if (index >= FReaders.size() || FReaders[index].Field != field) return nullptr;
  return &FReaders[index];
}

void TMemDataSet::ChooseReaders() {
  StopPlainReads();
  FReaders.assign(FData->GetFieldCount(), TFieldReader());
  for (TField* field : FieldList()) {
    // Permission from an earlier choice is withdrawn from each field of this dataset before the
    // new slots are looked at, since a field may no longer qualify.
    if (field->DataSet() == this) SetPlainField(field, {});
    const int fieldNo = field->FieldNo();
    TPlainSlot slot;
    if (fieldNo < 1 || fieldNo > FData->GetFieldCount() || !FData->GetPlainSlot(fieldNo, slot)) continue;
    // The field types GetFieldData reads from such a slot on its short way.
    const TFieldType type = field->DataType();
    bool fits = false;
    switch (slot.Kind) {
      case TPlainSlot::TKind::Bytes:
        // Date and time fields over a Bytes slot are refused because their values need converting,
        // which a copy of bytes does not do. ReadOtherwise serves them through ReadDateTime.
        fits = IsScalarField(type) && type != ftDate && type != ftTime && type != ftDateTime;
        break;
      case TPlainSlot::TKind::Date: fits = type == ftDate; break;
      case TPlainSlot::TKind::Text: fits = type == ftString || type == ftFixedChar || type == ftGuid; break;
    }
    if (!fits) continue;
    TFieldReader& reader = FReaders[static_cast<size_t>(fieldNo) - 1];
    reader.Field = field;
    reader.Desc = FData->Fields().Items(fieldNo - 1);
    reader.Slot = slot;
    reader.DataSize = static_cast<uint32_t>(field->DataSize());
  }
  FReadersLayout = FData->LayoutGeneration();
  // Scalars and dates are read plainly by the fields themselves, for as
  // long as the layout stays, while GetFieldData is this class's own (a
  // descendant's may read otherwise) and no update is being applied.
  if (FCacheApplying || !FOwnGetFieldData || GetFieldDataFunction(this) != FOwnGetFieldData) return;
  for (const TFieldReader& reader : FReaders) {
    if (!reader.Field || reader.Field->DataSet() != this || reader.Slot.Kind == TPlainSlot::TKind::Text) continue;
    TPlainField plain;
    plain.Kind = PlainKind(reader.Slot.Kind);
    plain.Size = reader.Slot.Size;
    plain.NullMask = reader.Slot.NullMask;
    plain.Offset = reader.Slot.Offset;
    plain.NullByte = reader.Slot.NullByte;
    SetPlainField(const_cast<TField*>(reader.Field), plain);
  }
  // Given last, after each field has its slot, together with the layout the slots were taken from.
  // Once the store's counter moves on, they no longer describe its records.
  AllowPlainReads(FData->LayoutGenerationCounter(), FReadersLayout);
}

[[gnu::always_inline]] inline bool TMemDataSet::CopyPlainScalar(const TFieldReader& reader, const uint8_t* slot,
                                                                 void* buffer, bool nativeFormat) {
  return CopyPlainField(PlainKind(reader.Slot.Kind), reader.Slot.Size, slot, buffer, nativeFormat);
}

bool TMemDataSet::GetFieldData(TField* field, void* buffer, bool nativeFormat) {
  // The commonest reads of a scan, a value lying plainly in the browsed
  // record, are served here. This part calls nothing except in tail
  // position, so it sets up no frame; everything else (another state,
  // readers to be chosen, a date that is not a whole day) goes on to
  // ReadByReader, which checks again from the start.
  const size_t index = static_cast<size_t>(field->FieldNo()) - 1;
  // These tests decide whether the active buffer may be read directly. A field number below 1
  // wraps to a huge index and fails here. A call without a buffer, which only asks for null, also
  // goes the longer way.
  if (FReadersLayout != FData->LayoutGeneration() || index >= FReaders.size() || State() != dsBrowse ||
      FCacheApplying || !buffer)
    return ReadByReader(field, buffer, nativeFormat);
  const TFieldReader& reader = FReaders[index];
  if (reader.Field != field) return ReadByReader(field, buffer, nativeFormat);
  if (IsEmpty()) return false;
  const TRecordBuffer recBuf = ActiveBuffer();
  // One bit marks the null. In the record list's own layout field 10 has index 9, so its mark is
  // bit 1 of the second indicator byte, mask 2.
  if (!recBuf || (recBuf[reader.Slot.NullByte] & reader.Slot.NullMask)) return false;
  if (reader.Slot.Kind == TPlainSlot::TKind::Text) return ReadPlainText(reader, recBuf, buffer);
  if (CopyPlainScalar(reader, recBuf + reader.Slot.Offset, buffer, nativeFormat)) return true;
  return ReadByReader(field, buffer, nativeFormat);
}

bool TMemDataSet::ReadByReader(TField* field, void* buffer, bool nativeFormat) {
  // A field whose value lies plainly in the record is read from there by
  // the reader chosen for it.
  const TFieldReader* reader = ReaderOf(field);
  if (!reader) return ReadOtherwise(field, buffer, nativeFormat);
  // Unlike the short way, this asks for the buffer that fits the state, so the same readers also
  // serve editing, filtering, old values and a run of cached updates.
  const TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf || (recBuf[reader->Slot.NullByte] & reader->Slot.NullMask)) return false;
  if (!buffer) return true;
  const uint8_t* slot = recBuf + reader->Slot.Offset;
  switch (reader->Slot.Kind) {
    case TPlainSlot::TKind::Bytes:
    case TPlainSlot::TKind::Date:
      if (CopyPlainScalar(*reader, slot, buffer, nativeFormat)) return true;
      // The copy was refused, as for a date that is not a whole day, so the value takes the way
      // with full conversion.
      return ReadOtherwise(field, buffer, nativeFormat);
    case TPlainSlot::TKind::Text: return ReadPlainText(*reader, recBuf, buffer);
  }
  return ReadOtherwise(field, buffer, nativeFormat);
}

bool TMemDataSet::ReadPlainText(const TFieldReader& reader, TRecordBuffer recBuf, void* buffer) {
  if (!(reader.Desc->Fixed && FData->TrimFixedChar) && !FData->GetConvertEOL()) {
    const char* slot = reinterpret_cast<const char*>(recBuf) + reader.Slot.Offset;
    // The last argument is the number of bytes from the slot to the end of the record, which
    // bounds how far the copy may read beyond the slot. A spilled text does not lie in the slot,
    // so it is looked up below instead.
    if (!(reader.Desc->TextSpills && IsSpilledText(slot)) &&
        CopyTextWithin(static_cast<char*>(buffer), reader.DataSize, slot, reader.Desc->Size,
                       static_cast<size_t>(FData->RecordSize() - reader.Slot.Offset)))
      return true;
    size_t length;
    const char* text = SlotTextOf(reader.Desc, recBuf, length);
    if (length < reader.DataSize) {
      CopyBytes(buffer, text, length);
      static_cast<char*>(buffer)[length] = 0;
      return true;
    }
  }
  // Reached when the text needs trimming or line-end conversion, or is too long for the field and
  // has to be cut.
  return ReadTextOtherwise(const_cast<TField*>(reader.Field), reader.Desc, recBuf, buffer);
}

bool TMemDataSet::ReadOtherwise(TField* field, void* buffer, bool nativeFormat) {
  // The other common reads: a text of the record straight to ReadText; a
  // scalar through the null indicator and the store's own copy (a date's
  // conversion apart). Everything else goes the general way.
  const int fieldNo = field->FieldNo();
  if (buffer && fieldNo > 0) {
    const TFieldType type = field->DataType();
    switch (type) {
      case ftString:
      case ftFixedChar:
      case ftGuid: {
        TRecordBuffer recBuf = GetActiveRecBuf();
        return recBuf && ReadText(field, recBuf, buffer);
      }
      default: break;
    }
    if (fieldNo <= FData->GetFieldCount() && IsScalarField(type)) {
      TFieldDesc* desc = FData->Fields().Items(fieldNo - 1);
      if (!desc->HasParent() && IsScalarSlot(desc->DataType)) {
        TRecordBuffer recBuf = GetActiveRecBuf();
        if (!recBuf) return false;
        // In native format a date is copied as the store keeps it, like any number. Only the
        // converted form of dates and times needs ReadDateTime.
        if (nativeFormat || (type != ftDate && type != ftTime && type != ftDateTime))
          return FData->ReadScalar(desc, fieldNo, recBuf, buffer);
        return ReadDateTime(field, desc, recBuf, buffer);
      }
    }
  }
  return GetFieldDataOtherwise(field, buffer, nativeFormat);
}

bool TMemDataSet::ReadDateTime(TField* field, TFieldDesc* desc, TRecordBuffer recBuf, void* buffer) {
  alignas(8) uint8_t native[16] = {};
  // Values larger than the local buffer take the general way. The zeroed 16 bytes hold the native
  // value until DataConvert writes the form the caller asked for.
  if (field->DataSize() > static_cast<int>(sizeof native)) return TDataSet::GetFieldData(field, buffer, false);
  if (!FData->ReadScalar(desc, field->FieldNo(), recBuf, native)) return false;
  DataConvert(field, native, buffer, false);
  return true;
}

bool TMemDataSet::GetFieldDataOtherwise(TField* field, void* buffer, bool nativeFormat) {
  if (field->DataType() == ftWideString && buffer && !nativeFormat) {
    std::vector<char> native(static_cast<size_t>(field->DataSize()) + 18, 0);
    if (!GetFieldData(field, native.data())) {
      // A null field leaves an empty string behind, so the caller does not go on with the text of
      // an earlier record.
      static_cast<std::wstring*>(buffer)->clear();
      return false;
    }
    const auto* text = reinterpret_cast<const wchar_t*>(native.data());
    static_cast<std::wstring*>(buffer)->assign(text);
    return true;
  }
  return TDataSet::GetFieldData(field, buffer, nativeFormat);
}

TTextInPlace TMemDataSet::GetFieldTextInPlace(TField* field, std::string_view& text) {
  // Only where GetFieldData would copy the store's text out unchanged:
  // no line-end conversion, no trimming of fixed-length texts, no child
  // field of an object.
  const int fieldNo = field->FieldNo();
  if (fieldNo <= 0 || fieldNo > FData->GetFieldCount() || FData->GetConvertEOL()) return TTextInPlace::None;
  switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftGuid: break;
    default: return TTextInPlace::None;
  }
  TFieldDesc* desc = FData->Fields().Items(fieldNo - 1);
  if (desc->HasParent() || (desc->Fixed && FData->TrimFixedChar)) return TTextInPlace::None;
  if (desc->DataType != dtString && desc->DataType != dtExtString) return TTextInPlace::None;
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf || FData->GetNull(fieldNo, recBuf)) return TTextInPlace::Null;
  if (desc->DataType == dtString) {
    size_t length;
    const char* chars = TData::SlotText(desc, recBuf, length);
    // The view points at the store's characters and copies nothing. It holds only until the buffer
    // shows another record or the field is changed.
    text = std::string_view(chars, length);
    return TTextInPlace::Text;
  }
  const char* heapText = LoadSlot<const char*>(reinterpret_cast<const char*>(recBuf) + desc->Offset);
  if (!heapText) return TTextInPlace::None;  // the long way reports the broken record
  text = heapText;
  return TTextInPlace::Text;
}

void TMemDataSet::SetFieldData(TField* field, const void* buffer) {
  const TDataSetState state = State();
  switch (state) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc: break;
    default: DatabaseError(dbmsg::SNotEditing, this);
  }
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf) DatabaseError(dbmsg::SNotEditing, this);
  if (field->FieldNo() <= 0) {
    // Fields without a store column are written into the calculated area: the leading byte says
    // whether there is a value, and a null buffer clears only that byte.
    uint8_t* p = recBuf + FData->RecordSize() + field->Offset();
    p[0] = buffer ? 1 : 0;
    if (buffer) std::memcpy(p + 1, buffer, static_cast<size_t>(field->DataSize()));
  } else {
    // Calculating may set calculated fields only; a column of the store is refused in this state
    // although the list above lets the state through.
    if (state == dsCalcFields) DatabaseError(dbmsg::SNotEditing, this);
    // Search keys and filter values are not changes to the record, so read-only fields may be set
    // in those two states.
    if (field->ReadOnly() && state != dsSetKey && state != dsFilter)
      DatabaseErrorFmt(dbmsg::SFieldReadOnly, {field->DisplayName()}, this);
    // Validation may raise, so it comes before the store is touched and a refused value leaves the
    // record as it was.
    field->Validate(buffer);
    if (field->FieldKind() != fkInternalCalc) FData->PutField(field->FieldNo(), recBuf, buffer);
  }
  // These three states write to a buffer that is not the record the user is editing, so no field
  // change is announced.
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

void TMemDataSet::SetFieldData(TField* field, const void* buffer, bool nativeFormat) {
  // The store takes a wide string object as the native value.
  if (field->DataType() == ftWideString) nativeFormat = true;
  TDataSet::SetFieldData(field, buffer, nativeFormat);
}

int TMemDataSet::Translate(const char* source, char* dest, bool toOem) {
  return TDataSet::Translate(source, dest, toOem);
}

void TMemDataSet::SetBlockReadSize(int value) {
  // Block reading moves on from the store's position, so the store is first placed on the record
  // the active buffer shows.
  if (value != BlockReadSize() && (value > 0 || value < -1) && Active()) UpdateCursorPos();
  TDataSet::SetBlockReadSize(value);
}

std::unique_ptr<TStream> TMemDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  return std::make_unique<TBlobStream>(field, mode);
}

// --- BLOB stream ------------------------------------------------------------------

TBlobStream::TBlobStream(TField* field, TBlobStreamMode mode)
    : FField(field), FDataSet(dynamic_cast<TMemDataSet*>(field->DataSet())), FMode(mode), FFieldNo(field->FieldNo()) {
  if (!FDataSet) DatabaseErrorFmt("Field '%s' does not belong to a memory dataset", {field->DisplayName()});
  FBuffer = FDataSet->GetActiveRecBuf();
  // Without a record the stream stays unopened: Read, Write and Size then return 0 and Truncate
  // does nothing, with no exception.
  if (!FBuffer) return;
  if (FDataSet->State() == dsFilter)
    DatabaseErrorFmt("Cannot open a stream on BLOB field '%s' while filtering", {field->DisplayName()}, FDataSet);
  auto* blobField = dynamic_cast<TBlobField*>(field);
  // Reading needs no permission, and a BLOB field already marked as modified has passed these
  // checks before. Any other stream for writing needs a field that is not read-only and a dataset
  // in edit, insert or new-value state.
  if (!(blobField && blobField->Modified()) && mode != bmRead) {
    if (field->ReadOnly()) DatabaseErrorFmt(dbmsg::SFieldReadOnly, {field->DisplayName()}, FDataSet);
    const TDataSetState state = FDataSet->State();
    if (state != dsEdit && state != dsInsert && state != dsNewValue) DatabaseError(dbmsg::SNotEditing, FDataSet);
  }
  FOpened = true;
  // Write mode replaces the value, so the old content is cut off at once. The stream then counts
  // as modified even if nothing is written, which is how a BLOB is emptied.
  if (mode == bmWrite) Truncate();
}

TBlobStream::~TBlobStream() {
  // The field is marked before the change is announced, so handlers of the event already see it as
  // modified. All writes of one stream give a single announcement, when it is destroyed.
  if (FOpened && FModified)
    if (auto* blobField = dynamic_cast<TBlobField*>(FField)) blobField->SetModified(true);
  if (FModified) {
    try {
      FDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(FField));
    } catch (...) {
      // A destructor cannot report; the value is stored already.
    }
  }
}

int64_t TBlobStream::Read(void* buffer, int64_t count) {
  if (!FOpened) return 0;
  // Limits the request to what is left: at position 8 of 10 a request for 5 gives 2. A position
  // beyond the end makes the count negative, and nothing is read.
  count = std::min(count, Size() - FPosition);
  if (count <= 0) return 0;
  // In the old-value state the store is asked for the BLOB as it was before the edit; Size makes
  // the same distinction, so both speak of the same version.
  const uint32_t n = FDataSet->Data()->ReadBlob(FFieldNo, FBuffer, FDataSet->State() == dsOldValue, buffer,
                                                static_cast<uint32_t>(count), static_cast<uint32_t>(FPosition));
  FPosition += n;
  return n;
}

int64_t TBlobStream::Write(const void* buffer, int64_t count) {
  if (!FOpened || count <= 0) return 0;
  FDataSet->Data()->WriteBlob(FFieldNo, FBuffer, buffer, static_cast<uint32_t>(count),
                              static_cast<uint32_t>(FPosition));
  FPosition += count;
  FModified = true;
  return count;
}

int64_t TBlobStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = Size() + offset; break;
  }
  // A position before the start becomes 0, while one beyond the end is kept and makes Read return
  // nothing. From the end the offset is normally negative: -10 in a value of 100 bytes gives 90.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

int64_t TBlobStream::Size() {
  if (!FOpened) return 0;
  return FDataSet->Data()->GetBlobSize(FFieldNo, FBuffer, FDataSet->State() == dsOldValue);
}

void TBlobStream::SetSize(int64_t newSize) {
  // The position moves to the new end even when the value was longer and the position lay
  // elsewhere, because Truncate cuts at the position. A negative size counts as 0.
  FPosition = std::max<int64_t>(newSize, 0);
  Truncate();
}

void TBlobStream::Truncate() {
  if (!FOpened) return;
  FDataSet->Data()->TruncateBlob(FFieldNo, FBuffer, static_cast<uint32_t>(FPosition));
  FModified = true;
}

}  // namespace tarnel::dataaccess
