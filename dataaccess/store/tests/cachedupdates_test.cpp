// Cached updates: the log, old versions, apply with its callback results,
// commit, cancel, restore and revert.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/stringheap.h"
#include "dataaccess/store/tests/testmemdata.h"

using namespace tarnel::dataaccess;

namespace {

// "a", "b", "c" with a memo each, cached updates on.
class CachedUpdates : public ::testing::Test {
protected:
  // The three records are added before cached updates are switched on, so the tests start with an
  // empty log and unmodified records.
  void SetUp() override {
    store.SetColumns({{"NAME", dtExtString, RefSlotSize}, {"MEMO", dtMemo, RefSlotSize}});
    store.OpenStore();
    for (const char* n : {"a", "b", "c"}) store.AddRecord({n, std::string(n) + " memo"});
    store.SetCachedUpdates(true);
  }
  // Counts the entries of the log by following Next. Changed records stay in it after being
  // applied, until a commit, cancel or revert removes them.
  int LogSize() {
    int n = 0;
    for (TCacheItem* e = store.UpdateLog(); e; e = e->Next) ++n;
    return n;
  }
  std::string Name() { return VarToStr(store.Current(1)); }
  std::string Memo() { return VarToStr(store.Current(2)); }
  // Fetches the version from before the first cached change into a temporary buffer. The name is
  // copied out as a string before the buffer is freed.
  std::string OldName() {
    void* buf = store.AllocRecBuf();
    store.GetOldRecord(buf);
    std::string name = VarToStr(store.GetFieldAsVariant(1, buf));
    store.FreeRecBuf(buf);
    return name;
  }
  void Delete(int recNo) {
    store.SetRecNo(recNo);
    store.DeleteRecord();
  }

  TTestMemData store;
};

} // namespace

TEST_F(CachedUpdates, EditsKeepTheFirstOldVersion) {
  store.SetValue(2, 1, "b1");
  store.SetValue(2, 1, "b2");
  // Two edits of one record share a single log entry, and the old version stays the "b" from
  // before the first of them, not "b1".
  EXPECT_EQ(LogSize(), 1);
  EXPECT_EQ(Name(), "b2");
  EXPECT_EQ(OldName(), "b");
  EXPECT_EQ(store.GetUpdateStatus(), usModified);
  EXPECT_EQ(store.GetUpdateResult(), uaNoResult);
  EXPECT_TRUE(store.GetUpdatesPending());
  store.CancelUpdates();
  EXPECT_EQ(LogSize(), 0);
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a", "b", "c"}));
  store.SetRecNo(2);
  EXPECT_EQ(store.GetUpdateStatus(), usUnmodified);
}

TEST_F(CachedUpdates, ChangedBlobKeepsItsOldValueInTheOldVersion) {
  store.SetRecNo(1);
  // Writes 1 byte at offset 0 of the memo. The current record shows "A memo" while the old version
  // must still read "a memo", so the two cannot simply share the changed BLOB.
  store.EditCurrent([&](void* buf) { store.WriteBlob(2, buf, "A", 1, 0); });
  EXPECT_EQ(Memo(), "A memo");
  void* old = store.AllocRecBuf();
  store.GetOldRecord(old);
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(2, old)), "a memo");
  store.FreeRecBuf(old);
  // Two bytes at offset 0 also cover the space, giving "AAmemo". The revert below goes back past
  // both edits, to "a memo" and not to "A memo".
  store.EditCurrent([&](void* buf) { store.WriteBlob(2, buf, "AA", 2, 0); });  // a second edit
  EXPECT_EQ(Memo(), "AAmemo");
  store.RevertRecord();
  EXPECT_EQ(Memo(), "a memo");
  EXPECT_EQ(store.GetUpdateStatus(), usUnmodified);
}

TEST_F(CachedUpdates, InsertThenDeleteLeavesNothing) {
  store.SetRecNo(2);
  // With false the record is inserted before the current one instead of being appended.
  store.AddRecord({"new", "x"}, false);
  EXPECT_EQ(store.GetUpdateStatus(), usInserted);
  EXPECT_EQ(LogSize(), 1);
  EXPECT_EQ(store.GetRecordCount(), 4);
  store.DeleteRecord();
  EXPECT_EQ(LogSize(), 0);
  EXPECT_EQ(store.GetRecordCount(), 3);
  int items = 0;
  // Walks the raw item list, which also holds hidden records. Finding 3 items shows that the
  // inserted record was really removed, not just marked as deleted.
  for (PItemHeader p = store.FirstItem(); p; p = store.BlockMan().Next(p)) ++items;
  EXPECT_EQ(items, 3);
}

