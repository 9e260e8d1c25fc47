// Item links and a bar's link collection.
#include "bars/baritemlinks.h"
#include "bars/baritemlinks_internal.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/barsubitem.h"
#include "bars/barsubmenu.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"

IMPLEMENT_ENUM_INFO(TdxBarUserDefine, "udCaption", "udGlyph", "udPaintStyle", "udWidth")

IMPLEMENT_PUBLISHED_CLASS(TdxBarItemLink) {
  using L = TdxBarItemLink;
  p.Property("BeginGroup", &L::BeginGroup, &L::SetBeginGroup).Default(false);
  p.Property("Item", &L::Item, &L::SetItem);
  p.Property("MostRecentlyUsed", &L::MostRecentlyUsed, &L::SetMostRecentlyUsed).Default(true);
  p.Property("UserCaption", &L::UserCaption, &L::SetUserCaption);
  p.Property("UserDefine", &L::UserDefine, &L::SetUserDefine).Default(TdxBarUserDefines{});
  p.Property("UserGlyph", &L::UserGlyph, &L::SetUserGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<L*>(o)->UserGlyph()->Empty(); }));
  p.Property("UserPaintStyle", &L::UserPaintStyle, &L::SetUserPaintStyle).Default(psStandard);
  p.Property("UserWidth", &L::UserWidth, &L::SetUserWidth).Default(0);
  p.Property("Visible", &L::Visible, &L::SetVisible);
}

TdxBarItemLink::TdxBarItemLink(TCollection* collection)
    : TCollectionItem(collection), FUserGlyph(std::make_unique<TBitmap>()) {
  // Each link enters the recent list on creation and leaves it in the destructor, so the list
  // holds no dead pointers.
  if (TdxBarItemLinks* links = ItemLinks()) links->FRecentList.push_back(this);
  // The link has no item yet when this event fires; Add assigns it afterwards.
  if (TdxBarManager* m = BarManager(); m && !m->IsLoading() && m->OnItemLinkAdd) m->OnItemLinkAdd(m, this);
}

// The manager is reached through the collection and is null for a link outside a TdxBarItemLinks.
TdxBarManager* TdxBarItemLink::BarManager() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? links->BarManager() : nullptr;
}

TdxBarItemLinks* TdxBarItemLink::ItemLinks() const { return dynamic_cast<TdxBarItemLinks*>(Collection()); }

TCustomdxBarControl* TdxBarItemLink::BarControl() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? links->BarControl() : nullptr;
}

std::string TdxBarItemLink::GetCaption() const {
  // A link without an item falls back on its own caption, even when udCaption isn't set.
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->Caption();
}

bool TdxBarItemLink::CanVisible() const {
  if (!FItem || !FVisible) return false;
  // Items shown only while customizing show while the manager customizes.
  if (FItem->Visible() == ivInCustomizing) return FItem->BarManager() && FItem->BarManager()->IsCustomizing();
  if (FItem->Visible() != ivAlways) return false;
  // An item with nothing to show, such as one for which HasContent is false, still appears during
  // customizing so that it can be reached.
  return FItem->HasContent() || (FItem->BarManager() && FItem->BarManager()->IsCustomizing());
}

bool TdxBarItemLink::GetBeginGroup() const {
  TdxBarItemLinks* links = ItemLinks();
  // A hidden link reports its stored flag, since its place among the shown links has no meaning.
  if (!links || !CanVisible()) return FBeginGroup;
  // Walk back to the previous shown link; a hidden link's separator counts.
  bool group = FBeginGroup;
  // If A is shown, B is hidden with a separator and C has none, C reports true, so the gap between
  // A and C survives hiding B.
  for (int i = Index() - 1; i >= 0; --i) {
    TdxBarItemLink* before = links->Items(i);
    if (before->CanVisible()) return group;
    if (before->FItem && before->FBeginGroup) group = true;
  }
  // No shown link comes before this one, so a separator here would stand at the very edge.
  return false;
}

bool TdxBarItemLink::IsAccel(uint16_t key, TShiftState shift) const {
  // The character after the last single "&".
  std::string caption = GetCaption();
  char accel = 0;
  // A doubled "&" is a literal one and is skipped as a pair. In "Save && E&xit" the accelerator is
  // "x". The bound leaves out a "&" at the very end, which has no character after it.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    accel = caption[i + 1];
  }
  if (!accel) return false;
  // Alt is the key that calls accelerators, so it doesn't count as a difference.
  shift.Exclude(ssAlt);
  // The virtual key codes of the digits equal their characters, so no keyboard layout lookup is
  // needed.
  if (accel >= '0' && accel <= '9') return key == static_cast<uint16_t>(accel) && shift.Empty();
  // A capital in the caption is matched by its plain key: "&File" answers to F with or without
  // Shift.
  if (accel >= 'A' && accel <= 'Z') shift.Exclude(ssShift);
  char lower = static_cast<char>(accel >= 'A' && accel <= 'Z' ? accel - 'A' + 'a' : accel);
  SHORT scan = VkKeyScanA(lower);
  // The result is -1 when the current layout can't type the character.
  if (scan == -1 || LOBYTE(scan) != key) return false;
  // The high byte holds the modifiers the character needs, 1 for Shift and 2 for Ctrl. A "?" on a
  // US layout therefore matches only while Shift is down.
  bool wantShift = (HIBYTE(scan) & 1) != 0, wantCtrl = (HIBYTE(scan) & 2) != 0;
  return wantShift == shift.Contains(ssShift) && wantCtrl == shift.Contains(ssCtrl);
}

