// The abstract record store: field descriptors, the layout of a record
// buffer, complex values, field values, open/close state, bookmarks and the
// record filter.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dataaccess/store/fielddesc.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/startup.h"
#include "platform/rtl/variant.h"

namespace tarnel::dataaccess {

class TBlob;
class TStringHeap;
struct TExpressionNode;

// A set of data type codes (bit n = code n); codes above 255 are in none.
using TDataTypeSet = std::bitset<256>;

// Where a record stands: the list generation it was taken in, its record
// item with the item's stamp (stores that keep items) and its record number
// (-1 for none). Datasets copy bookmarks as opaque blocks of this size.
#pragma pack(push, 1)
struct TRecBookmark {
  int32_t RefreshIteration = 0;
  void* Item = nullptr;
  int32_t Order = -1;
  uint32_t Stamp = 0;
};
#pragma pack(pop)

// Where a top-level value of a fixed size lies in a store's records, for a
// reader that takes it from there instead of asking the store each time.
struct TPlainSlot {
  enum class TKind : uint8_t {
    Bytes,  // the native value's Size bytes, copied as they lie
    Date,   // a date-time number; the native form is its day number
    Text,   // a dtString's text, read as SlotText reads it
  };
  int32_t Offset = 0;    // the value's first byte in a record
  int32_t NullByte = 0;  // the byte of its null indicator in a record,
  uint8_t NullMask = 0;  // and the bit set there while it is null
  TKind Kind = TKind::Bytes;
  uint8_t Size = 0;
};

// The update result of a record whose change was not applied yet, and the
// action an update handler returns to ask for the default processing.
constexpr TUpdateAction uaNoResult = static_cast<TUpdateAction>(5);
constexpr TUpdateAction uaDefault = static_cast<TUpdateAction>(10);

// Forms of a native date-time value (DateTimeToNative, NativeToDateTime).
constexpr int dtkMilliseconds = 0;  // 8-byte double: day number * 86,400,000 + ms of the day
constexpr int dtkDateTime = 1;      // the date-time value itself
constexpr int dtkTime = 2;          // 32-bit milliseconds of the day
constexpr int dtkDate = 3;          // 32-bit day number (day 1 = 0001-01-01)

// The record store of the data-access layer. It owns the field descriptors
// of a result and decides how a record is laid out in a flat buffer:
//
//   [values: DataSize bytes][indicators: one byte per field, 1 = null]
//
// RecordSize is kept odd so that the record items of stores that keep
// records (whose headers have an odd size) lie on even addresses, which
// keeps UTF-16 values aligned. Slots of BLOBs, variants and heap values hold
// one pointer (RefSlotSize bytes).
//
// Text sizes count characters: a dtString field holds Length characters
// (Size - 1 without a Length) whatever their UTF-8 length, and values are
// cut only at a character boundary. Its slot keeps the Size bytes the back
// end asked for, so plain text costs no more than before; a value whose
// UTF-8 form does not fit goes to the string heap, and the slot then holds
// the byte 0xFF (never the first byte of UTF-8 text) and a pointer to it.
// Such a slot is at least 1 + RefSlotSize bytes (InitFields widens smaller
// ones), and the field counts among the complex ones. The store keeps no records itself;
// descendants do, and fill them from a server or from code. It is used by
// one thread at a time.
class TData : public TObject {
  DECLARE_CLASS(TData, TObject)
public:
  TData();
  // Closes the store. Virtual calls reach no descendant from here, so a
  // descendant that keeps records closes in its own destructor.
  ~TData() override;

  // --- State -------------------------------------------------------------------
  int32_t RecordSize() const { return FRecordSize; }
  int32_t DataSize() const { return FDataSize; }
  bool Active() const { return FActive; }
  bool Prepared() const { return FPrepared; }
  bool HasComplexFields() const { return FHasComplexFields; }
  int32_t RecNoOffset() const { return FRecNoOffset; }
  TFieldDescs& Fields() { return FFields; }
  const TFieldDescs& Fields() const { return FFields; }
  TStringHeap& StringHeap() { return *FStringHeap; }

  bool CachedUpdates() const { return FCachedUpdates; }
  // Switching off cancels the logged changes; switching on hides deleted
  // records (FilterItemTypes = unmodified, modified, inserted).
  void SetCachedUpdates(bool value);

  // Descriptors are rebuilt by InitFields and cleared on close.
  bool AutoInitFields = true;
  // Fixed-length character values are read without trailing blanks.
  bool TrimFixedChar = false;
  // When false, writing an empty string stores null.
  bool EnableEmptyStrings = false;
  bool FilterCaseInsensitive = false;
  // "=" and "<>" of the filter expression compare strings whole.
  bool FilterNoPartialCompare = false;