TEST_F(CachedUpdates, DeletedRecordsHideAndComeBack) {
  store.SetValue(2, 1, "b1");
  Delete(2);  // a modified record: its old values come back in the item
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(store.GetRecordCount(), 2);
  // With usDeleted in the filter the hidden record is listed again, under its old name "b" rather
  // than the edited "b1".
  store.SetFilterItemTypes({usUnmodified, usModified, usInserted, usDeleted});
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a", "b", "c"}));
  store.SetRecNo(2);
  EXPECT_EQ(store.GetUpdateStatus(), usDeleted);
  store.DeleteRecord();  // deleted already: nothing changes
  EXPECT_EQ(store.GetRecordCount(), 3);
  // Reverting a deleted record cancels the delete and the edit before it together: the status is
  // unmodified and the log is empty.
  store.RevertRecord();
  EXPECT_EQ(store.GetUpdateStatus(), usUnmodified);
  store.SetFilterItemTypes({usUnmodified, usModified, usInserted});
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(store.GetRecordCount(), 3);
  EXPECT_EQ(LogSize(), 0);
}

TEST_F(CachedUpdates, ApplyResults) {
  store.SetValue(1, 1, "a1");
  Delete(2);
  store.SetToEnd();
  store.AddRecord({"d", "d memo"});
  std::vector<std::string> seen;
  // Scripted answers by record name. The callback takes the front one and removes it unless it is
  // the last, so the final answer repeats. A name that reaches the callback needs at least one
  // answer here, because front() is called unconditionally.
  std::map<std::string, std::vector<TUpdateAction>> answers = {
      {"a1", {uaRetry, uaApplied}}, {"b", {uaSkip}}, {"d", {uaApplied}}};
  void* newBuf = store.AllocRecBuf();
  void* oldBuf = store.AllocRecBuf();
  // The store fills these two buffers with the new and the old version of a record before it calls
  // OnApplyRecord, which is how the callback can read both.
  store.SetCacheRecBuf(newBuf, oldBuf);
  store.OnApplyRecord = [&](TUpdateKind kind, TUpdateAction& action) {
    const std::string name = VarToStr(store.GetFieldAsVariant(1, newBuf));
    seen.push_back(name + "/" + VarToStr(store.GetFieldAsVariant(1, oldBuf)) + "/" + std::to_string(kind));
    auto& list = answers[name];
    action = list.front();
    if (list.size() > 1) list.erase(list.begin());
    if (name == "d") store.PutFieldAsVariant(1, newBuf, "d from server");  // kept in the record
  };
  store.SetRecNo(1);
  store.ApplyUpdates();
  // The entries come in the order of the changes. "a1" appears twice running because uaRetry
  // repeats the call at once. An inserted record shows its own values as the old ones, and a
  // delete shows the old values in both buffers.
  EXPECT_EQ(seen, (std::vector<std::string>{"a1/a/0", "a1/a/0", "b/b/2", "d/d/1"}));
  EXPECT_EQ(store.GetRecNo(), 1);  // the position is restored
  EXPECT_TRUE(store.GetUpdatesPending());  // the skipped delete
  store.SetToEnd();
  // Stepping back from the end makes the last record current, which the checks of the update
  // result and of Name() below depend on.
  void* buf = store.AllocRecBuf();
  store.GetPriorRecord(buf);
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(1, buf)), "d from server");
  EXPECT_EQ(store.GetUpdateResult(), uaApplied);

  seen.clear();
  // Only the delete of "b" still needs applying, so the callback runs once. It answers uaSkip
  // again, and that entry alone stays in the log.
  store.CommitUpdates();  // applies the skipped one again, keeps it, drops the applied ones
  EXPECT_EQ(seen, (std::vector<std::string>{"b/b/2"}));
  EXPECT_EQ(LogSize(), 1);
  EXPECT_EQ(store.UpdateResultOf(store.UpdateLog()->Item), uaSkip);
  EXPECT_EQ(Name(), "d from server");  // the position was kept
  EXPECT_EQ(store.GetUpdateStatus(), usUnmodified);  // the committed insert
  // Resets the result of the skipped entry to uaNoResult but keeps the entry, so the next commit
  // offers it to the callback again.
  store.RestoreUpdates();
  EXPECT_EQ(store.UpdateResultOf(store.UpdateLog()->Item), uaNoResult);
  answers["b"] = {uaApplied};
  store.CommitUpdates();
  EXPECT_EQ(LogSize(), 0);
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a1", "c", "d from server"}));
  int items = 0;
  for (PItemHeader p = store.FirstItem(); p; p = store.BlockMan().Next(p)) ++items;
  EXPECT_EQ(items, 3);  // the applied delete left the list
  store.FreeRecBuf(buf);
  store.FreeRecBuf(newBuf);
  store.FreeRecBuf(oldBuf);
}

