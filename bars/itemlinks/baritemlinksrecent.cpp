// The recent-use order of item links that drives personalized menus and
// toolbars: use counts, the recent list and the filtered link lists.
#include "bars/itemlinks/baritemlinks.h"
#include "bars/itemlinks/baritemlinks_internal.h"

#include <algorithm>
#include <unordered_set>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
bool IsStandardStyle(const TdxBarManager* manager) { return !manager || manager->GetEffectiveStyle() == bmsStandard; }
} // namespace

bool OwnerLoading(const TdxBarItemLinks* links) {
  if (links->Restoring()) return true;
  TdxBarManager* manager = links->BarManager();
  if (manager && manager->IsLoading()) return true;
  TComponent* owner = links->OwnerComponent();
  return owner && owner->ComponentState().Contains(csLoading);
}

// --- the link --------------------------------------------------------------------------------

int TdxBarItemLink::GetRecentIndex() const {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return FSavedRecentIndex;
  auto& list = links->FRecentList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TdxBarItemLink::SetRecentIndex(int index) {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) {
    FSavedRecentIndex = index;
    return;
  }
  auto& list = links->FRecentList;
  std::erase(list, this);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

int TdxBarItemLink::ShownIndexBeforeUse() const { return GetShownIndex(); }

void TdxBarItemLink::RecentOrderChanged(bool wasShown) {
  // A personalized docked toolbar lays out again once the message loop runs:
  // the use may come from inside its own click handling.
  auto* control = dynamic_cast<TdxBarControl*>(BarControl());
  if (wasShown || !control || !control->HandleAllocated() || control->IsFloating()) return;
  if (IsStandardStyle(BarManager())) return;
  PostMessageW(control->Handle(), WM_DXBAR_REBUILDLAYOUT, 0, 0);
}

void TdxBarItemLink::MoveToRecentTop(bool count) {
  SetRecentIndex(0);
  if (count && FUseCount < MaxUseCount) ++FUseCount;
}

void TdxBarItemLink::MoveToRecentBottom() {
  bool wasShown = ShownIndexBeforeUse() >= 0;
  TdxBarItemLinks* links = ItemLinks();
  SetRecentIndex(links ? links->Count() : 0);
  // Sinking out of a personalized toolbar changes its layout too.
  auto* control = dynamic_cast<TdxBarControl*>(BarControl());
  if (wasShown && control && control->HandleAllocated() && !IsStandardStyle(BarManager()))
    PostMessageW(control->Handle(), WM_DXBAR_REBUILDLAYOUT, 0, 0);
}

void TdxBarItemLink::MakeRecent(bool count) {
  if (!CanVisible()) return;
  bool wasShown = ShownIndexBeforeUse() >= 0;
  MoveToRecentTop(count);
  RecentOrderChanged(wasShown);
  // The use counts for the link its menu was opened from as well.
  TdxBarItemLinks* links = ItemLinks();
  TCustomdxBarControl* window = links ? links->BarControl() : nullptr;
  TCustomdxBarControl* parent = window ? window->ParentBar() : nullptr;
  if (!parent || !TCustomdxBarControl::IsAlive(parent)) return;
  auto* sub = dynamic_cast<TdxBarItem*>(links->OwnerComponent());
  TdxBarItemLink* opener = sub ? sub->GetActiveLink() : nullptr;
  // A button's drop-down menu counts the use for the button's link.
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window); !opener && menu && menu->OpenerButton)
    opener = menu->OpenerButton->ItemLink();
  if (!opener && parent->SelectedControl()) opener = parent->SelectedControl()->ItemLink();
  // A copy shown for a bar's link counts the use for that link, once: an
  // entry a container poured out stands for that link already, and its
  // click counted it.
  if (opener && opener != this && opener->GetMasterLink() != GetMasterLink()) opener->GetMasterLink()->MakeRecent(count);
}

void TdxBarItemLink::InitRecentState() {
  TdxBarManager* manager = BarManager();
  if (FMostRecentlyUsed) {
    FUseCount = manager ? manager->RecentItemsThreshold() : 0;
    MoveToRecentTop(false);
  } else {
    FUseCount = 0;
    TdxBarItemLinks* links = ItemLinks();
    SetRecentIndex(links ? links->Count() : 0);
  }
}

void TdxBarItemLink::SetMostRecentlyUsed(bool value) {
  FMostRecentlyUsed = value;
  if (TdxBarItemLinks* links = ItemLinks(); links && OwnerLoading(links)) return;
  InitRecentState();
  Changed(false);
}

void TdxBarItemLink::CopyRecentState(const TdxBarItemLink* link) {
  if (!link) return;
  FUseCount = link->FUseCount;
  SetRecentIndex(link->GetRecentIndex());
}

void TdxBarItemLink::SaveRecentIndex() { FSavedRecentIndex = GetRecentIndex(); }

void TdxBarItemLink::RestoreRecentIndex() {
  if (FSavedRecentIndex >= 0) SetRecentIndex(FSavedRecentIndex);
}

