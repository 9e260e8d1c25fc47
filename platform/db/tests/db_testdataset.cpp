// The in-memory test dataset.
#include "db_testdataset.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/strings.h"

namespace {

// Bytes of a native value of each type, as the field classes lay them out.
int NativeSize(TFieldType type, int size) {
  // The null flag is not part of the size; Layout adds one byte for it. Blob types fall to the
  // default of 0, because their content is kept in strings beside the record.
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftGuid: return 4 * size + 1;  // sizes count characters: the UTF-8 maximum
    // A character may need two UTF-16 units, and one more unit is left for the terminator. Size 5
    // gives (2 * 5 + 1) * 2 = 22 bytes.
    case ftWideString: return (2 * size + 1) * 2;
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
    case ftBytes: return size;
    case ftVarBytes: return size + 2;
    default: return 0;
  }
}

// Writes a value into a row slot in native form.
void PutNative(TFieldType type, int size, const Variant& v, uint8_t* p) {
  // Copies as many bytes as the argument's type has, so the casts below decide the width and must
  // agree with NativeSize. A byte copy is needed because a slot's value follows its flag byte and
  // may lie at an odd address.
  auto put = [p](const auto& x) { std::memcpy(p, &x, sizeof x); };
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftGuid: {
      std::string s = VarToStr(v);
      // At most 4 * size bytes are copied into a slot of 4 * size + 1. The last byte keeps its
      // zero and ends the text, provided the slot was zeroed beforehand, as AddRow does.
      std::memcpy(p, s.data(), std::min<size_t>(s.size(), 4 * static_cast<size_t>(size)));
      break;
    }
    case ftWideString: {
      std::wstring s = VarToWideStr(v);
      std::memcpy(p, s.data(), std::min<size_t>(s.size(), 2 * static_cast<size_t>(size)) * 2);
      break;
    }
    case ftSmallint: put(static_cast<int16_t>(v.AsInteger())); break;
    case ftWord: put(static_cast<uint16_t>(v.AsInteger())); break;
    // True is stored as -1, that is with all 16 bits set.
    case ftBoolean: put(static_cast<int16_t>(v.AsBoolean() ? -1 : 0)); break;
    case ftInteger:
    case ftAutoInc: put(static_cast<int32_t>(v.AsInteger())); break;
    case ftLargeint: put(v.AsInt64()); break;
    case ftFloat:
    case ftCurrency: put(v.AsDouble()); break;
    // A date is kept as a whole number of days and a time as milliseconds since midnight, each in
    // four bytes. The other part of the value is dropped.
    case ftDate: put(static_cast<int32_t>(DateTimeToTimeStamp(VarToDateTime(v)).Date)); break;
    case ftTime: put(static_cast<int32_t>(DateTimeToTimeStamp(VarToDateTime(v)).Time)); break;
    // The combined value is kept as a count of milliseconds in a double, not as the day fraction
    // that a TDateTime holds.
    case ftDateTime: put(static_cast<double>(TimeStampToMSecs(DateTimeToTimeStamp(VarToDateTime(v))))); break;
    case ftBCD: {
      TBcd b;
      CurrToBCD(v.AsCurrency(), b, 32, 4);
      put(b);
      break;
    }
    case ftFMTBcd: put(VarToBcd(v)); break;
    case ftTimeStamp: put(VarToSQLTimeStamp(v)); break;
    default: break;
  }
}

} // namespace