TEST_F(CachedUpdates, FailedApplyStopsAtTheFailingRecord) {
  store.SetValue(1, 1, "a1");
  store.SetValue(2, 1, "b1");
  store.SetValue(3, 1, "c1");
  int calls = 0;
  store.OnApplyRecord = [&](TUpdateKind, TUpdateAction& action) {
    // The exception leaves the callback before action is set, so "b1" keeps uaNoResult. It also
    // ends the pass, so "c1" is not tried, while "a1" stays applied.
    if (++calls == 2) throw Exception("server error");
    action = uaApplied;
  };
  store.SetRecNo(3);
  EXPECT_THROW(store.ApplyUpdates(), Exception);
  // Unlike a successful apply, a failed one does not go back to the earlier position, record 3.
  EXPECT_EQ(Name(), "b1");  // the failing record is current
  TCacheItem* e = store.UpdateLog();
  EXPECT_EQ(store.UpdateResultOf(e->Item), uaApplied);
  EXPECT_EQ(store.UpdateResultOf(e->Next->Item), uaNoResult);
  EXPECT_EQ(store.UpdateResultOf(e->Next->Next->Item), uaNoResult);
}

TEST_F(CachedUpdates, CallbackRevertingItsRecord) {
  store.SetValue(1, 1, "a1");
  store.SetToEnd();
  store.AddRecord({"d", "x"});
  // Changed after "d" was added although it comes before it in the list, so the expected sequence
  // a1, d, c1 proves that applying follows the log and not the record order.
  store.SetValue(3, 1, "c1");
  std::vector<std::string> seen;
  store.OnApplyRecord = [&](TUpdateKind, TUpdateAction& action) {
    seen.push_back(Name());
    // The revert removes the log entry that is just being applied. The pass must still find the
    // entry after it, and "c1" is there to prove that.
    if (Name() == "d")
      store.RevertRecord();  // the inserted record disappears
    else
      action = uaApplied;
  };
  store.ApplyUpdates();
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "d", "c1"}));
  // The entries of "a1" and "c1" stay in the log as applied until a commit, so none is pending.
  EXPECT_EQ(LogSize(), 2);
  EXPECT_FALSE(store.GetUpdatesPending());
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a1", "b", "c1"}));
}

