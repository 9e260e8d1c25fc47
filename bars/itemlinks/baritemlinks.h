// Item links: the places where an item appears on a bar, in order, each
// with its own visibility and group start; the collection of a bar's links.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bars/items/baritem.h"
#include "platform/classes/collection.h"
#include "platform/classes/shiftstate.h"
#include "platform/classes/shortcuts.h"
#include "platform/rtl/sets.h"
#include "bars/namespace.h"

class TBitmap;

namespace tarnel::bars {

enum TdxBarUserDefine : uint8_t { udCaption, udGlyph, udPaintStyle, udWidth };
DECLARE_ENUM_INFO(TdxBarUserDefine)
using TdxBarUserDefines = TSet<TdxBarUserDefine>;

class TdxBar;
class TdxBarItem;
class TdxBarItemControl;
class TdxBarManager;
class TCustomdxBarControl;
class TdxBarItemLinks;

class TdxBarItemLink : public TCollectionItem {
  DECLARE_CLASS(TdxBarItemLink, TCollectionItem)
public:
  explicit TdxBarItemLink(TCollection* collection);
  ~TdxBarItemLink() override;

  // Copies the user's settings, the item (another manager's item is
  // looked up here by name), the group start and the visibility.
  void Assign(TPersistent* source) override;
  using TCollectionItem::Assign;
  TdxBarItem* Item() const { return FItem; }
  // Assigning nil frees the link (outside loading, where the reference may
  // still be fixed up). Raises Exception "You cannot create recursive subitems" (the link is
  // left without an item) when the links are a sub-item's and the item
  // would hold that sub-item again.
  void SetItem(TdxBarItem* value);
  bool BeginGroup() const { return FBeginGroup; }
  void SetBeginGroup(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(bool value);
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
  // Below MinUserWidth a user width becomes MinUserWidth.
  int UserWidth() const { return FUserWidth; }
  void SetUserWidth(int value);
  static constexpr int MinUserWidth = 20;
  // The effective glyph, paint style (a button's own, else psStandard) and
  // width (an edit's own, else 0): the user's where UserDefine names it.
  TBitmap* GetGlyph() const;
  TdxBarPaintStyle GetPaintStyle() const;
  int GetWidth() const;
  // Positions among the collection's available, visible and shown links
  // (-1 when not there).
  int GetAvailableIndex() const;
  int GetVisibleIndex() const;
  int GetShownIndex() const;
  // The link shows `item`, or a sub-item whose links hold it at any depth.
  bool HasItem(const TdxBarItem* item) const;
  // The link this one stands in for (a copy of a bar's link that the
  // mark's menu shows, a container item's entry), else the link itself; a
  // use counts for it. It is forgotten when either link goes or changes its
  // item.
  TdxBarItemLink* GetMasterLink() { return FMasterLink ? FMasterLink : this; }
  void SetMasterLink(TdxBarItemLink* value);
  // The container item's link this link is a generated entry of (set by
  // the container item as it adds the entry), nullptr for other links. A
  // window finds the entries it must take out again by it, whatever else
  // changed in the links meanwhile. Only ever compared, never followed:
  // the container link may be gone first.
  const TdxBarItemLink* ContainerLink() const { return FContainerLink; }
  void SetContainerLink(const TdxBarItemLink* value) { FContainerLink = value; }
  // The item control of the link while its bar shows it.
  TdxBarItemControl* Control() const { return FControl; }
  void SetControl(TdxBarItemControl* value) { FControl = value; }
  TdxBar* Bar() const;
  TdxBarManager* BarManager() const;
  TdxBarItemLinks* ItemLinks() const;
  // The window showing the link's collection, or nullptr.
  TCustomdxBarControl* BarControl() const;
  std::string GetDisplayName() const override;
  // A link to a temporary item (the system menu's entry) is not written.
  bool IsStored() const override;
  // The caption shown: the user's when udCaption is set (or without an
  // item), else the item's.
  std::string GetCaption() const;
  // The item is shown (its visibility is ivAlways) and the link is Visible.
  bool CanVisible() const;
  // Group start as drawn: never on the first shown link; a hidden link's
  // separator passes to the next shown one.
  bool GetBeginGroup() const;
  // Whether the key pressed with `shift` types the caption's accelerator
  // (dxBarIsAccelKey).
  bool IsAccel(uint16_t key, TShiftState shift) const;
  // Uses counted for personalized menus; a use moves the link to the top
  // of its collection's recent order. Counting stops at MaxUseCount, so a
  // count never wraps round to a negative one.
  int UseCount() const { return FUseCount; }
  void SetUseCount(int value) { FUseCount = std::clamp(value, 0, MaxUseCount); }
  static constexpr int MaxUseCount = 1000000000;
  // A use of a shown link: to the top of the recent order (counted when
  // `count`), then the same for the link that opened its menu.
  void MakeRecent(bool count);
  void MoveToRecentTop(bool count);
  void MoveToRecentBottom();
  // Position in the collection's recent order (0 = most recent); outside a
  // collection the position saved for when it returns.
  int GetRecentIndex() const;
  void SetRecentIndex(int index);
  // MostRecentlyUsed links start with the manager's threshold of uses at the
  // top; the others with none at the bottom.
  void InitRecentState();
  void CopyRecentState(const TdxBarItemLink* link);
  // Values read from a stored layout, applied by the collection's
  // RestoreAfterLoad (-1 = none).
  void SetPendingRecentState(int useCount, int recentIndex);
  // Keeps the recent position across a time out of the collection (a
  // container's own link while its entries stand in for it).
  void SaveRecentIndex();
  void RestoreRecentIndex();
  // Leaving a collection takes the link out of its recent order; joining
  // one puts it at the end.
  void SetCollection(TCollection* value) override;

private:
  friend class TdxBarItem;
  friend class TdxBarItemLinks;
  TdxBarItem* FItem = nullptr;
  bool FBeginGroup = false;
  bool FVisible = true;
  bool FMostRecentlyUsed = true;
  TdxBarUserDefines FUserDefine;
  std::string FUserCaption;
  std::unique_ptr<TBitmap> FUserGlyph;
  TdxBarPaintStyle FUserPaintStyle = psStandard;
  int FUserWidth = 0;
  int FUseCount = 0;
  int FSavedRecentIndex = -1;
  int FPendingUseCount = 0, FPendingRecentIndex = -1;
  // The visibility set while the collection was being assigned.
  bool FAssignedVisible = true;
  TdxBarItemControl* FControl = nullptr;
  TdxBarItemLink* FMasterLink = nullptr;
  const TdxBarItemLink* FContainerLink = nullptr;
  // The links naming this one as their master.
  std::vector<TdxBarItemLink*> FGeneratedLinks;
  // Leaves its master and forgets being one.
  void ForgetMasters();
  // The index among the shown links before a use, to see whether it
  // newly entered a personalized toolbar.
  int ShownIndexBeforeUse() const;
  void RecentOrderChanged(bool wasShown);
  // The dragged link going: its follower takes over its group separator.
  void HandOnSeparator();
};

// The link the user drags while customizing, from the press until its drop
// is applied (nullptr otherwise). Freeing that link hands its group
// separator on to the next visible link, so moving it leaves the groups.
TdxBarItemLink* dxBarDraggingItemLink();
void dxBarSetDraggingItemLink(TdxBarItemLink* link);

class TdxBarSubMenuControl;

class TdxBarItemLinks : public TOwnedCollection {
  DECLARE_CLASS(TdxBarItemLinks, TOwnedCollection)
public:
  explicit TdxBarItemLinks(TdxBar* bar);
  // The links of another owner (a popup menu, a sub-item, an internal
  // popup), shown in windows of `manager`.
  TdxBarItemLinks(TComponent* owner, TdxBarManager* manager);
  ~TdxBarItemLinks() override;
  // The bar owning the links, or nullptr for other owners.
  TdxBar* Bar() const { return FBar; }
  // The sub-item or popup menu whose links these are; nullptr for a bar's.
  TComponent* OwnerComponent() const { return FOwnerComponent; }
  TdxBarManager* BarManager() const;
  void SetBarManager(TdxBarManager* value) { FBarManager = value; }
  TdxBarItemLink* Items(int index) const;
  // A new link to `item` at the end.
  TdxBarItemLink* Add(TdxBarItem* item);
  // The window that shows the links while it exists.
  TCustomdxBarControl* BarControl() const { return FBarControl; }
  void SetBarControl(TCustomdxBarControl* value) { FBarControl = value; }
  // The links whose items are effectively visible, and of those the ones
  // that are Visible themselves, in collection order.
  int GetAvailableCount() const;
  TdxBarItemLink* GetAvailableItem(int index) const;
  int GetVisibleCount() const;
  TdxBarItemLink* GetVisibleItem(int index) const;
  // The links a window shows, in order: every visible link while the recent
  // item count is -1, else the that many most recent visible ones.
  // The window when it is a drop-down menu window, else nullptr.
  TdxBarSubMenuControl* SubMenuControl() const;
  // The links a window shows, in order.
  int GetShownCount() const;
  TdxBarItemLink* GetShownItem(int index) const;
  // The visible and the shown links whole, each made in one pass: a walk
  // over them by index would pass the links before each one again.
  std::vector<TdxBarItemLink*> VisibleLinks() const;
  std::vector<TdxBarItemLink*> ShownLinks() const;
  // Every link, most recently used first.
  const std::vector<TdxBarItemLink*>& RecentList() const { return FRecentList; }
  // How many recent links a personalized menu shows first: -1 for all.
  int GetRecentItemCount() const;
  int RecentItemCount() const { return FRecentItemCount; }
  void SetRecentItemCount(int count);
  void RestoreRecentItemCount();
  // Whether the recent-items rule applies: never in the standard style;
  // else the owner's own switch (a sub-menu asks the window it opened from).
  bool UseRecentItems() const;
  bool OwnUseRecentItems() const { return FUseRecentItems; }
  void SetOwnUseRecentItems(bool value);
  // Start state of every link after loading (with `restoreVisibility`,
  // hidden links then sink to the bottom of the recent order), then the use
  // counts and recent positions read from a stored layout. One pass over
  // the links, however many there are.
  void RestoreAfterLoad(bool restoreVisibility = false);
  // Moves the links with a pending recent position there, lowest position
  // first; positions past the end count as the last one.
  void ApplyPendingRecentState();
  // Links read from a stored layout are put in place as a whole: between
  // BeginRestore and EndRestore the collection counts as loading (new links
  // and their visibility leave the recent order alone), and EndRestore
  // starts the recent order over with RestoreAfterLoad (true). Moving each
  // link as it comes would take time growing with the square of the links.
  void BeginRestore();
  void EndRestore();
  bool Restoring() const { return FRestoring; }
  // Takes the MostRecentlyUsed flags of `links` position by position and
  // starts over from them.
  void AssignRecentState(const TdxBarItemLinks* links);
  // Visible links move ahead of the others in the recent order.
  void CompactRecentList();
  // Every link's item takes its action's current state.
  void UpdateActions() const;
  // Runs the first available, enabled item whose shortcut it is; true when
  // one ran. Links hidden by Visible still answer.
  bool ShortCutHandler(TShortCut shortCut) const;
  // The owner's reaction to changes of the links (a bar rebuilds its
  // window; other owners install their own).
  std::function<void(TdxBarItemLinks*)> OnChange;
  // Copies the links of another collection; an MDI child's system menu
  // entry at the front stays there.
  void Assign(TPersistent* source) override;
  using TOwnedCollection::Assign;
  // The link after `start` (cyclically, ending with `start`; from the
  // first when nullptr) whose caption's accelerator is the key: on a shown
  // tool bar among the selectable links whose items take their accelerator
  // there, else among the visible links.
  TdxBarItemLink* FindAccelLink(uint16_t key, TShiftState shift, TdxBarItemLink* start) const;
  // The link a key selects by its accelerator, searching after `start` as
  // FindAccelLink does: the first match when its item is enabled, else
  // nullptr (a disabled match stops the search); `unique` tells whether no
  // other link matches.
  TdxBarItemLink* FindAccelTarget(uint16_t key, TShiftState shift, TdxBarItemLink* start, bool& unique) const;
  // How many leading shown links a bar's window shows whole (all shown
  // links of other owners), and the keyboard's way through them: links
  // whose controls can be selected, cyclically.
  int GetFitCount() const;
  TdxBarItemLink* FirstSelectableLink() const;
  TdxBarItemLink* LastSelectableLink() const;
  TdxBarItemLink* NextSelectableLink(TdxBarItemLink* link) const;
  TdxBarItemLink* PrevSelectableLink(TdxBarItemLink* link) const;
  // Some link shows `item`, at any depth of sub-items.
  bool HasItem(const TdxBarItem* item) const;
  // A new (hidden) sub-menu window for these links; the window they have
  // is closed first.
  TdxBarSubMenuControl* CreateBarControl();

protected:
  void Update(TCollectionItem* item) override;

private:
  TdxBar* FBar = nullptr;
  TComponent* FOwnerComponent = nullptr;
  TdxBarManager* FBarManager = nullptr;
  TCustomdxBarControl* FBarControl = nullptr;
  friend class TdxBarItemLink;
  std::vector<TdxBarItemLink*> FRecentList;
  int FRecentItemCount = -1, FPrevRecentItemCount = -1;
  bool FUseRecentItems = true;
  bool FAssigning = false;
  bool FRestoring = false;
  // The next selectable link within the fit count from `link` (nullptr:
  // from the start or the end).
  TdxBarItemLink* StepSelectable(TdxBarItemLink* link, bool forward) const;
  // GetFitCount over the shown links given.
  int FitCountOf(const std::vector<TdxBarItemLink*>& shown) const;
};

// The accelerator of a caption: the character after its last single "&"
// ("&&" stands for an ampersand); 0 when none.
wchar_t dxBarAccelChar(const std::string& caption);
// Whether the key (a virtual-key code) pressed with `shift` selects the
// accelerator `accel`. Alt does not count; a digit answers to its key
// alone; other characters to the key that types their lower case on the
// keyboard's layout, with the Shift and Ctrl that layout needs for it (an
// upper-case letter also with Shift). So Ctrl+Alt+Q, which types "@" on
// some layouts, is not Alt+Q, and "&Файл" answers Alt and the key that
// types "ф".
bool dxBarIsAccelKey(wchar_t accel, uint16_t key, TShiftState shift);
// Whether the key types a character (a letter or digit of any layout, a
// punctuation key), so that it may be an accelerator's.
bool dxBarIsCharacterKey(uint16_t key);

}  // namespace tarnel::bars
