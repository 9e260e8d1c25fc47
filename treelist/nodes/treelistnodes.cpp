// The tree list's bookkeeping for its nodes: the root list, insertion and
// moving, deletion and the repair of every node reference, and the row
// index cache with its full and single-node updates.
#include "treelist/core/customtreelist.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Keeps the forest of nodes and the flat row cache in step. Insertions check the target, end any
// edit, link the node with AttachNode and finish in NodeInserted; deletions arrive from the node's
// destructor, through DetachNode and then NodeDeleted. A single change reaches the cache through
// UpdateRowCache, which leaves it in the FChanged fields for RunRowCacheUpdate, while larger
// changes rebuild the cache from WalkVisibleNodes. FClearing, FCacheSuspended and the update state
// switch off parts of this during bulk work.
bool TCustomdxTreeList::IsDestroying() const { return ComponentState().Contains(csDestroying); }

// While the control is being destroyed the cache counts as invalid, so readers fall back to
// walking the nodes.
bool TCustomdxTreeList::RowCacheValid() const { return FRowCache.Valid() && !IsDestroying(); }

TdxTreeListNode* TCustomdxTreeList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FRoots[static_cast<size_t>(index)];
}

TdxTreeListNode* TCustomdxTreeList::GetLastVisibleNode() const {
  if (FRoots.empty()) return nullptr;
  return FRoots.back()->LastVisibleDescendant();
}

// Returns the nodes in row order, which is what the cache is rebuilt from. An expanded A with
// children B and C, followed by root D, gives A, B, C, D.
std::vector<TdxTreeListNode*> TCustomdxTreeList::WalkVisibleNodes() const {
  std::vector<TdxTreeListNode*> rows;
  rows.reserve(FRoots.size());
  // Depth first with an explicit stack, so that a deep tree cannot
  // exhaust the call stack.
  std::vector<std::pair<const std::vector<TdxTreeListNode*>*, size_t>> stack{{&FRoots, 0}};
  while (!stack.empty()) {
    auto& [list, i] = stack.back();
    if (i >= list->size()) {
      // The parent's list then continues at the index saved in its own entry.
      stack.pop_back();
      continue;
    }
    // The index has to advance before the push below: emplace_back may move the stack's storage,
    // after which list and i must not be used.
    TdxTreeListNode* node = (*list)[i++];
    rows.push_back(node);
    if (node->FExpanded && node->FChildren && !node->FChildren->empty()) stack.emplace_back(node->FChildren.get(), 0);
  }
  return rows;
}

int TCustomdxTreeList::GetVisibleNodeCount() {
  if (RowCacheValid()) return FRowCache.RowCount();
  return static_cast<int>(WalkVisibleNodes().size());
}

int TCustomdxTreeList::GetAbsoluteIndex(const TdxTreeListNode* node) {
  // A node under a collapsed ancestor has no row, so it gives -1 with or without the cache.
  if (!node || FRoots.empty() || !node->IsVisible()) return -1;
  if (RowCacheValid()) return FRowCache.RowOf(node);
  int row = 0;
  for (const TdxTreeListNode* n = FRoots.front(); n; n = n->GetNextVisible(), ++row)
    if (n == node) return row;
  return -1;
}

TdxTreeListNode* TCustomdxTreeList::GetAbsoluteNode(int row) {
  if (RowCacheValid()) return FRowCache.Row(row);
  if (row < 0) return nullptr;
  TdxTreeListNode* n = Items(0);
  // Row 2 is two steps on from the first root; running out of rows leaves n null.
  for (; n && row > 0; --row) n = n->GetNextVisible();
  return n;
}

// Kinds 0 to 3 mean first, previous, next and last. The flag affects only 2 and 3, making them
// follow tree order into collapsed nodes. A null node gives nullptr for every kind.
TdxTreeListNode* TCustomdxTreeList::GetNavigationTarget(TdxTreeListNode* node, int kind, bool flag) {
  if (!node) return nullptr;
  switch (kind) {
  case 0:
    return GetFirstVisibleNode();
  case 1:
    return node->GetPrevVisible();
  case 2:
    return flag ? node->GetNext() : node->GetNextVisible();
  case 3: {
    if (!flag) return GetLastVisibleNode();
    // With no roots this asks for index -1 and gets nullptr.
    TdxTreeListNode* n = Items(Count() - 1);
    while (n && n->Count() > 0) n = n->GetLastChild();
    return n;
  }
  default:
    return nullptr;
  }
}