// A stream over one BLOB of a record buffer.
class TTestBlobStream : public TStream {
public:
  // The stream owns neither the data nor the flag. Both lie with a record buffer that has to
  // outlive the stream.
  TTestBlobStream(TTestDataSet* dataSet, TField* field, std::string* data, uint8_t* nullFlag, TBlobStreamMode mode)
      : FDataSet(dataSet), FField(field), FData(data), FNullFlag(nullFlag) {
    // Opening for writing discards the old content at once and counts as a change, so a stream
    // closed without a single write leaves the blob null.
    if (mode == bmWrite) {
      FData->clear();
      FModified = true;
    }
  }
  // The null flag and the change event wait until the stream is destroyed, so a value written in
  // several pieces is announced once. Content of length zero is stored as null.
  ~TTestBlobStream() override {
    if (!FModified) return;
    *FNullFlag = FData->empty() ? 0 : 1;
    // An exception leaving a destructor would end the program, so errors raised by listeners stop
    // here.
    try {
      FDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(FField));
    } catch (...) {
    }
  }
  int64_t Read(void* buffer, int64_t count) override {
    // Reads no further than the end: with 3 bytes, position 2 and a count of 10, one byte is
    // returned. Past the end the difference is negative and becomes 0.
    int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, static_cast<int64_t>(FData->size()) - FPosition));
    std::memcpy(buffer, FData->data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    // Grows the data but never shortens it, so writing in the middle keeps the tail. A gap left by
    // seeking past the end is filled with zeros.
    if (FData->size() < static_cast<size_t>(FPosition + count)) FData->resize(static_cast<size_t>(FPosition + count));
    std::memcpy(FData->data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    FModified = true;
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : static_cast<int64_t>(FData->size());
    // The position cannot go below 0 but may pass the end, where Read returns nothing and Write
    // extends the data.
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
  }

private:
  TTestDataSet* FDataSet;
  TField* FField;
  std::string* FData;
  uint8_t* FNullFlag;
  int64_t FPosition = 0;
  bool FModified = false;
};

IMPLEMENT_CLASS(TTestDataSet)

TTestDataSet::TTestDataSet(TComponent* owner)
    : TDataSet(owner), FMasterLink(std::make_unique<TMasterDataLink>(this)) {
  // A moved master and a disabled one are handled alike: either way the set of accepted rows may
  // differ, so the dataset goes back to its first row.
  FMasterLink->OnMasterChange = [this](TObject* sender) { MasterChanged(sender); };
  FMasterLink->OnMasterDisable = [this](TObject* sender) { MasterChanged(sender); };
}

TTestDataSet::~TTestDataSet() {
  Destroying();
  // Closes here because InternalClose is virtual. Once this destructor has finished, the base
  // class could no longer reach it, and the two work buffers would not be freed.
  Close();
  FMasterLink.reset();
}

void TTestDataSet::LogCall(const char* name) {
  // The log is optional; without one the call leaves no trace.
  if (Log) Log->push_back(name);
}

TFieldDef* TTestDataSet::AddDef(const std::string& name, TFieldType type, int size, bool required) {
  return FieldDefs()->Add(name, type, size, required);
}

// One slot per definition, children of object definitions included, in
// the order of the definition list; field numbers follow that order.
void TTestDataSet::Layout() {
  // Each slot is one null flag byte followed by the native value. With String(10) and then
  // WideString(5), the first slot starts at 0 and takes 1 + 41 bytes, the second starts at 42 and
  // takes 1 + 22, and the next one starts at 65.
  FSlots.clear();
  FDataSize = 0;
  TFieldDefList* defs = FieldDefList();
  for (int i = 0; i < defs->Count(); ++i) {
    TFieldDef* def = defs->FieldDefs(i);
    // Numbers start at 1, so a positive number means a field with a slot. The field access code
    // sends all others to the calculated area.
    def->SetFieldNo(i + 1);
    TSlot slot;
    slot.Offset = FDataSize;
    slot.Blob = IsBlobFieldType(def->DataType());
    slot.Size = NativeSize(def->DataType(), def->Size());
    FSlots.push_back(slot);
    FDataSize += 1 + slot.Size;
  }
}

