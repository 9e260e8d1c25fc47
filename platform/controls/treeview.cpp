// TTreeNode, TTreeNodes, TCustomTreeView and TTreeView.
#include "platform/controls/treeview.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/controls/viewitems_internal.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <commctrl.h>

// Keeps a tree of nodes in memory and mirrors it into a Windows tree-view control while a window
// exists. Nodes own their children and outlive the window: DestroyWnd reads selection, top node
// and expansion back into the objects, and CreateWnd builds the items again from them. An item's
// lParam points to its node and the node's FItemId holds the item, which is how notifications find
// their node. Deleting items and replaying expansion run under FSuppressEvents, so handlers do not
// take them for user actions. A change of structure must also call ForgetLookup, because Item
// caches a position.
IMPLEMENT_ENUM_INFO(TNodeAttachMode, "naAdd", "naAddFirst", "naAddChild", "naAddChildFirst", "naInsert")

using namespace viewitems_internal;

namespace {

// Handle() is not const, while many queries on nodes and on the view are; the cast lets them send
// messages too.
HWND TreeHandle(const TCustomTreeView* view) { return const_cast<TCustomTreeView*>(view)->Handle(); }

LRESULT Send(const TCustomTreeView* view, UINT msg, WPARAM w, LPARAM l) {
  return SendMessageW(TreeHandle(view), msg, w, l);
}

} // namespace

// --- TTreeNode --------------------------------------------------------------------------

IMPLEMENT_CLASS(TTreeNode)

TTreeNode::TTreeNode(TTreeNodes* owner) : FOwner(owner) {}

// Takes the node apart in a fixed order: children first, then the OnDeletion event while the node
// still has its text and its place, then the window's item, and last the links in the owner.
// Handlers therefore hear of the children before their parent. The owner and its view must still
// exist, since every step goes through them.
TTreeNode::~TTreeNode() {
  // From here on TVN_GETDISPINFOW skips this node, so a repaint during the deletion does not raise
  // image events for it.
  FDeleting = true;
  TCustomTreeView* view = TreeView();
  while (!FChildren.empty()) delete FChildren.back();
  // A view that is being destroyed reports no deletions.
  if (!view->ComponentState().Contains(csDestroying)) view->Delete(this);
  if (FItemId && view->Windowed()) {
    // Deleting the selected item makes the control pick another one and notify of it; the flag
    // keeps that from reaching OnChanging and OnChange.
    TFlagScope ownChange(view->FSuppressEvents);
    Send(view, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FItemId));
  }
  // This removal also drives the loops that delete FChildren.back() or FRoots.back() until the
  // list is empty: each destructor shortens the list by one.
  auto& siblings = FOwner->Siblings(FParent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  --FOwner->FCount;
  FOwner->ForgetLookup();
  // The view keeps bare pointers to nodes for a window that is gone and for a right click in
  // progress; they are cleared here so that none outlives its node.
  if (view->FSavedSelected == this) view->FSavedSelected = nullptr;
  if (view->FSavedTop == this) view->FSavedTop = nullptr;
  if (view->FRightClickNode == this) view->FRightClickNode = nullptr;
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("Child index " + std::to_string(index) + " out of bounds (0.." + std::to_string(Count() - 1) +
                     ") of tree node '" + FText + "'");
  return FChildren[static_cast<size_t>(index)];
}

// Searches the sibling list on each call, so the cost grows with the number of siblings; no
// position is stored that an insertion or a sort would have to update.
int TTreeNode::Index() const {
  const auto& siblings = FOwner->Siblings(FParent);
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::SubtreeSize() const {
  int size = 1;
  for (const TTreeNode* child : FChildren) size += child->SubtreeSize();
  return size;
}

// Counts the nodes that come before this one when each parent is listed ahead of its children.
// With root A holding two leaf children and root B after it, A is 0, its second child is 0 + 1 + 1
// = 2, and B is 0 + 3 = 3. TTreeNodes::Item is the inverse.
int TTreeNode::AbsoluteIndex() const {
  int index = FParent ? FParent->AbsoluteIndex() + 1 : 0;
  for (const TTreeNode* sibling : FOwner->Siblings(FParent)) {
    if (sibling == this) break;
    index += sibling->SubtreeSize();
  }
  return index;
}

// Roots have level 0, their children level 1.
int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

TTreeNode* TTreeNode::GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
TTreeNode* TTreeNode::GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = FOwner->Siblings(FParent);
  int index = Index() + 1;
  return index < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(index)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  int index = Index();
  return index > 0 ? FOwner->Siblings(FParent)[static_cast<size_t>(index) - 1] : nullptr;
}

// The next node in depth-first order: the first child, or else the next sibling of this node or of
// its nearest ancestor that has one. Null after the last node of the tree.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* node = this; node; node = node->FParent)
    if (TTreeNode* next = node->GetNextSibling()) return next;
  return nullptr;
}

// Undoes GetNext. The node before this one is the deepest last descendant of the previous sibling,
// or the parent when this is a first child; a first root has neither and gives null.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return FParent;
  while (!prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

// The same walk as GetNext, except that the children of a collapsed node are passed over. Only
// expansion decides, not whether the row is scrolled into view.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (Expanded() && !FChildren.empty()) return FChildren.front();
  for (const TTreeNode* node = this; node; node = node->FParent)
    if (TTreeNode* next = node->GetNextSibling()) return next;
  return nullptr;
}

// Descends through last children only as long as they are expanded, so a collapsed previous
// sibling is itself the answer.
TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return FParent;
  while (prev->Expanded() && !prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

// True for an ancestor at any distance, not just the direct parent, and false for the node itself.
// MoveTo relies on it to refuse a move that would turn the tree into a loop.
bool TTreeNode::HasAsParent(const TTreeNode* node) const {
  for (const TTreeNode* p = FParent; p; p = p->FParent)
    if (p == node) return true;
  return false;
}

void TTreeNode::InvalidateItem() const {
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return;
  RECT r;
  // The message takes the item in the rectangle's first bytes.
  std::memcpy(&r, &FItemId, sizeof FItemId);
  // The message fails for an item that has no row on display, such as one under a collapsed
  // parent, and then there is nothing to repaint.
  if (Send(view, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r))) InvalidateRect(TreeHandle(view), &r, TRUE);
}