// --- Insertion ----------------------------------------------------------------------

void TCustomdxTreeList::CheckNodeTarget(TdxTreeListNode* node, TdxTreeListNode* parent, int index, bool moving) {
  // All tests run before anything is changed, so a refused call leaves the tree as it was.
  const char* op = moving ? "MoveNode" : "InsertNode";
  if (!node) throw EInvaliddxTreeListOperation(Format("%s: the node is nil (tree list '%s')", {op, Name()}));
  if (node->Owner() != this)
    throw EInvaliddxTreeListOperation(
        Format("%s: the node belongs to another tree list, not to '%s'", {op, Name()}));
  if (parent && parent->Owner() != this)
    throw EInvaliddxTreeListOperation(
        Format("%s: the parent belongs to another tree list, not to '%s'", {op, Name()}));
  if (node->Deleting() || (parent && parent->Deleting()))
    throw EInvaliddxTreeListOperation(Format("%s: a node being deleted cannot take part (tree list '%s')", {op, Name()}));
  // A root has no parent, just like a node never inserted; only the search in FRoots tells them
  // apart.
  const bool inserted = node->FParent || std::find(FRoots.begin(), FRoots.end(), node) != FRoots.end();
  if (!moving && inserted)
    throw EInvaliddxTreeListOperation(
        Format("InsertNode: the node is already in tree list '%s'; MoveNode moves it", {Name()}));
  if (moving && !inserted)
    throw EInvaliddxTreeListOperation(
        Format("MoveNode: the node is not in tree list '%s'; InsertNode places it", {Name()}));
  // Such a move would make a ring of parents cut off from the roots, and loops that climb FParent
  // would not end.
  if (moving && parent && (parent == node || parent->HasAsParent(node)))
    throw EInvaliddxTreeListOperation(
        Format("MoveNode: a node cannot move into its own subtree (tree list '%s')", {Name()}));
  int count = parent ? parent->Count() : Count();
  // The index counts places after the node has left its list. Among three children of one parent a
  // move may name 0 to 2, whereas an insertion may name 0 to 3; -1 appends in both cases.
  if (moving && node->FParent == parent) --count;
  if (index < -1 || index > count)
    throw EInvaliddxTreeListOperation(Format("%s: index %d is out of range -1..%d (tree list '%s')",
                                             {op, index, count, Name()}));
}

void TCustomdxTreeList::AttachNode(TdxTreeListNode* node, TdxTreeListNode* parent, int index) {
  std::vector<TdxTreeListNode*>* list = &FRoots;
  if (parent) {
    // The list is created with the first child, matching DetachNode, which drops it with the last.
    if (!parent->FChildren) parent->FChildren = std::make_unique<std::vector<TdxTreeListNode*>>();
    list = parent->FChildren.get();
  }
  // Turns -1 into an append.
  if (index < 0 || index > static_cast<int>(list->size())) index = static_cast<int>(list->size());
  list->insert(list->begin() + index, node);
  node->FParent = parent;
  // The parent is not expanded, so a child added under a collapsed node has no row yet.
  if (parent) parent->FHasChildren = true;
  DropHeightsAround(parent);
}

// A null parent means the root list changed; without footers no cached height has to go then.
void TCustomdxTreeList::DropHeightsAround(TdxTreeListNode* parent) {
  // A row's height depends on whether it has children and, with node
  // footers, on which nodes end their lists.
  if (FShowNodeFooters)
    ClearCachedHeights();
  else if (parent)
    parent->SetCachedHeight(0, 0);
}

// Only unlinks: the row cache, the owner's references and the node's memory are left to the
// callers.
void TCustomdxTreeList::DetachNode(TdxTreeListNode* node) {
  TdxTreeListNode* parent = node->FParent;
  if (parent) {
    if (parent->FChildren) {
      auto& list = *parent->FChildren;
      list.erase(std::remove(list.begin(), list.end(), node), list.end());
      if (list.empty()) {
        parent->FChildren.reset();
        // Losing the last child does not by itself clear the flag; NodeHasChildren decides whether
        // the parent still counts as having some.
        parent->FHasChildren = NodeHasChildren(parent);
        parent->FExpanded = false;
      }
    }
  } else if (!FClearing) {
    // Skipped in a clear, where ClearNodes has already emptied FRoots.
    FRoots.erase(std::remove(FRoots.begin(), FRoots.end(), node), FRoots.end());
  }
  node->FParent = nullptr;
  if (!FClearing) DropHeightsAround(parent);
}