void TTestDataSet::AddRow(const std::vector<Variant>& values) {
  // Rows are stored as bytes in the current layout, so the definitions should be complete before
  // the first row is added. A later change would make the older rows unreadable.
  if (FSlots.size() != static_cast<size_t>(FieldDefList()->Count())) Layout();
  TRow row;
  // Ids come from a counter that only goes up. Bookmarks hold this id rather than an index, so
  // they stay right when other rows are inserted or removed.
  row.Id = FNextId++;
  row.Data.assign(static_cast<size_t>(FDataSize), 0);
  row.Blobs.resize(FSlots.size());
  for (size_t i = 0; i < values.size() && i < FSlots.size(); ++i) {
    // Nulls, and columns beyond the given values, keep the flag 0 from the zeroed row. Values
    // beyond the last slot are ignored.
    if (VarIsNull(values[i]) || VarIsEmpty(values[i])) continue;
    TFieldDef* def = FieldDefList()->FieldDefs(static_cast<int>(i));
    row.Data[static_cast<size_t>(FSlots[i].Offset)] = 1;
    if (FSlots[i].Blob)
      row.Blobs[i] = VarToStr(values[i]);
    else
      PutNative(def->DataType(), def->Size(), values[i], row.Data.data() + FSlots[i].Offset + 1);
  }
  FRows.push_back(std::move(row));
}

Variant TTestDataSet::RowValue(int row, const std::string& fieldName) {
  // Reads a stored row by its index without moving the cursor. The dataset must be open, since the
  // value passes through the filter buffer that opening allocates.
  return ValueOfRow(row, FieldByName(fieldName));
}

// --- Buffers --------------------------------------------------------------------------------

TRecordBuffer TTestDataSet::AllocRecordBuffer() {
  // The record bytes and the calculated fields come first. At RecInfoOffset() follow five more
  // bytes: four for the row id and one for the bookmark flag. The empty parentheses zero the whole
  // buffer.
  auto* buffer = new uint8_t[static_cast<size_t>(RecInfoOffset() + 5)]();
  return buffer;
}

void TTestDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  // Blob texts are filed under the buffer's address. Without this removal, a later buffer
  // allocated at the same address would inherit them.
  FBufferBlobs.erase(buffer);
  delete[] buffer;
  buffer = nullptr;
}

std::vector<std::string>& TTestDataSet::BlobsOf(TRecordBuffer buffer) {
  // The entry is created on first use and widened to one string per slot, so callers can index it
  // by slot. Map entries do not move when others are added, so the reference stays good until the
  // buffer is freed.
  auto& blobs = FBufferBlobs[buffer];
  if (blobs.size() < FSlots.size()) blobs.resize(FSlots.size());
  return blobs;
}

int TTestDataSet::BufferId(TRecordBuffer buffer) const {
  int32_t id;
  std::memcpy(&id, buffer + RecInfoOffset(), 4);
  return id;
}

void TTestDataSet::GetBookmarkData(TRecordBuffer buffer, void* data) {
  // A bookmark is just the four-byte row id, matching the FBookmarkSize set on opening.
  std::memcpy(data, buffer + RecInfoOffset(), 4);
}

void TTestDataSet::SetBookmarkData(TRecordBuffer buffer, const void* data) {
  std::memcpy(buffer + RecInfoOffset(), data, 4);
}

TBookmarkFlag TTestDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[RecInfoOffset() + 4]);
}

void TTestDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) {
  buffer[RecInfoOffset() + 4] = value;
}

// Copies a stored row into a buffer and stamps it with the row's id. The calculated area is left
// alone, so a caller that needs those fields has to run GetCalcFields afterwards.
void TTestDataSet::LoadRow(int index, TRecordBuffer buffer) {
  const TRow& row = FRows[static_cast<size_t>(index)];
  std::memcpy(buffer, row.Data.data(), static_cast<size_t>(FDataSize));
  BlobsOf(buffer) = row.Blobs;
  int32_t id = row.Id;
  std::memcpy(buffer + RecInfoOffset(), &id, 4);
  SetBookmarkFlag(buffer, bfCurrent);
}

