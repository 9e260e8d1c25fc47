// Tree views over the system's tree-view common control: a tree of nodes,
// each with a text, a data pointer, normal, selected, state and overlay
// images, expanded or collapsed, with selection, label editing, sorting,
// hit-testing and streaming of the nodes with the form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/viewitems.h"
#include "platform/controls/viewsorting.h"
#include "platform/controls/wincontrol.h"

class TTreeNodes;
class TCustomTreeView;
class TCustomImageList;
class TChangeLink;
class TStream;
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

enum TNodeAttachMode : uint8_t { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
DECLARE_ENUM_INFO(TNodeAttachMode)

// One node. Nodes belong to their tree view's Items and are made and freed
// through it (or by Delete); a node keeps its settings while the tree view
// has no window and the window shows them when it is made.
class TTreeNode : public TPersistent {
  DECLARE_CLASS(TTreeNode, TPersistent)
public:
  explicit TTreeNode(TTreeNodes* owner);
  // Frees the children first; the tree view hears of each (OnDeletion).
  ~TTreeNode() override;
  TTreeNode(const TTreeNode&) = delete;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  // --- Place in the tree ----------------------------------------------------------
  TTreeNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  // Raises EListError for an index outside 0..Count-1.
  TTreeNode* Item(int index) const;
  // The position among its siblings.
  int Index() const;
  // The position in a walk over the whole tree, parents before children,
  // expanded or not.
  int AbsoluteIndex() const;
  // 0 for a top-level node.
  int Level() const;
  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next and previous node of the whole-tree walk.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next and previous node a user sees (inside expanded parents).
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool HasAsParent(const TTreeNode* node) const;

  // --- What it shows ---------------------------------------------------------------
  const std::string& Text() const { return FText; }
  void SetText(const std::string& value);
  void* Data() const { return FData; }
  void SetData(void* value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int value);
  // The image of the state image list shown left of the node: 1 to 15
  // show that image; 0 and -1 show none. Other values raise EInvalidOperation.
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int value);
  // The overlay image (-1 none, else 0 to 14); others raise EInvalidOperation.
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int value);
  // True when it has children, or was marked to show an expand button.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool value);

  // --- State ----------------------------------------------------------------------------
  bool Expanded() const;
  void SetExpanded(bool value);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  bool DropTarget() const;
  void SetDropTarget(bool value);
  bool Cut() const;
  void SetCut(bool value);
  // Inside expanded parents (it may still be scrolled out of view).
  bool IsVisible() const;
  // Scrolls and expands the parents so that the node shows.
  void MakeVisible();
  // The node's rectangle in the client area (the text alone with
  // `textOnly`); empty when the tree view has no window or the node is hidden.
  TRect DisplayRect(bool textOnly) const;
  // Starts editing the label; false when that is not possible.
  bool EditText();
  void EndEdit(bool cancel);

  // --- Changes ---------------------------------------------------------------------------
  void Delete();
  void DeleteChildren();
  // Moves the node (with its children) next to or under `destination`.
  // Raises EInvalidOperation for a destination inside the node itself.
  void MoveTo(TTreeNode* destination, TNodeAttachMode mode);
  // Sorts the children by the tree view's comparison (OnCompare or text).
  bool AlphaSort(bool recurse = false);
  bool CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse = false);
  // Copies text, data and images (not the children).
  void Assign(TPersistent* source) override;

  // The window's item, while there is a window.
  HTREEITEM ItemId() const { return FItemId; }

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  void UpdateState(unsigned mask, unsigned state) const;
  bool WindowState(unsigned mask) const;
  void InvalidateItem() const;
  void SortChildren(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse);
  void ReSortSiblings();
  int SubtreeSize() const;

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  HTREEITEM FItemId = nullptr;
  std::string FText;
  void* FData = nullptr;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  int FStateIndex = -1;
  int FOverlayIndex = -1;
  bool FExpanded = false;
  bool FHasChildren = false;
  bool FDeleting = false;
};

// The nodes of a tree view. Streams as the binary property "Data": the
// top-level count, then each node in tree order with its image, selected,
// state and overlay indexes, its child count and its text (UTF-8).
// Malformed data raises EReadError and leaves the nodes as they were.
class TTreeNodes : public TViewItems {
  DECLARE_CLASS(TTreeNodes, TViewItems)
public:
  explicit TTreeNodes(TCustomTreeView* owner);
  ~TTreeNodes() override;
  TTreeNodes(const TTreeNodes&) = delete;

  TCustomTreeView* Owner() const { return FOwner; }
  // All nodes, at every level.
  int Count() const { return FCount; }
  // The node of that absolute index; EListError outside 0..Count-1.
  TTreeNode* Item(int index) const;
  // The steps from node to node that lookups by index have taken so far: a
  // loop over every index takes one step a node.
  int64_t LookupSteps() const { return FLookupSteps; }
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  int TopCount() const { return static_cast<int>(FRoots.size()); }
  // The node of a window item, or nullptr.
  TTreeNode* GetNode(HTREEITEM item) const;

  // New nodes: after the last sibling of `sibling` (top level when null),
  // before its first one, as last or first child of `parent`, or just
  // before `sibling`. A tree sorted by text puts them in order instead.
  TTreeNode* Add(TTreeNode* sibling, const std::string& s);
  TTreeNode* AddObject(TTreeNode* sibling, const std::string& s, void* data);
  TTreeNode* AddFirst(TTreeNode* sibling, const std::string& s);
  TTreeNode* AddObjectFirst(TTreeNode* sibling, const std::string& s, void* data);
  TTreeNode* AddChild(TTreeNode* parent, const std::string& s);
  TTreeNode* AddChildObject(TTreeNode* parent, const std::string& s, void* data);
  TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& s);
  TTreeNode* AddChildObjectFirst(TTreeNode* parent, const std::string& s, void* data);
  TTreeNode* Insert(TTreeNode* sibling, const std::string& s);
  TTreeNode* InsertObject(TTreeNode* sibling, const std::string& s, void* data);
  void Delete(TTreeNode* node);
  void Clear() override;
  // Copies the whole tree of another TTreeNodes.

  void DefineProperties(TFiler& filer) override;
  void ReadData(TStream& stream);
  void WriteData(TStream& stream);

