// Item links and a bar's link collection.
#include "bars/baritemlinks.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/baritem.h"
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
  TdxBar* bar = Bar();
  return bar ? bar->BarManager() : nullptr;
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

TdxBarItemLinks::~TdxBarItemLinks() {
  // The links leave their items while the collection is whole.
  Clear();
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
  TdxBarManager* manager = FBar ? FBar->BarManager() : nullptr;
  if (manager && manager->IsLoading()) return;
  if (auto* link = dynamic_cast<TdxBarItemLink*>(item); link && manager && manager->OnItemLinkChange)
    manager->OnItemLinkChange(manager, link);
  if (FBar) FBar->RebuildControl();
}
