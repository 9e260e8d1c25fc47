// The small menus that change bars without the customizing window: the
// tool bar list (a right click on a bar or a dock site), the customizing
// popup of one link (a right click while customizing) with its name edit,
// and the items of the quick-customization window a bar's mark opens,
// whose "&Add or Remove Buttons" sub-menu has a check row per link of the
// bar.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "bars/items/baritem.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TCustomdxBarControl;
class TdxBar;
class TdxBarControl;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarManager;
class TdxBarQuickControl;

// --- The menus -----------------------------------------------------------------------------

// A menu of the customizing tools: a popup menu of temporary items, shown
// with its own loop, whose window works as an ordinary menu even while the
// manager customizes (a click runs an entry instead of dragging it).
class TdxBarToolsPopup : public TdxBarPopupMenu {
  DECLARE_CLASS(TdxBarToolsPopup, TdxBarPopupMenu)
public:
  explicit TdxBarToolsPopup(TdxBarManager* manager);
  bool WorksWhileCustomizing() const override { return true; }
  // The menu that runs its loop now (the innermost), or nullptr.
  static TdxBarToolsPopup* Current();
  // Shows the menu at a screen point (beside an opener of the given width
  // or height, not over `avoid` when given) and returns when it has closed.
  void Run(TPoint at, const TRect* avoid = nullptr, int ownerWidth = 0, int ownerHeight = 0);

private:
  TdxBarToolsPopup* FOuter = nullptr;
};

// A temporary button of a tools menu at the end of `links`, tagged.
TdxBarButton* dxBarAddToolsButton(TdxBarManager* manager, TdxBarItemLinks* links, const std::string& caption, int tag,
                                  bool beginGroup);

// The tool bar list: a check entry per bar that can be closed, then
// "&Customize...". Nothing when there is nothing to list.
void dxBarShowToolbarsPopup(TdxBarManager* manager, TPoint screen);

// The customizing popup of `link` (nullptr: a press on empty room of a
// window, which offers entries only at design time) among `links` (the
// window's), its entries filled into `entries`. The
// entries' tags: -4 "Add &SubItem", -3 "Add &Button", -2 "Add &Item" (a
// sub-menu of the registered item classes, tag -100 - k), -1 "Delete Bar"
// (design time only); 0 "&Reset", 1 "&Delete", 2 the name edit ("&Name:",
// "&Caption:" at design time), 3..6 the paint styles, 7 "Begin a &Group",
// and at design time 8 "&Visible" and 9 "&Most recently used" (not for
// the standard style).
void dxBarFillCustomizingPopup(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links,
                               TdxBarItemLinks* entries);
void dxBarShowCustomizingPopup(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links, TPoint screen);
// What an entry does (by tag) to the link of the popup.
void dxBarCustomizingPopupCommand(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links, int tag);
// The name edit's change: an empty text is refused with a message;
// otherwise the link's user caption (the item's caption at design time).
void dxBarCustomizingPopupRename(TdxBarItemLink* link, const std::string& text);
// The link the open customizing popup was built for, or nullptr.
TdxBarItemLink* dxBarCustomizingPopupLink();
// How refusals are told (a message box with the application's title by
// default); tests answer them.
void dxBarSetCustomizingPopupMessageProc(std::function<void(const std::string& text)> proc);

// A right press on a bar window or a dock site: while customizing the
// customizing popup of the link there (the link's control is selected
// first); otherwise, on a tool bar or a dock site, the tool bar list.
void dxBarWindowRightPress(TCustomdxBarControl* window, TPoint client);
void dxBarDockRightPress(TdxBarManager* manager, TPoint screen);

// --- Quick customization ---------------------------------------------------------------------

// Opens the quick-customization window of a bar's mark (TdxBarQuickControl):
// the links that did not fit on the bar, then "&Add or Remove Buttons"
// (enabled when the bar allows quick customizing), placed below the mark
// (beside it on a vertical bar). Another bar's open window closes first.
void dxBarShowQuickCustomizing(TdxBarControl* bar, TRect markScreenRect);
// Whether `window` is the quick-customization window itself (not the
// "&Add or Remove Buttons" list or another menu opened from it).
bool dxBarIsQuickCustomizingWindow(const TCustomdxBarControl* window);
// The quick-customization window open from `bar`'s mark (nullptr when none).
TdxBarQuickControl* dxBarQuickCustomizingMenu(const TdxBarControl* bar);
// A bar window has been shown: when it is the quick-customization window,
// the bar whose mark opened it draws the mark joined to it.
void dxBarQuickCustomizingMenuShown(const TCustomdxBarControl* window);
// The list of "&Add or Remove Buttons" for `bar` into `links`: a check
// row per available link of the bar, "&Reset Toolbar" when the manager
// and the bar can reset, and "&Customize...".
void dxBarBuildQuickCustMenu(TdxBar* bar, TdxBarItemLinks* links);

// The sub-item of the quick-customization menu (internal, unlisted).
class TdxBarQuickSubItem : public TdxBarSubItem {
  DECLARE_CLASS(TdxBarQuickSubItem, TdxBarSubItem)
public:
  explicit TdxBarQuickSubItem(TComponent* owner) : TdxBarSubItem(owner) { SetInternal(true); }
  TdxBar* Toolbar = nullptr;
};

// The check rows: one item for the whole list; each of its links stands
// for a link of the bar (its customized link), whose caption and glyph the
// row shows and whose visibility a click toggles.
class TdxBarQuickCustItem : public TdxBarButton {
  DECLARE_CLASS(TdxBarQuickCustItem, TdxBarButton)
public:
  explicit TdxBarQuickCustItem(TComponent* owner) : TdxBarButton(owner) {}
  ~TdxBarQuickCustItem() override;
  void Click() override;
  TdxBarItemLink* CustomizedLink(const TdxBarItemLink* row) const;
  void SetCustomizedLink(const TdxBarItemLink* row, TdxBarItemLink* link);
  TdxBar* Toolbar = nullptr;

private:
  std::map<const TdxBarItemLink*, TdxBarItemLink*> FCustomized;
};

// "&Reset Toolbar" and "&Customize..." of the list: buttons drawn with
// the check column left empty.
class TdxBarQuickCustExtButton : public TdxBarButton {
  DECLARE_CLASS(TdxBarQuickCustExtButton, TdxBarButton)
public:
  explicit TdxBarQuickCustExtButton(TComponent* owner) : TdxBarButton(owner) {}
};

class TdxBarQuickCustItemControl : public TdxBarButtonControl {
  DECLARE_CLASS(TdxBarQuickCustItemControl, TdxBarButtonControl)
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  TdxBarItemLink* CustomizedLink() const;
  std::string GetCaption() const override;
  TBitmap* GetGlyph() const override;
  int GetImageIndex() const override;
  std::string GetHint() const override;
  TShortCut GetShortCut() const override;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
  // Toggling keeps the list open.
  bool CloseMenusOnClick() const override { return false; }
  void DoClick() override;
};

class TdxBarQuickCustExtButtonControl : public TdxBarButtonControl {
  DECLARE_CLASS(TdxBarQuickCustExtButtonControl, TdxBarButtonControl)
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
};

}  // namespace tarnel::bars