void TTestDataSet::StoreRow(TRecordBuffer buffer, TRow& row) {
  // Takes only the stored slots. The row's id is not touched, so bookmarks to an edited row remain
  // valid.
  row.Data.assign(buffer, buffer + FDataSize);
  row.Blobs = BlobsOf(buffer);
}

int TTestDataSet::IndexOfId(int id) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Id == id) return static_cast<int>(i);
  // No row has this id, for example because it was deleted. Callers must check for -1 before they
  // index.
  return -1;
}

void TTestDataSet::InternalInitRecord(TRecordBuffer buffer) {
  // Zeroed flags make every stored column null. The blob strings lie outside the buffer and have
  // to be emptied separately.
  std::memset(buffer, 0, static_cast<size_t>(FDataSize));
  BlobsOf(buffer).assign(FSlots.size(), std::string());
}

void TTestDataSet::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(buffer + FDataSize, 0, static_cast<size_t>(CalcFieldsSize()));
}

// --- Cursor ---------------------------------------------------------------------------------

bool TTestDataSet::Accepted(int index) {
  // The master link is tested before the filter event, so the handler is not called for rows that
  // belong to another master.
  if (FMasterLink->Active() && !FMasterLink->Fields().empty()) {
    std::vector<TField*> details = GetFieldList(FDetailFields);
    const std::vector<TField*>& masters = FMasterLink->Fields();
    // Detail and master fields are paired by position, and the shorter list sets how many pairs
    // are compared.
    for (size_t i = 0; i < details.size() && i < masters.size(); ++i)
      if (VarCompareValue(ValueOfRow(index, details[i]), masters[i]->Value()) != vrEqual) return false;
  }
  if (Filtered() && OnFilterRecord()) {
    LoadRow(index, FFilterBuffer);
    // In this state ActiveRecBuf returns the filter buffer, so the handler reads the candidate row
    // through the ordinary fields while the active record stays untouched.
    TDataSetState saved = SetTempState(dsFilter);
    // Starts as true, so a handler that does not set it keeps the row.
    bool accept = true;
    try {
      OnFilterRecord()(this, accept);
    } catch (...) {
      // The state must be put back before the exception goes on, or later reads would still come
      // from the filter buffer.
      RestoreState(saved);
      throw;
    }
    RestoreState(saved);
    return accept;
  }
  return true;
}

// FCursor runs from -1, before the first row, to the row count, after the last. Rows that are not
// accepted are skipped in the direction of travel, and the buffer is filled only when a row is
// found.
TGetResult TTestDataSet::GetRecord(TRecordBuffer buffer, TGetMode getMode, bool) {
  int size = static_cast<int>(FRows.size());
  int index = FCursor;
  switch (getMode) {
    case gmNext:
      index = std::max(FCursor, -1) + 1;
      while (index < size && !Accepted(index)) ++index;
      if (index >= size) {
        // Parks the cursor behind the last row, so that a following gmPrior begins with the last
        // row again.
        FCursor = size;
        return grEOF;
      }
      break;
    case gmPrior:
      index = std::min(FCursor, size) - 1;
      while (index >= 0 && !Accepted(index)) --index;
      if (index < 0) {
        FCursor = -1;
        return grBOF;
      }
      break;
    case gmCurrent:
      if (index < 0) return grBOF;
      if (index >= size) return grEOF;
      // The row exists but is hidden by the filter or the master link. This is reported as an
      // error, since neither end has been reached.
      if (!Accepted(index)) return grError;
      break;
  }
  FCursor = index;
  LoadRow(index, buffer);
  // Must follow LoadRow, as the calculated values are worked out from the record just loaded.
  GetCalcFields(buffer);
  return grOK;
}

// Stands before the first row rather than on it, so the next gmNext fetches the first accepted
// row.
void TTestDataSet::InternalFirst() { FCursor = -1; }

void TTestDataSet::InternalLast() { FCursor = static_cast<int>(FRows.size()); }

