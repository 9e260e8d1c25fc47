// The level tree.
#include "grid/control/gridlevel.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/framework/customgridview.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Keeps a tree of levels in step with the views they hold. A child level is also a data relation
// in its parent view's data controller, so moving a level or swapping a view removes the old
// relations and adds new ones. Visible children are cached in a second list, which tab activation
// and the shown checks read. Setters ignore equal values, store the new one and call Changed,
// which asks the grid for a refit or a full rebuild; edits to the tree also notify the structure
// display.
IMPLEMENT_ENUM_INFO(TcxGridDetailTabsPosition, "dtpNone", "dtpLeft", "dtpTop")
IMPLEMENT_CLASS(TcxGridLevelOptions)
IMPLEMENT_CLASS(TcxGridLevelStyles)
IMPLEMENT_CLASS(TcxGridLevel)

// --- Options ------------------------------------------------------------------------------------------

TPersistent* TcxGridLevelOptions::GetOwner() { return FLevel; }

// Goes through the setters, so each value that differs raises its own layout request; an update
// bracket on the grid merges them.
void TcxGridLevelOptions::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxGridLevelOptions*>(source)) {
    SetDetailFrameColor(other->FDetailFrameColor);
    SetDetailFrameWidth(other->FDetailFrameWidth);
    SetDetailTabsPosition(other->FDetailTabsPosition);
    return;
  }
  TPersistent::Assign(source);
}

void TcxGridLevelOptions::Changed(bool hard) { FLevel->Changed(hard); }

void TcxGridLevelOptions::SetDetailFrameColor(TColor value) {
  if (FDetailFrameColor == value) return;
  FDetailFrameColor = value;
  Changed(false);
}

TColor TcxGridLevelOptions::GetDetailFrameColor() const {
  // clDefault is resolved on every read, so a change of look and feel shows without touching the
  // stored value.
  if (FDetailFrameColor != clDefault) return FDetailFrameColor;
  TcxGridControl* grid = FLevel->Control();
  TcxCustomLookAndFeelPainterClass painter =
      grid ? grid->LookAndFeel()->GetPainter() : &TcxStandardLookAndFeelPainter::StaticClass();
  return painter->DefaultDetailFrameColor();
}

void TcxGridLevelOptions::SetDetailFrameWidth(int value) {
  if (value < 0) value = 0;
  if (FDetailFrameWidth == value) return;
  FDetailFrameWidth = value;
  Changed(true);
}

// The default depends on the level's place: 0 for the root, 1 elsewhere. A child level with width
// 1 gives false, one with width 2 gives true.
bool TcxGridLevelOptions::IsDetailFrameWidthStored() const {
  return FDetailFrameWidth != (FLevel->IsRoot() ? 0 : 1);
}

void TcxGridLevelOptions::SetDetailTabsPosition(TcxGridDetailTabsPosition value) {
  if (FDetailTabsPosition == value) return;
  FDetailTabsPosition = value;
  Changed(true);
}

// --- Styles -------------------------------------------------------------------------------------------

TcxGridLevel* TcxGridLevelStyles::Level() const {
  return dynamic_cast<TcxGridLevel*>(const_cast<TcxGridLevelStyles*>(this)->GetOwner());
}

void TcxGridLevelStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  // The base fills all parameters first; font and colours are then overridden, and an index other
  // than the two below keeps the base colours.
  TcxStyles::GetDefaultStyleParams(index, data, params);
  TcxGridLevel* level = Level();
  TcxGridControl* grid = level ? level->Control() : nullptr;
  if (grid) params.Font = grid->Font();
  TcxCustomLookAndFeelPainterClass painter =
      grid ? grid->LookAndFeel()->GetPainter() : &TcxStandardLookAndFeelPainter::StaticClass();
  if (index == lsTab) {
    params.Color = painter->DefaultTabColor();
    params.TextColor = painter->DefaultTabTextColor();
  } else if (index == lsTabsBackground) {
    params.Color = painter->DefaultTabsBackgroundColor();
  }
}

void TcxGridLevelStyles::GetTabParams(TcxGridLevel* tabLevel, TcxStyleDrawParams& params) {
  TcxStyle* style = nullptr;
  if (OnGetTabStyle) OnGetTabStyle(Level(), tabLevel, style);
  GetStyleParams(lsTab, nullptr, style, params);
}