TEST_F(CachedUpdates, SwitchingOffCancels) {
  store.SetValue(1, 1, "changed");
  Delete(2);
  // Switching off behaves like a cancel: the edit is undone and the deleted record comes back.
  store.SetCachedUpdates(false);
  EXPECT_EQ(LogSize(), 0);
  EXPECT_EQ(store.Texts(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(store.GetRecordCount(), 3);
}

TEST(CachedUpdatesOfText, TextsAndNumbersSurviveEditsRevertsAndCommits) {
  // Random edits, inserts and deletes under cached updates, then cancel
  // (every value as it was) and again with a commit (every value as
  // edited). Deleted records stay in the list, hidden, with stale numbers:
  // going to a record by number must still find it. A value released twice
  // would fail the heap's check on the way.
  struct Case {
    const char* name;
    TTestMemData::Column column;
  } cases[] = {
      // A String(5) in a 6-byte slot: five Ukrainian letters spill to the
      // heap, short values stay in the slot.
      {"text in the slot or spilled", {"NAME", dtString, 6, 5}},
      {"text in the heap", {"NAME", dtExtString, RefSlotSize, 5}},
  };
  // In the 6-byte slot the five Cyrillic letters need 10 bytes and the five emoji 20, so both
  // spill, while the two-letter Cyrillic text needs 4 and stays. Edits thus move values between
  // slot and heap in both directions.
  const std::vector<std::string> pool = {"ab", "\u0416\u0438\u0442\u043e\u043c", "x", "\u0491\u0491",
                                         "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestMemData store({c.column, {"N", dtInt32, 4}});
    store.OpenStore();
    std::vector<std::string> original;
    for (int i = 0; i < 40; ++i) {
      original.push_back(pool[static_cast<size_t>(i) % pool.size()]);
      store.AddRecord({original.back(), i});
    }
    store.SetCachedUpdates(true);
    store.OnApplyRecord = [](TUpdateKind, TUpdateAction& action) { action = uaApplied; };
    // A fixed seed gives the same sequence on each run, so a failing step can be repeated.
    std::mt19937 random(11);
    // The cancelled round must come first: it brings the store back to the original values, from
    // which the model of the second round starts too.
    for (bool commit : {false, true}) {
      SCOPED_TRACE(commit ? "committed" : "cancelled");
      std::vector<std::string> model = original;
      for (int step = 0; step < 300; ++step) {
        // Record numbers start at 1, so the model's index is at - 1 throughout.
        const int at = static_cast<int>(random() % model.size()) + 1;
        const std::string& value = pool[random() % pool.size()];
        store.SetRecNo(at);
        ASSERT_EQ(store.GetRecNo(), at) << "step " << step;
        switch (random() % 4) {
          case 0:
          case 1:
            store.EditCurrent([&](void* buf) { store.PutFieldAsVariant(1, buf, value); });
            model[static_cast<size_t>(at - 1)] = value;
            break;
          case 2:
            // The record goes in before the current one, so the model inserts at the same index.
            store.AddRecord({value, step}, false);
            model.insert(model.begin() + (at - 1), value);
            break;
          default:
            // A delete needs more than 5 records, so the model never shrinks below 5 and the
            // modulo above never divides by zero.
            if (model.size() > 5) {
              store.DeleteRecord();
              model.erase(model.begin() + (at - 1));
            }
            break;
        }
      }
      ASSERT_EQ(store.Texts(), model);
      if (commit) {
        store.CommitUpdates();
        EXPECT_EQ(store.Texts(), model);
      } else {
        store.CancelUpdates();
        EXPECT_EQ(store.Texts(), original);
      }
    }
    store.Close();
    // After the close no record holds a text any more, so a string left in the heap would be one
    // whose reference was not released.
    EXPECT_TRUE(store.StringHeap().Empty());
  }
}

// A dataset reads a record's number, status and bookmark in one call; it
// must give what the three single calls give, whatever the record's state.
TEST_F(CachedUpdates, RecordInfoAgreesWithItsSingleCalls) {
  // Builds one record of each status: "b1" modified, "new" inserted before "c", "a" deleted and
  // "c" untouched. The delete comes last because hiding a record shifts the numbers after it.
  store.SetValue(2, 1, "b1");
  store.SetRecNo(3);
  store.AddRecord({"new", "x"}, false);
  Delete(1);
  store.SetFilterItemTypes({usUnmodified, usModified, usInserted, usDeleted});
  auto expectAgreement = [&](const std::string& where) {
    SCOPED_TRACE(where);
    // Starts at an odd value, so that a call which leaves the number unset does not pass for
    // agreement.
    int32_t recNo = -7;
    TUpdateStatus status = usDeleted;
    TRecBookmark mark, single;
    store.GetRecordInfo(recNo, status, &mark);
    store.GetBookmark(&single);
    EXPECT_EQ(recNo, store.GetRecNo());
    EXPECT_EQ(status, store.GetUpdateStatus());
    EXPECT_EQ(mark.RefreshIteration, single.RefreshIteration);
    EXPECT_EQ(mark.Item, single.Item);
    EXPECT_EQ(mark.Order, single.Order);
    EXPECT_EQ(mark.Stamp, single.Stamp);
  };
  std::vector<TUpdateStatus> seen;
  store.SetToBegin();
  expectAgreement("before the first record");
  // Passing nullptr moves the position without copying a record. The loop ends after the last
  // record, which is the state checked next.
  for (store.GetNextRecord(nullptr); !store.GetEOF(); store.GetNextRecord(nullptr)) {
    expectAgreement("record " + std::to_string(store.GetRecNo()));
    seen.push_back(store.GetUpdateStatus());
  }
  expectAgreement("after the last record");
  EXPECT_EQ(seen, (std::vector<TUpdateStatus>{usDeleted, usModified, usInserted, usUnmodified}));
}