void TdxBarItemLink::SetCollection(TCollection* value) {
  if (value == Collection()) return;
  // Out of a collection the link answers its saved position; a stale entry
  // would count among the shown links and dangle once the link goes.
  if (TdxBarItemLinks* links = ItemLinks()) std::erase(links->FRecentList, this);
  TCollectionItem::SetCollection(value);
  if (TdxBarItemLinks* links = ItemLinks()) links->FRecentList.push_back(this);
}

void TdxBarItemLink::SetPendingRecentState(int useCount, int recentIndex) {
  FPendingUseCount = std::clamp(useCount, 0, MaxUseCount);
  FPendingRecentIndex = recentIndex;
}

// --- the collection --------------------------------------------------------------------------

int TdxBarItemLinks::GetAvailableCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Items(i)->Item() && Items(i)->Item()->Visible() == ivAlways ? 1 : 0;
  return n;
}

TdxBarItemLink* TdxBarItemLinks::GetAvailableItem(int index) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Item() && Items(i)->Item()->Visible() == ivAlways && index-- == 0) return Items(i);
  return nullptr;
}

int TdxBarItemLinks::GetVisibleCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Items(i)->CanVisible() ? 1 : 0;
  return n;
}

TdxBarItemLink* TdxBarItemLinks::GetVisibleItem(int index) const {
  if (index < 0) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->CanVisible() && index-- == 0) return Items(i);
  return nullptr;
}

namespace {
// The first `count` visible links of the recent order, back in collection order.
std::vector<TdxBarItemLink*> RecentShown(const TdxBarItemLinks* links, int count) {
  std::unordered_set<const TdxBarItemLink*> chosen;
  for (TdxBarItemLink* link : links->RecentList()) {
    if (static_cast<int>(chosen.size()) >= count) break;
    if (link->CanVisible()) chosen.insert(link);
  }
  // Collection order by one walk (a link's Index is a search).
  std::vector<TdxBarItemLink*> shown;
  shown.reserve(chosen.size());
  for (int i = 0; i < links->Count() && shown.size() < chosen.size(); ++i)
    if (chosen.count(links->Items(i))) shown.push_back(links->Items(i));
  return shown;
}
} // namespace

std::vector<TdxBarItemLink*> TdxBarItemLinks::VisibleLinks() const {
  std::vector<TdxBarItemLink*> visible;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->CanVisible()) visible.push_back(Items(i));
  return visible;
}

std::vector<TdxBarItemLink*> TdxBarItemLinks::ShownLinks() const {
  return FRecentItemCount < 0 ? VisibleLinks() : RecentShown(this, FRecentItemCount);
}

int TdxBarItemLinks::GetShownCount() const {
  if (FRecentItemCount < 0) return GetVisibleCount();
  return static_cast<int>(RecentShown(this, FRecentItemCount).size());
}

TdxBarItemLink* TdxBarItemLinks::GetShownItem(int index) const {
  if (FRecentItemCount < 0) return GetVisibleItem(index);
  auto shown = RecentShown(this, FRecentItemCount);
  return index >= 0 && index < static_cast<int>(shown.size()) ? shown[index] : nullptr;
}

bool TdxBarItemLinks::UseRecentItems() const {
  TdxBarManager* manager = BarManager();
  if (IsStandardStyle(manager)) return false;
  if (FBar || !FBarControl) return FUseRecentItems;
  // A sub-menu follows the bar or popup menu it was opened from.
  for (TCustomdxBarControl* window = FBarControl->ParentBar(); window; window = window->ParentBar()) {
    TdxBarItemLinks* links = window->ItemLinks();
    if (!links) break;
    if (links->FBar || !window->ParentBar()) return links->FUseRecentItems;
  }
  return FUseRecentItems;
}

void TdxBarItemLinks::SetOwnUseRecentItems(bool value) { FUseRecentItems = value; }

int TdxBarItemLinks::GetRecentItemCount() const {
  if (!UseRecentItems()) return -1;
  std::vector<TdxBarItemLink*> links = VisibleLinks();
  int visible = static_cast<int>(links.size());
  if (visible == 0) return -1;
  int smallest = INT_MAX, largest = INT_MIN;
  for (const TdxBarItemLink* link : links) {
    int uses = link->UseCount();
    smallest = std::min(smallest, uses);
    largest = std::max(largest, uses);
  }
  TdxBarManager* manager = BarManager();
  int percents = manager ? manager->MostRecentItemsPercents() : 95;
  int c = MulDiv(largest - smallest, 100 - percents, 100);
  int last = std::min(visible, static_cast<int>(FRecentList.size())) - 1;
  for (int p = last; p >= 0; --p) {
    if (FRecentList[p]->UseCount() < smallest + c) continue;
    // Every visible link recent enough: the whole menu, as before any use.
    return p + 1 >= visible ? -1 : p + 1;
  }
  return 0;
}

