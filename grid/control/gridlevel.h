// A level of the grid's structure: the view that shows its data, its
// child levels (master-detail relations of its view) and its visibility.
// The top levels (children of the root) are the grid's tabs; one of them
// is active.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lookandfeel/styles/styles.h"
#include "platform/classes/component.h"
#include "platform/graphics/colors.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxCustomDataRelation;
}

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridView;
class TcxGridControl;
class TcxGridLevel;

enum TcxGridDetailTabsPosition : uint8_t { dtpNone, dtpLeft, dtpTop };
DECLARE_ENUM_INFO(TcxGridDetailTabsPosition)

// The level's frame and tab settings.
class TcxGridLevelOptions : public TPersistent {
  DECLARE_CLASS(TcxGridLevelOptions, TPersistent)
public:
  explicit TcxGridLevelOptions(TcxGridLevel* level) : FLevel(level) {}
  TPersistent* GetOwner() override;
  void Assign(TPersistent* source) override;
  TColor DetailFrameColor() const { return FDetailFrameColor; }
  void SetDetailFrameColor(TColor value);
  // clDefault stands for the painter's default detail frame colour.
  TColor GetDetailFrameColor() const;
  int DetailFrameWidth() const { return FDetailFrameWidth; }
  // Negative values become 0.
  void SetDetailFrameWidth(int value);
  bool IsDetailFrameWidthStored() const;
  TcxGridDetailTabsPosition DetailTabsPosition() const { return FDetailTabsPosition; }
  void SetDetailTabsPosition(TcxGridDetailTabsPosition value);

private:
  void Changed(bool hard);
  TcxGridLevel* FLevel;
  TColor FDetailFrameColor = clDefault;
  int FDetailFrameWidth = 1;
  TcxGridDetailTabsPosition FDetailTabsPosition = dtpNone;
};

using TcxGridLevelGetTabStyleEvent =
    std::function<void(TcxGridLevel* sender, TcxGridLevel* tabLevel, TcxStyle*& style)>;

// The styles of a level's tabs.
class TcxGridLevelStyles : public TcxStyles {
  DECLARE_CLASS(TcxGridLevelStyles, TcxStyles)
public:
  static constexpr int lsTab = 0;
  static constexpr int lsTabsBackground = 1;
  explicit TcxGridLevelStyles(TPersistent* owner) : TcxStyles(owner) {}
  TcxGridLevel* Level() const;
  TcxStyle* Tab() const { return GetValue(lsTab); }
  void SetTab(TcxStyle* value) { SetValue(lsTab, value); }
  TcxStyle* TabsBackground() const { return GetValue(lsTabsBackground); }
  void SetTabsBackground(TcxStyle* value) { SetValue(lsTabsBackground, value); }
  TcxGridLevelGetTabStyleEvent OnGetTabStyle;
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  // The style OnGetTabStyle gives for the tab laid over the Tab style.
  void GetTabParams(TcxGridLevel* tabLevel, TcxStyleDrawParams& params);
  void ValueChanged(int index) override;
};

using TcxGridLevelGetGridViewEvent =
    std::function<void(TcxGridLevel* sender, TcxCustomGridRecord* masterRecord, TcxCustomGridView*& gridView)>;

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
  int MaxDetailHeight() const { return FMaxDetailHeight; }
  // Negative values become 0; 0 means no limit.
  void SetMaxDetailHeight(int value);
  void CheckHeight(int& height) const;
  TcxGridLevelOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxGridLevelOptions* value) { FOptions->Assign(value); }
  TcxGridLevelStyles* Styles();
  // Copies the given set into the level's own.
  void SetStyles(TcxGridLevelStyles* value) { Styles()->Assign(value); }
  // The relation of this level in the parent view's data controller;
  // nullptr while the parent has no view.
  TcxCustomDataRelation* DataRelation() const { return FDataRelation; }
  TcxGridLevelGetGridViewEvent OnGetGridView;
  TNotifyEvent StylesEvents;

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

  // A clone of the pattern view for one master record, or nullptr when
  // there is no pattern or the level is hidden.
  virtual TcxCustomGridView* CreateDetailView(TcxCustomDataRelation* relation, int masterRecordIndex);
  // The grid's re-layout: the stronger one when hard.
  virtual void Changed(bool hard);
  virtual TClass GetItemClass();
  virtual TClass GetStylesClass();
  virtual void VisibleItemsChanged(TcxGridLevel* item);
  void NotifyStructureChanged();

  void SetName(const std::string& newName) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

private:
  friend class TcxGridControl;
  void SetControlOfTree(TcxGridControl* control);
  void RebuildVisibleItems();
  void AddDataRelation(TcxGridLevel* child);
  void RemoveDataRelation(TcxGridLevel* child);
  void UpdateMasterRelation(bool visible, bool flag);

  TcxGridControl* FControl = nullptr;
  TcxGridLevel* FParent = nullptr;
  std::string FCaption;
  TcxCustomGridView* FGridView = nullptr;
  bool FVisible = true;
  std::vector<TcxGridLevel*> FItems;
  std::vector<TcxGridLevel*> FVisibleItems;
  int FMaxDetailHeight = 0;
  std::unique_ptr<TcxGridLevelOptions> FOptions;
  std::unique_ptr<TcxGridLevelStyles> FStyles;
  TcxCustomDataRelation* FDataRelation = nullptr;
};

}  // namespace tarnel::grid
