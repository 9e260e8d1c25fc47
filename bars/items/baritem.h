// Bar items: the commands a bar manager owns and its bars show through
// item links, bound to an action or handled by OnClick; the button item.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/basicaction.h"
#include "platform/classes/component.h"
#include "platform/classes/shortcuts.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/event.h"
#include "bars/namespace.h"

class TCustomImageList;
class TBitmap;

namespace tarnel::bars {

class TdxBarManager;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarItemControl;
class TCustomdxBarControl;
class TdxBarPopupMenu;

enum TdxBarItemVisible : uint8_t { ivNever, ivInCustomizing, ivAlways };
DECLARE_ENUM_INFO(TdxBarItemVisible)
enum TdxBarItemAlign : uint8_t { iaLeft, iaCenter, iaRight, iaClient };
DECLARE_ENUM_INFO(TdxBarItemAlign)
enum TdxBarPaintStyle : uint8_t { psStandard, psCaption, psCaptionInMenu, psCaptionGlyph };
DECLARE_ENUM_INFO(TdxBarPaintStyle)
enum TdxBarButtonStyle : uint8_t { bsDefault, bsChecked, bsDropDown };
DECLARE_ENUM_INFO(TdxBarButtonStyle)

// The item's link to its action: the action's caption, enabled state,
// hint, image and visibility flow into the item.
class TdxBarItemActionLink : public TBasicActionLink {
  DECLARE_CLASS(TdxBarItemActionLink, TBasicActionLink)
public:
  explicit TdxBarItemActionLink(TdxBarItem* item);
  void SetAction(TBasicAction* value) override;

protected:
  void Change() override;

private:
  TdxBarItem* FItem;
};

class TdxBarItem : public TComponent {
  DECLARE_CLASS(TdxBarItem, TComponent)
public:
  explicit TdxBarItem(TComponent* owner);
  ~TdxBarItem() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* value);

  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  int Category() const { return FCategory; }
  // The open customizing form follows a renamed item.
  void SetName(const std::string& newName) override;
  void SetCategory(int value);
  // The category list renumbers its items without notifications.
  void SetCategoryDirect(int value) { FCategory = value; }
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Follows the caption (without its first "&" and "...") while it is
  // empty or still equal to the old caption's; see HintFollowsCaption.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  TdxBarItemAlign Align() const { return FAlign; }
  void SetAlign(TdxBarItemAlign value);
  // While the manager loads, the streamed visibility is kept aside.
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  // A glyph of the item's own; when not empty it wins over the image list.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* value);
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value) { FHelpContext = value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  TNotifyEvent OnClick;
  TNotifyEvent OnDestroy;

  // The manager's image list.
  TCustomImageList* GetImages() const;
  // Sub-items keep their hints apart from their captions.
  virtual bool HintFollowsCaption() const { return true; }
  static std::string GetHintFromCaption(const std::string& caption);
  virtual bool CanClick() const { return true; }
  // Whether the item has anything to show (a list item with no lines and
  // nothing to fetch them has not): without content it shows only while
  // the manager customizes.
  virtual bool HasContent() const { return true; }
  // The manager hears of the click first, then OnClick runs, or else the
  // action executes.
  virtual void Click();
  // The click of a bar window: as Click, with an exception of the handlers
  // handed to the application's handler instead of leaving the window.
  void DirectClick();
  // The same through one link: ClickedLink answers it while the handlers run.
  void DirectClick(TdxBarItemLink* link);
  TdxBarItemLink* ClickedLink() const { return FClickedLink; }
  // The first link whose control is active (an open sub-menu, an edit being
  // typed in), or nullptr.
  TdxBarItemLink* GetActiveLink() const;
  // Whether the link's accelerator letter may select it.
  virtual bool CanSelectByAccel(const TdxBarItemLink* link) const;
  // A tool bar that paints tells the items whose links the recent-items
  // rule hides there, when they ask for it (the base item does not).
  virtual bool WantsHiddenLinkNotify() const { return false; }
  virtual void HiddenLinkNotify(TCustomdxBarControl* /*control*/) {}
  // The manager's image lists changed: items that show an image of Images
  // or DisabledImages redraw their glyph; items that ask for it hear of
  // HotImages and of the large lists.
  virtual void GlyphChanged() { UpdateBars(); }
  virtual bool NeedsHotImagesNotify() const { return false; }
  virtual void HotImagesChanged() {}
  virtual bool NeedsImagesNotify() const { return false; }
  virtual void ImagesChanged() {}
  // Each link's control repaints / its bar rebuilds its layout.
  void Update();
  void UpdateBars();
  // The links showing this item (kept by the links themselves).
  const std::vector<TdxBarItemLink*>& Links() const { return FLinks; }
  int GetLinkCount() const { return static_cast<int>(FLinks.size()); }
  // nullptr out of range.
  TdxBarItemLink* GetLink(int index) const;
  // Some link has an item control (is shown in a window).
  bool HasControls() const;
  // ImageIndex names an image of the manager's Images.
  bool HasImage() const;
  // The position in the manager's item list (-1 without a manager).
  int GetIndex() const;
  // Effective visibility: ivAlways with something to show (or while the
  // manager customizes), ivInCustomizing only while it customizes.
  bool IsVisible() const;
  // Whether the customizing form leaves the item out of its command list.
  virtual bool IsHiddenInCustomizing() const { return false; }
  // Effective Enabled: every item of a category while the user customizes
  // at run time, else Enabled.
  bool GetEnabled() const;
  // Applies the visibility read while loading.
  void RestoreAfterLoad();

  // Items of a category stream inside their manager; the others with
  // their owner.
  bool HasParent() const override { return FCategory >= 0; }
  TComponent* GetParentComponent() const override;
  // An item read inside a manager's block belongs to that manager.
  void ReadState(TReader& reader) override;
  void SetParentComponent(TComponent* value) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  // To an action: its caption, Checked (a button's Down), effective
  // enabled state, help context, hint, image, shortcut, visibility
  // (ivInCustomizing leaves it) and OnExecute from OnClick. Other
  // destinations are refused.
  void AssignTo(TPersistent* dest) override;
  // What DirectClick runs: Click, or, for an item that opens instead of
  // being clicked (a sub-item), the manager's OnClickItem and OnClick.
  virtual void DoDirectClick();
  friend class TdxBarItemActionLink;
  friend class TdxBarItemLink;
  // Takes the action's values: all of them when an action is assigned in
  // code; while the item is read from a form, only where the form left the
  // default; on a later change of the action, only where the item still
  // shows the action's last value. A form may give a button an image of its
  // own, and it keeps it.
  enum class TActionTake { All, Defaults, Linked };
  virtual void ActionChange(TBasicAction* action, TActionTake take);
  std::unique_ptr<TdxBarItemActionLink> FActionLink;
  // The values last taken from the action.
  struct TActionValues {
    std::string Caption, Hint;
    bool Enabled = true;
    int ImageIndex = -1;
    int32_t HelpContext = 0;
    TShortCut ShortCut = 0;
    TdxBarItemVisible Visible = ivAlways;
    bool Checked = false;
  } FFromAction;

private:
  TdxBarManager* FBarManager = nullptr;
  std::string FCaption, FDescription, FHint;
  int FCategory = -1;
  bool FEnabled = true;
  TdxBarItemAlign FAlign = iaLeft;
  TdxBarItemVisible FVisible = ivAlways;
  TdxBarItemVisible FLoadedVisible = ivAlways;
  int FImageIndex = -1;
  int32_t FHelpContext = 0;
  TShortCut FShortCut = 0;
  std::unique_ptr<TBitmap> FGlyph;
  std::vector<TdxBarItemLink*> FLinks;
  TdxBarItemLink* FClickedLink = nullptr;
  // Set while a click runs, so that a handler freeing the item is noticed.
  bool* FDestroyedFlag = nullptr;
};

