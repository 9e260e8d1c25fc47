// Popup-menu links: the controls of a form that a bar manager binds to its
// popup menus, as a collection the manager streams.
#pragma once

#include "platform/classes/collection.h"

class TControl;
class TdxBarManager;

class TdxBarPopupMenuLink : public TCollectionItem {
  DECLARE_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
  explicit TdxBarPopupMenuLink(TCollection* collection);
  TControl* Control() const { return FControl; }
  void SetControl(TControl* value);
  // The manager forgets a control that is freed.
  void ControlRemoved(TComponent* component);

private:
  TControl* FControl = nullptr;
};

class TdxBarPopupMenuLinks : public TOwnedCollection {
  DECLARE_CLASS(TdxBarPopupMenuLinks, TOwnedCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* manager);
  TdxBarPopupMenuLink* Items(int index) const;
  TdxBarPopupMenuLink* Add();

private:
  TdxBarManager* FBarManager;
};