void TCustomdxTreeList::InsertNode(TdxTreeListNode* node, TdxTreeListNode* parent, int index) {
  CheckNodeTarget(node, parent, index, false);
  EndEditing();
  AttachNode(node, parent, index);
  NodeInserted(node);
}

TdxTreeListNode* TCustomdxTreeList::Add() {
  // The edit ends before the tree changes, so that what storing it runs
  // sees a tree whose row cache holds every row.
  EndEditing();
  TdxTreeListNode* node = CreateNode();
  AttachNode(node, nullptr, -1);
  NodeInserted(node);
  return node;
}

TdxTreeListNode* TCustomdxTreeList::AddChild(TdxTreeListNode* parent) {
  if (!parent) return Add();
  // Checked as a move so that the parent must already be in this tree list; -1 passes the range
  // test.
  CheckNodeTarget(parent, nullptr, -1, true);
  if (parent->Deleting())
    throw EInvaliddxTreeListOperation(Format("AddChild: the parent is being deleted (tree list '%s')", {Name()}));
  EndEditing();
  TdxTreeListNode* node = CreateNode();
  AttachNode(node, parent, -1);
  NodeInserted(node);
  return node;
}

TdxTreeListNode* TCustomdxTreeList::Insert(TdxTreeListNode* sibling) {
  if (!sibling) throw EInvaliddxTreeListOperation(Format("Insert: the sibling is nil (tree list '%s')", {Name()}));
  CheckNodeTarget(sibling, sibling->FParent, -1, true);
  EndEditing();
  // Read after EndEditing, since storing the edit runs handlers that could shift the siblings. The
  // new node takes this place: with the sibling at 2, it goes in at 2 and the sibling becomes 3.
  const int index = sibling->Index();
  TdxTreeListNode* node = CreateNode();
  AttachNode(node, sibling->FParent, index);
  NodeInserted(node);
  return node;
}

void TCustomdxTreeList::MoveNode(TdxTreeListNode* node, TdxTreeListNode* parent, int index) {
  CheckNodeTarget(node, parent, index, true);
  // The editor stands over a row that may move or hide.
  EndEditing();
  // A moved subtree may carry rows of its own: the cache is rebuilt whole.
  InvalidateRowCache();
  // The index applies to the list without the node: moving A to 2 in A, B, C leaves B, C first and
  // then gives B, C, A.
  DetachNode(node);
  AttachNode(node, parent, index);
  // The top and focused nodes stay on rows that show.
  auto shown = [](TdxTreeListNode* n) {
    while (n && !n->IsVisible()) n = n->FParent;
    return n;
  };
  // The climb stops at the nearest ancestor that has a row, at worst a root. The focus goes
  // through SetFocusedNode, while the top node is simply replaced.
  if (FTopNode && !FTopNode->IsVisible()) FTopNode = shown(FTopNode);
  if (FFocusedNode && !FFocusedNode->IsVisible()) SetFocusedNode(shown(FFocusedNode), FFocusedColumn, false);
  // Inside an update the cache stays invalid after this call, and readers walk the nodes instead.
  if (!IsUpdating() && !IsDestroying()) {
    RebuildRowCache();
    if (HandleAllocated()) {
      UpdateScrollBars();
      Invalidate();
    }
  }
}

void TCustomdxTreeList::NodeInserted(TdxTreeListNode* node) {
  // A new row can push others down, so the remembered hot cell is dropped.
  FHotNode = nullptr;
  FHotColumn = -1;
  FHotKind = 0;
  EndEditing();
  // The first node of an empty tree becomes both top and focused node. Later insertions leave both
  // alone unless one is unset.
  if (!FTopNode) FTopNode = node;
  if (!FFocusedNode) FFocusedNode = FTopNode;
  if (IsUpdating()) return;
  if (!ComponentState().Contains(csLoading) && !IsDestroying()) UpdateRowCache(node, false);
  // Repainting starts above the new node because that row can change too, as when a parent gains
  // its first child.
  TdxTreeListNode* from = node->GetPrevSiblingOrParent();
  InvalidateNode(from ? from : node, true);
}

