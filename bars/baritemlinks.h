// Item links: the places where an item appears on a bar, in order, each
// with its own visibility and group start; the collection of a bar's links.
#pragma once

#include "platform/classes/collection.h"

class TdxBar;
class TdxBarItem;
class TdxBarItemControl;

class TdxBarItemLink : public TCollectionItem {
  DECLARE_CLASS(TdxBarItemLink, TCollectionItem)
public:
  explicit TdxBarItemLink(TCollection* collection);
  ~TdxBarItemLink() override;

  TdxBarItem* Item() const { return FItem; }
  // Assigning nil frees the link (outside loading, where the reference may
  // still be fixed up).
  void SetItem(TdxBarItem* value);
  bool BeginGroup() const { return FBeginGroup; }
  void SetBeginGroup(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // The item control of the link while its bar shows it.
  TdxBarItemControl* Control() const { return FControl; }
  void SetControl(TdxBarItemControl* value) { FControl = value; }
  TdxBar* Bar() const;
  std::string GetDisplayName() const override;

private:
  friend class TdxBarItem;
  TdxBarItem* FItem = nullptr;
  bool FBeginGroup = false;
  bool FVisible = true;
  TdxBarItemControl* FControl = nullptr;
};

class TdxBarItemLinks : public TOwnedCollection {
  DECLARE_CLASS(TdxBarItemLinks, TOwnedCollection)
public:
  explicit TdxBarItemLinks(TdxBar* bar);
  ~TdxBarItemLinks() override;
  TdxBar* Bar() const { return FBar; }
  TdxBarItemLink* Items(int index) const;
  // A new link to `item` at the end.
  TdxBarItemLink* Add(TdxBarItem* item);

protected:
  void Update(TCollectionItem* item) override;

private:
  TdxBar* FBar;
};
