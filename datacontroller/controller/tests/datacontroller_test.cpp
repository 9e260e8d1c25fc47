// The unbound data controller: fields, records, editing, notices.
#include <gtest/gtest.h>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/tests/controllertesting.h"
#include "platform/testing/raises.h"

using namespace tarnel::datacontroller;

namespace {

// Drives an unbound controller through its public calls and checks the records, the focus and the
// notices that result. The tests follow fields and shared value definitions, then index checks,
// merging of changes under a lock, the editing cycle, bookmarks and structure updates. Where
// notices matter, a test controller records them, and its Clear separates the setup from the step
// under test. Edit states and notice kinds are compared as plain numbers.
TEST(DataFields, InternalFieldsStayBehindItemFields) {
  TcxDataController dc(nullptr);
  TcxCustomDataField* internal = dc.AddInternalField();
  TcxCustomDataField* a = dc.AddItem(nullptr);
  TcxCustomDataField* b = dc.AddItem(nullptr);
  EXPECT_EQ(a->GetIndex(), 0);
  EXPECT_EQ(b->GetIndex(), 1);
  // Added first, the internal field had no item field before it; the two items push it back to 2,
  // and the item count leaves it out.
  EXPECT_EQ(internal->GetIndex(), 2);
  EXPECT_EQ(dc.GetItemCount(), 2);
}

TEST(DataFields, AnItemGetsOneField) {
  TcxDataController dc(nullptr);
  TObject item;
  // Null items may repeat; the check for an existing item applies only to a real one, as the last
  // call shows.
  dc.AddItem(nullptr);
  dc.AddItem(nullptr);
  dc.AddItem(&item);
  EXPECT_EQ(dc.GetItemCount(), 3);
  EXPECT_RAISES(EcxInvalidDataControllerOperation, dc.AddItem(&item), "Item already exists");
}

TEST(DataFields, RemovingTheOwnerOfASharedDefinitionKeepsTheValues) {
  TcxDataController dc(nullptr);
  TObject ownerItem, referrerItem;
  TcxCustomDataField* owner = dc.AddItem(&ownerItem);
  TcxCustomDataField* referrer = dc.AddItem(&referrerItem);
  TcxCustomDataField* second = dc.AddItem(nullptr);
  owner->SetValueTypeClass(TcxStringValueType::Instance());
  // Both fields now share the owner's definition, so the one value written through item 0 is read
  // by all three.
  referrer->SetReferenceField(owner);
  second->SetReferenceField(owner);
  dc.SetRecordCount(1);
  dc.SetValue(0, 0, Variant("kept"));
  // The first referrer takes over the definition and the second is pointed at it, so the stored
  // value survives its owner.
  dc.RemoveItem(&ownerItem);
  EXPECT_EQ(referrer->ReferenceField(), nullptr);
  EXPECT_EQ(second->ReferenceField(), referrer);
  // The removal shifts the item indexes, so each is asked for again.
  EXPECT_EQ(VarToStr(dc.GetValue(0, referrer->GetIndex())), "kept");
  EXPECT_EQ(VarToStr(dc.GetValue(0, second->GetIndex())), "kept");
}

TEST(DataFields, AReferenceNeverPointsAtItself) {
  TcxDataController dc(nullptr);
  TcxCustomDataField* a = dc.AddItem(nullptr);
  TcxCustomDataField* b = dc.AddItem(nullptr);
  b->SetReferenceField(a);
  // Following b leads back to a, so the reference is left null instead of forming a cycle.
  a->SetReferenceField(b); // the chain from b ends at a itself
  EXPECT_EQ(a->ReferenceField(), nullptr);
}

TEST(UnboundController, StartsActiveAndEmpty) {
  TcxDataController dc(nullptr);
  EXPECT_TRUE(dc.Active());
  EXPECT_EQ(dc.GetRecordCount(), 0);
  EXPECT_EQ(dc.GetRowCount(), 0);
  EXPECT_EQ(dc.GetEditOperations(), 29);
  dc.AddItem(nullptr);
  dc.SetRecordCount(1);
  // 31 is 29 with the bit of value 2 added, which appears once there is an item and a record.
  EXPECT_EQ(dc.GetEditOperations(), 31);
}

TEST(UnboundController, RecordCountAndValueChangesAreNoticed) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.dc.SetRecordCount(3);
  t.dc.SetValue(2, 0, Variant(7));
  EXPECT_EQ(t.dc.GetRowCount(), 3);
  EXPECT_EQ(t.DataChangedCount, 2);
  // The count change is reported as kind 2 and the single value as kind 0.
  EXPECT_EQ(t.DataKinds(), (std::vector<int>{2, 0}));
  t.Clear();
  // A negative count is taken as 0, and the removal is reported as kind 3.
  t.dc.SetRecordCount(-5);
  EXPECT_EQ(t.dc.GetRecordCount(), 0);
  EXPECT_EQ(t.DataKinds(), (std::vector<int>{3}));
}

