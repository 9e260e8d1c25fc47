// Tree list nodes: navigation, expansion, insertion, deletion with the
// repair of every reference, and the row index cache against a walk.
#include "treelist/nodes/treelistnode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "treelist/nodes/rowindexcache.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// A
//   A1
//     A1a
//   A2
// B
//   B1      (B collapsed)
// C
struct TSampleTree {
  // Members are initialised in declaration order, so the fixture must come first and each parent
  // before its children. The order of the AddNode calls is also the sibling order that the tests
  // expect.
  TTreeListFixture F;
  TModelTreeList* T = F.Tree;
  TModelNode* A = T->AddNode(nullptr, {"A"});
  TModelNode* A1 = T->AddNode(A, {"A1"});
  TModelNode* A1a = T->AddNode(A1, {"A1a"});
  TModelNode* A2 = T->AddNode(A, {"A2"});
  TModelNode* B = T->AddNode(nullptr, {"B"});
  TModelNode* B1 = T->AddNode(B, {"B1"});
  TModelNode* C = T->AddNode(nullptr, {"C"});
  // With A and A1 open and B left closed, the rows are A, A1, A1a, A2, B, C, numbered 0 to 5. B1
  // exists but has no row.
  TSampleTree() {
    A->SetExpanded(true);
    A1->SetExpanded(true);
  }
  // Looks through the stored pointers, not the tree, and reads the text of each until one matches.
  // Once a node has been deleted its pointer here dangles, so look names up before deleting.
  TModelNode* Node(const std::string& name) {
    for (TModelNode* n : {A, A1, A1a, A2, B, B1, C})
      if (n->Texts[0] == name) return n;
    return nullptr;
  }
};

// A null node becomes "nil", so the tables can expect "no node" as plain text. The const_cast is
// needed because Model is given a non-const pointer.
std::string NameOf(const TdxTreeListNode* n) { return n ? TModelTreeList::Model(const_cast<TdxTreeListNode*>(n))->Texts[0] : "nil"; }