void TTestDataSet::InternalGotoBookmark(const void* bookmark) {
  int32_t id;
  std::memcpy(&id, bookmark, 4);
  int index = IndexOfId(id);
  // Raised before FCursor is assigned, so a bookmark to a deleted row leaves the cursor where it
  // was.
  if (index < 0) DatabaseError(dbmsg::SRecordNotFound, this);
  FCursor = index;
}

void TTestDataSet::InternalSetToRecord(TRecordBuffer buffer) {
  // Goes by the id kept in the buffer, because the row's index may have shifted since the buffer
  // was filled.
  int32_t id = BufferId(buffer);
  InternalGotoBookmark(&id);
}

// --- Opening --------------------------------------------------------------------------------

void TTestDataSet::InternalInitFieldDefs() {
  if (FieldDefs()->Count() == 0) InitFieldDefsFromFields();
}

// The order matters. Definitions must exist before fields are created from them, Layout numbers
// the definitions before the fields are bound, and the buffers come last because their size
// depends on the steps before.
void TTestDataSet::InternalOpen() {
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  Layout();
  BindFields(true);
  FBookmarkSize = 4;
  FFilterBuffer = AllocRecordBuffer();
  FOldBuffer = AllocRecordBuffer();
  FCursor = -1;
  FOpen = true;
}

void TTestDataSet::InternalClose() {
  // FreeRecordBuffer sets the pointer to null, so the test keeps a buffer from being freed twice.
  if (FFilterBuffer) FreeRecordBuffer(FFilterBuffer);
  if (FOldBuffer) FreeRecordBuffer(FOldBuffer);
  BindFields(false);
  // Only fields made by opening are destroyed. Persistent ones stay for the next opening.
  if (DefaultFields()) DestroyFields();
  FOpen = false;
  FCursor = -1;
}

// --- Editing --------------------------------------------------------------------------------

void TTestDataSet::InternalEdit() { LogCall("InternalEdit"); }
// Inserting, like editing and cancelling, changes no stored row. The new values live in the active
// buffer until InternalPost copies them.
void TTestDataSet::InternalInsert() { LogCall("InternalInsert"); }
void TTestDataSet::InternalCancel() { LogCall("InternalCancel"); }

void TTestDataSet::InternalPost() {
  LogCall("InternalPost");
  if (FailNextPost) {
    // Reset before raising, so only one post fails and a second attempt goes through.
    FailNextPost = false;
    DatabaseError("the store refused the record", this);
  }
  // Runs before any row is changed, so an error raised by the base class leaves the stored rows as
  // they were.
  TDataSet::InternalPost();
  TRecordBuffer buffer = ActiveBuffer();
  if (State() == dsEdit) {
    // Finds the row by the id in the buffer rather than by FCursor, which other fetches may have
    // moved.
    int index = IndexOfId(BufferId(buffer));
    if (index < 0) DatabaseError(dbmsg::SRecordNotFound, this);
    StoreRow(buffer, FRows[static_cast<size_t>(index)]);
    FCursor = index;
    return;
  }
  TRow row;
  row.Id = FNextId++;
  StoreRow(buffer, row);
  int position = static_cast<int>(FRows.size());
  TBookmarkFlag flag = GetBookmarkFlag(buffer);
  if (flag == bfBOF) {
    position = 0;
  } else if (flag == bfInserted) {
    // An inserted buffer carries the id of the row it was opened at, and the new row goes before
    // that one. With ids 1, 2, 3 and the buffer holding 2, the position is 1. If that row is gone,
    // the new one goes to the end.
    int index = IndexOfId(BufferId(buffer));
    if (index >= 0) position = index;
  }
  FRows.insert(FRows.begin() + position, std::move(row));
  FCursor = position;
}

