// The tree list node: navigation, expansion and deletion.
#include "treelist/nodes/treelistnode.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/typinfo.h"
#include "treelist/core/customtreelist.h"
#include "treelist/treeliststrings.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Gives a node its view of the forest: its place among siblings, steps in tree order and in row
// order, expansion, and its own teardown. Position is worked out from the sibling list, with a
// checked hint to save searches, while texts, values, images and selection are passed on to the
// owner. Row steps read the owner's row cache when it is valid and otherwise follow the expanded
// flags. Destruction runs through BeforeDestruction, which frees the children, notes the
// neighbours while the node is still linked, detaches it and then hands the result to the owner's
// NodeDeleted.
IMPLEMENT_CLASS(TdxTreeListNode)
IMPLEMENT_CLASS(EInvaliddxTreeListOperation)

TdxTreeListNode::TdxTreeListNode(TCustomdxTreeList* owner) : FOwner(owner) {
  // The other methods use FOwner without a check. Throwing here also means the destructor never
  // runs for a node without an owner.
  if (!owner) throw EInvaliddxTreeListOperation(LoadStr(sdxInvalidNodeOwner));
}

TdxTreeListNode::~TdxTreeListNode() { BeforeDestruction(); }

// A root has no parent, so its siblings are the owner's FRoots. The result is null when the
// parent's list has been taken away, as DeleteChildren does during a clear, so callers test it.
TdxTreeListNode::TChildList* TdxTreeListNode::SiblingList() const {
  return FParent ? FParent->FChildren.get() : &FOwner->FRoots;
}

TdxTreeListNode* TdxTreeListNode::Items(int index) const {
  // Covers a node without a children list too, since Count() is 0 then; GetLastChild relies on
  // this when it asks for index -1.
  if (index < 0 || index >= Count()) return nullptr;
  return (*FChildren)[static_cast<size_t>(index)];
}

int TdxTreeListNode::IndexOf(const TdxTreeListNode* child) const {
  // Looks among direct children only; a deeper descendant gives -1.
  if (!FChildren) return -1;
  auto it = std::find(FChildren->begin(), FChildren->end(), child);
  return it == FChildren->end() ? -1 : static_cast<int>(it - FChildren->begin());
}

int TdxTreeListNode::Index() const {
  const TChildList* list = SiblingList();
  if (!list) return -1;
  const size_t hint = static_cast<size_t>(FIndexHint);
  // The hint counts only if that slot really holds this node. If B stood at 1 in A, B and X is
  // inserted in front, slot 1 now holds A, so the search below finds B at 2 and stores that.
  if (hint < list->size() && (*list)[hint] == this) return FIndexHint;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return -1;
  FIndexHint = static_cast<int>(it - list->begin());
  return FIndexHint;
}

