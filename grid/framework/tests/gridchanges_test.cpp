// The change protocol: dispatch, queueing inside the update bracket, the
// merge rules, cancelling, and changes of views that go away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridviewstore.h"
#include "grid/framework/gridchanges.h"
#include "grid/framework/tests/gridtesting.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

using Log = std::vector<std::string>;

// A grid with three views: A, a master M and its detail D (a clone shown
// for M's record 0).
class GridChanges : public ::testing::Test {
protected:
  // Builds the same three views for each test. D becomes a detail by tying its data controller to
  // a relation of M at record 0, and A stays unrelated, so tests can tell rules about masters from
  // rules about other views. The log is cleared last, so that changes run while building do not
  // show up in the expected lists.
  void SetUp() override {
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    A = MakeView("A");
    M = MakeView("M");
    D = MakeView("D");
    TcxCustomDataRelation* relation = M->DataController()->GetRelations().Add(M);
    D->DataController()->InternalSetMasterRelation(relation, 0);
    Grid->Log.clear();
  }
  TTestGridView* MakeView(const std::string& name) {
    auto* view = new TTestGridView(static_cast<TcxControl*>(Grid));
    view->SetName(name);
    // Asks for the data controller once here, so that whatever its first use sets off is over
    // before the log is cleared.
    view->DataController();
    return view;
  }

public:
  // These fields are public because the merge cases reach them through a GridChanges reference,
  // and C++ denies a derived test class protected members reached that way. The raw pointers own
  // nothing, so a test that deletes a view must also null its field.
  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TTestGridView* A = nullptr;
  TTestGridView* M = nullptr;
  TTestGridView* D = nullptr;
};

TEST_F(GridChanges, DetailKnowsItsMaster) {
  EXPECT_EQ(D->GetMasterGridView(), M);
  EXPECT_TRUE(D->HasAsMaster(M));
  EXPECT_FALSE(M->HasAsMaster(D));
  EXPECT_FALSE(A->HasAsMaster(M));
}