void TdxBarItemLink::SetUserDefine(TdxBarUserDefines value) {
  if (FUserDefine == value) return;
  FUserDefine = value;
  Changed(false);
}

void TdxBarItemLink::SetUserCaption(const std::string& value) {
  if (FUserCaption == value) return;
  FUserCaption = value;
  // The value is kept even while the link doesn't use it, but the bar is told only when udCaption
  // makes it visible. The other user values follow the same rule.
  if (FUserDefine.Contains(udCaption)) Changed(false);
}

void TdxBarItemLink::SetUserGlyph(TBitmap* value) {
  FUserGlyph->Assign(value);
  if (FUserDefine.Contains(udGlyph)) Changed(false);
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle value) {
  if (FUserPaintStyle == value) return;
  FUserPaintStyle = value;
  if (FUserDefine.Contains(udPaintStyle)) Changed(false);
}

void TdxBarItemLink::SetUserWidth(int value) {
  // A negative width is stored as 0, the default.
  if (value < 0) value = 0;
  if (FUserWidth == value) return;
  FUserWidth = value;
  if (FUserDefine.Contains(udWidth)) Changed(false);
}

TdxBarItemLink::~TdxBarItemLink() {
  // The event comes first, while the link still has its item and its place in the collection.
  if (TdxBarManager* m = BarManager(); m && !m->IsDestroying() && m->OnItemLinkDelete) m->OnItemLinkDelete(m, this);
  if (FItem) {
    // Both the item's list and its clicked link hold raw pointers to this link, so they are
    // cleared before it goes.
    ForgetAsMaster();
    std::erase(FItem->FLinks, this);
    if (FItem->FClickedLink == this) FItem->FClickedLink = nullptr;
  }
  FItem = nullptr;
  if (TdxBarItemLinks* links = ItemLinks()) std::erase(links->FRecentList, this);
}

TdxBar* TdxBarItemLink::Bar() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? links->Bar() : nullptr;
}

std::string TdxBarItemLink::GetDisplayName() const {
  return FItem ? FItem->Name() : TCollectionItem::GetDisplayName();
}

// Clears the master of every sibling that follows this link. The siblings are found through the
// item, so this has to run before FItem changes.
void TdxBarItemLink::ForgetAsMaster() {
  if (!FItem) return;
  for (TdxBarItemLink* other : FItem->FLinks)
    if (other->FMasterLink == this) other->FMasterLink = nullptr;
}

void TdxBarItemLink::SetMasterLink(TdxBarItemLink* value) {
  // A master must be another link of the same item; anything else is stored as null.
  FMasterLink = value && value != this && FItem && value->FItem == FItem ? value : nullptr;
}

void TdxBarItemLink::SetItem(TdxBarItem* value) {
  if (FItem == value) return;
  // The old master belongs to the old item, so it can't stay valid.
  FMasterLink = nullptr;
  if (FItem) {
    ForgetAsMaster();
    std::erase(FItem->FLinks, this);
  }
  FItem = value;
  if (FItem) FItem->FLinks.push_back(this);
  // During loading the recent state is left alone, as the stored properties supply it.
  if (TdxBarItemLinks* links = ItemLinks(); FItem && links && !OwnerLoading(links)) InitRecentState();
  Changed(false);
}

void TdxBarItemLink::Assign(TPersistent* source) {
  auto* link = dynamic_cast<TdxBarItemLink*>(source);
  if (!link) {
    TCollectionItem::Assign(source);
    return;
  }
  FUserCaption = link->FUserCaption;
  FUserGlyph->Assign(link->FUserGlyph.get());
  FUserPaintStyle = link->FUserPaintStyle;
  FUserWidth = link->FUserWidth;
  // A link copied from another manager's bar (a reset from the form's own
  // resource) shows this manager's item of the same name.
  TdxBarItem* item = link->Item();
  TdxBarManager* manager = BarManager();
  if (item && manager && item->BarManager() != manager) item = manager->FindItemByName(item->Name());
  // If this manager has no item of that name, the link keeps the item it had.
  if (item) SetItem(item);
  SetUserDefine(link->UserDefine());
  SetBeginGroup(link->BeginGroup());
  SetVisible(link->Visible());
}

void TdxBarItemLink::SetBeginGroup(bool value) {
  if (FBeginGroup == value) return;
  FBeginGroup = value;
  Changed(false);
}