void TTestDataSet::InternalAddRecord(TRecordBuffer buffer, bool append) {
  TRow row;
  row.Id = FNextId++;
  StoreRow(buffer, row);
  // Goes to the end when appending or when the cursor stands before the first row. Otherwise the
  // new row takes the cursor's place and pushes the rows from there on back.
  int position = append || FCursor < 0 ? static_cast<int>(FRows.size()) : std::min<int>(FCursor, static_cast<int>(FRows.size()));
  FRows.insert(FRows.begin() + position, std::move(row));
  FCursor = position;
}

void TTestDataSet::InternalDelete() {
  LogCall("InternalDelete");
  // The cursor keeps its number and so now stands on the row that followed the deleted one, or
  // behind the last.
  if (FCursor >= 0 && FCursor < static_cast<int>(FRows.size())) FRows.erase(FRows.begin() + FCursor);
}

// --- Field data -----------------------------------------------------------------------------

TRecordBuffer TTestDataSet::ActiveRecBuf() {
  // Chooses the buffer that the fields read and write. Through this choice, setting a temporary
  // state is enough to point all fields at another record; null means that there is no record.
  switch (State()) {
    case dsBrowse:
    case dsBlockRead: return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue: return ActiveBuffer();
    case dsCalcFields: return CalcBuffer();
    case dsFilter: return FFilterBuffer;
    case dsOldValue: {
      if (IsEmpty()) return nullptr;
      // Edits stay in the active buffer until they are posted, so the old values are reloaded from
      // the stored row. A buffer not flagged bfCurrent has no stored row, and its old values are
      // all null.
      int index = GetBookmarkFlag(ActiveBuffer()) == bfCurrent ? IndexOfId(BufferId(ActiveBuffer())) : -1;
      if (index >= 0)
        LoadRow(index, FOldBuffer);
      else
        InternalInitRecord(FOldBuffer);
      return FOldBuffer;
    }
    default: return nullptr;
  }
}

bool TTestDataSet::GetFieldData(TField* field, void* buffer) {
  TRecordBuffer record = ActiveRecBuf();
  if (!record) return false;
  if (field->FieldNo() > 0) {
    const TSlot& slot = FSlots[static_cast<size_t>(field->FieldNo() - 1)];
    bool notNull = record[slot.Offset] != 0;
    // The buffer may be null when the caller only asks whether there is a value. Blobs copy
    // nothing here, as their content is read through CreateBlobStream.
    if (notNull && buffer && !slot.Blob) std::memcpy(buffer, record + slot.Offset + 1, static_cast<size_t>(slot.Size));
    return notNull;
  }
  // Fields without a slot live behind the stored data, again as a flag byte followed by the value.
  uint8_t* p = record + FDataSize + field->Offset();
  bool hasValue = p[0] != 0;
  if (hasValue && buffer) std::memcpy(buffer, p + 1, static_cast<size_t>(field->DataSize()));
  return hasValue;
}