TEST(UnboundController, IndexChecks) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.dc.SetRecordCount(2);
  // With two records the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.GetValue(2, 0), "RecordIndex out of range");
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.GetValue(0, 1), "ItemIndex out of range");
  EXPECT_RAISES(EcxInvalidDataControllerOperation, t.dc.GetRowInfo(2), "RowIndex out of range");
  // The new item row's record index passes the check although it is no ordinary record; its value
  // is Null as nothing was entered.
  EXPECT_TRUE(VarIsNull(t.dc.GetValue(t.dc.GetNewItemRecordIndex(), 0)));
}

TEST(Notices, ChangesInOneLockAreMerged) {
  TTestController t({TcxIntegerValueType::Instance(), TcxIntegerValueType::Instance()});
  t.dc.SetRecordCount(2);
  struct Case {
    const char* name;
    std::function<void(TcxDataController&)> body;
    // The merged notice keeps what the changes have in common: one record with two items gives
    // kind 1 and item -1, one item twice stays kind 0, and one item in two records gives kind 4
    // with that item.
    std::vector<int> kinds;
    std::vector<int> items;
  } cases[] = {
      {"two items of one record",
       [](TcxDataController& dc) {
         dc.SetValue(0, 0, Variant(1));
         dc.SetValue(0, 1, Variant(2));
       },
       {1}, {-1}},
      {"one item twice", [](TcxDataController& dc) {
         dc.SetValue(1, 1, Variant(1));
         dc.SetValue(1, 1, Variant(3));
       }, {0}, {1}},
      {"two records",
       [](TcxDataController& dc) {
         dc.SetValue(0, 0, Variant(5));
         dc.SetValue(1, 0, Variant(6));
       },
       {4}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The controller is shared by the cases, so the notices of the one before must go first.
    t.Clear();
    t.dc.BeginUpdate();
    c.body(t.dc);
    // Nothing is sent while the lock is held; EndUpdate sends the merged notice.
    EXPECT_EQ(t.DataChangedCount, 0);
    t.dc.EndUpdate();
    EXPECT_EQ(t.DataKinds(), c.kinds);
    EXPECT_EQ(t.DataItems(), c.items);
    EXPECT_EQ(t.LayoutCount, 0);
  }
}

TEST(Notices, FocusChangedAndBackInOneLockKeepsTheRow) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}, {3}});
  t.dc.ChangeFocusedRowIndex(0);
  t.Clear();
  t.dc.BeginUpdate();
  t.dc.ChangeFocusedRowIndex(2);
  t.dc.ChangeFocusedRowIndex(0);
  t.dc.EndUpdate();
  // The row is 0 before and after the lock, so no row notice is due, yet the record notice still
  // comes once.
  EXPECT_EQ(t.FocusedRowNotices, 0);
  EXPECT_EQ(t.FocusedRecordNotices, 1);
}

