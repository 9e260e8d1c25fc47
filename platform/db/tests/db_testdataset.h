// An in-memory dataset for the framework's tests: rows kept in a vector,
// bookmarks are row ids, filtering by OnFilterRecord, a master link, and
// searching by Locate and Lookup.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/datalink.h"
#include "platform/db/dataset.h"
#include "platform/db/fielddefs.h"
#include "platform/db/field.h"

class TTestDataSet : public TDataSet {
  DECLARE_CLASS(TTestDataSet, TDataSet)
public:
  explicit TTestDataSet(TComponent* owner);
  ~TTestDataSet() override;

  // Definition helpers and rows appended while closed or open (rows added
  // while open appear after Refresh). Row values follow the definition
  // list, children of object definitions included.
  TFieldDef* AddDef(const std::string& name, TFieldType type, int size = 0, bool required = false);
  void AddRow(const std::vector<Variant>& values);
  int RowCount() const { return static_cast<int>(FRows.size()); }
  // A stored value by row and field number, bypassing the buffers.
  Variant RowValue(int row, const std::string& fieldName);

  void MakeUniDirectional(bool value) { SetUniDirectional(value); }
  void SetReadOnly(bool value) { FReadOnly = value; }

  // Master-detail: rows whose DetailFields equal the master's MasterFields.
  TDataSource* MasterSource() const { return FMasterLink->DataSource(); }
  void SetMasterSource(TDataSource* value) { FMasterLink->SetDataSource(value); }
  void SetMasterFields(const std::string& value) { FMasterLink->SetFieldNames(value); }
  void SetDetailFields(const std::string& value) { FDetailFields = value; }
  TDataSource* GetDataSource() override { return FMasterLink->DataSource(); }

  // Internal* calls and their order, when set.
  std::vector<std::string>* Log = nullptr;
  // Makes the next InternalPost fail with EDatabaseError.
  bool FailNextPost = false;

  bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) override;
  Variant Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2) override;
  bool IsSequenced() override { return true; }
  void SetRecNo(int value) override;
  void SetFiltered(bool value) override;
  void SetOnFilterRecord(const TFilterRecordEvent& value) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  bool GetFieldData(TField* field, void* buffer) override;
  using TDataSet::GetFieldData;
  void SetFieldData(TField* field, const void* buffer) override;
  using TDataSet::SetFieldData;

  // Public for tests that poke at the buffer window.
  using TDataSet::ActiveRecord;
  using TDataSet::BufferRecordCount;

protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
  int GetRecordSize() override { return FDataSize; }
  void GetBookmarkData(TRecordBuffer buffer, void* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalCancel() override;
  void InternalClose() override;
  void InternalDelete() override;
  void InternalEdit() override;
  void InternalFirst() override;
  void InternalGotoBookmark(const void* bookmark) override;
  void InternalHandleException() override {}
  void InternalInitFieldDefs() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalInsert() override;
  void InternalLast() override;
  void InternalOpen() override;
  void InternalPost() override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  bool IsCursorOpen() override { return FOpen; }
  void ClearCalcFields(TRecordBuffer buffer) override;
  bool GetCanModify() override { return !FReadOnly; }
  int GetRecNo() override;
  int GetRecordCount() override;

private:
  struct TSlot {
    int Offset = 0;
    int Size = 0;
    bool Blob = false;
  };
  struct TRow {
    int Id = 0;
    std::vector<uint8_t> Data;
    std::vector<std::string> Blobs;
  };
  friend class TTestBlobStream;

  void Layout();
  TRecordBuffer ActiveRecBuf();
  int RecInfoOffset() const { return FDataSize + CalcFieldsSize(); }
  int BufferId(TRecordBuffer buffer) const;
  int IndexOfId(int id) const;
  bool Accepted(int index);
  void LoadRow(int index, TRecordBuffer buffer);
  void StoreRow(TRecordBuffer buffer, TRow& row);
  // The value of a field of a stored row, read through the filter state.
  Variant ValueOfRow(int index, TField* field);
  std::vector<std::string>& BlobsOf(TRecordBuffer buffer);
  void LogCall(const char* name);
  void MasterChanged(TObject* sender);

  std::vector<TSlot> FSlots;
  int FDataSize = 0;
  std::vector<TRow> FRows;
  int FNextId = 1;
  int FCursor = -1;
  bool FOpen = false;
  bool FReadOnly = false;
  TRecordBuffer FFilterBuffer = nullptr;
  TRecordBuffer FOldBuffer = nullptr;
  std::map<TRecordBuffer, std::vector<std::string>> FBufferBlobs;
  std::unique_ptr<TMasterDataLink> FMasterLink;
  std::string FDetailFields;
};
