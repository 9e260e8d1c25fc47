// Items that open menus: the sub-item with links of its own, and the
// container items that pour generated entries into the menu showing them
// (the list item from its strings, the container item from its links).
#pragma once

#include <memory>
#include <vector>

#include "bars/items/baritem.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/lifetoken.h"
#include "bars/namespace.h"

class TCanvas;

namespace tarnel::bars {

class TdxBar;
class TdxBarButton;
class TdxBarItemLinks;
class TdxBarItemLink;

using TdxBarPaintSubMenuBarEvent = TEventHandler<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;

class TCustomdxBarSubItem : public TdxBarItem {
  DECLARE_CLASS(TCustomdxBarSubItem, TdxBarItem)
public:
  explicit TCustomdxBarSubItem(TComponent* owner);
  ~TCustomdxBarSubItem() override;

  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* value);
  // Width of the menu's side strip; negative values become 0.
  int BarSize() const { return FBarSize; }
  void SetBarSize(int value) { FBarSize = value < 0 ? 0 : value; }
  bool Detachable() const { return FDetachable; }
  void SetDetachable(bool value) { FDetachable = value; }
  // The index of the manager's bar the menu detaches into, or -1; values
  // outside the bars become -1, and the bar's deletion sets -1.
  int DetachingBar() const;
  void SetDetachingBar(int value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);
  TNotifyEvent OnDetaching;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnPopup;
  TdxBarPaintSubMenuBarEvent OnPaintBar;

  // A sub-item is never clicked: its click opens it.
  bool CanClick() const override { return false; }
  // Whether `item` may go into these links without making a menu hold
  // itself at some depth.
  bool CanContainItem(const TdxBarItem* item) const;
  bool IsShortCut(TShortCut shortCut) const;
  virtual bool IsPersistent() const { return true; }
  virtual void DoPaintBar(TCanvas* canvas, const TRect& r);
  virtual void DoCloseUp();
  virtual void DoDetaching();
  virtual void DoPopup();
  // The bar collection tells of a bar that goes.
  void BarRemoved(TdxBar* bar);

  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  int FBarSize = 0;
  bool FDetachable = false;
  bool FShowCaption = true;
  TdxBar* FDetachingBar = nullptr;
  int FLoadedDetachingBar = -1;
};

class TdxBarSubItem : public TCustomdxBarSubItem {
  DECLARE_CLASS(TdxBarSubItem, TCustomdxBarSubItem)
public:
  explicit TdxBarSubItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool value) { FAllowCustomizing = value; }
  // Sub-items the library makes for its own popups change nothing stored.
  bool IsPersistent() const override { return !FInternal; }
  void SetInternal(bool value) { FInternal = value; }

private:
  bool FAllowCustomizing = true;
  bool FInternal = false;
};

// A sub-item that shows generated entries in the menu that holds it,
// instead of a menu of its own.
class TCustomdxBarContainerItem : public TCustomdxBarSubItem {
  DECLARE_CLASS(TCustomdxBarContainerItem, TCustomdxBarSubItem)
public:
  explicit TCustomdxBarContainerItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}
  ~TCustomdxBarContainerItem() override;
  TNotifyEvent OnGetData;

  // Adds the entries to `links` from `index` on, for the container's link
  // `containerLink`; `getData` fires OnGetData first (its exception is
  // swallowed and leaves no data).
  virtual void AddListedItemLinks(TdxBarItemLinks* links, int index, TdxBarItemLink* containerLink, bool getData);
  // Removes the entries added at `index`.
  virtual void DeleteListedItemLinks(TdxBarItemLinks* links, int index) {}
  virtual void ClearItems() { FNeedsClearing = false; }
  // Whether the entries take the place of the container's own link.
  virtual bool ReplacesOwnLink() const { return true; }
  virtual void ItemsChanged();
  bool HasContent() const override { return static_cast<bool>(OnGetData); }
  void SetNeedsClearing() { FNeedsClearing = true; }
  bool NeedsClearing() const { return FNeedsClearing; }
  bool HasData() const { return FData; }
  // True until the item starts being freed. OnGetData may free the item
  // (or its link) in the middle of a fill: whoever runs it keeps this and
  // looks at it before touching the item again.
  TLifeWatch AliveFlag() const { return FAlive.Watch(); }

protected:
  // The first step of freeing the item (the most derived destructor's):
  // marks it as being destroyed and has every menu drop its entries.
  void LeaveMenus();
  // After the base fill: OnGetData left the item and `containerLink` whole,
  // so the entries can be added.
  bool StillFilling(const TLifeWatch& alive, const TdxBarItemLink* containerLink) const;

private:
  bool FData = false;
  bool FNeedsClearing = false;
  TLifeToken FAlive;
};

// Each line of Items becomes a generated button ("-" starts a group).
class TdxBarListItem : public TCustomdxBarContainerItem {
  DECLARE_CLASS(TdxBarListItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarListItem(TComponent* owner);
  ~TdxBarListItem() override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value) { FItemIndex = value; }
  // The index among the lines that are not "-": -1 when ItemIndex is
  // outside Items; setting it finds the line (Items.Count when none).
  int DataIndex() const;
  void SetDataIndex(int value);
  bool ShowCheck() const { return FShowCheck; }
  void SetShowCheck(bool value) { FShowCheck = value; }
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool value) { FShowNumbers = value; }
  virtual std::string GetDisplayText(const std::string& text) const { return text; }
  // The generated buttons' OnClick: ItemIndex := their Tag, then the list
  // item's own click.
  void ListItemClick(TObject* sender);
  int GeneratedButtonCount() const { return static_cast<int>(FButtons.size()); }

  void AddListedItemLinks(TdxBarItemLinks* links, int index, TdxBarItemLink* containerLink, bool getData) override;
  void DeleteListedItemLinks(TdxBarItemLinks* links, int index) override;
  void ClearItems() override;
  bool HasContent() const override;

protected:
  // Runs the click only while no menu of the list item's own is open.
  void DoDirectClick() override;

public:

private:
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  bool FShowCheck = false, FShowNumbers = true;
  std::vector<TdxBarButton*> FButtons;
};

// Copies its own links into the menu that shows it.
class TdxBarContainerItem : public TCustomdxBarContainerItem {
  DECLARE_CLASS(TdxBarContainerItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarContainerItem(TComponent* owner) : TCustomdxBarContainerItem(owner) {}
  ~TdxBarContainerItem() override;
  virtual bool HasVisibleLinks() const;
  bool HasContent() const override;
  void AddListedItemLinks(TdxBarItemLinks* links, int index, TdxBarItemLink* containerLink, bool getData) override;
  void DeleteListedItemLinks(TdxBarItemLinks* links, int index) override;

private:
  int VisibleLinkCount() const;
};

}  // namespace tarnel::bars