void TcxGridLevelStyles::ValueChanged(int index) {
  TcxStyles::ValueChanged(index);
  // Level() is null when the owner is not a level; the change then has no grid to reach.
  if (TcxGridLevel* level = Level()) level->Changed(true);
}

// --- The level ------------------------------------------------------------------------------------------

TcxGridLevel::TcxGridLevel(TComponent* owner) : TComponent(owner) {
  FOptions = std::make_unique<TcxGridLevelOptions>(this);
}

// Deleting a child makes its destructor call RemoveItem on this level, which shortens FItems and
// so ends the loop. Children go before the view is detached, and the view itself is detached, not
// deleted.
TcxGridLevel::~TcxGridLevel() {
  while (!FItems.empty()) delete FItems.back();
  SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
  FStyles.reset();
}

// Created on first use. GetStylesClass is virtual, so the new object's type is checked, and a
// wrong one is deleted before the exception leaves.
TcxGridLevelStyles* TcxGridLevel::Styles() {
  if (!FStyles) {
    TClass cls = GetStylesClass();
    TObject* object = cls->NewInstanceWith(this);
    auto* styles = dynamic_cast<TcxGridLevelStyles*>(object);
    if (!styles) {
      delete object;
      throw EInvalidOperation(ClassName() + ": " + cls->ClassName() + " is no level styles class");
    }
    FStyles.reset(styles);
  }
  return FStyles.get();
}

TClass TcxGridLevel::GetItemClass() { return ClassType(); }
TClass TcxGridLevel::GetStylesClass() { return &TcxGridLevelStyles::StaticClass(); }

void TcxGridLevel::SetMaxDetailHeight(int value) {
  if (value < 0) value = 0;
  if (FMaxDetailHeight == value) return;
  FMaxDetailHeight = value;
  Changed(true);
}

// With a limit of 200, a height of 300 becomes 200 and 150 stays; a limit of 0 changes nothing.
void TcxGridLevel::CheckHeight(int& height) const {
  if (FMaxDetailHeight != 0 && FMaxDetailHeight < height) height = FMaxDetailHeight;
}

void TcxGridLevel::NotifyStructureChanged() {
  if (FControl) FControl->NotifyStructureChanged();
}

void TcxGridLevel::SetName(const std::string& newName) {
  TComponent::SetName(newName);
  NotifyStructureChanged();
}

void TcxGridLevel::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TcxGridLevel* item : FItems)
    if (item->Owner() == root) proc(item);
}

TComponent* TcxGridLevel::GetParentComponent() const {
  if (!FParent) return nullptr;
  // The root level is hidden from the component tree: a top level names the grid as its parent,
  // and SetParentComponent maps the grid back to the root level.
  if (FParent->IsRoot()) return FControl;
  return FParent;
}

void TcxGridLevel::SetParentComponent(TComponent* value) {
  if (auto* grid = dynamic_cast<TcxGridControl*>(value))
    grid->RootLevel()->AddItem(this);
  else if (auto* level = dynamic_cast<TcxGridLevel*>(value))
    level->AddItem(this);
}

void TcxGridLevel::AddDataRelation(TcxGridLevel* child) {
  // Relations live in this level's view, so without one there is nothing to add; SetGridView adds
  // them for all children once a view arrives.
  if (!FGridView) return;
  child->FDataRelation = FGridView->DataController()->GetRelations().Add(child);
  if (child->FGridView)
    child->UpdateMasterRelation(child->FVisible, child->FGridView->DataController()->IsPattern());
}

void TcxGridLevel::RemoveDataRelation(TcxGridLevel* child) {
  TcxCustomDataRelation* relation = child->FDataRelation;
  // Cleared before the delete, so code that runs during it cannot reach the dying relation through
  // the child.
  child->FDataRelation = nullptr;
  delete relation;
}

// Hiding unbinds the view from its master but keeps FDataRelation, so showing the level again can
// bind the same relation. The flag counts only when visible.
void TcxGridLevel::UpdateMasterRelation(bool visible, bool flag) {
  if (!FGridView) return;
  if (visible)
    FGridView->DataController()->SetMasterRelation(FDataRelation, flag);
  else
    FGridView->DataController()->SetMasterRelation(nullptr, true);
}