// The field is the lasting copy and the window's text follows it, so text set without a window
// appears once CreateItems runs. In a tree sorted by text the new text can also move the node
// among its siblings.
void TTreeNode::SetText(const std::string& value) {
  FText = value;
  TCustomTreeView* view = TreeView();
  if (FItemId && view->Windowed()) {
    std::wstring wide = Utf8ToWide(value);
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = FItemId;
    item.pszText = wide.data();
    Send(view, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  if (SortsByText(view->FSortType)) ReSortSiblings();
}

void TTreeNode::SetData(void* value) {
  FData = value;
  TCustomTreeView* view = TreeView();
  if (SortsByData(view->FSortType)) ReSortSiblings();
}

// A node can only sort its children, so the siblings are sorted through the parent, and for a root
// through the view. False keeps the sort to this one level.
void TTreeNode::ReSortSiblings() {
  if (FParent)
    FParent->AlphaSort(false);
  else
    TreeView()->AlphaSort(false);
}

// The window does not store the index: CreateItems registers the images as callbacks, so a repaint
// makes the control ask again and CNNotify answers with the new value.
void TTreeNode::SetImageIndex(int value) {
  FImageIndex = value;
  InvalidateItem();
}

void TTreeNode::SetSelectedIndex(int value) {
  FSelectedIndex = value;
  InvalidateItem();
}

// Unlike the image index, this one is stored in the item's state bits, so it has to be sent. The
// field there has four bits, hence the limit of 15, and its value 0 means no image: index 3 is
// sent as 3, while both -1 and 0 send 0.
void TTreeNode::SetStateIndex(int value) {
  CheckImageIndex(value, 15, "StateIndex", "tree node '" + FText + "'");
  FStateIndex = value;
  UpdateState(TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(value > 0 ? value : 0));
}

// The overlay field also has four bits with 0 for none, but here index 0 is a real overlay, so
// values are shifted by one: -1 is sent as 0, 0 as 1 and 14 as 15, which is why 14 is the limit.
void TTreeNode::SetOverlayIndex(int value) {
  CheckImageIndex(value, 14, "OverlayIndex", "tree node '" + FText + "'");
  FOverlayIndex = value;
  UpdateState(TVIS_OVERLAYMASK, INDEXTOOVERLAYMASK(value + 1));
}

// Lets a node show an expand button before it has any children, for trees filled on demand. Real
// children win over the flag: false on a node that has some still sends 1.
void TTreeNode::SetHasChildren(bool value) {
  FHasChildren = value;
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return;
  TVITEMW item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = FItemId;
  item.cChildren = value || !FChildren.empty() ? 1 : 0;
  Send(view, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Changes only the bits named in mask; the item's other states stay as they are. Does nothing
// without an item, so a caller that wants the value to last must also keep it in a field.
void TTreeNode::UpdateState(unsigned mask, unsigned state) const {
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return;
  TVITEMW item{};
  item.mask = TVIF_STATE | TVIF_HANDLE;
  item.hItem = FItemId;
  item.stateMask = mask;
  item.state = state;
  Send(view, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

bool TTreeNode::WindowState(unsigned mask) const {
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return false;
  return (Send(view, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItemId), mask) & mask) != 0;
}

// While an item exists the window holds the truth, because the user can expand it there; FExpanded
// speaks for a node without one. Code that destroys items must copy this value into FExpanded
// first, as MoveTo and DestroyWnd do.
bool TTreeNode::Expanded() const {
  if (FItemId && TreeView()->Windowed()) return WindowState(TVIS_EXPANDED);
  return FExpanded;
}

void TTreeNode::SetExpanded(bool value) {
  // A node without children has nothing to show or hide.
  if (value == Expanded() || !HasChildren()) return;
  TCustomTreeView* view = TreeView();
  // OnExpanding or OnCollapsing can refuse here, before anything has changed.
  if (value ? !view->CanExpand(this) : !view->CanCollapse(this)) return;
  if (value)
    view->Expand(this);
  else
    view->Collapse(this);
  FExpanded = value;
  if (FItemId && view->Windowed()) {
    // The window tells of its own expanding only to the user's actions;
    // the events above stand for this one.
    TFlagScope ownChange(view->FSuppressEvents);
    Send(view, TVM_EXPAND, value ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
  }
}

// The children are copied after this node has expanded, so those its handlers added are included,
// and a child's handler that adds further siblings cannot invalidate the loop.
void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (TTreeNode* child : std::vector<TTreeNode*>(FChildren)) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse)
    for (TTreeNode* child : std::vector<TTreeNode*>(FChildren)) child->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

// Deselecting acts only when this node is the selected one; otherwise it would clear the selection
// of another node.
void TTreeNode::SetSelected(bool value) {
  TCustomTreeView* view = TreeView();
  if (value)
    view->SetSelected(const_cast<TTreeNode*>(this));
  else if (Selected())
    view->SetSelected(nullptr);
}

// A single-selection tree's focused node is its selected one.
bool TTreeNode::Focused() const { return Selected(); }
void TTreeNode::SetFocused(bool value) { SetSelected(value); }
// No field keeps the cut state: it lives in the window's item alone, reads false without one and
// starts unset when the item is made again.
bool TTreeNode::Cut() const { return WindowState(TVIS_CUT); }
void TTreeNode::SetCut(bool value) { UpdateState(TVIS_CUT, value ? TVIS_CUT : 0); }
bool TTreeNode::DropTarget() const { return WindowState(TVIS_DROPHILITED); }

// A tree has one drop highlight, and selecting null for it clears it wherever it is; hence the
// check that this node holds it before it is taken away.
void TTreeNode::SetDropTarget(bool value) {
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return;
  if (value)
    Send(view, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(FItemId));
  else if (DropTarget())
    Send(view, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
}

bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->Expanded()) return false;
  return true;
}

// Opens every ancestor from the parent upwards through SetExpanded, so the expanding events fire
// and a handler can refuse. The window then scrolls to the item, after its row can exist.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = FParent; p; p = p->FParent) p->SetExpanded(true);
  TCustomTreeView* view = TreeView();
  if (FItemId && view->Windowed()) Send(view, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
}

// An empty rectangle stands for no window, no item, or an item without a row on display. Otherwise
// the result is in client coordinates, for the label alone when textOnly is set and for the whole
// row if not.
TRect TTreeNode::DisplayRect(bool textOnly) const {
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return {};
  RECT r;
  // The message takes the item in the rectangle's first bytes.
  std::memcpy(&r, &FItemId, sizeof FItemId);
  if (!Send(view, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r))) return {};
  return Rect(r.left, r.top, r.right, r.bottom);
}

// The message returns the edit control, or null when editing did not start, for instance because
// CanEdit refused through TVN_BEGINLABELEDITW.
bool TTreeNode::EditText() {
  TCustomTreeView* view = TreeView();
  if (!FItemId || !view->Windowed()) return false;
  return Send(view, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(FItemId)) != 0;
}

void TTreeNode::EndEdit(bool cancel) {
  TCustomTreeView* view = TreeView();
  if (view->Windowed()) Send(view, TVM_ENDEDITLABELNOW, cancel, 0);
}

// The node is gone when this returns; neither it nor pointers to its descendants may be used
// afterwards.
void TTreeNode::Delete() { delete this; }

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) delete FChildren.back();
  FHasChildren = false;
}

// Moves the node with its whole subtree. All checks come before the first change, so a refused
// move leaves the tree as it was. The node objects stay the same, and FCount with them; only the
// window's items are deleted and built anew.
void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  if (destination == this || (destination && destination->HasAsParent(this)))
    throw EInvalidOperation("Tree node '" + FText + "' cannot move into itself");
  if (destination && destination->FOwner != FOwner)
    throw EInvalidOperation("Tree node '" + FText + "' cannot move to another tree view");
  // Without a destination there is no parent or sibling to refer to, so these modes append the
  // node to the roots.
  if (!destination && (mode == naAddChild || mode == naAddChildFirst || mode == naInsert)) mode = naAdd;
  TCustomTreeView* view = TreeView();
  bool windowed = FItemId && view->Windowed();
  // Asked before the item is deleted, because the window then gives the selection to another item.
  bool wasSelected = Selected();
  if (windowed) {
    // The window's items go and are made again at the new place; the
    // expanded states travel in the nodes.
    std::function<void(TTreeNode*)> keep = [&](TTreeNode* n) {
      n->FExpanded = n->Expanded();
      for (TTreeNode* c : n->FChildren) keep(c);
    };
    keep(this);
    {
      TFlagScope ownChange(view->FSuppressEvents);
      Send(view, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FItemId));
    }
    // The control deleted the descendants together with the item, so all their handles are stale
    // and must be cleared before CreateItems assigns new ones.
    FOwner->ForgetItems(this);
  }
  auto& oldSiblings = FOwner->Siblings(FParent);
  // The node leaves its old list before the new index is worked out, so the index fits the list it
  // is inserted into. With siblings A, B, C, moving A by naInsert before C leaves B, C; C has
  // index 1, and the result is B, A, C.
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  FOwner->ForgetLookup();
  TTreeNode* parent = nullptr;
  int index = 0;
  switch (mode) {
  case naAdd:
  case naAddFirst:
    parent = destination ? destination->FParent : nullptr;
    index = mode == naAdd ? static_cast<int>(FOwner->Siblings(parent).size()) : 0;
    break;
  case naAddChild:
  case naAddChildFirst:
    parent = destination;
    index = mode == naAddChild ? static_cast<int>(destination->FChildren.size()) : 0;
    break;
  case naInsert:
    parent = destination->FParent;
    index = destination->Index();
    break;
  }
  FParent = parent;
  auto& newSiblings = FOwner->Siblings(parent);
  newSiblings.insert(newSiblings.begin() + index, this);
  if (windowed) {
    // FParent and the new list must be in place by now, since CreateItems takes the parent item
    // and the preceding sibling from them.
    FOwner->CreateItems(this);
    if (wasSelected) SetSelected(true);
  }
  if (SortsByText(view->FSortType)) ReSortSiblings();
}

