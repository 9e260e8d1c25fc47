// Sub-items, container items and list items.
#include "bars/items/barsubitem.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/format.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// --- TCustomdxBarSubItem -------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomdxBarSubItem) {
  using S = TCustomdxBarSubItem;
  p.Property("BarSize", &S::BarSize, &S::SetBarSize).Default(0);
  p.Property("Detachable", &S::Detachable, &S::SetDetachable).Default(false);
  p.Property("DetachingBar", &S::DetachingBar, &S::SetDetachingBar).Default(-1);
  p.Property("Glyph", &S::Glyph, &S::SetGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<S*>(o)->Glyph()->Empty(); }));
  p.Property("ImageIndex", &S::ImageIndex, &S::SetImageIndex).Default(-1);
  p.Property("ShowCaption", &S::ShowCaption, &S::SetShowCaption).Default(true);
  p.Event("OnDetaching", &S::OnDetaching);
  p.Event("OnPaintBar", &S::OnPaintBar);
}

TCustomdxBarSubItem::TCustomdxBarSubItem(TComponent* owner) : TdxBarItem(owner) {
  FItemLinks = std::make_unique<TdxBarItemLinks>(this, BarManager());
}

TCustomdxBarSubItem::~TCustomdxBarSubItem() {
  FDetachingBar = nullptr;
  // Its menu closes with its links, before the item goes.
  FItemLinks.reset();
}

void TCustomdxBarSubItem::Notification(TComponent* component, TOperation operation) {
  TdxBarItem::Notification(component, operation);
}

void TCustomdxBarSubItem::SetItemLinks(TdxBarItemLinks* value) { FItemLinks->Assign(value); }

int TCustomdxBarSubItem::DetachingBar() const {
  if (!FDetachingBar) {
    TdxBarManager* m = BarManager();
    return m && m->IsLoading() ? FLoadedDetachingBar : -1;
  }
  return FDetachingBar->Index();
}

void TCustomdxBarSubItem::SetDetachingBar(int value) {
  TdxBarManager* m = BarManager();
  if (m && m->IsLoading()) {
    // The bars may not be read yet.
    FLoadedDetachingBar = value < -1 ? -1 : value;
    return;
  }
  TdxBars* bars = m ? m->Bars() : nullptr;
  if (!bars || value < -1 || value >= bars->Count()) value = -1;
  FDetachingBar = value < 0 ? nullptr : bars->Items(value);
}

void TCustomdxBarSubItem::BarRemoved(TdxBar* bar) {
  if (bar == FDetachingBar) FDetachingBar = nullptr;
}

void TCustomdxBarSubItem::SetShowCaption(bool value) {
  if (FShowCaption == value) return;
  FShowCaption = value;
  UpdateBars();
}

namespace {
// Whether `links` hold `target` at any depth (sub-items' links).
bool HoldsAtDepth(const TdxBarItemLinks* links, const TdxBarItem* target, int depth = 0) {
  if (!links || depth > 64) return false;
  for (int i = 0; i < links->Count(); ++i) {
    const TdxBarItem* item = links->Items(i)->Item();
    if (item == target) return true;
    if (auto* sub = dynamic_cast<const TCustomdxBarSubItem*>(item); sub && HoldsAtDepth(sub->ItemLinks(), target, depth + 1))
      return true;
  }
  return false;
}
} // namespace

bool TCustomdxBarSubItem::CanContainItem(const TdxBarItem* item) const {
  auto* sub = dynamic_cast<const TCustomdxBarSubItem*>(item);
  if (sub && (sub == this || HoldsAtDepth(sub->ItemLinks(), this))) return false;
  // A drop-down button whose menu holds this sub-item would open it inside
  // itself.
  if (auto* button = dynamic_cast<const TdxBarButton*>(item))
    if (auto* menu = dynamic_cast<const TdxBarPopupMenu*>(button->DropDownMenu()); menu && HoldsAtDepth(menu->ItemLinks(), this))
      return false;
  return true;
}