  // The owner's notifications that the current record is to be inserted,
  // deleted or updated on the server.
  std::function<void()> OnAppend;
  std::function<void()> OnDelete;
  std::function<void()> OnUpdate;
  // Applies one logged change.
  std::function<void(TUpdateKind kind, TUpdateAction& action)> OnApplyRecord;
  // The owner's record filter; true keeps the record.
  std::function<bool(void* recData)> FilterFunc;

  // --- Life cycle --------------------------------------------------------------
  virtual void InternalPrepare() {}
  virtual void InternalUnPrepare() {}
  virtual void InternalOpen() {}
  virtual void InternalClose() {}
  virtual void InitData();
  virtual void FreeData();
  // Descendants append the descriptors of their result here.
  virtual void InternalInitFields() {}
  virtual int GetIndicatorSize();
  // Whether text read through GetFieldData gets CR LF line ends.
  virtual bool GetConvertEOL();
  virtual bool GetEOF();
  virtual bool GetBOF();
  virtual int32_t GetRecordCount();
  virtual int32_t GetRecNo();
  virtual void SetRecNo(int32_t value);
  virtual void InternalAppend(void* recBuf);
  virtual void InternalDelete();
  virtual void InternalUpdate(void* recBuf);
  virtual bool GetUpdatesPending();
  // Statuses of the records that stay visible while changes are cached.
  virtual void SetFilterItemTypes(TUpdateStatusSet value);
  TUpdateStatusSet FilterItemTypes() const { return FFilterItemTypes; }
  // Open parses the filter text; a failure leaves the store closed with
  // its records released.
  virtual void Open();
  // Ends inactive with records released even when InternalClose raises.
  virtual void Close();
  virtual void Prepare();
  virtual void UnPrepare();
  virtual void Reopen();
  // Builds the descriptors (with AutoInitFields) and the record layout.
  virtual void InitFields();

  // --- Field values (native layout, see GetFieldData) ----------------------------
  // Native values: dtString and dtExtString as zero-terminated UTF-8 (CR LF
  // line ends when GetConvertEOL), integers and floats as stored, dtDate a
  // 32-bit day number, dtTime 32-bit milliseconds, dtDateTime a double of
  // milliseconds (see dtkMilliseconds), dtBoolean 16 bits (0 / -1), dtUInt32
  // widened to 64 bits, dtBlob/dtMemo the TBlob pointer, dtVariant a
  // Variant, dtBytes Length bytes, var bytes a 16-bit length and the bytes,
  // dtWideString/dtExtWideString zero-terminated UTF-16 when read and a
  // `const std::wstring*` when written.
  virtual void GetFieldData(TFieldDesc* field, void* recBuf, void* dest);
  virtual void PutFieldData(TFieldDesc* field, void* recBuf, const void* source);
  virtual bool GetNull(int fieldNo, void* recBuf);
  // GetNull, then GetFieldData when not null, in one call, for a top-level
  // field of a scalar type (integers, floats, currency, booleans, dates and
  // times): false for null, `dest` untouched. A store whose GetNull answers
  // otherwise for such fields overrides this too, and so does a store whose
  // GetFieldData reads such fields otherwise (the record list copies them
  // from the slot itself, dates and times through DateTimeToNative).
  virtual bool ReadScalar(TFieldDesc* field, int fieldNo, void* recBuf, void* dest);
  // Where field `fieldNo` lies when reading it comes down to its null
  // indicator and its slot: ReadScalar's plain copy, a date's date-time
  // number, a dtString's text; false when it takes more (the default).
  // Valid while LayoutGeneration stays the same.
  virtual bool GetPlainSlot(int fieldNo, TPlainSlot& slot);
  virtual void SetNull(int fieldNo, void* recBuf, bool value);
  virtual Variant GetFieldAsVariant(int fieldNo, void* recBuf);
  virtual void PutFieldAsVariant(int fieldNo, void* recBuf, const Variant& value);
  virtual void DateTimeToNative(TDateTime source, void* dest, int kind);
  virtual void NativeToDateTime(TDateTime& dest, const void* source, int kind);

  virtual TDataTypeSet GetBlobFieldTypes();
  virtual TDataTypeSet GetComplexFieldTypes();