TcxCustomGridView* TcxGridLevel::CreateDetailView(TcxCustomDataRelation* relation, int masterRecordIndex) {
  TcxCustomGridView* pattern = FGridView;
  // The handler may replace the pattern or set it to null for no detail; the master record it
  // receives is null here.
  if (OnGetGridView) {
    TcxCustomGridRecord* masterRecord = nullptr;
    OnGetGridView(this, masterRecord, pattern);
  }
  if (!pattern || !FVisible) return nullptr;
  auto* clone = static_cast<TcxCustomGridView*>(pattern->ClassType()->NewInstanceWith(
      FControl ? FControl->Owner() : nullptr));
  if (FControl) FControl->AddChildComponent(clone);
  // Held locked until the clone is complete. Both ways out cancel the update rather than end it.
  clone->BeginUpdate();
  try {
    clone->AssignPattern(pattern);
    TcxCustomDataRelationList& relations = clone->DataController()->GetRelations();
    relations.BeginUpdate();
    // The pattern's child relations are copied before the clone is bound to its master record.
    relations.Assign(&pattern->DataController()->GetRelations());
    relations.EndUpdate();
    clone->DataController()->InternalSetMasterRelation(relation, masterRecordIndex);
    clone->SetLevel(this);
  } catch (...) {
    clone->CancelUpdate();
    delete clone;
    throw;
  }
  // Grid changes raised while the clone was built are dropped.
  clone->CancelUpdate();
  pattern->AddClone(clone);
  return clone;
}

// Covers the whole subtree, since levels below read their own FControl.
void TcxGridLevel::SetControlOfTree(TcxGridControl* control) {
  FControl = control;
  for (TcxGridLevel* item : FItems) item->SetControlOfTree(control);
}

void TcxGridLevel::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  FCaption = value;
  Changed(true);
  if (FControl) FControl->NotifyStructureChanged();
}

void TcxGridLevel::SetGridView(TcxCustomGridView* value) {
  if (FGridView == value) return;
  // A view belongs to one level at a time, so its former level gives it up first.
  if (value && value->Level() && value->Level() != this) value->Level()->SetGridView(nullptr);
  TcxCustomGridView* old = FGridView;
  // Read before the detaching below, which may change the focus state.
  bool oldFocused = old && old->GetFocused();
  if (old) {
    old->BeginUpdate();
    auto done = TScopeExit([old] { old->EndUpdate(); });
    // The child relations belong to the old view's data controller; they are rebuilt from the new
    // view further down.
    for (TcxGridLevel* item : FItems) RemoveDataRelation(item);
    old->SetLevel(nullptr);
  }
  FGridView = value;
  if (value) value->SetControl(FControl);
  if (FParent) FParent->RebuildVisibleItems();
  if (value) {
    value->BeginUpdate();
    auto done = TScopeExit([value] { value->EndUpdate(); });
    // The old view lets go of this level's relation before the new view is bound to it.
    if (old) old->DataController()->SetMasterRelation(nullptr, true);
    value->SetLevel(this);
    UpdateMasterRelation(FVisible, !IsTop());
    for (TcxGridLevel* item : FItems) AddDataRelation(item);
    Changed(false);
  } else {
    if (old) old->DataController()->SetMasterRelation(nullptr, true);
    Changed(false);
  }
  if (FControl && !FControl->GetIsDestroying()) {
    // The new view takes the focus if the old one had it, or if the level had no view and the grid
    // has no focused view. Replacing an unfocused view leaves the focus alone.
    if (value && ((!old && !FControl->FocusedView()) || oldFocused))
      FControl->SetFocusedView(value);
    else if (!value && oldFocused)
      old->SetFocused(false);
  }
  if (old && old->FirstControl() != old->Control()) old->SetControl(old->FirstControl());
  NotifyStructureChanged();
}

void TcxGridLevel::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  if (value && FGridView) UpdateMasterRelation(true, !IsTop());
  // The parent's visible list must be current before the activation below, because the grid falls
  // back to the first visible top level.
  if (FParent) FParent->VisibleItemsChanged(this);
  if (!value)
    SetActive(false);
  else if (FControl && !FControl->ActiveLevel())
    SetActive(true);
  Changed(true);
  if (FControl) FControl->CheckFocusedView();
  // Unbinding comes last, after the grid has moved to another tab and checked its focused view.
  if (!value && FGridView) UpdateMasterRelation(false, !IsTop());
  NotifyStructureChanged();
}

