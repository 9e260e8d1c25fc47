// Hit-test kinds, the shared cache and record lookup through hit tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/framework/tests/gridtesting.h"
#include "grid/hittest/gridhittest.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridcontroller.h"
#include "grid/tableview/tests/tableviewfixture.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::grid;

namespace {

// Checks what hit-test classes answer for themselves, how the shared cache hands out its objects,
// and how a record hit test finds its record again. Repeated asks for one class give the same
// object with only its position reset, so state set by one caller is still there for the next. The
// record tests store a record in a hit test, change the data below it and ask again. The last test
// starts at a view's ViewInfo and follows the resulting hit test to the controllers of two views,
// which must tell their own from the other's.
TEST(GridHitTest, KindsAnswerTheirClassLevelValues) {
  struct Case {
    const char* name;
    TClass cls;
    int code;
    bool isRecord;
    bool canSelect;
  };
  // The last column is compared only for objects that are record hit tests. The expand button row
  // shows why it exists: that class is a record hit test, yet it must not select the record.
  const Case cases[] = {
      {"base", &TcxCustomGridHitTest::StaticClass(), -1, false, false},
      {"view", &TcxCustomGridViewHitTest::StaticClass(), -1, false, false},
      {"none", &TcxGridViewNoneHitTest::StaticClass(), 0, false, false},
      {"details tab", &TcxGridDetailsSiteTabHitTest::StaticClass(), 50, false, false},
      {"record", &TcxGridRecordHitTest::StaticClass(), 101, true, true},
      {"record cell", &TcxGridRecordCellHitTest::StaticClass(), 102, true, true},
      {"expand button", &TcxGridExpandButtonHitTest::StaticClass(), 103, true, false},
      {"navigator", &TcxGridNavigatorHitTest::StaticClass(), 104, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomGridHitTest* hitTest = GetSharedHitTest(c.cls, Point(1, 2));
    EXPECT_EQ(hitTest->ClassType(), c.cls);
    EXPECT_EQ(hitTest->HitTestCode(), c.code);
    EXPECT_EQ(hitTest->Cursor(), crDefault);
    EXPECT_EQ(hitTest->DragAndDropObjectClass(), nullptr);
    auto* record = dynamic_cast<TcxGridRecordHitTest*>(hitTest);
    // The cast checks the class hierarchy as well: the record cell and expand button classes must
    // derive from the record hit test.
    ASSERT_EQ(record != nullptr, c.isRecord);
    if (record) { EXPECT_EQ(record->CanSelect(), c.canSelect); }
  }
}

TEST(GridHitTest, OneSharedObjectPerClassIsRepositioned) {
  auto* first = GetSharedHitTest<TcxGridNavigatorHitTest>(Point(3, 4));
  // The address serves only as a recognisable value to compare below; it is never followed as a
  // view.
  first->GridView = reinterpret_cast<TcxCustomGridView*>(first);
  auto* second = GetSharedHitTest<TcxGridNavigatorHitTest>(Point(7, 8));
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->Pos, Point(7, 8));
  EXPECT_EQ(second->GridView, reinterpret_cast<TcxCustomGridView*>(first)) << "only Pos is reset";
  // The shared object stays in the cache after this test, so the made-up view pointer must not be
  // left in it for the next user.
  second->GridView = nullptr;
  // A subclass gets an object of its own, never the parent's.
  EXPECT_NE(static_cast<TcxCustomGridHitTest*>(GetSharedHitTest<TcxGridRecordCellHitTest>(Point(0, 0))),
            static_cast<TcxCustomGridHitTest*>(GetSharedHitTest<TcxGridRecordHitTest>(Point(0, 0))));
  TGridHitTests* cache = cxGridHitTests();
  ASSERT_NE(cache, nullptr);
  // The navigator class has its object by now, so one more ask must find it and leave the count as
  // it is.
  int count = cache->Count();
  GetSharedHitTest<TcxGridNavigatorHitTest>(Point(0, 0));
  EXPECT_EQ(cache->Count(), count);
}

TEST(GridHitTest, CacheRefusesClassesThatAreNoHitTests) {
  // A cache of its own starts empty, so the final count of 0 shows that a refused class leaves no
  // entry behind.
  TGridHitTests cache;
  EXPECT_THROW(cache.GetHitTest(&TcxCustomGridView::StaticClass()), EInvalidOperation);
  EXPECT_THROW(cache.GetHitTest(nullptr), EInvalidOperation);
  EXPECT_EQ(cache.Count(), 0);
}

using GridRecordHitTest = TableViewTest;

TEST_F(GridRecordHitTest, LooksTheRecordUpOnEachAsk) {
  auto* data = static_cast<TcxCustomGridTableViewData*>(View->ViewData());
  View->DataController()->SetNewItemRow(true);
  data->CheckNewItemRecord();

  auto* hitTest = GetSharedHitTest<TcxGridRecordHitTest>(Point(0, 0));
  hitTest->SetGridRecord(data->Records(2));
  EXPECT_EQ(hitTest->ViewData, data);
  EXPECT_EQ(hitTest->GridRecordIndex, 2);
  EXPECT_FALSE(hitTest->GridRecordKind);
  EXPECT_EQ(hitTest->GetGridRecord(), data->Records(2));

  // The data shrank after the hit test was taken: no record, no error.
  View->DataController()->SetRecordCount(2);
  // Index 2 was valid before; with two records only 0 and 1 remain.
  EXPECT_EQ(hitTest->GetGridRecord(), nullptr);

  // Every change of the row set makes the records anew.
  TcxCustomGridRecord* newItem = data->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  hitTest->SetGridRecord(newItem);
  EXPECT_TRUE(hitTest->GridRecordKind);
  // An index far out of range shows that the kind flag alone leads to the new-item row.
  hitTest->GridRecordIndex = 99;
  EXPECT_EQ(hitTest->GetGridRecord(), newItem) << "the new-item row whatever the index";

  hitTest->SetGridRecord(nullptr);
  EXPECT_EQ(hitTest->ViewData, nullptr);
  EXPECT_EQ(hitTest->GridRecordIndex, -1);
  EXPECT_FALSE(hitTest->GridRecordKind);
  EXPECT_EQ(hitTest->GetGridRecord(), nullptr);
}

TEST(GridViewInfoHitTest, AnswersTheViewsNoneHitTestAndControllersRefuseOtherViews) {
  TComponent root(nullptr);
  auto* grid = new TRecordingGridControl(&root);
  auto* a = new TTestGridView(static_cast<TcxControl*>(grid));
  auto* b = new TTestGridView(static_cast<TcxControl*>(grid));
  TcxCustomGridHitTest* hitTest = a->ViewInfo()->GetHitTest(5, 6);
  ASSERT_EQ(hitTest->ClassType(), &TcxGridViewNoneHitTest::StaticClass());
  EXPECT_EQ(static_cast<TcxCustomGridViewHitTest*>(hitTest)->GridView, a);
  EXPECT_EQ(hitTest->Pos, Point(5, 6));
  EXPECT_TRUE(a->Controller()->IsOwnHitTest(hitTest));
  // Both controllers are asked about the same object, so the different answers can come only from
  // the view it names.
  EXPECT_FALSE(b->Controller()->IsOwnHitTest(hitTest));
  EXPECT_TRUE(b->Controller()->IsOwnHitTest(GetSharedHitTest<TcxGridDetailsSiteTabHitTest>(Point(0, 0))))
      << "a hit test of no view belongs to every controller";
}

} // namespace