int TdxTreeListNode::Level() const {
  int level = 0;
  // Counts ancestors, so a root is at level 0 and its grandchild at level 2.
  for (const TdxTreeListNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

bool TdxTreeListNode::IsFirst() const {
  const TChildList* list = SiblingList();
  return list && !list->empty() && list->front() == this;
}

bool TdxTreeListNode::IsLast() const {
  const TChildList* list = SiblingList();
  return list && !list->empty() && list->back() == this;
}

bool TdxTreeListNode::IsVisible() const {
  // Only the ancestors matter: a collapsed node is itself visible, and a root always is. Scrolling
  // plays no part.
  for (const TdxTreeListNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

bool TdxTreeListNode::HasAsParent(const TdxTreeListNode* node) const {
  if (!node) return false;
  for (const TdxTreeListNode* p = FParent; p; p = p->FParent)
    if (p == node) return true;
  return false;
}

TdxTreeListNode* TdxTreeListNode::GetFirstChild() const { return Items(0); }
TdxTreeListNode* TdxTreeListNode::GetLastChild() const { return Items(Count() - 1); }

TdxTreeListNode* TdxTreeListNode::GetNextSibling() const {
  const TChildList* list = SiblingList();
  int i = Index();
  if (!list || i < 0 || i + 1 >= static_cast<int>(list->size())) return nullptr;
  TdxTreeListNode* next = (*list)[static_cast<size_t>(i + 1)];
  // The neighbour gets its hint from here, so its own Index() succeeds on the first check in a
  // forward walk.
  next->FIndexHint = i + 1;
  return next;
}

TdxTreeListNode* TdxTreeListNode::GetPrevSibling() const {
  const TChildList* list = SiblingList();
  int i = Index();
  if (!list || i <= 0) return nullptr;
  TdxTreeListNode* prev = (*list)[static_cast<size_t>(i - 1)];
  prev->FIndexHint = i - 1;
  return prev;
}

// Goes down first, then climbs until an ancestor has a next sibling, whatever is expanded. With
// root A holding B and C, followed by root D, the order is A, B, C, D.
TdxTreeListNode* TdxTreeListNode::GetNext() const {
  if (TdxTreeListNode* child = GetFirstChild()) return child;
  for (const TdxTreeListNode* n = this; n; n = n->FParent)
    if (TdxTreeListNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

TdxTreeListNode* TdxTreeListNode::GetPrev() const {
  TdxTreeListNode* prev = GetPrevSibling();
  // A first child comes right after its parent in tree order; for the first root this returns
  // null, as it has no parent.
  if (!prev) return FParent;
  while (prev->Count() > 0) prev = prev->GetLastChild();
  return prev;
}

TdxTreeListNode* TdxTreeListNode::GetPrevSiblingOrParent() const {
  TdxTreeListNode* prev = GetPrevSibling();
  return prev ? prev : FParent;
}

TdxTreeListNode* TdxTreeListNode::GetNextVisible() const {
  if (FOwner->RowCacheValid()) {
    int row = FOwner->FRowCache.RowOf(this);
    // A negative row means there is no row to step from, so the answer is nullptr.
    return row < 0 ? nullptr : FOwner->FRowCache.Row(row + 1);
  }
  // Same walk as GetNext, except that the children of a collapsed node are skipped.
  if (FExpanded)
    if (TdxTreeListNode* child = GetFirstChild()) return child;
  for (const TdxTreeListNode* n = this; n; n = n->FParent)
    if (TdxTreeListNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

TdxTreeListNode* TdxTreeListNode::LastVisibleDescendant() const {
  // Ends at the node itself when it is collapsed or has no children; otherwise follows the last
  // child of each expanded level.
  const TdxTreeListNode* n = this;
  while (n->FExpanded && n->Count() > 0) n = n->GetLastChild();
  return const_cast<TdxTreeListNode*>(n);
}

TdxTreeListNode* TdxTreeListNode::GetPrevVisible() const {
  if (FOwner->RowCacheValid()) {
    int row = FOwner->FRowCache.RowOf(this);
    return row <= 0 ? nullptr : FOwner->FRowCache.Row(row - 1);
  }
  TdxTreeListNode* prev = GetPrevSibling();
  if (!prev) return FParent;
  return prev->LastVisibleDescendant();
}

int TdxTreeListNode::AbsoluteIndex() const { return FOwner->GetAbsoluteIndex(this); }

bool TdxTreeListNode::Focused() const { return FOwner->FocusedNode() == this; }

void TdxTreeListNode::SetFocused(bool value) {
  // Passing false does nothing: focus leaves a node only by going to another. The focused column
  // is kept.
  if (value) FOwner->SetFocusedNode(this, FOwner->FocusedColumn(), true);
}

bool TdxTreeListNode::Selected() const {
  // Without multi-select there is no separate selection, so the focused node counts as the
  // selected one.
  if (!FOwner->Options().Contains(tloMultiSelect)) return Focused();
  return FOwner->IsNodeSelected(const_cast<TdxTreeListNode*>(this));
}

void TdxTreeListNode::SetSelected(bool value) { FOwner->SetNodeSelected(this, value); }

int TdxTreeListNode::ImageIndex() const { return FOwner->GetNodeImageIndex(const_cast<TdxTreeListNode*>(this)); }
void TdxTreeListNode::SetImageIndex(int value) { FOwner->SetNodeImageIndex(this, value); }
int TdxTreeListNode::SelectedIndex() const {
  return FOwner->GetNodeSelectedIndex(const_cast<TdxTreeListNode*>(this));
}
void TdxTreeListNode::SetSelectedIndex(int value) { FOwner->SetNodeSelectedIndex(this, value); }
int TdxTreeListNode::StateIndex() const { return FOwner->GetNodeStateIndex(const_cast<TdxTreeListNode*>(this)); }
void TdxTreeListNode::SetStateIndex(int value) { FOwner->SetNodeStateIndex(this, value); }

std::string TdxTreeListNode::Strings(int column) const {
  std::string text;
  FOwner->GetNodeString(const_cast<TdxTreeListNode*>(this), column, text);
  return text;
}
void TdxTreeListNode::SetStrings(int column, const std::string& value) { FOwner->SetNodeText(this, column, value); }
Variant TdxTreeListNode::Values(int column) const {
  Variant value;
  FOwner->GetNodeValue(const_cast<TdxTreeListNode*>(this), column, value);
  return value;
}
void TdxTreeListNode::SetValues(int column, const Variant& value) { FOwner->SetNodeValue(this, column, value); }

void TdxTreeListNode::MakeVisible() { FOwner->MakeVisible(this); }

void TdxTreeListNode::SetExpanded(bool value) {
  // Leaving early here also keeps the expanding and collapsing events from firing when nothing
  // would change.
  if (!FHasChildren || value == FExpanded) return;
  bool allow = true;
  if (value)
    FOwner->DoExpanding(this, allow);
  else
    FOwner->DoCollapsing(this, allow);
  if (!allow) return;
  if (!value) {
    // An edit in a row about to hide ends as any change of the program's
    // does; moving the focus out would refuse it instead.
    if (FOwner->FEditedNode && FOwner->FEditedNode->HasAsParent(this)) FOwner->EndEditing();
    // The top node would lose its row in the collapse, so the collapsing node takes its place.
    if (FOwner->TopNode() && FOwner->TopNode()->HasAsParent(this)) FOwner->SetTopNode(this);
    // If the focus cannot move out, the node stays expanded and DoCollapsed is not called.
    if (FOwner->FocusedNode() && FOwner->FocusedNode()->HasAsParent(this) && !FOwner->FocusNodeOnCollapse(this))
      return;
  }
  // Must be set before the rebuild, which reads this flag to decide which rows exist.
  FExpanded = value;
  if (!FOwner->IsUpdating() && !FOwner->IsDestroying()) FOwner->RebuildRowCache();
  FOwner->InvalidateNode(this, true);
  FOwner->PlaceEditor();
  if (value)
    FOwner->DoExpanded(this);
  else
    FOwner->DoCollapsed(this);
}

void TdxTreeListNode::Expand(bool recurse) {
  if (!FHasChildren) return;
  // Only the outermost call opens an update, so the recursive calls share one bracket, closed on
  // failure as well.
  const bool bracket = !FOwner->IsUpdating();
  if (bracket) FOwner->BeginUpdate();
  try {
    SetExpanded(true);
    // Count() is read again on each pass because expanding may run handlers that add children.
    if (recurse)
      for (int i = 0; i < Count(); ++i) Items(i)->Expand(true);
  } catch (...) {
    if (bracket) FOwner->EndUpdate();
    throw;
  }
  if (bracket) FOwner->EndUpdate();
}

void TdxTreeListNode::SetHasChildren(bool value) {
  if (value == FHasChildren) return;
  // False is ignored while children exist. True on an empty node makes it expandable, so
  // DoExpanding can run before it has any children.
  FHasChildren = value || Count() > 0;
  if (!FHasChildren) FExpanded = false;
  FOwner->InvalidateNode(this, false);
}

// Outside a clear, each deleted child removes itself through DetachNode, which also resets
// FChildren after the last one; the loop therefore tests the pointer again on every pass.
void TdxTreeListNode::DeleteChildren() {
  if (!FChildren) return;
  if (FOwner->Clearing()) {
    // The list goes first: no child needs to leave it one by one.
    std::unique_ptr<TChildList> list = std::move(FChildren);
    // With FChildren already moved out, DetachNode finds no list to erase from, so this loop's
    // vector does not change under it.
    for (TdxTreeListNode* child : *list) delete child;
    return;
  }
  // One at a time, so that each deletion is booked.
  while (FChildren && !FChildren->empty()) delete FChildren->front();
}

void TdxTreeListNode::BeforeDestruction() {
  // A derived destructor may have done the work already; the base destructor's call then ends
  // here.
  if (FDestructionBooked) return;
  FDestructionBooked = true;
  // Set before the children go: they read it from their parent to skip repainting, and
  // CheckNodeTarget refuses a node marked this way.
  FDeleting = true;
  DeleteChildren();
  TCustomdxTreeList* owner = FOwner;
  const bool clearing = owner->Clearing();
  // A node never inserted has nothing to book.
  if (!FParent && !clearing && std::find(owner->FRoots.begin(), owner->FRoots.end(), this) == owner->FRoots.end()) {
    FChildren.reset();
    return;
  }
  TdxTreeListNode* previous = nullptr;
  TdxTreeListNode* next = nullptr;
  bool last = false;
  bool visible = false;
  if (clearing) {
    owner->FChangedVisible = false;
  } else {
    // Neighbours and visibility have to be read before DetachNode, which takes the node out of its
    // list and clears its parent.
    previous = GetPrevSiblingOrParent();
    next = GetNextVisible();
    last = IsLast();
    visible = IsVisible();
    // Two answers are kept apart. When an expanded root R with child C is deleted, C reports
    // FChangedVisible true, so its row leaves the cache, but visible false, so only R repaints.
    owner->FChangedVisible = visible;
    if (FParent && FParent->FDeleting) visible = false;
  }
  // Comes before NodeDeleted because a cache rebuild there walks the lists and must not meet this
  // node.
  owner->DetachNode(this);
  FChildren.reset();
  // Runs inside a destructor: nothing may leave it.
  try {
    owner->NodeDeleted(this, previous, next, last, visible);
  } catch (...) {
    ApplicationHandleException(owner);
  }
}

}  // namespace tarnel::treelist