bool TCustomdxBarSubItem::IsShortCut(TShortCut shortCut) const { return FItemLinks->ShortCutHandler(shortCut); }

void TCustomdxBarSubItem::DoPaintBar(TCanvas* canvas, const TRect& r) {
  if (OnPaintBar) OnPaintBar(this, canvas, r);
}
void TCustomdxBarSubItem::DoCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}
void TCustomdxBarSubItem::DoDetaching() {
  if (OnDetaching) OnDetaching(this);
}
void TCustomdxBarSubItem::DoPopup() {
  if (OnPopup) OnPopup(this);
}

// --- TdxBarSubItem ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarSubItem) {
  using S = TdxBarSubItem;
  p.Property("AllowCustomizing", &S::AllowCustomizing, &S::SetAllowCustomizing).Default(true);
  p.Property("ItemLinks", &S::ItemLinks, &S::SetItemLinks);
  p.Event("OnCloseUp", &S::OnCloseUp);
  p.Event("OnPopup", &S::OnPopup);
}

// --- TCustomdxBarContainerItem -------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomdxBarContainerItem) {
  p.Event("OnGetData", &TCustomdxBarContainerItem::OnGetData);
}

TCustomdxBarContainerItem::~TCustomdxBarContainerItem() {
  // Done already by the classes here; a further kind that does not leaves
  // at least no menu pointing at it.
  LeaveMenus();
  if (FNeedsClearing) ClearItems();
}

void TCustomdxBarContainerItem::LeaveMenus() {
  // Marked first: a menu refilling itself now must not expand it again,
  // and a fill that ran the OnGetData freeing it must stop.
  FAlive.Expire();
  Destroying();
  dxBarContainerItemGone(this);
}

void TCustomdxBarContainerItem::AddListedItemLinks(TdxBarItemLinks*, int, TdxBarItemLink*, bool getData) {
  if (FNeedsClearing) ClearItems();
  if (getData && OnGetData) {
    FData = true;
    TLifeWatch alive = FAlive.Watch();
    try {
      OnGetData(this);
    } catch (...) {
      // The menu shows what there is.
      if (alive.Alive()) FData = false;
    }
  }
}

bool TCustomdxBarContainerItem::StillFilling(const TLifeWatch& alive,
                                             const TdxBarItemLink* containerLink) const {
  if (!alive.Alive()) return false;
  // A handler that freed the container link leaves nothing to stand for;
  // the link is looked for, not followed.
  return !containerLink || std::find(Links().begin(), Links().end(), containerLink) != Links().end();
}

void TCustomdxBarContainerItem::ItemsChanged() {
  if (!FData) UpdateBars();
}

namespace {
// The container link's place among the recently used links, read before
// the first entry joins (a new link starts on top and pushes it down): the
// entries take that place in their order, with its use count.
struct TRecentPlace {
  int Index = -1, Uses = 0;
  explicit TRecentPlace(const TdxBarItemLink* containerLink) {
    if (!containerLink) return;
    Index = containerLink->GetRecentIndex();
    Uses = containerLink->UseCount();
  }
  void Place(TdxBarItemLink* entry, int k) const {
    if (Index < 0) return;
    entry->SetUseCount(Uses);
    entry->SetRecentIndex(Index + k);
  }
};

// The link whose statistics an entry's use counts for: the container's own
// link, or, when that is itself a stand-in (the copy a bar's mark shows of
// a link that did not fit), the link it stands for at the end of the chain.
// A stand-in goes with its menu, so a use counted on it would be lost.
TdxBarItemLink* EntriesMaster(TdxBarItemLink* containerLink) {
  TdxBarItemLink* master = containerLink;
  std::vector<const TdxBarItemLink*> passed;
  // A chain that comes back to a link passed already ends there.
  while (master && master->GetMasterLink() != master &&
         std::find(passed.begin(), passed.end(), master->GetMasterLink()) == passed.end()) {
    passed.push_back(master);
    master = master->GetMasterLink();
  }
  return master;
}
} // namespace