void TdxBarItemLink::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  if (TdxBarItemLinks* links = ItemLinks(); links && !OwnerLoading(links)) {
    // A link shown again counts as recently used, and a hidden one drops to the bottom. Neither
    // happens during loading, which would disturb the order being read.
    if (value) MakeRecent(false);
    else MoveToRecentBottom();
  }
  Changed(false);
}

IMPLEMENT_CLASS(TdxBarItemLinks)

TdxBarItemLinks::TdxBarItemLinks(TdxBar* bar) : TOwnedCollection(bar, &TdxBarItemLink::StaticClass()), FBar(bar) {}

TdxBarItemLinks::TdxBarItemLinks(TComponent* owner, TdxBarManager* manager)
    : TOwnedCollection(owner, &TdxBarItemLink::StaticClass()), FOwnerComponent(owner), FBarManager(manager) {}


void TdxBarItemLinks::UpdateActions() const {
  for (int i = 0; i < Count(); ++i)
    if (TdxBarItem* item = Items(i)->Item(); item && item->Action()) item->Action()->Update();
}

bool TdxBarItemLinks::ShortCutHandler(TShortCut shortCut) const {
  // 0 stands for no shortcut and would otherwise match every item that has none.
  if (shortCut == 0) return false;
  // The actions are updated first because they can change whether an item is enabled or visible.
  UpdateActions();
  for (int i = 0; i < Count(); ++i) {
    TdxBarItem* item = Items(i)->Item();
    if (!item || item->Visible() != ivAlways || !item->Enabled() || !item->CanClick()) continue;
    if (item->ShortCut() != shortCut) continue;
    item->Click();
    // The search ends right after the click, as the handler may have changed the links.
    return true;
  }
  // A sub-item's menu holds shortcuts too, at any depth.
  for (int i = 0; i < Count(); ++i)
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Items(i)->Item());
        sub && sub->Visible() == ivAlways && sub->Enabled() && sub->IsShortCut(shortCut))
      return true;
  return false;
}

TdxBarItemLinks::~TdxBarItemLinks() {
  // An open menu of these links goes first: its rows point at them.
  if (TdxBarSubMenuControl* menu = SubMenuControl()) dxBarDestroySubMenu(menu);
  // The links leave their items while the collection is whole.
  Clear();
}

TdxBarManager* TdxBarItemLinks::BarManager() const {
  // The bar comes first, then the owning item, and the manager given to the constructor is used
  // only when neither applies.
  if (FBar) return FBar->BarManager();
  // A sub-item's links follow the item's manager.
  if (auto* item = dynamic_cast<TdxBarItem*>(FOwnerComponent)) return item->BarManager();
  return FBarManager;
}

TdxBarSubMenuControl* TdxBarItemLinks::SubMenuControl() const { return dynamic_cast<TdxBarSubMenuControl*>(FBarControl); }

TdxBarSubMenuControl* TdxBarItemLinks::CreateBarControl() {
  // A collection has at most one open menu, so the old one is destroyed before another is created.
  if (TdxBarSubMenuControl* menu = SubMenuControl()) dxBarDestroySubMenu(menu);
  return dxBarCreateSubMenu(this);
}

TdxBarItemLink* TdxBarItemLinks::Items(int index) const {
  return static_cast<TdxBarItemLink*>(TCollection::Items(index));
}

TdxBarItemLink* TdxBarItemLinks::Add(TdxBarItem* item) {
  // Change notices are held back until the link has its item, so the bar isn't rebuilt for an
  // empty link.
  BeginUpdate();
  auto* link = static_cast<TdxBarItemLink*>(TCollection::Add());
  link->SetItem(item);
  EndUpdate();
  return link;
}

// Passes a change on to the manager, the bar, the OnChange handler and an open menu. A null item
// means the whole collection changed: no link event is raised, but the rebuilds still happen.
void TdxBarItemLinks::Update(TCollectionItem* item) {
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLoading()) return;
  if (auto* link = dynamic_cast<TdxBarItemLink*>(item); link && manager && manager->OnItemLinkChange)
    manager->OnItemLinkChange(manager, link);
  if (FBar) FBar->RebuildControl();
  if (OnChange) OnChange(this);
  if (TdxBarSubMenuControl* menu = SubMenuControl()) dxBarRebuildSubMenu(menu);
}

// Searches from start to the end without wrapping, so a caller can pass the last hit plus one to
// reach the next link with the same letter. A negative start counts as 0, and -1 means none was
// found.
int TdxBarItemLinks::FindAccelLink(uint16_t key, int start) const {
  for (int i = std::max(start, 0); i < Count(); ++i) {
    TdxBarItemLink* link = Items(i);
    TdxBarItem* item = link->Item();
    if (!link->Visible() || !item || item->Visible() != ivAlways) continue;
    std::string caption = link->UserDefine().Contains(udCaption) ? link->UserCaption() : item->Caption();
    if (dxBarAccelCharOf(caption) == static_cast<wchar_t>(key)) return i;
  }
  return -1;
}
