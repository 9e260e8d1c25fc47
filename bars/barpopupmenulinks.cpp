// Popup-menu links.
#include "bars/barpopupmenulinks.h"

#include "bars/barmanager.h"
#include "platform/controls/control.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_PUBLISHED_CLASS(TdxBarPopupMenuLink) {
  p.Property("Control", &TdxBarPopupMenuLink::Control, &TdxBarPopupMenuLink::SetControl);
}

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* collection) : TCollectionItem(collection) {}

void TdxBarPopupMenuLink::SetControl(TControl* value) {
  if (FControl == value) return;
  FControl = value;
  auto* links = dynamic_cast<TdxBarPopupMenuLinks*>(Collection());
  if (value && links && links->Owner()) value->FreeNotification(static_cast<TdxBarManager*>(links->Owner()));
}

void TdxBarPopupMenuLink::ControlRemoved(TComponent* component) {
  if (component == FControl) FControl = nullptr;
}

IMPLEMENT_CLASS(TdxBarPopupMenuLinks)

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* manager)
    : TOwnedCollection(manager, &TdxBarPopupMenuLink::StaticClass()), FBarManager(manager) {}

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Items(int index) const {
  return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(index));
}

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }
