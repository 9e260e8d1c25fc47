// The record set's own algorithms: describing before or after the
// execute, unpreparing after a failed open, fetching on demand past
// hidden records, and walking a scrollable result in both directions.
#include <gtest/gtest.h>

#include "dataaccess/backend/backend.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/backend/recordset.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::dataaccess;

namespace {

// A command that only counts what it is asked to do.
class TCountingCommand : public TCRCommand {
public:
  void Prepare() override {
    ++Prepares;
    FPrepared = true;
  }
  void UnPrepare() override {
    ++UnPrepares;
    FPrepared = false;
  }
  bool GetPrepared() override { return FPrepared; }
  void Execute(int) override {
    ++Executes;
    if (FailExecute) throw EDAError(kErrInjected, "execute failed");
  }
  int GetCursorState() override { return 0; }
  void SetCursorState(int) override {}
  int Prepares = 0, UnPrepares = 0, Executes = 0;
  bool FailExecute = false;

private:
  bool FPrepared = false;
};

// Rows 1..Rows of one integer column, fetched Block at a time. A
// scrollable one keeps one block in memory and fetches in both directions.
class TScriptedRecordSet : public TCRRecordSet {
public:
  explicit TScriptedRecordSet(bool describedWhenPrepared, bool scrollable = false)
      : FDescribed(describedWhenPrepared), FScrollable(scrollable) {
    CreateCommand();
  }
  ~TScriptedRecordSet() override {
    try {
      Close();
    } catch (...) {
      ApplicationHandleException(this);
    }
  }
  void CreateCommand() override { SetCommand(new TCountingCommand); }
  TCountingCommand& Command() { return *static_cast<TCountingCommand*>(FCommand); }
  void InternalPrepare() override {
    TCRRecordSet::InternalPrepare();
    FCommandType = FDescribed ? ckQuery : ckExecuted;
  }
  void InternalInitFields() override {
    ++Describes;
    auto* desc = new TFieldDesc;
    desc->Name = desc->ActualName = "N";
    desc->DataType = dtInt32;
    desc->Size = 4;
    desc->FieldNo = 1;
    Fields().Add(desc);
  }
  bool CanFetchBack() override { return FScrollable; }
  bool Fetch(bool backwards) override {
    int first, last;
    if (FHigh == 0) {
      // A scrollable result opens on its last block, as after a jump to the end.
      first = FScrollable ? Rows - Block + 1 : 1;
      last = first + Block - 1;
    } else if (backwards) {
      first = FLow - Block;
      last = FLow - 1;
    } else {
      first = FHigh + 1;
      last = FHigh + Block;
    }
    first = std::max(first, 1);
    last = std::min(last, Rows);
    if (first > last) return false;
    if (backwards) {
      // Earlier rows go in front of the first one, nearest first.
      for (int n = last; n >= first; --n) {
        SetCurrentItem(FirstItem());
        Put(InsertItem(), n);
      }
      ReorderItems(nullptr, roFull);
    } else {
      for (int n = first; n <= last; ++n) Put(AppendItem(), n);
      FRecordCount += last - first + 1;
    }
    FLow = FHigh == 0 ? first : std::min(FLow, first);
    FHigh = std::max(FHigh, last);
    return true;
  }
  void Put(PItemHeader item, int n) {
    void* record = BlockMan().GetRecordData(item);
    InitRecord(record);
    PutField(1, record, &n);
  }
  int Value() {
    void* record = AllocRecBuf();
    GetRecord(record);
    bool isNull = false;
    int32_t n = 0;
    GetField(1, record, isNull, &n);
    FreeRecBuf(record);
    return n;
  }

  int Rows = 7;
  int Block = 3;
  int Describes = 0;

private:
  bool FDescribed;
  bool FScrollable;
  int FLow = 0, FHigh = 0;
};

} // namespace

TEST(RecordSetTest, ColumnsAreDescribedOnce) {
  struct Row {
    const char* name;
    bool describedWhenPrepared;
    bool prepareFirst;
    int describesAfterPrepare;
  } rows[] = {
      {"a query prepared first is described by Prepare", true, true, 1},
      {"a statement known only after executing", false, true, 0},
      {"opened without preparing", true, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TScriptedRecordSet rs(r.describedWhenPrepared);
    if (r.prepareFirst) rs.Prepare();
    EXPECT_EQ(rs.Describes, r.describesAfterPrepare);
    rs.Open();
    EXPECT_EQ(rs.Describes, 1);
    EXPECT_EQ(rs.Command().Executes, 1);
  }
}

TEST(RecordSetTest, AFailedOpenUnpreparesWhatItPrepared) {
  TScriptedRecordSet rs(true);
  rs.Command().FailExecute = true;
  rs.Command().Prepare();
  EXPECT_THROW(rs.Open(), EDAError);
  EXPECT_EQ(rs.Command().UnPrepares, 1);
  EXPECT_FALSE(rs.Active());

  // A store prepared before keeps its statement.
  TScriptedRecordSet prepared(true);
  prepared.Prepare();
  prepared.Command().FailExecute = true;
  EXPECT_THROW(prepared.Open(), EDAError);
  EXPECT_EQ(prepared.Command().UnPrepares, 0);
  EXPECT_TRUE(prepared.Prepared());
}

TEST(RecordSetTest, FetchOnDemandPassesHiddenRecords) {
  TScriptedRecordSet rs(true);
  rs.FilterFunc = [&rs](void* record) {
    bool isNull = false;
    int32_t n = 0;
    rs.GetField(1, record, isNull, &n);
    return n != 3 && n != 4;  // 3 ends the first block, 4 starts the second
  };
  rs.Open();
  std::vector<int> seen;
  for (rs.GetNextRecord(nullptr); !rs.GetEOF(); rs.GetNextRecord(nullptr)) seen.push_back(rs.Value());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 5, 6, 7}));
  EXPECT_EQ(rs.CurrentItem(), nullptr);
}

TEST(RecordSetTest, ScrollableResultsFetchBackwards) {
  TScriptedRecordSet rs(true, true);
  rs.Open();
  std::vector<int> forward, backward;
  for (rs.GetNextRecord(nullptr); !rs.GetEOF(); rs.GetNextRecord(nullptr)) forward.push_back(rs.Value());
  // Only the last block was fetched; walking back fetches the earlier ones.
  for (rs.GetPriorRecord(nullptr); !rs.GetBOF(); rs.GetPriorRecord(nullptr)) backward.push_back(rs.Value());
  EXPECT_EQ(forward, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(backward, (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(rs.BlockMan().Prev(rs.FirstItem()), nullptr);
  EXPECT_EQ(rs.CurrentItem(), nullptr);
}

TEST(RecordSetTest, OptionsAndConvertEOL) {
  TScriptedRecordSet rs(true);
  EXPECT_TRUE(rs.LongStrings());
  EXPECT_TRUE(rs.FlatBuffers());
  EXPECT_EQ(rs.FetchRows(), 0);
  rs.SetProp(prEnableEmptyStrings, true);
  EXPECT_TRUE(rs.EnableEmptyStrings);
  EXPECT_THROW(rs.SetProp(prAutoCommit, true), EAssertionFailed);
  EXPECT_FALSE(rs.GetConvertEOL());  // no connection
  TTestConnection connection;
  connection.SetProp(prConvertEOL, true);
  rs.SetConnection(&connection);
  EXPECT_TRUE(rs.GetConvertEOL());
}