TEST_F(GridChanges, MergeRulesInsideOneBracket) {
  struct Case {
    const char* name;
    std::function<void(GridChanges&)> requests;
    Log expected;
  };
  // The order of requests decides: a later, wider change drops an earlier, narrower one, but not
  // the reverse. D then M leaves only M's change, while M then D keeps both. A data change does
  // not wait for the bracket to end, so a size change of A requested before a data change of M is
  // still logged after it. The rectangle (5, 5, 5, 9) is empty because its width is 5 - 5 = 0,
  // although it is 4 high.
  const Case cases[] = {
      {"two layout changes of one view run once",
       [](GridChanges& f) { f.A->LayoutChanged(); f.A->LayoutChanged(); }, {"LayoutChange(A)"}},
      {"a view's layout change is dropped by a later whole-grid layout change",
       [](GridChanges& f) { f.A->LayoutChanged(); f.A->LayoutChanged(false); }, {"LayoutChange(grid)"}},
      {"a detail's layout change is dropped by a later size change of its master",
       [](GridChanges& f) { f.D->LayoutChanged(); f.M->SizeChanged(); }, {"SizeChange(M)"}},
      {"a detail's layout change is dropped by a later layout change of its master",
       [](GridChanges& f) { f.D->LayoutChanged(); f.M->LayoutChanged(); }, {"LayoutChange(M)"}},
      {"a master's layout change is kept before a later change of its detail",
       [](GridChanges& f) { f.M->LayoutChanged(); f.D->LayoutChanged(); },
       {"LayoutChange(M)", "LayoutChange(D)"}},
      {"another view's layout change is kept",
       [](GridChanges& f) { f.A->LayoutChanged(); f.M->SizeChanged(); }, {"LayoutChange(A)", "SizeChange(M)"}},
      {"a size change is dropped by a later data change of the same view, which runs at once",
       [](GridChanges& f) { f.A->SizeChanged(); f.A->Changed(new TcxGridDataChange(f.A)); }, {"DataChange(A)"}},
      {"a size change of another view survives a data change",
       [](GridChanges& f) { f.A->SizeChanged(); f.M->Changed(new TcxGridDataChange(f.M)); },
       {"DataChange(M)", "SizeChange(A)"}},
      {"size changes differing in UpdateGridViewOnly are both kept",
       [](GridChanges& f) { f.A->SizeChanged(false); f.A->SizeChanged(true); },
       {"SizeChange(A)", "SizeChange(A)"}},
      {"equal size changes run once",
       [](GridChanges& f) { f.A->SizeChanged(true); f.A->SizeChanged(true); }, {"SizeChange(A)"}},
      {"repaints are never merged",
       [](GridChanges& f) { f.A->ViewChanged(Rect(0, 0, 5, 5)); f.A->ViewChanged(Rect(10, 10, 20, 20)); },
       {"ViewChange(A)", "ViewChange(A)"}},
      {"a repaint of an empty rectangle is no request",
       [](GridChanges& f) { f.A->ViewChanged(Rect(5, 5, 5, 9)); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->Log.clear();
    Grid->BeginUpdate();
    c.requests(*this);
    // Copied before the bracket closes, to tell changes that ran at once from those that waited in
    // the queue.
    Log beforeEnd = Grid->Log;
    Grid->EndUpdate();
    EXPECT_EQ(Grid->Log, c.expected);
    // The cases share one grid, so a change left in the queue would spill into the next case.
    EXPECT_EQ(Grid->QueuedChangeCount(), 0);
    // Only the data change may have run inside the bracket.
    for (const std::string& ran : beforeEnd) EXPECT_EQ(ran.rfind("DataChange", 0), 0u) << ran;
  }
}

TEST_F(GridChanges, BracketsNestAndCancel) {
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  A->LayoutChanged();
  Grid->EndUpdate();
  EXPECT_TRUE(Grid->Log.empty()) << "the inner EndUpdate must not run the queue";
  Grid->EndUpdate();
  EXPECT_EQ(Grid->Log, Log{"LayoutChange(A)"});

  Grid->Log.clear();
  Grid->BeginUpdate();
  A->LayoutChanged();
  M->SizeChanged();
  // Unlike EndUpdate, this throws the two waiting changes away, but it releases the lock just the
  // same.
  Grid->CancelUpdate();
  EXPECT_TRUE(Grid->Log.empty());
  EXPECT_EQ(Grid->QueuedChangeCount(), 0);
  EXPECT_FALSE(Grid->IsUpdateLocked());

  // Unbalanced ends are ignored.
  Grid->EndUpdate();
  Grid->CancelUpdate();
  // The count must stop at 0. If it fell to -1, the next BeginUpdate would only bring it back to 0
  // and the grid would not be locked.
  EXPECT_EQ(Grid->LockCount(), 0);
  A->LayoutChanged();
  EXPECT_EQ(Grid->Log, Log{"LayoutChange(A)"}) << "unlocked: at once";
}

TEST_F(GridChanges, ViewUpdateBracketLocksGridAndDataController) {
  A->BeginUpdate();
  EXPECT_TRUE(Grid->IsUpdateLocked());
  // One call on the view takes both locks, and its EndUpdate must give both back.
  EXPECT_EQ(A->DataController()->LockCount(), 1);
  A->LayoutChanged();
  A->EndUpdate();
  EXPECT_EQ(A->DataController()->LockCount(), 0);
  EXPECT_EQ(Grid->Log, Log{"LayoutChange(A)"});
}

// A change that raises and counts how many of its kind are alive.
class TRaisingChange : public TcxCustomGridChange {
public:
  // Shared by all instances and kept between tests, so the test sets it to 0 before it starts.
  static inline int Alive = 0;
  TRaisingChange() { ++Alive; }
  ~TRaisingChange() override { --Alive; }
  void Execute() override { throw EInvalidOperation("change failed"); }
  bool IsCumulative() override { return false; }
};

TEST_F(GridChanges, RaisingChangeIsFreedAndItsErrorReachesTheCaller) {
  TRaisingChange::Alive = 0;
  // AddChange takes ownership even when it raises: the caller has no pointer left to free, and the
  // count shows that the object is gone.
  EXPECT_THROW(Grid->AddChange(new TRaisingChange()), EInvalidOperation);
  EXPECT_EQ(TRaisingChange::Alive, 0);

  Grid->BeginUpdate();
  Grid->AddChange(new TRaisingChange());
  Grid->AddChange(new TRaisingChange());
  // The first change raises, so the second never runs. Both must still be freed, and queue and
  // lock must be reset, or the grid would stay locked after the error.
  EXPECT_THROW(Grid->EndUpdate(), EInvalidOperation);
  EXPECT_EQ(TRaisingChange::Alive, 0) << "the one that raised and the one left unrun are freed";
  EXPECT_EQ(Grid->QueuedChangeCount(), 0);
  EXPECT_FALSE(Grid->IsUpdateLocked());
}

// A change that asks for another while it runs.
class TChainingChange : public TcxCustomGridViewChange {
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override { GridView()->LayoutChanged(); }
};

TEST_F(GridChanges, ChangesRaisedWhileTheQueueRunsRunAtOnce) {
  Grid->BeginUpdate();
  A->Changed(new TChainingChange(A));
  Grid->EndUpdate();
  // Entry 0 is the chaining change itself, logged before it runs, and entry 1 is the layout change
  // it asked for. The size is asserted first because a shorter log would make index 1 invalid.
  ASSERT_EQ(Grid->Log.size(), 2u);
  EXPECT_EQ(Grid->Log[1], "LayoutChange(A)");
  EXPECT_EQ(Grid->QueuedChangeCount(), 0);
}

TEST_F(GridChanges, DroppedWhileLoadingOrDestroying) {
  A->SetComponentStateFlag(csLoading, true);
  // A refused request returns false. The log holds a single entry at the end, so the first change
  // was neither run nor kept for later.
  EXPECT_FALSE(A->Changed(new TcxGridLayoutChange(A)));
  A->SetComponentStateFlag(csLoading, false);
  EXPECT_TRUE(A->Changed(new TcxGridLayoutChange(A)));
  EXPECT_EQ(Grid->Log, Log{"LayoutChange(A)"});
}

TEST_F(GridChanges, QueuedChangesOfAFreedViewNeverRun) {
  auto* store = new TcxGridViewStore(Root.get());
  store->AddView(A);
  Grid->BeginUpdate();
  A->LayoutChanged();
  M->LayoutChanged();
  // The queue goes from two changes to one and the store from one view to none. A change left
  // behind would run on a freed view when the bracket closes.
  delete A;
  A = nullptr;
  EXPECT_EQ(Grid->QueuedChangeCount(), 1);
  EXPECT_EQ(store->ViewCount(), 0);
  Grid->EndUpdate();
  EXPECT_EQ(Grid->Log, Log{"LayoutChange(M)"});
}

TEST(GridViewWithoutControl, RunsEachChangeAtOnce) {
  TTestGridView view(static_cast<TComponent*>(nullptr));
  // With no grid control there is no queue to wait in, so the view runs the change itself and its
  // record count handler is called exactly once.
  EXPECT_TRUE(view.Changed(new TcxGridDataChange(&view)));
  EXPECT_EQ(view.RecordCountChanges, 1);
  // A size change without a grid control updates only the view.
  EXPECT_TRUE(view.Changed(new TcxGridSizeChange(&view)));
  // Without a control to ask for its look, the view falls back to the standard painter class.
  EXPECT_EQ(view.GetLookAndFeelPainter(), &TcxStandardLookAndFeelPainter::StaticClass());
}

TEST(GridViewStore, AddingMakesTheViewNoDetail) {
  TComponent root(nullptr);
  auto* grid = new TRecordingGridControl(&root);
  auto* master = new TTestGridView(static_cast<TcxControl*>(grid));
  auto* detail = new TTestGridView(static_cast<TcxControl*>(grid));
  TcxCustomDataRelation* relation = master->DataController()->GetRelations().Add(master);
  detail->DataController()->SetMasterRelation(relation, true);
  ASSERT_EQ(detail->GetMasterGridView(), master);
  auto* store = new TcxGridViewStore(&root);
  // Entering the store cuts the tie to the master, which the assertion above made sure was there.
  store->AddView(detail);
  EXPECT_EQ(detail->Store(), store);
  EXPECT_EQ(detail->GetMasterGridView(), nullptr);
  // The view was given the grid when it was constructed, before it entered the store, and it keeps
  // that parent.
  EXPECT_EQ(detail->GetParentComponent(), grid) << "the first control wins over the store";
}

} // namespace