TEST(Editing, AppendPostAndCancel) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}});
  t.dc.ChangeFocusedRowIndex(0);

  t.dc.Append();
  t.dc.Append(); // an untouched inserted record is reused
  EXPECT_EQ(t.dc.GetRecordCount(), 3);
  // The mask keeps the two lowest bits, where an insert shows as 1 and, in the next test, an edit
  // as 2.
  EXPECT_EQ(t.dc.GetEditState() & 3, 1);
  t.Clear();
  t.dc.Post(); // never modified: removed again
  EXPECT_EQ(t.dc.GetRecordCount(), 2);
  EXPECT_FALSE(t.dc.IsEditing());
  // The last notice is kind 4, for the removal of the untouched record.
  EXPECT_EQ(t.DataKinds().back(), 4);

  t.dc.Append();
  // This value marks the inserted record as modified, so the following Post keeps it.
  EXPECT_TRUE(t.dc.SetEditValue(0, Variant(9), 0));
  t.dc.Post();
  EXPECT_EQ(t.dc.GetRecordCount(), 3);
  EXPECT_EQ(t.dc.GetValue(2, 0).AsInteger(), 9);
  EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 2);
}

TEST(Editing, CancelRestoresTheCopyTakenAtEdit) {
  TTestController t({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
  t.Fill({{1, Variant("a")}, {2, Variant("b")}});
  t.dc.ChangeFocusedRowIndex(1);
  t.dc.Edit();
  t.dc.SetEditValue(0, Variant(20), 0);
  t.dc.SetEditValue(1, Variant("changed"), 0);
  // Edit contributes 2; the bits 4 and 8 are there after the values were set.
  EXPECT_EQ(t.dc.GetEditState(), 2 | 4 | 8);
  t.dc.Cancel(); // ends the editor's change only
  // Only bit 4 is gone: the record is still in edit and still modified, so CancelEdit has
  // something to restore.
  EXPECT_EQ(t.dc.GetEditState(), 2 | 8);
  t.dc.CancelEdit();
  EXPECT_EQ(t.dc.GetEditState(), 0);
  EXPECT_EQ(t.dc.GetValue(1, 0).AsInteger(), 2);
  EXPECT_EQ(VarToStr(t.dc.GetValue(1, 1)), "b");
  t.dc.Post(); // nothing in edit: nothing happens
  EXPECT_EQ(t.dc.GetValue(1, 0).AsInteger(), 2);
}

TEST(Editing, CancelOfAnInsertOnTheLastRecordFocusesTheNewLast) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}});
  t.dc.ChangeFocusedRowIndex(1);
  t.dc.Append();
  t.dc.SetEditValue(0, Variant(3), 0);
  // Append moved the focus to the new record, index 2.
  EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 2);
  t.dc.CancelEdit();
  EXPECT_EQ(t.dc.GetRecordCount(), 2);
  // Record 2 no longer exists after the cancel, so the focus falls back to the last remaining one.
  EXPECT_EQ(t.dc.GetFocusedRecordIndex(), 1);
}

TEST(Editing, InsertPutsTheRecordBeforeTheFocusedOne) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}});
  t.dc.ChangeFocusedRowIndex(1);
  // The focus is on the record holding 2, so the new one lands between 1 and 2.
  t.dc.Insert();
  t.dc.SetEditValue(0, Variant(15), 0);
  t.dc.Post();
  EXPECT_EQ(t.Column(0), (std::vector<std::string>{"1", "15", "2"}));
}

TEST(Editing, FocusingAnotherRecordPostsTheEdit) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}});
  t.dc.ChangeFocusedRowIndex(0);
  // No Edit call comes before this; setting a value starts the edit itself.
  t.dc.SetEditValue(0, Variant(10), 0);
  EXPECT_TRUE(t.dc.IsEditing());
  t.dc.ChangeFocusedRowIndex(1);
  EXPECT_FALSE(t.dc.IsEditing());
  EXPECT_EQ(t.dc.GetValue(0, 0).AsInteger(), 10);
}

