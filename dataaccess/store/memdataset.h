// The memory dataset: the platform's dataset contract over a record store,
// with its BLOB stream, cached updates, locating, lookup and filtering.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataaccess/store/data.h"
#include "platform/classes/streams.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"

class TFieldDef;

namespace tarnel::dataaccess {

class TMemData;

using TUpdateErrorEvent =
    TEventHandler<void(TDataSet* DataSet, EDatabaseError& E, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TUpdateRecordEvent = TEventHandler<void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;

// Locate options of the store-side search, as bits.
constexpr int lxCaseInsensitive = 1;
constexpr int lxPartialKey = 2;
constexpr int lxNearest = 4;
constexpr int lxNext = 8;
constexpr int lxUp = 16;

// A dataset whose records live in a record store (a TMemData, or a record
// set a back end fills). It owns the store. Each record buffer holds
//
//   [store record: RecordSize][calculated fields][record info: 8][bookmark]
//
// where the record info is the record number (32 bits), the update status,
// the bookmark flag, the reference flag (the buffer holds references of
// its own to the record's complex values) and one spare byte.
class TMemDataSet : public TDataSet {
  DECLARE_CLASS(TMemDataSet, TDataSet)
public:
  explicit TMemDataSet(TComponent* owner);
  ~TMemDataSet() override;

  TData* Data() const { return FData; }

  // Changes are logged and applied later; may change only while closed.
  bool CachedUpdates() const { return FCachedUpdates; }
  void SetCachedUpdates(bool value);
  // Changes stay in memory: the write operations are not called.
  bool LocalUpdate() const { return FLocalUpdate; }
  void SetLocalUpdate(bool value) { FLocalUpdate = value; }
  // Descriptors' required flags become the definitions' required flags.
  bool LocalConstraints() const { return FLocalConstraints; }
  void SetLocalConstraints(bool value) { FLocalConstraints = value; }
  // Integer and float fields get ranges from the descriptors' precision.
  bool NumberRange() const { return FNumberRange; }
  void SetNumberRange(bool value) { FNumberRange = value; }
  // Buffers filled from the store take their own references to the
  // record's complex values.
  bool RefCounting() const { return FRefCounting; }
  void SetRefCounting(bool value) { FRefCounting = value; }

  TUpdateErrorEvent OnUpdateError;
  TUpdateRecordEvent OnUpdateRecord;

  // Cached updates of the store, applied with this dataset's events: the
  // handlers read the record being applied through the fields (its old
  // version through OldValue). The position and the buffers follow.
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();
  void RestoreUpdates();
  void RevertRecord();
  bool UpdatesPending();
  TUpdateStatus UpdateStatus() override;

  // The platform type of a data type code; "Unknown data type." (an
  // assertion) for codes without one.
  virtual TFieldType GetFieldType(uint16_t dataType);
  TFieldType GetFieldType(const TFieldDesc* desc) { return GetFieldType(desc->DataType); }

  // --- Dataset contract ------------------------------------------------------------
  bool IsSequenced() override { return true; }
  void SetRecNo(int value) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2) override;
  bool GetFieldData(TField* field, void* buffer) override;
  bool GetFieldData(int fieldNo, void* buffer) override;
  bool GetFieldData(TField* field, void* buffer, bool nativeFormat) override;
  TTextInPlace GetFieldTextInPlace(TField* field, std::string_view& text) override;
  void SetFieldData(TField* field, const void* buffer) override;
  void SetFieldData(TField* field, const void* buffer, bool nativeFormat) override;
  // Texts are kept as UTF-8 and read out unchanged; GetFieldTextInPlace
  // relies on that, so descendants cannot change it.
  int Translate(const char* source, char* dest, bool toOem) final;
  void SetBlockReadSize(int value) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  void CloseBlob(TField* field) override {}
  void Cancel() override;

  // --- Searching and filtering ---------------------------------------------------------
  bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) override;
  Variant Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) override;
  void SetFiltered(bool value) override;
  void SetFilterText(const std::string& value) override;
  void SetFilterOptions(TFilterOptions value) override;
  void SetOnFilterRecord(const TFilterRecordEvent& value) override;
  // Searches the store from its start (or on from the current record with
  // lxNext / lxUp) for the first record matching the keys; `options` are
  // the lx bits. With keepPosition the store returns where it was.
  bool LocateRecord(const std::string& keyFields, const Variant& keyValues, int options, bool keepPosition);

  // The buffer field access reads in the current state; nullptr for none.
  // Browsing, the common case of every field read, is answered here.
  TRecordBuffer GetActiveRecBuf() {
    if (State() == dsBrowse && !FCacheApplying) return IsEmpty() ? nullptr : ActiveBuffer();
    return GetStateRecBuf();
  }