// --- TdxBarListItem ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarListItem) {
  using L = TdxBarListItem;
  p.Property("DataIndex", &L::DataIndex, &L::SetDataIndex).Stored(false);
  p.Property("ItemIndex", &L::ItemIndex, &L::SetItemIndex).Default(-1);
  p.Property("Items", &L::Items, &L::SetItems);
  p.Property("ShowCheck", &L::ShowCheck, &L::SetShowCheck).Default(false);
  p.Property("ShowNumbers", &L::ShowNumbers, &L::SetShowNumbers).Default(true);
}

TdxBarListItem::TdxBarListItem(TComponent* owner)
    : TCustomdxBarContainerItem(owner), FItems(std::make_unique<TStringList>()) {
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TdxBarListItem::~TdxBarListItem() {
  // The menus let go of the entries while the lines and buttons are whole.
  LeaveMenus();
  FItems->OnChange = nullptr;
  // The generated buttons are of no use without the list item.
  while (!FButtons.empty()) {
    TdxBarButton* button = FButtons.back();
    FButtons.pop_back();
    button->OnDestroy = nullptr;
    delete button;
  }
}

void TdxBarListItem::SetItems(TStrings* value) { FItems->Assign(value); }

int TdxBarListItem::DataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  int count = 0;
  for (int i = 0; i <= FItemIndex; ++i)
    if (FItems->Strings(i) != "-") ++count;
  return count - 1;
}

void TdxBarListItem::SetDataIndex(int value) {
  if (FItems->Count() == 0) {
    FItemIndex = -1;
    return;
  }
  int count = -1;
  for (int i = 0; i < FItems->Count(); ++i) {
    if (FItems->Strings(i) != "-") ++count;
    if (count == value) {
      FItemIndex = i;
      return;
    }
  }
  FItemIndex = FItems->Count();
}

bool TdxBarListItem::HasContent() const { return static_cast<bool>(OnGetData) || FItems->Count() > 0; }

void TdxBarListItem::AddListedItemLinks(TdxBarItemLinks* links, int index, TdxBarItemLink* containerLink,
                                        bool getData) {
  TLifeWatch alive = AliveFlag();
  TCustomdxBarContainerItem::AddListedItemLinks(links, index, containerLink, getData);
  if (!StillFilling(alive, containerLink)) return;
  bool reuse = !FButtons.empty();
  TdxBarManager* manager = BarManager();
  TComponent* owner = manager ? static_cast<TComponent*>(manager->OwnerForm()) : nullptr;
  bool group = false;
  int k = 0;
  TRecentPlace recent(containerLink);
  links->BeginUpdate();
  try {
    for (int i = 0; i < FItems->Count(); ++i) {
      const std::string& line = FItems->Strings(i);
      if (line == "-") {
        group = true;
        continue;
      }
      if (!reuse) {
        auto* button = new TdxBarButton(owner);
        if (!button->BarManager() && manager) button->SetBarManager(manager);
        // Their owner form may free them first (its own destruction tells
        // no sibling).
        button->OnDestroy = [this](TObject* sender) { std::erase(FButtons, static_cast<TdxBarButton*>(sender)); };
        FButtons.push_back(button);
        if (FShowCheck && i == FItemIndex) {
          button->SetButtonStyle(bsChecked);
          button->SetDown(true);
        }
        std::string number;
        if (FShowNumbers) number = "&" + (k <= 8 ? std::string(1, static_cast<char>('1' + k))
                                                 : std::string(1, static_cast<char>(k + 56))) + " ";
        button->SetCaption(number + GetDisplayText(line));
        button->SetTag(i);
        button->OnClick = [this](TObject* sender) { ListItemClick(sender); };
        button->SetEnabled(Enabled());
      }
      if (static_cast<size_t>(k) >= FButtons.size()) break;
      TdxBarItemLink* link = links->Add(FButtons[static_cast<size_t>(k)]);
      link->SetMasterLink(EntriesMaster(containerLink));
      link->SetContainerLink(containerLink);
      link->SetIndex(std::min(index + k, links->Count() - 1));
      link->SetBeginGroup(k == 0 || group);
      recent.Place(link, k);
      group = false;
      ++k;
    }
  } catch (...) {
    links->EndUpdate();
    throw;
  }
  links->EndUpdate();
}

