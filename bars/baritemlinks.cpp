// Item links and a bar's link collection.
#include "bars/baritemlinks.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/barsubitem.h"
#include "bars/barsubmenu.h"
#include "platform/graphics/bitmap.h"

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
  if (TdxBarManager* m = BarManager(); m && !m->IsLoading() && m->OnItemLinkAdd) m->OnItemLinkAdd(m, this);
}

TdxBarManager* TdxBarItemLink::BarManager() const {
  auto* links = dynamic_cast<TdxBarItemLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TdxBarItemLink::SetUserDefine(TdxBarUserDefines value) {
  if (FUserDefine == value) return;
  FUserDefine = value;
  Changed(false);
}

void TdxBarItemLink::SetUserCaption(const std::string& value) {
  if (FUserCaption == value) return;
  FUserCaption = value;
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
  if (value < 0) value = 0;
  if (FUserWidth == value) return;
  FUserWidth = value;
  if (FUserDefine.Contains(udWidth)) Changed(false);
}

TdxBarItemLink::~TdxBarItemLink() {
  if (TdxBarManager* m = BarManager(); m && !m->IsDestroying() && m->OnItemLinkDelete) m->OnItemLinkDelete(m, this);
  if (FItem) std::erase(FItem->FLinks, this);
  FItem = nullptr;
}

TdxBar* TdxBarItemLink::Bar() const {
  auto* links = dynamic_cast<TdxBarItemLinks*>(Collection());
  return links ? links->Bar() : nullptr;
}

std::string TdxBarItemLink::GetDisplayName() const {
  return FItem ? FItem->Name() : TCollectionItem::GetDisplayName();
}

void TdxBarItemLink::SetItem(TdxBarItem* value) {
  if (FItem == value) return;
  if (FItem) std::erase(FItem->FLinks, this);
  FItem = value;
  if (FItem) FItem->FLinks.push_back(this);
  Changed(false);
}

void TdxBarItemLink::SetBeginGroup(bool value) {
  if (FBeginGroup == value) return;
  FBeginGroup = value;
  Changed(false);
}

void TdxBarItemLink::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  Changed(false);
}

IMPLEMENT_CLASS(TdxBarItemLinks)

TdxBarItemLinks::TdxBarItemLinks(TdxBar* bar) : TOwnedCollection(bar, &TdxBarItemLink::StaticClass()), FBar(bar) {}

TdxBarItemLinks::TdxBarItemLinks(TComponent* owner, TdxBarManager* manager)
    : TOwnedCollection(owner, &TdxBarItemLink::StaticClass()), FBar(nullptr), FOwnerComponent(owner),
      FBarManager(manager) {}

TdxBarItemLinks::~TdxBarItemLinks() {
  // An open menu of these links goes first: its rows point at them.
  if (FBarControl) dxBarDestroySubMenu(FBarControl);
  // The links leave their items while the collection is whole.
  Clear();
}

TdxBarManager* TdxBarItemLinks::BarManager() const {
  if (FBar) return FBar->BarManager();
  // A sub-item's links follow the item's manager.
  if (auto* item = dynamic_cast<TdxBarItem*>(FOwnerComponent)) return item->BarManager();
  return FBarManager;
}

TdxBarSubMenuControl* TdxBarItemLinks::CreateBarControl() {
  if (FBarControl) dxBarDestroySubMenu(FBarControl);
  return dxBarCreateSubMenu(this);
}

TdxBarItemLink* TdxBarItemLinks::Items(int index) const {
  return static_cast<TdxBarItemLink*>(TCollection::Items(index));
}

TdxBarItemLink* TdxBarItemLinks::Add(TdxBarItem* item) {
  BeginUpdate();
  auto* link = static_cast<TdxBarItemLink*>(TCollection::Add());
  link->SetItem(item);
  EndUpdate();
  return link;
}

void TdxBarItemLinks::Update(TCollectionItem* item) {
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLoading()) return;
  if (auto* link = dynamic_cast<TdxBarItemLink*>(item); link && manager && manager->OnItemLinkChange)
    manager->OnItemLinkChange(manager, link);
  if (FBar) FBar->RebuildControl();
  if (FBarControl) dxBarRebuildSubMenu(FBarControl);
}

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

bool TdxBarItemLinks::ShortCutHandler(uint16_t shortCut) const {
  if (shortCut == 0) return false;
  for (int i = 0; i < Count(); ++i) {
    TdxBarItemLink* link = Items(i);
    TdxBarItem* item = link->Item();
    if (!item || item->Visible() != ivAlways) continue;
    if (item->ShortCut() == shortCut && item->Enabled() && item->CanClick()) {
      item->DirectClick();
      return true;
    }
    // A sub-item's menu holds shortcuts too, at any depth.
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item); sub && sub->Enabled() && sub->IsShortCut(shortCut))
      return true;
  }
  return false;
}