// Sorts the node list first and then brings the window into the same order. The sort is stable, so
// nodes that compare equal keep their order. compare returns a negative, zero or positive number,
// and only the sign matters.
void TTreeNode::SortChildren(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse) {
  TCustomTreeView* view = TreeView();
  auto& children = FChildren;
  std::stable_sort(children.begin(), children.end(), [&](TTreeNode* a, TTreeNode* b) { return compare(a, b) < 0; });
  FOwner->ForgetLookup();
  if (view->Windowed() && FItemId) {
    // The window gets the finished order through the places and not the caller's comparison, so
    // OnCompare is not asked a second time and the two orders cannot differ by a handler's
    // changing answers.
    TItemPlaces places = PlacesOf(children);
    TVSORTCB sort{FItemId, CompareByPlace, reinterpret_cast<LPARAM>(&places)};
    Send(view, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  }
  if (recurse)
    for (TTreeNode* child : children) child->SortChildren(compare, true);
}

bool TTreeNode::AlphaSort(bool recurse) {
  TCustomTreeView* view = TreeView();
  SortChildren([view](TTreeNode* a, TTreeNode* b) { return view->CompareNodes(a, b); }, recurse);
  return true;
}

bool TTreeNode::CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse) {
  SortChildren(compare, recurse);
  return true;
}

// Copies the node's own values, not its children; TTreeNodes::CopyItems walks those. The setters
// are used so that an existing item is updated as well.
void TTreeNode::Assign(TPersistent* source) {
  auto* node = dynamic_cast<TTreeNode*>(source);
  if (!node) {
    TPersistent::Assign(source);
    return;
  }
  SetText(node->FText);
  SetData(node->FData);
  SetImageIndex(node->FImageIndex);
  SetSelectedIndex(node->FSelectedIndex);
  SetStateIndex(node->FStateIndex);
  SetOverlayIndex(node->FOverlayIndex);
  FHasChildren = node->FHasChildren;
}

// --- TTreeNodes ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TTreeNodes)

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : TViewItems(owner), FOwner(owner) {}

TTreeNodes::~TTreeNodes() { Clear(); }

// Finds a node by its position in the whole tree. The last node found is remembered, and a request
// at or beyond it continues from there: after Item(9), Item(10) takes one GetNext instead of ten.
// A smaller index starts again from the first root. Insertions, removals, moves and sorts call
// ForgetLookup, without which the remembered node could stand at another index or be deleted.
TTreeNode* TTreeNodes::Item(int index) const {
  if (index < 0 || index >= FCount)
    throw EListError("Node index " + std::to_string(index) + " out of bounds (0.." + std::to_string(FCount - 1) +
                     ") of tree view '" + FOwner->Name() + "'");
  int from = 0;
  TTreeNode* node = GetFirstNode();
  if (FLookupNode && FLookupIndex <= index) {
    from = FLookupIndex;
    node = FLookupNode;
  }
  for (int i = from; i < index; ++i) node = node->GetNext();
  FLookupSteps += index - from;
  FLookupIndex = index;
  FLookupNode = node;
  return node;
}

// Reads back the node pointer that CreateItems stored in the item's lParam. Null for a null item,
// so results of hit tests and of selection queries can be passed on unchecked.
TTreeNode* TTreeNodes::GetNode(HTREEITEM item) const {
  if (!item || !FOwner->Windowed()) return nullptr;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!Send(FOwner, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  return reinterpret_cast<TTreeNode*>(tv.lParam);
}

// The one way by which nodes enter the tree; the Add and Insert methods only choose the parent and
// the index. A null parent means a root. The index must lie within 0 to the number of siblings,
// and it is ignored when the tree sorts by text.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, int index, const std::string& s, void* data) {
  if (parent && parent->FOwner != this)
    throw EInvalidOperation("Tree node '" + parent->FText + "' belongs to another tree view");
  auto node = std::make_unique<TTreeNode>(this);
  node->FText = s;
  node->FData = data;
  node->FParent = parent;
  auto& siblings = Siblings(parent);
  // Equal nodes keep the order in which they were added: into a, b, b, d a new b goes to index 3,
  // since d is the first sibling that compares behind it.
  if (SortsByText(FOwner->FSortType)) {
    // After the last sibling that does not sort behind the new node.
    index = static_cast<int>(siblings.size());
    for (size_t i = 0; i < siblings.size(); ++i)
      if (FOwner->CompareNodes(node.get(), siblings[i]) < 0) {
        index = static_cast<int>(i);
        break;
      }
  }
  TTreeNode* result = node.release();
  siblings.insert(siblings.begin() + index, result);
  ForgetLookup();
  ++FCount;
  // When the parent has no item yet, this node waits too: CreateItems makes the whole subtree once
  // it reaches the parent.
  if (FOwner->Windowed() && (!parent || parent->FItemId)) CreateItems(result);
  return result;
}