void TTestDataSet::SetFieldData(TField* field, const void* buffer) {
  TRecordBuffer record = ActiveRecBuf();
  if (!record) DatabaseError(dbmsg::SNotEditing, this);
  if (field->FieldNo() > 0) {
    // While calculated fields are being worked out, only fields without a slot may be written.
    if (State() == dsCalcFields) DatabaseError(dbmsg::SNotEditing, this);
    // Validation comes before the first byte is changed, so an exception from it leaves the old
    // value in the record.
    field->Validate(buffer);
    const TSlot& slot = FSlots[static_cast<size_t>(field->FieldNo() - 1)];
    record[slot.Offset] = buffer ? 1 : 0;
    if (slot.Blob) {
      // For a blob only the null case does anything beyond the flag, since its content arrives
      // through a stream.
      if (!buffer) BlobsOf(record)[static_cast<size_t>(field->FieldNo() - 1)].clear();
    } else if (buffer) {
      std::memcpy(record + slot.Offset + 1, buffer, static_cast<size_t>(slot.Size));
    } else {
      std::memset(record + slot.Offset + 1, 0, static_cast<size_t>(slot.Size));
    }
  } else {
    uint8_t* p = record + FDataSize + field->Offset();
    p[0] = buffer ? 1 : 0;
    if (buffer) std::memcpy(p + 1, buffer, static_cast<size_t>(field->DataSize()));
  }
  // Writes made while calculating, filtering or setting a new value are not announced as changes
  // by the user of the record.
  if (State() != dsCalcFields && State() != dsFilter && State() != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

std::unique_ptr<TStream> TTestDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  TRecordBuffer record = ActiveRecBuf();
  if (mode != bmRead && State() != dsEdit && State() != dsInsert) DatabaseError(dbmsg::SNotEditing, this);
  static std::string empty;
  static uint8_t nullFlag;
  // With no record, or for a field without a slot, the caller gets a stream over a shared empty
  // string instead of null. It is opened for reading, so creating it marks nothing as changed.
  if (!record || field->FieldNo() <= 0) {
    empty.clear();
    return std::make_unique<TTestBlobStream>(this, field, &empty, &nullFlag, bmRead);
  }
  size_t slot = static_cast<size_t>(field->FieldNo() - 1);
  // The stream points straight at the buffer's string and null flag, so it must be destroyed
  // before that buffer is freed.
  return std::make_unique<TTestBlobStream>(this, field, &BlobsOf(record)[slot],
                                           record + FSlots[slot].Offset, mode);
}

// --- Searching and positions ----------------------------------------------------------------

Variant TTestDataSet::ValueOfRow(int index, TField* field) {
  // Overwrites the filter buffer, so a caller that needs its own row there must load it again
  // afterwards. Calculated fields are not worked out here.
  LoadRow(index, FFilterBuffer);
  TDataSetState saved = SetTempState(dsFilter);
  try {
    Variant v = field->Value();
    RestoreState(saved);
    return v;
  } catch (...) {
    RestoreState(saved);
    throw;
  }
}

namespace {
Variant KeyAt(const Variant& keyValues, size_t i) {
  // An array supplies one key per field, whatever its lower bound. A single value serves the first
  // field only, and any key not supplied is Null, which then matches only null columns.
  if (VarIsArray(keyValues)) {
    int low = VarArrayLowBound(keyValues, 1), high = VarArrayHighBound(keyValues, 1);
    int at = low + static_cast<int>(i);
    return at <= high ? VarArrayGet(keyValues, {at}) : Null();
  }
  return i == 0 ? keyValues : Null();
}

bool Matches(const Variant& value, const Variant& key, TLocateOptions options) {
  if (VarIsNull(key) || VarIsEmpty(key)) return VarIsNull(value);
  if (VarIsNull(value)) return false;
  // A text key compares as text even against a number, so "17" finds the integer 17.
  if (VarIsStr(key)) {
    std::string text = VarToStr(value), wanted = VarToStr(key);
    // Cuts the value to as many characters as the key has, then compares as usual. The cut goes by
    // characters: for "Київ" and the key "Ки" it keeps two letters, which are four bytes.
    if (options.Contains(loPartialKey)) text = text.substr(0, Utf8ByteIndex(text, Utf8Length(wanted)));
    return options.Contains(loCaseInsensitive) ? AnsiSameText(text, wanted) : text == wanted;
  }
  return VarCompareValue(value, key) == vrEqual;
}
} // namespace

bool TTestDataSet::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields = GetFieldList(keyFields);
  DoBeforeScroll();
  for (int index = 0; index < static_cast<int>(FRows.size()); ++index) {
    // Rows hidden by the filter or by the master link cannot be located.
    if (!Accepted(index)) continue;
    bool all = true;
    for (size_t i = 0; i < fields.size() && all; ++i)
      all = Matches(ValueOfRow(index, fields[i]), KeyAt(keyValues, i), options);
    if (!all) continue;
    FCursor = index;
    // Moving FCursor alone changes nothing that the user sees; this call refills the record
    // buffers around the new position.
    Resync({rmExact, rmCenter});
    DoAfterScroll();
    return true;
  }
  return false;
}

