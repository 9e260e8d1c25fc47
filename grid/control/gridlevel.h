// A level of the grid's structure: the view that shows its data, its
// child levels (master-detail relations of its view) and its visibility.
// The top levels (children of the root) are the grid's tabs; one of them
// is active.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/component.h"

class TcxCustomGridView;
class TcxGridControl;

class TcxGridLevel : public TComponent {
  DECLARE_CLASS(TcxGridLevel, TComponent)
public:
  explicit TcxGridLevel(TComponent* owner);
  ~TcxGridLevel() override;

  TcxGridControl* Control() const { return FControl; }
  TcxGridLevel* Parent() const { return FParent; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  TcxCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TcxCustomGridView* value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void SetActive(bool value);

  void AddItem(TcxGridLevel* child);
  void RemoveItem(TcxGridLevel* child);
  // Makes a child level of the level's own class.
  TcxGridLevel* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridLevel* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  int Index() const;
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxGridLevel* VisibleItems(int index) const { return FVisibleItems.at(static_cast<size_t>(index)); }
  int VisibleIndex() const;
  TcxGridLevel* GetFirstVisibleItem() const;

  bool IsRoot() const;
  bool IsTop() const;
  bool IsActive() const;
  bool IsMaster() const { return !FVisibleItems.empty(); }
  // Visible, the active level when a top level, and the parent shown.
  bool IsShown() const;
  bool IsVisibleChain() const;

  // The grid's re-layout: the stronger one when hard.
  virtual void Changed(bool hard);
  virtual void VisibleItemsChanged(TcxGridLevel* item);

private:
  friend class TcxGridControl;
  void SetControlOfTree(TcxGridControl* control);
  void RebuildVisibleItems();

  TcxGridControl* FControl = nullptr;
  TcxGridLevel* FParent = nullptr;
  std::string FCaption;
  TcxCustomGridView* FGridView = nullptr;
  bool FVisible = true;
  std::vector<TcxGridLevel*> FItems;
  std::vector<TcxGridLevel*> FVisibleItems;
};