namespace {
TTreeNode* SiblingParent(TTreeNode* sibling) { return sibling ? sibling->Parent() : nullptr; }
} // namespace

// The sibling only names the level: the new node goes to the end of that level, not next to the
// sibling. Null adds a root.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& s) { return AddObject(sibling, s, nullptr); }
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& s, void* data) {
  TTreeNode* parent = SiblingParent(sibling);
  return InsertNode(parent, static_cast<int>(Siblings(parent).size()), s, data);
}
TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const std::string& s) {
  return AddObjectFirst(sibling, s, nullptr);
}
TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* sibling, const std::string& s, void* data) {
  return InsertNode(SiblingParent(sibling), 0, s, data);
}
// The parent itself is given here, where Add takes a sibling; a null parent again means the roots.
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& s) { return AddChildObject(parent, s, nullptr); }
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& s, void* data) {
  return InsertNode(parent, static_cast<int>(Siblings(parent).size()), s, data);
}
TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const std::string& s) {
  return AddChildObjectFirst(parent, s, nullptr);
}
TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* parent, const std::string& s, void* data) {
  return InsertNode(parent, 0, s, data);
}
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const std::string& s) { return InsertObject(sibling, s, nullptr); }
TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const std::string& s, void* data) {
  // With no sibling to stand before, the node is appended to the roots.
  if (!sibling) return AddObject(nullptr, s, data);
  return InsertNode(sibling->Parent(), sibling->Index(), s, data);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (node && node->FOwner != this)
    throw EInvalidOperation("Tree node '" + node->FText + "' belongs to another tree view");
  // A null node passes the check above and deleting it does nothing.
  delete node;
}

// Empties the window with one message and then clears the item handles, so that the node
// destructors that follow find no item and do not send a deletion each. OnDeletion is still raised
// for the nodes unless the view is being destroyed.
void TTreeNodes::Clear() {
  if (FRoots.empty()) return;
  if (FOwner->Windowed()) {
    {
      TFlagScope ownChange(FOwner->FSuppressEvents);
      Send(FOwner, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
    for (TTreeNode* root : FRoots) ForgetItems(root);
  }
  while (!FRoots.empty()) delete FRoots.back();
}

bool TTreeNodes::CanCopyItems(TPersistent* source) const {
  return dynamic_cast<TTreeNodes*>(source) != nullptr;
}

// Copies depth first, each parent before its children, because a child needs its new parent to be
// inserted under. The cast relies on CanCopyItems having accepted the source.
void TTreeNodes::CopyItems(TPersistent* source) {
  std::function<void(TTreeNode*, TTreeNode*)> copy = [&](TTreeNode* from, TTreeNode* parent) {
    TTreeNode* node = InsertNode(parent, static_cast<int>(Siblings(parent).size()), from->FText, from->FData);
    node->Assign(from);
    for (TTreeNode* child : from->FChildren) copy(child, node);
  };
  for (TTreeNode* root : static_cast<TTreeNodes*>(source)->FRoots) copy(root, nullptr);
}

// Makes the item of a node and then those of its descendants. The parent and the preceding sibling
// must already have their items, because the control places the new one by those handles; going
// through each list from front to back ensures that.
void TTreeNodes::CreateItems(TTreeNode* node) {
  auto& siblings = Siblings(node->FParent);
  int index = node->Index();
  TVINSERTSTRUCTW insert{};
  insert.hParent = node->FParent ? node->FParent->FItemId : TVI_ROOT;
  // A first child has no predecessor, and TVI_FIRST puts it at the head of its level.
  insert.hInsertAfter = index > 0 ? siblings[static_cast<size_t>(index) - 1]->FItemId : TVI_FIRST;
  std::wstring text = Utf8ToWide(node->FText);
  TVITEMW& item = insert.item;
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  item.pszText = text.data();
  // The control asks for both images when it draws, through TVN_GETDISPINFOW, so handlers can
  // choose them late and a changed index needs only a repaint.
  item.iImage = I_IMAGECALLBACK;
  item.iSelectedImage = I_IMAGECALLBACK;
  item.lParam = reinterpret_cast<LPARAM>(node);
  item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
  // The same encoding as in SetStateIndex and SetOverlayIndex: state 0 and overlay -1 both come
  // out as no image.
  item.state = INDEXTOSTATEIMAGEMASK(node->FStateIndex > 0 ? node->FStateIndex : 0) |
               INDEXTOOVERLAYMASK(node->FOverlayIndex + 1);
  if (node->FHasChildren) {
    item.mask |= TVIF_CHILDREN;
    item.cChildren = 1;
  }
  node->FItemId = reinterpret_cast<HTREEITEM>(Send(FOwner, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!node->FItemId)
    throw EOutOfResources("Tree view '" + FOwner->Name() + "' could not insert node '" + node->FText + "'");
  // Children come before the expansion below, since the control cannot expand an item that has
  // none.
  for (TTreeNode* child : node->FChildren) CreateItems(child);
  if (node->FExpanded && !node->FChildren.empty()) {
    bool suppressed = FOwner->FSuppressEvents;
    // This replays a state the node already had, so no handler is told. The earlier value is put
    // back afterwards because a caller such as CreateWnd may have set the flag itself.
    FOwner->FSuppressEvents = true;
    Send(FOwner, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->FItemId));
    FOwner->FSuppressEvents = suppressed;
  }
}

void TTreeNodes::CreateAllItems() {
  for (TTreeNode* root : FRoots) CreateItems(root);
}

// Clears handles without a message to the window; for use after the items are gone, when sending a
// stale handle would be an error.
void TTreeNodes::ForgetItems(TTreeNode* node) {
  node->FItemId = nullptr;
  for (TTreeNode* child : node->FChildren) ForgetItems(child);
}

// --- Streaming of the nodes --------------------------------------------------------------------

void TTreeNodes::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // An empty tree writes no Data at all.
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, FCount > 0);
}

