// The framed tree view and the check tree: a tree whose nodes carry a
// three-way check mark as their state image, toggled by a click on the
// mark or Space, and cascading down to descendants and up to ancestors.
#pragma once

#include <memory>
#include <unordered_set>

#include "controls/framed/framedcontrol.h"
#include "platform/controls/treeview.h"
#include "platform/graphics/imagelist.h"

class TPen;
class TPopupMenu;

namespace tarnel::controls {

using TNodeContextMenuEvent =
    TEventHandler<void(TObject* Sender, TTreeNode* Node, TPoint& MousePos, TPopupMenu*& Menu)>;

class TRzCustomTreeView : public TRzFramed<TTreeView> {
  DECLARE_CLASS(TRzCustomTreeView, TTreeView)
public:
  explicit TRzCustomTreeView(TComponent* owner);
  ~TRzCustomTreeView() override;

  TPen* SelectionPen() const { return FSelectionPen.get(); }
  void SetSelectionPen(TPen* value);
  bool AutoSelect() const { return FAutoSelect; }
  virtual void SetAutoSelect(bool value);
  void SetAutoExpand(bool value) override;
  TTreeNode* Selected() const override;

  // Not published: may replace or clear the menu of a node.
  TNodeContextMenuEvent OnNodeContextMenu;
  void WndProc(TMessage& m) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void Expand(TTreeNode* node) override;
  bool CanCollapse(TTreeNode* node) override;
  virtual void ShowNodeContextMenu(TTreeNode* node, TPoint point);
  virtual void ShowKeyboardContextMenu();
  virtual void DoNodeContextMenu(TTreeNode* node, TPoint& point, TPopupMenu*& menu);
  // Before each paint (the check tree marks unset states).
  virtual void BeforePaint() {}
  void MouseWheel(int delta);

  TTreeNode* FContextNode = nullptr;
  bool FMenuShown = false;

private:
  void PaintSelectionOutline();
  std::unique_ptr<TPen> FSelectionPen;
  bool FAutoSelect = false;
};

enum TRzCheckState : uint8_t { csUnknown, csUnchecked, csChecked, csPartiallyChecked };
DECLARE_ENUM_INFO(TRzCheckState)

using TRzCheckTreeChangingEvent =
    TEventHandler<void(TObject* Sender, TTreeNode* Node, TRzCheckState NewState, bool& AllowChange)>;
using TRzCheckTreeChangeEvent = TEventHandler<void(TObject* Sender, TTreeNode* Node, TRzCheckState NewState)>;

class TRzCheckTree : public TRzCustomTreeView {
  DECLARE_CLASS(TRzCheckTree, TRzCustomTreeView)
public:
  explicit TRzCheckTree(TComponent* owner);
  ~TRzCheckTree() override;
  void Loaded() override;

  // The check state of the node at absolute index `index` (pre-order over
  // every node, expanded or not).
  TRzCheckState GetItemState(int index) const;
  static TRzCheckState NodeState(const TTreeNode* node);
  void ChangeNodeState(TTreeNode* node, TRzCheckState newState);
  // What a click on the mark does.
  void ToggleState(TTreeNode* node);
  virtual void UpdateChildStates(TTreeNode* node, bool checked);
  virtual void UpdateParentStates(TTreeNode* node);

  bool CascadeChecks() const { return FCascadeChecks; }
  void SetCascadeChecks(bool value) { FCascadeChecks = value; }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor value);
  void SetImages(TCustomImageList* value) override;
  TImageList* CheckImages() const { return FCheckImages; }
  int CheckImagesWidth() const { return FCheckImagesWidth; }
  int ImagesWidth() const { return FImagesWidth; }

  TRzCheckTreeChangingEvent OnStateChanging;
  TRzCheckTreeChangeEvent OnStateChange;
  TNotifyEvent OnUpdateChildren;
  void WndProc(TMessage& m) override;

protected:
  virtual void UpdateImagesWidth();
  virtual void CreateCheckImages();
  virtual bool CanChangeState(TTreeNode* node, TRzCheckState newState);
  virtual void StateChanged(TTreeNode* node, TRzCheckState newState);
  void BeforePaint() override;
  void Delete(TTreeNode* node) override;

private:
  // Keeps FUnset up to date from the window's own messages.
  void NoteUnset(TMessage& m);
  bool InMark(TTreeNode* node, int x, int y) const;
  // A subtree kept out of the window's passes while its states change.
  void KeepOut(TTreeNode* node);
  void GiveBack();
  void SetExpandedMark(HTREEITEM item, bool on);
  bool KeptOutSees(const TMessage& m) const;
  void ReportKeptOutExpanded(TMessage& m) const;
  HTREEITEM FKeptOut = nullptr;
  intptr_t FKeptOutStyle = 0;
  int FPendingIndex = -1;
  bool FClickPending = false;
  int FCheckImagesWidth = 16;
  int FImagesWidth = 0;
  TImageList* FCheckImages;  // owned as a named sub-component
  bool FCascadeChecks = true;
  TColor FHighlightColor = clHighlight;
  // Nodes the window shows without a state, marked unchecked at the next
  // paint: the window hears of every node made or changed, so a paint
  // need not walk the whole tree to find them.
  std::unordered_set<TTreeNode*> FUnset;
};

}  // namespace tarnel::controls
