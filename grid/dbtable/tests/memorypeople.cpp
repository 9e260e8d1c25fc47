// The people of the dataset-bound view's scenarios, and their notes, in
// memory datasets.
#include "grid/dbtable/tests/memorypeople.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dataaccess/store/data.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "grid/dbtable/tests/memorycolumns.h"
#include "platform/rtl/datetime.h"

using namespace tarnel::dataaccess;

namespace {

// Keeps people, notes and cities as rows of text that a loader turns into typed records when its
// dataset opens. TMemoryPeople builds the rows and their column descriptions and wraps each loader
// in a TRowsDataSet, which it owns and returns closed. The Stored calls and Write bypass the
// dataset and walk the loader's items directly, so they see what was really posted. A reopening
// goes the other way: the items become text rows again and are loaded anew.
constexpr int kTextLength = 20;
constexpr TMemoryColumn kInteger(const char* name) { return {name, dtInt32, 4, 0}; }
// Size counts bytes and Length characters: four bytes a character and a terminating zero, so 20
// characters take 81 bytes.
constexpr TMemoryColumn kText(const char* name, int length = kTextLength) {
  return {name, dtString, static_cast<uint16_t>(length * 4 + 1), static_cast<uint16_t>(length)};
}
constexpr TMemoryColumn kDate(const char* name) { return {name, dtDate, 8, 0}; }

// A row as text, a field a column: integers and dates' day numbers in
// decimal.
using TRow = std::vector<std::string>;

// Describes its columns and fills the record list when the dataset opens,
// as a back end's record set fetches rows.
class TRowsLoader : public TMemData {
public:
  // Stored reads the first `storedColumns` columns (all when 0).
  TRowsLoader(std::vector<TMemoryColumn> columns, std::vector<TRow> rows, size_t storedColumns = 0)
      : FColumns(std::move(columns)), FRows(std::move(rows)),
        FStoredColumns(storedColumns ? storedColumns : FColumns.size()) {}
  // Closes here because the base destructor can no longer reach this class's overrides.
  ~TRowsLoader() override { Close(); }
  void InternalInitFields() override { DescribeColumns(Fields(), FColumns); }
  void InternalOpen() override {
    InitFields();
    void* buf = AllocRecBuf();
    for (const TRow& row : FRows) {
      // One buffer serves all rows, so it is reset for each; a field skipped below must not keep
      // the previous row's value.
      InitRecord(buf);
      for (size_t c = 0; c < FColumns.size(); ++c) {
        // Fields are numbered from 1, the row's texts from 0.
        const int no = static_cast<int>(c + 1);
        // An empty text leaves the field NULL.
        if (row[c].empty() && FColumns[c].Type != dtString) continue;
        if (FColumns[c].Type == dtDate) {
          PutFieldAsVariant(no, buf, VarFromDateTime(std::stoi(row[c])));
        } else if (FColumns[c].Type == dtInt32) {
          const int32_t value = std::stoi(row[c]);
          PutField(no, buf, &value);
        } else {
          // An empty string is written too. Only empty integers and dates are skipped above, where
          // std::stoi would throw on them.
          PutField(no, buf, row[c].c_str());
        }
      }
      BlockMan().PutRecord(AppendItem(), buf);
      ++FRecordCount;
    }
    FreeRecBuf(buf);
  }
  // The rows in the store, "A:B:..." ordered by their integer fields.
  std::vector<std::string> Stored() {
    // The integer fields are kept beside the text as sort keys, because text order would put "10"
    // before "2". Equal keys fall back to the text.
    std::vector<std::pair<std::vector<int>, std::string>> rows;
    std::vector<char> buf(static_cast<size_t>(RecordSize()));
    for (PItemHeader item = FirstItem(); item; item = BlockMan().Next(item)) {
      // Items the store says to omit are passed over here and in the other walks, so they count
      // neither as stored rows nor as rows to reload.
      if (OmitRecord(item)) continue;
      BlockMan().GetRecord(item, buf.data());
      std::vector<int> keys;
      std::string text;
      // Stops after the stored columns: people made by MakePeople read as "1:Ann" here, though
      // their records have further fields.
      for (size_t c = 0; c < FStoredColumns; ++c) {
        Variant value = GetFieldAsVariant(static_cast<int>(c + 1), buf.data());
        if (FColumns[c].Type == dtInt32) keys.push_back(value.AsInteger());
        text += (c ? ":" : "") + VarToStr(value);
      }
      rows.emplace_back(std::move(keys), std::move(text));
    }
    // Inserted records lie where they were inserted.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> texts;
    for (auto& row : rows) texts.push_back(std::move(row.second));
    return texts;
  }

