// The view base: handlers made from the classes a view names, copying a
// view, clones, free guards, renaming items after the view, and the cache
// of per-record layout values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/framework/gridcommon.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/options/gridoptions.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::grid;

namespace {

// Checks the view base through small test views, from the making of helpers to the dropping of
// cached values. A view names its classes through virtual getters, and the tests read back which
// objects were made from them and whom those objects point to. Tests that involve copying, clones
// or details put several views on one recording grid, itself created under a local root component.
// The last part builds a chain of its own, in which a view names a cache class and the cache names
// an item class, to count how often values are dropped.
TEST(GridView, HandlersAreMadeFromTheClassesTheViewNames) {
  TTestGridView view(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(view.Controller()->ClassType(), &TcxCustomGridController::StaticClass());
  EXPECT_EQ(view.DataController()->ClassType(), &TTestGridDataController::StaticClass());
  EXPECT_EQ(view.ViewInfo()->ClassType(), &TTestGridViewInfo::StaticClass());
  EXPECT_EQ(view.ViewInfoCache()->ClassType(), &TcxCustomGridViewInfoCache::StaticClass());
  EXPECT_EQ(view.GetSite()->ClassType(), &TcxGridSite::StaticClass());
  EXPECT_EQ(view.GetSite()->ViewInfo(), view.ViewInfo());
  EXPECT_EQ(view.DataController()->Owner(), &view);
  EXPECT_EQ(view.Controller()->GridView(), &view);
}

// Names a controller class where a painter class is expected. The test builds the view outside its
// try block, so construction must not raise: the wrong class may be noticed only when Painter()
// asks for it.
class TBrokenView : public TTestGridView {
public:
  using TTestGridView::TTestGridView;
  TClass GetPainterClass() override { return &TcxCustomGridController::StaticClass(); }
};

TEST(GridView, AClassOfTheWrongFamilyIsAClearError) {
  TBrokenView view(static_cast<TComponent*>(nullptr));
  try {
    view.Painter();
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    // Searches for a fragment, so the text around it may change, but the message has to name both
    // the offending class and the family that was wanted.
    EXPECT_NE(std::string(e.Message()).find("TcxCustomGridController is no painter class"), std::string::npos)
        << e.Message();
  }
}

TEST(GridView, ChangesToTheDataControllerReachUpdateControl) {
  struct TListeningView : TTestGridView {
    using TTestGridView::TTestGridView;
    int Notices = 0;
    void UpdateControl(TcxUpdateControlInfo*) override { ++Notices; }
  } view(static_cast<TComponent*>(nullptr));
  auto* dc = view.DataController();
  dc->AddItem(nullptr);
  // AddItem may send notices of its own, so the count is taken after it. The check asks only for
  // an increase, because one change of the record count may notify more than once.
  int before = view.Notices;
  dc->SetRecordCount(2);
  EXPECT_GT(view.Notices, before);
}

TEST(GridView, AssignCopiesLayoutAndEventsWithinOneBracket) {
  TComponent root(nullptr);
  auto* grid = new TRecordingGridControl(&root);
  auto* source = new TTestGridView(static_cast<TcxControl*>(grid));
  auto* target = new TTestGridView(static_cast<TcxControl*>(grid));
  source->SetName("S");
  target->SetName("T");
  source->SetDragMode(dmAutomatic);
  source->OptionsView()->SetScrollBars(ssHorizontal);
  int clicks = 0;
  // The handler captures the local counter by reference. Calling the target's copy therefore
  // raises the same counter, which proves that the handler itself was copied and not just the fact
  // that one was set.
  source->OnDblClick() = [&clicks](TObject*) { ++clicks; };
  grid->Log.clear();
  target->Assign(source);
  EXPECT_EQ(target->DragMode(), dmAutomatic);
  EXPECT_EQ(target->OptionsView()->ScrollBars(), ssHorizontal);
  ASSERT_TRUE(static_cast<bool>(target->OnDblClick()));
  target->OnDblClick()(target);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(grid->IsUpdateLocked());
  // The root is a plain component and no view, so there is nothing to copy from it and the call
  // must raise instead of doing nothing.
  EXPECT_THROW(target->Assign(&root), EConvertError);

  target->AssignPattern(source);
  EXPECT_FALSE(target->AssigningPattern());
}

TEST(GridView, ClonesAndFreeGuards) {
  TComponent root(nullptr);
  auto* grid = new TRecordingGridControl(&root);
  auto* pattern = new TTestGridView(static_cast<TcxControl*>(grid));
  auto* clone = new TTestGridView(static_cast<TcxControl*>(grid));
  pattern->AddClone(clone);
  // Adding the same clone twice must leave one entry, or the count would be 2 here and a stale
  // entry could outlive the clone.
  pattern->AddClone(clone);
  EXPECT_EQ(pattern->GetCloneCount(), 1);
  EXPECT_EQ(clone->PatternGridView(), pattern);
  EXPECT_EQ(clone->GetPatternGridView(), pattern);
  // A view that is nobody's clone answers with itself here, so callers get a view back either way.
  // PatternGridView is the plain link and is null for such a view, as the end of this test shows.
  EXPECT_EQ(pattern->GetPatternGridView(), pattern);
  EXPECT_THROW(pattern->GetClone(1), EListError);

  TcxCustomGridView* watched = clone;
  // The guard keeps the address of the variable, not its value, and the view's destruction writes
  // null through it. The variable must therefore still exist when the view is freed.
  clone->AddFreeGuard(&watched);
  delete clone;
  EXPECT_EQ(watched, nullptr);
  EXPECT_EQ(pattern->GetCloneCount(), 0) << "a freed clone leaves its pattern";

  auto* orphan = new TTestGridView(static_cast<TcxControl*>(grid));
  pattern->AddClone(orphan);
  // Freeing the pattern must cut the link without freeing the clones, since the next line still
  // reads the orphan.
  delete pattern;
  EXPECT_EQ(orphan->PatternGridView(), nullptr) << "clones forget a freed pattern";
}

TEST(GridCommon, RenameComponentsKeepsTheViewNameAsPrefix) {
  TComponent owner(nullptr);
  TComponent stranger(nullptr);
  std::vector<TComponent*> items;
  auto add = [&](TComponent* itemOwner, const std::string& name) {
    auto* item = new TComponent(itemOwner);
    item->SetName(name);
    items.push_back(item);
  };
  add(&owner, "View1Column1");
  add(&owner, "View1");            // exactly the old name: left alone
  add(&owner, "OtherColumn");      // another prefix: left alone
  add(&stranger, "View1Column2");  // another owner: left alone
  add(&owner, "view1Column3");     // the prefix compares without case
  add(&owner, "View1Column4");
  add(&owner, "View2Column4");     // the rename of the item before would clash
  // Afterwards index 5 holds View2Column4 and index 6 holds View1Column4, which is the order the
  // table below expects.
  std::swap(items[5], items[6]);   // the clashing name exists first
  // For view1Column3 the first five characters match the old name, the rest is Column3, and the
  // result is View2Column3, so the new name's own case is used.
  RenameComponents(nullptr, &owner, "View2", "View1", static_cast<int>(items.size()),
                   [&](TObject*, int i) { return items[static_cast<size_t>(i)]; });
  struct Case {
    const char* name;
    size_t index;
    const char* expected;
  };
  const Case cases[] = {
      {"prefixed item", 0, "View2Column1"},    {"exact name", 1, "View1"},
      {"other prefix", 2, "OtherColumn"},      {"other owner", 3, "View1Column2"},
      {"prefix in other case", 4, "View2Column3"}, {"existing name", 5, "View2Column4"},
      {"clash keeps the old name", 6, "View1Column4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(items[c.index]->Name(), c.expected);
  }
}

TEST(GridCommon, CellStatesAndMargins) {
  EXPECT_EQ(GridCellStateToButtonState(gcsNormal), cxbsNormal);
  EXPECT_EQ(GridCellStateToButtonState(gcsHot), cxbsHot);
  EXPECT_EQ(GridCellStateToButtonState(gcsPressed), cxbsPressed);
  int width = 10;
  AddCellTextMargins(width);
  // The margin is added on both sides to the variable passed in: 10 + 2 + 2 = 14.
  EXPECT_EQ(width, 14);
  // The test does not call cxGridInitializeCursors, so the identifiers must already have their
  // values when it starts.
  EXPECT_EQ(crcxGridHorzSize, 2110);
  EXPECT_EQ(crcxGridVertSize, 2109);
  EXPECT_EQ(crcxGridRemove, 2108);
  EXPECT_EQ(crcxGridNoDrop, 2112);
  EXPECT_EQ(crcxGridDrag, 2113);
  EXPECT_EQ(crcxGridMultiDrag, 2111);
}

// Counts how often its values were dropped.
class TCountingCacheItem : public TcxCustomGridViewInfoCacheItem {
  DECLARE_CLASS_META(TCountingCacheItem, TcxCustomGridViewInfoCacheItem,
                     TcxGridViewInfoCacheItemMetaOf<TCountingCacheItem>)
public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  int Unassigned = 0;
  // Replaces the base version without calling it, so each call counts, even when there are no
  // values to drop.
  void UnassignValues(bool) override { ++Unassigned; }
};

class TCountingCache : public TcxCustomGridViewInfoCache {
  DECLARE_CLASS(TCountingCache, TcxCustomGridViewInfoCache)
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
  // Makes the cache build counting items, which is what allows the static casts in the test below.
  TClass GetItemClass() override { return &TCountingCacheItem::StaticClass(); }
};

class TCachedView : public TTestGridView {
  DECLARE_CLASS(TCachedView, TTestGridView)
public:
  using TTestGridView::TTestGridView;
  TClass GetViewInfoCacheClass() override { return &TCountingCache::StaticClass(); }
};

} // namespace

IMPLEMENT_CLASS(TCountingCacheItem)
IMPLEMENT_CLASS(TCountingCache)
IMPLEMENT_CLASS(TCachedView)

namespace {

TEST(GridViewInfoCache, ItemsAreMadeOnDemandAndDropTheirValuesUpTheMasterChain) {
  TComponent root(nullptr);
  auto* grid = new TRecordingGridControl(&root);
  auto* master = new TCachedView(static_cast<TcxControl*>(grid));
  auto* detail = new TCachedView(static_cast<TcxControl*>(grid));
  TcxCustomDataController* dc = master->DataController();
  dc->AddItem(nullptr);
  dc->SetRecordCount(3);
  TcxCustomDataRelation* relation = dc->GetRelations().Add(master);
  // Hangs the detail under record 1 of the master. The master's item made below has the same
  // index, so it is the one a call on the detail's cache should reach.
  detail->DataController()->InternalSetMasterRelation(relation, 1);
  ASSERT_EQ(detail->GetMasterGridRecordIndex(), 1);

  TcxCustomGridViewInfoCache* masterCache = master->ViewInfoCache();
  masterCache->SetCount(3);
  // GetInternalItem only looks into the slot, while GetItem fills an empty one and then keeps
  // returning the same object.
  EXPECT_EQ(masterCache->GetInternalItem(1), nullptr);
  auto* masterRow = static_cast<TCountingCacheItem*>(masterCache->GetItem(1));
  EXPECT_EQ(masterRow->Index, 1);
  EXPECT_EQ(masterCache->GetItem(1), masterRow);
  EXPECT_THROW(masterCache->GetItem(3), EListError);

  TcxCustomGridViewInfoCache* detailCache = detail->ViewInfoCache();
  detailCache->SetCount(2);
  auto* detailItem = static_cast<TCountingCacheItem*>(detailCache->GetItem(0));
  detailCache->UnassignValues(true);
  EXPECT_EQ(detailItem->Unassigned, 1);
  EXPECT_EQ(masterRow->Unassigned, 0) << "KeepMaster leaves the master alone";
  detailCache->UnassignValues(false);
  EXPECT_EQ(detailItem->Unassigned, 2);
  EXPECT_EQ(masterRow->Unassigned, 1) << "the master's row of the detail drops its values";
  // From here on masterRow points to a freed item and must not be used again.
  masterCache->SetCount(1);
  EXPECT_EQ(masterCache->GetInternalItem(0), nullptr) << "SetCount frees all items";
  masterCache->SetCount(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(masterCache->GetInternalItem(i), nullptr) << "slot " << i;
  // Each item made, wherever it lies, drops its values once.
  auto* last = static_cast<TCountingCacheItem*>(masterCache->GetItem(3));
  // Slot 3 was filled before slot 0, and slots 1 and 2 stay empty, so the call below has to step
  // over gaps.
  auto* first = static_cast<TCountingCacheItem*>(masterCache->GetItem(0));
  masterCache->UnassignValues(true);
  EXPECT_EQ(last->Unassigned, 1);
  EXPECT_EQ(first->Unassigned, 1);
}

} // namespace