void TdxBarListItem::DeleteListedItemLinks(TdxBarItemLinks* links, int index) {
  links->BeginUpdate();
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Strings(i) != "-" && index < links->Count()) delete links->Items(index);
  links->EndUpdate();
}

void TdxBarListItem::ClearItems() {
  if (!FButtons.empty() && FButtons.front()->Links().empty()) {
    while (!FButtons.empty()) {
      TdxBarButton* button = FButtons.back();
      FButtons.pop_back();
      button->OnDestroy = nullptr;
      delete button;
    }
  }
  TCustomdxBarContainerItem::ClearItems();
}

void TdxBarListItem::ListItemClick(TObject* sender) {
  if (auto* component = dynamic_cast<TComponent*>(sender)) FItemIndex = static_cast<int>(component->Tag());
  DirectClick();
}

void TdxBarListItem::DoDirectClick() {
  // Opening its own drop-down on a tool bar is not a click of the list item.
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarSubItemControl*>(link->Control()); control && control->Active()) return;
  TCustomdxBarContainerItem::DoDirectClick();
}

// --- TdxBarContainerItem -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarContainerItem) {
  p.Property("ItemLinks", &TdxBarContainerItem::ItemLinks, &TdxBarContainerItem::SetItemLinks);
}

TdxBarContainerItem::~TdxBarContainerItem() {
  // While its links still count the entries the menus show.
  LeaveMenus();
}

int TdxBarContainerItem::VisibleLinkCount() const {
  int n = 0;
  for (int i = 0; i < ItemLinks()->Count(); ++i)
    if (ItemLinks()->Items(i)->Visible()) ++n;
  return n;
}

bool TdxBarContainerItem::HasVisibleLinks() const {
  if (ItemLinks()->Count() == 0) return false;
  bool anyItem = false;
  for (int i = 0; i < ItemLinks()->Count(); ++i) {
    TdxBarItem* item = ItemLinks()->Items(i)->Item();
    if (!item) continue;
    anyItem = true;
    if (item->Visible() == ivAlways) return true;
  }
  return !anyItem;
}

bool TdxBarContainerItem::HasContent() const { return static_cast<bool>(OnGetData) || HasVisibleLinks(); }

void TdxBarContainerItem::AddListedItemLinks(TdxBarItemLinks* links, int index, TdxBarItemLink* containerLink,
                                             bool getData) {
  TLifeWatch alive = AliveFlag();
  TCustomdxBarContainerItem::AddListedItemLinks(links, index, containerLink, getData);
  if (!StillFilling(alive, containerLink) || links == ItemLinks()) return;
  TRecentPlace recent(containerLink);
  links->BeginUpdate();
  int i = 0;
  for (int j = 0; j < ItemLinks()->Count(); ++j) {
    TdxBarItemLink* own = ItemLinks()->Items(j);
    if (!own->Visible()) continue;
    TdxBarItemLink* link = links->Add(own->Item());
    // The user's settings of the own link come along (its caption, glyph,
    // paint style).
    link->Assign(own);
    link->SetMasterLink(EntriesMaster(containerLink));
    link->SetContainerLink(containerLink);
    link->SetBeginGroup(own->BeginGroup() || (i == 0 && ReplacesOwnLink()));
    link->SetIndex(std::min(index + i, links->Count() - 1));
    recent.Place(link, i);
    ++i;
  }
  links->EndUpdate();
}

void TdxBarContainerItem::DeleteListedItemLinks(TdxBarItemLinks* links, int index) {
  if (links == ItemLinks()) return;
  links->BeginUpdate();
  for (int n = VisibleLinkCount(); n > 0 && index < links->Count(); --n) delete links->Items(index);
  links->EndUpdate();
}

}  // namespace tarnel::bars