  // Every row in the store by its first column, "A:B:...", a NULL empty
  // and a date as YYYY-MM-DD.
  std::vector<std::string> StoredAll() {
    std::vector<std::pair<int, std::string>> rows;
    std::vector<char> buf(static_cast<size_t>(RecordSize()));
    for (PItemHeader item = FirstItem(); item; item = BlockMan().Next(item)) {
      if (OmitRecord(item)) continue;
      BlockMan().GetRecord(item, buf.data());
      std::string text;
      for (size_t c = 0; c < FColumns.size(); ++c) {
        Variant value = GetFieldAsVariant(static_cast<int>(c + 1), buf.data());
        // NULL is tested first, so that a missing date becomes an empty text and is never
        // formatted as a day.
        std::string field = VarIsNull(value)                ? std::string()
                            : FColumns[c].Type == dtDate ? FormatDateTime("yyyy-mm-dd", value.AsDateTime())
                                                         : VarToStr(value);
        text += (c ? ":" : "") + field;
      }
      rows.emplace_back(GetFieldAsVariant(1, buf.data()).AsInteger(), std::move(text));
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> texts;
    for (auto& row : rows) texts.push_back(std::move(row.second));
    return texts;
  }

  // A refresh reads the rows as the store holds them now: the store stands
  // for where the people live.
  void Reopen() override {
    // The rows are collected before the base class reopens, since InternalOpen loads from FRows
    // and would otherwise bring back the rows of the previous opening. They keep the store's
    // order, not ID order.
    std::vector<TRow> rows;
    std::vector<char> buf(static_cast<size_t>(RecordSize()));
    for (PItemHeader item = FirstItem(); item; item = BlockMan().Next(item)) {
      if (OmitRecord(item)) continue;
      BlockMan().GetRecord(item, buf.data());
      TRow row;
      for (size_t c = 0; c < FColumns.size(); ++c) {
        Variant value = GetFieldAsVariant(static_cast<int>(c + 1), buf.data());
        // Each value takes the form InternalOpen parses: a NULL integer or date becomes an empty
        // text, and a date its day number, so 2000-01-01 goes round as "36526".
        row.push_back(VarIsNull(value)                ? std::string()
                      : FColumns[c].Type == dtDate ? std::to_string(static_cast<int>(value.AsDateTime()))
                                                   : VarToStr(value));
      }
      rows.push_back(std::move(row));
    }
    FRows = std::move(rows);
    TMemData::Reopen();
  }
  // Writes `text` into column `column` of the stored row whose first
  // column is `key`, behind the dataset's back.
  void Write(int key, int column, const std::string& text) {
    std::vector<char> buf(static_cast<size_t>(RecordSize()));
    for (PItemHeader item = FirstItem(); item; item = BlockMan().Next(item)) {
      if (OmitRecord(item)) continue;
      BlockMan().GetRecord(item, buf.data());
      if (GetFieldAsVariant(1, buf.data()).AsInteger() != key) continue;
      // `column` counts from 0, so WriteElsewhere's 1 becomes field 2, NAME. The text's bytes go
      // in without conversion, which suits string columns only.
      PutField(column + 1, buf.data(), text.c_str());
      // Put back into the same item, so the row keeps its place in the list.
      BlockMan().PutRecord(item, buf.data());
      return;
    }
    throw std::out_of_range("no stored row " + std::to_string(key));
  }

private:
  std::vector<TMemoryColumn> FColumns;
  std::vector<TRow> FRows;
  // Limits Stored alone; StoredAll and Reopen go through every column.
  size_t FStoredColumns;
};

// The dataset over a loader's records.
class TRowsDataSet : public TMemDataSet {
public:
  // The loader is kept a second time under its own type, to reach Stored and Write without a cast.
  explicit TRowsDataSet(TRowsLoader* loader) : TMemDataSet(nullptr), FLoader(loader) { SetData(loader); }
  ~TRowsDataSet() override { Close(); }
  TRowsLoader* Loader() const { return FLoader; }
  void RefreshRecord() {
    // The cursor is moved to the active record first, because gmCurrent reads wherever the cursor
    // stands. The event comes last, when the buffer already holds the new values.
    UpdateCursorPos();
    if (GetRecord(ActiveBuffer(), gmCurrent, false) != grOK) throw std::logic_error("no current record to read again");
    DataEvent(deRecordChange, 0);
  }

private:
  TRowsLoader* FLoader;  // owned by the dataset
};

class TMemoryPeople : public TPeopleTable {
public:
  // Replaces the people's dataset, so a pointer returned by an earlier call is no longer valid.
  // The notes go with it.
  TDataSet* Make(const std::vector<std::string>& names) override {
    std::vector<TRow> rows;
    for (size_t i = 0; i < names.size(); ++i) rows.push_back({std::to_string(i + 1), names[i]});
    FNotes.reset();
    FPeople = std::make_unique<TRowsDataSet>(new TRowsLoader({kInteger("ID"), kText("NAME")}, std::move(rows)));
    return FPeople.get();
  }
  // A row must have one text for each column, in the same order, because InternalOpen indexes both
  // alike; `withAge` therefore adds AGE to the rows and to the columns. Person 1, Ann, with age
  // -1, no birth date or memo and city 2 becomes "1", "Ann", "", "", "", "2".
  TDataSet* MakePeople(const std::vector<TPerson>& people, bool withAge) override {
    std::vector<TRow> rows;
    for (const TPerson& p : people) {
      rows.push_back({std::to_string(p.Id), p.Name});
      if (withAge) rows.back().push_back(p.Age < 0 ? std::string() : std::to_string(p.Age));
      for (std::string field : {p.Birth ? std::to_string(p.Birth) : std::string(), p.Memo,
                                p.CityId ? std::to_string(p.CityId) : std::string()})
        rows.back().push_back(std::move(field));
    }
    std::vector<TMemoryColumn> columns = {kInteger("ID"), kText("NAME")};
    if (withAge) columns.push_back(kInteger("AGE"));
    for (const TMemoryColumn& c : {kDate("BIRTH"), kText("MEMO", kMemoLength), kInteger("CITY_ID")})
      columns.push_back(c);
    FNotes.reset();
    FCities.reset();
    // The final 2 makes Stored give "ID:NAME" as it does after Make, while StoredPeople reads all
    // columns.
    FPeople = std::make_unique<TRowsDataSet>(new TRowsLoader(std::move(columns), std::move(rows), 2));
    return FPeople.get();
  }
  std::vector<std::string> StoredPeople() override { return FPeople->Loader()->StoredAll(); }
  TDataSet* MakeCities() override {
    std::vector<TRow> rows;
    // IDs start at 1, which leaves a CityId of 0 free to mean none.
    for (size_t i = 0; i < Cities().size(); ++i) rows.push_back({std::to_string(i + 1), Cities()[i]});
    FCities = std::make_unique<TRowsDataSet>(new TRowsLoader({kInteger("ID"), kText("NAME")}, std::move(rows)));
    return FCities.get();
  }
  std::vector<std::string> Stored() override { return FPeople->Loader()->Stored(); }
  void WriteElsewhere(int id, const std::string& name) override { FPeople->Loader()->Write(id, 1, name); }
  void RefreshRecord() override { FPeople->RefreshRecord(); }
  TDataSet* MakeNotes(std::vector<TNote> notes) override {
    // Sorted before loading because the loader appends rows in the order given and the dataset
    // must be ordered by person, then note: (2, 1), (1, 5), (1, 3) load as (1, 3), (1, 5), (2, 1).
    std::sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) {
      return std::make_pair(a.PersonId, a.Id) < std::make_pair(b.PersonId, b.Id);
    });
    std::vector<TRow> rows;
    for (const TNote& n : notes) rows.push_back({std::to_string(n.PersonId), std::to_string(n.Id), n.Text});
    FNotes = std::make_unique<TRowsDataSet>(
        new TRowsLoader({kInteger("PERSON_ID"), kInteger("ID"), kText("TEXT")}, std::move(rows)));
    return FNotes.get();
  }
  // Both integer columns act as sort keys, PERSON_ID first. MakeNotes must have been called since
  // the last Make or MakePeople, which drop the notes.
  std::vector<std::string> StoredNotes() override { return FNotes->Loader()->Stored(); }

private:
  std::unique_ptr<TRowsDataSet> FPeople;
  std::unique_ptr<TRowsDataSet> FNotes;
  std::unique_ptr<TRowsDataSet> FCities;
};

} // namespace

std::unique_ptr<TPeopleTable> MakeMemoryPeople() { return std::make_unique<TMemoryPeople>(); }