TEST(TreeListNode, NavigatesInTreeOrderAndRowOrderWithAndWithoutTheRowCache) {
  struct TCase {
    const char* name;
    const char* node;
    std::function<std::string(TdxTreeListNode*)> op;
    std::string expected;
  };
  // These two wrappers turn accessors with different result types into one signature that returns
  // a string, so a single table holds them all. A bool goes through std::to_string as an int and
  // reads "1" or "0".
  auto name = [](auto f) { return [f](TdxTreeListNode* n) { return NameOf(f(n)); }; };
  auto number = [](auto f) { return [f](TdxTreeListNode* n) { return std::to_string(f(n)); }; };
  const TCase cases[] = {
      {"next goes into children", "A", name([](auto* n) { return n->GetNext(); }), "A1"},
      {"next climbs to an ancestor's sibling", "A1a", name([](auto* n) { return n->GetNext(); }), "A2"},
      {"next ignores collapsing", "B", name([](auto* n) { return n->GetNext(); }), "B1"},
      {"next of the last node", "C", name([](auto* n) { return n->GetNext(); }), "nil"},
      {"prev takes the deepest last descendant", "B", name([](auto* n) { return n->GetPrev(); }), "A2"},
      {"prev of a first child is its parent", "A1", name([](auto* n) { return n->GetPrev(); }), "A"},
      {"prev into a collapsed subtree", "C", name([](auto* n) { return n->GetPrev(); }), "B1"},
      {"next row skips a collapsed subtree", "B", name([](auto* n) { return n->GetNextVisible(); }), "C"},
      {"next row climbs", "A1a", name([](auto* n) { return n->GetNextVisible(); }), "A2"},
      {"previous row skips a collapsed subtree", "C", name([](auto* n) { return n->GetPrevVisible(); }), "B"},
      {"previous row descends expanded nodes", "B", name([](auto* n) { return n->GetPrevVisible(); }), "A2"},
      {"previous row of the first root", "A", name([](auto* n) { return n->GetPrevVisible(); }), "nil"},
      {"previous sibling or parent", "A1", name([](auto* n) { return n->GetPrevSiblingOrParent(); }), "A"},
      {"row number", "A2", number([](auto* n) { return n->AbsoluteIndex(); }), "3"},
      {"row number after a collapsed subtree", "C", number([](auto* n) { return n->AbsoluteIndex(); }), "5"},
      {"row number of a hidden node", "B1", number([](auto* n) { return n->AbsoluteIndex(); }), "-1"},
      {"level", "A1a", number([](auto* n) { return n->Level(); }), "2"},
      {"index among the roots", "C", number([](auto* n) { return n->Index(); }), "2"},
      {"last child", "A2", number([](auto* n) { return n->IsLast(); }), "1"},
      {"not last", "A1", number([](auto* n) { return n->IsLast(); }), "0"},
      {"hidden under a collapsed parent", "B1", number([](auto* n) { return n->IsVisible(); }), "0"},
      {"ancestor test", "A1a", number([](auto* n) { return n->HasAsParent(n->Parent()->Parent()); }), "1"},
      {"a node is not its own ancestor", "A1a", number([](auto* n) { return n->HasAsParent(n); }), "0"},
  };
  TSampleTree s;
  // The same table runs twice, so the cached answers and the walked ones must agree. The check of
  // RowCacheValid proves that each pass really takes the path it is meant to test.
  for (bool cached : {true, false}) {
    if (!cached) s.T->BeginUpdate(); // an update drops the cache: lookups walk
    EXPECT_EQ(s.T->RowCacheValid(), cached);
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (cached ? " (cache)" : " (walk)"));
      EXPECT_EQ(c.op(s.Node(c.node)), c.expected);
    }
    if (!cached) s.T->EndUpdate();
  }
  // Six rows show, so row 4 is B and row 6 is one past the end. The three roots have indexes 0 to
  // 2, which makes Items(3) null, and B1 is no child of A, hence -1.
  EXPECT_EQ(s.T->GetVisibleNodeCount(), 6);
  EXPECT_EQ(NameOf(s.T->GetAbsoluteNode(4)), "B");
  EXPECT_EQ(s.T->GetAbsoluteNode(6), nullptr);
  EXPECT_EQ(s.T->Items(3), nullptr);
  EXPECT_EQ(s.A->Items(-1), nullptr);
  EXPECT_EQ(s.A->IndexOf(s.B1), -1);
  EXPECT_EQ(s.T->GetAbsoluteIndex(nullptr), -1);
}

TEST(TreeListNode, NavigationTargets) {
  TSampleTree s;
  struct TCase {
    const char* name;
    int kind;
    bool flag;
    std::string expected;
  };
  // Every case starts from B. For kinds 2 and 3 the flag switches from rows to tree order: the
  // next row after B is C, but the next node in tree order is the hidden B1.
  const TCase cases[] = {
      {"first row", 0, false, "A"},       {"previous row", 1, false, "A2"},
      {"next row", 2, false, "C"},        {"next in tree order", 2, true, "B1"},
      {"last row", 3, false, "C"},        {"last in tree order", 3, true, "C"},
      {"unknown kind", 7, false, "nil"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameOf(s.T->GetNavigationTarget(s.B, c.kind, c.flag)), c.expected);
  }
  // Without a start node there is no target, even for the first row, which does not depend on
  // where the start is.
  EXPECT_EQ(s.T->GetNavigationTarget(nullptr, 0, false), nullptr);
  // C is not expanded, so C1 has no row. The last node in tree order is now C1 while the last row
  // is still C, which tells the two modes apart.
  s.T->AddNode(s.C, {"C1"});
  EXPECT_EQ(NameOf(s.T->GetNavigationTarget(s.A, 3, true)), "C1") << "descends regardless of expansion";
  EXPECT_EQ(NameOf(s.T->GetNavigationTarget(s.A, 3, false)), "C");
}