class TdxBarButton : public TdxBarItem {
  DECLARE_CLASS(TdxBarButton, TdxBarItem)
public:
  explicit TdxBarButton(TComponent* owner);
  // Whether the customizing popup offers its links the paint styles.
  virtual bool CanChangePaintStyle() const { return true; }
  TdxBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxBarPaintStyle value);
  TdxBarButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxBarButtonStyle value);
  bool Down() const { return FDown; }
  void SetDown(bool value);
  // Only a check button keeps a group; the button goes up on a change.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  // Shared by every button of the manager with the same GroupIndex.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value);
  bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool value) { FUnclickAfterDoing = value; }
  bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(bool value) { FCloseSubMenuOnClick = value; }
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool value);
  bool Lowered() const { return FLowered; }
  void SetLowered(bool value);
  // A checked button toggles Down (within its group) before the click runs.
  void Click() override;
  // Disabled buttons never; on a toolbar only where the caption shows.
  bool CanSelectByAccel(const TdxBarItemLink* link) const override;
  // The action's Checked comes as Down besides the base values.
  void ActionChange(TBasicAction* action, TActionTake take) override;
  // The menu the arrow part of a bsDropDown button opens (not owned).
  TdxBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TdxBarPopupMenu* value);
  // Opens the drop-down menu at `at` (screen) for the control, beside the
  // control in a menu or down a vertical bar, else below it; the menu
  // returns at once and knows the control as its opener. False when
  // nothing opened.
  virtual bool DropDown(TdxBarItemControl* control, TPoint at, bool byMouse);
  void Notification(TComponent* component, TOperation operation) override;

private:
  TdxBarPaintStyle FPaintStyle = psStandard;
  TdxBarButtonStyle FButtonStyle = bsDefault;
  bool FDown = false, FDropDownEnabled = true, FAllowAllUp = false, FUnclickAfterDoing = true, FCloseSubMenuOnClick = true, FLowered = false;
  int FGroupIndex = 0;
  TdxBarPopupMenu* FDropDownMenu = nullptr;
  // The members of this button's group (check buttons of the manager with
  // the same non-zero GroupIndex), this one left out.
  std::vector<TdxBarButton*> GroupMembers() const;
};

}  // namespace tarnel::bars