// --- Deletion -------------------------------------------------------------------------

void TCustomdxTreeList::NodeDeleted(TdxTreeListNode* node, TdxTreeListNode* previous, TdxTreeListNode* next,
                                    bool last, bool visible) {
  // This runs inside the node's destructor: a handler's failure must not
  // stop the repair of the references, nor leave it. The first failure is
  // shown once the bookkeeping is done.
  std::exception_ptr failure;
  // Keeps the first exception only and lets the following steps run.
  auto guarded = [&](auto&& step) {
    try {
      step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // Reporting from a destructor covers every return below, so a stored failure is shown whichever
  // way the method ends.
  struct TReport {
    std::exception_ptr& failure;
    TCustomdxTreeList* sender;
    ~TReport() {
      if (!failure) return;
      try {
        std::rethrow_exception(failure);
      } catch (...) {
        ApplicationHandleException(sender);
      }
    }
  } report{failure, this};
  // The handler gets a node that is already detached but whose memory is still valid.
  guarded([&] {
    if (OnDeletion) OnDeletion(this, node);
  });
  ForgetNodeReferences(node);
  // ClearNodes has reset the references and the cache beforehand, so nothing further needs repair
  // in a clear.
  if (FClearing) return;
  guarded([&] {
    // The option is tested because Selected() without multi-select merely reports the focus, which
    // is repaired below.
    if (node->Selected() && FOptions.Contains(tloMultiSelect)) SetNodeSelected(node, false);
  });
  if (FRoots.empty()) {
    if (!IsDestroying() && !FCacheSuspended) InvalidateRowCache();
    FTopNode = FFocusedNode = FSelectionAnchor = FPressedNode = nullptr;
    FMouseDownFocus = FHotNode = nullptr;
    if (!IsUpdating() && !IsDestroying() && HandleAllocated()) {
      UpdateScrollBars();
      Invalidate();
    }
    return;
  }
  // The sibling before or the parent takes over; next serves only the first root, which has
  // neither. With roots A, B, C, deleting B chooses A and deleting A chooses B.
  TdxTreeListNode* replacement = previous ? previous : next;
  TdxTreeListNode* remembered = nullptr;
  if (node == FTopNode) {
    FTopNode = replacement;
    remembered = FTopNode;
  }
  if (node == FFocusedNode) {
    FFocusedNode = replacement;
    if (!remembered) remembered = FFocusedNode;
  }
  // The anchor moves to the neighbour, but the pressed, hot and mouse-down nodes are cleared, as
  // they stand for a pointer action on this very node.
  if (node == FSelectionAnchor) FSelectionAnchor = replacement;
  if (node == FPressedNode) FPressedNode = nullptr;
  if (node == FHotNode) FHotNode = nullptr;
  if (node == FMouseDownFocus) FMouseDownFocus = nullptr;
  FHotColumn = -1;
  FHotKind = 0;
  // The rows of a subtree being deleted leave the cache one by one too,
  // though only the subtree's root repaints: no freed node stays in it.
  if ((visible || FChangedVisible) && !IsUpdating() && !IsDestroying()) UpdateRowCache(node, true);
  // A deletion the cache did not follow must not leave the flag for the
  // next insertion to find.
  FChangedVisible = false;
  // Storing the edit runs handlers that may look at the rows: the cache
  // has let the node go by now.
  EndEditing();
  if (visible) {
    // The deleted node has no row to start from, so repainting begins at its surviving neighbour.
    TdxTreeListNode* from = remembered ? remembered : replacement;
    if (from) InvalidateNode(from, true);
  }
}

void TCustomdxTreeList::ClearNodes() {
  const bool destroying = IsDestroying();
  if (!destroying) BeginUpdate();
  FClearing = true;
  // Has to come before FCacheSuspended is set, because InvalidateRowCache does nothing while
  // suspended.
  InvalidateRowCache();
  // The earlier state is put back at the end, so a suspension begun by the caller survives the
  // clear.
  const bool suspended = FCacheSuspended;
  FCacheSuspended = true;
  try {
    ClearSelection();
    // NodeDeleted returns early during a clear and would not repair these, so they are reset
    // before any node is freed.
    FTopNode = FFocusedNode = FSelectionAnchor = FPressedNode = nullptr;
    FMouseDownFocus = FHotNode = nullptr;
    std::vector<TdxTreeListNode*> roots;
    // Deletion handlers see an empty root list, and the loop walks a vector that nothing else
    // touches.
    roots.swap(FRoots);
    for (TdxTreeListNode* root : roots) delete root;
    FAuxiliaryList.clear();
  } catch (...) {
    FCacheSuspended = suspended;
    FClearing = false;
    if (!destroying) EndUpdate();
    throw;
  }
  // Both flags are restored before EndUpdate, so what it runs no longer sees a clear in progress.
  FCacheSuspended = suspended;
  FClearing = false;
  if (!destroying) EndUpdate();
}

// --- Row index cache --------------------------------------------------------------------

void TCustomdxTreeList::ClearHeightsOf(std::vector<TdxTreeListNode*>& list) {
  // Reaches collapsed subtrees as well, using its own stack instead of recursion; the order of
  // visits does not matter.
  std::vector<TdxTreeListNode*> stack(list.begin(), list.end());
  while (!stack.empty()) {
    TdxTreeListNode* n = stack.back();
    stack.pop_back();
    n->FCachedHeight = 0;
    n->FCachedLineCount = 0;
    if (n->FChildren) stack.insert(stack.end(), n->FChildren->begin(), n->FChildren->end());
  }
}

void TCustomdxTreeList::ClearCachedHeights() { ClearHeightsOf(FRoots); }

void TCustomdxTreeList::InvalidateRowCache() {
  // While suspended the cached heights are kept too, not just the rows.
  if (FCacheSuspended) return;
  FRowCache.Clear();
  FRowCacheUpToDate = false;
  ClearCachedHeights();
}

void TCustomdxTreeList::RunRowCacheUpdate(bool incremental) {
  if (incremental) {
    // A change under a collapsed ancestor adds or removes no row, so the cache is still right.
    if (!FChangedVisible) return;
    if (!RowCacheValid()) {
      // No cache to follow the change: build it whole.
      FRowCache.Rebuild(WalkVisibleNodes());
    } else if (FChangedIsDeletion) {
      // Removing one row is enough: the node's children were deleted before it, each with its own
      // update.
      FRowCache.Delete(FChangedNode);
    } else if (FChangedNode->FExpanded && FChangedNode->Count() > 0) {
      // A node inserted with expanded children brings several rows, which a single insertion
      // cannot add.
      FRowCache.Rebuild(WalkVisibleNodes());
    } else {
      // The row of the first node after the inserted node's subtree.
      TdxTreeListNode* after = nullptr;
      // Takes the node's next sibling, or else that of the nearest ancestor having one. With rows
      // A, B, D and C added after B under A, C has no next sibling but A has D at row 2, so C goes
      // in at 2. With none found, it goes at the end.
      for (TdxTreeListNode* n = FChangedNode; n && !after; n = n->FParent) after = n->GetNextSibling();
      int row = after ? FRowCache.RowOf(after) : -1;
      FRowCache.Insert(FChangedNode, row < 0 ? FRowCache.RowCount() : row);
    }
  } else {
    FRowCache.Rebuild(WalkVisibleNodes());
  }
  if (!FCacheSuspended && UsesMultiLineRows()) ClearCachedHeights();
  FRowCacheUpToDate = true;
}

void TCustomdxTreeList::RebuildRowCache() { RunRowCacheUpdate(false); }

// A node set by UpdateRowCache selects the single-node path; otherwise everything is rebuilt.
void TCustomdxTreeList::RefreshRowIndex() { RunRowCacheUpdate(FChangedNode != nullptr); }

void TCustomdxTreeList::UpdateRowCache(TdxTreeListNode* node, bool deletion) {
  FChangedNode = node;
  // A deleted node is already detached, and IsVisible would call it a visible root. Its visibility
  // therefore comes from the flag BeforeDestruction set earlier.
  FChangedVisible = FChangedVisible || (!deletion && node->IsVisible());
  FChangedIsDeletion = deletion;
  try {
    RefreshRowIndex();
  } catch (...) {
    // Cleared on failure as well, so that no later refresh works with a node that may have been
    // freed.
    FChangedNode = nullptr;
    FChangedVisible = false;
    throw;
  }
  FChangedNode = nullptr;
  FChangedVisible = false;
}

}  // namespace tarnel::treelist
