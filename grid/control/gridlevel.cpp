// The level tree.
#include "grid/control/gridlevel.h"

#include <algorithm>

#include "grid/control/gridcontrol.h"
#include "grid/framework/customgridview.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridLevel)

TcxGridLevel::TcxGridLevel(TComponent* owner) : TComponent(owner) {}

TcxGridLevel::~TcxGridLevel() {
  while (!FItems.empty()) delete FItems.back();
  SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
}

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
  if (value && value->Level() && value->Level() != this) value->Level()->SetGridView(nullptr);
  TcxCustomGridView* old = FGridView;
  bool oldFocused = old && old->GetFocused();
  if (old) old->SetLevel(nullptr);
  FGridView = value;
  if (value) {
    value->SetControl(FControl);
    value->SetLevel(this);
  }
  if (FParent) FParent->RebuildVisibleItems();
  Changed(false);
  if (FControl) {
    if (value && ((!old && !FControl->FocusedView()) || oldFocused))
      FControl->SetFocusedView(value);
    else if (!value && oldFocused)
      old->SetFocused(false);
  }
  if (old && old->FirstControl() != old->Control()) old->SetControl(old->FirstControl());
  if (FControl) FControl->NotifyStructureChanged();
}

void TcxGridLevel::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  if (FParent) FParent->VisibleItemsChanged(this);
  if (!value)
    SetActive(false);
  else if (FControl && !FControl->ActiveLevel())
    SetActive(true);
  Changed(true);
  if (FControl) {
    FControl->CheckFocusedView();
    FControl->NotifyStructureChanged();
  }
}

void TcxGridLevel::SetActive(bool value) {
  if (!FControl || value == IsActive()) return;
  if (value) {
    if (IsTop()) FControl->SetActiveLevel(this);
  } else {
    FControl->SetActiveLevel(nullptr);
  }
}

void TcxGridLevel::AddItem(TcxGridLevel* child) {
  if (child->FParent) child->FParent->RemoveItem(child);
  child->SetControlOfTree(FControl);
  child->FParent = this;
  FItems.push_back(child);
  RebuildVisibleItems();
  if (IsRoot() && FControl && !FControl->ActiveLevel() && GetFirstVisibleItem())
    FControl->SetActiveLevel(GetFirstVisibleItem());
  Changed(true);
  if (FControl) FControl->NotifyStructureChanged();
}

void TcxGridLevel::RemoveItem(TcxGridLevel* child) {
  auto it = std::find(FItems.begin(), FItems.end(), child);
  if (it == FItems.end()) return;
  FItems.erase(it);
  RebuildVisibleItems();
  child->SetActive(false);
  child->FParent = nullptr;
  Changed(true);
  if (FControl) FControl->NotifyStructureChanged();
}

TcxGridLevel* TcxGridLevel::Add() {
  auto* level = static_cast<TcxGridLevel*>(ClassType()->NewInstanceWith(Owner()));
  AddItem(level);
  return level;
}

int TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto it = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
  return static_cast<int>(it - FParent->FItems.begin());
}

int TcxGridLevel::VisibleIndex() const {
  if (!FParent) return -1;
  auto it = std::find(FParent->FVisibleItems.begin(), FParent->FVisibleItems.end(), this);
  return it == FParent->FVisibleItems.end() ? -1 : static_cast<int>(it - FParent->FVisibleItems.begin());
}

TcxGridLevel* TcxGridLevel::GetFirstVisibleItem() const {
  if (FVisibleItems.empty() || (FControl && FControl->GetIsDestroying())) return nullptr;
  return FVisibleItems.front();
}

bool TcxGridLevel::IsRoot() const { return FControl && FControl->RootLevel() == this; }
bool TcxGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }
bool TcxGridLevel::IsActive() const { return FControl && FControl->ActiveLevel() == this; }

bool TcxGridLevel::IsShown() const {
  if (IsRoot()) return true;
  if (!FVisible || !FParent) return false;
  if (IsTop() && !IsActive()) return false;
  return FParent->IsShown();
}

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
  int prev = VisibleCount();
  RebuildVisibleItems();
  if (FGridView) FGridView->DetailVisibleCountChanged(item, prev, VisibleCount());
}

void TcxGridLevel::RebuildVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridLevel* item : FItems)
    if (item->FVisible) FVisibleItems.push_back(item);
}
