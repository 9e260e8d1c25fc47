// Item links: the places where an item appears on a bar, in order, each
// with its own visibility and group start; the collection of a bar's links.
#pragma once

#include <memory>
#include <string>

#include "bars/baritem.h"
#include "platform/classes/collection.h"
#include "platform/rtl/sets.h"

class TBitmap;

enum TdxBarUserDefine : uint8_t { udCaption, udGlyph, udPaintStyle, udWidth };
DECLARE_ENUM_INFO(TdxBarUserDefine)
using TdxBarUserDefines = TSet<TdxBarUserDefine>;

class TdxBar;
class TdxBarItem;
class TdxBarItemControl;
class TdxBarManager;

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
  bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(bool value) { FMostRecentlyUsed = value; }
  // What the user changed on this link alone (its caption, glyph, paint
  // style, width), each counting only when named in UserDefine.
  TdxBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TdxBarUserDefines value);
  const std::string& UserCaption() const { return FUserCaption; }
  void SetUserCaption(const std::string& value);
  TBitmap* UserGlyph() const { return FUserGlyph.get(); }
  void SetUserGlyph(TBitmap* value);
  TdxBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
  void SetUserPaintStyle(TdxBarPaintStyle value);
  int UserWidth() const { return FUserWidth; }
  void SetUserWidth(int value);
  // The item control of the link while its bar shows it.
  TdxBarItemControl* Control() const { return FControl; }
  void SetControl(TdxBarItemControl* value) { FControl = value; }
  TdxBar* Bar() const;
  TdxBarManager* BarManager() const;
  std::string GetDisplayName() const override;

private:
  friend class TdxBarItem;
  TdxBarItem* FItem = nullptr;
  bool FBeginGroup = false;
  bool FVisible = true;
  bool FMostRecentlyUsed = true;
  TdxBarUserDefines FUserDefine;
  std::string FUserCaption;
  std::unique_ptr<TBitmap> FUserGlyph;
  TdxBarPaintStyle FUserPaintStyle = psStandard;
  int FUserWidth = 0;
  TdxBarItemControl* FControl = nullptr;
};

class TdxBarSubMenuControl;

class TdxBarItemLinks : public TOwnedCollection {
  DECLARE_CLASS(TdxBarItemLinks, TOwnedCollection)
public:
  explicit TdxBarItemLinks(TdxBar* bar);
  // The links of a menu: a sub-item's or a popup menu's (`owner`), shown
  // in a sub-menu window of `manager`'s.
  TdxBarItemLinks(TComponent* owner, TdxBarManager* manager);
  ~TdxBarItemLinks() override;
  TdxBar* Bar() const { return FBar; }
  // The sub-item or popup menu whose links these are; nullptr for a bar's.
  TComponent* OwnerComponent() const { return FOwnerComponent; }
  TdxBarManager* BarManager() const;
  void SetBarManager(TdxBarManager* value) { FBarManager = value; }
  TdxBarItemLink* Items(int index) const;
  // A new link to `item` at the end.
  TdxBarItemLink* Add(TdxBarItem* item);
  // The index of the first link whose item's caption holds the accelerator
  // `key` (a letter or digit as a virtual-key code) at or after `start`,
  // among visible links with items shown always; -1 when none.
  int FindAccelLink(uint16_t key, int start = 0) const;
  // Clicks the item of the first visible, enabled link whose item has the
  // shortcut; sub-items and drop-down menus are searched in depth. Whether
  // one took it.
  bool ShortCutHandler(uint16_t shortCut) const;

  // The menu window showing these links, while one is open.
  TdxBarSubMenuControl* BarControl() const { return FBarControl; }
  void SetBarControl(TdxBarSubMenuControl* value) { FBarControl = value; }
  // A new (hidden) sub-menu window for these links; the window they have
  // is closed first.
  TdxBarSubMenuControl* CreateBarControl();

protected:
  void Update(TCollectionItem* item) override;

private:
  TdxBar* FBar;
  TComponent* FOwnerComponent = nullptr;
  TdxBarManager* FBarManager = nullptr;
  TdxBarSubMenuControl* FBarControl = nullptr;
};
