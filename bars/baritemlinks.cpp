// Item links and a bar's link collection.
#include "bars/baritemlinks.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/baritem.h"

IMPLEMENT_PUBLISHED_CLASS(TdxBarItemLink) {
  using L = TdxBarItemLink;
  p.Property("BeginGroup", &L::BeginGroup, &L::SetBeginGroup).Default(false);
  p.Property("Item", &L::Item, &L::SetItem);
  p.Property("Visible", &L::Visible, &L::SetVisible);
}

TdxBarItemLink::TdxBarItemLink(TCollection* collection) : TCollectionItem(collection) {}

TdxBarItemLink::~TdxBarItemLink() {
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

void TdxBarItemLinks::Update(TCollectionItem*) {
  TdxBarManager* manager = FBar ? FBar->BarManager() : nullptr;
  if (manager && manager->IsLoading()) return;
  if (FBar) FBar->RebuildControl();
}
