// The record store: record layout and null bytes, unique names, life
// cycle, bookmarks, complex values and the edit/post/cancel protocol.
#include <gtest/gtest.h>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/stringheap.h"
#include "dataaccess/store/tests/teststore.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

using Columns = std::vector<TTestStore::Column>;

// A store that keeps no records and overrides nothing it need not.
class TBareStore : public TData {
public:
  // Empty bodies for the record operations let FreshStoreAndBookmarks see the base class's own
  // answers, such as -1 for the record count.
  void GetRecord(void*) override {}
  void GetNextRecord(void*) override {}
  void GetPriorRecord(void*) override {}
  void PutRecord(void*) override {}
  void AppendRecord(void*) override {}
  void InsertRecord(void*) override {}
  void UpdateRecord(void*) override {}
  void DeleteRecord() override {}
};

std::string Text(TData& store, int fieldNo, void* buf) { return VarToStr(store.GetFieldAsVariant(fieldNo, buf)); }

} // namespace

// The record size is the data size plus one null byte for each field, raised to the next odd
// number if the sum is even. Two 4-byte fields give 8 + 2 = 10, hence 11; the wide string rows
// give 12 + 2 = 14, hence 15.
TEST(RecordLayoutTest, OffsetsAndSizes) {
  const uint16_t ref = RefSlotSize;
  struct Row {
    const char* name;
    Columns columns;
    std::vector<int32_t> offsets;
    int32_t dataSize, recordSize;
  } rows[] = {
      {"sizes 1 and 4", {{"A", dtString, 1}, {"B", dtInt32, 4}}, {0, 1}, 5, 7},
      {"one 4-byte field", {{"A", dtInt32, 4}}, {0}, 4, 5},
      {"even sum made odd", {{"A", dtInt32, 4}, {"B", dtInt32, 4}}, {0, 4}, 8, 11},
      {"wide string moved to an even offset", {{"S", dtInt8, 1}, {"W", dtWideString, 10}}, {0, 2}, 12, 15},
      {"wide string at an even offset stays", {{"S", dtInt16, 2}, {"W", dtWideString, 10}}, {0, 2}, 12, 15},
      // Text counts characters: a slot narrower than the UTF-8 maximum of
      // its characters spills long values and so holds a reference.
      {"text slot of the full UTF-8 width", {{"S", dtString, 5, 1}, {"B", dtInt32, 4}}, {0, 5}, 9, 11},
      {"narrow text slot widened for a reference",
       {{"S", dtString, 3, 2}, {"B", dtInt32, 4}},
       {0, 1 + ref},
       5 + ref,
       (5 + ref + 2) | 1},
      {"reference slots are pointer-sized",
       {{"I", dtInt32, 4}, {"H", dtExtString, ref}, {"M", dtMemo, ref}},
       {0, 4, 4 + ref},
       4 + 2 * ref,
       (4 + 2 * ref + 3) | 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TTestStore store(r.columns);
    store.InitFields();
    ASSERT_EQ(store.GetFieldCount(), r.offsets.size());
    // The field list is indexed from 0, whereas calls that take a field number, such as PutField,
    // count from 1.
    for (size_t i = 0; i < r.offsets.size(); ++i) EXPECT_EQ(store.Fields().Items(static_cast<int>(i))->Offset, r.offsets[i]);
    EXPECT_EQ(store.DataSize(), r.dataSize);
    EXPECT_EQ(store.RecordSize(), r.recordSize);
    EXPECT_EQ(store.RecordSize() % 2, 1);
  }
}

TEST(RecordLayoutTest, ReferenceSlotTooSmallIsRefused) {
  // A 4-byte slot would let the pointer overwrite the next field.
  TTestStore store({{"H", dtExtString, 4}, {"I", dtInt32, 4}});
  // The size is checked while the layout is built, before any record buffer can exist.
  EXPECT_THROW(store.InitFields(), EAssertionFailed);
}

TEST(RecordLayoutTest, NullBytesFollowTheValues) {
  TTestStore store({{"A", dtInt32, 4}, {"B", dtString, 6}, {"C", dtVariant, RefSlotSize}});
  store.InitFields();
  // Filled with 0xAB so that a byte which InitRecord leaves alone cannot pass for a 0 or a 1.
  std::vector<unsigned char> buf(static_cast<size_t>(store.RecordSize()), 0xAB);
  store.InitRecord(buf.data());
  // The null bytes start right after the values, one for each field in field order; 1 means null.
  const size_t nulls = static_cast<size_t>(store.DataSize());
  EXPECT_EQ(buf[nulls], 1);
  EXPECT_EQ(buf[nulls + 1], 1);
  EXPECT_EQ(buf[nulls + 2], 1);
  EXPECT_EQ(buf[0], 0);  // complex fields present: the buffer was zeroed first
  int32_t value = 7;
  // Storing a value clears the field's null byte, and passing nullptr, as below, sets it again.
  store.PutField(1, buf.data(), &value);
  EXPECT_EQ(buf[nulls], 0);
  EXPECT_FALSE(store.GetNull(1, buf.data()));
  EXPECT_TRUE(store.GetNull(2, buf.data()));
  store.PutField(1, buf.data(), nullptr);
  EXPECT_TRUE(store.GetNull(1, buf.data()));
}

TEST(RecordStoreTest, UniqueNames) {
  // Names are compared without regard to case, and the first of a group stays as it is. Later ones
  // keep their own spelling and get a number counted within the group, so "A", "a", "A" becomes
  // "A", "a_1", "A_2".
  struct Row {
    const char* name;
    std::vector<std::string> in, out;
  } rows[] = {
      {"three of a kind in two cases", {"A", "a", "A"}, {"A", "a_1", "A_2"}},
      {"two", {"X", "X"}, {"X", "X_1"}},
      {"apart", {"X", "Y", "X"}, {"X", "Y", "X_1"}},
      {"two groups", {"Y", "X", "Y", "X"}, {"Y", "X", "Y_1", "X_1"}},
      {"no duplicates", {"B", "A"}, {"B", "A"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Columns columns;
    for (const std::string& n : r.in) columns.push_back({n, dtInt32, 4});
    TTestStore store(columns);
    store.InitFields();
    for (size_t i = 0; i < r.out.size(); ++i) EXPECT_EQ(store.Fields().Items(static_cast<int>(i))->Name, r.out[i]);
  }
}

TEST(RecordStoreTest, FreshStoreAndBookmarks) {
  TBareStore store;
  // With no records the position is at both ends at once.
  EXPECT_TRUE(store.GetBOF());
  EXPECT_TRUE(store.GetEOF());
  EXPECT_EQ(store.GetRecordCount(), -1);
  EXPECT_EQ(store.GetRecNo(), -1);
  EXPECT_EQ(store.GetUpdateStatus(), usUnmodified);
  EXPECT_EQ(store.GetUpdateResult(), uaNoResult);

  TRecBookmark one, two, alsoTwo;
  one.Order = 1;
  two.Order = 2;
  alsoTwo.Order = 2;
  // A missing bookmark sorts after an existing one, and two missing ones are equal.
  struct Row {
    const char* name;
    const TRecBookmark *first, *second;
    int result;
  } rows[] = {
      {"smaller", &one, &two, -1},   {"equal orders", &two, &alsoTwo, 0}, {"greater", &two, &one, 1},
      {"second missing", &one, nullptr, -1}, {"first missing", nullptr, &one, 1}, {"both missing", nullptr, nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(store.CompareBookmarks(r.first, r.second), r.result);
  }
  // A bookmark starts with order -1, which marks it as invalid; setting the order is enough to
  // make it valid.
  TRecBookmark none;
  EXPECT_FALSE(store.BookmarkValid(&none));
  EXPECT_FALSE(store.BookmarkValid(nullptr));
  EXPECT_TRUE(store.BookmarkValid(&one));

  TTestStore records({{"A", dtInt32, 4}});
  records.OpenWith({{"A", dtInt32, 4}});
  for (int i = 0; i < 3; ++i) records.Add(records.NewRecord());
  // SetCurrent takes an index from 0, so 1 is the second record, with order and record number 2.
  records.SetCurrent(1);
  TRecBookmark mark;
  records.GetBookmark(&mark);
  EXPECT_EQ(mark.Order, 2);
  // Moves away first, so that the bookmark has to bring the position back by itself.
  records.SetCurrent(0);
  records.SetToBookmark(&mark);
  EXPECT_EQ(records.GetRecNo(), 2);
  records.SetToBookmark(&none);  // order -1: the position stays
  EXPECT_EQ(records.GetRecNo(), 2);
}

TEST(RecordStoreTest, OpenAndClose) {
  const Columns columns{{"A", dtInt32, 4}};
  TTestStore store(columns);
  store.OpenWith(columns);
  EXPECT_TRUE(store.Active());
  store.Open();
  EXPECT_EQ(store.InternalOpenCalls, 1);  // already open: nothing happens
  store.Add(store.NewRecord());
  store.Close();
  EXPECT_FALSE(store.Active());
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.GetFieldCount(), 0);  // rebuilt fields are cleared on close

  // A prepared store keeps its descriptors across a close.
  store.InitFields();
  // Prepare makes the field descriptors outlast Close; UnPrepare is then what clears them.
  store.Prepare();
  store.Open();
  store.Close();
  EXPECT_EQ(store.GetFieldCount(), 1);
  store.UnPrepare();
  EXPECT_FALSE(store.Prepared());
  EXPECT_EQ(store.GetFieldCount(), 0);

  // A failing close still closes and releases.
  store.OpenWith(columns);
  store.Add(store.NewRecord());
  store.FailClose = true;
  // The error reaches the caller only after the store has been marked closed and its records
  // released, so nothing is left to clean up.
  EXPECT_THROW(store.Close(), Exception);
  EXPECT_FALSE(store.Active());
  EXPECT_EQ(store.Count(), 0);

  // A failing open leaves the store closed.
  store.FailClose = false;
  store.FailOpen = true;
  EXPECT_THROW(store.OpenWith(columns), Exception);
  EXPECT_FALSE(store.Active());
}

TEST(RecordStoreTest, BadFilterTextFailsTheOpen) {
  const Columns columns{{"A", dtInt32, 4}};
  TTestStore store(columns);
  // The text is stored as given, and parsing waits for the open. That is why the error comes from
  // OpenWith and not from this call.
  store.SetFilterText("A = ");  // inactive: not parsed yet
  EXPECT_EQ(store.FilterText(), "A = ");
  EXPECT_RAISES(Exception, store.OpenWith(columns), "Illegal filter expression.");
  EXPECT_FALSE(store.Active());
  EXPECT_EQ(store.FilterExpression(), nullptr);
  // The failed open leaves the store usable: a corrected text is enough for the next Open to
  // succeed.
  store.SetFilterText("A = 1");
  store.Open();
  EXPECT_NE(store.FilterExpression(), nullptr);
  EXPECT_TRUE(store.HasFilter());
}

TEST(RecordStoreTest, ComplexValuesAreCreatedCopiedAndReleased) {
  TTestStore store;
  store.OpenWith({{"B", dtBlob, RefSlotSize}, {"V", dtVariant, RefSlotSize}, {"H", dtExtString, RefSlotSize},
                  {"X", dtExtVarBytes, RefSlotSize, 10}});
  void* a = store.NewRecord();
  TBlob* blob = store.GetBlob(1, a);
  EXPECT_EQ(blob->RefCount(), 1);
  store.PutFieldAsVariant(2, a, Variant(42));
  store.PutFieldAsVariant(3, a, Variant("heap"));
  // The bounds 0 to 2 give three bytes, of which the one at index 1 is set to 7 and checked in the
  // copy later.
  Variant bytes = VarArrayCreate({0, 2}, varByte);
  VarArrayPut(bytes, 7, {1});
  store.PutFieldAsVariant(4, a, bytes);

  void* b = store.AllocRecBuf();
  // The raw copy leaves both buffers holding the same references. CreateComplexFields must then
  // give b fresh slots before CopyComplexFields fills them; otherwise both buffers would release
  // the same values.
  std::memcpy(b, a, static_cast<size_t>(store.RecordSize()));
  store.CreateComplexFields(b, false);
  store.CopyComplexFields(a, b, false);
  // Own copies: changing one record leaves the other alone.
  store.PutFieldAsVariant(2, a, Variant(1));
  store.PutFieldAsVariant(3, a, Variant("changed"));
  EXPECT_EQ(store.GetFieldAsVariant(2, b).AsInteger(), 42);
  EXPECT_EQ(Text(store, 3, b), "heap");
  EXPECT_EQ(store.GetFieldAsVariant(4, b)[1].AsInteger(), 7);
  // The pointer from the raw copy is still in place: with false, both calls leave BLOB fields out,
  // and asking to copy them is refused below.
  EXPECT_EQ(store.GetBlob(1, b), blob);  // BLOBs are never copied
  EXPECT_THROW(store.CopyComplexFields(a, b, true), EAssertionFailed);

  void* heap;
  // Reads the reference straight from b's slot for field 3, which is index 2 in the field list.
  std::memcpy(&heap, static_cast<char*>(b) + store.Fields().Items(2)->Offset, sizeof(heap));
  // A second holder of the same values takes its own references.
  store.AddRefComplexFields(b);
  // The count reads 101 for one holder, so 102 means two. The BLOB goes from 1 to 2 in the same
  // way.
  EXPECT_EQ(TStringHeap::StoredRefCount(heap), 102);
  EXPECT_EQ(blob->RefCount(), 2);
  void* holder = store.AllocRecBuf();
  // This raw copy plays the second holder, whose references were taken by the call above. Freeing
  // with true releases its BLOB reference too.
  std::memcpy(holder, b, static_cast<size_t>(store.RecordSize()));
  store.FreeComplexFields(holder, true);
  EXPECT_EQ(TStringHeap::StoredRefCount(heap), 101);
  EXPECT_EQ(blob->RefCount(), 1);
  store.FreeComplexFields(b, false);  // b's own copies; the BLOB stays a's
  EXPECT_EQ(TStringHeap::StoredRefCount(heap), 100);
  EXPECT_EQ(blob->RefCount(), 1);
  // The values were released above, so just the buffers remain to be freed.
  store.FreeRecBuf(holder);
  store.FreeRecBuf(b);
  // The store takes over the record, so the test does not free it.
  store.Add(a);
}

TEST(RecordStoreTest, EditThenPostOrCancel) {
  for (bool post : {true, false}) {
    SCOPED_TRACE(post ? "post" : "cancel");
    TTestStore store;
    store.OpenWith({{"H", dtExtString, RefSlotSize}, {"M", dtMemo, RefSlotSize}});
    void* record = store.NewRecord();
    store.PutFieldAsVariant(1, record, Variant("old"));
    store.GetBlob(2, record)->SetAsString("old memo");
    store.Add(record);
    // The text field is the first one, at offset 0, so the start of the record is its heap
    // reference.
    const char* oldHeap = *reinterpret_cast<char**>(record);

    // The dataset's edit buffer: a copy of the record, then edited.
    void* edit = store.AllocRecBuf();
    // GetRecord copies the references as they are, so record and buffer share the text until
    // EditRecord separates them. Without that step, editing the buffer would release the text the
    // record still uses.
    store.GetRecord(edit);
    store.EditRecord(edit);
    EXPECT_NE(*reinterpret_cast<char**>(record), oldHeap);  // the record has its own copy now
    store.PutFieldAsVariant(1, edit, Variant("new"));
    // Replaces 3 bytes at offset 0, turning "old memo" into "NEW memo". Record and buffer share
    // the BLOB, so cancelling relies on the BLOB's own backup.
    store.WriteBlob(2, edit, "NEW", 3, 0);

    if (post) {
      store.PostRecord(edit);
      EXPECT_EQ(Text(store, 1, record), "new");
      EXPECT_EQ(store.GetBlob(2, record)->GetAsString(), "NEW memo");
      EXPECT_EQ(store.GetBlob(2, record)->RollbackBlob(), nullptr);
      // One holder: the text went over from the buffer to the record, and the buffer keeps no
      // reference of its own.
      EXPECT_EQ(TStringHeap::StoredRefCount(*reinterpret_cast<char**>(record)), 101);
    } else {
      store.CancelRecord(edit);
      EXPECT_EQ(Text(store, 1, record), "old");
      EXPECT_EQ(store.GetBlob(2, record)->GetAsString(), "old memo");
    }
    // PostRecord or CancelRecord has already settled who owns the values, so only the buffer is
    // freed here.
    store.FreeRecBuf(edit);
  }
}

TEST(RecordStoreTest, WaitHooks) {
  // Static, so that the lambdas below can use the counters without capturing them. They are set to
  // 0 separately because a static keeps its value if the test is run again in the same process.
  static int starts, stops;
  starts = stops = 0;
  StartWait();  // unassigned: nothing
  EXPECT_EQ(GetAppName(), "");
  StartWaitProc = [] { ++starts; };
  StopWaitProc = [] { ++stops; };
  GetAppNameProc = [] { return std::string("Tool"); };
  StartWait();
  StopWait();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(GetAppName(), "Tool");
  // Also keeps the hooks of this test from staying installed for the tests that follow.
  DataAccessModule().Initialize();  // start-up clears them
  EXPECT_EQ(StartWaitProc, nullptr);
  EXPECT_EQ(GetAppName(), "");
}