protected:
  virtual void CreateData();
  virtual void SetData(TData* value);
  virtual void CreateFieldDefs();
  virtual void SetNumberRange(TFieldDef* fieldDef);
  virtual void DoPerformPost();
  virtual bool PerformInsert() { return false; }
  virtual bool PerformDelete() { return false; }
  virtual bool PerformUpdate() { return false; }
  // Turns a key value into a key buffer of the field's form (empty for
  // Null and Unassigned); `keyType` receives the form.
  virtual std::vector<char> PrepareLocateValue(const Variant& value, TFieldDesc* desc, uint16_t& keyType);
  virtual bool MatchLocateValue(const void* key, uint16_t keyType, int options, void* recBuf, TFieldDesc* desc);
  virtual void Prepare();
  virtual void UnPrepare();

  void DoPerformAppend();
  void DoPerformDelete();
  void DoPerformUpdate();
  // The store's apply callback: the events, else the write operations.
  void ApplyRecord(TUpdateKind kind, TUpdateAction& action);
  // The store's filter callback: OnFilterRecord in the filter state.
  bool FilterRecord(void* recData);

  void AssignTo(TPersistent* dest) override;
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
  int GetRecordSize() override;
  void GetBookmarkData(TRecordBuffer buffer, void* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override;
  TBookmarkStr GetBookmarkStr() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalCancel() override;
  void InternalClose() override;
  void InternalDelete() override;
  void InternalEdit() override;
  void InternalFirst() override;
  void InternalGotoBookmark(const void* bookmark) override;
  void InternalHandleException() override;
  void InternalInitFieldDefs() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalInsert() override;
  void InternalLast() override;
  void InternalOpen() override;
  void InternalPost() override;
  void InternalRefresh() override;
  // The fields whose values name a record across a refresh, ';'-separated;
  // empty: every plain field.
  virtual std::string RecordIdentityFields() { return {}; }
  std::vector<std::pair<int, Variant>> CurrentRecordIdentity();
  void InternalSetToRecord(TRecordBuffer buffer) override;
  bool IsCursorOpen() override;
  void OpenCursor(bool infoQuery) override;
  void CloseCursor() override;
  void InitRecord(TRecordBuffer buffer) override;
  void ClearCalcFields(TRecordBuffer buffer) override;
  int GetRecNo() override;
  int GetRecordCount() override;
  bool FindRecord(bool restart, bool goForward) override;
  void DoOnNewRecord() override;

  // GetActiveRecBuf for every state.
  TRecordBuffer GetStateRecBuf();
  // Record info of a buffer.
  int32_t RecInfoRecNo(TRecordBuffer buffer) const;
  // Drops the references a buffer holds of its own.
  void FreeRefs(TRecordBuffer buffer);
  // Gives a buffer references of its own to the complex values it shows.
  void TakeRefs(TRecordBuffer buffer);
  void ActivateFilters();
  void DeactivateFilters();
  // Counts and numbers again under the filter the records the store read
  // while it had none (its filter goes with each close).
  void RefilterReadRecords();
  void ApplyFilter(const std::string& text, TFilterOptions options);
  // Renumbers under the filter now in force and goes to the first record;
  // when a record cannot be evaluated, `restore` puts the previous filter
  // back, the position is kept and the failure raised.
  void RefilterOrRestore(const std::function<void()>& restore);
  // Reads a text field into `dest` of the field's size, cutting a longer
  // stored value rather than writing past the field's buffer.
  bool ReadText(TField* field, TRecordBuffer recBuf, void* dest);
  // ReadText of a text that cannot be copied as it lies, or that does not
  // fit the field's buffer.
  [[gnu::noinline]] bool ReadTextOtherwise(TField* field, TFieldDesc* desc, TRecordBuffer recBuf, void* dest);
  // The parts of GetFieldData off its short way: a date, time or date-time
  // converted from the store's native form, and every other read.
  [[gnu::noinline]] bool ReadDateTime(TField* field, TFieldDesc* desc, TRecordBuffer recBuf, void* buffer);
  [[gnu::noinline]] bool GetFieldDataOtherwise(TField* field, void* buffer, bool nativeFormat);
  // GetFieldData past its shortest way: every read a reader serves, in
  // every state.
  [[gnu::noinline]] bool ReadByReader(TField* field, void* buffer, bool nativeFormat);
  // GetFieldData of a field without a reader, or a value its reader
  // leaves to the long way.
  [[gnu::noinline]] bool ReadOtherwise(TField* field, void* buffer, bool nativeFormat);
  // Bytes a text of `bytes` takes once line ends may be doubled.
  size_t GetConvertEOLSize(size_t bytes);
  void BindFields(bool binding) override;

  // How a data field is read on the short way, chosen once for the
  // store's layout and the fields' binding instead of on every read.
  struct TFieldReader {
    const TField* Field = nullptr;  // the field it was chosen for
    TFieldDesc* Desc = nullptr;
    TPlainSlot Slot;
    uint32_t DataSize = 0;  // the field's, fixed while it is bound
  };
  // Copies a number, or a date that is a whole day, from its slot as the
  // reader says; false leaves the value to the long way.
  static bool CopyPlainScalar(const TFieldReader& reader, const uint8_t* slot, void* buffer, bool nativeFormat);
  // A text of a plain slot by its reader (which names the field), unless
  // it must be trimmed, converted or cut. Three arguments, so that
  // GetFieldData can end in a jump here and set up no frame of its own.
  [[gnu::noinline]] bool ReadPlainText(const TFieldReader& reader, TRecordBuffer recBuf, void* buffer);
  // The reader of a data field with a plain slot; nullptr otherwise.
  const TFieldReader* ReaderOf(const TField* field);
  [[gnu::noinline]] void ChooseReaders();

  TRecordBuffer FOldValueBuffer = nullptr;
  TRecordBuffer FFilterBuffer = nullptr;
  bool FCachedUpdates = false;
  bool FLocalUpdate = false;
  bool FInserting = false;  // the active buffer holds complex values of a new record
  bool FEditing = false;    // the active buffer holds the values of an edited record
  TData* FData = nullptr;
  TMemData* FList = nullptr;  // FData when it is a record list, for its inline step
  int FBookmarkOffset = 0;
  int FRecInfoOffset = 0;
  int FRecBufSize = 0;
  bool FCacheApplying = false;
  bool FInsertAsUpdate = false;
  TRecordBuffer FNewCacheRecBuf = nullptr;
  TRecordBuffer FOldCacheRecBuf = nullptr;
  bool FLocalConstraints = true;
  bool FNumberRange = false;
  bool FRefCounting = false;
  // By field number; 0: to be chosen (a store's layout generation never is).
  std::vector<TFieldReader> FReaders;
  uint32_t FReadersLayout = 0;
  // The function `ds` runs for GetFieldData(field, buffer, nativeFormat);
  // this class's own, taken while the object was only a TMemDataSet.
  static const void* GetFieldDataFunction(TDataSet* ds);
  const void* FOwnGetFieldData = nullptr;

  // What the record buffers and the fields' binding were made for when
  // the dataset opened: every descriptor's place and form, and the size.
  struct TLayoutColumn {
    std::string Name;
    uint16_t DataType, Size, Length, Scale;
    int32_t Offset;
    bool Child, Fixed;
    bool operator==(const TLayoutColumn&) const = default;
  };
  static std::vector<TLayoutColumn> LayoutOf(const TData& data);
  std::vector<TLayoutColumn> FOpenLayout;
  // The columns the field definitions were last made from here.
  std::vector<TLayoutColumn> FDefsLayout;
  int32_t FOpenRecordSize = 0;
  uint32_t FOpenLayoutGeneration = 0;

private:
  friend class TBlobStream;
  void FreeCacheBuffers();
};

// A stream over one BLOB field of the buffer the dataset's state reads.
class TBlobStream : public TStream {
  DECLARE_CLASS(TBlobStream, TStream)
public:
  TBlobStream(TField* field, TBlobStreamMode mode);
  ~TBlobStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;
  // Cuts the value at the position.
  void Truncate();

private:
  TField* FField;
  TMemDataSet* FDataSet;
  TRecordBuffer FBuffer;
  TBlobStreamMode FMode;
  int FFieldNo;
  bool FOpened = false;
  bool FModified = false;
  int64_t FPosition = 0;
};

}  // namespace tarnel::dataaccess