// Deactivating passes nullptr, which lets the grid pick the first visible top level. Activating a
// level that is not a top level does nothing.
void TcxGridLevel::SetActive(bool value) {
  if (!FControl || value == IsActive()) return;
  if (value) {
    if (IsTop()) FControl->SetActiveLevel(this);
  } else {
    FControl->SetActiveLevel(nullptr);
  }
}

void TcxGridLevel::AddItem(TcxGridLevel* child) {
  // Leaving the old parent first also deletes the relation held there. A child already in this
  // level is moved to the end.
  if (child->FParent) child->FParent->RemoveItem(child);
  child->SetControlOfTree(FControl);
  child->FParent = this;
  FItems.push_back(child);
  RebuildVisibleItems();
  AddDataRelation(child);
  // The first visible top level becomes active by itself while the grid has none.
  if (IsRoot() && FControl && !FControl->ActiveLevel() && GetFirstVisibleItem())
    FControl->SetActiveLevel(GetFirstVisibleItem());
  Changed(true);
  NotifyStructureChanged();
}

void TcxGridLevel::RemoveItem(TcxGridLevel* child) {
  auto it = std::find(FItems.begin(), FItems.end(), child);
  if (it == FItems.end()) return;
  FItems.erase(it);
  // Done before the child is deactivated, so the grid cannot pick the removed level again. The
  // child keeps its FControl, which SetActive needs.
  RebuildVisibleItems();
  child->FParent = nullptr;
  RemoveDataRelation(child);
  child->SetActive(false);
  Changed(true);
  if (FControl) FControl->NotifyStructureChanged();
}

TcxGridLevel* TcxGridLevel::Add() {
  // The new level gets the same owner as this one. An override of GetItemClass must name a level
  // class, as the cast is unchecked.
  auto* level = static_cast<TcxGridLevel*>(GetItemClass()->NewInstanceWith(Owner()));
  AddItem(level);
  return level;
}

int TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto it = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
  return static_cast<int>(it - FParent->FItems.begin());
}

// Counts visible siblings: with A, hidden B and C, C has Index 2 but VisibleIndex 1, and B gives
// -1.
int TcxGridLevel::VisibleIndex() const {
  if (!FParent) return -1;
  auto it = std::find(FParent->FVisibleItems.begin(), FParent->FVisibleItems.end(), this);
  return it == FParent->FVisibleItems.end() ? -1 : static_cast<int>(it - FParent->FVisibleItems.begin());
}

TcxGridLevel* TcxGridLevel::GetFirstVisibleItem() const {
  // Gives nothing while the grid is being destroyed, so no level is activated then.
  if (FVisibleItems.empty() || (FControl && FControl->GetIsDestroying())) return nullptr;
  return FVisibleItems.front();
}

bool TcxGridLevel::IsRoot() const { return FControl && FControl->RootLevel() == this; }
bool TcxGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }
bool TcxGridLevel::IsActive() const { return FControl && FControl->ActiveLevel() == this; }

// Climbs to the root; a level that is not attached under a root is not shown.
bool TcxGridLevel::IsShown() const {
  if (IsRoot()) return true;
  if (!FVisible || !FParent) return false;
  if (IsTop() && !IsActive()) return false;
  return FParent->IsShown();
}

// Unlike IsShown, ignores which tab is active: a visible level under an inactive visible tab gives
// true here.
bool TcxGridLevel::IsVisibleChain() const {
  for (const TcxGridLevel* level = this; level && !level->IsRoot(); level = level->FParent)
    if (!level->FVisible) return false;
  return true;
}

void TcxGridLevel::Changed(bool hard) {
  if (!FControl) return;
  if (hard)
    FControl->LayoutChanged();
  else
    FControl->SizeChanged();
}

void TcxGridLevel::VisibleItemsChanged(TcxGridLevel* item) {
  // Taken from the cached list before the rebuild: hiding one of three children reports 3, then 2.
  int prev = VisibleCount();
  RebuildVisibleItems();
  if (FGridView) FGridView->DetailVisibleCountChanged(item, prev, VisibleCount());
}

// Keeps the order of FItems. Must run after a change to FItems or to a child's FVisible, since the
// list is not updated otherwise.
void TcxGridLevel::RebuildVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridLevel* item : FItems)
    if (item->FVisible) FVisibleItems.push_back(item);
}

}  // namespace tarnel::grid