namespace {

// Image, selected image, state, overlay, child count and text length, four bytes each: 24 bytes.
constexpr int kNodeHeaderBytes = 6 * 4;

void WriteInt(TStream& stream, int32_t value) { stream.WriteBuffer(&value, sizeof value); }

// Writes the header, the UTF-8 bytes of the text without a terminator, and then the children in
// the same form. A leaf with the text ab takes 24 + 2 = 26 bytes. The data pointer and the
// expansion are not stored. ReadData depends on this exact order.
void WriteNode(TStream& stream, const TTreeNode* node) {
  WriteInt(stream, node->ImageIndex());
  WriteInt(stream, node->SelectedIndex());
  WriteInt(stream, node->StateIndex());
  WriteInt(stream, node->OverlayIndex());
  WriteInt(stream, node->Count());
  WriteInt(stream, static_cast<int32_t>(node->Text().size()));
  stream.WriteBuffer(node->Text().data(), static_cast<int64_t>(node->Text().size()));
  for (int i = 0; i < node->Count(); ++i) WriteNode(stream, node->Item(i));
}

// A node as parsed, before any TTreeNode exists. Children are indexes into the record list, which
// stay valid when the list grows and moves its records.
struct TNodeRecord {
  int32_t Image, Selected, State, Overlay;
  std::string Text;
  std::vector<size_t> Children;
};

} // namespace

void TTreeNodes::WriteData(TStream& stream) {
  WriteInt(stream, static_cast<int32_t>(FRoots.size()));
  for (const TTreeNode* root : FRoots) WriteNode(stream, root);
}

// Loads what WriteData wrote in two passes: the bytes are parsed and checked into records, and
// only then is the old tree cleared and the new one built. Data that fails a check raises
// EReadError with the byte position and leaves the existing nodes alone.
void TTreeNodes::ReadData(TStream& stream) {
  int64_t size = stream.Size() - stream.Position();
  std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  size_t at = 0;
  auto fail = [&](const std::string& what) {
    throw EReadError("Tree view '" + FOwner->Name() + "' node data: " + what + " at byte " + std::to_string(at));
  };
  auto readInt = [&](const char* what) {
    if (bytes.size() - at < 4) fail(std::string("the ") + what + " runs past the end");
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    at += 4;
    return v;
  };
  // Every node takes at least its header, which bounds every count.
  auto checkCount = [&](int32_t count, const char* what) {
    // Dividing what is left avoids the overflow that multiplying the count could cause. With 50
    // bytes left, 50 / 24 allows at most two nodes, so an absurd count fails at once instead of
    // starting a long loop.
    if (count < 0 || static_cast<uint64_t>(count) > (bytes.size() - at) / kNodeHeaderBytes)
      fail(std::string(what) + " " + std::to_string(count) + " exceeds the data");
  };
  // Parsed first, in full, so that broken data changes nothing.
  std::vector<TNodeRecord> records;
  std::vector<size_t> roots;
  int32_t rootCount = readInt("root count");
  checkCount(rootCount, "root count");
  // Nodes whose children are still to be read: the record (none for the
  // roots) and how many children are left.
  struct TPending {
    size_t Parent;
    int32_t Left;
  };
  constexpr size_t kRoots = static_cast<size_t>(-1);
  // Stands in for recursion over the nested children. A root with two children goes like this: the
  // roots' entry drops from 1 to 0, an entry with 2 left is pushed and read down to 0, and then
  // both are popped.
  std::vector<TPending> stack{{kRoots, rootCount}};
  while (!stack.empty()) {
    if (stack.back().Left == 0) {
      stack.pop_back();
      continue;
    }
    // Counted down before the node is read, because pushing the node's own children below changes
    // what the top of the stack is.
    --stack.back().Left;
    size_t parent = stack.back().Parent;
    TNodeRecord record;
    record.Image = readInt("image index");
    record.Selected = readInt("selected index");
    record.State = readInt("state index");
    // The limits are those of SetStateIndex and, below, SetOverlayIndex; checking them now keeps
    // those setters from failing when the old nodes are already gone.
    if (record.State < -1 || record.State > 15) fail("state index " + std::to_string(record.State) + " is outside -1..15");
    record.Overlay = readInt("overlay index");
    if (record.Overlay < -1 || record.Overlay > 14)
      fail("overlay index " + std::to_string(record.Overlay) + " is outside -1..14");
    int32_t children = readInt("child count");
    int32_t textBytes = readInt("text length");
    if (textBytes < 0 || static_cast<uint64_t>(textBytes) > bytes.size() - at)
      fail("text of " + std::to_string(textBytes) + " bytes runs past the end");
    record.Text.assign(bytes.data() + at, static_cast<size_t>(textBytes));
    at += static_cast<size_t>(textBytes);
    // Checked after the text has been consumed, so that only the bytes left for the children
    // count.
    checkCount(children, "child count");
    size_t index = records.size();
    // The record is added before its parent's entry is looked up, since growing the list can move
    // the parent's record.
    records.push_back(std::move(record));
    (parent == kRoots ? roots : records[parent].Children).push_back(index);
    if (children > 0) stack.push_back({index, children});
  }
  // Leftover bytes mean that the counts and the data disagree, so the whole block is refused.
  if (at != bytes.size()) fail(std::to_string(bytes.size() - at) + " bytes follow the last node");
  BeginUpdate();
  try {
    Clear();
    std::function<void(size_t, TTreeNode*)> build = [&](size_t index, TTreeNode* parent) {
      const TNodeRecord& r = records[index];
      TTreeNode* node = InsertNode(parent, static_cast<int>(Siblings(parent).size()), r.Text, nullptr);
      // The image indexes can go straight into the fields because the window asks for them when
      // drawing. State and overlay go through the setters, since InsertNode may already have made
      // an item that has to be told.
      node->FImageIndex = r.Image;
      node->FSelectedIndex = r.Selected;
      node->SetStateIndex(r.State);
      node->SetOverlayIndex(r.Overlay);
      for (size_t child : r.Children) build(child, node);
    };
    for (size_t root : roots) build(root, nullptr);
  } catch (...) {
    // BeginUpdate must be balanced on this path too.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// --- TCustomTreeView -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomTreeView) {
  p.Message<&TCustomTreeView::CNNotify>(CN_NOTIFY);
  p.Message<&TCustomTreeView::WMLButtonDown>(WM_LBUTTONDOWN);
  p.Message<&TCustomTreeView::WMRButtonDown>(WM_RBUTTONDOWN);
  p.Message<&TCustomTreeView::WMPaint>(WM_PAINT);
  p.Message<&TCustomTreeView::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TCustomTreeView::CMFontChanged>(CM_FONTCHANGED);
}

IMPLEMENT_PUBLISHED_CLASS(TTreeView) {
  using V = TTreeView;
  p.Property("AutoExpand", &V::AutoExpand, &V::SetAutoExpand).Default(false);
  p.Property("BorderStyle", &V::BorderStyle, &V::SetBorderStyle).Default(bsSingle);
  p.Property("HideSelection", &V::HideSelection, &V::SetHideSelection).Default(true);
  p.Property("HotTrack", &V::HotTrack, &V::SetHotTrack).Default(false);
  p.Property("Images", &V::Images, &V::SetImages);
  p.Property("Indent", &V::Indent, &V::SetIndent).Default(19);
  p.Property("Items", &V::Items, &V::SetItems);
  p.Property("ReadOnly", &V::ReadOnly, &V::SetReadOnly).Default(false);
  p.Property("RightClickSelect", &V::RightClickSelect, &V::SetRightClickSelect).Default(false);
  p.Property("RowSelect", &V::RowSelect, &V::SetRowSelect).Default(false);
  p.Property("ShowButtons", &V::ShowButtons, &V::SetShowButtons).Default(true);
  p.Property("ShowLines", &V::ShowLines, &V::SetShowLines).Default(true);
  p.Property("ShowRoot", &V::ShowRoot, &V::SetShowRoot).Default(true);
  p.Property("SortType", &V::SortType, &V::SetSortType).Default(stNone);
  p.Property("StateImages", &V::StateImages, &V::SetStateImages);
  p.Property("ToolTips", &V::ToolTips, &V::SetToolTips).Default(true);
  // These defaults match what the constructor sets: ParentColor false and TabStop true.
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", static_cast<TTVChangedEvent V::*>(&V::OnChange));
  p.Event("OnChanging", static_cast<TTVChangingEvent V::*>(&V::OnChanging));
  p.Event("OnCollapsed", static_cast<TTVExpandedEvent V::*>(&V::OnCollapsed));
  p.Event("OnCollapsing", static_cast<TTVCollapsingEvent V::*>(&V::OnCollapsing));
  p.Event("OnCompare", static_cast<TTVCompareEvent V::*>(&V::OnCompare));
  p.Event("OnDeletion", static_cast<TTVExpandedEvent V::*>(&V::OnDeletion));
  p.Event("OnEdited", static_cast<TTVEditedEvent V::*>(&V::OnEdited));
  p.Event("OnEditing", static_cast<TTVEditingEvent V::*>(&V::OnEditing));
  p.Event("OnExpanded", static_cast<TTVExpandedEvent V::*>(&V::OnExpanded));
  p.Event("OnExpanding", static_cast<TTVExpandingEvent V::*>(&V::OnExpanding));
  p.Event("OnGetImageIndex", static_cast<TTVExpandedEvent V::*>(&V::OnGetImageIndex));
  p.Event("OnGetSelectedIndex", static_cast<TTVExpandedEvent V::*>(&V::OnGetSelectedIndex));
}

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner),
      FNodes(std::make_unique<TTreeNodes>(this)),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FStateChangeLink(std::make_unique<TChangeLink>()) {
  FControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csDisplayDragImage, csReflector};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  // Both links lead to one handler, which tells the lists apart by the sender.
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  FStateChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
}