void TdxBarItemLinks::SetRecentItemCount(int count) {
  FPrevRecentItemCount = FRecentItemCount;
  FRecentItemCount = UseRecentItems() ? std::max(count, -1) : -1;
}

void TdxBarItemLinks::RestoreRecentItemCount() { FRecentItemCount = FPrevRecentItemCount; }

void TdxBarItemLinks::RestoreAfterLoad(bool restoreVisibility) {
  // What starting each link's recent state in turn, last first, would give,
  // built in one pass: the MostRecentlyUsed links at the top in collection
  // order, links without an item where they were, the others at the bottom
  // last first. Hidden links then sink to the bottom, last first as well.
  TdxBarManager* manager = BarManager();
  int threshold = manager ? manager->RecentItemsThreshold() : 0;
  std::vector<TdxBarItemLink*> top, middle, bottom;
  for (int i = 0; i < Count(); ++i) {
    TdxBarItemLink* link = Items(i);
    if (!link->Item()) continue;
    link->FUseCount = link->FMostRecentlyUsed ? threshold : 0;
    if (link->FMostRecentlyUsed) top.push_back(link);
  }
  for (TdxBarItemLink* link : FRecentList)
    if (!link->Item()) middle.push_back(link);
  for (int i = Count() - 1; i >= 0; --i)
    if (TdxBarItemLink* link = Items(i); link->Item() && !link->FMostRecentlyUsed) bottom.push_back(link);
  FRecentList = std::move(top);
  FRecentList.insert(FRecentList.end(), middle.begin(), middle.end());
  FRecentList.insert(FRecentList.end(), bottom.begin(), bottom.end());
  if (restoreVisibility) {
    std::vector<TdxBarItemLink*> hidden;
    for (int i = Count() - 1; i >= 0; --i)
      if (!Items(i)->Visible()) hidden.push_back(Items(i));
    std::erase_if(FRecentList, [](const TdxBarItemLink* link) { return !link->Visible(); });
    FRecentList.insert(FRecentList.end(), hidden.begin(), hidden.end());
  }
  ApplyPendingRecentState();
}

void TdxBarItemLinks::ApplyPendingRecentState() {
  // Moving the links one by one to their positions, lowest first, puts each
  // at its position as long as positions do not collide; this merges the
  // links with a position (sorted by it, a counting sort) into the others
  // (in their recent order) in one pass.
  int n = static_cast<int>(FRecentList.size());
  std::vector<int> starts(static_cast<size_t>(n) + 1, 0);
  int pendingCount = 0;
  for (TdxBarItemLink* link : FRecentList)
    if (link->FPendingRecentIndex >= 0) {
      link->FPendingRecentIndex = std::min(link->FPendingRecentIndex, n - 1);
      ++starts[static_cast<size_t>(link->FPendingRecentIndex) + 1];
      ++pendingCount;
    }
  if (pendingCount == 0) return;
  for (int p = 0; p < n; ++p) starts[static_cast<size_t>(p) + 1] += starts[static_cast<size_t>(p)];
  std::vector<TdxBarItemLink*> pending(static_cast<size_t>(pendingCount)), others;
  for (TdxBarItemLink* link : FRecentList) {
    if (link->FPendingRecentIndex >= 0)
      pending[static_cast<size_t>(starts[static_cast<size_t>(link->FPendingRecentIndex)]++)] = link;
    else
      others.push_back(link);
  }
  std::vector<TdxBarItemLink*> order;
  order.reserve(static_cast<size_t>(n));
  size_t p = 0, o = 0;
  while (order.size() < static_cast<size_t>(n)) {
    bool takePending =
        p < pending.size() && (o == others.size() || pending[p]->FPendingRecentIndex <= static_cast<int>(order.size()));
    TdxBarItemLink* link = takePending ? pending[p++] : others[o++];
    if (takePending) {
      link->FUseCount = link->FPendingUseCount;
      link->FPendingRecentIndex = -1;
    }
    order.push_back(link);
  }
  FRecentList = std::move(order);
}

void TdxBarItemLinks::BeginRestore() {
  // The order is built anew at the end: links going meanwhile need not be
  // searched for in it one by one.
  FRestoring = true;
  FRecentList.clear();
}

void TdxBarItemLinks::EndRestore() {
  FRestoring = false;
  FRecentList.clear();
  for (int i = 0; i < Count(); ++i) FRecentList.push_back(Items(i));
  RestoreAfterLoad(true);
}

void TdxBarItemLinks::AssignRecentState(const TdxBarItemLinks* links) {
  if (!links) return;
  for (int i = 0; i < std::min(Count(), links->Count()); ++i)
    Items(i)->FMostRecentlyUsed = links->Items(i)->MostRecentlyUsed();
  RestoreAfterLoad();
  CompactRecentList();
}

void TdxBarItemLinks::CompactRecentList() {
  std::stable_partition(FRecentList.begin(), FRecentList.end(), [](TdxBarItemLink* l) { return l->CanVisible(); });
}

}  // namespace tarnel::bars