  // --- Records (descendants keep them) -----------------------------------------
  virtual void GetRecord(void* recBuf) = 0;
  virtual void GetNextRecord(void* recBuf) = 0;
  virtual void GetPriorRecord(void* recBuf) = 0;
  virtual void PutRecord(void* recBuf) = 0;
  virtual void AppendRecord(void* recBuf) = 0;
  virtual void InsertRecord(void* recBuf) = 0;
  virtual void UpdateRecord(void* recBuf) = 0;
  virtual void DeleteRecord() = 0;
  // Drops an edit: BLOB changes are cancelled, other complex values of the
  // buffer released.
  virtual void CancelRecord(void* recBuf);
  virtual void CreateComplexFields(void* recBuf, bool withBlob);
  virtual void FreeComplexFields(void* recBuf, bool withBlob);
  // Gives `dest` its own copies of the source's variants and heap values;
  // BLOBs are never copied (asking for them is an assertion failure).
  virtual void CopyComplexFields(void* source, void* dest, bool withBlob);
  virtual void AddRefComplexFields(void* recBuf);
  virtual void SetToBegin();
  virtual void SetToEnd();
  virtual void GetBookmark(TRecBookmark* bookmark);
  virtual void SetToBookmark(const TRecBookmark* bookmark);
  virtual bool BookmarkValid(const TRecBookmark* bookmark);
  // -1, 0 or 1 by record number; a missing bookmark sorts after every real one.
  virtual int CompareBookmarks(const TRecBookmark* first, const TRecBookmark* second);
  virtual TUpdateStatus GetUpdateStatus();
  // GetRecNo, GetUpdateStatus and GetBookmark of the current record in one
  // call: a dataset asks for all three on every record it reads. A store
  // that overrides any of them overrides this too.
  virtual void GetRecordInfo(int32_t& recNo, TUpdateStatus& status, TRecBookmark* bookmark);
  // GetNextRecord, then (on a record) GetRecordInfo with the bookmark made
  // at `bookmark`, in one call: the step of a dataset's scan. grBOF or
  // grEOF as GetBOF and GetEOF then answer, with nothing else told.
  virtual TGetResult GetNextRecordInfo(void* recBuf, int32_t& recNo, TUpdateStatus& status, void* bookmark);
  virtual TUpdateAction GetUpdateResult();
  virtual void SetCacheRecBuf(void* newBuf, void* oldBuf) {}
  virtual void ApplyUpdates() {}
  virtual void CommitUpdates() {}
  virtual void CancelUpdates() {}
  virtual void RestoreUpdates() {}
  virtual void RevertRecord() {}
  virtual void DoApplyRecord(TUpdateKind kind, TUpdateAction& action);
  virtual void GetOldRecord(void* recBuf) {}
  virtual bool FilterUpdated() { return false; }

  // --- Descriptors and buffers -------------------------------------------------
  uint16_t GetFieldCount() const { return static_cast<uint16_t>(FFields.Count()); }
  TFieldDesc* FindField(std::string_view name) const { return FFields.FindField(name); }
  TFieldDesc* FieldByName(std::string_view name) const { return FFields.FieldByName(name); }
  void ClearFields() {
    FFields.Clear();
    LayoutChanged();
  }
  // Changes whenever the descriptors or the record layout may have changed
  // (InitFields, ClearFields): whoever chose how to read a field for one
  // layout sees that it no longer holds. Never 0.
  uint32_t LayoutGeneration() const { return FLayoutGeneration; }
  // The counter itself, for a reader that checks it on every read.
  const uint32_t* LayoutGenerationCounter() const { return &FLayoutGeneration; }
  // An uninitialised buffer of RecordSize bytes.
  void* AllocRecBuf();
  void FreeRecBuf(void* recBuf);
  // Every top-level field null (complex slots zeroed first when there are
  // any); child fields are null while their object is absent.
  void InitRecord(void* recBuf);
  // Gives the current record its own copies of the complex values of a
  // buffer about to be edited.
  void EditRecord(void* recBuf);
  // Stores an edited buffer into the current record, commits its BLOBs and
  // releases the old record's other complex values.
  void PostRecord(void* recBuf);
  // Drops the backups the BLOBs of a stored buffer kept while it was
  // edited: their values are the record's own now, and a later Cancel must
  // come back to them, not to what they were before this edit.
  void CommitBlobs(void* recBuf);
  bool HasFieldsOfTypes(const TDataTypeSet& types) const;
  bool HasBlobFields();
  // Appends child descriptors for the attributes of an object, array or
  // table type (at most 100 elements of an array).
  void InitObjectFields(TObjectType* objectType, TFieldDesc* parent);