// The window goes while the nodes are still there, because DestroyWnd walks them to save their
// state. Clearing the nodes afterwards needs no messages, as their items are already forgotten.
// The links leave the image lists last, before their own members are destroyed.
TCustomTreeView::~TCustomTreeView() {
  Destroying();
  if (HandleAllocated()) DestroyHandle();
  FNodes->Clear();
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FStateChangeLink.get());
}

void TCustomTreeView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  INITCOMMONCONTROLSEX init{sizeof init, ICC_TREEVIEW_CLASSES};
  // Registers the control's window class, which must exist before CreateSubClass can build on it.
  InitCommonControlsEx(&init);
  CreateSubClass(params, WC_TREEVIEWW);
  if (FShowLines) params.Style |= TVS_HASLINES;
  if (FShowRoot) params.Style |= TVS_LINESATROOT;
  if (FShowButtons) params.Style |= TVS_HASBUTTONS;
  // Some styles are the negative of their property: editing is on unless ReadOnly, and
  // TVS_SHOWSELALWAYS is set when HideSelection is false.
  if (!FReadOnly) params.Style |= TVS_EDITLABELS;
  if (!FHideSelection) params.Style |= TVS_SHOWSELALWAYS;
  if (DragMode() == dmManual) params.Style |= TVS_DISABLEDRAGDROP;
  if (!FToolTips) params.Style |= TVS_NOTOOLTIPS;
  if (FHotTrack) params.Style |= TVS_TRACKSELECT;
  if (FRowSelect) params.Style |= TVS_FULLROWSELECT;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  // Without these class styles a change of size does not repaint the whole control.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

// Brings a new window to the state the objects describe. Items are made first, since selection and
// top node are set by their item handles; the top node comes last because selecting an item can
// scroll the window.
void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyColors();
  Send(this, TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
  if (FImages) Send(this, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
  if (FStateImages) Send(this, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  {
    TFlagScope creating(FCreatingItems);
    TFlagScope ownChange(FSuppressEvents);
    FNodes->CreateAllItems();
    if (FSavedSelected) Send(this, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FSavedSelected->FItemId));
    if (FSavedTop) Send(this, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(FSavedTop->FItemId));
  }
  // From now on the window holds both, and a node deleted later must not linger here.
  FSavedSelected = nullptr;
  FSavedTop = nullptr;
}

// Saves what only the window knows, which must happen before it goes: selection, top node and each
// node's expansion. Afterwards the handles are cleared, so that the nodes work without a window
// until CreateWnd runs again.
void TCustomTreeView::DestroyWnd() {
  FSavedSelected = Selected();
  FSavedTop = TopItem();
  std::function<void(TTreeNode*)> keep = [&](TTreeNode* n) {
    n->FExpanded = n->Expanded();
    for (TTreeNode* c : n->FChildren) keep(c);
  };
  for (TTreeNode* root : FNodes->FRoots) keep(root);
  {
    // The control deletes its items as it goes and can notify of changed selections; handlers must
    // not see those.
    TFlagScope ownChange(FSuppressEvents);
    TWinControl::DestroyWnd();
  }
  for (TTreeNode* root : FNodes->FRoots) FNodes->ForgetItems(root);
}

void TCustomTreeView::ApplyColors() {
  if (!HandleAllocated()) return;
  Send(this, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  Send(this, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Font()->Color())));
}

void TCustomTreeView::CMColorChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  ApplyColors();
}

void TCustomTreeView::CMFontChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  ApplyColors();
}

void TCustomTreeView::SetItems(TTreeNodes* value) { FNodes->Assign(value); }

TTreeNode* TCustomTreeView::Selected() const {
  // During a right click with RightClickSelect the clicked node counts as selected, though the
  // window's selection stays where it was. WMRButtonDown ends that state.
  if (FRightClickSelect && FRightClickNode) return FRightClickNode;
  if (!HandleAllocated()) return FSavedSelected;
  auto item = reinterpret_cast<HTREEITEM>(Send(this, TVM_GETNEXTITEM, TVGN_CARET, 0));
  return FNodes->GetNode(item);
}