Variant TTestDataSet::Lookup(const std::string& keyFields, const Variant& keyValues,
                             const std::string& resultFields) {
  // Searches like Locate but leaves the cursor and the active record alone, so no scroll events
  // are fired.
  CheckActive();
  std::vector<TField*> fields = GetFieldList(keyFields);
  for (int index = 0; index < static_cast<int>(FRows.size()); ++index) {
    if (!Accepted(index)) continue;
    bool all = true;
    for (size_t i = 0; i < fields.size() && all; ++i)
      all = Matches(ValueOfRow(index, fields[i]), KeyAt(keyValues, i), {});
    if (!all) continue;
    LoadRow(index, FFilterBuffer);
    // The result may name calculated fields, which ValueOfRow does not work out while the keys are
    // compared.
    GetCalcFields(FFilterBuffer);
    TDataSetState saved = SetTempState(dsFilter);
    try {
      Variant result = FieldValues(resultFields);
      RestoreState(saved);
      return result;
    } catch (...) {
      RestoreState(saved);
      throw;
    }
  }
  return Null();
}

bool TTestDataSet::BookmarkValid(const TBookmark& bookmark) {
  if (bookmark.size() != 4) return false;
  int32_t id;
  std::memcpy(&id, bookmark.data(), 4);
  // A bookmark is valid as long as its row exists, even if a filter hides the row at present.
  return IndexOfId(id) >= 0;
}

int TTestDataSet::CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2) {
  auto position = [this](const TBookmark& b) {
    // A malformed bookmark and one to a deleted row both give -1, so they sort before every
    // existing row and compare equal to each other.
    if (b.size() != 4) return -1;
    int32_t id;
    std::memcpy(&id, b.data(), 4);
    return IndexOfId(id);
  };
  // Compares present positions, not ids, since an inserted row has a higher id than the rows
  // behind it.
  int a = position(bookmark1), b = position(bookmark2);
  return a < b ? -1 : a > b ? 1 : 0;
}

int TTestDataSet::GetRecordCount() {
  if (!Active()) return 0;
  int count = 0;
  for (int i = 0; i < static_cast<int>(FRows.size()); ++i)
    if (Accepted(i)) ++count;
  return count;
}

int TTestDataSet::GetRecNo() {
  // A record that is not yet stored has no number, so a new one reports 0, as do closed and empty
  // datasets.
  if (!Active() || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return 0;
  int index = IndexOfId(BufferId(ActiveBuffer()));
  int number = 0;
  for (int i = 0; i <= index; ++i)
    if (Accepted(i)) ++number;
  return number;
}

void TTestDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  int number = 0;
  for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
    // The number goes up only for accepted rows, because the second test is skipped for the
    // others. A value that is never reached leaves the cursor where it was.
    if (!Accepted(i) || ++number != value) continue;
    DoBeforeScroll();
    FCursor = i;
    Resync({rmExact, rmCenter});
    DoAfterScroll();
    return;
  }
}

void TTestDataSet::SetFiltered(bool value) {
  // A pending edit has to be settled before the filter changes, as the edited row may then be
  // hidden.
  if (Active()) CheckBrowseMode();
  TDataSet::SetFiltered(value);
  // Returns to the first accepted row, since the old position may no longer pass the filter.
  if (Active()) First();
}

void TTestDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) {
  if (Active()) CheckBrowseMode();
  TDataSet::SetOnFilterRecord(value);
  // While filtering is off the handler has no effect on the rows, so the position can stay.
  if (Active() && Filtered()) First();
}

void TTestDataSet::MasterChanged(TObject*) {
  // The master may move while this dataset is closed, and then there is no cursor to reset.
  if (!Active()) return;
  CheckBrowseMode();
  First();
}