protected:
  bool CanCopyItems(TPersistent* source) const override;
  void CopyItems(TPersistent* source) override;

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InsertNode(TTreeNode* parent, int index, const std::string& s, void* data);
  std::vector<TTreeNode*>& Siblings(TTreeNode* parent) { return parent ? parent->FChildren : FRoots; }
  // Makes the window items of a node and its children.
  void CreateItems(TTreeNode* node);
  void CreateAllItems();
  void ForgetItems(TTreeNode* node);
  int SortedIndex(TTreeNode* parent, const std::string& s);

  // Every change of the tree's shape forgets the last lookup by index.
  void ForgetLookup() const {
    FLookupIndex = -1;
    FLookupNode = nullptr;
  }

  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
  int FCount = 0;
  // The last node found by absolute index: loops over Item(i) walk on from
  // it instead of from the first node each time.
  mutable int FLookupIndex = -1;
  mutable TTreeNode* FLookupNode = nullptr;
  mutable int64_t FLookupSteps = 0;
};

using TTVChangingEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node, std::string& S)>;
using TTVExpandingEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node)>;
using TTVCompareEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, int Data, int& Compare)>;

// Images come from Images (normal and selected) and StateImages; the
// image indexes are asked of each node when it is drawn (GetImageIndex,
// OnGetImageIndex), so they may change without touching the window.
class TCustomTreeView : public TWinControl {
  DECLARE_CLASS(TCustomTreeView, TWinControl)
public:
  explicit TCustomTreeView(TComponent* owner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  void SetItems(TTreeNodes* value);
  // The selected node; with RightClickSelect, the node being right-clicked
  // while its click is handled. Descendants may answer another node (a
  // context node of their own).
  virtual TTreeNode* Selected() const;
  void SetSelected(TTreeNode* value);
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* value);
  TTreeNode* DropTarget() const;

  TTreeNode* GetNodeAt(int x, int y) const;
  THitTests GetHitTestInfoAt(int x, int y) const;
  bool IsEditing() const;
  void FullExpand();
  void FullCollapse();
  bool AlphaSort(bool recurse = true);
  bool CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse = true);

  // --- Settings ----------------------------------------------------------------------------
  bool AutoExpand() const { return FAutoExpand; }
  virtual void SetAutoExpand(bool value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value);
  TCustomImageList* Images() const { return FImages; }
  virtual void SetImages(TCustomImageList* value);
  TCustomImageList* StateImages() const { return FStateImages; }
  virtual void SetStateImages(TCustomImageList* value);
  int Indent();
  void SetIndent(int value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool value) { FRightClickSelect = value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool value);

  // --- Events --------------------------------------------------------------------------------
  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandedEvent OnCollapsed;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnExpanded;
  TTVExpandingEvent OnExpanding;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;
  TTVExpandedEvent OnDeletion;
  TTVCompareEvent OnCompare;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // Asked when the window draws a node: OnGetImageIndex, then the node's
  // ImageIndex is shown.
  virtual void GetImageIndex(TTreeNode* node);
  virtual void GetSelectedIndex(TTreeNode* node);
  virtual bool CanChange(TTreeNode* node);
  virtual void Change(TTreeNode* node);
  virtual bool CanExpand(TTreeNode* node);
  virtual void Expand(TTreeNode* node);
  virtual bool CanCollapse(TTreeNode* node);
  virtual void Collapse(TTreeNode* node);
  virtual bool CanEdit(TTreeNode* node);
  virtual void Edit(TTreeNode* node, std::string& text);
  virtual void Delete(TTreeNode* node);
  // The order of two nodes: OnCompare, else their texts.
  virtual int CompareNodes(TTreeNode* node1, TTreeNode* node2);
  // The node a right click is handled for (RightClickSelect).
  TTreeNode* RightClickNode() const { return FRightClickNode; }

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  bool Windowed() const { return HandleAllocated(); }
  void ImageListChange(TObject* sender);
  void ApplyColors();
  void CNNotify(TMessage& m);
  void WMLButtonDown(TMessage& m);
  void WMRButtonDown(TMessage& m);
  void WMPaint(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMFontChanged(TMessage& m);

  std::unique_ptr<TTreeNodes> FNodes;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::unique_ptr<TChangeLink> FStateChangeLink;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TTreeNode* FSavedSelected = nullptr;
  TTreeNode* FSavedTop = nullptr;
  TTreeNode* FRightClickNode = nullptr;
  int FIndent = 19;
  TBorderStyle FBorderStyle = bsSingle;
  TSortType FSortType = stNone;
  bool FAutoExpand = false;
  bool FHideSelection = true;
  bool FHotTrack = false;
  bool FReadOnly = false;
  bool FRightClickSelect = false;
  bool FRowSelect = false;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FToolTips = true;
  bool FCreatingItems = false;
  bool FDragStarted = false;
  // Set while our own calls change the window: its notifications then
  // raise no events (the caller raised them, or none are due).
  bool FSuppressEvents = false;
};

class TTreeView : public TCustomTreeView {
  DECLARE_CLASS(TTreeView, TCustomTreeView)
public:
  explicit TTreeView(TComponent* owner) : TCustomTreeView(owner) {}
};
