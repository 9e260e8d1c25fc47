// The node of the tree list: its place in the forest (parent, children,
// owner), its expanded and children flags, and navigation in tree order and
// in row order. A node keeps no values; it asks its owner for them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TCustomdxTreeList;

DECLARE_EXCEPTION(EInvaliddxTreeListOperation, Exception)

// One row of a tree list and the subtree under it. Guarantees: a node sits
// in exactly one list (its parent's children or the owner's roots) once it
// was inserted; its children list exists only while it has children;
// freeing a node frees its subtree first and repairs every reference the
// owner keeps to it (top, focused, anchor, pressed and hot nodes).
class TdxTreeListNode : public TObject {
  DECLARE_CLASS(TdxTreeListNode, TObject)
public:
  // Raises EInvaliddxTreeListOperation for a nil owner. The node is not
  // inserted anywhere: the owner's insertion operations do that.
  explicit TdxTreeListNode(TCustomdxTreeList* owner);
  ~TdxTreeListNode() override;
  TdxTreeListNode(const TdxTreeListNode&) = delete;

  void* Data = nullptr;

  bool Deleting() const { return FDeleting; }
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value);
  bool HasChildren() const { return FHasChildren; }
  void SetHasChildren(bool value);
  TCustomdxTreeList* Owner() const { return FOwner; }
  TdxTreeListNode* Parent() const { return FParent; }

  int Count() const { return FChildren ? static_cast<int>(FChildren->size()) : 0; }
  // nullptr for an index out of range.
  TdxTreeListNode* Items(int index) const;
  int IndexOf(const TdxTreeListNode* child) const;
  int Index() const;
  int Level() const;
  bool IsFirst() const;
  bool IsLast() const;
  bool IsVisible() const;
  // Whether `node` is one of this node's ancestors (the node itself is not).
  bool HasAsParent(const TdxTreeListNode* node) const;

  TdxTreeListNode* GetFirstChild() const;
  TdxTreeListNode* GetLastChild() const;
  TdxTreeListNode* GetNextSibling() const;
  TdxTreeListNode* GetPrevSibling() const;
  TdxTreeListNode* GetNext() const;
  TdxTreeListNode* GetPrev() const;
  TdxTreeListNode* GetPrevSiblingOrParent() const;
  TdxTreeListNode* GetNextVisible() const;
  TdxTreeListNode* GetPrevVisible() const;
  int AbsoluteIndex() const;

  bool Focused() const;
  void SetFocused(bool value);
  bool Selected() const;
  void SetSelected(bool value);
  int ImageIndex() const;
  void SetImageIndex(int value);
  int SelectedIndex() const;
  void SetSelectedIndex(int value);
  int StateIndex() const;
  void SetStateIndex(int value);
  // The text and value of the node's cell in `column`.
  std::string Strings(int column) const;
  void SetStrings(int column, const std::string& value);
  Variant Values(int column) const;
  void SetValues(int column, const Variant& value);

  void MakeVisible();
  // Expands the node (and with `recurse` its whole subtree) in one update.
  void Expand(bool recurse);
  // Frees every child, booking each deletion with the owner.
  void DeleteChildren();

  // The row height and line count last computed for the node; 0 when none.
  int CachedHeight() const { return FCachedHeight; }
  int CachedLineCount() const { return FCachedLineCount; }
  void SetCachedHeight(int height, int lines) {
    FCachedHeight = height;
    FCachedLineCount = lines;
  }

protected:
  // Unlinks the node and books its deletion with the owner; a derived node
  // calls it first in its destructor so that the deletion event still sees
  // its values. Runs once.
  void BeforeDestruction();

private:
  friend class TCustomdxTreeList;
  using TChildList = std::vector<TdxTreeListNode*>;
  TChildList* SiblingList() const;
  TdxTreeListNode* LastVisibleDescendant() const;

  bool FDeleting = false;
  bool FExpanded = false;
  bool FHasChildren = false;
  bool FDestructionBooked = false;
  // Where the node last stood among its siblings: a guess that Index
  // checks, so that walking a long sibling list costs no search per step.
  mutable int FIndexHint = 0;
  std::unique_ptr<TChildList> FChildren;
  TCustomdxTreeList* FOwner;
  TdxTreeListNode* FParent = nullptr;
  int FCachedHeight = 0;
  int FCachedLineCount = 0;
};

}  // namespace tarnel::treelist