// Without a window the node is only remembered for CreateWnd and no event is raised. With one, the
// control sends its change notifications, so OnChanging can refuse the selection. Null clears it.
void TCustomTreeView::SetSelected(TTreeNode* value) {
  if (value && value->FOwner != FNodes.get())
    throw EInvalidOperation("Tree node '" + value->Text() + "' belongs to another tree view");
  if (!HandleAllocated()) {
    FSavedSelected = value;
    return;
  }
  Send(this, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(value ? value->FItemId : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() const {
  if (!HandleAllocated()) return FSavedTop;
  return FNodes->GetNode(reinterpret_cast<HTREEITEM>(Send(this, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* value) {
  if (!HandleAllocated()) {
    FSavedTop = value;
    return;
  }
  // The window cannot be scrolled to nothing, so null is ignored here.
  if (value) Send(this, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(value->FItemId));
}

TTreeNode* TCustomTreeView::DropTarget() const {
  if (!HandleAllocated()) return nullptr;
  return FNodes->GetNode(reinterpret_cast<HTREEITEM>(Send(this, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
}

// Takes client coordinates. A point on no item leaves the item null, and the result is null.
TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
  TVHITTESTINFO info{{x, y}, 0, nullptr};
  Send(this, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  return FNodes->GetNode(info.hItem);
}

// Translates each flag the control reports into a member of the set. A point on the label gives
// htOnLabel and also htOnItem, which covers icon, label and state image together; a point on the
// button gives htOnButton alone.
THitTests TCustomTreeView::GetHitTestInfoAt(int x, int y) const {
  TVHITTESTINFO info{{x, y}, 0, nullptr};
  Send(this, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  THitTests hits;
  struct {
    UINT Flag;
    THitTest Hit;
  } static const map[] = {{TVHT_ABOVE, htAbove},           {TVHT_BELOW, htBelow},
                          {TVHT_NOWHERE, htNowhere},       {TVHT_ONITEMBUTTON, htOnButton},
                          {TVHT_ONITEMICON, htOnIcon},     {TVHT_ONITEMINDENT, htOnIndent},
                          {TVHT_ONITEMLABEL, htOnLabel},   {TVHT_ONITEMRIGHT, htOnRight},
                          {TVHT_ONITEMSTATEICON, htOnStateIcon}, {TVHT_TOLEFT, htToLeft},
                          {TVHT_TORIGHT, htToRight}};
  for (const auto& m : map)
    if (info.flags & m.Flag) hits += m.Hit;
  if (info.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) hits += htOnItem;
  return hits;
}

bool TCustomTreeView::IsEditing() const {
  return HandleAllocated() && Send(this, TVM_GETEDITCONTROL, 0, 0) != 0;
}

void TCustomTreeView::FullExpand() {
  // The copy keeps the loop valid when a handler adds roots while nodes expand.
  for (TTreeNode* root : std::vector<TTreeNode*>(FNodes->FRoots)) root->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* root : std::vector<TTreeNode*>(FNodes->FRoots)) root->Collapse(true);
}

// Does for the roots what TTreeNode::SortChildren does for a node's children, as the roots have no
// parent node to sort them: first the list, then the window by the finished order, then the levels
// below if asked.
bool TCustomTreeView::CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse) {
  auto& roots = FNodes->FRoots;
  std::stable_sort(roots.begin(), roots.end(), [&](TTreeNode* a, TTreeNode* b) { return compare(a, b) < 0; });
  FNodes->ForgetLookup();
  if (HandleAllocated()) {
    TItemPlaces places = PlacesOf(roots);
    TVSORTCB sort{TVI_ROOT, CompareByPlace, reinterpret_cast<LPARAM>(&places)};
    Send(this, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  }
  if (recurse)
    for (TTreeNode* root : roots) root->SortChildren(compare, true);
  return true;
}

bool TCustomTreeView::AlphaSort(bool recurse) {
  return CustomSort([this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b); }, recurse);
}

// A handler replaces the text comparison entirely. If it leaves the result at 0 the nodes count as
// equal and, the sorts being stable, stay in their order.
int TCustomTreeView::CompareNodes(TTreeNode* node1, TTreeNode* node2) {
  if (OnCompare) {
    int result = 0;
    OnCompare(this, node1, node2, 0, result);
    return result;
  }
  return AnsiCompareStr(node1->Text(), node2->Text());
}

// --- Settings ------------------------------------------------------------------------------------------

void TCustomTreeView::SetAutoExpand(bool value) {
  if (FAutoExpand == value) return;
  FAutoExpand = value;
  if (HandleAllocated()) {
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    // This style can be switched on a living window, so nothing is rebuilt here, unlike the
    // setters that call RecreateWnd.
    SetWindowLongPtrW(Handle(), GWL_STYLE, value ? style | TVS_SINGLEEXPAND : style & ~static_cast<LONG_PTR>(TVS_SINGLEEXPAND));
  }
}

void TCustomTreeView::SetBorderStyle(TBorderStyle value) {
  if (value != bsNone && value != bsSingle)
    throw EInvalidOperation("BorderStyle of tree view '" + Name() + "' must be bsNone or bsSingle");
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

// Each setter stores its field before RecreateWnd, because CreateParams turns the fields into
// window styles. Selection, top node and expansion survive through what DestroyWnd saves and
// CreateWnd restores.
#define TREE_STYLE_SETTER(Name, Field)           \
  void TCustomTreeView::Set##Name(bool value) {  \
    if (Field == value) return;                  \
    Field = value;                               \
    RecreateWnd();                               \
  }
TREE_STYLE_SETTER(HideSelection, FHideSelection)
TREE_STYLE_SETTER(HotTrack, FHotTrack)
TREE_STYLE_SETTER(ReadOnly, FReadOnly)
TREE_STYLE_SETTER(RowSelect, FRowSelect)
TREE_STYLE_SETTER(ShowButtons, FShowButtons)
TREE_STYLE_SETTER(ShowLines, FShowLines)
TREE_STYLE_SETTER(ShowRoot, FShowRoot)
TREE_STYLE_SETTER(ToolTips, FToolTips)
#undef TREE_STYLE_SETTER

int TCustomTreeView::Indent() {
  // The window is asked because the control raises an indent below its minimum; FIndent keeps the
  // value that was requested.
  if (HandleAllocated()) return static_cast<int>(Send(this, TVM_GETINDENT, 0, 0));
  return FIndent;
}

void TCustomTreeView::SetIndent(int value) {
  if (value < 0)
    throw EInvalidOperation("Indent " + std::to_string(value) + " of tree view '" + Name() + "' is negative");
  FIndent = value;
  if (HandleAllocated()) Send(this, TVM_SETINDENT, static_cast<WPARAM>(value), 0);
}

void TCustomTreeView::SetSortType(TSortType value) {
  if (FSortType == value) return;
  FSortType = value;
  // Choosing a type that does not sort by text leaves the nodes in the order they have.
  if (SortsByText(value)) AlphaSort(true);
}

void TCustomTreeView::SetImages(TCustomImageList* value) {
  // The list is linked before the window is told; a false result ends the call without a message.
  if (!LinkImageList(FImages, value, FImageChangeLink.get(), this)) return;
  if (HandleAllocated())
    Send(this, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(value ? value->Handle() : nullptr));
}

void TCustomTreeView::SetStateImages(TCustomImageList* value) {
  if (!LinkImageList(FStateImages, value, FStateChangeLink.get(), this)) return;
  if (HandleAllocated())
    Send(this, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(value ? value->Handle() : nullptr));
}

// Both fields are tested, not one or the other, as the same list can serve for normal and for
// state images.
void TCustomTreeView::ImageListChange(TObject* sender) {
  if (!HandleAllocated()) return;
  // A list that changed may have a new handle; hand it over again.
  if (sender == FImages)
    Send(this, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
  if (sender == FStateImages)
    Send(this, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  Invalidate();
}

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  // A list that is being removed is dropped through the setter, so the window lets go of its
  // handle as well as the field.
  if (component == FImages) SetImages(nullptr);
  if (component == FStateImages) SetStateImages(nullptr);
}

// --- Events --------------------------------------------------------------------------------------------

void TCustomTreeView::GetImageIndex(TTreeNode* node) {
  if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
}

bool TCustomTreeView::CanChange(TTreeNode* node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* node) {
  if (OnChange) OnChange(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* node) {
  if (OnExpanded) OnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* node) {
  if (OnCollapsed) OnCollapsed(this, node);
}

bool TCustomTreeView::CanEdit(TTreeNode* node) {
  // A read-only tree refuses without asking the handler.
  bool allow = !FReadOnly;
  if (allow && OnEditing) OnEditing(this, node, allow);
  return allow;
}

// The handler may alter the text, and the altered version is what the node gets. SetText also
// sends it to the window and sorts again where needed.
void TCustomTreeView::Edit(TTreeNode* node, std::string& text) {
  if (OnEdited) OnEdited(this, node, text);
  node->SetText(text);
}

void TCustomTreeView::Delete(TTreeNode* node) {
  if (OnDeletion) OnDeletion(this, node);
}

// Turns the control's notifications into events. For the "-ing" notifications a Result of 1
// refuses the action and 0 allows it. FSuppressEvents silences selection and expansion events for
// changes made by this code, while bookkeeping goes on.
void TCustomTreeView::CNNotify(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  auto* tree = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
  auto nodeOf = [](const TVITEMW& item) { return reinterpret_cast<TTreeNode*>(item.lParam); };
  switch (header->code) {
  case TVN_GETDISPINFOW: {
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(m.LParam);
    TTreeNode* node = nodeOf(info->item);
    if (!node || node->FDeleting) break;
    if (info->item.mask & TVIF_IMAGE) {
      // The handler is called first and may set the node's image index, which is then read for the
      // answer.
      GetImageIndex(node);
      info->item.iImage = node->FImageIndex;
    }
    if (info->item.mask & TVIF_SELECTEDIMAGE) {
      GetSelectedIndex(node);
      info->item.iSelectedImage = node->FSelectedIndex;
    }
    break;
  }
  case TVN_SELCHANGINGW:
    // When the selection is being cleared there is no new node, so nobody is asked; OnChange still
    // follows, with a null node.
    if (!FSuppressEvents && tree->itemNew.lParam) m.Result = CanChange(nodeOf(tree->itemNew)) ? 0 : 1;
    break;
  case TVN_SELCHANGEDW:
    if (!FSuppressEvents) Change(nodeOf(tree->itemNew));
    break;
  case TVN_ITEMEXPANDINGW:
    if (!FSuppressEvents) {
      TTreeNode* node = nodeOf(tree->itemNew);
      bool allow = tree->action & TVE_EXPAND ? CanExpand(node) : CanCollapse(node);
      m.Result = allow ? 0 : 1;
    }
    break;
  case TVN_ITEMEXPANDEDW: {
    TTreeNode* node = nodeOf(tree->itemNew);
    if (!node) break;
    // Kept up to date even while events are suppressed, so the field agrees with the window.
    node->FExpanded = (tree->action & TVE_EXPAND) != 0;
    if (!FSuppressEvents) {
      if (node->FExpanded)
        Expand(node);
      else
        Collapse(node);
    }
    break;
  }
  case TVN_BEGINLABELEDITW: {
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(m.LParam);
    m.Result = CanEdit(nodeOf(info->item)) ? 0 : 1;
    break;
  }
  case TVN_ENDLABELEDITW: {
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(m.LParam);
    // The text is null when the user cancelled the edit, and the node then stays as it was.
    if (info->item.pszText) {
      std::string text = WideToUtf8(std::wstring_view(info->item.pszText));
      Edit(nodeOf(info->item), text);
    }
    // The node's text is set above; the window need not take the edit's.
    m.Result = 0;
    break;
  }
  case TVN_BEGINDRAGW:
  case TVN_BEGINRDRAGW:
    // Both button handlers clear this flag before they pass the press on, so afterwards it tells
    // whether that press became a drag.
    FDragStarted = true;
    if (DragMode() == dmAutomatic) BeginDrag(true);
    break;
  case NM_RCLICK:
    if (FRightClickSelect) {
      POINT p;
      // The notification carries no position; the cursor's screen position is converted because
      // GetNodeAt expects client coordinates.
      GetCursorPos(&p);
      ::ScreenToClient(Handle(), &p);
      FRightClickNode = GetNodeAt(p.x, p.y);
    }
    break;
  default: break;
  }
}

void TCustomTreeView::WMLButtonDown(TMessage& m) {
  FDragStarted = false;
  // A press on a node's state image selects the node before the press is
  // reported, as it does on its label (some versions of the control leave
  // the selection alone there).
  if (HandleAllocated()) {
    TPoint p = MessagePoint(m);
    if (GetHitTestInfoAt(p.X, p.Y).Contains(htOnStateIcon))
      if (TTreeNode* node = GetNodeAt(p.X, p.Y); node && node != Selected()) node->SetSelected(true);
  }
  controls_internal::DispatchButtonPress(this, m, FDragStarted);
}

// NM_RCLICK arrives while the press is being dispatched and sets FRightClickNode, which Selected
// then returns. Clearing it before, after and on an exception limits that override to this one
// press.
void TCustomTreeView::WMRButtonDown(TMessage& m) {
  FDragStarted = false;
  FRightClickNode = nullptr;
  try {
    controls_internal::DispatchButtonPress(this, m, FDragStarted);
  } catch (...) {
    FRightClickNode = nullptr;
    throw;
  }
  FRightClickNode = nullptr;
}

void TCustomTreeView::WMPaint(TMessage& m) {
  // The callback gives the shared painting code the inherited handling of a message, starting at
  // TWinControl so that it does not come back to this handler.
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}