TEST(TreeListNode, CollapsingMovesFocusAndTopOutOfTheHiddenSubtree) {
  TSampleTree s;
  s.T->SetFocusedNode(s.A1a);
  int changes = 0;
  // The handler is attached after the focus was set, so the count covers only the move that the
  // collapse causes.
  s.T->OnChangeNode = [&](TObject*, TdxTreeListNode*, TdxTreeListNode*) { ++changes; };
  s.A1->SetExpanded(false);
  EXPECT_EQ(s.T->FocusedNode(), s.A1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(s.A1->Expanded());

  // A1 must be open again before A1a takes the focus, so that the next collapse, two levels up,
  // has a focused row to hide.
  s.A1->SetExpanded(true);
  s.T->SetFocusedNode(s.A1a);
  s.T->RefuseFocusOnCollapse = true;
  s.A->SetExpanded(false);
  EXPECT_TRUE(s.A->Expanded()) << "a refused focus move keeps the node expanded";
  EXPECT_EQ(s.T->FocusedNode(), s.A1a);
  s.T->RefuseFocusOnCollapse = false;

  bool allow = false;
  // The lambda holds `allow` by reference, so changing the local below changes the answer without
  // attaching a new handler.
  s.T->OnCollapsing = [&](TObject*, TdxTreeListNode*, bool& a) { a = allow; };
  s.A->SetExpanded(false);
  EXPECT_TRUE(s.A->Expanded()) << "the collapsing event refused";
  allow = true;
  s.A->SetExpanded(false);
  EXPECT_FALSE(s.A->Expanded());
  // Focus moves to the node being collapsed, here from A1a up two levels to A, and not to A1,
  // which is hidden as well.
  EXPECT_EQ(s.T->FocusedNode(), s.A);
  EXPECT_EQ(s.A1a->AbsoluteIndex(), -1);
  // A1 kept its expanded state while hidden, so opening A alone brings A1a back to row 2, after A
  // and A1.
  s.A->SetExpanded(true);
  EXPECT_EQ(s.A1a->AbsoluteIndex(), 2) << "expanded descendants show again as they were";
}

TEST(TreeListNode, HasChildrenFollowsTheChildren) {
  TSampleTree s;
  s.A->SetHasChildren(false);
  EXPECT_TRUE(s.A->HasChildren()) << "a node with children keeps its button";
  // C has no child nodes, yet the flag alone lets it be expanded. Taking the flag away again also
  // collapses it.
  s.C->SetHasChildren(true);
  EXPECT_TRUE(s.C->HasChildren());
  s.C->SetExpanded(true);
  EXPECT_TRUE(s.C->Expanded());
  s.C->SetHasChildren(false);
  EXPECT_FALSE(s.C->Expanded());
  s.B->Expand(false);
  EXPECT_TRUE(s.B->Expanded());
  // Both levels are closed first, so that the recursive call has to open A1 as well as A. A1 is
  // collapsed while it is already hidden.
  s.A->SetExpanded(false);
  s.A1->SetExpanded(false);
  s.A->Expand(true);
  EXPECT_TRUE(s.A1->Expanded()) << "a recursive expansion reaches every level";
}

TEST(TreeListNode, DeletionRepairsEveryReference) {
  struct TCase {
    const char* name;
    const char* top;
    const char* focused;
    const char* deleted;
    std::string expectedTop;
    std::string expectedFocused;
  };
  // In the first case the top goes to the sibling A1, not to A1a, the row just above. In the third
  // case the whole subtree of A goes with it, so the next remaining row is B. In the last, B1 is
  // hidden, so focus lands on B.
  const TCase cases[] = {
      {"top node goes to its previous sibling", "A2", "C", "A2", "A1", "C"},
      {"top node goes to its parent", "A1", "C", "A1", "A", "C"},
      {"the first root hands the top to the next row", "A", "C", "A", "B", "C"},
      {"focus inside a deleted subtree goes to its previous node", "A", "A1a", "A1", "A", "A"},
      {"focus on a deleted last root", "A", "C", "C", "A", "B"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh tree, because a deletion leaves dangling pointers in the sample.
    TSampleTree s;
    s.T->SetTopNode(s.Node(c.top));
    s.T->SetFocusedNode(s.Node(c.focused), -1, false);
    std::vector<std::string> deleted;
    // Names are copied while the event runs, since the node's text cannot be read after its
    // deletion.
    s.T->OnDeletion = [&](TObject*, TdxTreeListNode* n) { deleted.push_back(NameOf(n)); };
    delete s.Node(c.deleted);
    EXPECT_EQ(NameOf(s.T->TopNode()), c.expectedTop);
    EXPECT_EQ(NameOf(s.T->FocusedNode()), c.expectedFocused);
    EXPECT_FALSE(deleted.empty());
    // EXPECT_FALSE does not stop the test, and back() on an empty vector is undefined, hence the
    // guard.
    if (!deleted.empty()) {
      EXPECT_EQ(deleted.back(), c.deleted) << "children are deleted before their parent";
    }
    // Locals are destroyed in reverse order, so `deleted` goes before the tree. Detaching the
    // handler keeps the tree's teardown from writing to a dead vector.
    s.T->OnDeletion = nullptr;
  }
}

TEST(TreeListNode, DeletingTheOnlyChildAndTheLastNode) {
  TSampleTree s;
  // B is opened first, so that losing its last child has an expanded state to reset.
  s.B->SetExpanded(true);
  delete s.B1;
  EXPECT_FALSE(s.B->HasChildren());
  EXPECT_FALSE(s.B->Expanded());
  EXPECT_EQ(s.B->Count(), 0);
  EXPECT_EQ(s.B->GetFirstChild(), nullptr);

  s.T->ClearNodes();
  EXPECT_EQ(s.T->Count(), 0);
  EXPECT_EQ(s.T->TopNode(), nullptr);
  EXPECT_EQ(s.T->FocusedNode(), nullptr);

  // The first node put into an empty tree list becomes both the top and the focused node without a
  // call to set either.
  TModelNode* only = s.T->AddNode(nullptr, {"only"});
  EXPECT_EQ(s.T->TopNode(), only);
  EXPECT_EQ(s.T->FocusedNode(), only);
  delete only;
  EXPECT_EQ(s.T->TopNode(), nullptr);
  EXPECT_EQ(s.T->FocusedNode(), nullptr);
  EXPECT_EQ(s.T->SelectionAnchor(), nullptr);
  EXPECT_EQ(s.T->GetVisibleNodeCount(), 0);
}

TEST(TreeListNode, ClearingFreesEveryNodeAndReportsEachOnce) {
  TSampleTree s;
  int deleted = 0;
  s.T->OnDeletion = [&](TObject*, TdxTreeListNode*) { ++deleted; };
  s.T->ClearNodes();
  // All seven nodes are reported, including B1, which has no row.
  EXPECT_EQ(deleted, 7);
  EXPECT_EQ(s.T->Count(), 0);
  // With no rows left the cache does not count as valid; the random test below expects the same of
  // an empty tree.
  EXPECT_FALSE(s.T->RowCacheValid());
  s.T->OnDeletion = nullptr;
}

TEST(TreeListNode, InsertionAndMovingRefuseBadTargets) {
  TSampleTree s;
  TTreeListFixture other;
  // Both nodes are created but not inserted, so no tree holds them among its children and the test
  // deletes them itself at the end.
  auto* stranger = static_cast<TModelNode*>(other.Tree->CreateNode());
  auto* loose = static_cast<TModelNode*>(s.T->CreateNode());
  struct TCase {
    const char* name;
    std::function<void()> action;
    const char* message;
  };
  // B has one child, so an insertion may name index 0 or 1, or -1 to append; 2 is the first index
  // that is refused.
  const TCase cases[] = {
      {"nil node", [&] { s.T->InsertNode(nullptr, nullptr, -1); }, "the node is nil"},
      {"node of another tree list", [&] { s.T->InsertNode(stranger, nullptr, -1); }, "belongs to another tree list"},
      {"node already inserted", [&] { s.T->InsertNode(s.A1, s.B, 0); }, "already in tree list"},
      {"moving a loose node", [&] { s.T->MoveNode(loose, s.B, 0); }, "not in tree list"},
      {"moving into its own subtree", [&] { s.T->MoveNode(s.A, s.A1a, 0); }, "its own subtree"},
      {"moving under itself", [&] { s.T->MoveNode(s.A, s.A, 0); }, "its own subtree"},
      {"index past the end", [&] { s.T->InsertNode(loose, s.B, 2); }, "index 2 is out of range -1..1"},
      {"index below -1", [&] { s.T->MoveNode(s.C, nullptr, -2); }, "index -2 is out of range"},
      {"nil sibling", [&] { s.T->Insert(nullptr); }, "the sibling is nil"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ADD_FAILURE is reached only when the action did not throw. The messages are matched by a
    // part of their text, so the words around it may change.
    try {
      c.action();
      ADD_FAILURE() << "no exception";
    } catch (const EInvaliddxTreeListOperation& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
  // The cases share one tree, so this single check shows that every refused call left the rows as
  // they were.
  EXPECT_EQ(RowTexts(s.T), (std::vector<std::string>{"A", "A1", "A1a", "A2", "B", "C"})) << "nothing changed";
  delete stranger;
  delete loose;
  try {
    // The exception leaves the constructor, so no node exists and no destructor runs. Here the
    // whole message is compared.
    TModelNode orphan(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EInvaliddxTreeListOperation& e) {
    EXPECT_EQ(e.Message(), "Неверный владелец TdxTreeListNode");
  }
}

TEST(TreeListNode, InsertionAndMovingPlaceNodes) {
  TSampleTree s;
  // Insert places the new node directly before the given sibling, as a root between A and B.
  TdxTreeListNode* before = s.T->Insert(s.B);
  s.T->SetNodeText(before, 0, "Bx");
  TModelNode* loose = static_cast<TModelNode*>(s.T->CreateNode());
  loose->Texts = {"L"};
  s.T->InsertNode(loose, s.A, 0);
  EXPECT_EQ(RowTexts(s.T), (std::vector<std::string>{"A", "L", "A1", "A1a", "A2", "Bx", "B", "C"}));
  s.T->SetFocusedNode(s.A1a);
  // Index -1 appends, so A1 lands after B1. B is collapsed, so the focused A1a loses its row and
  // the focus climbs to B.
  s.T->MoveNode(s.A1, s.B, -1);
  EXPECT_EQ(s.B->GetLastChild(), s.A1);
  EXPECT_EQ(s.A1->Parent(), s.B);
  EXPECT_EQ(NameOf(s.T->FocusedNode()), "B") << "the focus stays on a row that shows";
  // A1 is still expanded after both moves, so its child comes along and shows at row 1, directly
  // below it.
  s.T->MoveNode(s.A1, nullptr, 0);
  EXPECT_EQ(RowTexts(s.T), (std::vector<std::string>{"A1", "A1a", "A", "L", "A2", "Bx", "B", "C"}));
  EXPECT_EQ(s.A1a->AbsoluteIndex(), 1);
}

// A node's place among its siblings, and the walk to its neighbours, stay
// right after each change moved nodes from where a walk last found them.
TEST(TreeListNode, SiblingPlacesFollowEveryChange) {
  TSampleTree s;
  auto expectPlaces = [&](const char* when) {
    SCOPED_TRACE(when);
    // Null stands for the list of roots, whose count and items come from the tree list itself; the
    // other pass checks the children of A.
    for (TdxTreeListNode* parent : {static_cast<TdxTreeListNode*>(nullptr), static_cast<TdxTreeListNode*>(s.A)}) {
      const int count = parent ? parent->Count() : s.T->Count();
      for (int i = 0; i < count; ++i) {
        TdxTreeListNode* n = parent ? parent->Items(i) : s.T->Items(i);
        EXPECT_EQ(n->Index(), i) << NameOf(n);
        EXPECT_EQ(n->IsFirst(), i == 0) << NameOf(n);
        EXPECT_EQ(n->IsLast(), i == count - 1) << NameOf(n);
        EXPECT_EQ(NameOf(n->GetNextSibling()), i + 1 < count ? NameOf(parent ? parent->Items(i + 1) : s.T->Items(i + 1))
                                                               : "nil");
        EXPECT_EQ(NameOf(n->GetPrevSibling()), i > 0 ? NameOf(parent ? parent->Items(i - 1) : s.T->Items(i - 1))
                                                     : "nil");
      }
    }
  };
  // This first check also walks all the places before anything changes, so a position remembered
  // from it would be stale in the checks that follow.
  expectPlaces("as built");
  // The changes build on each other. The roots go from A, B, C to Z, A, B, C, then Z, A, C, and
  // finally Z, C, A; the children of A turn from A1, A2 into A2, A1. Nothing after the deletion
  // may use s.B.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a root inserted in front", [&] { s.T->SetNodeText(s.T->Insert(s.A), 0, "Z"); }},
      {"a child moved to the front", [&] { s.T->MoveNode(s.A2, s.A, 0); }},
      {"a root deleted", [&] { delete s.B; }},
      {"a root moved to the end", [&] { s.T->MoveNode(s.A, nullptr, -1); }},
  };
  for (const auto& [name, change] : changes) {
    change();
    expectPlaces(name);
  }
}

// Ground truth for the cache: a walk written independently of the control.
void Walk(TdxTreeListNode* n, std::vector<TdxTreeListNode*>& rows) {
  rows.push_back(n);
  if (n->Expanded())
    for (int i = 0; i < n->Count(); ++i) Walk(n->Items(i), rows);
}

TEST(TreeListNode, TheRowCacheAnswersWhatAWalkAnswersAfterEveryChange) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  std::vector<TModelNode*> nodes;
  // A fixed seed makes every run take the same steps, so a failure can be repeated from its step
  // number.
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are shifted out. `n`
    // must not be zero.
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // An empty tree can only grow, and next is not called with a count of zero. Otherwise 0 and 1
    // add, 2 toggles, 3 deletes, 4 moves and 5 inserts before a node.
    const uint32_t op = nodes.empty() ? 0 : next(6);
    if (op <= 1) {
      // The empty test comes first, so the short circuit avoids drawing from no nodes. Otherwise
      // about one new node in three becomes a root.
      TModelNode* parent = nodes.empty() || next(3) == 0 ? nullptr : nodes[next(static_cast<uint32_t>(nodes.size()))];
      nodes.push_back(t->AddNode(parent, {"n" + std::to_string(step)}));
    } else if (op == 2) {
      TModelNode* n = nodes[next(static_cast<uint32_t>(nodes.size()))];
      n->SetExpanded(!n->Expanded());
    } else if (op == 3) {
      TModelNode* n = nodes[next(static_cast<uint32_t>(nodes.size()))];
      // The subtree must be collected before the delete, while its links can still be followed.
      // Descendants come directly after their ancestor in tree order, so the loop ends at the
      // first node outside.
      std::vector<TdxTreeListNode*> gone{n};
      for (TdxTreeListNode* d = n->GetNext(); d && d->HasAsParent(n); d = d->GetNext()) gone.push_back(d);
      delete n;
      // Only pointer values are compared here; the deleted nodes are not read.
      std::erase_if(nodes, [&](TModelNode* m) { return std::find(gone.begin(), gone.end(), m) != gone.end(); });
    } else if (op == 4) {
      TModelNode* n = nodes[next(static_cast<uint32_t>(nodes.size()))];
      TModelNode* parent = nodes[next(static_cast<uint32_t>(nodes.size()))];
      // A move into the node's own subtree would throw, so such a draw becomes a move to the front
      // of the roots.
      if (parent == n || parent->HasAsParent(n)) parent = nullptr;
      t->MoveNode(n, parent, 0);
    } else {
      TModelNode* n = nodes[next(static_cast<uint32_t>(nodes.size()))];
      t->Insert(n);
    }
    // The node made by Insert is not in `nodes` yet, so the list is gathered again from the tree.
    // GetNext also enters collapsed nodes, so hidden ones are kept too.
    if (op == 5) {
      nodes.clear();
      for (TdxTreeListNode* n = t->Items(0); n; n = n->GetNext()) nodes.push_back(TModelTreeList::Model(n));
    }
    std::vector<TdxTreeListNode*> rows;
    for (int i = 0; i < t->Count(); ++i) Walk(t->Items(i), rows);
    // ASSERT ends the test at the first mismatch, because later steps would only repeat the
    // damage.
    ASSERT_EQ(t->RowCacheValid(), !rows.empty());
    ASSERT_EQ(t->GetVisibleNodeCount(), static_cast<int>(rows.size()));
    // Both directions are checked for every row: from node to number and from number to node.
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(t->GetAbsoluteIndex(rows[i]), static_cast<int>(i));
      ASSERT_EQ(t->GetAbsoluteNode(static_cast<int>(i)), rows[i]);
    }
    for (TModelNode* n : nodes)
      if (!n->IsVisible()) {
        ASSERT_EQ(n->AbsoluteIndex(), -1);
      }
    // An empty tree has no top or focused node. In any other state both must be rows that show,
    // whatever the last step hid, moved or deleted.
    if (!rows.empty()) {
      ASSERT_NE(t->TopNode(), nullptr);
      ASSERT_TRUE(t->TopNode()->IsVisible());
      ASSERT_TRUE(t->FocusedNode()->IsVisible());
    }
  }
}

TEST(TreeListRowIndexCache, OrdersNodesByTheirWholeAddress) {
  // Addresses that a 32-bit difference would order wrongly: they are never
  // dereferenced by the cache.
  auto fake = [](uint64_t address) { return reinterpret_cast<TdxTreeListNode*>(static_cast<uintptr_t>(address)); };
  // The skip comes before the addresses are made, since a 32-bit pointer would cut them short.
  if (sizeof(void*) < 8) GTEST_SKIP() << "needs 64-bit addresses";
  // 0x100000010 minus 0x20 is 0xFFFFFFF0, which reads as -16 in a signed 32-bit number and would
  // put the higher address first. The rows are deliberately out of address order.
  const std::vector<TdxTreeListNode*> rows{fake(0x100000010ull), fake(0x20), fake(0x80000000ull), fake(0x7FFFFFF0ull),
                                           fake(0x1FFFFFFF0ull)};
  TdxTreeListRowIndexCache cache;
  cache.Rebuild(rows);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(cache.RowOf(rows[i]), static_cast<int>(i));
  // 0x10 lies below every entry, so the search stops at 0x20, and the comparison for equality
  // turns that into -1.
  EXPECT_EQ(cache.RowOf(fake(0x10)), -1);
  // After the deletion 0x80000000 moves from row 2 to row 1, and the insertion at row 0 moves it
  // back to 2. The new node has the highest address, so it is first by row but last by address.
  EXPECT_TRUE(cache.Delete(rows[1]));
  cache.Insert(fake(0x200000000ull), 0);
  const std::vector<uint64_t> expected{0x200000000ull, 0x100000010ull, 0x80000000ull, 0x7FFFFFF0ull, 0x1FFFFFFF0ull};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(cache.Row(static_cast<int>(i)), fake(expected[i]));
    EXPECT_EQ(cache.RowOf(fake(expected[i])), static_cast<int>(i));
  }
  // A second deletion finds no match and returns before any list is touched.
  EXPECT_FALSE(cache.Delete(fake(0x20)));
}

} // namespace