  // --- Field access by number ----------------------------------------------------
  // Reads field `fieldNo` (1-based). A null BLOB field still delivers its
  // TBlob; `dest` may be nullptr to learn only the null state.
  void GetField(int fieldNo, void* recBuf, bool& isNull, void* dest);
  // No source sets null.
  void PutField(int fieldNo, void* recBuf, const void* source);
  void GetChildField(TFieldDesc* field, void* recBuf, bool& isNull, void* dest);
  void PutChildField(TFieldDesc* field, void* recBuf, const void* source);
  // Raises "Field is not BLOB." for another type.
  TBlob* GetBlob(int fieldNo, void* recBuf);
  // A Unicode BLOB is presented as UTF-8: sizes, positions and counts are
  // bytes of its UTF-8 form. Count 0 reads to the end.
  uint32_t ReadBlob(int fieldNo, void* recBuf, bool fromOldValue, void* dest, uint32_t count,
                    uint32_t position);
  void WriteBlob(int fieldNo, void* recBuf, const void* source, uint32_t count, uint32_t position);
  void TruncateBlob(int fieldNo, void* recBuf, uint32_t size);
  uint32_t GetBlobSize(int fieldNo, void* recBuf, bool fromOldValue);

  // --- Filter --------------------------------------------------------------------
  const std::string& FilterText() const { return FFilterText; }
  // An active store parses at once; a failing parse raises and keeps the
  // previous text and expression.
  void SetFilterText(const std::string& text);
  bool HasFilter() const { return static_cast<bool>(FilterFunc) || FFilterExpression; }
  TExpressionNode* FilterExpression() const { return FFilterExpression; }
  // Replaces the expression; raises "Illegal filter expression." on syntax
  // errors and "Field <name> not found." for unknown names.
  void ParseFilter(const std::string& text);
  void FreeFilter();
  // The node's truth value for the record in FilterRecBuf.
  bool Evaluate(TExpressionNode* node);
  // The record the filter expression is evaluated against.
  void* FilterRecBuf = nullptr;

protected:
  // The slot of a field in a record buffer.
  char* Slot(const TFieldDesc* field, void* recBuf) const {
    return static_cast<char*>(recBuf) + field->Offset;
  }
  // The null marks of a new record, whose complex slots are empty: every
  // top-level field null, field by field through SetNull.
  virtual void MarkTopLevelFieldsNull(void* recBuf);

public:
  // The text of a top-level dtString field, read where it lies (in the
  // slot or in the string heap); valid while the record is unchanged.
  static std::string_view SlotText(const TFieldDesc* field, const void* recBuf);
  // The same as a pointer and a length: a caller that keeps the view in
  // memory then stores its halves itself, where copying a returned view
  // would read back in one wide piece what was just stored in two, a
  // stall paid on every record of a scan.
  static const char* SlotText(const TFieldDesc* field, const void* recBuf, size_t& length);
  // The most characters a dtString field holds.
  static size_t CharLimit(const TFieldDesc* field) {
    return field->Length ? field->Length : field->Size > 0 ? field->Size - 1u : 0u;
  }

protected:
  void MakeNamesUnique();
  // A BLOB field set null drops its value.
  void ClearBlobOnNull(TFieldDesc* field, void* recBuf);
  Variant FieldValueForFilter(TExpressionNode* node);

  int32_t FRecordSize = 0;
  bool FCachedUpdates = false;
  TUpdateStatusSet FFilterItemTypes;
  int32_t FRecNoOffset = 0;
  int32_t FRecordCount = 0;
  bool FBOF = true;
  bool FEOF = true;
  int32_t FDataSize = 0;
  bool FHasComplexFields = false;
  bool FActive = false;
  bool FPrepared = false;
  void* FNewCacheRecBuf = nullptr;
  void* FOldCacheRecBuf = nullptr;

private:
  void StoreVariant(TFieldDesc* field, char* slot, const Variant& value);
  // Writes a dtString slot: the text cut to CharLimit characters, inline
  // when it fits, else spilled to the heap. The old spilled value goes.
  void StoreText(const TFieldDesc* field, char* slot, std::string_view text);
  std::string AttributePath(const TFieldDesc* field) const;
  // Evaluate for a chain of one kind of AND or OR node.
  bool EvaluateChain(TExpressionNode* node);

  std::string FFilterText;
  TExpressionNode* FFilterExpression = nullptr;
  TExpressionNode* FFilterNodes = nullptr;  // every node, chained for freeing
  TFieldDescs FFields;
  void LayoutChanged() {
    if (++FLayoutGeneration == 0) FLayoutGeneration = 1;
  }

  std::unique_ptr<TStringHeap> FStringHeap;
  uint32_t FLayoutGeneration = 1;
};

// Hooks around long operations (connecting, opening, fetching, executing)
// and for the application's name. Unassigned hooks do nothing; the
// layer's start-up step clears them.
extern void (*StartWaitProc)();
extern void (*StopWaitProc)();
extern std::string (*GetAppNameProc)();
void StartWait();
void StopWait();
// The hook's name, or "" without one.
std::string GetAppName();

// The layer's start-up step.
const TModuleStep& DataAccessModule();

}  // namespace tarnel::dataaccess