TEST(Editing, DeletingFocusedAndSelectedRecords) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}, {3}, {4}});
  t.dc.ChangeFocusedRowIndex(3);
  t.dc.DeleteFocused();
  EXPECT_EQ(t.Column(0), (std::vector<std::string>{"1", "2", "3"}));
  // Row 3 was the last and is gone, so the focus moves to the new last row, 2.
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), 2);

  t.dc.SetMultiSelect(true);
  // Rows 0 and 2 hold 1 and 3, so only the 2 in the unselected row is left.
  t.dc.ChangeRowSelection(0, true);
  t.dc.ChangeRowSelection(2, true);
  t.dc.DeleteSelection();
  EXPECT_EQ(t.Column(0), (std::vector<std::string>{"2"}));
  EXPECT_EQ(t.dc.GetSelectedCount(), 0);
}

TEST(Editing, TheNewItemRowAppendsOnPost) {
  TTestController t({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
  t.Fill({{1, Variant("a")}});
  t.dc.SetNewItemRow(true);
  t.dc.SetNewItemRowFocused(true);
  // Focusing the new item row is enough to start its edit.
  EXPECT_TRUE(t.dc.IsNewItemRowEditing());
  // The new item row lies outside the ordinary rows, so the focused row index is -1 while it has
  // the focus.
  EXPECT_EQ(t.dc.GetFocusedRowIndex(), -1);
  Variant v;
  t.dc.GetEditValue(0, 0, v);
  EXPECT_TRUE(VarIsNull(v));
  EXPECT_TRUE(t.dc.SetEditValue(0, Variant(2), 0));
  EXPECT_TRUE(t.dc.SetEditValue(1, Variant("b"), 0));
  EXPECT_EQ(t.dc.GetRecordCount(), 1); // nothing appended before the post
  // The state already counts as an insert although the record count has not moved.
  EXPECT_EQ(t.dc.GetEditState() & 3, 1);
  t.dc.Post();
  EXPECT_EQ(t.dc.GetRecordCount(), 2);
  EXPECT_EQ(t.dc.GetValue(1, 0).AsInteger(), 2);
  EXPECT_EQ(t.dc.GetDisplayText(1, 1), "b");
  EXPECT_FALSE(t.dc.IsEditing());
  // The next entry starts blank.
  t.dc.GetEditValue(0, 0, v);
  EXPECT_TRUE(VarIsNull(v));
}

TEST(Bookmarks, DeletingTheBookmarkedRecordClearsIt) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}, {2}, {3}});
  t.dc.ChangeFocusedRowIndex(1);
  t.dc.SaveBookmark();
  EXPECT_TRUE(t.dc.IsBookmarkRow(1));
  // Drops the notice count from saving the bookmark, so only the deletions are counted.
  t.Clear();
  t.dc.ChangeFocusedRowIndex(0);
  t.dc.DeleteFocused(); // record 0: the bookmark moves with its record
  // The bookmark went from index 1 to 0 but still marks the same record, so no notice is sent.
  EXPECT_EQ(t.dc.Bookmark(), 0);
  EXPECT_EQ(t.BookmarkNotices, 0);
  // Row 0 now holds the bookmarked record, so this deletion takes the bookmark with it.
  t.dc.ChangeFocusedRowIndex(0);
  t.dc.DeleteFocused();
  EXPECT_FALSE(t.dc.IsBookmarkAvailable());
  EXPECT_EQ(t.BookmarkNotices, 1);
}

TEST(Structure, UpdateStructureDropsARunningEdit) {
  TTestController t({TcxIntegerValueType::Instance()});
  t.Fill({{1}});
  t.dc.ChangeFocusedRowIndex(0);
  t.dc.Edit();
  EXPECT_TRUE(t.dc.IsEditing());
  // The edit is dropped with no Post or CancelEdit from the caller.
  t.dc.UpdateStructure();
  EXPECT_FALSE(t.dc.IsEditing());
}

} // namespace
